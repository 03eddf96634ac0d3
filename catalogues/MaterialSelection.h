// Which catalogue entries a position chose, as stored in its document: a
// material of the material database (category, group, object name, design
// code, and a copy of the object's properties under "objekt") and a steel
// section of the profile catalogue (series and profile name with the
// profile's attributes).
#pragma once
#include <string>

#include "platform/docstore/TREEDOC.h"

// Writes the selection as the child `name` of `parent` (found, else added).
// The norm is GetNormName(normIndex, false), or normName when normIndex is
// -1. An empty category, group or object name becomes the first entry the
// material database lists for it. The "objekt" children are replaced by a
// copy of the object's properties when the database holds the object, and
// removed otherwise.
void WriteMaterialSelection(TD_HANDLE parent, std::string name, std::string category, std::string group,
                            std::string objectName, int normIndex, std::string normName);

// Reads the selection `name` below `parent` into the non-null outputs;
// without such a child every output keeps its content. With the transfer
// flag a stored "objekt" is first offered to the user material database.
void ReadMaterialSelection(TD_HANDLE parent, const std::string& name, std::string* category,
                           std::string* group, std::string* objectName, std::string* normName,
                           bool transferToUserDb);

// Whether the material database holds the object of the category, group
// and norm (GetNormName(normIndex, false)).
bool HasMaterialObject(int normIndex, const std::string& category, const std::string& group,
                       const std::string& objectName);

// Repairs a material name the database no longer holds: true when it was
// replaced by the first (EnsureMaterialName) or the default
// (EnsureMaterialNameDefault) object name of that category, group and norm.
bool EnsureMaterialName(int normIndex, const std::string& category, const std::string& group,
                        std::string* objectName);
bool EnsureMaterialNameDefault(const std::string& normName, const std::string& category,
                               const std::string& group, std::string* objectName);

// Sets prefix + "_reihe", prefix + "_name" and, for a profile the catalogue
// holds, prefix + "_typ" on the element and appends a child named by the
// prefix with the profile's attributes. A profile the catalogue does not hold
// gets the two texts only: it has no type and no attributes to write.
void WriteProfileSelection(TD_HANDLE element, const std::string& prefix, const std::string& series,
                           const std::string& profileName);

// Inserts prefix + "_reihe" and prefix + "_name" at the start of the given
// strings (which callers pass empty); null pointers are skipped.
void ReadProfileSelection(TD_HANDLE element, const std::string& prefix, std::string* series,
                          std::string* profileName);
