// CDlgAllg: "Allgemeine Einstellungen", the general output settings of a
// position: the free text line, the first page number, the page break after
// the tables of variable definitions and (when offered) thicker lines in
// the pictures. It edits the position the opener gives it; Cancel stores
// nothing.
#pragma once
#include <string>

#include "gui/framework/DlgBase.h"
#include "ui_dlg_allg_517.h"

class CDlgAllg : public CDlgBase {
  Q_OBJECT

 public:
  // The arrows of the first page number stay within this range.
  static constexpr int kMaxFirstPage = 16960;

  explicit CDlgAllg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CDlgAllg"; }
  // The position whose settings are edited (not owned).
  void SetData(CBaseData* data) override { m_pBaseData = data; }

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;
  // Opens the help of these settings in the user's interface language.
  void OnHelp();

  Ui::IDD_DLG_ALLG ui;
  int m_nFirstPage = 0;
  std::string m_FreeText;
  int m_bPageBreak = 0;
  int m_bThickLines = 0;
  CBaseData* m_pBaseData = nullptr;  // not owned
  bool m_bOfferThickLines = false;
};
