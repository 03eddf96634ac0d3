// CTEVOGridCtrl: the grid every table of the module derives from. It gives
// cells a type (integer, number, value with formula, check box, drop-down
// list, button, radio button, rich text) with formats and a display factor,
// typed accessors to move values in and out, read-only and enabled states
// with their colours, the table's set-up with proportional column widths,
// hidden rows and columns and a header strip of merged titles, context
// menus with row commands and the variables of a value's parser, Tab
// navigation into, through and out of the grid, and linked grids of which
// only one shows a focus cell.
#pragma once
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/Double.h"
#include "grid/GridCtrl.h"

class CTEVOGridCtrl : public CGridCtrl {
 public:
  enum preDefCellType {
    ctText = 0,
    ctInteger = 1,
    ctDouble = 2,
    ctCheck = 3,
    ctCombo = 4,
    ctComboList = 5,
    ctButton = 6,
    ctValue = 7,
    ctHeading = 8,
    ctRadio = 9,
    ctRich = 10,
  };

  // The type record of a typed cell.
  struct cellInfo {
    int nRow = -1;
    int nCol = -1;
    preDefCellType nType = ctDouble;
    std::string strEditFormat;     // how the cell's text is read
    std::string strDisplayFormat;  // how a value is shown
    double dFactor = 1.0;          // shown = value x factor
    std::unique_ptr<CDouble> pValue;
    std::string strWarning;  // why the value is not what it claims, as last shown
    // A number cell: the number last set and the text it is shown as,
    // read back whole while the cell shows that text.
    bool bNumberSet = false;
    double dNumberSet = 0.0;
    std::string strNumberShown;
  };

  // One context-menu entry for a range of cells.
  struct menuItem {
    CCellRange range;
    std::string strText;  // path for the menu builder; "Separator" in it: a line
    unsigned nID = 0;
    unsigned bChecked = 0;
  };
  // The range of every cell of a grid.
  static CCellRange WholeGrid() { return CCellRange(0, 0, 0x40000000, 0x40000000); }

  // Colours of this layer (0x00BBGGRR).
  static constexpr COLORREF kEditableBack = 0xFFFFFF;
  static constexpr COLORREF kReadOnlyBack = 0xE0E0E0;
  static constexpr COLORREF kDisabledText = 0x808080;
  static constexpr COLORREF kEnabledText = 0x000000;
  static constexpr COLORREF kMarkedBack = 0xFFC080;
  static constexpr COLORREF kMarkedReadOnlyBack = 0xC8A078;
  // Centred, vertically centred, one line.
  static constexpr std::uint32_t kCentredFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

  explicit CTEVOGridCtrl(QWidget* parent = nullptr);
  ~CTEVOGridCtrl() override;

  // ---- Type and format ----
  // The cell's type afterwards (0 without record). An index outside the
  // table, or a code that is no type, changes nothing.
  int SetCellType(int nRow, int nCol, int nType);
  int SetCellTypeAndFormat(int nRow, int nCol, int nType, const std::string& displayFormat);
  // For integer, number and value cells. Formats must each hold one number
  // conversion and the factor must be a finite number other than 0;
  // anything else is refused (false) and the cell keeps what it had.
  bool SetCellFormat(int nRow, int nCol, const std::string& editFormat, const std::string& displayFormat,
                     double factor);
  int GetCellType(int nRow, int nCol) const;
  // The record of a cell, null for an untyped one.
  const cellInfo* GetCellInfo(int nRow, int nCol) const;
  // 0 left, 1 centred, 2 right; any other value changes nothing.
  void SetCellAlignment(int nRow, int nCol, int align);
  void SetCellFont(int nRow, int nCol, const std::string& faceName, bool bItalic, bool bUnderline, int height,
                   int weight);
  void SetCellFontStyle(int nRow, int nCol, bool bUnderline, bool bItalic, bool bBold);
  void SetCellColors(int nRow, int nCol, COLORREF textColour, COLORREF backColour);
  void SetCellTextColor(int nRow, int nCol, COLORREF textColour);
  void SetCenteredText(int nRow, int nCol, const std::string& text);
  // "Symbol" (Greek letters) or "Verdana", then the text centred or as is.
  void SetSymbolText(int nRow, int nCol, const std::string& text, bool bSymbol);
  std::string SetSymbolCellText(int nRow, int nCol, const std::string& text, bool bSymbol);

