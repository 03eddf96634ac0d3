// The grid window's model: construction and defaults, window creation and
// Qt's events, notifications to the owner, the cell factory and the shape
// of the table (counts, insertion, deletion).
#include "grid/GridCtrl.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "grid/GridCellCombo.h"
#include "grid/GridPaint.h"
#include "grid/InPlaceEdit.h"
#include "grid/InPlaceList.h"

using namespace pile::grid;

namespace {

// Whether a table of this many more bytes may be built: at most half the
// machine's memory, so that a huge count fails cleanly instead of driving
// the process out of memory.
bool CanAllocate(double bytes) {
  // Worked out once, at the first call. A machine with 16 GiB gets a limit of 8 GiB; where the
  // system does not tell its memory, 4 GiB applies. Sizes are doubles so that rows times columns
  // cannot overflow an int on the way here.
  static const double limit = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 4.0 * 1024 * 1024 * 1024;
    return static_cast<double>(pages) * static_cast<double>(pageSize) / 2;
  }();
  // Judges the one request by itself: what the grid already holds is not added.
  return bytes >= 0 && bytes <= limit;
}

// What one row or column costs in the size arrays, and one cell.
constexpr double kAxisBytes = sizeof(int) + sizeof(long long);
// An estimate for one cell object plus its pointer in the row; 72 bytes with 8-byte pointers.
constexpr double kCellBytes = 64 + sizeof(void*);

