// The database import against the bundled profile catalogue and material
// database: the tree, remembered ticks per series and norm, values as
// stored, and the table inserted into a report control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/choice/Choice.h"
#include "gui/framework/ModalScript.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "testsupport/TestSupport.h"
#include "gui/framework/TreePaths.h"
#include "gui/reports/eTXTMatDlg.h"
#include "reports/eTXTRichEditRtf.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/editor_dialog_ids.h"

namespace fs = std::filesystem;

namespace {

// Drives the database import dialog in two ways: opened directly, to look at its tree, grid and
// remembered ticks, and through InsertDatabaseValues, to look at the table that lands in a report
// control. Both start by linking the catalogue and the material database and copying the section
// library into the test's program folder, which has to happen before a dialog is made. Creating
// the links fails if they exist already, so this runs once per program folder. The state that
// carries over between selections and dialogs sits in CeTXTSubData: the last path, the last object
// and the ticks filed by folder path.
void InstallCatalogue() {
  const fs::path root = pile::test::ProgramRoot();
  fs::create_directories(root / "material");
  fs::create_directories(root / "prog");
  fs::create_symlink(fs::path(PILE_ROOT_DIR) / "profil.pfdb", root / "profil.pfdb");
  fs::create_symlink(fs::path(PILE_ROOT_DIR) / "material" / "standard.matdb", root / "material" / "standard.matdb");
  fs::copy_file(PILE_SECTAB_PATH, root / "prog" / "libSecTab.so", fs::copy_options::overwrite_existing);
}

struct Shown {
  // Declared before the dialog, which gets a pointer to it, so the report is destroyed after the
  // dialog.
  CeTXTSubData report;
  std::unique_ptr<CeTXTMatDlg> dlg;
  Shown() {
    InstallCatalogue();
    dlg = std::make_unique<CeTXTMatDlg>(&report);
    dlg->OnInitDialog();
  }
  // The path runs from the root of the tree to the entry, its levels divided by backslashes. A
  // failed ASSERT leaves this helper and marks the test as failed, but the calling test goes on.
  void Select(const std::string& path) {
    QTreeWidgetItem* item = nullptr;
    ASSERT_TRUE(TreeSelectPath(&item, path, dlg->ui.IDC_MAT_TREE, false));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(dlg->ui.IDC_MAT_TREE->currentItem(), item);
  }
  CeTXTMatGrid& Grid() { return *dlg->m_pGrid; }
  // The row of the value whose variable reads `name`; 0 when none.
  int RowOf(const std::string& name) {
    // Row 0 holds the titles, so values start at row 1 and 0 is free to mean that nothing was
    // found.
    for (int row = 1; row < Grid().GetSetupRows(); ++row)
      if (Grid().GetCellText(row, 2) == name) return row;
    return 0;
  }
  void Tick(const std::string& name) {
    const int row = RowOf(name);
    ASSERT_GT(row, 0) << name;
    // Sets the mark in the grid without a click. The dialog has to pick it up from there when the
    // selection moves on, which the tests on remembered ticks rely on.
    Grid().SetCheck(row, 0, 1);
  }
  std::vector<std::string> Ticked() {
    std::vector<std::string> out;
    for (int row = 1; row < Grid().GetSetupRows(); ++row)
      if (Grid().GetCheck(row, 0)) out.push_back(Grid().GetCellText(row, 2));
    return out;
  }
};

const std::string kIpe200 = "Profile\\Walzprofile\\IPE\\IPE 200";

// Ticks are filed by folder and matched across its entries: IPE 300 shows what was ticked for IPE
// 200, while HEA starts empty and keeps its own set.
TEST(DatabaseImportTest, TicksAreRememberedPerSeries) {
  Shown s;
  s.Select(kIpe200);
  EXPECT_EQ(s.dlg->m_strTitle, "Querschnittswerte für Walzprofile\\IPE - IPE 200");
  // The count includes the title row, so this asks for at least three values.
  ASSERT_GT(s.Grid().GetSetupRows(), 3);
  s.Tick("A");
  s.Tick("Iy");
  s.Select("Profile\\Walzprofile\\IPE\\IPE 300");
  EXPECT_EQ(s.Ticked(), (std::vector<std::string>{"A", "Iy"}));
  s.Select("Profile\\Walzprofile\\HEA\\HE 200 A");
  EXPECT_TRUE(s.Ticked().empty());
  s.Tick("Iy");
  s.Select(kIpe200);
  EXPECT_EQ(s.Ticked(), (std::vector<std::string>{"A", "Iy"}));
  // A different profile from the one ticked, but in the same folder as HE 200 A, so Iy comes back
  // without A.
  s.Select("Profile\\Walzprofile\\HEA\\HE 160 A");
  EXPECT_EQ(s.Ticked(), (std::vector<std::string>{"Iy"}));
  // The key is the folder's path without the profile's name.
  EXPECT_EQ(s.report.m_PathCheck.count("Profile\\Walzprofile\\IPE"), 1u);
}

TEST(DatabaseImportTest, OpensOnTheLastEntryWithItsTicks) {
  InstallCatalogue();
  CeTXTSubData report;
  // Folder and entry are stored apart, and the dialog joins them to find the entry to open on.
  report.lastPath = "Profile\\Walzprofile\\IPE";
  report.lastObj = "IPE 240";
  // The stored number 1 ticks row 1 and leaves row 2 clear.
  report.m_PathCheck[report.lastPath] = 1;  // the first value
  CeTXTMatDlg dlg(&report);
  dlg.OnInitDialog();
  ASSERT_NE(dlg.ui.IDC_MAT_TREE->currentItem(), nullptr);
  EXPECT_EQ(dlg.ui.IDC_MAT_TREE->currentItem()->text(0), "IPE 240");
  EXPECT_EQ(dlg.m_pGrid->GetCheck(1, 0), 1);
  EXPECT_EQ(dlg.m_pGrid->GetCheck(2, 0), 0);
}

// The columns share the grid's width as 10, 50, 20, 15 and 15, and no
// title is cut.
TEST(DatabaseImportTest, TheColumnsShareTheWidthByTheirFactors) {
  QWidget window;
  window.resize(1100, 300);
  CeTXTMatGrid grid(&window);
  grid.setGeometry(0, 0, 1100, 300);
  grid.InitGrid();
  const int width = grid.GetClientRect().width();
  // Makes sure that frame or scroll bar have not eaten so much width that the comparison below
  // says little.
  ASSERT_GT(width, 1000);
  const int factors[] = {10, 50, 20, 15, 15};
  for (int col = 0; col < 5; ++col) {
    // The factors add up to 110, not 100. At a width of 1100 the columns would be 100, 500, 200,
    // 150 and 150; the tolerance of 2 allows for rounding to whole pixels.
    EXPECT_NEAR(grid.GetColumnWidth(col), width * factors[col] / 110.0, 2) << col;
    EXPECT_LE(grid.GetCell(0, col)->GetCellExtent(nullptr).width(), grid.GetColumnWidth(col)) << col;
  }
}

TEST(DatabaseImportTest, MaterialValuesAreShownAsStoredAndProfilesByUnit) {
  Shown s;
  s.Select("Stahl\\Baustahl\\DIN 18800\\St37-2");
  EXPECT_EQ(s.dlg->m_strTitle, "Baustahl - DIN 18800 - St37-2");
  const int alpha = s.RowOf("alpha_T");
  ASSERT_GT(alpha, 0);
  // With the two decimals used for most profile values this coefficient would read 0.00, so the
  // material's text has to come through unrounded.
  EXPECT_EQ(s.Grid().GetCellText(alpha, 3), "0.000012");
  EXPECT_EQ(s.Grid().GetCellText(alpha, 4), "1/K");
  EXPECT_EQ(s.Grid().GetCellText(s.RowOf("gamma"), 4), "kN/m³");
  // The norm is the folder here, so the material's own name is missing from the path.
  EXPECT_EQ(s.report.lastPath, "Stahl\\Baustahl\\DIN 18800");
  s.Select(kIpe200);
  for (int row = 1; row < s.Grid().GetSetupRows(); ++row) {
    const std::string value = s.Grid().GetCellText(row, 3);
    const std::size_t dot = value.find('.');
    ASSERT_NE(dot, std::string::npos) << value;
    // Counts the digits behind the point: "100.0" has its point at index 3 and length 5, which
    // leaves 5 - 3 - 1 = 1, as wanted for mm. Other units need two.
    EXPECT_EQ(value.size() - dot - 1, s.Grid().GetCellText(row, 4) == "mm" ? 1u : 2u) << value;
  }
  // Raised digits of a unit read as superscripts.
  EXPECT_EQ(s.Grid().GetCellText(s.RowOf("A"), 4), "cm²");
  EXPECT_EQ(s.Grid().GetCellText(s.RowOf("Iy"), 4), "cm⁴");
  // A folder stores nothing and has no values.
  s.Select("Profile\\Walzprofile\\IPE");
  // The title row is what remains.
  EXPECT_EQ(s.Grid().GetSetupRows(), 1);
  EXPECT_TRUE(s.report.lastPath.empty());
}

// Returns a copy of the text, because the buffer it is read from ends with this function.
std::string Rtf(COleRichEditCtrl& ctrl) {
  CRtfBuffer b;
  ctrl.GetRtf(b, false);
  return std::string(b.Text(0));
}

struct Importer {
  QWidget host;
  // Declared after its parent, so it is destroyed first and takes itself out of the host's
  // children before the host would delete them.
  COleRichEditCtrl ctrl{&host};
  CeTXTSubData report;
  Importer() { InstallCatalogue(); }
  // Runs one import from opening the dialog to closing it by the button given in `end`, and
  // returns what InsertDatabaseValues returned. The answer has to be set up before that call,
  // because the dialog is modal and the call does not return until it is closed.
  bool Insert(const std::string& path, std::vector<std::string> ticks, int end = IDOK) {
    ModalScript script;
    script.Expect("IDD_ETXT_MAT", [&](QWidget* w) {
      auto* d = static_cast<CeTXTMatDlg*>(w);
      QTreeWidgetItem* item = nullptr;
      TreeSelectPath(&item, path, d->ui.IDC_MAT_TREE, false);
      // Exactly these ticked, whatever was remembered.
      for (int row = 1; row < d->m_pGrid->GetSetupRows(); ++row) {
        const std::string name = d->m_pGrid->GetCellText(row, 2);
        // Clears as well as sets, so ticks remembered from an earlier import in the same test
        // cannot add rows.
        d->m_pGrid->SetCheck(row, 0, std::find(ticks.begin(), ticks.end(), name) != ticks.end() ? 1 : 0);
      }
      // The picture is taken in the case with two ticks.
      if (end == IDOK && ticks.size() == 2) {
        const std::string png = std::string(PILE_BINARY_DIR) + "/db_import.png";
        EXPECT_TRUE(w->grab().save(QString::fromStdString(png)));
      }
      ModalScript::Click(end)(w);
    });
    return InsertDatabaseValues(ctrl, report, &host);
  }
};

TEST(DatabaseImportTest, TwoTicksInsertATitledFormulaTableWithMarkUpKept) {
  Importer r;
  ASSERT_TRUE(r.Insert(kIpe200, {"A", "Iy"}));
  const std::string rtf = Rtf(r.ctrl);
  std::vector<COleRichEditRtf::CRtfTableRow> rows;
  // Two ticks give three rows, the additional one being for the title.
  ASSERT_EQ(COleRichEditRtf::ParseTableRows(rtf, rows), 3);
  // These are right edges measured from the left, not widths: the second column is 6236 - 4535 =
  // 1701 wide and the third 6633 - 6236 = 397.
  EXPECT_EQ(rows[0].cellx, (std::vector<int>{4535, 6236, 6633, 7767, 9071}));
  const std::string text = r.ctrl.GetText();
  EXPECT_NE(text.find("Querschnittswerte für Walzprofile\\IPE - IPE 200"), std::string::npos);
  EXPECT_NE(text.find("="), std::string::npos);
  // The symbol's subscript stays mark-up, not text.
  EXPECT_NE(rtf.find("\\sub"), std::string::npos);
  EXPECT_EQ(text.find("\\sub"), std::string::npos);
  EXPECT_EQ(r.report.lastObj, "IPE 200");
}

TEST(DatabaseImportTest, OneTickMakesOneRowAndNoneOrCancelInsertNothing) {
  Importer r;
  ASSERT_TRUE(r.Insert("Stahl\\Baustahl\\DIN 18800\\St37-2", {"gamma"}));
  std::vector<COleRichEditRtf::CRtfTableRow> rows;
  // A single value gets no title row; title and the value's description are joined in its text
  // instead.
  ASSERT_EQ(COleRichEditRtf::ParseTableRows(Rtf(r.ctrl), rows), 1);
  EXPECT_NE(r.ctrl.GetText().find("Baustahl - DIN 18800 - St37-2 - Wichte"), std::string::npos);
  EXPECT_NE(r.ctrl.GetText().find("[kN/m³]"), std::string::npos);
  // Taken after the one successful import, so the comparison at the end covers the three refused
  // ones together.
  const std::string before = Rtf(r.ctrl);
  EXPECT_FALSE(r.Insert("Stahl\\Baustahl\\DIN 18800\\St37-2", {}));
  EXPECT_FALSE(r.Insert("Profile\\Walzprofile\\IPE", {}));
  // Choosing a folder leaves the last path empty, and no ticks may be filed under such a key.
  EXPECT_EQ(r.report.m_PathCheck.count(""), 0u);
  // Cancel: earlier ticks stay remembered.
  r.report.m_PathCheck["Profile\\Walzprofile\\HEA"] = 1;
  // Iy is ticked in the dialog before it is cancelled, so the stored mark would change if Cancel
  // saved the grid.
  EXPECT_FALSE(r.Insert("Profile\\Walzprofile\\HEA\\HE 200 A", {"Iy"}, IDCANCEL));
  EXPECT_EQ(r.report.m_PathCheck["Profile\\Walzprofile\\HEA"], 1);
  EXPECT_EQ(Rtf(r.ctrl), before);
}

TEST(DatabaseImportTest, ByKeyboardAlone) {
  Importer r;
  r.host.show();
  ModalScript script;
  script.Expect("IDD_ETXT_MAT", [&](QWidget* w) {
    auto* d = static_cast<CeTXTMatDlg*>(w);
    QTreeWidgetItem* item = nullptr;
    TreeSelectPath(&item, kIpe200, d->ui.IDC_MAT_TREE, false);
    d->ui.IDC_MAT_TREE->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Compared before typing on, since Space would otherwise go to some other control.
    ASSERT_EQ(QApplication::focusWidget(), d->m_pGrid);
    QTest::keyClick(d->m_pGrid, Qt::Key_Space);
    QTest::keyClick(d->m_pGrid, Qt::Key_Down);
    QTest::keyClick(d->m_pGrid, Qt::Key_Space);
    // Ctrl+Tab takes the focus out of the grid; Return then goes to whichever control has received
    // it.
    QTest::keyClick(d->m_pGrid, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  ASSERT_TRUE(InsertDatabaseValues(r.ctrl, r.report, &r.host));
  std::vector<COleRichEditRtf::CRtfTableRow> rows;
  // Title row plus the two rows ticked with Space.
  EXPECT_EQ(COleRichEditRtf::ParseTableRows(Rtf(r.ctrl), rows), 3);
}

}  // namespace
