/*
 * Scans report success through the end pointer: left at the start of the text, it means no number,
 * and the caller's value stays as it was. Text after the number is ignored, so "12abc" gives 12.
 */
#include "platform/base/CNumbers.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace pile {

double StrtodC(const char* text, char** end) {
  // Created once, at the first call, and never freed, as later calls share it.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (cLocale != static_cast<locale_t>(nullptr)) return strtod_l(text, end, cLocale);
  return std::strtod(text, end);
}

bool ScanLongC(const char* text, long& value) {
  if (!text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);  // integers have no locale-dependent form
  if (end == text) return false;
  value = v;  // strtol saturates at LONG_MIN/LONG_MAX on overflow
  return true;
}

bool ScanDoubleC(const char* text, double& value) {
  if (!text) return false;
  char* end = nullptr;
  double v = StrtodC(text, &end);
  if (end == text) return false;
  value = v;
  return true;
}

}  // namespace pile
