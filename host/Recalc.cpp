// The calculation run: staleness from fingerprints, the plausibility check,
// the solver and report libraries, the output file, and the operations that
// calculate and then export, show or open the output.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "host/BaseData.h"
#include "foundation/TranslatedFormat.h"
#include "foundation/CalcDll.h"
#include "platform/choice/Choice.h"
#include "platform/macros/MacroRun.h"
#include "foundation/FingerPrint.h"
#include "foundation/Folders.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/base/TempFolder.h"
#include "platform/process/Process.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfInput.h"
#include "platform/rtfkit/RtfKit.h"
#include "platform/solver/MethodVersion.h"
#include "host/PlauCtrlV2.h"
#include "host/PositionWindows.h"
#include "progdb/ProgDB.h"
#include "reports/ReportOutput.h"
#include "platform/translate/TXL.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInputFingerprint = "input_fingerprint";
constexpr const char* kOutputFingerprint = "output_fingerprint";

std::string Tr(const char* text) { return pile::Translate("fermo_i_common", "BaseData", text); }

int Setting(const char* name) {
  int value = 0;
  g_RegSettings().GetInt("", name, &value, 0);
  return value;
}

TD_HANDLE FindOrAdd(TD_HANDLE parent, const char* name) {
  const TD_HANDLE found = TREEDOC_FindFirstChild(parent, name);
  return found ? found : TREEDOC_AddChildElement(parent, name);
}

// The save the setting "bSaveAlways" asks for; a refused one is told.
void SaveAlways(TD_HANDLE doc) {
  if (!TREEDOC_SaveDoc(doc))
    pile::choice::Log(
        fmt::format("{}: nicht gespeichert: {}", TREEDOC_GetCompleteFileName(doc), TREEDOC_GetSaveError(doc)));
}

