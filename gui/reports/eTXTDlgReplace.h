// CeTXTDlgReplace: "Ersetzen", the replace of the report editor; its OK
// button reads "Suchen". The direction radios follow "Gesamter Text" as in
// the search.
#pragma once
#include <string>

#include "gui/framework/DlgBase.h"
#include "ui_etxt_replace_11511.h"

class CeTXTDlgReplace : public CDlgBase {
  Q_OBJECT

 public:
  explicit CeTXTDlgReplace(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CeTXTDlgReplace"; }
  void SetData(CBaseData*) override {}
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnWholeText();

  Ui::IDD_ETXT_REPLACE ui;
  int m_bReplaceAll = 0;
  int m_bWholeText = 1;
  int m_bCase = 0;
  int m_bAsk = 0;
  int m_nDirection = 1;
  std::string m_strSearch;
  std::string m_strReplace;
  int m_bWord = 0;
};
