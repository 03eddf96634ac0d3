/*
 * Runs a results dialog in one of two modes, told apart by m_bRefusal. FillResultTree lists the
 * entries of m_pResults in a tree; selecting one goes through OnSelChangedTree to ShowEntry, which
 * fills the table, the message and the path, and then passes the entry's code to m_pData for the
 * preview. ShowNoResults instead puts the reasons of a refused calculation into the table, where
 * RefusalItem, UpdateJump and OnJumpToInput lead from a line to its input. The tree's user data
 * holds entry codes, the table's holds indexes into the refusal's items.
 */
#include "gui/pile/CommonResultsDlg.h"

#include <QHeaderView>
#include <QPalette>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "host/BaseData.h"
#include "graphics/PlotCanvas.h"
#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "gui/framework/ImageList.h"
#include "gui/pile/LiveDialogs.h"
#include "platform/base/PathEdge.h"
#include "host/PileResults.h"
#include "platform/process/Process.h"
#include "progdb/ProgDB.h"
#include "platform/translate/TXL.h"
#include "gui/framework/TreePaths.h"
#include "gui/pile/dialog_ids.h"

namespace {

QString Tr(const char* text) {
  return QString::fromStdString(pile::Translate("fermo_i_common", "CommonResultsDlg", text));
}

// An icon id, not a position in m_Images: ShowEntry has GetImageIndex turn it into one.
constexpr int kRowIcon = 519;

// The search goes on behind the inserted text, so a replacement may contain the searched text:
// "\n" to "\r\n" ends instead of finding its own line feed again. An empty search string must not
// be passed, as it matches everywhere.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

}  // namespace

CCommonResultsDlg::CCommonResultsDlg(QWidget* parent) : CDlgBase(IDD_COMMON_RESULTS, parent) {
  ui.setupUi(this);
  QTreeWidget* tree = ui.IDC_RESULTS_TREE;
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  QTreeWidget* list = ui.IDC_RESULTS_LIST;
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(false);
  // Keeps the last column at the width ShowEntry gives it.
  list->header()->setStretchLastSection(false);
  list->setIconSize(QSize(16, 16));
  list->setColumnCount(0);
  // The current item also becomes null when the tree is emptied; there is then no entry to show.
  connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current) OnSelChangedTree();
  });
  OnCommandId(IDC_RESULTS_DOCUMENT, [this] { OnCreateResultDocument(); });
  OnCommandId(IDC_RESULTS_EXTRA, [this] { OnOpenExtraFiles(); });
  OnCommandId(IDC_RESULTS_JUMP, [this] { OnJumpToInput(); });
  // A double click or Enter on a line of a refusal leads to its input.
  connect(list, &QTreeWidget::itemActivated, this, [this] { OnJumpToInput(); });
  connect(list, &QTreeWidget::currentItemChanged, this, [this] { UpdateJump(); });
}

bool CCommonResultsDlg::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", "CommonResultsDlg", this);
  // Set after the dialog's translation, so this text is the one that stays.
  ui.IDC_RESULTS_DOCUMENT->setText(Tr("Ergebnisdokument erzeugen"));
  // Indexes from GetImageIndex are used on this list, so both have to come from the same database.
  // m_pData should therefore be set before the dialog is initialised.
  m_Images = ProgramImageList(m_pData ? m_pData->GetProgDB() : g_ProgDB());
  ui.IDC_RESULTS_TREE->setIconSize(QSize(16, 16));
  return false;
}

void CCommonResultsDlg::DoDataExchange(CDataExchange& dx) { dx.Text(ui.IDC_RESULTS_PATH, m_strPath); }

