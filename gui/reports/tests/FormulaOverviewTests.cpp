// The formula overview with its export and input marks, and the input
// values written into the report's formulas.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "gui/reports/FormulaDlg.h"
#include "gui/framework/ModalScript.h"
#include "gui/reports/tests/ReportTestPosition.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/eTXTSubDlg.h"
#include "gui/reports/etxt_ids.h"
#include "gui/framework/framework_ids.h"

namespace {

using namespace pile::test;

// Covers the two grids through which a user reaches the formulas of a report: the overview, where
// values are marked as exports or inputs, and the input dialog, which writes new numbers into the
// text. The first test fills the overview by hand; the others go through a full editor window on a
// position. There the text moves from the position's buffer into the control with
// TransferData(false) and back with TransferData(true). In the bodies a formula stands between
// $FC2$ and $FC0$, written as name, expression, result and unit.
const std::string kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\\pard\\f0\\fs20 ";

struct Editor {
  explicit Editor(const std::string& body) : pos(TempBase() / "Projekt" / "Haus.kvx") {
    const std::string text = kHead + body + "}";
    // The text must be in the position's buffer before the window loads it at the end of this
    // constructor.
    pos.m_eTxtData.GetRtfBuffer().AddBlock(text.data(), static_cast<int>(text.size()));
    dlg = new CeTXTSubDlg;
    dlg->SetData(&pos);
    dlg->Create(IDD_ETXT_SUBDLG, &host);
    host.resize(800, 500);
    dlg->setGeometry(0, 0, 800, 500);
    host.show();
    dlg->TransferData(false);
  }
  // Declared before the host, so the position outlives the window that works on its data.
  ReportPosition pos;
  QWidget host;
  CeTXTSubDlg* dlg = nullptr;
};

// Keeps to the member order of the struct: description, name, unit, value.
CeTXTSubData::CVariableDef Def(const std::string& desc, const std::string& name, const std::string& unit, double v) {
  return {desc, name, unit, v};
}

TEST(FormulaOverviewTest, MarksEditabilityAndBothLists) {
  // One plain value, one computed value and one check, to cover the three ways a row can behave.
  std::vector<CeTXTRichEditRtf::CFormula> formulas(3);
  formulas[0].m_nKind = 2, formulas[0].m_strName = "h", formulas[0].m_strExpression = "2.5", formulas[0].m_strResult = "2.50";
  formulas[1].m_nKind = 4, formulas[1].m_strName = "A", formulas[1].m_strExpression = "h*2", formulas[1].m_strResult = "5.00 m²";
  formulas[2].m_nKind = 3, formulas[2].m_strExpression = "A < 10", formulas[2].m_strResult = "1";
  std::vector<CeTXTSubData::CVariableDef> exports{Def("Höhe export", "h", "m", 0)};
  std::vector<CeTXTSubData::CVariableDef> inputs{Def("Höhe", "h", "cm", 0)};
  CeTXTDlgFormula dlg;
  dlg.m_pFormulas = &formulas;
  dlg.m_pExports = &exports;
  dlg.m_pInputs = &inputs;
  dlg.OnInitDialog();
  CFormulaGrid& grid = *dlg.ui.IDC_ETXT_FORMULA_GRID;
  ASSERT_EQ(grid.GetRowCount(), 4);
  // The input value's description and unit win over the export's.
  EXPECT_EQ(grid.GetCellText(1, 0), "Höhe");
  EXPECT_EQ(grid.GetCellText(1, 4), "cm");
  EXPECT_TRUE(grid.IsCellEditable(1, 0));
  // A is in neither list yet, so its description is locked.
  EXPECT_FALSE(grid.IsCellEditable(2, 0));
  // The number is taken from the result text "5.00 m²" without its unit.
  EXPECT_DOUBLE_EQ(grid.GetDouble(2, 3), 5.0);
  // A check has no name and cannot be exported.
  EXPECT_EQ(grid.GetCellText(3, 1), "");
  EXPECT_FALSE(grid.IsCellEditable(3, 5));
  // Marking A for export makes its texts editable; unmarking h's export
  // keeps its texts but not in the list.
  grid.SetCheck(2, 5, 1);
  // Setting the mark alone does not change what can be edited; this call does, as it does after a
  // user's click.
  grid.OnCheckChanged(2, 5);
  EXPECT_TRUE(grid.IsCellEditable(2, 0));
  grid.SetCellText(2, 0, "Fläche");
  grid.SetCellText(2, 4, "m²");
  grid.SetCheck(1, 5, 0);
  grid.OnCheckChanged(1, 5);
  EXPECT_TRUE(grid.IsCellEditable(1, 0));  // still an input
  dlg.resize(dlg.size());
  dlg.show();
  EXPECT_TRUE(dlg.grab().save(QString::fromStdString(PicturePath("formula_overview.png"))));
  // Description and expression twice as wide as the variable; no title cut.
  EXPECT_NEAR(grid.GetColumnWidth(0), 2 * grid.GetColumnWidth(1), 1);
  EXPECT_NEAR(grid.GetColumnWidth(2), 2 * grid.GetColumnWidth(1), 1);
  for (int col = 0; col < grid.GetColumnCount(); ++col)
    EXPECT_LE(grid.GetCell(0, col)->GetCellExtent(nullptr).width(), grid.GetColumnWidth(col)) << col;
  dlg.OnOK();
  // OK rebuilds the lists from the marks: A came in and h went out.
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].varName, "A");
  EXPECT_EQ(exports[0].desc, "Fläche");
  // The value comes from the formula's result.
  EXPECT_DOUBLE_EQ(exports[0].val, 5.0);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].varName, "h");
  // Both marks: one entry in each list.
  grid.SetCheck(1, 5, 1);
  dlg.OnOK();
  // The second OK gives h and A. The lists are replaced and not added to, or A would be there
  // twice.
  EXPECT_EQ(exports.size(), 2u);
  EXPECT_EQ(inputs.size(), 1u);
}

