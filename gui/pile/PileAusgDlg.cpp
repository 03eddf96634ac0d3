/*
 * Runs the settings page's output option dialogs. In the first two, OnInitDialog fills m_pCopy
 * from the position and binds the grids to it; OK pulls the controls into the copy, keeps the
 * user's own switches and assigns the copy to the position. The preset dialog also builds its four
 * switch sets on opening; applying one writes it into the copy and refills the controls from
 * there. The compaction dialog binds its grid straight to the position, so its OK has nothing to
 * copy back.
 */
#include "gui/pile/PileAusgDlg.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "gui/framework/DataExchange.h"
#include "gui/framework/DlgAllg.h"
#include "gui/framework/FormGlue.h"
#include "gui/pile/PileAusgGrids.h"
#include "platform/translate/TXL.h"
#include "gui/pile/dialog_ids.h"
#include "gui/pile/PileDlg.h"

namespace {

// The copy's switches, once both grids are stored: the user's own when no
// preset is chosen, so that they come back as "benutzerdef.".
void KeepUserSwitches(CPileData& copy) {
  // With a preset chosen, m_OutputUser keeps the earlier own set, so trying out "maximal" does not
  // lose it.
  if (copy.m_Output.vorgabe == 0) copy.m_OutputUser.Assign(copy.m_Output, true);
}

}  // namespace

// ---- CPileAusgDlg ------------------------------------------------------------------

CPileAusgDlg::CPileAusgDlg(QWidget* parent)
    : CDlgBasePile(IDD_PILE_AUSG, parent), m_pCopy(std::make_unique<CPileData>()) {
  ui.setupUi(this);
  // activated is sent only for a choice made by the user, so setting the index in code applies no
  // preset.
  connect(ui.IDC_AUSG_PRESET, &QComboBox::activated, this, &CPileAusgDlg::OnSelChangePreset);
  OnCommandId(IDC_AUSG_GENERAL, [this] { OnGeneralSettings(); });
}

CPileAusgDlg::~CPileAusgDlg() = default;

bool CPileAusgDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PileAusg", this);
  // Assigned into the existing object, so the address that the grids are given next stays valid
  // while the dialog lives.
  if (m_pData) *m_pCopy = *m_pData;
  AttachGrid(ui.IDC_AUSG_GRID_TEXT, m_pCopy.get());
  AttachGrid(ui.IDC_AUSG_GRID_GRAPHICS, m_pCopy.get());
  LinkGrids({ui.IDC_AUSG_GRID_TEXT, ui.IDC_AUSG_GRID_GRAPHICS});
  {
    const QSignalBlocker block(ui.IDC_AUSG_PRESET);
    ui.IDC_AUSG_PRESET->clear();
    // The order follows enum Preset, so that the combo's index is the preset's value: "optimal"
    // has index 2, which is kOptimal.
    for (const char* text : {"benutzerdef.", "minimal", "optimal", "maximal"})
      ui.IDC_AUSG_PRESET->addItem(QString::fromStdString(pile::Translate("fermo_i_pile", "PileAusg", text)));
  }

  // Taken from m_OutputUser and not from m_Output, which may hold the switches of a fixed preset
  // at the moment.
  m_PresetUser = m_pData ? m_pData->m_OutputUser : OutputOptions();
  // Each fixed preset starts from a default OutputOptions and sets only the switches it names; the
  // others keep their defaults.
  m_PresetMinimal = OutputOptions();
  m_PresetMinimal.grafik_system = 1;
  m_PresetMinimal.vorgabe = kMinimal;
  m_PresetOptimal = OutputOptions();
  for (int* f : {&m_PresetOptimal.grafik_system, &m_PresetOptimal.grafik_druck_beanspr, &m_PresetOptimal.txt_eingabe,
                 &m_PresetOptimal.txt_druck_ordinaten, &m_PresetOptimal.txt_tragnachweise,
                 &m_PresetOptimal.txt_wasserdruck})
    *f = 1;
  m_PresetOptimal.vorgabe = kOptimal;
  OutputOptions& m = m_PresetMaximal;
  m = OutputOptions();
  // grafik_momentenverlauf, grafik_querkraftverlauf and grafik_verdrehung belong to rows that the
  // graphics grid hides, so no tick shows that this preset turns them on.
  for (int* f : {&m.grafik_system, &m.grafik_druck_beanspr, &m.grafik_schnittgroessen, &m.grafik_momentenverlauf,
                 &m.grafik_querkraftverlauf, &m.grafik_verdrehung, &m.txt_eingabe, &m.txt_teilsicherheit,
                 &m.txt_druck_beiwerte, &m.txt_druck_ordinaten, &m.txt_tragnachweise, &m.txt_profilwahl,
                 &m.txt_wasserdruck, &m.alle_lastfaelle, &m.relevante_lastfaelle})
    *f = 1;
  m.vorgabe = kMaximal;

  // Needs the preset sets and the attached grids from above. With false the stored sketch switches
  // stay as they are, since opening the dialog is no choice of a preset.
  ApplyPreset(m_pCopy->m_Output.vorgabe, false);
  // Until the owner is set, a tick in a grid does not call back to ShowSwitches.
  ui.IDC_AUSG_GRID_TEXT->m_pOwner = this;
  ui.IDC_AUSG_GRID_GRAPHICS->m_pOwner = this;
  return false;
}

void CPileAusgDlg::DoDataExchange(CDataExchange& dx) {
  // A combo that shows no preset leaves the stored one.
  int preset = m_pCopy->m_Output.vorgabe;
  dx.Combo(ui.IDC_AUSG_PRESET, preset);
  if (!dx.m_bSaveAndValidate || preset >= 0) m_pCopy->m_Output.vorgabe = preset;
}

