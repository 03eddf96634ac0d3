// CPilePreviewDlg: the second window beside the main dialog, with four
// pages: the 3D sketch, the 2D sketch, the output document and the result
// diagrams. The position draws into the pages' controls; the preview shows
// and sizes them, hands their clicks and menu choices to the position,
// calculates when the output page is chosen and offers editing and
// printing of the output document.
//
// The host owns both windows and may delete either first: the main dialog
// tells its preview when it goes (the preview then lets go of the
// position and ignores its controls), and the preview takes its controls
// out of the position when it goes.
#pragma once
#include <QPointer>
#include <array>

#include "gui/framework/DlgBase.h"
#include "gui/framework/FormGlue.h"
#include "graphics/PlotCanvas.h"
#include "gui/reports/RichText.h"
#include "ui_pile_preview_2d_5010.h"
#include "ui_pile_preview_3d_5009.h"
#include "ui_pile_preview_5008.h"
#include "ui_pile_preview_resu_5012.h"
#include "ui_pile_preview_rtf_5011.h"

class CPileDlg;
class CPilePreviewDlg;

// Non-zero while the output page runs a calculation.
extern int g_nOutputPreviewBusy;

// A page of the preview: one control that fills it but for 2 pixels.
class CPilePreviewSubDlg : public CDlgBasePile {
  Q_OBJECT

 public:
  using CDlgBasePile::CDlgBasePile;
  void OnOK() override {}
  void OnCancel() override {}
  // The page's control (null before Create).
  virtual QWidget* Control() const = 0;

  CPilePreviewDlg* m_pPreview = nullptr;  // not owned: the preview holding the page

 protected:
  // Puts the control where the form's frame is, with its name and id; the
  // frame goes.
  void TakeFramePlace(QWidget* frame, QWidget* control);
  // Makes a graph control in the frame's place.
  template <typename Canvas, typename Frame>
  void CreateCanvasFor(Canvas& canvas, Frame*& frame) {
    const QRect r = frame->geometry();
    canvas.Create("", "", 0, r.x(), r.y(), r.width(), r.height(), this, frame->property(pile::dialogs::kCtrlId).toInt());
    TakeFramePlace(frame, canvas.GetWidget());
    frame = nullptr;
  }
  // Tells the control its new rectangle.
  virtual void PlaceControl(const QRect&) {}
  void resizeEvent(QResizeEvent* e) override;
};

class CPilePreviewDlg3D : public CPilePreviewSubDlg, public PlotCanvasOwner {
  Q_OBJECT

 public:
  CPilePreviewDlg3D();
  QWidget* Control() const override { return m_Graph.GetWidget(); }
  // Graphic command 10: the view state into "perspektive3d".
  void StorePerspective() override;
  // Graphic command 20 and after reading: the stored view, redrawn when shown.
  void RestorePerspective() override;
  void MenuCommand(int command) override;

  CPlotCanvas3D m_Graph;
  Ui::IDD_PILE_PREVIEW_3D ui;

 protected:
  void PlaceControl(const QRect& r) override;
};

class CPilePreviewDlg2D : public CPilePreviewSubDlg, public PlotCanvasOwner {
  Q_OBJECT

 public:
  CPilePreviewDlg2D();
  bool OnInitDialog() override;
  QWidget* Control() const override { return m_Graph.GetWidget(); }
  void ElementClicked(int id, double x, double y, int shift, int control) override;
  void MenuCommand(int command) override;

  CPlotCanvas2D m_Graph;
  Ui::IDD_PILE_PREVIEW_2D ui;

 protected:
  void PlaceControl(const QRect& r) override;
};

class CPilePreviewDlgRTF : public CPilePreviewSubDlg {
  Q_OBJECT

 public:
  CPilePreviewDlgRTF();
  bool OnInitDialog() override;
  QWidget* Control() const override { return const_cast<CRichTextCtrl*>(&m_Graph); }

  CRichTextCtrl m_Graph;
  Ui::IDD_PILE_PREVIEW_RTF ui;
};

// The result diagrams: their control raises no event the page handles.
class CPilePreviewDlgResu : public CPilePreviewSubDlg {
  Q_OBJECT

 public:
  CPilePreviewDlgResu();
  QWidget* Control() const override { return m_Graph.GetWidget(); }

  CPlotCanvas2D m_Graph;
  Ui::IDD_PILE_PREVIEW_RESU ui;

 protected:
  void PlaceControl(const QRect& r) override;
};

class CPilePreviewDlg : public CDlgBasePile {
  Q_OBJECT

 public:
  static constexpr int kTabCount = 4;
  static constexpr int kTab3D = 0;
  static constexpr int kTab2D = 1;
  static constexpr int kTabOutput = 2;
  static constexpr int kTabResults = 3;

  CPilePreviewDlg();
  ~CPilePreviewDlg() override;
  // The host's "CreatePreviewDlg" for a live main dialog: the preview made
  // in `parent`, shown, and linked both ways with the dialog's position
  // and its results page.
  static CPilePreviewDlg* CreateFor(CPileDlg& dlg, QWidget* parent);
  const char* RuntimeClassName() const override { return "CPilePreviewDlg"; }

  // The position, handed on to the pages in the order 2D, 3D, output, result.
  void SetData(CBaseData* data) override;
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // Selects a page and runs the page change with the two flags; nothing
  // when it is shown already or the index names no page.
  void SelectTab(int index, int bGoToResults, int bRedraw);
  void OnTabChanged(int bGoToResults, int bRedraw);
  int GetCurSel() const;
  // The 3D page takes the view stored with the position.
  void RestorePerspective3D();
  // 21003 and 21004: the output document opened or printed.
  void OnEditOutput();
  void OnPrintOutput();
  // The tab bar and the page area follow the window; the pages fill the area.
  void LayoutPages();

  // The main dialog owning the position is going: the preview lets go of it.
  void OnInputDlgGone();

  // The tip file, the title and the help topic of a page, translated (""
  // outside the pages, and for a page without a topic).
  static std::string TipFileOfTab(int tab);
  static std::string TitleOfTab(int tab);
  static std::string HelpTopicOfTab(int tab);
  // F1: the help file at the topic of the page shown.
  void OnHelp();

  CPilePreviewDlg2D m_dlg2D;
  CPilePreviewDlg3D m_dlg3D;
  CPilePreviewDlgRTF m_dlgRTF;
  CPilePreviewDlgResu m_dlgResu;
  Ui::IDD_PILE_PREVIEW ui;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  CPilePreviewSubDlg* Page(int tab);
  CPileDlg* MainDlg() const;
  void ShowOutputDocument();
};
