// The toolkit's further 2D drawings on a recording canvas: figures of
// known size and their edge cases, read off the scene (kinds, points,
// styles, ids), and the style each drawing leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/Settings.h"
#include "graphics/SketchPainter.h"
#include "graphics/tests/ToolkitTestSupport.h"

using pile::plot::Element2D;
using pile::plot::Kind2D;
using pile::plot::Pt;
using pile::test::ExpectPoints;
using pile::test::HasLine;
using pile::test::OfKind;
using pile::test::Texts;

namespace {

// Holds one canvas and one painter in its start style, which has colour 0, text height 1 and fill
// type 3. Tests take a new one where element counts or the style left behind must come from a
// single drawing.
struct Fixture {
  CPlotCanvas2D canvas;
  CSketchPainter painter;
  Fixture() { painter.InitStyles(); }
};

constexpr double kPi = std::numbers::pi;

}  // namespace

// --- Annotations ---------------------------------------------------------------------------------

TEST(ToolkitAnnotations, AngleWedge) {
  Fixture f;
  // The angle is passed in radians but labelled in degrees. The limit for drawing lies between 0.3
  // and 0.5 degrees and applies to the magnitude, as the next call with a negative angle shows.
  f.painter.DrawAngleWedge(&f.canvas, {0, 0}, {10, 0}, 0.3 * kPi / 180, "", 0);
  EXPECT_TRUE(f.canvas.Scene().Elements().empty()) << "0.3 degrees draw nothing";
  f.painter.DrawAngleWedge(&f.canvas, {0, 0}, {10, 0}, -0.5 * kPi / 180, "", 0);
  EXPECT_EQ(Texts(f.canvas), std::vector<std::string>{"0.50"}) << "-0.5 degrees draw, the angle as text";

  Fixture g;
  g.painter.DrawAngleWedge(&g.canvas, {0, 0}, {10, 0}, kPi / 6, "", 7);
  // The leg turned about P1 by the angle: theta = pi - (SafeAtan(0, 10) + angle).
  const double theta = kPi - (1.5707963093416042 + kPi / 6);
  // theta is measured from the y axis: it is pi / 3 here, so the leg of length 10 ends near (8.66,
  // 5). The arctangent above is about 1.7e-8 short of pi / 2, which moves the point by about
  // 1.7e-7 and explains the tolerance 1e-6.
  const Pt p3{10 * std::sin(theta), 10 * std::cos(theta)};
  EXPECT_NEAR(p3.x, 10 * std::cos(kPi / 6), 1e-6);
  const auto lines = OfKind(g.canvas, Kind2D::Line);
  ASSERT_EQ(lines.size(), 2u);
  ExpectPoints(*lines[1], {{0, 0}, p3}, "second leg turned by the angle");
  const auto arcs = OfKind(g.canvas, Kind2D::Arc);
  ASSERT_EQ(arcs.size(), 1u);
  ExpectPoints(*arcs[0], {{0, 0}, {10, 0}, p3}, "arc");
  const auto texts = OfKind(g.canvas, Kind2D::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "30.00");
  // x is the larger of 10 and 8.66, y is half of 5.
  ExpectPoints(*texts[0], {{10, p3.y / 2}}, "text beside the wider leg, half way up");
  // The last argument 7 must reach the legs, the arc and the text alike, so that the wedge can be
  // found as one object.
  for (const Element2D& e : g.canvas.Scene().Elements()) {
    EXPECT_EQ(e.id, 7);
    EXPECT_EQ(e.idKind, 2);
    EXPECT_EQ(e.style.colour, 0xC04040u);
  }
}

TEST(ToolkitAnnotations, ValueScaleMarksAndAScaleWithoutValue) {
  struct Case {
    int mode;
    double v;
    Pt markFrom, markTo;
  } cases[] = {
      {1, 3, {5, 0}, {5, 35}},  // to -x from x2 = 35: value 3 of 3 at 35 - 30
      {2, 3, {30, 0}, {30, 35}},
      {3, 3, {0, 30}, {35, 30}},
      {4, 3, {0, 5}, {35, 5}},
  };
  // Modes 1 and 2 run along x, modes 3 and 4 along y. Three ticks of 10 put the value 3 at a
  // distance of 30 from the start: at 30 in modes 2 and 3, and at 35 - 30 = 5 in modes 1 and 4,
  // which run backwards.
  for (const Case& c : cases) {
    Fixture f;
    f.painter.DrawValueScale(&f.canvas, {0, 0}, {35, 35}, c.mode, 1.0, c.v,
                             {{0x0000FF, "skipped", 0.0}, {0x00FF00, "voll", 3.0}}, "a", "b");
    // Box 35 x 35: L = 10; the mark of value v lies on the third tick.
    bool found = false;
    // The mark line is recognised by its colour alone. The flag found is needed because a missing
    // mark would otherwise pass without a single check.
    for (const auto* e : OfKind(f.canvas, Kind2D::Line))
      if (e->style.colour == 0x00FF00u) {
        found = true;
        ExpectPoints(*e, {c.markFrom, c.markTo}, "mark line in mode " + std::to_string(c.mode));
        EXPECT_EQ(e->style.lineType, 1);
      }
    EXPECT_TRUE(found) << c.mode;
    const auto texts = Texts(f.canvas);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "skipped"), 0) << "a mark of value 0 is skipped";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "1.00"), 1) << c.mode;  // v · 0.333 = 0.999
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "3.00"), 1) << c.mode;
  }
  Fixture none;
  none.painter.DrawValueScale(&none.canvas, {0, 0}, {35, 35}, 2, 1.0, 0.0, {{0x00FF00, "voll", 3.0}}, "a", "b");
  EXPECT_FALSE(none.canvas.Scene().Elements().empty()) << "the scale stays";
  for (const auto* e : OfKind(none.canvas, Kind2D::Line)) EXPECT_NE(e->style.colour, 0x00FF00u) << "no reference line";
  Fixture unknown;
  unknown.painter.DrawValueScale(&unknown.canvas, {0, 0}, {35, 35}, 5, 1.0, 3.0, {}, "a", "b");
  EXPECT_TRUE(unknown.canvas.Scene().Elements().empty()) << "mode 5";
}

