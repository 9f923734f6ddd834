/*
 * Builds, runs and trains an L-net. Each continuous feature is cut into NumOfClasses * L equal
 * intervals, and each interval is recognised by three step units: LNet1 tests a lower bound, LNet2
 * an upper bound, and LNet3 combines the two. Each discrete feature gets one input per value.
 * These inputs feed a three-layer network whose hidden units are interleaved by class.
 * SetupLNetIntervals must run before BuildLNet, which sizes the network from the interval counts.
 * LNetError scores every vector through LNetForward; TrainLNetOneChange and ShiftLIntervalBounds
 * search over weights and bounds with it, and the rule writers turn the trained weights into rule
 * texts and log lines.
 */
#include "smlp/lnet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/error_functions.h"
#include "model/forward_pass.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "smlp/lunit_net.h"
#include "smlp/smlp_network.h"
#include "smlp/step_rules.h"
#include "state/workbench.h"
#include "training/prepare_run.h"

namespace wl {

namespace {

// Every shape check in this file ends here, so a network and data set that disagree stop with this
// message.
[[noreturn]] void NotFitting() { throw WlError("The L-net does not fit the data set. Train the network again."); }

std::string Fixed0(double x) { return FixedDisplayText(x, 12, 0); }
std::string Rate(double x) { return FixedDisplayText(x, 7, 5); }

// Refuses to write when the run log is closed, and throws as soon as a write fails.
void Log(Workbench& wb, const std::string& line) {
  if (!wb.LogFile.is_open()) throw FileError("The run log is not open to write \"" + line + "\"");
  wb.LogFile << line << '\n';
  if (!wb.LogFile) throw FileError("Cannot write file " + wb.LogFileName);
}

bool Continuous(const Workbench& wb, std::size_t f) { return wb.Features[f].Kind == 'c'; }

TNeuron WithWeights(std::vector<double> w) {
  TNeuron n;
  n.Weights = std::move(w);
  return n;
}

// With a slope of zero the unit is a step, SignOf mapped onto 0..1. Otherwise it is a logistic
// curve that gives 0.5 when net equals theta; with slope 2, theta 1 and net 2 it gives 1 / (1 +
// e^-2), about 0.88.
inline double Unit(double net, double theta, double slope) {
  if (slope == 0.0) return SignOf(net - theta) * 0.5 + 0.5;
  return 1.0 / (1.0 + UnguardedExp(slope * (theta - net)));
}

// Logs the lower and upper bound of every interval of each continuous feature, then a blank line.
void LogIntervals(Workbench& wb) {
  for (std::size_t f = 0; f < wb.Features.size(); ++f) {
    if (!Continuous(wb, f)) continue;
    for (std::size_t j = 0; j < wb.LNet1[f].size(); ++j) {
      Log(wb, LNetBoundLine(1, static_cast<int>(f), static_cast<int>(j), wb.LNet1[f][j].Weights[0]));
      Log(wb, LNetBoundLine(2, static_cast<int>(f), static_cast<int>(j), wb.LNet2[f][j].Weights[0]));
    }
  }
  Log(wb, "");
}

}  // namespace

// For example, LNetBoundLine(1, 2, 0, b) starts "LN1[2,0].weight[0]= " and is followed by b in a
// field of 13 with 3 decimals.
std::string LNetBoundLine(int which, int f, int j, double bound) {
  return "LN" + IntToStr(which) + "[" + IntToStr(f) + "," + IntToStr(j) + "].weight[0]= " +
         FixedDisplayText(bound, 13, 3);
}

// Every per-feature list is rebuilt, so intervals left from an earlier data set never remain.
void SetupLNetIntervals(Workbench& wb, int L) {
  const std::size_t nf = static_cast<std::size_t>(std::max(0, wb.NumOfFeatures));
  wb.FeatureValueCount.assign(nf, 0);
  wb.LNet1.assign(nf, {});
  wb.LNet2.assign(nf, {});
  wb.LNet3.assign(nf, {});
  wb.LNetFeatureMin.assign(nf, 0.0);
  wb.LNetFeatureMax.assign(nf, 0.0);
  for (std::size_t f = 0; f < nf; ++f) {
    const bool continuous = Continuous(wb, f);
    // With 2 classes and L = 3, a continuous feature gets 6 intervals; a discrete feature gets one
    // slot per value.
    const int n = continuous ? wb.NumOfClasses * L : wb.Features[f].NValues;
    wb.FeatureValueCount[f] = n;
    wb.LNet1[f].resize(static_cast<std::size_t>(std::max(0, n)));
    wb.LNet2[f].resize(static_cast<std::size_t>(std::max(0, n)));
    wb.LNet3[f].resize(static_cast<std::size_t>(std::max(0, n)));
    if (!continuous) continue;
    // The range starts from the first vector, so that any scale of values is covered.
    double min = 0.0, max = 0.0;
    for (int v = 0; v < wb.NumOfVectors; ++v) {
      const double x = wb.Data[static_cast<std::size_t>(v)][f];
      if (v == 0 || x < min) min = x;
      if (v == 0 || x > max) max = x;
    }
    wb.LNetFeatureMin[f] = min;
    wb.LNetFeatureMax[f] = max;
    for (int j = 0; j < n; ++j) {
      // The upper bound of interval j equals the lower bound of interval j + 1. With min 0, max 6
      // and 6 intervals, they are [0,1], [1,2] up to [5,6]. With no vectors, min and max stay 0
      // and every interval is empty.
      const double b1 = min + j * (max - min) / n;
      const double b2 = min + (j + 1) * (max - min) / n;
      wb.LNet1[f][static_cast<std::size_t>(j)] = WithWeights({b1, 1.0});
      wb.LNet2[f][static_cast<std::size_t>(j)] = WithWeights({b2, 1.0});
      wb.LNet3[f][static_cast<std::size_t>(j)] = WithWeights({1.5, 1.0, -1.0});
    }
  }
  KeepIntervalTrainingSet(wb);
  LogIntervals(wb);
}

// The input width is the sum of FeatureValueCount, so SetupLNetIntervals must have run for this
// data set. Classes missing from HidPerOut get 0 hidden units.
void BuildLNet(Workbench& wb, int /*L*/) {
  const int classes = wb.NumOfClasses;
  wb.SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
  int l0 = 0;
  for (int n : wb.FeatureValueCount) l0 += n;
  if (static_cast<int>(wb.HidPerOut.size()) < classes) wb.HidPerOut.resize(static_cast<std::size_t>(classes), 0);
  int l1 = 0;
  for (int c = 0; c < classes; ++c) l1 += wb.HidPerOut[static_cast<std::size_t>(c)];
  wb.NumOfLayers = 3;
  wb.Layers = {l0, l1, classes};
  wb.Net.assign(3, {});
  wb.Net[0].resize(static_cast<std::size_t>(l0));
  for (TNeuron& n : wb.Net[0]) n.Weights.assign(1, 1.0);
  wb.Net[1].resize(static_cast<std::size_t>(l1));
  for (TNeuron& n : wb.Net[1]) {
    n.Weights.assign(static_cast<std::size_t>(l0) + 1, 0.0);
    n.Weights[static_cast<std::size_t>(l0)] = wb.HidBias;
    n.OldWeights.assign(static_cast<std::size_t>(l0) + 1, 0.0);
  }
  wb.Net[2].resize(static_cast<std::size_t>(classes));
  for (int c = 0; c < classes; ++c) {
    TNeuron& n = wb.Net[2][static_cast<std::size_t>(c)];
    const int k = wb.HidPerOut[static_cast<std::size_t>(c)];
    n.Weights.assign(static_cast<std::size_t>(k) + 1, 0.0);
    for (int t = 0; t < k; ++t) n.Weights[static_cast<std::size_t>(t)] = SMLPOutWeight(wb, t);
    n.Weights[static_cast<std::size_t>(k)] = wb.OutBias;
    n.OldWeights.assign(static_cast<std::size_t>(k) + 1, 0.0);
  }
  wb.LayerInputs = {l0, wb.HidPerOut.empty() ? 0 : wb.HidPerOut[0], 0, 0};
  int weights = l1 * (l0 + 1);
  // With 8 inputs and 2 classes of 2 hidden units each: 4 * 9 + 2 * 3 = 42 weights.
  for (int c = 0; c < classes; ++c) weights += wb.HidPerOut[static_cast<std::size_t>(c)] + 1;
  wb.NumOfWeights = weights;
  wb.InputFeature.assign(static_cast<std::size_t>(l0), 0);
  wb.InputValue.assign(static_cast<std::size_t>(l0), 0);
  // Maps each input to its feature and slot: counts {6, 2} give inputs 0 to 5 for feature 0, slots
  // 0 to 5, and inputs 6 and 7 for feature 1, slots 0 and 1.
  int i = 0;
  for (std::size_t f = 0; f < wb.FeatureValueCount.size(); ++f)
    for (int j = 0; j < wb.FeatureValueCount[f]; ++j, ++i) {
      wb.InputFeature[static_cast<std::size_t>(i)] = static_cast<int>(f);
      wb.InputValue[static_cast<std::size_t>(i)] = j;
    }
  wb.NetType = 3;
  // Mode 7 marks an L-net; WriteLNetRules logs the intervals only under it.
  wb.LUnitsMode = 7;
  wb.SingleClassNet = false;
  ++wb.SMLPBuilds;
}

// Checks that the network, the interval lists and the data still fit each other before a pass
// reads them. Every class must have the same number of hidden units, because outputs read hidden
// unit t * classes + c. A discrete feature may not have more slots than listed values.
void RequireLNet(const Workbench& wb) {
  const int classes = wb.NumOfClasses;
  const std::size_t nf = wb.Features.size();
  if (wb.Net.size() != 3 || wb.Layers.size() != 3 || classes < 1) NotFitting();
  if (wb.FeatureValueCount.size() != nf || wb.LNet1.size() != nf || wb.LNet2.size() != nf || wb.LNet3.size() != nf)
    NotFitting();
  int l0 = 0;
  for (std::size_t f = 0; f < nf; ++f) {
    const auto n = static_cast<std::size_t>(std::max(0, wb.FeatureValueCount[f]));
    l0 += static_cast<int>(n);
    if (Continuous(wb, f)) {
      if (wb.LNet1[f].size() != n || wb.LNet2[f].size() != n || wb.LNet3[f].size() != n) NotFitting();
      for (std::size_t j = 0; j < n; ++j)
        if (wb.LNet1[f][j].Weights.empty() || wb.LNet2[f][j].Weights.empty()) NotFitting();
    } else if (n > wb.Features[f].Values.size()) {
      NotFitting();
    }
  }
  if (l0 != wb.Layers[0] || wb.Net[0].size() != static_cast<std::size_t>(l0)) NotFitting();
  if (static_cast<int>(wb.HidPerOut.size()) < classes) NotFitting();
  const std::size_t hidden = wb.Net[1].size();
  for (int c = 0; c < classes; ++c)
    if (wb.HidPerOut[static_cast<std::size_t>(c)] != wb.HidPerOut[0]) NotFitting();
  if (static_cast<std::size_t>(classes) * static_cast<std::size_t>(std::max(0, wb.HidPerOut[0])) > hidden) NotFitting();
  for (const TNeuron& n : wb.Net[1])
    if (n.Weights.size() < static_cast<std::size_t>(l0) + 1) NotFitting();
  if (wb.Net[2].size() != static_cast<std::size_t>(classes)) NotFitting();
  for (const TNeuron& n : wb.Net[2])
    if (n.Weights.size() < static_cast<std::size_t>(wb.HidPerOut[0]) + 1) NotFitting();
  if (wb.Data.size() < static_cast<std::size_t>(wb.NumOfVectors) ||
      wb.VectorClass.size() < static_cast<std::size_t>(wb.NumOfVectors))
    NotFitting();
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    if (wb.Data[static_cast<std::size_t>(v)].size() < nf) NotFitting();
    if (wb.VectorClass[static_cast<std::size_t>(v)] < 0 || wb.VectorClass[static_cast<std::size_t>(v)] >= classes)
      NotFitting();
  }
}

