// The title tip window: a frameless tool window that ignores input.
#include "grid/TitleTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "grid/GridPaint.h"

using namespace pile::grid;

namespace {

// Shows a clipped cell's whole text in a small window of its own that takes neither focus nor
// mouse input. Show creates the window on demand, records the hover rectangle, hands over text and
// font, and measures; if the text fits it returns, otherwise it sets the colours and shows the
// window, which paints itself from these fields. The window is held through a QPointer, which
// turns null once the window is destroyed, so the methods test it before use.
class TipWindow : public QWidget {
 public:
  explicit TipWindow(QWidget* parent)
      : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  QString text;
  QFont tipFont;
  QColor back;
  QColor fore;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), back);
    p.setPen(ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so without
    // the -1 they would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(tipFont);
    p.setPen(fore);
    const QFontMetrics fm(tipFont);
    p.drawText(QPoint(1, 1 + fm.ascent()), text);
  }
};

}  // namespace

CTitleTip::~CTitleTip() { DestroyWindow(); }

bool CTitleTip::Create(QWidget* pParentWnd) {
  if (m_pWnd) return true;
  m_pParentWnd = pParentWnd;
  m_pWnd = new TipWindow(pParentWnd);
  m_bCreated = true;
  return true;
}

bool CTitleTip::IsVisible() const { return m_pWnd && m_pWnd->isVisible(); }

QString CTitleTip::GetShownText() const {
  auto* w = static_cast<TipWindow*>(m_pWnd.data());
  return w && w->isVisible() ? w->text : QString();
}

void CTitleTip::Show(QRect rectTitle, const char* lpszTitleText, int xoffset, const QRect* lpHoverRect,
                     const LOGFONT* lpLogFont, COLORREF crTextClr, COLORREF crBackClr) {
  if (!m_pWnd && !Create(m_pParentWnd)) return;
  if (WinWidth(rectTitle) <= 0 || WinHeight(rectTitle) <= 0 || IsVisible()) return;
  // Set before the checks below, so the hover rectangle can change although no tip appears.
  m_rcHover = lpHoverRect ? *lpHoverRect : rectTitle;
  m_rcHover.adjust(0, 0, 1, 1);
  if (!QApplication::activeWindow()) return;
  if (!m_pParentWnd) return;

  auto* w = static_cast<TipWindow*>(m_pWnd.data());
  w->text = QStringLiteral(" ") + QString::fromUtf8(lpszTitleText ? lpszTitleText : "") + QStringLiteral(" ");
  w->tipFont = lpLogFont ? ToQFont(*lpLogFont) : m_pParentWnd->font();
  const QFontMetrics fm(w->tipFont);
  const int width = fm.horizontalAdvance(w->text) + xoffset;
  QRect display(rectTitle.left() + xoffset, rectTitle.top(), width, WinHeight(rectTitle));
  // With left 10, right 110 and xoffset 5, a text 85 wide gives 15 + 90 = 105, which still fits;
  // 86 shows the tip.
  if (display.left() + display.width() <= rectTitle.right() - xoffset) return;  // the text fits

  w->back = ToQColor(crBackClr != CLR_DEFAULT ? crBackClr : GetSysColor(COLOR_INFOBK));
  w->fore = ToQColor(crTextClr != CLR_DEFAULT ? crTextClr : GetSysColor(COLOR_INFOTEXT));
  const QPoint global = m_pParentWnd->mapToGlobal(display.topLeft());
  w->setGeometry(QRect(global, QSize(display.width() + 2, display.height())));
  w->show();
  w->raise();
  w->update();
}

void CTitleTip::Hide() {
  if (m_pWnd) m_pWnd->hide();
}

bool CTitleTip::DestroyWindow() {
  m_bCreated = false;
  if (m_pWnd) {
    delete m_pWnd.data();
    return true;
  }
  return true;
}
