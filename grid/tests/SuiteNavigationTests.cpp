// Context menus with row commands and a value's variables, row marking,
// linked grids, and the Tab walk into, through and out of grids in a small
// dialog with the window activated.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "grid/tests/GridTestSupport.h"
#include "grid/MenuRunner.h"
#include "foundation/Parser.h"
#include "grid/tests/SuiteGridTestSupport.h"

using namespace suitetest;
using G = CTEVOGridCtrl;

namespace {

// Two grids of 2 x 3 input cells with an empty line edit between them and
// an OK button last, in this tab order.
struct Dialog {
  std::unique_ptr<QWidget> window;
  RecordingGrid* first = nullptr;
  QLineEdit* edit = nullptr;
  RecordingGrid* second = nullptr;
  QPushButton* ok = nullptr;
};

Dialog MakeDialog() {
  Dialog d;
  d.window = MakeWindow(420, 380);
  d.first = AddGrid(d.window.get(), QRect(10, 10, 300, 80));
  d.edit = new QLineEdit(d.window.get());
  d.edit->setGeometry(10, 100, 200, 24);
  d.second = AddGrid(d.window.get(), QRect(10, 140, 300, 80));
  d.ok = new QPushButton(QStringLiteral("OK"), d.window.get());
  d.ok->setGeometry(10, 240, 80, 24);
  ShowActive(d.window.get());
  for (RecordingGrid* g : {d.first, d.second}) {
    g->Setup(3, 3, 1, 0);
    for (int row = 0; row < 3; ++row) g->SetRowHeight(row, 20);
    g->AdjustColumnWidths();
  }
  // Each test starts from the button, with no grid entered yet.
  d.ok->setFocus(Qt::OtherFocusReason);
  for (RecordingGrid* g : {d.first, d.second}) g->SetFocusCell(-1, -1);
  return d;
}

CCellID Focus(CTEVOGridCtrl* g) { return g->GetFocusCell(); }

void Tab(QWidget* w, bool bShift = false) {
  QTest::keyClick(w, Qt::Key_Tab, bShift ? Qt::ShiftModifier : Qt::NoModifier);
}

// ----------------------------------------------------------- Tab walk ----

TEST(TabWalk, TabEntersTheNextGridAtItsFirstInputCell) {
  Dialog d = MakeDialog();
  d.edit->setFocus(Qt::OtherFocusReason);
  Tab(d.edit);
  EXPECT_EQ(QApplication::focusWidget(), d.second);
  EXPECT_EQ(Focus(d.second), CCellID(1, 0));
  EXPECT_TRUE(d.second->IsFocusCellActive());
}

TEST(TabWalk, ShiftTabEntersThePreviousGridAtItsLastInputCell) {
  Dialog d = MakeDialog();
  d.edit->setFocus(Qt::OtherFocusReason);
  Tab(d.edit, true);
  EXPECT_EQ(QApplication::focusWidget(), d.first);
  EXPECT_EQ(Focus(d.first), CCellID(2, 2));
}

TEST(TabWalk, TabWalksThroughTheGridAndLeavesItForAnEmptyEdit) {
  Dialog d = MakeDialog();
  d.first->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(Focus(d.first), CCellID(1, 0));
  const CCellID walk[] = {{1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  for (const CCellID& cell : walk) {
    Tab(d.first);
    EXPECT_EQ(Focus(d.first), cell);
  }
  Tab(d.first);
  EXPECT_EQ(QApplication::focusWidget(), d.edit);
  EXPECT_EQ(Focus(d.first), CCellID(-1, -1));
  EXPECT_FALSE(d.first->IsFocusCellActive());
}

TEST(TabWalk, BetweenTwoGridsBothWays) {
  Dialog d = MakeDialog();
  d.edit->hide();  // hidden controls are passed
  d.first->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(Focus(d.first), CCellID(1, 0));
  d.first->GotoCell(2, 2);
  // Forwards from the last cell, past the hidden edit, into the next grid.
  Tab(d.first);
  EXPECT_EQ(QApplication::focusWidget(), d.second);
  EXPECT_EQ(Focus(d.second), CCellID(1, 0));
  EXPECT_EQ(Focus(d.first), CCellID(-1, -1));
  // Backwards from its first cell onto the previous grid's last cell.
  Tab(d.second, true);
  EXPECT_EQ(QApplication::focusWidget(), d.first);
  EXPECT_EQ(Focus(d.first), CCellID(2, 2));
  EXPECT_EQ(Focus(d.second), CCellID(-1, -1));
  // Backwards from the first grid's first cell the walk wraps to the button.
  d.first->GotoCell(1, 0);
  Tab(d.first, true);
  EXPECT_EQ(QApplication::focusWidget(), d.ok);
  // Coming back to a grid from the control after it is Shift+Tab.
  Tab(d.ok, true);
  EXPECT_EQ(QApplication::focusWidget(), d.second);
  EXPECT_EQ(Focus(d.second), CCellID(2, 2));
}

TEST(TabWalk, DisabledControlsArePassed) {
  Dialog d = MakeDialog();
  d.edit->setEnabled(false);
  d.second->setEnabled(false);
  d.first->setFocus(Qt::TabFocusReason);
  d.first->GotoCell(2, 2);
  Tab(d.first);
  EXPECT_EQ(QApplication::focusWidget(), d.ok);
}

TEST(TabWalk, AGridWithoutInputCellsPassesTabOnAtOnce) {
  Dialog d = MakeDialog();
  for (int row = 1; row < 3; ++row)
    for (int col = 0; col < 3; ++col) d.second->SetCellReadOnly(row, col, true);
  d.edit->setFocus(Qt::OtherFocusReason);
  Tab(d.edit);
  ASSERT_EQ(QApplication::focusWidget(), d.second);
  EXPECT_EQ(Focus(d.second), CCellID(1, 0));  // the first shown cell
  Tab(d.second);
  EXPECT_EQ(QApplication::focusWidget(), d.ok);
}

TEST(TabWalk, AGridAloneKeepsTabInside) {
  auto window = MakeWindow(300, 200);
  RecordingGrid* g = AddGrid(window.get(), QRect(10, 10, 250, 80));
  new QLabel(QStringLiteral("Schichten"), window.get());  // takes no focus
  auto* off = new QPushButton(QStringLiteral("Aus"), window.get());
  off->setEnabled(false);
  ShowActive(window.get());
  g->Setup(3, 2, 1, 0);
  g->setFocus(Qt::TabFocusReason);
  g->GotoCell(2, 1);
  Tab(g);
  EXPECT_EQ(QApplication::focusWidget(), g);
  EXPECT_EQ(Focus(g), CCellID(1, 0));
}

// A control that shows no text is a stop like any other: a drop-down with
// nothing chosen, a button with only an icon.
TEST(TabWalk, ControlsWithoutTextAreStops) {
  auto window = MakeWindow(400, 200);
  auto* combo = new QComboBox(window.get());
  combo->addItems({QStringLiteral("in Grad"), QStringLiteral("als Bruchteil")});
  combo->setCurrentIndex(-1);
  combo->setGeometry(10, 10, 120, 24);
  RecordingGrid* g = AddGrid(window.get(), QRect(10, 40, 250, 80));
  auto* icon = new QPushButton(window.get());
  icon->setIcon(window->style()->standardIcon(QStyle::SP_DialogOpenButton));
  icon->setGeometry(10, 130, 30, 24);
  ShowActive(window.get());
  g->Setup(3, 2, 1, 0);
  ASSERT_TRUE(combo->currentText().isEmpty());
  ASSERT_TRUE(icon->text().isEmpty());
  g->setFocus(Qt::TabFocusReason);
  g->GotoCell(2, 1);
  Tab(g);
  EXPECT_EQ(QApplication::focusWidget(), icon);
  EXPECT_EQ(Focus(g), CCellID(-1, -1));
  Tab(icon);
  EXPECT_EQ(QApplication::focusWidget(), combo);
  Tab(combo);
  EXPECT_EQ(QApplication::focusWidget(), g);
  EXPECT_EQ(Focus(g), CCellID(1, 0));
  Tab(g, true);
  EXPECT_EQ(QApplication::focusWidget(), combo);
}

// A grid on a page inside a window: the walk goes on beyond the page to
// the window's other controls (a tab bar before it, buttons after it) and
// skips the controls of a hidden page.
TEST(TabWalk, TheWalkLeavesAnEmbeddedPageForTheWindowsControls) {
  auto window = MakeWindow(400, 300);
  auto* bar = new QTabBar(window.get());
  bar->addTab(QStringLiteral("Bodenaufbau"));
  bar->addTab(QStringLiteral("Belastung"));
  bar->setGeometry(0, 0, 300, 24);
  auto* page = new QWidget(window.get());
  page->setGeometry(0, 30, 400, 200);
  RecordingGrid* g = AddGrid(page, QRect(10, 10, 250, 80));
  auto* hiddenPage = new QWidget(window.get());
  auto* hiddenEdit = new QLineEdit(hiddenPage);
  hiddenPage->hide();
  auto* ok = new QPushButton(QStringLiteral("OK"), window.get());
  ok->setGeometry(10, 250, 80, 24);
  ShowActive(window.get());
  g->Setup(3, 2, 1, 0);
  bar->setFocus(Qt::TabFocusReason);
  Tab(bar);
  ASSERT_EQ(QApplication::focusWidget(), g);
  g->GotoCell(2, 1);
  Tab(g);
  EXPECT_EQ(QApplication::focusWidget(), ok);
  EXPECT_NE(QApplication::focusWidget(), hiddenEdit);
  Tab(ok, true);
  EXPECT_EQ(QApplication::focusWidget(), g);
  EXPECT_EQ(Focus(g), CCellID(2, 1));
  g->GotoCell(1, 0);
  Tab(g, true);
  EXPECT_EQ(QApplication::focusWidget(), bar);
}

TEST(TabWalk, ClickKeepsTheCellAndTabStartsAfresh) {
  Dialog d = MakeDialog();
  d.edit->setFocus(Qt::OtherFocusReason);
  gridtest::ClickCell(*d.first, 2, 1);
  EXPECT_EQ(QApplication::focusWidget()->parentWidget(), d.first->viewport());  // the cell's editor
  EXPECT_EQ(Focus(d.first), CCellID(2, 1));
  d.first->EndEditing();
  // Another control of the dialog takes the focus: the grid lets its cell go.
  d.ok->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(Focus(d.first), CCellID(-1, -1));
  // Back by Tab (the dialog's order wraps): the first input cell.
  Tab(d.ok);
  EXPECT_EQ(QApplication::focusWidget(), d.first);
  EXPECT_EQ(Focus(d.first), CCellID(1, 0));
}

TEST(TabWalk, AFocusChangeOutsideTheDialogKeepsTheCell) {
  Dialog d = MakeDialog();
  d.first->setFocus(Qt::TabFocusReason);
  d.first->GotoCell(2, 1);
  auto other = MakeWindow(100, 100);
  auto* elsewhere = new QLineEdit(other.get());
  ShowActive(other.get());
  elsewhere->setFocus();
  EXPECT_EQ(Focus(d.first), CCellID(2, 1));
  EXPECT_TRUE(d.first->IsFocusCellActive());
}

TEST(TabWalk, TheTabHookSwitchesTheWalkOff) {
  Dialog d = MakeDialog();
  d.first->SetTabHook(false);
  d.first->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Focus(d.first), CCellID(-1, -1));
  d.first->SetFocusCell(2, 2);
  EXPECT_FALSE(d.first->OnTabKey(2, 2, false));
}

TEST(TabWalk, KeyboardAloneThroughATable) {
  Dialog d = MakeDialog();
  d.first->SetCellType(1, 1, G::ctDouble);
  d.first->SetCellReadOnly(2, 0, true);  // no tab stop
  d.first->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(Focus(d.first), CCellID(1, 0));
  // Typing opens the editor; Tab stores and goes on, editing the next cell.
  for (const char* text : {"Lage", "2,5", "x", "y", "z"}) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    Tab(QApplication::focusWidget());
  }
  EXPECT_EQ(d.first->GetItemText(1, 0), "Lage");
  EXPECT_EQ(d.first->GetDouble(1, 1), 2.5);
  EXPECT_EQ(d.first->GetItemText(1, 2), "x");
  EXPECT_EQ(d.first->GetItemText(2, 1), "y");
  EXPECT_EQ(d.first->GetItemText(2, 2), "z");
  // Tab in the last cell's editor left the grid for the next control.
  EXPECT_EQ(QApplication::focusWidget(), d.edit);
  EXPECT_EQ(Focus(d.first), CCellID(-1, -1));
  EXPECT_FALSE(d.first->IsFocusCellActive());
  EXPECT_EQ(gridtest::OpenEditor(*d.first), nullptr);
}

TEST(TabWalk, TheHeaderStripIsNoStop) {
  auto window = MakeWindow(400, 300);
  auto* edit = new QLineEdit(window.get());
  edit->setGeometry(10, 10, 100, 24);
  RecordingGrid* g = AddGrid(window.get(), QRect(10, 60, 300, 100));
  g->SetHeaderStrip(true);
  ShowActive(window.get());
  g->Setup(3, 2, 0, 0);
  g->SetColTitle(0, "a");
  g->AdjustColumnWidths();
  edit->setFocus(Qt::OtherFocusReason);
  Tab(edit);
  EXPECT_EQ(QApplication::focusWidget(), g);
  EXPECT_EQ(Focus(g), CCellID(0, 0));
  Tab(g, true);
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(TabWalk, FirstAndLastTabCellsPassHiddenAndReadOnlyCells) {
  Dialog d = MakeDialog();
  G& g = *d.first;
  g.SetColumnWidth(0, 0);
  g.SetCellReadOnly(1, 1, true);
  g.SetCellReadOnly(2, 2, true);
  EXPECT_EQ(g.GetFirstTabCell(true), CCellID(1, 2));
  EXPECT_EQ(g.GetLastTabCell(true), CCellID(2, 1));
  EXPECT_EQ(g.GetFirstTabCell(false), CCellID(1, 1));
  EXPECT_EQ(g.GetLastTabCell(false), CCellID(2, 2));
  for (int row = 1; row < 3; ++row)
    for (int col = 1; col < 3; ++col) g.SetCellReadOnly(row, col, true);
  CCellID cell;
  EXPECT_FALSE(g.FindFirstTabCell(cell, true));
  EXPECT_EQ(cell, CCellID(1, 1));  // the first shown cell
  g.ShowRow(1, false);
  g.ShowRow(2, false);
  EXPECT_FALSE(g.FindLastTabCell(cell, false));
  EXPECT_EQ(cell, CCellID(0, 0));
}

// ------------------------------------------- marking and linked grids ----

TEST(RowMarking, MarksAndRestoresByCellState) {
  auto t = MakeTable(4, 4);
  G& g = *t.grid;
  g.SetCellReadOnly(1, 0, true);
  g.SetCellType(1, 1, G::ctCheck);
  g.SetCellType(1, 2, G::ctButton);
  g.MarkRow(1);
  EXPECT_EQ(g.GetMarkedRow(), 1);
  EXPECT_EQ(g.GetItemBkColour(1, 0), 0xC8A078u);
  EXPECT_EQ(g.GetItemBkColour(1, 1), 0xC8A078u);
  EXPECT_EQ(g.GetItemBkColour(1, 2), CLR_DEFAULT);
  EXPECT_EQ(g.GetItemBkColour(1, 3), 0xFFC080u);
  g.MarkRow(2);
  EXPECT_EQ(g.GetItemBkColour(1, 0), 0xE0E0E0u);
  EXPECT_EQ(g.GetItemBkColour(1, 1), 0xE0E0E0u);
  EXPECT_EQ(g.GetItemBkColour(1, 3), 0xFFFFFFu);
  EXPECT_EQ(g.GetItemBkColour(2, 3), 0xFFC080u);
  const QImage image = gridtest::Picture(g);
  QRect cell;
  g.GetCellRect(2, 3, &cell);
  EXPECT_EQ(gridtest::PixelAt(image, cell.left() + 3, cell.top() + 3), 0xFFC080u);
  g.MarkRow(-1);
  EXPECT_EQ(g.GetMarkedRow(), -1);
  EXPECT_EQ(g.GetItemBkColour(2, 3), 0xFFFFFFu);
  g.MarkRow(0);  // a fixed row is stored but not coloured
  EXPECT_EQ(g.GetItemBkColour(0, 3), CLR_DEFAULT);
}

TEST(LinkedGrids, ASelectionInOneGridClearsTheOthers) {
  Dialog d = MakeDialog();
  d.first->LinkGrid(d.second);
  d.second->LinkGrid(d.first);
  d.first->SetRowList(true);
  d.first->setFocus(Qt::TabFocusReason);
  d.first->GotoCell(2, 1);
  EXPECT_EQ(d.first->GetMarkedRow(), 2);
  EXPECT_EQ(d.first->GetItemBkColour(2, 0), 0xFFC080u);
  gridtest::ClickCell(*d.second, 1, 2);
  EXPECT_EQ(Focus(d.second), CCellID(1, 2));
  EXPECT_EQ(Focus(d.first), CCellID(-1, -1));
  EXPECT_EQ(d.first->GetMarkedRow(), -1);
  EXPECT_EQ(d.first->GetItemBkColour(2, 0), 0xFFFFFFu);
}

TEST(LinkedGrids, AGridGoneFromTheGroupIsForgotten) {
  Dialog d = MakeDialog();
  d.first->LinkGrid(d.second);
  delete d.second;
  d.first->setFocus(Qt::TabFocusReason);
  d.first->GotoCell(1, 1);
  EXPECT_EQ(Focus(d.first), CCellID(1, 1));
}

// ------------------------------------------------------ context menu ----

struct MenuTable {
  ShownTable table;
  gridtest::RecordingOwner owner;
  CTEVOParser parser;
};

std::unique_ptr<MenuTable> MakeMenuTable() {
  auto m = std::make_unique<MenuTable>();
  m->table = MakeTable(4, 3);
  m->table.grid->SetOwner(&m->owner);
  m->parser.SetVariable("Geometrie\\h", "Höhe", "m", 4.0);
  m->parser.SetVariable("b", "Breite", "m", 2.0);
  G& g = *m->table.grid;
  for (int row = 1; row < 4; ++row) {
    g.SetCellType(row, 1, G::ctValue);
    g.SetCDouble(row, 1, CDouble(1.0, &m->parser));
  }
  return m;
}

void RightClick(G& g, int row, int col) {
  QTest::mouseClick(g.viewport(), Qt::RightButton, Qt::NoModifier, gridtest::CellCenter(g, row, col));
}

TEST(ContextMenu, RegisteredEntriesAndTheValuesVariables) {
  auto m = MakeMenuTable();
  RecordingGrid& g = *m->table.grid;
  g.AddRowMenuAll();
  g.AddMenuItem(CCellRange(1, 0, 1, 0), "Extras\\Sortieren", 9, true);
  g.AddMenuItem(CCellRange(1, 0, 1, 0), "Separator", 10);
  PickingRunner runner("");
  RightClick(g, 1, 0);
  EXPECT_EQ(runner.calls, 1);
  EXPECT_EQ(runner.owner, static_cast<void*>(static_cast<QWidget*>(&g)));
  EXPECT_EQ(runner.shown, (std::vector<std::string>{"Zeile löschen=1", "Zeile kopieren=2", "Zeile einfügen=3",
                                                    "Zeile duplizieren=4", "Leerzeile einfügen=5",
                                                    "Extras\\Sortieren=9", "---"}));
  // A value cell adds its variables after a separator, with ids above
  // every registered one.
  RightClick(g, 2, 1);
  EXPECT_EQ(runner.shown, (std::vector<std::string>{"Zeile löschen=1", "Zeile kopieren=2", "Zeile einfügen=3",
                                                    "Zeile duplizieren=4", "Leerzeile einfügen=5", "---",
                                                    "Geometrie\\Höhe\t(h=4 m)=6", "Breite\t(b=2 m)=7"}));
  // Without registered entries: only the variables.
  g.ClearMenuItems();
  RightClick(g, 2, 1);
  EXPECT_EQ(runner.shown, (std::vector<std::string>{"Geometrie\\Höhe\t(h=4 m)=1", "Breite\t(b=2 m)=2"}));
  // Nothing to offer: no menu.
  RightClick(g, 2, 2);
  EXPECT_EQ(runner.calls, 3);
}

// A separator registered with id -1, as the tables do before their own
// commands, is no command: the variables' ids stay above the commands.
TEST(ContextMenu, ASeparatorsIdLeavesTheVariablesTheirOwn) {
  auto m = MakeMenuTable();
  RecordingGrid& g = *m->table.grid;
  g.AddRowMenuAll();
  const CCellRange values(1, 1, 3, 1);
  g.AddMenuItem(values, "Separator", static_cast<unsigned>(-1));
  g.AddMenuItem(values, "Lastübernahme", 40);
  PickingRunner runner("Breite\t(b=2 m)");
  RightClick(g, 2, 1);
  EXPECT_EQ(runner.shown.back(), "Breite\t(b=2 m)=42");
  EXPECT_TRUE(g.Calls("menu").empty());
  g.EndEditing();
  EXPECT_EQ(g.GetCDouble(2, 1).GetText(), "b");
}

TEST(ContextMenu, ADismissedMenuChangesNothing) {
  auto m = MakeMenuTable();
  RecordingGrid& g = *m->table.grid;
  g.AddRowMenuAll();
  g.SetFocusCell(3, 2);
  m->owner.Clear();
  PickingRunner runner("");
  RightClick(g, 1, 0);
  EXPECT_EQ(runner.calls, 1);
  EXPECT_EQ(g.GetFocusCell(), CCellID(3, 2));
  EXPECT_TRUE(m->owner.notices.empty());
  EXPECT_TRUE(g.Calls("menu").empty());
  EXPECT_EQ(g.GetMarkedRow(), 1);  // the row of the click is marked
}

TEST(ContextMenu, ACommandGoesToTheDerivedGridAfterTheBaseHandling) {
  auto m = MakeMenuTable();
  RecordingGrid& g = *m->table.grid;
  g.AddRowMenu(0);
  m->owner.Clear();
  PickingRunner runner("Zeile duplizieren");
  RightClick(g, 2, 0);
  EXPECT_EQ(g.Calls("menu"), (std::vector<Call>{{"menu", 2, 0, 4}}));
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 0));
  EXPECT_EQ(m->owner.Codes().back(), NM_RCLICK);
  // The row commands cover only the columns asked for.
  RightClick(g, 2, 2);
  EXPECT_EQ(g.Calls("menu").size(), 1u);
  EXPECT_EQ(runner.calls, 1);
  // Right-clicking beside the cells does nothing at all.
  QTest::mouseClick(g.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(g.viewport()->width() - 2, 195));
  EXPECT_EQ(runner.calls, 1);
}

