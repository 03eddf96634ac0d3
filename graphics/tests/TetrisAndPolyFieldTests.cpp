// Label placement and 3D polygon fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "graphics/PolyField.h"
#include "platform/plot/Scene3D.h"
#include "graphics/Tetris.h"
#include "testsupport/TestSupport.h"

// --- Label placement ---------------------------------------------------------------

TEST(Tetris, LevelsRiseOnOverlapAndFallBackWhereThereIsRoom) {
  C1Tetris t;
  struct Step {
    double x1, x2, offset;
  } steps[] = {
      {0, 10, 0},     // first: level 1
      {5, 15, 2},     // overlaps: level 2
      {8, 12, 4},     // overlaps both: level 3
      {20, 30, 0},    // room beside: back to level 1
      {30, 40, 0},    // touches the previous band only (no gap): level 1
      {50, 50, 0},    // zero width: degenerate, never overlaps
      {50, 50, 0},
  };
  // One C1Tetris keeps the bands from step to step, so the order of the table matters. The offset
  // is the number of levels below times the height 2.0: 8..12 meets the bands on the two lower
  // levels and gets 2 * 2.0 = 4.
  for (const Step& s : steps) EXPECT_DOUBLE_EQ(t.PlaceLabel(-100, 100, s.x1, s.x2, 2.0, 0.0), s.offset) << s.x1;
  // An empty base 5..5, a NaN edge and an extent of 2e300 give 0, the same number as the lowest
  // level.
  EXPECT_EQ(t.PlaceLabel(5, 5, 0, 1, 2, 0), 0.0) << "no base";
  EXPECT_EQ(t.PlaceLabel(0, 100, NAN, 1, 2, 0), 0.0);
  EXPECT_EQ(t.PlaceLabel(-1e300, 1e300, 0, 1, 2, 0), 0.0);
}

TEST(Tetris, ManyLabelsAndABruteForceReference) {
  C1Tetris grow;
  // The labels share the range 0..10, so label i meets all earlier bands and climbs to level i;
  // the last one returns 150.
  for (int i = 0; i < 151; ++i) EXPECT_DOUBLE_EQ(grow.PlaceLabel(0, 100, 0, 10, 1.0, 0.01), i * 1.0);
  EXPECT_EQ(grow.GetCount(), 151);

  // The reference: the lowest level where the band's x-range meets no band
  // of that level (bands on the 1/100 grid, open at their ends).
  std::mt19937 random(7);
  // The generator has a constant seed, so the labels repeat from run to run. x2 stays below 500 +
  // 40 = 540 and thus inside the base 0..600 used below.
  std::uniform_real_distribution<double> at(0.0, 500.0), width(0.0, 40.0);
  C1Tetris t;
  std::vector<std::vector<std::pair<double, double>>> levels;
  for (int i = 0; i < 500; ++i) {
    const double x1 = at(random), x2 = x1 + width(random);
    // Half of the gap 0.01 goes to either side before the edges are truncated to the grid: a label
    // from 10.004 to 20.004 becomes the band 9.99 to 20.00.
    const double a = std::trunc((x1 - 0.005 + 0) * 100.0) / 100.0, b = std::trunc((x2 + 0.005) * 100.0) / 100.0;
    size_t level = 0;
    for (;; ++level) {
      // A missing level is appended empty, so the search ends there at the latest.
      if (level == levels.size()) levels.emplace_back();
      bool free = true;
      // Both comparisons are strict: bands that share just an edge can lie on one level.
      for (const auto& [c, d] : levels[level])
        if (a < d && c < b) free = false;
      if (free) break;
    }
    levels[level].push_back({a, b});
    // Compared after each label, since a wrong level changes what later labels meet; the first
    // failing i is the one to look at.
    EXPECT_DOUBLE_EQ(t.PlaceLabel(0.0, 600.0, x1, x2, 3.0, 0.01), 3.0 * level) << i;
  }
}

