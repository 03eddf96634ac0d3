// Files, folders, clock and text helpers.
#include "foundation/FileFunctions.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/choice/BrowseForFolder.h"
#include "platform/choice/Choice.h"
#include "platform/base/PathEdge.h"
#include "platform/registry/RegText.h"
#include "foundation/Routines.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A fixed set instead of isspace: the result does not depend on the locale, and bytes above 127,
// which may be negative as char, need no cast.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string TrimWhite(const std::string& s) {
  // The two ends move towards each other and stop when they meet, so a text of nothing but white
  // space gives an empty one.
  std::size_t b = 0, e = s.size();
  while (b < e && IsWhite(s[b])) ++b;
  while (e > b && IsWhite(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsFolder(const std::filesystem::path& p) {
  // With the error code a path that cannot be examined counts as no folder instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

// mkdir of one level; errno tells why it failed.
bool MakeOneLevel(const std::string& stored) {
  const std::string native = pile::FromStoredPath(stored).string();
  // The process's umask takes its bits away from 0777.
  return ::mkdir(native.c_str(), 0777) == 0;
}

// The calendar fields of a moment in UTC.
std::tm UtcFields(std::chrono::system_clock::time_point when) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(when);
  std::tm t{};
  // gmtime_r fills the caller's struct, not a shared static one, so threads do not disturb each
  // other.
  gmtime_r(&secs, &t);
  return t;
}

std::string Field(int v, int width, bool pad) {
  const std::string s = std::to_string(v);
  // Without padding the number keeps its natural width: 7 stays "7".
  return pad ? PadText(s, width, 1, '0', false, false) : s;
}

std::map<unsigned, std::string>& StringTable() {
  // Built on the first call, so the table can be used even while the globals of other files are
  // still being initialized.
  static std::map<unsigned, std::string> table;
  return table;
}

}  // namespace

// ---------------------------------------------------------------------------
// Files and folders

bool CreateDirectoryPath(const std::string& path) {
  // A drive root such as "C:\" counts as present and is not created.
  if (path.size() == 3 && path[1] == ':' && path[2] == '\\') return true;
  // Enough when only the last level is missing. The loop below is for ENOENT, which says that a
  // parent is missing.
  if (MakeOneLevel(path)) return true;
  // EEXIST alone would also count a plain file of that name as the folder.
  if (errno != ENOENT) return IsFolder(pile::FromStoredPath(path));
  // Each level is the path up to a separator, taken as written: names keep
  // their blanks, so the folder made is the folder asked for.
  for (std::size_t i = 0; i < path.size(); ++i) {
    // For "C:\a\b" this tries "C:\" and then "C:\a\"; the call after the loop makes the last
    // level. Results are ignored because levels that exist fail too. A separator at the very end
    // is skipped, as that is the whole path again.
    if (IsSeparator(path[i]) && i + 1 < path.size()) MakeOneLevel(path.substr(0, i + 1));
  }
  if (MakeOneLevel(path)) return true;
  // The last mkdir also fails when the folder has appeared in the meantime, so what counts is
  // whether it is there now.
  return IsFolder(pile::FromStoredPath(path));
}

bool FileExists(const std::string& path) {
  const std::filesystem::path p = pile::FromStoredPath(path);
  // A folder opens for reading here, though it is no file.
  if (IsFolder(p)) return false;
  // Existence is tested by opening, so a file that may not be read counts as missing.
  std::FILE* f = std::fopen(p.c_str(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::string GetFileNameWithExt(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The last separator wins: in "C:\a\b.txt" they are at 2 and 4, so the name starts at 5. A
    // path that ends in a separator gives an empty name.
    if (IsSeparator(path[i])) start = i + 1;
  }
  // "C:name.txt": the drive is not part of the name.
  if (start == 0 && path.size() >= 2 && path[1] == ':') start = 2;
  return path.substr(start);
}

// The counterpart of GetFileNameWithExt: both cut at the same place, so the two results joined
// give the path again. The separator stays with the folder part.
std::string GetDriveDir(const std::string& path) {
  std::size_t end = std::string::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) end = i;
  }
  if (end != std::string::npos) return path.substr(0, end + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

// ---------------------------------------------------------------------------
// Clock

namespace pile {

StopWatchStamp StampOf(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  // Rounds down instead of towards zero, so the milliseconds of a moment before 1970 still count
  // forwards: -1500 ms becomes -2 seconds and 500 ms.
  const std::int64_t secs = floor<seconds>(when.time_since_epoch()).count();
  return StopWatchStamp{secs, static_cast<int>(ms - secs * 1000)};
}

int ElapsedMsBetween(StopWatchStamp start, StopWatchStamp now) {
  // Calculated in 64 bits and then limited, because an int of milliseconds is full after about
  // 24.8 days. The second term may be negative: from 10 s 900 ms to 12 s 100 ms it is 2000 - 800 =
  // 1200.
  const std::int64_t ms = 1000 * (now.seconds - start.seconds) + (now.milliseconds - start.milliseconds);
  if (ms > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (ms < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(ms);
}

std::string StopWatchText(StopWatchStamp start, StopWatchStamp now) {
  std::int64_t secs = now.seconds - start.seconds;
  int milli = now.milliseconds - start.milliseconds;
  // Borrows one second when the millisecond part is negative: from 10 s 900 ms to 12 s 100 ms the
  // differences are 2 and -800, which become 1 s and 200 ms.
  if (milli < 0) {
    milli += 1000;
    secs -= 1;
  }
  // Each unit is cut from the total and reduced by the next larger one: 90061 seconds give 1 day,
  // 1 hour, 1 minute and 1 second.
  const std::int64_t days = secs / 86400;
  const std::int64_t hours = secs / 3600 % 24;
  const std::int64_t mins = secs / 60 % 60;
  const std::int64_t s = secs % 60;
  return fmt::format("## ::StopWatch::   Total days: {}, hours: {:02}, mins: {:02}, secs: {:02}, milli: {}",
                     days, hours, mins, s, milli);
}

std::string DateText(std::chrono::system_clock::time_point when, bool pad) {
  const std::tm t = UtcFields(when);
  // The struct counts months from 0 and years from 1900, hence the two additions.
  return Field(t.tm_mday, 2, pad) + "." + Field(t.tm_mon + 1, 2, pad) + "." + Field(t.tm_year + 1900, 4, pad);
}

std::string DateTextYMD(std::chrono::system_clock::time_point when, bool pad) {
  const std::tm t = UtcFields(when);
  return Field(t.tm_year + 1900, 4, pad) + "." + Field(t.tm_mon + 1, 2, pad) + "." + Field(t.tm_mday, 2, pad);
}

std::string TimeText(std::chrono::system_clock::time_point when, bool pad, bool dots) {
  const std::tm t = UtcFields(when);
  const char* sep = dots ? "." : ":";
  return Field(t.tm_hour, 2, pad) + sep + Field(t.tm_min, 2, pad) + sep + Field(t.tm_sec, 2, pad);
}

// Replaces the whole table, so ids registered earlier are gone unless the new table has them too.
// There is no lock: register before other threads look up texts.
void RegisterStringResources(std::map<unsigned, std::string> table) { StringTable() = std::move(table); }

}  // namespace pile

StopWatchStamp StartStopWatch() { return pile::StampOf(std::chrono::system_clock::now()); }

// Both stamps come from the system clock, so setting the clock in between changes the result and
// can make it negative.
int ElapsedMs(StopWatchStamp start) { return pile::ElapsedMsBetween(start, StartStopWatch()); }

std::string ShowStopWatch(StopWatchStamp start, bool show) {
  // The text is complete before the box opens, so the time the box stays on screen is not counted.
  const std::string text = pile::StopWatchText(start, StartStopWatch());
  if (show) pile::choice::MessageBox(text, "", pile::choice::MB_OK);
  return text;
}

std::string GetDateText(bool pad) { return pile::DateText(std::chrono::system_clock::now(), pad); }

std::string GetDateTextYMD(bool pad) { return pile::DateTextYMD(std::chrono::system_clock::now(), pad); }

std::string GetTimeText(bool pad, bool dots) {
  return pile::TimeText(std::chrono::system_clock::now(), pad, dots);
}

// ---------------------------------------------------------------------------
// Text

void TokenizeString(const std::string& text, char separator, STRVector* out) {
  if (!out) return;
  out->clear();
  std::string rest = text;
  while (!rest.empty()) {
    const std::size_t pos = rest.find(separator);
    // The last token is added here. A text that ends in a separator leaves an empty rest instead
    // and gets no further token: "a;" is one token.
    if (pos == std::string::npos) {
      out->push_back(rest);
      break;
    }
    out->push_back(rest.substr(0, pos));
    // Trimming applies to what follows a separator, so the first token keeps its leading blanks,
    // and blanks before a separator stay: " a; b ;;c" gives " a", "b ", "" and "c". With a tab or
    // blank as separator, a run of them counts as one.
    rest = TrimWhite(rest.substr(pos + 1));
  }
}

int CountTokens(const std::string& text, char separator) {
  STRVector items;
  TokenizeString(text, separator, &items);
  return static_cast<int>(items.size());
}

std::string TrimLeftBlanks(const std::string& text) {
  // Only blanks are removed; a tab at the start stays and ends the search.
  const std::size_t b = text.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : text.substr(b);
}

void SplitDigits(const std::string& text, std::string* rest, int* number) {
  std::string digits, others;
  // Digits are gathered from the whole text, not from one run: "A12B3" splits into "AB" and "123".
  for (char c : text) (IsDigit(c) ? digits : others) += c;
  if (rest) *rest = others;
  if (number) *number = StringToInt(digits);
}

void DigitsToInt(const std::string& text, int* number) {
  // The leading zero gives StringToInt a digit to read even when the text holds none.
  std::string digits = "0";
  for (char c : text) {
    if (IsDigit(c)) digits += c;
  }
  if (number) *number = StringToInt(digits);
}

void ParseNumbers(const std::string& text, DBLVector* out) {
  if (!out) return;
  out->clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Signs and exponents are not part of a number here: "-1,5e3" gives 1.5 and 3. A comma is a
    // decimal point and does not separate, so "1,2" is one number.
    if (!IsDigit(c) && c != ',' && c != '.') {
      ++i;
      continue;
    }
    std::string run;
    // The whole run is consumed but gives one number: "1.2.3" yields 1.2, and a lone comma yields
    // 0.
    for (; i < text.size() && (IsDigit(text[i]) || text[i] == ',' || text[i] == '.'); ++i) {
      run += text[i] == ',' ? '.' : text[i];
    }
    // As atof reads it: the longest leading number, 0 when there is none,
    // infinity beyond the double range, 0 below it.
    double v = 0.0;
    const auto r = std::from_chars(run.data(), run.data() + run.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
      // from_chars reports too large and too small with the same code and leaves v alone. The
      // digits before the point decide: with none but zeros the number was too small, otherwise
      // too large.
      const std::string whole = run.substr(0, run.find('.'));
      v = whole.find_first_not_of('0') == std::string::npos ? 0.0 : HUGE_VAL;
    }
    out->push_back(v);
  }
}

// An empty text passes as well, so a caller that needs at least one digit must check for that
// itself.
bool IsAllDigits(const std::string& text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

int IndexOfNoCase(const STRVector& list, const std::string& text) { return IndexOfString(list, text, false); }

int IndexOfString(const STRVector& list, const std::string& text, bool caseSensitive) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The first match wins when the list holds a text twice, or in two spellings that differ only
    // in case.
    if (caseSensitive ? list[i] == text : pile::reg::SameName(list[i], text)) return static_cast<int>(i);
  }
  return -1;
}

std::string LoadResString(unsigned id) {
  const auto it = StringTable().find(id);
  // An unknown id and a registered empty text both give "".
  return it == StringTable().end() ? std::string() : it->second;
}

namespace {

// The folder chooser's titles by id come from this string table.
bool LookupResString(int id, std::string* text) {
  // Tested before the cast, which would turn a negative id into a large positive one. An empty
  // text counts as not found and leaves the output as it was.
  std::string s = id > 0 ? LoadResString(static_cast<unsigned>(id)) : std::string();
  if (s.empty()) return false;
  *text = std::move(s);
  return true;
}

// The variable exists for its initializer: the comma expression installs the lookup while this
// file's globals are set up. The table is read only when a title is asked for, so it can be
// registered later.
[[maybe_unused]] const bool g_bStringLookupInstalled = (pile::choice::SetStringLookup(&LookupResString), true);

}  // namespace

// ---------------------------------------------------------------------------
// Builders

void AppendToStringArray(STRVector* list, std::string s1) {
  // The longer forms all end up here, so a null list is ignored by them too, and the texts are
  // added in the order given.
  if (list) list->push_back(std::move(s1));
}
void AppendToStringArray(STRVector* list, std::string s1, std::string s2) {
  AppendToStringArray(list, std::move(s1));
  AppendToStringArray(list, std::move(s2));
}
void AppendToStringArray(STRVector* list, std::string s1, std::string s2, std::string s3) {
  AppendToStringArray(list, std::move(s1), std::move(s2));
  AppendToStringArray(list, std::move(s3));
}
void AppendToStringArray(STRVector* list, std::string s1, std::string s2, std::string s3, std::string s4) {
  AppendToStringArray(list, std::move(s1), std::move(s2), std::move(s3));
  AppendToStringArray(list, std::move(s4));
}

STRVector MakeSTRVector(std::string s1) { return {std::move(s1)}; }
STRVector MakeSTRVector(std::string s1, std::string s2) { return {std::move(s1), std::move(s2)}; }
STRVector MakeSTRVector(std::string s1, std::string s2, std::string s3) {
  return {std::move(s1), std::move(s2), std::move(s3)};
}
STRVector MakeSTRVector(std::string s1, std::string s2, std::string s3, std::string s4) {
  return {std::move(s1), std::move(s2), std::move(s3), std::move(s4)};
}

ExportTarget MakeExportTarget(std::string module, std::string variant) {
  return ExportTarget{std::move(module), std::move(variant)};
}

StringPair MakeStringPair(std::string first, std::string second) {
  return {std::move(first), std::move(second)};
}

StringPairFlag MakeStringPairFlag(std::string first, std::string second, bool flag) {
  return {std::move(first), std::move(second), flag};
}

TabEntry MakeTabEntry(int position, int key, std::string title, bool visible) {
  // The values go in by position, so a change in the order of TabEntry's members has to be
  // followed here.
  return {position, key, std::move(title), visible};
}

// ---------------------------------------------------------------------------
// User interface and switches

int ShowMessageBox(const std::string& caption, const std::string& text, unsigned type) {
  // The caption comes first here and second in the call below.
  return pile::choice::MessageBox(text, caption, type);
}

void ShowShortInfo(const std::string& text, int milliseconds) {
  pile::choice::AskDialog("CShortInfoDlg", text, pile::choice::IDOK, milliseconds);
}

bool IsDeveloperLog() {
  const char* v = std::getenv("TEVOUSER");
  // Null is tested first because a std::string must not be built from it. A variable of only white
  // space counts as not set, while any other text, even "0", switches the log on.
  return v != nullptr && !TrimWhite(v).empty();
}

std::uint16_t RampBytePair(unsigned char n) {
  const unsigned low = (50u + 2u * n) % 256u;
  // The 512 keeps the difference positive for every n: at 255 it is 762 - 510 = 252. For n = 10
  // the low byte is 70 and the high byte 742 % 256 = 230, together 58950.
  const unsigned high = (250u + 512u - 2u * n) % 256u;
  return static_cast<std::uint16_t>(low | (high << 8));
}

int ConstantFortyTwo() { return 42; }

void DiscardTextAndPairs(std::string text, INTINTVector pairs) {
  (void)text;
  (void)pairs;
}
