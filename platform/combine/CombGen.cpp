// The generator's sessions behind int handles, and the calls on them.
#include "platform/combine/COMBGEN.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/base/AtomicFile.h"
#include "platform/combine/Session.h"

namespace combgen {
namespace {

// A handle is the slot number + 1 in its low 16 bits and the slot's
// generation above them, so a closed handle stays refused after its slot
// is used again. Freed slots are reused oldest first, which puts as many
// sessions as possible between two uses of one slot.
constexpr int kSlotBits = 16;
// Doubles as the mask for the low half of a handle: 65535 slots, numbered 1 to 65535 there, so low
// bits of 0 belong to no slot.
constexpr int kMaxSlots = (1 << kSlotBits) - 1;
// 32767, the largest generation that keeps a handle positive: 32767 << 16 | 65535 is exactly the
// largest int.
constexpr int kMaxGeneration = (1 << (31 - kSlotBits)) - 1;

// A slot with a null session is closed; its generation stays, so the next use can count on from
// it.
struct Slot {
  int generation = 0;
  std::unique_ptr<Session> session;
};

struct Table {
  std::mutex mutex;
  std::vector<Slot> slots;
  // Zero-based slot indices, not handles. Closing appends at the back and starting takes from the
  // front.
  std::deque<int> free;
};

// Never destroyed: sessions owned by objects that live until the program
// ends are closed during the exit, after function-local statics are gone.
Table& Sessions() {
  static Table* t = new Table;
  return *t;
}

// Runs `f` on the live session of the handle, under the table's lock;
// `fallback` when the handle is none of them.
template <typename F, typename R = std::invoke_result_t<F, Session&>>
R With(int handle, F&& f, R fallback = R()) {
  // The lock is held until `f` has returned, so `f` must not call a COMBGEN_ function: the mutex
  // is not recursive and the thread would block on itself. Results leave by value; a reference
  // into the session must not outlive the call.
  Table& t = Sessions();
  std::lock_guard lock(t.mutex);
  // Handle 131075 (2 << 16 | 3) gives index 2 and generation 2. Low bits of 0 give index -1, which
  // the range check refuses.
  const int index = (handle & kMaxSlots) - 1;
  const int generation = handle >> kSlotBits;
  if (handle <= 0 || index < 0 || index >= static_cast<int>(t.slots.size())) return fallback;
  Slot& slot = t.slots[index];
  // Both tests are needed: closing leaves the generation as it is, so the null session refuses the
  // old handle until the slot is reused, and the new generation refuses it afterwards.
  if (!slot.session || slot.generation != generation) return fallback;
  return f(*slot.session);
}

// For calls without a result; a dead handle makes them do nothing. The dummy 0 is there because
// With needs a result type it can build a fallback from.
template <typename F>
void Do(int handle, F&& f) {
  With(handle, [&](Session& s) {
    f(s);
    return 0;
  });
}

}  // namespace
}  // namespace combgen

using combgen::Session;

// Returns 0 when all slots hold live sessions. No live session has that handle, so the other calls
// treat it as dead.
int COMBGEN_StartSession() {
  combgen::Table& t = combgen::Sessions();
  std::lock_guard lock(t.mutex);
  int index;
  if (!t.free.empty()) {
    index = t.free.front();
    t.free.pop_front();
  } else if (static_cast<int>(t.slots.size()) < combgen::kMaxSlots) {
    index = static_cast<int>(t.slots.size());
    t.slots.emplace_back();
  } else {
    return 0;
  }
  combgen::Slot& slot = t.slots[index];
  // Cycles through 1 to 32767 and skips 0: a new slot goes 0 to 1, and 32767 % 32767 + 1 is 1
  // again. A generation of at least 1 also keeps handles above 65535.
  slot.generation = slot.generation % combgen::kMaxGeneration + 1;
  slot.session = std::make_unique<Session>();
  // The first session in slot 0 gets 1 << 16 | 1 = 65537, the next one in the same slot 131073.
  return (slot.generation << combgen::kSlotBits) | (index + 1);
}