TEST(ToolkitAnnotations, TurnedRectangleAxisCrossAndTurnArrow) {
  Fixture f;
  // Half the size is 2 along and 1 across. A quarter turn takes (x, y) to (-y, x), so the corner
  // (2, 1) comes to lie at (-1, 2), the first point expected.
  f.painter.DrawTurnedRectangle(&f.canvas, {0, 0}, kPi / 2, 4, 2);
  ASSERT_EQ(f.canvas.Scene().Elements().size(), 1u) << "the short form: the polygon only";
  ExpectPoints(f.canvas.Scene().Elements()[0], {{-1, 2}, {-1, -2}, {1, -2}, {1, 2}}, "corners");

  Fixture d;
  d.painter.DrawTurnedRectangle(&d.canvas, {0, 0}, 0, 4, 2, true, 1, "b", 1, "h", 2, "w", 3);
  EXPECT_EQ(OfKind(d.canvas, Kind2D::Dimension).size(), 2u);
  EXPECT_EQ(Texts(d.canvas).size(), 0u) << "angle 0: no wedge";
  EXPECT_EQ(d.painter.m_Style.m_nColor, 0) << "style restored";

  // Extents (0, 0)-(10, 10), 20 per cent: h = 2; flags 0x01 | 0x08.
  Fixture a;
  a.canvas.SetDrawStyle(0, 0, 3, 0);
  // The axis cross takes its size from what the canvas already holds, so this line must be drawn
  // first: 20 per cent of the extent 10 gives h = 2.
  a.canvas.DrawLine(0, 0, 10, 10);
  a.painter.DrawAxisCross(&a.canvas, 0x09, false, "x", false, "y", 20);
  EXPECT_TRUE(HasLine(a.canvas, {0, 2}, {2, 2})) << "x arrow";
  EXPECT_TRUE(HasLine(a.canvas, {0, 2}, {0, 0})) << "y arrow down to the corner";
  EXPECT_EQ(Texts(a.canvas), (std::vector<std::string>{"x", "y"}));

  Fixture t;
  t.painter.DrawTurnArrow(&t.canvas, {0, 0}, {10, 0}, 90, -1, 5);
  ASSERT_EQ(OfKind(t.canvas, Kind2D::Arc).size(), 1u);
  // The arrow ends at the leg turned by 90 degrees.
  EXPECT_NEAR(OfKind(t.canvas, Kind2D::Line).back()->points[1].x, 0.0, 1e-9);
  EXPECT_NEAR(OfKind(t.canvas, Kind2D::Line).back()->points[1].y, 10.0, 1e-9);
}

TEST(ToolkitAnnotations, NodeLoads) {
  // Sizes -1 with a text height of 1: L = 2, h = 0.75, gap 0.1875.
  Fixture f;
  // The arrow starts L = 2 above the node and stops short of it by the gap, a quarter of h: 0.75 /
  // 4 = 0.1875.
  f.painter.DrawNodeLoads(&f.canvas, 0, 0, -1, -1, -1, false, false, true, false, false, false, false);
  ASSERT_EQ(OfKind(f.canvas, Kind2D::Line).size(), 1u);
  ExpectPoints(*OfKind(f.canvas, Kind2D::Line)[0], {{0, 2}, {0, 0.1875}}, "P from above");
  EXPECT_FLOAT_EQ(f.painter.m_Style.m_fTextHeight, 1.0f) << "no letters: the text height stays";

  Fixture g;
  // Given sizes replace the defaults. The gap is 0.6 / 4 = 0.15, so the force arrow ends at
  // 100.15; the moment arc uses half of 4 and runs from (102, 52) to (98, 52) about the node.
  g.painter.DrawNodeLoads(&g.canvas, 100, 50, 4, 0.6, 1.2, true, false, false, true, true, false, false);
  EXPECT_TRUE(HasLine(g.canvas, {104, 50}, {100.15, 50})) << "H from right";
  EXPECT_TRUE(HasLine(g.canvas, {101.6, 52 + 0.66 * 0.4}, {102, 52})) << "the moment's arrow";
  const auto texts = OfKind(g.canvas, Kind2D::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "H");
  ExpectPoints(*texts[0], {{102.8, 50}}, "H");
  EXPECT_EQ(texts[1]->text, "M");
  ASSERT_EQ(OfKind(g.canvas, Kind2D::Arc).size(), 1u);
  ExpectPoints(*OfKind(g.canvas, Kind2D::Arc)[0], {{100, 50}, {102, 52}, {98, 52}}, "moment arc");
  EXPECT_EQ(g.painter.m_Style.m_fTextHeight, 1.0f) << "the style comes back";

  Fixture none;
  // The first flag asks for the letters only; with no load switched on there is nothing to label.
  none.painter.DrawNodeLoads(&none.canvas, 0, 0, -1, -1, -1, true, false, false, false, false, false, false);
  EXPECT_TRUE(none.canvas.Scene().Elements().empty());
}

