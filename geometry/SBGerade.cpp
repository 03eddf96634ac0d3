// Lines and segments.
#include "geometry/SBGerade.h"

#include <algorithm>
#include <cmath>

#include "geometry/GeoStream.h"
#include "geometry/SBEbene.h"

using pile::geo::kTol;

// Keeps a base point and a direction vector, which serve as an unbounded line or as the segment
// from parameter 0 to 1, depending on the method called. Positions are passed around as parameters
// t of base + t * direction. GetIntersectionParam solves for t, Intersect confirms the point on
// the other line, and Contains turns points back into parameters, with an optional segment limit.
// Feet, spans and extensions build on these, while the in-plane methods measure angles in a given
// plane and use its frame to return to space.
CSBGerade::CSBGerade() { m_nTypeCode = pile::geo::kCodeGerade; }

CSBGerade::CSBGerade(const CSBPunkt& p1, const CSBPunkt& p2) : m_B(p1), m_D(p2 - p1) {
  m_nTypeCode = pile::geo::kCodeGerade;
}

// The type of the second argument decides its meaning, here and in Set. From base (1,0,0), the
// CSBPunkt (3,0,0) is an end point and gives direction (2,0,0); the CSBVektor (3,0,0) is the
// direction itself.
CSBGerade::CSBGerade(const CSBPunkt& base, const CSBVektor& direction) : m_B(base), m_D(direction) {
  m_nTypeCode = pile::geo::kCodeGerade;
}

CSBGerade::CSBGerade(const CSBGerade& other) : CSBGeoObjekt(other), m_B(other.m_B), m_D(other.m_D) {
  m_nTypeCode = pile::geo::kCodeGerade;
}

void CSBGerade::Set(const CSBPunkt& p1, const CSBPunkt& p2) {
  m_B = p1;
  m_D = p2 - p1;
}

void CSBGerade::Set(const CSBPunkt& base, const CSBVektor& direction) {
  m_B = base;
  m_D = direction;
}

void CSBGerade::Set(const CSBGerade& other) {
  m_B = other.m_B;
  m_D = other.m_D;
}

CSBGerade& CSBGerade::operator=(const CSBGerade& other) {
  Set(other);
  return *this;
}

CSBPunkt CSBGerade::GetBasePoint() const { return CSBPunkt(m_B.x, m_B.y, m_B.z); }

CSBPunkt CSBGerade::GetEndPoint() const { return CSBPunkt(m_B.x + m_D.x, m_B.y + m_D.y, m_B.z + m_D.z); }

CSBPunkt CSBGerade::GetPoint(double t) const {
  return CSBPunkt(m_B.x + t * m_D.x, m_B.y + t * m_D.y, m_B.z + t * m_D.z);
}

double CSBGerade::GetLength(double f) const { return m_D.GetLength(f); }

bool CSBGerade::IsDegenerate() const { return m_D.IsZero(); }

bool CSBGerade::Contains(const CSBPunkt& p, double* t, int segment) const {
  if (IsDegenerate()) return false;
  double s = 0.0;
  bool onLine = m_D.IsParallel(p - m_B, &s);
  // Written before the checks below, so a caller gets the parameter of a point beyond the segment
  // even though the result is false; GetExtension relies on it.
  if (t) *t = s;
  if (!onLine) return false;
  if (!segment) return true;
  // The tolerance applies to the parameter, so in space it grows with length: 1e-6 on a segment
  // 1000 long is 0.001.
  return s >= -kTol && s <= pile::geo::kSegmentEnd;
}

