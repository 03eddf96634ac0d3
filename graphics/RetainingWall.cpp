// The toolkit's ready-made retaining wall: its points, and the sketch in
// 2D and 3D with soil, groundwater, wall, dimensions and surcharges.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumericFunctions.h"
#include "foundation/Routines.h"
#include "foundation/Settings.h"
#include "graphics/SketchPainter.h"
#include "graphics/ToolkitSupport.h"

using pile::toolkit::Finite;
using pile::toolkit::FiniteAll;

namespace {

// Turns the wall's heights, thickness and slopes into one set of points, then paints those same
// points flat or extruded. Points fills a WallPoints through ComputeRetainingWallGeometry, and
// both drawing methods return an empty pair before touching the canvas when a coordinate is not
// finite. The text height has to come next, because it is read from a 2D view fitted to the frame
// and then raises the frame's upper edge. Bodies are drawn before dimensions and surcharges, which
// have a flag each.
constexpr int kWhite = 0xFFFFFF;
constexpr int kWater = 0xC04040;
constexpr int kWall = 0x808080;

struct WallPoints {
  // O[0] to O[5] run round the wall and O[6] to O[10] bound soil and water. D holds its points in
  // pairs, L the ends of the two surcharge bands.
  XY O[11], D[8], L[4];
  double a = 0.0;
  XY F1, F2;  // the frame
  bool finite = false;
};

WallPoints Points(double H, double hs, double hw, double alpha, double beta, double t) {
  WallPoints w;
  CSketchPainter::ComputeRetainingWallGeometry(w.O, w.D, w.L, H, hs, hw, alpha, beta, t, &w.a);
  w.F1 = w.D[2];
  w.F2 = {w.O[4].x, w.L[3].y + w.a};
  w.finite = FiniteAll(w.O) && FiniteAll(w.D) && FiniteAll(w.L) && std::isfinite(w.a);
  return w;
}

// The text height for the frame on a 2D control: a white frame line, the
// view fitted to the control, p·4 per cent of its height.
double FrameTextHeight(CSketchPainter& painter, CPlotCanvas2D* window, const WallPoints& w, double p) {
  // Wipes the canvas and leaves the frame line on it, so callers clear again before they draw.
  // With p = 1 and a fitted view 600 high the result is 1 · 4 · 600 · 0.01 = 24.
  window->Clear();
  painter.SetColor(window, kWhite, 4);
  window->DrawLine(w.F1.x, w.F1.y, w.F2.x, w.F2.y);
  window->EndDrawing();
  window->SetViewWindow(0, 0, 0, 0);
  XY c1, c2;
  painter.FitView(window, &c1, &c2, true);
  const double th = p * 4.0 * std::abs(c2.y - c1.y) * 0.01;
  return std::isfinite(th) ? th : 0.0;
}

std::string Metres(double cm) { return FormatDouble(cm / 100.0, 2) + " m"; }
std::string Surcharge(double q) { return FormatDouble(q, 2) + " kN/m²"; }

}  // namespace

void CSketchPainter::ComputeRetainingWallGeometry(XY* O, XY* D, XY* L, double H, double hs, double hw, double alpha,
                                                  double beta, double t, double* a) {
  // The arrays need room for 11, 8 and 4 points; only a may be left out.
  if (!O || !D || !L) return;
  if (a) *a = 0.08 * H;
  // The negated range test also catches NaN, so any unusable lean falls back to an upright wall.
  if (!(alpha > -std::numbers::pi / 2 && alpha < std::numbers::pi / 2)) alpha = 0.0;
  const double ta = std::tan(alpha);
  O[0] = {0.0, 0.0};
  O[1] = {H * ta, H};
  // t is measured at right angles to the soil face, which runs along (sin alpha, cos alpha), so
  // the top edge of a leaning wall slopes.
  O[2] = {O[1].x + t * std::cos(alpha), O[1].y - t * std::sin(alpha)};
  // Down the air-side face (parallel to the soil face) to the top of the foot.
  O[3] = {O[2].x - (O[2].y - t) * ta, t};
  O[4] = {std::max(O[2].x, O[3].x) + 0.2 * H, O[3].y};
  O[5] = {O[4].x, 0.0};
  O[6] = {std::min(0.0, O[1].x) - 0.8 * H, 0.0};
  O[7] = {O[6].x, hw};
  O[9] = {hs * ta, hs};
  // The ground rises by tan(beta) per unit of distance from the wall. With H = 500, hs = 400 and
  // both angles 0 this corner is (-400, 400).
  O[8] = {O[6].x, O[9].y + (O[9].x - O[6].x) * std::tan(beta)};
  O[10] = {hw * ta, hw};
  D[0] = {O[6].x - 0.1 * H, 0.0};
  D[1] = {D[0].x, hw};
  D[2] = {O[6].x - 0.2 * H, 0.0};
  D[3] = {D[2].x, hs};
  D[4] = O[3];
  D[5] = {O[3].x, O[3].y + 0.1 * H};
  D[6] = O[9];
  D[7] = {O[9].x - 0.1 * H, O[9].y};
  // The bands start above wall and ground, whichever is higher. With m = 500 and H = 500 they lie
  // at 500 and 550, and Points ends the frame at 550 + 40 = 590.
  const double m = std::max({O[1].y, O[2].y, O[8].y});
  L[0] = {O[8].x, m};
  L[1] = {O[9].x, m};
  L[2] = {O[8].x, m + 0.08 * H + 0.02 * H};
  L[3] = {O[9].x, L[2].y};
}

