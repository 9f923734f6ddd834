#pragma once
// The training-status fields of the main window's "Training Progress" group that say what the last run
// was and what it ran on: the method label (Label19) and the number of vectors (ENVEdit), with the result
// fields beside them (epoch, error, rates, evaluation count, h, ||W||; the run time is the timing commands'
// own). The method label and the vector count are written here only. The vector count is that of the data
// set in place, whose file name the group shows beside it (Label18): every read of a data set shows both
// (model/data_file.cpp), so after a crossvalidation the group shows the last fold's test set, the set in
// place, under its own name and count. The user's reading of a data set (OpenDataFile) empties the other
// fields (what they showed belonged to the set before); a run starts by emptying them and showing its
// vector count, and names its method, so that no field keeps the text of a run of another method or on
// another data set.
#include <functional>
#include <string>

namespace wl {

struct Workbench;

// Every result field empty; the method label too. The vector count stays that of the set in place.
void ClearRunStatus(Workbench& wb);
// A run starts, its checks done: the command's work begins (Workbench::BeginWork), the result fields
// empty, NumOfVectors in ENVEdit. The method label is left to the run,
// which names itself with ShowRunMethod (some before, some after this call).
void StartRunStatus(Workbench& wb);
// The same fields without the mark: a replay of a training done elsewhere (the Matlab import) whose work
// begins later, where the command that replays it takes its results over.
void ShowRunStart(Workbench& wb);
// The method label alone (a run that names the step it is at: the feature being tried, say).
void ShowRunMethod(Workbench& wb, const std::string& text);
// ENVEdit := NumOfVectors ("" without a data set): a data set was read or put back, or the training set
// changed size during the run.
void ShowRunVectors(Workbench& wb);

// A trainer run as a step of another command (New Training and its second run, Continue training, a batch
// task, a crossvalidation's fold or a committee's member, the variable step search a step network is
// converted from). False when the trainer refused: it ended without marking its run
// (Workbench::WorkMarks) after a refusal or the user's "No" or cancel (Platform::RefusalsShown,
// DeclinesEnding). The caller then ends there, asking and changing nothing more: the command boundary
// puts back what was changed before the command's mark. Every composite command learns of its trainer's
// refusal here, never from the trainer's fields or from a mark made before the trainer.
[[nodiscard]] bool TrainerRan(Workbench& wb, const std::function<void()>& train);

}  // namespace wl
