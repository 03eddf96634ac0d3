// Small services for files and folders, the clock and plain text: creating a
// folder path level by level, testing for a file, splitting paths, a stop
// watch, date and time texts in UTC, a tokenizer, digits and numbers taken
// out of text, lookups in string lists, builders of small records, and a few
// one-liners that reach the user (a message box, a self-closing info box).
//
// Paths may come in the stored form ("C:\a\b", backslashes) or natively
// ("/tmp/a/b"); the path functions split at both "\" and "/", and "/" counts
// as a root.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/CoordRecords.h"
#include "platform/base/ExportTarget.h"

// ---------------------------------------------------------------------------
// Records

// A moment for timing: calendar seconds and the millisecond part (UTC).
struct StopWatchStamp {
  std::int64_t seconds = 0;
  int milliseconds = 0;
};

using StringPair = std::pair<std::string, std::string>;

struct StringPairFlag {
  std::string first;
  std::string second;
  bool flag = false;
};

// One tab of the keyed tab control: its current index (-1 while hidden),
// its fixed key, caption and visibility.
struct TabEntry {
  int item = -1;
  int key = 0;
  std::string text;
  bool visible = false;
};

// ---------------------------------------------------------------------------
// Files and folders

// Creates the folder and any missing parents; true when the folder exists
// afterwards. A bare drive root ("C:\") is true at once.
bool CreateDirectoryPath(const std::string& path);
// A file (not a folder) that opens for reading.
bool FileExists(const std::string& path);
// The last component ("C:\a\b.txt" gives "b.txt").
std::string GetFileNameWithExt(const std::string& path);
// Drive and folder with the trailing separator ("C:\a\b.txt" gives "C:\a\",
// "/tmp/b.txt" gives "/tmp/"); "" for a bare file name.
std::string GetDriveDir(const std::string& path);

// ---------------------------------------------------------------------------
// Clock (UTC)

StopWatchStamp StartStopWatch();
// Milliseconds since the stamp (saturated at the int range).
int ElapsedMs(StopWatchStamp start);
// The elapsed-time text; shown in a message box only when show is true.
std::string ShowStopWatch(StopWatchStamp start, bool show);
// day.month.year; with pad "05.03.2024", without "5.3.2024".
std::string GetDateText(bool pad);
// year.month.day.
std::string GetDateTextYMD(bool pad);
// hours:minutes:seconds; with dots every ":" becomes ".".
std::string GetTimeText(bool pad, bool dots);

namespace pile {
StopWatchStamp StampOf(std::chrono::system_clock::time_point when);
int ElapsedMsBetween(StopWatchStamp start, StopWatchStamp now);
// "## ::StopWatch::   Total days: 0, hours: 00, mins: 00, secs: 00, milli: 200"
std::string StopWatchText(StopWatchStamp start, StopWatchStamp now);
std::string DateText(std::chrono::system_clock::time_point when, bool pad);
std::string DateTextYMD(std::chrono::system_clock::time_point when, bool pad);
std::string TimeText(std::chrono::system_clock::time_point when, bool pad, bool dots);
}  // namespace pile

// ---------------------------------------------------------------------------
// Text

// Splits at the separator. After each cut the remainder is trimmed of white
// space at both ends (the first item is not); items may be empty; a
// separator at the very end gives no empty last item. out is emptied first.
void TokenizeString(const std::string& text, char separator, STRVector* out);
int CountTokens(const std::string& text, char separator);
// Without the leading blanks (only ' '; tabs stay).
std::string TrimLeftBlanks(const std::string& text);
// Without spaces and tabs at both ends (other white space stays). Inline,
// so that code using only this needs none of this file's library.
inline std::string TrimSpacesAndTabs(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}
// rest: the non-digits in order; number: the digits in order as a decimal
// integer (0 when none, saturated at the int range).
void SplitDigits(const std::string& text, std::string* rest, int* number);
// The digits of the text as a decimal integer ("IPE 300" gives 300).
void DigitsToInt(const std::string& text, int* number);
// Every run of 0-9 "," "." read as a number (commas as points); signs and
// exponents are not part of a number. out is emptied first.
void ParseNumbers(const std::string& text, DBLVector* out);
// Every character a digit 0 to 9; true for empty text.
bool IsAllDigits(const std::string& text);
// First index whose entry equals the text without regard to case, else -1.
int IndexOfNoCase(const STRVector& list, const std::string& text);
int IndexOfString(const STRVector& list, const std::string& text, bool caseSensitive);
// The text of the string resource with that id; "" when there is none.
std::string LoadResString(unsigned id);
// An object with a run-time class name (GetRuntimeClassName()) whose name is
// exactly `name`; false for no object.
template <typename T>
bool HasClassName(const T* object, std::string_view name) {
  return object != nullptr && name == std::string_view(object->GetRuntimeClassName());
}

namespace pile {
// The module's string table, filled by the resource layer at start-up.
void RegisterStringResources(std::map<unsigned, std::string> table);
}  // namespace pile

// ---------------------------------------------------------------------------
// Builders

void AppendToStringArray(STRVector* list, std::string s1);
void AppendToStringArray(STRVector* list, std::string s1, std::string s2);
void AppendToStringArray(STRVector* list, std::string s1, std::string s2, std::string s3);
void AppendToStringArray(STRVector* list, std::string s1, std::string s2, std::string s3, std::string s4);
STRVector MakeSTRVector(std::string s1);
STRVector MakeSTRVector(std::string s1, std::string s2);
STRVector MakeSTRVector(std::string s1, std::string s2, std::string s3);
STRVector MakeSTRVector(std::string s1, std::string s2, std::string s3, std::string s4);
ExportTarget MakeExportTarget(std::string module, std::string variant);
StringPair MakeStringPair(std::string first, std::string second);
StringPairFlag MakeStringPairFlag(std::string first, std::string second, bool flag);
TabEntry MakeTabEntry(int position, int key, std::string title, bool visible);

// ---------------------------------------------------------------------------
// User interface and switches

int ShowMessageBox(const std::string& caption, const std::string& text, unsigned type);
// The self-closing information dialog, modal, for that display time.
void ShowShortInfo(const std::string& text, int milliseconds);
// True when "TEVOUSER" holds a developer's short name (any text but blanks).
bool IsDeveloperLog();
// Low byte 50 + 2n, high byte 250 - 2n, each modulo 256.
std::uint16_t RampBytePair(unsigned char n);
int ConstantFortyTwo();
void DiscardTextAndPairs(std::string text, INTINTVector pairs);
