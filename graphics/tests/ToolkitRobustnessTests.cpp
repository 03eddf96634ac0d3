// The toolkit's further drawings on bad input: NaN, ±∞ and 0 in every
// double argument, absurd counts and no control. Nothing may crash and no
// number that is not finite may reach a control (its refused count stays 0).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "geometry/SBEbene.h"
#include "geometry/SBFlaeche.h"
#include "geometry/SBGerade.h"
#include "geometry/SBPunkt.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "graphics/SketchPainter.h"

namespace {

using Args = std::vector<double>;

// Holds the 2D control, the 3D control and the painter for one call. A new set is built for each
// run, so refused counts start at 0 and style fields changed by one drawing cannot reach the next.
struct Canvases {
  CPlotCanvas2D c2;
  CPlotCanvas3D c3;
  CSketchPainter painter;
  Canvases() { painter.InitStyles(); }
};

// The flat list base holds finite start values, and call spreads them over the drawing's
// parameters by index. The two must be changed together, because operator[] on the vector checks
// no bounds: P(a, 2) already needs four entries in base.
struct Routine {
  const char* name;
  Args base;
  std::function<void(Canvases&, const Args&)> call;
};

// Reads entries i and i + 1 as x and y, so the special value can land in either coordinate.
XY P(const Args& a, size_t i) { return XY{a[i], a[i + 1]}; }
// Reads entries i to i + 2; i + 2 must lie inside base.
XYZ Q(const Args& a, size_t i) { return MakeXYZ(a[i], a[i + 1], a[i + 2]); }

// Builds the table that the first test walks. Integer counts, kinds, flags and texts are written
// as literals in the calls, because the substitution works on the doubles in base; absurd counts
// have a test of their own.
std::vector<Routine> Routines() {
  return {
      {"DrawValueScale", {0, 0, 10, 5, 0.5, 3, 1},
       [](Canvases& c, const Args& a) {
         // The four modes draw on the same canvas, so their refused counts add up and a failure
         // names the drawing but not the mode.
         for (int mode = 1; mode <= 4; ++mode)
           c.painter.DrawValueScale(&c.c2, P(a, 0), P(a, 2), mode, a[4], a[5], {{0xFF, "m", a[6]}}, "c1", "c2");
       }},
      {"DrawAngleWedge", {0, 0, 10, 2, 0.5},
       [](Canvases& c, const Args& a) {
         // The second call negates the angle and passes a null text, so one run with infinity
         // tries both signs.
         c.painter.DrawAngleWedge(&c.c2, P(a, 0), P(a, 2), a[4], "", 3);
         c.painter.DrawAngleWedge(&c.c2, P(a, 0), P(a, 2), -a[4], nullptr, 0);
       }},
      {"DrawTurnedRectangle", {1, 1, 0.4, 4, 2, 0.5},
       [](Canvases& c, const Args& a) {
         c.painter.DrawTurnedRectangle(&c.c2, P(a, 0), a[2], a[3], a[4], true, a[5], "b", 1, "h", 2, "w", 3);
       }},
      {"DrawTurnArrow", {0, 0, 5, 1, 90, 30},
       [](Canvases& c, const Args& a) { c.painter.DrawTurnArrow(&c.c2, P(a, 0), P(a, 2), a[4], a[5], 4); }},
      {"DrawAxisCross", {0, 0, 10, 10},
       [](Canvases& c, const Args& a) {
         // DrawAxisCross takes no coordinates here, so the polyline is what puts the tested
         // numbers on the canvas before the cross is drawn. The two masks 0x09 and 0x36 share no
         // bit and together cover the six lowest ones.
         CSketchPainter::DrawPolyline(&c.c2, {P(a, 0), P(a, 2)});
         c.painter.DrawAxisCross(&c.c2, 0x09, false, "x", true, "y", 20);
         c.painter.DrawAxisCross(&c.c2, 0x36, true, "x", false, "y", 20);
       }},
      {"DrawBlock3D", {0, 0, 0, 1, 2, 1, 0.3, 2, 1, 0.2},
       [](Canvases& c, const Args& a) {
         c.painter.DrawBlock3D(&c.c3, Q(a, 0), Q(a, 3), a[6], a[7], a[8], a[9], 1, "b", 1, "h", 1, "t");
       }},
      {"DrawTaperedCylinder3D", {0, 0, 0, 0, 0, -3, 2, 1},
       [](Canvases& c, const Args& a) {
         // NaN and infinity survive the cast to float, so the special values still arrive where
         // the drawing takes a float.
         c.painter.DrawTaperedCylinder3D(&c.c3, Q(a, 0), Q(a, 3), static_cast<float>(a[6]), static_cast<float>(a[7]), 12);
       }},
      {"DrawAxes3D", {0, 0, 0, 1, 2, 3}, [](Canvases& c, const Args& a) { DrawAxes3D(&c.c3, Q(a, 0), Q(a, 3), true); }},
      {"DrawRodWithHead", {0, 0, 0, 10, 1, 3},
       [](Canvases& c, const Args& a) { c.painter.DrawRodWithHead(&c.c2, P(a, 0), P(a, 2), a[4], a[5]); }},
      {"DrawZigzagBand", {0, 0, 10, 4, 0.2, 3, 2},
       [](Canvases& c, const Args& a) { c.painter.DrawZigzagBand(&c.c2, P(a, 0), P(a, 2), a[4], a[5], a[6]); }},
      {"DrawRoundSection", {0, 0, 10, 4, 1},
       [](Canvases& c, const Args& a) { c.painter.DrawRoundSection(&c.c2, P(a, 0), P(a, 2), a[4], 0x30, 6); }},
      {"DrawRectSection", {0, 0, 10, 4, 2, 3},
       [](Canvases& c, const Args& a) { c.painter.DrawRectSection(&c.c2, P(a, 0), P(a, 2), a[4], a[5], 0x06, 3); }},
      {"DrawTeeSection", {0, 0, 10, 8, 6, 2, 2, 4, 0.5, 0.1, 0.05},
       [](Canvases& c, const Args& a) {
         // The literals 3, 4 and 2 stay fixed while a[8] to a[10] follow them; an index shift here
         // would test the wrong parameter without any compile error.
         c.painter.DrawTeeSection(&c.c2, P(a, 0), P(a, 2), a[4], a[5], a[6], a[7], 3, 4, 2, a[8], a[9], a[10]);
       }},
      {"DrawMarkCluster", {1, 1, 0.3},
       [](Canvases& c, const Args& a) {
         for (int kind = 0; kind <= 9; ++kind) c.painter.DrawMarkCluster(&c.c2, P(a, 0), kind, a[2]);
       }},
      {"DrawRetainingWall", {500, 400, 200, 0.1, 0.2, 10, 15, 50, 1},
       [](Canvases& c, const Args& a) {
         c.painter.DrawRetainingWall(&c.c2, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], 1, 2, 3, 4, 5, 6, true,
                                     true, a[8]);
         // This second 2D canvas is local and not part of Canvases, so the sum checked by the test
         // does not include it. Its own refused count must therefore be checked inside the call.
         CPlotCanvas2D measure;
         CSketchPainter::DrawRetainingWall3D(&c.c3, &measure, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], true,
                                             true, a[8]);
         EXPECT_EQ(measure.Scene().RefusedCount(), 0);
       }},
      {"DrawClampedEdge", {0, 0, 1, 3}, [](Canvases& c, const Args& a) {
         // The sides are single bits, so the loop names 1, 2, 4 and 8 instead of counting.
         for (int side : {1, 2, 4, 8}) c.painter.DrawClampedEdge(&c.c2, P(a, 0), P(a, 2), side);
       }},
      {"DrawClampedEdge3D", {0, 0, 0, 1, 3, -2},
       [](Canvases& c, const Args& a) { c.painter.DrawClampedEdge3D(&c.c3, Q(a, 0), Q(a, 3), 2, 4); }},
      {"DrawPinSupport", {1, 2, 1}, [](Canvases& c, const Args& a) { c.painter.DrawPinSupport(&c.c2, P(a, 0), a[2]); }},
      {"DrawPinSupport3D", {1, 2, 0, -3, 1},
       [](Canvases& c, const Args& a) { c.painter.DrawPinSupport3D(&c.c3, P(a, 0), a[2], a[3], a[4]); }},
      {"DrawAxesSymbol3D", {1, 2, 3, 0, 5, 1, 0.5},
       [](Canvases& c, const Args& a) { c.painter.DrawAxesSymbol3D(&c.c3, Q(a, 0), Q(a, 3), a[6]); }},
      {"DrawNodeLoads", {100, 50, 4, 0.6, 1.2},
       [](Canvases& c, const Args& a) {
         c.painter.DrawNodeLoads(&c.c2, a[0], a[1], a[2], a[3], a[4], true, true, true, true, true, true, true);
       }},
      {"DrawTwoLayerSlope", {0, 0, 100, 50, 2, 4, 10, 2, 1},
       [](Canvases& c, const Args& a) {
         c.painter.DrawTwoLayerSlope(&c.c2, P(a, 0), P(a, 2), a[4], a[5], a[6], a[7], "A", "B", a[8]);
       }},
      {"DrawBracketConnection", {0, 0, 3, 4, 1, 2, 0.5, 1},
       [](Canvases& c, const Args& a) {
         // a[7] enters through the first corner of the outline alone. With its base value 1 the
         // outline is a square from (0, -1) to (2, 1); a special value spoils one corner and
         // leaves the other three finite.
         for (int kind : {0, 1, 16, 17, 5})
           c.painter.DrawBracketConnection(&c.c2, kind, 0xFF, P(a, 0), a[2], a[3], a[4], a[5], a[6],
                                           {{0, -a[7]}, {2, -1}, {2, 1}, {0, 1}});
       }},
      {"DrawMarkRowBlock", {0, 0, 1, 5, 2, 0.6, 0.5, 0.8},
       [](Canvases& c, const Args& a) {
         // Only the first component of the pair is taken from the list; the second stays at 2.
         for (int kind : {0, 1})
           c.painter.DrawMarkRowBlock(&c.c2, kind, 0xFF, P(a, 0), {a[2], 2}, a[3], a[4], a[5], a[6], a[7]);
       }},
      {"DrawZoneStrip", {0, 0, 10, 20, 2, 3, 4, 1.5, 2.5, 0.3},
       [](Canvases& c, const Args& a) {
         // Both variants share a[0] to a[8]; a[9] goes to the gap variant alone.
         c.painter.DrawZoneStrip(&c.c2, P(a, 0), P(a, 2), a[4], a[5], a[6], a[7], a[8], true);
         c.painter.DrawZoneStripGap(&c.c2, P(a, 0), P(a, 2), a[4], a[5], a[6], a[7], a[8], a[9]);
       }},
      {"DrawZoneStripPair", {0, 0, 40, 20, 2, 3, 8, 7, 1, 2, 10, 2, 0.3},
       [](Canvases& c, const Args& a) {
         // As with the single strip, the last entry, a[12], belongs to the gap variant alone.
         c.painter.DrawZoneStripPair(&c.c2, P(a, 0), P(a, 2), a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], true,
                                     true);
         c.painter.DrawZoneStripPairGap(&c.c2, P(a, 0), P(a, 2), a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                                        true, true, a[12]);
       }},
      {"DrawGradedSolids", {0, 0, 0, 0, 0, -10, 2, 4, 1},
       [](Canvases& c, const Args& a) {
         // One chain of two points serves both solids. a[6] and a[7] go to both, at different
         // parameter positions, while a[8] is used by the bar alone.
         const XYZChain chain(Q(a, 0), Q(a, 3));
         c.painter.DrawGradedCylinder3D(&c.c3, chain, static_cast<float>(a[6]), static_cast<float>(a[7]), 12, 10);
         c.painter.DrawGradedBar3D(&c.c3, chain, static_cast<float>(a[8]), static_cast<float>(a[6]),
                                   static_cast<float>(a[7]), 10);
       }},
      {"DrawGeometryFigures", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0.5},
       [](Canvases& c, const Args& a) {
         // The base points are (0, 0, 0), (1, 0, 0) and (0, 2, 0). Setting a[3] or a[7] to 0 makes
         // two of them coincide, so the plane has no normal, and for a[3] the line below has no
         // direction either.
         const CSBEbene plane(MakePunkt(Q(a, 0)), MakePunkt(Q(a, 3)), MakePunkt(Q(a, 6)));
         c.painter.DrawPlane3D(&c.c3, plane, true, true);
         c.painter.DrawPlane3D(&c.c3, plane, false, true);
         c.painter.DrawGeoLine3D(&c.c3, CSBGerade(MakePunkt(Q(a, 0)), MakePunkt(Q(a, 3))), a[9]);
         CSketchPainter::DrawQuadGrid3D(&c.c3, Q(a, 0), Q(a, 3), Q(a, 6), MakeXYZ(0, 1, 0), 3);
         CSketchPainter::DrawBoxDiagonalGrids3D(&c.c3, Q(a, 0), Q(a, 3), 2);
         // Takes x and y of the three points and leaves out their z.
         CSketchPainter::DrawPolyline(&c.c2, {P(a, 0), P(a, 3), P(a, 6)});
       }},
      {"DrawValueTrapezoid", {0, 0, 8, 4, -3, 6, 1, 2, 0.5},
       [](Canvases& c, const Args& a) {
         c.painter.DrawValueTrapezoid(&c.c2, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
       }},
      {"DrawColumnDiagram", {0, 0, 100, 50, 1, 2, 3, 4, 1, 2, 3},
       [](Canvases& c, const Args& a) {
         // The first column keeps its default group and the other two are in group 1. a[8] appears
         // both as a value and, negated, as the lower extent, so an infinite a[8] arrives with
         // both signs. a[10] reaches the drawing through groupReference alone.
         std::vector<DiagramColumn> columns(3);
         columns[0].values = {0, a[8], a[9]};
         columns[0].groupReference = a[10];
         for (size_t i = 1; i < 3; ++i) {
           columns[i].group = 1;
           columns[i].values = {1, a[8], 2};
           columns[i].upperExtent = a[9];
           columns[i].lowerExtent = -a[8];
         }
         c.painter.DrawColumnDiagram(&c.c2, P(a, 0), P(a, 2), columns, a[4], a[5], a[6], a[7], 1.0);
       }},
      {"DrawEnvelopeDiagram", {0, 0, 10, 4, 0.3, 1, 2, 5},
       [](Canvases& c, const Args& a) {
         // The first numbers of the stations run 0, 1, 2, 3, 4 with the base values. A special
         // a[5] breaks this rising order, or with 0 repeats the first station's number; a[7]
         // changes the second number of the third station.
         std::vector<EnvelopeStation> s{{0, 0, 0}, {static_cast<float>(a[5]), 2, -1}, {2, static_cast<float>(a[7]), -3},
                                        {3, 2, -1}, {4, 0, 0}};
         for (int mode : {1, 2}) c.painter.DrawEnvelopeDiagram(&c.c2, P(a, 0), P(a, 2), a[4], s, mode, 0xD4D4D4);
       }},
      {"DrawMasonry", {0, 0, 10, 5, 1, 0},
       [](Canvases& c, const Args& a) { c.painter.DrawMasonry(&c.c2, P(a, 0), P(a, 2), 0x3060C0, 0xC0C0C0, 0, a[4], a[5]); }},
      {"DrawMasonryWithOpening3D", {0, 0, 10, 5, 0, 0.3, 2, 1, 4, 3, 0.5, 0.01},
       [](Canvases& c, const Args& a) {
         // a[6] to a[9] are the two corners of the opening, (2, 1) and (4, 3). The panel call
         // below takes the remaining numbers and has no opening.
         CSketchPainter::DrawMasonryWithOpening3D(&c.c3, P(a, 0), P(a, 2), a[4], a[5], P(a, 6), P(a, 8), 0x3060C0,
                                                  0xC0C0C0, a[10], a[11], 1, 1, 0, -1, -1, -1, false);
         CSketchPainter::DrawMasonryPanel3D(&c.c3, P(a, 0), P(a, 2), a[4], a[5], 0x3060C0, 0xC0C0C0, a[10], a[11], 0,
                                            1, 1, -1, -1, -1, true);
       }},
      {"DrawScrews", {0, 0, 100, 0, 20, 0, 0, -50},
       [](Canvases& c, const Args& a) {
         c.painter.DrawScrew(&c.c2, 20, 1, a[0], a[1], a[2], a[3], a[4]);
         // The 3D end points mix entries of the 2D call with a[5] to a[7], so x of both ends is
         // shared with the 2D screw.
         c.painter.DrawScrew3D(&c.c3, 20, 1, MakeXYZ(a[0], a[1], a[5]), MakeXYZ(a[2], a[6], a[7]), a[4]);
       }},
      {"Symbols2D", {0, 0, 1, 2, 30, 1, 0.5},
       [](Canvases& c, const Args& a) {
         c.painter.SetFill(&c.c2, 0xFF, 0);
         c.painter.DrawRectangle(&c.c2, a[0], a[1], a[2], a[3]);
         c.painter.DrawArrowTip(&c.c2, P(a, 0), a[4], a[5], a[6]);
         c.painter.DrawArrowTipEven(&c.c2, P(a, 0), a[4], a[5]);
         // The symbol call has no parameter for this number, so it goes in through the style
         // field, which must be set before the call.
         c.painter.m_Style.m_dAux = a[6];
         c.painter.DrawDirectedSymbol(&c.c2, P(a, 0), 3, a[4], "Text");
         c.painter.MarkPoints(&c.c2, {P(a, 0), P(a, 2)}, a[5], true, 0, "s");
         XYVector zigzag;
         // MakeZigzag fills a list and touches no control. Drawing the list afterwards is what
         // lets a number that is not finite show up in the refused count.
         CSketchPainter::MakeZigzag(&zigzag, P(a, 0), P(a, 2), 4, a[6]);
         CSketchPainter::DrawPolyline(&c.c2, zigzag);
         CSketchPainter::DrawFigure2D(&c.c2, a[0], a[1], a[5], false, true);
       }},
      {"Solids3D", {0, 0, 0, 0, 0, -3, 1, 0.5},
       [](Canvases& c, const Args& a) {
         // The contour is a right-angled triangle with legs a[6] and a[7]. A leg of 0 makes two
         // corners coincide and leaves no area.
         c.painter.ExtrudeContourBetween3D(&c.c3, {{0, 0}, {a[6], 0}, {0, a[7]}}, Q(a, 0), Q(a, 3));
         // The second handle -1 stands for the same contour at both ends.
         c.painter.DrawExtrusion3D(&c.c3, Q(a, 0), Q(a, 3), 1, -1);
         c.painter.DrawCylinder3D(&c.c3, Q(a, 0), Q(a, 3), a[6]);
         c.painter.DrawSquareBar3D(&c.c3, a[0], a[1], a[2], a[5], a[7], true);
         c.painter.DrawArrowTip3D(&c.c3, Q(a, 0), a[6]);
         c.painter.m_Style.m_dAux = a[7];
         c.painter.DrawDirectedSymbol3D(&c.c3, Q(a, 0), 1, Q(a, 3));
         c.painter.MarkPoints3D(&c.c3, {Q(a, 0), Q(a, 3)}, a[6], true, true, 0xFF, "P");
         c.painter.DrawFigure3D(&c.c3, Q(a, 0), a[6], true, false);
       }},
  };
}

}  // namespace

