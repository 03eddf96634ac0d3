// The toolkit's further 3D drawings: blocks, tapered and graded solids,
// axes, geometry figures and line grids, cylinders, bars, pyramid tips,
// directed symbols, markers, the 3D supports, the masonry panel and the
// screw. A solid that would need a number that is not finite, a count
// above kMaxDrawingCount or a contour without points is left out.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumericFunctions.h"
#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "foundation/Routines.h"
#include "geometry/SBEbene.h"
#include "geometry/SBFlaeche.h"
#include "geometry/SBGerade.h"
#include "geometry/SBPunkt.h"
#include "foundation/Settings.h"
#include "graphics/SketchPainter.h"
#include "graphics/ToolkitSupport.h"

using pile::toolkit::CountOk;
using pile::toolkit::F3;
using pile::toolkit::Finite;
using pile::toolkit::FiniteAll;

namespace {

constexpr double kPi = std::numbers::pi;

XYZ Plus(const XYZ& a, double x, double y, double z) { return MakeXYZ(a.x + x, a.y + y, a.z + z); }

// Packs both ends as x, y, z triples one after the other, the layout DrawPolyline reads for two
// points. It checks nothing itself, so callers test the window and the numbers first.
void Line3D(CPlotCanvas3D* window, const XYZ& a, const XYZ& b) {
  const auto fa = F3(a), fb = F3(b);
  const float f[6] = {fa[0], fa[1], fa[2], fb[0], fb[1], fb[2]};
  window->DrawPolyline(2, f);
}

// The circle of n points of radius r as floats (x, y) for a contour.
std::vector<float> Circle(double r, int n) {
  std::vector<float> xy;
  // The angle 2 pi j / n starts on the positive x axis and the first point is not repeated at the
  // end: r = 1 and n = 4 give (1,0), (0,1), (-1,0), (0,-1). With n below 1 the list stays empty,
  // so callers must reject that before they pass its data on.
  for (int j = 0; j < n; ++j) {
    const double a = 2.0 * kPi * j / n;
    xy.push_back(static_cast<float>(r * std::cos(a)));
    xy.push_back(static_cast<float>(r * std::sin(a)));
  }
  return xy;
}

}  // namespace

// --- Further 3D composite drawings -----------------------------------------------------------

void CSketchPainter::DrawBlock3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, double angle, double w, double d, double o,
                                 double switch1, const char* text1, double switch2, const char* text2, double switch3,
                                 const char* text3) {
  if (!window || !Finite(p1) || !Finite(p2) || !Finite({angle, w, d, o})) return;
  // p1 contributes only its height. The plan position is p2 alone, taken as the centre of the
  // block. The angle is in radians, and the XY values here hold world x and world z.
  const double top = std::max(p1.y, p2.y), bottom = std::min(p1.y, p2.y), phi = -angle;
  const XY u{std::cos(phi), std::sin(phi)}, n{-std::sin(phi), std::cos(phi)}, c{p2.x, p2.z};
  XY k[4];
  // The corners run round the plan, each derived from the one before, so neighbours in k share an
  // edge. With angle 0, centre (0,0), w = 4 and d = 2 they are (2,1), (-2,1), (-2,-1), (2,-1).
  k[0] = {c.x + w / 2 * u.x + d / 2 * n.x, c.y + w / 2 * u.y + d / 2 * n.y};
  k[1] = {k[0].x - w * u.x, k[0].y - w * u.y};
  k[2] = {k[1].x - d * n.x, k[1].y - d * n.y};
  k[3] = {k[2].x + w * u.x, k[2].y + w * u.y};
  XYZ t[4], b[4];
  for (int i = 0; i < 4; ++i) t[i] = MakeXYZ(k[i].x, top, k[i].y), b[i] = MakeXYZ(k[i].x, bottom, k[i].y);
  XYZVectorVector faces{{t[0], t[1], t[2], t[3]}, {b[0], b[1], b[2], b[3]}};
  // The modulo closes the ring, so the fourth side joins corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) faces.push_back({t[i], t[(i + 1) % 4], b[(i + 1) % 4], b[i]});
  DrawPolygons3D(window, faces);
  // Both dimension origins lie o outside the top face: e beside corner 1 along n, for width and
  // height, and f beside corner 3 along u, for the depth. For the block above with o = 1, e is at
  // plan (-2,2) and its width line ends at (2,2), while f runs from (3,-1) to (3,1).
  const XYZ e = Plus(t[1], o * n.x, 0, o * n.y), f = Plus(t[3], o * u.x, 0, o * u.y);
  if (switch1 != 0.0) DrawDimension3D(window, e, Plus(e, w * u.x, 0, w * u.y), pile::toolkit::Text(text1));
  if (switch2 != 0.0) DrawDimension3D(window, e, MakeXYZ(e.x, bottom, e.z), pile::toolkit::Text(text2));
  if (switch3 != 0.0) DrawDimension3D(window, f, Plus(f, d * n.x, 0, d * n.y), pile::toolkit::Text(text3));
}

