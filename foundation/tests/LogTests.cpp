// Tests of the log writer.
#include <chrono>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "foundation/Log.h"
#include "platform/base/PathEdge.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

// `timegm` reads the fields as UTC whatever the local zone is, which matters because a test below
// changes TZ. `tm` counts years from 1900 and months from 0, so March 2021 is stored as 121 and 2.
system_clock::time_point Utc(int y, int mo, int d, int h, int mi, int s, int ms) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return system_clock::from_time_t(timegm(&t)) + std::chrono::milliseconds(ms);
}

fs::path LogDir() { return pile::test::TempBase() / "logs"; }

// Reads one line "[dd.mm.yyyy / hh:mm:ss:mmmm] text\n" from the front of
// `rest`; false when its form differs.
bool TakeLine(std::string& rest, const std::string& text, system_clock::time_point* when) {
  // A '0' in the form stands for any digit, and every other character must match exactly.
  const std::string form = "[00.00.0000 / 00:00:00:0000] ";
  if (rest.size() < form.size()) return false;
  for (size_t i = 0; i < form.size(); ++i) {
    const bool digit = rest[i] >= '0' && rest[i] <= '9';
    if (form[i] == '0' ? !digit : rest[i] != form[i]) return false;
  }
  // The positions used below are offsets into the form, such as 7 for the year and 23 for the
  // milliseconds. The loop has already proved these places to be digits, so `stoi` cannot throw.
  auto num = [&](size_t pos, size_t len) { return std::stoi(rest.substr(pos, len)); };
  if (when) *when = Utc(num(7, 4), num(4, 2), num(1, 2), num(14, 2), num(17, 2), num(20, 2), num(23, 4));
  // Comparing one character more than the text includes the newline, so a longer message with the
  // same beginning fails. `rest` is shortened only on a full match, but `when` may be set even if
  // the text differs.
  if (rest.compare(form.size(), text.size() + 1, text + "\n") != 0) return false;
  rest.erase(0, form.size() + text.size() + 1);
  return true;
}

}  // namespace

TEST(LogTest, StampHasFixedWidthFieldsInUtc) {
  struct Case {
    system_clock::time_point when;
    const char* stamp;
  };
  const Case cases[] = {
      {Utc(2021, 3, 3, 7, 5, 9, 42), "[03.03.2021 / 07:05:09:0042]"},
      {Utc(1999, 12, 31, 23, 59, 59, 999), "[31.12.1999 / 23:59:59:0999]"},
      {Utc(2000, 1, 1, 0, 0, 0, 0), "[01.01.2000 / 00:00:00:0000]"},
  };
  for (const Case& c : cases) EXPECT_EQ(pile::LogStamp(c.when), c.stamp);
}

TEST(LogTest, AppendsOneStampedLinePerCall) {
  // A local zone far from UTC shows whether the stamp is UTC.
  setenv("TZ", "<+14>-14", 1);
  // `tzset` makes the C library take up the changed TZ. POSIX offsets count westwards, so "-14"
  // means 14 hours ahead of UTC, and a local stamp would lie far beyond `after`.
  tzset();
  fs::create_directories(LogDir());
  const fs::path file = LogDir() / "startup.log";
  const auto before = system_clock::now();
  AppendLogLine(file.string(), "CRegSettings():29");
  // The percent signs must arrive as they are, which would fail if the text were used as a format
  // string.
  AppendLogLine(file.string(), "100% %s %d");
  const auto after = system_clock::now();
  unsetenv("TZ");
  tzset();

  std::string text = pile::test::ReadFile(file);
  // `TakeLine` eats up `text`, so the whole content is kept for the failure messages.
  const std::string all = text;
  system_clock::time_point stamped;
  ASSERT_TRUE(TakeLine(text, "CRegSettings():29", &stamped)) << all;
  ASSERT_TRUE(TakeLine(text, "100% %s %d", nullptr)) << all;
  EXPECT_EQ(text, "") << all;
  // The stamp holds whole milliseconds only. With `before` at 5.0427 s, a line written at once is
  // stamped 5.042 s, which is earlier unless `before` is rounded down too.
  EXPECT_GE(stamped, std::chrono::floor<std::chrono::milliseconds>(before));
  EXPECT_LE(stamped, after);
}

TEST(LogTest, TakesTheStoredPathForm) {
  const std::string stored = pile::ToStoredPath(pile::test::ProgramRoot()) + "\\startup.log";
  AppendLogLine(stored, "CStdProfile():34");
  EXPECT_NE(pile::test::ReadFile(pile::test::ProgramRoot() / "startup.log").find("] CStdProfile():34\n"),
            std::string::npos);
}

TEST(LogTest, GivesUpQuietlyWhenTheFileCannotBeOpened) {
  // A folder in the file's place can never be opened for appending.
  const fs::path blocked = LogDir() / "blocked.log";
  fs::create_directories(blocked);
  AppendLogLine(blocked.string(), "lost");
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_TRUE(fs::is_empty(blocked));
  EXPECT_TRUE(pile::test::Choices().Asked().empty());
}

TEST(LogTest, AMissingFolderDropsTheLine) {
  // Nothing will create the folder meanwhile; the line is not waited for.
  const fs::path missing = LogDir() / "missing" / "x.log";
  AppendLogLine(missing.string(), "lost");
  // Checking the folder instead of the file also catches a writer that creates the folder and then
  // fails.
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  EXPECT_TRUE(pile::test::Choices().Asked().empty());
}
