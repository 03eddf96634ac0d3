// CPileProfilDlg: "Profil & Material", the sheet pile profile and the steel
// grade of the position on a private copy, which OK copies back as a whole.
// The geometry page's button that opens it stays hidden, so the page's own
// grid is where these are normally chosen. Its preview shows nothing.
#pragma once
#include <memory>

#include "gui/framework/DlgBase.h"
#include "host/PileData.h"
#include "graphics/PlotCanvas.h"
#include "ui_pile_profil_5004.h"

class CPileProfilDlg : public CDlgBasePile, public PlotCanvasOwner {
  Q_OBJECT

 public:
  explicit CPileProfilDlg(QWidget* parent = nullptr);
  ~CPileProfilDlg() override;
  const char* RuntimeClassName() const override { return "CPileProfilDlg"; }

  bool OnInitDialog() override;
  void OnOK() override;
  // F1: the help of the geometry page it is opened from.
  bool OnHelpInfo() override;
  virtual void UpdateAll(bool bSave);
  void DrawPreview();
  // A click on an element of the preview: nothing.
  void OnElementClicked(int item, double x, double y, bool flag1, bool flag2);
  void ElementClicked(int id, double x, double y, int shift, int control) override;

  CPileData& GetEditData() { return *m_pEditData; }

  Ui::IDD_PILE_PROFIL ui;
  // The preview's control, filling the frame 21052.
  CPlotCanvas2D m_Preview;

 protected:
  std::unique_ptr<CPileData> m_pEditData;
};
