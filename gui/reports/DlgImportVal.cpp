/*
 * Lets the user pick values that other positions of the project export and puts them into the
 * variable table of the current one. A shared base lists the positions and shows the exports of
 * the selected one as a tree, whose leaves carry the number of their record in m_Exports. The
 * first dialog gathers many values in a grid, mirrors them in m_Chosen and brings the table in
 * line with them on OK. The second picks a single value, remembers where it was found, and leaves
 * writing it to a separate call after OK.
 */
#include "gui/reports/DlgImportVal.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include "host/BaseData.h"
#include "gui/framework/Help.h"
#include "platform/choice/Choice.h"
#include "gui/framework/FormGlue.h"
#include "gui/framework/ImageList.h"
#include "progdb/ProgDB.h"
#include "reports/ReportOutput.h"
#include "platform/translate/TXL.h"
#include "gui/framework/TreePaths.h"
#include "gui/reports/report_ids.h"

using pile::reports::EqualNoCase;

namespace {

// The icon of a value leaf.
constexpr int kValueIcon = 173;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Bold type marks a leaf whose value is taken. Taking and releasing both test it first, so a value
// taken twice goes into the grid once.
bool IsBold(QTreeWidgetItem* item) { return item->font(0).bold(); }
void SetBold(QTreeWidgetItem* item, bool bold) {
  QFont font = item->font(0);
  font.setBold(bold);
  item->setFont(0, font);
}

}  // namespace

// --- The shared list and tree ------------------------------------------------------

CDlgImportValBase::CDlgImportValBase(int templateId, QWidget* parent) : CDlgBase(templateId, parent) {}

// Must run before the list is filled or a position selected, since the other methods work through
// the two pointers set here.
void CDlgImportValBase::SetupLists(QTreeWidget* list, QTreeWidget* tree) {
  m_pList = list;
  m_pTree = tree;
  list->setColumnCount(2);
  list->setHeaderLabels({QString::fromUtf8("Position"), QString::fromUtf8("Programm")});
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setAllColumnsShowFocus(true);
  // 60 and 40 % of the width inside the frame and the scroll bar.
  const int inner = list->width() - 2 * list->frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Dividing by 1.01 leaves a little room: an inner width of 500 gives columns of 297 and 198, 495
  // together.
  list->setColumnWidth(0, static_cast<int>(inner * 0.6 / 1.01));
  list->setColumnWidth(1, static_cast<int>(inner * 0.4 / 1.01));
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnPositionChanged(); });
  tree->setRootIsDecorated(true);
}

// An empty selection, as after the list is cleared, leaves the tree as it stands.
void CDlgImportValBase::OnPositionChanged() {
  if (m_pList->selectedItems().size() == 1) ShowSelectedPosition();
}

// m_Positions is kept beside the rows because a row holds only the name; ShowPositionTree looks up
// the file's path there.
void CDlgImportValBase::FillPositionList() {
  m_pList->clear();
  m_Positions = pile::reports::ListProjectPositions(
      pile::reports::ProjectFolderOf(m_pData ? m_pData->GetReportDocument() : 0));
  CProgDB& db = g_ProgDB();
  const std::vector<QIcon> images = ProgramImageList(db);
  for (const auto& position : m_Positions) {
    auto* row = new QTreeWidgetItem(m_pList, {Q(position.name), Q(pile::reports::ModuleColumnText(*position.module))});
    const int image = db.GetImageIndex(position.module->icon);
    // An index outside the image list leaves the row without an icon.
    if (image >= 0 && image < static_cast<int>(images.size())) row->setIcon(0, images[static_cast<size_t>(image)]);
  }
}

std::string CDlgImportValBase::SelectedPosition() const {
  const auto selected = m_pList->selectedItems();
  return selected.size() == 1 ? selected.front()->text(0).toStdString() : std::string();
}

// The name is compared without regard to case and the first match wins. Unless the list's signals
// are blocked, a changed selection runs OnPositionChanged, which fills the tree. Without a match
// the selection stays as it was and the result is false.
bool CDlgImportValBase::SelectPosition(const std::string& name) {
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pList->topLevelItem(i);
    if (!EqualNoCase(row->text(0).toStdString(), name)) continue;
    m_pList->setCurrentItem(row);
    m_pList->scrollToItem(row);
    return true;
  }
  return false;
}

void CDlgImportValBase::ShowSelectedPosition() {
  const std::string name = SelectedPosition();
  if (name.empty()) {
    TreeDeleteAll(m_pTree);
    m_Exports.clear();
    return;
  }
  ShowPositionTree(name);
}

