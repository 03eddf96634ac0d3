// In-place editing: the text editor and the drop-down list of combo cells,
// how edits start and end, what the owner hears, and the title tip.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "grid/GridCellCombo.h"
#include "grid/tests/GridTestSupport.h"
#include "grid/InPlaceEdit.h"
#include "grid/InPlaceList.h"

using namespace gridtest;

namespace {

using Codes = std::vector<int>;

// Gives the editor that opened on the cell, or null when the start was refused or the open editor
// is of another kind, because qobject_cast yields null in both cases. The focus is set first, so
// the edit starts on the focus cell as it would for a user. A test that expects an editor must
// therefore check for null before it goes on.
CInPlaceEdit* OpenTextEditor(CGridCtrl& grid, int row, int col, unsigned firstKey) {
  grid.SetFocusCell(row, col);
  grid.OnEditCell(row, col, QPoint(-1, -1), firstKey);
  return qobject_cast<CInPlaceEdit*>(OpenEditor(grid));
}

// Opens the same cell once for every first key and compares text and selection. Starting from
// "12.5", Backspace opens with "12.", the character 7 replaces the whole text, and Tab or Down
// keep the text but select it.
TEST(GridEditor, FirstKeyDecidesCaretAndSelection) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(2, 2, "12.5");
  struct Case {
    unsigned key;
    QString text;
    bool selected;
  };
  for (const Case& c : std::vector<Case>{{VK_LBUTTON, "12.5", false},
                                         {VK_RETURN, "12.5", false},
                                         {VK_BACK, "12.", false},
                                         {VK_TAB, "12.5", true},
                                         {VK_DOWN, "12.5", true},
                                         {'7', "7", false}}) {
    CInPlaceEdit* edit = OpenTextEditor(grid, 2, 2, c.key);
    ASSERT_NE(edit, nullptr) << c.key;
    EXPECT_EQ(edit->text(), c.text) << c.key;
    EXPECT_EQ(edit->hasSelectedText(), c.selected) << c.key;
    // With a selection the caret's place is left open. Without one it must stand behind the last
    // character, so that further typing appends.
    if (!c.selected) {
      EXPECT_EQ(edit->cursorPosition(), edit->text().size()) << c.key;
    }
    // Escape throws away what the first key did. Without it the Backspace case would store "12."
    // and the cases after it would start from the wrong text.
    Key(edit, Qt::Key_Escape);
    Pump();
  }
  EXPECT_EQ(grid.GetItemText(2, 2), "12.5");
}

// Cancelling has to leave four things alone: the cell's text, the modified flag, the owner, who
// hears nothing of it, and the grid's idea of which cell is being edited.
TEST(GridEditor, EscapeBringsTheOldTextBack) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(2, 2, "old");
  // Storing "old" has itself marked the grid as modified, so the flag is cleared before the edit;
  // otherwise the check after Escape would say nothing.
  grid.SetModified(false);
  CInPlaceEdit* edit = OpenTextEditor(grid, 2, 2, VK_LBUTTON);
  Type(edit, "new");
  // Opening the editor has already notified the owner. Dropping that notice here leaves the list
  // to show what Escape alone sends.
  shown->owner.Clear();
  Key(edit, Qt::Key_Escape);
  // The end key has to be read before Pump: an ended editor lives on until the event loop runs and
  // is deleted there.
  EXPECT_EQ(edit->GetEndKey(), VK_ESCAPE);
  Pump();
  EXPECT_EQ(grid.GetItemText(2, 2), "old");
  EXPECT_FALSE(grid.GetModified());
  EXPECT_TRUE(shown->owner.notices.empty());
  EXPECT_EQ(OpenEditor(grid), nullptr);
  EXPECT_FALSE(grid.IsCellEditing(2, 2));
}

