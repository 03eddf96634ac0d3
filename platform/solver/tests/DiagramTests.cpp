// The report's diagrams: every text inside its page and clear of every
// other, the numbers written are the stored records', the pictures in the
// report follow the switches, and the report module draws them in a
// program with windows. Pictures of the example and of one wall per system
// go to <build>/platform/solver/tests/pictures/ for reviewers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <regex>
#include <set>
#include <string>

#include "platform/solver/DiagramPictures.h"
#include "platform/solver/DiagramScenes.h"
#include "platform/solver/Format.h"
#include "platform/plot/PlotRender.h"
#include "platform/solver/Report.h"
#include "platform/solver/ReportPictures.h"
#include "platform/solver/ResultWriter.h"
#include "testsupport/TestSupport.h"
#include "platform/solver/tests/WallDocs.h"

namespace fs = std::filesystem;
using namespace pile::solver;
using pile::plot::Box;
using pile::plot::Piece;
using pile::plot::Scene2D;

namespace {

struct Solved {
  WallInput in;
  WallResult res;
};

Solved SolveDoc(TD_HANDLE doc) {
  Solved s;
  s.in = ReadWallInput(doc);
  s.res = Solve(s.in);
  return s;
}

Solved SolveWall(const walltest::Wall& w) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  Solved s = SolveDoc(doc);
  TREEDOC_CloseDoc(doc);
  return s;
}

walltest::Wall WithProfile(walltest::Wall w) {
  w.profileName = "AZ 18";
  w.profile = {{"Wy", "1800"}, {"A", "150"}, {"g", "118"}, {"Iy", "34200"}};
  w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  return w;
}

// One wall per system, each with something of its own to draw: water on
// both sides, a berm, partial and full fixity with the elastic line, the
// deep slip joint.
std::vector<std::pair<std::string, walltest::Wall>> Cases() {
  walltest::Wall s0 = walltest::Layered(0);
  s0.tgh = 4.0, s0.tgv = 8.0;
  walltest::Wall s1 = walltest::Layered(1);
  s1.tgh = 3.0;
  s1.mitberme = 1, s1.bermeAbstand = 2.0, s1.bermeDicke = 1.5, s1.bermeNeigung = 20, s1.bermeGamma = 18;
  walltest::Wall s2 = WithProfile(walltest::Layered(2));
  s2.einspannung = 50;
  walltest::Wall s3 = WithProfile(walltest::Layered(3));
  s3.tgh = 5.0, s3.tgv = 7.0;
  return {{"system0", s0}, {"system1", s1}, {"system2", s2}, {"system3", s3}, {"g3", walltest::DeepSlipJoint()}};
}

const char* FileName(Diagram d) {
  switch (d) {
    case Diagram::System: return "system";
    case Diagram::EarthPressure: return "erddruck";
    case Diagram::Forces: return "schnittgroessen";
    case Diagram::Moment: return "moment";
    case Diagram::Shear: return "querkraft";
    case Diagram::Rotation: return "verdrehung";
    case Diagram::SlipJoint: return "gleitfuge";
  }
  return "";
}

std::vector<Box> TextBoxes(const Scene2D& s) {
  std::vector<Box> out;
  for (const auto& e : s.Elements())
    for (const Piece& p : e.pieces)
      if (p.type == Piece::Type::Text) {
        Box b;
        for (auto c : pile::plot::TextCorners(p)) b.Add(c);
        out.push_back(b);
      }
  return out;
}

std::set<std::string> Texts(const Scene2D& s) {
  std::set<std::string> out;
  for (const auto& e : s.Elements())
    if (e.kind == pile::plot::Kind2D::Text) out.insert(e.text);
  return out;
}

