#include "platform/base/PathEdge.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/SystemReason.h"

namespace fs = std::filesystem;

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

std::string SketchFileName(std::string_view outputFile, std::string_view suffix) {
  std::string_view name = outputFile, folder;
  if (const size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
    folder = name.substr(0, slash + 1);
    name.remove_prefix(slash + 1);
  }
  name = name.substr(0, name.rfind('.'));
  const std::string whole = std::string(name) + std::string(suffix);
  const fs::path place = FromStoredPath(folder);
  if (NameThatFits(place, whole, 0).size() == whole.size()) return whole;
  // Too long for the file system: cut, and marked with a checksum of the
  // whole name, so that positions whose names differ only past the cut
  // keep their pictures apart.
  std::uint32_t sum = 2166136261u;  // FNV-1a
  for (const char c : name) sum = (sum ^ static_cast<unsigned char>(c)) * 16777619u;
  char mark[16];
  std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(sum));
  return NameThatFits(place, name, std::strlen(mark) + suffix.size()) + mark + std::string(suffix);
}

void RemoveStaleFilesOfPosition(const fs::path& position) {
  const std::string report = OutputFileFor(position.string(), ".rtf");
  const fs::path folder = FromStoredPath(report).parent_path();
  // Saves write beside the file a link leads to: each such folder counts
  // (ClearStaleTemporaryFiles scans each one once).
  for (const fs::path& file : {position, FromStoredPath(report), folder / SketchFileName(report, "2D.png"),
                               folder / SketchFileName(report, "3D.png")}) {
    std::error_code ec;
    const fs::path place = fs::is_symlink(fs::symlink_status(file, ec)) ? fs::canonical(file, ec) : file;
    ClearStaleTemporaryFiles((ec ? file : place).parent_path());
  }
}

}  // namespace pile

namespace pile {
namespace {

constexpr const char* kMissing = "nicht vorhanden";

// What the system says about the entry itself (a link not followed): its
// status, or the reason it cannot be looked at.
fs::file_status EntryStatus(const fs::path& path, std::string& problem) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) problem = SystemReason(ec);
  return st;
}

// The status of what the path names, links followed.
fs::file_status TargetStatus(const fs::path& path, std::string& problem) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) problem = SystemReason(ec);
  else if (!fs::exists(st))
    problem = fs::is_symlink(fs::symlink_status(path, ec)) ? "Verknüpfung ins Leere" : kMissing;
  return st;
}

std::string AccessProblem(const fs::path& path, int mode) {
  return ::access(path.c_str(), mode) == 0 ? std::string() : SystemReason(errno);
}

}  // namespace

std::string ReadableFileProblem(const fs::path& path) {
  std::string problem;
  const fs::file_status st = TargetStatus(path, problem);
  if (!problem.empty()) return problem;
  if (fs::is_directory(st)) return "ist ein Ordner";
  if (!fs::is_regular_file(st)) return "keine gewöhnliche Datei";
  return AccessProblem(path, R_OK);
}

std::string WritableFileProblem(const fs::path& path) {
  std::string problem;
  const fs::file_status st = EntryStatus(path, problem);
  if (!problem.empty()) return problem;
  if (fs::is_symlink(st)) {
    const fs::file_status target = TargetStatus(path, problem);
    if (!problem.empty()) return problem;
    if (!fs::is_regular_file(target)) return "keine gewöhnliche Datei";
  } else if (fs::exists(st) && !fs::is_regular_file(st)) {
    return fs::is_directory(st) ? "ist ein Ordner" : "keine gewöhnliche Datei";
  }
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const fs::file_status folderStatus = TargetStatus(folder, problem);
  if (!problem.empty()) return folder.string() + ": " + problem;
  if (!fs::is_directory(folderStatus)) return folder.string() + ": kein Ordner";
  return {};
}

std::string NewFileProblem(const fs::path& path) {
  std::string problem = WritableFileProblem(path);
  if (problem.empty()) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) problem = kExistsAlready;
  }
  return problem;
}

std::string FolderProblem(const fs::path& path, bool mayBeMissing) {
  std::string problem;
  const fs::file_status entry = EntryStatus(path, problem);
  if (!problem.empty()) return problem;
  if (!fs::exists(entry) && !fs::is_symlink(entry)) {
    if (!mayBeMissing) return "Ordner nicht vorhanden";
    // Created on first use: whatever exists above it must be a folder.
    for (fs::path up = path.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path()) {
      const fs::file_status s = TargetStatus(up, problem);
      if (problem == kMissing) {
        problem.clear();
        continue;
      }
      if (!problem.empty()) return problem;
      return fs::is_directory(s) ? std::string() : up.string() + ": kein Ordner";
    }
    return {};
  }
  const fs::file_status st = TargetStatus(path, problem);
  if (!problem.empty()) return problem;
  if (!fs::is_directory(st)) return "kein Ordner";
  return AccessProblem(path, R_OK | X_OK);
}

}  // namespace pile
