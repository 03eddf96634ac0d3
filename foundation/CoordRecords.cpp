// The coordinate records' makers, conversions, distances and the
// slope-intercept arithmetic of XYLine.
#include "foundation/CoordRecords.h"

#include <algorithm>
#include <cmath>

#include "geometry/Geometry.h"
#include "foundation/NumericFunctions.h"
#include "foundation/Routines.h"

namespace {

// The double lies just below the true quarter turn, so its cosine is tiny but not zero and a slope
// formed from it stays finite.
constexpr double kHalfPi = 1.5707963267948966;
// Where a perpendicular's second ordinate is capped.
constexpr double kPerpendicularCap = 294967296.0;

}  // namespace

// ---------------------------------------------------------------------------
// XYZChain

XYZChain::XYZChain() : pkt(MakeXYZ(0.0, 0.0, 0.0)), post(MakeXYZ(1.0, 1.0, 1.0)) {}

XYZChain::XYZChain(XYZ a, XYZ b) : pkt(a), post(b) {}

void XYZChain::Set(XYZ a, XYZ b) {
  pkt = a;
  post = b;
}

void XYZChain::SetPkt(XYZ p) { pkt = p; }

void XYZChain::SetPkt(const XYZChain& other) { pkt = other.pkt; }

void XYZChain::SetPost(XYZ p) { post = p; }

XYZ XYZChain::PointAtPercent(double p) const {
  const double f = p / 100.0;
  return MakeXYZ(pkt.x + f * (post.x - pkt.x), pkt.y + f * (post.y - pkt.y), pkt.z + f * (post.z - pkt.z));
}

// ---------------------------------------------------------------------------
// XYLine

XYLine::XYLine() : XYLine(0.0, 0.0, 1.0, 1.0) {}

XYLine::XYLine(double x1, double y1, double x2, double y2) : p1{x1, y1}, p2{x2, y2} { ApplyLineRule(); }

XYLine::XYLine(XY a, XY b) : p1(a), p2(b) { ApplyLineRule(); }

// Derives angle, m and c from the two points. The constructors and setters end with this call;
// code that writes the public p1 or p2 directly leaves the three derived values stale. For (0, 1)
// and (2, 5) the run is 2 and the rise 4, so m becomes 2 and c becomes 1.
void XYLine::ApplyLineRule() {
  // The run goes in first and the rise second, the reverse of the argument order of std::atan2.
  angle = SafeAtan(p2.x - p1.x, p2.y - p1.y);
  // Written as sin * 1.0 / cos rather than tan(): the stored slopes follow
  // this exact arithmetic.
  m = std::sin(angle) * 1.0 / std::cos(angle);
  // Needs the new m, so it has to stay after the slope. Taking p1 as the reference makes the line
  // pass through p1.
  c = p1.y - m * p1.x;
}

void XYLine::Set(double x1, double y1, double x2, double y2) {
  p1 = {x1, y1};
  p2 = {x2, y2};
  ApplyLineRule();
}

void XYLine::Set(XY a, XY b) {
  p1 = a;
  p2 = b;
  ApplyLineRule();
}

// Replacing both ends by SetP1 and then SetP2 passes through an intermediate line from the new p1
// to the old p2; Set changes both before it recomputes.
void XYLine::SetP1(double x, double y) {
  p1 = {x, y};
  ApplyLineRule();
}

void XYLine::SetP1(const XYPair& pair) {
  p1 = pair.p1;
  ApplyLineRule();
}

void XYLine::SetP2(double x, double y) {
  p2 = {x, y};
  ApplyLineRule();
}

double XYLine::YAtX(double x) const { return m * x + c; }

double XYLine::XAtY(double y) const { return (y - c) / m; }

// Keeps this line's intercept but uses the slope s, so the answer belongs to another line through
// the same point (0, c).
double XYLine::XAtYForSlope(double s, double y) const { return (y - c) / s; }

XY XYLine::PointAtX(double x) const { return {x, m * x + c}; }

XY XYLine::PointAtY(double y) const { return {(y - c) / m, y}; }

// With m = 2 the point (3, 10) gives 10 - 6 = 4, so the parallel is y = 2x + 4. The line itself is
// unchanged.
double XYLine::InterceptThrough(double x, double y) const { return y - m * x; }

double XYLine::InterceptThrough(XY p) const { return p.y - m * p.x; }

