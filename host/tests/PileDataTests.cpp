// The wall's position data: defaults, copies, the variant rules, the load
// combinations, sketch clicks and the drawing seam.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/PileData.h"
#include "host/PileSketches.h"
#include "host/PositionWindows.h"
#include "host/tests/RecordingDrawer.h"

namespace {

// The address of a static byte stands in for a dialog: not null, and the same on each call, so a
// test can compare pointers. There is no dialog object behind it, so it may be stored, compared
// and handed on, but not dereferenced.
CPileDlg* FakeDialog() {
  static char dialog;
  return reinterpret_cast<CPileDlg*>(&dialog);
}
// Its own static byte gives this canvas an address different from the dialog's and the 3D
// canvas's. It is enough where a function only asks whether a control is set and hands it to the
// recording drawer.
CPlotCanvas2D* FakeCanvas2D() {
  static char canvas;
  return reinterpret_cast<CPlotCanvas2D*>(&canvas);
}
CPlotCanvas3D* FakeCanvas3D() {
  static char canvas;
  return reinterpret_cast<CPlotCanvas3D*>(&canvas);
}

// Records what the position asks of the windows.
class RecordingWindows : public pile::PositionWindows {
 public:
  // Each handle counts as a live window, so a fake pointer passes this check.
  bool IsWindow(void*) override { return true; }
  void SelectTab(void* dlg, int page) override { tabs.push_back({dlg, page}); }
  void GotoCell(void* dlg, int page, pile::PageGrid grid, int row, int col) override {
    cells.push_back({dlg, page, grid, row, col});
  }
  void RestorePerspective3D(void* preview) override { restored.push_back(preview); }
  // The page is whatever the test put into the field beforehand; the handle plays no part in the
  // answer.
  int GetPreviewPage(void*) override { return page; }

  struct Tab {
    void* dlg;
    int page;
  };
  struct Cell {
    void* dlg;
    int page;
    pile::PageGrid grid;
    int row, col;
  };
  // Calls are kept in the order they arrive, so a size of one also proves that no second jump was
  // made.
  std::vector<Tab> tabs;
  std::vector<Cell> cells;
  std::vector<void*> restored;
  // With -1 a preview refresh draws neither a sketch nor a result; a test that wants one sets the
  // page first.
  int page = -1;
};

// Installs the recorder for one scope. Declare the recorder before this object: locals are
// destroyed in reverse order, so the earlier windows are back in place before the recorder is
// gone. The destructor also runs when an ASSERT leaves the test early, so the next test does not
// inherit a dead pointer.
class ScopedWindows {
 public:
  // The setter hands back the windows it replaces, which is what lets scopes be nested.
  explicit ScopedWindows(pile::PositionWindows* w) : previous(pile::SetPositionWindows(w)) {}
  ~ScopedWindows() { pile::SetPositionWindows(previous); }

