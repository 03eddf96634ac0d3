/*
 * Brings results of other positions into a position's variable definitions: it lists the position
 * files of a project folder, reads the values one of them exports, forms variable names for them
 * and enters them as imported values. A value is identified by its path, made of position name,
 * folder names and description joined by backslashes. Both the naming and the entering compare
 * that path without regard to case, so a repeated import meets its earlier entry. AddImportedValue
 * stores the name it is given, so a name from ImportedVariableName and UniqueImportedName has to
 * be set in the value before that call.
 */
#include "reports/ValueImport.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "progdb/ProgDB.h"
#include "platform/translate/TXL.h"
#include "foundation/TranslatedFormat.h"
#include "reports/VarDef.h"

namespace pile::reports {

namespace {

// The cast is needed because std::tolower is undefined for negative values other than EOF, which
// bytes above 127 become where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  // The size test comes first, since the subtraction would wrap for a text shorter than the
  // ending.
  return text.size() >= end.size() && EqualNoCase(text.substr(text.size() - end.size()), end);
}

bool IsImpVal(const CVarDef::CVarDefEntry* e) { return e && e->type == CVarDef::kImpVal; }

}  // namespace

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

// Empty without a document, without a file name, or for a name that has no folder part;
// ListProjectPositions answers an empty folder with an empty list.
std::string ProjectFolderOf(TD_HANDLE doc) {
  const char* file = doc ? TREEDOC_GetCompleteFileName(doc) : nullptr;
  if (!file || !*file) return {};
  return std::filesystem::path(file).parent_path().string();
}

std::vector<ProjectPositionFile> ListProjectPositions(const std::string& folder) {
  std::vector<ProjectPositionFile> list;
  if (folder.empty()) return list;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  std::vector<std::filesystem::path> files;
  // Errors do not throw: a folder that cannot be opened gives an empty list, and an error on the
  // way ends the loop with the files found so far.
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A backslash separates the parts of a value path, and ImportedVariableName cuts at the last
    // one, so a file name containing it could not be told from a path.
    if (!EndsWithNoCase(name, ".kvx") || name.find('\\') != std::string::npos) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    files.push_back(it->path());
  }
  // The directory iterator promises no order, so the list is sorted by name here.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return LessNoCase(a.filename().string(), b.filename().string());
  });
  for (const auto& file : files) {
    ProgInfo* module = g_ProgDB().FindProgramForFile(file.string());
    if (!module) continue;
    const std::string name = file.filename().string();
    // Cutting four characters is right because the first loop let only names ending in ".kvx"
    // through.
    list.push_back({name.substr(0, name.size() - 4), file.string(), module});
  }
  return list;
}

std::string ModuleColumnText(const ProgInfo& module) {
  std::string text = "KV-" + module.shortProgName;
  // Compared before the module name is appended, so "FLEX" with module "X" becomes "KV-FERMO/X".
  if (text == "KV-FLEX") text = "KV-FERMO";
  if (!module.shortModuleName.empty()) text += "/" + module.shortModuleName;
  return text;
}

// Label i describes value i, as both lists grow together. When the document does not open, the
// result keeps its initial status; after a successful open, each way out closes the document.
PositionExports ReadPositionExports(const std::string& path, const std::string& fileName) {
  PositionExports result;
  const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  if (!doc) return result;
  const TD_HANDLE exports = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "exports");
  if (!exports) {
    result.status = PositionExports::kNoExports;
    TREEDOC_CloseDoc(doc);
    return result;
  }
  result.status = PositionExports::kOk;
  const std::string position = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  // Depth first as the folders nest, without recursion: a deep export tree
  // is no risk for the stack.
  std::vector<std::pair<TD_HANDLE, std::string>> pending{{exports, position}};
  while (!pending.empty()) {
    // A copy, not a reference: pop_back destroys the element in the next line.
    const auto [element, prefix] = pending.back();
    pending.pop_back();
    for (TD_HANDLE v = TREEDOC_FindFirstChild(element, "value"); v; v = TREEDOC_FindNextChild(v, "value")) {
      CImportData::ImpVal value;
      value.desc = TREEDOC_GetString(v, "desc");
      value.varPath = prefix + "\\" + value.desc;
      value.varName = TREEDOC_GetString(v, "varName");
      value.unit = TREEDOC_GetString(v, "unit");
      value.value = TREEDOC_GetDouble(v, "val");
      const std::string label = fmt::sprintf("%s\\%s [%s] = %6.2lf", prefix, value.desc, value.unit, value.value);
      // Drops the position name from the label: "P1\Lasten\G [kN] =  12.50" is shown as "Lasten\G
      // [kN] =  12.50", while varPath keeps the whole path.
      const std::size_t slash = label.find('\\');
      result.labels.push_back(slash == std::string::npos ? label : label.substr(slash + 1));
      result.values.push_back(std::move(value));
    }
    std::vector<std::pair<TD_HANDLE, std::string>> folders;
    for (TD_HANDLE f = TREEDOC_FindFirstChild(element, "folder"); f; f = TREEDOC_FindNextChild(f, "folder"))
      folders.emplace_back(f, prefix + "\\" + TREEDOC_GetString(f, "desc"));
    // Pushed in reverse because the last element is taken first: of folders A and B, A comes next
    // with everything below it, then B. An element's own values precede those of its folders.
    pending.insert(pending.end(), folders.rbegin(), folders.rend());
  }
  TREEDOC_CloseDoc(doc);
  return result;
}

