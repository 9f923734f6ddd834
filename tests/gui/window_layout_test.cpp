// Every window of the program as a researcher's day leaves it, at 96 and at 120 pixels per inch on a
// 1280 x 1024 screen: each lies with its frame on the screen, and in each no control overlaps another,
// is cut by its container, is too narrow for its text or lower than its text. The windows are filled the
// way the day fills them: a one-change run with its error surface and the three trajectories, a
// numerical-gradient run with its section chart, the weight and representation windows, the font window,
// a data plot and the picture viewer. With WL_SCREENSHOT_DIR set, a picture of each window (and of the
// whole screen) is saved there, for a look under a real window system.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <utility>

#include "analysis/representation_windows.h"
#include "analysis/signal_plots.h"
#include "analysis/weight_forms.h"
#include "gui/editor_window.h"
#include "gui/gtp_window.h"
#include "gui/main_window.h"
#include "gui/program_windows.h"
#include "gui/qt_platform.h"
#include "gui/screen_place.h"
#include "gui/small_windows.h"
#include "gui/tool_windows.h"
#include "platform/rounding.h"
#include "shell/command.h"
#include "shell/on_top.h"
#include "shell/startup.h"
#include "support/gui_test_platform.h"
#include "support/program_start.h"
#include "support/qt_app_env.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

const QRect kScreen(0, 0, 1280, 1024);

class AnsweringPlatform : public QtPlatform {
 public:
  using QtPlatform::QtPlatform;
  void ShowMessage(const std::string& text, const std::string&) override { Messages.push_back(text); }
  Answer AskUser(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
  bool RunFileDialog(FileDialog& dlg) override {
    if (OpenFile.empty() || dlg.IsSave()) return false;
    dlg.FileName = OpenFile;
    return true;
  }
  // The reports and parameter files open in the program's editor windows only when a test asks for them.
  void OpenInEditor(const std::string& path) override {
    if (RealEditors) QtPlatform::OpenInEditor(path);
  }
  std::vector<std::string> Messages;
  std::string OpenFile;
  bool RealEditors = false;
};

std::string Text(QRect r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

std::string NameOf(const QWidget* w) {
  const QString name = w->objectName();
  return (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name).toStdString();
}

// The widgets a user reads or works: captions, buttons, fields, lists. Parts of other widgets (the field of
// a spin box, the arrows of a tab bar) are their owner's.
bool IsControl(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QSpinBox*>(p) || qobject_cast<const QComboBox*>(p) || qobject_cast<const QTabBar*>(p) ||
        (qobject_cast<const QAbstractScrollArea*>(p) && !p->inherits("QScrollArea")))
      return false;
  if (auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QSpinBox*>(w) || qobject_cast<const QListWidget*>(w);
}

// The first thing wrong with one control, or "".
std::string ControlFault(QWidget* window, QWidget* w) {
  const std::string name = NameOf(w);
  const QRect in(w->mapTo(window, QPoint(0, 0)), w->size());
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    const QRect area(p->mapTo(window, QPoint(0, 0)), p->size());
    if (!area.contains(in)) return name + " " + Text(in) + " is cut by " + NameOf(p) + " " + Text(area);
  }
  if (!QRect(QPoint(0, 0), window->size()).contains(in)) return name + " " + Text(in) + " is cut by the window";
  const QFontMetrics fm = w->fontMetrics();
  if (w->height() < fm.height()) return name + " is lower (" + std::to_string(w->height()) + ") than its text";
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (!label->wordWrap()) {
      int widest = 0;
      for (const QString& line : label->text().split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
      if (widest > label->contentsRect().width())
        return name + " (\"" + label->text().toStdString() + "\") is cut: " + std::to_string(widest) + " > " +
               std::to_string(label->contentsRect().width());
    }
  } else if (auto* push = qobject_cast<QPushButton*>(w)) {
    // The style's least button width is a wish; the caption with a little room must fit.
    const int need = fm.horizontalAdvance(push->text()) + 8;
    if (need > push->width())
      return name + " (\"" + push->text().toStdString() + "\") is cut: needs " + std::to_string(need) + ", has " +
             std::to_string(push->width());
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (button->sizeHint().width() > button->width())
      return name + " (\"" + button->text().toStdString() + "\") is cut: needs " +
             std::to_string(button->sizeHint().width()) + ", has " + std::to_string(button->width());
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    const int need = std::max(fm.horizontalAdvance(edit->text()), fm.horizontalAdvance(QStringLiteral("000"))) + 8;
    if (need > edit->width()) return name + " field is too narrow for \"" + edit->text().toStdString() + "\"";
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->minimumSizeHint().width() > combo->width()) return name + " list is too narrow";
  }
  return "";
}

