// Reading attributes of the position document as the report classes keep
// them: texts and byte strings.
#pragma once
#include <string>

#include "platform/docstore/TREEDOC.h"

namespace reports_doc {

inline std::string Str(TD_HANDLE element, const char* name) { return TREEDOC_GetString(element, name); }

// A binary attribute's bytes; empty when it is missing or not readable.
inline std::string Binary(TD_HANDLE element, const char* name) {
  std::string out;
  const int n = TREEDOC_GetBinDataLength(element, name);
  if (n <= 0) return out;
  out.resize(static_cast<std::size_t>(n));
  const int got = TREEDOC_GetBinData(element, name, out.data(), n);
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return out;
}

}  // namespace reports_doc
