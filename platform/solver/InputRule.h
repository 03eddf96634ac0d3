// Which values of a wall position its calculation reads, and what makes one
// unusable: the one rule that the window's cells, the plausibility check,
// `calc`, `show` and the solver's input check all ask. A value is required
// exactly where the calculation (or its report) reads it, and refused only
// where it cannot be read.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pile::solver {

// What decides which values are read: the settings, the variant, the water
// levels, the thickness and weight of each soil layer and each load's kind.
struct InputShape {
  bool g1 = false, g3 = false;
  int berart = 0, system = 0, lastfall = 0, bLastfall3 = 1;
  int nwstand = 0, nwwand = 0, kumlag = 0, druckNach = 0, mitverd = 0;
  int mitberme = 0, anker = 1, anchorType = 0, inGrad = 0;
  // The element "lastUeberlagerung" is there: its factor "GInfFactor" is
  // passed to the combinations.
  bool combinationData = false;
  double tgv = 0, tgh = 0;
  struct Layer {
    double sd = 0, gamma = 0;
    bool sdGiven = true, gammaGiven = true;  // false: stored empty
  };
  std::vector<Layer> layers;
  std::vector<int> loadKinds;  // "art" of each load

  bool Anchored() const { return system >= 1 && system <= 3; }
};

// Whether a module name is a variant code ("G1", "G2", "G3"), without
// regard to case.
bool IsVariant(std::string_view moduleName, const char* variant);
// The system and the kind of support a variant keeps, whatever is stored:
// "G1" is a cantilever, "G3" an anchored wall (system 1) with a ground
// anchor; "G2" is anchored.
int VariantSystem(std::string_view variant, int stored);
int VariantAnchor(std::string_view variant, int stored);

// A value the calculation reads: its document key, its soil layer or load
// counted from 1 (0 for neither), and how it is read.
struct ValueRead {
  const char* key = "";
  int layer = 0, load = 0;
  // A choice is stored as an integer of [lowest, highest] (a kind, a
  // switch, a number of a list); anything else is a number.
  bool choice = false;
  int lowest = 0, highest = 0;
  // Numbers: whether a value stored empty (a cleared cell) is missing; an
  // optional one leaves a part out, with a note where the report needs one.
  bool required = true;
  // Numbers: shown in a cell the engineer can clear. The others (the
  // settings' percentages, a check box's factor) always hold a number.
  bool clearable = true;
};

// Every value the calculation of a position of this shape reads, in the
// order of the main dialog's pages (settings, geometry, anchor of the deep
// slip joint, soil, loads, partial factors, load combinations).
std::vector<ValueRead> ValuesRead(const InputShape& shape);
// The entry of one value, or null where it is not read.
const ValueRead* FindRead(const std::vector<ValueRead>& reads, std::string_view key, int layer, int load);

// Whether a load of a kind (0 crown, 1 area, 2 partial area, 3 line load)
// reads a value ("v", "h", "m", "x", "y", "b", "stelle"); a crown load's
// place only on an anchored wall, where it may stand at the anchor's head.
bool LoadReads(int art, std::string_view key, bool anchored);

// The leading soil layers whose weight was typed as 0 (counted from 0):
// air above the ground, which the calculation takes without weight and
// without reading the layer's other values. A layer without thickness
// takes no room and is passed over.
std::vector<size_t> AirLayers(const InputShape& shape);
// The note the result, `calc` and the report give each air layer
// (counted from 1), naming it as the soil page does.
std::string AirLayerText(int layer);

// The reasons a value read is refused, in the engineer's words.
inline constexpr const char* kValueMissing = "der Wert fehlt";
inline constexpr const char* kNotANumber = "kein gültiger Zahlenwert";
// Why a number read cannot be calculated with: missing (stored empty where
// it is required), no finite number, beyond any wall or so close to 0 that
// every step with it would overflow; empty when it is usable.
std::string NumberProblem(double value, bool empty, bool required);
// Why a choice stored as this text cannot be read ("„0.9“ ist keine
// gültige Angabe"); empty when it is an integer of the allowed set.
std::string ChoiceProblem(std::string_view text, const ValueRead& read);
// The integer a choice's text holds when it is one of the allowed set.
bool ParseChoice(std::string_view text, int lowest, int highest, int* value);

}  // namespace pile::solver
