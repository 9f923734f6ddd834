/*
 * Computes the training-set error of the sigmoid network under several network structures and
 * counts how many vectors it classifies correctly. ComputeError picks one pass by the structure in
 * the EvalOptions. Each pass checks the network first, then runs every vector from InputRows
 * through one signal buffer that PrepareEvalSignals makes, and adds each vector's score to a
 * Tally. ComputeError then adds the small-weights term and writes the rates. NetworkError chooses
 * between ComputeError, StaircaseError and its own winner-takes-all pass. Every entry calls
 * ClearVectorState first, and most of them add to SigmoidCount or ErrorEvaluations in the
 * workbench.
 */
#include "model/error_functions.h"

#include <algorithm>
#include <cmath>

#include "model/error_checks.h"
#include "model/eval_options.h"
#include "model/forward_pass.h"
#include "model/input_coding.h"
#include "state/training_parts.h"
#include "state/workbench.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "model/class_weights.h"
#include "model/sparse_inputs.h"
#include "model/vector_state.h"

namespace wl {

// The zero test gives 0 for any p, including p ≤ 0, where pow(0, p) would give 1 or infinity.
// Examples: d = -0.3 gives 0.09 when p = 2 and 0.027 when p = 3.
double ErrorTerm(double d, double p) {
  d = std::fabs(d);
  if (d == 0.0) return 0.0;
  if (p == 2.0) return d * d;
  if (p == 1.0) return d;
  return std::pow(d, p);
}

namespace {

// Subtracting this makes both terms exactly 0 at the ideal output: EntropyHigh(1) is -0.1 *
// (log(1.000000001) - kLnEntropy), which is 0.
const double kLnEntropy = std::log(1.000000001);

// The logarithm of the cross-entropy: a non-positive argument (an output outside 0..1) is an invalid
// operation.
double EntropyLog(double x) {
  // Written as !(x > 0) so that a NaN argument is refused as well.
  if (!(x > 0.0))
    throw FloatError("Invalid floating point operation: logarithm of " + FloatToStr(x) + " in the cross-entropy");
  return std::log(x);
}
// The cross-entropy terms of the class output and of another output; both 0 at the ideal output.
inline double EntropyHigh(double y) { return -0.1 * (EntropyLog(1e-9 + y) - kLnEntropy); }
// Its argument becomes negative and throws once y exceeds 1.000000001, for example a stretched
// output above 1. At y = 0.5, either term is about 0.0693.
inline double EntropyLow(double y) { return -0.1 * (EntropyLog(1.000000001 - y) - kLnEntropy); }

// What a ComputeError pass takes: the parameters and the evaluation options.
struct Options {
  // These defaults are placeholders; ComputeError overwrites every field. t1 is the target of the
  // class output and s the target of the others.
  double p = 2.0, s = 0.0, t1 = 1.0, stretch = 1.0, offset = 0.0, slope = 1.0;
  bool entropy = false, weighted = false;
  const EvalOptions* eval = nullptr;
};

// The error of one vector's outputs against targets t1 (class c) and s (others), or the cross-entropy;
// and whether the vector is classified correctly (the class output above 0.5 and no other, or, for the
// default class c = outputs, no output above 0.5).
struct VectorScore {
  double e;
  bool correct;
};
inline VectorScore Score(const double* y, int outputs, int c, const Options& o) {
  double e = 0.0;
  bool classHigh = false, otherHigh = false;
  for (int j = 0; j < outputs; ++j) {
    const double yj = y[j];
    if (o.entropy)
      e += j == c ? EntropyHigh(yj) : EntropyLow(yj);
    else
      e += ErrorTerm(yj - (j == c ? o.t1 : o.s), o.p);
    // Only outputs strictly above 0.5 count. When c equals outputs, no j matches c, so every
    // output is measured against s and classHigh stays false.
    if (yj > 0.5) (j == c ? classHigh : otherHigh) = true;
  }
  // Example with 3 outputs and c = 1: y = {0.2, 0.7, 0.6} is wrong because output 2 is also high;
  // y = {0.2, 0.7, 0.4} is correct.
  return {e, (c < outputs && classHigh && !otherHigh) || (c == outputs && !otherHigh)};
}

struct Tally {
  double e = 0.0;
  int correct = 0;
  double weightedCorrect = 0.0;
};

// Adds the score of vector v (outputs y) to the tally: its error times the vector's weight, and times its
// class's weight under the weighted error; a correct vector counts once and with its class's weight.
inline void AddWeightedScore(Tally& t, const Workbench& wb, int v, const double* y, int outputs, const Options& o) {
  // c may equal the number of outputs (the default class), so ClassWeight must have an entry at
  // that index too.
  const int c = wb.VectorClass[v];
  const VectorScore sc = Score(y, outputs, c, o);
  double ev = sc.e * wb.VectorWeight[v];
  if (o.weighted) ev *= wb.ClassWeight[c];
  t.e += ev;
  if (sc.correct) {
    ++t.correct;
    // This holds the sum of class weights; ComputeError divides it by the vector count to get
    // WeightedCorrect.
    t.weightedCorrect += wb.ClassWeight[c];
  }
}

// The neurons of layers 1 and up: the sigmoids one vector costs.
std::int64_t NeuronsAboveInputs(const std::vector<int>& L) {
  std::int64_t neurons = 0;
  // Example: Layers {4, 5, 3} gives 8.
  for (std::size_t l = 1; l < L.size(); ++l) neurons += L[l];
  return neurons;
}

// Standard structure: every layer a stretched sigmoid of threshold - net (no slope), guarded at 11000.
Tally StandardPass(Workbench& wb, const Options& o) {
  // The refusal comes before any buffer or counter is touched. EnsureClassWeights must run before
  // AddWeightedScore reads ClassWeight.
  RequireComputeErrorEvaluable(wb, *o.eval);
  EnsureClassWeights(wb);
  const std::vector<int>& L = wb.Layers;
  const int nl = static_cast<int>(L.size());
  // The buffer holds the signals of every layer, with layer l starting at EvalOffset[l]. Each
  // layer's cur becomes the next layer's prev.
  double* buf = PrepareEvalSignals(wb, L[0]);
  InputRows rows;
  rows.Bind(wb);
  const bool direct = rows.Dense();
  const int outputs = L[nl - 1];
  // Coded inputs: the first layer's sums over the inputs that are not zero.
  thread_local FirstLayerSums sparse;
  // The FirstLayerSums object is kept per thread and rebound on every pass to the current
  // first-layer weights and sizes, so it never sums with the weights of an earlier network.
  if (!direct && nl > 1) sparse.Bind(wb.Net[1].data(), L[1], L[0]);
  Tally t;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const double* prev = rows.Row(v, buf);
    for (int l = 1; l < nl; ++l) {
      const int n = L[l - 1];
      double* cur = buf + wb.EvalOffset[l];
      const TNeuron* layer = wb.Net[l].data();
      if (l == 1 && !direct) {
        sparse.Sums(prev, cur);
        for (int j = 0; j < L[l]; ++j) {
          // The threshold is the weight after the n input weights, and a = threshold - net. Here
          // cur[j] first holds the sparse sum and is then overwritten with the signal.
          const double a = layer[j].Weights[n] - cur[j];
          cur[j] = a > kExpGuardError ? 0.0 : StretchedSigmoid(a, o.stretch, o.offset);
        }
      } else {
        for (int j = 0; j < L[l]; ++j) {
          const double* w = layer[j].Weights.data();
          const double a = w[n] - Dot(prev, w, n);
          cur[j] = a > kExpGuardError ? 0.0 : StretchedSigmoid(a, o.stretch, o.offset);
        }
      }
      prev = cur;
    }
    AddWeightedScore(t, wb, v, prev, outputs, o);
  }
  // Example: 2 input sigmoids per vector, Layers {4, 5, 3} and 100 vectors add (2 + 8) * 100 =
  // 1000.
  wb.SigmoidCount += (InputSigmoidsPerVector(wb) + NeuronsAboveInputs(L)) * wb.NumOfVectors;
  return t;
}

// Skip connections: the hidden layer plain logistic with the slope and no guard; the output neurons see
// the hidden signals and then every input, stretched and guarded at 11000. Not weighted.
Tally SkipPass(Workbench& wb, const Options& o) {
  RequireComputeErrorEvaluable(wb, *o.eval);
  const std::vector<int>& L = wb.Layers;
  // Reads exactly three layers.
  const int n0 = L[0], n1 = L[1], outputs = L[2];
  double* buf = PrepareEvalSignals(wb, n0);
  double* hid = buf + wb.EvalOffset[1];
  double* out = buf + wb.EvalOffset[2];
  InputRows rows;
  rows.Bind(wb);
  Tally t;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const double* in = rows.Row(v, buf);
    for (int j = 0; j < n1; ++j) {
      const double* w = wb.Net[1][j].Weights.data();
      // Because this exp has no guard, a large threshold-minus-net can overflow it.
      hid[j] = 1.0 / (1.0 + UnguardedExp((w[n0] - Dot(in, w, n0)) * o.slope));
    }
    for (int j = 0; j < outputs; ++j) {
      const double* w = wb.Net[2][j].Weights.data();
      // Each output neuron's weights are n1 hidden weights, then n0 input weights, then the
      // threshold. Example: n1 = 5 and n0 = 4 put the threshold at index 9.
      const double a = w[n1 + n0] - (Dot(hid, w, n1) + Dot(in, w + n1, n0));
      out[j] = a > kExpGuardError ? 0.0 : StretchedSigmoid(a, o.stretch, o.offset);
    }
    // Neither VectorWeight nor ClassWeight is applied, and weightedCorrect stays 0, so
    // WeightedCorrect comes out 0.
    const VectorScore sc = Score(out, outputs, wb.VectorClass[v], o);
    t.e += sc.e;
    if (sc.correct) ++t.correct;
  }
  wb.SigmoidCount += (InputSigmoidsPerVector(wb) + n1 + outputs) * wb.NumOfVectors;
  return t;
}

