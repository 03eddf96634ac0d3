// The report data: its element, events, macros, calculation and output.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/choice/Choice.h"
#include "reports/tests/ReportFixtures.h"
#include "platform/rtfkit/RtfKit.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"
#include "reports/eTXTRichEditRtf.h"

namespace fs = std::filesystem;

namespace {

using reports_test::Position;
using reports_test::Report;

std::string Text(const CeTXTSubData& r) { return std::string(r.GetRtfBuffer().RtfText()); }

// Macros that record the document events they hear.
constexpr const char* kRecorder = R"(
log = ""
function OnInitDocument(name, folder) log = log .. "init[" .. name .. "|" .. folder .. "] " end
function OnExitDocument(name, folder) log = log .. "exit[" .. name .. "] " end
function OnStartCalculation(name, folder) log = log .. "start " end
function OnEndCalculation(name, folder) log = log .. "end " end
function Log() return 0, log end
function Zwei(x) return 2 * x end
)";

// Log returns two values, 0 and the collected text, and the text is fetched as the string result
// of the call just made. The log is a global of the session, so it grows from one call to the
// next.
std::string Heard(const CeTXTSubData& r) {
  MACRORUN_Execute(r.GetMacroSession(), "Log");
  return MACRORUN_GetStrResult(r.GetMacroSession());
}

// The settings must be in place before a report loads its macros. The user file points to a name
// that does not exist, so only the given text is loaded.
void UseMacroFile(const std::string& text) {
  const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "VBScriptTEVO.bas", text);
  g_RegSettings().SetString("eTXT", "tevoMacroFile", file.string());
  g_RegSettings().SetString("eTXT", "userMacroFile", (pile::test::TempBase() / "fehlt.bas").string());
}