// Takes the buttons held after the event. On a release Qt no longer counts the released button, so
// its flag is missing then, while on a press it is set.
unsigned MouseFlags(const QMouseEvent* e) {
  unsigned flags = 0;
  if (e->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

unsigned KeyFlags(Qt::KeyboardModifiers m) {
  unsigned flags = 0;
  if (m & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (m & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// Remembers the key state of the event being handled, for the handlers
// that ask whether Shift or Ctrl is held.
class EventKeys {
 public:
  // The old values are copied in the initialiser list, before the body overwrites them. An event
  // handled inside another one thus gives the outer event its keys back when it ends, on whichever
  // return path.
  EventKeys(unsigned& flags, bool& have, unsigned value) : m_flags(flags), m_have(have), m_old(flags), m_oldHave(have) {
    flags = value;
    have = true;
  }
  ~EventKeys() {
    m_flags = m_old;
    m_have = m_oldHave;
  }

 private:
  unsigned& m_flags;
  bool& m_have;
  unsigned m_old;
  bool m_oldHave;
};

}  // namespace

// ------------------------------------------------------- construction ----

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDefaultCellClass(CGridCell::Class()) {
  // Qt no longer clears the viewport before a paint event, so the painting code must cover every
  // pixel of the area it is asked for.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent could not
  // follow the hovering pointer.
  viewport()->setMouseTracking(true);
  // Right clicks then arrive as plain mouse events and are not turned into context menu events.
  viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setFocusPolicy(Qt::StrongFocus);
  // Qt sends inputMethodEvent, the source of composed characters, only to widgets with this
  // attribute.
  setAttribute(Qt::WA_InputMethodEnabled);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // actionTriggered reports what the user does with the bar; a value set by code does not emit it,
  // so the grid can move its own bars without being called back.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(SB_HORZ, a); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(SB_VERT, a); });

  m_crSysWindowText = GetSysColor(COLOR_WINDOWTEXT);
  m_crSysWindow = GetSysColor(COLOR_WINDOW);
  m_crSys3DFace = GetSysColor(COLOR_3DFACE);
  m_crSysShadow = GetSysColor(COLOR_3DSHADOW);
  m_nWheelLines = GetMouseScrollLines();

  // Comes before the counts: the cells and sizes made for them take their format, height and width
  // from the default cells.
  InitDefaultCells();
  m_crGridBk = GetSysColor(COLOR_BTNFACE);
  // Totals come before fixed counts. A fixed count larger than its total makes the table grow: 2
  // rows with 3 fixed ones end as 3 rows.
  SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
  m_crTipBack = CLR_DEFAULT;
  m_crTipText = CLR_DEFAULT;
  m_selectedCells.clear();
  m_prevSelectedCells.clear();
  m_bShadedPrint = true;
  SetPrintMargins(2, 2, 4, 4, 1, 1, 1);
  m_titleTip.Create(viewport());
  m_virtualCell.SetGrid(this);
}

CGridCtrl::~CGridCtrl() {
  // Set first: from here on IsWindow is false, so closing editors and deleting cells sends nothing
  // to the owner.
  m_bDestroying = true;
  // Editors close while the cells they belong to still exist.
  CloseEditorsOnDestroy();
  DeleteAllItems();
  m_titleTip.DestroyWindow();
  if (m_dropTarget.IsRegistered()) m_dropTarget.Revoke();
}

void CGridCtrl::CloseEditorsOnDestroy() {
  // An editor still open ends once; the grid, going away, ignores the end.
  // Deleting a child changes the list of children: walk a copy.
  const QObjectList children = viewport()->children();
  for (QObject* child : children) {
    if (auto* pEdit = qobject_cast<CInPlaceEdit*>(child)) {
      pEdit->EndEdit();
      // Deleted here because QWidget removes its children only after this destructor, when the
      // cells are gone.
      delete pEdit;
    } else if (auto* pList = qobject_cast<CInPlaceList*>(child)) {
      pList->EndEdit();
      delete pList;
    }
  }
}

// Ordinary cells default to the window colour, the three kinds of fixed cells to the button face.
// Setting the grid lets a default cell reach it like any other cell.
void CGridCtrl::InitDefaultCells() {
  CGridDefaultCell* cells[] = {&m_defCell, &m_defFixedRowCell, &m_defFixedColCell, &m_defCornerCell};
  for (CGridDefaultCell* cell : cells) {
    cell->SetGrid(this);
    cell->SetTextClr(GetSysColor(COLOR_WINDOWTEXT));
    cell->SetBackClr(cell == &m_defCell ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
  }
}

// The constructor has already built the table; this places the widget and marks it as created.
// Rows and columns that exist by now go back to the default sizes, so sizes of one's own must be
// set after this call.
bool CGridCtrl::Create(const QRect& rect, QWidget* pParent, unsigned nID, std::uint32_t dwStyle) {
  if (pParent && parentWidget() != pParent) setParent(pParent);
  m_nID = nID;
  setGeometry(rect);
  m_bCreated = true;
  try {
    m_rowHeights.Resize(GetRowCount(), m_defCell.GetHeight());
    for (int row = 0; row < GetRowCount(); ++row) m_rowHeights.Set(row, m_defCell.GetHeight());
    for (int col = 0; col < GetColumnCount(); ++col) m_colWidths.Set(col, m_defCell.GetWidth());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // setParent hides a widget, so after a change of parent the grid stays hidden unless it is shown
  // here.
  if (dwStyle & WS_VISIBLE) show();
  ResetScrollBars();
  return true;
}

// True after Create or once Qt has made the native window, and false again during destruction. The
// notifications test this before they reach the owner.
bool CGridCtrl::IsWindow() const {
  return !m_bDestroying && (m_bCreated || testAttribute(Qt::WA_WState_Created));
}

bool CGridCtrl::HasRoomFor(double cells) { return CanAllocate(cells * kCellBytes); }

// ------------------------------------------------------- notifications ----

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) {
  // A result of 0 may mean that nobody was asked as well as that the owner answered 0. The
  // structure lives on the stack for a direct call, so the owner must not keep its address.
  if (!IsWindow() || !m_pOwner) return 0;
  GridNotify nm;
  nm.hwndFrom = this;
  nm.idFrom = m_nID;
  nm.code = nMessage;
  nm.row = nRow;
  nm.col = nCol;
  return m_pOwner->OnGridNotify(&nm);
}

LRESULT CGridCtrl::SendCacheHint(const CCellRange& range) {
  if (!IsWindow() || !m_pOwner) return 0;
  GridCacheHint hint;
  hint.hwndFrom = this;
  hint.idFrom = m_nID;
  // All notifications reach the owner through OnGridNotify; it tells by the code which structure
  // it was given.
  hint.code = LVN_ODCACHEHINT;
  hint.range = range;
  return m_pOwner->OnGridNotify(&hint);
}

// The owner writes its answer into the caller's structure. Fields it leaves alone keep what the
// caller put there, which is how GetCell supplies defaults.
LRESULT CGridCtrl::SendDisplayRequestToParent(GridDispInfo* pDisplayInfo) {
  if (!pDisplayInfo || !IsWindow() || !m_pOwner) return 0;
  pDisplayInfo->hwndFrom = this;
  pDisplayInfo->idFrom = m_nID;
  pDisplayInfo->code = LVN_GETDISPINFO;
  return m_pOwner->OnGridNotify(pDisplayInfo);
}

void CGridCtrl::PostClickCommand() {
  if (!IsWindow()) return;
  // Posted: it arrives after every notification sent meanwhile.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Runs later from the event loop, so the owner is looked up again then. With the grid as
        // context object, Qt drops the call if the grid has been deleted meanwhile.
        if (m_pOwner && !m_bDestroying) m_pOwner->OnGridCommand(m_nID, BN_CLICKED, this);
      },
      Qt::QueuedConnection);
}

// ------------------------------------------------------ cell factory ----

CGridCellBase* CGridCtrl::CreateCell(int nRow, int nCol) {
  // Null, when the class cannot be created, is a valid result that ends up in the table as an
  // empty slot. Otherwise the caller owns the new cell until it puts it into a row.
  if (!m_pDefaultCellClass || !m_pDefaultCellClass->create) return nullptr;
  CGridCellBase* pCell = m_pDefaultCellClass->create();
  if (!pCell) return nullptr;
  pCell->SetGrid(this);
  pCell->SetCoords(nRow, nCol);
  // The two marks add up: with one fixed row and one fixed column, cell (0, 0) gets cellFixed,
  // cellFixedCol and cellFixedRow.
  if (nCol < m_nFixedColCount) pCell->SetState(pCell->GetState() | cellFixed | cellFixedCol);
  if (nRow < m_nFixedRowCount) pCell->SetState(pCell->GetState() | cellFixed | cellFixedRow);
  // Picks the default cell by position, so a cell in a fixed row starts with the format of the
  // fixed rows.
  pCell->SetFormat(GetDefaultCell(nRow < m_nFixedRowCount, nCol < m_nFixedColCount)->GetFormat());
  return pCell;
}

// Frees the cell but leaves a null slot, so the row keeps its length; callers then erase or shrink
// the row themselves. Indexes are tested against the real vectors, and a place outside them is
// ignored.
void CGridCtrl::DestroyCell(int nRow, int nCol) {
  if (m_bVirtual || nRow < 0 || nCol < 0 || static_cast<std::size_t>(nRow) >= m_rows.size()) return;
  auto& row = m_rows[static_cast<std::size_t>(nRow)];
  if (static_cast<std::size_t>(nCol) >= row.size()) return;
  // Goes through the grid while the cell is still in the table; after the delete there would be
  // nothing left to look up.
  SetItemState(nRow, nCol, 0);
  delete row[static_cast<std::size_t>(nCol)];
  row[static_cast<std::size_t>(nCol)] = nullptr;
}

bool CGridCtrl::SetDefaultCellType(const pile::GridCellClass* pClass) {
  if (!pClass) return false;
  // Counts for cells made from now on; those in the table keep their class. Only the pointer is
  // stored, so the record must live as long as the grid uses it.
  m_pDefaultCellClass = pClass;
  return true;
}

// The table owns the cell from here on. The pointer it replaces is overwritten, not deleted, so
// the caller has to fetch the old cell first and free it, as SetCellType does. The cell's grid is
// not set here either.
bool CGridCtrl::SetCell(int nRow, int nCol, CGridCellBase* pCell) {
  if (m_bVirtual || !IsValid(nRow, nCol)) return false;
  if (pCell) pCell->SetCoords(nRow, nCol);
  m_rows[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(nCol)] = pCell;
  return true;
}

bool CGridCtrl::SetCellType(int nRow, int nCol, const pile::GridCellClass* pClass) {
  if (m_bVirtual || !IsValid(nRow, nCol) || !pClass) return false;
  CGridCellBase* pCurrent = GetCell(nRow, nCol);
  // A cell already of this class is kept as it is, and the call succeeds.
  if (pCurrent && std::strcmp(pCurrent->GetRuntimeClass()->name, pClass->name) == 0) return true;
  if (!pClass->create) return false;
  CGridCellBase* pNew = pClass->create();
  if (!pNew) return false;
  if (pCurrent) {
    *pNew = *pCurrent;
  } else {
    pNew->SetGrid(this);
  }
  SetCell(nRow, nCol, pNew);
  // Deleted last, after its properties were copied and the table no longer points to it.
  delete pCurrent;
  return true;
}

// Tests the corner first, since it is fixed both ways and would otherwise match the row case. The
// cells are members of the grid: callers must not delete them.
CGridCellBase* CGridCtrl::GetDefaultCell(bool bFixedRow, bool bFixedCol) const {
  auto* self = const_cast<CGridCtrl*>(this);
  if (bFixedRow && bFixedCol) return &self->m_defCornerCell;
  if (bFixedRow) return &self->m_defFixedRowCell;
  if (bFixedCol) return &self->m_defFixedColCell;
  return &self->m_defCell;
}

// Returns null outside the table and for an empty slot. In virtual mode the result is one shared
// cell that the next call overwrites, so a pointer must not be kept over another GetCell, and
// changes made to it are not stored.
CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const {
  if (nRow < 0 || nCol < 0 || nRow >= GetRowCount() || nCol >= GetColumnCount()) return nullptr;
  if (!m_bVirtual) {
    // The counts and m_rows do not change at the same moment while the table is reshaped, so the
    // real size is tested too.
    if (static_cast<std::size_t>(nRow) >= m_rows.size()) return nullptr;
    const auto& row = m_rows[static_cast<std::size_t>(nRow)];
    return static_cast<std::size_t>(nCol) < row.size() ? row[static_cast<std::size_t>(nCol)] : nullptr;
  }

  // Virtual mode: the one shared cell, filled by the owner for this place.
  auto* self = const_cast<CGridCtrl*>(this);
  // The structure is reused from call to call. Each field of the item must be set again below, or
  // the values of the cell asked for before would show through.
  GridDispInfo& info = self->m_virtualInfo;
  GridItem& item = info.item;
  const bool bFixedRow = nRow < m_nFixedRowCount;
  const bool bFixedCol = nCol < m_nFixedColCount;
  item.row = nRow;
  item.col = nCol;
  item.mask = GridItem::maskAll;
  item.state = 0;
  // The state is put together from the grid's own records, the selection, the fixed counts and the
  // focus, because in virtual mode no cell object stores it.
  if (m_bSelectionEnabled && m_selectedCells.count(pile::CellKey(nRow, nCol))) item.state |= cellSelected;
  if (bFixedRow) item.state |= cellFixed | cellFixedRow;
  if (bFixedCol) item.state |= cellFixed | cellFixedCol;
  if (m_focusCell == CCellID(nRow, nCol)) item.state |= cellFocused;
  const CGridCellBase* pDefault = GetDefaultCell(bFixedRow, bFixedCol);
  item.format = pDefault->GetFormat();
  item.image = pDefault->GetImage();
  item.crBack = pDefault->GetBackClr();
  item.crText = pDefault->GetTextClr();
  item.lParam = pDefault->GetData();
  if (const LOGFONT* lf = pDefault->GetFont()) {
    // Compared first, so that the font with its face name is copied only when it differs from that
    // of the last request.
    if (!(item.lfFont == *lf)) item.lfFont = *lf;
  }
  item.margin = pDefault->GetMargin();
  item.strText.clear();

  // A callback takes the place of the notification; the owner is asked only without one. If
  // neither answers, the defaults set above are used with an empty text.
  if (m_pfnDisplayCallback)
    m_pfnDisplayCallback(&info, m_lCallbackParam);
  else
    self->SendDisplayRequestToParent(&info);

  CGridCell& cell = self->m_virtualCell;
  cell.SetState(item.state);
  cell.SetFormat(item.format);
  cell.SetImage(item.image);
  cell.SetBackClr(item.crBack);
  cell.SetTextClr(item.crText);
  cell.SetData(item.lParam);
  cell.SetFont(&item.lfFont);
  cell.SetMargin(item.margin);
  cell.SetText(item.strText.c_str());
  cell.SetGrid(self);
  cell.SetCoords(nRow, nCol);
  return &cell;
}

// ---------------------------------------------------------------- shape ----

bool CGridCtrl::SetRowCount(int nRows) {
  if (nRows < 0) return false;
  const int nOld = GetRowCount();
  if (nRows == nOld) return true;
  const int nCols = GetColumnCount();
  if (nRows > nOld) {
    const double added = static_cast<double>(nRows - nOld);
    // With 12 bytes per row and 72 per cell, 1000 new rows of 10 columns need 1000 * 12 + 1000 *
    // (24 + 720) = 756000 bytes. In virtual mode there are no cells and only the size arrays
    // count.
    if (!CanAllocate(added * kAxisBytes + (m_bVirtual ? 0.0 : added * (24.0 + nCols * kCellBytes)))) return false;
  }

  // Everything new is made before anything changes, so that a failure
  // leaves the table as it was.
  std::vector<std::vector<CGridCellBase*>> newRows;
  if (nRows > nOld) {
    try {
      // Space is reserved here, inside the try block, so that growing the arrays after the point
      // of no return needs no new memory.
      m_rowHeights.Reserve(nRows);
      if (!m_bVirtual) {
        pile::GrowFor(m_rows, static_cast<std::size_t>(nRows));
        newRows.reserve(static_cast<std::size_t>(nRows - nOld));
        for (int row = nOld; row < nRows; ++row) {
          // The row starts full of nulls, so if a later cell cannot be made the handler can delete
          // the whole row: deleting null does nothing.
          newRows.emplace_back(static_cast<std::size_t>(nCols), nullptr);
          for (int col = 0; col < nCols; ++col) newRows.back()[static_cast<std::size_t>(col)] = CreateCell(row, col);
        }
      }
    } catch (const std::bad_alloc&) {
      for (auto& row : newRows)
        for (CGridCellBase* pCell : row) delete pCell;
      return false;
    }
  }

  // The remembered top left cell may lie outside the new table, so it is forgotten.
  m_topLeftCell = CCellID(-1, -1);
  if (nRows < m_nFixedRowCount) m_nFixedRowCount = nRows;
  // The focus leaves a row that is about to go while its cells still exist.
  if (m_focusCell.row >= nRows) SetFocusCell(-1, -1);
  if (nRows < nOld && !m_bVirtual) {
    // Going from 5 rows to 3 destroys rows 3 and 4. The rows hold plain pointers, so shrinking
    // m_rows alone would leave the cells allocated.
    for (int row = nRows; row < nOld && static_cast<std::size_t>(row) < m_rows.size(); ++row)
      for (int col = 0; col < nCols; ++col) DestroyCell(row, col);
    if (m_rows.size() > static_cast<std::size_t>(nRows)) m_rows.resize(static_cast<std::size_t>(nRows));
  }
  m_rowHeights.Resize(nRows, m_defCell.GetHeight());
  // The row vectors are moved, so the cells change owner without being copied.
  for (auto& row : newRows) m_rows.push_back(std::move(row));

  SetModified(true);
  ResetScrollBars();
  Refresh();
  return true;
}

bool CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return false;
  const int nOld = GetColumnCount();
  if (nCols == nOld) return true;
  const int nRows = GetRowCount();
  if (nCols > nOld) {
    const double added = static_cast<double>(nCols - nOld);
    if (!CanAllocate(added * kAxisBytes + (m_bVirtual ? 0.0 : added * nRows * kCellBytes))) return false;
  }

  std::vector<CGridCellBase*> newCells;  // row by row, the new columns of each row
  if (nCols > nOld) {
    try {
      m_colWidths.Reserve(nCols);
      if (!m_bVirtual) {
        for (auto& row : m_rows) pile::GrowFor(row, static_cast<std::size_t>(nCols));
        // Room for all the new cells is reserved first, so push_back cannot fail with a fresh cell
        // that nobody owns yet.
        newCells.reserve(static_cast<std::size_t>(nRows) * static_cast<std::size_t>(nCols - nOld));
        for (int row = 0; row < nRows; ++row)
          for (int col = nOld; col < nCols; ++col) newCells.push_back(CreateCell(row, col));
      }
    } catch (const std::bad_alloc&) {
      // Nothing is in the rows yet; they have at most gained spare capacity, so deleting the new
      // cells undoes the attempt.
      for (CGridCellBase* pCell : newCells) delete pCell;
      return false;
    }
  }

  m_topLeftCell = CCellID(-1, -1);
  if (nCols < m_nFixedColCount) m_nFixedColCount = nCols;
  if (m_focusCell.col >= nCols) SetFocusCell(-1, -1);
  if (!m_bVirtual) {
    if (nCols < nOld) {
      for (int row = 0; row < nRows; ++row)
        for (int col = nCols; col < nOld; ++col) DestroyCell(row, col);
      for (auto& row : m_rows) row.resize(static_cast<std::size_t>(nCols));
    } else {
      // Hands the cells out in the order they were made. With 3 rows going from 2 to 4 columns,
      // cells 0 and 1 go to row 0, 2 and 3 to row 1, 4 and 5 to row 2.
      std::size_t next = 0;
      for (auto& row : m_rows)
        for (int col = nOld; col < nCols; ++col) row.push_back(newCells[next++]);
    }
  }
  // New columns take the width of the fixed-column default, whereas Create and InsertColumn start
  // from m_defCell.
  m_colWidths.Resize(nCols, m_defFixedColCell.GetWidth());

  SetModified(true);
  ResetScrollBars();
  Refresh();
  return true;
}

namespace {
// Marks a cell as lying in a fixed row or column (`bit`), or no longer; a
// cell that stays fixed the other way keeps its fixed look, another one
// takes the default colours of what it now is.
void SetFixedMark(CGridCellBase* pCell, std::uint32_t bit, bool bFixed, bool bFixedOtherWay) {
  if (!pCell) return;
  if (bFixed) {
    pCell->SetState(pCell->GetState() | cellFixed | bit);
  } else if (bFixedOtherWay) {
    // Only the one mark goes: cellFixed must stay because the other direction still holds the cell
    // fixed.
    pCell->SetState(pCell->GetState() & ~bit);
    return;
  } else {
    pCell->SetState(pCell->GetState() & ~(cellFixed | bit));
  }
  // CLR_DEFAULT gives up colours set on the cell itself, so a cell loses them when it becomes
  // fixed or stops being so.
  pCell->SetTextClr(CLR_DEFAULT);
  pCell->SetBackClr(CLR_DEFAULT);
}
}  // namespace

bool CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return false;
  const int nOld = m_nFixedRowCount;
  if (nFixedRows == nOld) return true;
  ResetSelectedRange();
  m_topLeftCell = CCellID(-1, -1);
  // Rows added here are created under the old fixed count, as ordinary ones; the loop below marks
  // them.
  if (nFixedRows > GetRowCount() && !SetRowCount(nFixedRows)) return false;
  // Virtual cells get their fixed marks from the counts at each GetCell, so there is nothing to
  // mark.
  if (!m_bVirtual) {
    // Covers only the rows that change sides: going from 1 to 3 or from 3 to 1 both touch rows 1
    // and 2.
    for (int row = std::min(nOld, nFixedRows); row < std::max(nOld, nFixedRows); ++row)
      for (int col = 0; col < GetColumnCount(); ++col)
        SetFixedMark(GetCell(row, col), cellFixedRow, nFixedRows > nOld, col < m_nFixedColCount);
  }
  m_nFixedRowCount = nFixedRows;
  Refresh();
  return true;
}

bool CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return false;
  const int nOld = m_nFixedColCount;
  if (nFixedCols == nOld) return true;
  // Grows the table before anything else is touched, so if that fails the selection and the fixed
  // count stay as they were.
  if (nFixedCols > GetColumnCount() && !SetColumnCount(nFixedCols)) return false;
  ResetSelectedRange();
  m_topLeftCell = CCellID(-1, -1);
  if (!m_bVirtual) {
    for (int row = 0; row < GetRowCount(); ++row)
      for (int col = std::min(nOld, nFixedCols); col < std::max(nOld, nFixedCols); ++col)
        SetFixedMark(GetCell(row, col), cellFixedCol, nFixedCols > nOld, row < m_nFixedRowCount);
  }
  m_nFixedColCount = nFixedCols;
  Refresh();
  return true;
}

