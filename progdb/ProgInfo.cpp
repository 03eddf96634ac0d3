// One program record: display and group names, whether the module is
// installed, the plug-in information file, and the calls into the module's
// entry routine.
#include <dlfcn.h>
#include <strings.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include <fmt/printf.h>

#include "platform/choice/Choice.h"
#include "foundation/TranslatedFormat.h"
#include "foundation/Folders.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "progdb/ProgDB.h"
#include "foundation/Settings.h"
#include "platform/translate/TXL.h"

namespace fs = std::filesystem;

namespace {

// The host program itself: its routines are looked up in the running program.
constexpr const char* kHostProgram = "fermo2005.exe";

// Goes through the error_code overload, so a path that cannot be examined counts as absent instead
// of throwing out of IsInstalled.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// A translated message of the section "ProgDB" with the module's library name.
std::string Message(pile::PrintfFormat<std::string> german, const std::string& name) {
  return pile::FormatTranslated("fermo_i_common", "ProgDB", german, name);
}

void Show(const std::string& text) { pile::choice::MessageBox(text, "", pile::choice::MB_OK); }

// Closes the call document however the call ends.
struct CloseOnExit {
  // Owned from construction on; nothing else may close this handle while the struct lives, or it
  // would be closed twice.
  TD_HANDLE doc;
  ~CloseOnExit() { TREEDOC_CloseDoc(doc); }
};

// Pointers travel in a call document as plain integers. The receiving routine has to cast back to
// the type named beside the value, since nothing checks that the two agree.
intptr_t Address(const void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

ProgInfo::ProgInfo() = default;
// A memberwise copy takes over an hLibrary that is already loaded, so the copy does not load it
// again. The defaulted destructor below contains no dlclose, so destroying one record does not
// unload the library under another.
ProgInfo::ProgInfo(const ProgInfo& other) = default;
ProgInfo& ProgInfo::operator=(const ProgInfo& other) = default;
ProgInfo::~ProgInfo() = default;

// The order of the tests decides. "COLM" with module "classic" gives "KV-COLM Classic", "_LRC100"
// gives "LRC100", and "PADS" with "G1" gives "KV-PADS/G1". "SPCF" is shut out of both module
// branches and ends as "KV-SPCF" whatever its module name is.
std::string ProgInfo::GetDisplayName() const {
  const std::string& code = shortProgName;
  std::string name;
  if (shortModuleName == "classic" && code != "SPCF")
    name = "KV-" + code + " Classic";
  else if (!code.empty() && code[0] == '_')
    name = code.substr(1);
  else if (!shortModuleName.empty() && code != "SPCF")
    name = "KV-" + code + "/" + shortModuleName;
  else
    name = "KV-" + code;
  // The comparison takes the finished name as a whole: "KV-FLEX/MNUL" becomes "KV-FERMO", but FLEX
  // with another module name, or "KV-BOOK Classic", keeps its own name.
  for (const char* suite : {"KV-TXTPOS", "KV-BOOK", "KV-PRETXT", "KV-FLEX", "KV-FLEX/MNUL"})
    if (name == suite) return "KV-FERMO";
  return name;
}

// The new group needs both the setting switched on and a record that has one; a record without a
// new group falls back to the old group, so the result is empty only if that one is empty too.
std::string ProgInfo::GetGroupName() const {
  int useNewGroup = 0;
  g_RegSettings().GetInt("", "bProgGroupNew", &useNewGroup, 0);
  return useNewGroup && !newGroup.empty() ? newGroup : group;
}

bool ProgInfo::IsInstalled() const {
  switch (progType) {
    case kModuleLibrary:
      // A record without a library name has no file that could be missing and counts as installed.
      // Otherwise the path comes from the same resolver that CallInterface hands to dlopen, so the
      // check and the load look at the same place.
      return DLLName.empty() || Exists(pile::process::ResolveLibraryPath(DLLName));
    case kClassicProgram: {
      // Programs keep their Windows name or drop the ".EXE".
      const fs::path dir = GetProgramDir();
      // The file name comes from the program code: "PADS/MS" becomes "PAMSDW", so "PAMSDW.EXE" and
      // "PAMSDW" are tried in the program folder.
      const std::string stem = GetFileCode(shortProgName);
      return Exists(dir / (stem + ".EXE")) || Exists(dir / stem);
    }
    case kPlugIn: {
      if (plugInExe.empty()) return false;
      fs::path exe = pile::FromStoredPath(plugInExe);
      // A relative path is taken from the program folder, so the answer does not depend on the
      // process's current folder.
      if (exe.is_relative()) exe = fs::path(GetProgramDir()) / exe;
      return Exists(exe);
    }
    default:
      return true;
  }
}

// Fills a copy of the template "Plugin_pi.vor" in memory and saves it under another name in the
// same folder. Other record types are ignored, and a template that cannot be opened ends the call
// without a message.
void ProgInfo::SavePlugInInfo(const std::string& fileName) const {
  if (progType != kPlugIn) return;
  const fs::path folder = fs::path(GetProgramRootDir()) / "pi";
  const TD_HANDLE doc = TREEDOC_OpenDoc((folder / "Plugin_pi.vor").c_str());
  if (!doc) return;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "shortProgName", shortProgName.c_str());
  TREEDOC_SetString(root, "progName", title.c_str());
  TREEDOC_SetString(root, "progGroup", group.c_str());
  TREEDOC_SetString(root, "progGroupNew", newGroup.c_str());
  TREEDOC_SetString(root, "materialGroup", materialGroup.c_str());
  TD_HANDLE iface = TREEDOC_FindFirstChild(root, "interface");
  // An "interface" element that the template already has is reused; adding one regardless would
  // leave two, and a reader that takes the first child would miss these values.
  if (!iface) iface = TREEDOC_AddChildElement(root, "interface");
  TREEDOC_SetString(iface, "plugInExe", plugInExe.c_str());
  TREEDOC_SetString(iface, "plugInExt", plugInExt.c_str());
  TREEDOC_SetString(iface, "plugInTemplate", plugInTemplate.c_str());
  TREEDOC_SetInt(root, "bUserPlugIn", 1);
  // Only the name counts: the file stays in the "pi" folder.
  const fs::path name = pile::FromStoredPath(fileName).filename();
  // The name is empty for an empty fileName or one that ends in a separator. Nothing is saved
  // then, but the document is still closed below.
  if (!name.empty()) TREEDOC_SaveDocAs(doc, (folder / name).c_str());
  TREEDOC_CloseDoc(doc);
}

// Takes over callDocument and closes it on each way out, so callers must not touch the handle
// afterwards. A result of 0 can mean a missing library, a missing routine or simply the routine's
// own answer; only the message box tells the first two apart from the last.
intptr_t ProgInfo::CallInterface(TD_HANDLE callDocument) {
  const CloseOnExit closer{callDocument};
  if (DLLName == kHostProgram) {
    // Host routines are looked up in the running program, and hLibrary is neither used nor set on
    // this path.
    pfnInterface = reinterpret_cast<InterfaceRoutine>(pile::process::FindInProgram(ProcName.c_str()));
  } else {
    if (!hLibrary) {
      // Loaded once per record and kept until the process ends.
      hLibrary = dlopen(pile::process::ResolveLibraryPath(DLLName).c_str(), RTLD_NOW);
      if (!hLibrary) {
        Show(Message("Modul %s nicht gefunden", DLLName));
        return 0;
      }
    }
    pfnInterface = reinterpret_cast<InterfaceRoutine>(dlsym(hLibrary, ProcName.c_str()));
  }
  if (!pfnInterface) {
    Show(Message("Interface im Modul %s nicht gefunden", DLLName));
    return 0;
  }
  // The routine's result is taken before closer's destructor runs, so the document stays open for
  // the whole call.
  return pfnInterface(callDocument);
}

// Pattern of the Call methods: create a document for the action, add the parameters, and let
// CallInterface run and close it. Parameters are numbered from zero in the order they are added,
// so reordering the AddActionParam lines changes what the module reads. The second argument, when
// true, sets the document's "NotImplementedWarning" attribute.
intptr_t ProgInfo::CallPreTranslateMessage(void* msg) {
  const TD_HANDLE doc = CreateCallDocument("PreTranslateMessage", true);
  AddActionParam(doc, "MSG*", Address(msg));
  return CallInterface(doc);
}

intptr_t ProgInfo::CallCreateInputDlg(void* parent) {
  const TD_HANDLE doc = CreateCallDocument("CreateInputDlg", true);
  AddActionParam(doc, "CWnd*", Address(parent));
  return CallInterface(doc);
}

// Both windows carry the type "CWnd*" and differ only by number: parent is parameter 0, inputDlg
// is parameter 1.
intptr_t ProgInfo::CallCreatePreviewDlg(void* parent, void* inputDlg, int flag) {
  const TD_HANDLE doc = CreateCallDocument("CreatePreviewDlg", false);
  AddActionParam(doc, "CWnd*", Address(parent));
  AddActionParam(doc, "CWnd*", Address(inputDlg));
  AddActionParam(doc, "BOOL", flag);
  return CallInterface(doc);
}

// Two documents are involved: CallInterface closes the call document, while `document` is passed
// only as a number and stays open on this side.
intptr_t ProgInfo::CallSetData(void* inputDlg, TD_HANDLE document) {
  const TD_HANDLE doc = CreateCallDocument("SetData", true);
  AddActionParam(doc, "CWnd*", Address(inputDlg));
  AddActionParam(doc, "int", static_cast<intptr_t>(document));
  return CallInterface(doc);
}

intptr_t ProgInfo::CallGetData(void* inputDlg, TD_HANDLE document) {
  const TD_HANDLE doc = CreateCallDocument("GetData", true);
  AddActionParam(doc, "CWnd*", Address(inputDlg));
  AddActionParam(doc, "int", static_cast<intptr_t>(document));
  return CallInterface(doc);
}

intptr_t ProgInfo::CallCreateEmptyDoc(void* inputDlg) {
  const TD_HANDLE doc = CreateCallDocument("CreateEmptyDoc", true);
  AddActionParam(doc, "CWnd*", Address(inputDlg));
  return CallInterface(doc);
}

intptr_t ProgInfo::CallSilentCalc(TD_HANDLE document) {
  const TD_HANDLE doc = CreateCallDocument("SilentCalc", false);
  AddActionParam(doc, "int", static_cast<intptr_t>(document));
  return CallInterface(doc);
}

// The type text says "CString*", but the address is that of a std::string, so the module must
// treat it as one. The string has to outlive the call.
intptr_t ProgInfo::CallAnnotation(void* inputDlg, std::string* text, int set) {
  const TD_HANDLE doc = CreateCallDocument("Annotation", true);
  AddActionParam(doc, "CWnd*", Address(inputDlg));
  AddActionParam(doc, "CString*", Address(text));
  AddActionParam(doc, "BOOL", set);
  return CallInterface(doc);
}

intptr_t ProgInfo::CallPosAnnotation(void* inputDlg, std::string* text, int set) {
  const TD_HANDLE doc = CreateCallDocument("PosAnnotation", true);
  AddActionParam(doc, "CWnd*", Address(inputDlg));
  AddActionParam(doc, "CString*", Address(text));
  AddActionParam(doc, "BOOL", set);
  return CallInterface(doc);
}

intptr_t ProgInfo::CallRegisterShowRtfTip(void (*showRtfTip)(const char*)) {
  const TD_HANDLE doc = CreateCallDocument("RegisterShowRtfTip", true);
  AddActionParam(doc, "TYPE_SHOWRTFTIP", reinterpret_cast<intptr_t>(showRtfTip));
  return CallInterface(doc);
}

intptr_t ProgInfo::CallCanExportTo(std::vector<ExportTarget>* targets, std::string* text) {
  const TD_HANDLE doc = CreateCallDocument("CanExportTo", true);
  AddActionParam(doc, "vecExportToStruct*", Address(targets));
  AddActionParam(doc, "CString*", Address(text));
  return CallInterface(doc);
}

intptr_t ProgInfo::CallExport(TD_HANDLE source, std::string* module, std::string* variant, std::string* target) {
  const TD_HANDLE doc = CreateCallDocument("Export", true);
  AddActionParam(doc, "int", static_cast<intptr_t>(source));
  AddActionParam(doc, "CString*", Address(module));
  AddActionParam(doc, "CString*", Address(variant));
  AddActionParam(doc, "CString*", Address(target));
  return CallInterface(doc);
}

// Builds the file stem of a classic program from its last four characters: "KV-COLM" gives
// "COLMDW" and "SPCF" gives "SPCFW". The variants in the table have a code of their own, so
// "GIRD/BT" gives "GDBTDW".
std::string GetFileCode(const std::string& code) {
  static const struct {
    const char* variant;
    const char* fileCode;
  } kVariants[] = {{"PADS/MS", "PAMS"}, {"GIRD/BT", "GDBT"}, {"GIRD/CH", "GDCH"}, {"GIRD/SC", "GDSC"},
                   {"COLM/UD", "COUD"}, {"COLM/Z2", "CLZ2"}, {"PADS/KR", "DISC"}};
  std::string c = code;
  // Each variant in the table is seven characters long, so a shorter code cannot match, and the
  // test keeps size() - 7 from wrapping around. Comparing only the tail lets a prefix such as
  // "KV-" stand before the variant.
  if (c.size() >= 7) {
    const std::string tail = c.substr(c.size() - 7);
    for (const auto& v : kVariants)
      if (strcasecmp(tail.c_str(), v.variant) == 0) {
        c = v.fileCode;
        break;
      }
  }
  const std::string last4 = c.size() > 4 ? c.substr(c.size() - 4) : c;
  return last4 + (last4 == "SPCF" ? "W" : "DW");
}

// ---------------------------------------------------------------------------
// Program versions

namespace {

// The search goes on at the place of the last removal, so a match formed by joining the text
// around it and starting earlier stays. `part` must not be empty, or the loop would never end.
void RemoveAll(std::string& text, const std::string& part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// Both names must match exactly, including case; an empty moduleCode finds only a record whose
// module name is empty. With several matches the first in the database's own order wins.
const ProgInfo* FirstMatch(const CProgDB& db, const std::string& code, const std::string& moduleCode) {
  ProgInfo* info = nullptr;
  for (CProgDB::Position pos = db.GetStartPosition(); pos;) {
    db.GetNextProgram(pos, info);
    if (info->shortProgName == code && info->shortModuleName == moduleCode) return info;
  }
  return nullptr;
}

}  // namespace

// "KV-PADS" with module "G1" finds the record PADS/G1. The module has to come in its own
// parameter, because the program code is not split at a slash. -1.0 means that no record matched.
double pile::ProgramVersionIn(const CProgDB& db, const std::string& programCode, const std::string& moduleCode) {
  std::string code = programCode;
  if (strcasecmp(code.c_str(), "FERMO Deskhub") != 0) RemoveAll(code, "KV-");
  const ProgInfo* info = FirstMatch(db, code, moduleCode);
  return info ? info->progVersion : -1.0;
}

// An empty result can mean either no matching record or a record without a version document.
std::string pile::ProgramVersionDocIn(const CProgDB& db, const std::string& programCode,
                                      const std::string& moduleCode) {
  std::string code = programCode;
  RemoveAll(code, "KV-");
  const ProgInfo* info = FirstMatch(db, code, moduleCode);
  return info ? info->versionDoc : std::string();
}

double GetProgramVersion(const std::string& programCode, const std::string& moduleCode) {
  return pile::ProgramVersionIn(g_ProgDB(), programCode, moduleCode);
}

std::string GetProgramVersionDoc(const std::string& programCode, const std::string& moduleCode) {
  return pile::ProgramVersionDocIn(g_ProgDB(), programCode, moduleCode);
}
