// CCommonResultsDlg: the results tab. The position's parsed results as a
// tree of entries; choosing an entry shows its table of values and the
// results' message, hands the entry's tip file to the host and lets the
// preview draw the entry's result diagram. A button makes and opens the
// result document.
#pragma once
#include <QIcon>
#include <string>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "host/PlauCtrlV2.h"
#include "ui_common_results_6552.h"

class CBaseData;
class CPlotCanvas2D;
class ResultArea;
class ResultEntry;

class CCommonResultsDlg : public CDlgBase {
  Q_OBJECT

 public:
  explicit CCommonResultsDlg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CCommonResultsDlg"; }

  void SetData(CBaseData* data) override { m_pData = data; }
  // Called after the page was refilled; nothing to do here.
  virtual void OnDataRefreshed() {}
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  // Enter and Escape do nothing on the page.
  void OnOK() override {}
  void OnCancel() override {}

  // The tree from the results, the top level expanded with bExpand; the
  // first entry is chosen.
  virtual void FillResultTree(bool bExpand);
  // The tree holds only "Keine Rechenergebnisse"; table, path and message
  // are emptied. (The result diagram's own text is the preview's.) After a
  // refused run it holds "Berechnung abgebrochen" instead: the table lists
  // why, each line naming its input as the dialog does, and the message
  // shows the result's words; a double click, Enter or "Zum Eingabefeld
  // springen" leads to the input of the line chosen.
  virtual void ShowNoResults();
  // Leads to the input of the refusal's line chosen.
  void OnJumpToInput();
  void EnableGraphicRefresh(bool on) { m_bGraphicRefresh = on; }
  void SetExtraFiles(bool bShow, const std::vector<std::string>& files);
  void OnOpenExtraFiles();
  void OnCreateResultDocument();
  virtual void OnSelChangedTree();
  virtual void ShowEntry(const ResultEntry& entry);

  // The message of the shown entry's results as the page keeps it (lines
  // ended by carriage return and line feed).
  const std::string& GetMessageText() const { return m_strMessage; }

  CBaseData* m_pData = nullptr;           // not owned
  ResultArea* m_pResults = nullptr;       // not owned
  CPlotCanvas2D* m_pResultGraph = nullptr;  // not owned; the preview's
  std::string m_strPath;
  bool m_bGraphicRefresh = false;
  std::vector<std::string> m_ExtraFiles;
  Ui::IDD_COMMON_RESULTS ui;

 private:
  // The refusal's item of the table's current line, if it leads anywhere.
  const CPlauCtrlV2::CPlauItem* RefusalItem() const;
  void UpdateJump();

  std::vector<QIcon> m_Images;
  std::string m_strMessage;
  // The table lists a refusal's lines (each line's item index in its data).
  bool m_bRefusal = false;
};
