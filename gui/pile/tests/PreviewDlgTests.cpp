// The preview beside the main dialog: its pages and their controls, the
// output page's calculation and report, the result page, tips, the
// controls' events, the main dialog's calculation through the preview, the
// seams of the position data, layout, and either window deleted first.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "gui/framework/ModalScript.h"
#include "gui/pile/CommonResultsDlg.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/pile/LiveDialogs.h"
#include "platform/base/PathEdge.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PilePreviewDlg.h"
#include "graphics/PileSketchDrawing.h"
#include "host/PositionWindows.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"
#include "gui/pile/dialog_ids.h"

namespace fs = std::filesystem;
using namespace dlgtest;
using pile::test::Choices;

namespace {

// The main dialog shown with its preview in a host window of its own.
struct WithPreview {
  std::unique_ptr<Shown> main;
  std::unique_ptr<QWidget> previewHost;
  QPointer<CPilePreviewDlg> preview;
  SpyDlg& Dlg() { return *main->dlg; }
  SpyData& Spy() { return main->dlg->Spy(); }
  ~WithPreview() {
    previewHost.reset();
    main.reset();
  }
};

std::unique_ptr<WithPreview> ShowWithPreview(TD_HANDLE doc) {
  auto w = std::make_unique<WithPreview>();
  w->main = ShowMain(0);
  w->previewHost = std::make_unique<QWidget>();
  w->previewHost->resize(700, 560);
  w->preview = CPilePreviewDlg::CreateFor(*w->main->dlg, w->previewHost.get());
  w->preview->setGeometry(0, 0, 700, 560);
  w->previewHost->show();
  Pump();
  w->main->doc = doc;
  if (doc) w->main->dlg->OnHostSetData(doc);
  w->Spy().Reset();
  return w;
}

// Chooses a page of the preview as the user does.
void ClickPreviewTab(CPilePreviewDlg& preview, int tab) {
  QTabBar* bar = preview.ui.IDC_PREVIEW_TAB;
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
  Pump();
}

// The preview's pages in the order their tips reached the host.
std::vector<int> PreviewPagesShown() {
  std::vector<int> pages;
  for (const std::string& tip : Tips())
    for (int tab = 0; tab < CPilePreviewDlg::kTabCount; ++tab)
      if (tip == CPilePreviewDlg::TipFileOfTab(tab)) pages.push_back(tab);
  return pages;
}

void SavePicture(QWidget* window, const std::string& name) {
  EXPECT_TRUE(window->grab().save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/" + name)));
}

std::vector<float> ViewState(CPlotCanvas3D& canvas) {
  std::vector<float> state(static_cast<size_t>(canvas.GetViewStateSize()));
  canvas.GetViewState(state.data());
  return state;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSolver();
    RecordTips();
    drawer = pile::SetPileSketchDrawer(&pile::WallSketchDrawer());
  }
  void TearDown() override {
    pile::SetPileSketchDrawer(drawer);
    g_ShowRtfTip = nullptr;
  }
  pile::PileSketchDrawer* drawer = nullptr;
};

}  // namespace

