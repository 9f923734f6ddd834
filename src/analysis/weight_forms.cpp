/*
 * Lays out, draws and saves the two weight pictures (ES and trajectory) of a network.
 * ShowWeightForm derives a WeightPictureGeometry from the layer sizes, keeps it in the form, sizes
 * and places the window, then calls DrawWeights, which paints a scale grid and one horizontal bar
 * per weight and records each bar in form.Bars for WeightFormMouseMove to hit-test. The caption's
 * first letter maps a form back to its index; the save, close and mouse handlers do nothing for a
 * caption that maps to none. WeightFormIndex is shared: showing, drawing and hovering set it, and
 * a click copies the picture of the form it names.
 */
#include "analysis/weight_forms.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/canvas.h"
#include "analysis/picture_saving.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "platform/rounding.h"
#include "model/create_network.h"

namespace wl {


WeightPictureGeometry WeightPictureLayout(const std::vector<int>& layers, const int* layerInputs, int numOfLayers,
                                          int P, int screenHeight) {
  WeightPictureGeometry g;
  g.P = P;
  g.T = 2 * P;
  // Height = top offset plus, for each layer above the input layer, its neurons times (one bar per
  // input plus bias, then a neuron gap); e.g. P=1, Layers {2,3,1}, LayerInputs {2,3}: 26 +
  // 3*(4*3+20) + 1*(4*4+20) = 158.
  auto height = [&](int perWeight, int perNeuron, int top) {
    int h = top;
    for (int l = 1; l < numOfLayers; ++l) h += layers[static_cast<std::size_t>(l)] * (perWeight * (layerInputs[l - 1] + 1) + perNeuron);
    return h;
  };
  g.H = height(4 * P, 20 * P, 26 * P);
  // 931 pixels is the height limit above which the half-thickness layout is used.
  if (g.H > 931) {
    // A large network: half-thickness bars and smaller gaps. The bars start at 26P whatever their
    // thickness, so the height starts there too (from 20P the last bars fell below the picture).
    g.T = P;
    g.H = height(2 * P, 10 * P, 26 * P);
  }
  // Drops most of the trailing 10T neuron gap after the last bar; in the example above, 158 - 16 =
  // 142.
  g.H -= 8 * g.T;
  // The picture is narrower when the whole window (picture plus 80P of border and buttons) would
  // not fit the screen's height.
  g.Wp = g.H + 80 * P > screenHeight ? 612 * P : 629 * P;
  g.X0 = RoundInt(g.Wp * 0.5);
  g.S = 20;
  // Grid lines each side of the centre: 629 / 40 = 15.7, rounded to 16 for P=1.
  g.G = RoundInt(static_cast<double>(g.Wp) / (2.0 * g.S));
  return g;
}

// Matches the captions ShowWeightForm sets: "ES Weights…" is form 0, "Trajectory Weights…" is form
// 1.
int WeightFormOfCaption(const std::string& caption) {
  if (caption.empty()) return -1;
  if (caption[0] == 'E') return 0;
  if (caption[0] == 'T') return 1;
  return -1;
}

namespace {

int PointSizeOf(const Workbench& wb) { return FieldInt(wb.Form1.PSEdit); }

void RequireNetwork(const Workbench& wb) {
  // Needs at least an input and one further layer, and one size per layer, since the layout
  // indexes Layers by layer.
  if (wb.Net.size() < 2 || wb.Layers.size() != wb.Net.size())
    throw WlError(kNoNetworkYet);
}

std::string LayerSizes(const Workbench& wb) {
  std::string s;
  for (std::size_t l = 0; l < wb.Layers.size(); ++l) {
    if (l) s += '-';
    s += IntToStr(wb.Layers[l]);
  }
  return s;
}

}  // namespace

void ShowWeightForm(Workbench& wb, int k) {
  RequireNetwork(wb);
  TWfr& form = wb.WeightForms[static_cast<std::size_t>(k)];
  const int P = PointSizeOf(wb);
  wb.WeightFormIndex = k;
  const int layers = static_cast<int>(wb.Net.size());
  const WeightPictureGeometry g = WeightPictureLayout(wb.Layers, wb.LayerInputs.data(), layers, P, wb.ScreenHeight);
  form.Geometry = g;

  wb.WeightFormExists[static_cast<std::size_t>(k)] = true;
  form.StayOnTop = wb.Form1.wstBox.Checked();
  Pictures(form).Bitmap = MakePicture(g.Wp, g.H);

  const int full = g.H + 80 * P;
  const int extra = wb.FontPct > 121 ? 12 : 0;
  form.Height = std::min(wb.ScreenHeight, full) + extra;
  // The ES form sits at the top; the trajectory form sits at the bottom of the screen when it
  // fits, otherwise at the top.
  form.Top = k == 0 ? 0 : (full > wb.ScreenHeight ? 0 : wb.ScreenHeight - full - extra);
  form.Width = 640;
  form.Left = wb.ScreenWidth - 640;

  wb.WeightFormOpen[static_cast<std::size_t>(k)] = true;
  form.PictureTop = 3;
  form.PictureLeft = 2;
  form.PictureHeight = full - 80;
  form.PictureWidth = g.Wp;
  form.ButtonsTop = full - 64;
  form.SetCaption(std::string(k == 0 ? "ES Weights     " : "Trajectory Weights     ") + wb.DataBaseName + " " +
                  LayerSizes(wb));
  wb.Plat.ShowWindow(form.Name());

  // Colours are indexed by layer, clamped to 3 when drawing, so the last layer is red whatever the
  // depth.
  wb.LayerColors = {clBlack, clFuchsia, clPurple, clRed};
  if (layers == 3) {
    wb.LayerColors[2] = clRed;
    wb.LayerColors[1] = clPurple;
  } else if (layers == 2) {
    wb.LayerColors[1] = clRed;
  }
  DrawWeights(wb, k);
}

void DrawWeights(Workbench& wb, int k) {
  TWfr& form = wb.WeightForms[static_cast<std::size_t>(k)];
  const int P = PointSizeOf(wb);
  wb.WeightFormIndex = k;
  if (!Picture(form)) return;
  RequireNetwork(wb);
  const WeightPictureGeometry& g = form.Geometry;
  const int T = g.T, H = g.H, Wp = g.Wp, X0 = g.X0, S = g.S;
  Canvas c(Pictures(form).Bitmap);
  c.SetBrushColor(clWhite);
  c.FillRect(0, 0, Wp - 1, H - 1);

  c.SetPenWidth(P);
  c.SetFontSize(11 * P);
  // One line per S pixels; every fifth is black and labelled with its weight value, so a bar's
  // length reads directly in weights.
  for (int i = -g.G; i <= g.G; ++i) {
    const int x = X0 - P + i * S;
    c.SetPenColor(i % 5 == 0 ? clBlack : clSilver);
    c.Line(x, 20 * P, x, H - P);
    if (i % 5 == 0) {
      c.SetFontColor(clBlack);
      c.TextOut(X0 - 7 * P + i * S, 3 * P, IntToStr(i));
    }
  }

  form.Bars.clear();
  c.SetPenWidth(T);
  // A bar reaches no closer than 2P to the picture's edges; a longer one is cut before the edge and ends
  // in an arrowhead that points on.
  const int base = X0 - P;
  // Room from the bar origin to 2P inside the left edge and 3P inside the right; e.g. P=1, Wp=629,
  // base=314: reachLeft 312, reachRight 312.
  const int reachLeft = base - 2 * P, reachRight = Wp - 3 * P - base;
  const int arrow = 6 * P;
  int y = 26 * P;
  for (std::size_t l = 1; l < wb.Net.size(); ++l) {
    const int inputs = wb.LayerInputs[l - 1];
    for (const TNeuron& n : wb.Net[l]) {
      for (int j = 0; j <= inputs && j < static_cast<int>(n.Weights.size()); ++j) {
        // Weights past the inputs of the layer below (crossover connections) are drawn in blue.
        c.SetPenColor(j > wb.Layers[l - 1] ? clBlue : wb.LayerColors[std::min<std::size_t>(l, 3)]);
        const double w = n.Weights[static_cast<std::size_t>(j)];
        const double length = S * w;
        // Clamping first keeps the rounding within int range for huge weights.
        int x2 = base + RoundInt(std::clamp(length, -1.0e6, 1.0e6));
        if (length > reachRight || length < -reachLeft) {
          const int dir = length > 0 ? 1 : -1;
          x2 = base + dir * (length > 0 ? reachRight : reachLeft);
          const int cut = x2 - dir * arrow;
          c.Line(base, y, cut, y);
          const int half = T;
          c.SetBrushColor(c.PenColor());
          const int pen = c.PenWidth();
          c.SetPenWidth(1);
          c.Polygon({{cut, y - half}, {x2, y}, {cut, y + half}});
          c.SetPenWidth(pen);
        } else {
          c.Line(base, y, x2, y);
        }
        // Kept for WeightFormMouseMove; X2 is the drawn end, so a cut bar's hit area ends at its
        // arrowhead.
        form.Bars.push_back({y, base, x2, w});
        // Steps of 2T per bar and 10T per neuron are what WeightPictureLayout reserved as 4P and
        // 20P (or 2P and 10P).
        y += 2 * T;
      }
      y += 10 * T;
    }
  }

  c.SetPenWidth(1);
  c.SetPenColor(clWhite);
  c.Polyline({{0, 0}, {Wp - 2, 0}, {Wp - 2, H - 2}, {0, H - 2}, {0, 0}});
  // The version bump marks the bitmap as changed for whatever shows it.
  ++form.PictureVersion;
  form.I1.Repaint();
}

void SaveWeightPicture(Workbench& wb, TWfr& form) {
  const int k = WeightFormOfCaption(form.Caption());
  if (k < 0 || !Picture(form)) return;
  const std::string file =
      wb.ResultsPrefix + "_" + form.Caption().substr(0, 1) + "weights_" + IntToStr(wb.WeightsPictureNo) + ".gif";
  ++wb.WeightsPictureNo;
  form.SaveDialog1.InitialDir = wb.ProgramDir + "/results/";
  WriteGif(*Picture(form), file);
}

void SaveWeightPictureAs(Workbench& wb, TWfr& form) {
  const int k = WeightFormOfCaption(form.Caption());
  if (k < 0 || !Picture(form)) return;
  form.SaveDialog1.InitialDir = wb.ProgramDir + "/results/";
  if (!wb.Plat.Execute(form.SaveDialog1)) return;
  ++wb.WeightsPictureNo;
  std::string file = form.SaveDialog1.FileName;
  // The check is case-sensitive, so "x.GIF" becomes "x.GIF.gif".
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".gif") != 0) file += ".gif";
  WriteGif(*Picture(form), file);
}

