// Points, vectors and polygon vertices.
#include "geometry/SBPunkt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/GeoStream.h"
#include "geometry/SBEbene.h"
#include "geometry/SBFlaeche.h"
#include "geometry/SBGerade.h"

using pile::geo::kTol;

namespace {

// Implements points, directions and bulge-carrying vertices on three shared coordinates, together
// with small helpers for determinants, boxes and sorting. Comparisons work with an absolute
// tolerance of 1e-6 per coordinate, and lengths up to that value count as zero. Constructors of
// derived types run the point constructor first and then put their own type code in place, while
// assignment moves coordinates and bulge but leaves the code alone. Rotation and angle methods go
// through a plane's local coordinates and depend on each other: RotateInPlane asks GetAngleInPlane
// for the polar angle, and GetNormalInPlane is built on RotateInPlane.
bool Near(double a, double b) { return std::fabs(a - b) <= kTol; }

}  // namespace

// ---- CSBPunkt ----

CSBPunkt::CSBPunkt() { m_nTypeCode = pile::geo::kCodePunkt; }

CSBPunkt::CSBPunkt(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {
  m_nTypeCode = pile::geo::kCodePunkt;
}

// The source may be a vector or a vertex seen as a point, so the type code is set afresh and not
// taken from it.
CSBPunkt::CSBPunkt(const CSBPunkt& other) : CSBGeoObjekt(other), x(other.x), y(other.y), z(other.z) {
  m_nTypeCode = pile::geo::kCodePunkt;
}

CSBPunkt::CSBPunkt(const double (&xyz)[3]) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {
  m_nTypeCode = pile::geo::kCodePunkt;
}

CSBPunkt& CSBPunkt::Set(double x_, double y_, double z_) {
  x = x_;
  y = y_;
  z = z_;
  return *this;
}

void CSBPunkt::Set(const CSBPunkt& other) {
  x = other.x;
  y = other.y;
  z = other.z;
}

void CSBPunkt::Set(const double (&xyz)[3]) {
  x = xyz[0];
  y = xyz[1];
  z = xyz[2];
}

void CSBPunkt::Get(double (&xyz)[3]) const {
  xyz[0] = x;
  xyz[1] = y;
  xyz[2] = z;
}

// Only the coordinates move. A point assigned from a vector remains a point.
CSBPunkt& CSBPunkt::operator=(const CSBPunkt& other) {
  x = other.x;
  y = other.y;
  z = other.z;
  return *this;
}

// Not transitive: 0 equals 0.8e-6 and that equals 1.6e-6, but 0 does not equal 1.6e-6. Do not use
// it as the equality of a sorted or hashed container.
bool CSBPunkt::operator==(const CSBPunkt& o) const { return Near(x, o.x) && Near(y, o.y) && Near(z, o.z); }

bool CSBPunkt::operator!=(const CSBPunkt& o) const { return !(*this == o); }

CSBPunkt CSBPunkt::operator+(const CSBPunkt& o) const { return CSBPunkt(x + o.x, y + o.y, z + o.z); }

CSBPunkt CSBPunkt::operator-(const CSBPunkt& o) const { return CSBPunkt(x - o.x, y - o.y, z - o.z); }

CSBPunkt CSBPunkt::operator*(double f) const { return CSBPunkt(f * x, f * y, f * z); }

CSBPunkt CSBPunkt::operator*(const CSBPunkt& o) const { return CSBPunkt(x * o.x, y * o.y, z * o.z); }

CSBPunkt& CSBPunkt::operator+=(const CSBPunkt& o) {
  x += o.x;
  y += o.y;
  z += o.z;
  return *this;
}

CSBPunkt& CSBPunkt::operator-=(const CSBPunkt& o) {
  x -= o.x;
  y -= o.y;
  z -= o.z;
  return *this;
}

CSBPunkt& CSBPunkt::operator*=(double f) {
  x *= f;
  y *= f;
  z *= f;
  return *this;
}

double CSBPunkt::Distance(const CSBPunkt& o) const {
  double dx = x - o.x, dy = y - o.y, dz = z - o.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double CSBPunkt::Abs() const { return std::sqrt(x * x + y * y + z * z); }

// The ends are tested first, so a point within the tolerance just beyond an end still counts. The
// distance test then drops points past the ends, and Contains settles whether the rest lie on the
// line: for a = (0, 0, 0) and b = (2, 0, 0), (3, 0, 0) fails by distance, while (1, 1, 0) passes
// it at 1.41 and is left to Contains.
bool CSBPunkt::IsOnSegment(const CSBPunkt& a, const CSBPunkt& b) const {
  if (*this == a || *this == b) return true;
  double dab = a.Distance(b);
  if (a.Distance(*this) > dab || b.Distance(*this) > dab) return false;
  double t = 0.0;
  return CSBGerade(a, b).Contains(*this, &t, 0);
}

bool CSBPunkt::IsOnSegment(const CSBGerade& segment) const {
  return IsOnSegment(segment.GetBasePoint(), segment.GetEndPoint());
}

int CSBPunkt::IsInside(const CSBVieleck& area) const { return area.Contains(*this); }

// Works in polar form within the plane and keeps the height above it: a quarter turn in the XY
// plane takes (1, 0, 5) to (0, 1, 5). A point on the axis has no polar angle and stays where it
// is, as does one the plane cannot convert.
void CSBPunkt::RotateInPlane(double angle, const CSBEbene& plane) {
  CSBPunkt local;
  if (!plane.ToLocal(*this, local)) return;
  CSBVektor flat(local.x, local.y, 0.0);
  double theta = 0.0;
  if (!flat.GetAngleInPlane(&theta, pile::geo::PlaneXY())) return;
  double r = flat.GetLength(1.0);
  CSBPunkt turned(r * std::cos(theta + angle), r * std::sin(theta + angle), local.z);
  plane.ToGlobal(turned, *this);
}

// Turns the offset from the centre and adds the centre back. In the XY plane, (2, 0, 0) turned by
// a quarter about (1, 0, 0) has the offset (1, 0, 0), which becomes (0, 1, 0), giving (1, 1, 0).
void CSBPunkt::RotateAbout(const CSBPunkt& centre, double angle, const CSBEbene& plane) {
  CSBPunkt d = *this - centre;
  d.RotateInPlane(angle, plane);
  *this = d + centre;
}

// Both results need the old x and y, hence the temporaries. (1, 0, 0) lands near (0.993, -0.122),
// (0, 1, 0) near (0.520, 0.468) and (0, 0, 1) on (0, 1). The height is folded into y and z is
// cleared, so a second call would project the picture again.
void CSBPunkt::ProjectDimetric() {
  const double ax = -0.12217304763960307;  // -7° in radians
  const double ay = -0.7330382858376184;   // -42° in radians
  const double depth = 0.7;
  double nx = x * std::cos(ax) + depth * y * std::cos(ay);
  double ny = x * std::sin(ax) - depth * y * std::sin(ay) + z;
  x = nx;
  y = ny;
  z = 0.0;
}

// The bytes go through a buffer, so a short read leaves the coordinates untouched.
bool CSBPunkt::ReadFrom(pile::geo::Source& src) {
  unsigned char b[24];
  if (!pile::geo::TakeExact(src, b, sizeof b)) return false;
  x = pile::geo::LoadDouble(b);
  y = pile::geo::LoadDouble(b + 8);
  z = pile::geo::LoadDouble(b + 16);
  return true;
}

void CSBPunkt::AppendTo(std::string& bytes) const {
  pile::geo::AppendDouble(bytes, x);
  pile::geo::AppendDouble(bytes, y);
  pile::geo::AppendDouble(bytes, z);
}

// ---- CSBVektor ----

CSBVektor::CSBVektor() { m_nTypeCode = pile::geo::kCodeVektor; }

CSBVektor::CSBVektor(double x_, double y_, double z_) : CSBPunkt(x_, y_, z_) {
  m_nTypeCode = pile::geo::kCodeVektor;
}

CSBVektor::CSBVektor(const CSBVektor& other) : CSBPunkt(other) { m_nTypeCode = pile::geo::kCodeVektor; }

CSBVektor::CSBVektor(const CSBPunkt& point) : CSBPunkt(point) { m_nTypeCode = pile::geo::kCodeVektor; }

CSBVektor& CSBVektor::operator=(const CSBVektor& other) {
  CSBPunkt::operator=(other);
  return *this;
}

CSBVektor& CSBVektor::operator=(const CSBPunkt& other) {
  CSBPunkt::operator=(other);
  return *this;
}

// Redefined so that the sum stays a vector; the inherited operator would return a point.
CSBVektor CSBVektor::operator+(const CSBPunkt& o) const { return CSBVektor(x + o.x, y + o.y, z + o.z); }

CSBVektor CSBVektor::operator-(const CSBPunkt& o) const { return CSBVektor(x - o.x, y - o.y, z - o.z); }

CSBVektor CSBVektor::operator*(double f) const { return CSBVektor(f * x, f * y, f * z); }

CSBVektor& CSBVektor::operator+=(const CSBPunkt& o) {
  CSBPunkt::operator+=(o);
  return *this;
}

CSBVektor& CSBVektor::operator-=(const CSBPunkt& o) {
  CSBPunkt::operator-=(o);
  return *this;
}

CSBVektor& CSBVektor::operator*=(double f) {
  CSBPunkt::operator*=(f);
  return *this;
}

double CSBVektor::Dot(const CSBPunkt& o) const { return x * o.x + y * o.y + z * o.z; }

// Right-handed: the x axis crossed with the y axis gives the z axis. Swapping the operands flips
// the sign.
CSBVektor CSBVektor::Cross(const CSBPunkt& o) const {
  return CSBVektor(y * o.z - o.y * z, z * o.x - o.z * x, x * o.y - o.x * y);
}

// Length of the vector scaled by f, so the sign of f is lost: (3, 4, 0) gives 10 for f = 2 and for
// f = -2.
double CSBVektor::GetLength(double f) const {
  double fx = f * x, fy = f * y, fz = f * z;
  return std::sqrt(fx * fx + fy * fy + fz * fz);
}

// Written as a negated comparison so that a vector with a NaN length also counts as zero.
bool CSBVektor::IsZero() const { return !(GetLength(1.0) > kTol); }

// Lengths up to 1e-6, negative ones included, are refused and leave the vector unchanged; this
// method cannot reverse a direction.
int CSBVektor::SetLength(double len) {
  if (IsZero() || len <= kTol) return 0;
  *this *= len / GetLength(1.0);
  return 1;
}

// The zero vector passes as well, since all three components are then small.
bool CSBVektor::IsAxisAligned() const {
  int small = (std::fabs(x) <= kTol) + (std::fabs(y) <= kTol) + (std::fabs(z) <= kTol);
  return small >= 2;
}

namespace {

// The factor t with o = t * v, taken from v's first component that is not
// within the tolerance of zero.
double ParallelFactor(const CSBVektor& v, const CSBPunkt& o) {
  if (std::fabs(v.x) > kTol) return o.x / v.x;
  if (std::fabs(v.y) > kTol) return o.y / v.y;
  return o.z / v.z;
}

}  // namespace

// Scales this vector to match one component of o and compares the rest. (2, 0, 0) and (-4, 0, 0)
// give t = -2, so opposite directions count as parallel. t is written even when the answer is
// false: (1, 1, 0) against (2, 3, 0) leaves 2 in it.
bool CSBVektor::IsParallel(const CSBPunkt& o, double* t) const {
  if (IsZero()) return false;
  double f = ParallelFactor(*this, o);
  if (t) *t = f;
  return CSBPunkt(f * x, f * y, f * z) == o;
}

// The comparison is strict here, so a tol of 0 rejects even an exact match.
bool CSBVektor::IsParallel(const CSBPunkt& o, double* t, double tol) const {
  if (IsZero()) return false;
  double f = ParallelFactor(*this, o);
  if (t) *t = f;
  return std::fabs(f * x - o.x) < tol && std::fabs(f * y - o.y) < tol && std::fabs(f * z - o.z) < tol;
}

// The angle is unsigned, from 0 to pi. GetAngleInPlane and GetTurnDirection tell the sense of
// rotation.
int CSBVektor::GetAngle(const CSBPunkt& o, double* angle) const {
  CSBVektor other(o);
  double l1 = GetLength(1.0), l2 = other.GetLength(1.0);
  if (l1 <= kTol || l2 <= kTol) return 0;
  // Rounding may carry the cosine of (anti)parallel vectors just past ±1.
  double c = std::clamp(Dot(o) / (l1 * l2), -1.0, 1.0);
  if (angle) *angle = std::acos(c);
  return 1;
}

bool CSBVektor::GetAngleInPlane(double* angle, const CSBEbene& plane) const {
  // ToLocal takes a position, so the direction is attached to the plane's origin first; its local
  // coordinates are then its components along the axes.
  CSBPunkt p = plane.GetOrigin() + *this;
  CSBPunkt l;
  if (!plane.ToLocal(p, l)) return false;
  // A vector standing upright on the plane has no direction within it. This also rules out x and y
  // both being zero below.
  if (CSBVektor(l.x, l.y, 0.0).GetLength(1.0) <= kTol) return false;
  const double pi = pile::geo::kPi;
  double x_ = l.x, y_ = l.y, a;
  // atan covers only half a turn, so each quadrant adds its own offset, counter-clockwise from the
  // first axis: (1, 1) gives pi/4, (-1, 1) 3pi/4, (-1, -1) 5pi/4 and (1, -1) 7pi/4.
  if (y_ < 0.0) {
    if (x_ < 0.0)
      a = std::atan(y_ / x_) + pi;
    else if (x_ > 0.0)
      a = 2.0 * pi - std::atan(std::fabs(y_) / x_);
    else
      a = 4.71238898038469;
  } else if (y_ > 0.0) {
    if (x_ < 0.0)
      a = pi - std::atan(y_ / std::fabs(x_));
    else if (x_ > 0.0)
      a = std::atan(y_ / x_);
    else
      a = pi / 2.0;
  } else {
    a = x_ < 0.0 ? pi : 0.0;
  }
  if (angle) *angle = a;
  return true;
}

bool CSBVektor::GetTurnDirection(const CSBPunkt& o, int* side, const CSBEbene& plane) const {
  double a1 = 0.0, a2 = 0.0;
  if (!GetAngleInPlane(&a1, plane) || !CSBVektor(o).GetAngleInPlane(&a2, plane)) return false;
  // The difference is brought into one full turn before it is judged: from 3pi/2 to pi/4 it is
  // -5pi/4, which becomes 3pi/4 and so side 0.
  double d = a2 - a1;
  while (d < 0.0) d += pile::geo::kTwoPi;
  while (d >= pile::geo::kTwoPi) d -= pile::geo::kTwoPi;
  if (side) *side = (d >= 0.0 && d <= pile::geo::kPi) ? 0 : 2;
  return true;
}

// The sign of len picks the side: in the XY plane (1, 0, 0) gives (0, 2, 0) for 2 and (0, -2, 0)
// for -2. A len within 1e-6 of zero returns 0.
int CSBVektor::GetNormalInPlane(CSBVektor& out, double len, const CSBEbene& plane) const {
  out = *this;
  out.RotateInPlane(len > 0.0 ? pile::geo::kPi / 2.0 : -pile::geo::kPi / 2.0, plane);
  return out.SetLength(std::fabs(len));
}

// ---- CSBDPunkt ----

CSBDPunkt::CSBDPunkt() { m_nTypeCode = pile::geo::kCodeDPunkt; }

CSBDPunkt::CSBDPunkt(double x_, double y_, double z_, double v) : CSBPunkt(x_, y_, z_), value(v) {
  m_nTypeCode = pile::geo::kCodeDPunkt;
}

CSBDPunkt::CSBDPunkt(const CSBPunkt& point, double v) : CSBPunkt(point), value(v) {
  m_nTypeCode = pile::geo::kCodeDPunkt;
}

CSBDPunkt::CSBDPunkt(const double (&xyz)[3], double v) : CSBPunkt(xyz), value(v) {
  m_nTypeCode = pile::geo::kCodeDPunkt;
}

CSBDPunkt::CSBDPunkt(const CSBDPunkt& other) : CSBPunkt(other), value(other.value) {
  m_nTypeCode = pile::geo::kCodeDPunkt;
}

void CSBDPunkt::Set(const CSBDPunkt& other) {
  CSBPunkt::Set(other);
  value = other.value;
}

void CSBDPunkt::Set(const CSBPunkt& point, double v) {
  CSBPunkt::Set(point);
  value = v;
}

void CSBDPunkt::Set(double x_, double y_, double z_, double v) {
  CSBPunkt::Set(x_, y_, z_);
  value = v;
}

void CSBDPunkt::Set(const double (&xyz)[3], double v) {
  CSBPunkt::Set(xyz);
  value = v;
}

CSBDPunkt& CSBDPunkt::operator=(const CSBDPunkt& other) {
  CSBPunkt::operator=(other);
  value = other.value;
  return *this;
}

bool CSBDPunkt::operator==(const CSBDPunkt& o) const {
  return CSBPunkt::operator==(o) && Near(value, o.value);
}

bool CSBDPunkt::operator!=(const CSBDPunkt& o) const { return !(*this == o); }

// The bulge comes from the left operand alone. It is a ratio of height to half chord, so shifting
// vertices leaves the arc's shape as it was.
CSBDPunkt CSBDPunkt::operator-(const CSBPunkt& o) const { return CSBDPunkt(x - o.x, y - o.y, z - o.z, value); }

CSBDPunkt CSBDPunkt::operator+(const CSBPunkt& o) const { return CSBDPunkt(x + o.x, y + o.y, z + o.z, value); }

CSBDPunkt& CSBDPunkt::operator+=(const CSBPunkt& o) {
  CSBPunkt::operator+=(o);
  return *this;
}

CSBDPunkt& CSBDPunkt::operator-=(const CSBPunkt& o) {
  CSBPunkt::operator-=(o);
  return *this;
}

// These 32 bytes are the vertex layout that the polygon's own reader expects too.
bool CSBDPunkt::ReadFrom(pile::geo::Source& src) {
  unsigned char b[32];
  if (!pile::geo::TakeExact(src, b, sizeof b)) return false;
  x = pile::geo::LoadDouble(b);
  y = pile::geo::LoadDouble(b + 8);
  z = pile::geo::LoadDouble(b + 16);
  value = pile::geo::LoadDouble(b + 24);
  return true;
}

void CSBDPunkt::AppendTo(std::string& bytes) const {
  CSBPunkt::AppendTo(bytes);
  pile::geo::AppendDouble(bytes, value);
}

// ---- free functions ----

double Det3(const CSBPunkt& a, const CSBPunkt& b, const CSBPunkt& c) {
  // Equals a · (b × c): 1 for the unit axes in order, 0 when the three vectors lie in one plane
  // through the origin.
  return a.x * b.y * c.z - a.x * c.y * b.z + b.x * c.y * a.z - b.x * a.y * c.z + c.x * a.y * b.z -
         c.x * b.y * a.z;
}

// Each coordinate is swapped by itself, so the results need not be either input: (3, 1, 0) and (1,
// 2, 0) become (1, 1, 0) and (3, 2, 0).
void OrderCorners(CSBPunkt& lo, CSBPunkt& hi) {
  if (lo.x > hi.x) std::swap(lo.x, hi.x);
  if (lo.y > hi.y) std::swap(lo.y, hi.y);
  if (lo.z > hi.z) std::swap(lo.z, hi.z);
}

// axis is the number 0 or 1, not a letter; the character 'x' would sort by z. The array must hold
// plain CSBPunkt objects, as indexing steps by their size.
void SortPoints(CSBPunkt points[], int n, char axis) {
  if (!points || n < 2) return;
  auto key = [axis](const CSBPunkt& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  // Shell sort: for n = 10 the gaps are 5, 2 and 1. The last pass is a plain insertion sort, which
  // makes the order complete. Points with equal keys may change places.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      for (int j = i; j >= gap && key(points[j - gap]) > key(points[j]); j -= gap) {
        CSBPunkt tmp(points[j]);
        points[j] = points[j - gap];
        points[j - gap] = tmp;
      }
    }
  }
}
