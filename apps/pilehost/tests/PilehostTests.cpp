// pilehost as an engineer runs it: a separate process on a program tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/pilehost/tests/PilehostFixture.h"
#include "apps/pilehost/tests/SavedInput.h"
#include "foundation/Settings.h"
#include "platform/base/NumberText.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/MethodVersion.h"
#include "testsupport/OtherWriters.h"
#include "testsupport/OwnXServer.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::Outcome;
using pile::test::PilehostTest;
using pile::test::StoredReport;

namespace {

// The position checked with the given embedment instead of designed.
void CheckWithEmbedment(const fs::path& pos, double t) {
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u) << pos;
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  TREEDOC_SetInt(TREEDOC_FindFirstChild(input, "steu"), "berart", 1);
  TREEDOC_SetDouble(TREEDOC_FindFirstChild(input, "geom"), "einbindetiefe", t);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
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
  // The key results of the example, worked out independently of the solver,
  // named as the report names them, with the wall length; each number
  // aligned at its decimal point, its unit in a column of its own.
  const struct {
    const char* name;
    const char* value;
    const char* unit;
    const char* note;
  } rows[] = {
      {"Rechnerische Einbindetiefe t_cal", "1.54", "m", ""},
      {"Einbindetiefe t_ges (gerundet auf 10.0 cm)", "1.60", "m", ""},
      {"Wandlänge h + t_ges", "7.60", "m", ""},
      {"Ankerkraft horizontal A_h,d", "81.12", "kN/m", ""},
      {"Ankerkraft je Anker", "209.96", "kN", ""},
      {"größtes Moment max M", "8.53", "kNm/m", "bei z = 1.50 m"},
      {"kleinstes Moment min M", "-100.75", "kNm/m", "bei z = 4.48 m"},
  };
  std::set<size_t> points, units;
  for (const auto& r : rows) {
    const auto literal = [](const std::string& text) {
      return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    };
    const std::regex line("\n  " + literal(r.name) + " +(" + literal(r.value) + ") +(" + literal(r.unit) + ")" +
                          (*r.note ? " +" + literal(r.note) : std::string()) + "\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, line)) << r.name << "\n" << run.output;
    const size_t value = static_cast<size_t>(m.position(1)), unit = static_cast<size_t>(m.position(2));
    const size_t start = run.output.rfind('\n', value) + 1;
    // Columns, not bytes: "ä" and "ß" are one each.
    const auto column = [&](size_t at) {
      return static_cast<size_t>(std::count_if(run.output.begin() + static_cast<std::ptrdiff_t>(start),
                                                run.output.begin() + static_cast<std::ptrdiff_t>(at),
                                                [](char c) { return (c & 0xC0) != 0x80; }));
    };
    points.insert(column(value + std::string(r.value).find('.')));
    units.insert(column(unit));
  }
  EXPECT_EQ(points.size(), 1u) << run.output;
  EXPECT_EQ(units.size(), 1u) << run.output;
  EXPECT_EQ(run.output.find("Gesamtlänge"), std::string::npos) << run.output;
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

// A position whose results another version of the method made, from the
// input it holds: "info" calls them stale with the reason, "calc"
// calculates them again (the stored anchor force is not the one printed),
// and they are current after.
TEST_F(PilehostTest, ResultsOfAnotherMethodVersionAreStaleAndCalculatedAgain) {
  namespace solver = pile::solver;
  const fs::path calculated = Example("berechnet.kvx");
  ASSERT_EQ(Pilehost("calc " + Quoted(calculated)).status, 0);
  const auto earlier = [](TD_HANDLE r) { TREEDOC_SetInt(r, solver::kMethodVersionKey, solver::kMethodVersion - 1); };
  const struct {
    const char* name;
    std::function<void(TD_HANDLE result)> mark;
    bool inputChanged;
    const char* why;
  } cases[] = {
      {"none", [](TD_HANDLE r) { TREEDOC_DeleteAttr(r, solver::kMethodVersionKey); }, false,
       "mit einer früheren Fassung des Programms berechnet"},
      {"earlier", earlier, false, "mit einer früheren Fassung des Programms berechnet"},
      {"later", [](TD_HANDLE r) { TREEDOC_SetInt(r, solver::kMethodVersionKey, solver::kMethodVersion + 1); }, false,
       "mit einer neueren Fassung des Programms berechnet"},
      {"earlier, input changed", earlier, true, "Eingabe geändert, mit einer früheren Fassung des Programms berechnet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path pos = pile::test::TempBase() / (std::string(c.name) + ".kvx");
    fs::copy_file(calculated, pos);
    const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    ASSERT_NE(doc, 0u);
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
    c.mark(result);
    // What the other version made of the wall.
    const TD_HANDLE force = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(result, "Ankerkraft"), "horizontal");
    float data[2] = {};
    ASSERT_EQ(TREEDOC_GetBinData(force, "data", data, sizeof data), static_cast<int>(sizeof data));
    data[1] = 94.77f;
    TREEDOC_SetBinData(force, "data", sizeof data, data, 1);
    if (c.inputChanged) TREEDOC_SetString(TREEDOC_FindFirstChild(root, "input"), "posDesc", "geändert");
    ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
    TREEDOC_CloseDoc(doc);

    const Outcome before = Pilehost("info " + Quoted(pos));
    EXPECT_NE(before.output.find("Ergebnisse: veraltet (" + std::string(c.why) + ")\n"), std::string::npos)
        << before.output;
    EXPECT_NE(before.output.find(" 94.77 "), std::string::npos) << before.output;
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 0) << calc.output;
    EXPECT_NE(calc.output.find("Ankerkraft horizontal A_h,d"), std::string::npos) << calc.output;
    EXPECT_EQ(calc.output.find(" 94.77 "), std::string::npos) << calc.output;
    const Outcome after = Pilehost("info " + Quoted(pos));
    EXPECT_NE(after.output.find("Ergebnisse: aktuell\n"), std::string::npos) << after.output;
    EXPECT_EQ(after.output.find(" 94.77 "), std::string::npos) << after.output;
  }
}

TEST_F(PilehostTest, UnreadableInputIsRefusedAndLeftAsItWas) {
  const fs::path damaged = pile::test::WriteFile(pile::test::TempBase() / "damaged.kvx", "<root progname=\"PILE\"");
  const Outcome run = Pilehost("calc " + Quoted(damaged));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("kein Positionsdokument (beschädigt"), std::string::npos) << run.output;
  EXPECT_EQ(pile::test::ReadFile(damaged), "<root progname=\"PILE\"");

  const Outcome missing = Pilehost("calc " + Quoted(pile::test::TempBase() / "missing.kvx"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("missing.kvx: nicht vorhanden"), std::string::npos) << missing.output;

  EXPECT_EQ(Pilehost("calc").status, 2);
  EXPECT_EQ(Pilehost("frobnicate x").status, 2);
  const Outcome help = Pilehost("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("3 calc: berechnet und gespeichert, ein Nachweis nicht\nerfüllt"), std::string::npos)
      << help.output;
}

// The README shows the commands as the program's usage gives them.
TEST_F(PilehostTest, TheReadmeShowsTheCommandsAsTheUsageGivesThem) {
  const Outcome help = Pilehost("--help");
  ASSERT_EQ(help.status, 0);
  const std::string heading = "Aufruf:\n";
  ASSERT_EQ(help.output.rfind(heading, 0), 0u) << help.output;
  const std::string commands = help.output.substr(heading.size(), help.output.find("\n\n") + 1 - heading.size());
  std::string block;
  for (size_t at = 0, end; at < commands.size(); at = end + 1) {
    end = commands.find('\n', at);
    block += "  " + commands.substr(at, end - at) + "\n";
  }
  EXPECT_NE(pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "README.md").find(block), std::string::npos)
      << block;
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
  EXPECT_NE(run.output.find(": Die Position wurde nicht gespeichert."), std::string::npos) << run.output;
  EXPECT_EQ(pile::test::ReadFile(pos), before);
}

// A check of a wall longer than it needs: the console names the needed
// embedment beside the given one and the length below it as reserve, as
// the message does; the wall's forces are the design's. A shorter one
// names the needed embedment and what is missing.
TEST_F(PilehostTest, ACheckOfALongerWallNamesTheNeededEmbedmentAndTheReserve) {
  const fs::path pos = Example();
  CheckWithEmbedment(pos, 4.0);
  const Outcome run = Pilehost("calc " + Quoted(pos));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Vorhandene Einbindetiefe t = 4.00 m, erforderlich t_cal = 1.54 m: die 2.46 m darunter sind "
                            "Reserve.\n"),
            std::string::npos)
      << run.output;
  for (const char* line : {"vorhandene Einbindetiefe t +4\\.00 +m", "Rechnerische Einbindetiefe t_cal +1\\.54 +m",
                           "erforderliche Einbindetiefe t_cal +1\\.54 +m +die 2\\.46 m darunter sind Reserve",
                           "Ankerkraft horizontal A_h,d +81\\.12 +kN/m"})
    EXPECT_TRUE(std::regex_search(run.output, std::regex(std::string("\n  ") + line + "\n"))) << line << "\n" << run.output;

  // Shorter: the needed embedment and what is missing; the free support's
  // toe is the given depth, no t_cal of its own.
  CheckWithEmbedment(pos, 1.2);
  const Outcome shorter = Pilehost("calc " + Quoted(pos));
  for (const char* line : {"vorhandene Einbindetiefe t +1\\.20 +m",
                           "erforderliche Einbindetiefe t_cal +1\\.54 +m +es fehlen 0\\.34 m"})
    EXPECT_TRUE(std::regex_search(shorter.output, std::regex(std::string("\n  ") + line + "\n"))) << line << "\n" << shorter.output;
  EXPECT_EQ(shorter.output.find("Rechnerische Einbindetiefe"), std::string::npos) << shorter.output;
}