  // ---- Typed accessors: getters end a running edit first; a cell of
  // another type answers the neutral value, and a setter leaves it alone.
  // Setters return the previous value.
  std::string GetCellText(int nRow, int nCol);
  std::string SetCellText(int nRow, int nCol, const std::string& text);
  int GetInt(int nRow, int nCol);
  int SetInt(int nRow, int nCol, int value);
  double GetDouble(int nRow, int nCol);
  double SetDouble(int nRow, int nCol, double value);
  CDouble GetCDouble(int nRow, int nCol);
  CDouble SetCDouble(int nRow, int nCol, const CDouble& value);
  int GetCheck(int nRow, int nCol);
  int SetCheck(int nRow, int nCol, int state);
  int GetRadio(int nRow, int nCol);
  int SetRadio(int nRow, int nCol, int state);
  int GetComboIndex(int nRow, int nCol);
  int SetComboIndex(int nRow, int nCol, int index);
  std::string GetComboText(int nRow, int nCol);
  std::string SetComboText(int nRow, int nCol, const std::string& text);
  int GetComboOptions(int nRow, int nCol, std::vector<std::string>& options);
  void SetComboOptions(int nRow, int nCol, const std::vector<std::string>& options);
  std::string GetButtonText(int nRow, int nCol);
  std::string SetButtonText(int nRow, int nCol, const std::string& text);
  std::string GetRichText(int nRow, int nCol);
  std::string SetRichText(int nRow, int nCol, const std::string& text);
  // A rich-text cell drawn like a heading.
  void SetRichTitle(int nRow, int nCol, const std::string& text);
  // What keeps a value cell's formula from its true value, as the cell
  // shows it (a wavy underline, its tip, the status line); empty for none.
  const std::string& GetCellWarning(int nRow, int nCol) const;
  // What a cell's value means where its label cannot say it all: its tip
  // and, while it has the focus, the status line (a warning goes first).
  // None here.
  virtual std::string CellTip(int /*nRow*/, int /*nCol*/) const { return {}; }
  // The cell's value when it is editable, else the fallback.
  CDouble GetCDoubleOr(int nRow, int nCol, const CDouble& fallback);
  // Not meaningful in this layer: an untyped cell answers false, a value
  // cell whether GetCellText is empty (it always is).
  bool IsCellEmpty(int nRow, int nCol);

  // ---- Reading into and writing from the caller's variables. With
  // bOnlyEditable and a cell that is not editable, a read leaves the
  // variable alone and a write empties the cell's text (the writes of
  // check, radio and list states do nothing then).
  std::string ReadCellText(int nRow, int nCol, std::string* pValue, bool bOnlyEditable);
  int ReadInt(int nRow, int nCol, int* pValue, bool bOnlyEditable);
  double ReadDouble(int nRow, int nCol, double* pValue, bool bOnlyEditable);
  int ReadCheck(int nRow, int nCol, int* pValue, bool bOnlyEditable);
  bool ReadCheckBool(int nRow, int nCol, bool* pValue, bool bOnlyEditable);
  int ReadRadio(int nRow, int nCol, int* pValue, bool bOnlyEditable);
  bool ReadRadioBool(int nRow, int nCol, bool* pValue, bool bOnlyEditable);
  int ReadComboIndex(int nRow, int nCol, int* pValue, bool bOnlyEditable);
  std::string ReadComboText(int nRow, int nCol, std::string* pValue, bool bOnlyEditable);
  CDouble ReadCDouble(int nRow, int nCol, CDouble* pValue, bool bOnlyEditable);
  void WriteCellText(int nRow, int nCol, const std::string* pValue, bool bOnlyEditable);
  void WriteInt(int nRow, int nCol, const int* pValue, bool bOnlyEditable);
  void WriteDouble(int nRow, int nCol, const double* pValue, bool bOnlyEditable);
  void WriteCDouble(int nRow, int nCol, const CDouble* pValue, bool bOnlyEditable);
  CDouble WriteCDoubleGet(int nRow, int nCol, const CDouble* pValue, bool bOnlyEditable);
  void WriteComboText(int nRow, int nCol, const std::string* pValue, bool bOnlyEditable);
  void WriteCheck(int nRow, int nCol, const int* pValue, bool bOnlyEditable);
  void WriteCheckBool(int nRow, int nCol, const bool* pValue, bool bOnlyEditable);
  void WriteRadio(int nRow, int nCol, const int* pValue, bool bOnlyEditable);
  void WriteRadioBool(int nRow, int nCol, const bool* pValue, bool bOnlyEditable);
  void WriteComboIndex(int nRow, int nCol, const int* pValue, bool bOnlyEditable);
  bool IsIntChanged(int nRow, int nCol, int value, bool bOnlyEditable);
  bool IsDoubleChanged(int nRow, int nCol, double value, bool bOnlyEditable);
  bool IsCDoubleChanged(int nRow, int nCol, const CDouble& value, bool bOnlyEditable);
  bool IsTextChanged(int nRow, int nCol, const std::string& text, bool bOnlyEditable);

