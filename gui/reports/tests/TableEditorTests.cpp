// The table editor on its own: counts, widths, the sketch's column and
// border commands, templates, and the editor's two table commands over a
// report control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <numeric>
#include <string>

#include "platform/choice/Choice.h"
#include "platform/choice/FileChoice.h"
#include "foundation/Folders.h"
#include "gui/framework/ModalScript.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"
#include "gui/reports/eTXTGridDlg.h"
#include "gui/reports/editor_dialog_ids.h"

namespace fs = std::filesystem;
using pile::test::Choices;
using Row = CeTXTGridDlg::Row;

namespace {

// Single column widths in twips, not border positions. Their running sums are 2835, 3685, 3968,
// 6916, 7313, 8277 and 9014, and the tests below expect cellx to hold such sums.
const std::vector<int> kDefaults{2835, 850, 283, 2948, 397, 964, 737};

// The rows of a new table of `rows` rows with these widths.
std::vector<Row> Table(int rows, const std::vector<int>& widths) {
  // Builds RTF and parses it back instead of filling Row by hand, so the rows reach the editor in
  // the shape the parser gives them, with widths already turned into running borders.
  std::string rtf;
  COleRichEditRtf::BuildTableRtf(rows, static_cast<int>(widths.size()), widths, {}, rtf);
  std::vector<Row> out;
  COleRichEditRtf::ParseTableRows(rtf, out);
  return out;
}

// Runs the dialog without showing it. The rows must be in m_Rows before OnInitDialog, because the
// count and width fields are expected to describe them right after it.
struct Editor {
  CeTXTGridDlg dlg;
  explicit Editor(std::vector<Row> rows) {
    dlg.m_Rows = std::move(rows);
    dlg.OnInitDialog();
  }
  // The reference points into m_Rows, so a command that adds rows can leave it dangling; the tests
  // ask for it afresh after each command. A row index past the end throws from at().
  const std::vector<int>& Borders(std::size_t row = 0) const { return dlg.m_Rows.at(row).cellx; }
  void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
  }
};

TEST(TableEditorTest, NewTableFromTheDefaultsShowsItsWidth) {
  Editor e(Table(2, kDefaults));
  // 9014 twips / 1440 * 2.54 = 15.8997 cm, shown with one decimal as 15.9.
  EXPECT_EQ(e.dlg.ui.IDC_GRID_CURRENT->text(), "Aktuell: 15.9 cm ändern auf:");
  EXPECT_EQ(e.dlg.ui.IDC_GRID_COLS->text(), "7");
  EXPECT_EQ(e.dlg.ui.IDC_GRID_ROWS->text(), "2");
  EXPECT_EQ(e.Borders().back(), 9014);
}

// Cutting and adding work on the right end. The widths that were cut are not remembered: going
// from 3 back to 5 columns gives two new ones, not the old 2948 and 397.
TEST(TableEditorTest, ColumnCountCutsOrAddsOneCentimetreColumns) {
  Editor e(Table(2, kDefaults));
  e.dlg.ui.IDC_GRID_COLS->setText("3");
  e.dlg.ApplyRowsColumns();
  for (const Row& r : e.dlg.m_Rows) {
    EXPECT_EQ(r.nCells, 3);
    // 2835, 2835 + 850 and 3685 + 283: the kept borders do not move, so the table gets narrower.
    EXPECT_EQ(r.cellx, (std::vector<int>{2835, 3685, 3968}));
    EXPECT_EQ(r.cells.size(), 3u);
  }
  e.dlg.ui.IDC_GRID_COLS->setText("5");
  e.dlg.ApplyRowsColumns();
  // One centimetre is 567 twips here, which puts the two new borders at 4535 and 5102.
  EXPECT_EQ(e.Borders(1), (std::vector<int>{2835, 3685, 3968, 3968 + 567, 3968 + 1134}));
  EXPECT_EQ(e.dlg.m_Rows[1].cells.back(), " ");
}

