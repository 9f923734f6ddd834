#include "gui/display_pace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vector_state.h"

namespace wl::pace {

namespace {

struct Waiting {
  QPointer<QObject> Owner;
  const void* Key;
  std::function<void()> Show;
};

struct State {
  bool Paced = false;
  bool RepaintsPaced = false;
  bool Painting = false;  // a widget waits to be painted
  bool Armed = false;     // the event loop's flush is due
  bool Flushing = false;
  std::vector<Waiting> Waits;  // in the order last asked for
  QElapsedTimer Last;          // since the last flush
  long long Flushes = 0;
  int Interval = kFlushIntervalMs;
};

// One thread shows the windows.
State& S() {
  static State s;
  return s;
}

// Should the command not pass the pump again nor end soon, the event loop flushes what waits.
void Arm() {
  State& s = S();
  if (s.Armed || !QCoreApplication::instance()) return;
  s.Armed = true;
  QTimer::singleShot(s.Interval, QCoreApplication::instance(), [] {
    S().Armed = false;
    Flush();
  });
}

}  // namespace

// Switches one of the paces; switching it off flushes what waits first.
void Switch(bool State::*pace, bool on) {
  State& s = S();
  if (s.*pace == on) return;
  if (!on) Flush();
  s.*pace = on;
}

bool Paced() { return S().Paced; }
void SetPaced(bool on) { Switch(&State::Paced, on); }

bool RepaintsPaced() { return S().RepaintsPaced; }
void SetRepaintsPaced(bool on) { Switch(&State::RepaintsPaced, on); }

void Show(QObject* owner, const void* key, std::function<void()> show) {
  State& s = S();
  if (!s.Paced) {
    show();
    return;
  }
  // A change asked for again goes last: what depends on another change (a window's layout on its labels'
  // texts) is asked for after it.
  const auto waiting = std::find_if(s.Waits.begin(), s.Waits.end(),
                                    [&](const Waiting& w) { return w.Key == key && w.Owner == owner; });
  if (waiting != s.Waits.end()) {
    std::rotate(waiting, waiting + 1, s.Waits.end());
  } else {
    s.Waits.push_back({owner, key, std::move(show)});
  }
  Arm();
  FlushIfDue();
}

void Repaint(QWidget* w) {
  if (!w) return;
  State& s = S();
  if (!s.Paced && !s.RepaintsPaced) {
    w->repaint();
    return;
  }
  w->update();
  s.Painting = true;
  Arm();
  FlushIfDue();
}

void FlushIfDue() {
  const State& s = S();
  if (!s.Last.isValid() || s.Last.elapsed() >= s.Interval) Flush();
}

void Flush() {
  State& s = S();
  if (s.Flushing) return;
  // The widgets' updates and painting may leave the upper halves of the vector registers dirty
  // (gui/qt_platform.cpp); the routine that flushed goes on with them clean.
  struct Inside {
    bool& Flag;
    ~Inside() {
      Flag = false;
      ClearUpperVectorState();
    }
  } inside{s.Flushing = true};
  s.Last.start();
  ++s.Flushes;
  std::vector<Waiting> now;
  now.swap(s.Waits);
  for (const Waiting& w : now)
    if (w.Owner) w.Show();
  if ((now.empty() && !s.Painting) || !QCoreApplication::instance()) return;
  s.Painting = false;
  // The updates asked for since the last flush, painted window by window, each window sent to the screen
  // once.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

long long Flushes() { return S().Flushes; }

int FlushInterval() { return S().Interval; }
void SetFlushInterval(int ms) { S().Interval = ms < 0 ? 0 : ms; }

Unpaced::Unpaced() : was_(S().Paced), repaints_(S().RepaintsPaced) {
  if (!was_ && !repaints_) return;
  Flush();
  S().Paced = S().RepaintsPaced = false;
}

Unpaced::~Unpaced() {
  S().Paced = was_;
  S().RepaintsPaced = repaints_;
}

}  // namespace wl::pace
