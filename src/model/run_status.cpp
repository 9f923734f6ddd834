#include "model/run_status.h"

#include "platform/numfmt.h"
#include "platform/platform.h"
#include "state/workbench.h"

namespace wl {

namespace {

void ClearResultFields(Workbench& wb) {
  TForm1& f = wb.Form1;
  // The run time (TrainingEdit) belongs to the commands that time their runs; they set it as they start.
  // The vector count is the data set's in place (ShowRunVectors), not a result.
  for (Edit* e : {&f.ep, &f.ge, &f.EditSuccess, &f.WeightedAccEdit, &f.alsigEdit, &f.av_hEdit, &f.opt_hEdit,
                  &f.modWEdit}) {
    if (e->Text().empty()) continue;
    e->SetText("");
    e->Repaint();
  }
}

}  // namespace

void ClearRunStatus(Workbench& wb) {
  ClearResultFields(wb);
  ShowRunMethod(wb, "");
}

void StartRunStatus(Workbench& wb) {
  // The run's checks are done: from here an error keeps what the run makes (state/kept_state.h).
  wb.BeginWork();
  ShowRunStart(wb);
}

bool TrainerRan(Workbench& wb, const std::function<void()>& train) {
  const std::uint64_t marks = wb.WorkMarks;
  const std::uint64_t refusals = wb.Plat.RefusalsShown();
  const std::uint64_t declines = wb.Plat.DeclinesEnding();
  train();
  if (wb.WorkMarks != marks) return true;
  return wb.Plat.RefusalsShown() == refusals && wb.Plat.DeclinesEnding() == declines;
}

void ShowRunStart(Workbench& wb) {
  ClearResultFields(wb);
  ShowRunVectors(wb);
}

void ShowRunMethod(Workbench& wb, const std::string& text) {
  wb.Form1.Label19.SetCaption(text);
  wb.Form1.Label19.Repaint();
}

void ShowRunVectors(Workbench& wb) {
  // Without a data set (one put back that was none) the field is empty, as at start-up.
  wb.Form1.ENVEdit.SetText(wb.NumOfVectors > 0 ? IntToStr(wb.NumOfVectors) : std::string());
  wb.Form1.ENVEdit.Repaint();
}

}  // namespace wl
