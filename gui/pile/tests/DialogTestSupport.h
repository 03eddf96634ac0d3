// What the main dialog's tests share: a program tree with the wall's
// solver, a position object that counts the calls the dialogs make of it,
// a main dialog whose pages log their transfers, the host's tip callback
// recorded, and positions built in code.
#pragma once
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/PileData.h"
#include "gui/pile/PileDlg.h"
#include "grid/TEVOGridCtrl.h"
#include "platform/docstore/TREEDOC.h"

namespace dlgtest {

// The module, solver and report libraries and the program-information files below
// the test's program root.
void InstallSolver();
// The bundled material and profile databases below the test's program root
// (the sheet pile profiles of the geometry page, the other sections).
void InstallCatalogue();

// Counts the calls the dialogs make of the position.
class SpyData : public CPileData {
 public:
  void UpdatePreview(int flag) override;
  RecalcStatus* Recalc(RecalcStatus* status, int bOutput, int bRedraw) override;
  void SetupLoadCombinations() override;
  void HighlightGraphItem(CPlotCanvas2D* canvas, int element, bool flag, int colour) override;
  // The position's own findings and then a warning for each of `warnings`.
  bool CheckPlausibilityV2(CPlauCtrlV2* items, int flag) override;
  std::vector<std::string> warnings;
  // Every count at 0: no handler ran.
  bool Quiet() const { return updatePreview == 0 && recalc == 0 && setupLoadCombinations == 0; }
  void Reset() { updatePreview = recalc = setupLoadCombinations = 0; }
  int updatePreview = 0;
  int recalc = 0;
  int setupLoadCombinations = 0;
  std::vector<int> highlights;  // the sketch items highlighted, in order
};

// A main dialog whose pages log every transfer as "<tab>S" (stored) or
// "<tab>F" (filled).
class SpyDlg : public CPileDlg {
 public:
  SpyDlg();
  SpyData& Spy() { return static_cast<SpyData&>(GetData()); }
  std::vector<std::string> log;

 protected:
  Pages MakePages() override;
};

// The tip files the host was handed, in order.
std::vector<std::string>& Tips();
void RecordTips();

// A main dialog with its window in a shown, active host window of
// 1100 x 600, holding the document.
struct Shown {
  std::unique_ptr<QWidget> host;
  std::unique_ptr<SpyDlg> dlg;
  TD_HANDLE doc = 0;
  ~Shown();
};
std::unique_ptr<Shown> ShowMain(TD_HANDLE doc);

// A copy of examples/wall.kvx in the test's folder, opened.
TD_HANDLE OpenExample(const std::string& name = "wall.kvx");
// A calculable position built in code (variant G2, the given norm, two
// layers, two loads) as a new document in the test's folder; `change`
// alters it before it is written.
TD_HANDLE BuildPosition(int norm, const std::string& name, const std::function<void(CPileData&)>& change = {});
// The document as the store writes it (saved under a name of the test's:
// its file name changes).
std::string Bytes(TD_HANDLE doc);

// Clicks a tab of the main dialog as the user does and lets the tab change
// run.
void ClickTab(CPileDlg& dlg, int tab);
// Clicks a cell of a grid, or a control at its centre, as the user does.
void ClickCell(CTEVOGridCtrl& grid, int row, int col);
void Click(QWidget* control);
// Types a text into a cell and ends the edit with Tab, as the user does.
void TypeIntoCell(CTEVOGridCtrl& grid, int row, int col, const QString& text);
// Lets posted events run.
void Pump();

}  // namespace dlgtest
