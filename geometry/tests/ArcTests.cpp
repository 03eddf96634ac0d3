// Circles and circular arcs.
#include <cmath>
#include <vector>

#include "geometry/tests/GeoTestUtil.h"

using geotest::kPi;
using geotest::P;

namespace {
// Pins down the behaviour of circles and arcs on cases that can be checked by hand, mostly unit
// circles and the quarter arc from (1, 0) to (0, 1). The tests cover normalised angles, boundary
// and disk membership, intersections and the choice between two of them, division into chords,
// extensions, and construction through three points. Failing calls are checked as well, by their
// return value and in places by outputs that must stay untouched. Each test builds its own arcs,
// so their order does not matter.
const double kR75 = std::sqrt(0.75);
}

TEST(GeoArc, DefaultArcIsTheEmptyArc) {
  CSBKreisbogen a;
  CSBKreisbogen b;
  // A sweep of 0 stands for the full turn, which is why this equals the default arc with its sweep
  // of 2 pi.
  b.SetArc(0, 0, 0);
  EXPECT_EQ(a.GetRadius(), 0.0);
  EXPECT_EQ(a.GetStartAngle(), 0.0);
  EXPECT_EQ(a.GetSweep(), 2 * kPi);
  EXPECT_EQ(a.GetRadius(), b.GetRadius());
  EXPECT_EQ(a.GetSweep(), b.GetSweep());
  EXPECT_TRUE(a.IsFullCircle());
  EXPECT_EQ(a.IsEmpty(), 1);
  std::vector<CSBPunkt> pts;
  EXPECT_EQ(a.GetPoints(pts, 8), 0);
  EXPECT_TRUE(pts.empty());
  double angle = 0;
  EXPECT_EQ(a.GetChordAngle(1.0, &angle), 0);
  EXPECT_EQ(a.Contains(P(0, 0, 0)), 0);
  // Streams carry the same defined values.
  std::ostringstream out;
  a.Write(out);
  // 96 bytes are twelve doubles: nine fill the 72 bytes a plane takes in the polygon's stream,
  // which leaves three.
  EXPECT_EQ(out.str().size(), 96u);
}

TEST(GeoArc, SetArcNormalises) {
  struct Case {
    double r, start, sweep;
    double wr, wstart, wsweep;
  } cases[] = {
      {-2, -kPi / 2, 0, 2, 3 * kPi / 2, 2 * kPi},
      {1, 0, 2 * kPi, 1, 0, 2 * kPi},
      {1, 5 * kPi / 2, kPi / 2, 1, kPi / 2, kPi / 2},
      {3, 0.5, -kPi / 2, 3, 0.5, 3 * kPi / 2},
  };
  // The radius loses its sign, the start is brought into one turn (-pi/2 becomes 3pi/2, 5pi/2
  // becomes pi/2) and a negative sweep is completed to a full turn (-pi/2 becomes 3pi/2).
  // CSBPolygon::GetEdgeArc relies on the last when it passes a difference of two angles.
  for (const auto& c : cases) {
    CSBKreisbogen a(g_PlaneXY(), c.r, c.start, c.sweep);
    EXPECT_EQ(a.GetRadius(), c.wr);
    EXPECT_NEAR(a.GetStartAngle(), c.wstart, 1e-12);
    EXPECT_NEAR(a.GetSweep(), c.wsweep, 1e-12);
  }
}

