/*
 * Binds the main window's trajectory commands, and the controls of the 2D trajectory window LT2,
 * to their actions. AddTrajectoryHandlers appends three rows to the main window's list.
 * LT2HandlerTable is a static table that ConnectLT2Handlers attaches to LT2. Every setting control
 * there, whether it is a selection box or a clicked box, calls the same
 * Trajectory2DSettingsChanged, so a new setting needs only a new row.
 */
#include <vector>

#include "analysis/trajectory_2d.h"
#include "analysis/trajectory_surface.h"
#include "shell/command.h"

namespace wl {

// "Trajectory  W" of the menu "Error Surface" and the trajectory buttons of the tab "Error Surface".
void AddTrajectoryHandlers(std::vector<HandlerRow>& t) {
  // All three rows are marked work, unlike the small changes of LT2's setting rows.
  t.push_back({"TrajectoryW1", ControlEvent::MouseReleased, [](Workbench& wb) { TrajectoryMenuCommand(wb); }, false, RowMark::Work});
  t.push_back({"Button12", ControlEvent::MouseReleased, [](Workbench& wb) { WPCButtonCommand(wb); }, false, RowMark::Work});
  t.push_back({"TR2DButton", ControlEvent::MouseReleased, [](Workbench& wb) { ShowTrajectory2D(wb); }, false, RowMark::Work});
}

const std::vector<HandlerRow>& LT2HandlerTable() {
  // P1, I2D and PB share TR2DCopyPending, and the two saves differ only by the flag passed to
  // SaveTrajectory2D.
  static const std::vector<HandlerRow> table = {
      {"c1box", ControlEvent::SelectionChanged, [](Workbench& wb) { Trajectory2DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"c2box", ControlEvent::SelectionChanged, [](Workbench& wb) { Trajectory2DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"TRBox", ControlEvent::SelectionChanged, [](Workbench& wb) { Trajectory2DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"OrgBox", ControlEvent::MouseReleased, [](Workbench& wb) { Trajectory2DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"PropBox", ControlEvent::MouseReleased, [](Workbench& wb) { Trajectory2DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"P1", ControlEvent::MouseReleased, [](Workbench& wb) { TR2DCopyPending(wb); }, false, RowMark::Work},
      {"I2D", ControlEvent::MouseReleased, [](Workbench& wb) { TR2DCopyPending(wb); }, false, RowMark::Work},
      {"PB", ControlEvent::MouseReleased, [](Workbench& wb) { TR2DCopyPending(wb); }, false, RowMark::Work},
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveTrajectory2D(wb, false); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveTrajectory2D(wb, true); }, false, RowMark::Work},
      {"Button3", ControlEvent::MouseReleased, [](Workbench& wb) { TR2DFullScreenSwitch(wb); }, false, RowMark::SmallChange},
      {"Button4", ControlEvent::MouseReleased, [](Workbench& wb) { WriteTrajectory2DFile(wb); }, false, RowMark::Work},
  };
  return table;
}

// Returns ConnectHandlerRows' result for LT2.
int ConnectLT2Handlers(Workbench& wb) { return ConnectHandlerRows(wb, wb.LT2, LT2HandlerTable()); }

}  // namespace wl
