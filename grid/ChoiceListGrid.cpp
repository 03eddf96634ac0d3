// Choice lists in drop-down cells.
#include "grid/ChoiceListGrid.h"

#include "grid/TEVOGridCtrl.h"

namespace {

// The option the cell shows, or nothing when the cell may not be read.
bool ShownIndex(CTEVOGridCtrl* grid, int row, int col, const void* target, int* index) {
  // Show puts plain text into a cell that is not editable, so there is no option to read back and
  // the target stays as it was.
  if (!grid || !target || row < 0 || !grid->IsCellEditable(row, col)) return false;
  *index = grid->GetComboIndex(row, col);
  return true;
}

// Assigns in either case and reports whether the old value differed, so reading the same choice
// twice answers false the second time.
template <typename T>
bool Store(T* target, const T& value) {
  const bool bChanged = !(*target == value);
  *target = value;
  return bChanged;
}

// Selects option `index` in an editable cell, else shows the text; true
// when `bKnown` or the text was written.
bool Show(CTEVOGridCtrl* grid, int row, int col, int index, bool bKnown, const std::string& readOnlyText) {
  if (!grid || row < 0 || !grid->IsValid(row, col)) return false;
  if (!grid->IsCellEditable(row, col)) {
    grid->SetCellText(row, col, readOnlyText);
    return true;
  }
  // An unknown key arrives here as option 0 with bKnown false: the cell shows the first choice,
  // yet the caller learns that its key was not found.
  grid->SetComboIndex(row, col, index);
  return bKnown;
}

}  // namespace

bool ReadGridId(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, int* target) {
  int index = -1;
  if (!ShownIndex(grid, row, col, target, &index)) return false;
  // The fallback -1 means "no id", so an entry whose own id is -1 cannot be read this way.
  const int id = list.IdOfIndex(index, -1);
  return id != -1 && Store(target, id);
}

bool ReadGridValue(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, double* target) {
  int index = -1;
  // No choice is stored like a value: a target of 2.5 becomes -1.0 and the answer is true.
  return ShownIndex(grid, row, col, target, &index) && Store(target, list.ValueOfIndex(index, -1.0));
}

bool ReadGridText(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, std::string* target) {
  int index = -1;
  return ShownIndex(grid, row, col, target, &index) && Store(target, list.TextOfIndex(index, ""));
}

bool ReadGridCDouble(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, CDouble* target) {
  int index = -1;
  if (!ShownIndex(grid, row, col, target, &index)) return false;
  const double before = target->GetValue();
  target->SetValue(list.ValueOfIndex(index, -1.0));
  // Only the numbers are compared; a formula worth 3.5 replaced by the choice 3.5 answers false.
  return target->GetValue() != before;
}

bool ReadGridIndex(CTEVOGridCtrl* grid, int row, int col, int* target) {
  int index = -1;
  return ShownIndex(grid, row, col, target, &index) && Store(target, index);
}

bool WriteGridId(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, int id,
                 const std::string& readOnlyText) {
  // An id found at index 2 goes on as option 2, known; a missing one as option 0, unknown.
  const int index = list.IndexOfId(id, -1);
  return Show(grid, row, col, index < 0 ? 0 : index, index >= 0, readOnlyText);
}

bool WriteGridValue(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, double x,
                    const std::string& readOnlyText) {
  const int index = list.IndexOfValue(x, -1);
  return Show(grid, row, col, index < 0 ? 0 : index, index >= 0, readOnlyText);
}

bool WriteGridText(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, const std::string& text,
                   const std::string& readOnlyText) {
  const int index = list.IndexOfText(text, -1);
  return Show(grid, row, col, index < 0 ? 0 : index, index >= 0, readOnlyText);
}

bool WriteGridIndex(CTEVOGridCtrl* grid, int row, int col, int idx, const std::string& readOnlyText) {
  std::vector<std::string> options;
  const int count = grid ? grid->GetComboOptions(row, col, options) : 0;
  // With no list at hand the cell's own options set the range: of three options, index 2 is known
  // and index 3 is not. A null grid counts none and is turned away in Show.
  const bool bKnown = idx >= 0 && idx < count;
  return Show(grid, row, col, bKnown ? idx : 0, bKnown, readOnlyText);
}

void FillGridCombo(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, int sel) {
  if (!grid) return;
  // The options go in first, since sel counts within the new ones.
  grid->SetComboOptions(row, col, list.GetTextVector());
  if (sel >= 0) grid->SetComboIndex(row, col, sel);
}

void FillGridComboText(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, const std::string& text) {
  if (!grid) return;
  grid->SetComboOptions(row, col, list.GetTextVector());
  // Unlike WriteGridText, an unknown text is passed on as -1 and does not fall back to the first
  // option.
  if (!text.empty()) grid->SetComboIndex(row, col, list.IndexOfText(text, -1));
}
