#include "gui/framework/QtChoice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <fmt/format.h>

#include "gui/framework/FolderDlg.h"
#include "gui/framework/Look.h"
#include "gui/framework/ShortInfoDlg.h"

namespace pile::dialogs {
namespace {

using namespace pile::choice;

struct ButtonCode {
  QMessageBox::StandardButton button;
  int code;
};

// The buttons of a box type, first to last.
std::vector<ButtonCode> ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// German captions, also in a host that did not load Qt's translations.
QString GermanText(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("Abbrechen");
    // J and N answer, as on a German desktop (with Alt as well).
    case QMessageBox::Yes: return QStringLiteral("&Ja");
    case QMessageBox::No: return QStringLiteral("&Nein");
    case QMessageBox::Abort: return QStringLiteral("Abbrechen");
    case QMessageBox::Retry: return QStringLiteral("Wiederholen");
    case QMessageBox::Ignore: return QStringLiteral("Ignorieren");
    default: return {};
  }
}

// Every box titled alike (TitleBox), whatever title its caller asked for:
// what the box says names its subject. Returns the answer and the title.
int ShowBox(const QString& text, unsigned type, QString& title) {
  const std::vector<ButtonCode> buttons = ButtonsOf(type);
  QMessageBox box(IconOf(type), QString(), text, QMessageBox::NoButton, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("MessageBox"));
  for (const ButtonCode& b : buttons) box.addButton(b.button)->setText(GermanText(b.button));
  box.setDefaultButton(buttons.front().button);
  // Escape and the close box answer as a run without a user would.
  const int cancelLike = CancelLikeAnswer(type);
  for (const ButtonCode& b : buttons)
    if (b.code == cancelLike) box.setEscapeButton(b.button);
  // A box without an icon that asks yes or no is a question all the same.
  const unsigned set = type & MB_TYPEMASK;
  const bool asks = set == MB_YESNO || set == MB_YESNOCANCEL;
  title = TitleBox(box, box.icon() == QMessageBox::NoIcon && asks ? QMessageBox::Question : box.icon());
  box.exec();
  for (const ButtonCode& b : buttons)
    if (box.clickedButton() == box.button(b.button)) return b.code;
  return cancelLike;
}

}  // namespace

pile::choice::Answer QtChoiceHandler::Ask(const Question& q) {
  Answer answer{q.nonInteractiveAnswer, {}};
  QString title = QString::fromStdString(q.caption);
  switch (q.kind) {
    case Kind::Message: answer.code = ShowBox(QString::fromStdString(q.text), q.type, title); break;
    case Kind::Dialog:
      if (q.dialog == "CShortInfoDlg") {
        CShortInfoDlg box(QApplication::activeWindow());
        box.SetText(q.text, q.displayMs);
        answer.code = box.DoModal();
        break;
      }
      // The dialog's own window is not there yet: its text, then the answer
      // a run without a user gets.
      ShowBox(QString::fromStdString(q.text), MB_OK | MB_ICONINFORMATION, title);
      break;
    case Kind::Folder:
      if (const std::optional<std::string> folder = RunFolderDialog(q)) {
        answer.code = IDOK;
        answer.folder = *folder;
      } else {
        answer.code = IDCANCEL;
      }
      break;
  }
  Record(fmt::format("[{}] {}{}: {} -> {}", q.kind == Kind::Message ? "message" : q.kind == Kind::Dialog ? "dialog" : "folder",
                  title.toStdString(), q.dialog, q.text, answer.code));
  return answer;
}

QtChoiceHandler& TheQtChoiceHandler() {
  static QtChoiceHandler handler;
  return handler;
}

}  // namespace pile::dialogs
