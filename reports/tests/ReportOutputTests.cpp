// Handing finished reports on: the output format of the settings, the
// complete document that always goes to the viewer, PDF and DOCX through
// the helper programs (stand-ins below prog/ that record their argument
// vectors), printing through lp, and the messages for missing files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "platform/choice/Choice.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "platform/process/Process.h"
#include "reports/ReportOutput.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::Choices;

namespace {

fs::path Log() { return pile::test::TempBase() / "aufrufe.txt"; }

// A program that appends its name and arguments to the log, one line, and
// runs `extra` afterwards.
void Program(const fs::path& path, const std::string& extra = "") {
  pile::test::WriteFile(path, "#!/bin/sh\nprintf '%s' \"$(basename \"$0\")\" >> '" + Log().string() +
                                  "'\nfor a in \"$@\"; do printf '|%s' \"$a\" >> '" + Log().string() + "'; done\n"
                                  "echo >> '" + Log().string() + "'\n" + extra);
  fs::permissions(path, fs::perms::owner_all);
}

// The stand-ins: the viewer, JoinPdf (which makes the PDF), JoinDocx, the
// desktop's opener and lp.
struct Helpers {
  Helpers() {
    const fs::path prog = pile::env::ProgramDir();
    Program(prog / "joindoc");
    // As the programs name their results: ".rtf" replaced, else appended.
    Program(prog / "JoinPdf", "case \"$1\" in *.rtf) : > \"${1%????}.pdf\";; *) : > \"$1.pdf\";; esac\n");
    Program(prog / "JoinDocx", "case \"$1\" in *.rtf) : > \"${1%????}.docx\";; *) : > \"$1.docx\";; esac\n");
    const fs::path bin = pile::test::TempBase() / "bin";
    Program(bin / "opener");
    Program(bin / "lp", "sleep 0.2\n");
    setenv("PILE_OPEN_COMMAND", (bin / "opener").c_str(), 1);
    path = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  }
  ~Helpers() {
    unsetenv("PILE_OPEN_COMMAND");
    setenv("PATH", path.c_str(), 1);
  }
  std::string path;
};

// The log once it holds `lines` lines (programs not waited for write late).
std::string Calls(int lines) {
  std::string text;
  pile::test::WaitUntil([&] {
    text = pile::test::ReadFile(Log());
    return std::count(text.begin(), text.end(), '\n') >= lines;
  });
  return text;
}

// Once none of the stand-ins runs any more: whatever was started has
// written its line.
bool NoHelperRuns() {
  const fs::path prog = pile::env::ProgramDir(), bin = pile::test::TempBase() / "bin";
  return pile::test::WaitUntil([&] {
    for (const fs::path& p : {prog / "joindoc", prog / "JoinPdf", prog / "JoinDocx", bin / "opener", bin / "lp"})
      if (pile::test::ProgramRuns(p)) return false;
    return true;
  });
}

void Settings(int format, int openPdf) {
  g_RegSettings().SetInt("", "formatOutput", format);
  g_RegSettings().SetInt("", "bPDF_Open", openPdf);
}

}  // namespace

TEST(ReportOutput, FormatsOfTheSettings) {
  Helpers helpers;
  const fs::path report = pile::test::WriteFile(pile::test::TempBase() / "Pos 1.rtf", "{\\rtf1 x\\par}");
  const fs::path whole = pile::test::WriteFile(pile::test::TempBase() / "Pos GesamtDokument.rtf", "{\\rtf1 y\\par}");
  const std::string r = report.string(), pdf = (pile::test::TempBase() / "Pos 1.pdf").string();
  const struct {
    int format, openPdf;
    fs::path file;
    std::string calls;  // the programs started, in order
  } cases[] = {
      {0, 0, report, "joindoc|" + r + "\n"},
      {0, 1, report, "joindoc|" + r + "\n"},
      {1, 0, report, "JoinPdf|" + r + "\n"},
      {1, 1, report, "JoinPdf|" + r + "\nopener|" + pdf + "\n"},
      {2, 0, report, "JoinDocx|" + r + "\n"},
      {2, 1, report, "JoinDocx|" + r + "\n"},
      {3, 1, report, ""},
      {1, 1, whole, "joindoc|" + whole.string() + "\n"},  // a complete document always goes to the viewer
      {2, 0, whole, "joindoc|" + whole.string() + "\n"},
  };
  for (const auto& c : cases) {
    fs::remove(Log());
    Settings(c.format, c.openPdf);
    OpenOutputDocument(c.file.string());
    const int lines = static_cast<int>(std::count(c.calls.begin(), c.calls.end(), '\n'));
    if (lines == 0) {
      EXPECT_TRUE(NoHelperRuns());
      EXPECT_FALSE(fs::exists(Log())) << c.format;
      continue;
    }
    EXPECT_EQ(Calls(lines), c.calls) << c.format << " " << c.openPdf << " " << c.file;
  }
  // A report that waits in another file for its position's save: the
  // viewer is told the report's own name.
  const fs::path waiting = pile::test::WriteFile(pile::test::TempBase() / "wartet.rtf", "{\\rtf1 z\\par}");
  fs::remove(Log());
  Settings(0, 0);
  OpenOutputDocument(waiting.string(), r);
  EXPECT_EQ(Calls(1), "joindoc|" + waiting.string() + "|--bericht|" + r + "\n");
  // The report itself needs no name of its own.
  fs::remove(Log());
  Settings(0, 0);
  OpenOutputDocument(r, r);
  EXPECT_EQ(Calls(1), "joindoc|" + r + "\n");
  EXPECT_TRUE(Choices().Asked().empty());
}

