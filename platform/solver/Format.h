// Numbers in messages and in the report: fixed decimals with a point,
// whatever the process locale.
#pragma once
#include <charconv>
#include <string>

namespace pile::solver {

inline std::string Fixed(double v, int decimals) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, res.ptr);
  // "-0.00" reads as a sign that is not there.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// A utilisation as a check's line writes it: one that is not met says so
// where it stands.
inline std::string UtilisationText(double u, bool met) { return Fixed(u, 3) + (met ? "" : " – nicht erfüllt"); }

}  // namespace pile::solver
