// Drop events of a registered grid, turned into the grid's drag operations.
#include "grid/GridDropTarget.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include "grid/GridCtrl.h"

namespace {

// Registration of one grid runs at a time in the module.
bool g_bRegistering = false;

// Folds Qt modifiers and buttons into the MK_ bits the grid's drag handlers take; Ctrl with the
// left button held gives 0x08 | 0x01 = 0x09.
std::uint32_t KeyState(const QDropEvent* e) {
  std::uint32_t s = 0;
  if (e->modifiers() & Qt::ControlModifier) s |= MK_CONTROL;
  if (e->modifiers() & Qt::ShiftModifier) s |= MK_SHIFT;
  if (e->buttons() & Qt::LeftButton) s |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) s |= MK_RBUTTON;
  return s;
}

// Reports the grid's decision back to Qt. The action is set before accepting so that the drag
// source learns whether it was a copy or a move; any value other than those two refuses the event.
void Answer(QDropEvent* e, DROPEFFECT effect) {
  if (effect == DROPEFFECT_COPY) {
    e->setDropAction(Qt::CopyAction);
    e->accept();
  } else if (effect == DROPEFFECT_MOVE) {
    e->setDropAction(Qt::MoveAction);
    e->accept();
  } else {
    e->ignore();
  }
}

}  // namespace

CGridDropTarget::~CGridDropTarget() = default;

// Fails on a null grid or while this target is still registered; after Revoke it can be called
// again, also with another grid.
bool CGridDropTarget::Register(CGridCtrl* pGridCtrl) {
  if (m_bRegistered || g_bRegistering || !pGridCtrl) return false;
  g_bRegistering = true;
  m_pGridCtrl = pGridCtrl;
  // Drag events of a scroll area reach its viewport, so the filter sits there and the points
  // passed on are in viewport coordinates.
  pGridCtrl->viewport()->installEventFilter(this);
  pGridCtrl->viewport()->setAcceptDrops(true);
  m_bRegistered = true;
  g_bRegistering = false;
  return true;
}

// The grid pointer stays set; clearing m_bRegistered is what makes IsGridWindow turn every later
// call away.
void CGridDropTarget::Revoke() {
  m_bRegistered = false;
  if (m_pGridCtrl) {
    m_pGridCtrl->viewport()->removeEventFilter(this);
    m_pGridCtrl->viewport()->setAcceptDrops(false);
  }
}

// Guards each forwarded call: a null or foreign widget, or a revoked target, yields no effect.
bool CGridDropTarget::IsGridWindow(QWidget* pWnd) const {
  return m_bRegistered && m_pGridCtrl && (pWnd == m_pGridCtrl || pWnd == m_pGridCtrl->viewport());
}

DROPEFFECT CGridDropTarget::OnDragEnter(QWidget* pWnd, const QMimeData* pDataObject, std::uint32_t dwKeyState,
                                        QPoint point) {
  return IsGridWindow(pWnd) ? m_pGridCtrl->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CGridDropTarget::OnDragOver(QWidget* pWnd, const QMimeData* pDataObject, std::uint32_t dwKeyState,
                                       QPoint point) {
  return IsGridWindow(pWnd) ? m_pGridCtrl->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

bool CGridDropTarget::OnDrop(QWidget* pWnd, const QMimeData* pDataObject, DROPEFFECT dropEffect, QPoint point) {
  return IsGridWindow(pWnd) ? m_pGridCtrl->OnDrop(pDataObject, dropEffect, point) : false;
}

void CGridDropTarget::OnDragLeave(QWidget* pWnd) {
  if (IsGridWindow(pWnd)) m_pGridCtrl->OnDragLeave();
}

DROPEFFECT CGridDropTarget::OnDragScroll(QWidget* pWnd, std::uint32_t dwKeyState, QPoint) {
  if (!IsGridWindow(pWnd)) return DROPEFFECT_NONE;
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Returning true for the four drag events keeps them from the viewport's own handlers; everything
// else passes through.
bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* e = static_cast<QDragEnterEvent*>(event);
      Answer(e, OnDragEnter(w, e->mimeData(), KeyState(e), e->position().toPoint()));
      return true;
    }
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(event);
      Answer(e, OnDragOver(w, e->mimeData(), KeyState(e), e->position().toPoint()));
      return true;
    }
    case QEvent::DragLeave:
      OnDragLeave(w);
      return true;
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      // Anything but a copy counts as a move, so a proposed link action reaches OnDrop as
      // DROPEFFECT_MOVE.
      const DROPEFFECT effect = (e->dropAction() == Qt::CopyAction) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
      // The effect is confirmed only once the grid has taken the data; otherwise the source is
      // told that nothing was dropped.
      if (OnDrop(w, e->mimeData(), effect, e->position().toPoint()))
        Answer(e, effect);
      else
        e->ignore();
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}
