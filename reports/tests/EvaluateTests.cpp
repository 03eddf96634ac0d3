// Formula evaluation: reports in, rewritten reports out.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "reports/tests/ReportFixtures.h"
#include "platform/choice/Choice.h"
#include "foundation/Settings.h"
#include "reports/eTXTRichEditRtf.h"

namespace {

using Rtf = CeTXTRichEditRtf;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}
using reports_test::Buffer;
using reports_test::Report;

struct Evaluation {
  explicit Evaluation(MACRO_SESSION s = 0) : session(s) {}
  // The report's body after one evaluation (the header and the closing
  // brace cut off again).
  std::string operator()(const std::string& body) {
    CRtfBuffer b = Buffer(Report(body));
    Rtf::EvaluateRtf(b, Rtf::kFormulaColor, formulas, session, nullptr, &parser, nullptr);
    std::string text(b.RtfText());
    const std::string head = Report("");
    return text.substr(head.size() - 1, text.size() - head.size());
  }
  MACRO_SESSION session;
  CTEVOParser parser;
  std::vector<Rtf::CFormula> formulas;
};

TEST(EvaluateTest, ResultsAreWrittenInPlaceAndVariablesDefined) {
  Evaluation run;
  EXPECT_EQ(run("\\cf2 a = 2 [m]\\par\r\nb = a*3 = 0.00 [m]\\par\r\n2/3 = 0.000\\par\r\nF = 2/3 = #.##\\par\r\n"
                "c = a+1\\par\r\n\\cf0 Ende\\par\r\n"),
            "\\cf2 a = 2 [m]\\par\r\nb = a*3 = 6.00 [m]\\par\r\n2/3 = 0.667\\par\r\nF = 2/3 = 0.67\\par\r\n"
            "c = a+1\\par\r\n\\cf0 Ende\\par\r\n");
  ASSERT_NE(run.parser.FindVariable("b"), nullptr);
  EXPECT_DOUBLE_EQ(run.parser.FindVariable("b")->value, 6.0);
  EXPECT_EQ(run.parser.FindVariable("b")->unit, "m");
  EXPECT_DOUBLE_EQ(run.parser.FindVariable("c")->value, 3.0);
  EXPECT_EQ(run.formulas.size(), 5u);
}

// A zero byte inside the report is a byte of its text like any other: the
// formulas after it are evaluated, and nothing after it is lost.
TEST(EvaluateTest, AZeroByteInTheReportKeepsWhatFollows) {
  Evaluation run;
  const std::string zero(1, '\0');
  EXPECT_EQ(run("\\cf2 a = 2\\par\r\n" + zero + "b = a*3 = 0\\par\r\n\\cf0 Ende\\par\r\n"),
            "\\cf2 a = 2\\par\r\n" + zero + "b = a*3 = 6\\par\r\n\\cf0 Ende\\par\r\n");
}

TEST(EvaluateTest, EvaluatingTwiceGivesTheSameText) {
  for (const char* body : {"\\cf2 x = y*2 = 0.00 [m]\\par\r\n\\cf0 Text\\par\r\n",
                           "\\cf2 a = 1\\par\r\nx = y*2 = 0.00 [m]\\par\r\n\\cf0 Text\\par\r\n",
                           "\\f1\\cf2 a\\f0  = q\\par\r\n\\cf0 Text\\par\r\n",
                           "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cf2 z\\cell = u\\cell\\row\\pard\\cf0 x\\par\r\n"}) {
    SCOPED_TRACE(body);
    Evaluation run;
    const std::string once = run(body);
    EXPECT_NE(once.find("\\ulwave"), std::string::npos) << once;
    // The wave stands inside the line, after its colour word.
    EXPECT_EQ(once.find("\\ulwave\\cf2"), std::string::npos);
    Evaluation again;
    EXPECT_EQ(again(once), once);
  }
}

