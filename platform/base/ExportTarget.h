// One variant a position can be exported to: the record of the host's
// "vecExportToStruct" list (module code, variant code). The host, the module
// and every host program share it.
#pragma once
#include <string>
#include <vector>

struct ExportTarget {
  std::string module;
  std::string variant;
};
using vecExportToStruct = std::vector<ExportTarget>;
