// Colours, fonts, metrics, text drawing and key codes for the grid on Qt.
#include "grid/GridPaint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <algorithm>

namespace pile::grid {

// The palette is read again on each call, so a theme change shows at the next paint. The Active
// group is used even when the window has lost focus, which keeps the colours steady. An index not
// listed here falls back to the plain window background.
COLORREF GetSysColor(int index) {
  const QPalette pal = QApplication::palette();
  QPalette::ColorRole role = QPalette::Window;
  switch (index) {
    case COLOR_WINDOW: role = QPalette::Base; break;
    case COLOR_WINDOWTEXT: role = QPalette::Text; break;
    case COLOR_HIGHLIGHT: role = QPalette::Highlight; break;
    case COLOR_HIGHLIGHTTEXT: role = QPalette::HighlightedText; break;
    case COLOR_BTNFACE: role = QPalette::Button; break;
    case COLOR_BTNSHADOW: role = QPalette::Dark; break;
    case COLOR_3DHIGHLIGHT: role = QPalette::Light; break;
    case COLOR_3DDKSHADOW: role = QPalette::Shadow; break;
    case COLOR_3DLIGHT: role = QPalette::Midlight; break;
    case COLOR_INFOTEXT: role = QPalette::ToolTipText; break;
    case COLOR_INFOBK: role = QPalette::ToolTipBase; break;
    default: break;
  }
  return FromQColor(pal.color(QPalette::Active, role));
}

// The three scroll bar measures share one style extent, so bars have the same thickness in both
// directions. An unlisted index yields 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
      return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    default:
      return 0;
  }
}

LOGFONT MessageFont() {
  LOGFONT lf;
  // A negative height is the pixel size itself for ToQFont, so this gives 12 pixels.
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  lf.lfFaceName = "DejaVu Sans";
  return lf;
}

