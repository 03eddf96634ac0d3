// CPileDlg: the module's main input dialog. It owns the position by value,
// keeps the tab shown, runs the tab change (which calculates when the
// results tab is entered) and the calculation. This version has no window:
// the host drives it through call documents; the pages come with the dialogs.
#pragma once
#include <string>

#include "PileData.h"


// The part of the main dialog every module's dialog shares.
class CMainDlgBase {
 public:
  static constexpr int kNoTab = -1;

  virtual ~CMainDlgBase() = default;
  // Selects a tab and runs the tab change, as a click on the tab does. The
  // tab shown is left alone unless it is tab 0, which always refreshes.
  void SelectTab(int index);
  // Selects a tab as the tab control does, without the tab change.
  void SetCurSel(int index) { m_nCurSel = index; }
  int GetCurSel() const { return m_nCurSel; }
  virtual void OnTabChanged() {}

 protected:
  int m_nCurSel = 0;
};

class CPileDlg : public CMainDlgBase {
 public:
  static constexpr const char* kRuntimeClassName = "CPileDlg";
  static constexpr int kTabCount = 6;
  static constexpr int kResultsTab = 5;

  CPileDlg();
  ~CPileDlg() override;
  CPileDlg(const CPileDlg&) = delete;
  CPileDlg& operator=(const CPileDlg&) = delete;

  const char* GetRuntimeClassName() const { return kRuntimeClassName; }
  CPileData& GetData() { return m_Data; }

  void OnTabChanged() override;
  // Clears the stored input fingerprint, saves the sketch pictures and runs
  // the calculation; falls back to the geometry tab when nothing came of it.
  RecalcStatus* Calculate(RecalcStatus* out, int bShowCalcRunning, int bShowOutput);
  // Stores every page into the position (TRUE) or refills them (FALSE).
  int UpdateAllPages(int bSave);
  // The tip file of a tab, translated; "" for an index outside the tabs.
  static std::string TipFileOfTab(int tab);

  // The tab whose page is shown (-1 before the first tab change).
  int GetShownTab() const { return m_nShownTab; }

 private:
  CPileData m_Data;
  int m_nShownTab = kNoTab;
};