TEST_F(PreviewTest, PagesControlsAndLinks) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  CPileData& data = w->Dlg().GetData();
  QTabBar* tabs = p.ui.IDC_PREVIEW_TAB;
  ASSERT_EQ(tabs->count(), 4);
  const char* titles[] = {"3D - Ansicht", "2D - Ansicht", "Vorschau Ausgabe", "Ergebnis Ausgabe"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), titles[i]);
  // The position draws into the preview's controls; the results page into its result page.
  EXPECT_EQ(data.m_pGraph2D, &p.m_dlg2D.m_Graph);
  EXPECT_EQ(data.m_pGraph3D, &p.m_dlg3D.m_Graph);
  EXPECT_EQ(data.m_pGraphResult, &p.m_dlgResu.m_Graph);
  EXPECT_EQ(data.GetPreviewDlg(), &p);
  EXPECT_EQ(data.GetInputDlg(), &w->Dlg());
  EXPECT_EQ(w->Dlg().GetPages().results->m_pResultGraph, &p.m_dlgResu.m_Graph);
  EXPECT_TRUE(pile::dialogs::IsLiveWindow(&p));
  EXPECT_EQ(pile::dialogs::FindMainDialog(&p), nullptr);  // a preview is no main dialog
  // Controls by their ids, each on its page.
  EXPECT_EQ(p.m_dlg3D.GetDlgItem(IDC_PREVIEW_3D), p.m_dlg3D.m_Graph.GetWidget());
  EXPECT_EQ(p.m_dlg2D.GetDlgItem(IDC_PREVIEW_2D), p.m_dlg2D.m_Graph.GetWidget());
  EXPECT_EQ(p.m_dlgRTF.GetDlgItem(IDC_PREVIEW_RTF), &p.m_dlgRTF.m_Graph);
  EXPECT_EQ(p.m_dlgResu.GetDlgItem(IDC_PREVIEW_RESU), p.m_dlgResu.m_Graph.GetWidget());
  // "SetData" leaves the preview on its 2D page, with the sketch drawn.
  EXPECT_EQ(p.GetCurSel(), CPilePreviewDlg::kTab2D);
  EXPECT_FALSE(p.m_dlg2D.isHidden());
  EXPECT_TRUE(p.m_dlg3D.isHidden());
  EXPECT_GT(p.m_dlg2D.m_Graph.Scene().Elements().size(), 0u);
  // The sketches bring their context menus: the dimensions on 2D, the
  // perspective first on 3D.
  auto commands = [](const std::vector<pile::plot::MenuEntry>& menu) {
    std::vector<int> ids;
    for (const pile::plot::MenuEntry& e : menu) ids.push_back(e.command);
    return ids;
  };
  const std::vector<int> menu2D = commands(p.m_dlg2D.m_Graph.Scene().Menu());
  EXPECT_NE(std::find(menu2D.begin(), menu2D.end(), 30), menu2D.end());
  ClickPreviewTab(p, CPilePreviewDlg::kTab3D);
  const std::vector<int> menu3D = commands(p.m_dlg3D.m_Graph.Scene().Menu());
  ASSERT_GE(menu3D.size(), 3u);
  EXPECT_EQ(std::vector<int>(menu3D.begin(), menu3D.begin() + 3), (std::vector<int>{10, 20, 2048}));
  ClickPreviewTab(p, CPilePreviewDlg::kTab2D);
  EXPECT_EQ(p.ui.IDC_PREVIEW_EDIT->text(), "bearbeiten");
  EXPECT_EQ(p.ui.IDC_PREVIEW_PRINT->text(), "drucken");
  EXPECT_FALSE(p.ui.IDC_PREVIEW_EDIT->icon().isNull());
  EXPECT_FALSE(p.ui.IDC_PREVIEW_PRINT->icon().isNull());
  // Enter and Escape do nothing.
  QTest::keyClick(&p.m_dlg2D, Qt::Key_Escape);
  QTest::keyClick(&p, Qt::Key_Return);
  Pump();
  EXPECT_TRUE(w->preview);
  EXPECT_FALSE(p.isHidden());
}