// Returns the index of the new row, or -1. A negative nRow appends. With 5 rows, 1 of them fixed,
// the places 1 to 4 are accepted; 5 is refused, so appending needs a negative number.
int CGridCtrl::InsertRow(const char* strHeading, int nRow) {
  if (nRow >= 0 && (nRow < m_nFixedRowCount || nRow >= GetRowCount())) return -1;
  if (GetRowCount() == std::numeric_limits<int>::max()) return -1;
  m_topLeftCell = CCellID(-1, -1);
  ResetSelectedRange();
  // The heading goes into column 0, so a table without columns gets one first.
  if (GetColumnCount() == 0 && !SetColumnCount(1)) return -1;
  const int nCols = GetColumnCount();
  const int row = nRow < 0 ? GetRowCount() : nRow;
  if (!CanAllocate(kAxisBytes + (m_bVirtual ? 0.0 : 24.0 + nCols * kCellBytes))) return -1;

  std::vector<CGridCellBase*> cells;
  try {
    // As in SetRowCount, memory and cells are obtained before the table changes; a failure deletes
    // the cells made so far and returns -1.
    m_rowHeights.Reserve(GetRowCount() + 1);
    if (!m_bVirtual) {
      pile::GrowFor(m_rows, m_rows.size() + 1);
      cells.assign(static_cast<std::size_t>(nCols), nullptr);
      for (int col = 0; col < nCols; ++col) cells[static_cast<std::size_t>(col)] = CreateCell(row, col);
    }
  } catch (const std::bad_alloc&) {
    for (CGridCellBase* pCell : cells) delete pCell;
    return -1;
  }

  // A first height only: it keeps the size array in step with the rows until the heading is
  // measured below.
  m_rowHeights.Insert(row, m_defCell.GetHeight());
  if (!m_bVirtual) {
    m_rows.insert(m_rows.begin() + row, std::move(cells));
    // The rows below moved down: their cells learn where they are now.
    for (std::size_t r = static_cast<std::size_t>(row) + 1; r < m_rows.size(); ++r)
      for (std::size_t c = 0; c < m_rows[r].size(); ++c)
        if (m_rows[r][c]) m_rows[r][c]->SetCoords(static_cast<int>(r), static_cast<int>(c));
  }

  const char* heading = strHeading ? strHeading : "";
  SetItemText(row, 0, heading);
  // A row with a heading becomes as high as the text needs; one without takes the height of the
  // fixed-row default.
  if (*heading)
    m_rowHeights.Set(row, GetCellTextExtent(row, 0, heading).height());
  else
    m_rowHeights.Set(row, m_defFixedRowCell.GetHeight());

  ResetScrollBars();
  SetModified(true);
  return row;
}

