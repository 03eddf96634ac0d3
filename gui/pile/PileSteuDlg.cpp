/*
 * Moves the calculation settings between the page's controls and the position, which it edits
 * directly, without a working copy. The choice lists are bound to fields of CPileData:
 * DoDataExchange passes selections between lists and controls, and UpdateAll(true) then stores
 * them in the fields. The handlers for calculation mode, design situation and system save first,
 * so that the load combinations and the preview are updated from the new values. OnInitDialog has
 * to fill the lists before the first exchange.
 */
#include "gui/pile/PileSteuDlg.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <array>

#include "platform/choice/Choice.h"
#include "foundation/qt/ChoiceCombo.h"
#include "gui/framework/DataExchange.h"
#include "gui/pile/PileAusgDlg.h"
#include "host/PileData.h"
#include "gui/pile/PileSteuGrid.h"
#include "gui/framework/DlgAllg.h"
#include "platform/translate/TXL.h"
#include "gui/pile/dialog_ids.h"

namespace {

// The design code each standard radio writes; code 1 (a template read
// under a DIN default) shows as the first.
constexpr std::array<int, 3> kNormCodes{7, 8, 31};

// Returns the radio index for a design code, for example 1 for code 8 and 2 for code 31, or -1 for
// a code that is not in the table, such as 5.
int StandardOfNorm(int norm) {
  if (norm == 1) return 0;
  for (size_t i = 0; i < kNormCodes.size(); ++i)
    if (kNormCodes[i] == norm) return static_cast<int>(i);
  return -1;
}

}  // namespace

CPileSteuDlg::CPileSteuDlg(QWidget* parent) : CPilePageDlg(IDD_PILE_STEU, "PileSteu", parent) {
  ui.setupUi(this);
  // Only the engineer's choice in a drop-down is a change.
  connect(ui.IDC_STEU_NWSTAND, &QComboBox::activated, this, [this] { OnSelChangeActivePressure(); });
  connect(ui.IDC_STEU_NWWAND, &QComboBox::activated, this, [this] { OnSelChangePassivePressure(); });
  connect(ui.IDC_STEU_LAENDERCODE, &QComboBox::activated, this, [this] { OnSelChangeNationalAnnex(); });
  for (int id : {IDC_STEU_BERART_0, IDC_STEU_BERART_1}) OnCommandId(id, [this] { OnCalcMode(); });
  for (int id : {IDC_STEU_LASTFALL_0, IDC_STEU_LASTFALL_1}) OnCommandId(id, [this] { OnDesignSituation(); });
  for (int id : {IDC_STEU_SYSTEM_0, IDC_STEU_SYSTEM_1, IDC_STEU_SYSTEM_2, IDC_STEU_SYSTEM_3})
    OnCommandId(id, [this] { OnSystem(); });
  OnCommandId(IDC_STEU_KUMLAG, [this] { OnNoRedistribution(); });
  OnCommandId(IDC_STEU_ALLGEMEIN, [this] { OnGeneralSettings(); });
  OnCommandId(IDC_STEU_AUSGABE, [this] { OnOutputOptions(); });
  OnCommandId(IDC_STEU_TGF, [this] { OnSlipJointOutput(); });
  OnCommandId(IDC_STEU_VERDICHTUNG, [this] { OnCompactionPressure(); });
}

bool CPileSteuDlg::OnInitDialog() {
  CPilePageDlg::OnInitDialog();
  AttachGrid(ui.IDC_STEU_GRID, m_pData);
  // The position must be set before this point, since the lists below are given the addresses of
  // its fields.
  CPileData& d = *m_pData;
  FillChoice(m_CalcModeList, &d.berart, {"Dimensionierung", "Nachrechnung"});
  FillChoice(m_DesignSituationList, &d.lastfall, {"Lastfall 1", "Lastfall 2"});
  // The order of the texts matters: ApplyEnabling tests system for 2, the partly fixed wall, and
  // OnSystem treats 0 as the wall without an anchor.
  FillChoice(m_SystemList, &d.system,
             {"unverankert, voll eingespannt", "einmal verankert, frei aufgelagert",
              "einmal verankert, teilweise eingespannt", "einmal verankert, voll eingespannt"});
  FillChoice(m_ActivePressureList, &d.nwstand, {"aktiver Erddruck", "erhöhter aktiver Erddruck", "Erdruhedruck"});
  FillChoice(m_PassivePressureList, &d.nwwand, {"passiver Erddruck", "verminderter passiver Erddruck", "Erdruhedruck"});
  FillComboBox(m_ActivePressureList, ui.IDC_STEU_NWSTAND, -1);
  FillComboBox(m_PassivePressureList, ui.IDC_STEU_NWWAND, -1);
  return false;
}

