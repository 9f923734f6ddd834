/*
 * Runs the two L-net training commands, constant L and merging L. Each command keeps the step
 * network's labels through StepNetworkLabelsKept, reads the parameters and checks the data set in
 * Prepare, and then opens a run log named from ResultsPrefix. It builds the intervals and the net,
 * trains them, writes the rules and closes the log. RunLog holds the workbench's LogFile for one
 * run. Its destructor closes the file on every early exit, exceptions included, while Close on the
 * normal path turns a failed write into a FileError.
 */
#include "smlp/lnet_drivers.h"

#include <cstdint>
#include <string>

#include "model/read_parameters.h"
#include "model/run_status.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "smlp/lnet.h"
#include "smlp/smlp_driver.h"
#include "smlp/lnum_grad.h"
#include "state/workbench.h"
#include "model/data_file.h"

namespace wl {

namespace {


// The run log is closed at every exit of a run.
class RunLog {
 public:
  // Any log left open is closed and the stream's error flags are cleared before reopening, and the
  // directory part of the name is created first; e.g. prefix "out/run" with "_Lconst.txt" opens
  // "out/run_Lconst.txt" after ensuring "out".
  RunLog(Workbench& wb, const std::string& suffix) : wb_(wb) {
    if (wb.LogFile.is_open()) wb.LogFile.close();
    wb.LogFile.clear();
    wb.LogFileName = wb.ResultsPrefix + suffix;
    const std::size_t slash = wb.LogFileName.find_last_of('/');
    if (slash != std::string::npos) EnsureDirectory(wb.LogFileName.substr(0, slash));
    wb.LogFile.open(wb.LogFileName, std::ios::binary | std::ios::trunc);
    if (!wb.LogFile) throw FileError("Cannot write file " + wb.LogFileName);
  }
  // Closes without throwing, so an exception already leaving a run is not replaced by a second
  // one.
  ~RunLog() {
    if (wb_.LogFile.is_open()) wb_.LogFile.close();
    wb_.LogFile.clear();
  }
  // Only this path reports a failed flush or close; after it the destructor finds the file closed
  // and only clears the flags.
  void Close() {
    wb_.LogFile.close();
    if (wb_.LogFile.fail()) throw FileError("Cannot write file " + wb_.LogFileName);
  }
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

 private:
  Workbench& wb_;
};

// What the L-net needs before anything is written: the message that refuses the run, or "".
std::string LNetRefusal(Workbench& wb) {
  if (wb.NumOfVectors <= 0 || wb.NumOfFeatures <= 0 || wb.NumOfClasses <= 0 || wb.ResultsPrefix.empty())
    return kNoDataSetYet;
  // Pads HidPerOut with zeros to one entry per class so the loop below stays in range; e.g. 3
  // classes and {2} become {2, 0, 0}, and class 1 then refuses the run.
  if (static_cast<int>(wb.HidPerOut.size()) < wb.NumOfClasses) wb.HidPerOut.resize(static_cast<std::size_t>(wb.NumOfClasses), 0);
  for (int c = 1; c < wb.NumOfClasses; ++c)
    if (wb.HidPerOut[static_cast<std::size_t>(c)] != wb.HidPerOut[0])
      return "An SMLP network needs the same number of hidden neurons for every class (class 0 has " +
             IntToStr(wb.HidPerOut[0]) + ", class " + IntToStr(c) + " has " +
             IntToStr(wb.HidPerOut[static_cast<std::size_t>(c)]) + "). Set the hidden neurons of the classes alike.";
  return "";
}

// The common start: the parameters and the data set; false when refused (the caller's StepNetworkLabelsKept
// then gives the network in Net back the settings the read changed).
bool Prepare(Workbench& wb) {
  // A true result from ReadParameters ends the run without a message here.
  if (ReadParameters(wb, 10)) return false;
  if (const std::string refusal = LNetRefusal(wb); !refusal.empty()) {
    wb.Plat.ShowMessage(refusal);
    return false;
  }
  return true;
}

}  // namespace

void TrainConstantL(Workbench& wb) {
  // Constructed first so it is destroyed last, after the log and hourglass, on every exit
  // including a refusal.
  StepNetworkLabelsKept kept(wb);
  if (!Prepare(wb)) return;
  HourglassGuard hourglass(wb.Plat);
  RunLog log(wb, "_Lconst.txt");
  StartRunStatus(wb);
  ShowRunMethod(wb, "L-units - constant L");
  // Mode 7 makes LUnitValueText label continuous inputs from LNet1 and LNet2.
  wb.LUnitsMode = 7;
  SetupLNetIntervals(wb, 1);
  BuildLNet(wb, 1);
  // The UseNG check box chooses numeric-gradient training; otherwise one-change training runs and
  // the interval bounds are shifted afterwards.
  if (wb.Form1.UseNG.Checked()) {
    LNumGradTrain(wb, 7);
  } else {
    TrainLNetOneChange(wb, 1);
    ShiftLIntervalBounds(wb, 1);
  }
  WriteLNetRules(wb, 1);
  log.Close();
}

void TrainMergingL(Workbench& wb) {
  StepNetworkLabelsKept kept(wb);
  if (!Prepare(wb)) return;
  HourglassGuard hourglass(wb.Plat);
  RunLog log(wb, "_Lmerge.txt");
  StartRunStatus(wb);
  ShowRunMethod(wb, "L-units - merging L");
  wb.LUnitsMode = 7;
  // Merging passes 4 to setup, build and training but 1 to WriteLNetRules.
  SetupLNetIntervals(wb, 4);
  BuildLNet(wb, 4);
  TrainLNetOneChange(wb, 4);
  WriteLNetRules(wb, 1);
  log.Close();
}

}  // namespace wl
