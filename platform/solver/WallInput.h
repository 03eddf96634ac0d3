// The wall's input as the solver reads it from a position document, and
// the check of what can be computed. Reading never changes the document.
#pragma once
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/docstore/TREEDOC.h"
#include "platform/solver/InputRule.h"

namespace pile::solver {

// More layers or loads than this are refused: the work of a run grows with
// them and a run must end in bounded time.
constexpr size_t kMaxLayers = 1000, kMaxLoads = 1000;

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

// The anchor of the deep slip joint ("mate"/"anker").
struct AnchorInput {
  std::string name;
  int typ = 0;  // 0 grouted anchor, 1 tie rod with anchor plate
  double lv = 0, dvk = 0, da = 0, di = 0, asMin = 0, ft01k = 0, gammaM = 0, gammaM0 = 0, gammaMb = 0;
  double plateB = 0, plateH = 0, aShaft = 0, aCore = 0, fyk = 0, fuak = 0, qsk = 0, kt = 0;
};

// A material object copied into the position ("objekt" below a material
// selection): its name and the numeric values of its properties by short
// name. `found` is false when the position holds no object.
struct MaterialValues {
  std::string name;
  bool found = false;
  std::map<std::string, double> values;
  // The value of a property, or 0 when it is missing or not a number.
  double Get(const std::string& shortName) const;
};

// One thing in the input that cannot be computed: the value it concerns
// (its document key, and its layer or load counted from 1, 0 for neither;
// no key for the input as a whole) and the reason in German.
struct InputProblem {
  std::string key;
  int layer = 0, load = 0;
  std::string reason;
  // The file holds for it what its field cannot hold (no number, no
  // integer of its choices, empty where the field cannot be cleared): no
  // window shows the value as stored.
  bool damaged = false;
  // A part of a row of the variable table, counted from 1 (0 for none).
  int row = 0;
  // "Bodenschicht 2, \"gamma\": reason", as the solver's own message
  // names it.
  std::string Text() const;
};

// The groups of actions, by their numbers: 0 permanent, 1 variable, 2
// alternative, 3 accidental, 4 permanent with the earth pressure at rest.
constexpr int kLastActionGroup = 4;

// One action of the load-combination data.
struct ActionInput {
  int einw = 0;
  int group = 1;     // "indexGruppe", by its number (kLastActionGroup)
  int category = 0;  // "indexKategorie"
  int altGroup = 0;  // "alternativgruppe"
};

// The load-combination data ("lastUeberlagerung"), read as the module's
// load data read it: numbers that are missing or no finite number take
// the defaults, load cases and actions numbered beyond 1..9999 are left
// out.
struct CombinationDataInput {
  bool present = false;
  int norm = 0;   // "lknorm" 0..5
  int modus = 3;  // 3: the position's own load cases
  int modusStored = 3;  // as stored, for the check of the choice
  int gammaInfCheck = 1;  // "nachweisMitGammaInf": permanent actions also favourable
  double gInfFactor = 1.0, psi2Crane = 0.77, snowHeight = 0.0;  // "GInfFactor", "psi2_kran", "schneeHoehe"
  std::vector<std::pair<int, int>> loadCases;  // ("lf", "einw") in document order
  std::map<int, int> actionOfLoadCase;         // "lf" -> "einw", the last entry of a load case
  std::vector<ActionInput> actions;
  // Actions whose group is no group of the list (refused, each naming its
  // action).
  std::vector<InputProblem> actionProblems;
  // "gamma_g_N", "gamma_q_N", "gamma_e0g_N" for load case N = 1..3, as the
  // module writes them from its norm; 0 when missing.
  double gammaG[3] = {0, 0, 0}, gammaQ[3] = {0, 0, 0}, gammaE0G[3] = {0, 0, 0};
};

// The report switches ("ausg"). A position without them gets every part.
struct OutputSwitches {
  bool grafikSystem = true, grafikDruckBeanspr = true, grafikSchnittgroessen = true, grafikMomentenverlauf = true;
  bool grafikQuerkraftverlauf = true, grafikVerdrehung = true;
  bool txtEingabe = true, txtTeilsicherheit = true, txtDruckBeiwerte = true, txtDruckOrdinaten = true;
  bool txtTragnachweise = true, txtProfilwahl = true, txtWasserdruck = true;
  bool alleLastfaelle = true, relevanteLastfaelle = true;
  bool tgfDruckBeiwerte = true, tgfDruckOrdinaten = true, tgfMaterialversagen = true, tgfHerausziehen = true;
  bool tgfAnkerkraft = true, grafikTgf = true;
};

struct WallInput {
  bool hasInput = false;
  // The values stored empty (a cell the engineer cleared), as (layer,
  // load, document key), layer and load counted from 1, 0 for neither.
  // They read as 0; a run that needs one refuses it as missing.
  std::set<std::tuple<int, int, std::string>> emptyValues;
  bool IsEmpty(int layer, int load, const std::string& key) const {
    return emptyValues.count({layer, load, key}) != 0;
  }
  // The stored texts that are no number of their field (a damaged file:
  // a fraction or a word where an integer belongs, a word where a number
  // does), by (layer, load, key); they read as the field's default. And
  // the values whose stored number stands for a formula (a child element
  // of the same name), which the module evaluates afresh.
  std::map<std::tuple<int, int, std::string>, std::string> unreadable;
  std::set<std::tuple<int, int, std::string>> formulas;
  // The stored texts of integers read in another form than their digits
  // ("1.0", "-0"), by (layer, load, key): a choice is named as stored.
  std::map<std::tuple<int, int, std::string>, std::string> storedTexts;
  // The stored parts of the variable table ("vardef") that are no number
  // of their field: the row's slot ("idx"), its kind ("type") and a
  // variable's plain value ("val"; a value bound to a formula is the
  // formula's). Each names its row (InputProblem::row); the calculation
  // reads the whole table, so each refuses it.
  std::vector<InputProblem> variableTable;
  std::string moduleName, posDesc;
  // "steu"
  int berart = 0, system = 0, lastfall = 0, bLastfall3 = 0;
  int nwstand = 0, nwwand = 0, kumlag = 0, druckNach = 0, druckBau = 0, mitverd = 0;
  double erhstand = 0, erhwand = 0, eg = 0;
  // "geom"
  double wandHw = 0, wandNeigung = 0, einspannung = 0, einbindetiefe = 0, rundung = 0, ersatzNeigung = 0;
  double gelaNeigung = 0;
  int mitberme = 0, anker = 1;
  double bermeAbstand = 0, bermeDicke = 0, bermeNeigung = 0, bermeGamma = 0;
  double tiefeAnker = 0, ankerNeigung = 0, ankerLaenge = 0, ankerAbstand = 0, etaP = 0, tgv = 0, tgh = 0;
  // "mate": the profile by its name, the steel grade chosen and its name
  std::string profileName, steelName;
  int steelGrade = 0;
  MaterialValues profile, steel;
  AnchorInput anchor;
  // "bode"
  int inGrad = 0;
  std::vector<LayerInput> layers;
  // "last"
  std::vector<LoadInput> loads;
  // "teil": gep1..gep3
  double gep[3] = {0, 0, 0};
  CombinationDataInput combination;
  OutputSwitches output;
  // The switches as stored integers, by key: a choice of 0 or 1 (none
  // without an "ausg" element: `output` then says what prints).
  std::map<std::string, int, std::less<>> switchCodes;

