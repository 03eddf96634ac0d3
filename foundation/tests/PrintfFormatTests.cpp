// printf formats checked against their arguments: which conversions take
// which arguments, counts, widths and precisions given as arguments, the
// formats the formatter refuses, the range of widths and precisions, and
// the checked helpers filling them in.
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/PrintfFormat.h"
#include "foundation/TranslatedFormat.h"

using pile::PrintfFits;

namespace {

struct Case {
  const char* what;
  bool fits;
  bool want;
};

// Evaluated while compiling: a helper's check is this same function.
constexpr Case kCases[] = {
    {"the diagrams' label", PrintfFits<double>("%.3lf"), true},
    {"an integer for %lf (printed right by chance on x86-64)", PrintfFits<int, double>("%.3lf"), false},
    {"precision as an argument", PrintfFits<int, double, std::string>("Max=%.*lf %s"), true},
    {"precision as a floating-point number", PrintfFits<double, double>("%.*lf"), false},
    {"width and precision as arguments", PrintfFits<int, int, double>("%*.*f"), true},
    {"flags, width and length letters", PrintfFits<long, unsigned, long long>("%-8ld|%+05u|%lld"), true},
    {"%% takes nothing", PrintfFits<int>("100%% von %d"), true},
    {"texts of every kind", PrintfFits<const char*, std::string, std::string_view, char[4]>("%s%s%s%s"), true},
    {"a number for %s", PrintfFits<int>("%s"), false},
    {"text for %d", PrintfFits<std::string>("%d"), false},
    {"a character and a truth value are integers", PrintfFits<char, bool>("%c%d"), true},
    {"a floating-point number for %d", PrintfFits<double>("%d"), false},
    {"a pointer for %p", PrintfFits<const void*>("%p"), true},
    {"one argument too few", PrintfFits<int>("%d %s"), false},
    {"one argument too many", PrintfFits<int, int>("%d"), false},
    {"no conversion, no argument", PrintfFits<>("Fehler in der Rechenroutine."), true},
    {"a lone % at the end", PrintfFits<>("50 %"), false},
    {"%n writes", PrintfFits<int*>("%n"), false},
    {"numbered arguments", PrintfFits<std::string>("%1$s"), false},
    {"an unknown conversion", PrintfFits<int>("%y"), false},
    {"the flag ' (the formatter refuses it)", PrintfFits<long long>("%'lld"), false},
    {"the length q (the formatter refuses it)", PrintfFits<long long>("%qd"), false},
    {"width and precision from a char and a short", PrintfFits<char, short, double>("%*.*f"), true},
    {"a width from a floating-point number", PrintfFits<double, int>("%*d"), false},
    {"a precision from text", PrintfFits<const char*, double>("%.*f"), false},
    {"a width from a long (beyond an int)", PrintfFits<long, int>("%*d"), false},
    {"a precision from an unsigned (beyond an int)", PrintfFits<unsigned, double>("%.*f"), false},
    {"a precision from a size (beyond an int)", PrintfFits<std::size_t, std::string>("%.*s"), false},
};
static_assert(kCases[0].fits && !kCases[1].fits);

// A format with arguments of the kinds it takes: whether the check lets it
// compile, and whether fmt::sprintf fills it in without refusing it.
struct Row {
  const char* format;
  bool fits;
  bool formats;
};

template <typename... Args>
Row Try(const char* format, const Args&... args) {
  bool formats = true;
  try {
    (void)fmt::sprintf(format, args...);
  } catch (const fmt::format_error&) {
    formats = false;
  }
  return {format, PrintfFits<Args...>(format), formats};
}

}  // namespace

TEST(PrintfFormat, ConversionsTakeTheirKindOfArgument) {
  for (const Case& c : kCases) EXPECT_EQ(c.fits, c.want) << c.what;
}

