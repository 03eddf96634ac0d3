// The older plausibility dialog in a window (form 518): the message texts
// as a tree (a backslash in a text opens a level), every one with the error
// icon, and "OK". It offers no jump and no calculation, and its texts are
// not translated.
#pragma once
#include <QIcon>
#include <string>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "ui_plau_518.h"

class CPlausibilitaetDlgWindow : public CDlgBase {
  Q_OBJECT

 public:
  // One entry: kind (always 1), text, icon (always 0, the error icon).
  struct PlauMessage {
    int kind = 1;
    std::string text;
    int icon = 0;
  };

  explicit CPlausibilitaetDlgWindow(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CPlausibilitaetDlg"; }
  void SetData(CBaseData*) override {}
  // The answer nobody gives in a run without a user.
  int NonInteractiveAnswer() const override;

  void SetMessages(const std::vector<std::string>& messages);
  bool OnInitDialog() override;

  Ui::IDD_PLAU ui;
  std::vector<PlauMessage> m_Items;

 private:
  std::vector<QIcon> m_Images;
};
