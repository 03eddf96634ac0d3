#include "gui/framework/Help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include "foundation/ExecProg.h"
#include "platform/choice/Choice.h"
#include "platform/translate/TXL.h"

namespace pile::dialogs {
namespace {

// Messages of a help not installed that are open.
int g_nTelling = 0;

// Every time it is asked for: a key that answers only once looks dead the
// second time.
void Tell(const std::string& why, const std::string& topic) {
  std::string text = pile::Translate("fermo_i_common", "dlgAllg", "Die Hilfe kann nicht angezeigt werden.") + "\n" + why;
  if (!topic.empty()) text += "\n" + pile::Translate("fermo_i_common", "dlgAllg", "Thema:") + " " + topic;
  ++g_nTelling;
  pile::choice::MessageBox(text, pile::Translate("fermo_i_common", "dlgAllg", "Hilfe"),
                           pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
  --g_nTelling;
}

const QWidget* OwnerOf(const QWidget* window) {
  return window && window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// The F1 key of `window` itself (not of the windows it owns): the one that
// applies where its keyboard is, else any it has. Null for none.
QShortcut* HelpKeyOf(const QWidget* window) {
  const QWidget* focus = window->focusWidget();
  QShortcut* any = nullptr;
  for (QShortcut* key : window->findChildren<QShortcut*>()) {
    auto* owner = qobject_cast<QWidget*>(key->parent());
    if (!owner || owner->window() != window || !key->isEnabled() || key->key() != QKeySequence(Qt::Key_F1)) continue;
    bool applies = true;
    if (key->context() == Qt::WidgetShortcut) applies = owner == focus;
    if (key->context() == Qt::WidgetWithChildrenShortcut) applies = focus && (owner == focus || owner->isAncestorOf(focus));
    if (applies) return key;
    if (!any) any = key;
  }
  return any;
}

class HelpKeyPass : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    if (k->key() != Qt::Key_F1 || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != QApplication::activeModalWidget()) return false;
    // The message that the help is not there answers it already.
    if (g_nTelling > 0) return true;
    return ShowHelpOfOwner(w->window());
  }
};

HelpKeyPass* g_pPass = nullptr;

}  // namespace

void ShowHelp(QWidget* /*from*/, const std::string& file, const std::string& topic) {
  std::string why;
  // Without a topic the file opens at its start.
  const bool shown = topic.empty() ? ShellOpenInProgramDir(file, &why) : ShellOpenInProgramDir(file, topic, &why);
  if (!shown) Tell(why, topic);
}

void ShowHelpDocument(QWidget* /*from*/, const std::string& relativePath) {
  std::string why;
  if (!ShellOpenInRootDir(relativePath, &why)) Tell(why, "");
}

bool ShowHelpOfOwner(const QWidget* window) {
  for (const QWidget* below = OwnerOf(window); below; below = OwnerOf(below)) {
    if (QShortcut* key = HelpKeyOf(below)) {
      // As the key pressed there: the window's own help runs.
      Q_EMIT key->activated();
      return true;
    }
  }
  return false;
}

void PassHelpKeyToOwners(bool on) {
  if (on && !g_pPass && QApplication::instance()) {
    g_pPass = new HelpKeyPass;
    QApplication::instance()->installEventFilter(g_pPass);
  } else if (!on) {
    // The filter goes with the module's last window: the module may be
    // unloaded while the application lives on.
    delete g_pPass;
    g_pPass = nullptr;
  }
}

}  // namespace pile::dialogs
