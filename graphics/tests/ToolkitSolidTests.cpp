// The toolkit's 3D drawings, the retaining wall and the point-list
// routines on a recording canvas: contours, extrusions, polygons, symbols.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/PointLists.h"
#include "geometry/SBEbene.h"
#include "geometry/SBGerade.h"
#include "geometry/SBPunkt.h"
#include "foundation/Settings.h"
#include "graphics/SketchPainter.h"
#include "graphics/tests/ToolkitTestSupport.h"

using pile::plot::Element3D;
using pile::plot::Kind2D;
using pile::plot::Kind3D;
using pile::test::OfKind;

namespace {

// Pairs a recording 3D canvas with a painter whose styles are set up. The tests make a new one for
// most cases, because the element counts and indices they check include everything drawn on that
// canvas before.
struct Fixture {
  CPlotCanvas3D canvas;
  CSketchPainter painter;
  Fixture() { painter.InitStyles(); }
};

// The contour of an extrusion's handle: its point count and largest radius.
struct ContourSize {
  // Both fields stay 0 for an unknown handle, so a wrong handle shows up as a failed comparison
  // instead of an exception.
  size_t points = 0;
  double radius = 0.0;
};
// A handle is negative when the extrusion flag is clear, while the contours are stored under the
// positive number, so the sign is dropped for the lookup.
ContourSize SizeOf(const CPlotCanvas3D& c, int handle) {
  const auto it = c.Scene().Contours().find(std::abs(handle));
  if (it == c.Scene().Contours().end()) return {};
  // A contour is a flat list x, y, x, y, so half its length is the number of points.
  ContourSize s{it->second.size() / 2, 0.0};
  // Distances are measured from the origin, so the result is a radius only for contours centred
  // there. The explicit double is needed because hypot of two floats gives a float, and std::max
  // could not settle on one type.
  for (size_t i = 0; i + 1 < it->second.size(); i += 2) s.radius = std::max<double>(s.radius, std::hypot(it->second[i], it->second[i + 1]));
  return s;
}

// The scene holds floats, which near 100 lie about 8e-6 apart. Larger coordinates therefore have
// to be hit exactly, which works for the binary fractions used as stations here.
void ExpectXYZ(const pile::plot::P3& p, double x, double y, double z, const std::string& what) {
  EXPECT_NEAR(p.x, x, 1e-6) << what;
  EXPECT_NEAR(p.y, y, 1e-6) << what;
  EXPECT_NEAR(p.z, z, 1e-6) << what;
}

}  // namespace

// The chain is 100 long, so a station in per cent is also the distance along -z. The cases are a
// size growing from the post, one shrinking, a clear flag with negative sizes, and a bar.
TEST(ToolkitSolids, GradedCylindersAndBars) {
  // d1 = 2, d2 = 4: 2 at post, 4 at 50 %, 2 + 2 √(p/50) below.
  Fixture f;
  // The 10 is an upper limit: the halving of the stations ends by itself after six pieces, while
  // the limits 3 and 1 further down are reached.
  f.painter.DrawGradedCylinder3D(&f.canvas, XYZChain(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -100)), 2, 4, 28, 10);
  const auto pieces = OfKind(f.canvas, Kind3D::Extrusion);
  ASSERT_EQ(pieces.size(), 6u) << "50, 25, 12.5, 6.25, 3.125, 1.5625 per cent";
  const double stations[6] = {50, 25, 12.5, 6.25, 3.125, 1.5625};
  // Holds the size at the far end of the current piece. The first piece runs from 50 % to the
  // post, where the size is 2.
  double far = 2.0;
  for (size_t i = 0; i < 6; ++i) {
    // At p = 25 this gives 2 + 2 x 0.7071 = 3.414, a radius of 1.707; at p = 12.5 the root is 0.5
    // and the size 3.
    const double p = stations[i], nearSize = i == 0 ? 4.0 : std::min(4.0, 2.0 + 2.0 * std::sqrt(p / 50.0));
    const Element3D& e = *pieces[i];
    ExpectXYZ(e.points[0], 0, 0, -p, "piece " + std::to_string(i) + " starts at its station");
    const ContourSize n = SizeOf(f.canvas, static_cast<int>(e.values[0])), fr = SizeOf(f.canvas, static_cast<int>(e.values[1]));
    EXPECT_EQ(n.points, 28u);
    EXPECT_NEAR(n.radius, nearSize / 2, 1e-6) << i;
    EXPECT_NEAR(fr.radius, far / 2, 1e-6) << i;
    // The next piece ends where this one started, so its far contour must have this size;
    // otherwise the solid would show a step.
    far = nearSize;
  }
  EXPECT_NEAR(SizeOf(f.canvas, static_cast<int>(pieces[2]->values[0])).radius, 1.5, 1e-6) << "3 at 12.5 %";

  Fixture b;
  // With the larger size at the post there is no root curve: the size falls from 4 to 2 within the
  // first piece and stays 2.
  b.painter.DrawGradedCylinder3D(&b.canvas, XYZChain(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -100)), 4, 2, 28, 3);
  const auto down = OfKind(b.canvas, Kind3D::Extrusion);
  ASSERT_EQ(down.size(), 3u);
  EXPECT_NEAR(SizeOf(b.canvas, static_cast<int>(down[0]->values[1])).radius, 2, 1e-6) << "4 at post";
  for (const auto* e : down) EXPECT_NEAR(SizeOf(b.canvas, static_cast<int>(e->values[0])).radius, 1, 1e-6) << "2 elsewhere";

  Fixture c;
  c.painter.SetExtrusionFlag3D(&c.canvas, false);
  // A clear flag halves the contour's points, 28 to 14, and negates the handles. Negative sizes
  // still give a piece.
  c.painter.DrawGradedCylinder3D(&c.canvas, XYZChain(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -100)), -2, -4, 28, 1);
  ASSERT_EQ(OfKind(c.canvas, Kind3D::Extrusion).size(), 1u);
  EXPECT_LT(OfKind(c.canvas, Kind3D::Extrusion)[0]->values[0], 0.f) << "negated handles";
  EXPECT_EQ(SizeOf(c.canvas, static_cast<int>(OfKind(c.canvas, Kind3D::Extrusion)[0]->values[0])).points, 14u);
  // Half of 1 is 0 in integer division, so no contour can be made and the count stays at the one
  // piece from before.
  c.painter.DrawGradedCylinder3D(&c.canvas, XYZChain(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -100)), 2, 4, 1, 3);
  EXPECT_EQ(OfKind(c.canvas, Kind3D::Extrusion).size(), 1u) << "n = 1, flag clear: no contour point, nothing";

  Fixture bar;
  bar.painter.DrawGradedBar3D(&bar.canvas, XYZChain(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -10)), 1, 2, 4, 1);
  ASSERT_EQ(OfKind(bar.canvas, Kind3D::Extrusion).size(), 1u);
  const auto& contours = bar.canvas.Scene().Contours();
  // Five points, the last repeating the first to close the rectangle. Sizes 2 and 4 give half
  // widths 1 and 2, thickness 1 gives 0.5. These numbers are exact in float, so the lists can be
  // compared with ==.
  const std::vector<float> farContour{1, 0.5, 1, -0.5, -1, -0.5, -1, 0.5, 1, 0.5};
  const std::vector<float> nearContour{2, 0.5, 2, -0.5, -2, -0.5, -2, 0.5, 2, 0.5};
  EXPECT_EQ(contours.at(static_cast<int>(OfKind(bar.canvas, Kind3D::Extrusion)[0]->values[1])), farContour);
  EXPECT_EQ(contours.at(static_cast<int>(OfKind(bar.canvas, Kind3D::Extrusion)[0]->values[0])), nearContour);
}

