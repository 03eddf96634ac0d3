#include "apps/pilehost/VariantChange.h"

#include <fmt/core.h>
#include <strings.h>

#include <string_view>

namespace pile::host {
namespace {

// A number of the window with its label and unit; `typ` the anchor kind it
// belongs to (-1: either).
struct Field {
  const char* key;
  const char* label;
  const char* unit;
  int typ = -1;
};

// The geometry page's table "Anker", below its row "Typ" (Steife or Anker).
constexpr Field kSupport[] = {
    {"tiefe_anker", "Tiefe", "m"},
    {"ankerlaenge", "Länge", "m"},
    {"ankerneigung", "Neigung", "°"},
    {"ankerabstand", "Abstand in Querrichtung", "m"},
};

// The dialog "Angaben für die tiefe Gleitfuge", by the anchor's kind
// (0 Verpressanker, 1 Rundstahlanker). The skin friction is not among
// them: the preset cannot know the ground of the position.
constexpr Field kTendon[] = {
    {"lv", "Länge des Verpresskörpers", "m", 0},
    {"d_vk", "Durchmesser des Verpresskörpers", "cm", 0},
    {"di", "Durchmesser des Gewinderohrs (innen)", "cm", 0},
    {"da", "Durchmesser des Gewinderohrs (außen)", "cm", 0},
    {"as_min", "Querschnittsfläche des Stahlzuggliedes", "cm²", 0},
    {"ft01k", "char. Spannung Zugglied bei 0.1%", "N/mm²", 0},
    {"gamma_m", "Teilsicherheitsbeiwert für Verpressanker", "", 0},
    {"ankertafel_b", "Breite der Ankertafel", "m", 1},
    {"ankertafel_h", "Höhe der Ankertafel", "m", 1},
    {"gamma_m0", "Teilsicherheitsbeiwert im Ankerschaft", "", 1},
    {"gamma_mb", "Teilsicherheitsbeiwert im Gewindebereich", "", 1},
    {"a_schaft", "Querschnittsfläche im Schaftbereich", "cm²", 1},
    {"a_kern", "Kernquerschnittsfläche im Gewindebereich", "cm²", 1},
    {"fyk", "Streckgrenze vom Stahl", "N/mm²", 1},
    {"fuak", "Zugfestigkeit", "N/mm²", 1},
    {"kt", "Kerbfaktor", "", 1},
};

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

template <std::size_t N>
bool NoneGiven(TD_HANDLE element, const Field (&fields)[N]) {
  for (const Field& f : fields)
    if (Given(element, f.key)) return false;
  return true;
}

// "Tiefe 1.5 m"; "Neigung 15°".
std::string Named(const Field& f, double value) {
  const std::string unit = f.unit;
  return fmt::format("{} {}{}{}", f.label, value, unit.empty() || unit == "°" ? "" : " ", unit);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

}  // namespace

std::vector<std::string> AddFromPreset(TD_HANDLE source, TD_HANDLE written, const std::filesystem::path& preset) {
  std::vector<std::string> added;
  const TD_HANDLE presetDoc = TREEDOC_OpenDoc(preset.c_str());
  if (!presetDoc) return added;
  const TD_HANDLE from = TREEDOC_GetRootElement(source), to = TREEDOC_GetRootElement(written),
                  model = TREEDOC_GetRootElement(presetDoc);
  const std::string variant = TREEDOC_GetString(to, "modulename");
  const std::string heading = "Hinzu aus der Vorbelegung von " + variant + ": ";
  const auto isVariant = [](TD_HANDLE root, const char* v) {
    return strcasecmp(TREEDOC_GetString(root, "modulename"), v) == 0;
  };

  // The support at the head, where the source's wall has none.
  const TD_HANDLE fromGeom = Child(from, "input/geom"), toGeom = Child(to, "input/geom"),
                  modelGeom = Child(model, "input/geom");
  const bool supportedBefore = TREEDOC_GetInt(Child(from, "input/steu"), "system") != 0 && !isVariant(from, "G1");
  if (toGeom && modelGeom && !isVariant(to, "G1") && !supportedBefore && NoneGiven(fromGeom, kSupport)) {
    TREEDOC_SetInt(Child(to, "input/steu"), "system", TREEDOC_GetInt(Child(model, "input/steu"), "system"));
    for (const char* flag : {"mitanker", "anker"}) TREEDOC_SetInt(toGeom, flag, TREEDOC_GetInt(modelGeom, flag));
    const bool anchor = TREEDOC_GetInt(modelGeom, "anker") == 1;
    std::vector<std::string> parts = {std::string("Typ ") + (anchor ? "Anker" : "Steife")};
    for (const Field& f : kSupport) {
      const double value = TREEDOC_GetDouble(modelGeom, f.key);
      TREEDOC_SetDouble(toGeom, f.key, value);
      parts.push_back(Named(f, value));
    }
    added.push_back(heading + "Geometrie, Anker: " + Joined(parts));
  }

  // The anchor's tendon and grouted body, which G3 checks.
  const TD_HANDLE fromAnchor = Child(from, "input/mate/anker"), toAnchor = Child(to, "input/mate/anker"),
                  modelAnchor = Child(model, "input/mate/anker");
  const bool recordEmpty = !fromAnchor || (*TREEDOC_GetString(fromAnchor, "Name") == '\0' &&
                                           NoneGiven(fromAnchor, kTendon) && !Given(fromAnchor, "qsk"));
  if (toAnchor && modelAnchor && isVariant(to, "G3") && !isVariant(from, "G3") && recordEmpty) {
    const int typ = TREEDOC_GetInt(modelAnchor, "typ");
    TREEDOC_SetInt(toAnchor, "typ", typ);
    TREEDOC_SetString(toAnchor, "Name", TREEDOC_GetString(modelAnchor, "Name"));
    std::vector<std::string> parts = {std::string("Ankertyp ") + (typ == 1 ? "Rundstahlanker" : "Verpressanker") +
                                      " (" + TREEDOC_GetString(modelAnchor, "Name") + ")"};
    for (const Field& f : kTendon) {
      const double value = TREEDOC_GetDouble(modelAnchor, f.key);
      TREEDOC_SetDouble(toAnchor, f.key, value);
      if (f.typ == typ && value != 0.0) parts.push_back(Named(f, value));
    }
    added.push_back(heading + "Geometrie, Angaben für die tiefe Gleitfuge: " + Joined(parts));
  }
  TREEDOC_CloseDoc(presetDoc);
  return added;
}

}  // namespace pile::host