// Repeats the checks of With because it needs the slot itself, not just the session. Closing twice
// is harmless to the free list: the second call finds a null session and returns before the index
// could be queued again.
void COMBGEN_CloseSession(int session) {
  combgen::Table& t = combgen::Sessions();
  std::lock_guard lock(t.mutex);
  const int index = (session & combgen::kMaxSlots) - 1;
  if (session <= 0 || index < 0 || index >= static_cast<int>(t.slots.size())) return;
  combgen::Slot& slot = t.slots[index];
  if (!slot.session || slot.generation != session >> combgen::kSlotBits) return;
  slot.session.reset();
  t.free.push_back(index);
}

void COMBGEN_SetNorm(int session, const std::string& name) {
  combgen::Do(session, [&](Session& s) {
    // Setting the current norm again keeps load cases, actions and results.
    if (name == s.normName) return;
    s.normName = name;
    // An unknown name can leave `norm` null; the queries then answer empty and Calculate reports
    // the name. Variables, enabled checks, the limit and the noGammaPsi flag survive the change.
    // The enabled flags go by position, so they then apply to the new norm's checks at the same
    // positions.
    s.norm = combgen::FindNorm(name);
    s.currentGroup = -1;
    s.loadCases.clear();
    s.actions.clear();
    s.actionIndex.clear();
    s.results.clear();
    s.message.clear();
  });
}

int COMBGEN_GetNumOfLastGruppen(int session) {
  return combgen::With(session, [](Session& s) { return s.norm ? static_cast<int>(s.norm->groups.size()) : 0; });
}

std::string COMBGEN_GetLastGruppe(int session, int group) {
  return combgen::With(session, [&](Session& s) {
    const combgen::Group* g = s.GroupAt(group);
    return g ? std::string(g->name) : std::string();
  });
}

int COMBGEN_GetLastGruppeType(int session, int group) {
  // The explicit fallback makes a dead handle answer -1 like an unknown group; the default would
  // be 0.
  return combgen::With(
      session,
      [&](Session& s) {
        const combgen::Group* g = s.GroupAt(group);
        return g ? g->type : -1;
      },
      -1);
}

void COMBGEN_SetLastGruppe(int session, const std::string& name) {
  combgen::Do(session, [&](Session& s) {
    // Deselects first, so an unknown name leaves no group selected and the category calls answer 0
    // or an empty string.
    s.currentGroup = -1;
    if (!s.norm) return;
    for (size_t i = 0; i < s.norm->groups.size(); ++i)
      if (name == s.norm->groups[i].name) {
        s.currentGroup = static_cast<int>(i);
        return;
      }
  });
}

int COMBGEN_GetNumOfLastKat(int session) {
  return combgen::With(session, [](Session& s) {
    const combgen::Group* g = s.GroupAt(s.currentGroup);
    return g ? static_cast<int>(g->categories.size()) : 0;
  });
}

std::string COMBGEN_GetLastKat(int session, int category) {
  return combgen::With(session, [&](Session& s) {
    const combgen::Group* g = s.GroupAt(s.currentGroup);
    if (!g || category < 0 || category >= static_cast<int>(g->categories.size())) return std::string();
    return std::string(g->categories[category].name);
  });
}

// Takes the group by index, independent of the one selected by SetLastGruppe. Only psi2 passes
// through PsiValue with the session's psi2_kran; the noGammaPsi flag is not applied here.
void COMBGEN_GetPsi(int session, int group, int category, std::array<double, 3>& psi) {
  psi = {0.0, 0.0, 0.0};
  combgen::Do(session, [&](Session& s) {
    const combgen::Group* g = s.GroupAt(group);
    if (!g || category < 0 || category >= static_cast<int>(g->categories.size())) return;
    const combgen::Category& c = g->categories[category];
    const double kran = s.Variable("psi2_kran", combgen::kDefaultPsi2Kran);
    psi = {c.psi0, c.psi1, combgen::PsiValue(c, combgen::Psi::Psi2, kran)};
  });
}

