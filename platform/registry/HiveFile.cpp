/*
 * Turns a tree of registry keys into text and back, so that the bytes of every value survive the
 * round trip. WriteHive puts the header first and then walks the tree depth first through WriteKey
 * and WriteValue, appending to one string. ParseHive goes line by line, keeps a pointer to the key
 * named by the last "[...]" line and hangs what follows on it, in a private tree that replaces the
 * caller's only at the end. Both directions share the quoting of RegText.h and mirror each other,
 * so a change to one form needs the matching change in the other.
 */
#include "platform/registry/HiveFile.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <set>

#include "platform/registry/RegText.h"

namespace pile::reg {
namespace {

constexpr std::string_view kMagic = "pile registry hive 1";
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 369 years of 365 days are 134,685 days, and the 89 leap days among them make 134,774.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;
// 9999-12-31T23:59:59.9999999Z: the last time the text form can hold.
constexpr FileTime kLastFileTime = 2'650'467'743'999'999'999ULL;

// Key paths in "[...]" escape only % and control characters: a quote or a
// bracket inside is unambiguous there, since the path runs to the last "]".
std::string EscapePath(std::string_view path) {
  std::string quoted = QuoteText(path);
  std::string out;
  // The bounds drop the outer quotes. A name that really holds the text %22 is not mistaken for a
  // quote: its percent sign arrives as %25, giving %2522, and %22 matches nowhere in that.
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted.compare(i, 3, "%22") == 0) {
      out += '"';
      i += 2;
    } else {
      out += quoted[i];
    }
  }
  return out;
}

bool UnescapePath(std::string_view text, std::string& out) {
  // Reuse the quoted-text reader: a raw quote becomes %22 first.
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += "%22";
    else quoted += c;
  }
  quoted += '"';
  std::size_t pos = 0;
  return UnquoteText(quoted, pos, out) && pos == quoted.size();
}

std::string JoinPath(std::string_view parent, std::string_view name) {
  // The root has an empty path, so its children start without a backslash: "software", then
  // "software\TEVO".
  if (parent.empty()) return std::string(name);
  std::string out(parent);
  out += '\\';
  out += name;
  return out;
}

// The reader of the string form adds the zero byte itself, so data without one has to take the hex
// form to keep its length.
bool IsStringShape(const std::string& d) { return !d.empty() && d.back() == '\0'; }

// A lone zero byte is the empty list. Longer data must end in two, one closing the last item and
// one the list: "a\0b\0\0" fits, "a\0b\0" does not.
bool IsMultiStringShape(const std::string& d) {
  return !d.empty() && d.back() == '\0' && (d.size() == 1 || d[d.size() - 2] == '\0');
}

// Picks a readable form only when ParseValueData can rebuild the same type and bytes from it. A
// REG_DWORD holding just the bytes 01 02 03 goes out as type-4:010203.
void WriteValue(std::string& out, const HiveValue& v) {
  out += QuoteText(v.name);
  out += '=';
  const std::string& d = v.data;
  if (v.type == REG_SZ && IsStringShape(d)) {
    out += "string:";
    out += QuoteText(std::string_view(d).substr(0, d.size() - 1));
  } else if (v.type == REG_DWORD && d.size() == 4) {
    std::uint32_t n = 0;
    // The lowest byte is stored first, so the loop runs from the last one down: 01 02 00 00 gives
    // 2, then 2 * 256 + 1 = 513. Without the unsigned cast a byte from 80 up could spread its sign
    // bit over the number.
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(d[static_cast<std::size_t>(i)]);
    out += "dword:";
    out += std::to_string(n);
  } else if (v.type == REG_MULTI_SZ && IsMultiStringShape(d)) {
    out += "multi-string:";
    // Each item is the text up to its zero byte; the last zero ends the list.
    std::size_t pos = 0;
    bool first = true;
    // Stops short of the list's own zero. One zero byte therefore writes no item, while two write
    // one empty item, and the reader can tell them apart.
    while (pos < d.size() - 1) {
      const std::size_t end = d.find('\0', pos);
      if (!first) out += ',';
      out += QuoteText(std::string_view(d).substr(pos, end - pos));
      first = false;
      pos = end + 1;
    }
  } else if (v.type == REG_BINARY) {
    out += "binary:";
    out += ToHex(d);
  } else {
    out += "type-";
    out += std::to_string(v.type);
    out += ':';
    out += ToHex(d);
  }
  out += '\n';
}

