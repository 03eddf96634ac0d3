// Coordinate records passed by value through the helper routines and the
// sketches (points, point pairs, 3D segments, lines, point lists), the
// standard-vector types built on them, their makers and their conversions to
// and from float arrays and the geometry classes.
#pragma once
#include <string>
#include <utility>
#include <vector>

class CSBPunkt;
class CSBEbene;
class CSBGerade;
class CSBPolygon;

namespace pile {
// Comparison tolerance that every 3D point carries with it.
inline constexpr double kXYZTolerance = 0.0001;
}  // namespace pile

// ---------------------------------------------------------------------------
// Records

// 2D point or vector.
struct XY {
  double x = 0.0;
  double y = 0.0;
};

// 3D point; `tol` travels with the point for the routines that compare points.
struct XYZ {
  double tol = pile::kXYZTolerance;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Two 2D points: a segment or the corners of a box.
struct XYPair {
  XY p1;
  XY p2;
};

// A value attached to a 3D point (value diagrams).
struct XYZValue {
  XYZ point;
  float value = 0.0f;
};

// 3D segment from pkt (start) to post (end).
struct XYZChain {
  XYZ pkt;
  XYZ post;

  XYZChain();  // (0, 0, 0) to (1, 1, 1)
  XYZChain(XYZ pkt, XYZ post);

  void Set(XYZ pkt, XYZ post);
  void SetPkt(XYZ p);
  void SetPkt(const XYZChain& other);  // takes other's start
  void SetPost(XYZ p);
  XYZ GetPkt() const { return pkt; }
  XYZ GetPost() const { return post; }
  // pkt + p/100 * (post - pkt): 0 gives pkt, 100 post, others extrapolate.
  XYZ PointAtPercent(double p) const;
};

// Straight line through p1 and p2 in slope-intercept form y = m*x + c.
// Setting a point recomputes angle, m and c from p1 and p2: the angle lies in
// (-pi/2, pi/2) and has no direction; a vertical line gets a huge but finite
// slope instead of being treated apart. Divisions follow IEEE arithmetic:
// parallel or horizontal lines give infinite or NaN results where they divide.
struct XYLine {
  double angle = 0.0;  // radians
  double m = 0.0;
  double c = 0.0;
  XY p1;
  XY p2;

  XYLine();  // through (0, 0) and (1, 1)
  XYLine(double x1, double y1, double x2, double y2);
  XYLine(XY p1, XY p2);

  void Set(double x1, double y1, double x2, double y2);
  void Set(XY a, XY b);
  void SetP1(double x, double y);
  void SetP1(const XYPair& pair);  // takes pair.p1
  void SetP2(double x, double y);

  double GetSlope() const { return m; }
  double GetIntercept() const { return c; }
  XY GetP1() const { return p1; }
  XY GetP2() const { return p2; }

  double YAtX(double x) const;
  double XAtY(double y) const;
  double XAtYForSlope(double s, double y) const;  // (y - c) / s
  XY PointAtX(double x) const;
  XY PointAtY(double y) const;
  // The intercept of the parallel through (x, y).
  double InterceptThrough(double x, double y) const;
  double InterceptThrough(XY p) const;

  // Intersection from slopes and intercepts only, so it may lie outside both
  // segments; parallel lines give an infinite or NaN point (IEEE division).
  XY Intersect(const XYLine& other) const;
  // Intersection with the line through a and b.
  XY IntersectThroughPoints(XY a, XY b) const;
  // The line through (x, y) at right angles; its second point lies one unit
  // to the right, its ordinate capped at 294967296.
  XYLine Perpendicular(double x, double y) const;
  // The parallel at distance d (to the left of p1 -> p2 for a rising line).
  XYLine Offset(double d) const;
  XYLine Moved(double dx, double dy) const;

 private:
  void ApplyLineRule();
};

// ---------------------------------------------------------------------------
// Vector types (copied by value)

using XYVector = std::vector<XY>;
using XYZVector = std::vector<XYZ>;
using XYPairVector = std::vector<XYPair>;
using XYZChainVector = std::vector<XYZChain>;
using XYZVectorVector = std::vector<XYZVector>;
using INTVector = std::vector<int>;
using DBLVector = std::vector<double>;
using STRVector = std::vector<std::string>;
using INTINTVector = std::vector<std::pair<int, int>>;

// The growable float arrays in which point lists go to the graphics controls.
using FloatArray = std::vector<float>;

// ---------------------------------------------------------------------------
// Makers (every XYZ made here has the tolerance 0.0001)

XY MakeXY(double x, double y);
XY MakeXYFromFloats(float x, float y);
XY XYOfXYZ(const XYZ& p);
XYPair MakeXYPair(XY p1, XY p2);
XYZ MakeXYZ(double x, double y, double z);
XYZ MakeXYZFromXY(XY p, double z);
XYZ XYZWithX(double x, const XYZ& p);
XYZ XYZOfPunkt(const CSBPunkt& p);
XYZValue MakeXYZValue(const XYZ& p, float v);

// Point lists of fixed length, in argument order.
XYVector MakeXYVector(XY p1);
XYVector MakeXYVector(XY p1, XY p2);
XYVector MakeXYVector(XY p1, XY p2, XY p3);
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4);
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5);
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6);
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7);
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7, XY p8);
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7, XY p8, XY p9);
XYVector MakeXYVector(XY p1, XY p2, XY p3, XY p4, XY p5, XY p6, XY p7, XY p8, XY p9, XY p10);
XYZVector MakeXYZVector(XYZ p1, XYZ p2);
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3);
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3, XYZ p4);
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3, XYZ p4, XYZ p5);
XYZVector MakeXYZVector(XYZ p1, XYZ p2, XYZ p3, XYZ p4, XYZ p5, XYZ p6);

// ---------------------------------------------------------------------------
// Conversions

XYZVector XYVectorToXYZVector(const XYVector& v, double z);
// Origin, origin + U, origin + V.
XYZVector PlaneToXYZVector(const CSBEbene& plane);
// Base point, base point + direction.
XYZVector LineToXYZVector(const CSBGerade& line);
// The polygon's drawing points (arc edges broken into points).
XYZVector PolygonToXYZVector(const CSBPolygon& polygon);
// out receives (a[0], a[1]), (a[2], a[3]), ...; an odd last float is
// ignored. Returns the number of points. Nothing happens when out is null.
int FloatArrayToXYVector(const FloatArray& a, XYVector* out);
// The same with triples (x, y, z).
int FloatArrayToXYZVector(const FloatArray& a, XYZVector* out);
// out receives x, y (x, y, z) of every point; returns the number of points.
int XYVectorToFloatArray(const XYVector& v, FloatArray* out);
int XYZVectorToFloatArray(const XYZVector& v, FloatArray* out);
int XYZToFloatArray(const XYZ& p, FloatArray* out);  // returns 1

// ---------------------------------------------------------------------------
// Distances and boxes

double Distance2D(double x1, double y1, double x2, double y2);
double DistanceXYZ(const XYZ& a, const XYZ& b);  // tol is ignored
XY MidPoint(double x1, double y1, double x2, double y2);
XY MaxXY(double x1, double y1, double x2, double y2);
XY MinXY(double x1, double y1, double x2, double y2);
// Direction of the segment (x1, y1) -> (x2, y2) in radians, 0 to 2pi, by
// quadrant; a segment of length 0 gives the direction of the negative y axis.
double DirectionAngle2(double x1, double y1, double x2, double y2);