void CloseWeightForm(Workbench& wb, TWfr& form) {
  const int k = WeightFormOfCaption(form.Caption());
  if (k < 0) return;
  wb.WeightFormOpen[static_cast<std::size_t>(form.Index())] = false;
}

void ReopenWeightForm(Workbench& wb, int k) {
  if (k < 0 || k > 1 || !wb.WeightFormExists[static_cast<std::size_t>(k)]) return;
  wb.WeightFormOpen[static_cast<std::size_t>(k)] = true;
}

void WeightFormMouseMove(Workbench& wb, TWfr& form, int x, int y) {
  const int k = WeightFormOfCaption(form.Caption());
  if (k < 0) return;
  wb.WeightFormIndex = form.Index();
  for (const WeightBar& b : form.Bars) {
    // A bar is hit within one pixel of its row, and horizontally between its two ends (base and
    // tip swap for a negative weight), with a small margin.
    if (std::abs(b.Y - y) > 1) continue;
    const bool hit = b.Weight >= 0.0 ? (x >= b.X1 - 2 && x <= b.X2 + 2) : (x >= b.X2 - 2 && x <= b.X1 + 3);
    if (hit) {
      form.Hint = FloatToStr(b.Weight);
      form.HintOn = true;
      return;
    }
  }
  form.HintOn = false;
}

void WeightFormClick(Workbench& wb, TWfr& form) {
  if (WeightFormOfCaption(form.Caption()) < 0) return;
  // Uses the last form shown, drawn or hovered, not necessarily the form clicked.
  TWfr& target = wb.WeightForms[static_cast<std::size_t>(wb.WeightFormIndex == 1 ? 1 : 0)];
  if (!Picture(target)) return;
  Pictures(target).Image1Picture = Pictures(target).Bitmap.copy();
  ++target.PictureVersion;
  target.Image1.Repaint();
}

}  // namespace wl
