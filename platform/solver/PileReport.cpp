// libPileReport.so: the wall's report routine. Called with flag 1 it writes
// the report file beside the position document from the document's input
// and results, with the diagrams as pictures; it changes nothing in the
// document.
#include <cstdint>

#include "platform/solver/DiagramPictures.h"
#include "platform/solver/Report.h"
#include "platform/docstore/TREEDOC.h"

extern "C" __attribute__((visibility("default"))) void PileReport(uint32_t document, int flag) {
  if (flag != 1) return;
  // Nothing may leave the routine: the caller is C and ignores the result.
  try {
    const pile::solver::PlotDiagramPainter diagrams;
    pile::solver::WriteReport(document, nullptr, nullptr, &diagrams);
  } catch (...) {
  }
}
