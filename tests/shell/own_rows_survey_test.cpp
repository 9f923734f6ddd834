// A survey of the rows whose routine marks by itself (RowMark::Own: the runs, pipelines, scans,
// crossvalidations, viewers). Such a routine ends before its work only after a refusal or the user's
// cancel or "No"; an end with neither is silent, and the boundary counts it (Workbench::SilentEnds). Every
// Own row of every table, the rows of the windows made on use included, is clicked in a fresh program in
// each of several states, once with every dialog and question cancelled and once with every dialog answered
// with a file of its kind and every question with "Yes"; the rows that ended silently are listed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/surface_remap.h"
#include "platform/controls.h"
#include "platform/scripted_platform.h"
#include "shell/command.h"
#include "shell/startup.h"
#include "shell/survey_rows.h"
#include "state/workbench.h"

namespace wl {
namespace {

// A user who either cancels every dialog and question, or picks a file of the dialog's kind from what the
// program has written (the data set in place, the last weights, the weight matrix) and answers "Yes".
class SurveyPlatform : public ScriptedPlatform {
 public:
  bool Answering = false;
  std::function<std::string(const FileDialog&)> Choose;

 protected:
  Answer AskUser(const std::string& text, const std::string& caption, Buttons buttons) override {
    if (!Answering) return ScriptedPlatform::AskUser(text, caption, buttons);
    Questions.push_back({text, caption});
    return Answer::Yes;
  }
  bool RunFileDialog(FileDialog& dlg) override {
    if (!Answering) return ScriptedPlatform::RunFileDialog(dlg);
    Dialogs.push_back({dlg.Name(), dlg.Filter, dlg.InitialDir, dlg.IsSave()});
    const std::string chosen = Choose(dlg);
    if (chosen.empty()) return false;
    dlg.FileName = chosen;
    return true;
  }
};

class Program {
 public:
  explicit Program(int n) {
    dir_ = std::filesystem::temp_directory_path() /
           ("wl_own_rows_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::copy(WL_SOURCE_DIR "/DATA", dir_ / "DATA", std::filesystem::copy_options::recursive);
    // A batch file of two short tasks, for the dialog that asks for one in the program folder.
    std::filesystem::copy(WL_TEST_DATA_DIR "/cv_twelve.dat", dir_ / "DATA/cv_twelve.dat");
    std::filesystem::copy(WL_TEST_DATA_DIR "/batch_two_tasks.txt", dir_ / "tasks.txt");
    std::ofstream(dir_ / "weightlab.ini", std::ios::binary) << "WeightLab   v.0.947\nCPUCHECKED=1500\n";
    plat.ProgramDir = dir_.string();
    plat.Choose = [this](const FileDialog& dlg) { return Choose(dlg); };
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
  void Open(const std::string& dataSet) {
    dataSet_ = dataSet;
    plat.OpenAnswers.push_back(dataSet);
    Click("Simple1");
    ASSERT_GT(wb->NumOfVectors, 0) << dataSet;
  }
  const std::filesystem::path& Dir() const { return dir_; }
  // What the state's making showed, so that it is seen when a state cannot be made.
  std::string Shown() const { return plat.Messages.empty() ? "" : plat.Messages.back().Text; }

  SurveyPlatform plat;
  std::unique_ptr<Workbench> wb;

 private:
  std::string Existing(const std::string& path) const {
    return !path.empty() && std::filesystem::exists(path) ? path : "";
  }
  std::string Choose(const FileDialog& dlg) const {
    if (dlg.IsSave()) {  // a new file of the first kind the filter names
      const std::string& filter = dlg.Filter;
      const std::size_t star = filter.find("*.");
      const std::string ext = star == std::string::npos ? ".txt" : filter.substr(star + 1, filter.find('|', star) - star - 1);
      return (dir_ / ("saved_" + dlg.Name() + ext)).string();
    }
    const std::string name = dlg.Name();
    if (name == "OpenTestSetDialog" || name == "OpenValidationSetDialog")
      return (dir_ / (dataSet_.empty() ? "DATA/xor.dat" : dataSet_)).string();
    const std::string matrix = Existing((dir_ / "PCA/WM_weightlab.txt").string());
    if (name == "WMDialog") return matrix;
    const std::string prefix = wb->ResultsPrefix;
    const std::string weights = prefix.empty() ? ""
                                               : !Existing(prefix + "_FinalWeights.txt").empty()
                                                     ? prefix + "_FinalWeights.txt"
                                                     : Existing(prefix + "_InitWeights.txt");
    if (name == "WeightsDialog") {
      const std::string from = dlg.InitialDir;
      if (from.size() >= 3 && from.compare(from.size() - 3, 3, "PCA") == 0) return matrix;  // a direction
      if (std::filesystem::path(from) == dir_) return (dir_ / "tasks.txt").string();  // a batch file
      return weights;
    }
    return weights;  // the custom order and the rest: a text file the program wrote
  }

  std::filesystem::path dir_;
  std::string dataSet_;
};

struct State {
  const char* Name;
  std::function<void(Program&)> Make;
};

// Few epochs everywhere, so that every run of the survey is short.
void SmallRuns(Program& p) {
  TForm1& f = p.wb->Form1;
  f.EpochEditT2.SetText("2");
  f.HiddenEditT2.SetText("2");
  f.CVEdit.SetText("2");
}

void Trained(Program& p, bool recordMatrix) {
  p.Open("DATA/xor.dat");
  SmallRuns(p);
  p.wb->Form1.EpochEditT2.SetText("4");
  if (recordMatrix) {
    p.wb->Form1.MatLabBox.SetChecked(true);
    p.wb->Form1.LEdit.SetText("1");  // the neuron "WMD" scans
    p.wb->Form1.NEdit.SetText("1");
  }
  p.wb->Form1.fromEdit.SetText("0");
  p.wb->Form1.WMepEdit.SetText("4");
  p.wb->Form1.everyWMEdit.SetText("1");
  p.Click("RandomLinearInput1");
  p.Click("Backpropagation1");
  ASSERT_EQ(p.wb->Layers, (std::vector<int>{2, 2, 2})) << p.Shown();
  p.Click("SaveCurrentWeightstoFile1");
  ASSERT_TRUE(std::filesystem::exists(p.wb->ResultsPrefix + "_FinalWeights.txt"));
  if (recordMatrix) {
    ASSERT_FALSE(p.wb->WeightMatrix.empty()) << p.Shown();
  }
  SmallRuns(p);
}

const std::vector<State>& States() {
  static const std::vector<State> states = {
      {"no data set", [](Program& p) { SmallRuns(p); }},
      {"xor, no network",
       [](Program& p) {
         p.Open("DATA/xor.dat");
         SmallRuns(p);
       }},
      {"xor, trained 2-2-2", [](Program& p) { Trained(p, false); }},
      {"xor, trained 2-2-2, weight matrix recorded", [](Program& p) { Trained(p, true); }},
      {"xor, error surface plotted",
       [](Program& p) {
         p.Open("DATA/xor.dat");
         SmallRuns(p);
         p.wb->Form1.EpochEditT2.SetText("12");
         p.Click("RandomLinearInput1");
         p.Click("Discrete1change");
         p.Click("PlotT2");
         ASSERT_EQ(p.wb->Form1.ep.Text(), " done") << p.Shown();
         SmallRuns(p);
       }},
      {"xor, surface plotted, modifications prepared",
       [](Program& p) {
         p.Open("DATA/xor.dat");
         SmallRuns(p);
         p.wb->Form1.EpochEditT2.SetText("12");
         p.Click("RandomLinearInput1");
         p.Click("Discrete1change");
         p.Click("PlotT2");
         p.Click("Button1");
         // The preparation's only message is its note that the grid is ready.
         ASSERT_EQ(p.plat.Messages.size(), 1u) << p.Shown();
         ASSERT_EQ(p.plat.Messages[0].Text, PreparedNote);
         p.plat.Messages.clear();
         SmallRuns(p);
       }},
      // A perceptron in place, and the connections that build step networks chosen.
      {"xor, trained 2-2-2, SMLP connections chosen",
       [](Program& p) {
         Trained(p, false);
         p.wb->Form1.strbox.SetChecked(true);
       }},
      {"iris, step network (SMLP)",
       [](Program& p) {
         p.Open("DATA/iris.dat");
         SmallRuns(p);
         p.wb->Form1.strbox.SetChecked(true);
         p.Click("RandomLinearInput1");
         ASSERT_NE(p.wb->NetKind, 0) << p.Shown();
       }},
      {"iris, single-class step network trained",
       [](Program& p) {
         p.Open("DATA/iris.dat");
         SmallRuns(p);
         p.wb->Form1.strbox.SetChecked(true);
         p.wb->Form1.CurrentClassBox.SetItemIndex(1);
         p.Click("Button5");
         ASSERT_EQ(p.plat.Messages.size(), 0u) << p.Shown();
       }},
      // The step networks of other kinds: the five-layer N-of-M network and the L-unit network.
      {"xor, five-layer N-of-M network trained",
       [](Program& p) {
         p.Open("DATA/xor.dat");
         SmallRuns(p);
         p.Click("NofM51");
         ASSERT_EQ(p.wb->NetKind, 11) << p.Shown();
       }},
      {"xor, L-unit network trained",
       [](Program& p) {
         p.Open("DATA/xor.dat");
         SmallRuns(p);
         p.Click("TrainLunits1");
         ASSERT_NE(p.wb->NetKind, 0) << p.Shown();
       }},
      {"a Matlab training imported",
       [](Program& p) {
         std::filesystem::create_directories(p.Dir() / "PCA");
         std::filesystem::copy(WL_TEST_DATA_DIR "/matlab_config.txt", p.Dir() / "PCA/config.txt");
         std::filesystem::copy(WL_TEST_DATA_DIR "/matlab_wm.txt", p.Dir() / "PCA/WM_matlab.txt");
         std::filesystem::copy(WL_SOURCE_DIR "/DATA/xor.dat", p.Dir() / "DATA/two.DAT");
         p.wb->Form1.WMepEdit.SetText("50");
         p.wb->Form1.everyWMEdit.SetText("20");
         p.Click("importWMButton");
         ASSERT_EQ(p.wb->Form1.ep.Text(), " done") << p.Shown();
         SmallRuns(p);
       }},
  };
  return states;
}

// One Own row: its table and control, what opens its window (nothing for the main window's rows and the
// windows the program keeps) and the row's routine.
struct OwnRow {
  std::string Id;
  std::function<void(Program&)> Open;
  std::function<void(Workbench&)> Run;
};

std::string RowId(const std::string& table, const std::string& control, ControlEvent event) {
  const char* const events[] = {"text changed", "focus leaves", "focus enters", "", "selection changed",
                                "state changed", "repaint", "focus request"};
  const std::string e = events[static_cast<int>(event)];
  return table + " " + control + (e.empty() ? "" : " (" + e + ")");
}

std::vector<OwnRow> OwnRows() {
  std::vector<OwnRow> t;
  for (test::SurveyRow& row : test::AllSurveyRows()) {
    if (row.Mark != RowMark::Own) continue;
    std::function<void(Program&)> open;
    if (!row.Opener.empty()) open = [opener = row.Opener](Program& p) { p.Click(opener); };
    t.push_back({RowId(row.Table, row.Control, row.Event), std::move(open), std::move(row.Run)});
  }
  return t;
}

class OwnRowsSurveyTest : public testing::TestWithParam<std::size_t> {};

TEST_P(OwnRowsSurveyTest, NoOwnRowEndsSilently) {
  const State& state = States()[GetParam()];
  const std::vector<OwnRow> rows = OwnRows();
  ASSERT_GT(rows.size(), 50u);
  std::string findings;
  int n = 0, worked = 0;
  for (const OwnRow& row : rows)
    for (const bool answering : {false, true}) {
      const std::string id = row.Id + " | " + state.Name + (answering ? " | dialogs answered" : " | dialogs cancelled");
      SCOPED_TRACE(id);
      Program p(static_cast<int>(GetParam()) * 10000 + n++);
      state.Make(p);
      if (row.Open) row.Open(p);
      if (testing::Test::HasFatalFailure()) return;
      p.plat.OpenAnswers.clear();
      p.plat.SaveAnswers.clear();
      p.plat.QuestionAnswers.clear();
      p.plat.Answering = answering;
      const std::uint64_t silent = p.wb->SilentEnds, marks = p.wb->WorkMarks;
      RunCommand(*p.wb, [&] { row.Run(*p.wb); });
      if (p.wb->SilentEnds != silent) findings += id + "\n";
      if (p.wb->WorkMarks != marks) ++worked;
    }
  // The state and the answers let commands do their work: the survey is not one of refusals only.
  EXPECT_GT(worked, 0);
  EXPECT_EQ(findings, "") << "rows that ended without a mark, a refusal or a declined answer:\n" << findings;
}

INSTANTIATE_TEST_SUITE_P(States, OwnRowsSurveyTest, testing::Range<std::size_t>(0, States().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           for (const char c : std::string(States()[info.param].Name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// The error function is checked against the outputs' range before any work: with a trained network whose
// output layer is "tanh" (its run recorded, and its error surface plotted) and the cross-entropy chosen
// afterwards, every row of every table (whatever its mark) is clicked, with the dialogs cancelled and
// answered. A row that evaluated the error with a logarithm of a negative output, or that refused the
// combination only after it had begun its work, checks too late.
void TanhOutput(Program& p) {
  p.wb->Form1.OutTF.SetItemIndex(1);  // "tanh", for every layer
}

void TrainedTanh(Program& p, bool surface) {
  p.Open("DATA/xor.dat");
  SmallRuns(p);
  TanhOutput(p);
  TForm1& f = p.wb->Form1;
  f.EpochEditT2.SetText("12");
  f.LEdit.SetText("1");  // the neuron "WMD" scans
  f.NEdit.SetText("1");
  p.Click("RandomLinearInput1");
  p.Click("Discrete1change");
  ASSERT_EQ(p.wb->LayerTF[1].TFKind, 2) << p.Shown();
  ASSERT_GT(p.wb->WeightHistory.Rows(), 12u) << p.Shown();  // every epoch recorded
  p.Click("SaveCurrentWeightstoFile1");
  if (surface) {
    p.Click("PlotT2");
    ASSERT_EQ(f.ep.Text(), " done") << p.Shown();
  }
  SmallRuns(p);
  f.entrBox.SetChecked(true);
}

class EntropyRangeSurveyTest : public testing::TestWithParam<bool> {};

TEST_P(EntropyRangeSurveyTest, NoRowEvaluatesTheCrossEntropyOnOutputsOutsideItsRange) {
  const bool surface = GetParam();
  std::vector<test::SurveyRow> rows = test::AllSurveyRows();
  ASSERT_GT(rows.size(), 100u);
  std::string findings;
  int n = 0, refused = 0;
  for (const test::SurveyRow& row : rows)
    for (const bool answering : {false, true}) {
      const std::string id = RowId(row.Table, row.Control, row.Event) + (answering ? " | answered" : " | cancelled");
      SCOPED_TRACE(id);
      Program p(900000 + (surface ? 50000 : 0) + n++);
      TrainedTanh(p, surface);
      if (!row.Opener.empty()) p.Click(row.Opener);
      if (testing::Test::HasFatalFailure()) return;
      p.plat.OpenAnswers.clear();
      p.plat.SaveAnswers.clear();
      p.plat.QuestionAnswers.clear();
      p.plat.Answering = answering;
      const std::size_t shown = p.plat.Messages.size();
      const std::uint64_t marks = p.wb->WorkMarks;
      RunCommand(*p.wb, [&] { RunMarked(*p.wb, row.Mark, [&] { row.Run(*p.wb); }); });
      for (std::size_t m = shown; m < p.plat.Messages.size(); ++m) {
        const std::string& text = p.plat.Messages[m].Text;
        if (text.find("logarithm of") != std::string::npos) findings += id + ": " + text + "\n";
        if (text.rfind("The cross-entropy needs outputs", 0) == 0) {
          ++refused;
          if (p.wb->WorkMarks != marks) findings += id + ": refused after its work began\n";
        }
      }
    }
  // The state is one the error commands refuse: the survey saw them do so.
  EXPECT_GT(refused, 10);
  EXPECT_EQ(findings, "") << "rows that checked the cross-entropy against the outputs too late:\n" << findings;
}

INSTANTIATE_TEST_SUITE_P(TanhOutput, EntropyRangeSurveyTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SurfacePlotted" : "RunRecorded");
                         });

}  // namespace
}  // namespace wl
