// The system picture of generated walls: from 0.5 m to 30 m, 0 to 60
// loads of every kind at random places (strips overlapping and touching,
// line loads on strip edges, deep ones), layers from 0.1 m to 20 m thick,
// water on either side or both, anchors and struts crossing layer bands
// and water, systems 0 to 3, designed and checked. Every picture is
// checked on its scene (no picture is encoded): every load's arrows at
// its place with its number, every layer, water level and support force
// named at its figure, no text on another or on a line.
//
// Each wall's seed prints with its failures, so that one replays alone:
// PILE_SWEEP_SEED=<seed> draws that wall only, PILE_SWEEP_FROM=<seed> the
// walls from that seed on; PILE_SWEEP_PICTURES=<folder>
// writes the picture of every wall drawn into the folder, for a reviewer
// (not in CI: encoding them costs more than the sweep).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/plot/PlotRender.h"
#include "platform/solver/DiagramPictures.h"
#include "platform/solver/DiagramScenes.h"
#include "platform/solver/Format.h"
#include "platform/solver/tests/SystemPictureChecks.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using namespace pile::solver;
using namespace systempicture;

namespace {

// A generator of its own: the same walls on every machine and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  double Next() {
    s_ ^= s_ << 13, s_ ^= s_ >> 7, s_ ^= s_ << 17;
    return double(s_ >> 11) / double(1ull << 53);
  }
  double In(double a, double b) { return a + (b - a) * Next(); }
  int Below(int n) { return std::min(n - 1, static_cast<int>(Next() * n)); }
  bool Chance(double p) { return Next() < p; }
  // On a grid of quarter metres most of the time: loads then meet at
  // their edges and places, as entered ones do.
  double Place(double a, double b) {
    const double x = In(a, b);
    return Chance(0.6) ? std::round(x * 4.0) / 4.0 : x;
  }

 private:
  std::uint64_t s_;
};

// The preset G2, read once: profile, steel and anchor for every wall.
const WallInput& Base() {
  static const WallInput base = [] {
    const fs::path source = fs::path(PILE_SOURCE_ROOT) / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx";
    const fs::path copy = pile::test::TempBase() / source.filename();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    const TD_HANDLE doc = TREEDOC_OpenDoc(copy.c_str());
    WallInput in = ReadWallInput(doc);
    TREEDOC_CloseDoc(doc);
    return in;
  }();
  return base;
}

struct Generated {
  WallInput in;
  std::string what;  // the wall in a few words
};

Generated GenerateWall(unsigned seed) {
  Random r(seed);
  Generated out{Base(), {}};
  WallInput& in = out.in;
  const double pick = r.Next();
  const double h = pick < 0.25 ? r.In(0.5, 2.0) : pick < 0.6 ? r.In(2.0, 8.0) : pick < 0.85 ? r.In(8.0, 16.0) : r.In(16.0, 30.0);
  in.wandHw = std::round(h * 20.0) / 20.0;
  in.system = r.Below(4);
  in.einspannung = r.In(20.0, 100.0);
  in.tiefeAnker = std::max(0.05, std::round(r.In(0.05, 0.6) * in.wandHw * 20.0) / 20.0);
  in.anker = r.Chance(0.2) ? 0 : 1;
  in.ankerNeigung = in.anker == 0 ? 0.0 : r.In(0.0, 35.0);
  in.ankerLaenge = r.Chance(0.3) ? 0.0 : r.In(0.5, 2.5) * in.wandHw + 2.0;
  in.berart = r.Chance(0.35) ? 1 : 0;
  in.einbindetiefe = std::max(0.3, std::round(r.In(0.2, 1.2) * in.wandHw * 10.0) / 10.0);
  // Layers of 0.1 m to 20 m, the last reaching down.
  static const char* const kShort[] = {"S", "G", "U", "T", "A", "Mu", "SE", "GW", "TL", "Fels"};
  const LayerInput like = in.layers.front();
  in.layers.clear();
  const int layers = 1 + r.Below(6);
  for (int i = 0; i < layers; ++i) {
    LayerInput l = like;
    const double kind = r.Next();
    l.sd = kind < 0.3 ? r.In(0.1, 0.6) : kind < 0.7 ? r.In(0.6, 4.0) : r.In(4.0, 20.0);
    l.gamma = r.In(16.0, 21.0);
    l.gammaFeucht = l.gamma + r.In(0.0, 3.0);
    l.phi = r.In(22.0, 40.0);
    l.coh = r.Chance(0.3) ? r.In(0.0, 15.0) : 0.0;
    l.kurz = kShort[r.Below(10)];
    l.deltaA = FrictionFraction(l.deltaIndex) * l.phi;
    l.deltaP = FrictionFraction(l.deltpIndex) * l.phi;
    in.layers.push_back(l);
  }
  in.layers.back().sd = 200.0;
  // Water behind, in front, both or none.
  in.tgh = r.Chance(0.45) ? std::round(r.In(0.0, in.wandHw + 2.0) * 20.0) / 20.0 : 0.0;
  in.tgv = r.Chance(0.35) ? std::round(r.In(0.6 * in.wandHw, 1.3 * in.wandHw + 1.0) * 20.0) / 20.0 : 0.0;
  // Loads of every kind: crest loads at the head and at the anchor's,
  // area, strip and line loads, some deep, some on a strip's edge.
  const int loads = r.Below(61);
  const double reach = 1.5 * in.wandHw + 2.0;
  std::vector<double> edges;
  in.loads.clear();
  for (int i = 0; i < loads; ++i) {
    LoadInput l;
    const int kind = r.Below(5);
    l.art = kind == 4 ? kCrest : kind;
    l.stelle = kind == 4 ? 1 : 0;
    l.lf = 1 + r.Below(3);
    // Forces a wall of its height carries (60 kN on a wall of 1 m calls
    // for an embedment of 20 m).
    const double most = 5.0 + 4.0 * in.wandHw;
    l.v = r.Chance(0.9) ? r.In(1.0, most) : 0.0;
    if (l.art != kArea && r.Chance(0.3)) l.h = r.In(-0.2, 0.2) * most;
    if (l.art == kCrest && r.Chance(0.2)) l.m = r.In(-0.3, 0.3) * most;
    if (l.v == 0.0 && l.h == 0.0 && l.m == 0.0) l.v = r.In(1.0, most);
    if (l.art == kPartialArea || l.art == kLine) {
      l.x = l.art == kLine && !edges.empty() && r.Chance(0.25) ? edges[size_t(r.Below(int(edges.size())))] : r.Place(0.0, reach);
      l.y = r.Chance(0.7) ? 0.0 : r.Place(0.0, 0.5 * in.wandHw);
      if (l.art == kPartialArea) {
        l.b = std::max(0.25, r.Place(0.25, 0.6 * in.wandHw + 1.0));
        edges.insert(edges.end(), {l.x, l.x + l.b});
      }
    }
    in.loads.push_back(l);
  }
  out.what = "h " + Fixed(in.wandHw, 2) + " m, System " + std::to_string(in.system) +
             (in.Anchored() ? (in.anker == 0 ? ", Steife in " : ", Anker in ") + Fixed(in.tiefeAnker, 2) + " m" : "") +
             (in.berart == 1 ? ", Nachweis t = " + Fixed(in.einbindetiefe, 2) + " m" : ", Bemessung") + ", " +
             std::to_string(layers) + " Schichten, " + std::to_string(loads) + " Lasten" +
             (in.tgh > 0.0 ? ", Wasser hinten" : "") + (in.tgv > 0.0 ? ", Wasser vorn" : "");
  return out;
}

}  // namespace

