/*
 * Turns a list of message texts into a tree with icons. SetMessages fills m_Items and OnInitDialog
 * reads it, so texts set later stay unseen until it runs again. Each run of OnInitDialog empties
 * the tree first.
 */
#include "gui/pile/PlausibilitaetDlgWindow.h"

#include <QStyle>
#include <QTreeWidget>

#include "platform/choice/Choice.h"
#include "gui/framework/TreePaths.h"
#include "gui/pile/dialog_ids.h"

CPlausibilitaetDlgWindow::CPlausibilitaetDlgWindow(QWidget* parent) : CDlgBase(IDD_PLAU, parent) {
  ui.setupUi(this);
  ui.IDC_PLAU_TREE->setHeaderHidden(true);
  ui.IDC_PLAU_TREE->setIconSize(QSize(16, 16));
}

int CPlausibilitaetDlgWindow::NonInteractiveAnswer() const { return pile::choice::IDOK; }

void CPlausibilitaetDlgWindow::SetMessages(const std::vector<std::string>& messages) {
  m_Items.clear();
  for (const std::string& text : messages) m_Items.push_back({1, text, 0});
}

bool CPlausibilitaetDlgWindow::OnInitDialog() {
  CDlgBase::OnInitDialog();
  QTreeWidget* tree = ui.IDC_PLAU_TREE;
  TreeDeleteAll(tree);
  if (m_Images.empty())
    m_Images = {style()->standardIcon(QStyle::SP_MessageBoxCritical), style()->standardIcon(QStyle::SP_MessageBoxWarning)};
  QTreeWidgetItem* last = nullptr;
  for (size_t i = 0; i < m_Items.size(); ++i) {
    QTreeWidgetItem* node = nullptr;
    // A text that cannot be inserted is skipped, and `last` keeps the previous good node as the
    // anchor for the next one.
    if (!TreeInsertPath(&node, m_Items[i].text, tree, last ? TreeInsertAfter(last) : TreeInsertAfter::Last(), true))
      continue;
    node->setData(0, Qt::UserRole, static_cast<int>(i));
    const QIcon& icon = m_Images[static_cast<size_t>(m_Items[i].icon % 2)];
    // Climbs only as far as the first ancestor that has an icon, so an icon set for an earlier
    // message stays.
    for (QTreeWidgetItem* n = node; n && n->icon(0).isNull(); n = n->parent()) n->setIcon(0, icon);
    last = node;
  }
  if (last) tree->scrollToItem(last);
  TreeRedraw(tree);
  ui.IDC_PLAU_JUMP->hide();
  // It starts nothing: the button has no use here.
  ui.IDC_PLAU_START->hide();
  UpdateData(false);
  return true;
}
