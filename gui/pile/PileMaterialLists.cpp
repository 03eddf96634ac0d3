#include "gui/pile/PileMaterialLists.h"

#include "catalogues/AloyHandler.h"
#include "foundation/CodeTables.h"
#include "foundation/Routines.h"
#include "grid/TEVOGridCtrl.h"

namespace pile::dialogs {

ChoiceList SheetPileProfiles() {
  std::vector<std::string> names;
  g_AloyHandler().GetObjectNames("Sonstige", "Spundwand", GetNormName(7, false), names);
  std::erase(names, std::string());
  SortStringArray(names, true);
  ChoiceList list;
  for (const std::string& name : names) list.Add(name);
  return list;
}

void SteelGrades(ChoiceList& shown, ChoiceList& shortTexts) {
  static const char* const kGrades[][2] = {{"St37-2  (S235 JR)", "St37-2"},
                                           {"USt37-2 (S235 JRG)", "USt37-2"},
                                           {"RSt37-2 (S235 JRG2)", "RSt37-2"},
                                           {"St37-3  (S235 JO)", "St37-3"},
                                           {"St52-3  (S355 JO)", "St52-3"}};
  shown.Clear();
  shortTexts.Clear();
  for (int id = 0; id < 5; ++id) {
    shown.Add(id, kGrades[id][0]);
    shortTexts.Add(id, kGrades[id][1]);
  }
}

namespace {

std::string MissingEntry(const std::string& name) { return name + " (nicht vorhanden)"; }

}  // namespace

void WriteProfileCell(const ChoiceList& profiles, CTEVOGridCtrl* grid, int row, int col, const std::string& stored) {
  std::vector<std::string> options = profiles.GetTextVector();
  int choice = profiles.IndexOfText(stored, -1);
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
  if (choice < 0 || choice >= grades.GetCount()) return;
  *id = grades.IdOfIndex(choice, *id);
  *shortText = shortTexts.TextOfIndex(shortTexts.IndexOfId(*id, -1), *shortText);
}

}  // namespace pile::dialogs
