// What every program of the project does with its command line before its
// own work: "--help" and "--version" anywhere, answered on standard output
// with status 0; a wrong call named in one German line that points to
// "--help", with status 2 (kWrongCall).
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pile::cli {

inline constexpr int kWrongCall = 2;

// An option that takes a value, with what its value is ("Ordner": a call
// without it reads "'--grab' ohne Ordner"); given twice it is a fault
// unless it is `repeatable`.
struct ValueOption {
  std::string_view name, value;
  bool repeatable = false;
};

struct Call {
  bool help = false, version = false;
  std::vector<std::string> operands;
  std::vector<std::pair<std::string, std::string>> options;  // name, value; in the call's order
  std::string fault;  // the first fault of the call's options, "" when none

  // The value of an option given, or nullptr.
  const std::string* Option(std::string_view name) const;
};

// Reads the arguments. "--help" ("-h") and "--version" count anywhere
// before a "--", after which every argument is an operand (a file named
// "-x"). An option's value follows it ("--grab DIR") or is joined to it
// ("--grab=DIR"); a value that starts with "--" is taken for a missing one.
// "--help" and "--version" take none ("--help=1" is a fault).
Call Read(int argc, char** argv, std::initializer_list<ValueOption> options = {});

// "JoinPdf (DlgPile for Linux) 1.0"
std::string VersionLine(std::string_view program);

// Answers a call that asks for the usage or the version on standard
// output; false when it asks for neither.
bool AnswerHelpOrVersion(const Call& call, std::string_view program, std::string_view usage);

// The fault of a wrong call on standard error, as one line that points to
// the usage: "pilehost: unbekannter Befehl 'x'; Hilfe: pilehost --help".
// Returns kWrongCall.
int WrongCall(std::string_view program, std::string_view fault);

// "überzähliges Argument 'b.kvx'" for the first operand beyond `allowed`,
// "" when there is none.
std::string SurplusOperand(const Call& call, std::size_t allowed);

// The operands named in `names` from the `given`-th on, as missing:
// "Zieldatei fehlt", "Variante und Zieldatei fehlen"; "" when none is.
std::string MissingOperands(const std::vector<std::string_view>& names, std::size_t given);

// How a call ends before the program's work: 0 after answering --help or
// --version, kWrongCall after naming a fault of its options, a missing
// operand (the operands it needs named in `operands`) or one too many
// (unless the last may be repeated: `more`); nothing when the program goes
// on with its work.
std::optional<int> Settle(const Call& call, std::string_view program, std::string_view usage,
                          const std::vector<std::string_view>& operands, bool more = false);

// Why a program cannot open a window: "weder DISPLAY noch WAYLAND_DISPLAY
// noch QT_QPA_PLATFORM ist gesetzt"; "" when one of them names a display.
std::string DisplayMissing();

}  // namespace pile::cli
