// One network, one function: for every initial-weight scheme and every structure (standard, skip
// connections, four layers, function approximation) the figures of one result report agree with each
// other and with a forward pass written here apart from the program's evaluations (the input coding of
// the scheme: sigmoid inputs for schemes 1, 2 and 6, the coded values for the others): the accuracy is
// the matrix's diagonal, the balanced accuracy its class shares, the listing's outputs and marks those of
// the pass (its marks the matrix's misses but where the listing's own rule leaves a vector without
// prediction), and every error function and a trainer's start error are the pass's error on the initial
// weights. A sigmoid-input network trains otherwise than a linear-input one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "experiments/experiment_test_env.h"
#include "experiments/result_report.h"
#include "model/create_network.h"
#include "model/data_file.h"
#include "model/error_functions.h"
#include "model/layer_transfer.h"
#include "model/signal_table.h"
#include "state/workbench.h"
#include "training/one_change.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

enum class Structure { Standard, Skip, FourLayers, FunctionApprox };

const char* Name(Structure s) {
  switch (s) {
    case Structure::Standard: return "standard";
    case Structure::Skip: return "skip";
    case Structure::FourLayers: return "four layers";
    case Structure::FunctionApprox: return "function approximation";
  }
  return "";
}

// The schemes whose captions promise sigmoid inputs.
bool SchemeHasSigmoidInputs(int scheme) { return scheme == 1 || scheme == 2 || scheme == 6; }

// The network's function as this test computes it, from the weights, the data and the scheme's input
// coding alone: slope 1, stretch 1, logistic neurons, a linear output layer for function approximation,
// the output neurons of a skip network seeing the hidden signals and then every input.
struct ReferencePass {
  const Workbench& wb;
  bool sigmoidInputs;
  bool skip;
  bool linearOutput;

  static long double Logistic(long double a) { return 1.0L / (1.0L + std::exp(a)); }

  std::vector<long double> Inputs(int v) const {
    std::vector<long double> x;
    const std::vector<double>& row = wb.Data[static_cast<std::size_t>(v)];
    for (std::size_t f = 0; f < wb.Features.size(); ++f) {
      const TFeature& feat = wb.Features[f];
      if (feat.Kind == 'c') {
        x.push_back(row[f]);
      } else {
        for (int k = 0; k < feat.NValues; ++k)
          x.push_back(row[f] == feat.Values[static_cast<std::size_t>(k)] ? 1.0L : 0.0L);
      }
    }
    if (sigmoidInputs)
      for (long double& xi : x) xi = Logistic(-xi);
    return x;
  }

  std::vector<double> Outputs(int v) const {
    const std::vector<long double> in = Inputs(v);
    std::vector<long double> prev = in;
    const std::size_t layers = wb.Net.size();
    for (std::size_t l = 1; l < layers; ++l) {
      std::vector<long double> cur;
      const bool last = l + 1 == layers;
      for (const TNeuron& n : wb.Net[l]) {
        long double net = 0.0L;
        std::size_t k = 0;
        for (; k < prev.size(); ++k) net += prev[k] * n.Weights[k];
        if (skip && last)
          for (std::size_t i = 0; i < in.size(); ++i, ++k) net += in[i] * n.Weights[k];
        const long double a = n.Weights[k] - net;
        cur.push_back(last && linearOutput ? a : Logistic(a));
      }
      prev = cur;
    }
    return std::vector<double>(prev.begin(), prev.end());
  }

  // Σ over vectors and outputs of (y − t)²: targets 1 and 0 for a class, the target value for a function.
  double Error() const {
    long double e = 0.0L;
    for (int v = 0; v < wb.NumOfVectors; ++v) {
      const std::vector<double> y = Outputs(v);
      for (std::size_t j = 0; j < y.size(); ++j) {
        const long double t = linearOutput ? wb.TargetValue[static_cast<std::size_t>(v)]
                                           : (static_cast<int>(j) == wb.VectorClass[static_cast<std::size_t>(v)] ? 1.0L : 0.0L);
        e += (y[j] - t) * (y[j] - t);
      }
    }
    return static_cast<double>(e);
  }
};