// Odd but legal RTF around results and marks: what one run writes, the
// next keeps.
TEST(EvaluateTest, ResultsAndMarksStayTextOfTheLine) {
  struct {
    const char* body;
    const char* once;
  } cases[] = {
      // A number right after a control word gets the word's blank.
      {"\\cf2 a = 2*3 = \\i0-4\\par\r\n\\cf0 ", "\\cf2 a = 2*3 = \\i0 6\\par\r\n\\cf0 "},
      // An old mark that carries a number leaves no digit behind.
      {"\\cf2 b = 7 = 0[(alt)]\\ulnone1\\par\r\n\\cf0 ", "\\cf2 b = 7 = 7\\par\r\n\\cf0 "},
      // A bracket never closed: the label goes to the end.
      {"\\cf2 c = @checkmax(1;2) = 0.00 [offen\\par\r\n\\cf0 ",
       "\\cf2 c = @checkmax(1;2) = 1.00 [offen[<2.00]\\par\r\n\\cf0 "},
      // The engine's own marker in the text is text.
      {"\\cf2 $$RESULT$$ d = 1 = 0\\par\r\n\\cf0 ", "\\cf2 $$RESULT$$ d = 1 = 1\\par\r\n\\cf0 "},
  };
  for (const auto& c : cases) {
    const std::string once = Evaluation()(c.body);
    EXPECT_EQ(once, c.once) << c.body;
    EXPECT_EQ(Evaluation()(once), once);
  }
}

