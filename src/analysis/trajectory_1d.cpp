/*
 * Plots one component of the training trajectory against the epoch and turns a Ctrl+click on that
 * plot into a target for extrapolating the weights. DrawTrajectory1D draws the curve and stores
 * the zero row's position (ZeroRow) and the last epoch's x and height (LastX, LastValue) in the
 * window state. TR1DMouseDown reads ZeroRow and LastValue to turn a clicked height into a relative
 * target for the chosen component. ExtrapolateTrajectory then moves the last epoch's weights along
 * the components by those targets and shows the error before and after the move. ShowTrajectory1D
 * checks that the surface and components are ready before it draws, and SaveTrajectory1D writes
 * the unmarked picture.
 */
#include "analysis/trajectory_1d.h"

#include <algorithm>
#include <cmath>

#include "analysis/canvas.h"
#include "analysis/error_surface.h"
#include "analysis/eform_pictures.h"
#include "analysis/picture_saving.h"
#include "analysis/trajectory_2d.h"
#include "analysis/trajectory_points.h"
#include "model/error_functions.h"
#include "state/analysis_shapes.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "training/prepare_run.h"

namespace wl {

// Returns the label step for an epoch axis of n epochs: the step of the largest threshold that n
// exceeds, doubled, or 1 when n is at most 25. The table rises, so the last match wins. For n =
// 120 the thresholds 25, 50 and 100 match, the last gives 5, and the result is 10.
int TrajectoryEpochStep(int n) {
  static const struct {
    int Above, Step;
  } kSteps[] = {{25, 1},        {50, 2},         {100, 5},        {250, 10},        {500, 20},
                {1000, 50},     {2500, 100},     {5000, 200},     {10000, 500},     {25000, 1000},
                {50000, 2000},  {100000, 5000},  {250000, 10000}, {500000, 20000},  {1000000, 50000},
                {2500000, 100000}, {5000000, 200000}, {10000000, 500000}, {25000000, 1000000}};
  int k = 0;
  for (const auto& s : kSteps)
    if (n > s.Above) k = s.Step;
  k *= 2;
  return k == 0 ? 1 : k;
}

std::string TrajectoryAxisNote(int epochs, int axisEnd, int component) {
  return "Epochs 0 to " + IntToStr(epochs) + " trained; the axis runs on to " + IntToStr(axisEnd) +
         " for the target: Ctrl+click at the height component " + IntToStr(component + 1) +
         " should reach, then \"TR EX\".";
}

void DrawTrajectory1D(Workbench& wb) {
  TEForm& w = wb.EForm;
  wb.PointSize = FieldInt(wb.Form1.PSEdit);
  const int ps = wb.PointSize;
  const int c = std::max(0, w.c1box.ItemIndex());
  const int E = std::max(0, wb.NumOfEpochs);

  EFormPictures& pics = Pictures(w);
  pics.Picture = MakePicture(ps * w.PlotWidth, ps * w.PlotHeight);
  w.SetCaption(TrajectoryCaption(wb, "Trajectory 1D"));
  // D is the spacing of the 21 horizontal grid lines: one twentieth of the plot height less a
  // 60-point margin. With PlotHeight 460 and ps 1, D = 20, so the grid runs from y 20 down to y
  // 420.
  const double D = static_cast<double>(RoundInt((w.PlotHeight - 60) * 0.05) * ps);
  // The axis covers twice the trained epochs. n is the number of labelled intervals, N/k rounded
  // up and at least 1. G is the pixel width of one interval over PlotWidth − 70, and Q is the
  // width of one epoch. With E = 60: N = 120, k = 10, n = 12, and at PlotWidth 670 and ps 1, G =
  // 50 and Q = 5.
  const int N = 2 * E;
  const int k = TrajectoryEpochStep(N);
  const int n = std::max(1, (N + k - 1) / k);
  const double G = static_cast<double>(ps) * (w.PlotWidth - 70) / n;
  const double Q = G / k;

  Canvas cv(pics.Picture);
  cv.SetFontSize(12 * ps);
  cv.SetBrushColor(clWhite);
  cv.FillRect(0, 0, ps * w.PlotWidth, ps * w.PlotHeight);
  cv.SetPenColor(0xC0C0C0);
  cv.SetPenWidth(ps);
  const int bottom = RoundInt(20 * D) + 20 * ps;
  for (int i = 0; i <= n; ++i) {
    const int x = RoundInt(i * G) + 50 * ps;
    cv.Line(x, 20 * ps, x, bottom);
    // The label is computed in 64 bits so that i·k cannot overflow int.
    cv.TextOut(RoundInt(i * G) + 40 * ps, RoundInt(20 * D) + 30 * ps, IntToStr(static_cast<std::int64_t>(i) * k));
  }
  for (int j = 0; j <= 20; ++j) {
    const int y = RoundInt(j * D) + 20 * ps;
    cv.Line(50 * ps, y, ps * w.PlotWidth - 20 * ps, y);
    // The labels run from 1 at the top line to −1 at the bottom line. The negative ones (j > 10)
    // start 5 points further left than the others.
    cv.TextOut((j > 10 ? 7 : 12) * ps, RoundInt(j * D) + 12 * ps, FloatToStr((10 - j) / 10.0));
  }
  // ZeroRow is the y of the 0 line (j = 10). TR1DMouseDown measures clicked heights from this row.
  w.ZeroRow = RoundInt(10 * D) + 20 * ps;
  cv.SetPenColor(0xFF0000);

  // The last epoch's coordinate sets the scale; a zero one stops the drawing before the image changes.
  const bool scores = wb.Form1.SCBox.Checked();
  // In both modes the last epoch ends ZeroRow/2 pixels from the zero row. Scores are divided by
  // the last score and halved. Coordinates are divided by twice the last coordinate's size, so
  // they keep their sign. With ZeroRow 220 the last point sits 110 pixels from the zero row, above
  // it or, for a negative coordinate, below it.
  const double last = scores ? TrajectoryMatrixCell(wb.ComponentScores, c, E)
                             : 2 * std::abs(TrajectoryMatrixCell(wb.TrajectoryCoords, c, E));
  if (last == 0)
    throw FloatError("Floating point division by zero: the last epoch's coordinate on component " + IntToStr(c + 1) +
                     " is 0");
  auto value = [&](int e) {
    return scores ? RoundInt(w.ZeroRow * 0.5 * TrajectoryMatrixCell(wb.ComponentScores, c, e) / last)
                  : RoundInt(w.ZeroRow * TrajectoryMatrixCell(wb.TrajectoryCoords, c, e) / last);
  };
  cv.MoveTo(50 * ps, w.ZeroRow - value(0));
  for (int e = 1; e <= E; ++e) {
    // After the loop, LastX and LastValue hold the last epoch's point, which the click handler
    // uses. With E = 0 the loop does not run, and both keep whatever an earlier drawing left.
    w.LastX = RoundInt(e * Q);
    w.LastValue = value(e);
    cv.LineTo(50 * ps + w.LastX, w.ZeroRow - w.LastValue);
  }
  cv.SetPenColor(clWhite);
  cv.SetPenWidth(1);
  const int W = ps * w.PlotWidth, H = ps * w.PlotHeight;
  // A one-pixel white frame is drawn over the picture's outer edge.
  cv.Polyline({{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}, {0, 0}});
  // Image is the copy that Ctrl+click marks are drawn on. Picture stays unmarked, and
  // SaveTrajectory1D saves Picture.
  pics.Image = pics.Picture.copy();
  ++w.PictureVersion;
  // The axis runs on past the trained epochs, to leave room for the target a Ctrl+click marks; the panel
  // says so.
  w.Label1.SetCaption(TrajectoryAxisNote(E, n * k, c));
}

void ShowTrajectory1D(Workbench& wb) {
  if (!SurfaceDoneFor(wb, "TR 1D")) return;
  if (!ComponentsFitFor(wb, "TR 1D")) return;
  if (!PointSizeMakesPicture(wb, FieldInt(wb.Form1.PSEdit))) return;
  wb.EForm.Shown = true;
  wb.Plat.ShowWindow("EForm");
  DrawTrajectory1D(wb);
}

// Stores the relative change from the last epoch's height to the clicked height as the chosen
// component's target. With LastValue 110 and a click 165 pixels above the zero row, the target is
// (165 − 110)/110 = 0.5. Without Ctrl the click does nothing.
void TR1DMouseDown(Workbench& wb, int x, int y, bool ctrl) {
  if (!ctrl) return;
  TEForm& w = wb.EForm;
  const int c = std::max(0, w.c1box.ItemIndex());
  if (w.LastValue == 0)
    throw FloatError("Floating point division by zero: no last epoch's height to mark against");
  wb.ExtrapolationTargets[static_cast<std::size_t>(c)] =
      static_cast<double>((w.ZeroRow - y) - w.LastValue) / static_cast<double>(w.LastValue);
  QImage& image = Pictures(w).Image;
  // Without an image the target is still stored; only the 11-pixel cross that marks the click is
  // skipped.
  if (image.isNull()) return;
  Canvas cv(image);
  cv.SetPenColor(0x0000FF);
  cv.SetPenWidth(1);
  cv.Line(x - 5, y, x + 5, y);
  cv.Line(x, y - 5, x, y + 5);
  ++w.PictureVersion;
}

// Sets each network weight to the last recorded weight plus Σk u[k]·target[k]·PC[k][j]. Here u is
// the last epoch's point, normalised with component index 1 as reference, and j is the weight's
// flat index in record order.
void ExtrapolateTrajectory(Workbench& wb) {
  if (!SurfaceDoneFor(wb, "TR EX")) return;
  // The last weights move along the components in use, which must be of this network.
  if (!ComponentsFitFor(wb, "TR EX")) return;
  const int E = std::max(0, wb.NumOfEpochs);
  if (static_cast<std::size_t>(E) >= wb.WeightHistory.Rows())
    throw WlError("No weights recorded for epoch " + IntToStr(E));
  const double n2 = TrajectoryNorm2(wb, E);
  if (!(n2 > 0)) throw FloatError("Floating point division by zero: the norm of the last epoch's weights is 0");
  std::array<double, 6> u{};
  // When component index 1's share is zero, u comes back all zeros and the weights stay those of
  // the last epoch; a note says so.
  if (!NormalisedTrajectoryPoint(TrajectoryProjections(wb, E), n2, 1, u))
    wb.Plat.ShowNote("Trajectory Warning 15: w[1]=0");

  // The last epoch's weights, then the moves along the components, in the weight order of the records.
  const auto history = wb.WeightHistory[static_cast<std::size_t>(E)];
  const WeightShape& shape = wb.WeightHistory.Shape();
  // j advances for every recorded weight, including those with no matching neuron, so it stays
  // aligned with the components' columns.
  std::size_t j = 0;
  for (int l = 1; l <= shape.NumLayers(); ++l) {
    const std::size_t li = static_cast<std::size_t>(l - 1);
    for (int nr = 0; nr < shape.Neurons[li]; ++nr) {
      const auto from = history[li][static_cast<std::size_t>(nr)];
      // History layer l − 1 maps to Net layer l. Neurons or weights that Net does not have are
      // left out of the write.
      TNeuron* neuron = static_cast<std::size_t>(l) < wb.Net.size() &&
                                static_cast<std::size_t>(nr) < wb.Net[static_cast<std::size_t>(l)].size()
                            ? &wb.Net[static_cast<std::size_t>(l)][static_cast<std::size_t>(nr)]
                            : nullptr;
      for (std::size_t i = 0; i < from.size(); ++i, ++j) {
        double v = from[i];
        for (int k = 0; k < 6; ++k)
          v += u[static_cast<std::size_t>(k)] * wb.ExtrapolationTargets[static_cast<std::size_t>(k)] *
               TrajectoryMatrixCell(wb.PrincipalComponents, k, static_cast<int>(j));
        if (neuron && i < neuron->Weights.size()) neuron->Weights[i] = v;
      }
    }
  }
  const double before = wb.CurrentError;
  // The error is computed only after every weight has been written into Net. Only the low byte of
  // ErrorTFKind is passed.
  const double after = ComputeError(wb, static_cast<std::uint8_t>(wb.ErrorTFKind & 0xFF));
  wb.Form1.ge.SetText("O=" + FixedDisplayText(before, 12, 2) + " N=" + FixedDisplayText(after, 12, 2));
  wb.Form1.ge.Repaint();
  // The errors are the command's only result: the main window that holds them comes to the front, over
  // the surface and trajectory windows that may cover its "Training Progress" group.
  wb.Plat.ShowWindow("Form1");
}

// The file-name suffix carries the chosen component's number, counted from 1.
std::string Trajectory1DSuffix(const Workbench& wb) { return "_ext_c" + IntToStr(wb.EForm.c1box.ItemIndex() + 1); }

void SaveTrajectory1D(Workbench& wb, bool askName) {
  SaveTrajectoryPicture(wb, Pictures(wb.EForm).Picture, Trajectory1DSuffix(wb), askName);
}

}  // namespace wl
