// The action grid of the dialog that defines a position's actions: number,
// load cases, group, category, load-duration class, the not-split switch
// and the alternative group of each action.
#include <algorithm>
#include <string>

#include "loads/LKData.h"
#include "gui/loads/LKDlg.h"
#include "loads/LoadsText.h"

namespace {

constexpr const char* kSection = "LKDlg";

// Column 0 is the row header, so the data columns begin at 1 and kCols (9) is the size of the
// arrays indexed by column. The locking loops run from kCategory to kAltGroup, so these four must
// stay next to each other.
enum Col { kNumber = 1, kLoadCases, kGroup, kCategory, kKLED, kNotSplit, kAltGroup, kFactors, kCols };

std::string Tr(const std::string& text) { return pile::loads::Tr(kSection, text.c_str()); }

std::vector<std::string> Translated(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(Tr(t));
  return out;
}

std::string AltGroupName(int i) { return i == 0 ? Tr("keine") : Tr("Alternativgruppe " + std::to_string(i)); }

// Shows the entry of a list cell; an index outside its list shows nothing.
void ShowIndex(CTEVOGridCtrl& grid, int row, int col, int index) {
  // The range is checked against the options of this very cell, since the category list differs
  // from row to row. The options must therefore be set before an index is shown.
  std::vector<std::string> options;
  grid.GetComboOptions(row, col, options);
  grid.SetComboIndex(row, col, index >= 0 && index < static_cast<int>(options.size()) ? index : -1);
}

}  // namespace

CLKDlg::CLKEinwGrid::CLKEinwGrid(QWidget* parent) : CLKGrid(parent) {
  for (int i = 0; i <= 9; ++i) m_AltGroupNames.push_back(AltGroupName(i));
}

// Needs the data, so SetLKData comes first; without them nothing is set up. Hidden columns keep
// their cells, which TransferData goes on reading and filling, so a value the dialog does not show
// still lives in its row.
void CLKDlg::CLKEinwGrid::InitGrid() {
  if (!m_pData) return;
  Setup(15, kCols, 1, 1);
  static constexpr int kFactorsOfCols[kCols] = {0, 5, 10, 15, 15, 15, 22, 17, 15};
  for (int col = 0; col < kCols; ++col) SetColWidthFactor(col, kFactorsOfCols[col]);
  static constexpr const char* kTitles[kCols] = {"",
                                                 "Einw",
                                                 "Lastfälle",
                                                 "Lastgruppe",
                                                 "Lastkategorie",
                                                 "KLED",
                                                 "Last nicht feldweise aufteilen",
                                                 "Alternativgruppe",
                                                 "Beiwerte"};
  for (int col = 1; col < kCols; ++col) SetCenteredText(0, col, Tr(kTitles[col]));
  ShowColumn(kLoadCases, m_pData->showLoadCaseColumn, false);
  ShowColumn(kKLED, m_pData->showKledColumn, false);
  ShowColumn(kNotSplit, m_pData->showNotSplitColumn, false);
  ShowColumn(kCategory, m_pData->showCategoryColumn, false);
  ShowColumn(kAltGroup, m_pData->mitAlternativGruppen, false);
  ShowColumn(kFactors, false, false);
  AdjustColumnWidths();
}

// Looks the group up by its untranslated name and returns the categories translated for display.
// An index outside the groups gives an empty list. The call also makes the group the data's
// current one, which OnComboSelChange relies on.
std::vector<std::string> CLKDlg::CLKEinwGrid::CategoriesOf(int groupIndex) {
  std::vector<std::string> names;
  if (groupIndex >= 0 && groupIndex < static_cast<int>(m_GroupNames.size()))
    m_pData->GetCategories(m_GroupNames[static_cast<size_t>(groupIndex)], names);
  return Translated(names);
}

