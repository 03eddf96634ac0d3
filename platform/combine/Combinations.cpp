// Forming the combinations of one session.
//
// Every combination is a sum of terms factor*(load case) in load-case
// order. Permanent load cases stand in every combination with their
// unfavourable factor; when a permanent action asks for it, a second
// variant takes the favourable factor for those actions. Variable actions
// act only where unfavourable (gamma_Q,inf = 0), as leading action with
// gamma_Q (times psi where the situation says so) or accompanying with
// gamma_Q * psi. The load cases of one variable action of group 2 exclude
// one another: there is one combination per choice.
//
// Per combination the work is proportional to the terms it writes: the
// candidate terms are sorted once per check and hold only those whose
// accompanying factor is not zero, so actions with psi = 0 cost nothing.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "platform/combine/Session.h"

namespace combgen {
namespace {

constexpr uint64_t kMaxCombinations = 100000;
// The terms of all rules together (about 12 bytes each): many combinations
// of many load cases are refused before any is formed.
constexpr uint64_t kMaxTerms = 10000000;
constexpr uint64_t kSaturated = uint64_t{1} << 40;

uint64_t Mul(uint64_t a, uint64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kSaturated / b ? kSaturated : a * b;
}
uint64_t Add(uint64_t a, uint64_t b) { return std::min(a + b, kSaturated); }

bool IsPermanent(int group) { return group == kPermanent || group == kPermanentE0; }
bool IsVariable(int group) { return group == kVariable || group == kAlternative; }

constexpr Category kNoCategory{"", 1.0, 1.0, 1.0};

// An action as the check sees it: its load cases and the factor texts of
// its roles ("" for a factor that writes no term).
struct Role {
  const Action* action = nullptr;
  std::vector<int> loadCases;  // ascending
  std::string sup, inf;        // permanent: unfavourable, favourable
  std::string lead, other;     // variable: leading, accompanying
  int chosen = 0;              // group 2: the load case of this combination
};

struct Candidate {
  int lf;
  int role;
};

// Ends the forming of a check that exceeds the caller's limit.
struct OverLimit {};

class CheckForming {
 public:
  CheckForming(Session& s, const Check& check, std::vector<Role>& roles) : s_(s), check_(check), roles_(roles) {
    for (size_t i = 0; i < roles_.size(); ++i) {
      const int g = roles_[i].action->group;
      if (IsPermanent(g)) {
        if (roles_[i].action->flag) secondVariant_ = true;
      } else if (IsVariable(g)) {
        variable_.push_back(i);
        if (g == kAlternative) alternative_.push_back(i);
      } else if (g == kAccidental) {
        for (int lf : roles_[i].loadCases) accidentalCases_.push_back({lf, static_cast<int>(i)});
      }
    }
    std::sort(accidentalCases_.begin(), accidentalCases_.end(),
              [](const Candidate& a, const Candidate& b) { return a.lf < b.lf; });
  }

  // The most terms one combination of this check can hold: every permanent
  // load case, every load case of a variable action (one of a group-2
  // action) and one accidental load case.
  uint64_t TermsPerCombination() const {
    uint64_t terms = check_.accidental ? 1 : 0;
    for (const Role& r : roles_) {
      const int g = r.action->group;
      if (IsPermanent(g) || g == kVariable) terms += r.loadCases.size();
      if (g == kAlternative) terms += 1;
    }
    return terms;
  }

  uint64_t Count() const {
    uint64_t choices = 1;
    for (size_t r : alternative_) choices = Mul(choices, roles_[r].loadCases.size());
    const uint64_t variants = secondVariant_ ? 2 : 1;
    const uint64_t situations = check_.accidental ? accidentalCases_.size() : 1;
    uint64_t total = 0;
    for (const Pass& p : check_.passes) {
      if (p.kind == Pass::None) continue;
      const uint64_t perVariant =
          p.kind == Pass::Leading && !variable_.empty() ? Mul(variable_.size(), choices) : choices;
      total = Add(total, Mul(Mul(variants, situations), perVariant));
    }
    return total;
  }

  void Form() {
    const Factors f = CheckFactors(s_, check_);
    const double kran = s_.Variable("psi2_kran", kDefaultPsi2Kran);
    seen_.clear();
    int passes = 0;
    for (const Pass& pass : check_.passes) passes += pass.kind != Pass::None;
    for (const Pass& pass : check_.passes) {
      if (pass.kind == Pass::None) continue;
      PrepareFactors(f, pass, kran);
      // A favourable variant that changes no factor repeats every rule.
      bool variantDiffers = false;
      for (const Role& r : roles_)
        if (IsPermanent(r.action->group) && r.inf != r.sup) variantDiffers = true;
      dedupe_ = passes > 1 || RulesMayRepeat();
      for (int variant = 0; variant < (secondVariant_ && variantDiffers ? 2 : 1); ++variant) {
        variant_ = variant;
        if (check_.accidental) {
          for (const Candidate& a : accidentalCases_) {
            accidental_ = &a;
            FormSituation(pass);
          }
        } else {
          accidental_ = nullptr;
          FormSituation(pass);
        }
      }
    }
  }

