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

// Runs the built programs as child processes and compares exit status, standard output and
// standard error with what a user should see. RunProgram starts a program in the folder from Work,
// sends its two streams to files beside that folder and returns them as one value. Files then
// shows whether the call left something behind. The tests feed this from tables of calls, so a new
// case is usually one more row.
struct Said {
  int status = -1;
  std::string out, err;
};

// The folder a program runs in: nothing may appear there.
fs::path Work() {
  // Lies below the test's base folder, apart from the captured streams. It is not emptied between
  // calls, so a file left by one call also shows up in the checks of the calls after it.
  const fs::path folder = pile::test::TempBase() / "arbeit";
  fs::create_directories(folder);
  return folder;
}

Said RunProgram(const std::string& exe, const std::vector<std::string>& args) {
  const fs::path out = pile::test::TempBase() / "stdout", err = pile::test::TempBase() / "stderr";
  // The shell gets `exe` as $0 and the two capture files as $1 and $2; after `shift 2` only the
  // program's own arguments remain. Quoted "$@" passes them on unchanged, blanks and empty ones
  // included. `exec` puts the program in the shell's place, so the exit status is the program's
  // own.
  std::vector<std::string> argv = {"/bin/sh", "-c", "o=$1; e=$2; shift 2; exec \"$0\" \"$@\" >\"$o\" 2>\"$e\"", exe,
                                   out.string(), err.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pile::process::RunResult r = pile::process::RunAndWait(argv, Work());
  return {r.exitCode, pile::test::ReadFile(out), pile::test::ReadFile(err)};
}

struct Program {
  const char* name;
  const char* path;
  // The files named in these calls are not created in the working folder. With --help or --version
  // added, the program has to answer without needing them.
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
  // The order of a directory listing is unspecified, which does not matter while the result is
  // only compared with an empty list.
  for (const auto& e : fs::directory_iterator(Work())) names.push_back(e.path().filename());
  return names;
}

// The help in the words of the program's messages: German from its first
// line to the exit statuses, nothing left of an English text.
void ExpectGermanHelp(const std::string& program, const std::string& out) {
  // rfind with position 0 tests for a prefix. The help of printcheck has to begin with "Aufruf:
  // printcheck ", while pilehost's has "Aufruf:" alone on its first line.
  EXPECT_EQ(out.rfind(program == "pilehost" ? "Aufruf:\n" : "Aufruf: " + program + " ", 0), 0u) << out;
  // These pieces must each stand unbroken in the help: a line break put between "2" and "falscher
  // Aufruf" would fail the test.
  for (const char* line : {"--help ", "dieser Text", "--version ", "die Version des Programms", "\nExit-Status: 0 ",
                           "2 falscher Aufruf"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The blanks around "the" and "of" keep German words that merely contain these letters, such as
  // "offen", from matching.
  for (const char* english : {"usage", "this text", "program's version", "Exit status", "wrong call", " the ", " of "})
    EXPECT_EQ(out.find(english), std::string::npos) << english << "\n" << out;
}

}  // namespace

TEST(Call, HelpAndVersionAnywhere) {
  for (const Program& p : kPrograms) {
    // First, last and inside a call that would work; "--" ends the options.
    std::vector<std::vector<std::string>> calls = {{"--help"}, {"-h"}, {"--version"}};
    // Adds four calls to the three above, seven for each program. For pilehost and --help they are
    // "calc wand.kvx --help" and "--help calc wand.kvx".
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
      // Help wins should a call ever hold both options. None of the calls built above does, so
      // here the first condition alone decides.
      const bool version = std::find(args.begin(), args.end(), "--version") != args.end() &&
                           std::find(args.begin(), args.end(), "--help") == args.end() &&
                           std::find(args.begin(), args.end(), "-h") == args.end();
      if (version)
        EXPECT_EQ(said.out, std::string(p.name) + " (DlgPile for Linux) 1.0\n");
      else
        ExpectGermanHelp(p.name, said.out);
      // Checked after every call, so the trace names the call that left a file.
      EXPECT_EQ(Files(), std::vector<std::string>{});
    }
  }
}

TEST(Call, AWrongCallNamesItsFaultInOneLine) {
  // `fault` is only the middle of the expected message; the program's name and the pointer to
  // --help are added in the loop. Files such as a.rtf do not exist in the working folder, yet
  // status 2 is expected, so the call has to be judged before a file is opened.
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
      {"pilehost", PILE_PILEHOST, {"--help=1"}, "'--help' erwartet keinen Wert"},
      {"pilehost", PILE_PILEHOST, {"info", "w.kvx", "--version="}, "'--version' erwartet keinen Wert"},
      {"JoinPdf", PILE_JOINPDF, {"-h=ja", "a.rtf"}, "'-h' erwartet keinen Wert"},
      {"JoinPdf", PILE_JOINPDF, {}, "Berichtsdatei fehlt"},
      {"JoinPdf", PILE_JOINPDF, {"--pages", "a.rtf"}, "unbekannte Option '--pages'"},
      {"JoinDocx", PILE_JOINDOCX, {}, "Berichtsdatei fehlt"},
      {"JoinDocx", PILE_JOINDOCX, {"a.rtf", "-x"}, "unbekannte Option '-x'"},
      {"joindoc", PILE_JOINDOC, {}, "Berichtsdatei fehlt"},
      {"joindoc", PILE_JOINDOC, {"a.rtf", "b.rtf"}, "überzähliges Argument 'b.rtf'"},
      {"joindoc", PILE_JOINDOC, {"a.rtf", "--bericht"}, "'--bericht' ohne Bericht"},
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
    // Comparing the whole text also rules out a second line. For printcheck called with "a.rtf
    // --name" it is "printcheck: '--name' ohne Text; Hilfe: printcheck --help".
    EXPECT_EQ(said.err, std::string(c.program) + ": " + c.fault + "; Hilfe: " + c.program + " --help\n");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

// After "--" every argument is a file, however it is spelled.
TEST(Call, AfterTwoDashesEveryArgumentIsAFile) {
  // Without the two dashes the same argument would print the help with status 0. Here it is a file
  // that does not exist, hence status 1 for an input problem and not 2 for a wrong call.
  const Said said = RunProgram(PILE_JOINPDF, {"--", "--help"});
  EXPECT_EQ(said.status, 1);
  EXPECT_EQ(said.out, "");
  EXPECT_EQ(said.err, "JoinPdf: '--help': nicht vorhanden; nichts geschrieben\n");
}

// The report viewer checks its report before it looks for a display, and
// says without one that it needs one: each in one German line, status 1,
// none of Qt's text (it aborted with status 134 and an English text).
TEST(Call, TheReportViewerChecksItsReportThenItsDisplay) {
  // Kept outside the working folder, so that the reports written here do not count as files the
  // viewer left behind.
  const fs::path folder = pile::test::TempBase() / "berichte";
  const std::string good = pile::test::WriteFile(folder / "bericht.rtf", "{\\rtf1\\pard Text\\par}").string();
  const std::string text = pile::test::WriteFile(folder / "text.rtf", "kein RTF").string();
  const std::string missing = (folder / "nix.rtf").string();
  // Arguments for env: each -u takes one variable out of the environment, so the result does not
  // depend on the desktop the tests run on.
  const std::vector<std::string> noDisplay = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
  const struct {
    const char* what;
    // The first two cases have no display either and still expect the complaint about the report,
    // which pins the order of the two checks. The last case sets DISPLAY to a display expected not
    // to exist.
    std::vector<std::string> env;
    std::string report, said;
  } cases[] = {
      {"missing", noDisplay, missing, "joindoc: '" + missing + "': nicht vorhanden\n"},
      {"no RTF", noDisplay, text, "joindoc: '" + text + "' ist keine RTF-Datei\n"},
      {"no display", noDisplay, good,
       "joindoc: braucht eine Anzeige: weder DISPLAY noch WAYLAND_DISPLAY noch QT_QPA_PLATFORM ist gesetzt\n"},
      {"a display that is not there", {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:987"}, good,
       "joindoc: braucht eine Anzeige: keine erreichbar (DISPLAY=:987)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // env reads its own options and assignments first and takes the next word as the command, so
    // the viewer's path has to follow them and the report comes last.
    std::vector<std::string> args = c.env;
    args.push_back(PILE_JOINDOC);
    args.push_back(c.report);
    // env replaces itself with the viewer, so the status and both streams compared below are the
    // viewer's.
    const Said said = RunProgram("/usr/bin/env", args);
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.out, "");
    EXPECT_EQ(said.err, c.said);
  }
  EXPECT_EQ(Files(), std::vector<std::string>{});
}