TEST(ToolkitAnnotations, TwoLayerSlope) {
  Fixture f;
  // The height 10 fills the box of 50, a scale of 5, so the upper layer of 2 is 10 thick and ends
  // at y = 40. The widths 2 and 4 are measured from the right edge and drawn as 8 and 16.
  // Continued to the depth 10, the slope is 2 + 10 * (4 - 2) / 2 = 12 wide, drawn as 48, which
  // gives x = 52.
  f.painter.DrawTwoLayerSlope(&f.canvas, {0, 0}, {100, 50}, 2, 4, 10, 2, "2.00 m", "4.00 m", 1.5);
  const auto polygons = OfKind(f.canvas, Kind2D::Polygon);
  // The filled copy comes before the outlined one, so the even indices are the fills and carry the
  // layer colours.
  ASSERT_EQ(polygons.size(), 4u);  // two layers, each filled and outlined
  ExpectPoints(*polygons[0], {{100, 50}, {100, 40}, {84, 40}, {92, 50}}, "upper layer");
  EXPECT_EQ(polygons[0]->style.colour, 0xD4D4D4u);
  ExpectPoints(*polygons[2], {{100, 0}, {100, 40}, {84, 40}, {52, 0}}, "ground below");
  EXPECT_EQ(polygons[2]->style.colour, 0xC0C0C0u);
  const auto dims = OfKind(f.canvas, Kind2D::Dimension);
  ASSERT_EQ(dims.size(), 4u);
  EXPECT_EQ(dims[2]->text, "10.00 m");
  EXPECT_EQ(dims[3]->text, "2.00 m");
  EXPECT_NEAR(dims[2]->points[0].x, 0 - 0.001 - 1, 1e-9) << "moved left as dimensions with dx < 0 are";
  EXPECT_EQ(f.painter.m_Style.m_nFillType, 3) << "the style comes back";

  // A scale without a value draws nothing: C = 0, D = 0, A = B = 0.
  for (const auto& [A, B, C, D] : {std::array{2.0, 4.0, 0.0, 2.0}, {2.0, 4.0, 10.0, 0.0}, {0.0, 0.0, 10.0, 2.0}}) {
    Fixture z;
    z.painter.DrawTwoLayerSlope(&z.canvas, {0, 0}, {100, 50}, A, B, C, D, "", "", 1);
    EXPECT_TRUE(z.canvas.Scene().Elements().empty()) << A << " " << B << " " << C << " " << D;
  }
}

TEST(ToolkitAnnotations, BracketConnectionsAndMarkRows) {
  const XYVector shape{{0, -1}, {2, -1}, {2, 1}, {0, 1}};
  const struct Case {
    int kind;
    std::vector<Pt> outline, bar, shape;
  } cases[] = {
      {0,
       {{0, 0}, {0, 3}, {4, 3}, {4, 2}, {4, 2}, {4, -0.2}, {3.5, -0.2}, {3.5, 2}, {0.5, 2}, {0.5, 0}},
       {{0, -0.2}, {0, 0.2}, {4, 0.2}, {4, -0.2}},
       {{2, -1}, {4, -1}, {4, 1}, {2, 1}}},
      {1,
       {{0, 0}, {0, -3}, {4, -3}, {4, -2}, {0.5, -2}, {0.5, 0}},
       {{0, -0.2}, {0, 0.2}, {2, 0.2}, {2, -0.2}},
       {{2, -1}, {4, -1}, {4, 1}, {2, 1}}},
      {16,
       {{0, 0}, {0, 3}, {-4, 3}, {-4, 2}, {-4, 2}, {-4, -0.2}, {-3.5, -0.2}, {-3.5, 2}, {-0.5, 2}, {-0.5, 0}},
       {{0, -0.2}, {0, 0.2}, {-4, 0.2}, {-4, -0.2}},
       {{-2, 1}, {-4, 1}, {-4, -1}, {-2, -1}}},
  };
  // Kind 1 is built downwards to y = -3 and its bar stops at x = 2. Kind 16 is kind 0 towards -x:
  // outline and bar change the sign of x, but the shape makes a half turn, so its point (0, -1)
  // arrives at (-2, 1).
  for (const Case& c : cases) {
    Fixture f;
    f.painter.DrawBracketConnection(&f.canvas, c.kind, 0x3080FF, {0, 0}, 3, 4, 1, 2, 0.5, shape);
    // Three parts, each filled and then outlined: the fills are at 0, 2 and 4. The shape is 2 wide
    // and is moved by 4 - 2 = 2, so that its far edge meets the end of the bracket.
    const auto polygons = OfKind(f.canvas, Kind2D::Polygon);
    ASSERT_EQ(polygons.size(), 6u) << c.kind;  // outline, bar, shape: each filled and outlined
    ExpectPoints(*polygons[0], c.outline, "outline of kind " + std::to_string(c.kind));
    EXPECT_EQ(polygons[0]->style.colour, 0x3080FFu);
    ExpectPoints(*polygons[2], c.bar, "bar of kind " + std::to_string(c.kind));
    EXPECT_EQ(polygons[2]->style.colour, 0u) << "the bar is black";
    ExpectPoints(*polygons[4], c.shape, "shape of kind " + std::to_string(c.kind));
    // The style is left: colour 0, line type 0, fill type 0, the fill colour the caller's.
    EXPECT_EQ(f.painter.m_Style.m_nColor, 0);
    EXPECT_EQ(f.painter.m_Style.m_nFillType, 0);
    EXPECT_EQ(f.painter.m_Style.m_nFillColor, 0x3080FF);
  }

  Fixture m;
  // The steps 1 and 2 add up to marks at x = 1 and x = 3. The block reaches from 0 - 0.5 to 3 +
  // 0.8 in x, and from 5 - 2 = 3 to 5 in y.
  m.painter.DrawMarkRowBlock(&m.canvas, 0, 0x3080FF, {0, 0}, {1, 2}, 5, 2, 0.6, 0.5, 0.8);
  EXPECT_TRUE(HasLine(m.canvas, {-0.5, 5}, {-0.5, 2.25})) << "left edge line";
  EXPECT_TRUE(HasLine(m.canvas, {3.8, 5}, {3.8, 2.25})) << "right edge line";
  EXPECT_TRUE(HasLine(m.canvas, {1, 0}, {1, 5}));
  EXPECT_TRUE(HasLine(m.canvas, {3, 0}, {3, 5}));
  const auto rectangles = OfKind(m.canvas, Kind2D::Rectangle);
  ASSERT_EQ(rectangles.size(), 2u);
  ExpectPoints(*rectangles[0], {{-0.5, 3}, {3.8, 5}}, "block");
  EXPECT_EQ(m.painter.m_Style.m_nFillColor, 0x3080FF);
  EXPECT_EQ(m.painter.m_Style.m_nLineType, 0);

  Fixture n;
  // Kind 1 turns y downwards. The overhang -1 counts as none, so the block begins at x = 0 and not
  // at x = 1.
  n.painter.DrawMarkRowBlock(&n.canvas, 1, 0x3080FF, {0, 0}, {1, 2}, 5, 2, 0.6, -1, 0.8);
  EXPECT_FALSE(HasLine(n.canvas, {1, 5}, {1, -5}) && HasLine(n.canvas, {-1, -5}, {-1, -2.25}));
  ExpectPoints(*OfKind(n.canvas, Kind2D::Rectangle)[0], {{0, -3}, {3.8, -5}}, "mirrored block starting at px");
}

