/*
 * Joins a QTabBar with a painted frame to make one control. The bar holds all the state, such as
 * the tabs and the selection, and its currentChanged is passed on as selChanged. Calls that must
 * stay silent block the bar's signals; SelectNext leaves them on.
 */
#include "gui/framework/TabCtrl.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

CTabCtrl::CTabCtrl(QWidget* parent) : QWidget(parent), m_pBar(new QTabBar(this)) {
  m_pBar->setExpanding(false);
  // The bar draws no base line, because paintEvent draws the frame that the tabs sit on.
  m_pBar->setDrawBase(false);
  m_pBar->setFocusPolicy(Qt::StrongFocus);
  // Focus given to this control goes to the bar, where the keys are handled.
  setFocusProxy(m_pBar);
  setFocusPolicy(Qt::StrongFocus);
  connect(m_pBar, &QTabBar::currentChanged, this, &CTabCtrl::selChanged);
}

int CTabCtrl::InsertItem(int index, const QString& text) {
  // Inserting the first tab selects it: no user's change.
  const QSignalBlocker block(m_pBar);
  const int at = m_pBar->insertTab(index, text);
  m_pBar->resize(m_pBar->sizeHint().width(), m_pBar->sizeHint().height());
  update();
  return at;
}

int CTabCtrl::GetItemCount() const { return m_pBar->count(); }
int CTabCtrl::GetCurSel() const { return m_pBar->currentIndex(); }
QString CTabCtrl::GetItemText(int index) const { return m_pBar->tabText(index); }

// tabRect is relative to the bar, so the bar's position is added.
QRect CTabCtrl::GetItemRect(int index) const { return m_pBar->tabRect(index).translated(m_pBar->pos()); }

int CTabCtrl::SetCurSel(int index) {
  const int previous = m_pBar->currentIndex();
  if (index < 0 || index >= m_pBar->count()) return previous;
  const QSignalBlocker block(m_pBar);
  m_pBar->setCurrentIndex(index);
  return previous;
}

void CTabCtrl::SelectNext(bool bForward) {
  const int n = m_pBar->count();
  if (n == 0) return;
  // Adding n - 1 steps back without a negative remainder: from tab 0 of 3, (0 + 2) % 3 is 2. With
  // a single tab the index stays the same and no signal is sent.
  m_pBar->setCurrentIndex((m_pBar->currentIndex() + (bForward ? 1 : n - 1)) % n);
}

void CTabCtrl::resizeEvent(QResizeEvent*) {
  m_pBar->setGeometry(0, 0, width(), m_pBar->sizeHint().height());
}

void CTabCtrl::paintEvent(QPaintEvent*) {
  // The pane below the tabs, framed as a tab widget's.
  QStyleOptionTabWidgetFrame option;
  option.initFrom(this);
  option.shape = QTabBar::RoundedNorth;
  option.tabBarSize = m_pBar->sizeHint();
  option.tabBarRect = QRect(QPoint(0, 0), option.tabBarSize);
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  // The pane starts `overlap` pixels up under the tabs and still ends at the control's bottom.
  // With tabs 24 high, an overlap of 2 and a height of 200, it starts at 22 and is 178 high.
  option.rect = QRect(0, option.tabBarSize.height() - overlap, width(), height() - option.tabBarSize.height() + overlap);
  option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}
