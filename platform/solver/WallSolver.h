// The design and check of the wall: embedment depth, anchor force, the
// equivalent force at the toe, shear force, moment and the elastic line for
// each design combination, and the checks of the bearing capacity, the
// section, the anchor and the deep slip joint. Per metre of wall; depths z
// from the wall head; horizontal forces positive towards the excavation.
// Units: m, kN, kN/m², kNm.
#pragma once
#include <string>
#include <vector>

#include "platform/base/NumberText.h"
#include "platform/solver/Actions.h"
#include "platform/solver/Beam.h"
#include "platform/solver/Ground.h"
#include "platform/solver/Piecewise.h"
#include "platform/solver/Pressure.h"
#include "platform/solver/WallInput.h"

namespace pile::solver {

// The model reaches this far below the excavation, m; an embedment that
// needs more is reported as not found.
inline constexpr double kEmbedmentReach = 100.0;

// What the equilibrium of one state of a combination consists of: the
// share of the design resistance it mobilises, the sums of the condition
// of the system it meets (moments about the toe for 0, the horizontal sums
// and the moments about the anchor for 1, chord rotations times EI for 2
// and 3) and the reactions.
struct Balance {
  // The system whose conditions the state meets: the position's, or 1
  // where a low anchor leaves a fixed toe nothing to fix (the free support).
  int model = 0;
  double mu = 1;  // mobilised share of the design resistance down to the toe
  // The sums of the system: moments about the toe (0), forces (1), chord
  // rotations times EI (2, 3) for the actions and the full resistance.
  double sumActions = 0, sumResistance = 0, targetRotation = 0;
  // The free support (model 1): the moments about the anchor of the
  // actions and of the full resistance down to the toe, whose balance
  // (actions = mu · resistance) fixes the toe; positive turning the toe
  // towards the excavation.
  double anchorMomentActions = 0, anchorMomentResistance = 0;
  double anchorH = 0;
  double equivalentForce = 0;  // Blum's C (systems 0, 2, 3)
  double backResistance = 0;   // design resistance behind the wall at the toe
};

// The result of one design combination: its state (the balance of the
// wall as the check takes it) and the design's own balance.
struct DesignCase : Balance {
  Combination comb;
  int number = 0;         // combination number, from 1
  int loadCase = 1;       // design situation 1, 2 or 3
  double gammaRe = 1;

  double tCal = 0, deltaT = 0, toe = 0;  // toe = excavation depth + tCal
  // The embedment the design of this combination needs (t_cal + delta_t),
  // -1 when none lies within reach (0 is a wall that needs none); in check
  // mode whether the given one is at least as long (the design's state
  // holds, the rest is reserve).
  double needed = -1;
  bool longEnough = false;
  // Check mode: the given embedment holds no equilibrium (the actions turn
  // the wall to the earth side at every toe it offers) while the design
  // has one. The wall has no state in this combination: no forces, and no
  // check from them. The case keeps the design's state for the pictures of
  // the needed wall only.
  bool noEquilibrium = false;
  // The design's own t_cal and delta_t, whose sum is `needed` (a check of a
  // shorter wall takes another toe), and its balance there; 0 where none
  // lies within reach.
  double designTCal = 0, designDeltaT = 0;
  Balance sized;
  // The passive check: B_h,d `mobilised` against the design resistance
  // `resistance` the wall offers down to `resistanceDepth` (the toe; a
  // wall longer than needed, the given toe less delta_t). A wall shorter
  // than needed takes the largest share over the lengths from its own to
  // the needed one: `checkedLength` the given length where it lies (the
  // wall's own where the share falls as the wall grows). Where no length
  // in between needs more than the whole resistance (some of them hold no
  // equilibrium instead), the utilisation is the needed over the given
  // embedment (`lengthRatio`). Either is above 1: a wall shorter than
  // needed never meets the check.
  double mobilised = 0, resistance = 0, resistanceDepth = 0, utilisation = 1;
  double checkedLength = 0;
  bool lengthRatio = false;
  double anchorAxial = 0, anchorPerAnchor = 0;  // anchored; per anchor 0 without a spacing
  double earthForce = 0, waterForce = 0, loadForce = 0, passiveForce = 0;  // over the height to the toe
  double freeRotation = 0;  // systems 2, 3: chord rotation times EI of the free support
  double freeTCal = -1;     // systems 2, 3: the free support's t_cal; -1 where it has none
  // Every evaluation of a residual by the embedment searches of this
  // combination, and the most one search took.
  int residualEvaluations = 0, longestSearch = 0;
  // Check mode: t + delta_t at the toe of least excess when the given
  // embedment holds no toe with its added depth (0 when one was found).
  double embedmentNeeded = 0;

