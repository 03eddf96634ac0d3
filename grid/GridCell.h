// The cell contract of the grid window (CGridCellBase), the standard text
// cell (CGridCell) and the per-grid holder of default properties
// (CGridDefaultCell), with the class records through which the grid
// creates cells by class.
#pragma once
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "grid/CellStore.h"
#include "grid/GridDefs.h"

class QPainter;
class CGridCellBase;

namespace pile {
// A cell class the grid can create by name: SetDefaultCellType, SetCellType
// and IsCellClass work with these records.
struct GridCellClass {
  const char* name;
  CGridCellBase* (*create)();  // null: the class cannot be created
};
}  // namespace pile

class CGridCellBase {
 public:
  CGridCellBase() = default;
  CGridCellBase(const CGridCellBase&) = delete;
  virtual ~CGridCellBase();

  static const pile::GridCellClass* Class();
  virtual const pile::GridCellClass* GetRuntimeClass() const;

  // Cells are many and small: they live in a block pool.
  static void* operator new(std::size_t size) { return pile::cellpool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) { pile::cellpool::Free(p, size); }

  // The virtual operations, in their table order.
  virtual void SetText(const char* szText) = 0;
  virtual void SetImage(int nImage) = 0;
  virtual void SetData(LPARAM lParam) = 0;
  virtual void SetState(std::uint32_t nState) { m_nState = nState; }
  virtual void SetFormat(std::uint32_t nFormat) = 0;
  virtual void SetTextClr(COLORREF clr) = 0;
  virtual void SetBackClr(COLORREF clr) = 0;
  virtual void SetFont(const LOGFONT* plf) = 0;
  virtual void SetMargin(unsigned nMargin) = 0;
  virtual void SetGrid(CGridCtrl* pGrid) = 0;
  virtual void SetCoords(int nRow, int nCol) = 0;

  virtual const char* GetText() const = 0;
  virtual const char* GetTipText() const { return GetText(); }
  virtual int GetImage() const = 0;
  virtual LPARAM GetData() const = 0;
  virtual std::uint32_t GetState() const { return m_nState; }
  virtual std::uint32_t GetFormat() const = 0;
  virtual COLORREF GetTextClr() const = 0;
  virtual COLORREF GetBackClr() const = 0;
  virtual const LOGFONT* GetFont() const = 0;
  virtual const QFont* GetFontObject() const = 0;
  virtual CGridCtrl* GetGrid() const = 0;
  virtual QWidget* GetEditWnd() const = 0;
  virtual unsigned GetMargin() const = 0;
  virtual CGridCellBase* GetDefaultCell() const;

  virtual bool IsDefaultFont() const = 0;
  virtual bool IsEditing() const = 0;
  virtual bool IsFocused() const { return GetState() & cellFocused; }
  virtual bool IsFixed() const { return GetState() & cellFixed; }
  virtual bool IsFixedCol() const { return GetState() & cellFixedCol; }
  virtual bool IsFixedRow() const { return GetState() & cellFixedRow; }
  virtual bool IsSelected() const { return GetState() & cellSelected; }
  virtual bool IsReadOnly() const { return GetState() & cellReadOnly; }
  virtual bool IsModified() const { return GetState() & cellModified; }
  virtual bool IsDropHighlighted() const { return GetState() & cellDropHighlighted; }
  virtual bool IsTabStop() const { return !IsReadOnly(); }
  virtual bool OnKeyActivate() { return false; }

  // Copies every property of another cell but its row and column.
  virtual CGridCellBase& operator=(const CGridCellBase& cell);
  virtual void Reset() { m_nState = 0; }

  // rect is the cell in the grid's client coordinates, right and bottom
  // being its last pixel but one (the grid line's).
  virtual bool Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd = true);
  virtual bool GetTextRect(QRect* pRect);
  virtual bool GetTipTextRect(QRect* pRect) { return GetTextRect(pRect); }
  virtual QSize GetTextExtent(const char* szText, QPainter* pDC = nullptr);
  virtual QSize GetCellExtent(QPainter* pDC);

  virtual bool Edit(int nRow, int nCol, QRect rect, QPoint point, unsigned nID, unsigned nChar);
  virtual bool ValidateEdit(const char* szText);
  virtual void EndEdit() {}

  virtual bool PrintCell(QPainter* pDC, int nRow, int nCol, QRect rect);

  virtual void OnEndEdit() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseOver() {}
  virtual void OnMouseLeave() {}
  virtual void OnClick(QPoint pointCellRelative);
  virtual void OnClickDown(QPoint pointCellRelative);
  virtual void OnRClick(QPoint pointCellRelative);
  virtual void OnDblClick(QPoint pointCellRelative);
  virtual bool OnSetCursor();

  // A notification about this cell to the grid's owner; 0 without grid.
  LRESULT SendMessageToParent(int nRow, int nCol, int nMessage);

 protected:
  // The size of image nImage of the grid's image list as the cells count
  // it (one more than the pixmap in each direction); false when unknown.
  bool ImageSize(QSize* pSize) const;

  std::uint32_t m_nState = 0;
};