// The SMLP structure: class c owns HidPerOut[c] hidden neurons, unit k of the class being hidden neuron
// k * classes + c, and its output neuron sees only those. With slope 0 the neurons are steps (0, 0.5 or
// 1). Not counted.
Tally SmlpPass(Workbench& wb, const Options& o) {
  RequireComputeErrorEvaluable(wb, *o.eval);
  EnsureClassWeights(wb);
  const std::vector<int>& L = wb.Layers;
  const int n0 = L[0], outputs = L[2];
  double* buf = PrepareEvalSignals(wb, n0);
  double* hid = buf + wb.EvalOffset[1];
  double* out = buf + wb.EvalOffset[2];
  InputRows rows;
  rows.Bind(wb);
  Tally t;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const double* in = rows.Row(v, buf);
    // SmlpSignals fills hid and out for this vector. This pass adds nothing to SigmoidCount.
    SmlpSignals(wb, in, hid, out, o.slope);
    AddWeightedScore(t, wb, v, out, outputs, o);
  }
  return t;
}

// Function approximation: the network's input signals, hidden layers as in the standard structure, a
// linear output against TargetValue.
Tally FunctionApproxPass(Workbench& wb, const Options& o) {
  RequireComputeErrorEvaluable(wb, *o.eval);
  const std::vector<int>& L = wb.Layers;
  const int nl = static_cast<int>(L.size());
  double* buf = PrepareEvalSignals(wb, L[0]);
  InputRows rows;
  rows.Bind(wb);
  Tally t;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const double* prev = rows.Row(v, buf);
    for (int l = 1; l < nl; ++l) {
      const int n = L[l - 1];
      double* cur = buf + wb.EvalOffset[l];
      for (int j = 0; j < L[l]; ++j) {
        const double* w = wb.Net[l][j].Weights.data();
        const double a = w[n] - Dot(prev, w, n);
        // The output layer is linear, a * slope, so it has no 0..1 bound.
        if (l == nl - 1)
          cur[j] = a * o.slope;
        else
          cur[j] = a > kExpGuardError ? 0.0 : StretchedSigmoid(a, o.stretch, o.offset);
      }
      prev = cur;
    }
    // Every output is compared with the same TargetValue[v]. Nothing is counted correct, so
    // SuccessRate becomes 0.
    for (int j = 0; j < L[nl - 1]; ++j) t.e += ErrorTerm(prev[j] - wb.TargetValue[v], o.p);
  }
  std::int64_t counted = InputSigmoidsPerVector(wb);
  // Only hidden layers are counted, not the linear output. Example: Layers {3, 6, 1} counts the
  // input sigmoids plus 6.
  for (int l = 1; l + 1 < nl; ++l) counted += L[l];
  wb.SigmoidCount += counted * wb.NumOfVectors;
  return t;
}

