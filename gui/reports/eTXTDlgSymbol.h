// CeTXTDlgSymbol: "  Sonderzeichen einfügen", the modeless palette of Greek
// letters and special characters of the Symbol font. Enter does not close
// it; Escape and the close box only hide it. When it goes, its place and
// the enlargement are stored for the next editor window.
#pragma once
#include <functional>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "ui_etxt_symbol_11513.h"

class CBtnInsertSymbol;
class COleRichEditCtrl;
class CeTXTSubDlg;

class CeTXTDlgSymbol : public CDlgBase {
  Q_OBJECT

 public:
  static constexpr int kButtons = 145;
  static constexpr int kMaxEnlarge = 32;

  explicit CeTXTDlgSymbol(QWidget* parent = nullptr);
  ~CeTXTDlgSymbol() override;
  const char* RuntimeClassName() const override { return "CeTXTDlgSymbol"; }
  void SetData(CBaseData*) override {}

  // The editor window that owns the palette, the control the characters go
  // to, and what clears the editor's open flag when the palette is hidden.
  void SetEditor(CeTXTSubDlg* editor, COleRichEditCtrl* target, std::function<void()> onHide = {});
  // A window of its own beside `parent` (not embedded), not yet shown.
  bool Create(int templateId, QWidget* parent) override;
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override {}
  void OnCancel() override;

  // The Symbol code of button i (0 ... 144).
  static unsigned char SymbolCodeOf(int index);
  CBtnInsertSymbol* Button(int index) const { return m_Buttons.at(static_cast<size_t>(index)); }

  Ui::IDD_ETXT_SYMBOL ui;
  int m_nEnlarge = 2;
  CeTXTSubDlg* m_pEditor = nullptr;  // not owned

 private:
  std::vector<CBtnInsertSymbol*> m_Buttons;
  COleRichEditCtrl* m_pTarget = nullptr;
  std::function<void()> m_OnHide;
  QPoint m_StartPos{300, 200};
  bool m_bInitialised = false;
};
