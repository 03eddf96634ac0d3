// Number texts of typed grid cells: printf-style display formats and
// scanf-style edit formats as the suite's grids store them ("%.2lf",
// "%ld", "%.2lf [kN]"), checked before any use, and numbers printed and
// read the same way in every locale.
#pragma once
#include <string>
#include <string_view>

namespace pile::grid {

enum class NumberKind { None, Integer, Floating };

// The kind of the one conversion a format holds: d or i for integers; e,
// E, f, F, g or G for numbers; with flags "-+ #0", a width and a precision
// of at most two digits each and the length h, l, ll or L. "%%" is the only
// other percent sign allowed. Anything else (no conversion, two, %s, %n,
// a '*' width) is None, and such a format is never used.
NumberKind FormatKind(std::string_view format);

// A text that goes into a display format as it is (a unit such as "%"):
// every percent sign doubled.
std::string DoublePercents(std::string_view text);

// A value shown by a display format; a format that is not of the value's
// kind is replaced by "%lg" or "%ld". A number whose digits are all zero
// has no sign ("0.00", never "-0.00").
std::string PrintDouble(std::string_view format, double value);
std::string PrintLong(std::string_view format, long value);

// Reading as scanf does: blanks skipped, then the longest number at the
// start of the text; what follows it is ignored. False when the text does
// not start with a number. A number too large for a double or a long is
// not read.
bool ScanDouble(std::string_view text, double* value);
bool ScanLong(std::string_view text, long* value);

// Reading by an edit format: an integer format reads an integer, any other
// one a number.
bool ScanByFormat(std::string_view format, std::string_view text, double* value);

// True when the whole text, blanks around it aside, is one number (a
// decimal point, no comma) or one integer.
bool IsWholeNumber(std::string_view text);
bool IsWholeInteger(std::string_view text);

}  // namespace pile::grid
