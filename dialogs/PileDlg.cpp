#include "PileDlg.h"

#include <array>

#include "LiveDialogs.h"
#include "TXL.h"

namespace {

// Tip file of each tab, in tab order.
constexpr std::array<const char*, CPileDlg::kTabCount> kTipFiles{
    "common_stdValDlg.rtf", "PileSteuDlg.rtf", "PileGeomDlg.rtf",
    "PileBodeDlg.rtf",      "PileLastDlg.rtf", "PileResuDlg.rtf"};

void ShowTip(const std::string& file) {
  if (g_ShowRtfTip) g_ShowRtfTip(file.c_str());
}

}  // namespace

void CMainDlgBase::SelectTab(int index) {
  if (m_nCurSel == index && index != 0) return;
  m_nCurSel = index;
  OnTabChanged();
}

CPileDlg::CPileDlg() { pile::dialogs::RegisterMainDialog(this); }

CPileDlg::~CPileDlg() { pile::dialogs::UnregisterMainDialog(this); }

std::string CPileDlg::TipFileOfTab(int tab) {
  if (tab < 0 || tab >= kTabCount) return "";
  return pile::Translate("fermo_i_pile", "PileDlg", kTipFiles[static_cast<size_t>(tab)]);
}

int CPileDlg::UpdateAllPages(int /*bSave*/) {
  // No pages yet: the position itself is the only copy of the input.
  return 1;
}

void CPileDlg::OnTabChanged() {
  const bool resultsWereShown = m_nShownTab == kResultsTab;
  const int shown = m_nCurSel;
  ShowTip(TipFileOfTab(shown));
  m_nShownTab = shown;

  if (shown == kResultsTab && !resultsWereShown) {
    RecalcStatus status;
    Calculate(&status, 1, 0);
    ShowTip(TipFileOfTab(kResultsTab));
    m_Data.m_nDrawnResultCode = -1;
    m_Data.UpdatePreview(0);
    return;
  }
  if (m_Data.m_nResultCode != -1) {
    m_Data.m_nResultCode = -1;
    m_Data.UpdatePreview(0);
    m_Data.DrawSystem2D(0);
    m_Data.DrawSystem3D(0);
  }
  if (resultsWereShown && shown != kResultsTab) {
    m_Data.m_nDrawnResultCode = -1;
    m_Data.UpdatePreview(0);
  }
}

RecalcStatus* CPileDlg::Calculate(RecalcStatus* out, int /*bShowCalcRunning*/, int bShowOutput) {
  // Pictures are saved only where a preview draws them.
  SketchOptions& sketch = m_Data.m_SketchOptions;
  sketch.skizze2d_datei = m_Data.SaveSketch2D(nullptr, m_Data.m_pGraph2D, sketch.skizze2d && m_Data.m_pGraph2D);
  sketch.skizze3d_datei = m_Data.SaveSketch3D(nullptr, m_Data.m_pGraph3D, sketch.skizze3d && m_Data.m_pGraph3D);
  m_Data.ClearInputFingerprint();
  m_Data.Recalc(out, bShowOutput, 1);
  if (out->bCancelled || out->bNoResult) SelectTab(2);
  return out;
}
