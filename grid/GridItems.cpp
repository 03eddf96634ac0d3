// The grid window's cell properties by row and column, the item record,
// the modified flags, the search by state, sorting and virtual mode.
#include <QApplication>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "grid/GridCtrl.h"

// ---------------------------------------------------------- item record ----

bool CGridCtrl::GetItem(GridItem* pItem) {
  if (!pItem) return false;
  CGridCellBase* pCell = GetCell(pItem->row, pItem->col);
  if (!pCell) return false;
  // Only the fields named in the mask are filled. The others keep whatever the caller had in them,
  // so a record's unrequested fields must not be read as the cell's values.
  const std::uint32_t mask = pItem->mask;
  if (mask & GridItem::maskText) pItem->strText = pCell->GetText();
  if (mask & GridItem::maskParam) pItem->lParam = pCell->GetData();
  if (mask & GridItem::maskImage) pItem->image = pCell->GetImage();
  if (mask & GridItem::maskState) pItem->state = pCell->GetState();
  if (mask & GridItem::maskFormat) pItem->format = pCell->GetFormat();
  if (mask & GridItem::maskBkClr) pItem->crBack = pCell->GetBackClr();
  if (mask & GridItem::maskFgClr) pItem->crText = pCell->GetTextClr();
  if (mask & GridItem::maskFont) {
    // The font is copied by value into the record, so the record does not depend on the cell
    // afterwards. When the cell reports no font, lfFont keeps its earlier contents and the call
    // still returns true.
    if (const LOGFONT* lf = pCell->GetFont()) pItem->lfFont = *lf;
  }
  if (mask & GridItem::maskMargin) pItem->margin = pCell->GetMargin();
  return true;
}

// Writes the masked fields of a record into an existing cell. It refuses in virtual mode and where
// there is no cell, before anything is changed. Once past these checks the cell is marked
// modified, whichever fields the mask names, and SetModified also drops the sort mark if this is
// the sorted column.
bool CGridCtrl::SetItem(const GridItem* pItem) {
  if (!pItem || m_bVirtual) return false;
  CGridCellBase* pCell = GetCell(pItem->row, pItem->col);
  if (!pCell) return false;
  SetModified(true, pItem->row, pItem->col);
  const std::uint32_t mask = pItem->mask;
  if (mask & GridItem::maskText) pCell->SetText(pItem->strText.c_str());
  if (mask & GridItem::maskParam) pCell->SetData(pItem->lParam);
  if (mask & GridItem::maskImage) pCell->SetImage(pItem->image);
  // The state goes through SetItemState and not straight to the cell, because the selection map
  // has to change together with the selected bit.
  if (mask & GridItem::maskState) SetItemState(pItem->row, pItem->col, pItem->state);
  if (mask & GridItem::maskFormat) pCell->SetFormat(pItem->format);
  if (mask & GridItem::maskBkClr) pCell->SetBackClr(pItem->crBack);
  if (mask & GridItem::maskFgClr) pCell->SetTextClr(pItem->crText);
  if (mask & GridItem::maskFont) pCell->SetFont(&pItem->lfFont);
  if (mask & GridItem::maskMargin) pCell->SetMargin(pItem->margin);
  return true;
}

// ---------------------------------------------------- single properties ----

std::string CGridCtrl::GetItemText(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? std::string(pCell->GetText()) : std::string();
}

CGridCellBase* CGridCtrl::WritableCell(int nRow, int nCol) const {
  // Virtual mode has no cells to write: its one cell is the owner's view.
  return m_bVirtual ? nullptr : GetCell(nRow, nCol);
}

bool CGridCtrl::SetItemText(int nRow, int nCol, const char* str) {
  CGridCellBase* pCell = WritableCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetText(str ? str : "");
  // Besides the cell's flag this sets the grid's flag, and it clears the sort mark when the text
  // was in the sorted column, since the new text may no longer fit the order.
  SetModified(true, nRow, nCol);
  return true;
}