TEST(ContextMenu, AChosenVariableContinuesTheFormula) {
  auto m = MakeMenuTable();
  RecordingGrid& g = *m->table.grid;
  g.SetCDouble(1, 1, CDouble("2+"));
  g.GetCellInfo(1, 1)->pValue->SetParser(&m->parser);
  g.calls.clear();
  PickingRunner runner("Geometrie\\Höhe\t(h=4 m)");
  RightClick(g, 1, 1);
  EXPECT_EQ(g.Calls("changed"), (std::vector<Call>{{"changed", 1, 1, G::ctValue}}));
  // The cell is being edited, with the formula to go on with.
  QWidget* editor = gridtest::OpenEditor(g);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "2+h");
  g.EndEditing();
  const CDouble v = g.GetCDouble(1, 1);
  EXPECT_EQ(v.GetText(), "2+h");
  EXPECT_EQ(v.GetValue(), 6.0);
  EXPECT_EQ(g.GetItemText(1, 1), "6");
  EXPECT_EQ(g.GetItemFont(1, 1)->lfUnderline, 1);

  // On a plain number the formula becomes the variable alone.
  RightClick(g, 2, 1);
  g.EndEditing();
  EXPECT_EQ(g.GetCDouble(2, 1).GetText(), "h");
  EXPECT_EQ(g.GetItemText(2, 1), "4");
  EXPECT_TRUE(g.Calls("menu").empty());
}

