// Folder paths, file tests, path splitting, the stop watch, date and time
// texts, the tokenizer and digit/number extraction, string lookups, builders
// and the user-interface one-liners.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/FileFunctions.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Plain string form of a path for the functions under test. On Linux it holds "/" separators, so
// the tests add backslashes by hand where they need them.
std::string Native(const fs::path& p) { return p.string(); }

// Adds the clock parts to midnight UTC of the given day, which gives a fixed time point whose
// texts do not depend on when the test runs.
sys_time<milliseconds> At(year_month_day d, int h, int m, int s, int ms) {
  return sys_days{d} + hours{h} + minutes{m} + seconds{s} + milliseconds{ms};
}

}  // namespace

TEST(FileFunctions, CreateDirectoryPathLevelByLevel) {
  const fs::path base = pile::test::TempBase();
  // Native, with "/" as the root.
  const fs::path nested = base / "a" / "b" / "c";
  EXPECT_TRUE(CreateDirectoryPath(Native(nested)));
  EXPECT_TRUE(fs::is_directory(nested));
  // Everything there already: true again.
  EXPECT_TRUE(CreateDirectoryPath(Native(nested)));
  // Backslashes split as well, with a trailing separator.
  const std::string stored = Native(base) + "\\x\\y\\z\\";
  // The base part has "/" and the rest "\", so one call has to split at both kinds of separator.
  EXPECT_TRUE(CreateDirectoryPath(stored));
  EXPECT_TRUE(fs::is_directory(base / "x" / "y" / "z"));
  // A bare drive root needs nothing.
  EXPECT_TRUE(CreateDirectoryPath("C:\\"));
  EXPECT_TRUE(CreateDirectoryPath("d:\\"));
  // An empty path names no folder and fails, unlike a bare drive root, which succeeds without
  // creating anything.
  EXPECT_FALSE(CreateDirectoryPath(""));
}

TEST(FileFunctions, CreateDirectoryPathMakesTheFolderAskedFor) {
  const fs::path base = pile::test::TempBase();
  // Names keep their blanks: the folder created is the one named.
  const fs::path blanks = base / " lead" / "trail " / "end";
  EXPECT_TRUE(CreateDirectoryPath(Native(blanks)));
  EXPECT_TRUE(fs::is_directory(blanks));
  // A folder "lead" here would mean that the leading blank was cut off on the way.
  EXPECT_FALSE(fs::exists(base / "lead"));

  // A file in the way is no folder, whether it is the last level or a parent.
  pile::test::WriteFile(base / "file", "x");
  EXPECT_FALSE(CreateDirectoryPath(Native(base / "file")));
  // "file" would have to be a folder for "sub" to be created below it.
  EXPECT_FALSE(CreateDirectoryPath(Native(base / "file" / "sub")));
}

TEST(FileFunctions, FileExistsForReadableFilesOnly) {
  const fs::path base = pile::test::TempBase();
  // The file has no content: a length of zero must not be taken for a missing file.
  pile::test::WriteFile(base / "dir" / "f.txt", "");
  EXPECT_TRUE(FileExists(Native(base / "dir" / "f.txt")));
  EXPECT_TRUE(FileExists(Native(base) + "\\dir\\f.txt"));
  EXPECT_FALSE(FileExists(Native(base / "dir")));  // a folder is no file
  EXPECT_FALSE(FileExists(Native(base / "missing.txt")));
  EXPECT_FALSE(FileExists(""));
}

TEST(FileFunctions, PathSplitting) {
  // In each row driveDir followed by name gives path again. The cut is after the last separator of
  // either kind, or after the drive colon when there is none, so "C:b.txt" becomes "C:" and
  // "b.txt".
  struct Case {
    const char* path;
    const char* name;
    const char* driveDir;
  } cases[] = {
      {"C:\\a\\b.txt", "b.txt", "C:\\a\\"},
      {"/tmp/a/b.kvx", "b.kvx", "/tmp/a/"},
      {"/tmp\\mixed/x.y.z", "x.y.z", "/tmp\\mixed/"},
      {"b.txt", "b.txt", ""},
      {"C:b.txt", "b.txt", "C:"},
      {"/", "", "/"},
      {"C:\\a\\", "", "C:\\a\\"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileNameWithExt(c.path), c.name) << c.path;
    EXPECT_EQ(GetDriveDir(c.path), c.driveDir) << c.path;
  }
}