void CPileSteuDlg::DoDataExchange(CDataExchange& dx) {
  CPileData& d = *m_pData;
  const bool bSave = dx.m_bSaveAndValidate;
  dx.Radio(ui.IDC_STEU_NORM_0, m_nStandard);
  // The national annex by its entry; a stored code beyond the entries
  // shows none and stays.
  int country = d.m_nLaenderCode;
  dx.Combo(ui.IDC_STEU_LAENDERCODE, country);
  if (bSave && country >= 0) d.m_nLaenderCode = country;
  for (auto [list, first] :
       {std::pair{&m_CalcModeList, ui.IDC_STEU_BERART_0}, std::pair{&m_SystemList, ui.IDC_STEU_SYSTEM_0},
        std::pair{&m_DesignSituationList, ui.IDC_STEU_LASTFALL_0}}) {
    // The selection is taken from the bound field on saving too, before the exchange reads the
    // control; the field itself is written later, by StoreChoice in UpdateAll.
    list->SelectFromBinding();
    dx.Radio(first, list->selection);
  }
  for (auto [list, box] :
       {std::pair{&m_ActivePressureList, ui.IDC_STEU_NWSTAND}, std::pair{&m_PassivePressureList, ui.IDC_STEU_NWWAND}}) {
    list->SelectFromBinding();
    dx.Combo(box, list->selection);
  }
  dx.Check(ui.IDC_STEU_KUMLAG, d.kumlag);
  // A text stored that is no number shows as stored: greyed it stays,
  // enabled its field refuses it.
  dx.Text(ui.IDC_STEU_ERHSTAND, d.erhstand);
  dx.Text(ui.IDC_STEU_ERHWAND, d.erhwand);
  dx.Text(ui.IDC_STEU_EINSPANNUNG, d.m_Geometry.einspannung);
}

void CPileSteuDlg::UpdateAll(bool bSave) {
  CPileData& d = *m_pData;
  if (bSave) {
    // The exchange runs before anything is stored, since it brings m_nStandard and the lists'
    // selections up to date with the controls.
    UpdateData(true);
    // The radio checked writes its code (a template's code 1 shows as the
    // first and is saved as its 7).
    if (m_nStandard >= 0 && m_nStandard < static_cast<int>(kNormCodes.size()))
      d.m_nNorm = kNormCodes[static_cast<size_t>(m_nStandard)];
    for (const ChoiceList* list :
         {&m_CalcModeList, &m_DesignSituationList, &m_SystemList, &m_ActivePressureList, &m_PassivePressureList})
      StoreChoice(*list);
  } else {
    // A code no radio stands for checks none, and saving keeps it: the
    // radio another position left checked is not this one's standard.
    m_nStandard = StandardOfNorm(d.m_nNorm);
    UpdateData(false);
  }
  // The grid comes after the stored choices because on saving it works out its enabling from the
  // position, which must already hold the new earth pressure.
  ui.IDC_STEU_GRID->TransferData(bSave);
  ApplyEnabling();
  update();
}

// Loading alone does not update the grid's enabling, so it is worked out here first from the
// current position. The page's other controls are not touched.
void CPileSteuDlg::Refresh() {
  ui.IDC_STEU_GRID->ApplyEnabling();
  ui.IDC_STEU_GRID->TransferData(false);
}

