// Advance widths of Arial in thousandths of an em (the widths every
// metric-compatible sans serif shares).
#include "platform/solver/ReportFont.h"

#include <cstdint>

namespace pile::solver {
namespace {

// ASCII 32 to 126.
constexpr short kRegular[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                                // 0 to 9
    278, 278, 584, 584, 584, 556, 1015,                                              // : to @
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                 // A to M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                 // N to Z
    278, 278, 278, 469, 556, 333,                                                    // [ to `
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                 // a to m
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                 // n to z
    334, 260, 334, 584};                                                             // { to ~
// Bold widths in the same order as the regular table, so one index, the character code minus 32,
// serves both.
constexpr short kBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,
    333, 333, 584, 584, 584, 611, 975,
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833,
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,
    333, 278, 333, 584, 556, 333,
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,
    389, 280, 389, 584};

// The index is not checked, so callers must pass a code from 32 to 126. 'A' (65) reads entry 33:
// 667 regular, 722 bold.
int Ascii(char32_t c, bool bold) { return (bold ? kBold : kRegular)[c - 32]; }

// Letters with a mark are as wide as the letter.
char32_t BaseLetter(char32_t c) {
  switch (c) {
    case U'ä': case U'á': case U'à': case U'â': return U'a';
    case U'ö': case U'ó': case U'ò': case U'ô': return U'o';
    case U'ü': case U'ú': case U'ù': case U'û': return U'u';
    case U'é': case U'è': case U'ê': case U'ë': return U'e';
    case U'Ä': return U'A';
    case U'Ö': return U'O';
    case U'Ü': return U'U';
    case U'É': return U'E';
    // Zero means no base letter is known, and the caller then goes on to its own list of signs.
    default: return 0;
  }
}

// ASCII and marked letters return early with a width from the tables; what is left gets an
// approximate width from the switch, or a full em when it is not listed.
int Width(char32_t c, bool bold) {
  if (c >= 32 && c < 127) return Ascii(c, bold);
  if (const char32_t base = BaseLetter(c)) return Ascii(base, bold);
  int w = 1000;
  switch (c) {
    case U'ß': w = 611; break;
    case U'°': w = 400; break;
    case U'²': case U'³': case U'¹': case U'⁻': case U'⁰': w = 333; break;
    case U'·': w = 278; break;
    case U'µ': case U'–': w = 556; break;
    case U'±': case U'×': case U'−': w = 584; break;
    case U'≥': case U'≤': w = 549; break;
    case U'‘': case U'’': case U'‚': w = 222; break;
    case U'“': case U'”': case U'„': w = 333; break;
    case U'—': case U'…': w = 1000; break;
    default:
      if (c >= 0x3B1 && c <= 0x3D5) w = 620;       // Greek small letters and their variants
      else if (c >= 0x391 && c <= 0x3A9) w = 722;  // Greek capitals
      break;
  }
  // The switch holds regular widths only, so bold adds a twentieth in whole numbers: 'ß' goes from
  // 611 to 641.
  return bold ? w * 21 / 20 : w;
}

}  // namespace

// Decodes the UTF-8 text character by character, adds up the widths in thousandths of an em and
// converts the sum once at the end. "Aä" in regular at 18 half-points is 667 + 556 = 1223 units,
// or 220.14 twips.
double TextTwips(std::string_view s, int halfPoints, bool bold) {
  long units = 0;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c = b;
    int n = 1;
    // The lead byte gives the sequence length and the top bits of the code. For "ä" (C3 A4), 3 is
    // shifted by six bits and joined with 0x24, giving 0xE4.
    if (b >= 0xF0) c = b & 0x07, n = 4;
    else if (b >= 0xE0) c = b & 0x0F, n = 3;
    else if (b >= 0xC0) c = b & 0x1F, n = 2;
    // A sequence cut off at the end of the text is taken as one byte, so the loop below never
    // reads past the end. The masked lead byte is under 32 and adds no width.
    if (i + n > s.size()) n = 1;
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    // Control characters take no room; without this test a line break would count as a full em.
    units += c < 32 ? 0 : Width(c, bold);
  }
  // One em is the font's size: halfPoints × 10 twips.
  return static_cast<double>(units) * halfPoints * 10.0 / 1000.0;
}

}  // namespace pile::solver
