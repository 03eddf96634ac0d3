// Recognition of the report's formula lines: colour runs, plain text with
// Greek names, classification by the equals signs, editor commands.
#include <algorithm>
#include <array>
#include <mutex>

#include "reports/ReportOutput.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "reports/RtfScan.h"
#include "reports/eTXTRichEditRtf.h"

using namespace pile::rtfscan;
using Rtf = CeTXTRichEditRtf;

// The names of the Greek letters the Symbol font shows for ASCII letters.
std::vector<std::string> g_SymbolNames;

namespace {

// The four character classes, fixed at compile time (asked for every
// character of every formula).
constexpr std::array<std::array<bool, 256>, 4> MakeClasses() {
  // Value initialisation makes every entry false, so a byte that no set names, such as those from
  // 0x80 up, belongs to no class and ends a scanned run.
  std::array<std::array<bool, 256>, 4> classes{};
  const auto set = [&](int cls, std::string_view chars) {
    // The index goes through unsigned char because a plain char may be signed and would then give
    // a negative value from 0x80 up.
    for (const char c : chars) classes[static_cast<std::size_t>(cls)][static_cast<unsigned char>(c)] = true;
  };
  constexpr std::string_view digits = "0123456789";
  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  set(CeTXTRichEditRtf::kNameChars, digits);
  set(CeTXTRichEditRtf::kNameChars, letters);
  set(CeTXTRichEditRtf::kNameChars, "_");
  set(CeTXTRichEditRtf::kExpressionChars, " !&()*+,-./;<>@^_|");
  set(CeTXTRichEditRtf::kExpressionChars, digits);
  set(CeTXTRichEditRtf::kExpressionChars, letters);
  set(CeTXTRichEditRtf::kResultChars, "#,-.");
  set(CeTXTRichEditRtf::kResultChars, digits);
  set(CeTXTRichEditRtf::kNumberChars, ",-.");
  set(CeTXTRichEditRtf::kNumberChars, digits);
  return classes;
}

// The rows are indexed by the CharClass values directly, so a further enumerator needs a further
// row here.
constexpr std::array<std::array<bool, 256>, 4> g_Classes = MakeClasses();

bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects a character that IsHex accepts. Setting bit 0x20 folds capitals to small letters: 'F'
// becomes 'f', and 'f' - 'a' + 10 is 15.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Strips blanks only, not tabs or line breaks; a text of nothing but blanks gives an empty string.
std::string Trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The position after the bracketed passage that opens at `i` (the end of
// the text when it is not closed).
std::size_t BracketsEnd(std::string_view rtf, std::size_t i) {
  // Brackets do not nest: the first "]" closes the passage, so in "[a[b]c]" it ends after "b]".
  const std::size_t close = rtf.find(']', i + 1);
  return close == npos ? rtf.size() : close + 1;
}

// The position after the one character that follows "\uN" for readers
// without Unicode, at `j` (a "\'xx" or a plain character).
std::size_t UnicodeFallbackEnd(std::string_view rtf, std::size_t j) {
  const std::size_t n = rtf.size();
  // Needs all four characters of "\'xx" to be there; a cut-off escape is left for the caller to
  // read.
  if (j + 3 < n && rtf[j] == '\\' && rtf[j + 1] == '\'') return j + 4;
  // A backslash or brace starts or ends something of its own, so it is not swallowed as the
  // replacement character.
  if (j < n && rtf[j] != '\\' && rtf[j] != '{' && rtf[j] != '}') return j + 1;
  return j;
}

// The last "=" of an RTF line outside bracketed text (a message of an
// earlier run may hold one).
std::size_t LastEqualsOutsideBrackets(std::string_view rtf) {
  std::size_t last = npos;
  bool inBrackets = false;
  // In "a=[x=1]2" this gives 1, the "=" before the bracket, since the second one stands inside.
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '[') inBrackets = true;
    else if (rtf[i] == ']') inBrackets = false;
    else if (rtf[i] == '=' && !inBrackets) last = i;
  }
  return last;
}

