// Planes and the global geometry constants.
#include <cmath>
#include <vector>

#include "geometry/tests/GeoTestUtil.h"

using geotest::kPi;
using geotest::P;

// Tests planes made of an origin and two axes: conversion between world and plane coordinates,
// distances, angles, projections and intersections. The normal follows from U × V, so the order of
// the axes fixes the sign of distances. Some queries treat the plane as infinite, while others use
// the four edges of the parallelogram its axes span. Calls that can fail return 0, as they do for
// degenerate planes, and moving a plane must keep its conversion matrices in step.
TEST(GeoPlane, GlobalConstants) {
  EXPECT_PT(g_Origin(), P(0, 0, 0));
  EXPECT_TRUE(g_NullLine().IsDegenerate());
  EXPECT_TRUE(g_NullPlane().IsDegenerate());
  EXPECT_PT(g_PlaneXY().GetAxisU(), P(1, 0, 0));
  EXPECT_PT(g_PlaneXY().GetAxisV(), P(0, 1, 0));
  // U is z and V is x, in this order, so that U × V points along +y; swapped axes would turn the
  // distance of 4 below into -4.
  EXPECT_PT(g_PlaneZX().GetAxisU(), P(0, 0, 1));
  EXPECT_PT(g_PlaneZX().GetAxisV(), P(1, 0, 0));
  EXPECT_PT(g_PlaneYZ().GetAxisU(), P(0, 1, 0));
  EXPECT_PT(g_PlaneYZ().GetAxisV(), P(0, 0, 1));
  double d = 0;
  EXPECT_EQ(g_PlaneYZ().GetDistance(P(4, 1, 1), &d), 1);
  EXPECT_NEAR(d, 4.0, 1e-12);
  EXPECT_EQ(g_PlaneZX().GetDistance(P(1, 4, 1), &d), 1);
  EXPECT_NEAR(d, 4.0, 1e-12);
}

TEST(GeoPlane, LocalAndGlobalCoordinates) {
  CSBPunkt l, g;
  ASSERT_EQ(g_PlaneXY().ToLocal(P(3, 4, 5), l), 1);
  EXPECT_PT(l, P(3, 4, 5));
  ASSERT_EQ(g_PlaneXY().ToGlobal(l, g), 1);
  EXPECT_PT(g, P(3, 4, 5));
  CSBPunkt untouched(1, 2, 3);
  EXPECT_EQ(g_NullPlane().ToLocal(P(3, 4, 5), untouched), 0);
  // The preset point must come through both failed calls unchanged.
  EXPECT_EQ(CSBEbene().ToLocal(P(3, 4, 5), untouched), 0);
  EXPECT_PT(untouched, P(1, 2, 3));

  CSBEbene e(P(0, 0, 0), P(2, 0, 0), P(0, 0, 3));
  ASSERT_EQ(e.ToLocal(P(1, 0, 1), l), 1);
  // Local coordinates are true lengths, whatever the axes measure: 1 along each, although the axes
  // are 2 and 3 long.
  EXPECT_PT(l, P(1, 1, 0));
  ASSERT_EQ(e.ToLocal(P(0, -1, 0), l), 1);
  // The normal of these axes, x × z, points along -y, so y = -1 lies at a local height of +1.
  EXPECT_PT(l, P(0, 0, 1));
  double u = 0, v = 0;
  ASSERT_EQ(e.GetParams(P(1, 0, 1), &u, &v), 1);
  // Parameters count in axis lengths instead: 1 of 2 is 0.5 and 1 of 3 is a third.
  EXPECT_NEAR(u, 0.5, 1e-12);
  EXPECT_NEAR(v, 1.0 / 3.0, 1e-12);

  CSBEbene oblique(P(0, 0, 0), CSBVektor(1, 0, 0), CSBVektor(1, 1, 0));
  // Axes need not be perpendicular: (2, 1, 0) is once (1, 0, 0) plus once (1, 1, 0).
  ASSERT_EQ(oblique.GetParams(P(2, 1, 0), &u, &v), 1);
  EXPECT_NEAR(u, 1.0, 1e-12);
  EXPECT_NEAR(v, 1.0, 1e-12);
  u = v = 42;
  // The point is 0.5 off the plane, so it has no parameters, and the preset 42 stays in u.
  EXPECT_EQ(oblique.GetParams(P(2, 1, 0.5), &u, &v), 0);
  EXPECT_EQ(u, 42.0);
  EXPECT_PT(oblique.GetPoint(1, 1), P(2, 1, 0));
}

