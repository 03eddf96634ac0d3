// The document form of the wall's results.
#include "ResultWriter.h"

#include <string>
#include <vector>

namespace pile::solver {
namespace {

TD_HANDLE FreshResult(TD_HANDLE doc) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) return 0;
  TREEDOC_DeleteAllElements(root, "result");
  TREEDOC_DeleteAllElements(root, "results");
  return TREEDOC_AddChildElement(root, "result");
}

// One generic record. "dataLength" must precede "data": the reader sizes
// its buffer from it.
void WriteRecord(TD_HANDLE parent, const std::string& title, int type, const char* unit, int resType, int lkNr,
                 int width, const std::vector<float>& data) {
  const std::string name = TREEDOC_MakeValidElementName(title.c_str());
  const TD_HANDLE e = TREEDOC_AddChildElement(parent, name.c_str());
  if (!e) return;
  TREEDOC_SetString(e, "title", title.c_str());
  TREEDOC_SetInt(e, "type", type);
  TREEDOC_SetString(e, "unit", unit);
  TREEDOC_SetInt(e, "nDigits", 2);
  TREEDOC_SetInt(e, "resType", resType);
  TREEDOC_SetInt(e, "lkNr", lkNr);
  TREEDOC_SetInt(e, "dataLength", static_cast<int>(data.size() / width));
  TREEDOC_SetBinData(e, "data", static_cast<int>(data.size() * sizeof(float)), data.data(), 1);
}

}  // namespace

void WriteAbort(TD_HANDLE doc, const std::string& message) {
  const TD_HANDLE result = FreshResult(doc);
  if (!result) return;
  TREEDOC_SetInt(result, "abbruch", 1);
  TREEDOC_SetString(result, "message", message.c_str());
}

void WriteResult(TD_HANDLE doc, const WallResult& r) {
  if (r.abbruch != 0 || r.cases.empty()) {
    WriteAbort(doc, r.message);
    return;
  }
  const TD_HANDLE result = FreshResult(doc);
  if (!result) return;
  TREEDOC_SetInt(result, "abbruch", 0);
  TREEDOC_SetString(result, "message", r.message.c_str());

  const DesignCase& c = r.cases[r.governing];
  const TD_HANDLE geo = TREEDOC_AddChildElement(result, "geometrie");
  TREEDOC_SetDouble(geo, "t_cal", r.tCal);
  TREEDOC_SetDouble(geo, "delta_t", r.deltaT);
  TREEDOC_SetDouble(geo, "t_ges", r.tGes);
  TREEDOC_SetDouble(geo, "massgebende_LK", c.number);

  const TD_HANDLE checks = TREEDOC_AddChildElement(result, "nachweise");
  TREEDOC_SetDouble(checks, "SummeMomente_aktiv", c.momentActions);
  TREEDOC_SetDouble(checks, "SummeMomente_passiv", c.momentResistance);

  std::vector<float> pressure, shear, moment;
  for (const Station& s : DiagramStations(c, true)) {
    const double ea = s.below ? c.active.ValueBelow(s.z) : c.active.ValueAbove(s.z);
    const double ep = s.below ? c.passive.ValueBelow(s.z) : c.passive.ValueAbove(s.z);
    // The resistance acts from the excavation side: drawn on the other side.
    pressure.insert(pressure.end(), {float(s.z), float(ea), ep == 0.0 ? 0.0f : float(-ep)});
  }
  for (const Station& s : DiagramStations(c, false)) {
    shear.insert(shear.end(), {float(s.z), float(ShearAt(c, s.z, s.below))});
    moment.insert(moment.end(), {float(s.z), float(MomentAt(c, s.z, s.below))});
  }
  WriteRecord(result, "Erddruck", 2, "kN/m²", 0, c.number, 3, pressure);
  WriteRecord(result, "Querkraft", 0, "kN/m", -1, c.number, 2, shear);
  WriteRecord(result, "Moment", 0, "kNm/m", -1, c.number, 2, moment);
  if (r.system == 1) {
    const TD_HANDLE group = TREEDOC_AddChildElement(result, "Ankerkraft");
    TREEDOC_SetString(group, "title", "Ankerkraft");
    const float z = float(r.anchorDepth);
    WriteRecord(group, "horizontal", 0, "kN/m", 0, c.number, 2, {z, float(c.anchorH)});
    WriteRecord(group, "in Ankerrichtung", 0, "kN/m", 0, c.number, 2, {z, float(c.anchorAxial)});
    if (r.anchorSpacing > 0.0) WriteRecord(group, "je Anker", 0, "kN", 0, c.number, 2, {z, float(c.anchorPerAnchor)});
  }
}

}  // namespace pile::solver
