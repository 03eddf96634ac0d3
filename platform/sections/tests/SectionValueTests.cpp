// Section values of section objects against hand-computed values: outlines
// with straight edges, arcs and holes, wall lines, torsion and shear centre,
// and the refusal of absurd data and of stale handles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/sections/Shapes.h"
#include "platform/sections/ZPW.h"

namespace {

using Points = std::vector<ZPWdefDrawPt>;
// Checks the values from ZPW_PRO_Calculate against closed forms worked out in the tests. Outlines
// go through CheckValues, which fills a new section, calculates it, and compares GqsValues and the
// Summary by way of Near. The x and y of a drawing point are the section's y and z axes. Results
// must be read after a calculation, and changing the section makes them unavailable until the next
// one. The remaining tests cover wall lines, absurd data, freed handles and the record getters.
constexpr double kPi = std::numbers::pi;

// Relative comparison to 1e-9 (absolute near 0, scaled by `scale`).
void Near(double actual, double expected, double scale, const std::string& what) {
  // The scale keeps the bound from shrinking to nothing when the expected value is 0. With
  // expected 0 and scale 100 the tolerance is 1e-7; with expected 250 and scale 1 it is 2.5e-7.
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(std::fabs(expected), scale)) << what;
}

// Flag 0 starts a contour and 1 continues it. Flags 2 and -2 mark the centre of an arc between the
// points before and after it, counter-clockwise or clockwise.
ZPWdefDrawPt P(double x, double y, int flag = 1) { return {x, y, flag, 0}; }

// A section object freed at the end of the test.
struct Section {
  // Created with the struct and freed with it, so an ASSERT that leaves the test early does not
  // leak the handle.
  int h = ZPW_PRO_Create();
  ~Section() { ZPW_PRO_Delete(h); }
};

// (y0, z0) is the lower corner, with b along y and h along z. The edge from the last point back to
// the first is implied, so four points are enough.
Points Rectangle(double y0, double z0, double b, double h, bool clockwise = false) {
  Points p{P(y0, z0, 0), P(y0 + b, z0), P(y0 + b, z0 + h), P(y0, z0 + h)};
  if (clockwise) p = {P(y0, z0, 0), P(y0, z0 + h), P(y0 + b, z0 + h), P(y0 + b, z0)};
  return p;
}

// Turns the points counter-clockwise about the origin, not about their centroid, so the centroid
// moves too.
Points Rotated(Points p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (auto& q : p) {
    // Both new coordinates are computed before either is stored; otherwise y would be worked out
    // from the turned x.
    const double x = c * q.x - s * q.y, y = s * q.x + c * q.y;
    q.x = x;
    q.y = y;
  }
  return p;
}

