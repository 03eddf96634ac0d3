// What the start-up test's early global asks of the global constants.
#include <array>

#include "geometry/Geometry.h"

std::array<double, 6> ReadTheConstants() {
  CSBPunkt local;
  g_PlaneXY().ToLocal(CSBPunkt(3, 4, 5), local);
  CSBKreisbogen arc;
  return {local.x, local.z, g_Origin().x, NormalizeAngle(-pile::geo::kPi / 2), arc.GetSweep(),
          g_NullPlane().IsDegenerate() ? 1.0 : 0.0};
}
