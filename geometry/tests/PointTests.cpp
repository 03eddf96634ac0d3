// Points, vectors and vertices.
#include <cmath>

#include "geometry/tests/GeoTestUtil.h"

using geotest::kPi;
using geotest::P;

// The limit is inclusive: a coordinate that differs by 1e-6 still counts as equal, one that
// differs by 1.1e-6 does not.
TEST(GeoPoint, EqualityWithinTolerancePerCoordinate) {
  EXPECT_TRUE(P(0, 0, 0) == P(1e-6, 0, 0));
  EXPECT_FALSE(P(0, 0, 0) == P(1.1e-6, 0, 0));
  EXPECT_TRUE(P(0, 0, 0) != P(0, 0, 1.1e-6));
  // The fourth value of a CSBDPunkt takes part in the comparison, with a tolerance of its own: 0.5
  // apart is unequal, 5e-7 apart is equal.
  EXPECT_FALSE(CSBDPunkt(1, 2, 3, 0.0) == CSBDPunkt(1, 2, 3, 0.5));
  EXPECT_TRUE(CSBDPunkt(1, 2, 3, 0.5) == CSBDPunkt(1, 2, 3, 0.5000005));
}

TEST(GeoPoint, ConstructorsStoreTheirCodeAndAssignmentKeepsIt) {
  EXPECT_EQ(CSBGeoObjekt().GetTypeCode(), 0);
  EXPECT_EQ(CSBPunkt().GetTypeCode(), 1);
  EXPECT_EQ(CSBDPunkt().GetTypeCode(), 2);
  EXPECT_EQ(CSBVektor().GetTypeCode(), 4);
  EXPECT_EQ(CSBGerade().GetTypeCode(), 5);
  EXPECT_EQ(CSBEbene().GetTypeCode(), 6);
  EXPECT_EQ(CSBPolygon().GetTypeCode(), 7);
  EXPECT_EQ(CSBFlaeche().GetTypeCode(), 8);
  EXPECT_EQ(CSBKreisbogen().GetTypeCode(), 9);
  EXPECT_EQ(CSBVieleck().GetTypeCode(), 11);

  CSBPunkt p(7, 8, 9);
  CSBVektor v(1, 2, 3);
  // Assignment takes over the coordinates only. The source carries code 4, yet p must go on
  // reporting 1.
  p = v;
  EXPECT_EQ(p.GetTypeCode(), 1);
  EXPECT_PT(p, P(1, 2, 3));
  CSBPunkt copy(v);  // a copy is a point, whatever it was copied from
  EXPECT_EQ(copy.GetTypeCode(), 1);
  CSBDPunkt d(CSBPunkt(1, 2, 3), 0.25);
  CSBDPunkt d2(d);
  EXPECT_EQ(d2.GetTypeCode(), 2);
  EXPECT_EQ(d2.value, 0.25);
}

TEST(GeoPoint, ArithmeticAndRecords) {
  CSBPunkt a(1, 2, 3), b(4, 5, 6);
  EXPECT_PT(a + b, P(5, 7, 9));
  EXPECT_PT(b - a, P(3, 3, 3));
  EXPECT_PT(a * 2.0, P(2, 4, 6));
  // Point times point multiplies coordinate by coordinate (1*4, 2*5, 3*6). The scalar product is
  // Dot, tested further down.
  EXPECT_PT(a * b, P(4, 10, 18));
  EXPECT_DOUBLE_EQ(a.Distance(b), std::sqrt(27.0));
  EXPECT_DOUBLE_EQ(CSBPunkt(3, 4, 0).Abs(), 5.0);
  const double rec[3] = {7, 8, 9};
  CSBPunkt r(rec);
  EXPECT_PT(r, P(7, 8, 9));
  double out[3];
  a.Get(out);
  EXPECT_EQ(out[2], 3.0);
  CSBDPunkt v(1, 1, 1, 0.5);
  // The sum of a valued point and a plain one keeps the value of the left operand.
  CSBDPunkt w = v + CSBPunkt(1, 0, 0);
  EXPECT_PT(w, P(2, 1, 1));
  EXPECT_EQ(w.value, 0.5);
}

TEST(GeoPoint, IsOnSegment) {
  struct Case {
    CSBPunkt p;
    bool on;
  } cases[] = {
      {P(2, 0, 0), false},     {P(0.5, 0, 0), true},  {P(0.5, 1e-7, 0), true},
      {P(0.5, 0.01, 0), false}, {P(0, 0, 0), true},    {P(1, 0, 0), true},
  };
  // (2, 0, 0) lies on the infinite line but beyond the end, so it is not on the segment. Both ends
  // belong to it, and an offset of 1e-7 is within the tolerance.
  for (const auto& c : cases) EXPECT_EQ(c.p.IsOnSegment(P(0, 0, 0), P(1, 0, 0)), c.on) << c.p.x << "," << c.p.y;
  // A segment whose ends coincide contains its end point only.
  EXPECT_TRUE(P(1, 1, 0).IsOnSegment(P(1, 1, 0), P(1, 1, 0)));
  EXPECT_FALSE(P(1, 1.1, 0).IsOnSegment(P(1, 1, 0), P(1, 1, 0)));
  EXPECT_TRUE(P(0.5, 0, 0).IsOnSegment(CSBGerade(P(0, 0, 0), P(1, 0, 0))));
}

