// The grid's bridge to Qt painting: Windows colours and font records turned
// into QColor and QFont, system colours and metrics taken from the
// application's palette and style, text drawn by DrawText format bits, and
// Windows rectangles (right and bottom exclusive) turned into pixels.
#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "grid/GridDefs.h"

class QPainter;
class QFontMetrics;
class QKeyEvent;

namespace pile::grid {

inline QColor ToQColor(COLORREF c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline COLORREF FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

// System colour indices the grid and its cells ask for.
enum SysColor {
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_3DFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_3DSHADOW = 16,
  COLOR_3DHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
};
// The colour of the application's palette that plays that part.
COLORREF GetSysColor(int index);

// System metrics: scroll-bar sizes come from the application's style.
enum SysMetric { SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CXHSCROLL = 21 };
int GetSystemMetrics(int index);

// The message font of the desktop, pinned to DejaVu Sans so that layouts
// are the same on every machine.
LOGFONT MessageFont();
// A font record as a QFont: the usual Windows faces map to the DejaVu
// families, a negative height is the pixel size of the em.
QFont ToQFont(const LOGFONT& lf);

// Pixels covered by a Windows rectangle with the same four numbers (right
// and bottom exclusive). Cell rectangles keep their right and bottom as
// the last pixel (QRect's convention), so widening one by a pixel and
// filling it covers the whole cell.
inline QRect Px(const QRect& r) { return QRect(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top()); }
// A rectangle from its four Windows numbers.
inline QRect WinRect(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }
inline int WinWidth(const QRect& r) { return r.right() - r.left(); }
inline int WinHeight(const QRect& r) { return r.bottom() - r.top(); }

void FillWinRect(QPainter& p, const QRect& winRect, COLORREF c);
// The one-pixel frame just inside a Windows rectangle.
void FrameWinRect(QPainter& p, const QRect& winRect, COLORREF c);
// A one-pixel line from a to b without the end point; only horizontal and
// vertical lines are drawn.
void WinLine(QPainter& p, QPoint a, QPoint b, COLORREF c);

// Draws text inside a Windows rectangle by DrawText format bits: single
// line with horizontal and vertical alignment, end ellipsis, word break,
// line feeds when not single-line. The painter's font and pen are used.
// With bWave each line drawn gets a wavy underline in the pen's colour.
void DrawTextDT(QPainter& p, const QRect& winRect, const QString& text, std::uint32_t format, bool bWave = false);
// The size DrawText with DT_CALCRECT reports for a width limit (0: none).
QSize CalcTextRect(const QFontMetrics& fm, const QString& text, std::uint32_t format, int widthLimit);

// Page Up, Page Down, End, Home and the four arrows.
inline bool IsNavigationKey(unsigned vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }

// The Windows key code of a key event (0 when the key has none) and the
// character it types (0 when none), as WM_KEYDOWN and WM_CHAR carry them.
unsigned KeyCodeOf(const QKeyEvent* e);
unsigned CharCodeOf(const QKeyEvent* e);

}  // namespace pile::grid
