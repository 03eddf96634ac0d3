// The toolkit's further 2D figures: part figures (rods, bands, sections,
// mark clusters), symbols and markers, the 2D supports, value diagrams,
// masonry and screws. A figure that would need a number that is not
// finite, or a count above kMaxDrawingCount, is left out.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumericFunctions.h"
#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "foundation/Routines.h"
#include "foundation/Settings.h"
#include "graphics/SketchPainter.h"
#include "graphics/ToolkitSupport.h"

using pile::toolkit::CountOk;
using pile::toolkit::Finite;
using pile::toolkit::FiniteAll;

namespace {

constexpr double kPi = std::numbers::pi;

// The box corners of a section figure moved by the alignment flags:
// 0x04 upper edge, 0x02 right edge, 0x20 centred horizontally, 0x10
// centred vertically; (x1, y1) without flags.
XY Aligned(XY p1, XY p2, double w, double h, int flags) {
  // The tests run in sequence, so on each axis centring wins over an edge flag that is set with
  // it. Traced for a box from x = 0 to 10 and a figure 4 wide: 0x02 gives 10 - 4 = 6, while 0x20
  // gives 10 - 3 - 4 = 3, which leaves 3 free on either side.
  const double W = SpanOf(p1.x, p2.x), H = SpanOf(p1.y, p2.y);
  XY at = p1;
  if (flags & 0x04) at.y = p2.y - h;
  if (flags & 0x02) at.x = p2.x - w;
  if (flags & 0x20) at.x = p2.x - (W - w) / 2.0 - w;
  if (flags & 0x10) at.y = p2.y - (H - h) / 2.0 - h;
  return at;
}

}  // namespace

// --- Symbols and markers ----------------------------------------------------------------

void CSketchPainter::DrawRectangle(CPlotCanvas2D* window, double x1, double y1, double x2, double y2) {
  if (!window || !Finite({x1, y1, x2, y2})) return;
  const int selectable = m_Style.m_bSelectable ? 1 : 0;
  // A draw style carries one colour, so a filled shape takes two passes: the inside in the fill
  // colour, then the outline in the line colour with fill type 3. If the style's own type is 3,
  // the first pass is dropped and only the outline appears.
  if (m_Style.m_nFillType != 3) {
    window->SetDrawStyle(m_Style.m_nFillColor, m_Style.m_nLineType, m_Style.m_nFillType, selectable);
    window->DrawRectangle(x1, y1, x2, y2);
  }
  window->SetDrawStyle(m_Style.m_nColor, m_Style.m_nLineType, 3, selectable);
  window->DrawRectangle(x1, y1, x2, y2);
  // The outline pass left type 3 on the canvas. This puts back the type held in m_Style, which did
  // not change here, for calls that go straight to the canvas afterwards.
  window->SetDrawStyle(m_Style.m_nColor, m_Style.m_nLineType, m_Style.m_nFillType, selectable);
}

// Builds a triangle whose base lies length behind the tip, against the direction angle (in
// degrees), and reaches half the width to each side. Traced for tip (0, 0), angle 90, length 2 and
// width 1: the base corners are (0.5, -2) and (-0.5, -2), so the tip points up. The check runs on
// the finished corners, so a bad tip, angle or size is caught in one place.
void CSketchPainter::DrawArrowTip(CPlotCanvas2D* window, XY tip, double angle, double length, double width) {
  if (!window) return;
  const double t = DegToRad(angle), b = length, h = width / 2.0;
  const XYVector triangle{tip,
                          {tip.x - CosTimes(t, b) + SinTimes(t, h), tip.y - SinTimes(t, b) - CosTimes(t, h)},
                          {tip.x - CosTimes(t, b) - SinTimes(t, h), tip.y - SinTimes(t, b) + CosTimes(t, h)}};
  if (FiniteAll(triangle)) DrawPolygon(window, triangle);
}

void CSketchPainter::DrawArrowTipEven(CPlotCanvas2D* window, XY tip, double angle, double length) {
  DrawArrowTip(window, tip, angle, length, length);
}

// The symbol takes its size from m_dAux when that is positive, else from the text height. Kind 0
// draws nothing, 1 and 2 become the codes 0 and -1, and every other kind becomes 1. The vector
// (dx, dy) points against the angle, because of the minus signs.
void CSketchPainter::DrawDirectedSymbol(CPlotCanvas2D* window, XY at, int kind, double angle, std::string text) {
  if (!window || kind == 0) return;
  const double size = m_Style.m_dAux > 0.0 ? m_Style.m_dAux : m_Style.m_fTextHeight;
  const double code = kind == 1 ? 0.0 : kind == 2 ? -1.0 : 1.0;
  const double t = DegToRad(angle);
  const double dx = -std::cos(t) * size, dy = -std::sin(t) * size;
  const double th = m_Style.m_fTextHeight;
  // Centres the text on at.x and sets its height from dy, which is negative for an upward angle.
  // With angle 90, size 1 and text height 0.5 the text starts at at.y + 1.8 - 0.5 = at.y + 1.3.
  const XY textAt{at.x - MeasureText(window, text) / 2.0, at.y - 1.8 * dy - th};
  if (!Finite(at) || !Finite({dx, dy}) || !Finite(textAt)) return;
  // Drawn twice on the same spot: first with fill type 0 in the highlight colour, then with type 3
  // in colour 0, so that the outline lies on top of the filled shape.
  window->SetDrawStyle(m_Style.m_nHighlightColor, 0, 0, 0);
  window->DrawDirectedSymbol(at.x, at.y, dx, dy, -1.0, code, 0.0, 1);
  window->SetDrawStyle(0, 0, 3, 0);
  window->DrawDirectedSymbol(at.x, at.y, dx, dy, -1.0, code, 0.0, 1);
  if (!text.empty()) DrawText(window, textAt, text, 0);
}