// Return first stores the text and then acts like Tab, so the result depends on the Tab hook. Both
// settings are run: with the base hook the same cell opens again, without it the next cell does.
TEST(GridEditor, ReturnStoresAndGoesOnAsTab) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  // The base Tab hook keeps the key: the editor opens on the same cell.
  CInPlaceEdit* edit = OpenTextEditor(grid, 2, 2, VK_LBUTTON);
  Type(edit, "3,5");
  shown->owner.Clear();
  Key(edit, Qt::Key_Return);
  EXPECT_EQ(grid.GetItemText(2, 2), "3,5");
  EXPECT_TRUE(grid.GetModified(2, 2));
  // The end of the old edit must be reported before the start of the new one. Both notices are
  // there before Pump, so the owner hears of them while the key is still being handled.
  EXPECT_EQ(shown->owner.notices,
            (std::vector<Notice>{{LVN_ENDLABELEDIT, 2, 2}, {LVN_BEGINLABELEDIT, 2, 2}}));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
  EXPECT_TRUE(grid.IsCellEditing(2, 2));
  Key(OpenEditor(grid), Qt::Key_Escape);
  Pump();

  // Without the hook the focus moves on and the next cell opens.
  grid.SetTabHook(false);
  // The pointer from the first half belongs to an editor that is gone by now, so it is replaced
  // before anything is typed.
  edit = OpenTextEditor(grid, 2, 2, VK_LBUTTON);
  Type(edit, "x");
  Key(edit, Qt::Key_Return);
  Pump();
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
  auto* next = qobject_cast<CInPlaceEdit*>(OpenEditor(grid));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetRow(), 2);
  EXPECT_EQ(next->GetColumn(), 3);
  // The next editor opens with Tab as its first key and so selects its text. An empty cell has
  // nothing to select, which is why empty text passes too.
  EXPECT_TRUE(next->hasSelectedText() || next->text().isEmpty());
  // Shift+Tab goes back.
  Key(next, Qt::Key_Backtab, Qt::ShiftModifier);
  Pump();
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
  ASSERT_NE(OpenEditor(grid), nullptr);
  Key(OpenEditor(grid), Qt::Key_Escape);
  Pump();
}

// Down from (2,2) ends the edit and leads to (3,2), and Ctrl+Right leads to (2,3). Plain Left and
// Page Down stay with the editor, and the focus keeps its cell.
TEST(GridEditor, ArrowKeysEndEditingUpDownAlwaysLeftRightWithControl) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool ends;
    CCellID focus;
  };
  for (const Case& c : std::vector<Case>{{Qt::Key_Down, Qt::NoModifier, true, {3, 2}},
                                         {Qt::Key_Up, Qt::NoModifier, true, {1, 2}},
                                         {Qt::Key_Left, Qt::NoModifier, false, {2, 2}},
                                         {Qt::Key_Right, Qt::ControlModifier, true, {2, 3}},
                                         {Qt::Key_PageDown, Qt::NoModifier, false, {2, 2}}}) {
    // An editor that ends is deleted in Pump, so a plain pointer would dangle at the check below.
    // The QPointer turns null instead, and IsEnded is asked only while the object still exists.
    QPointer<CInPlaceEdit> edit = OpenTextEditor(grid, 2, 2, VK_LBUTTON);
    ASSERT_NE(edit, nullptr);
    Key(edit, c.key, c.mods);
    Pump();
    EXPECT_EQ(edit.isNull() || edit->IsEnded(), c.ends) << c.key;
    EXPECT_EQ(grid.GetFocusCell(), c.focus) << c.key;
    // Depending on the key, the first editor or a new one on the next cell may still be open.
    // Either is cancelled, so that the next case starts with no editor.
    if (QWidget* open = OpenEditor(grid)) Key(open, Qt::Key_Escape);
    Pump();
  }
}

// The editor grows with its text until it meets the right edge of the grid's client area, and it
// keeps the width it has reached even when text is deleted again.
TEST(GridEditor, EditorWidensToTheGridsEdgeAndNeverShrinks) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  CInPlaceEdit* edit = OpenTextEditor(grid, 2, 1, VK_LBUTTON);
  const int start = edit->width();
  Type(edit, "wider than the cell");
  const int wide = edit->width();
  EXPECT_GT(wide, start);
  Type(edit, " and wider still, far beyond the grid's right edge");
  EXPECT_EQ(edit->GetEditRect().right(), grid.GetClientRect().right());
  // In Qt a rectangle's right() is its last pixel, left + width - 1, so the last column inside the
  // viewport is width() - 1.
  EXPECT_LE(edit->geometry().right(), grid.viewport()->width() - 1);
  // The two typed texts have 19 and 50 characters. Sixty Backspaces leave 9 of these 69, far less
  // than the reached width needs, so an editor that shrank would show here.
  for (int i = 0; i < 60; ++i) Key(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->GetEditRect().right(), grid.GetClientRect().right());
  Key(edit, Qt::Key_Escape);
  Pump();
}