TEST(EvaluateTest, ChecksAndReinforcement) {
  EXPECT_EQ(Evaluation()("\\cf2 n = @checkmax(12.004;12) = 0.00 [x]\\par\r\n\\cf0 "),
            "\\cf2 n = @checkmax(12.004;12) = 12.00 [<12.00]\\par\r\n\\cf0 ");
  EXPECT_EQ(Evaluation()("\\cf2 n = @checkmax(12.006;12) = 0.00 [x]\\par\r\n\\cf0 "),
            "\\cf2 n = @checkmax(12.006;12) = 12.01 [<12.00 Nicht erf\\'fcllt!]\\par\r\n\\cf0 ");
  EXPECT_EQ(Evaluation()("\\cf2 m = @checkmin(0.5) = 0.0\\par\r\n\\cf0 "),
            "\\cf2 m = @checkmin(0.5) = 0.5[>1.0 Nicht erf\\'fcllt!]\\par\r\n\\cf0 ");
  Evaluation run;
  EXPECT_EQ(run("\\cf2 As = @druckeas(4;12) = 0.00000 [cm\\'b2]\\par\r\n\\cf0 "),
            "\\cf2 As = @druckeas(4;12) = 4.52389 [gew\\'e4hlt: 4 \\f1 \\'c6\\f0  12]\\par\r\n\\cf0 ");
  EXPECT_DOUBLE_EQ(run.parser.FindVariable("As")->value, 0.36 * 3.1415927 * 4);
  EXPECT_EQ(run("\\cf2 ab = @druckeasb(2;10;15) = 0.00\\par\r\n\\cf0 "),
            "\\cf2 ab = @druckeasb(2;10;15) = 10.47[2-schnittig, \\f1 \\'c6\\f0  10 alle 15.0 cm]\\par\r\n\\cf0 ");
  // Without a Symbol font in the report: the placeholder.
  CRtfBuffer b = Buffer("{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\cf1 As = @druckeas(4;12) = 0.00\\par\r\n\\cf0}");
  std::vector<Rtf::CFormula> f;
  Rtf::EvaluateRtf(b, Rtf::kFormulaColor, f, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(b.RtfText().find("= 4.52[gew\\'e4hlt: 4 $SYMBOL_D$ 12]"), std::string::npos) << b.RtfText();
}

TEST(EvaluateTest, SumsMaxMinAndExactArguments) {
  Evaluation run;
  EXPECT_EQ(run("\\cf2 1,5\\par\r\n2\\par\r\n3\\par\r\ns = SUMME(3) = 0.0\\par\r\n\\cf0 "),
            "\\cf2 1,5\\par\r\n2\\par\r\n3\\par\r\ns = SUMME(3) = 6.5\\par\r\n\\cf0 ");
  EXPECT_EQ(run("\\cf2 9\\par\r\n\\cf0 /*S+*/\\cf2 4\\par\r\n5\\par\r\n\\cf0 /*S-*/\\par\r\n\\cf2 t = summe = 0\\par\r\n\\cf0 "),
            "\\cf2 9\\par\r\n\\cf0 /*S+*/\\cf2 4\\par\r\n5\\par\r\n\\cf0 /*S-*/\\par\r\n\\cf2 t = summe = 9\\par\r\n\\cf0 ");
  EXPECT_EQ(run("\\cf2 g = SUMME(99) = 1\\par\r\n\\cf0 "), "\\cf2 g = SUMME(99) = 0\\par\r\n\\cf0 ");
  // A SUMME inside its range adds the lines above it, not its own result.
  Evaluation inside;
  const std::string body = "\\cf0 /*S+*/\\cf2 4\\par\r\n5\\par\r\nu = SUMME = 0\\par\r\n\\cf0 /*S-*/\\par\r\n";
  const std::string once = inside(body);
  EXPECT_NE(once.find("u = SUMME = 9\\par"), std::string::npos) << once;
  EXPECT_EQ(Evaluation()(once), once);
  EXPECT_EQ(run("\\cf2 k = @max(3;5)*2 + @MIN(7;-1;4) = 0\\par\r\n\\cf0 "),
            "\\cf2 k = @max(3;5)*2 + @MIN(7;-1;4) = 9\\par\r\n\\cf0 ");
  // Arguments enter the expression exactly, not with six digits.
  EXPECT_EQ(run("\\cf2 p = @max(123456.7;1) = 0.0\\par\r\n\\cf0 "),
            "\\cf2 p = @max(123456.7;1) = 123456.7\\par\r\n\\cf0 ");
  Rtf::CFormula empty;
  empty.m_strExpression = "4@min()";
  std::vector<Rtf::CFormula> list{empty};
  Rtf::ExpandFunctions(list, 0, 0, &run.parser);
  EXPECT_EQ(list[0].m_strExpression, "4");
}

TEST(EvaluateTest, TooFewArgumentsMarkTheFormulaAndTheRunGoesOn) {
  Evaluation run;
  EXPECT_EQ(run("\\cf2 c = @checkmax() = 0.00\\par\r\nd = 2*3 = 0\\par\r\n\\cf0 "),
            "\\cf2\\ulwave c = @checkmax() = 0.00[(Zu wenige Argumente f\\'fcr checkmax)]\\ulnone \\par\r\n"
            "d = 2*3 = 6\\par\r\n\\cf0 ");
}

TEST(EvaluateTest, RedefinitionsAreMarkedAsTheSettingsSay) {
  const std::string body = "\\cf2 a = 1\\par\r\na = 2\\par\r\n\\cf0 ";
  const std::string marked =
      "\\cf2 a = 1\\par\r\n\\ulwave a = 2[(a wird \\'fcberschrieben mit 2.00)]\\ulnone \\par\r\n\\cf0 ";
  struct {
    int gen, overwritten;
    bool marks;
  } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    g_RegSettings().SetInt("eTXT", "bGenErrors", c.gen);
    g_RegSettings().SetInt("eTXT", "bVariableOverwritten", c.overwritten);
    Evaluation run;
    EXPECT_EQ(run(body), c.marks ? marked : body) << c.gen << c.overwritten;
  }
  g_RegSettings().SetInt("eTXT", "bGenErrors", 1);
  g_RegSettings().SetInt("eTXT", "bVariableOverwritten", 1);
  // Unknown names: code 32, governed by "bUnknownVar".
  Evaluation unknown;
  EXPECT_NE(unknown("\\cf2 x = zz*2 = 0\\par\r\n\\cf0 ").find("\\ulwave"), std::string::npos);
  g_RegSettings().SetInt("eTXT", "bUnknownVar", 0);
  Evaluation quiet;
  EXPECT_EQ(quiet("\\cf2 x = zz*2 = 0\\par\r\n\\cf0 ").find("\\ulwave"), std::string::npos);
  g_RegSettings().SetInt("eTXT", "bUnknownVar", 1);
}