 private:
  pile::PositionWindows* previous;
};


// Every input of the wall set to something other than its default.
void FillInputs(CPileData& d) {
  // G2 with system 2 is a pair the variant rules leave as it stands. The compaction inputs
  // (mitverd, geraet, bp, eg, zk) are not touched here; a test that needs values in them sets its
  // own.
  d.m_strModuleName = "G2";
  d.berart = 1;
  d.system = 2;
  d.lastfall = 1;
  d.nwstand = 1;
  d.erhstand = 25.0;
  d.nwwand = 1;
  d.erhwand = 10.0;
  d.kumlag = 1;
  d.druck_nach = 1;
  d.druck_bau = 1;
  d.m_SketchOptions.bemassung2d = 0;
  d.m_SketchOptions.schriftgrad3d = 1.5;
  d.m_SketchOptions.perspektive3d = {1.0f, 2.0f};
  d.m_Output.txt_wasserdruck = 1;
  d.m_OutputUser.vorgabe = 2;
  d.m_Material.profil = "Z 700x440x12";
  d.m_Material.anker.lv = 4.0;
  d.m_Geometry.wand_hw = 5.5;
  d.m_Geometry.einspannung = 50.0;
  d.m_Soil.in_grad = 1;
  // Two layers, with a value only in the second, so that a copy has to bring over the elements and
  // not just the first of them.
  d.m_Soil.layers.resize(2);
  d.m_Soil.layers[1].phi = 32.5;
  d.m_Loads.resize(1);
  d.m_Loads[0].v = 10.0;
  d.m_PartialFactors[CPileData::gep1] = 1.4;
}

TEST(PileData, NewPositionStartsWithZerosAndTheSketchDefaults) {
  CPileData d;
  EXPECT_EQ(d.berart, 0);
  EXPECT_EQ(d.system, 0);
  EXPECT_EQ(d.erhstand, 0.0);
  // Values of type CDouble can hold a formula such as "h*2", so they are compared through
  // GetValue(); plain doubles such as einspannung are compared directly.
  EXPECT_EQ(d.m_Geometry.wand_hw.GetValue(), 0.0);
  EXPECT_EQ(d.m_Geometry.einspannung, 0.0);
  EXPECT_EQ(d.m_Material.anker.kt.GetValue(), 0.0);
  EXPECT_TRUE(d.m_Soil.layers.empty());
  EXPECT_TRUE(d.m_Loads.empty());
  for (const CDouble& f : d.m_PartialFactors) EXPECT_EQ(f.GetValue(), 0.0);
  EXPECT_EQ(d.mitverd, 0);
  EXPECT_EQ(d.bp.GetValue(), 0.0);

  const SketchOptions& s = d.m_SketchOptions;
  EXPECT_EQ(s.schriftgrad2d, 1.0);
  EXPECT_EQ(s.schriftgrad3d, 1.0);
  for (int v : {s.bemassung2d, s.bemassung3d, s.lasten2d, s.lasten3d, s.hlasten2d, s.vlasten3d, s.zlasten2d,
                s.auflager3d, s.skizze2d, s.erdreich3d, s.grundwasser2d, s.schichten3d, s.koecherloch2d,
                s.querschnittsverst3d, s.fundtransparent2d, s.skizzeresult_geom, s.skizzeresult_auflast})
    EXPECT_EQ(v, 1);
  EXPECT_EQ(s.bLastfall3, 0);
  EXPECT_FALSE(s.ausgabesw);
  // These codes start at -1 and not at 0, so zeroing the options would not be a correct reset.
  for (int code : {s.last, s.beton, s.stahl, s.verbund, s.holz, s.mauer, s.geo, s.grund}) EXPECT_EQ(code, -1);
  EXPECT_EQ(s.m_strElementName, "steu");

  EXPECT_TRUE(d.m_bPlauV2);
  EXPECT_EQ(d.GetInputDlg(), nullptr);
  EXPECT_EQ(d.GetPreviewDlg(), nullptr);
  EXPECT_EQ(d.m_pGraph2D, nullptr);
  // Stops the test here if the count is wrong, since the loop below indexes six entries. Each id
  // must equal its place in the list.
  ASSERT_EQ(d.m_Annotations.size(), 6u);
  const char* keys[] = {"var", "steu", "geom", "bowa", "last", "resu"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(d.m_Annotations[i].id, i);
    EXPECT_EQ(d.m_Annotations[i].key, keys[i]);
  }
}

TEST(PileData, SetDefaultsResetsEverythingButTheCompactionInputs) {
  CPileData d;
  FillInputs(d);
  d.m_strComment = "c";
  d.m_nNorm = 8;
  d.m_nIsTemplate = 1;
  // Differs from both 0 and the default -1, so the check after the reset can tell -1 restored from
  // a field merely zeroed.
  d.m_SketchOptions.last = 3;
  d.m_ResultArea.t_cal = 2.0;
  // One entry is added so that the empty list after the reset proves something.
  d.m_ResultArea.AddEntry(0x100, "Geometrie", {}, 520, true, "");
  d.mitverd = 1;
  d.geraet = 2;
  d.bp = 1.5;
  d.eg = 20.0;
  d.zk = 3.0;

  d.SetDefaults();
  EXPECT_EQ(d.berart, 0);
  EXPECT_EQ(d.system, 0);
  EXPECT_EQ(d.m_Geometry.wand_hw.GetValue(), 0.0);
  EXPECT_TRUE(d.m_Soil.layers.empty());
  EXPECT_EQ(d.m_Soil.in_grad, 0);
  EXPECT_TRUE(d.m_Loads.empty());
  EXPECT_EQ(d.m_Output.txt_wasserdruck, 0);
  EXPECT_EQ(d.m_Material.profil, "");
  EXPECT_EQ(d.m_SketchOptions.bemassung2d, 1);
  EXPECT_EQ(d.m_SketchOptions.last, -1);
  EXPECT_TRUE(d.m_SketchOptions.perspektive3d.empty());
  EXPECT_EQ(d.m_strComment, "");
  EXPECT_EQ(d.m_nNorm, 0);
  EXPECT_EQ(d.m_nIsTemplate, 0);
  EXPECT_TRUE(d.m_ResultArea.entries.empty());
  EXPECT_EQ(d.m_ResultArea.t_cal, 0.0);
  // The compaction dialog edits the position itself; a reset keeps them.
  EXPECT_EQ(d.mitverd, 1);
  EXPECT_EQ(d.geraet, 2);
  EXPECT_EQ(d.bp.GetValue(), 1.5);
  EXPECT_EQ(d.eg.GetValue(), 20.0);
  EXPECT_EQ(d.zk.GetValue(), 3.0);
}

TEST(PileData, CopyTakesTheInputsAndLeavesCompactionIdentityAndLinks) {
  CPileData source;
  FillInputs(source);
  source.m_strProgName = "PILE";
  source.m_dVersion = 3.5;
  source.m_strComment = "Kommentar";
  source.m_nLKNorm = 3;
  source.mitverd = 1;
  source.bp = 2.0;
  source.m_ResultArea.message = "ok";
  source.m_ResultArea.t_ges = 6.0;
  source.m_ResultArea.Ausnutzung = 0.5;
  source.m_ResultArea.profilName = "Z 700x440x12";
  source.m_ResultArea.sigma_d = 120.0;
  source.m_ResultArea.bhd = 9.0;
  source.m_ResultArea.ad = 4.0;
  source.m_ResultArea.AddEntry(0x100, "Geometrie", {{"a", "b"}}, 520, true, "");

  CPileData copy;
  // The target gets values of its own where the copy must not reach. The source has version 3.5
  // and mitverd 1, the target 1.0 and 0; eg is 7 in the target only, so taking over the source's
  // untouched eg would show as well.
  copy.m_strProgName = "OTHER";
  copy.m_dVersion = 1.0;
  copy.mitverd = 0;
  copy.eg = 7.0;
  copy.m_pGraph2D = FakeCanvas2D();
  copy.SetInputDlg(FakeDialog());
  copy = source;

  EXPECT_EQ(copy.m_strModuleName, "G2");
  EXPECT_EQ(copy.m_strComment, "Kommentar");
  EXPECT_EQ(copy.m_nLKNorm, 3);
  EXPECT_EQ(copy.system, 2);
  EXPECT_EQ(copy.erhwand, 10.0);
  EXPECT_EQ(copy.m_SketchOptions.perspektive3d, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(copy.m_OutputUser.vorgabe, 2);
  EXPECT_EQ(copy.m_Material.anker.lv.GetValue(), 4.0);
  EXPECT_EQ(copy.m_Geometry.einspannung, 50.0);
  ASSERT_EQ(copy.m_Soil.layers.size(), 2u);
  EXPECT_EQ(copy.m_Soil.layers[1].phi.GetValue(), 32.5);
  ASSERT_EQ(copy.m_Loads.size(), 1u);
  EXPECT_EQ(copy.m_PartialFactors[CPileData::gep1].GetValue(), 1.4);
  EXPECT_EQ(copy.m_ResultArea.message, "ok");
  EXPECT_EQ(copy.m_ResultArea.t_ges, 6.0);
  EXPECT_EQ(copy.m_ResultArea.Ausnutzung, 0.5);
  EXPECT_EQ(copy.m_ResultArea.profilName, "Z 700x440x12");
  EXPECT_EQ(copy.m_ResultArea.entries.size(), 1u);
  // Left as they were.
  EXPECT_EQ(copy.m_strProgName, "OTHER");
  EXPECT_EQ(copy.m_dVersion, 1.0);
  EXPECT_EQ(copy.mitverd, 0);
  EXPECT_EQ(copy.bp.GetValue(), 0.0);
  EXPECT_EQ(copy.eg.GetValue(), 7.0);
  // The results are taken only in part: message, t_ges, Ausnutzung, profilName and the entries
  // come across, while these three stay at the target's 0 although the source holds 120, 9 and 4.
  EXPECT_EQ(copy.m_ResultArea.sigma_d, 0.0);
  EXPECT_EQ(copy.m_ResultArea.bhd, 0.0);
  EXPECT_EQ(copy.m_ResultArea.ad, 0.0);
  EXPECT_EQ(copy.m_pGraph2D, FakeCanvas2D());
  EXPECT_EQ(copy.GetInputDlg(), FakeDialog());

  // The alias gives a true self assignment without writing "copy = copy", which compilers may warn
  // about. An assignment that cleared its target before reading the source would lose system 2
  // here.
  CPileData& self = copy;
  copy = self;  // a copy of itself changes nothing
  EXPECT_EQ(copy.system, 2);
}

// A private copy must not keep values that point at another position's
// parser: the dialog's copy goes first, and records it added came back.
TEST(PileData, CopyBindsItsValuesToItsOwnParser) {
  // Held by pointer so that the source can be destroyed while the copy lives on.
  auto source = std::make_unique<CPileData>();
  source->m_Parser.SetVariable("h", "", "", 4.0);
  source->m_Geometry.wand_hw = CDouble("h*2");
  source->m_Loads.resize(1);
  source->m_Loads[0].v = CDouble("h+1");
  source->UpdateVariables();
  // Set once more so that the copy is taken with h = 4, whatever UpdateVariables did to the
  // variables of the parser.
  source->m_Parser.SetVariable("h", "", "", 4.0);

  CPileData copy;
  copy = *source;
  // The pointers are compared while the source still exists; values alone would not show whose
  // parser computed them.
  EXPECT_EQ(copy.m_Geometry.wand_hw.GetParser(), &copy.m_Parser);
  EXPECT_EQ(copy.m_Loads[0].v.GetParser(), &copy.m_Parser);
  EXPECT_EQ(copy.m_PartialFactors[0].GetParser(), &copy.m_Parser);
  // From here a value still bound to the source's parser would read freed memory. The results also
  // show that the copy's own parser knows h: with h = 4, "h*2" gives 8 and "h+1" gives 5.
  source.reset();
  EXPECT_EQ(copy.m_Geometry.wand_hw.GetValue(), 8.0);
  EXPECT_EQ(copy.m_Loads[0].v.GetValue(), 5.0);
}

TEST(PileData, VariantRules) {
  struct Case {
    const char* variant;
    int system;
    int anker;
    int wantSystem;
    int wantMitanker;
    int wantAnker;
  };
  // Columns: variant, stored system and anker, then the expected system, mitanker and anker. In
  // each row mitanker is 1 exactly when the resulting system is not 0. The anker field keeps its
  // stored value except under G3, which sets it to 1; G3 also turns any stored system into 1, and
  // "g3" counts as G3.
  const Case cases[] = {
      {"G1", 0, 0, 0, 0, 0}, {"G1", 2, 1, 0, 0, 1},  // unanchored whatever was stored
      {"G2", 0, 0, 1, 1, 0},                         // anchored, and the anchor flag says so
      {"G2", 1, 0, 1, 1, 0}, {"G2", 2, 0, 2, 1, 0}, {"G2", 3, 1, 3, 1, 1},
      {"G3", 0, 0, 1, 1, 1}, {"G3", 3, 0, 1, 1, 1}, {"g3", 2, 0, 1, 1, 1},
      {"", 0, 0, 0, 0, 0},   {"", 2, 0, 2, 1, 0},    // no variant: only the anchor flag
  };
  for (const Case& c : cases) {
    CPileData d;
    d.m_strModuleName = c.variant;
    d.system = c.system;
    d.m_Geometry.anker = c.anker;
    // Neither 0 nor 1, so a case in which the rules failed to write the flag would show up as 7.
    d.m_Geometry.mitanker = 7;
    d.ApplyVariantRules();
    EXPECT_EQ(d.system, c.wantSystem) << c.variant << " " << c.system;
    EXPECT_EQ(d.m_Geometry.mitanker, c.wantMitanker) << c.variant << " " << c.system;
    EXPECT_EQ(d.m_Geometry.anker, c.wantAnker) << c.variant << " " << c.system;
  }
}

TEST(PileData, LoadCombinationSetUp) {
  struct Case {
    int lastfall;
    int norm;
  };
  // The two cases differ in load case and standard together, so each flag that depends on one of
  // them is seen both on and off.
  for (const Case& c : {Case{0, 8}, Case{1, 12}}) {
    CPileData d;
    d.lastfall = c.lastfall;
    d.m_nNorm = c.norm;
    // All flags start off, so each one found on afterwards, apart from flag 2, was switched on by
    // the set-up.
    d.m_LKData.checkFlags.fill(false);
    d.m_LKData.checkFlags[2] = true;  // check 1's second source keeps its value
    // Switched on beforehand so that the check below proves the set-up switches it off.
    d.m_LKData.showLoadCaseColumn = true;
    d.SetupLoadCombinations();
    // The combinations use 3 whichever standard the position has, here 8 and then 12.
    EXPECT_EQ(d.m_nLKNorm, 3);
    EXPECT_EQ(d.m_LKData.GetNorm(), 3);
    EXPECT_EQ(d.m_LKData.GetModus(), 3);
    EXPECT_FALSE(d.m_LKData.showLoadCaseColumn);
    EXPECT_FALSE(d.m_LKData.showKledColumn);
    EXPECT_FALSE(d.m_LKData.showNotSplitColumn);
    EXPECT_TRUE(d.m_LKData.mitAlternativLasten);
    const bool s0 = c.lastfall == 0, s1 = c.lastfall == 1, n12 = c.norm == 12;
    // Load case 0 with standard 8 leaves flags 0, 1, 2, 7, 10 and 13 on; load case 1 with standard
    // 12 leaves 0, 1, 2, 4, 8, 11 and 13 on. Flag 4 follows the standard, 7 and 10 the first load
    // case, 8 and 11 the second.
    const std::array<bool, 14> want = {true, true, true, false, n12,  false, false,
                                       s0,   s1,   false, s0,  s1,   false, true};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(d.m_LKData.checkFlags[i], want[i]) << "flag " << i;
  }
}

TEST(PileData, SketchClickFocusesTheInputOfTheElement) {
  struct Case {
    int code;
    int page;
    pile::PageGrid grid;
    int row;
    int col;
  };
  // Codes 1 to 6 have fixed cells on page 2. From 0x1000 on the row is the code less 0x1000 plus
  // one, so 0x1002 gives soil row 3; from 0x2000 on the same holds for the loads, so 0x2003 gives
  // row 4. The last case is still counted from 0x2000: 0x3001 - 0x2000 + 1 = 0x1002.
  const Case cases[] = {
      {1, 2, pile::PageGrid::Wall, 1, 2},        {2, 2, pile::PageGrid::Wall, 3, 2},
      {3, 2, pile::PageGrid::FurtherData, 3, 2}, {4, 2, pile::PageGrid::FurtherData, 4, 2},
      {5, 2, pile::PageGrid::Terrain, 3, 2},     {6, 2, pile::PageGrid::Terrain, 4, 2},
      {0x1000, 3, pile::PageGrid::Soil, 1, 1},   {0x1002, 3, pile::PageGrid::Soil, 3, 1},
      {0x2003, 4, pile::PageGrid::Loads, 4, 1},  {0x3001, 4, pile::PageGrid::Loads, 0x1002, 1},
  };
  for (const Case& c : cases) {
    RecordingWindows windows;
    ScopedWindows scope(&windows);
    RecordingDrawer drawer;
    ScopedDrawer drawn(&drawer);
    CPileData d;
    d.SetInputDlg(FakeDialog());
    // The highlight needs the graph and the jump needs the dialog, so both are set here.
    d.m_pGraph2D = FakeCanvas2D();
    d.OnSketchItemClick(FakeCanvas2D(), c.code);
    ASSERT_EQ(drawer.styled.size(), 1u) << c.code;
    EXPECT_EQ(drawer.styled[0][0], c.code);
    // The position also remembers the highlighted element and its colour, besides passing the code
    // to the drawer.
    EXPECT_EQ(d.m_nHighlightItem, c.code);
    EXPECT_EQ(d.m_nHighlightColour, 0xC04040);
    EXPECT_FALSE(d.m_bHighlightFlag);
    ASSERT_EQ(windows.tabs.size(), 1u) << c.code;
    EXPECT_EQ(windows.tabs[0].dlg, static_cast<void*>(FakeDialog()));
    EXPECT_EQ(windows.tabs[0].page, c.page);
    ASSERT_EQ(windows.cells.size(), 1u);
    EXPECT_EQ(windows.cells[0].page, c.page);
    EXPECT_EQ(windows.cells[0].grid, c.grid) << c.code;
    EXPECT_EQ(windows.cells[0].row, c.row) << c.code;
    EXPECT_EQ(windows.cells[0].col, c.col) << c.code;
  }
}

TEST(PileData, SketchClickOnOtherElementsOnlyHighlights) {
  // 0 and 7 lie on either side of the fixed codes 1 to 6, and 10 and 0x400 fall in the gap below
  // the soil codes at 0x1000. Dialog and graph are set, so a missing jump is due to the code
  // alone.
  for (int code : {7, 0, 0x400, 10}) {
    RecordingWindows windows;
    ScopedWindows scope(&windows);
    CPileData d;
    d.SetInputDlg(FakeDialog());
    d.m_pGraph2D = FakeCanvas2D();
    d.OnSketchItemClick(nullptr, code);
    EXPECT_TRUE(windows.tabs.empty()) << code;
    EXPECT_TRUE(windows.cells.empty()) << code;
  }
}

TEST(PileData, SketchClickWithoutMainDialogOrGraphDoesNothingMore) {
  RecordingWindows windows;
  ScopedWindows scope(&windows);
  RecordingDrawer drawer;
  ScopedDrawer drawn(&drawer);
  CPileData d;
  d.OnSketchItemClick(nullptr, 0x2003);  // no graph, no dialog
  EXPECT_TRUE(drawer.styled.empty());
  EXPECT_TRUE(windows.tabs.empty());
  EXPECT_TRUE(windows.cells.empty());
  // Now there is a graph but still no dialog. Code 2 has a cell of its own, yet only the highlight
  // happens, which shows that the two steps depend on different links.
  d.m_pGraph2D = FakeCanvas2D();
  d.OnSketchItemClick(nullptr, 2);
  EXPECT_EQ(drawer.styled.size(), 1u);
  EXPECT_TRUE(windows.tabs.empty());
}

TEST(PileData, DrawingsNeedAControl) {
  RecordingDrawer drawer;
  ScopedDrawer drawn(&drawer);
  CPileData d;
  d.DrawSystem2D(0);
  d.DrawSystem3D(0);
  d.DrawResultGraphic(0x100);
  // The anchor's canvas comes as an argument and not from the position, so null is passed for the
  // missing control.
  d.DrawAnchor(nullptr);
  EXPECT_TRUE(drawer.calls.empty());
  d.m_pGraph3D = FakeCanvas3D();
  d.m_pGraph2D = FakeCanvas2D();
  d.m_pGraphResult = FakeCanvas2D();
  d.DrawSystem2D(0);
  d.DrawSystem3D(0);
  d.DrawResultGraphic(0x100);
  d.DrawAnchor(FakeCanvas2D());
  // The recorder writes result codes in decimal: 0x100 appears as 256.
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"2D", "3D", "result 256", "anchor"}));
}

