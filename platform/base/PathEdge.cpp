#include "PathEdge.h"

#include <cctype>

namespace pile {

std::filesystem::path FromStoredPath(std::string_view stored) {
  std::string s(stored);
  for (char& c : s)
    if (c == '\\') c = '/';
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    s.erase(0, 2);
    if (s.empty() || s[0] != '/') s.insert(s.begin(), '/');
  }
  return std::filesystem::path(s);
}

std::string ToStoredPath(const std::filesystem::path& native) {
  std::string s = native.generic_string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string PathText(const std::filesystem::path& native) { return native.generic_string(); }

namespace {

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Iterative match with one backtrack point: linear for the patterns in use.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string OutputFileFor(std::string_view documentPath, std::string_view extension) {
  std::string path(documentPath);
  constexpr std::string_view kDoc = ".kvx";
  const size_t slash = path.find_last_of("/\\");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (path.size() >= nameStart + kDoc.size()) {
    const std::string_view tail = std::string_view(path).substr(path.size() - kDoc.size());
    bool same = true;
    for (size_t i = 0; i < kDoc.size(); ++i) same = same && Fold(tail[i]) == kDoc[i];
    if (same) path.resize(path.size() - kDoc.size());
  }
  return path + std::string(extension);
}

}  // namespace pile
