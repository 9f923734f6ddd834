// The Qt platform: dialog filters, the help page, the hourglass, the editor window and the event pump.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QFileDialog>
#include <QHeaderView>
#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "gui/editor_window.h"
#include "gui/qt_platform.h"
#include "gui/screen_place.h"
#include "platform/controls.h"
#include "support/gui_test_platform.h"
#include "support/program_start.h"
#include "support/qt_app_env.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

using test::ReadText;

// With WL_SCREENSHOT_DIR set, under a window system, the whole screen is saved there as `what`.png, for a
// look by eye.
// With a window `w`, that window as it paints itself (a dialog just shown may not have reached the screen).
void KeepScreenFor(const std::string& what, QWidget* w = nullptr) {
  const char* out = std::getenv("WL_SCREENSHOT_DIR");
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!out || !screen || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  const QString file = QString::fromStdString(std::string(out) + "/" + what + ".png");
  if (w) {
    w->grab().save(file);
  } else {
    screen->grabWindow(0).save(file);
  }
}

TEST(QtFileFilter, ConvertsPairsToQtFilters) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"dataset files|*.dat|all files|*", "dataset files (*.dat);;all files (*)"},
      {"text files|*.txt", "text files (*.txt)"},
      {"pictures|*.gif;*.jpg;*.bmp|all files|*.*", "pictures (*.gif *.jpg *.bmp);;all files (*)"},
      {"weights|*.wgt|", "weights (*.wgt)"},
      {"no pattern", "no pattern (*)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileFilter(c.In), QString(c.Out)) << c.In;
}

TEST(HelpPagePath, FallsBackToTheProgramsIndexPage) {
  test::TempProgramDir dir{"wl_gui_"};
  const std::string own = dir.Write("help/topics.html", "<html></html>");
  const std::string index = dir.Str() + "/help/index.html";
  const struct {
    std::string In, Out;
  } cases[] = {
      {own, own},
      {dir.Str() + "\\help\\topics.html", own},
      {"\\HELP\\topics.html", own},
      {dir.Str() + "\\help\\H001.hlp", index},
      {dir.Str() + "/help/missing.html", index},
      {"", index},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpPagePath(c.In, dir.Str()), c.Out) << c.In;
}

