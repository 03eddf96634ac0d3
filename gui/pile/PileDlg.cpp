#include "gui/pile/PileDlg.h"

#include <QApplication>
#include <QResizeEvent>
#include <array>
#include <filesystem>

#include "grid/InPlaceEdit.h"
#include "gui/pile/CommonResultsDlg.h"
#include "gui/framework/Help.h"
#include "gui/reports/DlgVarDef.h"
#include "foundation/CodeTables.h"
#include "foundation/FileSystem.h"
#include "foundation/Registry.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/choice/Choice.h"
#include "progdb/ProgDB.h"
#include "gui/framework/FormGlue.h"
#include "gui/pile/LiveDialogs.h"
#include "gui/reports/report_ids.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PilePreviewDlg.h"
#include "gui/pile/PileSteuDlg.h"
#include "platform/translate/TXL.h"
#include "gui/framework/TEVOTabCtrl.h"
#include "gui/framework/TabCtrl.h"
#include "gui/pile/dialog_ids.h"

namespace {

// Tip file and help topic of each tab, in tab order.
constexpr std::array<const char*, CPileDlg::kTabCount> kTipFiles{
    "common_stdValDlg.rtf", "PileSteuDlg.rtf", "PileGeomDlg.rtf",
    "PileBodeDlg.rtf",      "PileLastDlg.rtf", "PileResuDlg.rtf"};
constexpr std::array<const char*, CPileDlg::kTabCount> kHelpTopics{
    "Vortexttabellen.htm",        "Steuerwerte_1a)_Kapitel_Übersicht.htm", "Geometrie_1a)_Kapitel_Übersicht.htm",
    "Boden-_und_Wandaufbau.htm", "Flächenlasten.htm",                     "Ergebnisse.htm"};
constexpr std::array<const char*, CPileDlg::kTabCount> kTitles{"", "Steuerwerte", "Geometrie",
                                                               "Bodenaufbau", "Belastung", "Ergebnisse"};

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileDlg", text); }

bool IsTab(int tab) { return tab >= 0 && tab < CPileDlg::kTabCount; }

void ShowTip(const std::string& file) {
  if (g_ShowRtfTip) g_ShowRtfTip(file.c_str());
}

// After a calculation run: results to show, freshly calculated or current.
bool HasResults(const CPileData& data, const RecalcStatus& status) {
  return status.bCalculated || !data.IsResultOutdated();
}

}  // namespace

void CMainDlgBase::SelectTab(int index) {
  if (auto* keyed = qobject_cast<CTEVOTabCtrl*>(GetTabControl())) {
    // A key without a shown tab names none: nothing changes.
    if (!keyed->IsKeyVisible(index)) return;
    if (keyed->GetCurSelKey() == index && index != 0) return;
    keyed->SelectByKey(index);
    m_nCurSel = index;
    OnTabChanged();
    return;
  }
  // An item without a tab names none: nothing changes.
  if (index < 0 || index >= GetTabCount()) return;
  if (m_nCurSel == index && index != 0) return;
  SetCurSel(index);
  OnTabChanged();
}

void CMainDlgBase::GetInitialSize(int* width, int* height) const {
  *width = m_nInitialWidth;
  *height = m_nInitialHeight;
}

std::string CMainDlgBase::GetPresetDocPath(const std::string& code, const std::string& variant) {
  const std::string standard = GetPresetPath(code, variant);
  CRegistry reg;
  std::string folder;
  if (reg.Connect(HKEY_CURRENT_USER) && reg.Open("software\\TEVO\\INI\\start", KEY_READ) &&
      reg.GetStringValue("VorlagenDir", folder) && !folder.empty())
    return (pile::FromStoredPath(folder) / std::filesystem::path(standard).filename()).string();
  return standard;
}