// Draws a cross whose arms reach c to each side of the point. The style is held in a local and
// handed back at the end, so the call can stand inside another figure, as in DrawEnvelopeDiagram,
// without disturbing that figure's style.
void CSketchPainter::MarkPoint(CPlotCanvas2D* window, XY at, double c, bool showCoordinates, int colour,
                               std::string suffix) {
  if (!window || !Finite(at) || !std::isfinite(c)) return;
  const SketchStyle kept = Keep();
  window->SetDrawStyle(colour, m_Style.m_nLineType, m_Style.m_nFillType, 0);
  window->DrawLine(at.x - c, at.y, at.x + c, at.y);
  window->DrawLine(at.x, at.y - c, at.x, at.y + c);
  if (showCoordinates) {
    const float height = m_Style.m_fTextHeight;
    // DrawText reads its height from m_Style, so the height is swapped for the label and put back
    // right after it. The label scales with the cross: c = 2 gives a text height of 0.5.
    m_Style.m_fTextHeight = static_cast<float>(c * 0.25);
    DrawText(window, at, "(" + FormatDouble(at.x, 2) + "," + FormatDouble(at.y, 2) + ") " + suffix, 0);
    m_Style.m_fTextHeight = height;
  }
  Return(window, kept);
}

// A list that is too long is refused as a whole, but a single point that is not finite is only
// skipped by MarkPoint, and the others are still drawn.
void CSketchPainter::MarkPoints(CPlotCanvas2D* window, XYVector points, double c, bool showCoordinates, int colour,
                                std::string suffix) {
  if (!CountOk(points.size())) return;
  for (const XY& p : points) MarkPoint(window, p, c, showCoordinates, colour, suffix);
}

// Appends n + 2 points to out, whose earlier content stays. The zigzag is laid out along the y
// axis from the origin, then turned and moved onto a. Traced for a distance of 4, n = 4 and no
// width: g = 1, the width becomes 2, and the corners are (-1, 0.5), (1, 1.5), (-1, 2.5) and (1,
// 3.5).
void CSketchPainter::MakeZigzag(XYVector* out, XY a, XY b, int n, double width) {
  if (!out || !CountOk(n)) return;
  XYVector points{{0.0, 0.0}};
  const double g = DistanceXY(a, b) / n;
  if (!(width > 0.0)) width = 2.0 * g;
  for (int k = 1; k <= n; ++k) points.push_back({(k % 2 ? -1.0 : 1.0) * width / 2.0, (k - 0.5) * g});
  // The quarter turn is taken off because the local figure runs along y, while the direction angle
  // is measured from x. Point b is added only after this step, since it is already in drawing
  // coordinates and must not be moved.
  RotateMoveXYVector(&points, DirectionAngle(a.x, a.y, b.x, b.y) - kPi / 2.0, a.x, a.y);
  points.push_back(b);
  out->insert(out->end(), points.begin(), points.end());
}

void CSketchPainter::DrawFigure2D(CPlotCanvas2D* window, double x, double y, double c, bool clearFirst,
                                  bool refreshAfter) {
  if (!window || !Finite({x, y, c})) return;
  // A painter of its own keeps this object's m_Style and saved style untouched; only the canvas
  // sees the colours set below.
  CSketchPainter painter;
  painter.InitStyles();
  if (clearFirst) window->Clear();
  // Offsets and sizes are fractions of c, and size is a diameter. With c = 2 the first mark sits
  // at (x - 0.68, y + 0.68) and is 0.9 across. The order of the rows matters, because later marks
  // cover earlier ones.
  const struct {
    int colour;
    double dx, dy, size;
  } marks[] = {{0, -0.34, 0.34, 0.45},     {0, 0.34, 0.34, 0.45},         {0x3CA0FC, 0, 0, 1},
               {0x4040C0, 0, -0.1, 0.6},   {0x3CA0FC, 0, 0.07, 0.7},      {0xC04040, -0.24, 0.2, 0.2},
               {0xC04040, 0.24, 0.2, 0.2}};
  int colour = -1;
  for (const auto& m : marks) {
    // The style is sent only when the colour differs from the mark before, so neighbouring rows of
    // one colour share it. The start value -1 matches no row, so the first mark always sets a
    // style.
    if (m.colour != colour) painter.SetStyle(window, m.colour, 0, m.colour, 0), colour = m.colour;
    painter.DrawRoundMark(window, x + m.dx * c, y + m.dy * c, static_cast<float>(m.size * c));
  }
  if (refreshAfter) {
    window->Refresh();
    window->SetViewWindow(0, 0, 0, 0);
  }
}

// --- Rods, zigzag bands and cross sections with their bars ------------------------------

