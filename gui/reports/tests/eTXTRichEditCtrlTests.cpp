// The report control off screen: placeholders after a stream-in, hiding a
// selection, marking a sum range, the formula colour, a table inserted and
// found again by the formula engine.
#include "gui/reports/eTXTRichEditCtrl.h"

#include <gtest/gtest.h>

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

}  // namespace