// Checks every size it will index before writing any signal, then fills the inputs, the hidden
// layer and the outputs in that order. Class c reads hidden units c, c + classes, c + 2 * classes
// and so on: with 2 classes, class 0 reads units 0 and 2, and class 1 reads units 1 and 3.
void LNetForward(Workbench& wb, int v) {
  RequireStepPass(wb, StepPass::LNet);
  const int classes = wb.NumOfClasses;
  const std::size_t nf = wb.Features.size();
  if (wb.Net.size() != 3 || wb.Layers.size() != 3 || classes < 1 || wb.HidPerOut.size() < static_cast<std::size_t>(classes) ||
      v < 0 || wb.Data.size() <= static_cast<std::size_t>(v) || wb.Data[static_cast<std::size_t>(v)].size() < nf ||
      wb.FeatureValueCount.size() < nf || wb.LNet1.size() < nf || wb.LNet2.size() < nf || wb.LNet3.size() < nf)
    NotFitting();
  // The inputs are written from the features' interval and value counts: a layer or a list shorter than
  // they say is refused before anything is written.
  std::size_t width = 0;
  for (std::size_t f = 0; f < nf; ++f) {
    const auto n = static_cast<std::size_t>(std::max(0, wb.FeatureValueCount[f]));
    if (Continuous(wb, f) ? wb.LNet1[f].size() < n || wb.LNet2[f].size() < n || wb.LNet3[f].size() < n
                          : wb.Features[f].Values.size() < n)
      NotFitting();
    width += n;
  }
  RequireLayerHolds(wb.Net[0].size(), width, "input layer");
  const auto hiddenUnits = static_cast<std::size_t>(std::max(0, wb.HidPerOut[0])) * static_cast<std::size_t>(classes);
  RequireLayerHolds(wb.Net[1].size(), hiddenUnits, "hidden layer");
  RequireLayerHolds(wb.Net[2].size(), static_cast<std::size_t>(classes), "output layer");
  const auto l0Width = static_cast<std::size_t>(std::max(0, wb.Layers[0]));
  RequireLayerHolds(wb.Net[0].size(), l0Width, "input layer");
  for (std::size_t h = 0; h < hiddenUnits; ++h)
    if (wb.Net[1][h].Weights.size() < l0Width + 1) NotFitting();
  for (int c = 0; c < classes; ++c) {
    const int k = wb.HidPerOut[static_cast<std::size_t>(c)];
    if (k < 0 || wb.Net[2][static_cast<std::size_t>(c)].Weights.size() < static_cast<std::size_t>(k) + 1) NotFitting();
    // Checks the last hidden unit that class c reads, t = k - 1.
    if (k > 0 && static_cast<std::size_t>(k - 1) * classes + c >= wb.Net[1].size()) NotFitting();
  }
  const double* row = wb.Data[static_cast<std::size_t>(v)].data();
  std::vector<TNeuron>& in = wb.Net[0];
  int i = 0;
  for (std::size_t f = 0; f < wb.Features.size(); ++f) {
    const int n = wb.FeatureValueCount[f];
    const double x = row[f];
    if (Continuous(wb, f)) {
      for (int j = 0; j < n; ++j, ++i) {
        TNeuron& n1 = wb.LNet1[f][static_cast<std::size_t>(j)];
        TNeuron& n2 = wb.LNet2[f][static_cast<std::size_t>(j)];
        TNeuron& n3 = wb.LNet3[f][static_cast<std::size_t>(j)];
        // If SignOf gives +1 and -1 for positive and negative arguments, a value strictly between
        // the bounds gives 1 - (-1) - 1.5 = 0.5, so LNet3 is 1. A value below or above gives at
        // most 1 - 1.5 < 0, so LNet3 is 0.
        n1.Signal = SignOf(1.0 * x - n1.Weights[0]);
        n2.Signal = SignOf(1.0 * x - n2.Weights[0]);
        n3.Signal = SignOf(1.0 * n1.Signal + (-1.0) * n2.Signal - 1.5) * 0.5 + 0.5;
        in[static_cast<std::size_t>(i)].Signal = n3.Signal;
      }
    } else {
      const std::vector<double>& values = wb.Features[f].Values;
      // One-hot by exact equality with the listed value.
      for (int j = 0; j < n; ++j, ++i) in[static_cast<std::size_t>(i)].Signal = x == values[static_cast<std::size_t>(j)] ? 1.0 : 0.0;
    }
  }

  const int l0 = wb.Layers[0];
  const double slope = wb.Slope;
  std::vector<TNeuron>& hid = wb.Net[1];
  const int hidden = wb.HidPerOut[0] * classes;
  for (int h = 0; h < hidden; ++h) {
    const double* w = hid[static_cast<std::size_t>(h)].Weights.data();
    double s = 0.0;
    for (int k = 0; k < l0; ++k) {
      const double x = in[static_cast<std::size_t>(k)].Signal;
      // Zero inputs are skipped; the sum is the same.
      if (x != 0.0) s += x * w[k];
    }
    hid[static_cast<std::size_t>(h)].Signal = Unit(s, w[l0], slope);
  }
  std::vector<TNeuron>& out = wb.Net[2];
  for (int c = 0; c < classes; ++c) {
    const int k = wb.HidPerOut[static_cast<std::size_t>(c)];
    const double* w = out[static_cast<std::size_t>(c)].Weights.data();
    double s = 0.0;
    for (int t = 0; t < k; ++t) s += hid[static_cast<std::size_t>(t * classes + c)].Signal * w[t];
    out[static_cast<std::size_t>(c)].Signal = Unit(s, w[k], slope);
  }
}

