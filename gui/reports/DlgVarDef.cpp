/*
 * Hosts two ways of editing the position's variables on one page and lets a stored setting decide
 * which one is live. The setting is read anew at each transfer and show, so no copy of it can go
 * stale. A transfer stores or loads only the view the setting names, and a load then swaps the
 * visibility. SetData hands the position to both views, whichever is on.
 */
#include "gui/reports/DlgVarDef.h"

#include "gui/framework/FormGlue.h"
#include "foundation/Settings.h"
#include "platform/translate/TXL.h"
#include "gui/reports/VarDefGrid.h"
#include "gui/reports/eTXTSubDlg.h"
#include "gui/reports/etxt_ids.h"
#include "gui/reports/report_ids.h"

CDlgVarDef::CDlgVarDef(QWidget* parent) : CDlgBase(IDD_DLG_VARDEF, parent) {
  ui.setupUi(this);
  m_pEditor = new CeTXTSubDlg(this);
  m_pEditor->hide();
}

CDlgVarDef::~CDlgVarDef() = default;

bool CDlgVarDef::ReportEditorOn() {
  int on = 0;
  g_RegSettings().GetInt("", "beTXT", &on, 0);
  return on != 0;
}

void CDlgVarDef::SetData(CBaseData* data) {
  m_pData = data;
  ui.IDC_VARDEF_GRID->m_pData = data;
  m_pEditor->SetData(data);
}

bool CDlgVarDef::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", "DlgVarDef", this);
  ui.IDC_VARDEF_GRID->InitGrid();
  m_pEditor->Create(IDD_ETXT_SUBDLG, this);
  m_pEditor->hide();
  return true;
}

void CDlgVarDef::TransferData(bool bSave) {
  const bool editor = ReportEditorOn();
  if (editor)
    m_pEditor->TransferData(bSave);
  else
    ui.IDC_VARDEF_GRID->TransferData(bSave);
  if (!bSave) ShowChosen();
  UpdateData(bSave);
}

void CDlgVarDef::ShowChosen() {
  const bool editor = ReportEditorOn();
  ui.IDC_VARDEF_GRID->setVisible(!editor);
  // On a hidden page the editor stays hidden as well; showEvent brings it up once the page
  // appears.
  m_pEditor->setVisible(editor && isVisible());
  Layout();
}

void CDlgVarDef::showEvent(QShowEvent* e) {
  CDlgBase::showEvent(e);
  m_pEditor->setVisible(ReportEditorOn());
  ui.IDC_VARDEF_GRID->setVisible(!ReportEditorOn());
}

void CDlgVarDef::resizeEvent(QResizeEvent* e) {
  CDlgBase::resizeEvent(e);
  Layout();
}

void CDlgVarDef::Layout() {
  // The lower bound of 1 keeps the size positive on a tiny page: a width of 8 gives 1, not -2.
  ui.IDC_VARDEF_GRID->setGeometry(5, 5, std::max(width() - 10, 1), std::max(height() - 10, 1));
  m_pEditor->setGeometry(5, 1, std::max(width() - 10, 1), std::max(height() - 6, 1));
  ui.IDC_VARDEF_GRID->AdjustColumnWidths();
}
