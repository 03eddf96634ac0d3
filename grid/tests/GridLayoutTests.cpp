// Layout, scrolling, painting and fitting of the grid window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "grid/GridCellCheck.h"
#include "grid/GridPaint.h"
#include "grid/tests/GridTestSupport.h"

using namespace gridtest;
using pile::grid::GetSysColor;

namespace {

// Rows are 20 pixels high and columns 50 wide here, so cell (2, 1) starts at 1 * 50, 2 * 20 = (50,
// 40). A rectangle names the last pixel that belongs to the cell: 50 to 99 is 50 pixels, and the
// next column begins at 100.
TEST(GridLayout, CellRectanglesAndHitTesting) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  QRect rect;
  ASSERT_TRUE(grid.GetCellRect(2, 1, &rect));
  EXPECT_EQ(rect, pile::grid::WinRect(50, 40, 99, 59));
  ASSERT_TRUE(grid.GetRangeRect(CCellRange(1, 1, 2, 3), &rect));
  EXPECT_EQ(rect, pile::grid::WinRect(50, 20, 199, 59));
  struct Case {
    QPoint point;
    bool allowFixed;
    CCellID cell;
  };
  // Row and column are found separately, and a miss on one axis gives -1 there without spoiling
  // the other. Point (200, 50) lies right of the last column, yet y = 50 still falls in row 2.
  // Without allowFixed a hit in the headings counts as a miss on that axis: x = 10 is in fixed
  // column 0, hence (2, -1).
  for (const Case& c : std::vector<Case>{{{0, 0}, true, {0, 0}},
                                         {{49, 19}, true, {0, 0}},  // the last pixel of a cell is its own
                                         {{50, 20}, true, {1, 1}},
                                         {{199, 99}, true, {4, 3}},
                                         {{200, 50}, true, {2, -1}},
                                         {{-1, 50}, true, {2, -1}},
                                         {{10, 50}, false, {2, -1}},
                                         {{60, 10}, false, {-1, 1}}}) {
    EXPECT_EQ(grid.GetCellFromPt(c.point, c.allowFixed), c.cell) << c.point.x() << "," << c.point.y();
  }
  // The offset is taken from the cell's top left corner: 55 - 50 and 45 - 40.
  EXPECT_EQ(grid.GetPointInCell(2, 1, QPoint(55, 45)), QSize(5, 5));
}

TEST(GridLayout, ValueCellsAreTheEditableColumnsInView) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  // Column 1 holds labels; columns 2 and 3 values, one of them read-only
  // in one row.
  for (int row = 1; row < grid.GetRowCount(); ++row) grid.SetItemState(row, 1, cellReadOnly);
  // One read-only cell must not cut its row or column out of the result, which stays a single
  // rectangle over columns 2 and 3 and rows 1 to 4.
  grid.SetItemState(2, 3, cellReadOnly);
  QRect byName;
  // The call goes by name, so the method has to stay known to Qt's meta-object system; renaming it
  // would still compile and fail only here. A direct connection runs it at once, which is what
  // lets the return value be filled in.
  ASSERT_TRUE(QMetaObject::invokeMethod(&grid, "ValueCellsRect", Qt::DirectConnection, Q_RETURN_ARG(QRect, byName)));
  EXPECT_EQ(byName, pile::grid::WinRect(100, 20, 199, 99));
  // Nothing to enter: no values.
  for (int row = 1; row < grid.GetRowCount(); ++row)
    for (int col = 2; col < 4; ++col) grid.SetItemState(row, col, cellReadOnly);
  EXPECT_TRUE(grid.ValueCellsRect().isEmpty());
}

// Five rows of 20 and four columns of 50 fill the 200 by 100 window exactly, so this is the
// limiting case: equal sizes must not bring up a bar.
TEST(GridLayout, ATableThatFitsHasNoScrollBars) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  EXPECT_EQ(grid.GetScrollBarFlags(), 0);
  EXPECT_EQ(grid.GetVScrollMax(), 0);
  EXPECT_EQ(grid.GetHScrollMax(), 0);
  EXPECT_EQ(grid.GetVisibleRange(), CCellRange(1, 1, 4, 3));
}

