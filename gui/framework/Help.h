// Help for the engineer: a help file of the program folder at a topic (at
// its start for none), or a document below the program root, opened with
// the desktop's opener.
// Where it is not installed (or cannot be opened), a message says so, as
// often as it is asked for; the log names every request. `from`: the
// window asking.
#pragma once
#include <string>

class QWidget;

namespace pile::dialogs {

void ShowHelp(QWidget* from, const std::string& file, const std::string& topic);
void ShowHelpDocument(QWidget* from, const std::string& relativePath);

}  // namespace pile::dialogs
