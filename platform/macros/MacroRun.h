// The macro host: the engineer's own functions for report formulas and the
// document events of a report, written in Lua 5.4 and run in a sandbox.
//
// One Lua state per session, opened with the base library (without dofile,
// loadfile, load and require), math, string, table and utf8; nothing that
// reaches files, processes or the environment.
//
// Limits hold whatever the script does. A session's memory is capped at
// 64 MiB while its code runs (the host's own steps between runs, a name,
// the arguments, the results, are not refused: Lua would end the program
// for them) and every run of its code (a load, its compiling included, or
// a call) ends after 10 s, and all runs of one command (CommandBudget)
// after 30 s together; all runs of one session (a document's macros) share
// that time too: once they have spent it, they do not run again (see
// CommandBudget). A run ends however it spends its time: the time is
// looked at every 64 calls of a function (a library function's own calls
// of a comparator, a metamethod or an iterator included), every 1000
// instructions (fewer while the session holds long strings, which one
// instruction, a comparison, may walk whole), before every 4 KiB of a text
// being compiled and in the allocator, and every library function that
// walks a length or count in C without such a call is counted before it
// starts: a call whose work exceeds its budget (10^8 steps) is refused at
// once, so that no single call outlasts a run's time: string.rep,
// table.move and table.concat over their counts and lengths, table.insert,
// table.remove and table.sort over the table's length, which they ask for
// once (a __len cannot pass the count with one answer and walk another);
// the other functions work in proportion to their text, their result or
// the stack, which the caps bound. Macro code runs under the C locale:
// strings compare in byte order. A run that hits a limit stops, with the
// error "Makro 'NAME' abgebrochen: " and the limit, e.g.
// "Zeitüberschreitung im Makro (Grenze 10 s)", which also goes to the log
// (pile::choice::Log); the sandbox's pcall and xpcall pass such a stop on
// instead of catching it. An error the macro raises and does not catch is
// its call's error and goes to the log too: "Makro 'NAME' fehlgeschlagen:
// " and the message (cut and cleaned as printed lines are). A search
// (find, match, gmatch, gsub) that Lua's backtracking matcher could not
// finish within 10^9 steps on its text (PatternCost.h; gsub's replacement
// text counted once per possible match) is refused before it starts with
// an error of the call, "Suchmuster zu aufwendig für eine Zeichenkette
// dieser Länge (Grenze 1000000000 Schritte)", which the macro may catch.
// Finalisers (__gc) are refused, since Lua runs them where no limit can
// stop them; so is precompiled code. A macro text or file that does not
// load (its syntax, a refusal) says so in the log: "Makro 'NAME' nicht
// geladen: " and why. print and warn write lines into the log, "Makro
// 'NAME': text" (cut at 500 bytes, control characters but the tab as
// blanks), at most 100 per run: the next one stops the run.
//
// Statements given to MACRORUN_Execute are never run as code: only the two
// forms the module builds are read,
//     name
//     name( a, b, ...)      with numbers or double-quoted strings (\" and \\)
// and the function of that name is called with the arguments (a whole
// number as a Lua integer). The name is compared without regard to case,
// through an index of the functions' names: a spelling it gives serves
// while a function is under it, however much macro code ran since; a name
// it cannot serve walks the globals again, once after macro code ran (the
// walk a run of its own, within the time). A
// missing event routine (OnInitDocument, OnExitDocument,
// OnStartCalculation, OnEndCalculation) succeeds silently; any other
// missing name gives 0.0 and "Funktion '%s' nicht gefunden".
//
// Results: a number or boolean is the value; a string is the value when it
// reads as a number, else the value is 0.0 and the string the text result;
// a second string result is the text result.
//
// Handles carry a generation: an ended or unknown handle is refused (the
// call does nothing, Execute gives 0.0). All calls belong to one thread.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using MACRO_SESSION = std::uint64_t;  // 0 is never a live session

MACRO_SESSION MACRORUN_StartSession();
void MACRORUN_EndSession(MACRO_SESSION session);
// Drops all loaded code: the session starts afresh.
void MACRORUN_ClearSession(MACRO_SESSION session);
// Loads and runs a macro file (defining its functions). A missing file is
// empty; a file that is not UTF-8 is read as Windows-1252. Its errors are
// left for MACRORUN_GetLastError.
void MACRORUN_LoadMacroFile(MACRO_SESSION session, const std::string& path);
// The same for a macro text (the document's own macro).
void MACRORUN_AddMacro(MACRO_SESSION session, std::string_view text);
// The error of the last load or call, empty after success; `line` (1 upward)
// and `col` where it lies, -1 when unknown. Either pointer may be null.
std::string MACRORUN_GetLastError(MACRO_SESSION session, int* line, int* col);
double MACRORUN_Execute(MACRO_SESSION session, std::string_view statement);
// The text result of the last call; empty when it had none.
std::string MACRORUN_GetStrResult(MACRO_SESSION session);
// Lets the engineer edit a macro text, showing `message` (may be null or
// empty) and the caret at line/col when they are not negative. Cancel, or
// no editor window in this process, gives `text` back unchanged.
std::string MACRORUN_EditMacro(MACRO_SESSION session, const std::string& text, const char* message, int line,
                               int col);

namespace pile::macros {

// The editor window behind MACRORUN_EditMacro, installed by the window
// layer (pile_macros_qt). Nothing when the engineer cancels.
class Editor {
 public:
  virtual ~Editor() = default;
  virtual std::optional<std::string> Edit(const std::string& text, const std::string& message, int line, int col) = 0;
};

// Installs the editor (not owned; null for none); returns the previous one.
Editor* SetEditor(Editor* editor);

// The time one run of macro code may take (10 s); returns the previous
// limit. Tests shorten it.
std::chrono::milliseconds SetTimeLimit(std::chrono::milliseconds limit);

// One command of the module (a calculation, an opening, a closing) shares
// one time for all its macro runs: each run ends by the command's deadline
// as well as its own, and once the command's time is spent every further
// run is skipped, with the error "Makro 'NAME' übersprungen: " and the
// limit; the first skip of a command is logged. Scopes nest: the outermost
// one counts. The runs of one session share the same time once more,
// however many commands follow: a run ends when the session has spent it
// ("Zeit für Makros dieses Dokuments aufgebraucht"), and from then on the
// session's runs are skipped, through MACRORUN_ClearSession too; the first
// skip of a session is logged ("Weitere Makros dieses Dokuments
// übersprungen: "). A window's document so costs at most one command's
// macro time.
class CommandBudget {
 public:
  CommandBudget();
  ~CommandBudget();
  CommandBudget(const CommandBudget&) = delete;
  CommandBudget& operator=(const CommandBudget&) = delete;
};

// The time all macro runs of one command may take (30 s); returns the
// previous limit. Tests shorten it.
std::chrono::milliseconds SetCommandTimeLimit(std::chrono::milliseconds limit);

// The number of live sessions (tests check that none is left behind).
int LiveSessionCount();

}  // namespace pile::macros