// Several cases go on drawing on the same canvas, so the expected counts and indices include the
// elements of the calls before.
TEST(ToolkitSolids, CylindersBlocksTaperedCylindersAndAxes) {
  Fixture f;
  f.painter.DrawCylinder3D(&f.canvas, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), -2.f, 28);
  ASSERT_EQ(OfKind(f.canvas, Kind3D::Extrusion).size(), 1u);
  const ContourSize s = SizeOf(f.canvas, static_cast<int>(OfKind(f.canvas, Kind3D::Extrusion)[0]->values[0]));
  EXPECT_EQ(s.points, 28u);
  EXPECT_NEAR(s.radius, 1.0, 1e-6) << "diameter -2: radius 1";
  // The count of 1 is the cylinder drawn above; diameter 0 adds none.
  f.painter.DrawCylinder3D(&f.canvas, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 0.0);
  EXPECT_EQ(OfKind(f.canvas, Kind3D::Extrusion).size(), 1u) << "diameter 0: nothing";
  f.painter.SetExtrusionFlag3D(&f.canvas, false);
  f.painter.DrawCylinder3D(&f.canvas, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 1.0);
  // Index 1 is the second extrusion made, as the call with diameter 0 left nothing in between. Its
  // 14 points are half of the usual 28.
  const Element3D& clear = *OfKind(f.canvas, Kind3D::Extrusion)[1];
  EXPECT_LT(clear.values[0], 0.f);
  EXPECT_EQ(SizeOf(f.canvas, static_cast<int>(clear.values[0])).points, 14u);

  Fixture t;
  t.painter.SetExtrusionFlag3D(&t.canvas, false);
  // The points are sorted per coordinate: (1, 5, 0) and (0, 0, 3) give the corners (0, 0, 0) and
  // (1, 5, 3), and the axis runs between these. The diameters -2 and 4 appear as radii 1 and 2,
  // with the second one's contour at the start.
  t.painter.DrawTaperedCylinder3D(&t.canvas, MakeXYZ(1, 5, 0), MakeXYZ(0, 0, 3), -2, 4, 16);
  const Element3D& e = *OfKind(t.canvas, Kind3D::Extrusion)[0];
  ExpectXYZ(e.points[0], 0, 0, 0, "from the smaller corner");
  ExpectXYZ(e.points[1], 1, 5, 3, "to the larger");
  EXPECT_LT(e.values[0], 0.f);
  EXPECT_EQ(SizeOf(t.canvas, static_cast<int>(e.values[0])).points, 8u);
  EXPECT_NEAR(SizeOf(t.canvas, static_cast<int>(e.values[0])).radius, 2, 1e-6) << "the second diameter's contour first";
  EXPECT_NEAR(SizeOf(t.canvas, static_cast<int>(e.values[1])).radius, 1, 1e-6);

  Fixture b;
  // The y values of the two points give bottom 0 and top 2, and the block is centred on x = 5, z =
  // 5 of the second point. With w = 2 and d = 4 the first top corner is (5 + 1, 2, 5 + 2).
  b.painter.DrawBlock3D(&b.canvas, MakeXYZ(0, 0, 0), MakeXYZ(5, 2, 5), 0.0, 2, 4, 1, 0, "w", 0, "h", 0, "d");
  EXPECT_EQ(OfKind(b.canvas, Kind3D::Polygon).size(), 6u);
  EXPECT_TRUE(OfKind(b.canvas, Kind3D::Dimension).empty()) << "switches 0: faces only";
  ExpectXYZ(OfKind(b.canvas, Kind3D::Polygon)[0]->points[0], 6, 2, 7, "top corner k1 = c + (w/2, d/2)");
  // The same block is drawn again on this canvas with its switches on. Corner t2 is (4, 2, 7);
  // moved out by o = 1 along z, the dimensions start at (4, 2, 8).
  b.painter.DrawBlock3D(&b.canvas, MakeXYZ(0, 0, 0), MakeXYZ(5, 2, 5), 0.0, 2, 4, 1, 1, "w", 1, "h", 1, "d");
  const auto dims = OfKind(b.canvas, Kind3D::Dimension);
  ASSERT_EQ(dims.size(), 3u);
  ExpectXYZ(dims[0]->points[0], 4, 2, 8, "width from t2 + o n");
  ExpectXYZ(dims[1]->points[1], 4, 0, 8, "height down to the bottom");
  EXPECT_EQ(dims[2]->text, "d");

  Fixture a;
  DrawAxes3D(&a.canvas, MakeXYZ(1, 1, 1), MakeXYZ(2, 3, 4), false);
  EXPECT_EQ(OfKind(a.canvas, Kind3D::Polyline).size(), 3u);
  EXPECT_TRUE(OfKind(a.canvas, Kind3D::Text).empty());
  // The second triple holds axis lengths, not an end point: the z axis ends at 1 + 4 = 5.
  DrawAxes3D(&a.canvas, MakeXYZ(1, 1, 1), MakeXYZ(2, 3, 4), true);
  ASSERT_EQ(OfKind(a.canvas, Kind3D::Text).size(), 3u);
  EXPECT_EQ(OfKind(a.canvas, Kind3D::Text)[2]->text, "Z");
  ExpectXYZ(OfKind(a.canvas, Kind3D::Text)[2]->points[0], 1, 1, 5, "Z at the end of the z axis");

  Fixture p;
  // The null text is accepted. The element is recorded but has no extent, so Bounds finds nothing
  // to enclose.
  p.painter.PassFlagAndTexts3D(&p.canvas, 1, "a", "b", nullptr);
  ASSERT_EQ(OfKind(p.canvas, Kind3D::FlagAndTexts).size(), 1u);
  EXPECT_EQ(OfKind(p.canvas, Kind3D::FlagAndTexts)[0]->text2, "b");
  std::array<float, 6> bounds{};
  EXPECT_FALSE(p.canvas.Scene().Bounds(bounds)) << "draws nothing";
}

