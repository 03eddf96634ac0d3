// A private folder for temporary files: made with mkdtemp (mode 0700)
// below the temporary folder, removed with its content when the object
// goes. Files that a program writes only to read them back go here, never
// beside the engineer's files under a fixed name.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pile {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // False when the folder could not be made; Error() says why, ErrorCode()
  // is the system's code of it.
  bool Valid() const { return !m_Path.empty(); }
  const std::string& Error() const { return m_Error; }
  int ErrorCode() const { return m_nError; }
  // The folder it is made in: TMPDIR's, else /tmp.
  const std::filesystem::path& Base() const { return m_Base; }
  const std::filesystem::path& Path() const { return m_Path; }
  // A file of this name in the folder.
  std::filesystem::path File(std::string_view name) const { return m_Path / std::string(name); }

 private:
  std::filesystem::path m_Base, m_Path;
  std::string m_Error;
  int m_nError = 0;
};

}  // namespace pile
