// Windows on the engineer's screen, their frames counted. A window manager
// frames a window only once it shows it: what depends on the frame runs
// when the window is first shown on the screen. Without a window manager
// there is no frame. Shared with the host program and the report viewer.
#pragma once
#include <QSize>
#include <functional>

class QIcon;
class QWidget;

namespace pile::dialogs {

// Runs `then` once, when `window` is first shown on the screen (exposed):
// by then the window manager has framed it.
void WhenFramed(QWidget* window, std::function<void()> then);
// The size the frame adds to `window` (none before it is framed).
QSize FrameSize(const QWidget* window);
// `window` as large as `wanted` (its inside) where that fits its screen's
// free area with the frame, else as large as fits, and wholly on it; again
// once it is framed.
void FitOnScreen(QWidget* window, QSize wanted);

// The program's picture, for the title bars and the task bar: a sheet
// pile wall with its anchor, in the ground.
QIcon ProgramIcon();

}  // namespace pile::dialogs
