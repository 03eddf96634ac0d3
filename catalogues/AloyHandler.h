// The material database: material objects (CAloyObj) with their properties
// by short name, and the handler (CAloyHandler, g_AloyHandler()) that lists
// the database's categories, groups, norms and objects in priority order,
// hands out objects with a cache of the last one and starts the material
// editor.
//
// The standard and the user database are trees of the document store
// (MATSTORE.h): "Kategorie" > "Unterkategorie" > "Norm" > "Objekt", each
// with "Name" and "Prioritaet", and "Eigenschaft" elements on any level
// that hold for every object below.
#pragma once
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"

class CAloyObj {
 public:
  CAloyObj();
  // Reads the properties of the "Objekt" element and of its ancestors, then
  // recalculates. A null element gives an object without properties.
  CAloyObj(TD_HANDLE element, int userDb);
  CAloyObj(const CAloyObj& other);
  CAloyObj& operator=(const CAloyObj& other);
  ~CAloyObj();

  // Evaluates the formulas against the plain values and the external
  // variables until no value changes. The results stay in this object: the
  // database's elements are shared by every object below them and are
  // never written here.
  void Recalc();
  void RecalcWithExternalVars(const std::vector<std::string>& names, const std::vector<double>& values);

  // Property values by short name; empty when the object does not exist.
  const std::map<std::string, std::string>& GetValueMap() const { return m_Values; }
  const std::map<std::string, std::string>& GetFormulaMap() const { return m_Formulas; }
  TD_HANDLE GetElement() const { return m_hElement; }
  int GetPriority() const { return m_nPriority; }
  int IsFromUserDb() const { return m_nUserDb; }

  // Appends an "Eigenschaft" child to `target` for every property element of
  // the object (inherited ones included), each a copy of that element that
  // carries the calculated value.
  void WriteProperties(TD_HANDLE target) const;

  // "Kurzname" and "Wert01" of every property element in order (the
  // calculated values); returns the number of property elements.
  int GetProperties(std::vector<std::string>& names, std::vector<std::string>& values) const;
  // The value text of a short name; "" when the object has none.
  std::string GetValue(const std::string& shortName) const;
  void SetValue(const std::string& shortName, const std::string& text);
  // Writes "Wert01" and "Formel" from the maps into every property element
  // whose short name they hold; returns the number of property elements.
  int WriteBack();

 protected:
  // What the copy of a property element carries for `attr`.
  std::string ShownText(TD_HANDLE property, const char* attr) const;

  std::map<std::string, std::string> m_Values;    // short name -> value text
  std::map<std::string, std::string> m_Formulas;  // short name -> formula (non-empty only)
  int m_nUserDb = 0;             // 1 when found in the user database
  TD_HANDLE m_hElement = 0;      // the "Objekt" element; 0 for an empty object
  std::vector<TD_HANDLE> m_PropertyElements;  // own first, then each ancestor's
  int m_nPriority = 1;
  std::vector<std::string> m_ExternalNames;
  std::vector<double> m_ExternalValues;
  // Set once a recalculation gave a value other than the stored one: the
  // copies of the property elements then carry the maps' texts.
  bool m_bCalculated = false;
};

class CAloyHandler : public CAloyObj {
 public:
  CAloyHandler();
  virtual ~CAloyHandler();
  CAloyHandler(const CAloyHandler&) = delete;
  CAloyHandler& operator=(const CAloyHandler&) = delete;

  // Each empties `names`, fills it in priority order and returns the count.
  // A name goes to the slot of its priority; a name whose slot is taken, or
  // whose priority is negative, not a number or beyond any list, goes after
  // the last slot. Slots that no name fills stay as empty entries.
  int GetCategories(std::vector<std::string>& names);
  int GetSubCategories(const std::string& category, std::vector<std::string>& names);
  int GetNorms(const std::string& category, const std::string& subCategory, std::vector<std::string>& names);
  int GetObjectNames(const std::string& category, const std::string& subCategory, const std::string& norm,
                     std::vector<std::string>& names);
  // The object; its value map is empty when the database has no such object.
  // The name may be rewritten to the database's current name for it.
  CAloyObj GetObject(const std::string& category, const std::string& subCategory, const std::string& norm,
                     std::string& name);

  // Starts the material editor on the object and waits for it; the
  // databases are closed meanwhile and read afresh afterwards.
  void RunMaterialEditor(const std::string& category, const std::string& subCategory, const std::string& norm,
                         const std::string& name, bool tevoMode);

  void SetUserOpen(bool open);
  void SetStandardOpen(bool open);
  void SetUserDbFlag(bool flag);

  // The object marked as default (the last one), else the first object's
  // name; "" when there is none.
  std::string GetDefaultObjectName(const std::string& category, const std::string& subCategory,
                                   const std::string& norm);
  // The index of that name in GetObjectNames; -1 when it is not there.
  int GetDefaultObjectIndex(const std::string& category, const std::string& subCategory, const std::string& norm);
  std::string GetPropertyValue(const std::string& category, const std::string& subCategory, const std::string& norm,
                               const std::string& object, const std::string& shortName);
  // TRUE when a plain property value of the object reads as 0.
  int HasZeroValue(const std::string& category, const std::string& subCategory, const std::string& norm,
                   const std::string& object);
  // Offers to copy a material object stored in a position into the user
  // database. Returns 1 when it was added to the user database.
  int TransferToUserDb(const std::string& category, const std::string& subCategory, const std::string& norm,
                       TD_HANDLE objectElement, bool silent);
  // Adds the missing levels of the path to the chosen database; the "Norm"
  // element, 0 when the database is not open.
  TD_HANDLE EnsureNormPath(const std::string& category, const std::string& subCategory, const std::string& norm,
                           bool userDb);
  // The first element of that name in the chosen database; 0 when none.
  TD_HANDLE FindCategoryElement(const std::string& category, bool userDb);
  TD_HANDLE FindSubCategoryElement(const std::string& category, const std::string& subCategory, bool userDb);
  TD_HANDLE FindNormElement(const std::string& category, const std::string& subCategory, const std::string& norm,
                            bool userDb);

  TD_HANDLE GetStandardDb() const { return m_hStandardDb; }
  TD_HANDLE GetUserDb() const { return m_hUserDb; }

 private:
  // The open databases in search order; a closed standard database hides
  // the user database as well.
  std::vector<TD_HANDLE> Databases() const;
  // One list of category-like levels (categories, sub-categories, norms).
  int ListLevel(const std::vector<TD_HANDLE>& parents, const char* kind, std::vector<std::string>& names);

  std::string m_strCacheKey;
  TD_HANDLE m_hStandardDb = 0;  // root of the standard material database
  TD_HANDLE m_hUserDb = 0;      // root of the user material database
  bool m_bUserDbFlag = false;
};

// The module's material handler, built on first use.
CAloyHandler& g_AloyHandler();

// In category "Stahl", sub-category "Betonstahl", norm "EC2" or
// "EC2 NA (DE)": the old names of reinforcing steels become the current ones.
void MapReinforcingSteelName(const std::string& category, const std::string& subCategory, const std::string& norm,
                             std::string& name);
// "DIN 1045-I" becomes "DIN 1045-1".
void FixNormName(std::string& norm);
// One line per "Eigenschaft" child of the element.
void DumpProperties(std::ostream& out, TD_HANDLE element, const std::string& prefix);
// The whole material tree as text; false when the file cannot be written.
bool DumpMaterialDatabase(const std::string& path);
// Saves the user database that holds the element; 0 for any other element.
int SaveMaterialDocument(TD_HANDLE element);
