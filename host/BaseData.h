// CBaseData: the data of one position that every calculation module keeps
// the same way: identity and information fields, variable definitions,
// report data, load combinations and take-overs, the generic result records
// read back from the solver, annotations, colours and the graph controls
// that show it; the common part of the position document; and the
// calculation run. A module derives from it and overrides the virtual
// operations it needs.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "foundation/Double.h"
#include "foundation/FingerPrint.h"
#include "host/PlauCtrlV2.h"
#include "loads/LKData.h"
#include "loads/LoadsOwner.h"
#include "loads/LUData.h"
#include "foundation/Parser.h"
#include "reports/ReportOwner.h"
#include "foundation/Settings.h"
#include "foundation/StoredTexts.h"
#include "platform/docstore/TREEDOC.h"
#include "foundation/TableDefaults.h"
#include "reports/VarDef.h"
#include "reports/eTXTSubData.h"

namespace pile {
struct SketchMenuFlags;
}
class CPlotCanvas2D;
class CPlotCanvas3D;
class CProgDB;

// The outcome of a calculation run.
struct RecalcStatus {
  int bCalculated = 0;  // the solver ran and reported no abort
  int bAllowed = 0;     // the checks let the solver start
  int bNoResult = 0;    // the solver ran but left no result
  int bCancelled = 0;   // the plausibility dialog was cancelled
  bool operator==(const RecalcStatus&) const = default;
};

// The annotation of one input page.
struct AnnotationEntry {
  AnnotationEntry(int id, std::string key, std::string text)
      : id(id), key(std::move(key)), text(std::move(text)) {}
  int id;           // page index
  std::string key;  // page key, also the attribute name under "annotations"
  std::string text;
};

class CBaseData : public CLoadsOwner, public CReportOwner {
 public:
  // One generic result record: a titled series of points read from below
  // the document's "result".
  class CResult {
   public:
    CResult() = default;
    // Copies carry the identity, the extremes, the drawing scale and the
    // three arrays; the layout state of a diagram starts afresh.
    CResult(const CResult& other);
    CResult& operator=(const CResult& other);
    virtual ~CResult();

    // Floats per point of a record type; 0 for a type without a layout.
    static int Width(int type);

    // Extremes and their x; the range always reaches 0.
    void UpdateMinMax();
    // Zero crossings of a type 0 curve; the split of a type 2 envelope whose
    // two series nearly coincide.
    void PrepareCurve();
    // Removes points that lie on the line through their neighbours.
    void Thin();
    void ExtendRange(float x);
    // Writes the record below the parent under its path.
    void Write(TD_HANDLE parent);

    int GetPointCount() const;

    // Diagrams of the record (drawn by the registered sketch drawer; nothing
    // without one or without a control). The horizontal diagram of types 0,
    // 2 and 3; the diagram along the wall (type 0), whose layout fields say
    // where the wall is: m_dLayoutA its inclination in degrees, (m_dLayout,
    // m_fLayoutTop) its head, m_fLayoutBottom the depth of its toe,
    // m_dLayoutB the support symbol size (0: half the text height),
    // m_nLayout[0] the value-scale flag, m_LabelBoxesA/B the positions and
    // kinds of the supports; the band of a type 0 record in 3D.
    void DrawDiagram(CPlotCanvas2D* canvas);
    void DrawWallDiagram(CPlotCanvas2D* canvas, bool flag, bool extraLine);
    void DrawDiagram3D(CPlotCanvas3D* canvas);

    std::vector<float> m_Values;
    std::vector<float> m_MarkX;
    std::vector<int> m_Poi;
    float m_fMin = 1e10f;
    float m_fMax = -1e10f;
    float m_fMinX = 0.0f;
    float m_fMaxX = 0.0f;
    float m_fOffset = 0.0f;
    float m_fScale = 1.0f;
    int m_nCaptionMode1 = 0;
    int m_nCaptionMode2 = 0;
    int m_bShowTitle = 1;
    int m_bAbsolut = 0;
    int m_bPerNode = 0;
    double m_dCaptionPos = 0.0;
    double m_dMirror = 0.0;
    int m_nType = 0;
    int m_nDefault = 0;
    std::string m_strTitle;
    std::string m_strPath;
    std::string m_strUnit;
    int m_nLKNr = -1;
    int m_nResType = -1;
    float m_fLayoutTop = 0.0f;
    float m_fLayoutBottom = 0.0f;
    float m_fTextHeight = 0.0f;
    int m_nDigits = 3;
    int m_nMinTicks = 5;
    int m_bFixedTextHeight = 0;
    // Layout state kept by the diagram drawing.
    double m_dLayoutA = 0.0;
    double m_dLayoutB = 0.0;
    int m_nLayout[6] = {0, 0, 0, 0, 0, 0};
    bool m_bLayout = false;
    float m_fRangeMin = 0.0f;
    float m_fRangeMax = 0.0f;
    double m_dLayout = 0.0;
    std::vector<double> m_LabelBoxesA;
    std::vector<double> m_LabelBoxesB;
  };

