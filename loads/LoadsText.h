// Messages and log lines of the load data: texts through the translation
// library (domain "fermo_i_common"), shown through the choice service,
// developer logs and failures written to the user folder.
#pragma once
#include <string>
#include <vector>

#include "foundation/TranslatedFormat.h"

namespace pile::loads {

inline constexpr const char* kDomain = "fermo_i_common";

inline std::string Tr(const char* section, const char* german) { return Translate(kDomain, section, german); }

template <typename... Args>
std::string Fmt(const char* section, PrintfFormat<Args...> german, const Args&... args) {
  return FormatTranslated(kDomain, section, german, args...);
}

// A message box with an OK button.
void Message(const std::string& text);

// One box for the messages gathered while reading (the first ones, when
// there are many); nothing when there are none.
void Messages(const std::vector<std::string>& texts);

// A line in "pile.log" of the user folder.
void LogLine(const std::string& text);

// The path of a developer log file in the user folder.
std::string UserFile(const std::string& name);

}  // namespace pile::loads
