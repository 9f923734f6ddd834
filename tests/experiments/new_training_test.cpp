// "New Training": the time estimate and its texts as tables of cases, the long-operation question's
// threshold, the automatic surface quality, and the pipeline on iris: its progress trace, where it stops
// (optimal signal table, a method not built, a cancelled dialog, an unreadable set, a network that
// cannot be built, No to the question, Cancel in the Matlab hand-over), the rerun from the same start
// weights and training from loaded weights.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "experiments/new_training.h"
#include "model/read_parameters.h"
#include "model/weights_file.h"
#include "training/two_changes.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/scripted_platform.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

TEST(TotalTimeText, SecondsMinutesAndHours) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "1s"},         {119, "119s"},        {120, "2min 0s"},   {599, "9min 59s"},
      {600, "10min"},    {3599, "59min"},      {3600, "1h 0m"},
      {5490, "1h 32m"},  // 91.5 minutes: halves to even
      {5430, "1h 30m"},  // 90.5 minutes
      {43052, "11h 58m"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(TotalTimeText(n), text) << n;
}

TEST(RoundUpForDisplay, TenthsBelowFourWholeSecondsAbove) {
  const std::pair<double, double> cases[] = {{0.0, 0.0}, {0.01, 0.1}, {0.11, 0.2}, {3.91, 4.0}, {4.0, 4.0}, {4.2, 5.0}, {119.01, 120.0}};
  for (const auto& [x, shown] : cases) EXPECT_NEAR(RoundUpForDisplay(x), shown, 1e-12) << x;
}

