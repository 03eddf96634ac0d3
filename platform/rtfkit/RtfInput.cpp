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

std::string ReadReport(const std::string& path, std::string& bytes) {
  const std::string file = "'" + path + "'";
  if (!pile::ReadFileBytes(pile::FromStoredPath(path), bytes)) {
    std::string why = pile::ReadableFileProblem(pile::FromStoredPath(path));
    return file + ": " + (why.empty() ? "nicht lesbar" : why);
  }
  long depth = 0;
  switch (CheckInput(bytes, &depth)) {
    case InputShape::NotRtf: return file + " ist keine RTF-Datei";
    case InputShape::Truncated: return file + " ist unvollständig (RTF bricht ab)";
    case InputShape::TooDeep: return file + " ist " + TooDeepText(depth);
    case InputShape::Whole: break;
  }
  return {};
}

int ConvertEach(const char* program, const std::vector<std::string>& reports, std::string_view extension,
                const std::function<bool(const std::string& bytes, const std::string& output, std::string& error)>& write) {
  // Among several reports, "nichts geschrieben" would deny the outputs of
  // the others: the line says what was not written from this one.
  const char* nothing = reports.size() > 1 ? "daraus nichts geschrieben" : "nichts geschrieben";
  std::vector<std::string> written;
  for (const std::string& path : reports) {
    std::string bytes, error;
    if (const std::string problem = ReadReport(path, bytes); !problem.empty()) {
      std::fprintf(stderr, "%s: %s; %s\n", program, problem.c_str(), nothing);
      continue;
    }
    const std::string output = OutputName(path, extension);
    if (!write(bytes, output, error)) {
      std::fprintf(stderr, "%s: '%s' nicht geschrieben: %s\n", program, output.c_str(), error.c_str());
      continue;
    }
    written.push_back(output);
  }
  if (written.size() == reports.size()) return 0;
  // Among several, which were written is work done (standard output);
  // that none was is why the command is not done.
  if (reports.size() > 1) {
    std::string names;
    for (const std::string& w : written) names += (names.empty() ? "'" : ", '") + w + "'";
    if (names.empty())
      std::fprintf(stderr, "%s: keine Datei geschrieben\n", program);
    else
      std::printf("geschrieben: %s\n", names.c_str());
  }
  return 1;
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
