// The pressures on the wall: earth pressure behind it (active, increased or
// at rest, with the minimum of cohesive soils, redistribution and
// compaction), the net water pressure, the loads, and the earth resistance
// in front. Ordinates are per unit of depth in kN/m², horizontal, positive
// towards the excavation.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/solver/Actions.h"
#include "platform/solver/Beam.h"
#include "platform/solver/Ground.h"
#include "platform/solver/Piecewise.h"
#include "platform/solver/WallInput.h"

namespace pile::solver {

// The redistribution figure used over the retained height (two blocks of
// constant ordinate, the upper one `ratio` times the lower, meeting at
// `split` of the height below the ground).
struct Redistribution {
  bool applied = false;
  std::string figure;  // e.g. "EAB R 70, Bild b"
  double ratio = 1.0, split = 0.5;
  double supportRatio = 0;  // a / H_E
  std::string note;         // why none is used, or "" when one is
};

// How the actions of one combination are weighted.
struct Weighting {
  double soil = 1, water = 1;
  // Factor of the loads of a load case: the design factor, 1, or 0.
  enum class Loads { Design, All, Permanent, Variable } loads = Loads::Design;
};

// The actions on the wall for one combination and weighting.
struct ActionSet {
  Piecewise earth;          // earth pressure incl. strip and line loads
  Piecewise earthVertical;  // its vertical component (downwards)
  Piecewise water;          // net water pressure
  std::vector<PointForce> forces;  // every point force: crest loads and line loads at the wall
  // The line loads' point forces again (they are earth pressure), with
  // their vertical components.
  struct EarthPoint {
    double z = 0, h = 0, v = 0;
  };
  std::vector<EarthPoint> earthPoints;
  std::vector<PointMoment> moments;      // crest moments
  double crestV = 0;                     // vertical crest loads (downwards)
  Loading AsLoading() const;
};

class PressureModel {
 public:
  PressureModel(const WallInput& in, const Ground& g);

  const Redistribution& redistribution() const { return redis_; }
  bool usesTrialWedges() const { return ground_.hasBerm; }
  // Trial-wedge ordinates (berm) are taken at stations at most `spacing`
  // apart down to `depth` (the deepest toe that matters), and at fewer
  // stations below; straight between them.
  void SetStations(double depth, double spacing);
  double StationDepth() const { return fineDepth_; }

  // Characteristic earth pressure of the soil with a total area load p
  // (kN/m² on the ground), before strip and line loads.
  Piecewise State(double p) const;
  // The actions of a combination.
  ActionSet Actions(const Combination& c, const Weighting& w) const;
  // Design resistance in front of the wall, and its characteristic value.
  Piecewise Passive(double gammaRe) const;
  // Design resistance behind the wall at depth z below the toe (Blum's
  // added depth): the layer's passive coefficient, overburden from hG.
  double BackResistance(double z, double gammaRe) const;
  // Net water pressure (characteristic).
  const Piecewise& Water() const { return water_; }
  // Vertical component of an earth pressure diagram: e_h tan(delta_a + alpha).
  Piecewise Vertical(const Piecewise& eh) const;
  // The horizontal force of a strip or line load on the wedge (before the
  // factor) and its range; kind 3 at the wall gives from == to.
  struct LoadSpread {
    double force = 0, from = 0, to = 0;
  };
  LoadSpread Spread(const LoadInput& l) const;

 private:
  Piecewise StateAt(double p) const;
  double ResistanceFactor(double gammaRe) const;
  Piecewise Redistribute(const Piecewise& e) const;
  Piecewise Compact(const Piecewise& e) const;

  const WallInput& in_;
  const Ground& ground_;
  Redistribution redis_;
  Piecewise water_;
  double fineDepth_ = 0, spacing_ = 0.5;
  // The soil's pressure by total area load: the trial wedges are costly,
  // and every weighting of every combination asks for the same few.
  mutable std::map<double, Piecewise> states_;
};

}  // namespace pile::solver
