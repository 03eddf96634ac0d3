// The version of the calculation method, which every "result" the solver
// writes records (@"verfahren"), a refused run's too. Results of another
// version, or of none (stored before results recorded it), no longer follow
// from the program: whatever input they were made from, they are stale and
// a run calculates them again. The module and the solver are built and
// installed together, so both read this one constant.
#pragma once
#include "platform/docstore/TREEDOC.h"

namespace pile::solver {

// Raise it with every change that alters any value the solver calculates
// (an embedment, a force, a moment, a utilisation, whether a check is met,
// whether a wall is refused).
inline constexpr int kMethodVersion = 2;

inline constexpr const char* kMethodVersionKey = "verfahren";

// Records this version in a "result" being written.
inline void RecordMethodVersion(TD_HANDLE result) { TREEDOC_SetInt(result, kMethodVersionKey, kMethodVersion); }

// The version of the method that made a stored "result"; 0 for none.
inline int StoredMethodVersion(TD_HANDLE result) {
  return result && TREEDOC_HasAttr(result, kMethodVersionKey) ? TREEDOC_GetInt(result, kMethodVersionKey) : 0;
}

// Whether a stored "result" was made by this version of the method.
inline bool MadeByThisMethod(TD_HANDLE result) { return StoredMethodVersion(result) == kMethodVersion; }

}  // namespace pile::solver
