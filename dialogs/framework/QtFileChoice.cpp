#include "QtFileChoice.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace pile::dialogs {

void PrepareFileDialog(QFileDialog& dlg, const pile::choice::FileQuestion& q) {
  dlg.setObjectName(QStringLiteral("FileDialog"));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(q.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(q.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !q.overwritePrompt);
  if (!q.title.empty()) dlg.setWindowTitle(QString::fromStdString(q.title));
  QStringList filters;
  for (const std::string& f : pile::choice::NameFilters(q.filter)) filters << QString::fromStdString(f);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  const std::string suffix = pile::choice::BareSuffix(q.defaultSuffix);
  if (!suffix.empty()) dlg.setDefaultSuffix(QString::fromStdString(suffix));
  if (!q.startFolder.empty()) dlg.setDirectory(QString::fromStdString(q.startFolder));
  if (!q.fileName.empty()) dlg.selectFile(QString::fromStdString(q.fileName));
}

std::optional<std::string> QtFileChoiceHandler::AskFile(const pile::choice::FileQuestion& q) {
  QFileDialog dlg(QApplication::activeWindow());
  PrepareFileDialog(dlg, q);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().front().toStdString();
}

std::optional<std::string> AskFile(const pile::choice::FileQuestion& q) {
  static QtFileChoiceHandler live;
  pile::choice::FileHandler* h = pile::choice::CurrentFileHandler();
  return pile::choice::ChooseFile(q, h ? h : &live);
}

}  // namespace pile::dialogs
