// The picture board of the toolkit's further drawings and the polygon
// fields: one PNG per group, for review.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <numbers>

#include "platform/plot/PlotRender.h"
#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "geometry/SBEbene.h"
#include "geometry/SBGerade.h"
#include "geometry/SBPunkt.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "graphics/SketchPainter.h"
#include "graphics/tests/SketchTestSupport.h"

using pile::test::PicturePath;

namespace {

// Draws the toolkit's figures group by group onto plot canvases and writes one picture per group.
// The checks only ask that no scene refused anything and that the image was saved, so whether a
// figure looks right is left to the eye. The flat groups share this board, which pairs a canvas
// with a painter and ends in its save step; the solid groups fill a 3D canvas and end in the free
// save function, and the retaining wall joins both kinds in one image. Style, colour and text
// calls stand before the drawings they are meant for, so moving a drawing can change its look.
struct Board {
  CPlotCanvas2D canvas;
  CSketchPainter painter;
  Board() {
    painter.InitStyles();
    painter.SetTextSize(&canvas, 1.0f, 16);
  }
  // Leaves the painter on the caption grey and does not put the earlier colour back. A figure that
  // needs its own colour or style has to set it after the caption, as the tests below do.
  void Caption(double x, double y, const std::string& text) {
    painter.SetColor(&canvas, 0x606060, 0);
    painter.DrawText(&canvas, {x, y}, text, 0);
  }
  // Both checks are EXPECT, so the picture is still written when the scene refused something, and
  // the file name in the message tells which board it was.
  void Save(const std::string& name) {
    EXPECT_EQ(canvas.Scene().RefusedCount(), 0) << name;
    canvas.SetViewWindow(0, 0, 0, 0);
    EXPECT_TRUE(canvas.SavePicture(PicturePath(name).string(), 1600, 1000)) << name;
  }
};

void Save3D(CPlotCanvas3D& canvas, const std::string& name) {
  EXPECT_EQ(canvas.Scene().RefusedCount(), 0) << name;
  EXPECT_TRUE(canvas.SavePicture(PicturePath(name).string(), 1600, 1000)) << name;
}

}  // namespace

TEST(ToolkitPictures, Annotations) {
  Board b;
  CSketchPainter& p = b.painter;
  CPlotCanvas2D* c = &b.canvas;
  b.Caption(0, 62, "Wertmaßstab");
  // Each mark carries its number twice, once in the label text and once as the value. Change both
  // together, or the text no longer fits the mark.
  p.DrawValueScale(c, {6, 30}, {36, 55}, 2, 1.0, 300, {{0x4040C0, "zul. 200", 200}, {0x40C040, "vorh. 120", 120}},
                   "kN", "Maßstab");
  b.Caption(45, 62, "Winkel, gedrehtes Rechteck, Drehpfeil");
  p.SetTextSize(c, 1.0f, 16);
  p.DrawAngleWedge(c, {45, 50}, {55, 50}, 0.5, "", 0);
  p.SetStyle(c, 0, 0, 0xD4D4D4, 0);
  // The angle is in radians and the labels are plain text worked out by hand: 0.35 * 180 / pi
  // gives 20.05 degrees. The sides 10 and 5 stand for 1.00 m and 0.50 m, so both are drawn at the
  // same ratio.
  p.DrawTurnedRectangle(c, {68, 51}, 0.35, 10, 5, true, 5, "b = 1.00 m", 1, "h = 0.50 m", 2, "20.05 °", 3);
  p.SetStyle(c, 0, 0, 0, 3);
  p.DrawTurnArrow(c, {84, 50}, {90, 50}, 120, -1, 0);
  b.Caption(0, 20, "Knotenlasten");
  // The two calls split the switches between them: the first flag is on in both, the next three
  // only here and the last three only in the second call. Together they show every switch turned
  // on at least once.
  p.DrawNodeLoads(c, 12, 8, 6, 1, 1.2, true, true, true, true, false, false, false);
  p.DrawNodeLoads(c, 28, 8, 6, 1, 1.2, true, false, false, false, true, true, true);
  b.Caption(40, 20, "Zweischichtige Böschung");
  p.DrawTwoLayerSlope(c, {40, -6}, {70, 16}, 2, 4, 10, 2, "2.00 m", "4.00 m", 1.0);
  b.Caption(76, 20, "Konsole, Punktreihe");
  // The outline is a 4 by 4 rectangle given by its four corners in order, without repeating the
  // first one at the end.
  p.DrawBracketConnection(c, 0, 0x60A0E0, {80, 4}, 6, 8, 2, 3, 1, {{0, -2}, {4, -2}, {4, 2}, {0, 2}});
  p.DrawMarkRowBlock(c, 1, 0xA0C0E0, {94, 14}, {2, 3, 3}, 10, 4, 1.0, 1.0, 1.5);
  b.Save("toolkit-annotations.png");
}

