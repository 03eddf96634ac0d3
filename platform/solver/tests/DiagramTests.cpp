// The report's diagrams: every text inside its page and clear of every
// other and of the lines, the system picture filling its width, its
// dimensions named beside their lines, its anchor at its head, its loads
// tagged at their figures (outside every other load's) and listed or
// counted, the values on their own side of the axis, the scales' numbers
// apart, the numbers written are the stored records',
// the pictures in the report follow the switches, and the report module
// draws them in a program with windows. Pictures of the example, of one
// wall per system, of the 4 m preset with 40 loads, of walls from 1 m to
// 30 m ("masse_N") and of the cases that once said less than the numbers
// ("fall_…") go to <build>/platform/solver/tests/pictures/ for reviewers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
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
#include "platform/solver/tests/SystemPictureChecks.h"
#include "platform/solver/tests/WallDocs.h"

namespace fs = std::filesystem;
using namespace pile::solver;
using pile::plot::Box;
using pile::plot::Piece;
using pile::plot::Pt;
using pile::plot::Scene2D;
using namespace systempicture;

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


std::set<std::string> Texts(const Scene2D& s) {
  std::set<std::string> out;
  for (const auto& e : s.Elements())
    if (e.kind == pile::plot::Kind2D::Text) out.insert(e.text);
  return out;
}

// The slip joint's picture names the equivalent anchor wall, the force on
// it, the anchor's possible force and the joint, each clear of the lines.
void CheckSlipJointTexts(const Scene2D& scene) {
  CheckTextsClear(scene);
  const std::vector<Label> labels = Labels(scene);
  for (const char* name : {"Ersatzankerwand", "E_1 = ", "A_mögl,k = ", "Gleitfuge, Neigung "})
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.text.rfind(name, 0) == 0; }))
        << "„" << name << "…“ fehlt";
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
    const std::vector<Label> labels = Labels(scene);
    EXPECT_GE(labels.size(), 5u);
    ExpectApart(labels);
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
      for (const Piece& p : e.pieces) {
        if (p.type == Piece::Type::Text) {
          EXPECT_GE(p.height * mmPerWorld * 2048.0 / 2384.0 / 25.4 * 72.0, 7.0 - 1e-9) << p.text;
        }
      }
    if (d == Diagram::System) CheckSystemLabels(scene, name);
    if (d == Diagram::SlipJoint) CheckSlipJointTexts(scene);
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