void CSketchPainter::DrawRodWithHead(CPlotCanvas2D* window, XY p1, XY p2, double d, double e) {
  // The test is written as !(d > 0.0) so that a NaN width is refused together with zero and
  // negative ones.
  if (!window || !(d > 0.0) || !Finite(p1) || !Finite(p2) || !Finite({d, e})) return;
  const double L = DistanceXY(p1, p2);
  // In a frame with the origin at P2 and the y axis towards P1.
  XY pt[12] = {{-0.5 * d, 0},           {0.5 * d, 0},           {0.5 * d, L + e},           {-0.5 * d, L + e},
               {-0.85 * d, L},          {0.85 * d, L},          {0.85 * d, L + 0.2 * e},    {-0.85 * d, L + 0.2 * e},
               {-0.7 * d, L + 0.2 * e}, {0.7 * d, L + 0.2 * e}, {0.7 * d, L + 0.7 * e},    {-0.7 * d, L + 0.7 * e}};
  RotateMoveXYArray(pt, 12, DirectionAngle2(p1.x, p1.y, p2.x, p2.y) + kPi / 2.0, p2.x, p2.y);
  if (!FiniteAll(pt)) return;
  // Each group of four points is one rectangle. Traced for d = 1, e = 1 and L = 10 in the local
  // frame: the rod is 1 wide from 0 to 11, the next part 1.7 wide from 10 to 10.2, the last 1.4
  // wide from 10.2 to 10.7. The rod comes first so that the two wider parts cover it.
  for (int part = 0; part < 3; ++part) DrawPolygon(window, XYVector(pt + 4 * part, pt + 4 * part + 4));
}

void CSketchPainter::DrawZigzagBand(CPlotCanvas2D* window, XY p1, XY p2, double a, double teeth, double strips) {
  if (!window || !Finite(p1) || !Finite(p2) || !Finite({a}) || !CountOk(teeth) || !CountOk(strips)) return;
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double W = SpanOf(x1, x2), H = SpanOf(y1, y2);
  if (a <= 0.0) a = 0.075 * H;
  // One tooth takes two steps, one out and one in, hence the factor 2. With H = 8 and 2 teeth, s =
  // 2 and the right edge turns at 2, 4, 6 and 8 below y2, at x2 + a and x2 - a by turns.
  const double s = H / (2.0 * teeth);
  XYVector band{{x1, y2}, {x2, y2}};
  double y = y2;
  for (double i = 0; i < teeth; ++i) {
    band.push_back({x2 + a, y - s}), y -= s;
    band.push_back({x2 - a, y - s}), y -= s;
  }
  band.push_back({x2, y1});
  band.push_back({x1, y1});
  // The left edge is walked upwards, so that the outline runs round in one direction. It starts
  // with x1 - a where the right edge ended its last tooth with x2 + a, which makes the two edges
  // mirror images at every height.
  y = y1;
  for (double i = 0; i < teeth; ++i) {
    band.push_back({x1 - a, y + s}), y += s;
    band.push_back({x1 + a, y + s}), y += s;
  }
  if (!FiniteAll(band)) return;
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 0, 0xD4D4D4, 0);
  DrawPolygon(window, band);
  SetColor(window, 0xC0C0C0, 1);
  window->DrawLine(x1, y1 + 0.15 * H, x2, y1 + 0.15 * H);
  window->DrawLine(x1, y2 - 0.15 * H, x2, y2 - 0.15 * H);
  SetColor(window, 0, 1);
  for (double i = 0; strips > 0.0 && i < strips; ++i) {
    // Puts one line in the middle of each of the equal strips: for W = 6 and 3 strips at 1, 3 and
    // 5 from x1.
    const double x = x1 + (i + 0.5) * W / strips;
    window->DrawLine(x, y1 + 0.075 * H, x, y2 - 0.075 * H);
  }
  Return(window, kept);
}

void CSketchPainter::DrawRoundSection(CPlotCanvas2D* window, XY p1, XY p2, double k, int flags, int n) {
  if (!window || !Finite(p1) || !Finite(p2) || !CountOk(n)) return;
  const double W = SpanOf(p1.x, p2.x), H = SpanOf(p1.y, p2.y);
  // For a positive k the diameter comes out as the smaller span of the box: W = 4, H = 6 and k = 2
  // give 2 * min(2, 3) = 4. With k = 0 the result is not finite, and the figure is left out by the
  // check below.
  const double D = k * std::min(W / k, H / k), r = D / 2.0;
  const XY corner = Aligned(p1, p2, D, D, flags);
  const XY c{corner.x + r, corner.y + r};
  if (!Finite(c) || !std::isfinite(D)) return;
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 0, 0xD4D4D4, 0);
  DrawRoundMark(window, c.x, c.y, D);
  // Changes both colours but keeps fill type 0 from the call above, so the marks that follow are
  // filled in colour 0.
  SetColorFill(window, 0, true);
  for (int i = 0; i < n; ++i) {
    // The first mark is at the top and the rest follow counterclockwise, on a circle of 0.4 D: n =
    // 4 gives 90, 180, 270 and 360 degrees. The division stands inside the loop, so n = 0 never
    // reaches it.
    const double a = DegToRad(90.0 + i * (360 / n));
    DrawRoundMark(window, c.x + 0.4 * D * std::cos(a), c.y + 0.4 * D * std::sin(a), 0.05 * D);
  }
  Return(window, kept);
}

