// CInPlaceList: the drop-down list a combo cell opens over itself, with
// CComboEdit as the edit part of an editable one. Closing the list with an
// item chosen writes the item into the cell at once; ending the edit
// reports the text and the ending key to the grid, once, and the list then
// closes itself.
//
// The open list is a window of its own: it holds the keyboard, and Qt
// closes it before it takes a clicked item as the current one. So the list
// takes the keys of that window itself, and a clicked item when Qt reports
// it right after the close: an item clicked, or highlighted when Return,
// Tab or Ctrl+arrow closes the list, is the choice; Escape and a click
// outside take none; what is typed goes into the edit part.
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
  // The item `row` chosen in the open list: the list closes, the item is
  // written into the cell, and the edit ends with `nEndKey` (0: only when
  // what the choice led to asked for the end).
  void Choose(int row, unsigned nEndKey);
  void OnActivated(int index);
  // The keys of the open list's window; true when taken.
  bool OnPopupKey(QKeyEvent* e);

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
  // While a choice is written: what it leads to may end the edit (the
  // grid's owner reads the cells); the end waits until the choice is in.
  bool m_bClosingUp = false;
  bool m_bEndPending = false;
  // The open list has just closed; the item Qt takes next is a click's.
  bool m_bJustClosed = false;
  // An arrow key has moved in the list since it opened.
  bool m_bArrowed = false;
};