TEST_F(PreviewTest, OutputPageCalculatesOnceAndShowsTheReport) {
  ASSERT_TRUE(g_RegSettings().SetInt("", "rgb3", static_cast<int>(0x7F12AB34)));
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  QApplication::setActiveWindow(w->previewHost.get());
  Tips().clear();
  ClickPreviewTab(p, CPilePreviewDlg::kTabOutput);
  // One calculation; inside it the preview went through its pages without
  // a second one.
  EXPECT_EQ(w->Spy().recalc, 1);
  EXPECT_EQ(PreviewPagesShown(), (std::vector<int>{2, 1, 0, 3, 2}));
  EXPECT_EQ(g_nOutputPreviewBusy, 0);
  EXPECT_EQ(p.GetCurSel(), CPilePreviewDlg::kTabOutput);
  CRichTextCtrl& view = p.m_dlgRTF.m_Graph;
  EXPECT_NE(view.toPlainText().toStdString().find("Einfach verankerte Spundwand"), std::string::npos);
  EXPECT_EQ(QApplication::focusWidget(), &view);
  // Only the low 24 bits are a colour.
  EXPECT_EQ(view.palette().color(QPalette::Base), QColor(0x34, 0xAB, 0x12));
  EXPECT_FALSE(p.ui.IDC_PREVIEW_EDIT->isHidden());
  EXPECT_FALSE(p.ui.IDC_PREVIEW_PRINT->isHidden());
  EXPECT_TRUE(w->Dlg().GetData().HasCurrentResult());

  ClickPreviewTab(p, CPilePreviewDlg::kTab2D);
  EXPECT_TRUE(p.ui.IDC_PREVIEW_EDIT->isHidden());
  EXPECT_TRUE(p.ui.IDC_PREVIEW_PRINT->isHidden());
  g_RegSettings().SetInt("", "rgb3", 0xFFFFFF);
}

TEST_F(PreviewTest, OutputPageWithoutAnOutputFile) {
  // A position without a file name has no output file.
  auto w = ShowWithPreview(0);
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  CPileData& data = w->Dlg().GetData();
  data.m_strProgName = "PILE";
  data.m_strModuleName = "G2";
  data.SetDefaults();
  // A wall of a sheet pile, which its check finds.
  InstallCatalogue();
  data.m_Material.profil = "U 600x420x13";
  data.WriteData(doc);
  w->main->doc = doc;
  w->Dlg().OnHostSetData(doc);
  CPilePreviewDlg& p = *w->preview;
  ClickPreviewTab(p, CPilePreviewDlg::kTabOutput);
  EXPECT_EQ(p.m_dlgRTF.m_Graph.toPlainText().toStdString(), "\n\nAusgabedatei nicht vorhanden!");
  SavePicture(&p, "preview-missing-output.png");
  // Editing and printing say that there is no file; nothing is started.
  Choices().Expect("Fehler beim Öffnen der Datei", pile::choice::IDOK);
  Click(p.ui.IDC_PREVIEW_EDIT);
  Choices().Expect("nicht gefunden!", pile::choice::IDOK);
  Click(p.ui.IDC_PREVIEW_PRINT);
  EXPECT_EQ(Choices().Asked().size(), 2u);
}

TEST_F(PreviewTest, EditAndPrintTakeTheOutputFileOfThePosition) {
  auto w = ShowWithPreview(OpenExample("Wand Süd.kvx"));
  CPilePreviewDlg& p = *w->preview;
  const std::string output = w->Dlg().GetData().GetOutputFileName();
  ASSERT_NE(output.find("Wand Süd.rtf"), std::string::npos) << output;
  ASSERT_FALSE(fs::exists(pile::FromStoredPath(output)));
  // Without the file (nothing calculated yet) each names it.
  Choices().Expect("Fehler beim Öffnen der Datei " + output, pile::choice::IDOK);
  p.OnCommand(IDC_PREVIEW_EDIT);
  Choices().Expect("Datei '" + output + "' nicht gefunden!", pile::choice::IDOK);
  p.OnCommand(IDC_PREVIEW_PRINT);
  EXPECT_EQ(Choices().Asked().size(), 2u);
}

TEST_F(PreviewTest, ResultPageSendsTheMainDialogToItsResults) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  // From the calculation: nothing changes in the main dialog.
  p.SelectTab(CPilePreviewDlg::kTabResults, 0, 1);
  EXPECT_EQ(w->Dlg().GetCurSel(), 2);
  EXPECT_EQ(w->Spy().recalc, 0);
  p.SelectTab(CPilePreviewDlg::kTab2D, 0, 1);
  // By the user: the main dialog goes to its results, with one solver run.
  ClickPreviewTab(p, CPilePreviewDlg::kTabResults);
  EXPECT_EQ(w->Dlg().GetCurSel(), CPileDlg::kResultsTab);
  EXPECT_EQ(w->Spy().recalc, 1);
  EXPECT_EQ(p.GetCurSel(), CPilePreviewDlg::kTabResults);
  // The first result entry's diagram is drawn on the result page.
  EXPECT_EQ(w->Dlg().GetData().m_nDrawnResultCode, 0x100);
  EXPECT_GT(p.m_dlgResu.m_Graph.Scene().Elements().size(), 0u);
  SavePicture(&p, "preview-results.png");
  // Already shown, or outside the pages: nothing.
  w->Spy().Reset();
  Tips().clear();
  for (int index : {3, -1, 4, 99}) p.SelectTab(index, 1, 1);
  EXPECT_TRUE(w->Spy().Quiet());
  EXPECT_TRUE(Tips().empty());
}