TD_HANDLE CMainDlgBase::OpenPresetCopy(const std::string& code, const std::string& variant,
                                       const std::string& target) {
  const std::filesystem::path source = GetPresetDocPath(code, variant);
  const std::filesystem::path copy = pile::FromStoredPath(target);
  std::string bytes;
  if (!pile::ReadFileBytes(source, bytes)) return 0;
  // Written beside and renamed, so a failed copy never leaves a broken
  // position behind; the new file is the user's to write.
  if (!pile::WriteFileAtomic(copy, bytes)) return 0;
  // A read-only file it replaced passed its permissions on.
  SetReadOnly(copy.string(), false);
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(source, ec);
  if (!ec) std::filesystem::last_write_time(copy, time, ec);
  return TREEDOC_OpenDoc(copy.c_str());
}

CPileDlg::CPileDlg() : CPileDlg(std::make_unique<CPileData>()) {}

CPileDlg::CPileDlg(std::unique_ptr<CPileData> data) : m_pData(std::move(data)) {
  pile::dialogs::RegisterMainDialog(this);
}

CPileDlg::~CPileDlg() {
  pile::dialogs::UnregisterMainDialog(this);
  // The previews hold the position, which goes with this dialog.
  pile::dialogs::DetachPreviews(this);
  // The pages point into the position: the window goes first.
  delete m_pWnd.data();
}

CPileDlg::Pages CPileDlg::MakePages() {
  Pages p;
  p.varDef = new CDlgVarDef;
  p.steu = new CPileSteuDlg;
  p.geom = new CPileGeomDlg;
  p.bode = new CPileBodeDlg;
  p.last = new CPileLastDlg;
  p.results = new CCommonResultsDlg;
  return p;
}

CPileDlgWindow* CPileDlg::GetWindow() const { return m_pWnd.data(); }

CPilePreviewDlg* CPileDlg::GetPreview() const { return pile::dialogs::FindPreviewDialog(m_pData->GetPreviewDlg()); }

CPileDlg::Pages CPileDlg::GetPages() const { return m_pWnd ? m_pWnd->m_Pages : Pages{}; }

bool CPileDlg::Create(int /*templateId*/, QWidget* parent) {
  if (!QApplication::instance()) return false;
  if (m_pWnd) return true;
  auto* wnd = new CPileDlgWindow(*this, parent);
  m_pWnd = wnd;
  // Anchors of a window its host deleted before belong to no window.
  m_Resize = CResizeCtrl();
  m_pData->SetInputDlg(this);
  m_nInitialWidth = wnd->width();
  m_nInitialHeight = wnd->height();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PileDlg", wnd);

  Pages& p = wnd->m_Pages;
  p = MakePages();
  for (CDlgBase* page : std::initializer_list<CDlgBase*>{p.varDef, p.steu, p.geom, p.bode, p.last, p.results})
    page->SetData(m_pData.get());
  // The results page reads the position's results from the start; the
  // result diagram waits for the preview.
  p.results->m_pResults = &m_pData->m_ResultArea;
  p.varDef->Create(IDD_DLG_VARDEF, wnd);
  p.steu->Create(IDD_PILE_STEU, wnd);
  p.geom->Create(IDD_PILE_GEOM, wnd);
  p.bode->Create(IDD_PILE_BODE, wnd);
  p.last->Create(IDD_PILE_LAST, wnd);
  p.results->Create(IDD_COMMON_RESULTS, wnd);
  // A page shows when its tab is chosen, not with the window.
  for (int tab = 0; tab < kTabCount; ++tab) wnd->Page(tab)->hide();

  for (int tab = 0; tab < kTabCount; ++tab) wnd->TabCtrl()->InsertItem(tab, QString::fromStdString(TitleOfTab(tab)));
  wnd->TabCtrl()->SetCurSel(m_nCurSel);
  LayoutPages();
  return true;
}

std::string CPileDlg::TipFileOfTab(int tab) { return IsTab(tab) ? Tr(kTipFiles[static_cast<size_t>(tab)]) : ""; }

std::string CPileDlg::HelpTopicOfTab(int tab) { return IsTab(tab) ? Tr(kHelpTopics[static_cast<size_t>(tab)]) : ""; }