TD_HANDLE Info(TD_HANDLE doc) { return TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info"); }

CFingerPrint Stored(TD_HANDLE doc, const char* name) {
  CFingerPrint fp;
  const TD_HANDLE info = Info(doc);
  if (info && TREEDOC_GetBinDataLength(info, name) == sizeof fp.m_data)
    TREEDOC_GetBinData(info, name, fp.m_data, sizeof fp.m_data);
  return fp;
}

void Store(TD_HANDLE info, const char* name, const CFingerPrint& fp) {
  if (info) TREEDOC_SetBinData(info, name, sizeof fp.m_data, fp.m_data, 0);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(pile::FromStoredPath(path), ec);
}

// The file beside the position that a run replaces only through the
// position's save: what a run wrote waits (TREEDOC_WriteDocFile).
std::string WaitingFile(TD_HANDLE doc, const std::string& path) {
  return path.empty() ? std::string() : TREEDOC_GetWaitingFile(doc, path.c_str());
}

// Whether another program holds the file so that it cannot be written.
bool CanAppend(const std::string& path) {
  const int fd = ::open(pile::FromStoredPath(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

// --- The run -------------------------------------------------------------------

RecalcStatus* CBaseData::Recalc(RecalcStatus* status, int bOutput, int bRedraw) {
  RecalcStatus s{0, 1, 0, 0};
  if (!m_bRecalcBusy) {
    m_bRecalcBusy = 1;
    const pile::macros::CommandBudget macroTime;
    try {
      RunCalculation(s, bOutput, bRedraw);
    } catch (const std::exception& e) {
      s = RecalcStatus{0, 1, 0, 0};
      TREEDOC_DeleteAllElements(TREEDOC_GetRootElement(m_hDoc), "rtfFiles");
      pile::choice::Log(fmt::format("Berechnung abgebrochen: {}", e.what()));
    } catch (...) {
      s = RecalcStatus{0, 1, 0, 0};
      TREEDOC_DeleteAllElements(TREEDOC_GetRootElement(m_hDoc), "rtfFiles");
      pile::choice::Log("Berechnung abgebrochen: unbekannter Fehler");
    }
    m_bRecalcBusy = 0;
  }
  if (status) *status = s;
  return status;
}

void CBaseData::RunCalculation(RecalcStatus& s, int bOutput, int bRedraw) {
  m_strOutputError.clear();
  m_Refusal.Clear();
  if (!m_hDoc) return;
  const int saveAlways = Setting("bSaveAlways");
  WriteData(m_hDoc);

  const ProgInfo* prog = GetProgDB().FindProgram(m_strProgName, m_strModuleName);
  if (!prog) {
    pile::choice::MessageBox(pile::FormatTranslated("fermo_i_common", "BaseData", "Unbekannte Programm-Kennung %s/%s",
                                                    m_strProgName, m_strModuleName),
                             "", pile::choice::MB_OK);
    s = RecalcStatus{0, 0, 0, 0};
    return;
  }
  const std::string calcDLLName = prog->calcDLLName, calcProcName = prog->calcProcName;
  const std::string rtfDLLName = prog->rtfDLLName, rtfProcName = prog->rtfProcName;
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  const std::string outputFile = GetOutputFileName();
  // A run killed while saving leaves temporary files beside the position,
  // its report and its pictures; a later run may have nothing to save, so
  // every run clears those of dead processes.
  if (const std::string name = TREEDOC_GetCompleteFileName(m_hDoc); !name.empty())
    pile::RemoveStaleFilesOfPosition(pile::FromStoredPath(name));

  // A damaged value read is refused by its field, also where the input
  // written back matches the one of the stored results.
  bool stale = IsResultOutdated() != 0 || ReadDamagedInput();
  bool outputStale = false;
  if (bOutput) outputStale = stale || !IsFile(GetCurrentOutputFile()) || IsOutputOutdated();
  if (rtfDLLName.empty() && rtfProcName.empty()) stale = stale || outputStale;
  // A part of the report that could not be written (its preface, a
  // protocol): the report would lack it, so none is.
  std::string partMissing;
  if (outputStale) {
    const std::string protocols = m_LKData.WriteProtocols();
    partMissing = StoreVarDefRtf();
    if (partMissing.empty()) partMissing = protocols;
    // The report's formulas were evaluated for the output, their results
    // written back into the report, which is part of the input: the input
    // is written with them, so that the results are calculated from, and
    // saved with, the input the output shows.
    if (m_eTxtData.GetRtfBuffer().GetBlockCount() == 1) {
      const TD_HANDLE input = FindOrAdd(root, "input");
      m_eTxtData.WriteContent(FindOrAdd(input, "eTXT"), FindOrAdd(root, "exports"));
      stale = stale || IsResultOutdated() != 0;
    }
  }
  // No output: a run that was to write one and could not.
  bool outputMissing = false;

  bool allowed = false;
  int calculated = 0, noResult = 0, cancelled = 0;
  if (stale) {
    if (saveAlways) SaveAlways(m_hDoc);
    std::vector<std::string> messages;
    if (m_bPlauV2) {
      CPlauCtrlV2 items;
      allowed = CheckPlausibilityV2(&items, 0);
      if (!allowed || items.GetWarningCount() > 0) {
        CPlauCtrlV2::CPlauDlg dlg;
        dlg.SetPlauCtrl(&items);
        const int answer = dlg.DoModal();
        if (answer == pile::choice::IDOK) {
          items.JumpToItem(dlg.GetSelectedItem());
          allowed = false;
        } else if (answer == pile::choice::IDCANCEL) {
          // "Abbrechen" is offered only with errors, which the check refused
          // already; Escape or the close box with warnings only close the
          // list and the solver runs, the run reported as cancelled.
          cancelled = 1;
        } else if (answer != CPlauCtrlV2::CPlauDlg::kStartCalculation) {
          allowed = false;
        }
        ClearInputFingerprint();
      }
      // Refused for its errors: the position says why it has no results.
      if (!allowed && items.GetErrorCount() > 0) RecordRefusal(items);
    } else {
      allowed = CheckPlausibility(&messages, 0) != 0;
    }

    if (allowed) {
      CCalcDLL solver(calcDLLName, calcProcName);
      TREEDOC_DeleteAllElements(root, "result");
      TREEDOC_DeleteAllElements(root, "results");
      TREEDOC_DeleteAllElements(root, "exports");
      const int solverOutput = bOutput && rtfDLLName.empty() ? 1 : 0;
      if (solverOutput) TREEDOC_DropDocFile(m_hDoc, outputFile.c_str());
      solver.Calc(m_hDoc, solverOutput);
      TD_HANDLE r = TREEDOC_FindFirstChild(root, "result");
      if (!r) r = TREEDOC_FindFirstChild(root, "results");
      if (!r) {
        noResult = 1;
      } else {
        calculated = TREEDOC_GetIntWithDefault(r, "abbruch", 0, 0) == 0 ? 1 : 0;
        if (!calculated) {
          DescribeRefusal(r, m_Refusal);
          StoreRefusedInput(r);
        }
        // The position's error count is the number of checks the result
        // does not meet: a failed check is never a position without errors.
        if (calculated) {
          const TD_HANDLE summary = TREEDOC_FindFirstChild(r, "zusammenfassung");
          m_nErrors = summary ? std::max(0, TREEDOC_GetInt(summary, "nicht_erfuellt")) : 0;
          if (const TD_HANDLE info = TREEDOC_FindFirstChild(root, "info")) TREEDOC_SetInt(info, "errors", m_nErrors);
        }
      }
      // An aborted or empty run leaves the results stale, so the next run
      // tries again.
      if (calculated)
        StoreInputFingerprint();
      else
        ClearInputFingerprint();
      // A run the solver refused makes no report of the refusal; the
      // report beside the position stays that of the calculation the
      // position on disk holds. A run that left no result at all has no
      // output either.
      if (noResult) {
        outputMissing = outputStale;
      } else if (!calculated) {
        outputStale = false;
      } else if (solverOutput) {
        outputMissing = !OutputWritten();
      }
    } else {
      // Nothing was calculated: the report stays as it is, and the report
      // library is not run on the old results.
      outputStale = false;
      if (!m_bPlauV2) {
        if (!messages.empty()) {
          CPlausibilitaetDlg dlg;
          dlg.SetMessages(messages);
          dlg.DoModal();
        }
        ClearInputFingerprint();
      }
    }
  }

  if (outputStale && !partMissing.empty()) {
    // One message: a report the solver could not write said so already.
    if (!outputMissing) ReportNotWritten(GetOutputFileName() + ": " + partMissing);
    outputMissing = true;
  } else if (outputStale && !rtfDLLName.empty() && !rtfProcName.empty()) {
    outputMissing = !WriteOutput(rtfDLLName, rtfProcName);
  }
  if (outputMissing) TREEDOC_DropDocFile(m_hDoc, outputFile.c_str());
  if (bOutput && !outputMissing)
    StoreOutputFingerprint();
  else if (bOutput || (stale && !(calculated && ReportMadeFromThisInput())))
    ClearOutputFingerprint();

  ReadResults(m_hDoc);
  if (!bOutput && bRedraw) DrawSystem2D(0);
  TREEDOC_DeleteAllElements(root, "rtfFiles");
  if (saveAlways) SaveAlways(m_hDoc);
  s = RecalcStatus{calculated, allowed ? 1 : 0, noResult, cancelled};
}

void CBaseData::DescribeRefusal(TD_HANDLE result, CPlauCtrlV2& items) {
  items.Clear();
  items.AddItem(CPlauCtrlV2::kError, TREEDOC_GetString(result, "message"), -1, nullptr, -1, -1);
}

void CBaseData::RecordRefusal(const CPlauCtrlV2& items) {
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  if (!root) return;
  m_Refusal = items;
  m_Refusal.m_Items.clear();
  for (const CPlauCtrlV2::CPlauItem& item : items.m_Items)
    if (item.level == CPlauCtrlV2::kError) m_Refusal.m_Items.push_back(item);
  // The earlier results belong to another input; what stands in their
  // place says why there are none.
  TREEDOC_DeleteAllElements(root, "result");
  TREEDOC_DeleteAllElements(root, "results");
  const TD_HANDLE result = TREEDOC_AddChildElement(root, "result");
  TREEDOC_SetInt(result, "abbruch", 1);
  TREEDOC_SetString(result, "message", m_Refusal.RefusalMessage().c_str());
  pile::solver::RecordMethodVersion(result);
  StoreRefusedInput(result);
}

void CBaseData::StoreRefusedInput(TD_HANDLE result) const {
  CFingerPrint fp;
  GetInputFingerprint(&fp);
  TREEDOC_SetBinData(result, kInputFingerprint, sizeof fp.m_data, fp.m_data, 0);
}

void CBaseData::RecordRefusalOfInput() {
  if (!m_bPlauV2 || !m_hDoc || HasCurrentResult()) return;
  CPlauCtrlV2 items;
  CheckPlausibilityV2(&items, 0);
  if (items.GetErrorCount() == 0) CheckInputOfRun(items);
  if (items.GetErrorCount() == 0) return;
  RecordRefusal(items);
}

bool CBaseData::HasCurrentRefusal() const {
  const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(m_hDoc), "result");
  if (!result || TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) == 0) return false;
  // Another version of the method may well calculate what this one refused.
  if (!pile::solver::MadeByThisMethod(result)) return false;
  CFingerPrint current, refused;
  GetInputFingerprint(&current);
  if (TREEDOC_GetBinDataLength(result, kInputFingerprint) != sizeof refused.m_data) return false;
  TREEDOC_GetBinData(result, kInputFingerprint, refused.m_data, sizeof refused.m_data);
  return !current.IsZero() && current == refused;
}

// --- Around the run --------------------------------------------------------------

void CBaseData::CalcAndExport() {
  m_VarDef.UpdateImportedValues();
  UpdateVariables();
  RecalcStatus status;
  Recalc(&status, 1, 1);
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (!root || !input) return;
  const TD_HANDLE exports = FindOrAdd(root, "exports");
  m_VarDef.WriteExports(exports);
  if (m_eTxtData.GetRtfBuffer().GetBlockCount() == 1) m_eTxtData.WriteData(FindOrAdd(input, "eTXT"), exports);
}

bool CBaseData::WriteOutput(const std::string& dllName, const std::string& procName) {
  TREEDOC_DropDocFile(m_hDoc, GetOutputFileName().c_str());
  CCalcDLL report(dllName, procName);
  report.Calc(m_hDoc, 1);
  return OutputWritten();
}

bool CBaseData::OutputWritten() {
  const std::string output = GetOutputFileName();
  if (output.empty()) return true;
  std::string why;
  if (const std::string waiting = WaitingFile(m_hDoc, output); !waiting.empty()) {
    // What the program writes, its own readers read: a report nested
    // deeper than they read (the program's additions to the engineer's
    // text counted) is not kept.
    std::string bytes;
    const long depth = pile::ReadFileBytes(waiting, bytes) ? rtf::GroupDepth(bytes) : 0;
    if (depth <= static_cast<long>(rtf::kMaxGroupDepth)) return true;
    TREEDOC_DropDocFile(m_hDoc, output.c_str());
    why = output + ": " + rtf::TooDeepText(depth);
  } else {
    why = TREEDOC_GetDocFileError(m_hDoc, output.c_str());
    if (why.empty()) why = output + ": die Berichtsbibliothek hat keinen geschrieben";
  }
  ReportNotWritten(why);
  return false;
}

void CBaseData::ReportNotWritten(const std::string& why) {
  m_strOutputError = fmt::format("Der Bericht kann nicht geschrieben werden: {}", why);
  pile::choice::MessageBox(m_strOutputError, "", pile::choice::MB_OK | pile::choice::MB_ICONERROR);
}

void CBaseData::ShowOutput(void* view) {
  pile::PositionWindows* windows = pile::GetPositionWindows();
  if (!windows || !windows->IsWindow(view)) return;
  RecalcStatus status;
  Recalc(&status, 1, 1);
  const std::string output = GetCurrentOutputFile();
  if (IsFile(output))
    LoadRichTextFile(view, output);
  else
    SetRichTextViewText(view, Tr("\n\nAusgabedatei nicht vorhanden!"));
}

void CBaseData::OpenOutput() {
  RecalcStatus status;
  Recalc(&status, 1, 1);
  const std::string output = GetCurrentOutputFile();
  if (IsFile(output)) OpenOutputDocument(output, GetOutputFileName());
}

void CBaseData::RecalcAndOpenOutput() {
  ClearInputFingerprint();
  OpenOutput();
}

// --- Fingerprints --------------------------------------------------------------

void CBaseData::ClearInputFingerprint() {
  // A run is forced: whether the report is that of the input is known only
  // now.
  if (HasCurrentResult() && !Stored(m_hDoc, kOutputFingerprint).IsZero() && !IsOutputOutdated())
    GetInputFingerprint(&m_ReportInput);
  Store(Info(m_hDoc), kInputFingerprint, CFingerPrint());
}

void CBaseData::StoreInputFingerprint() {
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  if (!root) return;
  CFingerPrint fp;
  GetInputFingerprint(&fp);
  Store(FindOrAdd(root, "info"), kInputFingerprint, fp);
}

void CBaseData::GetInputFingerprint(CFingerPrint* out) const {
  if (!out) return;
  *out = CFingerPrint();
  TREEDOC_GetFingerPrint(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(m_hDoc), "input"), out->m_data);
}

// Results are current when they were made from this input by this version
// of the method: one that calculates otherwise makes them stale too.
int CBaseData::IsResultOutdated() const {
  if (!pile::solver::MadeByThisMethod(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(m_hDoc), "result"))) return 1;
  CFingerPrint current;
  GetInputFingerprint(&current);
  return Stored(m_hDoc, kInputFingerprint) != current ? 1 : 0;
}

