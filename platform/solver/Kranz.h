// The check of the anchor in the deep slip joint (Kranz): the soil body
// between the wall, a straight joint from the theoretical toe to the
// anchor's end and a vertical equivalent anchor wall through that end, cut
// into lamellae where the joint crosses layer boundaries and solved polygon
// by polygon for the anchor force that brings it to the limit.
#pragma once
#include "platform/solver/Pressure.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

namespace pile::solver {

// The joint of one solved combination: its toe, its loads, its factors.
KranzCheck RunKranz(const WallInput& in, const PressureModel& pm, const WallResult& res, const DesignCase& c);

// The force polygons of the lamellae, from the anchor wall (index 0) to the
// wall (last): each lamella's weight and horizontal load, its joint's
// friction angle; e1 on the anchor wall, (eah, eav) the earth pressure the
// wall takes (its reaction acts on the body). The joint rises at `joint`
// degrees towards the anchor wall; the anchor pulls at `anchorAngle` below
// the horizontal. Returns the possible anchor force along the anchor, and
// fills each lamella's forces; false when no limit state exists.
bool SolveLamellae(std::vector<Lamella>& lamellae, double e1, double eah, double eav, double joint, double anchorAngle,
                   double& possible);

}  // namespace pile::solver
