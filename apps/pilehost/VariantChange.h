// A position written as another variant of the wall ("export"): what the
// new variant takes from its preset where the position has no value, and
// every value the new position calculates otherwise than its source, told
// to the engineer value by value in the window's words.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"

namespace pile::host {

// Completes `written`, the position `source` as the module wrote it as
// another variant, from that variant's preset (the document at `preset`),
// in two groups, each taken whole and only where the source holds none of
// its values:
// - the support at the head (its kind, depth, length, inclination and
//   spacing, with the system of the preset), for a variant whose wall is
//   supported there (G2, G3) from a wall that is not: the module's export
//   keeps an unsupported wall's empty support, which G2 would read as a
//   strut at the wall head;
// - the anchor's tendon and grouted body, which only G3 checks, all but the
//   skin friction q_sk: that belongs to the ground at the grouted body, and
//   the preset's is that of the preset's soil, not of this position's.
// Returns the document keys of the values taken; none when nothing was
// taken or the preset cannot be read.
std::set<std::string> AddFromPreset(TD_HANDLE source, TD_HANDLE written, const std::filesystem::path& preset);

// A value of the wall that the written position calculates otherwise than
// its source: read by one of them only, or read by both with another value.
struct ValueChange {
  std::string key;  // the document key
  int layer = 0, load = 0;  // counted from 1; 0 for neither
  std::string name;  // as the window names it ("Geometrie, Anker, Neigung")
  bool choice = false;
  // The value as each calculates with it, with its unit ("15°") or in the
  // window's words ("Ankerkopf"); empty where that one does not read it.
  std::string before, after;
  bool fromPreset = false;  // taken from the new variant's preset
};

// Every value the written position calculates otherwise than the source,
// each as the calculation of each reads it (the variant's system and
// support applied), in the order of the main dialog's pages. `fromPreset`:
// the keys AddFromPreset took.
std::vector<ValueChange> ChangedValues(TD_HANDLE source, TD_HANDLE written, const std::set<std::string>& fromPreset);

// What the export changed, as the lines that name it, each change once:
// the static system ("Statisches System: voll eingespannt → frei
// aufgelagert (G3 rechnet nur frei aufgelagert)"), the support at the head
// with the values the new kind reads ("Stütze: Steife → Verpressanker,
// Neigung 15°"), what is no longer calculated ("Entfällt: …"), what is
// calculated from the position's values that was not ("Hinzu: …") or from
// the preset ("Hinzu aus der Vorbelegung von G2: …"), and a value read by
// both with another value ("…: 0 m → 1.5 m").
std::vector<std::string> ChangeLines(TD_HANDLE source, TD_HANDLE written, const std::vector<ValueChange>& changes);

// Why a variant calculates another static system than the one stored,
// from the systems it takes: "G2 rechnet keine unverankerte Wand", "G3
// rechnet nur frei aufgelagert".
std::string VariantSystemsText(const std::string& variant);

}  // namespace pile::host