TEST(TableEditorTest, FewerRowsAreMarkedDeletedAndMoreAreCopiesOfTheLast) {
  Editor e(Table(4, {1000, 2000}));
  e.dlg.ui.IDC_GRID_ROWS->setText("2");
  e.dlg.ApplyRowsColumns();
  // Rows taken away stay in the list with their mark, so the size is still 4 and a later, larger
  // count can bring them back.
  ASSERT_EQ(e.dlg.m_Rows.size(), 4u);
  EXPECT_EQ(e.dlg.m_Rows[2].bDeleted + e.dlg.m_Rows[3].bDeleted, 2);
  EXPECT_EQ(e.dlg.ui.IDC_GRID_ROWS->text(), "2");
  // From 2 to 6: the two marked rows count again first, then two more are appended. That gives 6
  // entries and not 8.
  e.dlg.ui.IDC_GRID_ROWS->setText("6");
  e.dlg.ApplyRowsColumns();
  ASSERT_EQ(e.dlg.m_Rows.size(), 6u);
  // An appended row has start -1, which tells it apart from a row that was read from the table's
  // text.
  EXPECT_EQ(e.dlg.m_Rows[5].start, -1);
  EXPECT_EQ(e.dlg.m_Rows[5].cells, (std::vector<std::string>{" ", " "}));
  for (const Row& r : e.dlg.m_Rows) EXPECT_EQ(r.bDeleted, 0);
}

TEST(TableEditorTest, CountsBeyondTheLimitsChangeNothing) {
  Editor e(Table(2, {1134, 1134}));
  for (const char* rows : {"1001", "-1"}) {
    // setText goes past the validator of a QLineEdit, so the refusal has to come from
    // ApplyRowsColumns itself. The allowed maximum is 1000 rows and 63 columns.
    e.dlg.ui.IDC_GRID_ROWS->setText(rows);
    e.dlg.ui.IDC_GRID_COLS->setText("64");
    e.dlg.ApplyRowsColumns();
    EXPECT_EQ(e.dlg.m_Rows.size(), 2u);
    EXPECT_EQ(e.Borders(), (std::vector<int>{1134, 2268}));
  }
  // The edits take no more than the limits from the keyboard.
  e.dlg.ui.IDC_GRID_COLS->clear();
  // Typed keys do pass the field's own check: the third digit of 640 is dropped, while 64 may
  // stand in the field but does not count as acceptable input.
  QTest::keyClicks(e.dlg.ui.IDC_GRID_COLS, "640");
  EXPECT_EQ(e.dlg.ui.IDC_GRID_COLS->text(), "64");
  EXPECT_FALSE(e.dlg.ui.IDC_GRID_COLS->hasAcceptableInput());
}

TEST(TableEditorTest, DraggingABorderPastItsNeighboursIsRefused) {
  Editor e(Table(2, {1134, 1134, 1134}));
  const int n = 3;
  // The sketch numbers its elements from 1: first the n columns, then the inner borders. With n =
  // 3, element 4 is the border between columns 1 and 2.
  e.dlg.OnElementSelected(n + 1, 0, 0, false, false);  // first inner border
  // -2.5 cm is about -1417 twips, which would put the border at 1134 - 1417 = -283, left of the
  // table's edge.
  e.dlg.OnElementDragged(-2.5, 0);                    // beyond the first column
  EXPECT_EQ(e.Borders(), (std::vector<int>{1134, 2268, 3402}));
  // -1 cm rounds as trunc(-566.9 + 0.5) = -566 twips.
  e.dlg.OnElementDragged(-1.0, 0);
  // 1134 - 566 = 568. The drag was made on row 0, and row 1 is asked here, because a border moves
  // in the other rows that have it too.
  EXPECT_EQ(e.Borders(1), (std::vector<int>{568, 2268, 3402}));
  // 3 cm rounds to 1701 twips and 568 + 1701 = 2269, one twip past the neighbour at 2268, so the
  // border stays.
  e.dlg.OnElementDragged(3.0, 0);  // beyond the next border
  EXPECT_EQ(e.Borders()[0], 568);
  // A column is no border: dragging it does nothing.
  e.dlg.OnElementSelected(1, 0, 0, false, false);
  e.dlg.OnElementDragged(0.5, 0);
  EXPECT_EQ(e.Borders()[0], 568);
}

