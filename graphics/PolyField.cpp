// Polygon fields: the list, sweeps and transformations (no window system;
// drawing is PolyFieldDraw.cpp).
#include "graphics/PolyField.h"

#include <cmath>

#include "foundation/NumericFunctions.h"
#include "foundation/PointLists.h"
#include "foundation/Routines.h"
#include "geometry/SBMatrix.h"
#include "geometry/SBPunkt.h"

namespace {

// Keeps a list of 3D polygons and builds, joins and transforms it. A sweep turns the path's
// direction into two angles, lays both flat contours out along the local -z axis, rotates them
// about X and then Y, moves them to the start point and hands the two rings to Loft. Loft adds to
// the list as it finds it, so SweepContours and SetLoft empty it first. Adding raw polygons clears
// the triangulated flag; moving, scaling, turning and mirroring leave it as it is.
char Class(double v) { return v < -1e-5 ? '-' : v > 1e-5 ? '+' : '0'; }

// The turns about X and Y (degrees) that carry the local -z axis onto the
// direction (dx, dy, dz) of length L.
void SweepAngles(double dx, double dy, double dz, double L, double* ax, double* by) {
  const double h = OtherLeg(dy, L);
  const double a = RadToDeg(SafeAtan(dy, std::isfinite(h) ? h : 0.0));
  const double b = RadToDeg(SafeAtan(dz, dx));
  // Components within 1e-5 of zero count as zero, so a path parallel to an axis within that margin
  // gets a whole multiple of 90 degrees.
  const char cx = Class(dx), cy = Class(dy), cz = Class(dz);
  *ax = 0.0;
  *by = 0.0;
  if (cx == '0') {
    // A path along +z, such as (0, 0, 5), is turned by 180 degrees about Y; along -z, or with no
    // length at all, both angles stay 0.
    if (cy == '0') {
      *by = cz == '+' ? 180.0 : 0.0;
    } else if (cy == '-') {
      *ax = cz == '0' ? -90.0 : cz == '-' ? 270.0 - a : a + 270.0;
    } else {
      *ax = cz == '0' ? 90.0 : cz == '-' ? 90.0 - a : a + 90.0;
    }
    return;
  }
  if (cy == '0') {
    if (cz == '0')
      *by = cx == '-' ? 90.0 : 270.0;
    else
      *by = cz == '-' ? b : b + 180.0;
    return;
  }
  *ax = cy == '-' ? 270.0 - a : 90.0 - a;
  if (cx == '-')
    *by = cz == '+' ? b + 180.0 : b;
  else
    *by = cz == '-' ? b : b + 180.0;
}

}  // namespace

CPolyField::CPolyField(CPlotCanvas3D* canvas, int colour, bool reflective)
    : m_nColor(colour), m_bReflective(reflective) {
  SetCanvas(canvas);
}

CPolyField& CPolyField::operator=(const CPolyField& other) {
  if (this == &other) return *this;
  m_pCanvas = other.m_pCanvas;
  m_pOwnCanvas = other.m_pOwnCanvas;
  m_bTriangulated = other.m_bTriangulated;
  m_nColor = other.m_nColor;
  m_bReflective = other.m_bReflective;
  m_Polygons = other.m_Polygons;
  return *this;
}

void CPolyField::SetCanvas(CPlotCanvas3D* canvas) {
  m_pCanvas = canvas;
  m_pOwnCanvas.reset();
}

void CPolyField::AddPolygon(XYZVector polygon) {
  m_Polygons.push_back(std::move(polygon));
  m_bTriangulated = false;
}

void CPolyField::AddPolygons(XYZVectorVector polygons) {
  for (XYZVector& p : polygons) m_Polygons.push_back(std::move(p));
  m_bTriangulated = false;
}

// Two triangulated fields give a triangulated one, any other pair does not, even when this list is
// empty. Taking `other` by value lets a field be appended to itself, as the loop then moves points
// out of a copy.
void CPolyField::Append(CPolyField other) {
  const bool both = m_bTriangulated && other.m_bTriangulated;
  for (XYZVector& p : other.m_Polygons) m_Polygons.push_back(std::move(p));
  m_bTriangulated = both;
}

void CPolyField::AppendMoved(CPolyField other, XYZ offset) {
  const bool both = m_bTriangulated && other.m_bTriangulated;
  for (XYZVector& p : other.m_Polygons) {
    MoveXYZVector(&p, offset);
    m_Polygons.push_back(std::move(p));
  }
  m_bTriangulated = both;
}

void CPolyField::Clear() {
  m_Polygons.clear();
  m_bTriangulated = false;
}