void CSketchPainter::DrawRectSection(CPlotCanvas2D* window, XY p1, XY p2, double w, double h, int flags, int n) {
  if (!window || !Finite(p1) || !Finite(p2) || !CountOk(n)) return;
  const double W = SpanOf(p1.x, p2.x), H = SpanOf(p1.y, p2.y);
  // f is the largest scale at which the w by h rectangle still fits the box. A box of 10 by 10 and
  // a section of 2 by 4 give min(5, 2.5) = 2.5, so it is drawn 5 by 10 and Aligned places the free
  // width.
  const double f = std::min(W / w, H / h), ws = w * f, hs = h * f;
  const XY lo = Aligned(p1, p2, ws, hs, flags);
  if (!Finite(lo) || !Finite({ws, hs})) return;
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 0, 0xD4D4D4, 0);
  DrawRectangle(window, lo.x, lo.y, lo.x + ws, lo.y + hs);
  SetColorFill(window, 0, true);
  for (int i = 0; i < n; ++i) {
    // Each row is centred in one of n equal strips of the height: hs = 10 and n = 5 give 1, 3, 5,
    // 7 and 9 above the lower edge. Every row has two marks, so 2n are drawn.
    const double y = lo.y + hs / (2.0 * n) + i * hs / n;
    DrawRoundMark(window, lo.x + 0.1 * ws, y, 0.05 * ws);
    DrawRoundMark(window, lo.x + ws - 0.1 * ws, y, 0.05 * ws);
  }
  Return(window, kept);
}

void CSketchPainter::DrawTeeSection(CPlotCanvas2D* window, XY p1, XY p2, double b1, double h1, double b2, double h2,
                                    int kind, int n, int perColumn, double spacing, double r, double u) {
  if (!window || !Finite(p1) || !Finite(p2) || !CountOk(n) || !CountOk(perColumn)) return;
  const double W = SpanOf(p1.x, p2.x), H = SpanOf(p1.y, p2.y);
  const double f = std::min({W / b1, W / b2, H / h1, H / h2});
  // Distance of the first marks from the edges, already scaled. It must be computed before the
  // next line, which scales spacing and r in place; afterwards f would be applied twice. With f =
  // 0.1, spacing 60, r = 10 and u = 30 it is 0.1 * min(60, 55) = 5.5.
  const double g = f * std::min(spacing, 2.5 * r + u);
  b1 *= f, h1 *= f, b2 *= f, h2 *= f, spacing *= f, r *= f;
  const double xm = MidOf(p1.x, p2.x), y1 = p1.y;
  const XYVector outline{{xm - b1 / 2, y1},      {xm - b1 / 2, y1 + h1},      {xm - b2 / 2, y1 + h1},
                         {xm - b2 / 2, y1 + h1 + h2}, {xm + b2 / 2, y1 + h1 + h2}, {xm + b2 / 2, y1 + h1},
                         {xm + b1 / 2, y1 + h1},      {xm + b1 / 2, y1}};
  if (!FiniteAll(outline) || !Finite({g, spacing, r})) return;
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 4, 0xC0C0C0, 0);
  DrawPolygon(window, outline);
  SetColor(window, 0, 0);
  // Every edge but the upper one of the upper part.
  for (size_t i = 0; i < outline.size(); ++i) {
    // Edge i runs from point i to point i + 1, so 3 is the one between the two highest points. The
    // modulo leads the last edge from point 7 back to point 0.
    if (i == 3) continue;
    const XY a = outline[i], b = outline[(i + 1) % outline.size()];
    window->DrawLine(a.x, a.y, b.x, b.y);
  }
  // Guards the division and the remainder below against a column size of 0. The outline is drawn
  // all the same.
  if (perColumn >= 1) {
    const double left = xm - b1 / 2 + g, right = xm + b1 / 2 - g;
    for (int i = 0; i < n; ++i) {
      // Marks fill a column upwards before the next one starts further inwards, on both sides at
      // once. With 3 per column, i = 4 falls in column 1, row 1.
      const int column = i / perColumn, row = i % perColumn;
      const double y = y1 + g + row * spacing;
      DrawMarkCluster(window, {left + column * spacing, y}, kind, r);
      DrawMarkCluster(window, {right - column * spacing, y}, kind, r);
    }
  }
  Return(window, kept);
}

// For 1 to 8 the kind is the number of marks; any other value gives the full grid of nine.
// DrawRoundMark takes r as a diameter, so marks whose centres are 2r apart leave a gap of r, and
// those 1.5r apart a gap of r / 2.
void CSketchPainter::DrawMarkCluster(CPlotCanvas2D* window, XY at, int kind, double r) {
  if (!window || !Finite(at) || !std::isfinite(r)) return;
  const double x = at.x, y = at.y, q = 1.5 * r;
  XYVector marks;
  switch (kind) {
    case 1: marks = {{x, y}}; break;
    case 2: marks = {{x - r, y}, {x + r, y}}; break;
    case 3: marks = {{x - r, y - r}, {x + r, y - r}, {x, y + r}}; break;
    case 4: marks = {{x - r, y - r}, {x + r, y - r}, {x - r, y + r}, {x + r, y + r}}; break;
    case 5: marks = {{x - q, y - r}, {x, y - r}, {x + q, y - r}, {x - r, y + r}, {x + r, y + r}}; break;
    case 6: marks = {{x - q, y - r}, {x, y - r}, {x + q, y - r}, {x - q, y + r}, {x, y + r}, {x + q, y + r}}; break;
    case 7:
      marks = {{x - r, y - q}, {x + r, y - q}, {x - q, y}, {x, y}, {x + q, y}, {x - r, y + q}, {x + r, y + q}};
      break;
    case 8:
      marks = {{x - q, y - q}, {x, y - q}, {x + q, y - q}, {x - q, y}, {x, y}, {x + q, y}, {x - r, y + q},
               {x + r, y + q}};
      break;
    default:
      for (double dy : {-q, 0.0, q})
        for (double dx : {-q, 0.0, q}) marks.push_back({x + dx, y + dy});
      break;
  }
  // The style is kept in a local and not with SaveStyle, since that has a single slot which every
  // DrawRoundMark call below overwrites.
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 0, 0, 0);
  for (const XY& m : marks) DrawRoundMark(window, m.x, m.y, r);
  Return(window, kept);
}

