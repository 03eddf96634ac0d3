/*
 * Fills the drop-down lists for sheet pile profiles and steel grades and moves choices between
 * those lists and grid cells. The write functions turn a stored name or id into a list position,
 * the read functions turn the position back. Both sides must use the same list, since a cell knows
 * its choice only by position.
 */
#include "gui/pile/PileMaterialLists.h"

#include "catalogues/AloyHandler.h"
#include "catalogues/WallMaterial.h"
#include "foundation/CodeTables.h"
#include "foundation/Routines.h"
#include "grid/TEVOGridCtrl.h"

namespace pile::dialogs {

ChoiceList SheetPileProfiles() {
  std::vector<std::string> names;
  g_AloyHandler().GetObjectNames(pile::kSheetPileCategory, pile::kSheetPileGroup,
                                 GetNormName(pile::kWallMaterialNorm, false), names);
  // Blank names go before entries are added, as each entry's position becomes its id.
  std::erase(names, std::string());
  SortStringArray(names, true);
  ChoiceList list;
  for (const std::string& name : names) list.Add(name);
  return list;
}

void SteelGrades(ChoiceList& shown, ChoiceList& shortTexts) {
  shown.Clear();
  shortTexts.Clear();
  // Both lists get the same id per grade, which lets ReadGradeCell go from one to the other.
  int id = 0;
  for (const pile::SteelGrade& grade : pile::SteelGrades()) {
    shown.Add(id, grade.shown);
    shortTexts.Add(id++, grade.name);
  }
}

namespace {

std::string MissingEntry(const std::string& name) { return name + " (nicht vorhanden)"; }

}  // namespace

void WriteProfileCell(const ChoiceList& profiles, CTEVOGridCtrl* grid, int row, int col, const std::string& stored) {
  std::vector<std::string> options = profiles.GetTextVector();
  int choice = profiles.IndexOfText(stored, -1);
  // With 3 profiles an unknown name becomes option 3. ReadProfileCell finds 3 not below the count
  // of 3 and leaves the stored name alone.
  if (choice < 0 && !stored.empty()) {
    options.push_back(MissingEntry(stored));
    choice = static_cast<int>(options.size()) - 1;
  }
  grid->SetComboOptions(row, col, options);
  grid->SetComboIndex(row, col, choice);
}

void ReadProfileCell(const ChoiceList& profiles, CTEVOGridCtrl* grid, int row, int col, std::string* stored) {
  if (!grid->IsCellEditable(row, col)) return;
  const int choice = grid->GetComboIndex(row, col);
  if (choice >= 0 && choice < profiles.GetCount()) *stored = profiles.TextOfIndex(choice, *stored);
}

void WriteGradeCell(const ChoiceList& grades, CTEVOGridCtrl* grid, int row, int col, int id) {
  grid->SetComboOptions(row, col, grades.GetTextVector());
  grid->SetComboIndex(row, col, grades.IndexOfId(id, -1));
}

void ReadGradeCell(const ChoiceList& grades, const ChoiceList& shortTexts, CTEVOGridCtrl* grid, int row, int col,
                   int* id, std::string* shortText) {
  if (!grid->IsCellEditable(row, col)) return;
  const int choice = grid->GetComboIndex(row, col);
  // Checked before either output is written, so id and short text change together.
  if (choice < 0 || choice >= grades.GetCount()) return;
  *id = grades.IdOfIndex(choice, *id);
  *shortText = shortTexts.TextOfIndex(shortTexts.IndexOfId(*id, -1), *shortText);
}

}  // namespace pile::dialogs
