// The state of one generator session and the two halves of the work on
// it: forming the combinations and writing the protocols.
#pragma once
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/combine/Catalogue.h"

namespace combgen {

struct Action {
  int einw = 0;
  int group = 0;
  int category = 0;
  int flag = 0;
};

struct Combination {
  const char* check = nullptr;  // the type text, unless `type` was set from outside
  std::string type;
  std::string rule;
  std::string Type() const { return check ? std::string(check) : type; }
};

struct Session {
  std::string normName;
  const Norm* norm = nullptr;
  int currentGroup = -1;
  std::map<std::string, double> variables;
  bool noGammaPsi = false;
  std::map<int, int> loadCases;  // load case -> action, in load-case order
  std::vector<Action> actions;   // in the order defined
  std::unordered_map<int, size_t> actionIndex;
  std::array<bool, 16> enabled{};
  // The most combinations one check may form (0: only the generator's
  // own cap); the caller's limit, known before anything is formed.
  int maxPerCheck = 0;
  std::vector<Combination> results;
  std::string message;

  double Variable(const char* name, double fallback) const {
    const auto it = variables.find(name);
    return it == variables.end() ? fallback : it->second;
  }
  const Group* GroupAt(int g) const {
    return norm && g >= 0 && g < static_cast<int>(norm->groups.size()) ? &norm->groups[g] : nullptr;
  }
  const Check* CheckAt(int c) const {
    return norm && c >= 0 && c < 16 && norm->checks[c].name ? &norm->checks[c] : nullptr;
  }
};

// Partial factors of a check as the session's variables set them:
// permanent favourable/unfavourable, group 4 unfavourable, variable, accidental.
struct Factors {
  double gInf, gSup, e0Sup, q, a;
};
Factors CheckFactors(const Session& s, const Check& c);

// Forms the combinations (or refuses with a message).
void Calculate(Session& s);

// The factor protocol and the rules protocol as RTF bodies.
std::string GammaPsiProtocol(const Session& s);
std::string RulesProtocol(const Session& s);

// "1.35", "0.875": two decimals, three when the third is needed.
std::string FormatFactor(double f);

}  // namespace combgen
