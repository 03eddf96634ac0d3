// The combination generator at 10, 100 and 1000 actions: one permanent
// action with its favourable variant, the rest variable with one load case
// each, checks 0, 6 and 9.
//   shape 0 (a): all of category H (psi0 = 0) but three, so rules stay
//     short; the time per combination should not grow with the actions.
//   shape 1 (b): all of category A; every rule holds every load case, so
//     the time per written term should not grow.
// Anchor: formatting the same terms with fmt::format_to.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <charconv>
#include <string>
#include <vector>

#include "platform/combine/COMBGEN.h"

namespace {

constexpr int kKatA = 0, kKatH = 7;

int MakeSession(int actions, int shape) {
  const int s = COMBGEN_StartSession();
  COMBGEN_SetNorm(s, "EC");
  COMBGEN_DefEinw(s, 1, 0, 0, 1);
  COMBGEN_SetLastfall(s, 1, 1);
  for (int a = 2; a <= actions; ++a) {
    const int category = shape == 1 || a <= 4 ? kKatA : kKatH;
    COMBGEN_DefEinw(s, a, 1, category, 0);
    COMBGEN_SetLastfall(s, a, a);
  }
  for (int check : {0, 6, 9}) COMBGEN_EnableNachweis(s, check, 1);
  return s;
}

size_t CountTerms(const std::string& rule) {
  size_t n = rule.empty() ? 0 : 1;
  for (size_t p = rule.find(" + "); p != std::string::npos; p = rule.find(" + ", p + 3)) ++n;
  return n;
}

void BM_Generator(benchmark::State& state) {
  const int s = MakeSession(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t combinations = 0, terms = 0, bytes = 0;
  for (auto _ : state) {
    COMBGEN_Calc(s);
    combinations = static_cast<size_t>(COMBGEN_GetNumOfKombi(s));
    terms = bytes = 0;
    for (int i = 0; i < static_cast<int>(combinations); ++i) {
      const std::string type = COMBGEN_GetKombiTypStr(s, i);
      const std::string rule = COMBGEN_GetKombiStr(s, i);
      terms += CountTerms(rule);
      bytes += type.size() + rule.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  using C = benchmark::Counter;
  state.counters["combinations"] = static_cast<double>(combinations);
  state.counters["terms"] = static_cast<double>(terms);
  state.counters["per_combination"] = C(static_cast<double>(combinations), C::kIsIterationInvariantRate | C::kInvert);
  state.counters["per_term"] = C(static_cast<double>(terms), C::kIsIterationInvariantRate | C::kInvert);
  COMBGEN_CloseSession(s);
}

// The same terms as the generator wrote them, formatted afresh.
void BM_FormatAnchor(benchmark::State& state) {
  const int s = MakeSession(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  COMBGEN_Calc(s);
  std::vector<std::vector<std::pair<double, int>>> rules;
  size_t terms = 0;
  for (int i = 0; i < COMBGEN_GetNumOfKombi(s); ++i) {
    const std::string rule = COMBGEN_GetKombiStr(s, i);
    std::vector<std::pair<double, int>> parsed;
    size_t pos = 0;
    while (pos < rule.size()) {
      size_t end = rule.find(" + ", pos);
      if (end == std::string::npos) end = rule.size();
      const size_t star = rule.find("*(", pos);
      double f = 0;
      int lf = 0;
      std::from_chars(rule.data() + pos, rule.data() + star, f);
      std::from_chars(rule.data() + star + 2, rule.data() + end - 1, lf);
      parsed.emplace_back(f, lf);
      pos = end + 3;
    }
    terms += parsed.size();
    rules.push_back(std::move(parsed));
  }
  COMBGEN_CloseSession(s);
  std::string out;
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& rule : rules) {
      out.clear();
      for (size_t k = 0; k < rule.size(); ++k)
        fmt::format_to(std::back_inserter(out), "{}{:.2f}*({})", k ? " + " : "", rule[k].first, rule[k].second);
      bytes += out.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  using C = benchmark::Counter;
  state.counters["combinations"] = static_cast<double>(rules.size());
  state.counters["terms"] = static_cast<double>(terms);
  state.counters["per_combination"] = C(static_cast<double>(rules.size()), C::kIsIterationInvariantRate | C::kInvert);
  state.counters["per_term"] = C(static_cast<double>(terms), C::kIsIterationInvariantRate | C::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int shape : {0, 1})
    for (int actions : {10, 100, 1000}) b->Args({actions, shape});
  b->ArgNames({"actions", "shape"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_Generator)->Apply(Sizes);
BENCHMARK(BM_FormatAnchor)->Apply(Sizes);

BENCHMARK_MAIN();