// The expected lists fix the order of the lines as well as their ends, so a reordered loop in the
// drawing code fails here too.
TEST(ToolkitSolids, GridsPlanesAndLines) {
  // Flattens the first two points of each polyline into six floats. It suits drawings that record
  // each line as an element of its own; further points would be dropped.
  auto lines = [](const CPlotCanvas3D& c) {
    std::vector<std::array<float, 6>> out;
    for (const auto* e : OfKind(c, Kind3D::Polyline))
      out.push_back({e->points[0].x, e->points[0].y, e->points[0].z, e->points[1].x, e->points[1].y, e->points[1].z});
    return out;
  };
  Fixture g;
  // n = 2 gives three lines per direction at the fractions 0, 1/2 and 1: first those joining side
  // P1-P2 to side P4-P3, then those across.
  CSketchPainter::DrawQuadGrid3D(&g.canvas, MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0), 2);
  const std::vector<std::array<float, 6>> expected{{0, 0, 0, 0, 1, 0},     {0.5f, 0, 0, 0.5f, 1, 0}, {1, 0, 0, 1, 1, 0},
                                                   {0, 0, 0, 1, 0, 0},     {0, 0.5f, 0, 1, 0.5f, 0}, {0, 1, 0, 1, 1, 0}};
  EXPECT_EQ(lines(g.canvas), expected);
  Fixture zero;
  CSketchPainter::DrawQuadGrid3D(&zero.canvas, MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0), 0);
  EXPECT_EQ(lines(zero.canvas), (std::vector<std::array<float, 6>>{{0, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0}}));
  Fixture none;
  CSketchPainter::DrawQuadGrid3D(&none.canvas, MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0), -1);
  CSketchPainter::DrawBoxDiagonalGrids3D(&none.canvas, MakeXYZ(0, 0, 0), MakeXYZ(2, 4, 6), -1);
  EXPECT_TRUE(none.canvas.Scene().Elements().empty());

  Fixture box;
  CSketchPainter::DrawBoxDiagonalGrids3D(&box.canvas, MakeXYZ(0, 0, 0), MakeXYZ(2, 4, 6), 2);
  const auto l = lines(box.canvas);
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[1], (std::array<float, 6>{0, 2, 3, 2, 2, 3}));
  EXPECT_EQ(l[5], (std::array<float, 6>{2, 0, 6, 2, 4, 6}));
  EXPECT_EQ(l[7], (std::array<float, 6>{1, 2, 0, 1, 2, 6}));

  // Given by the origin O and the vectors U = (1, 0, 0) and V = (0, 2, 0), so the fourth corner O
  // + U + V is (1, 2, 0).
  const CSBEbene plane(CSBPunkt(0, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 2, 0));
  Fixture edges;
  // The first flag chooses edge lines over a filled polygon, the second all four corners over the
  // triangle O, O + U, O + V.
  edges.painter.DrawPlane3D(&edges.canvas, plane, true, true);
  EXPECT_EQ(lines(edges.canvas), (std::vector<std::array<float, 6>>{
                                     {0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 2, 0}, {1, 2, 0, 0, 2, 0}, {0, 2, 0, 0, 0, 0}}));
  Fixture triangle;
  triangle.painter.DrawPlane3D(&triangle.canvas, plane, true, false);
  EXPECT_EQ(lines(triangle.canvas),
            (std::vector<std::array<float, 6>>{{0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 2, 0}, {0, 2, 0, 0, 0, 0}}));
  Fixture face;
  face.painter.DrawPlane3D(&face.canvas, plane, false, true);
  ASSERT_EQ(OfKind(face.canvas, Kind3D::Polygon).size(), 1u);
  ExpectXYZ(OfKind(face.canvas, Kind3D::Polygon)[0]->points[2], 1, 2, 0, "O + U + V third");

  Fixture line;
  const CSBGerade g2(CSBPunkt(0, 0, 0), CSBPunkt(0, 0, 3));
  // The checks below count over these three calls together: one polyline and one solid with a
  // 28-point contour.
  line.painter.DrawGeoLine3D(&line.canvas, g2, -1);
  line.painter.DrawGeoLine3D(&line.canvas, g2, 0);
  line.painter.DrawGeoLine3D(&line.canvas, g2, 0.5);
  EXPECT_EQ(OfKind(line.canvas, Kind3D::Polyline).size(), 1u);
  ASSERT_EQ(OfKind(line.canvas, Kind3D::Extrusion).size(), 1u);
  EXPECT_EQ(SizeOf(line.canvas, static_cast<int>(OfKind(line.canvas, Kind3D::Extrusion)[0]->values[0])).points, 28u);

  CPlotCanvas2D flat;
  // A single point has no segment. Four points give three elements, one per segment, because the
  // line is not closed.
  CSketchPainter::DrawPolyline(&flat, {{0, 0}});
  EXPECT_TRUE(flat.Scene().Elements().empty());
  CSketchPainter::DrawPolyline(&flat, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(flat.Scene().Elements().size(), 3u);
}

