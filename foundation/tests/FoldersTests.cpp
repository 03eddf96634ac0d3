// Tests of the folder functions, the current-folder guard and fingerprints.
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/base/Env.h"
#include "foundation/FingerPrint.h"
#include "foundation/Folders.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test.
class ScopedEnv {
 public:
  // Copies the old value, because setenv and unsetenv may invalidate what getenv returned. A null
  // value clears the variable. The name is kept as a pointer and has to outlive the object, as
  // string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
      had_ = true;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Runs however the scope is left, so a failed ASSERT does not pass the changed setting on to
  // later tests.
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  // Separates a variable that was unset from one that was set but empty.
  bool had_ = false;
};

// Gives the path only; each test creates the folders it needs.
fs::path Base() { return pile::test::TempBase() / "folders"; }

}  // namespace

TEST(FoldersTest, ProgramFoldersComeFromTheProgramTree) {
  EXPECT_EQ(GetProgramRootDir(), pile::test::ProgramRoot().string());
  EXPECT_EQ(GetProgramDir(), (pile::test::ProgramRoot() / "prog").string());

  // No trailing separator, whatever the setting holds.
  const std::string root = pile::test::ProgramRoot().string();
  // The temporary string may end with this statement, since setenv copies its value.
  ScopedEnv env("PILE_PROGRAM_ROOT", (root + "/").c_str());
  EXPECT_EQ(GetProgramRootDir(), root);
  EXPECT_EQ(GetProgramDir(), root + "/prog");
}

TEST(FoldersTest, WithoutSettingTheRootIsAboveTheExecutablesFolder) {
  ScopedEnv env("PILE_PROGRAM_ROOT", nullptr);
  const fs::path exe = pile::env::ExecutablePath();
  EXPECT_EQ(GetProgramDir(), exe.parent_path().string());
  // One level above the program folder, matching the layout with "prog" below the root.
  EXPECT_EQ(GetProgramRootDir(), exe.parent_path().parent_path().string());
}

TEST(FoldersTest, SuiteDataFoldersFallBackToTheRoot) {
  CCurrentDirGuard guard;
  fs::create_directories(Base());
  // The relative folder "ab" is created and looked up from here.
  fs::current_path(Base());
  const std::string root = GetProgramRootDir();
  const std::string common = (Base() / "common").string();
  const std::string data = (Base() / "data").string();
  fs::create_directories(common);
  fs::create_directories(data);
  fs::create_directories("ab/tevo");  // below a base of only 2 characters
  pile::test::WriteFile(Base() / "filebase" / "tevo", "a file counts too");

  {
    ScopedEnv dirs("XDG_DATA_DIRS", (common + ":/usr/share").c_str());
    // The first entry of the colon-separated list counts.
    EXPECT_EQ(GetCommonAppDataDir(), common);
    EXPECT_EQ(GetCommonDataDir(), root);
    fs::create_directories(common + "/tevo");
    // The same call gave the root a moment ago, so the folder is looked up anew and not
    // remembered.
    EXPECT_EQ(GetCommonDataDir(), common + "/tevo");
  }
  {
    ScopedEnv dirs("XDG_DATA_DIRS", "ab");
    // ab/tevo exists, yet the root is returned: a base of two characters is too short to be used.
    EXPECT_EQ(GetCommonDataDir(), root);
  }
  {
    ScopedEnv dirs("XDG_DATA_DIRS", (Base() / "filebase").c_str());
    EXPECT_EQ(GetCommonDataDir(), (Base() / "filebase" / "tevo").string());
  }
  {
    ScopedEnv dirs("XDG_DATA_DIRS", nullptr);
    EXPECT_EQ(GetCommonAppDataDir(), "/usr/local/share");
  }
  {
    ScopedEnv home("XDG_DATA_HOME", data.c_str());
    EXPECT_EQ(GetUserAppDataDir(), data);
    EXPECT_EQ(GetAppDataDir(), root);
    fs::create_directories(data + "/local/tevo");
    // The user's folder lies one level deeper, below "local", than the common one.
    EXPECT_EQ(GetAppDataDir(), data + "/local/tevo");
  }
  {
    ScopedEnv home("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(GetUserAppDataDir(), std::string(std::getenv("HOME")) + "/.local/share");
  }
  EXPECT_EQ(GetCommonDocumentsDir(), "");
  EXPECT_EQ(GetProgramFilesX86Dir(), "");
}

TEST(FoldersTest, CurrentFolder) {
  CCurrentDirGuard guard;
  fs::create_directories(Base());
  fs::current_path(Base());
  EXPECT_EQ(GetCurrentDir(), Base().string());
  fs::current_path("/");
  // The root keeps its slash, although other folders are given without a trailing separator.
  EXPECT_EQ(GetCurrentDir(), "/");
}

TEST(FoldersTest, TempFolder) {
  const fs::path tmp = Base() / "tmp";
  fs::create_directories(tmp);
  {
    ScopedEnv env("TMPDIR", (tmp.string() + "/").c_str());
    EXPECT_EQ(GetTempDir(), tmp.string());
  }
  {
    ScopedEnv env("TMPDIR", (Base() / "missing").c_str());
    // The failure is reported to the user as well as by the empty result, so an answer has to be
    // ready.
    pile::test::Choices().Expect("GetTempPath() failed!", pile::choice::IDOK);
    EXPECT_EQ(GetTempDir(), "");
    ASSERT_EQ(pile::test::Choices().Asked().size(), 1u);
    EXPECT_EQ(pile::test::Choices().Asked()[0].text, "GetTempPath() failed!");
  }
}

TEST(FoldersTest, GuardRestoresTheFolderWhenTheScopeIsLeftEarly) {
  // Restores the folder for later tests; the guard under test is the one inside the lambda.
  CCurrentDirGuard outer;
  fs::create_directories(Base() / "inner");
  fs::current_path(Base());
  auto leaveEarly = [] {
    CCurrentDirGuard guard;
    fs::current_path(Base() / "inner");
    // Unwinding destroys the inner guard, which has to change back before the exception is caught.
    throw std::runtime_error("early");
  };
  EXPECT_THROW(leaveEarly(), std::runtime_error);
  EXPECT_EQ(fs::current_path(), Base());
}

TEST(FingerPrintTest, StartsZeroAndComparesAllSixteenBytes) {
  CFingerPrint a, b;
  for (unsigned char byte : a.m_data) EXPECT_EQ(byte, 0);
  EXPECT_TRUE(a.IsZero());
  EXPECT_EQ(a, b);
  // First, middle and last byte: a comparison that stops early would miss one of them.
  for (int i : {0, 5, 15}) {
    CFingerPrint c;
    c.m_data[i] = 0x80;
    EXPECT_NE(a, c) << i;
    EXPECT_FALSE(c.IsZero()) << i;
    CFingerPrint copy = c;
    EXPECT_EQ(copy, c) << i;
  }
}