// Gives a row its cell types and lists. It also refreshes the shared name lists, which
// CategoriesOf and the empty row in TransferData use later.
void CLKDlg::CLKEinwGrid::SetRowFormat(int nRow) {
  if (!m_pData) return;
  // "keine" and the groups 1 to the largest the data offer, each named.
  const int alternatives = std::clamp(m_pData->maxAlternativeGroup, 0, CLKData::kMaxNumber) + 1;
  // Names already built are kept: the list is cut if fewer groups are offered, then only the
  // lacking names are added. With a largest group of 12, alternatives is 13, and the ten names
  // from the constructor are followed by groups 10 to 12.
  m_AltGroupNames.resize(std::min(m_AltGroupNames.size(), static_cast<size_t>(alternatives)));
  for (int i = static_cast<int>(m_AltGroupNames.size()); i < alternatives; ++i) m_AltGroupNames.push_back(AltGroupName(i));
  m_pData->BuildGroupList(m_GroupNames);
  m_GroupTitles = Translated(m_GroupNames);
  // A fresh row starts with the categories of group 0; OnComboSelChange exchanges them once a
  // group is chosen.
  m_CategoryNames = CategoriesOf(0);
  CLKData::GetKLEDNames(m_KLEDNames);
  m_KLEDNames = Translated(m_KLEDNames);

  SetCellType(nRow, kNumber, ctInteger);
  SetCellType(nRow, kLoadCases, ctText);
  SetCellReadOnly(nRow, kLoadCases, true);
  const std::pair<int, const std::vector<std::string>*> lists[] = {
      {kGroup, &m_GroupTitles}, {kCategory, &m_CategoryNames}, {kKLED, &m_KLEDNames}, {kAltGroup, &m_AltGroupNames}};
  for (const auto& [col, options] : lists) {
    SetCellType(nRow, col, ctComboList);
    SetComboOptions(nRow, col, *options);
  }
  SetCellType(nRow, kNotSplit, ctCheck);
  SetCellType(nRow, kFactors, ctButton);
  SetButtonText(nRow, kFactors, Tr("ansehen"));

  // The menu belongs to the whole grid while this method formats one row, so without clearing, the
  // entry would be added again with each row.
  ClearMenuItems();
  AddMenuItem(CCellRange(1, 0, GetRowCount(), kFactors), Tr("Einwirkung löschen"), 1);
}

// A read-only action is locked throughout. A permanent one keeps number and group open, so that it
// can still be moved to another group. The load cases are locked in either case.
void CLKDlg::CLKEinwGrid::SetRowLocks(int nRow, bool bReadOnly, bool bPermanent) {
  for (int col : {kNumber, kGroup}) SetCellReadOnly(nRow, col, bReadOnly);
  SetCellReadOnly(nRow, kLoadCases, true);
  for (int col = kCategory; col <= kAltGroup; ++col) SetCellReadOnly(nRow, col, bReadOnly || bPermanent);
}

