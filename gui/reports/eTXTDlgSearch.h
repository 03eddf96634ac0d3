// CeTXTDlgSearch: "Suchen", the search of the report editor. The direction
// radios are enabled only while "Gesamter Text" is unchecked.
#pragma once
#include <string>

#include "gui/framework/DlgBase.h"
#include "ui_etxt_search_11510.h"

class CeTXTDlgSearch : public CDlgBase {
  Q_OBJECT

 public:
  explicit CeTXTDlgSearch(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CeTXTDlgSearch"; }
  void SetData(CBaseData*) override {}
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  // A click on "Gesamter Text".
  void OnWholeText();

  Ui::IDD_ETXT_SEARCH ui;
  int m_bCase = 0;
  int m_nDirection = 0;  // 0 up, 1 down
  std::string m_strSearch;
  int m_bWord = 0;
  int m_bWholeText = 1;
};