// Returns the index of the new column, or -1. Unlike InsertRow it accepts a place equal to the
// count, which appends just as a negative one does. Places among the fixed columns are refused.
int CGridCtrl::InsertColumn(const char* strHeading, std::uint32_t nFormat, int nColumn) {
  if (nColumn >= 0 && (nColumn < m_nFixedColCount || nColumn > GetColumnCount())) return -1;
  if (GetColumnCount() == std::numeric_limits<int>::max()) return -1;
  m_topLeftCell = CCellID(-1, -1);
  ResetSelectedRange();
  // The heading goes into row 0, so an empty table gets a row first.
  if (GetRowCount() == 0 && !SetRowCount(1)) return -1;
  const int nRows = GetRowCount();
  const int col = (nColumn < 0 || nColumn == GetColumnCount()) ? GetColumnCount() : nColumn;
  if (!CanAllocate(kAxisBytes + (m_bVirtual ? 0.0 : nRows * kCellBytes))) return -1;

  std::vector<CGridCellBase*> cells;
  try {
    m_colWidths.Reserve(GetColumnCount() + 1);
    if (!m_bVirtual) {
      // Each row gets spare capacity now, so the inserts below do not have to allocate when some
      // rows are already longer.
      for (auto& r : m_rows) pile::GrowFor(r, r.size() + 1);
      cells.assign(static_cast<std::size_t>(nRows), nullptr);
      for (int row = 0; row < nRows; ++row) cells[static_cast<std::size_t>(row)] = CreateCell(row, col);
    }
  } catch (const std::bad_alloc&) {
    for (CGridCellBase* pCell : cells) delete pCell;
    return -1;
  }

  m_colWidths.Insert(col, m_defCell.GetWidth());
  if (!m_bVirtual) {
    for (int row = 0; row < nRows; ++row) {
      auto& r = m_rows[static_cast<std::size_t>(row)];
      r.insert(r.begin() + col, cells[static_cast<std::size_t>(row)]);
      // The cells right of the new one moved by one place and must learn their new column, which
      // they send with their notifications.
      for (std::size_t c = static_cast<std::size_t>(col) + 1; c < r.size(); ++c)
        if (r[c]) r[c]->SetCoords(row, static_cast<int>(c));
    }
  }

  const char* heading = strHeading ? strHeading : "";
  SetItemText(0, col, heading);
  // Replaces the default format that CreateCell gave the new cells.
  for (int row = 0; row < nRows; ++row) SetItemFormat(row, col, nFormat);
  // The heading is measured even when it is empty; there is no default width to fall back to as
  // InsertRow has for heights.
  m_colWidths.Set(col, GetCellTextExtent(0, col, heading).width());

  ResetScrollBars();
  SetModified(true);
  return col;
}