// The first place at or after `from` where `text` stands as text of the
// line: never inside a control word or a bracketed passage, whose letters
// and digits may look the same. `afterWord`: a control word ends right
// there without its blank, so a number put in its place would join it.
std::size_t FindAsText(std::string_view rtf, std::size_t from, std::string_view text, bool& afterWord) {
  afterWord = false;
  // An empty text would match at any position, so it counts as not found.
  if (text.empty()) return npos;
  for (std::size_t i = from; i < rtf.size();) {
    if (rtf[i] == '[') {
      // An unclosed bracket takes in the rest of the line, so no text can follow it.
      if (rtf.find(']', i + 1) == npos) return npos;
      i = BracketsEnd(rtf, i);
    } else if (rtf[i] == '\\') {
      std::size_t j = i + 1;
      if (j < rtf.size() && IsLetter(rtf[j])) {
        const ControlWord word = ReadControlWord(rtf, i);
        // Stays set only until a plain character is passed, so on a match it tells that the word
        // touches the place found.
        afterWord = !word.blank;
        j = word.end;
      } else {
        // "\'xx" takes four characters from the backslash, other control symbols two; the minimum
        // keeps a cut-off one within the text.
        j = std::min(rtf.size(), j + (j < rtf.size() && rtf[j] == '\'' ? 3 : 1));
        afterWord = false;
      }
      i = j;
    } else {
      // The comparison is byte for byte, so the text must stand in one piece: "12" is not found in
      // "1\b 2".
      if (rtf.compare(i, text.size(), text) == 0 && rtf.substr(i, text.size()).find('\\') == npos) return i;
      afterWord = false;
      ++i;
    }
  }
  return npos;
}

}  // namespace

// Must have run before g_SymbolNames is indexed, since the vector is empty until then. Later calls
// return at once, and concurrent first calls wait until the table is filled.
void Rtf::InitCharTables() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The position in the list is the letter's distance from 'A': 'W' is 22 places on and gives
    // "OMEGA". 'J' and 'Q' both give "THETA", so formulas cannot tell them apart.
    static const char* const kUpper[26] = {"ALPHA", "BETA",  "CHI",    "DELTA", "EPSILON", "PHI",   "GAMMA",
                                           "ETA",   "IOTA",  "THETA",  "KAPPA", "LAMBDA",  "MU",    "NU",
                                           "OMICRON", "PI",  "THETA",  "RHO",   "SIGMA",   "TAU",   "UPSILON",
                                           "sigma", "OMEGA", "XI",     "PSI",   "ZETA"};
    // Here too letters share names: 'f' and 'j' give "phi", 'p' and 'v' give "pi".
    static const char* const kLower[26] = {"alpha", "beta",  "chi",   "delta", "epsilon", "phi",     "gamma",
                                           "eta",   "iota",  "phi",   "kappa", "lambda",  "mu",      "nu",
                                           "omicron", "pi",  "theta", "rho",   "sigma",   "tau",     "upsilon",
                                           "pi",    "omega", "xi",    "psi",   "zeta"};
    // One entry for each byte value, so any character can be the index. An empty name means the
    // character stands for itself.
    g_SymbolNames.assign(256, std::string());
    for (int i = 0; i < 26; ++i) {
      g_SymbolNames[static_cast<std::size_t>('A' + i)] = kUpper[i];
      g_SymbolNames[static_cast<std::size_t>('a' + i)] = kLower[i];
    }
  });
}

bool Rtf::IsInClass(char c, CharClass cls) { return g_Classes[cls][static_cast<unsigned char>(c)]; }

// ---- Plain text -------------------------------------------------------------------