// Joining the lists is enough to make two contours, because the first point of b carries flag 0.
Points Append(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A circle of four quarter arcs, counter-clockwise (sense 2) or clockwise.
Points Circle(double cy, double cz, double r, int sense) {
  // Gives eight records: four points on the circle, each followed by the centre. The last arc
  // closes back to the first point.
  Points p;
  const int n = 4;
  for (int i = 0; i < n; ++i) {
    // Clockwise the corner numbers run 0, 3, 2, 1. The remainder brings the first one, 4 - 0, back
    // to 0.
    const int k = sense > 0 ? i : (n - i) % n;
    const double x[] = {r, 0, -r, 0}, y[] = {0, r, 0, -r};
    p.push_back(P(cy + x[k], cz + y[k], i == 0 ? 0 : 1));
    p.push_back(P(cy, cz, sense));
  }
  return p;
}

struct Expected {
  // Ayy is the second moment over z squared and Azz the one over y squared, both about the
  // centroid; Ayz is the product moment.
  double A, y0, z0, Ayy, Azz, Ayz;
  double phi = std::numeric_limits<double>::quiet_NaN();  // checked when given
  double Wy = std::numeric_limits<double>::quiet_NaN(), Wz = std::numeric_limits<double>::quiet_NaN();
};

// For b = 3 and h = 7 this gives Ayy = 3 * 343 / 12 = 85.75 and Azz = 7 * 27 / 12 = 15.75. Ayz is
// 0 because the sides are parallel to the axes.
Expected RectangleValues(double y0, double z0, double b, double h) {
  return {b * h, y0 + b / 2, z0 + h / 2, b * h * h * h / 12, h * b * b * b / 12, 0};
}

// A failed ASSERT ends this call alone, so the caller goes on with its next case.
void CheckValues(const Points& outline, const Expected& e, const std::string& what) {
  Section s;
  ASSERT_EQ(pile::sections::SetOutline(s.h, outline), 0);
  ASSERT_EQ(ZPW_PRO_Calculate(s.h), 0) << what;
  GqsValues g;
  ASSERT_EQ(ZPW_PRO_GetResultGqs(s.h, &g), 0);
  // The larger moment and the square root of the area serve as scales. An expected product or
  // centroid of 0 is then judged against the size of the section and not against 0.
  const double moment = std::max(e.Ayy, e.Azz);
  const double length = std::sqrt(e.A);
  Near(g.A, e.A, 0, what + " A");
  Near(g.y0, e.y0, length, what + " y0");
  Near(g.z0, e.z0, length, what + " z0");
  Near(g.Ayy, e.Ayy, moment, what + " Ayy");
  Near(g.Azz, e.Azz, moment, what + " Azz");
  Near(g.Ayz, e.Ayz, moment, what + " Ayz");
  // A circle has no distinct principal axis, so its case leaves phi out; NaN stands for a value
  // not given.
  if (!std::isnan(e.phi)) Near(g.phi, e.phi, 1, what + " phi");
  pile::sections::Summary sum;
  ASSERT_EQ(pile::sections::Summarise(s.h, &sum), 0);
  if (!std::isnan(e.Wy)) Near(sum.Wy, e.Wy, 0, what + " Wy");
  if (!std::isnan(e.Wz)) Near(sum.Wz, e.Wz, 0, what + " Wz");
}

// Moments of the spandrel left between a corner and a fillet of radius r,
// about the corner: area, first moment and second moment along one leg.
struct Spandrel {
  double A, S, I;
};
// A square of side r less a quarter circle centred at the corner opposite. For r = 1 this gives A
// = 0.2146, S = 0.0479 and I = 0.0183.
Spandrel SpandrelOf(double r) {
  return {r * r * (1 - kPi / 4), r * r * r * (5.0 / 6 - kPi / 4), r * r * r * r * (1 - 5 * kPi / 16)};
}

}  // namespace