// Sums ErrorTerm over every output against a one-hot target. The prediction is the first output
// with the largest signal above 0, so when every output is 0 the prediction is -1 and the vector
// counts as wrong.
double LNetError(Workbench& wb, std::uint8_t /*mode*/) {
  RequireLNet(wb);
  wb.Plat.Pulse(wb.NumOfVectors);
  const int n = wb.NumOfVectors;
  const int classes = wb.NumOfClasses;
  const double p = wb.ErrorExponent;
  const std::vector<TNeuron>& out = wb.Net[2];
  double e = 0.0;
  int correct = 0;
  for (int v = 0; v < n; ++v) {
    LNetForward(wb, v);
    const int c = wb.VectorClass[static_cast<std::size_t>(v)];
    double best = 0.0;
    int prediction = -1;
    for (int o = 0; o < classes; ++o) {
      const double y = out[static_cast<std::size_t>(o)].Signal;
      e += ErrorTerm(y - (o == c ? 1.0 : 0.0), p);
      if (y > best) {
        best = y;
        prediction = o;
      }
    }
    if (prediction == c) ++correct;
  }
  // Reached only after the loop, so an empty data set throws instead of dividing 0 by 0.
  if (n == 0) throw FloatError("Invalid floating point operation: the accuracy of an empty data set (0 / 0)");
  wb.SuccessRate = static_cast<double>(correct) / n;
  wb.ErrorEvaluations += 1;
  return e;
}

