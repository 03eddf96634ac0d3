// libFuzzer target: arbitrary bytes as a wall position document, read by the
// solver's input reader and checked; an input the check lets through is
// solved, its result written and reported. Nothing may crash, and a run
// either refuses with a message or gives finite values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzDocFiles.h"
#include "platform/solver/Report.h"
#include "platform/solver/ResultWriter.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzDocFiles paths("fuzz-wallinput");
  paths.WriteInput(data, size);
  const TD_HANDLE doc = TREEDOC_OpenDoc(paths.in.c_str());
  if (!doc) return 0;
  using namespace pile::solver;
  const WallInput in = ReadWallInput(doc);
  const WallResult r = Solve(in);
  if (r.abbruch == 0) {
    if (r.cases.empty()) std::abort();
    for (double v : {r.tCal, r.tGes, r.deltaT})
      if (!std::isfinite(v)) std::abort();
  } else if (r.message.empty()) {
    std::abort();
  }
  WriteResult(doc, r, true);
  const std::string text = BuildReport(in, &r, "");
  if (text.rfind("{\\rtf1", 0) != 0) std::abort();
  TREEDOC_CloseDoc(doc);
  return 0;
}
