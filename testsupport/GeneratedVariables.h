// Variable definitions generated for tests and benchmarks: a long list in
// a position's "vardef" element, as a document would hold it.
#pragma once
#include <string>

#include "platform/docstore/TREEDOC.h"
#include "reports/VarDef.h"

namespace pile::test {

enum class VariableShape {
  Chain,    // each variable the one before plus one
  OnFirst,  // each variable the first plus one
};

// Appends `count` variables v0, v1, ... to the "vardef" element, in the
// slots from `first` on (the stored count grows to hold them): v0 = 1,
// every other one a formula of the shape.
inline void AddVariables(TD_HANDLE vardef, int first, int count, VariableShape shape) {
  TREEDOC_SetInt(vardef, "numOfEntries", first + count);
  for (int i = 0; i < count; ++i) {
    const TD_HANDLE e = TREEDOC_AddChildElement(vardef, "entry");
    TREEDOC_SetInt(e, "idx", first + i);
    TREEDOC_SetInt(e, "type", CVarDef::kVariable);
    TREEDOC_SetString(e, "desc", ("Wert " + std::to_string(i)).c_str());
    TREEDOC_SetString(e, "varName", ("v" + std::to_string(i)).c_str());
    TREEDOC_SetString(e, "unit", "m");
    TREEDOC_SetDouble(e, "val", 1.0);
    if (i == 0) continue;
    const std::string formula = (shape == VariableShape::Chain ? "v" + std::to_string(i - 1) : std::string("v0")) + " + 1";
    TREEDOC_SetString(TREEDOC_AddChildElement(e, "val"), "exp", formula.c_str());
  }
}

// A new "vardef" (version 1.1) below the element.
inline TD_HANDLE AddVardef(TD_HANDLE input) {
  const TD_HANDLE vardef = TREEDOC_AddChildElement(input, "vardef");
  TREEDOC_SetDouble(vardef, "version", 1.1);
  return vardef;
}

}  // namespace pile::test
