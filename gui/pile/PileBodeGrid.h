// CPileBodeGrid01: the soil layers from the top down, one row each, with
// thickness, depth of the layer's base, names, unit weights, friction
// angle, wall friction (in degrees or as a fraction of the friction angle)
// and cohesion.
#pragma once
#include "foundation/ChoiceList.h"
#include "gui/pile/PileListGrid.h"

class CPileBodeGrid01 : public CPileListGrid<SoilLayer> {
 public:
  explicit CPileBodeGrid01(QWidget* parent = nullptr);

  void OnSelectCell(int nRow, int nCol) override;
  void InitGrid() override;
  void SetRowFormat(int nRow) override;

  ChoiceList m_FrictionList;

 protected:
  std::vector<SoilLayer>& Records() override;
  SoilLayer EmptyRecord() const override;
  void WriteRecord(int nRow, const SoilLayer& layer) override;
  bool ReadRecord(int nRow, SoilLayer& layer) override;
  void KeepColumn(const SoilLayer& from, SoilLayer& to, int col) const override;
  void AfterTransfer(bool bSave) override;
  bool SameRecord(const SoilLayer& a, const SoilLayer& b) const override;
  bool HasFormula(const SoilLayer& layer) const override;
};