void CPolyField::RemovePolygon(int index) {
  if (index < 0 || index >= GetPolygonCount()) return;
  m_Polygons.erase(m_Polygons.begin() + index);
}

void CPolyField::RemovePolygons(int first, int last) {
  if (first < 0 || last >= GetPolygonCount() || first > last) return;
  // Back to front, so that erasing one polygon does not shift those still to go: 2 to 4 erases 4,
  // 3, 2.
  for (int i = last; i >= first; --i) m_Polygons.erase(m_Polygons.begin() + i);
}

int CPolyField::Loft(XYZVector s, XYZVector e) {
  const size_t nS = s.size(), nE = e.size();
  // Rings that do not fit, and an empty ring against a single point,
  // give no solid.
  if ((nS != nE && nS != 1 && nE != 1) || (nS == 0) != (nE == 0)) {
    m_Polygons.clear();
    return 0;
  }
  // The modulo reuses a ring of one point for each side: 1 against 4 gives four sides meeting in a
  // tip plus two end polygons, so 6. The test above also prevents a modulo by 0, as n is above 0
  // only when neither ring is empty.
  const size_t n = std::max(nS, nE);
  for (size_t i = 0; i < n; ++i)
    m_Polygons.push_back({s[i % nS], e[i % nE], e[(i + 1) % nE], s[(i + 1) % nS]});
  if (!s.empty()) s.push_back(s.front());
  if (!e.empty()) e.push_back(e.front());
  m_Polygons.push_back(std::move(s));
  m_Polygons.push_back(std::move(e));
  return static_cast<int>(n + 2);
}

int CPolyField::SweepContours(XYZ from, XYZ to, XYVector startContour, XYVector endContour) {
  m_Polygons.clear();
  m_bTriangulated = false;
  const double L = DistanceXYZ(from, to);
  const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  XYZVector S = XYVectorToXYZVector(startContour, 0.0);
  // -L puts the end contour on the axis that SweepAngles turns: from the origin to (0, 0, 5), the
  // contour at z = -5 comes to z = 5.
  XYZVector E = XYVectorToXYZVector(endContour, -L);
  double ax = 0.0, by = 0.0;
  SweepAngles(dx, dy, dz, L, &ax, &by);
  CSBMatrix m1, m2;
  m1.Rotate(DegToRad(ax), 0.0, 0.0);
  m2.Rotate(0.0, DegToRad(by), 0.0);
  for (XYZVector* ring : {&S, &E}) {
    for (XYZ& p : *ring) {
      const CSBPunkt q = m2.Transform(m1.Transform(CSBPunkt(p.x, p.y, p.z)));
      p = MakeXYZ(q.x + from.x, q.y + from.y, q.z + from.z);
    }
  }
  return Loft(std::move(S), std::move(E));
}

int CPolyField::AddSweep(XYZ from, XYZ to, XYVector contour) { return SweepContours(from, to, contour, contour); }

int CPolyField::SetLoft(XYZVector ringA, XYZVector ringB) {
  m_Polygons.clear();
  m_bTriangulated = false;
  return Loft(std::move(ringA), std::move(ringB));
}

int CPolyField::Move(XYZ offset) {
  for (XYZVector& p : m_Polygons) MoveXYZVector(&p, offset);
  return GetPolygonCount();
}

int CPolyField::Scale(XYZ factors) {
  for (XYZVector& p : m_Polygons) ScaleXYZVector(&p, MakeXYZ(0, 0, 0), factors.x, factors.y, factors.z);
  return GetPolygonCount();
}

void CPolyField::Rotate(double ax, double ay, double az) {
  CSBMatrix mx, my, mz;
  mx.Rotate(ax, 0.0, 0.0);
  my.Rotate(0.0, ay, 0.0);
  mz.Rotate(0.0, 0.0, az);
  for (XYZVector& polygon : m_Polygons)
    for (XYZ& p : polygon) {
      const CSBPunkt q = mz.Transform(my.Transform(mx.Transform(CSBPunkt(p.x, p.y, p.z))));
      p = MakeXYZ(q.x, q.y, q.z);
    }
}

// Reflects at the plane x = x0: with x0 = 2, 5 becomes -1. The corner order is kept, so the
// winding of the polygons flips.
void CPolyField::MirrorX(double x0) {
  for (XYZVector& polygon : m_Polygons)
    for (XYZ& p : polygon) p.x = 2.0 * x0 - p.x;
}

void CPolyField::MirrorY(double y0) {
  for (XYZVector& polygon : m_Polygons)
    for (XYZ& p : polygon) p.y = 2.0 * y0 - p.y;
}
