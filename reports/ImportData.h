// A value taken over from another position of the project and its lookup
// in that position's "exports".
#pragma once
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"

class CImportData {
 public:
  class ImpVal {
   public:
    ImpVal() = default;
    // Copies carry the five stored fields, never the message.
    ImpVal(const ImpVal& other);
    ImpVal& operator=(const ImpVal& other);

    std::string varPath;  // "Pos12\Lasten\Summe": position, then description steps
    std::string desc;
    std::string varName;
    double value = 0.0;
    std::string unit;
    std::string message;  // why the last take-over failed; never stored

    // The name the value is defined under: the groups of its path (each
    // with its backslash), then its variable name. A parser variable's
    // name is the last part, so formulas use the plain variable name.
    std::string DefinedName() const;
  };

  // Splits a value path at its backslashes: the position name, then the
  // description steps.
  static void SplitImportPath(const std::string& varPath, std::string& position, std::vector<std::string>& steps);

  // Refreshes value and unit from the source position, which is opened
  // beside `ownDoc`'s file (a name that could leave that folder is
  // refused). 0 done or nothing to do, 1 source missing, 2 value missing;
  // on failure value and unit stay and `message` says why.
  static int UpdateValue(ImpVal& value, TD_HANDLE ownDoc);
};