void Rtf::RtfToPlainText(std::string& out, std::string_view rtf, int offset, const std::vector<int>* switches) {
  InitCharTables();
  // Symbol runs: the switch that covers a position is the last one at or
  // before it (the first when none is), found by a pointer that only moves
  // forward, so the text is read once.
  const bool symbolRuns = switches && !switches->empty() && rtf.size() < 10000;
  // Kept between the calls of inSymbol, which must therefore be asked for positions in ascending
  // order.
  std::size_t next = 0;  // the first switch beyond the position looked at
  // Switches are offsets in the whole report, so the fragment's `offset` is added before
  // comparing. The sign carries the state: with {0, -10, 20}, position 12 is covered by -10 and
  // lies in a Symbol run, while position 20 is covered by 20 and does not.
  const auto inSymbol = [&](std::size_t i) {
    if (!symbolRuns) return false;
    const long long pos = static_cast<long long>(offset) + static_cast<long long>(i);
    const std::vector<int>& sw = *switches;
    while (next < sw.size() && std::llabs(static_cast<long long>(sw[next])) <= pos) ++next;
    return sw[next == 0 ? 0 : next - 1] < 0;
  };
  // An escaped byte depends on the font as well: it is read as a Symbol code inside a Symbol run
  // and as Windows-1252 outside.
  const auto appendByte = [&](unsigned char b, std::size_t i) {
    rtf::AppendUtf8(out, inSymbol(i) ? rtf::SymbolToUnicode(b) : rtf::Cp1252ToUnicode(b));
  };

  // Cleared before the first read, so `rtf` must not be a view into `out`.
  out.clear();
  out.reserve(rtf.size());
  const std::size_t n = rtf.size();
  for (std::size_t i = 0; i < n;) {
    const char c = rtf[i];
    if (c == '[') {  // bracketed text (units, labels, messages) is not part of the formula
      i = BracketsEnd(rtf, i);
    } else if (c == '\r' || c == '\n') {
      // Raw line breaks in RTF carry no text; real ones are control words.
      ++i;
    } else if (c != '\\') {
      const auto b = static_cast<unsigned char>(c);
      // The name goes in without separators, so an "a" in a Symbol run followed by "1" outside it
      // gives "alpha1", one variable name.
      if (inSymbol(i) && !g_SymbolNames[b].empty())
        out += g_SymbolNames[b];
      else
        out += c;
      ++i;
    } else if (i + 1 >= n) {
      // A lone backslash at the end escapes nothing and is dropped.
      ++i;
    } else if (const char d = rtf[i + 1]; d == '\\' || d == '{' || d == '}') {
      out += d;
      i += 2;
    } else if (d == '\'') {
      if (i + 3 < n && IsHex(rtf[i + 2]) && IsHex(rtf[i + 3])) {
        // For "\'e4" this is 14 * 16 + 4 = 228.
        appendByte(static_cast<unsigned char>(HexValue(rtf[i + 2]) * 16 + HexValue(rtf[i + 3])), i);
        i += 4;
      } else {
        // Without two hex digits only the "\'" is dropped, and what follows is read as text.
        i += 2;
      }
    } else if (IsLetter(d)) {
      const ControlWord word = ReadControlWord(rtf, i);
      const std::string_view name = word.name;
      const std::size_t number = word.number;
      const bool blank = word.blank;
      std::size_t j = word.end;
      if (name == "u" && j > number) {
        int value = 0;
        const bool negative = rtf[number] == '-';
        ReadDigits(rtf, number + (negative ? 1 : 0), value);
        const long cp = negative ? 65536 - std::min(value, 65536) : std::min(value, 0x10FFFF);
        rtf::AppendUtf8(out, static_cast<char32_t>(cp));
        // Without this skip the character would appear twice, once decoded and once as its
        // replacement.
        j = UnicodeFallbackEnd(rtf, j);
      } else if (name == "cell" && blank) {
        out += ' ';  // a cell boundary leaves one blank
      }
      // Any other control word leaves nothing behind.
      i = j;
    } else {
      i += 2;  // another control symbol
    }
  }
  // Done on the finished text, so marks that control words split in the RTF are caught too. Only
  // the delimiters go; what stands between them stays.
  ReplaceAll(out, "/*", "");
  ReplaceAll(out, "*/", "");
}

void Rtf::BlankControlWords(std::string& out, std::string_view rtf) {
  // Starts from a full copy and only overwrites characters, never inserts or removes any, so an
  // offset in `out` is the same offset in `rtf`.
  out.assign(rtf);
  const std::size_t n = rtf.size();
  const auto blank = [&](std::size_t from, std::size_t to) { std::fill(out.begin() + from, out.begin() + to, ' '); };
  for (std::size_t i = 0; i < n;) {
    // A plain character is stepped over and stays as copied.
    std::size_t end = i + 1;
    if (rtf[i] == '[') {
      end = BracketsEnd(rtf, i);
      blank(i, end);
    } else if (rtf[i] == '\\' && i + 1 < n) {
      const char d = rtf[i + 1];
      if (d == '\\' || d == '{' || d == '}') {
        blank(i, i + 1);  // the escaped character is text
        end = i + 2;
      } else {
        if (IsLetter(d)) {
          const ControlWord word = ReadControlWord(rtf, i);
          end = word.name == "u" && word.end > word.number ? UnicodeFallbackEnd(rtf, word.end) : word.end;
        } else {
          end = std::min(n, i + (d == '\'' ? 4 : 2));
        }
        blank(i, end);
      }
    } else if (rtf[i] == '\\') {
      blank(i, end);
    }
    i = end;
  }
}

