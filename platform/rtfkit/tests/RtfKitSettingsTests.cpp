// The kit's settings store: verbs, defaults, texts kept exactly, damaged
// files refused, texts of other processes seen, atomic rewrites.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/base/AtomicFile.h"
#include "platform/rtfkit/RtfKitSettings.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Gives each test a store of its own: the folder is named after the running test, and the
// environment variable points the kit there. SetUp only names the folder and does not create it.
class RtfKitSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pile::test::TempBase() / "kit" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    setenv("PILE_REGISTRY_DIR", dir_.c_str(), 1);
  }
  // The text is taken by value because RTFKIT_Settings wants a changeable string, the same
  // argument through which a read hands back its result.
  static bool Store(const std::string& key, std::string text) { return RTFKIT_Settings("sets/" + key, text); }
  // Drops the call's result: where nothing is found the text still holds dflt, so callers pass a
  // default that differs from the stored text.
  static std::string Read(const std::string& verbKey, const std::string& dflt) {
    std::string text = dflt;
    RTFKIT_Settings(verbKey, text);
    return text;
  }
  fs::path dir_;
};

}  // namespace

TEST_F(RtfKitSettings, MissingKeysLeaveTheDefault) {
  std::string text = "C:\\prog\\joindoc.exe";
  EXPECT_FALSE(RTFKIT_Settings("gets/Lister", text));
  EXPECT_EQ(text, "C:\\prog\\joindoc.exe");
  EXPECT_FALSE(fs::exists(pile::rtfkit::SettingsPath())) << "reading writes nothing";
  // From here a file exists but lacks the key asked for, the second way a read can find nothing.
  ASSERT_TRUE(Store("Customer0", "TEVO GmbH"));
  EXPECT_FALSE(RTFKIT_Settings("gets/Customer1", text));
  EXPECT_EQ(text, "C:\\prog\\joindoc.exe");
}

TEST_F(RtfKitSettings, TheVerbIsNotPartOfTheKey) {
  ASSERT_TRUE(Store("Vorlage", "C:\\Daten\\Standard Vorlage.rtf"));
  const struct {
    const char* verbKey;
    const char* expected;
  } cases[] = {
      {"gets/Vorlage", "C:\\Daten\\Standard Vorlage.rtf"},
      {"gets/vorlage", "C:\\Daten\\Standard Vorlage.rtf"},
      {"vorlage", "C:\\Daten\\Standard Vorlage.rtf"},  // no verb: a read
      {"gets/sets/Vorlage", "dflt"},
      {"gets/Vorlage2", "dflt"},
  };
  // Keys match whatever their case, and only the first verb is cut off: "gets/sets/Vorlage" looks
  // for a key "sets/Vorlage", which nobody stored.
  for (const auto& c : cases) EXPECT_EQ(Read(c.verbKey, "dflt"), c.expected) << c.verbKey;

  // A second spelling writes the same entry, which keeps its first spelling.
  ASSERT_TRUE(Store("VORLAGE", "D:\\neu.rtf"));
  EXPECT_EQ(Read("gets/Vorlage", ""), "D:\\neu.rtf");
  const std::string file = pile::test::ReadFile(pile::rtfkit::SettingsPath());
  // The backslash of D:\neu.rtf stands single in the file, not doubled as an escape.
  EXPECT_NE(file.find("\"Vorlage\"=\"D:\\neu.rtf\""), std::string::npos) << file;
  EXPECT_EQ(file.find("VORLAGE"), std::string::npos) << file;
}

TEST_F(RtfKitSettings, TextsAreKeptExactly) {
  const std::string texts[] = {
      "",  "Ingenieurbüro Müller & Partner", "Tel. 0049 \"89\" 100%", "two\nlines\r\n", "tab\there",
      std::string(1000, 'x'),  // longer than the kit's 255-byte buffer
  };
  int i = 0;
  for (const std::string& t : texts) {
    const std::string key = "Customer" + std::to_string(i++);
    ASSERT_TRUE(Store(key, t));
    EXPECT_EQ(Read("gets/" + key, "dflt"), t);
  }
  // Stored texts survive; a stored empty text is not "nothing stored".
  EXPECT_EQ(Read("gets/Customer0", "dflt"), "");
}

// The three texts fail by a wrong first line, a quote left open, and one key stored twice, since
// Lister and lister are the same key.
TEST_F(RtfKitSettings, DamagedFileIsNeitherReadNorOverwritten) {
  const std::string damaged[] = {
      "not the settings file\n",
      "pile rtfkit settings 1\n\"Lister\"=\"unterminated\n",
      "pile rtfkit settings 1\n\"Lister\"=\"a\"\n\"lister\"=\"b\"\n",
  };
  for (const std::string& text : damaged) {
    const fs::path file = pile::test::WriteFile(pile::rtfkit::SettingsPath(), text);
    EXPECT_EQ(Read("gets/Lister", "dflt"), "dflt") << text;
    std::string value = "new";
    EXPECT_FALSE(RTFKIT_Settings("sets/Lister", value)) << text;
    EXPECT_EQ(pile::test::ReadFile(file), text);
  }
  // A refused write must leave the folder as it was, so a leftover temporary file would show up in
  // this list.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"RTFKIT.settings.txt"}) << "no temporary files";
}

TEST_F(RtfKitSettings, TextsOfAnotherProcessAreSeen) {
  ASSERT_TRUE(Store("Lister", "old"));
  // Reading before the fork makes this process see the old text first, so a copy kept in memory
  // would show up below.
  EXPECT_EQ(Read("gets/Lister", ""), "old");
  const pid_t pid = ::fork();
  // The child leaves by _exit, so it runs none of the exit handlers inherited from the test
  // program; its exit status alone carries the result.
  if (pid == 0) ::_exit(Store("Lister", "new") && Store("Customer4", "Zeile 5") ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Read("gets/Lister", ""), "new");
  EXPECT_EQ(Read("gets/Customer4", ""), "Zeile 5");
}

TEST_F(RtfKitSettings, FailedWriteIsReported) {
  // A regular file stands where a folder is needed, which fails for root too, unlike missing write
  // permission.
  const fs::path blocker = pile::test::WriteFile(dir_ / "blocker", "x");
  setenv("PILE_REGISTRY_DIR", (blocker / "sub").c_str(), 1);
  std::string text = "x";
  EXPECT_FALSE(RTFKIT_Settings("sets/Lister", text));
  EXPECT_FALSE(RTFKIT_Settings("gets/Lister", text));
}
