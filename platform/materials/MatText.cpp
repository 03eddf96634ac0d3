// Reading the indented text form of a material tree.
#include "platform/materials/MatText.h"

#include <vector>

namespace pile::materials {
namespace {

bool Fail(std::string* error, size_t line, const std::string& why) {
  if (error) *error = "Zeile " + std::to_string(line) + ": " + why;
  return false;
}

// The carriage return counts as blank, so text with CRLF line ends reads the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next word or quoted text at `pos`; false when a quote is not closed.
bool ReadValue(std::string_view s, size_t& pos, std::string& out) {
  out.clear();
  if (pos < s.size() && s[pos] == '"') {
    for (++pos; pos < s.size(); ++pos) {
      if (s[pos] == '"') {
        ++pos;
        // A closing quote must end the value: "a"b is refused.
        return pos == s.size() || IsBlank(s[pos]);
      }
      // A backslash escapes only a quote or another backslash; before any other character it is
      // kept as text.
      if (s[pos] == '\\' && pos + 1 < s.size() && (s[pos + 1] == '"' || s[pos + 1] == '\\')) ++pos;
      out += s[pos];
    }
    return false;
  }
  while (pos < s.size() && !IsBlank(s[pos])) {
    if (s[pos] == '"') return false;
    out += s[pos++];
  }
  return true;
}

}  // namespace

bool ReadTreeText(std::string_view text, TD_HANDLE parent, std::string* error) {
  if (!TREEDOC_GetDocument(parent)) return Fail(error, 0, "kein Element");
  std::vector<TD_HANDLE> open{parent};  // the open element of each depth
  size_t lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    // Skipped before the indentation checks, so comments may be indented freely.
    if (indent == line.size() || line[indent] == '#') continue;
    if (line[indent] == '\t') return Fail(error, lineNo, "Tabulator in der Einrückung");
    if (indent % 2 != 0) return Fail(error, lineNo, "ungerade Einrückung");
    // The number of entries of `open` to keep. After a line indented by 2 there are three: 4
    // blanks give depth 3, a child; 0 give depth 1, directly below `parent`; 6 give 4, which is
    // too deep.
    const size_t depth = indent / 2 + 1;
    if (depth > open.size()) return Fail(error, lineNo, "zu tief eingerückt");
    open.resize(depth);

    size_t pos = indent;
    const size_t nameEnd = line.find(' ', pos);
    const std::string name(line.substr(pos, nameEnd - pos));
    const TD_HANDLE e = TREEDOC_AddChildElement(open.back(), name.c_str());
    if (!e) return Fail(error, lineNo, "ungültiger Elementname \"" + name + "\"");
    open.push_back(e);
    pos = nameEnd == std::string_view::npos ? line.size() : nameEnd;
    while (true) {
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
      if (pos == line.size()) break;
      // Everything up to the next "=" is the name, blanks included, so a word without a value runs
      // into the following name.
      const size_t eq = line.find('=', pos);
      if (eq == std::string_view::npos) return Fail(error, lineNo, "\"=\" fehlt");
      const std::string attr(line.substr(pos, eq - pos));
      pos = eq + 1;
      std::string value;
      if (!ReadValue(line, pos, value)) return Fail(error, lineNo, "Anführungszeichen");
      if (!TREEDOC_SetString(e, attr.c_str(), value.c_str()))
        return Fail(error, lineNo, "ungültiger Attributname \"" + attr + "\"");
    }
  }
  return true;
}

}  // namespace pile::materials
