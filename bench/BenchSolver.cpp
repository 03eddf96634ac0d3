// A stand-in solver for the calculation-run benchmark: writes a result with
// 50 curves of 2000 points, as a solver with fine output does.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"

// Replaces the document's result with a fixed successful outcome: status first, then check
// summary, geometry and curves. No input value is read, so the output is the same for each
// position. C linkage and default visibility keep the function findable by its plain name in the
// shared library.
extern "C" __attribute__((visibility("default"))) void BenchCalc(uint32_t doc, int /*flag*/) {
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // Clears earlier results first, so a repeated run does not pile up further results and curves.
  TREEDOC_DeleteAllElements(root, "result");
  TD_HANDLE result = TREEDOC_AddChildElement(root, "result");
  TREEDOC_SetInt(result, "abbruch", 0);
  TREEDOC_SetString(result, "message", "Berechnung erfolgreich abgeschlossen.");
  // Every check met, as the real solver records it.
  TD_HANDLE summary = TREEDOC_AddChildElement(result, "zusammenfassung");
  TREEDOC_SetInt(summary, "nicht_erfuellt", 0);
  TD_HANDLE check = TREEDOC_AddChildElement(summary, "nachweis");
  TREEDOC_SetString(check, "name", "Erdwiderstand");
  TREEDOC_SetDouble(check, "ausnutzung", 1.0);
  TREEDOC_SetInt(check, "erfuellt", 1);
  TD_HANDLE geo = TREEDOC_AddChildElement(result, "geometrie");
  TREEDOC_SetDouble(geo, "t_cal", 2.5);
  TREEDOC_SetDouble(geo, "delta_t", 0.3);
  TREEDOC_SetDouble(geo, "t_ges", 2.8);
  TREEDOC_SetDouble(geo, "massgebende_LK", 1);
  constexpr int kPoints = 2000;
  // Holds x and y interleaved, 4000 floats; each curve overwrites all of them.
  std::vector<float> data(2 * kPoints);
  for (int r = 0; r < 50; ++r) {
    TD_HANDLE rec = TREEDOC_AddChildElement(result, "kurve");
    TREEDOC_SetString(rec, "title", ("Verlauf " + std::to_string(r)).c_str());
    TREEDOC_SetString(rec, "unit", "kNm");
    TREEDOC_SetInt(rec, "type", 0);
    TREEDOC_SetInt(rec, "resType", -1);
    TREEDOC_SetInt(rec, "dataLength", kPoints);
    for (int i = 0; i < kPoints; ++i) {
      // x runs from 0 to 1999 * 0.005 = 9.995.
      data[2 * i] = static_cast<float>(i * 0.005);
      // r shifts the phase by r radians, so the curves differ.
      data[2 * i + 1] = static_cast<float>(100.0 * std::sin(i * 0.01 + r));
    }
    // The size is in bytes, 4000 * 4 = 16000 per curve, whereas dataLength counts points.
    TREEDOC_SetBinData(rec, "data", static_cast<int>(data.size() * sizeof(float)), data.data(), 1);
  }
}
