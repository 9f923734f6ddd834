// A long run's display keeps the screen's pace. Outside a run a change is shown and painted at once; during
// one it waits for the next flush, which shows each control's latest state in the order of the changes and
// paints it in one go, and comes at every pass of the event pump, before a message and at the run's end.
// A backpropagation run that reports every epoch paints its fields a few times, not once per epoch, and
// ends showing its last values; the progress plot and the stay-on-top caption follow the same way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/display_pace.h"
#include "gui/gtp_window.h"
#include "gui/main_window.h"
#include "gui/program_windows.h"
#include "gui/qt_platform.h"
#include "gui/small_windows.h"
#include "platform/numfmt.h"
#include "shell/command.h"
#include "support/gui_test_platform.h"
#include "support/program_start.h"
#include "support/shown_program.h"
#include "support/qt_app_env.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

// Counts its paints.
class PaintCounter : public QWidget {
 public:
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++Paints; }
};

// Shows w and waits until the window system has mapped and exposed it and its first paint is done: under
// a window manager the paints counted from here on are those the test asks for.
void ShowExposed(QWidget& w) {
  w.show();
  QElapsedTimer waited;
  waited.start();
  while (!(w.windowHandle() && w.windowHandle()->isExposed()) && waited.elapsed() < 3000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  QApplication::processEvents();
}

// Records, at every paint of a widget, what a reader gives then.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* w, std::function<std::string()> read) : w_(w), read_(std::move(read)) { w->installEventFilter(this); }
  ~PaintWatch() override {
    if (w_) w_->removeEventFilter(this);
  }
  std::vector<std::string> Seen;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) Seen.push_back(read_());
    return false;
  }

 private:
  QPointer<QWidget> w_;
  std::function<std::string()> read_;
};

// The pace switched on for the test's lifetime, flushes only when asked for.
struct PacedForTest {
  PacedForTest() {
    pace::SetFlushInterval(1'000'000'000);
    pace::SetPaced(true);
    pace::Flush();
  }
  ~PacedForTest() {
    pace::SetPaced(false);
    pace::SetFlushInterval(pace::kFlushIntervalMs);
  }
};

TEST(DisplayPace, OutsideARunEveryChangeIsShownAndPaintedAtOnce) {
  ASSERT_FALSE(pace::Paced());
  PaintCounter w;
  w.resize(40, 20);
  ShowExposed(w);
  const int before = w.Paints;
  int shown = 0;
  pace::Show(&w, &w, [&shown] { ++shown; });
  pace::Repaint(&w);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.Paints, before + 1);
}