// Σ w² over layers 1 and up, weight indices 0 .. last(l) of each neuron (never past its threshold).
template <class Last>
double SumOfSquares(const Workbench& wb, Last last) {
  double sum = 0.0;
  for (std::size_t l = 1; l < wb.Net.size(); ++l)
    for (const TNeuron& n : wb.Net[l]) {
      // Example: last(l) = 4 with 5 weights sums indices 0..4. max keeps a negative last at index
      // 0, and min stops at the end of the weight vector.
      const std::size_t top = std::min(static_cast<std::size_t>(std::max(0, last(l))) + 1, n.Weights.size());
      for (std::size_t i = 0; i < top; ++i) sum += n.Weights[i] * n.Weights[i];
    }
  return sum;
}

}  // namespace

double ComputeError(Workbench& wb, std::uint8_t mode) { return ComputeError(wb, HeldEvalOptions(wb), mode); }

void RequireComputeErrorEvaluable(const Workbench& wb, const EvalOptions& eval) {
  // Standard and Smlp score through AddWeightedScore, which reads VectorWeight. Function
  // approximation reads TargetValue instead of VectorClass. None checks nothing.
  EvalNeeds needs;
  switch (eval.Structure) {
    case NetStructure::FunctionApprox:
      needs.Classes = false;
      needs.Targets = true;
      RequireEvaluable(wb, NetLayout::Standard, needs, eval);
      break;
    case NetStructure::Skip:
      RequireEvaluable(wb, NetLayout::Skip, needs, eval);
      break;
    case NetStructure::Standard:
      needs.VectorWeights = true;
      RequireEvaluable(wb, NetLayout::Standard, needs, eval);
      break;
    case NetStructure::Smlp:
      needs.VectorWeights = true;
      RequireEvaluable(wb, NetLayout::Smlp, needs, eval);
      break;
    case NetStructure::None:
      break;
  }
}

