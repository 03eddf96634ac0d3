// The program database: reading the program-information files, the built-in
// records, lookups by key and by position file, and the icon order.
#include "progdb/ProgDB.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "foundation/FileSystem.h"
#include "foundation/Folders.h"
#include "progdb/PosConverter.h"
#include "foundation/Settings.h"
#include "platform/translate/TXL.h"

namespace fs = std::filesystem;

namespace {

// One pointer for every CProgDB. It stays null until SetWindowDestroyer registers a function, and
// the destructor tests it before use.
CProgDB::WindowDestroyer g_windowDestroyer = nullptr;

std::string Tr(const std::string& text) { return pile::Translate("fermo_i_common", "ProgDB", text.c_str()); }

// Returned by value, so the text outlives TREEDOC_CloseDoc.
std::string Str(TD_HANDLE element, const char* name) { return TREEDOC_GetString(element, name); }

// A record read from one program-information file; null when the file lacks
// one of the required elements.
std::unique_ptr<ProgInfo> ReadProgInfo(TD_HANDLE doc, CRegSettings& settings) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE iface = TREEDOC_FindFirstChild(root, "interface");
  const TD_HANDLE icon = TREEDOC_FindFirstChild(root, "icon");
  const TD_HANDLE files = TREEDOC_FindFirstChild(root, "additionalFiles");
  if (!root || !iface || !icon || !files) return nullptr;

  auto info = std::make_unique<ProgInfo>();
  info->shortProgName = Str(root, "shortProgName");
  info->progName = Str(root, "progName");
  info->title = Tr(info->progName);
  info->shortModuleName = Str(root, "shortModuleName");
  info->moduleTitle = Tr(Str(root, "moduleName"));
  info->group = Tr(Str(root, "progGroup"));
  info->newGroup = Tr(Str(root, "progGroupNew"));
  info->materialGroup = Str(root, "materialGroup");
  info->defaultTemplate = Str(root, "defaultTemplate");
  info->versionDoc = Str(root, "versionDoc");
  const std::string iconName = Str(root, "iconName");
  // "-1" is tested first because GetIconIdByName would turn it into 101, its value for unknown
  // names; BuildImageIndices skips records by the -1.
  info->icon = iconName == "-1" ? -1 : CProgDB::GetIconIdByName(iconName);
  info->progType = TREEDOC_GetInt(root, "progType");
  info->bNeverDeleteWnds = TREEDOC_GetInt(root, "bNeverDeleteWnds");
  info->bOnlyForUpdate = TREEDOC_GetInt(root, "bOnlyForUpdate");
  info->bInvisiblePos = TREEDOC_GetInt(root, "bInvisiblePos");
  info->bModularisieren = TREEDOC_GetInt(root, "bModularisieren");
  info->bUserPlugIn = TREEDOC_GetInt(root, "bUserPlugIn");
  info->progVersion = TREEDOC_GetDouble(root, "progVersion");

  info->DLLName = Str(iface, "DLLName");
  info->ProcName = Str(iface, "ProcName");
  info->calcDLLName = Str(iface, "calcDLLName");
  info->calcProcName = Str(iface, "calcProcName");
  info->rtfDLLName = Str(iface, "rtfDLLName");
  info->rtfProcName = Str(iface, "rtfProcName");
  info->progGroupNet = Str(iface, "progGroupNet");
  // Needs progType, read above. Other kinds keep the defaults of these fields.
  if (info->progType == ProgInfo::kPlugIn) {
    info->plugInExe = Str(iface, "plugInExe");
    // Has to carry its dot: FindProgramForFile compares it, ignoring case, with "." plus the
    // file's extension.
    info->plugInExt = Str(iface, "plugInExt");
    info->plugInTemplate = Str(iface, "plugInTemplate");
    info->projectPath = Str(iface, "projectPath");
    info->bNoQuotation = TREEDOC_GetInt(iface, "bNoQuotation");
    info->bIncSubDir = TREEDOC_GetInt(iface, "bIncSubDir");
    settings.ExpandRegistryPlaceholder(info->plugInExe);
    settings.ExpandRegistryPlaceholder(info->plugInTemplate);
  }

