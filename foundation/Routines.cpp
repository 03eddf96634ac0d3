// Number, text and container routines.
#include "foundation/Routines.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <utility>

#include "foundation/NumericFunctions.h"
#include "platform/base/NumberText.h"

// ---------------------------------------------------------------------------
// Range tests and comparisons

bool IsBetween2(double a, double b, double c) { return IsBetween(a, b, c); }

bool IsOutside(double a, double b, double c) { return !IsBetween2(a, b, c); }

// Takes the bounds in either order: IsBetweenInt(5, 9, 1) tests 1 <= 5 <= 9 and holds. Both ends
// belong to the range.
bool IsBetweenInt(int a, int b, int c) { return std::min(b, c) <= a && a <= std::max(b, c); }

bool IsOutsideInt(int a, int b, int c) { return !IsBetweenInt(a, b, c); }

// For a negative b the two products swap places: b = -100 and t = 0.05 give lo = -95 and hi =
// -105, so a = -98 passes the second half, being at or below lo and at or above hi. With t between
// 0 and 1, an a of the opposite sign to b fails both halves.
bool IsWithinRelative(double a, double b, double t) {
  const double lo = (1.0 - t) * b;
  const double hi = (1.0 + t) * b;
  return (a >= 0.0 && a >= lo && a <= hi) || (a <= 0.0 && a <= lo && a >= hi);
}

bool EqualRounded2(double a, double b, int n) { return EqualRounded(a, b, n); }

// ---------------------------------------------------------------------------
// Arithmetic

double Quotient(double a, double b) { return a / b; }

double Quotient2(double a, double b) { return a / b; }

// Sorting the two values first makes the result independent of the argument order: MidOf(10, 4)
// and MidOf(4, 10) both compute 4 + 6 * 0.5 = 7.
double MidOf(double a, double b) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  return lo + (hi - lo) * 0.5;
}

// A zero takes the last line, where it adds nothing. SpanOf(-3, -8) gives 5 and SpanOf(-3, 8)
// gives 11.
double SpanOf(double a, double b) {
  if ((a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0)) return std::fabs(std::fabs(a) - std::fabs(b));
  return std::fabs(a) + std::fabs(b);
}

double Atan2Int(int y, int x) { return std::atan2(static_cast<double>(y), static_cast<double>(x)); }

double PowerOf(int base, int exp) { return std::pow(static_cast<double>(base), static_cast<double>(exp)); }

double DegToRad(double x) { return x * 0.017453292519943295; }

double RadToDeg(double x) { return x * 57.29577951308232; }

int Sign(int i) { return i < 0 ? -1 : 1; }

double IntToDouble(int i) { return static_cast<double>(i); }

std::int64_t MakeInt64(std::uint32_t low, std::int32_t high) {
  // The halves are joined as unsigned numbers, so a set top bit in low cannot spread into the high
  // half: low 0xFFFFFFFF with high 0 gives 4294967295, and low 0 with high -1 gives -4294967296.
  const std::uint64_t bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low;
  return static_cast<std::int64_t>(bits);
}

// ---------------------------------------------------------------------------
// Largest and smallest value

double MaxOf2(double a1, double a2) { return MaxOf(2, a1, a2); }
double MaxOf3(double a1, double a2, double a3) { return MaxOf(3, a1, a2, a3); }
double MaxOf4(double a1, double a2, double a3, double a4) { return MaxOf(4, a1, a2, a3, a4); }
double MaxOf5(double a1, double a2, double a3, double a4, double a5) { return MaxOf(5, a1, a2, a3, a4, a5); }
// The leading count has to equal the number of values that follow; with 2 in front of three values
// ExtremeOf would stop before the third.
double MinOf2(double a1, double a2) { return MinOf(2, a1, a2); }
double MinOf3(double a1, double a2, double a3) { return MinOf(3, a1, a2, a3); }
double MinOf4(double a1, double a2, double a3, double a4) { return MinOf(4, a1, a2, a3, a4); }
double MinOf5(double a1, double a2, double a3, double a4, double a5) { return MinOf(5, a1, a2, a3, a4, a5); }

// A null array gives 0, like an empty one. The comparison is strict, so the first of two equal
// magnitudes wins: {-5, 5} gives -5 and {3, -7, 5} gives -7.
double LargestMagnitude(int n, const double* values) {
  double best = 0.0;
  for (int i = 0; values && i < n; ++i)
    if (std::abs(values[i]) > std::abs(best)) best = values[i];
  return best;
}