TEST(ToolkitAnnotations, ZoneStrips) {
  // Counts black vertical lines at x that are shorter than 2.3. The length bound keeps out the
  // faces, which are 20 long, and the test on both ends keeps out slanted lines.
  auto arrowsAt = [](const CPlotCanvas2D& c, double x) {
    int n = 0;
    for (const auto* e : OfKind(c, Kind2D::Line))
      if (std::abs(e->points[0].x - x) < 1e-9 && std::abs(e->points[1].x - x) < 1e-9 && e->style.colour == 0u &&
          std::abs(e->points[0].y - e->points[1].y) > 1e-6 && std::abs(e->points[0].y - e->points[1].y) < 2.3)
        ++n;
    return n;
  };
  Fixture d;
  d.painter.DrawZoneStrip(&d.canvas, {0, 0}, {10, 20}, 2, 3, 4, 1.5, 2.5, true);
  for (double x : {0.0, 10.0, 0.5, 9.5}) EXPECT_TRUE(HasLine(d.canvas, {x, 0}, {x, 20})) << "face at " << x;
  EXPECT_TRUE(HasLine(d.canvas, {0.5, 10}, {9.5, 10}));
  EXPECT_TRUE(HasLine(d.canvas, {0.5, 8}, {9.5, 12})) << "the rotated section line";
  EXPECT_TRUE(HasLine(d.canvas, {5, 0}, {5, 20})) << "centre axis";
  EXPECT_TRUE(HasLine(d.canvas, {0, 0}, {-4, 0}));
  EXPECT_TRUE(HasLine(d.canvas, {-4, 0}, {-4, 9.0 / 7}));
  // The arrows stand 0.1 beside a face: inside at 0.6 and 9.4, outside at -0.1 and 10.1. The upper
  // zone loads the left inner and the right outer column, the lower zone the other two, and the
  // middle zone all four, so each column counts 3 + 6 = 9.
  EXPECT_EQ(arrowsAt(d.canvas, 0.6), 3 + 6);   // upper zone down, middle zone
  EXPECT_EQ(arrowsAt(d.canvas, 10.1), 3 + 6);  // upper zone up, middle zone
  EXPECT_EQ(arrowsAt(d.canvas, -0.1), 6 + 3);  // middle zone, lower zone down
  EXPECT_EQ(arrowsAt(d.canvas, 9.4), 6 + 3);   // middle zone, lower zone up
  EXPECT_EQ(d.painter.m_Style.m_nColor, 0);
  EXPECT_EQ(d.painter.m_Style.m_nFillType, 0) << "a strip leaves fill type 0";

  Fixture s;
  s.painter.DrawZoneStrip(&s.canvas, {0, 0}, {10, 20}, 2, 3, 4, 1.5, 2.5, false);
  EXPECT_FALSE(HasLine(s.canvas, {0.5, 0}, {0.5, 20}));
  EXPECT_TRUE(HasLine(s.canvas, {4.8, 0}, {4.8, 20}));
  EXPECT_TRUE(HasLine(s.canvas, {5.2, 0}, {5.2, 20}));
  EXPECT_EQ(arrowsAt(s.canvas, 0.6) + arrowsAt(s.canvas, 9.4), 0) << "single-faced: no inner arrows";
  EXPECT_EQ(arrowsAt(s.canvas, 10.1), 3 + 6);

  Fixture g;
  // The gap 0.3 shifts the inner faces from 0.5 to 0.8 and from 9.5 to 9.2. The inner arrows stay
  // at 0.6 and 9.4, but only those of the middle zone are left.
  g.painter.DrawZoneStripGap(&g.canvas, {0, 0}, {10, 20}, 2, 3, 4, 1.5, 2.5, 0.3);
  for (double x : {0.8, 9.2}) {
    EXPECT_TRUE(HasLine(g.canvas, {x, 0}, {x, 20})) << x;
  }
  EXPECT_TRUE(HasLine(g.canvas, {0.3, 0}, {0.3, 20}));
  EXPECT_EQ(arrowsAt(g.canvas, 0.6), 6) << "middle only";
  EXPECT_EQ(arrowsAt(g.canvas, 9.4), 6);

  // A reference of 0: infinite and not-a-number heights become 0, drawn as 0.001.
  Fixture z;
  z.painter.DrawZoneStripPair(&z.canvas, {0, 0}, {40, 20}, 0, 2, 3, 4, 0, 0, 0, 2, true, true);
  // The scene counts elements it refuses, such as those with NaN points, so 0 shows that no bad
  // height got through.
  EXPECT_EQ(z.canvas.Scene().RefusedCount(), 0);
  EXPECT_TRUE(HasLine(z.canvas, {0, 0}, {-0.001, 0})) << "hook width 0.001";
}