// A fixed wall checked much shorter than it needs is a check not met
// (status 3) naming the needed embedment, not a refusal: at 0.3 m and
// 0.8 m its given length holds no equilibrium at all, at 1.2 m the
// resistance scaled is more than there is: each fails its check, none is
// refused ("es gibt keine Gleichgewichtslage", status 1).
TEST_F(PilehostTest, AShortFixedWallFailsItsCheckNamingTheNeededEmbedment) {
  const fs::path pos = Example();
  // Without equilibrium in the given length (0.3 and 0.8 m) the wall has no
  // state: no forces, no check from them; every short wall's passive check
  // is not met, above 1, with the needed length (rounded up) and what is
  // missing.
  for (const auto& [t, stateless] : {std::pair{0.3, true}, {0.8, true}, {1.2, false}}) {
    CheckWithEmbedment(pos, t);
    TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    TREEDOC_SetInt(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu"), "system", 3);
    ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
    TREEDOC_CloseDoc(doc);
    const Outcome run = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(run.status, 3) << t << "\n" << run.output;
    EXPECT_NE(run.output.find("erforderlich t_cal + Δt = 2.69 m, es fehlen " + pile::FixedText(2.69 - t, 2) + " m"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\n  Erdwiderstand +[1-9][0-9]*\\.[0-9]+ +nicht erfüllt")))
        << t << "\n" << run.output;
    EXPECT_EQ(run.output.find("größtes Moment") == std::string::npos, stateless) << run.output;
    if (stateless)
      EXPECT_TRUE(std::regex_search(run.output, std::regex("\n  Spannungen im Profil +nicht nachgewiesen: in der vorgegebenen "
                                                           "Einbindetiefe keine Gleichgewichtslage")))
          << run.output;
  }
}

// One exit status for each kind of fault, whatever the command, and the
// fault named in German: 1 a file or folder not read or not written, or a
// command refused; 2 a wrong call.
TEST_F(PilehostTest, EachKindOfFaultHasItsStatusAndItsGermanMessage) {
  const fs::path pos = Example();
  const fs::path folder = pile::test::TempBase() / "Ordner.kvx";
  fs::create_directories(folder);
  const fs::path pipe = pile::test::TempBase() / "Rohr.kvx";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path missing = pile::test::TempBase() / "fehlt.kvx";
  const fs::path noModule = pile::test::TempBase() / "ohne Modul";
  fs::create_directories(noModule / "prog");
  const struct {
    std::string args, env;
    int status;
    std::string message;
  } cases[] = {
      // Input that cannot be read or used.
      {"calc " + Quoted(folder), "", 1, "Ordner.kvx: ist ein Ordner"},
      {"info " + Quoted(pipe), "", 1, "Rohr.kvx: keine gewöhnliche Datei"},
      {"calc " + Quoted(missing), "", 1, "fehlt.kvx: nicht vorhanden"},
      {"info " + Quoted(missing), "", 1, "fehlt.kvx: nicht vorhanden"},
      {"export " + Quoted(missing) + " PILE G1 " + Quoted(pile::test::TempBase() / "neu.kvx"), "", 1,
       "fehlt.kvx: nicht vorhanden"},
      {"info " + Quoted(pos), "PILE_PROGRAM_ROOT=" + Quoted(folder), 1,
       "Programmordner (PILE_PROGRAM_ROOT) " + (folder / "prog").string() + ": Ordner nicht vorhanden"},
      {"info " + Quoted(pos), "PILE_USER_DIR=" + Quoted(pos), 1,
       "Benutzerordner (PILE_USER_DIR) " + pos.string() + ": kein Ordner"},
      {"can-export", "PILE_PROGRAM_ROOT=" + Quoted(noModule), 1,
       "Das Modul " + (noModule / "prog" / "libDlgPile.so").string() + " kann nicht geladen werden: nicht vorhanden"},
      // Output that cannot be written.
      {"new " + Quoted(pos), "", 1, "wall.kvx: existiert bereits; bitte einen anderen Namen wählen"},
      {"new " + Quoted(pile::test::TempBase() / "fehlt" / "neu.kvx"), "", 1, "neu.kvx: " +
       (pile::test::TempBase() / "fehlt").string() + ": nicht vorhanden"},
      // Wrong calls.
      {"new x.kvx --variant G7", "", 2, "pilehost: unbekannte Variante 'G7' (G1, G2 oder G3); Hilfe: pilehost --help"},
      {"export " + Quoted(pos) + " PILE G7 " + Quoted(pile::test::TempBase() / "neu.kvx"), "", 2,
       "pilehost: unbekannte Variante 'PILE G7' (PILE G1, PILE G2, PILE G3); Hilfe: pilehost --help"},
      {"", "", 2, "pilehost: Befehl fehlt; Hilfe: pilehost --help"},
      {"frobnicate x", "", 2, "pilehost: unbekannter Befehl 'frobnicate'; Hilfe: pilehost --help"},
  };
  for (const auto& c : cases) {
    const Outcome run = Pilehost(c.args, c.env);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
    // One line, nothing that reads as success.
    EXPECT_EQ(pile::test::CountOf(run.output, "\n"), 1u) << c.args << "\n" << run.output;
  }
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "neu.kvx"));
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
  EXPECT_NE(run.output.find("Bodenaufbau, Schicht 1, φ: 'phi_sandd' nicht definiert"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("erfolgreich"), std::string::npos) << run.output;
  EXPECT_EQ(pile::test::ReadFile(pos), before);
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "Wand Süd.rtf"));
}

// Every preset holds every input its checks need and, calculated as it
// comes, meets every check; each value it holds comes back from the
// calculation as it was (what it leaves out, the calculation adds with its
// defaults), so that a new position says what it is calculated with.
TEST_F(PilehostTest, NewPositionsStartFromTheVariantsPresetAndCalculate) {
  for (const char* variant : {"G1", "G2", "G3", ""}) {
    SCOPED_TRACE(variant);
    const fs::path pos = pile::test::TempBase() / (std::string("neu ") + variant + ".kvx");
    const Outcome run = Pilehost("new " + Quoted(pos) + (*variant ? std::string(" --variant ") + variant : ""));
    ASSERT_EQ(run.status, 0) << run.output;
    TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    ASSERT_NE(doc, 0u);
    // Without --variant: G2.
    EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetRootElement(doc), "modulename"), *variant ? variant : "G2");
    TREEDOC_CloseDoc(doc);
    // An existing position is never overwritten.
    EXPECT_EQ(Pilehost("new " + Quoted(pos)).status, 1);
    if (!*variant) continue;
    const std::map<std::string, std::string> preset = pile::test::InputOf(pos);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 0) << calc.output;
    EXPECT_NE(calc.output.find("Meldung: Berechnung erfolgreich abgeschlossen.\n"), std::string::npos) << calc.output;
    EXPECT_EQ(calc.output.find("nicht"), std::string::npos) << calc.output;
    const std::map<std::string, std::string> calculated = pile::test::InputOf(pos);
    for (const auto& [key, value] : preset) {
      const auto after = calculated.find(key);
      EXPECT_TRUE(after != calculated.end() && after->second == value)
          << key << ": " << value << " in the preset, " << (after == calculated.end() ? "none" : after->second)
          << " calculated";
    }
    // No zero with a sign; the cantilever's smallest moment, zero, is named
    // at its head, designed as checked (a check shorter than needed once
    // printed "-0.00 bei z = 6.67", the rounding left at its toe), by calc
    // and by info alike.
    const std::regex signedZero("-0\\.0+(?![0-9])");
    EXPECT_FALSE(std::regex_search(calc.output, signedZero)) << calc.output;
    if (std::string(variant) != "G1") continue;
    const std::regex zeroAtHead("\n  kleinstes Moment min M +0\\.00 +kNm/m +bei z = 0\\.00 m\n");
    EXPECT_TRUE(std::regex_search(calc.output, zeroAtHead)) << calc.output;
    CheckWithEmbedment(pos, 3.0);
    for (const char* command : {"calc ", "info "}) {
      const Outcome shown = Pilehost(command + Quoted(pos));
      EXPECT_FALSE(std::regex_search(shown.output, signedZero)) << command << shown.output;
      EXPECT_TRUE(std::regex_search(shown.output, zeroAtHead)) << command << shown.output;
    }
  }
}

