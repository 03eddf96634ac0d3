/*
 * Turns an argument vector into a Call and decides from it whether the program goes on. Read sorts
 * the arguments into operands, options and flags; it doesn't stop at a mistake but keeps the first
 * one as text in Call::fault. Settle then reads that Call: it answers help or version first, then
 * reports the option fault, then missing operands, then surplus ones. The fault texts are
 * fragments without program name or full stop, because WrongCall puts them into its own line.
 */
#include "apps/CommandLine.h"

#include <cstdio>
#include <cstdlib>

namespace pile::cli {

const std::string* Call::Option(std::string_view name) const {
  for (const auto& [n, value] : options)
    if (n == name) return &value;
  return nullptr;
}

Call Read(int argc, char** argv, std::initializer_list<ValueOption> known) {
  Call call;
  // Later faults are dropped, so the user sees the leftmost mistake, while reading goes on and a
  // "--help" further right still counts.
  const auto fault = [&call](std::string text) {
    if (call.fault.empty()) call.fault = std::move(text);
  };
  bool operandsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The size test makes a lone "-" and an empty argument operands.
    if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
      call.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      operandsOnly = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      call.help = true;
      continue;
    }
    if (arg == "--version") {
      call.version = true;
      continue;
    }
    // Without '=' this is npos, and substr(0, npos) gives the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // The bare forms were handled above, so a match here means a joined value such as "--help=1".
    if (name == "--help" || name == "-h" || name == "--version") {
      fault("'" + name + "' erwartet keinen Wert");
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& o : known)
      if (o.name == name) option = &o;
    if (!option) {
      fault("unbekannte Option '" + name + "'");
      continue;
    }
    std::string value;
    // A joined value may begin with "--" ("--grab=--x"). A separate one may not: in "--grab
    // --help" the index stays put and "--help" is read as its own argument in the next round.
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
      value = argv[++i];
    }
    if (value.empty()) {
      fault("'" + name + "' ohne " + std::string(option->value));
      continue;
    }
    // The value has been consumed by now, so a repeated "--grab b" doesn't leave "b" behind as an
    // operand.
    if (!option->repeatable && call.Option(name)) {
      fault("'" + name + "' zweimal angegeben");
      continue;
    }
    call.options.emplace_back(name, std::move(value));
  }
  return call;
}

std::string VersionLine(std::string_view program) {
  return std::string(program) + " (DlgPile for Linux) " PILE_VERSION;
}

bool AnswerHelpOrVersion(const Call& call, std::string_view program, std::string_view usage) {
  if (call.help) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
  } else if (call.version) {
    std::printf("%s\n", VersionLine(program).c_str());
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

int WrongCall(std::string_view program, std::string_view fault) {
  const std::string p(program);
  // A string_view need not end in a null byte, hence the explicit length for the fault and the
  // copy for the program name.
  std::fprintf(stderr, "%s: %.*s; Hilfe: %s --help\n", p.c_str(), static_cast<int>(fault.size()), fault.data(),
               p.c_str());
  return kWrongCall;
}

std::string SurplusOperand(const Call& call, std::size_t allowed) {
  return call.operands.size() > allowed ? "überzähliges Argument '" + call.operands[allowed] + "'" : std::string();
}

// With names {A, B, C} and one given, the loop starts at B and yields "B und C fehlen"; with two
// given it yields "C fehlt".
std::string MissingOperands(const std::vector<std::string_view>& names, std::size_t given) {
  std::string missing;
  for (std::size_t i = given; i < names.size(); ++i)
    missing += std::string(i == given ? "" : i + 1 == names.size() ? " und " : ", ") + std::string(names[i]);
  if (missing.empty()) return missing;
  return missing + (names.size() - given > 1 ? " fehlen" : " fehlt");
}

std::optional<int> Settle(const Call& call, std::string_view program, std::string_view usage,
                          const std::vector<std::string_view>& operands, bool more) {
  // Comes before the fault check, so "--help" next to a wrong option still prints the usage and
  // ends with 0.
  if (AnswerHelpOrVersion(call, program, usage)) return 0;
  std::string fault = call.fault;
  if (fault.empty()) fault = MissingOperands(operands, call.operands.size());
  if (fault.empty() && !more) fault = SurplusOperand(call, operands.size());
  if (fault.empty()) return std::nullopt;
  return WrongCall(program, fault);
}

std::string DisplayMissing() {
  // A variable that is set but empty counts as not set.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* v = std::getenv(name); v && *v) return {};
  return "weder DISPLAY noch WAYLAND_DISPLAY noch QT_QPA_PLATFORM ist gesetzt";
}

}  // namespace pile::cli