TEST(GridLayout, ScrollBarsAppearWithTheirRanges) {
  auto shown = MakeShownGrid(20, 4);
  CGridCtrl& grid = *shown->grid;
  // Four columns of 45 take 180 pixels, which leaves enough room for the vertical bar beside them.
  // Only the vertical flag, 0x2, is then expected.
  SetSizes(grid, 20, 45);
  // Rows 1..19 need 380 pixels below the 20 of the fixed row.
  EXPECT_EQ(grid.GetScrollBarFlags(), 0x2);
  // The range counts the non-fixed rows only and names its last position, not its length: 19 * 20
  // - 1 = 379.
  EXPECT_EQ(grid.GetVScrollMax(), 379);
  EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
  // The vertical bar takes width: the columns no longer fit either.
  grid.SetColumnCount(4);
  // At 48 the columns take 192 pixels. That fits the bare width of 200 but not what the vertical
  // bar leaves, so the first bar forces the second and the flags become 0x1 | 0x2.
  SetSizes(grid, 20, 48);
  EXPECT_EQ(grid.GetScrollBarFlags(), 0x3);
  EXPECT_EQ(grid.GetHScrollMax(), 3 * 48 - 1);
}

// Hiding the bars for lack of room must not clear the flags, since they record that the table
// still needs a bar once the window grows again.
TEST(GridLayout, BarsComeBackAfterTheWindowWasTooSmall) {
  auto shown = MakeShownGrid(20, 4);
  CGridCtrl& grid = *shown->grid;
  SetSizes(grid, 20, 45);
  ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
  grid.resize(40, 15);  // smaller than the fixed cells: no room for bars
  EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
  EXPECT_EQ(grid.GetScrollBarFlags(), 0x2);  // the flags stay
  grid.resize(200, 100);
  EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
  EXPECT_EQ(grid.GetVScrollMax(), 379);
}

TEST(GridLayout, LineAndPageStepsAndTheEndOfTheRange) {
  auto shown = MakeShownGrid(20, 4);
  CGridCtrl& grid = *shown->grid;
  SetSizes(grid, 20, 45);
  QScrollBar* bar = grid.verticalScrollBar();
  // This goes through Qt's own scroll bar, while the later steps call OnVScroll directly; both
  // paths have to move by one row.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.GetScrollPosition(SB_VERT), 20);
  EXPECT_EQ(grid.GetFirstVisibleCell().row, 2);
  grid.SetRowHeight(2, 0);  // a hidden row is passed over
  grid.SetScrollPosition(SB_VERT, 0);
  // Row 1 takes the position from 0 to 20. The second step must skip row 2, whose height is 0, and
  // add row 3's 20 pixels; adding the hidden height would leave it stuck at 20.
  grid.OnVScroll(SB_LINEDOWN, 0);
  grid.OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(grid.GetScrollPosition(SB_VERT), 40);
  EXPECT_EQ(grid.GetFirstVisibleCell().row, 4);
  grid.OnVScroll(SB_LINEUP, 0);
  EXPECT_EQ(grid.GetScrollPosition(SB_VERT), 20);
  // A page is the window less the fixed row, 100 - 20 = 80 pixels, so 20 becomes 100.
  grid.OnVScroll(SB_PAGEDOWN, 0);
  EXPECT_EQ(grid.GetScrollPosition(SB_VERT), 100);
  grid.OnVScroll(SB_BOTTOM, 0);
  // The end is read back from the grid and compared with the bar's own maximum, so that the step
  // past it below can be shown to change nothing.
  const int end = grid.GetScrollPosition(SB_VERT);
  EXPECT_EQ(end, bar->maximum());
  EXPECT_EQ(grid.GetVisibleRange().maxRow, 19);
  grid.OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(grid.GetScrollPosition(SB_VERT), end);
  grid.OnVScroll(SB_TOP, 0);
  EXPECT_EQ(grid.GetScrollPosition(SB_VERT), 0);
}

TEST(GridLayout, WheelNotches) {
  auto shown = MakeShownGrid(40, 4);
  CGridCtrl& grid = *shown->grid;
  SetSizes(grid, 20, 45);
  struct Case {
    int lines;
    int delta;
    int position;
  };
  // A delta of 120 is one notch. Three lines per notch give 3 * 20 = 60, and a third of a notch
  // gives one line, 20. A line count of -1 means a page, 100 - 20 = 80, and a part of a notch
  // turns no page. Scrolling up from 0 stays at 0.
  for (const Case& c : std::vector<Case>{{3, -120, 60}, {3, -40, 20}, {-1, -120, 80}, {-1, -40, 0}, {1, 120, 0}}) {
    grid.SetScrollPosition(SB_VERT, 0);
    grid.SetWheelLines(c.lines);
    grid.OnMouseWheel(0, c.delta, QPoint());
    EXPECT_EQ(grid.GetScrollPosition(SB_VERT), c.position) << c.lines << " " << c.delta;
  }
  // Through Qt's wheel event as well.
  grid.SetScrollPosition(SB_VERT, 0);
  grid.SetWheelLines(3);
  // The notch is in the angle delta and the pixel delta is empty. sendEvent delivers before it
  // returns, so the position can be checked right away.
  QWheelEvent wheel(QPointF(60, 60), grid.viewport()->mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &wheel);
  EXPECT_EQ(grid.GetScrollPosition(SB_VERT), 60);
}

