#include "gui/framework/KeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>

namespace pile::dialogs {
namespace {

class KeyboardReturn : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isWindow() || !w->isModal()) return false;
    if (e->type() == QEvent::Show) {
      // When it shows, the window it is opened over is still the active one.
      QWidget* over = w->parentWidget() ? w->parentWidget()->window() : QApplication::activeWindow();
      if (over && over != w) m_Over[w] = over;
      return false;
    }
    const auto it = m_Over.find(w);
    if (it == m_Over.end()) return false;
    const QPointer<QWidget> over = it->second;
    m_Over.erase(it);
    // After what closed the dialog has run (a jump sets the focus there).
    QTimer::singleShot(0, this, [over] {
      if (!over || !over->isVisible() || QApplication::activeWindow() || QApplication::activePopupWidget()) return;
      // Another dialog above it has the keyboard when it takes it.
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != over) return;
      over->activateWindow();
    });
    return false;
  }

 private:
  std::map<QWidget*, QPointer<QWidget>> m_Over;
};

KeyboardReturn* g_pFilter = nullptr;

}  // namespace

void KeepKeyboardAfterDialogs(bool on) {
  if (on && !g_pFilter && QApplication::instance()) {
    g_pFilter = new KeyboardReturn;
    QApplication::instance()->installEventFilter(g_pFilter);
  } else if (!on) {
    // The filter goes with the module's last window: the module may be
    // unloaded while the application lives on.
    delete g_pFilter;
    g_pFilter = nullptr;
  }
}

}  // namespace pile::dialogs