void Rtf::ReadColorTable(const CRtfBuffer& buffer, std::vector<COLORREF>& colours) {
  const std::string_view text = buffer.RtfText();
  const std::size_t at = FindWord(text, "\\colortbl", 0);
  if (at == npos) return;
  // 9 is the length of "\colortbl".
  const std::size_t begin = at + 9;
  // Colour entries hold no groups, so the first "}" ends the table.
  std::size_t close = text.find('}', begin);
  if (close == npos) close = text.size();
  const std::string_view table = text.substr(begin, close - begin);
  // A missing component counts as 0, so an empty entry, as the automatic colour has, is read as
  // black. The limit of 255 keeps one component from spilling into the next.
  const auto component = [](std::string_view entry, std::string_view word) {
    int v = 0;
    const std::size_t p = FindWord(entry, word, 0);
    if (p != npos) ReadDigits(entry, p + word.size(), v);
    return static_cast<COLORREF>(std::min(v, 255));
  };
  for (std::size_t start = 0; start <= table.size();) {
    const std::size_t semi = table.find(';', start);
    const std::string_view entry = table.substr(start, semi == npos ? npos : semi - start);
    if (semi == npos && Trim(entry).empty()) break;  // nothing after the last ";"
    // Empty entries are added as well, because an entry's place in the list must equal the number
    // after "\cf". RGB(7, 13, 255) gives 7 + 13 * 256 + 255 * 65536 = 0xFF0D07.
    colours.push_back(component(entry, "\\red") + component(entry, "\\green") * 256 +
                      component(entry, "\\blue") * 65536);
    if (semi == npos) break;
    start = semi + 1;
  }
}

// ---- Formula lines ------------------------------------------------------------------

int Rtf::FindColorIndex(const CRtfBuffer& buffer, COLORREF colour) {
  std::vector<COLORREF> colours;
  ReadColorTable(buffer, colours);
  int index = 1;
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (colours[i] == colour) index = static_cast<int>(i);
  return index;
}

void Rtf::ReadUnit(CFormula& formula) {
  const std::string& rtf = formula.m_strRtf;
  const std::size_t lastOpen = rtf.rfind('['), lastClose = rtf.rfind(']');
  // The text is passed on without its brackets, since RtfToPlainText would drop a bracketed
  // passage whole. With no switches given, letters in the unit stay letters.
  if (lastOpen != npos && lastClose != npos && lastOpen < lastClose)
    RtfToPlainText(formula.m_strUnit, std::string_view(rtf).substr(lastOpen + 1, lastClose - lastOpen - 1), 0,
                   nullptr);
}