TEST(SectionValues, OutlinesAgainstHandValues) {
  const double b = 3, h = 7, alpha = 0.4;
  const Expected rect = RectangleValues(0, 0, b, h);
  // The rectangle turned by alpha about the origin: its tensor turned.
  const double c = std::cos(alpha), s = std::sin(alpha);
  // With b = 3, h = 7 and alpha = 0.4 the product is 0.3587 * (15.75 - 85.75) = -25.1. Since Ayy
  // is the larger moment, the strong axis starts along y and turns with the rectangle, so phi is
  // alpha itself.
  Expected turned{b * h,
                  c * b / 2 - s * h / 2,
                  s * b / 2 + c * h / 2,
                  s * s * rect.Azz + c * c * rect.Ayy,
                  c * c * rect.Azz + s * s * rect.Ayy,
                  c * s * (rect.Azz - rect.Ayy),
                  alpha};
  const double B = 10, H = 16, bi = 6, hi = 9;
  // Outer and inner rectangle share their centroid, so the moments can be subtracted without shift
  // terms: Ayy = (40960 - 4374) / 12 = 3048.83.
  Expected hollow{B * H - bi * hi, 0, 0, (B * H * H * H - bi * hi * hi * hi) / 12,
                  (H * B * B * B - hi * bi * bi * bi) / 12, 0};
  // The modulus is the moment over the distance to the outermost fibre, here 8.
  hollow.Wy = hollow.Ayy / (H / 2);
  const double r = 2.5;
  Expected circle{kPi * r * r, 4, -3, kPi * r * r * r * r / 4, kPi * r * r * r * r / 4, 0};
  circle.Wy = circle.Ayy / r;

  // The same shapes appear in both senses and with the hole first, because the values must not
  // depend on the direction or the order of the contours. The rectangle far from the origin checks
  // that the moments are taken about its own centroid.
  struct Case {
    const char* what;
    Points outline;
    Expected expected;
  } cases[] = {
      {"rectangle", Rectangle(0, 0, b, h), {rect.A, rect.y0, rect.z0, rect.Ayy, rect.Azz, 0, 0, rect.Ayy / (h / 2), rect.Azz / (b / 2)}},
      {"rectangle clockwise", Rectangle(0, 0, b, h, true), rect},
      {"rectangle moved", Rectangle(-120.5, 3000.25, b, h), RectangleValues(-120.5, 3000.25, b, h)},
      {"rectangle turned", Rotated(Rectangle(0, 0, b, h), alpha), turned},
      {"rectangle turned clockwise", Rotated(Rectangle(0, 0, b, h, true), alpha), turned},
      {"hollow rectangle", Append(Rectangle(-B / 2, -H / 2, B, H), Rectangle(-bi / 2, -hi / 2, bi, hi)), hollow},
      {"hollow, hole clockwise",
       Append(Rectangle(-B / 2, -H / 2, B, H), Rectangle(-bi / 2, -hi / 2, bi, hi, true)), hollow},
      {"hollow, hole first", Append(Rectangle(-bi / 2, -hi / 2, bi, hi, true), Rectangle(-B / 2, -H / 2, B, H)),
       hollow},
      {"circle of four arcs", Circle(4, -3, r, 2), circle},
      {"circle clockwise", Circle(4, -3, r, -2), circle},
  };
  for (const auto& c : cases) CheckValues(c.outline, c.expected, c.what);
}