  CBaseData();
  CBaseData(const CBaseData&) = delete;
  CBaseData& operator=(const CBaseData&) = delete;

  // --- The virtual operations, in their order -----------------------------

  // Rebuilds the variables of m_Parser from the variable definitions.
  virtual void UpdateVariables();
  virtual ~CBaseData();
  // The calculation run; returns `status`.
  virtual RecalcStatus* Recalc(RecalcStatus* status, int bOutput, int bRedraw);
  // Imported values, variables, the run with output, then the exports.
  virtual void CalcAndExport();
  // Calculates and shows the output file in a rich-text view.
  virtual void ShowOutput(void* view);
  virtual void OpenOutput();
  // Forces a calculation, then opens the output.
  virtual void RecalcAndOpenOutput();
  // The generic result records of the document's "result".
  virtual void ReadResults(TD_HANDLE doc);
  // The common part of the document; the caller sets m_hDoc.
  virtual void ReadData(TD_HANDLE doc);
  virtual void WriteData(TD_HANDLE doc);
  virtual void SetDefaults();
  virtual void UpdatePreview(int flag);
  virtual void DrawSystem2D(int flag);
  virtual void DrawSystem3D(int flag);
  virtual void Extension1(int arg);
  virtual void Extension2(int arg);
  virtual int Extension3(int arg1, int arg2);
  // A sketch element was clicked in a graph control.
  virtual void OnSketchItemClick(void* graph, int itemCode);
  virtual void Extension4(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9);
  virtual void Extension5(int arg);
  virtual void Extension6(int arg1, int arg2);
  virtual void PrepareOutput();
  // The message-list check: TRUE lets the solver start.
  virtual int CheckPlausibility(std::vector<std::string>* messages, int flag) = 0;
  // The item-based check (used when m_bPlauV2 is set).
  virtual bool CheckPlausibilityV2(CPlauCtrlV2* items, int flag);
  // After a run the solver refused (`result` its record): the refusal's
  // items, each naming what it refuses as the dialog does and leading to
  // it; the record's message may be put in those words. Here one item
  // with the solver's message.
  virtual void DescribeRefusal(TD_HANDLE result, CPlauCtrlV2& items);
  // The checks the solver makes of the input written into the document
  // before it calculates, as items in the dialog's words (nothing here):
  // what a run would refuse without running it.
  virtual void CheckInputOfRun(CPlauCtrlV2& /*items*/) {}
  // Whether the document read last held a value no field can hold (a word
  // for a number, a fraction for a choice), which the check refuses. A run
  // then checks its input whatever results the document holds: writing
  // the input back has put the field's value in place of the stored text,
  // so the input may seem to be the one calculated (nothing here).
  virtual bool ReadDamagedInput() const { return false; }

  // --- Sketch pictures and highlighting of the graph controls -------------

  // "" when not wanted; otherwise the bare picture name (SketchFileName:
  // the output file's name without its last suffix, then "2D.png"), after
  // drawing it; the picture waits with the position and is put in place
  // after it by the position's save.
  virtual std::string SaveSketch2D(std::string* name, CPlotCanvas2D* canvas, int bWanted);
  virtual std::string SaveSketch3D(std::string* name, CPlotCanvas3D* canvas, int bWanted);
  // Restores the element highlighted before and highlights `element` (0:
  // only restore).
  virtual void HighlightGraphItem(CPlotCanvas2D* canvas, int element, bool flag, int colour);