// A report that waits beside its position for the position's save, in the
// file the save renames into its place: PDF and DOCX are made from a copy
// under the report's own name in a private folder and opened from there.
// Nothing is written beside the position before it is saved, and no
// message names the waiting file; a PDF to be kept without opening cannot
// be kept there yet, which is said.
TEST(ReportOutput, AWaitingReportIsConvertedUnderItsOwnNameOutsideThePosition) {
  Helpers helpers;
  const fs::path dir = pile::test::TempBase() / "Projekt";
  const fs::path position = pile::test::WriteFile(dir / "wall.kvx", "<root/>");
  const fs::path report = dir / "wall.rtf";
  const fs::path waiting = pile::test::WriteFile(dir / pile::TemporaryNameFor(report), "{\\rtf1 neu\\par}");
  const struct {
    int format, openPdf;
    std::string program, made;  // none: nothing started, a message instead
    bool opened;                // by us (JoinDocx opens its result itself)
  } cases[] = {
      {1, 1, "JoinPdf", "wall.pdf", true},
      {2, 0, "JoinDocx", "wall.docx", false},
      {2, 1, "JoinDocx", "wall.docx", false},
      {1, 0, "", "", false},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.format) + " " + std::to_string(c.openPdf);
    fs::remove(Log());
    Choices().Reset();
    Settings(c.format, c.openPdf);
    if (c.program.empty())
      Choices().Expect("Der Bericht '" + report.string() + "' wird erst mit der Position gespeichert",
                       pile::choice::IDOK);
    OpenOutputDocument(waiting.string(), report.string());
    if (c.program.empty()) {
      EXPECT_TRUE(NoHelperRuns());
      EXPECT_FALSE(fs::exists(Log())) << what;
    } else {
      const std::string calls = Calls(c.opened ? 2 : 1);
      const std::size_t bar = calls.find('|'), end = calls.find('\n');
      ASSERT_NE(end, std::string::npos) << calls;
      EXPECT_EQ(calls.substr(0, bar), c.program) << what;
      const fs::path copy = calls.substr(bar + 1, end - bar - 1);
      EXPECT_EQ(copy.filename(), "wall.rtf") << what;
      EXPECT_NE(copy.parent_path(), dir) << what;
      EXPECT_EQ(pile::test::ReadFile(copy), "{\\rtf1 neu\\par}") << what;
      const fs::path made = copy.parent_path() / c.made;
      EXPECT_TRUE(pile::test::WaitUntil([&] { return fs::exists(made); })) << what;
      EXPECT_EQ(calls.substr(end + 1), c.opened ? "opener|" + made.string() + "\n" : "") << what;
      EXPECT_TRUE(NoHelperRuns());
    }
    std::set<fs::path> beside;
    for (const auto& e : fs::directory_iterator(dir)) beside.insert(e.path());
    EXPECT_EQ(beside, (std::set<fs::path>{position, waiting})) << what;
    for (const auto& q : Choices().Asked()) {
      EXPECT_EQ(q.text.find(waiting.filename().string()), std::string::npos) << q.text;
    }
  }
  // An opener that cannot start: the PDF is named by its report.
  setenv("PILE_OPEN_COMMAND", (pile::test::TempBase() / "kein-opener").c_str(), 1);
  Settings(1, 1);
  Choices().Expect("Die PDF-Datei zu '" + report.string() + "' kann nicht geöffnet werden:\n", pile::choice::IDOK);
  OpenOutputDocument(waiting.string(), report.string());
}

