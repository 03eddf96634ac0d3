/*
 * Lets the user pick material properties or section values from a tree and puts the ticked ones
 * into the report as a table. Each leaf of the tree holds an index into m_Records, whose raw names
 * are used to look up the data. A change of selection first stores the ticks of the entry being
 * left, then fills the grid's m_Items from the new one. The report keeps the last path and one
 * tick mask per path, so the next opening starts from the same state. After OK,
 * InsertDatabaseValues reads m_Items and m_strTitle from the closed dialog.
 */
#include "gui/reports/eTXTMatDlg.h"

#include <QTreeWidget>
#include <fmt/format.h>
#include <fmt/printf.h>

#include "catalogues/AloyHandler.h"
#include "platform/choice/Choice.h"
#include "gui/framework/FormGlue.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfEscape.h"
#include "catalogues/StdProfile.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/translate/TXL.h"
#include "gui/framework/TreePaths.h"
#include "reports/eTXTRichEditRtf.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/editor_dialog_ids.h"

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;
// Matches the 32 bits of the mask in which the ticks are kept; entries after the 32nd can be
// ticked but are not remembered.
constexpr int kRemembered = 32;  // ticks kept per series or norm

std::string TrMat(const char* text) { return pile::Translate("fermo_i_eTXT", "MatDlg", text); }
std::string TrAloy(const std::string& text) { return pile::Translate("aloy", "AloyEdit", text.c_str()); }

std::string PlainText(const std::string& rtf) {
  std::string out;
  CeTXTRichEditRtf::RtfToPlainText(out, rtf, 0, nullptr);
  return out;
}

// A unit as the grid shows it: raised digits as superscript characters, so
// "cm\super 2\nosupersub " reads "cm²", not "cm2".
std::string UnitText(const std::string& rtf) {
  static const char* const kRaised[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  // The reader expects a whole document, so the fragment is wrapped in an RTF group first.
  const rtf::Document doc = rtf::Read("{\\rtf1 " + rtf + "}");
  std::string out;
  for (const rtf::Block& block : doc.body) {
    const auto* paragraph = std::get_if<rtf::Paragraph>(&block);
    if (!paragraph) continue;
    for (const rtf::Run& run : paragraph->runs) {
      if (run.format.valign != rtf::VAlign::Super) {
        out += run.text;
        continue;
      }
      // Only digits are replaced. Other bytes pass one by one, which keeps multi-byte characters
      // whole: a raised "-2" becomes "-²".
      for (const char c : run.text) out += c >= '0' && c <= '9' ? std::string(kRaised[c - '0']) : std::string(1, c);
    }
  }
  return out;
}

}  // namespace

// ---- The grid -----------------------------------------------------------------------------

CeTXTMatGrid::CeTXTMatGrid(QWidget* parent) : CTEVOGridCtrl(parent) {}

void CeTXTMatGrid::InitGrid() {
  Setup(1, 5, 1, 0);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"Aktiv?", 10}, {"Bezeichnung", 50}, {"Variable", 20}, {"Wert", 15}, {"Einheit", 15}};
  for (int c = 0; c < 5; ++c) {
    const std::string title = pile::Translate("fermo_i_eTXT", "MatGrid", columns[c].title);
    SetColTitle(c, title);
    // The title row is the grid's own fixed row.
    SetItemText(0, c, title.c_str());
    SetColWidthFactor(c, columns[c].width);
  }
  AdjustColumnWidths();
}

// Only the tick can be changed, which is why saving reads back column 0 alone.
void CeTXTMatGrid::SetRowFormat(int nRow) {
  SetCellType(nRow, 0, ctCheck);
  for (int c = 1; c < 5; ++c) {
    SetCellType(nRow, c, ctText);
    SetCellReadOnly(nRow, c, true);
  }
}

// Row 0 holds the titles, so item i stands in row i + 1 in both directions.
void CeTXTMatGrid::TransferData(bool bSave) {
  if (bSave) {
    for (std::size_t i = 0; i < m_Items.size(); ++i) m_Items[i].active = GetCheck(static_cast<int>(i) + 1, 0) ? 1 : 0;
    return;
  }
  SetFilling(true);
  SetRows(static_cast<int>(m_Items.size()) + 1);
  for (std::size_t i = 0; i < m_Items.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const CImportItem& item = m_Items[i];
    SetCheck(row, 0, item.active);
    // The items keep RTF mark-up for the later table; the grid gets readable text, and the stored
    // mark-up stays as it is.
    SetCellText(row, 1, PlainText(item.desc));
    SetCellText(row, 2, PlainText(item.varName));
    SetCellText(row, 3, item.value);
    SetCellText(row, 4, UnitText(item.unit));
  }
  SetFilling(false);
  Redraw();
}