std::string CPileDlg::TitleOfTab(int tab) const {
  if (tab == 0) return m_pData->GetVarDefTabTitle();
  return IsTab(tab) ? Tr(kTitles[static_cast<size_t>(tab)]) : "";
}

void CPileDlg::SetCurSel(int index) {
  CMainDlgBase::SetCurSel(index);
  if (m_pWnd) m_pWnd->TabCtrl()->SetCurSel(index);
}

void CPileDlg::LayoutPages() {
  CPileDlgWindow* wnd = m_pWnd.data();
  if (!wnd || !wnd->m_Pages.steu) return;
  if (m_Resize.GetCount() == 0) {
    QRect tab, area;
    GetChildRect(wnd, wnd->TabCtrl(), &tab);
    GetChildRect(wnd, wnd->PageArea(), &area);
    const int m = tab.left();
    // Laid out for the first time: the pages have their forms' sizes, the
    // window its own, so the window's content needs the largest page
    // plus the margins around the page area.
    QSize pages;
    for (int i = 0; i < kTabCount; ++i)
      if (QWidget* page = wnd->Page(i)) pages = pages.expandedTo(page->size());
    wnd->SetContentMinimum(pages + (wnd->size() - area.size()));
    m_Resize.AddControl(wnd->TabCtrl(), 0, 0, 100, 100, m, m, -m, -m);
    m_Resize.AddControl(wnd->PageArea(), 0, 0, 100, 100, 2 * m, (area.top() - tab.top()) + m, -2 * m, -2 * m);
  }
  m_Resize.Resize(wnd->rect());
  QRect area;
  if (!GetChildRect(wnd, wnd->PageArea(), &area)) return;
  for (int tab = 0; tab < kTabCount; ++tab) {
    QWidget* page = wnd->Page(tab);
    if (!page) continue;
    page->setGeometry(area);
    // A page not shown would be laid out only when it shows: laid out now,
    // its controls stand where they will show, so that a window placed
    // beside this one can leave its buttons visible.
    if (!page->isVisible()) {
      QResizeEvent resized(page->size(), page->size());
      QCoreApplication::sendEvent(page, &resized);
    }
  }
}

void CPileDlg::SyncPage(int tab, bool bSave) {
  const Pages p = GetPages();
  switch (tab) {
    case 0: if (p.varDef) p.varDef->TransferData(bSave); break;
    case 1: if (p.steu) p.steu->UpdateAll(bSave); break;
    case 2: if (p.geom) p.geom->UpdateAll(bSave); break;
    case 3: if (p.bode) p.bode->UpdateAll(bSave); break;
    case 4: if (p.last) p.last->UpdateAll(bSave); break;
    case 5: if (p.results) p.results->UpdateData(bSave); break;
    default: break;
  }
}

int CPileDlg::UpdateAllPages(int bSave) {
  // A value still being typed is stored too, as a click elsewhere takes it.
  if (bSave && m_pWnd) pile::grid::EndOpenEdits(m_pWnd);
  for (int tab = 0; tab < kTabCount; ++tab) SyncPage(tab, bSave != 0);
  return 1;
}

void CPileDlg::OnHostSetData(TD_HANDLE doc) {
  CPileData& data = *m_pData;
  if (data.m_hDoc != doc) {
    data.m_hDoc = doc;
    if (doc) {
      data.ReadData(doc);
      RefillPages();
      if (CPilePreviewDlg* preview = GetPreview()) preview->UpdateData(false);
    }
  }
  // The tab change runs once, at the end, after the variables are current:
  // a start on the results tab calculates once, with them.
  SetCurSel(data.GetStartTab(2));
  if (CPilePreviewDlg* preview = GetPreview()) preview->SelectTab(CPilePreviewDlg::kTab2D, 1, 1);
  data.m_VarDef.UpdateImportedValues();
  RefillVarDefPage();
  data.UpdateVariables();
  OnTabChanged();
}

