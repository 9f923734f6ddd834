/*
 * Builds, trains and reads out a four-layer N-of-M network over one-hot inputs. Layer 0 has one
 * input per listed feature value, and layer 1 has one unit per feature for every hidden unit.
 * Layer 2 holds the hidden units, which count how many of their feature units fire, and layer 3
 * has one output per class. RunNofMFourLayer sets the order of work: create the net, train the
 * value weights, choose each hidden unit's N, run one counted evaluation, then split units classed
 * "expand", retrain and write rules. Hidden unit u = gi*k + c owns feature units u*nf to
 * u*nf+nf-1, and every function relies on this layout and on NofMKind, FeatureUse and ExpandBuilt
 * being sized together.
 */
#include "smlp/nofm_network.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "model/forward_pass.h"
#include "model/weights_file.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "platform/paths.h"
#include "smlp/smlp_network.h"
#include "smlp/step_rules.h"
#include "state/workbench.h"
#include "model/data_file.h"

namespace wl {

namespace {

[[noreturn]] void NotFitting() {
  throw WlError("The N-of-M network does not fit the data set. Run \"N of M 4/5\" again.");
}

// The group count is taken from the first class only; RequireFourLayerNet checks that every class
// has the same count.
int Groups(const Workbench& wb) { return wb.HidPerOut.empty() ? 0 : wb.HidPerOut[0]; }

// A feature is frequent for unit (g, c) when its use count passes FrequentUseLimit; for example
// 100 vectors give a limit of 80, so 81 or more uses are needed.
bool Frequent(const Workbench& wb, int g, int c, int f) {
  return wb.FeatureUse[g][c][f] > wb.FrequentUseLimit;
}

}  // namespace

// With slope 0 the unit is a step that gives 0.5 exactly at its threshold; otherwise it is
// logistic. For example net 2, t 1.5 and slope 4 give 1/(1+e^-2) ≈ 0.88, and an argument above
// kExpGuard returns 0 without calling exp.
double NofMUnitTransfer(double net, double t, double slope) {
  if (slope == 0.0) return net > t ? 1.0 : (net < t ? 0.0 : 0.5);
  const double arg = slope * (t - net);
  return arg > kExpGuard ? 0.0 : 1.0 / (1.0 + std::exp(arg));
}

// This is the same curve as NofMUnitTransfer, but the exponent has no guard.
double NofMOutputTransfer(double net, double t, double slope) {
  if (slope == 0.0) return net > t ? 1.0 : (net < t ? 0.0 : 0.5);
  return 1.0 / (1.0 + UnguardedExp(slope * (t - net)));
}

// Writes a one-hot code of vector v into layer 0, where each feature takes NValues consecutive
// inputs. For example, values {1, 2, 3} and a row value of 2 give 0, 1, 0, and a value that is not
// listed gives all zeros.
void NofMInputs(Workbench& wb, int v) {
  std::vector<TNeuron>& in = wb.Net[0];
  // The inputs are written from the features' value lists: a layer shorter than they say, or a vector
  // without a feature, is refused before anything is written.
  if (static_cast<int>(wb.Features.size()) < wb.NumOfFeatures) NotFitting();
  std::size_t width = 0;
  for (int f = 0; f < wb.NumOfFeatures; ++f) width += static_cast<std::size_t>(std::max(0, wb.Features[f].NValues));
  RequireLayerHolds(in.size(), width, "input layer");
  if (v < 0 || wb.Data.size() <= static_cast<std::size_t>(v)) NotFitting();
  RequireLayerHolds(wb.Data[v].size(), static_cast<std::size_t>(std::max(0, wb.NumOfFeatures)), "vector");
  const double* row = wb.Data[v].data();
  int offset = 0;
  for (int f = 0; f < wb.NumOfFeatures; ++f) {
    const TFeature& feat = wb.Features[f];
    // Slots past the end of the Values list stay 0, so an NValues larger than the list never reads
    // beyond it.
    const int known = std::min(feat.NValues, static_cast<int>(feat.Values.size()));
    for (int i = 0; i < feat.NValues; ++i) in[offset + i].Signal = (i < known && row[f] == feat.Values[i]) ? 1.0 : 0.0;
    offset += feat.NValues;
  }
}

// Each feature unit sums only its own feature's slice of the inputs, walked with a running offset,
// and compares the sum with its last weight, Weights[nv].
void NofMFeatureSignals(Workbench& wb, int units, double slope) {
  const int nf = wb.NumOfFeatures;
  const std::vector<TNeuron>& in = wb.Net[0];
  std::vector<TNeuron>& fu = wb.Net[1];
  for (int u = 0; u < units; ++u) {
    int offset = 0;
    for (int f = 0; f < nf; ++f) {
      TNeuron& n = fu[u * nf + f];
      const int nv = wb.Features[f].NValues;
      double net = 0.0;
      for (int i = 0; i < nv; ++i) net += in[offset + i].Signal * n.Weights[i];
      n.Signal = NofMUnitTransfer(net, n.Weights[nv], slope);
      offset += nv;
    }
  }
}

std::string NofMHiddenRefusal(const Workbench& wb) {
  // An empty string means the counts are accepted; callers test only whether it is empty.
  if (std::string refusal = HiddenCountsRefusal(wb, "N-of-M"); !refusal.empty()) return refusal;
  if (Groups(wb) <= 0) return "An N-of-M network needs at least one hidden neuron per class.";
  return "";
}

bool StartNofMBuild(Workbench& wb, int& groups, int& inputs) {
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  if (wb.NumOfVectors <= 0 || k <= 0 || nf <= 0 || static_cast<int>(wb.Features.size()) < nf) {
    wb.Plat.ShowMessage(kNoDataSetYet);
    return false;
  }
  // Padding with zeros keeps indexing by class in range; a zero in the first class is then refused
  // by the group check.
  if (static_cast<int>(wb.HidPerOut.size()) < k) wb.HidPerOut.resize(static_cast<std::size_t>(k), 0);
  if (const std::string refusal = NofMHiddenRefusal(wb); !refusal.empty()) {
    wb.Plat.ShowMessage(refusal);
    return false;
  }
  groups = Groups(wb);
  // The summed value counts give the input width, which must equal the number of inputs NofMInputs
  // writes.
  wb.FeatureValueCount.resize(static_cast<std::size_t>(nf));
  inputs = 0;
  for (int f = 0; f < nf; ++f) {
    wb.FeatureValueCount[f] = wb.Features[f].NValues;
    inputs += wb.Features[f].NValues;
  }
  return true;
}

void BuildNofMFeatureLayers(Workbench& wb, int units, int inputs) {
  const int nf = wb.NumOfFeatures;
  // Any earlier network is discarded; the callers fill layers 2 and 3 afterwards.
  wb.Net.assign(4, {});
  wb.Net[0].assign(static_cast<std::size_t>(inputs), TNeuron{});
  for (TNeuron& n : wb.Net[0]) n.Weights.assign(1, 1.0);
  wb.Net[1].assign(static_cast<std::size_t>(units * nf), TNeuron{});
  for (int u = 0; u < units; ++u)
    for (int f = 0; f < nf; ++f) {
      TNeuron& n = wb.Net[1][static_cast<std::size_t>(u * nf + f)];
      // Value weights start at 0 with a threshold of 0.5, so in step mode no feature unit fires
      // until training lifts a weight above 0.5.
      n.Weights.assign(static_cast<std::size_t>(wb.Features[f].NValues) + 1, 0.0);
      n.Weights.back() = 0.5;
    }
}

void BuildNofMOutputs(Workbench& wb, int groups) {
  wb.Net[3].assign(static_cast<std::size_t>(wb.NumOfClasses), TNeuron{});
  for (TNeuron& n : wb.Net[3]) {
    // Thresholds are counted in NumOfWeights. For example, nf=2 with 3 values each, k=2 and g=1
    // give 4 units×4 + 2×3 + 2×2 = 26.
    n.Weights.assign(static_cast<std::size_t>(groups) + 1, 1.0);
    n.Weights.back() = wb.OutBias;
  }
  int weights = 0;
  for (int l = 1; l < 4; ++l)
    for (const TNeuron& n : wb.Net[l]) weights += static_cast<int>(n.Weights.size());
  wb.NumOfWeights = weights;
}

// Each of the first NumOfVectors vectors must hold a value for every feature and a class in
// 0..k-1.
bool NofMVectorsFit(const Workbench& wb) {
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  if (wb.Data.size() < static_cast<std::size_t>(wb.NumOfVectors) ||
      wb.VectorClass.size() < static_cast<std::size_t>(wb.NumOfVectors))
    return false;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    if (static_cast<int>(wb.Data[v].size()) < nf) return false;
    if (wb.VectorClass[v] < 0 || wb.VectorClass[v] >= k) return false;
  }
  return true;
}

