#include "gui/framework/ProgressDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QWindow>
#include <algorithm>

#include "foundation/FileFunctions.h"
#include "gui/framework/FormGlue.h"
#include "platform/translate/TXL.h"
#include "gui/framework/framework_ids.h"
#include "ui_progress_504.h"

namespace {

// The window: its cancel button, Escape and the close box only raise the
// flag of its dialog object; Enter does nothing.
class ProgressWindow : public QDialog {
 public:
  explicit ProgressWindow(CProgressDlg& dlg) : m_Dlg(dlg) {}
  void accept() override {}
  void reject() override { m_Dlg.OnCancel(); }

 private:
  CProgressDlg& m_Dlg;
};

long long Clamp(long long v, long long lo, long long hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

CProgressDlg::CProgressDlg(int captionId) : m_nCaptionId(captionId == 0 ? 505 : captionId) {}

CProgressDlg::~CProgressDlg() { DestroyWindow(); }

int CProgressDlg::Lower() const { return std::min(m_nLower, m_nUpper); }
int CProgressDlg::Upper() const { return std::max(m_nLower, m_nUpper); }

bool CProgressDlg::Create(QWidget* parent) {
  if (!QApplication::instance() || m_pWnd) return false;
  // A disabled Qt parent would disable this window too: it is a window of
  // its own, only transient for the owner's.
  QWidget* owner = parent ? parent->window() : nullptr;
  if (owner && owner->isEnabled()) {
    owner->setEnabled(false);
    m_pOwnerWnd = owner;
  }
  auto* wnd = new ProgressWindow(*this);
  m_pWnd = wnd;
  m_pUi = std::make_unique<Ui::IDD_PROGRESS>();
  m_pUi->setupUi(wnd);
  QObject::connect(m_pUi->IDCANCEL, &QPushButton::clicked, wnd, [this] { OnCancel(); });

  // The initialisation of the window.
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_common", "ProgressDlg", wnd);
  m_nPos = m_nLower;
  UpdateBar();
  const std::string caption = LoadResString(static_cast<unsigned>(m_nCaptionId));
  wnd->setWindowTitle(caption.empty() ? QString()
                                      : QString::fromStdString(pile::Translate("fermo_i_common", "ProgressDlg", caption.c_str())));

  wnd->winId();
  if (owner && owner->windowHandle() && wnd->windowHandle()) wnd->windowHandle()->setTransientParent(owner->windowHandle());
  // Disabling the owner does not cover windows of their own (the host's
  // preview): nothing but this window takes input while it is shown.
  wnd->setWindowModality(Qt::ApplicationModal);
  wnd->show();
  return true;
}

bool CProgressDlg::DestroyWindow() {
  ReEnableParent();
  if (!m_pWnd) return false;
  delete m_pWnd.data();
  m_pUi.reset();
  return true;
}

void CProgressDlg::ReEnableParent() {
  if (m_pOwnerWnd) m_pOwnerWnd->setEnabled(true);
  m_pOwnerWnd = nullptr;
}

void CProgressDlg::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
  m_nPos = static_cast<int>(Clamp(m_nPos, Lower(), Upper()));
  UpdateBar();
}

int CProgressDlg::SetStep(int step) {
  const int previous = m_nStep;
  m_nStep = step;
  return previous;
}

int CProgressDlg::SetPos(int pos) {
  PumpMessages();
  return MoveTo(Clamp(pos, Lower(), Upper()));
}

int CProgressDlg::OffsetPos(int delta) {
  PumpMessages();
  return MoveTo(Clamp(static_cast<long long>(m_nPos) + delta, Lower(), Upper()));
}

int CProgressDlg::StepIt() {
  PumpMessages();
  const long long lower = Lower();
  const long long range = static_cast<long long>(Upper()) - lower;
  long long pos = static_cast<long long>(m_nPos) + m_nStep;
  // Past an end the bar starts again from the lower bound.
  if (range > 0 && (pos < lower || pos > lower + range)) pos = lower + (((pos - lower) % range) + range) % range;
  return MoveTo(Clamp(pos, lower, Upper()));
}

int CProgressDlg::MoveTo(long long pos) {
  const int previous = m_nPos;
  m_nPos = static_cast<int>(pos);
  if (m_pWnd) {
    // The bar paints at once whenever it fills a further pixel; it is told
    // of a change at most once a frame, and always of reaching an end.
    const long long range = static_cast<long long>(Upper()) - Lower();
    const long long fill = range == 0 ? 0 : (pos - Lower()) * m_pUi->IDC_PROGRESS_BAR->width() / range;
    const bool end = pos == Lower() || pos == Upper();
    if (fill != m_nShownFill && (end || !m_BarShown.isValid() || m_BarShown.elapsed() >= kFrameMs)) {
      m_nShownFill = fill;
      m_BarShown.start();
      m_pUi->IDC_PROGRESS_BAR->setValue(m_nPos);
    }
  }
  UpdatePercent(m_nPos);
  return previous;
}

void CProgressDlg::UpdatePercent(int pos) {
  // The held position lies within the range, so the share does too.
  const long long span = static_cast<long long>(m_nUpper) - m_nLower;
  const int p = span == 0 ? 0 : static_cast<int>((static_cast<long long>(pos) - m_nLower) * 100 / span);
  if (p == m_nPercent) return;
  m_nPercent = p;
  m_strPercent = std::to_string(p) + "%";
  if (m_pWnd) m_pUi->IDC_PROGRESS_PERCENT->setText(QString::fromStdString(m_strPercent));
}

void CProgressDlg::UpdateBar() {
  if (!m_pWnd) return;
  QProgressBar* bar = m_pUi->IDC_PROGRESS_BAR;
  bar->setRange(Lower(), Upper());
  bar->setValue(m_nPos);
  m_nShownFill = -1;
}

void CProgressDlg::SetStatus(const char* text) {
  if (m_pWnd) m_pUi->IDC_PROGRESS_STATUS->setText(QString::fromUtf8(text ? text : ""));
}

bool CProgressDlg::CheckCancelButton() {
  PumpMessages();
  const bool cancel = m_bCancel;
  m_bCancel = false;
  return cancel;
}

void CProgressDlg::PumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
