/*
 * Turns a small RTF file into one line of plain text. TipText checks name and size, parses the
 * file and walks its blocks in order, gathering text through AppendParagraph. OneLine tidies the
 * blanks last, so the gathering may add them freely.
 */
#include "apps/pilehost/TipText.h"

#include <algorithm>
#include <variant>

#include "platform/base/AtomicFile.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"

namespace pile::host {
namespace {

constexpr std::uintmax_t kMaxTipBytes = 64 * 1024;

void AppendParagraph(const rtf::Document& doc, const rtf::Paragraph& paragraph, std::string& out) {
  // Keeps neighbouring paragraphs and cells from joining into one word.
  out += ' ';
  for (const rtf::Run& run : paragraph.runs) {
    if (run.object >= 0 || run.format.hidden) continue;
    if (!doc.IsSymbolFont(run.format.font)) {
      out += run.text;
      continue;
    }
    // A Symbol font's codes are its own: "f" is the phi.
    std::string_view rest = run.text;
    char32_t cp = 0;
    while (!rest.empty()) {
      const std::size_t n = rtf::DecodeUtf8(rest, &cp);
      if (n == 0) break;
      // Codes from 0x100 up do not fit the one-byte symbol lookup and pass unchanged.
      rtf::AppendUtf8(out, cp < 0x100 ? rtf::SymbolToUnicode(static_cast<unsigned char>(cp)) : cp);
      rest.remove_prefix(n);
    }
  }
}

// One line: tabs, line breaks and runs of blanks become one blank.
std::string OneLine(const std::string& text) {
  std::string out;
  std::string_view rest = text;
  bool blank = false;
  while (!rest.empty()) {
    char32_t cp = 0;
    // Taking at least one byte keeps the loop moving when the decoder returns 0.
    const std::size_t n = std::max<std::size_t>(rtf::DecodeUtf8(rest, &cp), 1);
    const bool isBlank = cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0x2028 || cp == 0xA0;
    if (isBlank) {
      // Only noted here and written before the next character, so " a \t b " gives "a b".
      blank = !out.empty();
    } else {
      if (blank) out += ' ';
      blank = false;
      // The reader's text is UTF-8 throughout.
      out.append(rest.substr(0, n));
    }
    rest.remove_prefix(n);
  }
  return out;
}

}  // namespace

std::string TipText(const std::filesystem::path& folder, const std::string& name) {
  // "tips/a.rtf" becomes "a.rtf"; "tips/" leaves an empty name, refused below.
  const std::filesystem::path file = std::filesystem::path(name).filename();
  if (file.empty() || file == "." || file == "..") return {};
  const std::filesystem::path path = folder / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kMaxTipBytes || ec)
    return {};
  std::string bytes;
  // Checked again, as the file can grow after its size was taken.
  if (!pile::ReadFileBytes(path, bytes) || bytes.size() > kMaxTipBytes) return {};
  const rtf::Document doc = rtf::Read(bytes);
  std::string text;
  for (const rtf::Block& block : doc.body) {
    if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
      AppendParagraph(doc, *paragraph, text);
      continue;
    }
    for (const rtf::Cell& cell : std::get<rtf::Row>(block).cells)
      for (const rtf::Paragraph& paragraph : cell.paragraphs) AppendParagraph(doc, paragraph, text);
  }
  return OneLine(text);
}

}  // namespace pile::host
