#pragma once
// What a long run shows reaches the screen at the screen's pace, not at the pace of its computation.
//
// A run rewrites its fields and asks for their repaint at every epoch it shows, and draws every epoch into
// the progress picture; each synchronous repaint is a round trip to the window system, which for a fast
// run cost many times the training itself. While a command runs and has passed the event pump (a long
// run), the views hand their changes here instead: a widget's update from its model (`Show`) and a repaint
// asked for (`Repaint`, from the command's start) wait for the next flush, which comes as soon as the last one is kFlushIntervalMs
// old, at each pass of the pump, before every dialog, message or question, and at the command's end. A
// flush shows the latest state of everything that changed, in the order the changes were last asked for,
// and paints it in one go per window; the values shown are those the run wrote, of fewer epochs when the
// run is fast. Outside a long run nothing waits: every change is shown at once, as before.
#include <QObject>
#include <QWidget>
#include <functional>

namespace wl::pace {

// The least time between two flushes: the screen's pace, at most 25 a second (each flush paints and
// sends what changed, the progress picture whole).
constexpr int kFlushIntervalMs = 40;
// The least time in force (tests set another and put it back).
int FlushInterval();
void SetFlushInterval(int ms);

// Whether the views' changes wait for a flush now.
bool Paced();
// Switched on by the platform at the first pass of the event pump in a command, off at its end. Switching
// off flushes.
void SetPaced(bool on);
// Whether the repaints asked for wait for a flush now: from a command's start to its end (its changes
// themselves are shown at once until it pumps). Switching off flushes.
bool RepaintsPaced();
void SetRepaintsPaced(bool on);

// Shows a change of owner's: at once, or while paced at the next flush. `key` names what is shown; a
// change with a key that waits already is shown by the waiting call, which reads the latest state (so
// `show` must read the model when it runs), and goes last. Nothing is shown once owner is gone.
void Show(QObject* owner, const void* key, std::function<void()> show);
// Asks that a widget be painted: at once, or while repaints are paced with the next flush.
void Repaint(QWidget* w);
// Flushes when the last flush is at least FlushInterval() old.
void FlushIfDue();
// Shows what waits, in the order last asked for, and paints the windows it and the repaints changed.
void Flush();
// The flushes made so far (tests).
long long Flushes();

// Everything shown at once for the guard's lifetime (a modal dialog: what changes meanwhile is not held
// until after it); what waited is flushed first.
class Unpaced {
 public:
  Unpaced();
  ~Unpaced();
  Unpaced(const Unpaced&) = delete;
  Unpaced& operator=(const Unpaced&) = delete;

 private:
  bool was_, repaints_;
};

}  // namespace wl::pace
