// CeTXTDlgVBS: the macro files of the report (the suite's, the user's and
// the document's own macro), each editable in the macro host's editor.
// The macros are Lua here; the dialog says so.
#pragma once
#include <string>

#include "gui/framework/DlgBase.h"
#include "platform/macros/MacroRun.h"
#include "ui_etxt_vbs_104.h"

class CeTXTDlgVBS : public CDlgBase {
  Q_OBJECT

 public:
  // Macro files larger than this are not read.
  static constexpr long long kMaxMacroFile = 64ll * 1024 * 1024;

  explicit CeTXTDlgVBS(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CeTXTDlgVBS"; }
  void SetData(CBaseData*) override {}
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

  // 1011 and 1012: the file in the macro editor; written back (atomically)
  // only when the text changed. A failed read or write is shown and the
  // file stays as it was.
  void EditMacroFile(const std::string& path);
  void OnEditTevo() { EditMacroFile(m_strTevoFile); }
  void OnEditUser();
  void OnEditDocument();  // 1013
  void OnBrowse();        // 1014
  void OnHelp();          // 1015
  bool OnHelpInfo() override;  // F1: as its "Hilfe"
  void OnScriptHelp();    // 1016

  Ui::IDD_ETXT_VBS ui;
  std::string m_strTevoFile;
  std::string m_strUserFile;
  std::string m_strDocMacro;
  MACRO_SESSION m_hSession = 0;
};