void CBaseData::GetOutputFileFingerprint(CFingerPrint* out) const {
  if (!out) return;
  *out = CFingerPrint();
  const std::string output = GetCurrentOutputFile();
  if (!output.empty()) TREEDOC_GetFingerPrintOfFile(output.c_str(), out->m_data);
}

int CBaseData::IsOutputOutdated() const {
  CFingerPrint current;
  GetOutputFileFingerprint(&current);
  return Stored(m_hDoc, kOutputFingerprint) != current ? 1 : 0;
}

void CBaseData::StoreOutputFingerprint() {
  CFingerPrint fp;
  const std::string output = GetCurrentOutputFile();
  if (IsFile(output) && CanAppend(output)) GetOutputFileFingerprint(&fp);
  Store(Info(m_hDoc), kOutputFingerprint, fp);
  m_ReportInput = CFingerPrint();
  if (!fp.IsZero()) GetInputFingerprint(&m_ReportInput);
}

void CBaseData::ClearOutputFingerprint() {
  Store(Info(m_hDoc), kOutputFingerprint, CFingerPrint());
  m_ReportInput = CFingerPrint();
}

bool CBaseData::ReportMadeFromThisInput() const {
  CFingerPrint input;
  GetInputFingerprint(&input);
  return !m_ReportInput.IsZero() && m_ReportInput == input && !Stored(m_hDoc, kOutputFingerprint).IsZero() &&
         !IsOutputOutdated();
}

