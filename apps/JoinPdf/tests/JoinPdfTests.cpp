// JoinPdf as the module starts it: a report with two page breaks becomes a
// PDF of three pages beside it; a file it cannot read gives a failure and
// no PDF; what is not whole RTF is refused without a file written; the
// PDF is named after the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/JoinPdf/tests/BadInput.h"
#include "platform/process/Process.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

TEST(JoinPdf, ThreePagesFromTwoPageBreaks) {
  const fs::path rtf = pile::test::WriteFile(pile::test::TempBase() / "Pos 1.rtf",
                                             "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\footer\\pard Seite \\chpgn\\par}"
                                             "\\pgnstarts5\\pard eins\\par\\page zwei\\par{\\page}drei\\par}");
  const pile::process::RunResult r = pile::process::RunAndWait({PILE_JOINPDF, rtf.string()});
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  const std::string pdf = pile::test::ReadFile(pile::test::TempBase() / "Pos 1.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(pile::test::CountOf(pdf, "/Type /Page") - pile::test::CountOf(pdf, "/Type /Pages"), 3u);
}

// Run without a desktop session's XDG_RUNTIME_DIR, JoinPdf prints nothing
// but its own lines.
TEST(JoinPdf, PrintsOnlyItsOwnLines) {
  const fs::path rtf = pile::test::WriteFile(pile::test::TempBase() / "still.rtf", "{\\rtf1\\pard eins\\par}");
  const fs::path out = pile::test::TempBase() / "ausgabe.txt";
  const pile::process::RunResult r = pile::process::RunAndWait(
      {"/bin/sh", "-c", "unset XDG_RUNTIME_DIR; exec \"$0\" \"$1\" >\"$2\" 2>&1", PILE_JOINPDF, rtf.string(),
       out.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(pile::test::ReadFile(out), "");
}

TEST(JoinPdf, AnUnreadableFileFails) {
  const pile::process::RunResult r =
      pile::process::RunAndWait({PILE_JOINPDF, (pile::test::TempBase() / "fehlt.rtf").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "fehlt.pdf"));
}

TEST(JoinPdf, RefusesWhatIsNoWholeRtfAndWritesNothing) { badinput::ExpectRefused(PILE_JOINPDF); }

TEST(JoinPdf, SeveralReportsAndOneStatusForEachKindOfOutcome) {
  badinput::ExpectStatusTable(PILE_JOINPDF, ".pdf", "JoinPdf");
}

TEST(JoinPdf, NamesThePdfAfterTheReport) { badinput::ExpectOutputNames(PILE_JOINPDF, ".pdf"); }

// Text nested deeper than the reader reads would be missing from the PDF:
// the report is refused naming its depth; 1000 levels are printed.
TEST(JoinPdf, GroupsDeeperThanTheReaderReadsAreRefusedNamingTheDepth) {
  const auto nested = [](int levels) {
    return "{\\rtf1\\pard oben\\par" + std::string(levels - 1, '{') + "tief" + std::string(levels - 1, '}') + "}";
  };
  const fs::path deep = pile::test::WriteFile(pile::test::TempBase() / "tief.rtf", nested(1200));
  const fs::path err = pile::test::TempBase() / "stderr.txt";
  pile::process::RunResult r = pile::process::RunAndWait(
      {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", PILE_JOINPDF, deep.string(), err.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "tief.pdf"));
  EXPECT_NE(pile::test::ReadFile(err).find("1200 Gruppenebenen tief verschachtelt, gelesen werden höchstens 1000"),
            std::string::npos)
      << pile::test::ReadFile(err);
  const fs::path limit = pile::test::WriteFile(pile::test::TempBase() / "grenze.rtf", nested(1000));
  r = pile::process::RunAndWait({PILE_JOINPDF, limit.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(fs::exists(pile::test::TempBase() / "grenze.pdf"));
}

// Paper of one twip is printed on the smallest paper allowed, with a note
// on standard error; the PDF is written (exit 0).
TEST(JoinPdf, PaperOutOfBoundsIsANote) {
  const fs::path rtf = pile::test::WriteFile(pile::test::TempBase() / "klein.rtf",
                                             "{\\rtf1\\paperw1\\paperh1\\pard eins\\par zwei\\par}");
  const fs::path err = pile::test::TempBase() / "stderr.txt";
  const pile::process::RunResult r = pile::process::RunAndWait(
      {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", PILE_JOINPDF, rtf.string(), err.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(fs::exists(pile::test::TempBase() / "klein.pdf"));
  EXPECT_NE(pile::test::ReadFile(err).find("Papierformat"), std::string::npos) << pile::test::ReadFile(err);
}