TEST(FileFunctions, StopWatchArithmetic) {
  const StopWatchStamp start{10, 900};
  const StopWatchStamp now{11, 100};
  // One second forward and 800 ms back: 1 * 1000 + (100 - 900) = 200. The millisecond part may be
  // negative on its own.
  EXPECT_EQ(pile::ElapsedMsBetween(start, now), 200);
  EXPECT_EQ(pile::StopWatchText(start, now),
            "## ::StopWatch::   Total days: 0, hours: 00, mins: 00, secs: 00, milli: 200");
  // 90061 s = 86400 + 3600 + 60 + 1, one of each unit, and 7 - 5 = 2 ms. Hours, minutes and
  // seconds are padded to two digits, days and milliseconds are not.
  EXPECT_EQ(pile::StopWatchText({0, 5}, {90061, 7}),
            "## ::StopWatch::   Total days: 1, hours: 01, mins: 01, secs: 01, milli: 2");
  // Far apart: the milliseconds saturate instead of wrapping.
  EXPECT_EQ(pile::ElapsedMsBetween({0, 0}, {10'000'000, 0}), INT_MAX);

  const StopWatchStamp s = pile::StampOf(At(2024y / March / 5, 0, 0, 7, 345));
  EXPECT_EQ(s.milliseconds, 345);
  // Just the second within the minute is compared, which leaves open where the count of seconds
  // starts.
  EXPECT_EQ(s.seconds % 60, 7);
  const StopWatchStamp live = StartStopWatch();
  // The clock is running here, so no exact value can be expected, only that time does not go
  // backwards.
  EXPECT_GE(ElapsedMs(live), 0);
}

TEST(FileFunctions, ShowStopWatchAsksOnlyWhenToShow) {
  const std::string quiet = ShowStopWatch(StartStopWatch(), false);
  // rfind with position 0 can match at the start only, so this is a prefix test. The digits that
  // depend on the running time lie behind the prefix.
  EXPECT_EQ(quiet.rfind("## ::StopWatch::   Total days: 0, hours: 00", 0), 0u);
  // The answer has to be registered before the call that asks for it.
  pile::test::Choices().Expect("## ::StopWatch::", pile::choice::IDOK);
  ShowStopWatch(StartStopWatch(), true);
  // The count of one also proves that the quiet call above asked nothing. ASSERT stops the test
  // before index 0 is read from an empty list.
  ASSERT_EQ(pile::test::Choices().Asked().size(), 1u);
  EXPECT_EQ(pile::test::Choices().Asked()[0].type, pile::choice::MB_OK);
}

TEST(FileFunctions, DateAndTimeTexts) {
  // Day, month, hour, minute and second all have one digit, so each shows whether padding took
  // place.
  const auto t = At(2024y / March / 5, 7, 4, 9, 0);
  EXPECT_EQ(pile::DateText(t, false), "5.3.2024");
  EXPECT_EQ(pile::DateText(t, true), "05.03.2024");
  EXPECT_EQ(pile::DateTextYMD(t, true), "2024.03.05");
  EXPECT_EQ(pile::DateTextYMD(t, false), "2024.3.5");
  // The second argument pads to two digits, the third replaces the colons by dots.
  EXPECT_EQ(pile::TimeText(t, true, false), "07:04:09");
  EXPECT_EQ(pile::TimeText(t, false, false), "7:4:9");
  EXPECT_EQ(pile::TimeText(t, true, true), "07.04.09");
  // The last millisecond of the year must not be rounded up into the next day.
  EXPECT_EQ(pile::DateText(At(1999y / December / 31, 23, 59, 59, 999), false), "31.12.1999");
  EXPECT_FALSE(GetDateText(true).empty());
  EXPECT_EQ(GetTimeText(true, false).size(), 8u);
}