// One menu command on a table of two 1134 twip columns with the texts a and b, and what each row
// must look like afterwards.
struct ColumnCase {
  const char* name;
  // Thousands give the action and the rest the column, counted from 1: 1000 deletes, 2000 inserts
  // to the left, 3000 inserts to the right. 3002 is thus "insert right of column 2".
  int command;
  std::vector<int> borders;
  std::vector<std::string> cells;
};

TEST(TableEditorTest, ColumnCommandsAtBothEnds) {
  // An insertion halves the column it starts from, so the total stays 2268: 1134 / 2 = 567 left of
  // the first. Deleting removes the column's own right border: without the first, b widens to
  // 2268; without the last, the table shrinks to 1134. A cell inserted on the left holds a blank,
  // one on the right is empty.
  const std::vector<ColumnCase> cases = {
      {"insert left of a 2 cm column", 2001, {567, 1134, 2268}, {" ", "a", "b"}},
      {"insert right of the first", 3001, {567, 1134, 2268}, {"a", "", "b"}},
      {"insert right of the last", 3002, {1134, 1701, 2268}, {"a", "b", ""}},
      {"insert left of the last", 2002, {1134, 1701, 2268}, {"a", " ", "b"}},
      {"delete the first", 1001, {2268}, {"b"}},
      {"delete the last", 1002, {1134}, {"a"}},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Row> rows = Table(2, {1134, 1134});
    for (Row& r : rows) r.cells = {"a", "b"};
    Editor e(rows);
    // The column is selected before its command runs, as with a click in the sketch; 2002 % 1000
    // selects column 2.
    e.dlg.OnElementSelected(c.command % 1000, 0, 0, false, false);
    e.dlg.OnMenuCommand(c.command);
    for (const Row& r : e.dlg.m_Rows) {
      EXPECT_EQ(r.cellx, c.borders);
      EXPECT_EQ(r.cells, c.cells);
      EXPECT_EQ(r.nCells, static_cast<int>(c.borders.size()));
    }
  }
}

TEST(TableEditorTest, TheOnlyColumnIsNotDeletedAndItsWidthChangesSafely) {
  Editor e(Table(2, {2000}));
  // Deleting column 1 would leave rows without a cell, so the command has no effect here.
  e.dlg.OnMenuCommand(1001);
  EXPECT_EQ(e.Borders(), std::vector<int>{2000});
  // "Letzte Spalte ändern" on a one-cell row measures from the left edge.
  e.dlg.ui.IDC_GRID_MODE->setCurrentIndex(2);
  // 0.2 cm is 113.4 twips, stored as 113. With no border before the last column the new width is
  // itself the border.
  e.dlg.ui.IDC_GRID_NEW_WIDTH->setText("0.2");
  e.dlg.ApplyTotalWidth();
  EXPECT_EQ(e.Borders(), std::vector<int>{113});
  e.dlg.ui.IDC_GRID_NEW_WIDTH->setText("2");
  e.dlg.ApplyTotalWidth();
  EXPECT_EQ(e.Borders(), std::vector<int>{1134});
}

