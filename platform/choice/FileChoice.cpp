#include "platform/choice/FileChoice.h"

#include "platform/choice/Choice.h"

namespace pile::choice {
namespace {

FileHandler* g_pFileHandler = nullptr;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string::size_type from = 0;
  for (;;) {
    const std::string::size_type at = text.find(sep, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return parts;
}

}  // namespace

std::vector<std::string> NameFilters(const std::string& filter) {
  std::vector<std::string> result;
  const std::vector<std::string> parts = Split(filter, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;
    std::string patterns;
    for (const std::string& p : Split(parts[i + 1], ';')) {
      if (p.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += p;
    }
    result.push_back(parts[i] + " (" + patterns + ")");
  }
  return result;
}

std::string BareSuffix(const std::string& suffix) {
  std::string::size_type from = 0;
  while (from < suffix.size() && (suffix[from] == '*' || suffix[from] == '.')) ++from;
  return suffix.substr(from);
}

FileHandler* SetFileHandler(FileHandler* handler) {
  FileHandler* previous = g_pFileHandler;
  g_pFileHandler = handler;
  return previous;
}

FileHandler* CurrentFileHandler() { return g_pFileHandler; }

std::optional<std::string> ChooseFile(const FileQuestion& question, FileHandler* handler) {
  if (!handler) handler = g_pFileHandler;
  if (!handler) {
    Log("Dateiwahl: " + question.title + ": ohne Benutzer abgebrochen");
    return std::nullopt;
  }
  std::optional<std::string> path = handler->AskFile(question);
  if (!path || path->empty()) return std::nullopt;
  const std::string suffix = BareSuffix(question.defaultSuffix);
  const std::string::size_type slash = path->find_last_of('/');
  const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
  if (!suffix.empty() && name.find('.') == std::string::npos) *path += "." + suffix;
  Log("Dateiwahl: " + question.title + ": " + *path);
  return path;
}

}  // namespace pile::choice
