// Reads a printed report back and compares it with the RTF it was printed
// from: the words of the PDF (as `pdftotext -bbox -raw` gives them, in the
// order they were drawn) are matched to the report's own words, so that a
// word, number or unit broken over two lines, text drawn outside the text
// area and text that never reached the paper are found and named. Used by
// the tests on our PDF and by scripts/print-check on an office suite's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtfkit/RtfDocument.h"

namespace printcheck {

// A word's box on its page, in points from the page's top left corner.
struct Box {
  int page = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PdfWord {
  Box box;
  std::string text;
};

struct PdfText {
  int pages = 0;
  std::vector<PdfWord> words;
};

// The words of `pdftotext -bbox` output; false when it holds no page.
bool ParseBbox(std::string_view xhtml, PdfText& out);

// A word of the report as written: the text between blanks of one
// paragraph or table cell (`segment`); `glued`: a no-break space joins it
// to the word before, so no line may end between them.
struct Token {
  std::string text;
  int segment = 0;
  bool glued = false;
  // The tokens of the header rows of its table, [repeatFrom, repeatTo):
  // a page its table goes on on shows them again. Empty without.
  int repeatFrom = 0, repeatTo = 0;
};

// The body's words in the order of the text (hidden text, pictures and
// break chances of no width left out).
std::vector<Token> Tokens(const rtf::Document& doc);

enum class Kind {
  BrokenWord,     // a word goes on on the next line
  BrokenNumber,   // a number or unit goes on on the next line, or a unit stands on another line than its number
  NameBreak,      // a name the engineer typed broken with a hyphen (allowed)
  Outside,        // a word drawn (partly) outside the text area or the paper
  Missing,        // a word of the report that is not (whole) on the paper
  Unmatched,      // a word on the paper that the report does not have there
};
const char* KindName(Kind k);

struct Problem {
  Kind kind;
  int page = 0;
  std::string text;
};

struct Result {
  int pages = 0;
  int words = 0;  // of the body, on the paper
  std::vector<Problem> problems;
  int Count(Kind k) const;
  // No broken, outside, missing or unmatched word (name breaks allowed).
  bool Clean() const;
};

// `names`: texts the engineer typed, whose words may break with a hyphen.
Result Check(const rtf::Document& doc, const PdfText& pdf, const std::vector<std::string>& names = {});

// A number (with sign, decimals, a trailing "%" or "°") or a unit the
// report writes after numbers, brackets and closing punctuation aside.
bool IsNumber(std::string_view token);
bool IsUnit(std::string_view token);

}  // namespace printcheck