TEST(TableEditorTest, EvenWidthChangeScalesEveryBorder) {
  Editor e(Table(2, {2268, 2268, 2268, 2268}));
  e.dlg.ui.IDC_GRID_NEW_WIDTH->setText("8");
  e.dlg.ApplyTotalWidth();
  // 8 cm is 4535 twips for a total of 9072. Each border is multiplied by 4535 / 9072 and cut to an
  // integer: 2268 becomes 1133.75, thus 1133, and 6804 becomes 3401.25, thus 3401.
  EXPECT_EQ(e.Borders(1), (std::vector<int>{1133, 2267, 3401, 4535}));
  // 0.1 cm or less is ignored, and so is more than 22 in.
  for (const char* ignored : {"0.1", "60"}) {
    e.dlg.ui.IDC_GRID_NEW_WIDTH->setText(ignored);
    e.dlg.ApplyTotalWidth();
    EXPECT_EQ(e.Borders().back(), 4535);
  }
}

TEST(TableEditorTest, AWidthChangeThatFailsOnOneRowChangesNone) {
  std::vector<Row> rows = Table(3, {1134, 1134});
  // Row 2 has the same total as the others, so just its first column decides: 100 - 567 would be
  // negative, while 1134 - 567 = 567 would fit in rows 0 and 1.
  rows[2].cellx = {100, 2268};  // a narrow first column in the last row only
  Editor e(rows);
  e.dlg.ui.IDC_GRID_MODE->setCurrentIndex(1);
  e.dlg.ui.IDC_GRID_NEW_WIDTH->setText("3");  // 1701 twips: d = -567
  Choices().Expect("Die erste Spalte ist zu schmal", pile::choice::IDOK);
  e.dlg.ApplyTotalWidth();
  // Rows 0 and 1 come before the failing one and could have taken the change. They must be
  // untouched, so the check of the whole table has to come before the first write.
  EXPECT_EQ(e.Borders(0), (std::vector<int>{1134, 2268}));
  EXPECT_EQ(e.Borders(1), (std::vector<int>{1134, 2268}));
}

// Even scaling divides the wanted width by the present total. With a total of 0 there is no
// factor, so the borders must stay as they are.
TEST(TableEditorTest, AZeroWidthTableIsNotScaled) {
  Editor e(Table(1, {0, 0}));
  e.dlg.ui.IDC_GRID_NEW_WIDTH->setText("4");
  e.dlg.ApplyTotalWidth();
  EXPECT_EQ(e.Borders(), (std::vector<int>{0, 0}));
}

TEST(TableEditorTest, RowsWithFewerBordersStayOnColumnChangesButFollowWidthChanges) {
  std::vector<Row> rows = Table(2, {1134, 1134, 1134});
  std::vector<Row> merged = Table(1, {3402});
  // The third row has one cell as wide as the three columns above it, like a row of merged cells.
  // It lacks the inner borders that the next commands address.
  rows.push_back(merged.front());
  Editor e(rows);
  e.dlg.OnElementSelected(5, 0, 0, false, false);  // the second inner border
  e.dlg.OnElementDragged(0.5, 0);
  // Inserts a fourth column at the right, which the cut to two columns then removes again. The
  // merged row must come through both steps with its single border.
  e.dlg.OnMenuCommand(3003);
  e.dlg.ui.IDC_GRID_COLS->setText("2");
  e.dlg.ApplyRowsColumns();
  EXPECT_EQ(e.Borders(2), std::vector<int>{3402});
  EXPECT_EQ(e.Borders(0).size(), 2u);
  // 2268 + 283 twips, the 0.5 cm drag. The total is asserted first because the factor below is
  // worked out from it.
  ASSERT_EQ(e.Borders(0).back(), 2551);
  e.dlg.ui.IDC_GRID_NEW_WIDTH->setText("12");
  e.dlg.ApplyTotalWidth();
  // 12 cm is 6803 twips. The expectation repeats the product and the cast, since in doubles the
  // quotient times 2551 could fall just below 6803.
  EXPECT_EQ(e.Borders(0).back(), static_cast<int>(2551 * (6803.0 / 2551)));
  // The merged row is scaled by the first row's factor and not to 12 cm itself: 3402 * 6803 / 2551
  // = 9072.4, cut to 9072.
  EXPECT_EQ(e.Borders(2).back(), static_cast<int>(3402 * (6803.0 / 2551)));
}