TEST(GeoArc, QuarterArcBoundaryAndDisk) {
  CSBKreisbogen q(g_PlaneXY(), 1, 0, kPi / 2);
  EXPECT_FALSE(q.IsFullCircle());
  double a = -1;
  EXPECT_EQ(q.IsOnBoundary(P(0, 1, 0), &a, 1), 1);
  EXPECT_NEAR(a, kPi / 2, 1e-12);
  // The angle is written even though the point is off the arc. The last argument decides whether
  // the sweep counts: with 1 the point at pi is rejected, with 0 the whole circle is accepted.
  EXPECT_EQ(q.IsOnBoundary(P(-1, 0, 0), &a, 1), 0);
  EXPECT_NEAR(a, kPi, 1e-12);
  EXPECT_EQ(q.IsOnBoundary(P(-1, 0, 0), &a, 0), 1);
  EXPECT_EQ(q.IsOnBoundary(P(0.5, 0, 0), &a, 0), 0);
  EXPECT_EQ(q.IsOnBoundary(P(std::cos(-1e-7), std::sin(-1e-7), 0), &a, 1), 1);  // just before the start
  EXPECT_EQ(q.Contains(P(-0.5, 0, 0)), 1);  // the whole disk
  EXPECT_EQ(q.Contains(P(1, 0, 0)), 1);
  EXPECT_EQ(q.Contains(P(1.1, 0, 0)), 0);
  EXPECT_EQ(q.Contains(P(0, 0, 1)), 0);
  EXPECT_PT(q.GetCenter(), P(0, 0, 0));
  EXPECT_PT(q.GetStartPoint(), P(1, 0, 0));
  EXPECT_PT(q.GetPointAt(kPi / 2), P(0, 1, 0));
}

// At height 0.5 the unit circle is sqrt(1 - 0.25) = kR75 away from the y axis, which gives the
// secant's two points. They are expected in the order in which the line runs, so the negative x
// comes first.
TEST(GeoArc, LinesMeetingTheCircle) {
  CSBKreisbogen c(g_PlaneXY(), 1, 0, 0);
  struct Case {
    const char* name;
    CSBGerade line;
    int n;
    CSBPunkt p0, p1;
  } cases[] = {
      {"secant", CSBGerade(P(-2, 0.5, 0), P(-1, 0.5, 0)), 2, P(-kR75, 0.5, 0), P(kR75, 0.5, 0)},
      {"tangent", CSBGerade(P(-2, 1, 0), P(-1, 1, 0)), 1, P(0, 1, 0), P(0, 0, 0)},
      {"missing", CSBGerade(P(-2, 2, 0), P(-1, 2, 0)), 0, P(0, 0, 0), P(0, 0, 0)},
      {"through the plane on the circle", CSBGerade(P(0, 1, -1), P(0, 1, 1)), 1, P(0, 1, 0), P(0, 0, 0)},
      {"through the plane inside", CSBGerade(P(0, 0.5, -1), P(0, 0.5, 1)), 0, P(0, 0, 0), P(0, 0, 0)},
      {"parallel above", CSBGerade(P(-2, 0, 1), P(-1, 0, 1)), 0, P(0, 0, 0), P(0, 0, 0)},
  };
  for (const auto& k : cases) {
    CSBPunkt pts[2];
    ASSERT_EQ(c.IntersectLinePoints(k.line, pts), k.n) << k.name;
    // A tangent is found within the tolerance: its root carries sqrt(D) for D <= 1e-6.
    if (k.n > 0) {
      EXPECT_PT_TOL(pts[0], k.p0, 1e-7) << k.name;
    }
    if (k.n > 1) {
      EXPECT_PT_TOL(pts[1], k.p1, 1e-7) << k.name;
    }
    // Three filler points go in, so the size check proves that the vector is replaced and not
    // extended, unlike GetPoints.
    std::vector<CSBPunkt> v{P(7, 7, 7), P(7, 7, 7), P(7, 7, 7)};
    EXPECT_EQ(c.IntersectLine(k.line, v), k.n);
    EXPECT_EQ(v.size(), static_cast<size_t>(k.n));
  }
  CSBPunkt pts[2];
  EXPECT_EQ(c.IntersectLinePoints(g_NullLine(), pts), 0);
}

