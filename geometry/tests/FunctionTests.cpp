// Angle and number functions.
#include <cmath>
#include <random>

#include "geometry/tests/GeoTestUtil.h"

using geotest::kPi;

// Pins down the free functions for angles, arc segments, polynomial roots, rounding and sorting,
// mostly by literal values at the edges of their ranges. The tests share no state. Results come
// back by return value, through pointers or references, or in the caller's array, and where a
// count is returned only that many entries are meaningful.
TEST(GeoFunctions, NormalizeAngle) {
  EXPECT_EQ(NormalizeAngle(-kPi / 2), 3 * kPi / 2);
  EXPECT_EQ(NormalizeAngle(2 * kPi), 0.0);
  EXPECT_EQ(NormalizeAngle(4 * kPi), 0.0);
  EXPECT_EQ(NormalizeAngle(kPi), kPi);
  EXPECT_EQ(NormalizeAngle(kPi / 2), kPi / 2);
  EXPECT_NEAR(NormalizeAngle(7.0), 7.0 - 2 * kPi, 1e-12);
  EXPECT_NEAR(NormalizeAngle(-1e-7), 2 * kPi - 1e-7, 1e-12);
  // Steps through more than three turns on either side of zero. Equal sine and cosine show that
  // only whole turns were added or removed.
  for (double a = -20.0; a < 20.0; a += 0.37) {
    double n = NormalizeAngle(a);
    EXPECT_GE(n, 0.0);
    EXPECT_LT(n, 2 * kPi);
    EXPECT_NEAR(std::cos(n), std::cos(a), 1e-9);
    EXPECT_NEAR(std::sin(n), std::sin(a), 1e-9);
  }
}

TEST(GeoFunctions, QuadrantsAndReadability) {
  EXPECT_EQ(GetQuadrant(kPi / 2), 1);
  // -0.1 is taken as 2π - 0.1, which lies in the last quarter. A quarter includes its lower bound,
  // so π/2 gives 1.
  EXPECT_EQ(GetQuadrant(-0.1), 3);
  EXPECT_EQ(GetQuadrant(0.0), 0);
  EXPECT_EQ(GetQuadrant(kPi), 2);
  EXPECT_NEAR(GetReadableAngle(kPi), 0.0, 1e-12);
  EXPECT_NEAR(GetReadableAngle(kPi / 4), kPi / 4, 1e-12);
  // An unreadable angle is turned by half a circle: -π/2 becomes π/2.
  EXPECT_NEAR(GetReadableAngle(-kPi / 2), kPi / 2, 1e-12);
  EXPECT_TRUE(IsReadableAngle(2 * kPi / 3));
  EXPECT_FALSE(IsReadableAngle(kPi));
  EXPECT_TRUE(IsReadableAngle(5 * kPi / 3));
  EXPECT_FALSE(IsReadableAngle(-kPi / 2));
  double rem = -1;
  EXPECT_TRUE(IsQuarterTurnMultiple(kPi, &rem));
  EXPECT_EQ(rem, 0.0);
  EXPECT_FALSE(IsQuarterTurnMultiple(1.0, &rem));
  // The remainder is delivered on failure too.
  EXPECT_NEAR(rem, 1.0, 1e-12);
}

// A positive n counts segments for a full turn: 10 over a quarter turn is 2.5 and gives 3. A
// negative n is the count for the sweep itself, so -5 gives 5 for a half turn.
TEST(GeoFunctions, SegmentCount) {
  struct Case {
    double sweep;
    int n, want;
  } cases[] = {{kPi / 2, 4, 1}, {kPi / 2, 10, 3}, {kPi, -5, 5}, {kPi, 0, 0}, {2 * kPi, 4, 4}, {2 * kPi, 7, 7}};
  for (const auto& c : cases) EXPECT_EQ(GetSegmentCount(c.sweep, c.n), c.want) << c.sweep << " " << c.n;
}

TEST(GeoFunctions, SolveCubic) {
  double x[3] = {0, 0, 0};
  ASSERT_EQ(SolveCubic(1, -6, 11, -6, x), 3);
  // Sorted first, so this case does not depend on the order of three distinct roots.
  std::sort(x, x + 3);
  EXPECT_NEAR(x[0], 1.0, 1e-9);
  EXPECT_NEAR(x[1], 2.0, 1e-9);
  EXPECT_NEAR(x[2], 3.0, 1e-9);
  // Coefficients run from x³ down; with a leading zero the quadratic x² - 4 is solved instead, and
  // further zeros lead to the linear and constant cases.
  ASSERT_EQ(SolveCubic(0, 1, 0, -4, x), 2);
  EXPECT_NEAR(x[0], 2.0, 1e-12);
  EXPECT_NEAR(x[1], -2.0, 1e-12);
  EXPECT_EQ(SolveCubic(0, 0, 0, 1, x), 0);
  EXPECT_EQ(SolveCubic(0, 1, 0, 4, x), 0);
  ASSERT_EQ(SolveCubic(0, 0, 2, -4, x), 1);
  EXPECT_EQ(x[0], 2.0);
  ASSERT_EQ(SolveCubic(1, 0, 0, -8, x), 1);
  EXPECT_NEAR(x[0], 2.0, 1e-12);
  ASSERT_EQ(SolveCubic(1, 0, -3, 2, x), 3);  // (x - 1)²(x + 2): the double root listed twice
  EXPECT_NEAR(x[0], -2.0, 1e-9);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  EXPECT_NEAR(x[2], 1.0, 1e-9);
}

