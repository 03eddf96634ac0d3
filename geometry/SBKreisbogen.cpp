// Circles and circular arcs.
#include "geometry/SBKreisbogen.h"

#include <algorithm>
#include <cmath>

#include "geometry/GeoFunctions.h"
#include "geometry/GeoStream.h"

using pile::geo::kPi;
using pile::geo::kTol;
using pile::geo::kTwoPi;

namespace {

// Distance on the circle between two angles that differ by x in [0, 2π).
double Fold(double x) { return std::min(x, kTwoPi - x); }

}  // namespace

CSBKreisbogen::CSBKreisbogen() {
  m_nTypeCode = pile::geo::kCodeKreisbogen;
  SetArc(0.0, 0.0, 0.0);
}

// The base part is default-built and then filled by SetFrom, so the type code has to be set here
// by hand.
CSBKreisbogen::CSBKreisbogen(const CSBKreisbogen& other) : CSBFlaeche() {
  m_nTypeCode = pile::geo::kCodeKreisbogen;
  SetFrom(other);
}

CSBKreisbogen::CSBKreisbogen(const CSBEbene& plane, double r, double start, double sweep) {
  m_nTypeCode = pile::geo::kCodeKreisbogen;
  Set(plane, r, start, sweep);
}

CSBKreisbogen::CSBKreisbogen(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3, double r, double start,
                             double sweep) {
  m_nTypeCode = pile::geo::kCodeKreisbogen;
  Set(p1, p2, p3, r, start, sweep);
}

// SetThroughPoints can give up before it reaches SetArc. The zero radius set first makes IsEmpty
// report 1 in that case, which is how a caller notices the failure, since a constructor cannot
// return it.
CSBKreisbogen::CSBKreisbogen(const CSBEbene& plane, const CSBPunkt& a, const CSBPunkt& b, const CSBPunkt& c) {
  m_nTypeCode = pile::geo::kCodeKreisbogen;
  SetArc(0.0, 0.0, 0.0);
  SetThroughPoints(plane, a, b, c);
}

void CSBKreisbogen::SetFrom(const CSBKreisbogen& other) {
  SetAxes(other.m_O, other.m_U, other.m_V);
  SetArc(other.m_dRadius, other.m_dStart, other.m_dSweep);
}

void CSBKreisbogen::Set(const CSBEbene& plane, double r, double start, double sweep) {
  CSBEbene::Assign(plane);
  SetArc(r, start, sweep);
}

void CSBKreisbogen::Set(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3, double r, double start,
                        double sweep) {
  SetFromPoints(p1, p2, p3);
  SetArc(r, start, sweep);
}

// Sets the three arc values together. A sweep that normalises to about zero becomes a full turn,
// so start = end means the whole circle, not an arc of no length.
void CSBKreisbogen::SetArc(double r, double start, double sweep) {
  m_dRadius = std::fabs(r);
  m_dStart = NormalizeAngle(start);
  m_dSweep = NormalizeAngle(sweep);
  if (std::fabs(m_dSweep) <= kTol) m_dSweep = kTwoPi;
}

CSBKreisbogen& CSBKreisbogen::operator=(const CSBKreisbogen& other) {
  if (this != &other) SetFrom(other);
  return *this;
}

int CSBKreisbogen::IsEmpty() const { return (IsDegenerate() || m_dRadius <= kTol) ? 1 : 0; }

// GetParams serves here as the test that the point lies in the plane; u and v are not used. The
// angle is measured from m_dStart, not from the plane's first axis. It is written even when the
// point is on the circle but outside the arc: with start 0 and sweep π/2, a point at π gives angle
// = π and returns 0 if onArcOnly is set, otherwise 1. Earlier failures leave angle untouched.
int CSBKreisbogen::IsOnBoundary(const CSBPunkt& point, double* angle, int onArcOnly) const {
  if (IsEmpty()) return 0;
  double u = 0.0, v = 0.0;
  if (!GetParams(point, &u, &v)) return 0;
  CSBPunkt local;
  if (!ToLocal(point, local)) return 0;
  CSBVektor q(local);
  if (std::fabs(q.GetLength(1.0) - m_dRadius) > kTol) return 0;
  double theta = 0.0;
  if (!q.GetAngleInPlane(&theta, pile::geo::PlaneXY())) return 0;
  double a = NormalizeAngle(theta - m_dStart);
  if (angle) *angle = a;
  if (!onArcOnly) return 1;
  // The last test accepts a point a hair before the start, whose normalised angle is close to 2π
  // instead of 0.
  return (IsFullCircle() || a <= m_dSweep + kTol || a >= kTwoPi - kTol) ? 1 : 0;
}

