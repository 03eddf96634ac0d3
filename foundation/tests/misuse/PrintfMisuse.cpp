// Calls of printf helpers that must not compile (PILE_MISUSE 1 to 6, one
// each), and the same calls made right (PILE_MISUSE 0), which must: the
// build's own flags make a format that does not fit its arguments an error.
#include <string>

#include "foundation/TranslatedFormat.h"
#include "loads/LoadsText.h"

// Declared as the diagrams' label helper is.
[[gnu::format(printf, 1, 2)]] std::string Label(const char* format, ...);

std::string Calls(double v, int n, const std::string& unit) {
  std::string out;
#if PILE_MISUSE == 0
  out += Label("%.3lf", v);
  out += Label("%.*lf %s", n, v, unit.c_str());
  out += pile::FormatTranslated("fermo_i_common", "Test", "%.3lf %s", v, unit);
  out += pile::loads::Fmt("Test", "Einwirkung %d ist mehrfach definiert worden", n);
#elif PILE_MISUSE == 1
  out += Label("%.3lf", 3, v);  // an integer where the format reads a floating-point number
#elif PILE_MISUSE == 2
  out += Label("%.*lf %s", n, v, unit);  // a string object where the format reads text
#elif PILE_MISUSE == 3
  out += pile::FormatTranslated("fermo_i_common", "Test", "%.3lf", n);  // an integer for a floating-point number
#elif PILE_MISUSE == 4
  out += pile::FormatTranslated("fermo_i_common", "Test", "%d %s", n);  // one argument too few
#elif PILE_MISUSE == 5
  out += pile::loads::Fmt("Test", "Einwirkung %d", unit);  // text where an integer is read
#elif PILE_MISUSE == 6
  const char* format = unit.c_str();
  out += pile::FormatTranslated("fermo_i_common", "Test", format, v);  // a format not known while compiling
#endif
  (void)v, (void)n;
  return out;
}
