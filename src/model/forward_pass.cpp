/*
 * Checks that the network in place fits the loaded data set and the structure the window chooses,
 * and computes the signals of one vector through it. RequireShape checks the layer counts and each
 * neuron's weight count for a layout, and RequireEvaluable adds the data-set checks on top of it.
 * ForwardPass assumes those checks have passed; ComputeSignals runs a check and then the pass.
 * Every pass first sets StretchOffset, because StandardLayer reads it, and then adds its transfer
 * evaluations to SigmoidCount. SmlpSignals and PrepareEvalSignals serve the per-layer passes over
 * the training set, which write into EvalSignals rather than into the neurons.
 */
#include "model/forward_pass.h"

#include <algorithm>

#include "model/create_network.h"
#include "model/input_coding.h"
#include "model/layer_transfer.h"
#include "state/workbench.h"
#include "model/vector_state.h"

namespace wl {

NetStructure ChosenStructure(const Workbench& wb) {
  const TForm1& f = wb.Form1;
  // The checks run in this order, so when several boxes are checked the first one here wins. When
  // none is checked the result is None.
  if (f.FApproxBox.Checked()) return NetStructure::FunctionApprox;
  if (f.SkipCheck.Checked()) return NetStructure::Skip;
  if (f.FullConn.Checked()) return NetStructure::Standard;
  if (f.strbox.Checked()) return NetStructure::Smlp;
  return NetStructure::None;
}

bool HasSkipConnections(const Workbench& wb) {
  const std::vector<int>& L = wb.Layers;
  // For example, Layers {4, 3, 2} with LayerInputs[1] = 7 = 3 + 4 has skip connections.
  return L.size() == 3 && wb.LayerInputs.size() >= 2 && L[0] > 0 && wb.LayerInputs[1] == L[1] + L[0];
}

namespace {

[[noreturn]] void NotFitting(const char* what) {
  throw WlError(std::string("The network does not fit ") + what + ". Create the network again.");
}

void RequireShape(const Workbench& wb, NetLayout layout, const EvalNeeds& needs) {
  // NotFitting always throws, so each fail(...) below ends the check.
  auto fail = NotFitting;
  const std::vector<int>& L = wb.Layers;
  const std::size_t nl = L.size();
  // A network needs two to four layers and one neuron vector per layer.
  if (nl < 2 || nl > 4 || wb.Net.size() != nl) fail("the chosen structure");
  for (std::size_t l = 0; l < nl; ++l)
    if (L[l] < 0 || wb.Net[l].size() != static_cast<std::size_t>(L[l])) fail("the chosen structure");
  // Every input neuron must hold its scaling weight.
  if (needs.InputWeights)
    for (const TNeuron& n : wb.Net[0])
      if (n.Weights.empty()) fail("the chosen structure");

  // Every neuron of layer l must hold at least count weights.
  auto needWeights = [&](std::size_t l, std::size_t count) {
    for (const TNeuron& n : wb.Net[l])
      if (n.Weights.size() < count) fail("the chosen structure");
  };
  switch (layout) {
    case NetLayout::Standard:
      for (std::size_t l = 1; l < nl; ++l)
        needWeights(l, static_cast<std::size_t>(std::max(L[l - 1], wb.LayerInputs[l - 1])) + 1);
      break;
    case NetLayout::Skip:
      if (nl != 3) fail("the chosen structure");
      needWeights(1, static_cast<std::size_t>(std::max(L[0], wb.LayerInputs[0])) + 1);
      // Output neurons read the hidden signals, then the inputs, then the threshold. With 3 hidden
      // neurons and 4 inputs that is 8 weights, and the threshold sits at index 7.
      needWeights(2, static_cast<std::size_t>(std::max(L[1] + L[0], wb.LayerInputs[1])) + 1);
      break;
    case NetLayout::Smlp: {
      // A perceptron has the shape of an SMLP often enough (three layers, as many hidden neurons as the
      // classes' groups): what decides is the kind of the network in place.
      if (!StepNetworkInPlace(wb)) throw WlError(kPerceptronNotSmlp);
      if (nl != 3) fail("the chosen structure");
      needWeights(1, static_cast<std::size_t>(L[0]) + 1);
      // One HidPerOut entry is needed per class, that is per output neuron.
      if (wb.HidPerOut.size() < static_cast<std::size_t>(L[2])) fail("the chosen structure");
      // Hidden unit k of class c is unit k * classes + c.
      for (int c = 0; c < L[2]; ++c) {
        const int k = wb.HidPerOut[c];
        if (k < 0) fail("the chosen structure");
        // Output c reads k weights and then its threshold at w[k].
        if (wb.Net[2][c].Weights.size() < static_cast<std::size_t>(k) + 1) fail("the chosen structure");
        // The highest hidden index class c uses is (k - 1) * classes + c, computed in long. With 2
        // classes, k = 3 and c = 1 that is 5, so L[1] must be at least 6.
        if (k > 0 && static_cast<long>(k - 1) * L[2] + c >= L[1]) fail("the chosen structure");
      }
      break;
    }
  }

  // This runs after the structure checks, so a shape fault is reported as "the chosen structure"
  // before a coding mismatch is reported as "the data set".
  if (InputLayerSize(wb.Features) != L[0]) fail("the data set");
}

}  // namespace

void RequireSignalsRecordable(const Workbench& wb) {
  EvalNeeds needs;
  needs.Classes = false;
  needs.InputWeights = true;
  // The Skip layout is checked only when the window chooses skip connections; every other
  // structure is checked as Standard.
  RequireEvaluable(wb, ChosenStructure(wb) == NetStructure::Skip ? NetLayout::Skip : NetLayout::Standard, needs);
  if (wb.Net.size() < 2) throw WlError("The network has no layer above its inputs: no signals to record");
}

void RequireEvaluable(const Workbench& wb, NetLayout layout, const EvalNeeds& needs, int onlyVector) {
  auto fail = NotFitting;
  RequireShape(wb, layout, needs);
  if (wb.Layers.back() < 1) fail("the chosen structure");
  const int nv = wb.NumOfVectors;
  // The row-count check covers all nv vectors, even when onlyVector narrows the per-row checks
  // below.
  if (nv < 0 || wb.Data.size() < static_cast<std::size_t>(nv)) fail("the data set");
  int first = 0, last = nv;
  if (onlyVector >= 0) {
    if (onlyVector >= nv) throw WlError("No vector " + IntToStr(onlyVector) + " in the data set");
    first = onlyVector;
    last = onlyVector + 1;
  }
  const std::size_t width = wb.Features.size();
  for (int v = first; v < last; ++v)
    if (wb.Data[v].size() < width) fail("the data set");
  if (needs.Classes) {
    if (wb.VectorClass.size() < static_cast<std::size_t>(nv)) fail("the data set");
    for (int v = first; v < last; ++v)
      if (wb.VectorClass[v] < 0 || wb.VectorClass[v] >= std::max(1, wb.NumOfClasses)) fail("the data set");
  }
  if (needs.VectorWeights && wb.VectorWeight.size() < static_cast<std::size_t>(nv)) fail("the data set");
  if (needs.Targets && wb.TargetValue.size() < static_cast<std::size_t>(nv)) fail("the data set");
}

void RequireEvaluable(const Workbench& wb, NetLayout layout, const EvalNeeds& needs, const EvalOptions& o) {
  // The error these options give must be defined on the outputs the network gives.
  if (layout != NetLayout::Smlp) RequireEntropyOutputRange(wb, o);
  // Once a run has found the network fitting, only the shape is checked again, not each vector.
  if (!o.NetworkFits) {
    RequireEvaluable(wb, layout, needs);
    return;
  }
  RequireShape(wb, layout, needs);
  if (wb.Layers.back() < 1) NotFitting("the chosen structure");
}

void SmlpSignals(const Workbench& wb, const double* in, double* hid, double* out, double slope) {
  const std::vector<int>& L = wb.Layers;
  const int n0 = L[0], n1 = L[1], classes = L[2];
  auto step = [](double net, double theta) {
    // The sign of net - theta maps to 0, 0.5 or 1. For example, net = theta gives 0.5 * 0 + 0.5 =
    // 0.5.
    return 0.5 * static_cast<double>((net > theta) - (net < theta)) + 0.5;
  };
  for (int j = 0; j < n1; ++j) {
    const double* w = wb.Net[1][j].Weights.data();
    const double net = Dot(in, w, n0);
    if (slope != 0.0) {
      const double arg = (w[n0] - net) * slope;
      // Hidden units are guarded. Past kExpGuard the output takes its limit 0.
      hid[j] = arg > kExpGuard ? 0.0 : 1.0 / (1.0 + std::exp(arg));
    } else {
      hid[j] = step(net, w[n0]);
    }
  }
  for (int c = 0; c < classes; ++c) {
    const int k = wb.HidPerOut[c];
    const double* w = wb.Net[2][c].Weights.data();
    double net = 0.0;
    // Class c's units are interleaved. With 3 classes, c = 1 and k = 2, the sum reads hid[1] and
    // hid[4].
    for (int t = 0; t < k; ++t) net += hid[t * classes + c] * w[t];
    // Output units have no guard, so UnguardedExp throws FloatError beyond the extended limit.
    out[c] = slope != 0.0 ? 1.0 / (1.0 + UnguardedExp((w[k] - net) * slope)) : step(net, w[k]);
  }
}

double* PrepareEvalSignals(NetworkState& ns, int inputWidth) {
  const std::size_t nl = ns.Layers.size();
  // The input layer gets the larger of inputWidth and Layers[0] slots, and the later layers follow
  // one after another. With inputWidth 5 and Layers {4, 3, 2} the offsets are 0, 5 and 8, and 10
  // doubles are needed.
  std::size_t off = static_cast<std::size_t>(std::max(inputWidth, nl ? ns.Layers[0] : 0));
  ns.EvalOffset[0] = 0;
  for (std::size_t l = 1; l < nl && l < ns.EvalOffset.size(); ++l) {
    ns.EvalOffset[l] = off;
    off += static_cast<std::size_t>(ns.Layers[l]);
  }
  // The storage only grows, so pointers returned earlier stay valid until a larger network calls
  // this.
  if (ns.EvalSignals.size() < off) ns.EvalSignals.resize(off);
  return ns.EvalSignals.data();
}

namespace {

// The input layer's signals of vector v, each given to signal(i, value), in the network's one input
// coding (model/input_coding.h). Adds to SigmoidCount.
template <class Signal>
void InputSignals(Workbench& wb, int v, Signal signal) {
  const InputTransfer t = InputTransferOf(wb);
  InputLayerSignals(t, wb.Features, wb.Net[0], wb.Data[v].data(), signal);
  // The count is added once per vector, whether or not the caller stores the signals in the
  // neurons.
  wb.SigmoidCount += InputSigmoidsPerVector(wb);
}

// The input layer's signals into its neurons.
void InputLayer(Workbench& wb, int v) {
  std::vector<TNeuron>& in = wb.Net[0];
  InputSignals(wb, v, [&in](std::size_t i, double x) { in[i].Signal = x; });
}

// A standard layer: stretched sigmoid of (threshold - net) × slope, guarded.
void StandardLayer(Workbench& wb, std::size_t l) {
  const std::vector<TNeuron>& prev = wb.Net[l - 1];
  // The threshold is the weight just after the previous layer's signals, at w[n].
  const std::size_t n = prev.size();
  const double slope = wb.Slope, stretch = wb.Stretch, offset = wb.StretchOffset;
  for (TNeuron& neuron : wb.Net[l]) {
    const double* w = neuron.Weights.data();
    double net = 0.0;
    for (std::size_t i = 0; i < n; ++i) net += prev[i].Signal * w[i];
    const double a = (w[n] - net) * slope;
    neuron.Signal = a > kExpGuard ? 0.0 : StretchedSigmoid(a, stretch, offset);
    ++wb.SigmoidCount;
  }
}

}  // namespace

void ForwardPass(Workbench& wb, int v, NetStructure structure) {
  // Computed here because StandardLayer reads it. For example, Stretch 1.2 gives an offset of
  // -0.1.
  wb.StretchOffset = (1.0 - wb.Stretch) / 2.0;
  InputLayer(wb, v);
  const std::size_t nl = wb.Net.size();
  switch (structure) {
    case NetStructure::Standard:
      for (std::size_t l = 1; l < nl; ++l) StandardLayer(wb, l);
      break;
    case NetStructure::Skip: {
      // Plain logistic neurons without stretch and without a guard.
      const double slope = wb.Slope;
      const std::vector<TNeuron>& in = wb.Net[0];
      const std::size_t n0 = in.size(), n1 = wb.Net[1].size();
      for (TNeuron& neuron : wb.Net[1]) {
        const double* w = neuron.Weights.data();
        double net = 0.0;
        for (std::size_t i = 0; i < n0; ++i) net += in[i].Signal * w[i];
        // No guard here, so an argument past the extended limit throws FloatError.
        neuron.Signal = 1.0 / (1.0 + UnguardedExp((w[n0] - net) * slope));
        ++wb.SigmoidCount;
      }
      const std::vector<TNeuron>& hid = wb.Net[1];
      for (TNeuron& neuron : wb.Net[2]) {
        const double* w = neuron.Weights.data();
        double net = 0.0;
        for (std::size_t i = 0; i < n1; ++i) net += hid[i].Signal * w[i];
        // The input weights follow the hidden ones, and the threshold comes last at w[n1 + n0].
        for (std::size_t i = 0; i < n0; ++i) net += in[i].Signal * w[n1 + i];
        neuron.Signal = 1.0 / (1.0 + UnguardedExp((w[n1 + n0] - net) * slope));
        ++wb.SigmoidCount;
      }
      break;
    }
    case NetStructure::FunctionApprox: {
      // The loop stops before the last layer. With two layers no hidden layer runs, and the output
      // reads the input layer.
      for (std::size_t l = 1; l + 1 < nl; ++l) StandardLayer(wb, l);
      // A linear output layer, not counted.
      const std::vector<TNeuron>& prev = wb.Net[nl - 2];
      const std::size_t n = prev.size();
      for (TNeuron& neuron : wb.Net[nl - 1]) {
        const double* w = neuron.Weights.data();
        double net = 0.0;
        for (std::size_t i = 0; i < n; ++i) net += prev[i].Signal * w[i];
        // The output is (threshold - net) × Slope with no clamp and no sigmoid.
        neuron.Signal = (w[n] - net) * wb.Slope;
      }
      break;
    }
    case NetStructure::Smlp:
    case NetStructure::None:
      break;  // step-function networks have their own evaluation
  }
}

// Sets StretchOffset exactly as ForwardPass does before its input layer.
void ForwardInputLayer(Workbench& wb, int v) {
  wb.StretchOffset = (1.0 - wb.Stretch) / 2.0;
  InputLayer(wb, v);
}

void ForwardInputLayer(Workbench& wb, int v, double* out) {
  wb.StretchOffset = (1.0 - wb.Stretch) / 2.0;
  // The signals go to out, not to the neurons, but SigmoidCount is still incremented.
  InputSignals(wb, v, [out](std::size_t i, double x) { out[i] = x; });
}

void ComputeSignals(Workbench& wb, int v) {
  ClearVectorState();
  const NetStructure s = ChosenStructure(wb);
  EvalNeeds needs;
  needs.Classes = false;
  needs.InputWeights = true;
  // SMLP and None compute only the input layer here, so only that layer's size and weights are
  // checked.
  if (s == NetStructure::Smlp || s == NetStructure::None) {
    // Only the input layer is computed.
    if (wb.Layers.empty() || wb.Net.empty() || wb.Net[0].size() != static_cast<std::size_t>(wb.Layers[0]) ||
        InputLayerSize(wb.Features) != wb.Layers[0])
      NotFitting("the data set");
    for (const TNeuron& n : wb.Net[0])
      if (n.Weights.empty()) NotFitting("the chosen structure");
  } else {
    // Function approximation is checked as Standard, since its hidden layers read weights the same
    // way.
    RequireShape(wb, s == NetStructure::Skip ? NetLayout::Skip : NetLayout::Standard, needs);
  }
  // Only vector v's row is checked, not the whole data set as RequireEvaluable would.
  if (v < 0 || v >= wb.NumOfVectors || static_cast<std::size_t>(v) >= wb.Data.size())
    throw WlError("No vector " + IntToStr(v) + " in the data set");
  if (wb.Data[v].size() < wb.Features.size()) NotFitting("the data set");
  ForwardPass(wb, v, s);
}

}  // namespace wl