TEST(PileData, PreviewRefreshDrawsTheVisiblePageOnlyWithAPreviewDialog) {
  struct Case {
    int page;
    std::vector<std::string> calls;
  } cases[] = {{0, {"3D", "preview"}}, {1, {"2D", "preview"}}, {2, {"preview"}}, {3, {"result 768", "preview"}},
               {-1, {"preview"}}};
  for (const Case& c : cases) {
    RecordingWindows windows;
    windows.page = c.page;
    ScopedWindows scope(&windows);
    RecordingDrawer drawer;
    ScopedDrawer drawn(&drawer);
    CPileData d;
    // With all three canvases set, a drawing that stays out is due to the page or the missing
    // preview dialog, not to a missing control.
    d.m_pGraph3D = FakeCanvas3D();
    d.m_pGraph2D = FakeCanvas2D();
    d.m_pGraphResult = FakeCanvas2D();
    d.m_nResultCode = 0x300;
    d.UpdatePreview(0);
    EXPECT_TRUE(drawer.calls.empty()) << "no preview dialog: nothing, page " << c.page;
    // Any pointer that is not null will do as the dialog here, since the recorder answers with its
    // page without looking at the handle.
    d.SetPreviewDlg(reinterpret_cast<CPilePreviewDlg*>(&windows));
    d.UpdatePreview(0);
    EXPECT_EQ(drawer.calls, c.calls) << c.page;
  }
}

