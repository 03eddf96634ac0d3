// Text helpers shared by the registry's hive files and the rich-text kit's
// settings file: quoted texts, hex bytes and case-insensitive names.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pile::reg {

// `text` in double quotes. The bytes %, " and control characters (below 0x20
// and 0x7F) are written as %XX, so a quoted text never spans lines and the
// backslashes of Windows paths stay readable. Other bytes are kept as they are.
std::string QuoteText(std::string_view text);

// Reads a quoted text starting at line[pos] (which must be '"'); on success
// pos is just past the closing quote. False for a missing quote, a raw
// control character or a malformed %XX.
bool UnquoteText(std::string_view line, std::size_t& pos, std::string& out);

// Lower-case hex of the bytes, and back (false for an odd length or a non-hex digit).
std::string ToHex(std::string_view bytes);
bool FromHex(std::string_view hex, std::string& out);

// Names compare without regard to case: ASCII letters and the Latin-1
// letters of UTF-8 text (so "Ä" matches "ä") fold to lower case.
std::string FoldCase(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

}  // namespace pile::reg