// Solves base + t*d = c + s*e in two coordinates, dropping s. The third is not checked, so skew
// lines also yield a t; Intersect adds that check. With base 0, d = (1,0,0), c = (2,-1,0), e =
// (0,1,0) the pivot is y: k = -1, r = -2 / -1 = 2. A k near 0 means the directions look parallel
// in that pair, so another pair is tried; if none is left the lines are parallel.
bool CSBGerade::GetIntersectionParam(const CSBGerade& other, double* t) const {
  if (IsDegenerate() || other.IsDegenerate()) return false;
  const double bx = m_B.x, by = m_B.y, bz = m_B.z;
  const double dx = m_D.x, dy = m_D.y, dz = m_D.z;
  const double cx = other.m_B.x, cy = other.m_B.y, cz = other.m_B.z;
  const double ex = other.m_D.x, ey = other.m_D.y, ez = other.m_D.z;
  double k;
  bool found = false;
  double r = 0.0;
  // Eliminate s through a pivot coordinate of the other direction, trying
  // the coordinate pairs in a fixed order.
  if (std::fabs(ex) > kTol) {
    k = dx / ex * ey - dy;
    if (std::fabs(k) > kTol) {
      r = (by - cy - (bx - cx) / ex * ey) / k;
      found = true;
    } else {
      k = dx / ex * ez - dz;
      if (std::fabs(k) > kTol) {
        r = (bz - cz - (bx - cx) / ex * ez) / k;
        found = true;
      }
    }
  }
  if (!found && std::fabs(ey) > kTol) {
    k = dy / ey * ex - dx;
    if (std::fabs(k) > kTol) {
      r = (bx - cx - (by - cy) / ey * ex) / k;
      found = true;
    } else {
      k = dy / ey * ez - dz;
      if (std::fabs(k) > kTol) {
        r = (bz - cz - (by - cy) / ey * ez) / k;
        found = true;
      }
    }
  }
  if (!found && std::fabs(ez) > kTol) {
    k = dz / ez * ex - dx;
    if (std::fabs(k) > kTol) {
      r = (bx - cx - (bz - cz) / ez * ex) / k;
      found = true;
    } else {
      k = dz / ez * ey - dy;
      if (std::fabs(k) > kTol) {
        r = (by - cy - (bz - cz) / ez * ey) / k;
        found = true;
      }
    }
  }
  if (!found) return false;
  if (t) *t = r;
  return true;
}

bool CSBGerade::Intersect(const CSBGerade& other, CSBPunkt& p) const {
  double t = 0.0;
  if (!GetIntersectionParam(other, &t)) return false;
  CSBPunkt x = GetPoint(t);
  double s = 0.0;
  // Rejects skew lines: the point found must also lie on the other line. Neither line is bounded
  // here, and p is written on success alone.
  if (!other.m_D.IsParallel(x - other.m_B, &s)) return false;
  p = x;
  return true;
}

bool CSBGerade::IntersectTol(const CSBGerade& other, CSBPunkt& p, double tol) const {
  double t = 0.0;
  if (!GetIntersectionParam(other, &t)) return false;
  CSBPunkt x = GetPoint(t);
  double s = 0.0;
  if (!other.m_D.IsParallel(x - other.m_B, &s, tol)) return false;
  p = x;
  return true;
}

// Not symmetric: this line is unbounded, the other counts as a segment.
bool CSBGerade::IntersectsSegment(const CSBGerade& other) const {
  CSBPunkt x;
  return Intersect(other, x) && x.IsOnSegment(other.GetBasePoint(), other.GetEndPoint());
}

bool CSBGerade::GetPerpendicular(const CSBPunkt& p, CSBGerade& out) const {
  if (IsDegenerate()) return false;
  double t = m_D.Dot(p - m_B) / m_D.Dot(m_D);
  // This is the foot minus p, so out runs from p to the foot. For base 0, direction (4,0,0) and p
  // = (1,3,0): t = 4/16, dir = (0,-3,0), foot (1,0,0). When p lies on the line, out is set with no
  // length and the result is false.
  CSBVektor dir = CSBVektor(m_B - p) + m_D * t;
  out.Set(p, dir);
  return !out.IsDegenerate();
}

bool CSBGerade::GetFootParam(const CSBPunkt& p, double* t, double* dist) const {
  if (IsDegenerate()) return false;
  CSBGerade perp;
  CSBPunkt foot;
  double d;
  if (GetPerpendicular(p, perp)) {
    d = perp.GetLength(1.0);
    foot = perp.GetEndPoint();
  } else {
    // The line is known not to be degenerate, so a failed perpendicular means p is its own foot.
    d = 0.0;
    foot = p;
  }
  if (dist) *dist = d;
  return Contains(foot, t, 0);
}

