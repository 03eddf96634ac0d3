// CGridCtrl: the editable table window every table of the module is built
// on. It owns a rectangular store of cell objects with fixed (heading) rows
// and columns, paints only what is visible, scrolls, selects, edits cells in
// place, exchanges text through the clipboard, drag and drop and separated
// text files, prints, sorts, and in virtual mode asks its owner for every
// cell. The message handlers keep their names and are called from Qt's
// event handlers; derived grids may override them.
#pragma once
#include <QAbstractScrollArea>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/PrintfFormat.h"
#include "grid/GridCell.h"
#include "grid/GridDefs.h"
#include "grid/TitleTip.h"
#include "grid/GridDropTarget.h"

class QPrinter;

// Window styles Create understands: only the visible bit is acted upon.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;

namespace pile {

// Makes room for n elements, growing by at least half again, so that a
// table grown one row or column at a time does not copy itself each time.
template <typename T>
void GrowFor(std::vector<T>& v, std::size_t n) {
  if (n > v.capacity()) v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
}

// Row heights or column widths with their sums, kept so that hit tests and
// scroll positions cost O(log n) however long the table is.
class SizeAxis {
 public:
  int Count() const { return static_cast<int>(m_sizes.size()); }
  int At(int i) const { return m_sizes[static_cast<std::size_t>(i)]; }
  void Set(int i, int size);
  void Resize(int n, int fill);
  void Insert(int i, int size);
  void Erase(int i);
  void Clear();
  void Swap(int i, int j);
  // Makes room for n sizes and their sums, so that growing to n later
  // allocates nothing.
  void Reserve(int n) {
    GrowFor(m_sizes, static_cast<std::size_t>(n));
    GrowFor(m_prefix, static_cast<std::size_t>(n) + 1);
  }
  long long Total() const { return m_total; }
  // Sum of the sizes [from, to).
  long long Sum(int from, int to) const;
  // The first index k in [from, last] with Sum(from, k) >= pos; last when
  // none is.
  int FirstReaching(int from, long long pos, int last) const;
  // The index i >= from whose span holds offset (Sum(from, i) <= offset <
  // Sum(from, i + 1)); -1 past the end.
  int IndexAt(int from, long long offset) const;
  // Adding sizes from `from` on until the sum reaches `need`: the index
  // whose size made it (Count() when none did) and the sum at that point.
  int SpanEnd(int from, long long need, long long* pSum) const;

 private:
  long long Prefix(int k) const;
  void Touch(int i) {
    if (static_cast<std::size_t>(i) < m_valid) m_valid = static_cast<std::size_t>(i);
  }
  std::vector<int> m_sizes;
  long long m_total = 0;
  mutable std::vector<long long> m_prefix{0};
  mutable std::size_t m_valid = 0;  // m_prefix[0..m_valid] are right
};

// Runs an outgoing drag with the grid's text and returns the drop effect.
// The window layer's runner uses QDrag; tests install one that drops the
// text where they like. Null: a drag with QDrag.
class GridDragRunner {
 public:
  virtual ~GridDragRunner() = default;
  virtual DROPEFFECT Run(CGridCtrl* pSource, std::unique_ptr<QMimeData> data, DROPEFFECT allowed) = 0;
};

using GridImageList = std::vector<QPixmap>;

}  // namespace pile

// What a print job tells the page steps: the pages to print, the page
// being printed and the drawing rectangle of the step that runs.
struct CPrintInfo {
  int m_nMinPage = 1;
  int m_nMaxPage = 0xFFFF;
  int m_nCurPage = 1;
  QRect m_rectDraw;
  QPrinter* m_pPrinter = nullptr;
  int GetFromPage() const { return m_nMinPage; }
  int GetToPage() const { return m_nMaxPage; }
  void SetMaxPage(int nMaxPage) { m_nMaxPage = nMaxPage; }
};

class CGridCtrl : public QAbstractScrollArea {
  Q_OBJECT

 public:
  using CompareFunc = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
  using DisplayCallback = std::function<bool(GridDispInfo*, LPARAM)>;

  // The control id of every in-place editor.
  static constexpr unsigned kInPlaceEditId = 8;
  // The id of the drag-selection timer.
  static constexpr unsigned kTimerId = 513;

