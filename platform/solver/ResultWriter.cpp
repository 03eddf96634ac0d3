// The document form of the wall's results.
#include "platform/solver/ResultWriter.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "platform/solver/Format.h"
#include "platform/solver/MethodVersion.h"

namespace pile::solver {
namespace {

TD_HANDLE FreshResult(TD_HANDLE doc) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) return 0;
  TREEDOC_DeleteAllElements(root, "result");
  TREEDOC_DeleteAllElements(root, "results");
  const TD_HANDLE result = TREEDOC_AddChildElement(root, "result");
  RecordMethodVersion(result);
  return result;
}

TD_HANDLE Group(TD_HANDLE parent, const std::string& title) {
  const TD_HANDLE e = TREEDOC_AddChildElement(parent, std::string(TREEDOC_MakeValidElementName(title.c_str())).c_str());
  TREEDOC_SetString(e, "title", title.c_str());
  return e;
}

// One generic record. "dataLength" must precede "data" and "poi": the
// reader sizes its buffers from it.
void WriteRecord(TD_HANDLE parent, const std::string& title, int type, const char* unit, int resType, int lkNr,
                 int width, const std::vector<float>& data, const std::vector<int>& poi = {}) {
  const std::string name = TREEDOC_MakeValidElementName(title.c_str());
  const TD_HANDLE e = TREEDOC_AddChildElement(parent, name.c_str());
  if (!e) return;
  TREEDOC_SetString(e, "title", title.c_str());
  TREEDOC_SetInt(e, "type", type);
  TREEDOC_SetString(e, "unit", unit);
  TREEDOC_SetInt(e, "nDigits", kValueDecimals);
  TREEDOC_SetInt(e, "resType", resType);
  TREEDOC_SetInt(e, "lkNr", lkNr);
  TREEDOC_SetInt(e, "dataLength", static_cast<int>(data.size() / width));
  TREEDOC_SetBinData(e, "data", static_cast<int>(data.size() * sizeof(float)), data.data(), 1);
  if (!poi.empty()) TREEDOC_SetBinData(e, "poi", static_cast<int>(poi.size() * sizeof(int)), poi.data(), 1);
}

void SetPositive(TD_HANDLE e, const char* name, double v) { TREEDOC_SetDouble(e, name, std::fabs(v)); }

// The curves of one combination, and the anchor force of `anchor` (with
// its combination's number): the result's own is the largest of all.
void WriteCurves(TD_HANDLE parent, const WallResult& r, const DesignCase& c, const DesignCase& anchor) {
  const CaseCurves k = CurvesOf(c);
  WriteRecord(parent, "Erddruck", 2, "kN/m²", 0, c.number, 3, k.pressure);
  WriteRecord(parent, "Querkraft", 0, "kN/m", -1, c.number, 2, k.shear, k.shearPoi);
  WriteRecord(parent, "Moment", 0, "kNm/m", -1, c.number, 2, k.moment, k.momentPoi);
  if (!k.rotation.empty()) {
    WriteRecord(parent, "Verdrehung", 0, "mrad", -1, c.number, 2, k.rotation);
    WriteRecord(parent, "Biegelinie", 0, "mm", -1, c.number, 2, k.deflection);
  }
  if (r.system != 0) {
    const TD_HANDLE group = Group(parent, "Ankerkraft");
    const float z = float(r.anchorDepth);
    const int n = anchor.number;
    WriteRecord(group, "horizontal", 0, "kN/m", 0, n, 2, {z, float(anchor.anchorH)});
    if (!r.strut) WriteRecord(group, "in Ankerrichtung", 0, "kN/m", 0, n, 2, {z, float(anchor.anchorAxial)});
    if (anchor.anchorPerAnchor != 0.0) WriteRecord(group, "je Anker", 0, "kN", 0, n, 2, {z, float(anchor.anchorPerAnchor)});
  }
}

}  // namespace