// The first thing wrong with a window, or "".
std::string WindowFault(QWidget* window, const QRect& screen = kScreen) {
  const std::string title = NameOf(window);
  if (!screen.contains(window->frameGeometry()))
    return title + " " + Text(window->frameGeometry()) + " lies off the screen " + Text(screen);
  std::vector<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisibleTo(window) && IsControl(w)) controls.push_back(w);
  for (QWidget* w : controls) {
    std::string fault = ControlFault(window, w);
    if (!fault.empty()) return title + ": " + fault;
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect a(controls[i]->mapTo(window, QPoint(0, 0)), controls[i]->size());
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i])) continue;
      const QRect b(controls[j]->mapTo(window, QPoint(0, 0)), controls[j]->size());
      if (a.intersects(b))
        return title + ": " + NameOf(controls[i]) + " " + Text(a) + " overlaps " + NameOf(controls[j]) + " " + Text(b);
    }
  }
  return "";
}

// A 12-epoch one-change run on iris opened through the menu, the windows' usual material.
void TrainIrisByClicks(Workbench& wb, AnsweringPlatform& plat) {
  TForm1& f = wb.Form1;
  wb.Rng.Seed = 12345;
  plat.OpenFile = wb.Path("DATA/iris.dat");
  f.Simple1.UserClick();
  f.RandomLinearInput1.UserClick();
  f.EpochEditT2.SetText("12");
  f.Discrete1change.UserClick();
}

// The application font of a desktop at the test's resolution (9 points), and the screen it acts.
class DesktopAt {
 public:
  explicit DesktopAt(int ppi, const QRect& screen = kScreen) : old_(QApplication::font()) {
    QFont f = old_;
    f.setPixelSize(RoundInt(9.0 * ppi / 72.0));
    QApplication::setFont(f);
    SetScreenArea(screen);
  }
  ~DesktopAt() {
    QApplication::setFont(old_);
    SetScreenArea(QRect());
  }

 private:
  QFont old_;
};

class WindowLayoutTest : public testing::TestWithParam<int> {
 protected:
  WindowLayoutTest()
      : desktop_(GetParam()), dir_(temp_.Path()), plat_(Prepare(dir_)), wb(plat_, dir_.string()), windows(wb, plat_) {
    ReadScreen(wb);
    wb.ScreenPixelsPerInch = GetParam();
    wb.ScreenWidth = kScreen.width();
    wb.ScreenHeight = kScreen.height();
    test::StartShownProgram(wb, windows);
  }
  static std::string Prepare(const fs::path& dir) {
    test::FillProgramDir(dir);
    QImage red(300, 260, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    red.save(QString::fromStdString((dir / "results" / "red.bmp").string()), "BMP");
    return dir.string();
  }

  void TrainIris() { TrainIrisByClicks(wb, plat_); }

  void Keep(QWidget* w) const {
    const char* out = std::getenv("WL_SCREENSHOT_DIR");
    if (!out) return;
    const std::string base = std::string(out) + "/" + std::to_string(GetParam()) + "ppi_" + NameOf(w);
    w->raise();
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(base + ".png"));
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QString::fromStdString(base + "_screen.png"));
  }

  DesktopAt desktop_;
  test::TempProgramDir temp_{"wl_winlayout_"};
  fs::path dir_;
  AnsweringPlatform plat_;
  Workbench wb;
  ProgramWindows windows;
};

TEST_P(WindowLayoutTest, EveryWindowLiesOnTheScreenAndShowsEachControlWhole) {
  TForm1& f = wb.Form1;
  // The representation windows with a recorded epoch of two vectors.
  wb.NumOfEpochs = 0;
  wb.NumOfClasses = 2;
  wb.SignalHistory.assign(1, SignalEpoch{});
  wb.SignalHistory[0].Recorded = true;
  wb.SignalHistory[0].Class = {0, 1};
  wb.SignalHistory[0].Signal = {{{0.2, 0.8}, {0.7, 0.1}}, {{0.9, 0.1}, {0.1, 0.9}}};
  RunCommand(wb, [this] { ShowRepresentations(wb); });
  plat_.Messages.clear();  // the windows' own epoch field asks for an epoch not recorded: drawn empty
  TrainIris();
  f.PlotT2.UserClick();
  ASSERT_TRUE(wb.ESDone);
  f.TR2DButton.UserClick();
  f.TR3DButton.UserClick();
  f.Button3.UserClick();
  RunCommand(wb, [this] { ShowWeightForm(wb, 0); });
  RunCommand(wb, [this] { ShowWeightForm(wb, 1); });
  f.ChartH.SetChecked(true);
  f.NG_old.UserClick();
  f.Fonts2.UserClick();
  f.Graphical1.UserClick();
  ASSERT_EQ(windows.GraphWindows().size(), 1u);
  GraphDataWindow* plot = windows.GraphWindows()[0];
  plot->Model().FYbox.SetItemIndex(1, ChangeSource::User);
  plot->Model().FXbox.SetItemIndex(0, ChangeSource::User);
  plot->Model().StartButton.UserClick();
  f.Browser1.UserClick();
  RunCommand(wb, [this] { ShowDrawingPopup(wb, wb.NG3D.Left, wb.NG3D.Top); });
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];

  std::vector<QWidget*> all;
  for (const std::string& name : windows.Made())
    if (QWidget* w = windows.Window(name)) all.push_back(w);
  for (const char* name : {"Przegladaj", "WeightForm0", "WeightForm1"})
    if (QWidget* w = windows.Window(name)) all.push_back(w);
  all.push_back(plot);
  int shown = 0;
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    ++shown;
    EXPECT_EQ(WindowFault(w), "") << GetParam() << " ppi";
    Keep(w);
  }
  // All the windows but the three representation windows of the other kinds (and no placeholder is left).
  EXPECT_GE(shown, 16);
}

