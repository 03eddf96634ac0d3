// The small mark-up of the grid's rich-text cells ("\symbol a\symbol0\sub  w")
// and the RTF document a cell shows for it. Free of Qt.
#pragma once
#include <cstdint>
#include <string>

namespace richedit {

// Flags of a cell's text format that choose the paragraph alignment.
constexpr unsigned kFormatCenter = 1;
constexpr unsigned kFormatRight = 2;

// The mark-up words replaced by their RTF words, rule after rule over the
// whole text. Works on a copy: translating a translation again would add
// further size words, so callers keep the mark-up and translate it anew.
std::string TranslateMarkup(std::string markup);

// A colour with any of its top eight bits set is the "default colour"
// marker; as a background it stands for white.
std::uint32_t MarkupBackColor(std::uint32_t backColor);

// The whole RTF document of a cell: font table (0 the given face, "Tahoma"
// when empty; 1 Arial; 2 Symbol; 3 Times New Roman), colour table (1 the
// text colour, 2 the background, then black, white, red, green, blue), the
// alignment from `format` and the translated mark-up in font 0 at 8 point.
// Colours are 0x00BBGGRR.
std::string BuildMarkupRtf(const std::string& markup, const std::string& faceName, std::uint32_t textColor,
                           std::uint32_t backColor, unsigned format);

}  // namespace richedit