TEST(ReportOutput, MissingFilesAndFailures) {
  Helpers helpers;
  const std::string missing = (pile::test::TempBase() / "fehlt.rtf").string();
  Choices().Expect("Fehler beim Öffnen der Datei " + missing, pile::choice::IDOK);
  OutputAsPdf(missing, true);
  Choices().Expect("Fehler beim Öffnen der Datei " + missing, pile::choice::IDOK);
  OpenWithDocxJoiner(missing);
  Choices().Expect("Datei '" + missing + "' nicht gefunden!", pile::choice::IDOK);
  PrintFile(missing);
  EXPECT_FALSE(fs::exists(Log()));  // nothing started

  // A PDF joiner that makes no PDF: said and logged, not swallowed.
  const fs::path report = pile::test::WriteFile(pile::test::TempBase() / "Pos 2.rtf", "{\\rtf1 x\\par}");
  Program(pile::env::ProgramDir() / "JoinPdf", "exit 3\n");
  Choices().Expect("wurde nicht erzeugt", pile::choice::IDOK);
  OutputAsPdf(report.string(), true);
  // A report that waits for its position's save, and a report printed, are
  // named as the engineer knows them, never by the file the PDF is made of.
  const fs::path wall = pile::test::TempBase() / "wall.rtf";
  const fs::path waiting = pile::test::WriteFile(wall.parent_path() / pile::TemporaryNameFor(wall), "{\\rtf1 x}");
  Settings(1, 1);
  Choices().Expect("Die PDF-Datei zu '" + wall.string() + "' wurde nicht erzeugt", pile::choice::IDOK);
  OpenOutputDocument(waiting.string(), wall.string());
  Choices().Expect("Die PDF-Datei zu '" + report.string() + "' wurde nicht erzeugt", pile::choice::IDOK);
  PrintFile(report.string());
  Choices().Expect("Die PDF-Datei zu '" + wall.string() + "' wurde nicht erzeugt", pile::choice::IDOK);
  PrintFile(waiting.string(), wall.string());
  fs::remove(waiting);
  Choices().Expect("Fehler beim Öffnen der Datei", pile::choice::IDOK);
  OpenOutputDocument(waiting.string(), wall.string());
  EXPECT_EQ(Choices().Asked().back().text, "Fehler beim Öffnen der Datei " + wall.string());
  // No JoinPdf at all: the process layer names the program.
  fs::remove(pile::env::ProgramDir() / "JoinPdf");
  Choices().Expect("JoinPdf", pile::choice::IDOK);
  OutputAsPdf(report.string(), false);
  // A path of fewer than four characters gives ".pdf" alone.
  const fs::path cwd = fs::current_path();
  fs::current_path(pile::test::TempBase());
  pile::test::WriteFile(pile::test::TempBase() / "ab", "{\\rtf1 x}");
  Program(pile::env::ProgramDir() / "JoinPdf", ": > '" + (pile::test::TempBase() / ".pdf").string() + "'\n");
  fs::remove(Log());
  OutputAsPdf("ab", true);
  EXPECT_EQ(Calls(2), "JoinPdf|ab\nopener|.pdf\n");
  fs::current_path(cwd);
}

TEST(ReportOutput, WithoutAPrinterOneGermanMessageSaysSo) {
  Helpers helpers;
  const fs::path report = pile::test::WriteFile(pile::test::TempBase() / "Pos 4.rtf", "{\\rtf1 x\\par}");
  const fs::path bin = pile::test::TempBase() / "bin";
  const struct {
    const char* what;
    bool withLp;
    const char* lp;  // the stand-in's end
    bool said;
  } cases[] = {
      {"no print system", false, "", true},
      {"no default printer", true, "echo 'lp: Error - no default destination available.' >&2\nexit 1\n", true},
      {"printed", true, "exit 0\n", false},
  };
  for (const auto& c : cases) {
    Choices().Reset();
    fs::remove(bin / "lp");
    if (c.withLp) Program(bin / "lp", c.lp);
    // Only the stand-ins' folder: the machine's own lp stays out.
    setenv("PATH", bin.c_str(), 1);
    if (c.said) Choices().Expect("Die Ausgabe kann nicht gedruckt werden: es ist kein Drucker eingerichtet", pile::choice::IDOK);
    PrintFile(report.string());
    EXPECT_EQ(Choices().Pending(), 0u) << c.what;
    ASSERT_EQ(Choices().Asked().size(), c.said ? 1u : 0u) << c.what;
    if (c.said) {
      const std::string& text = Choices().Asked()[0].text;
      EXPECT_EQ(Choices().Asked()[0].caption, "Drucken") << c.what;
      // The system's reason, when there is one, comes after the German text.
      if (!c.withLp) {
        EXPECT_NE(text.find("erneut.\n\nMeldung des Systems: nicht vorhanden"), std::string::npos) << text;
      }
    }
  }
}

TEST(ReportOutput, PrintingGoesThroughAPdfInAPrivateFolder) {
  Helpers helpers;
  const fs::path report = pile::test::WriteFile(pile::test::TempBase() / "Pos 3.rtf", "{\\rtf1 x\\par}");
  PrintFile(report.string());
  const std::string calls = Calls(2);
  // JoinPdf on a copy in a folder of its own, lp on the PDF made there.
  const std::size_t bar = calls.find('|'), end = calls.find('\n');
  ASSERT_NE(end, std::string::npos) << calls;
  const fs::path copy = calls.substr(bar + 1, end - bar - 1);
  EXPECT_EQ(calls.substr(0, bar), "JoinPdf");
  EXPECT_NE(copy.parent_path(), pile::test::TempBase());
  EXPECT_EQ(calls.substr(end + 1), "lp|" + (copy.parent_path() / "Ausgabe.pdf").string() + "\n");
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "Pos 3.pdf"));  // nothing beside the user's file
  // The folder goes when lp has ended.
  EXPECT_TRUE(pile::test::WaitUntil([&] { return !fs::exists(copy.parent_path()); }));
  // Without lp: the process layer's message names it, and the folder goes at once.
  setenv("PATH", helpers.path.c_str(), 1);
  fs::remove(Log());
  if (pile::process::FindProgram("lp").empty()) {
    Choices().Expect("lp", pile::choice::IDOK);
    PrintFile(report.string());
  }
}
