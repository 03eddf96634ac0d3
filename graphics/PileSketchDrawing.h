// The sketch drawer the module registers at start-up: the position data's
// graph-control calls, carried out on our canvases.
#pragma once
#include "host/PileSketches.h"

namespace pile {

// The drawer of the wall's drawings (lives as long as the process).
PileSketchDrawer& WallSketchDrawer();

}  // namespace pile