// Draws every diagram the result has, checks the layout and writes the
// pictures.
void CheckLayout(const std::string& name, const Solved& s) {
  ASSERT_EQ(s.res.abbruch, 0) << name << ": " << s.res.message;
  for (Diagram d : WantedDiagrams(s.in, s.res)) {
    SCOPED_TRACE(name + " " + FileName(d));
    Scene2D scene(&pile::plot::PlotFont::Instance());
    const double height = DrawDiagram(d, s.in, s.res, scene);
    ASSERT_GT(height, 20.0);
    EXPECT_EQ(scene.RefusedCount(), 0);
    // Nothing cut off: the whole drawing on the page.
    const Box all = scene.WorldExtents();
    EXPECT_GE(all.x1, -1e-9);
    EXPECT_GE(all.y1, -1e-9);
    EXPECT_LE(all.x2, kDiagramWidthMm + 1e-9);
    EXPECT_LE(all.y2, height + 1e-9);
    // No text over another.
    const std::vector<Box> boxes = TextBoxes(scene);
    EXPECT_GE(boxes.size(), 5u);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        EXPECT_FALSE(a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2) << "texts " << i << " and " << j;
      }
    // The picture, for reviewers.
    const std::string png = PlotDiagramPainter().Png(d, s.in, s.res);
    ASSERT_FALSE(png.empty());
    // Every text reads on paper: 7 pt or more at the size the report
    // places the picture (a text's height is its face's ascent to descent,
    // 2384 of DejaVu Sans' 2048 units to the em).
    std::smatch goal;
    const std::string placed = PngPictureRtf(png);
    ASSERT_TRUE(std::regex_search(placed, goal, std::regex("\\\\picwgoal(\\d+)")));
    const double mmPerWorld = std::stod(goal[1]) / 1440.0 * 25.4 / kDiagramWidthMm;
    for (const auto& e : scene.Elements())
      for (const Piece& p : e.pieces)
        if (p.type == Piece::Type::Text)
          EXPECT_GE(p.height * mmPerWorld * 2048.0 / 2384.0 / 25.4 * 72.0, 7.0 - 1e-9) << p.text;
    pile::test::WriteFile(fs::path(PILE_PICTURE_DIR) / (name + "_" + FileName(d) + ".png"), png);
  }
}

}  // namespace

TEST(Diagrams, TextsStayOnThePageAndClearOfEachOtherForEverySystem) {
  for (const auto& [name, wall] : Cases()) CheckLayout(name, SolveWall(wall));
}

namespace {

// A position of the source tree, solved (a copy: the store may write).
Solved SolveFile(const fs::path& source) {
  const fs::path copy = pile::test::TempBase() / source.filename();
  fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
  const TD_HANDLE doc = TREEDOC_OpenDoc(copy.c_str());
  EXPECT_NE(doc, 0u) << source;
  const Solved s = SolveDoc(doc);
  TREEDOC_CloseDoc(doc);
  return s;
}

}  // namespace

TEST(Diagrams, TheExamplesDiagrams) {
  const Solved s = SolveFile(fs::path(PILE_SOURCE_ROOT) / "examples" / "wall.kvx");
  CheckLayout("beispiel", s);
  // The earth pressure at the wall head is labelled like every other end.
  Scene2D scene(&pile::plot::PlotFont::Instance());
  ASSERT_GT(DrawDiagram(Diagram::EarthPressure, s.in, s.res, scene), 0.0);
  const CaseCurves k = CurvesOf(s.res.Governing());
  ASSERT_EQ(k.pressure[0], 0.0f);
  EXPECT_EQ(Fixed(k.pressure[1], 2), "2.79");
  EXPECT_TRUE(Texts(scene).count("2.79"));
}

// The presets' anchored walls: the anchor of 14 m ends inside the picture,
// and the soil layer its band crosses is named with its values.
TEST(Diagrams, TheSystemHoldsTheWholeAnchorAndNamesTheLayerItCrosses) {
  for (const char* variant : {"G2", "G3"}) {
    SCOPED_TRACE(variant);
    const Solved s =
        SolveFile(fs::path(PILE_SOURCE_ROOT) / "resources" / "Vorlagen" / (std::string("KV-PILE_") + variant + " Vorbelegung.kvx"));
    CheckLayout(std::string("vorbelegung_") + variant, s);
    Scene2D scene(&pile::plot::PlotFont::Instance());
    ASSERT_GT(DrawDiagram(Diagram::System, s.in, s.res, scene), 0.0);
    EXPECT_TRUE(Texts(scene).count("1 S: γ = 18.0 kN/m³, φ = 32.5°, c = 0.0 kN/m²"));
    // The soil's right edge, and the anchor: the lines falling at its 15°.
    double soil = 0.0, anchorEnd = 0.0, anchorLength = 0.0;
    const double slope = std::tan(15.0 * std::numbers::pi / 180.0);
    for (const auto& e : scene.Elements()) {
      if (e.kind == pile::plot::Kind2D::Polygon)
        for (const auto& p : e.points) soil = std::max(soil, p.x);
      if (e.kind != pile::plot::Kind2D::Line || e.points.size() != 2) continue;
      const pile::plot::Pt a = e.points[0], b = e.points[1];
      if (std::fabs(b.x - a.x) > 1.0 && std::fabs((a.y - b.y) / (b.x - a.x) - slope) < 1e-6)
        anchorEnd = std::max({anchorEnd, a.x, b.x}), anchorLength += std::hypot(b.x - a.x, b.y - a.y);
    }
    ASSERT_GT(anchorLength, 20.0);
    EXPECT_LT(anchorEnd, soil - 1.0) << "the anchor's end inside the picture";
  }
}

