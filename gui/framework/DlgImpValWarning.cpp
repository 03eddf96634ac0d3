/*
 * Shows the lines as a tree of paths and empties those the engineer removes.
 * RunImpValWarningDialog works on a copy: OnInitDialog fills the tree from m_Lines, a removal
 * empties entries there, and the caller's vector is replaced only after IDOK. Lines are emptied
 * and not erased, so the indices that m_LinesOfItem keeps for an item stay positions in the
 * caller's vector.
 */
#include "gui/framework/DlgImpValWarning.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "platform/choice/Choice.h"
#include "grid/MenuCreator.h"
#include "grid/MenuRunner.h"
#include "gui/framework/TreePaths.h"
#include "gui/framework/framework_ids.h"

CDlgImpValWarning::CDlgImpValWarning(QWidget* parent) : CDlgBase(IDD_IMPVAL_WARNING, parent) {
  ui.setupUi(this);
  QTreeWidget* tree = ui.IDC_IMPVAL_TREE;
  tree->setRootIsDecorated(true);
  tree->setItemsExpandable(true);
  // As the tree of the system: a right press does not move the selection.
  tree->viewport()->installEventFilter(this);
  OnCommandId(IDC_IMPVAL_REMOVE_ALL, [this] { OnRemoveAll(); });
  pile::grid::InstallMenuRunner();
}

bool CDlgImpValWarning::OnInitDialog() {
  CDlgBase::OnInitDialog();
  FillTree();
  return true;
}

void CDlgImpValWarning::FillTree() {
  QTreeWidget* tree = ui.IDC_IMPVAL_TREE;
  TreeDeleteAll(tree);
  // The keys are addresses of the items just deleted; a new item at an old address would otherwise
  // take over that item's line indices.
  m_LinesOfItem.clear();
  // Thousands of values below one file are found at once.
  TreePathIndex index(true);
  for (size_t i = 0; i < m_Lines.size(); ++i) {
    if (m_Lines[i].empty()) continue;
    QTreeWidgetItem* item = nullptr;
    if (!TreeInsertPath(&item, m_Lines[i], tree, TreeInsertAfter::Last(), index)) continue;
    // A path given at indices 0 and 3 ends as one item holding {0, 3}, so removing it empties both
    // lines.
    m_LinesOfItem[item].push_back(i);
  }
  if (tree->topLevelItemCount() > 0) {
    tree->expandAll();
    tree->setCurrentItem(tree->topLevelItem(0));
  }
  TreeRedraw(tree);
}

std::vector<size_t> CDlgImpValWarning::LinesOf(QTreeWidgetItem* item) const {
  const auto it = m_LinesOfItem.find(item);
  return it == m_LinesOfItem.end() ? std::vector<size_t>() : it->second;
}

void CDlgImpValWarning::RemoveItem(QTreeWidgetItem* item) {
  if (!item) return;
  std::vector<QTreeWidgetItem*> items;
  TreeCollectItems(item, ui.IDC_IMPVAL_TREE, items, true);
  for (QTreeWidgetItem* i : items)
    for (size_t line : LinesOf(i)) m_Lines[line].clear();
  // Comes last because it deletes the tree's items, the one passed in included; neither `item` nor
  // the collected pointers may be used afterwards.
  FillTree();
}

void CDlgImpValWarning::OnRemoveAll() {
  for (std::string& line : m_Lines) line.clear();
  // Ends the dialog directly, without the exchange that OnOK runs first; RemoveItem, in contrast,
  // leaves the dialog open.
  EndDialog(pile::choice::IDOK);
}

void CDlgImpValWarning::contextMenuEvent(QContextMenuEvent* e) {
  QTreeWidget* tree = ui.IDC_IMPVAL_TREE;
  QTreeWidgetItem* item = tree->currentItem();
  // The menu acts on the selected item, not on the one under the mouse; a current item that is not
  // selected gets no menu.
  if (!item || !item->isSelected()) return;
  QPoint at = e->globalPos();
  // From the keyboard: at the selected item.
  if (e->reason() == QContextMenuEvent::Keyboard)
    at = tree->viewport()->mapToGlobal(tree->visualItemRect(item).center());
  CMenuCreator menu;
  menu.AddEntry("Übernahme entfernen", kRemoveCommand, false, false);
  if (menu.TrackPopup(at.x(), at.y(), this) == kRemoveCommand) RemoveItem(item);
}

// The type is tested before the cast, which is valid for mouse events only. The context menu event
// has a type of its own and still gets through.
bool CDlgImpValWarning::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui.IDC_IMPVAL_TREE->viewport() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
       e->type() == QEvent::MouseButtonRelease) &&
      static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
    return true;
  return CDlgBase::eventFilter(watched, e);
}

namespace pile::dialogs {

int RunImpValWarningDialog(std::vector<std::string>& lines) {
  if (!QApplication::instance() || !pile::choice::CurrentHandler()) {
    // Nobody to ask: the lines are logged and stay.
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return pile::choice::AskDialog("CDlgImpValWarning", text, pile::choice::IDCANCEL);
  }
  CDlgImpValWarning dlg(QApplication::activeWindow());
  dlg.m_Lines = lines;
  const int answer = dlg.DoModal();
  if (answer == pile::choice::IDOK) lines = dlg.m_Lines;
  return answer;
}

}  // namespace pile::dialogs
