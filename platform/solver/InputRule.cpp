// The rule of the values a wall's calculation reads.
#include "platform/solver/InputRule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace pile::solver {
namespace {

class Reads {
 public:
  explicit Reads(std::vector<ValueRead>& out) : m_Out(out) {}
  void Number(const char* key, bool required = true, int layer = 0, int load = 0) {
    m_Out.push_back({key, layer, load, false, 0, 0, required, true});
  }
  // A number of a field that always holds one.
  void Field(const char* key) { m_Out.push_back({key, 0, 0, false, 0, 0, true, false}); }
  void Choice(const char* key, int lowest, int highest, int layer = 0, int load = 0) {
    m_Out.push_back({key, layer, load, true, lowest, highest, true, false});
  }

 private:
  std::vector<ValueRead>& m_Out;
};

// The depth of the highest groundwater level; none where both are 0.
double Water(const InputShape& s) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  return std::min(s.tgh > 0.0 ? s.tgh : kNone, s.tgv > 0.0 ? s.tgv : kNone);
}

}  // namespace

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
    if (!l.sdGiven || l.sd == 0.0) continue;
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

std::string NumberProblem(double value, bool empty, bool required) {
  if (empty) return required ? kValueMissing : "";
  if (!std::isfinite(value)) return kNotANumber;
  if (std::fabs(value) > 1e6) return "außerhalb von ±1000000";
  // A subnormal step, factor or length would overflow whatever divides by
  // it; no input of a wall is that small.
  if (value != 0.0 && std::fabs(value) < 1e-6) return "zu nah an 0 (Betrag unter 0.000001)";
  return {};
}

bool ParseChoice(std::string_view text, int lowest, int highest, int* value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() || v < lowest || v > highest)
    return false;
  if (value) *value = v;
  return true;
}

std::string ChoiceProblem(std::string_view text, const ValueRead& read) {
  if (ParseChoice(text, read.lowest, read.highest, nullptr)) return {};
  // A damaged file may hold any amount of text: enough of it to find it.
  constexpr size_t kShown = 40;
  const std::string shown = text.size() > kShown ? std::string(text.substr(0, kShown)) + "…" : std::string(text);
  return "„" + shown + "“ ist keine gültige Angabe";
}

}  // namespace pile::solver
