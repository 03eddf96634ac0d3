// Number texts of the formula classes, written and read the same way in
// every locale: the printf forms "%lg", "%.2lf" and "%16.16le", and the
// test whether a typed text is one number literal.
#pragma once
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/base/NumberText.h"

namespace pile::formula {

// As printf's "%lg", without the sign of a zero.
inline std::string FormatG(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  std::string s(buf, r.ptr);
  DropSignOfZero(s);
  return s;
}

// As printf's "%.2lf", without the sign of a value that rounds to zero.
inline std::string FormatFixed2(double v) { return FixedText(v, 2); }

// As printf's "%16.16le": 17 significant digits, so it reads back exactly.
inline std::string FormatE16(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16);
  std::string s(buf, r.ptr);
  if (s.size() < 16) s.insert(0, 16 - s.size(), ' ');
  return s;
}

// Reads a number as "%lf" does (leading blanks skipped, trailing text
// ignored); 0.0 when there is none.
inline double ReadLeadingDouble(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0.0;
  std::from_chars(s.data() + i, s.data() + s.size(), v);
  return v;
}

inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// True when `s` (already trimmed, decimal point) is exactly one number
// literal: an optional sign, digits with at most one point, an optional
// exponent. Out-of-range literals give infinity or zero as strtod does.
bool ParseNumberLiteral(std::string_view s, double* value);

}  // namespace pile::formula