TEST(SectionValues, RolledShapesAgainstClosedForms) {
  const double h = 20, b = 10, tw = 0.56, tf = 0.85;
  const double hw = h - 2 * tf;
  // The enclosing rectangle less the two recesses beside the web, each half of b - tw wide and hw
  // high. All of them are centred on the y axis, so no shift terms are needed.
  const double Iy0 = (b * h * h * h - (b - tw) * hw * hw * hw) / 12;
  // Flanges and web are centred on the z axis, so their own moments simply add up.
  const double Iz0 = (2 * tf * b * b * b + hw * tw * tw * tw) / 12;
  const double A0 = 2 * b * tf + hw * tw;
  CheckValues(pile::sections::MakeISection(h, b, tw, tf, 0).outline,
              {A0, 0, 0, Iy0, Iz0, 0, 0, Iy0 / (h / 2), Iz0 / (b / 2)}, "I without fillets");

  // The root radii add four spandrels at the corners web/flange.
  const double r = 1.2;
  // Each fillet adds 1.44 * 0.2146 = 0.309 to the area, and the four raise it from 27.248 to
  // 28.484.
  const Spandrel sp = SpandrelOf(r);
  // The corners lie cz from the y axis, the spandrels reach towards it; cy
  // from the z axis, the spandrels reach away from it.
  const double cz = h / 2 - tf, cy = tw / 2;
  // Expands the integral of (cz - u) squared over a spandrel, u being the distance from its
  // corner, with cz = 9.15. The next line does the same with cy + u and cy = 0.28.
  const double Iy = Iy0 + 4 * (cz * cz * sp.A - 2 * cz * sp.S + sp.I);
  const double Iz = Iz0 + 4 * (cy * cy * sp.A + 2 * cy * sp.S + sp.I);
  const double A = A0 + 4 * sp.A;
  CheckValues(pile::sections::MakeISection(h, b, tw, tf, r).outline,
              {A, 0, 0, Iy, Iz, 0, 0, Iy / (h / 2), Iz / (b / 2)}, "I with root radii");

  // An angle as two rectangles: the signs of the product and of phi.
  struct Rect {
    double y, z, b, h;
  };
  // Builds the expected values from two rectangles, first the centroid and then the moments about
  // it, so the second loop must wait for the division.
  auto angle = [](double a, double bl, double t) {
    // The upright part starts at z = t, so the corner square is counted once.
    const Rect parts[] = {{0, 0, bl, t}, {0, t, t, a - t}};
    Expected e{};
    for (const auto& p : parts) {
      const double ar = p.b * p.h;
      e.A += ar;
      e.y0 += ar * (p.y + p.b / 2);
      e.z0 += ar * (p.z + p.h / 2);
    }
    e.y0 /= e.A;
    e.z0 /= e.A;
    for (const auto& p : parts) {
      const double ar = p.b * p.h, dy = p.y + p.b / 2 - e.y0, dz = p.z + p.h / 2 - e.z0;
      e.Ayy += p.b * p.h * p.h * p.h / 12 + ar * dz * dz;
      e.Azz += p.h * p.b * p.b * p.b / 12 + ar * dy * dy;
      // A rectangle parallel to the axes has no product moment of its own, so the shift term is
      // all there is.
      e.Ayz += ar * dy * dz;
    }
    // atan2 also handles equal moments, where a quotient would divide by zero: for the equal angle
    // it gives half of pi / 2.
    e.phi = 0.5 * std::atan2(-2 * e.Ayz, e.Ayy - e.Azz);
    return e;
  };
  // The centroid lies at 54.5 / 19 = 2.868 on both axes. The flat leg is then at dy = 2.13, dz =
  // -2.37 and the upright one at dy = -2.37, dz = 2.63, so both products are negative.
  const Expected equal = angle(10, 10, 1);
  EXPECT_LT(equal.Ayz, 0);
  EXPECT_NEAR(equal.phi, kPi / 4, 1e-12);  // the strong axis along the diagonal
  CheckValues(pile::sections::MakeAngle(10, 10, 1, 0, 0).outline, equal, "equal angle");
  const Expected unequal = angle(10, 5, 0.8);
  EXPECT_GT(unequal.phi, 0);  // the long leg along z: the strong axis nearer to y
  EXPECT_LT(unequal.phi, kPi / 4);
  CheckValues(pile::sections::MakeAngle(10, 5, 0.8, 0, 0).outline, unequal, "unequal angle");
  // The same angle turned over (legs towards -y): the product changes sign.
  Points mirrored = pile::sections::MakeAngle(10, 5, 0.8, 0, 0).outline;
  // Mirroring also reverses the direction in which the contour runs. The area and the two axial
  // moments stay the same, and the values odd in y change sign.
  for (auto& p : mirrored) p.x = -p.x;
  Expected m = unequal;
  m.y0 = -m.y0;
  m.Ayz = -m.Ayz;
  m.phi = -m.phi;
  CheckValues(mirrored, m, "mirrored angle");
}