void CSketchPainter::DrawTaperedCylinder3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, float d1, float d2, int segments) {
  // Without the extrusion flag the contour has half the points and its id is passed negated below.
  // The two belong together and must be changed together, as in DrawCylinder3D and GradedSolid.
  const int n = m_Style.m_bExtrusionFlag ? segments : segments / 2;
  // A contour needs a point at least.
  if (!window || n < 1 || !CountOk(n) || !Finite(p1) || !Finite(p2) || !Finite({d1, d2})) return;
  // A diameter of 0 is accepted here, unlike in DrawCylinder3D: all contour points then coincide
  // and the solid ends in a tip.
  const std::vector<float> first = Circle(std::abs(d1) / 2.0, n), second = Circle(std::abs(d2) / 2.0, n);
  int h1 = window->DefineContour(n, first.data()), h2 = window->DefineContour(n, second.data());
  if (!m_Style.m_bExtrusionFlag) h1 = -h1, h2 = -h2;
  // The ends are sorted by coordinate, so the order of p1 and p2 does not decide which end gets
  // which diameter: d2 goes to the low end and d1 to the high end.
  const auto from = F3(MakeXYZ(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z)));
  const auto to = F3(MakeXYZ(std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z)));
  window->DrawExtrusion(from.data(), to.data(), h2, h1, 0.f);
}

void DrawAxes3D(CPlotCanvas3D* window, XYZ origin, XYZ lengths, bool letters) {
  if (!window || !Finite(origin) || !Finite(lengths)) return;
  // The lengths are signed offsets from the origin, so a negative one draws its axis backwards.
  // The order of the ends must match that of the names below.
  const XYZ ends[3] = {Plus(origin, lengths.x, 0, 0), Plus(origin, 0, lengths.y, 0), Plus(origin, 0, 0, lengths.z)};
  for (const XYZ& e : ends) Line3D(window, origin, e);
  if (!letters) return;
  const char* names[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    const auto at = F3(ends[i]);
    window->DrawText(at.data(), names[i]);
  }
}

void CSketchPainter::PassFlagAndTexts3D(CPlotCanvas3D* window, int flag, const char* text1, const char* text2,
                                        const char* text3) {
  if (window)
    window->PassFlagAndTexts(flag, pile::toolkit::Text(text1), pile::toolkit::Text(text2), pile::toolkit::Text(text3));
}

// --- Graded solids ---------------------------------------------------------------------------------

void CSketchPainter::GradedSolid(CPlotCanvas3D* window, XYZChain segment, double a, double b, int points, float w,
                                 int steps) {
  // The sign of points selects the section: 1 or more is a circle with that many points, a
  // negative value is the rectangle of DrawGradedBar3D. Zero counts as round and is rejected.
  const bool round = points >= 0;
  if (!window || steps <= 0 || !CountOk(steps) || (round && (points < 1 || !CountOk(points))) ||
      !Finite(segment.pkt) || !Finite(segment.post) || !Finite({a, b, w}))
    return;
  const double s = SpanOf(a, b);
  auto contour = [&](double size) {
    if (round) return Circle(size / 2.0, points);
    // The rectangle is size wide in x and w in y. It repeats its first point to close, hence the
    // count of 5 below, whereas Circle leaves its ring open.
    const float h = static_cast<float>(size / 2.0), half = w / 2.f;
    return std::vector<float>{h, half, h, -half, -h, -half, -h, half, h, half};
  };
  const int count = round ? points : 5;
  double p = 100.0, farSize = a, nearSize = b;
  XYZ far = segment.post;
  // Works from segment.post towards the other end, halving p before each piece: 50, 25, 12.5,
  // 6.25, 3.125, 1.5625. The next value, about 0.78, stops the loop, so no more than six pieces
  // are drawn however large steps is.
  for (int i = 0; i < steps; ++i) {
    p *= 0.5;
    if (p < 1.0) break;
    const XYZ at = PointOnXYZChain(segment, p);
    const std::vector<float> cf = contour(farSize), cn = contour(nearSize);
    int hf = window->DefineContour(count, cf.data()), hn = window->DefineContour(count, cn.data());
    if (!m_Style.m_bExtrusionFlag) hf = -hf, hn = -hn;
    const auto from = F3(at), to = F3(far);
    window->DrawExtrusion(from.data(), to.data(), hn, hf, 0.f);
    // The next piece starts at the point and with the size where this one ended, which keeps the
    // solid free of gaps and jumps.
    far = at;
    farSize = nearSize;
    // This is the near size of the next piece, computed from the p of the piece just drawn. The
    // root makes it change slowly at first: p = 50 gives a factor of about 0.71, p = 25 gives 0.5.
    // The minimum keeps it from exceeding b.
    nearSize = std::min(b, a + s * std::sqrt(p / 100.0));
  }
}

void CSketchPainter::DrawGradedCylinder3D(CPlotCanvas3D* window, XYZChain segment, float d1, float d2, int n,
                                          int steps) {
  // The halving is done here because GradedSolid takes the final number of contour points. The
  // test below also keeps a negative count away from it, which it would read as a request for the
  // rectangular bar.
  const int points = m_Style.m_bExtrusionFlag ? n : n / 2;
  // No contour point: nothing to extrude.
  if (points < 1) return;
  GradedSolid(window, segment, std::abs(d1), std::abs(d2), points, 0.f, steps);
}

