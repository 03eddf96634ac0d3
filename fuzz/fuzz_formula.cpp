// Arbitrary bytes as a formula: evaluated as text, through the compiled
// form (which must agree bit for bit, warnings included, also through a
// run of parsers holding the same variables, as the variable definitions
// link theirs) and typed into a value, against a small chain of variables;
// and as the macro a report's
// formulas call (@f(...)): loaded into a sandbox and f called, within
// short limits that every run keeps whatever its code does (a run that
// does not end is a hang libFuzzer reports). The dictionary fuzz_formula.dict
// and the seeds bring the table, string and utf8 libraries in.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/Double.h"
#include "foundation/FormulaCompiler.h"
#include "foundation/Parser.h"
#include "platform/choice/Choice.h"
#include "platform/macros/MacroRun.h"

namespace {

// The variables of the root of a chain and of its leaf.
void Define(CTEVOParser& root, CTEVOParser& leaf) {
  root.SetVariable("Gruppe\\a", "A", "m", 1.5);
  root.SetVariable("b", "B", "kN", -2.0);
  root.SetVariable("zero", "", "", 0.0);
  leaf.SetVariable("a", "near", "m", 3.0);
  leaf.SetVariable("h1e", "", "", 7.0);
  leaf.SetVariable("big", "", "", 1e308);
}

CTEVOParser& Chain() {
  static CTEVOParser root, leaf;
  static const bool ready = (leaf.SetParent(&root), Define(root, leaf), true);
  (void)ready;
  return leaf;
}

// The chain's variables through a run of parsers: the first one's "a"
// hidden by the last one's, as the leaf's hides the root's.
CTEVOParser& RunOfParsers() {
  static CTEVOParser base, first, last;
  static const bool ready = (CTEVOParser::LinkRun({&first, &last}, &base), Define(base, last),
                             first.SetVariable("a", "far", "m", 9.0), true);
  (void)ready;
  return last;
}

bool SameWarnings(const CTEVOParser& p, const std::vector<CTEVOParser::CParserWarning>& w) {
  const auto& v = p.GetWarnings();
  if (v.size() != w.size()) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].type != w[i].type || v[i].text != w[i].text) return false;
  return true;
}

// The bytes as a document macro in a session of its own, in one command,
// and its function f called as a formula calls it.
void AsMacro(std::string_view text) {
  const MACRO_SESSION session = MACRORUN_StartSession();
  {
    const pile::macros::CommandBudget command;
    MACRORUN_AddMacro(session, text);
    MACRORUN_Execute(session, "f( 2.5, \"Wand\")");
    MACRORUN_GetStrResult(session);
    MACRORUN_GetLastError(session, nullptr, nullptr);
  }
  MACRORUN_EndSession(session);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Short limits, so that many inputs run; what the macros log goes nowhere.
  pile::macros::SetTimeLimit(std::chrono::milliseconds(50));
  pile::macros::SetCommandTimeLimit(std::chrono::milliseconds(100));
  pile::choice::SetLogSink([](const std::string&) {});
  // The angle unit is read from the registry: never the user's own.
  static char dir[] = "/tmp/pile-fuzz-formula-XXXXXX";
  if (mkdtemp(dir)) {
    setenv("PILE_REGISTRY_DIR", dir, 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CTEVOParser& parser = Chain();

  std::srand(7);
  double plain = 0.0;
  const int plainOk = parser.Evaluate(std::string_view(text), &plain);
  const auto plainWarnings = parser.GetWarnings();

  pile::formula::FormulaCache cache(text);
  for (int round = 0; round < 2; ++round) {
    std::srand(7);
    double compiled = 0.0;
    const int compiledOk = parser.Evaluate(cache, text, &compiled);
    if (compiledOk != plainOk || (plainOk && std::memcmp(&compiled, &plain, sizeof plain) != 0) ||
        !SameWarnings(parser, plainWarnings))
      __builtin_trap();
  }
  std::srand(7);
  double viaRun = 0.0;
  CTEVOParser& run = RunOfParsers();
  const int runOk = run.Evaluate(cache, text, &viaRun);
  if (runOk != plainOk || (plainOk && std::memcmp(&viaRun, &plain, sizeof plain) != 0) ||
      !SameWarnings(run, plainWarnings))
    __builtin_trap();
  // A text is well formed exactly when it compiles.
  if (!cache.Program() && plainOk) __builtin_trap();

  CDouble value(1.0, &parser);
  std::string error;
  const std::string typed = text.substr(0, text.find('\0'));
  if (value.SetText(typed.c_str(), &error) == 0 && (value.IsValue() != 1 || value.GetValue() != 1.0))
    __builtin_trap();
  value.GetValue();
  value.GetText();
  CDouble copy = value;
  (void)(copy == value);

  AsMacro(text);
  return 0;
}
