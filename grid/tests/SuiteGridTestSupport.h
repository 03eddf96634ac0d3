// What the suite grid's tests share: a grid that records the calls of its
// derived-grid hooks, a shown and active window to put grids and controls
// in, and a menu runner that picks an entry by its text.
#pragma once
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/MenuCreator.h"
#include "grid/TEVOGridCtrl.h"

namespace suitetest {

struct Call {
  std::string what;  // "changed", "clicked", "check", "edit", "menu", "format"
  int row;
  int col;
  int arg;  // type or command id
  bool operator==(const Call&) const = default;
};

class RecordingGrid : public CTEVOGridCtrl {
 public:
  using CTEVOGridCtrl::CTEVOGridCtrl;
  void OnCellChanged(int nRow, int nCol, int nType) override { calls.push_back({"changed", nRow, nCol, nType}); }
  void OnCellClicked(int nRow, int nCol) override { calls.push_back({"clicked", nRow, nCol, 0}); }
  void OnCheckChanged(int nRow, int nCol) override { calls.push_back({"check", nRow, nCol, 0}); }
  void OnEditStarted(int nRow, int nCol, int nType) override {
    calls.push_back({"edit", nRow, nCol, nType});
    CTEVOGridCtrl::OnEditStarted(nRow, nCol, nType);
  }
  void OnMenuCommand(int nRow, int nCol, unsigned nID) override {
    calls.push_back({"menu", nRow, nCol, static_cast<int>(nID)});
  }
  void SetRowFormat(int nRow) override {
    calls.push_back({"format", nRow, -1, 0});
    if (rowFormat) rowFormat(nRow);
  }
  // The calls of one kind, in order.
  std::vector<Call> Calls(const std::string& what) const;

  std::vector<Call> calls;
  std::function<void(int)> rowFormat;
};

// A top-level window of the given client size, not yet shown.
std::unique_ptr<QWidget> MakeWindow(int width, int height);
// Shows the window and makes it the active one, so that focus and keys
// reach its widgets.
void ShowActive(QWidget* window);
// A recording grid as a child of `parent` at `rect`.
RecordingGrid* AddGrid(QWidget* parent, const QRect& rect);

// A shown, active window of 400 x 300 pixels with a recording grid at
// (10, 40, 360 x 200) that Setup shaped; rows 20 pixels high.
struct ShownTable {
  std::unique_ptr<QWidget> window;
  RecordingGrid* grid = nullptr;
};
ShownTable MakeTable(int rows, int cols, int fixedRows = 1, int fixedCols = 0, bool bHeaderStrip = false);

// Opens the editor of a cell with F2, as the engineer does; null when
// none opened.
QLineEdit* OpenByF2(CTEVOGridCtrl& grid, int row, int col);

// Types a text into a cell as the engineer does and ends the edit
// without moving on.
void TypeInto(CTEVOGridCtrl& grid, int row, int col, const QString& text);

// The texts of a menu level and its sub-menus, as "path=id" lines with
// "---" for a separator.
std::vector<std::string> Describe(const CMenuCreator::Entries& level);

// Picks the entry whose path (levels joined by '\') is `path`; an empty
// path dismisses the menu. Records what it was shown.
class PickingRunner : public CMenuCreator::Runner {
 public:
  explicit PickingRunner(std::string path);
  ~PickingRunner() override;
  unsigned Run(const CMenuCreator::Entries& topLevel, int x, int y, void* owner) override;

  int calls = 0;
  std::vector<std::string> shown;
  void* owner = nullptr;

 private:
  std::string m_path;
  CMenuCreator::Runner* m_previous;
};

}  // namespace suitetest