// Equates both slope-intercept forms and solves for x. For y = 2x + 1 and y = -x + 4 this is (4 -
// 1) / (2 + 1) = 1, and y = 3.
XY XYLine::Intersect(const XYLine& other) const {
  XY r;
  r.x = (other.c - c) / (m - other.m);
  // The ordinate comes from this line's equation, so swapping the two lines can change the last
  // digits of the result.
  r.y = m * r.x + c;
  return r;
}

// Works like Intersect without building a second XYLine: s is the slope through a and b, and a.y -
// a.x * s is its intercept. Points (0, 4) and (1, 3) give s = -1 and intercept 4.
XY XYLine::IntersectThroughPoints(XY a, XY b) const {
  const double s = std::tan(SafeAtan(b.x - a.x, b.y - a.y));
  XY r;
  r.x = ((a.y - a.x * s) - c) / (m - s);
  r.y = m * r.x + c;
  return r;
}

XYLine XYLine::Perpendicular(double x, double y) const {
  // Turns towards the side away from zero. Both choices differ by half a turn and so have the same
  // slope; for a line at 45 degrees the slope is -1 and the second ordinate y - 1.
  const double a = angle >= 0.0 ? angle + kHalfPi : angle - kHalfPi;
  double e = y + std::sin(a) * 1.0 / std::cos(a);
  // A horizontal line has angle 0, so its perpendicular gets a slope of about 1.6e16. The cap
  // replaces that ordinate by a bounded one, which leaves the result extremely steep but not
  // exactly vertical.
  if (e > kPerpendicularCap) e = kPerpendicularCap;
  return XYLine(x, y, x + 1.0, e);
}

// Shifts both ends by d along the unit normal (-sin, cos). The angle carries no direction, so
// swapping p1 and p2 does not change the side: a positive d raises a horizontal line either way.
XYLine XYLine::Offset(double d) const {
  const double dx = -std::sin(angle) * d;
  const double dy = std::cos(angle) * d;
  return XYLine(p1.x + dx, p1.y + dy, p2.x + dx, p2.y + dy);
}

XYLine XYLine::Moved(double dx, double dy) const { return XYLine(p1.x + dx, p1.y + dy, p2.x + dx, p2.y + dy); }

// ---------------------------------------------------------------------------
// Makers

XY MakeXY(double x, double y) { return {x, y}; }

XY MakeXYFromFloats(float x, float y) { return {static_cast<double>(x), static_cast<double>(y)}; }

XY XYOfXYZ(const XYZ& p) { return {p.x, p.y}; }

XYPair MakeXYPair(XY p1, XY p2) { return {p1, p2}; }

// The braces fill XYZ in member order, which is why the tolerance comes first; reordering the
// struct's members would silently shift the values.
XYZ MakeXYZ(double x, double y, double z) { return {pile::kXYZTolerance, x, y, z}; }

XYZ MakeXYZFromXY(XY p, double z) { return MakeXYZ(p.x, p.y, z); }

// Takes only y and z from p; the tolerance is set anew and not copied.
XYZ XYZWithX(double x, const XYZ& p) { return MakeXYZ(x, p.y, p.z); }

XYZ XYZOfPunkt(const CSBPunkt& p) { return MakeXYZ(p.x, p.y, p.z); }

XYZValue MakeXYZValue(const XYZ& p, float v) { return {p, v}; }

XYVector MakeXYVector(XY p1) { return {p1}; }
XYVector MakeXYVector(XY p1, XY p2) { return {p1, p2}; }
XYVector MakeXYVector(XY p1, XY p2, XY p3) { return {p1, p2, p3}; }
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4) { return {p1, p2, p3, p4}; }
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5) { return {p1, p2, p3, p4, p5}; }
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6) { return {p1, p2, p3, p4, p5, p6}; }
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7) { return {p1, p2, p3, p4, p5, p6, p7}; }
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7, XY p8) {
  return {p1, p2, p3, p4, p5, p6, p7, p8};
}
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7, XY p8, XY p9) {
  return {p1, p2, p3, p4, p5, p6, p7, p8, p9};
}
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7, XY p8, XY p9, XY p10) {
  return {p1, p2, p3, p4, p5, p6, p7, p8, p9, p10};
}

XYZVector MakeXYZVector(XYZ p1, XYZ p2) { return {p1, p2}; }
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3) { return {p1, p2, p3}; }
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3, XYZ p4) { return {p1, p2, p3, p4}; }
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3, XYZ p4, XYZ p5) { return {p1, p2, p3, p4, p5}; }
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3, XYZ p4, XYZ p5, XYZ p6) { return {p1, p2, p3, p4, p5, p6}; }