// A long anchor widens the section until the falling ground leaves it at
// the bottom: the area load on that ground is cut off with it, its arrows
// and band stay on the page.
TEST(Diagrams, AnAreaLoadOnGroundFallingOutOfTheSectionStaysOnThePage) {
  walltest::Wall w = walltest::Layered(1);
  w.hw = 3.0;
  w.gelaNeigung = -30;
  w.ankerNeigung = 0;
  w.ankerLaenge = 60;
  w.loads = {walltest::Load{1, 2, 10, 0, 0, 0, 0, 0, 0, "Verkehr"}};
  const Solved s = SolveWall(w);
  CheckLayout("fallendes_gelaende", s);
  Scene2D scene(&pile::plot::PlotFont::Instance());
  ASSERT_GT(DrawDiagram(Diagram::System, s.in, s.res, scene), 0.0);
  EXPECT_TRUE(Texts(scene).count("(1)")) << "the load is still named";
}

// The report's diagrams follow one another as the page allows: any two of
// the pictures along the wall, with their paragraphs' spacing and the
// heading above them, fit the text height of the report's A4 page.
TEST(Diagrams, TwoDiagramsAlongTheWallShareAPage) {
  const PlotDiagramPainter painter;
  const std::regex goal("\\pichgoal(\\d+)");
  for (const auto& [name, wall] : Cases()) {
    SCOPED_TRACE(name);
    walltest::Wall w = wall;
    w.output = {{"grafik_druck_beanspr", 1}, {"grafik_schnittgroessen", 1}, {"grafik_momentenverlauf", 1},
                {"grafik_querkraftverlauf", 1}, {"grafik_verdrehung", 1}};
    const Solved s = SolveWall(w);
    const std::string text = BuildReport(s.in, &s.res, "", "", &painter);
    std::vector<int> heights;
    for (std::sregex_iterator m(text.begin(), text.end(), goal), none; m != none; ++m) heights.push_back(std::stoi((*m)[1]));
    ASSERT_GE(heights.size(), 4u);
    // Twips: A4 less its margins; the heading's space before, a line of
    // 12 pt set generously, its space after; each picture's before and after.
    const int page = 16838 - 2 * 1134, heading = 240 + 360 + 80, spacing = 2 * 120;
    for (size_t i = 0; i + 1 < heights.size(); ++i)
      EXPECT_LE(heading + heights[i] + heights[i + 1] + 2 * spacing, page) << i;
  }
}

// A diagram that could not be drawn is named in a line of its own between
// the pictures of those that could, with nothing of its picture's
// paragraph left in the report.
TEST(Diagrams, AFailedPictureIsNamedBetweenTheOthers) {
  class EveryOther : public DiagramPainter {
   public:
    std::string Unavailable() const override { return {}; }
    std::vector<std::string> Pngs(const std::vector<Diagram>& diagrams, const WallInput& in,
                                  const WallResult& res) const override {
      std::vector<std::string> pngs = PlotDiagramPainter().Pngs(diagrams, in, res);
      for (size_t i = 1; i < pngs.size(); i += 2) pngs[i] = "keine PNG-Datei";
      return pngs;
    }
  };
  walltest::Wall w = walltest::Layered(1);
  w.output = {{"grafik_druck_beanspr", 1}, {"grafik_schnittgroessen", 1}, {"grafik_momentenverlauf", 1}};
  const Solved s = SolveWall(w);
  const EveryOther painter;
  const std::string text = BuildReport(s.in, &s.res, "", "", &painter);
  // Every picture's paragraph holds its picture; a failed one's line lies
  // between the first two pictures.
  const std::string opener = "{\\pard\\plain\\qc\\sb120\\sa120 ";
  std::vector<size_t> pictures;
  for (size_t at = text.find(opener); at != std::string::npos; at = text.find(opener, at + 1)) {
    EXPECT_EQ(text.compare(at + opener.size(), 14, "{\\pict\\pngblip"), 0) << at;
    pictures.push_back(at);
  }
  ASSERT_GE(pictures.size(), 2u);
  const size_t failed = text.find(" konnte nicht gezeichnet werden.");
  ASSERT_NE(failed, std::string::npos);
  EXPECT_GT(failed, pictures[0]);
  EXPECT_LT(failed, pictures[1]);
}