void COMBGEN_GetGamma(int session, int kind, int check, std::array<double, 2>& gamma) {
  // The pair is {favourable, unfavourable}; it stays zero for a dead handle, an undefined check or
  // an unknown kind.
  gamma = {0.0, 0.0};
  combgen::Do(session, [&](Session& s) {
    const combgen::Check* c = s.CheckAt(check);
    if (!c) return;
    // The same function supplies the forming and the protocol, so GInfFactor is already in gSup,
    // and e0Sup has taken over gSup where the norm gives none above 0. The check need not be
    // enabled.
    const combgen::Factors f = combgen::CheckFactors(s, *c);
    switch (kind) {
      case 0:
        gamma = {f.gInf, f.gSup};
        break;
      case 1:
      case 2:
        gamma = {0.0, f.q};
        break;
      case 3:
        gamma = {f.a, f.a};
        break;
      case 4:
        gamma = {f.gInf, f.e0Sup};
        break;
      default:
        break;
    }
  });
}

void COMBGEN_SetVariable(int session, const std::string& name, double value) {
  combgen::Do(session, [&](Session& s) { s.variables[name] = value; });
}

// The three containers go together, since actionIndex holds positions in `actions`. Results stay,
// but GetKombi sizes its vector by the load cases and returns it empty until new ones are set.
void COMBGEN_ClearLFEW(int session) {
  combgen::Do(session, [](Session& s) {
    s.loadCases.clear();
    s.actions.clear();
    s.actionIndex.clear();
  });
}

void COMBGEN_SetNoGammaPsi(int session, int flag) {
  combgen::Do(session, [&](Session& s) { s.noGammaPsi = flag != 0; });
}

void COMBGEN_SetLastfall(int session, int lf, int einw) {
  // Load cases count from 1, because GetKombi stores the factor of load case n at n - 1.
  if (lf < 1) return;
  // The action need not be defined yet; Calculate joins the two by number. Setting a load case
  // again moves it to the new action.
  combgen::Do(session, [&](Session& s) { s.loadCases[lf] = einw; });
}

void COMBGEN_DefEinw(int session, int einw, int group, int category, int flag) {
  combgen::Do(session, [&](Session& s) {
    const combgen::Action a{einw, group, category, flag};
    // The size is taken before the push, so it is the new action's position. A known number yields
    // its old position instead, and the action is overwritten there, keeping its place in the
    // order.
    const auto [it, added] = s.actionIndex.emplace(einw, s.actions.size());
    if (added)
      s.actions.push_back(a);
    else
      s.actions[it->second] = a;
  });
}

void COMBGEN_EnableNachweis(int session, int check, int on) {
  // 16 is the size of `enabled`, which is indexed unchecked below.
  if (check < 0 || check >= 16) return;
  combgen::Do(session, [&](Session& s) { s.enabled[check] = on != 0; });
}

void COMBGEN_SetMaxKombi(int session, int max) {
  // A negative limit becomes 0, which means no limit by the caller.
  combgen::Do(session, [&](Session& s) { s.maxPerCheck = std::max(max, 0); });
}

void COMBGEN_Calc(int session) {
  // Runs under the table's lock, so calls on other sessions wait until the forming ends.
  combgen::Do(session, [](Session& s) { combgen::Calculate(s); });
}

std::string COMBGEN_GetMessage(int session) {
  return combgen::With(session, [](Session& s) { return s.message; });
}

int COMBGEN_GetNumOfKombi(int session) {
  return combgen::With(session, [](Session& s) { return static_cast<int>(s.results.size()); });
}

std::string COMBGEN_GetKombiTypStr(int session, int i) {
  return combgen::With(session, [&](Session& s) {
    return i >= 0 && i < static_cast<int>(s.results.size()) ? s.results[i].Type() : std::string();
  });
}