bool CreateFourLayerNet(Workbench& wb) {
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  int g = 0, l0 = 0;
  if (!StartNofMBuild(wb, g, l0)) return false;
  wb.NumOfLayers = 4;
  wb.NetType = 4;
  wb.Layers = {l0, k * g * nf, k * g, k};
  BuildNofMFeatureLayers(wb, k * g, l0);
  wb.Net[2].assign(static_cast<std::size_t>(k * g), TNeuron{});
  for (TNeuron& n : wb.Net[2]) {
    // With all weights 1 and a threshold of 0.5, a hidden unit starts as an OR of its feature
    // units; a threshold of n + 0.5 later means at least n + 1 of them must fire.
    n.Weights.assign(static_cast<std::size_t>(nf) + 1, 1.0);
    n.Weights.back() = 0.5;
  }
  BuildNofMOutputs(wb, g);

  // Every unit starts as "new" and unexpanded, so ForwardFourLayer takes the plain branch until
  // ExpandUnits runs.
  wb.NofMKind.assign(static_cast<std::size_t>(g), std::vector<std::string>(static_cast<std::size_t>(k), "new"));
  wb.FeatureUse.assign(static_cast<std::size_t>(g),
                       std::vector<std::vector<int>>(static_cast<std::size_t>(k), std::vector<int>(static_cast<std::size_t>(nf), 0)));
  wb.ExpandAnd.clear();
  wb.ExpandNofM.clear();
  wb.ExpandBuilt.assign(static_cast<std::size_t>(g * k), 0);
  wb.RuleText.clear();
  wb.ExpandCount = 0;
  wb.CountFeatureUse = 0;
  // This is the use count a feature must exceed to be frequent; ForwardFourLayer and ExpandUnits
  // recompute it with the same formula.
  wb.FrequentUseLimit = static_cast<int>(Round(0.8 * wb.NumOfVectors));

  for (int i = 1; i <= 12; ++i) wb.ParamText[static_cast<std::size_t>(i)].clear();
  wb.ParamText[1] = "four layers (or more?), hid.bias = " + wb.Form1.HidBEdit.Text() + "  out.bias = " + wb.Form1.OutBEdit.Text();
  wb.SingleClassNet = false;
  ++wb.SMLPBuilds;
  SaveWeights(wb, 0);
  return true;
}