// Coordinate search over the hidden input weights, not the thresholds. Each weight tries +1 and
// then -1 from its start value. A trial is kept only if it lowers the error and its success rate
// beats WorthChanging times the best so far. If both are kept, -1 wins, because it was compared
// with the +1 network. Each weight costs two full passes: 4 hidden units with 8 inputs over 10
// epochs make 640 passes.
void TrainLNetOneChange(Workbench& wb, std::uint8_t mode) {
  TForm1& form = wb.Form1;
  wb.OptMet = 1;
  wb.NumOfEpochs = FieldInt(form.EpochEditT2);
  double e = LNetError(wb, mode);
  double bestRate = wb.SuccessRate;
  // Turns StopError into an absolute error, scaled by the starting error.
  wb.StopError = wb.StopError * e;
  // Holds the starting error, which the display shows before the current one.
  wb.ResultText = Fixed0(e);
  form.ge.SetText("- / " + wb.ResultText);
  form.ge.Repaint();

  const int l0 = wb.Layers[0];
  const int hidden = wb.Layers[1];
  auto tried = [&]() {
    const double trial = LNetError(wb, mode);
    wb.NewError = trial;
    if (!(trial < e && wb.WorthChanging * bestRate < wb.SuccessRate)) return false;
    bestRate = wb.SuccessRate;
    e = trial;
    return true;
  };
  for (int epoch = 1; epoch <= wb.NumOfEpochs; ++epoch) {
    for (int h = 0; h < hidden; ++h) {
      std::vector<double>& w = wb.Net[1][static_cast<std::size_t>(h)].Weights;
      for (int i = l0 - 1; i >= 0; --i) {
        const double w0 = w[static_cast<std::size_t>(i)];
        double change = 0.0;
        w[static_cast<std::size_t>(i)] = w0 + 1.0;
        if (tried()) change = 1.0;
        w[static_cast<std::size_t>(i)] = w0 - 1.0;
        if (tried()) change = -1.0;
        w[static_cast<std::size_t>(i)] = w0 + change;
      }
    }
    form.ep.SetText(IntToStr(epoch));
    form.ep.Repaint();
    form.ge.SetText(wb.ResultText + " / " + Fixed0(e));
    form.ge.Repaint();
    form.EditSuccess.SetText(Rate(bestRate));
    form.EditSuccess.Repaint();
  }
  // The accuracy variables describe the network kept, not its last trial.
  wb.CurrentError = e;
  wb.SuccessRate = bestRate;
}