// Replaces one argument at a time, so a failure points to a single index. A drawing with three
// arguments runs 13 times: once with its base values and 3 x 4 times with a special value.
TEST(ToolkitRobustness, NoNumberThatIsNotFiniteReachesAControl) {
  // 0.0 is finite itself, but it produces zero lengths, and a division by them inside a drawing
  // would give NaN or infinity.
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 0.0};
  // The temporary vector lives until the loop ends, so r stays valid. The base values run first:
  // if they fail already, the special values are not the cause.
  for (const Routine& r : Routines()) {
    {
      Canvases c;
      r.call(c, r.base);
      EXPECT_EQ(c.c2.Scene().RefusedCount() + c.c3.Scene().RefusedCount(), 0) << r.name << " with its base values";
    }
    for (size_t i = 0; i < r.base.size(); ++i)
      for (const double v : specials) {
        // A new copy of the base list per value keeps earlier substitutions out of this run.
        Args a = r.base;
        a[i] = v;
        Canvases c;
        r.call(c, a);
        EXPECT_EQ(c.c2.Scene().RefusedCount() + c.c3.Scene().RefusedCount(), 0)
            << r.name << " with argument " << i << " = " << v;
      }
  }
}

// Every call in one round draws on the same canvases and must add nothing, so the emptiness checks
// at the end of the round cover them together.
TEST(ToolkitRobustness, AbsurdCountsDrawNothing) {
  // INT_MAX also catches arithmetic on the count before it is tested, since n + 1 would overflow
  // an int.
  for (const int n : {100001, INT_MAX}) {
    Canvases c;
    // The band takes two such numbers. Each is made absurd while the other stays ordinary, so a
    // test of just one of them would be noticed.
    c.painter.DrawZigzagBand(&c.c2, {0, 0}, {10, 4}, 0.2, n, 2);
    c.painter.DrawZigzagBand(&c.c2, {0, 0}, {10, 4}, 0.2, 3, n);
    c.painter.DrawRoundSection(&c.c2, {0, 0}, {10, 4}, 1, 0, n);
    c.painter.DrawRectSection(&c.c2, {0, 0}, {10, 4}, 2, 3, 0, n);
    // As with the band, the two counts take their turn in this call and the next.
    c.painter.DrawTeeSection(&c.c2, {0, 0}, {10, 8}, 6, 2, 2, 4, 3, n, 2, 0.5, 0.1, 0.05);
    c.painter.DrawTeeSection(&c.c2, {0, 0}, {10, 8}, 6, 2, 2, 4, 3, 4, n, 0.5, 0.1, 0.05);
    c.painter.DrawTaperedCylinder3D(&c.c3, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 1, 1, n);
    c.painter.DrawCylinder3D(&c.c3, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 1.f, n);
    c.painter.DrawClampedEdge3D(&c.c3, MakeXYZ(0, 0, 0), MakeXYZ(1, 3, -2), 2, n);
    c.painter.DrawGradedCylinder3D(&c.c3, XYZChain(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -1)), 2, 4, n, 3);
    c.painter.DrawGradedBar3D(&c.c3, XYZChain(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -1)), 1, 2, 4, n);
    CSketchPainter::DrawQuadGrid3D(&c.c3, MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0), n);
    CSketchPainter::DrawBoxDiagonalGrids3D(&c.c3, MakeXYZ(0, 0, 0), MakeXYZ(1, 2, 3), n);
    XYVector zigzag;
    CSketchPainter::MakeZigzag(&zigzag, {0, 0}, {1, 0}, n, 1);
    EXPECT_TRUE(zigzag.empty()) << n;
    EXPECT_TRUE(c.c2.Scene().Elements().empty()) << n;
    EXPECT_TRUE(c.c3.Scene().Elements().empty()) << n;
    // Contours are kept apart from the elements. A drawing that registered its contour first and
    // refused afterwards would pass the element check and fail here.
    EXPECT_EQ(c.c3.Scene().Contours().size(), 0u) << n;
    // The field is built after the canvas checks, so nothing it does to the canvas can disturb
    // them. Here the refusal shows as a return value of 0.
    CPolyField f(&c.c3, 0, true);
    EXPECT_EQ(f.SetRoller(MakeXYZ(0, 0, 0), "R", n, 1.0), 0) << n;
  }
  // Grid counts of -1 and below draw nothing; 0 draws the two edges at P1.
  Canvases c;
  // INT_MIN has no positive counterpart in an int, so it also tries code that would negate the
  // count.
  for (const int n : {-1, INT_MIN}) {
    CSketchPainter::DrawQuadGrid3D(&c.c3, MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0), n);
    CSketchPainter::DrawBoxDiagonalGrids3D(&c.c3, MakeXYZ(0, 0, 0), MakeXYZ(1, 2, 3), n);
  }
  EXPECT_TRUE(c.c3.Scene().Elements().empty());
}

