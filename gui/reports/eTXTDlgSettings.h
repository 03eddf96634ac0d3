// CeTXTDlgSettings: "KV-eTXT Einstellungen", which messages the report
// calculation writes into the text, the shape of the take-over protocol and
// the report's start page. The two checks below "Fehlermeldungen im
// Dokument eintragen" are enabled only while it is checked; greyed, their
// values are kept and written unchanged.
#pragma once
#include "gui/framework/DlgBase.h"
#include "ui_etxt_settings_103.h"

class CeTXTDlgSettings : public CDlgBase {
  Q_OBJECT

 public:
  explicit CeTXTDlgSettings(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CeTXTDlgSettings"; }
  void SetData(CBaseData*) override {}
  // Reads the five settings of section "eTXT".
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  // Writes the five settings; the start page stays for the editor.
  void OnOK() override;
  void OnGenErrors();

  Ui::IDD_ETXT_SETTINGS ui;
  int m_bGenErrors = 1;
  int m_bVariableOverwritten = 1;
  int m_bUnknownVar = 1;
  int m_bLtCmd = 0;
  int m_bLtHide = 0;
  int m_nStartPage = 1;
};