 private:
  // Whether two combinations of one variant can read alike: two leading
  // actions that write the same terms led or not, or a group-2 action whose
  // choices can vanish from the rule. Only then is each rule looked up
  // among those formed (the hashing would cost more than the forming).
  bool RulesMayRepeat() const {
    int alike = 0;
    for (size_t v : variable_) {
      const Role& r = roles_[v];
      if (r.lead == r.other) ++alike;
      if (r.action->group == kAlternative && r.loadCases.size() > 1 && (r.lead.empty() || r.other.empty())) return true;
    }
    return alike > 1;
  }

  void PrepareFactors(const Factors& f, const Pass& pass, double kran) {
    const bool flat = s_.noGammaPsi;
    for (Role& r : roles_) {
      const Action& a = *r.action;
      if (IsPermanent(a.group)) {
        r.sup = FactorText(flat ? 1.0 : a.group == kPermanentE0 ? f.e0Sup : f.gSup);
        r.inf = a.flag ? FactorText(flat ? 1.0 : f.gInf) : r.sup;
      } else if (IsVariable(a.group)) {
        const Group& g = s_.norm->groups[a.group];
        const Category& c = a.category >= 0 && a.category < static_cast<int>(g.categories.size())
                                ? g.categories[a.category]
                                : kNoCategory;
        r.lead = FactorText(flat ? 1.0 : f.q * PsiValue(c, pass.lead, kran));
        r.other = FactorText(flat ? 1.0 : f.q * PsiValue(c, pass.other, kran));
      } else {
        r.sup = FactorText(flat ? 1.0 : f.a);
      }
    }
    // The terms a combination may hold beside its leading action and its
    // accidental load case, in load-case order.
    candidates_.clear();
    for (size_t i = 0; i < roles_.size(); ++i) {
      const Role& r = roles_[i];
      const bool take = IsPermanent(r.action->group) || (IsVariable(r.action->group) && !r.other.empty());
      if (take)
        for (int lf : r.loadCases) candidates_.push_back({lf, static_cast<int>(i)});
    }
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.lf < b.lf; });
  }

  // All combinations of one variant and one accidental load case.
  void FormSituation(const Pass& pass) {
    if (pass.kind == Pass::Leading && !variable_.empty()) {
      for (size_t lead : variable_) FormChoices(static_cast<int>(lead));
    } else {
      FormChoices(-1);
    }
  }

  // One combination per choice of the group-2 actions' load cases.
  void FormChoices(int lead) {
    std::vector<size_t> digit(alternative_.size(), 0);
    for (;;) {
      for (size_t k = 0; k < alternative_.size(); ++k) {
        Role& r = roles_[alternative_[k]];
        r.chosen = r.loadCases[digit[k]];
      }
      Emit(lead);
      size_t k = alternative_.size();
      while (k > 0) {
        --k;
        if (++digit[k] < roles_[alternative_[k]].loadCases.size()) break;
        digit[k] = 0;
        if (k == 0) return;
      }
      if (alternative_.empty()) return;
    }
  }

  void Emit(int lead) {
    // The leading action's load cases and the accidental one, merged into
    // the candidates by load case.
    extra_.clear();
    if (lead >= 0) {
      const Role& r = roles_[lead];
      if (!r.lead.empty()) {
        if (r.action->group == kAlternative)
          extra_.push_back({r.chosen, lead});
        else
          for (int lf : r.loadCases) extra_.push_back({lf, lead});
      }
    }
    if (accidental_ && !roles_[accidental_->role].sup.empty()) {
      const auto at = std::lower_bound(extra_.begin(), extra_.end(), accidental_->lf,
                                       [](const Candidate& c, int lf) { return c.lf < lf; });
      extra_.insert(at, *accidental_);
    }
    rule_.clear();
    size_t e = 0;
    for (const Candidate& c : candidates_) {
      const Role& r = roles_[c.role];
      const std::string* text;
      if (IsPermanent(r.action->group)) {
        text = variant_ == 1 ? &r.inf : &r.sup;
      } else {
        if (c.role == lead) continue;
        if (r.action->group == kAlternative && c.lf != r.chosen) continue;
        text = &r.other;
      }
      for (; e < extra_.size() && extra_[e].lf < c.lf; ++e) AppendExtra(extra_[e], lead);
      Append(*text, c.lf);
    }
    for (; e < extra_.size(); ++e) AppendExtra(extra_[e], lead);
    if (rule_.empty() || (dedupe_ && seen_.contains(rule_))) return;
    // The results never reallocate while a check is formed (reserved for
    // the count), so the set can hold views of their rules.
    s_.results.push_back(Combination{check_.name, {}, rule_});
    if (dedupe_) seen_.insert(s_.results.back().rule);
    if (s_.maxPerCheck > 0 && ++formed_ > static_cast<uint64_t>(s_.maxPerCheck)) {
      throw OverLimit{};
    }
  }

