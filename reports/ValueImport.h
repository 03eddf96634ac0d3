// Taking values of other positions of the project into a position: the
// project's position files, the exports of one of them, the names the
// taken-over values get, and adding one to the variable definitions. The
// value-import dialogs of the window layer show these.
#pragma once
#include <string>
#include <vector>

#include "reports/ImportData.h"
#include "platform/docstore/TREEDOC.h"

class CVarDef;
class ProgInfo;

namespace pile::reports {

// One position file of a project folder with the module that wrote it.
struct ProjectPositionFile {
  std::string name;      // file name without its extension
  std::string path;      // the file itself
  ProgInfo* module;      // never null
};

// The folder of the position's document file ("" when it has none): where
// the positions it takes values from lie.
std::string ProjectFolderOf(TD_HANDLE doc);

// Every file of the folder whose extension is ".kvx" in any case and whose
// module the program database knows, sorted by name without regard to
// case. Names that hold a backslash are left out: no value path can name
// them. An unreadable or missing folder gives none.
std::vector<ProjectPositionFile> ListProjectPositions(const std::string& folder);

// "KV-" and the module's program code ("KV-FLEX" shown as "KV-FERMO"),
// then "/" and the module name when there is one.
std::string ModuleColumnText(const ProgInfo& module);

// The exports of one position file: one record per value, in the order of
// the walk, with its tree label (the label's path below the position).
struct PositionExports {
  enum Status { kOk, kNotReadable, kNoExports } status = kNotReadable;
  std::vector<CImportData::ImpVal> values;
  std::vector<std::string> labels;  // "Ordner\Mmax [kNm] =  12.50"
};
PositionExports ReadPositionExports(const std::string& path, const std::string& fileName);

// The line shown in place of the tree of a position without exports.
std::string NoExportsLine(const std::string& fileName);

// The name a value of the position file gets: the position name (the
// file's name after its last "/" or "\", without ".kvx" in any case; "P_"
// in front of a leading digit), "_", the exported name; every character
// (not byte) other than A-Z, a-z, 0-9 and "_" becomes "_".
std::string ImportedVariableName(const std::string& positionFile, const std::string& varName);

// `name` unless a value in `taken` with another path (case aside) has it;
// then the first of name_2, name_3, … that none has.
std::string UniqueImportedName(const std::string& name, const std::string& varPath,
                               const std::vector<CImportData::ImpVal>& taken);

// Adds a taken-over value to the variable definitions: every taken-over
// entry of the same path (case aside) gets a copy; only when there is
// none, a new entry is appended, after a heading "Lastübernahmen" when the
// list holds no taken-over entry yet, is not empty and does not begin with
// a heading.
void AddImportedValue(CVarDef& varDef, const CImportData::ImpVal& value);

// Whether the list holds a taken-over entry; whether it needs the heading
// before its first one.
bool NeedsImportHeading(const CVarDef& varDef);
// The heading "Lastübernahmen" as a new entry (translated in `section`).
void AppendImportHeading(CVarDef& varDef, const char* section);

// Case-insensitive equality of two texts (ASCII letters).
bool EqualNoCase(const std::string& a, const std::string& b);

}  // namespace pile::reports
