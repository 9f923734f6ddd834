/*
 * Saves and redraws the neuron-signal pictures shown in the representation windows. PictureToSave
 * maps a window, from its name and caption, to one of the four shared PlotBitmaps and a file
 * suffix. The epoch selector's steps clamp the selected epoch, redraw through ShowSignalPlots and,
 * when ASB is checked, save the new pictures at once. ShowRepresentations turns the windows back
 * to signals and draws the epoch typed in IREdit.
 */
#include "analysis/representation_windows.h"

#include <algorithm>

#include "analysis/picture_saving.h"
#include "analysis/signal_plots.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "state/workbench.h"

namespace wl {

namespace {

bool CaptionBegins(const Form& f, char c) { return !f.Caption().empty() && f.Caption()[0] == c; }

}  // namespace

// Picture 0 or 1 holds the hidden- or output-layer signals, and 2 or 3 the hidden- or output-layer
// "V" pictures. For example, an HRF caption starting with "V" gives {2, "_Vdw1"}, and any other
// non-HRF window whose caption starts with "E" gives {3, "_LNES"}, but only for Save As.
SavedPicture PictureToSave(const Workbench& wb, const TRepresentationForm& window, bool saveAs) {
  const std::string epoch = wb.ORF.SE.Text();
  const std::string& name = window.Name();
  if (name == "HPF") return {0, "_HRP-" + Trim(wb.Form1.IREdit.Text())};
  if (name == "OPF") return {1, "_ORP-" + Trim(wb.Form1.IREdit.Text())};
  if (name == "HRF") {
    if (CaptionBegins(window, 'V')) return {2, "_Vdw1"};
    if (window.Caption().size() > 2 && window.Caption()[2] == '+') return {2, "_dSdw_" + wb.Form1.VdwEdit1.Text()};
    return {0, "_HRS-" + epoch};
  }
  if (CaptionBegins(window, 'V')) return {3, "_Vdw2"};
  if (CaptionBegins(window, 'E') && saveAs) return {3, "_LNES"};
  return {1, "_ORS-" + epoch};
}

void SaveRepresentationPicture(Workbench& wb, TRepresentationForm& window, bool saveAs) {
  const SavedPicture p = PictureToSave(wb, window, saveAs);
  QImage* bitmap = &SignalPictures(wb).PlotBitmaps[static_cast<std::size_t>(p.Picture)];
  if (saveAs)
    SavePictureAs(wb, bitmap, p.Suffix);
  else
    SavePicture(wb, bitmap, p.Suffix);
}

namespace {

// The selector's steps; false when its epoch has nothing to draw (after the message).
bool SelectorEpochChanged(Workbench& wb) {
  TORF& orf = wb.ORF;
  // A negative NumOfEpochs still leaves 0..0, so the selector never holds a negative epoch.
  const int epoch = std::clamp(orf.SE.Value(), 0, std::max(0, wb.NumOfEpochs));
  orf.SE.SetValue(epoch);
  if (!ShowSignalPlots(wb, epoch)) return false;
  if (!orf.ASB.Checked()) return true;
  const std::string e = IntToStr(epoch);
  SignalPlotPictures& pics = SignalPictures(wb);
  SavePicture(wb, &pics.PlotBitmaps[1], "_ORS-" + e);
  // Layers[1] is the hidden layer's size: with more than three neurons, or when parallel is
  // forced, the hidden picture is the parallel one, saved as "_HRP-".
  const int hidden = wb.Layers.size() > 1 ? wb.Layers[1] : 0;
  if (hidden > 3 || wb.Form1.ForcePBox.Checked())
    SavePicture(wb, &pics.PlotBitmaps[0], "_HRP-" + e);
  else if (CaptionBegins(orf, 'E'))
    SavePictureAs(wb, &pics.PlotBitmaps[3], "_LNES");
  else
    SavePicture(wb, &pics.PlotBitmaps[0], "_HRS-" + e);
  return true;
}

}  // namespace

void RepresentationEpochChanged(Workbench& wb) { SelectorEpochChanged(wb); }

void ShowRepresentations(Workbench& wb) {
  wb.ORF.SetCaption("Neuron Signals");
  wb.HRF.SetCaption("Neuron Signals");
  // The direction pictures hide the epoch selector; the signals bring it back.
  wb.ORF.SE.SetVisible(true);
  wb.ORF.ASB.SetVisible(true);
  wb.ORF.Label1.SetVisible(true);
  const int epoch = FieldInt(wb.Form1.IREdit);
  // When the selector already shows this epoch, the plot is drawn only once, at the end; when
  // clamping moved the selector off it, the requested epoch is still passed on below.
  if (wb.ORF.SE.Value() != epoch) {
    wb.ORF.SE.SetValue(epoch);
    // The selector's steps draw its epoch or say that nothing is recorded: either is said once.
    if (!SelectorEpochChanged(wb) || wb.ORF.SE.Value() == epoch) return;
  }
  ShowSignalPlots(wb, epoch);
}

}  // namespace wl
