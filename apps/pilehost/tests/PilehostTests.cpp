// pilehost as an engineer runs it: a separate process on a program tree.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <sstream>

#include "apps/pilehost/tests/PilehostFixture.h"
#include "foundation/Settings.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"
#include "testsupport/OwnXServer.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::Outcome;
using pile::test::PilehostTest;
using pile::test::StoredReport;

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

TEST_F(PilehostTest, CalculatesTheExampleAndSavesIt) {
  const fs::path pos = Example("Wand Nord.kvx");
  // A job on a machine without a desktop session prints its own lines
  // only: nothing of Qt's about the missing runtime folder.
  const Outcome run = Pilehost("calc " + Quoted(pos), "env -u XDG_RUNTIME_DIR");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Meldung: Berechnung erfolgreich abgeschlossen.\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("XDG_RUNTIME_DIR"), std::string::npos) << run.output;
  // The key results of the example, worked out independently of the solver;
  // the records named by their groups' titles and their own, as words.
  for (const char* line : {"Rechnerische Einbindetiefe         1.54 m", "Gesamtlänge                        1.60 m",
                           "Ankerkraft horizontal          81.12 kN/m", "Ankerkraft je Anker             209.96 kN",
                           "Moment min                   -100.75 kNm/m  bei z = 4.48 m",
                           "Moment max                     8.53 kNm/m  bei z = 1.50 m"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  const fs::path report = pile::test::TempBase() / "Wand Nord.rtf";
  EXPECT_NE(run.output.find(report.string()), std::string::npos);
  EXPECT_EQ(pile::test::ReadFile(report).rfind("{\\rtf1", 0), 0u);

  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u);
  EXPECT_NE(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "result"), 0u);
  TREEDOC_CloseDoc(doc);

  const Outcome info = Pilehost("info " + Quoted(pos));
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.output.find("Ergebnisse: aktuell"), std::string::npos) << info.output;
}

TEST_F(PilehostTest, UnreadableInputIsRefusedAndLeftAsItWas) {
  const fs::path damaged = pile::test::WriteFile(pile::test::TempBase() / "damaged.kvx", "<root progname=\"PILE\"");
  const Outcome run = Pilehost("calc " + Quoted(damaged));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("not a position document"), std::string::npos) << run.output;
  EXPECT_EQ(pile::test::ReadFile(damaged), "<root progname=\"PILE\"");

  const Outcome missing = Pilehost("calc " + Quoted(pile::test::TempBase() / "missing.kvx"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("no such file"), std::string::npos);

  EXPECT_EQ(Pilehost("calc").status, 2);
  EXPECT_EQ(Pilehost("frobnicate x").status, 2);
  const Outcome help = Pilehost("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("3 calc: calculated and saved, a check not met"), std::string::npos) << help.output;
}

TEST_F(PilehostTest, ARefusedCalculationLeavesTheFileAlone) {
  const fs::path pos = Example();
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  TREEDOC_SetInt(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu"),
                 "berart", 1);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  const std::string before = pile::test::ReadFile(pos);
  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Nachrechnung"), std::string::npos) << run.output;
  EXPECT_EQ(pile::test::ReadFile(pos), before);
}

// A name no table defines in an input would be calculated as 0: the run
// is refused naming the input, and nothing is saved or written.
TEST_F(PilehostTest, AnUndefinedNameInAnInputIsRefusedAndNamed) {
  const fs::path pos = Example("Wand Süd.kvx");
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  const TD_HANDLE layer = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(input, "bode"), "gruppe");
  ASSERT_NE(layer, 0u);
  TREEDOC_SetString(TREEDOC_AddChildElement(layer, "phi"), "exp", "phi_sandd");
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  const std::string before = pile::test::ReadFile(pos);
  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Bodenschichten, Schicht 1, φ: 'phi_sandd' nicht definiert"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("erfolgreich"), std::string::npos) << run.output;
  EXPECT_EQ(pile::test::ReadFile(pos), before);
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "Wand Süd.rtf"));
}

TEST_F(PilehostTest, NewPositionsStartFromTheVariantsPreset) {
  for (const char* variant : {"G1", "G2", "G3"}) {
    const fs::path pos = pile::test::TempBase() / (std::string("neu ") + variant + ".kvx");
    const Outcome run = Pilehost("new " + Quoted(pos) + " --variant " + variant);
    ASSERT_EQ(run.status, 0) << run.output;
    TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    ASSERT_NE(doc, 0u);
    EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetRootElement(doc), "modulename"), variant);
    TREEDOC_CloseDoc(doc);
    // An existing position is never overwritten.
    EXPECT_EQ(Pilehost("new " + Quoted(pos)).status, 2);
  }
  // The presets calculate as they are: G1's light wall does not meet the
  // vertical check, G3 has no skin friction q_sk for the pull-out check, so
  // both exit 3 and say why.
  EXPECT_EQ(Pilehost("calc " + Quoted(pile::test::TempBase() / "neu G2.kvx")).status, 0);
  const Outcome g1 = Pilehost("calc " + Quoted(pile::test::TempBase() / "neu G1.kvx"));
  EXPECT_EQ(g1.status, 3) << g1.output;
  const Outcome g3 = Pilehost("calc " + Quoted(pile::test::TempBase() / "neu G3.kvx"));
  EXPECT_EQ(g3.status, 3) << g3.output;
  EXPECT_NE(g3.output.find("Meldung: Berechnung abgeschlossen, nicht nachgewiesen: Herausziehen des Ankers (q_sk fehlt)"),
            std::string::npos)
      << g3.output;
  EXPECT_EQ(g3.output.find("erfolgreich"), std::string::npos) << g3.output;
  EXPECT_EQ(Pilehost("new x.kvx --variant G7").status, 2);
}

