// Small RTF pieces for the report: escaping UTF-8 text, and taking the
// body of another RTF document so that it can stand inside ours.
#pragma once
#include <string>
#include <string_view>

namespace pile::solver {

// UTF-8 text as RTF: the RTF specials escaped, Latin-1 letters as \'xx
// (the same in Windows-1252), everything else as \uN?. Bytes that are not
// UTF-8 are taken as Windows-1252. A line break becomes \line.
std::string RtfEscape(std::string_view utf8);

// A text of the report as RTF: as RtfEscape, but exponents the report's
// face has no glyph for (a superscript minus or digit other than ¹ ² ³)
// are set as superscripts of its own signs ("10⁻³" as 10{\super −3}), so
// that the report prints in its faces only.
std::string ReportRtf(std::string_view utf8);

// The parts of an RTF document that another document needs to include it:
// its font and colour table entries (renumbered) and its body. Font
// numbers are shifted by `fontBase`, colour numbers by `colorBase`, so
// they follow the entries of the including document. The body's groups are
// balanced whatever the input holds; its table rows keep together
// (\trkeep), as the including report's own.
struct EmbeddedRtf {
  std::string fonts;   // entries for \fonttbl
  std::string colors;  // entries for \colortbl (each ending with ';')
  std::string body;
};

// False when the text is not an RTF document ("{\rtf" at its start).
bool ExtractRtf(std::string_view rtf, int fontBase, int colorBase, EmbeddedRtf& out);

}  // namespace pile::solver