  // Context menus of the graph controls with the sketch options.
  void BuildSketchMenu2D(CPlotCanvas2D* canvas, const pile::SketchMenuFlags& flags);
  void BuildSketchMenu3D(CPlotCanvas3D* canvas, const pile::SketchMenuFlags& flags);
  void BuildResultSketchMenu2D(CPlotCanvas2D* canvas, const pile::SketchMenuFlags& flags,
                               const std::array<bool, 19>& results);
  // Status texts shown in place of a drawing.
  void ShowCalcRunning(CPlotCanvas2D* canvas);
  void ShowNoResults(CPlotCanvas2D* canvas);
  // Called after each result graphic's frame; nothing here.
  virtual void FinishResultGraph(CPlotCanvas2D* /*canvas*/) {}
  // A directed symbol (kind 1, 2 or other; 0 draws nothing) at (x, y) along
  // the angle in degrees, filled, then outlined.
  void DrawDirectedMark(CPlotCanvas2D* canvas, double x, double y, double length, int kind, double angle);
  // The scale values from a to b with at least c steps; a bounded list for
  // any input (b < a swapped, non-finite input: none, at most 10 000 steps).
  static void ComputeAxisSteps(double a, double b, int c, std::vector<double>* out);

  // --- What the load data ask of their position ---------------------------

  TD_HANDLE GetLoadsDocument() const override { return m_hDoc; }
  CLKData& GetOwnLKData() override { return m_LKData; }

  // --- Position data ------------------------------------------------------

  void UpdateColorScheme();
  int GetStartTab(int defaultPage);
  void SetCurrentTab(int page);
  void InitAnnotations(std::vector<AnnotationEntry> entries);
  void GetAnnotation(int id, std::string* text) const;
  void SetAnnotation(int id, const std::string& text);
  std::string GetVarDefTabTitle() const;
  int HasVortext() const;

  // --- Document frame -----------------------------------------------------

  bool ApplyDefaultNorm(int codeDIN, int codeEC, int codeSIA, int codeECNA);
  bool ApplyDefaultLKNorm(int codeDIN, int codeEC, int codeSIA, int codeECNA);
  // Defaults of a parameter record from the five-point tables, scaled for
  // this position's design code and country.
  bool ApplyTableDefaults(TableDefaultsRecord& record) const {
    return ::ApplyTableDefaults(record, m_nNorm, m_nLaenderCode);
  }
  static std::string GetNormText(int code) { return ::GetNormText(code); }
  static void CopyReportParts(TD_HANDLE source, TD_HANDLE target);
  int WriteAnnotations(TD_HANDLE input);
  int ReadAnnotations(TD_HANDLE input);

  // --- Result records -----------------------------------------------------

  // Reads one element below "result": a record, or a group whose children
  // are read. A malformed record is skipped and logged.
  void ReadResultElement(TD_HANDLE element, const std::string& prefix, int nNode, int nElem);
  // The innermost element of a backslash-separated path of titles below the
  // parent, made where missing.
  static TD_HANDLE MakeResultPath(TD_HANDLE parent, const std::string& path);

  // --- Fingerprints and the output file -----------------------------------

  void ClearInputFingerprint();
  void StoreInputFingerprint();
  void GetInputFingerprint(CFingerPrint* out) const;
  int IsResultOutdated() const;
  void GetOutputFileFingerprint(CFingerPrint* out) const;
  int IsOutputOutdated() const;
  void StoreOutputFingerprint();
  void ClearOutputFingerprint();
  // The document's file name with its final ".kvx" (any case) replaced by
  // ".rtf"; "" for a document without a file name.
  std::string GetOutputFileName() const;
  // The output as the position now has it: the report a run wrote, which
  // waits beside the output file to replace it when the position is saved
  // (TREEDOC_WriteDocFile), else the output file.
  std::string GetCurrentOutputFile() const;
  // Runs the report routine on the document's results; false when it left
  // no output, which the message box and GetOutputError tell.
  bool WriteOutput(const std::string& dllName, const std::string& procName);
  // Why the last run's output could not be written; "" when it was, or
  // when none was wanted.
  const std::string& GetOutputError() const { return m_strOutputError; }
  // Puts the preface of the report into the root's "rtfFiles": "" when it
  // is there or the report has none, else why it could not be written
  // (the temporary folder, TMPDIR's or else /tmp, and the system's reason).
  std::string StoreVarDefRtf();

  // True when the document holds a result the solver calculated (not
  // refused): "result" present, its "abbruch" 0; current or not.
  bool HasCalculatedResult() const;
  // True when that result is current: the stored input fingerprint is that
  // of "input", and this version of the method made it (IsResultOutdated).
  bool HasCurrentResult() const;
  // True when the document's result is a refusal of the input as it now
  // stands: by the solver or by the plausibility check, whose errors a
  // refused run records as "result" @"abbruch" 1 with the message naming
  // them, the input's fingerprint @"input_fingerprint" and the method's
  // version.
  bool HasCurrentRefusal() const;
  // Without a calculation: where the plausibility check refuses the input
  // as it stands, its errors are recorded so (a current result stays), so
  // that a position saved without results says why.
  void RecordRefusalOfInput();

