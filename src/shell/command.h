#pragma once
// The command boundary: every menu item and button handler runs inside RunCommand, which shows the
// message of an error that ends the command and restores the flags the command set. Nothing escapes to
// end the program.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/workbench.h"
#include "platform/controls.h"

namespace wl {

// Runs one command. A command started while another runs is ignored (false). Returns true when the
// command ran to its end without an error. A command that ends before it marked its work
// (Workbench::BeginWork) or its small change (Workbench::SmallChange) leaves everything it keeps
// (state/kept_state.h) and the files as they were, however it ended: by an error, a refusal shown, a dialog
// or question the user declined (Platform::DeclinesEnding), or without a word (Workbench::SilentEnds, a
// fault of the command).
bool RunCommand(Workbench& wb, const std::function<void()>& command);

using Handler = std::function<void(Workbench&)>;

// How a row's command marks what it keeps (the boundary puts back whatever a command did without a mark).
enum class RowMark {
  Own,          // the routine marks its work itself (Workbench::BeginWork, StartRunStatus) or its refusal
  Work,         // the routine is the command's work (a picture or file saved, a view drawn): marked when it
                // ends without a refusal or a declined answer; such a routine has no silent end
  SmallChange,  // the same for a small change of the set-up (fields made to follow another, a choice)
};
// Run inside a routine (a row with AlsoProgram fired by the program's change) a row marks nothing: the
// routine's marks are its own.

struct HandlerRow {
  std::string Control;   // the control's name on the main window
  ControlEvent Event;    // MouseReleased for clicks, TextChanged, FocusLeaves, SelectionChanged
  Handler Run;
  bool AlsoProgram = false;  // also when the program (not the user) made the change
  RowMark Mark = RowMark::Own;
};

// Runs a command's routine whose every end without a refusal shown or a declined answer is its work done
// (it has no silent end: a file written and shown, a window opened, a table filled) and marks the work
// there (Workbench::BeginWork), unless the routine marked it itself.
void WorkUnlessRefused(Workbench& wb, const std::function<void()>& routine);
// The same for a small change (Workbench::SmallChange).
void SmallChangeUnlessRefused(Workbench& wb, const std::function<void()>& routine);
// Runs a row's routine with its mark.
void RunMarked(Workbench& wb, RowMark mark, const std::function<void()>& routine);

// The handlers of the main window's controls, and of the training-progress and NG error-section windows'
// buttons.
const std::vector<HandlerRow>& HandlerTable();
const std::vector<HandlerRow>& GTPHandlerTable();
const std::vector<HandlerRow>& NGFHandlerTable();
// The buttons of weight window k (0 "ES Weights", 1 "Trajectory Weights").
const std::vector<HandlerRow>& WeightFormHandlerTable(int k);
// The rows of a representation window ("HRF", "ORF", "HPF", "OPF").
const std::vector<HandlerRow>& RepresentationHandlerTable(const std::string& window);
// The error-surface window's buttons and fields.
const std::vector<HandlerRow>& NG3DHandlerTable();
const std::vector<HandlerRow>& Form2HandlerTable();
// The buttons, lists and clicks of "Trajectory 2D".
const std::vector<HandlerRow>& LT2HandlerTable();
// "Trajectory 3D" and "Trajectory 1D".
const std::vector<HandlerRow>& LT3HandlerTable();
const std::vector<HandlerRow>& EFormHandlerTable();

// The rows that name a control the window does not have, each as "row N: NAME" (N from 1); a misspelt
// row would otherwise leave its command disabled without a word. Empty when every row is known.
std::vector<std::string> UnknownHandlerControls(const Form& window, const std::vector<HandlerRow>& rows);
// The handler of a control and event, or nullptr.
const HandlerRow* FindHandler(const std::string& control, ControlEvent event);

// Connects the handler table to the main window: a user's event on a control runs its handler through
// the command boundary. Returns the listener id.
int ConnectHandlers(Workbench& wb);
// The same for any window and its rows.
int ConnectHandlerRows(Workbench& wb, Form& window, const std::vector<HandlerRow>& rows);

// The rows of a window that is made on use, perhaps more than once: each handler acts on the window whose
// control fired.
template <class W>
struct WindowHandlerRow {
  std::string Control;
  ControlEvent Event;
  void (*Run)(Workbench&, W&);
  RowMark Mark = RowMark::Work;  // these windows' commands save, open and draw: their routine is their work
};
template <class W>
int ConnectWindowHandlerRows(Workbench& wb, W& window, const std::vector<WindowHandlerRow<W>>& rows) {
  W* w = &window;
  return window.AddListener([&wb, w, &rows](const ControlNotice& n) {
    if (!n.Source || n.By != ChangeSource::User) return;
    for (const auto& row : rows)
      if (row.Control == n.Source->Name() && row.Event == n.Event) {
        RunCommand(wb, [&] { RunMarked(wb, row.Mark, [&] { row.Run(wb, *w); }); });
        return;
      }
  });
}
// The same rows as plain names, for the check of the rows against the window's controls.
template <class W>
std::vector<HandlerRow> RowNames(const std::vector<WindowHandlerRow<W>>& rows) {
  std::vector<HandlerRow> out;
  for (const auto& r : rows) out.push_back({r.Control, r.Event, nullptr});
  return out;
}

// A timed run: TrainingEdit := " ", run, TrainingEdit := seconds with two decimals + "s".
void TimedRun(Workbench& wb, const std::function<void()>& run);
// The run time as TrainingEdit shows it: 2500 ms is "2.50s".
std::string ElapsedText(std::int64_t ms);

}  // namespace wl
