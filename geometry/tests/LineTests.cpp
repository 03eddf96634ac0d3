// Lines and segments.
#include <cmath>

#include "geometry/tests/GeoTestUtil.h"

using geotest::kPi;
using geotest::P;

namespace {
// Covers lines given by two points, which serve both as infinite lines and as segments. Seg builds
// them from six coordinates, and parameters run from 0 at the base point to 1 at the end point.
// Many queries work on the infinite line unless a flag or a segment method bounds them, so the
// cases place points and crossings beyond the ends on purpose. Several tests preset their outputs
// to show whether a failing call wrote to them.
CSBGerade Seg(double x0, double y0, double z0, double x1, double y1, double z1) {
  return CSBGerade(P(x0, y0, z0), P(x1, y1, z1));
}
}  // namespace

TEST(GeoLine, NullLineIsDegenerate) {
  double t = 0.0;
  EXPECT_TRUE(g_NullLine().IsDegenerate());
  EXPECT_FALSE(g_NullLine().Contains(g_Origin(), &t, 0));
  EXPECT_TRUE(CSBGerade().IsDegenerate());
  CSBPunkt p;
  // The degenerate line is tried on both sides of the call, since either operand must make it
  // fail.
  EXPECT_FALSE(g_NullLine().Intersect(Seg(0, 0, 0, 1, 0, 0), p));
  EXPECT_FALSE(Seg(0, 0, 0, 1, 0, 0).Intersect(g_NullLine(), p));
}

TEST(GeoLine, ContainsWithSegmentBounds) {
  CSBGerade s = Seg(0, 0, 0, 1, 0, 0);
  struct Case {
    CSBPunkt p;
    // The two answers differ past the ends: at x = 1.00001 the point is on the line but 1e-5
    // beyond the segment. An overshoot of 5e-7 still counts as on it, while 2e-6 sideways is off
    // the line altogether.
    bool onLine, onSegment;
  } cases[] = {
      {P(1.0000005, 0, 0), true, true}, {P(1.00001, 0, 0), true, false}, {P(0.5, 2e-6, 0), false, false},
      {P(-0.0000005, 0, 0), true, true}, {P(-2, 0, 0), true, false},    {P(0.5, 0, 0), true, true},
  };
  for (const auto& c : cases) {
    double t = 0.0;
    // The last argument selects the infinite line with 0 and the segment with 1.
    EXPECT_EQ(s.Contains(c.p, &t, 0), c.onLine) << c.p.x;
    EXPECT_EQ(s.Contains(c.p, &t, 1), c.onSegment) << c.p.x;
  }
  double t = 0.0;
  s.Contains(P(0.25, 0, 0), &t, 1);
  EXPECT_DOUBLE_EQ(t, 0.25);
}

