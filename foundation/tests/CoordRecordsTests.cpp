// The coordinate records: defaults, field order and XYLine's slope-intercept rule.
#include <gtest/gtest.h>

#include <cmath>

#include "CoordRecords.h"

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
    EXPECT_EQ(l.c, c.y1 - c.m * c.x1) << c.x2;
    EXPECT_EQ(l.p1.x, c.x1);
    EXPECT_EQ(l.p2.y, c.y2);
  }
  const XYLine fromPoints(XY{2.0, 1.0}, XY{2.0, 5.0});
  EXPECT_EQ(fromPoints.m, 57295779.81445014);
  EXPECT_EQ(fromPoints.c, 1.0 - 57295779.81445014 * 2.0);
}

TEST(CoordRecords, IntersectUsesSlopesAndIntercepts) {
  const XYLine a(0.0, 1.0, 1.0, 3.0);
  const XYLine b(0.0, 4.0, 1.0, 3.0);
  EXPECT_EQ(a.m, 1.9999999999999996);
  EXPECT_EQ(b.m, -0.9999999999999999);
  const XY s = a.Intersect(b);
  EXPECT_EQ(s.x, 1.0000000000000002);
  EXPECT_EQ(s.y, 3.0);

  // Outside both segments.
  const XY t = XYLine(0.0, 0.0, 1.0, 0.0).Intersect(XYLine(5.0, 1.0, 6.0, 2.0));
  EXPECT_DOUBLE_EQ(t.x, 4.0);
  EXPECT_NEAR(t.y, 0.0, 1e-12);

  // Parallel lines divide by zero.
  const XY p = XYLine(0.0, 0.0, 1.0, 1.0).Intersect(XYLine(0.0, 1.0, 1.0, 2.0));
  EXPECT_FALSE(std::isfinite(p.x));
}
