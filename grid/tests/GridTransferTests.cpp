// Text exchange of the grid window: the clipboard, drag and drop,
// separated text files, and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPrinter>
#include <QTest>

#include "grid/tests/GridTestSupport.h"
#include "testsupport/TestSupport.h"

using namespace gridtest;

namespace {

// CopyTextFromGrid gives null when there is nothing to copy. The marker keeps that apart from a
// copy whose text is empty.
std::string CopiedText(CGridCtrl& grid) {
  std::unique_ptr<QMimeData> data = grid.CopyTextFromGrid();
  return data ? data->text().toStdString() : std::string("<none>");
}

std::unique_ptr<QMimeData> TextData(const std::string& text) {
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromStdString(text));
  return data;
}

// Reads fixed cells as well. A grid without rows gives an empty table, which is what the empty
// file case in the load test compares with.
std::vector<std::vector<std::string>> Table(CGridCtrl& grid) {
  std::vector<std::vector<std::string>> table;
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    table.emplace_back();
    for (int col = 0; col < grid.GetColumnCount(); ++col) table.back().push_back(grid.GetItemText(row, col));
  }
  return table;
}

// Each text names its own cell, such as "2/3" for row 2 and column 3, so a copied or moved text
// shows where it came from.
void Fill(CGridCtrl& grid) {
  for (int row = 0; row < grid.GetRowCount(); ++row)
    for (int col = 0; col < grid.GetColumnCount(); ++col)
      grid.SetItemText(row, col, (std::to_string(row) + "/" + std::to_string(col)).c_str());
}

TEST(GridTransfer, CopyWritesTabsBetweenCellsAndLineFeedsBetweenRows) {
  CGridCtrl grid(5, 5, 1, 1);
  Fill(grid);
  EXPECT_EQ(CopiedText(grid), "<none>");  // nothing selected
  // Row 1 and row 2, columns 1 to 3. The line feed stands between the rows, so the last line has
  // none.
  grid.SetSelectedRange(1, 1, 2, 3);
  EXPECT_EQ(CopiedText(grid), "1/1\t1/2\t1/3\n2/1\t2/2\t2/3");
  grid.SetColumnWidth(2, 0);  // hidden: no text, no tab
  EXPECT_EQ(CopiedText(grid), "1/1\t1/3\n2/1\t2/3");
  grid.SetColumnWidth(2, 10);
  grid.SetColumnWidth(3, 0);  // the last column hidden: the line ends in a tab
  EXPECT_EQ(CopiedText(grid), "1/1\t1/2\t\n2/1\t2/2\t");
  grid.SetColumnWidth(3, 10);
  // A hidden last row loses its text, but the line feed after row 1 stays, just as the tab before
  // a hidden last column does.
  grid.SetRowHeight(2, 0);
  EXPECT_EQ(CopiedText(grid), "1/1\t1/2\t1/3\n");
  grid.SetRowHeight(2, 10);
  // Cells of the range that are not selected give empty fields.
  grid.SetItemState(1, 2, grid.GetItemState(1, 2) & ~static_cast<std::uint32_t>(cellSelected));
  // Taking away the selected bit empties the field of cell (1,2) but keeps both tabs, so "1/3" is
  // still the third field. A hidden column, in contrast, takes its tab with it.
  EXPECT_EQ(CopiedText(grid), "1/1\t\t1/3\n2/1\t2/2\t2/3");
}