double ComputeError(Workbench& wb, const EvalOptions& eval, std::uint8_t) {
  // The counters are zeroed before the pass, so a refusal thrown by it leaves them at 0.
  ClearVectorState();
  wb.WeightedCorrect = 0.0;
  wb.NumOfCorrect = 0;
  Options o;
  o.p = wb.ErrorExponent;
  o.s = wb.SetOff;
  // Example: SetOff 0.1 gives a class target of 0.9 and other targets of 0.1.
  o.t1 = 1.0 - wb.SetOff;
  o.stretch = wb.Stretch;
  // Example: Stretch 1.2 gives offset -0.1.
  o.offset = (1.0 - wb.Stretch) / 2.0;
  o.slope = wb.Slope;
  o.entropy = eval.Entropy;
  o.weighted = wb.WeightedError;
  o.eval = &eval;

  Tally t;
  switch (eval.Structure) {
    case NetStructure::FunctionApprox:
      t = FunctionApproxPass(wb, o);
      break;
    case NetStructure::Skip:
      t = SkipPass(wb, o);
      break;
    case NetStructure::Standard:
      t = StandardPass(wb, o);
      break;
    case NetStructure::Smlp:
      t = SmlpPass(wb, o);
      break;
    // With no structure the tally stays empty: the error is only the small-weights term, and
    // SuccessRate becomes 0.
    case NetStructure::None:
      break;
  }
  double e = t.e;
  if (wb.SmallW > 0.0) e += wb.SmallW * SumOfSquares(wb, [&](std::size_t l) { return wb.Layers[l - 1]; });
  wb.NumOfCorrect = t.correct;
  // The rates are written before FiniteError, so an overflow still leaves them set. VectorShare
  // throws when NumOfVectors ≤ 0.
  wb.SuccessRate = VectorShare(t.correct, wb.NumOfVectors);
  wb.WeightedCorrect = VectorShare(t.weightedCorrect, wb.NumOfVectors);
  return FiniteError(e);
}