void ShiftLIntervalBounds(Workbench& wb, std::uint8_t mode) {
  double bestError = LNetError(wb, mode);
  for (std::size_t f = 0; f < wb.Features.size(); ++f) {
    if (!Continuous(wb, f)) continue;
    const double min = wb.LNetFeatureMin[f], max = wb.LNetFeatureMax[f];
    for (int s = 1; s < wb.FeatureValueCount[f]; ++s) {
      double& lower = wb.LNet1[f][static_cast<std::size_t>(s)].Weights[0];
      double& upperBefore = wb.LNet2[f][static_cast<std::size_t>(s - 1)].Weights[0];
      const double w0 = lower;
      double best = w0;
      for (int t = -2; t <= 2; ++t) {
        const double c = w0 + 0.1 * t;
        if (!(c >= min && c <= max)) continue;
        lower = c;
        upperBefore = c - 0.001;
        TrainLNetOneChange(wb, mode);
        const double e = LNetError(wb, mode);
        if (e < bestError) {
          bestError = e;
          best = c;
        }
      }
      lower = best;
      upperBefore = best - 0.001;
    }
  }
}

namespace {

// Rebuilds RuleTexts with one text per hidden unit of each class, each starting with a space. It
// resizes all three Mlt tables to class by feature by slot, but zeroes only the table of the
// clamped OptMet, where it adds each rounded hidden weight times its output weight. The other two
// tables keep any earlier counts that still fit.
StepRules LUnitRules(Workbench& wb) {
  const int classes = wb.NumOfClasses;
  const std::size_t nf = wb.Features.size();
  const int opt = std::clamp(wb.OptMet, 0, 2);
  StepRules rules = BuildStepRules(wb);
  wb.RuleTexts.assign(static_cast<std::size_t>(classes), {});
  for (int c = 0; c < classes; ++c) {
    auto& texts = wb.RuleTexts[static_cast<std::size_t>(c)];
    texts.assign(static_cast<std::size_t>(std::max(0, wb.HidPerOut[static_cast<std::size_t>(c)])), " ");
    const auto& units = rules.Units[static_cast<std::size_t>(c)];
    for (std::size_t t = 0; t < units.size() && t < texts.size(); ++t) {
      std::string text(1, ' ');
      text += RuleText(rules.Features, units[t]);
      texts[t] = std::move(text);
    }
  }
  auto slots = [&](std::size_t f) {
    return f < wb.FeatureValueCount.size() ? std::max(0, wb.FeatureValueCount[f]) : 0;
  };
  for (int m = 0; m < 3; ++m) {
    auto& table = wb.Mlt[static_cast<std::size_t>(m)];
    table.resize(static_cast<std::size_t>(classes));
    for (auto& perClass : table) {
      perClass.resize(nf);
      for (std::size_t f = 0; f < nf; ++f) {
        perClass[f].resize(static_cast<std::size_t>(slots(f)), 0);
        if (m == opt) std::fill(perClass[f].begin(), perClass[f].end(), 0);
      }
    }
  }
  // The signed rule weights of the comparison table.
  auto& mlt = wb.Mlt[static_cast<std::size_t>(opt)];
  const std::vector<TNeuron>& hidden = wb.Net[1];
  for (int c = 0; c < classes; ++c)
    for (int t = 0; t < wb.HidPerOut[static_cast<std::size_t>(c)]; ++t) {
      const std::size_t neuron = static_cast<std::size_t>(t) * classes + c;
      if (neuron >= hidden.size()) NotFitting();
      const std::vector<double>& w = hidden[neuron].Weights;
      const double outWeight = SMLPOutWeight(wb, t);
      std::size_t i = 0;
      for (std::size_t f = 0; f < nf; ++f)
        for (int v = 0; v < slots(f); ++v, ++i) {
          if (i >= w.size()) NotFitting();
          mlt[static_cast<std::size_t>(c)][f][static_cast<std::size_t>(v)] +=
              static_cast<int>(Round(static_cast<double>(Round(w[i])) * outWeight));
        }
    }
  return rules;
}

}  // namespace