void CPileDlg::OnHostGetData(TD_HANDLE doc) {
  CPileData& data = *m_pData;
  // Collecting into another document than the one loaded does nothing.
  if (data.m_hDoc != doc) return;
  StorePages();
  if (CPilePreviewDlg* preview = GetPreview()) preview->UpdateData(true);
  data.WriteData(doc);
  data.SetCurrentTab(GetCurSel());
  // What the host saves says why it has no results where the input cannot
  // be calculated, also when no calculation was asked for.
  data.RecordRefusalOfInput();
}

void CPileDlg::RefillPages() {
  const Pages p = GetPages();
  if (!p.steu) return;
  p.varDef->TransferData(false);
  p.steu->UpdateAll(false);
  p.steu->Refresh();
  p.geom->UpdateAll(false);
  p.geom->Refresh();
  p.bode->UpdateAll(false);
  p.bode->Refresh();
  p.last->UpdateAll(false);
  p.last->Refresh();
  p.results->UpdateData(false);
  p.results->OnDataRefreshed();
}

void CPileDlg::RefillVarDefPage() {
  if (CDlgVarDef* page = GetPages().varDef) page->TransferData(false);
}

void CPileDlg::StorePages() { UpdateAllPages(1); }

void CPileDlg::OnTabChanged() {
  const Pages p = GetPages();
  if (p.results) p.results->EnableGraphicRefresh(false);
  const bool resultsWereShown = m_nShownTab == kResultsTab;
  const int before = m_nShownTab;
  const int shown = m_nCurSel;
  ShowTip(TipFileOfTab(shown));
  m_nShownTab = shown;

  // Pages before the one shown are stored before it is filled, those after
  // it afterwards.
  for (int tab = 0; tab < kTabCount; ++tab) {
    // The page shown is filled before it shows: a table fills as it shows.
    if (tab == shown) SyncPage(tab, false);
    if (m_pWnd) m_pWnd->Page(tab)->setVisible(tab == shown);
    if (tab != shown) SyncPage(tab, true);
  }

  if (shown == kResultsTab && !resultsWereShown) {
    m_nCalculatedFrom = before;
    CalculateResults();
    m_nCalculatedFrom = kNoTab;
    return;
  }
  CPileData& data = *m_pData;
  if (data.m_nResultCode != -1) {
    data.m_nResultCode = -1;
    data.UpdatePreview(0);
    data.DrawSystem2D(0);
    data.DrawSystem3D(0);
  }
  if (p.results) p.results->EnableGraphicRefresh(true);
  if (resultsWereShown && shown != kResultsTab) {
    data.m_nDrawnResultCode = -1;
    data.UpdatePreview(0);
  }
}

void CPileDlg::CalculateResults() {
  CPileData& data = *m_pData;
  if (CCommonResultsDlg* results = GetPages().results) results->EnableGraphicRefresh(false);
  RecalcStatus status;
  Calculate(&status, 1, 0);
  // The calculation may have asked the user: the window may be gone. A
  // run without results said so itself.
  CCommonResultsDlg* results = GetPages().results;
  if (results && HasResults(data, status)) results->FillResultTree(true);
  // The tip of the page shown now: a cancelled list goes back to another.
  ShowTip(TipFileOfTab(m_nShownTab));
  if (results) results->EnableGraphicRefresh(true);
  data.m_nDrawnResultCode = -1;
  data.UpdatePreview(0);
}

void CPileDlg::GoToResults() {
  if (GetCurSel() == kResultsTab && m_nShownTab == kResultsTab)
    CalculateResults();
  else
    SelectTab(kResultsTab);
}