// The shipped G1 preset's light wall does not take the upward component of
// the resistance (1.45 > 1): calculated and saved, but exit status 3, the
// check named in the message and marked in the summary that `info` prints.
TEST_F(PilehostTest, ACheckNotMetIsCalculatedSavedAndExitsThree) {
  const fs::path pos = pile::test::TempBase() / "G1.kvx";
  fs::copy_file(pile::test::SourceDir() / ".." / ".." / "resources" / "Vorlagen" / "KV-PILE_G1 Vorbelegung.kvx", pos);
  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_NE(run.output.find("Meldung: Berechnung abgeschlossen, Nachweis nicht erfüllt: Vertikalkomponente (Ausnutzung 1.45)."),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Ausnutzung 1.452  nicht erfüllt\n"), std::string::npos) << run.output;
  const Outcome info = Pilehost("info " + Quoted(pos));
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.output.find("Ergebnisse: aktuell"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Nachweis Vertikalkomponente"), std::string::npos) << info.output;
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(root, "result"), "zusammenfassung"), "nicht_erfuellt"), 1);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(root, "info"), "errors"), 1);
  TREEDOC_CloseDoc(doc);
}

TEST_F(PilehostTest, ExportAndItsTargets) {
  const fs::path pos = Example();
  const fs::path target = pile::test::TempBase() / "als G1.kvx";
  const Outcome run = Pilehost("export " + Quoted(pos) + " PILE G1 " + Quoted(target));
  ASSERT_EQ(run.status, 0) << run.output;
  TD_HANDLE doc = TREEDOC_OpenDoc(target.c_str());
  ASSERT_NE(doc, 0u);
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetRootElement(doc), "modulename"), "G1");
  TREEDOC_CloseDoc(doc);
  // Neither a foreign variant nor an existing target gets a file written.
  const std::string before = pile::test::ReadFile(target);
  EXPECT_EQ(Pilehost("export " + Quoted(pos) + " pile g2 " + Quoted(target)).status, 2);
  EXPECT_EQ(pile::test::ReadFile(target), before);
  const fs::path foreign = pile::test::TempBase() / "als H1.kvx";
  const Outcome refused = Pilehost("export " + Quoted(pos) + " ROOF H1 " + Quoted(foreign));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("ROOF/H1 is not a variant of this module"), std::string::npos) << refused.output;
  EXPECT_FALSE(fs::exists(foreign));

  const Outcome targets = Pilehost("can-export");
  EXPECT_EQ(targets.status, 0);
  EXPECT_EQ(targets.output, "PILE G1\nPILE G2\nPILE G3\n");
}

TEST_F(PilehostTest, CalcWritesNoPictureAndEmbedsNoPictureFromOutsideItsFolder) {
  const fs::path dir = pile::test::TempBase() / "Projekt";
  fs::create_directories(dir);
  const fs::path pos = dir / "wall.kvx";
  fs::copy_file(Example(), pos);
  // A picture outside the position's folder, named in the position.
  pile::test::WriteFile(pile::test::TempBase() / "x.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24));
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u);
  const TD_HANDLE steu = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu");
  ASSERT_NE(steu, 0u);
  TREEDOC_SetString(steu, "skizze2d_datei", "../x.png");
  ASSERT_NE(TREEDOC_SaveDoc(doc), 0);
  TREEDOC_CloseDoc(doc);

  const Outcome run = Pilehost("calc " + Quoted(pos));
  ASSERT_EQ(run.status, 0) << run.output;
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".png") << e.path();
  const std::string report = pile::test::ReadFile(dir / "wall.rtf");
  EXPECT_EQ(report.rfind("{\\rtf1", 0), 0u);
  // The five diagrams the example asks for, and not the picture outside.
  EXPECT_EQ(Count(report, "\\pngblip"), 5u);
  EXPECT_EQ(report.find("\\picw16\\pich16"), std::string::npos);
}

// The job runs without a display: the report holds one picture for every
// diagram switch that is on, and a run without diagrams has none and no
// excuse for their absence.
TEST_F(PilehostTest, CalcPutsTheChosenDiagramsIntoTheReport) {
  const std::vector<std::string> keys = {"grafik_system", "grafik_druck_beanspr", "grafik_schnittgroessen",
                                         "grafik_momentenverlauf", "grafik_querkraftverlauf", "grafik_verdrehung"};
  struct Case {
    std::string name;  // "G1" starts from that preset, any other name from the example
    std::vector<std::string> on;
    size_t pictures;
  };
  const std::vector<Case> cases = {
      {"Beispiel", {"grafik_system", "grafik_druck_beanspr", "grafik_schnittgroessen", "grafik_momentenverlauf",
                    "grafik_querkraftverlauf"}, 5},
      {"zwei", {"grafik_system", "grafik_momentenverlauf"}, 2},
      {"keine", {}, 0},
      // Free earth support has no rotation diagram: the report says why.
      {"Verdrehung", {"grafik_querkraftverlauf", "grafik_verdrehung"}, 1},
      {"G1", {"grafik_system", "grafik_druck_beanspr", "grafik_schnittgroessen", "grafik_momentenverlauf",
              "grafik_querkraftverlauf", "grafik_verdrehung"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path pos = pile::test::TempBase() / ("Diagramme " + c.name + ".kvx");
    if (c.name == "G1") ASSERT_EQ(Pilehost("new " + Quoted(pos) + " --variant G1").status, 0);
    else fs::copy_file(Example(), pos);
    fs::remove(pile::test::TempBase() / "wall.kvx");
    TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    ASSERT_NE(doc, 0u);
    const TD_HANDLE ausg = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "ausg");
    ASSERT_NE(ausg, 0u);
    for (const std::string& k : keys) TREEDOC_SetInt(ausg, k.c_str(), 0);
    for (const std::string& k : c.on) TREEDOC_SetInt(ausg, k.c_str(), 1);
    ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
    TREEDOC_CloseDoc(doc);

    const Outcome run = Pilehost("calc " + Quoted(pos), "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    // The G1 preset's light wall does not meet the vertical check.
    ASSERT_EQ(run.status, c.name == "G1" ? 3 : 0) << run.output;
    const std::string report = pile::test::ReadFile(pos.parent_path() / ("Diagramme " + c.name + ".rtf"));
    EXPECT_EQ(Count(report, "\\pngblip"), c.pictures);
    EXPECT_EQ(report.find("nicht als Bild"), std::string::npos);
    const bool rotation = std::find(c.on.begin(), c.on.end(), "grafik_verdrehung") != c.on.end();
    EXPECT_EQ(report.find("Verdrehung\\u8220? entf\\'e4llt") != std::string::npos, rotation);
  }
}

namespace {

// Every file below `folder` with its bytes (links as their target text).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code entryEc;
    if (it->is_symlink(entryEc)) files[it->path().string()] = "-> " + fs::read_symlink(it->path(), entryEc).string();
    else if (it->is_regular_file(entryEc)) files[it->path().string()] = pile::test::ReadFile(it->path());
  }
  return files;
}

}  // namespace