TEST(GeoArc, CirclesMeetingCircles) {
  CSBKreisbogen a(g_PlaneXY(), 1, 0, 0);
  CSBKreisbogen b(CSBEbene(0, P(1, 0, 0)), 1, 0, 0);
  CSBPunkt pts[2];
  // Unit circles one apart meet half way, at x = 0.5, and so at y = ±sqrt(0.75). The order, lower
  // point first, is part of the expectation.
  ASSERT_EQ(a.IntersectCircle(b, pts), 2);
  EXPECT_PT(pts[0], P(0.5, -kR75, 0));
  EXPECT_PT(pts[1], P(0.5, kR75, 0));
  CSBKreisbogen c(CSBEbene(0, P(0, 2, 0)), 1, 0, 0);
  ASSERT_EQ(a.IntersectCircle(c, pts), 1);  // touching
  EXPECT_PT_TOL(pts[0], P(0, 1, 0), 1e-7);
  EXPECT_EQ(a.IntersectCircle(CSBKreisbogen(g_PlaneXY(), 2, 0, 0), pts), 0);        // concentric
  EXPECT_EQ(a.IntersectCircle(CSBKreisbogen(CSBEbene(0, P(5, 0, 0)), 1, 0, 0), pts), 0);  // apart
  EXPECT_EQ(a.IntersectCircle(CSBKreisbogen(CSBEbene(0, P(0, 0, 1)), 1, 0, 0), pts), 0);  // not coplanar
  EXPECT_EQ(a.IntersectCircle(CSBKreisbogen(), pts), 0);

  CSBPunkt out;
  CSBKreisbogen q(g_PlaneXY(), 1, 0, kPi / 2);
  // Seen from the quarter arc, the lower point lies just before its start
  // and the upper one nearer its end.
  ASSERT_EQ(q.GetIntersectionWithArc(b, 1, out), 1);
  EXPECT_PT(out, P(0.5, -kR75, 0));
  ASSERT_EQ(q.GetIntersectionWithArc(b, 0, out), 1);
  EXPECT_PT(out, P(0.5, kR75, 0));
}

TEST(GeoArc, PickingIntersectionsByTheArcsEnds) {
  CSBKreisbogen q(g_PlaneXY(), 1, 0, kPi / 2);
  CSBGerade xAxis(P(-2, 0, 0), P(-1, 0, 0));  // meets (-1, 0) first, then (1, 0)
  CSBPunkt out;
  // With 1 the call yields the arc's start itself. With 0 it yields the other point, although both
  // lie sqrt(2) away from the arc's end (0, 1).
  ASSERT_EQ(q.GetIntersectionWithLine(xAxis, 1, out), 1);
  EXPECT_PT(out, P(1, 0, 0));
  ASSERT_EQ(q.GetIntersectionWithLine(xAxis, 0, out), 1);
  EXPECT_PT(out, P(-1, 0, 0));
  // Both points half way between the ends: none is nearer the start.
  EXPECT_EQ(q.GetIntersectionWithLine(CSBGerade(P(0, 0, 0), P(1, 1, 0)), 1, out), 0);
  EXPECT_EQ(q.GetIntersectionWithLine(CSBGerade(P(5, 5, 0), P(6, 5, 0)), 1, out), 0);
  // A single point stands for both.
  CSBPunkt pts[2] = {P(0, 1, 0), P(9, 9, 9)};
  // The lone point is also copied into the second slot, overwriting the filler, so the array needs
  // room for two points even when the count is 1.
  ASSERT_EQ(q.PickIntersection(pts, 1, 0, out), 1);
  EXPECT_PT(out, P(0, 1, 0));
  EXPECT_PT(pts[1], P(0, 1, 0));
}

TEST(GeoArc, ChordsPointsAndSegmentCounts) {
  CSBKreisbogen q(g_PlaneXY(), 1, 0, kPi / 2);
  struct Case {
    int n, points;
  } cases[] = {{4, 2}, {10, 4}, {-5, 6}, {0, 0}};
  // A positive count refers to the full circle: 4 leaves one chord for the quarter, and 10 leaves
  // 2.5, which becomes 3 chords and 4 points. A negative count applies to the arc itself, so -5
  // gives 5 chords and 6 points. Zero gives none.
  for (const auto& c : cases) {
    std::vector<CSBPunkt> pts{P(9, 9, 9)};
    EXPECT_EQ(q.GetPoints(pts, c.n), c.points) << c.n;
    EXPECT_EQ(pts.size(), 1u + c.points) << c.n;  // appended, not replaced
    if (c.points > 0) {
      EXPECT_PT(pts[1], P(1, 0, 0));
      EXPECT_PT(pts.back(), P(0, 1, 0));
    }
    std::vector<CSBGerade> chords;
    EXPECT_EQ(q.GetChords(chords, c.n), c.points > 0 ? c.points - 1 : 0);
  }
}

