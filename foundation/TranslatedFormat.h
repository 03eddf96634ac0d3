// Messages from the translation library filled in printf style. A catalogue
// whose text does not fit the arguments (a lost or added conversion) must
// not cost the user the message: the German text is used then.
#pragma once
#include <fmt/printf.h>

#include <string>

#include "platform/translate/TXL.h"

namespace pile {

template <typename... Args>
std::string FormatTranslated(const char* domain, const char* section, const char* german, const Args&... args) {
  try {
    return fmt::sprintf(Translate(domain, section, german), args...);
  } catch (const fmt::format_error&) {
    return fmt::sprintf(german, args...);
  }
}

}  // namespace pile
