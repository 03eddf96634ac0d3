// The report's tables laid out before they are written: how wide each
// column is, at which size the table is set and, when even the smallest
// size leaves it too wide, which columns go into which of several tables,
// and each cell's text in the lines a reader then needs not break again.
// Measured with the report font's metrics (no Qt).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pile::solver {

using Row = std::vector<std::string>;

inline constexpr int kTextWidth = 9638;  // A4 less 2 cm margins, in twips
inline constexpr int kCellGap = 57;      // \trgaph: the gap on each side of a cell's text
// What a column takes beside its text: the cell's gaps and a little for
// the borders.
inline constexpr double kCellExtra = 2 * kCellGap + 40;
// The size tables are set in, and the smallest a wide table is set in
// before its columns are shared out among tables (half-points).
inline constexpr int kTableHalfPoints = 18;
inline constexpr int kSmallestTableHalfPoints = 14;

// Columns by kind, one letter each:
// 'l'  text the program writes, left-aligned, broken at its blanks only;
// 'r'  a number (with its unit), right-aligned, never broken;
// 'n'  a name the engineer typed, left-aligned; a word of it longer than
//      the column is broken with a hyphen (the only word ever broken, and
//      only where neither 7 pt nor sharing the columns out among tables
//      leaves room for it whole).
// A header row (bold) breaks at its blanks only: a name above its unit.
struct TablePart {
  std::vector<std::size_t> columns;  // of the rows, in order; the first column leads every part
  std::vector<int> rights;           // their right edges (\cellx), within kTextWidth
};

struct TableLayout {
  int halfPoints = kTableHalfPoints;
  std::vector<TablePart> parts;  // one, unless the columns did not fit into one table
};

TableLayout LayOutTable(std::string_view kinds, const std::vector<Row>& rows, bool header);

// The lines of a cell's text in a column with `room` twips for text.
std::vector<std::string> CellLines(std::string_view text, double room, int halfPoints, bool bold, char kind,
                                   bool header);

}  // namespace pile::solver
