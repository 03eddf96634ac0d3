// The position's report (element "eTXT" below "input"): its RTF text, the
// defaults of new tables, the editor's search and material-import
// settings, the export and input values, the document macro and a session
// of the macro host; the calculation of its formulas and the RTF output.
//
// Attributes and children of "eTXT" that this version does not interpret
// are kept as read and written back.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "foundation/KeptElement.h"
#include "platform/macros/MacroRun.h"
#include "reports/ReportOwner.h"
#include "reports/RtfBuffer.h"
#include "platform/docstore/TREEDOC.h"

class CeTXTSubData {
 public:
  // One export or input value of the report.
  class CVariableDef {
   public:
    std::string desc;
    std::string varName;
    std::string unit;
    double val = 0.0;
  };

  // The defaults of a new table; also the content of a table template.
  class CTableProp {
   public:
    // Reads "nCol", "nRow", "nWidth", "colWidth_%ld" and the default texts;
    // a damaged count is refused with a log line, the entries present read.
    void ReadData(TD_HANDLE element);
    void WriteData(TD_HANDLE element) const;

    std::vector<int> colWidth{2835, 850, 283, 2948, 397, 964, 737};  // twips
    std::vector<std::string> defaultText;
    int nCol = 7;
    int nRow = 2;
    int nWidth = 160;
  };

  explicit CeTXTSubData(CReportOwner* owner = nullptr);
  // A copy belongs to no position and opens its own macro session with the
  // same macros.
  CeTXTSubData(const CeTXTSubData& other);
  // Keeps its owner and session; takes the other's data and macros.
  CeTXTSubData& operator=(const CeTXTSubData& other);
  virtual ~CeTXTSubData();

  // Empties the values, the text and the document macro; the table, search
  // and material-import settings stay.
  void Reset();
  // Reads the report element: the text replaces the one held.
  void ReadData(TD_HANDLE eTXT);
  // Writes the report element and the export values into "exports", then
  // runs the document event OnExitDocument.
  void WriteData(TD_HANDLE eTXT, TD_HANDLE exports);
  // The same without the event: the report as a calculation left it.
  void WriteContent(TD_HANDLE eTXT, TD_HANDLE exports);
  // Defines the taken-over values in the position's parser; with 0 also
  // evaluates the report's formulas into it (the results written back).
  void DefineVariables(int flag);
  // Refreshes the taken-over values, then defines the position's variables
  // anew: those of the variable definitions, then DefineVariables(0).
  void RefreshImportedValues();
  // Loads the macro files and the document macro into the session: 1 when
  // all loaded. Flag 0 sends a faulty macro to the editor and keeps what
  // it returns (a file rewritten only when the text changed); flag 1 does
  // not look for errors.
  int LoadMacros(int flag);
  static void GetMacroFilePaths(std::string& globalPath, std::string& userPath);
  // Calculates the report in `buffer` (events, formulas, export values of
  // `report`): 0 after a run, 10 when the buffer does not hold exactly one
  // block.
  int Calculate(CRtfBuffer* buffer, unsigned colour, CeTXTSubData* report, int flag);
  // Writes `buffer` as the RTF output file: `fileName` without its last
  // four characters + ".rtf". 1 when the file exists afterwards, else 0.
  int ExportRtf(const std::string& fileName, int code, int firstPage, int flag, CRtfBuffer* buffer);
  // Runs document event 1 OnInitDocument, 2 OnExitDocument,
  // 3 OnStartCalculation or 4 OnEndCalculation (only with an owner).
  void RunDocumentEvent(int code);
  // Writes one value below "exports" at `path` (a backslash opens a
  // folder): a child with the same "desc" is reused.
  static void WriteValueElement(TD_HANDLE element, const std::string& path, const std::string& desc,
                                const std::string& varName, double value, const std::string& unit);

  int IsEmpty() const { return m_bEmpty; }
  void SetEmpty(int flag) { m_bEmpty = flag; }
  int IsConverted() const { return m_bConverted; }
  void SetConverted(int flag) { m_bConverted = flag; }
  // The report editor asks for the variable table to be converted into
  // the report when the position is read.
  int GetConvertRequest() const { return m_bConvert; }
  void SetConvertRequest(int flag) { m_bConvert = flag; }
  // The editor window that shows this report (opaque here); null when none.
  void* GetEditorWindow() const { return m_pEditorWnd; }
  void SetEditorWindow(void* window) { m_pEditorWnd = window; }
  CRtfBuffer& GetRtfBuffer() { return m_RtfBuffer; }
  const CRtfBuffer& GetRtfBuffer() const { return m_RtfBuffer; }
  CReportOwner* GetOwner() const { return m_pOwner; }
  void SetOwner(CReportOwner* owner) { m_pOwner = owner; }
  MACRO_SESSION GetMacroSession() const { return m_hMacroSession; }
  const std::string& GetDocumentMacro() const { return m_strVBScript; }
  void SetDocumentMacro(const std::string& text) { m_strVBScript = text; }

  CTableProp TableProp;
  std::string searchStr, replaceStr;
  int bWord = 0, bCase = 0, bDirection = 1;
  std::string lastPath, lastObj;
  std::map<std::string, int> m_PathCheck;
  int iPage = 1;
  std::vector<CVariableDef> m_ExportValues;
  std::vector<CVariableDef> m_InputValues;

 private:
  // The position's document file split as the events give it: the name
  // without folder and extension, and the folder.
  void DocumentNameAndFolder(std::string& name, std::string& folder) const;
  // Loads one macro file; with `check`, a faulty one goes to the editor.
  bool LoadMacroFile(const std::string& path, bool check);

  CRtfBuffer m_RtfBuffer;
  int m_bEmpty = 1;
  int m_bConverted = 0;
  int m_bConvert = 0;
  void* m_pEditorWnd = nullptr;  // not owned
  CReportOwner* m_pOwner = nullptr;  // not owned
  MACRO_SESSION m_hMacroSession = 0;
  bool m_bMacrosLoaded = false;
  std::string m_strVBScript;
  pile::KeptElement m_Kept;  // what "eTXT" holds beyond the known content
};