TEST(ToolkitPictures, PartFigures) {
  Board b;
  CSketchPainter& p = b.painter;
  CPlotCanvas2D* c = &b.canvas;
  b.Caption(0, 34, "Stab mit Kopf");
  p.SetStyle(c, 0, 0, 0xB0B0B0, 0);
  p.DrawRodWithHead(c, {5, 28}, {5, 4}, 2, 5);
  p.DrawRodWithHead(c, {12, 24}, {22, 8}, 1.5, 4);
  b.Caption(26, 34, "Zickzackband");
  p.DrawZigzagBand(c, {28, 4}, {40, 30}, -1, 5, 3);
  b.Caption(46, 34, "Querschnitte");
  p.DrawRoundSection(c, {46, 16}, {58, 30}, 1, 0x30, 8);
  p.DrawRectSection(c, {60, 16}, {72, 30}, 3, 4, 0x30, 4);
  p.DrawTeeSection(c, {46, 0}, {72, 14}, 8, 3, 2.5, 5, 4, 6, 3, 0.9, 0.2, 0.1);
  b.Caption(76, 34, "Markengruppen 1 bis 9");
  // Lays the nine kinds out in rows of three, and relies on integer division for the row. Kind 1
  // lands at (78, 26), kind 3 at (90, 26), kind 4 starts the next row at (78, 19) and kind 9 ends
  // at (90, 12).
  for (int kind = 1; kind <= 9; ++kind) p.DrawMarkCluster(c, {78.0 + 6 * ((kind - 1) % 3), 26.0 - 7 * ((kind - 1) / 3)}, kind, 0.8);
  b.Save("toolkit-part-figures.png");
}

TEST(ToolkitPictures, SymbolsTwoD) {
  Board b;
  CSketchPainter& p = b.painter;
  CPlotCanvas2D* c = &b.canvas;
  b.Caption(0, 30, "Rechteck, Pfeilspitzen");
  p.SetStyle(c, 0, 0, 0xC0E0FF, 0);
  p.DrawRectangle(c, 0, 16, 10, 24);
  p.SetStyle(c, 0, 0, 0x4040C0, 0);
  // Four quarter turns, 0, 90, 180 and 270 degrees, at x = 16, 20, 24 and 28, which leaves room
  // for the even tip at 34.
  for (int i = 0; i < 4; ++i) p.DrawArrowTip(c, {16.0 + 4 * i, 20}, 90.0 * i, 3, 2);
  p.DrawArrowTipEven(c, {34, 20}, 45, 3);
  b.Caption(0, 10, "Gerichtete Symbole");
  p.SetTextSize(c, 1.2f, 16);
  for (int kind = 1; kind <= 3; ++kind) p.DrawDirectedSymbol(c, {4.0 + 8 * kind, 4}, kind, 90, "Art " + std::to_string(kind));
  b.Caption(40, 30, "Punktmarken, Zickzack");
  p.MarkPoints(c, {{42, 20}, {52, 24}}, 4, true, 0xC04040, "m");
  XYVector zigzag;
  CSketchPainter::MakeZigzag(&zigzag, {42, 8}, {60, 12}, 8, 2);
  CSketchPainter::DrawPolyline(c, zigzag);
  b.Caption(64, 30, "Marken-Figur");
  CSketchPainter::DrawFigure2D(c, 70, 20, 8, false, false);
  b.Caption(64, 10, "Einspannung, Gelenklager");
  // One edge taller than wide, 3 by 10, and then one wider than tall, 10 by 3, so both
  // orientations are on the board.
  p.DrawClampedEdge(c, {64, -4}, {67, 6}, 2);
  p.DrawClampedEdge(c, {70, -4}, {80, -1}, 4);
  p.DrawPinSupport(c, {86, 3}, 6);
  b.Save("toolkit-symbols-2d.png");
}