// Passes -1 as the number of points to select the rectangular section. The heights lose their
// sign, but w keeps it; a negative w only reverses the order of the corners.
void CSketchPainter::DrawGradedBar3D(CPlotCanvas3D* window, XYZChain segment, float w, float h1, float h2, int steps) {
  GradedSolid(window, segment, std::abs(h1), std::abs(h2), -1, w, steps);
}

// --- Geometry figures and line grids --------------------------------------------------------------

void CSketchPainter::DrawPlane3D(CPlotCanvas3D* window, CSBEbene plane, bool edges, bool quad) {
  if (!window) return;
  const XYZ P1 = XYZOfPunkt(plane.GetPoint(0, 0)), P2 = XYZOfPunkt(plane.GetPoint(1, 0));
  const XYZ P3 = XYZOfPunkt(plane.GetPoint(0, 1)), P4 = XYZOfPunkt(plane.GetPoint(1, 1));
  if (!FiniteAll(std::array{P1, P2, P3, P4})) return;
  if (edges) {
    Line3D(window, P1, P2);
    // P4 lies diagonally opposite P1, so the outline has to go P1, P2, P4, P3. Taking the points
    // in numeric order would cross the figure.
    if (quad) {
      Line3D(window, P2, P4);
      Line3D(window, P4, P3);
    } else {
      Line3D(window, P2, P3);
    }
    Line3D(window, P3, P1);
    return;
  }
  XYZVector points = PlaneToXYZVector(plane);
  // Inserting at index 2 puts P4 between the second and third point, the same order as the edges
  // above. It needs at least two points from PlaneToXYZVector.
  if (quad) points.insert(points.begin() + 2, P4);
  DrawPolyline3D(window, points, false);
}

void CSketchPainter::DrawGeoLine3D(CPlotCanvas3D* window, CSBGerade line, double diameter) {
  if (!window || !std::isfinite(diameter)) return;
  const XYZ A = XYZOfPunkt(line.GetBasePoint()), B = XYZOfPunkt(line.GetEndPoint());
  if (!Finite(A) || !Finite(B)) return;
  // A negative diameter asks for a plain line. Zero goes to DrawCylinder3D, which draws nothing
  // for it.
  if (diameter < 0.0)
    Line3D(window, A, B);
  else
    DrawCylinder3D(window, A, B, static_cast<float>(diameter), 28);
}

void CSketchPainter::DrawQuadGrid3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, XYZ p3, XYZ p4, int n) {
  // n is the number of cells per direction, so each family has n + 1 lines; n = 4 gives ten lines
  // in all. The sum is formed in double so that the largest int cannot overflow. n = 0 passes and
  // leaves one line per family.
  if (!window || n + 1.0 <= 0.0 || !CountOk(n) || !FiniteAll(std::array{p1, p2, p3, p4})) return;
  auto step = [&](const XYZ& a, const XYZ& b) {
    return n > 0 ? MakeXYZ((b.x - a.x) / n, (b.y - a.y) / n, (b.z - a.z) / n) : MakeXYZ(0, 0, 0);
  };
  // Both ends of the line move by their own step, so opposite edges may differ in length and
  // direction. The four points must be given in order round the outline, since the first family
  // runs from edge p1-p2 to edge p4-p3.
  auto family = [&](XYZ a, XYZ b, const XYZ& da, const XYZ& db) {
    for (int k = 0; k <= n; ++k) {
      Line3D(window, a, b);
      a = Plus(a, da.x, da.y, da.z), b = Plus(b, db.x, db.y, db.z);
    }
  };
  family(p1, p4, step(p1, p2), step(p4, p3));
  family(p1, p2, step(p1, p4), step(p2, p3));
}

void CSketchPainter::DrawBoxDiagonalGrids3D(CPlotCanvas3D* window, XYZ o, XYZ d, int n) {
  if (!window || n + 1.0 <= 0.0 || !CountOk(n) || !Finite(o) || !Finite(d)) return;
  // Each of the three loops draws lines parallel to one axis while the other two coordinates
  // advance together, which places each grid in a diagonal plane of the box. For d = (4,2,6) and n
  // = 2 the lines along x start at (y,z) offsets (0,0), (1,3) and (2,6).
  const double sx = n > 0 ? d.x / n : 0.0, sy = n > 0 ? d.y / n : 0.0, sz = n > 0 ? d.z / n : 0.0;
  for (int k = 0; k <= n; ++k) {
    const XYZ a = Plus(o, 0, k * sy, k * sz);
    Line3D(window, a, Plus(a, d.x, 0, 0));
  }
  for (int k = 0; k <= n; ++k) {
    const XYZ a = Plus(o, k * sx, 0, k * sz);
    Line3D(window, a, Plus(a, 0, d.y, 0));
  }
  for (int k = 0; k <= n; ++k) {
    const XYZ a = Plus(o, k * sx, k * sy, 0);
    Line3D(window, a, Plus(a, 0, 0, d.z));
  }
}