// Many thin layers and many loads: every diagram keeps its page, the
// system names the first loads and counts the rest.
TEST(Diagrams, ManyLayersAndLoadsKeepTheirPage) {
  walltest::Wall w = walltest::Layered(1);
  w.layers.clear();
  for (int i = 0; i < 120; ++i)
    w.layers.push_back(walltest::Layer{0.1, 18.0 + i % 3, 30, 0, 10, -10, 4, 4, "S" + std::to_string(i + 1)});
  w.layers.back().sd = 30;
  for (int i = 0; i < 40; ++i) w.loads.push_back(walltest::Load{1 + i % 3, 2, 5.0 + i, 0, 0, 0.2 * i, 0.1 * i, 0.5});
  const Solved s = SolveWall(w);
  CheckLayout("viele", s);
  Scene2D scene(&pile::plot::PlotFont::Instance());
  ASSERT_LT(DrawDiagram(Diagram::System, s.in, s.res, scene), 250.0);
  const std::set<std::string> texts = Texts(scene);
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("weitere ", 0) == 0; }));
  EXPECT_TRUE(texts.count("(1) Flächenlast: p = 10.00 kN/m² (LF 2)"));
}

// The diagrams write the stored records' numbers: the extremes of shear and
// moment, the characteristic pressures at their ends.
TEST(Diagrams, WriteTheNumbersOfTheStoredRecords) {
  const Solved s = SolveWall(WithProfile(walltest::Layered(2)));
  const CaseCurves k = CurvesOf(s.res.Governing());
  const auto marked = [](const std::vector<float>& data, const std::vector<int>& poi) {
    std::vector<std::string> out;
    for (size_t i = 0; i < poi.size(); ++i)
      if (poi[i]) out.push_back(Fixed(data[2 * i + 1], 2));
    return out;
  };
  struct Case {
    Diagram d;
    std::vector<std::string> numbers;
  } cases[] = {
      {Diagram::Moment, marked(k.moment, k.momentPoi)},
      {Diagram::Shear, marked(k.shear, k.shearPoi)},
      {Diagram::Forces, marked(k.moment, k.momentPoi)},
      {Diagram::EarthPressure, {Fixed(k.pressure[k.pressure.size() - 2], 2), Fixed(k.pressure.back(), 2)}},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.numbers.empty());
    Scene2D scene(&pile::plot::PlotFont::Instance());
    ASSERT_GT(DrawDiagram(c.d, s.in, s.res, scene), 0.0);
    const std::set<std::string> texts = Texts(scene);
    for (const std::string& n : c.numbers) EXPECT_TRUE(texts.count(n)) << FileName(c.d) << " " << n;
  }
  // The system shows the embedment and the support forces as computed.
  Scene2D system(&pile::plot::PlotFont::Instance());
  ASSERT_GT(DrawDiagram(Diagram::System, s.in, s.res, system), 0.0);
  const std::set<std::string> texts = Texts(system);
  for (const std::string& t :
       {std::string("h = 6.50 m"), "t_cal = " + Fixed(s.res.tCal, 2) + " m", "A_h,d = " + Fixed(s.res.Governing().anchorH, 2) + " kN/m",
        "C_h,d = " + Fixed(s.res.Governing().equivalentForce, 2) + " kN/m"})
    EXPECT_TRUE(texts.count(t)) << t;
}

// The pictures follow the "grafik_*" switches; the elastic line needs "Iy"
// and "E", the deep slip joint variant G3.
TEST(Diagrams, ThePicturesInTheReportFollowTheSwitches) {
  const PlotDiagramPainter painter;
  ASSERT_EQ(painter.Unavailable(), "");
  struct Case {
    walltest::Wall wall;
    std::map<std::string, int> output;
    size_t pictures;
  } cases[] = {
      {walltest::Layered(0), {}, 5},
      {walltest::Layered(2), {}, 5},
      {WithProfile(walltest::Layered(2)), {}, 6},
      {walltest::DeepSlipJoint(), {}, 6},
      {walltest::DeepSlipJoint(), {{"grafik_system", 1}, {"grafik_tgf_darstellung", 0}}, 1},
      {walltest::Layered(1), {{"grafik_momentenverlauf", 1}, {"grafik_querkraftverlauf", 1}}, 2},
      {walltest::Layered(1), {{"txt_eingabe", 1}}, 0},
  };
  for (const Case& c : cases) {
    walltest::Wall w = c.wall;
    w.output = c.output;
    const Solved s = SolveWall(w);
    const std::string text = BuildReport(s.in, &s.res, "", "", &painter);
    EXPECT_EQ(walltest::Occurrences(text, "\\pngblip"), c.pictures) << w.module << " " << w.system;
    EXPECT_EQ(walltest::Occurrences(text, "Diagramme"), c.pictures > 0 ? 1u : 0u);
    EXPECT_EQ(walltest::Occurrences(text, "nicht als Bild enthalten"), 0u);
    // Without a painter (the solver module's report) a line names them.
    const std::string plain = BuildReport(s.in, &s.res, "", "");
    EXPECT_EQ(walltest::Occurrences(plain, "\\pngblip"), 0u);
    EXPECT_EQ(walltest::Occurrences(plain, "nicht als Bild enthalten"), c.pictures > 0 ? 1u : 0u);
  }
}