RecalcStatus* CPileDlg::Calculate(RecalcStatus* out, int bShowCalcRunning, int bShowOutput) {
  // Pictures are saved only where a preview draws them; the preview shows
  // each sketch while it is drawn. Its tab changes may calculate (the
  // output page): the preview is looked up again after each.
  CPileData& data = *m_pData;
  SketchOptions& sketch = data.m_SketchOptions;
  sketch.skizze2d_datei = "";
  if (sketch.skizze2d) {
    if (CPilePreviewDlg* preview = GetPreview()) preview->SelectTab(CPilePreviewDlg::kTab2D, 0, 1);
    sketch.skizze2d_datei = data.SaveSketch2D(nullptr, data.m_pGraph2D, data.m_pGraph2D != nullptr);
  }
  sketch.skizze3d_datei = "";
  if (sketch.skizze3d) {
    if (CPilePreviewDlg* preview = GetPreview()) preview->SelectTab(CPilePreviewDlg::kTab3D, 0, 1);
    sketch.skizze3d_datei = data.SaveSketch3D(nullptr, data.m_pGraph3D, data.m_pGraph3D != nullptr);
  }
  if (bShowCalcRunning) {
    if (CPilePreviewDlg* preview = GetPreview()) {
      preview->SelectTab(CPilePreviewDlg::kTabResults, 0, 1);
      data.ShowCalcRunning(data.m_pGraphResult);
      // The message replaced the diagram: the next refresh draws it again.
      data.m_nDrawnResultCode = -1;
    }
  }
  data.ClearInputFingerprint();
  data.Recalc(out, bShowOutput, 1);
  // The result page's message gives way to the results, or to the note that
  // there are none (and why, where the run was refused), which stays
  // however the page is reached and repainted.
  if (!HasResults(data, *out))
    if (CCommonResultsDlg* results = GetPages().results) results->ShowNoResults();
  if (bShowOutput && out->bAllowed && !out->bCalculated) ReportRefusal();
  // A run the solver refused says why, as the plausibility check says it
  // for the inputs it refuses, and leads to the input named; the output's
  // preview shows the report of the refusal instead.
  if (!bShowOutput && out->bAllowed && !out->bCalculated && !out->bNoResult) TellRefusal();
  if (out->bCancelled)
    ReturnToWhereTheEngineerWas();
  else if (out->bNoResult)
    SelectTab(2);
  if (bShowOutput)
    if (CPilePreviewDlg* preview = GetPreview()) preview->SelectTab(CPilePreviewDlg::kTabOutput, 0, 1);
  return out;
}

void CPileDlg::ReturnToWhereTheEngineerWas() {
  const int tab = m_nCalculatedFrom != kNoTab ? m_nCalculatedFrom : m_nShownTab;
  if (tab != m_nShownTab) SelectTab(tab);
  // The window gets the keyboard back when the list has gone: on the
  // control of the page that had it.
  QWidget* last = m_pWnd ? m_pWnd->LastFocus(tab) : nullptr;
  if (last && last->isVisible()) last->setFocus(Qt::OtherFocusReason);
}

void CPileDlg::TellRefusal() {
  // A copy: the jump changes the tab, which may calculate again.
  CPlauCtrlV2 items = m_pData->m_Refusal;
  if (items.m_Items.empty()) return;
  CPlauCtrlV2::CPlauDlg dlg;
  dlg.SetPlauCtrl(&items);
  if (dlg.DoModal() == pile::choice::IDOK) items.JumpToItem(dlg.GetSelectedItem());
}

void CPileDlg::ReportRefusal() {
  // The calculation makes no report of a refused run; the window shows what
  // the position now holds, the solver's report of its refusal. It waits
  // with the position: the report beside the position file stays until
  // the position is saved.
  CPileData& data = *m_pData;
  const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(data.m_hDoc), "result");
  if (!result || TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) == 0) return;
  const ProgInfo* prog = data.GetProgDB().FindProgram(data.m_strProgName, data.m_strModuleName);
  if (data.GetOutputFileName().empty() || !prog || prog->rtfDLLName.empty()) return;
  if (data.WriteOutput(prog->rtfDLLName, prog->rtfProcName))
    data.StoreOutputFingerprint();
  else
    data.ClearOutputFingerprint();
}

void CPileDlg::OnHelp() { ShowHelpOfTab(m_pWnd, m_nCurSel); }

void CPileDlg::ShowHelpOfTab(QWidget* from, int tab) {
  if (IsTab(tab)) pile::dialogs::ShowHelp(from, Tr("pile.chm"), HelpTopicOfTab(tab));
}
