// The drawing toolkit on a window-less canvas: framing, styles, primitives
// and composite drawings, checked on the canvas's scene.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "foundation/Settings.h"
#include "graphics/SketchPainter.h"

using pile::plot::Element2D;
using pile::plot::Kind2D;

namespace {

// The elements come in the order they were drawn, which the polygon test relies on. The pointers
// lead into the canvas's scene, so the canvas must outlive them; collect again after drawing more.
std::vector<const Element2D*> OfKind(const CPlotCanvas2D& c, Kind2D kind) {
  std::vector<const Element2D*> out;
  for (const Element2D& e : c.Scene().Elements())
    if (e.kind == kind) out.push_back(&e);
  return out;
}

}  // namespace

TEST(SketchPainter, InitStylesResetsBothStyles) {
  CSketchPainter painter;
  // Two fields of each record are set to other values first, so that the reset has something to
  // undo in both.
  painter.m_Style.m_nColor = 0xFFFFFF;
  painter.m_Style.m_nLineType = 4;
  painter.m_SavedStyle.m_fTextHeight = 7.5f;
  painter.m_SavedStyle.m_nFillType = 0;
  painter.InitStyles();
  for (const SketchStyle* s : {&painter.m_Style, &painter.m_SavedStyle}) {
    EXPECT_EQ(s->m_nColor, 0);
    EXPECT_EQ(s->m_nLineType, 0);
    EXPECT_EQ(s->m_nFillType, 3);
    EXPECT_EQ(s->m_fTextHeight, 1.0f);
    EXPECT_EQ(s->m_nFontSize, 16);
    EXPECT_EQ(s->m_nSelectColor, 0xC04040);
    EXPECT_EQ(s->m_nHighlightColor, 0x4040C0);
    EXPECT_STREQ(s->m_pszFontName, "Arial");
  }
}

TEST(SketchPainter, NothingWithoutAControl) {
  CSketchPainter painter;
  painter.InitStyles();
  // A marker value: BeginSketch must leave the output alone when there is no canvas, so 42 has to
  // survive the call.
  double out = 42.0;
  EXPECT_EQ(painter.BeginSketch(nullptr, XY{0, 0}, XY{10, 5}, 4.0, &out, true, true), 0.0);
  EXPECT_EQ(out, 42.0);
  EXPECT_EQ(painter.MeasureText(nullptr, "x"), 0.0);
  EXPECT_EQ(painter.GetFittedHeight(nullptr), 0.0);
  EXPECT_EQ(TextHeightForBox(nullptr, 10.0, 5.0, 4.0), 0.0);
  painter.SetColor(nullptr, 0x123456, 2);  // the record still changes
  EXPECT_EQ(painter.m_Style.m_nColor, 0x123456);
}

TEST(SketchPainter, FitViewWidensToTheWindowsAspect) {
  // The box grows about its centre until it has the window's aspect a = w / h. In the first case a
  // = 2, so the width of 10 becomes 20 and x runs from -5 to 15. The flat line gets the height 10
  // / 2 = 5 about y = 3, from 0.5 to 5.5. The single point becomes 3.5 to 4.5 both ways, then
  // twice as wide: 3 to 5.
  struct Case {
    int w, h;
    XY p1, p2;
    XY lo, hi;
  } cases[] = {
      {200, 100, {0, 0}, {10, 10}, {-5, 0}, {15, 10}},    // wider window
      {100, 200, {0, 0}, {10, 10}, {0, -5}, {10, 15}},    // higher window
      {200, 100, {0, 3}, {10, 3}, {0, 0.5}, {10, 5.5}},   // no height: width / a, centred
      {200, 100, {2, 0}, {2, 10}, {-8, 0}, {12, 10}},     // no width: height * a
      {200, 100, {4, 4}, {4, 4}, {3.5 - 0.5, 3.5}, {5.0, 4.5}},  // a point: a unit box, widened
  };
  for (const Case& c : cases) {
    CPlotCanvas2D canvas;
    canvas.SetPosition(0, 0, c.w, c.h);
    // FitView takes the box from what the canvas holds, so a line between the two corners is
    // enough to set it.
    canvas.DrawLine(c.p1.x, c.p1.y, c.p2.x, c.p2.y);
    CSketchPainter painter;
    XY lo, hi;
    painter.FitView(&canvas, &lo, &hi, false);
    EXPECT_NEAR(lo.x, c.lo.x, 1e-9) << c.w << " " << c.p1.x;
    EXPECT_NEAR(lo.y, c.lo.y, 1e-9) << c.w << " " << c.p1.x;
    EXPECT_NEAR(hi.x, c.hi.x, 1e-9) << c.w << " " << c.p1.x;
    EXPECT_NEAR(hi.y, c.hi.y, 1e-9) << c.w << " " << c.p1.x;
  }
}

