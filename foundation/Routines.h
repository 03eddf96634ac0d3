// Small number, text and container routines used throughout the module:
// range tests, rounded comparisons, largest/smallest of several values,
// angle conversion, fixed-decimal formatting, integer texts, padding,
// parsing user numbers, string-array sorting and copying between vectors.
// Stateless; numbers are formatted and parsed independently of the locale.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "foundation/CoordRecords.h"

// ---------------------------------------------------------------------------
// Range tests and comparisons

bool IsBetween2(double a, double b, double c);  // min(b, c) <= a <= max(b, c)
bool IsOutside(double a, double b, double c);   // !IsBetween2
bool IsBetweenInt(int a, int b, int c);
bool IsOutsideInt(int a, int b, int c);
// a lies within the relative tolerance t of b: between (1 - t) * b and
// (1 + t) * b, the bounds taken in the order that suits the sign of a.
bool IsWithinRelative(double a, double b, double t);
// Equal after rounding half up to n decimals (compared as 32-bit ints,
// saturated beyond their range).
bool EqualRounded2(double a, double b, int n);

// ---------------------------------------------------------------------------
// Arithmetic

double Quotient(double a, double b);   // a / b, IEEE for b == 0
double Quotient2(double a, double b);  // same as Quotient
double MidOf(double a, double b);
// Distance between two coordinates of a drawing: ||a| - |b|| when both have
// the same sign, |a| + |b| otherwise.
double SpanOf(double a, double b);
double Atan2Int(int y, int x);
double PowerOf(int base, int exp);
double DegToRad(double x);
double RadToDeg(double x);
int Sign(int i);  // -1 for negative values, else 1 (also for 0)
double IntToDouble(int i);
// Low 32 bits are `low` (as unsigned), high 32 bits are `high`.
std::int64_t MakeInt64(std::uint32_t low, std::int32_t high);

// ---------------------------------------------------------------------------
// Largest and smallest value

double MaxOf2(double a1, double a2);
double MaxOf3(double a1, double a2, double a3);
double MaxOf4(double a1, double a2, double a3, double a4);
double MaxOf5(double a1, double a2, double a3, double a4, double a5);
double MinOf2(double a1, double a2);
double MinOf3(double a1, double a2, double a3);
double MinOf4(double a1, double a2, double a3, double a4);
double MinOf5(double a1, double a2, double a3, double a4, double a5);
// The value of largest magnitude among n values, with its sign; 0 for n <= 0.
double LargestMagnitude(int n, const double* values);

namespace pile {
// Running largest/smallest of the first min(n, count) values; n < 1 gives
// the first value without comparing.
template <typename T, bool kLargest>
T ExtremeOf(int n, const T* values, std::size_t count) {
  T r = values[0];
  const std::size_t used = n < 1 ? 1 : std::min(static_cast<std::size_t>(n), count);
  for (std::size_t i = 1; i < used; ++i) {
    if (kLargest ? values[i] > r : values[i] < r) r = values[i];
  }
  return r;
}
}  // namespace pile

// The count comes first, then the values: MaxOf(3, a, b, c). Only the values
// actually passed are read, whatever the count says.
template <typename... Rest>
double MaxOf(int n, double a1, Rest... rest) {
  static_assert((std::is_arithmetic_v<Rest> && ...), "MaxOf takes numbers");
  const double v[] = {a1, static_cast<double>(rest)...};
  return pile::ExtremeOf<double, true>(n, v, sizeof...(Rest) + 1);
}

template <typename... Rest>
double MinOf(int n, double a1, Rest... rest) {
  static_assert((std::is_arithmetic_v<Rest> && ...), "MinOf takes numbers");
  const double v[] = {a1, static_cast<double>(rest)...};
  return pile::ExtremeOf<double, false>(n, v, sizeof...(Rest) + 1);
}

template <typename... Rest>
int MaxOfInts(int n, int a1, Rest... rest) {
  static_assert((std::is_integral_v<Rest> && ...), "MaxOfInts takes integers");
  const int v[] = {a1, static_cast<int>(rest)...};
  return pile::ExtremeOf<int, true>(n, v, sizeof...(Rest) + 1);
}

template <typename... Rest>
int MinOfInts(int n, int a1, Rest... rest) {
  static_assert((std::is_integral_v<Rest> && ...), "MinOfInts takes integers");
  const int v[] = {a1, static_cast<int>(rest)...};
  return pile::ExtremeOf<int, false>(n, v, sizeof...(Rest) + 1);
}

// ---------------------------------------------------------------------------
// Formatting

// Fixed notation with n decimals and a point, whatever the locale:
// FormatDouble(2.0, 2) gives "2.00", -0.001 "0.00" (pile::FixedText). A
// negative n counts as 0.
std::string FormatDouble(double x, int n);
// The nearest integer as FormatDouble(x, 0) rounds it; saturates at the int
// range.
int RoundToInt(double x);
// Integer text in radix 2..36 (lower-case digits). Radix 10 writes a "-" for
// negative values; other radices show the two's-complement bit pattern.
// Any other radix gives empty text.
std::string IntToString(int v, int radix);
std::string Int64ToString(std::int64_t v, int radix);
// Brings text to `width` characters. Texts are UTF-8: a multi-byte character
// counts as one (a code point) and is never cut apart; `fill` is one ASCII
// character.
//   longer than width: unchanged, or with bCut its first width characters
//     (width - 1 and "~" with bMark); a width below 1 then gives empty text
//   shorter: fill in front (mode 1), around it with the odd one in front
//     (mode 2), or behind it (any other mode)
std::string PadText(const std::string& text, int width, int mode, char fill, bool bCut, bool bMark);

// ---------------------------------------------------------------------------
// Parsing and text replacement

// The leading number of the text, a decimal comma taken as a point:
// "1,5" gives 1.5, "1.234,5" gives 1.234, no number gives 0.
double StringToDouble(const std::string& text);
// The leading integer of the text, 0 when none; saturates at the int range.
int StringToInt(const std::string& text);
// Every occurrence of `from` replaced by `to`; an empty `from` changes nothing.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// ---------------------------------------------------------------------------
// String arrays and vectors

// Sorts by exact, case-sensitive byte order (UTF-8 code point order).
void SortStringArray(STRVector& array, bool bAscending);
// Keeps the first occurrence of every text, in order; returns the new count.
int RemoveDuplicateStrings(STRVector& array);

void AppendDoubles(DBLVector& array, double a1);
void AppendDoubles(DBLVector& array, double a1, double a2);
void AppendDoubles(DBLVector& array, double a1, double a2, double a3);
void AppendDoubles(DBLVector& array, double a1, double a2, double a3, double a4);

bool IntVectorContains(int key, const INTVector& v);

// dst receives src's elements in order; 1, or 0 when dst is null.
int CopyVector(DBLVector src, DBLVector* dst);
int CopyVector(INTVector src, INTVector* dst);
int CopyVector(STRVector src, STRVector* dst);
// The same without a result.
void AssignVector(INTVector src, INTVector* dst);
void AssignVector(DBLVector src, DBLVector* dst);
void AssignVector(STRVector src, STRVector* dst);
