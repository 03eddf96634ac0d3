// Material objects and the material handler. No material database is
// connected yet, so the handler's searches find nothing.
#include "AloyHandler.h"

CAloyObj::CAloyObj() = default;
CAloyObj::CAloyObj(const CAloyObj& other) = default;
CAloyObj& CAloyObj::operator=(const CAloyObj& other) = default;
CAloyObj::~CAloyObj() = default;

void CAloyObj::WriteProperties(TD_HANDLE target) const {
  for (TD_HANDLE property : m_PropertyElements) {
    const TD_HANDLE copy = TREEDOC_AddChildElement(target, "Eigenschaft");
    if (copy) TREEDOC_CloneElementTree(property, copy);
  }
}

CAloyHandler::CAloyHandler() = default;

CAloyHandler::~CAloyHandler() = default;

int CAloyHandler::GetCategories(std::vector<std::string>& names) {
  names.clear();
  return static_cast<int>(names.size());
}

int CAloyHandler::GetSubCategories(const std::string&, std::vector<std::string>& names) {
  names.clear();
  return static_cast<int>(names.size());
}

int CAloyHandler::GetObjectNames(const std::string&, const std::string&, const std::string&,
                                 std::vector<std::string>& names) {
  names.clear();
  return static_cast<int>(names.size());
}

CAloyObj CAloyHandler::GetObject(const std::string& category, const std::string& subCategory,
                                 const std::string& norm, std::string& name) {
  // The last object fetched is kept as this object's base part.
  m_strCacheKey = category + "\\" + subCategory + "\\" + norm + "\\" + name;
  static_cast<CAloyObj&>(*this) = CAloyObj();
  return *this;
}

std::string CAloyHandler::GetDefaultObjectName(const std::string&, const std::string&, const std::string&) {
  return {};
}

int CAloyHandler::TransferToUserDb(const std::string&, const std::string&, const std::string&, TD_HANDLE, bool) {
  // Without a user database there is nothing to copy into.
  return 0;
}

CAloyHandler& g_AloyHandler() {
  static CAloyHandler handler;
  return handler;
}
