/*
 * Collects the terms and options of a replace; the replacing itself is done by the caller after
 * OK. DoDataExchange ties each control to a member, and the caller presets the members before the
 * dialog runs.
 */
#include "gui/reports/eTXTDlgReplace.h"

#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "platform/translate/TXL.h"
#include "gui/reports/editor_dialog_ids.h"

CeTXTDlgReplace::CeTXTDlgReplace(QWidget* parent) : CDlgBase(IDD_ETXT_REPLACE, parent) {
  ui.setupUi(this);
  connect(ui.IDC_SEARCH_WHOLE_TEXT, &QAbstractButton::clicked, this, [this] { OnWholeText(); });
}

bool CeTXTDlgReplace::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "DlgReplace", this);
  // Sets the radios' initial state. It reads the controls back into the members, so the base class
  // must have filled them first.
  OnWholeText();
  return true;
}

void CeTXTDlgReplace::DoDataExchange(CDataExchange& dx) {
  dx.Check(ui.IDC_SEARCH_REPLACE_ALL, m_bReplaceAll);
  dx.Check(ui.IDC_SEARCH_WHOLE_TEXT, m_bWholeText);
  dx.Check(ui.IDC_SEARCH_CASE, m_bCase);
  dx.Check(ui.IDC_SEARCH_ASK, m_bAsk);
  dx.Radio(ui.IDC_SEARCH_UP, m_nDirection);
  dx.Text(ui.IDC_SEARCH_TEXT, m_strSearch);
  dx.Text(ui.IDC_SEARCH_REPLACE_TEXT, m_strReplace);
  dx.Check(ui.IDC_SEARCH_WHOLE_WORD, m_bWord);
}

void CeTXTDlgReplace::OnWholeText() {
  UpdateData(true);
  ui.IDC_SEARCH_UP->setEnabled(!m_bWholeText);
  ui.IDC_SEARCH_DOWN->setEnabled(!m_bWholeText);
}