// Ink on a grabbed control: anything not white.
bool HasInk(QWidget* control) {
  const QImage image = control->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

TEST_F(PreviewTest, TheResultPageSaysThereAreNoResultsHoweverItIsReached) {
  const struct {
    bool resultsTabFirst;  // the main dialog's results tab chosen first
    int via;               // the preview's page chosen next
    bool byUser;           // the result page then chosen as the user does
  } roads[] = {
      {true, CPilePreviewDlg::kTabOutput, true},
      {true, CPilePreviewDlg::kTab2D, true},
      {false, CPilePreviewDlg::kTabOutput, true},
      // As the calculation shows the page: the main dialog stays.
      {false, CPilePreviewDlg::kTabOutput, false},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(std::to_string(road.resultsTabFirst) + " " + std::to_string(road.via) + " " +
                 std::to_string(road.byUser));
    // A soil layer of negative thickness: the solver refuses the run.
    const TD_HANDLE doc = OpenExample();
    TD_HANDLE layer = TREEDOC_FindFirstChild(
        TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "bode"), "gruppe");
    ASSERT_NE(layer, 0u);
    ASSERT_NE(TREEDOC_FindNextChild(layer, "gruppe"), 0u);
    TREEDOC_SetDouble(TREEDOC_FindNextChild(layer, "gruppe"), "sd", -2.0);
    auto w = ShowWithPreview(doc);
    CPilePreviewDlg& p = *w->preview;
    // Each time the results tab calculates, the list of the refusal says
    // why; the output's preview shows the report of it instead.
    ModalScript script;
    for (int shown = (road.resultsTabFirst ? 1 : 0) + (road.byUser ? 1 : 0); shown > 0; --shown)
      script.Expect("IDD_PLAU", ModalScript::Key(Qt::Key_Escape));
    if (road.resultsTabFirst) ClickTab(w->Dlg(), CPileDlg::kResultsTab);
    ClickPreviewTab(p, road.via);
    if (road.byUser)
      ClickPreviewTab(p, CPilePreviewDlg::kTabResults);
    else
      p.SelectTab(CPilePreviewDlg::kTabResults, 0, 1);
    ASSERT_EQ(p.GetCurSel(), CPilePreviewDlg::kTabResults);
    CPlotCanvas2D& canvas = p.m_dlgResu.m_Graph;
    EXPECT_EQ(canvas.Scene().GetTitle().text, "Es liegen keine Rechenergebnisse vor...");
    EXPECT_TRUE(canvas.Scene().Elements().empty());
    // Painted again at another size, the page still says so.
    w->previewHost->resize(640, 500);
    p.setGeometry(0, 0, 640, 500);
    Pump();
    EXPECT_TRUE(HasInk(canvas.GetWidget()));
    QTreeWidget* tree = w->Dlg().GetPages().results->ui.IDC_RESULTS_TREE;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Berechnung abgebrochen");
    EXPECT_EQ(script.StepsLeft(), 0);
    if (&road == &roads[0]) SavePicture(&p, "preview-no-results.png");
  }
}