int CSBKreisbogen::IntersectLine(const CSBGerade& line, std::vector<CSBPunkt>& points) const {
  CSBPunkt pts[2];
  int n = IntersectLinePoints(line, pts);
  points.assign(pts, pts + n);
  return n;
}

// Tests the whole disk in the plane, rim included within kTol. The start and sweep play no part,
// so a quarter arc contains the same points as the full circle.
int CSBKreisbogen::Contains(const CSBPunkt& point) const {
  if (IsEmpty()) return 0;
  double u = 0.0, v = 0.0;
  if (!GetParams(point, &u, &v)) return 0;
  CSBPunkt l;
  ToLocal(point, l);
  return (m_dRadius - std::sqrt(l.x * l.x + l.y * l.y) >= -kTol) ? 1 : 0;
}

CSBPunkt CSBKreisbogen::GetCenter() const { return CSBPunkt(m_O); }

// The lower bound still matters although SetArc turns a zero sweep into a full turn: ReadFrom
// stores a tiny positive sweep as it stands.
bool CSBKreisbogen::IsFullCircle() const { return m_dSweep <= kTol || m_dSweep + kTol >= kTwoPi; }

// phi counts from the arc's start, so 0 gives the start point and m_dSweep the end. It is not
// limited to the sweep.
CSBPunkt CSBKreisbogen::GetPointAt(double phi) const {
  CSBPunkt p(m_dRadius * std::cos(m_dStart + phi), m_dRadius * std::sin(m_dStart + phi), 0.0);
  ToGlobal(p);
  return p;
}

CSBPunkt CSBKreisbogen::GetStartPoint() const { return GetPointAt(0.0); }

// Appends to chords without clearing it. Neighbouring chords compute their shared corner from the
// same expression, so they join without a gap. A sweep of π in 4 parts gives corners at 0, π/4,
// π/2, 3π/4 and π.
int CSBKreisbogen::GetChords(std::vector<CSBGerade>& chords, int n) const {
  if (IsEmpty()) return 0;
  int k = GetSegmentCount(m_dSweep, n);
  if (k <= 0) return 0;
  for (int i = 0; i < k; ++i)
    chords.emplace_back(GetPointAt(i * m_dSweep / k), GetPointAt((i + 1) * m_dSweep / k));
  return k;
}

int CSBKreisbogen::GetPoints(std::vector<CSBPunkt>& points, int n) const {
  if (IsEmpty()) return 0;
  int k = GetSegmentCount(m_dSweep, n);
  if (k <= 0) return 0;
  // One point more than there are segments. On a full circle the last point therefore repeats the
  // first, up to rounding.
  for (int i = 0; i <= k; ++i) points.push_back(GetPointAt(i * m_dSweep / k));
  return k + 1;
}

// Meets the unbounded line with the full circle; callers that need the arc or the segment filter
// the result. Entries of pts beyond the returned count are not written. A line that crosses the
// plane has one candidate, its piercing point, which counts if it lies on the circle.
int CSBKreisbogen::IntersectLinePoints(const CSBGerade& line, CSBPunkt pts[2]) const {
  if (IsEmpty() || line.IsDegenerate()) return 0;
  CSBPunkt x;
  if (CSBEbene::IntersectLine(line, x)) {
    if (!IsOnBoundary(x, nullptr, 0)) return 0;
    pts[0] = x;
    return 1;
  }
  // Parallel to the plane: only a line lying in it can meet the circle.
  CSBPunkt a0, a1;
  ToLocal(line.GetPoint(0.0), a0);
  ToLocal(line.GetPoint(1.0), a1);
  if (std::fabs(a0.z) > kTol || std::fabs(a1.z) > kTol) return 0;
  const double bx = a0.x, by = a0.y, dx = a1.x - a0.x, dy = a1.y - a0.y;
  double c = bx * bx + by * by - m_dRadius * m_dRadius;
  double k = 2.0 * dx * bx + 2.0 * dy * by;
  double a = dx * dx + dy * dy;
  if (std::fabs(a) <= kTol) return 0;
  // Solves a·t² + k·t + c = 0 in the form t = -h ± sqrt(h² - c/a). For radius 5 and a line from
  // (-10, 3) along (1, 0): c = 84, k = -20, a = 1, so h = -10, disc = 16 and t = 6 or 14, the
  // points (-4, 3) and (4, 3).
  double h = k / a / 2.0;
  double disc = h * h - c / a;
  if (disc < 0.0) return 0;
  // A discriminant within kTol of zero is a touching line, reported as one point instead of two
  // nearly equal ones.
  int count = disc <= kTol ? 1 : 2;
  double root = std::sqrt(disc);
  auto at = [&](double t) {
    CSBPunkt p(a0.x + t * (a1.x - a0.x), a0.y + t * (a1.y - a0.y), a0.z + t * (a1.z - a0.z));
    ToGlobal(p);
    return p;
  };
  // The smaller parameter comes first, so pts[0] precedes pts[1] along the line's direction.
  pts[0] = at(-h - root);
  if (count == 2) pts[1] = at(-h + root);
  return count;
}