TEST(GeoPlane, MatricesFollowEveryChange) {
  // The axes are neither unit length nor perpendicular, so the round trip fails if the two
  // matrices are not true inverses.
  CSBEbene e(P(1, 2, 3), CSBVektor(1, 1, 0), CSBVektor(0, 1, 1));
  const CSBPunkt probes[] = {P(0, 0, 0), P(5, -3, 2), P(1, 2, 3), P(-7, 0.5, 9)};
  for (const auto& p : probes) {
    CSBPunkt l, g;
    ASSERT_EQ(e.ToLocal(p, l), 1);
    ASSERT_EQ(e.ToGlobal(l, g), 1);
    EXPECT_PT_TOL(g, p, 1e-9);
  }
  e.Translate(10, 0, 0);
  CSBPunkt l;
  e.ToLocal(P(11, 2, 3), l);
  // The point is the moved origin. Matrices left over from before the move would put it 10 units
  // away.
  EXPECT_PT_TOL(l, P(0, 0, 0), 1e-9);
  CSBEbene copy(e);
  copy.ToLocal(P(11, 2, 3), l);
  EXPECT_PT_TOL(l, P(0, 0, 0), 1e-9);
}

TEST(GeoPlane, DegeneratePlanes) {
  struct Case {
    const char* name;
    CSBEbene plane;
    // True when an axis is zero or the axes are parallel, because U × V then gives no normal.
    bool degenerate;
  } cases[] = {
      {"null", CSBEbene(), true},
      {"zero U", CSBEbene(P(0, 0, 0), CSBVektor(0, 0, 0), CSBVektor(0, 1, 0)), true},
      {"zero V", CSBEbene(P(0, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 0, 0)), true},
      {"parallel axes", CSBEbene(P(0, 0, 0), CSBVektor(1, 1, 0), CSBVektor(-2, -2, 0)), true},
      {"collinear points", CSBEbene(P(0, 0, 0), P(1, 1, 1), P(2, 2, 2)), true},
      {"axis code 7", CSBEbene(7, P(0, 0, 0)), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.plane.IsDegenerate(), c.degenerate) << c.name;
    CSBPunkt x;
    double d = 0;
    // Line intersection, distance and projection need a normal and must all refuse such a plane.
    if (c.degenerate) {
      EXPECT_EQ(c.plane.IntersectLine(CSBGerade(P(0, 0, 5), P(1, 2, 3)), x), 0) << c.name;
      EXPECT_EQ(c.plane.GetDistance(P(1, 1, 1), &d), 0) << c.name;
      CSBGerade out;
      EXPECT_EQ(c.plane.ProjectLine(CSBGerade(P(0, 0, 5), P(1, 2, 3)), out), 0) << c.name;
    }
  }
  // Every code other than 0 and 1 is the YZ plane.
  CSBEbene seven(7, P(0, 0, 0));
  EXPECT_PT(seven.GetAxisU(), P(0, 1, 0));
  EXPECT_PT(seven.GetAxisV(), P(0, 0, 1));
}

