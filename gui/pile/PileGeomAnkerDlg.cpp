/*
 * Edits the anchor of the deep slip joint on a private copy of the position. OnInitDialog copies
 * the position in and fills the grid and fields from that copy; while the dialog is open, the grid
 * writes to the copy and calls back to redraw the sketch or highlight an element. OnOK reads the
 * controls a last time and assigns the copy back.
 */
#include "gui/pile/PileGeomAnkerDlg.h"

#include "gui/framework/FormGlue.h"
#include "gui/pile/PileCanvas.h"
#include "gui/pile/PileGeomAnkerGrid.h"
#include "platform/translate/TXL.h"
#include "gui/pile/dialog_ids.h"
#include "gui/pile/PileDlg.h"

namespace {

// Cell (row, column 2) and sketch element, both ways.
struct CellItem {
  int row;
  int item;
};
// Rows and elements run in different orders: row 6 is element 16, row 8 is element 12. Each row
// and each element occurs once here, which keeps both lookups below the inverse of each other.
const CellItem kCellItems[] = {{2, 10}, {3, 11}, {5, 15}, {6, 16}, {8, 12}, {12, 13}, {13, 14}};

}  // namespace

CPileGeomAnkerDlg::CPileGeomAnkerDlg(QWidget* parent)
    : CDlgBasePile(IDD_PILE_GEOM_ANKER, parent), m_pEditData(std::make_unique<CPileData>()) {
  ui.setupUi(this);
  pile::dialogs::CreateCanvasIn(m_Preview, ui.IDC_ANKER_PREVIEW, IDC_ANKER_PREVIEW);
  m_Preview.SetOwner(this);
}

CPileGeomAnkerDlg::~CPileGeomAnkerDlg() = default;

int CPileGeomAnkerDlg::ItemOfCell(int row, int col) {
  if (col != CPileGeomAnkerGrid01::kValueCol) return 0;
  for (const CellItem& c : kCellItems)
    if (c.row == row) return c.item;
  return 0;
}

bool CPileGeomAnkerDlg::CellOfItem(int item, int* row, int* col) {
  for (const CellItem& c : kCellItems) {
    if (c.item != item) continue;
    *row = c.row;
    *col = CPileGeomAnkerGrid01::kValueCol;
    return true;
  }
  return false;
}

bool CPileGeomAnkerDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PileGeomAnker", this);
  // The copy has to be filled before the grid is attached and filled, since the grid reads the
  // copy and not the position.
  if (m_pData) *m_pEditData = *m_pData;
  CPileGeomAnkerGrid01* grid = ui.IDC_ANKER_GRID;
  grid->m_pOwner = this;
  AttachGrid(grid, m_pEditData.get());
  grid->TransferData(false);
  UpdateData(false);
  if (m_pData) m_pData->DrawAnchor(&m_Preview);
  return false;
}

void CPileGeomAnkerDlg::OnOK() {
  UpdateAll(true);
  // UpdateAll comes first so that the entries still in the controls are part of the copy. The
  // assignment replaces the whole position, not just its anchor.
  if (m_pData) *m_pData = *m_pEditData;
  EndDialog(IDOK);
}

void CPileGeomAnkerDlg::UpdateAll(bool bSave) {
  ui.IDC_ANKER_GRID->TransferData(bSave);
  UpdateData(bSave);
}

void CPileGeomAnkerDlg::DrawSketch() { m_pEditData->DrawAnchor(&m_Preview); }

void CPileGeomAnkerDlg::HighlightCell(int row, int col) {
  m_pEditData->HighlightGraphItem(&m_Preview, ItemOfCell(row, col), true, kHighlightColour);
}

void CPileGeomAnkerDlg::ElementClicked(int id, double x, double y, int shift, int control) {
  OnElementClicked(id, x, y, shift != 0, control != 0);
}

void CPileGeomAnkerDlg::OnElementClicked(int item, double, double, bool, bool) {
  m_pEditData->HighlightGraphItem(&m_Preview, item, false, kHighlightColour);
  int row = 0, col = 0;
  if (CellOfItem(item, &row, &col)) ui.IDC_ANKER_GRID->GotoCell(row, col);
}

bool CPileGeomAnkerDlg::OnHelpInfo() {
  CPileDlg::ShowHelpOfTab(this, CPileDlg::kGeometryTab);
  return true;
}