  ActionSet design, characteristic;  // actions: design, and characteristic (all loads of the combination)
  Piecewise passive;                 // design resistance (full)
  Beam beam;                         // the wall in equilibrium
  double normalForceTop = 0;         // design vertical crest load
  // Whether the design mobilises part of the resistance only (a low
  // anchor: the free support holds from the root of the actions' moment
  // about the anchor on).
  bool PartlyMobilised() const { return sized.model == 1 && sized.mu < 1.0 - 1e-9; }
};

// The passive check of the combination of the largest utilisation (see
// DesignCase), `WallResult::horizontalCase`.
struct HorizontalCheck {
  bool done = false;
  double bhd = 0, ephd = 0, utilisation = 0;
  double depth = 0;  // E_ph,d counts down to this depth
};

// Why the vertical check is not made without the wall's weight.
inline constexpr const char* kNoWallWeight = "das Wandgewicht „g“ des Profils fehlt";

// Why the vertical check has no utilisation: nothing pushes the wall down.
inline constexpr const char* kNothingDown =
    "die Summe der Kräfte nach unten ist nicht größer als 0: nichts nimmt die Vertikalkomponente des Erdwiderstands auf";

struct VerticalCheck {
  bool done = false;
  double g = 0;  // the wall's weight, kg/m²
  double gk = 0, eavk = 0, avk = 0, vk = 0, cvk = 0, bvk = 0, bhk = 0;
  double muK = 0, ephk = 0;  // B_h,k = muK · ephk, ephk the resistance down to the toe
  double down = 0, up = 0, sum = 0, utilisation = 0;
  int comb = 0;  // the combination checked: the one least met
  // Met while the downward forces take the upward component (a sum of 0 or more).
  bool Met() const { return sum >= -1e-9 * (down + up); }
  // A check not met has a utilisation above 1 only with a force downwards.
  bool HasUtilisation() const { return down > 0.0 || Met(); }
};

struct ProfileCheck {
  bool done = false;
  std::string missing;  // the values missing, as "W_y und A fehlen"; empty when done
  std::string name;
  double wy = 0, area = 0, fyk = 0, gammaM = 0;
  double sigmaD = 0, sigmaRd = 0, utilisation = 0;
  double z = 0, moment = 0, normal = 0;  // where sigma_d is largest
  int comb = 0;
};

// The checks of the anchor, each in the combination of its largest
// utilisation, with that combination's force and factors.
struct AnchorCheck {
  bool material = false, pullout = false;
  // The inputs a check misses, as "q_sk fehlt"; empty when it was made.
  std::string materialMissing, pulloutMissing;
  int materialComb = 0, pulloutComb = 0;
  double ed = 0, rmd = 0;                 // material: design force per anchor along the anchor, resistance
  double ad = 0, rad = 0, gammaRe = 0;    // pull-out: the same force, the resistance and its γ_R,e
  double materialUtil = 0, pulloutUtil = 0;
  std::string materialFormula, pulloutFormula;
};

// One lamella of the deep slip joint's body and its force polygon.
struct Lamella {
  double x0 = 0, x1 = 0;       // horizontal extent
  double weight = 0;           // soil and loads
  double hLoad = 0;            // horizontal loads on it (towards the excavation)
  double phi = 0;              // of the joint segment
  double q = 0;                // reaction in the joint
  double right = 0, left = 0;  // horizontal forces on its sides (the anchor wall side first)
  double anchor = 0;           // A on the last lamella
  double closure = 0;          // the polygon's remaining force
};

// The deep slip joint of one combination: its toe starts the joint, its
// loads and earth pressure load the body, its factors weigh the anchor
// force.
struct KranzCheck {
  bool done = false;
  std::string note;
  int comb = 0;
  double xToe = 0, zToe = 0, xEnd = 0, zEnd = 0, joint = 0;  // the joint (angle to the horizontal, degrees)
  struct Variant {
    double e1 = 0, eah = 0, eav = 0, weight = 0, possible = 0;  // characteristic
    std::vector<Lamella> lamellae;
    double ad = 0, amd = 0, utilisation = 0;  // per anchor
  } g, q;
  // Whether q has the variable loads on the sliding body too: the
  // placement of the smaller possible anchor force.
  bool variableOnBody = true;
  double agk = 0, aqk = 0;  // characteristic anchor force shares along the anchor
};

// Whether a utilisation meets its check: at most 1, up to the rounding of
// the root search.
inline bool UtilisationMet(double u) { return u <= 1.0 + kUtilisationTolerance; }

// One check as the result lists it for the summary: its name, its
// utilisation and whether it is met (utilisation at most 1); a check that
// could not be made is not met and says why.
struct CheckRecord {
  std::string name;
  double utilisation = 0;
  bool met = true;
  std::string notMade;  // e.g. "q_sk fehlt"; empty for a check made
  // What the engineer must know beside the number: how a wall shorter than
  // needed was measured, or what fixes an embedment whose resistance is not
  // fully mobilised; empty for none.
  std::string reason;
  int combination = 0;  // the combination it was made for; 0 for all alike
};

// Why a wall whose given embedment holds no equilibrium in a combination
// has no state: no forces, no check from them.
inline constexpr const char* kNoEquilibriumInGivenLength =
    "in der vorgegebenen Einbindetiefe keine Gleichgewichtslage";

// The largest or smallest value of a force along the wall over all
// combinations, where it lies and in which (an index into the cases).
struct EnvelopeValue {
  double value = 0, z = 0;
  size_t index = 0;
};
struct Envelope {
  bool done = false;
  EnvelopeValue maxMoment, minMoment, maxShear, minShear;
};

struct WallResult {
  int abbruch = 0;
  std::string message;
  // A run refused for its input: each value refused, with its reason.
  std::vector<InputProblem> refusals;
  std::vector<std::string> warnings, notes;
  std::vector<SoilLayer> layers;
  Ground ground;
  Redistribution redistribution;
  std::string combinationRule;
  std::vector<DesignCase> cases;
  size_t governing = 0;  // index into cases
  // The combination of the largest anchor force (the governing one where
  // none is larger): the anchor force printed.
  size_t largestAnchor = 0;
  // The combination whose design needs the longest wall (in a design the
  // governing one), and the one of the passive check (its largest
  // utilisation).
  size_t longestDesign = 0, horizontalCase = 0;
  // Check mode: some combination finds no equilibrium in the given length:
  // the wall has no state, so no forces and no check from them.
  bool noEquilibrium = false;
  int system = 0, berart = 0;
  bool strut = false;  // "anker" 0: a horizontal strut, not an anchor
  double excavation = 0, anchorDepth = 0, anchorSpacing = 0, anchorInclination = 0;
  double tCal = 0, deltaT = 0, tGes = 0;  // tGes rounded in design mode, given in check mode
  // Check mode: the embedment the design needs, the longest t_cal + delta_t
  // of the combinations (unrounded); -1 when one needs more than lies
  // within reach.
  double needed = -1;
  bool NeedKnown() const { return needed >= 0.0; }
  double ei = 0;                         // kNm²/m, 0 without profile and steel values
  double fixity = 0;                     // system 2, percent
  HorizontalCheck horizontal;
  VerticalCheck vertical;
  ProfileCheck profile;
  AnchorCheck anchor;
  // The deep slip joint's checks, g and q, each of the combination of its
  // largest utilisation (the same joint where one combination has both).
  KranzCheck kranzG, kranzQ;
  // The forces along the wall over all combinations (not with
  // `noEquilibrium`).
  Envelope envelope;
  std::vector<CheckRecord> checks;  // every check of the position, in the report's order

