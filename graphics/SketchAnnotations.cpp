// The toolkit's further 2D annotations and details: value scales, angle
// wedges, turned rectangles, turn arrows, axis crosses, node loads, the
// two-layer slope, bracket and mark-row details and zone strips. A figure
// that would need a number that is not finite is left out.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumericFunctions.h"
#include "foundation/PointLists.h"
#include "foundation/Routines.h"
#include "graphics/SketchPainter.h"
#include "graphics/ToolkitSupport.h"

using pile::toolkit::CountOk;
using pile::toolkit::Finite;
using pile::toolkit::FiniteAll;

namespace {

// Works out the points of each figure from a few sizes, gives up when one of them is not finite,
// and passes lines, arcs and polygons to the canvas. The annotations and the slope take a copy of
// the style with Keep and hand it to Return at the end, while the details and strips leave their
// own style behind. The pair methods go through ZoneStripPair, which turns values into sizes, then
// DrawZoneStrip or DrawZoneStripGap, to ZoneStrip, which draws. Angles are in radians, except in
// DrawTurnArrow, which takes degrees.
constexpr double kPi = std::numbers::pi;

}  // namespace

// --- Keeping the style across drawings that keep it too ---------------------------

SketchStyle CSketchPainter::Keep() {
  // The painter has a single slot for a saved style, and a nested drawing that also keeps its
  // style overwrites it. The copy returned here belongs to the caller and survives that.
  SaveStyle();
  return m_Style;
}

// Puts the caller's copy back into the slot first, because RestoreStyle takes no style argument
// and a nested drawing may have filled the slot since Keep.
void CSketchPainter::Return(CPlotCanvas2D* window, const SketchStyle& kept) {
  m_SavedStyle = kept;
  RestoreStyle(window);
}

void CSketchPainter::Return3D(CPlotCanvas3D* window, const SketchStyle& kept) {
  m_SavedStyle = kept;
  RestoreStyle3D(window);
}

// --- Value scale ---------------------------------------------------------------------

void CSketchPainter::DrawValueScale(CPlotCanvas2D* window, XY p1, XY p2, int mode, double th, double v,
                                    std::vector<ScaleMark> marks, std::string caption1, std::string caption2) {
  // Modes 1 and 2 lay the scale along y1, running left from x2 or right from x1; modes 3 and 4 lay
  // it along x1, running up from y1 or down from y2. Other modes draw nothing.
  if (!window || mode < 1 || mode > 4 || !Finite(p1) || !Finite(p2) || !std::isfinite(th)) return;
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double W = SpanOf(x1, x2), H = SpanOf(y1, y2);
  const double t = 0.02 * std::max(W, H);
  const bool alongX = mode <= 2;
  // Three steps of L fill 3/3.5 of the side and the last half step is left for the arrow. A side
  // of 350 gives L = 100: marks at 100, 200 and 300, tip at 350.
  const double L = (alongX ? W : H) / 3.5;
  if (!Finite({W, H, t, L})) return;
  // Set before Keep, so the text height and font size are part of the kept style and stay in force
  // after the call.
  m_Style.m_fTextHeight = static_cast<float>(th);
  m_Style.m_nFontSize = 16;
  SendStyle(window);

  // The scale from its start S (value 0) to S ± 3L (value v).
  XY from, to;
  double S = 0.0, step = 0.0;
  switch (mode) {
    case 1: from = {x2 + t, y1}, to = {x1, y1}, S = x2, step = -L; break;
    case 2: from = {x1 - t, y1}, to = {x2, y1}, S = x1, step = L; break;
    case 3: from = {x1, y1 - t}, to = {x1, y2}, S = y1, step = L; break;
    default: from = {x1, y2 + t}, to = {x1, y1}, S = y2, step = -L; break;
  }
  const double angle = alongX ? 90.0 : 0.0;
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 1, 0, 0);
  DrawArrowHead(window, from.x, from.y, to.x, to.y, 1.2 * t, 0);
  if (alongX)
    window->DrawLine(S, y1 - t, S, y2);
  else
    window->DrawLine(x1 - t, S, x2, S);
  // The inner labels use rounded thirds: v = 30 gives 9.99 and 19.98, and only the last mark shows
  // v itself.
  const std::string labels[3] = {FormatDouble(v * 0.333, 2), FormatDouble(v * 0.666, 2), FormatDouble(v, 2)};
  // The width of the last label sets the offset for all three, so they start on one line, and the
  // second caption is placed clear of them by the same width.
  const double wv = MeasureText(window, labels[2]);
  for (int i = 1; i <= 3; ++i) {
    const double at = S + i * step;
    if (alongX) {
      window->DrawLine(at, y1, at, y1 - t);
      DrawTextRotated(window, angle, {at + th / 2.0, y1 - t - th / 2.0 - wv}, labels[i - 1], 0);
    } else {
      window->DrawLine(x1, at, x1 - t, at);
      DrawTextRotated(window, angle, {x1 - t - th / 2.0 - wv, at - th / 2.0}, labels[i - 1], 0);
    }
  }
  const double w1 = MeasureText(window, caption1), w2 = MeasureText(window, caption2);
  // Indexed by mode - 1: the first caption stands just beyond the arrow's end, to the left, to the
  // right, above or below.
  const XY caption1At[4] = {{x1 - w1 - 0.3 * th, y1 - th / 2.0},
                            {x2 + 0.3 * th, y1 - th / 2.0},
                            {x1 - w1 / 2.0, y2 + 0.2 * th},
                            {x1 - w1 / 2.0, y1 - 1.2 * th}};
  DrawTextRotated(window, 0.0, caption1At[mode - 1], caption1, 0);
  if (alongX)
    DrawTextRotated(window, 0.0, {x1 + (W - w2) / 2.0, y1 - t - th / 2.0 - wv - 1.2 * th}, caption2, 0);
  else
    DrawTextRotated(window, 90.0, {x1 - t - th / 2.0 - wv - t, (S + to.y) / 2.0 - w2 / 2.0}, caption2, 0);

  // The reference lines need a scale value above 0.
  for (const ScaleMark& mark : marks) {
    if (!(mark.m_dValue > 0.0) || !(v > 0.0)) continue;
    // The last mark, 3 steps from S, stands for v. With v = 30 and a step of 100, a mark of 15
    // lies 150 from S; one above v lies beyond the last mark, as nothing clips it.
    const double p = S + 3.0 * step * mark.m_dValue / v;
    if (!std::isfinite(p)) continue;
    SetColor(window, mark.m_nColor, 1);
    // The text width is taken off the far edge, so the text ends there, beside its line.
    const double w = MeasureText(window, mark.m_strText);
    XY at;
    switch (mode) {
      case 1: window->DrawLine(p, y1, p, y2), at = {p + 1.2 * th, y2 - w}; break;
      case 2: window->DrawLine(p, y1, p, y2), at = {p - 0.2 * th, y2 - w}; break;
      case 3: window->DrawLine(x1, p, x2, p), at = {x2 - w, p - 1.2 * th}; break;
      default: window->DrawLine(x1, p, x2, p), at = {x2 - w, p + 0.2 * th}; break;
    }
    DrawTextRotated(window, angle, at, mark.m_strText, 0);
  }
  Return(window, kept);
}

