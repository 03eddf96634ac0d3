// An independent oracle of the wall: earth pressure coefficients from a
// dense scan of Coulomb wedges, ordinates evaluated pointwise, integrals by
// dense Gauss quadrature and roots by plain bisection. It shares no code
// with the solver; it reads the test's wall description directly.
//
// It covers the combinations "G" and "G + Q" of one design situation with
// the rule that load case 1 is permanent, the factors from the wall's
// combination data or DIN 1054 BS-P/BS-T, area, strip, line and crest
// loads, water, cohesion with the EAB minimum, increased and at-rest
// pressure, and systems 0 to 3 designed.
#pragma once
#include <vector>

#include "platform/solver/tests/WallDocs.h"

namespace oracle {

struct Result {
  bool ok = false;
  double tCal = 0, anchorH = 0, c = 0, deltaT = 0;
  double maxM = 0, maxMz = 0, minM = 0, minMz = 0;
};

class Wall {
 public:
  // `variable`: the combination with the variable loads.
  Wall(const walltest::Wall& w, bool variable);

  // Design ordinates at depth z (limit from below).
  double Active(double z) const;  // earth pressure incl. strip loads
  double Water(double z) const;
  double Passive(double z) const;
  Result Solve() const;

  // Coefficients of a wedge scan (exposed for tests of their own).
  static double Kagh(double phi, double delta);
  static double Kach(double phi, double delta);
  static double Kph(double phi, double delta);

 private:
  struct Layer {
    double top, bottom, gamma, gammaWet, phi, c, da, dp;
    double kagh, kach, kaMin, kph, k0, slip;
  };
  double Sigma(double z, double from, double water) const;
  const Layer& At(double z) const;
  double State(double z, double p) const;
  double Net(double z) const { return Active(z) + Water(z) - Passive(z); }
  // Integral of Net(z) * g(z) over [a, b] with the breaks inside.
  template <typename G>
  double Integral(double a, double b, G g) const;
  std::vector<double> Breaks(double to) const;
  std::vector<double> FixedBreaks(double to) const;
  mutable std::vector<double> fixed_;

  walltest::Wall w_;
  bool variable_;
  std::vector<Layer> layers_;
  double hG_ = 0, gammaSoil_ = 1.35, gammaG_ = 1.35, gammaQ_ = 1.5, gammaRe_ = 1.4, factorP_ = 1;
  double pG_ = 0, pQ_ = 0;
  struct Block {
    double z0, z1, q;
  };
  std::vector<Block> blocks_;
  struct Point {
    double z, f;
  };
  std::vector<Point> points_;
  std::vector<Point> moments_;
};

}  // namespace oracle
