// CeTXTMatDlg: "Datenbank Import", values of a steel profile or a material
// put into the report as a table of formula lines. A tree of all materials
// and profiles on the left, the chosen entry's values on the right
// (CeTXTMatGrid), ticked ones inserted. Which values were ticked is
// remembered per material norm or profile series in the report data.
//
// Tree items carry a record of their database names, never a joined path,
// so a series whose name holds a backslash ("Walzprofile\IPE") is found.
#pragma once
#include <string>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "grid/TEVOGridCtrl.h"
#include "ui_etxt_mat_11512.h"

class COleRichEditCtrl;
class CeTXTSubData;
class QTreeWidgetItem;

class CeTXTMatGrid : public CTEVOGridCtrl {
 public:
  class CImportItem {
   public:
    int active = 0;
    std::string desc;     // may hold RTF mark-up
    std::string varName;  // may hold RTF mark-up
    std::string value;
    std::string unit;  // may hold RTF mark-up
  };

  explicit CeTXTMatGrid(QWidget* parent = nullptr);
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  // FALSE shows the items (mark-up removed), TRUE reads the ticks back.
  void TransferData(bool bSave);

  std::vector<CImportItem> m_Items;
};

class CeTXTMatDlg : public CDlgBase {
  Q_OBJECT

 public:
  // What a tree leaf stands for.
  struct CItemRecord {
    bool profile = false;
    std::vector<std::string> names;  // series, profile / category, sub-category, norm, object
  };

  explicit CeTXTMatDlg(CeTXTSubData* report, QWidget* parent = nullptr);
  ~CeTXTMatDlg() override;
  const char* RuntimeClassName() const override { return "CeTXTMatDlg"; }
  void SetData(CBaseData*) override {}
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  void FillTree();
  void ShowItemValues();
  void OnSelChanged();
  void TransferData(bool bSave);
  void FreeItemData();
  // The record of a tree item; null for a folder.
  const CItemRecord* RecordOf(QTreeWidgetItem* item) const;

  Ui::IDD_ETXT_MAT ui;
  CeTXTMatGrid* m_pGrid = nullptr;
  CeTXTSubData* m_pReport = nullptr;  // not owned
  std::string m_strTitle;
  QTreeWidgetItem* m_pShown = nullptr;

 private:
  std::vector<CItemRecord> m_Records;
};

// Command 40043 "Datenbank": the ticked values at the caret as a table of
// formula lines. True when a table was inserted.
bool InsertDatabaseValues(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent = nullptr);