// ---- Templates ----------------------------------------------------------------------------

TEST(TableTemplateTest, SaveAndLoadRoundTrip) {
  // Takes the place of the file chooser: answers with the path set at that moment and keeps the
  // question, so that its filter and start folder can be checked.
  struct Pick : pile::choice::FileHandler {
    std::string path;
    pile::choice::FileQuestion asked;
    std::optional<std::string> AskFile(const pile::choice::FileQuestion& q) override {
      asked = q;
      return path;
    }
  } pick;
  // Given without an extension; the file is expected as drei.ttp, so saving has to add it.
  pick.path = (pile::test::TempBase() / "drei").string();
  // pick is a local object, so the earlier handler must be put back before the test ends.
  // Otherwise the next question would go to an object that is gone.
  pile::choice::FileHandler* previous = pile::choice::SetFileHandler(&pick);
  {
    Editor e(Table(4, {1000, 500, 2000}));
    e.dlg.SaveTemplate();
  }
  EXPECT_EQ(pick.asked.filter, "KV-eTXT Tabellenvorlagen|*.ttp||");
  EXPECT_EQ(pick.asked.startFolder, GetCommonDataDir() + "/Vorlagen/Tabellenvorlagen");
  const fs::path file = pile::test::TempBase() / "drei.ttp";
  ASSERT_TRUE(fs::exists(file));
  pick.path = file.string();
  Editor e(Table(2, kDefaults));
  e.dlg.LoadTemplate();
  // The template stores the widths 1000, 500 and 2000, which become the borders 1000, 1500 and
  // 3500 in the rows already there.
  for (const Row& r : e.dlg.m_Rows) EXPECT_EQ(r.cellx, (std::vector<int>{1000, 1500, 3500}));
  // The template's row count waits for "Jetzt ändern".
  EXPECT_EQ(e.dlg.ui.IDC_GRID_ROWS->text(), "4");
  EXPECT_EQ(e.dlg.m_Rows.size(), 2u);
  e.dlg.ApplyRowsColumns();
  EXPECT_EQ(e.dlg.m_Rows.size(), 4u);
  // Saving over it asks first; "Nein" keeps the file.
  const std::string before = pile::test::ReadFile(file);
  Choices().Expect("existiert bereits", pile::choice::IDNO);
  e.dlg.SaveTemplate();
  EXPECT_EQ(pile::test::ReadFile(file), before);
  pile::choice::SetFileHandler(previous);
}

TEST(TableTemplateTest, AFailedSaveIsShown) {
  Editor e(Table(2, {1134, 1134}));
  // A plain file used as if it were a folder: v.ttp cannot be created below it, on whatever system
  // and with whatever rights the tests run.
  const fs::path blocker = pile::test::WriteFile(pile::test::TempBase() / "datei", "alt");
  Choices().Expect("kann nicht gespeichert werden", pile::choice::IDOK);
  EXPECT_FALSE(e.dlg.SaveTemplateFile((blocker / "v.ttp").string()));
  EXPECT_EQ(pile::test::ReadFile(blocker), "alt");
}

// fill gets the root element and must do its work before the saving. The helper returns void
// because ASSERT_EQ needs that; a failed assertion leaves the helper, not the calling test.
void WriteTemplate(const fs::path& path, const std::function<void(TD_HANDLE)>& fill) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  fill(TREEDOC_GetRootElement(doc));
  ASSERT_EQ(TREEDOC_SaveDocAs(doc, path.string().c_str()), 1);
  TREEDOC_CloseDoc(doc);
}