TEST(SketchPainter, BeginSketchTextHeightAndAHiddenCanvasKeepsItsLastSize) {
  CPlotCanvas2D canvas;
  canvas.SetPosition(0, 0, 100, 100);
  canvas.SetPosition(0, 0, 0, 0);  // hidden: the last size stays
  CSketchPainter painter;
  painter.InitStyles();
  const double t = painter.BeginSketch(&canvas, XY{0, 0}, XY{20, 20}, 4.0, nullptr, true, true);
  // The text height is 4 hundredths of the 20 units shown: 20 * 4 / 100 = 0.8. The window is
  // square like the box, so nothing is widened first. The static FittedTextHeight has to agree
  // when given the size directly.
  EXPECT_NEAR(t, 0.8, 1e-12);
  EXPECT_FLOAT_EQ(painter.m_Style.m_fTextHeight, 0.8f);
  EXPECT_EQ(painter.m_Style.m_nFontSize, 16);
  EXPECT_TRUE(canvas.Scene().Elements().empty()) << "the frame is cleared again";
  EXPECT_NEAR(CSketchPainter::FittedTextHeight(XY{0, 0}, XY{20, 20}, 4.0, 100, 100), 0.8, 1e-12);
}

TEST(SketchPainter, StyleRecordsAndTheirSmallRules) {
  CSketchPainter painter;
  painter.InitStyles();
  SketchStyle other;
  other.m_pszFontName = "Other";
  other.m_nColor = 7;
  // Assign takes over the colour but keeps the font name of the record it is called on.
  painter.m_Style.Assign(other);
  EXPECT_STREQ(painter.m_Style.m_pszFontName, "Arial");
  EXPECT_EQ(painter.m_Style.m_nColor, 7);

  CPlotCanvas2D canvas;
  // White stands for an invisible line: the style gets line type 4 and nothing reaches the scene.
  // That is why only one element, the green line of type 3, is found after both calls.
  painter.DrawColoredLine(&canvas, XY{0, 0}, XY{1, 1}, 0xFFFFFF);
  EXPECT_EQ(painter.m_Style.m_nLineType, 4);
  painter.DrawColoredLine(&canvas, XY{0, 0}, XY{1, 1}, 0x00FF00);
  EXPECT_EQ(painter.m_Style.m_nLineType, 3);
  ASSERT_EQ(canvas.Scene().Elements().size(), 1u);
  EXPECT_EQ(canvas.Scene().Elements()[0].style.lineType, 3);

  painter.DrawTitle(&canvas, "Titel", 36, false, -1);
  // The title is drawn with the font size that the style record holds after the call.
  EXPECT_EQ(canvas.Scene().GetTitle().fontSize, painter.m_Style.m_nFontSize);

  CPlotCanvas3D c3;
  // The background colour is a global shared by all painters, so the test sets it itself. The
  // value -1 selects this global; any other colour given here is used directly.
  g_Color3DBackground = 0xFFFFFF;
  painter.SetBackColor3D(&c3, -1);
  EXPECT_EQ(c3.Scene().BackColor(), 0xFFFFFFu);
  painter.SetBackColor3D(&c3, 0x123456);
  EXPECT_EQ(c3.Scene().BackColor(), 0x123456u);
}

TEST(SketchPainter, PolygonsOfAnyLengthTakeOneOrTwoPasses) {
  CPlotCanvas2D canvas;
  CSketchPainter painter;
  painter.InitStyles();
  XYVector big;
  // An arc of 5000 points, to show that a long polygon arrives whole, as one element.
  for (int i = 0; i < 5000; ++i) big.push_back(XY{std::cos(i * 0.001), std::sin(i * 0.001)});
  painter.DrawPolygon(&canvas, big);  // fill type 3: the outline only
  ASSERT_EQ(OfKind(canvas, Kind2D::Polygon).size(), 1u);
  EXPECT_EQ(OfKind(canvas, Kind2D::Polygon)[0]->points.size(), 5000u);
  // Line colour and type come first, then fill colour and type. With a visible fill the next
  // polygon needs two passes, the fill and then the outline, so that the outline lies on top.
  painter.SetStyle(&canvas, 0x111111, 0, 0x222222, 0);
  painter.DrawPolygon(&canvas, big);
  const auto polygons = OfKind(canvas, Kind2D::Polygon);
  // One outline from the first drawing and two passes from the second, so index 0 is the old
  // polygon and 1 and 2 are the new ones.
  ASSERT_EQ(polygons.size(), 3u);
  EXPECT_EQ(polygons[1]->style.colour, 0x222222u);  // the fill pass first
  EXPECT_EQ(polygons[1]->style.fillType, 0);
  EXPECT_EQ(polygons[2]->style.colour, 0x111111u);
  EXPECT_EQ(polygons[2]->style.fillType, 3);
}

