// The widths of a report's text in its font (Arial, printed as the
// metric-compatible Liberation Sans), without a font engine: the report
// writers have no Qt. Used to size table columns and to fit words into
// lines and cells.
#pragma once
#include <string_view>

namespace rtf {

// The advance width of a UTF-8 text in twips at `halfPoints` (RTF \fs),
// regular or bold. Characters outside the table count as wide ones, so a
// column is never too narrow for them.
double TextTwips(std::string_view utf8, int halfPoints, bool bold);

}  // namespace rtf
