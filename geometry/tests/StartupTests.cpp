// The global geometry constants are ready for other globals' constructors.
#include <gtest/gtest.h>

#include "GeoFunctions.h"  // on purpose the only geometry header before the globals below

namespace {

// Runs during static initialisation, in whatever order the units are linked.
struct EarlyUser {
  double angle = NormalizeAngle(-3.14159265358979323846 / 2);
  int quadrant = GetQuadrant(3.0);
};
const EarlyUser early;

}  // namespace

#include "Geometry.h"

namespace {

struct EarlyPlaneUser {
  CSBPunkt local;
  CSBKreisbogen arc;  // its constructor normalises angles through the XY plane
  double originX;
  EarlyPlaneUser() : originX(g_Origin.x) { g_PlaneXY.ToLocal(CSBPunkt(3, 4, 5), local); }
};
const EarlyPlaneUser earlyPlane;

}  // namespace

TEST(GeoStartup, ConstantsServeEarlyGlobals) {
  EXPECT_EQ(early.angle, 3 * 3.14159265358979323846 / 2);
  EXPECT_EQ(early.quadrant, 1);
  EXPECT_DOUBLE_EQ(earlyPlane.local.x, 3.0);
  EXPECT_DOUBLE_EQ(earlyPlane.local.z, 5.0);
  EXPECT_EQ(earlyPlane.arc.GetSweep(), 2 * 3.14159265358979323846);
  EXPECT_EQ(earlyPlane.originX, 0.0);
}
