// The loader of the solver and report routines: finds a routine by name in a
// solver library or in the host program, calls it with a position document
// under a catch-all, and releases the library again.
//
// The library name "fermo2005.exe" (any case) stands for the host program:
// nothing is loaded and the routine is the one the running program exports
// under that name. A routine name that reads as a hexadecimal number is
// refused there: an address from a text file is never called. Nothing is
// shown at construction in this branch; a routine it lacks is reported when
// it is called. Any other library name is loaded as the process layer
// resolves it ("X.dll" is libX.so in the program folder).
#pragma once
#include <cstdint>
#include <string>

#include "platform/process/Process.h"
#include "platform/docstore/TREEDOC.h"

extern "C" {
// A solver or report routine: the position's document and a flag; its result
// is not used.
typedef void (*CALC_ROUTINE)(TD_HANDLE document, int flag);
}

class CCalcDLL {
 public:
  // Finds the routine; a missing library, or a routine missing from a loaded
  // library, is reported at once.
  CCalcDLL(const std::string& libraryName, const std::string& routineName);
  virtual ~CCalcDLL();
  CCalcDLL(const CCalcDLL&) = delete;
  CCalcDLL& operator=(const CCalcDLL&) = delete;

  // Calls the routine on this thread, without time limit. Without a routine,
  // or when the routine throws, the user is told and the call returns.
  void Calc(TD_HANDLE document, int flag);

  bool HasRoutine() const { return m_pRoutine != nullptr; }

 private:
  pile::process::Library m_hLibrary;
  CALC_ROUTINE m_pRoutine = nullptr;
};
