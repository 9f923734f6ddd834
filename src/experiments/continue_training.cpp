#include "experiments/continue_training.h"

#include <cmath>
#include <cstdint>

#include "model/data_file.h"
#include "model/read_parameters.h"
#include "model/run_status.h"
#include "platform/numfmt.h"
#include "state/workbench.h"
#include "training/backprop.h"
#include "training/ng_train.h"
#include "training/one_change.h"
#include "training/prepare_run.h"
#include "training/run_end.h"
#include "training/two_changes.h"

namespace wl {

namespace {

// Runs the trainer of the chosen method radio; the progress stage it leaves, "" when none ran.
std::string RunChosenTrainer(Workbench& wb) {
  const TForm1& f = wb.Form1;
  if (f.BPButton.Checked()) {
    TrainBP(wb);  // a refusal ends the command as an error, the fields put back
    return "120";
  }
  if (f.NGT2.Checked()) {
    NGTrain(wb, 1);
    return "123";
  }
  if (f.S1DT2.Checked()) {
    TrainOneChange(wb, 2);
    return "128";
  }
  if (f.S1RT2.Checked()) {
    TrainOneChange(wb, 1);
    return "134";
  }
  if (f.S2DT2.Checked()) {
    TrainTwoChanges(wb, 2);
    return "140";
  }
  if (f.S2RT2.Checked()) {
    TrainTwoChanges(wb, 1);
    return "146";
  }
  return "";  // "D2-zero" and any other choice train nothing here
}

}  // namespace

void ContinueTraining(Workbench& wb) {
  // Nothing to continue: said, not passed over.
  if (Trim(wb.ResultsPrefix).empty()) {
    wb.Plat.ShowMessage(kNoDataSetYet);
    return;
  }
  if (wb.Layers.size() < 2 || wb.Layers[0] < 1 || wb.Layers[1] < 1 || wb.NumOfWeights < 2) {
    wb.Plat.ShowMessage("No network has been created yet. Create the network first (Create Network), then continue "
                        "its training.");
    return;
  }
  if (ReadParameters(wb, 1)) return;
  TForm1& f = wb.Form1;
  if (f.TrainingInMatlab.Checked()) {
    wb.Plat.ShowMessage("Training Method is set to Matlab. Choose another method.");
    return;
  }
  // The coming run's weight matrix is in the program's own weight order, and with "full WM" it covers
  // every epoch: set by the run's start, so that a trainer's refusal leaves the fields as they were.
  std::string stage;
  bool ran = false;
  {
    const WeightMatrixFieldsForRun fields(wb, false);
    ran = TrainerRan(wb, [&] { stage = RunChosenTrainer(wb); });
  }
  if (!stage.empty()) {
    // A trainer that refused, or that the user stopped at a question or dialog, before its run began
    // trained nothing: the stored weight norm, by which the trajectory windows scale, stays that of the
    // last run.
    if (!ran) return;
    wb.ProgressStage = stage;
    UpdateProgressTrace(wb);
  } else {
    // "D2-zero" and the other choices train nothing; showing the norm of the weights in place is the
    // command's whole work.
    wb.BeginWork();
  }
  wb.WeightNorm = std::sqrt(SquaredWeightNorm(wb));
  f.modWEdit.SetText(FixedDisplayText(wb.WeightNorm, 10, 2));
  f.modWEdit.Repaint();
}

}  // namespace wl
