// The glue between the module's dialog templates (Qt Designer forms) and
// its dialog classes: a control's numeric id, finding a control by it,
// template sizes from dialog units and the translation of a form's
// captions.
#pragma once
#include <QRect>
#include <QString>

class QWidget;

namespace pile::dialogs {

// Dynamic properties every form carries: "ctrlId" on each control (-1 for
// a control without an id), "dlgId" on the form itself.
inline constexpr const char* kCtrlId = "ctrlId";
inline constexpr const char* kDlgId = "dlgId";

// The control's id, or -1 when it has none.
int CtrlId(const QWidget* control);
// The first descendant of the dialog (in creation order) with that id;
// null when there is none.
QWidget* FindControl(const QWidget* dialog, int id);

// Dialog units to pixels at the fixed base units 6 x 13, each value on its
// own, rounded half away from zero.
int DuToPxX(int du);
int DuToPxY(int du);
QRect DuRect(int x, int y, int width, int height);

// Captions are written as the templates write them, "&&" for a literal "&".
// Buttons and group boxes read them so; a label without a buddy shows its
// text as it is, so it gets the caption with the doubling undone.
QString LabelText(const QString& caption);

}  // namespace pile::dialogs

// Translates every caption of a window and its controls: the window title,
// the texts of labels and buttons and the titles of group boxes. Items of
// drop-down lists stay as they are.
void TXL_HWNDTranslate(const char* appKey, const char* domain, const char* section, QWidget* window);