// The estimate by method at fixed costs of an evaluation: the terms as the labels show them and the
// total, worked out by hand. The SVD and plot terms go by the computer's speed.
TEST(EstimateTimes, TermsAndTotalByMethod) {
  struct Case {
    const char* what;
    EstimateInputs in;
    double training, svd, plot;
    std::int64_t total;
    const char* text;
  };
  auto in = [](TrainingMethod m, int w, int v, int e, int parts) {
    EstimateInputs x;
    x.Method = m;
    x.Weights = w;
    x.Vectors = v;
    x.Epochs = e;
    x.Parts = parts;
    x.PlotLines = 25;
    x.Quality = 2;
    x.Costs.Pass = 1e-4;
    x.Costs.RulePass = 2e-4;
    x.Costs.TableTrial = 2e-5;
    x.Costs.TablePass = 1.5e-4;
    return x;
  };
  std::vector<Case> cases;
  {
    // VSS on iris: 35 weights of 3 trials each, a full pass each: 35 * 3e-4 * 1000 = 10.5 s, and the
    // epochs' and weights' own work 1000 * (1e-5 + 35 * 1e-6) = 0.045 s. S = 0.175^3, D = 105000 / 31400 / 4.
    EstimateInputs x = in(TrainingMethod::VSS, 35, 150, 1000, 1);
    x.Neurons = 7;
    cases.push_back({"VSS on iris", x, 11.0, 0.1, 0.9, 12, "12s"});
    // Through the signal table each trial and the fold of a kept change cost a table trial:
    // 35 * 4 * 2e-5 * 1000 = 2.8 s + 0.045 s.
    x.SignalTable = true;
    cases.push_back({"VSS with the signal table", x, 2.9, 0.1, 0.9, 5, "5s"});
    // S1-R with "max E": the second run doubles it; 2 parts halve the evaluations.
    x.Method = TrainingMethod::S1R;
    x.Runs = 2;
    x.Parts = 2;
    cases.push_back({"S1-R, max E, 2 parts", x, 2.9, 0.1, 0.9, 5, "5s"});  // (1.4 + 0.045) * 2
    // The standard route tries 2 values of a weight, weight sections every point of the section.
    x = in(TrainingMethod::VSS, 35, 150, 1000, 1);
    x.Route = OneChangeRoute::Standard;
    cases.push_back({"standard route", x, 8.0, 0.1, 0.9, 9, "9s"});  // 7 + 0.045
    x.Route = OneChangeRoute::WeightSections;
    x.SectionPoints = 21;
    cases.push_back({"weight sections", x, 74.0, 0.1, 0.9, 75, "75s"});  // 73.5 + 0.045
  }
  {
    // The numerical gradient from what its epochs evaluate. Breast cancer, 4 hidden neurons, 4000 epochs of
    // "NG sections" with the signal table: per epoch 1 + 2 + 177.077 + 2 full passes, 2 of them filling
    // the table, and 134 table trials: (180.077e-4 + 3e-4 + 134 * 2e-5) * 4000 + 4000 * 1e-5 = 84.0 s.
    // S = 0.67^3 * 2000 / 23800 = 0.0253; D = 0.8 * 569 * 134 * 25 / 35360 / 8 * 2000 / 23800 = 0.4530.
    EstimateInputs x = in(TrainingMethod::NG, 134, 569, 4000, 1);
    x.Outputs = 2;
    x.NGStep = NGStepRule::Sections;
    x.NGGridPoints = 177.077;
    x.NGSignalTable = true;
    x.Quality = 3;
    x.ComputerSpeed = 23800.0;
    cases.push_back({"NG sections with the signal table, breast cancer", x, 84.0, 0.1, 0.5, 85, "85s"});
    // 1000 epochs of DH1 (83 trials) through the table, in 2 parts: 3 full passes, 85 rule passes and
    // 662 trials: (1e-4 + 3e-4 + 85 * 2e-4 + 662 * 2e-5) * 1000 / 2 + 0.01 = 15.33 s; S = 3.31^3.
    x = in(TrainingMethod::NG, 662, 569, 1000, 2);
    x.NGStep = NGStepRule::DH1;
    x.NGDH1Trials = 83;
    x.NGSignalTable = true;
    x.PlotLines = 0;
    cases.push_back({"NG DH1 with the signal table in 2 parts", x, 16.0, 37.0, 0.0, 53, "53s"});
  }
  {
    // S2-D: 10 epochs of 100000 pair trials, each a rule pass over the whole set (the parts do not
    // count): 200 s, and the 50 neurons' own work 10 * (1e-5 + 50 * 5e-6) = 0.0026 s; S = 1, D = 4e6 /
    // 38000 = 105.26; a computer twice as fast halves those two: 200 + 0.5 + 52.63 + 1 = 254 s.
    EstimateInputs x = in(TrainingMethod::S2D, 200, 1000, 10, 2);
    x.Neurons = 50;
    x.PairTrials = 100000;
    x.Quality = 0;
    x.ComputerSpeed = 4000.0;
    cases.push_back({"S2-D on a faster computer", x, 201.0, 0.5, 53.0, 254, "4min 14s"});
    // From zero weights: one pass over its pairs and the line of 100 points, whatever the epochs.
    x.Method = TrainingMethod::D2zero;
    x.PairTrials = 1150;
    cases.push_back({"D2-zero", x, 0.3, 0.5, 53.0, 54, "54s"});  // 1250 * 2e-4
  }
  {
    // BP: epochs 0 to 1000 of 2.2 passes and the epoch's own work, the parts ignored:
    // 1001 * (2.2e-4 + 1e-5) = 0.23 s; the Matlab PCA: 0.04 * 0.00536 + 2. Online: 3.2 passes.
    EstimateInputs x = in(TrainingMethod::BP, 35, 150, 1000, 4);
    x.MatlabPCA = true;
    x.PlotLines = 0;
    cases.push_back({"BP with the PCA in Matlab", x, 0.3, 2.1, 0.0, 3, "3s"});
    x.OnlineBP = true;
    cases.push_back({"online BP", x, 0.4, 2.1, 0.0, 3, "3s"});  // 1001 * 3.3e-4 = 0.33
  }
  for (const Case& c : cases) {
    const TimeEstimate t = EstimateTimes(c.in);
    EXPECT_NEAR(t.Training, c.training, 1e-9) << c.what;
    EXPECT_NEAR(t.SVD, c.svd, 1e-9) << c.what;
    EXPECT_NEAR(t.Plot, c.plot, 1e-9) << c.what;
    EXPECT_EQ(t.TotalSeconds, c.total) << c.what;
    EXPECT_EQ(t.TotalText, c.text) << c.what;
  }
}

