// What the tests of the position data base share: a small position class,
// a test program installed in the temporary program root (pi file and the
// test solver library), and a catcher for log lines.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/BaseData.h"
#include "platform/choice/Choice.h"
#include "host/PlauCtrlV2.h"
#include "progdb/ProgDB.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace pile::test {

// A position of the test program "TEST"/"T1". Its input carries "testMode"
// (what the test solver does) and "value" (to change the input).
class TestPosition : public CBaseData {
 public:
  TestPosition() {
    m_strProgName = "TEST";
    m_strModuleName = "T1";
    m_bPlauV2 = true;
    InitAnnotations({{0, "var", ""}, {1, "steu", ""}});
  }

  int CheckPlausibility(std::vector<std::string>* messages, int) override {
    ++checks;
    if (messages) *messages = plainMessages;
    return plainMessages.empty() ? 1 : 0;
  }
  bool CheckPlausibilityV2(CPlauCtrlV2* items, int) override {
    ++checks;
    if (throwInCheck) throw std::runtime_error("Prüfung gescheitert");
    for (const std::string& w : warnings) items->AddItem(CPlauCtrlV2::kWarning, w, 2, nullptr, 1, 2);
    for (const std::string& e : errors) items->AddItem(CPlauCtrlV2::kError, e, 3, nullptr, 2, 1);
    return errors.empty();
  }
  void WriteData(TD_HANDLE doc) override {
    CBaseData::WriteData(doc);
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
    TREEDOC_SetString(input, "testMode", mode.c_str());
    TREEDOC_SetDouble(input, "value", value);
  }
  void DrawSystem2D(int) override { ++drawn2D; }

  std::string mode;
  double value = 1.0;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  std::vector<std::string> plainMessages;
  bool throwInCheck = false;
  int checks = 0;
  int drawn2D = 0;
};

// Writes the pi file of "TEST"/"T1" (solver "TestSolver.dll"/"Calc", with
// the report routine "Report" of the same library when asked) and copies
// the test solver into the program folder.
inline void InstallTestProgram(bool withReport, double version = 1.5) {
  namespace fs = std::filesystem;
  const fs::path root = ProgramRoot();
  fs::create_directories(root / "pi");
  fs::create_directories(root / "prog");
  fs::copy_file(PILE_TEST_SOLVER, root / "prog" / "libTestSolver.so", fs::copy_options::overwrite_existing);
  const TD_HANDLE pi = TREEDOC_CreateDoc((root / "pi" / "Test.pi").c_str());
  const TD_HANDLE r = TREEDOC_GetRootElement(pi);
  TREEDOC_SetString(r, "shortProgName", "TEST");
  TREEDOC_SetString(r, "progName", "Testprogramm");
  TREEDOC_SetString(r, "shortModuleName", "T1");
  TREEDOC_SetString(r, "moduleName", "Testmodul");
  TREEDOC_SetInt(r, "progType", 0);
  TREEDOC_SetInt(r, "bModularisieren", 1);
  TREEDOC_SetDouble(r, "progVersion", version);
  const TD_HANDLE itf = TREEDOC_AddChildElement(r, "interface");
  TREEDOC_SetString(itf, "calcDLLName", "TestSolver.dll");
  TREEDOC_SetString(itf, "calcProcName", "Calc");
  TREEDOC_SetString(itf, "rtfDLLName", withReport ? "TestSolver.dll" : "");
  TREEDOC_SetString(itf, "rtfProcName", withReport ? "Report" : "");
  TREEDOC_AddChildElement(r, "icon");
  TREEDOC_SetInt(TREEDOC_AddChildElement(r, "additionalFiles"), "num", 0);
  TREEDOC_SaveDoc(pi);
  TREEDOC_CloseDoc(pi);
}

// Collects the log lines while it lives.
class LogCatcher {
 public:
  LogCatcher() {
    pile::choice::SetLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCatcher() { pile::choice::SetLogSink(nullptr); }
  LogCatcher(const LogCatcher&) = delete;
  LogCatcher& operator=(const LogCatcher&) = delete;
  bool Contains(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

inline int RootInt(TD_HANDLE doc, const char* name) { return TREEDOC_GetInt(TREEDOC_GetRootElement(doc), name); }

}  // namespace pile::test