// The check refuses the formats the formatter refuses: each row says
// whether the formatter takes it, and the check must agree (the range of
// widths and precisions, where it refuses more, follows).
TEST(PrintfFormat, CompilesWhatTheFormatterFillsIn) {
  const int n = 42;
  const long long big = 7;
  const double v = 3.5;
  const std::string text = "ab";
  const void* where = &n;
  const struct {
    Row row;
    bool taken;
  } rows[] = {
      // flags
      {Try("%-+ #0d", n), true},
      {Try("%'d", n), false},
      {Try("%'lld", big), false},
      {Try("%#x|%#o|%#b", n, n, n), true},
      // widths: digits first are the width; the formatter reads up to 2147483647 and ten digits
      {Try("%0005d", n), true},
      {Try("%0000000005d", n), true},
      {Try("%00000000005d", n), false},
      {Try("%-0000000000005d", n), true},
      {Try("%0-5d", n), true},
      {Try("%0*d", n, n), true},
      {Try("%2147483647%", n), false},
      {Try("%2147483648d", n), false},
      {Try("%99999999999d", n), false},
      {Try("%5-d", n), false},
      {Try("%0$d", n), false},
      // precisions
      {Try("%.d|%.f|%.s", n, v, text), true},
      {Try("%.3d|%.2s|%.*f", n, text, n, v), true},
      {Try("%.-3d", n), false},
      {Try("%5.3.2d", n), false},
      // lengths: one of h hh l ll j z t L, before any conversion
      {Try("%hd|%hhd|%ld|%lld|%jd|%zd|%td|%Ld", n, n, n, big, n, n, n, n), true},
      {Try("%Lf|%lf|%hs|%lp|%Lc", v, v, text, where, n), true},
      {Try("%qd", big), false},
      {Try("%lhd", n), false},
      {Try("%llld", big), false},
      {Try("%zzd", n), false},
      {Try("%Lld", big), false},
      // conversions
      {Try("%d|%i|%o|%u|%x|%X|%c", n, n, n, n, n, n, n), true},
      {Try("%b|%B", n, n), true},
      {Try("%e|%E|%f|%F|%g|%G|%a|%A", v, v, v, v, v, v, v, v), true},
      {Try("%s|%?|%p|%p", text, text, where, text.c_str()), true},
      {Try("%n", n), false},
      {Try("%y", n), false},
      {Try("%k", text), false},
      // an unfinished conversion
      {Try("50 %", n), false},
      {Try("%5", n), false},
      {Try("%.5", n), false},
      {Try("%l", n), false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.row.formats, r.taken) << r.row.format << ": the formatter";
    EXPECT_EQ(r.row.fits, r.taken) << r.row.format << ": the check";
  }
}

