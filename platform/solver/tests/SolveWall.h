// Solving a test wall through its document, and a relative comparison, for
// the solver's tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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

// The integral of f from the head to `to` by Gauss-Legendre (three points)
// over each piece between the breaks of the diagrams: exact for a linear
// pressure times a linear lever, and independent of the solver's sums.
template <typename F>
double GaussIntegral(std::initializer_list<const pile::solver::Piecewise*> diagrams, double to, F f) {
  std::vector<double> z = {0.0, to};
  for (const pile::solver::Piecewise* p : diagrams)
    for (double b : p->Breaks()) z.push_back(b);
  std::sort(z.begin(), z.end());
  double sum = 0.0;
  static const double g = std::sqrt(0.6), w0 = 8.0 / 9.0, w1 = 5.0 / 9.0;
  for (size_t i = 0; i + 1 < z.size(); ++i) {
    const double a = z[i], b = std::min(z[i + 1], to);
    if (!(b > a)) continue;
    for (auto [s, w] : {std::pair{0.0, w0}, {-g, w1}, {g, w1}}) sum += 0.5 * (b - a) * w * f(0.5 * (a + b) + 0.5 * (b - a) * s);
  }
  return sum;
}

// |actual - expected| <= rel * max(1, |expected|)
inline void ExpectRel(double actual, double expected, double rel, const std::string& what) {
  EXPECT_NEAR(actual, expected, rel * std::max(1.0, std::fabs(expected))) << what;
}

}  // namespace walltest