class CGridCell : public CGridCellBase {
 public:
  CGridCell();
  ~CGridCell() override;
  CGridCell(const CGridCell&) = delete;
  CGridCell& operator=(const CGridCell&) = delete;
  using CGridCellBase::operator=;

  static CGridCellBase* CreateObject() { return new CGridCell; }
  static const pile::GridCellClass* Class();
  const pile::GridCellClass* GetRuntimeClass() const override;

  void SetText(const char* szText) override { m_strText.Assign(szText ? szText : ""); }
  void SetImage(int nImage) override;
  void SetData(LPARAM lParam) override;
  void SetFormat(std::uint32_t nFormat) override { m_nFormat = nFormat; }
  void SetTextClr(COLORREF clr) override;
  void SetBackClr(COLORREF clr) override;
  void SetFont(const LOGFONT* plf) override;
  void SetMargin(unsigned nMargin) override;
  void SetGrid(CGridCtrl* pGrid) override { m_pGrid = pGrid; }
  void SetCoords(int nRow, int nCol) override {
    m_nRow = nRow;
    m_nCol = nCol;
  }

  const char* GetText() const override { return m_strText.c_str(); }
  int GetImage() const override { return m_pExtras ? m_pExtras->nImage : -1; }
  LPARAM GetData() const override { return m_pExtras ? m_pExtras->lParam : 0; }
  std::uint32_t GetFormat() const override;
  COLORREF GetTextClr() const override { return m_pExtras ? m_pExtras->crText : CLR_DEFAULT; }
  COLORREF GetBackClr() const override { return m_pExtras ? m_pExtras->crBack : CLR_DEFAULT; }
  const LOGFONT* GetFont() const override;
  const QFont* GetFontObject() const override;
  CGridCtrl* GetGrid() const override { return m_pGrid; }
  QWidget* GetEditWnd() const override { return m_pExtras ? m_pExtras->editWnd.data() : nullptr; }
  unsigned GetMargin() const override;

  bool IsDefaultFont() const override { return !m_pExtras || !m_pExtras->pLogFont; }
  bool IsEditing() const override { return m_pExtras && m_pExtras->bEditing; }

  void Reset() override;
  bool Edit(int nRow, int nCol, QRect rect, QPoint point, unsigned nID, unsigned nChar) override;
  void EndEdit() override;
  void OnEndEdit() override;

  // The row and column the grid gave the cell.
  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }

 protected:
  // Properties that most cells leave at their defaults; made on first use.
  struct Extras {
    LPARAM lParam = 0;
    int nImage = -1;
    int nMargin = -1;
    COLORREF crText = CLR_DEFAULT;
    COLORREF crBack = CLR_DEFAULT;
    bool bEditing = false;
    QPointer<QWidget> editWnd;  // deletes itself; never deleted by the cell
    std::unique_ptr<LOGFONT> pLogFont;
    std::unique_ptr<QFont> font;  // built from pLogFont
  };
  Extras& MakeExtras();
  void SetEditing(bool bEditing, QWidget* pEditWnd);

  // In this order the members pack into 48 bytes with the base's.
  int m_nRow = -1;
  int m_nCol = -1;
  std::uint32_t m_nFormat = 0xFFFFFFFF;  // all bits: the default cell's
  CGridCtrl* m_pGrid = nullptr;
  pile::CellText m_strText;
  pile::PooledRef<Extras> m_pExtras;
};

class CGridDefaultCell : public CGridCell {
 public:
  CGridDefaultCell();
  using CGridCellBase::operator=;

  static const pile::GridCellClass* Class();
  const pile::GridCellClass* GetRuntimeClass() const override;

  void SetData(LPARAM) override {}
  void SetState(std::uint32_t) override {}
  void SetCoords(int, int) override {}
  // Takes the font and measures it: the margin is the width of a blank,
  // the size that of " XXXXXXXXXXXX " with half its height again.
  void SetFont(const LOGFONT* plf) override;
  std::uint32_t GetState() const override { return m_nState | cellReadOnly; }
  // A default cell has no default of its own to fall back to.
  std::uint32_t GetFormat() const override { return m_nFormat; }
  unsigned GetMargin() const override {
    return m_pExtras && m_pExtras->nMargin >= 0 ? static_cast<unsigned>(m_pExtras->nMargin) : 0;
  }
  const LOGFONT* GetFont() const override;
  const QFont* GetFontObject() const override { return &m_Font; }

  virtual std::uint32_t GetStyle() const { return m_dwStyle; }
  virtual void SetStyle(std::uint32_t dwStyle) { m_dwStyle = dwStyle; }
  virtual int GetWidth() const { return m_nWidth; }
  virtual int GetHeight() const { return m_nHeight; }
  virtual void SetWidth(int nWidth) { m_nWidth = nWidth; }
  virtual void SetHeight(int nHeight) { m_nHeight = nHeight; }

 protected:
  int m_nWidth = 30;
  int m_nHeight = 10;
  QFont m_Font;
  std::uint32_t m_dwStyle = 0;
};
