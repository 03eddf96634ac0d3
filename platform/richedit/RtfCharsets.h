// The single-byte character sets RTF text arrives in: Windows-1252 for text
// in ordinary fonts, the Symbol font's own codes (Greek letters and
// mathematical signs) for text in a Symbol font. Free of Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace richedit {

// Unicode code point of a Windows-1252 byte (the five unassigned bytes keep
// their value, as Windows maps them).
char32_t Cp1252ToUnicode(unsigned char b);

// Unicode code point of a Symbol-font code: Greek letters and signs where
// Unicode has them, U+F000 + code otherwise, so that no two codes meet.
char32_t SymbolToUnicode(unsigned char b);

// Length of the valid UTF-8 sequence at the start of `s` and its code point;
// 0 when `s` does not start with one (overlong, surrogate, cut short).
std::size_t DecodeUtf8(std::string_view s, char32_t* cp);

}  // namespace richedit