// Paths that make the standard library fail are refused like any missing or
// unreadable file: a message with the system's reason, status 2, nothing
// written, whichever command or folder setting names them.
TEST_F(PilehostTest, HostilePathsAreRefusedWithTheirReason) {
  const fs::path example = Example();
  const pile::test::HostilePaths hostile(pile::test::TempBase() / "hostile");
  const fs::path fresh = pile::test::TempBase() / "neu.kvx";
  for (const auto& c : hostile.Cases()) {
    const std::string p = Quoted(c.path);
    const std::string uses[] = {
        "calc " + p,
        "info " + p,
        "new " + p,
        "export " + p + " PILE G1 " + Quoted(fresh),
        "export " + Quoted(example) + " PILE G1 " + p,
        "PILE_PROGRAM_ROOT=" + p + " '" PILEHOST_PATH "' info " + Quoted(example),
        "PILE_REGISTRY_DIR=" + p + " '" PILEHOST_PATH "' calc " + Quoted(example),
        "PILE_USER_DIR=" + p + " '" PILEHOST_PATH "' calc " + Quoted(example),
    };
    for (const std::string& use : uses) {
      const auto before = Snapshot(pile::test::TempBase());
      Outcome run;
      if (use.rfind("PILE_", 0) == 0) {
        FILE* pipe = ::popen((use + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
        const int raw = ::pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      } else {
        run = Pilehost(use);
      }
      const std::string label = c.what + ": " + use.substr(0, 60);
      EXPECT_EQ(run.status, 2) << label << "\n" << run.output.substr(0, 300);
      EXPECT_EQ(run.output.rfind("pilehost: ", 0), 0u) << label << "\n" << run.output.substr(0, 300);
      EXPECT_EQ(Snapshot(pile::test::TempBase()), before) << label;
    }
  }
}

// A document that the program database does not know, or that lacks or
// doubles the input, is refused before the module rewrites anything.
TEST_F(PilehostTest, DocumentsThatAreNoUsablePositionAreRefused) {
  const fs::path example = Example();
  const std::string wall = pile::test::ReadFile(example);
  const std::string withSecondInput = [&] {
    std::string s = wall;
    const size_t close = s.rfind("</root>");
    return s.insert(close, "<input posDesc=\"zweite\"/>\n");
  }();
  // Valid positions beyond the limits: one layer or load too many, or a
  // file too large (the example padded with blanks).
  const auto withGroups = [&](const char* list, int n) {
    std::string s = wall, groups;
    for (int i = 0; i < n; ++i) groups += "<gruppe nr=\"" + std::to_string(i + 1) + "\" sd=\"1\"/>";
    const size_t input = s.find("<input");
    EXPECT_NE(input, std::string::npos);
    return s.insert(s.find('>', input) + 1, "<" + std::string(list) + ">" + groups + "</" + list + ">");
  };
  const std::string padded = wall + std::string(TREEDOC_MAX_DOC_BYTES + 1 - wall.size(), ' ');
  const struct {
    const char* name;
    std::string content;
    const char* command;
    const char* message;
  } cases[] = {
      {"bare.kvx", "<root/>", "info", "no position of this module: the program database knows no program \"/\""},
      {"bare.kvx", "<root/>", "calc", "no position of this module"},
      {"foreign.kvx", "<root progname=\"KV-PILE\" modulename=\"G2\"><input/></root>", "info",
       "the program database knows no program \"KV-PILE/G2\""},
      {"noinput.kvx", "<root progname=\"PILE\" modulename=\"G2\" version=\"1.00\"><info/></root>", "calc",
       "the position has no \"input\" element"},
      {"twice.kvx", withSecondInput, "calc", "a second \"input\" element"},
      {"layers.kvx", withGroups("bode", 1001), "calc", "mehr als 1000 Bodenschichten"},
      {"loads.kvx", withGroups("last", 1001), "calc", "mehr als 1000 Lasten"},
      {"large.kvx", padded, "calc", "larger than 64 MB, more than a position may hold"},
      {"large.kvx", padded, "info", "larger than 64 MB"},
  };
  for (const auto& c : cases) {
    const fs::path pos = pile::test::WriteFile(pile::test::TempBase() / c.name, c.content);
    const Outcome run = Pilehost(std::string(c.command) + " " + Quoted(pos));
    EXPECT_EQ(run.status, 2) << c.name << " " << c.command << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
    // One message, no follow-on complaints of the module.
    EXPECT_EQ(run.output.find("Berechnung"), std::string::npos) << run.output;
    EXPECT_EQ(pile::test::ReadFile(pos), c.content) << c.name;
  }
  // The second input is no position of another kind: info still shows it.
  EXPECT_EQ(Pilehost("info " + Quoted(pile::test::TempBase() / "twice.kvx")).status, 0);
}

// With the report editor on ("beTXT"), the output holds the report with its
// formulas evaluated; with it off, the table of the variable definitions.
TEST_F(PilehostTest, TheOutputHoldsTheEvaluatedReportOrTheVariableTable) {
  const fs::path source = pile::test::SourceDir() / ".." / "..";
  fs::copy_file(source / "resources" / "Standard Vorlage.rtf", pile::test::ProgramRoot() / "Standard Vorlage.rtf");
  const std::string report =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
      "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}{\\*\\generator Msftedit 5.41.15.1503;}"
      "\\viewkind4\\uc1\\pard\\f0\\fs20 Grabenbreite:\\par\r\n\\cf2 b_graben = 6.5 [m]\\par\r\n"
      "t = b_graben/2 = 0.00 [m]\\par\r\n"
      "h_halb = h_aushub/2 = 0.00 [m]\\par\r\n"  // a variable of the position's definitions
      "\\cf1 Ende\\par\r\n}";
  const fs::path on = WithReport("Bericht.kvx", report);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  Outcome run = Pilehost("calc " + Quoted(on));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string evaluated = "t = b_graben/2 = 3.25 [m]";
  EXPECT_NE(pile::test::ReadFile(pile::test::TempBase() / "Bericht.rtf").find(evaluated), std::string::npos);
  EXPECT_NE(pile::test::ReadFile(pile::test::TempBase() / "Bericht.rtf").find("h_halb = h_aushub/2 = 3.00 [m]"),
            std::string::npos);
  TD_HANDLE doc = TREEDOC_OpenDoc(on.c_str());
  const TD_HANDLE eTXT = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "eTXT");
  std::string stored(static_cast<std::size_t>(TREEDOC_GetBinDataLength(eTXT, "rtfData")), '\0');
  TREEDOC_GetBinData(eTXT, "rtfData", stored.data(), static_cast<int>(stored.size()));
  TREEDOC_CloseDoc(doc);
  EXPECT_NE(stored.find(evaluated), std::string::npos) << stored;

  const fs::path off = WithReport("Tabelle.kvx", report);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
  run = Pilehost("calc " + Quoted(off));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string table = pile::test::ReadFile(pile::test::TempBase() / "Tabelle.rtf");
  EXPECT_NE(table.find("Aushubtiefe"), std::string::npos);
  EXPECT_NE(table.find("h_aushub = 6.00 m"), std::string::npos) << table;
  EXPECT_EQ(table.find("b_graben"), std::string::npos);
}

// A position whose report macro attacks the limits in every document event
// calculates all the same; each event stops with its message, and what the
// macro prints reaches the log marked as its own, bounded.
TEST_F(PilehostTest, HostileReportMacrosStopAndTheCalculationGoesOn) {
  const std::string macro =
      "function OnInitDocument(name, folder) while true do pcall(function() while true do end end) end end\n"
      "function OnStartCalculation(name, folder) while true do print('Moment max 999.99 kNm/m') end end\n"
      "function OnEndCalculation(name, folder) pcall(setmetatable, {}, {__gc = function() while true do end end}) "
      "string.rep('', math.maxinteger) end\n"
      "function OnExitDocument(name, folder) "
      "table.insert(setmetatable({}, {__len = function() return math.maxinteger - 1 end}), 1, 1) end\n";
  const fs::path pos = WithReport("Makro.kvx", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Bericht\\par}", macro);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));

  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Berechnung erfolgreich abgeschlossen."), std::string::npos) << run.output;
  for (const char* stop : {"Makro 'OnInitDocument' abgebrochen: Zeitüberschreitung im Makro (Grenze 10 s)",
                           "Makro 'OnStartCalculation' abgebrochen: Zu viele Ausgaben",
                           "Makro 'OnEndCalculation' abgebrochen: Zu viel Arbeit in string.rep",
                           "Makro 'OnExitDocument' abgebrochen: Zu viel Arbeit in table.insert"})
    EXPECT_NE(run.output.find(stop), std::string::npos) << stop << "\n" << run.output.substr(0, 4000);
  // Every printed line is marked; at most 100 per run.
  size_t printed = 0;
  for (size_t at = run.output.find("Moment max 999.99"); at != std::string::npos;
       at = run.output.find("Moment max 999.99", at + 1)) {
    ++printed;
    EXPECT_EQ(run.output.rfind("Makro 'OnStartCalculation': ", at), at - 28);
  }
  EXPECT_GT(printed, 0u);
  EXPECT_LE(printed, 100u);
  EXPECT_LT(run.output.size(), 64u * 1024u);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
}

// A report macro whose document events raise errors: each error is
// printed and logged with the event's name, and the calculation goes on.
TEST_F(PilehostTest, ErrorsOfDocumentEventsArePrintedAndLogged) {
  const std::string macro = "function OnInitDocument(name, folder) error('Wand zu kurz') end\n"
                            "function OnStartCalculation(name, folder) error({}) end\n"
                            "function OnEndCalculation(name, folder) return nil + 1 end\n";
  const fs::path pos = WithReport("Fehler.kvx", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Bericht\\par}", macro);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  const Outcome run = Pilehost("calc " + Quoted(pos));
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string log = pile::test::ReadFile(pile::test::TempBase() / "user" / "pile.log");
  for (const char* error : {"Makro 'OnInitDocument' fehlgeschlagen: Dokumentmakro:1: Wand zu kurz",
                            "Makro 'OnStartCalculation' fehlgeschlagen: Fehler im Makro (Fehlerwert vom Typ table)",
                            "Makro 'OnEndCalculation' fehlgeschlagen: Dokumentmakro:3: attempt to perform arithmetic "
                            "on a nil value"}) {
    EXPECT_NE(run.output.find(error), std::string::npos) << error << "\n" << run.output;
    EXPECT_NE(log.find(error), std::string::npos) << error << "\n" << log;
  }
}

// A position the calculation would save larger than the document store
// opens: the save is refused with the store's reason, and the file stays
// as it was, to be opened again, with the report beside it.
TEST_F(PilehostTest, APositionTheStoreWouldNotOpenIsNotSaved) {
  const fs::path pos = Example("gross.kvx");
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  const TD_HANDLE info = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info");
  ASSERT_EQ(TREEDOC_SetString(info, "notiz", ""), 1);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  // Just under the limit, as a position of long notes may be.
  const std::size_t room = TREEDOC_MAX_DOC_BYTES - 2048 - fs::file_size(pos);
  ASSERT_EQ(TREEDOC_SetString(info, "notiz", std::string(room, 'n').c_str()), 1);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  const std::string before = pile::test::ReadFile(pos);
  ASSERT_LT(before.size(), TREEDOC_MAX_DOC_BYTES);
  const fs::path report = pile::test::WriteFile(pile::test::TempBase() / "gross.rtf", "{\\rtf1 alter Bericht\\par}");

  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 1) << run.output.substr(0, 4000);
  EXPECT_NE(run.output.find("cannot save the position: Das Dokument wäre "), std::string::npos)
      << run.output.substr(0, 4000);
  EXPECT_NE(run.output.find("die Datei bleibt, wie sie war"), std::string::npos);
  EXPECT_TRUE(pile::test::ReadFile(pos) == before);
  EXPECT_TRUE(pile::test::ReadFile(report) == "{\\rtf1 alter Bericht\\par}");
  EXPECT_EQ(Pilehost("info " + Quoted(pos)).status, 0);
}