  // A negative count becomes 0; cast to size_t it would ask for a huge vector. The assign also
  // drops the default mask "%s.rtf", so num 0 leaves no mask, and num 2 reads mask_0 and mask_1.
  const int num = std::max(0, TREEDOC_GetInt(files, "num"));
  info->fileMasks.assign(static_cast<std::size_t>(num), std::string());
  for (int n = 0; n < num; ++n)
    info->fileMasks[static_cast<std::size_t>(n)] = Str(files, ("mask_" + std::to_string(n)).c_str());

  // Both vectors grow together, so one index gives an entry's text and its command.
  for (TD_HANDLE e = TREEDOC_FindFirstChild(root, "contextmenue"); e; e = TREEDOC_FindNextChild(e, "contextmenue")) {
    info->contextMenuDescs.push_back(Str(e, "desc"));
    info->contextMenuCommands.push_back(Str(e, "command"));
  }
  return info;
}

// The classic programs of the suite that this module knows; each joins the
// database only when its program file is installed.
struct ClassicProgram {
  // Written as it remains once "KV-" is cut off: "KV-PADS/MS" in a classic file leads to the key
  // "PADS/MSclassic".
  const char* code;
  const char* title;
  int icon;
};
constexpr ClassicProgram kClassicPrograms[] = {
    {"PADS", "Einzelfundament", 163},
    {"PADS/MS", "Einzelfundament mit Stahlstütze", 163},
    {"GIRD", "Durchlaufträger", 165},
    {"COLM", "Stütze", 169},
};

