/*
 * Converts between raw bytes and the printable forms a text file can hold: quoted strings with %XX
 * escapes, and plain hex. Both decoders build their result in a local string and hand it over only
 * on success, so refused input leaves the caller's output as it was. Names are folded separately,
 * byte by byte over UTF-8, and no state is kept between calls.
 */
#include "platform/registry/RegText.h"

namespace pile::reg {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Escaping % keeps decoding unambiguous, and escaping the quote lets UnquoteText end at the first
// one it meets.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%' || c == '"'; }

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0x0F];
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

bool UnquoteText(std::string_view line, std::size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  std::string text;
  for (std::size_t i = pos + 1; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '"') {
      out = std::move(text);
      pos = i + 1;
      return true;
    }
    if (c < 0x20 || c == 0x7F) return false;
    if (c == '%') {
      if (i + 2 >= line.size()) return false;
      const int hi = HexValue(line[i + 1]);
      const int lo = HexValue(line[i + 2]);
      if (hi < 0 || lo < 0) return false;
      text += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      text += static_cast<char>(c);
    }
  }
  return false;
}

std::string ToHex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // Without the cast a signed char from 0x80 up would give a negative table index.
    const auto c = static_cast<unsigned char>(ch);
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0x0F];
  }
  return out;
}

bool FromHex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]);
    const int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  out = std::move(bytes);
  return true;
}

std::string FoldCase(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00C0..U+00DE (but U+00D7, the multiplication sign) are the Latin-1
      // capitals; their small letters lie 0x20 above.
      const auto next = static_cast<unsigned char>(out[i + 1]);
      // Example: "Ä" is C3 84 and becomes C3 A4, "ä"; "ß" (C3 9F) lies just past the range and
      // stays.
      if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  // Folding never changes the length, so names of different size are told apart without folding
  // them.
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

}  // namespace pile::reg
