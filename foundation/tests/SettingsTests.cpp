/*
 * Checks how CRegSettings reads, defaults and stores program settings, and how InitColorScheme
 * turns them into colours. Tests usually plant registry values through the small helpers,
 * construct a CRegSettings and then compare what its getters return or what it wrote back. GetInt
 * and GetDouble also see values changed while the object lives. Questions to the user are answered
 * in advance, so Choices().Expect must come before the call that asks. The colour table is shared
 * by the whole process, and tests that call InitColorScheme use a fixture that puts it back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/choice/Choice.h"
#include "foundation/Registry.h"
#include "platform/rtfkit/RtfKitSettings.h"
#include "foundation/Settings.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::Choices;

namespace {

// Registry key names ignore case, so this spelling reaches the same key that the expected message
// and the exported file below write as Fermo2005.
const char* kSuiteKey = "software\\TEVO\\fermo2005";
const char* kStartKey = "software\\TEVO\\HomeSYS";

// Create must also succeed on a key that already exists, since tests write to the same key
// repeatedly. A failed ASSERT leaves this helper but not the calling test, which goes on with the
// value unset.
void PutString(HKEY root, const char* key, const char* name, const std::string& value) {
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(root));
  ASSERT_TRUE(reg.Create(key));
  ASSERT_TRUE(reg.SetStringValue(name, value));
}

// Stores a 4-byte number instead of text, always under the current user. Integer settings are
// accepted in both forms.
void PutDword(const char* key, const char* name, std::uint32_t value) {
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(reg.Create(key));
  ASSERT_TRUE(reg.SetDWORDValue(name, value));
}

// A key that cannot be opened gives an empty text without a failure, so compare the result with a
// non-empty expectation.
std::string GetString(const char* key, const char* name) {
  CRegistry reg;
  std::string v;
  if (reg.Connect(HKEY_CURRENT_USER) && reg.Open(key, KEY_READ)) reg.GetStringValue(name, v);
  return v;
}

}  // namespace

TEST(Settings, FreshRegistryGivesDefaultsAndCreatesKeys) {
  CRegSettings s;
  EXPECT_EQ(s.GetUserName(), "unbekannt");
  EXPECT_EQ(s.GetUserMaterialFile(), "user.material.dat");
  EXPECT_EQ(s.GetDefaultNorm(), "DIN");
  EXPECT_EQ(s.GetDisplayFlags(), 127);
  EXPECT_EQ(s.GetPositionListColumns(), 31);
  EXPECT_EQ(s.GetShowInfoScreen(), 1);
  EXPECT_DOUBLE_EQ(s.GetProgramVersion(), 2.42);
  // The drive "C:" of the stored default is the one root here.
  std::string project = "a.kvx";
  s.MakeProjectPath(project);
  EXPECT_EQ(project, "/a.kvx");

  // Looks at the registry directly, not through the settings object. Open is used because Create
  // would itself make the keys whose existence is being checked.
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
  EXPECT_TRUE(reg.Open(kStartKey, KEY_READ));
  EXPECT_TRUE(reg.Open(kSuiteKey, KEY_READ));
}

TEST(Settings, EveryConstructionLogsFiveLines) {
  { CRegSettings s; }
  const std::string log = pile::test::ReadFile(pile::test::ProgramRoot() / "startup.log");
  // Each line: "[dd.mm.yyyy / hh:mm:ss:mmmm] CRegSettings():N" (the stamp's
  // format is the log writer's own test).
  std::vector<std::string> numbers;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // The stamp takes 28 characters, with brackets at index 0 and 27, and a blank follows, so the
    // text starts at 29. The length is tested first because the indexing and substr below need it;
    // ASSERT stops the test before they run on a short line.
    ASSERT_EQ(line.size() > 29 && line[0] == '[' && line[27] == ']', true) << line;
    const std::string text = line.substr(29);
    ASSERT_EQ(text.rfind("CRegSettings():", 0), 0u) << line;
    // "CRegSettings():" is 15 characters long, which leaves just the number.
    numbers.push_back(text.substr(15));
  }
  // Comparing the whole list fixes the count and the order, and any additional line in the log
  // would fail too.
  EXPECT_EQ(numbers, (std::vector<std::string>{"29", "50", "66", "86", "121"}));
}

TEST(Settings, StoredValuesAreRead) {
  PutString(HKEY_CURRENT_USER, kStartKey, "Name", "Müller");
  PutString(HKEY_CURRENT_USER, kStartKey, "defaultNorm", "");
  PutString(HKEY_CURRENT_USER, kStartKey, "ProjectDir", "C:\\Projekte\\2026");
  PutDword(kSuiteKey, "dispFlags", 5);
  PutDword(kSuiteKey, "mainSplitterPos", 333);
  // Needed for the main splitter check as well: without this value the stored 333 would be dropped
  // in favour of 200, as the next test shows.
  PutDword(kSuiteKey, "leftTopSplitterPos", 111);
  CRegSettings s;
  EXPECT_EQ(s.GetUserName(), "Müller");
  EXPECT_EQ(s.GetDefaultNorm(), "DIN");  // an empty design code counts as none
  EXPECT_EQ(s.GetDisplayFlags(), 5);
  EXPECT_EQ(s.GetMainSplitterPos(), 333);
  EXPECT_EQ(s.GetLeftTopSplitterPos(), 111);
  // The stored folder is C:\Projekte\2026, yet this path lies inside it: the drive becomes the
  // root and backslashes become slashes. What remains is the part after the folder and its
  // separator.
  std::string path = "/Projekte/2026/pos/a.kvx";
  EXPECT_EQ(s.MakeProjectRelative(path), 1);
  EXPECT_EQ(path, "pos/a.kvx");
}

// leftTopSplitterPos decides whether the stored positions count. When it is missing, even the
// valid 333 is discarded and the whole set falls back to defaults.
TEST(Settings, WithoutLeftTopSplitterAllSplittersReset) {
  PutDword(kSuiteKey, "mainSplitterPos", 333);
  CRegSettings s;
  EXPECT_EQ(s.GetMainSplitterPos(), 200);
  EXPECT_EQ(s.GetLeftSplitterPos(), 540);
  EXPECT_EQ(s.GetLeftTopSplitterPos(), 210);
  // The reset also reaches the registry, where the value is written as text.
  EXPECT_EQ(GetString(kSuiteKey, "bLeftSplitterVertical"), "0");
}

TEST(Settings, GetIntReadsTextsAndNumbers) {
  CRegSettings s;
  // Leading digits are enough, so "12abc" gives 12. Text without a number gives the default 77,
  // not 0, and a number too large for int ends at 2147483647.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"12abc", 12}, {"abc", 77}, {" -5", -5}, {"", 77}, {"99999999999", 2147483647}};
  for (const auto& c : cases) {
    PutString(HKEY_CURRENT_USER, kSuiteKey, "probe", c.text);
    int v = 0;
    // An empty section name means the suite key itself. The value changes on each pass while s
    // stays alive, so GetInt has to read the registry on every call.
    s.GetInt("", "probe", &v, 77);
    EXPECT_EQ(v, c.expected) << c.text;
  }
  // A value stored as a 4-byte number reads as that number.
  PutDword(kSuiteKey, "probe", 1);
  int v = 0;
  s.GetInt("", "probe", &v, 77);
  EXPECT_EQ(v, 1);
  double d = 0;
  PutString(HKEY_CURRENT_USER, kSuiteKey, "ratio", "2.5e-1");
  s.GetDouble("", "ratio", &d, 9.0);
  EXPECT_DOUBLE_EQ(d, 0.25);
  // d still holds 0.25 from the call before, so 9.0 proves that the default is written for a
  // missing value.
  s.GetDouble("", "missing", &d, 9.0);
  EXPECT_DOUBLE_EQ(d, 9.0);
}

TEST(Settings, SetIntCreatesSectionAndStoresText) {
  CRegSettings s;
  // The section becomes a subkey and is created on demand. The number is stored as decimal text,
  // which GetInt then parses back.
  EXPECT_TRUE(s.SetInt("eTXT", "iZoom", 11));
  EXPECT_EQ(GetString("software\\TEVO\\fermo2005\\eTXT", "iZoom"), "11");
  int zoom = 0;
  s.GetInt("eTXT", "iZoom", &zoom, 9);
  EXPECT_EQ(zoom, 11);
  EXPECT_TRUE(s.SetDouble("", "faktor", 1.5));
  EXPECT_EQ(GetString(kSuiteKey, "faktor"), "1.5");
  std::string text;
  // The last argument replaces the suite key as the base; nothing was stored under it here, so the
  // default comes back.
  s.GetString("TXL", "TEVO Eingabe", &text, "deutsch", "software\\TEVO");
  EXPECT_EQ(text, "deutsch");
}

TEST(Settings, SetStringOnDamagedRegistryTellsTheUser) {
  // Constructed while the registry is still intact, so that the damage below affects just the
  // later SetInt.
  CRegSettings s;
  // Damage the user's hive: nothing can be opened or created any more.
  for (auto& e : fs::directory_iterator(pile::test::TempBase() / "registry"))
    if (e.path().filename().string().find("CURRENT_USER") != std::string::npos)
      pile::test::WriteFile(e.path(), "not a registry file\n");
  // The expected text names both the value and the full key with its section, and must be
  // registered before SetInt raises it.
  Choices().Expect("Fehler beim Anlegen des Registry-Schlüssels 'iZoom' in 'software\\TEVO\\Fermo2005\\eTXT'",
                   pile::choice::IDOK);
  EXPECT_FALSE(s.SetInt("eTXT", "iZoom", 11));
}

TEST(Settings, ExpandRegistryPlaceholder) {
  PutString(HKEY_LOCAL_MACHINE, "software\\a\\b", "Dir", "/opt/suite");
  PutString(HKEY_CURRENT_USER, "software\\a", "Dir", "/home/u");
  CRegSettings s;
  // Inside the brackets the part after the last backslash is the value name and the rest is the
  // key. HLM selects the machine's hive and HCU the user's; without either, the user's is taken. A
  // missing key leaves an empty text in place of the reference.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"no reference\\pi", "no reference\\pi"},
      {"[$HLM\\software\\a\\b\\Dir]\\pi", "/opt/suite\\pi"},
      {"[$HCU\\software\\a\\Dir]\\x", "/home/u\\x"},
      {"[$software\\a\\Dir]", "/home/u"},
      {"[$HLM\\software\\missing\\Dir]\\pi", "\\pi"},
      // Only the first reference is resolved.
      {"[$HCU\\software\\a\\Dir]+[$HLM\\software\\a\\b\\Dir]", "/home/u+[$HLM\\software\\a\\b\\Dir]"},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    s.ExpandRegistryPlaceholder(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

// Keeps the process-wide colour table as it was for the next test.
class SchemeColors : public ::testing::Test {
 protected:
  void TearDown() override { g_SchemeColors = saved_; }
  // Copied when the fixture object is built, before the test body runs. GoogleTest builds a new
  // one per test and calls TearDown even after a failed assertion.
  std::array<std::uint32_t, kSchemeColorCount> saved_ = g_SchemeColors;
};

TEST_F(SchemeColors, InitColorSchemeWithoutSettings) {
  ColorScheme scheme;
  // A value set by the caller beforehand; it must survive InitColorScheme, which fills in other
  // entries.
  scheme[0] = 0x123456;
  InitColorScheme(scheme);
  EXPECT_EQ(scheme[0], 0x123456u);
  EXPECT_EQ(scheme[10], 0xFF5A5Au);
  EXPECT_EQ(scheme[7], 0x4521B4u);
  EXPECT_EQ(scheme[11], 0x1E5584u);
  EXPECT_EQ(scheme[1], 0x876E3Au);
  EXPECT_EQ(scheme[8], 0x4521B4u);
  // InitColorScheme also updates the shared table, in which one scheme colour can feed several
  // entries: scheme[8] goes to both 19 and 20.
  EXPECT_EQ(g_SchemeColors[14], scheme[5]);
  EXPECT_EQ(g_SchemeColors[19], scheme[8]);
  EXPECT_EQ(g_SchemeColors[20], scheme[8]);
  EXPECT_EQ(g_SchemeColors[23], 0x10096DCu);
}

// Holds only while the table has its start-up contents, so a test that changes it must restore it.
// Entry 20 shows the difference: 0x4585B4 here, but 0x4521B4 after InitColorScheme without
// settings.
TEST(Settings, DefaultColourTableBeforeAnyPosition) {
  const ColorScheme defaults;
  for (int i = 0; i < ColorScheme::kCount; ++i) EXPECT_EQ(g_SchemeColors[i], defaults[i]) << i;
  EXPECT_EQ(g_SchemeColors[20], g_SchemeColors[19]);
  EXPECT_EQ(g_SchemeColors[20], 0x4585B4u);
}

TEST_F(SchemeColors, ColourSettingsFeedTheScheme) {
  CRegSettings s;
  // Stored as the decimal text 66051. InitColorScheme is not given s, so it has to fetch the
  // setting by itself; this one value then replaces scheme entries 1 and 3 and table entry 17.
  s.SetInt("", "rgb6", 0x010203);
  ColorScheme scheme;
  InitColorScheme(scheme);
  EXPECT_EQ(scheme[1], 0x010203u);
  EXPECT_EQ(scheme[3], 0x010203u);
  EXPECT_EQ(g_SchemeColors[17], 0x010203u);
}

TEST(Settings, ProgramVersionFromDeskHub) {
  const fs::path pi = pile::test::ProgramRoot() / "pi" / "DeskHub.pi";
  TD_HANDLE doc = TREEDOC_CreateDoc(pi.c_str());
  TREEDOC_SetDouble(TREEDOC_GetRootElement(doc), "progVersion", 3.15);
  // The version must be in the file before the settings object asks for it; otherwise the 3.15
  // expected below could not replace the default 2.42.
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  CRegSettings s;
  EXPECT_DOUBLE_EQ(s.GetProgramVersion(), 3.15);
}

TEST(Settings, StringStoreTextsAndSave) {
  std::string viewer = "/opt/viewer";
  // The prefix of the first argument gives the direction: "sets/" stores the second argument,
  // "gets/" fills it.
  ASSERT_TRUE(RTFKIT_Settings("sets/Lister", viewer));
  {
    CRegSettings s;
    EXPECT_EQ(s.GetViewerProgram(), "/opt/viewer");
    EXPECT_NE(s.GetReportTemplate().find("Standard Vorlage.rtf"), std::string::npos);
    s.AddRecentProject("/p/a");
    s.AddRecentProject("/p/b");
    // Differs from the first entry in case alone, so it replaces that entry, moves to the front
    // and keeps the new spelling. Two projects remain, not three.
    s.AddRecentProject("/P/A");
    std::vector<std::string> recent;
    EXPECT_EQ(s.GetRecentProjects(recent), 2);
    EXPECT_EQ(recent, (std::vector<std::string>{"/P/A", "/p/b"}));
    // With the flag set, the list is in the store once this block has ended, which is why the
    // second object can read it.
    s.SetSaveFlag(1);
  }
  std::string stored;
  EXPECT_TRUE(RTFKIT_Settings("gets/Customer0", stored));
  CRegSettings again;
  std::vector<std::string> recent;
  again.GetRecentProjects(recent);
  EXPECT_EQ(recent, (std::vector<std::string>{"/P/A", "/p/b"}));
  EXPECT_EQ(again.GetLeftTopSplitterPos(), 210);
}

TEST(Settings, ProjectDirAsksWhenMissing) {
  PutString(HKEY_CURRENT_USER, kStartKey, "ProjectDir", "/does/not/exist");
  CRegSettings s;
  const fs::path chosen = pile::test::TempBase() / "chosen";
  fs::create_directories(chosen);
  // The third argument is the folder the simulated user picks. It has to be registered before
  // GetProjectDir, which asks because the stored folder does not exist.
  Choices().Expect("Wählen Sie bitte das Verzeichnis", pile::choice::IDOK, chosen.string());
  EXPECT_EQ(s.GetProjectDir(), chosen.string());
  EXPECT_EQ(s.GetProjectDir(), chosen.string());  // asks once only
}

TEST(Settings, ProjectDirFallsBackToMachineThenDocuments) {
  PutString(HKEY_CURRENT_USER, kStartKey, "ProjectDir", "/does/not/exist");
  const fs::path machine = pile::test::TempBase() / "machine";
  fs::create_directories(machine);
  PutString(HKEY_LOCAL_MACHINE, kStartKey, "ProjectDir", machine.string());
  {
    CRegSettings s;
    // No answer has been prepared, as the machine-wide folder is taken without a question when the
    // user's own is missing.
    EXPECT_EQ(s.GetProjectDir(), machine.string());
  }
  // Removes the folder but leaves its registry value, so both stored paths now lead nowhere. The
  // new object below is needed because a folder once found is remembered.
  fs::remove(machine);
  CRegSettings s;
  // Cancelling the question leads to the last fallback, the user's Documents folder, which must
  // exist afterwards.
  Choices().Expect("Verzeichnis", pile::choice::IDCANCEL);
  const std::string dir = s.GetProjectDir();
  EXPECT_EQ(dir, (pile::test::TempBase() / "user" / "Documents").string());
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST(Settings, CollectSystemInfo) {
  const fs::path work = pile::test::TempBase() / "work";
  fs::create_directories(work);
  // currentUser.reg and version.dat are written to the current directory and read back from there
  // below.
  fs::current_path(work);
  pile::test::WriteFile(pile::test::ProgramRoot() / "prog" / "x.so", "12345");
  CRegSettings s;
  s.SetInt("", "bAddInfo", 0);
  std::vector<std::string> info;
  s.CollectSystemInfo(info);
  // ASSERT, because the next lines index into the list. With bAddInfo at 0 there is no question
  // and the list stays at three entries.
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[1], "user.material.dat");
  EXPECT_EQ(info[2], (pile::test::ProgramRoot() / "userProfil.pfdb").string());

  s.SetInt("", "bAddInfo", 1);
  info.clear();
  Choices().Expect("Systeminformationen", pile::choice::IDOK);
  s.CollectSystemInfo(info);
  // Agreeing to the question adds four entries to the three from before.
  ASSERT_EQ(info.size(), 7u);
  EXPECT_EQ(info.back(), "version.dat");
  const std::string reg = pile::test::ReadFile(work / "currentUser.reg");
  EXPECT_NE(reg.find("[HKEY_CURRENT_USER\\SOFTWARE\\TEVO\\Fermo2005]"), std::string::npos) << reg;
  // The quoted 1 shows a text value; a 4-byte number would appear as dword: in a .reg file.
  EXPECT_NE(reg.find("\"bAddInfo\"=\"1\""), std::string::npos);
  const std::string version = pile::test::ReadFile(work / "version.dat");
  // The 5 is the size in bytes of the file written above, padded on the left with blanks.
  EXPECT_NE(version.find("        5 x.so"), std::string::npos) << version;
}