// Covers the symbols that take part of their look from the painter, and checks which style is left
// behind on the canvas and in the painter.
TEST(ToolkitSolids, SymbolsMarkersTipsAndSupports) {
  Fixture d;
  // The symbol's size comes from this field and arrives negated as -2.
  d.painter.m_Style.m_dAux = 2;
  d.painter.DrawDirectedSymbol3D(&d.canvas, MakeXYZ(1, 2, 3), 1, MakeXYZ(0, 2, 5));
  const auto symbols = OfKind(d.canvas, Kind3D::DirectedSymbol);
  ASSERT_EQ(symbols.size(), 1u);
  // Of the direction (0, 2, 5) only zero or not zero matters; the lengths 2 and 5 are lost.
  ExpectXYZ(symbols[0]->points[1], 0, -1, -1, "-1 for the non-zero components");
  ExpectXYZ(symbols[0]->points[2], 0, 0, 0, "second direction zero");
  EXPECT_EQ(symbols[0]->values[0], -2.f);
  EXPECT_EQ(symbols[0]->colour, 0x4040C0u) << "the highlight colour";
  const auto block = OfKind(d.canvas, Kind3D::Polygon);
  ASSERT_EQ(block.size(), 6u) << "kind 1: a closed block behind, along z";
  // The symbol's point has z = 3, so the first two faces lie at z = 1.7 and 1.5, both
  // perpendicular to z.
  for (const auto& p : block[0]->points) EXPECT_NEAR(p.z, 3 - 1.3, 1e-6);
  for (const auto& p : block[1]->points) EXPECT_NEAR(p.z, 3 - 1.5, 1e-6);
  d.painter.DrawDirectedSymbol3D(&d.canvas, MakeXYZ(1, 2, 3), 0, MakeXYZ(0, 2, 5));
  EXPECT_EQ(OfKind(d.canvas, Kind3D::DirectedSymbol).size(), 1u) << "kind 0";

  Fixture a;
  a.painter.DrawAxesSymbol3D(&a.canvas, MakeXYZ(1, 2, 3), MakeXYZ(0, 5, 0), 1.5);
  const auto axes = OfKind(a.canvas, Kind3D::DirectedSymbol);
  ASSERT_EQ(axes.size(), 1u);
  ExpectXYZ(axes[0]->points[1], 0, -1, 0, "(-0, -1, -0)");
  // Negating a zero component gives -0, which EXPECT_NEAR cannot tell from 0, so the sign bit is
  // checked by itself.
  EXPECT_TRUE(std::signbit(axes[0]->points[1].x)) << "-0";
  ExpectXYZ(axes[0]->points[2], 0, 1, 0, "(0, 1, 0)");
  EXPECT_FALSE(std::signbit(axes[0]->points[2].x));
  EXPECT_EQ(axes[0]->values[0], -1.5f);
  EXPECT_EQ(a.canvas.Scene().Style().colour, 0u) << "the style comes back";
  // Pyramids in the renderer's scene: along y only.
  for (size_t i = 0; i < axes[0]->triangles.size(); i += 3) EXPECT_NEAR(axes[0]->triangles[i + 0], 1, 0.5);

  Fixture m;
  // Leaves three axis lines in different colours and two texts: the coordinates with two decimals,
  // then the name.
  m.painter.MarkPoint3D(&m.canvas, MakeXYZ(1, 2, 3), 3, true, true, 0xFF, "P1");
  ASSERT_EQ(OfKind(m.canvas, Kind3D::Polyline).size(), 3u);
  EXPECT_EQ(OfKind(m.canvas, Kind3D::Polyline)[0]->colour, 0x4040C0u);
  EXPECT_EQ(OfKind(m.canvas, Kind3D::Polyline)[2]->colour, 0xC04040u);
  const auto texts = OfKind(m.canvas, Kind3D::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "(1.00,2.00,3.00)");
  EXPECT_EQ(texts[1]->text, "P1");

  Fixture t;
  t.painter.DrawArrowTip3D(&t.canvas, MakeXYZ(0, 0, 0), 2);
  const auto faces = OfKind(t.canvas, Kind3D::Polygon);
  ASSERT_EQ(faces.size(), 4u) << "four sides, the base open";
  // The tip lies at the origin and size 2 is its length along -y; the base reaches 1 to either
  // side.
  ExpectXYZ(faces[0]->points[1], -1, -2, 1, "first triangle");

  Fixture c;
  c.painter.DrawClampedEdge3D(&c.canvas, MakeXYZ(5, 0, 0), MakeXYZ(7, 3, -2), 1, 4);
  const auto strips = OfKind(c.canvas, Kind3D::Extrusion);
  // Four strips for n = 4 and the face, which is drawn last.
  ASSERT_EQ(strips.size(), 5u);
  const auto& contours = c.canvas.Scene().Contours();
  // Side 1: strips from a = 7 to the face at b = 5; x negated by the extrusion.
  EXPECT_EQ(contours.at(static_cast<int>(strips[0]->values[0])), (std::vector<float>{-7, -1, -5, 0}));
  // The first strip ends at y = 0 and the fourth at y = 3, so n strips divide the height 3 into n
  // - 1 steps of 1. Each starts one step lower, which gives the slant.
  EXPECT_EQ(contours.at(static_cast<int>(strips[3]->values[0])), (std::vector<float>{-7, 2, -5, 3}));
  EXPECT_EQ(contours.at(static_cast<int>(strips[4]->values[0])), (std::vector<float>{-5, 3, -5, 0}));
  Fixture five;
  // With n = 1 there would be no step to divide the height into, and the drawing uses 5 strips
  // instead. Index 5 is therefore the face.
  five.painter.DrawClampedEdge3D(&five.canvas, MakeXYZ(5, 0, 0), MakeXYZ(7, 3, -2), 2, 1);
  EXPECT_EQ(OfKind(five.canvas, Kind3D::Extrusion).size(), 6u) << "n = 1: 5 strips and the face";
  EXPECT_EQ(five.canvas.Scene().Contours().at(static_cast<int>(OfKind(five.canvas, Kind3D::Extrusion)[5]->values[0]))[0],
            -7.f)
      << "side 2: the face at p2.x";

  Fixture p;
  p.painter.DrawPinSupport3D(&p.canvas, {0, 0}, 0, -4, 1);
  EXPECT_EQ(OfKind(p.canvas, Kind3D::Extrusion).size(), 1u);
  EXPECT_EQ(OfKind(p.canvas, Kind3D::Polygon).size(), 8u) << "two pyramids of four faces";

  Fixture fig;
  fig.painter.DrawFigure3D(&fig.canvas, MakeXYZ(0, 0, 10), 1, true, false);
  EXPECT_EQ(OfKind(fig.canvas, Kind3D::Extrusion).size(), 7u);
  // The figure does not put the painter's colour back, so a caller who draws on must set it again.
  EXPECT_EQ(fig.painter.m_Style.m_nColor, 0xC04040) << "left at the last group's colour";

  Fixture x;
  x.painter.ExtrudeContourBetween3D(&x.canvas, {{0, 0}, {1, 0}, {0, 1}}, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 2));
  EXPECT_EQ(x.painter.m_Contours.size(), 1u);
  x.painter.ExtrudeContourBetween3D(&x.canvas, {}, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 2));
  EXPECT_EQ(x.painter.m_Contours.size(), 1u) << "an empty contour: nothing";
  // Uses the handle kept by the first extrusion, so a contour can serve several solids.
  x.painter.DrawExtrusion3D(&x.canvas, MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), x.painter.m_Contours[0].m_nHandle, -1);
  const Element3D& same = *OfKind(x.canvas, Kind3D::Extrusion).back();
  EXPECT_EQ(same.values[0], same.values[1]) << "-1: the same contour at both ends";
}

