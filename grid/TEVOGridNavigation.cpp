// The suite grid's context menus (registered entries and the variables of
// a value cell's parser), its mouse hooks, the focus handling and the Tab
// walk into, through and out of the grid, row marking and linked grids.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "platform/choice/Choice.h"
#include "grid/MenuCreator.h"
#include "foundation/Parser.h"
#include "grid/TEVOGridCtrl.h"
#include "grid/TEVOGridCells.h"

namespace {

// The widget that had the focus before the one that has it now: Qt names
// the previous focus widget only after the new one got its focus event.
class FocusHistory : public QObject {
 public:
  static FocusHistory& Instance() {
    static FocusHistory* history = new FocusHistory;
    return *history;
  }
  QWidget* Current() const { return m_current.data(); }

 private:
  FocusHistory() : QObject(qApp) {
    m_current = QApplication::focusWidget();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { m_current = now; });
  }
  QPointer<QWidget> m_current;
};

// Marks a handler of the base grid's mouse messages while it runs.
class MouseAction {
 public:
  explicit MouseAction(bool& flag) : m_flag(flag), m_old(flag) { flag = true; }
  ~MouseAction() { m_flag = m_old; }
  MouseAction(const MouseAction&) = delete;
  MouseAction& operator=(const MouseAction&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};

}  // namespace

// ----------------------------------------------------------- menus ----

void CTEVOGridCtrl::AddMenuItem(const CCellRange& range, const std::string& text, unsigned nID, bool bChecked) {
  m_menuItems.push_back(menuItem{range, text, nID, bChecked ? 1u : 0u});
}

void CTEVOGridCtrl::AddMenuItemAll(const std::string& text, unsigned nID, bool bChecked) {
  AddMenuItem(WholeGrid(), text, nID, bChecked);
}

void CTEVOGridCtrl::AddRowMenu(int lastCol) {
  m_menuItems.clear();
  const CCellRange range(1, 0, GetRowCount() - 1, lastCol < 0 ? GetColumnCount() : lastCol);
  static const char* const kCommands[] = {"Zeile löschen", "Zeile kopieren", "Zeile einfügen", "Zeile duplizieren",
                                          "Leerzeile einfügen"};
  unsigned id = 1;
  for (const char* text : kCommands) AddMenuItem(range, text, id++, false);
}

void CTEVOGridCtrl::OnRButtonUp(unsigned nFlags, QPoint point) {
  // The base grid's handling does not run here unless a command is chosen.
  m_bRButtonDown = false;
  const CCellID cell = GetCellFromPt(point, true);
  if (!IsValid(cell)) return;

  CMenuCreator menu;
  bool bEmpty = true;
  unsigned highest = 0;
  for (const menuItem& item : m_menuItems) {
    if (!item.range.InRange(cell.row, cell.col)) continue;
    const bool bSeparator = item.strText.find("Separator") != std::string::npos;
    menu.AddEntry(item.strText, item.nID, bSeparator, item.bChecked != 0);
    bEmpty = false;
    // A separator's id (often -1) is no command: counted, it would wrap
    // the variables' ids round onto the commands (a variable chosen would
    // delete the row).
    if (!bSeparator) highest = std::max(highest, item.nID);
  }

  std::vector<std::string> names;
  cellInfo* info = TypedInfo(cell.row, cell.col, {ctValue});
  if (info && info->pValue && info->pValue->GetParser()) {
    std::vector<std::string> texts;
    info->pValue->GetParser()->GetVariableMenu(texts, names);
    if (!texts.empty() && !bEmpty) menu.AddEntry("Seperator1", static_cast<unsigned>(-1), true, false);
    for (std::size_t i = 0; i < texts.size(); ++i)
      menu.AddEntry(texts[i], highest + 1 + static_cast<unsigned>(i), false, false);
    if (!texts.empty()) bEmpty = false;
  }
  if (bEmpty) return;

  const QPoint screen = viewport()->mapToGlobal(point);
  MarkRow(cell.row);
  Redraw(true);
  const unsigned id = menu.TrackPopup(screen.x(), screen.y(), static_cast<QWidget*>(this));
  if (id == 0) return;

  if (id > highest && id - highest - 1 < names.size()) {
    InsertVariable(cell.row, cell.col, names[id - highest - 1]);
    return;
  }

  {
    const MouseAction mouse(m_bMouseAction);
    CGridCtrl::OnRButtonUp(nFlags, point);
  }
  OnMenuCommand(cell.row, cell.col, id);
}

