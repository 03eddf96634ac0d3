// The character sets of RTF text: Windows-1252, the Symbol font's codes and
// the UTF-8 check that decides between raw UTF-8 and single bytes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/rtfkit/RtfCharsets.h"

using namespace rtf;

TEST(RtfCharsets, SingleByteTables) {
  struct Case {
    unsigned char b;
    char32_t cp1252, symbol;
  } cases[] = {
      {'a', 'a', 0x03B1}, {'W', 'W', 0x03A9}, {'1', '1', '1'},      {0x22, 0x22, 0x2200},
      {0x80, 0x20AC, 0xF080}, {0x81, 0x81, 0xF081}, {0x9F, 0x0178, 0xF09F}, {0xB0, 0xB0, 0xB0},
      {0xD6, 0xD6, 0x221A}, {0xE4, 0xE4, 0xF0E4}, {0x05, 0x05, 0xF005},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUnicode(c.b), c.cp1252) << int(c.b);
    EXPECT_EQ(SymbolToUnicode(c.b), c.symbol) << int(c.b);
  }
  // Every Symbol code has a character of its own, so text can go back.
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) seen.insert(SymbolToUnicode(static_cast<unsigned char>(b)));
  EXPECT_EQ(seen.size(), 256u);
}

TEST(RtfCharsets, Utf8Sequences) {
  struct Case {
    std::string bytes;
    std::size_t length;
    char32_t cp;
  } cases[] = {
      {"A", 1, 'A'},
      {"\xc3\xbc!", 2, 0xFC},
      {"\xe2\x82\xac", 3, 0x20AC},
      {"\xf0\x9f\x98\x80", 4, 0x1F600},
      {"\xc0\x80", 0, 0},          // overlong
      {"\xe0\x80\x80", 0, 0},      // overlong
      {"\xed\xa0\x80", 0, 0},      // surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xe2\x82", 0, 0},          // cut short
      {"\xfc\x41", 0, 0},          // a Windows-1252 letter before ASCII
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, &cp), c.length) << c.bytes;
    if (c.length) {
      EXPECT_EQ(cp, c.cp) << c.bytes;
    }
  }
}
