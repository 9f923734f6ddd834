/*
 * Draws the training trajectory in three chosen components inside a perspective box in the LT3
 * window. Draw3DBox sets the window's Box for the point size and draws its edges. DrawTrajectory3D
 * then sets the scales and projects each normalised epoch point through ProjectTrajectoryPoint3D,
 * which reads Box, the offsets and the scales, so the box and scales must be set first. The
 * detailed style instead draws one point per weight change through WalkDetailedTrajectory, using
 * the components DrawTrajectory3D stored. ShowTrajectory3D copies the surface window's choices
 * after checking them; arrow clicks shift offsets or size and redraw, and the full-screen switch
 * resizes the window and redraws.
 */
#include "analysis/trajectory_3d.h"

#include <algorithm>
#include <cmath>

#include "analysis/canvas.h"
#include "analysis/error_surface.h"
#include "analysis/lt3_pictures.h"
#include "analysis/picture_saving.h"
#include "analysis/trajectory_2d.h"
#include "analysis/trajectory_points.h"
#include "state/analysis_shapes.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"

namespace wl {

namespace {

QImage NewPicture(const Workbench& wb, int width, int height) {
  return MakePicture(wb.PointSize * width, wb.PointSize * height);
}

void Present(Workbench& wb) { PresentTrajectoryPicture(wb, wb.LT3, CurrentTrajectory3DPicture(wb)); }

}  // namespace

QImage& CurrentTrajectory3DPicture(Workbench& wb) {
  LT3Pictures& p = Pictures(wb.LT3);
  return wb.LT3.FullScreen ? p.FullPicture : p.Picture;
}

// Clears the current picture, then draws the box: two top edges, the whole bottom face H lower,
// and the three vertical edges joining them. A white one-pixel frame is drawn over the picture's
// outer edge.
void Draw3DBox(Workbench& wb) {
  TLT3& w = wb.LT3;
  const int ps = wb.PointSize;
  // The window's own box for this point size; the error surface keeps the box of its grid.
  w.Box = SurfaceBoxFor(ps);
  const SurfaceBox& box = w.Box;

  QImage& pic = CurrentTrajectory3DPicture(wb);
  if (pic.isNull()) pic = NewPicture(wb, w.PlotWidth, w.PlotHeight);
  Canvas c(pic);
  c.SetBrushColor(clWhite);
  c.SetPenColor(clWhite);
  c.SetPenWidth(1);
  c.FillRect(0, 0, ps * w.PlotWidth, ps * w.PlotHeight);

  const int L = box.Left, T = box.Top, H = box.Height;
  const int a1x = box.Axis1DX, a1y = box.Axis1DY, a2x = box.Axis2DX, a2y = box.Axis2DY;
  c.SetPenColor(clBlack);
  c.SetPenWidth(ps);
  c.Polyline({{L, T + a1y}, {L + a1x, T}, {L + a1x + a2x, T + a2y}});
  c.Polyline({{L, T + a1y + H},
              {L + a1x, T + H},
              {L + a1x + a2x, T + a2y + H},
              {L + a2x, T + a1y + a2y + H},
              {L, T + a1y + H}});
  c.Line(L + a1x, T, L + a1x, T + H);
  c.Line(L + a1x + a2x, T + a2y, L + a1x + a2x, T + a2y + H);
  c.Line(L, T + a1y, L, T + a1y + H);

  const int W = ps * w.PlotWidth, Hp = ps * w.PlotHeight;
  c.SetPenColor(clWhite);
  c.SetPenWidth(1);
  c.Polyline({{0, 0}, {W - 1, 0}, {W - 1, Hp - 1}, {0, Hp - 1}, {0, 0}});
}

// a is the position along the first axis in pixels, from the centre H/2 plus OffsetX. b is the
// fraction along the second axis, 0.5 at the centre, less OffsetY. c is the height. With zero
// inputs and offsets: a = H/2, b = 0.5, d = a1x/2, x = Left + a1x/2 + a2x/2, and h = H/2 − a1y/2 +
// a2y/2, which is the box's middle.
QPoint ProjectTrajectoryPoint3D(const Workbench& wb, double u1, double u2, double u3) {
  const TLT3& w = wb.LT3;
  const SurfaceBox& box = w.Box;
  const double H = box.Height, a1x = box.Axis1DX, a1y = box.Axis1DY, a2x = box.Axis2DX, a2y = box.Axis2DY;
  const double a = w.OffsetX + H / 2 + w.ScaleX * u1;
  const double b = w.ScaleY * u2 / H + 0.5 - w.OffsetY;
  const double c = w.OffsetZ + H / 2 + w.ScaleZ * u3;
  const double d = a1x * (1 - a / H);
  const double x = box.Left + d + a2x * b;
  const double h = c - a1y * (a1x - d) / a1x + a2y * (1 - b);
  // The picture's y is measured downward, so the height is subtracted from the row of the box's
  // base reference.
  const double top = static_cast<double>(box.PictureHeight) - a1y - box.Lift - box.Top;
  return {RoundInt(x), RoundInt(top - h)};
}

namespace {

// Why the trajectory on components c1, c2, c3 cannot be drawn, or "".
std::string Trajectory3DRefusal(const Workbench& wb, int c1, int c2, int c3) {
  // Online runs are refused, as is any chosen component whose eigenvalue is not positive.
  if (!wb.Form1.BatchBP.Checked()) return "Online BP 3-D Trajectories not supported";
  for (int c : {c1, c2, c3})
    if (TrajectoryEigenvalue(wb, c) <= 0) return "Error: Eigenvalue[" + IntToStr(c + 1) + "]<=0";
  return "";
}

}  // namespace

// Draws the 3-D trajectory. It refuses with a message, throws on a zero range before clearing the
// picture, stores the components, draws the box and sets the scales.
void DrawTrajectory3D(Workbench& wb) {
  TLT3& w = wb.LT3;
  const int c1 = std::max(0, w.c1box.ItemIndex()), c2 = std::max(0, w.c2box.ItemIndex()),
            c3 = std::max(0, w.c3box.ItemIndex());
  if (const std::string why = Trajectory3DRefusal(wb, c1, c2, c3); !why.empty()) {
    wb.Plat.ShowMessage(why);
    return;
  }
  // A zero range stops before the previous picture is cleared.
  if (wb.ThreeDscale == 0) throw FloatError("Floating point division by zero: the C1 range is 0");
  w.C1 = c1;
  w.C2 = c2;
  w.C3 = c3;
  Draw3DBox(wb);

  if (w.OrgBox.Checked()) {
    w.RatioY = w.RatioZ = 1;
  } else {
    // The ratios are plain eigenvalue ratios, with no square root. With λ1 = 4 and λ2 = 1, RatioY
    // = 4.
    w.RatioY = TrajectoryEigenvalue(wb, c1) / TrajectoryEigenvalue(wb, c2);
    w.RatioZ = TrajectoryEigenvalue(wb, c1) / TrajectoryEigenvalue(wb, c3);
  }
  // Unlike the 2-D view, the base scale is not divided by the weight norm.
  const double base = wb.PointSize * w.Size * w.Box.Height / wb.ThreeDscale;
  // The vertical axis takes the signs of the second component.
  w.ScaleX = base * wb.SignC1 * wb.NG3D.MirrorC1;
  w.ScaleY = base * wb.SignC2 * wb.NG3D.MirrorC2 * w.RatioY;
  w.ScaleZ = base * wb.SignC2 * wb.NG3D.MirrorC2 * w.RatioZ;

  if (w.TRBox.ItemIndex() == 2 && wb.MethodTag.size() > 1 && wb.MethodTag[1] == '1') {
    DrawTrajectoryLine3D(wb);
    return;
  }
  // "Blue Trajectory" draws as "Color Trajectory" here.
  Canvas c(CurrentTrajectory3DPicture(wb));
  bool warned = false;
  // Each epoch's point is normalised with c2 as reference; the warning shows only once. Segment
  // colours cycle through 8 colours from epoch 1.
  for (int e = 0; e <= wb.NumOfEpochs; ++e) {
    std::array<double, 6> u{};
    if (!NormalisedTrajectoryPoint(TrajectoryProjections(wb, e), TrajectoryNorm2(wb, e), c2, u) && !warned) {
      warned = true;
      wb.Plat.ShowNote("Trajectory Warning 8: w[c1]=0");
    }
    const QPoint p = ProjectTrajectoryPoint3D(wb, u[static_cast<std::size_t>(c1)], u[static_cast<std::size_t>(c2)],
                                              u[static_cast<std::size_t>(c3)]);
    if (e == 0) {
      c.SetPenWidth(wb.PointSize);
      c.MoveTo(p.x(), p.y());
    } else {
      c.SetPenColor(wb.PlotColors[static_cast<std::size_t>((e - 1) % 8)]);
      c.LineTo(p.x(), p.y());
    }
  }
  Present(wb);
}

void DrawTrajectoryLine3D(Workbench& wb) {
  TLT3& w = wb.LT3;
  wb.ProgressSubStep = "58";
  UpdateProgressTrace(wb);
  Canvas c(CurrentTrajectory3DPicture(wb));
  c.SetPenWidth(wb.PointSize);
  // These are the components DrawTrajectory3D stored just before calling this function.
  const std::size_t c1 = static_cast<std::size_t>(w.C1), c2 = static_cast<std::size_t>(w.C2),
                    c3 = static_cast<std::size_t>(w.C3);
  WalkDetailedTrajectory(wb, w.C2, "Trajectory Warning 6: w[c1]=0", "Trajectory Warning 7: w[c1]=0",
                         [&](const std::array<double, 6>& u, int e) {
                           const QPoint p = ProjectTrajectoryPoint3D(wb, u[c1], u[c2], u[c3]);
                           if (e == 0) {
                             c.MoveTo(p.x(), p.y());
                             return;
                           }
                           c.SetPenColor(wb.PlotColors[static_cast<std::size_t>((e - 1) % 8)]);
                           c.LineTo(p.x(), p.y());
                         });
  Present(wb);
}

void ShowTrajectory3D(Workbench& wb) {
  if (!SurfaceDoneFor(wb, "TR 3D")) return;
  TLT3& w = wb.LT3;
  if (!ComponentsFitFor(wb, "TR 3D")) return;
  const int ps = FieldInt(wb.Form1.PSEdit);
  if (!PointSizeMakesPicture(wb, ps)) return;
  // The components the window is about to take, checked before it takes them.
  {
    const int c1 = std::max(0, wb.NG3D.c1box.ItemIndex()), c2 = std::max(0, wb.NG3D.c2box.ItemIndex());
    // The third component checked is the one the c3 box is about to take, min(5, c2 + 1). A
    // refusal leaves the window's state and point size untouched.
    if (const std::string why = Trajectory3DRefusal(wb, c1, c2, std::min(5, c2 + 1)); !why.empty()) {
      wb.Plat.ShowMessage(why);
      return;
    }
  }
  wb.PointSize = ps;
  if (w.FullScreen) Pictures(w).FullPicture = NewPicture(wb, w.PlotWidth, w.PlotHeight);
  // The normal picture is always 629×613 points. The full-screen picture is made only when the
  // window is already full-screen.
  Pictures(w).Picture = NewPicture(wb, 629, 613);
  w.Ready = false;
  w.SetCaption(TrajectoryCaption(wb, "Trajectory 3D"));
  w.c1box.SetItemIndex(wb.NG3D.c1box.ItemIndex());
  w.c2box.SetItemIndex(wb.NG3D.c2box.ItemIndex());
  w.c3box.SetItemIndex(std::min(5, wb.NG3D.c2box.ItemIndex() + 1));
  w.OrgBox.SetChecked(true);
  w.TRBox.SetItemIndex(std::max(0, wb.NG3D.TRBox.ItemIndex() - 1));
  w.Shown = true;
  wb.Plat.ShowWindow("LT3");
  TraceSubStepOffset(wb, 500);
  // OffsetX and OffsetY are reset, while OffsetZ and Size keep their values from earlier drawings.
  w.OffsetX = 0;
  w.OffsetY = 0;
  DrawTrajectory3D(wb);
  TraceSubStepOffset(wb, 600);
  LT3Pictures& p = Pictures(w);
  (w.FullScreen ? p.FullImage : p.Image) = CurrentTrajectory3DPicture(wb).copy();
  ++w.PictureVersion;
  w.Pending = false;
  w.Ready = true;
}

void Trajectory3DSettingsChanged(Workbench& wb) {
  if (wb.LT3.Ready) DrawTrajectory3D(wb);
}

// Boxes 1 and 4 shift OffsetX and OffsetZ by 70 pixels times the point size. Box 2 shifts OffsetY
// by 0.15 of the second axis. Box 3 scales Size by 1.3.
void TR3DUpDownClick(Workbench& wb, int upDown, bool up) {
  TLT3& w = wb.LT3;
  const int step = 70 * wb.PointSize;
  if (upDown == 1) w.OffsetX += up ? -step : step;
  if (upDown == 2) w.OffsetY += up ? -0.15 : 0.15;
  if (upDown == 3) w.Size = up ? w.Size * 1.3 : w.Size / 1.3;
  if (upDown == 4) w.OffsetZ += up ? step : -step;
  DrawTrajectory3D(wb);
}

void TR3DCopyPending(Workbench& wb) { CopyPendingTrajectoryPicture(wb.LT3, CurrentTrajectory3DPicture(wb)); }

// Works like the 2-D switch, except that leaving full screen also puts the window back at the top.
void TR3DFullScreenSwitch(Workbench& wb) {
  TLT3& w = wb.LT3;
  if (!w.FullScreen) {
    w.Left = 0;
    w.Top = 0;
    w.Width = wb.ScreenWidth;
    w.Height = wb.ScreenHeight;
    w.PlotWidth = w.Width - 11;
    w.PlotHeight = w.Height - (wb.FontPct >= 122 ? 227 : 140);
    Pictures(w).FullPicture = NewPicture(wb, w.PlotWidth, w.PlotHeight);
    w.I3D.SetVisible(false);
    w.I3Df.SetVisible(true);
    w.FullScreen = true;
  } else {
    w.Width = wb.ScreenHeight < 767 ? 656 : 640;
    w.Left = wb.ScreenWidth - w.Width;
    w.Top = 0;
    w.PlotWidth = 629;
    w.PlotHeight = 613;
    w.Height = wb.FontPct >= 122 ? 840 : 768;
    w.I3Df.SetVisible(false);
    w.I3D.SetVisible(true);
    w.FullScreen = false;
  }
  w.PanelTop = w.PlotHeight + 6;
  w.PanelLeft = 1;
  DrawTrajectory3D(wb);
}

// The suffix names only the first two components.
std::string Trajectory3DSuffix(const Workbench& wb) {
  const TLT3& w = wb.LT3;
  return TrajectoryPictureSuffix(wb, w.FullScreen ? "_TR3Df_" : "_TR3D_", w.c1box.ItemIndex(), w.c2box.ItemIndex(),
                                 w.OrgBox.Checked());
}

void SaveTrajectory3D(Workbench& wb, bool askName) {
  SaveTrajectoryPicture(wb, CurrentTrajectory3DPicture(wb), Trajectory3DSuffix(wb), askName);
}

}  // namespace wl