// The element is filled with everything a report stores, plus an attribute and a child the report
// does not know, to show that a round trip loses neither.
TEST(ReportDataTest, TheElementIsReadAndWrittenBack) {
  Position pos;
  const TD_HANDLE e = TREEDOC_AddChildElement(pos.input, "eTXT");
  // The stored text ends with a zero byte, which counts in the length and must come back too.
  const std::string rtf = Report("\\cf2 x = 2\\par\r\n") + std::string("\0", 1);
  TREEDOC_SetBinData(e, "rtfData", static_cast<int>(rtf.size()), rtf.data(), 0);
  // The length is given without the literal's own zero byte: "function f() e" has 14 characters.
  TREEDOC_SetBinData(e, "VBScript", 14, "function f() e", 0);
  TREEDOC_SetInt(e, "isEmpty", 0);
  TREEDOC_SetInt(e, "iPage", 7);
  TREEDOC_SetString(e, "unbekannt", "bleibt");
  const TD_HANDLE t = TREEDOC_AddChildElement(e, "tableProp");
  TREEDOC_SetInt(t, "nCol", 3);
  // Five widths are stored for three columns. nCol decides, so the last two are neither read nor
  // written back.
  for (int i = 0; i < 5; ++i) TREEDOC_SetInt(t, ("colWidth_" + std::to_string(i)).c_str(), 100 * (i + 1));
  TREEDOC_SetInt(t, "numOfDefaultText", 1);
  TREEDOC_SetString(t, "defaultText_0", "Text");
  const TD_HANDLE s = TREEDOC_AddChildElement(e, "searchReplaceSettings");
  TREEDOC_SetString(s, "searchStr", "Last");
  TREEDOC_SetInt(s, "bDirection", 0);
  const TD_HANDLE m = TREEDOC_AddChildElement(e, "matImportSettings");
  const TD_HANDLE pc = TREEDOC_AddChildElement(m, "pathCheck");
  TREEDOC_SetString(pc, "path", "Stahl\\S235");
  TREEDOC_SetInt(pc, "check", 1);
  const TD_HANDLE ev = TREEDOC_AddChildElement(TREEDOC_AddChildElement(e, "exportValues"), "exportValue");
  TREEDOC_SetString(ev, "varName", "x");
  // importValues is the old place for taken-over values. Reading moves them to the variable
  // definitions, and so WriteData leaves the group out.
  const TD_HANDLE old = TREEDOC_AddChildElement(TREEDOC_AddChildElement(e, "importValues"), "importValue");
  TREEDOC_SetString(old, "varPath", "Pos9\\q");
  TREEDOC_SetString(old, "varName", "q");
  TREEDOC_AddChildElement(e, "fremd");

  CeTXTSubData& r = pos.report;
  r.ReadData(e);
  r.ReadData(e);  // a second read replaces the text, it adds no block
  ASSERT_EQ(r.GetRtfBuffer().GetBlockCount(), 1);
  EXPECT_EQ(r.GetRtfBuffer().GetBlockSize(0), static_cast<int>(rtf.size()));
  EXPECT_EQ(r.iPage, 7);
  EXPECT_EQ(r.IsEmpty(), 0);
  EXPECT_EQ(r.GetDocumentMacro(), "function f() e");
  EXPECT_EQ(r.TableProp.colWidth, (std::vector<int>{100, 200, 300}));
  EXPECT_EQ(r.TableProp.defaultText, (std::vector<std::string>{"Text"}));
  EXPECT_EQ(r.searchStr, "Last");
  EXPECT_EQ(r.bDirection, 0);
  EXPECT_EQ(r.m_PathCheck.at("Stahl\\S235"), 1);
  ASSERT_EQ(r.m_ExportValues.size(), 1u);
  // The old take-overs joined the variable definitions, once.
  ASSERT_EQ(pos.vardef.GetCount(), 1);
  EXPECT_EQ(dynamic_cast<CVarDef::CVarDefImpVal*>(pos.vardef.GetEntry(0))->impVal.varPath, "Pos9\\q");

  const TD_HANDLE exports = TREEDOC_AddChildElement(TREEDOC_GetRootElement(pos.doc), "exports");
  const TD_HANDLE out = TREEDOC_AddChildElement(pos.input, "eTXT2");
  // Writing to a new element shows that unknown content is carried by the report itself and does
  // not merely remain in the old element.
  r.WriteData(out, exports);
  EXPECT_EQ(TREEDOC_GetBinDataLength(out, "rtfData"), static_cast<int>(rtf.size()));
  EXPECT_EQ(TREEDOC_GetBinDataLength(out, "VBScript"), 14);
  EXPECT_STREQ(TREEDOC_GetString(out, "unbekannt"), "bleibt");
  EXPECT_NE(TREEDOC_FindFirstChild(out, "fremd"), 0u);
  EXPECT_EQ(TREEDOC_FindFirstChild(out, "importValues"), 0u);
  const TD_HANDLE written = TREEDOC_FindFirstChild(out, "tableProp");
  EXPECT_EQ(TREEDOC_GetInt(written, "nCol"), 3);
  EXPECT_FALSE(TREEDOC_HasAttr(written, "colWidth_3"));
  // The export value without a description is written under its name.
  EXPECT_NE(TREEDOC_FindFirstChildWithAttr(exports, "desc", "x"), 0u);

  // A reset keeps the table and search settings.
  r.Reset();
  EXPECT_EQ(r.IsEmpty(), 1);
  EXPECT_EQ(r.GetRtfBuffer().GetBlockCount(), 0);
  EXPECT_EQ(r.GetDocumentMacro(), "");
  EXPECT_EQ(r.iPage, 1);
  EXPECT_EQ(r.TableProp.colWidth.size(), 3u);
  EXPECT_EQ(r.searchStr, "Last");
}

