/*
 * Edits a few output settings of a position through copies held in the dialog. OnInitDialog copies
 * them from the position and loads the controls; DoDataExchange ties the copies to the controls
 * for both directions; OnOK reads the controls back and writes the copies to the position. The
 * position has to be set before the dialog is initialised, or the controls show the members'
 * defaults.
 */
#include "gui/framework/DlgAllg.h"

#include "host/BaseData.h"
#include "gui/framework/Help.h"
#include "platform/choice/Choice.h"
#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "foundation/Registry.h"
#include "platform/translate/TXL.h"
#include "gui/framework/framework_ids.h"

namespace {

const char* const kSection = "dlgAllg";

std::string Tr(const char* text) { return pile::Translate("fermo_i_common", kSection, text); }

// The user's interface language, as the translation settings store it.
std::string InterfaceLanguage() {
  std::string language = "deutsch";
  CRegistry reg;
  // The steps run from left to right and stop at the first failure; a missing key, a missing value
  // or an empty one gives the German default.
  if (reg.Connect(HKEY_CURRENT_USER) && reg.Open("software\\TEVO\\TXL", KEY_READ) &&
      reg.GetStringValue("TEVO Eingabe", language) && !language.empty())
    return language;
  return "deutsch";
}

}  // namespace

CDlgAllg::CDlgAllg(QWidget* parent) : CDlgBase(IDD_DLG_ALLG, parent) {
  ui.setupUi(this);
  // Registering the id serves both a button with that id and F1, since the base class's OnHelpInfo
  // looks for this entry.
  OnCommandId(IDHELP, [this] { OnHelp(); });
}

bool CDlgAllg::OnInitDialog() {
  // The base class already loads the controls from the members' defaults; the UpdateData below
  // loads them again with the position's values.
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", kSection, this);
  if (m_pBaseData) {
    m_FreeText = m_pBaseData->m_strFreeText;
    m_nFirstPage = m_pBaseData->m_nPage;
    m_bPageBreak = m_pBaseData->m_VarDef.GetPageBreak();
    m_bThickLines = m_pBaseData->m_bDickeLinie ? 1 : 0;
    UpdateData(false);
  }
  ui.IDC_ALLG_FIRST_PAGE->SetArrowRange(0, kMaxFirstPage);
  ui.IDC_ALLG_THICK_LINES->setVisible(m_bOfferThickLines);
  return true;
}

void CDlgAllg::DoDataExchange(CDataExchange& dx) {
  dx.Spin(ui.IDC_ALLG_FIRST_PAGE, m_nFirstPage);
  dx.Text(ui.IDC_ALLG_FREE_TEXT, m_FreeText);
  dx.Check(ui.IDC_ALLG_PAGE_BREAK, m_bPageBreak);
  dx.Check(ui.IDC_ALLG_THICK_LINES, m_bThickLines);
}

void CDlgAllg::OnOK() {
  if (m_pBaseData) {
    // A refused page number returns before the first assignment, so the position is not half
    // updated and the dialog stays open.
    if (!UpdateData(true)) return;
    m_pBaseData->m_strFreeText = m_FreeText;
    m_pBaseData->m_nPage = m_nFirstPage;
    m_pBaseData->m_VarDef.SetPageBreak(m_bPageBreak != 0 ? 1 : 0);
    // A switch the dialog did not offer is not the user's to change.
    if (m_bOfferThickLines) m_pBaseData->m_bDickeLinie = m_bThickLines != 0;
  }
  EndDialog(pile::choice::IDOK);
}

void CDlgAllg::OnHelp() {
  if (InterfaceLanguage() == "französisch") {
    pile::dialogs::ShowHelp(this, Tr("pile.chm"), "editgen.htm");
    return;
  }
  pile::dialogs::ShowHelpDocument(this, Tr("help\\Ausgabesteuerung Allgemeines.pdf"));
}