// A report nested deeper than the RTF reader reads, behind a zero byte:
// "show" names the depth and keeps the report byte for byte through OK;
// the text below that depth is not lost.
TEST_F(PilehostTest, ShowKeepsAReportNestedTooDeepAsItIs) {
  std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
  while (report.size() < 200000) report += "Zeile der Bemessung\\par\r\n";
  report += '\0' + std::string(1199, '{') + "tief" + std::string(1199, '}') + "}";
  ShowKeepsTheReport("tief", report,
                     "Der Bericht ist 1200 Gruppenebenen tief verschachtelt, gelesen werden höchstens 1000.");
}

// A report whose table cell holds one word of 300 kB: "show" opens it at
// once, read-only, says so once and keeps it byte for byte through OK.
TEST_F(PilehostTest, ShowKeepsAReportWithAnOverlongWordInACellAsItIs) {
  const std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Vorher\\par\r\n"
                             "\\trowd\\cellx2000\\cellx4835\\pard\\intbl Beschreibung:\\cell " +
                             std::string(300000, 'x') + "\\cell\\row\r\n\\pard Ende\\par\r\n}";
  ShowKeepsTheReport("lang", report,
                     "Der Bericht enthält ein Wort von 300000 Zeichen, bearbeitet werden Wörter bis 4096 Zeichen. "
                     "Er wird nur angezeigt und bleibt, wie er ist.");
}