// ---- The dialog ---------------------------------------------------------------------------

CeTXTMatDlg::CeTXTMatDlg(CeTXTSubData* report, QWidget* parent) : CDlgBase(IDD_ETXT_MAT, parent), m_pReport(report) {
  ui.setupUi(this);
  QWidget* frame = ui.IDC_MAT_GRID;
  m_pGrid = new CeTXTMatGrid(this);
  m_pGrid->setGeometry(frame->geometry());
  m_pGrid->setProperty(pile::dialogs::kCtrlId, IDC_MAT_GRID);
  m_pGrid->setObjectName(QStringLiteral("IDC_MAT_GRID_CTRL"));
  frame->hide();
  setTabOrder(ui.IDC_MAT_TREE, m_pGrid);
  // The grid is created after the form's controls, so it has to be placed in the tab order by
  // hand.
  setTabOrder(m_pGrid, ui.IDOK);
  ui.IDC_MAT_TREE->setHeaderHidden(true);
  connect(ui.IDC_MAT_TREE, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The signal also comes with no item, for instance when the tree is emptied; there is nothing
    // to show then.
    if (item) OnSelChanged();
  });
}

CeTXTMatDlg::~CeTXTMatDlg() = default;

bool CeTXTMatDlg::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "MatDlg", this);
  // The columns must exist before values are transferred, and the tree comes last because
  // selecting the remembered entry fills the grid at once.
  m_pGrid->InitGrid();
  TransferData(false);
  FillTree();
  return true;
}

// Gives null for branches, which carry no index, and for items released by FreeItemData. The
// pointer leads into m_Records and holds while no records are added.
const CeTXTMatDlg::CItemRecord* CeTXTMatDlg::RecordOf(QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  const QVariant v = item->data(0, kRecordRole);
  if (!v.isValid()) return nullptr;
  const qlonglong i = v.toLongLong();
  return i >= 0 && i < static_cast<qlonglong>(m_Records.size()) ? &m_Records[static_cast<std::size_t>(i)] : nullptr;
}

void CeTXTMatDlg::FillTree() {
  QTreeWidget* tree = ui.IDC_MAT_TREE;
  // Filling selects nothing; the last entry is selected at the end.
  tree->blockSignals(true);
  TreePathIndex index(false);
  auto add = [&](const std::string& path, CItemRecord record) {
    QTreeWidgetItem* item = nullptr;
    if (!TreeInsertPath(&item, path, tree, TreeInsertAfter::Last(), index) || !item) return;
    // The index is taken before the push, so it is that of the record added next. A path that
    // could not be inserted gets no record.
    item->setData(0, kRecordRole, static_cast<qlonglong>(m_Records.size()));
    m_Records.push_back(std::move(record));
  };
  CAloyHandler& aloy = g_AloyHandler();
  std::vector<std::string> categories, subs, norms, objects;
  aloy.GetCategories(categories);
  for (const std::string& c : categories) {
    if (c.empty()) continue;
    aloy.GetSubCategories(c, subs);
    for (const std::string& s : subs) {
      if (s.empty()) continue;
      aloy.GetNorms(c, s, norms);
      for (const std::string& n : norms) {
        if (n.empty()) continue;
        aloy.GetObjectNames(c, s, n, objects);
        for (const std::string& o : objects)
          if (!o.empty())
            add(fmt::format("{}\\{}\\{}\\{}", TrAloy(c), TrAloy(s), TrAloy(n), o), {false, {c, s, n, o}});
      }
    }
  }
  CStdProfile& profiles = g_StdProfile();
  profiles.Refresh();
  std::vector<std::string> series, names;
  profiles.GetSeriesNames(series);
  for (const std::string& s : series) {
    names.clear();
    profiles.GetProfileNamesOfSeries(s, names, -1);
    // ShowItemValues builds the series path from a separate text, "Profile\\%s". Translations of
    // both must agree, or the remembered entry is not found again.
    for (const std::string& p : names) add(fmt::sprintf(TrMat("Profile\\%s\\%s"), s, p), {true, {s, p}});
  }
  tree->blockSignals(false);
  if (m_pReport) {
    QTreeWidgetItem* selected = nullptr;
    // Signals are on again by now, so this selection runs OnSelChanged and fills the grid.
    TreeSelectPath(&selected, m_pReport->lastPath + "\\" + m_pReport->lastObj, tree, false);
  }
}

