// Plate values, outlines, extents and angle gauges of catalogue profiles,
// and the thin-walled I-section, over fixture profile databases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogues/tests/ProfileFixtures.h"
#include "catalogues/StdProfile.h"
#include "catalogues/SteelProfileValues.h"

using pile::test::StandardDatabase;
using pile::test::WriteProfileDatabase;

namespace {

// An I shape whose plates carry the given radii.
pile::sections::Shape IWithRadii(std::vector<std::array<double, 4>> radii) {
  pile::sections::Shape s = pile::sections::MakeISection(20, 10, 0.6, 1, 0);
  for (std::size_t i = 0; i < s.plates.size(); ++i) {
    const auto r = i < radii.size() ? radii[i] : std::array<double, 4>{};
    s.plates[i].r0 = r[0];
    s.plates[i].r1 = r[1];
    s.plates[i].r2 = r[2];
    s.plates[i].r3 = r[3];
  }
  return s;
}

// A bent plate: legs of 4 and 6 cm, 0.5 cm thick.
pile::sections::Shape BentPlate() {
  pile::sections::Shape s;
  s.outline = pile::sections::ChainOutline({{4, 0}, {0, 0}, {0, 6}}, {0.5, 0.5});
  s.standard.type = kZpwTypeBentPlate;
  s.standard.bo = 4;
  s.standard.hs = 6;
  s.standard.ts = 0.5;
  return s;
}

void WriteFixture() {
  WriteProfileDatabase(StandardDatabase(),
                       {{"\\I\\I 200", pile::sections::MakeISection(20, 10, 0.56, 0.85, 1.2)},
                        {"\\I\\I gemischt", IWithRadii({{1, 0, 2, 0}, {3, 0, 0, 0}})},
                        {"\\I\\I ohne Radien", IWithRadii({})},
                        {"\\U\\U 200", pile::sections::MakeChannel(20, 8, 0.6, 1.1, 1.2)},
                        {"\\R\\R 4x10", pile::test::RectangleShape(4, 10)},
                        {"\\B\\B 40x60", BentPlate()}});
}

struct Plates {
  double bo = -1, bu = -1, hs = -1, to = -1, tu = -1, ts = -1, radius = -1;
};

Plates PlatesOf(const std::string& series, const std::string& name) {
  Plates p;
  GetStdProfileValues(series, name, &p.bo, &p.bu, &p.hs, &p.to, &p.tu, &p.ts, &p.radius);
  return p;
}

}  // namespace