// Works on boxes read back from the recorded contours, since the drawing itself returns nothing
// about where its bricks lie.
TEST(ToolkitSolids, MasonryPanelWithOpenings) {
  // Draws the same 10 by 5 panel with the given opening and returns its bricks as boxes, so the
  // cases differ in the opening alone.
  auto bricks = [](double cx1, double cy1, double cx2, double cy2) {
    CPlotCanvas3D c;
    CSketchPainter::DrawMasonryWithOpening3D(&c, {0, 0}, {10, 5}, 0, 0.3, {cx1, cy1}, {cx2, cy2}, 0x3060C0, 0xC0C0C0,
                                             0.5, 0.01, 1, 1, 0, -1, -1, -1, false);
    std::vector<std::array<double, 4>> out;  // x1, y1, x2, y2 of each brick box
    for (const pile::plot::Element3D& e : c.Scene().Elements()) {
      // The core is an extrusion as well; the brick colour is what separates the two.
      if (e.colour != 0x3060C0u || e.kind != Kind3D::Extrusion) continue;
      const auto& xy = c.Scene().Contours().at(static_cast<int>(e.values[0]));
      // The extrusion stores x negated, so the sign is turned back. The corners run from the lower
      // left up and then to the right: point 0 gives x1 and y1, point 1 gives y2 and point 2 gives
      // x2.
      out.push_back({-xy[0], xy[1], -xy[4], xy[3]});
    }
    return out;
  };
  // Compares with a tolerance because the corners have been through float.
  auto has = [](const std::vector<std::array<double, 4>>& list, std::array<double, 4> b) {
    for (const auto& x : list)
      if (std::abs(x[0] - b[0]) < 1e-6 && std::abs(x[1] - b[1]) < 1e-6 && std::abs(x[2] - b[2]) < 1e-6 &&
          std::abs(x[3] - b[3]) < 1e-6)
        return true;
    return false;
  };
  // Bricks that merely touch the edge of the opening do not count, as the limits are drawn in by
  // 1e-6. A hit also reports the brick itself, which a plain false would not show.
  auto overlaps = [](const std::vector<std::array<double, 4>>& list, double x1, double y1, double x2, double y2) {
    for (const auto& b : list)
      if (b[0] < x2 - 1e-6 && b[2] > x1 + 1e-6 && b[1] < y2 - 1e-6 && b[3] > y1 + 1e-6) {  // floats in the contours
        ADD_FAILURE() << "brick " << b[0] << " " << b[1] << " " << b[2] << " " << b[3];
        return true;
      }
    return false;
  };
  // Both corners of the opening at (0, 0) enclose no area, so this is the uncut panel.
  const auto whole = bricks(0, 0, 0, 0);
  // Bricks 1.0 long with joints 0.05: the first row from x 0, the second offset by half a brick.
  EXPECT_TRUE(has(whole, {0, 0, 1, 0.5}));
  // The second row starts at y = 0.5 + 0.05. Half of brick and joint is 0.525, so its first brick
  // would run from -0.525 to 0.475 and is cut at the panel's edge x = 0.
  EXPECT_TRUE(has(whole, {0, 0.55, 0.475, 1.05}));
  const auto cut = bricks(2, 1, 4, 3);
  EXPECT_FALSE(overlaps(cut, 2, 1, 4, 3)) << "the opening stays free";
  // Splitting can add pieces and the opening removes bricks; the limit catches a drawing that
  // breaks bricks up without need.
  EXPECT_LT(cut.size(), whole.size() + 6);
  // The cut rules: a brick reaching in from below ends at the opening's
  // lower edge.
  EXPECT_TRUE(has(cut, {2.625, 0.55, 3.625, 1})) << "reaching in from below: cut down to y 1";
  EXPECT_TRUE(has(cut, {1.575, 0.55, 2, 1.05})) << "one corner inside: the part beside the opening";
  EXPECT_TRUE(has(cut, {2, 0.55, 2.575, 1})) << "and the rest below it, a brick of its own";
  // An opening narrower than a brick: the bricks around it are split, the opening stays free.
  const auto narrow = bricks(4.2, 1.2, 4.4, 3.7);
  EXPECT_FALSE(overlaps(narrow, 4.2, 1.2, 4.4, 3.7));
  EXPECT_TRUE(has(narrow, {3.675, 1.65, 4.2, 2.15})) << "a brick without a corner inside: the part left of it";
  EXPECT_TRUE(has(narrow, {4.4, 1.65, 4.675, 2.15})) << "and the part right of it, full height";

  // The core: made smaller by r = 0.075 on every side, z from 0.075 to 0.225.
  CPlotCanvas3D c;
  CSketchPainter::DrawMasonryPanel3D(&c, {0, 0}, {10, 5}, 0, 0.3, 0x3060C0, 0xC0C0C0, 0.5, 0.01, 1, 1, 0, -1, -1, -1,
                                     false);
  // The core is the first element drawn, before the bricks.
  const Element3D& core = c.Scene().Elements()[0];
  EXPECT_EQ(core.colour, 0xC0C0C0u);
  ExpectXYZ(core.points[0], 0, 0, 0.225, "core extruded from the higher z");
  ExpectXYZ(core.points[1], 0, 0, 0.075, "to the lower");
  const auto& xy = c.Scene().Contours().at(static_cast<int>(core.values[0]));
  EXPECT_NEAR(-xy[0], 0.075, 1e-6);
  EXPECT_NEAR(-xy[4], 9.925, 1e-6);
  EXPECT_EQ(c.Scene().Style().colour, 0u) << "the default style sent back";
}

