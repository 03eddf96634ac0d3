// Header tables of report RTF and the preparation of a report for export.
#include <fmt/format.h>

#include <algorithm>

#include "platform/base/AtomicFile.h"
#include "platform/choice/Choice.h"
#include "platform/base/PathEdge.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfKit.h"
#include "reports/RtfScan.h"
#include "platform/translate/TXL.h"
#include "reports/eTXTRichEditRtf.h"

using namespace pile::rtfscan;
using Rtf = CeTXTRichEditRtf;

namespace {

// The next unescaped `c` at or after `from`.
std::size_t FindChar(std::string_view s, char c, std::size_t from) {
  for (std::size_t p = s.find(c, from); p != npos; p = s.find(c, p + 1))
    if (!IsEscaped(s, p)) return p;
  return npos;
}

// The offset after the group that opens at `open`, nested groups counted;
// the end of the text when it is not closed.
std::size_t GroupEnd(std::string_view s, std::size_t open) {
  int depth = 0;
  for (std::size_t p = open; p < s.size(); ++p) {
    if (s[p] == '\\') {
      ++p;  // an escaped brace or backslash is text
    } else if (s[p] == '{') {
      ++depth;
    } else if (s[p] == '}' && --depth == 0) {
      return p + 1;
    }
  }
  return s.size();
}

std::string WithoutUnderscores(std::string key) {
  key.erase(std::remove(key.begin(), key.end(), '_'), key.end());
  return key;
}

std::string Trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

// The first `word` (such as "\f") directly followed by a digit, and the
// number; npos when none.
std::size_t FindNumberWord(std::string_view entry, std::string_view word, int& number) {
  for (std::size_t p = FindWord(entry, word, 0); p != npos; p = FindWord(entry, word, p + 1)) {
    const std::size_t digits = p + word.size();
    if (digits < entry.size() && IsDigit(entry[digits])) {
      ReadDigits(entry, digits, number);
      return p;
    }
  }
  number = 0;
  return npos;
}

// The font name of a font-table entry, [from, to): the text of the
// entry's own group after its control words, up to its ";", its end or a
// group after the name; groups before or after it (alternative names,
// panose data) are passed over and stay whole. False when the entry names
// no font.
bool FindFontName(std::string_view entry, std::size_t& from, std::size_t& to) {
  std::size_t i = entry.find_first_not_of(" \t\r\n");
  if (i == npos) return false;
  if (entry[i] == '{') ++i;
  for (;;) {
    while (i < entry.size() && (entry[i] == ' ' || entry[i] == '\r' || entry[i] == '\n')) ++i;
    if (i >= entry.size()) return false;
    if (entry[i] == '{') {
      i = GroupEnd(entry, i);
    } else if (entry[i] == '\\' && i + 1 < entry.size() && IsAsciiLetter(entry[i + 1])) {
      i = ReadControlWord(entry, i).end;
    } else {
      break;
    }
  }
  from = i;
  std::size_t end = i;
  while (end < entry.size() && entry[end] != ';' && !((entry[end] == '}' || entry[end] == '{') && !IsEscaped(entry, end)))
    ++end;
  while (end > from && entry[end - 1] == ' ') --end;
  to = end;
  return to > from;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// ---- The maps ------------------------------------------------------------------

std::string Rtf::CRtfTableMap::BuildText() const {
  std::string out = std::string(m_Keyword) + " ";
  for (const std::string& e : m_Entries) out += e;
  return out + "}";
}

void Rtf::CRtfTableMap::Parse(std::string_view text, const char* keyword, int& start, int& end) {
  m_Entries.clear();
  m_Keys.clear();
  m_Numbers.clear();
  m_Index.clear();
  const std::size_t at = FindWord(text, keyword, 0);
  if (at == npos) {
    start = end = -1;
    return;
  }
  start = static_cast<int>(at);
  std::size_t pos = at + std::char_traits<char>::length(keyword);
  bool found = false, more = true;
  // Per key the underscores its last repeat got: the next repeat goes on
  // from there, so many equal keys are not tried again and again. Keys are
  // never removed, so this finds the same key as trying from none.
  std::unordered_map<std::string, std::size_t> repeats;
  while (more) {
    const std::size_t entryStart = pos;
    more = FindEntryEnd(text, pos, found);
    if (!found) break;
    const std::string entry(text.substr(entryStart, pos - entryStart));
    std::string key = GetEntryKey(entry);
    if (m_Index.count(key)) {
      std::size_t& underscores = repeats[key];
      std::string repeated;
      do {
        repeated = key + std::string(++underscores, '_');
      } while (m_Index.count(repeated));
      key = std::move(repeated);
    }
    Add(GetEntryNumber(GetCount(), entry), entry, key);
  }
  // After the last entry the table's own end follows.
  if (found) FindEntryEnd(text, pos, found);
  end = static_cast<int>(pos);
}

int Rtf::CRtfTableMap::Add(int number, const std::string& entry, const std::string& key) {
  const int index = GetCount();
  m_Entries.push_back(entry);
  m_Keys.push_back(key);
  m_Numbers.push_back(number);
  SetEntryNumber(index, number);
  m_Index[key] = index;
  return index;
}

int Rtf::CRtfTableMap::Lookup(const std::string& key) const {
  const auto it = m_Index.find(key);
  return it == m_Index.end() ? -1 : it->second;
}

// Colour entries end at ";"; a "}" before the next ";" ends the table.
bool Rtf::CRtfColorTable::FindEntryEnd(std::string_view text, std::size_t& pos, bool& found) const {
  const std::size_t semi = text.find(';', pos);
  const std::size_t close = FindChar(text, '}', pos);
  if (semi == npos || (close != npos && close < semi)) {
    found = false;
    pos = close == npos ? text.size() : close + 1;
    return false;
  }
  found = true;
  pos = semi + 1;
  const std::size_t next = text.find(';', pos);
  return next != npos && (close == npos || next < close);
}

std::string Rtf::CRtfColorTable::GetEntryKey(std::string_view entry) const {
  std::string key = Trimmed(entry.substr(0, entry.find(';')));
  return key.empty() ? "default" : key;
}

int Rtf::CRtfGroupTable::GetNextFreeNumber() const {
  std::vector<bool> used(m_Numbers.size() + 1, false);
  for (const int n : m_Numbers)
    if (n >= 0 && static_cast<std::size_t>(n) < used.size()) used[static_cast<std::size_t>(n)] = true;
  return static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
}

// Entries are brace groups; the table's "}" ends them. A table whose only
// entry stands without braces ("{\fonttbl\f0 Arial;}") has that entry.
bool Rtf::CRtfGroupTable::FindEntryEnd(std::string_view text, std::size_t& pos, bool& found) const {
  const std::size_t open = FindChar(text, '{', pos);
  const std::size_t close = FindChar(text, '}', pos);
  if (open == npos || (close != npos && close < open)) {
    const std::size_t stop = close == npos ? text.size() : close;
    found = !Trimmed(text.substr(pos, stop - pos)).empty();
    pos = stop;
    return false;
  }
  found = true;
  pos = GroupEnd(text, open);
  const std::size_t nextOpen = FindChar(text, '{', pos);
  const std::size_t nextClose = FindChar(text, '}', pos);
  if (nextOpen != npos && (nextClose == npos || nextOpen < nextClose)) return true;
  pos = nextClose == npos ? text.size() : nextClose;
  return false;
}

int Rtf::CRtfGroupTable::GetEntryNumber(int, std::string_view entry) const {
  int number = 0;
  FindNumberWord(entry, m_NumberWord, number);
  return number;
}

// The name: the entry's plain text after its first "{", without an inner
// group (alternative names, panose data), up to the "}", without ";".
std::string Rtf::CRtfGroupTable::GetEntryKey(std::string_view entry) const {
  std::string text;
  RtfToPlainText(text, entry, 0, nullptr);
  const std::size_t open = text.find('{');
  if (open != npos) text.erase(0, open + 1);
  if (const std::size_t inner = text.find('{'); inner != npos) {
    const std::size_t innerEnd = GroupEnd(text, inner);
    text.erase(inner, innerEnd - inner);
  }
  if (const std::size_t close = text.find('}'); close != npos) text.erase(close);
  text.erase(std::remove(text.begin(), text.end(), ';'), text.end());
  // Trimmed, so that a font written after its panose group keeps its name.
  return Trimmed(text);
}

std::string Rtf::CRtfStyleTable::GetEntryKey(std::string_view entry) const {
  return CRtfGroupTable::GetEntryKey(entry);
}

void Rtf::CRtfGroupTable::SetEntryNumber(int index, int number) {
  std::string& entry = m_Entries[static_cast<std::size_t>(index)];
  int old = 0;
  const std::size_t at = FindNumberWord(entry, m_NumberWord, old);
  const std::string word = m_NumberWord + std::to_string(number);
  if (at != npos) {
    if (old == number) return;
    int ignored = 0;
    const std::size_t digitsEnd = ReadDigits(entry, at + std::char_traits<char>::length(m_NumberWord), ignored);
    entry.replace(at, digitsEnd - at, word);
  } else if (number != 0) {
    // An entry without its number word ("{ Normal;}" is style 0) gets one.
    const std::size_t open = entry.find('{');
    entry.insert(open == npos ? 0 : open + 1, word + (open == npos ? " " : ""));
  }
}

// ---- Renumbering and export ---------------------------------------------------------

bool Rtf::RenumberReferences(const std::vector<int>& oldNumbers, const std::vector<int>& newNumbers,
                             const char* pattern, CRtfBuffer& buffer, int skipFrom, int skipTo) {
  std::unordered_map<int, int> map;
  for (std::size_t i = 0; i < oldNumbers.size() && i < newNumbers.size(); ++i) map[oldNumbers[i]] = newNumbers[i];
  const std::string_view text = buffer.RtfText();
  const std::size_t len = std::char_traits<char>::length(pattern);
  const bool skip = skipFrom != -1 && skipTo != -1;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t last = 0;
  for (std::size_t p = FindWord(text, pattern, 0); p != npos; p = FindWord(text, pattern, p + len)) {
    if (skip && p >= static_cast<std::size_t>(skipFrom) && p <= static_cast<std::size_t>(skipTo)) continue;
    int value = 0;
    const std::size_t digits = p + len;
    const std::size_t digitsEnd = ReadDigits(text, digits, value);
    if (digitsEnd == digits) continue;
    const auto it = map.find(value);
    if (it == map.end()) continue;
    out.append(text, last, digits - last);
    out += std::to_string(it->second);
    last = digitsEnd;
  }
  out.append(text, last, npos);
  buffer.SetText(out, false);
  return true;
}

bool Rtf::PrepareRtfForExport(const std::string& templatePath, CRtfBuffer& buffer, ExtraTables* extras) {
  std::string templ;
  bool templateRead = pile::ReadFileBytes(pile::FromStoredPath(templatePath), templ);
  if (!templateRead) {
    const std::string message = fmt::format(
        "Die Berichtsvorlage \"{}\" kann nicht gelesen werden. Es werden die Tabellen der Standardvorlage "
        "verwendet.",
        templatePath);
    pile::choice::Log(message);
    pile::choice::MessageBox(message, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    templ = rtfkit::BuiltInTemplate();
  }
  if (extras) *extras = {};

  CRtfColorTable colours, templateColours;
  CRtfFontTable fonts, templateFonts;
  CRtfStyleTable styles, templateStyles;
  struct Table {
    CRtfTableMap& report;
    CRtfTableMap& templ;
    const char* keyword;
    std::vector<const char*> patterns;
    std::vector<std::string>* extra;
  } tables[] = {
      {colours, templateColours, "\\colortbl", {"\\cf", "\\cb"}, extras ? &extras->colors : nullptr},
      {fonts, templateFonts, "\\fonttbl", {"\\f"}, extras ? &extras->fonts : nullptr},
      {styles, templateStyles, "\\stylesheet", {"\\s"}, extras ? &extras->styles : nullptr},
  };
  for (Table& t : tables) {
    int start = -1, end = -1, ts = -1, te = -1;
    t.report.Parse(buffer.RtfText(), t.keyword, start, end);
    if (start == -1) continue;
    t.templ.Parse(templ, t.keyword, ts, te);
    // Template keys without "_", as the report's are looked up.
    std::unordered_map<std::string, int> byKey;
    for (int i = 0; i < t.templ.GetCount(); ++i) byKey.emplace(WithoutUnderscores(t.templ.m_Keys[i]), i);
    std::vector<int> newNumbers;
    for (int e = 0; e < t.report.GetCount(); ++e) {
      const std::string key = WithoutUnderscores(t.report.m_Keys[static_cast<std::size_t>(e)]);
      auto it = byKey.find(key);
      if (it == byKey.end()) {
        const int added = t.templ.Add(t.templ.GetNextFreeNumber(), t.report.m_Entries[static_cast<std::size_t>(e)], key);
        it = byKey.emplace(key, added).first;
        if (t.extra) t.extra->push_back(t.templ.m_Entries[static_cast<std::size_t>(added)]);
      }
      newNumbers.push_back(t.templ.m_Numbers[static_cast<std::size_t>(it->second)]);
    }
    for (const char* pattern : t.patterns) {
      // Each pass may change lengths before the table: find it again.
      t.report.Parse(buffer.RtfText(), t.keyword, start, end);
      RenumberReferences(t.report.m_Numbers, newNumbers, pattern, buffer, start, end);
    }
  }

  std::string text(buffer.RtfText());
  if (const std::size_t g = text.find(rtf::kGeneratorPrefix); g != npos) text.erase(0, g);
  ReplaceAll(text, "\\viewkind4", "\\viewkind1");
  ReplaceAll(text, pile::Translate("fermo_i_eTXT", "RichEditCtrl", "[Seitenumbruch]"), "\\page ");
  ReplaceAll(text, "\\ulwave ", "");
  ReplaceAll(text, "\\ulwave", "");
  ReplaceAll(text, "/*", "\\v ");
  ReplaceAll(text, "*/", "\\v0 ");
  ReplaceAll(text, "\\trowd", "\\trowd\\trkeep");
  if (const std::size_t last = text.rfind('}'); last != npos) text.erase(last, 1);
  buffer.SetText(text, false);
  return templateRead;
}

void Rtf::ReplaceFontsExceptSymbol(CRtfBuffer& buffer) {
  // One block first: the text of later blocks must not be lost.
  buffer.Join();
  std::string text(buffer.RtfText());
  CRtfFontTable fonts;
  int start = -1, end = -1;
  fonts.Parse(text, "\\fonttbl", start, end);
  if (start >= 0) {
    for (int i = 0; i < fonts.GetCount(); ++i) {
      if (Lower(WithoutUnderscores(fonts.m_Keys[static_cast<std::size_t>(i)])) == "symbol") continue;
      std::string& entry = fonts.m_Entries[static_cast<std::size_t>(i)];
      std::size_t from = 0, to = 0;
      if (FindFontName(entry, from, to)) entry.replace(from, to - from, "gill sans MT");
    }
    // The table's closing brace belongs to the old text; BuildText writes one.
    std::size_t tableEnd = static_cast<std::size_t>(end);
    if (tableEnd < text.size() && text[tableEnd] == '}') ++tableEnd;
    text.replace(static_cast<std::size_t>(start), tableEnd - static_cast<std::size_t>(start), fonts.BuildText());
  }
  buffer.SetText(text, false);
}
