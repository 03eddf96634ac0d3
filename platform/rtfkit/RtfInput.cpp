// Checking a report file before converting it.
#include "platform/rtfkit/RtfInput.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfTokenizer.h"

namespace rtf {

namespace {

struct Scan {
  long deepest = 0;  // the outermost group is 1
  bool whole = false;  // the outermost group closes
};

// Groups up to the end of the outermost one; \binN promising more bytes
// than the text holds leaves it open.
Scan ScanGroups(std::string_view bytes) {
  Scan scan;
  Tokenizer t(bytes);
  long open = 0;
  for (Token k = t.Next(); k.kind != Token::End; k = t.Next()) {
    if (k.kind == Token::GroupOpen) scan.deepest = std::max(scan.deepest, ++open);
    if (k.kind == Token::GroupClose && --open == 0) {
      scan.whole = true;
      break;
    }
    if (k.kind == Token::Binary && k.hasParam && k.param > 0 && k.text.size() < static_cast<std::size_t>(k.param))
      break;
  }
  return scan;
}

}  // namespace

InputShape CheckInput(std::string_view bytes, long* depth) {
  if (depth) *depth = 0;
  if (bytes.substr(0, 5) != "{\\rtf") return InputShape::NotRtf;
  const Scan scan = ScanGroups(bytes);
  if (depth) *depth = scan.deepest;
  if (!scan.whole) return InputShape::Truncated;
  return scan.deepest > static_cast<long>(kMaxGroupDepth) ? InputShape::TooDeep : InputShape::Whole;
}

long GroupDepth(std::string_view rtf) { return ScanGroups(rtf).deepest; }

std::string TooDeepText(long depth) {
  return std::to_string(depth) + " Gruppenebenen tief verschachtelt, gelesen werden höchstens " +
         std::to_string(kMaxGroupDepth);
}

int ReadInput(const char* program, const std::string& path, std::string& bytes) {
  if (!pile::ReadFileBytes(pile::FromStoredPath(path), bytes)) {
    std::string why = pile::ReadableFileProblem(pile::FromStoredPath(path));
    if (why.empty()) why = "nicht lesbar";
    std::fprintf(stderr, "%s: '%s': %s; nichts geschrieben\n", program, path.c_str(), why.c_str());
    return 1;
  }
  long depth = 0;
  switch (CheckInput(bytes, &depth)) {
    case InputShape::NotRtf:
      std::fprintf(stderr, "%s: '%s' ist keine RTF-Datei; nichts geschrieben\n", program, path.c_str());
      return 1;
    case InputShape::Truncated:
      std::fprintf(stderr, "%s: '%s' ist unvollständig (RTF bricht ab)\n", program, path.c_str());
      return 1;
    case InputShape::TooDeep:
      std::fprintf(stderr, "%s: '%s' ist %s; nichts geschrieben\n", program, path.c_str(), TooDeepText(depth).c_str());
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