void Rtf::ParseFormulas(const CRtfBuffer& buffer, std::vector<CFormula>& formulas, COLORREF formulaColor) {
  InitCharTables();
  const std::string_view text = buffer.RtfText();

  const int colour = FindColorIndex(buffer, formulaColor);

  CRtfFontTable fonts;
  int fontsStart = -1, fontsEnd = -1;
  fonts.Parse(text, "\\fonttbl", fontsStart, fontsEnd);
  std::vector<bool> isSymbol;
  int symbolFont = -1, arialFont = -1;
  for (int i = 0; i < fonts.GetCount(); ++i) {
    std::string name = fonts.m_Keys[static_cast<std::size_t>(i)];
    // A repeated font name carries an appended "_" in the keys; removing it lets every further
    // Symbol font count as one too.
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    isSymbol.push_back(name == "symbol");
    if (name == "symbol" && symbolFont < 0) symbolFont = i;
    if (name == "arial" && arialFont < 0) arialFont = i;
  }

  // Font switches into (negative offset) and out of (positive) Symbol runs.
  std::vector<int> switches{0};
  // The text is taken to start in font 0, so a switch is recorded only once the text goes from
  // Symbol to another font or back.
  int current = 0;
  // The search begins behind the font table, whose own "\fN" words are definitions and not
  // switches.
  for (std::size_t p = FindWord(text, "\\f", fontsEnd < 0 ? 0 : static_cast<std::size_t>(fontsEnd)); p != npos;
       p = FindWord(text, "\\f", p + 2)) {
    // Other words begin with "\f" too, "\fs20" for one; only a digit right after it makes a font
    // switch.
    if (p + 2 >= text.size() || !IsDigit(text[p + 2])) continue;
    int font = 0;
    const int after = static_cast<int>(ReadDigits(text, p + 2, font));
    if (font >= fonts.GetCount()) continue;
    const bool wasSymbol = current < fonts.GetCount() && isSymbol[static_cast<std::size_t>(current)];
    if (isSymbol[static_cast<std::size_t>(font)] != wasSymbol) {
      // The offset is that behind the number: "\f1" at 100 into Symbol is entered as -103, "\f0"
      // at 110 out of it as 113.
      switches.push_back(wasSymbol ? after : -after);
      current = font;
    }
  }
  // A closing entry, so that a line behind the last real switch still finds one after its end. It
  // is never below the last switch, because the searches further down need ascending absolute
  // values.
  switches.push_back(std::max(static_cast<int>(text.size()) - 1, std::abs(switches.back())));

  // Sum ranges: the k-th "/*S+*/" belongs to the k-th "/*S-*/".
  std::vector<int> opens, closes;
  for (std::size_t p = text.find("/*S+*/"); p != npos; p = text.find("/*S+*/", p + 6)) opens.push_back(static_cast<int>(p));
  for (std::size_t p = text.find("/*S-*/"); p != npos; p = text.find("/*S-*/", p + 6)) closes.push_back(static_cast<int>(p));
  // With unequal counts the marks cannot be paired, and no line then counts as inside a sum range.
  if (opens.size() != closes.size()) opens.clear(), closes.clear();
  std::vector<int> closesSoFar;  // the furthest closing of the ranges opened up to k
  for (const int c : closes) closesSoFar.push_back(closesSoFar.empty() ? c : std::max(closesSoFar.back(), c));
  // `k` counts the ranges opened before `s`; the line is inside when the furthest of their ends
  // lies beyond it. With openings {10, 50} and ends {40, 80}, 45 is outside (40 is passed) and 60
  // is inside (80 is still ahead).
  const auto inSumRange = [&](int s) {
    const std::size_t k = static_cast<std::size_t>(std::lower_bound(opens.begin(), opens.end(), s) - opens.begin());
    return k > 0 && closesSoFar[k - 1] > s;
  };

  // Room for about a formula per line ending at once: the list of a large
  // report is not moved as it grows (pages reserved and not used cost
  // nothing).
  std::size_t lineEnds = 0;
  for (std::size_t p = text.find('\n'); p != npos; p = text.find('\n', p + 1)) ++lineEnds;
  for (std::size_t p = FindWord(text, "\\row", 0); p != npos; p = FindWord(text, "\\row", p + 4)) ++lineEnds;
  formulas.reserve(formulas.size() + lineEnds + 1);

  const std::string opener = "\\cf" + std::to_string(colour);
  const std::size_t lastBrace = text.rfind('}');
  // Falls back to the end of the text when there is no closing brace.
  const std::size_t documentEnd = lastBrace == npos ? text.size() : lastBrace;
  std::size_t nextPar = 0, nextRow = 0;  // found line ends, searched again only once passed
  bool parValid = false, rowValid = false;
  std::size_t from = 0;
  for (;;) {
    std::size_t s = FindWord(text, opener, from);
    // "\cf2" must not be the start of "\cf20".
    while (s != npos && s + opener.size() < text.size() && IsDigit(text[s + opener.size()]))
      s = FindWord(text, opener, s + 1);
    if (s == npos) break;
    // A run ends at the next colour switch, at the latest at the document's
    // closing brace (a last formula line would else take it as a line).
    std::size_t t = FindWord(text, "\\cf", s + opener.size());
    // The minimum also covers a missing next switch, as npos is larger than any offset. A run that
    // starts behind the last brace is not limited by it.
    if (documentEnd > s) t = std::min(t, documentEnd);
    if (t == npos) t = text.size();
    while (s < t) {
      // The line end found stays valid until `s` passes it, and npos stays valid for good, so the
      // text is not searched to its end again for each line.
      if (!parValid || nextPar < s) nextPar = FindWord(text, "\\par\r\n", s), parValid = true;
      if (!rowValid || nextRow < s) nextRow = FindWord(text, "\\row", s), rowValid = true;
      std::size_t e = t, skip = 1;
      // The earlier of the two endings wins. The skips are the lengths of "\par" with its line
      // break (6) and of "\row" (4).
      if (nextPar < t && nextPar <= nextRow) e = nextPar, skip = 6;
      else if (nextRow < t) e = nextRow, skip = 4;

      CFormula f;
      f.m_nArialFont = arialFont;
      f.m_nSymbolFont = symbolFont;
      f.m_strRtf = std::string(text.substr(s, e - s));
      f.m_nStart = static_cast<int>(s);
      f.m_nEnd = static_cast<int>(e);
      // The switches from the last one at or before the line's start to the
      // first one after its end.
      const auto absLess = [](int a, long long v) { return std::llabs(static_cast<long long>(a)) <= v; };
      // With switches {0, -103, 113, 999}, a line from 105 to 120 finds 113 as `first` and 999 as
      // `last`, and takes {-103, 113, 999}. The one before `first` is needed because it tells the
      // font the line starts in.
      const auto first = std::partition_point(switches.begin(), switches.end(),
                                              [&](int v) { return absLess(v, static_cast<long long>(s)); });
      const auto last = std::partition_point(switches.begin(), switches.end(),
                                             [&](int v) { return absLess(v, static_cast<long long>(e)); });
      if (first != switches.end() && last != switches.end())
        f.m_SymbolSwitches.assign(first == switches.begin() ? first : first - 1, last + 1);
      RtfToPlainText(f.m_strText, f.m_strRtf, f.m_nStart, &f.m_SymbolSwitches);
      // Lines of control words or bracketed text alone leave no plain text and make no formula.
      if (!f.m_strText.empty()) {
        ReadUnit(f);
        f.m_bInSumRange = inSumRange(static_cast<int>(s)) ? 1 : 0;
        formulas.push_back(std::move(f));
      }
      s = e + skip;
    }
    from = std::max(t, s);
  }
}