TEST_F(PreviewTest, TheSketchTitleWrapsToThePicture) {
  // The longest title, in the preview at its first size.
  const TD_HANDLE doc = OpenExample();
  TREEDOC_SetInt(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu"),
                 "system", 2);
  auto w = ShowWithPreview(doc);
  CPilePreviewDlg& p = *w->preview;
  ASSERT_EQ(p.size(), QSize(700, 560));
  ClickPreviewTab(p, CPilePreviewDlg::kTab2D);
  CPlotCanvas2D& canvas = p.m_dlg2D.m_Graph;
  ASSERT_EQ(canvas.Scene().GetTitle().text, "Spundwand (einmal verankert, teilweise eingespannt)");
  // Nothing of it touches the picture's sides: its first line stands
  // whole above the drawing.
  const QImage picture = canvas.GetWidget()->grab().toImage();
  const int band = 60;  // the first title line's pixel rows
  for (int y = 0; y < band; ++y)
    for (int x : {0, 1, 2, 3, picture.width() - 4, picture.width() - 3, picture.width() - 2, picture.width() - 1})
      ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
  SavePicture(&p, "preview-2d-partly-fixed.png");
  // The report shows the stored sketch: a picture of it to look at.
  ClickPreviewTab(p, CPilePreviewDlg::kTabOutput);
  CRichTextCtrl& view = p.m_dlgRTF.m_Graph;
  view.Complete();
  const QTextCursor sketch = view.document()->find(QString(QChar::ObjectReplacementCharacter));
  ASSERT_FALSE(sketch.isNull());
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + view.cursorRect(sketch).top() - 60);
  Pump();
  SavePicture(&p, "preview-output-sketch.png");
}

TEST_F(PreviewTest, TipsOfThePagesGoToTheHost) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  Tips().clear();
  for (int tab : {0, 1, 2, 3}) {
    ClickPreviewTab(p, tab);
    ASSERT_FALSE(Tips().empty()) << tab;
  }
  const std::vector<std::string>& tips = Tips();
  for (const char* file : {"Bolt3DDlg.rtf", "Bolt2DDlg.rtf", "BoltRtfVorschau.rtf", "BoltResuDlg.rtf"})
    EXPECT_NE(std::find(tips.begin(), tips.end(), file), tips.end()) << file;
  EXPECT_EQ(tips.front(), "Bolt3DDlg.rtf");
  // None registered: the pages change as before.
  g_ShowRtfTip = nullptr;
  ClickPreviewTab(p, 0);
  EXPECT_EQ(p.GetCurSel(), 0);
}

TEST_F(PreviewTest, PagesByKeyboard) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  QApplication::setActiveWindow(w->previewHost.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->previewHost.get()));
  QTabBar* bar = p.ui.IDC_PREVIEW_TAB;
  bar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(bar, Qt::Key_Left);
  Pump();
  EXPECT_EQ(p.GetCurSel(), CPilePreviewDlg::kTab3D);
  EXPECT_FALSE(p.m_dlg3D.isHidden());
  EXPECT_GT(p.m_dlg3D.m_Graph.Scene().Elements().size(), 0u);
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::keyClick(bar, Qt::Key_Right);
  Pump();
  EXPECT_EQ(p.GetCurSel(), CPilePreviewDlg::kTabOutput);
  EXPECT_EQ(w->Spy().recalc, 1);
}

TEST_F(PreviewTest, ContextMenusAndClicksOfTheControls) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  SketchOptions& o = w->Dlg().GetData().m_SketchOptions;
  PlotCanvasOwner* owner2D = p.m_dlg2D.m_Graph.GetOwner();
  ASSERT_NE(owner2D, nullptr);
  // 30 toggles the dimensions and redraws once; 45 and 10 are no 2D commands.
  const int dimensions = o.bemassung2d;
  owner2D->MenuCommand(30);
  EXPECT_NE(o.bemassung2d, dimensions);
  EXPECT_EQ(w->Spy().updatePreview, 1);
  w->Spy().Reset();
  const SketchOptions before = o;
  for (int command : {45, 10, -1}) owner2D->MenuCommand(command);
  EXPECT_TRUE(w->Spy().Quiet());
  EXPECT_EQ(o.bemassung2d, before.bemassung2d);
  // 1030 is no 3D command; the result diagrams handle no event at all.
  PlotCanvasOwner* owner3D = p.m_dlg3D.m_Graph.GetOwner();
  ASSERT_NE(owner3D, nullptr);
  owner3D->MenuCommand(1030);
  EXPECT_EQ(p.m_dlgResu.m_Graph.GetOwner(), nullptr);
  EXPECT_TRUE(w->Spy().Quiet());

  // A click on a soil layer leads to its row on the soil page.
  owner2D->ElementClicked(0x1001, 1.0, 2.0, 0, 0);
  Pump();
  EXPECT_EQ(w->Dlg().GetCurSel(), 3);
  CTEVOGridCtrl* soil = w->Dlg().GetPages().bode->GetPageGrid(pile::PageGrid::Soil);
  int row = -1, col = -1;
  ASSERT_TRUE(soil->GetFocusCell(row, col));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(w->Spy().highlights.back(), 0x1001);
}