void CSketchPainter::DrawPolyline(CPlotCanvas2D* window, XYVector points) {
  if (!window || !CountOk(points.size()) || !FiniteAll(points)) return;
  // Starting at 1 makes an empty list or a single point draw nothing and avoids subtracting from
  // an unsigned size of 0. The line stays open: the last point is not joined to the first.
  for (size_t i = 1; i < points.size(); ++i) window->DrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

// --- Further 3D solids and markers ----------------------------------------------------------------

void CSketchPainter::ExtrudeContourBetween3D(CPlotCanvas3D* window, XYVector contour, XYZ from, XYZ to) {
  // An empty contour or no control: nothing.
  if (!window || contour.empty() || !CountOk(contour.size()) || !FiniteAll(contour) || !Finite(from) || !Finite(to))
    return;
  FloatArray xy;
  XYVectorToFloatArray(contour, &xy);
  const int id = window->DefineContour(static_cast<int>(contour.size()), xy.data());
  // The id is recorded together with its points in m_Contours; the circles of the cylinder methods
  // are defined without such a record.
  m_Contours.push_back(SketchContour{id, contour});
  const auto a = F3(from), b = F3(to);
  window->DrawExtrusion(a.data(), b.data(), id, id, 0.f);
}

void CSketchPainter::DrawExtrusion3D(CPlotCanvas3D* window, XYZ from, XYZ to, int contourAtFrom, int contourAtTo) {
  if (!window || !Finite(from) || !Finite(to)) return;
  const auto a = F3(from), b = F3(to);
  // A contourAtTo of -1 means the same contour at both ends, hence a constant section.
  window->DrawExtrusion(a.data(), b.data(), contourAtFrom, contourAtTo == -1 ? contourAtFrom : contourAtTo, 0.f);
}

void CSketchPainter::DrawCylinder3D(CPlotCanvas3D* window, XYZ from, XYZ to, float diameter, int segments) {
  const int n = m_Style.m_bExtrusionFlag ? segments : segments / 2;
  if (!window || diameter == 0.f || n < 1 || !CountOk(n) || !std::isfinite(diameter) || !Finite(from) || !Finite(to))
    return;
  // A negative diameter is drawn by its absolute value. The usual 28 segments give 28 contour
  // points with the extrusion flag and 14 without it.
  const std::vector<float> xy = Circle(std::abs(diameter) / 2.0, n);
  int id = window->DefineContour(n, xy.data());
  if (!m_Style.m_bExtrusionFlag) id = -id;
  const auto a = F3(from), b = F3(to);
  window->DrawExtrusion(a.data(), b.data(), id, id, 0.f);
}

void CSketchPainter::DrawCylinder3D(CPlotCanvas3D* window, XYZ from, XYZ to, double size) {
  DrawCylinder3D(window, from, to, static_cast<float>(size), 28);
}

void CSketchPainter::DrawSquareBar3D(CPlotCanvas3D* window, double x, double y, double z1, double z2, double d,
                                     bool draw) {
  if (!window || !draw || !Finite({x, y, z1, z2, d})) return;
  // The bar is centred on x but hangs below y: x = 0, y = 0 and d = 10 span x from -5 to 5 and y
  // from 0 down to -10.
  ExtrudeContour3D(window, {{x - d / 2, y}, {x + d / 2, y}, {x + d / 2, y - d}, {x - d / 2, y - d}}, z1, z2);
}

void CSketchPainter::DrawArrowTip3D(CPlotCanvas3D* window, XYZ P, double s) {
  if (!window || !Finite(P) || !std::isfinite(s)) return;
  // P is the apex and the square base of side s lies s below it; a negative s puts the base above.
  // Only the four sloping faces are drawn, so the base stays open.
  const double x = P.x, y = P.y, z = P.z, h = s / 2.0;
  DrawPolygons3D(window, {{P, MakeXYZ(x - h, y - s, z + h), MakeXYZ(x + h, y - s, z + h)},
                          {P, MakeXYZ(x - h, y - s, z - h), MakeXYZ(x + h, y - s, z - h)},
                          {P, MakeXYZ(x - h, y - s, z - h), MakeXYZ(x - h, y - s, z + h)},
                          {P, MakeXYZ(x + h, y - s, z - h), MakeXYZ(x + h, y - s, z + h)}});
}

void CSketchPainter::DrawGeoPolygon3D(CPlotCanvas3D* window, CSBVieleck polygon) {
  if (!window || !CountOk(polygon.GetVertexCount())) return;
  XYZVector points;
  for (int i = 0; i < polygon.GetVertexCount(); ++i) points.push_back(XYZOfPunkt(polygon.GetVertex(i)));
  if (FiniteAll(points)) DrawPolyline3D(window, points, false);
}

void CSketchPainter::DrawDirectedSymbol3D(CPlotCanvas3D* window, XYZ P, int kind, XYZ direction) {
  // Kind 0 draws nothing, kind 1 adds a block to the symbol, and other kinds give the symbol
  // alone. The size is not a parameter but comes from m_dAux of the current style.
  if (!window || kind == 0 || !Finite(P) || !Finite(direction) || !std::isfinite(m_Style.m_dAux)) return;
  const double s = m_Style.m_dAux;
  window->SetDrawStyle(m_Style.m_nHighlightColor, m_Style.m_bReflective, m_Style.m_pszFontName ? m_Style.m_pszFontName : "",
                       m_Style.m_nFontSize, m_Style.m_fTextHeight);
  const auto at = F3(P);
  // Only whether a component is zero matters, not its sign or length: (0,-3,0) and (0,5,0) both
  // give (0,-1,0).
  const float first[3] = {direction.x != 0.0 ? -1.f : 0.f, direction.y != 0.0 ? -1.f : 0.f,
                          direction.z != 0.0 ? -1.f : 0.f};
  const float second[3] = {0.f, 0.f, 0.f};
  window->DrawDirectedSymbol(at.data(), first, second, static_cast<float>(-s), 1);
  if (kind != 1) return;
  // A block behind the symbol along the first non-zero component, z, y, x.
  const int axis = direction.z != 0.0 ? 2 : direction.y != 0.0 ? 1 : direction.x != 0.0 ? 0 : -1;
  if (axis < 0) return;
  // q is half the side of the block. With s = 100 it is a plate of 50 by 50, 10 thick, reaching
  // from 65 to 75 below P on the chosen axis. It always lies on the negative side, whatever the
  // sign of the direction.
  const double q = 0.25 * s;
  auto corner = [&](double back, double a, double b) {
    double c[3] = {P.x, P.y, P.z};
    c[axis] -= back;
    // The other two axes follow cyclically, so for axis 2 the offset a goes to x and b to y. This
    // lets one formula serve all three orientations.
    c[(axis + 1) % 3] += a;
    c[(axis + 2) % 3] += b;
    return MakeXYZ(c[0], c[1], c[2]);
  };
  XYZ near[4], far[4];
  const double signs[4][2] = {{-q, -q}, {-q, q}, {q, q}, {q, -q}};
  for (int i = 0; i < 4; ++i) {
    near[i] = corner(0.65 * s, signs[i][0], signs[i][1]);
    far[i] = corner(0.75 * s, signs[i][0], signs[i][1]);
  }
  XYZVectorVector faces{{near[0], near[1], near[2], near[3]}, {far[0], far[1], far[2], far[3]}};
  for (int i = 0; i < 4; ++i) faces.push_back({near[i], near[(i + 1) % 4], far[(i + 1) % 4], far[i]});
  DrawPolygons3D(window, faces);
}

void CSketchPainter::MarkPoint3D(CPlotCanvas3D* window, XYZ P, double c, bool axisColours, bool showCoordinates,
                                 int colour, std::string label) {
  if (!window || !Finite(P) || !std::isfinite(c)) return;
  // Keep and the Return3D at the end form a pair. The early return stands before them, so it
  // leaves no style to put back; a new return between them would leave the marker's style on the
  // window.
  const SketchStyle kept = Keep();
  auto style = [&](int col, const char* font, int size, float height) {
    window->SetDrawStyle(col, m_Style.m_bReflective, font, size, height);
  };
  const char* font = m_Style.m_pszFontName ? m_Style.m_pszFontName : "";
  style(colour, font, m_Style.m_nFontSize, m_Style.m_fTextHeight);
  const int colours[3] = {0x4040C0, 0x40C040, 0xC04040};
  for (int axis = 0; axis < 3; ++axis) {
    // Without axisColours the colour set above serves all three lines. Each line reaches c to both
    // sides of P, so it is 2c long.
    if (axisColours) style(colours[axis], font, m_Style.m_nFontSize, m_Style.m_fTextHeight);
    Line3D(window, Plus(P, axis == 0 ? -c : 0, axis == 1 ? -c : 0, axis == 2 ? -c : 0),
           Plus(P, axis == 0 ? c : 0, axis == 1 ? c : 0, axis == 2 ? c : 0));
  }
  const auto at = F3(P);
  // Converting a double outside the range of int is undefined in C++, so c is clamped first. The
  // fraction is cut off: 7.9 becomes 7.
  const int size = static_cast<int>(std::clamp(c, -1e9, 1e9));
  if (showCoordinates) {
    style(0, "Arial", size, static_cast<float>(c / 3.0));
    window->DrawText(at.data(), "(" + FormatDouble(P.x, 2) + "," + FormatDouble(P.y, 2) + "," + FormatDouble(P.z, 2) + ")");
  }
  if (!label.empty()) {
    style(0, "Arial", size, static_cast<float>(c / 3.0));
    window->DrawText(at.data(), label);
  }
  Return3D(window, kept);
}

void CSketchPainter::MarkPoints3D(CPlotCanvas3D* window, XYZVector points, double c, bool axisColours,
                                  bool showCoordinates, int colour, std::string label) {
  // Only the count is tested for the whole list. MarkPoint3D checks each point itself, so one that
  // is not finite is skipped while the others are still drawn. All of them get the same label.
  if (!CountOk(points.size())) return;
  for (const XYZ& p : points) MarkPoint3D(window, p, c, axisColours, showCoordinates, colour, label);
}

void CSketchPainter::MarkPointDefault3D(CPlotCanvas3D* window, XYZ at, std::string label) {
  // The marker scales with the text height of the style: at a height of 3 the lines reach 15 to
  // each side, and the label is written 15 / 3 = 5 high.
  MarkPoint3D(window, at, 5.0 * m_Style.m_fTextHeight, true, false, 0x4040C0, std::move(label));
}

void CSketchPainter::MarkGeoPoint3D(CPlotCanvas3D* window, CSBPunkt point) {
  MarkPoint3D(window, XYZOfPunkt(point), 1.0, true, false, 0x4040C0, "");
}

void CSketchPainter::DrawFigure3D(CPlotCanvas3D* window, XYZ P, double f, bool setUpView, bool redrawAfter) {
  if (!window || !Finite(P) || !std::isfinite(f)) return;
  if (setUpView) {
    window->SetViewOptions(0, 1, 1);
    window->SetBackColor(static_cast<int>(g_Color3DBackground));
  }
  const double a = 0.34 * f, x = P.x, y = P.y, z = P.z;
  // All cylinders run parallel to z, and dx and dy place them around P. The details lie over the
  // large disc, so as long as z is below a each group reaches 0.003 f further out at both ends
  // than the one before. Equal lengths would put overlapping end faces in one plane. With f = 100
  // the large disc has diameter 100 and the steps are 0.3.
  const struct {
    int colour;
    double dx, dy, diameter, from, to;
  } cylinders[] = {{0, -a, a, 0.45 * f, a - 0.003 * f, z + 0.003 * f},
                   {0, a, a, 0.45 * f, a - 0.003 * f, z + 0.003 * f},
                   {0x3CA0FC, 0, 0, f, a, z},
                   {0x4040C0, 0, -0.1 * f, 0.6 * f, a + 0.003 * f, z - 0.003 * f},
                   {0x3CA0FC, 0, 0.07 * f, 0.7 * f, a + 0.006 * f, z - 0.006 * f},
                   {0xC04040, -0.24 * f, 0.2 * f, 0.2 * f, a + 0.009 * f, z - 0.009 * f},
                   {0xC04040, 0.24 * f, 0.2 * f, 0.2 * f, a + 0.009 * f, z - 0.009 * f}};
  // -1 differs from every colour in the table, so the first pass always sets one. Equal neighbours
  // share a call: the seven cylinders need five, and reordering the table would change that.
  int colour = -1;
  for (const auto& c : cylinders) {
    if (c.colour != colour) SetColor3D(window, c.colour, false), colour = c.colour;
    DrawCylinder3D(window, MakeXYZ(x + c.dx, y + c.dy, c.from), MakeXYZ(x + c.dx, y + c.dy, c.to),
                   static_cast<float>(c.diameter), 28);
  }
  if (redrawAfter) window->Redraw();
}

// --- 3D supports ---------------------------------------------------------------------------------

void CSketchPainter::DrawClampedEdge3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, int side, int n) {
  if (!CountOk(n)) return;
  // Fewer than two ticks would make the divisor k - 1 zero or negative, so such a count is
  // replaced by 5.
  const int k = n >= 2 ? n : 5;
  const SketchStyle kept = Keep();
  m_Style.m_nColor = 0;
  m_Style.m_nLineType = 0;
  if (!window) return;
  SendStyle3D(window);
  // Points that are not finite skip only the drawing. The style has already been changed here, so
  // the path must still reach Return3D.
  if (Finite(p1) && Finite(p2)) {
    // b is the x of the supported edge and a the x of the outer tick ends; side 2 swaps them.
    const double a = side == 2 ? p1.x : p2.x, b = side == 2 ? p2.x : p1.x;
    const double step = std::abs(p2.y - p1.y) / (k - 1);
    double y = p1.y;
    // Each tick rises by one step from a to b. For y from 0 to 100 and k = 5 the ticks meet the
    // edge at 0, 25, 50, 75 and 100, the first starting at -25. The step is an absolute value, so
    // they climb from p1.y and p1 has to be the lower end.
    for (int i = 0; i < k; ++i, y += step) ExtrudeContour3D(window, {{a, y - step}, {b, y}}, p1.z, p2.z);
    ExtrudeContour3D(window, {{b, p2.y}, {b, p1.y}}, p1.z, p2.z);
  }
  Return3D(window, kept);
}