TEST(ReportDataTest, DamagedCountsAreRefusedAndNonRtfIsKept) {
  CeTXTSubData r;  // no position: no macros, no take-overs
  Position pos;
  const TD_HANDLE e = TREEDOC_AddChildElement(pos.input, "eTXT");
  // The explicit length is needed because a plain literal would end at the inner zero byte.
  // Thirteen characters are written out; the fourteenth byte is the literal's own terminator.
  const std::string garbage = std::string("kein RTF \x01\x02\0\xff", 14);
  TREEDOC_SetBinData(e, "rtfData", static_cast<int>(garbage.size()), garbage.data(), 0);
  const TD_HANDLE t = TREEDOC_AddChildElement(e, "tableProp");
  // A negative count is refused and the widths actually present are counted instead: colWidth_0
  // and colWidth_1 give 2.
  TREEDOC_SetInt(t, "nCol", -3);
  TREEDOC_SetInt(t, "colWidth_0", 500);
  TREEDOC_SetInt(t, "colWidth_1", 600);
  // Far too large a count is treated the same way: it is refused, and the one text that exists is
  // read.
  TREEDOC_SetInt(t, "numOfDefaultText", 2000000);
  TREEDOC_SetString(t, "defaultText_0", "a");
  TREEDOC_AddChildElement(TREEDOC_AddChildElement(e, "importValues"), "importValue");
  std::vector<std::string> log;
  pile::choice::SetLogSink([&](const std::string& line) { log.push_back(line); });
  r.ReadData(e);
  pile::choice::SetLogSink(nullptr);
  EXPECT_EQ(r.TableProp.colWidth, (std::vector<int>{500, 600}));
  EXPECT_EQ(r.TableProp.nCol, 2);
  EXPECT_EQ(r.TableProp.defaultText, (std::vector<std::string>{"a"}));
  // Each refused count leaves one line in the log, in the order of reading.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("\"nCol\""), std::string::npos);
  EXPECT_NE(log[1].find("\"numOfDefaultText\""), std::string::npos);
  const TD_HANDLE out = TREEDOC_AddChildElement(pos.input, "out");
  // A zero handle for the exports is accepted; the element is still written.
  r.WriteData(out, 0);
  std::string back(garbage.size(), '\0');
  TREEDOC_GetBinData(out, "rtfData", back.data(), static_cast<int>(back.size()));
  EXPECT_EQ(back, garbage);
  // The report belongs to no position, so the take-over in the element reaches no variable
  // definitions, not even those of the position that holds the element.
  EXPECT_EQ(pos.vardef.GetCount(), 0);
}

// The quotes in the folder and file names would end a string early if the event call were pasted
// together as macro text without escaping.
TEST(ReportDataTest, EventsHearTheirDocumentWithQuotesIntact) {
  UseMacroFile(kRecorder);
  const fs::path folder = pile::test::TempBase() / "Pro\"jekt";
  fs::create_directories(folder);
  Position pos(folder / "Pos \"3.kvx");
  const TD_HANDLE e = TREEDOC_AddChildElement(pos.input, "eTXT");
  const std::string rtf = Report("\\cf2 x = 2\\par\r\n");
  TREEDOC_SetBinData(e, "rtfData", static_cast<int>(rtf.size()), rtf.data(), 0);
  pos.report.ReadData(e);
  // The document's name comes without its extension, and reading the element fires the init event
  // once.
  EXPECT_EQ(Heard(pos.report), "init[Pos \"3|" + folder.string() + "] ");
  // The colour has blue in its high byte: 0xFF is blue 255, 0x0D green 13 and 0x07 red 7, the
  // values of the formula entry in the colour table.
  EXPECT_EQ(pos.report.Calculate(&pos.report.GetRtfBuffer(), 0xFF0D07, &pos.report, -1), 0);
  pos.report.WriteData(e, 0);
  // Calculation brackets its work with start and end, and writing fires the exit event. The init
  // entry is still there because the session lives as long as the report.
  EXPECT_EQ(Heard(pos.report), "init[Pos \"3|" + folder.string() + "] start end exit[Pos \"3] ");

  // A copy has a session of its own, with the same macros, and no events.
  CeTXTSubData copy(pos.report);
  EXPECT_NE(copy.GetMacroSession(), pos.report.GetMacroSession());
  EXPECT_EQ(MACRORUN_Execute(copy.GetMacroSession(), "Zwei( 4)"), 8.0);
  copy.WriteData(e, 0);
  // The copy loaded the macros, which set the log to an empty text, but neither copying nor
  // writing it fires an event.
  EXPECT_EQ(Heard(copy), "");
  // A report without a position runs no macros at all.
  CeTXTSubData alone;
  alone.ReadData(e);
  // The element was read, but without a position no macros were loaded, so the call finds no Zwei
  // and gives 0.
  EXPECT_EQ(MACRORUN_Execute(alone.GetMacroSession(), "Zwei( 4)"), 0.0);
}