// ---- Classification -------------------------------------------------------------------

bool Rtf::ScanSpan(std::string& text, CharClass cls, bool fromEnd) {
  // From the start, number characters turn "  12,5 m" into "12,5". From the end, name characters
  // turn "2*a " into "a".
  if (!fromEnd) {
    std::size_t a = 0;
    while (a < text.size() && text[a] == ' ') ++a;
    std::size_t b = a;
    while (b < text.size() && IsInClass(text[b], cls)) ++b;
    text = text.substr(a, b - a);
  } else {
    std::size_t b = text.size();
    while (b > 0 && text[b - 1] == ' ') --b;
    std::size_t a = b;
    while (a > 0 && IsInClass(text[a - 1], cls)) --a;
    text = text.substr(a, b - a);
  }
  // Also true when nothing was kept, so callers test whether the text is empty.
  return true;
}

bool Rtf::IsNumber(std::string& text) {
  if (text.find('=') != npos) return false;
  // Works on a copy so that the caller's text changes only on success; the other tests do the
  // same.
  std::string run = text;
  ScanSpan(run, kNumberChars, false);
  if (run.empty()) return false;
  text = run;
  return true;
}

bool Rtf::IsExpression(std::string& text) {
  // The run stops at the first character outside the class. Blanks belong to it, so blanks inside
  // the expression stay.
  std::string run = Trim(text);
  ScanSpan(run, kExpressionChars, false);
  if (run.empty()) return false;
  text = run;
  return true;
}

