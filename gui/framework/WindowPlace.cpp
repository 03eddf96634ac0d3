#include "gui/framework/WindowPlace.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace pile::dialogs {
namespace {

// Waits on a window for its first showing on the screen.
class ExposeWatch : public QObject {
 public:
  ExposeWatch(QWidget* window, std::function<void()> then) : QObject(window), m_window(window), m_then(std::move(then)) {}

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Expose || !static_cast<QWindow*>(o)->isExposed()) return false;
    o->removeEventFilter(this);
    // After the expose has run: a window moved from inside it would be
    // drawn at the old place first.
    QMetaObject::invokeMethod(m_window, std::move(m_then), Qt::QueuedConnection);
    deleteLater();
    return false;
  }

 private:
  QWidget* m_window;
  std::function<void()> m_then;
};

}  // namespace

void WhenFramed(QWidget* window, std::function<void()> then) {
  window->winId();
  QWindow* handle = window->windowHandle();
  if (!handle || handle->isExposed()) {
    QMetaObject::invokeMethod(window, std::move(then), Qt::QueuedConnection);
    return;
  }
  handle->installEventFilter(new ExposeWatch(window, std::move(then)));
}

QSize FrameSize(const QWidget* window) { return window->frameGeometry().size() - window->size(); }

void FitOnScreen(QWidget* window, QSize wanted) {
  const auto fit = [window, wanted] {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = FrameSize(window);
    const QSize size = (wanted + frame).boundedTo(area.size());
    window->resize(size - frame);
    // Where the window manager put it, as long as all of it shows.
    const QRect now = window->frameGeometry();
    if (area.contains(now)) return;
    window->move(std::clamp(now.left(), area.left(), area.right() + 1 - size.width()),
                 std::clamp(now.top(), area.top(), area.bottom() + 1 - size.height()));
  };
  fit();
  WhenFramed(window, fit);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a grid of 64 × 64.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd4, 0xe9, 0xf7));
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
    // The ground: held up behind the wall, dug out in front of it.
    QPainterPath ground;
    ground.addRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
    QPainterPath soil;
    soil.addPolygon(QPolygonF({QPointF(0, 22), QPointF(31, 22), QPointF(31, 42), QPointF(64, 42), QPointF(64, 64),
                               QPointF(0, 64)}));
    p.setBrush(QColor(0xa8, 0x7a, 0x4a));
    p.drawPath(ground.intersected(soil));
    // The anchor, from the wall down into the ground behind it, with its
    // grouted body.
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 28), QPointF(8, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x60, 0x60, 0x60));
    p.save();
    p.translate(12, 38);
    p.rotate(-28.6);
    p.drawRoundedRect(QRectF(-7, -3, 14, 6), 3, 3);
    p.restore();
    // The wall, driven below the dug-out ground.
    p.setBrush(QColor(0x2f, 0x4f, 0x7f));
    p.drawRect(QRectF(29, 12, 6, 44));
    p.end();
    icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace pile::dialogs
