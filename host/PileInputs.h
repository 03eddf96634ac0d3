// The values of a wall position that its calculation reads, each with the
// place the main dialog shows it and the name messages give it, so that an
// input that cannot be calculated with can be named and led to. Which
// values are read is the one rule of platform/solver/InputRule.h.
#pragma once
#include <string>
#include <vector>

#include "host/PositionWindows.h"
#include "platform/solver/InputRule.h"

class CDouble;
class CPileData;

namespace pile {

// The buttons of the main dialog's pages that open the dialogs of the
// values no page grid shows.
enum class PageButton {
  None,
  SlipJointAnchor,  // geometry page: the anchor of the deep slip joint
  PartialFactors,   // load page: the partial safety factors
  Actions,          // load page: the actions and their combination rules
  Compaction,       // settings page: the compaction earth pressure
  OutputOptions,    // settings page: the parts of the report
  SlipJointOutput,  // settings page: the parts of the report on the deep slip joint
  // The settings page's fields of values no grid shows.
  FixityField,            // "Einspannung"
  ActiveIncreaseField,    // "Erhöhung" of the active earth pressure
  RedistributionField,    // "Erddruckumlagerung ausschließen"
  PassiveReductionField,  // "Verminderung" of the earth resistance
};

struct InputPlace {
  // The value as the position holds it: a cell's or a field's (which the
  // engineer may clear or give a formula), the plain number of a check
  // box's factor, or neither for a choice (a kind, a switch).
  const CDouble* value = nullptr;
  const double* number = nullptr;
  std::string name;  // e.g. "Bodenaufbau, Schicht 1, φ"
  int page = -1;     // the main dialog's tab that shows it (or its button)
  // Where the tab shows it: a cell of one of its grids, or the button that
  // opens its dialog (or the field itself).
  PageGrid grid = PageGrid::Wall;
  PageButton button = PageButton::None;
  int row = -1;
  int col = -1;
  // The document key the solver names it by, and its layer or load
  // counted from 1 (0 for neither).
  std::string key;
  int layer = 0, load = 0;
  // Whether a value cleared is missing (the rule's `required`). A field's
  // limits are the solver's check of the run, not the list's.
  bool required = false;

  bool IsCell() const { return button == PageButton::None && row >= 0; }
  // A row of the variable table (no value the calculation reads by a key).
  bool IsTableRow() const { return grid == PageGrid::VarDef && key.empty(); }
};

// What decides which values the position's calculation reads, as it stands.
solver::InputShape ShapeOf(const CPileData& data);

// The variables and formulas of the table that hold a value (their
// formulas are checked, their numbers only where a field uses them), then
// every value the calculation reads from the position as it stands, in
// the order of the main dialog's pages.
std::vector<InputPlace> InputsInUse(CPileData& data);

// Where the main dialog shows a value the solver names by its document key
// (and layer or load, counted from 1), and how messages name it: a value
// of the pages' grids and dialogs, a setting by its tab and group, the
// soil table ("bode"), a part of a row of the variable table ("idx",
// "type", "val" of `row`, counted from 1). Without a name where the key
// is none the dialog shows.
InputPlace PlaceOfValue(CPileData& data, const std::string& key, int layer, int load, int row = 0);

}  // namespace pile