void CeTXTMatDlg::OnSelChanged() {
  // Has to come first: saving uses the report's lastPath and the present m_Items, and
  // ShowItemValues replaces both. At the first selection m_pShown is still null and nothing is
  // saved.
  if (m_pShown) TransferData(true);
  m_pShown = ui.IDC_MAT_TREE->currentItem();
  ShowItemValues();
}

// Fills the grid from the shown item's record and makes it the report's last entry. A branch has
// no record: grid, title and both report strings end up empty, and with an empty path TransferData
// stores no ticks.
void CeTXTMatDlg::ShowItemValues() {
  m_pGrid->m_Items.clear();
  m_strTitle.clear();
  const CItemRecord* record = RecordOf(m_pShown);
  std::string lastPath, lastObj;
  if (record && record->profile) {
    const std::string& series = record->names[0];
    const std::string& name = record->names[1];
    CStdProfile& profiles = g_StdProfile();
    int s = -1, p = -1;
    profiles.FindProfile(series, name, &s, &p);
    // FindProfile leaves an index at -1 when the profile is not there; the grid then stays empty.
    if (s >= 0 && p >= 0) {
      std::vector<std::string> descriptions, symbols, units;
      std::vector<double> values;
      profiles.WriteProfileReport(s, p, descriptions, symbols, values, units);
      lastPath = fmt::sprintf(TrMat("Profile\\%s"), series);
      lastObj = name;
      m_strTitle = fmt::sprintf(TrMat("Querschnittswerte für %s - %s"), series, name);
      // Symbols and units may be fewer than the values and are then left empty.
      for (std::size_t i = 0; i < descriptions.size() && i < values.size(); ++i) {
        CeTXTMatGrid::CImportItem item;
        // Descriptions are plain text, symbols and units mark-up.
        item.desc = rtf::EscapeText(pile::Translate("fermo_i_eTXT", "MatDlg", descriptions[i].c_str()));
        item.varName = i < symbols.size() ? rtf::EncodeNonAscii(symbols[i]) : "";
        item.unit = i < units.size() ? rtf::EncodeNonAscii(units[i]) : "";
        // The unit is compared without its mark-up. Plain mm gets one decimal and the rest two:
        // 12.34 reads "12.3" in mm but "12.34" in cm.
        item.value = fmt::sprintf("%.*lf", PlainText(item.unit) == "mm" ? 1 : 2, values[i]);
        m_pGrid->m_Items.push_back(std::move(item));
      }
    }
  } else if (record) {
    const std::vector<std::string>& n = record->names;
    std::string object = n[3];
    const CAloyObj obj = g_AloyHandler().GetObject(n[0], n[1], n[2], object);
    lastPath = fmt::format("{}\\{}\\{}", TrAloy(n[0]), TrAloy(n[1]), TrAloy(n[2]));
    lastObj = object;
    m_strTitle = fmt::format("{} - {} - {}", TrAloy(n[1]), TrAloy(n[2]), TrAloy(object));
    // The property elements in the object's order, inherited ones too.
    const TD_HANDLE doc = TREEDOC_CreateDoc("");
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    obj.WriteProperties(root);
    auto text = [](TD_HANDLE e, const char* name) {
      const char* t = TREEDOC_GetString(e, name);
      // A std::string must not be built from a null pointer, so a missing attribute becomes empty
      // text.
      return std::string(t ? t : "");
    };
    for (TD_HANDLE e = TREEDOC_FindFirstChild(root, "Eigenschaft"); e; e = TREEDOC_FindNextChild(e, "Eigenschaft")) {
      CeTXTMatGrid::CImportItem item;
      item.desc = rtf::EncodeNonAscii(TrAloy(text(e, "Name")));
      item.varName = rtf::EncodeNonAscii(text(e, "Kurzname"));
      item.value = text(e, "Wert01");
      item.unit = rtf::EncodeNonAscii(text(e, "Einheit"));
      m_pGrid->m_Items.push_back(std::move(item));
    }
    TREEDOC_CloseDoc(doc);
  }
  if (m_pReport) {
    m_pReport->lastPath = lastPath;
    m_pReport->lastObj = lastObj;
    // The key is the series or norm, not the single object, so ticks carry over to its neighbours
    // by position.
    const auto it = m_pReport->m_PathCheck.find(lastPath);
    const int mask = record && it != m_pReport->m_PathCheck.end() ? it->second : 0;
    for (std::size_t i = 0; i < m_pGrid->m_Items.size() && i < kRemembered; ++i)
      m_pGrid->m_Items[i].active = (static_cast<unsigned>(mask) >> i) & 1u;
  }
  m_pGrid->TransferData(false);
}

