/*
 * Writes a trained network's evaluation report as a text file: it checks that a data set and a
 * matching network exist, and in validation mode it loads and checks another data set. It then
 * evaluates the network once and writes the accuracies, the confusion matrix, an optional
 * per-vector listing and the weight listing. Evaluate runs before the file is opened, so a network
 * that cannot be evaluated leaves the earlier report untouched. The per-vector forward passes
 * overwrite the workbench's success rates, so both Evaluate and WriteReportBody store the
 * evaluation's values back afterwards. During crossvalidation the file is neither opened nor
 * closed here; the report goes to the file already open.
 */
#include "experiments/result_report.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "state/report_opener.h"
#include "model/class_weights.h"
#include "model/create_network.h"
#include "model/data_file.h"
#include "model/forward_pass.h"
#include "model/layer_transfer.h"
#include "model/settings_file.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "training/prepare_run.h"

namespace wl {

namespace {


// A value of the listings and the accuracies: fixed notation with `digits` decimals, at most `precision`
// significant digits.
std::string Fixed(double x, int precision, int digits) { return FixedDisplayText(x, precision, digits); }

// A network needs at least an input and an output layer, and the neuron layers, the layer sizes
// and NumOfLayers must all agree in count.
bool HasNetwork(const Workbench& wb) {
  return wb.Net.size() >= 2 && wb.Net.size() == wb.Layers.size() &&
         static_cast<std::size_t>(wb.NumOfLayers) == wb.Layers.size();
}

// A data set counts as loaded only when it has a results prefix and at least one vector.
bool HasDataSet(const Workbench& wb) { return !wb.ResultsPrefix.empty() && wb.NumOfVectors > 0; }

// The step networks' own pass and evaluation (smlp/, through the hooks table).
void ForwardStepNetwork(Workbench& wb, int v) { CallForwardStepNetwork(wb, v); }

// Passes vector v forward: a step network by its kind's pass; else with the per-layer transfer functions
// (VectorError) or the standard forward pass. Either way every neuron's Signal holds its output afterwards.
void PassVector(Workbench& wb, int v, bool perLayer) {
  // Step networks ignore perLayer and always use their own pass.
  if (StepNetworkInPlace(wb)) {
    ForwardStepNetwork(wb, v);
    return;
  }
  if (!perLayer) {
    ComputeSignals(wb, v);
    return;
  }
  // VectorError leaves the signals in EvalSignals, laid out layer by layer from EvalOffset[l]; the
  // copy below writes them into Net so that OutputSignals reads them.
  VectorError(wb, v);
  // The per-layer evaluation works in the error functions' storage; its signals go to the neurons.
  for (std::size_t l = 1; l < wb.Net.size() && l < wb.EvalOffset.size(); ++l) {
    std::vector<TNeuron>& layer = wb.Net[l];
    for (std::size_t j = 0; j < layer.size(); ++j) layer[j].Signal = wb.EvalSignals[wb.EvalOffset[l] + j];
  }
}

std::vector<double> OutputSignals(const Workbench& wb) {
  std::vector<double> y;
  for (const TNeuron& n : wb.Net.back()) y.push_back(n.Signal);
  return y;
}

// The confusion matrix of the current network on the current data set.
void ComputeConfusionMatrix(Workbench& wb) {
  // The matrix has one row per original class and one more column than there are classes; column
  // `classes` counts vectors with no output above zero.
  const int classes = std::max(0, wb.NumOfClasses);
  wb.ConfusionMatrix.assign(static_cast<std::size_t>(classes), std::vector<int>(static_cast<std::size_t>(classes) + 1, 0));
  const int outputs = static_cast<int>(wb.Net.back().size());
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    PassVector(wb, v, wb.NonStandardTF);
    const std::vector<double> y = OutputSignals(wb);
    const int p = ConfusionPrediction(y.data(), outputs, classes);
    const int c = wb.VectorClass.at(static_cast<std::size_t>(v));
    // A prediction equal to `classes` is allowed (no positive output). A larger one comes from a
    // network with more outputs than the set has classes, and a class outside the range also
    // throws.
    if (c < 0 || c >= classes || p < 0 || p > classes)
      throw WlError("The network does not fit the data set. Create the network again.");
    // Rows are original classes and columns are predictions; WriteConfusionMatrix prints the
    // transpose.
    ++wb.ConfusionMatrix[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)];
  }
}