TEST(DisplayPace, DuringARunChangesWaitAndAFlushShowsTheLatestInTheirOrder) {
  PaintCounter w;
  w.resize(40, 20);
  ShowExposed(w);
  const int before = w.Paints;
  std::vector<std::string> order;
  int a = 0, b = 0;
  auto gone = std::make_unique<QObject>();
  bool goneShown = false;
  {
    PacedForTest paced;
    // Many changes of two things, and a repaint asked for after each: nothing is shown or painted yet.
    for (int i = 1; i <= 100; ++i) {
      a = i;
      pace::Show(&w, &a, [&] { order.push_back("a=" + std::to_string(a)); });
      b = -i;
      pace::Show(&w, &b, [&] { order.push_back("b=" + std::to_string(b)); });
      pace::Repaint(&w);
    }
    pace::Show(gone.get(), gone.get(), [&goneShown] { goneShown = true; });
    gone.reset();
    // Asked for again: it goes last.
    a = 101;
    pace::Show(&w, &a, [&] { order.push_back("a=" + std::to_string(a)); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(w.Paints, before);
    // One flush: each shown once, with its latest value, in the order last asked for; one paint.
    pace::Flush();
    EXPECT_EQ(order, (std::vector<std::string>{"b=-100", "a=101"}));
    EXPECT_EQ(w.Paints, before + 1);
    EXPECT_FALSE(goneShown) << "a change of an owner that is gone";
    // What changes after the flush waits for the next one; the end of the run is one.
    a = 7;
    pace::Show(&w, &a, [&] { order.push_back("a=" + std::to_string(a)); });
    EXPECT_EQ(order.size(), 2u);
  }
  EXPECT_EQ(order.back(), "a=7");
  EXPECT_FALSE(pace::Paced());
}

TEST(DisplayPace, AFlushComesOnceTheLastIsOldEnough) {
  PacedForTest paced;
  pace::SetFlushInterval(20);
  int x = 0;
  QElapsedTimer t;
  pace::Flush();
  t.start();
  pace::Show(qApp, &x, [&x] { ++x; });
  if (t.elapsed() < 20) {
    EXPECT_EQ(x, 0) << "the last flush is fresh";
  }
  while (t.elapsed() < 25) {
  }
  pace::FlushIfDue();
  EXPECT_EQ(x, 1);
}

TEST(DisplayPace, AMessageStandsOverTheLatestStateAndWhatChangesMeanwhileShowsAtOnce) {
  test::TempProgramDir dir{"wl_pace_"};
  QtPlatform plat(dir.Path().string());
  QLabel label;
  label.show();
  std::string text = "epoch 1";
  PacedForTest paced;
  pace::Show(&label, &label, [&] { label.setText(QString::fromStdString(text)); });
  text = "epoch 2";
  pace::Show(&label, &label, [&] { label.setText(QString::fromStdString(text)); });
  std::string seen;
  bool pacedMeanwhile = true;
  QTimer::singleShot(0, [&] {
    seen = label.text().toStdString();
    pacedMeanwhile = pace::Paced();
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  plat.ShowMessage("a note");
  EXPECT_EQ(seen, "epoch 2");
  EXPECT_FALSE(pacedMeanwhile);
  EXPECT_TRUE(pace::Paced()) << "the run's pace again after the message";
}

class PacedRunTest : public testing::Test, protected test::ShownProgram<> {
 protected:
  PacedRunTest() : ShownProgram("wl_paced_run_") {}
  ~PacedRunTest() override { pace::SetFlushInterval(pace::kFlushIntervalMs); }
};

// Breast cancer's 569 vectors and 134 weights: backpropagation shows every epoch. With the pump passing
// once at the run's start and the flushes coming only with the pump, the run's fields and plot are painted
// at that pass and at its end, whatever its length; they end showing the run's last values.
TEST_F(PacedRunTest, ABackpropagationRunPaintsItsFieldsAtThePumpsPaceAndEndsShowingItsLastValues) {
  TForm1& f = wb.Form1;
  plat_.OpenAnswers = {wb.Path("DATA/breast_cancer.dat")};
  f.Simple1.UserClick();
  f.RandomValues.UserClick();
  f.EpochEditT2.SetText("60");
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  // The first run shows the progress window; the second is watched.
  f.Backpropagation1.UserClick();
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  ASSERT_NE(windows.Progress(), nullptr);
  ASSERT_TRUE(windows.Progress()->isVisible());

  auto* ep = qobject_cast<QLineEdit*>(windows.Main()->View().WidgetOf("ep"));
  auto* error = qobject_cast<QLineEdit*>(windows.Main()->View().WidgetOf("ge"));
  QWidget* plot = windows.Progress()->Picture();
  ASSERT_NE(ep, nullptr);
  ASSERT_NE(error, nullptr);
  ASSERT_NE(plot, nullptr);
  PaintWatch epPaints(ep, [ep] { return ep->text().toStdString(); });
  PaintWatch errorPaints(error, [error] { return error->text().toStdString(); });
  PaintWatch plotPaints(plot, [] { return std::string(); });
  plat_.SetPumpInterval(1'000'000'000);
  pace::SetFlushInterval(1'000'000'000);
  const int passes = plat_.PumpPasses();
  f.Backpropagation1.UserClick();
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  EXPECT_FALSE(pace::Paced());
  EXPECT_EQ(plat_.PumpPasses(), passes + 2) << "the pass at the start and the one at the end";

  // Painted at the two passes (each paint at most twice: a field's frame and its text), not at each of the
  // 61 epochs.
  EXPECT_GE(epPaints.Seen.size(), 1u);
  EXPECT_LE(epPaints.Seen.size(), 4u);
  EXPECT_LE(errorPaints.Seen.size(), 4u);
  EXPECT_LE(plotPaints.Seen.size(), 4u);
  // The last state shown is the run's end, and the epochs shown never go back.
  ASSERT_FALSE(epPaints.Seen.empty());
  EXPECT_EQ(epPaints.Seen.back(), f.ep.Text());
  EXPECT_EQ(ep->text().toStdString(), f.ep.Text());
  EXPECT_EQ(error->text().toStdString(), f.ge.Text());
  std::vector<int> epochs;  // the field is empty as the run starts
  for (const std::string& seen : epPaints.Seen)
    if (!Trim(seen).empty()) epochs.push_back(StrToInt(Trim(seen)));
  for (std::size_t i = 1; i < epochs.size(); ++i) EXPECT_LE(epochs[i - 1], epochs[i]);
  // The stay-on-top window's caption is the trace's last.
  ASSERT_NE(windows.OnTop(), nullptr);
  EXPECT_EQ(windows.OnTop()->windowTitle().toStdString(), wb.OnTopForm.Caption());
}

// A command that writes and repaints a field many times before it ever passes the pump (a run setting
// itself up) has it painted once, at its end, with its last text.
TEST_F(PacedRunTest, ACommandsRepaintsBeforeItPumpsArePaintedTogetherAtItsEnd) {
  auto* ep = qobject_cast<QLineEdit*>(windows.Main()->View().WidgetOf("ep"));
  ASSERT_NE(ep, nullptr);
  PaintWatch paints(ep, [ep] { return ep->text().toStdString(); });
  pace::SetFlushInterval(1'000'000'000);
  pace::Flush();
  RunCommand(wb, [this] {
    wb.BeginWork();  // what the run shows is its work's
    for (int i = 1; i <= 50; ++i) {
      wb.Form1.ep.SetText(IntToStr(i));
      wb.Form1.ep.Repaint();
    }
  });
  EXPECT_FALSE(pace::RepaintsPaced());
  ASSERT_GE(paints.Seen.size(), 1u);
  EXPECT_LE(paints.Seen.size(), 2u);
  EXPECT_EQ(paints.Seen.back(), "50");
}

}  // namespace
}  // namespace wl