TEST(TableTemplateTest, BadTemplatesChangeNothing) {
  struct Bad {
    const char* name;
    int nCol, nRow;
    std::vector<int> widths;
  };
  // Each entry is just outside one limit: 1 to 63 columns, 1 to 1000 rows, no negative width, and
  // at most 22 in = 31680 twips in total, where 20000 + 11681 is one too many.
  const std::vector<Bad> bad = {
      {"no columns", 0, 2, {}},           {"64 columns", 64, 2, std::vector<int>(64, 100)},
      {"no rows", 2, 0, {100, 100}},      {"1001 rows", 2, 1001, {100, 100}},
      {"negative width", 2, 2, {100, -1}}, {"wider than 22 in", 2, 2, {20000, 11681}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const fs::path file = pile::test::TempBase() / "bad.ttp";
    WriteTemplate(file, [&](TD_HANDLE root) {
      const TD_HANDLE t = TREEDOC_AddChildElement(root, "table");
      TREEDOC_SetInt(t, "nCol", b.nCol);
      TREEDOC_SetInt(t, "nRow", b.nRow);
      for (std::size_t i = 0; i < b.widths.size(); ++i)
        TREEDOC_SetInt(t, ("colWidth_" + std::to_string(i)).c_str(), b.widths[i]);
    });
    Editor e(Table(2, {1134, 1134}));
    // The expected message is given before the call that asks it, and once for each case.
    Choices().Expect("Die Tabellenvorlage ist ungültig.", pile::choice::IDOK);
    EXPECT_FALSE(e.dlg.LoadTemplateFile(file.string()));
    EXPECT_EQ(e.Borders(), (std::vector<int>{1134, 2268}));
    EXPECT_EQ(e.dlg.ui.IDC_GRID_COLS->text(), "2");
  }
  // Zero widths are legal: borders may meet.
  const fs::path zero = pile::test::TempBase() / "zero.ttp";
  // With widths 0 and 500 both borders are valid: the first lies on the table's left edge.
  WriteTemplate(zero, [](TD_HANDLE root) {
    const TD_HANDLE t = TREEDOC_AddChildElement(root, "table");
    TREEDOC_SetInt(t, "nCol", 2);
    TREEDOC_SetInt(t, "nRow", 1);
    TREEDOC_SetInt(t, "colWidth_0", 0);
    TREEDOC_SetInt(t, "colWidth_1", 500);
  });
  Editor e(Table(2, {1134, 1134}));
  EXPECT_TRUE(e.dlg.LoadTemplateFile(zero.string()));
  EXPECT_EQ(e.Borders(), (std::vector<int>{0, 500}));
  // Without "table" the document is ignored; a missing file is named.
  const fs::path empty = pile::test::TempBase() / "leer.ttp";
  WriteTemplate(empty, [](TD_HANDLE) {});
  EXPECT_FALSE(e.dlg.LoadTemplateFile(empty.string()));
  Choices().Expect("fehlt.ttp' nicht gefunden", pile::choice::IDOK);
  EXPECT_FALSE(e.dlg.LoadTemplateFile((pile::test::TempBase() / "fehlt.ttp").string()));
  // Still the borders of the last good template: neither the document without a table nor the
  // missing file has touched the rows.
  EXPECT_EQ(e.Borders(), (std::vector<int>{0, 500}));
}

// ---- The editor's commands -----------------------------------------------------------------

std::string Rtf(COleRichEditCtrl& ctrl) {
  CRtfBuffer b;
  ctrl.GetRtf(b, false);
  return std::string(b.Text(0));
}

TEST(TableCommandTest, NewTableStoresItsShapeAsTheDefaults) {
  QWidget host;
  COleRichEditCtrl ctrl(&host);
  CeTXTSubData report;
  report.TableProp.nCol = 99;  // out of range: the program's defaults
  ModalScript script;
  // The dialog is modal, so InsertNewTable does not return before it is closed. What happens
  // inside it must therefore be scripted beforehand.
  script.Expect("IDD_ETXT_GRID", [](QWidget* w) {
    auto* d = static_cast<CeTXTGridDlg*>(w);
    EXPECT_EQ(d->m_Rows.size(), 2u);
    EXPECT_EQ(d->m_Rows.front().nCells, 7);
    d->ui.IDC_GRID_COLS->setText("3");
    d->ui.IDC_GRID_ROWS->setText("3");
    // The counts are applied first and OK comes second: it is the first click that brings the
    // typed 3 and 3 from the fields into the rows.
    ModalScript::Then({ModalScript::Click(IDC_GRID_APPLY_COUNTS), ModalScript::Click(IDOK)})(w);
  });
  ASSERT_TRUE(InsertNewTable(ctrl, report, &host));
  EXPECT_EQ(report.TableProp.nCol, 3);
  EXPECT_EQ(report.TableProp.nRow, 3);
  // The defaults are kept as single widths, not as borders, which would be 2835, 3685 and 3968.
  EXPECT_EQ(report.TableProp.colWidth, (std::vector<int>{2835, 850, 283}));
  std::vector<Row> rows;
  EXPECT_EQ(COleRichEditRtf::ParseTableRows(Rtf(ctrl), rows), 3);
  EXPECT_EQ(rows.back().nCells, 3);
}

TEST(TableCommandTest, EditTableNeedsASelectedTableAndWritesTheRowsBack) {
  QWidget host;
  COleRichEditCtrl ctrl(&host);
  std::string table;
  std::vector<std::string> texts;
  // Eight texts for 4 rows of 2 cells, filled row by row: z0 and z1 in the first row, z6 and z7 in
  // the last.
  for (int i = 0; i < 8; ++i) texts.push_back("z" + std::to_string(i));
  COleRichEditRtf::BuildTableRtf(4, 2, std::vector<int>{1134, 1134}, texts, table);
  CRtfBuffer b;
  b.AddBlock(table.data(), static_cast<int>(table.size()));
  ctrl.SetRtf(b, false);
  // An empty selection at the start: the cursor position alone is not enough to choose the table.
  ctrl.SetSelection(0, 0);
  Choices().Expect("Bitte zunächst die zu ändernde Tabelle markieren.", pile::choice::IDOK);
  EXPECT_FALSE(EditTable(ctrl, &host));

  ctrl.selectAll();
  ModalScript script;
  script.Expect("IDD_ETXT_GRID", [](QWidget* w) {
    auto* d = static_cast<CeTXTGridDlg*>(w);
    d->ui.IDC_GRID_ROWS->setText("2");
    ModalScript::Then({ModalScript::Click(IDC_GRID_APPLY_COUNTS), ModalScript::Click(IDOK)})(w);
  });
  ASSERT_TRUE(EditTable(ctrl, &host));
  std::vector<Row> rows;
  EXPECT_EQ(COleRichEditRtf::ParseTableRows(Rtf(ctrl), rows), 2);
  const std::string text = ctrl.GetText();
  // z3 is the last cell of row 2 and z4 the first of row 3, so the pair shows that the cut lies
  // exactly between these rows.
  EXPECT_NE(text.find("z3"), std::string::npos);
  EXPECT_EQ(text.find("z4"), std::string::npos);
}

TEST(TableEditorPicture, SevenColumnsWithOneBorderSelected) {
  CeTXTGridDlg dlg;
  dlg.m_Rows = Table(3, kDefaults);
  // Looks idle, but resize marks the size as set explicitly. Without it Qt may adjust the window
  // to its layout when it is shown, and the picture would get another size.
  dlg.resize(dlg.size());
  dlg.OnInitDialog();
  dlg.show();
  // Seven columns come first, so element 10 is the third inner border, at 3968 twips.
  dlg.OnElementSelected(7 + 3, 0, 0, false, false);
  QApplication::processEvents();
  const std::string png = std::string(PILE_BINARY_DIR) + "/table_editor.png";
  EXPECT_TRUE(dlg.grab().save(QString::fromStdString(png)));
}

}  // namespace
