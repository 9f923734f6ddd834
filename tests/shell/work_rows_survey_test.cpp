// A survey of the rows whose routine the boundary trusts: a Work row is marked when it ends without a
// refusal or a declined answer, a SmallChange row the same way for a small change. Such a routine must
// have no silent end. Every such row of every table is clicked in a few states with every dialog
// cancelled; when it showed nothing (no message, question, dialog, editor, help or window) and published
// no file, yet what the boundary keeps changed, it ended before its work without a word and the trust kept
// what it changed. A SmallChange row may change fields in silence, but never the data set or the network.
// A Work row of the main or the progress window, which the user always sees, that showed, wrote and changed
// nothing had nothing to do and must have said so. The state is taken by the scripts' oracle, written apart from the boundary's own keeping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <QColor>
#include <QImage>

#include "analysis/graph_data_pictures.h"
#include "analysis/ng3d_pictures.h"
#include "driver/kept_state_oracle.h"
#include "platform/scripted_platform.h"
#include "shell/command.h"
#include "shell/startup.h"
#include "shell/survey_rows.h"
#include "state/workbench.h"

namespace wl {
namespace {

// A fresh program directory with the sample sets and a started program in it.
class Program {
 public:
  explicit Program(int n) {
    dir_ = std::filesystem::temp_directory_path() /
           ("wl_work_rows_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::copy(WL_SOURCE_DIR "/DATA", dir_ / "DATA", std::filesystem::copy_options::recursive);
    std::ofstream(dir_ / "weightlab.ini", std::ios::binary) << "WeightLab   v.0.947\nCPUCHECKED=1500\n";
    plat.ProgramDir = dir_.string();
    wb = std::make_unique<Workbench>(plat, dir_.string());
    ConnectHandlers(*wb);
    StartProgram(*wb);
  }
  ~Program() {
    wb.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void Click(const std::string& name) {
    Control* c = wb->Form1.Find(name);
    ASSERT_NE(c, nullptr) << name;
    if (c->Kind() == ControlKind::MenuItem) static_cast<MenuItem*>(c)->UserClick();
    if (c->Kind() == ControlKind::Button) static_cast<Button*>(c)->UserClick();
  }
  // Everything the user would see of a command, as counts.
  std::vector<std::size_t> Shown() const {
    return {plat.Messages.size(),       plat.Questions.size(),    plat.Dialogs.size(),
            plat.EditorRequests.size(), plat.HelpRequests.size(), plat.ShownWindows.size()};
  }

  ScriptedPlatform plat;
  std::unique_ptr<Workbench> wb;

 private:
  std::filesystem::path dir_;
};

struct State {
  const char* Name;
  std::function<void(Program&)> Make;
};

const std::vector<State>& States() {
  static const std::vector<State> states = {
      {"no data set", [](Program&) {}},
      {"iris, no network",
       [](Program& p) {
         p.plat.OpenAnswers.push_back("DATA/iris.dat");
         p.Click("Simple1");
         ASSERT_EQ(p.wb->NumOfVectors, 150);
       }},
      {"iris, trained 4-3-3, SMLP chosen",
       [](Program& p) {
         p.plat.OpenAnswers.push_back("DATA/iris.dat");
         p.Click("Simple1");
         p.wb->Form1.HiddenEditT2.SetText("3");
         p.wb->Form1.EpochEditT2.SetText("3");
         p.Click("RandomLinearInput1");
         p.Click("Backpropagation1");
         ASSERT_EQ(p.wb->Layers, (std::vector<int>{4, 3, 3}));
         ASSERT_EQ(p.wb->Form1.ep.Text(), "3");
         p.wb->Form1.strbox.SetChecked(true);
       }},
      // The surface windows' rows act on a surface, the trajectories' on a recorded training.
      {"iris, trained, error surface plotted",
       [](Program& p) {
         p.plat.OpenAnswers.push_back("DATA/iris.dat");
         p.Click("Simple1");
         p.Click("RandomLinearInput1");
         p.wb->Form1.EpochEditT2.SetText("12");
         p.Click("Discrete1change");
         p.Click("PlotT2");
         ASSERT_EQ(p.plat.Messages.size(), 0u) << p.plat.Messages.back().Text;
         ASSERT_EQ(p.wb->Form1.ep.Text(), " done");
       }},
  };
  return states;
}

// One trusted row: its table and control, its mark, what opens its window (nothing for the main window's
// rows and the windows the program keeps) and the row's routine.
struct Trusted {
  std::string Table, Control;
  RowMark Mark;
  std::function<void(Program&)> Open;
  std::function<void(Workbench&)> Run;
  // For a row whose work shows where the platform does not see it (a picture drawn in its window, a
  // result written in a field): whether it showed it.
  std::function<bool(Workbench&)> ShowedWork = nullptr;
};

// Whether a picture has anything on its white ground.
bool HasDrawing(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != QColor(Qt::white).rgb()) return true;
  return false;
}

std::vector<Trusted> TrustedRows() {
  std::vector<Trusted> t;
  for (test::SurveyRow& row : test::AllSurveyRows()) {
    if (row.Mark == RowMark::Own) continue;
    std::function<void(Program&)> open;
    if (!row.Opener.empty()) open = [opener = row.Opener](Program& p) { p.Click(opener); };
    t.push_back({row.Table, row.Control, row.Mark, std::move(open), std::move(row.Run)});
  }
  for (Trusted& row : t) {
    if (row.Table == "GraphData" && row.Control == "StartButton")  // "START" draws the data plot
      row.ShowedWork = [](Workbench& wb) { return HasDrawing(Pictures(*wb.GraphDataWindows.back()).DataPlotBitmap); };
    if (row.Table == "main" && row.Control == "TrajectoryW1")  // draws the trajectory on the surface's picture
      row.ShowedWork = [](Workbench& wb) { return wb.ESDone && HasDrawing(Pictures(wb.NG3D).SurfaceBitmap); };
    if (row.Table == "main" && row.Control == "Button2")  // "TR EX" shows the errors before and after the move
      row.ShowedWork = [](Workbench& wb) { return wb.Form1.ge.Text().rfind("O=", 0) == 0; };
  }
  return t;
}

// The silent ends found and not yet mended, as "TABLE ROW | STATE".
const std::set<std::string>& KnownSilentEnds() {
  static const std::set<std::string> known = {};
  return known;
}

bool SmallChangeMayTouch(const std::string& area) {
  return area != "network" && area != "layer count" && area != "data set" && area != "results prefix" &&
         area != "stored results";
}

TEST(WorkRowsSurveyTest, TrustedRowsHaveNoSilentEnd) {
  std::string findings;
  int n = 0, clicked = 0;
  for (const Trusted& row : TrustedRows())
    for (const State& state : States()) {
      const std::string id = row.Table + " " + row.Control + " | " + state.Name;
      SCOPED_TRACE(id);
      Program p(n++);
      state.Make(p);
      if (row.Open) row.Open(p);
      if (testing::Test::HasFatalFailure()) return;
      p.wb->PutBackSilentEnds = false;  // what the command changed stays, to be seen
      p.plat.OpenAnswers.clear();       // every dialog and question is cancelled
      p.plat.SaveAnswers.clear();
      p.plat.QuestionAnswers.clear();
      const auto shownBefore = p.Shown();
      const script::KeptState before = script::TakeKeptState(*p.wb);
      RunCommand(*p.wb, [&] { RunMarked(*p.wb, row.Mark, [&] { row.Run(*p.wb); }); });
      ++clicked;
      if (p.Shown() != shownBefore) continue;  // it said, asked or showed something
      if (row.ShowedWork && row.ShowedWork(*p.wb)) continue;
      std::vector<script::KeptDifference> silent;
      bool published = false;
      const std::vector<script::KeptDifference> all = script::KeptDifferences(before, script::TakeKeptState(*p.wb));
      // A Work row of a window the user always sees (the main window, the progress window) that showed,
      // wrote and changed nothing had nothing to do and did not say so.
      if (row.Mark == RowMark::Work && all.empty() && (row.Table == "main" || row.Table == "GTP") &&
          !KnownSilentEnds().count(id)) {
        findings += id + " (Work): did nothing and said nothing\n";
        continue;
      }
      for (const auto& d : all) {
        if (d.Area == "files")
          published = true;
        else if (row.Mark == RowMark::Work || !SmallChangeMayTouch(d.Area))
          silent.push_back(d);
      }
      if (published || silent.empty() || KnownSilentEnds().count(id)) continue;
      findings += id + (row.Mark == RowMark::Work ? " (Work)" : " (SmallChange)") + ":\n" +
                  script::DescribeDifferences(silent, 8);
    }
  EXPECT_GT(clicked, 100);
  EXPECT_EQ(findings, "") << "silent ends the trust keeps:\n" << findings;
}

}  // namespace
}  // namespace wl
