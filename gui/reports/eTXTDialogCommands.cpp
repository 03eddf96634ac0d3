/*
 * Runs the report editor's dialogs and applies their results to the text control and the report
 * data. Search and replace fill a fresh dialog from the report, and after OK write the choices
 * back before touching the text. The report is thus the shared memory between calls, which is why
 * the repeat commands can work without a dialog. Cancelling search, replace or settings leaves
 * report and text unchanged.
 */
#include "gui/reports/eTXTDialogCommands.h"

#include "platform/choice/Choice.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "foundation/Settings.h"
#include "gui/reports/eTXTDlgReplace.h"
#include "gui/reports/eTXTDlgSearch.h"
#include "gui/reports/eTXTDlgSettings.h"
#include "gui/reports/eTXTDlgVBS.h"
#include "reports/eTXTSubData.h"

using pile::choice::IDOK;

namespace {

// The search settings of the report into either dialog.
template <class Dlg>
void Preset(Dlg& dlg, const CeTXTSubData& report) {
  dlg.m_bCase = report.bCase;
  dlg.m_bWord = report.bWord;
  dlg.m_nDirection = report.bDirection;
  dlg.m_strSearch = report.searchStr;
}

// After OK: "Gesamter Text" searches down from the start; the choices go
// back into the report.
template <class Dlg>
void Store(Dlg& dlg, COleRichEditCtrl& ctrl, CeTXTSubData& report) {
  if (dlg.m_bWholeText) {
    dlg.m_nDirection = 1;
    // An empty selection at position 0 makes the following search start at the top. Direction 1
    // goes with it, because a search upwards from there would have nothing before it.
    ctrl.SetSelection(0, 0);
  }
  report.bCase = dlg.m_bCase;
  report.bWord = dlg.m_bWord;
  report.bDirection = dlg.m_nDirection;
  report.searchStr = dlg.m_strSearch;
}

}  // namespace

void SearchCommand(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent) {
  CeTXTDlgSearch dlg(parent);
  Preset(dlg, report);
  dlg.m_bWholeText = 1;
  if (dlg.DoModal() != IDOK) return;
  // Must come before FindText, which takes its arguments from the report and starts at the
  // selection set here.
  Store(dlg, ctrl, report);
  ctrl.FindText(report.searchStr.c_str(), report.bCase != 0, report.bWord != 0, report.bDirection != 0, false);
}

void SearchAgainCommand(COleRichEditCtrl& ctrl, const CeTXTSubData& report) {
  ctrl.FindText(report.searchStr.c_str(), report.bCase != 0, report.bWord != 0, report.bDirection != 0, false);
}

void ReplaceCommand(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent) {
  CeTXTDlgReplace dlg(parent);
  Preset(dlg, report);
  // Handled outside Preset and Store because those templates also serve the search dialog, which
  // has no replacement text.
  dlg.m_strReplace = report.replaceStr;
  if (dlg.DoModal() != IDOK) return;
  Store(dlg, ctrl, report);
  report.replaceStr = dlg.m_strReplace;
  ctrl.FindReplace(report.searchStr.c_str(), report.replaceStr.c_str(), report.bCase != 0, report.bWord != 0,
                   report.bDirection != 0, dlg.m_bAsk != 0, dlg.m_bReplaceAll != 0);
}

// The ask and replace-all choices are not kept in the report, so a repeat passes fixed values: ask
// on, replace-all off.
void ReplaceAgainCommand(COleRichEditCtrl& ctrl, const CeTXTSubData& report) {
  ctrl.FindReplace(report.searchStr.c_str(), report.replaceStr.c_str(), report.bCase != 0, report.bWord != 0,
                   report.bDirection != 0, true, false);
}

bool SettingsCommand(CeTXTSubData& report, QWidget* parent) {
  CeTXTDlgSettings dlg(parent);
  dlg.m_nStartPage = report.iPage;
  if (dlg.DoModal() != IDOK) return false;
  report.iPage = dlg.m_nStartPage;
  return true;
}

void MacroFilesCommand(CeTXTSubData& report, QWidget* parent) {
  std::string tevo, user;
  CeTXTSubData::GetMacroFilePaths(tevo, user);
  std::string macro = report.GetDocumentMacro();
  for (;;) {
    CeTXTDlgVBS dlg(parent);
    dlg.m_strTevoFile = tevo;
    dlg.m_strUserFile = user;
    dlg.m_strDocMacro = macro;
    dlg.m_hSession = report.GetMacroSession();
    // Cancelling after a failed load does not undo earlier passes; the paths and macro of each
    // previous OK are already stored.
    if (dlg.DoModal() != IDOK) return;
    tevo = dlg.m_strTevoFile;
    user = dlg.m_strUserFile;
    macro = dlg.m_strDocMacro;
    g_RegSettings().SetString("eTXT", "tevoMacroFile", tevo);
    g_RegSettings().SetString("eTXT", "userMacroFile", user);
    report.SetDocumentMacro(macro);
    if (report.LoadMacros(0) == 1) return;
    // A faulty macro may have been mended in the editor meanwhile.
    macro = report.GetDocumentMacro();
  }
}