TEST(ReportDataTest, CalculationDefinesVariablesAndUpdatesExportValues) {
  UseMacroFile(kRecorder);
  Position pos;
  CeTXTSubData& r = pos.report;
  // h is 2 and Zwei(3) gives 6, so b becomes 12. The old result 0.0 has one decimal, and the new
  // one is written with one as well: 12.0.
  r.GetRtfBuffer().SetText(Report("\\cf2 h = 2\\par\r\nb = h*@Zwei(3) = 0.0\\par\r\n\\cf0 "), false);
  // The text was set directly and not through ReadData, so the macros have to be loaded here
  // before the formula can call Zwei.
  r.LoadMacros(1);
  r.m_ExportValues = {{"Breite", "b", "m", 0.0}, {"Alt", "weg", "m", 1.0}};
  pos.parser.SetVariable("vorher", "", "", 1.0);
  EXPECT_EQ(r.Calculate(&r.GetRtfBuffer(), 0xFF0D07, &r, -1), 0);
  EXPECT_NE(Text(r).find("b = h*@Zwei(3) = 12.0\\par"), std::string::npos) << Text(r);
  EXPECT_EQ(pos.parser.FindVariable("vorher"), nullptr);  // the parser starts empty
  ASSERT_NE(pos.parser.FindVariable("b"), nullptr);
  ASSERT_EQ(r.m_ExportValues.size(), 1u);  // "weg" is not defined: dropped
  EXPECT_DOUBLE_EQ(r.m_ExportValues[0].val, 12.0);
  // Two export values of one description end as one value, the later one.
  r.m_ExportValues.push_back({"Breite", "h", "m", 2.0});
  const TD_HANDLE exports = TREEDOC_AddChildElement(TREEDOC_GetRootElement(pos.doc), "exports");
  r.WriteData(TREEDOC_AddChildElement(pos.input, "eTXT"), exports);
  int values = 0;
  for (TD_HANDLE v = TREEDOC_GetFirstChild(exports); v; v = TREEDOC_GetNextChild(v)) ++values;
  EXPECT_EQ(values, 1);
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(TREEDOC_FindFirstChild(exports, "value"), "val"), 2.0);

  // The editor's variables: taken-over values and, with 0, the report.
  pos.parser.RemoveAllVariables();
  r.DefineVariables(0);
  EXPECT_NE(pos.parser.FindVariable("b"), nullptr);
  // A buffer that is not one block is not calculated.
  CRtfBuffer two;
  two.AddBlock("a", 1);
  two.AddBlock("b", 1);
  // The result 10 tells this refusal from the 0 of a finished calculation.
  EXPECT_EQ(r.Calculate(&two, 0xFF0D07, &r, -1), 10);
}