void CeTXTMatDlg::TransferData(bool bSave) {
  if (!bSave) {
    m_pGrid->TransferData(false);
    UpdateData(false);
    return;
  }
  UpdateData(true);
  // The grid's ticks must be in m_Items before the mask is built from them.
  m_pGrid->TransferData(true);
  if (!m_pReport || m_pReport->lastPath.empty() || m_pReport->lastObj.empty()) return;
  unsigned mask = 0;
  for (std::size_t j = 0; j < m_pGrid->m_Items.size() && j < kRemembered; ++j)
    if (m_pGrid->m_Items[j].active) mask |= 1u << j;
  m_pReport->m_PathCheck[m_pReport->lastPath] = static_cast<int>(mask);
}

void CeTXTMatDlg::OnOK() {
  TransferData(true);
  FreeItemData();
  EndDialog(pile::choice::IDOK);
}

// Drops only the ticks of the entry on show; the last path and the masks stored at earlier
// selection changes are already in the report.
void CeTXTMatDlg::OnCancel() {
  FreeItemData();
  EndDialog(pile::choice::IDCANCEL);
}

// Leaves the grid's items and the title alone, as InsertDatabaseValues still reads them after the
// dialog has ended.
void CeTXTMatDlg::FreeItemData() {
  // The records stay with the dialog until it goes; the items let go.
  std::vector<QTreeWidgetItem*> items;
  TreeCollectItems(nullptr, ui.IDC_MAT_TREE, items, false);
  for (QTreeWidgetItem* item : items) item->setData(0, kRecordRole, QVariant());
}

// ---- The editor's command -------------------------------------------------------------

bool InsertDatabaseValues(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent) {
  CeTXTMatDlg dlg(&report, parent);
  if (dlg.DoModal() != pile::choice::IDOK) return false;
  // The pointers refer to the dialog's items, so dlg has to live until the texts are built.
  std::vector<const CeTXTMatGrid::CImportItem*> active;
  for (const CeTXTMatGrid::CImportItem& item : dlg.m_pGrid->m_Items)
    if (item.active) active.push_back(&item);
  // OK without a tick inserts nothing and returns false, though the report has still taken over
  // the path and mask.
  if (active.empty()) return false;
  // The widths add up to 9071, which is 16 cm in twips.
  static const int kWidths[] = {4535, 1701, 397, 1134, 1304};
  const std::string title = rtf::EscapeText(dlg.m_strTitle);
  std::vector<std::string> texts;
  int rows = 0;
  // From two values on the title gets a row of its own; a single value carries it in front of its
  // description. Three values thus make 4 rows and 20 texts, five per row.
  if (active.size() >= 2) {
    texts = {fmt::format("\\b {}\\b0", title), "", "", "", ""};
    ++rows;
  }
  for (const CeTXTMatGrid::CImportItem* item : active) {
    texts.push_back(active.size() == 1 ? title + " - " + item->desc : item->desc);
    texts.push_back(fmt::format("\\cf{} {}", 2, item->varName));
    texts.push_back("=");
    // Values and title are plain text and are escaped here. Description, symbol and unit are
    // mark-up since ShowItemValues, and escaping them again would show their control words.
    texts.push_back(fmt::format("\\qr {}", rtf::EscapeText(item->value)));
    texts.push_back(fmt::format("\\qr [{}]\\cf0 ", item->unit));
    ++rows;
  }
  ctrl.InsertTable(rows, 5, kWidths, texts);
  return true;
}