// The anchor force calc prints is the largest of all combinations, with
// its combination where another governs the embedment: the G2 preset with
// its anchor at 2.60 m is governed by combination 1 (48.18 kN/m), and
// combination 2 pulls 67.96 kN/m, 175.89 kN per anchor, which calc prints
// rather than the governing combination's force.
TEST_F(PilehostTest, CalcPrintsTheLargestAnchorForceWithItsCombination) {
  const fs::path pos = pile::test::TempBase() / "G2 tief.kvx";
  fs::copy_file(pile::test::SourceDir() / ".." / ".." / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx", pos);
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u);
  TREEDOC_SetDouble(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "geom"), "tiefe_anker", 2.6);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  const Outcome run = Pilehost("calc " + Quoted(pos));
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line : {"Ergebnisse der maßgebenden Lastkombination 1",
                           "  Ankerkraft horizontal A_h,d +67\\.96 +kN/m +LK 2 \\(größte aller Lastkombinationen\\)",
                           "  Ankerkraft je Anker +175\\.89 +kN +LK 2 \\(größte aller Lastkombinationen\\)"})
    EXPECT_TRUE(std::regex_search(run.output, std::regex(std::string("\n") + line + "\n"))) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("\n  Ankerkraft horizontal A_h,d  48.18"), std::string::npos) << run.output;
}

// A G1 wall whose earth resistance takes wall friction of −2/3 φ cannot
// take the upward component of the resistance (1.45 > 1): calculated and
// saved, but exit status 3, the check named in the message and marked in
// the summary that `info` prints.
TEST_F(PilehostTest, ACheckNotMetIsCalculatedSavedAndExitsThree) {
  const fs::path pos = pile::test::TempBase() / "G1.kvx";
  std::string text = pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "resources" / "Vorlagen" /
                                          "KV-PILE_G1 Vorbelegung.kvx");
  ASSERT_NE(text.find("deltp_phi=\"3\""), std::string::npos);
  text.replace(text.find("deltp_phi=\"3\""), 13, "deltp_phi=\"1\"");
  pile::test::WriteFile(pos, text);
  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_NE(run.output.find("Meldung: Berechnung abgeschlossen, Nachweis nicht erfüllt: Vertikalkomponente (Ausnutzung 1.45)."),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("  Vertikalkomponente"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("1.452        nicht erfüllt\n"), std::string::npos) << run.output;
  const Outcome info = Pilehost("info " + Quoted(pos));
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.output.find("Ergebnisse: aktuell"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("  Vertikalkomponente"), std::string::npos) << info.output;
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(root, "result"), "zusammenfassung"), "nicht_erfuellt"), 1);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(root, "info"), "errors"), 1);
  TREEDOC_CloseDoc(doc);
}

// A position calculated once more, its input unchanged, is left as it is:
// the same bytes, the file not replaced; its parts stay where the file has
// them (the results after the input), and its results stay current.
TEST_F(PilehostTest, ASecondCalcLeavesTheFileAsItWas) {
  for (const char* variant : {"", "G3"}) {
    SCOPED_TRACE(*variant ? variant : "Beispiel");
    const fs::path pos = *variant ? pile::test::TempBase() / (std::string(variant) + ".kvx") : Example();
    if (*variant) ASSERT_EQ(Pilehost("new " + Quoted(pos) + " --variant " + variant).status, 0);
    ASSERT_NE(Pilehost("calc " + Quoted(pos)).status, 1);
    const std::string first = pile::test::ReadFile(pos);
    EXPECT_LT(first.find("\n\t<input"), first.find("\n\t<result")) << first.substr(0, 400);
    struct stat st {};
    ::stat(pos.c_str(), &st);
    const ino_t inode = st.st_ino;
    ASSERT_NE(Pilehost("calc " + Quoted(pos)).status, 1);
    EXPECT_EQ(pile::test::ReadFile(pos), first);
    ::stat(pos.c_str(), &st);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_NE(Pilehost("info " + Quoted(pos)).output.find("Ergebnisse: aktuell\n"), std::string::npos);
  }
}

// An export names the variant as the program spells it, however the call
// spelled it, and every value the new position calculates otherwise: the
// static system and the support at the head with why, what the variant
// drops, what it adds from the position or from its preset with which
// values (the support at the head of a wall that had none, the anchor's
// tendon for G3: never the skin friction, which belongs to the ground) and
// what the new position still lacks for its checks.
TEST_F(PilehostTest, ExportAndItsTargets) {
  const fs::path pos = Example();
  const fs::path g1 = pile::test::TempBase() / "g1.kvx";
  ASSERT_EQ(Pilehost("new " + Quoted(g1) + " --variant G1").status, 0);
  const fs::path target = pile::test::TempBase() / "als G1.kvx";
  const std::string anchor = "Hinzu aus der Vorbelegung von G2: Geometrie, Anker: Tiefe 1.5 m, Neigung 15°, Länge 14 m, "
                             "Abstand in Querrichtung 2.5 m\n";
  const std::string freeSupport = "Statisches System: unverankert, voll eingespannt → frei aufgelagert (";
  const std::string noEquivalentForce = "Entfällt: Geometrie, Spundwand: Neigung der Ersatzkraft 0°\n";
  const std::string tendon = "Länge des Verpresskörpers 5 m, Durchmesser des Verpresskörpers 15 cm, "
                             "Querschnittsfläche des Stahlzuggliedes 12.57 cm², char. Spannung Zugglied bei 0.1% "
                             "500 N/mm², Teilsicherheitsbeiwert für Verpressanker 1.1\n";
  const std::string checks = "Hinzu: die Nachweise des Ankers und der tiefen Gleitfuge (nur in G3)\n";
  const std::string skinFriction = "Fehlt: q_sk (für den Nachweis „Herausziehen des Ankers“)\n";
  const struct {
    fs::path source;
    std::string variant;
    fs::path target;
    const char* written;
    std::string said;
  } cases[] = {
      {pos, "PILE G1", target, "G1",
       "als PILE G1 geschrieben\nStatisches System: frei aufgelagert → unverankert, voll eingespannt (G1 rechnet nur "
       "die unverankerte Wand)\nEntfällt: der Anker (G1 ist die unverankerte Wand; seine Werte bleiben in der Datei, "
       "gerechnet wird ohne ihn)\nHinzu: Geometrie, Spundwand: Neigung der Ersatzkraft 0°\n"},
      // The example's anchor holds its tendon: G3 checks it as it is.
      {pos, "pile g3", pile::test::TempBase() / "als G3.kvx", "G3",
       "als PILE G3 geschrieben\nStütze: Anker → Verpressanker\nHinzu: Angaben für die tiefe Gleitfuge: " + tendon +
           checks + skinFriction},
      // The unanchored wall gets the anchor of the preset, not a strut of
      // its empty support at the wall head.
      {g1, "PILE G2", pile::test::TempBase() / "G1 als G2.kvx", "G2",
       "als PILE G2 geschrieben\n" + freeSupport + "G2 rechnet keine unverankerte Wand)\nStütze: keine → Anker\n" +
           noEquivalentForce + anchor},
      {g1, "PILE G3", pile::test::TempBase() / "G1 als G3.kvx", "G3",
       "als PILE G3 geschrieben\n" + freeSupport + "G3 rechnet nur frei aufgelagert)\nStütze: keine → Verpressanker\n" +
           noEquivalentForce + std::regex_replace(anchor, std::regex("G2"), "G3") +
           "Hinzu aus der Vorbelegung von G3: Angaben für die tiefe Gleitfuge: Verpressanker GEWI 40, " + tendon +
           checks + skinFriction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.filename());
    const Outcome run = Pilehost("export " + Quoted(c.source) + " " + c.variant + " " + Quoted(c.target));
    ASSERT_EQ(run.status, 0) << run.output;
    // The test's program tree has no report template: the calculation that
    // finds what is missing says so.
    EXPECT_EQ(std::regex_replace(run.output, std::regex("pilehost: RTF-Vorlage [^\n]*\n"), ""),
              c.target.string() + " " + c.said);
    TD_HANDLE doc = TREEDOC_OpenDoc(c.target.c_str());
    ASSERT_NE(doc, 0u);
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    EXPECT_STREQ(TREEDOC_GetString(root, "modulename"), c.written);
    // What it says it added, it holds; the skin friction stays unknown.
    const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
    const TD_HANDLE geom = TREEDOC_FindFirstChild(input, "geom");
    if (c.source == g1) {
      EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(input, "steu"), "system"), 1);
      EXPECT_EQ(TREEDOC_GetInt(geom, "anker"), 1);
      EXPECT_EQ(TREEDOC_GetDouble(geom, "tiefe_anker"), 1.5);
    }
    EXPECT_EQ(TREEDOC_GetDouble(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(input, "mate"), "anker"), "qsk"), 0.0);
    TREEDOC_CloseDoc(doc);
  }
  // Neither a foreign variant (a wrong call) nor an existing target (a file
  // not written) gets a file written.
  const std::string before = pile::test::ReadFile(target);
  const Outcome taken = Pilehost("export " + Quoted(pos) + " pile g2 " + Quoted(target));
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.output.find("als G1.kvx: existiert bereits"), std::string::npos) << taken.output;
  EXPECT_EQ(pile::test::ReadFile(target), before);
  const fs::path foreign = pile::test::TempBase() / "als H1.kvx";
  const Outcome refused = Pilehost("export " + Quoted(pos) + " ROOF H1 " + Quoted(foreign));
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.output,
            "pilehost: unbekannte Variante 'ROOF H1' (PILE G1, PILE G2, PILE G3); Hilfe: pilehost --help\n");
  EXPECT_FALSE(fs::exists(foreign));

  const Outcome targets = Pilehost("can-export");
  EXPECT_EQ(targets.status, 0);
  EXPECT_EQ(targets.output, "PILE G1\nPILE G2\nPILE G3\n");
}