std::uint32_t CGridCtrl::GetItemState(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->GetState() : 0;
}

// Replaces the whole state word, not single bits. To change one flag, read the state first and
// merge it, as SetModified does; a bare flag would clear the others and could deselect the cell.
bool CGridCtrl::SetItemState(int nRow, int nCol, std::uint32_t state) {
  if (!IsValid(nRow, nCol)) return false;
  // The selection map follows the selected bit.
  const bool bSelected = IsCellSelected(nRow, nCol);
  if (bSelected && !(state & cellSelected))
    m_selectedCells.erase(pile::CellKey(nRow, nCol));
  else if (!bSelected && (state & cellSelected))
    m_selectedCells.insert(pile::CellKey(nRow, nCol));
  // The selection map has already been brought up to date here, so false means that no cell state
  // was written, not that nothing changed.
  if (m_bVirtual) return false;
  CGridCellBase* pCell = GetCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetState(state);
  return true;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->GetData() : 0;
}

bool CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam) {
  CGridCellBase* pCell = WritableCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetData(lParam);
  SetModified(true, nRow, nCol);
  return true;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->GetImage() : -1;
}

bool CGridCtrl::SetItemImage(int nRow, int nCol, int iImage) {
  CGridCellBase* pCell = WritableCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetImage(iImage);
  SetModified(true, nRow, nCol);
  return true;
}

std::uint32_t CGridCtrl::GetItemFormat(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->GetFormat() : 0;
}

// Format, colours and font are written without SetModified: changing a cell's looks through these
// setters sets no modified flag and leaves the sort mark alone. Text, data and image do both.
bool CGridCtrl::SetItemFormat(int nRow, int nCol, std::uint32_t nFormat) {
  CGridCellBase* pCell = WritableCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetFormat(nFormat);
  return true;
}

// Returns 0 where there is no cell. As 0 is also the COLORREF for black, a caller that must tell
// the two apart has to check the indices first.
COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->GetBackClr() : 0;
}

bool CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr) {
  CGridCellBase* pCell = WritableCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetBackClr(cr);
  return true;
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->GetTextClr() : 0;
}

bool CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr) {
  CGridCellBase* pCell = WritableCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetTextClr(cr);
  return true;
}

// Without a cell the font comes from the default cell of the area the indices fall in: corner,
// fixed row, fixed column or data. The result is a pointer, not a copy.
const LOGFONT* CGridCtrl::GetItemFont(int nRow, int nCol) const {
  if (const CGridCellBase* pCell = GetCell(nRow, nCol)) return pCell->GetFont();
  return GetDefaultCell(nRow < m_nFixedRowCount, nCol < m_nFixedColCount)->GetFont();
}

bool CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONT* plf) {
  CGridCellBase* pCell = WritableCell(nRow, nCol);
  if (!pCell) return false;
  pCell->SetFont(plf);
  return true;
}


// ------------------------------------------------------------- queries ----

bool CGridCtrl::IsValid(int nRow, int nCol) const {
  return nRow >= 0 && nRow < GetRowCount() && nCol >= 0 && nCol < GetColumnCount();
}

// Both corners must lie inside the grid and be in order. A range of -1 values, as used to mean no
// cells, is therefore not valid here.
bool CGridCtrl::IsValid(const CCellRange& range) const {
  return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
         range.maxRow < GetRowCount() && range.maxCol < GetColumnCount() && range.minRow <= range.maxRow &&
         range.minCol <= range.maxCol;
}

// Compares the exact class name, so a cell of a derived class does not match its base's name. A
// null name matches nothing.
bool CGridCtrl::IsCellClass(int nRow, int nCol, const char* szClassName) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell && szClassName && std::strcmp(pCell->GetRuntimeClass()->name, szClassName) == 0;
}

// A negative row or column asks for the flag of the whole grid instead of one cell's bit.
bool CGridCtrl::GetModified(int nRow, int nCol) const {
  if (nRow < 0 || nCol < 0) return m_bModified;
  return (GetItemState(nRow, nCol) & cellModified) != 0;
}