TEST_F(PreviewTest, PerspectiveStoredRestoredAndAShortOneIgnored) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  CPlotCanvas3D& canvas = p.m_dlg3D.m_Graph;
  std::vector<float>& stored = w->Dlg().GetData().m_SketchOptions.perspektive3d;
  ClickPreviewTab(p, CPilePreviewDlg::kTab3D);
  PlotCanvasOwner* owner = canvas.GetOwner();
  owner->MenuCommand(10);
  const std::vector<float> view = ViewState(canvas);
  EXPECT_EQ(stored, view);
  std::vector<float> turned = view;
  turned[2] += 0.5f;
  canvas.SetViewState(turned.data(), static_cast<int>(turned.size()));
  ASSERT_NE(ViewState(canvas), view);
  owner->MenuCommand(20);
  EXPECT_EQ(ViewState(canvas), view);

  // A stored view of another length is left to the position, not used.
  canvas.SetViewState(turned.data(), static_cast<int>(turned.size()));
  std::vector<float> notANumber = view;
  notANumber[3] = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<float>& odd : {std::vector<float>{1.f, 2.f}, std::vector<float>(view.size() + 1, 1.f),
                                        std::vector<float>(1000000, 0.5f), notANumber}) {
    stored = odd;
    owner->MenuCommand(20);
    EXPECT_EQ(ViewState(canvas), turned);
    ASSERT_EQ(stored.size(), odd.size());
    EXPECT_EQ(std::memcmp(stored.data(), odd.data(), odd.size() * sizeof(float)), 0);
  }
}

TEST_F(PreviewTest, CalculationWalksThePreviewAndSavesTheSketches) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  CPileData& data = w->Dlg().GetData();
  data.m_SketchOptions.skizze2d = 1;
  data.m_SketchOptions.skizze3d = 1;
  p.SelectTab(CPilePreviewDlg::kTabResults, 0, 0);
  Tips().clear();
  ClickTab(w->Dlg(), CPileDlg::kResultsTab);
  EXPECT_EQ(PreviewPagesShown(), (std::vector<int>{1, 0, 3}));
  const fs::path folder = pile::test::TempBase();
  EXPECT_EQ(data.m_SketchOptions.skizze2d_datei, "wall2D.png");
  EXPECT_EQ(data.m_SketchOptions.skizze3d_datei, "wall3D.png");
  // Drawn, they wait with the position: its save puts them in place.
  for (const char* sketch : {"wall2D.png", "wall3D.png"}) {
    EXPECT_TRUE(fs::is_regular_file(TREEDOC_GetWaitingFile(data.m_hDoc, (folder / sketch).c_str()))) << sketch;
    EXPECT_FALSE(fs::exists(folder / sketch)) << sketch;
  }

  // Without the switches: no names, no pictures, no sketch pages shown.
  data.m_SketchOptions.skizze2d = 0;
  data.m_SketchOptions.skizze3d = 0;
  ClickTab(w->Dlg(), 2);
  Tips().clear();
  ClickTab(w->Dlg(), CPileDlg::kResultsTab);
  EXPECT_EQ(PreviewPagesShown(), (std::vector<int>{}));  // already on its result page
  EXPECT_EQ(data.m_SketchOptions.skizze2d_datei, "");
  EXPECT_EQ(data.m_SketchOptions.skizze3d_datei, "");
  EXPECT_FALSE(fs::exists(folder / "wall2D.png"));
  EXPECT_FALSE(fs::exists(folder / "wall3D.png"));
}