TEST(SectionValues, WallLinesArePlates) {
  // A channel of wall lines: area, torsion constant and the shear centre of
  // thin-walled theory, e = 3 b^2 tf / (6 b tf + h tw) from the web.
  const double h = 30, b = 8, tw = 0.7, tf = 1.1;
  Section s;
  ASSERT_EQ(ZPW_PRO_Init(s.h, 0), 0);
  // Returns the index of the new line, which is why the calls below expect 0, 1 and 2.
  auto add = [&](double y1, double z1, double y2, double z2, double t) {
    const ZPWdefWLine w = pile::sections::WallLine(y1, z1, y2, z2, t);
    return ZPW_PRO_AddWLine(s.h, &w);
  };
  EXPECT_EQ(add(0, -h / 2, 0, h / 2, tw), 0);
  EXPECT_EQ(add(0, h / 2, b, h / 2, tf), 1);
  EXPECT_EQ(add(0, -h / 2, b, -h / 2, tf), 2);
  EXPECT_EQ(ZPW_PRO_GetnWLine(s.h), 3);
  ASSERT_EQ(ZPW_PRO_Calculate(s.h), 0);
  GqsValues g;
  ASSERT_EQ(ZPW_PRO_GetResultGqs(s.h, &g), 0);
  const double A = h * tw + 2 * b * tf;
  Near(g.A, A, 0, "A");
  // Sum of length times thickness cubed over 3: (10.29 + 21.296) / 3 = 10.529.
  const double It = (h * tw * tw * tw + 2 * b * tf * tf * tf) / 3;
  Near(g.Ito, It, 0, "Ito");
  EXPECT_EQ(g.Itg, 0);
  // The web lies at y = 0 and adds nothing to the first moment: 70.4 / 38.6 = 1.824.
  const double yc = 2 * b * tf * (b / 2) / A;  // the plates' centroid
  Near(g.y0, yc, 1, "y0");
  // 211.2 / 73.8 = 2.862. The shear centre lies on the side of the web away from the flanges,
  // hence the minus sign in the check.
  const double e = 3 * b * b * tf / (6 * b * tf + h * tw);
  Near(g.ym, -e, 1, "ym");
  Near(g.zm, 0, 1, "zm");
  // Each plate a rectangle (the corners overlap, as the thin-walled model has it).
  const double Ayy = tw * h * h * h / 12 + 2 * (b * tf * tf * tf / 12 + b * tf * h * h / 4);
  Near(g.Ayy, Ayy, 0, "Ayy");

  ZPWdefTqs tqs;
  ASSERT_EQ(ZPW_PRO_GetnTqs(s.h), 1);
  ASSERT_EQ(ZPW_PRO_GetResultTqs(s.h, 0, &tqs), 0);
  Near(tqs.It, It, 0, "Tqs It");
  // dym is measured from the centroid, not from the origin: -2.862 - 1.824 = -4.686.
  Near(tqs.dym, -e - yc, 1, "shear-centre offset");
  Near(tqs.yc, yc, 1, "Tqs yc");
  // Pins the positions of the fields in the record, for code that reads it as a row of doubles:
  // index 11 is byte 88. Reordering the struct would break this.
  double raw[24];
  std::memcpy(raw, &tqs, sizeof raw);
  EXPECT_EQ(raw[11], tqs.It);  // byte 88
  EXPECT_EQ(raw[2], tqs.dym);  // the 3rd double
  EXPECT_EQ(raw[4], tqs.yc);   // the 5th and 6th
  EXPECT_EQ(raw[5], tqs.zc);
  ASSERT_EQ(ZPW_PRO_GetnTqe(s.h, 0), 3);
  ZPWdefTqe tqe;
  ASSERT_EQ(ZPW_PRO_GetResultTqe(s.h, 0, 1, &tqe), 0);
  Near(tqe.It, b * tf * tf * tf / 3, 0, "Tqe It");
  // The valid indices are 0 to 2, and there is a single Tqs; one past either end is refused.
  EXPECT_EQ(ZPW_PRO_GetResultTqe(s.h, 0, 3, &tqe), -1);
  EXPECT_EQ(ZPW_PRO_GetResultTqe(s.h, 1, 0, &tqe), -1);

  // The drawing points of a section of wall lines are their rectangles.
  EXPECT_EQ(ZPW_PRO_GetDrawingPoints(s.h, nullptr, 0), 12);

  // Moving keeps the values relative to the section.
  ASSERT_EQ(ZPW_PRO_Move(s.h, -tqs.yc, -tqs.zc), 0);
  EXPECT_EQ(ZPW_PRO_GetResultGqs(s.h, &g), -1);  // changed since the calculation
  ASSERT_EQ(ZPW_PRO_Calculate(s.h), 0);
  ASSERT_EQ(ZPW_PRO_GetResultGqs(s.h, &g), 0);
  Near(g.y0, 0, 1, "moved y0");
  // With the centroid now at the origin, ym equals the offset found before the move.
  Near(g.ym, -e - yc, 1, "moved ym");
  // Both start at 1, so a call that leaves them unwritten would not pass as a centre at 0.
  double cy = 1, cz = 1;
  ASSERT_EQ(ZPWEXT_GetCentre(s.h, &cy, &cz), 0);
  Near(cy, 0, 1, "centre");
}