// Tree and m_Exports are emptied together, because the numbers in the old leaves point into the
// old records.
void CDlgImportValBase::ShowPositionTree(const std::string& name) {
  TreeDeleteAll(m_pTree);
  m_Exports.clear();
  m_strCurrentFile = name + ".kvx";
  std::string path;
  for (const auto& position : m_Positions)
    if (position.name == name) path = position.path;
  const pile::reports::PositionExports exports = pile::reports::ReadPositionExports(path, m_strCurrentFile);
  if (exports.status == pile::reports::PositionExports::kNoExports) {
    // This line gets no record number, so RecordOf gives null for it and it can't be taken.
    TreeInsertItem(Q(pile::reports::NoExportsLine(m_strCurrentFile)), nullptr, m_pTree, TreeInsertAfter::Last());
    return;
  }
  m_Exports = exports.values;
  const std::vector<QIcon> images = ProgramImageList(g_ProgDB());
  TreePathIndex index(false);
  for (std::size_t i = 0; i < exports.labels.size(); ++i) {
    QTreeWidgetItem* leaf = nullptr;
    // A label that can't be inserted is skipped, but i still counts it, so the later leaves keep
    // the number of their own record.
    if (!TreeInsertPath(&leaf, exports.labels[i], m_pTree, TreeInsertAfter::Last(), index)) continue;
    // The number is stored plus one: record 0 is stored as 1, since a node without a number reads
    // as 0.
    leaf->setData(0, Qt::UserRole, static_cast<qlonglong>(i) + 1);
    const int image = g_ProgDB().GetImageIndex(kValueIcon);
    if (image >= 0 && image < static_cast<int>(images.size())) leaf->setIcon(0, images[static_cast<size_t>(image)]);
  }
  m_pTree->expandAll();
}

// The pointer leads into m_Exports and holds only until the next position is shown. A node with
// children gives null even if it carries a number.
const CImportData::ImpVal* CDlgImportValBase::RecordOf(QTreeWidgetItem* item) const {
  if (!item || item->childCount() > 0) return nullptr;
  const qlonglong n = item->data(0, Qt::UserRole).toLongLong();
  if (n < 1 || n > static_cast<qlonglong>(m_Exports.size())) return nullptr;
  return &m_Exports[static_cast<size_t>(n - 1)];
}

// --- CDlgImportVal ------------------------------------------------------------

CDlgImportVal::CDlgImportVal(QWidget* parent) : CDlgImportValBase(IDD_DLG_IMPORTVAL, parent) {
  ui.setupUi(this);
  ui.IDC_IMPORT_GRID->m_pDlg = this;
  ui.IDC_IMPORT_TAKE->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  ui.IDC_IMPORT_RELEASE->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  ui.IDC_IMPORT_RELEASE_ALL->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  OnCommandId(IDC_IMPORT_TAKE, [this] { TakeOver(ui.IDC_IMPORT_TREE->currentItem()); });
  OnCommandId(IDC_IMPORT_RELEASE, [this] { Release(ui.IDC_IMPORT_TREE->currentItem()); });
  OnCommandId(IDC_IMPORT_RELEASE_ALL, [this] { ReleaseAll(); });
  OnCommandId(IDHELP, [this] {
    pile::dialogs::ShowHelpDocument(
        this, pile::Translate("fermo_i_common", "DlgImportVal", "help\\Lastübernahme Einzelwerte.pdf"));
  });
  connect(ui.IDC_IMPORT_TREE, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { OnTreeDoubleClick(item); });
}

bool CDlgImportVal::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", "DlgImportVal", this);
  SetupLists(ui.IDC_IMPORT_POSLIST, ui.IDC_IMPORT_TREE);
  // m_Chosen has to be filled before a position is selected below, because showing its tree sets
  // the taken leaves bold from m_Chosen.
  m_Chosen.clear();
  if (m_pData) {
    CVarDef& varDef = m_pData->GetReportVarDef();
    for (int i = 0; i < varDef.GetCount(); ++i)
      if (auto* e = dynamic_cast<CVarDef::CVarDefImpVal*>(varDef.GetEntry(i)); e && !e->impVal.varPath.empty())
        m_Chosen.push_back(e->impVal);
  }
  ui.IDC_IMPORT_GRID->InitGrid();
  FillPositionList();
  if (!m_Chosen.empty()) {
    const std::string& last = m_Chosen.back().varPath;
    // The part of the path before the first backslash is looked up as the position's name:
    // "12\\Lasten\\G" would select "12". A path without a backslash is looked up whole.
    SelectPosition(last.substr(0, last.find('\\')));
  }
  TransferData(false);
  return true;
}

// Saving reads the grid back into m_Chosen. Loading hands the values to the grid without emptying
// it first, so OnInitDialog does it once, after InitGrid.
void CDlgImportVal::TransferData(bool bSave) {
  if (bSave)
    ui.IDC_IMPORT_GRID->GetValues(m_Chosen);
  else
    for (const CImportData::ImpVal& v : m_Chosen) ui.IDC_IMPORT_GRID->AddValue(v);
  UpdateData(bSave);
}