TEST(QtPlatform, HourglassIsOnOrOffWhateverTheCallsCount) {
  QtPlatform p("/");
  p.SetHourglass(false);  // off while off: nothing to restore
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  p.SetHourglass(true);
  p.SetHourglass(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  p.SetHourglass(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  p.SetHourglass(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(p.Hourglass());
}

TEST(QtPlatform, EditorShowsAndSavesTheFile) {
  test::TempProgramDir dir{"wl_gui_"};
  const std::string report = dir.Write("results/run_RE.txt", "epoch  error\n1  0.25\n");
  QtPlatform p(dir.Str());
  p.OpenInEditor(report);
  ASSERT_EQ(p.Editors().size(), 1u);
  EditorWindow* editor = p.Editors().front();
  EXPECT_FALSE(editor->isHidden());
  EXPECT_EQ(editor->TextEdit()->toPlainText(), "epoch  error\n1  0.25\n");

  editor->TextEdit()->appendPlainText("2  0.125");
  ASSERT_TRUE(editor->Save());
  EXPECT_EQ(ReadText(report), "epoch  error\n1  0.25\n\n2  0.125");

  // A second report opens a second window without waiting for the first.
  p.OpenInEditor(dir.Write("results/b.txt", "b"));
  EXPECT_EQ(p.Editors().size(), 2u);
}

// The editor and the help come where the window system puts them, but stay whole on the screen: one larger
// than the screen is made smaller, one put partly off it is moved back once it has been framed.
TEST(QtPlatform, TheEditorAndTheHelpStayWholeOnTheScreen) {
  test::TempProgramDir dir{"wl_gui_"};
  dir.Write("help/index.html", "<html><body>help</body></html>");
  const std::string report = dir.Write("results/run_RE.txt", "epoch  error\n");
  QtPlatform p(dir.Str());
  const QRect area(0, 0, 700, 500);
  SetScreenArea(area);
  auto settle = [] { test::DeliverEventsFor(400); };
  const struct {
    const char* Name;
    QPoint PlacedAt;  // where the window system puts it (none: where Qt has it)
  } cases[] = {{"editor", {}}, {"editor", {300, 250}}, {"help", {}}, {"help", {300, 250}}};
  for (const auto& c : cases) {
    QWidget* w = nullptr;
    if (std::string(c.Name) == "editor") {
      p.OpenInEditor(report);
      w = p.Editors().back();
    } else {
      p.ShowHelp(dir.Str() + "/help/index.html");
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "HelpWindow") w = top;
    }
    ASSERT_NE(w, nullptr) << c.Name;
    if (!c.PlacedAt.isNull()) w->move(c.PlacedAt);
    settle();
    EXPECT_TRUE(area.contains(w->frameGeometry())) << c.Name << " at " << c.PlacedAt.x() << "," << c.PlacedAt.y()
                                                   << ": " << w->frameGeometry().x() << "," << w->frameGeometry().y()
                                                   << " " << w->frameGeometry().width() << "x"
                                                   << w->frameGeometry().height();
  }
  SetScreenArea(QRect());
}

// A report opened while others are open does not open on their place (where the window system would put
// it again): each new editor goes on the free space left or, where it would lie on others, a step right of
// and below them, their title bars in sight, and all stay on the screen. An editor opened after one was
// closed takes the free place.
TEST(QtPlatform, ANewEditorIsCascadedFromTheOpenOnes) {
  test::TempProgramDir dir{"wl_gui_"};
  QtPlatform p(dir.Str());
  const QRect area(0, 0, 1280, 1024);
  SetScreenArea(area);
  auto settle = [] { test::DeliverEventsFor(400); };
  // No editor lies on another's place: left edges a step apart, or the other's title bar out from under it.
  auto onAnothersPlace = [](const std::vector<EditorWindow*>& open) {
    for (EditorWindow* a : open)
      for (EditorWindow* b : open) {
        if (a == b || !a->isVisible() || !b->isVisible()) continue;
        const QRect fa = a->frameGeometry(), fb = b->frameGeometry();
        if (std::abs(fa.left() - fb.left()) < kCascadeStep &&
            fa.contains(fb.topLeft() + QPoint(kCascadeStep / 2, kCascadeStep / 2)) && fa.top() <= fb.top())
          return a->windowTitle().toStdString() + " lies on " + b->windowTitle().toStdString();
      }
    return std::string();
  };
  for (const char* name : {"a_RE.txt", "b_RE.txt", "c_RE.txt"}) {
    p.OpenInEditor(dir.Write(std::string("results/") + name, name));
    settle();
  }
  ASSERT_EQ(p.Editors().size(), 3u);
  EXPECT_EQ(onAnothersPlace(p.Editors()), "");
  for (EditorWindow* e : p.Editors())
    EXPECT_TRUE(area.contains(e->frameGeometry())) << e->windowTitle().toStdString();
  // The second one closed: the next one does not come on the first or the third.
  p.Editors()[1]->close();
  settle();
  p.OpenInEditor(dir.Write("results/d_RE.txt", "d"));
  settle();
  EXPECT_EQ(onAnothersPlace(p.Editors()), "");
  for (EditorWindow* e : p.Editors()) {
    EXPECT_TRUE(area.contains(e->frameGeometry())) << e->windowTitle().toStdString();
    e->close();
  }
  SetScreenArea(QRect());
}

// The file dialogs open wide enough for the names the program writes into its folders and for their sizes:
// neither a picture's long name ("iris_..._TR...00_c1-c2o_s1.gif") nor its size ("135...KiB") is cut, nor
// its kind and date, and the dialog stays on the screen. The data-set dialog's kind of a ".dat" file, named
// by its contents ("plain text document"), is not cut either (it once read "pla…ent"). Measured against the
// view's own need once it has listed the folder.
TEST(QtPlatform, TheFileDialogShowsTheResultNamesAndSizesWhole) {
  test::TempProgramDir dir{"wl_gui_"};
  dir.Write("results/iris_29876543_TR2D_D1_0-1200_c1-c2o_s1.gif", std::string(138650, 'x'));
  dir.Write("results/iris_29876543_MSE_s1.gif", "x");
  dir.Write("results/iris_29876543_NG3D_D1_0-1200_c1-c2_r0_s1.gif", std::string(1000, 'x'));
  QtPlatform p(dir.Str());
  const QRect area(0, 0, 1280, 1024);
  SetScreenArea(area);
  Form form("Test", "Test");
  fs::copy(WL_SOURCE_DIR "/DATA", dir.Str() + "/DATA", fs::copy_options::recursive);
  const struct {
    const char* Case;
    bool Save;
    const char* Name;
    const char* Folder;
    const char* Filter;
    int Rows;
  } cases[] = {{"open", false, "", "/results", "GIF|*.gif|all files|*", 3},
               {"save as", true, "iris_29876543_TR3D_D1_0-1200_c1-c2o_s1.gif", "/results", "GIF|*.gif|all files|*", 3},
               {"the data sets", false, "", "/DATA", "dataset files|*.dat|all files|*", 5}};
  // Qt keeps a dialog's column widths for the next one (in its own settings): each case starts afresh, in
  // the settings of a test.
  QStandardPaths::setTestModeEnabled(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    {
      QSettings kept(QSettings::UserScope, QStringLiteral("QtProject"));
      kept.remove(QStringLiteral("FileDialog"));
      kept.remove(QStringLiteral("Qt/filedialog"));
    }
    FileDialog dlg(form, "Dialog", c.Save, c.Filter);
    dlg.InitialDir = dir.Str() + c.Folder;
    dlg.FileName = c.Name;
    std::string fault = "the dialog was not seen";
    QElapsedTimer waited;
    waited.start();
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      if (!view) {
        fault = "no detail view";
        dialog->reject();
        return;
      }
      // The folder is listed by a thread of the dialog's: its files shown, each with its kind.
      const QModelIndex root = view->rootIndex();
      bool listed = view->model()->rowCount(root) >= c.Rows;
      for (int row = 0; listed && row < view->model()->rowCount(root); ++row)
        listed = !view->model()->index(row, 2, root).data().toString().isEmpty();
      if (!listed && waited.elapsed() < 5000) return;
      QHeaderView* header = view->header();
      fault.clear();
      for (int column : {0, 1, 2, 3}) {
        // What the column needs to show its entries whole, as the view measures it.
        const int had = header->sectionSize(column);
        view->resizeColumnToContents(column);
        const int need = header->sectionSize(column);
        header->resizeSection(column, had);
        if (had < need)
          fault += "column " + std::to_string(column) + " is " + std::to_string(header->sectionSize(column)) +
                   " wide for " + std::to_string(need) + "; ";
      }
      const int rowEnds = header->sectionViewportPosition(3) + header->sectionSize(3);
      if (rowEnds > view->viewport()->width())
        fault += "the columns end at " + std::to_string(rowEnds) + " in a view " +
                 std::to_string(view->viewport()->width()) + " wide; ";
      if (!area.contains(dialog->frameGeometry())) fault += "the dialog lies off the screen; ";
      KeepScreenFor(std::string("file_dialog_") + std::to_string(&c - cases), dialog);
      dialog->reject();
    });
    look.start();
    EXPECT_FALSE(p.Execute(dlg));
    look.stop();
    EXPECT_EQ(fault, "");
  }
  SetScreenArea(QRect());
}

