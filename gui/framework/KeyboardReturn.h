// After a dialog closes, the keyboard goes back to the window it was
// opened over. A window manager does that on a desktop; on a display
// without one no window would have the keyboard, and neither the window's
// keys nor its shortcuts (Ctrl+S, F1) would work until a click brought it
// forward.
#pragma once

namespace pile::dialogs {

// While on, every modal window of the application that closes hands the
// keyboard back: to the window it was opened over (its parent's window,
// else the one active when it opened), where the control that had the
// focus, or the one given it meanwhile (a jump to an input), has it again.
// Nothing is done when another window took the keyboard or another dialog
// above that window is open.
void KeepKeyboardAfterDialogs(bool on);

}  // namespace pile::dialogs
