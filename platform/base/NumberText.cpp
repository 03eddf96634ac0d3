#include "platform/base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pile {
namespace {

constexpr double kMessageFixedUpTo = 1e6;

}  // namespace

std::string FixedText(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  // No double has more than 1074 significant decimals; beyond that the
  // digits are zeros, appended below instead of asking for a huge buffer.
  const int digits = std::min(decimals, 1074);
  std::string out(static_cast<std::size_t>(digits) + 400, '\0');
  const auto res = std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed, digits);
  out.resize(static_cast<std::size_t>(res.ptr - out.data()));
  if (decimals > digits && std::isfinite(v)) out.append(static_cast<std::size_t>(decimals - digits), '0');
  DropSignOfZero(out);
  return out;
}

std::string MessageNumberText(double v, int decimals) {
  if (!(std::fabs(v) > kMessageFixedUpTo) || !std::isfinite(v)) return FixedText(v, decimals);
  char out[64];
  const auto res = std::to_chars(out, out + sizeof out, v, std::chars_format::scientific, std::clamp(decimals, 0, 17));
  return std::string(out, res.ptr);
}

void DropSignOfZero(std::string& number) {
  const std::size_t sign = number.find_first_not_of(' ');
  if (sign == std::string::npos || number[sign] != '-') return;
  bool digit = false;
  for (std::size_t i = sign + 1; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] >= '1' && number[i] <= '9') return;
    digit = digit || number[i] == '0';
  }
  if (!digit) return;  // "-inf", "-nan"
  if (sign > 0) {
    number[sign] = ' ';
  } else {
    number.erase(0, 1);
    if (!number.empty() && number.back() == ' ') number += ' ';  // padded at the right
  }
}

double RoundedUp(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double n = std::ceil(v * scale - 1e-9);
  return std::isfinite(n) ? n / scale : v;
}

std::string FixedUpText(double v, int decimals) { return FixedText(RoundedUp(v, decimals), decimals); }

bool PrintsAsZero(double v, int decimals) {
  // Beyond the decimals of the smallest double every digit is zero.
  const std::string text = FixedText(v, std::min(decimals, 1074));
  return text.find_first_of("123456789") == std::string::npos && text.find_first_of('0') != std::string::npos;
}

std::string UtilisationNumber(double u, int decimals) {
  std::string text = FixedText(u, decimals);
  if (!(u > 1.0 + kUtilisationTolerance)) return text;
  // "1.00…" reads as met; nine decimals show any excess beyond the tolerance.
  const auto readsAsOne = [](const std::string& t) { return t.rfind("1.", 0) == 0 && t.find_first_not_of('0', 2) == std::string::npos; };
  for (int more = decimals + 1; more <= 9 && readsAsOne(text); ++more) text = FixedText(u, more);
  return text;
}

}  // namespace pile
