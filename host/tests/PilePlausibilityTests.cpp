// The wall's plausibility checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/PileData.h"
#include "host/PileWindows.h"
#include "host/PlauCtrlV2.h"
#include "testsupport/TestSupport.h"

namespace {

// A stand-in for the main dialog's grids: each grid and the tab control get
// an address of their own.
class FakePageGrids : public pile::PilePageGrids {
 public:
  void* GetPageGrid(void* inputDlg, pile::PageGrid grid) override {
    lastDlg = inputDlg;
    return &grids[static_cast<int>(grid)];
  }
  void* GetTabCtrl(void* inputDlg) override {
    lastDlg = inputDlg;
    return &tab;
  }
  int grids[6] = {};
  int tab = 0;
  void* lastDlg = nullptr;
};

CPileDlg* FakeDialog() {
  static char dialog;
  return reinterpret_cast<CPileDlg*>(&dialog);
}

TEST(PilePlausibility, MessageListCheckListsNothing) {
  CPileData data;
  data.m_Geometry.mitberme = 1;
  data.m_Geometry.gela_neigung = 20.0;
  std::vector<std::string> messages;
  EXPECT_EQ(data.CheckPlausibility(&messages, 0), 1);
  EXPECT_TRUE(messages.empty());
}

TEST(PilePlausibility, BermInclination) {
  struct Case {
    int mitberme;
    double berm;
    double terrain;
    int errors;
  };
  const Case cases[] = {
      {1, 20.0, 20.0, 0},  // equal is fine
      {1, 19.5, 20.0, 1},  // smaller is an error
      {1, 25.0, 20.0, 0},
      {0, 10.0, 20.0, 0},  // no berm: not compared
  };
  for (const Case& c : cases) {
    CPileData data;
    data.m_Geometry.mitberme = c.mitberme;
    data.m_Geometry.berme_neigung = c.berm;
    data.m_Geometry.gela_neigung = c.terrain;
    CPlauCtrlV2 items;
    EXPECT_EQ(data.CheckPlausibilityV2(&items, 0), c.errors == 0) << c.berm << " " << c.terrain;
    ASSERT_EQ(items.GetErrorCount(), c.errors);
    if (c.errors) {
      const CPlauCtrlV2::CPlauItem& item = items.m_Items[0];
      EXPECT_EQ(item.level, 0x2000);
      EXPECT_EQ(item.text, "Die Bermenneigung darf nicht geringer als die Geländeneigung sein");
      EXPECT_EQ(item.page, 2);
      EXPECT_EQ(item.row, 5);
      EXPECT_EQ(item.col, 2);
      EXPECT_EQ(item.grid, nullptr);  // no main dialog
    }
  }
}

TEST(PilePlausibility, BermInclinationAsFormulaIsEvaluated) {
  CPileData data;
  data.m_Parser.SetVariable("beta", "", "", 10.0);
  data.m_Geometry.mitberme = 1;
  data.m_Geometry.gela_neigung = 20.0;
  data.m_Geometry.berme_neigung = CDouble("beta+5");
  data.m_Geometry.berme_neigung.SetParser(&data.m_Parser);
  CPlauCtrlV2 items;
  EXPECT_FALSE(data.CheckPlausibilityV2(&items, 0));
  data.m_Parser.SetVariable("beta", "", "", 15.0);
  EXPECT_TRUE(data.CheckPlausibilityV2(&items, 0));
  EXPECT_TRUE(items.m_Items.empty());  // cleared before each check
}

TEST(PilePlausibility, GroutedBodyLongerThanTheAnchor) {
  struct Case {
    const char* variant;
    int typ;
    double lv;
    double length;
    int errors;
  };
  const Case cases[] = {
      {"G3", 0, 8.0, 6.5, 1}, {"g3", 0, 8.0, 6.5, 1},  // variant compared without case
      {"G2", 0, 8.0, 6.5, 0}, {"G3", 1, 8.0, 6.5, 0},  // round steel tie: no grouted body
      {"G3", 0, 6.5, 6.5, 0}, {"G3", 0, 4.0, 6.5, 0},
  };
  for (const Case& c : cases) {
    CPileData data;
    data.m_strModuleName = c.variant;
    data.m_Material.anker.typ = c.typ;
    data.m_Material.anker.lv = c.lv;
    data.m_Geometry.ankerlaenge = c.length;
    CPlauCtrlV2 items;
    EXPECT_EQ(data.CheckPlausibilityV2(&items, 0), c.errors == 0) << c.variant << " " << c.typ;
    ASSERT_EQ(items.GetErrorCount(), c.errors);
    if (c.errors) {
      const CPlauCtrlV2::CPlauItem& item = items.m_Items[0];
      EXPECT_EQ(item.text,
                "Die Länge des Verpresskörpers (8.00 m) kann nicht größer als die eigentliche Ankerlänge (6.50 m) "
                "sein.");
      EXPECT_EQ(item.page, 2);
      EXPECT_EQ(item.row, 3);
      EXPECT_EQ(item.col, 2);
    }
  }
}

TEST(PilePlausibility, BothErrorsInOrder) {
  CPileData data;
  data.m_strModuleName = "G3";
  data.m_Geometry.mitberme = 1;
  data.m_Geometry.gela_neigung = 5.0;
  data.m_Material.anker.lv = 3.0;
  CPlauCtrlV2 items;
  EXPECT_FALSE(data.CheckPlausibilityV2(&items, 0));
  ASSERT_EQ(items.m_Items.size(), 2u);
  EXPECT_EQ(items.m_Items[0].row, 5);
  EXPECT_EQ(items.m_Items[1].row, 3);
  EXPECT_EQ(items.GetWarningCount(), 0);
}

TEST(PilePlausibility, WithoutMainDialogTheItemsCarryNoDialogTabOrGrid) {
  FakePageGrids grids;
  pile::PilePageGrids* previous = pile::SetPilePageGrids(&grids);
  CPileData data;
  data.m_Geometry.mitberme = 1;
  data.m_Geometry.gela_neigung = 5.0;
  CPlauCtrlV2 items;
  data.CheckPlausibilityV2(&items, 0);
  pile::SetPilePageGrids(previous);
  EXPECT_EQ(items.m_pDialog, nullptr);
  EXPECT_EQ(items.m_pTab, nullptr);
  ASSERT_EQ(items.m_Items.size(), 1u);
  EXPECT_EQ(items.m_Items[0].grid, nullptr);
  EXPECT_EQ(grids.lastDlg, nullptr);
}

TEST(PilePlausibility, WithMainDialogTheItemsPointAtItsGrids) {
  FakePageGrids grids;
  pile::PilePageGrids* previous = pile::SetPilePageGrids(&grids);
  CPileData data;
  data.SetInputDlg(FakeDialog());
  data.m_strModuleName = "G3";
  data.m_Geometry.mitberme = 1;
  data.m_Geometry.gela_neigung = 5.0;
  data.m_Material.anker.lv = 3.0;
  CPlauCtrlV2 items;
  data.CheckPlausibilityV2(&items, 0);
  pile::SetPilePageGrids(previous);
  EXPECT_EQ(items.m_pDialog, static_cast<void*>(FakeDialog()));
  EXPECT_EQ(items.m_pTab, &grids.tab);
  ASSERT_EQ(items.m_Items.size(), 2u);
  EXPECT_EQ(items.m_Items[0].grid, &grids.grids[static_cast<int>(pile::PageGrid::Terrain)]);
  EXPECT_EQ(items.m_Items[1].grid, &grids.grids[static_cast<int>(pile::PageGrid::Anchor)]);
}

TEST(PilePlausibility, WithoutContainerTheAnswerStillCounts) {
  CPileData data;
  data.m_Geometry.mitberme = 1;
  data.m_Geometry.gela_neigung = 5.0;
  EXPECT_FALSE(data.CheckPlausibilityV2(nullptr, 0));
  data.m_Geometry.mitberme = 0;
  EXPECT_TRUE(data.CheckPlausibilityV2(nullptr, 0));
}

TEST(PilePlausibility, PositionUsesTheItemCheck) {
  CPileData data;
  EXPECT_TRUE(data.m_bPlauV2);
}

}  // namespace

