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
};

struct InputPlace {
  const CDouble* value = nullptr;
  std::string name;  // e.g. "Bodenschichten, Schicht 1, φ"
  int page = -1;     // the main dialog's tab that shows it (or its button)
  // Where the tab shows it: a cell of one of its grids, or the button that
  // opens its dialog.
  PageGrid grid = PageGrid::Wall;
  PageButton button = PageButton::None;
  int row = -1;
  int col = -1;
};

// Every value the calculation takes from the position as it stands (values
// the settings leave unused, as the window leaves them out, are not), in
// the order of the main dialog's pages.
std::vector<InputPlace> InputsInUse(CPileData& data);

}  // namespace pile
