// A report formula's call of a macro function beside 1 000, 20 000 and
// 200 000 other globals: by another spelling than the function's own
// (`@drei()` for `Drei`, found through the case-blind index of names) and,
// as the anchor, by its own. The time per call should not grow with the
// globals: the index is built once, not after every call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/macros/MacroRun.h"

namespace {

// Every call is charged to the session's time; here the calls of a whole
// benchmark run must not use it up.
struct Unlimited {
  Unlimited() : old(pile::macros::SetCommandTimeLimit(std::chrono::hours(24))) {}
  ~Unlimited() { pile::macros::SetCommandTimeLimit(old); }
  std::chrono::milliseconds old;
};

void CallBeside(benchmark::State& state, const char* statement) {
  const Unlimited unlimited;
  const MACRO_SESSION s = MACRORUN_StartSession();
  MACRORUN_AddMacro(s, "for i = 1, " + std::to_string(state.range(0)) +
                           " do _G['v' .. i] = i end function Drei() return 3 end");
  if (!MACRORUN_GetLastError(s, nullptr, nullptr).empty()) {
    state.SkipWithError(MACRORUN_GetLastError(s, nullptr, nullptr).c_str());
    MACRORUN_EndSession(s);
    return;
  }
  for (auto _ : state) {
    if (MACRORUN_Execute(s, statement) != 3.0) {
      state.SkipWithError(MACRORUN_GetLastError(s, nullptr, nullptr).c_str());
      break;
    }
  }
  state.counters["globals"] = static_cast<double>(state.range(0));
  MACRORUN_EndSession(s);
}

void BM_CallByAnotherSpelling(benchmark::State& state) { CallBeside(state, "drei()"); }
void BM_CallByItsOwnSpelling(benchmark::State& state) { CallBeside(state, "Drei()"); }

BENCHMARK(BM_CallByAnotherSpelling)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallByItsOwnSpelling)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
