// The calculation run: staleness, the solver and report libraries, the
// output file, the plausibility dialog and the failures of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "host/tests/BaseTestPosition.h"
#include "host/tests/RecordingDrawer.h"
#include "foundation/FingerPrint.h"
#include "host/PositionWindows.h"
#include "reports/ReportOutput.h"
#include "foundation/Settings.h"
#include "platform/macros/MacroRun.h"
#include "platform/solver/MethodVersion.h"

namespace fs = std::filesystem;

// How a status reads in a failure message.
static void PrintTo(const RecalcStatus& s, std::ostream* os) {
  *os << "{" << s.bCalculated << ", " << s.bAllowed << ", " << s.bNoResult << ", " << s.bCancelled << "}";
}

using pile::choice::IDCANCEL;
using pile::choice::IDOK;
using pile::test::Choices;
using pile::test::RootInt;
using pile::test::TestPosition;

namespace {

constexpr int kStart = CPlauCtrlV2::CPlauDlg::kStartCalculation;

// The report editor on ("beTXT"), its template in the program root, and
// the macros' times shortened, while the object lives.
class ReportEditorOn {
 public:
  ReportEditorOn(std::chrono::milliseconds run, std::chrono::milliseconds command)
      : run_(pile::macros::SetTimeLimit(run)), command_(pile::macros::SetCommandTimeLimit(command)) {
    fs::copy_file(pile::test::SourceDir() / ".." / "resources" / "Standard Vorlage.rtf",
                  pile::test::ProgramRoot() / "Standard Vorlage.rtf");
    EXPECT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  }
  ~ReportEditorOn() {
    pile::macros::SetCommandTimeLimit(command_);
    pile::macros::SetTimeLimit(run_);
    EXPECT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
  }
  ReportEditorOn(const ReportEditorOn&) = delete;
  ReportEditorOn& operator=(const ReportEditorOn&) = delete;

 private:
  std::chrono::milliseconds run_, command_;
};

// A position of the test program with its document "Wand 1.kvx" in the
// test's folder; the program database is read after the program is
// installed.
class RecalcTest : public ::testing::Test {
 protected:
  void Install(bool withReport) {
    pile::test::InstallTestProgram(withReport);
    db = std::make_unique<CProgDB>();
    pos.SetProgDB(db.get());
    docPath = pile::test::TempBase() / "Wand 1.kvx";
    doc = TREEDOC_CreateDoc(docPath.c_str());
    pos.m_hDoc = doc;
  }
  void TearDown() override {
    if (doc) TREEDOC_CloseDoc(doc);
  }
  RecalcStatus Run(int bOutput, int bRedraw = 0) {
    RecalcStatus s;
    EXPECT_EQ(pos.Recalc(&s, bOutput, bRedraw), &s);
    return s;
  }
  int SolverCalls() const { return RootInt(doc, "testSolverCalls"); }
  int ReportCalls() const { return RootInt(doc, "testReportCalls"); }
  fs::path Output() const { return pile::test::TempBase() / "Wand 1.rtf"; }
  // The output as the position has it: until the position is saved, the
  // report a run wrote waits beside the output file.
  std::string Written() const { return pile::test::ReadFile(pos.GetCurrentOutputFile()); }