TEST(GridTransfer, PasteSplitsAtTabsOnlyAndTrimsFields) {
  struct Case {
    const char* name;
    std::string text;
    CCellID at;
    std::vector<std::pair<CCellID, std::string>> expected;
  };
  // In the case beyond the table, the paste starts at (3,2) of a 5 x 4 grid. "1" and "2" take
  // columns 2 and 3 while "3" and "4" fall off the right; "5" goes to row 4 and the lines "6" to
  // "8" fall off the bottom. In the case with blanks, the two adjacent tabs keep an empty field
  // between them, so "y" lands in column 3.
  const std::vector<Case> cases = {
      {"decimal commas stay in their cells", "3,5\t7,25", {1, 1}, {{{1, 1}, "3,5"}, {{1, 2}, "7,25"}, {{1, 3}, ""}}},
      {"lines from a spreadsheet end in CR LF", "a\tb\r\nc\td\r\n", {1, 1},
       {{{1, 1}, "a"}, {{1, 2}, "b"}, {{2, 1}, "c"}, {{2, 2}, "d"}, {{3, 1}, ""}}},
      {"blanks around fields go", "  x \t\ty ", {2, 1}, {{{2, 1}, "x"}, {{2, 2}, ""}, {{2, 3}, "y"}}},
      {"beyond the table nothing is written", "1\t2\t3\t4\n5\n6\n7\n8", {3, 2},
       {{{3, 2}, "1"}, {{3, 3}, "2"}, {{4, 2}, "5"}}},
      {"a separator at a line end adds no field", "p\t", {1, 3}, {{{1, 3}, "p"}}},
      {"an empty text writes nothing", "", {1, 1}, {{{1, 1}, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGridCtrl grid(5, 4, 1, 1);
    auto data = TextData(c.text);
    // True is expected for the empty text too: writing nothing is not a failure.
    ASSERT_TRUE(grid.PasteTextToGrid(c.at, data.get()));
    for (const auto& [cell, text] : c.expected) EXPECT_EQ(grid.GetItemText(cell.row, cell.col), text) << cell.row << "," << cell.col;
    // A paste does not add rows, however many lines the text has.
    EXPECT_EQ(grid.GetRowCount(), 5);
  }
}

TEST(GridTransfer, PasteGoesAroundHiddenRowsAndColumnsAndSelectsWhatItWrote) {
  CGridCtrl grid(6, 5, 1, 1);
  grid.SetRowHeight(2, 0);
  grid.SetColumnWidth(2, 0);
  // "b" would fall on hidden column 2 and moves on to column 3; the second line passes hidden row
  // 2 and goes to row 3. The selection is a plain rectangle from (1,1) to (3,3), hidden cells
  // included.
  auto data = TextData("a\tb\nc\td");
  ASSERT_TRUE(grid.PasteTextToGrid(CCellID(1, 1), data.get()));
  EXPECT_EQ(grid.GetItemText(1, 1), "a");
  EXPECT_EQ(grid.GetItemText(1, 3), "b");
  EXPECT_EQ(grid.GetItemText(3, 1), "c");
  EXPECT_EQ(grid.GetItemText(3, 3), "d");
  EXPECT_EQ(grid.GetItemText(2, 1), "");
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 1, 3, 3));
}

TEST(GridTransfer, PasteAsksTheOwnerCellByCellAndKeepsRefusedCells) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(1, 2, "kept");
  grid.SetItemState(1, 3, cellReadOnly);
  // Calls the recorder first, so a refused edit is still listed in Codes(), and then overrides the
  // answer for column 2.
  struct Refusing : RecordingOwner {
    LRESULT OnGridNotify(NMHDR* pHdr) override {
      const LRESULT answer = RecordingOwner::OnGridNotify(pHdr);
      const auto* nm = static_cast<GridNotify*>(pHdr);
      // The code is compared before nm->col is read, since the header is a GridNotify just for
      // some codes. The -1 turns down the new text, and the cell keeps its old one.
      return pHdr->code == LVN_ENDLABELEDIT && nm->col == 2 ? -1 : answer;
    }
  } owner;
  grid.SetOwner(&owner);
  auto data = TextData("x\ty\tz");
  ASSERT_TRUE(grid.PasteTextToGrid(CCellID(1, 1), data.get()));
  EXPECT_EQ(grid.GetItemText(1, 1), "x");
  EXPECT_EQ(grid.GetItemText(1, 2), "kept");
  EXPECT_EQ(grid.GetItemText(1, 3), "");
  // Three fields give two pairs: "x" is accepted, "y" is asked about and refused at the end of the
  // edit, and read-only cell (1,3) is passed over without asking the owner.
  EXPECT_EQ(owner.Codes(), (std::vector<int>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT, LVN_BEGINLABELEDIT,
                                             LVN_ENDLABELEDIT}));
  // Into a read-only cell nothing is pasted at all.
  EXPECT_FALSE(grid.PasteTextToGrid(CCellID(1, 3), data.get()));
  // Cell (9,9) lies outside the 5 x 4 table, so there is no place to start.
  EXPECT_FALSE(grid.PasteTextToGrid(CCellID(9, 9), data.get()));
  // The local owner is destroyed before shown, so the grid must stop pointing to it while it is
  // still alive.
  grid.SetOwner(&shown->owner);
}