TEST(GridEditor, RefusedEditsLeaveTextMarksAndSortAsTheyWere) {
  // An edit can be refused by the grid's own ValidateEdit or by the owner's answer to the end
  // notice. This grid makes the first one switchable; the second is set through the recording
  // owner.
  struct RefusingGrid : CGridCtrl {
    using CGridCtrl::CGridCtrl;
    bool valid = true;
    bool ValidateEdit(int, int, const char*) override { return valid; }
  };
  auto* grid = new RefusingGrid;
  auto shown = MakeShownGrid(5, 4, 1, 1, 200, 100, grid);
  for (const auto& [row, text] : std::vector<std::pair<int, const char*>>{{1, "d"}, {2, "b"}, {3, "a"}, {4, "c"}})
    grid->SetItemText(row, 2, text);
  grid->SetModified(false);
  // The sort turns d, b, a, c into a, b, c, d, so row 2 holds "b" before and after. The column
  // must still count as sorted after each refusal, since its contents have not changed.
  grid->SortItems(2, true);
  ASSERT_EQ(grid->GetSortColumn(), 2);
  // Round 0 refuses through ValidateEdit while the owner answers 0; round 1 lets ValidateEdit pass
  // and the owner answers -1. The settings of round 1 stay in force for the ReplaceCellText call
  // after the loop.
  for (int refusal = 0; refusal < 2; ++refusal) {
    grid->valid = refusal != 0;
    shown->owner.answers[LVN_ENDLABELEDIT] = refusal == 0 ? 0 : -1;
    CInPlaceEdit* edit = OpenTextEditor(*grid, 2, 2, VK_LBUTTON);
    Type(edit, "zzz");
    // The focus leaves the editor first and EndEdit is then called outright. However many of these
    // two try to end the edit, the refused text must not reach the cell.
    grid->setFocus();
    edit->EndEdit();
    Pump();
    EXPECT_EQ(grid->GetItemText(2, 2), "b");
    EXPECT_FALSE(grid->GetModified(2, 2));
    EXPECT_FALSE(grid->GetModified());
    EXPECT_EQ(grid->GetSortColumn(), 2);
  }
  // A programmatic edit is refused the same way.
  EXPECT_FALSE(grid->ReplaceCellText(2, 2, "q"));
  EXPECT_EQ(grid->GetItemText(2, 2), "b");
  EXPECT_FALSE(grid->GetModified());
}

// Three separate grounds keep an editor from opening: the owner's answer to the begin notice, a
// read-only cell, and a grid that is not editable. The owner's veto stops ReplaceCellText as well.
TEST(GridEditor, AVetoedStartOpensNothing) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  shown->owner.answers[LVN_BEGINLABELEDIT] = -1;
  EXPECT_EQ(OpenTextEditor(grid, 2, 2, VK_LBUTTON), nullptr);
  EXPECT_FALSE(grid.ReplaceCellText(2, 2, "x"));
  grid.SetItemState(3, 3, cellReadOnly);
  // The owner's veto is lifted here, so the read-only state is the one reason left for cell (3,3)
  // to refuse.
  shown->owner.answers.clear();
  EXPECT_EQ(OpenTextEditor(grid, 3, 3, VK_LBUTTON), nullptr);
  // Cell (2,2) is neither read-only nor vetoed any more, so what stops it now is the setting of
  // the whole grid.
  grid.SetEditable(false);
  EXPECT_EQ(OpenTextEditor(grid, 2, 2, VK_LBUTTON), nullptr);
}

