/*
 * Decides the signals the input layer gives a data vector and keeps them for passes over the
 * training set. InputTransferOf captures Slope, Stretch and whether inputs pass through the
 * sigmoid. KeptInputSignals holds the input signals of every vector in wb.InputMemo and rebuilds
 * them only when the data block, the vector count, the transfer, the input weights or the feature
 * coding differ from what was recorded. InputRows::Bind picks, once per pass, among the raw data
 * rows, coding each vector into a buffer, or the kept rows; Row then serves each vector.
 */
#include "model/input_coding.h"

#include <algorithm>
#include <memory>

#include "state/workbench.h"
#include "platform/errors.h"

namespace wl {

// Only a perceptron (NetKind 0) without LinearInputs uses sigmoid inputs.
bool SigmoidInputs(const Workbench& wb) { return wb.NetKind == 0 && !wb.LinearInputs; }

InputTransfer InputTransferOf(const Workbench& wb) {
  InputTransfer t;
  t.Sigmoid = SigmoidInputs(wb);
  t.Slope = wb.Slope;
  t.Stretch = wb.Stretch;
  // For example, Stretch 1.2 gives Offset -0.1.
  t.Offset = (1.0 - wb.Stretch) / 2.0;
  return t;
}

std::int64_t InputSigmoidsPerVector(const Workbench& wb) {
  // Gives Layers[0] per vector with sigmoid inputs, and 0 when the network has no layers.
  return SigmoidInputs(wb) && !wb.Layers.empty() ? wb.Layers[0] : 0;
}

// The input layer's signals of every vector and what they were made from.
struct InputSignalsMemo {
  // Compared by SameBlock, so a different block forces a rebuild even when the values are equal.
  SharedVector<std::vector<double>> data;  // the data set's block (a change of it makes a new block)
  std::vector<TFeature> features;
  InputTransfer transfer;
  std::vector<double> inputWeights;
  // A value of -1 marks the memo as not holding.
  int vectors = -1;
  std::vector<double> rows;  // [vector × inputs + input]
};

namespace {

bool SameCoding(const std::vector<TFeature>& a, const std::vector<TFeature>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t f = 0; f < a.size(); ++f)
    if (a[f].Kind != b[f].Kind || a[f].NValues != b[f].NValues || a[f].Values != b[f].Values) return false;
  return true;
}

bool SameTransfer(const InputTransfer& a, const InputTransfer& b) {
  return a.Sigmoid == b.Sigmoid && a.Slope == b.Slope && a.Stretch == b.Stretch && a.Offset == b.Offset;
}

// The signals are the coded values themselves: linear inputs, every input weight 1.
bool SignalsAreCodedValues(const Workbench& wb) {
  if (SigmoidInputs(wb)) return false;
  // An empty weight counts as 1 here, as InputWeight gives.
  for (const TNeuron& n : wb.Net[0])
    if (InputWeight(n) != 1.0) return false;
  return true;
}

}  // namespace

const double* KeptInputSignals(Workbench& wb) {
  auto& memo = wb.InputMemo.Memo;
  // The memo is created on first use.
  if (!memo) memo = std::make_shared<InputSignalsMemo>();
  InputSignalsMemo& m = *memo;
  const InputTransfer t = InputTransferOf(wb);
  const std::vector<TNeuron>& inputs = wb.Net[0];
  const std::size_t n0 = inputs.size();
  bool holds = m.data.SameBlock(wb.Data) && m.vectors == wb.NumOfVectors &&
               SameTransfer(m.transfer, t) && m.inputWeights.size() == n0 && SameCoding(m.features, wb.Features);
  for (std::size_t i = 0; holds && i < n0; ++i)
    holds = m.inputWeights[i] == InputWeight(inputs[i]);
  if (holds) return m.rows.data();

  const auto nv = static_cast<std::size_t>(std::max(0, wb.NumOfVectors));
  m.data = SharedVector<std::vector<double>>();  // never keep a half-made set of rows
  m.vectors = -1;
  // Every row must hold what the input layer reads of it.
  const std::size_t width = wb.Features.size();
  if (wb.Data.size() < nv) throw WlError("The network does not fit the data set. Create the network again.");
  for (std::size_t v = 0; v < nv; ++v)
    if (wb.Data[v].size() < width) throw WlError("The network does not fit the data set. Create the network again.");
  // For example, 100 vectors with 6 inputs take 600 doubles.
  m.rows.resize(nv * n0);
  for (std::size_t v = 0; v < nv; ++v) {
    double* out = m.rows.data() + v * n0;
    InputLayerSignals(t, wb.Features, inputs, wb.Data[v].data(),
                      [out](std::size_t i, double x) { out[i] = x; });
  }
  // What the rows were made from is recorded only after every row is built, with the data block
  // last.
  m.features = wb.Features;
  m.transfer = t;
  m.inputWeights.resize(n0);
  for (std::size_t i = 0; i < n0; ++i) m.inputWeights[i] = InputWeight(inputs[i]);
  m.vectors = wb.NumOfVectors;
  m.data = wb.Data;
  return m.rows.data();
}

void InputRows::Bind(Workbench& wb) {
  wb_ = &wb;
  n0_ = wb.Layers.empty() ? 0 : static_cast<std::size_t>(wb.Layers[0]);
  signals_ = nullptr;
  // When the signals are the coded values and every feature is continuous, each data row is
  // already the input row, one value per feature.
  if (SignalsAreCodedValues(wb)) {
    bool continuous = true;
    for (const TFeature& f : wb.Features)
      if (f.Kind != 'c') continuous = false;
    kind_ = continuous ? Kind::DataRows : Kind::Coded;
    return;
  }
  kind_ = Kind::Signals;
  signals_ = KeptInputSignals(wb);
}

// buf is used only in Coded mode and must hold Layers[0] values; the other modes return a pointer
// into storage that Bind chose.
const double* InputRows::Row(int v, double* buf) const {
  switch (kind_) {
    case Kind::DataRows:
      return wb_->Data[static_cast<std::size_t>(v)].data();
    case Kind::Coded:
      CodeInputs(wb_->Features, wb_->Data[static_cast<std::size_t>(v)].data(), buf);
      return buf;
    case Kind::Signals:
      break;
  }
  return signals_ + static_cast<std::size_t>(v) * n0_;
}

}  // namespace wl