TEST(FileFunctions, Tokenizer) {
  // Later items lose leading blanks but keep trailing ones ("b "), while tabs and line breaks
  // vanish. A separator ends an item rather than starting one: ";" holds one empty item,
  // "a;...;c;" has none after the last separator, and empty text has no items.
  struct Case {
    const char* text;
    char sep;
    STRVector items;
  } cases[] = {
      {"a; b ;;c;", ';', {"a", "b ", "", "c"}},
      {"", ';', {}},
      {" x ;y", ';', {" x ", "y"}},  // the first item is not trimmed
      {"a;\t b\n", ';', {"a", "b"}},
      {";", ';', {""}},
      {"a,b", ';', {"a,b"}},
  };
  for (const Case& c : cases) {
    // The old entry must be gone afterwards: the function replaces the list and does not append to
    // it.
    STRVector out{"old"};
    TokenizeString(c.text, c.sep, &out);
    EXPECT_EQ(out, c.items) << c.text;
    EXPECT_EQ(CountTokens(c.text, c.sep), static_cast<int>(c.items.size())) << c.text;
  }
}

TEST(FileFunctions, DigitsAndNumbersOutOfText) {
  // Blanks alone are removed, and only on the left: the tab stops the trimming.
  EXPECT_EQ(TrimLeftBlanks("  \tx "), "\tx ");
  EXPECT_EQ(TrimLeftBlanks("   "), "");

  std::string rest;
  int number = -1;
  // Digits are collected from the whole text, not from the first group alone: "300" and "1" join
  // to 3001, and the other characters close up to "IPE a".
  SplitDigits("IPE 300a1", &rest, &number);
  EXPECT_EQ(rest, "IPE a");
  EXPECT_EQ(number, 3001);
  SplitDigits("HEB", &rest, &number);
  // Without digits the result is set to 0, so the 3001 of the previous call does not survive.
  EXPECT_EQ(number, 0);
  SplitDigits("99999999999999", &rest, &number);
  // Too many digits for an int give the largest int instead of wrapping.
  EXPECT_EQ(number, INT_MAX);

  DigitsToInt("IPE 300", &number);
  EXPECT_EQ(number, 300);
  DigitsToInt("ohne", &number);
  EXPECT_EQ(number, 0);

  // Comma and dot both start decimals, and a minus sign is ignored. A second dot ends the number
  // and its digits are dropped: "1.2.3" gives 1.2. A lone dot counts as 0.0, and "1e3" is two
  // numbers because exponents are not read. Values out of range become HUGE_VAL or 0.
  struct Case {
    std::string text;
    DBLVector numbers;
  } cases[] = {
      {"l = 3,5 m; -2.25", {3.5, 2.25}},
      {"Ende.", {0.0}},
      {"1.2.3 und 4", {1.2, 4.0}},
      {"5. ,5 1e3", {5.0, 0.5, 1.0, 3.0}},
      {"", {}},
      {std::string(400, '9') + " " + "0." + std::string(400, '0') + "1", {HUGE_VAL, 0.0}},
  };
  for (const Case& c : cases) {
    DBLVector out{9.0};
    ParseNumbers(c.text, &out);
    EXPECT_EQ(out, c.numbers) << c.text;
  }

  // True for empty text, so a caller that needs a number must test for emptiness as well.
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits("-1"));
}

TEST(FileFunctions, StringLookups) {
  const STRVector list{"ABC", "Ärger"};
  EXPECT_EQ(IndexOfString(list, "abc", true), -1);
  EXPECT_EQ(IndexOfString(list, "abc", false), 0);
  EXPECT_EQ(IndexOfString(list, "ABC", true), 0);
  // Case is ignored for umlauts too, which folding of ASCII letters alone would not achieve.
  EXPECT_EQ(IndexOfNoCase(list, "ärger"), 1);
  EXPECT_EQ(IndexOfNoCase(list, "none"), -1);

  // An unknown id gives an empty text. This check has to come before the registration below.
  EXPECT_EQ(LoadResString(40051), "");
  pile::RegisterStringResources({{40051, "Berechne aktuelles Dokument"}});
  EXPECT_EQ(LoadResString(40051), "Berechne aktuelles Dokument");
  EXPECT_EQ(LoadResString(1), "");
}

