// Numbers as the engineer reads them, whatever the process locale: fixed
// decimals with a point, and no sign on a number whose digits are all
// zero ("-0.00" reads as a value below zero that is not there). Every
// place that shows or prints a number for the engineer (the report, the
// console, the windows, the grids, the pictures) takes its text from
// here or passes its printf text through `DropSignOfZero`.
#pragma once
#include <cstddef>
#include <string>

namespace pile {

// v with `decimals` decimals (a negative count as 0), as printf's "%.*f" in
// the "C" locale, but without the sign where every digit is zero.
std::string FixedText(double v, int decimals);

// v rounded up to `decimals` decimals, beyond the noise of a calculation (a
// value a billionth of the last digit above a step stays on it), and its
// text: a length the wall needs or lacks prints so, so that the printed
// length, typed back, is long enough and a shortfall never prints as 0.
double RoundedUp(double v, int decimals);
std::string FixedUpText(double v, int decimals);

// v as a message names it: FixedText up to a million, beyond it (where the
// digits before the point say less than the exponent) the exponent form with
// as many decimals, "1.00e+300" rather than 301 digits.
std::string MessageNumberText(double v, int decimals);

// A number printf printed (its f, e or g forms, padded with blanks or
// not) without the minus sign when every digit before its exponent is
// zero; a text padded at the left keeps its width. Other texts stay.
void DropSignOfZero(std::string& number);

// Whether v prints as zero with `decimals` decimals.
bool PrintsAsZero(double v, int decimals);

// A utilisation meets its check up to this much above 1: the rounding of
// the solver's root searches.
inline constexpr double kUtilisationTolerance = 1e-9;

// A utilisation's number: `decimals` decimals (two in messages and on the
// results page, three in the report and `calc`), but one above 1 beyond
// the tolerance with as many more (up to nine) as it takes to show that it
// exceeds 1: 1.0008 "1.001", 1.00004 "1.00004". A check not met never
// prints as "1.00".
std::string UtilisationNumber(double u, int decimals = 2);

// Where a curve names its largest (or smallest) value: the first of its
// `count` points, in the curve's order, with that value, and for an
// extreme that prints as zero with `decimals` the first point that prints
// as zero. So a curve that starts at zero and ends there names one place,
// its start, whatever rounding of the calculation is left at its end.
// `value(i)` is the value of point i; 0 for no points.
template <typename Value>
std::size_t ExtremeIndex(std::size_t count, Value value, bool largest, int decimals) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < count; ++i)
    if (largest ? value(i) > value(best) : value(i) < value(best)) best = i;
  if (count > 0 && PrintsAsZero(value(best), decimals))
    for (std::size_t i = 0; i < best; ++i)
      if (PrintsAsZero(value(i), decimals)) return i;
  return best;
}

}  // namespace pile