bool Rtf::IsVariableName(std::string& text) {
  const std::string t = Trim(text);
  // A line that names a sum is not a definition, whatever the case of its letters.
  if (Upper(t).find("SUMME") != npos) return false;
  std::string lead = t, name = t;
  ScanSpan(lead, kExpressionChars, false);
  ScanSpan(name, kNameChars, true);
  // The name at the end must be at least as long as the expression run at the start. "F_1" passes
  // with 3 against 3; "a+b" fails, as its name is only "b" against a run of 3. A leading digit, as
  // in "2a", is refused as well.
  if (name.empty() || name.size() < lead.size() || IsDigit(name[0])) return false;
  text = name;
  return true;
}

bool Rtf::IsResult(std::string& text) {
  const std::string t = Trim(text);
  std::string r = t, e = t;
  ScanSpan(r, kResultChars, false);
  // The return value does not matter: when no expression starts here, as with "#.##", `e` keeps
  // the whole text and the result must then fill all of it.
  IsExpression(e);
  // "12,5" passes with 4 against 4, while "12*3" fails with 2 against 4 and is left to be taken as
  // an expression. "#.## kN" fails too, 4 against 7.
  if (r.empty() || r.size() < e.size()) return false;
  text = r;
  return true;
}

int Rtf::GetDecimals(std::string text) {
  // Either sign may mark the decimals; `text` is a copy, so the caller's result keeps its comma.
  std::replace(text.begin(), text.end(), ',', '.');
  std::size_t a = text.find_first_not_of(' ');
  if (a == npos) return 2;
  std::size_t b = a;
  if (text[b] == '-' || text[b] == '+') ++b;
  // Only the beginning is looked at, so an expression that starts with a number counts as one:
  // "0.25*a" gives 2, "2*a" gives 0.
  const bool number = b < text.size() && (IsDigit(text[b]) || (text[b] == '.' && b + 1 < text.size() && IsDigit(text[b + 1])));
  if (number) {
    const std::size_t point = text.find('.');
    if (point == npos) return 0;
    std::size_t d = point + 1;
    while (d < text.size() && IsDigit(text[d])) ++d;
    return static_cast<int>(d - point - 1);
  }
  // No number, so a placeholder sets the decimals by its "#" signs: "#,###" has become "#.###" and
  // gives 3. Anything else gets 2.
  const std::size_t hash = text.find("#.");
  if (hash == npos) return 2;
  std::size_t d = hash + 2;
  while (d < text.size() && text[d] == '#') ++d;
  return static_cast<int>(d - hash - 2);
}

