/*
 * Builds a fine grid of network errors on the plane of two plotted components, redraws a distorted
 * surface from it, and writes tables of cosines between training directions.
 * PrepareSurfaceModification must run first: it moves the network to every grid point through
 * SamplePlane and keeps the scaled errors in wb.PreparedGrid. ModifySurfacePlot reads that grid
 * into wb.ModifiedGrid, cell by cell, through RemapSource and RaisedValue, then draws every
 * eleventh row and column. The two direction writers read recorded weights for epochs
 * 0..NumOfEpochs from WeightHistory, turn them into unit vectors, and write the dot products as
 * text.
 */
#include "analysis/surface_remap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <utility>

#include "analysis/canvas.h"
#include "analysis/error_surface.h"
#include "analysis/ng3d_pictures.h"
#include "model/eval_options.h"
#include "model/plane_sampler.h"
#include "model/read_parameters.h"
#include "state/analysis_shapes.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "state/workbench.h"

namespace wl {

namespace {

// Each grid runs from -half to +half, so kPrepared = 2 * 213 + 1 and kModified = 2 * 149 + 1. The
// farthest remapped cell lies sqrt(149² + 149²) ≈ 210.7 from the centre, which rounds to at most
// 211, so every source cell stays inside the prepared grid.
constexpr int kPrepared = 427, kPreparedHalf = 213, kModified = 299, kModifiedHalf = 149;

// Returns a copy of row i, or n zeros when i is negative or past the last row, so an unset
// component index gives a zero direction.
std::vector<double> Row(const std::vector<std::vector<double>>& m, int i, std::size_t n) {
  return i >= 0 && static_cast<std::size_t>(i) < m.size() ? m[static_cast<std::size_t>(i)] : std::vector<double>(n, 0.0);
}

// The centre of the plane: the weights of "ES fixed at epoch", or the zero point for a negative epoch.
// False (after a message) for an epoch the training did not record.
bool CentreOfPlane(Workbench& wb) {
  const int z = FieldInt(wb.Form1.ESFixedEdit);
  const std::size_t n = static_cast<std::size_t>(std::max(wb.NumOfWeights, 0));
  wb.CentreWeights.assign(n, 0.0);
  if (z < 0) return true;
  // The epoch must be one the training reached and must also have a recorded weight row.
  if (z > wb.NumOfEpochs || static_cast<std::size_t>(z) >= wb.WeightHistory.Rows()) {
    wb.Plat.ShowMessage("ES fixed at epoch " + IntToStr(z) + " is beyond the last epoch " + IntToStr(wb.NumOfEpochs));
    return false;
  }
  const auto row = std::as_const(wb.WeightHistory).Row(static_cast<std::size_t>(z));
  // A shorter row leaves the trailing centre weights at zero, and a longer row is cut to
  // NumOfWeights.
  std::copy_n(row.begin(), std::min(n, row.size()), wb.CentreWeights.begin());
  return true;
}

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  // Stops at the shorter vector, so vectors of different lengths are compared over their common
  // part.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) s += a[i] * b[i];
  return s;
}
double Norm(const std::vector<double>& a) { return std::sqrt(Dot(a, a)); }
// Divided by its length; a vector of length 0 stays.
void Normalise(std::vector<double>& a) {
  const double n = Norm(a);
  if (n > 0.0)
    for (double& x : a) x /= n;
}

// Does no bounds check of its own, so callers keep e within 0..NumOfEpochs, which DirectionsReady
// ensures.
std::vector<double> HistoryRow(const Workbench& wb, int e) {
  const auto row = std::as_const(wb.WeightHistory).Row(static_cast<std::size_t>(e));
  return {row.begin(), row.end()};
}

// Takes its length from a, so b must be at least as long.
std::vector<double> Difference(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> d(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
  return d;
}

// A recorded training and a surface: the direction tables need both.
bool DirectionsReady(Workbench& wb, const char* command) {
  // Requires a finished surface, at least one epoch, and recorded weights and epoch data for every
  // epoch from 0 to NumOfEpochs.
  if (!wb.ESDone || wb.NumOfEpochs < 1 || wb.WeightHistory.Rows() <= static_cast<std::size_t>(wb.NumOfEpochs) ||
      wb.EpochHistory.size() <= static_cast<std::size_t>(wb.NumOfEpochs)) {
    wb.Plat.ShowMessage(SurfaceFirstMessage);
    return false;
  }
  // The components and the recorded training must be of the network as it stands.
  if (!HistoryFitsNetwork(wb)) {
    wb.Plat.ShowMessage(AgainMessage(command));
    return false;
  }
  return ComponentsFitFor(wb, command);
}

std::string Cos(double v) {
  std::string s = v > -0.000005 ? " " : "";
  s += FormatFixed(v, 5);
  s += "   ";
  return s;
}

void OpenOut(AtomicOfstream& out, const std::string& path) {
  // Binary mode writes the "\r\n" line ends exactly as given, and trunc replaces any earlier file.
  out.open(path, std::ios::binary | std::ios::trunc);
  if (!out) throw FileError("Cannot create file " + path);
}

}  // namespace

// The angle is measured from the +y axis towards +x: asin gives -pi/2..pi/2, and y < 0 reflects it
// to the lower half. The turn is largest at r ≈ 66.7, falls to zero at r ≈ 133.3 and turns the
// other way beyond. For example, x=0, y=100, fi=10 gives dtheta ≈ 0.1745 * 0.707 ≈ 0.123, so xs=12
// and ys=99. At r=0 the division by r fails, which is why the caller skips the centre.
void RemapSource(int x, int y, double fi, int& xs, int& ys) {
  const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
  double theta = std::asin(x / r);
  if (y < 0) theta = std::numbers::pi - theta;
  const double dtheta = fi * std::numbers::pi / 180 * std::sin(1.5 * std::numbers::pi * r / 200);
  xs = RoundInt(r * std::sin(theta + dtheta));
  ys = RoundInt(r * std::cos(theta + dtheta));
}

// h falls as r grows, so the raise is strongest just past r=50. For example, v=40, T=80, r=60,
// hv=1 gives h=0.8 and a result of (40*0.8/80+1)*40 = 56. At r=100 with hv=1, h=0 and v stays.
// Beyond that h is negative and the factor drops below 1.
double RaisedValue(double v, double r, double T, double hv) {
  const double h = ((50 - r) / 50) * hv + 1;
  if (v < T && r > 50) return ((T - v) * h / T + 1) * v;
  return v;
}

void PrepareSurfaceModification(Workbench& wb) {
  // The fine grid spans the components of the surface shown around a recorded epoch: both must be of
  // the network as it stands.
  if (!ComponentsFitFor(wb, "Prepare Modifications")) return;
  if (!HistoryFitsNetwork(wb)) {
    wb.Plat.ShowMessage(AgainMessage("Prepare Modifications"));
    return;
  }
  HourglassGuard hourglass(wb.Plat);
  // Fills wb.CentreWeights, from which every grid line below is offset.
  if (!CentreOfPlane(wb)) return;
  if (!CheckNumber(wb, wb.Form1.L66Edit, "vertical range", false, 1, 24)) return;
  const double vr = FieldFloat(wb.Form1.L66Edit);
  // Converts a raw error into picture height: the box height, divided by the vertical range and by
  // the number of output values over all vectors.
  const double f = wb.NG3D.Box.Height * (1 / vr) /
                   (static_cast<double>(wb.Layers[static_cast<std::size_t>(wb.NumOfLayers - 1)]) * wb.NumOfVectors);
  // With 213 steps each way, the outermost line and point lie ThreeDscale from the centre along
  // each direction.
  wb.PixelStep = wb.LineStep = wb.ThreeDscale / kPreparedHalf;

  wb.Form4.Top = wb.NG3D.Top + wb.NG3D.PanelHeight + 50;
  wb.Form4.Left = RoundInt(wb.NG3D.Width * 0.5) + wb.NG3D.Left - 100;
  wb.Form4.Label1.SetCaption("0%  ");
  wb.Plat.ShowWindow("Form4");
  wb.Form4.Label1.Repaint();
  // Keeps the weights from before sampling in OldWeights, for every layer after the first, because
  // the network ends up moved to a grid point.
  for (std::size_t l = 1; l < wb.Net.size(); ++l)
    for (TNeuron& nr : wb.Net[l]) nr.OldWeights = nr.Weights;

  const std::size_t n = wb.CentreWeights.size();
  const std::vector<double> d1 = Row(wb.PlotComponents, wb.C1Index, n);
  const std::vector<double> d2 = Row(wb.PlotComponents, wb.C2Index, n);
  std::vector<PlaneLine> lines(kPrepared);
  // Line i is the centre shifted i * LineStep * C2Scale along d2 and is stored at row i + 213. Its
  // 427 points run along d1 from step -213.
  for (int i = -kPreparedHalf; i <= kPreparedHalf; ++i) {
    PlaneLine& L = lines[static_cast<std::size_t>(i + kPreparedHalf)];
    L.Base.resize(n);
    for (std::size_t k = 0; k < n; ++k) L.Base[k] = i * d2[k] * wb.LineStep * wb.C2Scale + wb.CentreWeights[k];
    L.Direction = &d1;
    L.Step = wb.PixelStep;
    L.First = -kPreparedHalf;
    L.Count = kPrepared;
  }
  PlaneSamplerOptions o;
  o.Error = PlaneError::Compute;
  o.Eval = HeldEvalOptions(wb);
  o.Threads = wb.SamplerThreads;
  // The grid is made aside: a command ended on its way leaves the grid of the last preparation whole.
  std::vector<float> grid(static_cast<std::size_t>(kPrepared) * kPrepared, 0.0f);
  int shown = 0;
  SamplePlane(wb, lines, o, [&](std::size_t row, const std::vector<double>& values) {
    // Row r of the grid is line r, and column j is point j along d1, so the grid is addressed as
    // [d2 index][d1 index].
    for (std::size_t j = 0; j < values.size(); ++j) grid[row * kPrepared + j] = static_cast<float>(f * values[j]);
    // The last row (426) shows 100% and row 213 shows 50%. The label repaints only when the
    // percentage rises.
    const int p = RoundInt(static_cast<double>(row) * 100 / 426);
    if (p > shown) {
      shown = p;
      wb.Form4.Label1.SetCaption(IntToStr(p) + "% ");
      wb.Form4.Label1.Repaint();
    }
  });
  // The network is left at the last point of the grid.
  std::vector<double> last = lines.back().Base;
  // The last line's base plus 213 steps along d1 is the grid's far corner.
  for (std::size_t k = 0; k < n; ++k) last[k] += (kPreparedHalf * wb.PixelStep) * d1[k];
  SetFlatWeights(wb, last);
  wb.BeginWork();  // the fine grid made is the command's work
  // The grid replaces the stored one only after sampling has finished.
  wb.PreparedGrid = std::move(grid);
  wb.GridPrepared = true;
  // Records the network shape the grid was made for, alongside the grid itself.
  wb.PreparedGridMadeFor = CurrentNetworkShape(wb);
  wb.Plat.HideWindow("Form4");
  // Seconds of work end in no picture: the note says that the grid is there and what draws from it.
  wb.Plat.ShowNote(PreparedNote);
}

void ModifySurfacePlot(Workbench& wb) {
  // A fine grid of another network is no grid of this one.
  if (!PreparedGridFits(wb)) {
    wb.Plat.ShowMessage(PrepareFirstMessage);
    return;
  }
  // A point size below 1, or an unreadable field, becomes 1.
  const int ps = std::max(1, FieldInt(wb.Form1.PSEdit));
  if (!PointSizeMakesPicture(wb, ps)) return;
  wb.BeginWork();
  wb.PointSize = ps;
  HourglassGuard hourglass(wb.Plat);
  TNG3D& w = wb.NG3D;
  w.MirrorC1 = w.MirrorC2 = 1;
  w.Box = SurfaceBoxFor(ps);
  const SurfaceBox& b = w.Box;
  QImage& bitmap = Pictures(w).SurfaceBitmap;
  bitmap = MakePicture(b.PictureWidth, b.PictureHeight);

  const std::string path = wb.ResultsPrefix + "_impeps.txt";
  AtomicOfstream out;
  OpenOut(out, path);
  wb.PixelStep = wb.LineStep = wb.ThreeDscale / kModifiedHalf;
  const std::string er = Trim(w.erEdit.Text());
  const double T =
      er.empty() ? 80.0 : b.Height * StrToFloat(er) / (static_cast<double>(wb.NumOfVectors) * wb.NumOfClasses);
  const double fi = FieldFloat(wb.Form1.fiEdit);
  const double hv = FieldFloat(wb.Form1.VertEdit);

  // resize keeps earlier contents, so the skipped centre cell keeps its value from an earlier run,
  // or 0 on the first run.
  wb.ModifiedGrid.resize(static_cast<std::size_t>(kModified) * kModified, 0.0f);
  // Maps a centred cell to the stored grid: ys selects the row (the d2 line) and xs the column
  // (the point along d1).
  auto prepared = [&](int xs, int ys) {
    return static_cast<double>(
        wb.PreparedGrid[static_cast<std::size_t>(ys + kPreparedHalf) * kPrepared + static_cast<std::size_t>(xs + kPreparedHalf)]);
  };
  auto modified = [&](int x, int y) -> float& {
    return wb.ModifiedGrid[static_cast<std::size_t>(y + kModifiedHalf) * kModified + static_cast<std::size_t>(x + kModifiedHalf)];
  };
  for (int y = -kModifiedHalf; y <= kModifiedHalf; ++y)
    for (int x = -kModifiedHalf; x <= kModifiedHalf; ++x) {
      if (x == 0 && y == 0) continue;  // the centre keeps its value
      const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
      int xs = 0, ys = 0;
      RemapSource(x, y, fi, xs, ys);
      modified(x, y) = static_cast<float>(RaisedValue(prepared(xs, ys), r, T, hv));
    }

  wb.PointSize = ps;
  DrawSurfaceAxisLabels(wb);
  Canvas c(bitmap);
  c.SetBrushColor(clWhite);
  c.FillRect(0, 0, bitmap.width() - 1, bitmap.height() - 1);
  DrawSurfaceBoxEdges(b, c, ps);
  DrawSurfaceAxisLabels(wb);
  const std::int64_t pen = SurfacePenColour(wb);
  c.SetPenColor(pen);
  c.SetPenWidth(ps);
  const double H = b.Height;
  // Draws 28 rows, y = -149, -138, …, 148. t runs from 0 up to about 1 and places each row along
  // the second axis.
  for (int y = -kModifiedHalf; y < kModifiedHalf; y += 11) {
    const double t = y / 298.0 + 0.5;
    for (int x = -kModifiedHalf; x <= kModifiedHalf; ++x) {
      const double X0 = ps * x + H / 2;
      const double hgt = ps * static_cast<double>(modified(x, y));
      // The file gets every eighth point of each drawn row, x = -144..144, giving 37 heights per
      // line.
      if (x % 8 == 0) out << FormatReal(hgt) << "  ";
      // The colour is set before LineTo, so a point at height -5 or below turns the segment ending
      // at it red.
      c.SetPenColor(hgt > -5 ? pen : clRed);
      // The column position X0 runs along the first axis. The height is added to the screen
      // offset, and because screen y grows downwards, higher surface values are drawn higher up.
      const double a = (1 - X0 / H) * b.Axis1DX;
      const double bb = hgt - (b.Axis1DX - a) * b.Axis1DY / b.Axis1DX;
      const int X = RoundInt(b.Left + a + b.Axis2DX * t);
      const int Y = RoundInt(b.PictureHeight - b.Axis1DY - b.Top - ((1 - t) * b.Axis2DY + bb));
      if (x == -kModifiedHalf)
        c.MoveTo(X, Y);
      else
        c.LineTo(X, Y);
    }
    out << "\r\n";
  }
  // The file holds only the row pass. The column pass below only draws.
  out.close();
  if (!out) throw FileError("Cannot write file " + path);
  // Draws the same 28 lines crosswise: x steps by 11, and t now places the column along the first
  // axis.
  for (int x = -kModifiedHalf; x < kModifiedHalf; x += 11) {
    const double t = x / 298.0 + 0.5;
    for (int y = -kModifiedHalf; y <= kModifiedHalf; ++y) {
      const double X0 = ps * y + H / 2;
      const double hgt = ps * static_cast<double>(modified(x, y));
      const double cc = b.Axis2DX * X0 / H;
      const double d = hgt - b.Axis2DY * cc / b.Axis2DX;
      const int X = RoundInt(b.Left + cc + (1 - t) * b.Axis1DX);
      const int Y = RoundInt(b.PictureHeight - b.Axis2DY - (b.Top + d + (1 - t) * b.Axis1DY));
      if (y == -kModifiedHalf || hgt == 330)
        c.MoveTo(X, Y);
      else
        c.LineTo(X, Y);
    }
  }
  // Shows the finished bitmap in the surface window.
  w.ShowBitmap();
  // The redrawn surface comes to the front: its window may lie behind the main window the button is on.
  w.Shown = true;
  wb.Plat.ShowWindow("NG3D");
}

void WriteTrainingDirections(Workbench& wb) {
  if (!DirectionsReady(wb, "Training Directions")) return;
  const int N = wb.NumOfEpochs;
  std::vector<std::vector<double>> W, U;
  std::vector<double> n;
  // Each epoch 0..N keeps its weights W, their norm n and their unit vector U.
  for (int e = 0; e <= N; ++e) {
    W.push_back(HistoryRow(wb, e));
    n.push_back(Norm(W.back()));
    U.push_back(W.back());
    Normalise(U.back());
  }
  const std::size_t nw = W[0].size();
  std::vector<double> P(nw, 0.0);
  // P is the eigenvalue-weighted sum of the first NumOfComponents principal components, made unit
  // length, with the loop stopping at whichever list runs out first.
  for (int c = 0; c < wb.NumOfComponents && static_cast<std::size_t>(c) < wb.PrincipalComponents.size() &&
                  static_cast<std::size_t>(c) < wb.Eigenvalues.size();
       ++c)
    for (std::size_t i = 0; i < nw && i < wb.PrincipalComponents[static_cast<std::size_t>(c)].size(); ++i)
      P[i] += wb.Eigenvalues[static_cast<std::size_t>(c)] * wb.PrincipalComponents[static_cast<std::size_t>(c)][i];
  Normalise(P);
  std::vector<std::vector<double>> S(static_cast<std::size_t>(N) + 1, std::vector<double>(nw, 0.0));
  // S[e] is the unit step from epoch e-1 to e. S[0] stays zero and is never written.
  for (int e = 1; e <= N; ++e) {
    S[static_cast<std::size_t>(e)] = Difference(W[static_cast<std::size_t>(e)], W[static_cast<std::size_t>(e) - 1]);
    Normalise(S[static_cast<std::size_t>(e)]);
  }
  std::vector<double> R = Difference(W[static_cast<std::size_t>(N)], W[0]);
  Normalise(R);

  const std::string path = wb.ResultsPrefix + "_TRdir.txt";
  AtomicOfstream out;
  OpenOut(out, path);
  const std::string sN = IntToStr(N);
  out << "  cos(W[e],PCA)   cos(W[e]-W[e-1],PCA)   Error[e]    ||W[e]||   cos(W[e],W[" << sN
      << "])     cos(W[e]-W[e-1],W[" << sN << "]-W[0])  cos(W[e],PCA)   cos(W[e]-W[e-1],PCA)\r\n";
  // Errors are written relative to epoch 0 and norms relative to the last epoch, so both columns
  // start or end at 1.
  const double e0 = wb.EpochHistory[0].Error;
  // Rows cover epochs 0..N-1, and each row pairs epoch e with the step S[e+1] that leaves it. The
  // first two columns are the last two negated.
  for (int e = 0; e < N; ++e) {
    const auto ue = static_cast<std::size_t>(e);
    const double values[8] = {-Dot(U[ue], P),
                              -Dot(S[ue + 1], P),
                              wb.EpochHistory[ue].Error / e0,
                              n[ue] / n[static_cast<std::size_t>(N)],
                              Dot(U[ue], U[static_cast<std::size_t>(N)]),
                              Dot(S[ue + 1], R),
                              Dot(U[ue], P),
                              Dot(S[ue + 1], P)};
    static const char* const seps[8] = {"  ", "        ", "    ", "   ", "   ", "       ", "       ", "        "};
    for (int v = 0; v < 8; ++v) out << seps[v] << FormatReal(values[v]);
    out << "\r\n";
  }
  out.close();
  if (!out) throw FileError("Cannot write file " + path);
}

void WriteAllDirections(Workbench& wb) {
  if (!DirectionsReady(wb, "All Directions")) return;
  const std::size_t NW = static_cast<std::size_t>(std::max(wb.NumOfWeights, 0));
  // Checks only the first two rows for length and a non-zero norm, since those are the rows head
  // cuts to NumOfWeights.
  auto usable = [NW](const std::vector<std::vector<double>>& m, std::size_t rows) {
    if (m.size() < rows) return false;
    for (std::size_t r = 0; r < 2; ++r)
      if (m[r].size() < NW || Norm(m[r]) == 0.0) return false;
    return true;
  };
  // The ICA set weights five rows by eigenvalues 0..4, hence the need for at least five
  // eigenvalues.
  if (!usable(wb.MatlabComponents, 2) || !usable(wb.ICAComponents, 5) || wb.Eigenvalues.size() < 5) {
    wb.Plat.ShowMessage(ExchangeRowsMessage);
    return;
  }
  const int N = wb.NumOfEpochs;
  std::vector<std::vector<double>> W;
  for (int e = 0; e <= N; ++e) W.push_back(HistoryRow(wb, e));
  auto head = [NW](const std::vector<double>& v) { return std::vector<double>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(NW)); };
  auto weighted = [&](const std::vector<std::vector<double>>& rows, int count) {
    std::vector<double> s(NW, 0.0);
    for (int c = 0; c < count && static_cast<std::size_t>(c) < rows.size(); ++c)
      for (std::size_t i = 0; i < NW && i < rows[static_cast<std::size_t>(c)].size(); ++i)
        s[i] += wb.Eigenvalues[static_cast<std::size_t>(c)] * rows[static_cast<std::size_t>(c)][i];
    return s;
  };
  // A unit vector with equal components. For example, NW=4 gives 0.5 in each.
  std::vector<double> ones(NW, 1.0 / std::sqrt(static_cast<double>(NW)));
  std::vector<double> traject = Difference(W[static_cast<std::size_t>(N)], W[0]);
  // Six unit directions, in the order of the header columns: c1, c2, eigenvalue-weighted c1+c2,
  // weighted all, the equal vector, and the whole trajectory W[N]-W[0]. The last two are shared by
  // A and B.
  auto makeSet = [&](const std::vector<std::vector<double>>& rows, int allCount) {
    std::vector<std::vector<double>> set(6);
    set[0] = head(rows[0]);
    set[1] = head(rows[1]);
    set[2] = weighted(rows, 2);
    set[3] = weighted(rows, allCount);
    set[4] = ones;
    set[5] = traject;
    for (std::vector<double>& v : set) Normalise(v);
    return set;
  };
  const std::vector<std::vector<double>> A = makeSet(wb.MatlabComponents, wb.NumOfComponents);
  const std::vector<std::vector<double>> B = makeSet(wb.ICAComponents, 5);

