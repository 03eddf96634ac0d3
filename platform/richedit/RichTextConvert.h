// The RTF model and QTextDocument, both ways.
//
// Model to document: paragraphs become blocks, consecutive table rows one
// QTextTable on the union of their cell borders (in a document only shown
// or printed, rows of other borders a table of their own right below),
// pictures and objects one object character each (U+FFFC) with an id into
// the document's store, Symbol-font text its Greek and mathematical
// characters, hidden text grey and dotted. Document to model: the same
// back, so that the canonical text of a model stays the same after one
// pass through a document.
#pragma once
#include <QTextCharFormat>

#include <chrono>
#include <memory>
#include <string_view>

#include "platform/rtfkit/RtfDocument.h"

class QTextCursor;
class QTextDocument;

namespace richedit {

// Replaces the document's content by the model (undo stack cleared).
// `printWidth` > 0 (twips) lays it out for printing on that text width:
// tables as their row words say (the cell gap \trgaph or \trpadd as the
// cells' padding inside their \cellx, borders only where the cells have
// them, no grid lines), never wider than the text width, words longer
// than their line or cell broken rather than widening it, and pictures
// wider than their line set to its width. Page breaks are left to the
// print loop (kBreakBefore, kPageBreakWord), not to Qt.
// A document for printing, or one DocumentBuild makes, is laid out in time
// linear in its text however long its words and paragraphs are: a break
// chance of no width (U+200B) follows every 1024 characters of one word,
// and after 16384 characters a paragraph goes on in a block of its own (at
// a blank or such a break chance). Each of its table rows is laid out on
// its own borders: rows of other borders than the row above go on in a
// table of their own right below it (the same kTableRun, a block of no
// height between), as word processors lay them out. Such a document is
// shown, never read back.
void ToDocument(const rtf::Document& model, QTextDocument& doc, int printWidth = 0);

// Builds a document from a model in steps, for a view that shows the start
// of a long report while the rest comes in: the document ends up the same
// however the steps cut it, and reads back as ToDocument's for the
// editor's view (it has the breaks of long words and paragraphs and the
// tables of each row's borders a shown document gets).
// Making the build clears the document; a document deleted meanwhile ends
// the build. Builds may share their model.
class DocumentBuild {
 public:
  DocumentBuild(std::shared_ptr<const rtf::Document> model, QTextDocument& doc);
  ~DocumentBuild();
  DocumentBuild(const DocumentBuild&) = delete;
  DocumentBuild& operator=(const DocumentBuild&) = delete;

  // Adds up to `units` more paragraphs and table rows (at least one);
  // true once the whole model is in.
  bool Add(int units);
  // Adds paragraphs and table rows until `budget` has passed (at least
  // one); true once the whole model is in.
  bool AddFor(std::chrono::nanoseconds budget);
  bool Done() const;

 private:
  template <class More>
  bool Step(More&& more);
  struct State;
  std::unique_ptr<State> s_;
};

// The break chance of no width that a shown document's long words get.
inline constexpr QChar kBreakChance(u'\u200B');  // ZERO WIDTH SPACE

// What the editor can lay out in reasonable time. Its document reads back
// as it was read, so it gets neither the break chances nor the pieces of a
// shown one, and nothing else makes Qt lay a long word out in linear time:
// its line breaker looks for the end of a word on every line it breaks
// inside it (a word of n characters on lines of k costs n²/2k), a table is
// laid out whole, at each change and at every width it tries, and a text
// option can only make it break every word of the document anywhere. A
// word of kEditableWord characters costs a few milliseconds in a cell one
// character wide, a cell of kEditableCell characters of words some on each
// key typed in its table; a document beyond either is only shown
// (RichEditCtrl::ShowReadOnly).
constexpr std::size_t kEditableWord = 4096;
constexpr std::size_t kEditableCell = 65536;
struct LongestText {
  std::size_t word = 0;  // characters; blanks, tabs, line breaks and objects end a word
  std::size_t cell = 0;  // characters of a table cell's text, an object counting one
  bool Editable() const { return word <= kEditableWord && cell <= kEditableCell; }
};
LongestText Longest(const rtf::Document& model);

// Puts the model in place of the cursor's selection, as one undo step: its
// first paragraph continues the text before the cursor, its last one the
// text after it. The cursor ends after the inserted text; the result is
// the position where the inserted text starts.
int InsertAt(QTextCursor& cursor, const rtf::Document& model);

// The document, or the part of it from `start` to `end` (-1: to its end),
// as a model. A range that touches a table row takes the whole row.
rtf::Document FromDocument(const QTextDocument& doc, int start = 0, int end = -1);

// Widens a range to whole rows of the tables it touches (the same
// widening FromDocument applies, so a range read out can be replaced).
void WidenToRows(const QTextDocument& doc, int& start, int& end);

// One character format both ways. ToCharFormat needs the model's fonts;
// FromCharFormat adds the format's font to the model.
QTextCharFormat ToCharFormat(const rtf::CharFormat& format, const rtf::Document& model);
rtf::CharFormat FromCharFormat(const QTextCharFormat& format, rtf::Document& model, int defaultHalfPoints);

// Text of a Symbol-font run for display, and back to the font's codes.
QString SymbolText(std::string_view codes);
std::string SymbolCodes(const QString& shown);

}  // namespace richedit
