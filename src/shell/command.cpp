#include "shell/command.h"

#include <exception>
#include <memory>
#include <string>

#include "model/create_network.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "platform/vector_state.h"
#include "state/kept_state.h"

namespace wl {

namespace {

// Puts the network's description back as the command ends, however it ends.
class KeptNetwork {
 public:
  explicit KeptNetwork(Workbench& wb) : wb_(wb), description_(wb) {}
  ~KeptNetwork() { description_.RestoreIfStale(wb_); }
  KeptNetwork(const KeptNetwork&) = delete;
  KeptNetwork& operator=(const KeptNetwork&) = delete;

 private:
  Workbench& wb_;
  NetworkDescription description_;
};

// Tells the platform that the command has ended, however it ends.
class CommandEnd {
 public:
  explicit CommandEnd(Platform& p) : p_(p) {}
  ~CommandEnd() { p_.CommandEnded(); }
  CommandEnd(const CommandEnd&) = delete;
  CommandEnd& operator=(const CommandEnd&) = delete;

 private:
  Platform& p_;
};

}  // namespace

bool RunCommand(Workbench& wb, const std::function<void()>& command) {
  if (wb.CommandRunning) return false;
  const CommandEnd end(wb.Plat);  // after the flags below are restored
  wb.Plat.CommandStarted();
  FlagGuard<bool> running(wb.CommandRunning, true);
  // Flags that belong to one command only; an error must not leave them set.
  FlagGuard<bool> testing(wb.TestingMode, wb.TestingMode);
  FlagGuard<bool> search(wb.SearchRunning, wb.SearchRunning);
  FlagGuard<bool> crossvalidation(wb.InCrossvalidation, wb.InCrossvalidation);
  FlagGuard<bool> voting(wb.CommitteeVoting, wb.CommitteeVoting);
  FlagGuard<bool> batch(wb.BatchMode, wb.BatchMode);
  // A command that read the parameters but built no network (refused, or ended by an error) leaves the
  // network that is kept described as it was.
  const KeptNetwork kept(wb);
  // Everything the command may change, put back when it is refused, or ended by the user, before its work
  // began; so are the files it published until then.
  std::unique_ptr<KeptState> before;
  std::string message;
  const std::uint64_t refusals = wb.Plat.RefusalsShown();
  const std::uint64_t declines = wb.Plat.DeclinesEnding();
  FileTrial files;
  try {
    before = std::make_unique<KeptState>(wb);
    wb.WorkBegun = false;
    ClearUpperVectorState();
    command();
    // A command that ended before its work began (it made no mark: BeginWork or SmallChange) changes
    // nothing, whatever it showed: what it changed on its way goes back, and the files it wrote. It ended
    // so after its refusal (a message that is not a note) or the user's cancel or "No"; one that ended
    // with neither ended silently, a fault of the command, counted in SilentEnds.
    const bool marked = wb.WorkBegun;
    const bool silent =
        !marked && wb.Plat.RefusalsShown() == refusals && wb.Plat.DeclinesEnding() == declines;
    if (silent) ++wb.SilentEnds;
    wb.WorkBegun = false;
    if (!marked && (!silent || wb.PutBackSilentEnds)) {
      before->Restore(wb);
      files.Withdraw();
    } else {
      files.Keep();
    }
    return true;
  } catch (const WlError& e) {
    message = e.what();
  } catch (const std::bad_alloc&) {
    message = "Out of memory";
  } catch (const std::exception& e) {
    message = e.what();
  }
  wb.EndOpenLogs();  // a report cut short leaves the one before it, a run log keeps what it wrote
  if (before && !wb.WorkBegun) {
    try {
      before->Restore(wb);
    } catch (const std::exception&) {
      // Putting back allocates only what was there before the command; should it fail, the message
      // below still tells why the command ended.
    }
    files.Withdraw();
  } else {
    files.Keep();
  }
  wb.WorkBegun = false;
  wb.Plat.ShowMessage(message);
  wb.Plat.SetHourglass(false);
  return false;
}

namespace {

void MarkUnlessRefused(Workbench& wb, const std::function<void()>& routine, bool small) {
  const std::uint64_t refusals = wb.Plat.RefusalsShown();
  const std::uint64_t declines = wb.Plat.DeclinesEnding();
  routine();
  if (wb.WorkBegun || wb.Plat.RefusalsShown() != refusals || wb.Plat.DeclinesEnding() != declines) return;
  if (small)
    wb.SmallChange();
  else
    wb.BeginWork();
}

}  // namespace

void WorkUnlessRefused(Workbench& wb, const std::function<void()>& routine) { MarkUnlessRefused(wb, routine, false); }

void RunMarked(Workbench& wb, RowMark mark, const std::function<void()>& routine) {
  if (mark == RowMark::Own)
    routine();
  else
    MarkUnlessRefused(wb, routine, mark == RowMark::SmallChange);
}

void SmallChangeUnlessRefused(Workbench& wb, const std::function<void()>& routine) {
  MarkUnlessRefused(wb, routine, true);
}

namespace {

const HandlerRow* FindRow(const std::vector<HandlerRow>& rows, const std::string& control, ControlEvent event) {
  for (const auto& row : rows)
    if (row.Control == control && row.Event == event) return &row;
  return nullptr;
}

}  // namespace

const HandlerRow* FindHandler(const std::string& control, ControlEvent event) {
  return FindRow(HandlerTable(), control, event);
}

std::vector<std::string> UnknownHandlerControls(const Form& window, const std::vector<HandlerRow>& rows) {
  std::vector<std::string> unknown;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!window.Find(rows[i].Control)) unknown.push_back("row " + std::to_string(i + 1) + ": " + rows[i].Control);
  return unknown;
}