// Where this network cannot be timed, the costs are those of the reference computer scaled to the
// computer's speed: a full pass per vector and weight and per vector, the rule's pass as two, a table
// trial per vector and neuron reached.
TEST(EstimateTimes, ModelledCostsAtTheComputersSpeed) {
  EstimateInputs in;
  in.Weights = 134;
  in.Vectors = 569;
  in.Outputs = 2;
  const EvaluationCosts at2000 = ModelledEvaluationCosts(in, 2000.0);
  EXPECT_NEAR(at2000.Pass, 569 * (1.5e-9 * 134 + 3.5e-7), 1e-15);
  EXPECT_NEAR(at2000.RulePass, 2 * at2000.Pass, 1e-15);
  EXPECT_NEAR(at2000.TableTrial, 569 * 2.5e-8 * 3, 1e-15);
  const EvaluationCosts faster = ModelledEvaluationCosts(in, 8000.0);
  EXPECT_NEAR(faster.Pass, at2000.Pass / 4, 1e-15);
  EXPECT_NEAR(ModelledEvaluationCosts(in, 0.0).Pass, at2000.Pass, 1e-15);  // no speed: the reference's
}

// The evaluations of a numerical-gradient epoch, by the direction's rule and the step's, for 10 weights.
TEST(EstimateTimes, WhatANumericalGradientEpochEvaluates) {
  struct Case {
    const char* what;
    NGStepRule step;
    bool table, central;
    double full, rule, trials;
  };
  const Case cases[] = {
      // reference error + error before and after the probing + the grid of 50 points and its two passes
      {"sections, table", NGStepRule::Sections, true, false, 1 + 2 + 52, 0, 10},
      {"sections, full passes", NGStepRule::Sections, false, false, 1 + 2 + 20 + 52, 0, 0},
      {"DH1, table", NGStepRule::DH1, true, false, 3, 83 + 2, 10},
      {"standard, full passes", NGStepRule::Standard, false, false, 1 + 2 + 20 + 1, 0, 0},
      // the second-derivative rule tries both sides of every weight, after one pass
      {"central, table", NGStepRule::Standard, true, true, 1 + 1 + 1, 0, 20},
      {"central, full passes", NGStepRule::Standard, false, true, 1 + 1 + 20 + 1, 0, 0},
  };
  for (const Case& c : cases) {
    EstimateInputs in;
    in.Method = TrainingMethod::NG;
    in.Weights = 10;
    in.NGStep = c.step;
    in.NGGridPoints = 50;
    in.NGDH1Trials = 83;
    in.NGSignalTable = c.table;
    in.NGCentral = c.central;
    const NGEpochWork w = NGEpochWorkOf(in);
    EXPECT_DOUBLE_EQ(w.FullPasses, c.full) << c.what;
    EXPECT_DOUBLE_EQ(w.RulePasses, c.rule) << c.what;
    EXPECT_DOUBLE_EQ(w.TableTrials, c.trials) << c.what;
  }
  // The trials of DH1: from 0.1 times the factor until a trial past 1.05 (81 of them for 1.03, 5 for 2),
  // below 100 only (one for 1000), at most 100; and the two round the last.
  const std::pair<double, int> dh1[] = {{1.03, 83}, {2.0, 7}, {1000.0, 3}, {1.0, 102}, {0.5, 102}, {1.001, 102}};
  for (const auto& [factor, trials] : dh1) EXPECT_EQ(DH1TrialsFor(factor), trials) << factor;
}

TEST(LongOperationQuestion, AskedWhenTheShownTermsPlusOneSecondPassTheLimit) {
  struct Case {
    double training, svd, plot, limit;
    bool due;
  };
  const Case cases[] = {
      {118.0, 0.5, 0.5, 2, false},  // exactly 120 s: not above 2 minutes
      {118.0, 0.6, 0.5, 2, true},
      {59.0, 0.0, 0.0, 1, false},
      {59.0, 0.0, 0.1, 1, true},
      {99999.0, 0.0, 0.0, 0, false},  // 0 switches the warning off
  };
  for (const Case& c : cases) {
    TimeEstimate t;
    t.Training = c.training;
    t.SVD = c.svd;
    t.Plot = c.plot;
    EXPECT_EQ(LongOperationQuestionDue(t, c.limit), c.due) << c.training << " " << c.svd << " " << c.plot << " " << c.limit;
  }
}