// Without results the dialog stays as it is. The table is not filled here but by the selection
// handler, once the first entry becomes current.
void CCommonResultsDlg::FillResultTree(bool bExpand) {
  if (!m_pResults) return;
  // Cleared before UpdateJump, which reads it to hide the jump button and enable the document
  // button again.
  m_bRefusal = false;
  UpdateJump();
  QTreeWidget* tree = ui.IDC_RESULTS_TREE;
  TreeDeleteAll(tree);
  CProgDB& db = m_pData ? m_pData->GetProgDB() : g_ProgDB();
  QTreeWidgetItem* first = nullptr;
  QTreeWidgetItem* last = nullptr;
  for (const ResultEntry& entry : m_pResults->entries) {
    QTreeWidgetItem* node = nullptr;
    // Each entry goes in behind the one inserted before it, which keeps the order of the results.
    // One that can't be inserted is skipped and leaves first and last on valid nodes.
    if (!TreeInsertPathTrimmed(&node, entry.title, entry.code, db.GetImageIndex(entry.icon), tree,
                               last ? TreeInsertAfter(last) : TreeInsertAfter::Last(), true, &m_Images))
      continue;
    if (!first) first = node;
    last = node;
    // Titles are paths split by backslashes: "A" is a top node and gets bold type, "A\B" lies
    // below it and does not.
    if (entry.title.find('\\') == std::string::npos) {
      QFont font = node->font(0);
      font.setBold(true);
      node->setFont(0, font);
      tree->scrollToItem(node);
      if (bExpand) node->setExpanded(true);
    }
    if (entry.visible) tree->scrollToItem(node);
  }
  // Fires OnSelChangedTree, so m_pData takes over the first entry's code here, whatever was
  // selected before.
  if (first) tree->setCurrentItem(first);
  QPalette palette = tree->palette();
  palette.setColor(QPalette::Base, Qt::white);
  tree->setPalette(palette);
  TreeRedraw(tree);
  UpdateData(false);
}

void CCommonResultsDlg::ShowNoResults() {
  // Null stands for plain missing results: either there is no data or the refusal has no items.
  // All that follows chooses its texts by this pointer.
  const CPlauCtrlV2* refusal = m_pData && !m_pData->m_Refusal.m_Items.empty() ? &m_pData->m_Refusal : nullptr;
  m_bRefusal = refusal != nullptr;
  QTreeWidget* tree = ui.IDC_RESULTS_TREE;
  TreeDeleteAll(tree);
  QTreeWidgetItem* top =
      TreeInsertItem(refusal ? Tr("Berechnung abgebrochen") : Tr("Keine Rechenergebnisse"), nullptr, tree,
                     TreeInsertAfter::Last());
  // Nothing of the last entry may stay beside it.
  QTreeWidget* list = ui.IDC_RESULTS_LIST;
  list->clear();
  list->setColumnCount(0);
  m_strMessage.clear();
  ui.IDC_RESULTS_MESSAGE->clear();
  ui.IDC_RESULTS_MESSAGE->hide();
  m_strPath.clear();
  if (refusal) {
    // Where the results would be, why there are none.
    QFont font = top->font(0);
    font.setBold(true);
    top->setFont(0, font);
    list->setColumnCount(1);
    list->setHeaderLabels({Tr("Grund")});
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    for (size_t i = 0; i < refusal->m_Items.size(); ++i) {
      auto* line = new QTreeWidgetItem(list);
      line->setText(0, QString::fromStdString(refusal->m_Items[i].text));
      line->setIcon(0, error);
      // The index into m_Refusal.m_Items, by which RefusalItem finds the item again.
      line->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    // At least the full visible width, more for a longer text. The cast is needed because
    // QTreeWidget's own sizeHintForColumn is protected, while the base class has it public.
    list->setColumnWidth(0, std::max(list->viewport()->width(), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(0)));
    list->setCurrentItem(list->topLevelItem(0));
    m_strMessage = m_pData->m_strResultMessage;
    ui.IDC_RESULTS_MESSAGE->setPlainText(QString::fromStdString(m_strMessage));
    ui.IDC_RESULTS_MESSAGE->setVisible(!m_strMessage.empty());
    m_strPath = Tr("Berechnung abgebrochen").toStdString();
  }
  UpdateJump();
  UpdateData(false);
  // The preview's result page says so too.
  if (m_pData && m_pResultGraph) {
    // No entry is selected any more. If code 7 was shown before, choosing 7 again later differs
    // from -1 and so redraws the preview.
    m_pData->m_nResultCode = -1;
    m_pData->ShowNoResults(m_pResultGraph);
    // Painted once, the text would go with the next repaint: it stays the
    // page's title until a diagram clears it.
    m_pResultGraph->SetTitle(
        pile::Translate("fermo_i_common", "BaseData", "Es liegen keine Rechenergebnisse vor..."), 5, 15);
  }
}

// Null unless a refusal is shown and its current line has a target. The pointer goes into
// m_pData's own vector and holds only until that is refilled.
const CPlauCtrlV2::CPlauItem* CCommonResultsDlg::RefusalItem() const {
  if (!m_bRefusal || !m_pData) return nullptr;
  const QTreeWidgetItem* line = ui.IDC_RESULTS_LIST->currentItem();
  // Without a current line the index is -1, which the range check below turns away.
  const int index = line ? line->data(0, Qt::UserRole).toInt() : -1;
  const std::vector<CPlauCtrlV2::CPlauItem>& items = m_pData->m_Refusal.m_Items;
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<size_t>(index)].HasTarget() ? &items[static_cast<size_t>(index)] : nullptr;
}