TEST(GeoLine, IntersectionOfLines) {
  struct Case {
    const char* name;
    CSBGerade a, b;
    // A parameter can exist without a meeting point: skew lines have a closest approach, here at
    // 0.5, but are 1 apart. Parallel and coincident lines have neither.
    bool param, meet;
    CSBPunkt at;
    // Measured along the first line and not limited to its segment: the crossing at x = 5 gives 5.
    double t;
  } cases[] = {
      {"crossing", Seg(0, 0, 0, 1, 1, 0), Seg(0, 1, 0, 1, 0, 0), true, true, P(0.5, 0.5, 0), 0.5},
      {"skew", Seg(0, 0, 1, 1, 1, 1), Seg(0, 1, 0, 1, 0, 0), true, false, P(0, 0, 0), 0.5},
      {"parallel", Seg(0, 0, 0, 1, 0, 0), Seg(0, 1, 0, 1, 1, 0), false, false, P(0, 0, 0), 0},
      {"coincident", Seg(0, 0, 0, 1, 0, 0), Seg(2, 0, 0, 3, 0, 0), false, false, P(0, 0, 0), 0},
      {"outside the segments", Seg(0, 0, 0, 1, 0, 0), Seg(5, -1, 0, 5, 1, 0), true, true, P(5, 0, 0), 5},
      {"in space", Seg(0, 0, 0, 0, 0, 2), Seg(1, 1, 1, -1, -1, 1), true, true, P(0, 0, 1), 0.5},
  };
  for (const auto& c : cases) {
    double t = -99.0;
    EXPECT_EQ(c.a.GetIntersectionParam(c.b, &t), c.param) << c.name;
    if (c.param) {
      EXPECT_NEAR(t, c.t, 1e-12) << c.name;
    }
    CSBPunkt p(-7, -7, -7);
    EXPECT_EQ(c.a.Intersect(c.b, p), c.meet) << c.name;
    if (c.meet)
      EXPECT_PT(p, c.at) << c.name;
    else
      EXPECT_PT(p, P(-7, -7, -7)) << c.name;  // untouched on failure
  }
  // The tolerance form accepts a near miss the plain one refuses.
  CSBPunkt p;
  EXPECT_FALSE(Seg(0, 0, 0, 1, 1, 0).Intersect(Seg(0, 1, 1e-5, 1, 0, 1e-5), p));
  // The lines pass each other at a height difference of 1e-5, inside the 1e-4 allowed here.
  EXPECT_TRUE(Seg(0, 0, 0, 1, 1, 0).IntersectTol(Seg(0, 1, 1e-5, 1, 0, 1e-5), p, 1e-4));
  EXPECT_TRUE(Seg(0, 0, 0, 1, 1, 0).IntersectsSegment(Seg(0, 1, 0, 1, 0, 0)));
  // The infinite lines do meet, at (2, 2, 0), but that is beyond the end of the first segment and
  // before the start of the second.
  EXPECT_FALSE(Seg(0, 0, 0, 1, 1, 0).IntersectsSegment(Seg(3, 1, 0, 4, 0, 0)));
}

TEST(GeoLine, PerpendicularFootAndDistance) {
  CSBGerade s = Seg(0, 0, 0, 1, 0, 0);
  CSBGerade out;
  EXPECT_TRUE(s.GetPerpendicular(P(0.5, 1, 0), out));
  // The perpendicular runs from the given point to its foot on the line.
  EXPECT_PT(out.GetBasePoint(), P(0.5, 1, 0));
  EXPECT_PT(out.GetEndPoint(), P(0.5, 0, 0));
  // A point on the line would give a perpendicular of no length, so the call fails.
  EXPECT_FALSE(s.GetPerpendicular(P(0.5, 0, 0), out));

  CSBPunkt foot;
  double d = -1, t = -1;
  // The foot may fall beyond the segment: (3, 4, 0) drops to x = 3 on a segment that ends at 1.
  EXPECT_TRUE(s.GetFoot(P(3, 4, 0), foot, &d));
  EXPECT_PT(foot, P(3, 0, 0));
  EXPECT_DOUBLE_EQ(d, 4.0);
  EXPECT_TRUE(s.GetFootParam(P(0.5, 0, 0), &t, &d));
  EXPECT_DOUBLE_EQ(d, 0.0);
  EXPECT_DOUBLE_EQ(t, 0.5);
  int nearer = -1;
  // The foot at 0.7 is past the middle, so the end point is nearer and the result is 1; 0.2 gives
  // 0 for the base point.
  EXPECT_TRUE(s.IsNearerToEnd(P(0.7, 3, 0), &nearer));
  EXPECT_EQ(nearer, 1);
  EXPECT_TRUE(s.IsNearerToEnd(P(0.2, 3, 0), &nearer));
  EXPECT_EQ(nearer, 0);
  EXPECT_FALSE(g_NullLine().IsNearerToEnd(P(1, 1, 1), &nearer));

  EXPECT_TRUE(Seg(0, 0, 0, 1, 0, 0).GetDistance(Seg(0, 2, 0, 1, 2, 0), &d));
  EXPECT_DOUBLE_EQ(d, 2.0);
  // The distance is between infinite lines: these segments lie 4 apart on one axis and still give
  // 0.
  EXPECT_TRUE(Seg(0, 0, 0, 1, 0, 0).GetDistance(Seg(5, 0, 0, 7, 0, 0), &d));
  EXPECT_DOUBLE_EQ(d, 0.0);  // the same line
  EXPECT_TRUE(Seg(0, 0, 0, 1, 0, 0).GetDistance(Seg(0, 0, 3, 0, 1, 3), &d));
  EXPECT_DOUBLE_EQ(std::fabs(d), 3.0);  // skew lines: a signed value
  EXPECT_TRUE(s.GetDistanceToPoint(P(2, 0, 5), &d));
  EXPECT_DOUBLE_EQ(d, 5.0);
  EXPECT_TRUE(s.GetDistanceToPoint(P(2, 0, 0), &d));
  EXPECT_EQ(d, 0.0);
}

