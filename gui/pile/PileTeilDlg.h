// CPileTeilDlg: "Teilsicherheitsbeiwerte auf Widerstandsseite", the nine
// partial safety factors of the resistances on a private copy of the
// position, which OK copies back as a whole.
#pragma once
#include <memory>

#include "gui/framework/DlgBase.h"
#include "host/PileData.h"
#include "ui_pile_teil_5005.h"

class CPileTeilDlg : public CDlgBasePile {
  Q_OBJECT

 public:
  explicit CPileTeilDlg(QWidget* parent = nullptr);
  ~CPileTeilDlg() override;
  const char* RuntimeClassName() const override { return "CPileTeilDlg"; }

  bool OnInitDialog() override;
  void OnOK() override;
  // F1: the help of the loads page it is opened from.
  bool OnHelpInfo() override;
  void UpdateAll(bool bSave);

  CPileData& GetEditData() { return *m_pEditData; }

  Ui::IDD_PILE_TEIL ui;

 private:
  std::unique_ptr<CPileData> m_pEditData;
};