// Subtracting the two circle equations leaves a straight line through their common points, and
// cutting this circle with that line gives the result. Both sweeps are ignored.
int CSBKreisbogen::IntersectCircle(const CSBKreisbogen& other, CSBPunkt pts[2]) const {
  if (IsEmpty() || other.IsEmpty()) return 0;
  double u = 0.0, v = 0.0;
  CSBPunkt oc(other.m_O);
  if (!GetParams(oc, &u, &v) || !GetParams(oc + other.m_U, &u, &v) || !GetParams(oc + other.m_V, &u, &v))
    return 0;  // not coplanar
  CSBPunkt c1, c2;
  ToLocal(CSBPunkt(m_O), c1);
  ToLocal(oc, c2);
  // Equal centres make A and B both zero, leaving nothing to divide by. Two identical circles
  // therefore report no points.
  if (c1 == c2) return 0;  // concentric
  const double x1 = c1.x, y1 = c1.y, x2 = c2.x, y2 = c2.y;
  const double r1 = m_dRadius, r2 = other.m_dRadius;
  // The radical line A·x + B·y = C.
  double A = 2.0 * (x2 - x1);
  double B = 2.0 * (y2 - y1);
  double C = r1 * r1 - x1 * x1 - y1 * y1 - (r2 * r2 - x2 * x2 - y2 * y2);
  CSBPunkt p1, p2;
  // Two points on the line are found by solving for y, or for x when B is about zero. Radii 5 with
  // centres (0, 0) and (6, 0) give A = 12, B = 0, C = 36, so the line is x = 3 and the circles
  // meet at (3, 4) and (3, -4).
  if (std::fabs(B) > kTol) {
    p1.Set(0.0, C / B, 0.0);
    p2.Set(1.0, C / B - A / B, 0.0);
  } else {
    p1.Set(C / A, 0.0, 0.0);
    p2.Set(C / A - B / A, 1.0, 0.0);
  }
  ToGlobal(p1);
  ToGlobal(p2);
  return IntersectLinePoints(CSBGerade(p1, p2), pts);
}

// Chooses the intersection that belongs to the wanted end of the arc. Distances run the shorter
// way round the circle: s to the start, e to the end. A point qualifies if it is strictly nearer
// to the wanted end; of two that qualify the closer wins, and a point exactly midway suits
// neither. With sweep π/2 and points at 0.2 and 1.5, nearStart picks the first, otherwise the
// second. count must be at least 1, and pts needs room for two because a single point is
// duplicated into pts[1].
int CSBKreisbogen::PickIntersection(CSBPunkt pts[2], int count, int nearStart, CSBPunkt& out) const {
  double phi0 = 0.0, phi1 = 0.0;
  IsOnBoundary(pts[0], &phi0, 0);
  if (count < 2) {
    pts[1] = pts[0];
    phi1 = phi0;
  } else {
    IsOnBoundary(pts[1], &phi1, 0);
  }
  double s0 = Fold(phi0), s1 = Fold(phi1);
  double e0 = Fold(std::fabs(phi0 - m_dSweep)), e1 = Fold(std::fabs(phi1 - m_dSweep));
  int pick;
  if (nearStart) {
    if (e0 <= s0 && e1 <= s1) return 0;
    if (e0 > s0 && e1 > s1)
      pick = s0 < s1 ? 0 : 1;
    else
      pick = e0 > s0 ? 0 : 1;
  } else {
    if (e0 >= s0 && e1 >= s1) return 0;
    if (e0 < s0 && e1 < s1)
      pick = e0 < e1 ? 0 : 1;
    else
      pick = e0 < s0 ? 0 : 1;
  }
  out = pts[pick];
  return 1;
}

int CSBKreisbogen::GetIntersectionWithLine(const CSBGerade& line, int nearStart, CSBPunkt& out) const {
  CSBPunkt pts[2];
  int n = IntersectLinePoints(line, pts);
  if (n == 0) return 0;
  return PickIntersection(pts, n, nearStart, out);
}

