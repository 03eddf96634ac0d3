// Mouse, keyboard and selection of the grid window, and the notifications
// they send to the owner, in their order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "grid/tests/GridTestSupport.h"
#include "grid/InPlaceEdit.h"

using namespace gridtest;

namespace {

using Codes = std::vector<int>;

TEST(GridInput, NotificationsOfClicksKeysAndEdits) {
  // Each case prepares a grid, performs one action and lists the notices it causes in their order,
  // along with the number of commands the owner has received after the posted messages were
  // delivered.
  struct Case {
    const char* name;
    std::function<void(CGridCtrl&)> prepare;
    std::function<void(CGridCtrl&)> action;
    Codes codes;
    std::size_t commands;
  };
  // The cases share patterns worth knowing: a click that moves the focus sends changing, changed
  // and click; one-click editing adds the start of an edit to these; and a double click begins
  // with the same three codes as a single click.
  const std::vector<Case> cases = {
      {"click on another cell", [](CGridCtrl&) {}, [](CGridCtrl& g) { ClickCell(g, 2, 2); },
       Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}, 1},
      {"click on the focus cell edits it", [](CGridCtrl& g) { g.SetFocusCell(2, 2); },
       [](CGridCtrl& g) { ClickCell(g, 2, 2); }, Codes{LVN_BEGINLABELEDIT}, 1},
      {"one-click editing", [](CGridCtrl& g) { g.SetEditOnClick(true); }, [](CGridCtrl& g) { ClickCell(g, 2, 2); },
       Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK, LVN_BEGINLABELEDIT}, 2},
      {"select all", [](CGridCtrl& g) { g.SetFocusCell(1, 1); },
       [](CGridCtrl& g) { Key(&g, Qt::Key_A, Qt::ControlModifier); }, Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED}, 0},
      {"arrow key", [](CGridCtrl& g) { g.SetFocusCell(1, 1); }, [](CGridCtrl& g) { Key(&g, Qt::Key_Down); },
       Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED}, 0},
      {"right click off the cells", [](CGridCtrl&) {},
       [](CGridCtrl& g) { QTest::mouseClick(g.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300)); },
       Codes{NM_RCLICK}, 0},
      {"double click", [](CGridCtrl&) {}, [](CGridCtrl& g) { DoubleClick(g, CellCenter(g, 3, 1)); },
       Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK, LVN_BEGINLABELEDIT, NM_DBLCLK, LVN_ITEMCHANGED, NM_CLICK}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shown = MakeShownGrid();
    CGridCtrl& grid = *shown->grid;
    // Gives the right click at (300, 300) room to land inside the window yet beyond the last row
    // and column.
    shown->window->resize(400, 400);
    c.prepare(grid);
    // Whatever the preparation caused is dropped, so the list holds the notices of the action
    // alone.
    shown->owner.Clear();
    c.action(grid);
    EXPECT_EQ(shown->owner.Codes(), c.codes);
    EXPECT_TRUE(shown->owner.commands.empty());  // commands are posted
    Pump();
    EXPECT_EQ(shown->owner.commands.size(), c.commands);
    // Some of the actions leave an editor open. It is closed here so that no edit is still running
    // when the grid is destroyed.
    grid.EndEditing();
    Pump();
  }
}

TEST(GridInput, NotificationsCarryTheirCells) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  ClickCell(grid, 3, 2);
  EXPECT_EQ(shown->owner.notices, (std::vector<Notice>{{LVN_ITEMCHANGING, 3, 2}, {LVN_ITEMCHANGED, 3, 2}, {NM_CLICK, 3, 2}}));
  shown->owner.Clear();
  // A right click on a heading reports the heading and moves the focus to
  // the nearest cell below it.
  QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, CellCenter(grid, 0, 2));
  EXPECT_EQ(shown->owner.notices, (std::vector<Notice>{{NM_RCLICK, 0, 2}}));
  // Row 0 is a heading and cannot hold the focus, so the focus goes to row 1 of the same column.
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 2));
}