// The marks come from m_Chosen and not from the grid, so each change of the grid must be followed
// by TransferData(true), or a position shown again would have outdated marks. If several leaves
// are taken, the last one becomes the current item.
void CDlgImportVal::ShowPositionTree(const std::string& name) {
  CDlgImportValBase::ShowPositionTree(name);
  QTreeWidget* tree = ui.IDC_IMPORT_TREE;
  for (QTreeWidgetItem* leaf : Leaves(nullptr)) {
    const CImportData::ImpVal* record = RecordOf(leaf);
    const bool chosen = std::any_of(m_Chosen.begin(), m_Chosen.end(),
                                    [&](const CImportData::ImpVal& v) { return v.varPath == record->varPath; });
    if (!chosen) continue;
    SetBold(leaf, true);
    tree->setCurrentItem(leaf);
  }
}

// Null stands for the whole tree. Nodes without a record are dropped, so callers may use the
// result of RecordOf on these leaves without a test for null.
std::vector<QTreeWidgetItem*> CDlgImportVal::Leaves(QTreeWidgetItem* item) const {
  std::vector<QTreeWidgetItem*> items;
  TreeCollectItems(item, ui.IDC_IMPORT_TREE, items, item != nullptr);
  std::erase_if(items, [this](QTreeWidgetItem* i) { return RecordOf(i) == nullptr; });
  return items;
}

void CDlgImportVal::TakeOverLeaf(QTreeWidgetItem* leaf) {
  if (IsBold(leaf)) return;
  SetBold(leaf, true);
  // A copy is renamed, so m_Exports keeps the exported name and a value released and taken again
  // is named afresh from it.
  CImportData::ImpVal value = *RecordOf(leaf);
  // Two positions may give the same name ("12 A" and "12_A"): the later
  // value gets a number, so neither replaces the other in the parser.
  // The grid holds every value the position keeps after OK.
  value.varName = pile::reports::UniqueImportedName(
      pile::reports::ImportedVariableName(m_strCurrentFile, value.varName), value.varPath,
      ui.IDC_IMPORT_GRID->Values());
  ui.IDC_IMPORT_GRID->AddValue(value);
}

void CDlgImportVal::ReleaseLeaf(QTreeWidgetItem* leaf) {
  if (!IsBold(leaf)) return;
  SetBold(leaf, false);
  // The path identifies the value here, since its name may have been changed when it was taken.
  ui.IDC_IMPORT_GRID->RemoveValue(RecordOf(leaf)->varPath);
}

void CDlgImportVal::TakeOver(QTreeWidgetItem* item) {
  if (!item) return;
  for (QTreeWidgetItem* leaf : Leaves(item)) TakeOverLeaf(leaf);
  TransferData(true);
}

void CDlgImportVal::Release(QTreeWidgetItem* item) {
  if (!item) return;
  for (QTreeWidgetItem* leaf : Leaves(item)) ReleaseLeaf(leaf);
  TransferData(true);
}

// Only a taken leaf is released by a double click. A group takes whatever is not yet taken below
// it: with one of three leaves bold, the other two are added.
void CDlgImportVal::OnTreeDoubleClick(QTreeWidgetItem* item) {
  if (!item) return;
  if (RecordOf(item) && IsBold(item))
    ReleaseLeaf(item);
  else
    for (QTreeWidgetItem* leaf : Leaves(item)) TakeOverLeaf(leaf);
  TransferData(true);
}

// m_Chosen must be empty before the tree is built again, or the leaves would come back bold.
// Values of positions not shown go as well.
void CDlgImportVal::ReleaseAll() {
  ui.IDC_IMPORT_GRID->RemoveAll();
  TransferData(true);
  ShowSelectedPosition();
}