TEST(ContextMenu, AVariableChosenWhileEditingEndsTheEditFirst) {
  auto m = MakeMenuTable();
  RecordingGrid& g = *m->table.grid;
  QLineEdit* editor = OpenByF2(g, 3, 1);
  ASSERT_NE(editor, nullptr);
  editor->setText("b*");
  g.calls.clear();
  // The editor covers the cell: the click lands on it.
  PickingRunner runner("Breite\t(b=2 m)");
  QTest::mouseClick(editor, Qt::RightButton, Qt::NoModifier, editor->rect().center());
  EXPECT_EQ(runner.calls, 1);
  EXPECT_EQ(g.Calls("changed"), (std::vector<Call>{{"changed", 3, 1, G::ctValue}}));
  ASSERT_NE(gridtest::OpenEditor(g), nullptr);
  g.EndEditing();
  EXPECT_EQ(g.GetCDouble(3, 1).GetText(), "b*b");
  EXPECT_EQ(g.GetCDouble(3, 1).GetValue(), 4.0);
}

TEST(ContextMenu, TheQtMenuShowsTheBuildersTree) {
  CMenuCreator builder;
  builder.AddEntry("Zeile löschen", 1, false, false);
  builder.AddEntry("Separator", 2, true, false);
  builder.AddEntry("Geometrie\\Höhe\t(h=4 m)", 3, false, false);
  builder.AddEntry("Raster", 4, false, true);
  QMenu menu;
  pile::grid::FillMenu(menu, builder.GetEntries());
  const QList<QAction*> actions = menu.actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), "Zeile löschen");
  EXPECT_EQ(actions[0]->data().toUInt(), 1u);
  EXPECT_TRUE(actions[1]->isSeparator());
  ASSERT_NE(actions[2]->menu(), nullptr);
  EXPECT_EQ(actions[2]->text(), "Geometrie");
  ASSERT_EQ(actions[2]->menu()->actions().size(), 1);
  EXPECT_EQ(actions[2]->menu()->actions()[0]->data().toUInt(), 3u);
  EXPECT_TRUE(actions[3]->isCheckable());
  EXPECT_TRUE(actions[3]->isChecked());
  // Without a runner of its own a grid shows its menus through Qt.
  auto t = MakeTable(2, 2);
  CMenuCreator::Runner* installed = CMenuCreator::SetRunner(nullptr);
  EXPECT_NE(dynamic_cast<pile::grid::QMenuRunner*>(installed), nullptr);
  CMenuCreator::SetRunner(installed);
}

TEST(MouseHooks, AClickReportsItsCellOnce) {
  auto t = MakeTable(3, 3);
  RecordingGrid& g = *t.grid;
  gridtest::ClickCell(g, 2, 1);
  gridtest::ClickCell(g, 0, 2);  // fixed cells too
  EXPECT_EQ(g.Calls("clicked"), (std::vector<Call>{{"clicked", 2, 1, 0}, {"clicked", 0, 2, 0}}));
}

}  // namespace