// A new editor opens on free screen space while there is some, covering none of the program's windows
// (at 1920 x 1080 one once opened over the main window's progress group with the lower left of the screen
// empty); only when none is left is it cascaded off the editors open.
TEST(QtPlatform, ANewEditorOpensOnFreeSpaceBeforeCascading) {
  const QRect area(0, 0, 1920, 1080);
  // A window manager keeps the windows on its own screen: a larger one is acted offscreen only.
  if (!test::DisplayHolds(area.size())) GTEST_SKIP() << "the display is smaller than " << area.width() << "x" << area.height();
  test::TempProgramDir dir{"wl_gui_"};
  QtPlatform p(dir.Str());
  SetScreenArea(area);
  auto settle = [] { test::SettleShownWindows(); test::DeliverEventsFor(300); };
  // Another window of the program along the bottom: room for two editors side by side above it.
  QWidget other;
  other.setWindowTitle(QStringLiteral("other"));
  other.resize(1900, 320);
  ShowAt(&other, QPoint(0, 720));
  settle();
  auto covered = [&other](const EditorWindow* e, const std::vector<EditorWindow*>& open) {
    std::string what;
    if (e->frameGeometry().intersects(other.frameGeometry())) what += "the other window; ";
    for (const EditorWindow* o : open)
      if (o != e && e->frameGeometry().intersects(o->frameGeometry())) what += o->windowTitle().toStdString() + "; ";
    return what;
  };
  std::vector<EditorWindow*> opened;
  for (const char* name : {"a_RE.txt", "b_RE.txt", "c_RE.txt"}) {
    p.OpenInEditor(dir.Write(std::string("results/") + name, name));
    settle();
    opened.push_back(p.Editors().back());
    EXPECT_TRUE(area.contains(opened.back()->frameGeometry())) << name;
  }
  // The first two on free space, whole: the screen's top left, and beside the first.
  EXPECT_EQ(covered(opened[0], {opened[0]}), "");
  EXPECT_EQ(covered(opened[1], {opened[0], opened[1]}), "");
  for (int i : {0, 1}) EXPECT_GE(opened[static_cast<std::size_t>(i)]->width(), 820 * 2 / 3);
  // No free space is left for the third: cascaded a step or two right of and below an editor open.
  const QRect third = opened[2]->frameGeometry();
  bool cascaded = false;
  for (int i : {0, 1}) {
    const QPoint off = third.topLeft() - opened[static_cast<std::size_t>(i)]->frameGeometry().topLeft();
    cascaded = cascaded || (off.x() > 0 && off.y() > 0 && off.x() <= 3 * kCascadeStep && off.y() <= 3 * kCascadeStep);
  }
  EXPECT_TRUE(cascaded) << "the third editor at " << third.x() << "," << third.y();
  for (EditorWindow* e : p.Editors()) e->close();
  SetScreenArea(QRect());
}