bool CSBGerade::GetFoot(const CSBPunkt& p, CSBPunkt& foot, double* dist) const {
  if (IsDegenerate()) return false;
  double t = 0.0;
  bool ok = GetFootParam(p, &t, dist);
  foot = GetPoint(t);
  return ok;
}

bool CSBGerade::IsNearerToEnd(const CSBPunkt& p, int* result) const {
  double t = 0.0;
  if (!GetFootParam(p, &t, nullptr)) return false;
  if (result) *result = t >= 0.5 ? 1 : 0;
  return true;
}

bool CSBGerade::GetDistance(const CSBGerade& other, double* d) const {
  if (IsDegenerate() || other.IsDegenerate()) return false;
  CSBVektor c = m_D.Cross(other.m_D);
  double len = c.GetLength(1.0);
  double r;
  if (len <= kTol) {
    CSBGerade perp;
    r = GetPerpendicular(other.GetBasePoint(), perp) ? perp.GetLength(1.0) : 0.0;
  } else {
    // The triple product keeps its sign for lines that are not parallel, whereas the parallel
    // branch gives a plain length. For the X axis against a Y-directed line through (0,0,3) it is
    // -3.
    r = Det3(m_D, other.m_D, m_B - other.m_B) / len;
  }
  if (d) *d = r;
  return true;
}

bool CSBGerade::GetDistanceToPoint(const CSBPunkt& p, double* d) const {
  double t = 0.0;
  if (Contains(p, &t, 0)) {
    if (d) *d = 0.0;
    return true;
  }
  return GetDistance(CSBGerade(p, m_D), d);
}

int CSBGerade::GetAngle(const CSBGerade& other, double* angle) const { return m_D.GetAngle(other.m_D, angle); }

bool CSBGerade::GetAngleInPlane(double* angle, const CSBEbene& plane) const {
  return m_D.GetAngleInPlane(angle, plane);
}

bool CSBGerade::IsParallelInPlane(const CSBGerade& other, const CSBEbene& plane) const {
  double a1 = 0.0, a2 = 0.0;
  if (!GetAngleInPlane(&a1, plane) || !other.GetAngleInPlane(&a2, plane)) return false;
  // The absolute value accepts opposite directions too. Cosine is flat there, so 1e-6 admits about
  // 0.0014 radians.
  return std::fabs(std::fabs(std::cos(a1 - a2)) - 1.0) <= kTol;
}

bool CSBGerade::IsPerpendicularInPlane(const CSBGerade& other, const CSBEbene& plane) const {
  double a1 = 0.0, a2 = 0.0;
  if (!GetAngleInPlane(&a1, plane) || !other.GetAngleInPlane(&a2, plane)) return false;
  return std::fabs(std::fabs(std::sin(a1 - a2)) - 1.0) <= kTol;
}

bool CSBGerade::GetParallel(CSBGerade& out, double dist, const CSBEbene& plane) const {
  double a = 0.0;
  if (!GetAngleInPlane(&a, plane)) return false;
  // A quarter turn gives the offset perpendicular to the line within the plane: angle 0 and dist 2
  // lead to about (0,2,0), and a negative dist goes to the other side. Both ends move by the same
  // vector, so length and direction are kept.
  a += pile::geo::kPi / 2.0;
  CSBPunkt offset(dist * std::cos(a), dist * std::sin(a), 0.0);
  // The offset is carried into space by the plane's frame moved to the
  // line's start and then to its end.
  CSBEbene aux(GetBasePoint(), plane.GetAxisU(), plane.GetAxisV());
  CSBPunkt p1, p2;
  aux.ToGlobal(offset, p1);
  aux.SetAxes(GetEndPoint(), plane.GetAxisU(), plane.GetAxisV());
  aux.ToGlobal(offset, p2);
  out.Set(p1, p2);
  return !out.IsDegenerate();
}

bool CSBGerade::GetPerpendicularAt(CSBGerade& out, double t, double len, const CSBEbene& plane) const {
  double a = 0.0;
  if (!GetAngleInPlane(&a, plane)) return false;
  a += pile::geo::kPi / 2.0;
  CSBPunkt f = GetPoint(t);
  CSBPunkt offset(len * std::cos(a), len * std::sin(a), 0.0);
  CSBEbene aux(f, plane.GetAxisU(), plane.GetAxisV());
  CSBPunkt e;
  aux.ToGlobal(offset, e);
  out.Set(f, e);
  return !out.IsDegenerate();
}