// --- 2D supports -----------------------------------------------------------------------------
// Without a control only the style changes, as drawing would leave it.

void CSketchPainter::DrawClampedEdge(CPlotCanvas2D* window, XY p1, XY p2, int side) {
  const SketchStyle kept = Keep();
  m_Style.m_nColor = 0;
  m_Style.m_nLineType = 4;
  // This way out does not pass through Return, so fill colour 0, fill type 1 and line type 0 stay
  // in m_Style. With a control, corners that are not finite skip the drawing but still reach
  // Return.
  if (!window) {
    m_Style.m_nFillColor = 0, m_Style.m_nFillType = 1, m_Style.m_nLineType = 0;
    return;
  }
  if (Finite(p1) && Finite(p2)) {
    const int sel = m_Style.m_bSelectable ? 1 : 0;
    window->SetDrawStyle(0, 4, m_Style.m_nFillType, sel);
    m_Style.m_nFillColor = 0, m_Style.m_nFillType = 1;
    window->SetDrawStyle(0, 4, 1, sel);
    window->SetDrawStyle(0, 4, 1, sel);
    window->DrawRectangle(p1.x, p1.y, p2.x, p2.y);
    window->SetDrawStyle(0, 4, 3, sel);
    window->DrawRectangle(p1.x, p1.y, p2.x, p2.y);
    window->SetDrawStyle(0, 4, 1, sel);
    m_Style.m_nLineType = 0;
    window->SetDrawStyle(0, 0, 1, sel);
    // The side is one value, not a set of flags to combine: 3, for example, draws no line. With p1
    // as the lower left corner, 1 is the left edge, 2 the right, 4 the upper and 8 the lower one.
    switch (side) {
      case 1: window->DrawLine(p1.x, p1.y, p1.x, p2.y); break;
      case 2: window->DrawLine(p2.x, p1.y, p2.x, p2.y); break;
      case 4: window->DrawLine(p1.x, p2.y, p2.x, p2.y); break;
      case 8: window->DrawLine(p1.x, p1.y, p2.x, p1.y); break;
      default: break;
    }
  }
  Return(window, kept);
}

void CSketchPainter::DrawPinSupport(CPlotCanvas2D* window, XY p, double s) {
  const SketchStyle kept = Keep();
  m_Style.m_nColor = 0;
  m_Style.m_nLineType = 0;
  if (!window) {
    m_Style.m_nFillColor = 0, m_Style.m_nFillType = 0;
    return;
  }
  if (Finite(p) && std::isfinite(s)) {
    const int sel = m_Style.m_bSelectable ? 1 : 0;
    window->SetDrawStyle(0, 0, m_Style.m_nFillType, sel);
    m_Style.m_nFillColor = 0, m_Style.m_nFillType = 0;
    window->SetDrawStyle(0, 0, 0, sel);
    // The mark has a radius of 0.1 s and the triangle's tip starts 0.12 s below the point, which
    // leaves a gap of 0.02 s. For s = 10 the tip is 1.2 below, and the base 8.7 below and 7.5
    // wide.
    DrawRoundMark(window, p.x, p.y, 0.2 * s);
    DrawArrowTip(window, {p.x, p.y - 0.12 * s}, 90.0, 0.75 * s, 0.75 * s);
  }
  Return(window, kept);
}

// --- Value diagrams ----------------------------------------------------------------------------