// The pictures a position names were drawn by the window for the input of
// its results: for another input (here: none calculated) they are not the
// position's, whether beside it or outside its folder. calc draws none.
TEST_F(PilehostTest, CalcWritesNoPictureAndEmbedsNoneOfAnotherInput) {
  const fs::path dir = pile::test::TempBase() / "Projekt";
  fs::create_directories(dir);
  const fs::path pos = dir / "wall.kvx";
  fs::copy_file(Example(), pos);
  // A picture outside the position's folder and one beside it, named in
  // the position.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
  pile::test::WriteFile(pile::test::TempBase() / "x.png", png);
  pile::test::WriteFile(dir / "wall3D.png", png);
  TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u);
  const TD_HANDLE steu = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu");
  ASSERT_NE(steu, 0u);
  TREEDOC_SetString(steu, "skizze2d_datei", "../x.png");
  TREEDOC_SetString(steu, "skizze3d_datei", "wall3D.png");
  ASSERT_NE(TREEDOC_SaveDoc(doc), 0);
  TREEDOC_CloseDoc(doc);

  const Outcome run = Pilehost("calc " + Quoted(pos));
  ASSERT_EQ(run.status, 0) << run.output;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "wall3D.png") {
      EXPECT_NE(e.path().extension(), ".png") << e.path();
    }
  EXPECT_EQ(pile::test::ReadFile(dir / "wall3D.png"), png);
  const std::string report = pile::test::ReadFile(dir / "wall.rtf");
  EXPECT_EQ(report.rfind("{\\rtf1", 0), 0u);
  // The five diagrams the example asks for, and neither picture.
  EXPECT_EQ(pile::test::CountOf(report, "\\pngblip"), 5u);
  EXPECT_EQ(report.find("\\picw16\\pich16"), std::string::npos);
  const auto input = pile::test::InputOf(pos);
  EXPECT_EQ(input.at("input/steu[0]@skizze2d_datei"), "");
  EXPECT_EQ(input.at("input/steu[0]@skizze3d_datei"), "");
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
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string report = pile::test::ReadFile(pos.parent_path() / ("Diagramme " + c.name + ".rtf"));
    EXPECT_EQ(pile::test::CountOf(report, "\\pngblip"), c.pictures);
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
// unreadable file: a message with the system's reason, status 1, nothing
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
      EXPECT_EQ(run.status, 1) << label << "\n" << run.output.substr(0, 300);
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
      {"bare.kvx", "<root/>", "info", "keine Position dieses Moduls: die Programmdatenbank kennt kein Programm \"/\""},
      {"bare.kvx", "<root/>", "calc", "keine Position dieses Moduls"},
      {"foreign.kvx", "<root progname=\"KV-PILE\" modulename=\"G2\"><input/></root>", "info",
       "die Programmdatenbank kennt kein Programm \"KV-PILE/G2\""},
      {"noinput.kvx", "<root progname=\"PILE\" modulename=\"G2\" version=\"1.00\"><info/></root>", "calc",
       "Die Position hat kein Element \"input\"."},
      {"twice.kvx", withSecondInput, "calc", "ein zweites Element \"input\""},
      {"layers.kvx", withGroups("bode", 1001), "calc", "mehr als 1000 Bodenschichten"},
      {"loads.kvx", withGroups("last", 1001), "calc", "mehr als 1000 Lasten"},
      {"large.kvx", padded, "calc", "größer als 64 MB, mehr als eine Position enthalten darf"},
      {"large.kvx", padded, "info", "größer als 64 MB"},
  };
  for (const auto& c : cases) {
    const fs::path pos = pile::test::WriteFile(pile::test::TempBase() / c.name, c.content);
    const Outcome run = Pilehost(std::string(c.command) + " " + Quoted(pos));
    EXPECT_EQ(run.status, 1) << c.name << " " << c.command << "\n" << run.output;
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

  // The variable table with a row left empty before its last: the row
  // stays, in the table's count and the last one's index.
  const fs::path off = WithReport("Tabelle.kvx", report);
  std::string text = pile::test::ReadFile(off);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"numOfEntries=\"3\"", "numOfEntries=\"4\""},
                                 {"<entry idx=\"2\"", "<entry idx=\"3\""}}) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  }
  pile::test::WriteFile(off, text);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
  run = Pilehost("calc " + Quoted(off));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string table = pile::test::ReadFile(pile::test::TempBase() / "Tabelle.rtf");
  EXPECT_NE(table.find("Aushubtiefe"), std::string::npos);
  EXPECT_NE(table.find("h_aushub = 6.00\\~m"), std::string::npos) << table;
  EXPECT_NE(table.find("q_verkehr = 10.00"), std::string::npos) << table;
  EXPECT_EQ(table.find("b_graben"), std::string::npos);
  const std::map<std::string, std::string> saved = pile::test::InputOf(off);
  EXPECT_EQ(saved.at("input/vardef[0]@numOfEntries"), "4");
  EXPECT_EQ(saved.at("input/vardef[0]/entry[2]@idx"), "3");
  EXPECT_EQ(saved.at("input/vardef[0]/entry[2]@varName"), "q_verkehr");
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
  EXPECT_NE(run.output.find("Die Position kann nicht gespeichert werden: Das Dokument wäre "), std::string::npos)
      << run.output.substr(0, 4000);
  EXPECT_NE(run.output.find("die Datei bleibt, wie sie war"), std::string::npos);
  EXPECT_TRUE(pile::test::ReadFile(pos) == before);
  EXPECT_TRUE(pile::test::ReadFile(report) == "{\\rtf1 alter Bericht\\par}");
  EXPECT_EQ(Pilehost("info " + Quoted(pos)).status, 0);
}