// Brings the variable table in line with m_Chosen in two passes: entries still chosen are updated
// where they stand and the others removed, then values without an entry are added. Entries of
// other kinds keep their order.
void CDlgImportVal::OnOK() {
  TransferData(true);
  if (!m_pData) {
    EndDialog(IDOK);
    return;
  }
  CVarDef& varDef = m_pData->GetReportVarDef();
  auto chosen = [this](const std::string& path) {
    return std::find_if(m_Chosen.begin(), m_Chosen.end(),
                        [&](const CImportData::ImpVal& v) { return EqualNoCase(v.varPath, path); });
  };
  // The index of the entry behind which new values go; -1 means at the end. With heading, A, B, x
  // in the table and only B released, A sets it to 1 and removing B leaves it at 1, so a new value
  // lands at 2, before x.
  int insertion = -1;
  for (int i = 0; i < varDef.GetCount();) {
    auto* e = dynamic_cast<CVarDef::CVarDefImpVal*>(varDef.GetEntry(i));
    if (!e) {
      ++i;
      continue;
    }
    if (chosen(e->impVal.varPath) != m_Chosen.end()) {
      e->impVal = *chosen(e->impVal.varPath);
      insertion = i++;
    } else {
      // i is not advanced, because the next entry has moved into this place.
      varDef.RemoveEntry(i);
      insertion = i - 1;
    }
  }
  for (const CImportData::ImpVal& value : m_Chosen) {
    bool present = false;
    // The search also covers entries added in this loop, so two chosen values with the same path
    // give one entry.
    for (int i = 0; i < varDef.GetCount() && !present; ++i)
      if (auto* e = dynamic_cast<CVarDef::CVarDefImpVal*>(varDef.GetEntry(i)))
        present = EqualNoCase(e->impVal.varPath, value.varPath);
    if (present) continue;
    if (pile::reports::NeedsImportHeading(varDef)) {
      pile::reports::AppendImportHeading(varDef, "DlgImportVal");
      // The heading was appended at the end, so the new values have to follow it there and not the
      // earlier place.
      insertion = varDef.GetCount() - 1;
    }
    auto entry = std::make_unique<CVarDef::CVarDefImpVal>();
    entry->impVal = value;
    if (insertion < 0 || insertion >= varDef.GetCount() - 1) {
      varDef.AddEntry(std::move(entry));
      insertion = varDef.GetCount() - 1;
    } else {
      varDef.InsertEntry(++insertion, std::move(entry));
    }
  }
  m_pData->UpdateVariables();
  EndDialog(IDOK);
}

// --- CDlgSimpleImportVal ---------------------------------------------------------

CDlgSimpleImportVal::CDlgSimpleImportVal(QWidget* parent) : CDlgImportValBase(IDD_DLG_SIMPLE_IMPORTVAL, parent) {
  ui.setupUi(this);
  OnCommandId(IDHELP, [this] { pile::dialogs::ShowHelp(this, "Grundlagen.chm", "Lastübernahme.htm"); });
  connect(ui.IDC_IMPORT_TREE, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
    UpdateData(true);
    // On a node without a record OnOK returns at once, so double-clicking a group leaves the
    // dialog open.
    OnOK();
  });
}

bool CDlgSimpleImportVal::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", "DlgSimpleImportVal", this);
  SetupLists(ui.IDC_IMPORT_POSLIST, ui.IDC_IMPORT_TREE);
  FillPositionList();
  {
    // Selecting the last position must not store it again before the tree
    // path is restored.
    const QSignalBlocker block(ui.IDC_IMPORT_POSLIST);
    SelectPosition(g_LastImportPos);
  }
  // With the signals blocked above, the selection did not fill the tree, so it is filled here;
  // only then can the remembered path be found in it.
  if (!SelectedPosition().empty()) {
    ShowSelectedPosition();
    QTreeWidgetItem* item = nullptr;
    if (!g_LastImportValuePath.empty()) TreeSelectPath(&item, g_LastImportValuePath, ui.IDC_IMPORT_TREE, false);
  }
  return true;
}

// An empty selection keeps the remembered position, so the next opening can still return to it.
void CDlgSimpleImportVal::OnPositionChanged() {
  const std::string name = SelectedPosition();
  if (name.empty()) return;
  g_LastImportPos = name;
  ShowSelectedPosition();
}

// The current item must also be selected and have a record; otherwise the dialog stays open and
// nothing is remembered. The table is only read here, to find a free name.
void CDlgSimpleImportVal::OnOK() {
  QTreeWidgetItem* item = ui.IDC_IMPORT_TREE->currentItem();
  const CImportData::ImpVal* record = item && item->isSelected() ? RecordOf(item) : nullptr;
  if (!record) return;
  m_Chosen = *record;
  TreeGetItemPath(&g_LastImportValuePath, item, ui.IDC_IMPORT_TREE);
  m_strChosenPath = m_Chosen.varPath;
  std::vector<CImportData::ImpVal> taken;
  if (m_pData) m_pData->GetReportVarDef().GetImportedValues(taken);
  m_Chosen.varName = pile::reports::UniqueImportedName(
      pile::reports::ImportedVariableName(m_strCurrentFile, m_Chosen.varName), m_Chosen.varPath, taken);
  EndDialog(IDOK);
}

// To be called after OK, since m_Chosen gets its value and its unique name in OnOK. The name was
// made unique among the imported values of m_pData.
void CDlgSimpleImportVal::TakeOverValue(CBaseData* data) {
  if (!data) return;
  pile::reports::AddImportedValue(data->GetReportVarDef(), m_Chosen);
  data->UpdateVariables();
}