std::string CBaseData::GetOutputFileName() const {
  const std::string name = TREEDOC_GetCompleteFileName(m_hDoc);
  return name.empty() ? std::string() : pile::OutputFileFor(name, ".rtf");
}

std::string CBaseData::GetCurrentOutputFile() const {
  const std::string output = GetOutputFileName();
  const std::string waiting = WaitingFile(m_hDoc, output);
  return waiting.empty() ? output : waiting;
}

bool CBaseData::HasCalculatedResult() const {
  const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(m_hDoc), "result");
  return result && TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) == 0;
}

bool CBaseData::HasCurrentResult() const {
  if (!HasCalculatedResult() || IsResultOutdated()) return false;
  CFingerPrint current;
  GetInputFingerprint(&current);
  return !current.IsZero();
}

// --- The preface of the report ------------------------------------------------

std::string CBaseData::StoreVarDefRtf() {
  if (m_strProgName == "eTXT") return {};
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  if (!root) return {};
  const bool fromReport = Setting("beTXT") && m_strProgName != "FLEX";
  if (fromReport ? m_eTxtData.IsEmpty() || m_eTxtData.GetRtfBuffer().GetBlockCount() != 1 : m_VarDef.GetCount() == 0)
    return {};
  int code = 0;
  if (fromReport) {
    code = m_eTxtData.Calculate(&m_eTxtData.GetRtfBuffer(), 0xFF0D07, &m_eTxtData, -1);
    if (code > 9) {
      TREEDOC_DeleteAttr(TREEDOC_FindFirstChild(root, "rtfFiles"), "vardef");
      return {};
    }
  }
  // The file lives only until it is stored: in a private folder, never
  // beside the position, where a file of any name may be another
  // position's or a link to somewhere else.
  const pile::TempFolder folder;
  int error = folder.ErrorCode();
  if (folder.Valid()) {
    const std::string temp = pile::PathText(folder.File("Vorspann.rtf"));
    const bool written = (fromReport ? m_eTxtData.ExportRtf(temp, code, m_nPage, 0, &m_eTxtData.GetRtfBuffer())
                                     : m_VarDef.WriteRtf(temp, 0, m_nPage)) == 1;
    errno = 0;
    if (written && TREEDOC_StoreFileInAttr(FindOrAdd(root, "rtfFiles"), "vardef", temp.c_str(), 1) == 1) return {};
    error = written ? errno : rtfkit::LastWriteError();
  }
  TREEDOC_DeleteAttr(TREEDOC_FindFirstChild(root, "rtfFiles"), "vardef");
  const std::string why = error == 0 ? std::string("nicht geschrieben") : pile::process::ErrorText(error);
  return fmt::format("der Vorspann mit den Variablen kann im temporären Ordner {} nicht angelegt werden: {}",
                     folder.Base().string(), why);
}