TEST(SketchPainter, DimensionsAndAlignedTexts) {
  // A horizontal dimension is shifted by -0.0001 in y, a vertical one starts at x = -1.0001 with
  // an offset of 1, and a slanted one gets both.
  struct Case {
    XY a, b;
    double x1, dx, dy;  // what reaches the canvas
  } cases[] = {
      {{0, 0}, {5, 0}, 0.0, 0.0, -0.0001},
      {{0, 0}, {0, 5}, -1.0001, 1.0, 0.0},
      {{0, 0}, {5, 5}, -1.0001, 1.0, -0.0001},
  };
  for (const Case& c : cases) {
    CPlotCanvas2D canvas;
    CSketchPainter painter;
    painter.InitStyles();
    painter.DrawDimensionAuto(&canvas, c.a.x, c.a.y, c.b.x, c.b.y, "1.00 m", 3, 0, 0);
    const auto dims = OfKind(canvas, Kind2D::Dimension);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_NEAR(dims[0]->points[0].x, c.x1, 1e-12);
    EXPECT_NEAR(dims[0]->values[0], c.dx, 1e-12);
    EXPECT_NEAR(dims[0]->values[1], c.dy, 1e-12);
    EXPECT_EQ(dims[0]->id, 3);
    // The dimension is drawn in the default select colour of InitStyles, while the painter's own
    // colour is black again afterwards.
    EXPECT_EQ(dims[0]->style.colour, 0xC04040u);
    EXPECT_EQ(painter.m_Style.m_nColor, 0) << "the style is restored";
  }
  CPlotCanvas2D canvas;
  CSketchPainter painter;
  painter.InitStyles();
  painter.DrawDimension(&canvas, 1, 1, 1, 1, 0, -0.001, "x", 1, 0, 0);
  EXPECT_TRUE(canvas.Scene().Elements().empty()) << "coincident ends draw nothing";
  CPlotCanvas3D c3;
  painter.DrawDimension3D(&c3, MakeXYZ(1, 1, 1), MakeXYZ(1, 1, 1), "x");  // sent, and the canvas draws nothing
  // Unlike DrawDimensionAuto above, this leaves the dimension colour in the style, so later
  // drawing must set its own colour.
  EXPECT_EQ(painter.m_Style.m_nColor, 0xC04040);

  const double w = painter.MeasureText(&canvas, "abc");
  // Flag 2 puts the end of the text at the given point, 0x20 its middle, and the shifts add up
  // when both are set: w + w / 2 = 1.5 w to the left.
  for (auto [flags, x] : {std::pair{2, 10.0 - w}, {0x20, 10.0 - w / 2}, {0x22, 10.0 - 1.5 * w}}) {
    CPlotCanvas2D texts;
    painter.DrawTextAligned(&texts, XY{10, 0}, flags, "abc", 0);
    EXPECT_NEAR(OfKind(texts, Kind2D::Text)[0]->points[0].x, x, 1e-12) << flags;
  }
}