TEST(SectionValues, RadiiTorsionAndShapeOfARolledSection) {
  Section s;
  ASSERT_EQ(pile::sections::PutShape(s.h, pile::sections::MakeISection(20, 10, 0.56, 0.85, 1.2)), 0);
  ASSERT_EQ(ZPW_PRO_Calculate(s.h), 0);
  SqsValues q;
  ASSERT_EQ(ZPW_PRO_GetResultSqs(s.h, &q), 0);
  EXPECT_EQ(q.nShape, 0);
  EXPECT_EQ(q.Ptyp, 0);
  // This value is computed and may differ in its last bits, while the thicknesses and the width
  // are expected back exactly.
  EXPECT_DOUBLE_EQ(q.hs, 20 - 2 * 0.85);
  EXPECT_EQ(q.ts, 0.56);
  EXPECT_EQ(q.bo, 10);
  EXPECT_EQ(q.tu, 0.85);
  ASSERT_EQ(ZPW_PRO_GetnTqe(s.h, 0), 3);
  ZPWdefTqe web;
  ASSERT_EQ(ZPW_PRO_GetResultTqe(s.h, 0, 0, &web), 0);
  EXPECT_EQ(web.r0, 1.2);
  EXPECT_EQ(web.r3, 1.2);
  GqsValues g;
  ASSERT_EQ(ZPW_PRO_GetResultGqs(s.h, &g), 0);
  // The web counts from centre line to centre line of the flanges, 20 - 0.85 = 19.15: (3.363 +
  // 12.283) / 3 = 5.215.
  const double It = ((20 - 0.85) * 0.56 * 0.56 * 0.56 + 2 * 10 * 0.85 * 0.85 * 0.85) / 3;
  Near(g.Ito, It, 0, "Ito");
  Near(g.ym, 0, 1, "ym");

  // A free outline has no standard shape.
  Section f;
  ASSERT_EQ(pile::sections::SetOutline(f.h, Rectangle(0, 0, 1, 1)), 0);
  ASSERT_EQ(ZPW_PRO_Calculate(f.h), 0);
  EXPECT_EQ(ZPW_PRO_GetResultSqs(f.h, &q), -1);
  EXPECT_EQ(ZPW_PRO_GetnTqs(f.h), 0);
  // There are no Tqs records, so index 0 is refused and the null output does not matter.
  EXPECT_EQ(ZPW_PRO_GetResultTqs(f.h, 0, nullptr), -1);
}