TEST(GeoArc, MeasuresAndTangents) {
  CSBKreisbogen c(g_PlaneXY(), 1, 0, 0);
  double a = 0, d = 0;
  int side = -1;
  // The angle follows from 2 · asin(chord / (2 · radius)): a chord of sqrt(2) spans pi/2 and the
  // diameter spans pi.
  ASSERT_EQ(c.GetChordAngle(std::sqrt(2.0), &a), 1);
  EXPECT_NEAR(a, kPi / 2, 1e-12);
  ASSERT_EQ(c.GetChordAngle(2.0, &a), 1);
  EXPECT_NEAR(a, kPi, 1e-12);
  // A marker value, to show that the failing call leaves the output alone.
  a = 7;
  EXPECT_EQ(c.GetChordAngle(3.0, &a), 0);  // longer than the diameter
  EXPECT_EQ(a, 7.0);

  // The distance is measured to the circle line and is positive on both sides; side tells inside
  // (0) from outside (2). The centre is therefore at distance 1, not 0.
  ASSERT_EQ(c.GetDistance(P(0, 0, 0), &d, &side), 1);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(side, 0);
  ASSERT_EQ(c.GetDistance(P(3, 0, 0), &d, &side), 1);
  EXPECT_EQ(d, 2.0);
  EXPECT_EQ(side, 2);
  ASSERT_EQ(c.GetDistance(P(0.5, 0, 0), &d, &side), 1);
  EXPECT_EQ(d, 0.5);
  EXPECT_EQ(side, 0);

  CSBGerade t;
  // The tangent of length 2 is centred on its contact point (1, 0) and runs counter-clockwise, one
  // unit to each side.
  ASSERT_EQ(c.GetTangent(0, 2, t), 1);
  EXPECT_PT(t.GetBasePoint(), P(1, -1, 0));
  EXPECT_PT(t.GetEndPoint(), P(1, 1, 0));
  EXPECT_EQ(c.GetTangent(0, 1e-7, t), 0);

  CSBKreisbogen q(g_PlaneXY(), 1, 0, kPi / 2);
  CSBPunkt near;
  // (2, 2) lies 2 · sqrt(2) from the centre in the direction of 45°, so the distance to the circle
  // is that minus the radius.
  ASSERT_EQ(q.GetNearestPoint(P(2, 2, 0), near, &d), 1);
  EXPECT_PT(near, P(std::sqrt(0.5), std::sqrt(0.5), 0));
  EXPECT_NEAR(d, 2 * std::sqrt(2.0) - 1, 1e-12);
  EXPECT_EQ(q.GetNearestPoint(P(0, 0, 0), near, &d), 0);  // the centre has no direction
  int half = -1;
  // Only the direction from the centre matters: (0.1, 3) stands at about 88°, past the arc's
  // middle at 45°, although it is far outside the circle.
  ASSERT_EQ(q.IsInSecondHalf(P(0.1, 3, 0), &half), 1);
  EXPECT_EQ(half, 1);
  ASSERT_EQ(q.IsInSecondHalf(P(3, 0.1, 0), &half), 1);
  EXPECT_EQ(half, 0);
  EXPECT_TRUE(q.IsNearerToEnd(P(0, 1, 0)));
  EXPECT_FALSE(q.IsNearerToEnd(P(1, 0, 0)));
}

TEST(GeoArc, ExtensionUpToTheArc) {
  CSBKreisbogen q(g_PlaneXY(), 1, 0, kPi / 2);
  CSBGerade seg(P(0, 0.2, 0), P(0.1, 0.2, 0));
  CSBGerade out;
  // The result starts where the segment ends and runs on to the circle, reached at height 0.2
  // where x = sqrt(1 - 0.04).
  ASSERT_EQ(q.GetExtension(seg, 1, out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0.1, 0.2, 0));
  EXPECT_PT(out.GetEndPoint(), P(std::sqrt(0.96), 0.2, 0));
  EXPECT_EQ(q.GetExtension(seg, 0, out), 0);  // behind the start the circle lies off the arc
  CSBKreisbogen full(g_PlaneXY(), 1, 0, 0);
  // The same backward search succeeds on the full circle, which shows that the refusal above came
  // from the quarter's sweep and not from the line.
  ASSERT_EQ(full.GetExtension(seg, 0, out), 1);
  EXPECT_PT(out.GetEndPoint(), P(-std::sqrt(0.96), 0.2, 0));
}

