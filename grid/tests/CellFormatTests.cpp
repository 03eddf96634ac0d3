// Display and edit formats of typed cells: which formats are used at all,
// how values are printed and how texts are read.
#include <gtest/gtest.h>

#include "grid/CellFormat.h"
#include "testsupport/TestSupport.h"

using namespace pile::grid;

namespace {

// Pins down how format strings are judged, applied and used for reading, mostly through tables of
// input and expected result. FormatKind accepts a format only with a single plain number
// conversion. PrintDouble and PrintLong fall back to a default when the format's kind does not
// suit the value, and ScanByFormat lets the kind decide how a text is read. The scanning tests
// accept a leading number with a tail, while the IsWhole tests demand that the entire text is a
// number.
TEST(CellFormat, OnlyFormatsWithOneNumberConversionAreUsed) {
  const struct {
    const char* format;
    NumberKind kind;
  } cases[] = {
      {"%ld", NumberKind::Integer},      {"%d", NumberKind::Integer},       {"%5i", NumberKind::Integer},
      {"%lf", NumberKind::Floating},     {"%lg", NumberKind::Floating},     {"%.2lf [kN]", NumberKind::Floating},
      {"%.2lf [%%]", NumberKind::Floating}, {"%-+8.3e", NumberKind::Floating}, {"%16.16le", NumberKind::Floating},
      // A unit "%" that was not doubled, text conversions, two numbers,
      // a width from the arguments, no conversion, absurd widths.
      {"%.2lf [%]", NumberKind::None},   {"%s", NumberKind::None},          {"%n", NumberKind::None},
      {"%lf %lf", NumberKind::None},     {"%*d", NumberKind::None},         {"kN", NumberKind::None},
      {"", NumberKind::None},            {"%123d", NumberKind::None},       {"%.999f", NumberKind::None},
      {"%", NumberKind::None},           {"%l", NumberKind::None},          {"%x", NumberKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatKind(c.format), c.kind) << c.format;
}

TEST(CellFormat, ValuesArePrintedByTheirFormatOrByTheDefault) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } doubles[] = {
      {"%.1lf", 25.0, "25.0"},          {"%lg", 0.25, "0.25"},      {"%.2lf [%%]", 3.14159, "3.14 [%]"},
      {"%.2lf m", -0.004, "0.00 m"},    {"%lg", 1e-7, "1e-07"},     {"%8.3f", 2.5, "   2.500"},
      {"%ld", 2.5, "2.5"},              {"%s", 1.5, "1.5"},         {"%.2lf [%]", 1.5, "1.5"},
      // A value that rounds to zero shows no sign, in any width; any other keeps its own.
      {"%8.2f", -0.001, "    0.00"},    {"%lg", -0.0, "0"},         {"%.2lf m", -0.006, "-0.01 m"},
      {"%lg", -1e-7, "-1e-07"},
  };
  for (const auto& c : doubles) EXPECT_EQ(PrintDouble(c.format, c.value), c.text) << c.format;
  EXPECT_EQ(PrintLong("%ld", -42), "-42");
  EXPECT_EQ(PrintLong("%04d", 7), "0007");
  // A floating format does not suit a long, so the default prints 7, not 7.000000.
  EXPECT_EQ(PrintLong("%lf", 7), "7");
}

TEST(CellFormat, AUnitGoesIntoAFormatWithItsPercentSignsDoubled) {
  for (const char* unit : {"%", "kN/m²", "%%", "a%sb"}) {
    // The unit "%" becomes "[%%]" here and prints as "[%]"; undoubled, the format would have kind
    // None and the unit would be lost from the output.
    const std::string format = "%.2lf [" + DoublePercents(unit) + "]";
    EXPECT_EQ(FormatKind(format), NumberKind::Floating) << unit;
    EXPECT_EQ(PrintDouble(format, 1.5), std::string("1.50 [") + unit + "]");
  }
}

TEST(CellFormat, NumbersKeepTheirPointUnderACommaLocale) {
  // Under such a locale plain printf would give "3,50", and strtod would stop at the point in
  // "3.25" and yield 3.
  const bool ran = pile::test::UnderCommaLocale([] {
    EXPECT_EQ(PrintDouble("%.2lf", 3.5), "3.50");
    double v = 0.0;
    EXPECT_TRUE(ScanDouble("3.25", &v));
    EXPECT_EQ(v, 3.25);
  });
  if (!ran) GTEST_SKIP() << "no comma locale on this machine";
}

// Reading takes the longest number at the start: "1e" gives 1, since an exponent without digits is
// left out. A value beyond the range of double, such as 1e400, is refused, as are "inf" and "nan".
TEST(CellFormat, TextsAreReadAsScanfReadsThem) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {" 3.5abc", true, 3.5}, {"-2e3", true, -2000.0}, {"1e", true, 1.0},   {"+.5", true, 0.5},
      {"7.", true, 7.0},      {"abc", false, 0.0},     {".", false, 0.0},   {"", false, 0.0},
      {"-", false, 0.0},      {"1e400", false, 0.0},   {"inf", false, 0.0}, {"nan", false, 0.0},
  };
  for (const auto& c : cases) {
    double v = 0.0;
    EXPECT_EQ(ScanDouble(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  long n = 0;
  EXPECT_TRUE(ScanLong(" 12.7", &n));
  EXPECT_EQ(n, 12);
  EXPECT_FALSE(ScanLong("99999999999999999999", &n));
  double d = 0.0;
  // The integer format stops at the point, so 4.9 is read as 4 and not rounded to 5.
  EXPECT_TRUE(ScanByFormat("%ld", "4.9", &d));
  EXPECT_EQ(d, 4.0);
  EXPECT_TRUE(ScanByFormat("%lf", "4.9", &d));
  EXPECT_EQ(d, 4.9);
}

TEST(CellFormat, WholeNumbersAndIntegers) {
  EXPECT_TRUE(IsWholeNumber(" 3.5 "));
  EXPECT_TRUE(IsWholeNumber("-1e-3"));
  // A scan would take the leading 3 here, as it does with " 3.5abc"; the whole-text check refuses
  // the tail.
  EXPECT_FALSE(IsWholeNumber("3abc"));
  EXPECT_FALSE(IsWholeNumber("3,5"));
  EXPECT_FALSE(IsWholeNumber(""));
  EXPECT_TRUE(IsWholeInteger("-12"));
  EXPECT_FALSE(IsWholeInteger("1.0"));
  EXPECT_FALSE(IsWholeInteger("12x"));
}

}  // namespace