// --- Angle wedge, turned rectangle, turn arrow, axis cross ----------------------------------

void CSketchPainter::DrawAngleWedge(CPlotCanvas2D* window, XY p1, XY p2, double angle, const char* text, int id) {
  // p1 is the apex and p2 the end of the first leg; the sign of angle gives the side to which the
  // second leg opens.
  if (!window || !Finite(p1) || !Finite(p2) || !std::isfinite(angle)) return;
  const double degrees = RadToDeg(angle);
  // Below half a degree in either direction the legs would almost coincide, so neither wedge nor
  // label appears.
  if (degrees > -0.5 && degrees < 0.5) return;
  std::string label = pile::toolkit::Text(text);
  // The label made here drops the sign; a caller that wants it shown passes its own text.
  if (label.empty()) label = FormatDouble(std::abs(degrees), 2);
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double L = Hypot(x2 - x1, y2 - y1);
  const double theta = kPi - (SafeAtan(y1 - y2, x2 - x1) + std::abs(angle));
  // The second leg is as long as the first, and the flips below change signs only, so both end
  // points stay at distance L from p1, as the arc needs.
  double ox = L * std::sin(theta), oy = L * std::cos(theta);
  if (y1 - y2 < 0.0) ox = -ox, oy = -oy;
  if (angle < 0.0) oy = -oy;
  if (x2 - x1 < 0.0) ox = -ox, oy = -oy;
  const double x3 = x1 + ox, y3 = y1 + oy;
  const double w = MeasureText(window, label);
  // The label goes outside the wedge: right of its farthest point when it opens to the right,
  // otherwise left of it by the width of the text.
  double tx = ox >= 0.0 ? std::max({x1 + L, x2, x3}) : std::min({x2, x3, x1 - L}) - w;
  if (x2 == x1) tx = x2;
  const double ty = (y3 + y2) / 2.0;
  if (!Finite({x3, y3, tx, ty})) return;

  const SketchStyle kept = Keep();
  window->SetElementId(id, id != 0 ? 2 : 0);
  m_Style.m_nColor = m_Style.m_nFillColor = m_Style.m_nSelectColor;
  m_Style.m_nLineType = 0;
  m_Style.m_nFillType = 3;
  // Without an id there is nothing to select the wedge by.
  if (id == 0) m_Style.m_bSelectable = 0;
  SendStyle(window);
  window->DrawLine(x1, y1, x2, y2);
  window->DrawLine(x1, y1, x3, y3);
  // A negative angle swaps the end points, so the arc is handed over in the same turning sense for
  // either sign.
  if (angle < 0.0)
    window->DrawArc(x1, y1, x3, y3, x2, y2);
  else
    window->DrawArc(x1, y1, x2, y2, x3, y3);
  window->DrawText(tx, ty, 0.0, m_Style.m_fTextHeight, label);
  // Clears the id so that later elements do not take it over.
  window->SetElementId(0, 0);
  Return(window, kept);
}