int CSBKreisbogen::GetIntersectionWithArc(const CSBKreisbogen& other, int nearStart, CSBPunkt& out) const {
  CSBPunkt pts[2];
  int n = IntersectCircle(other, pts);
  if (n == 0) return 0;
  return PickIntersection(pts, n, nearStart, out);
}

// Lengthens seg until it first hits the arc. Contains is called for its parameter s as well as its
// answer: points already on the segment are skipped, then forward takes the smallest s above 1 and
// backward the largest s below 0. Hits at 1.5 and 3 give 1.5. The result starts at the segment's
// end or base, so a backward extension runs against seg's direction.
int CSBKreisbogen::GetExtension(const CSBGerade& seg, int forward, CSBGerade& out) const {
  CSBPunkt pts[2];
  int n = IntersectLinePoints(seg, pts);
  if (n == 0) return 0;
  int best = -1;
  double bestS = 0.0;
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    if (seg.Contains(pts[i], &s, 1)) continue;
    if (!IsOnBoundary(pts[i], nullptr, 1)) continue;
    if (forward) {
      if (s > 1.0 && (best < 0 || s < bestS)) {
        best = i;
        bestS = s;
      }
    } else {
      if (s < 0.0 && (best < 0 || s > bestS)) {
        best = i;
        bestS = s;
      }
    }
  }
  if (best < 0) return 0;
  out.Set(forward ? seg.GetEndPoint() : seg.GetBasePoint(), pts[best]);
  return 1;
}

// Takes the radius direction at half the length, turns it by a right angle and lays it off both
// ways from the touching point, which is thus the middle. At angle 0 with radius 2 and len 1, the
// ends are (2, -0.5) and (2, 0.5).
int CSBKreisbogen::GetTangent(double phi, double len, CSBGerade& out) const {
  if (IsEmpty() || len <= kTol) return 0;
  double psi = m_dStart + phi;
  CSBPunkt p(m_dRadius * std::cos(psi), m_dRadius * std::sin(psi), 0.0);
  CSBPunkt t(len / 2.0 * std::cos(psi), len / 2.0 * std::sin(psi), 0.0);
  t.RotateInPlane(kPi / 2.0, pile::geo::PlaneXY());
  CSBPunkt a = p - t, b = p + t;
  ToGlobal(a);
  ToGlobal(b);
  out.Set(a, b);
  return 1;
}

// Moves p along its ray from the centre onto the circle and takes the angle there. With radius 5
// and p at distance 3, the ray parameter is 5/3 and dist is 2. dist is written before the plane
// test in IsOnBoundary, so it may be set although the call returns 0.
int CSBKreisbogen::GetAngleOf(const CSBPunkt& p, double* angle, double* dist) const {
  if (IsEmpty()) return 0;
  CSBGerade g(CSBPunkt(m_O), p);
  if (g.IsDegenerate()) return 0;  // p at the centre
  double len = g.GetLength(1.0);
  CSBPunkt q = g.GetPoint(m_dRadius / len);
  if (dist) *dist = std::fabs(len - m_dRadius);
  return IsOnBoundary(q, angle, 0);
}

// Nearest on the full circle, so q can lie outside the sweep. At the centre there is no nearest
// point and the call returns 0.
int CSBKreisbogen::GetNearestPoint(const CSBPunkt& p, CSBPunkt& q, double* dist) const {
  double angle = 0.0;
  if (!GetAngleOf(p, &angle, dist)) return 0;
  q = GetPointAt(angle);
  return 1;
}

// Compares the angle from the start with half the sweep, so a point beyond the arc's end also
// gives 1.
int CSBKreisbogen::IsInSecondHalf(const CSBPunkt& p, int* result) const {
  double angle = 0.0;
  if (!GetAngleOf(p, &angle, nullptr)) return 0;
  if (result) *result = angle >= 0.5 * m_dSweep ? 1 : 0;
  return 1;
}

// Unlike IsInSecondHalf, this compares distances the shorter way round the circle. If p is not on
// the circle, phi stays 0 and the answer is false.
bool CSBKreisbogen::IsNearerToEnd(const CSBPunkt& p) const {
  double phi = 0.0;
  IsOnBoundary(p, &phi, 0);
  return Fold(phi) > Fold(std::fabs(phi - m_dSweep));
}

// Measures from the centre to the full circle, so it also works at the centre itself, where
// GetAngleOf fails. With radius 5, a point 3 from the centre gives d = 2 and side 0.
int CSBKreisbogen::GetDistance(const CSBPunkt& p, double* d, int* side) const {
  if (IsEmpty()) return 0;
  CSBVektor v = CSBVektor(p) - m_O;
  double len = v.GetLength(1.0);
  double signedDist = len <= kTol ? -m_dRadius : len - m_dRadius;
  if (side) *side = signedDist <= 0.0 ? 0 : 2;
  if (d) *d = std::fabs(signedDist);
  return 1;
}