XYPair CSketchPainter::DrawRetainingWall(CPlotCanvas2D* window, double H, double hs, double hw, double alpha,
                                         double beta, double q1, double q2, double t, int idSoil, int idWater,
                                         int /*idSpare*/, int idAngle, int idLoad1, int idLoad2, bool dimensions,
                                         bool loads, double percent) {
  if (!window) return {};
  const WallPoints w = Points(H, hs, hw, alpha, beta, t);
  if (!w.finite || !std::isfinite(percent)) return {};
  const XY* O = w.O;
  const double th = FrameTextHeight(*this, window, w, percent);
  window->Clear();
  SetTextSize(window, static_cast<float>(th), 16);
  window->Clear();
  SetColor(window, kWhite, 4);
  // The line spans the whole frame, with th added on top as room for text above the upper band.
  window->DrawLine(w.F1.x, w.F1.y, w.F2.x, w.F2.y + th);
  window->EndDrawing();
  window->SetAutoScale(1);

  // The water shape lies over the lower part of the soil shape, so it has to be drawn after it.
  SetStyle(window, 0, 0, static_cast<int>(g_SchemeColors[11]), 0);
  DrawPolygon(window, {O[0], O[6], O[8], O[9]});
  SetStyle(window, kWater, 0, kWater, 1);
  DrawPolygon(window, {O[0], O[6], O[7], O[10]});
  SetStyle(window, 0, 0, kWall, 0);
  DrawPolygon(window, {O[0], O[1], O[2], O[3], O[4], O[5]});
  if (dimensions) {
    DrawDimensionAuto(window, w.D[0].x, w.D[0].y, w.D[1].x, w.D[1].y, Metres(hw), idWater, 0, 0);
    DrawDimensionAuto(window, w.D[2].x, w.D[2].y, w.D[3].x, w.D[3].y, Metres(hs), idSoil, 0, 0);
    const std::string angle = FormatDouble(RadToDeg(beta), 2) + " °";
    // A positive beta lifts the ground to the left; seen from the leftward leg D[6] to D[7] that
    // is a clockwise turn, hence the minus.
    DrawAngleWedge(window, w.D[6], w.D[7], -beta, angle.c_str(), idAngle);
  }
  if (loads) {
    // Both bands share one qmax, so their heights can be compared with each other.
    const double qmax = std::max(q1, q2);
    if (Finite({q1, qmax}))
      DrawLineLoad(window, w.L[0], w.L[1], qmax, w.a, q1, q1, 0, idLoad1, Surcharge(q1), "", -1);
    if (Finite({q2, qmax}))
      DrawLineLoad(window, w.L[2], w.L[3], qmax, w.a, q2, q2, 0, idLoad2, Surcharge(q2), "", -1);
  }
  window->EndDrawing();
  return {w.F1, w.F2};
}

XYPair CSketchPainter::DrawRetainingWall3D(CPlotCanvas3D* window, CPlotCanvas2D* measure, double H, double hs,
                                           double hw, double alpha, double beta, double q1, double q2, double t,
                                           bool dimensions, bool loads, double percent) {
  if (!window) return {};
  const WallPoints w = Points(H, hs, hw, alpha, beta, t);
  if (!w.finite || !std::isfinite(percent)) return {};
  const XY* O = w.O;
  // A painter of its own takes the style changes, which leaves this object's style as it was.
  CSketchPainter painter;
  painter.InitStyles();
  double th = 0.0;
  // The 2D canvas only lends its view for the text height; without it th stays 0.
  if (measure) {
    th = FrameTextHeight(painter, measure, w, percent);
    measure->Clear();
  }
  painter.SetTextSize3D(window, static_cast<float>(th), 16);
  XY F2 = w.F2;
  F2.y += th;
  painter.SetViewOptions3D(window, false, true, true);
  window->SetBackColor(static_cast<int>(g_Color3DBackground));
  // Unlike the 2D soil shape, this one starts at the water level, so the two solids meet in a face
  // and do not fill the same space.
  const struct {
    int colour;
    XYVector contour;
  } bodies[] = {{static_cast<int>(g_SchemeColors[12]), {O[10], O[7], O[8], O[9]}},
                {kWater, {O[0], O[6], O[7], O[10]}},
                {kWall, {O[0], O[1], O[2], O[3], O[4], O[5]}}};
  for (const auto& body : bodies) {
    painter.SetColor3D(window, body.colour, false);
    painter.ExtrudeContour3D(window, body.contour, 0.0, -H);
  }
  if (dimensions) {
    painter.DrawDimension3D(window, MakeXYZFromXY(w.D[0], 0), MakeXYZFromXY(w.D[1], 0), Metres(hw));
    painter.DrawDimension3D(window, MakeXYZFromXY(w.D[2], 0), MakeXYZFromXY(w.D[3], 0), Metres(hs));
  }
  if (loads) {
    const double qmax = std::max(q1, q2);
    const struct {
      XY a, b;
      double q;
    } bands[] = {{w.L[0], w.L[1], q1}, {w.L[2], w.L[3], q2}};
    for (const auto& band : bands) {
      if (!Finite({band.q, qmax})) continue;
      const float q = static_cast<float>(band.q);
      painter.DrawValueDiagram3D(window,
                                 {MakeXYZValue(MakeXYZFromXY(band.a, 0), q), MakeXYZValue(MakeXYZFromXY(band.a, -H), q),
                                  MakeXYZValue(MakeXYZFromXY(band.b, -H), q), MakeXYZValue(MakeXYZFromXY(band.b, 0), q)},
                                 qmax, 0.8 * w.a, MakeXYZ(0, -1, 0), Surcharge(band.q), -1);
    }
  }
  return {w.F1, F2};
}
