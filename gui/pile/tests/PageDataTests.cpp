// What the four input pages do to a position they only show: a load runs
// no handler, and a load and a save write the document as the dialog
// without a window does, values outside their lists, no layers and loads
// or 500 of each included.
#include <gtest/gtest.h>

#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileBodeGrid.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileLastGrid.h"
#include "gui/pile/PileSteuDlg.h"
#include "testsupport/TestSupport.h"

using namespace dlgtest;
using pile::test::Choices;

namespace {

class PageDataTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallSolver(); }
};

// Values no list of the pages offers.
void OutsideTheLists(CPileData& d) {
  d.m_strModuleName = "";
  d.m_nNorm = 12;
  d.m_nLaenderCode = 3;
  d.system = 5;
  d.berart = 4;
  d.lastfall = 3;
  d.nwstand = 3;
  d.nwwand = 7;
  d.kumlag = 0;
  d.druck_nach = 4;
  d.druck_bau = 9;
  d.m_Geometry.anker = 3;
  d.m_Material.profil = "Bohle 0815";
  d.m_Material.stahlguete = 9;
  d.m_Material.stahlguete_txt = "S460";
  d.m_Soil.in_grad = 2;
  d.m_Soil.layers[0].delta_phi = 12;
  d.m_Soil.layers[1].deltp_phi = -1;
  d.m_Loads[0].art = 7;
  d.m_Loads[0].stelle = 4;
  d.m_Loads[1].lf = -3;
}

void ManyRows(CPileData& d) {
  d.m_Soil.layers.resize(500, d.m_Soil.layers[0]);
  d.m_Loads.resize(500, d.m_Loads[1]);
  for (int i = 0; i < 500; ++i) {
    d.m_Soil.layers[static_cast<size_t>(i)].sd.SetValue(0.1 + i % 7);
    d.m_Loads[static_cast<size_t>(i)].lf = 1 + i % 4;
  }
}

void NoRows(CPileData& d) {
  d.m_Soil.layers.clear();
  d.m_Loads.clear();
}

TEST_F(PageDataTest, WithTheWindowAPositionIsWrittenAsWithout) {
  const struct {
    const char* what;
    std::function<void(CPileData&)> change;
    int layers, loads;
  } cases[] = {
      {"outside the lists", OutsideTheLists, 2, 2},
      {"no layers, no loads", NoRows, 0, 0},
      {"500 layers, 500 loads", ManyRows, 500, 500},
  };
  for (const auto& c : cases) {
    const TD_HANDLE a = BuildPosition(7, std::string("a-") + c.what + ".kvx", c.change);
    const TD_HANDLE b = BuildPosition(7, std::string("b-") + c.what + ".kvx", c.change);
    CPileDlg alone;
    alone.OnHostSetData(a);
    alone.OnHostGetData(a);
    auto shown = ShowMain(b);
    const CPileDlg::Pages p = shown->dlg->GetPages();
    // Tab by tab, every page filled and stored.
    for (int tab : {1, 3, 4, 2}) ClickTab(*shown->dlg, tab);
    EXPECT_EQ(p.bode->ui.IDC_BODE_GRID->GetRowCount(), c.layers + 2) << c.what;
    EXPECT_EQ(p.last->ui.IDC_LAST_GRID->GetRowCount(), c.loads + 2) << c.what;
    shown->dlg->OnHostGetData(b);
    EXPECT_EQ(Bytes(shown->doc), Bytes(a)) << c.what;
    EXPECT_TRUE(Choices().Asked().empty()) << c.what;
    TREEDOC_CloseDoc(a);
  }
}

TEST_F(PageDataTest, ShowingAPositionRunsNoHandler) {
  for (const auto& change : std::vector<std::function<void(CPileData&)>>{{}, OutsideTheLists, ManyRows}) {
    const TD_HANDLE a = BuildPosition(8, "a.kvx", change);
    const TD_HANDLE b = BuildPosition(8, "b.kvx", change);
    // The position's own calls while it is read, without a window.
    SpyDlg alone;
    alone.OnHostSetData(a);
    auto shown = ShowMain(b);
    SpyData& spy = shown->dlg->Spy();
    EXPECT_EQ(spy.updatePreview, alone.Spy().updatePreview);
    EXPECT_EQ(spy.setupLoadCombinations, alone.Spy().setupLoadCombinations);
    EXPECT_EQ(spy.recalc, 0);
    spy.Reset();
    const CPileDlg::Pages p = shown->dlg->GetPages();
    p.steu->UpdateAll(false);
    p.geom->UpdateAll(false);
    p.bode->UpdateAll(false);
    p.last->UpdateAll(false);
    shown->dlg->RefillPages();
    EXPECT_TRUE(spy.Quiet());
    EXPECT_TRUE(spy.highlights.empty());
    EXPECT_TRUE(Choices().Asked().empty());
    TREEDOC_CloseDoc(a);
  }
}

}  // namespace