bool CGridCtrl::DeleteRow(int nRow) {
  if (nRow < 0 || nRow >= GetRowCount()) return false;
  if (!m_bVirtual && static_cast<std::size_t>(nRow) >= m_rows.size()) return false;
  ResetSelectedRange();
  if (!m_bVirtual) {
    // The cells go before the row vector: DestroyCell finds them by index, and erasing first would
    // put the next row in that place.
    for (int col = 0; col < GetColumnCount(); ++col) DestroyCell(nRow, col);
    m_rows.erase(m_rows.begin() + nRow);
    // Deleting row 2 of 5 turns rows 3 and 4 into 2 and 3, so the cells from nRow on are
    // renumbered.
    for (std::size_t r = static_cast<std::size_t>(nRow); r < m_rows.size(); ++r)
      for (std::size_t c = 0; c < m_rows[r].size(); ++c)
        if (m_rows[r][c]) m_rows[r][c]->SetCoords(static_cast<int>(r), static_cast<int>(c));
  }
  m_rowHeights.Erase(nRow);
  // Deleting a fixed row leaves one fixed row fewer; otherwise the first ordinary row would slip
  // into the fixed part.
  if (nRow < m_nFixedRowCount) --m_nFixedRowCount;
  m_topLeftCell = CCellID(-1, -1);
  ResetScrollBars();
  SetModified(true);
  return true;
}

