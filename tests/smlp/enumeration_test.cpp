// The enumerations of small step networks ("NewPlot", "OldPlot") and the XNG experiment, on a discrete
// XOR set (x1, x2 of values "0 1"; two hidden units per class).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/data_file.h"
#include "model/results_prefix.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "smlp/smlp_driver.h"
#include "smlp/lunit_net.h"
#include "smlp/smlp_enumeration.h"
#include "smlp/smlp_network.h"
#include "smlp/xor_ng.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::ReadText;

const char* const kXor =
    "Number of features = 3\nNumber of Vectors = 4\nClass Column No = 3\n\n"
    "Feature[1] = x1  discrete  2  0  1\nFeature[2] = x2  discrete  2  0  1\n"
    "Feature[3] = Class  discrete  2  0  1\n\n[DATA]\n0  0  0\n0  1  1\n1  0  1\n1  1  0\n";

class EnumerationTest : public test::ProgramDirTest {
 protected:
  void SetUp() override {
    MakeProgramDir("wl_enum_", {"DATA", "results"});
    plat.ClockMs = 10000;
    plat.ClockDay = 2;
    wb->Rng.Seed = 7;
    const fs::path p = dir / "DATA" / "xor.dat";
    std::ofstream(p, std::ios::binary) << kXor;
    wb->DataFileName = p.string();
    ReadDataFile(*wb, p.string());
    MakeResultsPrefix(*wb);
    PerClass("2");
  }
  void PerClass(const char* n) {
    wb->Form1.HidPerOutEdit.SetText(n);
    wb->Form1.HidPerOut1Edit.SetText(n);
  }
  std::string Results(const std::string& suffix) const { return wb->ResultsPrefix + suffix; }
};

// The error of the XOR network by hand: hidden unit j (class j mod 2) fires on w[j][x1 input] +
// w[j][x2 input] against its threshold; each output sums its two units (weight 1, threshold 0.5); steps
// give 0, 0.5, 1; the error is the sum of squared output differences.
double XorError(const std::array<std::array<double, 5>, 4>& w) {
  static const int rows[4][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  auto step = [](double net, double theta) { return net > theta ? 1.0 : net < theta ? 0.0 : 0.5; };
  double e = 0.0;
  for (const auto& r : rows) {
    double h[4];
    for (int j = 0; j < 4; ++j) h[j] = step(w[j][r[0]] + w[j][2 + r[1]], w[j][4]);
    for (int c = 0; c < 2; ++c) {
      const double y = step(h[c] + h[2 + c], 0.5);
      const double d = y - (c == r[2] ? 1.0 : 0.0);
      e += d * d;
    }
  }
  return e;
}

// "NewPlot" with the defaults: the eight hits, each at the position an independent enumeration in the same
// order finds it (the report's "NumOfRun: " is the count of networks evaluated up to the hit), every hit's
// report kept in the one hit report, the slots, the texts and the network left.
TEST_F(EnumerationTest, NewPlotFindsTheHitsOfAnIndependentCount) {
  static const double kThresholds[4] = {-0.5, 0.5, 1.5, 2.5};
  struct Hit {
    std::int64_t Position;
    std::array<std::array<double, 5>, 4> W;
  };
  std::vector<Hit> expected;
  for (std::int64_t idx = 0; idx < (std::int64_t{1} << 24) && expected.size() < 8; ++idx) {
    std::array<std::array<double, 5>, 4> w{};
    std::int64_t rest = idx;
    for (int j = 3; j >= 0; --j) {  // unit 3 innermost; per unit the threshold innermost
      w[j][4] = kThresholds[rest % 4];
      rest /= 4;
      for (int k = 3; k >= 0; --k) {
        w[j][k] = static_cast<double>(rest % 2);
        rest /= 2;
      }
    }
    if (XorError(w) < 3.1) expected.push_back({idx + 1, w});
  }
  ASSERT_EQ(expected.size(), 8u);

  wb->NetKind = 7;
  ASSERT_TRUE(RunSMLP(*wb, 7));
  EXPECT_TRUE(plat.Messages.empty());
  EXPECT_EQ(wb->Form1.EditSuccess.Text(), "8 found");
  EXPECT_EQ(wb->Form1.ep.Text(), "0 mln searched");  // stopped before the first sweep of unit 0's threshold
  EXPECT_FALSE(fs::exists(Results("_hit.txt")));

  const std::vector<std::string> lines = Lines(ReadText(Results("_rs-trn.txt")));
  std::vector<std::string> runs;
  int accuracies = 0;
  for (const std::string& l : lines) {
    if (l.rfind("NumOfRun: ", 0) == 0) runs.push_back(l.substr(10));
    if (l.rfind("standard accuracy: ", 0) == 0) ++accuracies;
  }
  EXPECT_EQ(accuracies, 8);
  ASSERT_EQ(runs.size(), 8u);
  ASSERT_EQ(wb->EnumCandidates.size(), 8u);
  for (std::size_t h = 0; h < 8; ++h) {
    EXPECT_EQ(runs[h], IntToStr(expected[h].Position)) << "hit " << h;
    const std::vector<double>& slot = wb->EnumCandidates[h].Weights;
    ASSERT_EQ(slot.size(), 4u * 5u);
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 5; ++k) EXPECT_EQ(slot[j * 5 + k], expected[h].W[j][k]) << "hit " << h << " unit " << j;
    EXPECT_EQ(wb->EnumCandidates[h].ClassFlags.size(), 2u);
  }
  // The candidates are visited after the search (one accuracy pass each); the last hit stays in Net.
  EXPECT_EQ(wb->ErrorEvaluations, static_cast<double>(expected.back().Position + 8));
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 5; ++k) EXPECT_EQ(wb->Net[1][j].Weights[k], expected.back().W[j][k]);
  EXPECT_EQ(wb->NetKind, 7);
}

