// ModalScript drives the modal dialogs a test runs into: each step names
// the dialog expected next (its form's object name) and what to do with
// it. A modal that is not expected, or that stays open after its step, is
// ended with IDCANCEL and fails the test, so a test never hangs on a
// dialog. Steps left over fail the test when the script goes. A modal that
// an action opens above another is met by the next step once the action
// runs from the dialog's own event loop (not from the step itself); when it
// ends, the one below it is the handled one again.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class ModalScript : public QObject {
  Q_OBJECT

 public:
  using Action = std::function<void(QWidget* modal)>;

  // `watchdogMs`: how long a modal may stay after its step ran; long, so
  // that only a dialog that never closes ends by it, however busy the
  // machine.
  explicit ModalScript(int watchdogMs = 120000);
  ~ModalScript() override;

  ModalScript& Expect(const QString& objectName, Action action);
  int StepsLeft() const { return static_cast<int>(m_Steps.size()); }
  // The object names of the modals met, in order.
  const std::vector<QString>& Seen() const { return m_Seen; }

  // Actions: a left click at the centre of the control with that id, sent
  // through the window as a user's click; a key to the widget with the
  // focus; the end of the dialog with a code; a picture of the dialog.
  static Action Click(int ctrlId);
  static Action Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  static Action End(int code);
  static Action Grab(const std::string& pngPath);
  // Several actions one after the other.
  static Action Then(std::vector<Action> actions);

 private slots:
  void OnFinished();

 private:
  void Tick();

  struct Step {
    QString name;
    Action action;
  };
  std::vector<Step> m_Steps;
  std::vector<QString> m_Seen;
  QTimer m_Timer;
  QPointer<QWidget> m_pHandled;  // the modal the last step ran on
  std::vector<QPointer<QWidget>> m_Outer;  // handled modals that others run above
  qint64 m_HandledAt = 0;
  int m_nWatchdogMs;
};
