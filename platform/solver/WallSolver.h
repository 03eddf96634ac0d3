// The design of the wall: earth pressure, embedment depth, anchor force,
// shear force and moment for each design combination, per metre of wall.
// Depths z are measured downwards from the wall head; horizontal forces are
// positive towards the excavation (the direction of the active earth
// pressure). Units: m, kN, kN/m², kNm.
#pragma once
#include <string>
#include <vector>

#include "Piecewise.h"
#include "WallInput.h"

namespace pile::solver {

// A soil layer as computed: its depth range (the last one reaches down to
// the end of the model) and its coefficients.
struct SoilLayer {
  size_t inputIndex = 0;  // index in WallInput::layers
  double top = 0, bottom = 0;
  double gamma = 0, phi = 0, coh = 0;
  double deltaA = 0, deltaP = 0;  // deltaP as used (limited)
  double kah = 0, kph = 0, kach = 0, kpch = 0;
  double slipAngle = 0;  // active slip surface, degrees
};

struct PointForce {
  double z = 0, f = 0;
};
struct PointMoment {
  double z = 0, m = 0;
};

struct Extreme {
  double value = 0, z = 0;
};

struct DesignCase {
  int number = 0;         // combination number, from 1
  int loadCase = 1;       // 1, 2 or 3
  bool withVariable = false;
  double gammaG = 1, gammaQ = 1, gammaRe = 1;
  bool factorsFromCombinationData = false;

  double tCal = 0, deltaT = 0, toe = 0;  // toe = excavation depth + tCal
  double anchorH = 0, anchorAxial = 0, anchorPerAnchor = 0;  // system 1; per anchor 0 without a spacing
  double equivalentForce = 0;                                 // system 0 (Blum's C)
  double backResistance = 0;  // design passive ordinate behind the wall at the toe (system 0)
  double activeForce = 0, passiveForce = 0, loadForce = 0;
  double momentActions = 0, momentResistance = 0;  // about the anchor (1) or the toe (0)

  Piecewise active, passive;         // design ordinates; the passive one positive
  std::vector<PointForce> forces;    // loads, the anchor (-A) and C at the toe
  std::vector<PointMoment> moments;  // applied moments
  Extreme maxMoment, minMoment, maxShear, minShear;
};

struct WallResult {
  int abbruch = 0;
  std::string message;
  std::vector<SoilLayer> layers;
  std::vector<DesignCase> cases;
  size_t governing = 0;  // index into cases
  double excavation = 0, anchorDepth = 0, anchorSpacing = 0;
  int system = 0;
  double tCal = 0, deltaT = 0, tGes = 0;  // tGes rounded
};

WallResult Solve(const WallInput& in);

// Shear force and moment in the wall at depth z, the limit from above
// (below = false) or from below (below = true).
double ShearAt(const DesignCase& c, double z, bool below);
double MomentAt(const DesignCase& c, double z, bool below);

// t rounded up to a multiple of `roundingCm` centimetres; no rounding for 0 or less.
double RoundUpDepth(double t, double roundingCm);

// Partial factors of actions when the position has no load-combination data.
void UsualActionFactors(int loadCase, double& gammaG, double& gammaQ);

// One point of a diagram; `below` tells which side of a jump it is.
struct Station {
  double z;
  bool below;
};
// The depths at which the diagrams of a case are written: every jump with
// both sides, and a grid fine enough to draw the curves.
std::vector<Station> DiagramStations(const DesignCase& c, bool forPressure);

}  // namespace pile::solver
