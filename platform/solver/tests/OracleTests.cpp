// The solver against the independent oracle (Oracle.cpp): layered soil with
// surcharge, wall friction and cohesion, water on either side, strip and
// line loads with horizontal parts, crest loads, modified pressures, every
// system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/solver/tests/Oracle.h"
#include "platform/solver/tests/SolveWall.h"
#include "platform/solver/tests/WallDocs.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

using namespace pile::solver;
using walltest::Layer;
using walltest::Load;
using walltest::SolveWall;
using walltest::Wall;

namespace {

Wall Layered(int system) { return walltest::Layered(system); }

struct Case {
  std::string name;
  Wall wall;
};

std::vector<Case> Cases() {
  std::vector<Case> c;
  for (int s = 0; s <= 3; ++s) {
    Wall w = Layered(s);
    w.einspannung = 50;
    c.push_back({"layered system " + std::to_string(s), w});
  }
  {
    Wall w = Layered(1);
    w.tgh = 4.0;  // water behind only
    c.push_back({"water behind", w});
  }
  {
    Wall w = Layered(0);
    w.tgh = 3.0;
    w.tgv = 7.5;  // both sides, in front below the bottom
    for (Layer& l : w.layers) l.gammaWet = l.gamma + 1.5;
    c.push_back({"water both sides", w});
  }
  {
    Wall w = Layered(3);
    w.tgh = 1.0;
    w.tgv = 4.0;  // a site in water: water in front above the excavation bottom
    c.push_back({"site in water", w});
  }
  {
    Wall w = Layered(1);
    w.nwstand = 1;
    w.erhstand = 40;
    w.nwwand = 1;
    w.erhwand = 20;
    w.lastfall = 1;
    c.push_back({"increased pressure, reduced resistance, load case 2", w});
  }
  {
    Wall w = Layered(2);
    w.einspannung = 30;
    w.nwstand = 2;
    w.inGrad = 0;
    for (Layer& l : w.layers) l.deltaIdx = 7, l.deltpIdx = 1;
    c.push_back({"at rest, fractions of phi", w});
  }
  {
    Wall w = Layered(0);
    w.nwwand = 2;  // K0 in front: with the usual factors it never suffices
    w.lk.AllFactors(1.0);
    w.gep[0] = 1.0;
    c.push_back({"at-rest resistance", w});
  }
  {
    Wall w;
    w.layers = {Layer{1.5, 0, 0, 0}, Layer{2.0, 18, 0, 40}, Layer{30, 19, 20, 5}};  // air, cohesive clay standing alone
    w.hw = 4.5;
    c.push_back({"air layer and cohesive top", w});
  }
  {
    Wall w;
    w.lk.AllFactors(1.4);
    w.lk.gammaQ[0] = 1.6;
    w.loads = {Load{1, 2, 15}, Load{3, 1, 40, 5, 0, 0, 2.0}};  // line load at the wall: a point force
    w.system = 1;
    w.module = "G2";
    w.ta = 0;
    c.push_back({"factors from the combination data, line load at the wall", w});
  }
  return c;
}

}  // namespace

TEST(Oracle, CoefficientsOfTheWedgeScan) {
  EXPECT_NEAR(oracle::Wall::Kagh(30, 20), 0.279384, 1e-6);
  EXPECT_NEAR(oracle::Wall::Kph(30, -15), 4.80693, 1e-5);
  EXPECT_NEAR(oracle::Wall::Kach(30, 0), 2.0 / std::sqrt(3.0), 1e-9);
}

TEST(Oracle, SolverAgreesOnEveryCaseAndCombination) {
  for (const Case& k : Cases()) {
    const WallResult r = SolveWall(k.wall);
    ASSERT_EQ(r.abbruch, 0) << k.name << ": " << r.message;
    for (const DesignCase& c : r.cases) {
      const std::string what = k.name + ", LK " + std::to_string(c.number) + " (" + c.comb.text + ")";
      const oracle::Wall o(k.wall, c.comb.withVariable);
      // Ordinates along the wall.
      for (double z = 0.05; z < c.toe; z += 0.37) {
        walltest::ExpectRel(c.design.earth.ValueBelow(z), o.Active(z), 1e-9, what + " e_a at " + std::to_string(z));
        walltest::ExpectRel(c.design.water.ValueBelow(z), o.Water(z), 1e-12, what + " w at " + std::to_string(z));
        walltest::ExpectRel(c.passive.ValueBelow(z), o.Passive(z), 1e-9, what + " e_p at " + std::to_string(z));
      }
      const oracle::Result e = o.Solve();
      ASSERT_TRUE(e.ok) << what;
      walltest::ExpectRel(c.tCal, e.tCal, 1e-8, what + " t_cal");
      walltest::ExpectRel(c.anchorH, e.anchorH, 1e-7, what + " A_h");
      walltest::ExpectRel(c.equivalentForce, e.c, 1e-7, what + " C");
      walltest::ExpectRel(c.deltaT, e.deltaT, 1e-7, what + " delta t");
      walltest::ExpectRel(c.beam.maxMoment.value, e.maxM, 1e-7, what + " max M");
      walltest::ExpectRel(c.beam.minMoment.value, e.minM, 1e-7, what + " min M");
    }
  }
}
