// Splitting a Windows command line into an argument vector.
#include "platform/process/Process.h"

namespace pile::process {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// A blank line gives an empty vector. A quote left open runs to the end of the line, blanks
// included.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> argv;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  if (i == n) return argv;

  // The program name: quotes group, backslashes are plain.
  {
    std::string arg;
    bool inQuotes = false;
    while (i < n && (inQuotes || !IsBlank(line[i]))) {
      if (line[i] == '"') {
        inQuotes = !inQuotes;
      } else {
        arg += line[i];
      }
      ++i;
    }
    argv.push_back(std::move(arg));
  }

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i == n) break;
    std::string arg;
    bool inQuotes = false;
    while (i < n) {
      size_t backslashes = 0;
      while (i < n && line[i] == '\\') {
        ++backslashes;
        ++i;
      }
      bool copy = true;
      if (i < n && line[i] == '"') {
        // After an even run of backslashes the quote can open or close a group; after an odd run
        // it is literal. Three backslashes and a quote give 3 / 2 = 1 backslash and a quote
        // character; two give one backslash and, outside quotes, open a group.
        if (backslashes % 2 == 0) {
          if (inQuotes && i + 1 < n && line[i + 1] == '"') {
            ++i;  // "" inside quotes: one literal quote
          } else {
            copy = false;
            inQuotes = !inQuotes;
          }
        }
        backslashes /= 2;
      }
      arg.append(backslashes, '\\');
      // Tested after the append, so backslashes that end an argument are kept.
      if (i == n || (!inQuotes && IsBlank(line[i]))) break;
      if (copy) arg += line[i];
      ++i;
    }
    // Pushed even when empty: a bare "" is an argument.
    argv.push_back(std::move(arg));
  }
  return argv;
}

}  // namespace pile::process