// The corners follow from the unit vectors u along w and n along h, starting at c1 = c + w/2 · u +
// h/2 · n. With angle 0, w = 4, h = 2 and centre (0, 0) they are (2, 1), (-2, 1), (-2, -1) and (2,
// -1). The rectangle itself takes the caller's style; each dimension appears only if its id is
// above 0 and its text is not empty.
void CSketchPainter::DrawTurnedRectangle(CPlotCanvas2D* window, XY c, double angle, double w, double h,
                                         bool dimensions, double e, const std::string& text1, int id1,
                                         const std::string& text2, int id2, const std::string& text3, int id3) {
  if (!window || !Finite(c) || !Finite({angle, w, h}) || (dimensions && !std::isfinite(e))) return;
  const XY u{std::cos(angle), std::sin(angle)}, n{-std::sin(angle), std::cos(angle)};
  const XY c1{c.x + w / 2 * u.x + h / 2 * n.x, c.y + w / 2 * u.y + h / 2 * n.y};
  const XY c2{c1.x - w * u.x, c1.y - w * u.y};
  const XY c3{c2.x - h * n.x, c2.y - h * n.y};
  const XY c4{c3.x + w * u.x, c3.y + w * u.y};
  if (!FiniteAll(std::array{c1, c2, c3, c4})) return;
  DrawPolygon(window, {c1, c2, c3, c4});
  if (!dimensions) return;
  const SketchStyle kept = Keep();
  SetStyle(window, 0xC04040, 0, 0xC04040, 3);
  if (id1 > 0 && !text1.empty()) {
    // The dimension lines stand off by e, below the edge c3 to c4 here and beyond the edge at c4
    // next, both measured in the turned directions.
    const XY a{c3.x - e * n.x, c3.y - e * n.y};
    DrawDimension(window, a.x, a.y, a.x + w * u.x, a.y + w * u.y, 0, -0.001, text1, id1, 0, 0);
  }
  if (id2 > 0 && !text2.empty()) {
    const XY a{c4.x + e * u.x, c4.y + e * u.y};
    DrawDimension(window, a.x, a.y, a.x + h * n.x, a.y + h * n.y, -0.001, 0, text2, id2, 0, 0);
  }
  // DrawAngleWedge keeps the style as well and so overwrites the saved slot; the local copy makes
  // the Return below still work.
  if (id3 > 0 && !text3.empty()) DrawAngleWedge(window, c3, {c3.x + 0.75 * w, c3.y}, angle, text3.c_str(), id3);
  Return(window, kept);
}

void CSketchPainter::DrawTurnedRectangle(CPlotCanvas2D* window, XY centre, double angle, double w, double h) {
  DrawTurnedRectangle(window, centre, angle, w, h, false, 0.0, "", 0, "", 0, "", 0);
}

// Draws an arc about p1 that starts at p2 and turns by angle. The straight arrow head ends at A,
// so the arc stops earlier, at B on the same circle.
void CSketchPainter::DrawTurnArrow(CPlotCanvas2D* window, XY p1, XY p2, double angle, double percent, int id) {
  if (!window || !Finite(p1) || !Finite(p2) || !Finite({angle, percent})) return;
  const double L = Distance2D(p1.x, p1.y, p2.x, p2.y);
  const double phi = DirectionAngle2(p1.x, p1.y, p2.x, p2.y) + DegToRad(angle);
  // A negative percent asks for the default: with a radius of 50 the head becomes 30 long.
  if (percent < 0.0) percent = 60.0;
  const double h = L * percent / 100.0;
  const XY A{p1.x + L * std::cos(phi), p1.y + L * std::sin(phi)};
  const XY B = PolarPoint(p1.x, p1.y, phi - SafeAtan(L, h), L);
  if (!Finite(A) || !Finite(B) || !std::isfinite(h)) return;
  const SketchStyle kept = Keep();
  SetFillType(window, 3);
  window->DrawArc(p1.x, p1.y, p2.x, p2.y, B.x, B.y);
  // An id of -1 leaves the canvas's current element id alone, so a caller can set its own around
  // the call.
  if (id != -1) window->SetElementId(id, id != 0 ? 2 : 0);
  SetFillType(window, 0);
  DrawArrowHead(window, B.x, B.y, A.x, A.y, h, 0);
  if (id != -1) window->SetElementId(0, 0);
  Return(window, kept);
}