std::string NoExportsLine(const std::string& fileName) {
  return FormatTranslated("fermo_i_common", "DlgImportVal", "Die Datei '%s' exportiert keine Ergebnisse!", fileName);
}

// Example: "/proj/12 Träger.kvx" with "G_k" is cut to "12 Träger", gets "P_" for its leading
// digit, and ends as "P_12_Tr_ger_G_k", the two bytes of "ä" giving one underscore. Different
// files can thus yield the same name, which UniqueImportedName resolves.
std::string ImportedVariableName(const std::string& positionFile, const std::string& varName) {
  std::string position = positionFile;
  const std::size_t slash = position.find_last_of("/\\");
  if (slash != std::string::npos) position.erase(0, slash + 1);
  if (EndsWithNoCase(position, ".kvx")) position.erase(position.size() - 4);
  if (!position.empty() && std::isdigit(static_cast<unsigned char>(position[0]))) position.insert(0, "P_");
  const std::string name = position + "_" + varName;
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (std::isalnum(c) || c == '_') {
      out += static_cast<char>(c);
      continue;
    }
    out += '_';
    // The continuation bytes of a UTF-8 character belong to the same "_".
    while (c >= 0xC0 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

std::string UniqueImportedName(const std::string& name, const std::string& varPath,
                               const std::vector<CImportData::ImpVal>& taken) {
  // An entry with the same path does not count as a clash, so importing a value again keeps its
  // name. If other paths hold "P1_G" and "P1_G_2", the result is "P1_G_3".
  auto used = [&](const std::string& candidate) {
    return std::any_of(taken.begin(), taken.end(), [&](const CImportData::ImpVal& v) {
      return v.varName == candidate && !EqualNoCase(v.varPath, varPath);
    });
  };
  if (!used(name)) return name;
  for (int n = 2;; ++n) {
    const std::string candidate = name + "_" + std::to_string(n);
    if (!used(candidate)) return candidate;
  }
}

// True only for a list that has entries, holds no imported value yet and does not begin with a
// heading; an empty list gets none.
bool NeedsImportHeading(const CVarDef& varDef) {
  for (int i = 0; i < varDef.GetCount(); ++i)
    if (IsImpVal(varDef.GetEntry(i))) return false;
  if (varDef.GetCount() == 0) return false;
  const CVarDef::CVarDefEntry* first = varDef.GetEntry(0);
  return !(first && first->type == CVarDef::kHeader);
}

void AppendImportHeading(CVarDef& varDef, const char* section) {
  auto heading = std::make_unique<CVarDef::CVarDefHeader>();
  heading->title = Translate("fermo_i_common", section, "Lastübernahmen");
  varDef.AddEntry(std::move(heading));
}

void AddImportedValue(CVarDef& varDef, const CImportData::ImpVal& value) {
  bool found = false;
  for (int i = 0; i < varDef.GetCount(); ++i) {
    auto* entry = dynamic_cast<CVarDef::CVarDefImpVal*>(varDef.GetEntry(i));
    if (entry && EqualNoCase(entry->impVal.varPath, value.varPath)) {
      // Replaces the whole value, name included, and the loop goes on, so every entry with this
      // path is updated.
      entry->impVal = value;
      found = true;
    }
  }
  if (found) return;
  // Asked before the entry is added, since an imported value in the list turns the answer to
  // false.
  if (NeedsImportHeading(varDef)) AppendImportHeading(varDef, "DlgSimpleImportVal");
  auto entry = std::make_unique<CVarDef::CVarDefImpVal>();
  entry->impVal = value;
  varDef.AddEntry(std::move(entry));
}

}  // namespace pile::reports