TEST(GeoPlane, IntersectLineKeepsItsAbsoluteBound) {
  CSBPunkt x;
  ASSERT_EQ(g_PlaneXY().IntersectLine(CSBGerade(P(0, 0, 5), CSBVektor(0, 0, -1)), x), 1);
  EXPECT_PT(x, P(0, 0, 0));
  EXPECT_EQ(g_PlaneXY().IntersectLine(CSBGerade(P(0, 0, 5), CSBVektor(1, 0, 0)), x), 0);
  ASSERT_EQ(g_PlaneXY().IntersectLine(CSBGerade(P(1, 1, 1), P(2, 3, -1)), x), 1);
  // The height goes from 1 to -1, so the meeting point is halfway along the segment.
  EXPECT_PT(x, P(1.5, 2, 0));
  // The bound is absolute: short axes and a short direction count as
  // parallel although they are not.
  CSBEbene small(P(0, 0, 0), CSBVektor(1e-3, 0, 0), CSBVektor(0, 1e-3, 0));
  // The axes' cross product is only 1e-6 long. Multiplied with the direction it gives 1e-7 here,
  // which is refused, and 1e-5 in the next call, which passes.
  EXPECT_EQ(small.IntersectLine(CSBGerade(P(0, 0, 1), CSBVektor(0, 0, -0.1)), x), 0);
  EXPECT_EQ(small.IntersectLine(CSBGerade(P(0, 0, 1), CSBVektor(0, 0, -10)), x), 1);
}

TEST(GeoPlane, SegmentOutside) {
  struct Case {
    const char* name;
    CSBPunkt p1, p2;
    // False when the meeting point lies between the two points or on one of them. For the segment
    // from z = 1 to z = 2 it would be at parameter -1, so that segment is outside.
    bool outside;
  } cases[] = {
      {"crossing", P(0, 0, -1), P(0, 0, 1), false},
      {"touching", P(0, 0, 0), P(0, 0, 1), false},
      {"above", P(0, 0, 1), P(0, 0, 2), true},
      {"below", P(3, 3, -1), P(4, 4, -3), true},
      // No meeting point: parallel to the plane, even through the origin.
      {"parallel through the origin", P(-1, 0, 0), P(1, 0, 0), true},
      {"parallel above", P(-1, 0, 1), P(1, 0, 1), true},
      {"coincident points in the plane", P(0, 0, 0), P(0, 0, 0), true},
      {"coincident points off the plane", P(1, 1, 1), P(1, 1, 1), true},
  };
  for (const auto& c : cases) EXPECT_EQ(g_PlaneXY().IsSegmentOutside(c.p1, c.p2), c.outside) << c.name;
  // Without a normal there is no meeting point, so even a segment through the origin is outside.
  EXPECT_TRUE(g_NullPlane().IsSegmentOutside(P(0, 0, -1), P(0, 0, 1)));
}

TEST(GeoPlane, DistancesAndAngles) {
  double d = -1, a = -1;
  EXPECT_EQ(g_PlaneXY().GetDistance(P(1, 1, -2), &d), 1);
  // The distance is signed: below the plane it is negative.
  EXPECT_NEAR(d, -2.0, 1e-12);
  EXPECT_EQ(g_PlaneXY().GetDistanceToLine(CSBGerade(P(0, 0, 3), CSBVektor(1, 0, 0)), &d), 1);
  EXPECT_NEAR(d, 3.0, 1e-12);
  EXPECT_EQ(g_PlaneXY().GetDistanceToLine(CSBGerade(P(0, 0, 3), CSBVektor(1, 0, 1)), &d), 1);
  // A line that is not parallel meets the plane somewhere, so its distance is 0 even though its
  // base point is 3 above.
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(g_PlaneXY().GetDistanceToLine(g_NullLine(), &d), 0);

  EXPECT_EQ(g_PlaneXY().GetAngleToLine(CSBGerade(P(0, 0, 3), CSBVektor(1, 0, 1)), &a), 1);
  EXPECT_NEAR(a, kPi / 4, 1e-12);
  EXPECT_EQ(g_PlaneXY().GetAngleToLine(CSBGerade(P(0, 0, 3), CSBVektor(0, 0, -2)), &a), 1);
  // The angle is measured from the plane, not its normal, and has no sign: a line pointing
  // straight down gives +π/2.
  EXPECT_NEAR(a, kPi / 2, 1e-12);
  EXPECT_EQ(g_PlaneXY().GetAngleToLine(CSBGerade(P(0, 0, 3), CSBVektor(1, 0, 0)), &a), 1);
  EXPECT_EQ(a, 0.0);

  // The angle is derived from the angle θ of the normals: θ - π/2 beyond
  // a right angle, θ + π/2 up to it, -π/2 for parallel normals.
  EXPECT_EQ(g_PlaneXY().GetAngleTo(g_PlaneYZ(), &a), 1);
  // The normals are at a right angle, which still belongs to the lower branch: π/2 + π/2 = π.
  EXPECT_NEAR(a, kPi, 1e-12);
  EXPECT_EQ(g_PlaneXY().GetAngleTo(CSBEbene(0, P(0, 0, 4)), &a), 1);
  EXPECT_NEAR(a, -kPi / 2, 1e-12);
  // Swapped axes reverse the normal, so θ is π and the result π - π/2.
  EXPECT_EQ(g_PlaneXY().GetAngleTo(CSBEbene(P(0, 0, 0), CSBVektor(0, 1, 0), CSBVektor(1, 0, 0)), &a), 1);
  EXPECT_NEAR(a, kPi / 2, 1e-12);
  EXPECT_EQ(g_PlaneXY().GetAngleTo(g_NullPlane(), &a), 0);
}