std::string COMBGEN_GetKombiStr(int session, int i) {
  return combgen::With(session, [&](Session& s) {
    return i >= 0 && i < static_cast<int>(s.results.size()) ? s.results[i].rule : std::string();
  });
}

int COMBGEN_GetNumOfFaktoren(int session) {
  // The highest load case number, not how many there are: load cases 1, 2 and 7 give 7.
  return combgen::With(session, [](Session& s) { return s.loadCases.empty() ? 0 : s.loadCases.rbegin()->first; });
}

void COMBGEN_GetKombi(int session, int i, std::vector<double>& factors) {
  factors.clear();
  combgen::Do(session, [&](Session& s) {
    if (i < 0 || i >= static_cast<int>(s.results.size())) return;
    // With load cases up to 3, the rule "1.35*(1) + 1.50*(3)" yields {1.35, 0, 1.5}; load cases
    // the rule leaves out keep 0.
    factors.assign(s.loadCases.empty() ? 0 : s.loadCases.rbegin()->first, 0.0);
    // Read back from the rule, so an edited rule answers as it reads.
    const std::string& r = s.results[i].rule;
    size_t pos = 0;
    while (pos < r.size()) {
      size_t end = r.find(" + ", pos);
      if (end == std::string::npos) end = r.size();
      const std::string_view term(r.data() + pos, end - pos);
      const size_t star = term.find("*(");
      // The search comes first: an empty term has no "*(", so back() is not reached on it. Terms
      // of another shape are skipped.
      if (star != std::string_view::npos && term.back() == ')') {
        double f = 0;
        int lf = 0;
        const auto a = std::from_chars(term.data(), term.data() + star, f);
        const auto b = std::from_chars(term.data() + star + 2, term.data() + term.size() - 1, lf);
        // An edited rule may name a load case beyond the vector; such a term is dropped.
        if (a.ec == std::errc() && b.ec == std::errc() && lf >= 1 && lf <= static_cast<int>(factors.size()))
          factors[lf - 1] = f;
      }
      // Steps over the three characters of " + "; after the last term it lands past the end and
      // stops the loop.
      pos = end + 3;
    }
  });
}

void COMBGEN_SetNumOfKombi(int session, int n) {
  if (n < 0) return;
  // Shrinking drops results from the end; growing adds ones with empty type and rule, to be filled
  // by the two setters below.
  combgen::Do(session, [&](Session& s) { s.results.resize(static_cast<size_t>(n)); });
}

void COMBGEN_SetKombiStr(int session, int i, const std::string& rule) {
  combgen::Do(session, [&](Session& s) {
    if (i >= 0 && i < static_cast<int>(s.results.size())) s.results[i].rule = rule;
  });
}

void COMBGEN_SetKombiTypStr(int session, int i, const std::string& type) {
  combgen::Do(session, [&](Session& s) {
    if (i < 0 || i >= static_cast<int>(s.results.size())) return;
    // Type() prefers `check` over `type`, so the pointer must go for the new text to show.
    s.results[i].check = nullptr;
    s.results[i].type = type;
  });
}

int COMBGEN_Protokoll(int session, int gammaPsi, int rules, const std::string& file) {
  if (file.empty() || (!gammaPsi && !rules)) return 0;
  std::string body;
  // Tells a dead handle from a live session. The text is built under the lock, while the file is
  // written after its release, so slow storage does not hold up other sessions.
  const bool live = combgen::With(
      session,
      [&](Session& s) {
        if (gammaPsi) body += combgen::GammaPsiProtocol(s);
        if (rules) body += combgen::RulesProtocol(s);
        return true;
      },
      false);
  if (!live) return 0;
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
      "\\viewkind4\\uc1\\pard\\f0\\fs20\n" +
      body + "}\n";
  return pile::WriteFileAtomic(file, rtf) ? 1 : 0;
}