void CSketchPainter::DrawValueTrapezoid(CPlotCanvas2D* window, double x1, double y1, double x2, double y2, double e1,
                                        double e2, double m1, double m2, double th) {
  if (!window) return;
  const double W = SpanOf(x1, x2), H = SpanOf(y1, y2);
  const std::string t1 = FormatDouble(e1, 2), t2 = FormatDouble(e2, 2);
  const double w1 = e1 <= 0.0 && m2 > m1 ? SpanOf(m1, m2) : 0.0, w2 = e2 <= 0.0 && m2 > m1 ? SpanOf(m1, m2) : 0.0;
  // Where a value is 0 or less, its corner moves inwards by this share of the width. With m1 = 1,
  // m2 = 4 and W = 8 the shift is 8 / 8 * 3 = 3. An m2 of 0 makes the shift infinite, and the
  // figure is then left out.
  const double d1 = w1 > 0.0 ? W / (2.0 * m2) * w1 : 0.0, d2 = w2 > 0.0 ? W / (2.0 * m2) * w2 : 0.0;
  // Values of 0 or less are replaced by 0.001 so that the divisions below work. The larger
  // ordinate then fills the height: e1 = 2, e2 = 0 and H = 4 give k = 2, h1 = 4 and h2 = 0.002.
  const double a1 = e1 <= 0.0 ? 0.001 : e1, a2 = e2 <= 0.0 ? 0.001 : e2;
  const double k = std::min(H / a1, H / a2), h1 = k * a1, h2 = k * a2;
  if (!Finite({x1, y1, x2, y2, d1, d2, k, h1, h2, th})) return;
  // Text size and height are set before the style is kept, so they outlast this call. The labels
  // measured below depend on this height too.
  m_Style.m_nFontSize = 16;
  m_Style.m_fTextHeight = static_cast<float>(th);
  SendStyle(window);
  const XY label1{x1 + d1 + th / 2, y2 - h1 - MeasureText(window, t1) - th / 2};
  const XY label2{x2 - d2 + th / 2, y2 - h2 - MeasureText(window, t2) - th / 2};
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 0, 0xD4D4D4, 0);
  DrawPolygon(window, {{x1, y2}, {x2, y2}, {x2 - d2, y2 - h2}, {x1 + d1, y2 - h1}});
  // An ordinate that came from the replacement 0.001 has the height 0.001 k and so stays under
  // this limit: no label is written for a value that was 0 or less.
  if (h1 > 0.0011 * k) DrawTextRotated(window, 90.0, label1, t1, 0);
  if (h2 > 0.0011 * k) DrawTextRotated(window, 90.0, label2, t2, 0);
  Return(window, kept);
}

void CSketchPainter::DrawColumnDiagram(CPlotCanvas2D* window, XY p1, XY p2, std::vector<DiagramColumn> columns,
                                       double r1, double r2, double r3, double r4, double th) {
  m_Style.m_fTextHeight = static_cast<float>(th);
  m_Style.m_nFontSize = 16;
  const size_t n = columns.size();
  // At least two columns, groups from 0, a group 0 reference and a scale
  // for every group: else the figure has no size and nothing is drawn.
  if (n < 2 || !CountOk(n) || !Finite(p1) || !Finite(p2) || !Finite({r1, r2, r3, r4, th})) return;
  int groups = 0;
  for (const DiagramColumn& c : columns) {
    // Groups index the vectors below, so a negative one would reach outside them and a huge one
    // would make them huge. The sum is formed in double, where c.group + 1.0 cannot overflow.
    if (c.group < 0 || !CountOk(c.group + 1.0) || !CountOk(c.values.size())) return;
    groups = std::max(groups, c.group + 1);
  }
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double W = SpanOf(x1, x2), H = SpanOf(y1, y2);
  // Column 0 only supplies the ordinates and is not drawn, so n - 1 columns share the width. W =
  // 10 and n = 6 give a pitch of 2, a gap of 0.2 and a body of 1.8.
  const double pitch = W / static_cast<double>(n - 1), gap = 0.1 * pitch, b = 0.9 * pitch;
  std::vector<double> upper(static_cast<size_t>(groups), 0.0), reference(static_cast<size_t>(groups), 0.0);
  std::vector<bool> used(static_cast<size_t>(groups), false);
  for (const DiagramColumn& c : columns) {
    const size_t g = static_cast<size_t>(c.group);
    upper[g] = std::max(upper[g], c.upperExtent);
    reference[g] = std::max(reference[g], c.groupReference);
    // A group whose extents are 0 so far takes its reference as scale. Groups without a column
    // keep 0 but are not marked as used, so the check that follows passes over them, and nothing
    // is divided by them.
    if (upper[g] == 0.0) upper[g] = reference[g];
    used[g] = true;
  }
  for (int g = 0; g < groups; ++g)
    if (used[g] && (upper[g] == 0.0 || !std::isfinite(upper[g]))) return;
  if (!(reference[0] != 0.0) || !std::isfinite(reference[0])) return;
  for (DiagramColumn& c : columns) {
    const double scale = upper[static_cast<size_t>(c.group)];
    c.upperExtent /= scale;
    c.lowerExtent /= scale;
    // Values of group 0 are scaled to the height, because they serve as ordinates, and those of
    // the other groups to the column width.
    for (double& v : c.values) v = v / scale * (c.group == 0 ? H : b);
  }
  if (!window) {
    m_Style.m_nColor = 0, m_Style.m_nLineType = 0;
    return;
  }
  SendStyle(window);
  SetColor(window, 0, 0);
  for (double r : {r1, r2, r3, r4}) {
    const double y = y2 - r / reference[0] * H;
    if (std::isfinite(y)) window->DrawLine(x1, y, x2, y);
  }
  const std::vector<double>& ordinates = columns[0].values;
  double u = x1 + gap / 2.0;
  for (size_t i = 1; i < n; ++i, u += gap + b) {
    const DiagramColumn& c = columns[i];
    // Both terms push the column's zero line to the right within its band. An extent and an offset
    // of 1 leave it at u; an extent of 0.5 with b = 1.8 moves it by 0.45.
    const double X0 = u + (1.0 - c.upperExtent) * b / 2.0 + (1.0 - c.offset) * b / 2.0;
    XYVector profile{{X0, y2}};
    // Columns may have fewer values than there are ordinates, or more. The shorter length counts,
    // so neither vector is read past its end.
    for (size_t j = 0; j < std::min(c.values.size(), ordinates.size()); ++j)
      profile.push_back({X0 + c.values[j], y2 - ordinates[j]});
    profile.push_back({X0, y1});
    // A column with values left of its zero line is moved right by just that part: -0.2 and b =
    // 1.8 give 0.36.
    if (c.lowerExtent < 0.0) MoveXYVector(&profile, -c.lowerExtent * b, 0.0);
    if (FiniteAll(profile)) {
      SetStyle(window, 0x808080, 0, 0xD4D4D4, 0);
      DrawPolygon(window, profile);
      SetColor(window, 0, m_Style.m_nLineType);
    }
    const double w = MeasureText(window, c.name);
    window->SetElementId(0, 0);
    window->DrawText(u + b / 2.0 - w / 2.0, y2 + th / 2.0, 0.0, th, c.name);
    window->SetElementId(0, 0);
  }
}