// What the report states of the evaluation, taken before anything is written.
struct Evaluation {
  double SuccessRate = 0.0, WeightedCorrect = 0.0;
};

Evaluation Evaluate(Workbench& wb) {
  if (StepNetworkInPlace(wb)) {
    // A step network is evaluated by its own error function; the class-balanced share follows from the
    // vectors it classified correctly.
    CallEvaluateNetwork(wb);
    double weighted = 0.0;
    for (int v = 0; v < wb.NumOfVectors; ++v)
      if (static_cast<std::size_t>(v) < wb.VectorCorrect.size() && wb.VectorCorrect[v] == 1 &&
          static_cast<std::size_t>(v) < wb.VectorWeight.size())
        weighted += wb.VectorWeight[v];
    wb.WeightedCorrect = wb.NumOfVectors > 0 ? weighted / wb.NumOfVectors : 0.0;
  } else {
    // For other networks this sets SuccessRate and WeightedCorrect, which are read below.
    TrainingSetError(wb);  // its error is not reported
  }
  // TestSuccessRate keeps the evaluated rate before ComputeConfusionMatrix's passes can change
  // SuccessRate.
  wb.TestSuccessRate = wb.SuccessRate;
  const Evaluation e{wb.SuccessRate, wb.WeightedCorrect};
  ComputeConfusionMatrix(wb);
  // The per-vector passes overwrite the side results of the evaluation: they are the evaluation's again.
  wb.SuccessRate = e.SuccessRate;
  wb.WeightedCorrect = e.WeightedCorrect;
  return e;
}

void WriteConfusionMatrix(Workbench& wb) {
  const int classes = static_cast<int>(wb.ConfusionMatrix.size());
  WriteResultsLine(wb, "");
  WriteResultsLine(wb, "    Confusion Matrix");
  WriteResultsLine(wb, "Predicted       Original");
  std::string head = "        ";
  for (int i = 0; i < classes; ++i) head += "     " + IntToStr(i);
  WriteResultsLine(wb, head);
  WriteResultsLine(wb, "");
  // Each printed row is one prediction; the last row, marked "-", holds the vectors with no
  // positive output, and each column is an original class.
  for (int p = 0; p <= classes; ++p) {
    std::string row = p < classes ? "   " + IntToStr(p) + "    " : std::string("   -    ");
    for (int j = 0; j < classes; ++j)
      row += "     " + IntToStr(wb.ConfusionMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)]);
    WriteResultsLine(wb, row);
  }
}

// The state a validation-set read replaces, put back when the set is refused: the data set with its
// names (DataSetKept) and the report's own captions.
struct DataSetSnapshot {
  explicit DataSetSnapshot(const Workbench& wb)
      : Kept(wb), Label55(wb.Form1.Label55.Caption()), Label56(wb.Form1.Label56.Caption()),
        WeightsPictureNo(wb.WeightsPictureNo) {}

  void Restore(Workbench& wb) const {
    Kept.Restore(wb);
    wb.Form1.Label55.SetCaption(Label55);
    wb.Form1.Label56.SetCaption(Label56);
    wb.WeightsPictureNo = WeightsPictureNo;
  }

  DataSetKept Kept;
  std::string Label55, Label56;
  int WeightsPictureNo;
};

bool SameCoding(const TFeature& a, const TFeature& b) {
  // A feature of kind 'c' matches only another 'c'; other kinds match when their value counts and
  // values agree.
  if (a.Kind == 'c' || b.Kind == 'c') return a.Kind == b.Kind;
  return a.NValues == b.NValues && a.Values == b.Values;
}

