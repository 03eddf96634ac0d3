// The widths of the report's text in its font (Arial, printed as the
// metric-compatible Liberation Sans), without a font engine: the report
// library has no Qt. Used to size table columns.
#pragma once
#include <string_view>

namespace pile::solver {

// The advance width of a UTF-8 text in twips at `halfPoints` (RTF \fs),
// regular or bold. Characters outside the table count as wide ones, so a
// column is never too narrow for them.
double TextTwips(std::string_view utf8, int halfPoints, bool bold);

}  // namespace pile::solver
