/*
 * Ties numeric control ids to Qt widgets, converts dialog units to pixels and translates the
 * captions of a window. The id lives in a dynamic property that CtrlId reads and FindControl
 * searches for.
 */
#include "gui/framework/FormGlue.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <cmath>

#include "platform/translate/TXL.h"

namespace pile::dialogs {

// The ok flag tells a real id 0 from a missing property, which toInt would also turn into 0.
int CtrlId(const QWidget* control) {
  if (!control) return -1;
  bool ok = false;
  const int id = control->property(kCtrlId).toInt(&ok);
  return ok ? id : -1;
}

// Searching for -1 finds the first child without an id, not null.
QWidget* FindControl(const QWidget* dialog, int id) {
  if (!dialog) return nullptr;
  const QList<QWidget*> all = dialog->findChildren<QWidget*>();
  for (QWidget* w : all)
    if (CtrlId(w) == id) return w;
  return nullptr;
}

int DuToPxX(int du) { return static_cast<int>(std::lround(du * 6.0 / 4.0)); }
int DuToPxY(int du) { return static_cast<int>(std::lround(du * 13.0 / 8.0)); }

// The size is rounded apart from the position, so edges can shift: x 1 and width 1 give 2 + 2 = 4,
// while DuToPxX(2) is 3.
QRect DuRect(int x, int y, int width, int height) {
  return QRect(DuToPxX(x), DuToPxY(y), DuToPxX(width), DuToPxY(height));
}

QString LabelText(const QString& caption) {
  QString s = caption;
  s.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return s;
}

}  // namespace pile::dialogs

namespace {

QString Tr(const char* appKey, const char* domain, const char* section, const QString& text) {
  if (text.isEmpty()) return text;
  const QByteArray utf8 = text.toUtf8();
  return QString::fromUtf8(TXL_Translate(appKey, domain, section, utf8.constData()));
}

}  // namespace

// The current caption is the lookup key, so a second call would look up texts already translated.
void TXL_HWNDTranslate(const char* appKey, const char* domain, const char* section, QWidget* window) {
  if (!window) return;
  window->setWindowTitle(Tr(appKey, domain, section, window->windowTitle()));
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString text = Tr(appKey, domain, section, label->text());
      // The doubling is undone only after the lookup, which needs the caption as the template
      // writes it.
      label->setText(label->buddy() ? text : pile::dialogs::LabelText(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(Tr(appKey, domain, section, button->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      group->setTitle(Tr(appKey, domain, section, group->title()));
    }
  }
}
