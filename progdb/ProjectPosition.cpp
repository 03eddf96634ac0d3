// Opening another position of the same project by its name.
#include "progdb/ProjectPosition.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsKvxExtension(const fs::path& p) {
  // extension() gives only the last extension, with its dot. The lambda takes unsigned char
  // because tolower is undefined for negative char values, which bytes of non-ASCII names can be.
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".kvx";
}

// The file to open, or an empty path.
fs::path FindPositionFile(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  const fs::path exact = folder / (std::string(name) + ".kvx");
  // The exact spelling wins without a look through the folder.
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::path best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // Case is ignored for the extension only: "Wand" finds "Wand.KVX" but not "wand.kvx".
    if (p.stem().string() != name || !IsKvxExtension(p)) continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    // Directory order is unspecified, so the smallest file name is kept: "Wand.KVX" is chosen over
    // "Wand.Kvx".
    if (best.empty() || p.filename() < best.filename()) best = p;
  }
  return best;
}

}  // namespace

bool IsProjectPositionName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  // Two dots are refused wherever they stand, so "Wand..2" is no position name either.
  if (name.find("..") != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return true;
}

TD_HANDLE OpenProjectPosition(TD_HANDLE ownDoc, std::string_view name, ProjectPositionError* why) {
  ProjectPositionError dummy;
  ProjectPositionError& error = why ? *why : dummy;
  // Set before the checks, so a caller's variable holds None after success and no reason from an
  // earlier call.
  error = ProjectPositionError::None;
  if (!IsProjectPositionName(name)) {
    error = ProjectPositionError::InvalidName;
    return 0;
  }
  const char* own = TREEDOC_GetCompleteFileName(ownDoc);
  if (own == nullptr || *own == '\0') {
    error = ProjectPositionError::NoFolder;
    return 0;
  }
  const fs::path file = FindPositionFile(fs::path(own).parent_path(), name);
  const TD_HANDLE doc = file.empty() ? 0 : TREEDOC_OpenDoc(file.c_str());
  if (doc == 0) error = ProjectPositionError::NotFound;
  return doc;
}