// Both ends turn about the point at t, so 0 pivots on the start and 0.5 on the middle. All points
// are taken before Set changes the line.
void CSBGerade::Rotate(double t, double angle, const CSBEbene& plane) {
  CSBPunkt c = GetPoint(t);
  CSBPunkt s = GetBasePoint();
  CSBPunkt e = GetEndPoint();
  s.RotateAbout(c, angle, plane);
  e.RotateAbout(c, angle, plane);
  Set(s, e);
}

void CSBGerade::Reverse() {
  CSBPunkt s = GetBasePoint();
  CSBPunkt e = GetEndPoint();
  Set(e, s);
}

CSBGerade CSBGerade::GetReversed() const { return CSBGerade(GetEndPoint(), GetBasePoint()); }

// The codes pick planes as in CSBEbene::SetAxisPlane, except that an unknown code fails here. A
// base height of 4 falling by 2 per unit of t hits at t = 2.
bool CSBGerade::IntersectAxisPlane(CSBPunkt& p, char code) const {
  double d, b;
  switch (code) {
    case 0:
      d = m_D.z;
      b = m_B.z;
      break;
    case 1:
      d = m_D.y;
      b = m_B.y;
      break;
    case 2:
      d = m_D.x;
      b = m_B.x;
      break;
    default:
      return false;  // no coordinate plane has this code
  }
  if (std::fabs(d) <= kTol) return false;
  p = GetPoint(-b / d);
  return true;
}

bool CSBGerade::GetSpan(const CSBGerade& other, CSBGerade* out) const {
  if (!out || IsDegenerate() || other.IsDegenerate()) return false;
  double s0 = 0.0, s1 = 0.0;
  if (!Contains(other.GetBasePoint(), &s0, 0) || !Contains(other.GetEndPoint(), &s1, 0)) return false;
  CSBPunkt start = (s0 < 0.0 || s1 < 0.0) ? GetPoint(std::min(s0, s1)) : GetPoint(0.0);
  CSBPunkt end = (s0 > 1.0 || s1 > 1.0) ? GetPoint(std::max(s0, s1)) : GetPoint(1.0);
  out->Set(start, end);
  return true;
}

bool CSBGerade::GetExtension(const CSBGerade& seg, int forward, CSBGerade& out, int bounded) const {
  CSBPunkt x;
  if (!Intersect(seg, x)) return false;
  double t = 0.0;
  if (bounded && !Contains(x, &t, 1)) return false;
  double s = 0.0;
  // This line is the limit that seg is extended to, so a hit already on seg needs no extension.
  // For seg (0,0)-(2,0) and a limit at x = 5, s = 2.5: forward gives (2,0)-(5,0), backward fails
  // because the hit lies past the end.
  if (seg.Contains(x, &s, 1)) return false;
  if (forward) {
    if (s < 0.0) return false;
    out.Set(seg.GetEndPoint(), x);
  } else {
    if (s > 1.0) return false;
    out.Set(seg.GetBasePoint(), x);
  }
  return true;
}

// Six doubles, base then direction rather than end point, in the order AppendTo writes them; a
// short read changes nothing.
bool CSBGerade::ReadFrom(pile::geo::Source& src) {
  unsigned char b[48];
  if (!pile::geo::TakeExact(src, b, sizeof b)) return false;
  m_B.Set(pile::geo::LoadDouble(b), pile::geo::LoadDouble(b + 8), pile::geo::LoadDouble(b + 16));
  m_D.Set(pile::geo::LoadDouble(b + 24), pile::geo::LoadDouble(b + 32), pile::geo::LoadDouble(b + 40));
  return true;
}

void CSBGerade::AppendTo(std::string& bytes) const {
  for (double v : {m_B.x, m_B.y, m_B.z, m_D.x, m_D.y, m_D.z}) pile::geo::AppendDouble(bytes, v);
}