// Each slot's class flags follow the class's last vector: a network firing only class 0's output for
// every vector is right on vector 3 (class 0) and wrong on vector 2 (class 1).
TEST_F(EnumerationTest, ClassFlagsFollowTheLastVectorOfEachClass) {
  wb->NetKind = 7;
  ASSERT_TRUE(RunSMLP(*wb, 7));
  for (TNeuron& n : wb->Net[1]) std::fill(n.Weights.begin(), n.Weights.end() - 1, 0.0);
  wb->Net[1][0].Weights[4] = -0.5;  // unit 0 (class 0) always fires
  wb->Net[1][2].Weights[4] = 0.5;
  wb->Net[1][1].Weights[4] = 0.5;
  wb->Net[1][3].Weights[4] = 0.5;
  const double before = wb->ErrorEvaluations;
  EvalAccuracyAndMark(*wb, 0);
  EXPECT_EQ(wb->EnumCandidates[0].ClassFlags, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(wb->SuccessRate, 0.5);
  EXPECT_EQ(wb->ErrorEvaluations, before + 1);
}

// "NewPlot" with "L-units" checked enumerates the L-unit network it builds and visits its candidates with
// that network's own pass: on sets whose features are continuous, discrete or symbolic (the one-hot pass
// would write an input per listed value, past the L-units), the class flags and the accuracy of every
// candidate are those ForwardLUnitNet gives. Three vectors (classes 0 1 0) make the network of zero input
// weights a hit (error 3), so the eight hits come at once.
TEST_F(EnumerationTest, NewPlotOverLUnitsVisitsItsCandidatesByTheLUnitPass) {
  struct Case {
    const char* what;
    std::string text;  // a data file, or "" for the fixture with every kind of feature
  };
  const Case cases[] = {
      {"continuous features",
       "Number of features = 3\nNumber of Vectors = 3\nClass Column No = 3\n\n"
       "Feature[1] = x  continuous\nFeature[2] = y  continuous\nFeature[3] = Class  discrete  2  0  1\n\n"
       "[DATA]\n1  0.5  0\n2  0.1  1\n3  0.9  0\n"},
      {"continuous and discrete features",
       "Number of features = 4\nNumber of Vectors = 3\nClass Column No = 4\n\n"
       "Feature[1] = x  continuous\nFeature[2] = count  discrete  6  1  2  3  4  5  6\n"
       "Feature[3] = y  continuous\nFeature[4] = Class  discrete  2  0  1\n\n[DATA]\n1  1  0.5  0\n2  2  0.1  1\n"
       "3  3  0.9  0\n"},
      {"continuous, discrete and symbolic features", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = dir / "DATA" / "lunits.dat";
    if (c.text.empty())
      fs::copy_file(fs::path(WL_TEST_DATA_DIR) / "lunits_mixed.dat", p, fs::copy_options::overwrite_existing);
    else
      std::ofstream(p, std::ios::binary) << c.text;
    wb->DataFileName = p.string();
    ReadDataFile(*wb, p.string());
    MakeResultsPrefix(*wb);
    PerClass("1");
    wb->Form1.lunitsbox.SetChecked(true);
    wb->NetKind = 7;
    const bool ran = RunSMLP(*wb, 7);
    ASSERT_TRUE(plat.Messages.empty()) << plat.Messages.front().Text;
    ASSERT_TRUE(ran);
    ASSERT_EQ(StepPassOf(*wb), StepPass::LUnits);
    EXPECT_EQ(wb->Form1.EditSuccess.Text(), "8 found");
    const int l0 = wb->Layers[0];
    ASSERT_GE(l0, 4);

    // Candidates of their own (every unit's four enumerated weights and its fifth), each visited by the
    // enumeration and judged again by the L-unit pass.
    const auto width = static_cast<std::size_t>(l0) + 1;
    const std::size_t units = wb->Net[1].size();
    wb->EnumCandidates.assign(4, {});
    for (std::size_t s = 0; s < 4; ++s) {
      std::vector<double>& w = wb->EnumCandidates[s].Weights;
      w.assign(units * width, 0.0);
      for (std::size_t j = 0; j < units; ++j) {
        for (std::size_t k = 0; k < 4; ++k) w[j * width + k] = ((s + j + k) % 3 == 0) ? 1.0 : 0.0;
        w[j * width + 4] = s == 3 ? 1.0 : 0.5 - static_cast<double>(s);
        w[j * width + static_cast<std::size_t>(l0)] = 0.5;
      }
    }
    for (std::size_t s = 0; s < 4; ++s) {
      CombineCandidates(*wb, static_cast<int>(s) + 1);
      const std::vector<std::uint8_t> flags = wb->EnumCandidates[s].ClassFlags;
      const double rate = wb->SuccessRate;
      std::vector<std::uint8_t> own(2, 0);
      int right = 0;
      for (int v = 0; v < wb->NumOfVectors; ++v) {
        ForwardLUnitNet(*wb, v, wb->HidPerOut[0]);
        const double y[2] = {wb->Net[2][0].Signal, wb->Net[2][1].Signal};
        const bool ok = StepPrediction(y, 2) == wb->VectorClass[v];
        own[static_cast<std::size_t>(wb->VectorClass[v])] = ok ? 1 : 0;
        right += ok ? 1 : 0;
      }
      EXPECT_EQ(flags, own) << "candidate " << s;
      EXPECT_EQ(rate, static_cast<double>(right) / wb->NumOfVectors) << "candidate " << s;
      EXPECT_EQ(EvaluateNetwork(*wb) >= 0.0 ? wb->SuccessRate : -1.0, rate) << "candidate " << s;
    }
  }
}

// A pass called for a network of another kind refuses before it writes a signal; the dispatcher takes the
// network's own.
TEST_F(EnumerationTest, APassOfAnotherKindRefusesBeforeItWrites) {
  const fs::path p = dir / "DATA" / "lunits.dat";
  fs::copy_file(fs::path(WL_TEST_DATA_DIR) / "lunits_mixed.dat", p);
  wb->DataFileName = p.string();
  ReadDataFile(*wb, p.string());
  MakeResultsPrefix(*wb);
  PerClass("1");
  wb->Form1.lunitsbox.SetChecked(true);
  wb->NetKind = 7;
  ASSERT_TRUE(RunSMLP(*wb, 7));
  ASSERT_EQ(StepPassOf(*wb), StepPass::LUnits);
  std::vector<double> inputs;
  for (const TNeuron& n : wb->Net[0]) inputs.push_back(n.Signal);
  for (double& x : inputs) x += 7.0;  // signals no pass would leave
  for (std::size_t i = 0; i < inputs.size(); ++i) wb->Net[0][i].Signal = inputs[i];
  try {
    ForwardSMLP(*wb, 0);
    ADD_FAILURE() << "the one-hot pass ran over the L-unit network";
  } catch (const WlError& e) {
    EXPECT_NE(std::string(e.what()).find("The forward pass of an SMLP network cannot pass a vector through an L-unit network"),
              std::string::npos)
        << e.what();
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(wb->Net[0][i].Signal, inputs[i]) << i;
  ForwardStepNetwork(*wb, 0);
  EXPECT_EQ(wb->Net[0][0].Signal, wb->LUnitN3[0].Signal);
}

// The estimate at fixed costs: every network a pass, every hit a report. "OldPlot" writes every hit of
// its 3^16 networks; "NewPlot" ends at its eighth hit, after about 8 / share of its 64^4 networks.
TEST(EnumerationSeconds, NetworksAndHitsAtFixedCosts) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    double share, seconds;
  };
  const Case cases[] = {
      {"OldPlot without hits", 8, 0.0, 43.046721},
      {"OldPlot, a quarter hits", 8, 0.25, 43.046721 + 0.25 * 43046721 * 2e-4},  // 2195.38 s
      {"NewPlot without hits", 7, 0.0, 16.777216},
      {"NewPlot, hits often", 7, 0.001, 8000 * 1e-6 + 8 * 2e-4},
      {"NewPlot, fewer than 8 hits in all", 7, 1e-7, 16.777216 + 1.6777216 * 2e-4},
  };
  for (const Case& c : cases) {
    EnumerationCosts costs;
    costs.NetworkSeconds = 1e-6;
    costs.HitSeconds = 2e-4;
    costs.HitShare = c.share;
    EXPECT_NEAR(EnumerationSeconds(c.mode, costs), c.seconds, 1e-6) << c.what;
  }
}

// "OldPlot" measures its network's evaluation on the network it is about to build, built aside: at 2^-16 s
// a network (the test's clock), 3^16 networks take 657 s, past a warning limit of 10 minutes. "No" ends the
// run before it changes anything: no network built, no run log, no scratch or hit report, the random
// generator as it was.
TEST_F(EnumerationTest, OldPlotAsksAtTheMeasuredCostAndNoChangesNothing) {
  plat.MonotonicTick = 1.0 / 65536.0;
  wb->WarnLimit = 10.0;
  wb->Form1.WLEdit.SetText("10");
  const std::vector<int> layers = wb->Layers;
  const int builds = wb->SMLPBuilds;
  const std::uint32_t seed = wb->Rng.Seed;
  plat.QuestionAnswers.push_back(Answer::No);
  wb->NetKind = 8;
  EXPECT_FALSE(RunSMLP(*wb, 8));
  ASSERT_EQ(plat.Questions.size(), 1u);
  EXPECT_EQ(plat.Questions[0].Text, "Estimated Total Time: 10min Continue?");
  EXPECT_TRUE(plat.Messages.empty());
  EXPECT_EQ(wb->Layers, layers);
  EXPECT_EQ(wb->SMLPBuilds, builds);
  EXPECT_EQ(wb->Rng.Seed, seed);
  EXPECT_FALSE(fs::exists(Results("_SMLP.txt")));
  EXPECT_FALSE(fs::exists(Results("_hit.txt")));
  EXPECT_FALSE(fs::exists(Results("_rs-trn.txt")));
}

// Fewer than four hidden units (one per class) or inputs: both enumerations refuse with a message before
// they build a network, and write nothing.
TEST_F(EnumerationTest, TheEnumerationsRefuseASmallNetwork) {
  struct Case {
    std::uint8_t Mode;
    const char* Message;
  };
  const Case cases[] = {
      {7, "\"NewPlot\" needs a network of at least four inputs and four hidden neurons; the SMLP of this data set "
          "would have 4 inputs and 2 hidden neurons (1 per class). Set more hidden neurons per class."},
      {8, "\"OldPlot\" needs a network of at least four inputs and four hidden neurons; the SMLP of this data set "
          "would have 4 inputs and 2 hidden neurons (1 per class). Set more hidden neurons per class."},
  };
  PerClass("1");
  for (const Case& c : cases) {
    plat.Messages.clear();
    wb->Form1.EditSuccess.SetText("");
    wb->Form1.HiddenEditT2.SetText("7");
    const std::vector<int> layers = wb->Layers;
    const int builds = wb->SMLPBuilds;
    wb->NetKind = c.Mode;
    // Refused as an error before the run changes anything.
    try {
      RunSMLP(*wb, c.Mode);
      ADD_FAILURE() << "no refusal";
    } catch (const WlError& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
    EXPECT_TRUE(plat.Messages.empty());
    EXPECT_EQ(wb->Form1.EditSuccess.Text(), "");
    EXPECT_FALSE(fs::exists(Results("_rs-trn.txt")));
    EXPECT_EQ(wb->SMLPBuilds, builds);
    EXPECT_EQ(wb->Layers, layers);
    EXPECT_EQ(wb->Form1.HiddenEditT2.Text(), "7");
  }
}

// The probe lines of one epoch of "_xng.txt": the V values.
std::vector<double> ProbeValues(const std::vector<std::string>& lines, std::size_t from) {
  std::vector<double> v;
  for (std::size_t i = from; i < lines.size() && lines[i].rfind(" N:", 0) == 0; ++i) {
    const std::size_t at = lines[i].find("  V= ");
    v.push_back(StrToFloat(lines[i].substr(at + 5, lines[i].find("  error = ") - at - 5)));
  }
  return v;
}

class XngTest : public EnumerationTest {
 protected:
  void SetUp() override {
    EnumerationTest::SetUp();
    wb->Form1.sigmoidSMLPButton.SetChecked(true);
    wb->Form1.EpochEditT2.SetText("3");
  }
  std::vector<std::string> Log() { return Lines(ReadText(Results("_xng.txt"))); }
};

// Logistic units from zero weights, a few epochs: the first epoch's probe lines, the step of the line search
// over the length of the direction those probes give (||V|| is set after the probing), and the epochs.
TEST_F(XngTest, ProbeLinesAndTheStepOfTheLineSearch) {
  RunXORNG(*wb);
  EXPECT_TRUE(plat.Messages.empty());
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "D = 0.1");
  EXPECT_EQ(log[1], "epoch: 1");
  const std::vector<double> v = ProbeValues(log, 2);
  ASSERT_FALSE(v.empty());
  EXPECT_NE(log[2].find("  error = "), std::string::npos);
  EXPECT_NE(log[2].find("        sr= "), std::string::npos);
  double sumSq = 0.0;
  for (double x : v) sumSq += x * x;
  std::size_t norm = 2 + v.size();
  ASSERT_LT(norm + 2, log.size());
  EXPECT_EQ(log[norm].rfind("||V|| = ", 0), 0u);
  EXPECT_NEAR(StrToFloat(log[norm].substr(8)), std::sqrt(sumSq), 1e-9 * std::sqrt(sumSq));
  EXPECT_EQ(log[norm + 1].rfind("Err before H= ", 0), 0u);
  ASSERT_EQ(log[norm + 2].rfind("HDV0   =    ", 0), 0u) << log[norm + 2];
  const std::string hdv = log[norm + 2].substr(12, 23);
  EXPECT_NEAR(StrToFloat(hdv), 0.1 * std::sqrt(sumSq), 1e-9 * std::sqrt(sumSq));
  EXPECT_NE(log[norm + 2].find("     err= "), std::string::npos);
  EXPECT_EQ(log[norm + 3], "");
  // The next epoch, at the halved step when this one did not lower the error by the "Next step" factor.
  if (log[norm + 4] == "D = 0.05") ++norm;
  EXPECT_EQ(log[norm + 4], "epoch: 2");
  EXPECT_EQ(wb->XNGStepFactor, 1.0);
  EXPECT_EQ(wb->NetKind, 1);
}

// A move of a large V overshoots: the log shows "Old Point = ", the weights go back, and h is halved.
TEST_F(XngTest, AMoveThatIsNotBetterGoesBackToTheOldPoint) {
  wb->Form1.VCEdit.SetText("9999");
  RunXORNG(*wb);
  const std::vector<std::string> log = Log();
  std::size_t at = 0;
  while (at < log.size() && log[at].rfind("Old Point = ", 0) != 0) ++at;
  ASSERT_LT(at + 1, log.size()) << "no return to the old point";
  EXPECT_NE(log[at].find("        sr= "), std::string::npos);
  EXPECT_EQ(log[at + 1].rfind("D = ", 0), 0u);
}

// With "plot E(H)" every section of the line search is a curve of its own: started (its colour and legend
// number, the epoch whose step it follows) before its first point, so that no point is drawn in the pen
// of the grid.
std::vector<std::string> gChartCalls;
TEST_F(XngTest, EachSectionIsStartedAsACurveBeforeItsPoints) {
  wb->Form1.ChartH.SetChecked(true);
  gChartCalls.clear();
  wb->Hooks.NGSectionAxes = [](Workbench&) { gChartCalls.push_back("axes"); };
  wb->Hooks.NGSectionCurve = [](Workbench&, int i, int n) {
    gChartCalls.push_back("curve " + std::to_string(i) + " " + std::to_string(n));
  };
  wb->Hooks.NGSectionPoint = [](Workbench&, double, double, bool first) {
    if (first) gChartCalls.push_back("first point");
  };
  wb->Hooks.NGSectionFrame = [](Workbench&) {};
  wb->Hooks.NGSectionShow = [](Workbench&) {};
  RunXORNG(*wb);
  EXPECT_TRUE(plat.Messages.empty());
  int sections = 0;
  for (const std::string& l : Log()) sections += l.rfind("HDV0", 0) == 0;
  ASSERT_GT(sections, 0);
  std::vector<std::string> curves;
  for (std::size_t i = 0; i < gChartCalls.size(); ++i) {
    if (gChartCalls[i] != "first point") continue;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(gChartCalls[i - 1].rfind("curve ", 0), 0u) << gChartCalls[i - 1];
    curves.push_back(gChartCalls[i - 1]);
  }
  ASSERT_EQ(curves.size(), static_cast<std::size_t>(sections));
  EXPECT_EQ(curves[0], "curve 0 1");
  for (std::size_t i = 0; i < curves.size(); ++i)
    EXPECT_EQ(curves[i].rfind("curve " + std::to_string(i) + " ", 0), 0u) << curves[i];
}

// "standard": no section and no line-search line, the step is the move of the probing alone. A feature mask
// of another data set counts as all features, as no mask at all does.
TEST_F(XngTest, StandardStepsWithoutTheSectionAndAForeignMaskCountsAsAll) {
  wb->Form1.NoH.SetChecked(true);
  wb->FeatureMask.clear();
  RunXORNG(*wb);
  const std::vector<std::string> plain = Log();
  for (const std::string& l : plain) EXPECT_EQ(l.rfind("HDV0", 0), std::string::npos) << l;
  ASSERT_GE(plain.size(), 3u);
  EXPECT_EQ(plain[1], "epoch: 1");
  wb->FeatureMask = {0, 0, 0, 0, 0};
  RunXORNG(*wb);
  EXPECT_EQ(Log(), plain);
}

}  // namespace
}  // namespace wl