// The report module draws the pictures in a program with windows; the
// solver module's own report keeps the line.
TEST(Diagrams, TheReportModuleEmbedsThePicturesTheSolverModuleNamesThem) {
  void* report = dlopen(PILE_REPORT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  void* calc = dlopen(PILE_CALC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(report, nullptr) << dlerror();
  ASSERT_NE(calc, nullptr) << dlerror();
  using Routine = void (*)(uint32_t, int);
  const auto write = reinterpret_cast<Routine>(dlsym(report, "PileReport"));
  const auto solve = reinterpret_cast<Routine>(dlsym(calc, "PileCalc"));
  const fs::path pos = pile::test::TempBase() / "Wand.kvx";
  const TD_HANDLE doc = walltest::BuildDoc(walltest::Layered(1), pos.string());
  solve(doc, 1);
  const std::string own = walltest::WaitingReport(doc);
  EXPECT_EQ(walltest::Occurrences(own, "\\pngblip"), 0u);
  EXPECT_EQ(walltest::Occurrences(own, "nicht als Bild enthalten"), 1u);
  write(doc, 1);
  const std::string text = walltest::WaitingReport(doc);
  EXPECT_EQ(walltest::Occurrences(text, "\\pngblip"), 5u);
  EXPECT_EQ(walltest::Occurrences(text, "nicht als Bild enthalten"), 0u);
  TREEDOC_CloseDoc(doc);
  dlclose(calc);
  dlclose(report);
}

// Fault mended: a wall leaning back (-19.8°) puts its toe, and so the deep
// slip joint's start, in front of the wall's ground point (x < 0); with a
// berm at the wall (distance 0, a face of no width) the surface there was
// 0/0, and the slip joint's picture cast NaN to an integer where it drew a
// lamella's side up to the surface. The surface in
// front is the ground line through the wall's ground point: z = hG - x tan β
// (hG 0, β 0 here: z = 0); the picture stays on its page.
TEST(Diagrams, SlipJointOfAWallLeaningBackWithABermAtTheWall) {
  walltest::Wall w;  // sand, phi 30, h 5, anchored 1 m below the head
  // A layer boundary just above the toe: the joint crosses it in front of
  // the wall, where a lamella's side meets the surface.
  w.layers = {walltest::Layer{7.8}, walltest::Layer{20}};
  w.module = "G3";
  w.system = 1;
  w.ankerNeigung = 20, w.ankerAbstand = 2.5, w.ankerLaenge = 12;
  w.anchor.lv = 4, w.anchor.dvk = 15, w.anchor.asMin = 12.57, w.anchor.ft01k = 500, w.anchor.gammaM = 1.1;
  w.anchor.qsk = 150;
  w.wandNeigung = -19.8;
  w.mitberme = 1, w.bermeAbstand = 0.0, w.bermeDicke = 1.0, w.bermeNeigung = 30, w.bermeGamma = 18;
  w.output = {{"grafik_tgf_darstellung", 1}};
  const Solved s = SolveWall(w);
  ASSERT_EQ(s.res.abbruch, 0) << s.res.message;
  ASSERT_TRUE(s.res.kranz.done) << s.res.kranz.note;
  ASSERT_LT(s.res.kranz.xToe, -1.0);
  ASSERT_EQ(s.res.kranz.q.lamellae.size(), 2u);
  ASSERT_LT(s.res.kranz.q.lamellae[0].x0, 0.0);
  for (double x : {s.res.kranz.xToe, -1.0, -1e-9, 0.0}) EXPECT_EQ(s.res.ground.SurfaceDepth(x), 0.0) << x;
  EXPECT_NEAR(s.res.ground.SurfaceDepth(1.0), -1.0 * std::tan(30 * std::numbers::pi / 180), 1e-12);
  CheckLayout("leaning_back_berm_at_wall", s);
}
