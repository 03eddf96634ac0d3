// Names in the "result" element that its readers (the host, `pilehost`)
// look for, beside the keys the module's results tree has always read.
#pragma once

namespace pile::solver {

// The group of the largest and smallest moment and shear force of all
// combinations: one (z, value) record each, titled as the report names it
// ("größtes Moment max M", …), "lkNr" its combination.
inline constexpr const char* kEnvelopeGroup = "Extremwerte aller Lastkombinationen";

}  // namespace pile::solver