  bool IsG3() const;
  bool Anchored() const { return system >= 1 && system <= 3; }
};

// Reads the input of a position document (root "modulename", "input").
WallInput ReadWallInput(TD_HANDLE doc);

// Everything in the input that cannot be computed; empty when the
// calculation can run.
std::vector<InputProblem> CheckInputProblems(const WallInput& in);
// The values the calculation reads that the file holds damaged (each
// InputProblem::damaged), the parts of the variable table first: a
// position no window can show as stored.
std::vector<InputProblem> StoredValueProblems(const WallInput& in);

// Whether the load-combination data give the position's load cases their
// actions (mode 3): the design combinations are then the load-combination
// generator's (BuildCombinations).
bool UsesGenerator(const WallInput& in);

// What decides which values of this input the calculation reads.
InputShape ShapeOf(const WallInput& in);
// A value the calculation reads (ValuesRead of its shape), as read: a
// number, or a choice.
double NumberOf(const WallInput& in, const ValueRead& read);
int ChoiceOf(const WallInput& in, const ValueRead& read);

// The leading layers without weight, which the solver takes as air above
// the ground, as warnings ("Bodenaufbau, Schicht 1: Luftschicht, ohne
// Wichte gerechnet").
std::vector<std::string> AirLayerWarnings(const WallInput& in);

// The wall friction fraction of phi for an index of the soil table
// (0 "- phi" ... 4 "0" ... 8 "+ phi").
double FrictionFraction(int index);

}  // namespace pile::solver