void RequireFourLayerNet(const Workbench& wb) {
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  const int g = Groups(wb);
  // Each mismatch with the data set throws: layer sizes, weight lengths per unit, the group count
  // per class, the sizes of the bookkeeping tables and the vectors themselves.
  if (wb.Net.size() != 4 || wb.Layers.size() != 4 || k <= 0 || g <= 0) NotFitting();
  if (static_cast<int>(wb.Features.size()) < nf || static_cast<int>(wb.HidPerOut.size()) < k) NotFitting();
  int l0 = 0;
  for (int f = 0; f < nf; ++f) l0 += wb.Features[f].NValues;
  if (static_cast<int>(wb.Net[0].size()) != l0 || wb.Net[1].size() != static_cast<std::size_t>(k * g * nf) ||
      wb.Net[2].size() != static_cast<std::size_t>(k * g) || wb.Net[3].size() != static_cast<std::size_t>(k))
    NotFitting();
  for (int u = 0; u < k * g; ++u) {
    for (int f = 0; f < nf; ++f)
      if (static_cast<int>(wb.Net[1][u * nf + f].Weights.size()) != wb.Features[f].NValues + 1) NotFitting();
    if (static_cast<int>(wb.Net[2][u].Weights.size()) != nf + 1) NotFitting();
  }
  for (int c = 0; c < k; ++c)
    if (wb.HidPerOut[c] != g || static_cast<int>(wb.Net[3][c].Weights.size()) != g + 1) NotFitting();
  if (wb.NofMKind.size() != static_cast<std::size_t>(g) || wb.FeatureUse.size() != static_cast<std::size_t>(g) ||
      wb.ExpandBuilt.size() != static_cast<std::size_t>(g * k))
    NotFitting();
  if (!NofMVectorsFit(wb)) NotFitting();
}