TEST(GeoLine, AnglesAndParallelsInAPlane) {
  double a = 0;
  EXPECT_EQ(Seg(0, 0, 0, 1, 0, 0).GetAngle(Seg(0, 0, 0, 0, 3, 0), &a), 1);
  EXPECT_DOUBLE_EQ(a, kPi / 2);
  // Opposite directions count as parallel: (1, 1, 0) against (-2, -2, 0).
  EXPECT_TRUE(Seg(0, 0, 0, 1, 1, 0).IsParallelInPlane(Seg(5, 0, 0, 3, -2, 0), g_PlaneXY()));
  EXPECT_FALSE(Seg(0, 0, 0, 1, 1, 0).IsParallelInPlane(Seg(0, 0, 0, 1, 0, 0), g_PlaneXY()));
  EXPECT_TRUE(Seg(0, 0, 0, 1, 1, 0).IsPerpendicularInPlane(Seg(0, 0, 0, -1, 1, 0), g_PlaneXY()));

  CSBGerade par;
  // A positive offset goes to the left of the direction as seen from the tip of the plane's
  // normal, a negative one to the right.
  EXPECT_TRUE(Seg(0, 0, 0, 1, 0, 0).GetParallel(par, 1.0, g_PlaneXY()));
  EXPECT_PT(par.GetBasePoint(), P(0, 1, 0));
  EXPECT_PT(par.GetEndPoint(), P(1, 1, 0));
  EXPECT_TRUE(Seg(0, 0, 0, 1, 0, 0).GetParallel(par, -2.0, g_PlaneXY()));
  EXPECT_PT(par.GetBasePoint(), P(0, -2, 0));
  EXPECT_FALSE(Seg(0, 0, 0, 0, 0, 1).GetParallel(par, 1.0, g_PlaneXY()));  // no direction in the plane

  CSBGerade perp;
  // Starts at parameter 0.5 of a segment 2 long, hence at x = 1, and runs 3 units to the left.
  EXPECT_TRUE(Seg(0, 0, 0, 2, 0, 0).GetPerpendicularAt(perp, 0.5, 3.0, g_PlaneXY()));
  EXPECT_PT(perp.GetBasePoint(), P(1, 0, 0));
  EXPECT_PT(perp.GetEndPoint(), P(1, 3, 0));

  CSBGerade r = Seg(1, 0, 0, 2, 0, 0);
  // The first argument is the parameter of the pivot. With 0 the base point stays put and the end
  // swings from (2, 0, 0) to (1, 1, 0).
  r.Rotate(0.0, kPi / 2, g_PlaneXY());
  EXPECT_PT(r.GetBasePoint(), P(1, 0, 0));
  EXPECT_PT(r.GetEndPoint(), P(1, 1, 0));
  r.Reverse();
  EXPECT_PT(r.GetBasePoint(), P(1, 1, 0));
  EXPECT_PT(r.GetReversed().GetBasePoint(), P(1, 0, 0));
}