double NetworkError(Workbench& wb) { return NetworkError(wb, HeldEvalOptions(wb)); }

double NetworkError(Workbench& wb, const EvalOptions& eval) {
  ClearVectorState();
  // Function approximation is tested first, so it wins even when NumOfStep is set.
  if (eval.Structure == NetStructure::FunctionApprox) return ComputeError(wb, eval, 1);
  if (wb.NumOfStep >= 1) return StaircaseError(wb, eval);

  const NetStructure structure = eval.Structure;
  EvalNeeds needs;
  needs.InputWeights = true;
  // Smlp and None are checked and evaluated with the standard layout here.
  RequireEvaluable(wb, structure == NetStructure::Skip ? NetLayout::Skip : NetLayout::Standard, needs, eval);
  const bool all = wb.NumOfParts <= 1;
  if (!all) RequirePartsFit(wb);
  const bool entropy = eval.Entropy;
  const double p = wb.ErrorExponent, s = wb.SetOff, t1 = 1.0 - wb.SetOff;
  const std::vector<TNeuron>& out = wb.Net.back();
  const int outputs = static_cast<int>(out.size());

  double e = 0.0;
  wb.NumOfCorrect = 0;
  // With parts, only the vectors listed in BatchIndex are evaluated, and the success rate is a
  // share of them. An empty BatchIndex makes VectorShare throw.
  const int used = all ? wb.NumOfVectors : static_cast<int>(wb.BatchIndex.size());
  for (int k = 0; k < used; ++k) {
    const int v = all ? k : wb.BatchIndex[k];
    ForwardPass(wb, v, structure);
    const int c = wb.VectorClass[v];
    int winner = -1;
    // Only an output strictly above best (starting at 0) becomes the winner, so ties go to the
    // lower index and all-zero outputs leave winner at -1. The default class c = outputs can never
    // win.
    double best = 0.0;
    for (int j = 0; j < outputs; ++j) {
      const double y = out[j].Signal;
      if (entropy)
        e += j == c ? EntropyHigh(y) : EntropyLow(y);
      else
        e += ErrorTerm(y - (j == c ? t1 : s), p);
      if (y > best) {
        best = y;
        winner = j;
      }
    }
    // Example: y = {0.3, 0.8, 0.8} with c = 2 picks winner 1, so the vector is wrong.
    if (winner >= 0 && winner == c) ++wb.NumOfCorrect;
  }
  wb.SuccessRate = VectorShare(wb.NumOfCorrect, used);
  // Example: with 4 parts, each call adds 0.25, so one sweep through all parts counts as one
  // evaluation.
  wb.ErrorEvaluations += all ? 1.0 : 1.0 / wb.NumOfParts;
  // The small-weights term here uses LayerInputs, not Layers as ComputeError does.
  if (wb.SmallW > 0.0) e += wb.SmallW * SumOfSquares(wb, [&](std::size_t l) { return wb.LayerInputs[l - 1]; });
  if (wb.IntegerW > 0.0) {
    double sum = 0.0;
    for (std::size_t l = 1; l < wb.Net.size(); ++l)
      for (const TNeuron& n : wb.Net[l])
        for (int i = 0; i <= wb.LayerInputs[l - 1]; ++i) {
          const double w = n.Weights[i];
          // Zero at w = 0 and at w = 1; w = 2 adds 2.
          sum += std::fabs(w * (w - 1.0) * (w - 1.0));
        }
    e += wb.IntegerW * sum;
  }
  return FiniteError(e);
}

double StaircaseError(Workbench& wb) { return StaircaseError(wb, HeldEvalOptions(wb)); }

