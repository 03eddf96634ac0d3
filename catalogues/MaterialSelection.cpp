// Material and profile selections in position documents.
#include "catalogues/MaterialSelection.h"

#include <vector>

#include "catalogues/AloyHandler.h"
#include "foundation/CodeTables.h"
#include "catalogues/StdProfile.h"

// Fills the gaps from the top down, stores the four texts and then renews the copy of the object.
// The copy lets a reader of the document offer the material to a database that lacks it, see
// ReadMaterialSelection.
void WriteMaterialSelection(TD_HANDLE parent, std::string name, std::string category, std::string group,
                            std::string objectName, int normIndex, std::string normName) {
  const std::string norm = normIndex == -1 ? normName : GetNormName(normIndex, false);
  CAloyHandler& handler = g_AloyHandler();
  std::vector<std::string> list;
  // The order of these three lines matters: the group is looked up below the category just
  // settled, and the object name below both. A given category with an empty group, for example,
  // keeps the category and takes the first group listed under it.
  if (category.empty() && handler.GetCategories(list) > 0) category = list.front();
  if (group.empty() && handler.GetSubCategories(category, list) > 0) group = list.front();
  if (objectName.empty() && handler.GetObjectNames(category, group, norm, list) > 0) objectName = list.front();

  TD_HANDLE element = TREEDOC_FindFirstChild(parent, name.c_str());
  if (!element) element = TREEDOC_AddChildElement(parent, name.c_str());
  if (!element) return;
  TREEDOC_SetString(element, "kategorie", category.c_str());
  TREEDOC_SetString(element, "gruppe", group.c_str());
  TREEDOC_SetString(element, "spez", objectName.c_str());
  TREEDOC_SetString(element, "din", norm.c_str());

  // The search restarts at the parent after each deletion, since the deleted element can no longer
  // lead to its sibling. If a deletion fails, the same element would be found again without end,
  // hence the break.
  for (TD_HANDLE old = TREEDOC_FindFirstChild(element, "objekt"); old; old = TREEDOC_FindFirstChild(element, "objekt"))
    if (!TREEDOC_DeleteElement(old)) break;

  // GetObject may rewrite objectName to the database's current name, so the "Name" text below is
  // written after this call.
  const CAloyObj object = handler.GetObject(category, group, norm, objectName);
  // An empty value map is how the handler reports an unknown object. The old copies are gone by
  // now, so the selection then keeps its texts without an "objekt" child.
  if (object.GetValueMap().empty()) return;
  const TD_HANDLE stored = TREEDOC_AddChildElement(element, "objekt");
  object.WriteProperties(stored);
  TREEDOC_SetString(stored, "Name", objectName.c_str());
}

// Reads the texts into locals first, because the transfer needs them even when the caller passed
// null for some outputs. The result of the transfer does not influence what is returned.
void ReadMaterialSelection(TD_HANDLE parent, const std::string& name, std::string* category,
                           std::string* group, std::string* objectName, std::string* normName,
                           bool transferToUserDb) {
  const TD_HANDLE element = TREEDOC_FindFirstChild(parent, name.c_str());
  if (!element) return;
  const std::string c = TREEDOC_GetString(element, "kategorie");
  const std::string g = TREEDOC_GetString(element, "gruppe");
  const std::string o = TREEDOC_GetString(element, "spez");
  const std::string n = TREEDOC_GetString(element, "din");
  const TD_HANDLE stored = TREEDOC_FindFirstChild(element, "objekt");
  if (stored && transferToUserDb) g_AloyHandler().TransferToUserDb(c, g, n, stored, false);
  if (category) *category = c;
  if (group) *group = g;
  if (objectName) *objectName = o;
  if (normName) *normName = n;
}

namespace {

// Whether the database holds the object; the caller's name is not touched.
bool HasObject(const std::string& norm, const std::string& category, const std::string& group,
               const std::string& objectName) {
  // GetObject takes the name by reference and may rewrite it, so it works on this copy.
  std::string name = objectName;
  return !g_AloyHandler().GetObject(category, group, norm, name).GetValueMap().empty();
}

}  // namespace

bool HasMaterialObject(int normIndex, const std::string& category, const std::string& group,
                       const std::string& objectName) {
  return HasObject(GetNormName(normIndex, false), category, group, objectName);
}

// Returns true just when the name was changed, so a caller can tell whether its document needs
// updating. A name that is still valid, a null pointer and a norm without objects give false and
// leave the name as it was.
bool EnsureMaterialName(int normIndex, const std::string& category, const std::string& group,
                        std::string* objectName) {
  if (!objectName) return false;
  const std::string norm = GetNormName(normIndex, false);
  if (HasObject(norm, category, group, *objectName)) return false;
  std::vector<std::string> names;
  if (g_AloyHandler().GetObjectNames(category, group, norm, names) == 0) return false;
  *objectName = names.front();
  return true;
}

bool EnsureMaterialNameDefault(const std::string& normName, const std::string& category,
                               const std::string& group, std::string* objectName) {
  if (!objectName) return false;
  if (HasObject(normName, category, group, *objectName)) return false;
  std::vector<std::string> names;
  // GetDefaultObjectName gives an empty text when there is no object; checking the list first
  // keeps the caller's name from being overwritten with it.
  if (g_AloyHandler().GetObjectNames(category, group, normName, names) == 0) return false;
  *objectName = g_AloyHandler().GetDefaultObjectName(category, group, normName);
  return true;
}

void WriteProfileSelection(TD_HANDLE element, const std::string& prefix, const std::string& series,
                           const std::string& profileName) {
  CStdProfile& catalogue = g_StdProfile();
  int seriesIndex = -1;
  int profileIndex = -1;
  // The name pair is turned into indices here; either one stays -1 when the catalogue has no
  // match.
  catalogue.FindProfile(series, profileName, &seriesIndex, &profileIndex);
  TREEDOC_SetString(element, (prefix + "_reihe").c_str(), series.c_str());
  TREEDOC_SetString(element, (prefix + "_name").c_str(), profileName.c_str());
  // A profile the catalogue does not hold has no type and no attributes.
  if (seriesIndex < 0 || profileIndex < 0) return;
  TREEDOC_SetInt(element, (prefix + "_typ").c_str(), catalogue.GetProfileType(seriesIndex, profileIndex, nullptr));
  const TD_HANDLE child = TREEDOC_AddChildElement(element, prefix.c_str());
  catalogue.WriteProfileAttributes(seriesIndex, profileIndex, child);
}

void ReadProfileSelection(TD_HANDLE element, const std::string& prefix, std::string* series,
                          std::string* profileName) {
  // Inserting at the front keeps what the string held behind the stored text: "HEB" read into "x"
  // gives "HEBx".
  if (series) series->insert(0, TREEDOC_GetString(element, (prefix + "_reihe").c_str()));
  if (profileName) profileName->insert(0, TREEDOC_GetString(element, (prefix + "_name").c_str()));
}
