// The shape builders: areas and centroids of their outlines against hand
// values, and refusal of dimensions that do not fit together.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/sections/Shapes.h"
#include "platform/sections/ZPW.h"

namespace {

using namespace pile::sections;
constexpr double kPi = std::numbers::pi;

GqsValues Values(const Shape& shape) {
  GqsValues g;
  const int s = ZPW_PRO_Create();
  EXPECT_EQ(PutShape(s, shape), 0);
  EXPECT_EQ(ZPW_PRO_Calculate(s), 0);
  EXPECT_EQ(ZPW_PRO_GetResultGqs(s, &g), 0);
  ZPW_PRO_Delete(s);
  return g;
}

}  // namespace

TEST(Shapes, AreasAndCentres) {
  // Angle with root and toe radii: two legs, a root spandrel added and two
  // toe corners rounded off.
  const double a = 10, b = 6, t = 1, r1 = 0.9, r2 = 0.45;
  const double spandrel = 1 - kPi / 4;
  EXPECT_NEAR(Values(MakeAngle(a, b, t, r1, r2)).A, a * t + (b - t) * t + spandrel * (r1 * r1 - 2 * r2 * r2), 1e-12);
  // Channel: web, two flanges, two fillets.
  const double h = 20, w = 7.5, tw = 0.85, tf = 1.15, r = 1.15;
  const GqsValues ch = Values(MakeChannel(h, w, tw, tf, r));
  EXPECT_NEAR(ch.A, h * tw + 2 * (w - tw) * tf + 2 * spandrel * r * r, 1e-12);
  EXPECT_NEAR(ch.z0, 0, 1e-12);
  EXPECT_GT(ch.y0, tw);

  // Sheet piles of one thickness: the mitred outline has the area of the
  // mid-line times the thickness.
  const double pb = 60, ph = 40, pt = 1, pf = 25;
  const double web = std::hypot((pb - pf) / 2, (ph - pt) / 2);
  const GqsValues u1 = Values(MakeUSheetPile(pb, ph, pt, pt, pf, 1));
  EXPECT_NEAR(u1.A, (2 * web + pf) * pt, 1e-9);
  EXPECT_GT(u1.z0, 0);  // one pile: the back pulls the centroid off the axis
  const GqsValues u2 = Values(MakeUSheetPile(pb, ph, pt, pt, pf, 2));
  EXPECT_NEAR(u2.A, 2 * u1.A, 1e-9);
  EXPECT_NEAR(u2.z0, 0, 1e-9);  // the pair: on the wall's axis
  EXPECT_NEAR(u2.y0, pb, 1e-9);
  const GqsValues z = Values(MakeZSheetPile(pb, ph, pt, pt, 12));
  EXPECT_NEAR(z.y0, pb / 2, 1e-9);
  EXPECT_NEAR(z.z0, 0, 1e-9);
  EXPECT_NE(z.Ayz, 0);

  // Different thicknesses of flange and web.
  const Shape thick = MakeUSheetPile(pb, ph, 1.2, 0.9, pf, 2);
  EXPECT_EQ(thick.standard.type, kZpwTypeUSheetPile);
  EXPECT_EQ(thick.plates.size(), 5u);
  EXPECT_NEAR(Values(thick).z0, 0, 1e-9);
}

TEST(Shapes, DimensionsThatDoNotFitGiveNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Shape shapes[] = {
      MakeISection(20, 10, 0.5, 0.8, -1),  MakeISection(20, 10, 0, 0.8, 1),   MakeISection(2, 10, 0.5, 0.8, 1),
      MakeISection(20, 2, 0.5, 0.8, 1),    MakeISection(nan, 10, 0.5, 0.8, 1), MakeChannel(20, 1, 0.5, 0.8, 1),
      MakeAngle(10, 10, 1, 1, 1.5),        MakeAngle(2, 10, 1, 1, 0.5),        MakeUSheetPile(60, 40, 1, 1, 70, 2),
      MakeUSheetPile(60, 40, 1, 1, 20, 3), MakeZSheetPile(60, 40, 1, 1, 30),   MakeZSheetPile(60, 0.5, 1, 1, 10),
  };
  for (const auto& s : shapes) {
    EXPECT_TRUE(s.outline.empty());
    EXPECT_TRUE(s.plates.empty());
  }
  EXPECT_TRUE(ChainOutline({{0, 0}, {1, 0}}, {}).empty());
  EXPECT_TRUE(ChainOutline({{0, 0}, {0, 0}}, {1}).empty());
  EXPECT_TRUE(ChainOutline({{0, 0}, {1, 0}}, {-1}).empty());
}