TEST_F(PreviewTest, SeamsOfThePositionData) {
  // A position with a stored view: reading it turns the 3D camera.
  CPlotCanvas3D probe;
  std::vector<float> view(static_cast<size_t>(probe.GetViewStateSize()));
  probe.GetViewState(view.data());
  view[2] += 0.75f;
  view[4] *= 1.5f;
  const TD_HANDLE doc =
      BuildPosition(2, "Ansicht.kvx", [&](CPileData& d) { d.m_SketchOptions.perspektive3d = view; });
  auto w = ShowWithPreview(doc);
  CPilePreviewDlg* p = w->preview;
  EXPECT_EQ(ViewState(p->m_dlg3D.m_Graph), view);

  pile::PositionWindows* windows = pile::GetPositionWindows();
  for (int tab = 0; tab < 4; ++tab) {
    p->SelectTab(tab, 0, 0);
    EXPECT_EQ(windows->GetPreviewPage(p), tab);
  }
  delete p;
  EXPECT_EQ(windows->GetPreviewPage(p), -1);
  EXPECT_EQ(windows->GetPreviewPage(&w->Dlg()), -1);
  windows->RestorePerspective3D(&w->Dlg());  // not a preview: nothing
}

TEST_F(PreviewTest, LayoutFollowsTheWindow) {
  auto w = ShowWithPreview(OpenExample());
  CPilePreviewDlg& p = *w->preview;
  p.resize(800, 600);
  Pump();
  EXPECT_EQ(p.ui.IDC_PREVIEW_TAB->geometry(), QRect(4, 4, 792, 592));
  const QRect area(8, 36, 784, 556);
  EXPECT_EQ(p.ui.IDC_PREVIEW_PAGES->geometry(), area);
  EXPECT_TRUE(p.ui.IDC_PREVIEW_PAGES->isHidden());
  for (QWidget* page : std::initializer_list<QWidget*>{&p.m_dlg3D, &p.m_dlg2D, &p.m_dlgRTF, &p.m_dlgResu})
    EXPECT_EQ(page->geometry(), area);
  // Each control keeps 2 pixels to its page's edges, and the canvases know their size.
  const QRect inside(2, 2, 780, 552);
  p.SelectTab(CPilePreviewDlg::kTab3D, 0, 0);
  p.SelectTab(CPilePreviewDlg::kTabOutput, 0, 0);
  p.SelectTab(CPilePreviewDlg::kTabResults, 0, 0);
  Pump();
  for (QWidget* control : {p.m_dlg3D.Control(), p.m_dlg2D.Control(), p.m_dlgRTF.Control(), p.m_dlgResu.Control()})
    EXPECT_EQ(control->geometry(), inside) << control->objectName().toStdString();
  int width = 0, height = 0;
  p.m_dlg2D.m_Graph.GetClientSize(&width, &height);
  EXPECT_EQ(QSize(width, height), inside.size());
  p.m_dlg3D.m_Graph.GetClientSize(&width, &height);
  EXPECT_EQ(QSize(width, height), inside.size());
}