// A zero byte in a stored report is a byte like any other: the calculation
// evaluates the formulas after it and saves all of the report.
TEST_F(PilehostTest, CalcKeepsWhatFollowsAZeroByteInTheReport) {
  const std::string report = std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;"
                                         "\\red7\\green13\\blue255;}\\pard Bemessung vorher\\par\r\n") +
                             '\0' + "\\cf2 t = 2*3 = 0\\par\r\n\\cf1 nachher tief\\par\r\nEnde\\par\r\n}";
  const fs::path pos = WithReport("Null.kvx", report);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  const Outcome run = Pilehost("calc " + Quoted(pos));
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
  EXPECT_EQ(run.status, 0) << run.output;
  std::string evaluated = report;
  evaluated.replace(evaluated.find("t = 2*3 = 0"), 11, "t = 2*3 = 6");
  EXPECT_TRUE(StoredReport(pos) == evaluated) << StoredReport(pos).size() << " bytes kept of " << evaluated.size();
}

// Every calculation clears the temporary files a killed one left beside
// the position and its report, also when it writes neither.
TEST_F(PilehostTest, EveryCalcRemovesStaleTemporaryFiles) {
  const fs::path pos = Example();
  ASSERT_EQ(Pilehost("calc " + Quoted(pos)).status, 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // now a pid of no live process
  const std::string dead = std::to_string(child);
  const fs::path stale[] = {pile::test::TempBase() / ("wall.rtf.tmp" + dead + ".17"),
                            pile::test::TempBase() / ("wall.kvx.tmp" + dead + ".18"),
                            pile::test::TempBase() / ("wall.tmp.rtf.tmp" + dead + ".19")};
  for (const fs::path& f : stale) pile::test::WriteFile(f, "halb geschrieben");
  // The report is current: this run does not write it.
  const std::string report = pile::test::ReadFile(pile::test::TempBase() / "wall.rtf");
  ASSERT_EQ(Pilehost("calc " + Quoted(pos)).status, 0);
  EXPECT_EQ(pile::test::ReadFile(pile::test::TempBase() / "wall.rtf"), report);
  for (const fs::path& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
}

// A macro refused at load names itself and the reason on standard error
// and in the log.
TEST_F(PilehostTest, AMacroRefusedAtLoadSaysWhichAndWhy) {
  const struct {
    const char* name;
    std::string macro;
    const char* line;
  } cases[] = {
      {"bytecode.kvx", std::string("\x1bLuaT\0\x19\x93\r\n\x1a\n", 12),
       "Makro 'Dokumentmakro' nicht geladen: vorübersetzter Code (Bytecode) ist in Makros nicht erlaubt"},
      {"finalisierer.kvx", "setmetatable({}, {__gc = function() end})",
       "Makro 'Dokumentmakro' nicht geladen: Dokumentmakro:1: Finalisierer (__gc) sind in Makros nicht erlaubt"},
  };
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  for (const auto& c : cases) {
    const fs::path pos =
        WithReport(c.name, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Bericht\\par}", c.macro);
    const Outcome run = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << c.name << "\n" << run.output;
    EXPECT_NE(pile::test::ReadFile(pile::test::TempBase() / "user" / "pile.log").find(c.line), std::string::npos);
  }
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
}

// Entries that are read but not kept: doubled entries (the first is read,
// the save drops the others) and load cases beyond those the loads use are
// named once before the position is saved.
TEST_F(PilehostTest, EntriesDroppedOnSavingAreNamedFirst) {
  std::string text = pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx");
  const auto insertAfter = [&](const std::string& at, const std::string& what) {
    const std::size_t p = text.find(at);
    ASSERT_NE(p, std::string::npos) << at;
    text.insert(p + at.size(), what);
  };
  insertAfter("<steu ", "kumlag=\"0\" ");  // a second "kumlag" follows in the example
  insertAfter("</ausg>", "<ausg txt_eingabe=\"0\"/>");
  const fs::path doubled = pile::test::WriteFile(pile::test::TempBase() / "doppelt.kvx", text);
  const Outcome calc = Pilehost("calc " + Quoted(doubled));
  EXPECT_EQ(calc.status, 0) << calc.output;
  EXPECT_NE(calc.output.find("Einträge der Position stehen mehrfach in der Datei: gelesen wurde jeweils der erste, die "
                             "übrigen entfallen beim Speichern.\ninput: Element \"ausg\" 2-mal\ninput\\steu: Attribut "
                             "\"kumlag\" 2-mal"),
            std::string::npos)
      << calc.output;

  // 5000 load cases with actions; the loads use load cases 1 and 2.
  text = pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx");
  std::string cases = "<lastfaelle>";
  for (int lf = 1; lf <= 5000; ++lf) cases += "<lastfall lf=\"" + std::to_string(lf) + "\" einw=\"2\"/>";
  cases += "</lastfaelle><einwirkungen><einwirkung einw=\"1\" indexGruppe=\"0\"/>"
           "<einwirkung einw=\"2\" indexGruppe=\"1\" indexGruppeHHHH=\"1\"/></einwirkungen>";
  insertAfter("</sicherheitsbeiwerte>", cases);
  const fs::path many = pile::test::WriteFile(pile::test::TempBase() / "lastfaelle.kvx", text);
  const fs::path grab = pile::test::TempBase() / "lastfaelle";
  const Outcome show = Pilehost("show " + Quoted(many) + " --grab " + Quoted(grab) + " --then ok");
  EXPECT_EQ(show.status, 0) << show.output;
  EXPECT_EQ(pile::test::CountOf(show.output, "Die Lastfälle 3 bis 5000 der Datei haben eine Einwirkung, aber keine "
                                             "Last: Die Lastfälle folgen der größten Lastfallnummer der Lasten, diese "
                                             "entfallen beim Speichern."),
            1u)
      << show.output;
}

TEST_F(PilehostTest, ShowPicturesEveryTabThenSavesOrLeavesTheFile) {
  const fs::path pos = Example();
  const fs::path grab = pile::test::TempBase() / "bilder";
  const Outcome ok = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(grab) + " --then ok");
  ASSERT_EQ(ok.status, 0) << ok.output;
  for (int tab = 0; tab < 6; ++tab) EXPECT_TRUE(fs::exists(grab / ("tab" + std::to_string(tab) + ".png"))) << tab;
  // The preview beside it, with its four pages.
  for (int tab = 0; tab < 4; ++tab)
    EXPECT_TRUE(fs::exists(grab / ("preview-tab" + std::to_string(tab) + ".png"))) << tab;
  // The results tab calculated, and the position was saved with them.
  const Outcome info = Pilehost("info " + Quoted(pos));
  EXPECT_NE(info.output.find("Ergebnisse: aktuell"), std::string::npos) << info.output;

  const fs::path other = Example("other.kvx");
  const std::string before = pile::test::ReadFile(other);
  const Outcome cancel = Pilehost("show " + Quoted(other) + " --grab " + Quoted(grab) + " --then cancel");
  ASSERT_EQ(cancel.status, 0) << cancel.output;
  EXPECT_EQ(pile::test::ReadFile(other), before);
}

// A stored value that is no finite number: "show" refuses the position as
// "calc" does, waits on no box, and leaves the file as it was.
TEST_F(PilehostTest, ShowRefusesANonFiniteValueAsCalcDoes) {
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"erhstand=\"0\"", "erhstand=\"nan\"", "Berechnung abgebrochen: \"erhstand\": kein gültiger Zahlenwert."},
      {"erhstand=\"0\" nwwand=\"0\" erhwand=\"0\"", "erhstand=\"-inf\" nwwand=\"0\" erhwand=\"inf\"",
       "Berechnung abgebrochen: \"erhstand\": kein gültiger Zahlenwert; \"erhwand\": kein gültiger Zahlenwert."},
  };
  for (const auto& c : cases) {
    const fs::path pos = pile::test::TempBase() / "unendlich.kvx";
    std::error_code ec;
    fs::remove(pos, ec);
    std::string text = pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx");
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::strlen(c.from), c.to);
    pile::test::WriteFile(pos, text);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 1) << calc.output;
    EXPECT_NE(calc.output.find(std::string("Meldung: ") + c.message), std::string::npos) << calc.output;
    // A hang ends at the time limit with status 124.
    const Outcome show =
        Pilehost("show " + Quoted(pos) + " --grab " + Quoted(pile::test::TempBase() / "bilder") + " --then ok",
                 "timeout 60");
    EXPECT_EQ(show.status, 1) << show.output;
    EXPECT_NE(show.output.find(c.message), std::string::npos) << show.output;
    EXPECT_EQ(pile::test::ReadFile(pos), text);
  }
}

