// CPileDlg: the module's main input dialog. It owns the position, keeps
// the tab shown, runs the tab change (which calculates when the results
// tab is entered) and the calculation, and opens the help at the tab's
// topic.
//
// The dialog and its window are apart: the dialog is made without any
// window system (the host's commands and a calculation without a display
// work on it alone); Create builds its window of template 5000 with the
// six pages. The window may be deleted by its host; the dialog then goes
// on without one.
#pragma once
#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "host/PileData.h"
#include "gui/framework/ResizeCtrl.h"

class QObject;
class QWidget;
class CDlgVarDef;
class CPileSteuDlg;
class CPileGeomDlg;
class CPileBodeDlg;
class CPileLastDlg;
class CCommonResultsDlg;
class CPileDlgWindow;
class CPilePreviewDlg;

// The part of the main dialog every module's dialog shares.
class CMainDlgBase {
 public:
  static constexpr int kNoTab = -1;

  virtual ~CMainDlgBase() = default;
  // Selects a tab and runs the tab change, as a click on the tab does. The
  // tab shown is left alone unless it is tab 0, which always refreshes; an
  // index that names no tab changes nothing. A keyed tab control is
  // addressed by key instead.
  void SelectTab(int index);
  // The dialog's tab control when it addresses its tabs by key, else null.
  virtual QObject* GetTabControl() const { return nullptr; }
  // Selects a tab as the program does, without the tab change.
  virtual void SetCurSel(int index) { m_nCurSel = index; }
  int GetCurSel() const { return m_nCurSel; }
  virtual int GetTabCount() const = 0;
  virtual void OnTabChanged() {}
  // The window's size when it was first laid out (0 before).
  void GetInitialSize(int* width, int* height) const;

  // The preset document of a module and variant: "KV-<code>[_<variant>]
  // Vorbelegung.kvx" in the folder "VorlagenDir" of the current user's
  // "software\TEVO\INI\start" when that is set, else in "Vorlagen" of the
  // common data folder.
  static std::string GetPresetDocPath(const std::string& code, const std::string& variant);
  // Copies that preset to `target` (its times kept, the copy writable,
  // written beside and renamed) and opens the copy; 0 when the preset
  // cannot be read, the copy cannot be written or opened.
  static TD_HANDLE OpenPresetCopy(const std::string& code, const std::string& variant, const std::string& target);

 protected:
  int m_nCurSel = 0;
  int m_nInitialWidth = 0;
  int m_nInitialHeight = 0;
};

class CPileDlg : public CMainDlgBase {
 public:
  static constexpr const char* kRuntimeClassName = "CPileDlg";
  static constexpr int kTabCount = 6;
  static constexpr int kSettingsTab = 1;
  static constexpr int kGeometryTab = 2;
  static constexpr int kLoadsTab = 4;
  static constexpr int kResultsTab = 5;

  // The pages of the six tabs, made by Create in tab order.
  struct Pages {
    CDlgVarDef* varDef = nullptr;
    CPileSteuDlg* steu = nullptr;
    CPileGeomDlg* geom = nullptr;
    CPileBodeDlg* bode = nullptr;
    CPileLastDlg* last = nullptr;
    CCommonResultsDlg* results = nullptr;
  };

  CPileDlg();
  // With a position object of a derived class (the tests' spies).
  explicit CPileDlg(std::unique_ptr<CPileData> data);
  ~CPileDlg() override;
  CPileDlg(const CPileDlg&) = delete;
  CPileDlg& operator=(const CPileDlg&) = delete;

  const char* GetRuntimeClassName() const { return kRuntimeClassName; }
  CPileData& GetData() { return *m_pData; }

  // Builds the window of template 5000 as a child of `parent` (null: a
  // window of its own) with its tab control and the six pages; the window
  // is not shown. Needs the application object; false without one.
  bool Create(int templateId, QWidget* parent);
  // The window, null before Create and after its host deleted it.
  CPileDlgWindow* GetWindow() const;
  bool HasWindow() const { return GetWindow() != nullptr; }
  // The pages; each null without a window.
  Pages GetPages() const;

  void SetCurSel(int index) override;
  int GetTabCount() const override { return kTabCount; }
  void OnTabChanged() override;
  // Places the tab control and the pages in the window; nothing before the
  // pages exist.
  void LayoutPages();
  // The results tab chosen from elsewhere (the preview's result page):
  // entered, or, when it is shown already, its results calculated again
  // as on entering it, so that they stay current.
  void GoToResults();
  // Clears the stored input fingerprint, saves the sketch pictures and runs
  // the calculation; a run without results says so (and why) on the
  // results page, one the solver refused in its list too (unless the
  // output is shown, which says it), and one that came to nothing falls
  // back to the geometry tab. A list of the plausibility check closed
  // without a choice goes back to where the engineer was.
  RecalcStatus* Calculate(RecalcStatus* out, int bShowCalcRunning, int bShowOutput);
  // After a run the solver refused: its report of the refusal replaces the
  // one beside the position (none when the report library makes none).
  void ReportRefusal();
  // After a run the solver refused: the list of what it refused, each in
  // the dialog's words ("Berechnung abgebrochen"), with the jump to the
  // input chosen.
  void TellRefusal();
  // Stores every page into the position (TRUE) or refills them (FALSE).
  int UpdateAllPages(int bSave);
  // The host's "SetData": a new document handle is read and every page
  // refilled; then the start tab, the imported values, the variables and
  // one tab change.
  void OnHostSetData(TD_HANDLE doc);
  // The host's "GetData": for the document loaded, every page stored, the
  // position written and its tab remembered, and where the plausibility
  // check refuses the input, its errors as the result's refusal; any other
  // handle does nothing.
  void OnHostGetData(TD_HANDLE doc);
  // After a position was read: every page refilled in tab order.
  void RefillPages();
  // Tab 0 alone refilled (after the imported values were refreshed).
  void RefillVarDefPage();
  // Before the position is written: every page stored in tab order.
  void StorePages();
  // F1: the help file at the topic of the current tab.
  void OnHelp();
  // F1 in a dialog opened from a tab's page: the help file at that tab's
  // topic (nothing for an index outside the tabs).
  static void ShowHelpOfTab(QWidget* from, int tab);

  // The texts of a tab, translated; "" for an index outside the tabs.
  static std::string TipFileOfTab(int tab);
  static std::string HelpTopicOfTab(int tab);
  std::string TitleOfTab(int tab) const;

  // The tab whose page is shown (-1 before the first tab change).
  int GetShownTab() const { return m_nShownTab; }
  // The preview the host made for this dialog, while it lives; null else.
  CPilePreviewDlg* GetPreview() const;

 protected:
  // Makes the six pages (not yet created as windows); tests make spies.
  virtual Pages MakePages();

 private:
  friend class CPileDlgWindow;
  void SyncPage(int tab, bool bSave);
  // Calculates and fills the results page, then lets the preview draw.
  void CalculateResults();
  // The tab the results tab was entered from (else the one shown), with
  // the focus on the control of its page that had it last.
  void ReturnToWhereTheEngineerWas();

  std::unique_ptr<CPileData> m_pData;
  CResizeCtrl m_Resize;
  QPointer<CPileDlgWindow> m_pWnd;
  int m_nShownTab = kNoTab;
  // While entering the results tab calculates: the tab it was entered from.
  int m_nCalculatedFrom = kNoTab;
};
