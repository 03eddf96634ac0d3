// The file services' lists (file and folder names) into Qt's combo and
// list boxes.
#include <QComboBox>
#include <QListWidget>
#include <QString>

#include "foundation/FileSystem.h"

void CFileSystem::AddListToCombo(QComboBox* box, const std::vector<std::string>& list) {
  if (!box) return;
  for (const std::string& text : list) box->addItem(QString::fromStdString(text));
}

void CFileSystem::AddListToListBox(QListWidget* box, const std::vector<std::string>& list) {
  if (!box) return;
  for (const std::string& text : list) box->addItem(QString::fromStdString(text));
}
