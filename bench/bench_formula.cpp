// Formula evaluation: typical engineering formulas read through CDouble and
// CTEVOParser against muparser, and the cost of
// an evaluation against the number of variables in the parser chain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Double.h"
#include "foundation/Parser.h"

#include <muParser.h>

namespace {

struct Variable {
  const char* name;
  double value;
};

// Both parsers are filled from this one table, so they calculate with the same numbers.
const Variable kVariables[] = {
    {"h", 6.5},  {"t", 3.2}, {"gamma", 19.0}, {"gammaw", 10.0}, {"ka", 0.33}, {"kp", 3.0},   {"c", 5.0},
    {"q", 10.0}, {"phi", 0.52}, {"delta", 0.35}, {"a", 1.7},   {"b", 2.9},   {"d", 0.8},    {"e0", 0.05},
};

// Typical formulas of 5 to 50 tokens, each in this system's syntax and in
// muparser's ("," between arguments, "?:" for if, "ln" for the natural
// logarithm, brackets where "^" groups from the left here and from the
// right there).
struct Formula {
  // The two texts of an entry must mean the same calculation; CheckSameValues compares their
  // results before anything is timed.
  const char* pile;
  const char* mu;
};

// The last entry shows the grouping: with b = 2.9, b^2^0.5 read from the left is (b^2)^0.5 = 2.9,
// while read from the right it would be about 4.51. In the entry ending in ">= 10" the comparison
// applies to the whole sum, about 2.0, so its value is 0.
const Formula kFormulas[] = {
    {"h*gamma*ka", "h*gamma*ka"},
    {"0.5*gamma*h^2*ka - 2*c*h*sqrt(ka)", "0.5*gamma*h^2*ka - 2*c*h*sqrt(ka)"},
    {"max(h*ka; t*kp)*1.35 + q*1.5", "max(h*ka, t*kp)*1.35 + q*1.5"},
    {"if(h > 5; h*1.2; h*0.8) + d/2", "(h > 5 ? h*1.2 : h*0.8) + d/2"},
    {"sqrt(a^2 + b^2)*cos(phi) - e0*sin(phi)", "sqrt(a^2 + b^2)*cos(phi) - e0*sin(phi)"},
    {"(gamma - gammaw)*t + gamma*(h - t) + q", "(gamma - gammaw)*t + gamma*(h - t) + q"},
    {"ka*exp(-2*delta*tan(phi))", "ka*exp(-2*delta*tan(phi))"},
    {"((h + t)*gamma*ka - 2*c*sqrt(ka))*(1 + 0.1*e0) / (1 - 0.3*kp/10)",
     "((h + t)*gamma*ka - 2*c*sqrt(ka))*(1 + 0.1*e0) / (1 - 0.3*kp/10)"},
    {"min(max(a*b; c); d*10) + a^2/b - c*d >= 10", "min(max(a*b, c), d*10) + a^2/b - c*d >= 10"},
    {"log10(q) + abs(h - t)*ka^2 + (h > t && q < 100)", "log10(q) + abs(h - t)*ka^2 + (h > t && q < 100)"},
    {"log(q*ka) + tanh(delta) - 1.5e-3*gamma", "ln(q*ka) + tanh(delta) - 1.5e-3*gamma"},
    {"0.5*gamma*(h+t)^2*ka - 2*c*(h+t)*sqrt(ka) + q*ka*h - gammaw*t^2/2 + b^2^0.5*d",
     "0.5*gamma*(h+t)^2*ka - 2*c*(h+t)*sqrt(ka) + q*ka*h - gammaw*t^2/2 + (b^2)^0.5*d"},
};
constexpr int kFormulaCount = static_cast<int>(std::size(kFormulas));

// Filled once on first use and then shared by the check and the benchmarks. The variables are
// stored under a "Werte\" prefix, while the formulas use the bare names.
CTEVOParser& EngineeringParser() {
  static CTEVOParser parser = [] {
    CTEVOParser p;
    for (const Variable& v : kVariables) p.SetVariable(std::string("Werte\\") + v.name, "", "", v.value);
    return p;
  }();
  return parser;
}

// ---------------------------------------------------------------------------
// Against muparser

void BM_TextToValue_Pile(benchmark::State& state) {
  // The formula goes in as text on every pass, so whatever the parser does with the text is part
  // of the measured time.
  CTEVOParser& parser = EngineeringParser();
  for (auto _ : state) {
    for (const Formula& f : kFormulas) {
      double r = 0;
      parser.Evaluate(f.pile, &r);
      benchmark::DoNotOptimize(r);
    }
  }
  // One item is one formula, so the reported rate is formulas per second and not passes over the
  // table.
  state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_TextToValue_Pile);

void BM_RepeatedRead_Pile(benchmark::State& state) {
  CTEVOParser& parser = EngineeringParser();
  // Texts are set before the loop; only GetValue is timed. The values keep using the parser behind
  // the pointer, which is static and outlives them.
  std::vector<CDouble> values;
  for (const Formula& f : kFormulas) {
    CDouble d(0.0, &parser);
    d.SetText(f.pile);
    values.push_back(d);
  }
  for (auto _ : state) {
    for (const CDouble& d : values) benchmark::DoNotOptimize(d.GetValue());
  }
  state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_RepeatedRead_Pile);

// muparser stores the address of each variable, not its value. The static map keeps those doubles
// alive, and map nodes do not move.
std::map<std::string, double>& MuVariables() {
  static std::map<std::string, double> vars = [] {
    std::map<std::string, double> m;
    for (const Variable& v : kVariables) m[v.name] = v.value;
    return m;
  }();
  return vars;
}

void DefineMuVariables(mu::Parser& p) {
  // The binding must be a reference: &value has to point into the map, not at a copy that ends
  // with the loop step.
  for (auto& [name, value] : MuVariables()) p.DefineVar(name, &value);
}

void BM_TextToValue_MuParser(benchmark::State& state) {
  mu::Parser p;
  DefineMuVariables(p);
  for (auto _ : state) {
    for (const Formula& f : kFormulas) {
      // Setting an expression discards the compiled form, so each Eval here parses again, unlike
      // in BM_RepeatedRead_MuParser.
      p.SetExpr(f.mu);
      benchmark::DoNotOptimize(p.Eval());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_TextToValue_MuParser);

void BM_RepeatedRead_MuParser(benchmark::State& state) {
  // A muparser object holds one expression, so each formula gets its own parser to keep its
  // compiled form between reads.
  std::vector<std::unique_ptr<mu::Parser>> parsers;
  for (const Formula& f : kFormulas) {
    auto p = std::make_unique<mu::Parser>();
    DefineMuVariables(*p);
    p->SetExpr(f.mu);
    p->Eval();  // the first Eval compiles
    parsers.push_back(std::move(p));
  }
  for (auto _ : state) {
    for (auto& p : parsers) benchmark::DoNotOptimize(p->Eval());
  }
  state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_RepeatedRead_MuParser);

// Both sides must compute the same values before they are timed.
bool CheckSameValues() {
  bool ok = true;
  mu::Parser p;
  DefineMuVariables(p);
  for (const Formula& f : kFormulas) {
    double ours = NAN;
    if (!EngineeringParser().Evaluate(f.pile, &ours)) {
      std::fprintf(stderr, "fails here: %s\n", f.pile);
      ok = false;
      // Goes on with the next formula, so one run lists every mismatch.
      continue;
    }
    p.SetExpr(f.mu);
    double theirs = p.Eval();
    // The tolerance is relative above 1 and absolute below: a result of 100 may differ by 1e-10, a
    // result of 0.01 by 1e-12.
    if (std::fabs(ours - theirs) > 1e-12 * std::max(1.0, std::fabs(ours))) {
      std::fprintf(stderr, "differs: %s = %.17g, muparser %.17g\n", f.pile, ours, theirs);
      ok = false;
    }
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Against the size of the chain: `count` variables spread over `depth`
// parsers; the formula reads variables of the root, so every lookup walks
// the whole chain.

struct Chain {
  // Ordered from root to leaf. Holding the parsers by pointer keeps their addresses fixed when the
  // vector grows or the Chain is moved, which the parent links rely on.
  std::vector<std::unique_ptr<CTEVOParser>> parsers;
  CTEVOParser& Leaf() { return *parsers.back(); }
};

Chain MakeChain(int count, int depth) {
  Chain c;
  for (int i = 0; i < depth; ++i) {
    c.parsers.push_back(std::make_unique<CTEVOParser>());
    if (i > 0) c.parsers[i]->SetParent(c.parsers[i - 1].get());
  }
  // Deals the variables out in turn: with depth 5, v0 and v5 go to the root and v1 to its child;
  // v5 has the value 2.5.
  for (int i = 0; i < count; ++i)
    c.parsers[i % depth]->SetVariable("Gruppe\\v" + std::to_string(i), "Wert", "m", i * 0.5);
  // These 14 come on top of count, so the run with vars = 10 holds 24 variables in all.
  for (const Variable& v : kVariables) c.parsers[0]->SetVariable(v.name, "", "", v.value);
  return c;
}

// With the table's values this is about 132.45 - 37.34 + 10 = 105.11.
const char* const kChainFormula = "0.5*gamma*h^2*ka - 2*c*h*sqrt(ka) + max(q;d)";

void BM_ChainText(benchmark::State& state) {
  Chain chain = MakeChain(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    double r = 0;
    chain.Leaf().Evaluate(kChainFormula, &r);
    benchmark::DoNotOptimize(r);
  }
}
// Six runs, each number of variables with each depth. At depth 1 the leaf is also the root, which
// gives the baseline without parent steps.
BENCHMARK(BM_ChainText)->ArgsProduct({{10, 1000, 10000}, {1, 5}})->ArgNames({"vars", "depth"});

void BM_ChainRead(benchmark::State& state) {
  Chain chain = MakeChain(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // d refers to the leaf, so chain is declared first and thereby destroyed after it.
  CDouble d(0.0, &chain.Leaf());
  d.SetText(kChainFormula);
  for (auto _ : state) benchmark::DoNotOptimize(d.GetValue());
}
BENCHMARK(BM_ChainRead)->ArgsProduct({{10, 1000, 10000}, {1, 5}})->ArgNames({"vars", "depth"});

// A variable changes before every read, so each read finds its names anew.
void BM_ChainReadAfterChange(benchmark::State& state) {
  Chain chain = MakeChain(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  CDouble d(0.0, &chain.Leaf());
  d.SetText(kChainFormula);
  double q = 10.0;
  for (auto _ : state) {
    chain.parsers[0]->SetVariable("q", "", "", q);
    benchmark::DoNotOptimize(d.GetValue());
  }
}
BENCHMARK(BM_ChainReadAfterChange)->ArgsProduct({{10, 1000, 10000}, {1, 5}})->ArgNames({"vars", "depth"});

// Prints the runs as usual and keeps their CPU times for the ratios (the
// wall-clock time of a busy machine would blur them).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The base class still prints the table. Times are stored under the full benchmark name, and a
  // later run of the same name replaces the earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // The angle unit is read from the registry: use an empty one (radians).
  char dir[] = "/tmp/pile-bench-XXXXXX";
  // mkdtemp writes the real name into dir. If it fails, the environment stays as it was and
  // nothing is removed at the end.
  const bool ownRegistry = mkdtemp(dir) != nullptr;
  // Must come before CheckSameValues, which creates the first parser. The last argument replaces a
  // value already set.
  if (ownRegistry) setenv("PILE_REGISTRY_DIR", dir, 1);

  benchmark::Initialize(&argc, argv);
  // A mismatch ends the program with code 1 before any timing, since a ratio between different
  // calculations would mean nothing.
  if (!CheckSameValues()) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* ours, const char* theirs) {
    auto a = reporter.times.find(ours), b = reporter.times.find(theirs);
    // A command-line filter can leave out either benchmark; then no ratio is printed. The last
    // test prevents a division by zero.
    if (a == reporter.times.end() || b == reporter.times.end() || a->second <= 0) return;
    // Their time over ours: 400 ns against 200 ns prints 2.00.
    std::printf("%-28s / %-28s = %.2f (above 1: faster than muparser)\n", theirs, ours, b->second / a->second);
  };
  // The names must match the registered functions exactly, otherwise the lookup finds nothing and
  // the line is silently missing.
  ratio("BM_TextToValue_Pile", "BM_TextToValue_MuParser");
  ratio("BM_RepeatedRead_Pile", "BM_RepeatedRead_MuParser");
  benchmark::Shutdown();
  std::error_code ec;
  if (ownRegistry) std::filesystem::remove_all(dir, ec);
  return 0;
}
