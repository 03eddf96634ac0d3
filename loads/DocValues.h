// Reading the numbers of the load data's document elements: a number that
// is missing or no finite number takes the default, so a damaged document
// never brings infinities or NaN into a calculation.
#pragma once
#include <cmath>
#include <string>

#include "foundation/Double.h"
#include "platform/docstore/TREEDOC.h"

namespace pile::loads {

inline double ReadDouble(TD_HANDLE e, const char* name, double def) {
  if (!TREEDOC_HasAttr(e, name)) return def;
  const double v = TREEDOC_GetDouble(e, name);
  return std::isfinite(v) ? v : def;
}

// An int as the checked reader takes it: a text that is no integer (a
// damaged document) takes the default; the calculation refuses it where it
// reads it.
inline int ReadInt(TD_HANDLE e, const char* name, int def) {
  int value = def;
  TREEDOC_GetIntChecked(e, name, &value);
  return value;
}

inline bool ReadFlag(TD_HANDLE e, const char* name, bool def) { return ReadInt(e, name, def ? 1 : 0) != 0; }

inline std::string ReadString(TD_HANDLE e, const char* name) { return TREEDOC_GetString(e, name); }

// A number in the document form of values with formulas; a plain value
// that is no finite number reads as 0.
inline CDouble ReadNumber(TD_HANDLE e, const char* name) {
  CDouble d = ReadCDouble(e, name);
  if (d.IsValue() && !std::isfinite(d.GetValue())) d.SetValue(0.0);
  return d;
}

}  // namespace pile::loads