// --- Rods, zigzag bands and cross sections with their bars ----------------------------------------

TEST(ToolkitRodsAndSections, SectionsClustersAndRods) {
  Fixture r;
  r.painter.DrawRoundSection(&r.canvas, {0, 0}, {10, 4}, 1, 0, 0);
  ASSERT_EQ(OfKind(r.canvas, Kind2D::Arc).size(), 2u) << "the grey mark filled and outlined, no marks";
  // A full circle is an arc whose start and end coincide. The smaller side 4 is the diameter, so
  // the centre is (2, 2) and both ends lie at (4, 2).
  ExpectPoints(*OfKind(r.canvas, Kind2D::Arc)[0], {{2, 2}, {4, 2}, {4, 2}}, "centre mark of diameter 4");
  EXPECT_EQ(OfKind(r.canvas, Kind2D::Arc)[0]->style.colour, 0xD4D4D4u);

  Fixture k;
  k.painter.DrawRoundSection(&k.canvas, {0, 0}, {10, 4}, 0, 0, 6);
  EXPECT_TRUE(k.canvas.Scene().Elements().empty()) << "k = 0 gives no size";

  for (int kind : {0, 12, 9}) {
    Fixture c;
    c.painter.DrawMarkCluster(&c.canvas, {0, 0}, kind, 1);
    // Nine marks, each filled and outlined, make 18 arcs; kind 5 below has five marks and so 10.
    EXPECT_EQ(OfKind(c.canvas, Kind2D::Arc).size(), 18u) << "the 3 x 3 grid for kind " << kind;
  }
  Fixture five;
  five.painter.DrawMarkCluster(&five.canvas, {0, 0}, 5, 1);
  EXPECT_EQ(OfKind(five.canvas, Kind2D::Arc).size(), 10u);

  Fixture rod;
  // This call leaves the canvas empty, so the next rod can use it and its parts still start at
  // index 0.
  rod.painter.DrawRodWithHead(&rod.canvas, {0, 10}, {0, 0}, 0, 2);
  EXPECT_TRUE(rod.canvas.Scene().Elements().empty()) << "d = 0";
  rod.painter.DrawRodWithHead(&rod.canvas, {0, 10}, {0, 0}, 1, 2);
  const auto parts = OfKind(rod.canvas, Kind2D::Polygon);
  ASSERT_EQ(parts.size(), 3u);
  ExpectPoints(*parts[0], {{-0.5, 0}, {0.5, 0}, {0.5, 12}, {-0.5, 12}}, "rod from P2 through P1 to L + e", 1e-6);

  Fixture tee;
  tee.painter.DrawTeeSection(&tee.canvas, {0, 0}, {10, 8}, 6, 2, 2, 4, 3, 4, 0, 0.5, 0.1, 0.05);
  EXPECT_EQ(OfKind(tee.canvas, Kind2D::Polygon).size(), 2u);
  // A T has eight edges, and leaving one out gives seven lines. The filled shape itself is held by
  // the polygons.
  EXPECT_EQ(OfKind(tee.canvas, Kind2D::Line).size(), 7u) << "every edge but the upper one";
  EXPECT_TRUE(OfKind(tee.canvas, Kind2D::Arc).empty()) << "m = 0: no clusters";

  Fixture band;
  band.painter.DrawZigzagBand(&band.canvas, {0, 0}, {10, 4}, -1, 2, 3);
  const auto polygon = OfKind(band.canvas, Kind2D::Polygon);
  ASSERT_EQ(polygon.size(), 2u);
  EXPECT_EQ(polygon[0]->points.size(), 2u + 4u + 2u + 4u);
  // Point 2 is the first one on the right side. The band is H = 4 high, so a becomes 0.075 * 4 =
  // 0.3 and the point lies outside the box.
  EXPECT_NEAR(polygon[0]->points[2].x, 10 + 0.3, 1e-9) << "a <= 0: 0.075 H";
  EXPECT_EQ(OfKind(band.canvas, Kind2D::Line).size(), 2u + 3u);
}

// --- Symbols and markers ----------------------------------------------------------------------------

