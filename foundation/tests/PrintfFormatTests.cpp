// printf formats checked against their arguments: which conversions take
// which arguments, counts, widths and precisions given as arguments, and the
// checked helpers filling them in.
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
    {"flags, width and length letters", PrintfFits<long, unsigned, long long>("%-8ld|%+05u|%'lld"), true},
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
};
static_assert(kCases[0].fits && !kCases[1].fits);

}  // namespace

TEST(PrintfFormat, ConversionsTakeTheirKindOfArgument) {
  for (const Case& c : kCases) EXPECT_EQ(c.fits, c.want) << c.what;
}

TEST(PrintfFormat, TranslatedMessagesAreFilledIn) {
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "Test", "Einwirkung %d ist mehrfach definiert worden", 2),
            "Einwirkung 2 ist mehrfach definiert worden");
  EXPECT_EQ(pile::FormatTranslated("fermo_i_common", "Test", "Max=%.*lf %s", 2, 3.14159, std::string("kNm")),
            "Max=3.14 kNm");
}
