// Reading the wall's input from the document and checking it.
#include "platform/solver/WallInput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <utility>

#include "platform/solver/Format.h"

namespace pile::solver {
namespace {

std::string Str(TD_HANDLE e, const char* name) { return TREEDOC_GetString(e, name); }

bool Blank(const char* text) {
  for (; text && *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

// The fields of the input, each read by the checked readers of the
// document store. A number stored as an empty text (a cell the engineer
// cleared) reads as 0 and is noted, so that a run that needs it refuses
// it as missing instead of calculating with 0; a text that is no number of
// its field reads as the field's default and is noted with its text, so
// that a run that reads it refuses it instead of calculating with another
// value. A number bound to a formula is the formula's: the module
// evaluates it afresh and writes its value before a run, so whatever text
// the file holds for it is not read.
class Fields {
 public:
  explicit Fields(WallInput& in) : m_In(in) {}
  double Number(TD_HANDLE e, const char* name, int layer = 0, int load = 0, double missing = 0.0) const {
    if (!TREEDOC_HasAttr(e, name)) return missing;
    const bool formula = TREEDOC_FindFirstChild(e, name) != 0;
    if (formula) m_In.formulas.insert({layer, load, name});
    double v = 0.0;
    if (TREEDOC_GetDoubleChecked(e, name, &v) > 0) return v;
    if (formula) return missing;
    if (Blank(TREEDOC_GetString(e, name))) {
      m_In.emptyValues.insert({layer, load, name});
      return 0.0;
    }
    m_In.unreadable[{layer, load, name}] = TREEDOC_GetString(e, name);
    return missing;
  }
  // An integer as the checked reader takes it (a number that is exactly
  // one); a text that holds it otherwise ("1.0", "-0") is kept, so that a
  // choice is quoted as stored.
  int Int(TD_HANDLE e, const char* name, int layer = 0, int load = 0, int missing = 0) const {
    int v = missing;
    const int read = TREEDOC_GetIntChecked(e, name, &v);
    if (read < 0) {
      m_In.unreadable[{layer, load, name}] = TREEDOC_GetString(e, name);
      return missing;
    }
    if (read > 0 && TREEDOC_GetString(e, name) != std::to_string(v))
      m_In.storedTexts[{layer, load, name}] = TREEDOC_GetString(e, name);
    return v;
  }

 private:
  WallInput& m_In;
};

std::string Num(double v) { return MessageNumberText(v, 2); }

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
  void Value(const ValueRead& v, std::string reason, bool damaged) {
    m_Out.push_back({v.key, v.layer, v.load, std::move(reason), damaged});
  }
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

// The switches' fields, in the order of ReportSwitches().
constexpr bool OutputSwitches::*kSwitchFields[] = {
    &OutputSwitches::txtEingabe,          &OutputSwitches::txtTeilsicherheit,
    &OutputSwitches::txtDruckBeiwerte,    &OutputSwitches::txtDruckOrdinaten,
    &OutputSwitches::txtWasserdruck,      &OutputSwitches::txtTragnachweise,
    &OutputSwitches::txtProfilwahl,       &OutputSwitches::alleLastfaelle,
    &OutputSwitches::relevanteLastfaelle, &OutputSwitches::grafikSystem,
    &OutputSwitches::grafikDruckBeanspr,  &OutputSwitches::grafikSchnittgroessen,
    &OutputSwitches::grafikMomentenverlauf, &OutputSwitches::grafikQuerkraftverlauf,
    &OutputSwitches::grafikVerdrehung,    &OutputSwitches::tgfDruckBeiwerte,
    &OutputSwitches::tgfDruckOrdinaten,   &OutputSwitches::tgfMaterialversagen,
    &OutputSwitches::tgfHerausziehen,     &OutputSwitches::tgfAnkerkraft,
    &OutputSwitches::grafikTgf,
};

// The switches by the checked reader: a text that is no integer is noted
// (and prints as a missing switch would), so that the run refuses it.
void ReadOutput(TD_HANDLE ausg, WallInput& in, const Fields& f) {
  const std::span<const ReportSwitch> switches = ReportSwitches();
  static_assert(std::size(kSwitchFields) == 21);
  for (size_t i = 0; i < switches.size() && i < std::size(kSwitchFields); ++i) {
    const int code = f.Int(ausg, switches[i].key, 0, 0, switches[i].slipJoint ? 1 : 0);
    in.switchCodes[switches[i].key] = code;
    in.output.*kSwitchFields[i] = code != 0;
  }
}

void ReadCombinationData(TD_HANDLE lk, CombinationDataInput& c, const Fields& f) {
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
  const int norm = TREEDOC_GetIntWithDefault(lk, "lknorm", 0, 1), modus = f.Int(lk, "modus", 0, 0, 3);
  c.norm = norm >= 0 && norm <= 5 ? norm : 0;
  c.modus = modus >= 1 && modus <= 3 ? modus : 3;
  c.modusStored = modus;
  c.gammaInfCheck = f.Int(lk, "nachweisMitGammaInf", 0, 0, 1);
  c.gInfFactor = f.Number(lk, "GInfFactor", 0, 0, 1.0);
  c.psi2Crane = number("psi2_kran", 0.77);
  c.snowHeight = number("schneeHoehe", 0.0);
  // Numbers beyond 1..9999 are what the load data leave out too.
  const auto valid = [](int n) { return n >= 1 && n <= 9999; };
  if (const TD_HANDLE lfs = TREEDOC_FindFirstChild(lk, "lastfaelle")) {
    for (TD_HANDLE e = TREEDOC_FindFirstChild(lfs, "lastfall"); e; e = TREEDOC_FindNextChild(e, "lastfall")) {
      const int lf = TREEDOC_GetInt(e, "lf"), einw = TREEDOC_GetInt(e, "einw");
      if (!valid(lf) || einw < 0 || einw > 9999) continue;
      c.loadCases.emplace_back(lf, einw);
      c.actionOfLoadCase.insert_or_assign(lf, einw);
    }
  }
  if (const TD_HANDLE ews = TREEDOC_FindFirstChild(lk, "einwirkungen")) {
    for (TD_HANDLE e = TREEDOC_FindFirstChild(ews, "einwirkung"); e; e = TREEDOC_FindNextChild(e, "einwirkung")) {
      ActionInput a;
      a.einw = TREEDOC_GetInt(e, "einw");
      // The group chosen from the list the module offers, which holds
      // every group of the generator: its place is the group's number.
      // The group number stored beside it is the module's copy of it.
      const int group = TREEDOC_GetIntChecked(e, "indexGruppe", &a.group);
      if (group == 0) a.group = 0;
      if (group < 0 || a.group < 0 || a.group > kLastActionGroup) {
        c.actionProblems.push_back({"indexGruppe", 0, 0,
                                    ChoiceProblem(TREEDOC_GetString(e, "indexGruppe"), nullptr, ValueRead{}) +
                                        " (Gruppe der Einwirkung " + std::to_string(a.einw) + ")",
                                    true});
        a.group = 0;
      }
      a.category = TREEDOC_GetInt(e, "indexKategorie");
      a.altGroup = TREEDOC_GetInt(e, "alternativgruppe");
      if (valid(a.einw)) c.actions.push_back(a);
    }
  }
}

// The parts of the variable table that its reader takes as numbers,
// checked as the fields are: a row's slot ("idx"), its kind ("type") and a
// variable's plain value ("val"). A row is named by its slot, or by its
// place among the rows of the file where the slot is what is damaged.
void ReadVariableTable(TD_HANDLE vardef, std::vector<InputProblem>& out) {
  // The form before the version attribute (none, or 0, and no "entry"
  // rows): "var" rows without a kind.
  double version = 0.0;
  const bool old = TREEDOC_GetDoubleChecked(vardef, "version", &version) >= 0 && version == 0.0 &&
                   !TREEDOC_FindFirstChild(vardef, "entry");
  const char* const rowName = old ? "var" : "entry";
  int place = 0;
  std::set<int> taken;  // the slots of the rows read
  for (TD_HANDLE e = TREEDOC_FindFirstChild(vardef, rowName); e; e = TREEDOC_FindNextChild(e, rowName)) {
    ++place;
    int idx = 0, type = 0;
    const int slot = TREEDOC_GetIntChecked(e, "idx", &idx);
    const int row = slot > 0 && idx >= 0 && idx < std::numeric_limits<int>::max() ? idx + 1 : place;
    const auto refuse = [&](const char* key, std::string reason) {
      out.push_back({key, 0, 0, std::move(reason), true, row});
    };
    const auto quoted = [&](const char* key) { return ChoiceProblem(TREEDOC_GetString(e, key), nullptr, ValueRead{}); };
    if (slot < 0) refuse("idx", "die Zeilennummer " + quoted("idx"));
    if (slot > 0 && !taken.insert(idx).second)
      refuse("idx", "die Zeilennummer „" + std::string(TREEDOC_GetString(e, "idx")) + "“ hat schon eine Zeile davor");
    const int kind = old ? 1 : TREEDOC_GetIntChecked(e, "type", &type);
    // The kinds of rows the table has: 0 to 7.
    if (kind < 0 || type < 0 || type > 7) refuse("type", quoted("type"));
    // A variable's value (a row without a kind is one); a formula's is
    // evaluated from its text.
    const bool variable = old ? TREEDOC_GetInt(e, "bHeader") == 0 : kind >= 0 && type == 0;
    if (!variable || !TREEDOC_HasAttr(e, "val") || TREEDOC_FindFirstChild(e, "val")) continue;
    double v = 0.0;
    const int value = TREEDOC_GetDoubleChecked(e, "val", &v);
    if ((value < 0 && !Blank(TREEDOC_GetString(e, "val"))) || (value > 0 && !std::isfinite(v)))
      refuse("val", kNotANumber);
  }
}

}  // namespace

double MaterialValues::Get(const std::string& shortName) const {
  const auto it = values.find(shortName);
  return it == values.end() ? 0.0 : it->second;
}

bool WallInput::IsG3() const { return IsVariant(moduleName, "G3"); }

double FrictionFraction(int index) {
  static const double kFractions[9] = {-1.0, -2.0 / 3.0, -0.5, -1.0 / 3.0, 0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0};
  return index >= 0 && index <= 8 ? kFractions[index] : 0.0;
}

WallInput ReadWallInput(TD_HANDLE doc) {
  WallInput in;
  const Fields f(in);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) return in;
  in.moduleName = Str(root, "modulename");
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (!input) return in;
  in.hasInput = true;
  in.posDesc = Str(input, "posDesc");
  if (const TD_HANDLE vardef = TREEDOC_FindFirstChild(input, "vardef")) ReadVariableTable(vardef, in.variableTable);

  if (const TD_HANDLE steu = TREEDOC_FindFirstChild(input, "steu")) {
    in.berart = f.Int(steu, "berart");
    in.system = f.Int(steu, "system");
    in.lastfall = f.Int(steu, "lastfall");
    // As the module reads it: a missing switch means load case 3 is checked.
    in.bLastfall3 = f.Int(steu, "bLastfall3", 0, 0, 1);
    in.nwstand = f.Int(steu, "nwstand");
    in.erhstand = f.Number(steu, "erhstand");
    in.nwwand = f.Int(steu, "nwwand");
    in.erhwand = f.Number(steu, "erhwand");
    in.kumlag = f.Int(steu, "kumlag");
    in.druckNach = f.Int(steu, "druck_nach");
    in.druckBau = f.Int(steu, "druck_bau");
    in.mitverd = f.Int(steu, "mitverd");
    in.eg = f.Number(steu, "eg");
  }
  if (const TD_HANDLE ausg = TREEDOC_FindFirstChild(input, "ausg")) ReadOutput(ausg, in, f);
  if (const TD_HANDLE geom = TREEDOC_FindFirstChild(input, "geom")) {
    in.wandHw = f.Number(geom, "wand_hw");
    in.wandNeigung = f.Number(geom, "wand_neigung");
    in.einspannung = f.Number(geom, "einspannung");
    in.einbindetiefe = f.Number(geom, "einbindetiefe");
    in.rundung = f.Number(geom, "rundung");
    in.ersatzNeigung = f.Number(geom, "ersatz_neigung");
    in.gelaNeigung = f.Number(geom, "gela_neigung");
    in.mitberme = f.Int(geom, "mitberme");
    in.bermeAbstand = f.Number(geom, "berme_abstand");
    in.bermeDicke = f.Number(geom, "berme_dicke");
    in.bermeNeigung = f.Number(geom, "berme_neigung");
    in.bermeGamma = f.Number(geom, "berme_gamma");
    in.anker = f.Int(geom, "anker");
    in.tiefeAnker = f.Number(geom, "tiefe_anker");
    in.ankerNeigung = f.Number(geom, "ankerneigung");
    in.ankerLaenge = f.Number(geom, "ankerlaenge");
    in.ankerAbstand = f.Number(geom, "ankerabstand");
    in.etaP = f.Number(geom, "eta_p");
    in.tgv = f.Number(geom, "tgv");
    in.tgh = f.Number(geom, "tgh");
  }
  // The system and support a variant fixes, whatever the file holds (a
  // text that is no number too, which nothing of "G1" or "G3" reads).
  in.system = VariantSystem(in.moduleName, in.system);
  in.anker = VariantAnchor(in.moduleName, in.anker);
  if (const TD_HANDLE mate = TREEDOC_FindFirstChild(input, "mate")) {
    in.profileName = Str(mate, "profil");
    in.steelGrade = f.Int(mate, "stahlguete");
    in.steelName = Str(mate, "stahlguete_txt");
    in.profile = ReadMaterial(mate, "profil");
    in.steel = ReadMaterial(mate, "baustahl");
    if (const TD_HANDLE a = TREEDOC_FindFirstChild(mate, "anker")) {
      AnchorInput& an = in.anchor;
      an.name = Str(a, "Name");
      an.typ = f.Int(a, "typ");
      an.lv = f.Number(a, "lv");
      an.dvk = f.Number(a, "d_vk");
      an.da = f.Number(a, "da");
      an.di = f.Number(a, "di");
      an.asMin = f.Number(a, "as_min");
      an.ft01k = f.Number(a, "ft01k");
      an.gammaM = f.Number(a, "gamma_m");
      an.gammaM0 = f.Number(a, "gamma_m0");
      an.gammaMb = f.Number(a, "gamma_mb");
      an.plateB = f.Number(a, "ankertafel_b");
      an.plateH = f.Number(a, "ankertafel_h");
      an.aShaft = f.Number(a, "a_schaft");
      an.aCore = f.Number(a, "a_kern");
      an.fyk = f.Number(a, "fyk");
      an.fuak = f.Number(a, "fuak");
      an.qsk = f.Number(a, "qsk");
      an.kt = f.Number(a, "kt");
    }
  }
  if (const TD_HANDLE bode = TREEDOC_FindFirstChild(input, "bode")) {
    in.inGrad = f.Int(bode, "in_grad");
    for (TD_HANDLE g = TREEDOC_FindFirstChild(bode, "gruppe"); g; g = TREEDOC_FindNextChild(g, "gruppe")) {
      LayerInput l;
      l.kurz = Str(g, "kurz");
      l.bez = Str(g, "bez");
      const int n = static_cast<int>(in.layers.size()) + 1;
      l.sd = f.Number(g, "sd", n);
      l.gamma = f.Number(g, "gamma", n);
      l.gammaFeucht = f.Number(g, "gamma_feucht", n);
      l.phi = f.Number(g, "phi", n);
      l.delta = f.Number(g, "delta", n);
      l.deltp = f.Number(g, "deltp", n);
      l.deltaIndex = f.Int(g, "delta_phi", n);
      l.deltpIndex = f.Int(g, "deltp_phi", n);
      l.coh = f.Number(g, "coh", n);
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
      const int n = static_cast<int>(in.loads.size()) + 1;
      l.lf = f.Int(g, "lf", 0, n);
      l.art = f.Int(g, "art", 0, n);
      l.bez = Str(g, "bez");
      l.h = f.Number(g, "h", 0, n);
      l.v = f.Number(g, "v", 0, n);
      l.x = f.Number(g, "x", 0, n);
      l.y = f.Number(g, "y", 0, n);
      l.b = f.Number(g, "b", 0, n);
      l.stelle = f.Int(g, "stelle", 0, n);
      l.m = f.Number(g, "m", 0, n);
      in.loads.push_back(l);
      if (in.loads.size() > kMaxLoads) break;
    }
  }
  if (const TD_HANDLE teil = TREEDOC_FindFirstChild(input, "teil")) {
    in.gep[0] = f.Number(teil, "gep1");
    in.gep[1] = f.Number(teil, "gep2");
    in.gep[2] = f.Number(teil, "gep3");
  }
  if (const TD_HANDLE lk = TREEDOC_FindFirstChild(input, "lastUeberlagerung")) ReadCombinationData(lk, in.combination, f);
  return in;
}

double NumberOf(const WallInput& in, const ValueRead& v) {
  static const std::map<std::string_view, double WallInput::*> kWall = {
      {"einspannung", &WallInput::einspannung},   {"erhstand", &WallInput::erhstand},
      {"erhwand", &WallInput::erhwand},           {"eg", &WallInput::eg},
      {"wand_hw", &WallInput::wandHw},            {"wand_neigung", &WallInput::wandNeigung},
      {"einbindetiefe", &WallInput::einbindetiefe}, {"rundung", &WallInput::rundung},
      {"ersatz_neigung", &WallInput::ersatzNeigung}, {"gela_neigung", &WallInput::gelaNeigung},
      {"berme_abstand", &WallInput::bermeAbstand}, {"berme_dicke", &WallInput::bermeDicke},
      {"berme_neigung", &WallInput::bermeNeigung}, {"berme_gamma", &WallInput::bermeGamma},
      {"tiefe_anker", &WallInput::tiefeAnker},    {"ankerneigung", &WallInput::ankerNeigung},
      {"ankerlaenge", &WallInput::ankerLaenge},   {"ankerabstand", &WallInput::ankerAbstand},
      {"eta_p", &WallInput::etaP},                {"tgv", &WallInput::tgv},
      {"tgh", &WallInput::tgh}};
  static const std::map<std::string_view, double AnchorInput::*> kAnchor = {
      {"lv", &AnchorInput::lv},         {"d_vk", &AnchorInput::dvk},          {"di", &AnchorInput::di},
      {"da", &AnchorInput::da},         {"as_min", &AnchorInput::asMin},      {"ft01k", &AnchorInput::ft01k},
      {"gamma_m", &AnchorInput::gammaM}, {"ankertafel_b", &AnchorInput::plateB}, {"ankertafel_h", &AnchorInput::plateH},
      {"gamma_m0", &AnchorInput::gammaM0}, {"gamma_mb", &AnchorInput::gammaMb}, {"a_schaft", &AnchorInput::aShaft},
      {"a_kern", &AnchorInput::aCore},  {"fyk", &AnchorInput::fyk},          {"fuak", &AnchorInput::fuak},
      {"qsk", &AnchorInput::qsk},       {"kt", &AnchorInput::kt}};
  static const std::map<std::string_view, double LayerInput::*> kLayer = {
      {"sd", &LayerInput::sd},   {"gamma", &LayerInput::gamma}, {"gamma_feucht", &LayerInput::gammaFeucht},
      {"phi", &LayerInput::phi}, {"delta", &LayerInput::delta}, {"deltp", &LayerInput::deltp},
      {"coh", &LayerInput::coh}};
  static const std::map<std::string_view, double LoadInput::*> kLoad = {
      {"v", &LoadInput::v}, {"h", &LoadInput::h}, {"m", &LoadInput::m},
      {"x", &LoadInput::x}, {"y", &LoadInput::y}, {"b", &LoadInput::b}};
  const std::string_view key = v.key;
  if (v.layer > 0) return in.layers[static_cast<size_t>(v.layer) - 1].*kLayer.at(key);
  if (v.load > 0) return in.loads[static_cast<size_t>(v.load) - 1].*kLoad.at(key);
  if (key.size() == 4 && key.substr(0, 3) == "gep") return in.gep[key[3] - '1'];
  if (key == "GInfFactor") return in.combination.gInfFactor;
  if (const auto it = kWall.find(key); it != kWall.end()) return in.*it->second;
  return in.anchor.*kAnchor.at(key);
}

int ChoiceOf(const WallInput& in, const ValueRead& v) {
  static const std::map<std::string_view, int WallInput::*> kWall = {
      {"berart", &WallInput::berart},   {"system", &WallInput::system},     {"lastfall", &WallInput::lastfall},
      {"bLastfall3", &WallInput::bLastfall3}, {"nwstand", &WallInput::nwstand}, {"nwwand", &WallInput::nwwand},
      {"kumlag", &WallInput::kumlag},   {"druck_nach", &WallInput::druckNach}, {"druck_bau", &WallInput::druckBau},
      {"mitverd", &WallInput::mitverd}, {"mitberme", &WallInput::mitberme}, {"anker", &WallInput::anker},
      {"in_grad", &WallInput::inGrad}};
  const std::string_view key = v.key;
  if (v.layer > 0) {
    const LayerInput& l = in.layers[static_cast<size_t>(v.layer) - 1];
    return key == "delta_phi" ? l.deltaIndex : l.deltpIndex;
  }
  if (v.load > 0) {
    const LoadInput& l = in.loads[static_cast<size_t>(v.load) - 1];
    return key == "art" ? l.art : key == "lf" ? l.lf : l.stelle;
  }
  if (key == "typ") return in.anchor.typ;
  if (key == "stahlguete") return in.steelGrade;
  if (const auto it = in.switchCodes.find(key); it != in.switchCodes.end()) return it->second;
  // A switch no document stored (none, or built by code): what the report
  // prints, every part by default.
  const std::span<const ReportSwitch> switches = ReportSwitches();
  for (size_t i = 0; i < switches.size(); ++i)
    if (key == switches[i].key) return in.output.*kSwitchFields[i] ? 1 : 0;
  if (key == "modus") return in.combination.modusStored;
  if (key == "nachweisMitGammaInf") return in.combination.gammaInfCheck;
  return in.*kWall.at(key);
}

namespace {

// Every value the run reads, by the one rule: missing where it is needed,
// no number of its field, or outside what the field can hold. Whether one
// is missing or no number: then no relation between values can be checked.
bool CheckNumbers(const WallInput& in, Problems& r) {
  bool unusable = false;
  for (const ValueRead& v : ValuesRead(ShapeOf(in))) {
    const std::tuple<int, int, std::string> at{v.layer, v.load, v.key};
    const auto stored = in.unreadable.find(at);
    if (v.choice) {
      // Named as the file holds it, also where it is an integer of
      // another set ("-0" for a mode of 1 to 3).
      const bool readable = stored == in.unreadable.end();
      const int value = readable ? ChoiceOf(in, v) : 0;
      const auto text = in.storedTexts.find(at);
      const std::string shown =
          !readable ? stored->second : text != in.storedTexts.end() ? text->second : std::to_string(value);
      if (std::string reason = ChoiceProblem(shown, readable ? &value : nullptr, v); !reason.empty()) {
        r.Value(v, std::move(reason), true);
        unusable = true;
      }
      continue;
    }
    if (stored != in.unreadable.end()) {
      r.Value(v, kNotANumber, true);
      unusable = true;
      continue;
    }
    const double value = NumberOf(in, v);
    const bool empty = in.emptyValues.count(at) != 0;
    std::string reason = NumberProblem(v, value, empty);
    if (reason.empty()) continue;
    if (empty || !NumberProblem(value).empty()) unusable = true;
    // What the file holds and no field can show: no finite number as a
    // plain value (a formula's value is the module's to evaluate), or
    // nothing in a field that cannot be cleared.
    const bool damaged = empty ? !v.clearable : !std::isfinite(value) && in.formulas.count(at) == 0;
    r.Value(v, std::move(reason), damaged);
  }
  return unusable;
}

}  // namespace

std::string InputProblem::Text() const {
  std::string where;
  if (layer > 0) where = "Bodenaufbau, Schicht " + std::to_string(layer) + ", ";
  if (load > 0) where = "Belastung, Last " + std::to_string(load) + ", ";
  return key.empty() ? where + reason : where + "\"" + key + "\": " + reason;
}

std::vector<std::string> AirLayerWarnings(const WallInput& in) {
  std::vector<std::string> out;
  for (size_t i : AirLayers(ShapeOf(in))) out.push_back(AirLayerText(static_cast<int>(i) + 1));
  return out;
}

InputShape ShapeOf(const WallInput& in) {
  InputShape s;
  s.g1 = IsVariant(in.moduleName, "G1");
  s.g3 = in.IsG3();
  s.berart = in.berart;
  s.system = VariantSystem(in.moduleName, in.system);
  s.lastfall = in.lastfall;
  s.bLastfall3 = in.bLastfall3;
  s.nwstand = in.nwstand;
  s.nwwand = in.nwwand;
  s.kumlag = in.kumlag;
  s.druckNach = in.druckNach;
  s.mitverd = in.mitverd;
  s.mitberme = in.mitberme;
  s.anker = VariantAnchor(in.moduleName, in.anker);
  s.anchorType = in.anchor.typ;
  s.inGrad = in.inGrad;
  s.combinationData = in.combination.present;
  s.tgv = in.tgv;
  s.tgh = in.tgh;
  for (size_t i = 0; i < in.layers.size() && i < kMaxLayers; ++i) {
    const int n = static_cast<int>(i) + 1;
    s.layers.push_back({in.layers[i].sd, in.layers[i].gamma, !in.IsEmpty(n, 0, "sd"), !in.IsEmpty(n, 0, "gamma")});
  }
  for (size_t i = 0; i < in.loads.size() && i < kMaxLoads; ++i) s.loadKinds.push_back(in.loads[i].art);
  return s;
}

bool UsesGenerator(const WallInput& in) {
  const CombinationDataInput& d = in.combination;
  return d.present && d.modus == 3 &&
         std::any_of(d.loadCases.begin(), d.loadCases.end(), [](const auto& lc) { return lc.second > 0; });
}

std::vector<InputProblem> StoredValueProblems(const WallInput& in) {
  // The variable table first, as the window's first page shows it.
  std::vector<InputProblem> out = in.variableTable;
  if (!in.hasInput || in.layers.size() > kMaxLayers || in.loads.size() > kMaxLoads) return out;
  Problems r(out);
  CheckNumbers(in, r);
  out.insert(out.end(), in.combination.actionProblems.begin(), in.combination.actionProblems.end());
  std::erase_if(out, [](const InputProblem& p) { return !p.damaged; });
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
  // A number that is missing or no number is the only complaint of its
  // run: every check after it would complain of it again. Beside values
  // outside their limits, the relations are checked, each value named
  // once.
  const bool unusable = CheckNumbers(in, r);
  out.insert(out.end(), in.combination.actionProblems.begin(), in.combination.actionProblems.end());
  if (unusable || !in.combination.actionProblems.empty()) return out;
  const size_t limits = out.size();

  // The relations between values; each value lies within its field's
  // limits here.
  // The solver finds no equilibrium with the support at the excavation
  // floor itself.
  if (in.Anchored() && !(in.tiefeAnker < in.wandHw))
    r.Of("tiefe_anker", std::string(in.anker == 0 ? "die Steifenlage" : "die Ankerlage") +
                            " muss oberhalb der Baugrubensohle (" + Num(in.wandHw) + " m) liegen");
  if (in.mitberme != 0 && in.bermeDicke > 0.0) {
    if (!(in.bermeGamma > 0.0)) r.Of("berme_gamma", "die Wichte der Berme fehlt (≤ 0)");
    if (in.bermeNeigung < in.gelaNeigung)
      r.Of("berme_neigung", "Die Bermenneigung darf nicht geringer als die Geländeneigung sein");
  }

  // Soil layers.
  const InputShape shape = ShapeOf(in);
  std::set<int> wet;  // the layers whose weight below groundwater is read
  for (const ValueRead& v : ValuesRead(shape))
    if (v.layer > 0 && std::string_view(v.key) == "gamma_feucht") wet.insert(v.layer);
  const std::vector<size_t> air = AirLayers(shape);
  double depth = 0.0, hG = 0.0;
  bool anySoil = false;
  for (size_t i = 0; i < in.layers.size(); ++i) {
    const LayerInput& l = in.layers[i];
    if (!(l.sd > 0.0)) continue;  // an empty layer takes no room
    depth += l.sd;
    // Leading layers without weight are the air above the ground.
    if (std::find(air.begin(), air.end(), i) != air.end()) {
      hG = depth;
      continue;
    }
    anySoil = true;
    if (!(l.gamma > 0.0)) r.Layer(i, "gamma", "die Wichte fehlt (≤ 0)");
    if (wet.count(static_cast<int>(i) + 1) && l.gammaFeucht < l.gamma)
      r.Layer(i, "gamma_feucht",
              "die Wichte des wassergesättigten Bodens kann nicht kleiner als die Wichte über dem Wasser sein");
    if (in.inGrad == 1 && std::fabs(l.deltaA) > l.phi)
      r.Layer(i, "delta", "der Wandreibungswinkel ist größer als der Reibungswinkel");
    if (in.inGrad == 1 && std::fabs(l.deltaP) > l.phi)
      r.Layer(i, "deltp", "der Wandreibungswinkel ist größer als der Reibungswinkel");
    if (in.gelaNeigung > l.phi && l.phi + l.deltaA > 0.0)
      r.Layer(i, "phi", "die Geländeneigung ist größer als der Reibungswinkel");
  }
  // Named at the soil table, where layers are added.
  if (!anySoil)
    r.Of("bode", "keine Bodenschichten");
  else if (in.wandHw > 0.0 && depth < in.wandHw)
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
    if (l.art != kCrest && l.v < 0.0) r.Load(i, "v", "negative Auflast");
    // The generator combines the load cases of the data only: a load of
    // another load case would be in no combination.
    if (generated && !assigned(l.lf))
      r.Load(i, "lf", "Lastfall " + std::to_string(l.lf) + " ist in der Lastüberlagerung keiner Einwirkung zugeordnet");
  }
  // Each value once, and in the order of the dialog's pages, as the
  // values are read; what concerns no value read last.
  std::set<std::tuple<std::string, int, int>> named;
  for (size_t i = 0; i < limits; ++i) named.insert({out[i].key, out[i].layer, out[i].load});
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(limits), out.end(),
                           [&](const InputProblem& p) { return named.count({p.key, p.layer, p.load}) != 0; }),
            out.end());
  std::map<std::tuple<std::string_view, int, int>, size_t> order;
  const std::vector<ValueRead> reads = ValuesRead(shape);
  for (size_t i = 0; i < reads.size(); ++i) order.emplace(std::tuple{std::string_view(reads[i].key), reads[i].layer, reads[i].load}, i);
  const auto rank = [&](const InputProblem& p) {
    const auto it = order.find({p.key, p.layer, p.load});
    return it == order.end() ? reads.size() : it->second;
  };
  std::stable_sort(out.begin(), out.end(), [&](const InputProblem& a, const InputProblem& b) { return rank(a) < rank(b); });
  return out;
}

}  // namespace pile::solver