TEST(FormulaOverviewTest, OverviewLeavesThePositionsVariables) {
  g_RegSettings().SetInt("", "beTXT", 1);
  Editor e("$FC2$a = 2.50 [m]$FC0$\\par $FC2$b = a*2 = 0.00 [m]$FC0$\\par ");
  // "c" belongs to the position and does not occur in the text, so it shows whether the position's
  // variables survive the overview.
  e.pos.GetReportVarDef().AddEntry(CVarDef::MakeVariable("c", "Rest", "m", CDouble(1.0), 0));
  e.pos.UpdateVariables();
  ModalScript script;
  script.Expect("IDD_ETXT_FORMULA", [](QWidget* w) {
    auto* dlg = static_cast<CeTXTDlgFormula*>(w);
    CFormulaGrid& grid = *dlg->ui.IDC_ETXT_FORMULA_GRID;
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetCellText(2, 1), "b");
    // The text still says 0.00, so the overview has calculated a*2 = 2 * 2.50 itself.
    EXPECT_DOUBLE_EQ(grid.GetDouble(2, 3), 5.0);
    grid.SetCheck(2, 5, 1);
    dlg->OnOK();
  });
  // The overview is modal: this returns after the script above has closed it.
  e.dlg->OnCommand(ID_ETXT_FORMULAS);
  EXPECT_EQ(script.StepsLeft(), 0);
  ASSERT_EQ(e.pos.m_eTxtData.m_ExportValues.size(), 1u);
  EXPECT_EQ(e.pos.m_eTxtData.m_ExportValues[0].varName, "b");
  // The position's own variables are there again.
  EXPECT_NE(e.pos.m_Parser.FindVariable("c"), nullptr);
  // A value marked for export is a variable of the position as well.
  EXPECT_NE(e.pos.m_Parser.FindVariable("b"), nullptr);
}