void CSketchPainter::DrawPinSupport3D(CPlotCanvas3D* window, XY p, double z1, double z2, double s) {
  const SketchStyle kept = Keep();
  m_Style.m_nColor = 0;
  m_Style.m_nLineType = 0;
  if (!window) return;
  SendStyle3D(window);
  if (Finite(p) && Finite({z1, z2, s})) {
    // A bar along z with a pyramid under each end. With s = 100 the bar has radius 10 and the
    // apexes lie 12 below its axis, which leaves a gap of 2. The pyramids reach down another 75.
    DrawCylinder3D(window, MakeXYZ(p.x, p.y, z1), MakeXYZ(p.x, p.y, z2), static_cast<float>(0.2 * s), 28);
    DrawArrowTip3D(window, MakeXYZ(p.x, p.y - 0.12 * s, z1), 0.75 * s);
    DrawArrowTip3D(window, MakeXYZ(p.x, p.y - 0.12 * s, z2), 0.75 * s);
  }
  Return3D(window, kept);
}

void CSketchPainter::DrawAxesSymbol3D(CPlotCanvas3D* window, XYZ p, XYZ flags, double size) {
  if (!window) return;
  const SketchStyle kept = Keep();
  if (Finite(p) && std::isfinite(size)) {
    const auto at = F3(p);
    // -1 for a flagged axis (NaN counts as flagged), else 0 times -1.
    auto first = [](double flag) { return flag != 0.0 ? -1.f : 0.f * -1.f; };
    const float d1[3] = {first(flags.x), first(flags.y), first(flags.z)};
    // The second direction is the opposite of the first, so flags (1,0,1) give -1 and +1 on x and
    // z and zero on y.
    const float d2[3] = {-d1[0], -d1[1], -d1[2]};
    window->SetDrawStyle(m_Style.m_nHighlightColor, m_Style.m_bReflective,
                         m_Style.m_pszFontName ? m_Style.m_pszFontName : "", m_Style.m_nFontSize,
                         m_Style.m_fTextHeight);
    window->DrawDirectedSymbol(at.data(), d1, d2, static_cast<float>(-size), 1);
  }
  Return3D(window, kept);
}

