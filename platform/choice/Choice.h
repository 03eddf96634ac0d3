// Blocking choices without a window system.
// Whatever would stop and ask the user (a message box, the folder chooser,
// a modal dialog with a few answers) is a Question handed to the current
// Handler. The window layer installs one that shows real dialogs; tests
// install one that answers from a script; with none installed the run is
// non-interactive: the question gets its cancel-like answer and is logged,
// so a calculation from the command line never waits for anybody.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace pile::choice {

// Button sets and icons of a message box, and its answers, with the values
// the system's texts and callers use.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// What the folder chooser is asked for (the shell's BIF_ values): only
// folders of the file system (OK is off while the folder chosen is none),
// a status line the caller writes, only file-system ancestors (below the
// root anyway, so nothing more here).
inline constexpr unsigned BIF_RETURNONLYFSDIRS = 0x1;
inline constexpr unsigned BIF_STATUSTEXT = 0x4;
inline constexpr unsigned BIF_RETURNFSANCESTORS = 0x8;

// The folder chooser while it is shown, as its caller reaches it.
class FolderChooser {
 public:
  virtual void EnableOK(bool enable) = 0;
  // False for a folder the chooser does not show.
  virtual bool SetSelection(const std::string& folder) = 0;
  // Shown only with BIF_STATUSTEXT.
  virtual void SetStatusText(const std::string& text) = 0;

 protected:
  ~FolderChooser() = default;
};

enum class Kind {
  Message,  // a message box: `type` holds the MB_ flags
  Folder,   // the folder chooser: `folder` holds the start folder
  Dialog,   // a modal dialog of the module: `dialog` names it
};

struct Question {
  Kind kind = Kind::Message;
  std::string text;
  std::string caption;
  unsigned type = MB_OK;
  std::string folder;
  std::string dialog;
  // How long a self-closing dialog stays (milliseconds; 0: until answered).
  int displayMs = 0;
  // What a non-interactive run answers.
  int nonInteractiveAnswer = IDOK;
  // The folder chooser: its BIF_ flags, and whom it tells once it is shown
  // and whenever the folder chosen changes (then OK is already set by the
  // flags: the caller may turn it off).
  unsigned folderFlags = 0;
  // The window the folder chooser is shown over (not owned; the window
  // layer takes it only when it is one of its live windows, else the
  // active window).
  void* owner = nullptr;
  std::function<void(FolderChooser&)> folderOpened;
  std::function<void(FolderChooser&, const std::string& folder)> folderChanged;
};

struct Answer {
  int code = IDCANCEL;
  std::string folder;  // the chosen folder when code is IDOK
};

class Handler {
 public:
  virtual ~Handler() = default;
  virtual Answer Ask(const Question& question) = 0;
};

// Installs the handler for the process (not owned); nullptr returns to the
// non-interactive default. Returns the previous one.
Handler* SetHandler(Handler* handler);
Handler* CurrentHandler();

// Where non-interactive answers are logged; by default standard error.
void SetLogSink(std::function<void(const std::string&)> sink);
void Log(const std::string& line);
// Where the record of what the user already saw goes (a box answered, the
// help opened or told missing): a log file, never standard error, which
// keeps to what the engineer can act on. Nowhere until a sink is set.
void SetRecordSink(std::function<void(const std::string&)> sink);
void Record(const std::string& line);

// The answer a message box of this type gets when nobody can be asked:
// OK for a plain box, otherwise cancel, no or abort.
int CancelLikeAnswer(unsigned type);

// A message box: returns IDOK, IDCANCEL, IDYES, ...
int MessageBox(const std::string& text, const std::string& caption, unsigned type);

// The folder chooser: the chosen folder, or nothing when cancelled. A
// question with flags or listeners is filled in by the caller
// (Kind::Folder; text the title, folder the start folder).
std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder);
std::optional<std::string> ChooseFolder(const Question& question);

// A modal dialog of the module, identified by `dialog`; the caller says
// which answer a run without a user gets.
int AskDialog(const std::string& dialog, const std::string& text, int nonInteractiveAnswer, int displayMs = 0);

}  // namespace pile::choice