TEST(SketchPainter, ArrowHeadDirections) {
  // A zero difference in x or y is replaced by 0.0001, so the quotient is always defined.
  // Coincident ends give 0.0001 / 0.0001 = 1 and thus 45 degrees, and a tip to the left of the
  // tail adds half a turn.
  struct Case {
    XY tail, tip;
    double angle;
  } cases[] = {
      {{0, 0}, {5, 0}, std::atan(0.0001 / 5)},
      {{5, 0}, {0, 0}, std::atan(0.0001 / -5) + M_PI},
      {{0, 0}, {0, 5}, std::atan(5 / 0.0001)},
      {{1, 1}, {1, 1}, M_PI / 4},
  };
  for (const Case& c : cases) {
    CPlotCanvas2D canvas;
    CSketchPainter painter;
    painter.InitStyles();
    painter.DrawArrowHead(&canvas, c.tail.x, c.tail.y, c.tip.x, c.tip.y, 3.0, 0);
    // Points 1 and 2 are the two corners of the base; the points are copied here, so they do not
    // depend on the scene.
    const auto head = OfKind(canvas, Kind2D::Polygon)[0]->points;
    // The middle of the head's base lies c back from the tip along the angle.
    const double bx = (head[1].x + head[2].x) / 2, by = (head[1].y + head[2].y) / 2;
    EXPECT_NEAR(bx, c.tip.x - 3 * std::cos(c.angle), 1e-9);
    EXPECT_NEAR(by, c.tip.y - 3 * std::sin(c.angle), 1e-9);
  }
  CPlotCanvas2D canvas;
  CSketchPainter painter;
  painter.InitStyles();
  // With the id 9 the head is joined by one line that carries the id, in the select colour.
  painter.DrawArrowHead(&canvas, 0, 0, 5, 0, 1, 9);
  const auto lines = OfKind(canvas, Kind2D::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->id, 9);
  EXPECT_EQ(lines[0]->style.colour, 0xC04040u);
}

TEST(SketchPainter, LoadFigures) {
  CPlotCanvas2D canvas;
  CSketchPainter painter;
  painter.InitStyles();
  painter.SetTextSize(&canvas, 0.5f, 16);
  // The text "x" is given but does not appear either: a zero value suppresses the whole figure.
  painter.DrawPointLoad(&canvas, XY{0, 0}, 10, 4, 0, 0, 0, "x", -1, false, 0);
  EXPECT_TRUE(canvas.Scene().Elements().empty()) << "a value of 0 draws nothing";
  // A tiny value with a reference of 0 still gives a visible arrow, since its length has a lower
  // bound of 1.5 * 0.4 = 0.6.
  painter.DrawPointLoad(&canvas, XY{0, 0}, 0, 4, 0.1, 0, 0, "", -1, false, 0);
  const auto arrow = OfKind(canvas, Kind2D::Arrow);
  ASSERT_EQ(arrow.size(), 1u);
  EXPECT_NEAR(arrow[0]->values[2], 1.5 * 0.4, 1e-6) << "length at least 1.5 heads";

  // q1 = 0, q2 = R: the top at 0.4 s above p1 and at s above p2.
  CPlotCanvas2D line;
  painter.DrawLineLoad(&line, XY{0, 0}, XY{10, 0}, 5, 2, 0, 5, 0, 0, "", "", -1);
  const auto band = OfKind(line, Kind2D::Polygon);
  ASSERT_FALSE(band.empty());
  const auto& pts = band[0]->points;  // B1, T1, T2, B2
  // With s = 2 the end without load is still 0.4 * 2 = 0.8 high, and the end at the reference load
  // of 5 has the full height of 2.
  EXPECT_NEAR(pts[1].y, 0.8, 1e-9);
  EXPECT_NEAR(pts[2].y, 2.0, 1e-9);
  // A reference of 0 draws full height, never infinite coordinates.
  CPlotCanvas2D zero;
  painter.DrawLineLoad(&zero, XY{0, 0}, XY{10, 0}, 0, 2, -3, -3, 0, 0, "-3.00", "", -1);
  EXPECT_EQ(zero.Scene().RefusedCount(), 0);
  EXPECT_FALSE(zero.Scene().Elements().empty());
}

TEST(SketchPainter, ExtrusionOfAClosedContourAndValueDiagramMinimum) {
  CPlotCanvas3D c3;
  CSketchPainter painter;
  painter.InitStyles();
  // The last point repeats the first. It is dropped, which leaves 4 corners, each at the heights 0
  // and -5, so 8 points are stored.
  painter.ExtrudeContour3D(&c3, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0, -5);
  ASSERT_EQ(c3.Scene().Contours().size(), 1u);
  EXPECT_EQ(c3.Scene().Contours().begin()->second.size(), 8u);

  CPlotCanvas3D v;
  // The values 1 and 2 are small against the reference of 100, so both are raised to the same
  // minimum of 1.5 * 0.2 * 10 = 3.
  painter.DrawValueDiagram3D(&v, {MakeXYZValue(MakeXYZ(0, 0, 0), 1), MakeXYZValue(MakeXYZ(1, 0, 0), 2)}, 100, 10,
                             MakeXYZ(0, -1, 0), "", -1);
  ASSERT_EQ(v.Scene().Elements().size(), 1u);
  for (float value : v.Scene().Elements()[0].values) EXPECT_FLOAT_EQ(value, 3.0f);  // 1.5 times 20 % of 10
  CPlotCanvas3D none;
  // A lone zero value with a reference of 0 must give no element, and no division by zero may
  // show.
  painter.DrawValueDiagram3D(&none, {MakeXYZValue(MakeXYZ(0, 0, 0), 0)}, 0, 10, MakeXYZ(0, -1, 0), "", -1);
  EXPECT_TRUE(none.Scene().Elements().empty());
}