// The greatest output above 0 (the first of equals), else `classes`: the matrix's rule.
int MatrixRule(const std::vector<double>& y, int classes) {
  int p = classes;
  double best = 0.0;
  for (std::size_t j = 0; j < y.size(); ++j)
    if (y[j] > best) {
      best = y[j];
      p = static_cast<int>(j);
    }
  return p;
}

// The listing's prediction: the greatest output above 0.1, none (−1) where a later output ties it.
int ListingRule(const std::vector<double>& y) {
  int p = -1;
  double best = 0.1;
  for (std::size_t j = 0; j < y.size(); ++j) {
    if (y[j] > best) {
      best = y[j];
      p = static_cast<int>(j);
    } else if (j > 0 && y[j] == best) {
      p = -1;
    }
  }
  return p;
}

// What one report says.
struct ReportFigures {
  double accuracy = -1.0, balanced = -1.0;
  std::vector<std::vector<int>> matrix;     // [true class][predicted class, the last column: none]
  std::vector<std::vector<double>> outputs;  // the listing's outputs per vector
  std::vector<bool> marked;                  // the listing's "  error" marks
  std::vector<double> approximations;        // function approximation: the listing's "is" column
};

double NumberAfter(const std::string& line, const std::string& head) { return std::stod(line.substr(head.size())); }

ReportFigures ReadReport(const std::vector<std::string>& lines, int classes) {
  ReportFigures r;
  const std::regex first(R"(^vect:\s+(\d+)\s+class:\s+(\d+)\s+N_0:\s+(\S+)(  error)?$)");
  const std::regex next(R"(^\s{28}N_(\d+):\s+(\S+)$)");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch m;
    if (line.rfind("standard accuracy: ", 0) == 0) r.accuracy = NumberAfter(line, "standard accuracy: ");
    if (line.rfind("normalized accuracy: ", 0) == 0) r.balanced = NumberAfter(line, "normalized accuracy: ");
    if (line == "Predicted       Original") {
      r.matrix.assign(static_cast<std::size_t>(classes), std::vector<int>(static_cast<std::size_t>(classes) + 1, 0));
      for (int p = 0; p <= classes; ++p) {
        std::istringstream row(lines.at(i + 3 + static_cast<std::size_t>(p)));
        std::string label;
        row >> label;
        for (int j = 0; j < classes; ++j) row >> r.matrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)];
      }
    }
    if (std::regex_match(line, m, first)) {
      r.outputs.push_back({std::stod(m[3].str())});
      r.marked.push_back(m[4].matched);
    } else if (std::regex_match(line, m, next) && !r.outputs.empty()) {
      r.outputs.back().push_back(std::stod(m[2].str()));
    }
    if (line == "should be     is")
      for (std::size_t k = i + 2; k < lines.size() && !lines[k].empty(); ++k) {
        std::istringstream row(lines[k]);
        double target = 0.0, is = 0.0;
        row >> target >> is;
        r.approximations.push_back(is);
      }
  }
  return r;
}

struct Case {
  int scheme;
  Structure structure;
  const char* dataSet;  // under the source tree
};

class OneFunctionTest : public test::ExperimentTest {
 protected:
  // Reads the set and builds the network of the case; false when the scheme refuses the structure.
  bool Build(const Case& c) {
    TForm1& f = wb->Form1;
    f.FApproxBox.SetChecked(c.structure == Structure::FunctionApprox);
    f.SkipCheck.SetChecked(c.structure == Structure::Skip);
    f.FullConn.SetChecked(c.structure != Structure::Skip);
    f.HiddenEditT2.SetText("3");
    f.Hid3EditT2.SetText(c.structure == Structure::FourLayers ? "2" : "0");
    f.InitEdit.SetText("0.5");
    f.WriteDetails.SetChecked(true);
    ReadDataFile(*wb, std::string(WL_SOURCE_DIR) + "/" + c.dataSet);
    wb->ResultsPrefix = (dir / "results" / "set_86410").string();
    plat.Messages.clear();
    CreateNetwork(*wb, static_cast<std::uint8_t>(c.scheme));
    if (!plat.Messages.empty()) return false;
    return wb->Net.size() >= 2 && wb->NetType == c.scheme;
  }

