// Actions and design combinations.
#include "platform/solver/Actions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <span>

#include "platform/combine/COMBGEN.h"
#include "platform/solver/Format.h"

namespace pile::solver {
namespace {

// Combinations of alternatives beyond this are refused: a run must end.
constexpr size_t kMaxChoices = 256;

// The norms of the load-combination data by "lknorm", as the module's load
// data name them to the generator.
constexpr const char* kNormNames[] = {"DIN 1055-100", "DIN 18800", "SIA 260:2003", "EC", "EC_NAD", "EC_NAF"};

// The generator's check of the geotechnical design situation (STR/GEO
// BS-P, BS-T, BS-A).
int DesignCheck(int situation) { return 8 + situation; }

// A generator session for one run.
class Session {
 public:
  Session() : id_(COMBGEN_StartSession()) {}
  ~Session() { COMBGEN_CloseSession(id_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  int id() const { return id_; }

 private:
  int id_;
};

std::string CaseList(const std::vector<int>& lfs) {
  std::string s;
  for (size_t i = 0; i < lfs.size(); ++i) s += (i ? ", " : "") + std::to_string(lfs[i]);
  return s;
}

}  // namespace

double Combination::FactorOf(int lf) const {
  const auto it = factor.find(lf);
  return it == factor.end() ? 0.0 : it->second;
}

ActionFactors FactorsFor(const WallInput& in, int situation) {
  // DIN 1054:2010, table A 2.1: BS-P, BS-T, BS-A.
  static const double kG[3] = {1.35, 1.20, 1.10}, kGE0[3] = {1.20, 1.10, 1.00}, kQ[3] = {1.50, 1.30, 1.10};
  const int i = std::clamp(situation, 1, 3) - 1;
  ActionFactors f;
  const auto pick = [&](double data, double usual) {
    if (in.combination.present && data > 0.0 && std::isfinite(data)) {
      f.fromData = true;
      return data;
    }
    return usual;
  };
  f.gammaG = pick(in.combination.gammaG[i], kG[i]);
  f.gammaGE0 = pick(in.combination.gammaE0G[i], kGE0[i]);
  f.gammaQ = pick(in.combination.gammaQ[i], kQ[i]);
  f.gammaA = 1.0;
  return f;
}

ActionKind KindOf(const WallInput& in, int lf, int* alternativeGroup) {
  if (alternativeGroup) *alternativeGroup = 0;
  if (in.combination.present) {
    const auto it = in.combination.actionOfLoadCase.find(lf);
    if (it != in.combination.actionOfLoadCase.end()) {
      for (const ActionInput& a : in.combination.actions) {
        if (a.einw != it->second) continue;
        if (alternativeGroup) *alternativeGroup = a.altGroup;
        switch (a.group) {
          case 0: return ActionKind::Permanent;
          case 4: return ActionKind::PermanentAtRest;
          case 2: return ActionKind::Alternative;
          case 3: return ActionKind::Accidental;
          default: return ActionKind::Variable;
        }
      }
    }
  }
  // Without an action: load case 1 holds the permanent loads.
  return lf == 1 ? ActionKind::Permanent : ActionKind::Variable;
}

std::string KindText(ActionKind k) {
  switch (k) {
    case ActionKind::Permanent: return "ständig";
    case ActionKind::PermanentAtRest: return "ständig (Erdruhedruck)";
    case ActionKind::Variable: return "veränderlich";
    case ActionKind::Alternative: return "veränderlich, alternativ";
    case ActionKind::Accidental: return "außergewöhnlich";
  }
  return "";
}

namespace {

// The design combinations of the load-combination generator: the session
// gets the load cases, actions and variables as the module's load data
// pass them when they generate the protocol, and one design situation's
// geotechnical check (STR/GEO) at a time.
CombinationSet GeneratedCombinations(const WallInput& in) {
  CombinationSet set;
  const CombinationDataInput& d = in.combination;
  const Session session;
  const int id = session.id();
  const std::string norm = kNormNames[d.norm];
  COMBGEN_SetNorm(id, norm);
  if (d.norm == 2) COMBGEN_SetVariable(id, "h", std::max(d.snowHeight, 1.0));
  if (d.norm >= 3) COMBGEN_SetVariable(id, "psi2_kran", d.psi2Crane);
  COMBGEN_SetVariable(id, "GInfFactor", d.gInfFactor);
  // The generator stops at the limit of a design situation instead of
  // forming what is refused below.
  COMBGEN_SetMaxKombi(id, static_cast<int>(kMaxChoices));
  COMBGEN_ClearLFEW(id);
  for (const auto& [lf, einw] : d.loadCases)
    if (einw != 0) COMBGEN_SetLastfall(id, lf, einw);
  std::set<int> seen;
  std::map<int, int> groupOf;                   // einw -> the generator's group
  std::map<int, std::array<double, 3>> psiOf;  // einw -> psi0, psi1, psi2 of its category
  bool accidental = false;
  const int groups = COMBGEN_GetNumOfLastGruppen(id);
  for (const ActionInput& a : d.actions) {
    if (a.group < 0) continue;
    if (!seen.insert(a.einw).second) {
      set.problem = "Lastüberlagerung: Einwirkung " + std::to_string(a.einw) + " ist mehrfach definiert";
      return set;
    }
    const int group = groups > 0 && a.group > groups - 1 ? 0 : a.group;
    COMBGEN_SetLastGruppe(id, COMBGEN_GetLastGruppe(id, group));
    const int categories = COMBGEN_GetNumOfLastKat(id);
    const int category = categories > 0 && (a.category < 0 || a.category >= categories) ? 0 : a.category;
    COMBGEN_DefEinw(id, a.einw, group, category, group == 0 ? (d.gammaInfCheck ? 1 : 0) : 1);
    groupOf[a.einw] = group;
    COMBGEN_GetPsi(id, group, category, psiOf[a.einw]);
    accidental = accidental || group == 3;
  }
  const auto actionOf = [&](int lf) {
    const auto it = d.actionOfLoadCase.find(lf);
    return it == d.actionOfLoadCase.end() || !groupOf.count(it->second) ? 0 : it->second;
  };

  std::vector<int> situations = {in.lastfall + 1};
  if (in.bLastfall3 && accidental) situations.push_back(3);
  std::string checks;
  int number = 0;
  for (int s : situations) {
    const int check = DesignCheck(s);
    for (int k = 0; k < 16; ++k) COMBGEN_EnableNachweis(id, k, k == check ? 1 : 0);
    COMBGEN_Calc(id);
    const std::string why = COMBGEN_GetMessage(id);
    if (!why.empty()) {
      set.problem = "Lastüberlagerung: " + why;
      return set;
    }
    const int n = COMBGEN_GetNumOfKombi(id);
    if (n > static_cast<int>(kMaxChoices)) {
      set.problem = "mehr als " + std::to_string(kMaxChoices) + " Lastkombinationen einer Bemessungssituation";
      return set;
    }
    // The factors of the situation as the generator has them.
    Combination base;
    base.situation = s;
    const auto gamma = [&](int kind) {
      std::array<double, 2> g{};
      COMBGEN_GetGamma(id, kind, check, g);
      return g[1];
    };
    base.factors = {gamma(0), gamma(4), gamma(1), s == 3 ? gamma(3) : 1.0, true};
    base.gammaSoil = in.nwstand == 2 ? base.factors.gammaGE0 : base.factors.gammaG;
    base.gammaWater = base.factors.gammaG;
    base.gammaRe = in.gep[s - 1];
    for (int i = 0; i < n; ++i) {
      if (i == 0) checks += (checks.empty() ? "" : ", ") + std::string("„") + COMBGEN_GetKombiTypStr(id, i) + "“";
      Combination c = base;
      std::vector<double> factors;
      COMBGEN_GetKombi(id, i, factors);
      // The leading variable action has gamma_Q psi_lead (psi 1 in the
      // persistent and transient checks, psi1 in the accidental one), the
      // others gamma_Q psi0 or psi2: a load case whose factor reads only
      // as leading leads, else the first that may.
      int mayLead = 0;
      for (size_t k = 0; k < factors.size(); ++k) {
        const int lf = static_cast<int>(k) + 1, einw = actionOf(lf), group = einw ? groupOf[einw] : -1;
        if (factors[k] == 0.0) continue;
        c.factor[lf] = factors[k];
        c.permanent[lf] = group == 0 || group == 4;
        c.withVariable = c.withVariable || group == 1 || group == 2;
        if (group != 1 && group != 2) continue;
        const std::array<double, 3>& psi = psiOf[einw];
        const double lead = base.factors.gammaQ * (s == 3 ? psi[1] : 1.0);
        const double other = base.factors.gammaQ * (s == 3 ? psi[2] : psi[0]);
        if (std::fabs(factors[k] - lead) > 0.006) continue;
        if (std::fabs(factors[k] - other) > 0.006 && c.leading == 0) c.leading = lf;
        if (mayLead == 0) mayLead = lf;
      }
      if (c.leading == 0) c.leading = mayLead;
      c.text = COMBGEN_GetKombiStr(id, i);
      c.number = ++number;
      set.list.push_back(std::move(c));
    }
  }
  set.rule = "Lastkombinationsgenerator der Lastüberlagerung, Norm „" + norm + "“, Nachweis " +
             (checks.empty() ? std::string("ohne Kombinationen") : checks) +
             " (Teilsicherheits- und Kombinationsbeiwerte ψ wie im Protokoll der Lastüberlagerung)";
  return set;
}

}  // namespace

CombinationSet BuildCombinations(const WallInput& in) {
  if (UsesGenerator(in)) return GeneratedCombinations(in);
  CombinationSet set;
  set.rule = "alle veränderlichen Einwirkungen gleichzeitig (ψ = 1), alternative Einwirkungen je einzeln";
  std::set<int> lfs;
  for (const LoadInput& l : in.loads) lfs.insert(l.lf);

  std::vector<int> permanent, variable, accidental;
  // Alternative groups: one action at a time; the load cases of one action
  // always come together.
  std::map<int, std::map<int, std::vector<int>>> alternatives;  // group -> einw -> lfs
  for (int lf : lfs) {
    int group = 0;
    const ActionKind k = KindOf(in, lf, &group);
    switch (k) {
      case ActionKind::Permanent:
      case ActionKind::PermanentAtRest: permanent.push_back(lf); break;
      case ActionKind::Variable: variable.push_back(lf); break;
      case ActionKind::Accidental: accidental.push_back(lf); break;
      case ActionKind::Alternative: {
        const int einw = in.combination.actionOfLoadCase.at(lf);
        // An alternative without a group stands alone: it is always taken.
        alternatives[group > 0 ? group : -einw][einw].push_back(lf);
        break;
      }
    }
  }
  std::vector<std::vector<int>> choices = {{}};
  for (const auto& [group, actions] : alternatives) {
    std::vector<std::vector<int>> next;
    for (const auto& c : choices)
      for (const auto& [einw, cases] : actions) {
        std::vector<int> n = c;
        n.insert(n.end(), cases.begin(), cases.end());
        next.push_back(n);
      }
    choices.swap(next);
    if (choices.size() > kMaxChoices) {
      set.problem = "mehr als " + std::to_string(kMaxChoices) + " Kombinationen alternativer Einwirkungen";
      return set;
    }
  }

  // The design situation of the load case, then the accidental one when asked for.
  const int situations[2] = {in.lastfall + 1, 3};
  const std::size_t situationCount = in.bLastfall3 && !accidental.empty() ? 2 : 1;
  int number = 0;
  for (const int s : std::span(situations, situationCount)) {
    Combination base;
    base.situation = s;
    base.factors = FactorsFor(in, s);
    base.gammaSoil = in.nwstand == 2 ? base.factors.gammaGE0 : base.factors.gammaG;
    base.gammaWater = base.factors.gammaG;
    base.gammaRe = in.gep[s - 1];
    for (int lf : permanent) {
      base.factor[lf] = KindOf(in, lf) == ActionKind::PermanentAtRest ? base.factors.gammaGE0 : base.factors.gammaG;
      base.permanent[lf] = true;
    }
    const auto withVariable = [&](const std::vector<int>& chosen) {
      Combination c = base;
      c.withVariable = true;
      for (int lf : variable) c.factor[lf] = base.factors.gammaQ, c.permanent[lf] = false;
      for (int lf : chosen) c.factor[lf] = base.factors.gammaQ, c.permanent[lf] = false;
      c.text = "G + Q";
      if (!chosen.empty()) c.text += " (LF " + CaseList(chosen) + " alternativ)";
      return c;
    };
    const bool anyVariable = !variable.empty() || !alternatives.empty();
    if (s != 3) {
      Combination g = base;
      g.text = "G";
      g.number = ++number;
      set.list.push_back(g);
      if (anyVariable) {
        for (const auto& chosen : choices) {
          Combination c = withVariable(chosen);
          c.number = ++number;
          set.list.push_back(c);
        }
      }
    } else {
      for (int a : accidental) {
        for (const auto& chosen : choices) {
          Combination c = anyVariable ? withVariable(chosen) : base;
          c.factor[a] = base.factors.gammaA;
          c.permanent[a] = false;
          c.text = (anyVariable ? c.text : std::string("G")) + " + A (LF " + std::to_string(a) + ")";
          c.number = ++number;
          set.list.push_back(c);
        }
      }
    }
  }
  return set;
}

}  // namespace pile::solver
