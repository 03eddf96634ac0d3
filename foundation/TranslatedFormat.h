// Messages from the translation library filled in printf style. The German
// text is checked against the arguments while compiling (PrintfFormat.h).
// A catalogue whose text does not fit the arguments (a lost or added
// conversion) must not cost the user the message: the German text is used
// then.
#pragma once
#include <fmt/printf.h>

#include <string>

#include "foundation/PrintfFormat.h"
#include "platform/translate/TXL.h"

namespace pile {

template <typename... Args>
std::string FormatTranslated(const char* domain, const char* section, PrintfFormat<Args...> german,
                             const Args&... args) {
  try {
    return fmt::sprintf(Translate(domain, section, german.get()), args...);
  } catch (const fmt::format_error&) {
    return fmt::sprintf(german.get(), args...);
  }
}

}  // namespace pile
