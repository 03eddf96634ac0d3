// The numbers of a wall position that its calculation takes, each with the
// place the main dialog shows it and the name messages give it, so that an
// input whose formula does not give its true value can be named and led to.
#pragma once
#include <string>
#include <vector>

#include "host/PositionWindows.h"

class CDouble;
class CPileData;

namespace pile {

// The buttons of the main dialog's pages that open the dialogs of the
// values no page grid shows.
enum class PageButton {
  None,
  SlipJointAnchor,  // geometry page: the anchor of the deep slip joint
  PartialFactors,   // load page: the partial safety factors
  Compaction,       // settings page: the compaction earth pressure
  // The settings page's fields of values no grid shows.
  FixityField,            // "Einspannung"
  ActiveIncreaseField,    // "Erhöhung" of the active earth pressure
  PassiveReductionField,  // "Verminderung" of the earth resistance
};

struct InputPlace {
  const CDouble* value = nullptr;
  std::string name;  // e.g. "Bodenschichten, Schicht 1, φ"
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
  // Whether the calculation needs a value: a cleared one is then missing.
  bool required = false;

  bool IsCell() const { return button == PageButton::None && row >= 0; }
};

// Every value the calculation takes from the position as it stands (values
// the settings leave unused, as the window leaves them out, are not), in
// the order of the main dialog's pages.
std::vector<InputPlace> InputsInUse(CPileData& data);

// How the plausibility check and the refusals name a value the
// calculation needs and the engineer cleared.
inline constexpr const char* kValueMissing = "der Wert fehlt";

// The leading soil layers whose weight was typed as 0: air above the
// ground, as the solver takes them (each at its weight's cell); and the
// words the plausibility list, the result and the report give each.
std::vector<InputPlace> AirLayers(CPileData& data);
std::string AirLayerText(int layer);

// Where the main dialog shows a value the solver names by its document key
// (and layer or load, counted from 1), and how messages name it: a value
// of the pages' grids and dialogs as InputsInUse gives it, a setting by its
// tab and group. Without a name where the key is none the dialog shows.
InputPlace PlaceOfValue(CPileData& data, const std::string& key, int layer, int load);

}  // namespace pile
