// The one look every window of the module is shown in, by the host program
// and in the tests' pictures: Fusion style, its standard palette and
// DejaVu Sans at 12 pixels; Qt's own texts in German, and the German
// locale, so that the dialogs Qt draws itself (file dialogs, message-box
// buttons, the edit menus of text fields) speak the module's language;
// every message box titled alike.
#pragma once
#include <QMessageBox>

class QFileDialog;
class QWidget;

namespace pile::dialogs {

void ApplyPinnedLook();

// A file dialog (Qt's own, not the desktop's) with its details: the dates
// and sizes in the application's locale (QLocale's default, German under
// the pinned look) rather than the system's, a ".kvx" file's type
// "Position", every column as wide as its texts. Before the dialog shows.
void ShowFileDetails(QFileDialog& dialog);

// Gives a message box the one title every box has: what it is (`kind`:
// "Fehler", "Warnung", "Frage", "Hinweis") and the position's window it
// speaks for, the window that owns the one it is shown over (its parent),
// dialogs and preview included ("Warnung – Wand.kvx – Spundwand"); the
// kind alone without a window. The box is made wide enough for a window
// manager's title bar to show the title whole. Once its icon, texts and
// buttons are set; returns the title.
QString TitleBox(QMessageBox& box, QMessageBox::Icon kind);

}  // namespace pile::dialogs