TEST(GridTransfer, ClipboardRoundTripWithTheEditKeys) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  Fill(grid);
  grid.SetFocusCell(1, 1);
  grid.SetSelectedRange(1, 1, 2, 2);
  Key(&grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1/1\t1/2\n2/1\t2/2");
  EXPECT_TRUE(grid.OnUpdateEditCopy());
  grid.SetSelectedRange(3, 2, 3, 2);
  grid.SetFocusCell(3, 2);
  // The paste starts at the focus cell. The 2 x 2 block copied from (1,1) fills (3,2) to (4,3),
  // the last corner of the 5 x 4 grid, so "2/2" still just fits.
  Key(&grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(grid.GetItemText(3, 2), "1/1");
  EXPECT_EQ(grid.GetItemText(4, 3), "2/2");
  // Cut clears what it copied; Delete clears the selection.
  grid.SetSelectedRange(4, 3, 4, 3);
  // Cell (4,3) holds the "2/2" that the paste put there, so this text, and not "4/3", is expected
  // on the clipboard.
  Key(&grid, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(grid.GetItemText(4, 3), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "2/2");
  grid.SetSelectedRange(1, 1, 1, 1);
  Key(&grid, Qt::Key_Delete);
  EXPECT_EQ(grid.GetItemText(1, 1), "");
  // The clipboard still holds "2/2" and a cell is still selected, so it is the grid no longer
  // being editable that turns paste and cut off.
  grid.SetEditable(false);
  EXPECT_FALSE(grid.OnUpdateEditPaste());
  EXPECT_FALSE(grid.OnUpdateEditCut());
}

// Replaces the blocking drag loop of the window system by a function. The runner is shared by all
// grids, so the constructor installs this one and the destructor puts the former one back; an
// object must not outlive its test.
class FakeDrag : public pile::GridDragRunner {
 public:
  explicit FakeDrag(std::function<DROPEFFECT(CGridCtrl*, const QMimeData*)> act) : act_(std::move(act)) {
    previous_ = CGridCtrl::SetDragRunner(this);
  }
  ~FakeDrag() override { CGridCtrl::SetDragRunner(previous_); }
  // The function borrows the data through a plain pointer. Run owns it, and it is gone after the
  // call, so act_ must not keep the pointer.
  DROPEFFECT Run(CGridCtrl* pSource, std::unique_ptr<QMimeData> data, DROPEFFECT) override {
    return act_(pSource, data.get());
  }

 private:
  std::function<DROPEFFECT(CGridCtrl*, const QMimeData*)> act_;
  pile::GridDragRunner* previous_;
};

TEST(GridTransfer, DraggingSelectedCellsIntoAnotherGridMovesTheirText) {
  auto source = MakeShownGrid();
  auto target = MakeShownGrid();
  CGridCtrl& from = *source->grid;
  CGridCtrl& to = *target->grid;
  Fill(from);
  from.SetDragAndDrop(true);
  to.SetDragAndDrop(true);
  // Being allowed to drag and drop is not enough to receive a drop: the target has to be
  // registered too. Here just the receiving grid is.
  ASSERT_TRUE(to.GetDropTarget().Register(&to));
  EXPECT_FALSE(to.GetDropTarget().Register(&to));  // once is enough
  from.SetSelectedRange(1, 1, 1, 2);
  from.SetFocusCell(1, 1);
  // Runs while the mouse events below are being handled and plays the part of the window system:
  // enter, over, drop. The returned effect is what the source learns about the outcome, and a move
  // makes it clear its cells.
  FakeDrag drag([&](CGridCtrl*, const QMimeData* data) {
    const QPoint over = CellCenter(to, 3, 2);
    EXPECT_EQ(to.GetDropTarget().OnDragEnter(to.viewport(), data, 0, over), DROPEFFECT_MOVE);
    // The control key turns the proposed move into a copy. The drop below still passes a move,
    // since it states its own effect.
    EXPECT_EQ(to.GetDropTarget().OnDragOver(to.viewport(), data, MK_CONTROL, over), DROPEFFECT_COPY);
    EXPECT_TRUE(to.GetItemState(3, 2) & cellDropHighlighted);
    EXPECT_TRUE(to.GetDropTarget().OnDrop(to.viewport(), data, DROPEFFECT_MOVE, over));
    return DROPEFFECT_MOVE;
  });
  // Selecting and focusing may have notified the owner; clearing here makes the start of the drag
  // the first notice.
  source->owner.Clear();
  const QPoint p = CellCenter(from, 1, 1);
  // The press lands on cell (1,1), which is part of the selection, and the move of 3 pixels stays
  // inside the cell.
  QTest::mousePress(from.viewport(), Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseMove(from.viewport(), p + QPoint(3, 0));
  QTest::mouseRelease(from.viewport(), Qt::LeftButton, Qt::NoModifier, p + QPoint(3, 0));
  // The selected row of two cells keeps its layout: "1/1" goes to the cell under the pointer and
  // "1/2" to its right.
  EXPECT_EQ(to.GetItemText(3, 2), "1/1");
  EXPECT_EQ(to.GetItemText(3, 3), "1/2");
  EXPECT_FALSE(to.GetItemState(3, 2) & cellDropHighlighted);
  EXPECT_EQ(from.GetItemText(1, 1), "");
  EXPECT_EQ(from.GetItemText(1, 2), "");
  EXPECT_EQ(source->owner.notices.front(), (Notice{LVN_BEGINDRAG, 1, 1}));
  // The drag must not leave the source in a dragging mode, or later mouse events would be taken
  // for part of it.
  EXPECT_EQ(from.GetMouseMode(), CGridCtrl::MOUSE_NOTHING);

  // Drops outside editable cells are refused; an unregistered grid takes none.
  auto text = TextData("t");
  to.SetItemState(2, 2, cellReadOnly);
  // Cell (2,2) is read-only, and row 0 in the next check is a fixed row.
  EXPECT_EQ(to.OnDragOver(text.get(), 0, CellCenter(to, 2, 2)), DROPEFFECT_NONE);
  EXPECT_EQ(to.OnDragEnter(text.get(), 0, CellCenter(to, 0, 2)), DROPEFFECT_NONE);
  // The point (60, 30) lies in ordinary cell (1,1), with columns of 50 and rows of 20, so the
  // refusal comes from the foreign viewport and not from the cell.
  EXPECT_EQ(to.GetDropTarget().OnDragEnter(from.viewport(), text.get(), 0, QPoint(60, 30)), DROPEFFECT_NONE);
  to.GetDropTarget().Revoke();
  // Cell (3,2) took a drop before, so it is the revoked target that refuses this one.
  EXPECT_FALSE(to.GetDropTarget().OnDrop(to.viewport(), text.get(), DROPEFFECT_COPY, CellCenter(to, 3, 2)));
}

TEST(GridTransfer, DropEventsReachTheGridOnceItsTargetIsRegistered) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetDragAndDrop(true);
  QMimeData data;
  data.setText("dropped");
  const QPoint at = CellCenter(grid, 2, 2);
  QDragEnterEvent unregistered(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers straight to the viewport and returns when it is handled, so no real drag is
  // needed and the state can be checked at once.
  QApplication::sendEvent(grid.viewport(), &unregistered);
  EXPECT_FALSE(grid.GetItemState(2, 2) & cellDropHighlighted);
  ASSERT_TRUE(grid.GetDropTarget().Register(&grid));
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  // Both actions are offered and no key is held, so the grid picks the move, as in the test above.
  EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &drop);
  EXPECT_EQ(grid.GetItemText(2, 2), "dropped");
  // A drop leaves nothing selected, unlike PasteTextToGrid, which selects the range it wrote.
  EXPECT_EQ(grid.GetSelectedCount(), 0);
}

TEST(GridTransfer, SaveAndLoadRoundTrip) {
  CGridCtrl grid(3, 2, 1, 0);
  grid.SetItemText(0, 0, "Schicht");
  grid.SetItemText(0, 1, "φ' [°]");
  grid.SetItemText(1, 0, "Sand");
  grid.SetItemText(1, 1, "32,5");
  grid.SetItemText(2, 0, "Kies");
  grid.SetItemText(2, 1, "35");
  const auto path = pile::test::TempBase() / "layers.txt";
  // The semicolon as separator leaves the decimal comma of "32,5" inside its field.
  ASSERT_TRUE(grid.Save(path.c_str(), ';'));
  EXPECT_EQ(pile::test::ReadFile(path), "Schicht;φ' [°]\r\nSand;32,5\r\nKies;35\r\n");
  CGridCtrl loaded;
  ASSERT_TRUE(loaded.Load(path.c_str(), ';'));
  EXPECT_EQ(Table(loaded), Table(grid));
  // The text file holds just cell texts. The one fixed row of the saved grid is therefore lost,
  // while the first row still gets the centred format of a heading.
  EXPECT_EQ(loaded.GetFixedRowCount(), 0);  // the headings are an ordinary row
  EXPECT_EQ(loaded.GetItemFormat(0, 1), static_cast<std::uint32_t>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

TEST(GridTransfer, LoadTakesWholeLinesEveryFieldAndOldCodePages) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::string>> table;
  };
  const std::string longField(3000, 'w');
  // The widest line sets the number of columns, and shorter lines are filled up with empty cells.
  // In the Windows-1252 case the literal is split before "e", which would otherwise be read as one
  // more hex digit of \xDF. The NUL case passes its length, 14, because a plain literal would end
  // at the NUL.
  const std::vector<Case> cases = {
      {"headings and a row", "a,b,c\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
      {"a line longer than any buffer stays one row", "h1,h2\nx," + longField + "\n", {{"h1", "h2"}, {"x", longField}}},
      {"more fields than headings get columns", "h1\nx,y,z\n", {{"h1", "", ""}, {"x", "y", "z"}}},
      {"fewer fields leave cells empty", "h1,h2,h3\nx\n", {{"h1", "h2", "h3"}, {"x", "", ""}}},
      {"a separator before the line end is an empty field", "h1,h2\nx,\n", {{"h1", "h2"}, {"x", ""}}},
      {"an empty line is one empty field", "h1,h2\n\ny,z", {{"h1", "h2"}, {"", ""}, {"y", "z"}}},
      {"Windows-1252 bytes", "Gr\xF6\xDF" "e\n\x80,x\n", {{"Größe", ""}, {"€", "x"}}},
      {"a NUL ends its line", std::string("a,b\nc\0d,e\nf,g\n", 14), {{"a", "b"}, {"c", ""}, {"f", "g"}}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = pile::test::WriteFile(pile::test::TempBase() / "in.csv", c.bytes);
    // Starts with a shape of its own, 2 x 2 with fixed cells, so each case also shows that loading
    // replaces the old table; the empty file leaves no rows at all.
    CGridCtrl grid(2, 2, 1, 1);
    ASSERT_TRUE(grid.Load(path.c_str(), ','));
    EXPECT_EQ(Table(grid), c.table);
  }
}

TEST(GridTransfer, LoadThatFailsKeepsTheTableAndSays) {
  CGridCtrl grid(2, 2, 0, 0);
  Fill(grid);
  const auto before = Table(grid);
  // The expected message and its answer are set before each failing call, because the message
  // comes up during the call.
  pile::test::Choices().Expect("was not found", pile::choice::IDOK);
  EXPECT_FALSE(grid.Load((pile::test::TempBase() / "missing.csv").c_str(), ','));
  pile::test::Choices().Expect("was denied", pile::choice::IDOK);
  EXPECT_FALSE(grid.Load(pile::test::TempBase().c_str(), ','));  // a folder
  pile::test::Choices().Expect("not found", pile::choice::IDOK);
  // The folders "no" and "such" do not exist, so the file cannot be created, and saving reports
  // that just as loading does.
  EXPECT_FALSE(grid.Save((pile::test::TempBase() / "no" / "such" / "x.csv").c_str(), ','));
  EXPECT_EQ(Table(grid), before);
  CGridCtrl virtualGrid;
  virtualGrid.SetVirtualMode(true);
  // The file exists and can be read, so the refusal comes from virtual mode, where the owner
  // supplies the texts and the grid has no cells to load into.
  EXPECT_FALSE(virtualGrid.Load(pile::test::WriteFile(pile::test::TempBase() / "v.csv", "a\n").c_str(), ','));
}

// Counts page objects in the raw bytes of the PDF. The search text is also the start of "/Type
// /Pages", the node of the page tree, so the 12 characters at each hit are compared to leave that
// one out.
int PdfPageCount(const std::string& path) {
  const std::string pdf = pile::test::ReadFile(path);
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

// Prints the grid into a PDF file; the file's path, or "" when it failed.
std::string PrintToPdf(CGridCtrl& grid, const char* name) {
  // The printer is local and gone when the function returns, before the caller reads the file
  // back.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string path = (pile::test::TempBase() / name).string();
  printer.setOutputFileName(QString::fromStdString(path));
  return grid.Print(&printer) ? path : std::string();
}

TEST(GridTransfer, PrintsToAPdfWithItsPagination) {
  auto shown = MakeShownGrid(120, 4);
  CGridCtrl& grid = *shown->grid;
  Fill(grid);
  const std::string path = PrintToPdf(grid, "grid.pdf");
  ASSERT_FALSE(path.empty());
  // With one page the comparisons below would say little, so the 120 rows must really have been
  // split.
  ASSERT_GT(grid.GetPrintPageCount(), 1);
  EXPECT_EQ(grid.GetPrintPagesAcross(), 1);
  EXPECT_EQ(PdfPageCount(path), grid.GetPrintPageCount());
  // The rows a page holds: the bands add up to the table.
  const int rowsPerPage = grid.GetPrintPageHeight() / 20;
  // Rounds up: 119 rows remain without the fixed one, each 20 pixels high. With 50 rows to a page,
  // (119 + 49) / 50 gives 3 pages, the last one partly filled.
  EXPECT_EQ(grid.GetPrintPageCount(), (119 + rowsPerPage - 1) / rowsPerPage);
}

TEST(GridTransfer, ScreenScalePrintsWideTablesAcrossPages) {
  // 40 columns of 50 pixels make the table 2000 pixels wide, too wide for one page at screen
  // scale.
  auto shown = MakeShownGrid(60, 40);
  CGridCtrl& grid = *shown->grid;
  Fill(grid);
  grid.SetPrintToScreenScale(true);
  const std::string path = PrintToPdf(grid, "wide.pdf");
  ASSERT_FALSE(path.empty());
  EXPECT_GT(grid.GetPrintPagesAcross(), 1);
  // Each band of rows is printed on the same number of pages side by side, so the total is a
  // multiple of it: 3 across and 2 down make 6.
  EXPECT_EQ(grid.GetPrintPageCount() % grid.GetPrintPagesAcross(), 0);
  EXPECT_EQ(PdfPageCount(path), grid.GetPrintPageCount());
}

}  // namespace