TEST(ToolkitPictures, Diagrams) {
  Board b;
  CSketchPainter& p = b.painter;
  CPlotCanvas2D* c = &b.canvas;
  b.Caption(0, 48, "Zonenstreifen");
  p.DrawZoneStrip(c, {4, 22}, {12, 42}, 3, 4, 2, 0.5, 0.4, true);
  p.DrawZoneStripPairGap(c, {20, 22}, {44, 42}, 4, 3, 7, 6, 2, 1, 10, 0.6, true, true, 0.6);
  b.Caption(52, 48, "Trapez, Säulen");
  p.DrawValueTrapezoid(c, 52, 34, 66, 44, 12.5, 7.5, 0, 0, 1.0);
  std::vector<DiagramColumn> columns(4);
  // The first column holds the 21 values 0 to 20, and its reference is set to the last of them.
  // The other columns also get 21 values, so all four have the same length.
  for (int i = 0; i <= 20; ++i) columns[0].values.push_back(i);
  columns[0].groupReference = 20;
  for (int k = 1; k < 4; ++k) {
    columns[k].group = 1;
    columns[k].name = "S" + std::to_string(k);
    columns[k].upperExtent = 1;
    columns[k].offset = 1;
    // The values stay between 0.1 and 0.7, inside the upper extent of 1. Adding k shifts the
    // phase, so the three curves of the group differ.
    for (int i = 0; i <= 20; ++i) columns[k].values.push_back(0.4 + 0.3 * std::sin(i * 0.3 + k));
  }
  p.DrawColumnDiagram(c, {70, 22}, {100, 44}, columns, 5, 10, 15, 20, 1.0);
  b.Caption(0, 16, "Umhüllende");
  std::vector<EnvelopeStation> stations;
  // Gives 41 stations from 0 to 10 in steps of 0.25. The second value swings through both signs up
  // to about 8, while the third stays between -5 and -1. The casts are needed because braces do
  // not allow narrowing a computed double to float.
  for (int i = 0; i <= 40; ++i)
    stations.push_back({static_cast<float>(i * 0.25), static_cast<float>(8 * std::sin(i * 0.2)),
                        static_cast<float>(-3 - 2 * std::cos(i * 0.15))});
  p.SetTextSize(c, 1.0f, 16);
  // Both diagrams use the same stations and equally large areas, 45 by 12, so any difference
  // between them comes from the remaining arguments.
  p.DrawEnvelopeDiagram(c, {0, 0}, {45, 12}, 0, stations, 1, 0xD8E8C0);
  p.DrawEnvelopeDiagram(c, {52, 0}, {97, 12}, 0.15, stations, 2, 0xC0D8E8);
  b.Save("toolkit-diagrams.png");
}

TEST(ToolkitPictures, MasonryAndScrewsTwoD) {
  Board b;
  CSketchPainter& p = b.painter;
  CPlotCanvas2D* c = &b.canvas;
  b.Caption(0, 34, "Mauerwerk");
  p.DrawMasonry(c, {0, 6}, {40, 30}, 0x4060B0, 0xD0D0D0, 0x000000, 2.4, 0);
  b.Caption(46, 34, "Schrauben M20 (Satz 0 und 1), M36 schräg, 1 : 10");
  // The last argument is a tenth of the nominal size, matching the 1 : 10 in the caption: 20 gives
  // 2 and 36 gives 3.6. The first two screws differ only in their set, 0 or 1, and in their height
  // on the board.
  p.DrawScrew(c, 20, 0, 50, 26, 62, 26, 2);
  p.DrawScrew(c, 20, 1, 50, 16, 62, 16, 2);
  p.DrawScrew(c, 36, 1, 72, 10, 84, 24, 3.6);
  b.Save("toolkit-masonry-screws-2d.png");
}

TEST(ToolkitPictures, RetainingWallTwoDAndThreeD) {
  CPlotCanvas2D c2;
  // The same 800 by 900 is used again when the scene is rendered; keep the two in step.
  c2.SetPosition(0, 0, 800, 900);
  CSketchPainter p;
  p.InitStyles();
  p.DrawRetainingWall(&c2, 500, 400, 250, 0.1, 0.2, 10, 20, 50, 1, 2, 3, 4, 5, 6, true, true, 1);
  EXPECT_EQ(c2.Scene().RefusedCount(), 0);
  CPlotCanvas3D c3;
  // Only handed to the 3D drawing as its second canvas and never rendered itself. It gets the same
  // position as the flat canvas.
  CPlotCanvas2D measure;
  measure.SetPosition(0, 0, 800, 900);
  // Repeats the wall dimensions of the flat drawing, so both halves of the picture show the same
  // wall. A changed dimension has to be changed in both calls.
  CSketchPainter::DrawRetainingWall3D(&c3, &measure, 500, 400, 250, 0.1, 0.2, 10, 20, 50, true, true, 1);
  EXPECT_EQ(c3.Scene().RefusedCount(), 0);
  QImage board(1600, 900, QImage::Format_RGB32);
  board.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is saved. The two renderings, each 800 wide, fill the 1600 pixels side by side.
    QPainter painter(&board);
    painter.drawImage(0, 0, pile::plot::RenderImage2D(c2.Scene(), 800, 900));
    painter.drawImage(800, 0, pile::plot::RenderImage3D(c3.Scene(), 800, 900));
  }
  EXPECT_TRUE(pile::plot::SaveImage(board, PicturePath("toolkit-retaining-wall.png").string()));
}

