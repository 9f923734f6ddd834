#pragma once
// How the gui tests start the program as main() does, each in a program directory of its own.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "gui/program_windows.h"
#include "shell/command.h"
#include "shell/startup.h"

namespace wl::test {

// The sample data sets, results/ and a settings file that holds a speed, so no benchmark runs at start.
inline void FillProgramDir(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::copy(WL_SOURCE_DIR "/DATA", dir / "DATA", fs::copy_options::recursive);
  fs::create_directories(dir / "results");
  std::ofstream(dir / "weightlab.ini") << "WeightLab   v.0.947\nCPUCHECKED=1500\n";
}

// The events delivered for `ms` milliseconds, as the program's event loop would: the placements and
// repaints the windows have due by then are done.
inline void DeliverEventsFor(int ms) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Under a window system the windows just shown are framed and placed a little later, and the program places
// them again then (the main window's layout follows its title bar, the stay-on-top window its corner): the
// events are delivered until every window shown has its frame and none has moved for `quietMs`, at most
// `maxMs`, so that a test checks the screen the user sees. Offscreen nothing comes later.
inline void SettleShownWindows(int quietMs = 400, int maxMs = 3000) {
  QApplication::processEvents();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  auto shown = [] {
    std::vector<std::pair<QWidget*, QRect>> frames;
    bool framed = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)) continue;
      if (!(w->windowFlags() & Qt::FramelessWindowHint) && w->frameGeometry() == w->geometry()) framed = false;
      frames.emplace_back(w, w->frameGeometry());
    }
    return std::make_pair(framed, frames);
  };
  QElapsedTimer waited, quiet;
  waited.start();
  quiet.start();
  auto last = shown();
  while (waited.elapsed() < maxMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
    const auto now = shown();
    if (now != last) {
      last = now;
      quiet.restart();
    } else if (now.first && quiet.elapsed() >= quietMs) {
      return;
    }
  }
}

// Under a window system a window the program brings forward is made active when the window manager has
// done so, a little later: the events are delivered until it is (at most `maxMs`). Keys go to it only then.
inline bool WaitUntilActive(QWidget* w, int maxMs = 3000) {
  QElapsedTimer waited;
  waited.start();
  while (!w->isActiveWindow() && waited.elapsed() < maxMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return w->isActiveWindow();
}

// Handlers connected, the windows made in their start-up order, the main window shown and painted (and,
// under a window system, framed and settled).
inline void StartShownProgram(Workbench& wb, ProgramWindows& windows) {
  ConnectHandlers(wb);
  StartProgram(wb, [&windows](const StartupWindow& w) { windows.Make(w); });
  windows.ShowMainWindow();
  SettleShownWindows();
}

}  // namespace wl::test
