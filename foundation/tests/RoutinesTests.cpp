// Number, text and container routines.
#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/Routines.h"
#include "testsupport/TestSupport.h"

namespace {
constexpr double kPi = 3.141592653589793;
// NaN compares unequal to everything, itself included, so it can serve as an input here but not as
// an expected value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// The two limits may come in either order, as 5 lies between 7 and 3. The ends belong to the
// range: 3 is between 3 and 3, and 2.0 is not outside 1.0 to 2.0.
TEST(Routines, RangeTests) {
  EXPECT_TRUE(IsBetweenInt(5, 7, 3));
  EXPECT_TRUE(IsBetweenInt(3, 3, 3));
  EXPECT_TRUE(IsOutsideInt(8, 7, 3));
  EXPECT_FALSE(IsOutsideInt(4, 3, 7));
  EXPECT_TRUE(IsBetween2(-1.0, 0.0, -2.0));
  EXPECT_TRUE(IsOutside(0.5, 1.0, 2.0));
  EXPECT_FALSE(IsOutside(2.0, 1.0, 2.0));

  // The tolerance is a fraction, not an absolute distance: 10.5 is 5 % off 10.0 and passes t =
  // 0.1, while 8.9 is 11 % off and 11.5 is 15 % off. Values of opposite sign do not match. The 0/0
  // row needs a result of true although a plain quotient of the two would be NaN.
  struct Case {
    double a, b, t;
    bool want;
  } rel[] = {
      {-10.5, -10.0, 0.1, true}, {10.5, -10.0, 0.1, false}, {10.5, 10.0, 0.1, true},
      {11.5, 10.0, 0.1, false},  {8.9, 10.0, 0.1, false},   {-11.5, -10.0, 0.1, false},
      {0.0, 0.0, 0.1, true},
  };
  for (const auto& c : rel) EXPECT_EQ(IsWithinRelative(c.a, c.b, c.t), c.want) << c.a << " " << c.b;

  // Both values round to 1.00 at two decimals; in the next check 1.006 rounds to 1.01 and the pair
  // differs.
  EXPECT_TRUE(EqualRounded2(1.004, 1.0049, 2));
  EXPECT_FALSE(EqualRounded2(1.004, 1.006, 2));
  // Scaled by 100 these values exceed every 64-bit integer. Rounding by way of an integer type
  // could turn both into the same number, so the pair must stay distinct.
  EXPECT_FALSE(EqualRounded2(1e20, -1e20, 2));
}

TEST(Routines, Arithmetic) {
  // The calls run while the table is initialised; the loop then compares with a tolerance of a few
  // units in the last place, which the results based on pi need. The text in what names the
  // failing row.
  struct Case {
    const char* what;
    double got;
    double want;
  } cases[] = {
      {"SpanOf(-2, 3)", SpanOf(-2, 3), 5.0},   {"SpanOf(2, 3)", SpanOf(2, 3), 1.0},
      {"SpanOf(0, -3)", SpanOf(0, -3), 3.0},   {"SpanOf(-2, -5)", SpanOf(-2, -5), 3.0},
      {"MidOf(3, 1)", MidOf(3, 1), 2.0},       {"MidOf(-4, 2)", MidOf(-4, 2), -1.0},
      {"Quotient", Quotient(1, 4), 0.25},      {"Quotient2", Quotient2(1, 4), 0.25},
      {"PowerOf(2, 10)", PowerOf(2, 10), 1024}, {"PowerOf(2, -1)", PowerOf(2, -1), 0.5},
      {"Atan2Int", Atan2Int(1, -1), 3 * kPi / 4}, {"DegToRad", DegToRad(180.0), kPi},
      {"RadToDeg", RadToDeg(kPi), 180.0},      {"IntToDouble", IntToDouble(-7), -7.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
  // Both this and the 0.25 expected for 1 and 4 depend on floating-point division. Integer
  // division would give 0 for the one and be undefined for the other.
  EXPECT_TRUE(std::isinf(Quotient(1, 0)));

  // Zero is grouped with the positive numbers, so callers cannot use the result to detect zero.
  EXPECT_EQ(Sign(0), 1);
  EXPECT_EQ(Sign(5), 1);
  EXPECT_EQ(Sign(-5), -1);

  // The first argument fills the low 32 bits and the second the high ones: 1 * 2^32 + 0xFFFFFFFF =
  // 0x1FFFFFFFF.
  EXPECT_EQ(MakeInt64(0xFFFFFFFFu, 1), INT64_C(0x1FFFFFFFF));
  EXPECT_EQ(MakeInt64(static_cast<std::uint32_t>(-1), 0), INT64_C(4294967295));  // low taken unsigned
  // The high half carries the sign: -1 * 2^32 + 0 = -4294967296. With all low bits set as well,
  // the sum in the next check is -4294967296 + 4294967295 = -1.
  EXPECT_EQ(MakeInt64(0, -1), -INT64_C(4294967296));
  EXPECT_EQ(MakeInt64(0xFFFFFFFFu, -1), -1);
}

TEST(Routines, LargestAndSmallest) {
  EXPECT_EQ(MaxOf2(1, 2), 2);
  EXPECT_EQ(MaxOf3(3, 1, 2), 3);
  // With negative values alone, a running maximum that started at 0 would wrongly give 0. The
  // start has to be the first value.
  EXPECT_EQ(MaxOf4(-4, -1, -2, -3), -1);
  EXPECT_EQ(MaxOf5(1, 2, 9, 4, 5), 9);
  EXPECT_EQ(MinOf2(1, 2), 1);
  EXPECT_EQ(MinOf3(3, 1, 2), 1);
  EXPECT_EQ(MinOf4(-4, -1, -2, -3), -4);
  EXPECT_EQ(MinOf5(1, 2, -9, 4, 5), -9);

  // In the counted forms the first argument is the number of values to look at, not a value
  // itself.
  EXPECT_EQ(MaxOf(3, -5.0, -2.0, -9.0), -2.0);
  EXPECT_EQ(MinOf(3, -5.0, -2.0, -9.0), -9.0);
  EXPECT_EQ(MaxOf(3, 1.0, 5, 2), 5.0);  // ints are taken as numbers, not bit patterns
  // Only the first n values count.
  EXPECT_EQ(MaxOf(2, 1.0, 2.0, 9.0), 2.0);
  EXPECT_EQ(MinOfInts(2, 4, 3, -8), 3);
  // n < 1 gives the first value without comparing.
  EXPECT_EQ(MaxOf(0, 1.0, 5.0), 1.0);
  EXPECT_EQ(MinOf(-1, 1.0, -5.0), 1.0);
  EXPECT_EQ(MaxOfInts(0, 4, 9), 4);
  // A count larger than the values passed never reads beyond them.
  EXPECT_EQ(MaxOf(10, 1.0, 5.0), 5.0);
  // Here n is 10 but two values follow. The callee must therefore know how many were really
  // passed, which a C-style variadic function cannot find out.
  EXPECT_EQ(MinOfInts(10, 4, 3), 3);

  EXPECT_EQ(MaxOfInts(3, 4, -1, 7), 7);
  EXPECT_EQ(MinOfInts(3, 4, -1, 7), -1);
}

TEST(Routines, FormatDouble) {
  // The output is in fixed notation however large the value, and n <= 0 leaves out the decimal
  // point. A negative value that rounds to zero loses its sign: -1e-7 with two decimals gives
  // "0.00", where printf would give "-0.00".
  struct Case {
    double x;
    int n;
    const char* want;
  } cases[] = {
      {2.0, 2, "2.00"},          {3.14159, 3, "3.142"}, {-0.5, 1, "-0.5"},
      {1234567.891, 1, "1234567.9"}, {0.0, 0, "0"},     {2.0, -1, "2"},
      {1e-7, 2, "0.00"},         {-2.6, 0, "-3"},       {1e21, 1, "1000000000000000000000.0"},
      {-1e-7, 2, "0.00"},        {-0.4, 0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDouble(c.x, c.n), c.want) << c.x << " " << c.n;

  // More decimals than any double has: exact digits, then zeros.
  const std::string longText = FormatDouble(0.5, 1100);
  // Two characters for "0." plus 1100 decimals make 1102.
  EXPECT_EQ(longText.size(), 1102u);
  EXPECT_EQ(longText.substr(0, 4), "0.50");
  // Index 2 holds the digit 5, so from index 3 on nothing but zeros may follow.
  EXPECT_EQ(longText.find_first_not_of('0', 3), std::string::npos);

  // Converting a double outside the int range is undefined in C++, so the range must be tested
  // before the cast. Values too large or too small end at INT_MAX or INT_MIN, and NaN gives 0.
  struct IntCase {
    double x;
    int want;
  } ints[] = {{2.4, 2}, {2.6, 3}, {-2.6, -3}, {0.0, 0}, {1e20, INT_MAX}, {-1e20, INT_MIN}, {kNaN, 0}};
  for (const auto& c : ints) EXPECT_EQ(RoundToInt(c.x), c.want) << c.x;
}

TEST(Routines, IntegerTexts) {
  // Radix 10 writes a sign, while the other radices show the two's complement bits: -8 in octal is
  // 2^32 - 8, written 37777777770. INT_MIN has no positive counterpart in int, so negating it
  // first would overflow. A radix outside 2 to 36 gives an empty text.
  struct Case {
    int v;
    int radix;
    const char* want;
  } cases[] = {
      {255, 16, "ff"},
      {-1, 16, "ffffffff"},
      {-1, 2, "11111111111111111111111111111111"},
      {-8, 8, "37777777770"},
      {-255, 10, "-255"},
      {INT_MIN, 10, "-2147483648"},
      {INT_MAX, 10, "2147483647"},
      {0, 10, "0"},
      {35, 36, "z"},
      {5, 1, ""},
      {5, 0, ""},
      {5, 37, ""},
      {5, -10, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToString(c.v, c.radix), c.want) << c.v << " radix " << c.radix;

  EXPECT_EQ(Int64ToString(-1, 16), "ffffffffffffffff");
  EXPECT_EQ(Int64ToString(INT64_MIN, 10), "-9223372036854775808");
  // 2^40 is 16^10, hence a 1 and ten zeros. A value cut to 32 bits would print as 0.
  EXPECT_EQ(Int64ToString(INT64_C(1) << 40, 16), "10000000000");
  EXPECT_EQ(Int64ToString(-42, 10), "-42");
  EXPECT_EQ(Int64ToString(42, 99), "");
}

TEST(Routines, PadText) {
  // Mode 0 fills on the right, 1 on the left and 2 on both sides with the odd character on the
  // left: "ab" in width 5 gets two before and one after. Mode 7 acts like 0. Longer text is
  // shortened only with bCut; bMark then spends the last place on "~", so width 4 keeps three
  // characters. bMark alone changes nothing, and a width of 0 or less with bCut gives an empty
  // text.
  struct Case {
    const char* text;
    int width;
    int mode;
    char fill;
    bool bCut, bMark;
    const char* want;
  } cases[] = {
      {"ab", 5, 2, '*', false, false, "**ab*"},
      {"ab", 6, 2, '-', false, false, "--ab--"},
      {"ab", 5, 1, '0', false, false, "000ab"},
      {"ab", 5, 0, ' ', false, false, "ab   "},
      {"ab", 5, 7, '.', false, false, "ab..."},
      {"7", 2, 1, '0', false, false, "07"},
      {"2024", 4, 1, '0', true, true, "2024"},
      {"abcdef", 4, 0, ' ', true, true, "abc~"},
      {"abcdef", 4, 0, ' ', true, false, "abcd"},
      {"abcdef", 4, 0, ' ', false, true, "abcdef"},
      {"abcdef", 1, 0, ' ', true, true, "~"},
      {"abcdef", 0, 0, ' ', true, true, ""},
      {"abcdef", -3, 0, ' ', true, false, ""},
      {"", 3, 1, '0', false, false, "000"},
      // UTF-8: a multi-byte character counts as one and is never cut apart.
      {"M\xC3\xBCller", 8, 0, ' ', false, false, "M\xC3\xBCller  "},
      {"Gr\xC3\xB6\xC3\x9F" "e", 7, 2, '*', false, false, "*Gr\xC3\xB6\xC3\x9F" "e*"},
      {"\xC3\x9C" "berh\xC3\xB6hung", 5, 0, ' ', true, true, "\xC3\x9C" "ber~"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC", 2, 0, ' ', true, false, "\xC3\xA4\xC3\xB6"},
      {"\xE2\x82\xAC" "uro", 1, 0, ' ', true, false, "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80xyz", 2, 0, ' ', true, false, "\xF0\x9F\x98\x80x"},
      // A stray byte (not UTF-8) counts as a character of its own.
      {"\xE4" "bc", 2, 0, ' ', true, false, "\xE4" "b"},
      {"ab\xC3", 3, 1, '0', false, false, "ab\xC3"},
  };
  // Some literals are split after an escape such as \x9F because a hex escape swallows all hex
  // digits that follow, and b and e are hex digits.
  for (const auto& c : cases) {
    EXPECT_EQ(PadText(c.text, c.width, c.mode, c.fill, c.bCut, c.bMark), c.want)
        << "'" << c.text << "' width " << c.width << " mode " << c.mode;
  }
}

TEST(Routines, ParsingNumbers) {
  // A comma counts as decimal point and reading stops at the first character that does not fit, so
  // "1.234,5" ends at its second separator and gives 1.234. Text without a leading number gives
  // 0.0, which cannot be told from a real zero.
  struct DoubleCase {
    const char* text;
    double want;
  } doubles[] = {
      {"3,25", 3.25},  {"1,5", 1.5},         {"1.234,5", 1.234}, {"abc", 0.0}, {"", 0.0},
      {",5", 0.5},     {"  -2.5e3xyz", -2500.0}, {"+7", 7.0},    {"--5", 0.0}, {"12 m", 12.0},
  };
  for (const auto& c : doubles) EXPECT_EQ(StringToDouble(c.text), c.want) << c.text;

  // A comma ends an integer, so "3,7" gives 3. Numbers beyond the int range are clamped to the
  // nearer limit instead of wrapping.
  struct IntCase {
    const char* text;
    int want;
  } ints[] = {
      {"42", 42},
      {" -17abc", -17},
      {"abc", 0},
      {"", 0},
      {"+8", 8},
      {"3,7", 3},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999999999999", INT_MAX},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : ints) EXPECT_EQ(StringToInt(c.text), c.want) << c.text;
}

// The C library's printf and strtod follow the process locale: with a decimal comma they would
// write "2,50" and stop reading "3.25" after the 3. The routines must give the same results there
// as elsewhere.
TEST(Routines, NumbersIgnoreTheProcessLocale) {
  const bool ran = pile::test::UnderCommaLocale([] {
    EXPECT_EQ(FormatDouble(2.5, 2), "2.50");
    EXPECT_EQ(StringToDouble("3.25"), 3.25);
    EXPECT_EQ(StringToDouble("3,25"), 3.25);
  });
  // Fails the test when the checks above had no comma locale to run under, instead of letting it
  // pass without proof.
  ASSERT_TRUE(ran) << "no locale with a decimal comma could be set";
}

TEST(Routines, ReplaceAll) {
  EXPECT_EQ(ReplaceAll("a,b,c", ",", ";"), "a;b;c");
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // replacements are not searched again
  EXPECT_EQ(ReplaceAll("abab", "ab", ""), "");
  // An empty search text would match at every position without moving forward, so it has to leave
  // the input as it is.
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("abc", "x", "y"), "abc");
}

TEST(Routines, SortAndDeduplicateStrings) {
  // The order is that of the bytes taken as unsigned: capitals, small letters, then the character
  // starting with 0xC3. Signed bytes would put that one first. The flag true means ascending.
  STRVector v{"a", "B", "b", "\xC3\x84", "Z"};
  SortStringArray(v, false);
  EXPECT_EQ(v, (STRVector{"\xC3\x84", "b", "a", "Z", "B"}));
  SortStringArray(v, true);
  EXPECT_EQ(v, (STRVector{"B", "Z", "a", "b", "\xC3\x84"}));

  // The result is the number of strings left, not removed: one of four goes and 3 is returned.
  // First occurrences keep their order, and case matters.
  STRVector d{"x", "y", "x", "X"};
  EXPECT_EQ(RemoveDuplicateStrings(d), 3);
  EXPECT_EQ(d, (STRVector{"x", "y", "X"}));
  STRVector e{"b", "a", "b", "b", "c", "a"};
  EXPECT_EQ(RemoveDuplicateStrings(e), 3);
  EXPECT_EQ(e, (STRVector{"b", "a", "c"}));
  STRVector none;
  EXPECT_EQ(RemoveDuplicateStrings(none), 0);
}

TEST(Routines, Containers) {
  DBLVector a{0.5};
  AppendDoubles(a, 1);
  AppendDoubles(a, 2, 3);
  AppendDoubles(a, 4, 5, 6);
  AppendDoubles(a, 7, 8, 9, 10);
  EXPECT_EQ(a, (DBLVector{0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  EXPECT_TRUE(IntVectorContains(3, INTVector{1, 3}));
  EXPECT_FALSE(IntVectorContains(2, INTVector{1, 3}));
  EXPECT_FALSE(IntVectorContains(2, INTVector{}));

  // The target is longer than the source, which shows that old elements are replaced and not
  // merely overwritten from the front.
  DBLVector dd{9, 9, 9};
  EXPECT_EQ(CopyVector(DBLVector{1, 2}, &dd), 1);
  EXPECT_EQ(dd, (DBLVector{1, 2}));
  INTVector di{7};
  // Copying an empty vector counts as success and empties the target.
  EXPECT_EQ(CopyVector(INTVector{}, &di), 1);
  EXPECT_TRUE(di.empty());
  STRVector ds{"old"};
  EXPECT_EQ(CopyVector(STRVector{"p", "q"}, &ds), 1);
  EXPECT_EQ(ds, (STRVector{"p", "q"}));
  // Clearing the target before reading the source would lose the data here.
  EXPECT_EQ(CopyVector(ds, &ds), 1);  // onto itself
  EXPECT_EQ(ds, (STRVector{"p", "q"}));
  EXPECT_EQ(CopyVector(DBLVector{1}, nullptr), 0);

  INTVector ai{5};
  AssignVector(INTVector{1, 2, 3}, &ai);
  EXPECT_EQ(ai, (INTVector{1, 2, 3}));
  DBLVector ad;
  AssignVector(DBLVector{1.5}, &ad);
  EXPECT_EQ(ad, (DBLVector{1.5}));
  STRVector as{"a", "b"};
  AssignVector(STRVector{"c"}, &as);
  EXPECT_EQ(as, (STRVector{"c"}));
  // There is no result to check; the call just has to return without writing through the null
  // pointer.
  AssignVector(STRVector{"c"}, nullptr);
}
