// The rule of the values a wall's calculation reads.
#include "platform/solver/InputRule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pile::solver {
namespace {

constexpr double kNoEnd = std::numeric_limits<double>::infinity();
constexpr const char* kResistanceFactorBelow1 =
    "ein Teilsicherheitsbeiwert des Widerstands unter 1 ist kein Sicherheitsbeiwert (er muss mindestens 1 sein)";

// What each field can hold. Lengths and depths end at 1000 m, as no wall
// reaches that far; angles at what still has a direction (a wall leaning
// 45° is no wall, ground at 90° is a face); weights at 100 kN/m³, beyond
// any soil or steel; factors at 10. The edge values are those the solver
// computes with.
constexpr NumberRange kRanges[] = {
    // The settings page.
    {"einspannung", "%", 0, 100, true, true, "der Einspanngrad muss zwischen 0 % und 100 % liegen",
     "der Einspanngrad muss zwischen 0 % und 100 % liegen"},
    {"erhstand", "%", 0, 100, true, true, "die Erhöhung des aktiven Erddrucks muss zwischen 0 % und 100 % liegen",
     "die Erhöhung des aktiven Erddrucks muss zwischen 0 % und 100 % liegen"},
    {"erhwand", "%", 0, 100, true, false, "negative Abminderung des Erdwiderstands",
     "kein Erdwiderstand vor der Wand (Abminderung um 100 % oder mehr)"},
    {"eg", "kN/m²", 0, 10000, false, true, "der Verdichtungserddruck fehlt (≤ 0)",
     "der Verdichtungserddruck ist größer als 10000 kN/m²"},
    // The geometry page.
    {"wand_hw", "m", 0, 1000, false, true, "die Baugrubentiefe fehlt (≤ 0)", "die Baugrubentiefe ist größer als 1000 m"},
    {"wand_neigung", "°", -45, 45, false, false, "die Wandneigung muss zwischen −45° und 45° liegen",
     "die Wandneigung muss zwischen −45° und 45° liegen"},
    {"einbindetiefe", "m", 0, 1000, false, true, "die Einbindetiefe der Nachrechnung fehlt (≤ 0)",
     "die Einbindetiefe ist größer als 1000 m"},
    {"rundung", "cm", 0, 1000, true, true, "die Rundung kann nicht negativ sein", "die Rundung ist größer als 1000 cm"},
    {"ersatz_neigung", "°", -90, 90, false, false, "die Neigung der Ersatzkraft muss zwischen −90° und 90° liegen",
     "die Neigung der Ersatzkraft muss zwischen −90° und 90° liegen"},
    {"gela_neigung", "°", -90, 90, false, false, "die Geländeneigung muss zwischen −90° und 90° liegen",
     "die Geländeneigung muss zwischen −90° und 90° liegen"},
    {"berme_abstand", "m", 0, 1000, true, true, "negativer Bermenabstand", "der Bermenabstand ist größer als 1000 m"},
    {"berme_dicke", "m", 0, 1000, true, true, "negative Bermendicke", "die Bermendicke ist größer als 1000 m"},
    {"berme_neigung", "°", -90, 90, false, false, "die Bermenneigung muss zwischen −90° und 90° liegen",
     "die Bermenneigung muss kleiner als 90° sein"},
    {"berme_gamma", "kN/m³", 0, 100, true, true, "negative Wichte der Berme",
     "die Wichte der Berme ist größer als 100 kN/m³"},
    {"tiefe_anker", "m", 0, 1000, true, true, "die Ankerlage kann nicht über dem Wandkopf liegen",
     "die Ankerlage ist tiefer als 1000 m"},
    {"ankerneigung", "°", -90, 90, false, false, "die Ankerneigung muss zwischen −90° und 90° liegen",
     "die Ankerneigung muss kleiner als 90° sein"},
    {"ankerlaenge", "m", 0, 1000, true, true, "negative Ankerlänge", "die Ankerlänge ist größer als 1000 m"},
    {"ankerabstand", "m", 0, 1000, true, true, "negativer Ankerabstand", "der Ankerabstand ist größer als 1000 m"},
    {"eta_p", "", 0, 10, false, true, "der Anpassungsfaktor des Erdwiderstands η fehlt (≤ 0)",
     "der Anpassungsfaktor des Erdwiderstands η ist größer als 10"},
    {"tgv", "m", 0, 1000, true, true, "ein Wasserstand über dem Wandkopf wird nicht berechnet",
     "der Wasserstand liegt tiefer als 1000 m"},
    {"tgh", "m", 0, 1000, true, true, "ein Wasserstand über dem Wandkopf wird nicht berechnet",
     "der Wasserstand liegt tiefer als 1000 m"},
    // The anchor of the deep slip joint: 0 leaves its check out.
    {"lv", "m", 0, 1000, true, true, "der Wert darf nicht negativ sein", "die Länge ist größer als 1000 m"},
    {"d_vk", "cm", 0, 1000, true, true, "der Wert darf nicht negativ sein", "der Durchmesser ist größer als 1000 cm"},
    {"di", "cm", 0, 1000, true, true, "der Wert darf nicht negativ sein", "der Durchmesser ist größer als 1000 cm"},
    {"da", "cm", 0, 1000, true, true, "der Wert darf nicht negativ sein", "der Durchmesser ist größer als 1000 cm"},
    {"as_min", "cm²", 0, 10000, true, true, "der Wert darf nicht negativ sein",
     "die Fläche ist größer als 10000 cm²"},
    {"ft01k", "N/mm²", 0, 10000, true, true, "der Wert darf nicht negativ sein",
     "die Spannung ist größer als 10000 N/mm²"},
    {"gamma_m", "", 0, 10, true, true, "der Wert darf nicht negativ sein",
     "der Teilsicherheitsbeiwert ist größer als 10"},
    {"ankertafel_b", "m", 0, 1000, true, true, "der Wert darf nicht negativ sein", "die Breite ist größer als 1000 m"},
    {"ankertafel_h", "m", 0, 1000, true, true, "der Wert darf nicht negativ sein", "die Höhe ist größer als 1000 m"},
    {"gamma_m0", "", 0, 10, true, true, "der Wert darf nicht negativ sein",
     "der Teilsicherheitsbeiwert ist größer als 10"},
    {"gamma_mb", "", 0, 10, true, true, "der Wert darf nicht negativ sein",
     "der Teilsicherheitsbeiwert ist größer als 10"},
    {"a_schaft", "cm²", 0, 10000, true, true, "der Wert darf nicht negativ sein",
     "die Fläche ist größer als 10000 cm²"},
    {"a_kern", "cm²", 0, 10000, true, true, "der Wert darf nicht negativ sein", "die Fläche ist größer als 10000 cm²"},
    {"fyk", "N/mm²", 0, 10000, true, true, "der Wert darf nicht negativ sein",
     "die Spannung ist größer als 10000 N/mm²"},
    {"fuak", "N/mm²", 0, 10000, true, true, "der Wert darf nicht negativ sein",
     "die Spannung ist größer als 10000 N/mm²"},
    {"kt", "", 0, 1, true, true, "der Wert darf nicht negativ sein",
     "der Kerbfaktor k_t* mindert die Zugfestigkeit: er liegt zwischen 0 und 1"},
    {"qsk", "kN/m² bzw. kN", 0, 100000, true, true, "der Wert darf nicht negativ sein",
     "die Mantelreibung ist größer als 100000"},
    // The soil page: a weight of 0 is air (in a leading layer).
    {"sd", "m", 0, 1000, true, true, "negative Schichtdicke", "die Schichtdicke ist größer als 1000 m"},
    {"gamma", "kN/m³", 0, 100, true, true, "negative Wichte", "die Wichte ist größer als 100 kN/m³"},
    {"gamma_feucht", "kN/m³", 10, 100, false, true,
     "die Wichte des wassergesättigten Bodens muss größer als die des Wassers (10 kN/m³) sein",
     "die Wichte ist größer als 100 kN/m³"},
    {"phi", "°", 0, 50, true, true, "der Reibungswinkel muss zwischen 0° und 50° liegen",
     "der Reibungswinkel muss zwischen 0° und 50° liegen"},
    {"delta", "°", -50, 50, true, true, "der Wandreibungswinkel ist größer als der Reibungswinkel",
     "der Wandreibungswinkel ist größer als der Reibungswinkel"},
    {"deltp", "°", -50, 50, true, true, "der Wandreibungswinkel ist größer als der Reibungswinkel",
     "der Wandreibungswinkel ist größer als der Reibungswinkel"},
    {"coh", "kN/m²", 0, 10000, true, true, "negative Kohäsion", "die Kohäsion ist größer als 10000 kN/m²"},
    // The load page: the vertical load of a crown may lift; a load's place
    // lies behind the wall, at or below the ground.
    {"v", "kN/m bzw. kN/m²", -100000, 100000, true, true, "die Last ist kleiner als −100000",
     "die Last ist größer als 100000"},
    {"h", "kN/m", -100000, 100000, true, true, "die Last ist kleiner als −100000 kN/m",
     "die Last ist größer als 100000 kN/m"},
    {"m", "kNm/m", -1000000, 1000000, true, true, "das Moment ist kleiner als −1000000 kNm/m",
     "das Moment ist größer als 1000000 kNm/m"},
    {"x", "m", 0, 1000, true, true, "negativer Abstand", "der Abstand ist größer als 1000 m"},
    {"b", "m", 0, 1000, true, true, "negative Breite", "die Breite ist größer als 1000 m"},
    {"y", "m", 0, 1000, true, true, "negative Tiefe", "die Tiefe ist größer als 1000 m"},
    // The partial factors of the earth resistance divide it: below 1 one
    // would raise the resistance, no safety factor.
    {"gep1", "", 1, 10, true, true, kResistanceFactorBelow1, "der Teilsicherheitsbeiwert ist größer als 10"},
    {"gep2", "", 1, 10, true, true, kResistanceFactorBelow1, "der Teilsicherheitsbeiwert ist größer als 10"},
    {"gep3", "", 1, 10, true, true, kResistanceFactorBelow1, "der Teilsicherheitsbeiwert ist größer als 10"},
    {"GInfFactor", "", 0, 10, false, true, "der Faktor muss größer als 0 sein", "der Faktor ist größer als 10"},
};

// A limit as the engineer writes it: "1000", "−45", "0.5".
std::string LimitText(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", std::fabs(v));
  return (v < 0 ? "−" : "") + std::string(buffer);
}

class Reads {
 public:
  explicit Reads(std::vector<ValueRead>& out) : m_Out(out) {}
  void Number(const char* key, bool required = true, int layer = 0, int load = 0) {
    m_Out.push_back({key, layer, load, false, 0, 0, required, true, RangeOf(key)});
  }
  // A number of a field that always holds one.
  void Field(const char* key) { m_Out.push_back({key, 0, 0, false, 0, 0, true, false, RangeOf(key)}); }
  void Choice(const char* key, int lowest, int highest, int layer = 0, int load = 0) {
    m_Out.push_back({key, layer, load, true, lowest, highest, true, false, nullptr});
  }