// The recording owner is detached before the click. The grid must work on without one: the focus
// moves as usual, and neither notices nor posted commands reach the former owner.
TEST(GridInput, NoOwnerNoNotifications) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetOwner(nullptr);
  ClickCell(grid, 2, 2);
  Pump();
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
  EXPECT_TRUE(shown->owner.notices.empty());
  EXPECT_TRUE(shown->owner.commands.empty());
}

// Follows one selection through several clicks. Shift from (1,1) to (3,2) gives 3 x 2 = 6 cells,
// Ctrl on (4,3) makes 7, and Ctrl on the selected (2,2) takes it back to 6.
TEST(GridInput, SelectionByMouseWithShiftControlAndDragging) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  ClickCell(grid, 1, 1);
  ClickCell(grid, 3, 2, Qt::ShiftModifier);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 1, 3, 2));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
  ClickCell(grid, 4, 3, Qt::ControlModifier);
  EXPECT_EQ(grid.GetSelectedCount(), 7);
  EXPECT_TRUE(grid.IsCellSelected(4, 3));
  ClickCell(grid, 2, 2, Qt::ControlModifier);  // a selected cell: deselected
  EXPECT_FALSE(grid.IsCellSelected(2, 2));
  EXPECT_EQ(grid.GetSelectedCount(), 6);
  // Deselecting a cell with Ctrl still moves the focus to it, so focus and selection can differ.
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));

  // A drag from one cell to another selects the block between them.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(grid, 4, 1));
  QTest::mouseMove(grid.viewport(), CellCenter(grid, 2, 3));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(grid, 2, 3));
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(2, 1, 4, 3));
  // The drag runs upwards, from row 4 to row 2, yet the range comes back with its smaller row
  // first. Nine cells also mean that the old selection is gone: (1,1) and (1,2) lie outside the
  // block and would have made it 11.
  EXPECT_EQ(grid.GetSelectedCount(), 9);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
}

// A column heading selects the cells below it, a row heading those to its right, and the corner
// all cells that are not fixed. Fixed cells stay out of each range, and after the corner no cell
// has the focus.
TEST(GridInput, FixedCellsSelectColumnsRowsAndAll) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  ClickCell(grid, 0, 2);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 2, 4, 2));
  ClickCell(grid, 3, 0);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(3, 1, 3, 3));
  ClickCell(grid, 0, 0);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 1, 4, 3));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
}

// In list mode a click on any column takes the whole row without its fixed cell. Shift extends
// from row 2 to row 4, but under single row selection the same Shift click takes row 3 alone.
TEST(GridInput, ListModeSelectsRows) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetListMode(true);
  ClickCell(grid, 2, 2);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(2, 1, 2, 3));
  ClickCell(grid, 4, 1, Qt::ShiftModifier);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(2, 1, 4, 3));
  grid.SetSingleRowSelection(true);
  ClickCell(grid, 3, 3, Qt::ShiftModifier);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(3, 1, 3, 3));
}

