// Small helpers of the byte scanners over report RTF: control words found
// only where their backslash is not itself escaped and read with their
// number and blank, digit runs that saturate instead of overflowing.
#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace pile::rtfscan {

constexpr std::size_t npos = std::string_view::npos;

// True when the character at `pos` follows an odd run of backslashes, so
// that a backslash there is text ("\\f1" is the text \f1).
inline bool IsEscaped(std::string_view s, std::size_t pos) {
  std::size_t n = 0;
  while (n < pos && s[pos - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}

// The next `word` (which starts with a backslash) at or after `from` that
// is a control word and not text; npos when none.
inline std::size_t FindWord(std::string_view s, std::string_view word, std::size_t from) {
  for (std::size_t p = s.find(word, from); p != npos; p = s.find(word, p + 1))
    if (!IsEscaped(s, p)) return p;
  return npos;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A control word that starts at a backslash followed by a letter: its
// name, where its number starts, and the position after it, past the blank
// that ends it when one does (`blank`).
struct ControlWord {
  std::string_view name;
  std::size_t number;
  std::size_t end;
  bool blank;
};

inline ControlWord ReadControlWord(std::string_view rtf, std::size_t i) {
  const std::size_t n = rtf.size();
  std::size_t j = i + 1;
  while (j < n && IsAsciiLetter(rtf[j])) ++j;
  ControlWord word{rtf.substr(i + 1, j - i - 1), j, j, false};
  if (j + 1 < n && rtf[j] == '-' && IsDigit(rtf[j + 1])) ++j;
  while (j < n && IsDigit(rtf[j])) ++j;
  word.blank = j < n && rtf[j] == ' ';
  word.end = word.blank ? j + 1 : j;
  return word;
}

// Reads the decimal digits at `pos` into `value` (INT_MAX at most); returns
// the position after them (`pos` when there is none).
inline std::size_t ReadDigits(std::string_view s, std::size_t pos, int& value) {
  long long v = 0;
  std::size_t p = pos;
  for (; p < s.size() && IsDigit(s[p]); ++p) v = std::min<long long>(v * 10 + (s[p] - '0'), INT_MAX);
  value = static_cast<int>(v);
  return p;
}

// Every `from` (not empty) replaced by `to`, left to right.
inline void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty() || s.find(from) == npos) return;
  std::string out;
  out.reserve(s.size());
  std::size_t last = 0;
  for (std::size_t p = s.find(from); p != npos; p = s.find(from, last)) {
    out.append(s, last, p - last);
    out += to;
    last = p + from.size();
  }
  out.append(s, last, npos);
  s.swap(out);
}

}  // namespace pile::rtfscan
