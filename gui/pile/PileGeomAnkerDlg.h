// CPileGeomAnkerDlg: "Angaben für die tiefe Gleitfuge", the anchor data of
// the deep slip joint beside a sketch of the anchor. It edits a private
// copy of the position, which OK copies back as a whole; the selected
// cell's element is highlighted in the sketch, and a click on an element
// of the sketch moves to its cell.
#pragma once
#include <memory>

#include "gui/framework/DlgBase.h"
#include "host/PileData.h"
#include "graphics/PlotCanvas.h"
#include "ui_pile_geom_anker_5014.h"

class CPileGeomAnkerDlg : public CDlgBasePile, public PlotCanvasOwner {
  Q_OBJECT

 public:
  static constexpr int kHighlightColour = 0xC04040;

  explicit CPileGeomAnkerDlg(QWidget* parent = nullptr);
  ~CPileGeomAnkerDlg() override;
  const char* RuntimeClassName() const override { return "CPileGeomAnkerDlg"; }

  bool OnInitDialog() override;
  void OnOK() override;
  // F1: the help of the geometry page it is opened from.
  bool OnHelpInfo() override;
  void UpdateAll(bool bSave);

  // The copy's anchor into the sketch.
  void DrawSketch();
  // Highlights the sketch element of a grid cell (none for most cells).
  void HighlightCell(int row, int col);
  // A click on a sketch element (its item id, the point, two flags):
  // highlights it and moves to its cell.
  void OnElementClicked(int item, double x, double y, bool flag1, bool flag2);
  void ElementClicked(int id, double x, double y, int shift, int control) override;

  // The sketch element of a cell, 0 for none; the cell of an element.
  static int ItemOfCell(int row, int col);
  static bool CellOfItem(int item, int* row, int* col);

  CPileData& GetEditData() { return *m_pEditData; }

  Ui::IDD_PILE_GEOM_ANKER ui;
  // The sketch's control, filling the frame 21058.
  CPlotCanvas2D m_Preview;

 protected:
  std::unique_ptr<CPileData> m_pEditData;
};