// ---------------------------------------------------------------------------
// Formatting

std::string FormatDouble(double x, int n) { return pile::FixedText(x, n); }

// Goes through text so that it rounds exactly as FormatDouble does; the clamp to the int range
// comes from StringToInt, which turns "3000000000" into INT_MAX.
int RoundToInt(double x) { return StringToInt(FormatDouble(x, 0)); }

namespace {

// Needs a radix of 2 to 36, which callers check with RadixValid: 0 would divide by zero and more
// than 36 would index past kDigits.
std::string UnsignedToText(std::uint64_t u, int radix, bool negative) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  // Digits come out lowest first, and the sign goes last, so the reversed copy reads correctly.
  // Testing at the end of the loop lets 0 produce "0" instead of empty text.
  do {
    out.push_back(kDigits[u % static_cast<std::uint64_t>(radix)]);
    u /= static_cast<std::uint64_t>(radix);
  } while (u != 0);
  if (negative) out.push_back('-');
  return std::string(out.rbegin(), out.rend());
}

bool RadixValid(int radix) { return radix >= 2 && radix <= 36; }

}  // namespace

std::string IntToString(int v, int radix) {
  if (!RadixValid(radix)) return {};
  const auto bits = static_cast<std::uint32_t>(v);
  // Negating the unsigned bits wraps instead of overflowing, so even INT_MIN yields its magnitude
  // 2147483648. In radix 16, -5 skips this branch and prints as fffffffb.
  if (radix == 10 && v < 0) return UnsignedToText(0u - bits, radix, true);
  return UnsignedToText(bits, radix, false);
}

std::string Int64ToString(std::int64_t v, int radix) {
  if (!RadixValid(radix)) return {};
  const auto bits = static_cast<std::uint64_t>(v);
  // The subtraction is done in 64 bits because bits is that wide, so the most negative value also
  // gets its proper magnitude.
  if (radix == 10 && v < 0) return UnsignedToText(0u - bits, radix, true);
  return UnsignedToText(bits, radix, false);
}

namespace {

// End of the UTF-8 character that starts at i. A byte that does not start a
// complete, well-formed sequence counts as a character of its own, so stray
// bytes are never merged with their neighbours.
std::size_t NextCharEnd(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t extra = 0;
  // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 lie beyond the
  // Unicode range. They leave extra at 0 and count alone, as do ASCII and stray continuation
  // bytes.
  if (lead >= 0xC2 && lead <= 0xDF)
    extra = 1;
  else if (lead >= 0xE0 && lead <= 0xEF)
    extra = 2;
  else if (lead >= 0xF0 && lead <= 0xF4)
    extra = 3;
  // A sequence cut off by the end of the text also counts byte by byte; this test keeps the loop
  // below from reading past s.
  if (extra == 0 || i + extra >= s.size()) return i + 1;
  for (std::size_t k = 1; k <= extra; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i + 1;
  }
  return i + 1 + extra;
}

std::size_t CharCount(const std::string& s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i = NextCharEnd(s, i)) ++count;
  return count;
}

// The first `chars` characters of s (all of s when it has fewer).
std::string CharPrefix(const std::string& s, std::size_t chars) {
  // i is a byte offset that moves by whole characters, so the cut never splits one: three
  // characters of "Größe" are four bytes.
  std::size_t i = 0;
  for (std::size_t k = 0; k < chars && i < s.size(); ++k) i = NextCharEnd(s, i);
  return s.substr(0, i);
}

}  // namespace

std::string PadText(const std::string& text, int width, int mode, char fill, bool bCut, bool bMark) {
  // Positive n is the number of missing characters, negative n the excess. The signed 64-bit
  // difference stays correct for a negative width too.
  const long long n = static_cast<long long>(width) - static_cast<long long>(CharCount(text));
  if (n > 0) {
    const auto count = static_cast<std::size_t>(n);
    if (mode == 1) return std::string(count, fill) + text;
    if (mode == 2) {
      // Five missing characters give side = 2 and one more in front: three before the text and two
      // behind it.
      const std::size_t side = count / 2;
      std::string out = std::string(side, fill) + text + std::string(side, fill);
      if (count % 2 != 0) out.insert(out.begin(), fill);
      return out;
    }
    return text + std::string(count, fill);
  }
  if (n < 0 && bCut) {
    // Must come before the conversions below: with width 0, width - 1 would become a huge unsigned
    // count and keep the whole text.
    if (width < 1) return {};
    // The mark takes up one of the width characters: "Träger" cut to 4 becomes "Trä~".
    if (bMark) return CharPrefix(text, static_cast<std::size_t>(width - 1)) + "~";
    return CharPrefix(text, static_cast<std::size_t>(width));
  }
  return text;
}

