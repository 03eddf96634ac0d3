// The one look every window of the module is shown in, by the host program
// and in the tests' pictures: Fusion style, its standard palette and
// DejaVu Sans at 12 pixels; Qt's own texts in German, and the German
// locale, so that the dialogs Qt draws itself (file dialogs, message-box
// buttons, the edit menus of text fields) speak the module's language.
#pragma once

class QFileDialog;

namespace pile::dialogs {

void ApplyPinnedLook();

// A file dialog (Qt's own, not the desktop's) with its details: the dates
// and sizes in the application's locale (QLocale's default, German under
// the pinned look) rather than the system's, a ".kvx" file's type
// "Position", every column as wide as its texts. Before the dialog shows.
void ShowFileDetails(QFileDialog& dialog);

}  // namespace pile::dialogs
