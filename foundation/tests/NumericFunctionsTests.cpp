// Angles, directions, parabola, table interpolation and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/NumericFunctions.h"

namespace {
// Lies about 1.7e-8 below pi/2, far more than the tolerances used here, so the tests can tell the
// two apart.
constexpr double kGuard = 1.5707963093416042;
constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// The slant lengths are built from an angle and one leg. At 45° the other leg is 3 * tan = 3,
// giving sqrt(9 + 9); the cotangent form at 60° has 3 * cot = sqrt(3), giving sqrt(9 + 3).
TEST(NumericFunctions, TrigonometryAndLengths) {
  struct Case {
    const char* what;
    double got;
    double want;
  } cases[] = {
      {"SinTimes", SinTimes(kPi / 6, 2.0), 1.0},
      {"CosTimes", CosTimes(kPi / 3, 2.0), 1.0},
      {"TanTimes", TanTimes(kPi / 4, 3.0), 3.0},
      {"CotTimes", CotTimes(kPi / 4, 3.0), 3.0},
      {"SlantLength", SlantLength(kPi / 4, 3.0), std::sqrt(18.0)},
      {"SlantLengthCot", SlantLengthCot(kPi / 3, 3.0), std::sqrt(9.0 + 3.0)},
      {"Hypot", Hypot(3.0, 4.0), 5.0},
      {"OtherLeg", OtherLeg(3.0, 5.0), 4.0},
      {"OtherLegAlt", OtherLegAlt(3.0, 5.0), 4.0},
      {"AngleFromAdjacent", AngleFromAdjacent(3.0, 5.0), std::atan(4.0 / 3.0)},
      {"AngleFromOpposite", AngleFromOpposite(3.0, 5.0), std::atan(3.0 / 4.0)},
      {"DivOneMinus", DivOneMinus(1.0, 0.5), 2.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12) << c.what;
  // A leg longer than the hypotenuse has no triangle, and the result is NaN, not zero.
  EXPECT_TRUE(std::isnan(OtherLeg(5.0, 3.0)));
}

// The first argument of `SafeAtan` is the divisor. Up to 5e-11 in size it counts as zero, and the
// guard comes back positive even for a negative divisor; from 6e-11 on, the plain arctangent is
// expected.
TEST(NumericFunctions, ZeroDivisorGivesTheGuardAngle) {
  struct Case {
    const char* what;
    double got;
    double want;
  } cases[] = {
      {"SafeAtan 4e-11", SafeAtan(4e-11, 1.0), kGuard},
      {"SafeAtan -4e-11", SafeAtan(-4e-11, 1.0), kGuard},
      {"SafeAtan -5e-11", SafeAtan(-5e-11, 1.0), kGuard},
      {"SafeAtan 0 0", SafeAtan(0.0, 0.0), kGuard},
      {"SafeAtan 6e-11", SafeAtan(6e-11, 1.0), std::atan(1.0 / 6e-11)},
      {"SafeAtan -6e-11", SafeAtan(-6e-11, 1.0), std::atan(1.0 / -6e-11)},
      {"SafeAtan 2 1", SafeAtan(2.0, 1.0), std::atan(0.5)},
      {"AngleFromAdjacent a=0", AngleFromAdjacent(0.0, 5.0), kGuard},
      {"AngleFromOpposite root=0", AngleFromOpposite(3.0, 3.0), kGuard},
  };
  // Compared exactly, because the guard must be returned as that very constant and the other cases
  // must equal `std::atan` of the plain quotient.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The guard is not pi/2.
  EXPECT_LT(kGuard, kPi / 2);
}

// Angles run counter-clockwise from the positive x axis, from 0 up to below a full turn. On the y
// axis the guard replaces pi/2, so straight down gives pi + guard, and two equal points give the
// same as straight down.
TEST(NumericFunctions, DirectionAngleQuadrantsAndAxes) {
  struct Case {
    double x1, y1, x2, y2;
    double want;
  } cases[] = {
      {0, 0, 1, 1, kPi / 4},
      {0, 0, -1, 1, 3 * kPi / 4},
      {0, 0, -1, -1, 5 * kPi / 4},
      {0, 0, 1, -1, 7 * kPi / 4},
      {0, 0, 1, 0, 0.0},
      {0, 0, -1, 0, kPi},
      {0, 0, 0, 1, kGuard},
      {0, 0, 0, -1, kPi + kGuard},
      {3, 3, 3, 3, kPi + kGuard},  // zero length
      {2, 5, 3, 5 + std::sqrt(3.0), kPi / 3},
      // Second quadrant with a dy that rounds to zero: the guard from the y axis.
      {0, 0, -1, 1e-11, kPi / 2 + kGuard},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DirectionAngle(c.x1, c.y1, c.x2, c.y2), c.want, 1e-14) << c.x2 << "," << c.y2;
  }
  EXPECT_EQ(DirectionAngle(0, 0, 0, 1), kGuard);
}

// The unit vectors take degrees and start at the negative y axis: 0 points down, 90 to the right
// and 180 up, that is x = sin and y = -cos.
TEST(NumericFunctions, UnitVectorsPolarPointAndDistance) {
  const XY down = UnitXYOfAngle(0.0);
  EXPECT_EQ(down.x, 0.0);
  EXPECT_EQ(down.y, -1.0);
  const XY right = UnitXYOfAngle(90.0);
  EXPECT_DOUBLE_EQ(right.x, 1.0);
  EXPECT_NEAR(right.y, 0.0, 1e-15);
  const XYZ up = UnitXYZOfAngle(180.0);
  EXPECT_EQ(up.tol, 0.0001);
  EXPECT_NEAR(up.x, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(up.y, 1.0);
  EXPECT_EQ(up.z, 0.0);

  // Unlike the unit vectors, this angle is in radians and counts from the positive x axis, so pi/2
  // moves the point from y = 2 up to 5.
  const XY p = PolarPoint(1.0, 2.0, kPi / 2, 3.0);
  EXPECT_NEAR(p.x, 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(p.y, 5.0);
  EXPECT_EQ(DistanceXY(XY{1.0, 1.0}, XY{4.0, 5.0}), 5.0);

  const XY s = IntersectLines(XYLine(0.0, 1.0, 1.0, 3.0), XYLine(0.0, 4.0, 1.0, 3.0));
  // The lines meet at (1, 3). The last bit of x is pinned on purpose of an exact comparison, so
  // reordering the arithmetic can make this fail.
  EXPECT_EQ(s.x, 1.0000000000000002);
  EXPECT_EQ(s.y, 3.0);
}

// `u` is the distance from x1, not an absolute x. In "shifted" the curve is y = x^2 - 2x + 3, and
// u = 1.5 from x1 = 1 gives x = 2.5 and y = 6.25 - 5 + 3 = 4.25.
TEST(NumericFunctions, ParabolaThroughThreePoints) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, x3, y3;
    double u;
    double wantX, wantY;
  } cases[] = {
      {"y = x^2", 0, 0, 1, 1, 2, 4, 3.0, 3.0, 9.0},
      {"shifted", 1, 2, 2, 3, 3, 6, 1.5, 2.5, 4.25},
      {"first point", 1, 2, 2, 3, 3, 6, 0.0, 1.0, 2.0},
      // x1 == x2: x2 moves to 0.01, the curve still meets the third point.
      {"x1 == x2", 0, 0, 0, 1, 2, 4, 2.0, 2.0, 4.0},
      {"x1 == x2 second", 0, 0, 0, 1, 2, 4, 0.01, 0.01, 1.0},
      // y1 == y2: y2 moves to 0.01.
      {"y1 == y2", 0, 0, 1, 0, 2, 4, 1.0, 1.0, 0.01},
      // x3 == x2: the second point is taken at x2 + 0.01.
      {"x3 == x2", 0, 0, 1, 1, 1, 3, 1.01, 1.01, 1.0},
      {"x3 == x2 third", 0, 0, 1, 1, 1, 3, 1.0, 1.0, 3.0},
  };
  for (const auto& c : cases) {
    const XY p = ParabolaPoint(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.u);
    EXPECT_NEAR(p.x, c.wantX, 1e-12) << c.what;
    // y gets a wider tolerance than x, since points moved only 0.01 apart give large coefficients
    // that magnify rounding.
    EXPECT_NEAR(p.y, c.wantY, 1e-9) << c.what;
  }
}

TEST(NumericFunctions, AppendParabolaSamplesTowardsLargerX) {
  XYVector out{XY{-7.0, -7.0}};
  AppendParabola(0, 0, 1, 1, 2, 4, 4, &out);
  // Four steps give five points, and the one already in the vector makes six.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].x, -7.0);  // appended, not replaced
  const double xs[] = {0.0, 0.5, 1.0, 1.5, 2.0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(out[i + 1].x, xs[i]);
    EXPECT_NEAR(out[i + 1].y, xs[i] * xs[i], 1e-12);
  }

  // Third point to the left: still sampled from x1 towards larger x.
  XYVector left;
  // Only the distance between x1 and x3 counts: 2 in two steps gives x = 0, 1 and 2, still on y =
  // x^2.
  AppendParabola(0, 0, -1, 1, -2, 4, 2, &left);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_DOUBLE_EQ(left[2].x, 2.0);
  EXPECT_NEAR(left[2].y, 4.0, 1e-12);

  XYVector one;
  // Zero steps must not divide by zero; a single point comes out.
  AppendParabola(0, 0, 1, 1, 2, 4, 0, &one);
  EXPECT_EQ(one.size(), 1u);
  AppendParabola(0, 0, 1, 1, 2, 4, 3, nullptr);  // no target: nothing happens
}

// Inside the table the value is linear: x = 3 lies halfway between 2 and 4, so 20 and 40 give 30.
// Above the last x the last y is held, while at or below the first x the result is 0.
TEST(NumericFunctions, InterpolateTable) {
  const double xs[] = {1.0, 2.0, 4.0};
  const double ys[] = {10.0, 20.0, 40.0};
  struct Case {
    double x;
    double want;
  } cases[] = {
      {-1.0, 0.0}, {0.0, 0.0},
      {0.5, 0.0},  // between 0 and xs[0]: no interval holds it
      {1.0, 0.0},  // nor xs[0] itself
      {1.5, 15.0}, {2.0, 20.0}, {3.0, 30.0}, {4.0, 40.0}, {9.0, 40.0}, {kNaN, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(InterpolateTable(3, xs, ys, c.x), c.want) << c.x;

  const double xz[] = {0.0, 1.0};
  const double yz[] = {5.0, 7.0};
  EXPECT_DOUBLE_EQ(InterpolateTable(2, xz, yz, 0.5), 6.0);
  // The first x is excluded here too: 0, not the table's 5.
  EXPECT_EQ(InterpolateTable(2, xz, yz, 0.0), 0.0);

  // Guarded: no table.
  EXPECT_EQ(InterpolateTable(0, xs, ys, 2.0), 0.0);
  EXPECT_EQ(InterpolateTable(-3, xs, ys, 2.0), 0.0);
  EXPECT_EQ(InterpolateTable(3, nullptr, ys, 2.0), 0.0);
  EXPECT_EQ(InterpolateTable(3, xs, nullptr, 2.0), 0.0);
}

TEST(NumericFunctions, Rounding) {
  struct PowCase {
    double x;
    int n;
    double want;
  } pows[] = {{10.0, 3, 1000.0}, {2.0, 10, 1024.0}, {-2.0, 3, -8.0}, {7.5, 0, 1.0}, {7.5, -3, 1.0}};
  // Exponents of zero or below give 1, so 7.5^-3 is not the reciprocal.
  for (const auto& c : pows) EXPECT_EQ(IntPow(c.x, c.n), c.want) << c.x << "^" << c.n;

  struct RoundCase {
    double x;
    int n;
    double want;
  } rounds[] = {{2.346, 2, 2.35}, {-2.346, 2, -2.35}, {2.5, 0, 3.0}, {-2.5, 0, -2.0}, {1234.5, -2, 1235.0}};
  // Halves go upwards, so 2.5 becomes 3 but -2.5 becomes -2. A negative digit count acts like 0,
  // and 1234.5 becomes 1235.
  for (const auto& c : rounds) EXPECT_EQ(RoundTo(c.x, c.n), c.want) << c.x << " " << c.n;

  struct StepCase {
    double a, step, want;
  } steps[] = {{7.6, 2.5, 7.5}, {8.8, 2.5, 10.0}, {8.75, 2.5, 7.5}, {5.0, 2.5, 5.0}, {-1.6, 1.0, -1.0}, {-7.4, 2.5, -5.0}};
  // An exact half step stays at the lower multiple: 8.75 is 3.5 steps of 2.5 and gives 7.5, while
  // 8.8 gives 10. Negative values here end at the multiple towards zero.
  for (const auto& c : steps) EXPECT_DOUBLE_EQ(RoundToStep(c.a, c.step), c.want) << c.a << " " << c.step;
}

TEST(NumericFunctions, EqualRoundedSaturatesBeyondTheIntRange) {
  struct Case {
    double a, b;
    int n;
    bool want;
  } cases[] = {
      {1.004, 1.0049, 2, true},
      {1.004, 1.006, 2, false},
      {2.0, 2.4, 0, true},
      {2.0, 2.5, 0, false},
      {1e20, -1e20, 2, false},  // would both be the same garbage without saturation
      {1e20, 3e20, 0, true},    // both saturate at the largest int
      {-3e9, 3e9, 0, false},
  };
  // Both values are scaled, rounded and compared as ints: with two digits 1.004 and 1.0049 both
  // become 100, while 1.006 becomes 101.
  for (const auto& c : cases) EXPECT_EQ(EqualRounded(c.a, c.b, c.n), c.want) << c.a << " " << c.b;

  EXPECT_EQ(pile::TruncToInt32(2147483647.9), 2147483647);
  EXPECT_EQ(pile::TruncToInt32(2147483648.0), 2147483647);
  // The smallest int is written as a difference because 2147483648 does not fit an int, so
  // negating it would not give an int constant.
  EXPECT_EQ(pile::TruncToInt32(-2147483648.9), -2147483647 - 1);
  EXPECT_EQ(pile::TruncToInt32(-1e300), -2147483647 - 1);
  EXPECT_EQ(pile::TruncToInt32(-2.9), -2);
  EXPECT_EQ(pile::TruncToInt32(kNaN), 0);
}

TEST(NumericFunctions, RangeAndInfinity) {
  // The value comes first, and the two bounds may be given larger one first; both ends belong to
  // the range.
  EXPECT_TRUE(IsBetween(5.0, 7.0, 3.0));
  EXPECT_TRUE(IsBetween(3.0, 3.0, 3.0));
  EXPECT_FALSE(IsBetween(8.0, 7.0, 3.0));
  EXPECT_FALSE(IsBetween(2.0, 7.0, 3.0));
  EXPECT_EQ(NonNegative(-0.5), 0.0);
  EXPECT_EQ(NonNegative(0.5), 0.5);
  EXPECT_TRUE(IsInfinite(kInf));
  EXPECT_TRUE(IsInfinite(-kInf));
  EXPECT_FALSE(IsInfinite(kNaN));
  // Close to the largest double, yet still finite.
  EXPECT_FALSE(IsInfinite(1e308));
}