// A message of an earlier run is replaced by the new one; what looks like
// a message in the line's own text stays, and the text is a fixed point.
TEST(EvaluateTest, AnEarlierMessageIsReplacedAndTheLinesOwnBracketsStay) {
  struct {
    const char* body;
    const char* kept;  // the line's own text that every run must keep
    std::size_t opens;  // "[(" in the line's own text and its message
  } cases[] = {
      {"\\cf2 a = 1\\par\r\na = 2 [(] r = 0.0 [m]\\par\r\n\\cf0 ", "[(] r = ", 2},
      {"\\cf2 c = 1 x)] = 0\\par\r\n\\cf0 ", "1 x)] = ", 1},
  };
  for (const auto& c : cases) {
    const std::string once = Evaluation()(c.body);
    EXPECT_NE(once.find(c.kept), std::string::npos) << once;
    std::size_t opens = 0;
    for (std::size_t at = once.find("[("); at != std::string::npos; at = once.find("[(", at + 1)) ++opens;
    EXPECT_EQ(opens, c.opens) << once;
    EXPECT_EQ(Evaluation()(once), once);
  }
}

TEST(EvaluateTest, MacroFunctionsGiveValuesTextsAndErrors) {
  const MACRO_SESSION s = MACRORUN_StartSession();
  MACRORUN_AddMacro(s, "function Doppelt(x) return x * 2, \"zwei mal \" .. x end\n"
                       "function Genau(x) return x end\n");
  Evaluation run(s);
  EXPECT_EQ(run("\\cf2 y = @Doppelt(3) = 0 [alt]\\par\r\n\\cf0 "),
            "\\cf2 y = @Doppelt(3) = 6 [zwei mal 3]\\par\r\n\\cf0 ");
  EXPECT_EQ(run("\\cf2 z = @genau(123456.7) + 0 = 0.0\\par\r\n\\cf0 "),
            "\\cf2 z = @genau(123456.7) + 0 = 123456.7\\par\r\n\\cf0 ");
  EXPECT_EQ(run("\\cf2 w = @Fehlt(1) = 0\\par\r\n\\cf0 "),
            "\\cf2\\ulwave w = @Fehlt(1) = 0[(Funktion 'Fehlt' nicht gefunden)]\\ulnone \\par\r\n\\cf0 ");
  MACRORUN_EndSession(s);
}

// The log lines written while it lives.
struct LogCapture {
  LogCapture() { pile::choice::SetLogSink([this](const std::string& line) { lines.push_back(line); }); }
  ~LogCapture() { pile::choice::SetLogSink(nullptr); }
  std::vector<std::string> lines;
};

// A text result or error of a macro longer than 1 MiB is cut there, at a
// whole character, and the log names the formula.
TEST(EvaluateTest, MacroTextsLongerThanAMebibyteAreCutAndSaidSo) {
  const MACRO_SESSION s = MACRORUN_StartSession();
  MACRORUN_AddMacro(s, "function Lang() return 1, ('ä'):rep(600000) .. 'ENDE' end\n"
                       "function Kaputt() error(('x'):rep(3 << 20), 0) end\n"
                       "function Kurz() return 2, ('k'):rep(1 << 20) end\n");
  LogCapture log;
  Evaluation run(s);
  const std::string out = run("\\cf2 a = @Lang() = 0\\par\r\nb = @Kaputt() = 0\\par\r\nc = @Kurz() = 0\\par\r\n\\cf0 ");
  EXPECT_EQ(out.find("ENDE"), std::string::npos);
  // 524288 two-byte characters, each written as one escape.
  EXPECT_EQ(Count(out, "\\'e4"), 524288u);
  EXPECT_EQ(Count(out, "x"), std::size_t{1} << 20);
  EXPECT_EQ(Count(out, "k"), std::size_t{1} << 20);  // exactly 1 MiB stays whole
  const std::vector<std::string> expected = {
      "Formel \"a = @Lang() = 0\": Ergebnis des Makros länger als 1 MiB, nach 1 MiB abgeschnitten",
      "Makro 'Kaputt' fehlgeschlagen: " + std::string(500, 'x') + " ...",  // the macro's error, cut for the log
      "Formel \"b = @Kaputt() = 0\": Fehlertext des Makros länger als 1 MiB, nach 1 MiB abgeschnitten",
  };
  EXPECT_EQ(log.lines, expected);
  MACRORUN_EndSession(s);
}