void CPileAusgDlg::ApplyPreset(int preset, bool bFromCombo) {
  OutputOptions& used = m_pCopy->m_Output;
  // The user's set goes in first, so it also serves kUser and a value outside the enum; a fixed
  // preset then overwrites it.
  used.Assign(m_PresetUser, false);
  const OutputOptions* fixed[] = {nullptr, &m_PresetMinimal, &m_PresetOptimal, &m_PresetMaximal};
  // The range check keeps the null entry at index 0 and anything beyond the array from being used.
  if (preset >= kMinimal && preset <= kMaximal) used.Assign(*fixed[preset], false);
  {
    const QSignalBlocker block(ui.IDC_AUSG_PRESET);
    ui.IDC_AUSG_PRESET->setCurrentIndex(preset >= kUser && preset <= kMaximal ? preset : -1);
  }
  if (bFromCombo) {
    SketchOptions& sketch = m_pCopy->m_SketchOptions;
    if (preset == kMinimal || preset == kOptimal) {
      // Minimal turns both sketches off, optimal gives 2D only, maximal both. kUser enters neither
      // branch and leaves them alone.
      sketch.skizze2d = preset == kMinimal ? 0 : 1;
      sketch.skizze3d = 0;
    } else if (preset == kMaximal) {
      sketch.skizze2d = 1;
      sketch.skizze3d = 1;
    }
  }
  ShowSwitches();
}

// Goes only from the copy to the controls. A tick not yet stored would be overwritten, which is
// why the grids' OnCheckChanged stores before it calls this.
void CPileAusgDlg::ShowSwitches() {
  UpdateData(false);
  ui.IDC_AUSG_GRID_TEXT->TransferData(false);
  ui.IDC_AUSG_GRID_GRAPHICS->TransferData(false);
}

void CPileAusgDlg::OnSelChangePreset(int index) { ApplyPreset(index, true); }

void CPileAusgDlg::OnOK() {
  // Must come first: KeepUserSwitches reads the preset and switches from the copy, which are
  // current only after this.
  UpdateAll(true);
  KeepUserSwitches(*m_pCopy);
  if (m_pData) *m_pData = *m_pCopy;
  EndDialog(IDOK);
}

void CPileAusgDlg::UpdateAll(bool bSave) {
  UpdateData(bSave);
  ui.IDC_AUSG_GRID_TEXT->TransferData(bSave);
  ui.IDC_AUSG_GRID_GRAPHICS->TransferData(bSave);
}

void CPileAusgDlg::OnGeneralSettings() {
  CDlgAllg dlg(this);
  dlg.SetData(m_pData);
  dlg.DoModal();
}

// ---- CPileAusgTgfDlg -----------------------------------------------------------------

CPileAusgTgfDlg::CPileAusgTgfDlg(QWidget* parent)
    : CDlgBasePile(IDD_PILE_AUSG_TGF, parent), m_pCopy(std::make_unique<CPileData>()) {
  ui.setupUi(this);
}

CPileAusgTgfDlg::~CPileAusgTgfDlg() = default;

bool CPileAusgTgfDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PileAusgTgf", this);
  if (m_pData) *m_pCopy = *m_pData;
  AttachGrid(ui.IDC_AUSG_TGF_GRID_TEXT, m_pCopy.get());
  AttachGrid(ui.IDC_AUSG_TGF_GRID_GRAPHICS, m_pCopy.get());
  LinkGrids({ui.IDC_AUSG_TGF_GRID_TEXT, ui.IDC_AUSG_TGF_GRID_GRAPHICS});
  return false;
}

void CPileAusgTgfDlg::OnOK() {
  UpdateAll(true);
  // The slip joint switches are fields of the same m_Output as the report's, so the user's own set
  // is renewed from this dialog too.
  KeepUserSwitches(*m_pCopy);
  if (m_pData) *m_pData = *m_pCopy;
  EndDialog(IDOK);
}

void CPileAusgTgfDlg::UpdateAll(bool bSave) {
  UpdateData(bSave);
  ui.IDC_AUSG_TGF_GRID_TEXT->TransferData(bSave);
  ui.IDC_AUSG_TGF_GRID_GRAPHICS->TransferData(bSave);
}

// ---- CPileAusgVerdDlg ------------------------------------------------------------------

CPileAusgVerdDlg::CPileAusgVerdDlg(QWidget* parent) : CDlgBasePile(IDD_PILE_AUSG_VERD, parent) { ui.setupUi(this); }

bool CPileAusgVerdDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PileAusgVerd", this);
  // Without a position the grid is not attached, and its TransferData returns at once.
  if (m_pData) AttachGrid(ui.IDC_AUSG_VERD_GRID, m_pData);
  return true;
}

void CPileAusgVerdDlg::OnOK() {
  UpdateAll(true);
  EndDialog(IDOK);
}

void CPileAusgVerdDlg::UpdateAll(bool bSave) {
  UpdateData(bSave);
  ui.IDC_AUSG_VERD_GRID->TransferData(bSave);
}

bool CPileAusgDlg::OnHelpInfo() {
  CPileDlg::ShowHelpOfTab(this, CPileDlg::kSettingsTab);
  return true;
}

bool CPileAusgTgfDlg::OnHelpInfo() {
  CPileDlg::ShowHelpOfTab(this, CPileDlg::kSettingsTab);
  return true;
}

bool CPileAusgVerdDlg::OnHelpInfo() {
  CPileDlg::ShowHelpOfTab(this, CPileDlg::kSettingsTab);
  return true;
}