  // States of the mouse state machine.
  enum MouseMode {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COL = 2,
    MOUSE_SELECT_ROW = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_OVER_ROW_DIVIDE = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COL_DIVIDE = 8,
    MOUSE_SIZING_COL = 9,
    MOUSE_PREPARE_EDIT = 10,
    MOUSE_PREPARE_DRAG = 11,
    MOUSE_DRAGGING = 12,
  };
  // Grid lines.
  enum { GRID_LINES_NONE = 0, GRID_LINES_HORZ = 1, GRID_LINES_VERT = 2, GRID_LINES_BOTH = 3 };
  // Rows that fitting to contents looks at.
  enum { AUTOSIZE_HEADER = 1, AUTOSIZE_DATA = 2, AUTOSIZE_ALL = 3 };
  // FindCellByState: the modified flag and the directions.
  enum : int {
    FIND_MODIFIED = 0x20,
    FIND_ABOVE = 0x100,
    FIND_BELOW = 0x200,
    FIND_LEFT = 0x400,
    FIND_RIGHT = 0x800,
  };

  explicit CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0,
                     QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // Creation: the window with a client rectangle in the parent, an id, a
  // style (WS_VISIBLE shows it); every row and column gets the size of the
  // normal default cell.
  bool Create(const QRect& rect, QWidget* pParent, unsigned nID, std::uint32_t dwStyle = WS_CHILD | WS_VISIBLE |
                                                                                         WS_TABSTOP | WS_BORDER);
  // The window exists: created, or shown once.
  bool IsWindow() const;
  unsigned GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(unsigned nID) { m_nID = nID; }
  void SetOwner(pile::GridOwner* pOwner) { m_pOwner = pOwner; }
  pile::GridOwner* GetOwner() const { return m_pOwner; }
  // How an outgoing drag runs, for every grid (not owned; null: QDrag).
  static pile::GridDragRunner* SetDragRunner(pile::GridDragRunner* pRunner);