// However an edit ends, the text is stored, the owner hears one end notice and the editor is
// deleted. Every ending runs on a fresh grid with an owner that tries to end the edit again while
// it is being told.
TEST(GridEditor, AnEditEndsOnceWhateverEndsIt) {
  struct Ending {
    const char* name;
    std::function<void(CGridCtrl&, CInPlaceEdit*, QWidget* other)> end;
  };
  const std::vector<Ending> endings = {
      {"focus elsewhere", [](CGridCtrl&, CInPlaceEdit*, QWidget* other) { other->setFocus(); }},
      {"a nested end while the owner hears of it", [](CGridCtrl& grid, CInPlaceEdit* edit, QWidget*) {
         // Two ends in a row from outside, on top of the nested one that the owner makes. The
         // editor is still valid for the first call, as nothing has been pumped yet.
         edit->EndEdit();
         grid.EndEditing();
       }},
      {"scrolling", [](CGridCtrl& grid, CInPlaceEdit*, QWidget*) { grid.OnVScroll(SB_LINEDOWN, 0); }},
      {"a click elsewhere", [](CGridCtrl& grid, CInPlaceEdit*, QWidget*) { ClickCell(grid, 4, 3); }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    auto shown = MakeShownGrid();
    CGridCtrl& grid = *shown->grid;
    auto* other = new QLineEdit(shown->window.get());
    other->move(0, 120);
    // A child added to a window that is already shown stays hidden until it is shown itself, and a
    // hidden widget cannot take the focus. The window deletes it as its parent.
    other->show();
    int ends = 0;
    struct Counting : RecordingOwner {
      int* ends;
      CGridCtrl* grid;
      LRESULT OnGridNotify(NMHDR* pHdr) override {
        if (pHdr->code == LVN_ENDLABELEDIT) {
          // Counting comes before the nested call, so a second notice raised by that call would
          // make the count 2. An edit not marked as ended before it notifies would recurse here.
          ++*ends;
          grid->EndEditing();  // a nested end from inside the notification
        }
        return RecordingOwner::OnGridNotify(pHdr);
      }
    } owner;
    owner.ends = &ends;
    owner.grid = &grid;
    grid.SetOwner(&owner);
    CInPlaceEdit* edit = OpenTextEditor(grid, 2, 2, VK_LBUTTON);
    ASSERT_NE(edit, nullptr);
    QPointer<CInPlaceEdit> watch(edit);
    Type(edit, "typed");
    e.end(grid, edit, other);
    Pump();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(grid.GetItemText(2, 2), "typed");
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(grid.IsCellEditing(2, 2));
    // The counting owner is declared after the shown grid and so is destroyed before it. The grid
    // has to let go of it first, or it would hold a dangling owner while it is torn down.
    grid.SetOwner(nullptr);
  }
}

// Destroying the grid takes the open editor with it without ending the edit: the typed text is
// lost and the owner gets no end notice.
TEST(GridEditor, AGridDestroyedWhileEditingLeavesNoEditor) {
  auto shown = MakeShownGrid();
  CGridCtrl* grid = shown->grid;
  CInPlaceEdit* edit = OpenTextEditor(*grid, 2, 2, VK_LBUTTON);
  ASSERT_NE(edit, nullptr);
  QPointer<CInPlaceEdit> watch(edit);
  Type(edit, "lost with the window");
  shown->owner.Clear();
  delete grid;
  Pump();
  EXPECT_TRUE(watch.isNull());
  EXPECT_TRUE(shown->owner.notices.empty());
}

// Calls the cell's Edit directly while its editor is open. The same window must stay, and the key
// acts on it like a first key: 'q' replaces the text.
TEST(GridEditor, ASecondStartHandsTheKeyToTheOpenEditor) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  CInPlaceEdit* edit = OpenTextEditor(grid, 2, 2, VK_LBUTTON);
  grid.GetCell(2, 2)->Edit(2, 2, QRect(), QPoint(), CGridCtrl::kInPlaceEditId, 'q');
  EXPECT_EQ(OpenEditor(grid), edit);
  EXPECT_EQ(edit->text(), "q");
  Key(edit, Qt::Key_Escape);
  Pump();
}

TEST(GridEditor, RightClickOnTheEditorReachesTheGrid) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  CInPlaceEdit* edit = OpenTextEditor(grid, 2, 2, VK_LBUTTON);
  shown->owner.Clear();
  QTest::mouseClick(edit, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  Pump();
  ASSERT_FALSE(shown->owner.notices.empty());
  // Only the last notice is compared, as the click may cause others before it. It must name the
  // edited cell, although the click was made in the editor's own coordinates.
  EXPECT_EQ(shown->owner.notices.back(), (Notice{NM_RCLICK, 2, 2}));
}