double StaircaseError(Workbench& wb, const EvalOptions& eval) {
  ClearVectorState();
  RequireEvaluable(wb, NetLayout::Standard, EvalNeeds{}, eval);
  const int k = wb.NumOfStep;
  // A zero step count is refused before any buffer is prepared. NetworkError calls this only when
  // NumOfStep ≥ 1.
  if (k == 0) ThrowNoStairs();
  const std::vector<int>& L = wb.Layers;
  const int nl = static_cast<int>(L.size());
  double* buf = PrepareEvalSignals(wb, L[0]);
  InputRows rows;
  rows.Bind(wb);
  const double p = wb.ErrorExponent, s = wb.SetOff, t1 = 1.0 - wb.SetOff;
  const bool skip = HasSkipConnections(wb);
  wb.NumOfCorrect = 0;
  double e = 0.0;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const double* in = rows.Row(v, buf);
    const double* prev = in;
    for (int l = 1; l < nl; ++l) {
      const int n = L[l - 1];
      const bool skipLayer = skip && l == 2;
      double* cur = buf + wb.EvalOffset[l];
      for (int j = 0; j < L[l]; ++j) {
        const double* w = wb.Net[l][j].Weights.data();
        // With skip connections, layer 2 reads its inputs after the previous layer's weights, and
        // its threshold sits at n + L[0].
        const double a = skipLayer ? w[n + L[0]] - (Dot(prev, w, n) + Dot(in, w + n, L[0])) : w[n] - Dot(prev, w, n);
        // Example with k = 4: a = 0 gives 4 * 0.5 = 2, which is 0.5; a = -1 gives 4 * 0.731 ≈
        // 2.92, which rounds to 3 and gives 0.75.
        cur[j] = a > kExpGuard ? 0.0 : static_cast<double>(Round(k / (1.0 + std::exp(a)))) / k;
      }
      prev = cur;
    }
    const int c = wb.VectorClass[v];
    // Vector and class weights are not applied.
    for (int j = 0; j < L[nl - 1]; ++j) e += ErrorTerm(prev[j] - (j == c ? t1 : s), p);
  }
  wb.SigmoidCount += (InputSigmoidsPerVector(wb) + NeuronsAboveInputs(L)) * wb.NumOfVectors;
  return FiniteError(e);
}

double ContinuousInputError(Workbench& wb) {
  ClearVectorState();
  // Uses the RequireEvaluable form without evaluation options.
  RequireEvaluable(wb, NetLayout::Standard, EvalNeeds{});
  const std::vector<int>& L = wb.Layers;
  const int nl = static_cast<int>(L.size());
  double* buf = PrepareEvalSignals(wb, L[0]);
  InputRows rows;
  rows.Bind(wb);
  const double p = wb.ErrorExponent;
  double e = 0.0;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const double* prev = rows.Row(v, buf);
    for (int l = 1; l < nl; ++l) {
      const int n = L[l - 1];
      double* cur = buf + wb.EvalOffset[l];
      for (int j = 0; j < L[l]; ++j) {
        const double* w = wb.Net[l][j].Weights.data();
        const double a = w[n] - Dot(prev, w, n);
        cur[j] = a > kExpGuardError ? 0.0 : 1.0 / (1.0 + std::exp(a));
      }
      prev = cur;
    }
    const int c = wb.VectorClass[v];
    // The targets are fixed at 1 and 0 whatever SetOff is. NumOfCorrect and SuccessRate are left
    // untouched.
    for (int j = 0; j < L[nl - 1]; ++j) e += ErrorTerm(prev[j] - (j == c ? 1.0 : 0.0), p);
  }
  return FiniteError(e);
}

double SignalsError(Workbench& wb, int v) {
  ClearVectorState();
  // The signals are written into the network before the class check, so they stay there even when
  // the check throws.
  ComputeSignals(wb, v);
  if (wb.VectorClass.size() <= static_cast<std::size_t>(v)) throw WlError("No class of vector " + IntToStr(v));
  const int c = wb.VectorClass[v];
  const double s = wb.SetOff, p = wb.ErrorExponent;
  double e = 0.0;
  std::vector<TNeuron>& out = wb.Net.back();
  for (int j = 0; j < static_cast<int>(out.size()); ++j) {
    // A reference, so the snapped value stays in the network's Signal.
    double& y = out[j].Signal;
    // Example with SetOff 0.1: 0.93 becomes 1, 0.05 becomes 0, and 0.5 is kept.
    if (y >= 1.0 - s)
      y = 1.0;
    else if (y <= s)
      y = 0.0;
    e += ErrorTerm(y - (j == c ? 1.0 : 0.0), p);
  }
  wb.ErrorEvaluations += 1.0;
  return FiniteError(e);
}

}  // namespace wl
