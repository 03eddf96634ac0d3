// The coordinate records: defaults, makers, conversions, distances and
// XYLine's slope-intercept arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/CoordRecords.h"
#include "geometry/Geometry.h"

// Checks the coordinate records from the bare points up to the line arithmetic. XYLine derives an
// angle from two points, a slope from the angle and an intercept from the slope and the first
// point; intersections and evaluations then rest on slope and intercept. Many expected numbers are
// therefore compared to the last digit, because the order of those steps shows in the rounding.
// Points with three coordinates also carry a tolerance, which makers set to 0.0001 and plain
// copies keep.
TEST(CoordRecords, PointsDefaultToOriginAndCarryTheTolerance) {
  const XY p;
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
  const XYZ q;
  EXPECT_EQ(q.tol, 0.0001);
  EXPECT_EQ(q.x, 0.0);
  // Aggregate order is tol, x, y, z.
  const XYZ r{0.0001, 1.0, 2.0, 3.0};
  EXPECT_EQ(r.x, 1.0);
  EXPECT_EQ(r.y, 2.0);
  EXPECT_EQ(r.z, 3.0);
}

TEST(CoordRecords, LineRuleFromTwoPoints) {
  const XYLine def;
  EXPECT_EQ(def.angle, 0.7853981633974483);
  // The slope is the sine over the cosine of the angle, so a line at 45 degrees gets
  // 0.9999999999999999 and not 1. Computing it as dy / dx would break the exact comparisons here.
  EXPECT_EQ(def.m, 0.9999999999999999);
  EXPECT_EQ(def.c, 0.0);

  struct Case {
    double x1, y1, x2, y2;
    double angle;
    double m;
  } cases[] = {
      // Vertical: the zero-divisor angle and its huge but finite tangent.
      {2.0, 1.0, 2.0, 5.0, 1.5707963093416042, 57295779.81445014},
      // A dx of 4e-11 still counts as vertical at ten decimals...
      {0.0, 0.0, 4e-11, 1.0, 1.5707963093416042, 57295779.81445014},
      // ...one of 6e-11 does not.
      {0.0, 0.0, 6e-11, 1.0, std::atan(1.0 / 6e-11), std::sin(std::atan(1.0 / 6e-11)) / std::cos(std::atan(1.0 / 6e-11))},
      {0.0, 3.0, 2.0, 3.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    const XYLine l(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(l.angle, c.angle) << c.x2;
    EXPECT_EQ(l.m, c.m) << c.x2;
    // The intercept comes from the first point and the rounded slope. For the vertical line
    // through x = 2 that is 1 - 57295779.8 * 2, large but finite.
    EXPECT_EQ(l.c, c.y1 - c.m * c.x1) << c.x2;
    EXPECT_EQ(l.p1.x, c.x1);
    EXPECT_EQ(l.p2.y, c.y2);
  }
  const XYLine fromPoints(XY{2.0, 1.0}, XY{2.0, 5.0});
  EXPECT_EQ(fromPoints.m, 57295779.81445014);
  EXPECT_EQ(fromPoints.c, 1.0 - 57295779.81445014 * 2.0);
}

TEST(CoordRecords, IntersectUsesSlopesAndIntercepts) {
  // The lines are y = 2x + 1 and y = -x + 4, which meet at (1, 3). The last digit of s.x comes
  // from the rounded slopes.
  const XYLine a(0.0, 1.0, 1.0, 3.0);
  const XYLine b(0.0, 4.0, 1.0, 3.0);
  EXPECT_EQ(a.m, 1.9999999999999996);
  EXPECT_EQ(b.m, -0.9999999999999999);
  const XY s = a.Intersect(b);
  EXPECT_EQ(s.x, 1.0000000000000002);
  EXPECT_EQ(s.y, 3.0);

  // Outside both segments.
  const XY t = XYLine(0.0, 0.0, 1.0, 0.0).Intersect(XYLine(5.0, 1.0, 6.0, 2.0));
  // Lines count as endless: y = 0 and y = x - 4 meet at x = 4, although the segments cover 0 to 1
  // and 5 to 6.
  EXPECT_DOUBLE_EQ(t.x, 4.0);
  // An absolute bound is needed near zero, where EXPECT_DOUBLE_EQ would accept almost no rounding
  // at all.
  EXPECT_NEAR(t.y, 0.0, 1e-12);

  // Parallel lines divide by zero.
  const XY p = XYLine(0.0, 0.0, 1.0, 1.0).Intersect(XYLine(0.0, 1.0, 1.0, 2.0));
  // Floating division by zero raises no error but gives infinity or NaN, and this check covers
  // both.
  EXPECT_FALSE(std::isfinite(p.x));
}

// ---------------------------------------------------------------------------
// Makers, conversions, distances and the remaining line operations.


namespace {
// Compares exactly, so it suits coordinates that are passed through unchanged or whose rounding is
// part of the expectation.
void ExpectXY(const XY& p, double x, double y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}
// The tolerance must be exactly the default, while the coordinates may differ by a few units in
// the last place.
void ExpectXYZ(const XYZ& p, double x, double y, double z) {
  EXPECT_EQ(p.tol, 0.0001);
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
  EXPECT_DOUBLE_EQ(p.z, z);
}
}  // namespace

TEST(CoordRecords, FixedLengthListsKeepArgumentOrder) {
  const XYVector three = MakeXYVector(MakeXY(1, 2), MakeXY(3, 4), MakeXY(5, 6));
  ASSERT_EQ(three.size(), 3u);
  ExpectXY(three[0], 1, 2);
  ExpectXY(three[2], 5, 6);
  const XYVector ten = MakeXYVector(MakeXY(0, 0), MakeXY(1, 0), MakeXY(2, 0), MakeXY(3, 0), MakeXY(4, 0),
                                    MakeXY(5, 0), MakeXY(6, 0), MakeXY(7, 0), MakeXY(8, 0), MakeXY(9, 0));
  ASSERT_EQ(ten.size(), 10u);
  // Each x equals its position, so two swapped arguments would show up.
  for (size_t i = 0; i < ten.size(); ++i) EXPECT_EQ(ten[i].x, static_cast<double>(i));
  const XYZVector six = MakeXYZVector(MakeXYZ(1, 0, 0), MakeXYZ(2, 0, 0), MakeXYZ(3, 0, 0), MakeXYZ(4, 0, 0),
                                      MakeXYZ(5, 0, 0), MakeXYZ(6, 0, 0));
  ASSERT_EQ(six.size(), 6u);
  EXPECT_EQ(six.front().x, 1.0);
  EXPECT_EQ(six.back().x, 6.0);
}

TEST(CoordRecords, EveryMadePointCarriesTheTolerance) {
  ExpectXYZ(MakeXYZFromXY(MakeXY(1, 2), 3), 1, 2, 3);
  XYZ odd{0.5, 1, 2, 3};
  // The other coordinates come from odd, but the tolerance 0.5 does not: the result is a newly
  // made point.
  ExpectXYZ(XYZWithX(9, odd), 9, 2, 3);
  ExpectXYZ(XYZOfPunkt(CSBPunkt(1.5, 2.5, 3.5)), 1.5, 2.5, 3.5);
  const XYZValue v = MakeXYZValue(odd, 2.5f);
  EXPECT_EQ(v.point.tol, 0.5);  // a copy, not a maker
  EXPECT_EQ(v.value, 2.5f);
  ExpectXY(MakeXYFromFloats(0.5f, 1.25f), 0.5, 1.25);
  ExpectXY(XYOfXYZ(MakeXYZ(7, 8, 9)), 7, 8);

  XYZVector fromFloats;
  // Seven floats make two points and the seventh is dropped. The result counts points, not floats.
  EXPECT_EQ(FloatArrayToXYZVector({1, 2, 3, 4, 5, 6, 7}, &fromFloats), 2);
  ExpectXYZ(fromFloats[1], 4, 5, 6);
  const XYZVector lifted = XYVectorToXYZVector(MakeXYVector(MakeXY(1, 2), MakeXY(3, 4)), 5);
  ASSERT_EQ(lifted.size(), 2u);
  ExpectXYZ(lifted[1], 3, 4, 5);
}

TEST(CoordRecords, FloatArraysInBothDirections) {
  // Starts with a point in it to show that a conversion replaces the old content.
  XYVector out = MakeXYVector(MakeXY(9, 9));
  EXPECT_EQ(FloatArrayToXYVector({1, 2, 3, 4, 5}, &out), 2);  // the odd last float is ignored
  ASSERT_EQ(out.size(), 2u);
  ExpectXY(out[1], 3, 4);
  // One float makes no point, yet the target is still emptied and does not keep the two points
  // from before.
  EXPECT_EQ(FloatArrayToXYVector({1}, &out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(FloatArrayToXYVector({1, 2}, nullptr), 0);

  FloatArray floats{42};
  EXPECT_EQ(XYVectorToFloatArray(MakeXYVector(MakeXY(1, 2), MakeXY(3, 4)), &floats), 2);
  EXPECT_EQ(floats, (FloatArray{1, 2, 3, 4}));
  EXPECT_EQ(XYZVectorToFloatArray({XYZ{0.5, 1, 2, 3}}, &floats), 1);
  EXPECT_EQ(floats, (FloatArray{1, 2, 3}));  // tol is dropped
  EXPECT_EQ(XYZToFloatArray(MakeXYZ(4, 5, 6), &floats), 1);
  EXPECT_EQ(floats, (FloatArray{4, 5, 6}));
}

TEST(CoordRecords, GeometryObjectsToPointLists) {
  const CSBEbene plane(CSBPunkt(1, 2, 3), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0));
  const XYZVector p = PlaneToXYZVector(plane);
  ASSERT_EQ(p.size(), 3u);
  // A plane becomes three positions, not a point and two directions: the base, then the base plus
  // each vector, so (1, 2, 3) + (1, 0, 0) gives (2, 2, 3).
  ExpectXYZ(p[0], 1, 2, 3);
  ExpectXYZ(p[1], 2, 2, 3);
  ExpectXYZ(p[2], 1, 3, 3);

  const XYZVector l = LineToXYZVector(CSBGerade(CSBPunkt(1, 1, 1), CSBVektor(0, 0, 2)));
  ASSERT_EQ(l.size(), 2u);
  ExpectXYZ(l[0], 1, 1, 1);
  // The second point is the base plus the direction: z is 1 + 2 = 3.
  ExpectXYZ(l[1], 1, 1, 3);

  CSBPolygon polygon(0, CSBPunkt(0, 0, 0));
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) polygon.m_Vertices.emplace_back(x, y, 0.0, 0.0);
  const XYZVector poly = PolygonToXYZVector(polygon);
  // The first vertex is not repeated at the end to close the outline.
  ASSERT_EQ(poly.size(), 3u);
  ExpectXYZ(poly[0], 0, 0, 0);
  ExpectXYZ(poly[2], 1, 1, 0);
}

TEST(CoordRecords, ChainPointAtPercent) {
  const XYZChain def;
  ExpectXYZ(def.GetPkt(), 0, 0, 0);
  ExpectXYZ(def.GetPost(), 1, 1, 1);
  ExpectXYZ(def.PointAtPercent(50), 0.5, 0.5, 0.5);
  ExpectXYZ(def.PointAtPercent(0), 0, 0, 0);
  ExpectXYZ(def.PointAtPercent(150), 1.5, 1.5, 1.5);  // extrapolates

  XYZChain c(MakeXYZ(0, 0, 0), MakeXYZ(10, 0, 0));
  c.SetPost(MakeXYZ(0, 10, 0));
  // Given a chain, SetPkt takes its start (0, 0, 10) and ignores its end. Halfway from there to
  // (0, 10, 0) is (0, 5, 5).
  c.SetPkt(XYZChain(MakeXYZ(0, 0, 10), MakeXYZ(5, 5, 5)));
  ExpectXYZ(c.PointAtPercent(50), 0, 5, 5);
}

TEST(CoordRecords, DistancesAndBoxes) {
  EXPECT_EQ(Distance2D(0, 0, 3, 4), 5.0);
  // The differing tolerances must not enter the distance: sqrt(4 + 9 + 36) = 7.
  EXPECT_EQ(DistanceXYZ(XYZ{1.0, 0, 0, 0}, XYZ{0.0001, 2, 3, 6}), 7.0);
  ExpectXY(MidPoint(0, 2, 4, 6), 2, 4);
  // The maximum is taken per coordinate, so (3, 5) is the corner of the box and neither of the two
  // points.
  ExpectXY(MaxXY(1, 5, 3, 2), 3, 5);
  ExpectXY(MinXY(1, 5, 3, 2), 1, 2);
}

TEST(CoordRecords, DirectionAngle2ByQuadrant) {
  // Slightly less than a quarter turn: the angle used when dx is zero. Two equal points give the
  // same result as a line straight down.
  const double kZero = 1.5707963093416042;
  const double q = std::numbers::pi / 4;
  // Outside the first quadrant the angle is the start of the quadrant plus an acute part: for (-1,
  // 1) that is 90 + 45 degrees, for (1, -1) it is 270 + 45.
  struct Case {
    double dx, dy, angle;
  } cases[] = {
      {0, 1, kZero},
      {-1, 0, std::numbers::pi},
      {0, -1, 3.141592653589793 + kZero},
      {0, 0, 3.141592653589793 + kZero},
      {1, 1, q},
      {-1, 1, 90 * 0.017453292519943295 + q},
      {-1, -1, 180 * 0.017453292519943295 + q},
      {1, -1, 270 * 0.017453292519943295 + q},
      {1, 0, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(DirectionAngle2(2, 3, 2 + c.dx, 3 + c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(CoordRecords, LineSettersAndEvaluation) {
  XYLine l;
  l.Set(0, 1, 1, 3);
  EXPECT_EQ(l.GetSlope(), 1.9999999999999996);
  EXPECT_EQ(l.GetIntercept(), 1.0);
  EXPECT_DOUBLE_EQ(l.YAtX(2), 5.0);
  EXPECT_DOUBLE_EQ(l.XAtY(5), 2.0);
  // Slope 4 replaces the line's own slope while the intercept 1 stays: (5 - 1) / 4 = 1.
  EXPECT_DOUBLE_EQ(l.XAtYForSlope(4, 5), 1.0);
  EXPECT_DOUBLE_EQ(l.PointAtX(1).y, 3.0);
  EXPECT_DOUBLE_EQ(l.PointAtY(3).x, 1.0);
  // This is the intercept of a parallel through the given point; the line itself is not changed.
  EXPECT_DOUBLE_EQ(l.InterceptThrough(1, 1), 1 - l.m);
  EXPECT_EQ(l.InterceptThrough(MakeXY(1, 1)), l.InterceptThrough(1, 1));

  l.SetP1(MakeXYPair(MakeXY(0, 3), MakeXY(9, 9)));  // keeps p2 = (1, 3): horizontal now
  EXPECT_EQ(l.GetP1().y, 3.0);
  EXPECT_EQ(l.GetP2().x, 1.0);
  EXPECT_EQ(l.m, 0.0);
  EXPECT_FALSE(std::isfinite(l.XAtY(5)));
  // Every setter derives the slope anew from both points: (0, 3) to (2, 5) gives 1, and moving the
  // first point to the origin gives 5 / 2.
  l.SetP2(2, 5);
  EXPECT_DOUBLE_EQ(l.m, 1.0);
  l.SetP1(0, 0);
  EXPECT_DOUBLE_EQ(l.m, 2.5);
  l.Set(MakeXY(0, 0), MakeXY(1, 1));
  EXPECT_EQ(l.angle, 0.7853981633974483);
}

TEST(CoordRecords, PerpendicularOffsetMovedAndIntersectThroughPoints) {
  const XYLine perp = XYLine().Perpendicular(0, 0);
  ExpectXY(perp.p1, 0, 0);
  // The second point lies one unit to the right, and its y follows from -1 / m. The slope just
  // below 1 makes that just beyond -1.
  ExpectXY(perp.p2, 1, -1.0000000000000002);
  EXPECT_EQ(perp.angle, -0.7853981633974484);

  // A perpendicular to a horizontal line: the ordinate is capped, not infinite.
  const XYLine up = XYLine(0, 2, 5, 2).Perpendicular(3, 2);
  ExpectXY(up.p2, 4, 294967296.0);

  const XYLine flat(0, 0, 4, 0);
  // A positive distance lifts this left-to-right line upwards, and both end points keep their x.
  const XYLine shifted = flat.Offset(2);
  ExpectXY(shifted.p1, 0, 2);
  ExpectXY(shifted.p2, 4, 2);
  const XYLine moved = flat.Moved(1, -1);
  ExpectXY(moved.p1, 1, -1);
  ExpectXY(moved.p2, 5, -1);

  // Same pair of lines as in the intersection test, with the second one given by two points.
  const XY s = XYLine(0, 1, 1, 3).IntersectThroughPoints(MakeXY(0, 4), MakeXY(1, 3));
  EXPECT_NEAR(s.x, 1.0, 1e-12);
  EXPECT_NEAR(s.y, 3.0, 1e-12);
}
