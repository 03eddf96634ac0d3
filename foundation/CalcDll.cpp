// Finding and calling the solver routine.
#include "foundation/CalcDll.h"
#include "foundation/TranslatedFormat.h"

#include <strings.h>

#include <cctype>

#include <fmt/printf.h>

#include "platform/choice/Choice.h"
#include "platform/translate/TXL.h"

namespace {

constexpr const char* kHostProgram = "fermo2005.exe";

std::string Tr(const char* text) { return pile::Translate("fermo_i_common", "CalcDLL", text); }

void Show(const std::string& text) { pile::choice::MessageBox(text, "", pile::choice::MB_OK); }

template <typename... Args>
std::string Message(pile::PrintfFormat<Args...> german, const Args&... args) {
  return pile::FormatTranslated("fermo_i_common", "CalcDLL", german, args...);
}

}  // namespace

CCalcDLL::CCalcDLL(const std::string& libraryName, const std::string& routineName) {
  if (strcasecmp(libraryName.c_str(), kHostProgram) == 0) {
    // Nothing is shown here: a routine the host does not offer is reported
    // by the call, once.
    m_pRoutine = reinterpret_cast<CALC_ROUTINE>(pile::process::FindInProgram(routineName.c_str()));
    return;
  }
  m_hLibrary = pile::process::Library::Open(libraryName);
  if (!m_hLibrary.IsOpen()) {
    Show(Message("Die dll '%s' wurde nicht gefunden!", libraryName));
    return;
  }
  m_pRoutine = reinterpret_cast<CALC_ROUTINE>(m_hLibrary.Symbol(routineName.c_str()));
  if (!m_pRoutine)
    Show(Message("Die Funktion '%s' in der dll '%s' wurde nicht gefunden!", routineName, libraryName));
}

CCalcDLL::~CCalcDLL() = default;

void CCalcDLL::Calc(TD_HANDLE document, int flag) {
  if (!m_pRoutine) {
    Show(Tr("Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht gerechnet werden!"));
    return;
  }
  // The host's routine runs under the same catch-all: an exception must not
  // leave the module.
  try {
    m_pRoutine(document, flag);
  } catch (...) {
    Show(Tr("Fehler in der Rechenroutine."));
  }
}