bool CGridCtrl::DeleteColumn(int nColumn) {
  if (nColumn < 0 || nColumn >= GetColumnCount()) return false;
  ResetSelectedRange();
  if (!m_bVirtual) {
    // Empties the column in all rows first; the slots left null are then erased row by row.
    for (int row = 0; row < GetRowCount(); ++row) DestroyCell(row, nColumn);
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
      auto& cells = m_rows[r];
      // A row too short to have this column is left alone, and the loop after it then has nothing
      // to renumber.
      if (static_cast<std::size_t>(nColumn) < cells.size()) cells.erase(cells.begin() + nColumn);
      for (std::size_t c = static_cast<std::size_t>(nColumn); c < cells.size(); ++c)
        if (cells[c]) cells[c]->SetCoords(static_cast<int>(r), static_cast<int>(c));
    }
  }
  m_colWidths.Erase(nColumn);
  if (nColumn < m_nFixedColCount) --m_nFixedColCount;
  m_topLeftCell = CCellID(-1, -1);
  ResetScrollBars();
  SetModified(true);
  return true;
}

bool CGridCtrl::DeleteNonFixedRows() {
  ResetSelectedRange();
  // Runs from the bottom up: each deletion takes the last row, so no other row moves and the
  // indexes still to come stay right.
  for (int row = GetRowCount() - 1; row >= m_nFixedRowCount; --row) DeleteRow(row);
  return true;
}

