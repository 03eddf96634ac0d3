// Help for the engineer: a help file of the program folder at a topic (at
// its start for none), or a document below the program root, opened with
// the desktop's opener.
// Where it is not installed (or cannot be opened), a message says so, as
// often as it is asked for; the log names every request. `from`: the
// window asking.
// A window without help of its own (a message box, a list, a question)
// answers F1 with the help of the window it is opened over, as F1 there
// would.
#pragma once
#include <string>

class QWidget;

namespace pile::dialogs {

void ShowHelp(QWidget* from, const std::string& file, const std::string& topic);
void ShowHelpDocument(QWidget* from, const std::string& relativePath);

// The help of the window `window` is opened over (its parent's window):
// what F1 gives there, where its keyboard is, or further down where that
// window has no help either. False when no window below has help.
bool ShowHelpOfOwner(const QWidget* window);

// While on, F1 in a modal window of the application that nothing in it
// takes (a message box, Qt's file dialog, a question of the host program)
// gives the help of the window it is opened over; in the message of a
// help not installed it does nothing more.
void PassHelpKeyToOwners(bool on);

}  // namespace pile::dialogs