TEST(GeoVector, ParallelAndLength) {
  double t = 99.0;
  // The factor written to t satisfies argument = t * vector, so opposite directions count as
  // parallel and give a negative factor.
  EXPECT_TRUE(CSBVektor(1, 0, 0).IsParallel(P(-3, 0, 0), &t));
  EXPECT_EQ(t, -3.0);
  t = 99.0;
  // No factor turns the null vector into (1, 0, 0), so the call fails and t keeps its old 99. The
  // other way round works: a null argument is parallel with factor 0.
  EXPECT_FALSE(CSBVektor(0, 0, 0).IsParallel(P(1, 0, 0), &t));
  EXPECT_EQ(t, 99.0);
  EXPECT_FALSE(CSBVektor(1, 0, 0).IsParallel(P(1, 1, 0), &t));
  EXPECT_TRUE(CSBVektor(1, 0, 0).IsParallel(P(0, 0, 0), &t));
  EXPECT_EQ(t, 0.0);
  // The tolerance form is strict.
  EXPECT_FALSE(CSBVektor(1, 0, 0).IsParallel(P(1, 0.5, 0), &t, 0.5));
  EXPECT_TRUE(CSBVektor(1, 0, 0).IsParallel(P(1, 0.49, 0), &t, 0.5));

  CSBVektor v(3, 4, 0);
  // Length 5 becomes 2, so each coordinate is scaled by 0.4: 3 gives 1.2 and 4 gives 1.6.
  EXPECT_EQ(v.SetLength(2.0), 1);
  EXPECT_PT(v, P(1.2, 1.6, 0));
  CSBVektor tiny(1e-7, 0, 0);
  // A vector this short has no usable direction. The call returns 0 and must leave the coordinates
  // exactly as they were.
  EXPECT_EQ(tiny.SetLength(2.0), 0);
  EXPECT_EQ(tiny.x, 1e-7);
  // A target length of 1e-6 is refused as well, even though v itself is long enough.
  EXPECT_EQ(v.SetLength(1e-6), 0);
  EXPECT_TRUE(CSBVektor(0, 0, 0).IsAxisAligned());
  EXPECT_TRUE(CSBVektor(0, 5, 1e-7).IsAxisAligned());
  EXPECT_FALSE(CSBVektor(1, 1, 0).IsAxisAligned());
  EXPECT_DOUBLE_EQ(CSBVektor(1, 2, 2).GetLength(2.0), 6.0);
  EXPECT_PT(CSBVektor(1, 0, 0).Cross(P(0, 1, 0)), P(0, 0, 1));
  EXPECT_EQ(CSBVektor(1, 2, 3).Dot(P(4, 5, 6)), 32.0);
}

TEST(GeoVector, Angles) {
  double a = 42.0;
  EXPECT_EQ(CSBVektor(1, 0, 0).GetAngle(P(-1, 0, 0), &a), 1);
  EXPECT_DOUBLE_EQ(a, kPi);
  a = 42.0;
  // A null vector encloses no angle: the result is 0 and the output stays at 42.
  EXPECT_EQ(CSBVektor(1, 0, 0).GetAngle(P(0, 0, 0), &a), 0);
  EXPECT_EQ(a, 42.0);
  // Rounding puts the cosine of this vector with itself just above 1;
  // the angle must still be 0, not NaN.
  CSBVektor w(0.1, 1.2, 0.7);
  ASSERT_EQ(w.GetAngle(w, &a), 1);
  EXPECT_FALSE(std::isnan(a));
  EXPECT_NEAR(a, 0.0, 1e-7);

  // Angles in a plane run counterclockwise from its first axis over a whole turn, so straight down
  // is 3π/2 and not -π/2.
  EXPECT_EQ(CSBVektor(0, -1, 0).GetAngleInPlane(&a, g_PlaneXY()), true);
  EXPECT_EQ(a, 3 * kPi / 2);
  // Seen in the XY plane this vector shrinks to a point, which has no direction.
  EXPECT_FALSE(CSBVektor(0, 0, 5).GetAngleInPlane(&a, g_PlaneXY()));
  struct Case {
    CSBVektor v;
    double angle;
  } cases[] = {{CSBVektor(1, 0, 0), 0.0},      {CSBVektor(0, 1, 0), kPi / 2},     {CSBVektor(-1, 0, 0), kPi},
               {CSBVektor(1, 1, 0), kPi / 4}, {CSBVektor(-1, 1, 0), 3 * kPi / 4}, {CSBVektor(-1, -1, 0), 5 * kPi / 4},
               {CSBVektor(1, -1, 0), 7 * kPi / 4}};
  for (const auto& c : cases) {
    ASSERT_TRUE(c.v.GetAngleInPlane(&a, g_PlaneXY()));
    EXPECT_NEAR(a, c.angle, 1e-12) << c.v.x << "," << c.v.y;
  }
  EXPECT_FALSE(CSBVektor(1, 0, 0).GetAngleInPlane(&a, g_NullPlane()));

  int side = -1;
  // Side 0 is a turn to the left (counterclockwise in the plane), side 2 a turn to the right.
  EXPECT_TRUE(CSBVektor(1, 0, 0).GetTurnDirection(P(0, 1, 0), &side, g_PlaneXY()));
  EXPECT_EQ(side, 0);
  EXPECT_TRUE(CSBVektor(1, 0, 0).GetTurnDirection(P(0, -1, 0), &side, g_PlaneXY()));
  EXPECT_EQ(side, 2);
}