namespace {

// Maps a face name onto one of three DejaVu families. The comparison runs on a trimmed, lower-case
// copy, so new table entries must be lower case to match; a name found in no table is returned as
// it was given.
QString FamilyOf(const std::string& face) {
  QString f = QString::fromStdString(face).trimmed().toLower();
  static const char* const sans[] = {"", "arial", "ms sans serif", "microsoft sans serif", "ms shell dlg",
                                     "ms shell dlg 2", "tahoma", "segoe ui", "verdana", "helvetica",
                                     "system", "dejavu sans", "symbol"};
  static const char* const serif[] = {"times new roman", "times", "dejavu serif"};
  static const char* const mono[] = {"courier new", "courier", "consolas", "lucida console", "dejavu sans mono"};
  for (const char* s : sans)
    if (f == QLatin1String(s)) return QStringLiteral("DejaVu Sans");
  for (const char* s : serif)
    if (f == QLatin1String(s)) return QStringLiteral("DejaVu Serif");
  for (const char* s : mono)
    if (f == QLatin1String(s)) return QStringLiteral("DejaVu Sans Mono");
  return QString::fromStdString(face);
}

// Centre wins when both centre and right are set, and left is what remains; DrawLine tests the
// flags in the same order.
Qt::Alignment HorzAlign(std::uint32_t format) {
  if (format & DT_CENTER) return Qt::AlignHCenter;
  if (format & DT_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// A wave below the base line y from x over w pixels, in the pen's colour,
// as text documents draw a wave underline.
void DrawWave(QPainter& p, int x, int y, int w) {
  if (w <= 0) return;
  const QFontMetrics fm = p.fontMetrics();
  const qreal base = y + std::max<qreal>(1.0, fm.underlinePos());
  const qreal half = std::max<qreal>(2.0, fm.height() / 8.0);  // half a period
  const qreal amp = half / 2.0;
  QPainterPath wave(QPointF(x, base));
  bool up = true;
  // Each step adds one curve of half a period, bulging up and down in turn. The last may run past
  // the text: with half = 3 and w = 10, steps start at 0, 3, 6 and 9, so the wave ends at 12.
  for (qreal at = x; at < x + w; at += half, up = !up)
    wave.quadTo(QPointF(at + half / 2, base + (up ? -amp : amp)), QPointF(at + half, base));
  // Saving the state keeps the antialiasing, brush and thin pen from leaking into text drawn
  // later. The empty brush stops drawPath from filling the bumps.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(p.pen().color(), 1.0));
  p.drawPath(wave);
  p.restore();
}

// One line of text at its alignment inside the pixel rectangle r, elided
// at the end when asked, clipped unless it fits.
void DrawLine(QPainter& p, const QRect& r, int top, QString s, std::uint32_t format, bool vcenter, bool wave) {
  const QFontMetrics fm = p.fontMetrics();
  int w = fm.horizontalAdvance(s);
  // Eliding must come before x is worked out, and w is measured again so that alignment uses the
  // shortened text.
  if ((format & DT_END_ELLIPSIS) && w > r.width()) {
    s = fm.elidedText(s, Qt::ElideRight, std::max(0, r.width()));
    w = fm.horizontalAdvance(s);
  }
  int x = r.left();
  // Text wider than r gets a negative offset when centred: width 50 and w = 70 start it 10 pixels
  // left of r, which the clip below then trims.
  if (format & DT_CENTER)
    x = r.left() + (r.width() - w) / 2;
  else if (format & DT_RIGHT)
    x = r.left() + r.width() - w;
  int y = top + fm.ascent();
  // Only the single-line path lets the flags move the text vertically; stacked lines keep the top
  // they were given. With r 20 high, a font height of 16 and an ascent of 12, centring puts the
  // base line at 2 + 12 = 14 below the top of r.
  if (vcenter) {
    if (format & DT_VCENTER)
      y = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
    else if (format & DT_BOTTOM)
      y = r.top() + r.height() - fm.descent();
  }
  // The edges are computed as left + width because QRect::right() is one pixel less. Text that
  // fits skips the cost of saving the painter and setting a clip.
  const bool fits = x >= r.left() && x + w <= r.left() + r.width() && y - fm.ascent() >= r.top() &&
                    y + fm.descent() <= r.top() + r.height();
  if (fits || (format & DT_NOCLIP)) {
    p.drawText(QPoint(x, y), s);
    if (wave) DrawWave(p, x, y, w);
    return;
  }
  p.save();
  // Intersecting keeps a clip already set by the caller in force.
  p.setClipRect(r, Qt::IntersectClip);
  p.drawText(QPoint(x, y), s);
  if (wave) DrawWave(p, x, y, w);
  p.restore();
}

}  // namespace

QFont ToQFont(const LOGFONT& lf) {
  QFont f(FamilyOf(lf.lfFaceName));
  int px = 12;
  // A negative height is used as the pixel size, a positive one is a cell height scaled to 86
  // percent with rounding, and zero keeps 12. For example, -16 gives 16, while 16 gives (1376 +
  // 50) / 100 = 14.
  if (lf.lfHeight < 0)
    px = -lf.lfHeight;
  else if (lf.lfHeight > 0)
    px = std::max(1, (lf.lfHeight * 86 + 50) / 100);  // the cell height holds the internal leading
  f.setPixelSize(px);
  // A weight of 0 leaves the default weight of the QFont alone; others are held to 100 through
  // 900.
  if (lf.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 100, 900)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  return f;
}

void FillWinRect(QPainter& p, const QRect& winRect, COLORREF c) {
  const QRect r = Px(winRect);
  if (r.width() > 0 && r.height() > 0) p.fillRect(r, ToQColor(c));
}

// Draws the border as four one-pixel strips that lie wholly inside the rectangle, without touching
// the painter's pen. A 10 by 5 rectangle at the origin has its bottom strip at y = 4 and its right
// strip at x = 9.
void FrameWinRect(QPainter& p, const QRect& winRect, COLORREF c) {
  const QRect r = Px(winRect);
  if (r.width() <= 0 || r.height() <= 0) return;
  const QColor q = ToQColor(c);
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), q);
  p.fillRect(QRect(r.left(), r.top() + r.height() - 1, r.width(), 1), q);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), q);
  p.fillRect(QRect(r.left() + r.width() - 1, r.top(), 1, r.height()), q);
}

