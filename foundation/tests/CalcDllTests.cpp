// Tests of the solver-routine loader with a real library.
#include <dlfcn.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>

#include <libintl.h>

#include <gtest/gtest.h>

#include "foundation/CalcDll.h"
#include "foundation/TranslatedFormat.h"
#include "platform/base/Env.h"
#include "platform/translate/TXL.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::Choices;

namespace {

constexpr const char* kCallError = "Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht gerechnet werden!";

class CalcDllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installed_ = pile::env::ProgramDir() / "libCalcFixture.so";
    // Copied beside and renamed: overwriting a loaded library in place would
    // change the code under its earlier loads.
    const fs::path fresh = installed_.string() + ".new";
    fs::copy_file(PILE_CALC_FIXTURE, fresh, fs::copy_options::overwrite_existing);
    fs::rename(fresh, installed_);
    // Held by the test, so the library and its call record outlive each CCalcDLL.
    handle_ = ::dlopen(installed_.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << ::dlerror();
    calls_ = reinterpret_cast<int (*)(std::uint32_t*, int*)>(::dlsym(handle_, "PileFixtureCalls"));
    ASSERT_NE(calls_, nullptr);
  }
  void TearDown() override {
    if (handle_) ::dlclose(handle_);
  }

  // Messages shown so far.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& q : Choices().Asked()) texts.push_back(q.text);
    return texts;
  }

  fs::path installed_;
  void* handle_ = nullptr;
  int (*calls_)(std::uint32_t*, int*) = nullptr;
};

}  // namespace

TEST_F(CalcDllTest, CallsTheRoutineOfTheLibraryInTheProgramFolder) {
  const int before = calls_(nullptr, nullptr);
  {
    CCalcDLL calc("CalcFixture.dll", "PileFixtureCalc");
    EXPECT_TRUE(calc.HasRoutine());
    calc.Calc(77, 3);
  }
  std::uint32_t doc = 0;
  int flag = 0;
  EXPECT_EQ(calls_(&doc, &flag), before + 1);
  EXPECT_EQ(doc, 77u);
  EXPECT_EQ(flag, 3);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CalcDllTest, MissingRoutineShowsOnlyTheRoutineMessage) {
  Choices().Expect("Die Funktion", pile::choice::IDOK);
  CCalcDLL calc("CalcFixture.dll", "NoSuchRoutine");
  EXPECT_FALSE(calc.HasRoutine());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Die Funktion 'NoSuchRoutine' in der dll 'CalcFixture.dll' wurde nicht gefunden!"});

  Choices().Expect("Fehler beim Aufruf", pile::choice::IDOK);
  calc.Calc(1, 0);
  EXPECT_EQ(Shown().back(), kCallError);
}

TEST_F(CalcDllTest, MissingLibraryShowsOnlyTheLibraryMessage) {
  Choices().Expect("Die dll", pile::choice::IDOK);
  CCalcDLL calc("NoSuchSolver.dll", "PileFixtureCalc");
  EXPECT_FALSE(calc.HasRoutine());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Die dll 'NoSuchSolver.dll' wurde nicht gefunden!"});
  ASSERT_EQ(Choices().Asked().size(), 1u);
  EXPECT_EQ(Choices().Asked()[0].type & pile::choice::MB_TYPEMASK, pile::choice::MB_OK);
}

TEST_F(CalcDllTest, AnExceptionOfTheRoutineIsCaughtAndReported) {
  for (const char* routine : {"PileFixtureThrow", "PileFixtureThrowInt"}) {
    CCalcDLL calc("CalcFixture.dll", routine);
    ASSERT_TRUE(calc.HasRoutine()) << routine;
    Choices().Expect("Fehler in der Rechenroutine.", pile::choice::IDOK);
    calc.Calc(5, 0);
    EXPECT_EQ(Shown().back(), "Fehler in der Rechenroutine.") << routine;
  }
  EXPECT_EQ(Choices().Asked().size(), 2u);
}

