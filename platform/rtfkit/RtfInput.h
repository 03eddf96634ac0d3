// What the converters of a finished report (to PDF, to DOCX) check before
// they write anything: that the bytes are RTF at all, and whole; and the
// name of the file they write beside it. Free of Qt.
#pragma once
#include <string>
#include <string_view>

namespace rtf {

enum class InputShape {
  NotRtf,     // does not start with "{\rtf": nothing to convert
  Truncated,  // the outermost group never closes (cut short, or binary data longer than the file)
  Whole,
};
InputShape CheckInput(std::string_view bytes);

// The output beside `input`: a ".rtf" suffix (any case) replaced by
// `extension` (".pdf"), any other name with `extension` appended.
std::string OutputName(const std::string& input, std::string_view extension);

}  // namespace rtf