 private:
  std::vector<ValueRead>& m_Out;
};

// The depth of the highest groundwater level; none where both are 0.
double Water(const InputShape& s) {
  return std::min(s.tgh > 0.0 ? s.tgh : kNoEnd, s.tgv > 0.0 ? s.tgv : kNoEnd);
}

}  // namespace

constexpr ReportSwitch kReportSwitches[] = {
    {"txt_eingabe", false},           {"txt_teilsicherheit", false},       {"txt_druck_beiwerte", false},
    {"txt_druck_ordinaten", false},   {"txt_wasserdruck", false},          {"txt_tragnachweise", false},
    {"txt_profilwahl", false},        {"alle_lastfaelle", false},          {"relevante_lastfaelle", false},
    {"grafik_system", false},         {"grafik_druck_beanspr", false},     {"grafik_schnittgroessen", false},
    {"grafik_momentenverlauf", false}, {"grafik_querkraftverlauf", false}, {"grafik_verdrehung", false},
    {"txt_tgf_druck_beiwerte", true}, {"txt_tgf_druck_ordinaten", true},   {"txt_tgf_materialversagen", true},
    {"txt_tgf_herausziehen", true},   {"txt_tgf_ankerkraft", true},        {"grafik_tgf_darstellung", true},
};

std::span<const NumberRange> NumberRanges() { return kRanges; }