TEST(ReportDataTest, FaultyMacrosGoToTheEditorAndFilesChangeOnlyWhenEdited) {
  // The parameter list is never closed and return is a reserved word, so the text cannot be
  // compiled.
  const std::string faulty = "function f(\n  return 1\nend\n";
  UseMacroFile(faulty);
  const fs::path file = pile::test::TempBase() / "VBScriptTEVO.bas";
  Position pos;
  // This editor stands in for the dialog: it records what it is shown, and an empty reply means
  // cancel.
  struct Editing : pile::macros::Editor {
    std::optional<std::string> Edit(const std::string&, const std::string& message, int line, int) override {
      seen.push_back(message);
      lines.push_back(line);
      if (reply.empty()) return std::nullopt;
      return reply;
    }
    std::vector<std::string> seen;
    std::vector<int> lines;
    std::string reply;
  } editor;
  // The previous editor is kept and set again below, because this one is a local object that must
  // not stay registered after the test.
  auto* old = pile::macros::SetEditor(&editor);
  // Cancel: the file stays as it was, byte for byte and in place.
  const auto before = fs::last_write_time(file);
  EXPECT_EQ(pos.report.LoadMacros(0), 0);
  EXPECT_EQ(pile::test::ReadFile(file), faulty);
  EXPECT_EQ(fs::last_write_time(file), before);
  ASSERT_EQ(editor.seen.size(), 1u);
  EXPECT_NE(editor.seen[0].find("VBScriptTEVO.bas:"), std::string::npos);
  EXPECT_GE(editor.lines[0], 1);
  // Flag 1 does not look.
  EXPECT_EQ(pos.report.LoadMacros(1), 1);
  // An edited text replaces the file; then it loads.
  editor.reply = "function f() return 1 end\n";
  // The call that saves an edited text still returns 0; only the next one finds the corrected file
  // and returns 1. Callers have to load again after an edit.
  EXPECT_EQ(pos.report.LoadMacros(0), 0);
  EXPECT_EQ(pile::test::ReadFile(file), editor.reply);
  EXPECT_EQ(pos.report.LoadMacros(0), 1);
  // A faulty document macro is replaced by the edited one.
  pos.report.SetDocumentMacro("x = = 1");
  editor.reply = "x = 1";
  EXPECT_EQ(pos.report.LoadMacros(0), 0);
  // The document macro lives in the report and not in a file, so the edited text replaces it
  // there.
  EXPECT_EQ(pos.report.GetDocumentMacro(), "x = 1");
  EXPECT_EQ(pos.report.LoadMacros(0), 1);
  pile::macros::SetEditor(old);
  std::string global, user;
  CeTXTSubData::GetMacroFilePaths(global, user);
  EXPECT_EQ(global, file.string());
}

// This runs the whole export to a file, with the built-in template set as the configured one.
TEST(ReportDataTest, TheExportIsRenumberedToTheTemplate) {
  const fs::path templ = pile::test::WriteFile(pile::test::TempBase() / "Vorlage.rtf", std::string(rtfkit::BuiltInTemplate()));
  rtfkit::SetString("Vorlage", templ.string());
  Position pos;
  CeTXTSubData& r = pos.report;
  r.GetRtfBuffer().SetText(Report("\\cf2 x = 2\\par\r\n\\cf1 Text /*verborgen*/\\par\r\n"), true);
  const fs::path out = pile::test::TempBase() / "pos 1.tmp.rtf";
  // The 5 is the number of the first page and comes out as \pgnstarts5.
  ASSERT_EQ(r.ExportRtf(out.string(), 0, 5, 0, &r.GetRtfBuffer()), 1);
  const std::string text = pile::test::ReadFile(out);
  // The template's tables and the formula colour after them, as entry 3.
  EXPECT_NE(text.find("{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red7\\green13\\blue255;}"),
            std::string::npos)
      << text;
  // The template uses 0 to 2, so the formula colour, entry 2 in the report, is added as 3 and its
  // references follow. The plain text keeps \cf1.
  EXPECT_NE(text.find("\\cf3 x = 2\\par"), std::string::npos) << text;
  EXPECT_NE(text.find("\\cf1 Text \\v verborgen\\v0 "), std::string::npos);
  EXPECT_NE(text.find("\\pgnstarts5"), std::string::npos);
  // The export closes the document again after the preparation has cut off the report's last
  // brace.
  EXPECT_EQ(text.back(), '}');
  // An unwritable folder: no file, 0.
  EXPECT_EQ(r.ExportRtf((pile::test::TempBase() / "fehlt" / "x.tmp.rtf").string(), 0, 1, 0, &r.GetRtfBuffer()), 0);
  // A failed export does not create the missing folder either.
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "fehlt"));
}

}  // namespace
