// The wall's drawings on canvases: picking on the 2D sketch, the 3D view,
// the result graphics, the menus and status texts, highlighting.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <set>

#include "graphics/PileSketchDrawing.h"
#include "platform/plot/PlotRender.h"
#include "platform/plot/PlotWidgets.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "graphics/SketchRecords.h"
#include "graphics/tests/SketchTestSupport.h"
#include "graphics/WallSketches.h"

using namespace pile::test;
using pile::plot::Element2D;
using pile::plot::Kind2D;

namespace {

class Clicks : public PlotCanvasOwner {
 public:
  void ElementClicked(int id, double, double, int, int) override { ids.push_back(id); }
  std::vector<int> ids;
};

// The pixel of a world point in the widget.
QPoint Pixel(QWidget* w, XY p) {
  const auto t = static_cast<pile::plot::Canvas2DWidget*>(w)->CurrentTransform();
  const pile::plot::Pt px = t.ToPixel({p.x, p.y});
  return QPoint(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
}

// The middle of the first text piece of the first element with this id.
XY TextMiddle(const CPlotCanvas2D& c, int id) {
  for (const Element2D& e : c.Scene().Elements())
    if (e.id == id)
      for (const auto& piece : e.pieces)
        if (piece.type == pile::plot::Piece::Type::Text) {
          const auto corners = pile::plot::TextCorners(piece);
          return XY{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        }
  return XY{NAN, NAN};
}

}  // namespace

TEST(WallDrawing, ClicksOnTheExampleSketchReportTheIdsOfTheInputs) {
  LoadedPosition p(BundledPositions()[0].second);
  ASSERT_TRUE(p.canvas2D.Create("", "", 0, 0, 0, 800, 600, nullptr, 21008));
  Clicks clicks;
  p.canvas2D.SetOwner(&clicks);
  p.data.DrawSystem2D(0);
  QWidget* w = p.canvas2D.GetWidget();
  SketchGeometry g;
  BuildSketchGeometry(p.data, &g);
  SketchLayout l;
  BuildSketchLayout(&l, g);
  // The dimension line of the excavation depth runs 1 unit left of P31-P32.
  const XY onDimension{l.P[31].x - 1.0001, (l.P[31].y + l.P[32].y) / 2};
  struct Case {
    XY at;
    std::vector<int> expected;
  } cases[] = {
      {onDimension, {1}},
      {TextMiddle(p.canvas2D, 0x2000), {0x2000}},
      {TextMiddle(p.canvas2D, 0x1001), {0x1001}},
      {XY{(l.P[5].x + l.P[14].x) / 2, (l.P[5].y + l.P[6].y) / 2}, {}},  // the ground in front of the wall
  };
  for (const Case& c : cases) {
    clicks.ids.clear();
    QTest::mouseClick(w, Qt::LeftButton, {}, Pixel(w, c.at));
    EXPECT_EQ(clicks.ids, c.expected) << c.at.x << " " << c.at.y;
  }
}

TEST(WallDrawing, TheThreeDViewLeavesTheTwoDSketchAloneAndTheWedgeLiesOnTheLayers) {
  LoadedPosition p(BundledPositions()[0].second);
  p.data.m_SketchOptions.schichten3d = 1;
  p.data.DrawSystem2D(0);
  const size_t before = p.canvas2D.Scene().Elements().size();
  const auto menuBefore = p.canvas2D.Scene().Menu().size();
  p.data.DrawSystem3D(0);
  EXPECT_EQ(p.canvas2D.Scene().Elements().size(), before);
  EXPECT_EQ(p.canvas2D.Scene().Menu().size(), menuBefore);
  // The wedge extrusion lies behind the wall (x > 0), where the layers are.
  const auto& elements = p.canvas3D.Scene().Elements();
  bool wedge = false;
  for (const auto& e : elements) {
    if (e.kind != pile::plot::Kind3D::Extrusion) continue;
    wedge = true;
    for (size_t i = 0; i < e.triangles.size(); i += 3) EXPECT_GT(e.triangles[i], 0.0f);
  }
  EXPECT_TRUE(wedge);
  // A redraw keeps the camera; the menu is built once per view.
  p.canvas3D.Scene().GetCamera().yaw = 10.f;
  p.data.DrawSystem3D(0);
  EXPECT_EQ(p.canvas3D.Scene().GetCamera().yaw, 10.f);
  EXPECT_EQ(p.canvas3D.Scene().Menu().front().command, 10);
  EXPECT_EQ(p.canvas3D.Scene().Menu().size(), 13u);  // 10, 20, -, 30, 40, 50, 60, -, 80, 90, 100, 150, 160
}

// The preview draws both sketches again on every page change. Drawn again
// with unchanged inputs, a sketch keeps its drawing (labels placed and
// all): the same pixels as a fresh drawing, without drawing anew. Any
// change of what it shows draws it anew, as a fresh drawing does.
TEST(WallDrawing, ASketchOfUnchangedInputsIsKeptAndEveryChangeDrawsItAnew) {
  using pile::plot::RenderImage2D;
  using pile::plot::RenderImage3D;
  struct Case {
    const char* what;
    void (*change)(LoadedPosition&);
  } cases[] = {
      {"nothing", [](LoadedPosition&) {}},
      {"a layer thickness", [](LoadedPosition& p) { p.data.m_Soil.layers[0].sd = 2.0; }},
      {"a load", [](LoadedPosition& p) { p.data.m_Loads[0].v = 25.0; }},
      {"a second load", [](LoadedPosition& p) { p.data.m_Loads.push_back(p.data.m_Loads[0]); }},
      {"the support system", [](LoadedPosition& p) { p.data.system = 0; }},
      {"no dimensions", [](LoadedPosition& p) {
         p.data.m_SketchOptions.bemassung2d = 0;
         p.data.m_SketchOptions.bemassung3d = 0;
       }},
      {"larger texts", [](LoadedPosition& p) {
         p.data.m_SketchOptions.schriftgrad2d = 1.5;
         p.data.m_SketchOptions.schriftgrad3d = 1.5;
       }},
      {"no water", [](LoadedPosition& p) {
         p.data.m_SketchOptions.grundwasser2d = 0;
         p.data.m_SketchOptions.grundwasser3d = 0;
       }},
      {"another canvas size", [](LoadedPosition& p) { p.canvas2D.SetPosition(0, 0, 640, 480); }},
      {"a highlighted dimension", [](LoadedPosition& p) { p.data.HighlightGraphItem(&p.canvas2D, 1, false, 0xC04040); }},
  };
  for (const Case& c : cases) {
    LoadedPosition p(BundledPositions()[0].second);
    p.data.DrawSystem2D(0);
    p.data.DrawSystem3D(0);
    const std::uint64_t drawn2D = p.canvas2D.Scene().Revision(), drawn3D = p.canvas3D.Scene().Revision();
    c.change(p);
    p.data.DrawSystem3D(0);
    p.data.DrawSystem2D(0);
    const bool unchanged = std::string(c.what) == "nothing";
    EXPECT_EQ(p.canvas2D.Scene().Revision() == drawn2D, unchanged) << c.what;
    // The canvas size and a highlight are the 2D canvas's own: the 3D view
    // measures its texts on that canvas, so the size counts for it too.
    if (std::string(c.what) != "a highlighted dimension")
      EXPECT_EQ(p.canvas3D.Scene().Revision() == drawn3D, unchanged) << c.what;

    LoadedPosition fresh(BundledPositions()[0].second);
    c.change(fresh);
    fresh.data.DrawSystem3D(0);
    fresh.data.DrawSystem2D(0);
    EXPECT_EQ(RenderImage2D(p.canvas2D.Scene(), 640, 480), RenderImage2D(fresh.canvas2D.Scene(), 640, 480)) << c.what;
    EXPECT_EQ(RenderImage3D(p.canvas3D.Scene(), 640, 480), RenderImage3D(fresh.canvas3D.Scene(), 640, 480)) << c.what;
  }
}

TEST(WallDrawing, NegativeLoadBandsShowTheirSense) {
  LoadedPosition p(BundledPositions()[0].second);
  p.data.m_Loads.resize(1);
  p.data.m_Loads[0].art = 1;
  p.data.m_Loads[0].v = -10.0;
  p.data.m_Loads[0].h = 0.0;
  p.data.DrawSystem3D(0);
  bool band = false;
  for (const auto& e : p.canvas3D.Scene().Elements()) {
    if (e.kind != pile::plot::Kind3D::ValueDiagram) continue;
    band = true;
    for (float v : e.values) EXPECT_GT(v, 0.0f);
    ASSERT_GE(e.segments.size(), 6u);
    // Moved by -value * dir with dir pointing up: the band hangs below the stations.
    EXPECT_LT(e.segments[1], e.points[0].y);
  }
  EXPECT_TRUE(band);
}

TEST(WallDrawing, ResultGraphicsFollowTheirRules) {
  LoadedPosition p(BundledPositions()[0].second);
  ResultArea& r = p.data.m_ResultArea;
  auto bars = [&](int code) {
    p.data.m_nDrawnResultCode = -1;
    p.data.DrawResultGraphic(code);
    std::vector<std::pair<double, std::uint32_t>> out;  // bar end and colour of each filled rectangle
    for (const Element2D& e : p.resultCanvas.Scene().Elements())
      if (e.kind == Kind2D::Rectangle && e.style.fillType == 0 && e.style.colour != 0)
        out.push_back({e.points[1].y, e.style.colour});
    return out;
  };
  auto title = [&] { return p.resultCanvas.Scene().GetTitle().text; };
  r.t_cal = 4.5, r.delta_t = 0.9, r.t_ges = 5.4;
  auto b = bars(0x140);
  ASSERT_EQ(b.size(), 4u);  // 1.0, 0.2, 1.2 with its blue overflow
  EXPECT_NEAR(b[0].first, 0, 1e-9);
  EXPECT_NEAR(b[1].first, 40, 1e-9);
  EXPECT_NEAR(b[2].first, -10, 1e-9);
  EXPECT_EQ(b[3].second, 0xC04040u);
  EXPECT_EQ(title(), "Einbindetiefe");
  r.t_cal = 0.0;  // ratios not finite: no bars, texts stay
  EXPECT_TRUE(bars(0x100).empty());
  EXPECT_EQ(p.resultCanvas.Scene().RefusedCount(), 0);

  r.SummeMomente_aktiv = 120, r.SummeMomente_passiv = 80, r.Ausnutzung = 0.85;
  for (double* left : {&r.SummeQuerkraefte_aktiv, &r.SummeQuerkraefte_passiv, &r.Zielverdrehung,
                       &r.SummeVerdrehung_aktiv, &r.SummeVerdrehung_passiv})
    *left = ResultArea::kNotWritten;
  p.data.system = 1;
  b = bars(0x200);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_NEAR(b[1].first, 50 - 50.0 * 2 / 3, 1e-9);
  EXPECT_EQ(title(), "Ausnutzung (Querkräfte)");
  r.SummeMomente_aktiv = r.SummeMomente_passiv = ResultArea::kNotWritten;  // every sum left out
  EXPECT_EQ(bars(0x200).size(), 1u);
  p.data.system = 7;
  bars(0x200);
  EXPECT_EQ(title(), "Ausnutzung");
  r.Ausnutzung = 2.7;
  b = bars(0x200);
  EXPECT_NEAR(b[0].first, -50, 1e-9) << "capped at 2.0";

  r.sigma_d = 180, r.sigma_rd = 235, r.profilAusnutzung = 0.77;
  EXPECT_EQ(bars(0x300).size(), 3u);
  r.ausnutzung_g = 0, r.ausnutzung_q = 0.4, r.agd = 10, r.amgd = 20;
  bars(0x500);
  EXPECT_EQ(title(), "Tiefe Gleitfuge - Ankerkraft");
  bars(0x520);
  EXPECT_EQ(title(), "Tiefe Gleitfuge - Materialversagen");
  r.ausnutzung_q = 0, r.materialversagenAusnutzung = 0.3;
  bars(0x500);
  EXPECT_EQ(title(), "Tiefe Gleitfuge - Materialversagen");
  r.materialversagenAusnutzung = 0;
  EXPECT_TRUE(bars(0x500).empty());
  EXPECT_EQ(title(), "Tiefe Gleitfuge");
  r.nach_oben = -5, r.nach_unten = 10;
  EXPECT_EQ(bars(0x400).size(), 1u) << "a negative force has no bar";
}

TEST(WallDrawing, MenusStatusTextsAndHighlighting) {
  LoadedPosition p(BundledPositions()[0].second);
  p.data.m_SketchOptions.schriftgrad2d = 1.25;
  p.data.m_SketchOptions.lasten2d = 0;
  p.data.DrawSystem2D(0);
  std::vector<int> commands;
  std::set<int> ticked;
  for (const auto& m : p.canvas2D.Scene().Menu()) {
    commands.push_back(m.command);
    if (m.ticked) ticked.insert(m.command);
  }
  EXPECT_EQ(commands, (std::vector<int>{30, 40, 50, 60, 2048, 80, 90, 100, 150, 160}));
  EXPECT_EQ(ticked.count(100), 0u);
  EXPECT_EQ(p.canvas2D.Scene().Menu()[1].text, "Schriftgröße (125%)\\(+) erhöhen");

  pile::SketchMenuFlags only;
  only.options = &p.data.m_SketchOptions;
  only.switches[pile::SketchMenuFlags::kDimensions] = only.switches[pile::SketchMenuFlags::kFontSize] = true;
  CPlotCanvas2D plain;
  p.data.BuildSketchMenu2D(&plain, only);
  EXPECT_EQ(plain.Scene().Menu().size(), 4u) << "no separator";
  std::array<bool, 19> results{};
  results.fill(true);
  CPlotCanvas2D result;
  p.data.BuildResultSketchMenu2D(&result, only, results);
  ASSERT_EQ(result.Scene().Menu().size(), 23u);
  EXPECT_EQ(result.Scene().Menu().back().command, 1048);
  EXPECT_EQ(result.Scene().Menu().back().text, "Auflastgrafik in Ergebnisdokument übernehmen");

  // The status text is painted at once; afterwards the title is a blank again.
  CPlotCanvas2D status;
  ASSERT_TRUE(status.Create("", "", 0, 0, 0, 500, 200, nullptr, 21009));
  status.GetWidget()->show();
  p.data.ShowCalcRunning(&status);
  EXPECT_TRUE(status.Scene().Elements().empty());
  EXPECT_EQ(status.Scene().GetTitle().text, " ");
  status.SetTitle("Position wird gerechnet... einen Moment bitte...", 5, 15);
  EXPECT_TRUE(status.SavePicture(PicturePath("status.png").string(), 500, 200));

  // Highlighting twice restores the element and styles it again.
  p.data.HighlightGraphItem(&p.canvas2D, 1, false, 0xC04040);
  p.data.HighlightGraphItem(&p.canvas2D, 1, false, 0xC04040);
  for (const Element2D& e : p.canvas2D.Scene().Elements())
    if (e.id == 1) {
      EXPECT_EQ(e.style.colour, 0x4040C0u);
      EXPECT_EQ(e.style.lineType, 1);
    }
  p.data.HighlightGraphItem(&p.canvas2D, 2, false, 0xC04040);
  for (const Element2D& e : p.canvas2D.Scene().Elements())
    if (e.id == 1) {
      EXPECT_EQ(e.style.colour, 0xC04040u);
    }
}

// A strip load behind the wall: its label stands over the ground and its
// hatching, in the sketch and in the report's picture of it.
TEST(WallDrawing, TheStripLoadsLabelStandsOverTheGround) {
  LoadedPosition p(BundledPositions()[0].second);
  p.data.m_Loads.resize(1);
  p.data.m_Loads[0].art = 2;
  p.data.m_Loads[0].v = 20.0;
  p.data.m_Loads[0].h = 0.0;
  p.data.m_Loads[0].x = 1.0;
  p.data.m_Loads[0].b = 2.0;
  p.data.m_Loads[0].y = 0.0;
  p.data.m_Loads[0].bez = "Streifenlast";
  p.data.DrawSystem2D(0);
  EXPECT_TRUE(p.canvas2D.SavePicture(PicturePath("strip-load-2d.png").string(), 1280, 900));
  EXPECT_TRUE(p.canvas2D.SaveAsMetafile(PicturePath("strip-load-2d-report.png").string()));
  // The label's foot lies on or above the band's base (0.2 of the load size
  // above the ground under the load), with any font size.
  SketchGeometry g;
  BuildSketchGeometry(p.data, &g);
  SketchLayout l;
  BuildSketchLayout(&l, g);
  ASSERT_FALSE(l.labels.empty());
  const double base = l.labels[0].p1.y + 0.2 * g.loadSize;
  for (double font : {1.0, 2.0, 3.0}) {
    p.data.m_SketchOptions.schriftgrad2d = font;
    p.data.DrawSystem2D(0);
    int labels = 0;
    for (const auto& e : p.canvas2D.Scene().Elements()) {
      if (e.text != "20.00 kN/m²" || e.points.empty()) continue;
      ++labels;
      EXPECT_GE(e.points[0].y, base - 1e-9 * g.L) << font;
    }
    EXPECT_GT(labels, 0) << font;
  }
  EXPECT_TRUE(p.canvas2D.SavePicture(PicturePath("strip-load-large-font-2d.png").string(), 1280, 900));
}

// The anchor shows in the 3D view however thin its tendon: the preset of
// variant G3 gives no tendon diameter, a tube of no thickness; its axis is
// drawn as a line from the wall to the anchor's end.
TEST(WallDrawing, TheAnchorShowsInTheThreeDViewWithoutATendonDiameter) {
  LoadedPosition p(BundledPositions()[4].second);
  p.data.DrawSystem3D(0);
  SketchGeometry g;
  BuildSketchGeometry(p.data, &g);
  SketchLayout l;
  BuildSketchLayout(&l, g);
  ASSERT_EQ(g.A1, 0.0);
  const double startX = (l.P[21].x + l.P[24].x) / 2.0, endX = (l.P[22].x + l.P[23].x) / 2.0;
  bool axis = false;
  for (const auto& e : p.canvas3D.Scene().Elements()) {
    if (e.kind != pile::plot::Kind3D::Polyline || e.points.size() != 2) continue;
    axis = axis || (std::abs(e.points[0].x - startX) < 1e-3 && std::abs(e.points[1].x - endX) < 1e-3);
  }
  EXPECT_TRUE(axis);
  EXPECT_TRUE(p.canvas3D.SavePicture(PicturePath("anchor-g3-3d.png").string(), 1280, 900));
}

TEST(WallDrawing, AThousandLayersAndLoadsKeepTheDimensionTextsReadable) {
  LoadedPosition p(BundledPositions()[0].second);
  const SoilLayer first = p.data.m_Soil.layers.front();
  p.data.m_Soil.layers.assign(1000, first);
  for (size_t i = 0; i < p.data.m_Soil.layers.size(); ++i) p.data.m_Soil.layers[i].sd = i + 1 < 1000 ? 1.0 : 12.0;
  const LoadEntry load = p.data.m_Loads.front();
  p.data.m_Loads.assign(1000, load);
  for (size_t i = 0; i < p.data.m_Loads.size(); ++i) p.data.m_Loads[i].v = 1.0 + i % 5;
  p.data.DrawSystem3D(0);
  SketchGeometry g;
  BuildSketchGeometry(p.data, &g);
  const auto raster = pile::plot::Render3D(p.canvas3D.Scene(), 1280, 900);
  ASSERT_GE(raster.labels.size(), 1000u);
  const auto written = pile::plot::WrittenLabels(raster.labels, 1280, 900);
  // The layers' texts that fit are written, each once, beside the excavation depth.
  EXPECT_GT(written.size(), 5u);
  EXPECT_LT(written.size(), 100u);
  std::set<std::string> texts;
  for (const auto& l : written) texts.insert(l.text);
  EXPECT_TRUE(texts.count(g.labels[0])) << g.labels[0];
  EXPECT_TRUE(texts.count("1.00 m"));
  EXPECT_TRUE(p.canvas3D.SavePicture(PicturePath("thousand-layers-3d.png").string(), 1280, 900));
}

namespace {

// Relative luminance of an sRGB colour, as contrast ratios are reckoned.
double Luminance(QRgb c) {
  const auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

}  // namespace

// The example's soil lies under water, dark and translucent; its dimension
// texts are dark blue. Each written text stands out from what surrounds it
// in its box (the middle pixel by brightness) by a contrast of 4.5 or more.
TEST(WallDrawing, TheDimensionTextsOfTheThreeDViewStandOutFromTheSoilAndTheWater) {
  LoadedPosition p(BundledPositions()[0].second);
  p.data.DrawSystem3D(0);
  const auto& scene = p.canvas3D.Scene();
  const QImage image = pile::plot::RenderImage3D(scene, 1280, 900);
  const auto written = pile::plot::WrittenLabels(pile::plot::Render3D(scene, 1280, 900).labels, 1280, 900);
  ASSERT_GE(written.size(), 3u);
  for (const auto& l : written) {
    const QRect box = pile::plot::LabelBox(l).toAlignedRect().intersected(image.rect());
    std::vector<double> around;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) around.push_back(Luminance(image.pixel(x, y)));
    ASSERT_FALSE(around.empty()) << l.text;
    std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
    const double ground = around[around.size() / 2];
    const double text = Luminance(pile::plot::ToQColor(l.colour).rgb());
    const double contrast = (std::max(ground, text) + 0.05) / (std::min(ground, text) + 0.05);
    EXPECT_GE(contrast, 4.5) << l.text;
  }
}