CaseCurves CurvesOf(const DesignCase& c) {
  CaseCurves k;
  const Beam& b = c.beam;
  for (const Station& s : DiagramStations(c, true)) {
    const auto at = [&](const Piecewise& p) { return s.below ? p.ValueBelow(s.z) : p.ValueAbove(s.z); };
    const double ea = at(c.characteristic.earth) + at(c.characteristic.water);
    // The resistance acts from the excavation side: drawn on the other side.
    const double ep = at(c.passive) * c.gammaRe;
    k.pressure.insert(k.pressure.end(), {float(s.z), float(ea), ep == 0.0 ? 0.0f : float(-ep)});
  }
  const auto isExtreme = [&](double z, double v, const Extreme& hi, const Extreme& lo) {
    return (z == hi.z && v == hi.value) || (z == lo.z && v == lo.value);
  };
  for (const Station& s : DiagramStations(c, false)) {
    const double v = b.Shear(s.z, s.below), m = b.Moment(s.z, s.below);
    k.shear.insert(k.shear.end(), {float(s.z), float(v)});
    k.moment.insert(k.moment.end(), {float(s.z), float(m)});
    k.shearPoi.push_back(isExtreme(s.z, v, b.maxShear, b.minShear) ? 1 : 0);
    k.momentPoi.push_back(isExtreme(s.z, m, b.maxMoment, b.minMoment) ? 1 : 0);
    if (b.HasDeflection() && (k.rotation.empty() || k.rotation[k.rotation.size() - 2] != float(s.z))) {
      k.rotation.insert(k.rotation.end(), {float(s.z), float(1000.0 * b.Rotation(s.z))});
      k.deflection.insert(k.deflection.end(), {float(s.z), float(1000.0 * b.Deflection(s.z))});
    }
  }
  return k;
}

void WriteAbort(TD_HANDLE doc, const std::string& message, const std::vector<InputProblem>& refusals) {
  const TD_HANDLE result = FreshResult(doc);
  if (!result) return;
  TREEDOC_SetInt(result, "abbruch", 1);
  TREEDOC_SetString(result, "message", message.c_str());
  // Each value refused, so that the module can name it as its dialog does
  // and lead to it.
  for (const InputProblem& p : refusals) {
    const TD_HANDLE e = TREEDOC_AddChildElement(result, "eingabefehler");
    TREEDOC_SetString(e, "schluessel", p.key.c_str());
    TREEDOC_SetInt(e, "schicht", p.layer);
    TREEDOC_SetInt(e, "last", p.load);
    TREEDOC_SetString(e, "grund", p.reason.c_str());
  }
}