// Once a command's time for macros is spent, every further formula that
// calls a macro is skipped and marked as a failed one is.
TEST(EvaluateTest, FormulasSkippedWhenTheCommandsMacroTimeIsSpentAreMarked) {
  const MACRO_SESSION s = MACRORUN_StartSession();
  MACRORUN_AddMacro(s, "function Drei() return 3 end\n");
  Evaluation run(s);
  EXPECT_EQ(run("\\cf2 y = @Drei() = 0\\par\r\n\\cf0 "), "\\cf2 y = @Drei() = 3\\par\r\n\\cf0 ");
  const auto old = pile::macros::SetCommandTimeLimit(std::chrono::milliseconds(0));
  {
    LogCapture log;
    const pile::macros::CommandBudget command;
    EXPECT_EQ(run("\\cf2 y = @Drei() = 0\\par\r\nz = @Drei() = 0\\par\r\n\\cf0 "),
              "\\cf2\\ulwave y = @Drei() = 0[(Makro 'Drei' \\'fcbersprungen: Zeit f\\'fcr Makros dieses Befehls "
              "aufgebraucht (Grenze 0 s))]\\ulnone \\par\r\n"
              "\\ulwave z = @Drei() = 0[(Makro 'Drei' \\'fcbersprungen: Zeit f\\'fcr Makros dieses Befehls "
              "aufgebraucht (Grenze 0 s))]\\ulnone \\par\r\n\\cf0 ");
    EXPECT_EQ(log.lines.size(), 1u);
  }
  pile::macros::SetCommandTimeLimit(old);
  MACRORUN_EndSession(s);
}

// Once a document's macros have spent one command's time, its formulas
// that call a macro are skipped and marked in every later command, the log
// saying so once.
TEST(EvaluateTest, FormulasOfADocumentWhoseMacroTimeIsSpentAreMarked) {
  const auto oldRun = pile::macros::SetTimeLimit(std::chrono::milliseconds(50));
  const auto oldCommand = pile::macros::SetCommandTimeLimit(std::chrono::milliseconds(50));
  const MACRO_SESSION s = MACRORUN_StartSession();
  MACRORUN_AddMacro(s, "function Drei() return 3 end function Schleife() while true do end end\n");
  {
    const pile::macros::CommandBudget opening;
    MACRORUN_Execute(s, "Schleife");
  }
  Evaluation run(s);
  for (int command = 0; command < 2; ++command) {
    LogCapture log;
    const pile::macros::CommandBudget calculation;
    EXPECT_EQ(run("\\cf2 y = @Drei() = 0\\par\r\n\\cf0 "),
              "\\cf2\\ulwave y = @Drei() = 0[(Makro 'Drei' \\'fcbersprungen: Zeit f\\'fcr Makros dieses Dokuments "
              "aufgebraucht (Grenze 0.05 s))]\\ulnone \\par\r\n\\cf0 ");
    EXPECT_EQ(log.lines.size(), command == 0 ? 1u : 0u);
  }
  pile::macros::SetCommandTimeLimit(oldCommand);
  pile::macros::SetTimeLimit(oldRun);
  MACRORUN_EndSession(s);
}

TEST(EvaluateTest, ParsersPathsAndTheWrittenBlock) {
  CTEVOParser parent;
  parent.SetVariable("h", "", "m", 2.0);
  CRtfBuffer b = Buffer(Report("\\cf2 x = h*2 = 0\\par\r\n\\cf0 "));
  std::vector<Rtf::CFormula> f;
  Rtf::EvaluateRtf(b, Rtf::kFormulaColor, f, 0, &parent, nullptr, nullptr);
  EXPECT_NE(b.RtfText().find("x = h*2 = 4\\par"), std::string::npos);
  EXPECT_EQ(parent.FindVariable("x"), nullptr);  // a temporary parser took it
  // The block holds the text and its zero.
  ASSERT_EQ(b.GetBlockCount(), 1);
  EXPECT_EQ(static_cast<std::size_t>(b.GetBlockSize(0)), b.RtfText().size() + 1);
  EXPECT_EQ(b.GetBlock(0)[b.GetBlockSize(0) - 1], '\0');

  CTEVOParser own;
  Rtf::EvaluateRtf(b, Rtf::kFormulaColor, f, 0, &parent, &own, "Bericht");
  ASSERT_NE(own.FindVariable("x"), nullptr);
  EXPECT_EQ(own.FindVariable("x")->path, "Bericht\\x");
  EXPECT_EQ(own.GetParent(), &parent);
}

}  // namespace
