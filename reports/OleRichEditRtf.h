// The table rows of the report control's RTF, free of the window: a row
// record, the parser that cuts RTF into rows, the writers of one row and of
// rows back into their text, the cell widths, and the builder of a new
// table. The rich edit control of the report editor
// derives from this class, so the operations read COleRichEditCtrl::...
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

class COleRichEditRtf {
 public:
  class CRtfTableRow {
   public:
    // Writes the row: "\trowd" + row words, the "\cellxN", "\pard\intbl",
    // each cell's text + "\cell", "\row".
    bool ToRtf(std::string& out) const;

    int bDeleted = 0;  // the table dialog drops the row when writing
    int nCells = 0;
    std::vector<int> cellx;          // right border of each cell, twips
    std::vector<std::string> cells;  // RTF of each cell without "\pard\intbl" and "\cell"
    std::string rowProps;            // text between "\trowd" and the first "\cellx"
    int start = 0;                   // offset of "\trowd"; -1 for a row the dialog added
    int end = 0;                     // offset after "\row"
  };

  // Empties `rows` and fills it with the complete rows of `rtf`; the count,
  // or -1 (no rows) when `rtf` holds a nested table.
  static int ParseTableRows(std::string_view rtf, std::vector<CRtfTableRow>& rows);

  // Writes the rows back into `rtf`, last to first: deleted rows go, the
  // others replace their text with ToRtf, added rows (start -1) go in at
  // `insertAt`.
  static void WriteTableRows(std::string& rtf, const std::vector<CRtfTableRow>& rows, std::size_t insertAt);
  // Every complete row of `rtf` written anew with ToRtf in place of its
  // text; the count of rows, -1 (and the text unchanged) for a nested table.
  static int NormaliseTableText(std::string& rtf);
  // Every cell boundary "\cellx" whose value is oldCellx[i] gets
  // newCellx[i] (the first i that matches); pairs beyond the shorter list
  // are ignored. The count of boundaries changed.
  static int ReplaceCellWidthsInText(std::string& rtf, const std::vector<int>& oldCellx,
                                     const std::vector<int>& newCellx);

  // The RTF document of a new table of `rows` × `cols` cells whose column
  // widths (twips) are `widths` and whose cell texts (RTF fragments) are
  // taken row by row from `texts`. Fewer widths than columns: an empty
  // text and a log line.
  static void BuildTableRtf(int rows, int cols, std::span<const int> widths, const std::vector<std::string>& texts,
                            std::string& out);
};
