// The program database: one record (ProgInfo) per module and variant of the
// suite, keyed by program code + module name, read once from the
// program-information files in the program root's "pi" folder and completed
// by a small built-in table. The calculation run finds its solver and report
// libraries here, the document frame the program version and title, and the
// value import the record that belongs to another position's file.
#pragma once
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ExportTarget.h"
#include "progdb/CallDocument.h"
#include "platform/docstore/TREEDOC.h"

// One entry of the host's list that "CanExportTo" fills (defined with the
// host's types).

class ProgInfo {
 public:
  // Kinds of module (progType).
  static constexpr int kModuleLibrary = 0;
  static constexpr int kFreeTextPosition = 1;
  static constexpr int kClassicProgram = 2;
  static constexpr int kFreeText = 4;
  static constexpr int kPlugIn = 6;

  ProgInfo();
  ProgInfo(const ProgInfo& other);
  ProgInfo& operator=(const ProgInfo& other);  // copies every field
  virtual ~ProgInfo();

  const std::string& GetTitle() const { return title; }
  const std::string& GetModuleTitle() const { return moduleTitle; }

  // The name shown to the user: "KV-PILE/G2", "KV-PADS Classic", ...
  std::string GetDisplayName() const;
  // The new group when the setting "bProgGroupNew" is on and there is one,
  // else the group.
  std::string GetGroupName() const;
  // Whether the module's program file is present in the program folder.
  bool IsInstalled() const;
  // Plug-ins only: writes this record as a program-information file named
  // `fileName` in the "pi" folder, from the template "Plugin_pi.vor" there.
  void SavePlugInInfo(const std::string& fileName) const;

  // Hands the call document to the module's entry routine and closes the
  // document afterwards in every case. The routine's result, 0 on failure
  // (after a message box).
  intptr_t CallInterface(TD_HANDLE callDocument);

  // One builder per host command: builds the call document and calls.
  // Windows and the host's message record are opaque addresses here.
  intptr_t CallPreTranslateMessage(void* msg);
  intptr_t CallCreateInputDlg(void* parent);
  intptr_t CallCreatePreviewDlg(void* parent, void* inputDlg, int flag);
  intptr_t CallSetData(void* inputDlg, TD_HANDLE document);
  intptr_t CallGetData(void* inputDlg, TD_HANDLE document);
  intptr_t CallCreateEmptyDoc(void* inputDlg);
  intptr_t CallSilentCalc(TD_HANDLE document);
  intptr_t CallAnnotation(void* inputDlg, std::string* text, int set);
  intptr_t CallPosAnnotation(void* inputDlg, std::string* text, int set);
  intptr_t CallRegisterShowRtfTip(void (*showRtfTip)(const char*));
  intptr_t CallCanExportTo(std::vector<ExportTarget>* targets, std::string* text);
  intptr_t CallExport(TD_HANDLE source, std::string* module, std::string* variant, std::string* target);

  std::string shortProgName;  // program code
  std::string title;          // "progName" translated
  std::string progName;       // "progName" as stored
  std::string shortModuleName;  // module name (the variant)
  std::string moduleTitle;    // "moduleName" translated
  std::string group;          // "progGroup" translated
  std::string newGroup;       // "progGroupNew" translated
  std::string progGroupNet;
  std::string materialGroup;
  std::string defaultTemplate;
  std::string plugInExt;
  std::string plugInExe;
  std::string plugInTemplate;
  std::string projectPath;
  std::string versionDoc;
  std::vector<std::string> fileMasks{"%s.rtf"};  // "%s" stands for the position's name
  std::vector<std::string> contextMenuDescs;
  std::vector<std::string> contextMenuCommands;
  std::string calcDLLName;  // solver library and its entry point
  std::string calcProcName;
  std::string rtfDLLName;  // report library and its entry point
  std::string rtfProcName;
  std::string DLLName;  // the module's own library and its entry routine
  std::string ProcName;
  int icon = 0;  // icon id; -1 for a plug-in whose icon comes from its program file
  int progType = kModuleLibrary;
  int bNeverDeleteWnds = 0;
  int bInvisiblePos = 0;
  int bModularisieren = 0;
  int bUserPlugIn = 0;
  int bNoQuotation = 0;
  int bIncSubDir = 0;
  int bOnlyForUpdate = 0;
  double progVersion = 0.01;
  std::time_t fileTime = 0;  // modification time of the program-information file
  // Windows a caller of CallInterface keeps for the module (the addresses
  // the module handed out).
  intptr_t pInputWnd = 0;
  intptr_t pPreviewWnd = 0;
  // Loaded by CallInterface and never released (dlopen handle).
  void* hLibrary = nullptr;
  InterfaceRoutine pfnInterface = nullptr;
};

