// The file chooser for a program with windows: a non-native QFileDialog
// (object name "FileDialog", so tests can drive it) built from a question
// of the choice service.
#pragma once
#include <optional>
#include <string>

#include "platform/choice/FileChoice.h"

class QFileDialog;

namespace pile::dialogs {

// Sets up `dlg` as the question asks: open or save, name filters, default
// suffix, start folder and preset name, non-native.
void PrepareFileDialog(QFileDialog& dlg, const pile::choice::FileQuestion& question);

class QtFileChoiceHandler : public pile::choice::FileHandler {
 public:
  std::optional<std::string> AskFile(const pile::choice::FileQuestion& question) override;
};

// The installed file handler (a test's script), else the real dialog.
std::optional<std::string> AskFile(const pile::choice::FileQuestion& question);

}  // namespace pile::dialogs
