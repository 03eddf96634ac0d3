// The scenes without Qt: extents, refusals, picking, restyling, menus, the
// 3D extrusion frame, the view state and the triangulator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/plot/Raster3D.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "platform/plot/Triangulator.h"

using namespace pile::plot;

namespace {
// Every Scene2D in these tests measures its texts with this one object, so no font or Qt is
// needed. The scenes are given its address, hence it stands at namespace scope and outlives them
// all.
const FixedPitchMeasure kMeasure;
// Being a namespace constant it can be used inside the captureless lambdas of the change tables,
// which have to convert to plain function pointers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// The line runs from (-3, 7) down to (5, -2), so the box has to sort each axis by itself: y1 is -2
// although the first end has y 7. A scene must also be usable again after Clear, which the menu
// entry added last checks.
TEST(Scene2D, InvisibleLineCountsForExtentsAndClearDropsEverything) {
  Scene2D s(&kMeasure);
  s.SetDrawStyle(0xFFFFFF, 4, 3, false);
  s.AddLine(-3, 7, 5, -2);
  s.AddMenuItem("Bemaßung zeichnen", 30, true, true);
  const Box b = s.WorldExtents();
  EXPECT_EQ(b.x1, -3);
  EXPECT_EQ(b.y1, -2);
  EXPECT_EQ(b.x2, 5);
  EXPECT_EQ(b.y2, 7);
  s.Clear();
  EXPECT_TRUE(s.Elements().empty());
  EXPECT_TRUE(s.Menu().empty());
  EXPECT_TRUE(s.WorldExtents().empty);
  s.AddMenuItem("Neu", 40, true, false);
  ASSERT_EQ(s.Menu().size(), 1u);
  EXPECT_EQ(s.Menu()[0].command, 40);
}

// One bad number anywhere is enough to refuse a whole element; in the polygon it is the x of the
// last corner alone. A refused call returns false, raises the counter and leaves no element
// behind, so the box of the one good line stays finite.
TEST(Scene2D, NonFiniteElementsAreRefusedAndCountedTheDrawingGoesOn) {
  Scene2D s(&kMeasure);
  const double xs[3] = {0, 1, kNaN}, ys[3] = {0, 1, 2};
  EXPECT_FALSE(s.AddLine(0, 0, kNaN, 1));
  EXPECT_FALSE(s.AddPolygon(3, xs, ys));
  EXPECT_FALSE(s.AddText(0, 0, 0, INFINITY, "x"));
  EXPECT_FALSE(s.AddDimension(0, 0, 1, 1, 0, 0, kNaN, 1, "1 m"));
  EXPECT_TRUE(s.AddLine(0, 0, 1, 1));
  EXPECT_EQ(s.RefusedCount(), 4);
  EXPECT_EQ(s.Elements().size(), 1u);
  EXPECT_TRUE(std::isfinite(s.WorldExtents().x2));
}

// A count of zero or less returns true: there is nothing to draw, which is not a refusal, and the
// null arrays must not be read. At the other end there is no upper limit that would cut a polygon
// short.
TEST(Scene2D, AbsurdCountsDrawNothingOrEverything) {
  Scene2D s(&kMeasure);
  EXPECT_TRUE(s.AddPolygon(0, nullptr, nullptr));
  EXPECT_TRUE(s.AddPolygon(-5, nullptr, nullptr));
  EXPECT_TRUE(s.Elements().empty());
  std::vector<double> x(1000000), y(1000000);
  // The angle reaches 10 radians, so the million points run a good one and a half times round the
  // unit circle, all of them finite.
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::cos(i * 1e-5), y[i] = std::sin(i * 1e-5);
  EXPECT_TRUE(s.AddPolygon(static_cast<int>(x.size()), x.data(), y.data()));
  EXPECT_EQ(s.Elements()[0].points.size(), 1000000u);
}

// Pick gives an index into Elements(), or -1 for no hit; the index may be used directly here only
// where a hit is certain. The id and the selection value set by SetElementId hold for all elements
// added afterwards, until the next call.
TEST(Scene2D, PickFindsTopmostSelectableElementAndSelectionSwitch) {
  Scene2D s(&kMeasure);
  s.SetElementId(7, 2);
  s.AddLine(0, 0, 10, 0);
  s.SetElementId(8, 0);  // only carries its id
  s.AddLine(0, 5, 10, 5);
  s.SetElementId(9, 3);
  s.SetDrawStyle(0, 0, 0, true);
  const double xs[4] = {2, 4, 4, 2}, ys[4] = {-1, -1, 1, 1};
  s.AddPolygon(4, xs, ys);
  s.SetElementId(0, 0);
  // The point lies 0.5 from the line of id 7, outside the tolerance of 0.1, so it is the inside of
  // the polygon that counts, not its edges.
  EXPECT_EQ(s.Elements()[s.Pick({3, 0.5}, 0.1)].id, 9);  // inside the later polygon
  EXPECT_EQ(s.Elements()[s.Pick({8, 0.05}, 0.1)].id, 7);
  // This point lies exactly on the line of id 8, which was added with selection value 0 and is
  // therefore passed over until EnableSelection(true) below. The next point is 2 away from the
  // nearest line and misses for its distance.
  EXPECT_EQ(s.Pick({8, 5}, 0.1), -1);
  EXPECT_EQ(s.Pick({8, 3}, 0.1), -1);
  s.EnableSelection(true);
  EXPECT_EQ(s.Elements()[s.Pick({8, 5}, 0.1)].id, 8);
}

// The return value is the number of elements restyled: the line and the text of id 3 make 2. The
// last line has id 0 and must keep its colour.
TEST(Scene2D, SetElementStyleRestylesEveryElementOfTheId) {
  Scene2D s(&kMeasure);
  s.SetElementId(3, 2);
  s.AddLine(0, 0, 1, 0);
  s.AddText(0, 0, 0, 1, "x");
  s.SetElementId(0, 0);
  s.AddLine(0, 1, 1, 1);
  EXPECT_EQ(s.SetElementStyle(3, 0x4040C0, 1, 3), 2);
  EXPECT_EQ(s.Elements()[0].style.colour, 0x4040C0u);
  EXPECT_EQ(s.Elements()[1].style.lineType, 1);
  EXPECT_EQ(s.Elements()[2].style.colour, 0u);
}

// Here true means accepted, not visible: with both ends at (4, 4) the dimension is stored as an
// element without pieces, so indexes into Elements() still count it.
TEST(Scene2D, DimensionWithCoincidentEndsIsAcceptedAndABlankTextShowsNothing) {
  Scene2D s(&kMeasure);
  EXPECT_TRUE(s.AddDimension(4, 4, 4, 4, 0, 0, 0, 0, " "));
  EXPECT_TRUE(s.Elements()[0].pieces.empty());
  EXPECT_TRUE(s.AddDimension(0, 0, 10, 0, 0, -0.001, 1, 0.5, "   "));
  for (const Piece& p : s.Elements()[1].pieces) EXPECT_NE(p.type, Piece::Type::Text);
}

// Switching auto scale off freezes the window at the extents of that moment, so the line to 20
// leaves x2 at 10. Four zeros are no window of their own but ask for the whole drawing, which
// gives 20. With auto scale on the window grows with each line again, until an explicit window is
// set.
TEST(Scene2D, ViewWindowFollowsOrStays) {
  Scene2D s(&kMeasure);
  s.AddLine(0, 0, 10, 10);
  s.SetAutoScale(false);
  s.AddLine(0, 0, 20, 20);
  EXPECT_EQ(s.VisibleWindow().x2, 10);
  s.SetViewWindow(0, 0, 0, 0);
  EXPECT_EQ(s.VisibleWindow().x2, 20);
  s.SetAutoScale(true);
  s.AddLine(0, 0, 30, 30);
  EXPECT_EQ(s.VisibleWindow().x2, 30);
  s.SetViewWindow(1, 2, 3, 4);
  EXPECT_EQ(s.VisibleWindow().y2, 4);
}

// A single point has no width to divide by. With a unit box around it the scale stays finite, and
// (5, 5) lands in the middle of the 100 pixels, at 50. The empty box on a target of no size must
// give a finite scale too.
TEST(Scene2D, FitTransformOfADegenerateWindowUsesAUnitBox) {
  Box point;
  point.Add(Pt{5, 5});
  const ViewTransform t = FitTransform(point, 0, 0, 100, 100);
  EXPECT_TRUE(std::isfinite(t.scale));
  EXPECT_NEAR(t.ToPixel({5, 5}).x, 50, 1e-9);
  const ViewTransform e = FitTransform(Box{}, 0, 0, 0, 0);
  EXPECT_TRUE(std::isfinite(e.scale));
}

// What is drawn of a scene is kept while its revision stays: every call
// that changes what is drawn, or the state later calls draw with, gives a
// new one; a call that changes nothing keeps it.
TEST(Scene2D, EveryChangeGivesANewRevisionARepeatedSettingNone) {
  // Each lambda makes one call on a prepared scene; `changes` tells whether the revision must
  // differ afterwards. Even a refused line gives a new one, although it adds no element.
  struct Case {
    const char* what;
    void (*change)(Scene2D&);
    bool changes;
  } cases[] = {
      {"element", [](Scene2D& s) { s.AddLine(0, 0, 1, 1); }, true},
      {"refused element", [](Scene2D& s) { s.AddLine(kNaN, 0, 1, 1); }, true},
      {"restyled element", [](Scene2D& s) { s.SetElementStyle(7, 0xFF, 1, 0); }, true},
      {"title", [](Scene2D& s) { s.SetTitle("Spundwand", 36, 25); }, true},
      {"menu entry", [](Scene2D& s) { s.AddMenuItem("Bemaßung zeichnen", 30, true, true); }, true},
      {"view window", [](Scene2D& s) { s.SetViewWindow(-5, -5, 5, 5); }, true},
      {"draw style", [](Scene2D& s) { s.SetDrawStyle(0x123456, 1, 0, true); }, true},
      {"element id", [](Scene2D& s) { s.SetElementId(8, 2); }, true},
      {"selection", [](Scene2D& s) { s.EnableSelection(true); }, true},
      {"auto scale off", [](Scene2D& s) { s.SetAutoScale(false); }, true},
      {"clear", [](Scene2D& s) { s.Clear(); }, true},
      {"the whole drawing again", [](Scene2D& s) { s.SetViewWindow(0, 0, 0, 0); }, false},
      {"the same draw style", [](Scene2D& s) { s.SetDrawStyle(0x00FF00, 0, 3, false); }, false},
      {"the same element id", [](Scene2D& s) { s.SetElementId(7, 2); }, false},
      {"auto scale on again", [](Scene2D& s) { s.SetAutoScale(true); }, false},
  };
  // The entries that expect no change repeat exactly the values set here (colour 0x00FF00 with 0
  // and 3, id 7 with 2, the window of four zeros). Whoever alters this preparation must alter
  // those entries with it.
  for (const Case& c : cases) {
    Scene2D s(&kMeasure);
    s.SetDrawStyle(0x00FF00, 0, 3, false);
    s.SetElementId(7, 2);
    s.AddLine(0, 0, 10, 10);
    s.SetViewWindow(0, 0, 0, 0);
    // Read after the preparation, because those calls give new revisions themselves.
    const std::uint64_t before = s.Revision();
    c.change(s);
    EXPECT_EQ(s.Revision() != before, c.changes) << c.what;
  }
  // Two scenes never share a revision: a kept drawing is of one scene.
  Scene2D a(&kMeasure), b(&kMeasure);
  // Both are fresh and equal in content, so a revision cannot be a count that starts anew in each
  // scene.
  EXPECT_NE(a.Revision(), b.Revision());
}

// Since turning the camera keeps the revision, a picture kept by revision must be compared by its
// camera as well. The points are passed as an argument because a lambda that captures does not
// convert to a function pointer. "The same ground" relies on a new scene being white.
TEST(Scene3D, EveryChangeGivesANewRevisionTheCameraNone) {
  const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  struct Case {
    const char* what;
    void (*change)(Scene3D&, const float*);
    bool changes;
  } cases[] = {
      {"polygon", [](Scene3D& s, const float* p) { s.AddPolygon(3, p, true); }, true},
      {"reset", [](Scene3D& s, const float*) { s.Reset(); }, true},
      {"style", [](Scene3D& s, const float*) { s.SetDrawStyle(0xFF, true, "", 16, 2.f); }, true},
      {"ground", [](Scene3D& s, const float*) { s.SetBackColor(0x101010); }, true},
      {"menu entry", [](Scene3D& s, const float*) { s.AddMenuItem("Perspektive merken", 10, true, false); }, true},
      {"triangulation", [](Scene3D& s, const float* p) { s.TriangulatePolygon(3, p); }, true},
      {"the same ground", [](Scene3D& s, const float*) { s.SetBackColor(0xFFFFFF); }, false},
      {"camera", [](Scene3D& s, const float*) { s.GetCamera().yaw = 10.f; }, false},
  };
  for (const Case& c : cases) {
    Scene3D s;
    s.AddPolygon(3, xyz, true);
    const std::uint64_t before = s.Revision();
    c.change(s, xyz);
    EXPECT_EQ(s.Revision() != before, c.changes) << c.what;
  }
}

// The contour spans u 10 to 20 and v 0 to 5. Extruded towards minus z, u becomes -x and v stays y,
// so x runs from -20 to -10 and y up to 5. Bounds holds the three minima first, then the three
// maxima: b[2] is the lowest z, -4, and b[4] the highest y.
TEST(Scene3D, ExtrusionAlongMinusZMapsContourToMinusUV) {
  Scene3D s;
  const float contour[6] = {10, 0, 10, 5, 20, 5};
  const int h = s.DefineContour(3, contour);
  const float from[3] = {0, 0, 0}, to[3] = {0, 0, -4};
  ASSERT_TRUE(s.AddExtrusion(from, to, h, h, 0));
  std::array<float, 6> b{};
  ASSERT_TRUE(s.Bounds(b));
  EXPECT_FLOAT_EQ(b[0], -20);
  EXPECT_FLOAT_EQ(b[3], -10);
  EXPECT_FLOAT_EQ(b[4], 5);
  EXPECT_FLOAT_EQ(b[2], -4);
  // Unknown contour: nothing.
  EXPECT_TRUE(s.AddExtrusion(from, to, 99, 99, 0));
  // An unknown contour number returns true as well, so the unchanged element count is what shows
  // that nothing was added.
  EXPECT_EQ(s.Elements().size(), 1u);
}

// A scene filled anew after Reset is drawn in the style set before and seen from the same side;
// contours have to be defined again.
TEST(Scene3D, ResetDropsGeometryContoursAndMenuKeepsStyleAndCamera) {
  Scene3D s;
  s.SetDrawStyle(0x123456, false, "Arial", 16, 2.5f);
  const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  s.AddPolygon(3, xyz, true);
  s.DefineContour(1, xyz);
  s.AddMenuItem("Perspektive merken", 10, true, false);
  s.GetCamera().yaw = 77;
  s.Reset();
  EXPECT_TRUE(s.Elements().empty());
  EXPECT_TRUE(s.Contours().empty());
  EXPECT_TRUE(s.Menu().empty());
  EXPECT_EQ(s.Style().colour, 0x123456u);
  EXPECT_EQ(s.Style().textHeight, 2.5f);
  EXPECT_EQ(s.GetCamera().yaw, 77);
}

TEST(Scene3D, ViewStateRoundTripAndDamagedStatesAreIgnored) {
  Scene3D a;
  a.GetCamera() = Camera{12, -30, 2.5f, 0.1f, -0.2f};
  const auto state = a.GetViewState();
  Scene3D b;
  EXPECT_TRUE(b.SetViewState(state.data(), static_cast<int>(state.size())));
  EXPECT_EQ(b.GetCamera().yaw, 12);
  EXPECT_EQ(b.GetCamera().zoom, 2.5f);
  const Camera before = b.GetCamera();
  // This copy and the next differ from the valid state in a single float and keep its length, so
  // each is refused for that value alone.
  auto nan = state;
  nan[3] = std::numeric_limits<float>::quiet_NaN();
  auto marker = state;
  marker[0] = 1;
  const float longer[9] = {};
  struct Case {
    const float* data;
    int n;
  } cases[] = {{nullptr, 0}, {state.data(), 0}, {state.data(), 5}, {longer, 9}, {nan.data(), 8}, {marker.data(), 8}};
  Scene3D c;
  // Starting from a camera that is not the default one also catches a refusal that resets the view
  // instead of leaving it.
  c.GetCamera() = before;
  for (const Case& k : cases) {
    EXPECT_FALSE(c.SetViewState(k.data, k.n));
    EXPECT_EQ(c.GetCamera().yaw, before.yaw);
    EXPECT_EQ(c.GetCamera().zoom, before.zoom);
  }
}

// Too few points return true and draw nothing, while a non-finite point returns false and is
// counted. Unlike in Scene2D, a dimension whose ends coincide leaves no element at all.
TEST(Scene3D, FewerThanThreePointsDrawNothingNonFiniteIsRefused) {
  Scene3D s;
  const float two[6] = {0, 0, 0, 1, 1, 1};
  EXPECT_TRUE(s.AddPolygon(2, two, true));
  EXPECT_TRUE(s.Elements().empty());
  const float bad[9] = {0, 0, 0, 1, 0, 0, 0, std::numeric_limits<float>::infinity(), 0};
  EXPECT_FALSE(s.AddPolygon(3, bad, true));
  EXPECT_EQ(s.RefusedCount(), 1);
  const float same[6] = {1, 2, 3, 1, 2, 3};
  const float off[3] = {1.001f, 2, 3}, vec[3] = {0, 0, 0};
  EXPECT_TRUE(s.AddDimension(same, same + 3, off, vec, "1.00 m"));
  EXPECT_TRUE(s.Elements().empty());
}

namespace {
// Sums the triangles, nine floats each, as seen along z. Taking each absolute value makes the
// winding irrelevant and lets overlapping triangles add up instead of cancel, so a wrong cut shows
// as too large an area. Writing the bound as i + 8 keeps it valid for an empty list, where size()
// - 8 would wrap round.
double Area(const std::vector<float>& t) {
  double a = 0;
  for (size_t i = 0; i + 8 < t.size(); i += 9) {
    const double ux = t[i + 3] - t[i], uy = t[i + 4] - t[i + 1], vx = t[i + 6] - t[i], vy = t[i + 7] - t[i + 1];
    a += std::abs(ux * vy - uy * vx) / 2;
  }
  return a;
}
}  // namespace

TEST(Triangulator, ConcaveClosedAndDegeneratePolygons) {
  // An L shape of area 3, closed by repeating its first point.
  const float l[21] = {0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0};
  // Without the repeated point six corners remain, and a polygon of n corners is cut into n - 2
  // triangles: 4, of nine floats each.
  const auto t = Triangulate(l, 7);
  EXPECT_EQ(t.size(), 4u * 9u);
  EXPECT_NEAR(Area(t), 3.0, 1e-6);
  // Three points on one line enclose no area, so the result is empty, just as for two points or a
  // NaN.
  const float line[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  EXPECT_TRUE(Triangulate(line, 3).empty());
  EXPECT_TRUE(Triangulate(l, 2).empty());
  float nan[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  nan[4] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(Triangulate(nan, 3).empty());
}

namespace {
// Two squares across the view, one behind the other (the camera looks down
// the z axis).
constexpr float kBackSquare[12] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1};
// The larger z is nearer to the camera. Both squares are centred on the view axis, so the middle
// pixel of the image lies in both.
constexpr float kFrontSquare[12] = {-1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
}  // namespace

TEST(Raster3D, TranslucentFacesShowWhatLiesBehindThem) {
  Scene3D s;
  s.SetBackColor(0xFFFFFF);
  // Scene colours hold red in the lowest byte and blue in the third, with 0x01 on top for
  // translucent. The pixels of Raster3D hold red in the third byte and blue in the lowest, which
  // is why the shifts below look swapped.
  s.SetDrawStyle(0x000000FF, false, "", 0, 0);  // red, opaque, behind
  s.AddPolygon(4, kBackSquare, true);
  s.SetDrawStyle(0x01FF0000, false, "", 0, 0);  // blue, translucent, in front
  s.AddPolygon(4, kFrontSquare, true);
  s.GetCamera() = Camera{0, 0, 1, 0, 0};
  const Raster3D r = Render3D(s, 40, 40);
  const std::uint32_t mid = r.pixels[20 * 40 + 20];
  EXPECT_GT((mid >> 16) & 0xFF, 0x60u);  // red still shows
  EXPECT_GT(mid & 0xFF, 0x60u);          // tinted blue
}

// The scene's order counts, as with a drawing control: a solid drawn after
// a translucent body shows through it (the anchor in the soil), a
// translucent body drawn later tints what lies behind it.
TEST(Raster3D, ASolidDrawnAfterATranslucentBodyShowsThroughIt) {
  for (bool solidFirst : {true, false}) {
    Scene3D s;
    s.SetBackColor(0xFFFFFF);
    // The style is state of the scene and stays set, so the lambda sets its own; otherwise the red
    // square would be drawn in the translucent blue when it comes second.
    const auto solid = [&] {
      s.SetDrawStyle(0x000000FF, false, "", 0, 0);  // red, opaque, behind
      s.AddPolygon(4, kBackSquare, true);
    };
    if (solidFirst) solid();
    s.SetDrawStyle(0x01FF0000, false, "", 0, 0);  // blue, translucent, in front
    s.AddPolygon(4, kFrontSquare, true);
    if (!solidFirst) solid();
    s.GetCamera() = Camera{0, 0, 1, 0, 0};
    const Raster3D r = Render3D(s, 40, 40);
    const std::uint32_t mid = r.pixels[20 * 40 + 20];
    if (solidFirst) {
      EXPECT_GT(mid & 0xFF, 0x60u);  // tinted blue
    } else {
      // Exact equality, as no trace of the blue may remain; the mask drops the top byte, which is
      // not part of the colour.
      EXPECT_EQ(mid & 0xFFFFFF, 0xFF0000u);  // the red solid as it is
    }
    EXPECT_GT((mid >> 16) & 0xFF, 0x60u);  // red shows
  }
}

TEST(Raster3D, AFaceCutIntoManyTrianglesIsBlendedOncePerPixel) {
  // A translucent comb of 20 teeth (40 triangles, edges shared inside)
  // over white: each pixel is white or blended once, never twice, and the
  // blended pixels cover the comb's area.
  Scene3D s;
  s.SetBackColor(0xFFFFFF);
  s.SetDrawStyle(0x01FF0000, false, "", 0, 0);
  std::vector<float> comb{0, 0, 0, 40, 0, 0};
  // Goes from right to left, each tooth giving its right foot (2k + 2, 10) and its tip (2k + 1,
  // 30). With the two base points that makes 42 corners, hence 40 triangles.
  for (int k = 19; k >= 0; --k) comb.insert(comb.end(), {2.0f * k + 2, 10, 0, 2.0f * k + 1, 30, 0});
  const int n = static_cast<int>(comb.size() / 3);
  s.AddPolygon(n, comb.data(), true);
  ASSERT_EQ(s.Elements().size(), 1u);
  EXPECT_EQ(s.Elements()[0].triangles.size(), 9u * 40u);
  s.GetCamera() = Camera{0, 0, 1, 0, 0};
  const Raster3D r = Render3D(s, 400, 400);
  double blended = 0;
  for (const std::uint32_t p : r.pixels) {
    const std::uint32_t red = (p >> 16) & 0xFF;
    // White's 255 falls to 140 where the blue covers it once. A second blend on a shared edge
    // would give about 77 (140 * 140 / 255) and fail here.
    ASSERT_TRUE(red == 0xFF || red == 140) << std::hex << p;
    blended += red == 140;
  }
  double area = 0, perimeter = 0;
  for (int i = 0; i < n; ++i) {
    const float *a = &comb[3 * i], *b = &comb[3 * ((i + 1) % n)];
    // The shoelace formula; the comb runs counter-clockwise, so the sum is positive without taking
    // its absolute value. It comes to 795: 400 for the strip, 400 for the teeth, less 5 where the
    // outline runs from the last tip straight to the origin.
    area += (a[0] * b[1] - b[0] * a[1]) / 2.0;
    perimeter += std::hypot(b[0] - a[0], b[1] - a[1]);
  }
  // Same scene, camera and size as in Render3D above, so this is the scale of that very picture,
  // in pixels per unit.
  const double scale = MakeProjection(s, s.GetCamera(), 400, 400).scale;
  // Pixels are covered wholly or not at all, so the count can differ from the true area along the
  // outline; half a pixel per pixel of its length is allowed.
  EXPECT_NEAR(blended, area * scale * scale, perimeter * scale / 2.0);
}

TEST(Raster3D, AFaceNotFlatOnScreenIsStillDrawnTriangleByTriangle) {
  // A twisted quadrilateral: its two triangles lie in different planes.
  Scene3D s;
  s.SetBackColor(0xFFFFFF);
  s.SetDrawStyle(0x000000FF, false, "", 0, 0);
  // The heights alternate 0, 2, 0, 2, so no single plane holds all four corners, while the outline
  // seen along z is still a square.
  const float twisted[12] = {0, 0, 0, 10, 0, 2, 10, 10, 0, 0, 10, 2};
  s.AddPolygon(4, twisted, true);
  s.GetCamera() = Camera{0, 0, 1, 0, 0};
  const Raster3D r = Render3D(s, 100, 100);
  // The middle of the square lies on both diagonals, so a gap along the edge shared by the two
  // triangles would show here, whichever way the face was cut.
  EXPECT_EQ(r.pixels[50 * 100 + 50], 0xFFFF0000u);
  EXPECT_EQ(r.pixels[0], 0xFFFFFFFFu);
}

TEST(Raster3D, AFaceReachingFarBeyondTheImageIsClippedToIt) {
  // Zoomed in a billion times: the square's corners lie some 1e10 pixels
  // away, and every pixel of the image lies inside it.
  Scene3D s;
  s.SetBackColor(0xFFFFFF);
  s.SetDrawStyle(0x000000FF, false, "", 0, 0);
  const float square[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  s.AddPolygon(4, square, true);
  // Coordinates of 1e10 do not fit into a 32-bit int, so they have to be clipped to the image
  // before they become pixel numbers.
  s.GetCamera() = Camera{0, 0, 1e9f, 0, 0};
  const Raster3D r = Render3D(s, 64, 48);
  for (const std::uint32_t p : r.pixels) ASSERT_EQ(p, 0xFFFF0000u);
}

// A translucent face behind one drawn before goes under it: the nearer
// colour leads, in either order of drawing (the far side of the water drawn
// after the soil must not tint the soil as if it lay in front).
TEST(Raster3D, ATranslucentFaceBehindAnEarlierOneGoesUnderIt) {
  for (bool frontFirst : {true, false}) {
    Scene3D s;
    s.SetBackColor(0xFFFFFF);
    const auto near = [&] {
      s.SetDrawStyle(0x010000FF, false, "", 0, 0);  // red, translucent, in front
      s.AddPolygon(4, kFrontSquare, true);
    };
    if (frontFirst) near();
    s.SetDrawStyle(0x01FF0000, false, "", 0, 0);  // blue, translucent, behind
    s.AddPolygon(4, kBackSquare, true);
    if (!frontFirst) near();
    s.GetCamera() = Camera{0, 0, 1, 0, 0};
    const Raster3D r = Render3D(s, 40, 40);
    const std::uint32_t mid = r.pixels[20 * 40 + 20];
    const std::uint32_t red = (mid >> 16) & 0xFF, blue = mid & 0xFF;
    // Blended as in the comb test, red over blue over white gives a red of about 192 and a blue of
    // about 140. With the layers the wrong way round the two would change places, so the margin of
    // 0x10 tells the orders apart.
    EXPECT_GT(red, blue + 0x10) << frontFirst << std::hex << " " << mid;
    EXPECT_GT(blue, 0x60u) << frontFirst;  // the far one still shows
  }
}