  ReferencePass Reference(const Case& c) const {
    return ReferencePass{*wb, SchemeHasSigmoidInputs(c.scheme), c.structure == Structure::Skip,
                         c.structure == Structure::FunctionApprox};
  }

  ReportFigures Report() {
    EXPECT_TRUE(WriteResultFile(*wb, 1)) << (plat.Messages.empty() ? "" : plat.Messages.back().Text);
    const fs::path path = wb->ResultsPrefix + "_rs-trn.txt";
    return ReadReport(test::Lines(test::ReadText(path)), std::max(1, wb->NumOfClasses));
  }
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int scheme = 1; scheme <= 8; ++scheme) {
    cases.push_back({scheme, Structure::Standard, "DATA/iris.dat"});
    cases.push_back({scheme, Structure::Standard, "tests/data/xor_discrete.dat"});
    cases.push_back({scheme, Structure::FourLayers, "DATA/iris.dat"});
    cases.push_back({scheme, Structure::Skip, "DATA/iris.dat"});
    cases.push_back({scheme, Structure::FunctionApprox, "DATA/sine.dat"});
  }
  return cases;
}

TEST_F(OneFunctionTest, EveryFigureOfAReportIsTheNetworksFunction) {
  int built = 0;
  for (const Case& c : AllCases()) {
    const std::string what = "scheme " + std::to_string(c.scheme) + ", " + Name(c.structure) + ", " + c.dataSet;
    SCOPED_TRACE(what);
    if (!Build(c)) {
      // Skip connections are built only with random weights on linear inputs.
      EXPECT_EQ(c.structure, Structure::Skip);
      EXPECT_NE(c.scheme, 4);
      continue;
    }
    ++built;
    const ReferencePass ref = Reference(c);
    const double expected = ref.Error();
    const double tolerance = 1e-9 * std::max(1.0, expected);

    // Every error function on the initial weights.
    EXPECT_NEAR(TrainingSetError(*wb), expected, tolerance);
    EXPECT_NEAR(ComputeError(*wb), expected, tolerance);
    if (c.structure != Structure::FunctionApprox) {
      EXPECT_NEAR(NetworkError(*wb), expected, tolerance);
      if (c.structure != Structure::Skip) {
        EXPECT_NEAR(ContinuousInputError(*wb), expected, tolerance);
      }
      if (c.structure != Structure::FourLayers) {
        EXPECT_NEAR(ErrorFullPass(*wb), expected, tolerance);
        // A trial of the first input weight of hidden neuron 0 from the table, and the same change passed
        // in full: the trial reads the input signals as the full pass does.
        TNeuron& n = wb->Net[1][0];
        n.OldWeights = n.Weights;
        n.Weights[0] += 0.75;
        const double trial = ErrorWithChangedWeight(*wb, 1, 0, 0);
        const double changed = Reference(c).Error();
        EXPECT_NEAR(trial, changed, 1e-9 * std::max(1.0, changed));
        UpdateSignalTable(*wb, 1, 0, 0);
        n.OldWeights = n.Weights;
        EXPECT_NEAR(ErrorWithChangedWeight(*wb, 1, 0, 0), changed, 1e-9 * std::max(1.0, changed));
        n.Weights[0] -= 0.75;
      }
    }

    // The report's figures.
    const ReportFigures r = Report();
    if (c.structure == Structure::FunctionApprox) {
      ASSERT_EQ(r.approximations.size(), static_cast<std::size_t>(wb->NumOfVectors));
      for (int v = 0; v < wb->NumOfVectors; ++v)
        EXPECT_NEAR(r.approximations[static_cast<std::size_t>(v)], ref.Outputs(v)[0], 5.1e-6) << "vector " << v;
    } else {
      const int classes = wb->NumOfClasses;
      ASSERT_EQ(r.matrix.size(), static_cast<std::size_t>(classes));
      ASSERT_EQ(r.outputs.size(), static_cast<std::size_t>(wb->NumOfVectors));
      std::vector<std::vector<int>> matrix(static_cast<std::size_t>(classes),
                                           std::vector<int>(static_cast<std::size_t>(classes) + 1, 0));
      std::vector<int> perClass(static_cast<std::size_t>(classes), 0);
      int diagonal = 0;
      for (int v = 0; v < wb->NumOfVectors; ++v) {
        const std::vector<double> y = ref.Outputs(v);
        const int cls = wb->VectorClass[static_cast<std::size_t>(v)];
        const int predicted = MatrixRule(y, classes);
        ++matrix[static_cast<std::size_t>(cls)][static_cast<std::size_t>(predicted)];
        ++perClass[static_cast<std::size_t>(cls)];
        if (predicted == cls) ++diagonal;
        for (std::size_t j = 0; j < y.size(); ++j)
          EXPECT_NEAR(r.outputs[static_cast<std::size_t>(v)][j], y[j], 5.1e-7) << "vector " << v << " output " << j;
        const bool mark = r.marked[static_cast<std::size_t>(v)];
        EXPECT_EQ(mark, ListingRule(y) != cls) << "vector " << v;
        // A mark is a miss of the matrix, but where the listing has no prediction (a tie, nothing above 0.1).
        if (ListingRule(y) >= 0) {
          EXPECT_EQ(mark, predicted != cls) << "vector " << v;
        }
      }
      EXPECT_EQ(r.matrix, matrix);
      EXPECT_NEAR(r.accuracy, static_cast<double>(diagonal) / wb->NumOfVectors, 5e-6);
      double balanced = 0.0;
      for (int k = 0; k < classes; ++k)
        if (perClass[static_cast<std::size_t>(k)] > 0)
          balanced += static_cast<double>(matrix[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)]) /
                      perClass[static_cast<std::size_t>(k)];
      EXPECT_NEAR(r.balanced, balanced / classes, 5e-6);
    }

    // A trainer's start error: the deterministic one-change search, by the signal table where it serves
    // and by the training-set error.
    for (bool table : {false, true}) {
      if (table && (c.structure == Structure::FourLayers || c.structure == Structure::FunctionApprox)) continue;
      ASSERT_TRUE(Build(c));
      const double start = Reference(c).Error();  // the scheme's weights may be drawn anew
      wb->Form1.EpochEditT2.SetText("1");
      wb->Form1.SMSTBox.SetChecked(table);
      TrainOneChangeStandard(*wb, 2);
      EXPECT_TRUE(plat.Messages.empty()) << plat.Messages.back().Text;
      EXPECT_NEAR(wb->StartError, start, 1e-9 * std::max(1.0, start)) << (table ? "signal table" : "training-set error");
      EXPECT_NEAR(wb->EpochHistory[0].Error, start, 1e-9 * std::max(1.0, start));
      wb->Form1.SMSTBox.SetChecked(false);
    }
  }
  EXPECT_EQ(built, 8 * 4 + 1);  // skip connections: scheme 4 only
}

// Schemes 1 and 3 start from the same weights; sigmoid inputs make another network of them, which every
// trainer sees.
TEST_F(OneFunctionTest, SigmoidAndLinearInputsTrainToDifferentNetworks) {
  for (bool table : {false, true}) {
    std::vector<double> ends;
    std::vector<std::vector<double>> weights;
    for (int scheme : {1, 3}) {
      ASSERT_TRUE(Build({scheme, Structure::Standard, "DATA/iris.dat"}));
      wb->Form1.EpochEditT2.SetText("2");
      wb->Form1.SMSTBox.SetChecked(table);
      TrainOneChangeStandard(*wb, 2);
      ends.push_back(wb->CurrentError);
      weights.push_back(wb->Net[1][0].Weights);
      // The end error is the network's: the reference pass on the trained weights.
      const double e = Reference({scheme, Structure::Standard, "DATA/iris.dat"}).Error();
      EXPECT_NEAR(wb->CurrentError, e, 1e-9 * e) << "scheme " << scheme << (table ? ", signal table" : "");
    }
    EXPECT_NE(ends[0], ends[1]) << (table ? "signal table" : "training-set error");
    EXPECT_NE(weights[0], weights[1]);
  }
}

}  // namespace
}  // namespace wl