// Inverts c = 2·r·sin(angle / 2): a chord as long as the radius gives s = 0.5 and the angle π/3.
// The clamp keeps asin from returning NaN when rounding lifts s just above 1.
int CSBKreisbogen::GetChordAngle(double c, double* angle) const {
  if (IsEmpty()) return 0;
  double s = c / 2.0 / m_dRadius;
  // A chord longer than the diameter has no angle; rounding just past it does.
  if (std::fabs(s) > 1.0 + kTol) return 0;
  if (angle) *angle = 2.0 * std::asin(std::clamp(s, -1.0, 1.0));
  return 1;
}

// A degenerate plane is replaced by the one through the three points. The plane is already changed
// when a later step returns 0, while radius and angles keep their old values.
int CSBKreisbogen::SetThroughPoints(const CSBEbene& plane, const CSBPunkt& a, const CSBPunkt& b,
                                    const CSBPunkt& c) {
  CSBPunkt a2(a), b2(b), c2(c);
  if (plane.IsDegenerate()) {
    SetFromPoints(a, b, c);
  } else {
    CSBEbene::Assign(plane);
    // The points projected into the plane.
    for (CSBPunkt* p : {&a2, &b2, &c2}) {
      ToLocal(*p);
      p->z = 0.0;
      ToGlobal(*p);
    }
  }
  if (IsDegenerate()) return 0;
  // The centre: where the perpendicular bisectors of a..b and a..c meet,
  // taken between the projected points so that it lies in the plane.
  CSBGerade bis1, bis2;
  if (!CSBGerade(a2, b2).GetPerpendicularAt(bis1, 0.5, 1.0, *this)) return 0;
  if (!CSBGerade(a2, c2).GetPerpendicularAt(bis2, 0.5, 1.0, *this)) return 0;
  CSBPunkt centre;
  if (!bis1.Intersect(bis2, centre)) return 0;  // collinear points
  double phi1 = 0.0, phi2 = 0.0;
  // Both angles are measured in the frame still held by this object. The new frame below keeps the
  // same axis directions, so they stay valid after the origin moves to the centre.
  if (!CSBGerade(centre, a2).GetAngleInPlane(&phi1, *this)) return 0;
  if (!CSBGerade(centre, c2).GetAngleInPlane(&phi2, *this)) return 0;
  // The circle's frame keeps the plane's axes, as directions, at the centre.
  CSBVektor e1 = DirectionToGlobal(CSBPunkt(1.0, 0.0, 0.0));
  CSBVektor e2 = DirectionToGlobal(CSBPunkt(0.0, 1.0, 0.0));
  SetAxes(centre, e1, e2);
  SetArc(a2.Distance(centre), phi1, phi2 - phi1);
  return 1;
}

// Reads 12 doubles: origin, both axes, radius, start, sweep. All checks come before the first
// assignment, so a short or rejected record leaves the arc unchanged. The conditions are written
// as negated comparisons so that NaN fails them too.
bool CSBKreisbogen::ReadFrom(pile::geo::Source& src) {
  unsigned char b[96];
  if (!pile::geo::TakeExact(src, b, sizeof b)) return false;
  double v[12];
  for (int i = 0; i < 12; ++i) v[i] = pile::geo::LoadDouble(b + 8 * i);
  // Only an arc inside its invariant is taken (radius not negative, angles
  // within a turn): a damaged sweep would otherwise ask the drawing
  // operations for billions of points.
  const double r = v[9], start = v[10], sweep = v[11];
  if (!(r >= 0.0) || !(start >= 0.0 && start <= kTwoPi) || !(sweep > 0.0 && sweep <= kTwoPi)) return false;
  SetAxes(CSBPunkt(v[0], v[1], v[2]), CSBVektor(v[3], v[4], v[5]), CSBVektor(v[6], v[7], v[8]));
  // Stored as held: already normalised, not normalised again.
  m_dRadius = r;
  m_dStart = start;
  m_dSweep = sweep;
  return true;
}

// The order must match ReadFrom: the plane first, then radius, start and sweep as its values 9 to
// 11.
void CSBKreisbogen::AppendTo(std::string& bytes) const {
  CSBEbene::AppendTo(bytes);
  pile::geo::AppendDouble(bytes, m_dRadius);
  pile::geo::AppendDouble(bytes, m_dStart);
  pile::geo::AppendDouble(bytes, m_dSweep);
}