// Leaves a table of no rows and no columns, with the fixed counts at 0 as well. The cells are
// freed one by one before the vectors are cleared, since the vectors do not own them. The
// destructor relies on this.
bool CGridCtrl::DeleteAllItems() {
  ResetSelectedRange();
  if (!m_bVirtual) {
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(m_rows[static_cast<std::size_t>(row)].size()); ++col)
        DestroyCell(row, col);
  }
  m_rows.clear();
  m_rowHeights.Clear();
  m_colWidths.Clear();
  m_focusCell = CCellID(-1, -1);
  m_nFixedRowCount = 0;
  m_nFixedColCount = 0;
  m_topLeftCell = CCellID(-1, -1);
  ResetScrollBars();
  SetModified(true);
  return true;
}

void CGridCtrl::FillClientArea() {
  if (!IsWindow()) return;
  const QRect rect = GetClientRect();
  // The extra column covers the remainder: a width of 100 with columns of 30 gives 3 + 1 = 4. The
  // lower limit of 1 prevents a division by zero when the default size is 0.
  SetColumnCount(rect.width() / std::max(1, m_defCell.GetWidth()) + 1);
  SetRowCount(rect.height() / std::max(1, m_defCell.GetHeight()) + 1);
  // Set after the totals, which are at least 1 by now, so fixing one row and one column does not
  // have to grow the table.
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  ExpandAll(true);
}

// ----------------------------------------------------------- Qt events ----

bool CGridCtrl::IsKeyDown(unsigned vk) const {
  const unsigned flags = m_bHaveEventKeys ? m_nEventKeyFlags : KeyFlags(QGuiApplication::keyboardModifiers());
  if (vk == VK_SHIFT) return flags & MK_SHIFT;
  if (vk == VK_CONTROL) return flags & MK_CONTROL;
  return false;
}

bool CGridCtrl::event(QEvent* e) { return QAbstractScrollArea::event(e); }



void CGridCtrl::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  OnSize();
}

void CGridCtrl::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  ResetScrollBars();
}


void CGridCtrl::mousePressEvent(QMouseEvent* e) {
  m_titleTip.Hide();
  // Must live to the end of the function: the handlers called below ask IsKeyDown. Buttons other
  // than left and right do nothing but are accepted, so they do not pass on to the parent.
  EventKeys keys(m_nEventKeyFlags, m_bHaveEventKeys, KeyFlags(e->modifiers()));
  const QPoint point = e->position().toPoint();
  if (e->button() == Qt::LeftButton)
    OnLButtonDown(MouseFlags(e), point);
  else if (e->button() == Qt::RightButton)
    OnRButtonDown(MouseFlags(e), point);
  e->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e) {
  EventKeys keys(m_nEventKeyFlags, m_bHaveEventKeys, KeyFlags(e->modifiers()));
  const QPoint point = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    OnLButtonUp(MouseFlags(e), point);
    // Releasing the mouse capture moves the pointer, as far as the window
    // can tell: it learns again what lies under it (a divider, a cell).
    OnMouseMove(MouseFlags(e), point);
  } else if (e->button() == Qt::RightButton) {
    OnRButtonUp(MouseFlags(e), point);
  }
  e->accept();
}

