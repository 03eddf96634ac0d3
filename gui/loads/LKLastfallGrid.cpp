// The grid of the position's load cases on the load page: each load case
// at its own number, with the action it belongs to.
#include <algorithm>

#include "loads/LKData.h"
#include "gui/loads/LKDlg.h"
#include "loads/LoadsText.h"

namespace {
constexpr const char* kSection = "LKDlg";

// Ascending numbers as the engineer reads them: runs joined ("3 bis 5000,
// 5002"), the first 20 runs, then how many there are in all.
std::string NumberRuns(const std::vector<int>& numbers) {
  constexpr int kRuns = 20;
  std::string text;
  int runs = 0;
  for (size_t i = 0; i < numbers.size(); ++runs) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (runs == kRuns) return text + " und weitere, " + std::to_string(numbers.size()) + " insgesamt";
    text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
    if (j > i) text += (j == i + 1 ? ", " : " bis ") + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

// The list follows the largest load case of the loads; load cases read
// from the document with an action beyond it would go without a word.
void TellDropped(const std::vector<CLKData::LK_LastfallType>& cases, size_t kept) {
  std::vector<int> dropped;
  for (size_t i = kept; i < cases.size(); ++i)
    if (cases[i].element && cases[i].einw > 0) dropped.push_back(static_cast<int>(i) + 1);
  if (dropped.empty()) return;
  pile::loads::Message(pile::loads::Fmt(
      kSection,
      "Die Lastfälle %s der Datei haben eine Einwirkung, aber keine Last: Die Lastfälle folgen der größten "
      "Lastfallnummer der Lasten, diese entfallen beim Speichern.",
      NumberRuns(dropped)));
}

// The load cases each at its own number. A position keeps only the load
// cases that belong to an action, so the list read from it may skip a
// number: renumbered by position, an action would pass to another load
// case. A skipped number comes back without an action; of two load cases
// of one number the first is kept. (The reader refuses numbers outside
// 1..9999; the grid's own lists are numbered 1..n already.)
void PlaceByNumber(std::vector<CLKData::LK_LastfallType>& cases) {
  int highest = 0;
  for (const CLKData::LK_LastfallType& lc : cases)
    if (lc.lf <= CLKData::kMaxNumber) highest = std::max(highest, lc.lf);
  std::vector<CLKData::LK_LastfallType> placed(static_cast<size_t>(highest));
  for (size_t i = 0; i < placed.size(); ++i) placed[i].lf = static_cast<int>(i) + 1;
  std::vector<bool> taken(placed.size(), false);
  for (const CLKData::LK_LastfallType& lc : cases) {
    if (lc.lf < 1 || lc.lf > highest || taken[static_cast<size_t>(lc.lf - 1)]) continue;
    placed[static_cast<size_t>(lc.lf - 1)] = lc;
    taken[static_cast<size_t>(lc.lf - 1)] = true;
  }
  cases = std::move(placed);
}
}  // namespace

CLKDlg::CLKLastfallGrid::CLKLastfallGrid(QWidget* parent) : CLKGrid(parent) {}

void CLKDlg::CLKLastfallGrid::InitGrid() {
  m_Entries = {pile::loads::Tr(kSection, "ständige Last"), pile::loads::Tr(kSection, "Verkehr additiv")};
  Setup(11, 3, 1, 1);
  SetColWidthFactor(0, 0);
  SetColWidthFactor(1, 10);
  SetColWidthFactor(2, 15);
  SetCenteredText(0, 1, pile::loads::Tr(kSection, "Lastfall"));
  SetCenteredText(0, 2, pile::loads::Tr(kSection, "Einwirkung"));
  AdjustColumnWidths();
}

void CLKDlg::CLKLastfallGrid::SetRowFormat(int nRow) {
  SetCellType(nRow, 1, ctInteger);
  SetCellReadOnly(nRow, 1, true);
  if (m_pData && m_pData->GetModus() == 1) {
    SetCellType(nRow, 2, ctComboList);
    SetComboOptions(nRow, 2, m_Entries);
  } else {
    SetCellType(nRow, 2, ctInteger);
  }
}

void CLKDlg::CLKLastfallGrid::TransferData(bool bSave) {
  if (!m_pData) return;
  std::vector<CLKData::LK_LastfallType>& cases = m_pData->loadCases;
  const bool simplified = m_pData->GetModus() == 1;
  if (bSave) {
    // A grid not set up yet holds no load cases to store. Each row stays
    // the load case it shows, with the element it was read from.
    if (GetRowCount() < 1) return;
    cases.resize(static_cast<size_t>(GetRowCount() - 1));
    for (int row = 1; row < GetRowCount(); ++row) {
      CLKData::LK_LastfallType& lc = cases[static_cast<size_t>(row - 1)];
      lc.lf = GetInt(row, 1);
      // An action is a number 0..9999; none other reaches the data.
      lc.einw = std::clamp(simplified ? GetComboIndex(row, 2) + 1 : GetInt(row, 2), 0, CLKData::kMaxNumber);
    }
    return;
  }
  PlaceByNumber(cases);
  SetFilling(true);
  SetRows(static_cast<int>(cases.size()) + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    cases[i].lf = row;
    SetInt(row, 1, row);
    if (!simplified) {
      SetInt(row, 2, cases[i].einw);
    } else {
      const int index = cases[i].einw - 1;
      SetComboIndex(row, 2, index >= 0 && index < static_cast<int>(m_Entries.size()) ? index : -1);
    }
  }
  SetFilling(false);
  Redraw();
}

void CLKDlg::CLKLastfallGrid::SetLastfallCount(int n) {
  if (!m_pData) return;
  n = std::clamp(n, 0, CLKData::kMaxNumber);
  TransferData(true);
  std::vector<CLKData::LK_LastfallType>& cases = m_pData->loadCases;
  TellDropped(cases, static_cast<size_t>(n));
  SetRows(n + 1);
  cases.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) cases[static_cast<size_t>(i)].lf = i + 1;
  TransferData(false);
}

int CLKDlg::CLKLastfallGrid::GetLastfallCount() const {
  return m_pData ? static_cast<int>(m_pData->loadCases.size()) : 0;
}
