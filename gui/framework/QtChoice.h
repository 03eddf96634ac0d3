// The handler of blocking choices for a program with windows: message
// boxes as QMessageBox, the folder chooser, the self-closing information
// ("CShortInfoDlg"), every question and its answer logged. Another modal
// dialog of the module that has no window of its own here shows its text
// and then gets the answer of a run without a user.
#pragma once
#include "platform/choice/Choice.h"

namespace pile::dialogs {

class QtChoiceHandler : public pile::choice::Handler {
 public:
  pile::choice::Answer Ask(const pile::choice::Question& question) override;
};

// The module's one handler.
QtChoiceHandler& TheQtChoiceHandler();

}  // namespace pile::dialogs