TEST(FormulaOverviewTest, InputValuesGoIntoTheFormulas) {
  const std::string body =
      "$FC2$h = 1.000 [m]$FC0$\\par $FC2$g = h*2 = 0.00 [m]$FC0$\\par $FC2$k = 4 [m]$FC0$\\par ";
  for (const bool ok : {true, false}) {
    Editor e(body);
    // "x" has no formula in the text, so its entry must not disturb the one for h.
    e.pos.m_eTxtData.m_InputValues = {Def("Höhe", "h", "m", 1.0), Def("Unbekannt", "x", "m", 9.0)};
    // Brings the control's text into the buffer that the input values are written to.
    e.dlg->TransferData(true);
    ModalScript script;
    script.Expect("IDD_ETXT_INPUTVAL", [ok](QWidget* w) {
      auto* dlg = static_cast<CeTXTDlgInputVal*>(w);
      int tr = 0, tc = 0, vr = 0, vc = 0;
      // Yields two cells for entry 0, one with its description and one with its value.
      dlg->ui.IDC_ETXT_INPUTVAL_GRID->GetEntryCells(0, tr, tc, vr, vc);
      EXPECT_EQ(dlg->ui.IDC_ETXT_INPUTVAL_GRID->GetCellText(tr, tc), "Höhe");
      dlg->ui.IDC_ETXT_INPUTVAL_GRID->SetDouble(vr, vc, 2.5);
      ok ? dlg->OnOK() : dlg->OnCancel();
    });
    e.dlg->ApplyInputParameters(1, &e.pos.m_eTxtData);
    EXPECT_EQ(script.StepsLeft(), 0);
    const std::string rtf(e.pos.m_eTxtData.GetRtfBuffer().Text(0));
    if (ok) {
      // The new number is written with the three decimals the old one had.
      EXPECT_NE(rtf.find("h = 2.500 [m]"), std::string::npos) << rtf;
      EXPECT_DOUBLE_EQ(e.pos.m_eTxtData.m_InputValues[0].val, 2.5);
    } else {
      // After Cancel neither the text nor the stored input value has changed.
      EXPECT_NE(rtf.find("h = 1.000 [m]"), std::string::npos) << rtf;
      EXPECT_DOUBLE_EQ(e.pos.m_eTxtData.m_InputValues[0].val, 1.0);
    }
    EXPECT_NE(rtf.find("g = h*2"), std::string::npos) << rtf;  // an expression stays
    EXPECT_NE(rtf.find("k = 4 [m]"), std::string::npos) << rtf;
  }
}

}  // namespace

namespace {

// Shift+F5: the text is stored and written into the document before the
// input values are asked for, then the report is loaded and calculated
// with them.
TEST(FormulaOverviewTest, ShiftF5AsksForTheInputValuesAndCalculates) {
  Editor e("$FC2$h = 1.000 [m]$FC0$\\par $FC2$g = h*2 = 0.00 [m]$FC0$\\par ");
  e.pos.m_eTxtData.m_InputValues = {Def("Höhe", "h", "m", 1.0)};
  // The progress windows of the calculation come and go around it: only
  // the input dialog is answered.
  bool written = false, asked = false;
  // The key press below does not return until the calculation is done, so the dialog has to be
  // answered from a timer that fires inside its event loop.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    // Other modal windows are passed over, and `asked` keeps the dialog from being answered twice.
    if (!w || w->objectName() != "IDD_ETXT_INPUTVAL" || asked) return;
    asked = true;
    // The position was written before the dialog.
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(e.pos.m_hDoc), "input");
    // Looked up while the dialog is still open, which is what proves the order.
    written = input && TREEDOC_FindFirstChild(input, "eTXT");
    auto* dlg = static_cast<CeTXTDlgInputVal*>(w);
    int tr = 0, tc = 0, vr = 0, vc = 0;
    dlg->ui.IDC_ETXT_INPUTVAL_GRID->GetEntryCells(0, tr, tc, vr, vc);
    dlg->ui.IDC_ETXT_INPUTVAL_GRID->SetDouble(vr, vc, 2.5);
    dlg->OnOK();
  });
  poll.start();
  e.dlg->Control()->setFocus();
  QTest::keyClick(e.dlg->Control(), Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(written);
  const std::string text = e.dlg->Control()->GetText();
  EXPECT_NE(text.find("h = 2.500 [m]"), std::string::npos) << text;
  // 2.5 * 2 = 5.00 shows that the calculation ran after the input was written.
  EXPECT_NE(text.find("g = h*2 = 5.00 [m]"), std::string::npos) << text;
}

}  // namespace
