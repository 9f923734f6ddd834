/*
 * Builds, validates and evaluates the L-unit network of an SMLP. InitLUnitNet turns every run of a
 * feature's cut points into a triple of step neurons (LUnitN1, LUnitN2, LUnitN3) and one input. It
 * sizes the hidden and output layers, records in InputFeature and InputValue which feature and
 * slot each input reads, and keeps the training values and deviations of the continuous features.
 * RequireLUnitNet and ForwardLUnitNet check every layer and table size before indexing.
 * ForwardLUnitNet then fills the signals for one vector, collecting the firing inputs in
 * ActiveInputs so the hidden sums skip zeros. LUnitRefusal screens the settings before a run,
 * while LUnitValueText and StepInputCount map input slots back to features for rule text.
 */
#include "smlp/lunit_net.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "smlp/smlp_network.h"
#include "state/workbench.h"
#include "training/prepare_run.h"

namespace wl {

namespace {

// Every shape mismatch in this file ends in this one exception.
[[noreturn]] void NotFitting() {
  throw WlError("The L-unit network does not fit the data set. Train the network again.");
}

// The table must have an entry at index n because InitLUnitNet reads CutPoints[f][s + 1] for s up
// to n - 1; e.g. n = 3 needs at least 4 entries.
int CutPointCount(const Workbench& wb, std::size_t f) {
  if (f >= wb.NumCutPoints.size() || f >= wb.CutPoints.size()) return 0;
  const int n = wb.NumCutPoints[f];
  // Entries 1 .. n hold the run starts; a table shorter than that has no usable runs.
  if (n < 1 || wb.CutPoints[f].size() <= static_cast<std::size_t>(n)) return 0;
  return n;
}

// Only Weights[0], the bound, is read by the forward pass.
TNeuron StepNeuron(double bound) {
  TNeuron n;
  n.Weights = {bound, 1.0};
  return n;
}

void LogLine(Workbench& wb, const std::string& line) {
  if (!wb.LogFile.is_open()) return;  // the bounds are only a record: building does not depend on it
  wb.LogFile << line << '\n';
}

// Gives 1 above theta, 0 below and exactly 0.5 at theta; e.g. net 2 against theta 2 yields 0.5.
inline double Step(double net, double theta) { return SignOf(net - theta) * 0.5 + 0.5; }

}  // namespace

int LUnitInputCount(const Workbench& wb) {
  int n = 0;
  for (std::size_t f = 0; f < static_cast<std::size_t>(std::max(0, wb.NumOfFeatures)); ++f) n += CutPointCount(wb, f);
  return n;
}

// The mode argument is ignored, so every call builds the same layout.
void InitLUnitNet(Workbench& wb, std::uint8_t /*mode*/) {
  const std::size_t nf = static_cast<std::size_t>(std::max(0, wb.NumOfFeatures));
  const int classes = wb.NumOfClasses;
  wb.LUnitN1.clear();
  wb.LUnitN2.clear();
  wb.LUnitN3.clear();
  wb.FeatureValueCount.assign(nf, 0);
  std::vector<int> unitFeature, unitSlot;
  for (std::size_t f = 0; f < nf; ++f) {
    const int n = CutPointCount(wb, f);
    wb.FeatureValueCount[f] = n;
    // Bounds chain: each upper bound becomes the next lower bound, so a feature's intervals are
    // contiguous; with n = 3 and CutPoints[f][2], [3] equal to 2.5 and 4.0 the intervals are
    // (-10000, 2.5), (2.5, 4.0), (4.0, 10000).
    double b1 = kLUnitLow;
    for (int s = 1; s <= n; ++s) {
      const double b2 = s < n ? wb.CutPoints[f][static_cast<std::size_t>(s) + 1] : kLUnitHigh;
      wb.LUnitN1.push_back(StepNeuron(b1));
      wb.LUnitN2.push_back(StepNeuron(b2));
      TNeuron n3;
      // These weights are stored, but ForwardLUnitNet computes the unit's answer from the literal
      // 1.5 and the two signals, not from them.
      n3.Weights = {1.5, 1.0, -1.0};
      wb.LUnitN3.push_back(n3);
      unitFeature.push_back(static_cast<int>(f));
      // The slot is 0-based within its feature, the index LUnitValueText later reads.
      unitSlot.push_back(s - 1);
      LogLine(wb, "N1.b=" + FloatToStr(b1) + "     N2.b=" + FloatToStr(b2));
      b1 = b2;
    }
  }
  LogLine(wb, "");

  const int l0 = static_cast<int>(wb.LUnitN3.size());
  const int l1 = kLUnitHiddenPerClass * classes;
  const double hidBias = FieldFloat(wb.Form1.HidBEdit);
  const double outBias = FieldFloat(wb.Form1.OutBEdit);
  wb.NumOfLayers = 3;
  wb.Layers = {l0, l1, classes};
  wb.Net.assign(3, {});
  wb.Net[0].resize(static_cast<std::size_t>(l0));
  for (TNeuron& n : wb.Net[0]) n.Weights.assign(1, 1.0);
  wb.Net[1].resize(static_cast<std::size_t>(l1));
  for (TNeuron& n : wb.Net[1]) {
    // One zero weight per input plus the threshold at index l0, which Step compares against.
    n.Weights.assign(static_cast<std::size_t>(l0) + 1, 0.0);
    n.Weights[static_cast<std::size_t>(l0)] = hidBias;
    n.OldWeights.assign(static_cast<std::size_t>(l0) + 1, 0.0);
  }
  wb.Net[2].resize(static_cast<std::size_t>(classes));
  for (TNeuron& n : wb.Net[2]) {
    // Indices 0 to 2 weigh the class's three hidden neurons and index 3 is the threshold.
    n.Weights = {1.0, -1.0, 1.0, outBias};
    n.OldWeights.assign(4, 0.0);
  }
  wb.SMLPOutWeights = {1.0, -1.0, 1.0, 1.0};

  wb.LayerInputs = {l0, kLUnitHiddenPerClass, 0, 0};
  // E.g. l0 = 10 inputs and 2 classes: 6 hidden neurons times 11 weights plus 2 times 4 gives 74.
  wb.NumOfWeights = l1 * (l0 + 1) + classes * 4;
  wb.InputFeature = std::move(unitFeature);
  wb.InputValue = std::move(unitSlot);
  // One signal table per non-input layer, each with one row of NumOfVectors zeros per neuron.
  wb.SignalTable.assign(2, {});
  for (int l = 1; l < 3; ++l)
    wb.SignalTable[static_cast<std::size_t>(l - 1)].assign(
        static_cast<std::size_t>(wb.Layers[static_cast<std::size_t>(l)]),
        std::vector<double>(static_cast<std::size_t>(std::max(0, wb.NumOfVectors)), 0.0));
  // Only grows, so a longer list kept from an earlier net stays.
  wb.ActiveInputs.resize(std::max(wb.ActiveInputs.size(), static_cast<std::size_t>(l0)));
  KeepIntervalTrainingSet(wb);
  wb.NetType = 3;
  wb.LUnitsMode = 1;
  wb.SingleClassNet = false;
  ++wb.SMLPBuilds;
}

void RequireLUnitNet(const Workbench& wb) {
  const int classes = wb.NumOfClasses;
  if (wb.Net.size() != 3 || wb.Layers.size() != 3 || classes < 1) NotFitting();
  const int l0 = wb.Layers[0];
  const auto units = static_cast<std::size_t>(l0);
  if (wb.LUnitN1.size() != units || wb.LUnitN2.size() != units || wb.LUnitN3.size() != units ||
      wb.Net[0].size() != units || wb.InputFeature.size() != units)
    NotFitting();
  for (int f : wb.InputFeature)
    if (f < 0 || f >= wb.NumOfFeatures || static_cast<std::size_t>(f) >= wb.Features.size()) NotFitting();
  for (std::size_t k = 0; k < units; ++k)
    if (wb.LUnitN1[k].Weights.empty() || wb.LUnitN2[k].Weights.empty()) NotFitting();
  // HidPerOut[0] is taken as the hidden count of every class, at most kLUnitHiddenPerClass.
  if (wb.HidPerOut.empty() || wb.HidPerOut[0] < 0 || wb.HidPerOut[0] > kLUnitHiddenPerClass)
    throw WlError("An L-unit network holds at most " + IntToStr(kLUnitHiddenPerClass) +
                  " hidden neurons per class; the class 0 has " + IntToStr(wb.HidPerOut.empty() ? 0 : wb.HidPerOut[0]) +
                  ".");
  // At least classes times HidPerOut[0] hidden neurons must exist; extra neurons are allowed.
  if (wb.Net[1].size() < static_cast<std::size_t>(classes) * static_cast<std::size_t>(wb.HidPerOut[0])) NotFitting();
  for (const TNeuron& n : wb.Net[1])
    if (n.Weights.size() < units + 1) NotFitting();
  if (wb.Net[2].size() != static_cast<std::size_t>(classes)) NotFitting();
  for (const TNeuron& n : wb.Net[2])
    if (n.Weights.size() < 4) NotFitting();
  if (wb.Data.size() < static_cast<std::size_t>(wb.NumOfVectors)) NotFitting();
  for (int v = 0; v < wb.NumOfVectors; ++v)
    if (wb.Data[static_cast<std::size_t>(v)].size() < wb.Features.size()) NotFitting();
}

void ForwardLUnitNet(Workbench& wb, int v, int hiddenPerClass) {
  RequireStepPass(wb, StepPass::LUnits);
  if (hiddenPerClass > kLUnitHiddenPerClass)
    throw WlError("An L-unit network holds at most " + IntToStr(kLUnitHiddenPerClass) + " hidden neurons per class.");
  const int classes = wb.NumOfClasses;
  if (wb.Net.size() != 3 || wb.Layers.size() != 3 || classes < 1 || hiddenPerClass < 0 || v < 0 ||
      wb.Data.size() <= static_cast<std::size_t>(v))
    NotFitting();
  const int l0 = wb.Layers[0];
  // The L-units are written from their list of features: a layer or a list shorter than the units, or a
  // feature the vector does not have, is refused before anything is written.
  const auto units = static_cast<std::size_t>(std::max(0, l0));
  RequireLayerHolds(wb.Net[0].size(), units, "input layer");
  RequireLayerHolds(wb.LUnitN1.size(), units, "L-unit layer");
  RequireLayerHolds(wb.LUnitN2.size(), units, "L-unit layer");
  RequireLayerHolds(wb.LUnitN3.size(), units, "L-unit layer");
  RequireLayerHolds(wb.InputFeature.size(), units, "L-unit layer");
  for (std::size_t k = 0; k < units; ++k) {
    const int f = wb.InputFeature[k];
    if (f < 0 || static_cast<std::size_t>(f) >= wb.Features.size() ||
        static_cast<std::size_t>(f) >= wb.Data[static_cast<std::size_t>(v)].size() || wb.LUnitN1[k].Weights.empty() ||
        wb.LUnitN2[k].Weights.empty())
      NotFitting();
  }
  RequireLayerHolds(wb.Net[1].size(), static_cast<std::size_t>(classes) * static_cast<std::size_t>(hiddenPerClass),
                    "hidden layer");
  RequireLayerHolds(wb.Net[2].size(), static_cast<std::size_t>(classes), "output layer");
  for (std::size_t j = 0; j < static_cast<std::size_t>(classes) * static_cast<std::size_t>(hiddenPerClass); ++j)
    if (wb.Net[1][j].Weights.size() < units + 1) NotFitting();
  for (int c = 0; c < classes; ++c)
    if (wb.Net[2][static_cast<std::size_t>(c)].Weights.size() < 4) NotFitting();
  const double* row = wb.Data[static_cast<std::size_t>(v)].data();
  const bool masked = wb.FeatureMask.size() == wb.Features.size();
  std::vector<int>& active = wb.ActiveInputs;
  // Sized to l0 so that every firing unit below has a slot in the list.
  if (active.size() < static_cast<std::size_t>(l0)) active.resize(static_cast<std::size_t>(l0));
  int nActive = 0;

  // The L-units: 1 strictly inside the interval; a feature the discretization eliminated ("n/a") or that
  // the run masked out stays silent.
  for (int k = 0; k < l0; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    const auto f = static_cast<std::size_t>(wb.InputFeature[uk]);
    const double x = row[f];
    TNeuron& n1 = wb.LUnitN1[uk];
    TNeuron& n2 = wb.LUnitN2[uk];
    TNeuron& n3 = wb.LUnitN3[uk];
    n1.Signal = SignOf(x - n1.Weights[0]);
    n2.Signal = SignOf(x - n2.Weights[0]);
    // With n1 and n2 in {-1, 0, 1} the sum is never 0, so the result is 1 or 0: x strictly between
    // the bounds gives 1 - 1.5 + 1 = 0.5, hence 1; x equal to a bound gives -0.5, hence 0.
    n3.Signal = SignOf(n1.Signal - 1.5 - n2.Signal) * 0.5 + 0.5;
    // A prefix test: any feature name beginning with "n/a" silences its units, as does a mask
    // entry other than 1 when the mask matches the features.
    const bool silent = wb.Features[f].Name.compare(0, 3, "n/a") == 0 || (masked && wb.FeatureMask[f] != 1);
    if (silent) n3.Signal = 0.0;
    wb.Net[0][uk].Signal = n3.Signal;
    // Records only units answering exactly 1; nActive never exceeds l0.
    if (n3.Signal == 1.0) active[static_cast<std::size_t>(nActive++)] = k;
  }

  // Hidden neurons: the units that answer 0 add nothing to the sums.
  std::vector<TNeuron>& hid = wb.Net[1];
  const int hidden = classes * std::max(0, hiddenPerClass);
  for (int j = 0; j < hidden; ++j) {
    const double* w = hid[static_cast<std::size_t>(j)].Weights.data();
    double net = 0.0;
    // Summing only the active weights equals the full dot product, since every other input is 0.
    for (int a = 0; a < nActive; ++a) net += w[active[static_cast<std::size_t>(a)]];
    hid[static_cast<std::size_t>(j)].Signal = Step(net, w[l0]);
  }

  // Outputs: class c from its hidden neurons k x NumOfClasses + c, against its fourth weight.
  std::vector<TNeuron>& out = wb.Net[2];
  for (int c = 0; c < classes; ++c) {
    const double* w = out[static_cast<std::size_t>(c)].Weights.data();
    double net = 0.0;
    // Class c reads hidden neurons c, classes + c, 2 x classes + c; e.g. with 2 classes class 1
    // reads 1, 3 and 5. The threshold stays at index 3 whatever hiddenPerClass is.
    for (int k = 0; k < hiddenPerClass; ++k) net += hid[static_cast<std::size_t>(k * classes + c)].Signal * w[k];
    out[static_cast<std::size_t>(c)].Signal = Step(net, w[3]);
  }
}

std::string LUnitRefusal(const Workbench& wb) {
  int continuous = 0;
  for (const TFeature& f : wb.Features)
    if (f.Kind == 'c') ++continuous;
  if (continuous == 0) return "\"L-units\" read continuous features; the data set has none. Clear \"L-units\" to train an SMLP network.";
  // The loop stops at the end of HidPerOut, so an empty list reaches no index and passes.
  for (int c = 0; c < wb.NumOfClasses && c < static_cast<int>(wb.HidPerOut.size()); ++c) {
    if (wb.HidPerOut[static_cast<std::size_t>(c)] > kLUnitHiddenPerClass)
      return "An L-unit network holds at most " + IntToStr(kLUnitHiddenPerClass) +
             " hidden neurons per class (class " + IntToStr(c) + " has " +
             IntToStr(wb.HidPerOut[static_cast<std::size_t>(c)]) + "). Set the hidden neurons of the classes to 3 or fewer.";
    if (wb.HidPerOut[static_cast<std::size_t>(c)] != wb.HidPerOut[0])
      return "An SMLP network needs the same number of hidden neurons for every class (class 0 has " +
             IntToStr(wb.HidPerOut[0]) + ", class " + IntToStr(c) + " has " +
             IntToStr(wb.HidPerOut[static_cast<std::size_t>(c)]) + "). Set the hidden neurons of the classes alike.";
  }
  return "";
}

void KeepIntervalTrainingSet(Workbench& wb) {
  wb.IntervalDeviation = ContinuousDeviations(wb);
  const std::size_t nf = wb.Features.size();
  wb.IntervalTrainingValues.assign(nf, {});
  // Limited to the rows actually present, and rows too short for f are skipped below, so a list
  // can hold fewer than NumOfVectors values.
  const auto n = std::min(static_cast<std::size_t>(std::max(0, wb.NumOfVectors)), wb.Data.size());
  for (std::size_t f = 0; f < nf; ++f) {
    if (wb.Features[f].Kind != 'c') continue;
    for (std::size_t v = 0; v < n; ++v)
      if (f < wb.Data[v].size()) wb.IntervalTrainingValues[f].push_back(wb.Data[v][f]);
  }
}

std::vector<double> ContinuousDeviations(const Workbench& wb) {
  const std::size_t nf = wb.Features.size();
  std::vector<double> deviation(nf, 0.0);
  const auto n = static_cast<std::size_t>(std::max(0, wb.NumOfVectors));
  // Fewer than two vectors, or fewer rows than NumOfVectors, give all zeros, which avoids the n -
  // 1 division by zero.
  if (n < 2 || wb.Data.size() < n) return deviation;
  for (std::size_t f = 0; f < nf; ++f) {
    if (wb.Features[f].Kind != 'c') continue;
    long double sum = 0;
    // A missing entry counts as 0 in both the mean and the squares.
    for (std::size_t v = 0; v < n; ++v) sum += f < wb.Data[v].size() ? wb.Data[v][f] : 0.0;
    const long double mean = sum / static_cast<long double>(n);
    long double squares = 0;
    for (std::size_t v = 0; v < n; ++v) {
      const long double d = (f < wb.Data[v].size() ? wb.Data[v][f] : 0.0) - mean;
      squares += d * d;
    }
    // Sample deviation with n - 1; e.g. values 1, 2, 3 give mean 2, squares 2, 2 / 2 = 1,
    // deviation 1.
    deviation[f] = static_cast<double>(std::sqrt(squares / static_cast<long double>(n - 1)));
  }
  return deviation;
}

int StepInputCount(const Workbench& wb, std::size_t f) {
  // Any nonzero LUnitsMode uses FeatureValueCount when it has an entry for f; otherwise the
  // feature's one-hot value count.
  if (wb.LUnitsMode != 0 && f < wb.FeatureValueCount.size()) return wb.FeatureValueCount[f];
  return f < wb.Features.size() ? wb.Features[f].NValues : 0;
}

std::string LUnitValueText(const Workbench& wb, int f, int v) {
  const auto uf = static_cast<std::size_t>(f);
  const auto uv = static_cast<std::size_t>(v);
  const TFeature& feat = wb.Features[uf];
  if (feat.Kind == 'c') {
    const TNeuron* n1 = nullptr;
    const TNeuron* n2 = nullptr;
    // Mode 7 reads the bounds from LNet1 and LNet2, indexed by feature and slot.
    if (wb.LUnitsMode == 7) {
      if (uf < wb.LNet1.size() && uv < wb.LNet1[uf].size() && uf < wb.LNet2.size() && uv < wb.LNet2[uf].size()) {
        n1 = &wb.LNet1[uf][uv];
        n2 = &wb.LNet2[uf][uv];
      }
    } else {
      // Otherwise v is offset by the unit counts of all earlier features; e.g. counts {3, 2}, f =
      // 1, v = 1 give unit 4.
      std::size_t k = uv;
      for (std::size_t g = 0; g < uf && g < wb.FeatureValueCount.size(); ++g)
        k += static_cast<std::size_t>(std::max(0, wb.FeatureValueCount[g]));
      if (k < wb.LUnitN1.size() && k < wb.LUnitN2.size()) {
        n1 = &wb.LUnitN1[k];
        n2 = &wb.LUnitN2[k];
      }
    }
    if (n1 && n2 && !n1->Weights.empty() && !n2->Weights.empty())
      return FixedDisplayText(n1->Weights[0], 8, 2) + "_" + FixedDisplayText(n2->Weights[0], 8, 2);
    // Without both neurons and their bounds the slot index itself is the label.
    return IntToStr(v);
  }
  // A symbolic value by its name, not by its index.
  if (uv < feat.Symbols.size()) return feat.Symbols[uv];
  // Without a symbol, the stored numeric value is used, and failing that the index as a number.
  if (uv < feat.Values.size()) return FloatToStr(feat.Values[uv]);
  return FloatToStr(static_cast<double>(v));
}

}  // namespace wl
