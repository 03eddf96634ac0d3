// The folder chooser: a title, a root folder below which a folder is
// chosen, and the chosen folder. It asks through the choice service, so
// the window layer shows a real chooser (rooted at the root folder) and a
// run without a user gets "cancelled".
#pragma once
#include <string>

class CBrowseForFolder {
 public:
  // Only folders of the file system, with a status line, only below the
  // root: what the projects-folder browser asks for.
  static constexpr unsigned kProjectFlags = 13;

  CBrowseForFolder(void* owner, std::string rootFolder, std::string title);
  // The title from the string table when the id is above 0.
  CBrowseForFolder(void* owner, std::string rootFolder, int titleId);
  virtual ~CBrowseForFolder() = default;

  // The chooser is open only inside Browse, so these always apply.
  void SetFlags(unsigned flags) { m_nFlags = flags; }
  void SetOwner(void* owner) { m_pOwner = owner; }
  void SetRootFolder(std::string rootFolder) { m_root = std::move(rootFolder); }
  void SetTitle(std::string title) { m_title = std::move(title); }
  // False when the id is not above 0 or the string cannot be loaded.
  bool SetTitle(int titleId);

  // For the open chooser: the choice service gives no caller a way to reach
  // it, so these do nothing.
  void EnableOK(bool /*enable*/) {}
  void SetSelection(const std::string& /*folder*/) {}
  void SetStatusText(const std::string& /*text*/) {}

  // Shows the chooser modally: true when the user chose a folder.
  bool Browse();
  // The folder chosen by the last successful Browse().
  const std::string& GetSelectedFolder() const { return m_selected; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetRootFolder() const { return m_root; }
  unsigned GetFlags() const { return m_nFlags; }
  void* GetOwner() const { return m_pOwner; }

 protected:
  // When the chooser has opened, and when its selection changed; the choice
  // service reports neither, so nothing calls them.
  virtual void OnInitialized() {}
  virtual void OnSelChanged(const std::string& /*folder*/) {}

  void* m_pOwner = nullptr;  // not owned
  unsigned m_nFlags = 0;
  std::string m_title;
  std::string m_root;
  std::string m_selected;
};

// The chooser of the projects folder below a root folder, which always ends
// in a folder separator. A root that is no existing folder is reported
// ("Fehler beim Erzeugen der ItemIDList") and the user's home folder is the
// root instead.
class CProjectBrowser : public CBrowseForFolder {
 public:
  CProjectBrowser(const std::string& title, const std::string& rootFolder);
};

namespace pile::choice {

// Where the chooser's titles come from: the program's string table, whose
// lookup the layer above installs (false when it holds no such string).
using StringLookup = bool (*)(int id, std::string* text);
StringLookup SetStringLookup(StringLookup lookup);
// False for an id not above 0, a missing lookup or a missing string.
bool LookupString(int id, std::string* text);

}  // namespace pile::choice