std::span<const ReportSwitch> ReportSwitches() { return kReportSwitches; }

bool IsReportSwitch(std::string_view key) {
  return std::any_of(std::begin(kReportSwitches), std::end(kReportSwitches),
                     [key](const ReportSwitch& sw) { return key == sw.key; });
}

const NumberRange* RangeOf(std::string_view key) {
  for (const NumberRange& r : kRanges)
    if (key == r.key) return &r;
  return nullptr;
}

std::string RangeText(const NumberRange& r) {
  const bool degrees = std::string_view(r.unit) == "°";
  const std::string unit = degrees || !*r.unit ? std::string(r.unit) : std::string(" ") + r.unit;
  return (r.lowestAllowed ? "" : "über ") + LimitText(r.lowest) + (degrees ? "°" : "") + " bis " +
         (r.highestAllowed ? "" : "unter ") + LimitText(r.highest) + unit;
}

bool IsVariant(std::string_view moduleName, const char* variant) {
  const std::string_view v(variant);
  return moduleName.size() == v.size() && std::equal(moduleName.begin(), moduleName.end(), v.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

int VariantSystem(std::string_view variant, int stored) {
  if (IsVariant(variant, "G1")) return 0;
  if (IsVariant(variant, "G3")) return 1;
  if (IsVariant(variant, "G2") && stored == 0) return 1;
  return stored;
}

int VariantAnchor(std::string_view variant, int stored) { return IsVariant(variant, "G3") ? 1 : stored; }

std::string SystemWords(int system) {
  switch (system) {
    case 0: return "unverankert, voll eingespannt";
    case 1: return "frei aufgelagert";
    case 2: return "teilweise eingespannt";
    case 3: return "voll eingespannt";
    default: return "System " + std::to_string(system);
  }
}

bool LoadReads(int art, std::string_view key, bool anchored) {
  if (key == "v") return true;
  if (key == "h") return art == 0 || art == 2 || art == 3;
  if (key == "m") return art == 0;
  if (key == "x" || key == "y") return art == 2 || art == 3;
  if (key == "b") return art == 2;
  if (key == "stelle") return art == 0 && anchored;
  return false;
}

std::vector<size_t> AirLayers(const InputShape& s) {
  std::vector<size_t> air;
  for (size_t i = 0; i < s.layers.size(); ++i) {
    const InputShape::Layer& l = s.layers[i];
    if (!l.sdGiven || !(l.sd > 0.0)) continue;
    // A weight not given is missing, not air.
    if (!l.gammaGiven || l.gamma != 0.0) break;
    air.push_back(i);
  }
  return air;
}

std::string AirLayerText(int layer) {
  return "Bodenaufbau, Schicht " + std::to_string(layer) + ": Luftschicht, ohne Wichte gerechnet";
}

std::vector<ValueRead> ValuesRead(const InputShape& s) {
  std::vector<ValueRead> out;
  Reads r(out);
  const bool anchored = s.Anchored();
  const bool anchor = anchored && s.anker == 1;

  // The settings page.
  r.Choice("berart", 0, 1);
  if (!s.g1 && !s.g3) r.Choice("system", 0, 3);
  if (s.system == 2) r.Field("einspannung");
  r.Choice("lastfall", 0, 1);
  r.Choice("bLastfall3", 0, 1);
  r.Choice("nwstand", 0, 2);
  if (s.nwstand == 1) r.Field("erhstand");
  r.Choice("kumlag", 0, 1);
  // The redistribution of an anchored wall's active earth pressure.
  if (s.kumlag == 0 && s.nwstand != 2 && anchored) {
    r.Choice("druck_nach", 0, 1);
    if (s.druckNach == 1) r.Choice("druck_bau", 0, 1);
  }
  r.Choice("nwwand", 0, 2);
  if (s.nwwand == 1) r.Field("erhwand");
  r.Choice("mitverd", 0, 1);
  if (s.mitverd == 1) r.Number("eg");
  // The parts of the report, chosen in the output dialogs of the page.
  for (const ReportSwitch& sw : kReportSwitches)
    if (!sw.slipJoint || s.g3) r.Choice(sw.key, 0, 1);

  // The geometry page.
  r.Number("wand_hw");
  r.Number("wand_neigung");
  if (s.berart == 1) r.Number("einbindetiefe");
  // A design rounds the embedment it finds; without a step it is not
  // rounded, as the report says.
  if (s.berart == 0) r.Number("rundung", false);
  if (s.system != 1) r.Number("ersatz_neigung");
  r.Number("gela_neigung");
  r.Choice("mitberme", 0, 1);
  if (s.mitberme == 1)
    for (const char* key : {"berme_abstand", "berme_dicke", "berme_neigung", "berme_gamma"}) r.Number(key);
  if (anchored) {
    if (!s.g3) r.Choice("anker", 0, 1);
    r.Number("tiefe_anker");
    // Inclination, length and spacing belong to an anchor, not to a strut.
    // Without a spacing the anchor's checks hold per metre of wall,
    // without a length there is no deep slip joint: each says so.
    if (anchor) {
      r.Number("ankerneigung");
      r.Number("ankerlaenge", false);
      r.Number("ankerabstand", false);
    }
  }
  r.Number("eta_p");
  r.Number("tgv");
  r.Number("tgh");
  // The steel grade of the profile, which the stress check takes.
  r.Choice("stahlguete", 0, 4);

  // The anchor of the deep slip joint, checked by "G3" only; a check whose
  // values are missing is left out with a note.
  if (s.g3 && anchor) {
    r.Choice("typ", 0, 1);
    if (s.anchorType == 0)
      for (const char* key : {"lv", "d_vk", "di", "da", "as_min", "ft01k", "gamma_m"}) r.Number(key, false);
    else if (s.anchorType == 1)
      for (const char* key : {"ankertafel_b", "ankertafel_h", "gamma_m0", "gamma_mb", "a_schaft", "a_kern", "fyk", "fuak",
                              "kt"})
        r.Number(key, false);
    r.Number("qsk", false);
  }

  // The soil page: a layer without thickness takes no room, an air layer
  // has no soil values, the weight below groundwater counts only where a
  // layer reaches below the water (the last one reaches down without end).
  if (!s.layers.empty()) r.Choice("in_grad", 0, 1);
  const std::vector<size_t> air = AirLayers(s);
  const double water = Water(s);
  double depth = 0.0;
  for (size_t i = 0; i < s.layers.size(); ++i) {
    const InputShape::Layer& l = s.layers[i];
    const int n = static_cast<int>(i) + 1;
    r.Number("sd", true, n);
    if (!l.sdGiven || l.sd <= 0.0) continue;
    depth += l.sd;
    r.Number("gamma", true, n);
    if (std::find(air.begin(), air.end(), i) != air.end()) continue;
    if (std::isfinite(water) && (i + 1 == s.layers.size() || depth > water)) r.Number("gamma_feucht", true, n);
    r.Number("phi", true, n);
    if (s.inGrad == 1) {
      r.Number("delta", true, n);
      r.Number("deltp", true, n);
    } else {
      r.Choice("delta_phi", 0, 8, n);
      r.Choice("deltp_phi", 0, 8, n);
    }
    r.Number("coh", true, n);
  }

  // The load page.
  for (size_t i = 0; i < s.loadKinds.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const int art = s.loadKinds[i];
    r.Choice("art", 0, 3, 0, n);
    r.Choice("lf", 0, 9999, 0, n);
    if (LoadReads(art, "stelle", anchored)) r.Choice("stelle", 0, 1, 0, n);
    for (const char* key : {"v", "h", "m", "x", "b", "y"})
      if (LoadReads(art, key, anchored)) r.Number(key, true, 0, n);
  }

  // The earth resistance's partial factors of the design situations
  // calculated: the one chosen and, where switched on, the accidental one.
  if (s.lastfall == 0) r.Number("gep1");
  if (s.lastfall == 1) r.Number("gep2");
  if (s.bLastfall3 == 1) r.Number("gep3");

  // The load-combination data: how the load cases get their actions, and
  // whether the permanent actions are checked favourable too.
  if (s.combinationData) {
    r.Choice("modus", 1, 3);
    r.Choice("nachweisMitGammaInf", 0, 1);
    r.Field("GInfFactor");
  }
  return out;
}

const ValueRead* FindRead(const std::vector<ValueRead>& reads, std::string_view key, int layer, int load) {
  for (const ValueRead& r : reads)
    if (r.key == key && r.layer == layer && r.load == load) return &r;
  return nullptr;
}

std::string NumberProblem(double value) {
  if (!std::isfinite(value)) return kNotANumber;
  // A subnormal length, step or factor would overflow whatever divides by
  // it, and holds fewer digits than the engineer typed.
  if (std::fpclassify(value) == FP_SUBNORMAL) return kSubnormal;
  return {};
}

std::string NumberProblem(const ValueRead& read, double value, bool empty) {
  if (empty) return read.required ? kValueMissing : "";
  if (std::string problem = NumberProblem(value); !problem.empty()) return problem;
  const NumberRange* r = read.range;
  if (!r) return {};
  if (value < r->lowest || (value == r->lowest && !r->lowestAllowed)) return r->below;
  if (value > r->highest || (value == r->highest && !r->highestAllowed)) return r->above;
  return {};
}

std::string ChoiceProblem(std::string_view stored, const int* value, const ValueRead& read) {
  if (value && *value >= read.lowest && *value <= read.highest) return {};
  // A damaged file may hold any amount of text: enough of it to find it.
  constexpr size_t kShown = 40;
  const std::string shown =
      stored.size() > kShown ? std::string(stored.substr(0, kShown)) + "…" : std::string(stored);
  return "„" + shown + "“ ist keine gültige Angabe";
}

}  // namespace pile::solver