TEST(Tetris, BoxesOverlapOnlyWithPositiveArea) {
  using R = C1Tetris::C1Rect;
  // b only touches a at x = 10, while c reaches 0.01 into it, one step of the 1/100 grid.
  const R a = R::FromCorners(0, 0, 10, 10), b = R::FromCorners(10, 0, 20, 10), c = R::FromCorners(9.99, 0, 20, 10);
  EXPECT_EQ(a.Overlaps(&b), 0) << "touching";
  EXPECT_EQ(a.Overlaps(&c), 1);
  EXPECT_EQ(a.Overlaps(&a), 1);
  const R flat = R::FromCorners(0, 5, 10, 5);
  EXPECT_EQ(flat.IsDegenerate(), 1);
  EXPECT_EQ(a.Overlaps(&flat), 0);
  // Contains takes hundredths of the corner units: 500 is x = 5, 2000 is x = 20 and lies outside.
  // 1000 is the edge x = 10, asked for with the flag true.
  EXPECT_TRUE(a.Contains(500, 500, false));
  EXPECT_FALSE(a.Contains(2000, 500, false));
  EXPECT_TRUE(a.Contains(1000, 500, true));
  C1BoxStore store;
  EXPECT_EQ(store.Add(a, false), 0);
  EXPECT_EQ(store.Add(c, false), 1);
  // With true the store starts over, so b gets index 0 again and is also the last box.
  EXPECT_EQ(store.Add(b, true), 0);
  EXPECT_EQ(store.LastIndex(), 0);
  // The number of decimals follows the signed value, not the magnitude: 50 has one decimal, -500
  // has two.
  EXPECT_EQ(tetris::FormatAutoNumber(5.0), "5.00");
  EXPECT_EQ(tetris::FormatAutoNumber(50.0), "50.0");
  EXPECT_EQ(tetris::FormatAutoNumber(-500.0), "-500.00");
  // The flag true strips trailing zeros, 3.00 to 3. With false they stay, and a negative value
  // that rounds to zero loses its sign.
  EXPECT_EQ(tetris::FormatLabelNumber(3.0004, 2, true), "3");
  EXPECT_EQ(tetris::FormatLabelNumber(1e-6, 2, true), "");
  EXPECT_EQ(tetris::FormatLabelNumber(-0.001, 2, false), "0.00");
  EXPECT_EQ(tetris::FormatAutoNumber(-0.001), "0.00");
  EXPECT_EQ(tetris::RoundPositive(2.6), 3);
  // The results fit adding 0.5 and truncating: 3.1 becomes 3, but -2.1 becomes -2.
  EXPECT_EQ(tetris::RoundPositive(-2.6), -2);
}

// --- Polygon fields -----------------------------------------------------------------

namespace {

XYVector Square() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }

// The local -z axis after the sweep: start cap centre to end cap centre.
XYZ Axis(const CPolyField& f) {
  // A sweep stores its side faces first, then the start cap and the end cap. With the one-point
  // contour (0, 0) the first point of a cap is its centre, so the difference is the swept vector.
  const XYZVectorVector p = f.GetPolygons();
  const XYZVector& s = p[p.size() - 2];
  const XYZVector& e = p[p.size() - 1];
  return MakeXYZ(e[0].x - s[0].x, e[0].y - s[0].y, e[0].z - s[0].z);
}

}  // namespace

TEST(PolyField, SweepsAlongEveryDirectionClass) {
  for (int dx : {-1, 0, 1})
    for (int dy : {-1, 0, 1})
      for (int dz : {-1, 0, 1}) {
        // The zero vector has no direction, and the checks below divide by its length.
        if (!dx && !dy && !dz) continue;
        CPlotCanvas3D canvas;
        CPolyField f(&canvas, 0x808080, true);
        // The factors 2, 3 and 4 differ, so swapped axes would show in the 26 directions.
        const XYZ from = MakeXYZ(1, 2, 3), to = MakeXYZ(1 + 2 * dx, 2 + 3 * dy, 3 + 4 * dz);
        ASSERT_EQ(f.AddSweep(from, to, {{0, 0}}), 3);
        const double L = DistanceXYZ(from, to);
        const XYZ a = Axis(f);
        EXPECT_NEAR(a.x / L, 2 * dx / L, 1e-6) << dx << dy << dz;
        EXPECT_NEAR(a.y / L, 3 * dy / L, 1e-6) << dx << dy << dz;
        EXPECT_NEAR(a.z / L, 4 * dz / L, 1e-6) << dx << dy << dz;
      }
}

TEST(PolyField, SweepShapesAndMisfits) {
  CPlotCanvas3D canvas;
  CPolyField f(&canvas, 0x808080, true);
  // Four sides and two caps make six polygons; the caps are closed, so a square cap has 4 + 1
  // points.
  EXPECT_EQ(f.AddSweep(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -2), Square()), 6);
  const XYZVectorVector p = f.GetPolygons();
  EXPECT_EQ(p[4].size(), 5u);
  EXPECT_EQ(p[5][0].z, -2);
  EXPECT_EQ(p[5][1].x, 1);  // x unchanged along -z
  CPolyField back(&canvas, 0, true);
  back.AddSweep(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 2), Square());
  EXPECT_NEAR(back.GetPolygons()[5][1].x, -1, 1e-12) << "towards +z the contour turns: x becomes -x";
  // A sweep replaces the polygons of the one before, so index 5 is the new end cap. Four sides run
  // to the tip, and the cap is that one point, closed to two.
  EXPECT_EQ(f.SweepContours(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -1), Square(), {{0.5, 0.5}}), 6) << "pyramid";
  EXPECT_EQ(f.GetPolygons()[5].size(), 2u);
  // Four points match neither five nor one, so there is nothing to pair; the field ends up empty,
  // without the pyramid of the call before.
  EXPECT_EQ(f.SweepContours(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -1), Square(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}}),
            0);
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_EQ(f.SweepContours(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -1), {}, {}), 2);
  EXPECT_EQ(f.SweepContours(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -1), {}, {{1, 1}}), 0) << "an empty and a single point";
  EXPECT_EQ(f.AddSweep(MakeXYZ(5, 5, 5), MakeXYZ(5, 5, 5), Square()), 6);
  EXPECT_EQ(f.GetPolygons()[4][1].x, 6) << "zero length: at `from`, unturned";
}

