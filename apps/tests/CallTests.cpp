// Every program the project builds, called as a user calls it: --help and
// --version anywhere in the call answer on standard output with status 0
// and touch nothing; a wrong call names its fault in one German line on
// standard error that points to --help, with status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/Process.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Said {
  int status = -1;
  std::string out, err;
};

// The folder a program runs in: nothing may appear there.
fs::path Work() {
  const fs::path folder = pile::test::TempBase() / "arbeit";
  fs::create_directories(folder);
  return folder;
}

Said RunProgram(const std::string& exe, const std::vector<std::string>& args) {
  const fs::path out = pile::test::TempBase() / "stdout", err = pile::test::TempBase() / "stderr";
  std::vector<std::string> argv = {"/bin/sh", "-c", "o=$1; e=$2; shift 2; exec \"$0\" \"$@\" >\"$o\" 2>\"$e\"", exe,
                                   out.string(), err.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pile::process::RunResult r = pile::process::RunAndWait(argv, Work());
  return {r.exitCode, pile::test::ReadFile(out), pile::test::ReadFile(err)};
}

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> call;  // a call of its own that does work
};

const Program kPrograms[] = {
    {"pilehost", PILE_PILEHOST, {"calc", "wand.kvx"}},
    {"JoinPdf", PILE_JOINPDF, {"bericht.rtf"}},
    {"JoinDocx", PILE_JOINDOCX, {"bericht.rtf"}},
    {"joindoc", PILE_JOINDOC, {"bericht.rtf"}},
    {"mkcatalogue", PILE_MKCATALOGUE, {"quelle", "ziel"}},
    {"printcheck", PILE_PRINTCHECK, {"bericht.rtf", "bericht.pdf"}},
};

// The names in the folder the programs run in.
std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Work())) names.push_back(e.path().filename());
  return names;
}

}  // namespace

TEST(Call, HelpAndVersionAnywhere) {
  for (const Program& p : kPrograms) {
    // First, last and inside a call that would work; "--" ends the options.
    std::vector<std::vector<std::string>> calls = {{"--help"}, {"-h"}, {"--version"}};
    for (const char* option : {"--help", "--version"}) {
      std::vector<std::string> last = p.call, first = p.call;
      last.push_back(option);
      first.insert(first.begin(), option);
      calls.push_back(last);
      calls.push_back(first);
    }
    for (const std::vector<std::string>& args : calls) {
      std::string label = p.name;
      for (const std::string& a : args) label += " " + a;
      SCOPED_TRACE(label);
      const Said said = RunProgram(p.path, args);
      EXPECT_EQ(said.status, 0);
      EXPECT_EQ(said.err, "");
      const bool version = std::find(args.begin(), args.end(), "--version") != args.end() &&
                           std::find(args.begin(), args.end(), "--help") == args.end() &&
                           std::find(args.begin(), args.end(), "-h") == args.end();
      if (version)
        EXPECT_EQ(said.out, std::string(p.name) + " (DlgPile for Linux) 1.0\n");
      else
        EXPECT_EQ(said.out.rfind(std::string(p.name) == "pilehost" ? "usage:\n" : "usage: " + std::string(p.name), 0), 0u)
            << said.out;
      EXPECT_EQ(Files(), std::vector<std::string>{});
    }
  }
}

TEST(Call, AWrongCallNamesItsFaultInOneLine) {
  const struct {
    const char* program;
    const char* path;
    std::vector<std::string> args;
    const char* fault;
  } cases[] = {
      {"pilehost", PILE_PILEHOST, {}, "Befehl fehlt"},
      {"pilehost", PILE_PILEHOST, {"frobnicate"}, "unbekannter Befehl 'frobnicate'"},
      {"pilehost", PILE_PILEHOST, {"calc"}, "Positionsdatei fehlt"},
      {"pilehost", PILE_PILEHOST, {"calc", "a.kvx", "b.kvx"}, "überzähliges Argument 'b.kvx'"},
      {"pilehost", PILE_PILEHOST, {"new", "n.kvx", "--varaint", "G1"}, "unbekannte Option '--varaint'"},
      {"pilehost", PILE_PILEHOST, {"new", "n.kvx", "--variant"}, "'--variant' ohne Variante"},
      {"pilehost", PILE_PILEHOST, {"new", "n.kvx", "--variant", "G7"}, "unbekannte Variante 'G7' (G1, G2 oder G3)"},
      {"pilehost", PILE_PILEHOST, {"new", "n.kvx", "--variant", "G1", "--variant", "G2"}, "'--variant' zweimal angegeben"},
      {"pilehost", PILE_PILEHOST, {"show", "w.kvx", "--grab"}, "'--grab' ohne Ordner"},
      {"pilehost", PILE_PILEHOST, {"show", "w.kvx", "--grab", "g"}, "'--grab' ohne '--then ok' oder '--then cancel'"},
      {"pilehost", PILE_PILEHOST, {"show", "w.kvx", "--then", "ok"}, "'--then' nur mit '--grab'"},
      {"pilehost", PILE_PILEHOST, {"show", "w.kvx", "--grab", "g", "--then", "maybe"}, "'--then maybe': ok oder cancel erwartet"},
      {"pilehost", PILE_PILEHOST, {"calc", "w.kvx", "--variant", "G1"}, "'--variant' gilt nur für new"},
      {"pilehost", PILE_PILEHOST, {"export", "a.kvx", "PILE"}, "Variante und Zieldatei fehlen"},
      {"pilehost", PILE_PILEHOST, {"export"}, "Quelldatei, Modul, Variante und Zieldatei fehlen"},
      {"pilehost", PILE_PILEHOST, {"can-export", "x"}, "überzähliges Argument 'x'"},
      {"JoinPdf", PILE_JOINPDF, {}, "Berichtsdatei fehlt"},
      {"JoinPdf", PILE_JOINPDF, {"--pages", "a.rtf"}, "unbekannte Option '--pages'"},
      {"JoinDocx", PILE_JOINDOCX, {}, "Berichtsdatei fehlt"},
      {"JoinDocx", PILE_JOINDOCX, {"a.rtf", "-x"}, "unbekannte Option '-x'"},
      {"joindoc", PILE_JOINDOC, {}, "Berichtsdatei fehlt"},
      {"joindoc", PILE_JOINDOC, {"a.rtf", "b.rtf"}, "überzähliges Argument 'b.rtf'"},
      {"mkcatalogue", PILE_MKCATALOGUE, {"quelle"}, "Programmordner fehlt"},
      {"printcheck", PILE_PRINTCHECK, {"a.rtf", "--name"}, "'--name' ohne Text"},
      {"printcheck", PILE_PRINTCHECK, {"a.rtf"}, "gedruckte PDF-Datei fehlt"},
  };
  for (const auto& c : cases) {
    std::string label = c.program;
    for (const std::string& a : c.args) label += " " + a;
    SCOPED_TRACE(label);
    const Said said = RunProgram(c.path, c.args);
    EXPECT_EQ(said.status, 2);
    EXPECT_EQ(said.out, "");
    EXPECT_EQ(said.err, std::string(c.program) + ": " + c.fault + "; Hilfe: " + c.program + " --help\n");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

// After "--" every argument is a file, however it is spelled.
TEST(Call, AfterTwoDashesEveryArgumentIsAFile) {
  const Said said = RunProgram(PILE_JOINPDF, {"--", "--help"});
  EXPECT_EQ(said.status, 1);
  EXPECT_EQ(said.out, "");
  EXPECT_EQ(said.err, "JoinPdf: '--help': nicht vorhanden; nichts geschrieben\n");
}