TEST(GeoFunctions, SolveCubicNearDoubleRootsGivesNoNaN) {
  // Cubics with a double root in scaled and shifted forms: every root
  // counted as real is a number.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> d(-50, 50);
  for (int i = 0; i < 20000; ++i) {
    double r = d(rng), s = d(rng), a = d(rng);
    if (std::fabs(a) < 1e-3) continue;
    double x[3] = {0, 0, 0};
    // The coefficients are a(x - r)²(x - s) multiplied out, so r is a double root up to rounding
    // error.
    int n = SolveCubic(a, -a * (2 * r + s), a * (r * r + 2 * r * s), -a * r * r * s, x);
    for (int k = 0; k < n; ++k) ASSERT_FALSE(std::isnan(x[k])) << r << " " << s << " " << a;
  }
}

TEST(GeoFunctions, RoundingWithTheSystemThreshold) {
  struct Case {
    double x;
    unsigned short n;
    double want;
  } cases[] = {{2.49, 0, 3}, {2.48, 0, 2}, {-2.5, 0, -2}, {-2.7, 0, -3}, {1.2349, 2, 1.24}, {0.0, 3, 0.0}};
  // A fraction of 0.49 already rounds up: 2.49 gives 3 and 2.48 gives 2. With two decimals, 1.2349
  // is 123.49 hundredths and becomes 1.24.
  for (const auto& c : cases) EXPECT_NEAR(RoundToDecimals(c.x, c.n), c.want, 1e-12) << c.x;
  EXPECT_NEAR(RoundedFmod(7.25, 2.0, 1), 1.3, 1e-12);
  // 10 to the power 400 overflows a double; the value must survive unchanged.
  EXPECT_EQ(RoundToDecimals(2.0, 400), 2.0);

  double v = 0.74;
  // 0.74 is 1.48 halves, which rounds to 1 half, or 0.5.
  EXPECT_EQ(RoundToFraction(2, &v), 1);
  EXPECT_NEAR(v, 0.5, 1e-12);
  v = 0.74;
  EXPECT_EQ(RoundToFraction(10, &v), 1);
  EXPECT_NEAR(v, 0.7, 1e-12);
  v = -0.76;
  EXPECT_EQ(RoundToFraction(2, &v), 1);
  EXPECT_NEAR(v, -1.0, 1e-12);
  v = 1.2345;
  // Returns 2 here but 1 for halves and tenths, so the result is more than a success flag.
  EXPECT_EQ(RoundToFraction(100, &v), 2);
  EXPECT_NEAR(v, 1.23, 1e-12);
  v = 3.3;
  EXPECT_EQ(RoundToFraction(0, &v), 0);  // no fraction: nothing changes
  EXPECT_EQ(v, 3.3);
}

TEST(GeoFunctions, SwapsOrderingAndSorting) {
  int a = 2, b = 1;
  OrderAscending(a, b);
  EXPECT_EQ(a, 1);
  OrderDescending(a, b);
  EXPECT_EQ(a, 2);
  double x = 1.5, y = 2.5;
  Swap(x, y);
  EXPECT_EQ(x, 2.5);
  OrderAscending(x, y);
  EXPECT_EQ(x, 1.5);
  char c1 = 'a', c2 = 'b';
  Swap(c1, c2);
  EXPECT_EQ(c1, 'b');

  int v[] = {3, 1, 2};
  EXPECT_EQ(ShellSort(v, 3, 1), 0);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], 3);
  // A zero last argument sorts downwards, a 1 upwards.
  ShellSort(v, 3, 0);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[2], 1);
  double w[] = {0.5, 9, -1, 4, 4, 7, 2};
  SortDescending(w, 7);
  for (int i = 1; i < 7; ++i) EXPECT_GE(w[i - 1], w[i]);
  ShellSort(w, 7, 1);
  for (int i = 1; i < 7; ++i) EXPECT_LE(w[i - 1], w[i]);
}