// The report's lines, from the header to the weight listing, into the open ResultsFile.
void WriteReportBody(Workbench& wb, std::uint8_t mode, bool cv, std::int64_t elapsed, double evaluations, int epochs,
                     const Evaluation& e, void (*after)(Workbench& wb)) {
  // Mode 12 is crossvalidation and mode 2 is a validation set; every other mode reports on the
  // training set.
  const char* scope = mode == 12 ? " (- crossvalidation)" : mode == 2 ? " (with validation Set)" : " (training set only)";
  WriteResultsLine(wb, wb.ParamText[0] + scope);
  // Entry 15 is rewritten before the loop so that the parts line appears only when the set is
  // split.
  wb.ParamText[15] = wb.NumOfParts > 1 ? "Training set devided into " + IntToStr(wb.NumOfParts) + " parts" : "";
  // During crossvalidation the parameter lines are left out and only the header is written.
  if (!cv)
    for (int i = 1; i <= 19; ++i)
      if (!Trim(wb.ParamText[static_cast<std::size_t>(i)]).empty()) WriteResultsLine(wb, wb.ParamText[static_cast<std::size_t>(i)]);
  // Skip connections are detected when the recorded fan-in at index 1 equals the input count plus
  // the first hidden layer's size.
  if (wb.Layers.size() >= 2 && wb.Layers[0] + wb.Layers[1] == wb.LayerInputs[1]) WriteResultsLine(wb, "using skip connections");
  // Elapsed time is in milliseconds: 1500 prints as "1.50s".
  WriteResultsLine(wb, "Training Time: " + FormatFixed(static_cast<double>(elapsed) / 1000.0, 2) + "s");
  WriteResultsLine(wb, "NumOfRun: " + FloatToStr(evaluations));
  WriteResultsLine(wb, "NumOfEpochs: " + IntToStr(epochs));
  WriteResultsLine(wb, "standard accuracy: " + Fixed(e.SuccessRate, 7, 5));
  WriteResultsLine(wb, "normalized accuracy: " + Fixed(e.WeightedCorrect, 7, 5));
  WriteConfusionMatrix(wb);
  if (wb.Form1.WriteDetails.Checked()) {
    WriteVectorListing(wb);
    // The listing's passes overwrite these values, so the evaluation's values are put back.
    wb.SuccessRate = e.SuccessRate;
    wb.WeightedCorrect = e.WeightedCorrect;
  }
  WriteWeightListing(wb);
  if (after) after(wb);
}

}  // namespace

void BalanceClasses(Workbench& wb) {
  // Recomputes each vector's weight from its class, so that the weighted accuracy of a newly
  // loaded set uses that set's classes.
  wb.VectorWeight = BalancedVectorWeights(wb.VectorClass, wb.NumOfVectors, wb.NumOfClasses);
}

int ConfusionPrediction(const double* y, int outputs, int numOfClasses) {
  // Only outputs above zero count, and a tie keeps the lower index: {0.2, 0.7, 0.7} gives 1, and
  // all outputs at or below zero give numOfClasses.
  double best = 0.0;
  int prediction = numOfClasses;
  for (int i = 0; i < outputs; ++i)
    if (y[i] > best) {
      best = y[i];
      prediction = i;
    }
  return prediction;
}

int ListingPrediction(const double* y, int outputs) {
  // An output must exceed 0.1 to count, and an output equal to the best so far after the first one
  // makes the result -1: {0.6, 0.6} gives -1 and {0.05, 0.3, 0.3, 0.9} gives 3.
  double best = 0.1;
  int prediction = -1;
  for (int i = 0; i < outputs; ++i) {
    if (y[i] > best) {
      best = y[i];
      prediction = i;
    } else if (i > 0 && y[i] == best) {
      prediction = -1;
    }
  }
  return prediction;
}