TEST(GridInput, ArrowsAndTabWalkTheTable) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  // The base hook would keep Tab for itself and the focus would stay, so the hook is turned off
  // for the Tab cases below.
  grid.SetTabHook(false);
  struct Case {
    CCellID from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    CCellID to;
  };
  // The data area is rows 1 to 4 and columns 1 to 3. Arrows wrap within their row or column, as
  // Down from (4,2) to (1,2), while Tab runs on through the rows and wraps at the last cell.
  const std::vector<Case> cases = {
      {{2, 3}, Qt::Key_Right, Qt::NoModifier, {2, 1}},  // stays in its row
      {{2, 3}, Qt::Key_Tab, Qt::NoModifier, {3, 1}},    // moves on into the next row
      {{4, 3}, Qt::Key_Tab, Qt::NoModifier, {1, 1}},    // and round to the first cell
      {{1, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {4, 3}},
      {{4, 2}, Qt::Key_Down, Qt::NoModifier, {1, 2}},
      {{1, 2}, Qt::Key_Up, Qt::NoModifier, {4, 2}},
      {{2, 1}, Qt::Key_Left, Qt::NoModifier, {2, 3}},
      {{3, 2}, Qt::Key_Home, Qt::NoModifier, {3, 1}},
      {{3, 2}, Qt::Key_End, Qt::ControlModifier, {4, 3}},
      {{3, 2}, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
      {{2, 2}, Qt::Key_PageDown, Qt::NoModifier, {4, 2}},  // nothing to scroll: the last row
      {{3, 2}, Qt::Key_PageUp, Qt::NoModifier, {1, 2}},
  };
  for (const Case& c : cases) {
    // Every case sets its own starting cell, so none depends on where the one before it ended.
    grid.SetFocusCell(c.from);
    Key(&grid, c.key, c.mods);
    EXPECT_EQ(grid.GetFocusCell(), c.to) << "from " << c.from.row << "," << c.from.col << " key " << c.key;
  }
}

// A row of height 0 is skipped, so Down from row 1 lands on row 3. With (4,1) read-only the next
// Down passes row 4 as well and wraps round to row 1.
TEST(GridInput, NavigationSkipsHiddenCellsAndPrefersTabStops) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetRowHeight(2, 0);
  grid.SetFocusCell(1, 1);
  Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
  // Read-only cells are no tab stops: the walk passes them by.
  grid.SetItemState(4, 1, cellReadOnly);
  Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  // A table without tab stops still lets the arrows move.
  for (int row = 1; row < 5; ++row)
    for (int col = 1; col < 4; ++col) grid.SetItemState(row, col, cellReadOnly);
  Key(&grid, Qt::Key_Down);
  // Row 2 is still hidden, so even with every cell read-only the step from row 1 leads to row 3.
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
  CCellID next;
  // With its last argument true the search insists on a tab stop. As all the cells are read-only
  // it reports failure, although the arrow key above still found a cell to go to.
  EXPECT_FALSE(grid.FindNextCell(CCellID(3, 1), 1, 0, next, true));
}

TEST(GridInput, TabHookOwnsTheTabKey) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetFocusCell(2, 2);
  Key(&grid, Qt::Key_Tab);  // the base hook says it dealt with the key
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
  // Nothing was cleared after SetFocusCell, so this also shows that setting the focus from code
  // sends the owner no notices.
  EXPECT_TRUE(shown->owner.notices.empty());
}

// Ten steps down from row 4 end on row 14, which must then be fully visible and not just cut by
// the edge. Ctrl+End goes to the last of 30 rows and 4 columns, which is (29, 3).
TEST(GridInput, KeysScrollTheFocusCellIntoView) {
  auto shown = MakeShownGrid(30, 4);
  CGridCtrl& grid = *shown->grid;
  SetSizes(grid, 20, 45);
  grid.SetFocusCell(4, 1);
  for (int i = 0; i < 10; ++i) Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(14, 1));
  EXPECT_TRUE(grid.GetFullyVisibleRange().InRange(14, 1));
  Key(&grid, Qt::Key_PageDown);
  // How far a page goes depends on how many rows fit the window, so only the direction and the
  // visibility of the new focus cell are checked.
  EXPECT_GT(grid.GetFocusCell().row, 14);
  EXPECT_TRUE(grid.IsCellVisible(grid.GetFocusCell()));
  Key(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(29, 3));
  EXPECT_TRUE(grid.GetFullyVisibleRange().InRange(29, 3));
}

// Shift keeps the anchor at (1,1) while the focus goes to (2,2). The plain Down that follows
// starts from that focus, not from the anchor, and so leaves (3,2) as the whole selection.
TEST(GridInput, ShiftArrowsExtendFromTheAnchor) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  ClickCell(grid, 1, 1);
  Key(&grid, Qt::Key_Down, Qt::ShiftModifier);
  Key(&grid, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 1, 2, 2));
  Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(3, 2, 3, 2));
}