TEST(GeoArc, ThroughThreePoints) {
  CSBKreisbogen a;
  // The points are start, intermediate point and end. The middle one selects the upper half of the
  // circle, hence a sweep of pi from angle 0.
  ASSERT_EQ(a.SetThroughPoints(g_PlaneXY(), P(1, 0, 0), P(0, 1, 0), P(-1, 0, 0)), 1);
  EXPECT_NEAR(a.GetRadius(), 1.0, 1e-12);
  EXPECT_NEAR(a.GetStartAngle(), 0.0, 1e-12);
  EXPECT_NEAR(a.GetSweep(), kPi, 1e-12);
  EXPECT_PT(a.GetCenter(), P(0, 0, 0));

  // Collinear points give no circle; radius and angles stay.
  CSBKreisbogen b(g_PlaneXY(), 2, 0.5, 1.0);
  EXPECT_EQ(b.SetThroughPoints(g_PlaneXY(), P(0, 0, 0), P(1, 1, 0), P(2, 2, 0)), 0);
  EXPECT_EQ(b.GetRadius(), 2.0);
  EXPECT_EQ(b.GetStartAngle(), 0.5);
  EXPECT_EQ(b.GetSweep(), 1.0);

  // Without a plane, the points span it.
  CSBKreisbogen c(g_NullPlane(), P(0, 0, 1), P(0, 1, 0), P(0, 0, -1));
  EXPECT_NEAR(c.GetRadius(), 1.0, 1e-12);
  EXPECT_PT(c.GetPointAt(0), P(0, 0, 1));
  // The middle point must lie half way along the sweep, which fixes the side on which the arc
  // passes, and not just its ends.
  EXPECT_PT(c.GetPointAt(c.GetSweep()), P(0, 0, -1));
  EXPECT_PT(c.GetPointAt(c.GetSweep() / 2), P(0, 1, 0));
}

TEST(GeoArc, ThroughThreePointsInAPlaneAwayFromTheOrigin) {
  // The circle's frame takes the plane's axes as directions, so a plane far
  // from the global origin gives the same arc as one through it.
  CSBEbene plane(0, P(10, 10, 5));
  CSBKreisbogen a(plane, P(11, 10, 5), P(10, 11, 5), P(9, 10, 5));
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_NEAR(a.GetRadius(), 1.0, 1e-9);
  EXPECT_PT_TOL(a.GetCenter(), P(10, 10, 5), 1e-9);
  // The axes have to remain unit directions. If the plane's origin at (10, 10, 5) leaked into
  // them, these two checks would fail.
  EXPECT_PT_TOL(a.GetAxisU(), P(1, 0, 0), 1e-12);
  EXPECT_PT_TOL(a.GetAxisV(), P(0, 1, 0), 1e-12);
  EXPECT_PT_TOL(a.GetStartPoint(), P(11, 10, 5), 1e-9);
  EXPECT_PT_TOL(a.GetPointAt(a.GetSweep() / 2), P(10, 11, 5), 1e-9);
  EXPECT_PT_TOL(a.GetPointAt(a.GetSweep()), P(9, 10, 5), 1e-9);
  // Points off the plane are projected into it.
  CSBKreisbogen b(plane, P(11, 10, 7), P(10, 11, 7), P(9, 10, 7));
  EXPECT_PT_TOL(b.GetStartPoint(), P(11, 10, 5), 1e-9);
}

TEST(GeoArc, CopiesKeepTheArc) {
  CSBKreisbogen a(CSBEbene(0, P(1, 2, 3)), 2, 1, 2);
  CSBKreisbogen b(a);
  // 9 is the code that GetEdgeType also reports for an arc edge.
  EXPECT_EQ(b.GetTypeCode(), 9);
  EXPECT_EQ(b.GetRadius(), 2.0);
  EXPECT_NEAR(b.GetStartAngle(), 1.0, 1e-12);
  EXPECT_PT(b.GetCenter(), P(1, 2, 3));
  CSBKreisbogen c;
  c = a;
  EXPECT_NEAR(c.GetSweep(), 2.0, 1e-12);
}