void CGridCtrl::SetModified(bool bModified, int nRow, int nCol) {
  // A change in the sort column, or anywhere, and the order is not sure.
  if (nCol < 0 || nCol == m_nSortCol) SetSortColumn(-1);
  // One negative index is enough to mean the whole grid: (3, -1) does not mean row 3.
  if (nRow < 0 || nCol < 0) {
    m_bModified = bModified;
  } else if (bModified) {
    SetItemState(nRow, nCol, GetItemState(nRow, nCol) | cellModified);
    m_bModified = true;
  } else {
    // Clearing one cell leaves m_bModified as it is, since other cells may still be changed. The
    // grid's flag is cleared only by a call for the whole grid.
    SetItemState(nRow, nCol, GetItemState(nRow, nCol) & ~static_cast<std::uint32_t>(cellModified));
  }
  // Virtual mode keeps no cells and so no bits to clear.
  if (!m_bModified && !m_bVirtual) {
    // Reached when the grid's flag is off, which brings the cells into line with it. The bits are
    // cleared directly on the cells: the selected bit stays as it was, so the selection map needs
    // no update.
    for (auto& row : m_rows)
      for (CGridCellBase* pCell : row)
        if (pCell && (pCell->GetState() & cellModified))
          pCell->SetState(pCell->GetState() & ~static_cast<std::uint32_t>(cellModified));
  }
}

// Searches from the given cell, without testing that cell, and returns the first match or (-1,
// -1). The combined directions are tested before the single ones because they contain the same
// bits; among the single ones, above comes first, then below, left and right.
CCellID CGridCtrl::FindCellByState(CCellID cell, int flags) {
  auto matches = [this, flags](int row, int col) {
    const std::uint32_t state = GetItemState(row, col);
    // The low five bits of the flags are compared with the state bits directly. The modified state
    // has its own search flag and is tested apart.
    return (state & static_cast<std::uint32_t>(flags) & 0x1F) != 0 || ((flags & FIND_MODIFIED) && (state & cellModified));
  };
  const int rows = GetRowCount(), cols = GetColumnCount();
  if ((flags & (FIND_BELOW | FIND_LEFT | FIND_RIGHT)) == (FIND_BELOW | FIND_LEFT | FIND_RIGHT)) {
    // Reading order: the rest of the starting row, then whole rows below it. With one fixed row,
    // one fixed column and five columns, a start at (2, 3) tries (2, 4), then (3, 1) to (3, 4),
    // then row 4. A start of (-1, -1) begins at the first data cell.
    int row = cell.row <= 0 ? m_nFixedRowCount : cell.row;
    int col = cell.col + 1;
    for (; row < rows; ++row) {
      if (col <= 0) col = m_nFixedColCount;
      for (; col < cols; ++col)
        if (matches(row, col)) return CCellID(row, col);
      col = m_nFixedColCount;
    }
  } else if ((flags & (FIND_BELOW | FIND_RIGHT)) == (FIND_BELOW | FIND_RIGHT)) {
    // Here every row starts again just right of the given column, so the search covers the block
    // below and to the right. From (2, 3) with five columns it tries (2, 4), (3, 4), (4, 4) and so
    // on.
    for (int row = cell.row <= 0 ? m_nFixedRowCount : cell.row; row < rows; ++row) {
      int col = cell.col + 1;
      if (col <= 0) col = m_nFixedColCount;
      for (; col < cols; ++col)
        if (matches(row, col)) return CCellID(row, col);
    }
  } else if (flags & FIND_ABOVE) {
    // Upwards and to the left the search stops before the fixed cells. Downwards and to the right
    // it starts at the next index, so from row -1 it also tries the fixed rows.
    if (cell.col >= 0 && cell.col < cols)
      for (int row = std::min(cell.row, rows) - 1; row >= m_nFixedRowCount; --row)
        if (matches(row, cell.col)) return CCellID(row, cell.col);
  } else if (flags & FIND_BELOW) {
    if (cell.col >= 0 && cell.col < cols)
      for (int row = std::max(cell.row + 1, 0); row < rows; ++row)
        if (matches(row, cell.col)) return CCellID(row, cell.col);
  } else if (flags & FIND_LEFT) {
    if (cell.row >= 0 && cell.row < rows)
      for (int col = std::min(cell.col, cols) - 1; col >= m_nFixedColCount; --col)
        if (matches(cell.row, col)) return CCellID(cell.row, col);
  } else if (flags & FIND_RIGHT) {
    if (cell.row >= 0 && cell.row < rows)
      for (int col = std::max(cell.col + 1, 0); col < cols; ++col)
        if (matches(cell.row, col)) return CCellID(cell.row, col);
  }
  return CCellID(-1, -1);
}