// A report nested deeper than the RTF reader reads, behind a zero byte:
// "show" names the depth and keeps the report byte for byte through OK;
// the text below that depth is not lost. No output is written of it, which
// fails the run.
TEST_F(PilehostTest, ShowKeepsAReportNestedTooDeepAsItIs) {
  std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
  while (report.size() < 200000) report += "Zeile der Bemessung\\par\r\n";
  report += '\0' + std::string(1199, '{') + "tief" + std::string(1199, '}') + "}";
  const Outcome run = ShowKeepsTheReport(
      "tief", report, "Der Bericht ist 1200 Gruppenebenen tief verschachtelt, gelesen werden höchstens 1000.", 1);
  EXPECT_NE(run.output.find("tief.rtf: 1202 Gruppenebenen tief verschachtelt, gelesen werden höchstens 1000"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "tief.rtf"));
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
// the position and beside the file its report links to, also when it
// writes neither; and nothing else: not the engineer's files named like
// temporary ones, not the report a save in another PID namespace (a
// container, another machine on a shared folder) holds meanwhile, whose
// save then succeeds.
TEST_F(PilehostTest, EveryCalcRemovesStaleTemporaryFilesAndNothingElse) {
  const fs::path folder = pile::test::TempBase(), elsewhere = folder / "berichte";
  const fs::path pos = Example();
  fs::create_directories(elsewhere);
  pile::test::WriteFile(elsewhere / "wand.rtf", "");
  fs::create_symlink(elsewhere / "wand.rtf", folder / "wall.rtf");
  ASSERT_EQ(Pilehost("calc " + Quoted(pos)).status, 0);
  const fs::path stale[] = {folder / pile::test::LeftByDeadWriter(folder / "wall.kvx"),
                            elsewhere / pile::test::LeftByDeadWriter(elsewhere / "wand.rtf")};
  const fs::path engineers[] = {folder / "wall.kvx.tmp99999.1", folder / "wall.rtf.tmp2026.12",
                                elsewhere / "wand.rtf.tmp99999.1"};
  for (const fs::path& f : engineers) pile::test::WriteFile(f, "vom Ingenieur");
  // The report is current: this run does not write it.
  const std::string report = pile::test::ReadFile(folder / "wall.rtf");
  // Meanwhile the report is saved in another PID namespace.
  pile::test::WriterInOtherPidSpace writer(folder / "wall.rtf", "von anderswo");
  ASSERT_TRUE(writer.Problem().empty() || writer.Unsupported()) << writer.Problem();
  ASSERT_EQ(Pilehost("calc " + Quoted(pos)).status, 0);
  EXPECT_EQ(pile::test::ReadFile(folder / "wall.rtf"), report);
  for (const fs::path& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
  for (const fs::path& f : engineers) EXPECT_EQ(pile::test::ReadFile(f), "vom Ingenieur") << f;
  if (writer.Unsupported()) GTEST_SKIP() << "no writer in another PID namespace: " << writer.Problem();
  EXPECT_EQ(writer.Commit(), "");
  EXPECT_EQ(pile::test::ReadFile(elsewhere / "wand.rtf"), "von anderswo");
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
  // Each line of the message begins as every line on standard error does.
  EXPECT_NE(calc.output.find("pilehost: Einträge der Position stehen mehrfach in der Datei: gelesen wurde jeweils der "
                             "erste, die übrigen entfallen beim Speichern.\npilehost: input: Element \"ausg\" 2-mal\n"
                             "pilehost: input\\steu: Attribut \"kumlag\" 2-mal"),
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
  // The results tab calculated, and the position was saved with them and
  // with the report the preview wrote, which counts as current as after
  // "calc".
  const Outcome info = Pilehost("info " + Quoted(pos));
  EXPECT_NE(info.output.find("Ergebnisse: aktuell\n"), std::string::npos) << info.output;
  EXPECT_TRUE(fs::is_regular_file(pos.parent_path() / "wall.rtf"));
  // The same for a position whose report runs macros at its events.
  const fs::path macro =
      WithReport("makro.kvx", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Bericht\\par}",
                 "function OnStartCalculation(name, folder) gerechnet = (gerechnet or 0) + 1 end\n");
  const Outcome withMacro = Pilehost("show " + Quoted(macro) + " --grab " + Quoted(grab) + " --then ok");
  EXPECT_EQ(withMacro.status, 0) << withMacro.output;
  const Outcome macroInfo = Pilehost("info " + Quoted(macro));
  EXPECT_NE(macroInfo.output.find("Ergebnisse: aktuell\n"), std::string::npos) << macroInfo.output;

  // Without a desktop session's runtime folder, off screen: only what the
  // engineer should read reaches standard error, none of Qt's notes.
  const fs::path other = Example("other.kvx");
  const std::string before = pile::test::ReadFile(other);
  const Outcome cancel =
      Pilehost("show " + Quoted(other) + " --grab " + Quoted(grab) + " --then cancel", "env -u XDG_RUNTIME_DIR");
  ASSERT_EQ(cancel.status, 0) << cancel.output;
  for (const char* noise : {"XDG_RUNTIME_DIR", "propagateSizeHints"})
    EXPECT_EQ(cancel.output.find(noise), std::string::npos) << cancel.output;
  EXPECT_EQ(pile::test::ReadFile(other), before);
}

// With the report editor on, the first tab shows the report's text, which
// the editor writes in bytes of its own: every tab visited and nothing
// changed, OK saves the position with its report current, as after "calc",
// and the text in its stored bytes, evaluated by the run that wrote the
// report.
TEST_F(PilehostTest, ShowWithTheReportEditorKeepsTheReportCurrent) {
  const std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;"
                             "\\red7\\green13\\blue255;}\\pard Bemessung\\par\r\n\\cf2 t = 2*3 = 0\\par\r\n"
                             "\\cf1 Ende\\par\r\n}";
  const fs::path pos = WithReport("editor.kvx", report);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  const Outcome ok =
      Pilehost("show " + Quoted(pos) + " --grab " + Quoted(pile::test::TempBase() / "editor") + " --then ok");
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
  EXPECT_EQ(ok.status, 0) << ok.output;
  const Outcome info = Pilehost("info " + Quoted(pos));
  EXPECT_NE(info.output.find("Ergebnisse: aktuell\n"), std::string::npos) << info.output;
  std::string evaluated = report;
  evaluated.replace(evaluated.find("t = 2*3 = 0"), 11, "t = 2*3 = 6");
  EXPECT_EQ(StoredReport(pos), evaluated);
}

namespace {

// The example with one text replaced, written to `pos` (in place of what
// was there); the text written.
std::string ExampleWith(const fs::path& pos, const char* from, const char* to) {
  std::error_code ec;
  fs::remove(pos, ec);
  std::string text = pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx");
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, std::strlen(from), to);
  pile::test::WriteFile(pos, text);
  return text;
}

}  // namespace

// "show --then ok" of a position whose calculation the window refuses
// closes the window's list unread: its words reach standard error once, as
// "calc" gives them, then that the position was saved without results,
// and the run exits 1, as calc of the same file does. "--then cancel"
// says why too, and leaves the file as it was.
struct RefusedCase {
  const char* what;
  const char* from;
  const char* to;
  const char* refusal;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what; }

class RefusedShow : public PilehostTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedShow, SaysWhyOnceAndExitsOne) {
  const RefusedCase& c = GetParam();
  // The report's template as installed: a run says nothing of its own.
  fs::copy_file(pile::test::SourceDir() / ".." / ".." / "resources" / "Standard Vorlage.rtf",
                pile::test::ProgramRoot() / "Standard Vorlage.rtf");
  const fs::path pos = pile::test::TempBase() / "Wand.kvx";
  ExampleWith(pos, c.from, c.to);
  const std::string refusal = "pilehost: Berechnung abgebrochen: " + std::string(c.refusal) + "\n";
  const pile::test::Streams calc = PilehostStreams("calc " + Quoted(pos));
  EXPECT_EQ(calc.status, 1);
  EXPECT_EQ(calc.err, refusal + "pilehost: " + pos.string() + ": Die Position wurde nicht gespeichert.\n");

  const std::string before = pile::test::ReadFile(pos);
  const fs::path grab = pile::test::TempBase() / "bilder";
  const pile::test::Streams cancel = PilehostStreams("show " + Quoted(pos) + " --grab " + Quoted(grab) + " --then cancel");
  EXPECT_EQ(cancel.status, 0);
  EXPECT_EQ(cancel.err, refusal);
  EXPECT_EQ(pile::test::ReadFile(pos), before);

  const pile::test::Streams ok = PilehostStreams("show " + Quoted(pos) + " --grab " + Quoted(grab) + " --then ok");
  EXPECT_EQ(ok.status, 1);
  EXPECT_EQ(ok.err, refusal + "pilehost: " + pos.string() + ": Die Position wurde ohne Ergebnisse gespeichert.\n");
  // The list was shown, and closed.
  EXPECT_TRUE(fs::exists(grab / "modal-1.png"));
  const Outcome info = Pilehost("info " + Quoted(pos));
  EXPECT_NE(info.output.find("Ergebnisse: keine, die letzte Berechnung wurde abgebrochen\n"), std::string::npos)
      << info.output;
}