// The flags choose where the cross stands: in x 0x01 for x1, 0x02 for x2 and 0x20 for the middle,
// in y 0x08 for y1, 0x04 for y2 and 0x10 for the middle. The middle wins over an edge, and a
// direction without a flag stays at 0. Y points down unless flipY is set.
void CSketchPainter::DrawAxisCross(CPlotCanvas2D* window, unsigned flags, bool flipX, const char* textX, bool flipY,
                                   const char* textY, int percent) {
  if (!window) return;
  // Closes the running drawing before its extents are read.
  window->EndDrawing();
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  window->GetWorldExtents(&x1, &y1, &x2, &y2);
  const double h = percent * std::min(x2 - x1, y2 - y1) / 100.0;
  XY o{0.0, 0.0};
  if (flags & 0x20)
    o.x = MidOf(x1, x2);
  else if (flags & 0x02)
    o.x = x2;
  else if (flags & 0x01)
    o.x = x1;
  if (flags & 0x10)
    o.y = MidOf(y1, y2);
  else if (flags & 0x04)
    o.y = y2;
  else if (flags & 0x08)
    o.y = y1;
  // Inwards from the edges it stands on.
  if ((flags & 0x01) && flipX) o.x += h;
  // Moves the origin only when the arrow would point out of the picture. Extents of 200 by 100
  // from (0, 0), percent = 10 and flags 0x02 | 0x08 without flips give h = 10, the origin at (190,
  // 10) and the tips at (200, 10) and (190, 0).
  if ((flags & 0x02) && !flipX) o.x -= h;
  if ((flags & 0x04) && flipY) o.y -= h;
  if ((flags & 0x08) && !flipY) o.y += h;
  // In the middle, half an arrow length backwards centres the arrow itself and not its origin.
  if (flags & 0x20) o.x += flipX ? h / 2.0 : -h / 2.0;
  if (flags & 0x10) o.y += flipY ? -h / 2.0 : h / 2.0;
  const XY X{o.x + (flipX ? -h : h), o.y}, Y{o.x, o.y + (flipY ? h : -h)};
  if (!Finite(o) || !Finite(X) || !Finite(Y)) return;
  const SketchStyle kept = Keep();
  m_Style.m_fTextHeight = static_cast<float>(0.35 * h);
  m_Style.m_nFontSize = 16;
  SetStyle(window, 0x808080, 0, 0x808080, 0);
  DrawArrowHead(window, o.x, o.y, X.x, X.y, 0.25 * h, 0);
  DrawArrowHead(window, o.x, o.y, Y.x, Y.y, 0.25 * h, 0);
  const std::string tx = pile::toolkit::Text(textX), ty = pile::toolkit::Text(textY);
  // The X label ends at a tip that points right and starts at one that points left.
  const double wx = flipX ? 0.0 : MeasureText(window, tx);
  DrawText(window, {X.x - wx, X.y - (flipY ? -0.1 * h : 0.45 * h)}, tx, 0);
  // For an upward Y arrow the label drops by its own height, 0.35 · h, so that it does not rise
  // above the tip.
  DrawText(window, {Y.x + 0.125 * h, Y.y - (flipY ? 0.35 * h : 0.0)}, ty, 0);
  Return(window, kept);
}

// --- Node loads ---------------------------------------------------------------------------

void CSketchPainter::DrawNodeLoads(CPlotCanvas2D* window, double x, double y, double L, double h, double s,
                                   bool letters, bool fromLeft, bool fromAbove, bool momentRight, bool fromRight,
                                   bool fromBelow, bool momentLeft) {
  if (!window) return;
  // A size of exactly -1 asks for a default. s has to be settled first because L and h derive from
  // it: a text height of 20 gives L = 40, h = 15 and a gap g of 3.75 between arrow tip and node.
  if (s == -1.0) s = m_Style.m_fTextHeight;
  if (L == -1.0) L = 2.0 * s;
  if (h == -1.0) h = 0.75 * s;
  const double g = 0.25 * h;
  if (!Finite({x, y, L, h, s})) return;
  const SketchStyle kept = Keep();
  if (letters) {
    window->EndDrawing();
    m_Style.m_fTextHeight = static_cast<float>(s);
    m_Style.m_nFontSize = 16;
    SendStyle(window);
  }
  SetStyle(window, 0, 0, 0, 0);
  auto arrow = [&](double ax, double ay, double bx, double by) { DrawArrowHead(window, ax, ay, bx, by, h, 0); };
  auto letter = [&](const char* text, double tx, double ty) {
    if (letters) DrawText(window, {tx, ty}, text, 0);
  };
  // The moment is a quarter circle about the node, above it, from 45° to 135°. Both directions
  // share it and differ only in the end that gets the arrow head.
  auto moment = [&] {
    SetFillType(window, 3);
    window->DrawArc(x, y, x + 0.5 * L, y + 0.5 * L, x - 0.5 * L, y + 0.5 * L);
    SetFillType(window, 0);
  };
  if (fromAbove) arrow(x, y + L, x, y + g), letter("P", x - s, y + L - s);
  if (fromLeft) arrow(x - L, y, x - g, y), letter("H", x - L, y);
  if (fromRight) arrow(x + L, y, x + g, y), letter("H", x + L - s, y);
  if (fromBelow) arrow(x, y - L, x, y - g), letter("P", x - s, y - L);
  if (momentRight) {
    moment();
    // The tail lies a little inside and above the arc's end, so the head points down and outwards;
    // with L = 40 and the node at (0, 0) it runs from (16, 22.64) to (20, 20).
    arrow(x + 0.4 * L, y + 0.5 * L + 0.66 * 0.1 * L, x + 0.5 * L, y + 0.5 * L);
    letter("M", x + 0.5 * L + 0.25 * s, y + 0.5 * L + 0.25 * s);
  }
  if (momentLeft) {
    moment();
    arrow(x - 0.4 * L, y + 0.5 * L + 0.66 * 0.1 * L, x - 0.5 * L, y + 0.5 * L);
    letter("M", x - 0.5 * L - 0.5 * s, y + 0.5 * L + 0.5 * s);
  }
  SetFillType(window, 3);
  Return(window, kept);
}

