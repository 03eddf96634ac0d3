// The dialog bases: CDlgBase, the base of every page and tool dialog (a
// QDialog built from its form, embedded in a parent as a child window or
// run modally); CDlgBasePile, the base of the dialogs that edit one wall
// position; and the free helpers the dialogs share (linked grids, coded
// radio values, the commands of the sketch context menus).
//
// Handlers keep the names the dialogs have always had (OnInitDialog, OnOK,
// OnCancel, OnCommand) and are called from Qt's events and signals: a
// button's click is OnCommand with the button's id; Enter and Escape in a
// modal dialog reach OnOK and OnCancel through accept() and reject().
// Results are the Windows codes: IDOK 1, IDCANCEL 2, 3 and up as the
// dialog defines them; never QDialog's Rejected (0).
#pragma once
#include <QDialog>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "gui/framework/ResizeCtrl.h"

class CBaseData;
class CPileData;
class CDataExchange;
class CTEVOGridCtrl;
class CTEVOGridCtrlPile;
class SketchOptions;

class CDlgBase : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgBase(int templateId, QWidget* parent = nullptr);
  ~CDlgBase() override;

  // The name the system knows the dialog's class by.
  virtual const char* RuntimeClassName() const { return "CDlgBase"; }
  int GetTemplateId() const { return m_nTemplateId; }

  // --- The virtual operations of the dialog protocol --------------------
  // Gives the dialog the data object it edits, before its window exists.
  virtual void SetData(CBaseData* data) = 0;
  virtual void StorePerspective() {}
  virtual void RestorePerspective() {}

  // Makes the dialog a child window of `parent` (embedded, not a window of
  // its own) and runs OnInitDialog. The page is not shown.
  virtual bool Create(int templateId, QWidget* parent);
  // Runs the dialog modally and returns its code. Without an application
  // or without a handler of blocking choices (a run without a user) no
  // window opens: the choice service answers, with NonInteractiveAnswer().
  int DoModal();
  // What a run without a user answers DoModal.
  virtual int NonInteractiveAnswer() const;
  // True between Create or the start of DoModal and the end of the window.
  bool HasWindow() const { return m_bHasWindow; }
  bool IsModal() const { return m_bInModalRun; }

  // Binding of the controls, then the exchange into them. TRUE: the
  // default focus; FALSE: the dialog set the focus itself.
  virtual bool OnInitDialog();
  // Stores the controls and ends a modal run with IDOK; nothing when the
  // exchange failed.
  virtual void OnOK();
  virtual void OnCancel();
  // Ends a modal run with the code; an embedded dialog stays as it is.
  void EndDialog(int code);

  // TRUE stores the controls into the members, FALSE fills them; false when
  // a control held no valid input (the choice service told the user and
  // that control has the focus).
  bool UpdateData(bool bSave = true);
  virtual void DoDataExchange(CDataExchange& dx);

  // The control of the form with that id; null when none.
  QWidget* GetDlgItem(int id) const;
  // A command from a control (its click): the handler registered for the
  // id; IDOK and IDCANCEL go to OnOK and OnCancel. False when none.
  virtual bool OnCommand(int id);
  // Registers the handler of a command id.
  void OnCommandId(int id, std::function<void()> handler);
  // F1 in the dialog run modally, from any of its controls (a cell being
  // edited too): its help. By default what its "Hilfe" button (IDHELP)
  // does, without one the help of the window it is opened over; false
  // when there is none.
  virtual bool OnHelpInfo();

  // Tool tips by control id; the texts are borrowed.
  void AddToolTip(int controlId, const char* text);
  void RemoveToolTip(int controlId);
  void EnableToolTips(bool bEnable) { m_bToolTips = bEnable; }
  // The tip of a control: the first pair with its id.
  bool OnToolTipNotify(int controlId, const char** text) const;

  // For every grid, every other grid of the set becomes its partner: one
  // focus cell among them, Tab walks from one to the next. Nothing is
  // removed first.
  void LinkGrids(std::initializer_list<CTEVOGridCtrl*> grids);

  // A command of the 3D sketch's context menu on the sketch switches; false
  // for an id it does not handle.
  bool OnGraphicCommand(unsigned id, SketchOptions& options);
  // The same for the 2D sketch.
  static bool OnGraphicCommand2D(unsigned id, SketchOptions& options);

  CResizeCtrl m_Resize;
  std::vector<std::pair<int, const char*>> m_ToolTips;

 public slots:
  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

 protected:
  bool event(QEvent* e) override;
  // The anchored children follow the new size; the anchored grids share
  // their new widths among their columns again.
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Connects every button of the form to OnCommand with its id (once).
  void ConnectButtons();

  int m_nTemplateId;
  bool m_bHasWindow = false;
  bool m_bInModalRun = false;
  bool m_bButtonsConnected = false;
  bool m_bHelpKey = false;
  bool m_bToolTips = false;
  std::map<int, std::function<void()>> m_Commands;
};

// Radio group <-> coded value: saving, the value becomes choice0..choice3
// for radio index 0..3 (another index leaves it); loading, the index of the
// last choice equal to the value (0 when none; choice0 is not compared).
// Returns what UpdateData returned.
bool ExchangeRadioValue(CDlgBase& dlg, bool bSave, int* value, int* radioIndex, int choice0, int choice1,
                        int choice2, int choice3);

class CDlgBasePile : public CDlgBase {
  Q_OBJECT

 public:
  using CDlgBase::CDlgBase;
  const char* RuntimeClassName() const override { return "CDlgBasePile"; }

  void SetData(CBaseData* data) override;
  // The grid's data object becomes `data`, it builds its rows and columns
  // and shows the data.
  void AttachGrid(CTEVOGridCtrlPile* grid, CPileData* data);

  CPileData* m_pData = nullptr;  // not owned
};
