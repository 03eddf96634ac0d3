/*
 * Saves cell edits through the derived grid's TransferData and appends a row when the last row of
 * a row list gets a value. Check and combo changes both pass through OnCellChanged as combo edits.
 * IsFilling and m_bBusy stop the writes of a transfer or an append from starting another append.
 */
#include "gui/framework/TEVOGridCtrlPile.h"

#include "grid/ChoiceListGrid.h"
#include "host/PileData.h"

CTEVOGridCtrlPile::CTEVOGridCtrlPile(QWidget* parent) : CTEVOGridCtrl(parent) {}

void CTEVOGridCtrlPile::FillNewRow(int, int) {}

void CTEVOGridCtrlPile::OnCheckChanged(int nRow, int nCol) {
  TransferData(true);
  // As a drop-down: a tick in the last row appends nothing.
  OnCellChanged(nRow, nCol, ctComboList);
}

void CTEVOGridCtrlPile::OnComboSelChange(int nRow, int nCol, int) {
  TransferData(true);
  OnCellChanged(nRow, nCol, ctComboList);
  TransferData(false);
  GotoCell(nRow, nCol);
}

void CTEVOGridCtrlPile::OnCellChanged(int nRow, int nCol, int nType) {
  // Values a running transfer writes are no changes.
  if (IsFilling()) return;
  // Grids without appendable rows, and changes arriving during an append, are only saved and
  // loaded back.
  if (!IsRowList() || m_bBusy) {
    TransferData(true);
    TransferData(false);
    return;
  }
  m_bBusy = true;
  TransferData(true);
  // Only the last row can append, and only if the edited cell holds something: a non-empty text or
  // a number other than 0.
  if (nRow >= GetRowCount() - 1) {
    bool hasValue = false;
    switch (nType) {
      case ctText: hasValue = !GetCellText(nRow, nCol).empty(); break;
      case ctInteger: hasValue = GetInt(nRow, nCol) != 0; break;
      case ctDouble: hasValue = GetDouble(nRow, nCol) != 0.0; break;
      case ctCheck: hasValue = GetCheck(nRow, nCol) != 0; break;
      case ctComboList: hasValue = !GetComboText(nRow, nCol).empty(); break;
      case ctValue: hasValue = GetCDouble(nRow, nCol).GetValue() != 0.0; break;
      default: break;
    }
    if (hasValue) {
      // The order matters: the grown table is saved before FillNewRow runs, and the load
      // afterwards shows the result in the cells. The cursor then goes back to the edited cell.
      AddRow();
      TransferData(true);
      FillNewRow(nRow, nCol);
      TransferData(false);
      GotoCell(nRow, nCol);
    }
  }
  m_bBusy = false;
}

void CTEVOGridCtrlPile::WriteListId(const ChoiceList& list, int nRow, int nCol, int id,
                                    const std::string& readOnlyText) {
  // Only an editable cell is cleared for an unknown id; a read-only one takes the other branch and
  // can show its text.
  if (list.IndexOfId(id, -1) < 0 && IsCellEditable(nRow, nCol))
    SetComboIndex(nRow, nCol, -1);
  else
    WriteGridId(list, this, nRow, nCol, id, readOnlyText);
}

void CTEVOGridCtrlPile::HighlightSketchItem(int item) {
  // The colour of a selected input in every sketch.
  constexpr int kHighlight = 0xC04040;
  // Without attached data there is no sketch, and the call does nothing.
  if (m_pData) m_pData->HighlightGraphItem(m_pData->m_pGraph2D, item, true, kHighlight);
}