  const std::string path = wb.ResultsPrefix + "_IPdir.txt";
  AtomicOfstream out;
  OpenOut(out, path);
  out << "           PCA_c1     PCA_c2    PCA_c1+c2   PCA_all    ||1||      traject\r\n\r\n";
  static const char* const icaLabels[6] = {"ICA_c1    ", "ICA_c2    ", "ICA_c1+c2 ", "ICA_all   ", "||1||     ", "traject   "};
  // ICA rows against PCA columns. Because the last two directions are shared, their diagonal
  // cosines are 1 wherever the vectors are non-zero.
  for (int i = 0; i < 6; ++i) {
    out << icaLabels[i];
    for (int j = 0; j < 6; ++j) out << Cos(Dot(B[static_cast<std::size_t>(i)], A[static_cast<std::size_t>(j)]));
    out << "\r\n";
  }
  // The PCA directions against one another.
  static const char* const pcaLabels[4] = {"PCA_c1    ", "PCA_c2    ", "PCA_c1+c2 ", "PCA_all   "};
  for (int i = 0; i < 4; ++i) {
    out << pcaLabels[i];
    for (int j = 0; j < 6; ++j) out << Cos(Dot(A[static_cast<std::size_t>(i)], A[static_cast<std::size_t>(j)]));
    out << "\r\n";
  }
  out << "\r\n";