// The program codes of the sibling product family's archives by their
// module type; "" for a type it does not have.
std::string ArchiveProgramCode(int moduleType) {
  static const struct {
    int type;
    const char* code;
  } kArchiveCodes[] = {{100, "_LRC100"}, {101, "_LRC101"}, {102, "_LRC102"},
                       {200, "_LRC200"}, {600, "_LRC600"}, {650, "_LRC650"}};
  for (const auto& a : kArchiveCodes)
    if (a.type == moduleType) return a.code;
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------
// CProgDB

CProgDB::CProgDB() {
  ReadPlugInInfos();
  AddBuiltInPrograms();
}

// The handles live in the records, so they are collected before the map is cleared. Windows are
// destroyed only after that, when no record in the map refers to them any more.
CProgDB::~CProgDB() {
  // Each window once, whichever records share it.
  std::vector<intptr_t> windows;
  std::set<intptr_t> seen;
  for (const auto& [key, info] : m_Programs) {
    // Protects only through this record: a window that another record without the flag also holds
    // is still destroyed.
    if (info->bNeverDeleteWnds) continue;
    for (intptr_t w : {info->pInputWnd, info->pPreviewWnd})
      if (w && seen.insert(w).second) windows.push_back(w);
  }
  m_Programs.clear();
  if (g_windowDestroyer)
    for (intptr_t w : windows) g_windowDestroyer(w);
  m_IconIndex.clear();
}

// Passing null switches the destroying off again; the returned pointer lets a caller restore the
// earlier function.
CProgDB::WindowDestroyer CProgDB::SetWindowDestroyer(WindowDestroyer destroyer) {
  WindowDestroyer previous = g_windowDestroyer;
  g_windowDestroyer = destroyer;
  return previous;
}

// Each file becomes a record, which must pass the installed and modular tests before it competes
// for its key. A file that does not open or lacks a required element is skipped without stopping
// the others.
void CProgDB::ReadPlugInInfos() {
  CRegSettings settings;  // expands the registry references of plug-ins
  CFileSystem files;
  std::vector<std::string> paths =
      files.ListFiles((fs::path(GetProgramRootDir()) / "pi" / "*.pi").string(), CFileSystem::maskFiles);
  // Read in name order, so that of two files with the same key and version
  // the same one stays on every machine.
  std::sort(paths.begin(), paths.end());

  for (const std::string& path : paths) {
    std::time_t modTime = 0;
    files.GetFileModTime(path, modTime);
    const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
    if (!doc) continue;
    std::unique_ptr<ProgInfo> info = ReadProgInfo(doc, settings);
    // Closed before the null test, so that a rejected file's document is released too.
    TREEDOC_CloseDoc(doc);
    if (!info) continue;
    info->fileTime = modTime;
    // This module keeps only the modular programs that are installed.
    if (!info->IsInstalled() || info->bModularisieren == 0) continue;

    // Joined without a separator, "PADS" and "MS" giving "PADSMS"; AddProgram and FindProgram
    // build the key the same way.
    const std::string key = info->shortProgName + info->shortModuleName;
    // The higher version wins and a tie keeps the record already there: after 1.2, another 1.2 is
    // dropped, while 1.3 replaces it and frees the old record.
    auto it = m_Programs.find(key);
    if (it == m_Programs.end())
      m_Programs.emplace(key, std::move(info));
    else if (info->progVersion > it->second->progVersion)
      it->second = std::move(info);
  }
}

void CProgDB::AddBuiltInPrograms() {
  struct FreeText {
    const char* code;
    const char* title;
    int type;
  };
  for (const FreeText& f : {FreeText{"TXTPOS", "Freie Textposition", ProgInfo::kFreeTextPosition},
                            FreeText{"PRETXT", "Freier Text", ProgInfo::kFreeText}}) {
    ProgInfo info;
    info.shortProgName = f.code;
    info.title = f.title;
    info.progVersion = 1.0;
    info.icon = 106;
    info.progType = f.type;
    // Removes the default mask "%s.rtf" that a new ProgInfo starts with.
    info.fileMasks.clear();
    AddProgram(f.code, "", info);
  }

  for (const ClassicProgram& c : kClassicPrograms) {
    ProgInfo info;
    info.shortProgName = c.code;
    info.shortModuleName = "classic";
    info.title = Tr(c.title);
    info.progName = c.title;
    info.moduleTitle = "classic";
    info.icon = c.icon;
    info.progType = ProgInfo::kClassicProgram;
    info.fileMasks = {"%s.rtf", "%s.pfdb", "%s.sdb"};
    info.progVersion = 1.0;
    // IsInstalled takes no argument, so the fields above must be filled before it is asked.
    if (info.IsInstalled()) AddProgram(c.code, "classic", info);
  }
}

void CProgDB::AddProgram(const std::string& code, const std::string& moduleName, const ProgInfo& record) {
  // Versions are not compared here: a record of version 1.0 replaces one of 2.0. The old record is
  // freed, and pointers to it from FindProgram become invalid.
  m_Programs[code + moduleName] = std::make_unique<ProgInfo>(record);
}

// The database keeps ownership of the result; callers must not delete it.
ProgInfo* CProgDB::FindProgram(const std::string& code, const std::string& moduleName) const {
  const auto it = m_Programs.find(code + moduleName);
  return it == m_Programs.end() ? nullptr : it->second.get();
}

// Derives code and module name from the extension and the file's first bytes, then looks the pair
// up. Although const, it can change the file on disk, because a ".kvx" of an older module goes
// through its converter.
ProgInfo* CProgDB::FindProgramForFile(const std::string& path) const {
  // Appended, not prefixed: the prefixing form trips a false -Wrestrict of
  // the optimiser.
  std::string ext = ".";
  ext += GetFileExtension(path);
  std::string code;
  std::string moduleName;
  if (ext == ".kvx") {
    std::string version;
    ReadPosHeader(path, &code, &moduleName, &version);
    // A converter can change the names in the header, so they are read again; the version is no
    // longer needed.
    if (g_PosConverter().Convert(path, code, moduleName, version)) ReadPosHeader(path, &code, &moduleName, nullptr);
  } else if (ext == ".kv1") {
    code = ReadOldPosCode(path);
    if (code.rfind("KV-", 0) == 0) code.erase(0, 3);
    moduleName = "classic";
  } else if (ext == ".rtf") {
    code = "TXTPOS";
  } else if (ext == ".lrcx") {
    // Module type 200 gives "_LRC200"; an unreadable archive gives 0 and so an empty code.
    code = ArchiveProgramCode(ReadArchiveModuleType(path));
  }

  // A plug-in that claims the extension overrides the code found above, except for ".lrcx". With
  // several claimants the last in map order wins; moduleName stays as it was set.
  if (ext != ".lrcx")
    for (const auto& [key, info] : m_Programs)
      if (info->progType == ProgInfo::kPlugIn && strcasecmp(info->plugInExt.c_str(), ext.c_str()) == 0)
        code = info->shortProgName;

  return FindProgram(code, moduleName);
}

CProgDB::Position CProgDB::GetStartPosition() const {
  Position pos;
  if (!m_Programs.empty()) {
    pos.m_it = m_Programs.begin();
    pos.m_bValid = true;
  }
  return pos;
}

// The flag drops as soon as the last record is handed out. With two records, the second call still
// delivers one but leaves `pos` false; a third call gives null.
void CProgDB::GetNextProgram(Position& pos, ProgInfo*& record) const {
  if (!pos.m_bValid) {
    record = nullptr;
    return;
  }
  record = pos.m_it->second.get();
  if (++pos.m_it == m_Programs.end()) pos.m_bValid = false;
}

// Mapping an id twice would move it to the newer index and use up a number.
void CProgDB::MapIcon(int iconId) { m_IconIndex[iconId] = m_nImageCount++; }

// The order in which the window layer's icon list receives its images.
void CProgDB::BuildImageIndices() {
  m_IconIndex.clear();
  m_nImageCount = 0;
  // These take indices 0 to 7 whatever the records hold: 104 gets 0, 163 gets 4, 174 gets 7.
  for (int id : {104, 105, 106, 107, 163, 165, 169, 174}) MapIcon(id);
  for (const auto& [key, info] : m_Programs) {
    // A plug-in's icon would come from its program file; the program files
    // here carry none, so such a record adds no image.
    if (info->icon == -1) continue;
    // Icons shared by records or already in the fixed list get one image. If 101 is the only new
    // id, it takes 8 and 521 below takes 9.
    if (!m_IconIndex.count(info->icon)) MapIcon(info->icon);
  }
  for (int id : {521, 519, 520, 530}) MapIcon(id);
  m_bImagesBuilt = true;
}

int CProgDB::GetImageIndex(int iconId) {
  // Built once, on the first request; icons of records added later are not mapped.
  if (!m_bImagesBuilt) BuildImageIndices();
  const auto it = m_IconIndex.find(iconId);
  return it == m_IconIndex.end() ? iconId : it->second;
}

int CProgDB::GetIconIdByName(const std::string& name) {
  // The icons of this module and of the suite's modules it shows most.
  static const std::map<std::string, int> kIcons = {
      {"IDI_PILE", 174},   {"IDI_PILEG1", 174}, {"IDI_PILEG2", 174}, {"IDI_PILEG3", 174},
      {"IDI_FERMO", 104},  {"IDI_BOOK", 105},   {"IDI_TXTPOS", 106}, {"IDI_PRETXT", 107},
      {"IDI_PADS", 163},   {"IDI_GIRD", 165},   {"IDI_COLM", 169},
  };
  const auto it = kIcons.find(name);
  return it == kIcons.end() ? 101 : it->second;
}

// The constructor runs inside this initialisation, so nothing it calls may call g_ProgDB() again.
// The destructor runs at program exit, when a registered window destroyer must still be callable.
CProgDB& g_ProgDB() {
  static CProgDB db;
  return db;
}
