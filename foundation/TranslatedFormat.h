// Messages from the translation library filled in printf style. The German
// text is checked against the arguments while compiling (PrintfFormat.h).
// A catalogue whose text does not fit the arguments (a lost, added or
// changed conversion) must not cost the user the message: the German text
// is used then. Where a width or precision an argument gives is out of
// range, neither can be filled in: the German text is given as it is, its
// conversions unfilled, rather than with a wrong or missing value.
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "foundation/PrintfFormat.h"
#include "platform/translate/TXL.h"

namespace pile {

template <typename... Args>
std::string FormatTranslated(const char* domain, const char* section, PrintfFormat<Args...> german,
                             const Args&... args) {
  if (std::optional<std::string> text = FillRunTimePrintf(Translate(domain, section, german.get()), args...))
    return *std::move(text);
  if (std::optional<std::string> text = FillPrintf(german, args...)) return *std::move(text);
  return german.get();
}

}  // namespace pile