TEST(SurfaceQuality, ByTheSizeOfTheDataSet) {
  const std::pair<std::int64_t, int> cases[] = {{600, 0}, {2500, 0}, {2501, 1}, {6250, 1}, {6251, 2}, {16000, 2}, {16001, 3}};
  for (const auto& [n, item] : cases) EXPECT_EQ(SurfaceQualityFor(n), item) << n;
}

class NewTrainingTest : public ::testing::Test {
 protected:
  NewTrainingTest() {
    fs::create_directories(dir / "DATA");
    for (const char* set : {"iris.dat", "xor.dat"}) fs::copy_file(fs::path(WL_SOURCE_DIR) / "DATA" / set, dir / "DATA" / set);
    plat.ProgramDir = dir.string();
    plat.ClockMs = 10000;
    plat.ClockDay = 2;  // second 86410 of the year
    // Every evaluation the estimate times costs 2^-16 s (15.3 microseconds), on every computer.
    plat.MonotonicTick = 1.0 / 65536.0;
    wb = std::make_unique<Workbench>(plat, dir.string());
    wb->CPUCHECKED = 2000.0;
    wb->Rng.Seed = 12345;
    wb->Form1.NoGTPBox.SetChecked(true);
    wb->OnTopForm.AddListener([this](const ControlNotice&) { trace.push_back(std::stoi(wb->ProgressStage)); });
  }
  ~NewTrainingTest() override { wb.reset(); }  // before the trace its listener writes to

  // The parameters read as the "New Training" button reads them, then the pipeline.
  void Run() {
    ASSERT_FALSE(ReadParameters(*wb, 1));
    trace.clear();
    NewTraining(*wb);
  }
  void Answer(const char* dataSet = "DATA/iris.dat") { plat.OpenAnswers.push_back(dataSet); }

  // True when `steps` appear in the trace in this order (other steps may stand between them).
  bool Traced(const std::vector<int>& steps) const {
    auto it = trace.begin();
    for (int s : steps) {
      it = std::find(it, trace.end(), s);
      if (it == trace.end()) return false;
      ++it;
    }
    return true;
  }
  bool TracedAny(int step) const { return std::find(trace.begin(), trace.end(), step) != trace.end(); }

  std::vector<double> Weights() const {
    std::vector<double> all;
    for (std::size_t l = 1; l < wb->Net.size(); ++l)
      for (const TNeuron& n : wb->Net[l]) all.insert(all.end(), n.Weights.begin(), n.Weights.end());
    return all;
  }
  std::string Results(const std::string& name) const { return (dir / "results" / name).string(); }

  test::TempProgramDir temp{"wl_newtraining_"};
  fs::path dir = temp.Path();
  ScriptedPlatform plat;
  std::unique_ptr<Workbench> wb;
  std::vector<int> trace;
};

TEST_F(NewTrainingTest, TheWholeRunOnIris) {
  Answer();
  Run();
  EXPECT_TRUE(plat.Messages.empty());
  EXPECT_TRUE(plat.Questions.empty());
  EXPECT_TRUE(Traced({7, 10, 11, 13, 27, 28, 56}));
  EXPECT_FALSE(TracedAny(8) || TracedAny(17) || TracedAny(29));
  EXPECT_EQ(wb->ProgressStage, "56");
  EXPECT_EQ(wb->Form1.Label55.Caption(), "NumOfWeights: 35    NumOfVectors: 150");
  // 12 epochs of 35 weights, 3 trials each: 12 * (105 * 2^-16 + 1e-5 + 35e-6) = 0.0198 s.
  EXPECT_NEAR(wb->EstTrainingTime, 0.1, 1e-12);
  EXPECT_NEAR(wb->EstSVDTime, 0.1, 1e-12);
  EXPECT_NEAR(wb->EstPlotTime, 0.9, 1e-12);
  EXPECT_EQ(wb->Form1.TrainingEdit.Text(), "0.00s");
  EXPECT_EQ(wb->ElapsedTime, 0);
  EXPECT_EQ(wb->EpochHistory.size(), 13u);
  EXPECT_TRUE(fs::exists(Results("iris_86410_InitWeights.txt")));

  double sum = 0.0;
  for (double w : Weights()) sum += w * w;
  EXPECT_NEAR(wb->WeightNorm, std::sqrt(sum), 1e-9);
  EXPECT_EQ(wb->Form1.modWEdit.Text(), FormatFixed(std::sqrt(sum), 2));
}

