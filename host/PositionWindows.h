// What the position data asks of windows: the main dialog's pages and grids,
// the preview's 3D view, the graph controls and views. The position data
// stays free of any window system; the window layer registers an
// implementation, and until it does every call does nothing.
#pragma once
#include <string>

namespace pile {

// The grids of the main dialog's pages that inputs and sketch elements lead
// to.
enum class PageGrid {
  VarDef,       // first page: the variable definitions
  Wall,         // geometry page: the wall
  Terrain,      // geometry page: terrain and berm
  Anchor,       // geometry page: the anchor
  FurtherData,  // geometry page: wall head, earth resistance, groundwater
  Soil,         // soil page: the layers
  Loads,        // load page: the loads
  Profile,      // geometry page: the sheet pile's profile and steel grade
};

class PositionWindows {
 public:
  virtual ~PositionWindows() = default;

  // True when the pointer is a live window of the module (a view, a dialog).
  virtual bool IsWindow(void* window) = 0;
  // Selects a page of the main dialog and runs its tab change, as a click on
  // the tab does.
  virtual void SelectTab(void* inputDlg, int page) = 0;
  // Focuses a cell of a grid of a page of the main dialog.
  virtual void GotoCell(void* inputDlg, int page, PageGrid grid, int row, int col) = 0;
  // The preview's 3D view takes the camera stored with the position.
  virtual void RestorePerspective3D(void* previewDlg) = 0;

  // The page the preview dialog shows: 0 "3D - Ansicht", 1 "2D - Ansicht",
  // 2 "Vorschau Ausgabe", 3 "Ergebnis Ausgabe"; -1 without a window layer.
  virtual int GetPreviewPage(void* /*previewDlg*/) { return -1; }
};

// Registers the implementation (not owned; nullptr for none); returns the
// previous one.
PositionWindows* SetPositionWindows(PositionWindows* windows);
// The registered implementation, or null.
PositionWindows* GetPositionWindows();

}  // namespace pile