// --- Two-layer slope ------------------------------------------------------------------------

void CSketchPainter::DrawTwoLayerSlope(CPlotCanvas2D* window, XY p1, XY p2, double A, double B, double C, double D,
                                       std::string textA, std::string textB, double th) {
  if (!window || !Finite(p1) || !Finite(p2) || !Finite({A, B, C, D, th})) return;
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  // The left fifth of the box is kept free for the two height dimensions.
  const double d = 0.1 * (x2 - x1), xa = x1 + 2.0 * d;
  // The width the offsets need: the larger one when A and B lie on the same side, their sum when
  // they lie on opposite sides.
  const double g = (A > 0.0) == (B > 0.0) ? std::max(std::abs(A), std::abs(B)) : std::abs(A) + std::abs(B);
  // C = 0, D = 0 or A = B = 0 leave the scales without a value: nothing.
  const double sy = (y2 - y1) / C, sx = (x2 - xa) / ((C / D) * g);
  if (C == 0.0 || D == 0.0 || g == 0.0 || !Finite({sy, sx})) return;
  const double a = sx * A, b = sx * B, dd = sy * D;
  // The upright edge moves to wherever the offsets leave room. In a box 100 by 60 from (0, 0), A =
  // 1, B = 2, C = 6 and D = 3 give sx = 20, X = 100, Q4 = (80, 60) and Q5 = (60, 30); the line
  // then meets the base at x = 40.
  const double X = a > 0.0 ? (b > 0.0 ? x2 : xa + a) : (b > 0.0 ? x2 - std::abs(a) : xa);
  const XY Q1{X, y2}, Q2{X, y1}, Q4{X - a, y2}, Q5{X - b, y2 - dd}, Q6{X, y2 - dd};
  const XY Q8 = IntersectLines(XYLine(Q4, Q5), XYLine(XY{x1, y1}, XY{x2, y1}));
  if (!FiniteAll(std::array{Q1, Q2, Q4, Q5, Q6, Q8})) return;
  const SketchStyle kept = Keep();
  SetColor(window, 0, 0);
  SetFill(window, 0xD4D4D4, 0);
  DrawPolygon(window, {Q1, Q6, Q5, Q4});
  SetFill(window, 0xC0C0C0, 0);
  DrawPolygon(window, {Q2, Q6, Q5, Q8});
  SetTextSize(window, static_cast<float>(th), 16);
  DrawDimension(window, Q1.x, Q1.y, Q4.x, Q4.y, 0, -0.001, textA, 0, 0, 0);
  DrawDimension(window, Q5.x, Q5.y, Q6.x, Q6.y, 0, -0.001, textB, 0, 0, 0);
  // With x2 not to the right of x1 there is no free strip for the height dimensions.
  if (d > 0.0) {
    DrawDimension(window, x1, y2, x1, y1, -0.001, 0, FormatDouble(C, 2) + " m", 0, 0, 0);
    DrawDimension(window, x1 + d, y2, x1 + d, y2 - dd, -0.001, 0, FormatDouble(D, 2) + " m", 0, 0, 0);
  }
  Return(window, kept);
}

// --- Bracket and mark-row details -------------------------------------------------------------
// Neither keeps the style: both leave colour 0, line type 0, fill type 0
// and the caller's colour as fill colour.

