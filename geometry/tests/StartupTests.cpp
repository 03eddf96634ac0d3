// The global geometry constants serve the constructors of other units'
// globals, whatever the link order. This unit is linked ahead of every other
// one and includes no geometry header, so its global runs before any unit
// that names the constants has been initialised.
#include <gtest/gtest.h>

#include <array>

// In StartupUse.cpp.
std::array<double, 6> ReadTheConstants();

namespace {

const std::array<double, 6> early = ReadTheConstants();

}  // namespace

TEST(GeoStartup, ConstantsServeEarlierGlobals) {
  const double pi = 3.14159265358979323846;
  EXPECT_DOUBLE_EQ(early[0], 3.0);  // (3, 4, 5) in the XY plane's coordinates
  EXPECT_DOUBLE_EQ(early[1], 5.0);
  EXPECT_EQ(early[2], 0.0);  // the origin
  EXPECT_EQ(early[3], 3 * pi / 2);  // an angle normalised through the XY plane
  EXPECT_EQ(early[4], 2 * pi);      // a default arc, built through the same plane
  EXPECT_EQ(early[5], 1.0);         // the null plane is degenerate
}
