// Starting helper programs, loading libraries and the shell's "open", for a
// system whose texts name Windows programs and libraries.
//
// Libraries. A name from the suite's files is resolved to one absolute path
// and handed to dlopen, so the loader's search path (LD_LIBRARY_PATH, the
// cache, the system folders) is never asked:
//   - a stored path is converted first ("\" to "/", a drive letter dropped);
//   - a file name "X.dll" (any case of ".dll") is the shared object
//     "libX.so" in the same folder ("TREEDOC.dll" is "libTREEDOC.so");
//   - any other name ("libX.so", "X.so", ...) is taken as given;
//   - a name without a folder, or with a relative one, lies below the
//     program folder (pile::env::ProgramDir()); an absolute path stays.
//
// Programs. Nothing goes through a shell: a command line is split into an
// argument vector by the rules of the Windows C runtime (below), and the
// program is started with posix_spawn. The program name is looked up as:
//   - with a folder part (a "/" or "\"): that path, converted like a stored
//     path; "X.exe" tries "X" first, then "X.exe";
//   - without: the program folder first, then each folder of PATH (empty
//     entries, which would mean the current folder, are skipped); in each
//     folder "X" first, then "X.exe" for a name "X.exe".
// A candidate counts when it is a regular file the process may execute.
// Windows show modes have no meaning here and are not taken.
//
// The shell's "open" runs the opener (PILE_OPEN_COMMAND when set, else
// "xdg-open") with the file as its one argument, found like any program.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pile::process {

// ---- Command lines --------------------------------------------------------

// Splits a command line as the Windows C runtime builds argv:
//   - arguments are separated by blanks and tabs outside quotes;
//   - the first argument (the program) ends at the first blank or tab outside
//     quotes; quotes in it only group and are dropped, backslashes are plain;
//   - in the others, 2n backslashes before a quote give n backslashes and the
//     quote opens or closes a quoted part; 2n+1 backslashes before a quote give
//     n backslashes and a literal quote; backslashes before anything else stay;
//   - inside a quoted part, two quotes give one literal quote.
// So "a \"b c\" d" gives {a, b c, d} and kat="x y" gives {kat=x y}.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// ---- Programs ---------------------------------------------------------------

// The executable a program name stands for (rules above). Empty when none
// is found; then `error` (when given) holds ENOENT or EACCES.
std::filesystem::path FindProgram(std::string_view name, int* error = nullptr);

// A started program.
struct Started {
  pid_t pid = -1;
  int error = 0;  // errno-style code when the start failed
  explicit operator bool() const { return pid > 0; }
};

// Starts argv[0] (found by FindProgram) with the arguments, the caller's
// environment and current folder; descriptors above 2 are not inherited,
// signal dispositions and the signal mask start at their defaults.
// With `workingFolder` not empty the program starts in that folder; with
// `silent` its standard input, output and error are /dev/null.
Started Start(const std::vector<std::string>& argv, const std::filesystem::path& workingFolder = {},
              bool silent = false);

// Waits without limit for the program's end and collects it. The exit code;
// a program ended by a signal gives 128 + the signal number; -1 when the
// process is not a child of this one.
int Wait(pid_t pid);

// Waits at most `timeoutMs` (negative: without limit). When the program has
// ended it is collected and its exit code returned; otherwise nothing.
std::optional<int> WaitFor(pid_t pid, int timeoutMs);

// True when the program has ended; it is not collected, so its id stays
// reserved until Wait, WaitFor or CollectInBackground.
bool HasEnded(pid_t pid);

// Collects the program when it ends, without blocking the caller (a
// detached thread waits for it), so no ended child is left behind.
void CollectInBackground(pid_t pid);

struct RunResult {
  bool started = false;
  int exitCode = 0;
  int error = 0;  // errno-style code when not started
};

// Start and Wait.
RunResult RunAndWait(const std::vector<std::string>& argv, const std::filesystem::path& workingFolder = {});

// Start and CollectInBackground; 0 when started, else the error code.
int RunNoWait(const std::vector<std::string>& argv, bool silent = false);

// The system's reason for an errno-style code, in German where a user
// meets it (SystemReason).
std::string ErrorText(int error);

// Opens a file with the desktop's opener (see above); does not wait. The
// opener outlives its caller, so what it says goes nowhere. 0 when the
// opener was started, else the error code.
int OpenWithShell(const std::filesystem::path& file);

// True where a desktop session runs (DISPLAY or WAYLAND_DISPLAY set), the
// only place an opener can show a file.
bool HasDesktopSession();

// ---- Libraries --------------------------------------------------------------

// The absolute path a library name stands for (rules above).
std::filesystem::path ResolveLibraryPath(std::string_view name);

// A loaded library, released when the object goes.
class Library {
 public:
  Library() = default;
  ~Library();
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads the library that `name` stands for, with every symbol bound at
  // once. On failure the result is not open and `error` (when given) holds
  // the loader's reason.
  static Library Open(std::string_view name, std::string* error = nullptr);

  bool IsOpen() const { return handle_ != nullptr; }
  // An exported symbol of this library (or its dependencies); null when none.
  void* Symbol(const char* name) const;
  void Close();

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// A routine exported by the running program or a library loaded with global
// scope (dlsym with RTLD_DEFAULT); null when none. Files of the suite once
// named such routines by their address: a name that reads as a hexadecimal
// number ("1A2B3C", "0x1a2b3c") is refused, so an address read from a file
// is never called.
void* FindInProgram(const char* name);

}  // namespace pile::process