TEST_F(NewTrainingTest, TheLabelsShowTheEstimateUntilTheNetworkIsBuiltForTraining) {
  // No to the question keeps the estimate in the labels; iris with 999999 epochs of 35 weights, 3 trials
  // each: 999999 * (105 * 2^-16 + 1e-5 + 35e-6) = 1647.17 s of training, 1649 s in all.
  wb->Form1.EpochEditT2.SetText("999999");
  Answer();
  plat.QuestionAnswers.push_back(Answer::No);
  Run();
  ASSERT_EQ(plat.Questions.size(), 1u);
  EXPECT_EQ(plat.Questions[0].Caption, "Warning: Possible Long Operation");
  EXPECT_EQ(plat.Questions[0].Text, "Estimated Total Time: 27min Continue?");
  EXPECT_EQ(wb->Form1.Label56.Caption(),
            "ESTIMATED TIMES:    Training: 1648s     SVD: 0.1s     Drawing Plot: 0.9s     Total Time: 27min");
  EXPECT_EQ(trace.back(), 17);
  // The data set and the network stay; nothing was trained.
  EXPECT_EQ(wb->Layers, (std::vector<int>{4, 4, 3}));
  EXPECT_TRUE(wb->EpochHistory.empty());
  EXPECT_EQ(wb->Form1.TrainingEdit.Text(), "  ");
  EXPECT_EQ(wb->Form1.modWEdit.Text(), "");
  EXPECT_FALSE(fs::exists(Results("iris_86410_InitWeights.txt")));
}

// The estimate times what the method evaluates on the network and data set in place (each timed call
// costs the test clock's step) and puts back what the evaluations changed: the signals, the accuracy, the
// signal table, the evaluation count. What the method does not evaluate keeps the modelled cost.
TEST_F(NewTrainingTest, TheEstimateTimesTheEvaluationsAndPutsBackWhatTheyChange) {
  constexpr double kTick = 1.0 / 65536.0;
  Answer();
  wb->Form1.EpochEditT2.SetText("0");
  Run();  // iris read, its network built and trained for no epochs
  auto signals = [this] {
    std::vector<double> all;
    for (const auto& layer : wb->Net)
      for (const TNeuron& n : layer) {
        all.insert(all.end(), n.Weights.begin(), n.Weights.end());
        all.push_back(n.Signal);
      }
    return all;
  };
  struct Case {
    const char* what;
    TrainingMethod method;
    bool table;
    NGStepRule rule;
    double pass, rulePass, trial, tablePass, kernel;  // kTick where timed, else -1 (the model's)
  };
  const Case cases[] = {
      {"NG DH1 through the table", TrainingMethod::NG, true, NGStepRule::DH1, kTick, kTick, kTick, kTick, 0.0},
      {"NG sections by full passes", TrainingMethod::NG, false, NGStepRule::Sections, kTick, -1, -1, -1, 0.0},
      {"VSS through the table", TrainingMethod::VSS, true, NGStepRule::Sections, kTick, -1, kTick, kTick, 0.0},
      {"S2-D", TrainingMethod::S2D, false, NGStepRule::Sections, kTick, kTick, -1, -1, 0.0},
      {"BP", TrainingMethod::BP, false, NGStepRule::Sections, kTick, -1, -1, -1, kTick},
  };
  for (const Case& c : cases) {
    wb->Form1.useST.SetChecked(c.table);
    wb->Form1.SMSTBox.SetChecked(c.table);
    wb->Form1.DH1Button.SetChecked(c.rule == NGStepRule::DH1);
    wb->Form1.h01.SetChecked(c.rule == NGStepRule::Sections);
    EstimateInputs in = EstimateInputsFor(*wb, c.method);
    const EvaluationCosts model = in.Costs;
    wb->SuccessRate = 0.25;
    const std::vector<double> before = signals();
    const auto table = wb->SignalTable;
    const std::int64_t count = wb->SigmoidCount;
    const EvaluationCosts t = MeasureEvaluationCosts(*wb, in);
    EXPECT_DOUBLE_EQ(t.Pass, c.pass) << c.what;
    EXPECT_DOUBLE_EQ(t.RulePass, c.rulePass < 0 ? model.RulePass : c.rulePass) << c.what;
    EXPECT_DOUBLE_EQ(t.TableTrial, c.trial < 0 ? model.TableTrial : c.trial) << c.what;
    EXPECT_DOUBLE_EQ(t.TablePass, c.tablePass < 0 ? model.TablePass : c.tablePass) << c.what;
    EXPECT_DOUBLE_EQ(t.KernelPass, c.kernel) << c.what;
    EXPECT_EQ(signals(), before) << c.what;
    EXPECT_EQ(wb->SuccessRate, 0.25) << c.what;
    EXPECT_EQ(wb->SignalTable, table) << c.what;
    EXPECT_EQ(wb->SigmoidCount, count) << c.what;
  }
}

