// CInPlaceList: the drop-down list a combo cell opens over itself, with
// CComboEdit as the edit part of an editable one. Closing the list with an
// item chosen writes the item into the cell at once; ending the edit
// reports the text and the ending key to the grid, once, and the list then
// closes itself.
#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <string>
#include <vector>

#include "grid/GridDefs.h"

class CInPlaceList;

class CComboEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CComboEdit(CInPlaceList* pOwner);

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  CInPlaceList* m_pOwner;
};

class CInPlaceList : public QComboBox {
  Q_OBJECT

 public:
  // Combo-box styles: the text may be typed, or only list items chosen.
  static constexpr std::uint32_t CBS_DROPDOWN = 2;
  static constexpr std::uint32_t CBS_DROPDOWNLIST = 3;

  CInPlaceList(CGridCtrl* pParent, const QRect& rect, std::uint32_t dwStyle, unsigned nID, int nRow, int nColumn,
               const std::vector<std::string>& items, const std::string& sInitText, unsigned nFirstChar);
  ~CInPlaceList() override;

  void EndEdit();
  int GetCorrectDropWidth();

  void OnChar(unsigned nChar);
  // True when the key ended editing.
  bool OnKeyDown(unsigned nChar, bool bCtrl);
  void OnKillFocus();
  void OnDropDown();
  void OnCloseUp();
  void OnRButtonUp(unsigned nFlags, QPoint point);

  CComboEdit* GetEdit() const { return m_edit; }
  int GetNumLines() const { return m_nNumLines; }
  unsigned GetEndKey() const { return m_nLastChar; }
  std::uint32_t GetStyle() const { return m_dwStyle; }
  bool IsEnded() const { return m_bEnded; }

  void showPopup() override;
  void hidePopup() override;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void FocusGrid();
  void EndWithKey(unsigned nKey);

  CComboEdit* m_edit = nullptr;
  int m_nNumLines = 4;
  std::string m_sInitText;
  int m_nRow;
  int m_nCol;
  unsigned m_nLastChar = 0;
  QPointer<CGridCtrl> m_pGrid;
  unsigned m_nID;
  std::uint32_t m_dwStyle;
  bool m_bEnded = false;
};
