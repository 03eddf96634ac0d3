// A solver and report library for the tests of the calculation run. Its
// behaviour follows the string "testMode" of the position's "input":
//   "" or "ok"   a result with "abbruch" 0 and one curve record
//   "abort"      a result with "abbruch" 1
//   "none"       no result at all
//   "results"    the result under the name "results"
//   "badrecord"  besides the good record, one whose "data" comes before
//                "dataLength"
//   "failed"     a result with "abbruch" 0 whose summary has a check not met
// Each result records the version of the method, as the wall's solver's do.
// Every call is counted in the root ("testSolverCalls", "testReportCalls"),
// with the flag it got and whether "rtfFiles" held the preface.
#include <strings.h>

#include <cstring>
#include <string>

#include "platform/docstore/TREEDOC.h"
#include "platform/solver/MethodVersion.h"

namespace {

void Count(TD_HANDLE root, const char* name) { TREEDOC_SetInt(root, name, TREEDOC_GetInt(root, name) + 1); }

// As the wall's report library: the output goes with the document.
void WriteOutput(TD_HANDLE doc, const char* text) {
  std::string path = TREEDOC_GetCompleteFileName(doc);
  if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".kvx") == 0) path.resize(path.size() - 4);
  TREEDOC_WriteDocFile(doc, (path + ".rtf").c_str(), text, static_cast<int64_t>(std::strlen(text)));
}

void AddCurve(TD_HANDLE parent, const char* title, bool dataFirst) {
  const TD_HANDLE rec = TREEDOC_AddChildElement(parent, title);
  const float data[] = {0.0f, 2.0f, 1.0f, -2.0f, 2.0f, 1.0f};
  TREEDOC_SetString(rec, "title", title);
  TREEDOC_SetString(rec, "unit", "kNm");
  if (dataFirst) TREEDOC_SetBinData(rec, "data", sizeof data, data, 1);
  TREEDOC_SetInt(rec, "dataLength", 3);
  if (!dataFirst) TREEDOC_SetBinData(rec, "data", sizeof data, data, 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void Calc(TD_HANDLE doc, int flag) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  Count(root, "testSolverCalls");
  TREEDOC_SetInt(root, "testSolverFlag", flag);
  const TD_HANDLE rtfFiles = TREEDOC_FindFirstChild(root, "rtfFiles");
  TREEDOC_SetInt(root, "testSawPreface", TREEDOC_GetBinDataLength(rtfFiles, "vardef") > 0 ? 1 : 0);
  const std::string mode = TREEDOC_GetString(TREEDOC_FindFirstChild(root, "input"), "testMode");
  if (mode == "none") return;
  const TD_HANDLE result = TREEDOC_AddChildElement(root, mode == "results" ? "results" : "result");
  pile::solver::RecordMethodVersion(result);
  TREEDOC_SetInt(result, "abbruch", mode == "abort" ? 1 : 0);
  TREEDOC_SetString(result, "message", mode == "abort" ? "Abbruch: Eingabe unvollständig" : "Berechnung erfolgreich");
  TREEDOC_SetInt(result, "nNode", 3);
  AddCurve(TREEDOC_AddChildElement(result, "verlauf"), "Moment", false);
  if (mode == "badrecord") AddCurve(result, "Kaputt", true);
  if (mode == "failed" || mode == "ok" || mode.empty()) {
    const TD_HANDLE summary = TREEDOC_AddChildElement(result, "zusammenfassung");
    TREEDOC_SetInt(summary, "nicht_erfuellt", mode == "failed" ? 1 : 0);
    const TD_HANDLE check = TREEDOC_AddChildElement(summary, "nachweis");
    TREEDOC_SetString(check, "name", "Vertikalkomponente");
    TREEDOC_SetDouble(check, "ausnutzung", mode == "failed" ? 1.45 : 0.5);
    TREEDOC_SetInt(check, "erfuellt", mode == "failed" ? 0 : 1);
    if (mode == "failed")
      TREEDOC_SetString(result, "message", "Berechnung abgeschlossen, Nachweis nicht erfüllt: Vertikalkomponente (Ausnutzung 1.45).");
  }
  if (flag) WriteOutput(doc, "{\\rtf1 solver}");
}

extern "C" __attribute__((visibility("default"))) void Report(TD_HANDLE doc, int flag) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  Count(root, "testReportCalls");
  TREEDOC_SetInt(root, "testReportFlag", flag);
  WriteOutput(doc, "{\\rtf1 report}");
}
