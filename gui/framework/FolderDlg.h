// The folder chooser of the choice service: the title above the folder tree
// below a root folder, folders only. Only the root and the folders below it
// can be chosen; OK without a selection chooses the root itself.
#pragma once
#include <QDialog>
#include <optional>
#include <string>

class QFileSystemModel;
class QTreeView;

class CFolderDlg : public QDialog {
  Q_OBJECT

 public:
  CFolderDlg(const std::string& title, const std::string& root, QWidget* parent = nullptr);

  // The folder chosen now: the selected one, else the root.
  std::string GetChosenFolder() const;
  // Selects a folder below the root; false for one outside it.
  bool SelectFolder(const std::string& path);
  QTreeView* Tree() const { return m_pTree; }
  QFileSystemModel* Model() const { return m_pModel; }

 private:
  QString m_Root;
  QFileSystemModel* m_pModel;
  QTreeView* m_pTree;
};

namespace pile::dialogs {

// Runs the chooser modally over the active window: the folder, or nothing
// when cancelled.
std::optional<std::string> RunFolderDialog(const std::string& title, const std::string& root);

}  // namespace pile::dialogs
