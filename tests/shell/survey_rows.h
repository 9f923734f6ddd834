#pragma once
// Every row of every handler table, the rows of the windows made on use included, for the surveys that
// click them all (the trusted rows, the rows that mark by themselves).
#include <functional>
#include <string>
#include <vector>

#include "shell/command.h"
#include "shell/data_visualization.h"
#include "shell/picture_viewer.h"
#include "state/workbench.h"

namespace wl::test {

// One row: its table and control, its event and mark, the main window's command that makes its window
// ("" for the main window's rows and the windows the program keeps) and its routine on the workbench.
struct SurveyRow {
  std::string Table, Control;
  ControlEvent Event;
  RowMark Mark;
  std::string Opener;
  std::function<void(Workbench&)> Run;
};

inline void AddSurveyRows(std::vector<SurveyRow>& out, const std::string& table, const std::vector<HandlerRow>& rows) {
  for (const HandlerRow& row : rows)
    if (row.Run) out.push_back({table, row.Control, row.Event, row.Mark, "", row.Run});
}

// The rows of a window made on use act on the window whose control fired.
template <class W>
void AddSurveyWindowRows(std::vector<SurveyRow>& out, const std::string& table, const char* opener,
                         const std::vector<WindowHandlerRow<W>>& rows, W& (*window)(Workbench&)) {
  for (const auto& row : rows)
    if (row.Run)
      out.push_back({table, row.Control, row.Event, row.Mark, opener,
                     [run = row.Run, window](Workbench& wb) { run(wb, window(wb)); }});
}

inline std::vector<SurveyRow> AllSurveyRows() {
  std::vector<SurveyRow> t;
  AddSurveyRows(t, "main", HandlerTable());
  AddSurveyRows(t, "GTP", GTPHandlerTable());
  AddSurveyRows(t, "NGF", NGFHandlerTable());
  AddSurveyRows(t, "ES Weights", WeightFormHandlerTable(0));
  AddSurveyRows(t, "Trajectory Weights", WeightFormHandlerTable(1));
  for (const char* w : {"HRF", "ORF", "HPF", "OPF"}) AddSurveyRows(t, w, RepresentationHandlerTable(w));
  AddSurveyRows(t, "NG3D", NG3DHandlerTable());
  AddSurveyRows(t, "Form2", Form2HandlerTable());
  AddSurveyRows(t, "LT2", LT2HandlerTable());
  AddSurveyRows(t, "LT3", LT3HandlerTable());
  AddSurveyRows(t, "EForm", EFormHandlerTable());
  AddSurveyWindowRows<TGraphData>(t, "GraphData", "Graphical1", GraphDataHandlerTable(),
                                  [](Workbench& wb) -> TGraphData& { return *wb.GraphDataWindows.back(); });
  AddSurveyWindowRows<TPrzegladaj>(t, "Przegladaj", "Browser1", ViewerHandlerTable(),
                                   [](Workbench& wb) -> TPrzegladaj& { return *wb.Przegladaj; });
  return t;
}

}  // namespace wl::test