INSTANTIATE_TEST_SUITE_P(
    Pilehost, RefusedShow,
    ::testing::Values(
        RefusedCase{"Bereich", "phi=\"30\"", "phi=\"80\"",
                    "Bodenaufbau, Schicht 1, φ: der Reibungswinkel muss zwischen 0° und 50° liegen."},
        RefusedCase{"Ankerlage", "varName=\"t_anker\" val=\"1.5\"", "varName=\"t_anker\" val=\"7\"",
                    "Geometrie, Anker, Tiefe (Formel „t_anker“ = 7.00): die Ankerlage muss oberhalb der "
                    "Baugrubensohle (6.00 m) liegen."},
        RefusedCase{"Name", "varName=\"t_anker\" val=\"1.5\"", "varName=\"t_ank\" val=\"1.5\"",
                    "Geometrie, Anker, Tiefe: 't_anker' nicht definiert."},
        RefusedCase{"Division", "exp=\"t_anker\"", "exp=\"1/0\"", "Geometrie, Anker, Tiefe: Division durch Null."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

// "calc" says what the window says: a refusal names the field as the
// dialog does, a weight cleared (stored empty) is missing and refuses the
// run, a weight of 0 is an air layer that the message and the report name.
TEST_F(PilehostTest, CalcNamesRefusalsAndAirLayersAsTheWindowDoes) {
  const struct {
    const char* from;
    const char* to;
    int status;
    const char* message;
    bool inReport;
  } cases[] = {
      {"phi=\"30\"", "phi=\"80\"", 1,
       "pilehost: Berechnung abgebrochen: Bodenaufbau, Schicht 1, φ: der Reibungswinkel muss zwischen 0° und 50° "
       "liegen.",
       false},
      {"varName=\"t_anker\" val=\"1.5\"", "varName=\"t_anker\" val=\"8\"", 1,
       "pilehost: Berechnung abgebrochen: Geometrie, Anker, Tiefe (Formel „t_anker“ = 8.00): die Ankerlage muss "
       "oberhalb der Baugrubensohle (6.00 m) liegen.",
       false},
      {"varName=\"h_aushub\" val=\"6\"", "varName=\"h_aushub\" val=\"20\"", 1,
       "pilehost: Berechnung abgebrochen: Bodenaufbau, Schicht 2, Schichtdicke: keine Bodenschicht unterhalb der "
       "Baugrubensohle (die Schichten reichen bis 15.50 m, die Baugrubensohle liegt bei 20.00 m).",
       false},
      {" gamma=\"18\"", " gamma=\"\"", 1, "pilehost: Berechnung abgebrochen: Bodenaufbau, Schicht 1, γ: der Wert fehlt.",
       false},
      {" gamma=\"18\"", " gamma=\"0\"", 0, "Bodenaufbau, Schicht 1: Luftschicht, ohne Wichte gerechnet", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const fs::path pos = pile::test::TempBase() / "Wand West.kvx";
    ExampleWith(pos, c.from, c.to);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, c.status) << calc.output;
    EXPECT_NE(calc.output.find(c.message), std::string::npos) << calc.output;
    EXPECT_EQ(calc.output.find("\"phi\""), std::string::npos) << calc.output;
    EXPECT_EQ(calc.output.find("tiefe_anker"), std::string::npos) << calc.output;
    if (c.inReport) {
      EXPECT_NE(pile::test::ReadFile(pos.parent_path() / "Wand West.rtf").find(std::string("Warnung: ") + c.message),
                std::string::npos);
    }
  }
}

// What a refused calculation says on standard error names the field, not
// a part of the program; "info" of a position saved with its calculation
// refused (the window's "Ohne Ergebnisse speichern") says that and why,
// and whether the input changed since.
// A profile the catalogue does not hold gives the wall no weight and no
// section: the calculation is refused naming the field, before it runs.
TEST_F(PilehostTest, AProfileTheCatalogueDoesNotHoldIsRefusedByItsField) {
  const fs::path pos = pile::test::TempBase() / "Profil.kvx";
  const std::string text = ExampleWith(pos, "profil=\"U 600x420x13\"", "profil=\"U 999x999\"");
  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Geometrie, Profil: „U 999x999“ ist im Katalog „Spundwandprofile“ nicht vorhanden"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("nicht nachgewiesen"), std::string::npos) << run.output;
  EXPECT_EQ(pile::test::ReadFile(pos), text);
}

TEST_F(PilehostTest, ARefusalNamesTheFieldAndInfoSaysTheCalculationWasRefused) {
  const fs::path pos = pile::test::TempBase() / "abgelehnt.kvx";
  const std::string text = ExampleWith(pos, "ankerlaenge=\"14\"", "ankerlaenge=\"abc\"");
  const Outcome calc = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(calc.status, 1) << calc.output;
  EXPECT_NE(calc.output.find("pilehost: Berechnung abgebrochen: Geometrie, Anker, Länge: kein gültiger Zahlenwert.\n"),
            std::string::npos)
      << calc.output;
  const std::regex className("\\bC[A-Z][a-z]");
  EXPECT_FALSE(std::regex_search(calc.output, className)) << calc.output;
  EXPECT_EQ(pile::test::ReadFile(pos), text);

  // The refusal as the window stores it: with the input it refused.
  const std::string message =
      "Berechnung abgebrochen: Geometrie, Anker, Tiefe: die Ankerlage muss oberhalb der Baugrubensohle (6.00 m) liegen.";
  const auto store = [&pos](const std::function<void(TD_HANDLE root)>& change) {
    const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    ASSERT_NE(doc, 0u);
    change(TREEDOC_GetRootElement(doc));
    EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
    TREEDOC_CloseDoc(doc);
  };
  ExampleWith(pos, "ankerlaenge=\"14\"", "ankerlaenge=\"14\"");
  store([&message](TD_HANDLE root) {
    const TD_HANDLE result = TREEDOC_AddChildElement(root, "result");
    pile::solver::RecordMethodVersion(result);
    TREEDOC_SetInt(result, "abbruch", 1);
    TREEDOC_SetString(result, "message", message.c_str());
    unsigned char input[16] = {};
    TREEDOC_GetFingerPrint(TREEDOC_FindFirstChild(root, "input"), input);
    TREEDOC_SetBinData(result, "input_fingerprint", sizeof input, input, 0);
  });
  const Outcome refused = Pilehost("info " + Quoted(pos));
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.output.find("Ergebnisse: keine, die letzte Berechnung wurde abgebrochen\nMeldung: " + message + "\n"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("veraltet"), std::string::npos) << refused.output;
  store([](TD_HANDLE root) { TREEDOC_SetString(TREEDOC_FindFirstChild(root, "input"), "posDesc", "geändert"); });
  const Outcome changed = Pilehost("info " + Quoted(pos));
  EXPECT_NE(changed.output.find("Ergebnisse: keine, die letzte Berechnung wurde abgebrochen; die Eingabe wurde seither "
                                "geändert\nMeldung: " +
                                message + "\n"),
            std::string::npos)
      << changed.output;
  // One of another version of the method says so.
  store([](TD_HANDLE root) { TREEDOC_DeleteAttr(TREEDOC_FindFirstChild(root, "result"), pile::solver::kMethodVersionKey); });
  const Outcome older = Pilehost("info " + Quoted(pos));
  EXPECT_NE(older.output.find("Ergebnisse: keine, die letzte Berechnung wurde mit einer früheren Fassung des Programms "
                              "abgebrochen; die Eingabe wurde seither geändert\n"),
            std::string::npos)
      << older.output;
}

// Each fact once, on the stream the README's table names: the work a
// command did on standard output; why it is not done on standard error,
// each line beginning with "pilehost: ", the reason before what became of
// the position. A number in a message reads as one.
TEST_F(PilehostTest, MessagesGoToTheStreamsTheReadmeNames) {
  // The report's template as installed: a run says nothing of its own.
  fs::copy_file(pile::test::SourceDir() / ".." / ".." / "resources" / "Standard Vorlage.rtf",
                pile::test::ProgramRoot() / "Standard Vorlage.rtf");
  const fs::path pos = pile::test::TempBase() / "Wand.kvx";
  const std::string notSaved = "pilehost: " + pos.string() + ": Die Position wurde nicht gespeichert.\n";
  const struct {
    const char* what;
    const char* from;
    const char* to;
    std::string args;
    int status;
    std::string out;  // what standard output holds ("" for nothing at all)
    std::string err;  // standard error as a whole
  } cases[] = {
      {"berechnet", "", "", "calc " + Quoted(pos), 0, "Meldung: Berechnung erfolgreich abgeschlossen.\n", ""},
      {"Bereich", "phi=\"30\"", "phi=\"80\"", "calc " + Quoted(pos), 1, "",
       "pilehost: Berechnung abgebrochen: Bodenaufbau, Schicht 1, φ: der Reibungswinkel muss zwischen 0° und 50° "
       "liegen.\n" + notSaved},
      {"Zahl", "ankerlaenge=\"14\"", "ankerlaenge=\"abc\"", "calc " + Quoted(pos), 1, "",
       "pilehost: Berechnung abgebrochen: Geometrie, Anker, Länge: kein gültiger Zahlenwert.\n" + notSaved},
      {"groß", "varName=\"t_anker\" val=\"1.5\"", "varName=\"t_anker\" val=\"1e300\"", "calc " + Quoted(pos), 1, "",
       "pilehost: Berechnung abgebrochen: Geometrie, Anker, Tiefe (Formel „t_anker“ = 1.00e+300): die Ankerlage ist "
       "tiefer als 1000 m.\n" + notSaved},
      {"info", "", "", "info " + Quoted(pos), 0, "Ergebnisse: keine\n", ""},
      {"Aufruf", "", "", "calc " + Quoted(pos) + " --varaint G1", 2, "",
       "pilehost: unbekannte Option '--varaint'; Hilfe: pilehost --help\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExampleWith(pos, *c.from ? c.from : "modulename", *c.from ? c.to : "modulename");
    const pile::test::Streams run = PilehostStreams(c.args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.out.empty())
      EXPECT_EQ(run.out, "");
    else
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
  }
}

// "export" names a change of the static system or of the support with
// why, and the file holds what it says: a strutted, fully fixed G2 wall
// written as G3 (which calculates the free support with an anchor only)
// becomes a grouted anchor with the inclination, length and spacing the
// file held for the strut; a G2 position that says "unverankert" (which
// G2 calculates as the free support) gets the free support. "calc" of a
// position that holds another system than its variant calculates names
// the one calculated, and why.
TEST_F(PilehostTest, AnExportThatChangesTheSystemOrTheSupportSaysSo) {
  const auto set = [](const fs::path& file, const char* path, const char* key, int value) {
    const TD_HANDLE doc = TREEDOC_OpenDoc(file.c_str());
    TD_HANDLE e = TREEDOC_GetRootElement(doc);
    for (const char* part : {"input", path}) e = TREEDOC_FindFirstChild(e, part);
    TREEDOC_SetInt(e, key, value);
    EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
    TREEDOC_CloseDoc(doc);
  };
  const auto stored = [](const fs::path& file, const char* path, const char* key) {
    const TD_HANDLE doc = TREEDOC_OpenDoc(file.c_str());
    const double value = TREEDOC_GetDouble(
        TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), path), key);
    TREEDOC_CloseDoc(doc);
    return value;
  };
  const fs::path strut = Example("steife.kvx"), g3 = pile::test::TempBase() / "g3.kvx";
  set(strut, "geom", "anker", 0);
  set(strut, "steu", "system", 3);
  const Outcome exported = Pilehost("export " + Quoted(strut) + " PILE G3 " + Quoted(g3));
  ASSERT_EQ(exported.status, 0) << exported.output;
  EXPECT_NE(exported.output.find(" als PILE G3 geschrieben\n"
                                 "Statisches System: voll eingespannt → frei aufgelagert (G3 rechnet nur frei "
                                 "aufgelagert)\n"
                                 "Stütze: Steife → Verpressanker, Neigung 15°, Länge 14 m, Abstand in Querrichtung 2.5 m\n"
                                 "Entfällt: Geometrie, Spundwand: Neigung der Ersatzkraft 0°\n"),
            std::string::npos)
      << exported.output;
  EXPECT_EQ(stored(g3, "steu", "system"), 1);
  EXPECT_EQ(stored(g3, "geom", "anker"), 1);
  EXPECT_EQ(stored(g3, "geom", "ankerneigung"), 15);
  // Back to G2 neither changes: the free support with an anchor is one of
  // its walls.
  const Outcome back = Pilehost("export " + Quoted(g3) + " PILE G2 " + Quoted(pile::test::TempBase() / "g2.kvx"));
  EXPECT_EQ(back.output.find("Statisches System"), std::string::npos) << back.output;
  EXPECT_NE(back.output.find("\nStütze: Verpressanker → Anker\n"), std::string::npos) << back.output;

  const fs::path cantilever = Example("unverankert.kvx");
  set(cantilever, "steu", "system", 0);
  const Outcome unanchored = Pilehost("export " + Quoted(cantilever) + " PILE G3 " + Quoted(pile::test::TempBase() / "u3.kvx"));
  EXPECT_NE(unanchored.output.find("\nStatisches System: unverankert, voll eingespannt → frei aufgelagert (G2 rechnet "
                                   "keine unverankerte Wand)\n"),
            std::string::npos)
      << unanchored.output;

  const struct {
    const char* variant;
    int system;
    std::string said;
  } cases[] = {
      {"G3", 3, "Statisches System: frei aufgelagert (die Position nennt voll eingespannt; G3 rechnet nur frei aufgelagert)\n"},
      {"G2", 0,
       "Statisches System: frei aufgelagert (die Position nennt unverankert, voll eingespannt; G2 rechnet keine "
       "unverankerte Wand)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    const fs::path pos = pile::test::TempBase() / (std::string(c.variant) + ".kvx");
    ExampleWith(pos, "modulename=\"G2\"", ("modulename=\"" + std::string(c.variant) + "\"").c_str());
    set(pos, "steu", "system", c.system);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_NE(calc.output.find(c.said), std::string::npos) << calc.output;
    EXPECT_EQ(stored(pos, "steu", "system"), 1);
  }
  const Outcome plain = Pilehost("calc " + Quoted(Example()));
  EXPECT_EQ(plain.output.find("Statisches System"), std::string::npos) << plain.output;
}

// A stored value that is no finite number: "show" refuses the position as
// "calc" does, naming the field as the dialog does, waits on no box, and
// leaves the file as it was.
TEST_F(PilehostTest, ShowRefusesANonFiniteValueAsCalcDoes) {
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"nwstand=\"0\" erhstand=\"0\"", "nwstand=\"1\" erhstand=\"nan\"",
       "Berechnung abgebrochen: Steuerwerte, Erddruck, Erhöhung: kein gültiger Zahlenwert."},
      {"nwstand=\"0\" erhstand=\"0\" nwwand=\"0\" erhwand=\"0\"",
       "nwstand=\"1\" erhstand=\"-inf\" nwwand=\"1\" erhwand=\"inf\"",
       "Berechnung abgebrochen: Steuerwerte, Erddruck, Erhöhung: kein gültiger Zahlenwert; "
       "Steuerwerte, Erdwiderstand, Verminderung: kein gültiger Zahlenwert."},
      {"tgh=\"0\"", "tgh=\"inf\"",
       "Berechnung abgebrochen: Geometrie, Sonstige Angaben, Grundwassertiefe hinter der Wand: kein gültiger Zahlenwert."},
  };
  for (const auto& c : cases) {
    const fs::path pos = pile::test::TempBase() / "unendlich.kvx";
    const std::string text = ExampleWith(pos, c.from, c.to);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 1) << calc.output;
    EXPECT_NE(calc.output.find(std::string("pilehost: ") + c.message), std::string::npos) << calc.output;
    // A hang ends at the time limit with status 124.
    const Outcome show =
        Pilehost("show " + Quoted(pos) + " --grab " + Quoted(pile::test::TempBase() / "bilder") + " --then ok",
                 "timeout 60");
    EXPECT_EQ(show.status, 1) << show.output;
    EXPECT_NE(show.output.find(c.message), std::string::npos) << show.output;
    EXPECT_EQ(pile::test::ReadFile(pos), text);
  }
}