// A run's progress plot comes up at its corner of the screen, unless it would cover the main window's
// epoch, error and time, which the run keeps writing: then beside them, above or below them, lower if need be.
TEST_P(WindowLayoutTest, TheProgressPlotLeavesTheEpochErrorAndTimeInSight) {
  TrainIris();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  QWidget* gtp = windows.Window("GTP");
  ASSERT_NE(gtp, nullptr);
  ASSERT_TRUE(gtp->isVisible());
  MainWindow* main = windows.Main();
  for (const char* name : {"ep", "ge", "TrainingEdit"}) {
    QWidget* cell = main->View().CellOf(name);
    const QRect field(cell->mapToGlobal(QPoint(0, 0)), cell->size());
    EXPECT_FALSE(gtp->frameGeometry().intersects(field))
        << GetParam() << " ppi: " << name << " " << Text(field) << " under the plot " << Text(gtp->frameGeometry());
  }
  EXPECT_EQ(WindowFault(gtp), "") << GetParam() << " ppi";
  // The picture fills what the window has for it, scaled down when the window was made lower.
  EXPECT_GE(gtp->height(), wb.GTP.Height * 2 / 3);
  Keep(gtp);
}

// The progress window's bottom row ends with the "Comp Err" button (renamed "E+acc+W" while the
// comparison shows): whichever caption it has, the row keeps the window's margin at the right edge.
TEST_P(WindowLayoutTest, TheProgressWindowsButtonsKeepTheirRoomAtTheRightEdge) {
  TrainIris();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  QWidget* gtp = windows.Window("GTP");
  ASSERT_NE(gtp, nullptr);
  for (const char* caption : {"Comp Err", "E+acc+W", "Comp Err"}) {
    wb.GTP.Button3.SetCaption(caption);
    QApplication::processEvents();
    auto* button = gtp->findChild<QPushButton*>(QStringLiteral("Button3"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromLatin1(caption));
    int right = 0;
    for (QWidget* w : gtp->findChildren<QWidget*>())
      if (w->isVisibleTo(gtp) && IsControl(w) && w->parentWidget() == button->parentWidget())
        right = std::max(right, w->mapTo(gtp, QPoint(w->width(), 0)).x());
    EXPECT_LE(right + 10, gtp->width()) << GetParam() << " ppi, \"" << caption << "\": the row ends at " << right
                                        << " in a window " << gtp->width() << " wide";
    EXPECT_EQ(WindowFault(gtp), "") << GetParam() << " ppi";
  }
  Keep(gtp);
}

INSTANTIATE_TEST_SUITE_P(FontResolutions, WindowLayoutTest, testing::Values(96, 120),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "ppi"; });

// The windows a researcher opens one after another after a surface, on screens of three sizes: the
// error surface, "TR 2D", "TR 3D" and "TR 1D". None is opened on another one's place: no window covers
// the top left corner (where the title bar begins) of one opened before it at the same left edge, and
// each keeps its frame on the screen.
class CascadeTest : public testing::TestWithParam<QSize> {
 protected:
  CascadeTest() : dir_(temp_.Path()), plat_(Prepare(dir_)), wb(plat_, dir_.string()), windows(wb, plat_) {
    SetScreenArea(QRect(QPoint(0, 0), GetParam()));
    ReadScreen(wb);
    wb.ScreenWidth = GetParam().width();
    wb.ScreenHeight = GetParam().height();
    test::StartShownProgram(wb, windows);
  }
  ~CascadeTest() override { SetScreenArea(QRect()); }
  static std::string Prepare(const fs::path& dir) {
    test::FillProgramDir(dir);
    return dir.string();
  }
  test::TempProgramDir temp_{"wl_cascade_"};
  fs::path dir_;
  AnsweringPlatform plat_;
  Workbench wb;
  ProgramWindows windows;
};

