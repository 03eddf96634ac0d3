// The RTF escaper of plain text.
#include "platform/rtfkit/RtfEscape.h"

#include <cstdint>

#include "platform/rtfkit/RtfCharsets.h"

namespace rtf {
namespace {

// Characters beyond ASCII at s[i]: appended escaped; returns the bytes used.
std::size_t AppendNonAscii(std::string& out, std::string_view s, std::size_t i) {
  char32_t cp = 0;
  const std::size_t n = DecodeUtf8(s.substr(i), &cp);
  if (n == 0) {
    AppendHexEscape(out, static_cast<unsigned char>(s[i]));  // taken as Windows-1252
    return 1;
  }
  if (cp >= 0xA0 && cp <= 0xFF) AppendHexEscape(out, static_cast<unsigned char>(cp));
  else AppendUnicodeEscape(out, cp);
  return n;
}

}  // namespace

void AppendHexEscape(std::string& out, unsigned char b) {
  static const char* kHex = "0123456789abcdef";
  out += "\\'";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

void AppendUnicodeEscape(std::string& out, char32_t cp) {
  const auto one = [&](int v) { out += "\\u" + std::to_string(v) + "?"; };
  if (cp >= 0x10000) {
    cp -= 0x10000;
    one(static_cast<int16_t>(0xD800 + (cp >> 10)));
    one(static_cast<int16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    one(static_cast<int16_t>(cp));
  }
}

std::string EscapeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b >= 0x80) {
      i += AppendNonAscii(out, s, i);
      continue;
    }
    if (b == '\\' || b == '{' || b == '}') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b == '\n') {
      out += "\\line ";
    } else if (b == '\t') {
      out += "\\tab ";
    } else if (b >= 0x20) {
      out += static_cast<char>(b);
    }
    ++i;
  }
  return out;
}

std::string EncodeNonAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) {
      i += AppendNonAscii(out, s, i);
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace rtf
