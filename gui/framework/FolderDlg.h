// The folder chooser of the choice service: the title above the folder tree
// below a root folder, folders only. Only the root and the folders below it
// can be chosen; OK without a selection chooses the root itself. With
// BIF_STATUSTEXT a status line below the tree shows what the caller writes;
// with BIF_RETURNONLYFSDIRS OK is off while the folder chosen is no folder
// on disk. The caller hears once the chooser is shown and whenever the
// folder chosen changes, and may turn OK off or on, choose a folder and
// write the status line.
#pragma once
#include <QDialog>
#include <optional>
#include <string>

#include "platform/choice/Choice.h"

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class CFolderDlg : public QDialog, public pile::choice::FolderChooser {
  Q_OBJECT

 public:
  CFolderDlg(const std::string& title, const std::string& root, QWidget* parent = nullptr);
  // The flags and listeners of the question (its title and root are given
  // to the constructor).
  void SetQuestion(const pile::choice::Question& question);

  // The folder chosen now: the selected one, else the root.
  std::string GetChosenFolder() const;
  // Selects a folder below the root; false for one outside it.
  bool SelectFolder(const std::string& path);
  QTreeView* Tree() const { return m_pTree; }
  QFileSystemModel* Model() const { return m_pModel; }

  // pile::choice::FolderChooser
  void EnableOK(bool enable) override;
  bool SetSelection(const std::string& folder) override { return SelectFolder(folder); }
  void SetStatusText(const std::string& text) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // OK by the flags, then the caller told, once per folder chosen.
  void OnChosenChanged();

  QString m_Root;
  QFileSystemModel* m_pModel;
  QTreeView* m_pTree;
  QPushButton* m_pOK;
  QLabel* m_pStatus = nullptr;  // with BIF_STATUSTEXT only
  pile::choice::Question m_Question;
  bool m_bOpened = false;
  std::optional<std::string> m_Told;  // the folder the caller heard of last
};

namespace pile::dialogs {

// Runs the chooser modally over the question's owner window (when it is a
// live widget of the application; else over the active window): the folder,
// or nothing when cancelled.
std::optional<std::string> RunFolderDialog(const pile::choice::Question& question);

}  // namespace pile::dialogs
