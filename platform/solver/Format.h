// Numbers in messages and in the report: fixed decimals with a point,
// whatever the process locale, without a sign where every digit is zero.
#pragma once
#include <string>

#include "platform/base/NumberText.h"

namespace pile::solver {

// The decimals of the values along the wall that the results and the
// report print (the records' "nDigits"): where their extremes are named.
inline constexpr int kValueDecimals = 2;

inline std::string Fixed(double v, int decimals) { return FixedText(v, decimals); }

// The decimals of a utilisation in the report and `calc`.
inline constexpr int kUtilisationDecimals = 3;

// A utilisation as a check's line writes it (`pile::UtilisationNumber`: one
// above 1 prints above 1); one that is not met says so where it stands.
inline std::string UtilisationVerdict(double u, bool met) {
  return pile::UtilisationNumber(u, kUtilisationDecimals) + (met ? "" : " – nicht erfüllt");
}

}  // namespace pile::solver
