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
  std::string out;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (at > 0) out += '\n';
    bool first = true;
    ForEachWord(text.substr(at, end - at), [&](std::string_view word) {
      if (!first) out += ' ';
      first = false;
      if (!IsNumber(word.substr(0, word.find(kNoBreakSpace)))) {
        std::vector<std::string> pieces;
        word = HyphenatePieces(word, room, halfPoints, bold, pieces);
        for (const std::string& piece : pieces) out += piece + "\n";
      }
      out += word;
    });
    at = end + 1;
  }
  return out;
}

std::string GlueUnits(std::string_view text) {
  std::string out;
  std::string_view before;
  bool first = true;
  ForEachWord(text, [&](std::string_view word) {
    const bool unit = IsUnit(word);
    if (!first) out += unit && IsNumber(before) ? kNoBreakSpace : " ";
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
