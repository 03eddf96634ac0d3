/*
 * Keeps key and text pairs in one small text file. RTFKIT_Settings splits off the verb, takes the
 * process-wide mutex and calls Get or Set, which load and parse the whole file on each call, as
 * nothing is cached. Set changes the parsed list and writes all of it back, holding a folder lock
 * from before the load until after the write. Parsing is strict: one bad line spoils the whole
 * file, and then Get finds nothing and Set refuses to write.
 */
#include "platform/rtfkit/RtfKitSettings.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "platform/registry/RegText.h"

namespace fs = std::filesystem;

namespace {

// The file:
//   pile rtfkit settings 1
//   "Lister"="C:\Programme\joindoc.exe"
// Texts are quoted as in the registry's hive files (%, " and control
// characters as %XX); blank lines and lines starting with # are ignored.
constexpr std::string_view kMagic = "pile rtfkit settings 1";

struct Entry {
  std::string key;
  std::string text;
};

// Guards the sequence of load, change and write within this process, not data in memory.
std::mutex g_mutex;

bool Parse(std::string_view file, std::vector<Entry>& entries) {
  entries.clear();
  bool seenMagic = false;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    if (end == std::string_view::npos) end = file.size();
    std::string_view line = file.substr(start, end - start);
    start = end + 1;
    // Accepts files with CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!seenMagic) {
      if (line != kMagic) return false;
      seenMagic = true;
      continue;
    }
    Entry e;
    std::size_t pos = 0;
    // A line must be exactly "key"="text": no blanks around the sign and nothing after the closing
    // quote.
    if (!pile::reg::UnquoteText(line, pos, e.key)) return false;
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    if (!pile::reg::UnquoteText(line, pos, e.text) || pos != line.size()) return false;
    // Keys that SameName holds equal make the file invalid, since Find would reach just the first
    // of them.
    for (const Entry& other : entries)
      if (pile::reg::SameName(other.key, e.key)) return false;
    entries.push_back(std::move(e));
  }
  // An empty file is a store without entries, but one holding nothing except comments lacks the
  // first line and fails.
  return seenMagic || file.empty();
}

// Comments added to the file by hand are lost here, as Parse does not keep them.
std::string Write(const std::vector<Entry>& entries) {
  std::string out(kMagic);
  out += "\n# Texts are quoted; the bytes %, \" and control characters appear as %XX.\n";
  for (const Entry& e : entries) {
    out += pile::reg::QuoteText(e.key);
    out += '=';
    out += pile::reg::QuoteText(e.text);
    out += '\n';
  }
  return out;
}

// False when the file exists but cannot be read or parsed.
bool Load(std::vector<Entry>& entries) {
  const fs::path path = pile::rtfkit::SettingsPath();
  std::string bytes;
  if (!pile::ReadFileBytes(path, bytes)) {
    std::error_code ec;
    // A missing file is an empty store. If its existence cannot be determined, that counts as a
    // failure, so Set does not replace it.
    if (fs::exists(path, ec) || ec) return false;
    entries.clear();
    return true;
  }
  return Parse(bytes, entries);
}

// The pointer holds until the list grows; Set therefore either changes the entry or appends one.
Entry* Find(std::vector<Entry>& entries, std::string_view key) {
  for (Entry& e : entries)
    if (pile::reg::SameName(e.key, key)) return &e;
  return nullptr;
}


bool Get(std::string_view key, std::string& text) {
  std::vector<Entry> entries;
  if (!Load(entries)) return false;
  const Entry* e = Find(entries, key);
  if (!e) return false;
  text = e->text;
  return true;
}

bool Set(std::string_view key, const std::string& text) {
  const fs::path path = pile::rtfkit::SettingsPath();
  // Taken before loading: a change made by another holder of the lock between load and write would
  // otherwise be lost.
  pile::FolderLock lock(path.parent_path());
  std::vector<Entry> entries;
  if (!Load(entries)) return false;  // never overwrite a file we cannot read
  if (Entry* e = Find(entries, key)) {
    e->text = text;
  } else {
    entries.push_back({std::string(key), text});
  }
  return pile::WriteFileAtomic(path, Write(entries), pile::Durability::Fsync);
}

}  // namespace

namespace pile::rtfkit {

fs::path SettingsPath() { return env::RegistryDir() / "RTFKIT.settings.txt"; }

}  // namespace pile::rtfkit

bool RTFKIT_Settings(const std::string& verbKey, std::string& inOut) {
  try {
    std::lock_guard lock(g_mutex);
    const std::string_view vk(verbKey);
    if (vk.substr(0, 5) == "sets/") return Set(vk.substr(5), inOut);
    // A key without a verb is looked up whole.
    return Get(vk.substr(0, 5) == "gets/" ? vk.substr(5) : vk, inOut);
  } catch (...) {
    // Exceptions end here and look to the caller like a missing key or a failed write.
    return false;
  }
}
