// CeTXTSubDlg: the report editor window that tab 0 embeds while the
// setting "beTXT" is on. The report's text control below two toolbars (one
// QAction per command, named by its id) with the style, text-height and
// zoom boxes; the editor's keys, which come before every shortcut of the
// windows around it while the focus is inside; the right-button context
// menu. It borrows the position's report data and moves the text between
// the control and it with TransferData.
#pragma once
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "platform/richedit/RichEditCtrl.h"
#include "platform/richedit/RichTextConvert.h"
#include "platform/docstore/TREEDOC.h"
#include "gui/reports/eTXTRichEditCtrl.h"
#include "ui_etxt_sub_dlg_11623.h"

class CBaseData;
class CeTXTSubData;
class CeTXTDlgSymbol;
class QAction;
class QComboBox;
class QKeyEvent;
class QToolBar;

class CeTXTSubDlg : public CDlgBase, public richedit::Owner {
  Q_OBJECT

 public:
  // The text heights of the height box, the context menu and the height
  // commands, in points.
  static constexpr std::array<int, 13> kHeights{6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 36};

  explicit CeTXTSubDlg(QWidget* parent = nullptr);
  ~CeTXTSubDlg() override;
  const char* RuntimeClassName() const override { return "CeTXTSubDlg"; }

  // The position whose report the window edits (its report data, parser,
  // variable definitions and document).
  void SetData(CBaseData* data) override;
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool OnCommand(int id) override;

  // TRUE stores the control's text into the report data (1) where it
  // differs from the text last loaded or stored; FALSE loads and
  // calculates it, and stores it where that changed it.
  virtual int TransferData(bool bSave);
  // The format of the selection into the buttons and boxes.
  void UpdateToolbarState();
  void LayoutControls();
  void ApplyZoom();

  // ---- Document commands
  void CalculateDocument();
  // Store, write the position, ask for the input values, reload, calculate.
  void CalculateWithInput();
  void ShowContextMenu(int x, int y);
  void ShowInsertMenu(int x, int y);
  void ShowSymbolDialog();
  void InsertTakeOverProtocol();
  void InsertPageBreak();
  void TakeOverValues();
  // Load take-over commands ("LT|path|name"): the values found are taken
  // over; the messages of those not found come in one box afterwards.
  void TakeOverCommandValues(const std::vector<std::string>& commands);
  // Context-menu entry 400 without the menu.
  void InsertSingleValue();
  void ShowFormulaOverview();
  // The input-parameter dialog on the report's input values, which then go
  // into its formulas. Every caller passes always = 1.
  void ApplyInputParameters(int always, CeTXTSubData* report);

  // ---- The report editor's dialogs (eTXTSubDlgDialogs.cpp)
  void InsertDocument(int folder);
  void SaveBuildingBlock();
  void InsertDatabaseValues();
  void InsertNewTable();
  void EditTable();
  void OnFind();
  void OnReplace();
  void OnFindNext();
  void OnReplaceNext();
  void OnSettings();
  void OnMacros();
  // Shows or hides the open special-character palette with the window.
  void ShowSymbolWindow(bool show);

  // ---- autoText: "Vorlagen/autoText.dat" below the program root.
  int GetAutoTextMenu(std::vector<std::string>& paths);
  std::string GetAutoText(const std::string& path);

  // The key table of the window; true when the key was one of its keys
  // and has been acted on.
  bool HandleAccelerator(QKeyEvent* e);
  bool IsAccelerator(const QKeyEvent* e) const;

  QAction* Action(int id) const;
  CeTXTRichEditCtrl* Control() { return m_pCtrl; }
  QComboBox* StyleBox() const { return m_pStyleBox; }
  QComboBox* HeightBox() const { return m_pHeightBox; }
  QComboBox* ZoomBox() const { return m_pZoomBox; }
  QToolBar* FirstBar() const { return m_pBar1; }
  QToolBar* SecondBar() const { return m_pBar2; }

  // ---- richedit::Owner
  void OnSelChange() override { UpdateToolbarState(); }
  void OnCtrlWheel(int keyFlags) override;
  bool OnKey(QKeyEvent* e) override { return HandleAccelerator(e); }
  void OnRightButton(QPoint global) override { ShowContextMenu(global.x(), global.y()); }

  // Paragraph state of the caret.
  int m_nStartIndent = 0, m_nOffset = 0;
  unsigned char m_nLineSpacing = 255;
  // Format state shown by the buttons.
  int m_bBold = 0, m_bItalic = 0, m_bUnderline = 0, m_bSubscript = 0, m_bSuperscript = 0, m_bSymbol = 0,
      m_bFormula = 0;
  int m_nStyle = 0, m_nAlignment = -1, m_nNumbering = 0;
  int m_bEmbedded = 1;
  CeTXTSubData* m_pReport = nullptr;  // not owned
  // The report is nested deeper than the reader reads: not shown, and
  // left as it is, since what the editor would write back lacks its text.
  // The engineer is told once per such report (by a hash of its text).
  bool m_bRefused = false;
  std::size_t m_nToldRefusal = 0;
  // The report holds text longer than the editor lays out in reasonable
  // time (richedit::LongestText): shown read-only, as the report view shows
  // it, and left as it is, since what is shown is not its text. The
  // engineer is told once, when a report first comes in so.
  bool m_bShownOnly = false;
  CBaseData* m_pData = nullptr;       // not owned
  bool m_bSymbolDlgCreated = false, m_bSymbolDlgOpen = false;
  std::unique_ptr<CeTXTDlgSymbol> m_pSymbolDlg;
  TD_HANDLE m_hAutoText = 0;
  Ui::IDD_ETXT_SUBDLG ui;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void BuildBars();
  QAction* AddAction(QToolBar* bar, int id, const char* name, const char* tip, const QString& label, bool checkable);
  void SetCheck(int id, bool on);
  bool IsChecked(int id) const;
  void OnCharCommand(int id);
  void SetAlignment(int index);
  void OnBullets();
  void OnNumberingMenu();
  void OnLineSpacingMenu();
  void OnIndent(int delta);
  void ApplyStyle(int index);
  void ApplyHeight(int index);
  void OnHelp();
  // The caret's place on the screen, for the keyboard's context menu.
  QPoint CaretPoint() const;
  // Where the popup menu of a bar button opens.
  QPoint MenuPoint(int id) const;
  std::string Tr(const char* text) const;
  // Shows the report read-only (m_bShownOnly).
  void ShowOnly(std::shared_ptr<const rtf::Document> model, const richedit::LongestText& longest);

  CeTXTRichEditCtrl* m_pCtrl = nullptr;
  QToolBar* m_pBar1 = nullptr;
  QToolBar* m_pBar2 = nullptr;
  QComboBox* m_pStyleBox = nullptr;
  QComboBox* m_pHeightBox = nullptr;
  QComboBox* m_pZoomBox = nullptr;
  std::map<int, QAction*> m_Actions;
  bool m_bResizeRegistered = false;
  // The report data's text as the control writes it: as last stored, or as
  // loaded, before its placeholders expanded and its formulas were
  // calculated; empty before.
  std::string m_strExchanged;
};

namespace pile::reports {
// Writes the text into the file, replacing it atomically; false (the old
// file kept) when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);
}  // namespace pile::reports
