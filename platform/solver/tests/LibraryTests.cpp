// The two libraries as the module loads them: one exported routine each,
// called with the document handle and the flag.
#include <QCoreApplication>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "testsupport/TestSupport.h"
#include "platform/solver/tests/WallDocs.h"

namespace fs = std::filesystem;
using Routine = void (*)(uint32_t, int);

namespace {

// Holds one dlopen handle for a scope. Copying is deleted because two owners would call dlclose
// twice on it. Routine pointers taken through Symbol must not be called after this object ends, so
// the tests keep both in the same scope.
class Library {
 public:
  // RTLD_NOW binds undefined functions at load, so a missing one gives a null handle here instead
  // of a failure at the first call.
  explicit Library(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  // With glibc a null handle equals RTLD_DEFAULT, and dlsym would then search the whole process;
  // the check turns a failed load into a plain nullptr.
  void* Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
  bool Loaded() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

std::string WholeFingerprint(TD_HANDLE doc) { return walltest::FingerprintOf(TREEDOC_GetRootElement(doc)); }

}  // namespace

TEST(Libraries, ExportTheirRoutineAndNothingElse) {
  const Library calc(PILE_CALC_LIBRARY), report(PILE_REPORT_LIBRARY);
  ASSERT_TRUE(calc.Loaded()) << dlerror();
  ASSERT_TRUE(report.Loaded()) << dlerror();
  EXPECT_NE(calc.Symbol("PileCalc"), nullptr);
  EXPECT_NE(report.Symbol("PileReport"), nullptr);
  // dlsym on a handle also looks through the libraries it depends on, so a null here also shows
  // that neither library pulls in the other.
  EXPECT_EQ(calc.Symbol("PileReport"), nullptr);
  EXPECT_EQ(report.Symbol("PileCalc"), nullptr);
  // Code of the internal libraries and of pile_base stays inside.
  for (const char* hidden : {"_ZN4pile6solver5SolveERKNS0_9WallInputE",
                             "_ZN4pile6solver9RtfEscapeB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE",
                             "_ZN4pile13OutputFileForB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEES3_"}) {
    // These names encode the parameter types, so they have to follow a change of those signatures
    // to keep checking the real functions.
    EXPECT_EQ(calc.Symbol(hidden), nullptr) << hidden;
    EXPECT_EQ(report.Symbol(hidden), nullptr) << hidden;
  }
}

TEST(Libraries, SolverWritesResultsAndWithFlagOneTheReport) {
  const Library calc(PILE_CALC_LIBRARY);
  // dlsym returns an untyped address, so nothing but the Routine alias states the signature; it
  // has to match the exported function.
  const auto routine = reinterpret_cast<Routine>(calc.Symbol("PileCalc"));
  ASSERT_NE(routine, nullptr);
  const fs::path pos = pile::test::TempBase() / "Baugrube.kvx";
  walltest::Wall w;
  w.system = 1;
  w.module = "G2";
  const TD_HANDLE doc = walltest::BuildDoc(w, pos.string());
  // Taken before the first run and compared after both, since solving may add results but must
  // leave the input subtree as it was.
  const std::string input = walltest::FingerprintOf(walltest::Find(doc, "input"));

  routine(doc, 0);
  ASSERT_NE(walltest::Find(doc, "result/geometrie"), 0u);
  EXPECT_NEAR(TREEDOC_GetDouble(walltest::Find(doc, "result/geometrie"), "t_cal"), 3.2124360, 1e-6);
  EXPECT_EQ(walltest::FingerprintOf(walltest::Find(doc, "input")), input);
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "Baugrube.rtf")) << "flag 0: no report";

  routine(doc, 1);
  EXPECT_EQ(walltest::FingerprintOf(walltest::Find(doc, "input")), input);
  const std::string text = walltest::WaitingReport(doc);
  EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(text.find("74.12\\'a0kN/\\u8288?m"), std::string::npos);
  TREEDOC_CloseDoc(doc);

  // Handles that are no document are refused without harm.
  routine(0, 1);
  // doc keeps its old value after TREEDOC_CloseDoc, so this passes a stale handle where the call
  // before passes zero. The test passes if both return.
  routine(doc, 1);
}

TEST(Libraries, ReportLibraryWritesTheFileAndLeavesTheDocumentAlone) {
  const Library report(PILE_REPORT_LIBRARY), calc(PILE_CALC_LIBRARY);
  const auto write = reinterpret_cast<Routine>(report.Symbol("PileReport"));
  const auto solve = reinterpret_cast<Routine>(calc.Symbol("PileCalc"));
  ASSERT_NE(write, nullptr);
  ASSERT_NE(solve, nullptr);
  const fs::path pos = pile::test::TempBase() / "Wand.kvx";
  const TD_HANDLE doc = walltest::BuildDoc(walltest::Wall{}, pos.string());
  // Flag 0 puts results into the document without asking for a report, so the empty check after
  // write(doc, 0) starts from a clear state.
  solve(doc, 0);
  const std::string preface = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Vorspann mit Variablen\\par}";
  const TD_HANDLE files = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "rtfFiles");
  TREEDOC_SetBinData(files, "vardef", static_cast<int>(preface.size()), preface.data(), 1);
  // Taken after the solver and the preface have changed the document, so the later comparison
  // covers the two write calls alone.
  const std::string before = WholeFingerprint(doc);

  write(doc, 0);
  EXPECT_EQ(walltest::WaitingReport(doc), "") << "only flag 1 asks for output";
  write(doc, 1);
  const std::string text = walltest::WaitingReport(doc);
  EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(text.find("Vorspann mit Variablen"), std::string::npos);
  EXPECT_NE(text.find("7.33\\'a0m"), std::string::npos);
  // A program without windows has no QGuiApplication: the diagrams are
  // drawn all the same, and the library starts no application.
  EXPECT_NE(text.find("\\pngblip"), std::string::npos);
  EXPECT_EQ(text.find("Die Diagramme ("), std::string::npos);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(WholeFingerprint(doc), before);
  TREEDOC_CloseDoc(doc);
  write(0, 1);
  write(doc, 1);
}
