// CPileGeomDlg: the geometry page (tab 2): wall, terrain and berm, anchor
// or strut, further data, profile and steel grade.
#pragma once
#include <QPointer>
#include <utility>
#include <vector>

#include "gui/pile/PilePageDlg.h"
#include "ui_pile_geom_5003.h"

class CPileGeomDlg : public CPilePageDlg {
  Q_OBJECT

 public:
  explicit CPileGeomDlg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CPileGeomDlg"; }

  bool OnInitDialog() override;
  void UpdateAll(bool bSave) override;
  void Refresh() override;
  CTEVOGridCtrl* GetPageGrid(pile::PageGrid grid) override;

  // The anchor data of the deep slip joint.
  void OnSlipJointAnchor();
  // Profile and steel grade in their own dialog (the form keeps its
  // button hidden; the page's grid offers the same).
  void OnProfilMaterial();

  Ui::IDD_PILE_GEOM ui;

 private:
  // Every table as tall as its rows (a calculation mode adds one to the
  // wall's), the controls below it moved down as far; never smaller than
  // the form draws it. The five rows of the wall leave the page within the
  // room the window keeps for its largest page.
  void FitTablesToRows();

  std::vector<std::pair<QPointer<QWidget>, QRect>> m_Form;  // the controls where the form places them
};
