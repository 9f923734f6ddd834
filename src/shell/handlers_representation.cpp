/*
 * Binds the controls of the four representation windows, and the main window's "Show" button, to
 * their actions. AddRepresentationHandlers appends the main window's row to a shared list.
 * RepresentationHandlerTable keeps one static row table per window and picks it by the window's
 * name. ConnectRepresentationHandlers hands each table to ConnectHandlerRows together with the
 * matching window. The save rows pass the window itself and a flag, so one save function serves
 * all four windows.
 */
#include <vector>

#include "analysis/representation_windows.h"
#include "shell/command.h"

namespace wl {

// "Show" of the "Plots" tab.
void AddRepresentationHandlers(std::vector<HandlerRow>& t) {
  t.push_back({"IRButton", ControlEvent::MouseReleased, [](Workbench& wb) { ShowRepresentations(wb); }, false, RowMark::Work});
}

// The buttons of the four representation windows, and the output window's epoch selector.
const std::vector<HandlerRow>& RepresentationHandlerTable(const std::string& window) {
  // Each table is built on the first call and lives until the program ends, so the returned
  // reference stays valid.
  static const std::vector<HandlerRow> hrf = {
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.HRF, false); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.HRF, true); }, false, RowMark::Work},
  };
  // Only ORF has the epoch selector: its text change is marked a small change, while its saves are
  // marked work.
  static const std::vector<HandlerRow> orf = {
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.ORF, false); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.ORF, true); }, false, RowMark::Work},
      {"SE", ControlEvent::TextChanged, [](Workbench& wb) { RepresentationEpochChanged(wb); }, false, RowMark::SmallChange},
  };
  static const std::vector<HandlerRow> hpf = {
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.HPF, false); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.HPF, true); }, false, RowMark::Work},
  };
  static const std::vector<HandlerRow> opf = {
      {"Button1", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.OPF, false); }, false, RowMark::Work},
      {"Button2", ControlEvent::MouseReleased, [](Workbench& wb) { SaveRepresentationPicture(wb, wb.OPF, true); }, false, RowMark::Work},
  };
  // Any other name, an unknown one included, gets the OPF table.
  if (window == "HRF") return hrf;
  if (window == "ORF") return orf;
  if (window == "HPF") return hpf;
  return opf;
}

// The results of the first three calls are dropped; only the last call's result is returned.
int ConnectRepresentationHandlers(Workbench& wb) {
  ConnectHandlerRows(wb, wb.HRF, RepresentationHandlerTable("HRF"));
  ConnectHandlerRows(wb, wb.ORF, RepresentationHandlerTable("ORF"));
  ConnectHandlerRows(wb, wb.HPF, RepresentationHandlerTable("HPF"));
  return ConnectHandlerRows(wb, wb.OPF, RepresentationHandlerTable("OPF"));
}

}  // namespace wl