  // ---- States and colours ----
  bool IsCellEditable(int nRow, int nCol) const;
  bool IsCellReadOnly(int nRow, int nCol) const;
  void SetCellReadOnly(int nRow, int nCol, bool bReadOnly);
  void SetColReadOnly(int nCol, bool bReadOnly);
  void EnableCell(int nRow, int nCol, bool bEnable);
  void EnableCellBlank(int nRow, int nCol, bool bEnable, bool bBlank);
  void EnableColumn(int nCol, bool bEnable);
  void EnableRow(int nRow, bool bEnable);
  void EnableGrid(bool bEnable);
  void EnableGridCols(int nTitleCols, bool bEnable);
  void Redraw(bool bErase = true);

  // ---- Table set-up, rows, columns, header strip ----
  // Negative counts, or more fixed rows or columns than rows or columns,
  // change nothing.
  void Setup(int nRows, int nCols, int nFixedRows, int nFixedCols);
  void SetColWidthFactor(int nCol, int factor);
  // Ignored for a column outside the set-up.
  void SetColTitle(int nCol, const std::string& text);
  // Shares the width among the shown columns in proportion to their
  // factors, no column narrower than its widest text; called again when
  // the grid's size or texts changed.
  void AdjustColumnWidths();
  void SetRows(int nRows);
  // The cells of a row as a new row has them: no texts, states or type
  // records, then SetRowFormat. The row keeps its height.
  void ResetRow(int nRow);
  void AddRow() { SetRows(m_nRows + 1); }
  void RemoveLastRow() { SetRows(m_nRows - 1); }
  void ShowRow(int nRow, bool bShow);
  void ShowColumn(int nCol, bool bShow, bool bAdjust = true);
  bool IsRowShown(int nRow) const;
  bool IsColumnShown(int nCol) const;
  bool IsCellShown(int nRow, int nCol);
  int GetHeaderHeight() const;
  int GetTotalRowHeight() const;
  // The height of a box that shows every row of the grid without
  // scrolling, its header strip on top included.
  int GetBoxHeightForRows() const;
  // Places the grid in a box of its dialog, its header strip on top.
  void PlaceInBox(const QRect& box);
  void SetHeaderText(int nCol, const std::string& text);
  void SetHeaderStrip(bool bOn) { m_bHeaderStrip = bOn; }
  CGridCtrl* GetHeaderGrid() const { return m_headerGrid.data(); }
  int GetSetupRows() const { return m_nRows; }
  int GetSetupCols() const { return m_nCols; }
  int GetSetupFixedRows() const { return m_nFixedRows; }
  int GetSetupFixedCols() const { return m_nFixedCols; }