// ------------------------------------------------------------- sorting ----

void CGridCtrl::SwapRows(int row1, int row2) {
  auto& a = m_rows[static_cast<std::size_t>(row1)];
  auto& b = m_rows[static_cast<std::size_t>(row2)];
  // Swapping the row vectors moves the cell pointers, not the cells, so a pointer to a cell stays
  // good while its row changes. Each cell must then be told its new coordinates, and the row
  // heights travel with their rows.
  a.swap(b);
  for (std::size_t c = 0; c < a.size(); ++c)
    if (a[c]) a[c]->SetCoords(row1, static_cast<int>(c));
  for (std::size_t c = 0; c < b.size(); ++c)
    if (b[c]) b[c]->SetCoords(row2, static_cast<int>(c));
  m_rowHeights.Swap(row1, row2);
}

bool CGridCtrl::SortRange(CompareFunc pfnCompare, int nCol, bool bAscending, LPARAM data, int low, int high) {
  // The partition step of the sort; the smaller part is sorted by
  // recursion and the larger one in the loop, so the depth stays
  // logarithmic whatever the order of the rows.
  while (high > low) {
    auto cellAt = [this, nCol](int row) { return reinterpret_cast<LPARAM>(GetCell(row, nCol)); };
    // The pivot is held as a cell and not as a row number, because the swaps below may move its
    // row.
    const LPARAM pivot = cellAt((low + high) / 2);
    int lo = low, hi = high;
    while (lo <= hi) {
      // Both scans stop at the ends of the range, so a comparison function that contradicts itself
      // cannot lead them outside it. Descending order only turns the signs round.
      if (bAscending) {
        while (lo < high && pfnCompare(cellAt(lo), pivot, data) < 0) ++lo;
        while (hi > low && pfnCompare(cellAt(hi), pivot, data) > 0) --hi;
      } else {
        while (lo < high && pfnCompare(cellAt(lo), pivot, data) > 0) ++lo;
        while (hi > low && pfnCompare(cellAt(hi), pivot, data) < 0) --hi;
      }
      if (lo <= hi) {
        // Equal rows stay where they are, which also covers lo and hi meeting on one row. The sort
        // is still not stable: equal rows may change their order through swaps with others.
        if (pfnCompare(cellAt(lo), cellAt(hi), data) != 0) SwapRows(lo, hi);
        ++lo;
        --hi;
      }
    }
    // The scans have crossed: low to hi and lo to high remain, and a row left between them is
    // already in place. If 0 to 99 splits into 0 to 9 and 10 to 99, the ten rows are sorted by
    // recursion and the ninety in the next round.
    const bool bLeft = low < hi, bRight = lo < high;
    if (bLeft && bRight) {
      if (hi - low < high - lo) {
        SortRange(pfnCompare, nCol, bAscending, data, low, hi);
        low = lo;
      } else {
        SortRange(pfnCompare, nCol, bAscending, data, lo, high);
        high = hi;
      }
    } else if (bLeft) {
      high = hi;
    } else if (bRight) {
      low = lo;
    } else {
      break;
    }
  }
  return true;
}