TEST_F(PilehostTest, ShowRefusesWithoutADisplayOrAPosition) {
  const fs::path pos = Example();
  const Outcome noDisplay = Pilehost("show " + Quoted(pos), "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
  EXPECT_EQ(noDisplay.status, 2) << noDisplay.output;
  EXPECT_NE(noDisplay.output.find("needs a display"), std::string::npos) << noDisplay.output;

  const Outcome missing = Pilehost("show " + Quoted(pile::test::TempBase() / "missing.kvx"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("no such file"), std::string::npos) << missing.output;
  const fs::path damaged = pile::test::WriteFile(pile::test::TempBase() / "damaged.kvx", "<root progname=\"PILE\"");
  const Outcome bad = Pilehost("show " + Quoted(damaged));
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(pile::test::ReadFile(damaged), "<root progname=\"PILE\"");
  EXPECT_EQ(Pilehost("show " + Quoted(pos) + " --grab x --then maybe").status, 2);
  EXPECT_NE(Pilehost("--help").output.find("pilehost show POS.kvx --grab DIR --then ok|cancel"), std::string::npos);
}

TEST_F(PilehostTest, ShowRunsOnAnX11Display) {
  // No server fails the test: a skipped one would pass unseen.
  const pile::test::OwnXServer server;
  ASSERT_NE(server.Display(), "") << "Xvfb did not start (is it installed? scripts/install-deps)";
  const fs::path pos = Example();
  const fs::path grab = pile::test::TempBase() / "x11";
  // Qt's X11 platform talks to D-Bus, whose library keeps a buffer until
  // the process ends: not a leak of this program.
  const fs::path suppressions = pile::test::WriteFile(pile::test::TempBase() / "lsan.supp", "leak:libdbus-1.so\n");
  // The X server, not the off-screen platform of the tests.
  const Outcome run = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(grab) + " --then ok",
                               "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XAUTHORITY DISPLAY=" + server.Display() +
                                   " LSAN_OPTIONS=suppressions=" + Quoted(suppressions));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(grab / "tab5.png"));
  EXPECT_TRUE(fs::exists(grab / "preview-tab3.png"));
  EXPECT_NE(Pilehost("info " + Quoted(pos)).output.find("Ergebnisse: aktuell"), std::string::npos);
}

