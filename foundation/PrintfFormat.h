// printf formats checked against their arguments while compiling. A helper
// that fills a printf format takes it as PrintfFormat<Args...>: the format
// must then be known when compiling, and a format whose conversions do not
// fit the arguments (a number where text is read, an integer where a
// floating-point number is read, one argument too few or too many) does
// not compile.
//
// The formats are read as fmt::sprintf reads them, which fills them in: a
// format it would refuse (throwing fmt::format_error) does not compile.
// Conversions and what they take: d i o u x X b B c an integer (bool and
// char included), e E f F g G a A a floating-point number, s and ? text
// (anything that reads as std::string_view), p a pointer; "*" as width or
// precision an integer; "%%" nothing. Before the conversion: the flags
// - + space # 0, a width up to 2147483647 (a run of digits the formatter
// reads as a larger number, leading zeros counted where the width comes
// first, is refused), a precision, and one length (h hh l ll j z t L),
// which the formatting ignores (it converts the value). Refused besides:
// the flag "'", the length q and any other letters, "%n", and numbered
// arguments ("%1$s"), which the formatter would take but this check does
// not follow.
#pragma once
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace pile {
namespace printf_format {

enum Takes : unsigned { kInteger = 1, kFloating = 2, kText = 4, kPointer = 8 };

template <typename T>
constexpr unsigned TakesOf() {
  using V = std::remove_cvref_t<T>;
  unsigned takes = 0;
  if constexpr (std::is_integral_v<V>) takes |= kInteger;
  if constexpr (std::is_floating_point_v<V>) takes |= kFloating;
  if constexpr (std::is_convertible_v<const V&, std::string_view> && !std::is_null_pointer_v<V>) takes |= kText;
  if constexpr (std::is_pointer_v<std::decay_t<V>>) takes |= kPointer;
  return takes;
}

constexpr bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the run of digits at `i`; false when the formatter would read it as
// a number above 2147483647 (it counts the digits: more than ten are too
// many, whatever their value).
constexpr bool SkipNumber(std::string_view format, std::size_t& i) {
  unsigned long long value = 0;
  std::size_t digits = 0;
  for (; i < format.size() && IsDigit(format[i]); ++i, ++digits)
    if (digits < 10) value = value * 10 + static_cast<unsigned>(format[i] - '0');
  return digits <= 10 && value <= 2147483647ull;
}

// Skips a length the formatter knows: h hh l ll j z t L, or none.
constexpr void SkipLength(std::string_view format, std::size_t& i) {
  if (i == format.size()) return;
  const char c = format[i];
  if (!IsOneOf(c, "hljztL")) return;
  ++i;
  if ((c == 'h' || c == 'l') && i < format.size() && format[i] == c) ++i;
}

// Whether the format's conversions take, in order, exactly the arguments
// whose kinds `args` holds (Takes bits, one entry per argument).
constexpr bool Fits(std::string_view format, const unsigned* args, std::size_t count) {
  std::size_t next = 0;
  const auto take = [&](unsigned need) { return next < count && (args[next++] & need) != 0; };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i == format.size()) return false;
    if (format[i] == '%') continue;
    // A leading run of digits is the width, unless it is all zeros (the
    // flag 0) or names an argument ("$").
    bool widthRead = false;
    if (IsDigit(format[i])) {
      const std::size_t start = i;
      if (!SkipNumber(format, i) || (i < format.size() && format[i] == '$')) return false;
      widthRead = format.find_first_not_of('0', start) < i;
    }
    if (!widthRead) {
      while (i < format.size() && IsOneOf(format[i], "-+ #0")) ++i;
      if (i < format.size() && format[i] == '*') {
        if (!take(kInteger)) return false;
        ++i;
      } else if (!SkipNumber(format, i)) {
        return false;
      }
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && format[i] == '*') {
        if (!take(kInteger)) return false;
        ++i;
      } else {
        while (i < format.size() && IsDigit(format[i])) ++i;  // a precision too large for an int reads as 0
      }
    }
    SkipLength(format, i);
    if (i == format.size()) return false;
    const char conversion = format[i];
    unsigned need = 0;
    if (IsOneOf(conversion, "diouxXbBc")) need = kInteger;
    else if (IsOneOf(conversion, "eEfFgGaA")) need = kFloating;
    else if (IsOneOf(conversion, "s?")) need = kText;
    else if (conversion == 'p') need = kPointer;
    else return false;
    if (!take(need)) return false;
  }
  return next == count;
}

// Not constexpr: reaching it while compiling is the error a misfit gives.
inline void FormatDoesNotFitItsArguments() {}

}  // namespace printf_format

// Whether the printf format fits arguments of these types.
template <typename... Args>
constexpr bool PrintfFits(std::string_view format) {
  constexpr unsigned takes[] = {printf_format::TakesOf<Args>()..., 0u};
  return printf_format::Fits(format, takes, sizeof...(Args));
}

template <typename... Args>
class BasicPrintfFormat {
 public:
  // Only a format known when compiling; one that does not fit fails there.
  template <typename Text>
    requires std::is_convertible_v<const Text&, const char*>
  consteval BasicPrintfFormat(const Text& text) : m_text(text) {
    if (!PrintfFits<Args...>(m_text)) printf_format::FormatDoesNotFitItsArguments();
  }
  constexpr const char* get() const { return m_text; }

 private:
  const char* m_text;
};

// The arguments' types come from the call's other arguments, not from the
// format.
template <typename... Args>
using PrintfFormat = BasicPrintfFormat<std::type_identity_t<Args>...>;

}  // namespace pile