// Turns the cell into a combo cell and opens its list. The type has to be changed before the cell
// is fetched, or the cast would fail, and options and style are set before editing starts, since
// the list is built then. Null means that no list opened.
CInPlaceList* OpenList(CGridCtrl& grid, int row, int col, std::uint32_t style, unsigned firstKey) {
  grid.SetCellType(row, col, CGridCellCombo::Class());
  auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(row, col));
  combo->SetOptions({"Sand", "Gravel", "Clay"});
  combo->SetStyle(style);
  grid.SetFocusCell(row, col);
  grid.OnEditCell(row, col, QPoint(-1, -1), firstKey);
  return qobject_cast<CInPlaceList*>(OpenEditor(grid));
}

TEST(GridEditor, ComboListChoosesWritesAtOnceAndEndsWithItsKeys) {
  struct ComboGrid : CGridCtrl {
    using CGridCtrl::CGridCtrl;
    std::vector<std::string> seen;  // the cell's text when the choice was reported
    // Records what the cell holds at the moment of the report. The list of texts thus proves that
    // the choice is written before the hook is called, and how often the hook runs.
    void OnComboSelChange(int row, int col, int) override { seen.push_back(GetItemText(row, col)); }
  };
  auto* grid = new ComboGrid;
  auto shown = MakeShownGrid(5, 4, 1, 1, 200, 100, grid);
  grid->SetItemText(2, 2, "Gr");
  CInPlaceList* list = OpenList(*grid, 2, 2, CInPlaceList::CBS_DROPDOWN, VK_LBUTTON);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentText(), "Gravel");  // the first item that begins with the text
  // Tab in the open list chooses the highlighted item and ends as Return.
  list->view()->setCurrentIndex(list->model()->index(2, 0));
  Key(list->view(), Qt::Key_Tab);
  // Checked before Pump on purpose: the choice has to be in the cell as soon as the key is
  // handled, not after the event loop has run.
  EXPECT_EQ(grid->seen, std::vector<std::string>({"Clay"}));
  EXPECT_EQ(grid->GetItemText(2, 2), "Clay");
  Pump();
  // Ending as Return may open a new editor on the same cell, so an edit in progress is allowed.
  // What must be gone is the old list, whose pointer is compared but not followed.
  EXPECT_FALSE(grid->IsCellEditing(2, 2) && OpenEditor(*grid) == list);
  if (QWidget* open = OpenEditor(*grid)) Key(open, Qt::Key_Escape);
  Pump();

  // Escape brings back the text shown when editing began.
  list = OpenList(*grid, 3, 2, CInPlaceList::CBS_DROPDOWN, VK_LBUTTON);
  ASSERT_NE(list, nullptr);
  list->setEditText("typed over");
  Key(list->GetEdit(), Qt::Key_Escape);
  Pump();
  EXPECT_EQ(grid->GetItemText(3, 2), "");
  EXPECT_EQ(OpenEditor(*grid), nullptr);
}

