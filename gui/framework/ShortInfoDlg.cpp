/*
 * Shows a text in a dialog that ends with IDOK when its timer fires. SetText must come before
 * OnInitDialog, which copies the text to the label and starts the timer through the current timer
 * source. A flag records that a timer is running, so done and the destructor kill it only when
 * there is one.
 */
#include "gui/framework/ShortInfoDlg.h"

#include <QTimer>
#include <utility>

#include "platform/choice/Choice.h"
#include "gui/framework/framework_ids.h"

namespace pile::dialogs {
namespace {

class QtTimerSource : public TimerSource {
 public:
  void SetTimer(QObject* owner, int id, int ms, std::function<void(int)> fire) override {
    // An earlier timer with this id goes first, so that an owner has at most one timer per id.
    KillTimer(owner, id);
    auto* timer = new QTimer(owner);
    timer->setObjectName(QStringLiteral("timer-%1").arg(id));
    // With `owner` as context, the connection ends when the owner is destroyed.
    QObject::connect(timer, &QTimer::timeout, owner, [fire, id] { fire(id); });
    timer->start(ms);
  }
  void KillTimer(QObject* owner, int id) override {
    // The object name is the only link to the timer; deleting null when none is found does
    // nothing.
    delete owner->findChild<QTimer*>(QStringLiteral("timer-%1").arg(id), Qt::FindDirectChildrenOnly);
  }
};

TimerSource* g_source = nullptr;

}  // namespace

TimerSource* SetTimerSource(TimerSource* source) { return std::exchange(g_source, source); }

TimerSource& CurrentTimerSource() {
  static QtTimerSource qtTimers;
  // The source is chosen anew at each call, so an installed source takes effect for the next
  // request.
  return g_source ? *g_source : qtTimers;
}

}  // namespace pile::dialogs

CShortInfoDlg::CShortInfoDlg(QWidget* parent) : CDlgBase(IDD_SHORT_INFO, parent) {
  ui.setupUi(this);
}

CShortInfoDlg::~CShortInfoDlg() {
  if (m_bTimer) pile::dialogs::CurrentTimerSource().KillTimer(this, m_nTimerId);
}

int CShortInfoDlg::NonInteractiveAnswer() const { return pile::choice::IDOK; }

void CShortInfoDlg::SetText(const std::string& text, int milliseconds) {
  m_strText = text;
  m_nTimeMs = milliseconds;
}

bool CShortInfoDlg::OnInitDialog() {
  CDlgBase::OnInitDialog();
  ui.IDC_SHORT_INFO_TEXT->setText(QString::fromStdString(m_strText));
  if (m_nTimeMs > 0) {
    pile::dialogs::CurrentTimerSource().SetTimer(this, m_nTimerId, m_nTimeMs, [this](int id) { OnTimer(id); });
    m_bTimer = true;
  }
  ui.IDOK->setFocus();
  return false;
}

void CShortInfoDlg::OnTimer(int id) {
  if (id == m_nTimerId) EndDialog(pile::choice::IDOK);
}

void CShortInfoDlg::done(int code) {
  if (m_bTimer) pile::dialogs::CurrentTimerSource().KillTimer(this, m_nTimerId);
  // Cleared so that the destructor does not kill the timer a second time.
  m_bTimer = false;
  CDlgBase::done(code);
}
