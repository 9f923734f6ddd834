/*
 * Builds the program-wide state and finds its windows by name. The constructor trims the program
 * directory, registers each owned window in a name map, lays out the trajectory and representation
 * windows, and listens to the main window to mark the held evaluation options stale. FindWindow
 * answers three names itself before looking in the map.
 */
#include "state/workbench.h"

#include <algorithm>
#include <iterator>

#include "platform/paths.h"

namespace wl {

void Workbench::BeginWork() {
  WorkBegun = true;
  ++WorkMarks;
  FileTrial::KeepOpen();
}

void Workbench::SmallChange() { BeginWork(); }

Workbench::Workbench(Platform& platform, std::string programDir) : Plat(platform), ProgramDir(std::move(programDir)) {
  while (ProgramDir.size() > 1 && ProgramDir.back() == '/') ProgramDir.pop_back();
  ResultsDir = ProgramDir + "/results/";
  AddWindow(Form1);
  AddWindow(OnTopForm);
  AddWindow(Form4);
  AddWindow(GTP);
  AddWindow(NGF);
  AddWindow(NG3D);
  AddWindow(LT2);
  CreateLT2Layout(LT2, ScreenWidth, ScreenHeight, FontPct);
  AddWindow(LT3);
  CreateLT3Layout(LT3, ScreenWidth, ScreenHeight, FontPct);
  AddWindow(EForm);
  CreateEFormLayout(EForm, ScreenWidth, ScreenHeight);
  for (TWfr& w : WeightForms) AddWindow(w);
  AddWindow(HRF);
  AddWindow(ORF);
  AddWindow(OPF);
  AddWindow(HPF);
  PlaceRepresentationWindows(*this, ScreenWidth);
  AddWindow(Form2);
  // The held evaluation options go stale with any change of a control they are read from. (The listener
  // captures only the Workbench: the form copies its listeners for every notice.)
  Form1.AddListener([this](const ControlNotice& n) {
    // Other events, such as clicks, leave the held options fresh.
    if (n.Event != ControlEvent::TextChanged && n.Event != ControlEvent::StateChanged) return;
    const Control* const options[] = {&Form1.DefClassBox, &Form1.entrBox,   &Form1.OutsideBox,
                                      &Form1.WeightedErrorBox, &Form1.WymEdit, &Form1.StartWEdit,
                                      &Form1.pmwEdit,     &Form1.FApproxBox, &Form1.SkipCheck,
                                      &Form1.FullConn,    &Form1.strbox};
    if (std::find(std::begin(options), std::end(options), n.Source) != std::end(options)) HeldEvalStale = true;
  });
}

Form* Workbench::FindWindow(const std::string& name) {
  if (name == "TForm1") return &Form1;
  // These three are not in windows_, so Windows() leaves them out; with no graph window open,
  // "GraphData" gives null.
  if (name == "GraphData") return GraphDataWindows.empty() ? nullptr : GraphDataWindows.back().get();
  if (name == "Przegladaj") return Przegladaj.get();
  auto it = windows_.find(name);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<Form*> Workbench::Windows() const {
  std::vector<Form*> out;
  // Map order, so the windows come sorted by name.
  for (const auto& [name, form] : windows_) out.push_back(form);
  return out;
}

std::string Workbench::Path(const std::string& relative) const { return ProgramPath(ProgramDir, relative); }

void Workbench::EndOpenLogs() {
  // The first three are cast so that the braced list has one element type.
  for (AtomicOfstream* f : {static_cast<AtomicOfstream*>(&ResultsFile), static_cast<AtomicOfstream*>(&SMLPRulesFile),
                            static_cast<AtomicOfstream*>(&LogFile), &OptHFile, &GradientsFile, &NGLogFile,
                            &LogWMDFile, &BeamHistoryFile})
    f->end_after_error();
}

void UpdateProgressTrace(Workbench& wb) {
  wb.OnTopForm.SetCaption("On Top      " + wb.ProgressStage + "-" + wb.ProgressStep + "-" + wb.ProgressSubStep);
  // Pumps events so that the new caption is shown while a long run holds control.
  wb.Plat.ProcessEvents();
}

}  // namespace wl
