// The output option dialogs of the settings page: the report's switches
// with their presets (5002), the switches of the deep slip joint (5013),
// and the compaction earth pressure (5015). The first two edit a private
// copy of the position, which OK copies back; the third edits the position
// itself, so what its grid stored stays also on Cancel.
#pragma once
#include <memory>

#include "gui/framework/DlgBase.h"
#include "host/PileData.h"
#include "ui_pile_ausg_5002.h"
#include "ui_pile_ausg_tgf_5013.h"
#include "ui_pile_ausg_verd_5015.h"

class CPileAusgDlg : public CDlgBasePile {
  Q_OBJECT

 public:
  enum Preset { kUser, kMinimal, kOptimal, kMaximal };

  explicit CPileAusgDlg(QWidget* parent = nullptr);
  ~CPileAusgDlg() override;
  const char* RuntimeClassName() const override { return "CPileAusgDlg"; }

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;
  // F1: the help of the settings page it is opened from.
  bool OnHelpInfo() override;
  // The switches of a preset (0 the user's own) into the copy; from the
  // combo also the sketch switches it stands for. Fields of the deep slip
  // joint never change.
  void ApplyPreset(int preset, bool bFromCombo);
  void OnSelChangePreset(int index);
  void OnGeneralSettings();
  void UpdateAll(bool bSave);
  // The copy's preset in the combo and its switches in both grids.
  void ShowSwitches();

  CPileData& GetCopy() { return *m_pCopy; }

  Ui::IDD_PILE_AUSG ui;
  OutputOptions m_PresetUser, m_PresetMinimal, m_PresetOptimal, m_PresetMaximal;

 private:
  std::unique_ptr<CPileData> m_pCopy;
};

class CPileAusgTgfDlg : public CDlgBasePile {
  Q_OBJECT

 public:
  explicit CPileAusgTgfDlg(QWidget* parent = nullptr);
  ~CPileAusgTgfDlg() override;
  const char* RuntimeClassName() const override { return "CPileAusgTgfDlg"; }

  bool OnInitDialog() override;
  void OnOK() override;
  // F1: the help of the settings page it is opened from.
  bool OnHelpInfo() override;
  void UpdateAll(bool bSave);

  CPileData& GetCopy() { return *m_pCopy; }

  Ui::IDD_PILE_AUSG_TGF ui;

 private:
  std::unique_ptr<CPileData> m_pCopy;
};

class CPileAusgVerdDlg : public CDlgBasePile {
  Q_OBJECT

 public:
  explicit CPileAusgVerdDlg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CPileAusgVerdDlg"; }

  bool OnInitDialog() override;
  void OnOK() override;
  // F1: the help of the settings page it is opened from.
  bool OnHelpInfo() override;
  void UpdateAll(bool bSave);

  Ui::IDD_PILE_AUSG_VERD ui;
};