// Run for its side effects on RuleTexts and Mlt; the rules it returns are dropped.
void WriteLUnitRules(Workbench& wb) { LUnitRules(wb); }

// Logs each class's rule, the notes and the agreement line, then every weight after the input
// layer as layer, neuron, index and value. The intervals come last, when the mode is at most 1 and
// the network is an L-net.
void WriteLNetRules(Workbench& wb, std::uint8_t mode) {
  const StepRules rules = LUnitRules(wb);
  // Each class's rule combines its units as its output does; the count reads the printed texts back.
  std::vector<std::string> texts;
  for (int c = 0; c < wb.NumOfClasses; ++c) {
    Log(wb, "");
    texts.push_back(ClassRuleText(rules.Features, rules.Classes[static_cast<std::size_t>(c)], "       or      "));
    Log(wb, "class " + IntToStr(c) + " if    " + texts.back());
  }
  for (const std::string& note : RulesBlockNotes(wb, rules, {{texts, false}})) Log(wb, note);
  Log(wb, RulesAgreementLine(StepRulesAgreement(wb, rules.Features, texts), wb.NumOfVectors));
  for (int l = 1; l < wb.NumOfLayers && static_cast<std::size_t>(l) < wb.Net.size(); ++l)
    for (std::size_t k = 0; k < wb.Net[static_cast<std::size_t>(l)].size(); ++k) {
      const std::vector<double>& w = wb.Net[static_cast<std::size_t>(l)][k].Weights;
      for (std::size_t i = 0; i < w.size(); ++i)
        Log(wb, IntToStr(l) + "  " + IntToStr(static_cast<std::int64_t>(k)) + "  " +
                    IntToStr(static_cast<std::int64_t>(i)) + "   " + FixedDisplayText(w[i], 13, 3));
    }
  Log(wb, "");
  if (mode <= 1 && wb.LUnitsMode == 7) LogIntervals(wb);
}

}  // namespace wl
