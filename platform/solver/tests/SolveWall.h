// Solving a test wall through its document, and a relative comparison, for
// the solver's tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/solver/tests/WallDocs.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

namespace walltest {

inline pile::solver::WallResult SolveWall(const Wall& w) {
  const TD_HANDLE doc = BuildDoc(w);
  const pile::solver::WallResult r = pile::solver::Solve(pile::solver::ReadWallInput(doc));
  TREEDOC_CloseDoc(doc);
  return r;
}

// |actual - expected| <= rel * max(1, |expected|)
inline void ExpectRel(double actual, double expected, double rel, const std::string& what) {
  EXPECT_NEAR(actual, expected, rel * std::max(1.0, std::fabs(expected))) << what;
}

}  // namespace walltest