// Storing rebuilds the list from the rows with a number of at least 1; filling writes the list
// into the rows and leaves an empty row at the end. Row n belongs to actions[n - 1], so after the
// list has been reordered or shortened the grid must be filled again before the next store.
void CLKDlg::CLKEinwGrid::TransferData(bool bSave) {
  if (!m_pData) return;
  std::vector<CLKData::LK_EinwType>& actions = m_pData->actions;
  if (bSave) {
    std::vector<CLKData::LK_EinwType> rows;
    for (int row = 1; row < GetRowCount(); ++row) {
      // A row goes on from the action stored at its place, so what the grid
      // does not show (read-only, the take-over's marks) stays.
      CLKData::LK_EinwType a;
      if (static_cast<size_t>(row - 1) < actions.size()) a = actions[static_cast<size_t>(row - 1)];
      a.einw = GetInt(row, kNumber);
      // This also leaves out the empty last row, whose number reads as 0.
      if (a.einw < 1) continue;
      a.lastfaelle = GetCellText(row, kLoadCases);
      // A list showing nothing (a value outside it) keeps the value.
      if (const int g = GetComboIndex(row, kGroup); g >= 0) {
        a.indexGruppe = g;
        a.indexGruppeHHHH = m_pData->GetGroupNumber(g);
      }
      // A group without categories has its first.
      std::vector<std::string> categories;
      // With no options the index is -1 and 0 is stored. With options and nothing shown, for
      // example a stored category 40, the condition fails and 40 stays.
      if (const int c = GetComboIndex(row, kCategory); c >= 0 || GetComboOptions(row, kCategory, categories) == 0)
        a.indexKategorie = std::max(c, 0);
      if (const int k = GetComboIndex(row, kKLED); k >= 0) a.indexKLED = k;
      a.einwNichtAufteilen = GetCheck(row, kNotSplit) != 0;
      if (const int alt = GetComboIndex(row, kAltGroup); alt >= 0) a.alternativgruppe = alt;
      rows.push_back(std::move(a));
    }
    actions = std::move(rows);
    return;
  }

  // The synchronisation can add and remove actions, so it has to come before the rows are counted.
  if (m_pData->showLoadCaseColumn) m_pData->SyncActionsWithLoadCases();
  // While the flag is set OnCellChanged returns at once; otherwise each cell written here could
  // store a half-filled grid over the data.
  SetFilling(true);
  // One row for the titles and one empty row for a new action: four actions make six rows.
  SetRows(static_cast<int>(actions.size()) + 2);
  for (size_t i = 0; i < actions.size(); ++i) {
    const CLKData::LK_EinwType& a = actions[i];
    const int row = static_cast<int>(i) + 1;
    // The group comes first, because choosing it loads the row's category list and sets defaults.
    // The stored values written afterwards replace these defaults, and m_bLoading keeps the
    // branches for a user's choice out.
    m_bLoading = true;
    ShowIndex(*this, row, kGroup, a.indexGruppe);
    if (GetComboIndex(row, kGroup) >= 0) OnComboSelChange(row, kGroup, a.indexGruppe);
    m_bLoading = false;
    SetInt(row, kNumber, a.einw);
    SetCellText(row, kLoadCases, a.lastfaelle);
    ShowIndex(*this, row, kCategory, a.indexKategorie);
    ShowIndex(*this, row, kKLED, a.indexKLED);
    SetCheck(row, kNotSplit, a.einwNichtAufteilen ? 1 : 0);
    ShowIndex(*this, row, kAltGroup, a.alternativgruppe);
    SetRowLocks(row, a.readonly, a.indexGruppeHHHH == 0);
  }
  // The last row may have shown an action before, so its texts, tick, category list and locks are
  // all put back.
  const int last = GetRowCount() - 1;
  for (int col = kNumber; col <= kFactors; ++col) SetCellText(last, col, "");
  SetCheck(last, kNotSplit, 0);
  SetComboOptions(last, kCategory, m_CategoryNames);
  SetRowLocks(last, false, false);
  SetFilling(false);
  Redraw();
}

// The row's own number does not count as used. With 1 to 4 in the other rows the result is 5; when
// all numbers are taken it is kMaxNumber.
int CLKDlg::CLKEinwGrid::NextFreeNumber(int nRow) {
  std::vector<bool> used(CLKData::kMaxNumber + 1, false);
  for (int row = 1; row < GetRowCount(); ++row) {
    const int n = row == nRow ? 0 : GetInt(row, kNumber);
    if (n >= 1 && n <= CLKData::kMaxNumber) used[static_cast<size_t>(n)] = true;
  }
  for (int n = 1; n <= CLKData::kMaxNumber; ++n)
    if (!used[static_cast<size_t>(n)]) return n;
  return CLKData::kMaxNumber;
}

// Gives the place the row's action has in the list TransferData(true) builds, by counting the
// numbered rows above it. With the numbers 1, blank, 3, row 3 gives index 1; the blank row itself
// gives -1.
int CLKDlg::CLKEinwGrid::ActionOfRow(int nRow) {
  if (nRow < 1 || nRow >= GetRowCount() || GetInt(nRow, kNumber) < 1) return -1;
  int index = 0;
  for (int row = 1; row < nRow; ++row)
    if (GetInt(row, kNumber) >= 1) ++index;
  return index;
}

void CLKDlg::CLKEinwGrid::OnCheckChanged(int nRow, int nCol) { OnCellChanged(nRow, nCol, ctCheck); }

