// The private temporary folder.
#include "platform/base/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/base/SystemReason.h"

namespace pile {

TempFolder::TempFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "pile-XXXXXX").string();
  if (::mkdtemp(pattern.data()))
    m_Path = pattern;
  else
    m_Error = "Temporärer Ordner in " + base.string() + " nicht angelegt: " + SystemReason(errno);
}

TempFolder::~TempFolder() {
  if (m_Path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(m_Path, ec);
}

}  // namespace pile