  // ---- Context menus ----
  void AddMenuItem(const CCellRange& range, const std::string& text, unsigned nID, bool bChecked = false);
  void AddMenuItemAll(const std::string& text, unsigned nID, bool bChecked = false);
  void ClearMenuItems() { m_menuItems.clear(); }
  // The five row commands for the rows from 1 on and the columns up to
  // lastCol (negative: all).
  void AddRowMenu(int lastCol);
  void AddRowMenuAll() { AddRowMenu(-1); }
  const std::vector<menuItem>& GetMenuItems() const { return m_menuItems; }

  // ---- Focus, navigation, row marking and linked grids ----
  void GotoCell(int nRow, int nCol);
  bool FindFirstTabCell(CCellID& cell, bool bTabStopsOnly);
  bool FindLastTabCell(CCellID& cell, bool bTabStopsOnly);
  CCellID GetFirstTabCell(bool bTabStopsOnly);
  CCellID GetLastTabCell(bool bTabStopsOnly);
  void SetEnteredBackwards(bool b) { m_bEnteredBackwards = b; }
  bool IsEnteredBackwards() const { return m_bEnteredBackwards; }
  using CGridCtrl::GetFocusCell;
  bool GetFocusCell(int& nRow, int& nCol) const;
  int GetFocusRow() const;
  int GetFocusCol() const;
  bool IsFocusCellActive() const { return m_bFocusCellActive; }
  void MarkRow(int nRow);
  int GetMarkedRow() const { return m_nMarkedRow; }
  // The other grids of the dialog's linked group (not owned).
  void LinkGrid(CTEVOGridCtrl* pGrid);
  void SetRowList(bool b) { m_bRowList = b; }
  bool IsRowList() const { return m_bRowList; }
  void SetFilling(bool b) { m_bFilling = b; }
  bool IsFilling() const { return m_bFilling; }

  // ---- Virtual operations of the base grid ----
  void OnCheckChanged(int nRow, int nCol) override;
  void OnComboSelChange(int nRow, int nCol, int nIndex) override;
  void OnButtonClicked(int nRow, int nCol) override;
  void OnAfterKeyDown(int nRow, int nCol, unsigned nChar) override;
  void OnSelectCell(int nRow, int nCol) override;
  const char* GetTitleTipText(int nRow, int nCol) override;
  void OnEditCell(int nRow, int nCol, QPoint point, unsigned nChar) override;
  void OnEndEditCell(int nRow, int nCol, const std::string& str) override;
  bool ValidateEdit(int nRow, int nCol, const char* str) override;
  bool OnTabKey(int nRow, int nCol, bool bShift) override;
  void OnRButtonUp(unsigned nFlags, QPoint point) override;
  void OnLButtonDown(unsigned nFlags, QPoint point) override;
  void OnLButtonUp(unsigned nFlags, QPoint point) override;
  void OnRButtonDown(unsigned nFlags, QPoint point) override;

  // ---- Virtual operations of this layer, for derived grids ----
  virtual void InitGrid() {}
  // A cell got a new value by editing or from the context menu.
  virtual void OnCellChanged(int nRow, int nCol, int nType);
  virtual void OnEditStarted(int nRow, int nCol, int nType);
  virtual void OnCellClicked(int nRow, int nCol);
  // Sets the cell types and formats of one new row.
  virtual void SetRowFormat(int nRow);
  virtual void OnMenuCommand(int nRow, int nCol, unsigned nID);

  // The focus handlers, with the window that had or gets the focus.
  virtual void OnSetFocus(QWidget* pOldWnd, Qt::FocusReason reason);
  virtual void OnKillFocus(QWidget* pNewWnd);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void OnSize() override;