// Sets what follows from a chosen group or category: the lists, the locks and the defaults. It
// changes the cells only; OnCellChanged stores them.
void CLKDlg::CLKEinwGrid::OnComboSelChange(int nRow, int nCol, int nIndex) {
  if (!m_pData || nIndex < 0) return;
  if (nCol == kGroup) {
    const int g = m_pData->GetGroupNumber(nIndex);
    SetComboOptions(nRow, kCategory, CategoriesOf(nIndex));
    for (int col = kCategory; col <= kAltGroup; ++col) SetCellReadOnly(nRow, col, g == 0);
    int category = 0;
    if ((g == 1 || g == 2) && !m_bLoading) {
      // The category chosen stays, and so decides the class of duration.
      category = std::max(GetComboIndex(nRow, kCategory), 0);
    } else if (g == 0 && !m_bLoading) {
      // A permanent action is split and alternative like no other.
      SetCheck(nRow, kNotSplit, 0);
      ShowIndex(*this, nRow, kAltGroup, 0);
    }
    ShowIndex(*this, nRow, kCategory, category);
    ShowIndex(*this, nRow, kKLED, m_pData->GetDefaultKLED(g, category));
  } else if (nCol == kCategory) {
    const int groupIndex = GetComboIndex(nRow, kGroup);
    // The defaults refer to the generator's current group: the row's.
    CategoriesOf(groupIndex);
    ShowIndex(*this, nRow, kKLED, m_pData->GetDefaultKLED(m_pData->GetGroupNumber(groupIndex), nIndex));
    SetCheck(nRow, kNotSplit, m_pData->GetDefaultNotSplit(nIndex) ? 1 : 0);
  }
  Redraw();
}

// Works in a fixed order: correct a typed number, apply a new choice's defaults, turn an entry in
// the last row into an action, then store. The filling flag keeps TransferData from calling back
// into it.
void CLKDlg::CLKEinwGrid::OnCellChanged(int nRow, int nCol, int) {
  if (!m_pData || IsFilling()) return;
  int number = 0;
  if (nCol == kNumber) {
    number = GetInt(nRow, kNumber);
    // A number typed is an action's: 0 becomes the first, and none lies
    // beyond the largest the data take.
    const bool typed = GetItemText(nRow, kNumber).find_first_not_of(" \t") != std::string::npos;
    if (typed && (number == 0 || number > CLKData::kMaxNumber)) {
      number = number == 0 ? 1 : CLKData::kMaxNumber;
      SetInt(nRow, kNumber, number);
    }
  }
  if (nCol == kGroup || nCol == kCategory) {
    // A choice made by keys reaches the grid only as the end of its edit:
    // a new entry brings its defaults then (once more is harmless).
    const int index = GetComboIndex(nRow, nCol);
    const size_t at = static_cast<size_t>(nRow - 1);
    // A row without a stored action compares with -1, so a first choice there counts as new.
    int stored = -1;
    if (at < m_pData->actions.size())
      stored = nCol == kGroup ? m_pData->actions[at].indexGruppe : m_pData->actions[at].indexKategorie;
    if (index >= 0 && index != stored) OnComboSelChange(nRow, nCol, index);
  }
  if (nRow == GetRowCount() - 1) {
    bool entry = false;
    switch (nCol) {
      case kNumber: entry = number != 0; break;
      case kLoadCases: entry = !GetCellText(nRow, kLoadCases).empty(); break;
      case kGroup:
      case kCategory:
      case kKLED: entry = GetComboIndex(nRow, nCol) >= 0; break;
      case kNotSplit: entry = true; break;
      case kAltGroup: entry = GetComboIndex(nRow, kAltGroup) > 0; break;
      default: break;
    }
    if (entry) {
      AddRow();
      // The list grows with the grid, so that the row has an action at its own place when it is
      // stored.
      m_pData->actions.emplace_back();
      // A row begun in another column gets the next free number, so that
      // it is an action and stays.
      if (nCol != kNumber) {
        number = NextFreeNumber(nRow);
        SetInt(nRow, kNumber, number);
      }
    }
  }
  // A new number can change the load cases of the action, so the rows are stored, the load cases
  // fetched for that number, and the grid filled again. A negative number gets through to here as
  // well: storing drops its row and ActionOfRow gives -1.
  if (number != 0) {
    TransferData(true);
    if (const int index = ActionOfRow(nRow); index >= 0 && index < static_cast<int>(m_pData->actions.size()))
      m_pData->actions[static_cast<size_t>(index)].lastfaelle = m_pData->GetActionLoadCases(number);
    TransferData(false);
  }
  TransferData(true);
}

void CLKDlg::CLKEinwGrid::OnMenuCommand(int nRow, int, unsigned nID) {
  if (!m_pData || (nID != 1 && nID != 2)) return;
  // The rows are stored first, so that the index from ActionOfRow fits the list. The empty row
  // gives -1, which RemoveOrCopy refuses, and the grid is then not refilled.
  TransferData(true);
  if (RemoveOrCopy(m_pData->actions, ActionOfRow(nRow), nID)) TransferData(false);
}
