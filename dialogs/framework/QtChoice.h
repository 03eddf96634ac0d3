// The handler of blocking choices for a program with windows: message
// boxes as QMessageBox, the folder chooser, the file chooser (a Qt file
// dialog of its own, not the desktop's, so tests can drive it), the self-closing information
// ("CShortInfoDlg"), every question and its answer logged. Another modal
// dialog of the module that has no window of its own here shows its text
// and then gets the answer of a run without a user.
#pragma once
#include <QStringList>

#include "Choice.h"

namespace pile::dialogs {

class QtChoiceHandler : public pile::choice::Handler {
 public:
  pile::choice::Answer Ask(const pile::choice::Question& question) override;
};

// "a|b||" pairs of description and patterns as Qt name filters.
QStringList FileNameFilters(const std::string& filter);

// The module's one handler.
QtChoiceHandler& TheQtChoiceHandler();

}  // namespace pile::dialogs
