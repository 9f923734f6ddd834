/*
 * Binds the main window's 3D, 1D, extrapolation and continue-training buttons, and the controls of
 * the 3D trajectory window LT3 and the 1D window EForm. Both window tables are static and built on
 * first use. ConnectLT3Handlers attaches EForm's table first and LT3's second. As in the 2D
 * window, every setting control of LT3 calls Trajectory3DSettingsChanged, and the three picture
 * controls share TR3DCopyPending.
 */
#include <vector>

#include "analysis/trajectory_1d.h"
#include "analysis/trajectory_3d.h"
#include "experiments/continue_training.h"
#include "shell/command.h"

namespace wl {

// "TR 3D", "TR 1D", "TR EX" of the tab "Error Surface" and "Continue training".
void AddTrajectory3DHandlers(std::vector<HandlerRow>& t) {
  t.push_back({"TR3DButton", ControlEvent::MouseReleased, [](Workbench& wb) { ShowTrajectory3D(wb); }, false, RowMark::Work});
  t.push_back({"Button3", ControlEvent::MouseReleased, [](Workbench& wb) { ShowTrajectory1D(wb); }, false, RowMark::Work});
  t.push_back({"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { ExtrapolateTrajectory(wb); }, false, RowMark::Work});
  // This row gives no mark, so it takes HandlerRow's defaults for the last two fields, unlike the
  // three work rows before it.
  t.push_back({"NTButton", ControlEvent::MouseReleased, [](Workbench& wb) { ContinueTraining(wb); }});
}

const std::vector<HandlerRow>& LT3HandlerTable() {
  // c3box is the one selection box this table has beyond the 2D window's table. The table is built
  // on the first call, and its reference stays valid afterwards.
  static const std::vector<HandlerRow> table = {
      {"c1box", ControlEvent::SelectionChanged, [](Workbench& wb) { Trajectory3DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"c2box", ControlEvent::SelectionChanged, [](Workbench& wb) { Trajectory3DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"c3box", ControlEvent::SelectionChanged, [](Workbench& wb) { Trajectory3DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"TRBox", ControlEvent::SelectionChanged, [](Workbench& wb) { Trajectory3DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"OrgBox", ControlEvent::MouseReleased, [](Workbench& wb) { Trajectory3DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"PropBox", ControlEvent::MouseReleased, [](Workbench& wb) { Trajectory3DSettingsChanged(wb); }, false, RowMark::SmallChange},
      {"P1", ControlEvent::MouseReleased, [](Workbench& wb) { TR3DCopyPending(wb); }, false, RowMark::Work},
      {"I3D", ControlEvent::MouseReleased, [](Workbench& wb) { TR3DCopyPending(wb); }, false, RowMark::Work},
      {"PB", ControlEvent::MouseReleased, [](Workbench& wb) { TR3DCopyPending(wb); }, false, RowMark::Work},
      // Bound crosswise by name: the caption counts.
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveTrajectory3D(wb, false); }, false, RowMark::Work},
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveTrajectory3D(wb, true); }, false, RowMark::Work},
      {"Button3", ControlEvent::MouseReleased, [](Workbench& wb) { TR3DFullScreenSwitch(wb); }, false, RowMark::SmallChange},
  };
  return table;
}

const std::vector<HandlerRow>& EFormHandlerTable() {
  // Only c1box redraws the 1D trajectory; the two saves differ by the flag passed to
  // SaveTrajectory1D.
  static const std::vector<HandlerRow> table = {
      {"c1box", ControlEvent::SelectionChanged, [](Workbench& wb) { DrawTrajectory1D(wb); }, false, RowMark::SmallChange},
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveTrajectory1D(wb, false); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveTrajectory1D(wb, true); }, false, RowMark::Work},
  };
  return table;
}

// EForm's result is dropped, and the value returned is LT3's alone.
int ConnectLT3Handlers(Workbench& wb) {
  ConnectHandlerRows(wb, wb.EForm, EFormHandlerTable());
  return ConnectHandlerRows(wb, wb.LT3, LT3HandlerTable());
}

}  // namespace wl