TEST(ToolkitPictures, SolidsThreeD) {
  CPlotCanvas3D c;
  CSketchPainter p;
  p.InitStyles();
  p.SetViewOptions3D(&c, false, true, true);
  p.SetTextSize3D(&c, 0.5f, 16);
  p.SetColor3D(&c, 0xA0A0A0, false);
  p.DrawBlock3D(&c, MakeXYZ(0, 0, 0), MakeXYZ(1.5, 2, 0), 0.4, 2, 1.5, 0.8, 1, "2.00", 1, "2.00", 1, "1.50");
  p.SetColor3D(&c, 0x3080E0, false);
  p.DrawTaperedCylinder3D(&c, MakeXYZ(5, 0, 0), MakeXYZ(5, 3, 0), 1.6f, 0.8f, 24);
  DrawAxes3D(&c, MakeXYZ(-3, 0, 3), MakeXYZ(1.5, 1.5, 1.5), true);
  p.SetColor3D(&c, 0x40A040, false);
  p.DrawGradedCylinder3D(&c, XYZChain(MakeXYZ(8, 0, 0), MakeXYZ(8, 4, 0)), 0.4f, 1.0f, 20, 6);
  p.DrawGradedBar3D(&c, XYZChain(MakeXYZ(10, 0, 0), MakeXYZ(10, 4, 0)), 0.5f, 0.3f, 0.9f, 6);
  p.SetColor3D(&c, 0xC08040, false);
  CSketchPainter::DrawQuadGrid3D(&c, MakeXYZ(0, 0, 4), MakeXYZ(3, 0, 4), MakeXYZ(3, 0, 7), MakeXYZ(0, 0, 7), 4);
  CSketchPainter::DrawBoxDiagonalGrids3D(&c, MakeXYZ(5, 0, 4), MakeXYZ(2, 2, 2), 3);
  // The plane is given by a point and two direction vectors, whereas the line below it takes two
  // points.
  p.DrawPlane3D(&c, CSBEbene(CSBPunkt(9, 0, 4), CSBVektor(2, 0, 0), CSBVektor(0, 1.5, 1.5)), false, true);
  p.DrawGeoLine3D(&c, CSBGerade(CSBPunkt(12, 0, 4), CSBPunkt(12, 3, 6)), 0.3);
  p.SetColor3D(&c, 0x505050, false);
  p.DrawClampedEdge3D(&c, MakeXYZ(-3, -2, 0), MakeXYZ(-2.6, 0, -1), 2, 6);
  p.DrawPinSupport3D(&c, {0, -2}, 0.5, -0.5, 1.5);
  p.DrawAxesSymbol3D(&c, MakeXYZ(2, -2, 0), MakeXYZ(1, 1, 0), 0.8);
  // Set directly on the style just before the directed symbol, and not put back afterwards in this
  // test.
  p.m_Style.m_dAux = 0.8;
  p.DrawDirectedSymbol3D(&c, MakeXYZ(4, -2, 0), 1, MakeXYZ(0, 1, 0));
  p.SetColor3D(&c, 0x8040C0, false);
  p.DrawCylinder3D(&c, MakeXYZ(6, -2, 0), MakeXYZ(6, -2, -2), 0.6);
  p.DrawSquareBar3D(&c, 7.5, -1.5, 0, -2, 0.6, true);
  p.DrawArrowTip3D(&c, MakeXYZ(9, -1, 0), 1);
  p.MarkPoint3D(&c, MakeXYZ(11, -2, 0), 0.8, true, true, 0, "P");
  p.DrawFigure3D(&c, MakeXYZ(14, -2, 0), 1.5, false, false);
  // The opening, 1.5 by 1.4, lies fully inside the wall face of 6 by 3.
  CSketchPainter::DrawMasonryWithOpening3D(&c, {-6, 8}, {0, 11}, 0, 0.3, {-4, 8.6}, {-2.5, 10}, 0x3060C0, 0xC0C0C0,
                                           0.25, 0.01, 1, 1, 0, -1, -1, -1, false);
  p.SetColor3D(&c, 0x808080, false);
  p.DrawScrew3D(&c, 20, 1, MakeXYZ(2, 9, 0), MakeXYZ(2, 9, -3), 0.6);
  p.SetColor3D(&c, 0xC04040, false);
  p.DrawLineLoad3D(&c, MakeXYZ(5, 10, 0), MakeXYZ(9, 10, 0), MakeXYZ(0, -1, 0), 20, 2, 10, 20, "10.00 kN/m", "20.00 kN/m", -1);
  p.DrawPointLoad3D(&c, MakeXYZ(11, 9, 0), MakeXYZ(0, -1, 0), 2, 1, "50.00 kN", -1);
  p.Redraw3D(&c);
  Save3D(c, "toolkit-solids-3d.png");
}

