// Reading the wall's input from the document and checking it.
#include "platform/solver/WallInput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/solver/Actions.h"
#include "platform/solver/Format.h"

namespace pile::solver {
namespace {

std::string Str(TD_HANDLE e, const char* name) { return TREEDOC_GetString(e, name); }
int Int(TD_HANDLE e, const char* name) { return TREEDOC_GetInt(e, name); }

bool Blank(const char* text) {
  for (; text && *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

// A number of the input. One stored as an empty text (a cell the engineer
// cleared) reads as 0 and is noted, so that a run that needs it refuses
// it as missing instead of calculating with 0.
class Values {
 public:
  explicit Values(WallInput& in) : m_In(in) {}
  double operator()(TD_HANDLE e, const char* name, int layer = 0, int load = 0) const {
    if (TREEDOC_HasAttr(e, name) && Blank(TREEDOC_GetString(e, name))) {
      m_In.emptyValues.insert({layer, load, name});
      return 0.0;
    }
    return TREEDOC_GetDouble(e, name);
  }

 private:
  WallInput& m_In;
};

std::string Num(double v) { return Fixed(v, 2); }

// The refusals of a run, each of one value (its key, and its layer or load
// counted from 1) or of the input as a whole.
class Problems {
 public:
  explicit Problems(std::vector<InputProblem>& out) : m_Out(out) {}
  void Of(const char* key, std::string reason) { m_Out.push_back({key, 0, 0, std::move(reason)}); }
  void Layer(size_t i, const char* key, std::string reason) {
    m_Out.push_back({key, static_cast<int>(i) + 1, 0, std::move(reason)});
  }
  void Load(size_t i, const char* key, std::string reason) {
    m_Out.push_back({key, 0, static_cast<int>(i) + 1, std::move(reason)});
  }
  void Whole(std::string reason) { m_Out.push_back({"", 0, 0, std::move(reason)}); }
  bool Empty() const { return m_Out.empty(); }

 private:
  std::vector<InputProblem>& m_Out;
};

// A property value as the material database stores it: text, perhaps with
// a decimal comma.
bool ParseNumber(std::string text, double& out) {
  for (char& c : text)
    if (c == ',') c = '.';
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  if (a == b) return false;
  const auto res = std::from_chars(text.data() + a, text.data() + b, out);
  return res.ec == std::errc() && res.ptr == text.data() + b && std::isfinite(out);
}

MaterialValues ReadMaterial(TD_HANDLE mate, const char* selection) {
  MaterialValues m;
  const TD_HANDLE sel = mate ? TREEDOC_FindFirstChild(mate, selection) : 0;
  const TD_HANDLE obj = sel ? TREEDOC_FindFirstChild(sel, "objekt") : 0;
  if (!obj) return m;
  m.found = true;
  m.name = Str(obj, "Name");
  // A later element of the same short name (an outer level of the
  // database) replaces an earlier one, as the material handler reads it.
  for (TD_HANDLE p = TREEDOC_FindFirstChild(obj, "Eigenschaft"); p; p = TREEDOC_FindNextChild(p, "Eigenschaft")) {
    double v;
    if (ParseNumber(Str(p, "Wert01"), v)) m.values[Str(p, "Kurzname")] = v;
    else m.values.erase(Str(p, "Kurzname"));
  }
  return m;
}

bool Switch(TD_HANDLE e, const char* name, int missing) { return TREEDOC_GetIntWithDefault(e, name, missing, 1) != 0; }

void ReadOutput(TD_HANDLE ausg, OutputSwitches& o) {
  o.grafikSystem = Switch(ausg, "grafik_system", 0);
  o.grafikDruckBeanspr = Switch(ausg, "grafik_druck_beanspr", 0);
  o.grafikSchnittgroessen = Switch(ausg, "grafik_schnittgroessen", 0);
  o.grafikMomentenverlauf = Switch(ausg, "grafik_momentenverlauf", 0);
  o.grafikQuerkraftverlauf = Switch(ausg, "grafik_querkraftverlauf", 0);
  o.grafikVerdrehung = Switch(ausg, "grafik_verdrehung", 0);
  o.txtEingabe = Switch(ausg, "txt_eingabe", 0);
  o.txtTeilsicherheit = Switch(ausg, "txt_teilsicherheit", 0);
  o.txtDruckBeiwerte = Switch(ausg, "txt_druck_beiwerte", 0);
  o.txtDruckOrdinaten = Switch(ausg, "txt_druck_ordinaten", 0);
  o.txtTragnachweise = Switch(ausg, "txt_tragnachweise", 0);
  o.txtProfilwahl = Switch(ausg, "txt_profilwahl", 0);
  o.txtWasserdruck = Switch(ausg, "txt_wasserdruck", 0);
  o.alleLastfaelle = Switch(ausg, "alle_lastfaelle", 0);
  o.relevanteLastfaelle = Switch(ausg, "relevante_lastfaelle", 0);
  o.tgfDruckBeiwerte = Switch(ausg, "txt_tgf_druck_beiwerte", 1);
  o.tgfDruckOrdinaten = Switch(ausg, "txt_tgf_druck_ordinaten", 1);
  o.tgfMaterialversagen = Switch(ausg, "txt_tgf_materialversagen", 1);
  o.tgfHerausziehen = Switch(ausg, "txt_tgf_herausziehen", 1);
  o.tgfAnkerkraft = Switch(ausg, "txt_tgf_ankerkraft", 1);
  o.grafikTgf = Switch(ausg, "grafik_tgf_darstellung", 1);
}

void ReadCombinationData(TD_HANDLE lk, CombinationDataInput& c) {
  c.present = true;
  if (const TD_HANDLE sb = TREEDOC_FindFirstChild(lk, "sicherheitsbeiwerte")) {
    for (int n = 0; n < 3; ++n) {
      const std::string k = std::to_string(n + 1);
      c.gammaG[n] = TREEDOC_GetDoubleWithDefault(sb, ("gamma_g_" + k).c_str(), 0.0, 1);
      c.gammaQ[n] = TREEDOC_GetDoubleWithDefault(sb, ("gamma_q_" + k).c_str(), 0.0, 1);
      c.gammaE0G[n] = TREEDOC_GetDoubleWithDefault(sb, ("gamma_e0g_" + k).c_str(), 0.0, 1);
    }
  }
  const auto number = [&](const char* name, double def) {
    const double v = TREEDOC_HasAttr(lk, name) ? TREEDOC_GetDouble(lk, name) : def;
    return std::isfinite(v) ? v : def;
  };
  const int norm = TREEDOC_GetIntWithDefault(lk, "lknorm", 0, 1), modus = TREEDOC_GetIntWithDefault(lk, "modus", 3, 1);
  c.norm = norm >= 0 && norm <= 5 ? norm : 0;
  c.modus = modus >= 1 && modus <= 3 ? modus : 3;
  c.gammaInfCheck = TREEDOC_GetIntWithDefault(lk, "nachweisMitGammaInf", 1, 1) != 0;
  c.gInfFactor = number("GInfFactor", 1.0);
  c.psi2Crane = number("psi2_kran", 0.77);
  c.snowHeight = number("schneeHoehe", 0.0);
  // Numbers beyond 1..9999 are what the load data leave out too.
  const auto valid = [](int n) { return n >= 1 && n <= 9999; };
  if (const TD_HANDLE lfs = TREEDOC_FindFirstChild(lk, "lastfaelle")) {
    for (TD_HANDLE e = TREEDOC_FindFirstChild(lfs, "lastfall"); e; e = TREEDOC_FindNextChild(e, "lastfall")) {
      const int lf = Int(e, "lf"), einw = Int(e, "einw");
      if (!valid(lf) || einw < 0 || einw > 9999) continue;
      c.loadCases.emplace_back(lf, einw);
      c.actionOfLoadCase.insert_or_assign(lf, einw);
    }
  }
  if (const TD_HANDLE ews = TREEDOC_FindFirstChild(lk, "einwirkungen")) {
    for (TD_HANDLE e = TREEDOC_FindFirstChild(ews, "einwirkung"); e; e = TREEDOC_FindNextChild(e, "einwirkung")) {
      ActionInput a;
      a.einw = Int(e, "einw");
      a.group = Int(e, "indexGruppeHHHH");
      a.category = Int(e, "indexKategorie");
      a.altGroup = Int(e, "alternativgruppe");
      if (valid(a.einw)) c.actions.push_back(a);
    }
  }
}

}  // namespace

double MaterialValues::Get(const std::string& shortName) const {
  const auto it = values.find(shortName);
  return it == values.end() ? 0.0 : it->second;
}

bool WallInput::IsG3() const {
  std::string m = moduleName;
  for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return m == "G3";
}

double FrictionFraction(int index) {
  static const double kFractions[9] = {-1.0, -2.0 / 3.0, -0.5, -1.0 / 3.0, 0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0};
  return index >= 0 && index <= 8 ? kFractions[index] : 0.0;
}

WallInput ReadWallInput(TD_HANDLE doc) {
  WallInput in;
  const Values Dbl(in);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) return in;
  in.moduleName = Str(root, "modulename");
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (!input) return in;
  in.hasInput = true;
  in.posDesc = Str(input, "posDesc");

  if (const TD_HANDLE steu = TREEDOC_FindFirstChild(input, "steu")) {
    in.berart = Int(steu, "berart");
    in.system = Int(steu, "system");
    in.lastfall = Int(steu, "lastfall");
    // As the module reads it: a missing switch means load case 3 is checked.
    in.bLastfall3 = TREEDOC_GetIntWithDefault(steu, "bLastfall3", 1, 1);
    in.nwstand = Int(steu, "nwstand");
    in.erhstand = Dbl(steu, "erhstand");
    in.nwwand = Int(steu, "nwwand");
    in.erhwand = Dbl(steu, "erhwand");
    in.kumlag = Int(steu, "kumlag");
    in.druckNach = Int(steu, "druck_nach");
    in.druckBau = Int(steu, "druck_bau");
    in.mitverd = Int(steu, "mitverd");
    in.eg = Dbl(steu, "eg");
  }
  if (const TD_HANDLE ausg = TREEDOC_FindFirstChild(input, "ausg")) ReadOutput(ausg, in.output);
  if (const TD_HANDLE geom = TREEDOC_FindFirstChild(input, "geom")) {
    in.wandHw = Dbl(geom, "wand_hw");
    in.wandNeigung = Dbl(geom, "wand_neigung");
    in.einspannung = Dbl(geom, "einspannung");
    in.einbindetiefe = Dbl(geom, "einbindetiefe");
    in.rundung = Dbl(geom, "rundung");
    in.ersatzNeigung = Dbl(geom, "ersatz_neigung");
    in.gelaNeigung = Dbl(geom, "gela_neigung");
    in.mitberme = Int(geom, "mitberme");
    in.bermeAbstand = Dbl(geom, "berme_abstand");
    in.bermeDicke = Dbl(geom, "berme_dicke");
    in.bermeNeigung = Dbl(geom, "berme_neigung");
    in.bermeGamma = Dbl(geom, "berme_gamma");
    in.anker = Int(geom, "anker");
    in.tiefeAnker = Dbl(geom, "tiefe_anker");
    in.ankerNeigung = Dbl(geom, "ankerneigung");
    in.ankerLaenge = Dbl(geom, "ankerlaenge");
    in.ankerAbstand = Dbl(geom, "ankerabstand");
    in.etaP = Dbl(geom, "eta_p");
    in.tgv = Dbl(geom, "tgv");
    in.tgh = Dbl(geom, "tgh");
  }
  if (const TD_HANDLE mate = TREEDOC_FindFirstChild(input, "mate")) {
    in.profileName = Str(mate, "profil");
    in.steelName = Str(mate, "stahlguete_txt");
    in.profile = ReadMaterial(mate, "profil");
    in.steel = ReadMaterial(mate, "baustahl");
    if (const TD_HANDLE a = TREEDOC_FindFirstChild(mate, "anker")) {
      AnchorInput& an = in.anchor;
      an.name = Str(a, "Name");
      an.typ = Int(a, "typ");
      an.lv = Dbl(a, "lv");
      an.dvk = Dbl(a, "d_vk");
      an.da = Dbl(a, "da");
      an.di = Dbl(a, "di");
      an.asMin = Dbl(a, "as_min");
      an.ft01k = Dbl(a, "ft01k");
      an.gammaM = Dbl(a, "gamma_m");
      an.gammaM0 = Dbl(a, "gamma_m0");
      an.gammaMb = Dbl(a, "gamma_mb");
      an.plateB = Dbl(a, "ankertafel_b");
      an.plateH = Dbl(a, "ankertafel_h");
      an.aShaft = Dbl(a, "a_schaft");
      an.aCore = Dbl(a, "a_kern");
      an.fyk = Dbl(a, "fyk");
      an.fuak = Dbl(a, "fuak");
      an.qsk = Dbl(a, "qsk");
      an.kt = Dbl(a, "kt");
    }
  }
  if (const TD_HANDLE bode = TREEDOC_FindFirstChild(input, "bode")) {
    in.inGrad = Int(bode, "in_grad");
    for (TD_HANDLE g = TREEDOC_FindFirstChild(bode, "gruppe"); g; g = TREEDOC_FindNextChild(g, "gruppe")) {
      LayerInput l;
      l.kurz = Str(g, "kurz");
      l.bez = Str(g, "bez");
      const int n = static_cast<int>(in.layers.size()) + 1;
      l.sd = Dbl(g, "sd", n);
      l.gamma = Dbl(g, "gamma", n);
      l.gammaFeucht = Dbl(g, "gamma_feucht", n);
      l.phi = Dbl(g, "phi", n);
      l.delta = Dbl(g, "delta", n);
      l.deltp = Dbl(g, "deltp", n);
      l.deltaIndex = Int(g, "delta_phi");
      l.deltpIndex = Int(g, "deltp_phi");
      l.coh = Dbl(g, "coh", n);
      if (in.inGrad == 1) {
        l.deltaA = l.delta;
        l.deltaP = l.deltp;
      } else {
        l.deltaA = FrictionFraction(l.deltaIndex) * l.phi;
        l.deltaP = FrictionFraction(l.deltpIndex) * l.phi;
      }
      in.layers.push_back(l);
      // Far more than the limit are not read: the refusal needs only the count.
      if (in.layers.size() > kMaxLayers) break;
    }
  }
  if (const TD_HANDLE last = TREEDOC_FindFirstChild(input, "last")) {
    for (TD_HANDLE g = TREEDOC_FindFirstChild(last, "gruppe"); g; g = TREEDOC_FindNextChild(g, "gruppe")) {
      LoadInput l;
      l.lf = Int(g, "lf");
      l.art = Int(g, "art");
      l.bez = Str(g, "bez");
      const int n = static_cast<int>(in.loads.size()) + 1;
      l.h = Dbl(g, "h", 0, n);
      l.v = Dbl(g, "v", 0, n);
      l.x = Dbl(g, "x", 0, n);
      l.y = Dbl(g, "y", 0, n);
      l.b = Dbl(g, "b", 0, n);
      l.stelle = Int(g, "stelle");
      l.m = Dbl(g, "m", 0, n);
      in.loads.push_back(l);
      if (in.loads.size() > kMaxLoads) break;
    }
  }
  if (const TD_HANDLE teil = TREEDOC_FindFirstChild(input, "teil")) {
    in.gep[0] = Dbl(teil, "gep1");
    in.gep[1] = Dbl(teil, "gep2");
    in.gep[2] = Dbl(teil, "gep3");
  }
  if (const TD_HANDLE lk = TREEDOC_FindFirstChild(input, "lastUeberlagerung")) ReadCombinationData(lk, in.combination);
  return in;
}

namespace {

// Values that are no finite number, or beyond any wall, would only produce
// overflow further on; a value stored empty is missing. Only values this
// run uses are named; those whose absence leaves only a check out (the
// anchor's values of the deep slip joint) may be empty.
void CheckNumbers(const WallInput& in, Problems& r) {
  const auto check = [&](size_t layer, size_t load, const char* key, double v, bool needed) {
    const auto add = [&](std::string reason) {
      if (layer)
        r.Layer(layer - 1, key, std::move(reason));
      else if (load)
        r.Load(load - 1, key, std::move(reason));
      else
        r.Of(key, std::move(reason));
    };
    if (in.IsEmpty(static_cast<int>(layer), static_cast<int>(load), key)) {
      if (needed) add(kValueMissing);
    } else if (!std::isfinite(v)) {
      add(kNotANumber);
    } else if (std::fabs(v) > 1e6) {
      add("außerhalb von ±1000000");
    }
  };
  std::vector<std::pair<const char*, double>> general = {
      {"erhstand", in.erhstand},   {"erhwand", in.erhwand},         {"wand_hw", in.wandHw},
      {"wand_neigung", in.wandNeigung}, {"ersatz_neigung", in.ersatzNeigung},
      {"gela_neigung", in.gelaNeigung}, {"tiefe_anker", in.tiefeAnker}, {"ankerneigung", in.ankerNeigung},
      {"eta_p", in.etaP},          {"tgv", in.tgv},                 {"tgh", in.tgh},
      {"gep1", in.gep[0]},         {"gep2", in.gep[1]},             {"gep3", in.gep[2]}};
  if (in.berart == 1) general.push_back({"einbindetiefe", in.einbindetiefe});
  if (in.system == 2) general.push_back({"einspannung", in.einspannung});
  if (in.mitverd != 0) general.push_back({"eg", in.eg});
  if (in.mitberme != 0) {
    general.push_back({"berme_abstand", in.bermeAbstand});
    general.push_back({"berme_dicke", in.bermeDicke});
    general.push_back({"berme_neigung", in.bermeNeigung});
    general.push_back({"berme_gamma", in.bermeGamma});
  }
  for (const auto& [key, v] : general) check(0, 0, key, v, true);
  // Without a spacing the anchor's checks hold per metre of wall, without
  // a length there is no deep slip joint: each says so in a note; without
  // a rounding the embedment is not rounded, as the report says.
  std::vector<std::pair<const char*, double>> optional = {{"ankerabstand", in.ankerAbstand},
                                                          {"rundung", in.rundung}};
  if (in.IsG3()) {
    const AnchorInput& a = in.anchor;
    optional.insert(optional.end(), {{"ankerlaenge", in.ankerLaenge}, {"lv", a.lv}, {"d_vk", a.dvk}, {"as_min", a.asMin},
                                     {"ft01k", a.ft01k}, {"gamma_m", a.gammaM}, {"gamma_m0", a.gammaM0},
                                     {"gamma_mb", a.gammaMb}, {"ankertafel_h", a.plateH}, {"a_schaft", a.aShaft},
                                     {"a_kern", a.aCore}, {"fyk", a.fyk}, {"fuak", a.fuak}, {"qsk", a.qsk},
                                     {"kt", a.kt}});
  }
  for (const auto& [key, v] : optional) check(0, 0, key, v, false);
  static const char* const kG[3] = {"gamma_g_1", "gamma_g_2", "gamma_g_3"};
  static const char* const kQ[3] = {"gamma_q_1", "gamma_q_2", "gamma_q_3"};
  static const char* const kE[3] = {"gamma_e0g_1", "gamma_e0g_2", "gamma_e0g_3"};
  for (int n = 0; n < 3; ++n) {
    check(0, 0, kG[n], in.combination.gammaG[n], false);
    check(0, 0, kQ[n], in.combination.gammaQ[n], false);
    check(0, 0, kE[n], in.combination.gammaE0G[n], false);
  }
  for (size_t i = 0; i < in.layers.size() && i < kMaxLayers; ++i) {
    const LayerInput& l = in.layers[i];
    for (const auto& [key, v] : {std::pair<const char*, double>{"sd", l.sd}, {"gamma", l.gamma},
                                 {"gamma_feucht", l.gammaFeucht}, {"phi", l.phi}, {"coh", l.coh}})
      check(i + 1, 0, key, v, true);
    // The wall friction angles are read only when given in degrees.
    if (in.inGrad == 1) {
      check(i + 1, 0, "delta", l.delta, true);
      check(i + 1, 0, "deltp", l.deltp, true);
    }
  }
  for (size_t i = 0; i < in.loads.size() && i < kMaxLoads; ++i) {
    const LoadInput& l = in.loads[i];
    for (const auto& [key, v] : {std::pair<const char*, double>{"v", l.v}, {"h", l.h}, {"m", l.m}, {"x", l.x},
                                 {"y", l.y}, {"b", l.b}})
      check(0, i + 1, key, v, true);
  }
}

// The values of the anchor of the deep slip joint that its kind uses
// (variant G3): none can be negative; the notch factor reduces.
void CheckSlipJointAnchor(const WallInput& in, Problems& r) {
  const AnchorInput& a = in.anchor;
  std::vector<std::pair<const char*, double>> values;
  if (a.typ == 0)
    values = {{"lv", a.lv},       {"d_vk", a.dvk},   {"di", a.di}, {"da", a.da},
              {"as_min", a.asMin}, {"ft01k", a.ft01k}, {"gamma_m", a.gammaM}};
  else if (a.typ == 1)
    values = {{"ankertafel_b", a.plateB}, {"ankertafel_h", a.plateH}, {"gamma_m0", a.gammaM0},
              {"gamma_mb", a.gammaMb},    {"a_schaft", a.aShaft},     {"a_kern", a.aCore},
              {"fyk", a.fyk},             {"fuak", a.fuak},           {"kt", a.kt}};
  values.push_back({"qsk", a.qsk});
  for (const auto& [key, v] : values)
    if (v < 0.0) r.Of(key, "der Wert darf nicht negativ sein");
  if (a.typ == 1 && a.kt > 1.0) r.Of("kt", "der Kerbfaktor k_t* mindert die Zugfestigkeit: er liegt zwischen 0 und 1");
}

}  // namespace

std::string InputProblem::Text() const {
  std::string where;
  if (layer > 0) where = "Bodenschicht " + std::to_string(layer) + ", ";
  if (load > 0) where = "Last " + std::to_string(load) + ", ";
  return key.empty() ? where + reason : where + "\"" + key + "\": " + reason;
}

std::vector<std::string> CheckInput(const WallInput& in) {
  std::vector<std::string> texts;
  for (const InputProblem& p : CheckInputProblems(in)) texts.push_back(p.Text());
  return texts;
}

std::vector<std::string> AirLayerWarnings(const WallInput& in) {
  std::vector<std::string> out;
  for (size_t i = 0; i < in.layers.size() && i < kMaxLayers; ++i) {
    const LayerInput& l = in.layers[i];
    if (l.sd == 0.0) continue;  // an empty layer takes no room
    if (l.gamma != 0.0) break;
    out.push_back("Bodenschicht " + std::to_string(i + 1) + ": Luftschicht, ohne Wichte gerechnet");
  }
  return out;
}

std::vector<InputProblem> CheckInputProblems(const WallInput& in) {
  std::vector<InputProblem> out;
  Problems r(out);
  if (!in.hasInput) {
    r.Whole("keine Eingabedaten (Element „input“ fehlt)");
    return out;
  }
  if (in.layers.size() > kMaxLayers) r.Whole("mehr als " + std::to_string(kMaxLayers) + " Bodenschichten");
  if (in.loads.size() > kMaxLoads) r.Whole("mehr als " + std::to_string(kMaxLoads) + " Lasten");
  if (!r.Empty()) return out;
  // A number that is not finite, out of range or missing is the only
  // complaint of its run: every check after it would complain of it again.
  CheckNumbers(in, r);
  if (!r.Empty()) return out;

  if (in.wandHw > 1000.0) r.Of("wand_hw", "die Baugrubentiefe ist größer als 1000 m");
  if (in.tgv > 1000.0) r.Of("tgv", "der Wasserstand liegt tiefer als 1000 m");
  if (in.tgh > 1000.0) r.Of("tgh", "der Wasserstand liegt tiefer als 1000 m");
  // 0 means no water; a level above the wall head would be taken as none.
  if (in.tgv < 0.0) r.Of("tgv", "ein Wasserstand über dem Wandkopf wird nicht berechnet");
  if (in.tgh < 0.0) r.Of("tgh", "ein Wasserstand über dem Wandkopf wird nicht berechnet");

  // Kind of calculation and system.
  if (in.berart != 0 && in.berart != 1) r.Of("berart", "unbekannte Berechnungsart " + std::to_string(in.berart));
  if (in.berart == 1 && !(in.einbindetiefe > 0.0))
    r.Of("einbindetiefe", "die Einbindetiefe der Nachrechnung fehlt (≤ 0)");
  if (in.system < 0 || in.system > 3) r.Of("system", "unbekanntes statisches System " + std::to_string(in.system));
  if (in.system == 2 && !(in.einspannung >= 0.0 && in.einspannung <= 100.0))
    r.Of("einspannung", "der Einspanngrad muss zwischen 0 % und 100 % liegen");
  if (in.system != 1 && !(std::fabs(in.ersatzNeigung) < 90.0))
    r.Of("ersatz_neigung", "die Neigung der Ersatzkraft muss zwischen −90° und 90° liegen");
  if (in.IsG3() && !in.Anchored()) r.Of("system", "die Nachweise in der tiefen Gleitfuge brauchen eine verankerte Wand");

  // Earth pressure options.
  if (in.nwstand < 0 || in.nwstand > 2) r.Of("nwstand", "unbekannte Erddruckart " + std::to_string(in.nwstand));
  if (in.nwstand == 1 && !(in.erhstand >= 0.0 && in.erhstand <= 100.0))
    r.Of("erhstand", "die Erhöhung des aktiven Erddrucks muss zwischen 0 % und 100 % liegen");
  if (in.nwwand < 0 || in.nwwand > 2) r.Of("nwwand", "unbekannte Art des Erdwiderstands " + std::to_string(in.nwwand));
  if (in.nwwand == 1 && in.erhwand < 0.0) r.Of("erhwand", "negative Abminderung des Erdwiderstands");
  if (in.nwwand == 1 && in.erhwand >= 100.0)
    r.Of("erhwand", "kein Erdwiderstand vor der Wand (Abminderung um " + Num(in.erhwand) + " %)");
  if (in.kumlag == 0 && in.nwstand != 2) {
    if (in.druckNach != 0 && in.druckNach != 1) r.Of("druck_nach", "unbekannte Erddruckumlagerung");
    if (in.druckNach == 1 && in.druckBau != 0 && in.druckBau != 1) r.Of("druck_bau", "unbekannte Baustelle");
  }
  if (in.mitverd != 0 && !(in.eg > 0.0)) r.Of("eg", "der Verdichtungserddruck fehlt (≤ 0)");

  // Geometry and factors.
  if (!(in.wandHw > 0.0)) r.Of("wand_hw", "die Baugrubentiefe fehlt (≤ 0)");
  if (!(std::fabs(in.wandNeigung) < 45.0)) r.Of("wand_neigung", "die Wandneigung muss zwischen −45° und 45° liegen");
  if (!(std::fabs(in.gelaNeigung) < 90.0)) r.Of("gela_neigung", "die Geländeneigung muss zwischen −90° und 90° liegen");
  if (in.lastfall != 0 && in.lastfall != 1) {
    r.Of("lastfall", "unbekannter Lastfall " + std::to_string(in.lastfall));
  } else if (!(in.gep[in.lastfall] > 0.0)) {
    r.Of(in.lastfall == 0 ? "gep1" : "gep2", "der Teilsicherheitsbeiwert des Erdwiderstands für Lastfall " +
                                                 std::to_string(in.lastfall + 1) + " fehlt (≤ 0)");
  }
  if (in.bLastfall3 && !(in.gep[2] > 0.0))
    r.Of("gep3", "der Teilsicherheitsbeiwert des Erdwiderstands für Lastfall 3 fehlt (≤ 0)");
  if (!(in.etaP > 0.0)) r.Of("eta_p", "der Anpassungsfaktor des Erdwiderstands η fehlt (≤ 0)");
  if (in.Anchored()) {
    if (!(in.tiefeAnker >= 0.0 && in.tiefeAnker < in.wandHw))
      r.Of("tiefe_anker", "die Ankerlage muss zwischen Wandkopf und Baugrubensohle liegen");
    if (!(std::fabs(in.ankerNeigung) < 90.0)) r.Of("ankerneigung", "die Ankerneigung muss kleiner als 90° sein");
    if (in.ankerAbstand < 0.0) r.Of("ankerabstand", "negativer Ankerabstand");
    if (in.anker != 0 && in.ankerLaenge < 0.0) r.Of("ankerlaenge", "negative Ankerlänge");
  }
  if (in.IsG3() && in.Anchored() && in.anker != 0) CheckSlipJointAnchor(in, r);
  if (in.mitberme != 0) {
    if (in.bermeAbstand < 0.0) r.Of("berme_abstand", "negativer Bermenabstand");
    if (in.bermeDicke < 0.0) r.Of("berme_dicke", "negative Bermendicke");
    if (in.bermeDicke > 0.0) {
      if (!(in.bermeGamma > 0.0)) r.Of("berme_gamma", "die Wichte der Berme fehlt (≤ 0)");
      if (in.bermeNeigung < in.gelaNeigung)
        r.Of("berme_neigung", "Die Bermenneigung darf nicht geringer als die Geländeneigung sein");
      if (!(in.bermeNeigung < 90.0)) r.Of("berme_neigung", "die Bermenneigung muss kleiner als 90° sein");
    }
  }

  // Soil layers.
  if (in.inGrad != 0 && in.inGrad != 1) r.Of("in_grad", "unbekannte Eingabeart der Wandreibung");
  double depth = 0.0, hG = 0.0;
  bool anySoil = false;
  const double water = std::min(in.tgh > 0.0 ? in.tgh : 1e300, in.tgv > 0.0 ? in.tgv : 1e300);
  for (size_t i = 0; i < in.layers.size(); ++i) {
    const LayerInput& l = in.layers[i];
    if (l.sd < 0.0) {
      r.Layer(i, "sd", "negative Schichtdicke");
      continue;
    }
    if (l.sd == 0.0) continue;  // an empty layer takes no room
    depth += l.sd;
    // Leading layers without weight are the air above the ground.
    if (!anySoil && l.gamma == 0.0) {
      hG = depth;
      continue;
    }
    anySoil = true;
    if (!(l.gamma > 0.0)) r.Layer(i, "gamma", "die Wichte fehlt (≤ 0)");
    // The last layer reaches down without end.
    const bool last = i + 1 == in.layers.size();
    if ((last || depth > water) && water < 1e300) {
      if (!(l.gammaFeucht > 10.0))
        r.Layer(i, "gamma_feucht", "die Wichte des wassergesättigten Bodens muss größer als die des Wassers (10 kN/m³) sein");
      else if (l.gammaFeucht < l.gamma)
        r.Layer(i, "gamma_feucht",
                "die Wichte des wassergesättigten Bodens kann nicht kleiner als die Wichte über dem Wasser sein");
    }
    if (!(l.phi >= 0.0 && l.phi <= 50.0)) r.Layer(i, "phi", "der Reibungswinkel muss zwischen 0° und 50° liegen");
    if (l.coh < 0.0) r.Layer(i, "coh", "negative Kohäsion");
    if (in.inGrad == 0 && (l.deltaIndex < 0 || l.deltaIndex > 8))
      r.Layer(i, "delta_phi", "unbekannter Anteil der Wandreibung");
    if (in.inGrad == 0 && (l.deltpIndex < 0 || l.deltpIndex > 8))
      r.Layer(i, "deltp_phi", "unbekannter Anteil der Wandreibung");
    if (in.inGrad == 1 && std::fabs(l.deltaA) > l.phi)
      r.Layer(i, "delta", "der Wandreibungswinkel ist größer als der Reibungswinkel");
    if (in.inGrad == 1 && std::fabs(l.deltaP) > l.phi)
      r.Layer(i, "deltp", "der Wandreibungswinkel ist größer als der Reibungswinkel");
    if (in.gelaNeigung > l.phi && l.phi + l.deltaA > 0.0)
      r.Layer(i, "phi", "die Geländeneigung ist größer als der Reibungswinkel");
  }
  if (!anySoil)
    r.Whole("keine Bodenschichten");
  else if (in.wandHw > 0.0 && depth <= in.wandHw)
    // Named at the last layer's thickness, which a deeper soil would need
    // (or the excavation less deep).
    r.Layer(in.layers.size() - 1, "sd",
            "keine Bodenschicht unterhalb der Baugrubensohle (die Schichten reichen bis " + Num(depth) +
                " m, die Baugrubensohle liegt bei " + Num(in.wandHw) + " m)");
  if (anySoil && in.wandHw > 0.0 && hG >= in.wandHw)
    r.Of("wand_hw", "das Gelände hinter der Wand (Luftschichten " + Num(hG) + " m) liegt nicht über der Baugrubensohle");

  // Loads.
  const bool generated = UsesGenerator(in);
  const auto assigned = [&](int lf) {
    const auto it = in.combination.actionOfLoadCase.find(lf);
    if (it == in.combination.actionOfLoadCase.end() || it->second == 0) return false;
    return std::any_of(in.combination.actions.begin(), in.combination.actions.end(),
                       [&](const ActionInput& a) { return a.einw == it->second && a.group >= 0; });
  };
  for (size_t i = 0; i < in.loads.size(); ++i) {
    const LoadInput& l = in.loads[i];
    if (l.art < kCrest || l.art > kLine) {
      r.Load(i, "art", "unbekannte Lastart " + std::to_string(l.art));
      continue;
    }
    if (l.art != kCrest && l.v < 0.0) r.Load(i, "v", "negative Auflast");
    // The generator combines the load cases of the data only: a load of
    // another load case would be in no combination.
    if (generated && !assigned(l.lf))
      r.Load(i, "lf", "Lastfall " + std::to_string(l.lf) + " ist in der Lastüberlagerung keiner Einwirkung zugeordnet");
    if (l.art == kPartialArea || l.art == kLine) {
      if (l.x < 0.0) r.Load(i, "x", "negativer Abstand");
      if (l.y < 0.0) r.Load(i, "y", "negative Tiefe");
      if (l.art == kPartialArea && l.b < 0.0) r.Load(i, "b", "negative Breite");
    }
  }
  return out;
}

}  // namespace pile::solver
