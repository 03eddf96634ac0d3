// A choice list in a drop-down cell of a suite grid: filling the cell's
// options from the list's texts, writing a stored id, value, text or index
// into the cell as the matching choice, and reading the shown choice back.
// Reads and writes leave a cell alone that is not editable (a read then
// answers false; a write shows the caller's text for it instead).
#pragma once
#include <string>

#include "foundation/ChoiceList.h"
#include "foundation/Double.h"

class CTEVOGridCtrl;

// Reading: true when the target changed. The id keeps its value when the
// cell shows no choice; value and text then become -1.0 and "".
bool ReadGridId(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, int* target);
bool ReadGridValue(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, double* target);
bool ReadGridText(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, std::string* target);
// A formula the target held is replaced by the chosen number.
bool ReadGridCDouble(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, CDouble* target);
// The shown option's index itself (-1 for none).
bool ReadGridIndex(CTEVOGridCtrl* grid, int row, int col, int* target);

// Writing: an editable cell shows the choice (the first one when the key
// is not in the list), any other cell readOnlyText. True when the key
// named a choice or the read-only text was written.
bool WriteGridId(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, int id,
                 const std::string& readOnlyText);
bool WriteGridValue(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, double x,
                    const std::string& readOnlyText);
bool WriteGridText(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, const std::string& text,
                   const std::string& readOnlyText);
bool WriteGridIndex(CTEVOGridCtrl* grid, int row, int col, int idx, const std::string& readOnlyText);

// The cell's options become the list's texts; sel >= 0 then selects that
// option, and a text that is not empty selects its choice (or empties the
// cell when it is none).
void FillGridCombo(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, int sel);
void FillGridComboText(const ChoiceList& list, CTEVOGridCtrl* grid, int row, int col, const std::string& text);