// --- Masonry panel and screw ----------------------------------------------------------------------

namespace {

// Cuts the opening (c, d) out of the bricks: a brick wholly inside goes, a
// brick with corners inside keeps its part beside the opening (and the
// rest of an L-shaped remainder becomes a brick of its own), and a brick
// that overlaps the opening without a corner in it (an opening narrower
// than a brick) becomes the parts left, right, below and above of it.
void CutOpening(XYPairVector& bricks, XY c, XY d) {
  // New parts are collected apart from bricks. Appending inside the loop could move the storage
  // that the reference b points into, and the parts would be examined again.
  XYPairVector added;
  std::vector<size_t> removed;
  for (size_t i = 0; i < bricks.size(); ++i) {
    XYPair& b = bricks[i];
    // Copies of the original corners: b is changed below, while the parts added afterwards are
    // still measured from the uncut brick.
    const double x1 = b.p1.x, y1 = b.p1.y, x2 = b.p2.x, y2 = b.p2.y;
    const bool X1 = IsBetween(x1, c.x, d.x), Y1 = IsBetween(y1, c.y, d.y), X2 = IsBetween(x2, c.x, d.x),
               Y2 = IsBetween(y2, c.y, d.y);
    // The number of corners inside is the product of the x hits and the y hits, so it can only be
    // 0, 1, 2 or 4.
    const int inside = (X1 && Y1) + (X2 && Y1) + (X1 && Y2) + (X2 && Y2);
    if (X1 && Y1 && X2 && Y2) {
      removed.push_back(i);
      continue;
    }
    if (inside == 0) {
      if (x1 < d.x && x2 > c.x && y1 < d.y && y2 > c.y) {
        // The left and right parts take the full height, the parts below and above only the width
        // lo to hi, so none overlap. A brick (0,0)-(20,10) with an opening (8,-5)-(12,30) leaves
        // (0,0)-(8,10) and (12,0)-(20,10). The tests expect p1 and c to be the lower corners.
        const double lo = std::max(x1, c.x), hi = std::min(x2, d.x);
        if (c.x > x1) added.push_back({{x1, y1}, {c.x, y2}});
        if (x2 > d.x) added.push_back({{d.x, y1}, {x2, y2}});
        if (c.y > y1) added.push_back({{lo, y1}, {hi, c.y}});
        if (y2 > d.y) added.push_back({{lo, d.y}, {hi, y2}});
        removed.push_back(i);
      }
      continue;
    }
    bool cut = false;
    // With one x end inside, the brick is shortened in x and keeps its full height beside the
    // opening.
    if (X1 && !X2 && (Y1 || Y2)) {
      b.p1.x = d.x, cut = true;
    } else if (X2 && !X1 && (Y1 || Y2)) {
      b.p2.x = c.x, cut = true;
    }
    if (!cut) {
      // Reached with a y end inside only when both x ends are inside too, as a single one has been
      // cut above. The brick then loses its upper or lower part.
      if (Y2 && !Y1 && (X1 || X2))
        b.p2.y = c.y;
      else if (Y1 && !Y2 && (X1 || X2))
        b.p1.y = d.y;
    }
    // One corner inside leaves an L. The cut above kept the full-height leg, and this adds the
    // rest. A brick (0,0)-(20,10) with an opening (12,4)-(40,40) becomes (0,0)-(12,10) and
    // (12,0)-(20,4).
    if (inside == 1) {
      if (X1 && Y1)
        added.push_back({{x1, d.y}, {d.x, y2}});
      else if (X2 && Y2)
        added.push_back({{c.x, y1}, {x2, c.y}});
      else if (X1 && Y2)
        added.push_back({{x1, y1}, {d.x, c.y}});
      else
        added.push_back({{c.x, d.y}, {x2, y2}});
    }
  }
  // The indices refer to the unchanged list, so erasing goes from the back and the new parts are
  // appended only afterwards.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) bricks.erase(bricks.begin() + static_cast<long>(*it));
  bricks.insert(bricks.end(), added.begin(), added.end());
}

}  // namespace

