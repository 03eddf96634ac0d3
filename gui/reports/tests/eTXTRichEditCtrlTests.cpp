// The report control off screen: placeholders after a stream-in, hiding a
// selection, marking a sum range, the formula colour, a table inserted and
// found again by the formula engine, its widths and rows rewritten, a
// formula's value selected.
#include "gui/reports/eTXTRichEditCtrl.h"

#include <gtest/gtest.h>

#include <QTextCursor>

#include "platform/choice/Choice.h"
#include "testsupport/TestSupport.h"

namespace {

using pile::test::Choices;

const std::string kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\\pard\\f0\\fs20 ";

void Load(CeTXTRichEditCtrl& c, const std::string& body) {
  CRtfBuffer b;
  const std::string text = kHead + body + "}";
  b.AddBlock(text.data(), static_cast<int>(text.size()));
  c.SetRtf(b, false);
}

std::string Rtf(CeTXTRichEditCtrl& c) {
  CRtfBuffer b;
  c.GetRtf(b, false);
  return std::string(b.Text(0));
}

TEST(eTXTRichEditCtrlTest, PlaceholdersAreExpandedAndCommandsCollected) {
  CeTXTRichEditCtrl c;
  Load(c, "Stab $SYMBOL_D$ 12\\par $FC2$x = 1,5$FC0$ Text\\par $R$Rechts\\par "
          "\\v $C_LT(\"Pos 1\",\"q\")\\v0\\par ");
  const std::string text = c.GetText();
  EXPECT_EQ(text.find('$'), text.rfind("$C_LT"));  // only the command's "$" is left
  const std::string rtf = Rtf(c);
  EXPECT_NE(rtf.find("\\f1\\'c6\\f0 "), std::string::npos) << rtf;  // Symbol code 198, the diameter
  EXPECT_NE(rtf.find(" x = 1,5\\cf0  Text"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\qr Rechts"), std::string::npos) << rtf;
  EXPECT_EQ(c.m_Commands, (std::vector<std::string>{"LT|Pos 1|q"}));
  // The coloured text is a formula of the report.
  CRtfBuffer b;
  c.GetRtf(b, false);
  std::vector<CeTXTRichEditRtf::CFormula> formulas;
  CeTXTRichEditRtf::ParseFormulas(b, formulas, CeTXTRichEditRtf::kFormulaColor);
  ASSERT_EQ(formulas.size(), 1u);
  EXPECT_EQ(formulas[0].m_strText, "x = 1,5");
}

TEST(eTXTRichEditCtrlTest, MarksWrapTheSelectionAndKeepItSelected) {
  CeTXTRichEditCtrl c;
  Load(c, "eins zwei drei\\par ");
  c.SetSelection(5, 9);  // "zwei"
  c.HideSelection();
  EXPECT_EQ(c.GetText().substr(0, 18), "eins /*zwei*/ drei");
  long s = 0, e = 0;
  c.GetSelection(s, e);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 13);  // end + 4
  c.SetSelection(0, 4);
  c.MarkSumRange();
  EXPECT_EQ(c.GetText().substr(0, 16), "/*S+*/eins/*S-*/");
  c.GetSelection(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 16);  // end + 12
  // Nothing selected: the message, no change.
  const std::string before = c.GetText();
  c.SetSelection(3, 3);
  Choices().Expect("zu verbergenden Text", pile::choice::IDOK);
  c.HideSelection();
  Choices().Expect("aufsummiert", pile::choice::IDOK);
  c.MarkSumRange();
  EXPECT_EQ(c.GetText(), before);
}

TEST(eTXTRichEditCtrlTest, FormulaColourOnAndOffAndATableInserted) {
  CeTXTRichEditCtrl c;
  Load(c, "h = 2\\par ");
  c.SetSelection(0, 5);
  c.SetFormulaColor(true);
  CRtfBuffer b;
  c.GetRtf(b, false);
  std::vector<CeTXTRichEditRtf::CFormula> formulas;
  CeTXTRichEditRtf::ParseFormulas(b, formulas, CeTXTRichEditRtf::kFormulaColor);
  ASSERT_EQ(formulas.size(), 1u);
  c.SetSelection(0, 5);
  c.SetFormulaColor(false);
  c.GetRtf(b, false);
  formulas.clear();
  CeTXTRichEditRtf::ParseFormulas(b, formulas, CeTXTRichEditRtf::kFormulaColor);
  EXPECT_TRUE(formulas.empty()) << b.Text(0);

  // A table from the take-over protocol's cells.
  c.SetSelection(-1, -1);
  const int widths[] = {3000, 1000, 2000};
  c.InsertTable(1, 3, widths, {"\\cf2 q", "==", "\\qr 2.50"});
  c.GetRtf(b, false);
  formulas.clear();
  CeTXTRichEditRtf::ParseFormulas(b, formulas, CeTXTRichEditRtf::kFormulaColor);
  ASSERT_EQ(formulas.size(), 1u) << b.Text(0);
  EXPECT_EQ(formulas[0].m_strText, "q == 2.50");
  std::vector<COleRichEditCtrl::CRtfTableRow> rows;
  EXPECT_EQ(COleRichEditCtrl::ParseTableRows(b.Text(0), rows), 1);
  EXPECT_EQ(rows[0].cellx, (std::vector<int>{3000, 4000, 6000}));
}

TEST(eTXTRichEditCtrlTest, CellWidthsOfTheSelectionMoveAndItsRowsAreWrittenAnew) {
  CeTXTRichEditCtrl c;
  Load(c, "Kopf\\par ");
  c.SetSelection(-1, -1);
  const int widths[] = {1000, 1500};
  c.InsertTable(2, 2, widths, {"A", "B", "C", "D"});
  c.SetSelection(0, -1);
  long s = 0, e = 0;
  c.GetSelection(s, e);
  // 1000 → 2500 and 2500 → 4000 at once: the first boundary is not moved
  // twice, and "\cellx100" leaves "\cellx1000" alone.
  c.ReplaceCellWidths({100, 1000, 2500}, {200, 2500, 4000});
  long s2 = 0, e2 = 0;
  c.GetSelection(s2, e2);
  EXPECT_EQ(s2, s);
  EXPECT_EQ(e2, e);
  std::vector<COleRichEditCtrl::CRtfTableRow> rows;
  ASSERT_EQ(COleRichEditCtrl::ParseTableRows(Rtf(c), rows), 2) << Rtf(c);
  for (const auto& row : rows) EXPECT_EQ(row.cellx, (std::vector<int>{2500, 4000}));
  EXPECT_EQ(c.GetText().substr(0, 4), "Kopf");

  // Written anew, the rows keep their cells and texts.
  c.SetSelection(0, -1);
  c.NormaliseTables();
  ASSERT_EQ(COleRichEditCtrl::ParseTableRows(Rtf(c), rows), 2) << Rtf(c);
  EXPECT_EQ(rows[1].cellx, (std::vector<int>{2500, 4000}));
  std::string plain;
  CeTXTRichEditRtf::RtfToPlainText(plain, rows[1].cells[0] + "\\cell " + rows[1].cells[1], 0, nullptr);
  EXPECT_EQ(plain, " C  D");
}

TEST(eTXTRichEditCtrlTest, TheValueAfterTheNextEqualsSignIsSelected) {
  CeTXTRichEditCtrl c;
  // Control words and a table before the formula: positions of the text,
  // not of the RTF, must be selected.
  Load(c, "{\\b Titel}\\par \\cf2 h = 2,50 [m]\\cf0\\par Rest = 3\\par ");
  c.SetSelection(0, 0);
  ASSERT_TRUE(c.SelectFormulaValue());
  EXPECT_EQ(c.textCursor().selectedText().toStdString(), "= 2,50 [m]");
  // From the end of that selection, the next line's value.
  ASSERT_TRUE(c.SelectFormulaValue());
  EXPECT_EQ(c.textCursor().selectedText().toStdString(), "= 3");
  long s = 0, e = 0;
  c.GetSelection(s, e);
  // None after it: the selection stays.
  ASSERT_FALSE(c.SelectFormulaValue());
  long s2 = 0, e2 = 0;
  c.GetSelection(s2, e2);
  EXPECT_EQ(s2, s);
  EXPECT_EQ(e2, e);
}

}  // namespace
