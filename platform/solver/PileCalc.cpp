// libPileCalc.so: the wall's solver routine, called by the module with the
// position document. It reads "input", writes "result" and, with flag 1
// (output wanted and no report library named), the report file too.
#include <cstdint>
#include <exception>
#include <string>

#include "platform/solver/Report.h"
#include "platform/solver/ResultWriter.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

extern "C" __attribute__((visibility("default"))) void PileCalc(uint32_t document, int flag) {
  using namespace pile::solver;
  // Nothing may leave the routine: the caller is C and ignores the result.
  try {
    const WallInput in = ReadWallInput(document);
    const WallResult res = Solve(in);
    WriteResult(document, res, in.output.alleLastfaelle);
    if (flag == 1) WriteReport(document, &res);
  } catch (const std::exception& e) {
    try {
      WriteAbort(document, std::string("Berechnung abgebrochen: interner Fehler im Rechenkern (") + e.what() + ").");
    } catch (...) {
    }
  } catch (...) {
    try {
      WriteAbort(document, "Berechnung abgebrochen: interner Fehler im Rechenkern.");
    } catch (...) {
    }
  }
}
