// Reading RTF into a QTextDocument: fonts with their table, sizes, bold,
// italic, underline, strike-through, super- and subscript, text and
// background colours with their table, paragraphs and their alignment,
// line breaks and tabs. Other control words are ignored and other
// destinations skipped. Any input is read as far as it goes: unbalanced
// braces, cut-off text and absurd numbers end neither in a crash nor a hang.
#pragma once
#include <string_view>

class QTextDocument;

namespace richedit {

// The document's content is replaced by what `rtf` holds. Text after the
// closing brace of the outermost group is ignored; a final \par ends the
// last paragraph and opens no empty one. Raw bytes of valid UTF-8 are read
// as UTF-8, other bytes as Windows-1252; text in a Symbol font is shown by
// its Unicode characters (a Symbol "a" is an alpha).
void ReadRtf(std::string_view rtf, QTextDocument& doc);

}  // namespace richedit