TEST(SectionValues, AbsurdDataFailsWithoutValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ZPWdefWLine thin;
  thin.y2 = 10;
  thin.t1 = thin.t2 = 0;
  ZPWdefWLine negative = thin;
  negative.t1 = negative.t2 = -1;
  // Its end is not set, so both ends coincide and the line has no length although its thickness is
  // good.
  ZPWdefWLine zeroLength;
  zeroLength.t1 = zeroLength.t2 = 1;
  ZPWdefWLine nanLine = thin;
  // A good thickness, so that the NaN is the one thing wrong with this line.
  nanLine.t1 = nanLine.t2 = 1;
  nanLine.z2 = nan;
  // In the arc case the centre (1, 0.5) is 2.06 from (3, 0) but 2.69 from (0, 3), so no circle
  // fits. The line of negative thickness comes with a good outline: one bad part fails the whole
  // section.
  struct Case {
    const char* what;
    Points outline;
    std::vector<ZPWdefWLine> lines;
  } cases[] = {
      {"two points", {P(0, 0, 0), P(1, 0)}, {}},
      {"a contour of two points after a good one", Append(Rectangle(0, 0, 1, 1), {P(5, 5, 0), P(6, 5)}), {}},
      {"no area", {P(0, 0, 0), P(1, 1), P(2, 2)}, {}},
      {"arc centre off the middle", {P(0, 0, 0), P(3, 0), P(1, 0.5, 2), P(0, 3)}, {}},
      {"two centres in a row", {P(0, 0, 0), P(1, 0), P(0, 0, 2), P(0, 0, 2), P(0, 1)}, {}},
      {"NaN point", {P(0, 0, 0), P(nan, 0), P(1, 1)}, {}},
      {"infinite point", {P(0, 0, 0), P(inf, 0), P(1, 1)}, {}},
      {"unknown flag", {P(0, 0, 0), P(1, 0, 7), P(1, 1)}, {}},
      {"thickness 0", {}, {thin}},
      {"thickness < 0", Rectangle(0, 0, 1, 1), {negative}},
      {"wall line of length 0", {}, {zeroLength}},
      {"wall line with NaN", {}, {nanLine}},
      {"nothing at all", {}, {}},
  };
  for (const auto& c : cases) {
    Section s;
    // Setters accept the absurd data; it is the calculation that refuses it.
    ASSERT_EQ(pile::sections::SetOutline(s.h, c.outline), 0);
    for (const auto& w : c.lines) ASSERT_GE(ZPW_PRO_AddWLine(s.h, &w), 0);
    EXPECT_EQ(ZPW_PRO_Calculate(s.h), -1) << c.what;
    GqsValues g;
    // A mark that shows whether the failed call wrote to its output.
    g.A = 42;
    EXPECT_EQ(ZPW_PRO_GetResultGqs(s.h, &g), -1) << c.what;
    EXPECT_EQ(g.A, 42) << c.what;  // the output is left alone
    pile::sections::Summary sum;
    EXPECT_EQ(pile::sections::Summarise(s.h, &sum), -1) << c.what;
  }
}

TEST(SectionValues, HandlesAreRefusedOnceFreed) {
  const int s = ZPW_PRO_Create();
  ASSERT_GT(s, 0);
  ASSERT_EQ(pile::sections::SetOutline(s, Rectangle(0, 0, 1, 1)), 0);
  ASSERT_EQ(ZPW_PRO_Calculate(s), 0);
  // A successful delete returns the handle's own number, not 0.
  EXPECT_EQ(ZPW_PRO_Delete(s), s);
  EXPECT_EQ(ZPW_PRO_Delete(s), -1);
  GqsValues g;
  EXPECT_EQ(ZPW_PRO_Calculate(s), -1);
  EXPECT_EQ(ZPW_PRO_GetResultGqs(s, &g), -1);
  EXPECT_EQ(ZPW_PRO_GetDrawingPoints(s, nullptr, 0), -1);
  EXPECT_EQ(ZPW_PRO_Move(s, 1, 1), -1);
  EXPECT_EQ(ZPW_PRO_GetnWLine(s), -1);
  // A new section never gets the old number.
  const int t = ZPW_PRO_Create();
  EXPECT_NE(t, s);
  EXPECT_EQ(ZPW_PRO_Delete(t), t);
  for (int bad : {-1, 0, 123456789}) {
    EXPECT_EQ(ZPW_PRO_Calculate(bad), -1);
    EXPECT_EQ(ZPW_PRO_Init(bad, 0), -1);
    EXPECT_EQ(pile::sections::SetOutline(bad, {}), -1);
  }
}

