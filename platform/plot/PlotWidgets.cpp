// The 2D and 3D graph-control widgets: painting, picking, zoom, pan, orbit
// and the context menu.
#include "platform/plot/PlotWidgets.h"

#include <QContextMenuEvent>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/plot/PlotRender.h"

namespace pile::plot {
namespace {

// The pick tolerance in screen pixels. The press handler divides it by the current scale, so the
// reach on screen stays the same at any zoom: at scale 2 it is 2 world units.
constexpr double kPickPixels = 4.0;

// Blocks until the menu closes. 0 means nothing was chosen, so an entry whose command is 0 cannot
// be told from a dismissed menu.
int RunMenu(const std::vector<MenuEntry>& entries, const QPoint& at) {
  if (entries.empty()) return 0;
  QMenu menu;
  BuildMenu(menu, entries);
  const QAction* chosen = menu.exec(at);
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace

// Text before the first backslash names a submenu, made where that name first occurs and shared by
// later entries with it. "A\B\C" gives entry "B\C" in submenu "A". Separators always go to the top
// level.
void BuildMenu(QMenu& menu, const std::vector<MenuEntry>& entries) {
  QMap<QString, QMenu*> submenus;
  for (const MenuEntry& e : entries) {
    if (e.IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    QMenu* target = &menu;
    QString text = QString::fromUtf8(e.text);
    const qsizetype slash = text.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
      const QString head = text.left(slash);
      if (!submenus.contains(head)) submenus.insert(head, menu.addMenu(head));
      target = submenus.value(head);
      text = text.mid(slash + 1);
    }
    QAction* action = target->addAction(text);
    action->setData(e.command);
    action->setEnabled(e.enabled);
    // Must come before setChecked, which Qt ignores on an action that is not checkable.
    action->setCheckable(e.ticked);
    action->setChecked(e.ticked);
  }
}

// --- 2D ------------------------------------------------------------------------

Canvas2DWidget::Canvas2DWidget(Scene2D* scene, QWidget* parent) : QWidget(parent), scene_(scene) {
  // Qt then does not clear the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

void Canvas2DWidget::ResetView() {
  zoom_ = 1.0;
  pan_ = QPointF();
  update();
}

ViewTransform Canvas2DWidget::CurrentTransform() const {
  ViewTransform t = SceneTransform(*scene_, QRectF(rect()));
  t.scale *= zoom_;
  const QPointF c = QRectF(rect()).center();
  // Zoom acts about the widget's centre and pan is added afterwards, in unzoomed pixels. With
  // centre 400, ox 100, zoom 2 and pan 10, the new ox is 400 - 600 + 10 = -190.
  t.ox = c.x() + (t.ox - c.x()) * zoom_ + pan_.x();
  t.oy = c.y() + (t.oy - c.y()) * zoom_ + pan_.y();
  return t;
}

void Canvas2DWidget::paintEvent(QPaintEvent*) {
  if (size().isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  Painted& p = painted_;
  // The picture is redrawn only when one of these keys differs; other repaints copy the kept
  // image. A scene change that leaves Revision() as it was does not show.
  if (p.image.isNull() || p.revision != scene_->Revision() || p.size != size() || p.ratio != ratio ||
      p.zoom != zoom_ || p.pan != pan_) {
    p = Painted{scene_->Revision(), size(), ratio, zoom_, pan_,
                QImage(size() * ratio, QImage::Format_RGB32)};
    // Set before painting, so that drawing uses widget coordinates: 800 × 600 at ratio 1.5 fills
    // 1200 × 900 pixels.
    p.image.setDevicePixelRatio(ratio);
    p.image.fill(Qt::white);
    QPainter painter(&p.image);
    Render2D(*scene_, painter, QRectF(rect()), CurrentTransform());
  }
  QPainter(this).drawImage(QPointF(0, 0), p.image);
}

void Canvas2DWidget::mousePressEvent(QMouseEvent* event) {
  last_ = dragStart_ = event->position();
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const ViewTransform t = CurrentTransform();
  const Pt world = t.ToWorld({event->position().x(), event->position().y()});
  const int hit = scene_->Pick(world, kPickPixels / t.scale);
  if (hit < 0) return;
  const Element2D& e = scene_->Elements()[static_cast<size_t>(hit)];
  // Only elements of this kind can be dragged. Nothing moves during the drag; the release reports
  // the whole offset.
  dragging_ = e.idKind == 3;
  if (listener_) listener_->OnElementClicked(e.id, world.x, world.y);
}

void Canvas2DWidget::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    pan_ += event->position() - last_;
    update();
  }
  // Kept current on every move, so panning adds just the latest step, while dragStart_ stays at
  // the press.
  last_ = event->position();
}

void Canvas2DWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ && event->button() == Qt::LeftButton) {
    const QPointF d = event->position() - dragStart_;
    const double s = CurrentTransform().scale;
    // Pixels become world units with y turned upwards: 30 right and 10 down at scale 2 gives (15,
    // -5). A release without movement reports no drag.
    if (listener_ && (d.x() != 0.0 || d.y() != 0.0)) listener_->OnElementDragged(d.x() / s, -d.y() / s);
  }
  dragging_ = false;
  panning_ = false;
}

void Canvas2DWidget::mouseDoubleClickEvent(QMouseEvent*) { ResetView(); }

void Canvas2DWidget::wheelEvent(QWheelEvent* event) {
  const double factor = std::pow(1.0015, event->angleDelta().y());
  const double newZoom = std::clamp(zoom_ * factor, 0.05, 200.0);
  // Taken from the clamped zoom, so at a limit f is 1 and the pan stays put.
  const double f = newZoom / zoom_;
  // Zoom about the cursor: the world point under it stays under it.
  const QPointF c = QRectF(rect()).center();
  const QPointF at = event->position();
  // With the cursor 100 right of centre, no pan and f = 2, pan becomes -100: the point moves out
  // to 200 and back to 100.
  pan_ = at - c - (at - c - pan_) * f;
  zoom_ = newZoom;
  update();
}

void Canvas2DWidget::contextMenuEvent(QContextMenuEvent* event) {
  const int command = RunMenu(scene_->Menu(), event->globalPos());
  if (command && listener_) listener_->OnMenuCommand(command);
}

// --- 3D ------------------------------------------------------------------------

Canvas3DWidget::Canvas3DWidget(Scene3D* scene, QWidget* parent) : QWidget(parent), scene_(scene) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

void Canvas3DWidget::paintEvent(QPaintEvent*) {
  Painted& p = painted_;
  // The camera is compared as well because the mouse handlers write to it directly through
  // GetCamera().
  if (p.image.isNull() || p.revision != scene_->Revision() || p.size != size() || !(p.camera == scene_->GetCamera()))
    p = Painted{scene_->Revision(), size(), scene_->GetCamera(), RenderImage3D(*scene_, width(), height())};
  QPainter(this).drawImage(QPointF(0, 0), p.image);
}

void Canvas3DWidget::mousePressEvent(QMouseEvent* event) {
  last_ = event->position();
  button_ = event->button();
}

void Canvas3DWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPointF d = event->position() - last_;
  last_ = event->position();
  Camera& c = scene_->GetCamera();
  if (button_ == Qt::LeftButton) {
    // fmod keeps the sign, so yaw stays between -360 and 360: -370 becomes -10.
    c.yaw = std::fmod(c.yaw + static_cast<float>(d.x()) * 0.4f, 360.f);
    c.pitch = std::clamp(c.pitch + static_cast<float>(d.y()) * 0.4f, -89.f, 89.f);
  } else if (button_ == Qt::MiddleButton) {
    // The pan step per pixel shrinks as zoom grows; max(1, ...) prevents division by zero in a
    // widget without area.
    const float s = 2.f / (0.92f * std::max(1, std::min(width(), height())) * c.zoom);
    c.panX += static_cast<float>(d.x()) * s;
    c.panY -= static_cast<float>(d.y()) * s;
  } else {
    return;
  }
  update();
}

void Canvas3DWidget::mouseReleaseEvent(QMouseEvent*) { button_ = Qt::NoButton; }

void Canvas3DWidget::mouseDoubleClickEvent(QMouseEvent*) {
  // The camera belongs to the scene, not the widget, so the reset reaches everything that reads
  // this scene's camera.
  scene_->GetCamera() = Camera{};
  update();
}

void Canvas3DWidget::wheelEvent(QWheelEvent* event) {
  Camera& c = scene_->GetCamera();
  c.zoom = std::clamp(c.zoom * static_cast<float>(std::pow(1.0015, event->angleDelta().y())), 0.05f, 200.f);
  update();
}

void Canvas3DWidget::contextMenuEvent(QContextMenuEvent* event) {
  const int command = RunMenu(scene_->Menu(), event->globalPos());
  if (command && listener_) listener_->OnMenuCommand(command);
}

}  // namespace pile::plot