// Checks the computed points first, then the 2D and 3D drawings made with the same measures, so a
// failure in the geometry can be told from one in the drawing.
TEST(ToolkitSolids, RetainingWall) {
  XY O[11], D[8], L[4];
  double a = 0;
  CSketchPainter::ComputeRetainingWallGeometry(O, D, L, 500, 400, 200, 0, 0, 50, &a);
  // O0 to O5 go round the wall with its foot, which is 50 thick and reaches out to x = 150. O6, O8
  // and O9 bound the soil, 400 high, and O7 and O10 mark the water at 200.
  const XY expectedO[11] = {{0, 0},      {0, 500},    {50, 500},  {50, 50},  {150, 50}, {150, 0},
                            {-400, 0},   {-400, 200}, {-400, 400}, {0, 400}, {0, 200}};
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(O[i].x, expectedO[i].x, 1e-9) << "O" << i;
    EXPECT_NEAR(O[i].y, expectedO[i].y, 1e-9) << "O" << i;
  }
  EXPECT_EQ(D[0].x, -450);
  EXPECT_EQ(D[2].x, -500);
  EXPECT_EQ(L[0].x, -400);
  EXPECT_EQ(L[0].y, 500);
  EXPECT_EQ(L[2].y, 550);
  // This 40 comes back below as the measure for the load bands.
  EXPECT_EQ(a, 40);
  // The first angle, 2, exceeds pi/2 = 1.571 and is dropped, since its tangent would tilt the wall
  // the wrong way. The second raises the soil at its far edge by 400 tan 0.2, about 81.
  CSketchPainter::ComputeRetainingWallGeometry(O, D, L, 500, 400, 200, 2, 0.2, 50, &a);
  EXPECT_EQ(O[1].x, 0) << "an inclination beyond a quarter turn counts as 0";
  EXPECT_NEAR(O[8].y, 400 + 400 * std::tan(0.2), 1e-9);

  CPlotCanvas2D c2;
  CSketchPainter p;
  p.InitStyles();
  // The frame runs from the outermost D point at -500 to the end of the foot at 150. Its top of
  // 590 equals 550, the upper L value, plus 40.
  const XYPair frame = p.DrawRetainingWall(&c2, 500, 400, 200, 0, 0, 10, 20, 50, 1, 2, 3, 4, 5, 6, true, true, 1);
  EXPECT_EQ(frame.p1.x, -500);
  EXPECT_EQ(frame.p1.y, 0);
  EXPECT_EQ(frame.p2.x, 150);
  EXPECT_EQ(frame.p2.y, 590) << "without the text height";
  const auto polygons = OfKind(c2, Kind2D::Polygon);
  ASSERT_GE(polygons.size(), 6u);
  // The indices fix the drawing order: the water must come after the soil or it would be covered,
  // and the wall follows both.
  pile::test::ExpectPoints(*polygons[0], {{0, 0}, {-400, 0}, {-400, 400}, {0, 400}}, "soil");
  EXPECT_EQ(polygons[0]->style.colour, g_SchemeColors[11]);
  pile::test::ExpectPoints(*polygons[2], {{0, 0}, {-400, 0}, {-400, 200}, {0, 200}}, "water over the soil");
  EXPECT_EQ(polygons[2]->style.fillType, 1);
  EXPECT_EQ(polygons[4]->style.colour, 0x808080u);
  const auto dims = OfKind(c2, Kind2D::Dimension);
  ASSERT_EQ(dims.size(), 2u);
  // The measures 200 and 400 are shown divided by 100, so lengths go in as centimetres.
  EXPECT_EQ(dims[0]->text, "2.00 m");
  EXPECT_EQ(dims[0]->id, 2);
  EXPECT_EQ(dims[1]->text, "4.00 m");
  const auto texts = pile::test::Texts(c2);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "10.00 kN/m²"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "20.00 kN/m²"), texts.end());
  // The style is left as the wall was drawn.
  EXPECT_EQ(p.m_Style.m_nColor, 0);
  EXPECT_EQ(p.m_Style.m_nFillColor, 0x808080);
  EXPECT_EQ(p.m_Style.m_nFillType, 0);
  EXPECT_EQ(p.m_Style.m_nFontSize, 16);
  EXPECT_GT(p.m_Style.m_fTextHeight, 0.f);
  EXPECT_EQ(c2.Scene().RefusedCount(), 0);

  CPlotCanvas3D c3;
  CPlotCanvas2D measure;
  // The 3D drawing needs a 2D control to measure its texts. It is handed back empty, which the
  // last check makes sure of.
  const XYPair frame3 = CSketchPainter::DrawRetainingWall3D(&c3, &measure, 500, 400, 200, 0, 0, 10, 20, 50, true, true, 1);
  EXPECT_GT(frame3.p2.y, 590) << "raised by the text height";
  const auto bodies = OfKind(c3, Kind3D::Extrusion);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[0]->colour, g_SchemeColors[12]);
  EXPECT_EQ(bodies[2]->colour, 0x808080u);
  // The cross-section is swept along -z by the wall's height of 500.
  ExpectXYZ(bodies[0]->points[1], 0, 0, -500, "swept to -H");
  EXPECT_EQ(OfKind(c3, Kind3D::Dimension).size(), 2u);
  const auto bands = OfKind(c3, Kind3D::ValueDiagram);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0]->text, "10.00 kN/m²");
  // The larger load, 20, fills the whole band size of 0.8 x 40 = 32.
  EXPECT_NEAR(bands[1]->values[0], 0.8 * 40, 1e-4) << "the larger band shows the full size";
  EXPECT_TRUE(measure.Scene().Elements().empty()) << "the measuring control is cleared";
}

