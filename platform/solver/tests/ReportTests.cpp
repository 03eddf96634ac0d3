// The report: RTF text, the preface taken into it, and the report file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/solver/Report.h"
#include "platform/solver/ResultWriter.h"
#include "platform/solver/RtfText.h"
#include "platform/solver/Format.h"
#include "testsupport/TestSupport.h"
#include "platform/solver/tests/WallDocs.h"

using namespace pile::solver;
namespace fs = std::filesystem;

namespace {

// Groups of RTF text close in order and all close (escaped braces aside).
bool Balanced(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* kPreface =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"
    "{\\f1\\fswiss\\fcharset0 Arial;}}\n{\\colortbl ;\\red255\\green0\\blue0;}\n{\\*\\generator Msftedit 5.41;}"
    "\\viewkind4\\uc1\\paperw11906\\pard\\cf1\\f0\\fs20 Variable a = 5 m\\cf0\\f1\\par\n{\\b Vorbemerkung \\'fcber "
    "{\\i alles}}\\par\n}";

}  // namespace

TEST(RtfText, TakesTheBodyAndRenumbersFontsAndColours) {
  EmbeddedRtf e;
  ASSERT_TRUE(ExtractRtf(kPreface, 10, 2, e));
  EXPECT_TRUE(Contains(e.fonts, "{\\f10 \\fnil\\fcharset0 Times New Roman;}")) << e.fonts;
  EXPECT_TRUE(Contains(e.fonts, "\\f11 ")) << e.fonts;
  EXPECT_EQ(e.colors, ";\\red255\\green0\\blue0;");
  EXPECT_TRUE(Contains(e.body, "\\cf3 \\f10 \\fs20 Variable a = 5 m\\cf2 \\f11 \\par")) << e.body;
  EXPECT_TRUE(Contains(e.body, "{\\b Vorbemerkung \\'fcber {\\i alles}}")) << e.body;
  for (const char* gone : {"fonttbl", "colortbl", "generator", "viewkind", "paperw", "deflang", "rtf1", "ansicpg"})
    EXPECT_FALSE(Contains(e.body, gone)) << gone << " in " << e.body;
  EXPECT_TRUE(Balanced(e.body)) << e.body;
}

TEST(RtfText, DamagedOrForeignPrefacesStayContained) {
  EmbeddedRtf e;
  EXPECT_FALSE(ExtractRtf("Variable a = 5", 10, 2, e));
  EXPECT_FALSE(ExtractRtf("", 10, 2, e));
  // Cut short: the groups it opened are closed.
  ASSERT_TRUE(ExtractRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard {\\b offen {\\i tiefer", 10, 2, e));
  EXPECT_TRUE(Balanced(e.body)) << e.body;
  EXPECT_TRUE(Contains(e.body, "offen")) << e.body;
  // Cut inside the font table: nothing of it leaks into the body.
  ASSERT_TRUE(ExtractRtf("{\\rtf1{\\fonttbl{\\f0 Ari", 10, 2, e));
  EXPECT_TRUE(Balanced(e.body)) << e.body;
  // Extra closing braces end the document.
  ASSERT_TRUE(ExtractRtf("{\\rtf1 Text}} nachher {", 10, 2, e));
  EXPECT_EQ(e.body, "Text");
  // Binary data is copied as it stands, whatever bytes it holds.
  ASSERT_TRUE(ExtractRtf("{\\rtf1 {\\*\\blipuid x}{\\pict\\bin3 }{}weiter}", 10, 2, e));
  EXPECT_TRUE(Contains(e.body, "\\bin3 }{}weiter")) << e.body;
}

namespace {

std::string ReportOf(const walltest::Wall& w, const char* preface = nullptr) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  const WallResult r = Solve(in);
  TREEDOC_CloseDoc(doc);
  return BuildReport(in, &r, preface ? preface : "");
}

}  // namespace

TEST(Report, HoldsTheKeyNumbersAsRtf) {
  const std::string blum = ReportOf(walltest::Wall{}, kPreface);
  EXPECT_EQ(blum.rfind("{\\rtf1", 0), 0u);
  EXPECT_TRUE(Balanced(blum));
  for (const char* part : {"Unverankerte Spundwand", "Baugrube Nord, Achse A", "7.33 m", "0.44 m", "7.77 m",
                           "12.77 m", "574.99 kNm/m", "bei z = 9.23 m", "419.97 kN/m", "\\trowd", "\\b ",
                           "Rechnerische Einbindetiefe t_cal", "Rammtiefenzuschlag \\u916?t", "Sand"})
    EXPECT_TRUE(Contains(blum, part)) << part;
  // The preface: its body in ours, its fonts and colours after ours.
  EXPECT_TRUE(Contains(blum, "Variable a = 5 m"));
  EXPECT_TRUE(Contains(blum, "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}{\\f10 "));
  EXPECT_TRUE(Contains(blum, "{\\colortbl;\\red0\\green0\\blue0;;\\red255\\green0\\blue0;}"));
  EXPECT_LT(blum.find("Variable a = 5 m"), blum.find("Eingabe"));

  walltest::Wall w;
  w.system = 1;
  w.module = "G2";
  w.ankerAbstand = 2.5;
  w.loads = {walltest::Load{1, 2, 10, 0, 0, 0, 0, 0, 0, "Verkehr"}};
  const std::string anchored = ReportOf(w);
  EXPECT_TRUE(Balanced(anchored));
  for (const char* part : {"Einfach verankerte Spundwand", "Ankerkraft horizontal A_h,d", "Ankerkraft je Anker",
                           "Fl\\'e4chenlast", "Verkehr", "G + Q", "Lastkombinationen", "Summe Querkr\\'e4fte aktiv",
                           "ver\\'e4nderlich", "Teilsicherheitsbeiwerte", "DIN 1054:2010", "Erddruckbeiwerte",
                           "Erddruckordinaten", "Wasserdruck", "Nachweis der horizontalen Tragf\\'e4higkeit",
                           "Spannungsnachweis des Profils", "Diagramme", "Hinweise"})
    EXPECT_TRUE(Contains(anchored, part)) << part;
}

TEST(Report, FileBesideThePositionKeepsTheNamesSpelling) {
  const fs::path dir = pile::test::TempBase() / "Projekt A";
  fs::create_directories(dir);
  const TD_HANDLE doc = walltest::BuildDoc(walltest::Wall{}, (dir / "Wand 1.KVX").string());
  std::string error;
  ASSERT_TRUE(WriteReport(doc, nullptr, &error)) << error;
  const fs::path out = dir / "Wand 1.rtf";
  ASSERT_TRUE(fs::exists(out));
  const std::string text = pile::test::ReadFile(out);
  EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
  EXPECT_TRUE(Contains(text, "Es liegen keine Ergebnisse vor")) << "no \"result\" yet";

  // With an aborted result and no report yet, the report says why.
  walltest::Wall refused;
  refused.eta = 0;
  const TD_HANDLE bad = walltest::BuildDoc(refused, (dir / "Wand 2.kvx").string());
  WriteResult(bad, Solve(ReadWallInput(bad)));
  ASSERT_TRUE(WriteReport(bad, nullptr, &error)) << error;
  const std::string aborted = pile::test::ReadFile(dir / "Wand 2.rtf");
  EXPECT_TRUE(Contains(aborted, "Berechnung abgebrochen"));
  EXPECT_TRUE(Contains(aborted, "Anpassungsfaktor"));

  // With a current result the details are there.
  WriteResult(doc, Solve(ReadWallInput(doc)));
  ASSERT_TRUE(WriteReport(doc, nullptr, &error)) << error;
  const std::string current = pile::test::ReadFile(out);
  EXPECT_TRUE(Contains(current, "7.33 m"));
  // A refused run keeps the report of the last calculation beside the
  // position: the position on disk still holds that calculation.
  walltest::Wall later;
  later.eta = 0;
  const TD_HANDLE again = walltest::BuildDoc(later, (dir / "Wand 1.KVX").string());
  WriteResult(again, Solve(ReadWallInput(again)));
  ASSERT_TRUE(WriteReport(again, nullptr, &error)) << error;
  EXPECT_EQ(pile::test::ReadFile(out), current);
  TREEDOC_CloseDoc(again);
  TREEDOC_CloseDoc(doc);
  TREEDOC_CloseDoc(bad);

  // Without a file name there is nowhere to write.
  const TD_HANDLE unnamed = walltest::BuildDoc(walltest::Wall{});
  EXPECT_FALSE(WriteReport(unnamed, nullptr, &error));
  TREEDOC_CloseDoc(unnamed);
}

// The numbers of the report are the stored values at their precision, and
// the report's sections follow the output switches.
TEST(Report, NumbersAreTheStoredValuesAndSectionsFollowTheSwitches) {
  walltest::Wall w = walltest::Layered(1);
  w.tgh = 3.0;
  w.profile = {{"Wy", "2500"}, {"A", "180"}, {"g", "140"}, {"Iy", "60000"}};
  w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  const WallResult r = Solve(in);
  WriteResult(doc, r);
  const std::string text = BuildReport(in, &r, "");
  const auto stored = [&](const char* path, const char* key) {
    return TREEDOC_GetDouble(walltest::Find(doc, path), key);
  };
  for (double v : {stored("result/geometrie", "t_cal"), stored("result/geometrie", "t_ges"),
                   stored("result/trag/horizontal", "bhd"), stored("result/trag/vertikal", "summe"),
                   r.Governing().anchorH, r.Governing().beam.minMoment.value})
    EXPECT_TRUE(Contains(text, Fixed(v, 2))) << v;
  EXPECT_TRUE(Contains(text, Fixed(stored("result/profil", "sigma_d"), 2) + " N/mm"));
  EXPECT_TRUE(Contains(text, Fixed(stored("result/profil", "ausnutzung"), 3)));
  TREEDOC_CloseDoc(doc);

  // Switched off: the section is not there.
  const std::pair<const char*, const char*> switches[] = {
      {"txt_eingabe", "Bodenschichten"},          {"txt_teilsicherheit", "Teilsicherheitsbeiwerte"},
      {"txt_druck_beiwerte", "Erddruckbeiwerte"}, {"txt_druck_ordinaten", "Erddruckordinaten"},
      {"txt_wasserdruck", "u hinten"},            {"txt_tragnachweise", "Nachweis der horizontalen"},
      {"txt_profilwahl", "Spannungsnachweis"}};
  for (const auto& [key, heading] : switches) {
    walltest::Wall s = w;
    for (const auto& [k, h] : switches) s.output[k] = 1;
    s.output["relevante_lastfaelle"] = 1;
    EXPECT_TRUE(Contains(ReportOf(s), RtfEscape(heading))) << key;
    s.output[key] = 0;
    const std::string off = ReportOf(s);
    EXPECT_FALSE(Contains(off, RtfEscape(heading))) << key << " at " << off.find(RtfEscape(heading)) << ": "
                                                   << off.substr(off.find(RtfEscape(heading)) - 200, 300);
  }
  // All combinations or the governing one only.
  walltest::Wall s = w;
  // (the governing combination holds the variable loads; "G" alone is the other one)
  s.output = {{"relevante_lastfaelle", 1}, {"alle_lastfaelle", 0}};
  EXPECT_FALSE(Contains(ReportOf(s), " G\\cell "));
  s.output["alle_lastfaelle"] = 1;
  EXPECT_TRUE(Contains(ReportOf(s), " G\\cell "));

  // The deep slip joint's sections with their force polygons.
  walltest::Wall g3 = walltest::DeepSlipJoint();
  const std::string tgf = ReportOf(g3);
  for (const char* part : {"Tiefe Gleitfuge (Kranz)", "Lamelle", "A_m\\'f6gl,k", "Materialversagen", "Herausziehen",
                           "R_t,d", "Ersatzankerwand"})
    EXPECT_TRUE(Contains(tgf, part)) << part;
  g3.output = {{"txt_tgf_ankerkraft", 0}, {"txt_tgf_druck_beiwerte", 0}, {"txt_tgf_druck_ordinaten", 0},
               {"txt_tgf_materialversagen", 0}, {"txt_tgf_herausziehen", 1}};
  const std::string some = ReportOf(g3);
  EXPECT_FALSE(Contains(some, "Lamelle"));
  EXPECT_FALSE(Contains(some, "Materialversagen"));
  EXPECT_TRUE(Contains(some, "Herausziehen"));
}

// With load-combination data the report lists the generator's combinations
// by their rules, as the rules protocol does, and names the rule it used.
TEST(Report, ListsTheGeneratorsCombinationsAndNamesTheirRule) {
  walltest::Wall w = walltest::Layered(1);
  w.loads = {walltest::Load{1, 1, 5}, walltest::Load{1, 2, 10}, walltest::Load{0, 3, 0, 3.0}};
  w.lk.present = true;
  w.lk.loadCases = {{1, 1}, {2, 2}, {3, 3}};
  w.lk.actions = {{1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 8}};
  const std::string text = ReportOf(w);
  for (const char* part : {"1.35*(1) + 1.50*(2) + 0.90*(3)", "1.35*(1) + 1.05*(2) + 1.50*(3)",
                           "1.00*(1) + 1.50*(2) + 0.90*(3)", "1.00*(1) + 1.05*(2) + 1.50*(3)",
                           "Kombinationsregel: Lastkombinationsgenerator", "STR/GEO BS-P"})
    EXPECT_TRUE(Contains(text, part)) << part;
  EXPECT_FALSE(Contains(text, "\\u968?= 1"));
}

// The report opens with what a checker asks first: every check with its
// utilisation and whether it is met; a failed one stands out, in bold and
// with the words "nicht erfüllt". The wall of the hand case (design: the
// resistance is used up, 1.000) is checked in check mode with half its
// theoretical embedment (7.33 m designed, 3.5 m given): the resistance does
// not suffice, and the report the library writes beside the position says so.
TEST(Report, OpensWithASummaryWhereAFailedCheckStandsOut) {
  const std::string design = ReportOf(walltest::Wall{});
  const size_t summary = design.find("Zusammenfassung der Nachweise");
  ASSERT_NE(summary, std::string::npos);
  EXPECT_LT(summary, design.find("Eingabe"));
  EXPECT_TRUE(Contains(design, "\\sa60 Erdwiderstand: Ausnutzung 1.000 \\u8211? erf\\'fcllt\\par}"));
  EXPECT_FALSE(Contains(design, "nicht erf\\'fcllt"));

  const fs::path dir = pile::test::TempBase() / "Nachrechnung";
  fs::create_directories(dir);
  walltest::Wall w;
  w.berart = 1;
  w.einbindetiefe = 3.5;
  const TD_HANDLE doc = walltest::BuildDoc(w, (dir / "Wand.kvx").string());
  const WallResult r = Solve(ReadWallInput(doc));
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_GT(r.Governing().mu, 1.0);
  WriteResult(doc, r);
  std::string error;
  ASSERT_TRUE(WriteReport(doc, nullptr, &error)) << error;
  TREEDOC_CloseDoc(doc);
  const std::string text = pile::test::ReadFile(dir / "Wand.rtf");
  const std::string failed = "\\sa60\\b Erdwiderstand: Ausnutzung " + Fixed(r.Governing().mu, 3) + " \\u8211? nicht erf\\'fcllt\\par}";
  EXPECT_TRUE(Contains(text, failed)) << failed;
  EXPECT_LT(text.find(failed), text.find("Eingabe"));
}