// The key's own lines come before its sub-keys because a value belongs to the nearest "[...]" line
// above it. The path is handed down since a key knows only its own name.
void WriteKey(std::string& out, const HiveKey& key, const std::string& path) {
  out += '\n';
  out += '[';
  out += EscapePath(path);
  out += "]\n";
  if (!key.className.empty()) {
    out += "@class=";
    out += QuoteText(key.className);
    out += '\n';
  }
  out += "@written=";
  out += FormatFileTime(key.written);
  out += '\n';
  for (const HiveValue& v : key.values) WriteValue(out, v);
  for (const HiveKey& sub : key.subKeys) WriteKey(out, sub, JoinPath(path, sub.name));
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  // The text counts only as a whole: from_chars reports a number too large for T, and the end
  // check turns down "12x".
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Expects the text between "=" and ":" as kind and the remainder of the line as rest. On false, v
// may be half filled and has to be dropped, as ParseHive does.
bool ParseValueData(std::string_view kind, std::string_view rest, HiveValue& v) {
  if (kind == "string") {
    std::size_t pos = 0;
    if (!UnquoteText(rest, pos, v.data) || pos != rest.size()) return false;
    v.type = REG_SZ;
    v.data += '\0';
    return true;
  }
  if (kind == "dword") {
    std::uint32_t n = 0;
    if (!ParseNumber(rest, n)) return false;
    v.type = REG_DWORD;
    v.data.clear();
    for (int i = 0; i < 4; ++i) v.data += static_cast<char>((n >> (8 * i)) & 0xFF);
    return true;
  }
  if (kind == "multi-string") {
    v.type = REG_MULTI_SZ;
    v.data.clear();
    std::size_t pos = 0;
    while (pos < rest.size()) {
      // Past the first item a comma must separate it from the next.
      if (pos > 0) {
        if (rest[pos] != ',') return false;
        ++pos;
      }
      std::string item;
      if (!UnquoteText(rest, pos, item)) return false;
      // A zero byte inside an item would end it early and turn one item into two.
      if (item.find('\0') != std::string::npos) return false;
      v.data += item;
      v.data += '\0';
    }
    // Closes the list, also an empty one, which becomes a single zero byte.
    v.data += '\0';
    return true;
  }
  if (kind == "binary") {
    v.type = REG_BINARY;
    return FromHex(rest, v.data);
  }
  if (kind.substr(0, 5) == "type-") return ParseNumber(kind.substr(5), v.type) && FromHex(rest, v.data);
  return false;
}

// An empty path means the root and gives no parts. A leading, doubled or trailing backslash leaves
// an empty name and fails.
bool SplitKeyPath(std::string_view path, std::vector<std::string>& parts) {
  parts.clear();
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty()) return false;
    parts.emplace_back(part);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

HiveKey* HiveKey::FindSubKey(std::string_view n) {
  return const_cast<HiveKey*>(static_cast<const HiveKey*>(this)->FindSubKey(n));
}

// Binary search, so it depends on subKeys staying sorted by folded; changing folded in place would
// make keys unfindable.
const HiveKey* HiveKey::FindSubKey(std::string_view n) const {
  const std::string f = FoldCase(n);
  auto it = std::lower_bound(subKeys.begin(), subKeys.end(), f,
                             [](const HiveKey& k, const std::string& x) { return k.folded < x; });
  return (it != subKeys.end() && it->folded == f) ? &*it : nullptr;
}

// Inserting can shift or reallocate the siblings, so pointers to them taken earlier are no longer
// valid. The returned reference holds until the next insertion or removal in this vector.
HiveKey& HiveKey::AddSubKey(std::string_view n) {
  HiveKey key;
  key.name = std::string(n);
  key.folded = FoldCase(n);
  auto it = std::lower_bound(subKeys.begin(), subKeys.end(), key.folded,
                             [](const HiveKey& k, const std::string& x) { return k.folded < x; });
  return *subKeys.insert(it, std::move(key));
}

HiveValue* HiveKey::FindValue(std::string_view n) {
  return const_cast<HiveValue*>(static_cast<const HiveKey*>(this)->FindValue(n));
}

const HiveValue* HiveKey::FindValue(std::string_view n) const {
  // A linear search, since values keep their written order and are not sorted by name.
  for (const HiveValue& v : values)
    if (SameName(v.name, n)) return &v;
  return nullptr;
}

std::string FormatFileTime(FileTime t) {
  using namespace std::chrono;
  // The clamp keeps the year at four digits and the count within a signed 64-bit number.
  const auto ticks = static_cast<std::int64_t>(std::min(t, kLastFileTime));
  const std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  const year_month_day ymd{sys_days{std::chrono::days{days - kDaysFrom1601To1970}}};
  // With rest = 366,721,234,567 the hour is 10, the minute 611 % 60 = 11, the second 36,672 % 60 =
  // 12 and the fraction 1234567.
  const std::int64_t fields[] = {static_cast<int>(ymd.year()),
                                 static_cast<unsigned>(ymd.month()),
                                 static_cast<unsigned>(ymd.day()),
                                 rest / (3600 * kTicksPerSecond),
                                 rest / (60 * kTicksPerSecond) % 60,
                                 rest / kTicksPerSecond % 60,
                                 rest % kTicksPerSecond};
  const int widths[] = {4, 2, 2, 2, 2, 2, 7};
  const char seps[] = {'-', '-', 'T', ':', ':', '.', 'Z'};
  std::string out;
  for (int i = 0; i < 7; ++i) {
    std::string digits = std::to_string(fields[i]);
    // Padding gives each field its fixed width (month 5 becomes 05), which ParseFileTime relies on
    // to find the separators.
    out.append(static_cast<std::size_t>(std::max(0, widths[i] - static_cast<int>(digits.size()))), '0');
    out += digits;
    out += seps[i];
  }
  return out;
}

bool ParseFileTime(std::string_view text, FileTime& t) {
  using namespace std::chrono;
  // YYYY-MM-DDTHH:MM:SS.fffffffZ
  if (text.size() != 28) return false;
  const char seps[] = {'-', '-', 'T', ':', ':', '.', 'Z'};
  const std::size_t sepAt[] = {4, 7, 10, 13, 16, 19, 27};
  std::int64_t fields[7] = {};
  std::size_t start = 0;
  for (int i = 0; i < 7; ++i) {
    if (text[sepAt[i]] != seps[i]) return false;
    const std::string_view digits = text.substr(start, sepAt[i] - start);
    // ParseNumber alone would accept a minus sign, because the fields are signed; this stops a
    // year such as "-024".
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    if (!ParseNumber(digits, fields[i])) return false;
    start = sepAt[i] + 1;
  }
  const year_month_day ymd{year{static_cast<int>(fields[0])}, month{static_cast<unsigned>(fields[1])},
                           day{static_cast<unsigned>(fields[2])}};
  // ok() turns down dates such as February 30, and a year before 1601 would make the tick count
  // negative. The fraction needs no check, as seven digits stay below one second.
  if (!ymd.ok() || fields[0] < 1601 || fields[3] > 23 || fields[4] > 59 || fields[5] > 59) return false;
  const std::int64_t days = sys_days{ymd}.time_since_epoch().count() + kDaysFrom1601To1970;
  t = static_cast<FileTime>(days * kTicksPerDay +
                            ((fields[3] * 60 + fields[4]) * 60 + fields[5]) * kTicksPerSecond + fields[6]);
  return true;
}

std::string WriteHive(const HiveKey& root) {
  std::string out(kMagic);
  out += "\n# Texts are quoted; the bytes %, \" and control characters appear as %XX.\n";
  WriteKey(out, root, "");
  return out;
}

bool ParseHive(std::string_view text, HiveKey& root, std::string& error) {
  HiveKey tree;
  if (text.empty()) {
    root = std::move(tree);
    return true;
  }
  // Records the paths that had their own line, not the keys that exist: "[a\b]" also creates a,
  // and a later "[a]" must still be accepted.
  std::set<std::string> seenKeys;
  HiveKey* current = nullptr;
  bool seenClass = false, seenWritten = false, seenMagic = false;
  std::size_t lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };

  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    // Accepts files whose lines end in CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    if (!seenMagic) {
      if (line != kMagic) return fail("not a registry hive (the first line must be \"" + std::string(kMagic) + "\")");
      seenMagic = true;
      continue;
    }
    if (line.front() == '[') {
      if (line.size() < 2 || line.back() != ']') return fail("key line without closing \"]\"");
      std::string path;
      std::vector<std::string> parts;
      if (!UnescapePath(line.substr(1, line.size() - 2), path)) return fail("bad %XX or control character in key path");
      if (!SplitKeyPath(path, parts)) return fail("empty name in key path");
      std::string folded = FoldCase(path);
      if (!seenKeys.insert(folded).second) return fail("key written twice: [" + path + "]");
      // Walks from the root again for each key line, so no pointer is kept across insertions that
      // may move keys. A parent not seen yet is created on the way, with write time 0 until its
      // own line sets it.
      current = &tree;
      for (const std::string& part : parts) {
        HiveKey* sub = current->FindSubKey(part);
        current = sub ? sub : &current->AddSubKey(part);
      }
      seenClass = seenWritten = false;
      continue;
    }
    if (!current) return fail("line outside a key (a \"[...]\" line must come first)");
    if (line.substr(0, 7) == "@class=") {
      std::size_t pos = 7;
      if (seenClass) return fail("@class written twice");
      if (!UnquoteText(line, pos, current->className) || pos != line.size()) return fail("bad @class text");
      seenClass = true;
      continue;
    }
    if (line.substr(0, 9) == "@written=") {
      if (seenWritten) return fail("@written written twice");
      if (!ParseFileTime(line.substr(9), current->written)) return fail("bad @written time");
      seenWritten = true;
      continue;
    }
    if (line.front() == '"') {
      HiveValue v;
      std::size_t pos = 0;
      if (!UnquoteText(line, pos, v.name)) return fail("bad value name");
      if (pos >= line.size() || line[pos] != '=') return fail("\"=\" expected after the value name");
      // The first colon after "=" ends the type, so colons in the data do no harm: in
      // "ProjectDir"=string:"C:\Projekte" the type is "string".
      const std::size_t colon = line.find(':', pos + 1);
      if (colon == std::string_view::npos) return fail("\":\" expected after the value type");
      if (!ParseValueData(line.substr(pos + 1, colon - pos - 1), line.substr(colon + 1), v))
        return fail("bad value \"" + v.name + "\"");
      if (current->FindValue(v.name)) return fail("value written twice: \"" + v.name + "\"");
      current->values.push_back(std::move(v));
      continue;
    }
    return fail("unrecognised line");
  }
  // Text with only blank lines and comments ends up here; just zero-length text counts as an empty
  // hive.
  if (!seenMagic) return fail("not a registry hive (no \"" + std::string(kMagic) + "\" line)");
  root = std::move(tree);
  return true;
}

}  // namespace pile::reg
