// Which values of a wall position its calculation reads, and what makes one
// unusable: the one rule that the window's cells, the plausibility check,
// `calc`, `show` and the solver's input check all ask. A value is required
// exactly where the calculation (or its report) reads it, and refused only
// where it cannot be read.
#pragma once
#include <span>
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
// The static system in the words of the control page's choice, without
// its "einmal verankert": "frei aufgelagert", "teilweise eingespannt",
// "voll eingespannt"; the cantilever "unverankert, voll eingespannt".
std::string SystemWords(int system);

// The limits of a number the calculation reads: what its field can hold
// physically, in the unit the window shows it. A value outside is refused
// with the reason of the edge it passed; inside, however small, it is
// taken as it is (an inclination of 1e-7° is a vertical wall).
struct NumberRange {
  const char* key;
  const char* unit;  // as the window shows it; "" for a factor
  double lowest, highest;
  bool lowestAllowed, highestAllowed;  // whether the edge itself is a value of the field
  const char* below;  // why a value below the lowest (or at it, where not allowed) is refused
  const char* above;  // why one above the highest (or at it) is
};

// The limits of every number the calculation may read, in the order of
// the main dialog's pages: the one table that the window's check, the
// solver and the reference of the position file take.
std::span<const NumberRange> NumberRanges();
// The limits of a number by its document key; null for a key of none.
const NumberRange* RangeOf(std::string_view key);
// The limits as the engineer reads them: "0 bis 1000 m", "über 0 bis 10",
// "über −45 bis unter 45 °".
std::string RangeText(const NumberRange& range);

// The switches of the report's parts ("input/ausg"), each 1 (print) or 0
// (leave out), in the order of the output dialog; those of the deep slip
// joint are read by "G3" only. A missing switch is 0, one of the deep slip
// joint 1.
struct ReportSwitch {
  const char* key;
  bool slipJoint;
};
std::span<const ReportSwitch> ReportSwitches();
// Whether the key is one of them: a part of the report, nothing calculated.
bool IsReportSwitch(std::string_view key);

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
  // Numbers: the limits of the field.
  const NumberRange* range = nullptr;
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
// takes no room and is passed over. The one decision of what is air: the
// check, the window and the solver's ground take it.
std::vector<size_t> AirLayers(const InputShape& shape);
// The note the result, `calc` and the report give each air layer
// (counted from 1), naming it as the soil page does.
std::string AirLayerText(int layer);

// The reasons a value read is refused, in the engineer's words.
inline constexpr const char* kValueMissing = "der Wert fehlt";
inline constexpr const char* kNotANumber = "kein gültiger Zahlenwert";
inline constexpr const char* kSubnormal = "zu nah an 0 (Betrag unter 2.2e-308)";
// Why a number cannot be calculated with, wherever it stands: no finite
// number, or one so close to 0 that a computer holds it only without its
// full precision (a subnormal number); empty when it is a number.
std::string NumberProblem(double value);
// Why a number read cannot be calculated with: missing (stored empty where
// it is required), no number (above), or outside its field's limits;
// empty when it is usable.
std::string NumberProblem(const ValueRead& read, double value, bool empty);
// Why a choice cannot be read, quoting the text the file holds ("„0.9“ ist
// keine gültige Angabe"): `value` is the integer read from it (a number
// that is exactly an integer: "1", "1.0", "1e0"), null where the text is
// none; empty when the integer is one of the allowed set.
std::string ChoiceProblem(std::string_view stored, const int* value, const ValueRead& read);

}  // namespace pile::solver