TEST_P(CascadeTest, NoWindowOpensOnAnotherOnesPlace) {
  const QRect screen(QPoint(0, 0), GetParam());
  TForm1& f = wb.Form1;
  TrainIrisByClicks(wb, plat_);
  f.PlotT2.UserClick();
  ASSERT_TRUE(wb.ESDone);
  std::vector<std::pair<const char*, QWidget*>> opened = {{"NG3D", windows.Window("NG3D")}};
  const struct {
    const char* Name;
    Button* Open;
  } steps[] = {{"LT2", &f.TR2DButton}, {"LT3", &f.TR3DButton}, {"EForm", &f.Button3}};
  for (const auto& st : steps) {
    st.Open->UserClick();
    // Checked where the window stands once the window system has framed it and the program has placed it
    // again for its frame (until then its frame is not known, and a window manager may show it higher).
    test::SettleShownWindows();
    QWidget* w = windows.Window(st.Name);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << st.Name;
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << st.Name << " " << Text(frame) << " off " << Text(screen);
    for (const auto& [name, before] : opened) {
      if (!before->isVisible()) continue;
      const QRect b = before->frameGeometry();
      const bool sameLeft = std::abs(b.left() - frame.left()) < kCascadeStep;
      EXPECT_FALSE(sameLeft && frame.contains(b.topLeft() + QPoint(kCascadeStep / 2, kCascadeStep / 2)))
          << st.Name << " " << Text(frame) << " covers the title bar of " << name << " " << Text(b);
    }
    opened.emplace_back(st.Name, w);
  }
  EXPECT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  // For a look by eye under a window system whose screen has this size: the screen after the window system
  // has framed the windows, each window, and the stay-on-top list opened.
  const char* out = std::getenv("WL_SCREENSHOT_DIR");
  QScreen* sc = QGuiApplication::primaryScreen();
  if (!out || !sc || sc->geometry().size() != GetParam()) return;
  const std::string base = std::string(out) + "/" + std::to_string(GetParam().width()) + "x" +
                           std::to_string(GetParam().height()) + "_";
  auto settle = [] { test::DeliverEventsFor(1200); };
  settle();
  sc->grabWindow(0).save(QString::fromStdString(base + "screen_trajectories.png"));
  f.Graphical1.UserClick();
  ASSERT_FALSE(windows.GraphWindows().empty());
  windows.GraphWindows().back()->Model().StartButton.UserClick();
  EXPECT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  settle();
  for (QWidget* w : {windows.Window("GTP"), windows.Window("LT2"), windows.Window("LT3"), windows.Window("EForm"),
                     static_cast<QWidget*>(windows.GraphWindows().back())}) {
    w->raise();
    w->activateWindow();
    settle();
    w->grab().save(QString::fromStdString(base + NameOf(w) + ".png"));
    sc->grabWindow(0).save(QString::fromStdString(base + NameOf(w) + "_screen.png"));
  }
  QComboBox* selector = windows.OnTop()->Selector();
  selector->showPopup();
  settle();
  sc->grabWindow(0).save(QString::fromStdString(base + "on_top_list.png"));
  selector->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Screens, CascadeTest, testing::Values(QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)),
                         [](const testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// A desktop: its font resolution and its screen.
struct Desk {
  int Ppi;
  QSize Screen;
};

std::string DeskName(const Desk& d) {
  return std::to_string(d.Screen.width()) + "x" + std::to_string(d.Screen.height()) + "_" + std::to_string(d.Ppi) +
         "ppi";
}

// The program as a desktop of each kind shows it after the iris run: at 96 and 120 pixels per inch on the
// screens of 1280 x 1024 and 1920 x 1080, and on the small 1024 x 768. A desktop at 120 dpi may also scale
// every window by 1.25 (Qt's device pixel ratio, as with QT_FONT_DPI=120): the program then sees those
// screens as 1024 x 819 and 1536 x 864 at 96 dpi. With WL_SCREENSHOT_DIR set, and under a window system
// whose screen has the desk's size, the screen is saved for a look by eye.
class DeskTest : public testing::TestWithParam<Desk> {
 protected:
  DeskTest()
      : screen_(QPoint(0, 0), GetParam().Screen),
        desktop_(GetParam().Ppi, screen_),
        dir_(temp_.Path()),
        plat_(Prepare(dir_)),
        wb(plat_, dir_.string()),
        windows(wb, plat_) {
    ReadScreen(wb);
    wb.ScreenPixelsPerInch = GetParam().Ppi;
    wb.ScreenWidth = screen_.width();
    wb.ScreenHeight = screen_.height();
    test::StartShownProgram(wb, windows);
    // Under a window system: the main window framed, as it is when the user starts a run.
    Settle(300);
  }
  static std::string Prepare(const fs::path& dir) {
    test::FillProgramDir(dir);
    return dir.string();
  }
  // The rectangle of a widget on the screen.
  static QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
  // Lets the window system frame and place what was shown.
  static void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    do QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (t.elapsed() < ms);
  }
  void KeepScreen(const std::string& what) const {
    const char* out = std::getenv("WL_SCREENSHOT_DIR");
    QScreen* sc = QGuiApplication::primaryScreen();
    if (!out || !sc || sc->geometry().size() != GetParam().Screen ||
        RoundInt(sc->logicalDotsPerInchY()) != GetParam().Ppi)
      return;
    Settle(1200);
    sc->grabWindow(0).save(QString::fromStdString(std::string(out) + "/" + DeskName(GetParam()) + "_" + what + ".png"));
  }

  // The parts of the main window a run's windows leave in sight: its menu bar, the controls of its
  // "Training Progress" group and the training method's choice with "New Training" and "Continue training".
  std::vector<std::pair<std::string, QRect>> TrainingArea() const {
    MainWindow* main = windows.Main();
    std::vector<std::pair<std::string, QRect>> inSight = {{"the menu bar", OnScreen(main->menuBar())}};
    QWidget* group = main->View().CellOf("GroupBox4");
    EXPECT_NE(group, nullptr);
    if (group)
      for (QWidget* w : group->findChildren<QWidget*>())
        if (w->isVisibleTo(main) && IsControl(w)) inSight.emplace_back(NameOf(w), OnScreen(w));
    EXPECT_GT(inSight.size(), 3u);
    for (const char* name : {"S1DT2", "S1RT2", "S2DT2", "S2RT2", "NGT2", "BPButton", "D2zeroButton",
                             "TrainingInMatlab", "TrainingT2", "NTButton"}) {
      QWidget* w = main->View().WidgetOf(name);
      EXPECT_NE(w, nullptr) << name;
      if (!w) continue;
      EXPECT_TRUE(w->isVisibleTo(main)) << name;
      inSight.emplace_back(name, OnScreen(w));
    }
    return inSight;
  }

  QRect screen_;
  DesktopAt desktop_;
  test::TempProgramDir temp_{"wl_desk_"};
  fs::path dir_;
  AnsweringPlatform plat_;
  Workbench wb;
  ProgramWindows windows;
};

