// What the variable definitions and the report data ask of the position
// that holds them; the position data object implements it.
#pragma once
#include "platform/docstore/TREEDOC.h"

class CTEVOParser;
class CVarDef;

class CReportOwner {
 public:
  virtual ~CReportOwner() = default;
  // The position document (borrowed from the host); 0 while there is none.
  virtual TD_HANDLE GetReportDocument() const = 0;
  // The position's own parser, where the report's results become variables.
  virtual CTEVOParser& GetReportParser() = 0;
  virtual CVarDef& GetReportVarDef() = 0;
};