int ConnectHandlerRows(Workbench& wb, Form& window, const std::vector<HandlerRow>& rows) {
  return window.AddListener([&wb, &rows](const ControlNotice& n) {
    if (!n.Source) return;
    const HandlerRow* row = FindRow(rows, n.Source->Name(), n.Event);
    if (!row || (n.By != ChangeSource::User && !row->AlsoProgram)) return;
    if (n.By != ChangeSource::User && wb.RestoringKept) return;  // the boundary puts kept values back
    if (n.By == ChangeSource::User) {
      RunCommand(wb, [&] { RunMarked(wb, row->Mark, [&] { row->Run(wb); }); });
    } else {
      row->Run(wb);  // a consistency handler fired by a routine's own change runs inside that routine
    }
  });
}

int ConnectGTPHandlers(Workbench& wb);  // the training-progress window
int ConnectOnTopHandlers(Workbench& wb);  // the stay-on-top window's selector
int ConnectNGFHandlers(Workbench& wb);  // the NG error-section window
void ConnectWeightFormHandlers(Workbench& wb);  // the two weight windows
int ConnectRepresentationHandlers(Workbench& wb);  // the representation windows
int ConnectNG3DHandlers(Workbench& wb);  // the error-surface window
int ConnectForm2Handlers(Workbench& wb);  // the font window
int ConnectLT2Handlers(Workbench& wb);   // "Trajectory 2D"
int ConnectLT3Handlers(Workbench& wb);   // "Trajectory 3D" and "Trajectory 1D"

int ConnectHandlers(Workbench& wb) {
  ConnectGTPHandlers(wb);
  ConnectOnTopHandlers(wb);
  ConnectNGFHandlers(wb);
  ConnectWeightFormHandlers(wb);
  ConnectRepresentationHandlers(wb);
  ConnectNG3DHandlers(wb);
  ConnectForm2Handlers(wb);
  ConnectLT2Handlers(wb);
  ConnectLT3Handlers(wb);
  return ConnectHandlerRows(wb, wb.Form1, HandlerTable());
}

void TimedRun(Workbench& wb, const std::function<void()>& run) {
  wb.Form1.TrainingEdit.SetText(" ");
  wb.Form1.TrainingEdit.Repaint();
  const std::int64_t start = MonotonicMs();
  wb.StartTime = wb.Plat.MillisecondsOfYear();
  run();
  wb.ElapsedTime = MonotonicMs() - start;
  wb.Form1.TrainingEdit.SetText(ElapsedText(wb.ElapsedTime));
  wb.Form1.TrainingEdit.Repaint();
}

std::string ElapsedText(std::int64_t ms) { return FormatFixed(static_cast<double>(ms) / 1000.0, 2) + "s"; }

}  // namespace wl
