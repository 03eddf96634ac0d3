// The rich-text kit: builds one RTF file from a report template's tables,
// a running header and footer, and the body that callers append piece by
// piece (paragraphs, tables of cells, pictures, ready RTF). One document
// per process at a time, as the calls are made; the ordinal of each call in
// the old kit stands beside it, so callers read one to one.
//
// What the output guarantees:
// - the template's font, colour and style tables verbatim and in order
//   (with the entries given to SetExtraTables appended), so a body whose
//   references were renumbered to the template means what it meant;
// - the header and footer groups stand before the generator group, the
//   body after it; no colour word outside the body;
// - paragraphs and cells start from \plain and the template's default font
//   at 10 point, so a fragment's \b or \fs ends with it; cells are table
//   rows ("\trowd … \cellxN … \pard\intbl … \cell … \row"), a row closing
//   after as many cells as the table has columns;
// - every paragraph ends with \par and CR LF; the file ends with "}";
// - the file exists only after Finish, written atomically; each failure is
//   returned, none is reported as success.
#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rtfkit {

// 22: forgets the document being built.
void Reset();

// 26: the output file: the path without its last four characters + ".rtf"
// (callers pass a name ending in ".rtf", in a private folder).
void SetOutputFile(const std::filesystem::path& path);

// 1: starts a document written to `path` (empty: the file of 26). `a` and
// `b` are accepted as the callers pass them (0 and 1). `firstPage` is the
// number of the first page. Header items: "nologo", "Name=<RTF fragment>",
// "Titel=<RTF fragment>", "Version=V <text>". Reads the template (string
// store "gets/Vorlage", by default "Standard Vorlage.rtf" in the common
// data folder); a missing or unreadable template is logged and the
// built-in tables (those of the shipped template) serve. False without an
// output path.
bool BeginDocument(const std::filesystem::path& path, int a, int b, int firstPage,
                   const std::vector<std::string>& header);

// Entries for the template's font, colour and style tables (their RTF
// text as in a table, e.g. "{\f5\fnil Courier;}", "\red7\green13\blue255;"),
// appended in the written document. Between BeginDocument and Finish.
void SetExtraTables(std::string_view fonts, std::string_view colors, std::string_view styles);

// 3: appends RTF text unchanged (a prepared report body, "{\page}").
void AppendRtf(std::string_view body);

// 7: a paragraph; level -2 a heading (style "heading 1", bold; -3 to -10
// the headings 2 to 9), 0 a plain one. The fragment is RTF.
void Paragraph(int level, std::string_view fragment);

// 9: a picture file (PNG, JPEG, BMP, EMF) in a paragraph of its own, shown
// at wCm × hCm (0 or less: its own size). An unreadable or unknown file is
// skipped: false (the caller names the picture; the file is a temporary
// one).
bool Picture(const std::filesystem::path& file, int flags, double wCm, double hCm);

// The size of the text of paragraphs and cells, and of a heading
// (half-points, RTF \fs), where the fragment sets none.
inline constexpr int kTextHalfPoints = 20;
inline constexpr int kHeadingHalfPoints = 24;

// The room a line of a paragraph gives its text: the width between the
// template's margins (twips). Between BeginDocument and Finish.
int TextWidth();

// 11: opens a table whose columns have these widths (cm); an open table
// is closed first.
void BeginTable(std::span<const double> widthsCm);
// 12: accepted as called (0).
void TableOption(int option);
// 18: the next cell (an RTF fragment); a row closes after as many cells as
// there are columns. Without an open table nothing happens.
void Cell(std::string_view fragment);
// The room the open table's column gives the text of its cells: its
// width less the gap on either side (twips); 0 without an open table or
// such a column.
int CellRoom(std::size_t column);
// 14: closes the open table (a row begun is filled with empty cells);
// nothing when none is open.
void EndTable();

// 2: writes the document; afterwards the file exists. False when no
// document was begun or the file cannot be written (no partial file); the
// caller says so in its own words (LastWriteError gives the reason): the
// file is often a temporary one the engineer never sees.
bool Finish(int flag);
// The system's error code of the last Finish that could not write its
// file; 0 after one that wrote it, and after BeginDocument.
int LastWriteError();

// 23: the string store. Get: "gets/KEY"; `inOut` unchanged when not stored.
bool GetString(std::string_view key, std::string& inOut);
bool SetString(std::string_view key, std::string_view value);

// The shipped report template, built in: what "Standard Vorlage.rtf" holds.
// Its colour table is ";\red0\green0\blue0;\red0\green0\blue255;" (1 the
// text colour, 2 pure blue), fonts 0 Arial, 1 Symbol, 2 Times New Roman,
// styles "Normal" and "heading 1" to "heading 9".
std::string_view BuiltInTemplate();

// The group of a header table ("fonttbl", "colortbl", "stylesheet") in an
// RTF text, braces included; empty when there is none.
std::string_view TableGroup(std::string_view rtf, std::string_view keyword);

}  // namespace rtfkit