void CCommonResultsDlg::UpdateJump() {
  ui.IDC_RESULTS_JUMP->setVisible(m_bRefusal);
  ui.IDC_RESULTS_JUMP->setEnabled(RefusalItem() != nullptr);
  // A refused calculation makes no report: the button says why instead of
  // doing nothing.
  QPushButton* document = ui.IDC_RESULTS_DOCUMENT;
  const QString why = m_bRefusal && m_pData ? Tr("Kein Ergebnisdokument: ") +
                                                  QString::fromStdString(m_pData->m_Refusal.RefusalMessage())
                                            : QString();
  document->setEnabled(!m_bRefusal);
  document->setToolTip(why);
  document->setStatusTip(why);
}

void CCommonResultsDlg::OnJumpToInput() {
  const CPlauCtrlV2::CPlauItem* item = RefusalItem();
  // A double click gets here even while the jump button is disabled, so a line without a target
  // must be caught.
  if (!item) return;
  // The jump changes the tab, which may calculate again and refill the
  // refusal: it goes with copies.
  const CPlauCtrlV2::CPlauItem chosen = *item;
  CPlauCtrlV2 refusal = m_pData->m_Refusal;
  refusal.JumpToItem(chosen);
}

void CCommonResultsDlg::OnSelChangedTree() {
  if (!m_pResults) return;
  QTreeWidgetItem* node = ui.IDC_RESULTS_TREE->currentItem();
  if (!node) return;
  const int code = node->data(0, Qt::UserRole).toInt();
  for (const ResultEntry& entry : m_pResults->entries) {
    // The first entry with the code wins; a later duplicate would not be shown.
    if (entry.code != code) continue;
    ShowEntry(entry);
    if (g_ShowRtfTip) g_ShowRtfTip(entry.tipFile.c_str());
    break;
  }
  // The preview is redrawn only for a changed code, and the code is stored before the drawing
  // calls. With m_bGraphicRefresh off it is still stored.
  if (m_pData && code != m_pData->m_nResultCode) {
    m_pData->m_nResultCode = code;
    if (m_bGraphicRefresh) {
      m_pData->UpdatePreview(0);
      m_pData->DrawSystem2D(0);
      m_pData->DrawSystem3D(0);
    }
  }
  UpdateData(false);
}