// Message and question boxes are as wide as their title bars need: the window manager draws the title
// beside its buttons and cuts what does not fit (the long-operation question once read "Warning: Possi…
// ong Operation"). Each box is measured as it is shown, and answered.
TEST(QtPlatform, AMessageBoxIsAsWideAsItsTitleNeeds) {
  QtPlatform p("/");
  const struct {
    const char* Case;
    bool Ask;
    const char* Caption;
    const char* Text;
  } cases[] = {{"the long-operation question", true, "Warning: Possible Long Operation",
                "Estimated Total Time: 2min 5s Continue?"},
               {"a short message under a long caption", false, "Waiting for external data and a longer caption", "OK"},
               {"the program's own caption", false, "", "Epoch must be an Integer from 1 to 100000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    std::string fault = "the box was not seen";
    QElapsedTimer waited;
    waited.start();
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Under a window manager, measured once it has framed the box.
      const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
      if (!offscreen && box->frameGeometry() == box->geometry() && waited.elapsed() < 3000) return;
      QFont bold = box->font();
      bold.setBold(true);
      const QFontMetrics fm(bold);
      // The title in a bold font beside four title-bar buttons at least, each as wide as a line is high.
      const int need = fm.horizontalAdvance(box->windowTitle()) + 4 * fm.height();
      fault.clear();
      if (box->frameGeometry().width() < need)
        fault = "\"" + box->windowTitle().toStdString() + "\" in a box " + std::to_string(box->frameGeometry().width()) +
                " wide needs " + std::to_string(need);
      KeepScreenFor(std::string("message_box_") + std::to_string(&c - cases));
      if (QAbstractButton* out = box->escapeButton()) {
        out->click();
      } else {
        box->reject();
      }
    });
    look.start();
    if (c.Ask) {
      p.Ask(c.Text, c.Caption, Buttons::YesNo);
    } else {
      p.ShowMessage(c.Text, c.Caption);
    }
    look.stop();
    EXPECT_EQ(fault, "");
  }
}

TEST(QtPlatform, EditorKeepsTheBytesOfANonUtf8File) {
  test::TempProgramDir dir{"wl_gui_"};
  const std::string bytes = "Gew\xE4hlt \xB1 0.5\n";  // Latin-1, not valid UTF-8
  const std::string file = dir.Write("results/latin.txt", bytes);
  EditorWindow editor(QString::fromStdString(file));
  EXPECT_EQ(editor.TextEdit()->toPlainText(), QString::fromLatin1(bytes.data(), bytes.size()));
  editor.TextEdit()->document()->setModified(true);
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(ReadText(file), bytes);
}

TEST(QtPlatform, EventPumpDeliversPendingEventsAndTerminateIsRemembered) {
  QtPlatform p("/");
  bool fired = false;
  QTimer::singleShot(0, [&fired] { fired = true; });
  p.ProcessEvents();
  EXPECT_TRUE(fired);

  EXPECT_FALSE(p.TerminateRequested());
  p.Terminate();
  EXPECT_TRUE(p.TerminateRequested());
  // The queued request to end the event loop is harmless when no loop runs.
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace wl
