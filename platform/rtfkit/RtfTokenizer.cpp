// The RTF tokenizer.
#include "platform/rtfkit/RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace rtf {
namespace {

constexpr std::size_t kMaxWordLength = 32;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Token Tokenizer::Next() {
  while (pos < in.size()) {
    const std::size_t start = pos;
    const char c = in[pos];
    Token t;
    if (c == '{' || c == '}') {
      ++pos;
      t.kind = c == '{' ? Token::GroupOpen : Token::GroupClose;
    } else if (c == '\\') {
      ++pos;
      if (!ControlAfterBackslash(t)) continue;
    } else if (c == '\r' || c == '\n') {
      ++pos;
      continue;
    } else {
      while (pos < in.size() && in[pos] != '{' && in[pos] != '}' && in[pos] != '\\' && in[pos] != '\r' &&
             in[pos] != '\n')
        ++pos;
      t.kind = Token::Text;
      t.text = in.substr(start, pos - start);
    }
    t.begin = start;
    t.end = pos;
    return t;
  }
  Token end;
  end.begin = end.end = pos;
  return end;
}

bool Tokenizer::ControlAfterBackslash(Token& t) {
  if (pos >= in.size()) return false;  // a lone backslash at the end
  const char c = in[pos];
  if (IsLetter(c)) {
    const std::size_t start = pos;
    while (pos < in.size() && IsLetter(in[pos])) ++pos;
    t.kind = Token::Word;
    // Longer names are no words of RTF: cut, they match none we know.
    t.word = in.substr(start, std::min(pos - start, kMaxWordLength + 1));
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
      t.kind = Token::Binary;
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
    t.kind = Token::Hex;
    t.hex = static_cast<unsigned char>(hi * 16 + lo);
    return true;
  }
  if (c == '\r' || c == '\n') {  // a backslash before a line end is a paragraph mark
    t.kind = Token::Word;
    t.word = "par";
    return true;
  }
  t.kind = Token::Symbol;
  t.word = in.substr(pos - 1, 1);
  return true;
}

}  // namespace rtf
