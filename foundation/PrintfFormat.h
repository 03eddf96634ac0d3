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
// precision an int, or a type whose every value is one (bool, char,
// short), as printf takes it; "%%" nothing. Before the conversion: the
// flags - + space # 0, a width, a precision, and one length (h hh l ll j z
// t L), which the formatting ignores (it converts the value). Refused
// besides: the flag "'", the length q and any other letters, "%n", and
// numbered arguments ("%1$s"), which the formatter would take but this
// check does not follow.
//
// A width, and the precision of anything but text, is at most 400
// (kMaxWidth, kMaxPrecision): the formatter writes no more than 767 digits
// of a fixed-point number and silently drops the rest (a double has up to
// 309 digits before its point), it throws for a width or precision beyond
// an int, and a longer run of blanks or zeros is no text of ours. The
// precision of text only cuts it: any int. Written in the format, a width
// or precision out of range does not compile (a run of digits the
// formatter reads as a number beyond an int, leading zeros counted where
// the width comes first, is refused as well: it reads a precision that
// long as 0). Given by an argument ("*"), its value is checked where the
// format is filled in (PrintfTakes, FillPrintf): a width beyond 400 either
// way (a negative one is a width to the left) and a precision below 0
// (printf reads it as none, the formatter as 0) or beyond its range are
// refused there, and the format is not filled in.
#pragma once
#include <fmt/printf.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace pile {
namespace printf_format {

inline constexpr int kMaxWidth = 400;
inline constexpr int kMaxPrecision = 400;

// kInt: an integer whose every value is an int, what "*" takes.
enum Takes : unsigned { kInteger = 1, kFloating = 2, kText = 4, kPointer = 8, kInt = 16 };

template <typename T>
constexpr unsigned TakesOf() {
  using V = std::remove_cvref_t<T>;
  unsigned takes = 0;
  if constexpr (std::is_integral_v<V>) {
    takes |= kInteger;
    if constexpr (sizeof(V) < sizeof(int) || (sizeof(V) == sizeof(int) && std::is_signed_v<V>)) takes |= kInt;
  }
  if constexpr (std::is_floating_point_v<V>) takes |= kFloating;
  if constexpr (std::is_convertible_v<const V&, std::string_view> && !std::is_null_pointer_v<V>) takes |= kText;
  if constexpr (std::is_pointer_v<std::decay_t<V>>) takes |= kPointer;
  return takes;
}

// What an argument is to the format: a value converted, or the width or
// precision ("*") of a conversion.
enum Role : unsigned char { kValue, kWidth, kPrecision, kTextPrecision };

constexpr bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the run of digits at `i`; false when the formatter would read it as
// a number above 2147483647 (it counts the digits: more than ten are too
// many, whatever their value).
constexpr bool ReadNumber(std::string_view format, std::size_t& i, long long& value) {
  value = 0;
  std::size_t digits = 0;
  for (; i < format.size() && IsDigit(format[i]); ++i, ++digits)
    if (digits < 10) value = value * 10 + (format[i] - '0');
  return digits <= 10 && value <= 2147483647;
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
// whose kinds `args` holds (Takes bits, one entry per argument). `roles`,
// when given (one entry per argument), learns which arguments are widths
// and precisions.
constexpr bool Fits(std::string_view format, const unsigned* args, std::size_t count, Role* roles = nullptr) {
  std::size_t next = 0;
  const auto take = [&](unsigned need) { return next < count && (args[next++] & need) != 0; };
  const auto mark = [&](Role role) {
    if (roles) roles[next - 1] = role;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i == format.size()) return false;
    if (format[i] == '%') continue;
    long long width = 0;
    // A leading run of digits is the width, unless it is all zeros (the
    // flag 0) or names an argument ("$").
    bool widthRead = false;
    if (IsDigit(format[i])) {
      const std::size_t start = i;
      if (!ReadNumber(format, i, width) || (i < format.size() && format[i] == '$')) return false;
      widthRead = format.find_first_not_of('0', start) < i;
    }
    if (!widthRead) {
      while (i < format.size() && IsOneOf(format[i], "-+ #0")) ++i;
      if (i < format.size() && format[i] == '*') {
        if (!take(kInt)) return false;
        mark(kWidth);
        ++i;
      } else if (!ReadNumber(format, i, width)) {
        return false;
      }
    }
    if (width > kMaxWidth) return false;
    long long precision = 0;
    bool precisionArgument = false;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && format[i] == '*') {
        if (!take(kInt)) return false;
        precisionArgument = true;
        ++i;
      } else if (!ReadNumber(format, i, precision)) {
        return false;  // the formatter reads a precision too large for an int as 0
      }
    }
    SkipLength(format, i);
    if (i == format.size()) return false;
    const char conversion = format[i];
    const bool text = IsOneOf(conversion, "s?");
    if (precisionArgument) mark(text ? kTextPrecision : kPrecision);
    if (!text && precision > kMaxPrecision) return false;
    unsigned need = 0;
    if (IsOneOf(conversion, "diouxXbBc")) need = kInteger;
    else if (IsOneOf(conversion, "eEfFgGaA")) need = kFloating;
    else if (text) need = kText;
    else if (conversion == 'p') need = kPointer;
    else return false;
    if (!take(need)) return false;
  }
  return next == count;
}

// Whether an argument's value suits its role: only a width or precision
// has a range (an int type, which Fits made sure of).
template <typename T>
constexpr bool ValueFits(Role role, const T& value) {
  if constexpr (std::is_integral_v<T>) {
    if (role == kValue) return true;
    const long long v = static_cast<long long>(value);
    if (role == kWidth) return v >= -kMaxWidth && v <= kMaxWidth;
    return v >= 0 && (role == kTextPrecision || v <= kMaxPrecision);
  } else {
    return role == kValue;
  }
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

// Whether the printf format takes these arguments, their values included:
// the widths and precisions they give are in range.
template <typename... Args>
constexpr bool PrintfTakes(std::string_view format, const Args&... args) {
  constexpr unsigned takes[] = {printf_format::TakesOf<Args>()..., 0u};
  printf_format::Role roles[sizeof...(Args) + 1] = {};
  if (!printf_format::Fits(format, takes, sizeof...(Args), roles)) return false;
  [[maybe_unused]] std::size_t i = 0;
  return (printf_format::ValueFits(roles[i++], args) && ...);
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

// A format known only at run time (a translated text) filled in as
// fmt::sprintf fills it, or nothing where PrintfTakes refuses it.
template <typename... Args>
std::optional<std::string> FillRunTimePrintf(std::string_view format, const Args&... args) {
  if (!PrintfTakes(format, args...)) return std::nullopt;
  return fmt::sprintf(format, args...);
}

// The format filled in, or nothing where a width or precision an argument
// gives is out of range (the only refusal left once it compiled).
template <typename... Args>
std::optional<std::string> FillPrintf(PrintfFormat<Args...> format, const Args&... args) {
  return FillRunTimePrintf(format.get(), args...);
}

}  // namespace pile