TEST(SteelProfileValues, AngleGauges) {
  struct Case {
    const char* name;
    double d1, d2, w1, w2, w3;
  } cases[] = {
      {"L 100x50x6", 25, 13, 55, 0, 30},
      {"L 100 x 50 x 6", 25, 13, 55, 0, 30},     // blanks do not count
      {"Winkel 100/50/6 mm", 25, 13, 55, 0, 30},  // nor do other letters
      {"L 50x5", 13, 13, 30, 0, 30},
      {"L 120x12", 25, 25, 50, 80, 50},
      {"L 130x65x10", 25, 21, 50, 90, 36},
      {"L 250x90x16", 28, 25, 107, 154, 58},
      {"L 51x5", 0, 0, 0, 0, 0},                  // not in the table
      {"IPE", 0, 0, 0, 0, 0},                     // no digits: key 0
      {"", 0, 0, 0, 0, 0},
      {"L 2147483648", 0, 0, 0, 0, 0},            // more than an int holds
      {"L 99999999999999999999999", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    double d1 = -1, d2 = -1, w1 = -1, w2 = -1, w3 = -1;
    GetAngleGauges(c.name, &d1, &d2, &w1, &w2, &w3);
    EXPECT_EQ(d1, c.d1) << c.name;
    EXPECT_EQ(d2, c.d2) << c.name;
    EXPECT_EQ(w1, c.w1) << c.name;
    EXPECT_EQ(w2, c.w2) << c.name;
    EXPECT_EQ(w3, c.w3) << c.name;
  }
  GetAngleGauges("L 50x5", nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(SteelProfileValues, IndexMinusOneGivesZeros) {
  WriteFixture();
  for (auto [s, p] : {std::pair{-1, 0}, {0, -1}, {-1, -1}}) {
    Plates v;
    GetStdProfileValuesByIndex(s, p, &v.bo, &v.bu, &v.hs, &v.to, &v.tu, &v.ts, &v.radius);
    for (double x : {v.bo, v.bu, v.hs, v.to, v.tu, v.ts, v.radius}) EXPECT_EQ(x, 0);
    double w = -1, h = -1, t = -1;
    EXPECT_EQ(GetStdProfileExtentsByIndex(s, p, &w, &h, &t), -1);
    EXPECT_EQ(w + h + t, 0);
    double first = -1, second = -1, ts = -1;
    GetBentPlateValuesByIndex(s, p, &first, &second, &ts);
    EXPECT_EQ(first + second + ts, 0);
    XYVector outline{MakeXY(1, 1)};
    GetStdProfileOutlineByIndex(s, p, 5, 5, &outline, 100);
    EXPECT_TRUE(outline.empty());
    double mm[2] = {-1, -1};
    GetStdProfileExtentsMmByIndex(s, p, mm);
    EXPECT_EQ(mm[0] + mm[1], 0);
  }
  double w = -1;
  EXPECT_EQ(GetStdProfileExtents("I", "I 999", &w, nullptr, nullptr), -1);
  EXPECT_EQ(w, 0);
}

TEST(SteelProfileValues, PlatesInMillimetresAndTheMeanRadius) {
  WriteFixture();
  const Plates i = PlatesOf("I", "I 200");
  EXPECT_DOUBLE_EQ(i.bo, 100);
  EXPECT_DOUBLE_EQ(i.bu, 100);
  EXPECT_DOUBLE_EQ(i.hs, 183);
  EXPECT_DOUBLE_EQ(i.to, 8.5);
  EXPECT_DOUBLE_EQ(i.tu, 8.5);
  EXPECT_DOUBLE_EQ(i.ts, 5.6);
  EXPECT_DOUBLE_EQ(i.radius, 12);                      // four radii of 1.2 cm
  EXPECT_DOUBLE_EQ(PlatesOf("I", "I gemischt").radius, 22.5);  // 1, 2, 3: (((1 + 2) / 2) + 3) / 2
  EXPECT_EQ(PlatesOf("I", "I ohne Radien").radius, 0);

  // Another type: only width and height, from the outline.
  const Plates r = PlatesOf("R", "R 4x10");
  EXPECT_DOUBLE_EQ(r.bu, 40);
  EXPECT_DOUBLE_EQ(r.hs, 100);
  for (double x : {r.bo, r.to, r.tu, r.ts, r.radius}) EXPECT_EQ(x, 0);
}

TEST(SteelProfileValues, BentPlates) {
  WriteFixture();
  double first = -1, second = -1, ts = -1;
  GetBentPlateValues("B", "B 40x60", &first, &second, &ts);
  EXPECT_DOUBLE_EQ(first, 40);
  EXPECT_DOUBLE_EQ(second, 65);
  EXPECT_DOUBLE_EQ(ts, 5);
  GetBentPlateValues("R", "R 4x10", &first, &second, &ts);
  EXPECT_DOUBLE_EQ(first, 100);  // the height
  EXPECT_DOUBLE_EQ(second, 40);  // the width
  EXPECT_EQ(ts, 0);
}

TEST(SteelProfileValues, ExtentsOutlinesAndTheTorsionValue) {
  WriteFixture();
  double w = -1, h = -1, t = -1;
  EXPECT_EQ(GetStdProfileExtents("R", "R 4x10", &w, &h, &t), kZpwTypeFree);
  EXPECT_DOUBLE_EQ(w, 40);
  EXPECT_DOUBLE_EQ(h, 100);
  EXPECT_EQ(t, 0);  // a free outline has no torsion system
  double mm[2];
  GetStdProfileExtentsMm("R", "R 4x10", mm);
  EXPECT_DOUBLE_EQ(mm[0], 40);
  EXPECT_DOUBLE_EQ(mm[1], 100);

  // The channel's shear centre lies behind its web: minus ten times its
  // offset from the plates' centroid.
  const int direct = ZPW_PRO_Create();
  pile::sections::PutShape(direct, pile::sections::MakeChannel(20, 8, 0.6, 1.1, 1.2));
  ASSERT_EQ(ZPW_PRO_Calculate(direct), 0);
  ZPWdefTqs tqs;
  ASSERT_EQ(ZPW_PRO_GetResultTqs(direct, 0, &tqs), 0);
  ZPW_PRO_Delete(direct);
  EXPECT_EQ(GetStdProfileExtents("U", "U 200", &w, &h, &t), kZpwTypeChannel);
  EXPECT_DOUBLE_EQ(h, 200);
  EXPECT_LT(tqs.dym, 0);
  EXPECT_DOUBLE_EQ(t, -10 * tqs.dym);
  EXPECT_DOUBLE_EQ(GetStdProfileTqsValue("U", "U 200"), t);

  // Percent 100 without a move is the contour itself; otherwise scaled about
  // the origin, then moved.
  int s = -1, p = -1;
  g_StdProfile().FindProfile("I", "I 200", &s, &p);
  std::vector<double> x, y;
  g_StdProfile().GetContour(s, p, x, y, 3);
  XYVector same, scaled;
  GetStdProfileOutlineByIndex(s, p, 0, 0, &same, 100);
  GetStdProfileOutline("I", "I 200", 3, -2, &scaled, 250);
  ASSERT_EQ(same.size(), x.size());
  ASSERT_EQ(scaled.size(), x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(same[i].x, x[i]);
    EXPECT_EQ(same[i].y, y[i]);
    EXPECT_DOUBLE_EQ(scaled[i].x, 2.5 * x[i] + 3);
    EXPECT_DOUBLE_EQ(scaled[i].y, 2.5 * y[i] - 2);
  }
}

TEST(SteelProfileValues, ThinWalledISection) {
  struct Case {
    const char* what;
    double h, tw, bTop, tTop, bBottom, tBottom;
    int lines;
  } cases[] = {
      {"web alone", 30, 1, 20, 0, 20, 0, 1},
      {"symmetric", 30, 0.7, 15, 1.1, 15, 1.1, 3},
      {"unequal flanges", 40, 0.8, 30, 2, 10, 1, 3},
      {"top flange only", 20, 0.5, 10, 1, 0, 0, 2},
  };
  for (const auto& c : cases) {
    const int s = MakeThinWalledISection(c.h, c.tw, c.bTop, c.tTop, c.bBottom, c.tBottom, 0.5);
    ASSERT_GE(s, 0) << c.what;
    EXPECT_EQ(ZPW_PRO_GetnWLine(s), c.lines) << c.what;
    ZPWdefTqs tqs;
    ASSERT_EQ(ZPW_PRO_GetResultTqs(s, 0, &tqs), 0) << c.what;  // calculated
    EXPECT_NEAR(tqs.yc, 0, 1e-12) << c.what;
    EXPECT_NEAR(tqs.zc, 0, 1e-12) << c.what;
    ZPWdefWLine web;
    ZPW_PRO_GetWLine(s, 0, &web);
    EXPECT_EQ(web.t1, c.tw);
    EXPECT_EQ(web.r0, 0.5);
    EXPECT_NEAR(web.z2 - web.z1, c.h - (c.tTop + c.tBottom) / 2, 1e-12) << c.what;
    GqsValues g;
    ZPW_PRO_GetResultGqs(s, &g);
    EXPECT_NEAR(g.A, c.h * c.tw - (c.tTop + c.tBottom) / 2 * c.tw + c.bTop * c.tTop + c.bBottom * c.tBottom,
                1e-9)
        << c.what;
    ZPW_PRO_Delete(s);
  }
  EXPECT_LT(MakeThinWalledISection(30, 0, 20, 1, 20, 1, 0), 0);
  EXPECT_LT(MakeThinWalledISection(std::nan(""), 1, 20, 1, 20, 1, 0), 0);
}
