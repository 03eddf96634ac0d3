// CTEVOGridCtrlPile: the base of every table on the wall's pages and
// dialogs. A grid moves its values between its cells and the position
// (TransferData: TRUE cells into the position, FALSE the position into the
// cells); every change of a cell is stored at once, and in a list of
// records a value typed into the last row appends the next record.
#pragma once
#include <string>

#include "grid/TEVOGridCtrl.h"

class ChoiceList;
class CPileData;

class CTEVOGridCtrlPile : public CTEVOGridCtrl {
 public:
  explicit CTEVOGridCtrlPile(QWidget* parent = nullptr);

  void OnCheckChanged(int nRow, int nCol) override;
  void OnComboSelChange(int nRow, int nCol, int nIndex) override;
  void InitGrid() override = 0;
  void OnCellChanged(int nRow, int nCol, int nType) override;
  void SetRowFormat(int nRow) override = 0;
  virtual void TransferData(bool bSave) = 0;
  // After a record was appended by typing into the last row: fills the new
  // row's other cells (every column but nCol).
  virtual void FillNewRow(int nRow, int nCol);

  bool m_bBusy = false;           // an append is under way
  CPileData* m_pData = nullptr;   // not owned; set by AttachGrid

 protected:
  // Shows the entry of `id` in a drop-down cell. An id the list does not
  // hold shows no entry, so that the next save keeps the stored id. A cell
  // that is not editable shows `readOnlyText`.
  void WriteListId(const ChoiceList& list, int nRow, int nCol, int id, const std::string& readOnlyText = " ");
  // Highlights an element of the position's 2D sketch; 0 only removes the
  // highlight.
  void HighlightSketchItem(int item);
};