// The presets' walls of 4 m in every system they allow (an unanchored
// wall is no variant G3): the dimension of h no longer runs through the
// anchor's texts, nor does its label stand below the excavation beside
// the embedment's; every label beside its own dimension.
TEST(Diagrams, ThePresetsOfFourMetresNameEveryDimensionBesideItsLine) {
  for (const char* preset : {"KV-PILE", "KV-PILE_G1", "KV-PILE_G2", "KV-PILE_G3"}) {
    const Solved file = SolveFile(fs::path(PILE_SOURCE_ROOT) / "resources" / "Vorlagen" / (std::string(preset) + " Vorbelegung.kvx"));
    ASSERT_EQ(file.in.wandHw, 4.0) << preset;
    for (int system = std::string(preset) == "KV-PILE_G3" ? 1 : 0; system <= 3; ++system) {
      Solved s{file.in, {}};
      s.in.system = system;
      s.in.einspannung = 50;
      s.res = Solve(s.in);
      const std::string what = std::string(preset) + ", System " + std::to_string(system);
      ASSERT_EQ(s.res.abbruch, 0) << what << ": " << s.res.message;
      Scene2D scene(&pile::plot::PlotFont::Instance());
      ASSERT_GT(DrawDiagram(Diagram::System, s.in, s.res, scene), 0.0);
      CheckSystemLabels(scene, what);
    }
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
// system draws every load, lists the first and names the rest.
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
  CheckLoadsCounted(scene, s.in, "viele");
  EXPECT_TRUE(Texts(scene).count("(1) Flächenlast: p = 10.00 kN/m² (LF 2)"));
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
       {std::string("h = 6.50 m"), "t_cal = " + Fixed(s.res.tCal, 2) + " m", "A_h,d = " + Fixed(s.res.LargestAnchor().anchorH, 2) + " kN/m" + LargestAnchorTag(s.res),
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

// A wall leaning back (-19.8°) puts its toe, and so the deep slip joint's
// start, in front of the wall's ground point (x < 0), with a berm at the
// wall (distance 0, a face of no width): the slip joint's picture draws a
// lamella's side up to the surface there, which in front is the ground
// line through the wall's ground point, z = hG - x tan β (hG 0, β 0 here:
// z = 0), a finite number; the picture stays on its page.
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
  ASSERT_TRUE(s.res.kranzQ.done) << s.res.kranzQ.note;
  ASSERT_LT(s.res.kranzQ.xToe, -1.0);
  ASSERT_EQ(s.res.kranzQ.q.lamellae.size(), 2u);
  ASSERT_LT(s.res.kranzQ.q.lamellae[0].x0, 0.0);
  for (double x : {s.res.kranzQ.xToe, -1.0, -1e-9, 0.0}) EXPECT_EQ(s.res.ground.SurfaceDepth(x), 0.0) << x;
  EXPECT_NEAR(s.res.ground.SurfaceDepth(1.0), -1.0 * std::tan(30 * std::numbers::pi / 180), 1e-12);
  CheckLayout("leaning_back_berm_at_wall", s);
}

// Walls from 1 m to 30 m high, their given embedment checked from 0.5 m
// to 20 m and designed, in every system, anchored, strutted and free,
// with water, a berm and air above the ground: every dimension of the
// system picture is named beside its own line, no line runs through a
// text and no text over another.
TEST(Diagrams, EveryDimensionIsNamedBesideItsLineForWallsOfEverySize) {
  const double heights[] = {1, 2, 4, 6, 12, 30};
  const double embedments[] = {0, 0.5, 1.5, 4, 20};  // 0: designed
  int n = 0;
  for (double h : heights)
    for (double t : embedments) {
      walltest::Wall w;
      w.hw = h;
      w.system = n % 4;
      w.anker = n % 3 == 2 ? 0 : 1;
      w.ta = n % 2 ? 0.0 : 0.3 * h;
      w.ankerNeigung = 15, w.ankerLaenge = n % 5 == 1 ? 0.0 : 1.5 * h;
      w.einspannung = 50;
      if (t > 0.0) w.berart = 1, w.einbindetiefe = t;
      if (n % 3 == 1) w.tgh = 0.5 * h, w.tgv = h + 0.5 * (t > 0.0 ? t : 1.0);
      if (n % 10 == 3) w.mitberme = 1, w.bermeAbstand = 0.2 * h, w.bermeDicke = 0.1 * h, w.bermeNeigung = 20, w.bermeGamma = 18;
      // Air above the ground: the head stands up to 1 m above it.
      w.layers = {walltest::Layer{100}};
      if (n % 5 == 4) w.layers = {walltest::Layer{std::min(1.0, 0.3 * h), 0}, walltest::Layer{100}};
      w.loads = {walltest::Load{1, 1, 10}, walltest::Load{0, 1, 5, 2}};
      ++n;
      const std::string what = "h " + Fixed(h, 1) + ", t " + Fixed(t, 1) + ", System " + std::to_string(w.system) +
                               (w.anker == 0 ? ", Steife" : "") + (w.tgh > 0 ? ", Wasser" : "") + (w.mitberme ? ", Berme" : "");
      Solved s = SolveWall(w);
      if (s.res.abbruch != 0 && w.berart == 1) {
        // An embedment too short for the system to stand: the wall designed.
        w.berart = 0;
        s = SolveWall(w);
      }
      ASSERT_EQ(s.res.abbruch, 0) << what << ": " << s.res.message;
      Scene2D scene(&pile::plot::PlotFont::Instance());
      ASSERT_GT(DrawDiagram(Diagram::System, s.in, s.res, scene), 0.0) << what;
      CheckSystemLabels(scene, what);
      // One picture of each height, and the one that failed, for reviewers.
      if (n % 5 == 3 || HasFailure())
        pile::test::WriteFile(fs::path(PILE_PICTURE_DIR) / ("masse_" + std::to_string(n) + ".png"),
                              PlotDiagramPainter().Png(Diagram::System, s.in, s.res));
      if (HasFailure()) return;
    }
}

namespace {

// Loads of the four kinds in two load cases, entered one after another.
std::vector<LoadInput> ManyLoads(int count) {
  std::vector<LoadInput> loads(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    LoadInput& l = loads[static_cast<size_t>(i)];
    l.art = i % 4;
    l.lf = 1 + (i / 4) % 2;
    l.v = 5.0 + i % 7;
    l.h = l.art == 0 || l.art == 3 ? 1.0 : 0.0;
    l.x = l.art >= 2 ? 0.5 * (i % 9) : 0.0;
    l.y = l.art >= 2 ? 0.25 * (i % 5) : 0.0;
    l.b = l.art == 2 ? 1.5 : 0.0;
  }
  return loads;
}

// The preset G2 (a wall of 4 m) with these loads in place of its own.
Solved PresetWithLoads(int count) {
  Solved s = SolveFile(fs::path(PILE_SOURCE_ROOT) / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx");
  s.in.loads = ManyLoads(count);
  s.res = Solve(s.in);
  return s;
}

}  // namespace

// The position of 40 loads an engineer reported on the 4 m preset: the
// picture drew "(1)", the legend left it out (the embedment's label hung
// into its band) and counted 39 of the 40.
TEST(Diagrams, FortyLoadsAreEachNamedAndListedOrCounted) {
  const Solved s = PresetWithLoads(40);
  CheckLayout("40_lasten", s);
  Scene2D scene(&pile::plot::PlotFont::Instance());
  ASSERT_GT(DrawDiagram(Diagram::System, s.in, s.res, scene), 0.0);
  CheckLoadsCounted(scene, s.in, "40 Lasten");
}

// From 1 to 100 loads: the picture is drawn with the first n loads of one
// calculation (the count does not depend on the forces), each at its
// place with its number.
TEST(Diagrams, EveryLoadIsDrawnAndListedOrLeftToTheTableFromOneToAHundredLoads) {
  const Solved s = PresetWithLoads(100);
  ASSERT_EQ(s.res.abbruch, 0) << s.res.message;
  for (size_t n = 1; n <= 100; ++n) {
    WallInput in = s.in;
    in.loads.resize(n);
    Scene2D scene(&pile::plot::PlotFont::Instance());
    const double height = DrawDiagram(Diagram::System, in, s.res, scene);
    ASSERT_GT(height, 0.0);
    CheckLoadsCounted(scene, in, std::to_string(n) + " Lasten");
    CheckEveryLoadAtItsPlace(scene, in, s.res, height);
    if (HasFailure()) return;
  }
}

namespace {

// The scales of a diagram along the wall: a number of a scale stands a
// digit's width at least from every other text level with it (the
// numbers at the curves too), so that none runs into another.
void CheckScales(const Scene2D& scene) {
  const std::vector<Label> labels = Labels(scene);
  ExpectApart(labels);
  const double small = TextHeightOf(labels);
  const double digit = scene.TextWidth(small, "0");
  const std::regex number(R"(-?\d+(\.\d+)?)");
  size_t scaleNumbers = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    const Box& a = labels[i].box;
    if (!std::regex_match(labels[i].text, number) || std::fabs(labels[i].height - small) > 1e-9) continue;
    ++scaleNumbers;
    for (size_t j = 0; j < labels.size(); ++j) {
      const Box& b = labels[j].box;
      if (j == i || !std::regex_match(labels[j].text, number) || !(a.y1 < b.y2 && b.y1 < a.y2)) continue;
      EXPECT_GE(Gap(a.x1, a.x2, b.x1, b.x2), digit - 1e-6) << "„" << labels[i].text << "“ neben „" << labels[j].text << "“";
    }
  }
  EXPECT_GE(scaleNumbers, 6u);
}

// The values at a curve of a diagram along the wall stand on their own
// side of its axis: positive ones right of it, negative ones left (a
// diagram of one panel; the scales' numbers are smaller).
void CheckValuesOnTheirSide(const Scene2D& scene) {
  std::vector<double> axes;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Line && e.style.lineType == 1 && e.points.size() == 2 &&
        std::fabs(e.points[0].x - e.points[1].x) < 1e-9)
      axes.push_back(e.points[0].x);
  ASSERT_EQ(axes.size(), 1u);
  const std::vector<Label> labels = Labels(scene);
  const double small = TextHeightOf(labels);
  const std::regex number(R"(-?\d+\.\d+)");
  size_t values = 0;
  for (const Label& l : labels) {
    if (!std::regex_match(l.text, number) || l.height <= small + 1e-9) continue;
    ++values;
    const double v = std::stod(l.text);
    if (v > 0.0) {
      EXPECT_GE(l.box.x1, axes.front() - 1e-9) << "„" << l.text << "“ links der Achse";
    } else {
      EXPECT_LE(l.box.x2, axes.front() + 1e-9) << "„" << l.text << "“ rechts der Achse";
    }
  }
  EXPECT_GE(values, 1u);
}

// A preset position ("G1", "G2", "G3"), read once, with its input changed.
Solved Preset(const std::string& variant, const std::function<void(WallInput&)>& change) {
  static std::map<std::string, WallInput> read;
  if (!read.count(variant))
    read[variant] = SolveFile(fs::path(PILE_SOURCE_ROOT) / "resources" / "Vorlagen" / ("KV-PILE_" + variant + " Vorbelegung.kvx")).in;
  Solved s{read[variant], {}};
  change(s.in);
  s.res = Solve(s.in);
  return s;
}

// The pictures an engineer found saying less than the numbers, or saying
// it ambiguously: small anchored walls with and without water in front,
// a check with a short embedment, the embedment's two lines of one
// length, many loads, inclined ground, a berm slope, overlapping strips,
// the deep slip joint, and the diagrams' axes.
struct PictureCase {
  std::string name;
  std::string variant;
  std::function<void(WallInput&)> change;
  Diagram diagram = Diagram::System;
  bool onGround = false;  // every load lies on the ground: none is drawn in it
};

std::vector<PictureCase> PictureCases() {
  std::vector<PictureCase> out;
  for (double h : {1.0, 1.2, 1.5, 2.0})
    for (int k = 0; k < 4; ++k) {
      const double anchor = k % 2 ? 0.5 : 0.3;
      const bool water = k >= 2;
      out.push_back({"klein_" + Fixed(h, 1) + "_anker" + Fixed(anchor, 1) + (water ? "_wasser" : ""), "G2", [=](WallInput& in) {
                       in.wandHw = h, in.tiefeAnker = anchor * h;
                       // In front in the excavation, or below its bottom with water behind.
                       if (water) in.tgv = k % 2 ? h + 0.3 : 0.8 * h, in.tgh = k % 2 ? 0.5 * h : 0.0;
                     }});
    }
  out.push_back({"g2_1.5_anker0.7", "G2", [](WallInput& in) { in.wandHw = 1.5, in.tiefeAnker = 0.7; }});
  out.push_back({"t_cal_gleich_t_ges", "G2", [](WallInput& in) { in.wandHw = 1.0, in.tiefeAnker = 0.1; }});
  out.push_back({"pruefung_t0.5", "G2", [](WallInput& in) {
                   in.system = 2, in.tiefeAnker = 1.2, in.berart = 1, in.einbindetiefe = 0.5, in.einspannung = 50;
                 }});
  // Walls longer than they need: the reserve below the needed embedment.
  out.push_back({"pruefung_reserve_g1_t6", "G1", [](WallInput& in) { in.berart = 1, in.einbindetiefe = 6.0; }});
  out.push_back({"pruefung_reserve_g2_t3", "G2", [](WallInput& in) { in.berart = 1, in.einbindetiefe = 3.0; }});
  // A t_cal of a few centimetres (cohesion in front) between the long h
  // and the long reserve; a fixed toe's short Δt between t_cal and the
  // reserve, on a wall of 4 m and on one of 1 m, where t_cal is short too.
  struct Cohesive {
    double h, anchor, c;
  };
  for (const Cohesive& k : {Cohesive{1.0, 0.5, 10.0}, {2.0, 1.2, 20.0}})
    out.push_back({"pruefung_reserve_h" + Fixed(k.h, 1) + "_c" + Fixed(k.c, 0), "G2", [=](WallInput& in) {
                     in.wandHw = k.h, in.tiefeAnker = k.anchor, in.berart = 1, in.einbindetiefe = 2.0 * k.h;
                     for (LayerInput& l : in.layers) l.coh = k.c;
                   }});
  out.push_back({"pruefung_reserve_system3", "G2", [](WallInput& in) { in.system = 3, in.berart = 1, in.einbindetiefe = 4.0; }});
  out.push_back({"pruefung_reserve_system2_h1.0", "G2", [](WallInput& in) {
                   in.wandHw = 1.0, in.tiefeAnker = 0.5, in.system = 2, in.einspannung = 50, in.berart = 1, in.einbindetiefe = 2.0;
                 }});
  out.push_back({"wasser_beidseits", "G2", [](WallInput& in) { in.tgh = 2.0, in.tgv = 4.5; }});
  // The anchor's force of another combination than the governing one, named.
  out.push_back({"g3_anker2.6_lk2", "G3", [](WallInput& in) { in.tiefeAnker = 2.6; }});
  for (int n : {16, 19, 40})
    out.push_back({"6m_" + std::to_string(n) + "_lasten", "G2", [=](WallInput& in) { in.wandHw = 6.0, in.loads = ManyLoads(n); }});
  out.push_back({"kragwand_3m_13_lasten", "G1", [](WallInput& in) { in.wandHw = 3.0, in.loads = ManyLoads(13); }});
  out.push_back({"system3_3m_12_lasten", "G2", [](WallInput& in) {
                   in.wandHw = 3.0, in.system = 3, in.tiefeAnker = 0.9, in.loads = ManyLoads(12);
                 }});
  out.push_back({"geneigt_5", "G2", [](WallInput& in) { in.gelaNeigung = 5.0, in.loads = ManyLoads(10); }});
  out.push_back({"g3_30m_40_lasten", "G3", [](WallInput& in) {
                   in.wandHw = 30.0, in.tiefeAnker = 9.0, in.tgh = 12.0, in.tgv = 33.0, in.loads = ManyLoads(40);
                   in.layers.push_back(in.layers.front());
                   in.layers.front().sd = 10.0, in.layers.back().sd = 40.0;
                 }});
  out.push_back({"streifen_ueberlappend", "G2", [](WallInput& in) {
                   const auto strip = [](double x, double b, double v) {
                     LoadInput l;
                     l.art = kPartialArea, l.lf = 1, l.v = v, l.x = x, l.b = b;
                     return l;
                   };
                   LoadInput line;
                   line.art = kLine, line.v = 20, line.x = 2.0;
                   in.loads = {strip(0.5, 3.0, 10), strip(1.5, 2.0, 15), line, strip(1.0, 0.5, 30)};
                 }, Diagram::System, true});
  out.push_back({"berme_streifen", "G2", [](WallInput& in) {
                   in.mitberme = 1, in.bermeAbstand = 1.0, in.bermeDicke = 1.5, in.bermeNeigung = 30, in.bermeGamma = 18;
                   LoadInput l;
                   l.art = kPartialArea, l.lf = 2, l.v = 10, l.x = 1.5, l.b = 1.0;
                   in.loads.push_back(l);
                 }, Diagram::System, true});
  out.push_back({"gleitfuge_10m", "G3", [](WallInput& in) {
                   in.wandHw = 10.0, in.tgh = 1.8, in.tgv = 11.0, in.loads = ManyLoads(12);
                   in.layers.push_back(in.layers.front());
                   in.layers.front().sd = 2.5;
                   in.output.grafikTgf = true;
                 }, Diagram::SlipJoint});
  out.push_back({"momente_6m_40_lasten", "G2", [](WallInput& in) { in.wandHw = 6.0, in.loads = ManyLoads(40); },
                 Diagram::Forces});
  // Loads crowded on small walls: tags inside another strip's frame, a
  // line load's arrow inside a strip or on its edge, leaders crossing a
  // strip's bar or the ground line.
  out.push_back({"g3_10m_12_lasten", "G3", [](WallInput& in) {
                   in.wandHw = 10.0, in.tgh = 1.8, in.tgv = 11.0, in.loads = ManyLoads(12);
                   in.layers.push_back(in.layers.front());
                   in.layers.front().sd = 2.5;
                 }});
  for (int n : {20, 25})
    out.push_back({"4m_" + std::to_string(n) + "_lasten", "G2", [=](WallInput& in) { in.loads = ManyLoads(n); }});
  // Head, area, strip and line loads in turn in load cases 1 and 2 on a
  // 10 m wall: each drawn with its tag at it. Line loads stand at a
  // strip's edge ((4) at (3)'s), where two strips touch ((8) between (7)
  // and (11)) and at the far edge of (11).
  out.push_back({"g3_10m_12_lasten_je_art", "G3", [](WallInput& in) {
                   in.wandHw = 10.0, in.tiefeAnker = 2.0, in.tgh = 3.0, in.tgv = 0.0;
                   const double x[12] = {0, 0, 0.5, 1.5, 0, 0, 1.2, 2.3, 0, 0, 2.3, 3.8};
                   const double b[12] = {0, 0, 1.0, 0, 0, 0, 1.1, 0, 0, 0, 1.5, 0};
                   in.loads = ManyLoads(12);
                   for (size_t i = 0; i < 12; ++i) in.loads[i].x = x[i], in.loads[i].b = b[i], in.loads[i].y = 0.0;
                   in.loads[10].v = 20.0;
                 }});
  // Thirty loads of every kind on a 4 m wall: every one drawn.
  out.push_back({"4m_30_lasten", "G2", [](WallInput& in) { in.loads = ManyLoads(30); }});
  // A layer band of 4 m crossed by a long, flat anchor near the section's
  // edge, with a water level and its label in it, keeps its values (they
  // stand further left).
  struct Crossed {
    int system;
    double h, anchor, water, layer, angle, length;
  };
  for (const Crossed& k : {Crossed{1, 10.0, 1.5, 3.0, 1.0, 10.0, 25.0}, {3, 12.0, 1.5, 3.0, 1.0, 10.0, 25.0},
                           {1, 10.0, 1.5, 3.0, 1.0, 12.0, 25.0}})
    out.push_back({"schicht_anker_wasser_h" + Fixed(k.h, 0) + "_system" + std::to_string(k.system) + "_" + Fixed(k.angle, 0) + "_" + Fixed(k.length, 0), "G2", [=](WallInput& in) {
                     in.system = k.system, in.wandHw = k.h, in.tiefeAnker = k.anchor, in.tgh = k.water, in.tgv = k.h + 1.0;
                     in.ankerLaenge = k.length, in.ankerNeigung = k.angle;
                     in.layers.insert(in.layers.begin(), 2, in.layers.front());
                     in.layers[0].sd = k.layer, in.layers[0].kurz = "SE";
                     in.layers[1].sd = 4.0, in.layers[1].kurz = "SU", in.layers[1].phi = 30.0, in.layers[1].gammaFeucht = 21.0;
                   }});
  // A berm, falling ground and a long legend make the section high: it
  // fills the width, and the layer's name with its values finds room.
  out.push_back({"berme_gefaelle_25_lasten", "G1", [](WallInput& in) {
                   in.loads = ManyLoads(25), in.gelaNeigung = -10;
                   for (LoadInput& l : in.loads) l.x *= 0.2, l.b *= 0.5;
                   in.mitberme = 1, in.bermeAbstand = 0.5, in.bermeDicke = 0.5, in.bermeNeigung = 30, in.bermeGamma = 18;
                   in.layers.push_back(in.layers.front());
                   in.layers.front().sd = 3.0, in.layers.front().kurz = "Auffüllung";
                 }});
  // The anchor's texts at the head of an anchor near the excavation floor.
  struct Check {
    double h, anchor, t;
  };
  for (const Check& c : {Check{1.1, 0.6, 1.0}, {1.0, 0.5, 0.5}, {1.0, 0.5, 2.0}})
    out.push_back({"pruefung_h" + Fixed(c.h, 1) + "_anker" + Fixed(c.anchor, 1) + "_t" + Fixed(c.t, 1), "G2", [=](WallInput& in) {
                     in.wandHw = c.h, in.tiefeAnker = c.anchor, in.berart = 1, in.einbindetiefe = c.t;
                   }});
  // "t_cal" beside its short span, where the water level in front would
  // have taken the place and put it above the excavation floor.
  out.push_back({"t_cal_15m_wasser_16", "G2", [](WallInput& in) {
                   in.wandHw = 15.0, in.tiefeAnker = 7.0, in.tgh = 20.0, in.tgv = 16.0, in.loads = ManyLoads(25);
                   in.system = 2, in.einspannung = 50, in.berart = 1, in.einbindetiefe = 1.0;
                 }});
  // The value at the head on its own side, where the anchor's mark leaves
  // it no room there.
  out.push_back({"erddruck_15m_system2", "G1", [](WallInput& in) { in.wandHw = 15.0, in.system = 2, in.einspannung = 50; },
                 Diagram::EarthPressure});
  out.push_back({"querkraft_15m_system3_t5", "G2", [](WallInput& in) {
                   in.wandHw = 15.0, in.system = 3, in.tgh = 7.5, in.berart = 1, in.einbindetiefe = 5.0;
                 }, Diagram::Shear});
  out.push_back({"querkraft_g3", "G3", [](WallInput&) {}, Diagram::Shear});
  out.push_back({"schnittgroessen_g3", "G3", [](WallInput&) {}, Diagram::Forces});
  return out;
}

}  // namespace

TEST(Diagrams, EveryDimensionAndLoadIsNamedWhereItBelongsOnWallsOfEverySize) {
  for (const PictureCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    const Solved s = Preset(c.variant, c.change);
    ASSERT_EQ(s.res.abbruch, 0) << s.res.message;
    Scene2D scene(&pile::plot::PlotFont::Instance());
    const double height = DrawDiagram(c.diagram, s.in, s.res, scene);
    ASSERT_GT(height, 0.0);
    if (c.diagram == Diagram::System) {
      CheckSystemLabels(scene, c.name);
      CheckLoadsCounted(scene, s.in, c.name);
      CheckLayersNamed(scene, s.in, s.res);
      CheckEveryLoadAtItsPlace(scene, s.in, s.res, height);
      CheckEveryLayerAndWaterLevelNamed(scene, s.in, s.res);
      CheckSupportNamedAtItsArrow(scene, s.res);
      CheckNoTextsTouch(scene);
      CheckShortCheckNamesItsToe(scene, s.res);
      if (s.res.berart == 1 && s.res.Governing().longEnough) {
        // The given embedment, the needed one's parts and the reserve below.
        const std::vector<Label> labels = Labels(scene);
        const double reserve = s.res.tGes - s.res.tCal - s.res.deltaT;
        std::vector<std::string> texts = {"t = " + Fixed(s.res.tGes, 2) + " m", "t_cal = " + Fixed(s.res.tCal, 2) + " m",
                                          "Reserve = " + Fixed(reserve, 2) + " m"};
        if (s.res.deltaT > 0.005) texts.push_back("Δt = " + Fixed(s.res.deltaT, 2) + " m");
        for (const std::string& text : texts)
          EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.text == text; })) << text;
      }
      CheckAnchorNamedAtItsHead(scene, s.in, s.res);
      if (c.onGround) {
        // No line of a load crosses the ground's edge (an arrow's tip on it
        // is no crossing).
        const std::vector<Stroke> ground = StrokesOf(scene, [](const auto& e) { return e.kind == pile::plot::Kind2D::Polygon && e.id == 0; }, true);
        for (const Stroke& l : StrokesOf(scene, [](const auto& e) { return e.id > 0 && e.kind != pile::plot::Kind2D::Text; }, false))
          for (const Stroke& edge : ground)
            EXPECT_FALSE(SegmentsCross(l.first, l.second, edge.first, edge.second) &&
                         SegmentDistance(l.first, edge.first, edge.second) > 0.01 &&
                         SegmentDistance(l.second, edge.first, edge.second) > 0.01)
                << "eine Last im Boden (" << l.first.x << ", " << l.first.y << ")–(" << l.second.x << ", " << l.second.y << ")";
      }
    } else if (c.diagram == Diagram::SlipJoint) {
      CheckSlipJointTexts(scene);
      const std::vector<Label> labels = Labels(scene);
      EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.text == "Wasserstand 1.80 m"; }));
    } else {
      CheckScales(scene);
      if (c.diagram != Diagram::Forces) CheckValuesOnTheirSide(scene);
    }
    pile::test::WriteFile(fs::path(PILE_PICTURE_DIR) / ("fall_" + c.name + ".png"), PlotDiagramPainter().Png(c.diagram, s.in, s.res));
  }
}