  // The record of a cell whose type is one of `types` and whose cell
  // object is of that type's class; null otherwise.
  cellInfo* TypedInfo(int nRow, int nCol, std::initializer_list<preDefCellType> types) const;
  template <typename Cell>
  Cell* TypedCell(int nRow, int nCol, std::initializer_list<preDefCellType> types) const {
    return TypedInfo(nRow, nCol, types) ? static_cast<Cell*>(GetCell(nRow, nCol)) : nullptr;
  }
  cellInfo* FindInfo(int nRow, int nCol) const;
  void DeleteInfo(int nRow, int nCol);
  // Shows a value cell's value and marks a formula by underlining.
  void ShowCDouble(int nRow, int nCol, cellInfo& info);
  // The text a value cell shows for its value: empty for a cleared one.
  static std::string ShownValue(const cellInfo& info);
  // Takes text typed or pasted into a typed cell: its value (a value
  // cell's number, formula or no value) and the text the cell then shows;
  // false with the reason when the text is no input of the cell's type,
  // the value then unchanged.
  bool TakeTypedText(int nRow, int nCol, const std::string& str, std::string& shown, std::string& message);
  // Marks a value cell as its value is: a formula underlined, one with a
  // warning waved, with the warning as its tip and, while it has the
  // focus, in the status line.
  void MarkValue(int nRow, int nCol, cellInfo& info);
  void TellWarning(int nRow, int nCol);
  bool viewportEvent(QEvent* e) override;
  void SetUnderline(int nRow, int nCol, bool bUnderline);
  // Puts a variable's name into a value cell's formula (the one being
  // typed, when the cell is being edited) and goes on editing it.
  void InsertVariable(int nRow, int nCol, const std::string& name);
  // Refuses a typed text that is no valid input: the message is shown and
  // the cell shows its old value again.
  void RefuseInput(int nRow, int nCol, const std::string& message);
  // The control the Tab walk from this grid reaches in its window's tab
  // order; null when it comes back to the grid.
  QWidget* NextDialogControl(bool bBackwards) const;
  // Starts following which widget has the focus (once per process).
  static void WatchFocus();
  // Fixed-cell colours, EnableCell for the non-fixed cells that bCellToo
  // names, and the window's enabled state.
  void EnableWholeGrid(bool bEnable, const std::function<bool(int, int)>& bCellToo);
  void PlaceHeaderStrip();
  void BuildHeaderStrip();
  // How far the header strip stands above the grid; 0 without one.
  int HeaderStripHeight() const;
  // The width the widest text of a column needs, among the shown fixed
  // rows and the shown rows firstRow to lastRow.
  int ColumnTextWidth(int nCol, int firstRow, int lastRow);
  // The rows whose texts set the columns' widths: those in view (all, for
  // a grid not shown).
  std::pair<int, int> RowsToMeasure();
  // Widens the columns for the texts of the rows now in view.
  void FitRowsInView();
  // AdjustColumnWidths with the texts' widths it measured last.
  void SpreadColumnWidths();

  std::unordered_map<std::uint64_t, std::unique_ptr<cellInfo>> m_cellInfo;
  std::vector<menuItem> m_menuItems;
  int m_nRows = -1;
  int m_nCols = -1;
  int m_nFixedRows = -1;
  int m_nFixedCols = -1;
  int m_nMarkedRow = -1;
  std::vector<int> m_colWidthFactors;
  std::vector<int> m_colTextWidths;  // per column, as AdjustColumnWidths measured
  std::vector<int> m_colVisible;
  std::vector<int> m_savedRowHeights;
  QPointer<CGridCtrl> m_headerGrid;
  std::vector<std::string> m_colTitles;
  QRect m_rcGrid;
  bool m_bSetupDone = false;
  bool m_bHeaderStrip = false;
  bool m_bInEndEdit = false;
  // The cell an editor was opened on, what it started with and what the
  // cell showed before: an edit that ends with the text it started with
  // changes nothing.
  struct EditStart {
    int row = -1, col = -1;
    std::string started, shown;
  } m_EditStart;
  std::vector<QPointer<CTEVOGridCtrl>> m_linkedGrids;
  bool m_bRowCopied = false;
  void* m_pCopiedRow = nullptr;
  bool m_bFocusCellActive = false;
  bool m_bEnteredBackwards = false;
  bool m_bMouseAction = false;
  bool m_bRowList = false;
  bool m_bFilling = false;
  bool m_bFitting = false;  // FitRowsInView runs
  bool m_bWarningTold = false;  // the status line shows a cell's warning
  int m_nLButtonUpDepth = 0;
};
