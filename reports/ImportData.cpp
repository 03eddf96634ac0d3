// Taken-over values: copying, the lookup in the source's "exports", and
// the runner of the warning about those no longer found.
#include "reports/ImportData.h"

#include "platform/choice/Choice.h"
#include "reports/ImpValWarning.h"
#include "platform/base/Installed.h"
#include "progdb/ProjectPosition.h"
#include "foundation/TranslatedFormat.h"

CImportData::ImpVal::ImpVal(const ImpVal& other)
    : varPath(other.varPath), desc(other.desc), varName(other.varName), value(other.value), unit(other.unit) {}

CImportData::ImpVal& CImportData::ImpVal::operator=(const ImpVal& other) {
  varPath = other.varPath;
  desc = other.desc;
  varName = other.varName;
  value = other.value;
  unit = other.unit;
  return *this;
}

std::string CImportData::ImpVal::DefinedName() const {
  const std::size_t slash = varPath.find_last_of('\\');
  return (slash == std::string::npos ? std::string() : varPath.substr(0, slash + 1)) + varName;
}

void CImportData::SplitImportPath(const std::string& varPath, std::string& position, std::vector<std::string>& steps) {
  steps.clear();
  std::size_t start = 0;
  std::size_t slash = varPath.find('\\');
  position = varPath.substr(0, slash);
  while (slash != std::string::npos) {
    start = slash + 1;
    slash = varPath.find('\\', start);
    steps.push_back(varPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
  }
}

int CImportData::UpdateValue(ImpVal& v, TD_HANDLE ownDoc) {
  std::string position;
  std::vector<std::string> steps;
  SplitImportPath(v.varPath, position, steps);
  v.message.clear();
  if (position.empty()) return 0;
  const std::string file = position + ".kvx";
  const TD_HANDLE doc = OpenProjectPosition(ownDoc, position);
  if (!doc) {
    v.message = pile::FormatTranslated("fermo_i_common", "ImportData",
                                       "Datei '%s' nicht gefunden (alter Wert %s=%.2lf %s).", file, v.varName,
                                       v.value, v.unit);
    return 1;
  }
  TD_HANDLE current = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "exports");
  for (const std::string& step : steps) {
    if (!current) break;
    current = TREEDOC_FindFirstChildWithAttr(current, "desc", step.c_str());
  }
  int result = 2;
  if (current) {
    v.value = TREEDOC_GetDouble(current, "val");
    v.unit = TREEDOC_GetString(current, "unit");
    result = 0;
  } else {
    v.message = pile::FormatTranslated("fermo_i_common", "ImportData",
                                       "Datei '%s': Variable '%s' nicht gefunden (alter Wert:%.2lf %s).", file,
                                       steps.empty() ? std::string() : steps.back(), v.value, v.unit);
  }
  TREEDOC_CloseDoc(doc);
  return result;
}

namespace pile {

ImpValWarningRunner* SetImpValWarningRunner(ImpValWarningRunner* runner) {
  return Installed<ImpValWarningRunner>::Set(runner);
}

int RunImpValWarning(std::vector<std::string>& lines) {
  ImpValWarningRunner* runner = Installed<ImpValWarningRunner>::Get();
  return runner ? runner->Run(lines) : choice::IDCANCEL;
}

}  // namespace pile
