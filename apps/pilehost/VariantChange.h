// A position written as another variant of the wall ("export"): what the
// new variant takes from its preset where the position has no value, and
// how the engineer is told, value by value, in the window's words.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"

namespace pile::host {

// Completes `written`, the position `source` as the module wrote it as
// another variant, from that variant's preset (the document at `preset`),
// in two groups, each taken whole and only where the source holds none of
// its values:
// - the support at the head (its kind, depth, length, inclination and
//   spacing), for a variant whose wall is supported there (G2, G3) from a
//   wall that is not (G1): the module's export keeps G1's empty support,
//   which G2 would read as a strut at the wall head;
// - the anchor's tendon and grouted body, which only G3 checks, all but the
//   skin friction q_sk: that belongs to the ground at the grouted body, and
//   the preset's is that of the preset's soil, not of this position's.
// Returns one line per group taken ("Hinzu aus der Vorbelegung von G2:
// Geometrie, Anker: …") naming each value with its unit; none when nothing
// was taken or the preset cannot be read.
std::vector<std::string> AddFromPreset(TD_HANDLE source, TD_HANDLE written, const std::filesystem::path& preset);

}  // namespace pile::host