void ForwardFourLayer(Workbench& wb, int v) {
  RequireStepPass(wb, StepPass::FourLayer);
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  const int g = Groups(wb);
  const double slope = wb.Slope;
  wb.FrequentUseLimit = static_cast<int>(Round(0.8 * wb.NumOfVectors));

  NofMInputs(wb, v);
  NofMFeatureSignals(wb, g * k, slope);
  const std::vector<TNeuron>& fu = wb.Net[1];

  std::vector<TNeuron>& nm = wb.Net[2];
  for (int gi = 0; gi < g; ++gi)
    for (int c = 0; c < k; ++c) {
      const int u = gi * k + c;
      TNeuron& n = nm[u];
      // s points at the nf feature units of hidden unit u, which lie together from u*nf.
      const TNeuron* s = &fu[u * nf];
      if (wb.ExpandBuilt[u] && wb.NofMKind[gi][c] == "expand") {
        // The conjunction over the frequent features and the N-of-M part over the others, each with the
        // threshold the expansion gave it, joined by a two-input AND.
        const TNeuron& andUnit = wb.ExpandAnd[u];
        const TNeuron& nofmUnit = wb.ExpandNofM[u];
        double a = 0.0, b = 0.0;
        for (int f = 0; f < nf; ++f) {
          if (Frequent(wb, gi, c, f))
            a += s[f].Signal * andUnit.Weights[f];
          else
            b += s[f].Signal * nofmUnit.Weights[f];
        }
        const double sa = NofMUnitTransfer(a, andUnit.Weights[nf], slope);
        const double sb = NofMUnitTransfer(b, nofmUnit.Weights[nf], slope);
        // With step units, sa + sb reaches 2 only when both parts fire; one part alone gives 1,
        // which is below 1.5.
        n.Signal = NofMUnitTransfer(sa + sb, 1.5, slope);
      } else {
        double net = 0.0;
        for (int f = 0; f < nf; ++f) {
          const double term = s[f].Signal * n.Weights[f];
          net += term;
          // While CountFeatureUse is 1, each term larger than 0.1 in size counts one use of the
          // feature by this unit; ExpandUnits later compares these counts with FrequentUseLimit.
          if (wb.CountFeatureUse == 1 && std::fabs(term) > 0.1) ++wb.FeatureUse[gi][c][f];
        }
        n.Signal = NofMUnitTransfer(net, n.Weights[nf], slope);
      }
    }

  std::vector<TNeuron>& out = wb.Net[3];
  for (int c = 0; c < k; ++c) {
    // Output c reads hidden units i*k + c, the same class across groups, and uses its last weight
    // as the threshold.
    const int h = wb.HidPerOut[c];
    const double* w = out[c].Weights.data();
    double net = 0.0;
    for (int i = 0; i < h; ++i) net += nm[i * k + c].Signal * w[i];
    out[c].Signal = NofMOutputTransfer(net, w[h], slope);
  }
}

