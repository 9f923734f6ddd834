/*
 * Runs the commands that train by changing one weight at a time, and holds the frame their
 * variants share. TrainOneChange checks the fields, data set and network, then hands over to the
 * variant the form's buttons choose. OneChangeFrame carries a run. Prepare installs the run's
 * error hook, writes the start weights and checks the histories. Start takes the start error and
 * builds the order of weights. Try and Improve set one weight to a trial value and keep it only
 * when the error drops, and Keep, the record and plot calls and End close each weight, epoch and
 * run. The frame tracks the workbench's TrainingSetChanges, so a changed training set rebuilds the
 * order and makes the next full pass check the network again.
 */
#include "training/one_change.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/eval_options.h"
#include "model/layer_transfer.h"
#include "model/read_parameters.h"
#include "model/run_status.h"
#include "model/signal_table.h"
#include "model/weights_file.h"
#include "state/training_parts.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "state/hooks.h"
#include "training/border_vectors.h"
#include "training/prepare_run.h"
#include "training/run_end.h"
#include "model/create_network.h"
#include "model/data_file.h"

namespace wl {

// Checks run in a fixed order and throw the first failure: a loaded data set, then a network whose
// Net and Layers agree in size with at least two layers, then the structure refusal for the
// command, then a layer count equal to NumOfLayers.
void RequireNetwork(const Workbench& wb, const std::string& command) {
  if (wb.ResultsPrefix.empty() || wb.NumOfVectors < 1)
    throw WlError(kNoDataSetYet);
  if (wb.Net.size() < 2 || wb.Net.size() != wb.Layers.size())
    throw WlError(kNoNetworkYet);
  // The run evaluates by the connections chosen: a perceptron under "SMLP" would be read as a step network.
  if (const std::string refusal = NetworkInPlaceStructureRefusal(wb, command); !refusal.empty()) throw WlError(refusal);
  if (static_cast<int>(wb.Net.size()) != wb.NumOfLayers)
    throw WlError("The network has " + IntToStr(static_cast<std::int64_t>(wb.Net.size())) +
                  " layers, the parameters ask for " + IntToStr(wb.NumOfLayers) + ". Create the network again.");
}

// Modes 1 and 101 get the random caption; every other mode gets the deterministic one.
const char* OneChangeCaption(std::uint8_t mode) { return mode == 1 || mode == 101 ? "Random - 1 change" : "Determ - 1 change"; }

// A zero decay leaves the step unscaled; otherwise the factor is 1 - exp(-decay/epoch). With decay
// 2 it is about 0.865 at epoch 1 and about 0.181 at epoch 10.
double StepFactor(double deltaDecay, int epoch) {
  if (deltaDecay == 0.0) return 1.0;
  return 1.0 - std::exp(-deltaDecay / epoch);
}

// Puts a comma before each group of three digits counted from the right, then restores the sign:
// 1234567 has 7 digits, commas go before indices 1 and 4, giving "1,234,567".
std::string GroupedCount(std::int64_t n) {
  const std::string digits = IntToStr(n < 0 ? -n : n);
  std::string out;
  const std::size_t len = digits.size();
  for (std::size_t i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

void ShowEvaluationCount(Workbench& wb) {
  wb.Form1.alsigEdit.SetText(GroupedCount(wb.SigmoidCount));
  wb.Form1.alsigEdit.Repaint();
}

// Gathers exactly the fields the chosen route will convert and hands them to ReadAllFirst
// together. It then refuses a negative max iteration, but only on routes that read it. An empty
// string means accepted.
std::string OneChangeFieldsRefusal(const TForm1& f) {
  const bool vss = f.OldDH2Box.Checked();
  FieldReads reads;
  auto vssReads = [&] {
    AddReads(reads, {{f.c3Edit, ReadAs::Float}, {f.XLCEdit, ReadAs::Float},
                     {f.FCMAEdit, ReadAs::Int}, {f.MaxWeightEdit, ReadAs::Float},
                     {f.MaxDeltaEdit, ReadAs::Float}});
  };
  bool iterations = false;  // the route refuses a negative max iteration
  // In place, the epoch count is read only for VSS or weight sections, and the VSS fields only for
  // VSS.
  if (f.InPlaceBox.Checked()) {
    if (vss || f.SMWSButton.Checked()) reads.push_back({f.SelEpochEdit, ReadAs::Int});
    if (vss) vssReads();
  } else if (!f.OSTBox.Checked()) {
    reads.push_back({f.SelEpochEdit, ReadAs::Int});
    if (f.SMDH1Button.Checked()) {
      AddReads(reads, {{f.FCMAEdit, ReadAs::Int}, {f.MaxDeltaEdit, ReadAs::Float}});
      iterations = true;
    } else if (vss) {
      vssReads();
      iterations = true;
    }
  }
  ReadAllFirst(reads);
  if (iterations && FieldInt(f.FCMAEdit) < 0) return "max iteration must be an Integer from 0 to 999";
  return "";
}

// In-place training bypasses everything else. The remaining routes take the first checked of DH1,
// VSS, weight sections and standard, and each checks the network before it trains.
void TrainOneChange(Workbench& wb, std::uint8_t mode) {
  TForm1& f = wb.Form1;
  if (f.InPlaceBox.Checked()) {
    InPlaceTrain1(wb, OneChangeCaption(mode));
    return;
  }
  // The signal table is used only when its box is checked and the network has at most three
  // layers.
  wb.UseSignalTable = f.SMSTBox.Checked() && wb.NumOfLayers < 4;
  // A true result from ReadParameters ends the command here.
  if (ReadParameters(wb)) return;
  if (f.OSTBox.Checked()) {
    ShowEvaluationCount(wb);
    return;
  }
  if (const std::string refusal = OneChangeFieldsRefusal(f); !refusal.empty()) {
    wb.Plat.ShowMessage(refusal);
    return;
  }
  const int n = FieldInt(f.SelEpochEdit);
  bool trained = true;
  if (f.SMDH1Button.Checked()) {
    RequireNetwork(wb, OneChangeCaption(mode));
    TrainDH1(wb, mode, n, wb.SMDH1);
  } else if (f.OldDH2Box.Checked()) {
    RequireNetwork(wb, OneChangeCaption(mode));
    if (f.RWOrderBox.Checked() || f.CustOrderBox.Checked())
      TrainVSSOrdered(wb, mode, n);
    else
      TrainVSS(wb, mode, n);
  } else if (f.SMWSButton.Checked()) {
    RequireNetwork(wb, OneChangeCaption(mode));
    TrainWeightSections(wb, mode, n);
  } else if (f.SMstdButton.Checked()) {
    RequireNetwork(wb, OneChangeCaption(mode));
    TrainOneChangeStandard(wb, mode);
  } else {
    trained = false;
  }
  // The evaluation count is refreshed only when one of the four methods ran.
  if (trained) ShowEvaluationCount(wb);
}

// Fits a parabola through (0,e0), (x1,e1) and (x2,e2) in long double and returns its vertex. The
// result is 0 when the slope towards x1 is not steeper than towards x2, or when the vertex lies on
// the other side of 0 than x2. It is capped at aMax*x1 in size and never smaller in size than x1.
// For E=(x-3)^2 with x1=1 and x2=2: e0=9, e1=4, e2=1, num=8, den=-2, so p=3.
double ParabolicStep(double x1, double x2, double e0, double e1, double e2, double aMax) {
  using R = long double;
  const R X1 = x1, X2 = x2, E0 = e0, E1 = e1, E2 = e2;
  const R s1 = (E0 - E1) / std::fabs(X1);
  const R s2 = (E0 - E2) / std::fabs(X2);
  if (s1 <= s2) return 0.0;
  const R num = X1 * X1 * (E1 - E2) - (X1 - X2) * (X1 - X2) * (E1 - E0);
  const R den = X1 * (E1 - E2) - (X1 - X2) * (E1 - E0);
  const R p = X1 - 0.5L * num / den;
  auto sign = [](R v) { return (v > 0) - (v < 0); };
  if (sign(p) != sign(X2)) return 0.0;
  const R cap = static_cast<R>(aMax) * X1;
  if (std::fabs(p) > std::fabs(cap)) return static_cast<double>(cap);
  if (std::fabs(p) < std::fabs(X1)) return x1;
  return static_cast<double>(p);
}

// ---- the frame -----------------------------------------------------------------------------------

SearchRunningGuard::SearchRunningGuard(Workbench& wb) : wb_(wb) { wb_.SearchRunning = true; }
// Clears the flag however the guarded scope ends, including by an exception.
SearchRunningGuard::~SearchRunningGuard() { wb_.SearchRunning = false; }

// Trials use the signal table only when it is on and the transfer functions are standard.
OneChangeFrame::OneChangeFrame(Workbench& wb) : wb_(wb), setChanges_(wb.TrainingSetChanges) {
  tableTrials_ = wb.UseSignalTable && !wb.NonStandardTF;
}

// Removes the hook Prepare installed, so RefreshRunError falls back to TrainingSetError once the
// frame is gone.
OneChangeFrame::~OneChangeFrame() { wb_.RunSetError = nullptr; }

// w.l and w.n index Net directly, without bounds checks.
TNeuron& OneChangeFrame::Neuron(const WeightRef& w) {
  return wb_.Net[static_cast<std::size_t>(w.l)][static_cast<std::size_t>(w.n)];
}

// RequirePartsFit runs only when the table is used and the caller does not draw parts itself. Runs
// below mode 100 also check recordability and prepare the run. The history check below runs for
// every mode, after the start weights are saved.
void OneChangeFrame::Prepare(std::uint8_t mode, const std::string& tag, bool drawsParts) {
  if (!drawsParts && tableTrials_) RequirePartsFit(wb_);
  wb_.MethodTag = tag;
  wb_.RunSetError = OneChangeRunError;
  // A network the records cannot take is refused before the start weights are written.
  if (mode < 100) RequireRecordableNetwork(wb_);
  SaveWeights(wb_, 0);
  if (mode < 100) PrepareTrainingRun(wb_);

  // A rerun records into the histories of the first run, which must be long enough and of this network.
  const auto rows = static_cast<std::size_t>(std::max(0, wb_.NumOfEpochs)) + 1;
  const int nl = static_cast<int>(wb_.Net.size());
  const WeightShape shape = WeightShape::Of(wb_.Layers, wb_.LayerInputs.data(), nl);
  auto sameShape = [&](const WeightShape& s) { return s.Neurons == shape.Neurons && s.Weights == shape.Weights; };
  if (wb_.EpochHistory.size() < rows || wb_.WNormHistory.size() < rows || wb_.WeightHistory.Rows() < rows ||
      wb_.WeightTrialHistory.Rows() < rows || wb_.DetailWNormHistory.Rows() < rows ||
      !sameShape(wb_.WeightHistory.Shape()) || !sameShape(wb_.WeightTrialHistory.Shape()) ||
      !sameShape(wb_.DetailWNormHistory.Shape()))
    throw WlError("The records of the first run do not fit this run. Start the training anew.");
}

// Sized to the same rows as Prepare checks; resize keeps existing values and zero-fills new rows.
void OneChangeFrame::SizeStepHistories() {
  const auto rows = static_cast<std::size_t>(std::max(0, wb_.NumOfEpochs)) + 1;
  wb_.StepRateHistory.resize(rows, 0.0);
  wb_.StepErrorHistory.resize(rows, 0.0);
}

void OneChangeFrame::ShowLabel(const std::string& label) {
  wb_.ParamText[7] = label;
  ShowRunMethod(wb_, label);
}

// A single part needs no drawing.
void OneChangeFrame::DrawParts() {
  if (wb_.NumOfParts > 1) DrawRandomParts(wb_);
}

const EvalOptions& OneChangeFrame::Options() {
  // A control the options come from changed during the run: read them again, keeping the run's check.
  if (wb_.HeldEvalStale || !optionsRead_) {
    const bool fits = options_.NetworkFits;
    options_ = HeldEvalOptions(wb_);
    options_.NetworkFits = fits;
    optionsRead_ = true;
  }
  return options_;
}

// With table trials, the full pass goes through ErrorFullPass, which fills the table the
// single-weight trials in Try rely on.
double OneChangeFrame::FullError() {
  const EvalOptions& o = Options();
  const double e = tableTrials_ ? ErrorFullPass(wb_, o) : TrainingSetError(wb_, o);
  // The pass checked the network against every vector; until the data set changes, trials need not.
  options_.NetworkFits = true;
  return e;
}

// StopError arrives relative and leaves absolute: 0.01 with a start error of 2.5 becomes 0.025.
// The start error is taken before IntegerWeights changes any weight. Neurons are selected whenever
// IntegerW is nonzero, so a negative value selects without fixing output weights.
void OneChangeFrame::Start(bool integerWeights) {
  const double e = FullError();
  wb_.CurrentError = e;
  HoldFullPassRates();
  wb_.StopError = wb_.StopError * e;
  wb_.ResultText = FixedDisplayText(e, 12, 3);
  wb_.Form1.ge.SetText("- / " + wb_.ResultText);
  wb_.Form1.ge.Repaint();
  wb_.StartError = e;
  if (integerWeights) IntegerWeights();
  BuildOrder(integerWeights && wb_.IntegerW != 0.0);
}

// With the integer-weights option in a three-layer network the output neurons sum their hidden inputs
// with weight 1 against a threshold of 0.5, and only layer 1 is trained.
void OneChangeFrame::IntegerWeights() {
  // Only a positive IntegerW in exactly three layers sets the output weights. Weights from index
  // hidden up to th, if any, keep their values.
  integerOn_ = wb_.IntegerW > 0.0 && wb_.Net.size() == 3;
  if (!integerOn_) return;
  const int hidden = wb_.Layers[1];
  const int th = wb_.LayerInputs[1];
  for (TNeuron& out : wb_.Net[2]) {
    for (int i = 0; i < hidden; ++i) out.Weights[static_cast<std::size_t>(i)] = 1.0;
    out.Weights[static_cast<std::size_t>(th)] = 0.5;
  }
  // The table was filled with the output weights as they were; the error carried on stays the start error.
  if (tableTrials_) ErrorFullPass(wb_, Options());
}

// Lists every weight of every neuron from layer 1 on: LayerInputs[l-1]+1 weights per neuron. With
// LayerInputs {2,3} and layers 2-3-1, that is 3*3 + 1*4 = 13 refs. With integer weights on, only
// layer 1 is listed.
void OneChangeFrame::BuildOrder(bool select) {
  setChanges_ = wb_.TrainingSetChanges;
  selectNeurons_ = select;
  order_.clear();
  const int nl = static_cast<int>(wb_.Net.size());
  for (int l = 1; l < nl; ++l) {
    if (integerOn_ && l > 1) continue;
    for (int n = 0; n < wb_.Layers[l]; ++n) {
      const auto un = static_cast<std::size_t>(n);
      // A neuron stays only when the one NeuronSelect vector holds its own index at its position,
      // in any layer; positions past the vector's end drop it.
      if (select && !(un < wb_.NeuronSelect.size() && wb_.NeuronSelect[un] == n)) continue;
      for (int k = 0; k <= wb_.LayerInputs[static_cast<std::size_t>(l - 1)]; ++k) order_.push_back({l, n, k});
    }
  }
}

// The trial value stays in the network after the call; the caller must Keep or restore it.
double OneChangeFrame::Try(const WeightRef& w, double value) {
  Neuron(w).Weights[static_cast<std::size_t>(w.k)] = value;
  const EvalOptions& o = Options();
  const double e = tableTrials_ ? ErrorWithChangedWeight(wb_, o, w.l, w.n, w.k) : TrainingSetError(wb_, o);
  wb_.NewError = e;
  return e;
}

// Only a strictly lower error is accepted, so an equal or NaN error fails. A failed trial leaves
// the weight at the trial value for Keep to overwrite.
bool OneChangeFrame::Improve(const WeightRef& w, double value, double step, double& s) {
  const double trial = Try(w, value);
  if (!(trial < wb_.CurrentError)) return false;
  wb_.CurrentError = trial;
  HoldRates(wb_);
  s = step;
  return true;
}

// Tries a shorter step, then a longer one only if the shorter fails, each clamped to ±maxWeight.
// With t=0.1 and F=3, the shorter step is 0.05 and the longer is 0.2.
void OneChangeFrame::TryAroundStep(const WeightRef& w, double w0, double F, double maxWeight, double& s) {
  auto clamp = [maxWeight](double v) { return std::min(std::max(v, -maxWeight), maxWeight); };
  const double t = s;
  const double inner = 2.0 * t / (F + 1.0);
  if (Improve(w, clamp(w0 + inner), inner, s)) return;
  const double outer = t * (F + 1.0) / 2.0;
  Improve(w, clamp(w0 + outer), outer, s);
}

// Setting the weight to w0+s also overwrites any rejected trial Try left behind. The table is
// updated only when the weight actually moved.
void OneChangeFrame::Keep(const WeightRef& w, double w0, double s, bool stairTable) {
  TNeuron& neuron = Neuron(w);
  const auto k = static_cast<std::size_t>(w.k);
  neuron.Weights[k] = w0 + s;
  neuron.OldWeights[k] = w0;
  if (s != 0.0) FoldIntoTable(w, stairTable);
}

void OneChangeFrame::FoldIntoTable(const WeightRef& w, bool stairTable) {
  if (!wb_.UseSignalTable) return;
  if (stairTable)
    UpdateSignalTableAfterChange(wb_, w.l, w.n, w.k);
  else
    UpdateSignalTable(wb_, w.l, w.n, w.k);
}

// One zeroed step per weight for each neuron from layer 1 on; layer 0 keeps an empty entry.
StepMemory::StepMemory(const Workbench& wb)
    : wb_(&wb), changes_(&wb.InputChanges), inputChanges_(wb.InputChanges), steps_(wb.Net.size()) {
  for (std::size_t l = 1; l < wb.Net.size(); ++l) {
    steps_[l].resize(wb.Net[l].size());
    for (std::size_t j = 0; j < wb.Net[l].size(); ++j) steps_[l][j].assign(wb.Net[l][j].Weights.size(), 0.0);
  }
}

// After inputs are dropped, keeps only the KeptInputs entries of each input block and leaves the
// last entry of each vector in place. For example, {a,b,c,d,t} with kept {0,2} becomes {a,c,t}.
void StepMemory::FollowInputs() {
  inputChanges_ = wb_->InputChanges;
  const std::vector<int>& kept = wb_->KeptInputs;
  auto compact = [&kept](std::vector<double>& steps, std::size_t before, std::size_t oldInputs) {
    // A vector shorter than the block it should hold is left unchanged.
    if (steps.size() < before + oldInputs) return;
    std::vector<double> out(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(before));
    for (int i : kept) out.push_back(steps[before + static_cast<std::size_t>(i)]);
    out.insert(out.end(), steps.begin() + static_cast<std::ptrdiff_t>(before + oldInputs), steps.end());
    steps = std::move(out);
  };
  if (steps_.size() < 2) return;
  for (std::size_t j = 0; j < steps_[1].size(); ++j) {
    std::vector<double>& s = steps_[1][j];
    if (s.empty()) continue;
    compact(s, 0, s.size() - 1);
  }
  // With skip connections the output neurons' input weights follow their hidden weights.
  const std::size_t hidden = steps_[1].size();
  // Skip connections are recognised when layer 2's inputs number the hidden neurons plus the
  // inputs; the hidden-weight prefix is then kept whole.
  if (steps_.size() == 3 && wb_->Net.size() == 3 && wb_->LayerInputs[1] == wb_->Layers[1] + wb_->Layers[0])
    for (std::vector<double>& s : steps_[2])
      if (s.size() > hidden + 1) compact(s, hidden, s.size() - hidden - 1);
}

double OneChangeRunError(Workbench& wb) {
  return wb.UseSignalTable && !wb.NonStandardTF ? ErrorFullPass(wb) : TrainingSetError(wb);
}

// Uses the run's hook when one is installed, otherwise the plain training-set error.
double RefreshRunError(Workbench& wb) {
  const double e = wb.RunSetError ? wb.RunSetError(wb) : TrainingSetError(wb);
  // The error the caller carries on is this network's: so is the accuracy the next record takes.
  HoldRates(wb, false);
  return e;
}

// The order is rebuilt lazily, the first time it is asked for after the training set changed.
const std::vector<WeightRef>& OneChangeFrame::Order() {
  if (setChanges_ != wb_.TrainingSetChanges) FollowTrainingSet();
  return order_;
}

// Keeps the neuron selection the order was last built with.
void OneChangeFrame::FollowTrainingSet() {
  setChanges_ = wb_.TrainingSetChanges;
  options_.NetworkFits = false;  // a new training set: the next full pass checks it
  if (wb_.NumOfParts > 1) DrawParts();
  BuildOrder(selectNeurons_);
}

// History layers start at layer 1, so index l-1 is used, and weight indices go through
// RunWeightIndex.
void OneChangeFrame::RecordWeight(int e, const WeightRef& w) {
  const auto ue = static_cast<std::size_t>(e), l = static_cast<std::size_t>(w.l - 1), n = static_cast<std::size_t>(w.n),
             k = static_cast<std::size_t>(RunWeightIndex(wb_, w.l, w.k));
  wb_.WeightHistory[ue][l][n][k] = Neuron(w).Weights[static_cast<std::size_t>(w.k)];
  wb_.WeightTrialHistory[ue][l][n][k].Error = wb_.CurrentError;
}

// Lets the platform handle pending events after each plotted weight.
void OneChangeFrame::PlotWeight(int e, const WeightRef& w, int ordinal, double step) {
  CallDetailPoint(wb_, e, w.l - 1, w.n, RunWeightIndex(wb_, w.l, w.k), ordinal, wb_.CurrentError, step);
  wb_.Plat.ProcessEvents();
}

// The weighted accuracy is shown only when a value is passed.
void OneChangeFrame::ShowEpoch(int e, double rate, const double* weighted) {
  TForm1& f = wb_.Form1;
  f.ep.SetText(IntToStr(e));
  f.ge.SetText(FixedDisplayText(wb_.CurrentError, 12, 4) + " / " + wb_.ResultText);
  f.EditSuccess.SetText(FixedDisplayText(rate, 7, 5));
  f.ep.Repaint();
  f.ge.Repaint();
  f.EditSuccess.Repaint();
  if (weighted) {
    f.WeightedAccEdit.SetText(FixedDisplayText(*weighted, 7, 5));
    f.WeightedAccEdit.Repaint();
  }
}

void OneChangeFrame::RecordEpoch(int e) { RecordEpochRow(wb_, e); }

void OneChangeFrame::HoldFullPassRates() { HoldRates(wb_, !tableTrials_); }

// The border vectors replace the training set, so the error and rates are taken anew on it.
void OneChangeFrame::BorderVectors() {
  SelectBorderVectors(wb_, 3);
  options_.NetworkFits = false;  // a new training set: the next full pass checks it
  wb_.CurrentError = FullError();
  HoldFullPassRates();
}

// NumOfEpochs becomes e - 1: End(51) leaves 50. The run-ended hook is skipped when NoGTPBox is
// checked.
void OneChangeFrame::End(int e) {
  if (!wb_.Form1.NoGTPBox.Checked()) CallRunEnded(wb_);
  wb_.ParamText[4] = "Start Error = " + wb_.ResultText + "   End Error = " + FormatFixed(wb_.CurrentError, 4);
  ExportWeightMatrixAtRunEnd(wb_);
  wb_.NumOfEpochs = e - 1;
}

}  // namespace wl