TEST_F(PreviewTest, MainDialogDeletedFirst) {
  auto w = ShowWithPreview(OpenExample());
  QPointer<CPilePreviewDlg> p = w->preview;
  // A host that asked twice: the first preview is no longer the position's,
  // but holds it as well.
  QWidget secondHost;
  QPointer<CPilePreviewDlg> second = CPilePreviewDlg::CreateFor(w->Dlg(), &secondHost);
  w->main.reset();
  ASSERT_TRUE(p);
  ASSERT_TRUE(second);
  EXPECT_EQ(p->m_pData, nullptr);
  EXPECT_EQ(second->m_pData, nullptr);
  // Clicks, menus, page changes and resizes find no position and do nothing.
  p->m_dlg2D.m_Graph.GetOwner()->ElementClicked(0x1001, 0, 0, 0, 0);
  p->m_dlg2D.m_Graph.GetOwner()->MenuCommand(30);
  p->m_dlg3D.m_Graph.GetOwner()->MenuCommand(10);
  for (int tab : {2, 3, 0, 1}) ClickPreviewTab(*p, tab);
  QTest::mouseClick(p->m_dlg2D.Control(), Qt::LeftButton, Qt::NoModifier, p->m_dlg2D.Control()->rect().center());
  p->resize(900, 700);
  p->RestorePerspective3D();
  p->OnCommand(IDC_PREVIEW_EDIT);
  Pump();
  EXPECT_EQ(p->GetCurSel(), 1);
  EXPECT_TRUE(Choices().Asked().empty());
}

TEST_F(PreviewTest, PreviewDeletedFirst) {
  auto w = ShowWithPreview(OpenExample());
  CPileData& data = w->Dlg().GetData();
  data.m_SketchOptions.skizze2d = 1;
  delete w->preview.data();
  EXPECT_EQ(data.GetPreviewDlg(), nullptr);
  EXPECT_EQ(data.m_pGraph2D, nullptr);
  EXPECT_EQ(data.m_pGraph3D, nullptr);
  EXPECT_EQ(data.m_pGraphResult, nullptr);
  EXPECT_EQ(w->Dlg().GetPages().results->m_pResultGraph, nullptr);
  EXPECT_EQ(w->Dlg().GetPreview(), nullptr);
  // Edits and a calculation go on without it.
  CTEVOGridCtrl* soil = w->Dlg().GetPages().bode->GetPageGrid(pile::PageGrid::Soil);
  ClickTab(w->Dlg(), 3);
  TypeIntoCell(*soil, 2, 3, "19");
  ClickTab(w->Dlg(), CPileDlg::kResultsTab);
  EXPECT_EQ(w->Spy().recalc, 1);
  EXPECT_TRUE(data.HasCurrentResult());
  EXPECT_EQ(data.m_SketchOptions.skizze2d_datei, "");
}

namespace {

// A calculation that leaves a given output file behind instead of a report.
class OutputWriter : public CPileData {
 public:
  RecalcStatus* Recalc(RecalcStatus* status, int, int) override {
    pile::test::WriteFile(pile::FromStoredPath(GetOutputFileName()), output);
    status->bCalculated = 0;
    return status;
  }
  std::string output;
};

}  // namespace

TEST_F(PreviewTest, EmptyOrDamagedOutputShowsWhatCanBeRead) {
  auto data = std::make_unique<OutputWriter>();
  OutputWriter& writer = *data;
  CPileDlg dlg(std::move(data));
  QWidget host, previewHost;
  ASSERT_TRUE(dlg.Create(IDD_PILE_DLG, &host));
  QPointer<CPilePreviewDlg> p = CPilePreviewDlg::CreateFor(dlg, &previewHost);
  const TD_HANDLE doc = OpenExample("Ausgabe.kvx");
  dlg.OnHostSetData(doc);
  const struct {
    std::string file;
    std::string shown;  // a part of the text shown
  } cases[] = {
      {"", ""},
      {"{\\rtf1\\ansi {\\b Ergebnis", "Ergebnis"},
      {"{\\rtf1 Teil}}}}\\par\\", "Teil"},
      {std::string("\x00\xff{\\rtf1", 7), ""},
  };
  for (const auto& c : cases) {
    writer.output = c.file;
    p->SelectTab(CPilePreviewDlg::kTab2D, 0, 0);
    ClickPreviewTab(*p, CPilePreviewDlg::kTabOutput);
    ASSERT_TRUE(p);
    EXPECT_NE(p->m_dlgRTF.m_Graph.toPlainText().toStdString().find(c.shown), std::string::npos) << c.file;
  }
  delete p.data();
  TREEDOC_CloseDoc(doc);
}
