// Words fitted into the lines of a report, measured in the face that
// prints (RtfFont.h): a word wider than its line or cell broken with a
// hyphen, so that no reader breaks it without one (a formula or a name
// without one), and units kept with their numbers. Shared by the wall's
// report and the preface of the variable definitions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

// A reader without Arial takes another sans serif, up to about a seventh
// wider (DejaVu Sans): a text that must fit there too is given that much
// less room.
inline constexpr double kSubstituteFace = 1.15;

// Calls `each` with the words of a text: what lies between its blanks (a
// no-break space joins), an empty word between two blanks.
template <class Each>
void ForEachWord(std::string_view text, Each&& each) {
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    each(text.substr(at, end - at));
    at = end + 1;
  }
}

// Breaks pieces off the front of a word wider than `room` twips at that
// size: as many characters as fit with a hyphen after them, into `pieces`
// (hyphen included). The rest comes back (it may still not fit where one
// character alone is wider).
std::string_view HyphenatePieces(std::string_view word, double room, int halfPoints, bool bold,
                                 std::vector<std::string>& pieces);

// A text (a line break as "\n") with every word wider than `room` broken
// with a hyphen and a line break into pieces that fit. A number, with the
// unit glued to it, stays whole: a hyphen in it would read as a sign.
std::string BreakLongWords(std::string_view text, double room, int halfPoints, bool bold);

// A formula or a name (a variable's, a path of names) set in lines of
// `room` twips, every line counted whole (a name and " = " before a
// formula too), so that no reader breaks a line again: the words fill a
// line while they fit; a word that does not fit beside what the line holds
// puts a first piece there where one ends at an operator, else begins the
// next line; a word wider than a line is broken into pieces that fit. A
// formula's piece ends at an operator where one fits (after it, before a
// binary minus), else before an underscore of a name, else inside a name,
// with a line break and no sign added (a hyphen would read as a minus); a
// number, an operator of two letters and a sign with its operand stay
// whole. The first `names` bytes of the text are names (a variable's
// before its formula, a path of names): a "-" in a name is part of it, a
// piece ends before an underscore or after such a "-", else inside a
// word with a hyphen. `tail`, the text that follows on the last line (a
// value and its unit), is counted there and not written: where it does
// not fit, the text ends with a line break. The text joined without its
// line breaks (and the hyphens added to names) is the text.
std::string BreakFormula(std::string_view text, double room, int halfPoints, bool bold, std::string_view tail = {},
                         std::size_t names = 0);

// A text with every unit that follows a number joined to it by a no-break
// space, and no line break inside a unit (a word joiner after each "/"),
// so that no reader puts "kN/" and "m" on two lines; a minus between two
// words ("t − Δt") joined to the word after it, so that no line ends with
// it (it would read as a hyphen).
std::string GlueUnits(std::string_view utf8);

// A unit whole: a word joiner after each "/".
std::string UnbrokenUnit(std::string_view unit);

}  // namespace rtf
