// What the wall's plausibility items ask of the main dialog: its page grids
// and its tab control, as opaque pointers the items carry to the jump. The
// window layer registers an implementation; until it does there are none.
#pragma once
#include "host/PileInputs.h"
#include "host/PositionWindows.h"

namespace pile {

class PilePageGrids {
 public:
  virtual ~PilePageGrids() = default;
  // The grid of a page of the main dialog, or null.
  virtual void* GetPageGrid(void* inputDlg, PageGrid grid) = 0;
  // The main dialog's tab control, or null.
  virtual void* GetTabCtrl(void* inputDlg) = 0;
  // A button of a page of the main dialog, or null.
  virtual void* GetPageButton(void* /*inputDlg*/, PageButton /*button*/) { return nullptr; }
};

// Registers the implementation (not owned; nullptr for none); returns the
// previous one.
PilePageGrids* SetPilePageGrids(PilePageGrids* grids);
PilePageGrids* GetPilePageGrids();

}  // namespace pile
