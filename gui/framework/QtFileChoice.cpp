/*
 * Turns a file question into a Qt file dialog and its outcome into a path, or into nullopt when
 * nothing was chosen. The free AskFile picks the handler and passes it on with the question; the
 * handler here builds the dialog over the active window, has PrepareFileDialog set it up and runs
 * it modally.
 */
#include "gui/framework/QtFileChoice.h"

#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QStringList>
#include <QUrl>

#include "gui/framework/Look.h"

namespace pile::dialogs {

void PrepareFileDialog(QFileDialog& dlg, const pile::choice::FileQuestion& q) {
  dlg.setObjectName(QStringLiteral("FileDialog"));
  // Switches to Qt's own dialog first, since the labels and sidebar set below belong to its
  // widgets.
  ShowFileDetails(dlg);
  dlg.setAcceptMode(q.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(q.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The option is a negative one: overwritePrompt true clears it, and the dialog asks before
  // replacing a file.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !q.overwritePrompt);
  if (!q.title.empty()) dlg.setWindowTitle(QString::fromStdString(q.title));
  // German captions, also in a host that did not load Qt's translations.
  dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
  dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
  dlg.setLabelText(QFileDialog::Accept, q.save ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
  dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  QStringList filters;
  for (const std::string& f : pile::choice::NameFilters(q.filter)) filters << QString::fromStdString(f);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  const std::string suffix = pile::choice::BareSuffix(q.defaultSuffix);
  // Qt appends this only to a name without a suffix: with "kvx", "Wand" becomes "Wand.kvx".
  if (!suffix.empty()) dlg.setDefaultSuffix(QString::fromStdString(suffix));
  QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath())};
  if (!q.startFolder.empty()) {
    dlg.setDirectory(QString::fromStdString(q.startFolder));
    places.prepend(QUrl::fromLocalFile(QString::fromStdString(q.startFolder)));
  }
  dlg.setSidebarUrls(places);
  // Comes after the folder is set, so that a bare name is taken as one in it.
  if (!q.fileName.empty()) dlg.selectFile(QString::fromStdString(q.fileName));
}

std::optional<std::string> QtFileChoiceHandler::AskFile(const pile::choice::FileQuestion& q) {
  QFileDialog dlg(QApplication::activeWindow());
  PrepareFileDialog(dlg, q);
  // Neither file mode allows several files, so the first is the whole selection.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().front().toStdString();
}

std::optional<std::string> AskFile(const pile::choice::FileQuestion& q) {
  static QtFileChoiceHandler live;
  pile::choice::FileHandler* h = pile::choice::CurrentFileHandler();
  return pile::choice::ChooseFile(q, h ? h : &live);
}

}  // namespace pile::dialogs
