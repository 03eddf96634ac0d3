// The wall's input as the solver reads it from a position document, and
// the check of what this solver computes. Reading never changes the
// document.
#pragma once
#include <string>
#include <vector>

#include "TREEDOC.h"

namespace pile::solver {

struct LayerInput {
  std::string kurz, bez;
  double sd = 0, gamma = 0, gammaFeucht = 0, phi = 0, coh = 0;
  double delta = 0, deltp = 0;  // wall friction in degrees as entered ("delta"/"deltp")
  int deltaIndex = 4, deltpIndex = 4;  // fractions of phi ("delta_phi"/"deltp_phi")
  // The wall friction angles in degrees after "in_grad" is applied.
  double deltaA = 0, deltaP = 0;
};

enum LoadKind { kCrest = 0, kArea = 1, kPartialArea = 2, kLine = 3 };

struct LoadInput {
  int lf = 1, art = 0, stelle = 0;
  std::string bez;
  double v = 0, h = 0, m = 0, x = 0, y = 0, b = 0;
};

struct WallInput {
  bool hasInput = false;
  std::string moduleName, posDesc;
  // "steu"
  int berart = 0, system = 0, lastfall = 0, bLastfall3 = 0;
  int nwstand = 0, nwwand = 0, kumlag = 0, druckNach = 0, druckBau = 0, mitverd = 0;
  double erhstand = 0, erhwand = 0;
  // "geom"
  double wandHw = 0, wandNeigung = 0, rundung = 0, ersatzNeigung = 0, gelaNeigung = 0;
  int mitberme = 0, anker = 1;
  double tiefeAnker = 0, ankerNeigung = 0, ankerAbstand = 0, etaP = 0, tgv = 0, tgh = 0;
  // "bode"
  int inGrad = 0;
  std::vector<LayerInput> layers;
  // "last"
  std::vector<LoadInput> loads;
  // "teil": gep1..gep3
  double gep[3] = {0, 0, 0};
  // Partial factors of actions from the load-combination data, 0 when the
  // position has none.
  double lkGammaG = 0, lkGammaQ = 0;
};

// Reads the input of a position document (root "modulename", "input").
WallInput ReadWallInput(TD_HANDLE doc);

// Everything in the input that this solver does not compute or that cannot
// be computed, as German texts; empty when the calculation can run.
std::vector<std::string> CheckInput(const WallInput& in);

// The wall friction fraction of phi for an index of the soil table
// (0 "- phi" ... 4 "0" ... 8 "+ phi").
double FrictionFraction(int index);

}  // namespace pile::solver
