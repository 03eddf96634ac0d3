// The escaper of plain text into RTF.
#include "platform/rtfkit/RtfEscape.h"

#include <gtest/gtest.h>

TEST(RtfEscape, EscapesTextForWindows1252Readers) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a{b}c\\d", "a\\{b\\}c\\\\d"},
      {"Gesamtlänge", "Gesamtl\\'e4nge"},
      {"Maßgebend Ü", "Ma\\'dfgebend \\'dc"},
      {"γ φ", "\\u947? \\u966?"},
      {"kN/m²", "kN/m\\'b2"},
      {"1\n2", "1\\line 2"},
      {"\xe4 roh", "\\'e4 roh"},  // not UTF-8: taken as Windows-1252
      {"€", "\\u8364?"},
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // beyond 16 bits: a surrogate pair
  };
  for (const auto& c : cases) EXPECT_EQ(rtf::EscapeText(c.in), c.out) << c.in;
}
