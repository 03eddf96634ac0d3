// Checking, printing and reading the number formats of typed cells.
#include "grid/CellFormat.h"

#include <fmt/printf.h>

#include <charconv>
#include <cstdlib>

#include "platform/base/NumberText.h"

namespace pile::grid {

namespace {

// Space plus the range from tab to carriage return, tested by value so that neither the locale nor
// a negative char matters.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A format cut into its literal text (percent signs undoubled) and the one
// conversion, rebuilt without its length letters, which the value's own
// type makes needless.
struct Parsed {
  // Stays None when Parse rejects a format, so the kind doubles as the success flag.
  NumberKind kind = NumberKind::None;
  std::string prefix;
  std::string conversion;
  std::string suffix;
};

// Walks the format once, with literal pointing at the prefix until the conversion is found and at
// the suffix afterwards. "%5.2lf m%%" gives an empty prefix, conversion "%5.2f" and suffix " m%".
// A rejection returns a fresh Parsed, dropping the text gathered so far.
Parsed Parse(std::string_view format) {
  Parsed out;
  std::string* literal = &out.prefix;
  bool bHaveConversion = false;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c != '%') {
      literal->push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      literal->push_back('%');
      i += 2;
      continue;
    }
    // Print passes a single value, so a second conversion rejects the whole format.
    if (bHaveConversion) return Parsed{};
    ++i;
    std::string conversion = "%";
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
      conversion.push_back(format[i++]);
    auto digits = [&](std::string& to) {
      std::size_t n = 0;
      while (i < format.size() && IsDigit(format[i])) {
        to.push_back(format[i++]);
        ++n;
      }
      return n;
    };
    // Width and precision take two digits at most, which bounds the padding: "%100d" is rejected.
    // A star is rejected too, further down, as an unknown conversion letter.
    if (digits(conversion) > 2) return Parsed{};
    if (i < format.size() && format[i] == '.') {
      conversion.push_back(format[i++]);
      if (digits(conversion) > 2) return Parsed{};
    }
    // The pair is tested before the single letters; otherwise the second l of "%lld" would be
    // taken for the conversion.
    if (format.substr(i, 2) == "ll")
      i += 2;
    else if (i < format.size() && (format[i] == 'l' || format[i] == 'h' || format[i] == 'L'))
      ++i;
    if (i >= format.size()) return Parsed{};
    const char conv = format[i++];
    if (conv == 'd' || conv == 'i') {
      out.kind = NumberKind::Integer;
      conversion.push_back('d');
    } else if (std::string_view("eEfFgG").find(conv) != std::string_view::npos) {
      out.kind = NumberKind::Floating;
      conversion.push_back(conv);
    } else {
      return Parsed{};
    }
    out.conversion = std::move(conversion);
    bHaveConversion = true;
    literal = &out.suffix;
  }
  // Plain text without a conversion, the empty format included, counts as no format.
  if (!bHaveConversion) return Parsed{};
  return out;
}

template <typename T>
std::string Print(std::string_view format, NumberKind kind, const char* fallback, T value) {
  Parsed p = Parse(format);
  // The conversion must suit the type of value, so on a mismatch the fallback replaces the whole
  // format, prefix and suffix included.
  if (p.kind != kind) p = Parse(fallback);
  std::string number = fmt::sprintf(p.conversion, value);
  // Done before the literal texts are joined on, so they stay untouched.
  pile::DropSignOfZero(number);
  return p.prefix + number + p.suffix;
}

// The length of the number at the start of s: sign, digits with at most
// one point, an exponent when digits follow it; 0 when there is none.
std::size_t NumberLength(std::string_view s, bool bInteger) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t nDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++nDigits;
  if (!bInteger && i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++nDigits;
  }
  // ".5" and "5." are numbers, while a lone sign or point is not.
  if (nDigits == 0) return 0;
  if (!bInteger && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // j looks ahead and i follows only once an exponent digit is found: "2e+5" has length 4, "2e"
    // only 1.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trimmed(std::string_view s) {
  s = SkipBlanks(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// from_chars takes no plus sign.
template <typename T>
bool Convert(std::string_view number, T* value) {
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  T v{};
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  // An out-of-range number such as "1e999" fails here and leaves *value unchanged.
  if (r.ec != std::errc() || r.ptr != number.data() + number.size()) return false;
  *value = v;
  return true;
}

}  // namespace

NumberKind FormatKind(std::string_view format) { return Parse(format).kind; }

// Makes text safe to embed in a format: Parse turns each doubled percent sign back into one.
std::string DoublePercents(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}

std::string PrintDouble(std::string_view format, double value) {
  return Print(format, NumberKind::Floating, "%lg", value);
}

std::string PrintLong(std::string_view format, long value) { return Print(format, NumberKind::Integer, "%ld", value); }

// Reads the number at the start and ignores the rest, so "12,5" yields 12.
bool ScanDouble(std::string_view text, double* value) {
  text = SkipBlanks(text);
  const std::size_t n = NumberLength(text, false);
  return n > 0 && Convert(text.substr(0, n), value);
}

bool ScanLong(std::string_view text, long* value) {
  text = SkipBlanks(text);
  const std::size_t n = NumberLength(text, true);
  return n > 0 && Convert(text.substr(0, n), value);
}

// With an integer format "12.7" yields 12; a rejected format reads like a floating one.
bool ScanByFormat(std::string_view format, std::string_view text, double* value) {
  if (FormatKind(format) != NumberKind::Integer) return ScanDouble(text, value);
  long n = 0;
  if (!ScanLong(text, &n)) return false;
  *value = static_cast<double>(n);
  return true;
}

// Unlike ScanDouble, allows nothing but blanks around the number, which must also fit a double.
bool IsWholeNumber(std::string_view text) {
  text = Trimmed(text);
  double v = 0.0;
  return !text.empty() && NumberLength(text, false) == text.size() && Convert(text, &v);
}

// "3.0" fails, as the integer length stops at the point.
bool IsWholeInteger(std::string_view text) {
  text = Trimmed(text);
  long v = 0;
  return !text.empty() && NumberLength(text, true) == text.size() && Convert(text, &v);
}

}  // namespace pile::grid
