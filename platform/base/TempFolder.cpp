// The private temporary folder.
#include "platform/base/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/base/SystemReason.h"

namespace pile {

TempFolder::TempFolder() {
  std::error_code ec;
  m_Base = std::filesystem::temp_directory_path(ec);
  if (ec) m_Base = "/tmp";
  std::string pattern = (m_Base / "pile-XXXXXX").string();
  if (::mkdtemp(pattern.data())) {
    m_Path = pattern;
    return;
  }
  m_nError = errno;
  m_Error = "Temporärer Ordner in " + m_Base.string() + " nicht angelegt: " + SystemReason(m_nError);
}

TempFolder::~TempFolder() {
  if (m_Path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(m_Path, ec);
}

}  // namespace pile
