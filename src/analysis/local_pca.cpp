/*
 * Splits the recorded training into four quarter segments and draws an error surface for each.
 * RunLocalPCA asks every refusal first (a finished surface, grid and component sizes, the centre
 * epoch, the vertical range, an evaluable error), and only then resets the segments and, for each
 * k, fills one and draws. A segment takes the first two rows of the principal components and the
 * eigenvalues, cut or zero-padded to the weight count. The drawing centres the plane on one
 * recorded epoch's weights, samples the error along two families of lines, keeps the heights in
 * the surface grid and traces them on the surface bitmap while a progress window counts.
 */
#include "analysis/local_pca.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/canvas.h"
#include "analysis/ng3d_pictures.h"
#include "analysis/surface_remap.h"
#include "model/error_functions.h"
#include "model/eval_options.h"
#include "model/plane_sampler.h"
#include "model/read_parameters.h"
#include "state/analysis_shapes.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "state/workbench.h"

namespace wl {

namespace {

// What a segment's end epoch says of the local analysis; nothing is computed yet.
double SegmentEpochValue(Workbench&, int) { return 0.0; }

// Copies the first n values of row `row`, zero-padding a short row; a missing row gives n zeros.
// For example, a row of 3 values with n = 5 gives the 3 values and then 2 zeros.
std::vector<double> Head(const std::vector<std::vector<double>>& m, std::size_t row, std::size_t n) {
  std::vector<double> v(n, 0.0);
  if (row < m.size()) std::copy_n(m[row].begin(), std::min(n, m[row].size()), v.begin());
  return v;
}

// The refusal of a centre epoch ("ES fixed at epoch") past the recorded training, or "".
std::string FixedEpochRefusal(const Workbench& wb, int z) {
  // The z >= 0 test keeps a negative z from being cast to a huge index; a negative z is not
  // refused, and the drawing then leaves the centre at zeros. With 50 epochs and 51 history rows,
  // z = 51 is refused and z = 50 passes.
  if (z > wb.NumOfEpochs || (z >= 0 && static_cast<std::size_t>(z) >= wb.WeightHistory.Rows()))
    return "ES fixed at epoch " + IntToStr(z) + " is beyond the last epoch " + IntToStr(wb.NumOfEpochs);
  return "";
}

}  // namespace

int SegmentStartEpoch(int epochs, int k) { return RoundInt(static_cast<double>(epochs) * k / 4); }

void RunLocalPCA(Workbench& wb) {
  if (!wb.ESDone) {
    wb.Plat.ShowMessage(SurfaceFirstMessage);
    return;
  }
  // The planes take the lines, range and components of the surface shown, and its centre from the
  // recorded training: all of them for this network, and a surface of two lines or more.
  if (!SurfaceGridFits(wb.NG3D) || wb.PlotLines < 2 || !ComponentsFit(wb) || !HistoryFitsNetwork(wb)) {
    wb.Plat.ShowMessage(AgainMessage("Local PCA"));
    return;
  }
  // The planes' refusals are asked before the segments and the grid of the surface shown change: the
  // centre epoch, the vertical range, and what the error of the network in place refuses.
  if (const std::string refusal = FixedEpochRefusal(wb, FieldInt(wb.Form1.ESFixedEdit)); !refusal.empty()) {
    wb.Plat.ShowMessage(refusal);
    return;
  }
  if (!CheckNumber(wb, wb.Form1.L66Edit, "vertical range", false, 1, 24)) return;
  RequireComputeErrorEvaluable(wb, HeldEvalOptions(wb));
  // Reset to four default segments only after every refusal has passed, so a refused run keeps the
  // old segments.
  wb.LocalPCASegments.assign(4, TPD{});
  for (int k = 0; k < 4; ++k) {
    FillLocalPCASegment(wb, k);
    DrawLocalPCASurface(wb, k);
  }
}

void FillLocalPCASegment(Workbench& wb, int k) {
  // Grows the list when this is called without RunLocalPCA's reset.
  if (wb.LocalPCASegments.size() < 4) wb.LocalPCASegments.resize(4);
  TPD& s = wb.LocalPCASegments[static_cast<std::size_t>(k)];
  const std::size_t n = static_cast<std::size_t>(std::max(wb.NumOfWeights, 0));
  s.Dir1 = Head(wb.PrincipalComponents, 0, n);
  s.Dir2 = Head(wb.PrincipalComponents, 1, n);
  s.SegEigenvalues.assign(n, 0.0);
  std::copy_n(wb.Eigenvalues.begin(), std::min(n, wb.Eigenvalues.size()), s.SegEigenvalues.begin());
  s.Ready = true;
  s.StartEpoch = SegmentStartEpoch(wb.NumOfEpochs, k);
  s.EndEpoch = SegmentStartEpoch(wb.NumOfEpochs, k + 1);
  s.StartValue = SegmentEpochValue(wb, s.StartEpoch);
  s.EndValue = SegmentEpochValue(wb, s.EndEpoch);
}

void DrawLocalPCASurface(Workbench& wb, int) {
  TNG3D& w = wb.NG3D;
  const int z = FieldInt(wb.Form1.ESFixedEdit);
  const std::size_t n = static_cast<std::size_t>(std::max(wb.NumOfWeights, 0));
  if (const std::string refusal = FixedEpochRefusal(wb, z); !refusal.empty()) {
    wb.Plat.ShowMessage(refusal);
    return;
  }
  wb.CentreWeights.assign(n, 0.0);
  // A negative epoch leaves every centre weight at zero.
  if (z >= 0) {
    const auto row = std::as_const(wb.WeightHistory).Row(static_cast<std::size_t>(z));
    std::copy_n(row.begin(), std::min(n, row.size()), wb.CentreWeights.begin());
  }
  Canvas c(Pictures(w).SurfaceBitmap);
  const int ci = w.ColorBox1.ItemIndex();
  // An out-of-range colour index falls back to black.
  c.SetPenColor(ci >= 0 && static_cast<std::size_t>(ci) < ng3d_items::ColorValues.size()
                    ? ng3d_items::ColorValues[static_cast<std::size_t>(ci)]
                    : clBlack);
  c.SetPenWidth(wb.PointSize);
  // On a refused vertical range this returns with the centre weights already replaced.
  if (!CheckNumber(wb, wb.Form1.L66Edit, "vertical range", false, 1, 24)) return;
  const SurfaceBox& b = w.Box;
  const double vr = FieldFloat(wb.Form1.L66Edit);
  // Pixels per unit of error, spread over the output count times the vector count: a height of
  // 400, range 2, 1 output and 100 vectors give V = 400 * 0.5 / 100 = 2, so an error of 50 rises 2
  // * 0.8 * 50 = 80 pixels.
  const double V = b.Height * (1 / vr) /
                   (static_cast<double>(wb.Layers[static_cast<std::size_t>(wb.NumOfLayers - 1)]) * wb.NumOfVectors);
  const int half = RoundInt(b.Height / 2.0), halfL = RoundInt(wb.PlotLines / 2.0);
  const double R = wb.ThreeDscale, f = wb.C2Scale;
  // The plane spans ±R along c1 (and ±R·f along c2): s1 is the step per pixel, s2 the step between
  // lines.
  const double s1 = R / half, s2 = R / halfL;
  wb.PixelStep = s1;
  wb.LineStep = s2;

  wb.Form4.Top = w.Top + w.PanelHeight + 50;
  wb.Form4.Left = w.Left + RoundInt(w.Width * 0.5) - 100;
  wb.Form4.Label1.SetCaption("0%  ");
  wb.Plat.ShowWindow("Form4");
  wb.Form4.Label1.Repaint();
  // Each layer after the first keeps its current weights in OldWeights before the grid is sampled.
  for (std::size_t l = 1; l < wb.Net.size(); ++l)
    for (TNeuron& nr : wb.Net[l]) nr.OldWeights = nr.Weights;

  const std::vector<double> P1 = Head(wb.PlotComponents, static_cast<std::size_t>(wb.C1Index), n);
  const std::vector<double> P2 = Head(wb.PlotComponents, static_cast<std::size_t>(wb.C2Index), n);
  // With 8 plot lines, halfL = 4, so each family has 9 lines and the sampler gets 18.
  const std::size_t perFamily = static_cast<std::size_t>(2 * halfL + 1);
  std::vector<PlaneLine> lines;
  for (int fam = 0; fam < 2; ++fam)
    for (int j = -halfL; j <= halfL; ++j) {
      PlaneLine L;
      L.Base.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        L.Base[i] = fam == 0 ? wb.CentreWeights[i] + j * s2 * f * P2[i] : wb.CentreWeights[i] + j * s2 * P1[i];
      L.Direction = fam == 0 ? &P1 : &P2;
      L.Step = fam == 0 ? s1 : s1 * f;
      L.First = -half;
      L.Count = 2 * half + 1;
      lines.push_back(std::move(L));
    }
  // The evaluation's fields are read before the grid before is given up.
  PlaneSamplerOptions o;
  o.Error = PlaneError::Compute;
  o.Eval = HeldEvalOptions(wb);
  o.Threads = wb.SamplerThreads;
  // Every pixel of a line, whatever the surface's quality.
  MakeSurfaceGrid(w, {wb.PlotLines, 1, wb.PointSize, b, R, wb.C1Index, wb.C2Index}, perFamily,
                  static_cast<std::size_t>(2 * half + 1));
  const double H = b.Height;
  SamplePlane(wb, lines, o, [&](std::size_t index, const std::vector<double>& values) {
    // The sampler's index counts family 0's lines first, so an index of perFamily or more belongs
    // to family 1.
    const int fam = index < perFamily ? 0 : 1;
    const std::size_t line = index % perFamily;
    const int j = static_cast<int>(line) - halfL;
    // t places the line across the box, from 0 at j = -halfL to 1 at j = halfL.
    const double t = static_cast<double>(j) / (2 * halfL) + 0.5;
    for (std::size_t p = 0; p < values.size(); ++p) {
      const int i = static_cast<int>(p) - half;
      const double h = V * 0.8 * values[p];
      w.SurfaceGrid[static_cast<std::size_t>(fam)][line][p] = static_cast<float>(h);
      int X, Y;
      if (fam == 0) {
        // x runs from 0 to H as p crosses the line, moving the point along the first box axis.
        const double x = H / 2 + i;
        X = RoundInt(b.Left + b.Axis1DX * (1 - x / H) + b.Axis2DX * t);
        Y = RoundInt(b.PictureHeight - b.Axis1DY - b.Top -
                     (b.Axis2DY * (1 - t) + h - b.Axis1DY * (b.Axis1DX - b.Axis1DX * (1 - x / H)) / b.Axis1DX));
      } else {
        const double d = b.Axis2DX * (H / 2 + i) / H;
        X = RoundInt(b.Left + b.Axis1DX * (1 - t) + d);
        Y = RoundInt(b.PictureHeight - b.Axis2DY - (b.Axis1DY * (1 - t) + b.Top + h - b.Axis2DY * d / b.Axis2DX));
      }
      if (p == 0)
        c.MoveTo(X, Y);
      else
        c.LineTo(X, Y);
    }
    if (line % 2 == 1) {
      const double pct = (fam == 0 ? 50.0 : 100.0) * (j + halfL) / (4 * halfL);
      wb.Form4.Label1.SetCaption(IntToStr(RoundInt(pct)) + "%");
      wb.Form4.Label1.Repaint();
    }
  });
  // The network is left at the last point of the grid.
  std::vector<double> last = lines.back().Base;
  // The last line is family 1 at j = halfL, and half steps of s1·f along P2 reach its far end.
  for (std::size_t i = 0; i < n; ++i) last[i] += half * s1 * f * P2[i];
  SetFlatWeights(wb, last);
  wb.Plat.HideWindow("Form4");
  w.ShowBitmap();
}

}  // namespace wl
