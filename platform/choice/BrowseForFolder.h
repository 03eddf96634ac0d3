// The folder chooser as the settings object uses it: a projects-folder
// browser with a title and a root folder. It asks through the choice
// service, so the window layer shows a real chooser and a run without a
// user gets "cancelled".
#pragma once
#include <string>

class CBrowseForFolder {
 public:
  CBrowseForFolder(std::string title, std::string rootFolder);
  virtual ~CBrowseForFolder() = default;

  // Shows the chooser modally: true when the user chose a folder.
  bool Browse();
  // The folder chosen by the last successful Browse().
  const std::string& GetSelectedFolder() const { return m_selected; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetRootFolder() const { return m_root; }

 protected:
  std::string m_title;
  std::string m_root;
  std::string m_selected;
};

// The chooser of the projects folder; the root folder always ends in a
// folder separator.
class CProjectBrowser : public CBrowseForFolder {
 public:
  CProjectBrowser(const std::string& title, const std::string& rootFolder);
};