namespace {

// printf's own text (what the format means), or nothing where printf
// refuses the format.
template <typename... Args>
std::optional<std::string> PrintfText(const char* format, const Args&... args) {
  std::string text(2048, '\0');
  const int n = std::snprintf(text.data(), text.size(), format, args...);
  if (n < 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// fmt::sprintf's text, or nothing where it throws.
template <typename... Args>
std::optional<std::string> FormatterText(const char* format, const Args&... args) {
  try {
    return fmt::sprintf(format, args...);
  } catch (const fmt::format_error&) {
    return std::nullopt;
  }
}

}  // namespace

// A width or precision written in the format: within its range the
// formatter writes what printf writes; beyond it the format does not
// compile, whether the formatter throws, drops digits or reads the
// precision as 0 there, or only writes more blanks or digits than a text
// of ours holds.
TEST(PrintfFormat, WidthsAndPrecisionsInTheFormatKeepToTheirRange) {
  const struct {
    const char* format;
    double value;
    bool fits;
    bool formatterRight;  // the formatter writes printf's text
  } lines[] = {
      {"%400.2f|", 1.5, true, true},
      {"%-400.2f|", 1.5, true, true},
      {"%401.2f|", 1.5, false, true},
      {"%.400f", DBL_MAX, true, true},
      {"%.400e", DBL_MAX, true, true},
      {"%#.400g", 0.5, true, true},
      {"%.401f", 0.5, false, true},
      {"%.459f", DBL_MAX, false, false},  // the digits beyond the 767th are dropped
      {"%.800f", 0.5, false, false},
      {"%#.800g", 0.5, false, false},
      {"%.2147483647e", 1.5, false, false},  // the formatter throws
      {"%.2147483647f", 3.5, false, false},
      {"%.99999999999f", 3.5, false, false},  // read as 0 ("4"), which printf refuses
  };
  for (const auto& l : lines) {
    EXPECT_EQ(PrintfFits<double>(l.format), l.fits) << l.format;
    const std::optional<std::string> formatter = FormatterText(l.format, l.value);
    const bool right = formatter && formatter == PrintfText(l.format, l.value);
    EXPECT_EQ(right, l.formatterRight) << l.format;
  }
  // Text may be cut at any length an int holds, never at one beyond.
  EXPECT_TRUE(PrintfFits<std::string>("%.2147483647s"));
  EXPECT_FALSE(PrintfFits<std::string>("%.2147483648s"));
  EXPECT_FALSE(PrintfFits<int>("%2147483647d"));
}

namespace {

// A message whose width or precision comes from an argument, filled in:
// printf's text where the value is in range, else the German text as it is.
struct Filled {
  std::string format;
  std::string text;
  bool threw = false;
};

template <typename... Args>
Filled Message(pile::PrintfFormat<Args...> german, const Args&... args) {
  Filled f{german.get(), ""};
  try {
    f.text = pile::FormatTranslated("fermo_i_common", "Test", german, args...);
  } catch (const std::exception&) {
    f.threw = true;
  }
  return f;
}

}  // namespace

// The value of a "*" is seen only when the format is filled in: one the
// formatter would throw for, write wrongly (a negative precision: printf
// reads none, the formatter 0) or write beyond the range is refused there,
// and the message keeps its words, unfilled; every other is printf's text.
TEST(PrintfFormat, WidthsAndPrecisionsFromArgumentsAreCheckedWhenFilledIn) {
  const char* const abc = "abc";
  const struct {
    Filled filled;
    std::optional<std::string> printf;  // printf's text where it is filled in
  } rows[] = {
      {Message("%*d|", 4, 7), PrintfText("%*d|", 4, 7)},
      {Message("%*d|", -4, 7), PrintfText("%*d|", -4, 7)},
      {Message("%*d|", 400, 7), PrintfText("%*d|", 400, 7)},
      {Message("%*d|", -400, 7), PrintfText("%*d|", -400, 7)},
      {Message("%*d|", static_cast<short>(3), 7), PrintfText("%*d|", 3, 7)},
      {Message("%*d|", 401, 7), std::nullopt},
      {Message("%*d|", -100000, 7), std::nullopt},
      {Message("%*d|", INT_MIN, 7), std::nullopt},  // the formatter throws
      {Message("%.*f", 2, 3.14159), PrintfText("%.*f", 2, 3.14159)},
      {Message("%.*f", 0, 2.5), PrintfText("%.*f", 0, 2.5)},
      {Message("%.*f", 400, DBL_MAX), PrintfText("%.*f", 400, DBL_MAX)},
      {Message("%*.*f|", -9, 3, 2.0), PrintfText("%*.*f|", -9, 3, 2.0)},
      {Message("%.*f", 401, 0.5), std::nullopt},
      {Message("%.*f", 500, 1e300), std::nullopt},  // digits dropped
      {Message("%.*f", -1, 1.5), std::nullopt},     // "2", printf "1.500000"
      {Message("%.*f", INT_MIN, 1.5), std::nullopt},
      {Message("%.*e", INT_MAX, 1.5), std::nullopt},  // the formatter throws
      {Message("%.*f", INT_MAX, 1.5), std::nullopt},
      {Message("%.*d", 401, 7), std::nullopt},
      {Message("[%.*s]", 2, abc), PrintfText("[%.*s]", 2, abc)},
      {Message("[%.*s]", INT_MAX, abc), PrintfText("[%.*s]", INT_MAX, abc)},
      {Message("[%.*s]", 2, std::string("abc")), PrintfText("[%.*s]", 2, abc)},
      {Message("[%.*s]", -1, abc), std::nullopt},  // "[]", printf "[abc]"
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.filled.format);
    ASSERT_FALSE(r.filled.threw);
    EXPECT_EQ(r.filled.text, r.printf.value_or(r.filled.format));
  }
}

TEST(PrintfFormat, TranslatedMessagesAreFilledIn) {
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "Test", "Einwirkung %d ist mehrfach definiert worden", 2),
            "Einwirkung 2 ist mehrfach definiert worden");
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "Test", "Max=%.*lf %s", 2, 3.14159, std::string("kNm")),
            "Max=3.14 kNm");
}