TEST(SketchPainter, BarDiagramGeometry) {
  CPlotCanvas2D canvas;
  CSketchPainter painter;
  painter.InitStyles();
  // Four bars of width 10 with gaps of 6 take 4 * 10 + 3 * 6 = 58, so the first starts at (150 -
  // 58) / 2 = 46 and the next ones follow every 16. Heights are measured up from y = 50: 0.5 ends
  // at 50 - 25 = 25 and 1.2 at 50 - 60 = -10.
  painter.DrawBarDiagram(&canvas, XY{0, 0}, XY{150, 50}, 2, 1,
                         {ResultLabel(0x40C040, 0x4040C0, "a", 0.5, "", ""),
                          ResultLabel(0x40C040, 0x4040C0, "b", 1.2, "", ""),
                          ResultLabel(0x40C040, 0x4040C0, "c", 0.004, "", ""),
                          ResultLabel(0x40C040, 0x4040C0, "d", NAN, "", "")},
                         "", "", 10, 6, true, false);
  std::vector<std::pair<double, double>> filled;  // x and end of each filled rectangle
  for (const Element2D* r : OfKind(canvas, Kind2D::Rectangle))
    if (r->style.fillType == 0) filled.push_back({r->points[0].x, r->points[1].y});
  // Bars at x = 46, 62, 78, 94 (four bars centred); the second overflows red.
  ASSERT_EQ(filled.size(), 3u);
  // The three rectangles are the bar of "a", the bar of "b" and the red part of "b" above the full
  // height. Neither the tiny 0.004 nor the NaN gives a filled bar.
  EXPECT_DOUBLE_EQ(filled[0].first, 46);
  EXPECT_DOUBLE_EQ(filled[0].second, 25);
  EXPECT_DOUBLE_EQ(filled[1].first, 62);
  EXPECT_DOUBLE_EQ(filled[1].second, -10);
  EXPECT_DOUBLE_EQ(filled[2].second, -10);  // the red part from 0 to -10
  EXPECT_EQ(canvas.Scene().RefusedCount(), 0) << "a NaN value gives no bar";
  EXPECT_EQ(ResultLabel(0, 0, "", 0.5, "", "").m_strValueText, "0.50");
  // The text height set for the diagram stays in the style; it does not go back to the 1 of
  // InitStyles.
  EXPECT_FLOAT_EQ(painter.m_Style.m_fTextHeight, 2.0f);
}

TEST(SketchPainter, BrickPatterns) {
  // The two corners may be given in either order.
  EXPECT_EQ(CSketchPainter::MakeBrickPattern(XY{0, 0}, XY{10, 10}, 1, 2, 0).size(),
            CSketchPainter::MakeBrickPattern(XY{10, 10}, XY{0, 0}, 1, 2, 0).size());
  // A length of -1 means one derived from the height, here 2 for a height of 1. The 4 by 2 area
  // then has two rows: 2 + 2 below and 1 + 2 + 1 above.
  const auto bricks = CSketchPainter::MakeBrickPattern(XY{0, 0}, XY{4, 2}, 1, -1, 0);
  EXPECT_EQ(bricks.size(), 5u);  // two whole bricks below, a half, a whole and a half above
  // Sizes that are zero or NaN and a negative gap give an empty pattern. So does the last pair:
  // bricks of 1e-6 by 1e-6 in a 10 by 10 area would be about 1e14 pieces.
  for (auto [h, l, g] : {std::tuple{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, -1.0}, {NAN, 1.0, 0.0},
                         {1e-6, 1e-6, 0.0}})
    EXPECT_TRUE(CSketchPainter::MakeBrickPattern(XY{0, 0}, XY{10, 10}, h, l, g).empty()) << h << " " << l;
}
