#include "gui/pile/PlauDlgWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "gui/framework/FormGlue.h"
#include "platform/translate/TXL.h"
#include "gui/framework/TreePaths.h"
#include "gui/pile/dialog_ids.h"

namespace {

// A tree's lines measured at the width their column gives them, so that
// wrapped text gets the height it takes (a tree view measures its lines
// without their width).
class WrappingLines : public QStyledItemDelegate {
 public:
  explicit WrappingLines(QTreeView* tree) : QStyledItemDelegate(tree), m_Tree(tree) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem wrapped = option;
    int depth = m_Tree->rootIsDecorated() ? 1 : 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
    // The style wraps only within a valid rectangle: its height is what is
    // asked for.
    wrapped.rect = QRect(0, 0, std::max(1, m_Tree->columnWidth(index.column()) - depth * m_Tree->indentation()), 1);
    return QStyledItemDelegate::sizeHint(wrapped, index);
  }

 private:
  QTreeView* m_Tree;
};

}  // namespace

CPlauDlgWindow::CPlauDlgWindow(CPlauCtrlV2& items, QWidget* parent) : CDlgBase(IDD_PLAU, parent), m_Items(items) {
  ui.setupUi(this);
  QTreeWidget* tree = ui.IDC_PLAU_TREE;
  tree->setHeaderHidden(true);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setIconSize(QSize(24, 24));
  // A long message (a field's name and the reason) is read whole: it
  // wraps, its line as high as its text.
  tree->setWordWrap(true);
  tree->setTextElideMode(Qt::ElideNone);
  tree->header()->setSectionResizeMode(QHeaderView::Stretch);
  tree->setItemDelegate(new WrappingLines(tree));
  connect(tree->header(), &QHeaderView::sectionResized, tree, [tree] { tree->doItemsLayout(); });
  connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnJumpChoice(); });
  OnCommandId(IDC_PLAU_JUMP, [this] { OnJumpChoice(); });
  OnCommandId(IDC_PLAU_START, [this] { EndDialog(CPlauCtrlV2::CPlauDlg::kStartCalculation); });
}

const CPlauCtrlV2::CPlauItem* CPlauDlgWindow::ItemOfNode(const QTreeWidgetItem* node) const {
  // Nodes keep the item's index + 1: a level made only to group holds 0.
  const int index = node ? node->data(0, Qt::UserRole).toInt() - 1 : -1;
  if (index < 0 || index >= static_cast<int>(m_Items.m_Items.size())) return nullptr;
  return &m_Items.m_Items[static_cast<size_t>(index)];
}

bool CPlauDlgWindow::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", "PlauCtrlV2", this);
  // A refused calculation's list says so in its title.
  setWindowTitle(QString::fromStdString(m_Items.m_strCaption.empty()
                                            ? pile::Translate("fermo_i_common", "PlauCtrlV2", "Plausibilitätskontrolle v.2.0")
                                            : m_Items.m_strCaption));

  QTreeWidget* tree = ui.IDC_PLAU_TREE;
  TreeDeleteAll(tree);
  if (m_Images.empty())
    m_Images = {style()->standardIcon(QStyle::SP_MessageBoxCritical), style()->standardIcon(QStyle::SP_MessageBoxWarning)};

  QTreeWidgetItem* first = nullptr;
  QTreeWidgetItem* last = nullptr;
  for (size_t i = 0; i < m_Items.m_Items.size(); ++i) {
    const CPlauCtrlV2::CPlauItem& item = m_Items.m_Items[i];
    QTreeWidgetItem* node = nullptr;
    if (!TreeInsertPath(&node, item.text, tree, last ? TreeInsertAfter(last) : TreeInsertAfter::Last(), true)) continue;
    if (node->data(0, Qt::UserRole).toInt() != 0) {
      // Another message of the same text (or the same but for case): it
      // gets a leaf of its own instead of taking the earlier one's.
      node = TreeInsertItem(node->text(0), node->parent(), tree, last);
    }
    node->setData(0, Qt::UserRole, static_cast<int>(i) + 1);
    node->setIcon(0, m_Images[static_cast<size_t>(item.icon % 2)]);
    // Levels made on the way show the first image.
    for (QTreeWidgetItem* p = node->parent(); p && p->icon(0).isNull(); p = p->parent()) p->setIcon(0, m_Images[0]);
    if (!first) first = node;
    last = node;
  }
  if (first) {
    tree->setCurrentItem(first);
    tree->scrollToItem(first);
  }
  TreeRedraw(tree);
  UpdateData(false);

  ui.IDC_PLAU_JUMP->show();
  ui.IDOK->hide();
  ui.IDCANCEL->show();
  for (QWidget* w : {static_cast<QWidget*>(ui.IDC_PLAU_ERRORS), static_cast<QWidget*>(ui.IDC_PLAU_WARNINGS),
                     static_cast<QWidget*>(ui.IDC_PLAU_ERRORS_LABEL), static_cast<QWidget*>(ui.IDC_PLAU_WARNINGS_LABEL)})
    w->show();
  ui.IDC_PLAU_JUMP->setEnabled(false);
  const int errors = m_Items.GetErrorCount();
  ui.IDC_PLAU_ERRORS->setText(QString::number(errors));
  ui.IDC_PLAU_WARNINGS->setText(QString::number(m_Items.GetWarningCount()));
  ui.IDCANCEL->setVisible(errors != 0);
  ui.IDC_PLAU_START->setVisible(errors == 0);
  OnSelChanged();
  UpdateData(false);
  SetWindowFontBold(g_FontCache(), ui.IDC_PLAU_CAPTION);
  return true;
}

void CPlauDlgWindow::OnSelChanged() {
  const CPlauCtrlV2::CPlauItem* item = ItemOfNode(ui.IDC_PLAU_TREE->currentItem());
  ui.IDC_PLAU_JUMP->setEnabled(item && item->HasTarget());
}

void CPlauDlgWindow::OnJumpChoice() {
  // Only a message that leads to an input can be chosen.
  const CPlauCtrlV2::CPlauItem* item = ItemOfNode(ui.IDC_PLAU_TREE->currentItem());
  if (!item || !item->HasTarget()) return;
  m_Selected = *item;
  EndDialog(IDOK);
}

void CPlauDlgWindow::OnOK() { OnJumpChoice(); }

void CPlauDlgWindow::keyPressEvent(QKeyEvent* e) {
  // The default button is hidden, and a dialog passes Enter only to a
  // shown one: Enter chooses here.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    OnCommand(IDOK);
    return;
  }
  CDlgBase::keyPressEvent(e);
}