  const DesignCase& Governing() const { return cases[governing]; }
  const DesignCase& LargestAnchor() const { return cases[largestAnchor]; }
  const DesignCase& LongestDesign() const { return cases[longestDesign]; }
  // No check that was made fails (those that could not be made aside).
  bool AllChecksMet() const;
};

// How finely the solver searches: the spacing of its trial stations.
struct SolveOptions {
  // The largest distance of the trial-wedge stations (berm) above the
  // deepest toe, m.
  double bermStationSpacing = 0.5;
  // One combination alone (its number), as if the position had no other;
  // 0 for all. The tests compare each check with the largest of the
  // combinations solved one by one.
  int onlyCombination = 0;
};

WallResult Solve(const WallInput& in, const SolveOptions& options = {});

// The horizontal anchor force at a case's toe under other actions of its
// combination (characteristic shares): the resistance keeps its shape and
// is scaled, partial fixity keeps its share of the free rotation.
double CharacteristicAnchor(const WallInput& in, const PressureModel& pm, const DesignCase& c, const ActionSet& set);

// The support at the head as a sentence names it after "mit" or "unter"
// ("dem Anker", "der Steife"), and the point the moments are taken about:
// a strut is no anchor.
std::string SupportWords(bool strut);
std::string SupportPointWords(bool strut);

// The symbol of a check's needed embedment: "t_cal + Δt", or "t_cal" where
// every combination is a free support.
std::string NeededSymbol(const WallResult& r);

// " (LK 2)" where the largest anchor force is another combination's than
// the governing one's, so that it is never read as the governing one's;
// "" else.
std::string LargestAnchorTag(const WallResult& r);

// t rounded up to a multiple of `roundingCm` centimetres; no rounding for 0
// or less.
double RoundUpDepth(double t, double roundingCm);

// The length below the needed embedment of a wall at least as long, as
// printed: the given embedment less the needed one rounded up (so that
// the three printed numbers add up); 0 for a shorter wall.
double ReserveBelow(const WallResult& r);

// Whether a given embedment is at least the needed one: up to the
// precision of the embedment searches, so that the needed length printed
// (rounded up), typed back, is long enough.
bool LongEnough(double given, double needed);

// The combination that leaves the wall without a state in its given
// length (the governing one where it is one of them); the governing one
// where none does.
const DesignCase& StatelessCase(const WallResult& r);

// How deep the values of a case are shown: its toe, or for a case without
// equilibrium in the given length the given wall's foot (its design's toe
// lies below the wall the check is of).
double ShownFoot(const WallResult& r, const DesignCase& c);

// The combinations whose values the report prints (the governing one, that
// of the largest anchor force, of each envelope value, of each check, the
// one whose design needs the longest wall), as indices, in order.
std::vector<size_t> PrintedCases(const WallResult& r);

// One point of a diagram; `below` tells which side of a jump it is.
struct Station {
  double z;
  bool below;
};
// The depths at which the diagrams of a case are written: every jump with
// both sides, the extremes, and a grid fine enough to draw the curves.
std::vector<Station> DiagramStations(const DesignCase& c, bool forPressure);

}  // namespace pile::solver
