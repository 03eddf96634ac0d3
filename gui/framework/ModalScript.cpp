/*
 * Polls for the active modal widget and plays the queued steps against it. The timer also fires
 * inside a dialog's own event loop, so Tick runs while the test is blocked in exec(). A modal not
 * yet handled is matched with the front step and acted on, while one already handled is only
 * timed. OnFinished clears the handled modal or goes back to one below it, so both share
 * m_pHandled, m_HandledAt and m_Outer. The static factories only build closures, which run when
 * Tick reaches their step.
 */
#include "gui/framework/ModalScript.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/choice/Choice.h"
#include "gui/framework/FormGlue.h"

ModalScript::ModalScript(int watchdogMs) : m_nWatchdogMs(watchdogMs) {
  connect(&m_Timer, &QTimer::timeout, this, &ModalScript::Tick);
  m_Timer.start(5);
}

ModalScript::~ModalScript() {
  for (const Step& s : m_Steps) ADD_FAILURE() << "the dialog " << s.name.toStdString() << " never came";
}

ModalScript& ModalScript::Expect(const QString& objectName, Action action) {
  m_Steps.push_back({objectName, std::move(action)});
  return *this;
}

void ModalScript::OnFinished() {
  if (sender() != m_pHandled) return;
  // A modal that ran above another hands it back, with its time anew; the
  // same dialog may run again right after this run ends.
  m_pHandled = nullptr;
  // Entries deleted meanwhile read as null and closed ones are hidden, so both are dropped until a
  // visible dialog turns up.
  while (!m_Outer.empty() && !m_pHandled) {
    QPointer<QWidget> outer = m_Outer.back();
    m_Outer.pop_back();
    if (outer && outer->isVisible()) {
      m_pHandled = outer;
      m_HandledAt = QDateTime::currentMSecsSinceEpoch();
    }
  }
}

void ModalScript::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (modal == m_pHandled) {
    // With a watchdog of 120000 and a step that ended at 1000 ms, ticks return here until 121000
    // ms.
    if (now - m_HandledAt < m_nWatchdogMs) return;
    ADD_FAILURE() << "the dialog " << modal->objectName().toStdString() << " stayed open after its step";
    if (auto* dlg = qobject_cast<QDialog*>(modal)) dlg->done(pile::choice::IDCANCEL);
    return;
  }
  if (m_pHandled && m_pHandled->isVisible()) m_Outer.push_back(m_pHandled);
  m_pHandled = modal;
  m_HandledAt = now;
  // The same dialog may run again right after this run ends.
  if (auto* dlg = qobject_cast<QDialog*>(modal))
    connect(dlg, &QDialog::finished, this, &ModalScript::OnFinished, Qt::UniqueConnection);
  m_Seen.push_back(modal->objectName());
  // Only the front step is compared, and a mismatch leaves it queued: if A then B are expected and
  // B comes first, B is ended and A is still awaited.
  if (m_Steps.empty() || m_Steps.front().name != modal->objectName()) {
    ADD_FAILURE() << "unexpected dialog " << modal->objectName().toStdString()
                  << (m_Steps.empty() ? std::string() : ", expected " + m_Steps.front().name.toStdString());
    if (auto* dlg = qobject_cast<QDialog*>(modal)) dlg->done(pile::choice::IDCANCEL);
    return;
  }
  Action action = std::move(m_Steps.front().action);
  m_Steps.erase(m_Steps.begin());
  // Let the dialog finish showing before it is acted on.
  QApplication::processEvents();
  // An action that ends the dialog at once has already changed m_pHandled through OnFinished,
  // hence the comparison below.
  if (action) action(modal);
  // The watchdog counts from the end of the step, however long the step
  // took on a busy machine.
  if (m_pHandled == modal) m_HandledAt = QDateTime::currentMSecsSinceEpoch();
}

ModalScript::Action ModalScript::Click(int ctrlId) {
  return [ctrlId](QWidget* modal) {
    QWidget* control = pile::dialogs::FindControl(modal, ctrlId);
    if (!control) {
      ADD_FAILURE() << "no control " << ctrlId << " on " << modal->objectName().toStdString();
      return;
    }
    QWidget* top = modal->window();
    // The window needs the point in its own coordinates: an 80x24 button at (100, 40) has its
    // centre at (39, 11) and is clicked at (139, 51).
    const QPoint at = control->mapTo(top, control->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  };
}

ModalScript::Action ModalScript::Key(int key, Qt::KeyboardModifiers mods) {
  return [key, mods](QWidget* modal) {
    QWidget* target = QApplication::focusWidget();
    // Without a focus widget in this dialog's window, the key goes to the dialog itself.
    if (!target || target->window() != modal->window()) target = modal;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  };
}

ModalScript::Action ModalScript::End(int code) {
  return [code](QWidget* modal) {
    if (auto* dlg = qobject_cast<QDialog*>(modal)) dlg->done(code);
  };
}

ModalScript::Action ModalScript::Grab(const std::string& pngPath) {
  return [pngPath](QWidget* modal) { modal->grab().save(QString::fromStdString(pngPath)); };
}

ModalScript::Action ModalScript::Then(std::vector<Action> actions) {
  return [actions = std::move(actions)](QWidget* modal) {
    for (const Action& a : actions) a(modal);
  };
}
