// CGridDropTarget: hands drag-and-drop events over a grid's window to the
// grid's own drag operations, once it is registered for that grid. The
// grid never registers it by itself.
#pragma once
#include <QObject>
#include <QPoint>

#include "grid/GridDefs.h"

class QMimeData;

class CGridDropTarget : public QObject {
 public:
  CGridDropTarget() = default;
  ~CGridDropTarget() override;

  bool Register(CGridCtrl* pGridCtrl);
  virtual void Revoke();
  bool IsRegistered() const { return m_bRegistered; }

  // pWnd is the window the event is for; only the registered grid's
  // window is served.
  virtual DROPEFFECT OnDragEnter(QWidget* pWnd, const QMimeData* pDataObject, std::uint32_t dwKeyState, QPoint point);
  virtual DROPEFFECT OnDragOver(QWidget* pWnd, const QMimeData* pDataObject, std::uint32_t dwKeyState, QPoint point);
  virtual bool OnDrop(QWidget* pWnd, const QMimeData* pDataObject, DROPEFFECT dropEffect, QPoint point);
  virtual void OnDragLeave(QWidget* pWnd);
  virtual DROPEFFECT OnDragScroll(QWidget* pWnd, std::uint32_t dwKeyState, QPoint point);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsGridWindow(QWidget* pWnd) const;
  CGridCtrl* m_pGridCtrl = nullptr;
  bool m_bRegistered = false;
};
