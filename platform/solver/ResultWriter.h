// Writes the solver's "result" element: the version of the method that made
// it (MethodVersion.h), the abort flag and message, the embedment
// ("geometrie"), the sums of the system ("nachweise"), the checks
// ("profil", "trag", "tgf"), the summary of every check
// ("zusammenfassung": one "nachweis" each with "name", "ausnutzung" (above
// 1 for one not met), "erfuellt", "lk" its combination and "grund" what
// to know beside it, or "nachgewiesen" 0 and the "grund" when it could
// not be made; "nicht_erfuellt", the number made and not met,
// "nicht_nachgewiesen", the number not made) and the generic result
// records of earth pressure, shear force, moment, the elastic line and the
// anchor force, and the largest and smallest forces of all combinations
// (group `kEnvelopeGroup`). A check whose given length holds no
// equilibrium writes no records: the wall has no state.
#pragma once
#include <vector>

#include "platform/docstore/TREEDOC.h"
#include "platform/solver/ResultKeys.h"
#include "platform/solver/WallSolver.h"

namespace pile::solver {

// The curves of the generic records of one combination, as stored (32-bit
// floats): "Erddruck" (z, e_ah,k + w_k, −e_ph,k), "Querkraft" and "Moment"
// (z, value) with their points of interest, and with the elastic line
// "Verdrehung" (mrad) and "Biegelinie" (mm). The report's diagrams draw
// these very numbers.
struct CaseCurves {
  std::vector<float> pressure, shear, moment, rotation, deflection;
  std::vector<int> shearPoi, momentPoi;
};
CaseCurves CurvesOf(const DesignCase& c);

// Replaces the root's "result" (and a stray "results") by the result.
// Touches nothing else of the document. `allCombinations` adds the records
// of every combination, each in a group "LK n".
void WriteResult(TD_HANDLE doc, const WallResult& r, bool allCombinations = false);

// A "result" that says only that the run was aborted, with the message
// and, where the input was refused, one "eingabefehler" per value refused
// (@"schluessel" its document key, @"schicht" and @"last" its layer and
// load counted from 1, 0 for neither, @"grund" the reason).
void WriteAbort(TD_HANDLE doc, const std::string& message, const std::vector<InputProblem>& refusals = {});

}  // namespace pile::solver
