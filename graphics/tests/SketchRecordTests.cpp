// The geometry record and the layout of the wall sketch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/NumericFunctions.h"
#include "foundation/Routines.h"
#include "host/PileData.h"
#include "graphics/SketchRecords.h"

namespace {

// A wall: excavation 6 m, embedment given 8 m below it, anchored at 1.5 m,
// 10 m long at 20°, two layers.
void Wall(CPileData& d) {
  d.m_strModuleName = "G2";
  d.system = 1;
  d.berart = 1;
  WallGeometry& g = d.m_Geometry;
  g.wand_hw = 6.0;
  g.einbindetiefe = 8.0;
  g.anker = 1;
  g.tiefe_anker = 1.5;
  g.ankerlaenge = 10.0;
  g.ankerneigung = 20.0;
  g.tgv = 20.0;
  g.tgh = 20.0;
  d.m_Soil.layers.resize(2);
  d.m_Soil.layers[0].sd = 3.0;
  d.m_Soil.layers[0].gamma = 18.0;
  d.m_Soil.layers[1].sd = 20.0;
  d.m_Soil.layers[1].gamma = 19.0;
}

struct Built {
  SketchGeometry g;
  SketchLayout l;
};

Built Build(const CPileData& d) {
  Built b;
  BuildSketchGeometry(d, &b.g);
  BuildSketchLayout(&b.l, b.g);
  return b;
}

bool Finite(const Built& b) {
  for (const XY& p : b.l.P)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  for (const auto& poly : b.l.soilPolygons)
    for (const XY& p : poly)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return std::isfinite(b.l.extentLow.y) && std::isfinite(b.l.extentHigh.y) && std::isfinite(b.g.L);
}

}  // namespace

TEST(SketchRecords, WallOutlineIsTheTurnedRectangleFromHeadToToe) {
  for (double alpha : {0.0, 5.0, -12.0}) {
    CPileData d;
    Wall(d);
    d.m_Geometry.wand_neigung = alpha;
    const Built b = Build(d);
    const double a = DegToRad(alpha), L = b.g.L;
    // The toe lies the embedment (8 m) below the excavation bottom (6 m).
    EXPECT_NEAR(L, 1400.0 / std::cos(a), 1e-9);
    const XY local[4] = {{12.5, 0}, {12.5, -L}, {-12.5, -L}, {-12.5, 0}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(b.l.P[1 + i].x, local[i].x * std::cos(a) - local[i].y * std::sin(a), 1e-9) << alpha;
      EXPECT_NEAR(b.l.P[1 + i].y, local[i].x * std::sin(a) + local[i].y * std::cos(a), 1e-9) << alpha;
    }
  }
}

TEST(SketchRecords, MissingInputsTakeProportions) {
  struct Case {
    double H, t, la;
    int berart;
    double expectH, expectT, expectLa;
    const char* label0;
    const char* label1;
  } cases[] = {
      {0, 8, 2, 1, 600, 800, 200, "hts", "8.000 m"},   // H from t: 0.75 t
      {6, 0, 2, 1, 600, 800, 200, "6.000 m", "et"},    // t from H: 4/3 H
      {0, 0, 0, 1, 600, 800, 150, "hts", "et"},        // all missing: the defaults
      {6, 0, 0, 0, 600, 900, 150, "6.000 m", "9.000 m"},  // t computed: 1.5 H; la 0.25 H
  };
  for (const Case& c : cases) {
    CPileData d;
    Wall(d);
    d.berart = c.berart;
    d.m_Geometry.wand_hw = c.H;
    d.m_Geometry.einbindetiefe = c.t;
    d.m_Geometry.ankerlaenge = c.la;
    d.m_Geometry.ankerneigung = 0.0;
    const Built b = Build(d);
    EXPECT_NEAR(b.g.H, c.expectH, 1e-9) << c.H << " " << c.t;
    EXPECT_NEAR(b.g.t, c.expectT, 1e-9) << c.H << " " << c.t;
    EXPECT_NEAR(b.g.la, c.expectLa, 1e-9) << c.H << " " << c.t;
    EXPECT_EQ(b.g.labels[0], c.label0);
    EXPECT_EQ(b.g.labels[1], c.label1);
  }
}

TEST(SketchRecords, AGivenEmbedmentReachesBelowTheExcavation) {
  CPileData d;
  Wall(d);
  d.m_Geometry.wand_hw = 7.0;
  d.m_Geometry.einbindetiefe = 3.0;
  Built b = Build(d);
  EXPECT_NEAR(b.g.t, 1000.0, 1e-9);
  EXPECT_NEAR(b.l.P[3].y, -1000.0, 1e-9) << "the toe";
  EXPECT_LT(b.l.P[3].y, b.l.P[5].y) << "below the excavation bottom";
  EXPECT_EQ(b.g.labels[1], "3.000 m");
  // The embedment's dimension runs from the excavation bottom to the toe.
  EXPECT_NEAR(b.l.P[33].y, -700.0, 1e-9);
  EXPECT_NEAR(b.l.P[34].y, -1000.0, 1e-9);
  EXPECT_EQ(b.l.P[33].x, b.l.P[34].x);
  // Design: the toe at 1.5 h, no embedment dimension.
  d.berart = 0;
  b = Build(d);
  EXPECT_NEAR(b.g.t, 1050.0, 1e-9);
  EXPECT_EQ(b.g.labels[1], "10.500 m");
  EXPECT_EQ(b.l.P[33].y, 0.0);
  EXPECT_EQ(b.l.P[34].y, 0.0);
}

