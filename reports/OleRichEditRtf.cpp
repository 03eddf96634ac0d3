// Table rows of report RTF: parsing, writing one row, building a table.
#include "reports/OleRichEditRtf.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/choice/Choice.h"
#include "platform/rtfkit/RtfDocument.h"
#include "reports/RtfScan.h"

using namespace pile::rtfscan;

namespace {

// The next "\cell" that is not the start of "\cellx".
std::size_t FindCellEnd(std::string_view s, std::size_t from, bool& isCellx) {
  const std::size_t p = FindWord(s, "\\cell", from);
  isCellx = p != npos && p + 5 < s.size() && s[p + 5] == 'x';
  return p;
}

}  // namespace

bool COleRichEditRtf::CRtfTableRow::ToRtf(std::string& out) const {
  out = "\\trowd" + rowProps;
  for (const int x : cellx) out += "\\cellx" + std::to_string(x);
  out += "\\pard\\intbl";
  for (const std::string& c : cells) out += c + "\\cell";
  out += "\\row";
  return true;
}

int COleRichEditRtf::ParseTableRows(std::string_view s, std::vector<CRtfTableRow>& rows) {
  rows.clear();
  if (FindWord(s, "\\nestcell", 0) != npos) return -1;
  std::size_t p = 0;
  for (;;) {
    const std::size_t trowd = FindWord(s, "\\trowd", p);
    if (trowd == npos) break;
    CRtfTableRow row;
    row.start = static_cast<int>(trowd);
    p = trowd + 6;
    const std::size_t firstCellx = FindWord(s, "\\cellx", p);
    if (firstCellx == npos) break;
    row.rowProps = std::string(s.substr(p, firstCellx - p));
    const std::size_t intbl = FindWord(s, "\\intbl", p);
    if (intbl == npos) break;
    for (std::size_t x = FindWord(s, "\\cellx", p); x != npos && x < intbl; x = FindWord(s, "\\cellx", p)) {
      int value = 0;
      p = ReadDigits(s, x + 6, value);
      row.cellx.push_back(value);
      ++row.nCells;
    }
    bool complete = true;
    while (static_cast<int>(row.cells.size()) < row.nCells) {
      // A "\cellx" before the cell's end opens one more level; the cell
      // ends at the "\cell" that closes the last open one.
      int level = 1;
      std::size_t q = p, end = npos;
      for (;;) {
        bool isCellx = false;
        const std::size_t c = FindCellEnd(s, q, isCellx);
        if (c == npos) break;
        q = c + 5;
        if (isCellx) {
          ++level;
        } else if (--level == 0) {
          end = c;
          break;
        }
      }
      if (end == npos) {
        complete = false;
        break;
      }
      std::string text(s.substr(p, end - p));
      ReplaceAll(text, "\\pard\\intbl", "");
      row.cells.push_back(std::move(text));
      p = end + 5;
    }
    if (!complete) break;
    const std::size_t rowEnd = FindWord(s, "\\row", p);
    if (rowEnd == npos) break;
    row.end = static_cast<int>(rowEnd + 4);
    p = rowEnd + 4;
    rows.push_back(std::move(row));
  }
  return static_cast<int>(rows.size());
}

void COleRichEditRtf::BuildTableRtf(int rows, int cols, std::span<const int> widths,
                                    const std::vector<std::string>& texts, std::string& out) {
  out.clear();
  if (cols > 0 && widths.size() < static_cast<std::size_t>(cols)) {
    pile::choice::Log(fmt::format("Tabelle: {} Spaltenbreiten für {} Spalten, keine Tabelle eingefügt",
                                  widths.size(), cols));
    return;
  }
  out = "{\\rtf1\\ansi\\ansicpg1252{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}"
        "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}";
  out += rtf::kGeneratorGroup;
  out += "\\viewkind4\\uc1\\f1\\fs20";
  std::string rowDef = "\\trowd\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3";
  long long sum = 0;
  for (int i = 0; i < cols; ++i) {
    sum = std::min<long long>(sum + widths[static_cast<std::size_t>(i)], INT_MAX);
    rowDef += "\\cellx" + std::to_string(sum);
  }
  rowDef += "\\pard\\intbl";
  for (int r = 0; r < rows; ++r) {
    out += rowDef;
    for (int j = 0; j < cols; ++j) {
      const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(j);
      if (index < texts.size() && !texts[index].empty())
        out += " " + texts[index] + "\\cell";
      else
        out += "\\cell";
    }
    out += "\\row";
  }
  out += "\\par}";
}

void COleRichEditRtf::WriteTableRows(std::string& rtf, const std::vector<CRtfTableRow>& rows, std::size_t insertAt) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    std::string text;
    it->ToRtf(text);
    if (it->start < 0) {
      rtf.insert(std::min(insertAt, rtf.size()), text);
      continue;
    }
    const std::size_t start = static_cast<std::size_t>(it->start);
    const std::size_t end = std::min(static_cast<std::size_t>(std::max(it->end, it->start)), rtf.size());
    if (start > rtf.size()) continue;
    rtf.erase(start, end - start);
    if (!it->bDeleted) rtf.insert(start, text);
  }
}

int COleRichEditRtf::NormaliseTableText(std::string& rtf) {
  std::vector<CRtfTableRow> rows;
  const int count = ParseTableRows(rtf, rows);
  if (count > 0) WriteTableRows(rtf, rows, rtf.size());
  return count;
}

int COleRichEditRtf::ReplaceCellWidthsInText(std::string& rtf, const std::vector<int>& oldCellx,
                                             const std::vector<int>& newCellx) {
  // Whole numbers only, and each boundary once: "\cellx100" must not turn
  // "\cellx1000" into "\cellx2000", nor may a width already replaced be
  // replaced again by a later pair.
  const std::size_t pairs = std::min(oldCellx.size(), newCellx.size());
  std::string out;
  out.reserve(rtf.size());
  std::size_t last = 0;
  int replaced = 0;
  for (std::size_t p = FindWord(rtf, "\\cellx", 0); p != npos; p = FindWord(rtf, "\\cellx", p + 6)) {
    const std::size_t digits = p + 6;
    int value = 0;
    const std::size_t digitsEnd = ReadDigits(rtf, digits, value);
    if (digitsEnd == digits) continue;
    const auto at = std::find(oldCellx.begin(), oldCellx.begin() + static_cast<std::ptrdiff_t>(pairs), value);
    if (at == oldCellx.begin() + static_cast<std::ptrdiff_t>(pairs)) continue;
    out.append(rtf, last, digits - last);
    out += std::to_string(newCellx[static_cast<std::size_t>(at - oldCellx.begin())]);
    last = digitsEnd;
    ++replaced;
  }
  out.append(rtf, last, npos);
  rtf.swap(out);
  return replaced;
}