// One rule for the values a calculation reads, the same in "calc" and
// "show": each stored text in every value of the four load kinds, in the
// weight below groundwater of a dry position and in the rounding. A value
// read is refused, named as the dialog names it; one the load's kind or the
// dry soil leaves unread is not. What the file holds and no field can
// ("nan", "1e400", a fraction for a choice) refuses the opening as well,
// with calc's words; a value cleared or too small is mended in the window,
// which opens. Nothing is calculated from a value the file does not hold.
TEST_F(PilehostTest, CalcAndShowDecideAlikeOnEveryValueRead) {
  const std::string loads =
      "<last>"
      "<gruppe lf=\"2\" art=\"0\" bez=\"K\" h=\"T\" v=\"T\" x=\"T\" y=\"T\" b=\"T\" stelle=\"0\" m=\"T\" />"
      "<gruppe lf=\"2\" art=\"1\" bez=\"F\" h=\"T\" v=\"T\" x=\"T\" y=\"T\" b=\"T\" stelle=\"0\" m=\"T\" />"
      "<gruppe lf=\"2\" art=\"2\" bez=\"T\" h=\"T\" v=\"T\" x=\"T\" y=\"T\" b=\"T\" stelle=\"0\" m=\"T\" />"
      "<gruppe lf=\"2\" art=\"3\" bez=\"L\" h=\"T\" v=\"T\" x=\"T\" y=\"T\" b=\"T\" stelle=\"0\" m=\"T\" />"
      "</last>";
  // The values read, in the order the check names them.
  const std::vector<std::string> read = {"Geometrie, Spundwand, Rundung",
                                         "Belastung, Last 1, V",       "Belastung, Last 1, H",
                                         "Belastung, Last 1, M",       "Belastung, Last 2, V",
                                         "Belastung, Last 3, V",       "Belastung, Last 3, H",
                                         "Belastung, Last 3, Abstand", "Belastung, Last 3, Breite",
                                         "Belastung, Last 3, Tiefe",   "Belastung, Last 4, V",
                                         "Belastung, Last 4, H",       "Belastung, Last 4, Abstand",
                                         "Belastung, Last 4, Tiefe"};
  const struct {
    const char* text;
    const char* reason;
    bool opens;  // the window opens it, to be mended there
  } cases[] = {{"", "der Wert fehlt", true},
               {"nan", "kein gültiger Zahlenwert", false},
               {"1e400", "kein gültiger Zahlenwert", false},
               {"1e-320", "zu nah an 0 (Betrag unter 2.2e-308)", true}};
  const fs::path grab = pile::test::TempBase() / "bilder";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::string text = pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx");
    const size_t from = text.find("<last>"), to = text.find("</last>") + 7;
    std::string filled = loads;
    for (size_t at; (at = filled.find("\"T\"")) != std::string::npos;) filled.replace(at, 3, "\"" + std::string(c.text) + "\"");
    text.replace(from, to - from, filled);
    for (const char* value : {"rundung=\"10\"", "gamma_feucht=\"20\""}) {
      const std::string key = std::string(value).substr(0, std::string(value).find('='));
      text.replace(text.find(value), std::strlen(value), key + "=\"" + c.text + "\"");
    }
    const fs::path pos = pile::test::WriteFile(pile::test::TempBase() / "Regel.kvx", text);
    std::string message = "Berechnung abgebrochen: ";
    for (size_t i = 0; i < read.size(); ++i) message += (i ? "; " : "") + read[i] + ": " + c.reason;
    message += ".";
    // An empty rounding leaves the embedment unrounded, as the report says.
    if (std::string(c.text).empty()) message.replace(message.find("Geometrie, Spundwand, Rundung: der Wert fehlt; "), 47, "");

    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 1) << calc.output;
    EXPECT_NE(calc.output.find("pilehost: " + message + "\n"), std::string::npos) << calc.output;
    EXPECT_EQ(calc.output.find("Nachweise"), std::string::npos) << calc.output;
    const Outcome show = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(grab) + " --then cancel", "timeout 120");
    if (c.opens) {
      EXPECT_EQ(show.status, 0) << show.output;
    } else {
      EXPECT_EQ(show.status, 1) << show.output;
      EXPECT_NE(show.output.find(message), std::string::npos) << show.output;
    }
    EXPECT_EQ(pile::test::ReadFile(pos), text);
  }
}