// After a run the progress plot covers neither the main window's menu bar, from which the user goes on,
// nor the fields of its "Training Progress" group, which the run writes, nor the training method's choice
// and the "New Training" and "Continue training" buttons, with which the next run starts; where the screen
// has no room for the whole plot beside them, the plot is made smaller (by a third at most). At 120 dpi on
// 1280 x 1024 (seen as 1024 x 819) the plot once covered the method buttons and half of "New Training".
TEST_P(DeskTest, TheProgressPlotLeavesTheMenuBarTheProgressFieldsAndTheTrainingControlsInSight) {
  TrainIrisByClicks(wb, plat_);
  Settle(400);
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  GtpWindow* gtp = windows.Progress();
  ASSERT_NE(gtp, nullptr);
  ASSERT_TRUE(gtp->isVisible());
  const QRect plot = gtp->frameGeometry();
  for (const auto& [name, r] : TrainingArea())
    EXPECT_FALSE(plot.intersects(r)) << DeskName(GetParam()) << ": " << name << " " << Text(r) << " under the plot "
                                     << Text(plot);
  EXPECT_EQ(WindowFault(gtp, screen_), "") << DeskName(GetParam());
  EXPECT_GE(gtp->height(), wb.GTP.Height * 2 / 3);
  KeepScreen("progress_plot");
}

// A report opened after a run goes on free screen space where the screen has some: on 1920 x 1080 (and
// 1536 x 864, as it is seen at 120 dpi) a new editor once opened over the main window's progress group while
// the lower left of the screen was empty. It covers neither the main window nor the progress plot there,
// and stays whole on the screen everywhere.
TEST_P(DeskTest, AReportOpenedAfterARunGoesOnFreeScreenSpace) {
  TrainIrisByClicks(wb, plat_);
  Settle(400);
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  const std::string report = wb.Path("results/iris_RE.txt");
  std::ofstream(report) << "epoch  error\n12  3.9628\n";
  plat_.QtPlatform::OpenInEditor(report);
  test::SettleShownWindows();
  ASSERT_EQ(plat_.Editors().size(), 1u);
  const EditorWindow* editor = plat_.Editors().front();
  const QRect frame = editor->frameGeometry();
  EXPECT_TRUE(screen_.contains(frame)) << DeskName(GetParam()) << ": " << Text(frame);
  if (GetParam().Screen.width() >= 1536) {
    for (const QWidget* w : {static_cast<const QWidget*>(windows.Main()), static_cast<const QWidget*>(windows.Progress())})
      EXPECT_FALSE(frame.intersects(w->frameGeometry()))
          << DeskName(GetParam()) << ": the editor " << Text(frame) << " covers " << NameOf(w) << " "
          << Text(w->frameGeometry());
  }
  KeepScreen("report_editor");
  for (EditorWindow* e : plat_.Editors()) e->close();
}

