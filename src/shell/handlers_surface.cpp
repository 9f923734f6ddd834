/*
 * Binds the main window's error-surface commands, and the buttons and fields of the surface window
 * NG3D, to their actions. AddSurfaceHandlers appends rows to the main window's list.
 * NG3DHandlerTable is a static table that ConnectNG3DHandlers attaches to NG3D. Several rows set
 * wb.ESPlotMode before calling PlotErrorSurfacePCA with a mode number, so these two steps keep
 * that order. The ThreeDEdit, LGEdit and ESQBox rows of each window copy their value into the
 * other window's control, which keeps both copies in step.
 */
#include <string>
#include <vector>

#include "analysis/error_surface.h"
#include "analysis/progress_plot.h"
#include "analysis/surface_frames.h"
#include "model/data_file.h"
#include "platform/numfmt.h"
#include "shell/command.h"
#include "state/analysis_shapes.h"

namespace wl {

// The menu "Error Surface", "PCA-based" of "SM Training" and the surface buttons and fields of the tab
// "Error Surface".
void AddSurfaceHandlers(std::vector<HandlerRow>& t) {
  // Sets plot mode 1 before plotting, as "PlotT2" does, but without that row's data-set check.
  t.push_back({"PCAW1", ControlEvent::MouseReleased, [](Workbench& wb) {
                 wb.ESPlotMode = 1;
                 PlotErrorSurfacePCA(wb, 1);
               }});
  t.push_back({"PCAV1", ControlEvent::MouseReleased, [](Workbench& wb) { PlotErrorSurfacePCAV(wb); }});
  t.push_back({"N2W1", ControlEvent::MouseReleased, [](Workbench& wb) { PlotErrorSurface2W(wb); }});
  // "Trajectory  V" and "Trajectory  2W" have no action: no row, and their items are greyed.
  t.push_back({"FindPCAMinimum1", ControlEvent::MouseReleased, [](Workbench& wb) {
                 // The search runs only when SurfaceDoneFor, given the command's caption, returns
                 // true.
                 if (SurfaceDoneFor(wb, "Find PCA Minimum")) FindPCAMinimum(wb);
               }});
  t.push_back({"PCAbased1", ControlEvent::MouseReleased, [](Workbench& wb) { PCABasedTraining(wb); }});
  t.push_back({"PlotT2", ControlEvent::MouseReleased, [](Workbench& wb) {
                 // A data file name made only of blanks counts as no data set: the message is
                 // shown and nothing is plotted.
                 if (Trim(wb.DataFileName).empty()) {
                   wb.Plat.ShowMessage(kNoDataSetYet);
                   return;
                 }
                 wb.ESPlotMode = 1;  // the surface writes its signs once its checks have passed
                 PlotErrorSurfacePCA(wb, 1);
               }});
  // "Only Plot" draws with plot mode 0 and PCA mode 21, then resets both sign fields of the
  // surface window to "+", after the plot.
  t.push_back({"ONPButton", ControlEvent::MouseReleased, [](Workbench& wb) {
                 if (!SurfaceDoneFor(wb, "Only Plot")) return;
                 wb.ESPlotMode = 0;
                 PlotErrorSurfacePCA(wb, 21);
                 wb.NG3D.c1edit.SetText("+");
                 wb.NG3D.c2Edit.SetText("+");
               }});
  t.push_back({"EPSButton", ControlEvent::MouseReleased, [](Workbench& wb) { ErrorSurfaceEpsButton(wb); }, false, RowMark::Work});
  // The surface window's copies of these fields follow them: small changes.
  t.push_back({"ThreeDEdit", ControlEvent::FocusLeaves,
               [](Workbench& wb) { wb.NG3D.ThreeDEdit.SetText(wb.Form1.ThreeDEdit.Text()); }, false, RowMark::SmallChange});
  // Copied when focus leaves rather than on each keystroke, so the other window receives the
  // finished text.
  t.push_back({"LGEdit", ControlEvent::FocusLeaves,
               [](Workbench& wb) { wb.NG3D.LGEdit.SetText(wb.Form1.LGEdit.Text()); }, false, RowMark::SmallChange});
  t.push_back({"ESQBox", ControlEvent::SelectionChanged,
               [](Workbench& wb) { wb.NG3D.ESQBox.SetItemIndex(wb.Form1.ESQBox.ItemIndex()); }, false, RowMark::SmallChange});
}

const std::vector<HandlerRow>& NG3DHandlerTable() {
  // C2 calls MirrorSurfaceC1 and C1 calls MirrorSurfaceC2, so the binding is crosswise by control
  // name; the table is built once, on the first call.
  static const std::vector<HandlerRow> table = {
      // The view of the surface (mirrored, signs turned, redrawn in another colour or kind) and the main
      // window's copies of its fields: small changes.
      {"C2", ControlEvent::MouseReleased, [](Workbench& wb) { MirrorSurfaceC1(wb); }, false, RowMark::SmallChange},
      {"C1", ControlEvent::MouseReleased, [](Workbench& wb) { MirrorSurfaceC2(wb); }, false, RowMark::SmallChange},
      {"tc1", ControlEvent::MouseReleased, [](Workbench& wb) { NegateSurfaceSign(wb, 1); }, false, RowMark::SmallChange},
      {"tc2", ControlEvent::MouseReleased, [](Workbench& wb) { NegateSurfaceSign(wb, 2); }, false, RowMark::SmallChange},
      {"TRBox", ControlEvent::SelectionChanged, [](Workbench& wb) { SurfaceViewChanged(wb); }, false, RowMark::SmallChange},
      {"ColorBox1", ControlEvent::SelectionChanged,
       [](Workbench& wb) {
         // While PMBox is checked, the colour choice is ignored: clindex keeps its value and the
         // view is not redrawn.
         if (wb.Form1.PMBox.Checked()) return;
         wb.clindex = wb.NG3D.ColorBox1.ItemIndex();
         SurfaceViewChanged(wb);
       },
       false, RowMark::SmallChange},
      {"ESQBox", ControlEvent::SelectionChanged,
       [](Workbench& wb) { wb.Form1.ESQBox.SetItemIndex(wb.NG3D.ESQBox.ItemIndex()); }, false, RowMark::SmallChange},
      {"ThreeDEdit", ControlEvent::FocusLeaves,
       [](Workbench& wb) { wb.Form1.ThreeDEdit.SetText(wb.NG3D.ThreeDEdit.Text()); }, false, RowMark::SmallChange},
      {"LGEdit", ControlEvent::FocusLeaves, [](Workbench& wb) { wb.Form1.LGEdit.SetText(wb.NG3D.LGEdit.Text()); },
       false, RowMark::SmallChange},
      {"RepB", ControlEvent::MouseReleased,
       [](Workbench& wb) {
         // The surface window's own "Only Plot" uses the same check and sign reset as "ONPButton",
         // but with PCA mode 32.
         if (!SurfaceDoneFor(wb, "Only Plot")) return;
         wb.ESPlotMode = 0;
         PlotErrorSurfacePCA(wb, 32);
         wb.NG3D.c1edit.SetText("+");
         wb.NG3D.c2Edit.SetText("+");
       }},
      {"Button5", ControlEvent::MouseReleased, [](Workbench& wb) { CompareErrorsButton(wb); }, false, RowMark::Work},
      {"SaveButton", ControlEvent::MouseReleased, [](Workbench& wb) { SaveErrorSurface(wb, 0); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveErrorSurface(wb, 3); }, false, RowMark::Work},
      // The animation frames: "=", ">", "<".
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SurfaceFrameButton(wb, '='); }, false, RowMark::Work},
      {"Button3", ControlEvent::MouseReleased, [](Workbench& wb) { SurfaceFrameButton(wb, '>'); }, false, RowMark::Work},
      {"Button4", ControlEvent::MouseReleased, [](Workbench& wb) { SurfaceFrameButton(wb, '<'); }, false, RowMark::Work},
  };
  return table;
}

// Attaches the whole table to NG3D and returns ConnectHandlerRows' result.
int ConnectNG3DHandlers(Workbench& wb) { return ConnectHandlerRows(wb, wb.NG3D, NG3DHandlerTable()); }

}  // namespace wl
