/*
 * Edits the report settings kept in the registry section "eTXT" together with the start page. One
 * table drives both loading and saving, so the two cannot drift apart. The start page is not in
 * that table: it passes only through its member, set and read by the caller.
 */
#include "gui/reports/eTXTDlgSettings.h"

#include "platform/choice/Choice.h"
#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "foundation/Settings.h"
#include "platform/translate/TXL.h"
#include "gui/reports/editor_dialog_ids.h"

namespace {

// Pairs a setting's name with the member that holds it and the value used as its default. A new
// check needs a row here and a line in DoDataExchange.
struct Entry {
  const char* name;
  int CeTXTDlgSettings::*member;
  int fallback;
};

constexpr Entry kSettings[] = {
    {"bGenErrors", &CeTXTDlgSettings::m_bGenErrors, 1},
    {"bVariableOverwritten", &CeTXTDlgSettings::m_bVariableOverwritten, 1},
    {"bUnknownVar", &CeTXTDlgSettings::m_bUnknownVar, 1},
    {"ltCmd", &CeTXTDlgSettings::m_bLtCmd, 0},
    {"ltHide", &CeTXTDlgSettings::m_bLtHide, 0},
};

}  // namespace

CeTXTDlgSettings::CeTXTDlgSettings(QWidget* parent) : CDlgBase(IDD_ETXT_SETTINGS, parent) {
  ui.setupUi(this);
  connect(ui.IDC_SETTINGS_GEN_ERRORS, &QAbstractButton::clicked, this, [this] { OnGenErrors(); });
}

bool CeTXTDlgSettings::OnInitDialog() {
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "DlgSettings", this);
  // Loaded before the base class initialises, so that the controls are filled with the stored
  // values.
  for (const Entry& e : kSettings) g_RegSettings().GetInt("eTXT", e.name, &(this->*e.member), e.fallback);
  CDlgBase::OnInitDialog();
  OnGenErrors();
  return true;
}

void CeTXTDlgSettings::DoDataExchange(CDataExchange& dx) {
  dx.Check(ui.IDC_SETTINGS_GEN_ERRORS, m_bGenErrors);
  dx.Check(ui.IDC_SETTINGS_OVERWRITTEN, m_bVariableOverwritten);
  dx.Check(ui.IDC_SETTINGS_UNKNOWN_VAR, m_bUnknownVar);
  dx.Check(ui.IDC_SETTINGS_LT_CMD, m_bLtCmd);
  dx.Check(ui.IDC_SETTINGS_LT_HIDE, m_bLtHide);
  dx.Text(ui.IDC_SETTINGS_START_PAGE, m_nStartPage);
}

void CeTXTDlgSettings::OnGenErrors() {
  const bool on = ui.IDC_SETTINGS_GEN_ERRORS->isChecked();
  ui.IDC_SETTINGS_OVERWRITTEN->setEnabled(on);
  ui.IDC_SETTINGS_UNKNOWN_VAR->setEnabled(on);
}

void CeTXTDlgSettings::OnOK() {
  // If the controls cannot be read, nothing is written and the dialog stays open.
  if (!UpdateData(true)) return;
  for (const Entry& e : kSettings) g_RegSettings().SetInt("eTXT", e.name, this->*e.member);
  EndDialog(pile::choice::IDOK);
}
