/*
 * Collects the search text and options for the caller, which presets the members and searches
 * after OK. DoDataExchange moves the values between controls and members in both directions.
 */
#include "gui/reports/eTXTDlgSearch.h"

#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "platform/translate/TXL.h"
#include "gui/reports/editor_dialog_ids.h"

CeTXTDlgSearch::CeTXTDlgSearch(QWidget* parent) : CDlgBase(IDD_ETXT_SEARCH, parent) {
  ui.setupUi(this);
  connect(ui.IDC_SEARCH_WHOLE_TEXT, &QAbstractButton::clicked, this, [this] { OnWholeText(); });
}

bool CeTXTDlgSearch::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "DlgSearch", this);
  OnWholeText();
  return true;
}

void CeTXTDlgSearch::DoDataExchange(CDataExchange& dx) {
  dx.Check(ui.IDC_SEARCH_CASE, m_bCase);
  dx.Radio(ui.IDC_SEARCH_UP, m_nDirection);
  dx.Text(ui.IDC_SEARCH_TEXT, m_strSearch);
  dx.Check(ui.IDC_SEARCH_WHOLE_WORD, m_bWord);
  dx.Check(ui.IDC_SEARCH_WHOLE_TEXT, m_bWholeText);
}

void CeTXTDlgSearch::OnWholeText() {
  // Refreshes m_bWholeText before it is tested; the other members are read from their controls
  // too.
  UpdateData(true);
  ui.IDC_SEARCH_UP->setEnabled(!m_bWholeText);
  ui.IDC_SEARCH_DOWN->setEnabled(!m_bWholeText);
}