TEST_F(CalcDllTest, HostProgramRoutineIsFoundByName) {
  // The host program exports its routine; a library loaded with global
  // scope stands in for it here.
  void* global = ::dlopen(installed_.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
  ASSERT_NE(global, nullptr);
  const int before = calls_(nullptr, nullptr);
  for (const char* host : {"fermo2005.exe", "FERMO2005.EXE", "Fermo2005.Exe"}) {
    CCalcDLL calc(host, "PileFixtureHostCalc");
    EXPECT_TRUE(calc.HasRoutine()) << host;
    calc.Calc(9, 1);
  }
  EXPECT_EQ(calls_(nullptr, nullptr), before + 3);
  EXPECT_TRUE(Shown().empty());
  ::dlclose(global);
}

// In the host program's branch nothing is shown at construction: a routine
// that cannot be used is reported once, by the call.
TEST_F(CalcDllTest, HostProgramRefusesAnAddress) {
  for (const char* routine : {"1A2B3C", "0x1a2b3c", "deadBEEF", " 42 "}) {
    Choices().Reset();
    CCalcDLL calc("FERMO2005.EXE", routine);
    EXPECT_FALSE(calc.HasRoutine()) << routine;
    EXPECT_TRUE(Shown().empty()) << routine;
    Choices().Expect("Fehler beim Aufruf", pile::choice::IDOK);
    calc.Calc(1, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{kCallError}) << routine;
  }
}

TEST_F(CalcDllTest, HostProgramWithoutTheRoutine) {
  CCalcDLL calc("fermo2005.exe", "NotExportedAnywhere");
  EXPECT_FALSE(calc.HasRoutine());
  EXPECT_TRUE(Shown().empty());
  Choices().Expect("Fehler beim Aufruf", pile::choice::IDOK);
  calc.Calc(1, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{kCallError});
}

TEST_F(CalcDllTest, MessagesPassThroughTheCatalogue) {
  // The catalogue goes where the domain is bound: the translation library
  // binds it once per process, perhaps below an earlier test's root. A
  // language of its own, since a catalogue looked up in vain stays unseen.
  pile::Translate("fermo_i_common", "CalcDLL", "Die dll '%s' wurde nicht gefunden!");
  const char* bound = bindtextdomain("fermo_i_common", nullptr);
  ASSERT_NE(bound, nullptr);
  const fs::path dir = fs::path(bound) / "zz" / "LC_MESSAGES";
  fs::create_directories(dir);
  // The second translation does not fit its arguments: the German text is
  // shown rather than failing.
  const fs::path po = pile::test::WriteFile(
      pile::test::TempBase() / "calc.po",
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgid \"Die dll '%s' wurde nicht gefunden!\"\nmsgstr \"The library '%s' was not found!\"\n\n"
      "msgid \"Die Funktion '%s' in der dll '%s' wurde nicht gefunden!\"\nmsgstr \"Routine %d missing\"\n\n"
      "msgid \"Fehler %d in %s\"\nmsgstr \"Error %d\"\n\n"
      "msgid \"Wert %.*f\"\nmsgstr \"Value %.*f\"\n\n"
      "msgid \"Wert %f\"\nmsgstr \"Value %.*f\"\n");
  const auto built = pile::process::RunAndWait({"msgfmt", "-o", (dir / "fermo_i_common.mo").string(), po.string()});
  if (!built.started) GTEST_SKIP() << "msgfmt is not installed";
  ASSERT_EQ(built.exitCode, 0);
  setenv("LANGUAGE", "zz", 1);
  ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);

  Choices().Expect("The library", pile::choice::IDOK);
  { CCalcDLL calc("Missing.dll", "PileFixtureCalc"); }
  Choices().Expect("Die Funktion", pile::choice::IDOK);
  { CCalcDLL calc("CalcFixture.dll", "NoSuchRoutine"); }
  EXPECT_EQ(Shown(), (std::vector<std::string>{"The library 'Missing.dll' was not found!",
                                                "Die Funktion 'NoSuchRoutine' in der dll 'CalcFixture.dll' wurde nicht gefunden!"}));
  // Every message filled in: a translation that lost a conversion or added
  // one gives way to the German text, as does one whose width or precision
  // is out of range (then the German text too is given unfilled).
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "CalcDLL", "Fehler %d in %s", 3, std::string("Wand")),
            "Fehler 3 in Wand");
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "CalcDLL", "Wert %.*f", 2, 1.5), "Value 1.50");
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "CalcDLL", "Wert %.*f", -1, 1.5), "Wert %.*f");
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "CalcDLL", "Wert %f", 1.5), "Wert 1.500000");
  unsetenv("LANGUAGE");
  std::setlocale(LC_MESSAGES, "C");
}