  void AppendExtra(const Candidate& c, int lead) {
    Append(c.role == lead ? roles_[c.role].lead : roles_[c.role].sup, c.lf);
  }

  void Append(const std::string& factor, int lf) {
    if (factor.empty()) return;
    if (!rule_.empty()) rule_ += " + ";
    rule_ += factor;
    rule_ += "*(";
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, lf).ptr;
    rule_.append(digits, end);
    rule_ += ')';
  }

  static std::string FactorText(double f) { return std::fabs(f) < 0.0005 ? std::string() : FormatFactor(f); }

  Session& s_;
  const Check& check_;
  std::vector<Role>& roles_;
  std::vector<size_t> variable_, alternative_;
  std::vector<Candidate> accidentalCases_, candidates_, extra_;
  bool secondVariant_ = false;
  bool dedupe_ = true;
  int variant_ = 0;
  const Candidate* accidental_ = nullptr;
  std::string rule_;
  std::unordered_set<std::string_view> seen_;
  uint64_t formed_ = 0;
};

}  // namespace

std::string FormatFactor(double f) {
  std::string text = fmt::format("{:.3f}", f);
  if (text.back() == '0') text.pop_back();
  return text;
}

Factors CheckFactors(const Session& s, const Check& c) {
  Factors f{c.gInf, c.gSup, c.e0Sup, c.qSup, c.a};
  if (c.gInfFactor) f.gSup *= s.Variable("GInfFactor", 1.0);
  if (f.e0Sup <= 0) f.e0Sup = f.gSup;
  return f;
}

void Calculate(Session& s) {
  s.results.clear();
  s.message.clear();
  if (!s.norm) {
    s.message = fmt::format("Unbekannte Kombinationsnorm {}", s.normName);
    return;
  }
  // The actions with their load cases, in the order defined; load cases of
  // unknown actions and actions of unknown groups stand nowhere.
  std::vector<Role> roles;
  std::vector<int> roleOf(s.actions.size(), -1);
  for (size_t i = 0; i < s.actions.size(); ++i)
    if (s.GroupAt(s.actions[i].group)) {
      roleOf[i] = static_cast<int>(roles.size());
      roles.push_back(Role{&s.actions[i], {}, {}, {}, {}, {}, 0});
    }
  for (const auto& [lf, einw] : s.loadCases) {
    const auto it = s.actionIndex.find(einw);
    if (it != s.actionIndex.end() && roleOf[it->second] >= 0) roles[roleOf[it->second]].loadCases.push_back(lf);
  }
  std::erase_if(roles, [](const Role& r) { return r.loadCases.empty(); });
  if (roles.empty()) return;

  std::vector<CheckForming> checks;
  uint64_t total = 0, terms = 0;
  for (int c = 0; c < 16; ++c) {
    const Check* check = s.CheckAt(c);
    if (!check || !s.enabled[c]) continue;
    checks.emplace_back(s, *check, roles);
    const uint64_t count = checks.back().Count();
    total = Add(total, count);
    terms = Add(terms, Mul(count, checks.back().TermsPerCombination()));
  }
  if (total > kMaxCombinations || terms > kMaxTerms) {
    const uint64_t shown = std::min<uint64_t>(total, std::numeric_limits<int>::max());
    s.message = fmt::format("Zu viele Lastkollektive ({})", shown);
    return;
  }
  // With the caller's limit nothing beyond it is reserved or formed.
  const uint64_t limit = s.maxPerCheck > 0 ? Mul(checks.size(), static_cast<uint64_t>(s.maxPerCheck) + 1) : total;
  s.results.reserve(std::min(total, limit));
  for (CheckForming& c : checks) {
    try {
      c.Form();
    } catch (const OverLimit&) {
      s.results.clear();
      s.message = fmt::format("mehr als {} Lastkombinationen einer Bemessungssituation", s.maxPerCheck);
      return;
    }
  }
}

}  // namespace combgen
