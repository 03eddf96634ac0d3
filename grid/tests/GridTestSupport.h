// What the grid window's tests share: an owner that records notifications
// and answers from a script, a shown grid of a known shape, and helpers to
// click, type and look at pixels.
#pragma once
#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/GridCtrl.h"

namespace gridtest {

struct Notice {
  int code;
  int row;
  int col;
  bool operator==(const Notice&) const = default;
};

// Records every notification (code, row, col) and every command; answers
// with the scripted value for a code (0 when none), and fills display
// requests of virtual mode through `fill`.
class RecordingOwner : public pile::GridOwner {
 public:
  LRESULT OnGridNotify(NMHDR* pHdr) override;
  void OnGridCommand(unsigned nID, unsigned nCode, CGridCtrl* pGrid) override;

  std::vector<Notice> notices;
  std::vector<unsigned> commands;
  std::vector<CCellRange> hints;
  std::map<int, LRESULT> answers;
  std::function<void(GridItem&)> fill;
  int displayRequests = 0;

  // The codes received, in order, without cache hints and display requests.
  std::vector<int> Codes() const;
  void Clear() {
    notices.clear();
    commands.clear();
    hints.clear();
    displayRequests = 0;
  }
};

// A grid of rows x cols with fixed rows and columns, every row 20 pixels
// high and every column 50 wide, created in a shown, active window with
// a client area of width x height pixels.
struct ShownGrid {
  std::unique_ptr<QWidget> window;
  CGridCtrl* grid = nullptr;
  RecordingOwner owner;
};
std::unique_ptr<ShownGrid> MakeShownGrid(int rows = 5, int cols = 4, int fixedRows = 1, int fixedCols = 1,
                                         int width = 200, int height = 100, CGridCtrl* custom = nullptr);

// Sizes every row and column and resets the scroll bars.
void SetSizes(CGridCtrl& grid, int rowHeight, int colWidth);

// The client point at the middle of a cell.
QPoint CellCenter(CGridCtrl& grid, int row, int col);

// Mouse and keys through Qt's events on the grid's client area.
void Click(CGridCtrl& grid, QPoint point, Qt::KeyboardModifiers mods = Qt::NoModifier);
void ClickCell(CGridCtrl& grid, int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier);
void DoubleClick(CGridCtrl& grid, QPoint point);
void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void Type(QWidget* target, const QString& text);

// Lets posted events (commands, deferred deletes, paints) run.
void Pump();

// The grid's client area as painted now.
QImage Picture(CGridCtrl& grid);
// A colour value of the grid's model for a pixel of a picture.
COLORREF PixelAt(const QImage& image, int x, int y);

// The in-place editor open on the grid, or null.
QWidget* OpenEditor(CGridCtrl& grid);

}  // namespace gridtest