TEST(GeoPoint, RotationsInPlanes) {
  CSBPunkt p(1, 0, 0);
  p.RotateInPlane(kPi / 2, g_PlaneXY());
  EXPECT_PT(p, P(0, 1, 0));
  // The axis stands on the plane at its origin.
  CSBEbene shifted(0, P(1, 1, 5));
  CSBPunkt q(2, 1, 7);
  // Relative to the origin (1, 1) the point is (1, 0). A quarter turn makes that (0, 1), hence (1,
  // 2), and the height 7 is kept.
  q.RotateInPlane(kPi / 2, shifted);
  EXPECT_PT(q, P(1, 2, 7));
  CSBPunkt r(3, 0, 0);
  r.RotateAbout(P(2, 0, 0), kPi, g_PlaneXY());
  EXPECT_PT(r, P(1, 0, 0));
  CSBPunkt unchanged(0, 0, 4);  // on the axis: nothing to turn
  unchanged.RotateInPlane(1.0, g_PlaneXY());
  EXPECT_PT(unchanged, P(0, 0, 4));

  CSBVektor n;
  // The normal is the vector turned by +90° in the plane. Its length comes from the argument, not
  // from the 2 of the vector, and a negative length flips it.
  EXPECT_EQ(CSBVektor(2, 0, 0).GetNormalInPlane(n, 3.0, g_PlaneXY()), 1);
  EXPECT_PT(n, P(0, 3, 0));
  EXPECT_EQ(CSBVektor(2, 0, 0).GetNormalInPlane(n, -1.0, g_PlaneXY()), 1);
  EXPECT_PT(n, P(0, -1, 0));
}

TEST(GeoPoint, DimetricProjection) {
  const double d7 = 7.0 * kPi / 180.0, d42 = 42.0 * kPi / 180.0;
  CSBPunkt a(1, 0, 0);
  a.ProjectDimetric();
  EXPECT_PT(a, P(std::cos(d7), -std::sin(d7), 0));
  CSBPunkt b(0, 0, 1);
  b.ProjectDimetric();
  EXPECT_PT(b, P(0, 1, 0));
  // The y part is shortened to 0.7 and drawn at 42°, while z goes straight up and adds its full 3
  // to the drawn y.
  CSBPunkt c(0, 1, 3);
  c.ProjectDimetric();
  EXPECT_PT(c, P(0.7 * std::cos(d42), 0.7 * std::sin(d42) + 3, 0));
}

TEST(GeoPoint, FreeFunctions) {
  EXPECT_DOUBLE_EQ(Det3(P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)), 1.0);
  EXPECT_DOUBLE_EQ(Det3(P(1, 2, 3), P(4, 5, 6), P(7, 8, 10)), -3.0);
  CSBPunkt lo(3, 0, 5), hi(1, 2, 4);
  // Each coordinate is ordered by itself: x and z swap here, y is already in order.
  OrderCorners(lo, hi);
  EXPECT_PT(lo, P(1, 0, 4));
  EXPECT_PT(hi, P(3, 2, 5));

  CSBPunkt pts[] = {P(3, 1, 9), P(1, 2, 8), P(2, 3, 7), P(0, 4, 6), P(5, 0, 5)};
  // The last argument picks the sort key: 0 for x, 1 for y, and 'z' here sorts by z. The x values
  // are 0, 1, 2, 3, 5, hence the exception for the last index.
  SortPoints(pts, 5, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pts[i].x, i == 4 ? 5.0 : double(i));
  SortPoints(pts, 5, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pts[i].y, double(i));
  SortPoints(pts, 5, 'z');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pts[i].z, 5.0 + i);
  SortPoints(nullptr, 3, 0);  // nothing to sort, nothing touched
}