TEST_F(NewTrainingTest, YesToTheQuestionTrains) {
  // 803 weights: the PCA term alone is over a minute (no epochs, so the run itself is short).
  wb->Form1.EpochEditT2.SetText("0");
  wb->Form1.WLEdit.SetText("1");
  wb->Form1.HiddenEditT2.SetText("100");
  Answer();
  plat.QuestionAnswers.push_back(Answer::Yes);
  Run();
  ASSERT_EQ(plat.Questions.size(), 1u);
  EXPECT_EQ(plat.Questions[0].Text, "Estimated Total Time: 75s Continue?");
  EXPECT_TRUE(Traced({17, 27, 28, 56}));
  EXPECT_TRUE(fs::exists(Results("iris_86410_InitWeights.txt")));
}

TEST_F(NewTrainingTest, OptimalSignalTableEndsAtOnce) {
  wb->Form1.OSTBox.SetChecked(true);
  Run();
  EXPECT_EQ(trace, std::vector<int>{6});
  EXPECT_TRUE(plat.Dialogs.empty());
  EXPECT_TRUE(wb->Net.empty());
}

// Every method of the "Training Method" group has its trainer now: none is refused as not available.
TEST(TrainingMethodAvailable, EveryMethodOfTheGroup) {
  for (TrainingMethod m : {TrainingMethod::None, TrainingMethod::BP, TrainingMethod::NG, TrainingMethod::VSS,
                           TrainingMethod::S1R, TrainingMethod::S2D, TrainingMethod::S2R, TrainingMethod::D2zero})
    EXPECT_TRUE(TrainingMethodAvailable(m)) << TrainingMethodName(m);
}

// Backpropagation reads the parameters again and trains the network built for the estimate (no second
// build, no rerun with "max E"); a refused network ends New Training there. (A bad value never gets that
// far: building or loading the network reads the parameters first.)
TEST_F(NewTrainingTest, BackpropagationRunsItsOwnSequence) {
  wb->Form1.BPButton.SetChecked(true);
  wb->Form1.minmax.SetChecked(true);
  Answer();
  Run();
  EXPECT_TRUE(plat.Messages.empty());
  EXPECT_TRUE(Traced({7, 10, 11, 15, 19, 20, 21, 56}));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), 10), 1);
  EXPECT_EQ(wb->MethodTag, "BP");
  EXPECT_EQ(wb->EpochHistory.size(), 13u);
  EXPECT_EQ(wb->Form1.TrainingEdit.Text(), "0.00s");
  EXPECT_NE(wb->Form1.modWEdit.Text(), "");
  wb->Form1.modWEdit.SetText("");

  // A four-layer network is refused by the trainer: New Training ends after step 20, with an error for
  // the command boundary to show.
  wb->Form1.Hid3EditT2.SetText("2");
  Answer();
  try {
    Run();
    ADD_FAILURE() << "no refusal";
  } catch (const WlError& e) {
    EXPECT_EQ(std::string(e.what()),
              "This implementation of backpropagation suports only 3-layer netwoks without crossover connections");
  }
  EXPECT_TRUE(plat.Messages.empty());
  EXPECT_TRUE(Traced({19, 20}));
  EXPECT_FALSE(TracedAny(21) || TracedAny(56));
  EXPECT_EQ(wb->Form1.modWEdit.Text(), "");
}

