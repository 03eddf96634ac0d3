// The material database: material objects (CAloyObj) with their properties
// by short name, and the handler (CAloyHandler, g_AloyHandler()) that lists
// the database's categories, groups and objects in priority order and hands
// out objects.
//
// The database itself is not connected yet: both database roots are 0, so
// every list is empty and every object comes back empty. The searches fill
// in once the database is there.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "TREEDOC.h"

class CAloyObj {
 public:
  CAloyObj();
  CAloyObj(const CAloyObj& other);
  CAloyObj& operator=(const CAloyObj& other);
  ~CAloyObj();

  // Property values by short name; empty when the object does not exist.
  const std::map<std::string, std::string>& GetValueMap() const { return m_Values; }

  // Appends an "Eigenschaft" child to `target` for every property element of
  // the object (inherited ones included), each a copy of that element.
  void WriteProperties(TD_HANDLE target) const;

 protected:
  std::map<std::string, std::string> m_Values;    // short name -> value text
  std::map<std::string, std::string> m_Formulas;  // short name -> formula (non-empty only)
  int m_nUserDb = 0;             // 1 when found in the user database
  TD_HANDLE m_hElement = 0;      // the "Objekt" element; 0 for an empty object
  std::vector<TD_HANDLE> m_PropertyElements;  // own first, then each ancestor's
  int m_nPriority = 1;
  std::vector<std::string> m_ExternalNames;
  std::vector<double> m_ExternalValues;
};

class CAloyHandler : public CAloyObj {
 public:
  CAloyHandler();
  virtual ~CAloyHandler();
  CAloyHandler(const CAloyHandler&) = delete;
  CAloyHandler& operator=(const CAloyHandler&) = delete;

  // Each empties `names`, fills it in priority order and returns the count.
  int GetCategories(std::vector<std::string>& names);
  int GetSubCategories(const std::string& category, std::vector<std::string>& names);
  int GetObjectNames(const std::string& category, const std::string& subCategory, const std::string& norm,
                     std::vector<std::string>& names);
  // The object; its value map is empty when the database has no such object.
  // The name may be rewritten to the database's current name for it.
  CAloyObj GetObject(const std::string& category, const std::string& subCategory, const std::string& norm,
                     std::string& name);
  // The object marked as default, else the first object's name; "" when
  // there is none.
  std::string GetDefaultObjectName(const std::string& category, const std::string& subCategory,
                                   const std::string& norm);
  // Offers to copy a material object stored in a position into the user
  // database. Returns 1 when it was copied.
  int TransferToUserDb(const std::string& category, const std::string& subCategory, const std::string& norm,
                       TD_HANDLE objectElement, bool silent);

 private:
  std::string m_strCacheKey;
  TD_HANDLE m_hStandardDb = 0;  // root of the standard material database
  TD_HANDLE m_hUserDb = 0;      // root of the user material database
  bool m_bUserDbFlag = false;
};

// The module's material handler, built on first use.
CAloyHandler& g_AloyHandler();
