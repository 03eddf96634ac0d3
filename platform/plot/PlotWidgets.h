// The graph controls on screen: a widget that shows a 2D scene and one that
// shows a 3D scene, both painting exactly what the picture functions write.
// Clicks, drags and context-menu choices go to one listener per widget.
// 2D: a left click picks the topmost selectable element within 4 pixels,
// dragging a draggable element reports the move in world units, the wheel
// zooms about the cursor, the middle button pans, a double click shows all.
// 3D: the left button orbits, wheel and middle button as in 2D.
#pragma once
#include <QImage>
#include <QWidget>

#include <cstdint>

#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"

class QMenu;

namespace pile::plot {

class CanvasListener {
 public:
  virtual ~CanvasListener() = default;
  virtual void OnElementClicked(int id, double x, double y) = 0;
  virtual void OnElementDragged(double dx, double dy) = 0;
  virtual void OnMenuCommand(int command) = 0;
};

// Fills a menu from the entries: "sub\entry" opens a submenu, command 2048
// is a separator; each chosen action carries its command as data.
void BuildMenu(QMenu& menu, const std::vector<MenuEntry>& entries);

class Canvas2DWidget : public QWidget {
 public:
  // The scene is borrowed and must outlive the widget.
  Canvas2DWidget(Scene2D* scene, QWidget* parent);
  void SetListener(CanvasListener* listener) { listener_ = listener; }
  // Back to the whole drawing.
  void ResetView();
  // The transform painting uses now (fit times zoom and pan).
  ViewTransform CurrentTransform() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;

 private:
  Scene2D* scene_;
  CanvasListener* listener_ = nullptr;
  double zoom_ = 1.0;
  QPointF pan_;  // pixels
  QPointF last_;
  QPointF dragStart_;
  bool panning_ = false;
  bool dragging_ = false;
  // The picture painted last and what it shows: painted again only when
  // the scene, the view or the size changed. At the input limits a drawing
  // takes several frames to paint, and the preview shows it again on every
  // page change and every refresh.
  struct Painted {
    std::uint64_t revision = 0;
    QSize size;
    qreal ratio = 0.0;
    double zoom = 0.0;
    QPointF pan;
    QImage image;
  } painted_;
};

class Canvas3DWidget : public QWidget {
 public:
  Canvas3DWidget(Scene3D* scene, QWidget* parent);
  void SetListener(CanvasListener* listener) { listener_ = listener; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;

 private:
  Scene3D* scene_;
  CanvasListener* listener_ = nullptr;
  QPointF last_;
  Qt::MouseButton button_ = Qt::NoButton;
  // As Canvas2DWidget's: the picture of the last paint and what it shows.
  struct Painted {
    std::uint64_t revision = 0;
    QSize size;
    Camera camera;
    QImage image;
  } painted_;
};

}  // namespace pile::plot