void CSketchPainter::DrawBracketConnection(CPlotCanvas2D* window, int kind, int colour, XY P, double A, double B,
                                           double C, double D, double E, XYVector shape) {
  if (!window || !Finite(P) || !Finite({A, B, C, D, E}) || !FiniteAll(shape) || !CountOk(shape.size())) return;
  // Kinds 1 and 17 give a single leg, 0 and 16 a pair, and bit 0x10 turns the figure to the other
  // side in x. Any other kind leaves outline and bar empty, and only the edge line and the shape
  // are drawn.
  const bool oneSided = kind == 1 || kind == 17, twoSided = kind == 0 || kind == 16;
  const double sy = oneSided ? -1.0 : 1.0, sx = (kind & 0x10) ? -1.0 : 1.0;
  const double h = 0.1 * SpanOf(GetMaxY(shape), GetMinY(shape));
  const double px = P.x, py = P.y;
  const XY Q1{px, py + sy * A}, Q2{Q1.x + sx * B, Q1.y}, Q3{Q2.x, Q2.y - sy * C}, Q4{px + sx * E, Q3.y},
      Q5{Q4.x, py};
  // Second leg of the two-sided form. With P = (0, 0), D = 25, E = 8, Q3.y = 20 and h = 2 it spans
  // x from 42 to 50 and reaches down to y = -2.
  const XY R{px + 2.0 * sx * D, Q3.y}, R1{R.x, py - h}, S1{R.x - sx * E, py - h}, S{S1.x, Q3.y};
  XYVector outline, bar;
  if (oneSided) {
    outline = {P, Q1, Q2, Q3, Q4, Q5};
    bar = {{px, py - h}, {px, py + h}, {px + sx * D, py + h}, {px + sx * D, py - h}};
  } else if (twoSided) {
    outline = {P, Q1, Q2, Q3, R, R1, S1, S, Q4, Q5};
    bar = {{px, py - h}, {px, py + h}, {px + 2 * sx * D, py + h}, {px + 2 * sx * D, py - h}};
  }
  // Scaled about the origin before it is moved; the other way round the offset would be scaled
  // too. shape is a copy, so the caller's points stay as they are.
  ScaleXYVector(&shape, 0.0, 0.0, sx);
  MoveXYVector(&shape, px + sx * D, py);
  if (!FiniteAll(outline) || !FiniteAll(shape) || !Finite({h})) return;
  SetStyle(window, 0, 0, colour, 0);
  if (!outline.empty()) DrawPolygon(window, outline);
  SetFillColor(window, 0);
  if (!bar.empty()) DrawPolygon(window, bar);
  // Draws the end edge Q2 to Q3 again in the fill colour, over the outline in colour 0, so that
  // the plate looks open there.
  SetColor(window, colour, 0);
  window->DrawLine(Q2.x, Q2.y, Q3.x, Q3.y);
  SetStyle(window, 0, 0, colour, 0);
  if (!shape.empty()) DrawPolygon(window, shape);
}

void CSketchPainter::DrawMarkRowBlock(CPlotCanvas2D* window, int kind, int colour, XY P, std::vector<double> spacings,
                                      double L1, double L2, double dia, double e1, double e2) {
  if (!window || !Finite(P) || !Finite({L1, L2, dia, e1, e2}) || !CountOk(spacings.size())) return;
  // Kind 1 lays the block out towards smaller y, any other kind towards larger y.
  const double s = kind == 1 ? -1.0 : 1.0;
  const double px = P.x, py = P.y;
  // The edge lines reach past the block by a quarter of the difference: L1 = 100 and L2 = 80 with
  // py = 0 give a block from 20 to 100 and lines from 15 to 100.
  const double L2x = L2 + 0.25 * std::abs(L1 - L2), yF = py + s * L1;
  double xN = px;
  for (double dk : spacings) xN += dk;
  if (!Finite({xN, L2x, yF})) return;
  const int selectable = m_Style.m_bSelectable ? 1 : 0;
  if (e1 != 0.0) {
    SetColor(window, 0, 1);
    window->DrawLine(px - e1, yF, px - e1, py + s * (L1 - L2x));
  }
  double x = px;
  for (double dk : spacings) {
    // Spacings are steps from one mark to the next, the first from px: 50, 100, 50 puts marks at
    // px + 50, px + 150 and px + 200, and the last equals xN.
    x += dk;
    SetStyle(window, 0, 0, colour, 0);
    DrawRoundMark(window, x, py, dia);
    SetLineType(window, 1);
    window->DrawLine(x, py, x, yF);
    SetFillColor(window, 0);
    DrawRoundMark(window, x, py, 0.2 * dia);
  }
  if (e2 != 0.0) {
    SetColor(window, 0, 1);
    window->DrawLine(xN + e2, yF, xN + e2, py + s * (L1 - L2x));
  }
  SetStyle(window, 0, 0, colour, 0);
  // Only positive edge distances widen the block; a negative one moves its edge line alone.
  const double bx1 = px - std::max(e1, 0.0), by1 = py + s * (L1 - L2), bx2 = xN + std::max(e2, 0.0);
  // These calls go straight to the canvas and bypass m_Style. The rectangle is drawn in the
  // caller's colour and again in colour 0, and the last call brings the canvas back in line with
  // the style set above.
  window->SetDrawStyle(colour, 0, 0, selectable);
  window->DrawRectangle(bx1, by1, bx2, yF);
  window->SetDrawStyle(0, 0, 3, selectable);
  window->DrawRectangle(bx1, by1, bx2, yF);
  window->SetDrawStyle(0, 0, 0, selectable);
}