void CTEVOGridCtrl::InsertVariable(int nRow, int nCol, const std::string& name) {
  // After an operator or an opening bracket the name continues the
  // formula; otherwise it replaces it.
  auto combine = [&name](std::string text) {
    const char last = text.empty() ? '\0' : text.back();
    return std::string("+-*/(").find(last) != std::string::npos && last ? text + name : name;
  };
  CGridCellBase* pCell = GetCell(nRow, nCol);
  auto* editor = pCell && pCell->IsEditing() ? qobject_cast<QLineEdit*>(pCell->GetEditWnd()) : nullptr;
  if (editor) {
    // The typed text may be a formula begun ("b*") that only the name
    // completes: the edit ends with both, stored and reported as usual.
    editor->setText(QString::fromStdString(combine(editor->text().toStdString())));
    pCell->EndEdit();
  } else {
    if (!TypedInfo(nRow, nCol, {ctValue})) return;
    CDouble value = GetCDouble(nRow, nCol);
    std::string message;
    if (!value.SetText(combine(value.GetText()).c_str(), &message)) {
      pile::choice::MessageBox(message, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
      return;
    }
    SetCDouble(nRow, nCol, value);
    OnCellChanged(nRow, nCol, ctValue);
  }
  // The formula can be continued at once.
  if (TypedInfo(nRow, nCol, {ctValue}) && !IsCellEditing(nRow, nCol))
    OnEditCell(nRow, nCol, QPoint(-1, -1), VK_LBUTTON);
}

// ----------------------------------------------------------- mouse ----

void CTEVOGridCtrl::OnLButtonDown(unsigned nFlags, QPoint point) {
  const MouseAction mouse(m_bMouseAction);
  CGridCtrl::OnLButtonDown(nFlags, point);
}

void CTEVOGridCtrl::OnLButtonUp(unsigned nFlags, QPoint point) {
  const CCellID cell = GetCellFromPt(point, true);
  {
    const MouseAction mouse(m_bMouseAction);
    // The base grid presses and releases once more to open an editor on a
    // click; that inner release is no click of its own.
    ++m_nLButtonUpDepth;
    CGridCtrl::OnLButtonUp(nFlags, point);
    --m_nLButtonUpDepth;
  }
  if (m_nLButtonUpDepth == 0 && IsValid(cell)) OnCellClicked(cell.row, cell.col);
}

void CTEVOGridCtrl::OnRButtonDown(unsigned nFlags, QPoint point) {
  const MouseAction mouse(m_bMouseAction);
  CGridCtrl::OnRButtonDown(nFlags, point);
}

// --------------------------------------------------- focus and Tab ----

void CTEVOGridCtrl::GotoCell(int nRow, int nCol) {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  if (nRow != -1 && nCol != -1) EnsureVisible(nRow, nCol);
  SetFocusCell(nRow, nCol);
  const CCellID focus = CGridCtrl::GetFocusCell();
  OnSelectCell(focus.row, focus.col);
  RedrawCell(focus.row, focus.col);
}

namespace {
// Scans the non-fixed cells row by row, forwards or backwards, for a shown
// cell (a tab stop when asked); `fallback` receives the first shown one.
bool ScanTabCells(CGridCtrl& grid, bool bBackwards, bool bTabStopsOnly, CCellID& cell) {
  const int firstRow = grid.GetFixedRowCount(), lastRow = grid.GetRowCount() - 1;
  const int firstCol = grid.GetFixedColumnCount(), lastCol = grid.GetColumnCount() - 1;
  CCellID firstShown(-1, -1);
  const int step = bBackwards ? -1 : 1;
  for (int row = bBackwards ? lastRow : firstRow; row >= firstRow && row <= lastRow; row += step) {
    if (grid.GetRowHeight(row) <= 0) continue;
    for (int col = bBackwards ? lastCol : firstCol; col >= firstCol && col <= lastCol; col += step) {
      if (grid.GetColumnWidth(col) <= 0) continue;
      if (!firstShown.IsValid()) firstShown = CCellID(row, col);
      const CGridCellBase* pCell = grid.GetCell(row, col);
      if (!bTabStopsOnly || (pCell && pCell->IsTabStop())) {
        cell = CCellID(row, col);
        return true;
      }
    }
  }
  cell = bTabStopsOnly ? firstShown : CCellID(0, 0);
  return false;
}
}  // namespace

bool CTEVOGridCtrl::FindFirstTabCell(CCellID& cell, bool bTabStopsOnly) {
  return ScanTabCells(*this, false, bTabStopsOnly, cell);
}

bool CTEVOGridCtrl::FindLastTabCell(CCellID& cell, bool bTabStopsOnly) {
  return ScanTabCells(*this, true, bTabStopsOnly, cell);
}

CCellID CTEVOGridCtrl::GetFirstTabCell(bool bTabStopsOnly) {
  CCellID cell;
  FindFirstTabCell(cell, bTabStopsOnly);
  return cell;
}

CCellID CTEVOGridCtrl::GetLastTabCell(bool bTabStopsOnly) {
  CCellID cell;
  FindLastTabCell(cell, bTabStopsOnly);
  return cell;
}

bool CTEVOGridCtrl::GetFocusCell(int& nRow, int& nCol) const {
  const CCellID focus = CGridCtrl::GetFocusCell();
  if (!IsValid(focus)) return false;
  nRow = focus.row;
  nCol = focus.col;
  return true;
}

int CTEVOGridCtrl::GetFocusRow() const {
  const CCellID focus = CGridCtrl::GetFocusCell();
  return IsValid(focus) ? focus.row : -1;
}

int CTEVOGridCtrl::GetFocusCol() const {
  const CCellID focus = CGridCtrl::GetFocusCell();
  return IsValid(focus) ? focus.col : -1;
}

QWidget* CTEVOGridCtrl::NextDialogControl(bool bBackwards) const {
  // The walk follows the window's tab order, not only the grid's parent's:
  // a page embedded in a dialog hands the focus on to the controls around
  // it (a tab bar, the dialog's buttons) as Tab does everywhere else. Any
  // control that takes the focus by Tab is a stop, with a text or without
  // (a drop-down with nothing chosen, a button with an icon).
  QWidget* top = window();
  auto candidate = [&](QWidget* w) {
    if (!w || w == this || isAncestorOf(w) || w->window() != top) return false;
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
  };
  // The window's focus chain is a ring: one round at most.
  QWidget* w = const_cast<CTEVOGridCtrl*>(this);
  do {
    w = bBackwards ? w->previousInFocusChain() : w->nextInFocusChain();
    if (candidate(w)) return w;
  } while (w && w != this);
  return nullptr;
}

void CTEVOGridCtrl::focusInEvent(QFocusEvent* e) {
  QWidget* previous = FocusHistory::Instance().Current();
  CGridCtrl::focusInEvent(e);
  OnSetFocus(previous == this ? nullptr : previous, e->reason());
}

void CTEVOGridCtrl::focusOutEvent(QFocusEvent* e) {
  CGridCtrl::focusOutEvent(e);
  OnKillFocus(QApplication::focusWidget());
}

void CTEVOGridCtrl::WatchFocus() { FocusHistory::Instance(); }

void CTEVOGridCtrl::OnSetFocus(QWidget* pOldWnd, Qt::FocusReason reason) {
  if (!GetTabHook()) return;
  if (m_bMouseAction || reason == Qt::MouseFocusReason) {
    const CCellID focus = CGridCtrl::GetFocusCell();
    GotoCell(focus.row, focus.col);
    return;
  }
  if (m_bFocusCellActive && IsValid(CGridCtrl::GetFocusCell())) return;
  if (parentWidget()) {
    // Qt names Tab and Shift+Tab as the reason; any other way in counts as
    // Shift+Tab when it comes from the control after the grid.
    QWidget* following = NextDialogControl(false);
    const bool bCameBack = reason == Qt::BacktabFocusReason ||
                           (reason != Qt::TabFocusReason && following && following == pOldWnd &&
                            !dynamic_cast<CGridCtrl*>(following));
    CCellID target;
    if (bCameBack || m_bEnteredBackwards)
      FindLastTabCell(target, true);
    else
      FindFirstTabCell(target, true);
    m_bEnteredBackwards = false;
    GotoCell(target.row, target.col);
    SetFocusCell(target.row, target.col);
  }
  m_bFocusCellActive = true;
}

void CTEVOGridCtrl::OnKillFocus(QWidget* pNewWnd) {
  QWidget* dialog = parentWidget();
  // The grid's own editors and lists keep the grid's work going.
  if (!pNewWnd || !dialog || !dialog->isAncestorOf(pNewWnd) || isAncestorOf(pNewWnd)) return;
  if (!m_bFocusCellActive) return;
  m_bFocusCellActive = false;
  MarkRow(-1);
  SetFocusCell(-1, -1);
  TellWarning(-1, -1);
  Redraw(true);
}

bool CTEVOGridCtrl::OnTabKey(int nRow, int nCol, bool bShift) {
  if (!GetTabHook()) return false;
  CCellID first, last;
  const bool bFirst = FindFirstTabCell(first, true);
  const bool bLast = FindLastTabCell(last, true);
  const CCellID here(nRow, nCol);
  const bool bLeave = !bFirst || !bLast || (bShift && here == first) || (!bShift && here == last);
  if (!bLeave) return false;
  QWidget* target = NextDialogControl(bShift);
  if (!target) return false;
  MarkRow(-1);
  SetFocusCell(-1, -1);
  Redraw(true);
  if (auto* grid = dynamic_cast<CTEVOGridCtrl*>(target)) grid->SetEnteredBackwards(bShift);
  target->setFocus(bShift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  return true;
}

// ------------------------------------------- marking and linked grids ----

void CTEVOGridCtrl::MarkRow(int nRow) {
  const int firstCol = GetFixedColumnCount();
  auto isRow = [this](int row) { return row >= GetFixedRowCount() && row < GetRowCount(); };
  auto typeOf = [this](int row, int col) { return static_cast<preDefCellType>(GetCellType(row, col)); };
  if (isRow(m_nMarkedRow)) {
    for (int col = firstCol; col < GetColumnCount(); ++col) {
      const preDefCellType type = typeOf(m_nMarkedRow, col);
      if (type == ctButton) continue;
      const bool bGrey = type == ctCheck || type == ctRadio || (GetItemState(m_nMarkedRow, col) & cellReadOnly);
      SetItemBkColour(m_nMarkedRow, col, bGrey ? kReadOnlyBack : kEditableBack);
    }
  }
  if (isRow(nRow)) {
    for (int col = firstCol; col < GetColumnCount(); ++col) {
      if (typeOf(nRow, col) == ctButton) continue;
      const bool bReadOnly = GetItemState(nRow, col) & cellReadOnly;
      SetItemBkColour(nRow, col, bReadOnly ? kMarkedReadOnlyBack : kMarkedBack);
    }
  }
  m_nMarkedRow = nRow;
  Redraw(true);
}

void CTEVOGridCtrl::OnSelectCell(int nRow, int nCol) {
  TellWarning(nRow, nCol);
  if (m_bRowList) MarkRow(nRow);
  for (const QPointer<CTEVOGridCtrl>& grid : m_linkedGrids) {
    if (!grid || grid == this) continue;
    grid->MarkRow(-1);
    grid->SetFocusCell(-1, -1);
    grid->Redraw(true);
  }
}

void CTEVOGridCtrl::LinkGrid(CTEVOGridCtrl* pGrid) {
  if (!pGrid || pGrid == this) return;
  for (const QPointer<CTEVOGridCtrl>& grid : m_linkedGrids)
    if (grid == pGrid) return;
  m_linkedGrids.emplace_back(pGrid);
}
