// The dialogs that take values over from other positions of the project:
// CDlgImportVal (form 522) keeps the position's whole set of taken-over
// values in line with the engineer's choice; CDlgSimpleImportVal (form
// 536) picks one value. Both list the position files of the project folder
// (the folder of the position's document) and show the chosen position's
// exports as a tree whose leaves carry their record's index + 1.
#pragma once
#include <string>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "reports/ImportData.h"
#include "reports/ValueImport.h"
#include "ui_dlg_import_val_522.h"
#include "ui_dlg_simple_import_val_536.h"

class QTreeWidget;
class QTreeWidgetItem;

// The position list and the export tree the two dialogs share.
class CDlgImportValBase : public CDlgBase {
  Q_OBJECT

 public:
  CDlgImportValBase(int templateId, QWidget* parent);
  void SetData(CBaseData* data) override { m_pData = data; }

  // The project's positions into the list.
  void FillPositionList();
  // The tree of the list's selected position; empty without one.
  void ShowSelectedPosition();
  // The tree of the position file (list name + ".kvx").
  virtual void ShowPositionTree(const std::string& name);
  // The record a tree item stands for; null for a folder or the message.
  const CImportData::ImpVal* RecordOf(QTreeWidgetItem* item) const;
  // Selects the row of that name (case aside) and makes it visible.
  bool SelectPosition(const std::string& name);
  std::string SelectedPosition() const;

  CBaseData* m_pData = nullptr;  // not owned
  std::string m_strCurrentFile;
  std::vector<CImportData::ImpVal> m_Exports;  // one per tree leaf

 protected:
  void SetupLists(QTreeWidget* list, QTreeWidget* tree);
  virtual void OnPositionChanged();

  QTreeWidget* m_pList = nullptr;
  QTreeWidget* m_pTree = nullptr;
  std::vector<pile::reports::ProjectPositionFile> m_Positions;
};

class CDlgImportVal : public CDlgImportValBase {
  Q_OBJECT

 public:
  explicit CDlgImportVal(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CDlgImportVal"; }

  bool OnInitDialog() override;
  void OnOK() override;
  // TRUE collects the grid into the chosen values, FALSE adds every chosen
  // value to the grid.
  virtual void TransferData(bool bSave);
  void ShowPositionTree(const std::string& name) override;

  // Take over (11080) and release (11081) the item and every leaf below it.
  void TakeOver(QTreeWidgetItem* item);
  void Release(QTreeWidgetItem* item);
  void ReleaseAll();
  void OnTreeDoubleClick(QTreeWidgetItem* item);

  Ui::IDD_DLG_IMPORTVAL ui;
  std::vector<CImportData::ImpVal> m_Chosen;

 private:
  void TakeOverLeaf(QTreeWidgetItem* leaf);
  void ReleaseLeaf(QTreeWidgetItem* leaf);
  std::vector<QTreeWidgetItem*> Leaves(QTreeWidgetItem* item) const;
};

class CDlgSimpleImportVal : public CDlgImportValBase {
  Q_OBJECT

 public:
  explicit CDlgSimpleImportVal(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CDlgSimpleImportVal"; }

  bool OnInitDialog() override;
  void OnOK() override;
  // Adds the chosen record to the variable definitions and publishes the
  // position's variables.
  void TakeOverValue(CBaseData* data);

  Ui::IDD_DLG_SIMPLE_IMPORTVAL ui;
  CImportData::ImpVal m_Chosen;
  std::string m_strChosenPath;

 protected:
  void OnPositionChanged() override;
};

// g_LastImportPos and g_LastImportValuePath, the position and tree path
// last chosen in CDlgSimpleImportVal, live with the report data.
#include "reports/ReportOutput.h"