TEST(SketchRecords, BermStrutPlateAndWater) {
  CPileData berm;
  Wall(berm);
  berm.m_Geometry.mitberme = 1;
  berm.m_Geometry.berme_abstand = 0.0;  // counts as 1 cm
  berm.m_Geometry.gela_neigung = 10.0;
  berm.m_Geometry.berme_neigung = 10.0;
  Built b = Build(berm);
  EXPECT_EQ(b.g.aB, 1.0);
  EXPECT_EQ(b.g.labels[4], "0.010 m");
  EXPECT_NEAR(b.l.P[13].x, b.l.P[11].x, 1e-9) << "equal slopes: the crest is P11";
  EXPECT_NEAR(b.l.P[13].y, b.l.P[11].y, 1e-9);

  CPileData strut;
  Wall(strut);
  strut.m_Geometry.anker = 0;
  b = Build(strut);
  EXPECT_NEAR(b.g.la, 0.75 * 600, 1e-9);
  EXPECT_EQ(b.g.labels[7], "4.500 m");
  EXPECT_LT(b.l.P[22].x, b.l.P[21].x) << "the strut runs into the excavation";
  // No anchor dimension points for a strut: they stay at the wall head.
  for (int i = 51; i <= 62; ++i) EXPECT_EQ(b.l.P[i].x, 0.0) << i;

  CPileData plate;
  Wall(plate);
  plate.m_strModuleName = "G3";
  plate.m_Material.anker.typ = 1;
  plate.m_Material.anker.ankertafel_h = 1.0;
  plate.m_Material.anker.ankertafel_b = 2.0;
  b = Build(plate);
  EXPECT_TRUE(b.g.plateAnchor);
  EXPECT_EQ(b.g.A1, 25.0);
  EXPECT_EQ(b.g.A3, 37.5);
  EXPECT_NEAR(b.l.P[27].y - b.l.P[30].y, 100.0, 1e-9) << "the plate is 1 m high";

  // Water below the toe (at 14 m) on both sides runs straight under the
  // wall.
  CPileData water;
  Wall(water);
  water.m_Geometry.tgv = 15.0;
  water.m_Geometry.tgh = 15.0;
  b = Build(water);
  ASSERT_EQ(b.l.waterPolygon.size(), 8u);
  EXPECT_NEAR(b.l.waterPolygon[2].y, -1500, 1e-9);
  EXPECT_NEAR(b.l.waterPolygon[3].y, -1500, 1e-9);
  // Water below the sketch: eight copies of the wall head.
  water.m_Geometry.tgv = 30.0;
  water.m_Geometry.tgh = 30.0;
  b = Build(water);
  for (const XY& p : b.l.waterPolygon) EXPECT_EQ(p.x, 0.0);
}

// A water depth of 0 or less is no water to the calculation ("kein Wasser"
// in the report), so the sketch shows none on that side either.
TEST(SketchRecords, NoWaterWhereTheDepthIsZeroOrLess) {
  struct Case {
    const char* name;
    double tgv, tgh;
    bool anyWater;
  };
  const Case cases[] = {
      {"both 0", 0.0, 0.0, false},
      {"both negative", -2.0, -1.0, false},
      {"front 0, back 3 m", 0.0, 3.0, true},
      {"front 4 m, back 0", 4.0, 0.0, true},
  };
  for (const Case& c : cases) {
    CPileData d;
    Wall(d);
    d.m_Geometry.tgv = c.tgv;
    d.m_Geometry.tgh = c.tgh;
    const Built b = Build(d);
    ASSERT_EQ(b.l.waterPolygon.size(), 8u) << c.name;
    const double bottom = b.l.P[6].y;
    // Points 0 and 5 are the levels in front and behind (lifted by e).
    const double front = b.l.waterPolygon[0].y - b.g.e, back = b.l.waterPolygon[5].y - b.g.e;
    if (!c.anyWater) {
      for (const XY& p : b.l.waterPolygon) EXPECT_EQ(p.x, 0.0) << c.name << ": nothing drawn";
    } else {
      EXPECT_NEAR(front, c.tgv > 0.0 ? -100.0 * c.tgv : bottom, 1e-9) << c.name;
      EXPECT_NEAR(back, c.tgh > 0.0 ? -100.0 * c.tgh : bottom, 1e-9) << c.name;
    }
    // No water dimension on a side without water.
    EXPECT_EQ(b.l.P[36].y == b.l.P[35].y, c.tgv <= 0.0) << c.name;
    EXPECT_EQ(b.l.P[38].y == b.l.P[37].y, c.tgh <= 0.0) << c.name;
  }
}