void WriteFourLayerWeights(Workbench& wb) {
  const std::string path = wb.ResultsPrefix + "_wp.txt";
  // The record is appended whole or not at all.
  AtomicOfstream file(path, std::ios::binary | std::ios::app);
  if (!file) throw FileError("Cannot write file " + path);
  std::string s;
  // Only layers 1 to 3 are written; the fixed weights of the input layer are left out.
  for (int l = 1; l <= 3 && l < static_cast<int>(wb.Net.size()); ++l) {
    const std::string layer = IntToStr(l) + ".";
    for (std::size_t n = 0; n < wb.Net[l].size(); ++n) {
      const TNeuron& unit = wb.Net[l][n];
      const std::string prefix = layer + IntToStr(static_cast<std::int64_t>(n)) + ".";
      s += prefix + "s= " + FormatReal(unit.Signal) + "\n";
      for (std::size_t i = 0; i < unit.Weights.size(); ++i)
        s += prefix + IntToStr(static_cast<std::int64_t>(i)) + "= " + FormatReal(unit.Weights[i]) + "\n";
      s += "\n";
    }
  }
  // A line of asterisks closes each record, so the appended snapshots stay apart.
  s += std::string(44, '*') + "\n\n";
  file << s;
  CloseWritten(file);
}

// Searches the layer-1 value weights one at a time: each is tried at +1 and -1, and a trial is
// kept only if its error is below the best so far. Thresholds are never changed. The -1 trial is
// compared with a best that may already include the +1 result, so it wins only if it is lower
// still.
void TrainFourLayerValueWeights(Workbench& wb) {
  WriteFourLayerWeights(wb);
  double best = EvaluateNetwork(wb);
  if (wb.NumOfEpochs <= 0) return;
  const int nf = wb.NumOfFeatures;
  std::vector<TNeuron>& fu = wb.Net[1];
  for (int e = 0; e < wb.NumOfEpochs; ++e)
    for (std::size_t j = 0; j < fu.size(); ++j) {
      // Feature units are stored at u*nf + f, so j % nf gives the feature; for example nf = 3 and
      // j = 7 give feature 1.
      const int nv = wb.Features[static_cast<int>(j % static_cast<std::size_t>(nf))].NValues;
      for (int i = 0; i < nv; ++i) {
        double& w = fu[j].Weights[i];
        const double w0 = w;
        double d = 0.0;
        w = w0 + 1.0;
        double err = EvaluateNetwork(wb);
        // The snapshot holds the +1 trial weight whether or not that trial is kept.
        WriteFourLayerWeights(wb);
        if (err < best) {
          best = err;
          d = 1.0;
        }
        w = w0 - 1.0;
        err = EvaluateNetwork(wb);
        if (err < best) {
          best = err;
          d = -1.0;
        }
        // d stays 0 when neither trial improved, which restores the weight.
        w = w0 + d;
      }
    }
}

// Each hidden unit in turn tries thresholds n + 0.5 for n = 1..nf-1, with the earlier units
// already fixed. ebest carries over between units, and "<=" lets the largest n win among equal
// errors. A threshold of 0.5 remains only if no trial does as well.
int SearchNofMThresholds(Workbench& wb) {
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  const int g = Groups(wb);
  double ebest = EvaluateNetwork(wb);
  wb.ExpandCount = 0;
  for (int gi = 0; gi < g; ++gi)
    for (int c = 0; c < k; ++c) {
      TNeuron& unit = wb.Net[2][gi * k + c];
      double bestT = 0.5;
      for (int n = 1; n <= nf - 1; ++n) {
        unit.Weights[nf] = n + 0.5;
        const double err = EvaluateNetwork(wb);
        if (err <= ebest) {
          bestT = n + 0.5;
          ebest = err;
        }
      }
      std::string& kind = wb.NofMKind[gi][c];
      // For example, with nf = 4 a threshold of 0.5 is "or", 3.5 is "and", and 1.5 or 2.5 is
      // "expand". With nf = 1 the loop is empty, so the unit is "or".
      if (bestT == 0.5) {
        kind = "or";
      } else if (bestT == nf - 0.5) {
        kind = "and";
      } else {
        kind = "expand";
        ++wb.ExpandCount;
      }
      unit.Weights[nf] = bestT;
    }
  return wb.ExpandCount;
}