// The progress plot shown anew (the first of a program, or after it was closed) takes the place the screen
// and the main window's training area give it, whichever of the program's other windows are open as the run
// starts. At 1280 x 1024 it once cascaded off the Help window, the data plot or the picture viewer opened
// before it (a step right of and below it), over the epoch, error and time fields and, at 120 dpi, "New
// Training"; a second run then moved it clear.
TEST_P(DeskTest, TheProgressPlotTakesItsPlaceWhicheverWindowsAreOpen) {
  TForm1& f = wb.Form1;
  fs::copy(WL_SOURCE_DIR "/help", dir_ / "help", fs::copy_options::recursive);
  plat_.RealEditors = true;
  plat_.OpenFile = wb.Path("DATA/iris.dat");
  enum { kHelp = 1, kDataPlot = 2, kViewer = 4, kParameters = 8 };
  const struct {
    const char* Case;
    int Open;
  } cases[] = {{"Help, the data plot, the picture viewer and the parameter file", kHelp | kDataPlot | kViewer | kParameters},
               {"Help", kHelp},
               {"the data plot", kDataPlot},
               {"the picture viewer", kViewer},
               {"the parameter file", kParameters},
               {"no other window", 0}};
  MainWindow* main = windows.Main();
  GtpWindow* gtp = windows.Progress();
  ASSERT_NE(gtp, nullptr);
  std::vector<std::pair<std::string, QRect>> places;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (c.Open & kHelp) f.Help1.UserClick();
    if (c.Open & kDataPlot) f.Graphical1.UserClick();
    if (c.Open & kViewer) f.Browser1.UserClick();
    if (c.Open & kParameters) {
      f.Simple1.UserClick();
      f.Parameters1.UserClick();
    }
    test::SettleShownWindows();
    ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
    std::vector<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != main && w != windows.OnTop() && (w->windowType() == Qt::Window)) open.push_back(w);
    EXPECT_EQ(open.size(), std::size_t(std::popcount(unsigned(c.Open))));
    TrainIrisByClicks(wb, plat_);
    test::SettleShownWindows();
    ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
    ASSERT_TRUE(gtp->isVisible());
    const QRect plot = gtp->frameGeometry();
    for (const auto& [name, r] : TrainingArea())
      EXPECT_FALSE(plot.intersects(r)) << DeskName(GetParam()) << ": " << name << " " << Text(r) << " under the plot "
                                       << Text(plot);
    places.emplace_back(c.Case, plot);
    if (c.Open == (kHelp | kDataPlot | kViewer | kParameters)) KeepScreen("progress_plot_among_windows");
    // The plot closed, and the windows opened for the case: the next run shows it anew.
    gtp->close();
    for (QWidget* w : open) w->close();
    test::SettleShownWindows();
  }
  for (const auto& [name, plot] : places)
    EXPECT_EQ(Text(plot), Text(places.back().second)) << DeskName(GetParam()) << ": the plot with " << name;
}

// The reports of a crossvalidation: "VSS Crossvalidation" opens two, each where it covers the least of the
// main window's training area and the progress plot: on free screen space where there is some, else made
// smaller or over what a run does not need (the main window's pages), before it would cascade over them. At
// 1920 x 1080 and 120 dpi (1536 x 864) the second report once covered the group's title, its Epoch, Time and
// ||W|| fields, most of the plot and all but a title bar of the first report.
TEST_P(DeskTest, TheReportsOfACrossvalidationKeepTheTrainingAreaInSight) {
  // The window manager keeps the editors on its own screen, over the parts the desk's screen left free.
  if (!test::DisplayHolds(screen_.size())) GTEST_SKIP() << "the display is smaller than " << DeskName(GetParam());
  TForm1& f = wb.Form1;
  plat_.RealEditors = true;
  plat_.OpenFile = wb.Path("DATA/iris.dat");
  f.EpochEditT2.SetText("12");
  f.MLPCrossvalidation1.UserClick();
  test::SettleShownWindows();
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  const std::vector<EditorWindow*> editors = plat_.Editors();
  ASSERT_EQ(editors.size(), 2u);
  // The plot too, where the screen beside the main window has room for a report at half its width (an
  // editor opens 820 wide).
  std::vector<std::pair<std::string, QRect>> inSight = TrainingArea();
  if (windows.Progress()->isVisible() && screen_.width() - windows.Main()->frameGeometry().width() >= 820 / 2)
    inSight.emplace_back("the progress plot", windows.Progress()->frameGeometry());
  for (const EditorWindow* editor : editors) {
    const QRect frame = editor->frameGeometry();
    EXPECT_TRUE(screen_.contains(frame)) << DeskName(GetParam()) << ": " << Text(frame);
    for (const auto& [name, r] : inSight)
      EXPECT_FALSE(frame.intersects(r)) << DeskName(GetParam()) << ": the editor " << Text(frame) << " covers " << name
                                        << " " << Text(r);
  }
  // The second report, in front, leaves the first one's title bar in sight.
  const QRect first = editors[0]->frameGeometry(), second = editors[1]->frameGeometry();
  EXPECT_FALSE(second.contains(first.topLeft() + QPoint(kCascadeStep / 2, kCascadeStep / 2)))
      << DeskName(GetParam()) << ": " << Text(second) << " on " << Text(first);
  KeepScreen("crossvalidation_reports");
  for (EditorWindow* e : plat_.Editors()) e->close();
}

// The trajectory windows opened one after another after a surface, each cascaded off the one it would open
// on (and made smaller where that reaches past the screen): every one shows its controls whole, never made
// narrower or lower than they need. "Trajectory 3D", cascaded off "Trajectory 2D" at the screen's right edge,
// once lost the right end of its panel with the "c3" list.
TEST_P(DeskTest, TheTrajectoryWindowsShowTheirControlsWholeWhereverCascaded) {
  TForm1& f = wb.Form1;
  TrainIrisByClicks(wb, plat_);
  f.PlotT2.UserClick();
  ASSERT_TRUE(wb.ESDone);
  f.TR2DButton.UserClick();
  Settle(300);
  f.TR3DButton.UserClick();
  Settle(300);
  f.Button3.UserClick();
  Settle(400);
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];
  for (const char* name : {"LT2", "LT3", "EForm"}) {
    QWidget* w = windows.Window(name);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << name;
    EXPECT_EQ(WindowFault(w, screen_), "") << DeskName(GetParam());
  }
  QWidget* lt3 = windows.Window("LT3");
  auto* c3 = lt3->findChild<QComboBox*>(QStringLiteral("c3box"));
  ASSERT_NE(c3, nullptr);
  EXPECT_TRUE(c3->isVisibleTo(lt3));
  const QRect c3In(c3->mapTo(lt3, QPoint(0, 0)), c3->size());
  EXPECT_TRUE(lt3->rect().contains(c3In)) << DeskName(GetParam()) << ": c3 " << Text(c3In) << " in a window "
                                          << lt3->width() << "x" << lt3->height();
  lt3->raise();
  KeepScreen("trajectories");
}