TEST(PileData, ResultDispatchDrawsEachCodeOnceAndRecordsOnlyWhatWasDrawn) {
  RecordingDrawer drawer;
  ScopedDrawer drawn(&drawer);
  CPileData d;
  // If this call were recorded as drawn, the first 0x100 below would be taken for a repeat and
  // skipped.
  d.DrawResultGraphic(0x100);  // no canvas: nothing drawn, nothing recorded
  EXPECT_EQ(d.m_nDrawnResultCode, -1);
  d.m_pGraphResult = FakeCanvas2D();
  // The second 0x100 equals the code last drawn and is skipped. -1 differs from it and is drawn,
  // and it replaces the remembered code, so the last 0x100 is drawn again: three drawings from
  // four calls.
  for (int code : {0x100, 0x100, -1, 0x100}) d.DrawResultGraphic(code);
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"result 256", "result -1", "result 256"}));
  EXPECT_EQ(d.m_nDrawnResultCode, 0x100);
}

TEST(PileData, UpdateVariablesBindsEveryValueToThePositionParser) {
  CPileData d;
  FillInputs(d);
  // Only the binding is checked, so c0 needs no value in the parser.
  d.m_Soil.layers[0].coh = CDouble("c0");
  // These are first bound to the global parser, so that finding the position's own parser
  // afterwards proves UpdateVariables did it. The list takes one or more values from each group,
  // including the compaction inputs, which an assignment between positions leaves out.
  for (CDouble* v : {&d.m_Geometry.tgh, &d.m_Material.anker.kt, &d.m_Loads[0].m, &d.m_Soil.layers[1].coh,
                     &d.m_PartialFactors[8], &d.bp, &d.eg, &d.zk})
    v->SetParser(&g_Parser);
  d.UpdateVariables();
  // Besides those moved to the global parser, this checks wand_hw and the first layer's coh, which
  // were assigned new values after construction.
  for (const CDouble* v : {&d.m_Geometry.tgh, &d.m_Geometry.wand_hw, &d.m_Material.anker.kt, &d.m_Loads[0].m,
                           &d.m_Soil.layers[0].coh, &d.m_Soil.layers[1].coh, &d.m_PartialFactors[8], &d.bp,
                           &d.eg, &d.zk})
    EXPECT_EQ(v->GetParser(), &d.m_Parser);
}

}  // namespace
