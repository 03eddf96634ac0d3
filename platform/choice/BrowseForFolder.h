// The folder chooser: a title, a root folder below which a folder is
// chosen, and the chosen folder. It asks through the choice service, so
// the window layer shows a real chooser (rooted at the root folder) and a
// run without a user gets "cancelled". While the chooser is shown, a
// subclass hears of it (OnInitialized, OnSelChanged) and steers it (OK,
// the folder chosen, the status line).
#pragma once
#include <string>

#include "platform/choice/Choice.h"

class CBrowseForFolder {
 public:
  // Only folders of the file system, with a status line, only below the
  // root: what the projects-folder browser asks for.
  static constexpr unsigned kProjectFlags =
      pile::choice::BIF_RETURNONLYFSDIRS | pile::choice::BIF_STATUSTEXT | pile::choice::BIF_RETURNFSANCESTORS;
  static_assert(kProjectFlags == 13);

  CBrowseForFolder(void* owner, std::string rootFolder, std::string title);
  // The title from the string table when the id is above 0.
  CBrowseForFolder(void* owner, std::string rootFolder, int titleId);
  virtual ~CBrowseForFolder() = default;

  // These apply only while no chooser is open: from OnInitialized or
  // OnSelChanged they change nothing (the open chooser was asked with the
  // values before). The owner is the window the chooser is shown over.
  void SetFlags(unsigned flags);
  void SetOwner(void* owner);
  void SetRootFolder(std::string rootFolder);
  void SetTitle(std::string title);
  // False when the id is not above 0, the string cannot be loaded or a
  // chooser is open.
  bool SetTitle(int titleId);

  // For the open chooser (from OnInitialized and OnSelChanged); nothing
  // while none is open. SetSelection is false for a folder the chooser
  // does not show; the status text shows only with BIF_STATUSTEXT.
  void EnableOK(bool enable);
  bool SetSelection(const std::string& folder);
  void SetStatusText(const std::string& text);

  // Shows the chooser modally: true when the user chose a folder.
  bool Browse();
  // The folder chosen by the last successful Browse().
  const std::string& GetSelectedFolder() const { return m_selected; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetRootFolder() const { return m_root; }
  unsigned GetFlags() const { return m_nFlags; }
  void* GetOwner() const { return m_pOwner; }

 protected:
  // Once the chooser is shown, and whenever the folder chosen changes
  // (OK is then on or off by the flags; a subclass may turn it off).
  virtual void OnInitialized() {}
  virtual void OnSelChanged(const std::string& /*folder*/) {}

  void* m_pOwner = nullptr;  // not owned
  unsigned m_nFlags = 0;
  std::string m_title;
  std::string m_root;
  std::string m_selected;
  pile::choice::FolderChooser* m_pDialog = nullptr;  // the open chooser, inside Browse only
};

// The chooser of the projects folder below a root folder, which always ends
// in a folder separator. A root that is no existing folder is reported
// ("Fehler beim Erzeugen der ItemIDList") and the user's home folder is the
// root instead. Its owner is the application's main window
// (pile::choice::MainWindow(), when it is made).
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

// Where the application's main window comes from: the lookup the window
// layer installs (not owned). Null without one, or while the application
// shows no main window.
using MainWindowLookup = void* (*)();
MainWindowLookup SetMainWindowLookup(MainWindowLookup lookup);
void* MainWindow();

}  // namespace pile::choice