// The file-name stem of a classic program: "PADS/MS" gives "PAMSDW",
// "SPCF" gives "SPCFW".
std::string GetFileCode(const std::string& code);

class CProgDB {
 public:
  using ProgramMap = std::map<std::string, std::unique_ptr<ProgInfo>>;

  // An iteration position over the records, in map order; false at the end.
  class Position {
   public:
    Position() = default;
    explicit operator bool() const { return m_bValid; }

   private:
    friend class CProgDB;
    ProgramMap::const_iterator m_it{};
    bool m_bValid = false;
  };

  // Reads the program-information files, then adds the built-in records
  // (which replace a file record of the same key).
  CProgDB();
  virtual ~CProgDB();
  CProgDB(const CProgDB&) = delete;
  CProgDB& operator=(const CProgDB&) = delete;

  void ReadPlugInInfos();
  void AddBuiltInPrograms();
  // Stores a copy of the record under code + module name, replacing one
  // that is there.
  void AddProgram(const std::string& code, const std::string& moduleName, const ProgInfo& record);

  ProgInfo* FindProgram(const std::string& code, const std::string& moduleName) const;
  // The record that belongs to a position file; null when none does.
  ProgInfo* FindProgramForFile(const std::string& path) const;

  Position GetStartPosition() const;
  // The record at `pos`; moves `pos` on.
  void GetNextProgram(Position& pos, ProgInfo*& record) const;

  // The image index of an icon id in the module icon list (the id itself
  // when the list does not hold it). The list itself, with its pixels,
  // belongs to the window layer; here only the order of its images is kept.
  int GetImageIndex(int iconId);
  // The icon resource id of an icon name; 101 when the name is unknown.
  static int GetIconIdByName(const std::string& name);

  // The window layer destroys the windows records keep
  // (ProgInfo::pInputWnd, pPreviewWnd) when the database goes; until it
  // registers, nothing is destroyed. Returns the previous function.
  using WindowDestroyer = void (*)(intptr_t window);
  static WindowDestroyer SetWindowDestroyer(WindowDestroyer destroyer);

 private:
  void BuildImageIndices();
  void MapIcon(int iconId);

  ProgramMap m_Programs;
  bool m_bImagesBuilt = false;
  int m_nImageCount = 0;
  std::map<int, int> m_IconIndex;  // icon id -> image index
};

// The module's program database, built on first use from the program root.
CProgDB& g_ProgDB();

// The "progVersion" / "versionDoc" of the first record (in map order) whose
// code and module name equal the given ones (case-sensitive), after "KV-"
// is removed from the code; GetProgramVersion keeps the code "FERMO Deskhub"
// (any case) as it is. -1.0 / "" when no record matches.
double GetProgramVersion(const std::string& programCode, const std::string& moduleCode);
std::string GetProgramVersionDoc(const std::string& programCode, const std::string& moduleCode);

namespace pile {
// The same over a given database.
double ProgramVersionIn(const CProgDB& db, const std::string& programCode, const std::string& moduleCode);
std::string ProgramVersionDocIn(const CProgDB& db, const std::string& programCode,
                                const std::string& moduleCode);
}  // namespace pile