TEST_F(NewTrainingTest, ACancelledDialogBuildsNothing) {
  plat.OpenAnswers.push_back(std::nullopt);
  Run();
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(wb->Net.empty());
  EXPECT_EQ(wb->Form1.TrainingEdit.Text(), "  ");
}

TEST_F(NewTrainingTest, AnUnreadableDataSetStopsWithItsMessage) {
  std::ofstream(dir / "DATA" / "broken.dat") << "Number of features = 3\n";
  Answer("DATA/broken.dat");
  ASSERT_FALSE(ReadParameters(*wb, 1));
  EXPECT_THROW(NewTraining(*wb), FileError);
  EXPECT_TRUE(wb->Net.empty());
  EXPECT_FALSE(fs::exists(dir / "results"));
}

TEST_F(NewTrainingTest, ANetworkThatCannotBeBuiltIsNeverTrained) {
  // A network of xor first; then iris, for which the network cannot be built.
  Answer("DATA/xor.dat");
  Run();
  ASSERT_EQ(wb->Layers, (std::vector<int>{2, 4, 2}));
  const std::vector<double> xorWeights = Weights();
  plat.ClockMs = 20000;
  wb->Form1.InitEdit.SetText("-1");  // out of range: the parameters fail
  Answer();
  trace.clear();
  NewTraining(*wb);
  ASSERT_EQ(plat.Messages.size(), 1u);
  EXPECT_TRUE(TracedAny(10));
  EXPECT_FALSE(TracedAny(11) || TracedAny(27) || TracedAny(56));
  EXPECT_TRUE(plat.Questions.empty());
  EXPECT_EQ(Weights(), xorWeights);
  EXPECT_FALSE(fs::exists(Results("iris_86420_InitWeights.txt")));
}

