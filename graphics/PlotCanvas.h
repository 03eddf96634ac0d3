// The wrappers of the 2D and 3D graph controls. The controls come with the
// window layer; until then the wrappers are known by name only, and every
// drawing routine given none draws nothing.
#pragma once

class CPlotCanvas2D;
class CPlotCanvas3D;