TEST(GridLayout, EnsureVisibleScrollsTheCellIntoView) {
  auto shown = MakeShownGrid(50, 12);
  CGridCtrl& grid = *shown->grid;
  // Column 9 starts at 450 and row 30 at 600, both far outside the window, so one call has to
  // scroll on both axes.
  grid.EnsureVisible(30, 9);
  EXPECT_TRUE(grid.IsCellVisible(30, 9));
  // IsCellVisible may be satisfied by a strip of the cell; the fully visible range demands all of
  // it.
  const CCellRange full = grid.GetFullyVisibleRange();
  EXPECT_TRUE(full.InRange(30, 9));
  grid.EnsureVisible(1, 1);
  EXPECT_EQ(grid.GetFirstVisibleCell(), CCellID(1, 1));
}

TEST(GridLayout, AllRowsHiddenStillNamesTheFirstRow) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  // Only the fixed row keeps a height. The visible range must still start at row 1, the first
  // non-fixed row, so callers get a valid index.
  for (int row = 1; row < 5; ++row) grid.SetRowHeight(row, 0);
  const CCellRange vis = grid.GetVisibleRange();
  EXPECT_EQ(vis.minRow, 1);
  EXPECT_TRUE(grid.IsCellHidden(CCellID(2, 2)));
  Picture(grid);  // nothing to draw, and no harm
}

TEST(GridLayout, FittingToContents) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(2, 2, "a rather long text");
  // The expected size is measured from the cell itself, because text extents depend on the fonts
  // of the machine.
  const QSize extent = grid.GetCell(2, 2)->GetCellExtent(nullptr);
  ASSERT_TRUE(grid.FitColumnToContents(2));
  EXPECT_EQ(grid.GetColumnWidth(2), extent.width());
  grid.SetColumnWidth(1, 0);
  EXPECT_FALSE(grid.FitColumnToContents(1));  // hidden columns stay hidden
  // Fitting the whole table follows the same rule as fitting one column: width 0 means hidden and
  // is kept.
  grid.FitToContents();
  EXPECT_EQ(grid.GetColumnWidth(1), 0);
  EXPECT_EQ(grid.GetRowHeight(2), extent.height());
  EXPECT_EQ(grid.GetColumnWidth(2), extent.width());
}

TEST(GridLayout, ExpandingSpreadsTheRestAndNeverGoesBelowZero) {
  auto shown = MakeShownGrid(5, 4, 1, 1, 210, 100);
  CGridCtrl& grid = *shown->grid;
  // Ten pixels over three columns give 3 each, and the one left over goes to the first of them: 50
  // + 3 + 1 = 54, then 53 and 53. The fixed column keeps its 50.
  grid.ExpandColumns();  // 10 pixels over the three non-fixed columns
  EXPECT_EQ(std::vector<int>({grid.GetColumnWidth(0), grid.GetColumnWidth(1), grid.GetColumnWidth(2),
                              grid.GetColumnWidth(3)}),
            std::vector<int>({50, 54, 53, 53}));

  // Far more table than window: sizes stop at 0, the shortfall moves on.
  auto shownWide = MakeShownGrid(3, 6, 0, 0, 100, 100);
  CGridCtrl& wide = *shownWide->grid;
  wide.SetColumnWidth(0, 10);
  wide.SetColumnWidth(1, 1000);
  for (int col = 2; col < 6; ++col) wide.SetColumnWidth(col, 5);
  // The widths add up to 10 + 1000 + 4 * 5 = 1030 for a window of 100. An even share of the 930
  // missing would be 155 per column, more than five of the six have, so column 1 must take over
  // what they cannot give.
  wide.ExpandColumns(true);
  long long total = 0;
  for (int col = 0; col < 6; ++col) {
    EXPECT_GE(wide.GetColumnWidth(col), 0);
    total += wide.GetColumnWidth(col);
  }
  EXPECT_LE(total, 100);
  EXPECT_GE(wide.GetTotalWidth(), 0);
  wide.ResetScrollBars();
  EXPECT_GE(wide.GetHScrollMax(), 0);
}