int Rtf::CFormula::Classify() {
  // Only the kind is reset; the other fields keep their values when no pattern fits.
  m_nKind = 0;
  // Longer lines are no formulas (they were cut at 255 characters before).
  if (m_strText.size() > 255) return 0;
  const std::string& t = m_strText;
  // Counted in the plain text, where bracketed passages are already gone, so an "=" in a unit or
  // message does not count.
  const auto equals = static_cast<std::size_t>(std::count(t.begin(), t.end(), '='));
  if (equals == 0) {
    std::string run = t;
    if (IsNumber(run)) {
      m_nKind = 1;
      m_strResult = run;
    }
    return m_nKind;
  }
  if (equals > 2) return 0;
  const auto resultPlace = [this](const std::string& r) {
    const std::size_t eq = LastEqualsOutsideBrackets(m_strRtf);
    bool afterWord = false;
    std::size_t at = eq == npos ? npos : FindAsText(m_strRtf, eq + 1, r, afterWord);
    // In "=\b#.##" the word ends without a blank, and writing 3.14 there would make it "\b3.14".
    // The inserted blank prevents that, and `at` moves on to stay on the result. m_strRtf may thus
    // be longer than the passage from m_nStart to m_nEnd.
    if (at != npos && afterWord) m_strRtf.insert(at++, 1, ' ');  // the word's blank, so the result stays text
    // -1 tells that the result has no single place in the RTF, for example because a control word
    // splits it.
    m_nResultPos = at == npos ? -1 : static_cast<int>(at);
    m_nResultLen = static_cast<int>(r.size());
  };
  // Takes its texts by value because the tests cut them down; no field changes until both have
  // passed.
  const auto check = [&](std::string expression, std::string result) {
    if (!IsExpression(expression) || !IsResult(result)) return false;
    m_nKind = 3;
    m_strName.clear();
    m_strExpression = expression;
    m_strResult = result;
    m_nDecimals = GetDecimals(result);
    resultPlace(result);
    return true;
  };
  const std::size_t first = t.find('=');
  if (equals == 1) {
    const std::string left = t.substr(0, first), right = t.substr(first + 1);
    std::string name = left, value = right;
    // The result is tried first, since a plain number would pass as an expression too. "h=12,5"
    // thus gets a place for its result, and its value serves as the expression.
    if (IsVariableName(name) && IsResult(value)) {
      m_nKind = 2;
      m_strName = name;
      m_strExpression = value;
      m_nDecimals = GetDecimals(value);
      resultPlace(value);
      return m_nKind;
    }
    // Set anew, because the first test may have cut the name before the second one failed.
    name = left;
    std::string expression = right;
    if (IsVariableName(name) && IsExpression(expression)) {
      m_nKind = 2;
      m_strName = name;
      m_strExpression = expression;
      m_nDecimals = GetDecimals(expression);
      // A definition such as "h=2*b" shows no result, so there is no place to write one to.
      m_nResultPos = -1;
      m_nResultLen = 0;
      return m_nKind;
    }
    // The left side is no variable name, so only a check such as "2*3=6" is still possible;
    // otherwise the kind stays 0.
    check(left, right);
    return m_nKind;
  }
  const std::size_t second = t.find('=', first + 1);
  // Two signs side by side also make a check: "a+b==5" has the expression "a+b" and the result
  // "5".
  if (second == first + 1) {
    check(t.substr(0, first), t.substr(second + 1));
    return m_nKind;
  }
  std::string name = t.substr(0, first), expression = t.substr(first + 1, second - first - 1),
              result = t.substr(second + 1);
  // All three parts must fit: "M=q*l/8=12,5" gives the name "M", the expression "q*l/8" and the
  // result "12,5" with one decimal.
  if (IsVariableName(name) && IsExpression(expression) && IsResult(result)) {
    m_nKind = 4;
    m_strName = name;
    m_strExpression = expression;
    m_strResult = result;
    m_nDecimals = GetDecimals(result);
    resultPlace(result);
  }
  return m_nKind;
}

// ---- Commands --------------------------------------------------------------------------

void Rtf::CollectCommands(std::string_view text) {
  m_Commands.clear();
  std::size_t p = text.find("$C_");
  while (p != npos) {
    const std::size_t nameStart = p + 3;
    const std::size_t paren = text.find('(', nameStart);
    // With no "(" left in the text, no later command can be complete either.
    if (paren == npos) break;
    // A parenthesis this far off does not belong to the mark, so the search goes on behind it.
    if (paren - nameStart >= 32) {
      p = text.find("$C_", nameStart);
      continue;
    }
    const std::string_view name = text.substr(nameStart, paren - nameStart);
    std::vector<std::string> args;
    std::size_t q = paren + 1, end = npos;
    for (;;) {
      const std::size_t close = text.find(')', q), quote = text.find('"', q);
      // A ")" ends the command only when it comes before the next quote, so an argument may
      // contain one, as in "a)b". Whatever stands between the quoted arguments is ignored.
      if (close != npos && (quote == npos || close < quote)) {
        end = close;
        break;
      }
      if (quote == npos) break;
      const std::size_t quoteEnd = text.find('"', quote + 1);
      if (quoteEnd == npos) break;
      args.emplace_back(text.substr(quote + 1, quoteEnd - quote - 1));
      q = quoteEnd + 1;
    }
    if (end == npos) {
      // A command that is not closed is dropped, but the search resumes right behind its mark, so
      // a later one is still found.
      p = text.find("$C_", nameStart);
      continue;
    }
    AddCommand(name, args);
    // Going on behind the ")" keeps a "$C_" inside an argument from being read as a command of its
    // own.
    p = text.find("$C_", end + 1);
  }
}

void Rtf::AddCommand(std::string_view name, const std::vector<std::string>& args) {
  // Without arguments the entry is the bare name, with no "|".
  std::string entry(name);
  for (const std::string& arg : args) entry += "|" + arg;
  m_Commands.push_back(std::move(entry));
}
