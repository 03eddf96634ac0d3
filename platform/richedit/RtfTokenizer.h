// Splitting RTF text into groups, control words, control symbols, hex
// characters and runs of plain text. One pass, no recursion, never reads
// past the end; parameters saturate at the limits of a 32-bit int. Free of Qt.
#pragma once
#include <cstdint>
#include <string_view>

namespace richedit {

struct RtfToken {
  enum Kind { End, GroupOpen, GroupClose, Word, Symbol, Hex, Text, Binary };
  Kind kind = End;
  std::string_view word;  // Word: its letters; Symbol: the one character
  bool hasParam = false;
  std::int32_t param = 0;
  unsigned char hex = 0;  // Hex: the byte of \'xx
  std::string_view text;  // Text: plain bytes without CR and LF; Binary: the bytes of \binN
};

class RtfTokenizer {
 public:
  explicit RtfTokenizer(std::string_view input) : in(input) {}
  RtfToken Next();

 private:
  // Reads what follows a backslash into t; false when it makes no token.
  bool ControlAfterBackslash(RtfToken& t);

  std::string_view in;
  std::size_t pos = 0;
};

}  // namespace richedit
