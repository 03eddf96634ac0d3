// The plausibility dialog in a window (form 518): the messages as a tree
// (a backslash in a text opens a level), the counts of errors and
// warnings, and the buttons the counts allow. Ends with IDOK when an input
// was chosen to jump to, 3 to start the calculation, IDCANCEL otherwise.
#pragma once
#include <QIcon>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "host/PlauCtrlV2.h"
#include "ui_plau_518.h"

class QTreeWidgetItem;

class CPlauDlgWindow : public CDlgBase {
  Q_OBJECT

 public:
  CPlauDlgWindow(CPlauCtrlV2& items, QWidget* parent);
  const char* RuntimeClassName() const override { return "CPlauDlg"; }
  void SetData(CBaseData*) override {}

  bool OnInitDialog() override;
  // Button 1 and Enter: the jump choice.
  void OnOK() override;
  const CPlauCtrlV2::CPlauItem& GetSelectedItem() const { return m_Selected; }
  // The item a tree node stands for; null for a node that only groups.
  const CPlauCtrlV2::CPlauItem* ItemOfNode(const QTreeWidgetItem* node) const;

  Ui::IDD_PLAU ui;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnJumpChoice();
  void OnSelChanged();

  CPlauCtrlV2& m_Items;
  CPlauCtrlV2::CPlauItem m_Selected;
  std::vector<QIcon> m_Images;
};
