// The reference of the position file's input (examples/position-input.md)
// as its tests read it: the rows of its tables, one per value, with their
// cells ("| `input/steu` | `berart` | meaning | unit | allowed | window |";
// the report switches have no meaning, unit and allowed cells).
#pragma once
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/TestSupport.h"

namespace pile::test::reference {

inline std::string Text(const std::filesystem::path& repository) {
  return pile::test::ReadFile(repository / "examples" / "position-input.md");
}

inline std::string Trimmed(std::string s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  s = a == std::string::npos ? "" : s.substr(a, b - a + 1);
  if (s.size() >= 2 && s.front() == '`' && s.back() == '`') s = s.substr(1, s.size() - 2);
  return s;
}

inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  for (size_t at = 1, next; (next = line.find(" |", at)) != std::string::npos; at = next + 2)
    cells.push_back(Trimmed(line.substr(at, next - at)));
  return cells;
}

// Every row of a table of values: its element first, its window last.
inline std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("| `input/", 0) == 0) rows.push_back(Cells(line));
  return rows;
}

}  // namespace pile::test::reference
