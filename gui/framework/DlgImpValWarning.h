// CDlgImpValWarning: "Wertübernahme", the values taken over from other
// positions that can no longer be found. Each line is a backslash path
// (position file, folders of its exports, the value); equal levels are
// shared without regard to case. The engineer removes references through
// the context menu ("Übernahme entfernen": the chosen item and every line
// below it) or all at once ("Alle entfernen", which ends as OK); a removed
// line comes back empty after OK. The dialog's texts are not translated.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "ui_imp_val_warning_562.h"

class QTreeWidgetItem;

class CDlgImpValWarning : public CDlgBase {
  Q_OBJECT

 public:
  static constexpr unsigned kRemoveCommand = 1;

  explicit CDlgImpValWarning(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CDlgImpValWarning"; }
  void SetData(CBaseData*) override {}

  bool OnInitDialog() override;
  // The tree of the non-empty lines, every level expanded, the first item
  // selected.
  void FillTree();
  // Empties every line of the item and of the items below it, then fills
  // the tree again.
  void RemoveItem(QTreeWidgetItem* item);
  void OnRemoveAll();
  // The lines a tree item stands for (an item made only to group: none).
  std::vector<size_t> LinesOf(QTreeWidgetItem* item) const;

  Ui::IDD_IMPVAL_WARNING ui;
  std::vector<std::string> m_Lines;

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The same line given twice shows one item, which stands for both.
  std::unordered_map<QTreeWidgetItem*, std::vector<size_t>> m_LinesOfItem;
};

namespace pile::dialogs {

// Shows the lines in the dialog, over the active window. IDOK or IDCANCEL;
// after IDOK the lines are as the engineer left them. A run without a user
// answers IDCANCEL and leaves them.
int RunImpValWarningDialog(std::vector<std::string>& lines);

}  // namespace pile::dialogs
