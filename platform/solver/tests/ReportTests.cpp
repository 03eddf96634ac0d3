// The report: RTF text, the preface taken into it, and the report file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/solver/Report.h"
#include "platform/rtfkit/RtfFit.h"
#include "platform/rtfkit/RtfFont.h"
#include "platform/solver/ReportTable.h"
#include "platform/solver/ResultWriter.h"
#include "platform/solver/RtfText.h"
#include "platform/solver/Format.h"
#include "testsupport/TestSupport.h"
#include "platform/solver/tests/SolveWall.h"
#include "platform/solver/tests/WallDocs.h"

using namespace pile::solver;
using pile::FixedUpText;
using rtf::TextTwips;
using walltest::ExpectRel;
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

std::string Utf8(unsigned long c) {
  std::string out;
  if (c < 0x80) out += static_cast<char>(c);
  else if (c < 0x800) out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
  else
    out += static_cast<char>(0xE0 | (c >> 12)), out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
        out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// The text as read, no-break spaces as blanks and joiners left out.
std::string Decoded(const std::string& rtf) {
  std::string out;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf.compare(i, 6, "\\line ") == 0) {
      out += ' ';  // a cell's lines: its words stay apart
      i += 5;
    } else if (rtf.compare(i, 4, "\\'a0") == 0) {
      out += ' ';  // a no-break space: read as a blank
      i += 3;
    } else if (rtf.compare(i, 7, "\\u8288?") == 0) {
      i += 6;  // a word joiner: nothing to read
    } else if (rtf.compare(i, 2, "\\'") == 0) {
      out += Utf8(std::strtoul(rtf.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else if (rtf.compare(i, 2, "\\u") == 0) {
      char* end = nullptr;
      out += Utf8(std::strtoul(rtf.c_str() + i + 2, &end, 10));
      i = static_cast<size_t>(end - rtf.c_str());  // the '?' after it
    } else if (rtf[i] == '\\') {
      out += rtf[++i];
    } else {
      out += rtf[i];
    }
  }
  return out;
}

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

// The preface's rows keep together as the report's own: one \trkeep each.
TEST(RtfText, ThePrefacesRowsKeepTogether) {
  EmbeddedRtf e;
  ASSERT_TRUE(ExtractRtf("{\\rtf1\\trowd\\trgaph70\\cellx3402\\pard\\intbl a\\cell\\row"
                         "\\trowd\\trkeep\\cellx3402\\pard\\intbl b\\cell\\row"
                         "\\trowd \\trgaph70\\trkeep\\cellx3402\\pard\\intbl c\\cell\\row\\pard\\trkeep d\\par}",
                         10, 2, e));
  EXPECT_EQ(walltest::Occurrences(e.body, "\\trowd\\trkeep "), 2u) << e.body;
  EXPECT_EQ(walltest::Occurrences(e.body, "\\trowd \\trkeep "), 1u) << e.body;
  EXPECT_EQ(walltest::Occurrences(e.body, "\\trkeep"), 4u) << e.body;  // the stray one after the rows stays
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

// The reference of the position file's input gives a code of a setting
// its meaning in the words the report prints for it („…“ after the code):
// the report of an input holding that code prints them. Each code of the
// settings the report names has them.
TEST(Report, TheInputReferenceMeansByEachCodeWhatTheReportSays) {
  const std::string reference =
      pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "examples" / "position-input.md");
  // An anchored wall whose active pressure is redistributed after EAU,
  // with one load: every setting below is printed.
  const TD_HANDLE doc = walltest::BuildDoc(walltest::Layered(1));
  WallInput base = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  base.kumlag = 0;
  base.druckNach = 1;
  base.loads.resize(1);
  using Set = void (*)(WallInput&, int);
  const std::map<std::string, Set> settings{
      {"berart", [](WallInput& in, int c) { in.berart = c; }},
      {"system", [](WallInput& in, int c) { in.system = c; }},
      {"lastfall", [](WallInput& in, int c) { in.lastfall = c; }},
      {"nwstand", [](WallInput& in, int c) { in.nwstand = c; }},
      {"nwwand", [](WallInput& in, int c) { in.nwwand = c; }},
      {"druck_nach", [](WallInput& in, int c) { in.druckNach = c; }},
      {"druck_bau", [](WallInput& in, int c) { in.druckBau = c; }},
      {"anker", [](WallInput& in, int c) { in.anker = c; }},
      {"art", [](WallInput& in, int c) { in.loads[0].art = c; }},
      {"stelle", [](WallInput& in, int c) { in.loads[0].art = 0, in.loads[0].stelle = c; }},
  };
  std::set<std::string> found;
  const std::regex code("(\\d+) = [^;,]*„([^“]+)“");
  std::istringstream lines(reference);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `input/", 0) != 0) continue;
    std::vector<std::string> cells;
    for (size_t at = 1, next; (next = line.find(" | ", at)) != std::string::npos; at = next + 3)
      cells.push_back(line.substr(at, next - at));
    if (cells.size() < 5) continue;
    const std::string key = cells[1].substr(1, cells[1].size() - 2);
    const auto set = settings.find(key);
    if (set == settings.end()) continue;
    SCOPED_TRACE(key);
    found.insert(key);
    const std::string& allowed = cells[4];
    size_t meant = 0;
    for (auto m = std::sregex_iterator(allowed.begin(), allowed.end(), code); m != std::sregex_iterator(); ++m) {
      WallInput in = base;
      set->second(in, std::stoi((*m)[1]));
      const std::string report = Decoded(BuildReport(in, nullptr, ""));
      EXPECT_TRUE(Contains(report, (*m)[2])) << (*m)[0] << " is not what the report says";
      ++meant;
    }
    // Every code has its meaning.
    size_t codes = 0;
    for (size_t at = 0; (at = allowed.find(" = ", at)) != std::string::npos; ++at) ++codes;
    EXPECT_EQ(meant, codes) << allowed;
  }
  EXPECT_EQ(found.size(), settings.size());
}

namespace {

std::pair<WallInput, WallResult> SolvedWall(const walltest::Wall& w);

std::string ReportOf(const walltest::Wall& w, const char* preface = nullptr) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  const WallResult r = Solve(in);
  TREEDOC_CloseDoc(doc);
  return BuildReport(in, &r, preface ? preface : "");
}

}  // namespace

// No row is split by a page break; a table of up to ten rows stays whole
// and with the paragraphs that lead to it from its heading: its rows but
// the last keep with the next (as a row and in their cells' paragraphs),
// and so do those paragraphs. A longer table keeps its header row with the
// first row after it.
TEST(Report, RowsKeepTogetherAndSmallTablesStayWithTheirHeading) {
  walltest::Wall many = walltest::Layered(1);
  for (int i = 0; i < 12; ++i) many.loads.push_back(walltest::Load{1, 1, 2.0 + i, 0, 0, 0, 0, 0, 0, "Auflast"});
  const walltest::Wall walls[] = {walltest::Wall{}, many, walltest::DeepSlipJoint()};
  for (const walltest::Wall& w : walls) {
    const std::string text = ReportOf(w);
    // The tables: runs of rows with nothing between them, and where each starts.
    std::vector<std::vector<std::string>> tables;
    std::vector<size_t> starts;
    for (size_t at = text.find("\\trowd"); at != std::string::npos; at = text.find("\\trowd", at + 1)) {
      if (at < 5 || text.compare(at - 5, 5, "\\row\n") != 0) {
        tables.emplace_back();
        starts.push_back(at);
      }
      tables.back().push_back(text.substr(at, text.find("\\row\n", at) - at));
    }
    ASSERT_GT(tables.size(), 10u);
    bool longOne = false;
    for (size_t t = 0; t < tables.size(); ++t) {
      const std::vector<std::string>& rows = tables[t];
      const bool whole = rows.size() <= 10;
      longOne = longOne || !whole;
      for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        const bool keepNext = r + 1 < rows.size() && (whole || Contains(row, "\\trhdr"));
        EXPECT_TRUE(Contains(row, "\\trleft0\\trkeep")) << row;
        EXPECT_EQ(Contains(row, "\\trkeepfollow"), keepNext) << row;
        EXPECT_EQ(walltest::Occurrences(row, "\\keepn"), keepNext ? walltest::Occurrences(row, "\\cell ") : 0u) << row;
      }
      // The paragraphs from the heading before it keep with a whole table.
      const size_t heading = text.rfind("{\\pard\\plain\\keepn\\f0\\fs24\\b", starts[t]);
      const size_t before = text.rfind("\\row\n", starts[t]);
      if (!whole || heading == std::string::npos || (before != std::string::npos && before > heading)) continue;
      for (size_t p = text.find("{\\pard", heading + 1); p < starts[t]; p = text.find("{\\pard", p + 1))
        EXPECT_EQ(text.compare(p, 18, "{\\pard\\plain\\keepn"), 0) << text.substr(p, 80);
    }
    if (&w == &walls[1]) { EXPECT_TRUE(longOne) << "a table longer than ten rows"; }
  }
}

TEST(Report, HoldsTheKeyNumbersAsRtf) {
  const std::string blum = ReportOf(walltest::Wall{}, kPreface);
  EXPECT_EQ(blum.rfind("{\\rtf1", 0), 0u);
  EXPECT_TRUE(Balanced(blum));
  for (const char* part : {"\\trowd", "\\b ", "Rammtiefenzuschlag \\u916?t"}) EXPECT_TRUE(Contains(blum, part)) << part;
  for (const char* part : {"Unverankerte Spundwand", "Baugrube Nord, Achse A", "7.33 m", "0.44 m", "7.77 m", "12.77 m",
                           "574.99 kNm/m", "bei z = 9.23 m", "419.97 kN/m", "Rechnerische Einbindetiefe t_cal", "Sand"})
    EXPECT_TRUE(Contains(Decoded(blum), part)) << part;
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
  // It waits beside the place it goes to when the position is saved.
  EXPECT_FALSE(fs::exists(out));
  ASSERT_EQ(fs::path(TREEDOC_GetWaitingFile(doc, out.c_str())).parent_path(), dir);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  const std::string text = pile::test::ReadFile(out);
  EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
  EXPECT_TRUE(Contains(text, "Es liegen keine Ergebnisse vor")) << "no \"result\" yet";

  // With an aborted result the report says why.
  walltest::Wall refused;
  refused.eta = 0;
  const TD_HANDLE bad = walltest::BuildDoc(refused, (dir / "Wand 2.kvx").string());
  WriteResult(bad, Solve(ReadWallInput(bad)));
  ASSERT_TRUE(WriteReport(bad, nullptr, &error)) << error;
  ASSERT_EQ(TREEDOC_SaveDoc(bad), 1);
  const std::string aborted = pile::test::ReadFile(dir / "Wand 2.rtf");
  EXPECT_TRUE(Contains(aborted, "Berechnung abgebrochen"));
  EXPECT_TRUE(Contains(aborted, "Anpassungsfaktor"));
  // ... at its start, before the input it refused.
  ASSERT_NE(aborted.find("Eingabe"), std::string::npos);
  EXPECT_LT(aborted.find("Berechnung abgebrochen"), aborted.find("Eingabe"));
  EXPECT_LT(aborted.find("Anpassungsfaktor"), aborted.find("Eingabe"));

  // With a current result the details are there.
  WriteResult(doc, Solve(ReadWallInput(doc)));
  ASSERT_TRUE(WriteReport(doc, nullptr, &error)) << error;
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  const std::string current = pile::test::ReadFile(out);
  EXPECT_TRUE(Contains(Decoded(current), "7.33 m"));
  // A refused run's report waits with its position: the report beside the
  // position file stays the one of the calculation that file holds.
  walltest::Wall later;
  later.eta = 0;
  const TD_HANDLE again = walltest::BuildDoc(later, (dir / "Wand 1.KVX").string());
  WriteResult(again, Solve(ReadWallInput(again)));
  ASSERT_TRUE(WriteReport(again, nullptr, &error)) << error;
  EXPECT_TRUE(Contains(walltest::WaitingReport(again), "Berechnung abgebrochen"));
  TREEDOC_CloseDoc(again);
  EXPECT_EQ(pile::test::ReadFile(out), current);
  // A place it cannot go to is refused with the reason.
  fs::create_directories(dir / "Wand 3.rtf");
  const TD_HANDLE blocked = walltest::BuildDoc(walltest::Wall{}, (dir / "Wand 3.kvx").string());
  EXPECT_FALSE(WriteReport(blocked, nullptr, &error));
  EXPECT_EQ(error, (dir / "Wand 3.rtf").string() + ": ist ein Ordner");
  TREEDOC_CloseDoc(blocked);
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
  EXPECT_TRUE(Contains(Decoded(text), Fixed(stored("result/profil", "sigma_d"), 2) + " N/mm"));
  EXPECT_TRUE(Contains(text, pile::UtilisationNumber(stored("result/profil", "ausnutzung"), kUtilisationDecimals)));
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
  // All combinations or those whose values the report prints.
  walltest::Wall s = w;
  // (the governing combination holds the variable loads; "G" alone is the
  // other one, listed where the report prints a value of it)
  s.output = {{"relevante_lastfaelle", 1}, {"alle_lastfaelle", 0}};
  {
    const WallResult sRes = SolvedWall(s).second;
    const std::vector<size_t> printed = PrintedCases(sRes);
    const bool gPrinted = std::any_of(printed.begin(), printed.end(), [&](size_t i) { return sRes.cases[i].comb.text == "G"; });
    EXPECT_EQ(Contains(ReportOf(s), " G\\cell "), gPrinted);
  }
  s.output["alle_lastfaelle"] = 1;
  EXPECT_TRUE(Contains(ReportOf(s), " G\\cell "));
  // The table is there when either switch asks for it, and only then.
  for (const auto& [all, governing] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
    s.output = {{"alle_lastfaelle", all}, {"relevante_lastfaelle", governing}};
    EXPECT_EQ(Contains(ReportOf(s), "\\sa80 Lastkombinationen\\par"), all || governing) << all << governing;
  }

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
  std::string text = ReportOf(w);
  // A cell's lines as one text.
  for (size_t at = text.find("\\line "); at != std::string::npos; at = text.find("\\line ", at)) text.replace(at, 6, " ");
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
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  const std::string text = pile::test::ReadFile(dir / "Wand.rtf");
  const std::string failed = "\\sa60\\b Erdwiderstand: Ausnutzung " + pile::UtilisationNumber(r.Governing().mu, kUtilisationDecimals) +
                             " \\u8211? nicht erf\\'fcllt (erforderlich t_cal";
  EXPECT_TRUE(Contains(text, failed)) << failed;
  EXPECT_LT(text.find(failed), text.find("Eingabe"));
}

// A wall a hair shorter than it needs, its utilisation 1.0008: the message,
// its warning and the report's summary and check print it above 1, beside
// "nicht erfüllt", never as "Ausnutzung 1.00".
TEST(Report, AUtilisationJustAboveOnePrintsAboveOne) {
  walltest::Wall w;
  w.berart = 1;
  const auto checked = [&](double t) {
    w.einbindetiefe = t;
    return SolvedWall(w);
  };
  // The given embedment of a utilisation of 1.0008, by bisection between
  // a shorter wall and the needed one.
  double shorter = 6.0, needed = checked(6.0).second.needed;
  ASSERT_GT(needed, shorter);
  std::pair<WallInput, WallResult> s;
  for (int i = 0; i < 60; ++i) {
    s = checked(0.5 * (shorter + needed));
    const double u = s.second.horizontal.utilisation;
    if (u > 1.00075 && u < 1.00085) break;
    (u > 1.0008 ? shorter : needed) = s.first.einbindetiefe;
  }
  const auto& [in, r] = s;
  ASSERT_NEAR(r.horizontal.utilisation, 1.0008, 5e-5);
  EXPECT_NE(r.message.find("Nachweis nicht erfüllt: Erdwiderstand (Ausnutzung 1.001; erforderlich"), std::string::npos)
      << r.message;
  const std::string text = Decoded(BuildReport(in, &r, ""));
  EXPECT_TRUE(Contains(text, "Erdwiderstand: Ausnutzung 1.001 – nicht erfüllt")) << text;
  EXPECT_FALSE(Contains(text, "1.00 – nicht erfüllt")) << text;
}

// The pages: numbered from the position's "nPage" (1 when it has none),
// with or without a preface, whose own page set-up stays out; the header
// names the position and the page.
TEST(Report, PagesAreNumberedFromThePositionsFirstPageWithItsNameInTheHeader) {
  const std::string prefaceWithPages =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw11906\\pgnstarts0{\\header \\pard Kopf\\par}"
      "{\\footer \\pard Seite {\\field{\\*\\fldinst PAGE }{\\fldrslt 0}}\\par}\\pard a = 5\\par}";
  const TD_HANDLE doc = walltest::BuildDoc(walltest::Wall{}, (pile::test::TempBase() / "Wand Süd.kvx").string());
  const WallInput in = ReadWallInput(doc);
  const WallResult r = Solve(in);
  struct Case {
    int nPage;  // -1: the position has none
    const char* preface;
    int first;
  };
  for (const Case& c : {Case{-1, "", 1}, Case{1, "", 1}, Case{5, "", 5}, Case{3, prefaceWithPages.c_str(), 3}}) {
    const TD_HANDLE input = walltest::Find(doc, "input");
    if (c.nPage < 0) TREEDOC_DeleteAttr(input, "nPage");
    else TREEDOC_SetInt(input, "nPage", c.nPage);
    const ReportPage page = PageOf(doc);
    EXPECT_EQ(page.firstPage, c.first);
    EXPECT_EQ(page.position, "Wand Süd");
    const std::string text = BuildReport(in, &r, c.preface, "", nullptr, page);
    EXPECT_TRUE(Balanced(text));
    EXPECT_EQ(text.find("\\pgnstarts"), text.rfind("\\pgnstarts")) << "one page set-up";
    EXPECT_TRUE(Contains(text, "\\pgnstarts" + std::to_string(c.first) + "\\pgnrestart")) << text.substr(0, 600);
    EXPECT_TRUE(Contains(text, "{\\header")) << text.substr(0, 600);
    EXPECT_TRUE(Contains(text, "Position Wand S\\'fcd\\tab Seite {\\field{\\*\\fldinst PAGE }{\\fldrslt " +
                                   std::to_string(c.first) + "}}"))
        << text.substr(0, 600);
    EXPECT_FALSE(Contains(text, "\\pgnstarts0"));
    EXPECT_FALSE(Contains(text, "{\\footer"));
    EXPECT_FALSE(Contains(text, "Kopf"));
  }
  TREEDOC_CloseDoc(doc);
}

// A preface that ends in a table is closed before its paragraph mark: the
// mark must not open a cell of the next table.
TEST(Report, APrefaceEndingInATableIsClosedBeforeItsParagraphMark) {
  const char* table =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx3402\\cellx9071\\pard\\intbl a\\cell = 5\\cell\\row}";
  const std::string text = ReportOf(walltest::Wall{}, table);
  const size_t row = text.find("= 5\\cell");
  ASSERT_NE(row, std::string::npos) << text;
  size_t mark = text.find("\\row", row);
  while ((mark = text.find("\\par", mark + 1)) != std::string::npos && text[mark + 4] == 'd') {
  }
  ASSERT_NE(mark, std::string::npos);
  EXPECT_NE(text.substr(row, mark - row).find("\\pard"), std::string::npos) << text.substr(row, mark - row + 10);
  EXPECT_LT(mark, text.find("\\trowd", row + 1));
}

// A diagram the switches ask for that this result cannot show is named
// with the reason; a diagram that is not asked for is not mentioned.
TEST(Report, SaysWhyAChosenDiagramIsAbsent) {
  walltest::Wall w;
  w.system = 1;
  w.module = "G2";
  w.output = {{"grafik_verdrehung", 1}, {"grafik_system", 0}};
  std::string text = ReportOf(w);
  EXPECT_TRUE(Contains(text, RtfEscape("Das Diagramm „Verdrehung“ entfällt: es wird nur für die teilweise oder voll "
                                       "eingespannte Wand (System 2 und 3) gezeichnet.")))
      << text;
  w.system = 2;
  text = ReportOf(w);
  EXPECT_TRUE(Contains(text, RtfEscape("Das Diagramm „Verdrehung“ entfällt: die Biegesteifigkeit der Wand fehlt")));
  w.output["grafik_verdrehung"] = 0;
  EXPECT_FALSE(Contains(ReportOf(w), RtfEscape("entfällt")));

  walltest::Wall g3 = walltest::DeepSlipJoint();
  g3.ankerLaenge = 0.0;
  text = ReportOf(g3);
  EXPECT_TRUE(Contains(text, RtfEscape("Das Diagramm „tiefe Gleitfuge“ entfällt (tiefe Gleitfuge nicht nachgewiesen")))
      << text;
}

namespace {

// The cells of a report's tables: right edges and texts, decoded to UTF-8.
struct Cell {
  int left = 0, right = 0;
  bool bold = false;
  int halfPoints = 0;
  std::string text;                // decoded, its lines joined by blanks
  std::vector<std::string> lines;  // as the report breaks them
};

std::vector<Cell> TableCells(const std::string& rtf) {
  std::vector<Cell> cells;
  const std::regex cellx("\\\\cellx(\\d+)");
  const std::regex start("\\\\intbl\\\\plain\\\\f0\\\\fs(\\d+)");
  for (size_t row = rtf.find("\\trowd"); row != std::string::npos; row = rtf.find("\\trowd", row + 1)) {
    const size_t end = rtf.find("\\row", row + 6);
    const std::string text = rtf.substr(row, end - row);
    std::vector<int> rights;
    for (std::sregex_iterator m(text.begin(), text.end(), cellx), none; m != none; ++m) rights.push_back(std::stoi((*m)[1]));
    std::sregex_iterator m(text.begin(), text.end(), start), none;
    for (size_t c = 0; c < rights.size() && m != none; ++c, ++m) {
      const size_t begin = text.find(' ', static_cast<size_t>(m->position())) + 1;
      const size_t stop = text.find("\\cell ", begin);
      Cell cell{c ? rights[c - 1] : 0, rights[c], text.compare(begin - 3, 3, "\\b ") == 0, std::stoi((*m)[1]),
                Decoded(text.substr(begin, stop - begin)), {}};
      std::string raw = text.substr(begin, stop - begin);
      for (size_t at = 0;;) {
        const size_t line = raw.find("\\line ", at);
        cell.lines.push_back(Decoded(raw.substr(at, line == std::string::npos ? std::string::npos : line - at)));
        if (line == std::string::npos) break;
        at = line + 6;
      }
      cells.push_back(std::move(cell));
    }
  }
  return cells;
}

// The width of a cell's line as the report's face sets it (a no-break
// space as wide as a blank).
double LineTwips(const Cell& cell, const std::string& line) { return TextTwips(line, cell.halfPoints, cell.bold); }

}  // namespace

// Every table lies within the text width, set at 7 pt or more, and every
// line of a cell fits its column in the report font: no reader breaks
// "-15.00", "Ankerseite" or "kN/m²" again. A unit never stands on a line
// of its own below its number. One decimal separator, the point, in the
// whole report.
TEST(Report, ColumnsAreAsWideAsTheirTextsWithinTheTextWidth) {
  walltest::Wall layered = walltest::Layered(1);
  layered.tgh = 3.0;
  layered.profile = {{"Wy", "2500"}, {"A", "180"}, {"g", "140"}, {"Iy", "60000"}};
  layered.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  layered.loads = {walltest::Load{1, 2, 10, 0, 0, 0, 0, 0, 0, "Verkehr"}};
  // Loads of every kind with long names, on layers with a long name.
  walltest::Wall named = layered;
  named.layers[1].bez = "Schluffiger Feinsand mit organischen Beimengungen";
  named.loads = {walltest::Load{1, 1, 15, 0, 0, 0, 0, 0, 0, "Ständige Auflast Gebäude"},
                 walltest::Load{2, 2, 60, 0, 0, 1, 0, 1.5, 0, "Kranbahnstreifenlast"},
                 walltest::Load{3, 2, 80, 0, 0, 3, 0.5, 0, 0, "Streifenfundamentlinienlastausdemnachbargebäude"},
                 walltest::Load{0, 2, 10, 5, 0, 0, 0, 0, 0, "Kopflast Gurtung"}};
  // The same with names of ordinary length: a table set smaller keeps them whole.
  walltest::Wall loads = named;
  loads.layers[1].bez = "Sand, schluffig";
  loads.loads[2].bez = "Linienlast Fundament";
  struct Case {
    const char* name;
    walltest::Wall wall;
  };
  for (const Case& c : {Case{"Blum", walltest::Wall{}}, Case{"Schichten", layered}, Case{"Namen", named},
                        Case{"Lasten", loads}, Case{"Gleitfuge", walltest::DeepSlipJoint()}}) {
    SCOPED_TRACE(c.name);
    const std::string text = ReportOf(c.wall);
    const std::vector<Cell> cells = TableCells(text);
    ASSERT_GT(cells.size(), 50u);
    for (const Cell& cell : cells) {
      EXPECT_LE(cell.right, 9638) << cell.text;
      EXPECT_GE(cell.halfPoints, 14) << cell.text;
      const int room = cell.right - cell.left - 2 * 57;
      for (size_t i = 0; i < cell.lines.size(); ++i) {
        EXPECT_LE(LineTwips(cell, cell.lines[i]), room) << "\"" << cell.lines[i] << "\" in \"" << cell.text << "\"";
        // (a header's name above its unit is as it should be)
        if (i > 0 && !cell.lines[i - 1].empty() && std::isdigit(static_cast<unsigned char>(cell.lines[i - 1].back()))) {
          EXPECT_FALSE(std::regex_match(cell.lines[i], std::regex("k?N?m?/?m[²³]?"))) << cell.text;
        }
      }
    }
    // A name of 47 letters stands whole in a table set smaller or shared
    // out: no word is broken at all.
    for (const Cell& cell : cells)
      for (const std::string& l : cell.lines) EXPECT_FALSE(!l.empty() && l.back() == '-') << cell.text;
    // Decimal commas: a digit, a comma, a digit in the text.
    const std::string plain = Decoded(text);
    EXPECT_FALSE(std::regex_search(plain, std::regex("[0-9],[0-9]"))) << c.name;
    EXPECT_FALSE(Contains(plain, "0.000000"));
  }
}

// A table too wide for its words at the report's size is set smaller
// before anything breaks, and shared out among tables (each led by the
// first column) when even 7 pt leaves it too wide; only a name's word
// breaks, with a hyphen, and no line is wider than its column.
TEST(ReportTable, SmallerThenSharedNeverBroken) {
  const auto number = [](int i) { return std::to_string(100000 + i) + "\u00A0kN/m²"; };
  const auto table = [&](size_t columns) {
    std::vector<Row> rows(3);
    for (size_t c = 0; c < columns; ++c) {
      rows[0].push_back("Spalte " + std::to_string(c) + " [kN/m²]");
      rows[1].push_back(number(static_cast<int>(c)));
      rows[2].push_back(number(static_cast<int>(c) + 7));
    }
    return rows;
  };
  struct Case {
    size_t columns;
    int halfPoints;
    size_t parts;
  };
  for (const Case& c : {Case{7, 18, 1}, Case{8, 16, 1}, Case{9, 14, 1}, Case{10, 18, 2}, Case{20, 18, 4}}) {
    SCOPED_TRACE(c.columns);
    const std::vector<Row> rows = table(c.columns);
    const TableLayout layout = LayOutTable(std::string(c.columns, 'r'), rows, true);
    EXPECT_EQ(layout.halfPoints, c.halfPoints);
    ASSERT_EQ(layout.parts.size(), c.parts);
    std::vector<size_t> seen;
    for (const TablePart& part : layout.parts) {
      ASSERT_EQ(part.columns.front(), 0u);
      EXPECT_EQ(part.rights.back(), kTextWidth);
      for (size_t i = 0; i < part.columns.size(); ++i) {
        if (part.columns[i] != 0 || &part == &layout.parts.front()) seen.push_back(part.columns[i]);
        const double room = part.rights[i] - (i ? part.rights[i - 1] : 0) - kCellExtra;
        for (const Row& row : rows) {
          const bool head = &row == &rows.front();
          for (const std::string& line : CellLines(row[part.columns[i]], room, layout.halfPoints, head, 'r', head))
            EXPECT_LE(TextTwips(line, layout.halfPoints, head), room) << line;
        }
      }
    }
    std::vector<size_t> all(c.columns);
    for (size_t k = 0; k < all.size(); ++k) all[k] = k;
    EXPECT_EQ(seen, all) << "every column once, the first leading every table";
  }
  // A name's word wider than the text itself is the one thing broken, with
  // a hyphen, and the table stays one.
  const std::vector<Row> giant = {{"Nr", "Bezeichnung", "Wert"}, {"1", std::string(300, 'W'), "1.00 m"}};
  const TableLayout named = LayOutTable("lnr", giant, true);
  EXPECT_EQ(named.halfPoints, kTableHalfPoints);
  ASSERT_EQ(named.parts.size(), 1u);
  const double nameRoom = named.parts[0].rights[1] - named.parts[0].rights[0] - kCellExtra;
  const std::vector<std::string> giantLines = CellLines(giant[1][1], nameRoom, named.halfPoints, false, 'n', false);
  EXPECT_GT(giantLines.size(), 2u);
  for (const std::string& l : giantLines) EXPECT_LE(TextTwips(l, named.halfPoints, false), nameRoom) << l;
  // A name breaks with a hyphen where it must, a text the program writes
  // only at its blanks.
  const double room = TextTwips("Streifenfundament", 18, false);
  const std::vector<std::string> name =
      CellLines("Fundament Streifenfundamentlinienlast", room, 18, false, 'n', false);
  ASSERT_GE(name.size(), 3u);
  EXPECT_EQ(name[0], "Fundament");
  EXPECT_EQ(name[1].back(), '-');
  std::string joined;
  for (size_t i = 1; i < name.size(); ++i) {
    EXPECT_LE(TextTwips(name[i], 18, false), room) << name[i];
    joined += i + 1 < name.size() ? name[i].substr(0, name[i].size() - 1) : name[i];
  }
  EXPECT_EQ(joined, "Streifenfundamentlinienlast");
  EXPECT_EQ(CellLines("Erddruck auf die Ersatzankerwand", room, 18, false, 'l', false),
            (std::vector<std::string>{"Erddruck auf die", "Ersatzankerwand"}));
  EXPECT_EQ(CellLines("1373.70 – 11.11", 10.0, 18, false, 'r', false), (std::vector<std::string>{"1373.70 – 11.11"}));
}

// A word of a paragraph wider than the line (a position's description of
// one long word) is broken as a name in a table: into pieces that each fit
// the text width, every one but the last ending in a hyphen and a line
// break; the words around it stay as they are.
TEST(Report, AWordWiderThanTheLineBreaksWithAHyphen) {
  std::string word;
  for (int i = 0; i < 10; ++i) word += "Messstellenbetr";  // 150 letters
  walltest::Wall w;
  w.posDesc = "Baugrube Nord " + word + " Achse A";
  const std::string text = ReportOf(w);
  const std::string opener = "{\\pard\\plain\\f0\\fs20\\sa60\\b ";
  const size_t at = text.find(opener);
  ASSERT_NE(at, std::string::npos);
  const std::string para = text.substr(at + opener.size(), text.find("\\par}", at) - at - opener.size());
  std::vector<std::string> lines;
  for (size_t from = 0;;) {
    const size_t end = para.find("\\line ", from);
    lines.push_back(Decoded(para.substr(from, end == std::string::npos ? std::string::npos : end - from)));
    if (end == std::string::npos) break;
    from = end + 6;
  }
  ASSERT_GE(lines.size(), 2u) << para;
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    for (std::string x; words >> x;) EXPECT_LE(TextTwips(x, 20, true), kTextWidth) << x;
    const bool last = i + 1 == lines.size();
    if (!last) { EXPECT_EQ(lines[i].back(), '-') << lines[i]; }
    joined += last ? lines[i] : lines[i].substr(0, lines[i].size() - 1);
  }
  EXPECT_EQ(joined, w.posDesc);
  // A word that fits stays whole.
  w.posDesc = "Baugrube Nord, Achse A";
  EXPECT_TRUE(Contains(ReportOf(w), "\\b Baugrube Nord, Achse A\\par}"));
}

// Rows that follow one another without a paragraph between are one table
// to a reader, with the header rows it starts with: a table of other
// columns stands apart.
TEST(Report, TablesOfOtherColumnsStandApart) {
  walltest::Wall g3 = walltest::DeepSlipJoint();
  const std::string text = ReportOf(g3);
  const auto borders = [&](size_t row) {
    const size_t end = text.find("\n", row);
    std::string out;
    for (size_t at = text.find("\\cellx", row); at < end; at = text.find("\\cellx", at + 1))
      out += text.substr(at, text.find_first_not_of("0123456789", at + 6) - at);
    return out;
  };
  size_t joined = 0;
  for (size_t next = text.find("\\trowd"); next != std::string::npos; next = text.find("\\trowd", next + 1)) {
    const size_t end = text.rfind("\\row", next);
    if (end == std::string::npos) continue;
    // No paragraph mark between this row and the one before.
    const std::string between = text.substr(end + 4, next - end - 4);
    if (std::regex_search(between, std::regex("\\\\par[^a-z]"))) continue;
    const size_t before = text.rfind("\\trowd", end);
    EXPECT_EQ(borders(before), borders(next)) << text.substr(before, next - before + 200);
    ++joined;
  }
  EXPECT_GT(joined, 20u);
  EXPECT_TRUE(Contains(text, "Lamelle"));
}

// The exponents the report's face has no glyph for are set as superscripts
// of its own signs; ² and ³, which it has, stay as they are.
TEST(ReportTable, ExponentsInTheReportsFace) {
  EXPECT_EQ(ReportRtf("10⁻³ · x"), "10{\\super \\u8722?3} \\'b7 x");
  EXPECT_EQ(ReportRtf("kN/m² cm³"), RtfEscape("kN/m² cm³"));
  EXPECT_EQ(ReportRtf("a⁴"), "a{\\super 4}");
  EXPECT_EQ(ReportRtf("m²⁴"), "m{\\super 24}");
}

// A check of a given embedment as a checker reads it: the given depth named
// as given (a check of the free support shorter than needed has its toe
// there, no theoretical depth of its own), every check line above 1 marked
// where it stands, and the internal forces said to rest on the scaled
// resistance. The anchored wall with 0.8 m of embedment cannot hold: μ far
// above 1. A wall longer than needed names the needed embedment beside the
// given one and the length below it as reserve, and says what its forces
// and its passive check are.
TEST(Report, ACheckNamesTheGivenDepthAndMarksEveryLineNotMet) {
  walltest::Wall w = walltest::Layered(1);
  w.profile = {{"Wy", "2500"}, {"A", "180"}, {"g", "140"}};
  w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}};
  w.berart = 1;
  // The wall checked with a given embedment: its input and result.
  const auto checkedAt = [&](double t) {
    w.einbindetiefe = t;
    const TD_HANDLE doc = walltest::BuildDoc(w);
    std::pair<WallInput, WallResult> out{ReadWallInput(doc), {}};
    out.second = Solve(out.first);
    TREEDOC_CloseDoc(doc);
    return out;
  };
  const auto [in, r] = checkedAt(0.8);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_GT(r.Governing().mu, 1.5);
  const std::string text = BuildReport(in, &r, "");
  const std::vector<Cell> cells = TableCells(text);
  const auto valueIn = [](const std::vector<Cell>& in, const std::string& label) {
    for (size_t i = 0; i + 1 < in.size(); ++i)
      if (in[i].text == label) return in[i + 1].text;
    return std::string("(keine Zeile)");
  };
  const auto valueOf = [&](const std::string& label) { return valueIn(cells, label); };
  EXPECT_EQ(valueOf("vorhandene Einbindetiefe t"), "0.80 m");
  // Nothing is rounded in a check: no line says it would be.
  EXPECT_EQ(valueOf("Rundung der Einbindetiefe"), "(keine Zeile)");
  EXPECT_FALSE(Contains(Decoded(text), "Rechnerische Einbindetiefe")) << "the free support's toe is the given depth";
  EXPECT_EQ(valueOf("Wandlänge h + t"), "7.30 m");
  // Every utilisation: above 1 with "nicht erfüllt" beside it, else without.
  int above = 0;
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    if (cells[i].text.rfind("Ausnutzung", 0) != 0 && cells[i].text != "mobilisierter Anteil des Erdwiderstands μ") continue;
    const std::string& value = cells[i + 1].text;
    // A table's heading names the column, not a value.
    if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) continue;
    const bool over = std::stod(value) > 1.0;
    above += over;
    EXPECT_EQ(Contains(value, " – nicht erfüllt"), over) << cells[i].text << ": " << value;
  }
  EXPECT_GE(above, 3) << "the resistance's lines: embedment, equilibrium, horizontal capacity";
  const std::string scaled = ReportRtf(rtf::GlueUnits(
      "Die vorhandene Einbindetiefe ist kürzer, als die Bemessung verlangt (t_cal = " + FixedUpText(r.needed, 2) +
      " m): die Schnittgrößen und der Spannungsnachweis beruhen auf dem Erdwiderstand, den die Wand in ihrer Länge bis zum "
      "rechnerischen Fußpunkt braucht, B_h,d = μ · E_ph,d mit μ = " + Fixed(r.Governing().mu, 3) + "."));
  EXPECT_EQ(walltest::Occurrences(text, scaled), 1u) << Decoded(text);

  // Longer than needed: the design's state, the rest reserve.
  const auto [longIn, l] = checkedAt(5.0);
  ASSERT_EQ(l.abbruch, 0) << l.message;
  ASSERT_TRUE(l.Governing().longEnough);
  const std::string longText = BuildReport(longIn, &l, "");
  const std::vector<Cell> longCells = TableCells(longText);
  const auto longValue = [&](const std::string& label) { return valueIn(longCells, label); };
  EXPECT_EQ(longValue("vorhandene Einbindetiefe t"), "5.00 m");
  EXPECT_EQ(longValue("Rechnerische Einbindetiefe t_cal"), Fixed(l.tCal, 2) + " m");
  EXPECT_EQ(longValue("erforderliche Einbindetiefe t_cal"), Fixed(l.needed, 2) + " m");
  EXPECT_EQ(longValue("Reserve unter der erforderlichen Einbindetiefe"), Fixed(5.0 - l.needed, 2) + " m");
  EXPECT_EQ(longValue("Ausnutzung des Erdwiderstands B_h,d / E_ph,d"), pile::UtilisationNumber(l.horizontal.utilisation, kUtilisationDecimals));
  EXPECT_EQ(longValue("Erdwiderstand E_ph,d bis zum Wandfuß t"), Fixed(l.horizontal.ephd, 2) + " kN/m");
  EXPECT_EQ(longValue("mobilisierter Erdwiderstand B_h,d = E_ph,d bis t_cal"), Fixed(l.horizontal.bhd, 2) + " kN/m");
  EXPECT_TRUE(Contains(longText, RtfEscape("die Länge unter der erforderlichen Einbindetiefe ist Reserve"))) << Decoded(longText);
  EXPECT_FALSE(Contains(longText, RtfEscape("B_h,d = μ · E_ph,d")));
  // Blum's wall: the resistance down to the given toe less Δt.
  walltest::Wall longBlum;
  longBlum.berart = 1;
  longBlum.einbindetiefe = 12.0;
  const std::vector<Cell> blumCells = TableCells(ReportOf(longBlum));
  EXPECT_TRUE(std::any_of(blumCells.begin(), blumCells.end(), [](const Cell& c) {
    return c.text.rfind("Erdwiderstand E_ph,d bis t − Δt = ", 0) == 0;
  }));
  EXPECT_TRUE(std::any_of(blumCells.begin(), blumCells.end(),
                          [](const Cell& c) { return c.text == "erforderliche Einbindetiefe t_cal + Δt"; }));

  // The unanchored wall checked shorter: its toe found in the given length
  // lies above the given depth, both are named.
  walltest::Wall blum;
  blum.berart = 1;
  blum.einbindetiefe = 3.5;
  const std::vector<Cell> checked = TableCells(ReportOf(blum));
  for (const char* label :
       {"vorhandene Einbindetiefe t", "rechnerischer Fußpunkt in der vorhandenen Länge (mit Δt bis zum Wandfuß)"})
    EXPECT_TRUE(std::any_of(checked.begin(), checked.end(), [&](const Cell& c) { return c.text == label; })) << label;
  // A design says nothing of the kind.
  const std::string design = ReportOf(walltest::Wall{});
  EXPECT_FALSE(Contains(design, RtfEscape("B_h,d = μ · E_ph,d")));
  EXPECT_FALSE(Contains(design, RtfEscape("vorhandene Einbindetiefe")));
  EXPECT_FALSE(Contains(design, RtfEscape("erforderliche Einbindetiefe")));
  EXPECT_TRUE(Contains(design, RtfEscape("Rundung der Einbindetiefe")));
}

// How a checker follows t_cal of the free support: the report prints the
// moments about the anchor, active and passive, that fix it; each is the
// sum of the pressures' moments about the anchor, taken here apart from
// the solver's sums. Design, and checks shorter and longer than needed.
TEST(Report, TheFreeSupportPrintsTheMomentsAboutTheAnchorThatFixItsToe) {
  const fs::path root(PILE_SOURCE_ROOT);
  int shown = 0;
  for (const fs::path& file : {root / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx", root / "examples" / "wall.kvx"}) {
    const TD_HANDLE doc = TREEDOC_OpenDoc(file.c_str());
    ASSERT_NE(doc, 0u) << file;
    const WallInput design = ReadWallInput(doc);
    TREEDOC_CloseDoc(doc);
    ASSERT_EQ(design.system, 1) << file;
    const double needed = Solve(design).tCal;
    for (double given : {0.0, 0.7 * needed, needed + 1.0}) {
      WallInput in = design;
      if (given > 0.0) in.berart = 1, in.einbindetiefe = given;
      const std::string what = file.filename().string() + (given > 0.0 ? ", t = " + Fixed(given, 2) : ", design");
      const WallResult r = Solve(in);
      ASSERT_EQ(r.abbruch, 0) << what << ": " << r.message;
      const DesignCase& g = r.Governing();
      ASSERT_EQ(g.model, 1) << what;
      // Every force on the wall down to the toe, times its lever below the
      // anchor; an applied moment turns the wall the other way.
      const double za = in.tiefeAnker, toe = g.toe;
      double active = walltest::GaussIntegral({&g.design.earth, &g.design.water}, toe, [&](double z) {
        return (g.design.earth.ValueBelow(z) + g.design.water.ValueBelow(z)) * (z - za);
      });
      for (const PointForce& f : g.design.forces)
        if (f.z <= toe) active += f.f * (f.z - za);
      for (const PointMoment& m : g.design.moments) active -= m.m;
      const double passive =
          walltest::GaussIntegral({&g.passive}, toe, [&](double z) { return g.passive.ValueBelow(z) * (z - za); });
      EXPECT_NEAR(active, g.mu * passive, 1e-9 * passive) << what << ": the moments balance";
      const std::vector<Cell> cells = TableCells(BuildReport(in, &r, ""));
      const auto printed = [&](const std::string& label) {
        for (size_t i = 0; i + 1 < cells.size(); ++i)
          if (cells[i].text == label) {
            EXPECT_EQ(cells[i + 1].text.substr(cells[i + 1].text.find(' ')), " kNm/m") << what << ": " << label;
            return std::stod(cells[i + 1].text);
          }
        ADD_FAILURE() << what << ": no line \"" << label << "\"";
        return 0.0;
      };
      EXPECT_NEAR(printed("Summe Momente aktiv um den Ankerpunkt"), active, 0.0051) << what;
      EXPECT_NEAR(printed("Summe Momente passiv um den Ankerpunkt"), passive, 0.0051) << what;
      ++shown;
    }
  }
  EXPECT_EQ(shown, 6);
}

// A check that could not be made stands in the summary with the inputs it
// misses, also when its section is switched off.
TEST(Report, TheSummaryListsACheckThatCouldNotBeMade) {
  walltest::Wall w = walltest::DeepSlipJoint();
  w.anchor.qsk = 0;
  w.output = {{"txt_tgf_herausziehen", 0}};
  const std::string text = ReportOf(w);
  const std::string line = "\\sa60\\b " + RtfEscape("Herausziehen des Ankers: nicht nachgewiesen (q_sk fehlt)") + "\\par}";
  ASSERT_TRUE(Contains(text, line)) << text.substr(text.find("Zusammenfassung"), 1500);
  EXPECT_LT(text.find(line), text.find("Eingabe"));
  // The check's section, when on, says the same.
  w.output["txt_tgf_herausziehen"] = 1;
  EXPECT_TRUE(Contains(ReportOf(w), RtfEscape("Nicht geführt: q_sk fehlt.")));
}

// What a checker recomputes the vertical check from: the wall's weight per
// square metre, and the mobilised resistance as the share of the
// characteristic resistance it is; a wall friction the rule limits is
// named with the value entered and the value used.
TEST(Report, TheVerticalCheckAndTheCoefficientsStateTheirValues) {
  walltest::Wall w = walltest::Layered(1);
  w.profile = {{"Wy", "2500"}, {"A", "180"}, {"g", "140"}};
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  const WallResult r = Solve(in);
  TREEDOC_CloseDoc(doc);
  ASSERT_TRUE(r.vertical.done);
  const VerticalCheck& v = r.vertical;
  ExpectRel(v.muK * v.ephk, v.bhk, 1e-12, "B_h,k = mu_k E_ph,k");
  // The combination the check names: the one least met.
  const DesignCase& g = *std::find_if(r.cases.begin(), r.cases.end(), [&](const DesignCase& c) { return c.number == v.comb; });
  ExpectRel(v.ephk, g.passive.Force(g.toe) * g.gammaRe, 1e-12, "E_ph,k to the toe");
  const std::string rtf = BuildReport(in, &r, "");
  const std::string text = Decoded(rtf);
  // The exponent set as a superscript of the face's own signs: the face has
  // no superscript minus.
  EXPECT_TRUE(Contains(rtf, RtfEscape("G_k = g · 9.81 · 10") + "{\\super \\u8722?3}" + RtfEscape(" · (h + t_ges)")));
  EXPECT_TRUE(Contains(text, " · (h + t_ges) mit g = 140.00 kg/m²"));
  EXPECT_TRUE(Contains(text, "mobilisierter Erdwiderstand B_h,k = μ_k · E_ph,k = " + Fixed(v.muK, 3) + " · " +
                                 Fixed(v.ephk, 2) + " kN/m (E_ph,k bis zum Fußpunkt)"))
      << text;
  // Layers 2 and 3 (φ 22.5 and 35, δp −15 and −23) are limited to −φ/2;
  // layers 1 and 4 (φ 27.5 and 25, δp −10 and −12) keep theirs.
  EXPECT_TRUE(Contains(text, "Schicht 2: δp = -11.25° statt der Eingabe -15.00°, begrenzt nach δp ≥ −φ/2 (φ = 22.50°)."));
  EXPECT_TRUE(Contains(text, "Schicht 3: δp = -17.50° statt der Eingabe -23.00°, begrenzt nach δp ≥ −φ/2 (φ = 35.00°)."));
  EXPECT_FALSE(Contains(text, "Schicht 1: δp"));
  EXPECT_FALSE(Contains(text, "Schicht 4: δp"));
  // A check names the given embedment t, as the rest of its report does.
  w.berart = 1;
  w.einbindetiefe = 2.0 * r.tGes;
  const auto [checkIn, check] = SolvedWall(w);
  ASSERT_TRUE(check.vertical.done) << check.message;
  const std::string checked = Decoded(BuildReport(checkIn, &check, ""));
  EXPECT_TRUE(Contains(checked, " · (h + t) mit g = 140.00 kg/m²")) << checked;
  EXPECT_FALSE(Contains(checked, "t_ges"));
}

namespace {

// The value beside a label in a report's two-column tables.
std::string ValueBeside(const std::vector<Cell>& cells, const std::string& label) {
  for (size_t i = 0; i + 1 < cells.size(); ++i)
    if (cells[i].text == label) return cells[i + 1].text;
  return "(keine Zeile)";
}

// A wall of a system with the stiffness its rotations need.
walltest::Wall Stiff(int system) {
  walltest::Wall w = walltest::Layered(system);
  w.einspannung = 50;
  w.profile = {{"Wy", "2500"}, {"A", "180"}, {"g", "140"}, {"Iy", "60000"}};
  w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  return w;
}

std::pair<WallInput, WallResult> SolvedWall(const walltest::Wall& w) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  std::pair<WallInput, WallResult> out{ReadWallInput(doc), {}};
  TREEDOC_CloseDoc(doc);
  out.second = Solve(out.first);
  return out;
}

}  // namespace

// A check of a wall a metre shorter than its design needs names the toe it
// finds in the given length as such (never as the needed t_cal), lists the
// design it is compared with, t_cal, Δt and their sum, with what is
// missing, and says how the utilisation μ was found: by the moments about
// the anchor (free support) or the rotations compared (partly and fully
// fixed).
TEST(Report, AShorterWallsCheckNamesTheToeFoundAndTheDesignItIsComparedWith) {
  for (const int system : {1, 2, 3}) {
    SCOPED_TRACE("System " + std::to_string(system));
    walltest::Wall w = Stiff(system);
    const auto [designIn, design] = SolvedWall(w);
    ASSERT_EQ(design.abbruch, 0) << design.message;
    const DesignCase& d = design.Governing();
    ASSERT_EQ(d.model, system);
    w.berart = 1;
    w.einbindetiefe = d.tCal + d.deltaT - 1.0;
    const auto [in, r] = SolvedWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    const DesignCase& g = r.Governing();
    ASSERT_FALSE(g.longEnough);
    ASSERT_EQ(g.model, system);
    const std::string rtf = BuildReport(in, &r, "");
    const std::vector<Cell> cells = TableCells(rtf);
    const auto value = [&](const std::string& label) { return ValueBeside(cells, label); };
    EXPECT_EQ(value("vorhandene Einbindetiefe t"), Fixed(w.einbindetiefe, 2) + " m");
    EXPECT_EQ(value("Rechnerische Einbindetiefe t_cal"), "(keine Zeile)");
    EXPECT_EQ(value(system == 1 ? "rechnerischer Fußpunkt in der vorhandenen Länge (am Wandfuß)"
                                : "rechnerischer Fußpunkt in der vorhandenen Länge (mit Δt bis zum Wandfuß)"),
              Fixed(r.tCal, 2) + " m");
    if (system != 1) ExpectRel(g.tCal + g.deltaT, w.einbindetiefe, 1e-6, "the toe found and its Δt fill the given length");
    // The design of the combination that needs the longest wall, as the
    // design itself found it.
    const std::string of = "Bemessung (Lastkombination " + std::to_string(d.number) + "): ";
    EXPECT_EQ(value(of + "rechnerische Einbindetiefe t_cal"), Fixed(d.tCal, 2) + " m");
    EXPECT_EQ(value(of + "Rammtiefenzuschlag Δt"), system == 1 ? "(keine Zeile)" : Fixed(d.deltaT, 2) + " m");
    const std::string needed = system == 1 ? "t_cal" : "t_cal + Δt";
    ExpectRel(r.needed, d.tCal + d.deltaT, 1e-9, "needed");
    EXPECT_EQ(value("erforderliche Einbindetiefe " + needed), FixedUpText(r.needed, 2) + " m");
    EXPECT_EQ(value("es fehlen " + needed + " − t"), FixedUpText(r.needed - w.einbindetiefe, 2) + " m");
    EXPECT_EQ(value("Ausnutzung des Erdwiderstands B_h,d / E_ph,d"), pile::UtilisationNumber(g.utilisation, kUtilisationDecimals) + " – nicht erfüllt");
    const std::string text = Decoded(rtf);
    EXPECT_TRUE(Contains(text, system == 1 ? "μ = Summe Momente aktiv / Summe Momente passiv um den Ankerpunkt"
                                           : "μ = (ψ_a − ψ_Ziel) / ψ_p: die Verdrehungen des Fußpunkts"))
        << text;
    if (system != 1) {
      // The rotations it compares.
      const double f = 1000.0 / r.ei;
      ExpectRel(g.sumActions / g.sumResistance, g.mu, 1e-9, "μ = (ψ_a − ψ_Ziel) / ψ_p");
      EXPECT_EQ(value("Summe Verdrehung aktiv ψ_a − ψ_Ziel"), Fixed(std::fabs(g.sumActions * f), 2) + " mrad");
      EXPECT_EQ(value("Summe Verdrehung passiv ψ_p"), Fixed(std::fabs(g.sumResistance * f), 2) + " mrad");
    }
  }
}

// Partial fixity a checker can follow: the steel's E, the profile's I_y,
// their EI, and the free support (its t_cal and rotation ψ_frei) whose
// share 1 − τ is the target, printed where the rotations are; the free
// support is the system-1 design of the same wall.
TEST(Report, APartlyOrFullyFixedWallPrintsItsStiffnessAndTheFreeSupport) {
  const auto [freeIn, free] = SolvedWall(Stiff(1));
  ASSERT_EQ(free.abbruch, 0) << free.message;
  for (const int system : {2, 3}) {
    SCOPED_TRACE("System " + std::to_string(system));
    const auto [in, r] = SolvedWall(Stiff(system));
    ASSERT_EQ(r.abbruch, 0) << r.message;
    const DesignCase& g = r.Governing();
    ASSERT_EQ(g.model, system);
    const std::vector<Cell> cells = TableCells(BuildReport(in, &r, ""));
    const auto value = [&](const std::string& label) { return ValueBeside(cells, label); };
    EXPECT_EQ(value("Elastizitätsmodul des Stahls E"), "210000 N/mm²");
    EXPECT_EQ(value("Trägheitsmoment des Profils I_y").rfind("60000.0 cm", 0), 0u) << value("Trägheitsmoment des Profils I_y");
    EXPECT_EQ(value("Biegesteifigkeit EI = E · I_y"), "126000 kNm²/m");
    EXPECT_EQ(value("frei aufgelagerte Wand: Einbindetiefe t_cal,frei"), Fixed(free.cases[r.governing].tCal, 2) + " m");
    const double psiFree = std::stod(value("frei aufgelagerte Wand: Verdrehung am Fußpunkt ψ_frei"));
    EXPECT_GT(psiFree, 0.0);
    const double target = std::stod(value("Zielverdrehung am Fußpunkt (1 − τ) · ψ_frei"));
    EXPECT_NEAR(target, (1.0 - r.fixity / 100.0) * psiFree, 0.006);
  }
}

// The depth the passive check of a longer wall counts down to, t − Δt, is
// printed with t and Δt and the digits at which the numbers add up.
TEST(Report, TheDepthTLessDeltaTAddsUp) {
  walltest::Wall w;
  w.berart = 1;
  int more = 0;
  for (const double t : {12.0, 12.4549, 12.4551, 12.3333, 11.98765}) {
    w.einbindetiefe = t;
    const auto [in, r] = SolvedWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    ASSERT_TRUE(r.Governing().longEnough);
    const std::string prefix = "Erdwiderstand E_ph,d bis t − Δt = ";
    std::string label;
    for (const Cell& c : TableCells(BuildReport(in, &r, "")))
      if (c.text.rfind(prefix, 0) == 0) label = c.text.substr(prefix.size());
    SCOPED_TRACE(label);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(label, m, std::regex("([0-9.]+) − ([0-9.]+) = ([0-9.]+) m")));
    const int digits = static_cast<int>(m[1].str().size() - m[1].str().find('.') - 1);
    more += digits > 2;
    EXPECT_EQ(m[1].str(), Fixed(t, digits));
    EXPECT_EQ(m[2].str(), Fixed(r.Governing().deltaT, digits));
    EXPECT_EQ(Fixed(std::stod(m[1].str()) - std::stod(m[2].str()), digits), m[3].str());
    EXPECT_EQ(m[3].str(), Fixed(r.horizontal.depth - r.excavation, digits));
  }
  EXPECT_GT(more, 0) << "a depth that needs more than two digits";
}

// A check not met prints the utilisation above 1 that fails it, or why it
// has none: a crest load lifting the wall more than it weighs leaves no
// force downwards to take the resistance's vertical component.
TEST(Report, AVerticalCheckWithoutAForceDownwardsSaysWhyItHasNoUtilisation) {
  walltest::Wall w;
  w.profile = {{"Wy", "2500"}, {"A", "180"}, {"g", "140"}};
  w.layers[0].deltp = -15;
  for (const double lift : {0.0, -2000.0}) {
    SCOPED_TRACE(lift);
    w.loads = {walltest::Load{0, 1, lift}};
    const auto [in, r] = SolvedWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    ASSERT_TRUE(r.vertical.done);
    const std::string rtf = BuildReport(in, &r, "");
    const std::string text = Decoded(rtf);
    const auto record = std::find_if(r.checks.begin(), r.checks.end(), [](const CheckRecord& k) { return k.name == "Vertikalkomponente"; });
    ASSERT_NE(record, r.checks.end());
    if (lift == 0.0) {
      ASSERT_GT(r.vertical.down, 0.0);
      EXPECT_TRUE(record->notMade.empty());
      EXPECT_EQ(record->met, record->utilisation <= 1.0);
      continue;
    }
    ASSERT_LT(r.vertical.down, 0.0);
    EXPECT_FALSE(r.vertical.Met());
    EXPECT_EQ(record->notMade, kNothingDown);
    EXPECT_TRUE(Contains(text, std::string("Vertikalkomponente: nicht nachgewiesen (") + kNothingDown + ")")) << text;
    EXPECT_EQ(ValueBeside(TableCells(rtf), "Ausnutzung B_v,k / Summe nach unten"), "nicht bestimmbar – nicht erfüllt");
    EXPECT_FALSE(Contains(text, "Vertikalkomponente: Ausnutzung 0.00")) << text;
  }
}

// A low anchor: the design holds with part of the resistance, and the
// report says so, in the design and in a check of a longer wall; a check
// so short that its length holds no equilibrium has no forces and no check
// from them, names the design it is compared with, and a utilisation above
// 1 (the needed over the given embedment) in every place that shows one.
TEST(Report, ALowAnchorAndAShortWallWithoutEquilibriumSayWhatHolds) {
  walltest::Wall w;
  w.module = "G2";
  w.system = 1;
  w.hw = 6.0;
  w.ta = 4.5;
  w.layers = {walltest::Layer{20, 18, 32.5, 0, 21.67, -16.25}};
  w.loads = {walltest::Load{1, 1, 10}};
  const auto [designIn, design] = SolvedWall(w);
  ASSERT_EQ(design.abbruch, 0) << design.message;
  const DesignCase& d = design.Governing();
  ASSERT_LT(d.mu, 1.0);
  const std::string text = Decoded(BuildReport(designIn, &design, ""));
  EXPECT_TRUE(Contains(text, "Der Erdwiderstand ist am rechnerischen Fußpunkt nicht voll mobilisiert (μ = " + Fixed(d.mu, 3) +
                                 " < 1): mit dem Anker in 4.50 m Tiefe"))
      << text;
  EXPECT_FALSE(Contains(text, "mit μ = 1 bestimmt das t_cal")) << text;
  // The summary says what fixes the embedment: no reserve in the 0.000.
  EXPECT_TRUE(Contains(text, "Erdwiderstand: Ausnutzung 0.000 – erfüllt (Erdwiderstand am rechnerischen Fußpunkt nicht voll "
                             "mobilisiert"))
      << text;
  EXPECT_TRUE(Contains(text, "eine kürzere Wand ist frei aufgelagert nicht im Gleichgewicht")) << text;

  w.berart = 1;
  w.einbindetiefe = 1.5 * (d.tCal + d.deltaT);
  const auto [longIn, longer] = SolvedWall(w);
  const std::string longText = Decoded(BuildReport(longIn, &longer, ""));
  EXPECT_TRUE(Contains(longText, "sie trägt wie bemessen, mit dem Anteil μ des Erdwiderstands E_ph,d")) << longText;
  EXPECT_TRUE(Contains(longText, "nicht voll mobilisiert")) << longText;

  w.einbindetiefe = 0.5 * (d.tCal + d.deltaT);
  const auto [in, r] = SolvedWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_TRUE(r.Governing().noEquilibrium);
  ASSERT_TRUE(r.Governing().lengthRatio);
  const double ratio = r.needed / w.einbindetiefe;
  ExpectRel(r.horizontal.utilisation, ratio, 1e-12, "needed over given");
  const std::string rtf = BuildReport(in, &r, "");
  const std::vector<Cell> cells = TableCells(rtf);
  const auto value = [&](const std::string& label) { return ValueBeside(cells, label); };
  const std::string u = pile::UtilisationNumber(ratio, kUtilisationDecimals) + " – nicht erfüllt";
  EXPECT_EQ(value("Ausnutzung des Erdwiderstands (erforderliche / vorhandene Einbindetiefe)"), u);
  EXPECT_EQ(value("Ausnutzung erforderliche / vorhandene Einbindetiefe"), u);
  EXPECT_EQ(value("Rechnerische Einbindetiefe t_cal"), "(keine Zeile)");
  EXPECT_EQ(value("rechnerischer Fußpunkt in der vorhandenen Länge"), "keine Gleichgewichtslage");
  EXPECT_EQ(value("Bemessung (Lastkombination " + std::to_string(d.number) + "): rechnerische Einbindetiefe t_cal"),
            Fixed(d.tCal, 2) + " m");
  EXPECT_EQ(value("erforderliche Einbindetiefe t_cal"), FixedUpText(d.tCal, 2) + " m");
  // No forces of a state it has not, and the design's equilibrium that
  // fixes the needed length.
  EXPECT_EQ(value("Ankerkraft horizontal A_h,d"), "(keine Zeile)");
  EXPECT_EQ(value("Summe Momente passiv um den Ankerpunkt"), Fixed(d.anchorMomentResistance, 2) + " kNm/m");
  const std::string shortText = Decoded(rtf);
  EXPECT_TRUE(Contains(shortText, "Erdwiderstand: Ausnutzung " + u)) << shortText;
  EXPECT_TRUE(Contains(shortText, "Keine Auflagerkräfte und Schnittgrößen: in der vorgegebenen Einbindetiefe keine "
                                  "Gleichgewichtslage"))
      << shortText;
  EXPECT_TRUE(Contains(shortText, "Gleichgewicht der Bemessung (Lastkombination")) << shortText;
  // The stored result: not met, with a utilisation above 1 and the reason
  // beside it; no records of forces.
  const TD_HANDLE doc = walltest::BuildDoc(w);
  WriteResult(doc, r);
  const TD_HANDLE passive = TREEDOC_GetFirstChild(walltest::Find(doc, "result/zusammenfassung"));
  EXPECT_EQ(TREEDOC_GetInt(walltest::Find(doc, "result/zusammenfassung"), "nicht_erfuellt"), 1);
  EXPECT_EQ(TREEDOC_GetInt(passive, "erfuellt"), 0);
  ExpectRel(TREEDOC_GetDouble(passive, "ausnutzung"), ratio, 1e-12, "stored utilisation");
  EXPECT_NE(std::string(TREEDOC_GetString(passive, "grund")).find(kNoEquilibriumInGivenLength), std::string::npos);
  ExpectRel(TREEDOC_GetDouble(walltest::Find(doc, "result/trag/horizontal"), "ausnutzung"), ratio, 1e-12, "trag");
  ExpectRel(TREEDOC_GetDouble(walltest::Find(doc, "result/nachweise"), "Ausnutzung"), ratio, 1e-12, "nachweise");
  EXPECT_EQ(walltest::Find(doc, "result/Moment"), 0u);
  EXPECT_EQ(TREEDOC_GetInt(walltest::Find(doc, "result/geometrie"), "ohne_gleichgewicht"), 1);
  TREEDOC_CloseDoc(doc);
}

// A strut is a strut everywhere the report names the support at the head:
// never an anchor, in a design and in a check, of every static system (the
// names of the position type and of its systems, "verankert", stay).
TEST(Report, AStrutIsNeverCalledAnAnchor) {
  for (int system : {1, 2, 3})
    for (bool check : {false, true}) {
      walltest::Wall w = walltest::Layered(system);
      w.anker = 0;
      w.ankerNeigung = 0;
      if (check) w.berart = 1, w.einbindetiefe = 0.7 * SolvedWall(w).second.tCal;
      const std::string what = "System " + std::to_string(system) + (check ? ", Nachweis" : ", Bemessung");
      const std::string text = ReportOf(w);
      ASSERT_TRUE(Contains(text, "Steife")) << what;
      for (size_t at = text.find("Anker"); at != std::string::npos; at = text.find("Anker", at + 1))
        ADD_FAILURE() << what << ": " << text.substr(at > 80 ? at - 80 : 0, 160);
      for (size_t at = text.find("anker"); at != std::string::npos; at = text.find("anker", at + 1))
        if (text.compare(at - 3, 9, "verankert") != 0) ADD_FAILURE() << what << ": " << text.substr(at > 80 ? at - 80 : 0, 160);
    }
}