namespace {

bool InList(int value, std::initializer_list<int> list) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

}  // namespace

// The example and the presets are what a new user calculates first: each
// value lies in what its page offers, and the check before a calculation
// finds no error in any of them.
TEST(PilePlausibility, BundledPositionsHoldOnlyValuesThePagesOffer) {
  const std::filesystem::path source = pile::test::SourceDir() / "..";
  std::vector<std::filesystem::path> files = {source / "examples" / "wall.kvx"};
  for (const char* preset : {"KV-PILE Vorbelegung.kvx", "KV-PILE_G1 Vorbelegung.kvx", "KV-PILE_G2 Vorbelegung.kvx",
                             "KV-PILE_G3 Vorbelegung.kvx"})
    files.push_back(source / "resources" / "Vorlagen" / preset);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const TD_HANDLE doc = TREEDOC_OpenDoc(file.c_str());
    ASSERT_NE(doc, 0u);
    CPileData data;
    data.ReadData(doc);
    EXPECT_TRUE(InList(TREEDOC_GetInt(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info"), "norm"),
                       {1, 7, 8, 31}));
    EXPECT_TRUE(InList(data.berart, {0, 1}));
    EXPECT_TRUE(InList(data.lastfall, {0, 1}));
    const std::string variant = data.m_strModuleName;
    EXPECT_TRUE(variant == "G1" ? data.system == 0 : variant == "G3" ? data.system == 1 : InList(data.system, {1, 2, 3}))
        << variant << " system " << data.system;
    EXPECT_TRUE(InList(data.nwstand, {0, 1, 2}));
    EXPECT_TRUE(InList(data.nwwand, {0, 1, 2}));
    EXPECT_TRUE(InList(data.kumlag, {0, 1}));
    EXPECT_TRUE(InList(data.druck_nach, {0, 1}));
    EXPECT_TRUE(InList(data.druck_bau, {0, 1}));
    EXPECT_TRUE(InList(data.m_Soil.in_grad, {0, 1}));
    EXPECT_FALSE(data.m_Soil.layers.empty());
    for (const SoilLayer& l : data.m_Soil.layers) {
      EXPECT_TRUE(l.delta_phi >= 0 && l.delta_phi <= 8);
      EXPECT_TRUE(l.deltp_phi >= 0 && l.deltp_phi <= 8);
    }
    for (const LoadEntry& l : data.m_Loads) {
      EXPECT_GE(l.lf, 1) << l.bez;  // load cases are numbered from 1
      EXPECT_TRUE(InList(l.art, {0, 1, 2, 3})) << l.bez;
      EXPECT_TRUE(InList(l.stelle, {0, 1})) << l.bez;
    }
    CPlauCtrlV2 items;
    EXPECT_TRUE(data.CheckPlausibilityV2(&items, 0));
    EXPECT_EQ(items.GetErrorCount(), 0);
    TREEDOC_CloseDoc(doc);
  }
}