TEST(GeoLine, IntersectAxisPlane) {
  // At parameter -1 this line passes through the origin, so it meets all three coordinate planes
  // there.
  CSBGerade l = Seg(1, 2, 3, 2, 4, 6);  // direction (1, 2, 3)
  struct Case {
    char code;
    bool ok;
    CSBPunkt at;
  } cases[] = {
      {0, true, P(0, 0, 0)}, {1, true, P(0, 0, 0)}, {2, true, P(0, 0, 0)},
      // A code that names no coordinate plane fails instead of using an unset parameter.
      {3, false, P(0, 0, 0)}, {7, false, P(0, 0, 0)}, {-1, false, P(0, 0, 0)},
  };
  for (const auto& c : cases) {
    CSBPunkt p(9, 9, 9);
    EXPECT_EQ(l.IntersectAxisPlane(p, c.code), c.ok) << int(c.code);
    if (c.ok)
      EXPECT_PT(p, c.at) << int(c.code);
    else
      EXPECT_PT(p, P(9, 9, 9)) << int(c.code);
  }
  CSBPunkt p(9, 9, 9);
  // Code 0 is the plane z = 0. The height 5 - 2t vanishes at t = 2.5, well past the segment's end,
  // which gives x = 2.5.
  EXPECT_TRUE(Seg(0, 0, 5, 1, 0, 3).IntersectAxisPlane(p, 0));
  EXPECT_PT(p, P(2.5, 0, 0));
  EXPECT_FALSE(Seg(0, 0, 5, 1, 0, 5).IntersectAxisPlane(p, 0));  // parallel to z = 0
}

TEST(GeoLine, SpanOfCollinearSegments) {
  CSBGerade s = Seg(0, 0, 0, 1, 0, 0);
  CSBGerade out;
  // The span bridges the gap between 1 and 2; the segments need not touch.
  ASSERT_TRUE(s.GetSpan(Seg(2, 0, 0, 3, 0, 0), &out));
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(3, 0, 0));
  ASSERT_TRUE(s.GetSpan(Seg(0.2, 0, 0, 0.5, 0, 0), &out));
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(1, 0, 0));
  // The other segment points backwards, but the result still begins at the lowest position along
  // s: -2, not 0.5.
  ASSERT_TRUE(s.GetSpan(Seg(0.5, 0, 0, -2, 0, 0), &out));
  EXPECT_PT(out.GetBasePoint(), P(-2, 0, 0));
  // Parallel but 1 apart, so there is no common line to span.
  EXPECT_FALSE(s.GetSpan(Seg(0, 1, 0, 1, 1, 0), &out));
  EXPECT_FALSE(s.GetSpan(Seg(0, 0, 0, 1, 0, 0), nullptr));
}

TEST(GeoLine, ExtensionToALine) {
  CSBGerade seg = Seg(0, 0, 0, 1, 0, 0);
  CSBGerade target = Seg(3, -1, 0, 3, 1, 0);
  CSBGerade out;
  // Called on the target, with the segment to extend as argument. The 1 picks its end point and
  // the result leads from there to the target.
  ASSERT_TRUE(target.GetExtension(seg, 1, out, 0));
  EXPECT_PT(out.GetBasePoint(), P(1, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(3, 0, 0));
  // From the start point an extension runs backwards, and the target at x = 3 lies the other way.
  EXPECT_FALSE(target.GetExtension(seg, 0, out, 0));
  // Bounded: the meeting point must lie on the target segment.
  EXPECT_FALSE(Seg(3, 1, 0, 3, 2, 0).GetExtension(seg, 1, out, 1));
  // The lines meet at (3, 0, 0), below the target segment that starts at y = 1; without the bound
  // this is accepted.
  EXPECT_TRUE(Seg(3, 1, 0, 3, 2, 0).GetExtension(seg, 1, out, 0));
  // Backwards to a line behind the start.
  ASSERT_TRUE(Seg(-2, -1, 0, -2, 1, 0).GetExtension(seg, 0, out, 1));
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(-2, 0, 0));
  // A target crossing the segment itself extends nothing.
  EXPECT_FALSE(Seg(0.5, -1, 0, 0.5, 1, 0).GetExtension(seg, 1, out, 1));
}
