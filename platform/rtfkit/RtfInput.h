// What the converters of a finished report (to PDF, to DOCX) check before
// they write anything: that the bytes are RTF at all, whole, and nested no
// deeper than the reader reads; and the name of the file they write beside
// it. Free of Qt.
#pragma once
#include <string>
#include <string_view>

namespace rtf {

enum class InputShape {
  NotRtf,     // does not start with "{\rtf": nothing to convert
  Truncated,  // the outermost group never closes (cut short, or binary data longer than the file)
  TooDeep,    // groups nested deeper than kMaxGroupDepth: the reader would skip their text
  Whole,
};
// `depth`, when given, gets the deepest nesting of groups (the outermost
// group is 1).
InputShape CheckInput(std::string_view bytes, long* depth = nullptr);

// The deepest nesting of groups in the text (the outermost group is 1).
long GroupDepth(std::string_view rtf);

// Why a text nested `depth` groups deep is refused, as every reader of a
// finished report says it: "1001 Gruppenebenen tief verschachtelt,
// gelesen werden höchstens 1000".
std::string TooDeepText(long depth);

// Reads the input of the converter `program` (for the messages) and checks
// it: 0 with `bytes` filled, else 1 after the reason went to standard error
// (unreadable with the system's reason, not RTF at all, cut short or
// nested too deep).
int ReadInput(const char* program, const std::string& path, std::string& bytes);

// The output beside `input`: a ".rtf" suffix (any case) replaced by
// `extension` (".pdf"), any other name with `extension` appended.
std::string OutputName(const std::string& input, std::string_view extension);

}  // namespace rtf