// Passes null for the control and checks what can still be seen from outside: the painter's
// contour list, the returned frames and the style fields.
TEST(ToolkitRobustness, WithoutAControlNothingIsDrawnAndTheStyleIsAsThePartSays) {
  CSketchPainter p;
  p.InitStyles();
  p.DrawValueScale(nullptr, {0, 0}, {1, 1}, 1, 1, 1, {}, "", "");
  p.DrawAngleWedge(nullptr, {0, 0}, {1, 0}, 1, "", 1);
  p.DrawBlock3D(nullptr, MakeXYZ(0, 0, 0), MakeXYZ(1, 1, 1), 0, 1, 1, 0, 1, "", 1, "", 1, "");
  p.ExtrudeContourBetween3D(nullptr, {{0, 0}, {1, 0}}, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1));
  p.DrawExtrusion3D(nullptr, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 1, -1);
  // An extrusion that is drawn leaves an entry in m_Contours; without a control there is no handle
  // to record.
  EXPECT_TRUE(p.m_Contours.empty());
  // The frame must be zero and not the computed one: the same measures with a control give p1.x =
  // -500 and p2.y = 590.
  const XYPair frame = p.DrawRetainingWall(nullptr, 500, 400, 200, 0, 0, 10, 20, 50, 1, 2, 3, 4, 5, 6, true, true, 1);
  EXPECT_EQ(frame.p1.x, 0);
  EXPECT_EQ(frame.p2.y, 0);
  // Both the drawing control and the measuring control are null here.
  const XYPair frame3 = CSketchPainter::DrawRetainingWall3D(nullptr, nullptr, 500, 400, 200, 0, 0, 1, 1, 50, 1, 1, 1);
  EXPECT_EQ(frame3.p2.x, 0);
  // The clamped edge and the pin support change the style fields even so.
  p.InitStyles();
  // A colour other than 0 is set first, so the 0 expected afterwards proves that the call wrote
  // the field.
  p.m_Style.m_nColor = 0x123456;
  p.DrawClampedEdge(nullptr, {0, 0}, {1, 1}, 1);
  EXPECT_EQ(p.m_Style.m_nColor, 0);
  EXPECT_EQ(p.m_Style.m_nFillColor, 0);
  EXPECT_EQ(p.m_Style.m_nFillType, 1);
  EXPECT_EQ(p.m_Style.m_nLineType, 0);
  // The styles are set up again, so the pin support is not judged by what the clamped edge left
  // behind, such as its fill type 1.
  p.InitStyles();
  p.m_Style.m_nFillColor = 0x123456;
  p.DrawPinSupport(nullptr, {0, 0}, 1);
  EXPECT_EQ(p.m_Style.m_nFillColor, 0);
  EXPECT_EQ(p.m_Style.m_nFillType, 0);
}