TEST(SketchRecords, AnchorPointsStartAtTheHeadForAnyAnchorFlag) {
  CPileData d;
  Wall(d);
  d.m_Geometry.anker = 7;  // neither strut nor anchor
  const Built b = Build(d);
  for (int i = 21; i <= 30; ++i) EXPECT_EQ(b.l.P[i].y, 0.0) << i;
  for (int i = 51; i <= 62; ++i) EXPECT_EQ(b.l.P[i].y, 0.0) << i;
}

TEST(SketchRecords, EmptyLayersMoveTheLayersBelowAndAgreeWithTheDimensions) {
  CPileData d;
  Wall(d);
  d.m_Soil.layers.resize(4);
  const double sd[4] = {1, 2, 1.5, 3}, gamma[4] = {0, 18, 0, 19};
  for (int i = 0; i < 4; ++i) d.m_Soil.layers[i].sd = sd[i], d.m_Soil.layers[i].gamma = gamma[i];
  const Built b = Build(d);
  EXPECT_EQ(b.g.hG, 100.0) << "only the leading empty layer lowers the ground";
  ASSERT_EQ(b.l.soilPolygons.size(), 2u);
  ASSERT_EQ(b.l.layerSegments.size(), 4u);
  // The second drawn layer starts where its dimension starts: below the
  // empty layer above it.
  EXPECT_NEAR(b.l.soilPolygons[0][0].y, b.l.layerSegments[1].p2.y, 1e-9);
  EXPECT_NEAR(b.l.soilPolygons[1][0].y, b.l.layerSegments[3].p2.y, 1e-9);
}

TEST(SketchRecords, LayersBelowTheSketchAndWhollyAboveTheExcavation) {
  CPileData d;
  Wall(d);
  d.m_Soil.layers[0].sd = 2.0;  // wholly above the excavation (6 m)
  d.m_Soil.layers.resize(3);
  d.m_Soil.layers[2].sd = 5.0;  // starts below the sketch depth
  d.m_Soil.layers[2].gamma = 20.0;
  const Built b = Build(d);
  ASSERT_EQ(b.l.soilPolygons.size(), 2u);
  const XYVector& top = b.l.soilPolygons[0];
  EXPECT_NEAR(top[2].x, b.l.P[1].x, 1e-9) << "the first layer ends at the back face";
  EXPECT_GE(b.l.soilPolygons[1][1].y, b.l.P[7].y) << "cut at the bottom line";
}

TEST(SketchRecords, LargestLoadIsTheLargestMagnitude) {
  CPileData d;
  Wall(d);
  d.m_Loads.resize(3);
  d.m_Loads[0].art = 1;
  d.m_Loads[0].v = -30.0;
  d.m_Loads[1].art = 0;
  d.m_Loads[1].v = 5.0;
  d.m_Loads[1].h = -12.0;
  d.m_Loads[2].art = 9;  // no such kind
  d.m_Loads[2].v = 100.0;
  const Built b = Build(d);
  EXPECT_EQ(b.g.largestLoad, 30.0);
  EXPECT_EQ(b.l.labels.size(), 4u);
  EXPECT_EQ(b.l.labels[0].text, "-30.00 kN/m²");
  EXPECT_EQ(b.l.labels[2].text, "5.00 kN/m");
  EXPECT_EQ(b.l.labels[3].direction, 270.0);
}

TEST(SketchRecords, AbsurdInputsGiveFiniteFigures) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    void (*set)(CPileData&);
  } cases[] = {
      {"all zero", [](CPileData& d) { d = CPileData(); }},
      {"negative depths", [](CPileData& d) { d.m_Geometry.wand_hw = -5.0, d.m_Geometry.einbindetiefe = -3.0; }},
      {"1e6 m anchor", [](CPileData& d) { d.m_Geometry.ankerlaenge = 1e6; }},
      {"inclination 89.9", [](CPileData& d) { d.m_Geometry.wand_neigung = 89.9; }},
      {"inclination -89.9", [](CPileData& d) { d.m_Geometry.ankerneigung = -89.9; }},
      {"thickness 0", [](CPileData& d) { d.m_Soil.layers[0].sd = 0.0; }},
      {"1000 layers", [](CPileData& d) { d.m_Soil.layers.resize(1000); }},
      {"NaN", [](CPileData& d) { d.m_Geometry.wand_hw = std::numeric_limits<double>::quiet_NaN(); }},
      {"1000 loads", [](CPileData& d) {
         d.m_Loads.resize(1000);
         for (auto& l : d.m_Loads) l.art = 1, l.v = 10.0;
       }},
  };
  (void)nan;
  for (const Case& c : cases) {
    CPileData d;
    Wall(d);
    c.set(d);
    const Built b = Build(d);
    EXPECT_TRUE(Finite(b)) << c.name;
  }
}