TEST(PolyField, DrawingOutlinesFacesAndColours) {
  CPlotCanvas3D canvas;
  // A known colour goes onto the canvas first, so that a drawing that sets its own style can be
  // told from one that does not.
  canvas.SetDrawStyle(0x123456, 0, "", 0, 0);
  CPolyField empty(&canvas, 0x999999, true);
  empty.Draw(nullptr, false, false);
  EXPECT_EQ(canvas.Scene().Style().colour, 0x123456u) << "no polygon: not even the style";
  CPolyField none(&canvas, CPolyField::kNoColor, true);
  none.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 1, 0), MakeXYZ(0, 0, 0)});
  none.AddPolygon({MakeXYZ(0, 0, 0)});
  none.Draw(nullptr, true, false);
  EXPECT_EQ(canvas.Scene().Style().colour, 0x123456u);
  EXPECT_EQ(canvas.Scene().Elements().size(), 3u) << "a closed triangle: three edges; one point: nothing";
  CPolyField coloured(&canvas, 0x654321, true);
  coloured.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 1, 0)});
  coloured.Draw(nullptr, false, false);
  EXPECT_EQ(canvas.Scene().Style().colour, 0x654321u);
}

TEST(PolyField, ARefusedFaceIsReportedAndDrawingGoesOn) {
  CPlotCanvas3D canvas;
  CPolyField f(&canvas, 0x808080, true);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int k = 0; k < 5; ++k) {
    XYZVector tri{MakeXYZ(0, 0, k), MakeXYZ(1, 0, k), MakeXYZ(0, 1, k)};
    if (k == 3) tri[1].x = nan;
    f.AddPolygon(tri);
  }
  // Both answers must be queued before Draw. The third argument true turns the messages on; the
  // index in the text counts from 0, so it matches k = 3.
  pile::test::Choices().Expect("bei Polygon Nr. 3\nNachfolgend das Polygon!", pile::choice::IDOK);
  pile::test::Choices().Expect("Dump of a XYZVector", pile::choice::IDOK);
  f.Draw(nullptr, false, true);
  EXPECT_EQ(canvas.Scene().Elements().size(), 4u);
  EXPECT_EQ(canvas.Scene().RefusedCount(), 1);
  f.Draw(nullptr, false, false);  // no message
}

TEST(PolyField, AFieldWithoutCanvasSharesItsOwnWithItsCopies) {
  CPlotCanvas3D* own = nullptr;
  {
    CPolyField a(nullptr, 0x808080, true);
    own = a.GetCanvas();
    ASSERT_NE(own, nullptr);
    CPolyField b = a;
    EXPECT_EQ(b.GetCanvas(), own);
    a.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 1, 0)});
    a.Draw(nullptr, false, false);
    // own is a plain pointer to the shared canvas, so it is read here while a and b still live.
    EXPECT_EQ(own->Scene().Elements().size(), 1u);
  }  // freed with the last copy (the sanitizer build checks the leak)
}

TEST(PolyField, ListAndTransforms) {
  CPlotCanvas3D canvas;
  CPolyField f(&canvas, 1, true);
  f.AddPolygons({{MakeXYZ(1, 2, 3)}, {MakeXYZ(4, 5, 6)}, {MakeXYZ(7, 8, 9)}});
  // Index 5 and the ranges -1..1 and 0..3 do not fit three polygons and remove nothing, not even
  // the part that would fit. The later range 1..2 includes both ends.
  f.RemovePolygon(5);
  f.RemovePolygons(-1, 1);
  f.RemovePolygons(0, 3);
  EXPECT_EQ(f.GetPolygonCount(), 3);
  f.RemovePolygons(1, 2);
  EXPECT_EQ(f.GetPolygonCount(), 1);
  // The order counts: moving (1, 2, 3) first and then doubling gives (4, 6, 8), while doubling
  // first would give (3, 5, 7).
  f.Move(MakeXYZ(1, 1, 1));
  f.Scale(MakeXYZ(2, 2, 2));
  f.MirrorX(0);
  f.Rotate(0, 0, M_PI / 2);
  const XYZ p = f.GetPolygons()[0][0];  // (4, 6, 8) mirrored (-4, 6, 8), turned about z
  EXPECT_NEAR(p.x, -6, 1e-9);
  EXPECT_NEAR(p.y, -4, 1e-9);
  EXPECT_NEAR(p.z, 8, 1e-9);
  CPolyField g(&canvas, 1, true);
  g.AppendMoved(f, MakeXYZ(0, 0, 1));
  EXPECT_NEAR(g.GetPolygons()[0][0].z, 9, 1e-9);
}