TEST(GeoPlane, EdgesProjectionsAndPerpendiculars) {
  std::vector<CSBGerade> edges{CSBGerade()};
  // The list is replaced, not extended: the line already in it is gone and four remain.
  EXPECT_EQ(g_PlaneXY().GetEdges(edges), 1);
  ASSERT_EQ(edges.size(), 4u);
  // The two edges through the origin come first, then the two opposite them.
  const CSBPunkt want[4][2] = {
      {P(0, 0, 0), P(1, 0, 0)}, {P(0, 0, 0), P(0, 1, 0)}, {P(1, 0, 0), P(1, 1, 0)}, {P(0, 1, 0), P(1, 1, 0)}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_PT(edges[i].GetBasePoint(), want[i][0]);
    EXPECT_PT(edges[i].GetEndPoint(), want[i][1]);
  }

  CSBGerade out;
  EXPECT_EQ(g_PlaneXY().ProjectLine(CSBGerade(P(0, 0, 3), P(1, 2, 5)), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(1, 2, 0));
  EXPECT_EQ(g_PlaneXY().ProjectLine(CSBGerade(P(1, 1, 3), P(1, 1, 5)), out), 0);  // projects to a point

  std::vector<CSBGerade> touching{CSBGerade(P(0, 0, 0), P(1, 0, 0)), CSBGerade(P(1, 0, 0), P(2, 0, 0))};
  // Projected lines that lie on one axis and touch are merged in place, so the list may shrink.
  EXPECT_EQ(g_PlaneXY().ProjectLines(touching), 1);
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_PT(touching[0].GetBasePoint(), P(0, 0, 0));
  EXPECT_PT(touching[0].GetEndPoint(), P(2, 0, 0));
  std::vector<CSBGerade> gap{CSBGerade(P(0, 0, 0), P(1, 0, 0)), CSBGerade(P(1.5, 0, 0), P(2, 0, 0))};
  g_PlaneXY().ProjectLines(gap);
  // The gap from 1 to 1.5 keeps the two apart.
  EXPECT_EQ(gap.size(), 2u);
  std::vector<CSBGerade> three{CSBGerade(P(0, 0, 1), P(1, 0, 1)), CSBGerade(P(5, 5, 0), P(6, 5, 0)),
                              CSBGerade(P(0.5, 0, -2), P(3, 0, -2))};
  g_PlaneXY().ProjectLines(three);
  // Once flattened, the first and third overlap between 0.5 and 1 and join into 0 to 3, although
  // another line stands between them in the list.
  ASSERT_EQ(three.size(), 2u);
  EXPECT_PT(three[0].GetEndPoint(), P(3, 0, 0));

  EXPECT_EQ(g_PlaneXY().GetPerpendicular(P(2, 3, 4), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(2, 3, 4));
  EXPECT_PT(out.GetEndPoint(), P(2, 3, 0));
  // The point is given in plane coordinates, and the line reaches one unit along the normal.
  EXPECT_EQ(g_PlaneXY().GetNormalLine(2, 3, out), 1);
  EXPECT_PT(out.GetBasePoint(), P(2, 3, 0));
  EXPECT_PT(out.GetEndPoint(), P(2, 3, 1));
}

TEST(GeoPlane, PlaneIntersections) {
  CSBGerade out;
  // Code 2 gives the plane x = 0.5. The result joins its crossings with the edges y = 0 and y = 1
  // instead of being an arbitrary piece of the line.
  ASSERT_EQ(g_PlaneXY().IntersectPlane(CSBEbene(2, P(0.5, 0, 0)), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0.5, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(0.5, 1, 0));
  EXPECT_EQ(g_PlaneXY().IntersectPlane(CSBEbene(0, P(0, 0, 3)), out), 0);  // parallel

  // The other plane crosses all four edge lines; the two on their segments win.
  CSBEbene diagonal(P(0.5, 0, 0), CSBVektor(1, 1, 0), CSBVektor(0, 0, 1));
  ASSERT_EQ(g_PlaneXY().IntersectPlane(diagonal, out), 1);
  // The crossings not chosen, (0, -0.5) and (1.5, 1), lie outside their edges.
  EXPECT_PT(out.GetBasePoint(), P(0.5, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(1, 0.5, 0));

  EXPECT_EQ(g_PlaneXY().GetIntersectionDirection(g_PlaneYZ(), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  // Only the axis is checked, so the line may run either way along y.
  EXPECT_NEAR(std::fabs(out.GetDirection().x), 0.0, 1e-12);  // along the y axis
  EXPECT_EQ(g_PlaneXY().GetIntersectionDirection(CSBEbene(0, P(0, 0, 3)), out), 0);
}

TEST(GeoPlane, APlaneThroughTheOriginCornerGivesALineNotAPoint) {
  // Both edges through the corner meet the plane there; the line runs to
  // the next point found away from it.
  CSBGerade out;
  ASSERT_EQ(g_PlaneXY().IntersectPlane(CSBEbene(P(0, 0, 0), CSBVektor(1, 1, 0), CSBVektor(0, 0, 1)), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  // Two edges give the corner itself; taking both would leave a line of no length. The far corner
  // (1, 1) is the next distinct point.
  EXPECT_PT(out.GetEndPoint(), P(1, 1, 0));
  // Touching the corner only: the other edges' lines give the direction.
  ASSERT_EQ(g_PlaneXY().IntersectPlane(CSBEbene(P(0, 0, 0), CSBVektor(1, -1, 0), CSBVektor(0, 0, 1)), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  EXPECT_GT(out.GetDirection().GetLength(1.0), 0.5);
  // The line is y = -x, so x + y must vanish. The lines of the far edges meet the plane at (1, -1)
  // and (-1, 1), and either direction passes.
  EXPECT_NEAR(out.GetDirection().x + out.GetDirection().y, 0.0, 1e-12);
}

TEST(GeoPlane, MovingPlanes) {
  CSBEbene e(0, P(0, 0, 0));
  EXPECT_EQ(e.Rotate(kPi / 2, 0, 0), 1);  // the XY plane turned about x becomes the XZ plane
  EXPECT_PT(e.GetAxisV(), P(0, 0, 1));
  EXPECT_EQ(e.Translate(P(1, 2, 3)), 1);
  EXPECT_PT(e.GetOrigin(), P(1, 2, 3));
  // Scaling works about the world origin, so it moves the plane's origin from (1, 2, 3) to (2, 4,
  // 6) as well as stretching the axes.
  EXPECT_EQ(e.Scale(2, 2, 2), 1);
  EXPECT_PT(e.GetOrigin(), P(2, 4, 6));
  EXPECT_PT(e.GetAxisU(), P(2, 0, 0));
  CSBMatrix m;
  m.SetTranslation(-2, -4, -6);
  EXPECT_EQ(e.Transform(m), 1);
  EXPECT_PT(e.GetOrigin(), P(0, 0, 0));
  CSBMatrix flat;
  flat.m[2][2] = 0.0;  // squashes z: the plane (now XZ) collapses
  e.Transform(flat);
  // V points along z after the quarter turn, so the flat matrix reduces it to zero. The state must
  // be worked out anew after a transformation.
  EXPECT_TRUE(e.IsDegenerate());
}