namespace {
// Has no base class: HasClassName needs nothing but this one method from its argument.
struct Named {
  const char* GetRuntimeClassName() const { return "CPileDlg"; }
};
}  // namespace

TEST(FileFunctions, ClassNameAndBuilders) {
  const Named n;
  EXPECT_TRUE(HasClassName(&n, "CPileDlg"));
  EXPECT_FALSE(HasClassName(&n, "CPileDlgX"));
  EXPECT_FALSE(HasClassName(&n, "cpiledlg"));
  // The cast supplies the type that a bare nullptr lacks. A null object has no class name and
  // matches nothing.
  EXPECT_FALSE(HasClassName(static_cast<const Named*>(nullptr), "CPileDlg"));

  STRVector list{"0"};
  AppendToStringArray(&list, "a", "b", "c", "d");
  AppendToStringArray(&list, "e");
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(list, (STRVector{"0", "a", "b", "c", "d", "e"}));
  EXPECT_EQ(MakeSTRVector("x", "y", "z"), (STRVector{"x", "y", "z"}));

  const ExportTarget t = MakeExportTarget("KV", "G2");
  EXPECT_EQ(t.module, "KV");
  EXPECT_EQ(t.variant, "G2");
  EXPECT_EQ(MakeStringPair("a", "b"), StringPair("a", "b"));
  const StringPairFlag f = MakeStringPairFlag("a", "b", true);
  EXPECT_EQ(f.second, "b");
  EXPECT_TRUE(f.flag);
  const TabEntry e = MakeTabEntry(3, 7, "Boden", true);
  EXPECT_EQ(e.item, 3);
  EXPECT_EQ(e.key, 7);
  EXPECT_EQ(e.text, "Boden");
  EXPECT_TRUE(e.visible);
}

TEST(FileFunctions, MessageBoxAndShortInfoGoThroughTheChoiceService) {
  pile::test::Choices().Expect("Text", pile::choice::IDNO);
  EXPECT_EQ(ShowMessageBox("Titel", "Text", pile::choice::MB_YESNO), pile::choice::IDNO);
  pile::test::Choices().Expect("Gespeichert", pile::choice::IDOK);
  ShowShortInfo("Gespeichert", 2500);
  const auto& asked = pile::test::Choices().Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].caption, "Titel");
  EXPECT_EQ(asked[0].type, pile::choice::MB_YESNO);
  // The short info is recorded as a dialog with a display time, not as a message box.
  EXPECT_EQ(asked[1].kind, pile::choice::Kind::Dialog);
  EXPECT_EQ(asked[1].dialog, "CShortInfoDlg");
  EXPECT_EQ(asked[1].displayMs, 2500);
}

TEST(FileFunctions, Switches) {
  ::unsetenv("TEVOUSER");
  EXPECT_FALSE(IsDeveloperLog());
  ::setenv("TEVOUSER", "  ", 1);
  // A value of blanks alone counts like a missing variable.
  EXPECT_FALSE(IsDeveloperLog());
  ::setenv("TEVOUSER", "hk", 1);
  EXPECT_TRUE(IsDeveloperLog());
  ::unsetenv("TEVOUSER");

  EXPECT_EQ(RampBytePair(0), 50 | (250 << 8));
  // The low byte rises and the high byte falls by 2 per step: 50 + 20 = 70 and 250 - 20 = 230.
  EXPECT_EQ(RampBytePair(10), 70 | (230 << 8));
  // 50 + 400 = 450, less 256 is 194; 250 - 400 = -150, plus 256 is 106.
  EXPECT_EQ(RampBytePair(200), 194 | (106 << 8));  // both wrap modulo 256
  EXPECT_EQ(ConstantFortyTwo(), 42);
  // There is no result to compare; the call just has to compile and return.
  DiscardTextAndPairs("x", {{1, 2}});
}
