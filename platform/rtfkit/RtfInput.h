// What the converters of a finished report (to PDF, to DOCX) check before
// they write anything: that the bytes are RTF at all, whole, and nested no
// deeper than the reader reads; and the name of the file they write beside
// it. Free of Qt.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Reads a finished report and checks it: "" with `bytes` filled, else what
// is wrong with it, naming the file as given: "'a.rtf': nicht vorhanden"
// (unreadable, with the system's reason), "'a.rtf' ist keine RTF-Datei",
// cut short or nested too deep.
std::string ReadReport(const std::string& path, std::string& bytes);

// What a converter (`program`, for the messages) does with the reports of
// its call: each read and checked (ReadReport), then handed to `write` with
// the name of its output beside it (OutputName with `extension`); `write`
// writes it, or says why not in `error` (it may print notes of its own).
// Each report that gives no output is named on standard error with the
// reason; in a call of several, each such line says that nothing was
// written from that report, and a last line names the outputs that were
// written, on standard output ("geschrieben: 'a.pdf', 'b.pdf'"), or says on
// standard error that none was. 0 when every output was written, else 1.
int ConvertEach(const char* program, const std::vector<std::string>& reports, std::string_view extension,
                const std::function<bool(const std::string& bytes, const std::string& output, std::string& error)>& write);

// The output beside `input`: a ".rtf" suffix (any case) replaced by
// `extension` (".pdf"), any other name with `extension` appended.
std::string OutputName(const std::string& input, std::string_view extension);

}  // namespace rtf