// A trainer that refuses ends New Training there: no second run ("max E"), no Matlab hand-over, no run
// time and no weight norm of a network it did not train.
TEST_F(NewTrainingTest, ATrainerThatRefusesEndsNewTrainingThere) {
  struct Case {
    const char* What;
    RadioButton TForm1::*Method;
    bool Smlp;
    const char* Hidden;
    std::string Message;  // its start
  };
  const Case cases[] = {
      {"Determ - 2 changes on a step network", &TForm1::S2DT2, true, "2",
       "\"Determ - 2 changes\" trains a multilayer perceptron"},
      {"Random - 2 changes on a step network", &TForm1::S2RT2, true, "2",
       "\"Random - 2 changes\" trains a multilayer perceptron"},
      {"the zero two-change scan without a hidden layer", &TForm1::D2zeroButton, false, "0", kZeroNeedsHiddenLayer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TForm1& f = wb->Form1;
    (f.*c.Method).SetChecked(true);
    f.strbox.SetChecked(c.Smlp);
    f.FullConn.SetChecked(!c.Smlp);
    f.HiddenEditT2.SetText(c.Hidden);
    f.MatLabBox.SetChecked(true);
    f.minmax.SetChecked(true);
    wb->WeightNorm = 7.5;
    plat.Messages.clear();
    plat.Questions.clear();
    Answer();
    Run();
    ASSERT_EQ(plat.Messages.size(), 1u);
    EXPECT_EQ(plat.Messages[0].Text.rfind(c.Message, 0), 0u) << plat.Messages[0].Text;
    EXPECT_TRUE(plat.Questions.empty());
    EXPECT_EQ(wb->WeightNorm, 7.5);
    EXPECT_FALSE(TracedAny(56) || TracedAny(57));
    // The rerun of "max E" is not begun either (its first step is that of restoring the start weights).
    for (int rerun : {24, 29, 35, 41, 47, 53}) EXPECT_FALSE(TracedAny(rerun)) << rerun;
    EXPECT_EQ(f.TrainingEdit.Text(), "  ");  // emptied as New Training began, no run time shown
  }
}

TEST_F(NewTrainingTest, MaxERerunsFromTheSameStartWeights) {
  // The variable step search is deterministic: a second run from the restored start weights ends where
  // the first did, which a run continued from the first's end would not.
  Answer();
  Run();
  const std::vector<double> once = Weights();
  ASSERT_FALSE(TracedAny(29));

  wb->Rng.Seed = 12345;
  wb->Form1.minmax.SetChecked(true);
  Answer();
  Run();
  EXPECT_TRUE(Traced({27, 28, 29, 30, 31, 56}));
  EXPECT_EQ(Weights(), once);
}

TEST_F(NewTrainingTest, LoadWTrainsTheLoadedWeights) {
  Answer();
  Run();
  SaveWeights(*wb, 1);
  const std::vector<double> saved = Weights();

  wb->Form1.LoadWBox.SetChecked(true);
  Answer();
  plat.OpenAnswers.push_back("results/iris_86410_FinalWeights.txt");
  Run();
  EXPECT_TRUE(Traced({7, 8, 9, 13, 27, 28, 56}));
  EXPECT_FALSE(TracedAny(10) || TracedAny(11));
  // The run started from the loaded weights: the network was not built again before training.
  const auto start = wb->WeightHistory.Row(0);
  ASSERT_EQ(start.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_NEAR(start[i], saved[i], 1e-14) << i;
}

TEST_F(NewTrainingTest, ACancelledMatlabHandOverSkipsTheNorm) {
  wb->Form1.MatLabBox.SetChecked(true);
  wb->Form1.autoES.SetChecked(true);
  Answer();
  plat.QuestionAnswers.push_back(Answer::Cancel);
  Run();
  ASSERT_EQ(plat.Questions.size(), 1u);
  EXPECT_EQ(plat.Questions[0].Caption, "Waiting for external data");
  EXPECT_EQ(plat.Questions[0].Text,
            "Training Done. Now calculate PCA in Matlab using provided pca.m (remeber to change directory paths) and "
            "press \"OK\" when ready");
  EXPECT_TRUE(Traced({13, 16, 27, 28, 56, 57}));
  EXPECT_EQ(trace.back(), 57);
  EXPECT_NEAR(wb->EstSVDTime, 2.1, 1e-12);  // the Matlab PCA term
  EXPECT_EQ(wb->Form1.TrainingEdit.Text(), "0.00s");
  // The run's own norm is not taken (the field keeps the norm the run showed as it went).
  EXPECT_EQ(wb->WeightNorm, 0.0);
  EXPECT_EQ(wb->Form1.ESQBox.ItemIndex(), 2);  // no automatic quality either
}

TEST_F(NewTrainingTest, TheIcaHandOverAndTheAutomaticQuality) {
  wb->Form1.FastICABox.SetChecked(true);
  wb->Form1.autoES.SetChecked(true);
  Answer();
  plat.QuestionAnswers.push_back(Answer::Ok);
  Run();
  ASSERT_EQ(plat.Questions.size(), 1u);
  EXPECT_EQ(plat.Questions[0].Text,
            "Training Done. Now calculate ICA in Matlab using provided ica.m (remeber to change directory paths) and "
            "press \"OK\" when ready");
  EXPECT_TRUE(Traced({56, 59, 60}));
  // iris: 4 features x 150 vectors = 600 values: "high".
  EXPECT_EQ(wb->Form1.ESQBox.ItemIndex(), 0);
  EXPECT_EQ(wb->ESGridStep, 1);
  EXPECT_EQ(wb->PlotLines, 28);
  EXPECT_EQ(wb->Form1.LGEdit.Text(), "28");
  EXPECT_NE(wb->Form1.modWEdit.Text(), "");
}

}  // namespace
}  // namespace wl