// A value is refused by both commands exactly where the calculation reads
// it, named by its field: the factor of the load combinations always, the
// anchor's length of a G2 wall, a partial factor or a rounding no
// calculation can use; the stored partial factors of the actions, which
// the module takes anew from the norm, and a value of a formula, which it
// evaluates anew, are not. The last layer may end at the excavation floor;
// an anchor there is named for what it must be.
TEST_F(PilehostTest, CalcAndShowRefuseWhatTheCalculationReadsAndNothingElse) {
  const std::string lk = "Einwirkungen definieren, Ständige Einwirkungen mit gamma_G,sup=1.5 berechnen (DIN EN 12811): ";
  const struct {
    const char* from;
    const char* to;
    int calc;
    std::string told;  // in calc's message
    int show;          // -1: not opened
  } cases[] = {
      {"GInfFactor=\"1\"", "GInfFactor=\"\"", 1, lk + "der Wert fehlt", 1},
      {"GInfFactor=\"1\"", "GInfFactor=\"nan\"", 1, lk + "kein gültiger Zahlenwert", -1},
      {"GInfFactor=\"1\"", "GInfFactor=\"-1\"", 1, lk + "der Faktor muss größer als 0 sein", 0},
      {"gamma_g_1=\"1.35\"", "gamma_g_1=\"1e400\"", 0, "", 0},
      {"tiefe_anker=\"1.5\"", "tiefe_anker=\"nan\"", 0, "", 0},
      {"ankerlaenge=\"14\"", "ankerlaenge=\"1e400\"", 1, "Geometrie, Anker, Länge: kein gültiger Zahlenwert", -1},
      {"gep1=\"1.4\"", "gep1=\"1e-320\"", 1,
       "Teilsicherheitsbeiwerte, Erdwiderstand, LF 1: zu nah an 0 (Betrag unter 2.2e-308)", 0},
      {"rundung=\"10\"", "rundung=\"1e23\"", 1, "Geometrie, Spundwand, Rundung: die Rundung ist größer als 1000 cm", -1},
      {"<wand_hw exp=\"h_aushub\" />", "<wand_hw exp=\"h_aushub*1e308\" />", 1,
       "Geometrie, Spundwand, Talsohle bez.auf Wandkopf: Das Ergebnis ist keine endliche Zahl.\n", -1},
      {"sd=\"12\"", "sd=\"2.5\"", 0, "", -1},
      {"val=\"1.5\"", "val=\"6\"", 1,
       "Geometrie, Anker, Tiefe (Formel „t_anker“ = 6.00): die Ankerlage muss oberhalb der Baugrubensohle (6.00 m) liegen",
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const fs::path pos = pile::test::TempBase() / "Regel.kvx";
    const std::string text = ExampleWith(pos, c.from, c.to);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, c.calc) << calc.output;
    if (c.calc == 1) {
      EXPECT_NE(calc.output.find("pilehost: Berechnung abgebrochen: " + c.told), std::string::npos) << calc.output;
    }
    if (c.show < 0) continue;
    const fs::path copy = pile::test::WriteFile(pile::test::TempBase() / "Regel2.kvx", text);
    const Outcome show = Pilehost("show " + Quoted(copy) + " --grab " + Quoted(pile::test::TempBase() / "b") +
                                      " --then cancel",
                                  "timeout 120");
    EXPECT_EQ(show.status, c.show) << show.output;
    if (c.show == 1) { EXPECT_NE(show.output.find(c.told), std::string::npos) << show.output; }
    EXPECT_EQ(pile::test::ReadFile(copy), text);
  }
}

// A choice the file holds as no integer of its choices (a load's kind, a
// switch, a layer's wall friction) is refused by both commands with the
// text stored, naming the field; never read as another value.
TEST_F(PilehostTest, CalcAndShowRefuseAChoiceThatIsNoneOfItsChoices) {
  for (const char* stored : {"0.9", "nan", "99999999999"}) {
    SCOPED_TRACE(stored);
    std::string text = pile::test::ReadFile(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx");
    const std::pair<const char*, const char*> fields[] = {{"kumlag=\"1\"", "kumlag"},
                                                          {"mitverd=\"0\"", "mitverd"},
                                                          {"delta_phi=\"7\"", "delta_phi"},
                                                          {"art=\"1\"", "art"}};
    for (const auto& [value, key] : fields) text.replace(text.find(value), std::strlen(value), std::string(key) + "=\"" + stored + "\"");
    const fs::path pos = pile::test::WriteFile(pile::test::TempBase() / "Auswahl.kvx", text);
    const std::string bad = std::string(": „") + stored + "“ ist keine gültige Angabe";
    const std::string message = "Berechnung abgebrochen: Steuerwerte, Erddruck, Erddruckumlagerung ausschließen" + bad +
                                "; Steuerwerte, Verdichtungserddruck" + bad + "; Bodenaufbau, Schicht 1, δa" + bad +
                                "; Belastung, Last 1, Lastart" + bad + ".";
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 1) << calc.output;
    EXPECT_NE(calc.output.find("pilehost: " + message + "\n"), std::string::npos) << calc.output;
    const Outcome show = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(pile::test::TempBase() / "b") + " --then ok",
                                  "timeout 120");
    EXPECT_EQ(show.status, 1) << show.output;
    EXPECT_NE(show.output.find(message), std::string::npos) << show.output;
    EXPECT_EQ(pile::test::ReadFile(pos), text);
  }
}

// A calculated position is read as its file holds it: values edited into
// damaged texts after the calculation are refused by their fields, as in
// a position never calculated, and the file stays as it is (the values
// were once written back as the stored numbers, and saved).
TEST_F(PilehostTest, ACalculatedPositionIsReadAsItsFileHoldsIt) {
  const fs::path pos = Example();
  ASSERT_EQ(Pilehost("calc " + Quoted(pos)).status, 0);
  std::string text = pile::test::ReadFile(pos);
  for (const auto& [from, to] : {std::pair{" lastfall=\"0\"", " lastfall=\"x\""}, std::pair{" phi=\"30\"", " phi=\"30.0.0\""},
                                 std::pair{" coh=\"0\"", " coh=\"abc\""}}) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), std::strlen(from), to);
  }
  pile::test::WriteFile(pos, text);
  const Outcome calc = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(calc.status, 1) << calc.output;
  EXPECT_NE(calc.output.find("pilehost: Berechnung abgebrochen: Steuerwerte, Bemessungssituation: „x“ ist keine gültige "
                             "Angabe; Bodenaufbau, Schicht 1, φ: kein gültiger Zahlenwert; Bodenaufbau, Schicht 1, "
                             "Kohäsion: kein gültiger Zahlenwert.\n"),
            std::string::npos)
      << calc.output;
  EXPECT_EQ(pile::test::ReadFile(pos), text);
}

TEST_F(PilehostTest, ShowRefusesWithoutADisplayOrAPosition) {
  const fs::path pos = Example();
  const Outcome noDisplay = Pilehost("show " + Quoted(pos), "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
  EXPECT_EQ(noDisplay.status, 1) << noDisplay.output;
  EXPECT_NE(noDisplay.output.find("show braucht eine Anzeige"), std::string::npos) << noDisplay.output;

  const Outcome missing = Pilehost("show " + Quoted(pile::test::TempBase() / "missing.kvx"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("missing.kvx: nicht vorhanden"), std::string::npos) << missing.output;
  const fs::path damaged = pile::test::WriteFile(pile::test::TempBase() / "damaged.kvx", "<root progname=\"PILE\"");
  const Outcome bad = Pilehost("show " + Quoted(damaged));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(pile::test::ReadFile(damaged), "<root progname=\"PILE\"");
  EXPECT_EQ(Pilehost("show " + Quoted(pos) + " --grab x --then maybe").status, 2);
  EXPECT_NE(Pilehost("--help").output.find("pilehost show POS.kvx --grab ORDNER --then ok|cancel"), std::string::npos);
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

