// Attribute text of the document store: numbers, base64 and names.
#include "platform/docstore/DocValues.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include <string>
#include <string_view>

namespace pile::docstore {

// The longest value, INT64_MIN, takes 20 characters, so the buffer always suffices and r.ec needs
// no test.
std::string FormatInt(int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, with
// a point whatever the locale: 0.1 becomes "0.1".
std::string FormatDouble(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

namespace {

// std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped here. The
// plus stays when another sign follows, so "+-5" does not turn into -5.
const char* SkipLead(const char* s) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  if (*s == '+' && s[1] != '-' && s[1] != '+') ++s;
  return s;
}

// Converting a double outside the range to an integer is undefined, so the limits are tested
// first. 2^63 itself is already too large, whereas -2^63 is still a valid value.
int64_t SaturateToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775808.0) return INT64_MAX;
  if (d < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(d);
}

}  // namespace

// Lenient reading: text after the number is ignored, so "3.5 m" gives 3.5, and a null pointer or a
// text without a number gives 0.
double ParseDouble(const char* text) {
  if (!text) return 0.0;
  const char* s = SkipLead(text);
  const char* end = s + std::strlen(s);
  double v = 0.0;
  auto r = std::from_chars(s, end, v);
  if (r.ec == std::errc()) return v;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; the C library gives the
    // infinity or the zero (or subnormal) the text is nearest to.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // "1e999" comes out as infinity. The fixed "C" locale keeps the decimal point independent of
    // the locale of the process.
    if (cLocale) return strtod_l(s, nullptr, cLocale);
  }
  return 0.0;
}

// Truncates towards zero: "12.7" gives 12 directly. "1.5e3" first reads as 1, but the exponent
// after the digits sends it through the double, which gives 1500.
int64_t ParseInt64(const char* text) {
  if (!text) return 0;
  const char* s = SkipLead(text);
  const char* end = s + std::strlen(s);
  int64_t v = 0;
  auto r = std::from_chars(s, end, v);
  if (r.ec == std::errc()) {
    const char* p = r.ptr;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // Without an exponent the integer part already is the truncated value,
    // exact even where a double would round.
    if (*p != 'e' && *p != 'E') return v;
  }
  // Exponents, overflow and texts such as ".5" or "inf" go through the double.
  return SaturateToInt64(ParseDouble(text));
}

int ClampToInt(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

namespace {

// The result is a view into text and lives no longer than it does. A null pointer counts as empty,
// and a lone "+" is kept so that parsing it fails.
std::string_view Trimmed(const char* text) {
  std::string_view t(text ? text : "");
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  if (t.size() > 1 && t.front() == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
  return t;
}

}  // namespace

// Unlike ParseInt64, the whole text has to be the number, apart from blanks around it and a
// leading plus. On false, *out keeps its value.
bool ParseIntExact(const char* text, int* out) {
  const std::string_view t = Trimmed(text);
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) {
    *out = v;
    return true;
  }
  // Other programs write an integer as a decimal number ("1.0", "1e0"):
  // one that is exactly an integer of the range is that integer; a
  // fraction, a magnitude beyond the range of a double and anything else
  // are not.
  double d = 0.0;
  const auto rd = std::from_chars(t.data(), t.data() + t.size(), d);
  // NaN fails the comparison with its own truncation, and infinity passes that one but fails the
  // range. The range is tested before the cast, which would be undefined outside it.
  if (t.empty() || rd.ec != std::errc() || rd.ptr != t.data() + t.size() || d != std::trunc(d) ||
      d < INT_MIN || d > INT_MAX)
    return false;
  *out = static_cast<int>(d);
  return true;
}

bool ParseDoubleExact(const char* text, double* out) {
  const std::string_view t = Trimmed(text);
  double v = 0.0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ptr != t.data() + t.size()) return false;
  // A number beyond the range of a double is still a number: "1e999" is accepted as infinity. The
  // copy supplies the terminating zero that ParseDouble needs and a view does not have.
  if (r.ec == std::errc::result_out_of_range) v = ParseDouble(std::string(t).c_str());
  else if (r.ec != std::errc()) return false;
  *out = v;
  return true;
}

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct DecodeTable {
  signed char v[256];
  // Everything outside the alphabet maps to -1, including '=', so padding in the middle of a text
  // is refused like any other foreign character.
  DecodeTable() {
    for (int i = 0; i < 256; ++i) v[i] = -1;
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kBase64[i])] = static_cast<signed char>(i);
  }
};
const DecodeTable kDecode;

