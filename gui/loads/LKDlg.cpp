// The dialog that defines a position's actions: its options, the view of
// the combinations, OK and Cancel with the backup.
#include "gui/loads/LKDlg.h"
#include "gui/framework/Help.h"

#include <cmath>
#include <fmt/printf.h>

#include "host/BaseData.h"
#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "loads/LKData.h"
#include "gui/loads/LKResultDlg.h"
#include "platform/translate/TXL.h"
#include "gui/loads/loads_ids.h"
#include "ui_lk_dlg_510.h"

CLKDlg::CLKDlg(QWidget* parent)
    : CDlgBase(IDD_LK_DLG, parent), m_pBackup(std::make_unique<CLKData>()), ui(std::make_unique<Ui::IDD_LK_DLG>()) {
  ui->setupUi(this);
  m_Grid = ui->IDC_LK_GRID;
  OnCommandId(IDC_LK_SHOW_RULES, [this] { OnShowRules(); });
  OnCommandId(IDC_LK_GENERATE_RULES, [this] { OnGenerateRules(); });
}

CLKDlg::~CLKDlg() = default;

void CLKDlg::SetData(CBaseData* data) { SetLKData(data ? &data->m_LKData : nullptr); }

void CLKDlg::SetLKData(CLKData* data) {
  m_pData = data;
  // With null the old backup stays as it is; OnCancel does not use it without data.
  if (data) *m_pBackup = *data;
}

bool CLKDlg::OnInitDialog() {
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", "LKDlg", this);
  if (m_pData) {
    m_bGammaInf = m_pData->nachweisMitGammaInf ? 1 : 0;
    // The tolerance absorbs rounding: a factor of 1.00005 still counts as 1 and leaves the box
    // clear.
    m_bGInfFactor = std::fabs(m_pData->GInfFactor - 1.0) > 1e-4 ? 1 : 0;
    m_strHeight = fmt::sprintf("%8.0f", m_pData->schneeHoehe);
  }
  CDlgBase::OnInitDialog();
  ui->IDC_LK_GAMMA_INF->setVisible(m_pData && m_pData->showGammaInfCheck);
  ui->IDC_LK_SHOW_RULES->setVisible(m_pData && m_pData->showViewRulesButton);
  ui->IDC_LK_GENERATE_RULES->setVisible(m_bKeepRules);
  const bool height = m_pData && m_pData->GetNorm() == 2;
  ui->IDC_LK_HEIGHT_LABEL->setVisible(height);
  ui->IDC_LK_HEIGHT->setVisible(height);
  // The grid needs its data before InitGrid and TransferData; without data it is neither set up
  // nor filled.
  m_Grid->SetLKData(m_pData);
  if (m_pData) {
    m_Grid->InitGrid();
    m_Grid->TransferData(false);
  }
  return true;
}

void CLKDlg::DoDataExchange(CDataExchange& dx) {
  dx.Check(ui->IDC_LK_GAMMA_INF, m_bGammaInf);
  dx.Check(ui->IDC_LK_GINF_FACTOR, m_bGInfFactor);
  dx.Text(ui->IDC_LK_HEIGHT, m_strHeight);
}

// Callers must have checked m_pData and run UpdateData(true) first, because this dereferences the
// pointer and reads the exchanged members, not the controls.
void CLKDlg::TakeOverOptions() {
  m_pData->nachweisMitGammaInf = m_bGammaInf != 0;
  m_pData->GInfFactor = m_bGInfFactor ? CLKData::kGInfFactor15 : 1.0;
  double height = 0.0;
  // Text that is not a number stores a height of 0.
  m_pData->schneeHoehe = ParseNumber(m_strHeight, &height) ? height : 0.0;
}

void CLKDlg::OnShowRules() {
  if (!m_pData || !UpdateData(true)) return;
  TakeOverOptions();
  // When rules are kept, the existing combinations are shown as they are. Otherwise they are
  // generated first, and a failure ends here without opening the result dialog.
  if (!m_bKeepRules && !m_pData->Generate()) return;
  m_bRulesShown = true;
  // A child of this dialog, so that it stays in front of it.
  CLKResultDlg dlg(this);
  dlg.SetLKData(m_pData);
  dlg.DoModal();
}

void CLKDlg::OnGenerateRules() {
  if (!m_pData || !UpdateData(true)) return;
  TakeOverOptions();
  // This button is visible only when rules are kept, and in that mode OnShowRules skips
  // generating, so it has to happen here.
  m_pData->Generate();
  OnShowRules();
}

void CLKDlg::OnOK() {
  if (!m_pData) {
    EndDialog(IDOK);
    return;
  }
  if (!UpdateData(true)) return;
  m_Grid->TransferData(true);
  TakeOverOptions();
  // On failure the dialog stays open with grid and options already written to the data; Cancel can
  // still undo that.
  if (!m_pData->CheckActions()) return;
  // The combinations just looked at are the ones kept.
  if (!m_bKeepRules && !m_bRulesShown) m_pData->Generate();
  EndDialog(IDOK);
}

void CLKDlg::OnCancel() {
  // Everything here edits the position's data directly, so copying the backup over it also
  // discards combinations generated while the dialog was open.
  if (m_pData) *m_pData = *m_pBackup;
  EndDialog(IDCANCEL);
}

bool CLKDlg::OnHelpInfo() {
  OnHelp();
  return true;
}

void CLKDlg::OnHelp() { pile::dialogs::ShowHelpDocument(this, "help\\Einwirkungen definieren.pdf"); }
