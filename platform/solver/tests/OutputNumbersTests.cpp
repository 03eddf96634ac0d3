// The numbers of every output of a calculation read as the engineer reads
// them: over the example and the presets, designed and checked, no number
// in the report or its pictures is a zero with a sign, and an extreme that
// prints as zero is named at one place, wherever the rounding of the
// calculation leaves the curve at the toe.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/plot/PlotRender.h"
#include "platform/plot/Scene2D.h"
#include "platform/solver/DiagramScenes.h"
#include "platform/solver/Format.h"
#include "platform/solver/Report.h"
#include "platform/solver/ResultWriter.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

namespace fs = std::filesystem;
using namespace pile::solver;

namespace {

WallInput Position(const std::string& file) {
  const fs::path root(PILE_SOURCE_ROOT);
  const fs::path path = file == "example" ? root / "examples" / "wall.kvx"
                                          : root / "resources" / "Vorlagen" / ("KV-PILE_" + file + " Vorbelegung.kvx");
  const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  EXPECT_NE(doc, 0u) << path;
  const WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  return in;
}

// A zero with a sign: "-0.00", "−0.0", "-0" (in the report's RTF the sign
// "−" is \u8722?).
const std::regex kSignedZero(R"((^|[^0-9.])(-|−|\\u8722\?)0(\.0+)?(?![.0-9]))");

}  // namespace

TEST(OutputNumbers, NoZeroHasASignAndAZeroExtremeIsNamedAtTheHead) {
  struct Case {
    const char* file;
    double given;  // a check's embedment; 0: the design
    int system;    // -1: the position's
  };
  // The example needs 1.54 m, G1 4.22 m, G2 and G3 1.24 m (fully fixed 2.01 m).
  const Case cases[] = {{"example", 0, -1}, {"example", 1.0, -1}, {"example", 4.0, -1},
                        {"G1", 0, -1},      {"G1", 3.0, -1},      {"G1", 6.0, -1},
                        {"G2", 0.9, -1},    {"G3", 2.0, -1},      {"G2", 1.5, 3}};
  for (const Case& c : cases) {
    WallInput in = Position(c.file);
    if (c.system >= 0) in.system = c.system;
    if (c.given > 0.0) in.berart = 1, in.einbindetiefe = c.given;
    const std::string what = std::string(c.file) + ", system " + std::to_string(in.system) +
                             (c.given > 0.0 ? ", check t = " + Fixed(in.einbindetiefe, 2) : ", design");
    const WallResult r = Solve(in);
    ASSERT_EQ(r.abbruch, 0) << what << ": " << r.message;
    const std::string report = BuildReport(in, &r, "");
    std::smatch m;
    EXPECT_FALSE(std::regex_search(report, m, kSignedZero))
        << what << ": " << report.substr(std::max<std::ptrdiff_t>(0, m.position() - 200), 260);
    for (Diagram d : WantedDiagrams(in, r)) {
      pile::plot::Scene2D scene(&pile::plot::PlotFont::Instance());
      DrawDiagram(d, in, r, scene);
      for (const auto& e : scene.Elements()) {
        if (e.kind == pile::plot::Kind2D::Text) {
          EXPECT_FALSE(std::regex_search(e.text, kSignedZero)) << what << ": " << e.text;
        }
      }
    }
    // The cantilever's smallest moment is zero: at its head, where the
    // curve starts, in the design as in every check (the toe's rounding
    // once named the toe in one and the head in the other, with a sign);
    // the curves' marks and the report say the same.
    const DesignCase& g = r.Governing();
    if (in.system == 0) {
      EXPECT_EQ(Fixed(g.beam.minMoment.value, 2) + " bei z = " + Fixed(g.beam.minMoment.z, 2), "0.00 bei z = 0.00") << what;
      const CaseCurves k = CurvesOf(g);
      ASSERT_FALSE(k.momentPoi.empty()) << what;
      for (size_t i = 0; i < k.momentPoi.size(); ++i) {
        if (k.momentPoi[i] && pile::PrintsAsZero(k.moment[2 * i + 1], kValueDecimals)) {
          EXPECT_EQ(k.moment[2 * i], 0.0f) << what << ": a zero extreme marked at z = " << k.moment[2 * i];
        }
      }
    }
  }
}