void CSketchPainter::DrawMasonryWithOpening3D(CPlotCanvas3D* window, XY A, XY B, double z1, double z2, XY C, XY D,
                                              int brick, int core, double h, double tolerance, double fx, double fy,
                                              double fz, double length, double joint, double recess, bool mirrored) {
  if (!window || !Finite(A) || !Finite(B) || !Finite(C) || !Finite(D) || !Finite({z1, z2, h, length, joint, recess}))
    return;
  // -1 stands for a default taken from the brick height: for h = 10 a recess of 1.5, a joint of 1
  // and a length of 20.
  double r = recess == -1.0 ? 0.15 * h : recess;
  const double j = joint == -1.0 ? 0.1 * h : joint, Lb = length == -1.0 ? 2.0 * h : length;
  // The signs follow the order of the corners, so the core shrinks inwards whichever way A, B, z1
  // and z2 are given. For z1 = 0, z2 = 30 and r = 1.5 it runs from 1.5 to 28.5.
  const double rx = A.x > B.x ? -r : r, ry = A.y > B.y ? -r : r, rz = z2 > z1 ? -r : r;
  auto is = [&](double a, double b, double c) {
    return std::abs(fx - a) < tolerance && std::abs(fy - b) < tolerance && std::abs(fz - c) < tolerance;
  };
  // The two ones name the plane of the wall. If no pattern matches within the tolerance, the
  // bricks are laid in the xy plane, but an opening is ignored.
  const bool xy = is(1, 1, 0), xz = is(1, 0, 1), yz = is(0, 1, 1);
  const bool opening = !(C.x == D.x && C.y == D.y) && xy;

  // A painter of its own takes the styles and colours, so m_Style of the calling object stays as
  // it is.
  CSketchPainter painter;
  painter.InitStyles();
  painter.SetColor3D(window, core, false);
  const double ix1 = A.x + rx, iy1 = A.y + ry, ix2 = B.x - rx, iy2 = B.y - ry;
  auto box = [&](double xa, double ya, double xb, double yb, double za, double zb) {
    painter.ExtrudeContour3D(window, {{xa, ya}, {xa, yb}, {xb, yb}, {xb, ya}}, za, zb);
  };
  if (!opening) {
    box(ix1, iy1, ix2, iy2, z1 - rz, z2 + rz);
  } else {
    // The core is split into strips below and above the opening and pieces left and right of it,
    // each set back by the recess. For a wall (0,0)-(100,50), an opening (40,10)-(60,30) and r =
    // 1.5, the side pieces span y from 8.5 to 31.5 and the strips fill the rest up to 1.5 and
    // 48.5.
    const double yLow = std::max(iy1, C.y - ry), yHigh = std::min(iy2, D.y + ry);
    if (yLow > iy1) box(ix1, iy1, ix2, yLow, z1 - rz, z2 + rz);
    if (iy2 > yHigh) box(ix1, yHigh, ix2, iy2, z1 - rz, z2 + rz);
    if (C.x > ix1) box(ix1, yLow, C.x - rx, yHigh, z1 - rz, z2 + rz);
    if (ix2 > D.x) box(D.x + rx, yLow, ix2, yHigh, z1 - rz, z2 + rz);
  }
  XY from = A, to = B;
  // The pattern is laid in two dimensions, so wall axes are mapped to pattern axes here and mapped
  // back in the drawing loop; both places must agree. In the mirrored case pattern x is -z, which
  // the loop undoes by negating x1 and x2.
  if (xz) {
    from = {A.x, z2}, to = {B.x, z1};
  } else if (yz) {
    from = mirrored ? XY{-z2, B.y} : XY{B.y, z2};
    to = mirrored ? XY{-z1, A.y} : XY{A.y, z1};
  }
  XYPairVector bricks = MakeBrickPattern(from, to, h, Lb, j);
  if (opening) CutOpening(bricks, C, D);
  painter.SetColor3D(window, brick, false);
  for (const XYPair& b : bricks) {
    const double x1 = b.p1.x, y1 = b.p1.y, x2 = b.p2.x, y2 = b.p2.y;
    if (xz) {
      box(x1, A.y, x2, B.y, y1, y2);
    } else if (yz && mirrored) {
      box(A.x, y1, B.x, y2, -x1, -x2);
    } else if (yz) {
      box(A.x, x1, B.x, x2, y1, y2);
    } else {
      box(x1, y1, x2, y2, z1, z2);
    }
  }
  painter.m_SavedStyle.SetDefaults();
  painter.RestoreStyle3D(window);
}

void CSketchPainter::DrawMasonryPanel3D(CPlotCanvas3D* window, XY a, XY b, double z1, double z2, int brick, int core,
                                        double h, double tolerance, double fx, double fy, double fz, double length,
                                        double joint, double recess, bool mirrored) {
  // Two equal opening corners mean no opening, so the shared method draws the core as one box and
  // leaves the bricks uncut.
  DrawMasonryWithOpening3D(window, a, b, z1, z2, {0, 0}, {0, 0}, brick, core, h, tolerance, fx, fy, fz, length, joint,
                           recess, mirrored);
}

void CSketchPainter::DrawScrew3D(CPlotCanvas3D* window, int size, int set, XYZ p1, XYZ p2, double diameter) {
  if (!window) return;
  CPolyField field(window, m_Style.m_nColor, true);
  // SetScrew has to fill the field before Draw; if it returns zero or less, nothing is drawn.
  if (field.SetScrew(size, set, p1, p2, diameter) > 0) field.Draw(nullptr, false, false);
}
