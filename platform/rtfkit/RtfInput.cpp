// Checking a report file before converting it.
#include "platform/rtfkit/RtfInput.h"

#include <cstdio>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfTokenizer.h"

namespace rtf {

InputShape CheckInput(std::string_view bytes) {
  if (bytes.substr(0, 5) != "{\\rtf") return InputShape::NotRtf;
  Tokenizer t(bytes);
  long depth = 0;
  for (Token k = t.Next(); k.kind != Token::End; k = t.Next()) {
    if (k.kind == Token::GroupOpen) ++depth;
    if (k.kind == Token::GroupClose && --depth == 0) return InputShape::Whole;
    // \binN promising more bytes than the file holds: cut short.
    if (k.kind == Token::Binary && k.hasParam && k.param > 0 && k.text.size() < static_cast<std::size_t>(k.param))
      return InputShape::Truncated;
  }
  return InputShape::Truncated;
}

int ReadInput(const char* program, const std::string& path, std::string& bytes) {
  if (!pile::ReadFileBytes(pile::FromStoredPath(path), bytes)) {
    std::fprintf(stderr, "%s: Datei '%s' nicht lesbar\n", program, path.c_str());
    return 1;
  }
  switch (CheckInput(bytes)) {
    case InputShape::NotRtf:
      std::fprintf(stderr, "%s: '%s' ist keine RTF-Datei\n", program, path.c_str());
      return 2;
    case InputShape::Truncated:
      std::fprintf(stderr, "%s: '%s' ist unvollständig (RTF bricht ab)\n", program, path.c_str());
      return 1;
    case InputShape::Whole: break;
  }
  return 0;
}

std::string OutputName(const std::string& input, std::string_view extension) {
  const std::size_t n = input.size();
  const std::size_t slash = input.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // Only a suffix after some name counts: ".rtf" alone is a hidden file's name.
  if (n >= nameStart + 5 && EqualNoCase(std::string_view(input).substr(n - 4), ".rtf"))
    return input.substr(0, n - 4) + std::string(extension);
  return input + std::string(extension);
}

}  // namespace rtf
