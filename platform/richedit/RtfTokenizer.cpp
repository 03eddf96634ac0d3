// The RTF tokenizer.
#include "RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace richedit {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RtfToken RtfTokenizer::Next() {
  while (pos < in.size()) {
    const char c = in[pos];
    if (c == '{' || c == '}') {
      ++pos;
      RtfToken t;
      t.kind = c == '{' ? RtfToken::GroupOpen : RtfToken::GroupClose;
      return t;
    }
    if (c == '\\') {
      ++pos;
      RtfToken t;
      if (ControlAfterBackslash(t)) return t;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < in.size() && in[pos] != '{' && in[pos] != '}' && in[pos] != '\\' && in[pos] != '\r' &&
           in[pos] != '\n')
      ++pos;
    RtfToken t;
    t.kind = RtfToken::Text;
    t.text = in.substr(start, pos - start);
    return t;
  }
  return RtfToken();
}

bool RtfTokenizer::ControlAfterBackslash(RtfToken& t) {
  if (pos >= in.size()) return true;  // a lone backslash at the end
  const char c = in[pos];
  if (IsLetter(c)) {
    const std::size_t start = pos;
    while (pos < in.size() && IsLetter(in[pos])) ++pos;
    t.kind = RtfToken::Word;
    t.word = in.substr(start, pos - start);
    const bool negative = pos + 1 < in.size() && in[pos] == '-' && IsDigit(in[pos + 1]);
    if (negative) ++pos;
    if (pos < in.size() && IsDigit(in[pos])) {
      t.hasParam = true;
      // Saturate rather than overflow; the digits are consumed all the same.
      std::int64_t v = 0;
      constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
      while (pos < in.size() && IsDigit(in[pos])) {
        v = std::min(v * 10 + (in[pos] - '0'), kMax + 1);
        ++pos;
      }
      if (negative) v = -v;
      t.param = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kMax - 1, kMax));
    }
    if (pos < in.size() && in[pos] == ' ') ++pos;
    if (t.word == "bin" && t.hasParam) {
      const std::size_t n = std::min<std::size_t>(std::max(t.param, 0), in.size() - pos);
      t.kind = RtfToken::Binary;
      t.text = in.substr(pos, n);
      pos += n;
    }
    return true;
  }
  ++pos;
  if (c == '\'') {
    const int hi = pos < in.size() ? HexValue(in[pos]) : -1;
    const int lo = pos + 1 < in.size() ? HexValue(in[pos + 1]) : -1;
    if (hi < 0 || lo < 0) return false;  // a broken \'x is dropped
    pos += 2;
    t.kind = RtfToken::Hex;
    t.hex = static_cast<unsigned char>(hi * 16 + lo);
    return true;
  }
  if (c == '\r' || c == '\n') {  // a backslash before a line end is a paragraph mark
    t.kind = RtfToken::Word;
    t.word = "par";
    return true;
  }
  t.kind = RtfToken::Symbol;
  t.word = in.substr(pos - 1, 1);
  return true;
}

}  // namespace richedit