  // The program database in which the position looks its program up;
  // g_ProgDB() unless one was given (tests give their own).
  CProgDB& GetProgDB() const;
  void SetProgDB(CProgDB* db) { m_pProgDB = db; }

  // What the variable definitions and the report ask of the position.
  TD_HANDLE GetReportDocument() const override { return m_hDoc; }
  CTEVOParser& GetReportParser() override { return m_Parser; }
  CVarDef& GetReportVarDef() override { return m_VarDef; }

  // --- Members --------------------------------------------------------------

  std::vector<CResult> m_Results;
  int m_nResultCode = -1;
  CVarDef m_VarDef;
  CeTXTSubData m_eTxtData;
  CTEVOParser m_Parser;
  CLKData m_LKData;
  CLUData m_LUData;
  int m_bRecalcBusy = 0;
  TD_HANDLE m_hDoc = 0;  // borrowed from the host

  std::string m_strResultMessage;
  std::string m_strPosDesc;
  std::map<TD_HANDLE, int> m_TabOfDoc;
  std::string m_strProgName;
  std::string m_strModuleName;
  double m_dVersion = 0.0;
  std::string m_strComment;
  std::string m_strOwner;
  std::string m_strCreationDate;
  std::string m_strLastUser;
  int m_nErrors = 0;
  int m_nMaterialGroup = 0;
  int m_nNorm = 0;
  int m_nLaenderCode = 0;
  int m_nLKNorm = 0;
  int m_nIsTemplate = 0;
  bool m_bModelHub = false;
  ColorScheme m_ColorScheme;
  int m_nPage = 1;
  std::string m_strFreeText;
  bool m_bDickeLinie = false;
  std::vector<CPlotCanvas2D*> m_Graphs2D;  // not owned
  std::vector<CPlotCanvas3D*> m_Graphs3D;  // not owned
  int m_nHighlightItem = 0;
  bool m_bHighlightFlag = false;
  int m_nHighlightColour = 0;
  std::vector<AnnotationEntry> m_Annotations;
  int m_nDrawnResultCode = -1;
  bool m_bPlauV2 = false;
  // Why the last run calculated nothing: the plausibility check's errors
  // or the solver's refusals, each with the input it leads to; empty
  // after a run that calculated (or none).
  CPlauCtrlV2 m_Refusal;

 protected:
  // Keeps `info` and `input` (copies of the elements of the document read,
  // or 0) beside what WriteData makes of the position now, silently: a
  // module's ReadData ends with it. Every later WriteData then writes the
  // stored text of each value still as read (PutBackStoredTexts): a number
  // with its digits, a text its field could not take, an attribute the
  // module does not know; a value the engineer or the program changed is
  // written as it now is.
  void KeepStoredTexts(TD_HANDLE info, TD_HANDLE input);
  void ForgetStoredTexts();
  // At the end of a module's WriteData of `doc`.
  void PutBackStoredTexts(TD_HANDLE doc) const;
  // How the module keeps each attribute (pile::Keeping::Value for every
  // one here).
  virtual pile::KeepingRule StoredTextRule() const { return nullptr; }

 private:
  void RunCalculation(RecalcStatus& status, int bOutput, int bRedraw);
  // Records a run the plausibility check refused, with its errors, in
  // place of the document's result.
  void RecordRefusal(const CPlauCtrlV2& items);
  // Marks the document's result as a refusal of the input as it stands.
  void StoreRefusedInput(TD_HANDLE result) const;
  // Whether a report waits for the output file; otherwise says why not.
  bool OutputWritten();
  // Tells that the report is not written, and why (GetOutputError).
  void ReportNotWritten(const std::string& why);
  // Whether the report the position counts as current was made from the
  // input as it is now: a calculation without output then leaves it
  // current (the same input gives the same results).
  bool ReportMadeFromThisInput() const;

  // The document's "info" and "input" as read, beside what WriteData made
  // of them then (KeepStoredTexts).
  pile::StoredTexts m_StoredInfo, m_StoredInput;

  std::string m_strOutputError;
  // The input the report was made from, noted when the report is stored
  // and before the results are made stale; zero when unknown.
  CFingerPrint m_ReportInput;

  CProgDB* m_pProgDB = nullptr;  // not owned; null: g_ProgDB()
};