TEST(GridLayout, ExpandLastColumnLeavesColumnZeroAlone) {
  auto shown = MakeShownGrid(3, 3, 0, 0, 300, 100);
  CGridCtrl& grid = *shown->grid;
  // With columns 1 and 2 hidden, column 0 is the last one showing, and it must still not be
  // stretched to the 300 pixels of the window.
  grid.SetColumnWidth(1, 0);
  grid.SetColumnWidth(2, 0);
  grid.ExpandLastColumn();
  EXPECT_EQ(grid.GetColumnWidth(0), 50);
  grid.SetColumnWidth(1, 50);
  // Column 1 is now the last one showing and takes what column 0 leaves: 300 - 50 = 250. Column 2
  // stays hidden.
  grid.ExpandLastColumn();
  EXPECT_EQ(grid.GetColumnWidth(1), 250);
}

TEST(GridLayout, PaintsGridLinesSelectionAndChecks) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetSelectedRange(2, 2, 2, 2);
  ASSERT_TRUE(grid.SetCellType(3, 3, CGridCellCheck::Class()));
  grid.SetColumnWidth(3, 50);
  QImage image = Picture(grid);
  EXPECT_EQ(PixelAt(image, 99, 30), grid.GetGridLineColor());   // right edge of column 1
  EXPECT_EQ(PixelAt(image, 75, 59), grid.GetGridLineColor());   // bottom edge of row 2
  // Each probe sits inside one cell, clear of its lines: (110, 50) in the selected cell (2, 2),
  // (60, 30) in the unselected (1, 1), and (10, 30) in the fixed column, whose colour comes from
  // its own default cell.
  EXPECT_EQ(PixelAt(image, 110, 50), GetSysColor(pile::grid::COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelAt(image, 60, 30), GetSysColor(pile::grid::COLOR_WINDOW));
  EXPECT_EQ(PixelAt(image, 10, 30), grid.GetDefaultCell(false, true)->GetBackClr());

  auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(3, 3));
  const QRect box = check->GetCheckPlacement();
  // Counts dark pixels inside the check box, three pixels in from each side so that its frame does
  // not add to the count.
  auto darkPixels = [&](const QImage& picture) {
    int dark = 0;
    for (int x = box.left() + 3; x < box.right() - 3; ++x)
      for (int y = box.top() + 3; y < box.bottom() - 3; ++y)
        if (qGray(picture.pixel(x, y)) < 128) ++dark;
    return dark;
  };
  // The mark is judged by the increase over the empty box, so the exact shape a style draws does
  // not matter. The picture has to be taken again after SetCheck, as an image does not follow the
  // grid.
  const int unchecked = darkPixels(image);
  check->SetCheck(true);
  image = Picture(grid);
  EXPECT_GT(darkPixels(image), unchecked + 5);
}

TEST(GridLayout, ProgramColoursSurviveASystemColourChange) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  CGridCellBase* normal = grid.GetDefaultCell(false, false);
  normal->SetTextClr(pile::Rgb(1, 2, 3));
  QPalette palette = QApplication::palette();
  // The copy must be made before setColor. The palette belongs to the whole application, so
  // leaving it changed would reach the tests that run later.
  const QPalette old = palette;
  palette.setColor(QPalette::Base, QColor(250, 240, 230));
  QApplication::setPalette(palette);
  grid.OnSysColorChange();
  // A colour set by the program is kept, while the background, which was never set, follows the
  // palette's Base colour.
  EXPECT_EQ(normal->GetTextClr(), pile::Rgb(1, 2, 3));
  EXPECT_EQ(normal->GetBackClr(), pile::Rgb(250, 240, 230));
  QApplication::setPalette(old);
  grid.OnSysColorChange();
  EXPECT_EQ(normal->GetBackClr(), pile::grid::FromQColor(old.color(QPalette::Base)));
}

TEST(GridLayout, FontOfTheWindowBecomesTheDefaultCellsFont) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPixelSize(20);
  grid.setFont(font);
  // All four default cells, one for each pairing of fixed row and fixed column, must take the
  // font. In a LOGFONT a negative height is the character height, so 20 pixels become -20.
  for (bool fixedRow : {false, true})
    for (bool fixedCol : {false, true}) {
      const LOGFONT* lf = grid.GetDefaultCell(fixedRow, fixedCol)->GetFont();
      ASSERT_NE(lf, nullptr);
      EXPECT_EQ(lf->lfHeight, -20);
    }
  EXPECT_EQ(grid.OnGetFont()->pixelSize(), 20);
}

}  // namespace
