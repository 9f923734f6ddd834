// A window that has settled stays still. After a run of each kind ("VSS", "NG", "BP") on each sample
// data set, on screens of two sizes, the training-progress window gets no resize or move while the program
// idles, its run's pictures ask the window system for no size once it is shown, and it opens with its title
// bar on the screen. A close of the main window during a long backpropagation run shows its note while the
// run goes on and ends the program after it, and the window system answers a window shown afterwards at
// once.
//
// Offscreen the checks catch a layout of ours that resizes or moves a window again and again. The window
// manager's side (each size request answered by a configure event, long after the run when requests pile
// up) shows only under a real one: tests/gui/run_under_window_manager.sh runs these tests under Xvfb and
// openbox, at the screen's own size; without a window manager the checks that need one skip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#if WL_TEST_XCB
#include <xcb/xcb.h>
#endif

#include "gui/main_window.h"
#include "gui/program_windows.h"
#include "gui/screen_place.h"
#include "shell/command.h"
#include "shell/startup.h"
#include "state/hooks.h"
#include "support/gui_test_platform.h"
#include "support/program_start.h"
#include "support/qt_app_env.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

std::string Text(QRect r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Counts the resize and move events a window receives while it is watched.
class GeometryEvents : public QObject {
 public:
  explicit GeometryEvents(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~GeometryEvents() override {
    if (w_) w_->removeEventFilter(this);
  }
  int Resizes = 0, Moves = 0;
  // Since the window was last shown.
  int ResizesShown = 0;
  void Reset() { Resizes = Moves = ResizesShown = 0; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
        ResizesShown = 0;
        break;
      case QEvent::Resize:
        ++Resizes;
        ++ResizesShown;
        break;
      case QEvent::Move:
        ++Moves;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QWidget> w_;
};

void PumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Pumps until the window has had no resize or move for `quietMs`, at most `maxMs`.
void Settle(GeometryEvents& events, int quietMs, int maxMs) {
  QElapsedTimer total, quiet;
  total.start();
  quiet.start();
  int seen = events.Resizes + events.Moves;
  while (total.elapsed() < maxMs && quiet.elapsed() < quietMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (events.Resizes + events.Moves != seen) {
      seen = events.Resizes + events.Moves;
      quiet.start();
    }
  }
}

// A window manager frames the windows: a window shown on a real display gets a frame within two seconds
// (the offscreen platform's windows have a frame of their own, put round them by no window manager).
bool WindowManagerFrames() {
  static const bool frames = [] {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
    QWidget probe;
    probe.resize(200, 100);
    probe.show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000 && probe.frameGeometry() == probe.geometry())
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return probe.frameGeometry() != probe.geometry();
  }();
  return frames;
}

// The screen the test acts: under a window system of another size it is not acted at all (a window would
// be placed off the real screen).
bool ActsScreen(QSize size) {
  if (!WindowManagerFrames()) return true;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->geometry().size() == size;
}

struct IdleCase {
  const char* Kind;     // "VSS", "NG", "BP"
  const char* DataSet;  // a file of DATA/
  const char* Epochs;
  QSize Screen;
};

void PrintTo(const IdleCase& c, std::ostream* os) {
  *os << c.Kind << " on " << c.DataSet << ", " << c.Epochs << " epochs, " << c.Screen.width() << " x "
      << c.Screen.height();
}

RadioButton& MethodButton(TForm1& f, const std::string& kind) {
  if (kind == "NG") return f.NGT2;
  if (kind == "BP") return f.BPButton;
  return f.S1DT2;
}

class ProgramOnScreen {
 public:
  explicit ProgramOnScreen(QSize screen)
      : dir_(temp_.Path()), plat_(Prepare(dir_)), wb(plat_, dir_.string()), windows(wb, plat_) {
    SetScreenArea(QRect(QPoint(0, 0), screen));
    ReadScreen(wb);
    wb.ScreenWidth = screen.width();
    wb.ScreenHeight = screen.height();
    test::StartShownProgram(wb, windows);
  }
  ~ProgramOnScreen() { SetScreenArea(QRect()); }
  static std::string Prepare(const fs::path& dir) {
    test::FillProgramDir(dir);
    return dir.string();
  }

  test::TempProgramDir temp_{"wl_idle_"};
  fs::path dir_;
  test::AnsweringQtPlatform plat_;
  Workbench wb;
  ProgramWindows windows;
};

std::string CaseName(const testing::TestParamInfo<IdleCase>& info) {
  return std::string(info.param.Kind) + "_" + info.param.DataSet + "_" + std::to_string(info.param.Screen.width()) +
         "x" + std::to_string(info.param.Screen.height());
}

class IdleWindowTest : public testing::TestWithParam<IdleCase> {};

TEST_P(IdleWindowTest, TheProgressWindowStaysStillOnceSettledWithItsTitleBarOnTheScreen) {
  const IdleCase& c = GetParam();
  if (!ActsScreen(c.Screen)) GTEST_SKIP() << "the window system's screen has another size";
  ProgramOnScreen p(c.Screen);
  TForm1& f = p.wb.Form1;
  QWidget* gtp = p.windows.Window("GTP");
  ASSERT_NE(gtp, nullptr);
  GeometryEvents events(gtp);
  p.plat_.OpenAnswers = {p.wb.Path(std::string("DATA/") + c.DataSet + ".dat")};
  MethodButton(f, c.Kind).SetChecked(true);
  f.EpochEditT2.SetText(c.Epochs);
  f.TrainingT2.UserClick();
  ASSERT_TRUE(p.plat_.Messages.empty()) << p.plat_.Messages[0];
  ASSERT_NE(p.wb.MethodTag.find(c.Kind), std::string::npos) << p.wb.MethodTag;
  ASSERT_TRUE(gtp->isVisible());
  const bool framed = WindowManagerFrames();
  // The run's pictures laid the window out again and again; once shown it asked for no other size. (Under a
  // window manager its answers to the showing itself come in during the run.)
  if (!framed) {
    EXPECT_EQ(events.ResizesShown, 0) << "resized during the run";
  }

  // Settled: the window system has framed and placed it. Then, idle, nothing moves it or resizes it.
  Settle(events, 500, 2000);
  events.Reset();
  PumpFor(1500);
  EXPECT_EQ(events.Resizes, 0) << "resized while the program idles, now " << gtp->width() << " x " << gtp->height();
  EXPECT_EQ(events.Moves, 0) << "moved while the program idles";

  // Its whole frame, title bar and all, on the screen.
  const QRect screen(QPoint(0, 0), c.Screen);
  EXPECT_TRUE(screen.contains(gtp->frameGeometry()))
      << "frame " << Text(gtp->frameGeometry()) << ", client " << Text(gtp->geometry()) << " on " << Text(screen);
  if (framed) {
    EXPECT_GT(gtp->geometry().top(), gtp->frameGeometry().top()) << "no title bar above the client";
  }

  // For a look by eye under a window system: the screen as the run left it.
  const char* out = std::getenv("WL_SCREENSHOT_DIR");
  if (out && framed)
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QString::fromStdString(std::string(out) + "/idle_" + c.Kind + "_" + c.DataSet + "_" +
                                                        std::to_string(c.Screen.width()) + "x" +
                                                        std::to_string(c.Screen.height()) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, IdleWindowTest,
    testing::Values(IdleCase{"VSS", "iris", "12", {1280, 1024}}, IdleCase{"VSS", "breast_cancer", "12", {1280, 1024}},
                    IdleCase{"NG", "iris", "12", {1280, 1024}}, IdleCase{"NG", "breast_cancer", "12", {1280, 1024}},
                    IdleCase{"BP", "iris", "6000", {1280, 1024}}, IdleCase{"BP", "breast_cancer", "400", {1280, 1024}},
                    IdleCase{"VSS", "iris", "12", {1920, 1080}}, IdleCase{"VSS", "breast_cancer", "12", {1920, 1080}},
                    IdleCase{"NG", "iris", "12", {1920, 1080}}, IdleCase{"NG", "breast_cancer", "12", {1920, 1080}},
                    IdleCase{"BP", "iris", "6000", {1920, 1080}}, IdleCase{"BP", "breast_cancer", "400", {1920, 1080}}),
    CaseName);

// The title bar's close as a user makes it: under a window manager the request goes to it (as its close
// button sends it, in turn with everything else it has to answer), else straight to the window.
void CloseByWindowSystem(QWidget* w) {
#if WL_TEST_XCB
  if (WindowManagerFrames()) {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
      xcb_connection_t* c = x11->connection();
      const char name[] = "_NET_CLOSE_WINDOW";
      xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
      if (atom) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = static_cast<xcb_window_t>(w->winId());
        e.type = atom->atom;
        e.data.data32[0] = XCB_CURRENT_TIME;
        e.data.data32[1] = 2;  // from a pager or a task bar: a user's action
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
        free(atom);
        return;
      }
    }
  }
#endif
  w->windowHandle()->close();
}

// What the long run saw after the close.
struct CloseWatch {
  QWidget* Main = nullptr;
  test::AnsweringQtPlatform* Plat = nullptr;
  int CloseAt = 0;
  bool Closed = false;
  int NoteExposedAt = -1;  // the first epoch report with the note on the screen
  int LastEpoch = 0;
};
CloseWatch* closeWatch = nullptr;

void WatchClose(Workbench&, int epoch, double) {
  CloseWatch& w = *closeWatch;
  w.LastEpoch = epoch;
  if (w.Closed && w.NoteExposedAt < 0) {
    QWidget* note = w.Plat->CloseNote();
    if (note && note->isVisible() && note->windowHandle() && note->windowHandle()->isExposed()) w.NoteExposedAt = epoch;
  }
  if (!w.Closed && epoch >= w.CloseAt) {
    w.Closed = true;
    CloseByWindowSystem(w.Main);
  }
}

// A close of the main window early in a long backpropagation run (on xor, whose epochs are short): the note
// is on the screen while the run goes on, the run goes on to its end, the program ends after it, and a
// window shown then is on the screen at once (the window system has nothing of the run left to answer).
TEST(CloseDuringALongRun, TheNoteShowsDuringTheRunAndTheProgramEndsAfterIt) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = WindowManagerFrames() && screen ? screen->geometry().size() : QSize(1280, 1024);
  ProgramOnScreen p(size);
  TForm1& f = p.wb.Form1;
  p.plat_.OpenAnswers = {p.wb.Path("DATA/xor.dat")};
  f.BPButton.SetChecked(true);
  f.EpochEditT2.SetText("40000");

  CloseWatch w;
  w.Main = p.windows.Main();
  w.Plat = &p.plat_;
  w.CloseAt = 1000;
  closeWatch = &w;
  p.wb.Hooks.EpochDone = WatchClose;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  watchdog.start(60000);
  QTimer::singleShot(0, w.Main, [&f] { f.TrainingT2.UserClick(); });
  const int rc = QApplication::exec();
  p.wb.Hooks.EpochDone = nullptr;
  closeWatch = nullptr;

  EXPECT_EQ(rc, 0) << "the program did not end after the run";
  ASSERT_TRUE(p.plat_.Messages.empty()) << p.plat_.Messages[0];
  EXPECT_EQ(w.LastEpoch, 40000);
  ASSERT_TRUE(w.Closed);
  EXPECT_GE(w.NoteExposedAt, w.CloseAt) << "the note was not on the screen before the run ended";
  EXPECT_FALSE(w.Main->isVisible());

  // The next window is answered at once: it is on the screen within a few seconds (not after the window
  // system has worked through a pile of requests).
  QWidget next;
  next.resize(300, 200);
  next.show();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000 && !(next.windowHandle() && next.windowHandle()->isExposed()))
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(next.windowHandle() && next.windowHandle()->isExposed())
      << "a window shown after the run is not on the screen";
}

}  // namespace
}  // namespace wl