  // ---- Virtual operations, in their table order ----
  virtual void CutSelectedText();
  virtual std::unique_ptr<QMimeData> CopyTextFromGrid();
  virtual bool PasteTextToGrid(CCellID cell, const QMimeData* pData, bool bSelectPastedCells = true);
  virtual void OnBeginDrag();
  virtual DROPEFFECT OnDragEnter(const QMimeData* pData, std::uint32_t dwKeyState, QPoint point);
  virtual DROPEFFECT OnDragOver(const QMimeData* pData, std::uint32_t dwKeyState, QPoint point);
  virtual void OnDragLeave();
  virtual bool OnDrop(const QMimeData* pData, DROPEFFECT dropEffect, QPoint point);
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  virtual void OnEditSelectAll();
  virtual void OnBeginPrinting(QPainter* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(QPainter* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(QPainter* pDC, CPrintInfo* pInfo);
  virtual void PrintFixedRowCells(int nStartCol, int nStopCol, int& row, QRect& rect, QPainter* pDC, bool& bFirst);
  virtual void PrintColumnHeadings(QPainter* pDC, CPrintInfo* pInfo);
  virtual void PrintHeader(QPainter* pDC, CPrintInfo* pInfo);
  virtual void PrintFooter(QPainter* pDC, CPrintInfo* pInfo);
  virtual void PrintRowButtons(QPainter* pDC, CPrintInfo* pInfo);
  virtual std::unique_ptr<QPixmap> CreateDragImage(QPoint* pHotSpot);
  virtual void OnFixedColumnClick(CCellID& cell);
  virtual void OnFixedRowClick(CCellID& cell);
  virtual void OnCheckChanged(int nRow, int nCol);
  virtual void OnComboSelChange(int nRow, int nCol, int nIndex);
  virtual void OnButtonClicked(int nRow, int nCol);
  virtual void OnSelectCell(int nRow, int nCol);
  virtual void OnAfterKeyDown(int nRow, int nCol, unsigned nChar);
  virtual const char* GetTitleTipText(int nRow, int nCol);
  virtual void OnEditCell(int nRow, int nCol, QPoint point, unsigned nChar);
  virtual void OnEndEditCell(int nRow, int nCol, const std::string& str);
  virtual bool ValidateEdit(int nRow, int nCol, const char* str);
  virtual void EndEditing();
  virtual bool OnTabKey(int nRow, int nCol, bool bShift);
  virtual void OnDraw(QPainter* pDC);
  virtual CGridCellBase* CreateCell(int nRow, int nCol);
  virtual void DestroyCell(int nRow, int nCol);
  virtual void OnRButtonUp(unsigned nFlags, QPoint point);

  // ---- Message handlers (client coordinates, Windows key codes) ----
  virtual void OnPaint();
  virtual void OnHScroll(unsigned nSBCode, unsigned nPos);
  virtual void OnVScroll(unsigned nSBCode, unsigned nPos);
  virtual void OnSize();
  virtual void OnLButtonDown(unsigned nFlags, QPoint point);
  virtual void OnLButtonUp(unsigned nFlags, QPoint point);
  virtual void OnLButtonDblClk(unsigned nFlags, QPoint point);
  virtual void OnMouseMove(unsigned nFlags, QPoint point);
  virtual void OnRButtonDown(unsigned nFlags, QPoint point);
  virtual unsigned OnGetDlgCode();
  virtual void OnKeyDown(unsigned nChar, unsigned nRepCnt = 1, unsigned nFlags = 0);
  virtual void OnChar(unsigned nChar, unsigned nRepCnt = 1, unsigned nFlags = 0);
  virtual LRESULT OnImeChar(unsigned nChar);
  virtual bool OnSetCursor();
  virtual void OnCaptureChanged();
  virtual bool OnMouseWheel(unsigned nFlags, int zDelta, QPoint pt);
  virtual void OnSysColorChange();
  virtual void OnSettingChange();
  virtual void OnSetFont(const LOGFONT* plf);
  virtual const QFont* OnGetFont() const;
  virtual void OnTimer(unsigned nIDEvent);
  virtual LRESULT OnEndInPlaceEdit(GridDispInfo* pDispInfo);
  virtual bool OnUpdateEditCut() const;
  virtual bool OnUpdateEditCopy() const;
  virtual bool OnUpdateEditPaste() const;
  virtual bool OnUpdateEditSelectAll() const;

  // ---- Shape of the table ----
  int GetRowCount() const { return m_rowHeights.Count(); }
  int GetColumnCount() const { return m_colWidths.Count(); }
  int GetFixedRowCount() const { return m_nFixedRowCount; }
  int GetFixedColumnCount() const { return m_nFixedColCount; }
  bool SetRowCount(int nRows);
  bool SetColumnCount(int nCols);
  bool SetFixedRowCount(int nFixedRows);
  bool SetFixedColumnCount(int nFixedCols);
  int InsertRow(const char* strHeading, int nRow = -1);
  int InsertColumn(const char* strHeading, std::uint32_t nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                   int nColumn = -1);
  bool DeleteRow(int nRow);
  bool DeleteColumn(int nColumn);
  bool DeleteNonFixedRows();
  bool DeleteAllItems();
  void FillClientArea();

  // ---- Cells and their classes ----
  CGridCellBase* GetCell(int nRow, int nCol) const;
  CGridCellBase* GetDefaultCell(bool bFixedRow, bool bFixedCol) const;
  bool SetDefaultCellType(const pile::GridCellClass* pClass);
  bool SetCell(int nRow, int nCol, CGridCellBase* pCell);
  bool SetCellType(int nRow, int nCol, const pile::GridCellClass* pClass);

  // ---- Layout ----
  int GetColumnWidth(int nCol) const;
  int GetRowHeight(int nRow) const;
  bool SetColumnWidth(int nCol, int width);
  bool SetRowHeight(int nRow, int height);
  int GetFixedColumnWidth() const;
  int GetFixedRowHeight() const;
  int GetTotalWidth() const;
  int GetTotalHeight() const;
  CCellID GetFirstVisibleCell(bool bForce = false);
  CCellRange GetVisibleRange(QRect* pRect = nullptr, bool bForce = false);
  CCellRange GetFullyVisibleRange(bool bForce = false);
  bool GetCellOrigin(int nRow, int nCol, QPoint* p);
  bool GetCellOrigin(const CCellID& cell, QPoint* p) { return GetCellOrigin(cell.row, cell.col, p); }
  bool GetCellRect(int nRow, int nCol, QRect* pRect);
  bool GetCellRect(const CCellID& cell, QRect* pRect) { return GetCellRect(cell.row, cell.col, pRect); }
  bool GetRangeRect(const CCellRange& cellRange, QRect* lpRect);
  // Where the grid shows its values: the columns in view with an editable
  // cell, over the rows in view below the fixed ones, in the grid's own
  // coordinates; empty when it shows none. Callable by name through Qt, so
  // that a program holding the grid only as a widget can leave it visible.
  Q_INVOKABLE QRect ValueCellsRect();
  bool GetCellTextRect(int nRow, int nCol, QRect* pRect);
  bool GetCellTextRect(const CCellID& cell, QRect* pRect) { return GetCellTextRect(cell.row, cell.col, pRect); }
  QSize GetCellTextExtent(int nRow, int nCol, const char* str);
  CCellID GetCellFromPt(QPoint point, bool bAllowFixed = true);
  QSize GetPointInCell(int nRow, int nCol, QPoint point);
  bool IsCellVisible(int nRow, int nCol);
  bool IsCellVisible(const CCellID& cell) { return IsCellVisible(cell.row, cell.col); }
  bool IsCellHidden(const CCellID& cell) const;
  bool IsCellFixed(int nRow, int nCol) const;
  // The client rectangle: the viewport without the bars that are shown.
  QRect GetClientRect() const;

  // ---- Scrolling ----
  void ResetScrollBars();
  void ShowScrollBars(int nBar, bool bShow = true);
  int GetScrollPosition(int nBar, bool bGetTrackPos = false) const;
  bool SetScrollPosition(int nBar, int nPos, bool bRedraw = true);
  void EnsureVisible(int nRow, int nCol);
  void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
  int GetMouseScrollLines() const;
  int GetVScrollMax() const { return m_nVScrollMax; }
  int GetHScrollMax() const { return m_nHScrollMax; }
  int GetScrollBarFlags() const { return m_nScrollBars; }

  // ---- Painting ----
  void FillBackground(QPainter* pDC);
  bool RedrawCell(int nRow, int nCol, QPainter* pDC = nullptr);
  bool RedrawCell(const CCellID& cell, QPainter* pDC = nullptr) { return RedrawCell(cell.row, cell.col, pDC); }
  bool RedrawRow(int row);
  bool RedrawColumn(int col);
  bool InvalidateCell(int nRow, int nCol);
  bool InvalidateCell(const CCellID& cell) { return InvalidateCell(cell.row, cell.col); }
  bool InvalidateRange(const CCellRange& cellRange);
  // Marks a rectangle of the client area (Windows numbers) for painting.
  void InvalidateRect(const QRect& winRect);
  void Refresh();
  void SetRedraw(bool bAllowDraw, bool bResetScrollBars = false);
  bool GetRedraw() const { return m_bAllowDraw; }
  void SetGridLines(int nWhichLines = GRID_LINES_BOTH);
  int GetGridLines() const { return m_nGridLines; }

  // ---- Fitting sizes ----
  bool FitColumnToContents(int nCol, int nAutoSizeStyle = 0, bool bResetScroll = true);
  void FitColumnsToContents(int nAutoSizeStyle = 0);
  bool FitRowToContents(int nRow, bool bResetScroll = true);
  void FitRowsToContents();
  void FitToContents(int nAutoSizeStyle = 0);
  void ExpandColumns(bool bExpandFixed = false);
  void ExpandRows(bool bExpandFixed = false);
  void ExpandAll(bool bExpandFixed = false);
  void ExpandLastColumn();

  // ---- Focus and selection ----
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(CCellID cell) { return SetFocusCell(cell.row, cell.col); }
  CCellID GetFocusCell() const { return m_focusCell; }
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, bool bForceRepaint = false,
                        bool bSelectCells = true);
  void SetSelectedRange(const CCellRange& r, bool bForceRepaint = false, bool bSelectCells = true) {
    SetSelectedRange(r.minRow, r.minCol, r.maxRow, r.maxCol, bForceRepaint, bSelectCells);
  }
  void ResetSelectedRange();
  CCellRange GetSelectedRange() const;
  int GetSelectedCount() const { return static_cast<int>(m_selectedCells.size()); }
  bool IsCellSelected(int nRow, int nCol) const;
  bool IsCellSelected(const CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }
  void SelectAllCells();
  void SelectCellRange(const CCellID& cell, bool bForceRedraw = false, bool bSelectCells = true);
  void SelectColumnRange(const CCellID& cell, bool bForceRedraw = false, bool bSelectCells = true);
  void SelectRowRange(const CCellID& cell, bool bForceRedraw = false, bool bSelectCells = true);
  void OnSelecting(const CCellID& currentCell);
  void SetListMode(bool bEnableListMode = true);
  bool GetListMode() const { return m_bListMode; }
  bool FindNextCell(const CCellID& from, int dRow, int dCol, CCellID& next, bool bTabStopsOnly);
  int GetMouseMode() const { return m_nMouseMode; }

  // ---- Editing ----
  bool IsCellEditable(int nRow, int nCol) const;
  bool IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
  bool IsCellEditing(int nRow, int nCol) const;
  bool ReplaceCellText(int nRow, int nCol, const char* str);
  void ClearRange(const CCellRange& range);

  // ---- Cell properties ----
  bool GetItem(GridItem* pItem);
  bool SetItem(const GridItem* pItem);
  std::string GetItemText(int nRow, int nCol) const;
  bool SetItemText(int nRow, int nCol, const char* str);
  // printf-style; the format is checked against the arguments while
  // compiling, a width or precision an argument gives when it is filled in
  // (foundation/PrintfFormat.h): one out of range is false, the cell as it
  // was, as for a cell that does not exist.
  template <typename... Args>
  [[nodiscard]] bool FormatItemText(int nRow, int nCol, pile::PrintfFormat<Args...> szFmt, const Args&... args);
  std::uint32_t GetItemState(int nRow, int nCol) const;
  bool SetItemState(int nRow, int nCol, std::uint32_t state);
  LPARAM GetItemData(int nRow, int nCol) const;
  bool SetItemData(int nRow, int nCol, LPARAM lParam);
  int GetItemImage(int nRow, int nCol) const;
  bool SetItemImage(int nRow, int nCol, int iImage);
  std::uint32_t GetItemFormat(int nRow, int nCol) const;
  bool SetItemFormat(int nRow, int nCol, std::uint32_t nFormat);
  COLORREF GetItemBkColour(int nRow, int nCol) const;
  bool SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  COLORREF GetItemFgColour(int nRow, int nCol) const;
  bool SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  const LOGFONT* GetItemFont(int nRow, int nCol) const;
  bool SetItemFont(int nRow, int nCol, const LOGFONT* plf);

  CCellRange GetCellRange() const { return CCellRange(0, 0, GetRowCount() - 1, GetColumnCount() - 1); }
  bool IsValid(int nRow, int nCol) const;
  bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  bool IsValid(const CCellRange& range) const;
  bool IsCellClass(int nRow, int nCol, const char* szClassName) const;
  bool IsCellClass(const CCellID& cell, const char* szClassName) const {
    return IsCellClass(cell.row, cell.col, szClassName);
  }
  bool GetModified(int nRow = -1, int nCol = -1) const;
  void SetModified(bool bModified = true, int nRow = -1, int nCol = -1);
  CCellID FindCellByState(CCellID cell, int flags);

  // ---- Sorting ----
  bool SortItems(CompareFunc pfnCompare, int nCol, bool bAscending, LPARAM data, int low, int high);
  bool SortItems(CompareFunc pfnCompare, int nCol, bool bAscending, LPARAM data = 0);
  bool SortItems(int nCol, bool bAscending, LPARAM data = 0);
  bool SortByText(int nCol, bool bAscending, LPARAM data = 0);
  void SetCompareFunction(CompareFunc pfnCompare) { m_pfnCompare = pfnCompare; }
  void SetSortColumn(int nCol);
  int GetSortColumn() const { return m_nSortCol; }
  bool GetSortAscending() const { return m_bSortAscending; }
  void SetSortAscending(bool bAscending) { m_bSortAscending = bAscending; }
  static int CompareCellText(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
  static int CompareCellNumeric(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

  // ---- Virtual mode ----
  void SetVirtualMode(bool bVirtual);
  bool GetVirtualMode() const { return m_bVirtual; }
  // The display callback of virtual mode; empty: ask the owner.
  void SetDisplayCallback(DisplayCallback pCallback, LPARAM lParam = 0) {
    m_pfnDisplayCallback = std::move(pCallback);
    m_lCallbackParam = lParam;
  }
  LRESULT SendCacheHint(const CCellRange& range);
  LRESULT SendDisplayRequestToParent(GridDispInfo* pDisplayInfo);
  LRESULT SendMessageToParent(int nRow, int nCol, int nMessage);

  // ---- Printing and text files ----
  // Prints the whole table on a printer that is set up; without one, the
  // print dialog asks for it.
  bool Print(QPrinter* pPrinter = nullptr);
  void SetPrintMargins(int nHeaderHeight, int nFooterHeight, int nLeftMargin, int nRightMargin, int nTopMargin,
                       int nBottomMargin, int nGap);
  void GetPrintMargins(int& nHeaderHeight, int& nFooterHeight, int& nLeftMargin, int& nRightMargin,
                       int& nTopMargin, int& nBottomMargin, int& nGap) const;
  int GetPrintPageCount() const { return m_nPages; }
  int GetPrintPagesAcross() const { return m_nPagesAcross; }
  int GetPrintPageHeight() const { return m_nPageHeight; }
  int GetPrintPageWidth() const { return m_nPageWidth; }
  int GetPrintRow() const { return m_nPrintRow; }
  int GetPrintCol() const { return m_nPrintCol; }
  void SetPrintToScreenScale(bool b) { m_bPrintToScreenScale = b; }
  void SetShadedPrintOut(bool b) { m_bShadedPrint = b; }
  bool GetShadedPrintOut() const { return m_bShadedPrint; }
  bool Save(const char* filename, char chSeparator = ',');
  bool Load(const char* filename, char chSeparator = ',');

  // ---- Options ----
  void SetImageList(const pile::GridImageList* pList) { m_pImageList = pList; }
  const pile::GridImageList* GetImageList() const { return m_pImageList; }
  void SetGridBkColor(COLORREF clr) { m_crGridBk = clr; }
  COLORREF GetGridBkColor() const { return m_crGridBk; }
  void SetGridLineColor(COLORREF clr) { m_crGridLines = clr; }
  COLORREF GetGridLineColor() const { return m_crGridLines; }
  void SetTitleTipBackClr(COLORREF clr = CLR_DEFAULT) { m_crTipBack = clr; }
  COLORREF GetTitleTipBackClr() const { return m_crTipBack; }
  void SetTitleTipTextClr(COLORREF clr = CLR_DEFAULT) { m_crTipText = clr; }
  COLORREF GetTitleTipTextClr() const { return m_crTipText; }
  void SetEditable(bool bEditable = true) { m_bEditable = bEditable; }
  bool IsEditable() const { return m_bEditable; }
  void SetDragAndDrop(bool bAllow = true) { m_bDragDrop = bAllow; }
  bool GetDragAndDrop() const { return m_bDragDrop; }
  void SetSingleRowSelection(bool b = true) { m_bSingleRowSel = b; }
  void SetSingleColSelection(bool b = true) { m_bSingleColSel = b; }
  void SetSelectionEnabled(bool b = true) {
    ResetSelectedRange();
    m_bSelectionEnabled = b;
  }
  bool GetSelectionEnabled() const { return m_bSelectionEnabled; }
  void SetFixedColumnSelectsRows(bool b = true) { m_bFixedColSelectsRows = b; }
  void SetFixedRowSelectsColumns(bool b = true) { m_bFixedRowSelectsCols = b; }
  void SetSortOnHeaderClick(bool b = true) { m_bSortOnHeaderClick = b; }
  void SetWantTab(bool b = true) { m_bWantTab = b; }
  void SetTabHook(bool b = true) { m_bTabHook = b; }
  bool GetTabHook() const { return m_bTabHook; }
  void SetTitleTips(bool b = true) { m_bTitleTips = b; }
  bool GetTitleTips() const { return m_bTitleTips; }
  void SetTrackFocusCell(bool b = true) { m_bTrackFocus = b; }
  bool GetTrackFocusCell() const { return m_bTrackFocus; }
  void SetFrameFocusCell(bool b = true) { m_bFrameFocus = b; }
  bool GetFrameFocusCell() const { return m_bFrameFocus; }
  void SetAutoSizeStyle(int nStyle = AUTOSIZE_ALL) { m_nAutoSizeStyle = nStyle; }
  int GetAutoSizeStyle() const { return m_nAutoSizeStyle; }
  void SetRowResize(bool b = true) { m_bRowResize = b; }
  void SetColumnResize(bool b = true) { m_bColResize = b; }
  void SetUnhideColumns(bool b = true) { m_bUnhideColumns = b; }
  void SetUnhideRows(bool b = true) { m_bUnhideRows = b; }
  void SetZeroWidthColumns(bool b = true) { m_bZeroWidthColumns = b; }
  void SetZeroHeightRows(bool b = true) { m_bZeroHeightRows = b; }
  void SetEditOnClick(bool b = true) { m_bEditOnClick = b; }
  bool GetEditOnClick() const { return m_bEditOnClick; }
  void SetReturnKey(unsigned nKey) { m_nReturnKey = nKey; }
  unsigned GetReturnKey() const { return m_nReturnKey; }
  void SetWheelLines(int nLines) { m_nWheelLines = nLines; }
  int GetWheelLines() const { return m_nWheelLines; }
  void SetDoubleBuffering(bool b = true) { m_bDoubleBuffer = b; }
  CTitleTip& GetTitleTip() { return m_titleTip; }
  CGridDropTarget& GetDropTarget() { return m_dropTarget; }
  CCellID GetDragOverCell() const { return m_dragOverCell; }
  unsigned GetTimerId() const { return m_nTimerId; }
  // True while a typed character starts an edit (OnChar, OnImeChar): the
  // editor then types it, whatever key code it shares.
  bool IsTypingChar() const { return m_bTypingChar; }

  // For tests that drive the module's windows from outside the module,
  // where its classes are hidden and only Qt's meta-object reaches them:
  // where a cell is shown (viewport coordinates; empty when scrolled out of
  // sight), the text it shows, whether it takes input, the focus cell
  // (x the column, y the row; -1 without one), and how tall its rows are
  // together (a hidden row counts nothing).
  Q_INVOKABLE QRect ShownCellRect(int nRow, int nCol);
  Q_INVOKABLE QString ShownCellText(int nRow, int nCol) const;
  Q_INVOKABLE bool CellTakesInput(int nRow, int nCol) const;
  Q_INVOKABLE QPoint ShownFocusCell() const { return {m_focusCell.col, m_focusCell.row}; }
  Q_INVOKABLE int ShownRowsHeight() const { return GetTotalHeight(); }

 protected:
  // Qt's events, handed to the handlers above.
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  void leaveEvent(QEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void scrollContentsBy(int dx, int dy) override;

  void InitDefaultCells();
  // Ctrl or Shift held during the event being handled (or now).
  bool IsKeyDown(unsigned vk) const;
  bool IsOverColumnDivider(QPoint point);
  bool IsOverRowDivider(QPoint point);
  void SetCursorShape(Qt::CursorShape shape);
  // The line that follows a row or column border being dragged; (-1, -1)
  // takes it away.
  void ShowTrackLine(QPoint point, bool bColumn);
  QPoint ClampToTrack(QPoint point) const;
  // With hidden rows or columns kept hidden: the index to size for a press
  // offsetInCell pixels into the one at *pIndex; false when there is none.
  bool FindShownToSize(const pile::SizeAxis& axis, int offsetInCell, int* pIndex) const;
  // Shows the title tip of a clipped cell under the pointer.
  void OfferTitleTip(const CCellID& cell, CGridCellBase* pCell);
  void PostClickCommand();
  void OnScroll(int nBar, unsigned nSBCode);
  void OnScrollAction(int nBar, int action);
  void ApplyScrollBar(int nBar, bool bShow, int nMax, int nPage);
  void CloseEditorsOnDestroy();
  // Sorting rows low..high in place (the quicksort of the sort entries).
  bool SortRange(CompareFunc pfnCompare, int nCol, bool bAscending, LPARAM data, int low, int high);
  void SwapRows(int row1, int row2);
  // Undoes a refused edit: text, modified bits and sort column as before.
  struct EditUndo {
    std::string text;
    bool cellModified;
    bool gridModified;
    int sortCol;
  };
  EditUndo SaveForEdit(int nRow, int nCol) const;
  void RestoreAfterRefusedEdit(int nRow, int nCol, const EditUndo& undo);
  // Stores a text as the end of an edit or a programmatic edit does; true
  // when the new text stays.
  bool StoreEditedText(int nRow, int nCol, const std::string& str);
  // The first row and column of a printed page's band.
  int PrintPageRowStart(int nBand) const;
  int PrintPageColStart(int nBand) const;
  // The cell a setter may change: none in virtual mode.
  CGridCellBase* WritableCell(int nRow, int nCol) const;
  // Whether a table of this many more cells fits in memory.
  static bool HasRoomFor(double cells);

  // ---- Members, as the table of the grid lists them ----
  COLORREF m_crGridBk;
  COLORREF m_crGridLines = pile::Rgb(192, 192, 192);
  COLORREF m_crSysWindowText;
  COLORREF m_crSysWindow;
  COLORREF m_crSys3DFace;
  COLORREF m_crSysShadow;
  COLORREF m_crTipBack = CLR_DEFAULT;
  COLORREF m_crTipText = CLR_DEFAULT;
  bool m_bVirtual = false;
  LPARAM m_lCallbackParam = 0;
  DisplayCallback m_pfnDisplayCallback;
  int m_nGridLines = GRID_LINES_BOTH;
  bool m_bEditable = true;
  bool m_bModified = false;
  bool m_bDragDrop = false;
  bool m_bListMode = false;
  bool m_bSingleRowSel = false;
  bool m_bSingleColSel = false;
  bool m_bAllowDraw = true;
  bool m_bSelectionEnabled = true;
  bool m_bFixedColSelectsRows = true;
  bool m_bFixedRowSelectsCols = true;
  bool m_bSortOnHeaderClick = false;
  bool m_bWantTab = true;
  bool m_bDoubleBuffer = true;
  bool m_bTitleTips = true;
  int m_nScrollBars = 0;
  bool m_bPrintToScreenScale = false;
  bool m_bUnhideColumns = true;
  bool m_bUnhideRows = true;
  bool m_bZeroWidthColumns = true;
  bool m_bZeroHeightRows = true;
  bool m_bTrackFocus = true;
  bool m_bFrameFocus = true;
  int m_nAutoSizeStyle = AUTOSIZE_ALL;
  bool m_bTabHook = true;
  int m_nFixedRowCount = 0;
  int m_nFixedColCount = 0;
  pile::SizeAxis m_rowHeights;
  pile::SizeAxis m_colWidths;
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
  unsigned m_nReturnKey = VK_TAB;
  bool m_bEditOnClick = false;
  const pile::GridCellClass* m_pDefaultCellClass;
  CGridDefaultCell m_defCell;
  CGridDefaultCell m_defFixedColCell;
  CGridDefaultCell m_defFixedRowCell;
  CGridDefaultCell m_defCornerCell;
  std::unique_ptr<QFont> m_printerFont;
  const pile::GridImageList* m_pImageList = nullptr;
  std::vector<std::vector<CGridCellBase*>> m_rows;
  int m_nMouseMode = MOUSE_NOTHING;
  bool m_bLButtonDown = false;
  bool m_bRButtonDown = false;
  QPoint m_ptClickDown;
  QPoint m_ptLastMouse;
  CCellID m_clickDownCell;
  CCellID m_selStartCell;
  CCellID m_focusCell;
  CCellID m_topLeftCell;
  unsigned m_nTimerId = 0;
  int m_nTimerMs = 25;
  int m_nResizeRange = 3;
  bool m_bRowResize = true;
  bool m_bColResize = true;
  int m_nWheelLines;
  std::unordered_set<std::uint64_t> m_selectedCells;
  std::unordered_set<std::uint64_t> m_prevSelectedCells;
  CTitleTip m_titleTip;
  CCellID m_dragOverCell;
  CGridDropTarget m_dropTarget;
  QSize m_charSize;
  int m_nPageHeight = 0;
  QSize m_logicalPage;
  QSize m_paperSize;
  int m_nPageWidth = 0;
  int m_nPrintCol = 0;
  int m_nPrintRow = 0;
  int m_nPages = 0;
  int m_nPagesAcross = 0;
  bool m_bSortAscending = true;
  int m_nSortCol = -1;
  CompareFunc m_pfnCompare = nullptr;
  bool m_bShadedPrint = true;
  int m_nHeaderLines = 2;
  int m_nFooterLines = 2;
  int m_nLeftMargin = 4;
  int m_nRightMargin = 4;
  int m_nTopMargin = 1;
  int m_nBottomMargin = 1;
  int m_nGap = 1;

  // ---- Port state ----
  unsigned m_nID = 0;
  pile::GridOwner* m_pOwner = nullptr;
  bool m_bCreated = false;
  bool m_bDestroying = false;
  bool m_bInOnSize = false;
  unsigned m_nEventKeyFlags = 0;  // MK_SHIFT/MK_CONTROL of the event being handled
  bool m_bHaveEventKeys = false;
  QPoint m_trackLine{-1, -1};  // the sizing line being shown, -1: none
  bool m_bTrackColumn = false;
  bool m_bTypingChar = false;
  int m_nTrackMin = 0;  // sizing stays between these
  int m_nTrackMax = 0;
  CGridCell m_virtualCell;  // the shared cell of virtual mode
  GridDispInfo m_virtualInfo;
};

template <typename... Args>
bool CGridCtrl::FormatItemText(int nRow, int nCol, pile::PrintfFormat<Args...> szFmt, const Args&... args) {
  const std::optional<std::string> text = pile::FillPrintf(szFmt, args...);
  return text && SetItemText(nRow, nCol, text->c_str());
}