  out << "cos(W[e1],W[e2] (each W from zero point)\r\n\r\n";
  std::vector<std::vector<double>> U = W;
  for (std::vector<double>& u : U) Normalise(u);
  // Writes the lower triangle, diagonal included, of cosines between the epochs' weight vectors.
  for (int e1 = 0; e1 <= N; ++e1)
    for (int e2 = 0; e2 <= e1; ++e2) out << Cos(Dot(U[static_cast<std::size_t>(e1)], U[static_cast<std::size_t>(e2)]));
  out << "\r\n\r\n";

  std::vector<std::vector<double>> S(static_cast<std::size_t>(N));
  std::vector<double> curt(static_cast<std::size_t>(N)), tot(static_cast<std::size_t>(N)), totOne(static_cast<std::size_t>(N)),
      totPca(static_cast<std::size_t>(N));
  for (int e = 0; e < N; ++e) {
    const auto ue = static_cast<std::size_t>(e);
    // curt keeps the step length before the step is normalised.
    S[ue] = Difference(W[ue + 1], W[ue]);
    curt[ue] = Norm(S[ue]);
    Normalise(S[ue]);
    // Pads the epoch number to three columns. For example, e=7 gives "TC=  7".
    out << "TC=" << (e < 100 ? " " : "") << (e < 10 ? " " : "") << e << "    ";
    for (int j = 0; j < 6; ++j) out << Cos(Dot(A[static_cast<std::size_t>(j)], S[ue]));
    out << "\r\n";
    // The distance from epoch 0 to epoch e+1, and its cosines with the equal vector (A[4]) and
    // with the weighted-all PCA direction (A[3]).
    std::vector<double> D = Difference(W[ue + 1], W[0]);
    tot[ue] = Norm(D);
    Normalise(D);
    totOne[ue] = Dot(D, A[4]);
    totPca[ue] = Dot(D, A[3]);
  }
  out << "\r\n\r\ntot_dist     curt_dist   tot_a|1|   tot_a_pca_a   cur_angles\r\n\r\n";
  for (int e = 0; e < N; ++e) {
    const auto ue = static_cast<std::size_t>(e);
    const double cd = curt[ue];
    // Pads the step length so values with up to three integer digits align.
    out << FormatFixed(tot[ue], 5) << ' ' << (cd > -0.000005 ? " " : "") << (cd < 9.999995 ? " " : "")
        << (cd < 99.999995 ? " " : "") << FormatFixed(cd, 5) << "   " << Cos(totOne[ue]) << Cos(totPca[ue]);
    // Cosines of step e with every earlier step and with itself, so each row ends in 1 when the
    // step is non-zero.
    for (int e2 = 0; e2 <= e; ++e2) out << Cos(Dot(S[static_cast<std::size_t>(e2)], S[ue]));
    out << "\r\n";
  }
  out.close();
  if (!out) throw FileError("Cannot write file " + path);
}


}  // namespace wl
