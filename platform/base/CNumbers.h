// Reading numbers the way the C runtime's scanners do, but always in the
// "C" locale, whatever locale the host process set: a decimal point, never
// a comma.
#pragma once

namespace pile {

// strtod in the "C" locale: leading blanks, sign, "inf"/"nan", exponent.
double StrtodC(const char* text, char** end);

// "%ld"-style scan of a leading integer (blanks, sign, digits); false when
// the text does not start with one. Out-of-range values saturate.
bool ScanLongC(const char* text, long& value);

// "%lf"/"%lg"-style scan of a leading floating-point number; false when the
// text does not start with one.
bool ScanDoubleC(const char* text, double& value);

}  // namespace pile