// --- Zone strips ---------------------------------------------------------------------------------
// None keeps the style: a strip leaves colour 0, line type 0, fill colour
// 0 and fill type 0.

void CSketchPainter::ZoneStrip(CPlotCanvas2D* window, XY P, XY R, double a, double b, double c, double d, double e,
                               bool inner, double o, double g, bool gapStrip) {
  if (!window || !Finite(P) || !Finite(R) || !Finite({a, b, c, d, e, o, g})) return;
  // With a size of exactly 0, points of the hooks below would coincide or fall on one line, so a
  // tiny value takes its place.
  if (a == 0.0) a = 0.001;
  if (b == 0.0) b = 0.001;
  if (c == 0.0) c = 0.001;
  const double px = P.x, py = P.y, rx = R.x, ry = R.y;
  // P has to be the corner with the smaller x and y. W and H are absolute, but px + o and rx - o
  // lead inwards only in that order.
  const double W = std::abs(px - rx), H = std::abs(py - ry);
  auto line = [&](double xa, double ya, double xb, double yb) { window->DrawLine(xa, ya, xb, yb); };
  auto vertical = [&](double x) { line(x, py, x, ry); };

  SetColor(window, 0x4040C0, 0);
  vertical(px), vertical(rx);
  if (!gapStrip) {
    if (inner) vertical(px + o), vertical(rx - o);
  } else if (g > 0.0) {
    SetLineType(window, 3);
    vertical(px + o), vertical(rx - o);
    SetLineType(window, 0);
    vertical(px + g), vertical(rx - g);
  } else {
    vertical(px + o), vertical(rx - o);
  }
  // A negative e drops the cross lines as well as the middle arrows; 0 keeps the lines, since the
  // arrows further down need e above 0.
  if (e >= 0.0) {
    SetColor(window, 0xFF3787, 0);
    line(px + o, py + 0.5 * H, rx - o, py + 0.5 * H);
    line(px + o, py + 0.4 * H, rx - o, py + 0.6 * H);
  }
  SetColor(window, 0x40C040, 3);
  if (!gapStrip) {
    if (inner) {
      vertical(px + 0.5 * W);
    } else {
      vertical(px + 0.5 * W - 0.02 * W);
      vertical(px + 0.5 * W + 0.02 * W);
    }
  } else if (g > 0.0) {
    vertical(px + g), vertical(rx - g);
  }
  line(px, py, rx, py);
  line(rx, ry, px, ry);

  SetColor(window, 0, 0);
  // Each hook leaves a face at a corner by c, runs straight for 3/7 of its height and returns to
  // the face on a parabola. For b = 70 and c = 7 the lower left curve goes from (px - 7, py + 30)
  // through (px - 6, py + 40) to (px, py + 70).
  auto hook = [&](XY a1, XY a2, XY a3, XY q1, XY q2, XY q3) {
    line(a1.x, a1.y, a2.x, a2.y);
    line(a2.x, a2.y, a3.x, a3.y);
    DrawParabola(window, q1, q2, q3, 10);
  };
  hook({px, py}, {px - c, py}, {px - c, py + 3 * b / 7}, {px - c, py + 3 * b / 7}, {px - c + c / 7, py + 4 * b / 7},
       {px, py + b});
  if (inner)
    hook({px + o, ry}, {px + o + c, ry}, {px + o + c, ry - 3 * a / 7}, {px + o, ry - a},
         {px + o + c - c / 7, ry - 4 * a / 7}, {px + o + c, ry - 3 * a / 7});
  hook({rx, ry}, {rx + c, ry}, {rx + c, ry - 3 * a / 7}, {rx, ry - a}, {rx + c - c / 7, ry - 4 * a / 7},
       {rx + c, ry - 3 * a / 7});
  if (inner)
    hook({rx - o, py}, {rx - o - c, py}, {rx - o - c, py + 3 * b / 7}, {rx - o - c, py + 3 * b / 7},
         {rx - o - c + c / 7, py + 4 * b / 7}, {rx - o, py + b});

  SetStyle(window, 0, 0, 0, 0);
  // The arrow columns stand 1 per cent of W off the faces. The underscore in xor_ is needed
  // because xor is an operator word in C++.
  const double xol = px - 0.01 * W, xor_ = px + W + 0.01 * W, xil = px + o + 0.01 * W, xir = px + W - o - 0.01 * W;
  auto down = [&](double x, double top, double length, double size) { DrawArrowHead(window, x, top, x, top - length, size, 0); };
  auto up = [&](double x, double top, double length, double size) { DrawArrowHead(window, x, top - length, x, top, size, 0); };
  if (d > 0.0)
    for (int i = 0; i < 3; ++i) {
      // Three arrows share the height a; each fills 0.9 of its third, which leaves a gap before
      // the next.
      const double yi = ry - i * a / 3, l = 0.9 * a / 3;
      if (inner) down(xil, yi, l, d);
      up(xor_, yi, l, d);
    }
  if (e > 0.0) {
    // The middle arrows share what the end zones leave: H = 300 with a = b = 60 gives a pitch of
    // 30 and arrows 27 long.
    const double u = (H - a - b) / 6.0;
    const bool innerColumns = gapStrip || inner;
    for (int j = 0; j < 6; ++j) {
      const double yj = ry - a - j * u, l = 0.9 * u;
      down(xol, yj, l, e);
      if (innerColumns) down(px + 0.06 * W, yj, l, e);
      if (innerColumns) up(px + W - 0.06 * W, yj, l, e);
      up(xor_, yj, l, e);
    }
  }
  if (d > 0.0)
    for (int k = 0; k < 3; ++k) {
      const double yk = py + k * b / 3, l = 0.9 * b / 3;
      // This group counts upwards from py, so the arrow's length is added to get the top that down
      // and up expect.
      down(xol, yk + l, l, d);
      if (inner) up(xir, yk + l, l, d);
    }
}