TEST(GridInput, ColumnsAndRowsAreSizedByDraggingTheirBorders) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  QWidget* vp = grid.viewport();
  // The pointer is moved onto the border before the button goes down, as the grid would see it
  // from a real mouse, and onto the target before the button is released.
  auto drag = [vp](QPoint from, QPoint to) {
    QTest::mouseMove(vp, from);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
  };
  // Column 1 starts at x = 50, so letting go at 130 makes it 130 - 50 = 80 wide. Row 1 starts at y
  // = 20, and letting go at 50 gives 30 in the same way.
  drag(QPoint(99, 10), QPoint(130, 10));  // the right border of column 1
  EXPECT_EQ(grid.GetColumnWidth(1), 80);
  drag(QPoint(10, 39), QPoint(10, 50));  // the bottom border of row 1
  EXPECT_EQ(grid.GetRowHeight(1), 30);
  // Past the column's origin: hidden, or one pixel wide.
  drag(QPoint(129, 10), QPoint(20, 10));
  // After the first drag the border stands at 50 + 80 - 1 = 129, where this drag began. Its end at
  // 20 lies left of the column's start, and the negative width becomes 0.
  EXPECT_EQ(grid.GetColumnWidth(1), 0);
  // A width of 50 puts the border back at x = 99 for the next drag. With zero widths forbidden the
  // same movement stops at 1, which leaves something to take hold of.
  grid.SetColumnWidth(1, 50);
  grid.SetZeroWidthColumns(false);
  drag(QPoint(99, 10), QPoint(20, 10));
  EXPECT_EQ(grid.GetColumnWidth(1), 1);
  EXPECT_EQ(grid.GetMouseMode(), CGridCtrl::MOUSE_NOTHING);
}

TEST(GridInput, DoubleClickOnADividerFitsTheColumnLeftOfIt) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(3, 1, "a text wider than fifty pixels");
  // The wide text is the one that decides the column's width, so its cell is measured for the
  // expected value and no pixel count is written down that would depend on the font.
  const int fitted = grid.GetCell(3, 1)->GetCellExtent(nullptr).width();
  QTest::mouseMove(grid.viewport(), QPoint(99, 10));
  DoubleClick(grid, QPoint(99, 10));
  EXPECT_EQ(grid.GetColumnWidth(1), fitted);
  // Just right of the border is still the border of the column before.
  grid.SetColumnWidth(1, 50);
  QTest::mouseMove(grid.viewport(), QPoint(101, 10));
  DoubleClick(grid, QPoint(101, 10));
  EXPECT_EQ(grid.GetColumnWidth(1), fitted);
}

// A press and release on the focus cell would open the editor. Moving by a single pixel in between
// turns this into the opposite: focus and selection are dropped and no editor opens.
TEST(GridInput, MovingBeforeReleaseOnTheFocusCellDropsTheSelection) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  ClickCell(grid, 2, 2);
  ASSERT_EQ(grid.GetFocusCell(), CCellID(2, 2));
  shown->owner.Clear();
  const QPoint p = CellCenter(grid, 2, 2);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseMove(grid.viewport(), p + QPoint(1, 0));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, p + QPoint(1, 0));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  // Here the click is reported before the change, whereas a click that moves the focus to another
  // cell reports it last.
  EXPECT_EQ(shown->owner.Codes(), (Codes{NM_CLICK, LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
  EXPECT_EQ(OpenEditor(grid), nullptr);
}

TEST(GridInput, TypingStartsAnEditWithThatCharacter) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(2, 2, "old");
  grid.SetFocusCell(2, 2);
  // In Windows the codes of "%", "&" and "(" are also the key codes of Left, Up and Down. Mistaken
  // for Down, "(" would open the editor with "old" selected; as a character it must replace the
  // text.
  for (const QString& typed : {QStringLiteral("x"), QStringLiteral("("), QStringLiteral("&"), QStringLiteral("%")}) {
    Type(&grid, typed);
    auto* edit = qobject_cast<CInPlaceEdit*>(OpenEditor(grid));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), typed);
    Key(edit, Qt::Key_Escape);
    Pump();
    EXPECT_EQ(grid.GetItemText(2, 2), "old");
  }
  // Ctrl and Escape start nothing.
  Key(&grid, Qt::Key_Escape);
  Key(&grid, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(OpenEditor(grid), nullptr);
}

}  // namespace