// A table whose hook reads its cells at once, as the module's tables do:
// reading ends the edit. Qt closes the open list before it takes a clicked
// item, and its list window acts on Return before the list sees the key.
TEST(GridEditor, TheChoiceIsWrittenWhenTheTableReadsItsCellsAtOnce) {
  struct ReadingGrid : CGridCtrl {
    using CGridCtrl::CGridCtrl;
    std::vector<std::string> seen;  // the cell's text when the choice was reported
    void OnComboSelChange(int row, int col, int) override {
      // Ends the edit from inside the report of the choice, before the cell is read. If the list
      // wrote its text only after the hook, the old "Sand" would be recorded here.
      EndEditing();
      seen.push_back(GetItemText(row, col));
    }
  };
  auto* grid = new ReadingGrid;
  auto shown = MakeShownGrid(5, 4, 1, 1, 200, 100, grid);
  grid->SetItemText(2, 2, "Sand");
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "a click on the item" : "Down and Return");
    grid->seen.clear();
    CInPlaceList* list = OpenList(*grid, 2, 2, CInPlaceList::CBS_DROPDOWNLIST, VK_LBUTTON);
    ASSERT_NE(list, nullptr);
    QAbstractItemView* view = list->view();
    // The list opens on "Sand", item 0. The click goes to item 2, "Clay", while one Down moves to
    // item 1, "Gravel".
    const std::string chosen = byMouse ? "Clay" : "Gravel";
    if (byMouse) {
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                        view->visualRect(list->model()->index(2, 0)).center());
    } else {
      Key(view, Qt::Key_Down);
      Key(view, Qt::Key_Return);
    }
    Pump();
    EXPECT_EQ(grid->seen, std::vector<std::string>({chosen}));
    EXPECT_EQ(grid->GetItemText(2, 2), chosen);
    EXPECT_FALSE(grid->IsCellEditing(2, 2) && OpenEditor(*grid) == list);
    if (QWidget* open = OpenEditor(*grid)) Key(open, Qt::Key_Escape);
    Pump();
    // Puts back the starting text, so that Down in the second round starts from item 0 again and
    // not from "Clay".
    grid->SetItemText(2, 2, "Sand");
  }
}

// A character that starts the edit is put into an editable list even if no option begins with it.
// A fixed list has no line edit, so the character has nowhere to go.
TEST(GridEditor, ComboFirstKeyIsTypedOnlyIntoAnEditableList) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetFocusCell(2, 2);
  grid.SetCellType(2, 2, CGridCellCombo::Class());
  dynamic_cast<CGridCellCombo*>(grid.GetCell(2, 2))->SetOptions({"Sand", "Gravel"});
  Type(&grid, "C");
  auto* list = qobject_cast<CInPlaceList*>(OpenEditor(grid));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentText(), "C");
  EXPECT_NE(list->GetEdit(), nullptr);
  EXPECT_EQ(grid.GetCell(2, 2)->GetEditWnd(), list->GetEdit());
  Key(list->GetEdit(), Qt::Key_Escape);
  Pump();

  CInPlaceList* fixedList = OpenList(grid, 3, 2, CInPlaceList::CBS_DROPDOWNLIST, 'C');
  ASSERT_NE(fixedList, nullptr);
  EXPECT_EQ(fixedList->GetEdit(), nullptr);
  EXPECT_EQ(grid.GetCell(3, 2)->GetEditWnd(), nullptr);
  fixedList->EndEdit();
  Pump();
  // "Clay" begins with the typed C, yet ending the list without a choice writes nothing.
  EXPECT_EQ(grid.GetItemText(3, 2), "");
}

TEST(GridEditor, TabIntoAComboCellOpensItAndKeepsItOpen) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  // An edit that ends with Tab opens the next editor with Tab as its first
  // key: the list must take it as a key, not end itself with it.
  CInPlaceList* list = OpenList(grid, 2, 2, CInPlaceList::CBS_DROPDOWN, VK_TAB);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->IsEnded());
  EXPECT_TRUE(list->GetEdit()->hasSelectedText() || list->currentText().isEmpty());
  list->EndEdit();
  Pump();
}

TEST(GridEditor, TitleTipShowsOnlyForClippedTexts) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(2, 1, "a text far wider than its fifty pixels");
  grid.SetItemText(2, 2, "ok");
  QTest::mouseMove(grid.viewport(), CellCenter(grid, 2, 2));
  EXPECT_FALSE(grid.GetTitleTip().IsVisible());
  QTest::mouseMove(grid.viewport(), CellCenter(grid, 2, 1));
  ASSERT_TRUE(grid.GetTitleTip().IsVisible());
  EXPECT_EQ(grid.GetTitleTip().GetShownText(), " a text far wider than its fifty pixels ");
  // The tip lets clicks through to the cell below it.
  ClickCell(grid, 2, 1);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
  // Leaving the cell hides it.
  QTest::mouseMove(grid.viewport(), CellCenter(grid, 2, 1));
  QTest::mouseMove(grid.viewport(), CellCenter(grid, 4, 3));
  EXPECT_FALSE(grid.GetTitleTip().IsVisible());
}

}  // namespace