// ---------------------------------------------------------------------------
// Conversions

XYZVector XYVectorToXYZVector(const XYVector& v, double z) {
  XYZVector r;
  r.reserve(v.size());
  for (const XY& p : v) r.push_back(MakeXYZ(p.x, p.y, z));
  return r;
}

// The second and third entries are points on the plane, not direction vectors: subtract the first
// entry to get the axes back.
XYZVector PlaneToXYZVector(const CSBEbene& plane) {
  const CSBPunkt o = plane.GetOrigin();
  const CSBPunkt u = o + plane.GetAxisU();
  const CSBPunkt v = o + plane.GetAxisV();
  return {XYZOfPunkt(o), XYZOfPunkt(u), XYZOfPunkt(v)};
}

XYZVector LineToXYZVector(const CSBGerade& line) {
  const CSBPunkt b = line.GetBasePoint();
  const CSBPunkt e = b + line.GetDirection();
  return {XYZOfPunkt(b), XYZOfPunkt(e)};
}

XYZVector PolygonToXYZVector(const CSBPolygon& polygon) {
  std::vector<CSBPunkt> points;
  polygon.GetDrawingPoints(points, 1);
  XYZVector r;
  r.reserve(points.size());
  for (const CSBPunkt& p : points) r.push_back(XYZOfPunkt(p));
  return r;
}

int FloatArrayToXYVector(const FloatArray& a, XYVector* out) {
  if (!out) return 0;
  out->clear();
  // Writing i + 1 < size avoids the unsigned wrap-around that size - 1 would cause for an empty
  // array. Five floats give the points at 0 and 2, and the fifth is left over.
  for (std::size_t i = 0; i + 1 < a.size(); i += 2) out->push_back(MakeXYFromFloats(a[i], a[i + 1]));
  return static_cast<int>(out->size());
}

int FloatArrayToXYZVector(const FloatArray& a, XYZVector* out) {
  if (!out) return 0;
  out->clear();
  for (std::size_t i = 0; i + 2 < a.size(); i += 3) out->push_back(MakeXYZ(a[i], a[i + 1], a[i + 2]));
  return static_cast<int>(out->size());
}

// The count returned is points, not floats: three points fill six floats and return 3. Narrowing
// to float keeps about seven significant digits, so a round trip need not restore the exact
// doubles.
int XYVectorToFloatArray(const XYVector& v, FloatArray* out) {
  if (!out) return 0;
  out->clear();
  out->reserve(v.size() * 2);
  for (const XY& p : v) {
    out->push_back(static_cast<float>(p.x));
    out->push_back(static_cast<float>(p.y));
  }
  return static_cast<int>(v.size());
}

int XYZVectorToFloatArray(const XYZVector& v, FloatArray* out) {
  if (!out) return 0;
  out->clear();
  out->reserve(v.size() * 3);
  for (const XYZ& p : v) {
    out->push_back(static_cast<float>(p.x));
    out->push_back(static_cast<float>(p.y));
    out->push_back(static_cast<float>(p.z));
  }
  return static_cast<int>(v.size());
}

// Replaces the content of out rather than appending to it. The result is 1 even for a null out,
// where nothing is written.
int XYZToFloatArray(const XYZ& p, FloatArray* out) {
  XYZVectorToFloatArray(XYZVector{p}, out);
  return 1;
}

// ---------------------------------------------------------------------------
// Distances and boxes

double Distance2D(double x1, double y1, double x2, double y2) {
  return std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
}

double DistanceXYZ(const XYZ& a, const XYZ& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

XY MidPoint(double x1, double y1, double x2, double y2) { return {MidOf(x1, x2), MidOf(y1, y2)}; }

// Combines the coordinates separately, so the result may be neither input: (1, 5) and (4, 2) give
// (4, 5). Together with MinXY it yields the opposite corners of the enclosing box.
XY MaxXY(double x1, double y1, double x2, double y2) { return {std::max(x1, x2), std::max(y1, y2)}; }

XY MinXY(double x1, double y1, double x2, double y2) { return {std::min(x1, x2), std::min(y1, y2)}; }

// The same quadrant rule as the direction of the angle functions.
double DirectionAngle2(double x1, double y1, double x2, double y2) { return DirectionAngle(x1, y1, x2, y2); }
