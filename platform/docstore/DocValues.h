// How the document store writes values as attribute text and reads them
// back, and which texts are valid element and attribute names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pile::docstore {

// Integers in decimal; doubles in the shortest text that reads back bit for
// bit ("nan", "inf", "-inf" for the special values).
std::string FormatInt(int64_t value);
std::string FormatDouble(double value);

// Reading converts: leading blanks and a "+" are skipped and the longest
// number at the front counts ("1.00" is 1.0, "12abc" is 12); no number gives
// 0. Integers read from a fraction or exponent truncate toward zero;
// anything beyond the range saturates and NaN gives 0.
double ParseDouble(const char* text);
int64_t ParseInt64(const char* text);
int ClampToInt(int64_t value);
// The checked form: the whole text (blanks around it allowed) is one
// number that is exactly an integer of the int range ("7", "7.0", "7e0");
// false leaves `out` as it was.
bool ParseIntExact(const char* text, int* out);
bool ParseDoubleExact(const char* text, double* out);

// Standard base64 with padding. DecodeBase64 accepts only that exact form
// (no blanks); false leaves `out` empty.
std::string EncodeBase64(std::string_view bytes);
bool DecodeBase64(std::string_view text, std::string& out);
// Byte count of valid base64 text, -1 when the text is not base64.
int64_t Base64DecodedLength(std::string_view text);

// An XML 1.0 name without ":" (no namespace prefixes), checked over the
// UTF-8 characters; invalid UTF-8 is not a name.
bool IsValidName(std::string_view name);
// See TREEDOC_MakeValidElementName in TREEDOC.h for the rule.
std::string MakeValidName(std::string_view text);

}  // namespace pile::docstore
