#pragma once
// The input coding of a network: the signals its input layer gives a data vector. It is decided here, in
// one place, and every evaluation of the network takes it from here: the forward pass, the error
// functions (ComputeError, NetworkError, the staircase and continuous-input errors, the per-layer
// TrainingSetError and VectorError), the signal table and its tabulated twins, the backpropagation
// kernel, the weight-set beam and the line pass of the error surfaces. So a report, a trainer and a plot
// of one network all see one function.
//
// Input i of vector v is x = (input weight i) × (the coded value): a continuous feature's value, or for
// value k of a discrete or symbolic feature 1.0 when the vector's value equals Values[k] exactly, else
// 0.0, inputs laid out feature by feature. A network built with sigmoid inputs (the "Sigmoid Inputs"
// schemes, LinearInputs false) passes x through the stretched sigmoid S(−x × Slope); a network with
// linear inputs passes x on. Every sigmoid input counts once in SigmoidCount per vector and pass, as the
// forward pass counts it.
//
// The passes over the training set take the signals from InputRows: the data rows themselves or the
// coded values where the signals are the coded values (linear inputs, every input weight 1: the sparse
// sums over the nonzero inputs still serve), else rows of signals kept in NetworkState::InputMemo and
// made again only when the data set, its features, the input weights, Slope, Stretch or the coding
// changed, so the input sigmoid of a vector is computed once, not once a pass or a trial.
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/forward_pass.h"
#include "state/dataset.h"
#include "state/network.h"

namespace wl {

struct Workbench;

// True when the network's input layer passes its values through the stretched sigmoid: a perceptron
// built by a "Sigmoid Inputs" scheme. A step network (NetKind not 0), which has its own evaluation,
// reads its coded inputs as they are.
bool SigmoidInputs(const Workbench& wb);

// The transfer of one input value x: x itself, or min(1, max(0, Stretch / (1 + e^(−x × Slope)) +
// (1 − Stretch) / 2)). The exponential has no guard: an argument beyond the extended range is an overflow.
struct InputTransfer {
  bool Sigmoid = false;
  double Slope = 1.0, Stretch = 1.0, Offset = 0.0;
  double operator()(double x) const {
    if (!Sigmoid) return x;
    const double y = Stretch / (1.0 + UnguardedExp(-x * Slope)) + Offset;
    return y > 1.0 ? 1.0 : (y < 0.0 ? 0.0 : y);
  }
};
// The network's transfer with the parameters' Slope and Stretch.
InputTransfer InputTransferOf(const Workbench& wb);

// The scaling weight of an input neuron (1 for a neuron that holds none).
inline double InputWeight(const TNeuron& n) { return n.Weights.empty() ? 1.0 : n.Weights[0]; }

// The input layer's signals of data row `row`, each given to put(i, signal): the coding above, over the
// input neurons `inputs` (their scaling weights) and the features, feature by feature.
template <class Put>
void InputLayerSignals(const InputTransfer& t, const std::vector<TFeature>& features, const std::vector<TNeuron>& inputs,
                       const double* row, Put put) {
  std::size_t k = 0;
  for (std::size_t f = 0; f < features.size(); ++f) {
    const TFeature& feat = features[f];
    if (feat.Kind == 'c') {
      put(k, t(InputWeight(inputs[k]) * row[f]));
      ++k;
    } else {
      const std::size_t known = feat.Values.size();
      for (int i = 0; i < feat.NValues; ++i, ++k)
        put(k, t((static_cast<std::size_t>(i) < known && row[f] == feat.Values[static_cast<std::size_t>(i)])
                     ? InputWeight(inputs[k])
                     : 0.0));
    }
  }
}

// Transfer evaluations of one vector's input layer: Layers[0] with sigmoid inputs, else 0.
std::int64_t InputSigmoidsPerVector(const Workbench& wb);

// How a pass over the training set reads its vectors' input signals. Bind once per pass, after the
// pass's checks of the network and the data set.
class InputRows {
 public:
  enum class Kind {
    DataRows,  // every feature continuous and the signals are the values: the data row is the input layer
    Coded,     // the signals are the coded values (mostly 0 for discrete features): code them per vector
    Signals,   // rows of signals kept for the data set (sigmoid inputs or scaled inputs)
  };

  void Bind(Workbench& wb);
  Kind Which() const { return kind_; }
  // The signals are dense rows (DataRows or Signals): no coding into a buffer, no sparse sums.
  bool Dense() const { return kind_ != Kind::Coded; }
  // The input signals of vector v: a row of the data or of the kept signals, or coded into buf.
  const double* Row(int v, double* buf) const;
  // Input i of a kept row of signals (Kind::Signals only).
  double Signal(int v, int i) const { return signals_[static_cast<std::size_t>(v) * n0_ + static_cast<std::size_t>(i)]; }

 private:
  Kind kind_ = Kind::DataRows;
  const Workbench* wb_ = nullptr;
  const double* signals_ = nullptr;
  std::size_t n0_ = 0;
};

// The kept rows of signals of the network and data set in place (made when they do not hold for them):
// Layers[0] values per vector, vector after vector. Adds nothing to SigmoidCount.
const double* KeptInputSignals(Workbench& wb);

}  // namespace wl