// At least 300 walls drawn (a wall the calculation refuses, checked or
// designed, is left out and the next seed taken); every picture as the
// system picture's checks ask.
TEST(SystemPictures, GeneratedWallsShowEveryLoadAtItsPlaceAndNameEverything) {
  const char* one = std::getenv("PILE_SWEEP_SEED");
  const char* from = std::getenv("PILE_SWEEP_FROM");
  const char* pictures = std::getenv("PILE_SWEEP_PICTURES");
  const unsigned first = unsigned(std::strtoul(one ? one : from ? from : "1", nullptr, 10));
  const int wanted = one ? 1 : 300;
  int drawn = 0;
  std::vector<unsigned> failed;
  for (unsigned seed = first; drawn < wanted && seed < first + 2u * unsigned(wanted) + 50u; ++seed) {
    Generated g = GenerateWall(seed);
    WallResult res = Solve(g.in);
    if (res.abbruch != 0 && g.in.berart == 1) {
      // A given embedment too short to stand: the wall designed.
      g.in.berart = 0;
      g.what += ", bemessen";
      res = Solve(g.in);
    }
    if (res.abbruch != 0) continue;
    ++drawn;
    const std::string what = "Wand " + std::to_string(seed) + " (" + g.what + ")";
    SCOPED_TRACE(what + "; allein: PILE_SWEEP_SEED=" + std::to_string(seed));
    // (The failures this wall adds, counted as the test's results grow.)
    const int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    Scene2D scene(&pile::plot::PlotFont::Instance());
    const double height = DrawDiagram(Diagram::System, g.in, res, scene);
    EXPECT_GT(height, 20.0);
    EXPECT_LE(height, 245.0 + 1e-9) << "höher als eine Seite";
    if (height > 0.0) {
      CheckSystemLabels(scene, what);
      CheckLoadsCounted(scene, g.in, what);
      CheckEveryLoadAtItsPlace(scene, g.in, res, height);
      CheckEveryLayerAndWaterLevelNamed(scene, g.in, res);
      CheckAnchorNamedAtItsHead(scene, g.in, res);
      CheckSupportNamedAtItsArrow(scene, res);
      CheckNoTextsTouch(scene);
      CheckShortCheckNamesItsToe(scene, res);
    }
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before)
      failed.push_back(seed);
    if (pictures)
      pile::test::WriteFile(fs::path(pictures) / ("wand_" + std::to_string(seed) + ".png"),
                            PlotDiagramPainter().Png(Diagram::System, g.in, res));
  }
  EXPECT_EQ(drawn, wanted) << "zu viele Wände nicht berechnet";
  std::string list;
  for (unsigned seed : failed) list += " " + std::to_string(seed);
  EXPECT_TRUE(failed.empty()) << failed.size() << " von " << drawn << " Wänden mit Fehlern:" << list;
  std::printf("%d Wände gezeichnet ab Wand %u, %zu mit Fehlern%s\n", drawn, first, failed.size(), list.c_str());
}