std::string ResultReportSuffix(bool weightedError, std::uint8_t mode) {
  // "_rn" marks the class-weighted error and "_rs" the standard one; a weighted validation report
  // ends in "_rn-tst.txt".
  std::string s = weightedError ? "_rn" : "_rs";
  if (mode == 12) return s + "-cv.txt";
  if (mode == 2) return s + "-tst.txt";
  return s + "-trn.txt";
}

// Returns an empty string when the loaded set fits the network, otherwise a clause naming the
// first mismatch; wb holds the newly loaded set and trainingSet the one it replaced.
std::string ValidationSetMismatch(const Workbench& wb, const DataSetState& trainingSet) {
  const int inputs = InputLayerSize(wb.Features);
  if (inputs != wb.Layers[0])
    return "its features give " + IntToStr(inputs) + " network inputs; the network has " + IntToStr(wb.Layers[0]);
  auto classes = [](int n) { return IntToStr(n) + (n == 1 ? " class" : " classes"); };
  const int outputs = wb.Layers.back();
  // An approximator (FApproxBox) has no classes to compare, so the output count is checked only
  // for classifiers.
  if (!wb.Form1.FApproxBox.Checked() && outputs > wb.NumOfClasses)
    return "it has " + classes(wb.NumOfClasses) + "; the network has " + IntToStr(outputs) + " outputs";
  // The set the network was trained on, when it fits the network, tells how each feature is coded.
  if (InputLayerSize(trainingSet.Features) != wb.Layers[0] || trainingSet.Features.size() != wb.Features.size())
    return "";
  for (std::size_t f = 0; f < wb.Features.size(); ++f)
    if (!SameCoding(wb.Features[f], trainingSet.Features[f]))
      return "feature " + IntToStr(static_cast<std::int64_t>(f) + 1) + " (" + Trim(wb.Features[f].Name) +
             ") is coded otherwise than in the training set";
  if (!wb.Form1.FApproxBox.Checked() && wb.NumOfClasses != trainingSet.NumOfClasses)
    return "it has " + classes(wb.NumOfClasses) + "; the training set has " + classes(trainingSet.NumOfClasses);
  return "";
}