// Horizontal and vertical lines include the start point and leave out the end point, as GDI's
// LineTo does. From x = 2 to 6 the pixels 2 to 5 are painted, from 6 to 2 the pixels 6 down to 3;
// equal points paint nothing.
void WinLine(QPainter& p, QPoint a, QPoint b, COLORREF c) {
  const QColor q = ToQColor(c);
  if (a.y() == b.y()) {
    if (a.x() < b.x())
      p.fillRect(QRect(a.x(), a.y(), b.x() - a.x(), 1), q);
    else if (a.x() > b.x())
      p.fillRect(QRect(b.x() + 1, a.y(), a.x() - b.x(), 1), q);
  } else if (a.x() == b.x()) {
    if (a.y() < b.y())
      p.fillRect(QRect(a.x(), a.y(), 1, b.y() - a.y()), q);
    else
      p.fillRect(QRect(a.x(), b.y() + 1, 1, a.y() - b.y()), q);
  } else {
    QPen old = p.pen();
    // Width 0 makes a cosmetic pen, one pixel wide under any painter transform.
    p.setPen(QPen(q, 0));
    p.drawLine(a, b);
    p.setPen(old);
  }
}

void DrawTextDT(QPainter& p, const QRect& winRect, const QString& text, std::uint32_t format, bool bWave) {
  const QRect r = Px(winRect);
  if ((r.width() <= 0 || r.height() <= 0) && !(format & DT_NOCLIP)) return;
  if (text.isEmpty()) return;
  // Single line is tested first, so it overrides word break when both are set; CalcTextRect keeps
  // the same precedence, so measuring and drawing agree.
  if (format & DT_SINGLELINE) {
    DrawLine(p, r, r.top(), text, format, true, bWave);
    return;
  }
  if (format & DT_WORDBREAK) {
    p.save();
    if (!(format & DT_NOCLIP)) p.setClipRect(r, Qt::IntersectClip);
    p.drawText(r, static_cast<int>(HorzAlign(format) | Qt::AlignTop) | Qt::TextWordWrap, text);
    p.restore();
    return;
  }
  const QFontMetrics fm = p.fontMetrics();
  QStringList lines = text.split(QLatin1Char('\n'));
  int top = r.top();
  for (QString& line : lines) {
    // Splitting at the line feed leaves the carriage return of a CR LF pair on the line, where it
    // would count as text.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // A line that starts inside the rectangle is still drawn, even if only partly visible. With
    // height 40 and lines of 16, lines start at 0, 16 and 32, and the one at 48 ends the loop.
    if (top >= r.top() + r.height()) break;
    DrawLine(p, r, top, line, format, false, bWave);
    top += fm.height();
  }
}

QSize CalcTextRect(const QFontMetrics& fm, const QString& text, std::uint32_t format, int widthLimit) {
  int flags = static_cast<int>(HorzAlign(format) | Qt::AlignTop);
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) flags |= Qt::TextWordWrap;
  if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
  // A limit of zero or less means no practical width limit, and the height is always open, so the
  // result can be larger than the caller's cell. The bound stays far below the int maximum,
  // leaving room for Qt's additions.
  const QRect br = fm.boundingRect(QRect(0, 0, widthLimit > 0 ? widthLimit : 0x7FFFFF, 0x7FFFFF), flags, text);
  return br.size();
}

// Turns a Qt key into a virtual key code, with 0 for keys that have no mapping here, such as
// punctuation. Shift does not alter letters: the C key gives 'A' + 2 = 'C' either way.
unsigned KeyCodeOf(const QKeyEvent* e) {
  const int k = e->key();
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, so the caller has to take the direction from the modifiers.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<unsigned>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<unsigned>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + static_cast<unsigned>(k - Qt::Key_F1);
  return 0;
}

unsigned CharCodeOf(const QKeyEvent* e) {
  // These keys are answered from the key itself, so their codes do not depend on the text that the
  // platform attaches to the event.
  switch (e->key()) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: break;
  }
  const QString t = e->text();
  if (t.isEmpty()) return 0;
  // Decoding to UCS-4 joins a surrogate pair into one code point, so U+1F600 comes back as
  // 0x1F600. Only the first code point is returned; 0 means no character, and DEL (0x7F) counts as
  // none.
  const QList<uint> ucs = t.toUcs4();
  if (ucs.isEmpty() || ucs.front() == 0x7F) return 0;
  return ucs.front();
}

}  // namespace pile::grid
