// 4x4 transformation matrices.
#include <cmath>
#include <random>

#include "geometry/tests/GeoTestUtil.h"

using geotest::kPi;
using geotest::P;

namespace {

// Tests 4x4 matrices that act on column vectors, with the translation in the last column. The
// tests set entries directly or through the setters, then check products, transformed points and
// inverses. Composition order matters throughout: the operation added last reaches the point
// first. IsIdentity compares entry by entry, and a tolerance of 0 demands exact ones and zeros.
bool IsIdentity(const CSBMatrix& m, double tol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m.m[i][j] - (i == j ? 1.0 : 0.0)) > tol) return false;
  return true;
}

}  // namespace

TEST(GeoMatrix, IdentityAndTransform) {
  CSBMatrix m;
  EXPECT_TRUE(IsIdentity(m, 0.0));
  CSBPunkt p = m.Transform(P(1, 2, 3));
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 2.0);
  EXPECT_EQ(p.z, 3.0);
  // The fourth row is not used: no division by w.
  m.m[3][0] = 5.0;
  m.m[3][3] = 2.0;
  EXPECT_PT(m.Transform(P(1, 2, 3)), P(1, 2, 3));
}

TEST(GeoMatrix, RotationSnapsTinyResultsToZero) {
  CSBMatrix m;
  m.Rotate(kPi / 2, 0, 0);
  CSBPunkt p = m.Transform(P(0, 1, 0));
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);  // cos(π/2) ≈ 6.1e-17 snapped
  EXPECT_EQ(p.z, 1.0);

  CSBMatrix small;
  small.Rotate(1e-7, 0, 0);
  // The sine is 1e-7 and the cosine about 1 - 5e-15; with zero tolerance both must have become
  // exactly 0 and 1.
  EXPECT_TRUE(IsIdentity(small, 0.0));
}

TEST(GeoMatrix, CompositionOrder) {
  CSBMatrix m;
  m.Rotate(0, 0, kPi / 2);
  m.Translate(1, 0, 0);
  // The translation reaches the point first, then the rotation.
  EXPECT_PT(m.Transform(P(0, 0, 0)), P(0, 1, 0));

  // Rotate(ax, ay, az) turns a point about Z first, then Y, then X.
  CSBMatrix r;
  r.Rotate(kPi / 2, kPi / 2, 0);
  CSBMatrix rx, ry;
  rx.SetRotationX(kPi / 2);
  ry.SetRotationY(kPi / 2);
  // The unequal coordinates expose a wrong order: Y then X takes (1, 2, 3) to (3, 2, -1) and on to
  // (3, 1, 2), whereas X then Y would give (2, -3, -1).
  EXPECT_PT(r.Transform(P(1, 2, 3)), rx.Transform(ry.Transform(P(1, 2, 3))));
  EXPECT_PT(ry.Transform(P(1, 0, 0)), P(0, 0, -1));
}

TEST(GeoMatrix, ScaleAndTranslation) {
  CSBMatrix s;
  s.SetScale(0, 2, 3);
  // A factor of 0 is replaced by 1, so the axis keeps its size instead of collapsing.
  EXPECT_EQ(s.m[0][0], 1.0);
  EXPECT_EQ(s.m[1][1], 2.0);
  EXPECT_EQ(s.m[2][2], 3.0);
  EXPECT_EQ(s.m[3][3], 1.0);
  CSBMatrix t;
  t.SetTranslation(P(1, 2, 3));
  EXPECT_PT(t.Transform(P(1, 1, 1)), P(2, 3, 4));
  CSBMatrix c;
  c.Scale(2, 2, 2);
  c.Translate(P(1, 0, 0));
  // The shift comes first: (1, 1, 1) moves to (2, 1, 1) and doubles to (4, 2, 2). The other order
  // would give x = 3.
  EXPECT_PT(c.Transform(P(1, 1, 1)), P(4, 2, 2));
}

TEST(GeoMatrix, InvertSingularMatrices) {
  struct Case {
    const char* name;
    double rows[4][4];
  } cases[] = {
      {"zero row", {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {0, 0, 0, 1}}},
      {"equal rows", {{1, 2, 3, 0}, {1, 2, 3, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"zero matrix", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"dependent columns", {{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
  };
  for (const auto& c : cases) {
    CSBMatrix m, out;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] = c.rows[i][j];
    // Kept to show that a failed inversion leaves its source as it was.
    CSBMatrix before(m);
    EXPECT_EQ(m.Invert(out), 0) << c.name;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], before.m[i][j]) << c.name;
  }
}

TEST(GeoMatrix, InvertRotationWithTranslation) {
  const double a = kPi / 6;
  CSBMatrix m;
  m.SetRotationZ(a);
  m.m[0][3] = 5.0;
  CSBMatrix inv;
  ASSERT_EQ(m.Invert(inv), 1);
  CSBMatrix want;
  want.SetRotationZ(-a);
  // The inverse turns the shift back and negates it: (5, 0) rotated by -a is (5 cos a, -5 sin a),
  // so the signs here are opposite.
  want.m[0][3] = -5.0 * std::cos(a);
  want.m[1][3] = 5.0 * std::sin(a);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(inv.m[i][j], want.m[i][j], 1e-12) << i << "," << j;
}

TEST(GeoMatrix, InvertGeneralMatricesWithPivoting) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> d(-3, 3);
  for (int n = 0; n < 50; ++n) {
    CSBMatrix m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] = d(rng);
    m.m[0][0] = 0.0;  // forces row and column exchanges
    CSBMatrix inv;
    ASSERT_EQ(m.Invert(inv), 1);
    // Both products are checked, since a mistake in undoing the exchanges could show on either
    // side.
    EXPECT_TRUE(IsIdentity(m.Multiply(inv), 1e-9)) << n;
    EXPECT_TRUE(IsIdentity(inv.Multiply(m), 1e-9)) << n;
  }
}

TEST(GeoMatrix, MultiplyIsRowTimesColumn) {
  CSBMatrix a, b;
  a.SetTranslation(1, 2, 3);
  b.SetScale(2, 3, 4);
  CSBMatrix ab = a.Multiply(b);
  EXPECT_EQ(ab.m[0][0], 2.0);
  EXPECT_EQ(ab.m[0][3], 1.0);
  CSBMatrix ba = b.Multiply(a);
  // Scaling from the left also multiplies the translation: 2 · 1 = 2 here and 4 · 3 = 12 for z,
  // while the product ab keeps the shift of 1.
  EXPECT_EQ(ba.m[0][3], 2.0);
  EXPECT_EQ(ba.m[2][3], 12.0);
}
