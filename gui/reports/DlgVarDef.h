// CDlgVarDef: tab 0 of the main dialog (form 509). It shows the grid of
// the position's variable definitions, or, while the setting "beTXT" is
// on, the report editor window in its place; only one is visible.
#pragma once
#include "gui/framework/DlgBase.h"
#include "ui_dlg_vardef_509.h"

class CeTXTSubDlg;

class CDlgVarDef : public CDlgBase {
  Q_OBJECT

 public:
  explicit CDlgVarDef(QWidget* parent = nullptr);
  ~CDlgVarDef() override;
  const char* RuntimeClassName() const override { return "CDlgVarDef"; }

  // The position for the page, its grid and the report editor, which
  // registers with the position's report data.
  void SetData(CBaseData* data) override;
  bool OnInitDialog() override;
  // TRUE stores the grid or the report into the position, FALSE fills the
  // one the setting "beTXT" chooses and shows it.
  virtual void TransferData(bool bSave);
  void OnOK() override {}
  void OnCancel() override {}

  // Whether the page shows the report editor.
  static bool ReportEditorOn();
  CeTXTSubDlg* Editor() const { return m_pEditor; }

  CBaseData* m_pData = nullptr;  // not owned
  Ui::IDD_DLG_VARDEF ui;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void ShowChosen();
  // Grid and editor fill the page.
  void Layout();
  CeTXTSubDlg* m_pEditor = nullptr;  // a child window of the page
};
