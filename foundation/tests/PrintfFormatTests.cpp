// printf formats checked against their arguments: which conversions take
// which arguments, counts, widths and precisions given as arguments, the
// formats the formatter refuses, and the checked helpers filling them in.
#include <fmt/printf.h>
#include <gtest/gtest.h>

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

// The check refuses exactly the formats the formatter refuses: each row
// says whether the formatter takes it, and the check must agree.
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
      // widths: digits first are the width, up to 2147483647 and ten digits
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
      {Try("%.99999999999f", v), true},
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

TEST(PrintfFormat, TranslatedMessagesAreFilledIn) {
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "Test", "Einwirkung %d ist mehrfach definiert worden", 2),
            "Einwirkung 2 ist mehrfach definiert worden");
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "Test", "Max=%.*lf %s", 2, 3.14159, std::string("kNm")),
            "Max=3.14 kNm");
}