TEST(ToolkitPointLists, ListRoutinesAndTriangles) {
  std::vector<int> ints{3, 1, 3, 2, 1};
  // The first of equal numbers stays in its place, so the order of the list is kept.
  RemoveDuplicateInts(&ints);
  EXPECT_EQ(ints, (std::vector<int>{3, 1, 2}));
  std::vector<int> sort{2, 3, 1};
  SortInts(&sort, true);
  EXPECT_EQ(sort, (std::vector<int>{1, 2, 3}));
  SortInts(&sort, false);
  EXPECT_EQ(sort, (std::vector<int>{3, 2, 1}));
  XYZVector points{MakeXYZ(0, 0, 0), MakeXYZ(0.00005, 0, 0), MakeXYZ(1, 0, 0)};
  // The first two points are 0.00005 apart and count as one; the result is the number of points
  // left.
  EXPECT_EQ(RemoveCoincidentXYZ(&points), 2);
  FloatTripleVector none;
  EXPECT_EQ(ReverseFloatTriples(&none), 0);
  FloatTripleVector triples{{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(ReverseFloatTriples(&triples), 2);
  EXPECT_EQ(triples[0].x, 4);
  FloatTripleVector copy{{9, 9, 9}};
  // Assigning replaces the old contents, while AppendXYVector below adds to them: 1 + 2 = 3.
  AssignFloatTriples(triples, &copy);
  EXPECT_EQ(copy.size(), 2u);
  XYVector xy{{1, 1}};
  AppendXYVector({{2, 2}, {3, 3}}, &xy);
  EXPECT_EQ(xy.size(), 3u);
  XYZVectorVector list{{MakeXYZ(0, 0, 0)}};
  AssignPolygonList({{MakeXYZ(1, 1, 1)}, {MakeXYZ(2, 2, 2)}}, &list);
  EXPECT_EQ(list.size(), 2u);
  CSBPunkt a(1, 2, 3), b(4, 5, 6);
  SwapPunkt(&a, &b);
  EXPECT_EQ(a.x, 4);
  EXPECT_EQ(b.z, 3);

  CPlotCanvas3D c;
  CSketchPainter p;
  XYZVectorVector target{{MakeXYZ(9, 9, 9)}};
  // An empty polygon returns before the target is cleared, so a caller can find old triangles
  // there and must go by the result 0.
  EXPECT_EQ(p.TriangulatePolygon3D(&c, {}, &target), 0);
  EXPECT_EQ(target.size(), 1u) << "an empty polygon leaves the target";
  // Four corners give two triangles, and they replace the old entry instead of joining it. Each
  // has four points, the last equal to the first.
  EXPECT_EQ(p.TriangulatePolygon3D(&c, {MakeXYZ(0, 0, 0), MakeXYZ(2, 0, 0), MakeXYZ(2, 1, 0), MakeXYZ(0, 1, 0)}, &target),
            2);
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(target[0].size(), 4u) << "closed triangles";
  EXPECT_EQ(target[0][0].x, target[0][3].x);
  // The target held two triangles before and holds one now: the list call also replaces. The three
  // points on one line enclose no area and add nothing.
  EXPECT_EQ(p.TriangulatePolygons3D(&c, {{MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 1, 0)},
                                         {MakeXYZ(0, 0, 0), MakeXYZ(1, 1, 1), MakeXYZ(2, 2, 2)}},
                                    &target),
            1)
      << "a straight polygon gives none";
  EXPECT_EQ(target.size(), 1u);
  // The 3D control's triangulation calls keep their last result.
  const float square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // Two triangles of three points with three coordinates make 18 floats.
  EXPECT_EQ(c.TriangulatePolygon(4, square), 18);
  float out[18];
  // The length must match exactly. The refused call with 17 must leave the stored result in place,
  // as the next call still reads it.
  EXPECT_EQ(c.GetTriangulation(out, 17), 0) << "another length: nothing";
  EXPECT_EQ(c.GetTriangulation(out, 18), 18);
}
