#include "apps/pilehost/VariantChange.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <string_view>

#include "host/PileData.h"
#include "host/PileInputs.h"
#include "platform/solver/WallInput.h"

namespace pile::host {
namespace {

using solver::ValueRead;
using solver::WallInput;

// The values of the support at the head (besides its kind), and of the
// anchor's tendon and grouted body by the anchor's kind (0 Verpressanker,
// 1 Rundstahlanker; -1 either). The skin friction is not among the
// latter: the preset cannot know the ground of the position.
constexpr const char* kSupport[] = {"tiefe_anker", "ankerlaenge", "ankerneigung", "ankerabstand"};
struct TendonValue {
  const char* key;
  int typ;
};
constexpr TendonValue kTendon[] = {
    {"lv", 0},       {"d_vk", 0},     {"di", 0},       {"da", 0},       {"as_min", 0},  {"ft01k", 0},
    {"gamma_m", 0},  {"ankertafel_b", 1}, {"ankertafel_h", 1}, {"gamma_m0", 1}, {"gamma_mb", 1},
    {"a_schaft", 1}, {"a_kern", 1},   {"fyk", 1},      {"fuak", 1},     {"kt", 1},
};

// The G3 checks, which the variant brings or takes with it.
constexpr const char* kG3Checks = "die Nachweise des Ankers und der tiefen Gleitfuge (nur in G3)";

TD_HANDLE Child(TD_HANDLE element, const char* path) {
  for (std::string_view rest = path; element && !rest.empty();) {
    const std::size_t slash = rest.find('/');
    element = TREEDOC_FindFirstChild(element, std::string(rest.substr(0, slash)).c_str());
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return element;
}

// A number the engineer gave: a formula, or a value other than 0 (a
// cleared cell is stored empty).
bool Given(TD_HANDLE element, const char* key) {
  if (TREEDOC_FindFirstChild(element, key)) return true;
  return *TREEDOC_GetString(element, key) != '\0' && TREEDOC_GetDouble(element, key) != 0.0;
}

bool IsVariant(TD_HANDLE root, const char* variant) {
  return solver::IsVariant(TREEDOC_GetString(root, "modulename"), variant);
}

std::string Variant(TD_HANDLE doc) { return TREEDOC_GetString(TREEDOC_GetRootElement(doc), "modulename"); }

// The window's words of the choices a variant reads or leaves: those of the
// anchored wall's settings and of a crown load's place.
std::string ChoiceWords(std::string_view key, int code) {
  struct Words {
    const char* key;
    const char* words[2];
  };
  static constexpr Words kWords[] = {
      {"druck_nach", {"nach EAB", "nach EAU"}},
      {"druck_bau", {"Baustelle Land", "Baustelle Wasser"}},
      {"stelle", {"Wandkopf", "Ankerkopf"}},
  };
  for (const Words& w : kWords)
    if (key == w.key && code >= 0 && code <= 1) return w.words[code];
  return std::to_string(code);
}

// A value as the calculation reads it, with its unit; empty where the
// engineer gave none (left empty, or 0 where that leaves a part out).
std::string ValueText(const WallInput& in, const ValueRead& r) {
  if (r.choice) return ChoiceWords(r.key, solver::ChoiceOf(in, r));
  const double value = solver::NumberOf(in, r);
  if (in.IsEmpty(r.layer, r.load, r.key) || (!r.required && value == 0.0)) return {};
  const std::string unit = r.range ? r.range->unit : "";
  return fmt::format("{}{}{}", value, unit.empty() || unit == "°" ? "" : " ", unit);
}

// The values the calculation of an input reads. Load-combination data the
// position does not hold are read as their defaults, which the module
// writes with every position.
std::vector<ValueRead> Reads(const WallInput& in) {
  solver::InputShape shape = solver::ShapeOf(in);
  shape.combinationData = true;
  return solver::ValuesRead(shape);
}

// The support at the head as each variant calculates it: none, a strut, or
// an anchor (in G3 by its kind).
std::string SupportWords(const WallInput& in) {
  const solver::InputShape shape = solver::ShapeOf(in);
  if (!shape.Anchored()) return "keine";
  if (shape.anker == 0) return "Steife";
  if (!shape.g3) return "Anker";
  return in.anchor.typ == 1 ? "Rundstahlanker" : "Verpressanker";
}

// "Geometrie, Anker" and "Neigung" of "Geometrie, Anker, Neigung".
std::string GroupOf(const std::string& name) {
  const std::size_t at = name.rfind(", ");
  return at == std::string::npos ? std::string() : name.substr(0, at);
}
std::string LabelOf(const std::string& name) {
  const std::size_t at = name.rfind(", ");
  return at == std::string::npos ? name : name.substr(at + 2);
}

// "Neigung 15°".
std::string Part(const ValueChange& c, const std::string& value) { return LabelOf(c.name) + " " + value; }

// Lines of one heading, the values of one group in one line: "Hinzu:
// Geometrie, Anker: Länge 14 m, Abstand in Querrichtung 2.5 m".
// `first`: what a group's line names before its values, by group.
void AddGrouped(std::vector<std::string>& lines, const std::string& heading, const std::vector<const ValueChange*>& items,
                bool after, const std::map<std::string, std::string>& first = {}) {
  std::string line, group;
  for (const ValueChange* c : items) {
    const std::string g = GroupOf(c->name);
    if (line.empty() || g != group) {
      if (!line.empty()) lines.push_back(line);
      group = g;
      line = heading + (g.empty() ? "" : g + ": ");
      if (const auto at = first.find(g); at != first.end() && !at->second.empty()) line += at->second + ", ";
    } else {
      line += ", ";
    }
    line += Part(*c, after ? c->after : c->before);
  }
  if (!line.empty()) lines.push_back(line);
}

bool IsSupportValue(std::string_view key) {
  return std::find(std::begin(kSupport), std::end(kSupport), key) != std::end(kSupport);
}
bool IsTendonValue(std::string_view key) {
  if (key == "qsk") return true;
  for (const TendonValue& t : kTendon)
    if (key == t.key) return true;
  return false;
}

}  // namespace

std::set<std::string> AddFromPreset(TD_HANDLE source, TD_HANDLE written, const std::filesystem::path& preset) {
  std::set<std::string> taken;
  const TD_HANDLE presetDoc = TREEDOC_OpenDoc(preset.c_str());
  if (!presetDoc) return taken;
  const TD_HANDLE from = TREEDOC_GetRootElement(source), to = TREEDOC_GetRootElement(written),
                  model = TREEDOC_GetRootElement(presetDoc);
  const auto noneGiven = [](TD_HANDLE element, const auto& keys, auto keyOf) {
    return std::none_of(std::begin(keys), std::end(keys), [&](const auto& k) { return Given(element, keyOf(k)); });
  };
  const auto plain = [](const char* key) { return key; };
  const auto tendon = [](const TendonValue& t) { return t.key; };

  // The support at the head, where the source's wall has none.
  const TD_HANDLE fromGeom = Child(from, "input/geom"), toGeom = Child(to, "input/geom"),
                  modelGeom = Child(model, "input/geom");
  const bool supportedBefore = TREEDOC_GetInt(Child(from, "input/steu"), "system") != 0 && !IsVariant(from, "G1");
  if (toGeom && modelGeom && !IsVariant(to, "G1") && !supportedBefore && noneGiven(fromGeom, kSupport, plain)) {
    TREEDOC_SetInt(Child(to, "input/steu"), "system", TREEDOC_GetInt(Child(model, "input/steu"), "system"));
    for (const char* flag : {"mitanker", "anker"}) TREEDOC_SetInt(toGeom, flag, TREEDOC_GetInt(modelGeom, flag));
    for (const char* key : kSupport) {
      TREEDOC_SetDouble(toGeom, key, TREEDOC_GetDouble(modelGeom, key));
      taken.insert(key);
    }
    taken.insert("anker");
  }

  // The anchor's tendon and grouted body, which G3 checks.
  const TD_HANDLE fromAnchor = Child(from, "input/mate/anker"), toAnchor = Child(to, "input/mate/anker"),
                  modelAnchor = Child(model, "input/mate/anker");
  const bool recordEmpty = !fromAnchor || (*TREEDOC_GetString(fromAnchor, "Name") == '\0' &&
                                           noneGiven(fromAnchor, kTendon, tendon) && !Given(fromAnchor, "qsk"));
  if (toAnchor && modelAnchor && IsVariant(to, "G3") && !IsVariant(from, "G3") && recordEmpty) {
    TREEDOC_SetInt(toAnchor, "typ", TREEDOC_GetInt(modelAnchor, "typ"));
    TREEDOC_SetString(toAnchor, "Name", TREEDOC_GetString(modelAnchor, "Name"));
    taken.insert("typ");
    for (const TendonValue& t : kTendon) {
      TREEDOC_SetDouble(toAnchor, t.key, TREEDOC_GetDouble(modelAnchor, t.key));
      taken.insert(t.key);
    }
  }
  TREEDOC_CloseDoc(presetDoc);
  return taken;
}

std::vector<ValueChange> ChangedValues(TD_HANDLE source, TD_HANDLE written, const std::set<std::string>& fromPreset) {
  const WallInput before = solver::ReadWallInput(source), after = solver::ReadWallInput(written);
  const std::vector<ValueRead> readBefore = Reads(before), readAfter = Reads(after);
  // The window's names, of as many layers and loads as either has.
  CPileData names;
  names.m_nNorm = TREEDOC_GetInt(Child(TREEDOC_GetRootElement(written), "info"), "norm");
  names.m_Soil.layers.resize(std::max(before.layers.size(), after.layers.size()));
  names.m_Loads.resize(std::max(before.loads.size(), after.loads.size()));

  std::vector<const ValueRead*> all;
  for (const ValueRead& r : readAfter) all.push_back(&r);
  for (const ValueRead& r : readBefore)
    if (!solver::FindRead(readAfter, r.key, r.layer, r.load)) all.push_back(&r);
  std::vector<std::pair<int, ValueChange>> changes;
  for (const ValueRead* r : all) {
    // The static system and the kind of support are each variant's, not
    // always read: ChangeLines names them from the documents.
    const std::string_view key = r->key;
    if (key == "system" || key == "anker" || key == "typ") continue;
    // The report's parts change what is printed, not what is calculated;
    // a variant's own parts keep their switches as the file holds them.
    if (solver::IsReportSwitch(key)) continue;
    const ValueRead* was = solver::FindRead(readBefore, key, r->layer, r->load);
    const ValueRead* is = solver::FindRead(readAfter, key, r->layer, r->load);
    ValueChange c;
    c.key = r->key;
    c.layer = r->layer;
    c.load = r->load;
    c.choice = r->choice;
    // A crown load's place is read on an anchored wall only; elsewhere the
    // load stands at the wall head.
    const auto text = [&](const WallInput& in, const ValueRead* read) {
      return read ? ValueText(in, *read) : key == "stelle" ? ChoiceWords(key, 0) : std::string();
    };
    c.before = text(before, was);
    c.after = text(after, is);
    c.fromPreset = fromPreset.count(c.key) != 0;
    // The same value (a value left empty where it is read is no value).
    if (c.before == c.after) continue;
    const InputPlace place = PlaceOfValue(names, c.key, c.layer, c.load);
    c.name = place.name;
    changes.emplace_back(place.page, std::move(c));
  }
  std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ValueChange> out;
  for (auto& [page, c] : changes) out.push_back(std::move(c));
  return out;
}

std::string VariantSystemsText(const std::string& variant) {
  std::vector<int> takes;
  for (int system = 0; system <= 3; ++system)
    if (solver::VariantSystem(variant, system) == system) takes.push_back(system);
  if (takes == std::vector<int>{0}) return variant + " rechnet nur die unverankerte Wand";
  if (takes.size() == 1) return variant + " rechnet nur " + solver::SystemWords(takes.front());
  if (takes.front() != 0) return variant + " rechnet keine unverankerte Wand";
  return {};
}

std::vector<std::string> ChangeLines(TD_HANDLE source, TD_HANDLE written, const std::vector<ValueChange>& changes) {
  std::vector<std::string> lines;
  const TD_HANDLE from = TREEDOC_GetRootElement(source), to = TREEDOC_GetRootElement(written);
  const std::string variantBefore = Variant(source), variantAfter = Variant(written);
  const WallInput before = solver::ReadWallInput(source), after = solver::ReadWallInput(written);

  // The system: what the source stored, or where it stored what it did not
  // calculate, what it calculated, against what the new position
  // calculates; why, by the variant that made the difference.
  const int calculated = solver::ShapeOf(before).system, now = solver::ShapeOf(after).system;
  // (The reader gives the system the variant calculates; the file's own
  // code where it is one.)
  int stored = calculated;
  if (const TD_HANDLE steu = Child(from, "input/steu"); steu && TREEDOC_HasAttr(steu, "system")) {
    const int code = TREEDOC_GetInt(steu, "system");
    if (code >= 0 && code <= 3) stored = code;
  }
  if (stored != now || calculated != now)
    lines.push_back("Statisches System: " + solver::SystemWords(stored != now ? stored : calculated) + " → " +
                    solver::SystemWords(now) + " (" +
                    VariantSystemsText(calculated == now ? variantBefore : variantAfter) + ")");

  // The support at the head, with the values of the position its new
  // kind reads where the old one did not.
  std::vector<const ValueChange*> rest;
  for (const ValueChange& c : changes) rest.push_back(&c);
  const std::string supportBefore = SupportWords(before), supportAfter = SupportWords(after);
  if (supportBefore != supportAfter && supportAfter == "keine") {
    lines.push_back("Entfällt: " +
                    std::string(supportBefore == "Steife" ? "die Steife (" + variantAfter +
                                                                " ist die unverankerte Wand; ihre Werte bleiben in der "
                                                                "Datei, gerechnet wird ohne sie)"
                                                          : "der Anker (" + variantAfter +
                                                                " ist die unverankerte Wand; seine Werte bleiben in der "
                                                                "Datei, gerechnet wird ohne ihn)"));
    std::erase_if(rest, [](const ValueChange* c) { return IsSupportValue(c->key) && c->after.empty(); });
  } else if (supportBefore != supportAfter) {
    std::string line = "Stütze: " + supportBefore + " → " + supportAfter;
    std::erase_if(rest, [&line](const ValueChange* c) {
      if (!IsSupportValue(c->key) || c->fromPreset || !c->before.empty()) return false;
      line += ", " + Part(*c, c->after);
      return true;
    });
    lines.push_back(line);
  }

  // A value read by both, with another value now.
  for (const ValueChange* c : rest)
    if (!c->before.empty() && !c->after.empty())
      lines.push_back(c->name + ": " + c->before + " → " + c->after +
                      (c->fromPreset ? " (aus der Vorbelegung von " + variantAfter + ")" : ""));

  // What is no longer calculated; the G3 checks leave with their values.
  const bool g3Before = IsVariant(from, "G3"), g3After = IsVariant(to, "G3");
  std::vector<const ValueChange*> dropped, added, preset;
  for (const ValueChange* c : rest) {
    if (c->after.empty() && !(g3Before && !g3After && IsTendonValue(c->key))) dropped.push_back(c);
    if (c->before.empty() && !c->fromPreset) added.push_back(c);
    if (c->before.empty() && c->fromPreset) preset.push_back(c);
  }
  AddGrouped(lines, "Entfällt: ", dropped, false);
  if (g3Before && !g3After) lines.push_back(std::string("Entfällt: ") + kG3Checks);
  if (TREEDOC_FindFirstChild(from, "result") && !TREEDOC_FindFirstChild(to, "result"))
    lines.push_back("Entfällt: die Ergebnisse (die neue Position ist noch nicht berechnet)");

  // What is calculated now that was not: from the position's own values,
  // or from the preset (the anchor's record by its name first).
  AddGrouped(lines, "Hinzu: ", added, true);
  std::map<std::string, std::string> record;
  for (const ValueChange* c : preset)
    if (IsTendonValue(c->key)) record[GroupOf(c->name)] = TREEDOC_GetString(Child(to, "input/mate/anker"), "Name");
  AddGrouped(lines, "Hinzu aus der Vorbelegung von " + variantAfter + ": ", preset, true, record);
  if (g3After && !g3Before) lines.push_back(std::string("Hinzu: ") + kG3Checks);
  return lines;
}

}  // namespace pile::host