TEST(ToolkitPictures, PolyFieldSolidsAndCuts) {
  CPlotCanvas3D c;
  c.SetViewOptions(0, 1, 1);
  CPolyField box(&c, 0xA0A0A0, true);
  box.SetBox(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -3), 2, 1);
  // The second argument chooses between filled faces, false, and outlines, true, as the cuts
  // further down show.
  box.Draw(nullptr, false, false);
  CPolyField tip(&c, 0, true);
  tip.SetArrowTip(MakeXYZ(3, 1, 0), MakeXYZ(0, 1, 0), 1, 1);
  tip.Draw(nullptr, false, false);
  CPolyField anchor(&c, 0x707070, true);
  anchor.SetAnchorHead(MakeXYZ(5, 0, 0), MakeXYZ(9, 0, 0), 0.3, 1.5);
  anchor.Draw(nullptr, false, false);
  CPolyField screw(&c, 0x808080, true);
  screw.SetScrew(24, 1, MakeXYZ(11, 0, 0), MakeXYZ(11, 0, -2), 0.5);
  screw.Draw(nullptr, false, false);
  // A cylinder cut by a tilted plane: filled, with its section outline, and
  // as the outlines of its triangles beside it with the outline over them.
  const CSBEbene plane = MakeEbene(MakeXYZ(0, -4, -1), MakeXYZ(1, -4, -1.5), MakeXYZ(0, -3, -1));
  CPolyField cut(&c, 0x3080E0, true);
  // The plane falls by 0.5 for each unit in x from -1 at the axis. Across the radius of 1.2 it
  // runs from -0.4 to -1.6, within the cylinder's 0 to -4, so the cut meets only the side wall and
  // neither end.
  cut.AddSweep(MakeXYZ(0, -4, 0), MakeXYZ(0, -4, -4), MakeCircleXYVector(1.2, 32));
  // The point (0, -4, 5) lies above the plane and tells the two sides apart.
  cut.CutByPlane(plane, CutSide{0, -4, 5, true}, true);
  cut.Draw(nullptr, false, false);
  CPolyField outline(&c, 0x0000C0, true);
  // The section polygons go into a field of their own, which gives them their own colour and lets
  // them be drawn after the solid.
  outline.AddPolygons(cut.GetSectionOutlines(plane));
  outline.Draw(nullptr, true, false);
  CPolyField wires(&c, 0x3080E0, true);
  wires.AddSweep(MakeXYZ(4, -4, 0), MakeXYZ(4, -4, -4), MakeCircleXYVector(1.2, 32));
  // The same plane moved by 4 in x together with the cylinder and the side point. All three have
  // to move by the same amount, or the second cut no longer matches the first.
  const CSBEbene moved = MakeEbene(MakeXYZ(4, -4, -1), MakeXYZ(5, -4, -1.5), MakeXYZ(4, -3, -1));
  wires.CutByPlane(moved, CutSide{4, -4, 5, true}, true);
  // The section outline over the see-through triangles, where no face hides
  // it; taken before the cap is triangulated, whose diagonals lie in the plane too.
  CPolyField wiresOutline(&c, 0x0000C0, true);
  wiresOutline.AddPolygons(wires.GetSectionOutlines(moved));
  wires.Triangulate();
  wires.Draw(nullptr, true, false);
  wiresOutline.Draw(nullptr, true, false);
  Save3D(c, "polyfield-solids-cuts.png");
}