// char may be signed; without the cast, bytes from 0x80 on would index before the table.
inline int Val(char c) { return kDecode.v[static_cast<unsigned char>(c)]; }

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  // Four characters for every started group of three bytes, so 4 bytes need 6 / 3 * 4 = 8. The
  // writes through o fill exactly this size.
  out.resize((bytes.size() + 2) / 3 * 4);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0;
  char* o = out.data();
  for (; i + 3 <= n; i += 3) {
    const uint32_t w = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    *o++ = kBase64[w >> 18];
    *o++ = kBase64[(w >> 12) & 63];
    *o++ = kBase64[(w >> 6) & 63];
    *o++ = kBase64[w & 63];
  }
  // One byte left over gives two digits and two padding characters: "A" is 0x41 and becomes
  // "QQ==".
  if (n - i == 1) {
    const uint32_t w = uint32_t{in[i]} << 16;
    *o++ = kBase64[w >> 18];
    *o++ = kBase64[(w >> 12) & 63];
    *o++ = '=';
    *o++ = '=';
  } else if (n - i == 2) {
    const uint32_t w = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8);
    *o++ = kBase64[w >> 18];
    *o++ = kBase64[(w >> 12) & 63];
    *o++ = kBase64[(w >> 6) & 63];
    *o++ = '=';
  }
  return out;
}

// Checks the whole text as well as measuring it, so DecodeBase64 can look up digits without
// testing them again. "QQ==" has two padding characters and gives 3 - 2 = 1. Blanks and line
// breaks are refused.
int64_t Base64DecodedLength(std::string_view text) {
  const size_t n = text.size();
  if (n % 4 != 0) return -1;
  if (n == 0) return 0;
  size_t pad = 0;
  if (text[n - 1] == '=') pad = (text[n - 2] == '=') ? 2 : 1;
  for (size_t i = 0; i < n - pad; ++i)
    if (Val(text[i]) < 0) return -1;
  return static_cast<int64_t>(n / 4 * 3 - pad);
}

// out is cleared before text is read, so text must not be a view into out. After a failure out is
// empty.
bool DecodeBase64(std::string_view text, std::string& out) {
  out.clear();
  const int64_t len = Base64DecodedLength(text);
  if (len < 0) return false;
  out.resize(static_cast<size_t>(len));
  char* o = out.data();
  const size_t full = len / 3;  // complete groups of three bytes
  size_t i = 0;
  for (size_t g = 0; g < full; ++g, i += 4) {
    const uint32_t w = (uint32_t(Val(text[i])) << 18) | (uint32_t(Val(text[i + 1])) << 12) |
                       (uint32_t(Val(text[i + 2])) << 6) | uint32_t(Val(text[i + 3]));
    *o++ = static_cast<char>(w >> 16);
    *o++ = static_cast<char>(w >> 8);
    *o++ = static_cast<char>(w);
  }
  const size_t rest = len % 3;
  if (rest > 0) {
    // The surplus low bits of the last digit are dropped without a test, so "QR==" decodes to the
    // same byte as "QQ==".
    uint32_t w = (uint32_t(Val(text[i])) << 18) | (uint32_t(Val(text[i + 1])) << 12);
    if (rest == 2) w |= uint32_t(Val(text[i + 2])) << 6;
    *o++ = static_cast<char>(w >> 16);
    if (rest == 2) *o++ = static_cast<char>(w >> 8);
  }
  return true;
}

namespace {

// One UTF-8 character from s at i (advancing i); -1 for a byte that does
// not start a valid, shortest-form character (i then moves by one).
int32_t NextChar(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  int32_t cp;
  // 0xC0 and 0xC1 could only start overlong forms, and lead bytes above 0xF4 would exceed
  // 0x10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return -1;
  }
  if (i + len > s.size()) {
    ++i;
    return -1;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Moves on by one byte only, so that the byte that broke the sequence is looked at as a
      // possible start itself.
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  // Surrogates, 0xD800 to 0xDFFF, are no characters in UTF-8.
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += len;
  return cp;
}

// The start characters of XML names without the colon, so names with a prefix are not valid here.
bool IsNameStart(int32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(int32_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

bool IsValidName(std::string_view name) {
  if (name.empty()) return false;
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    const int32_t c = NextChar(name, i);
    if (c < 0 || !(first ? IsNameStart(c) : IsNameChar(c))) return false;
    first = false;
  }
  return true;
}

// Every character that may not stand in a name, and every invalid byte, becomes one underscore: "a
// b" gives "a_b". A first character that may only stand later gets one in front, so "1a" gives
// "_1a"; an empty text gives "_". Different texts can end up with the same name.
std::string MakeValidName(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const int32_t c = NextChar(text, i);
    if (c >= 0 && IsNameChar(c)) {
      if (out.empty() && !IsNameStart(c)) out += '_';
      out.append(text.substr(start, i - start));
    } else {
      out += '_';
    }
  }
  if (out.empty()) out.push_back('_');
  return out;
}

}  // namespace pile::docstore