// Sets only the enabled state: a greyed field keeps its content, and a stored system stays even if
// its radio is disabled. It reads the position and not the controls, so a new choice has to be
// saved before the call.
void CPileSteuDlg::ApplyEnabling() {
  const CPileData& d = *m_pData;
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui.IDC_STEU_ERHSTAND, ui.IDC_STEU_ERHSTAND_LABEL, ui.IDC_STEU_ERHSTAND_UNIT})
    w->setEnabled(d.nwstand == 1);
  ui.IDC_STEU_KUMLAG->setEnabled(d.nwstand != 2);
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui.IDC_STEU_ERHWAND, ui.IDC_STEU_ERHWAND_LABEL, ui.IDC_STEU_ERHWAND_UNIT})
    w->setEnabled(d.nwwand == 1);
  for (QWidget* w : std::initializer_list<QWidget*>{ui.IDC_STEU_EINSPANNUNG, ui.IDC_STEU_EINSPANNUNG_LABEL,
                                                    ui.IDC_STEU_EINSPANNUNG_UNIT})
    w->setEnabled(d.system == 2);
  // The variant fixes the system: "G1" is the unanchored wall, "G2" one of
  // the anchored ones, "G3" the freely supported anchored wall with its
  // deep slip joint.
  const bool g1 = pile::IsVariant(d.m_strModuleName, "G1");
  const bool g2 = pile::IsVariant(d.m_strModuleName, "G2");
  const bool g3 = pile::IsVariant(d.m_strModuleName, "G3");
  // Without one of the three variants, all four systems are open. "G3" leaves only system 1 and
  // the slip joint output, "G2" systems 1 to 3.
  const bool any = !g1 && !g2 && !g3;
  ui.IDC_STEU_SYSTEM_0->setEnabled(any || g1);
  ui.IDC_STEU_SYSTEM_1->setEnabled(any || g2 || g3);
  ui.IDC_STEU_SYSTEM_2->setEnabled(any || g2);
  ui.IDC_STEU_SYSTEM_3->setEnabled(any || g2);
  ui.IDC_STEU_TGF->setEnabled(g3);
}

void CPileSteuDlg::OnCalcMode() {
  UpdateAll(true);
  m_pData->UpdatePreview(0);
  m_pData->SetupLoadCombinations();
}

void CPileSteuDlg::OnDesignSituation() {
  UpdateAll(true);
  m_pData->SetupLoadCombinations();
}

void CPileSteuDlg::OnSystem() {
  UpdateAll(true);
  // Systems 1 to 3 are anchored and give 1, system 0 gives 0. This relies on UpdateAll(true)
  // having stored the new system, and it comes before the preview is updated.
  m_pData->m_Geometry.mitanker = m_pData->system != 0 ? 1 : 0;
  ApplyEnabling();
  m_pData->UpdatePreview(0);
}

void CPileSteuDlg::OnSelChangeActivePressure() {
  UpdateAll(true);
  UpdateAll(false);
}

void CPileSteuDlg::OnSelChangePassivePressure() {
  UpdateAll(true);
  UpdateAll(false);
}

void CPileSteuDlg::OnNoRedistribution() {
  UpdateAll(true);
  UpdateAll(false);
}

void CPileSteuDlg::OnSelChangeNationalAnnex() {
  // Entry 0 is the only one that can be kept: any other brings up the message and is set back to
  // 0, both in the control and in the position.
  if (ui.IDC_STEU_LAENDERCODE->currentIndex() == 0) return;
  pile::choice::MessageBox(Tr("Das gewählt nationale Anwendungsdokument ist in Vorbereiung"), "", pile::choice::MB_OK);
  const QSignalBlocker quiet(ui.IDC_STEU_LAENDERCODE);
  ui.IDC_STEU_LAENDERCODE->setCurrentIndex(0);
  m_pData->m_nLaenderCode = 0;
}

void CPileSteuDlg::OnGeneralSettings() {
  CDlgAllg dlg(this);
  dlg.SetData(m_pData);
  // Unlike the output dialogs, this one is not followed by AfterOutputOptions, so neither the load
  // combinations nor the preview are updated here.
  dlg.DoModal();
}

void CPileSteuDlg::AfterOutputOptions() {
  m_pData->SetupLoadCombinations();
  m_pData->UpdatePreview(0);
}

void CPileSteuDlg::OnOutputOptions() {
  CPileAusgDlg dlg(this);
  dlg.SetData(m_pData);
  dlg.DoModal();
  AfterOutputOptions();
}

void CPileSteuDlg::OnSlipJointOutput() {
  CPileAusgTgfDlg dlg(this);
  dlg.SetData(m_pData);
  dlg.DoModal();
  AfterOutputOptions();
}

void CPileSteuDlg::OnCompactionPressure() {
  CPileAusgVerdDlg dlg(this);
  dlg.SetData(m_pData);
  dlg.DoModal();
  AfterOutputOptions();
}