// ---------------------------------------------------------------------------
// Parsing and text replacement

double StringToDouble(const std::string& text) {
  std::string s = text;
  for (char& ch : s) {
    if (ch == ',') ch = '.';
  }
  // strtod in the "C" locale: the leading-number rules of atof, but never
  // the decimal separator of whatever locale the process runs under.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // newlocale can fail and return null; the rest of the function then parses by hand with
  // from_chars, which ignores the locale as well.
  if (cLocale != static_cast<locale_t>(nullptr)) return strtod_l(s.c_str(), nullptr, cLocale);
  // from_chars accepts neither leading blanks nor a plus sign, so both are consumed here first.
  std::size_t i = s.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return 0.0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  // Without this test "+-5" would parse as -5, since from_chars takes a minus of its own; strtod
  // finds no number there.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) return 0.0;
  double v = 0.0;
  std::from_chars(s.data() + i, s.data() + s.size(), v);
  return negative ? -v : v;
}

// Stops at the first character that is not a digit, so "12.7" gives 12.
int StringToInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate the magnitude with a cap so that long digit runs saturate.
  const long long cap = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capping at each step keeps the product far inside long long for any number of digits. The
    // negative cap is one larger, so "-3000000000" ends at exactly INT_MIN.
    magnitude = std::min(cap, magnitude * 10 + (text[i] - '0'));
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty search text would match at pos without ever moving it forward, and the loop would not
  // end.
  if (from.empty()) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // The search goes on behind the hit in the source text, so inserted text is not searched again:
  // replacing "aa" by "a" in "aaa" gives "aa".
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out += to;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

// ---------------------------------------------------------------------------
// String arrays and vectors

void SortStringArray(STRVector& array, bool bAscending) {
  if (bAscending)
    std::sort(array.begin(), array.end());
  else
    std::sort(array.begin(), array.end(), std::greater<>());
}

int RemoveDuplicateStrings(STRVector& array) {
  std::unordered_set<std::string> seen;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    // The set holds its own copy of each text, so moving the array element afterwards does not
    // disturb later lookups.
    if (!seen.insert(array[i]).second) continue;
    // Closes the gaps in place: in {b, a, b, c} the c moves from index 3 to 2. The test avoids
    // moving a string onto itself.
    if (kept != i) array[kept] = std::move(array[i]);
    ++kept;
  }
  array.resize(kept);
  return static_cast<int>(kept);
}

void AppendDoubles(DBLVector& array, double a1) { array.push_back(a1); }

void AppendDoubles(DBLVector& array, double a1, double a2) { array.insert(array.end(), {a1, a2}); }

void AppendDoubles(DBLVector& array, double a1, double a2, double a3) { array.insert(array.end(), {a1, a2, a3}); }

void AppendDoubles(DBLVector& array, double a1, double a2, double a3, double a4) {
  array.insert(array.end(), {a1, a2, a3, a4});
}

bool IntVectorContains(int key, const INTVector& v) { return std::find(v.begin(), v.end(), key) != v.end(); }

namespace {

// Since src arrives by value, the caller's vector is untouched and may even be the one dst points
// to; the contents are then moved, not copied a second time.
template <typename V>
int CopyInto(V src, V* dst) {
  if (dst == nullptr) return 0;
  *dst = std::move(src);
  return 1;
}

}  // namespace

int CopyVector(DBLVector src, DBLVector* dst) { return CopyInto(std::move(src), dst); }
int CopyVector(INTVector src, INTVector* dst) { return CopyInto(std::move(src), dst); }
int CopyVector(STRVector src, STRVector* dst) { return CopyInto(std::move(src), dst); }

// Drops the result, so a null dst passes without notice here; use CopyVector where that matters.
void AssignVector(INTVector src, INTVector* dst) { CopyInto(std::move(src), dst); }
void AssignVector(DBLVector src, DBLVector* dst) { CopyInto(std::move(src), dst); }
void AssignVector(STRVector src, STRVector* dst) { CopyInto(std::move(src), dst); }
