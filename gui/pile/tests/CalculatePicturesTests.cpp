// The main dialog's calculation with window-less canvases: the sketch
// pictures go beside the position (not into the current folder), their
// names are stored, and the report carries them.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/pile/PileDlg.h"
#include "graphics/PileSketchDrawing.h"
#include "graphics/PlotCanvas.h"
#include "module/tests/ProgramTree.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The sketch pictures follow the input; the results, with the diagrams,
// come after them.
size_t SketchPictures(const std::string& rtf) { return Count(rtf.substr(0, rtf.find("Ergebnisse")), "\\pngblip"); }
size_t DiagramPictures(const std::string& rtf) {
  const size_t at = rtf.find("Diagramme");
  return at == std::string::npos ? 0 : Count(rtf.substr(at), "\\pngblip");
}

class CalculatePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    pile::test::InstallProgramTree(fs::path(PILE_PROG_DIR), fs::path(PILE_SOURCE_DIR));
    project = pile::test::TempBase() / "Projekt";
    elsewhere = pile::test::TempBase() / "anderswo";
    fs::create_directories(project);
    fs::create_directories(elsewhere);
    fs::copy_file(fs::path(PILE_SOURCE_DIR) / "examples" / "wall.kvx", project / "wall.kvx");
    previous = fs::current_path();
    fs::current_path(elsewhere);
    drawer = pile::SetPileSketchDrawer(&pile::WallSketchDrawer());
  }
  void TearDown() override {
    pile::SetPileSketchDrawer(drawer);
    fs::current_path(previous);
  }

  // Calculates the example in the main dialog with both sketch switches.
  void Calculate(CPileDlg& dlg, int sketch3D) {
    CPileData& d = dlg.GetData();
    d.m_hDoc = TREEDOC_OpenDoc((project / "wall.kvx").c_str());
    ASSERT_NE(d.m_hDoc, 0u);
    d.ReadData(d.m_hDoc);
    d.m_pGraph2D = &canvas2D;
    d.m_pGraph3D = &canvas3D;
    d.m_SketchOptions.skizze2d = 1;
    d.m_SketchOptions.skizze3d = sketch3D;
    RecalcStatus status;
    dlg.Calculate(&status, 0, 1);
    EXPECT_TRUE(status.bCalculated);
    d.m_pGraph2D = nullptr;
    d.m_pGraph3D = nullptr;
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(d.m_hDoc), "input");
    storedName2D = TREEDOC_GetString(TREEDOC_FindFirstChild(input, "steu"), "skizze2d_datei");
    // Saved, as the window's "OK" does: the report goes beside the position.
    EXPECT_EQ(TREEDOC_SaveDoc(d.m_hDoc), 1);
    TREEDOC_CloseDoc(d.m_hDoc);
    d.m_hDoc = 0;
  }

  fs::path project, elsewhere, previous;
  std::string storedName2D;
  pile::PileSketchDrawer* drawer = nullptr;
  CPlotCanvas2D canvas2D;
  CPlotCanvas3D canvas3D;
};

}  // namespace

TEST_F(CalculatePictures, PicturesGoBesideThePositionAndIntoTheReport) {
  CPileDlg dlg;
  Calculate(dlg, 1);
  const SketchOptions& o = dlg.GetData().m_SketchOptions;
  EXPECT_EQ(o.skizze2d_datei, "wall2D.png");
  EXPECT_EQ(o.skizze3d_datei, "wall3D.png");
  EXPECT_TRUE(fs::is_regular_file(project / "wall2D.png"));
  EXPECT_TRUE(fs::is_regular_file(project / "wall3D.png"));
  EXPECT_FALSE(fs::exists(elsewhere / "wall2D.png"));
  EXPECT_FALSE(fs::exists(elsewhere / "wall3D.png"));
  const std::string rtf = pile::test::ReadFile(project / "wall.rtf");
  EXPECT_EQ(SketchPictures(rtf), 2u);
  // The report library draws the diagrams the example's switches ask for.
  EXPECT_GT(DiagramPictures(rtf), 0u);
  // The position document names them.
  EXPECT_EQ(storedName2D, "wall2D.png");
}

TEST_F(CalculatePictures, NoThreeDPictureWhenItsSwitchIsOff) {
  CPileDlg dlg;
  Calculate(dlg, 0);
  EXPECT_EQ(dlg.GetData().m_SketchOptions.skizze3d_datei, "");
  EXPECT_TRUE(fs::is_regular_file(project / "wall2D.png"));
  EXPECT_FALSE(fs::exists(project / "wall3D.png"));
  EXPECT_EQ(SketchPictures(pile::test::ReadFile(project / "wall.rtf")), 1u);
}