bool CGridCtrl::SortItems(CompareFunc pfnCompare, int nCol, bool bAscending, LPARAM data, int low, int high) {
  // In virtual mode the rows' contents belong to the owner: the grid
  // cannot reorder them, so it reports that it did not sort.
  if (m_bVirtual || !pfnCompare || nCol < 0 || nCol >= GetColumnCount()) return false;
  // -1 stands for the last row. A range of fewer than two rows returns false, so false does not
  // always mean bad arguments.
  if (high == -1) high = GetRowCount() - 1;
  if (low < 0 || high >= GetRowCount() || high <= low) return false;
  return SortRange(pfnCompare, nCol, bAscending, data, low, high);
}

bool CGridCtrl::SortItems(CompareFunc pfnCompare, int nCol, bool bAscending, LPARAM data) {
  if (m_bVirtual || nCol < 0 || nCol >= GetColumnCount()) return false;
  SetSortColumn(nCol);
  m_bSortAscending = bAscending;
  // SwapRows moves neither the selection map, which is keyed by row and column, nor the focus
  // cell. Both are dropped first, or they would point at other rows' contents after the sort.
  ResetSelectedRange();
  SetFocusCell(-1, -1);
  return SortItems(pfnCompare, nCol, bAscending, data, m_nFixedRowCount, -1);
}

bool CGridCtrl::SortItems(int nCol, bool bAscending, LPARAM data) {
  return SortItems(m_pfnCompare ? m_pfnCompare : &CGridCtrl::CompareCellText, nCol, bAscending, data);
}

bool CGridCtrl::SortByText(int nCol, bool bAscending, LPARAM data) {
  return SortItems(&CGridCtrl::CompareCellText, nCol, bAscending, data);
}

void CGridCtrl::SetSortColumn(int nCol) {
  // The old header cell is marked for repainting while m_nSortCol still names it; after the
  // assignment its column would be lost.
  if (m_nSortCol >= 0) InvalidateCell(0, m_nSortCol);
  m_nSortCol = nCol;
  if (nCol >= 0) InvalidateCell(0, nCol);
}

// Compares byte by byte, so "10" sorts before "9" and capitals before small letters. A missing
// cell counts as equal to anything.
int CGridCtrl::CompareCellText(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  const auto* pCell1 = reinterpret_cast<const CGridCellBase*>(lParam1);
  const auto* pCell2 = reinterpret_cast<const CGridCellBase*>(lParam2);
  if (!pCell1 || !pCell2) return 0;
  return std::strcmp(pCell1->GetText(), pCell2->GetText());
}

int CGridCtrl::CompareCellNumeric(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  const auto* pCell1 = reinterpret_cast<const CGridCellBase*>(lParam1);
  const auto* pCell2 = reinterpret_cast<const CGridCellBase*>(lParam2);
  if (!pCell1 || !pCell2) return 0;
  // atol's reading: blanks, a sign, the leading digits; 0 without digits.
  const long long n1 = std::strtoll(pCell1->GetText(), nullptr, 10);
  const long long n2 = std::strtoll(pCell2->GetText(), nullptr, 10);
  // Compared and not subtracted: the difference of two long long values can overflow or lose its
  // sign when cut to int.
  return n1 < n2 ? -1 : (n1 == n2 ? 0 : 1);
}

// -------------------------------------------------------- virtual mode ----

void CGridCtrl::SetVirtualMode(bool bVirtual) {
  // The cells are deleted while the old mode is still set, before m_bVirtual changes.
  DeleteAllItems();
  m_bVirtual = bVirtual;
  if (m_bVirtual) {
    // These settings depend on cells the grid owns or would touch many rows. Header fitting, for
    // one, measures the fixed rows and does not ask the owner for every data row. Leaving virtual
    // mode does not bring the earlier values back.
    m_bEditable = false;
    m_bSortOnHeaderClick = false;
    m_nAutoSizeStyle = AUTOSIZE_HEADER;
    m_bFixedRowSelectsCols = false;
    m_bFixedColSelectsRows = false;
  }
}