void WriteResult(TD_HANDLE doc, const WallResult& r, bool allCombinations) {
  if (r.abbruch != 0 || r.cases.empty()) {
    WriteAbort(doc, r.message, r.refusals);
    return;
  }
  const TD_HANDLE result = FreshResult(doc);
  if (!result) return;
  TREEDOC_SetInt(result, "abbruch", 0);
  TREEDOC_SetString(result, "message", r.message.c_str());

  // Every check with its utilisation and whether it is met, or why it could
  // not be made: the record the report's summary, the host and its exit
  // status read. "nicht_erfuellt" counts the checks made and not met.
  {
    const TD_HANDLE summary = TREEDOC_AddChildElement(result, "zusammenfassung");
    int failed = 0, notMade = 0;
    for (const CheckRecord& k : r.checks) {
      const TD_HANDLE e = TREEDOC_AddChildElement(summary, "nachweis");
      TREEDOC_SetString(e, "name", k.name.c_str());
      if (!k.notMade.empty()) {
        TREEDOC_SetInt(e, "erfuellt", 0);
        TREEDOC_SetInt(e, "nachgewiesen", 0);
        TREEDOC_SetString(e, "grund", k.notMade.c_str());
        ++notMade;
        continue;
      }
      // Every check made has its utilisation (one not met above 1), the
      // combination it was made for and what the engineer must know
      // beside it.
      TREEDOC_SetDouble(e, "ausnutzung", k.utilisation);
      TREEDOC_SetInt(e, "erfuellt", k.met ? 1 : 0);
      if (!k.reason.empty()) TREEDOC_SetString(e, "grund", k.reason.c_str());
      if (k.combination != 0) TREEDOC_SetInt(e, "lk", k.combination);
      failed += k.met ? 0 : 1;
    }
    TREEDOC_SetInt(summary, "nicht_erfuellt", failed);
    TREEDOC_SetInt(summary, "nicht_nachgewiesen", notMade);
  }

  const DesignCase& c = r.Governing();
  const TD_HANDLE geo = TREEDOC_AddChildElement(result, "geometrie");
  TREEDOC_SetDouble(geo, "t_cal", r.tCal);
  TREEDOC_SetDouble(geo, "delta_t", r.deltaT);
  TREEDOC_SetDouble(geo, "t_ges", r.tGes);
  TREEDOC_SetDouble(geo, "massgebende_LK", c.number);
  // A check: the embedment the design needs, beside the given one, rounded
  // up to the centimetres every reader prints (so that the printed length,
  // typed back, is long enough), and the design that needs it.
  if (r.berart == 1 && r.NeedKnown()) {
    const DesignCase& d = r.LongestDesign();
    TREEDOC_SetDouble(geo, "t_erforderlich", RoundedUp(r.needed, kValueDecimals));
    TREEDOC_SetDouble(geo, "t_cal_erforderlich", d.designTCal);
    TREEDOC_SetDouble(geo, "delta_t_erforderlich", d.designDeltaT);
    TREEDOC_SetInt(geo, "lk_erforderlich", d.number);
    // The verdict on the length, as printed: what lies below the needed
    // embedment, or what is missing (never 0.00 m).
    if (LongEnough(r.tGes, r.needed)) TREEDOC_SetDouble(geo, "t_reserve", ReserveBelow(r));
    else TREEDOC_SetDouble(geo, "t_fehlt", RoundedUp(r.needed - r.tGes, kValueDecimals));
  }
  // A check whose given embedment holds no equilibrium: t_cal and delta_t
  // are the design's.
  if (c.noEquilibrium) TREEDOC_SetInt(geo, "ohne_gleichgewicht", 1);

  // The sums of the system the governing combination meets, as positive
  // magnitudes.
  const TD_HANDLE checks = TREEDOC_AddChildElement(result, "nachweise");
  // No state in the given length: no sums of it.
  switch (c.noEquilibrium ? -1 : c.model) {
    case -1:
      break;
    case 0:
      SetPositive(checks, "SummeMomente_aktiv", c.sumActions);
      SetPositive(checks, "SummeMomente_passiv", c.sumResistance);
      break;
    case 1:
      SetPositive(checks, "SummeQuerkraefte_aktiv", c.sumActions);
      SetPositive(checks, "SummeQuerkraefte_passiv", c.sumResistance);
      break;
    default:
      if (r.ei > 0.0) {
        // Rotations in mrad.
        SetPositive(checks, "Zielverdrehung", 1000.0 * c.targetRotation / r.ei);
        SetPositive(checks, "SummeVerdrehung_aktiv", 1000.0 * c.sumActions / r.ei);
        SetPositive(checks, "SummeVerdrehung_passiv", 1000.0 * c.sumResistance / r.ei);
      }
  }
  TREEDOC_SetDouble(checks, "Ausnutzung", r.horizontal.utilisation);

  if (r.profile.done) {
    const TD_HANDLE p = TREEDOC_AddChildElement(result, "profil");
    TREEDOC_SetString(p, "name", r.profile.name.c_str());
    TREEDOC_SetDouble(p, "sigma_d", r.profile.sigmaD);
    TREEDOC_SetDouble(p, "sigma_rd", r.profile.sigmaRd);
    TREEDOC_SetDouble(p, "ausnutzung", r.profile.utilisation);
  }
  {
    const TD_HANDLE trag = TREEDOC_AddChildElement(result, "trag");
    const TD_HANDLE h = TREEDOC_AddChildElement(trag, "horizontal");
    const DesignCase& p = r.cases[r.horizontalCase];
    // A utilisation of the lengths needed over the given one has no
    // resistance of its own.
    if (!p.lengthRatio) {
      TREEDOC_SetDouble(h, "bhd", r.horizontal.bhd);
      TREEDOC_SetDouble(h, "ephd", r.horizontal.ephd);
    }
    TREEDOC_SetDouble(h, "ausnutzung", r.horizontal.utilisation);
    if (!r.checks.empty() && !r.checks.front().reason.empty()) TREEDOC_SetString(h, "grund", r.checks.front().reason.c_str());
    TREEDOC_SetInt(h, "lk", p.number);
    if (r.vertical.done) {
      const VerticalCheck& v = r.vertical;
      const TD_HANDLE e = TREEDOC_AddChildElement(trag, "vertikal");
      TREEDOC_SetDouble(e, "nach_unten", v.down);
      TREEDOC_SetDouble(e, "nach_oben", v.up);
      TREEDOC_SetDouble(e, "ausnutzung", v.utilisation);
      TREEDOC_SetDouble(e, "eavk", v.eavk);
      TREEDOC_SetDouble(e, "cvk", v.cvk);
      TREEDOC_SetDouble(e, "gk", v.gk);
      TREEDOC_SetDouble(e, "bvk", v.bvk);
      TREEDOC_SetDouble(e, "summe", v.sum);
      TREEDOC_SetInt(e, "lk", v.comb);
    }
  }
  // The anchor's checks, each of its own combination.
  const bool material = r.anchor.material && r.anchor.materialComb != 0, pullout = r.anchor.pullout && r.anchor.pulloutComb != 0;
  if (r.kranzG.done || material || pullout) {
    const TD_HANDLE tgf = TREEDOC_AddChildElement(result, "tgf");
    if (r.kranzG.done) {
      const TD_HANDLE a = TREEDOC_AddChildElement(tgf, "ankerkraft");
      TREEDOC_SetDouble(a, "agd", r.kranzG.g.ad);
      TREEDOC_SetDouble(a, "amgd", r.kranzG.g.amd);
      TREEDOC_SetDouble(a, "ausnutzung_g", r.kranzG.g.utilisation);
      TREEDOC_SetInt(a, "lk_g", r.kranzG.comb);
      TREEDOC_SetDouble(a, "aqd", r.kranzQ.q.ad);
      TREEDOC_SetDouble(a, "amqd", r.kranzQ.q.amd);
      TREEDOC_SetDouble(a, "ausnutzung_q", r.kranzQ.q.utilisation);
      TREEDOC_SetInt(a, "lk_q", r.kranzQ.comb);
    }
    if (material) {
      const TD_HANDLE m = TREEDOC_AddChildElement(tgf, "materialversagen");
      TREEDOC_SetDouble(m, "ed", r.anchor.ed);
      TREEDOC_SetDouble(m, "rmd", r.anchor.rmd);
      TREEDOC_SetDouble(m, "ausnutzung", r.anchor.materialUtil);
      TREEDOC_SetInt(m, "lk", r.anchor.materialComb);
    }
    if (pullout) {
      const TD_HANDLE h = TREEDOC_AddChildElement(tgf, "herausziehen");
      TREEDOC_SetDouble(h, "ad", r.anchor.ad);
      TREEDOC_SetDouble(h, "td", r.anchor.rad);
      TREEDOC_SetDouble(h, "ausnutzung", r.anchor.pulloutUtil);
      TREEDOC_SetInt(h, "lk", r.anchor.pulloutComb);
    }
  }

  // A wall without a state in its given length has no forces: no curves,
  // and none of the needed wall passed off as its own.
  if (r.noEquilibrium) return;
  WriteCurves(result, r, c, r.LargestAnchor());
  // The largest and smallest forces of all combinations, each with its
  // combination (the curves above are the governing one's).
  const TD_HANDLE extremes = Group(result, kEnvelopeGroup);
  const Envelope& e = r.envelope;
  for (const auto& [title, v, unit] : {std::tuple{"größtes Moment max M", &e.maxMoment, "kNm/m"},
                                       {"kleinstes Moment min M", &e.minMoment, "kNm/m"},
                                       {"größte Querkraft max V", &e.maxShear, "kN/m"},
                                       {"kleinste Querkraft min V", &e.minShear, "kN/m"}})
    WriteRecord(extremes, title, 0, unit, 0, r.cases[v->index].number, 2, {float(v->z), float(v->value)});
  if (allCombinations)
    for (const DesignCase& k : r.cases) WriteCurves(Group(result, "LK " + std::to_string(k.number)), r, k, k);
}

}  // namespace pile::solver
