// The five grids of the geometry page: the wall, the terrain with its
// berm, the anchor or strut, further data (wall head, earth resistance,
// groundwater) and the sheet pile's profile and steel grade. Each shows a
// label, a symbol and a value per row under a caption.
#pragma once
#include <functional>
#include <span>

#include "foundation/ChoiceList.h"
#include "host/PileData.h"
#include "gui/framework/TEVOGridCtrlPile.h"

class CPileGeomGrid : public CTEVOGridCtrlPile {
 public:
  // One row: label and symbol, the value's display format and the wall's
  // value it shows; a row without value is the grid's own to fill.
  struct Row {
    const char* label;
    const char* symbol;
    const char* format;
    CDouble WallGeometry::*member;
  };

  CPileGeomGrid(QWidget* parent, std::span<const Row> rows) : CTEVOGridCtrlPile(parent), m_Rows(rows) {}
  void SetRowFormat(int nRow) override;

 protected:
  // Rows under the caption (the title row hidden), labels and symbols
  // read-only, the width factors of the three columns.
  void SetupRows(const char* caption, int width0, int width1, int width2);
  // Saving compares every value cell, and `othersChanged`, with the
  // position; when anything differs every value is read, then `readOthers`
  // runs, and the sketch is drawn again. Loading writes every value.
  void TransferValues(bool bSave, bool othersChanged = false, const std::function<void()>& readOthers = {});
  WallGeometry& Geometry() { return m_pData->m_Geometry; }

  std::span<const Row> m_Rows;
};

// The wall: excavation depth, inclination, embedment, and the rounding of a
// check calculation or the inclination of the substitute force of a design.
class CPileGeomGrid01 : public CPileGeomGrid {
 public:
  explicit CPileGeomGrid01(QWidget* parent = nullptr);
  void OnSelectCell(int nRow, int nCol) override;
  void InitGrid() override;
  void TransferData(bool bSave) override;
};

// The terrain and a berm, whose rows count only when it is ticked.
class CPileGeomGrid02 : public CPileGeomGrid {
 public:
  explicit CPileGeomGrid02(QWidget* parent = nullptr);
  void OnCheckChanged(int nRow, int nCol) override;
  void OnSelectCell(int nRow, int nCol) override;
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;
};

// The anchor or strut: its type, depth, and for an anchor its length,
// inclination and spacing.
class CPileGeomGrid03 : public CPileGeomGrid {
 public:
  explicit CPileGeomGrid03(QWidget* parent = nullptr);
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;
  // The types offered: a strut or an anchor, or only the anchor.
  void FillTypeList(bool bAnchorOnly);
  ChoiceList m_TypeList;

 private:
  void ApplyEnabling();
};

// Further data: height of the wall head, factor of the earth resistance,
// groundwater in front of and behind the wall.
class CPileGeomGrid04 : public CPileGeomGrid {
 public:
  explicit CPileGeomGrid04(QWidget* parent = nullptr);
  void OnSelectCell(int nRow, int nCol) override;
  std::string CellTip(int nRow, int nCol) const override;
  void InitGrid() override;
  void TransferData(bool bSave) override;
};

// The sheet pile's profile from the material database, its steel grade and
// the material editor.
class CPileGeomGrid05 : public CPileGeomGrid {
 public:
  explicit CPileGeomGrid05(QWidget* parent = nullptr);
  void OnButtonClicked(int nRow, int nCol) override;
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;

  ChoiceList m_ProfileList;
  ChoiceList m_GradeList;
  ChoiceList m_GradeShortList;

 private:
  // The profiles of the database as they are now, sorted; a stored profile
  // the database lacks comes last, marked as missing.
  void FillLists();
  int m_nMissingProfile = -1;  // entry of the missing stored profile, -1 for none
};