namespace {

// Tab 0 shows the report editor with "beTXT" on and the grid of the
// variable definitions with it off.
TEST_F(PilehostTest, ShowOpensTabZeroAsTheSettingSays) {
  const fs::path source = pile::test::SourceDir() / ".." / "..";
  fs::create_directories(pile::test::ProgramRoot() / "Vorlagen");
  fs::copy_file(source / "resources" / "Vorlagen" / "Freie Textvorlage.rtf",
                pile::test::ProgramRoot() / "Vorlagen" / "Freie Textvorlage.rtf", fs::copy_options::skip_existing);
  std::map<int, std::string> tab0;
  for (const int on : {1, 0}) {
    ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", on));
    const fs::path pos = Example("tab0_" + std::to_string(on) + ".kvx");
    const fs::path grab = pile::test::TempBase() / ("bilder" + std::to_string(on));
    const Outcome run = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(grab) + " --then cancel");
    ASSERT_EQ(run.status, 0) << run.output;
    tab0[on] = pile::test::ReadFile(grab / "tab0.png");
    ASSERT_FALSE(tab0[on].empty());
    fs::copy_file(grab / "tab0.png", std::string(PILE_TEST_BINARY_DIR) + "/pilehost_tab0_" + std::to_string(on) + ".png",
                  fs::copy_options::overwrite_existing);
  }
  EXPECT_NE(tab0[1], tab0[0]);
}

}  // namespace

namespace {

// A word of a printed page, its page and the middle of its box in points
// from the page's top.
struct PdfWord {
  int page = 0;
  double middle = 0;
  std::string text;
};

std::string Unescaped(std::string s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, ch] : kEntities)
    for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1)) s.replace(at, std::strlen(entity), ch);
  return s;
}