void CSketchPainter::DrawEnvelopeDiagram(CPlotCanvas2D* window, XY p1, XY p2, double angle,
                                         std::vector<EnvelopeStation> stations, int mode, int fill) {
  if (!window || stations.empty() || !CountOk(stations.size()) || !Finite(p1) || !Finite(p2) ||
      !std::isfinite(angle))
    return;
  std::vector<EnvelopeStation> copy = stations;
  const double xa = std::min(p1.x, p2.x), xb = std::max(p1.x, p2.x);
  const double ya = std::min(p1.y, p2.y), yb = std::max(p1.y, p2.y);
  const double W = SpanOf(xa, xb), H = SpanOf(ya, yb);
  // Only the copy is negated, so positive values are drawn below the axis, while the untouched
  // stations still supply the signs and numbers for the labels.
  for (EnvelopeStation& s : copy) s.first = -s.first, s.second = -s.second;
  double pmin = copy[0].position, pmax = pmin, vmin = copy[0].first, vmax = vmin;
  for (const EnvelopeStation& s : copy) {
    pmin = std::min<double>(pmin, s.position), pmax = std::max<double>(pmax, s.position);
    vmin = std::min<double>({vmin, s.first, s.second}), vmax = std::max<double>({vmax, s.first, s.second});
  }
  // Stations all at one position, or all values 0, give no scale: nothing.
  const double sx = W / SpanOf(pmin, pmax), sy = H / std::max(std::abs(vmin), std::abs(vmax)) * 0.5;
  if (!Finite({sx, sy})) return;
  const size_t n = copy.size();
  if (mode == 2) {
    std::reverse(copy.begin(), copy.end());
    // Reversing the order and mirroring the positions belong together: 0, 3, 10 become 10, 3, 0
    // and then 0, 7, 10, so they still ascend.
    for (EnvelopeStation& s : copy) s.position = static_cast<float>(pmin + pmax - s.position);
  }
  // Picks the stations to label: both ends unless they are practically 0, and inner ones strictly
  // above or strictly below both neighbours. A plateau is not picked: in 0, 3, 3, 1 only the last
  // station is.
  auto extremes = [&](bool first) {
    std::vector<size_t> at;
    auto value = [&](size_t i) { return static_cast<double>(first ? stations[i].first : stations[i].second); };
    if (std::abs(value(0)) > 0.01) at.push_back(0);
    for (size_t i = 1; n >= 3 && i + 1 < n; ++i)
      if ((value(i) > value(i - 1) && value(i) > value(i + 1)) || (value(i) < value(i - 1) && value(i) < value(i + 1)))
        at.push_back(i);
    if (n > 1 && std::abs(value(n - 1)) > 0.01) at.push_back(n - 1);
    return at;
  };
  struct Label {
    XY at;
    std::string text;
  };
  std::vector<Label> labels;
  std::vector<XY> scaled(n), scaledSecond(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = (copy[i].position - pmin) * sx;
    scaled[i] = {x, copy[i].first * sy};
    scaledSecond[i] = {x, copy[i].second * sy};
  }
  for (const bool first : {true, false}) {
    XY previous{0.0, 0.0};
    for (size_t index : extremes(first)) {
      // The index counts in the original order, but in mode 2 the scaled points are reversed, so
      // it must be turned round to find the same station.
      const size_t k = mode == 2 ? n - 1 - index : index;
      const XY at = first ? scaled[k] : scaledSecond[k];
      std::string text = FormatDouble(first ? stations[index].first : stations[index].second, 2);
      // Only the text is dropped here; the point stays in the list and still gets its cross. The
      // comparison starts from (0, 0), so a label close to the start of the axis is dropped as
      // well. For W = 200 and H = 100 close means under 10 across and under 5 up.
      if (std::abs(at.x - previous.x) < 0.05 * W && std::abs(at.y - previous.y) < 0.05 * H) text.clear();
      labels.push_back({at, text});
      previous = at;
    }
  }
  XYVector envelope{{0.0, 0.0}};
  envelope.insert(envelope.end(), scaled.begin(), scaled.end());
  envelope.push_back({W, 0.0});
  // The second curve is added backwards, so that the outline returns from the far end to the start
  // and encloses the area between the curves.
  envelope.insert(envelope.end(), scaledSecond.rbegin(), scaledSecond.rend());
  XYVector axis{{0.0, 0.0}, {W, 0.0}};
  auto place = [&](XYVector& points) {
    // Mirrored, the figure turns about its far end.
    if (mode == 2) MoveXYVector(&points, -W, 0.0);
    // The angle is in radians, and the origin goes to the left edge at half height. In mode 2 the
    // moves by -W and W around this turn leave the far end where it is.
    RotateMoveXYVector(&points, angle, xa, ya + H / 2.0);
    if (mode == 2) MoveXYVector(&points, W, 0.0);
  };
  place(envelope);
  place(axis);
  XYVector labelPoints;
  for (const Label& l : labels) labelPoints.push_back(l.at);
  place(labelPoints);
  if (!FiniteAll(envelope) || !FiniteAll(axis) || !FiniteAll(labelPoints)) return;

  const SketchStyle kept = Keep();
  SetStyle(window, 0, 0, fill, 0);
  DrawPolygon(window, envelope);
  SetStyle(window, 0, 1, 0xFFFFFF, 3);
  window->DrawLine(axis[0].x, axis[0].y, axis[1].x, axis[1].y);
  SetColor(window, 0, 0);
  const double th = m_Style.m_fTextHeight;
  for (size_t i = 0; i < labels.size(); ++i) {
    const XY at = labelPoints[i];
    if (!labels[i].text.empty()) {
      window->SetElementId(0, 0);
      window->DrawText(at.x, at.y, RadToDeg(angle), th, labels[i].text);
      window->SetElementId(0, 0);
    }
    MarkPoint(window, at, th / 3.0, false, 0, "");
  }
  Return(window, kept);
}