INSTANTIATE_TEST_SUITE_P(Desks, DeskTest,
                         testing::Values(Desk{96, {1280, 1024}}, Desk{120, {1280, 1024}}, Desk{96, {1920, 1080}},
                                         Desk{120, {1920, 1080}}, Desk{96, {1024, 768}}, Desk{96, {1024, 819}},
                                         Desk{96, {1536, 864}}),
                         [](const testing::TestParamInfo<Desk>& info) { return DeskName(info.param); });

// Where a window goes to keep clear of controls of another: a table of frames on a 1280 x 1024 area.
TEST(PlaceClearOf, MovesTheLeastAndLowersOnlyWhenNothingElseKeepsClear) {
  const QRect area(0, 0, 1280, 1024);
  const struct {
    const char* Case;
    QRect Wanted, Clear;
    QRect Expected;
  } cases[] = {
      {"nothing to keep clear of", {0, 500, 800, 524}, {}, {0, 500, 800, 524}},
      {"clear already", {0, 500, 800, 524}, {900, 600, 300, 40}, {0, 500, 800, 524}},
      {"off the area: moved onto it only", {-20, 600, 800, 524}, {900, 600, 300, 40}, {0, 500, 800, 524}},
      {"left of the fields, the nearest place", {200, 500, 300, 524}, {400, 600, 500, 40}, {100, 500, 300, 524}},
      {"above the fields, at the top", {0, 500, 800, 524}, {256, 600, 500, 40}, {0, 76, 800, 524}},
      {"lower, above the fields", {0, 500, 800, 524}, {437, 505, 420, 50}, {0, 0, 800, 505}},
      {"lower, below the fields", {0, 500, 800, 524}, {437, 80, 420, 480}, {0, 560, 800, 464}},
      {"too low to help: left where wanted", {0, 500, 800, 524}, {437, 300, 420, 400}, {0, 500, 800, 524}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const QRect got = PlaceClearOf(area, c.Wanted, c.Clear, c.Wanted.height() * 2 / 3);
    EXPECT_EQ(Text(got), Text(c.Expected));
    EXPECT_TRUE(area.contains(got));
  }
}

// Several parts to keep in sight, the most needed first (the progress fields, then the menu bar): a place
// that covers none, whole or lower; where none is, the least needed part is given up.
TEST(PlaceClearOf, KeepsSeveralPartsClearAndGivesUpTheLeastNeededLast) {
  const QRect area(0, 0, 1280, 1024);
  const struct {
    const char* Case;
    QRect Wanted;
    std::vector<QRect> Clear;
    QRect Expected;
  } cases[] = {
      {"none covered", {0, 499, 802, 525}, {{900, 600, 300, 40}, {900, 20, 300, 20}}, {0, 499, 802, 525}},
      {"whole, the nearest place clear of both", {500, 300, 300, 300}, {{600, 400, 100, 20}, {550, 0, 700, 30}},
       {500, 420, 300, 300}},
      {"lower, below the fields (the higher band)", {0, 499, 802, 525}, {{437, 425, 831, 182}, {427, 23, 853, 22}},
       {0, 607, 802, 417}},
      {"lower, between the menu bar and the fields", {0, 499, 850, 525}, {{268, 505, 997, 218}, {256, 23, 1024, 25}},
       {0, 48, 850, 457}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const QRect got = PlaceClearOf(area, c.Wanted, c.Clear, c.Wanted.height() * 2 / 3);
    EXPECT_EQ(Text(got), Text(c.Expected));
    EXPECT_TRUE(area.contains(got));
    for (const QRect& r : c.Clear) EXPECT_FALSE(got.intersects(r)) << Text(r);
  }
  // On a small screen no band between the menu bar and the fields, nor below them, is high enough: the
  // menu bar is given up, the fields stay in sight.
  const QRect small(0, 0, 1024, 768);
  const QRect fields(300, 389, 400, 30), bar(200, 20, 824, 20);
  const QRect got = PlaceClearOf(small, {0, 243, 802, 525}, std::vector<QRect>{fields, bar}, 350);
  EXPECT_EQ(Text(got), Text({0, 0, 802, 389}));
  // A frame that may also be made narrower: on 1024 x 819, left of the main window's side column (the
  // training controls) and between its menu bar and its bottom group, as large as that box lets it; the
  // parts all stay clear. Allowed no narrower than it is, it gives up the least needed parts instead.
  const QRect seen(0, 0, 1024, 819);
  const std::vector<QRect> parts = {{300, 700, 500, 30}, {780, 60, 240, 400}, {171, 690, 850, 120}, {171, 20, 853, 22}};
  const QRect narrower = PlaceClearOf(seen, {0, 294, 802, 525}, parts, QSize(534, 350));
  EXPECT_EQ(Text(narrower), Text({0, 165, 780, 525}));
  for (const QRect& r : parts) EXPECT_FALSE(narrower.intersects(r)) << Text(r);
  const QRect keepsWidth = PlaceClearOf(seen, {0, 294, 802, 525}, parts, 350);
  EXPECT_EQ(keepsWidth.width(), 802);
  EXPECT_TRUE(keepsWidth.intersects(parts[1]) || keepsWidth.intersects(parts[3]));
}

// Where a window goes that cannot keep clear of everything: a table of frames on an 800 x 600 area, the
// needs to keep in sight the most needed first, the other windows after them.
TEST(LeastCoveringPlace, CoversTheLeastOfTheMostNeededAndThenOfTheOtherWindows) {
  const QRect area(0, 0, 800, 600);
  const QSize least(300, 200);

  const struct {
    const char* Case;
    QRect Wanted;
    std::vector<std::vector<QRect>> Needs;
    std::vector<QRect> Others;
    QRect Expected;
  } cases[] = {
      {"clear where wanted", {0, 0, 600, 400}, {{{700, 500, 100, 100}}}, {}, {0, 0, 600, 400}},
      {"whole, the nearest place clear", {0, 0, 400, 300}, {{{0, 0, 200, 100}}}, {}, {0, 100, 400, 300}},
      {"made narrower beside the parts", {0, 0, 600, 400}, {{{300, 0, 500, 600}}, {{0, 450, 300, 150}}}, {},
       {0, 0, 300, 400}},
      {"over the less needed part, made smaller", {0, 0, 600, 400}, {{{0, 0, 800, 300}}, {{0, 300, 800, 300}}}, {},
       {0, 300, 300, 200}},
      {"a need of several parts, covered least as a whole", {0, 0, 400, 300},
       {{{0, 300, 800, 300}}, {{0, 0, 100, 300}, {700, 0, 100, 300}}}, {}, {100, 0, 400, 300}},
      {"beside another window, not on it", {0, 0, 400, 300}, {{{0, 300, 800, 300}}}, {{0, 0, 400, 300}},
       {400, 0, 400, 300}},
      {"off the others' title bars, over as little of them as it can", {0, 0, 400, 300},
       {{{0, 300, 800, 300}}, {{0, 0, 24, 24}, {500, 0, 24, 24}}}, {{0, 0, 500, 300}, {500, 0, 300, 300}},
       {24, 0, 400, 300}},
      {"a less needed part covered (least, made smaller) rather than a title bar", {0, 0, 400, 300},
       {{{0, 200, 800, 400}, {600, 0, 200, 200}}, {{300, 0, 24, 24}}, {{0, 0, 300, 300}}}, {{300, 0, 300, 300}},
       {0, 0, 300, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const QRect got = LeastCoveringPlace(area, c.Wanted, c.Needs, c.Others, least);
    EXPECT_EQ(Text(got), Text(c.Expected));
    EXPECT_TRUE(area.contains(got));
  }
}

// A window the program shows stands where it was placed as soon as the window system has framed it, its
// title bar on the screen: also one made smaller to fit the screen as it is shown (an unframed window's
// request can land it higher by its title bar). Under a window manager only; offscreen nothing is framed.
TEST(ShowAt, AFramedWindowStandsOnTheScreenAtOnce) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no window manager";
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  // A window seen before gives the frame's size (as the program's main window does).
  QWidget first;
  first.resize(200, 100);
  ShowAt(&first, area.topLeft() + QPoint(20, 20));
  test::SettleShownWindows();
  ASSERT_NE(first.frameGeometry(), first.geometry());
  const struct {
    const char* Case;
    QSize Size;
    QPoint At;
  } cases[] = {{"at the top, fits", {300, 200}, {200, 0}},
               {"at the top, made lower to fit", {300, area.height() + 100}, {200, 0}},
               {"lower down, made lower to fit", {300, area.height()}, {260, 40}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    QWidget w;
    w.resize(c.Size);
    ShowAt(&w, area.topLeft() + c.At);
    // The first moment the window system has framed it, and a little after (far less than a title bar's
    // drag): the whole frame on the screen.
    QElapsedTimer waited;
    waited.start();
    while (w.frameGeometry() == w.geometry() && waited.elapsed() < 3000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_NE(w.frameGeometry(), w.geometry()) << "never framed";
    waited.restart();
    while (waited.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(area.contains(w.frameGeometry())) << Text(w.frameGeometry()) << " off " << Text(area);
    test::SettleShownWindows();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << Text(w.frameGeometry()) << " off " << Text(area);
  }
}

}  // namespace
}  // namespace wl
