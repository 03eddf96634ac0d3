// The section drawing library: outlines with arcs of either sense, holes,
// sections of wall lines only, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/plot/Scene2D.h"
#include "platform/sections/SecDraw.h"
#include "platform/sections/Shapes.h"
#include "platform/sections/ZPW.h"

namespace {

using pile::plot::Element2D;
using pile::plot::Piece;
using pile::plot::Pt;
using pile::plot::Scene2D;

ZPWdefDrawPt P(double x, double y, int flag = 1) { return {x, y, flag, 0}; }

struct Section {
  int h = ZPW_PRO_Create();
  ~Section() { ZPW_PRO_Delete(h); }
};

struct Drawing {
  pile::plot::FixedPitchMeasure measure;
  Scene2D scene{&measure};
  std::vector<const Element2D*> Filled(bool filled) const {
    std::vector<const Element2D*> out;
    for (const Element2D& e : scene.Elements())
      if ((e.style.fillType != 3) == filled) out.push_back(&e);
    return out;
  }
};

// Whether a stroke of the drawing passes within `tolerance` of the point.
bool Passes(const Drawing& d, Pt p, double tolerance) {
  for (const Element2D* e : d.Filled(false))
    for (const Piece& piece : e->pieces)
      if (pile::plot::DistanceToPiece(piece, p) < tolerance) return true;
  return false;
}

TEST(SecDraw, ArcsBulgeToTheSideTheirSenseGives) {
  // A 4 x 2 rectangle whose right side is a half circle about (4, 1):
  // counter-clockwise from (4, 0) it bulges out to x 5, clockwise in to x 3.
  for (const int sense : {2, -2}) {
    SCOPED_TRACE(sense);
    Section s;
    ASSERT_EQ(pile::sections::SetOutline(s.h, {P(0, 0, 0), P(4, 0), P(4, 1, sense), P(4, 2), P(0, 2)}), 0);
    Drawing d;
    ASSERT_EQ(SecDraw_DrawSection(s.h, &d.scene), 0);
    ASSERT_EQ(d.Filled(true).size(), 1u);
    ASSERT_EQ(d.Filled(false).size(), 1u);
    EXPECT_EQ(d.Filled(true)[0]->style.colour, 0xC8C8C8u);
    EXPECT_EQ(d.Filled(false)[0]->style.colour, 0u);
    const pile::plot::Box box = d.scene.WorldExtents();
    EXPECT_NEAR(box.x1, 0, 1e-12);
    EXPECT_NEAR(box.x2, sense > 0 ? 5 : 4, 1e-4);
    EXPECT_NEAR(box.Height(), 2, 1e-12);
    EXPECT_TRUE(Passes(d, {sense > 0 ? 5.0 : 3.0, 1.0}, 1e-4));
    EXPECT_FALSE(Passes(d, {sense > 0 ? 3.0 : 5.0, 1.0}, 0.1));
    // Fitted to the whole section.
    EXPECT_EQ(d.scene.VisibleWindow(), box);
  }
}

TEST(SecDraw, HolesAreWhiteOverTheMaterialAndPlatesAreNone) {
  Section tube;
  // A 10 x 10 square with a round hole of radius 3 in its middle, both
  // counter-clockwise: the inner one is a hole by lying inside.
  std::vector<ZPWdefDrawPt> outline{P(0, 0, 0), P(10, 0), P(10, 10), P(0, 10)};
  for (const ZPWdefDrawPt& p : {P(8, 5, 0), P(5, 5, 2), P(2, 5), P(5, 5, 2)}) outline.push_back(p);
  ASSERT_EQ(pile::sections::SetOutline(tube.h, outline), 0);
  Drawing d;
  ASSERT_EQ(SecDraw_DrawSection(tube.h, &d.scene), 0);
  const auto fills = d.Filled(true);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0]->style.colour, 0xC8C8C8u);
  EXPECT_EQ(fills[1]->style.colour, 0xFFFFFFu);  // after the material, over it
  EXPECT_NEAR(fills[1]->bounds.Width(), 6, 1e-9);
  EXPECT_EQ(d.Filled(false).size(), 2u);
  // Every area before the first contour line.
  EXPECT_EQ(d.scene.Elements()[2].style.fillType, 3);

  // Wall lines only: their plates overlap where they meet, none is a hole.
  Section channel;
  for (const ZPWdefWLine& w : {pile::sections::WallLine(0, -10, 0, 10, 0.6), pile::sections::WallLine(0, 10, 6, 10, 1),
                               pile::sections::WallLine(0, -10, 6, -10, 1)})
    ZPW_PRO_AddWLine(channel.h, &w);
  Drawing plates;
  ASSERT_EQ(SecDraw_DrawSection(channel.h, &plates.scene), 0);
  ASSERT_EQ(plates.Filled(true).size(), 3u);
  for (const Element2D* e : plates.Filled(true)) EXPECT_EQ(e->style.colour, 0xC8C8C8u);
}

TEST(SecDraw, WhatCannotBeDrawnLeavesTheDrawing) {
  Section square;
  ASSERT_EQ(pile::sections::SetOutline(square.h, {P(0, 0, 0), P(1, 0), P(1, 1), P(0, 1)}), 0);
  Section empty;
  Section twoPoints;
  ASSERT_EQ(pile::sections::SetOutline(twoPoints.h, {P(0, 0, 0), P(1, 0)}), 0);
  Section badArc;  // the centre is not equidistant from the arc's ends
  ASSERT_EQ(pile::sections::SetOutline(badArc.h, {P(0, 0, 0), P(4, 0), P(4, 3, 2), P(4, 2), P(0, 2)}), 0);
  EXPECT_EQ(SecDraw_DrawSection(square.h, nullptr), -1);
  for (const int section : {empty.h, twoPoints.h, badArc.h, -1, 999999}) {
    Drawing d;
    d.scene.AddLine(0, 0, 1, 1);
    EXPECT_EQ(SecDraw_DrawSection(section, &d.scene), -1) << section;
    EXPECT_EQ(d.scene.Elements().size(), 1u) << section;
  }
}

}  // namespace