// --- Masonry and screws ------------------------------------------------------------------------

void CSketchPainter::DrawMasonry(CPlotCanvas2D* window, XY p1, XY p2, int brickFill, int joint, int frame, double h,
                                 double L) {
  if (!window || !Finite(p1) || !Finite(p2)) return;
  const SketchStyle kept = Keep();
  SetStyle(window, joint, 0, joint, 0);
  // The whole wall is painted in the joint colour first. The bricks then cover it and the joints
  // are what stays visible. The frame comes last with fill type 3, since a filled rectangle would
  // hide the bricks.
  DrawRectangle(window, p1.x, p1.y, p2.x, p2.y);
  // Without a length a brick is twice as long as high, and a joint is 0.05 h: h = 2 gives 4 by 2
  // bricks with joints of 0.1. A height of 0 or less gives no bricks, only the ground and the
  // frame.
  const XYPairVector bricks = MakeBrickPattern(p1, p2, h, L <= 0.0 ? 2.0 * h : L, 0.05 * h);
  SetColor(window, joint, 0);
  SetFill(window, brickFill, 0);
  for (const XYPair& b : bricks) DrawRectangle(window, b.p1.x, b.p1.y, b.p2.x, b.p2.y);
  SetStyle(window, frame, 0, joint, 3);
  DrawRectangle(window, p1.x, p1.y, p2.x, p2.y);
  Return(window, kept);
}

void CSketchPainter::DrawScrew(CPlotCanvas2D* window, int size, int set, double x1, double y1, double x2, double y2,
                               double diameter) {
  ScrewDimensions t;
  if (!window || !ScrewTable(size, set, &t) || !Finite({x1, y1, x2, y2, diameter})) return;
  // A positive diameter scales all table values alike: a table diameter of 20 and a wanted one of
  // 30 give f = 1.5. Otherwise the table's sizes are used as they are.
  const double f = diameter > 0.0 ? diameter / t.d : 1.0;
  const double D = f * t.d, K = f * t.k, M = f * t.m, S = f * t.s, W = f * t.w, T = f * t.t, E = f * t.e;
  const double L = Distance2D(x1, y1, x2, y2);
  // Laid out along the x axis with (x1, y1) as origin and (x2, y2) at x = L. The second part runs
  // through all the others and narrows by T / 4 on each side over its last half T.
  XYVector parts[5] = {
      {{-(E + K), -S / 2}, {-(E + K), S / 2}, {-E, S / 2}, {-E, -S / 2}},
      {{-E, -D / 2}, {-E, D / 2}, {L + 1.5 * T + M, D / 2}, {L + 2 * T + M, D / 2 - T / 4},
       {L + 2 * T + M, T / 4 - D / 2}, {L + 1.5 * T + M, -D / 2}},
      {{L, -W / 2}, {L, W / 2}, {L + T, W / 2}, {L + T, -W / 2}},
      {{L + T, -S / 2}, {L + T, S / 2}, {L + T + M, S / 2}, {L + T + M, -S / 2}},
      {{-E, -W / 2}, {-E, W / 2}, {0, W / 2}, {0, -W / 2}}};
  const double direction = DirectionAngle2(x1, y1, x2, y2);
  for (XYVector& part : parts) {
    // Turning comes before moving, as it is done about the origin. The other way round the parts
    // would swing away from (x1, y1). All parts are placed and checked before the first one is
    // drawn, so no half figure can appear.
    RotateXYVector(&part, 0.0, 0.0, direction);
    MoveXYVector(&part, x1, y1);
    if (!FiniteAll(part)) return;
  }
  const SketchStyle kept = Keep();
  SetStyle(window, 0, 0, static_cast<int>(g_ColorScrewFill), 0);
  // The fifth part, the one from -E to 0, is drawn only for a set other than 0.
  for (int i = 0; i < (set != 0 ? 5 : 4); ++i) DrawPolygon(window, parts[i]);
  Return(window, kept);
}