void CSketchPainter::DrawZoneStrip(CPlotCanvas2D* window, XY p, XY r, double a, double b, double c, double d, double e,
                                   bool doubleFaced) {
  const double W = std::abs(p.x - r.x);
  ZoneStrip(window, p, r, a, b, c, d, e, doubleFaced, doubleFaced ? 0.05 * W : 0.0, 0.0, false);
}

void CSketchPainter::DrawZoneStripGap(CPlotCanvas2D* window, XY p, XY r, double a, double b, double c, double d,
                                      double e, double g) {
  const double W = std::abs(p.x - r.x);
  // A gap below 0.001 counts as closed and brings the inner hooks and end arrows back. The inner
  // faces lie 5 per cent of W beyond the gap.
  ZoneStrip(window, p, r, a, b, c, d, e, g < 0.001, 0.05 * W + g, g, true);
}

void CSketchPainter::ZoneStripPair(CPlotCanvas2D* window, XY A, XY B, double F1, double F2, double G1, double G2,
                                   double M1, double M2, double S, double r, bool endArrows, bool middleArrows,
                                   bool gaps, double g) {
  if (!window) return;
  const double dx = std::abs(A.x - B.x), dy = std::abs(A.y - B.y);
  // r scales the arrow heads. Without middle arrows e turns negative, which also switches off the
  // cross lines in ZoneStrip.
  const double d = (endArrows ? 0.75 : 0.0) * r, e = (middleArrows ? 0.5 : -1.0) * r;
  // Heights are shares of S: with S = 10 and dy = 500, F1 = 2 gives 100 at the top and G1 = 7
  // gives 3/10, so 150, at the bottom. The larger of M1 and M2 gets a hook width of 5 per cent of
  // dx.
  double v[6] = {F1 / S * dy, std::abs(S - G1) / S * dy, F2 / S * dy, std::abs(S - G2) / S * dy,
                 M1 / std::max(M1, M2) * dx * 0.05, M2 / std::max(M1, M2) * dx * 0.05};
  // A reference of 0 leaves heights and widths without a value: they become 0.
  for (double& x : v)
    if (!std::isfinite(x)) x = 0.0;
  // The first strip takes half the width and the second the last quarter; for dx = 400 they cover
  // 0 to 200 and 300 to 400 from A.x.
  const XY firstEnd{A.x + 0.5 * dx, B.y}, secondStart{A.x + 0.75 * dx, A.y};
  if (gaps) {
    // Only the second strip gets the gap g; the first is drawn closed with 0.
    DrawZoneStripGap(window, A, firstEnd, v[0], v[1], v[4], d, e, 0.0);
    DrawZoneStripGap(window, secondStart, B, v[2], v[3], v[5], d, e, g);
  } else {
    DrawZoneStrip(window, A, firstEnd, v[0], v[1], v[4], d, e, true);
    DrawZoneStrip(window, secondStart, B, v[2], v[3], v[5], d, e, false);
  }
}

void CSketchPainter::DrawZoneStripPair(CPlotCanvas2D* window, XY a, XY b, double F1, double F2, double G1, double G2,
                                       double M1, double M2, double S, double r, bool endArrows, bool middleArrows) {
  ZoneStripPair(window, a, b, F1, F2, G1, G2, M1, M2, S, r, endArrows, middleArrows, false, 0.0);
}

void CSketchPainter::DrawZoneStripPairGap(CPlotCanvas2D* window, XY a, XY b, double F1, double F2, double G1,
                                          double G2, double M1, double M2, double S, double r, bool endArrows,
                                          bool middleArrows, double g) {
  ZoneStripPair(window, a, b, F1, F2, G1, G2, M1, M2, S, r, endArrows, middleArrows, true, g);
}