void OpenResultsFile(Workbench& wb, const std::string& path, bool append) {
  // Any earlier stream is closed and its error flags are cleared, so that a failed earlier report
  // does not mark the new file as failed.
  if (wb.ResultsFile.is_open()) wb.ResultsFile.close();
  wb.ResultsFile.clear();
  EnsureDirectory(std::filesystem::path(path).parent_path().string());
  // Mode 4 and crossvalidation append to an existing report; every other mode truncates.
  wb.ResultsFile.open(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  // The path is recorded before the check, so the error messages of the later writes and of
  // closing name this file.
  wb.ResultsFilePath = path;
  if (!wb.ResultsFile.is_open()) throw FileError("Cannot write file " + path);
}

void WriteResultsLine(Workbench& wb, std::string_view line) {
  if (!wb.ResultsFile.is_open()) throw FileError("No report file is open to write \"" + std::string(line) + "\"");
  // Each write is checked at once, so a full disk stops the report at the first line that fails.
  wb.ResultsFile << line << '\n';
  if (!wb.ResultsFile) throw FileError("Cannot write file " + wb.ResultsFilePath);
}

void CloseResultsFile(Workbench& wb) {
  if (!wb.ResultsFile.is_open()) return;
  wb.ResultsFile.close();
  // Buffered data is written when the stream closes, so a failure shows only here; the flags are
  // cleared so the stream can be opened again.
  if (!wb.ResultsFile) {
    wb.ResultsFile.clear();
    throw FileError("Cannot write file " + wb.ResultsFilePath);
  }
}

void WriteVectorListing(Workbench& wb) {
  TForm1& f = wb.Form1;
  const int digits = wb.ListingDigits;
  WriteResultsLine(wb, "");
  if (f.FApproxBox.Checked()) {
    WriteResultsLine(wb, "should be     is");
    WriteResultsLine(wb, "");
    // The approximator's output is the linear output of the forward pass, the output its error measures
    // (the per-layer functions would put the output layer's transfer function on it).
    for (int v = 0; v < wb.NumOfVectors; ++v) {
      // Approximators use the standard pass, so each vector prints its target value next to the
      // linear output of the single output neuron.
      PassVector(wb, v, false);
      WriteResultsLine(wb, Fixed(wb.TargetValue.at(static_cast<std::size_t>(v)), 12, 5) + "   " +
                               Fixed(wb.Net.back()[0].Signal, 12, 5));
    }
    return;
  }
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    PassVector(wb, v, true);
    const std::vector<double> y = OutputSignals(wb);
    const int outputs = static_cast<int>(y.size());
    const int c = wb.VectorClass.at(static_cast<std::size_t>(v));
    // A vector is marked "error" whenever no output stands clearly above the others (-1), even if
    // the largest output belongs to the right class.
    const int prediction = ListingPrediction(y.data(), outputs);
    const std::string mark = prediction != c ? "  error" : "";
    // Pads the vector number so that numbers up to 999 line up in the same columns.
    const std::string blanks = v < 10 ? "   " : v < 100 ? "  " : " ";
    for (int i = 0; i < outputs; ++i) {
      const std::string signal = Fixed(y[static_cast<std::size_t>(i)], 12, digits);
      if (i == 0)
        WriteResultsLine(wb, "vect:" + blanks + IntToStr(v) + "    " + "class:  " + IntToStr(c) + "      N_" +
                                 IntToStr(i) + ":  " + signal + mark);
      else
        WriteResultsLine(wb, std::string(28, ' ') + "N_" + IntToStr(i) + ":  " + signal);
    }
  }
}

void WriteWeightListing(Workbench& wb) {
  const int digits = wb.ListingDigits;
  auto value = [&](const TNeuron& n, int k) {
    if (k < 0 || static_cast<std::size_t>(k) >= n.Weights.size())
      throw WlError("The network does not fit its layer sizes. Create the network again.");
    // Each neuron stores its bias after its weights, at index fan-in, and an index outside the
    // stored weights means the network does not match its layer sizes.
    return Fixed(n.Weights[static_cast<std::size_t>(k)], 12, digits);
  };
  for (int i = 0; i < 3; ++i) WriteResultsLine(wb, "");
  WriteResultsLine(wb, "Weights and Biasses");
  WriteResultsLine(wb, "");
  WriteResultsLine(wb, "");
  WriteResultsLine(wb, "Hidden Layer");
  WriteResultsLine(wb, "");
  const int inputs = wb.Layers[0];
  int hidden = wb.Layers[1];
  if (StepNetworkInPlace(wb))
    hidden = (wb.HidPerOut.empty() ? 0 : wb.HidPerOut[0]) * (wb.Layers.size() > 2 ? wb.Layers[2] : 0);
  // At most the neurons that exist are listed, and only the first hidden layer Net[1] is shown.
  hidden = std::min(hidden, static_cast<int>(wb.Net[1].size()));
  for (int j = 0; j < hidden; ++j) {
    const TNeuron& n = wb.Net[1][static_cast<std::size_t>(j)];
    WriteResultsLine(wb, "Neuron" + IntToStr(j) + ":  biass = " + value(n, inputs));
    for (int k = 0; k < inputs; ++k) WriteResultsLine(wb, "      weight" + IntToStr(k) + " = " + value(n, k));
  }
  WriteResultsLine(wb, "");
  WriteResultsLine(wb, "");
  WriteResultsLine(wb, "Output Layer");
  WriteResultsLine(wb, "");
  const std::vector<TNeuron>& out = wb.Net.back();
  for (std::size_t j = 0; j < out.size(); ++j) {
    int fanIn = wb.LayerInputs[static_cast<std::size_t>(wb.NumOfLayers - 2)];
    if (StepNetworkInPlace(wb)) {
      if (j >= wb.HidPerOut.size()) throw WlError("The network does not fit its layer sizes. Create the network again.");
      // Each output neuron of a step network reads only its own group of hidden neurons, so its
      // fan-in is its HidPerOut entry.
      fanIn = wb.HidPerOut[j];
    }
    WriteResultsLine(wb, "Neuron" + IntToStr(static_cast<std::int64_t>(j)) + ":  biass = " + value(out[j], fanIn));
    for (int k = 0; k < fanIn; ++k) WriteResultsLine(wb, "    weight" + IntToStr(k) + " = " + value(out[j], k));
  }
}