// Qt sends this in place of the second press, so OnLButtonDown does not run for that click. A
// double click with another button is swallowed.
void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  m_titleTip.Hide();
  EventKeys keys(m_nEventKeyFlags, m_bHaveEventKeys, KeyFlags(e->modifiers()));
  if (e->button() == Qt::LeftButton) OnLButtonDblClk(MouseFlags(e), e->position().toPoint());
  e->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* e) {
  const QPoint point = e->position().toPoint();
  if (m_titleTip.IsVisible()) {
    // The tip stays while the pointer is within its hover rectangle, whose right and bottom edges
    // count as outside.
    const QRect hover = m_titleTip.GetHoverRect();
    if (!(point.x() >= hover.left() && point.x() < hover.right() && point.y() >= hover.top() &&
          point.y() < hover.bottom()))
      m_titleTip.Hide();
  }
  EventKeys keys(m_nEventKeyFlags, m_bHaveEventKeys, KeyFlags(e->modifiers()));
  OnMouseMove(MouseFlags(e), point);
  e->accept();
}

void CGridCtrl::wheelEvent(QWheelEvent* e) {
  m_titleTip.Hide();
  EventKeys keys(m_nEventKeyFlags, m_bHaveEventKeys, KeyFlags(e->modifiers()));
  // Only the vertical turn is passed on; a purely horizontal one arrives as 0.
  OnMouseWheel(KeyFlags(e->modifiers()), e->angleDelta().y(), e->position().toPoint());
  e->accept();
}

void CGridCtrl::keyPressEvent(QKeyEvent* e) {
  m_titleTip.Hide();
  EventKeys keys(m_nEventKeyFlags, m_bHaveEventKeys, KeyFlags(e->modifiers()));
  const unsigned vk = KeyCodeOf(e);
  const unsigned dlgCode = OnGetDlgCode();
  // An ignored key event goes on to the parent widget. The grid keeps Tab only when its dialog
  // code has bit 0x02.
  if (vk == VK_TAB && !(dlgCode & 0x02)) {
    e->ignore();  // Tab belongs to the dialog
    return;
  }
  // Enter and Escape are given up only inside a QDialog; in any other window the grid handles them
  // itself.
  if ((vk == VK_RETURN || vk == VK_ESCAPE) && !(dlgCode & 0x04) && qobject_cast<QDialog*>(window())) {
    e->ignore();  // the dialog's default and cancel buttons
    return;
  }
  // F4 and Alt+Down open a drop-down cell's list, as they open any
  // drop-down list.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  // The keypad flag was masked out above, so Down on the keypad with Alt works too. Returning here
  // keeps the key from reaching OnKeyDown, which would handle it a second time.
  if (((vk == VK_F4 && mods == Qt::NoModifier) || (vk == VK_DOWN && mods == Qt::AltModifier)) &&
      IsValid(m_focusCell) && dynamic_cast<CGridCellCombo*>(GetCell(m_focusCell.row, m_focusCell.col))) {
    // Passes a mouse button as the opening key and (-1, -1) as the point, since no click took
    // place.
    OnEditCell(m_focusCell.row, m_focusCell.col, QPoint(-1, -1), VK_LBUTTON);
    e->accept();
    return;
  }
  // The key comes before its character; a key that yields no character code stops after the first
  // call.
  OnKeyDown(vk, static_cast<unsigned>(e->count()), 0);
  if (const unsigned ch = CharCodeOf(e)) OnChar(ch, static_cast<unsigned>(e->count()), 0);
  e->accept();
}

void CGridCtrl::inputMethodEvent(QInputMethodEvent* e) {
  // Only committed text counts, not the text still being composed. Splitting into UCS-4 gives one
  // call per code point, so a character outside the 16-bit range is not torn into two halves.
  for (const uint ch : e->commitString().toUcs4()) OnImeChar(ch);
  e->accept();
}

void CGridCtrl::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  // Losing the focus in the middle of a drag is treated like losing the mouse capture, which ends
  // the drag mode.
  if (m_nMouseMode == MOUSE_DRAGGING) OnCaptureChanged();
}

void CGridCtrl::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
    OnSysColorChange();
  } else if (e->type() == QEvent::FontChange) {
    const QFont f = font();
    LOGFONT lf;
    lf.lfFaceName = f.family().toStdString();
    int px = f.pixelSize();
    // A font set in points has a pixel size of -1, so it is converted: 10 points at 96 dpi give 10
    // * 96 / 72 + 0.5 = 13.8, cut to 13.
    if (px <= 0) px = static_cast<int>(f.pointSizeF() * logicalDpiY() / 72.0 + 0.5);
    // A negative height in a LOGFONT means the height of the characters, without the internal
    // leading.
    lf.lfHeight = -px;
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    OnSetFont(&lf);
  }
}

void CGridCtrl::leaveEvent(QEvent* e) {
  QAbstractScrollArea::leaveEvent(e);
  m_titleTip.Hide();
}

bool CGridCtrl::focusNextPrevChild(bool next) {
  // False tells Qt that the focus did not move, so it delivers Tab as an ordinary key press.
  if (m_bWantTab) return false;  // Tab reaches OnKeyDown
  return QAbstractScrollArea::focusNextPrevChild(next);
}