void ExpandUnits(Workbench& wb) {
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  const int g = Groups(wb);
  // The tables are rebuilt from scratch, so units not marked "expand" keep ExpandBuilt 0 and
  // default neurons.
  wb.ExpandAnd.assign(static_cast<std::size_t>(g * k), TNeuron{});
  wb.ExpandNofM.assign(static_cast<std::size_t>(g * k), TNeuron{});
  wb.ExpandBuilt.assign(static_cast<std::size_t>(g * k), 0);
  wb.FrequentUseLimit = static_cast<int>(Round(0.8 * wb.NumOfVectors));
  for (int gi = 0; gi < g; ++gi)
    for (int c = 0; c < k; ++c) {
      if (wb.NofMKind[gi][c] != "expand") continue;
      const int u = gi * k + c;
      const TNeuron& unit = wb.Net[2][u];
      int na = 0;
      for (int f = 0; f < nf; ++f)
        if (Frequent(wb, gi, c, f)) ++na;
      // Both parts copy the unit's weights and differ only in their thresholds. For example nf =
      // 5, threshold 3.5 and 2 frequent features give the AND part 1.5 (both frequent features)
      // and the N-of-M part 1.5 (at least 2 of the other 3), which makes at least 4 in all.
      wb.ExpandAnd[u] = unit;
      wb.ExpandNofM[u] = unit;
      wb.ExpandAnd[u].Weights[nf] = na - 0.5;
      wb.ExpandNofM[u].Weights[nf] = unit.Weights[nf] - na;
      wb.ExpandBuilt[u] = 1;
    }
}

std::string NofMUnitTerms(const Workbench& wb, int g, int c) {
  const StepRules rules = BuildStepRules(wb);
  // Units are indexed by class first and then by group; .at throws when either index is out of
  // range.
  return RuleText(rules.Features, rules.Units.at(static_cast<std::size_t>(c)).at(static_cast<std::size_t>(g)));
}

std::string ExpandedUnitTerms(const Workbench& wb, int g, int c) { return NofMUnitTerms(wb, g, c); }

void WriteNofMRules(Workbench& wb) {
  const int k = wb.NumOfClasses;
  // Each class's rule combines its units as its output does: every unit's N is written, and an
  // expanded unit is its conjunction part and its N-of-M part.
  const StepRules rules = BuildStepRules(wb);
  // One line per class is stored as "class c if " followed by the rule; the bare texts also feed
  // the agreement count.
  wb.RuleText.assign(static_cast<std::size_t>(k), std::string());
  std::vector<std::string> texts;
  for (int c = 0; c < k; ++c) {
    texts.push_back(ClassRuleText(rules.Features, rules.Classes[static_cast<std::size_t>(c)], "    or  "));
    wb.RuleText[static_cast<std::size_t>(c)] = "class " + IntToStr(c) + " if  " + texts.back();
  }
  const std::string path = wb.ResultsPrefix + "_rf.txt";
  // This file is truncated, while the weights file is appended to.
  AtomicOfstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw FileError("Cannot write file " + path);
  for (const std::string& line : wb.RuleText) file << line << "\n";
  for (const std::string& note : RulesBlockNotes(wb, rules, {{texts, false}})) file << note << "\n";
  file << RulesAgreementLine(StepRulesAgreement(wb, rules.Features, texts), wb.NumOfVectors) << "\n";
  // Closing before the last check makes a failure while flushing on close raise FileError too.
  file.close();
  if (!file) throw FileError("Cannot write file " + path);
}

// CountFeatureUse stays 0 through building, training and the threshold search, so FeatureUse
// counts come only from the evaluation that follows. It stays 1 during retraining. Rules are
// written only when at least one unit was expanded.
void RunNofMFourLayer(Workbench& wb) {
  wb.CountFeatureUse = 0;
  if (!CreateFourLayerNet(wb)) return;
  TrainFourLayerValueWeights(wb);
  SearchNofMThresholds(wb);
  wb.CountFeatureUse = 1;
  EvaluateNetwork(wb);
  if (wb.ExpandCount > 0) {
    ExpandUnits(wb);
    TrainFourLayerValueWeights(wb);
    WriteNofMRules(wb);
  }
}

}  // namespace wl