bool WriteResultFile(Workbench& wb, std::uint8_t mode, void (*after)(Workbench& wb)) {
  if (!HasDataSet(wb)) {
    wb.Plat.ShowMessage(kNoDataSetYet);
    return false;
  }
  if (!HasNetwork(wb)) {
    wb.Plat.ShowMessage(kNoNetworkYet);
    return false;
  }
  const bool cv = wb.InCrossvalidation;
  // Settings are saved for each report written outside crossvalidation.
  if (!cv) SaveSettings(wb, true);
  const std::string suffix = ResultReportSuffix(wb.WeightedError, mode);
  wb.ListingDigits = 6;

  if (mode == 2) {
    // The snapshot is taken before OpenDataFile replaces the set, so a rejected validation set
    // leaves the training set and captions as they were.
    const DataSetSnapshot before(wb);
    if (!OpenDataFile(wb, 0)) return false;
    const std::string mismatch = ValidationSetMismatch(wb, before.Kept.DataSet());
    if (!mismatch.empty()) {
      before.Restore(wb);
      wb.Plat.ShowMessage("The validation set does not fit the trained network: " + mismatch +
                          ". No report is written.");
      return false;
    }
    BalanceClasses(wb);
  }

  // The values the report states, then the evaluation, which writes nothing: a network that cannot be
  // evaluated on the set leaves no report behind.
  const std::int64_t elapsed = wb.ElapsedTime;
  const double evaluations = wb.ErrorEvaluations;
  const int epochs = wb.NumOfEpochs;
  const Evaluation e = Evaluate(wb);

  if (!cv) {
    if (mode == 4 || mode == 12) {
      const std::string path = wb.ResultsPrefix + suffix;
      // Mode 4 and crossvalidation append to the prefix-named report when it exists and create it
      // otherwise.
      OpenResultsFile(wb, path, FileExists(path));
    } else {
      // Mode 1, or no chosen name, uses the prefix-named file; any other mode keeps a name set
      // earlier.
      if (mode == 1 || wb.ResultsFileName.empty()) wb.ResultsFileName = wb.ResultsPrefix + suffix;
      OpenResultsFile(wb, wb.ResultsFileName, false);
    }
  }
  // The path is kept before closing, because mode 4 shows exactly the file this report was
  // appended to.
  const std::string shown = wb.ResultsFilePath;
  try {
    WriteReportBody(wb, mode, cv, elapsed, evaluations, epochs, e, after);
  } catch (...) {
    // A report cut short is not published: the file keeps the report before.
    if (!cv) wb.ResultsFile.end_after_error();
    throw;
  }

  if (!cv) {
    CloseResultsFile(wb);
    if (mode == 4)
      ShowInNotepad(wb, "notepad.exe " + shown);  // the file this report was appended to
    else if (mode >= 1 && mode <= 3)
      ShowInNotepad(wb, "notepad.exe " + wb.ResultsFileName);
  }
  // Clearing the name makes the next report fall back to the prefix-named file unless a new name
  // is set.
  wb.ResultsFileName.clear();
  return true;
}

}  // namespace wl
