/*
 * Offers the two redistribution choices in a single row of drop-downs and keeps their ids in
 * druck_nach and druck_bau. InitGrid fills the lists, TransferData moves the ids, and
 * ApplyEnabling sets which cells are open. The position must be attached before the last two run,
 * since they dereference m_pData.
 */
#include "gui/pile/PileSteuGrid.h"

#include "grid/ChoiceListGrid.h"
#include "host/PileData.h"
#include "host/PileInputs.h"
#include "platform/translate/TXL.h"

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileSteu", text); }

constexpr int kNach = 0;       // column of "druck_nach"
constexpr int kBaustelle = 1;  // column of "druck_bau"

}  // namespace

CPileSteuGrid01::CPileSteuGrid01(QWidget* parent) : CTEVOGridCtrlPile(parent) {}

void CPileSteuGrid01::InitGrid() {
  Setup(2, 2, 1, 0);
  SetColWidthFactor(kNach, 40);
  SetColWidthFactor(kBaustelle, 60);
  SetCenteredText(0, kNach, Tr("nach"));
  SetCenteredText(0, kBaustelle, Tr("Baustelle"));
  AdjustColumnWidths();
  m_BasisList.Clear();
  m_BasisList.Add(0, Tr("EAB"));
  m_BasisList.Add(1, Tr("EAU"));
  FillGridCombo(m_BasisList, this, 1, kNach, -1);
  m_SiteList.Clear();
  m_SiteList.Add(0, Tr("Land"));
  m_SiteList.Add(1, Tr("Wasser"));
  FillGridCombo(m_SiteList, this, 1, kBaustelle, -1);
  Redraw();
}

void CPileSteuGrid01::SetRowFormat(int nRow) {
  if (nRow > 1) return;
  SetCellTypeAndFormat(1, kNach, ctComboList, "");
  SetCellTypeAndFormat(1, kBaustelle, ctComboList, "");
}

void CPileSteuGrid01::TransferData(bool bSave) {
  if (bSave) {
    ReadGridId(m_BasisList, this, 1, kNach, &m_pData->druck_nach);
    ReadGridId(m_SiteList, this, 1, kBaustelle, &m_pData->druck_bau);
    // Enabling is worked out on saving only; a caller that merely loads has to call ApplyEnabling
    // itself, as the page's Refresh does.
    ApplyEnabling();
  } else {
    WriteListId(m_BasisList, 1, kNach, m_pData->druck_nach);
    WriteListId(m_SiteList, 1, kBaustelle, m_pData->druck_bau);
  }
  Redraw();
}

void CPileSteuGrid01::ApplyEnabling() {
  // The redistribution's basis and site where the calculation reads them.
  const std::vector<pile::solver::ValueRead> reads = pile::solver::ValuesRead(pile::ShapeOf(*m_pData));
  // A null result from FindRead means the value is not read and disables its input. The site cell
  // is set last, by its own condition.
  EnableGridCols(0, pile::solver::FindRead(reads, "druck_nach", 0, 0) != nullptr);
  EnableCell(1, kBaustelle, pile::solver::FindRead(reads, "druck_bau", 0, 0) != nullptr);
}
