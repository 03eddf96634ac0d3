// The actions of the wall's loads and the design combinations: which load
// case ("lf") belongs to which kind of action, the partial factors of each
// design situation, and the set of combinations the solver designs for.
//
// BuildCombinations is the one place where that set is formed, with the
// load-combination generator when the position's data give its load cases
// actions. Each combination carries a factor per load case (0 or absent:
// not in it) and the factors of the soil, the water and the resistance; the
// solver does nothing else with the combination rule.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/solver/WallInput.h"

namespace pile::solver {

enum class ActionKind { Permanent, PermanentAtRest, Variable, Alternative, Accidental };

// Partial factors of actions in one design situation (1 BS-P, 2 BS-T, 3 BS-A).
struct ActionFactors {
  double gammaG = 1, gammaGE0 = 1, gammaQ = 1, gammaA = 1;
  bool fromData = false;  // at least one taken from the load-combination data
};

struct Combination {
  int number = 0;     // from 1
  int situation = 1;  // 1, 2 or 3
  std::string text;   // what it holds, for the report
  ActionFactors factors;
  double gammaSoil = 1, gammaWater = 1, gammaRe = 1;
  std::map<int, double> factor;  // per load case "lf"
  std::map<int, bool> permanent;  // per load case in it: a permanent action
  int leading = 0;                // "lf" of the leading variable action, 0 for none
  bool withVariable = false;

  double FactorOf(int lf) const;
  bool Has(int lf) const { return FactorOf(lf) != 0.0; }
};

struct CombinationSet {
  std::vector<Combination> list;
  std::string rule;     // the combination rule, for the report
  std::string problem;  // not empty: no set can be formed
};

// The usual partial factors of DIN 1054:2010 (STR/GEO-2), replaced by those
// of the load-combination data where they are greater than 0.
ActionFactors FactorsFor(const WallInput& in, int situation);
ActionKind KindOf(const WallInput& in, int lf, int* alternativeGroup = nullptr);
std::string KindText(ActionKind k);

// With load-combination data that give the position's load cases their
// actions (UsesGenerator), the design combinations are the load-combination
// generator's (platform/combine) of the geotechnical check of each design
// situation, as the protocol lists them; without, all variable loads act
// together (psi = 1) and alternatives one at a time.
CombinationSet BuildCombinations(const WallInput& in);

}  // namespace pile::solver
