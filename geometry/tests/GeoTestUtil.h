// Comparisons shared by the geometry tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "geometry/Geometry.h"

namespace geotest {

// Gives the geometry tests a short point constructor and point comparisons that print both points
// on failure. The macros wrap PointNear, so a test can stream further text after them.
inline constexpr double kPi = pile::geo::kPi;

inline ::testing::AssertionResult PointNear(const CSBPunkt& got, const CSBPunkt& want, double tol) {
  // Each axis is compared on its own with an absolute tolerance. A NaN coordinate fails, since
  // comparisons with NaN are false.
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

inline CSBPunkt P(double x, double y, double z = 0.0) { return CSBPunkt(x, y, z); }

}  // namespace geotest

#define EXPECT_PT(got, want) EXPECT_TRUE(geotest::PointNear((got), (want), 1e-9))
#define EXPECT_PT_TOL(got, want, tol) EXPECT_TRUE(geotest::PointNear((got), (want), (tol)))