  std::unique_ptr<CProgDB> db;
  TestPosition pos;
  fs::path docPath;
  TD_HANDLE doc = 0;
};

TEST_F(RecalcTest, UnchangedInputDoesNotCallTheSolverAgain) {
  Install(false);
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(SolverCalls(), 1);
  EXPECT_EQ(RootInt(doc, "testSolverFlag"), 0);
  EXPECT_TRUE(pos.HasCurrentResult());
  EXPECT_EQ(pos.m_strResultMessage, "Berechnung erfolgreich");
  ASSERT_EQ(pos.m_Results.size(), 1u);

  // Current: no solver call, the results are read again.
  pos.m_Results.clear();
  EXPECT_EQ(Run(0), (RecalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(SolverCalls(), 1);
  EXPECT_EQ(pos.m_Results.size(), 1u);
  EXPECT_TRUE(pos.HasCurrentResult());

  // A changed input calculates again.
  pos.value = 2.0;
  pos.WriteData(doc);
  EXPECT_FALSE(pos.HasCurrentResult());
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(SolverCalls(), 2);
  EXPECT_TRUE(pos.HasCurrentResult());
}

// Results of another version of the method (stored before results recorded
// it, or of an earlier or a later one) are stale although the input is the
// one they were made from: the run calculates them again.
TEST_F(RecalcTest, ResultsOfAnotherMethodVersionAreCalculatedAgain) {
  Install(false);
  const auto result = [&] { return TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "result"); };
  const struct {
    const char* name;
    std::function<void(TD_HANDLE)> mark;
  } cases[] = {
      {"none", [](TD_HANDLE r) { TREEDOC_DeleteAttr(r, pile::solver::kMethodVersionKey); }},
      {"earlier", [](TD_HANDLE r) { TREEDOC_SetInt(r, pile::solver::kMethodVersionKey, pile::solver::kMethodVersion - 1); }},
      {"later", [](TD_HANDLE r) { TREEDOC_SetInt(r, pile::solver::kMethodVersionKey, pile::solver::kMethodVersion + 1); }},
  };
  ASSERT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  int calls = SolverCalls();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(pos.HasCurrentResult());
    c.mark(result());
    EXPECT_FALSE(pos.HasCurrentResult());
    EXPECT_TRUE(pos.IsResultOutdated());
    EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
    EXPECT_EQ(SolverCalls(), ++calls);
    EXPECT_EQ(TREEDOC_GetInt(result(), pile::solver::kMethodVersionKey), pile::solver::kMethodVersion);
  }
  EXPECT_TRUE(pos.HasCurrentResult());
}

TEST_F(RecalcTest, ReportLibraryWritesTheOutputAndRunsAloneWhenOnlyItIsStale) {
  Install(true);
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(SolverCalls(), 1);
  EXPECT_EQ(RootInt(doc, "testSolverFlag"), 0);  // the report library writes the output
  EXPECT_EQ(ReportCalls(), 1);
  EXPECT_EQ(RootInt(doc, "testReportFlag"), 1);
  EXPECT_EQ(Written(), "{\\rtf1 report}");
  EXPECT_FALSE(pos.IsOutputOutdated());
  // It replaces the file beside the position when the position is saved.
  EXPECT_FALSE(fs::exists(Output()));
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  EXPECT_EQ(pile::test::ReadFile(Output()), "{\\rtf1 report}");

  EXPECT_EQ(Run(1), (RecalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(SolverCalls(), 1);
  EXPECT_EQ(ReportCalls(), 1);

  // The report deleted by hand: only the report routine runs.
  fs::remove(Output());
  EXPECT_EQ(Run(1), (RecalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(SolverCalls(), 1);
  EXPECT_EQ(ReportCalls(), 2);
  EXPECT_EQ(Written(), "{\\rtf1 report}");
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);

  // The report changed by hand counts as stale too.
  pile::test::WriteFile(Output(), "{\\rtf1 edited}");
  Run(1);
  EXPECT_EQ(ReportCalls(), 3);
  EXPECT_EQ(Written(), "{\\rtf1 report}");
}

// A report that cannot be written is said with the file and the reason;
// the results are not marked as having a current output, so the next run
// writes it.
TEST_F(RecalcTest, AReportThatCannotBeWrittenIsSaidAndLeavesNoCurrentOutput) {
  Install(true);
  fs::create_directories(Output());
  Choices().Expect("Der Bericht kann nicht geschrieben werden: " + Output().string() + ": ist ein Ordner", IDOK);
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(pos.GetOutputError(), "Der Bericht kann nicht geschrieben werden: " + Output().string() + ": ist ein Ordner");
  EXPECT_TRUE(pos.HasCurrentResult());
  unsigned char fp[16] = {1};
  ASSERT_EQ(TREEDOC_GetBinData(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info"), "output_fingerprint", fp, 16), 16);
  EXPECT_EQ(std::count(fp, fp + 16, 0), 16);
  EXPECT_EQ(pos.GetCurrentOutputFile(), Output().string());
  EXPECT_TRUE(fs::is_directory(Output()));
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  EXPECT_TRUE(fs::is_directory(Output()));

  fs::remove(Output());
  EXPECT_EQ(Run(1), (RecalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(ReportCalls(), 2);
  EXPECT_EQ(pos.GetOutputError(), "");
  EXPECT_FALSE(pos.IsOutputOutdated());
}

TEST_F(RecalcTest, WithoutReportLibraryTheSolverWritesTheOutput) {
  Install(false);
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(RootInt(doc, "testSolverFlag"), 1);
  EXPECT_EQ(Written(), "{\\rtf1 solver}");
  EXPECT_EQ(Run(1), (RecalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(SolverCalls(), 1);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  fs::remove(Output());
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(SolverCalls(), 2);
  EXPECT_EQ(Written(), "{\\rtf1 solver}");
  // A run without output after a stale one clears the output fingerprint.
  pos.value = 3.0;
  Run(0);
  TD_HANDLE info = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info");
  unsigned char fp[16] = {1};
  ASSERT_EQ(TREEDOC_GetBinData(info, "output_fingerprint", fp, 16), 16);
  for (unsigned char b : fp) EXPECT_EQ(b, 0);
}

TEST_F(RecalcTest, AnAbortedRunIsTriedAgain) {
  Install(false);
  pos.mode = "abort";
  EXPECT_EQ(Run(0), (RecalcStatus{0, 1, 0, 0}));
  EXPECT_FALSE(pos.HasCurrentResult());
  EXPECT_TRUE(pos.IsResultOutdated());
  EXPECT_EQ(pos.m_strResultMessage, "Abbruch: Eingabe unvollständig");
  EXPECT_EQ(Run(0), (RecalcStatus{0, 1, 0, 0}));
  EXPECT_EQ(SolverCalls(), 2);
  pos.mode = "ok";
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_TRUE(pos.HasCurrentResult());
}

// A result whose check is not met is calculated (the results are current),
// its message reaches the position, and the position counts the check as
// an error in "info"; the next result that meets every check clears it.
TEST_F(RecalcTest, ACheckNotMetIsCountedAsAnError) {
  Install(false);
  TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "info");
  pos.mode = "failed";
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_TRUE(pos.HasCurrentResult());
  EXPECT_EQ(pos.m_strResultMessage, "Berechnung abgeschlossen, Nachweis nicht erfüllt: Vertikalkomponente (Ausnutzung 1.45).");
  EXPECT_EQ(pos.m_nErrors, 1);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info"), "errors"), 1);
  pos.mode = "ok";
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(pos.m_nErrors, 0);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info"), "errors"), 0);
}

TEST_F(RecalcTest, MissingOrMisnamedResults) {
  Install(false);
  pos.mode = "none";
  EXPECT_EQ(Run(0), (RecalcStatus{0, 1, 1, 0}));
  EXPECT_EQ(Run(0), (RecalcStatus{0, 1, 1, 0}));
  EXPECT_EQ(SolverCalls(), 2);
  // "results" counts as calculated, but is not read and the next run
  // calculates again.
  pos.mode = "results";
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_TRUE(pos.m_Results.empty());
  EXPECT_FALSE(pos.HasCurrentResult());
  Run(0);
  EXPECT_EQ(SolverCalls(), 4);
}

TEST_F(RecalcTest, PlausibilityAnswers) {
  Install(false);
  struct Case {
    const char* name;
    std::vector<std::string> warnings, errors;
    int answer;
    RecalcStatus status;
    int solverCalls;
  };
  const Case cases[] = {
      {"warnings, Berechnung starten", {"Neigung groß"}, {}, kStart, {1, 1, 0, 0}, 1},
      // Escape or the close box with warnings only: calculated, reported as cancelled.
      {"warnings, Escape", {"Neigung groß"}, {}, IDCANCEL, {1, 1, 0, 1}, 1},
      {"errors, Abbrechen", {}, {"Schichtdicke fehlt"}, IDCANCEL, {0, 0, 0, 1}, 0},
      {"errors, Berechnung starten", {"Neigung groß"}, {"Schichtdicke fehlt"}, kStart, {0, 0, 0, 0}, 0},
      {"errors, Zum Eingabefeld springen", {}, {"Schichtdicke fehlt"}, IDOK, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TREEDOC_SetInt(TREEDOC_GetRootElement(doc), "testSolverCalls", 0);
    pos.value += 1.0;
    pos.warnings = c.warnings;
    pos.errors = c.errors;
    Choices().Expect(c.warnings.empty() ? c.errors[0] : c.warnings[0], c.answer);
    EXPECT_EQ(Run(0), c.status);
    EXPECT_EQ(SolverCalls(), c.solverCalls);
    EXPECT_EQ(Choices().Asked().back().dialog, "CPlauDlg");
    // After the dialog the stored input fingerprint is cleared (unless the
    // solver ran afterwards).
    EXPECT_EQ(pos.HasCurrentResult(), c.solverCalls == 1);
  }
}

TEST_F(RecalcTest, WithoutUserWarningsCalculateAndErrorsRefuse) {
  Install(false);
  pile::choice::Handler* old = pile::choice::SetHandler(nullptr);
  pile::test::LogCatcher log;
  pos.warnings = {"Neigung groß"};
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_TRUE(log.Contains("Neigung groß"));
  pos.errors = {"Schichtdicke fehlt"};
  pos.value = 5.0;
  EXPECT_EQ(Run(0), (RecalcStatus{0, 0, 0, 1}));
  EXPECT_EQ(SolverCalls(), 1);
  pile::choice::SetHandler(old);
}

// A run refused, by the plausibility check's errors or by the solver, puts
// in place of the results what says why, for the input it refused: the
// position saved without results tells it, and only while the input is the
// one refused. A check asked without a run records its errors alike, and
// leaves a current result alone.
TEST_F(RecalcTest, ARefusedRunRecordsWhyForItsInput) {
  Install(false);
  const auto result = [&] { return TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "result"); };
  ASSERT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_FALSE(pos.HasCurrentRefusal());
  EXPECT_TRUE(pos.m_Refusal.m_Items.empty());

  pos.value = 2.0;
  pos.warnings = {"Neigung groß"};
  pos.errors = {"Schichtdicke fehlt", "Wichte fehlt"};
  Choices().Expect("Schichtdicke fehlt", IDCANCEL);
  EXPECT_EQ(Run(0), (RecalcStatus{0, 0, 0, 1}));
  ASSERT_NE(result(), 0u);
  EXPECT_EQ(TREEDOC_GetInt(result(), "abbruch"), 1);
  EXPECT_STREQ(TREEDOC_GetString(result(), "message"), "Berechnung abgebrochen: Schichtdicke fehlt; Wichte fehlt.");
  EXPECT_EQ(TREEDOC_GetFirstChild(result()), 0u) << "the earlier results are gone";
  EXPECT_EQ(pos.m_strResultMessage, "Berechnung abgebrochen: Schichtdicke fehlt; Wichte fehlt.");
  ASSERT_EQ(pos.m_Refusal.m_Items.size(), 2u);
  EXPECT_EQ(pos.m_Refusal.m_Items[1].text, "Wichte fehlt");
  EXPECT_EQ(pos.m_Refusal.m_Items[1].page, 3);
  EXPECT_TRUE(pos.HasCurrentRefusal());
  EXPECT_FALSE(pos.HasCurrentResult());
  // Another version of the method may calculate it.
  TREEDOC_SetInt(result(), pile::solver::kMethodVersionKey, pile::solver::kMethodVersion - 1);
  EXPECT_FALSE(pos.HasCurrentRefusal());
  pile::solver::RecordMethodVersion(result());
  pos.value = 3.0;
  pos.WriteData(doc);
  EXPECT_FALSE(pos.HasCurrentRefusal());

  // The solver's refusal, in its own words where the position has none.
  pos.warnings.clear();
  pos.errors.clear();
  pos.mode = "abort";
  EXPECT_EQ(Run(0), (RecalcStatus{0, 1, 0, 0}));
  EXPECT_TRUE(pos.HasCurrentRefusal());
  ASSERT_EQ(pos.m_Refusal.m_Items.size(), 1u);
  EXPECT_EQ(pos.m_Refusal.m_Items[0].text, TREEDOC_GetString(result(), "message"));

  // Without a run: recorded where the check refuses, a current result kept.
  pos.mode = "";
  ASSERT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  pos.errors = {"Schichtdicke fehlt"};
  pos.RecordRefusalOfInput();
  EXPECT_TRUE(pos.HasCurrentResult());
  EXPECT_EQ(TREEDOC_GetInt(result(), "abbruch"), 0);
  pos.value = 4.0;
  pos.WriteData(doc);
  pos.RecordRefusalOfInput();
  EXPECT_TRUE(pos.HasCurrentRefusal());
  EXPECT_STREQ(TREEDOC_GetString(result(), "message"), "Berechnung abgebrochen: Schichtdicke fehlt.");
}

class JumpRecorder : public pile::PlauWindows {
 public:
  void JumpToItem(void*, void*, const CPlauCtrlV2::CPlauItem& item) override { jumped.push_back(item.text); }
  std::vector<std::string> jumped;
};

TEST_F(RecalcTest, JumpToTheChosenItem) {
  Install(false);
  JumpRecorder recorder;
  pile::SetPlauWindows(&recorder);
  pos.errors = {"Schichtdicke fehlt"};
  Choices().Expect("Schichtdicke fehlt", IDOK);
  EXPECT_EQ(Run(0), (RecalcStatus{0, 0, 0, 0}));
  pile::SetPlauWindows(nullptr);
  EXPECT_EQ(recorder.jumped, std::vector<std::string>{"Schichtdicke fehlt"});
}

TEST_F(RecalcTest, RefusedRunKeepsTheOldReportAndRunsNoReport) {
  Install(true);
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  ASSERT_EQ(ReportCalls(), 1);
  pos.value = 7.0;
  pos.errors = {"Schichtdicke fehlt"};
  Choices().Expect("Schichtdicke fehlt", IDCANCEL);
  EXPECT_EQ(Run(1), (RecalcStatus{0, 0, 0, 1}));
  EXPECT_EQ(SolverCalls(), 1);
  EXPECT_EQ(ReportCalls(), 1);
  EXPECT_EQ(Written(), "{\\rtf1 report}");
  EXPECT_TRUE(pos.IsResultOutdated());
  // Once allowed, the run calculates and the report is made anew.
  pos.errors.clear();
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(ReportCalls(), 2);
}

// A run the solver refuses keeps the report of the last calculation: the
// report library is not run on the refusal.
TEST_F(RecalcTest, RunRefusedByTheSolverKeepsTheOldReport) {
  Install(true);
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  ASSERT_EQ(ReportCalls(), 1);
  pos.value = 5.0;
  pos.mode = "abort";
  EXPECT_EQ(Run(1), (RecalcStatus{0, 1, 0, 0}));
  EXPECT_EQ(Written(), "{\\rtf1 report}");
  EXPECT_EQ(ReportCalls(), 1);
  EXPECT_TRUE(pos.IsResultOutdated());
  pos.mode = "ok";
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(ReportCalls(), 2);
}

TEST_F(RecalcTest, MessageCheckRefusesAndShowsTheMessages) {
  Install(false);
  pos.m_bPlauV2 = false;
  pos.plainMessages = {"Bodenschicht fehlt"};
  Choices().Expect("Bodenschicht fehlt", IDOK);
  EXPECT_EQ(Run(0), (RecalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(Choices().Asked().back().dialog, "CPlausibilitaetDlg");
  EXPECT_EQ(SolverCalls(), 0);
  pos.plainMessages.clear();
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
}

TEST_F(RecalcTest, UnknownProgramBusyAndNoDocument) {
  Install(false);
  pos.m_strModuleName = "T9";
  Choices().Expect("Unbekannte Programm-Kennung TEST/T9", IDOK);
  EXPECT_EQ(Run(0), (RecalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(pos.m_bRecalcBusy, 0);

  pos.m_strModuleName = "T1";
  pos.m_bRecalcBusy = 1;
  unsigned char before[16], after[16];
  TREEDOC_GetFingerPrint(TREEDOC_GetRootElement(doc), before);
  EXPECT_EQ(Run(1), (RecalcStatus{0, 1, 0, 0}));
  TREEDOC_GetFingerPrint(TREEDOC_GetRootElement(doc), after);
  EXPECT_EQ(std::memcmp(before, after, 16), 0);
  EXPECT_EQ(pos.m_bRecalcBusy, 1);

  pos.m_bRecalcBusy = 0;
  pos.m_hDoc = 0;
  EXPECT_EQ(Run(1), (RecalcStatus{0, 1, 0, 0}));
  EXPECT_EQ(pos.m_bRecalcBusy, 0);
}

TEST_F(RecalcTest, ExceptionLeavesNoReportInsertsAndIsLogged) {
  Install(false);
  pos.m_VarDef.AddEntry(CVarDef::MakeVariable("h", "Höhe", "", CDouble(2.0), 0));
  pos.throwInCheck = true;
  pile::test::LogCatcher log;
  EXPECT_EQ(Run(1), (RecalcStatus{0, 1, 0, 0}));
  EXPECT_EQ(pos.m_bRecalcBusy, 0);
  EXPECT_EQ(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "rtfFiles"), 0u);
  EXPECT_TRUE(log.Contains("Prüfung gescheitert"));
}

TEST_F(RecalcTest, PrefaceReachesTheSolverAndGoesAfterTheRun) {
  Install(false);
  pos.m_VarDef.AddEntry(CVarDef::MakeVariable("h", "Höhe", "", CDouble(2.0), 0));
  EXPECT_EQ(Run(1), (RecalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(RootInt(doc, "testSawPreface"), 1);
  EXPECT_EQ(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "rtfFiles"), 0u);
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "Wand 1.tmp.rtf"));
}

TEST_F(RecalcTest, MalformedRecordIsSkippedAndLogged) {
  Install(false);
  pos.mode = "badrecord";
  pile::test::LogCatcher log;
  EXPECT_EQ(Run(0), (RecalcStatus{1, 1, 0, 0}));
  ASSERT_EQ(pos.m_Results.size(), 1u);
  EXPECT_EQ(pos.m_Results[0].m_strTitle, "Moment");
  EXPECT_TRUE(log.Contains("Kaputt"));
}

TEST_F(RecalcTest, RedrawAfterARunWithoutOutput) {
  Install(false);
  Run(0, 1);
  EXPECT_EQ(pos.drawn2D, 1);
  Run(1, 1);
  EXPECT_EQ(pos.drawn2D, 1);
}

TEST_F(RecalcTest, SaveAlwaysSavesTheDocument) {
  Install(false);
  ASSERT_TRUE(g_RegSettings().SetInt("", "bSaveAlways", 1));
  Run(0);
  g_RegSettings().SetInt("", "bSaveAlways", 0);
  ASSERT_TRUE(fs::exists(docPath));
  const TD_HANDLE saved = TREEDOC_OpenDoc(docPath.c_str());
  EXPECT_NE(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(saved), "result"), 0u);
  TREEDOC_CloseDoc(saved);
}

TEST_F(RecalcTest, CalcAndExportWritesTheExportsOnce) {
  Install(false);
  pos.m_VarDef.AddEntry(CVarDef::MakeVariable("h", "Höhe", "", CDouble(2.0), 1));
  pos.CalcAndExport();
  pos.CalcAndExport();
  EXPECT_EQ(SolverCalls(), 1);
  EXPECT_TRUE(pos.HasCurrentResult());
  const TD_HANDLE exports = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "exports");
  const TD_HANDLE v = TREEDOC_FindFirstChild(exports, "value");
  ASSERT_NE(v, 0u);
  EXPECT_STREQ(TREEDOC_GetString(v, "desc"), "Höhe");
  EXPECT_EQ(TREEDOC_FindNextChild(v, "value"), 0u);
  // The variables of the definitions reach the position's parser.
  ASSERT_NE(pos.m_Parser.FindVariable("h"), nullptr);
  EXPECT_EQ(pos.m_Parser.FindVariable("h")->value, 2.0);
}

class Windows : public pile::PositionWindows, public pile::RichTextWindows {
 public:
  bool IsWindow(void* w) override { return w == &view; }
  void SelectTab(void*, int) override {}
  void GotoCell(void*, int, pile::PageGrid, int, int) override {}
  void RestorePerspective3D(void*) override {}
  void LoadRichTextFile(void*, const std::string& file) override { shown = "file " + file; }
  void SetText(void*, const std::string& text) override { shown = "text " + text; }
  int view = 0;
  std::string shown;
};

TEST_F(RecalcTest, ShowOutputInAView) {
  Install(false);
  Windows w;
  pile::SetPositionWindows(&w);
  pile::SetRichTextWindows(&w);
  int notAView = 0;
  pos.ShowOutput(&notAView);
  EXPECT_EQ(SolverCalls(), 0);
  pos.ShowOutput(&w.view);
  EXPECT_EQ(SolverCalls(), 1);
  // The report of the run, waiting to go beside the position.
  EXPECT_EQ(w.shown, "file " + pos.GetCurrentOutputFile());
  EXPECT_EQ(Written(), "{\\rtf1 solver}");
  // A solver that writes no output: the view says so.
  pos.mode = "none";
  pos.value = 9.0;
  pos.ShowOutput(&w.view);
  EXPECT_EQ(w.shown, "text \n\nAusgabedatei nicht vorhanden!");
  pile::SetPositionWindows(nullptr);
  pile::SetRichTextWindows(nullptr);
}

TEST_F(RecalcTest, RecalcAndOpenOutputAlwaysCalculates) {
  Install(false);
  // The viewer of the settings is a script that notes the file it got, a
  // line each, in one write; the viewers run on their own, in any order.
  const fs::path marker = pile::test::TempBase() / "opened.txt";
  fs::path viewer = g_RegSettings().GetViewerProgram();
  if (viewer.extension() == ".exe") viewer.replace_extension();
  pile::test::WriteFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + marker.string() + "'\n");
  fs::permissions(viewer, fs::perms::owner_all);

  pos.OpenOutput();
  EXPECT_EQ(SolverCalls(), 1);
  const std::string first = pos.GetCurrentOutputFile();
  pos.RecalcAndOpenOutput();
  EXPECT_EQ(SolverCalls(), 2);
  std::multiset<std::string> opened;
  ASSERT_TRUE(pile::test::WaitUntil([&] {
    std::istringstream lines(pile::test::ReadFile(marker));
    opened.clear();
    for (std::string line; std::getline(lines, line) && !lines.eof();) opened.insert(line);
    return opened.size() == 2;
  }));
  EXPECT_EQ(opened, (std::multiset<std::string>{first, pos.GetCurrentOutputFile()}));
}

// --- Output file names -----------------------------------------------------

TEST(OutputFileNameTest, OnlyTheFinalExtensionIsReplaced) {
  struct Case {
    const char* doc;
    const char* output;
  };
  const Case cases[] = {
      {"/P/Wand 1.kvx", "/P/Wand 1.rtf"},
      {"/P/Wand 1.KVX", "/P/Wand 1.rtf"},
      {"/P/A.kvx/Pos 1.Kvx", "/P/A.kvx/Pos 1.rtf"},
      {"/P/Mixed Case/Pos.kvx", "/P/Mixed Case/Pos.rtf"},
      {"/P/Pos.txt", "/P/Pos.txt.rtf"},
  };
  for (const Case& c : cases) {
    TestPosition pos;
    pos.m_hDoc = TREEDOC_CreateDoc(c.doc);
    EXPECT_EQ(pos.GetOutputFileName(), c.output) << c.doc;
    EXPECT_NE(pos.GetOutputFileName(), c.doc);
    TREEDOC_CloseDoc(pos.m_hDoc);
  }
  TestPosition unnamed;
  unnamed.m_hDoc = TREEDOC_CreateDoc("");
  EXPECT_EQ(unnamed.GetOutputFileName(), "");
  TREEDOC_CloseDoc(unnamed.m_hDoc);
}

// All macro runs of one calculation share one time: a report whose twelve
// formulas call a looping macro spends it in the first call, and the other
// eleven are skipped, each marked as a failed formula is, the log saying
// so once.
TEST_F(RecalcTest, TheMacroRunsOfOneCalculationShareOneTime) {
  Install(false);
  const ReportEditorOn editor(std::chrono::seconds(1), std::chrono::milliseconds(200));
  std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;"
                       "\\red7\\green13\\blue255;}\\pard\\cf2 ";
  for (int i = 1; i <= 12; ++i) report += "x" + std::to_string(i) + " = @Schleife() = 0\\par\r\n";
  report += "\\cf1 Ende\\par\r\n}";
  pos.m_eTxtData.GetRtfBuffer().SetText(report, false);
  pos.m_eTxtData.SetEmpty(0);
  MACRORUN_AddMacro(pos.m_eTxtData.GetMacroSession(), "function Schleife() while true do end end");
  pile::test::LogCatcher log;
  Run(1);
  const std::string text(pos.m_eTxtData.GetRtfBuffer().RtfText());
  EXPECT_EQ(pile::test::CountOf(text, "Makro 'Schleife' abgebrochen: Zeit f\\'fcr Makros dieses Befehls"), 1u) << text;
  EXPECT_EQ(pile::test::CountOf(text, "Makro 'Schleife' \\'fcbersprungen: Zeit f\\'fcr Makros dieses Befehls"), 11u);
  std::size_t skips = 0;
  for (const std::string& line : log.lines) skips += line.find("übersprungen") != std::string::npos ? 1 : 0;
  EXPECT_EQ(skips, 1u);
}

// A report whose formulas give other results at each evaluation (a
// counter, a looping macro stopped by the time of the command): the input
// is saved with the results the output shows, and the results stay
// current.
TEST_F(RecalcTest, TheInputKeepsTheReportItsOutputShows) {
  Install(true);
  const ReportEditorOn editor(std::chrono::milliseconds(100), std::chrono::milliseconds(250));
  pos.m_eTxtData.GetRtfBuffer().SetText(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}"
      "\\pard\\cf2 z = @Zaehler() = 0\\par\r\nx = @Schleife() = 0\\par\r\n\\cf1 Ende\\par\r\n}",
      false);
  pos.m_eTxtData.SetEmpty(0);
  pos.m_eTxtData.SetDocumentMacro("function Zaehler() n = (n or 0) + 1 return n end\n"
                                  "function Schleife() while true do end end\n");
  pos.m_eTxtData.LoadMacros(1);
  pos.CalcAndExport();
  EXPECT_TRUE(pos.HasCurrentResult());
  const TD_HANDLE eTXT = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "eTXT");
  std::string stored(static_cast<std::size_t>(TREEDOC_GetBinDataLength(eTXT, "rtfData")), '\0');
  TREEDOC_GetBinData(eTXT, "rtfData", stored.data(), static_cast<int>(stored.size()));
  while (!stored.empty() && stored.back() == '\0') stored.pop_back();
  EXPECT_EQ(stored, pos.m_eTxtData.GetRtfBuffer().RtfText());
  EXPECT_EQ(stored.find("z = @Zaehler() = 0"), std::string::npos) << stored;
}

TEST(OutputFileNameTest, PrefaceFileKeepsTheFolderSpelling) {
  // The folder exists only in mixed case: a lower-cased path would not be
  // writable and the preface would be lost.
  const fs::path folder = pile::test::TempBase() / "Projekt A.KVX";
  fs::create_directories(folder);
  TestPosition pos;
  pos.m_hDoc = TREEDOC_CreateDoc((folder / "Pos 1.KVX").c_str());
  const auto e = [] { return CVarDef::MakeVariable("h", "Höhe", "", CDouble(2.0), 0); };
  pos.m_VarDef.AddEntry(e());
  pos.StoreVarDefRtf();
  const TD_HANDLE rtfFiles = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(pos.m_hDoc), "rtfFiles");
  EXPECT_GT(TREEDOC_GetBinDataLength(rtfFiles, "vardef"), 0);
  EXPECT_TRUE(fs::is_empty(folder));  // the temporary file is gone
  TREEDOC_CloseDoc(pos.m_hDoc);

  // A document without a file name still gets its preface.
  TestPosition unnamed;
  unnamed.m_hDoc = TREEDOC_CreateDoc("");
  unnamed.m_VarDef.AddEntry(e());
  unnamed.StoreVarDefRtf();
  EXPECT_GT(TREEDOC_GetBinDataLength(
                TREEDOC_FindFirstChild(TREEDOC_GetRootElement(unnamed.m_hDoc), "rtfFiles"), "vardef"),
            0);
  TREEDOC_CloseDoc(unnamed.m_hDoc);
}

// The pictures are named after the output file and wait beside it with the
// position: the save puts them in place (after the position), a position
// closed unsaved leaves the folder as it was.
TEST(OutputFileNameTest, SketchPicturesWaitBesideTheOutputFileUnderBareNames) {
  RecordingDrawer drawer;
  ScopedDrawer drawn(&drawer);
  const fs::path folder = pile::test::TempBase() / "Skizzen";
  fs::create_directories(folder);
  const auto names = [&folder] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  TestPosition pos;
  pos.m_hDoc = TREEDOC_CreateDoc((folder / "Pos 1.kvx").c_str());
  auto* canvas2D = reinterpret_cast<CPlotCanvas2D*>(&drawer);
  auto* canvas3D = reinterpret_cast<CPlotCanvas3D*>(&drawer);
  std::string name = "x";
  EXPECT_EQ(pos.SaveSketch2D(&name, canvas2D, 0), "");
  EXPECT_EQ(name, "");
  EXPECT_EQ(pos.drawn2D, 0);
  EXPECT_EQ(pos.SaveSketch2D(&name, canvas2D, 1), "Pos 12D.png");
  EXPECT_EQ(name, "Pos 12D.png");
  EXPECT_EQ(pos.drawn2D, 1);
  EXPECT_EQ(pos.SaveSketch3D(&name, canvas3D, 1), "Pos 13D.png");
  for (const char* sketch : {"Pos 12D.png", "Pos 13D.png"}) {
    const std::string waiting = TREEDOC_GetWaitingFile(pos.m_hDoc, (folder / sketch).c_str());
    EXPECT_EQ(fs::path(waiting).parent_path(), folder) << sketch;
    EXPECT_FALSE(fs::exists(folder / sketch)) << sketch;
  }
  EXPECT_EQ(pile::test::ReadFile(TREEDOC_GetWaitingFile(pos.m_hDoc, (folder / "Pos 13D.png").c_str())), "3D-Bild");
  ASSERT_EQ(TREEDOC_SaveDoc(pos.m_hDoc), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Pos 1.kvx", "Pos 12D.png", "Pos 13D.png"}));
  EXPECT_EQ(pile::test::ReadFile(folder / "Pos 12D.png"), "2D-Bild");
  // A picture that could not be drawn: no name, a log line, no failure;
  // drawn and not saved, it goes with the position's document.
  drawer.drawSucceeds = false;
  EXPECT_EQ(pos.SaveSketch2D(&name, canvas2D, 1), "");
  EXPECT_EQ(name, "");
  EXPECT_EQ(pos.SaveSketch3D(&name, nullptr, 1), "");
  drawer.drawSucceeds = true;
  EXPECT_EQ(pos.SaveSketch2D(&name, canvas2D, 1), "Pos 12D.png");
  TREEDOC_CloseDoc(pos.m_hDoc);
  EXPECT_EQ(names(), (std::vector<std::string>{"Pos 1.kvx", "Pos 12D.png", "Pos 13D.png"}));
  EXPECT_EQ(pile::test::ReadFile(folder / "Pos 12D.png"), "2D-Bild");
  // A position without a file name draws nothing.
  TestPosition unnamed;
  unnamed.m_hDoc = TREEDOC_CreateDoc("");
  const int before = drawer.pictures;
  EXPECT_EQ(unnamed.SaveSketch2D(&name, canvas2D, 1), "");
  EXPECT_EQ(drawer.pictures, before);
  TREEDOC_CloseDoc(unnamed.m_hDoc);
  // Two positions whose names differ only after a point draw two pictures.
  for (const char* file : {"wand.v1.kvx", "wand.v2.kvx"}) {
    TestPosition variant;
    variant.m_hDoc = TREEDOC_CreateDoc((folder / file).c_str());
    variant.SaveSketch2D(&name, canvas2D, 1);
    EXPECT_EQ(name, std::string(file).substr(0, 7) + "2D.png");
    TREEDOC_CloseDoc(variant.m_hDoc);
  }
}

}  // namespace
