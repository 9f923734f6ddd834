#include "experiments/new_training.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/create_network.h"
#include "model/error_functions.h"
#include "model/eval_options.h"
#include "model/forward_pass.h"
#include "model/layer_transfer.h"
#include "model/signal_table.h"
#include "model/data_file.h"
#include "model/weights_file.h"
#include "state/kept_state.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "model/read_parameters.h"
#include "model/run_status.h"
#include "training/backprop.h"
#include "training/ng_steps.h"
#include "training/ng_train.h"
#include "training/one_change.h"
#include "training/prepare_run.h"
#include "training/two_changes.h"

namespace wl {

namespace {

using Trainer = void (*)(Workbench&, std::uint8_t);

// One method of the "Training Method" group as New Training runs it: the progress steps around the
// network's creation, the training and the second run from the same start weights ("max E"); a step of
// 0 is not shown. A method without a trainer is not available yet.
struct MethodRow {
  TrainingMethod Method;
  const char* Name;
  int CreateStep;
  std::uint8_t Scheme;
  int TrainStep, TrainedStep, RerunStep, RestoredStep, RetrainedStep;
  Trainer Train;
  std::uint8_t Mode;
};

// Backpropagation runs apart (RunBP: it reads the parameters again, may refuse the network, and is not
// built anew nor run twice), so its row only names it.
const MethodRow kMethods[] = {
    {TrainingMethod::BP, "BP", 0, 0, 0, 0, 0, 0, 0, nullptr, 0},
    {TrainingMethod::NG, "NG", 0, 4, 22, 23, 24, 25, 26, &NGTrain, 1},
    {TrainingMethod::VSS, "VSS", 0, 4, 27, 28, 29, 30, 31, &TrainOneChange, 2},
    {TrainingMethod::S1R, "S1-R", 32, 4, 33, 34, 35, 36, 37, &TrainOneChange, 1},
    {TrainingMethod::S2D, "S2-D", 38, 4, 39, 40, 41, 42, 43, &TrainTwoChanges, 2},
    {TrainingMethod::S2R, "S2-R", 44, 4, 45, 46, 47, 48, 49, &TrainTwoChanges, 1},
    {TrainingMethod::D2zero, "D2-zero", 50, 8, 51, 52, 53, 54, 55, &TrainTwoChangesZero, 1},
};

const MethodRow* RowOf(TrainingMethod m) {
  for (const MethodRow& r : kMethods)
    if (r.Method == m) return &r;
  return nullptr;
}

void Trace(Workbench& wb, int step) {
  if (step <= 0) return;
  wb.ProgressStage = IntToStr(step);
  UpdateProgressTrace(wb);
}

bool Built(int result) { return result == NetworkBuilt || result == NetworkSmlpBuilt; }

// What an evaluation costs on the reference computer (speed 2000), as bench/training_estimate_bench.cpp
// measured it: a full pass over the training set per vector and weight and per vector, the pass of the
// rule's error (which also follows the output functions) as much as two full passes, and a trial of one
// weight through the signal table per vector and neuron it reaches (the weight's own neuron and the
// outputs). Taken only where this network's evaluation cannot be timed.
constexpr double kFullPassSecondsPerWeight = 1.5e-9;
constexpr double kFullPassSecondsPerVector = 3.5e-7;
constexpr double kRulePassFullPasses = 2.0;
constexpr double kTableTrialSeconds = 2.5e-8;

// What the trainers do besides evaluating, and how many evaluations their searches make, as
// bench/training_estimate_bench.cpp measures them in a started program with its pictures drawn: a
// backpropagation epoch (the gradient and the update) against a full pass, batch and online, and against
// the pass of its own kernel (which the run takes for a standard three-layer network); the trials
// of a weight's variable-step search (its first trials and the extensions that follow a success); the
// work of an epoch apart from its evaluations (the records, the progress plot, the fields and the event
// pump), of a weight the one-change trainers visit (its record and its point of the detail plot) and of
// a neuron the two-change search finishes (its fields and the pump).
constexpr double kBPBatchPasses = 2.2;
constexpr double kBPOnlinePasses = 3.2;
constexpr double kBPBatchKernelPasses = 1.0;
constexpr double kBPOnlineKernelPasses = 2.0;
constexpr double kVSSTrialsPerWeight = 3.0;
constexpr double kStandardTrialsPerWeight = 2.0;
constexpr double kEpochSeconds = 1.0e-5;
constexpr double kWeightVisitSeconds = 1.0e-6;
constexpr double kNeuronVisitSeconds = 5.0e-6;
// The run from zero weights ends with a line search of 100 points along the direction it found.
constexpr double kZeroLineTrials = 100.0;
// A measurement times its evaluation for this long at the least (after a first call that checks the
// network), in rounds, and at most this many times a round.
constexpr double kMeasureSeconds = 0.015;
constexpr int kMeasureRounds = 3;
constexpr int kMostMeasuredCalls = 1000;

// The width of the error-section chart, whose pixels the grid of "NG sections" follows (as the NG run sets
// it: 590 wide with margins of 30).
constexpr int kNGChartPlotWidth = 590 - 2 * 30;

// The grid points of "NG sections" per epoch over a run of e epochs: the first epochs search finer near
// the start.
double MeanGridPoints(double fromH, double toH, int epochs) {
  if (epochs <= 0 || !(toH >= fromH)) return 0.0;
  constexpr int kFinerEpochs = 7;
  double sum = 0.0;
  const int finer = std::min(epochs, kFinerEpochs);
  for (int e = 1; e <= finer; ++e) sum += GridPointCount(fromH, toH, e, kNGChartPlotWidth);
  sum += static_cast<double>(epochs - finer) * GridPointCount(fromH, toH, kFinerEpochs + 1, kNGChartPlotWidth);
  return sum / epochs;
}

EstimateInputs InputsOf(const Workbench& wb, TrainingMethod method) {
  const TForm1& f = wb.Form1;
  EstimateInputs in;
  in.Method = method;
  in.Weights = wb.NumOfWeights;
  in.Vectors = wb.NumOfVectors;
  in.Epochs = wb.NumOfEpochs;
  in.Parts = std::max(1, wb.NumOfParts);
  in.Outputs = wb.Layers.empty() ? 1 : std::max(1, wb.Layers.back());
  in.NGStep = f.h01.Checked() ? NGStepRule::Sections : f.DH1Button.Checked() ? NGStepRule::DH1 : NGStepRule::Standard;
  if (in.NGStep == NGStepRule::Sections) in.NGGridPoints = MeanGridPoints(wb.fromH, wb.toH, in.Epochs);
  double factor = 0.0;
  if (in.NGStep == NGStepRule::DH1 && TryStrToFloat(Trim(f.DH1Edit.Text()), factor)) in.NGDH1Trials = DH1TrialsFor(factor);
  // As the probing decides it: the table knows plain sigmoid classifiers of two or three layers.
  in.NGSignalTable = f.useST.Checked() && !wb.NonStandardTF && wb.Net.size() < 4 && !f.FApproxBox.Checked();
  in.NGCentral = f.SecDevButton.Checked();
  // As the one-change trainers decide it: the table serves standard networks of two or three layers.
  in.SignalTable = f.SMSTBox.Checked() && wb.NumOfLayers < 4 && !wb.NonStandardTF;
  in.Route = f.InPlaceBox.Checked()    ? OneChangeRoute::VSS
             : f.SMDH1Button.Checked() ? OneChangeRoute::DH1
             : f.OldDH2Box.Checked()   ? OneChangeRoute::VSS
             : f.SMWSButton.Checked()  ? OneChangeRoute::WeightSections
                                       : OneChangeRoute::Standard;
  if (in.Route == OneChangeRoute::WeightSections && wb.WSDelta > 0.0 && wb.WSRange > 0.0)
    in.SectionPoints = std::ceil(2.0 * wb.WSRange / wb.WSDelta) + 1.0;
  const std::size_t layers = std::min(wb.Net.size(), wb.Layers.size());
  double pairs = 0.0;
  for (std::size_t l = 1; l < layers && l - 1 < wb.LayerInputs.size(); ++l) {
    in.Neurons += wb.Layers[l];
    const double k = wb.LayerInputs[l - 1] + 1.0;
    pairs += wb.Layers[l] * k * k;
  }
  if (method == TrainingMethod::D2zero) {
    // Every hidden weight with every output weight, on a grid of 3 x 3.
    in.PairTrials = layers >= 3 && wb.LayerInputs.size() >= 2
                        ? 9.0 * wb.Layers[1] * (wb.LayerInputs[0] + 1.0) * wb.Layers[2] * (wb.LayerInputs[1] + 1.0)
                        : 0.0;
  } else {
    in.PairTrials = 25.0 * pairs;  // a grid of 5 x 5 for every pair of a neuron's weights
  }
  in.OnlineBP = !f.BatchBP.Checked();
  in.Runs = method != TrainingMethod::BP && f.minmax.Checked() ? 2 : 1;
  in.MatlabPCA = f.MatLabBox.Checked();
  in.PlotLines = wb.PlotLines;
  in.Quality = std::max(0, f.ESQBox.ItemIndex());
  // Without a measured speed the reference machine's is assumed.
  in.ComputerSpeed = wb.CPUCHECKED > 0.0 ? wb.CPUCHECKED : 2000.0;
  in.Costs = ModelledEvaluationCosts(in, in.ComputerSpeed);
  return in;
}

// Seconds per call of f: a first call (which checks the network and fills the caches), then rounds of
// calls until each has taken its share of the measurement's time; the fastest round counts, as the one
// least disturbed by the other programs of the computer. A first call that took the measurement's time
// on its own (a large data set) is taken as it is.
template <class F>
double SecondsPerCall(Platform& plat, F&& f) {
  const double first = plat.MonotonicSeconds();
  f();
  const double once = plat.MonotonicSeconds() - first;
  if (once >= kMeasureSeconds) return once;
  double best = -1.0;
  for (int round = 0; round < kMeasureRounds; ++round) {
    const double t0 = plat.MonotonicSeconds();
    int calls = 0;
    double t = 0.0;
    do {
      f();
      ++calls;
      t = plat.MonotonicSeconds() - t0;
    } while (t < kMeasureSeconds / kMeasureRounds && calls < kMostMeasuredCalls);
    const double perCall = std::max(0.0, t) / calls;
    if (best < 0.0 || perCall < best) best = perCall;
  }
  return best;
}

// The estimate, its labels and the long-operation question. False when the user does not go on.
bool EstimateAndConfirm(Workbench& wb, TrainingMethod method) {
  EstimateInputs in = InputsOf(wb, method);
  in.Costs = MeasureEvaluationCosts(wb, in);
  switch (method) {
    case TrainingMethod::NG: Trace(wb, 12); break;
    case TrainingMethod::VSS:
    case TrainingMethod::S1R: Trace(wb, 13); break;
    case TrainingMethod::S2D:
    case TrainingMethod::S2R:
    case TrainingMethod::D2zero: Trace(wb, 14); break;
    case TrainingMethod::BP: Trace(wb, 15); break;
    case TrainingMethod::None: break;
  }
  if (in.MatlabPCA) Trace(wb, 16);
  const TimeEstimate t = EstimateTimes(in);
  wb.EstTrainingTime = t.Training;
  wb.EstSVDTime = t.SVD;
  wb.EstPlotTime = t.Plot;

  TForm1& f = wb.Form1;
  f.Label55.SetCaption("NumOfWeights: " + IntToStr(in.Weights) + "    NumOfVectors: " + IntToStr(in.Vectors));
  f.Label56.SetCaption("ESTIMATED TIMES:    Training: " + FloatToStr(t.Training) + "s     SVD: " + FloatToStr(t.SVD) +
                       "s     Drawing Plot: " + FloatToStr(t.Plot) + "s     Total Time: " + t.TotalText);
  f.Label55.Repaint();
  f.Label56.Repaint();

  if (!LongOperationQuestionDue(t, wb.WarnLimit)) return true;
  Trace(wb, 17);
  return wb.Plat.Ask("Estimated Total Time: " + t.TotalText + " Continue?", "Warning: Possible Long Operation",
                     Buttons::YesNo) == Answer::Yes;
}

// Backpropagation: the parameters read again (a bad value ends New Training), then the training, which
// ends New Training when it refuses the network.
bool RunBP(Workbench& wb) {
  Trace(wb, 19);
  if (ReadParameters(wb, 1)) return false;
  Trace(wb, 20);
  bool trained = false;
  if (!TrainerRan(wb, [&] { trained = TrainBP(wb); }) || !trained) return false;
  Trace(wb, 21);
  return true;
}

// Runs the chosen method. False when New Training is to end here: a trainer that refused ends it with no
// further step (no second run, no Matlab question, no weight norm of a network it did not train).
bool RunMethod(Workbench& wb, TrainingMethod method) {
  if (method == TrainingMethod::BP) return RunBP(wb);
  const MethodRow* row = RowOf(method);
  if (!row || !row->Train) {  // no method chosen: nothing is trained, the set read and its network are the work
    wb.BeginWork();
    return true;
  }
  Trace(wb, row->CreateStep);
  // Without "Load W" the network is built once more, with fresh start weights, just before training.
  if (!wb.Form1.LoadWBox.Checked() && !Built(CreateNetwork(wb, row->Scheme))) return false;
  Trace(wb, row->TrainStep);
  if (!TrainerRan(wb, [&] { row->Train(wb, row->Mode); })) return false;
  Trace(wb, row->TrainedStep);
  if (wb.Form1.minmax.Checked()) {
    Trace(wb, row->RerunStep);
    RestoreInitialWeights(wb);
    Trace(wb, row->RestoredStep);
    if (!TrainerRan(wb, [&] { row->Train(wb, static_cast<std::uint8_t>(row->Mode + 100)); })) return false;
    Trace(wb, row->RetrainedStep);
  }
  return true;
}

// Waits for the user to compute the PCA or ICA in Matlab. False when the user cancels.
bool AwaitMatlab(Workbench& wb, int before, int after, const char* what, const char* script) {
  Trace(wb, before);
  const std::string text = std::string("Training Done. Now calculate ") + what + " in Matlab using provided " + script +
                           " (remeber to change directory paths) and press \"OK\" when ready";
  if (wb.Plat.Ask(text, "Waiting for external data", Buttons::OkCancel) != Answer::Ok) return false;
  Trace(wb, after);
  return true;
}

void ChooseSurfaceQuality(Workbench& wb) {
  TForm1& f = wb.Form1;
  const int item = SurfaceQualityFor(static_cast<std::int64_t>(wb.NumOfFeatures) * wb.NumOfVectors);
  f.ESQBox.SetItemIndex(item);
  wb.ESGridStep = static_cast<int>(Round(std::pow(2.0, item)));
  static const int kLines[] = {28, 24, 20, 16};
  wb.PlotLines = kLines[item];
  f.LGEdit.SetText(IntToStr(wb.PlotLines));
  f.LGEdit.Repaint();
}

double WeightNormOf(const Workbench& wb) {
  double sum = 0.0;
  const std::size_t layers = std::min(static_cast<std::size_t>(std::max(0, wb.NumOfLayers)), wb.Net.size());
  for (std::size_t l = 1; l < layers; ++l)
    for (const TNeuron& n : wb.Net[l]) {
      const std::size_t last = std::min(static_cast<std::size_t>(wb.LayerInputs[l - 1]) + 1, n.Weights.size());
      for (std::size_t k = 0; k < last; ++k) sum += n.Weights[k] * n.Weights[k];
    }
  return std::sqrt(sum);
}

}  // namespace

TrainingMethod ChosenTrainingMethod(const TForm1& f) {
  if (f.BPButton.Checked()) return TrainingMethod::BP;
  if (f.NGT2.Checked()) return TrainingMethod::NG;
  if (f.S1DT2.Checked()) return TrainingMethod::VSS;
  if (f.S1RT2.Checked()) return TrainingMethod::S1R;
  if (f.S2DT2.Checked()) return TrainingMethod::S2D;
  if (f.S2RT2.Checked()) return TrainingMethod::S2R;
  if (f.D2zeroButton.Checked()) return TrainingMethod::D2zero;
  return TrainingMethod::None;
}

const char* TrainingMethodName(TrainingMethod m) {
  const MethodRow* row = RowOf(m);
  return row ? row->Name : "";
}

bool TrainingMethodAvailable(TrainingMethod m) {
  if (m == TrainingMethod::None || m == TrainingMethod::BP) return true;
  const MethodRow* row = RowOf(m);
  return row && row->Train;
}

double RoundUpForDisplay(double x) {
  if (x < 4.0) return std::ceil(10.0 * x) * 0.1;
  return std::ceil(x);
}

int DH1TrialsFor(double factor) {
  constexpr int kMostTrials = 100;
  int trials = kMostTrials;
  if (factor > 1.0 && std::isfinite(factor)) {
    // The n-th trial is at 0.1 * f^(n - 1): the first past 1.05 ends the search, and none is made at 100
    // or beyond.
    const double past = std::floor(std::log(10.5) / std::log(factor)) + 2.0;
    const double below = std::ceil(std::log(1000.0) / std::log(factor));
    const double n = std::min(past, below);
    trials = n < kMostTrials ? static_cast<int>(n) : kMostTrials;
  }
  return trials + 2;
}

NGEpochWork NGEpochWorkOf(const EstimateInputs& in) {
  const double w = std::max(0, in.Weights);
  NGEpochWork work;
  // The epoch's reference error.
  work.FullPasses = 1.0;
  // The direction: every weight tried on one side through the table, else on both by full passes (the
  // second-derivative rule tries both sides either way); the error before and after.
  double trials = 0.0;
  if (in.NGCentral) {
    work.FullPasses += 1.0;
    trials = 2.0 * w;
  } else {
    work.FullPasses += 2.0;
    trials = in.NGSignalTable ? w : 2.0 * w;
  }
  if (in.NGSignalTable) {
    work.TableTrials = trials;
    work.TablePasses = 2.0;  // the error before the probing and after it fill the table
  } else {
    work.FullPasses += trials;
  }
  // The step: the grid and the error before and at the point chosen; the trials of DH1 with the error
  // before and after; or the one step.
  switch (in.NGStep) {
    case NGStepRule::Sections: work.FullPasses += in.NGGridPoints + 2.0; break;
    case NGStepRule::DH1: work.RulePasses += in.NGDH1Trials + 2.0; break;
    case NGStepRule::Standard: work.FullPasses += 1.0; break;
  }
  return work;
}

EstimateInputs EstimateInputsFor(const Workbench& wb, TrainingMethod method) { return InputsOf(wb, method); }

EvaluationCosts ModelledEvaluationCosts(const EstimateInputs& in, double speed) {
  const double v = std::max(0, in.Vectors), w = std::max(0, in.Weights);
  const double scale = 2000.0 / (speed > 0.0 ? speed : 2000.0);
  EvaluationCosts c;
  c.Pass = v * (kFullPassSecondsPerWeight * w + kFullPassSecondsPerVector) * scale;
  c.RulePass = kRulePassFullPasses * c.Pass;
  c.TableTrial = v * kTableTrialSeconds * (1.0 + std::max(1, in.Outputs)) * scale;
  c.TablePass = c.Pass;
  return c;
}

EvaluationCosts MeasureEvaluationCosts(Workbench& wb, const EstimateInputs& in) {
  EvaluationCosts c = in.Costs;
  const TrainingMethod m = in.Method;
  if (m == TrainingMethod::None) return c;
  const bool twoChanges = m == TrainingMethod::S2D || m == TrainingMethod::S2R || m == TrainingMethod::D2zero;
  const bool oneChange = m == TrainingMethod::VSS || m == TrainingMethod::S1R;
  const bool rule = twoChanges || (m == TrainingMethod::NG && in.NGStep == NGStepRule::DH1);
  const bool table = (m == TrainingMethod::NG && in.NGSignalTable) || (oneChange && in.SignalTable);
  // The evaluations leave their signals, accuracy and table behind: all of it is put back, so that the
  // estimate changes nothing (a No to the question then leaves the set and the network as they were).
  const KeptState kept(wb);
  // The table is working storage, which the keeping leaves aside: it is put back as well, so that a run
  // that goes on from it (Continue training) finds it as it was.
  struct TableBack {
    Workbench& wb;
    bool filled;
    decltype(Workbench::SignalTable) table;
    ~TableBack() {
      if (filled) wb.SignalTable = std::move(table);
    }
  } tableBack{wb, table, table ? wb.SignalTable : decltype(Workbench::SignalTable){}};
  Platform& plat = wb.Plat;
  try {
    EvalOptions o = HeldEvalOptions(wb);
    o.NetworkFits = false;
    c.Pass = SecondsPerCall(plat, [&] {
      TrainingSetError(wb, o);
      o.NetworkFits = true;
    });
    if (rule) {
      const auto kind = static_cast<std::uint8_t>(wb.ErrorTFKind);
      c.RulePass = SecondsPerCall(plat, [&] { ComputeError(wb, o, kind); });
    }
    if (m == TrainingMethod::BP) {
      // Its kernel's own pass, where the run takes the kernel: its code is not the error passes'.
      const EvalOptions bp = ReadEvalOptions(wb);
      if (BPKernel::GivesStartError(wb, bp)) {
        EvalNeeds needs;
        needs.InputWeights = true;
        RequireEvaluable(wb, NetLayout::Standard, needs, bp);
        BPKernel kernel(wb, bp);
        c.KernelPass = SecondsPerCall(plat, [&] { kernel.StartError(bp); });
      }
    }
    if (table) {
      c.TablePass = SecondsPerCall(plat, [&] { ErrorFullPass(wb, o); });
      // Every weight in turn, as an epoch tries them: a weight of a hidden neuron reaches the outputs too.
      std::vector<std::array<int, 3>> weights;
      for (std::size_t l = 1; l < wb.Net.size() && l - 1 < wb.LayerInputs.size(); ++l)
        for (int n = 0; n < wb.Layers[l]; ++n)
          for (int k = 0; k <= wb.LayerInputs[l - 1]; ++k) weights.push_back({static_cast<int>(l), n, k});
      std::size_t next = 0;
      if (!weights.empty())
        c.TableTrial = SecondsPerCall(plat, [&] {
          const std::array<int, 3>& x = weights[next++ % weights.size()];
          ErrorWithChangedWeight(wb, o, x[0], x[1], x[2]);
        });
    }
  } catch (const WlError&) {
    // The network does not evaluate on this set (the run will say why): the model stands in.
    c = in.Costs;
  } catch (...) {
    kept.Restore(wb);
    throw;
  }
  kept.Restore(wb);
  return c;
}

double TrainingSeconds(const EstimateInputs& in) {
  const double w = std::max(0, in.Weights), e = std::max(0, in.Epochs), P = std::max(1, in.Parts);
  const EvaluationCosts& c = in.Costs;
  double T = 0.0;
  switch (in.Method) {
    case TrainingMethod::NG: {
      // From what its epochs evaluate, each pass over the part of the training set an epoch trains on.
      const NGEpochWork work = NGEpochWorkOf(in);
      T = ((work.FullPasses - work.TablePasses) * c.Pass + work.TablePasses * c.TablePass +
           work.RulePasses * c.RulePass + work.TableTrials * c.TableTrial) * e / P +
          e * kEpochSeconds;
      break;
    }
    case TrainingMethod::VSS:
    case TrainingMethod::S1R: {
      // Each weight is searched by trials of its own value; through the signal table a kept change is
      // folded into the table, as much as a trial.
      double trials = kVSSTrialsPerWeight;
      if (in.Route == OneChangeRoute::Standard) trials = kStandardTrialsPerWeight;
      if (in.Route == OneChangeRoute::WeightSections) trials = in.SectionPoints;
      const double trial = in.SignalTable ? c.TableTrial : c.Pass;
      const double fold = in.SignalTable ? c.TableTrial : 0.0;
      T = w * (trials * trial + fold) * e / P + e * (kEpochSeconds + w * kWeightVisitSeconds);
      break;
    }
    case TrainingMethod::S2D:
    case TrainingMethod::S2R:
      // Their error runs over the whole training set, parts or not.
      T = in.PairTrials * c.RulePass * e + e * (kEpochSeconds + in.Neurons * kNeuronVisitSeconds);
      break;
    case TrainingMethod::D2zero:
      // One pass over the pairs, whatever the epochs.
      T = (in.PairTrials + kZeroLineTrials) * c.RulePass;
      break;
    case TrainingMethod::BP:
      // Epochs 0 to e, each over the whole training set.
      if (c.KernelPass > 0.0)
        T = (e + 1.0) * ((in.OnlineBP ? kBPOnlineKernelPasses : kBPBatchKernelPasses) * c.KernelPass + kEpochSeconds);
      else
        T = (e + 1.0) * ((in.OnlineBP ? kBPOnlinePasses : kBPBatchPasses) * c.Pass + kEpochSeconds);
      break;
    case TrainingMethod::None:
      break;
  }
  return T * std::max(1, in.Runs);
}

TimeEstimate EstimateTimes(const EstimateInputs& in) {
  const double w = in.Weights, v = in.Vectors;
  const double T = TrainingSeconds(in);
  double S = std::pow(0.005 * w, 3.0);
  if (in.MatlabPCA) S = 0.04 * S + 2.0;
  double D = 0.8 * v * w * in.PlotLines / (40.0 * w + 30000.0) / std::pow(2.0, in.Quality);

  S = S * 2000.0 / in.ComputerSpeed;
  D = D * 2000.0 / in.ComputerSpeed;
  TimeEstimate t;
  t.TotalSeconds = Round(T + S + D + 1.0);
  t.TotalText = TotalTimeText(t.TotalSeconds);
  t.Training = RoundUpForDisplay(T);
  t.SVD = RoundUpForDisplay(S);
  t.Plot = RoundUpForDisplay(D);
  return t;
}

bool LongOperationQuestionDue(const TimeEstimate& t, double warnLimitMinutes) {
  return warnLimitMinutes > 0.0 && t.Training + t.SVD + t.Plot + 1.0 > 60.0 * warnLimitMinutes;
}

int SurfaceQualityFor(std::int64_t n) {
  if (n > 16000) return 3;
  if (n > 6250) return 2;
  if (n > 2500) return 1;
  return 0;
}

void NewTraining(Workbench& wb) {
  TForm1& f = wb.Form1;
  f.TrainingEdit.SetText("  ");
  f.TrainingEdit.Repaint();
  // The signal tables do not serve step-function networks.
  if (f.strbox.Checked()) {
    f.useST.SetChecked(false);
    f.LogGradientBox.SetChecked(false);
    f.SMSTBox.SetChecked(false);
  }
  if (f.OSTBox.Checked()) {
    Trace(wb, 6);
    wb.Plat.ShowMessage("New Training does not train with \"Optimal S. Table\": uncheck it and start New Training again.");
    return;
  }
  const TrainingMethod method = ChosenTrainingMethod(f);
  if (!TrainingMethodAvailable(method)) {
    wb.Plat.ShowMessage(std::string("The training method \"") + TrainingMethodName(method) +
                        "\" is not available yet. Choose another method.");
    return;
  }

  const std::optional<std::string> dataFile = ChooseDataFile(wb);
  if (!dataFile) return;
  // The custom weight order is asked once, for the run and its second run ("max E"), before the data set is
  // read; it is checked against the network the run will build before the set is taken over, so that a
  // cancel or a file that does not fit leaves everything as it was.
  CustomOrderForCommand order(wb);
  const bool ordered = (method == TrainingMethod::VSS || method == TrainingMethod::S1R) && TrainsInCustomOrder(f);
  if (ordered && !order.Ask()) return;
  DataSetRead read = ReadDataSetAside(wb, *dataFile);
  // A loaded or SMLP network is known only once it is there: it is checked then, before the estimate.
  const bool planned = !f.LoadWBox.Checked() && !f.strbox.Checked();
  if (ordered && planned) {
    const NetworkLayout layout = PlannedNetworkLayout(wb, read.Set.Features, read.Set.NumOfClasses);
    if (const std::string refusal = order.Refusal(layout.Layers, layout.LayerInputs, layout.Weights); !refusal.empty()) {
      wb.Plat.ShowMessage(refusal);
      return;
    }
  }
  TakeOverDataSet(wb, std::move(read));
  Trace(wb, 7);
  // A set that was read is never trained on with a network that was not built or loaded for it.
  if (f.LoadWBox.Checked()) {
    Trace(wb, 8);
    if (!LoadWeights(wb, "")) return;
    Trace(wb, 9);
  } else {
    Trace(wb, 10);
    if (!Built(CreateNetwork(wb, 4))) return;
    Trace(wb, 11);
  }
  // Refused before the work begins: the command boundary puts the set and the network of before back.
  if (ordered && !planned)
    if (const std::string refusal = order.Refusal(wb.Layers, wb.LayerInputs, wb.NumOfWeights); !refusal.empty())
      throw WlError(refusal);

  // What the run's records need is asked before the estimate: a run whose records cannot be reserved is
  // refused before the user is asked to wait for it (its preparation asks again, for every run).
  const MethodRow* trains = RowOf(method);
  if (method == TrainingMethod::BP || (trains && trains->Train)) RequireHistoriesFit(wb, wb.NumOfEpochs);

  if (!EstimateAndConfirm(wb, method)) return;

  wb.StartTime = wb.Plat.MillisecondsOfDay();
  if (!RunMethod(wb, method)) return;
  std::int64_t elapsed = wb.Plat.MillisecondsOfDay() - wb.StartTime;
  if (elapsed < 0) elapsed += 86400000;  // the run went past midnight
  wb.ElapsedTime = elapsed;
  f.TrainingEdit.SetText(FixedDisplayText(static_cast<double>(elapsed) / 1000.0, 12, 2) + "s");
  f.TrainingEdit.Repaint();
  Trace(wb, 56);

  if (f.MatLabBox.Checked() && !AwaitMatlab(wb, 57, 58, "PCA", "pca.m")) return;
  if (f.FastICABox.Checked() && !AwaitMatlab(wb, 59, 60, "ICA", "ica.m")) return;
  if (f.autoES.Checked()) ChooseSurfaceQuality(wb);

  wb.WeightNorm = WeightNormOf(wb);
  f.modWEdit.SetText(FixedDisplayText(wb.WeightNorm, 10, 2));
  f.modWEdit.Repaint();
}

}  // namespace wl