// The anchor gets the largest force of all combinations, whichever governs
// the embedment: the result's records, the report's support reactions and
// the anchor checks give it with its combination where that is another:
// G2 with the anchor at 2.60 m is governed by combination 1 (48.18 kN/m,
// 124.69 kN per anchor), and combination 2 gives 67.96 kN/m; lowering the
// anchor from 2.40 m does not make the force drop.
TEST(OutputNumbers, TheAnchorForceIsTheLargestOfAllCombinations) {
  const fs::path root(PILE_SOURCE_ROOT);
  struct Case {
    const char* file;
    double anchorDepth;  // 0: the position's
    int governing, largest;
    double ahd, perAnchor;  // the largest force, where worked out beside the solver; 0: not
  };
  const Case cases[] = {{"G2", 2.40, 2, 2, 0, 0}, {"G2", 2.60, 1, 2, 67.96, 175.89}, {"G3", 0.0, 2, 2, 0, 0}, {"G3", 2.60, 1, 2, 0, 0}};
  for (const Case& c : cases) {
    const fs::path path = root / "resources" / "Vorlagen" / ("KV-PILE_" + std::string(c.file) + " Vorbelegung.kvx");
    const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u) << path;
    WallInput in = ReadWallInput(doc);
    in.system = 1;
    in.output.tgfMaterialversagen = true;
    if (c.anchorDepth > 0.0) in.tiefeAnker = c.anchorDepth;
    const std::string what = std::string(c.file) + ", anchor at " + Fixed(in.tiefeAnker, 2) + " m";
    const WallResult r = Solve(in);
    ASSERT_EQ(r.abbruch, 0) << what << ": " << r.message;
    const DesignCase& a = r.LargestAnchor();
    for (const DesignCase& k : r.cases) EXPECT_LE(std::fabs(k.anchorH), std::fabs(a.anchorH)) << what << ", LK " << k.number;
    EXPECT_EQ(r.Governing().number, c.governing) << what;
    EXPECT_EQ(a.number, c.largest) << what;
    if (c.ahd > 0.0) {
      EXPECT_EQ(Fixed(a.anchorH, 2), Fixed(c.ahd, 2)) << what;
      EXPECT_EQ(Fixed(a.anchorPerAnchor, 2), Fixed(c.perAnchor, 2)) << what;
    }
    const std::string tag = c.largest == c.governing ? "" : " (LK " + std::to_string(c.largest) + ")";

    // The stored anchor force, with its combination's number.
    WriteResult(doc, r);
    const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "result");
    for (const auto& [record, value] : {std::pair{"horizontal", a.anchorH}, {"je_Anker", a.anchorPerAnchor}}) {
      const TD_HANDLE stored = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(result, "Ankerkraft"), record);
      float values[2] = {0, 0};
      TREEDOC_GetBinData(stored, "data", values, sizeof values);
      EXPECT_EQ(values[1], float(value)) << what << ", " << record;
      EXPECT_EQ(TREEDOC_GetInt(stored, "lkNr"), c.largest) << what << ", " << record;
    }
    EXPECT_EQ(TREEDOC_GetDouble(TREEDOC_FindFirstChild(result, "geometrie"), "massgebende_LK"), c.governing) << what;
    TREEDOC_CloseDoc(doc);

    // The report's support reactions give it with its combination.
    const std::string report = BuildReport(in, &r, "");
    for (const auto& [label, value] : {std::pair{"Ankerkraft horizontal A_h,d", a.anchorH}, {"Ankerkraft je Anker", a.anchorPerAnchor}}) {
      const size_t at = report.find(label);
      ASSERT_NE(at, std::string::npos) << what << ": " << label;
      const std::string row = report.substr(at, report.find("\\row", at) - at);
      EXPECT_NE(row.find(Fixed(value, 2)), std::string::npos) << what << ": " << row;
      EXPECT_EQ(row.find(" (LK ") != std::string::npos, !tag.empty()) << what << ": " << row;
      if (!tag.empty()) EXPECT_NE(row.find(tag), std::string::npos) << what << ": " << row;
    }

    // The anchor checks take it; the deep slip joint starts at its toe.
    if (!in.IsG3()) continue;
    const double aq = in.ankerAbstand > 0.0 ? in.ankerAbstand : 1.0;
    EXPECT_DOUBLE_EQ(r.anchor.ad, std::fabs(a.anchorAxial) * aq) << what;
    ASSERT_TRUE(r.anchor.material) << what;
    ASSERT_TRUE(r.kranz.done) << what << ": " << r.kranz.note;
    EXPECT_DOUBLE_EQ(r.kranz.zToe, a.toe) << what;
    const size_t ed = report.find("E_d = A_d je Anker");
    ASSERT_NE(ed, std::string::npos) << what;
    EXPECT_NE(report.substr(ed, report.find("\\row", ed) - ed).find(Fixed(r.anchor.ed, 2)), std::string::npos) << what;
  }
}