TEST(ToolkitSymbols, RectanglesArrowTipsDirectedSymbolsMarksZigzag) {
  Fixture r;
  r.painter.DrawRectangle(&r.canvas, 0, 0, 1, 1);
  EXPECT_EQ(OfKind(r.canvas, Kind2D::Rectangle).size(), 1u) << "fill type 3: the outline only";
  // The canvas is kept, so element 0 is still the outline of the first call. With fill type 0 the
  // second call adds a filled rectangle at index 1 and its outline at index 2.
  r.painter.SetStyle(&r.canvas, 0x111111, 0, 0x222222, 0);
  r.painter.DrawRectangle(&r.canvas, 0, 0, 1, 1);
  ASSERT_EQ(OfKind(r.canvas, Kind2D::Rectangle).size(), 3u);
  EXPECT_EQ(OfKind(r.canvas, Kind2D::Rectangle)[1]->style.colour, 0x222222u);

  Fixture a;
  // The tip sits on the given point; the length 2 runs back from it and the width 1 is split into
  // 0.5 on either side.
  a.painter.DrawArrowTip(&a.canvas, {0, 0}, 0, 2, 1);
  ExpectPoints(*OfKind(a.canvas, Kind2D::Polygon)[0], {{0, 0}, {-2, -0.5}, {-2, 0.5}}, "arrow tip");

  Fixture s;
  s.painter.DrawDirectedSymbol(&s.canvas, {0, 0}, 0, 90, "T");
  EXPECT_TRUE(s.canvas.Scene().Elements().empty()) << "kind 0";
  s.painter.m_Style.m_fTextHeight = 2;
  // The pairs tie the kind to the code stored in the scene: 1 to 0, 2 to -1 and 3 to 1.
  for (const auto& [kind, code] : {std::pair{1, 0.0}, {2, -1.0}, {3, 1.0}}) {
    Fixture k;
    k.painter.m_Style.m_fTextHeight = 2;
    k.painter.DrawDirectedSymbol(&k.canvas, {5, 7}, kind, 90, "T");
    const auto symbols = OfKind(k.canvas, Kind2D::DirectedSymbol);
    ASSERT_EQ(symbols.size(), 2u) << "filled, then outlined";
    const Element2D& e = *symbols[0];
    ExpectPoints(e, {{5, 7}}, "point");
    // The first two values hold the direction with the size as its length: 90 degrees and the text
    // height 2 give (0, -2).
    EXPECT_NEAR(e.values[0], 0.0, 1e-12);
    EXPECT_NEAR(e.values[1], -2.0, 1e-12) << "size: the text height when the aux size is 0";
    EXPECT_EQ(e.values[2], -1.0);
    EXPECT_EQ(e.values[3], code) << kind;
    EXPECT_EQ(e.style.colour, 0x4040C0u) << "the highlight colour";
    EXPECT_EQ(symbols[1]->style.colour, 0u);
    EXPECT_EQ(symbols[1]->style.fillType, 3);
    // The text is centred by taking off half its measured width, and it stands 0.8 text heights
    // above the point: 7 + 0.8 * 2 = 8.6.
    ExpectPoints(*OfKind(k.canvas, Kind2D::Text)[0], {{5 - k.painter.MeasureText(&k.canvas, "T") / 2, 8.6}}, "text");
  }

  Fixture m;
  m.painter.MarkPoint(&m.canvas, {1.5, -2}, 4, true, 0xFF, "");
  EXPECT_EQ(Texts(m.canvas), std::vector<std::string>{"(1.50,-2.00) "});
  EXPECT_EQ(OfKind(m.canvas, Kind2D::Text)[0]->values[1], 1.0) << "a quarter of the size high";
  EXPECT_EQ(OfKind(m.canvas, Kind2D::Line)[0]->style.colour, 0xFFu);
  EXPECT_FLOAT_EQ(m.painter.m_Style.m_fTextHeight, 1.0f);

  // The point already in the vector must survive, since the zigzag is appended. Four teeth over
  // the length 4 have their tips in the middle of each unit, at 0.5 to 3.5, and swing by half the
  // width 1.
  XYVector z{{9, 9}};
  CSketchPainter::MakeZigzag(&z, {0, 0}, {4, 0}, 4, 1);
  const XYVector expected{{9, 9}, {0, 0}, {0.5, 0.5}, {1.5, -0.5}, {2.5, 0.5}, {3.5, -0.5}, {4, 0}};
  ASSERT_EQ(z.size(), expected.size());
  for (size_t i = 0; i < z.size(); ++i) {
    EXPECT_NEAR(z[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(z[i].y, expected[i].y, 1e-9) << i;
  }
  XYVector two;
  CSketchPainter::MakeZigzag(&two, {0, 0}, {4, 0}, 0, 1);
  EXPECT_EQ(two.size(), 2u) << "n <= 0: A and B";

  Fixture fig;
  CSketchPainter::DrawFigure2D(&fig.canvas, 0, 0, 10, true, true);
  EXPECT_EQ(OfKind(fig.canvas, Kind2D::Arc).size(), 14u) << "seven marks";
}

TEST(ToolkitSymbols, SupportsInTwoD) {
  Fixture c;
  c.painter.DrawClampedEdge(&c.canvas, {0, 0}, {1, 3}, 3);
  EXPECT_EQ(OfKind(c.canvas, Kind2D::Rectangle).size(), 2u);
  EXPECT_TRUE(OfKind(c.canvas, Kind2D::Line).empty()) << "side 3 is no edge code";
  EXPECT_EQ(OfKind(c.canvas, Kind2D::Rectangle)[0]->style.fillType, 1);
  c.painter.DrawClampedEdge(&c.canvas, {0, 0}, {1, 3}, 1);
  ExpectPoints(*OfKind(c.canvas, Kind2D::Line)[0], {{0, 0}, {0, 3}}, "face line of side 1");
  EXPECT_EQ(c.painter.m_Style.m_nFillType, 3) << "restored with a control";

  Fixture p;
  p.painter.DrawPinSupport(&p.canvas, {0, 0}, 1);
  ExpectPoints(*OfKind(p.canvas, Kind2D::Arc)[0], {{0, 0}, {0.1, 0}, {0.1, 0}}, "mark of diameter 0.2");
  // The apex lies 0.02 below the lower edge of the round mark, which has the radius 0.1. The
  // triangle is 0.75 high and 0.75 wide.
  ExpectPoints(*OfKind(p.canvas, Kind2D::Polygon)[0], {{0, -0.12}, {0.375, -0.87}, {-0.375, -0.87}}, "triangle");
}

// --- Value diagrams ----------------------------------------------------------------------------------

TEST(ToolkitDiagrams, Trapezoids) {
  Fixture f;
  // The larger value takes the whole height 4 and the other its share, 4 * 5 / 10 = 2. Values hang
  // down from the upper edge y = 4, so the lower corners lie at y = 0 and y = 2.
  f.painter.DrawValueTrapezoid(&f.canvas, 0, 0, 8, 4, 10, 5, 0, 0, 0.5);
  ExpectPoints(*OfKind(f.canvas, Kind2D::Polygon)[0], {{0, 4}, {8, 4}, {8, 2}, {0, 0}}, "h1 = 4, h2 = 2");
  EXPECT_EQ(Texts(f.canvas), (std::vector<std::string>{"10.00", "5.00"}));
  EXPECT_FLOAT_EQ(f.painter.m_Style.m_fTextHeight, 0.5f) << "text height and size stay";
  EXPECT_EQ(f.painter.m_Style.m_nFontSize, 16);

  Fixture g;
  g.painter.DrawValueTrapezoid(&g.canvas, 0, 0, 8, 4, -3, 6, 1, 2, 0.5);
  const Element2D& p = *OfKind(g.canvas, Kind2D::Polygon)[0];
  EXPECT_NEAR(p.points[3].x, 2, 1e-12) << "moved in by 8 / (2 · 2) · 1";
  // The negative value is drawn as 0.001, not on the other side of the axis, and gets no text. The
  // value 6 sets the scale 4 / 6.
  EXPECT_NEAR(p.points[3].y, 4 - 0.001 * 4.0 / 6.0, 1e-12);
  EXPECT_EQ(Texts(g.canvas), std::vector<std::string>{"6.00"});
}

TEST(ToolkitDiagrams, ColumnDiagrams) {
  // Column 0 holds the stations 0, 1, 2 and so on, and its reference 4 stands for the full figure
  // height. The other columns form group 1 with the extent 1 and the constant value 0.5. n must be
  // at least 1, as column 0 is filled without a check.
  auto columns = [](size_t n, size_t stations) {
    std::vector<DiagramColumn> c(n);
    for (size_t i = 0; i < stations; ++i) c[0].values.push_back(static_cast<double>(i));
    c[0].groupReference = 4;
    c[0].name = "z";
    for (size_t k = 1; k < n; ++k) {
      c[k].group = 1;
      c[k].upperExtent = 1;
      c[k].offset = 1;
      c[k].name = "s" + std::to_string(k);
      for (size_t i = 0; i < stations; ++i) c[k].values.push_back(0.5);
    }
    return c;
  };
  Fixture f;
  f.painter.SetColor(&f.canvas, 0x123456, 2);
  f.painter.DrawColumnDiagram(&f.canvas, {0, 0}, {100, 50}, columns(3, 4), 1, 2, 3, 4, 2);
  // Pitch 50, gap 5, bar width 45: the profiles start at u = 2.5 and 52.5.
  const auto profiles = OfKind(f.canvas, Kind2D::Polygon);
  // Two profiles, each filled and outlined, so index 2 is the fill of the second one.
  ASSERT_EQ(profiles.size(), 4u);
  EXPECT_NEAR(profiles[0]->points[0].x, 2.5, 1e-9);
  EXPECT_NEAR(profiles[2]->points[0].x, 52.5, 1e-9);
  EXPECT_NEAR(profiles[0]->points[1].x - profiles[0]->points[0].x, 0.5 * 45, 1e-9) << "extent times the bar width";
  // Stations are counted down from the top edge y = 50: station 1 of 4 lies at 50 - 12.5 = 37.5.
  EXPECT_TRUE(HasLine(f.canvas, {0, 50 - 1.0 / 4 * 50}, {100, 50 - 12.5})) << "reference line 1 of 4";
  EXPECT_EQ(Texts(f.canvas), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(f.painter.m_Style.m_nColor, 0) << "left at colour 0 and line type 0";
  EXPECT_EQ(f.painter.m_Style.m_nLineType, 0);

  // Without a figure size: one column, a negative group, no group 0
  // reference, a group without a scale.
  auto check = [](std::vector<DiagramColumn> c, const char* what) {
    Fixture z;
    z.painter.DrawColumnDiagram(&z.canvas, {0, 0}, {100, 50}, std::move(c), 1, 2, 3, 4, 2);
    EXPECT_TRUE(z.canvas.Scene().Elements().empty()) << what;
  };
  check(columns(1, 4), "one column");
  auto negative = columns(3, 4);
  negative[2].group = -1;
  check(negative, "group -1");
  auto noReference = columns(3, 4);
  noReference[0].groupReference = 0;
  check(noReference, "group 0 reference 0");
  // Both columns of the group lose their extent, so that no member is left to give it a scale.
  auto noScale = columns(3, 4);
  noScale[1].upperExtent = noScale[2].upperExtent = 0;
  check(noScale, "group 1 without a scale");

  // Any number of stations within the count bound.
  Fixture big;
  big.painter.DrawColumnDiagram(&big.canvas, {0, 0}, {100, 50}, columns(2, 2000), 1, 2, 3, 4, 2);
  // The profile has one point for each of the 2000 stations and two more that close it along its
  // base line.
  EXPECT_EQ(OfKind(big.canvas, Kind2D::Polygon)[0]->points.size(), 2002u);
}

TEST(ToolkitDiagrams, EnvelopeDiagrams) {
  // A station's position is its index, so n stations spread evenly over the box. second needs at
  // least as many values as first.
  auto stations = [](std::vector<float> first, std::vector<float> second) {
    std::vector<EnvelopeStation> s;
    for (size_t i = 0; i < first.size(); ++i) s.push_back({static_cast<float>(i), first[i], second[i]});
    return s;
  };
  Fixture f;
  f.painter.DrawEnvelopeDiagram(&f.canvas, {0, 0}, {40, 10}, 0, stations({0, 2, 5, 2, 0}, {0, 0, 0, 0, 0}), 1, 0xD4D4D4);
  EXPECT_EQ(Texts(f.canvas), std::vector<std::string>{"5.00"}) << "the inner maximum only";
  const Element2D& envelope = *OfKind(f.canvas, Kind2D::Polygon)[0];
  // Two curves of five stations and two further points make 12. One of them comes before station
  // 0, so index 3 is station 2, at x = 2 / 4 * 40 = 20.
  ASSERT_EQ(envelope.points.size(), 12u);
  // Values negated and scaled to half the height: 5 reaches 5 below the axis at y 5.
  EXPECT_NEAR(envelope.points[3].x, 20, 1e-9);
  EXPECT_NEAR(envelope.points[3].y, 0, 1e-9);
  EXPECT_EQ(OfKind(f.canvas, Kind2D::Line).size(), 1u + 2u) << "the axis and one cross";

  // Two extremes closer than 5 % of the box: the second loses its text, not its cross.
  Fixture c;
  c.painter.DrawEnvelopeDiagram(&c.canvas, {0, 0}, {1000, 1000}, 0,
                                stations({1, 5, 0, 5.2f, 0, 0, 0, 0, 0, 0}, std::vector<float>(10, 0.f)), 1, 0);
  // One axis line and four crosses of two lines each.
  EXPECT_EQ(OfKind(c.canvas, Kind2D::Line).size(), 1u + 2u * 4u);
  Fixture m;
  m.painter.DrawEnvelopeDiagram(&m.canvas, {0, 0}, {40, 10}, 0, stations({0, 2, 5, 2, 0}, {0, 0, 0, 0, 0}), 2, 0);
  EXPECT_EQ(Texts(m.canvas), std::vector<std::string>{"5.00"}) << "mirrored, at the mirrored station";

  // No spread: all positions equal, or all values 0.
  Fixture e;
  // Both cases draw on one canvas, because neither may leave an element there. Here the two
  // positions are equal, so the length to scale by would be 0.
  e.painter.DrawEnvelopeDiagram(&e.canvas, {0, 0}, {40, 10}, 0, {{1, 1, 1}, {1, 2, 2}}, 1, 0);
  e.painter.DrawEnvelopeDiagram(&e.canvas, {0, 0}, {40, 10}, 0, stations({0, 0, 0}, {0, 0, 0}), 1, 0);
  EXPECT_TRUE(e.canvas.Scene().Elements().empty());

  Fixture big;
  std::vector<float> many(2000);
  // The argument runs from 0 to 19.99, a little over three periods, so the long envelope also has
  // several inner extremes.
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<float>(std::sin(i * 0.01));
  big.painter.DrawEnvelopeDiagram(&big.canvas, {0, 0}, {400, 100}, 0.2, stations(many, many), 1, 0);
  EXPECT_EQ(OfKind(big.canvas, Kind2D::Polygon)[0]->points.size(), 4002u) << "2000 stations, no limit of 1000";
  EXPECT_EQ(big.canvas.Scene().RefusedCount(), 0);
}

// --- Masonry and screws --------------------------------------------------------------------------------

TEST(ToolkitMasonryAndScrews, MasonryInTwoD) {
  Fixture f;
  f.painter.DrawMasonry(&f.canvas, {0, 0}, {4.2, 2.1}, 0x3060C0, 0xC0C0C0, 0x000000, 1, 0);
  const auto r = OfKind(f.canvas, Kind2D::Rectangle);
  // Background (filled, outlined), bricks (filled, outlined each), frame.
  ASSERT_GE(r.size(), 5u);
  EXPECT_EQ(r[0]->style.colour, 0xC0C0C0u);
  // Fill and outline alternate: 0 and 1 are the background, 2 and 3 the first brick, and 4 is the
  // fill of the second brick, which starts at 2 + 0.05.
  ExpectPoints(*r[2], {{0, 0}, {2, 1}}, "first brick: length 2, height 1");
  EXPECT_EQ(r[2]->style.colour, 0x3060C0u);
  ExpectPoints(*r[4], {{2.05, 0}, {4.05, 1}}, "after a joint of 0.05");
  EXPECT_EQ(r.back()->style.colour, 0u) << "the frame";
  EXPECT_EQ(r.back()->style.fillType, 3);
}

TEST(ToolkitMasonryAndScrews, ScrewsInTwoD) {
  // Returns the point lists of the polygons of one screw. Each part appears twice, filled and
  // outlined, hence the factor 2 in the counts below.
  auto draw = [](int size, int set, double x2, double diameter) {
    Fixture f;
    f.painter.DrawScrew(&f.canvas, size, set, 0, 0, x2, 0, diameter);
    std::vector<std::vector<Pt>> out;
    for (const auto* e : OfKind(f.canvas, Kind2D::Polygon)) out.push_back(e->points);
    return out;
  };
  EXPECT_EQ(draw(12, 0, 100, 0).size(), 4u * 2u) << "set 0: head, shank, washer, nut";
  EXPECT_EQ(draw(12, 1, 100, 0).size(), 5u * 2u) << "set 1 adds the washer under the head";
  // Sizes can be given as a diameter or as an index into the table; both forms must yield the same
  // figure. The check on the number of polygons must come first, because the loop reads b with the
  // indices of a.
  const auto a = draw(12, 0, 100, 0), b = draw(0, 0, 100, 0);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t k = 0; k < a[i].size(); ++k) EXPECT_EQ(a[i][k].x, b[i][k].x) << "size 12 is index 0";
  // 13 and 40 name no size, neither as a diameter nor as an index, and nothing is drawn.
  EXPECT_TRUE(draw(13, 0, 100, 0).empty());
  EXPECT_TRUE(draw(40, 0, 100, 0).empty());
  // Set 0: the head on A; k = 8, s = 18: (-8, -9)...
  EXPECT_NEAR(a[0][0].x, -8, 1e-9);
  // Half of s = 18 below the screw axis y = 0.
  EXPECT_NEAR(a[0][0].y, -9, 1e-9);
  const auto half = draw(12, 0, 100, 6);
  // Size 12 with the diameter 6 gives the factor 6 / 12, so the head of 8 shrinks to 4.
  EXPECT_NEAR(half[0][0].x, -4, 1e-9) << "diameter 6 halves every size";
  const auto back = draw(12, 0, -100, 0);
  EXPECT_NEAR(back[0][0].x, 8, 1e-9) << "towards -x the head lies right of A";
  // This is a global, read after the drawings above, so a screw that changed it would fail here.
  EXPECT_EQ(g_ColorScrewFill, 0x808080u);
}