// The words of a PDF with their boxes, as pdftotext reads them; the page
// height through `height`.
std::vector<PdfWord> PdfWords(const fs::path& pdf, double& height) {
  const fs::path html = pdf.string() + ".html";
  const std::string cmd = "pdftotext -bbox '" + pdf.string() + "' '" + html.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd << " (pdftotext: poppler-utils, scripts/install-deps)";
  std::vector<PdfWord> words;
  const std::string text = pile::test::ReadFile(html);
  const std::regex page("<page width=\"[0-9.]+\" height=\"([0-9.]+)\">");
  const std::regex word("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  const std::regex piece("<page [^>]*>|<word [^>]*>[^<]*</word>");
  int pages = 0;
  for (std::sregex_iterator m(text.begin(), text.end(), piece), end; m != end; ++m) {
    const std::string found = m->str();
    std::smatch parts;
    if (std::regex_match(found, parts, page)) {
      ++pages;
      height = std::stod(parts[1]);
    } else if (std::regex_match(found, parts, word)) {
      words.push_back({pages, (std::stod(parts[1]) + std::stod(parts[2])) / 2, Unescaped(parts[3])});
    }
  }
  return words;
}

// The words a report's body prints, as read by the RTF reader: those of
// table cells apart from those of paragraphs, and those of header rows
// (printed again on each page their table goes on). Hidden text and
// pictures print none; Symbol text prints as its Greek letters.
struct ReportWords {
  std::vector<std::string> cells, paragraphs;
  std::set<std::string> headers;
};

ReportWords WordsOf(const rtf::Document& doc) {
  ReportWords out;
  const auto add = [&](const rtf::Paragraph& p, std::vector<std::string>& into) {
    std::string text;
    for (const rtf::Run& r : p.runs) {
      if (r.object >= 0 || r.format.hidden) continue;
      for (size_t i = 0; i < r.text.size();) {
        char32_t c = 0;
        size_t n = rtf::DecodeUtf8(std::string_view(r.text).substr(i), &c);
        if (n == 0) c = static_cast<unsigned char>(r.text[i]), n = 1;
        i += n;
        if (doc.IsSymbolFont(r.format.font) && c <= 0xFF) c = rtf::SymbolToUnicode(static_cast<unsigned char>(c));
        if (c == ' ' || c == '\t' || c == 0xA0 || c == 0x2028) c = ' ';
        rtf::AppendUtf8(text, c);
      }
      text += ' ';
    }
    std::istringstream words(text);
    for (std::string w; words >> w;) into.push_back(w);
  };
  for (const rtf::Block& b : doc.body) {
    if (const auto* p = std::get_if<rtf::Paragraph>(&b)) {
      add(*p, out.paragraphs);
      continue;
    }
    const rtf::Row& row = std::get<rtf::Row>(b);
    const size_t first = out.cells.size();
    for (const rtf::Cell& c : row.cells)
      for (const rtf::Paragraph& p : c.paragraphs) add(p, out.cells);
    if (std::any_of(row.words.begin(), row.words.end(), [](const rtf::Word& w) { return w.name == "trhdr"; }))
      out.headers.insert(out.cells.begin() + static_cast<std::ptrdiff_t>(first), out.cells.end());
  }
  return out;
}

// Takes `word` from the printed words when it is there.
bool Take(std::map<std::string, int>& printed, const std::string& word) {
  const auto it = printed.find(word);
  if (it == printed.end() || it->second == 0) return false;
  --it->second;
  return true;
}

// A paragraph's word printed whole, or broken across lines after a hyphen,
// a dash or a slash (where a line may break); the pieces are taken.
bool TakeBroken(std::map<std::string, int>& printed, const std::string& word) {
  if (Take(printed, word)) return true;
  for (const std::string mark : {"-", "\xe2\x80\x93", "/"}) {
    for (size_t at = word.find(mark); at != std::string::npos && at + mark.size() < word.size(); at = word.find(mark, at + 1)) {
      const std::string head = word.substr(0, at + mark.size());
      std::map<std::string, int> rest = printed;
      if (Take(rest, head) && TakeBroken(rest, word.substr(at + mark.size()))) {
        printed = rest;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// The reports of the test, by name: the example, the presets of the three
// variants, the example with 70 loads and the example checked with an
// embedment of 0.80 m.
class ReportPrint : public PilehostTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The position of that name in `dir`.
  static fs::path Position(const std::string& name, const fs::path& dir) {
    const fs::path source = pile::test::SourceDir() / ".." / "..";
    const fs::path pos = dir / (name + ".kvx");
    if (name.size() == 2 && name[0] == 'G') {
      fs::copy_file(source / "resources" / "Vorlagen" / ("KV-PILE_" + name + " Vorbelegung.kvx"), pos);
      return pos;
    }
    fs::copy_file(source / "examples" / "wall.kvx", pos);
    if (name == "Beispiel") return pos;
    TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
    if (name == "Nachweis") {
      TREEDOC_SetInt(TREEDOC_FindFirstChild(input, "steu"), "berart", 1);
      TREEDOC_SetDouble(TREEDOC_FindFirstChild(input, "geom"), "einbindetiefe", 0.8);
    }
    for (int i = 2; name == "70 Lasten" && i <= 70; ++i) {
      const TD_HANDLE g = TREEDOC_AddChildElement(TREEDOC_FindFirstChild(input, "last"), "gruppe");
      const int art = i % 4;
      TREEDOC_SetInt(g, "lf", 1 + i % 2);
      TREEDOC_SetInt(g, "art", art);
      TREEDOC_SetString(g, "bez", ("Last Nr. " + std::to_string(i)).c_str());
      TREEDOC_SetDouble(g, "v", 1 + i % 5);
      TREEDOC_SetDouble(g, "h", art == 0 || art == 3 ? 0.5 : 0);
      TREEDOC_SetDouble(g, "m", 0);
      TREEDOC_SetDouble(g, "x", art >= 2 ? 0.5 * (i % 7) : 0);
      TREEDOC_SetDouble(g, "y", 0);
      TREEDOC_SetDouble(g, "b", art == 2 ? 1.5 : 0);
      TREEDOC_SetInt(g, "stelle", 0);
    }
    EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
    TREEDOC_CloseDoc(doc);
    return pos;
  }
};

// The reports a checker reads, printed by JoinPdf and read back word by
// word with the words' boxes: within the text block of each page every
// word of the report is printed once, a table cell's words never broken
// across lines (the columns are measured in the face that prints), no
// line written twice at a page foot; the text in Liberation Sans (another
// face only for the few signs it lacks), the pictures without loss. Every row keeps together, in the RTF and in
// JoinDocx's DOCX.
TEST_P(ReportPrint, EveryWordOnceAndTableWordsWhole) {
  const fs::path dir = pile::test::TempBase() / "Berichte";
  fs::create_directories(dir);
  const fs::path pos = Position(GetParam(), dir);
  const std::string joinPdf = (fs::path(PILEHOST_PATH).parent_path() / "JoinPdf").string();
  const std::string joinDocx = (fs::path(PILEHOST_PATH).parent_path() / "JoinDocx").string();
  const Outcome run = Pilehost("calc " + Quoted(pos));
  ASSERT_TRUE(run.status == 0 || run.status == 3) << run.output;
  fs::path report = pos;
  report.replace_extension(".rtf");
  const std::string rtfText = pile::test::ReadFile(report);
  const rtf::Document model = rtf::Read(rtfText);

  // Every row keeps together: in the RTF and in the DOCX.
  size_t rows = 0;
  for (size_t at = rtfText.find("\\trowd"); at != std::string::npos; at = rtfText.find("\\trowd", at + 1), ++rows)
    EXPECT_LT(rtfText.find("\\trkeep", at), rtfText.find("\\cellx", at)) << rtfText.substr(at, 80);
  ASSERT_GT(rows, 20u);
  ASSERT_EQ(std::system(("env -u DISPLAY -u WAYLAND_DISPLAY '" + joinDocx + "' " + Quoted(report)).c_str()), 0);
  fs::path docx = report;
  docx.replace_extension(".docx");
  const fs::path xml = dir / "document.xml";
  ASSERT_EQ(std::system(("python3 -c 'import sys, zipfile; open(sys.argv[2], \"wb\").write(zipfile.ZipFile(sys.argv[1]).read("
                         "\"word/document.xml\"))' " + Quoted(docx) + " " + Quoted(xml))
                            .c_str()),
            0);
  const std::string document = pile::test::ReadFile(xml);
  EXPECT_EQ(Count(document, "<w:tr>"), rows);
  EXPECT_EQ(Count(document, "<w:cantSplit"), rows);

  ASSERT_EQ(std::system(("'" + joinPdf + "' " + Quoted(report)).c_str()), 0);
  fs::path pdf = report;
  pdf.replace_extension(".pdf");
  const std::string pdfBytes = pile::test::ReadFile(pdf);
  EXPECT_NE(pdfBytes.find("LiberationSans"), std::string::npos);
  EXPECT_EQ(pdfBytes.find("/DCTDecode"), std::string::npos);

  double height = 0;
  const std::vector<PdfWord> words = PdfWords(pdf, height);
  const double top = model.page.marginTop.value_or(1134) / 20.0;
  const double bottom = height - model.page.marginBottom.value_or(1134) / 20.0;
  std::map<std::string, int> printed;
  for (const PdfWord& w : words)
    if (w.middle > top && w.middle < bottom) ++printed[w.text];
  const ReportWords expected = WordsOf(model);
  ASSERT_GT(expected.cells.size(), 100u);
  std::string broken, lost;
  for (const std::string& w : expected.cells)
    if (!Take(printed, w)) broken += " " + w;
  for (const std::string& w : expected.paragraphs)
    if (!TakeBroken(printed, w)) lost += " " + w;
  std::string extra;
  for (const auto& [w, n] : printed)
    if (n > 0 && !expected.headers.count(w)) extra += " " + w + (n > 1 ? "×" + std::to_string(n) : "");
  EXPECT_EQ(broken, "") << "cell words not printed whole";
  EXPECT_EQ(lost, "") << "paragraph words not printed";
  EXPECT_EQ(extra, "") << "printed more than the report holds";
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportPrint,
                         ::testing::Values("Beispiel", "G1", "G2", "G3", "70 Lasten", "Nachweis"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });
