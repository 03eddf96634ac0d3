// Words fitted into a report's lines.
#include "platform/rtfkit/RtfFit.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/rtfkit/RtfFont.h"

namespace rtf {
namespace {

constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kWordJoiner = "\u2060";

// Length in bytes of the UTF-8 character starting at `i`.
std::size_t CharLength(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return std::min(n, s.size() - i);
}

std::string_view Bare(std::string_view t) {
  while (!t.empty() && (t.front() == '(' || t.front() == '[')) t.remove_prefix(1);
  while (!t.empty() && std::string_view(")],.;:").find(t.back()) != std::string_view::npos) t.remove_suffix(1);
  return t;
}

bool IsNumber(std::string_view t) {
  t = Bare(t);
  if (t.substr(0, 3) == "\u2212") t.remove_prefix(3);
  else if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t.front())) || !std::isdigit(static_cast<unsigned char>(t.back())))
    return false;
  return t.find_first_not_of("0123456789.") == std::string_view::npos;
}

bool IsUnit(std::string_view t) {
  static constexpr std::array<std::string_view, 23> kUnits = {
      "m",      "cm",    "mm",    "kN",    "kN/m",  "kN/m²", "kN/m³", "kNm",    "kNm/m", "kNm²/m", "N/mm²", "cm²",
      "cm³",    "cm⁴",   "cm²/m", "cm³/m", "cm⁴/m", "kg/m",  "kg/m²", "mrad",   "%",     "m²",     "m³"};
  return std::find(kUnits.begin(), kUnits.end(), Bare(t)) != kUnits.end();
}

// A text (a line break as "\n") with the pieces `piecer` breaks off each
// word put on lines of their own.
template <class Piecer>
std::string BreakWords(std::string_view text, Piecer&& piecer) {
  std::string out;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (at > 0) out += '\n';
    bool first = true;
    ForEachWord(text.substr(at, end - at), [&](std::string_view word) {
      if (!first) out += ' ';
      first = false;
      std::vector<std::string> pieces;
      word = piecer(word, pieces);
      for (const std::string& piece : pieces) out += piece + "\n";
      out += word;
    });
    at = end + 1;
  }
  return out;
}

bool IsOperator(char c) { return std::string_view("+-*/^;=<>!&|(").find(c) != std::string_view::npos; }

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Where a formula may break: at an operator, after it or before a binary
// minus, which at a line's end would read as a hyphen (`atOperator`);
// between words, before an underscore of a name, after a "-" inside a name
// or where a name meets another sign, which keeps the words of a name
// whole (`betweenWords`); or anywhere else but inside a number, an
// operator of two letters, after a binary minus or between a sign and its
// operand (`inside`). A name (`name`) holds no operator: a "-" in it is
// part of it, and a piece that ends inside one of its words takes a
// hyphen.
struct FormulaBreaks {
  std::vector<bool> atOperator, betweenWords, inside;
  bool name = false;
};

FormulaBreaks NameBreaksOf(std::string_view w) {
  FormulaBreaks b{std::vector<bool>(w.size() + 1, false), std::vector<bool>(w.size() + 1, false),
                  std::vector<bool>(w.size() + 1, false), true};
  for (std::size_t i = 1; i < w.size(); ++i) {
    b.inside[i] = (static_cast<unsigned char>(w[i]) & 0xC0) != 0x80;
    b.betweenWords[i] = b.inside[i] && ((w[i] == '_' && w[i - 1] != '_') || w[i - 1] == '-');
  }
  return b;
}

FormulaBreaks BreaksOf(std::string_view w) {
  FormulaBreaks b{std::vector<bool>(w.size() + 1, false), std::vector<bool>(w.size() + 1, false),
                  std::vector<bool>(w.size() + 1, false)};
  for (std::size_t i = 1; i < w.size(); ++i) b.inside[i] = (static_cast<unsigned char>(w[i]) & 0xC0) != 0x80;
  for (std::size_t i = 0; i < w.size();) {
    const char c = w[i];
    // A number: its digits, point and exponent with its sign stay together.
    if (std::isdigit(static_cast<unsigned char>(c)) && (i == 0 || !IsNameChar(w[i - 1]))) {
      std::size_t end = i;
      while (end < w.size() && (std::isdigit(static_cast<unsigned char>(w[end])) || w[end] == '.')) ++end;
      if (end < w.size() && (w[end] == 'e' || w[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < w.size() && (w[exp] == '+' || w[exp] == '-')) ++exp;
        if (exp < w.size() && std::isdigit(static_cast<unsigned char>(w[exp]))) {
          end = exp;
          while (end < w.size() && std::isdigit(static_cast<unsigned char>(w[end]))) ++end;
        }
      }
      for (std::size_t k = i + 1; k < end; ++k) b.inside[k] = false;
      i = end;
      continue;
    }
    if (IsOperator(c)) {
      // A sign (a "-" or "+" first or after another operator) and "!" stay
      // with their operand; "<=", "&&" and their like stay whole.
      const bool sign = c == '!' || ((c == '-' || c == '+') && (i == 0 || IsOperator(w[i - 1])));
      const bool pair = i + 1 < w.size() && std::string_view("=&|").find(w[i + 1]) != std::string_view::npos;
      if (sign || pair) {
        b.inside[i + 1] = false;
      } else if (c == '-') {
        b.inside[i + 1] = false;
        b.atOperator[i] = i > 0;
      } else {
        b.atOperator[i + 1] = true;
      }
    }
    ++i;
  }
  // Between words: before an underscore of a name, or where a name meets
  // another sign.
  for (std::size_t i = 1; i < w.size(); ++i)
    b.betweenWords[i] = b.inside[i] && ((w[i] == '_' && w[i - 1] != '_') || !IsNameChar(w[i - 1]) || !IsNameChar(w[i]));
  return b;
}

// Where a formula's piece from `at` may end within `room`: the last place
// at an operator where it fits, the last between words, the
// last place inside where it fits, the first place at all (for a piece
// wider than the room alone), or the word's end when the rest fits. Each
// piece is measured once per place it may end (a name's piece inside a
// word with its hyphen), so a long formula costs in proportion to its
// length.
struct Cut {
  std::size_t atOperator = 0, betweenWords = 0, inside = 0, first = 0;
  bool rest = false;
};

// Whether a piece of the word that ends at `i` takes a hyphen: one of a
// name that ends inside its words.
bool Hyphenated(const FormulaBreaks& b, std::size_t i) { return b.name && !b.betweenWords[i]; }

Cut CutOf(std::string_view word, const FormulaBreaks& b, std::size_t at, double room, int halfPoints, bool bold) {
  Cut c;
  for (std::size_t i = at + 1; i <= word.size(); ++i) {
    const bool end = i == word.size();
    if (!end && !b.inside[i] && !b.atOperator[i] && !b.betweenWords[i]) continue;
    const std::string_view piece = word.substr(at, i - at);
    if (TextTwips(piece, halfPoints, bold) > room) {
      if (!c.first && !end) c.first = i;
      break;
    }
    if (end) {
      c.rest = true;
      break;
    }
    if (!c.first) c.first = i;
    // A place whose hyphen does not fit: one between words further on may.
    if (Hyphenated(b, i) && TextTwips(std::string(piece) + "-", halfPoints, bold) > room) continue;
    if (b.atOperator[i]) c.atOperator = i;
    if (b.betweenWords[i]) c.betweenWords = i;
    else c.inside = i;
  }
  return c;
}

// Breaks pieces off the front of a formula's word from `at` while the rest
// is wider than `room`: the longest that fits and ends after an operator,
// else between words, else the longest that fits (a
// number wider than the room alone: the number).
// `firstRoom`: the room of the first piece, which may follow a text on its
// line.
std::string_view FormulaPieces(std::string_view word, const FormulaBreaks& b, std::size_t at, double firstRoom,
                               double room, int halfPoints, bool bold, std::vector<std::string>& pieces) {
  for (;;) {
    const Cut c = CutOf(word, b, at, pieces.empty() ? firstRoom : room, halfPoints, bold);
    const std::size_t cut = c.rest           ? 0
                            : c.atOperator   ? c.atOperator
                            : c.betweenWords ? c.betweenWords
                            : c.inside       ? c.inside
                                             : c.first;
    if (!cut) return word.substr(at);
    pieces.push_back(std::string(word.substr(at, cut - at)) + (Hyphenated(b, cut) ? "-" : ""));
    at = cut;
  }
}

}  // namespace

std::string_view HyphenatePieces(std::string_view word, double room, int halfPoints, bool bold,
                                 std::vector<std::string>& pieces) {
  const auto fits = [&](std::string_view s) { return TextTwips(s, halfPoints, bold) <= room; };
  while (!fits(word)) {
    std::size_t cut = CharLength(word, 0);
    for (std::size_t next = cut; next < word.size(); next += CharLength(word, next)) {
      if (!fits(std::string(word.substr(0, next)) + "-")) break;
      cut = next;
    }
    if (cut >= word.size()) break;
    pieces.push_back(std::string(word.substr(0, cut)) + "-");
    word.remove_prefix(cut);
  }
  return word;
}

std::string BreakLongWords(std::string_view text, double room, int halfPoints, bool bold) {
  return BreakWords(text, [&](std::string_view word, std::vector<std::string>& pieces) {
    if (IsNumber(word.substr(0, word.find(kNoBreakSpace)))) return word;
    return HyphenatePieces(word, room, halfPoints, bold, pieces);
  });
}

std::string BreakFormula(std::string_view text, double room, int halfPoints, bool bold, std::string_view tail,
                         std::size_t names) {
  const auto width = [&](std::string_view s) { return TextTwips(s, halfPoints, bold); };
  std::string out;
  // The line being filled; its trailing blank, where it has one, is not
  // counted: no reader sets a blank at the end of a line.
  std::string line;
  const auto lineWidth = [&](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return width(s);
  };
  const auto endLine = [&] {
    out += line + "\n";
    line.clear();
  };
  // Whether the last word on the line is a name (a "-" at its end is part
  // of it).
  bool lastName = false;
  // Ends the line where the next word does not fit; a binary minus at its
  // end (it would read as a hyphen) goes to the next line, which it begins.
  const auto breakLine = [&] {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == ' ') --end;
    std::size_t before = end > 0 ? end - 1 : 0;
    while (before > 0 && line[before - 1] == ' ') --before;
    if (end == 0 || line[end - 1] != '-' || before == 0 || IsOperator(line[before - 1]) ||
        (lastName && before == end - 1)) {
      endLine();
      return std::string();
    }
    std::string minus = line.substr(end - 1);
    line.resize(end - 1);
    endLine();
    return minus;
  };
  // A word at the start of a line, after `lead` (a minus carried over):
  // pieces of lines of their own while it is wider than the room; the rest
  // stays on the line.
  const auto startWith = [&](std::string_view word, const FormulaBreaks& b, std::size_t at, const std::string& lead) {
    std::vector<std::string> pieces;
    const std::string_view rest = FormulaPieces(word, b, at, room - width(lead), room, halfPoints, bold, pieces);
    std::string head = lead;
    for (const std::string& piece : pieces) {
      line = head + piece;
      head.clear();
      endLine();
    }
    line = head + std::string(rest);
  };
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (at > 0) endLine();
    bool first = true;
    ForEachWord(text.substr(at, end - at), [&](std::string_view word) {
      const bool name = static_cast<std::size_t>(word.data() - text.data()) < names;
      const FormulaBreaks b = name ? NameBreaksOf(word) : BreaksOf(word);
      const bool previousName = lastName;
      lastName = name;
      if (first) {
        first = false;
        startWith(word, b, 0, {});
        return;
      }
      line += ' ';
      if (lineWidth(line + std::string(word)) <= room) {
        line += word;
        return;
      }
      // Everything on the line counts: a first piece that ends after an
      // operator where one fits beside it, else the word on the next line.
      const Cut c = CutOf(word, b, 0, room - width(line), halfPoints, bold);
      if (c.atOperator) {
        line += word.substr(0, c.atOperator);
        endLine();
        startWith(word, b, c.atOperator, {});
      } else {
        lastName = previousName;
        const std::string lead = breakLine();
        lastName = name;
        startWith(word, b, 0, lead);
      }
    });
    at = end + 1;
  }
  // What follows on the last line (a value and its unit) counts there too:
  // it begins a line of its own where it does not fit.
  if (!tail.empty() && lineWidth(line) > 0.0 && lineWidth(line + std::string(tail)) > room) endLine();
  return out + line;
}

std::string GlueUnits(std::string_view text) {
  std::string out;
  std::string_view before;
  bool first = true, binaryMinus = false;
  ForEachWord(text, [&](std::string_view word) {
    const bool unit = IsUnit(word);
    if (!first) out += (unit && IsNumber(before)) || binaryMinus ? kNoBreakSpace : " ";
    // A minus between two words is an operator: it stays with what follows,
    // since at a line's end it would read as a hyphen.
    binaryMinus = !first && (word == "-" || word == "\u2212");
    first = false;
    out += unit ? UnbrokenUnit(word) : std::string(word);
    before = word;
  });
  return out;
}

std::string UnbrokenUnit(std::string_view unit) {
  std::string out;
  for (const char c : unit) {
    out += c;
    if (c == '/') out += kWordJoiner;
  }
  return out;
}

}  // namespace rtf