TEST(SectionValues, DrawingPointsAndWallLineRecords) {
  Section s;
  const Points outline = Circle(0, 0, 1, 2);
  ASSERT_EQ(pile::sections::SetOutline(s.h, outline), 0);
  ASSERT_EQ(ZPW_PRO_GetDrawingPoints(s.h, nullptr, 0), 8);
  // The vector zeroes its records, so a flag of 0 at index 3 shows that nothing was written there:
  // the fourth record of the circle is a centre with flag 2.
  std::vector<ZPWdefDrawPt> buffer(10);
  EXPECT_EQ(ZPW_PRO_GetDrawingPoints(s.h, buffer.data(), 3), 3);  // never past the count
  EXPECT_EQ(buffer[3].flag, 0);
  EXPECT_EQ(ZPW_PRO_GetDrawingPoints(s.h, buffer.data(), 10), 8);
  EXPECT_EQ(buffer[1].flag, 2);

  ZPWdefWLine w;
  w.flag = 1;
  w.y2 = 4;
  w.t1 = w.t2 = 0.5;
  w.r0 = 0.25;
  // Wall lines and an outline can stand in one section; the Init at the end clears both.
  ASSERT_EQ(ZPW_PRO_AddWLine(s.h, &w), 0);
  EXPECT_EQ(ZPW_PRO_SetWLineGroup(s.h, 0, 7), 0);
  EXPECT_EQ(ZPW_PRO_SetWLineParam(s.h, 0, 2.5), 0);
  int group = 0;
  double param = 0;
  ZPWdefWLine back;
  EXPECT_EQ(ZPW_PRO_GetWLine(s.h, 0, &back), 0);
  EXPECT_EQ(back.flag, 1);
  EXPECT_EQ(back.r0, 0.25);
  EXPECT_EQ(ZPW_PRO_GetWLineGroup(s.h, 0, &group), 0);
  EXPECT_EQ(ZPW_PRO_GetWLineParam(s.h, 0, &param), 0);
  EXPECT_EQ(group, 7);
  EXPECT_EQ(param, 2.5);
  EXPECT_EQ(ZPW_PRO_GetWLine(s.h, 1, &back), -1);
  EXPECT_EQ(ZPW_PRO_SetWLineGroup(s.h, -1, 1), -1);
  ASSERT_EQ(ZPW_PRO_Init(s.h, 0), 0);
  EXPECT_EQ(ZPW_PRO_GetnWLine(s.h), 0);
  EXPECT_EQ(ZPW_PRO_GetDrawingPoints(s.h, nullptr, 0), 0);
}

TEST(SectionValues, PlasticModuli) {
  // For the I-section Wply is 4 * 9 + 0.6 * 64 / 4 = 45.6 and Wplz is 8 + 0.72 = 8.72. The hollow
  // rectangle gives (2560 - 486) / 4 = 518.5 about y.
  const double b = 4, h = 10, tw = 0.6, tf = 1.0, B = 10, H = 16, bi = 6, hi = 9, r = 2;
  struct Case {
    const char* what;
    Points outline;
    double wply, wplz, tolerance;
  } cases[] = {
      {"rectangle", Rectangle(3, -7, b, h), b * h * h / 4, h * b * b / 4, 1e-9},
      {"I without fillets", pile::sections::MakeISection(h, b, tw, tf, 0).outline,
       b * tf * (h - tf) + tw * (h - 2 * tf) * (h - 2 * tf) / 4, 2 * tf * b * b / 4 + (h - 2 * tf) * tw * tw / 4,
       1e-9},
      {"hollow rectangle", Append(Rectangle(-B / 2, -H / 2, B, H), Rectangle(-bi / 2, -hi / 2, bi, hi, true)),
       (B * H * H - bi * hi * hi) / 4, (H * B * B - hi * bi * bi) / 4, 1e-9},
      // Arcs are taken as fine polygons.
      {"circle", Circle(0, 0, r, 2), 4 * r * r * r / 3, 4 * r * r * r / 3, 1e-4},
  };
  for (const auto& c : cases) {
    Section s;
    pile::sections::SetOutline(s.h, c.outline);
    ASSERT_EQ(ZPW_PRO_Calculate(s.h), 0) << c.what;
    pile::sections::Summary sum;
    ASSERT_EQ(pile::sections::Summarise(s.h, &sum), 0);
    // The tolerance is relative to the expected value: for the circle, 1e-4 of 10.667 allows about
    // 0.001. The rectangle lies away from the origin, so its modulus must be taken about its own
    // axis.
    EXPECT_NEAR(sum.Wply, c.wply, c.tolerance * c.wply) << c.what;
    EXPECT_NEAR(sum.Wplz, c.wplz, c.tolerance * c.wplz) << c.what;
  }
}
