// The file chooser of the choice service: an open or save dialog with a
// filter, a default suffix and a start folder. As for the other blocking
// choices, the window layer installs a handler that shows a real dialog,
// tests install one that answers from a script, and without one the run is
// non-interactive: the choice is cancelled and logged.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pile::choice {

struct FileQuestion {
  bool save = false;         // a save dialog (else an open dialog)
  std::string title;
  std::string filter;        // as the system writes it: "Text|*.a;*.b|Alle|*.*||"
  std::string defaultSuffix; // "ttp", "*.ttp" or ".ttp": appended to a name without one
  std::string startFolder;
  std::string fileName;      // preset name, may be empty
  bool overwritePrompt = false;
};

// "Name|*.a;*.b||" as name filters of a file dialog: "Name (*.a *.b)".
std::vector<std::string> NameFilters(const std::string& filter);
// The suffix without "*" and ".": "ttp".
std::string BareSuffix(const std::string& suffix);

class FileHandler {
 public:
  virtual ~FileHandler() = default;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::string> AskFile(const FileQuestion& question) = 0;
};

// Installs the handler for the process (not owned); nullptr returns to the
// non-interactive default. Returns the previous one.
FileHandler* SetFileHandler(FileHandler* handler);
FileHandler* CurrentFileHandler();

// Asks `handler`, else the installed one, else answers as a run without a
// user. A chosen name without a suffix gets the default suffix.
std::optional<std::string> ChooseFile(const FileQuestion& question, FileHandler* handler = nullptr);

}  // namespace pile::choice
