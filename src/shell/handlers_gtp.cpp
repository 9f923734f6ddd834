/*
 * Lists the training-progress window's four buttons: the two picture saves and the error
 * comparison are marked as the command's work, the plot resize as a small change, and each runs
 * through the command boundary.
 */
#include <vector>

#include "analysis/progress_plot.h"
#include "shell/command.h"

namespace wl {

// The training-progress window's buttons.
const std::vector<HandlerRow>& GTPHandlerTable() {
  // A function-local static built on first call, so every caller gets the same table.
  static const std::vector<HandlerRow> table = {
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveProgressPicture(wb); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveProgressPictureAs(wb); }, false, RowMark::Work},
      {"ResizeButton", ControlEvent::MouseReleased, [](Workbench& wb) { ResizeTrainingProgressPlot(wb); }, false, RowMark::SmallChange},
      {"Button3", ControlEvent::MouseReleased, [](Workbench& wb) { CompareErrorsButton(wb); }, false, RowMark::Work},
  };
  return table;
}

// Run through the command boundary like the main window's.
int ConnectGTPHandlers(Workbench& wb) { return ConnectHandlerRows(wb, wb.GTP, GTPHandlerTable()); }

}  // namespace wl
