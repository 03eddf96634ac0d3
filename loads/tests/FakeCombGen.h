// A recording stand-in for the combination generator: it logs every call
// with its arguments and answers from a small catalogue the test sets up.
#pragma once
#include <fmt/format.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "loads/CombGenApi.h"

namespace fake {

struct Group {
  std::string name;
  int type;
  std::vector<std::string> categories;
};

struct State {
  std::vector<std::string> calls;
  std::vector<Group> groups;
  int current = -1;
  std::vector<std::pair<std::string, std::string>> combinations;  // type, rule
  std::string message;
  int sessions = 0;
};

inline State& S() {
  static State s;
  return s;
}

inline void Log(std::string call) { S().calls.push_back(std::move(call)); }

inline const CombGenApi& Api() {
  static const CombGenApi api{
      [] { return ++S().sessions; },
      [](int) {},
      [](int, const std::string& n) { Log("SetNorm(" + n + ")"); },
      [](int) {
        Log("GetNumOfLastGruppen");
        return static_cast<int>(S().groups.size());
      },
      [](int, int g) {
        Log(fmt::format("GetLastGruppe({})", g));
        return g >= 0 && g < static_cast<int>(S().groups.size()) ? S().groups[g].name : std::string();
      },
      [](int, int g) {
        Log(fmt::format("GetLastGruppeType({})", g));
        return g >= 0 && g < static_cast<int>(S().groups.size()) ? S().groups[g].type : -1;
      },
      [](int, const std::string& n) {
        Log("SetLastGruppe(" + n + ")");
        S().current = -1;
        for (size_t i = 0; i < S().groups.size(); ++i)
          if (S().groups[i].name == n) S().current = static_cast<int>(i);
      },
      [](int) {
        Log("GetNumOfLastKat");
        return S().current < 0 ? 0 : static_cast<int>(S().groups[S().current].categories.size());
      },
      [](int, int k) {
        Log(fmt::format("GetLastKat({})", k));
        if (S().current < 0 || k < 0 || k >= static_cast<int>(S().groups[S().current].categories.size()))
          return std::string();
        return S().groups[S().current].categories[k];
      },
      [](int, int g, int k, std::array<double, 3>& psi) {
        Log(fmt::format("GetPsi({},{})", g, k));
        psi = {g + k / 10.0, 0.5, 0.25};
      },
      // Each pair says which call it answers: kind * 10 + check, .1 and .2.
      [](int, int kind, int check, std::array<double, 2>& gamma) {
        Log(fmt::format("GetGamma({},{})", kind, check));
        gamma = {kind * 10 + check + 0.1, kind * 10 + check + 0.2};
      },
      [](int, const std::string& n, double v) { Log(fmt::format("SetVariable({},{})", n, v)); },
      [](int) { Log("ClearLFEW"); },
      [](int, int f) { Log(fmt::format("SetNoGammaPsi({})", f)); },
      [](int, int lf, int einw) { Log(fmt::format("SetLastfall({},{})", lf, einw)); },
      [](int, int einw, int g, int k, int flag) { Log(fmt::format("DefEinw({},{},{},{})", einw, g, k, flag)); },
      [](int, int check, int on) { Log(fmt::format("EnableNachweis({},{})", check, on)); },
      [](int) { Log("Calc"); },
      [](int) { return S().message; },
      [](int) { return static_cast<int>(S().combinations.size()); },
      [](int, int i) { return S().combinations.at(i).first; },
      [](int, int i) { return S().combinations.at(i).second; },
      [](int) { return 3; },
      [](int, int i, std::vector<double>& f) { f.assign(3, i + 1.0); },
      [](int, int n) { Log(fmt::format("SetNumOfKombi({})", n)); },
      [](int, int i, const std::string& r) { Log(fmt::format("SetKombiStr({},{})", i, r)); },
      [](int, int i, const std::string& t) { Log(fmt::format("SetKombiTypStr({},{})", i, t)); },
      [](int, int a, int b, const std::string&) {
        Log(fmt::format("Protokoll({},{})", a, b));
        return 0;
      },
  };
  return api;
}

// Groups like those of the real generator's "EC", with three categories each
// where the real one has categories.
inline std::vector<Group> EcLikeGroups() {
  const std::vector<std::string> cats = {"K0", "K1", "K2"};
  return {{"ständig", 0, {}},
          {"veränderlich", 1, cats},
          {"veränderlich, alternativ", 2, cats},
          {"außergewöhnlich", 3, cats},
          {"ständig, Erdruhedruck", 4, {}}};
}

// Puts the fake in place for the objects made while it lives.
class Scope {
 public:
  explicit Scope(std::vector<Group> groups = EcLikeGroups()) {
    S() = State();
    S().groups = std::move(groups);
    previous_ = SetCombGenApi(&Api());
  }
  ~Scope() { SetCombGenApi(previous_); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  const CombGenApi* previous_;
};

// The recorded calls whose name is one of `names`, in order.
inline std::vector<std::string> Calls(std::initializer_list<std::string> names) {
  std::vector<std::string> out;
  for (const std::string& c : S().calls)
    for (const std::string& n : names)
      if (c.compare(0, n.size(), n) == 0 && (c.size() == n.size() || c[n.size()] == '(')) {
        out.push_back(c);
        break;
      }
  return out;
}

}  // namespace fake
