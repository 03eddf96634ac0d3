// printf formats checked against their arguments while compiling. A helper
// that fills a printf format takes it as PrintfFormat<Args...>: the format
// must then be known when compiling, and a format whose conversions do not
// fit the arguments (a number where text is read, an integer where a
// floating-point number is read, one argument too few or too many) does
// not compile.
//
// Conversions and what they take: d i o u x X c an integer (bool and char
// included), e E f F g G a A a floating-point number, s text (anything
// that reads as std::string_view), p a pointer; "*" as width or precision
// an integer; "%%" nothing. Flags, widths, precisions and length letters
// are otherwise free (the formatting converts the value); "%n" and
// numbered arguments ("%1$s") are refused.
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

// Whether the format's conversions take, in order, exactly the arguments
// whose kinds `args` holds (Takes bits, one entry per argument).
constexpr bool Fits(std::string_view format, const unsigned* args, std::size_t count) {
  std::size_t next = 0;
  const auto take = [&](unsigned need) { return next < count && (args[next++] & need) != 0; };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i == format.size()) return false;
    if (format[i] == '%') continue;
    while (i < format.size() && IsOneOf(format[i], "-+ #0'")) ++i;
    if (i < format.size() && format[i] == '*') {
      if (!take(kInteger)) return false;
      ++i;
    } else {
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && format[i] == '*') {
        if (!take(kInteger)) return false;
        ++i;
      } else {
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
      }
    }
    while (i < format.size() && IsOneOf(format[i], "hlLqjzt")) ++i;
    if (i == format.size()) return false;
    const char conversion = format[i];
    unsigned need = 0;
    if (IsOneOf(conversion, "diouxXc")) need = kInteger;
    else if (IsOneOf(conversion, "eEfFgGaA")) need = kFloating;
    else if (conversion == 's') need = kText;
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
