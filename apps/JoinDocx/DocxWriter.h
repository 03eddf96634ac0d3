// A report as a DOCX document: written from the RTF model with minizip and
// pugixml (no Debian library writes DOCX from C++). Paragraphs and runs,
// page breaks, tables on the union of their cell borders, inline pictures
// (EMF and WMF as such), Symbol-font text as its Unicode characters, the
// running header and footer with their page numbers, the section's page
// set-up last. Children of the property elements stand in the order of the
// schema, which Word insists on.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtfkit/RtfDocument.h"

namespace docx {

// The parts of the package: name in the archive → bytes.
struct Part {
  std::string name;
  std::string bytes;
};
std::vector<Part> Package(const rtf::Document& doc);

// Writes the package as a ZIP archive to `path`, atomically; false with
// the reason in `error`.
bool Write(const rtf::Document& doc, const std::filesystem::path& path, std::string* error = nullptr);

// The order of the children of "w:pPr", "w:rPr", "w:tblPr", "w:tcPr" and
// "w:sectPr" in the schema; -1 for a name not in the list.
int ChildRank(const std::string& parent, const std::string& child);

}  // namespace docx