void CCommonResultsDlg::ShowEntry(const ResultEntry& entry) {
  // The first row sets the column count. If it has 3 cells, a row of 5 loses its last two.
  const size_t n = entry.rows.empty() ? 0 : entry.rows.front().size();
  QTreeWidget* list = ui.IDC_RESULTS_LIST;
  list->clear();
  // Exactly the entry's columns, also when the one before had more.
  list->setColumnCount(static_cast<int>(n));
  QStringList titles;
  for (size_t c = 0; c < n; ++c) titles << (c == 0 ? Tr("Größe") : c == 1 ? Tr("Wert") : QStringLiteral(" "));
  list->setHeaderLabels(titles);
  // The columns' widths, or wider where a text would be cut off.
  for (size_t c = 0; c < n; ++c) list->setColumnWidth(static_cast<int>(c), c == 0 ? 170 : 150);
  CProgDB& db = m_pData ? m_pData->GetProgDB() : g_ProgDB();
  const int image = db.GetImageIndex(kRowIcon);
  if (n > 0) {
    for (const std::vector<std::string>& row : entry.rows) {
      auto* item = new QTreeWidgetItem(list);
      // A row shorter than the first shows its missing cells empty.
      for (size_t c = 0; c < n && c < row.size(); ++c) item->setText(static_cast<int>(c), QString::fromStdString(row[c]));
      if (image >= 0 && image < static_cast<int>(m_Images.size())) item->setIcon(0, m_Images[static_cast<size_t>(image)]);
    }
    // The widest text with a gap before the next column: a text that ends
    // at the column's edge reads as cut off.
    const int gap = list->fontMetrics().averageCharWidth() * 2;
    // Widths only grow here: with a gap of 14, a hint of 180 widens the first column from 170 to
    // 194, while a hint of 90 leaves it at 170.
    for (size_t c = 0; c < n; ++c) {
      const int col = static_cast<int>(c);
      const int least = list->columnWidth(col);
      list->setColumnWidth(col, std::max(least, static_cast<QAbstractItemView*>(list)->sizeHintForColumn(col) + gap));
    }
  }
  // The message's lines end in carriage return and line feed, whatever the
  // solver wrote; the results keep their own text.
  std::string text = m_pResults ? m_pResults->message : std::string();
  // Carriage returns go first, or an existing "\r\n" would become "\r\r\n". The paragraph marks
  // come last for the same reason: their "\r\n" must not pass through the line feed step.
  std::erase(text, '\r');
  ReplaceAll(text, "\n", "\r\n");
  ReplaceAll(text, "{\\par \\pard}", "\r\n");
  m_strMessage = text;
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ui.IDC_RESULTS_MESSAGE->setPlainText(shown);
  ui.IDC_RESULTS_MESSAGE->setVisible(!text.empty());
  m_strPath = entry.title;
  UpdateData(false);
}

void CCommonResultsDlg::SetExtraFiles(bool bShow, const std::vector<std::string>& files) {
  ui.IDC_RESULTS_EXTRA->setVisible(bShow);
  m_ExtraFiles = files;
}

void CCommonResultsDlg::OnOpenExtraFiles() {
  for (const std::string& file : m_ExtraFiles) pile::process::OpenWithShell(pile::FromStoredPath(file));
}

// The selection is saved, both codes are reset after the output, and then only m_nResultCode is
// restored. With entry 7 selected, the redraw starts with m_nResultCode at 7 and
// m_nDrawnResultCode at -1. If nothing was selected, both stay at -1 and nothing is redrawn.
void CCommonResultsDlg::OnCreateResultDocument() {
  UpdateData(true);
  if (!m_pData) return;
  const int selected = m_pData->m_nResultCode;
  m_pData->PrepareOutput();
  m_pData->OpenOutput();
  m_pData->m_nResultCode = -1;
  m_pData->m_nDrawnResultCode = -1;
  if (selected != -1) {
    m_pData->m_nResultCode = selected;
    if (m_bGraphicRefresh) {
      m_pData->UpdatePreview(0);
      m_pData->DrawSystem2D(0);
      m_pData->DrawSystem3D(0);
    }
  }
}
