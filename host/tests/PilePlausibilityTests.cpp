// The wall's plausibility checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "host/PileData.h"
#include "host/PileWindows.h"
#include "host/PlauCtrlV2.h"
#include "reports/VarDef.h"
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
  void* GetPageButton(void*, pile::PageButton button) override { return &buttons[static_cast<int>(button)]; }
  int grids[8] = {};
  int buttons[10] = {};
  int tab = 0;
  void* lastDlg = nullptr;
};

CPileDlg* FakeDialog() {
  static char dialog;
  return reinterpret_cast<CPileDlg*>(&dialog);
}

// The bundled material database in the test's program root, whose sheet
// piles and steel grades a wall is made of.
void InstallMaterials() {
  const std::filesystem::path materials = pile::test::ProgramRoot() / "material" / "standard.matdb";
  if (std::filesystem::exists(materials)) return;
  std::filesystem::create_directories(materials.parent_path());
  std::filesystem::create_symlink(PILE_TEST_MATERIALS, materials);
}

// A wall of a sheet pile and a steel grade of the database, which its
// check then finds in order.
void OfSheetPile(CPileData& data) {
  InstallMaterials();
  data.m_Material.profil = "U 600x420x13";
  data.m_Material.stahlguete = 4;
  data.m_Material.stahlguete_txt = "St52-3";
}

// An error item as a test expects it: its text and where it leads.
struct ExpectedError {
  std::string text;
  int page;
  void* grid;
  int row, col;
  void* control;
};

void ExpectErrors(const std::vector<CPlauCtrlV2::CPlauItem>& items, const std::vector<ExpectedError>& expected) {
  std::string texts;
  for (const CPlauCtrlV2::CPlauItem& item : items) texts += item.text + "\n";
  ASSERT_EQ(items.size(), expected.size()) << texts;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    const CPlauCtrlV2::CPlauItem& item = items[i];
    EXPECT_EQ(item.text, expected[i].text);
    EXPECT_EQ(item.level, CPlauCtrlV2::kError);
    EXPECT_EQ(item.page, expected[i].page);
    EXPECT_EQ(item.grid, expected[i].grid);
    EXPECT_EQ(item.row, expected[i].row);
    EXPECT_EQ(item.col, expected[i].col);
    EXPECT_EQ(item.control, expected[i].control);
    EXPECT_EQ(item.HasTarget(), expected[i].page >= 0);
    EXPECT_FALSE(item.press);
  }
}

TEST(PilePlausibility, MessageListCheckListsNothing) {
  CPileData data;
  OfSheetPile(data);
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
    OfSheetPile(data);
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
  OfSheetPile(data);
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
    OfSheetPile(data);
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
  // An anchor without a length has no deep slip joint: its grouted body
  // is compared with nothing.
  CPileData data;
  OfSheetPile(data);
  data.m_strModuleName = "G3";
  data.m_Material.anker.lv = 5.0;
  data.m_Geometry.ankerlaenge.SetEmpty();
  CPlauCtrlV2 items;
  EXPECT_TRUE(data.CheckPlausibilityV2(&items, 0));
}

TEST(PilePlausibility, BothErrorsInOrder) {
  CPileData data;
  OfSheetPile(data);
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
  OfSheetPile(data);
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
  OfSheetPile(data);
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
  OfSheetPile(data);
  data.m_Geometry.mitberme = 1;
  data.m_Geometry.gela_neigung = 5.0;
  EXPECT_FALSE(data.CheckPlausibilityV2(nullptr, 0));
  data.m_Geometry.mitberme = 0;
  EXPECT_TRUE(data.CheckPlausibilityV2(nullptr, 0));
}

// An input whose formula names a variable no table defines is calculated
// with 0 in its place: it is an error that names the input and leads to
// it, as long as the input is one the calculation takes; defined, the
// name counts and the error goes.
TEST(PilePlausibility, AnInputNamingAnUndefinedVariableIsAnError) {
  FakePageGrids grids;
  pile::PilePageGrids* previous = pile::SetPilePageGrids(&grids);
  CPileData data;
  OfSheetPile(data);
  data.SetInputDlg(FakeDialog());
  data.m_strModuleName = "G2";
  data.m_Soil.layers.resize(2);
  for (SoilLayer& layer : data.m_Soil.layers) {
    layer.sd = 3.0;
    layer.gamma = 18.0;
  }
  data.m_Loads.resize(1);
  data.m_Loads[0].art = 1;  // an area load: no horizontal value
  data.m_Soil.in_grad = 0;  // wall friction as fractions of phi
  data.m_Geometry.mitberme = 0;
  auto* v = static_cast<CVarDef::CVarDefVariable*>(
      data.GetReportVarDef().AddEntry(std::make_unique<CVarDef::CVarDefVariable>()));
  v->varName = "b";
  data.BindValues(&data.m_Parser);
  data.UpdateVariables();
  const auto formula = [&](CDouble& value, const char* text) {
    value.SetParser(&data.m_Parser);
    ASSERT_EQ(value.SetText(text), 1) << text;
  };
  formula(v->val, "a*2");
  formula(data.m_Soil.layers[0].phi, "phi_sandd");
  formula(data.m_Soil.layers[1].delta, "unused_1");      // fractions of phi are entered
  formula(data.m_Loads[0].v, "q_verkehr");
  formula(data.m_Loads[0].h, "unused_2");                // an area load takes none
  formula(data.m_Geometry.berme_neigung, "unused_3");    // no berm
  formula(data.m_Geometry.tgh, "sqrt(0-4)");
  formula(data.m_PartialFactors[CPileData::gep2], "gamma_ep");
  formula(data.m_PartialFactors[CPileData::gep1], "unused_4");  // BS-T is calculated
  data.lastfall = 1;
  data.UpdateVariables();

  CPlauCtrlV2 items;
  EXPECT_FALSE(data.CheckPlausibilityV2(&items, 0));
  const auto grid = [&](pile::PageGrid g) { return static_cast<void*>(&grids.grids[static_cast<int>(g)]); };
  const std::vector<ExpectedError> expected{
      {"Vortexttabelle, Zeile 1, Wert/Formel: 'a' nicht definiert", 0, grid(pile::PageGrid::VarDef), 1, 3, nullptr},
      {"Geometrie, Sonstige Angaben, Grundwassertiefe hinter der Wand: Fehler in sqrt", 2,
       grid(pile::PageGrid::FurtherData), 4, 2, nullptr},
      {"Bodenaufbau, Schicht 1, φ: 'phi_sandd' nicht definiert", 3, grid(pile::PageGrid::Soil), 1, 7, nullptr},
      {"Belastung, Last 1, V: 'q_verkehr' nicht definiert", 4, grid(pile::PageGrid::Loads), 1, 4, nullptr},
      {"Teilsicherheitsbeiwerte, Erdwiderstand, BS_T: 'gamma_ep' nicht definiert", 4, nullptr, -1, -1,
       &grids.buttons[static_cast<int>(pile::PageButton::PartialFactors)]},
  };
  ExpectErrors(items.m_Items, expected);
  // The inputs keep their formulas.
  EXPECT_EQ(data.m_Soil.layers[0].phi.GetText(), "phi_sandd");

  // Defined by the variable table (a variable before the one that uses it),
  // each name counts; the failing formula remains.
  for (const char* name : {"a", "phi_sandd", "q_verkehr", "gamma_ep"}) {
    auto* d = static_cast<CVarDef::CVarDefVariable*>(
        data.GetReportVarDef().InsertEntry(0, std::make_unique<CVarDef::CVarDefVariable>()));
    d->varName = name;
    d->val = CDouble(1.5);
  }
  data.UpdateVariables();
  EXPECT_FALSE(data.CheckPlausibilityV2(&items, 0));
  ASSERT_EQ(items.m_Items.size(), 1u) << items.m_Items[0].text;
  EXPECT_EQ(items.m_Items[0].text, "Geometrie, Sonstige Angaben, Grundwassertiefe hinter der Wand: Fehler in sqrt");
  data.m_Geometry.tgh = CDouble(2.0, &data.m_Parser);
  EXPECT_TRUE(data.CheckPlausibilityV2(&items, 0));
  EXPECT_EQ(data.m_Soil.layers[0].phi.GetValue(), 1.5);
  pile::SetPilePageGrids(previous);
}

// A wall of the variant with an anchor, two soil layers and a load, in the
// main dialog.
void AnchoredInTheDialog(CPileData& data, const char* variant) {
  data.SetInputDlg(FakeDialog());
  data.m_strModuleName = variant;
  data.system = 1;
  data.m_Geometry.mitanker = 1;
  data.m_Geometry.anker = 1;
  data.m_Soil.layers.resize(2);
  data.m_Loads.resize(1);
}

// A value the engineer cleared is no 0: where the calculation needs it,
// it is an error naming it and leading to it; a value whose absence only
// leaves a check out with a note (the spacing of the anchors, the slip
// joint's anchor), or that no calculation reads, may stay empty.
TEST(PilePlausibility, AClearedValueTheCalculationNeedsIsMissing) {
  FakePageGrids grids;
  pile::PilePageGrids* previous = pile::SetPilePageGrids(&grids);
  CPileData data;
  OfSheetPile(data);
  AnchoredInTheDialog(data, "G3");
  data.m_Soil.layers[0].sd = 3.5;
  data.m_Soil.layers[0].gamma = 18.0;
  data.m_Soil.layers[1].sd = 12.0;
  data.m_Soil.layers[1].gamma = 19.0;
  data.m_Loads[0].art = 1;
  for (CDouble* cleared : {&data.m_Soil.layers[1].gamma, &data.m_Geometry.wand_hw, &data.m_Loads[0].v,
                           &data.m_PartialFactors[CPileData::gep1], &data.m_PartialFactors[CPileData::ggr1],
                           &data.m_Geometry.hoehenkote, &data.m_Geometry.ankerabstand, &data.m_Material.anker.qsk})
    cleared->SetEmpty();
  CPlauCtrlV2 items;
  EXPECT_FALSE(data.CheckPlausibilityV2(&items, 0));
  pile::SetPilePageGrids(previous);
  const auto grid = [&](pile::PageGrid g) { return static_cast<void*>(&grids.grids[static_cast<int>(g)]); };
  ExpectErrors(items.m_Items,
               {{"Geometrie, Spundwand, Talsohle bez.auf Wandkopf: der Wert fehlt", 2, grid(pile::PageGrid::Wall), 1, 2,
                 nullptr},
                {"Bodenaufbau, Schicht 2, γ: der Wert fehlt", 3, grid(pile::PageGrid::Soil), 2, 5, nullptr},
                {"Belastung, Last 1, V: der Wert fehlt", 4, grid(pile::PageGrid::Loads), 1, 4, nullptr},
                {"Teilsicherheitsbeiwerte, Erdwiderstand, BS_P: der Wert fehlt", 4, nullptr, -1, -1,
                 &grids.buttons[static_cast<int>(pile::PageButton::PartialFactors)]}});
}

// A weight of 0 typed on purpose: the leading layers so are air above the
// ground, as the solver takes them, without their soil values. No item of
// the list (the result, "calc" and the report say it); a layer without
// thickness takes no room and reads nothing; a weight cleared is missing,
// not air.
TEST(PilePlausibility, AnAirLayerIsNoItemAndReadsNoSoilValues) {
  CPileData data;
  OfSheetPile(data);
  data.m_Soil.layers.resize(5);
  data.m_Geometry.tgh = 1.0;  // the weight below water is read where there is soil
  const double layers[][2] = {{1.5, 0}, {0, 0}, {2, 0}, {10, 18}, {3, 0}};
  for (size_t i = 0; i < 5; ++i) {
    data.m_Soil.layers[i].sd = layers[i][0];
    data.m_Soil.layers[i].gamma = layers[i][1];
    data.m_Soil.layers[i].gamma_feucht = 20.0;
  }
  for (size_t i : {0, 1, 2}) {
    SoilLayer& l = data.m_Soil.layers[i];
    for (CDouble* cleared : {&l.phi, &l.coh, &l.gamma_feucht}) cleared->SetEmpty();
  }
  data.m_Soil.layers[1].gamma.SetEmpty();
  CPlauCtrlV2 items;
  EXPECT_TRUE(data.CheckPlausibilityV2(&items, 0));
  EXPECT_TRUE(items.m_Items.empty()) << items.m_Items[0].text;
  data.m_Soil.layers[0].gamma.SetEmpty();
  EXPECT_FALSE(data.CheckPlausibilityV2(&items, 0));
  ASSERT_FALSE(items.m_Items.empty());
  EXPECT_EQ(items.m_Items[0].text, "Bodenaufbau, Schicht 1, γ: der Wert fehlt");
}

// What the solver refuses, named as the dialog names it (tab, table or
// group, row, label) and leading there: a value of a grid to its cell, a
// setting's field to the field, a setting's choice to its tab, no soil at
// all to the soil table; what names no field keeps its reason alone. The result's message says it in the
// same words.
TEST(PilePlausibility, TheSolversRefusalIsNamedAsTheDialogNamesIt) {
  FakePageGrids grids;
  pile::PilePageGrids* previous = pile::SetPilePageGrids(&grids);
  CPileData data;
  OfSheetPile(data);
  AnchoredInTheDialog(data, "G2");
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE result = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "result");
  TREEDOC_SetInt(result, "abbruch", 1);
  const struct {
    const char* key;
    int layer, load;
    const char* reason;
  } refused[] = {
      {"tiefe_anker", 0, 0, "die Ankerlage muss zwischen Wandkopf und Baugrubensohle liegen"},
      {"phi", 1, 0, "der Reibungswinkel muss zwischen 0° und 50° liegen"},
      {"deltp_phi", 2, 0, "unbekannter Anteil der Wandreibung"},
      {"art", 0, 1, "unbekannte Lastart 7"},
      {"erhstand", 0, 0, "kein gültiger Zahlenwert"},
      {"system", 0, 0, "unbekanntes statisches System 9"},
      {"bode", 0, 0, "keine Bodenschichten"},
      {"", 0, 0, "keine Bodenschicht unterhalb der Baugrubensohle"},
  };
  for (const auto& r : refused) {
    const TD_HANDLE e = TREEDOC_AddChildElement(result, "eingabefehler");
    TREEDOC_SetString(e, "schluessel", r.key);
    TREEDOC_SetInt(e, "schicht", r.layer);
    TREEDOC_SetInt(e, "last", r.load);
    TREEDOC_SetString(e, "grund", r.reason);
  }
  CPlauCtrlV2 items;
  data.DescribeRefusal(result, items);
  pile::SetPilePageGrids(previous);
  const auto grid = [&](pile::PageGrid g) { return static_cast<void*>(&grids.grids[static_cast<int>(g)]); };
  const std::vector<ExpectedError> expected{
      {"Geometrie, Anker, Tiefe: die Ankerlage muss zwischen Wandkopf und Baugrubensohle liegen", 2,
       grid(pile::PageGrid::Anchor), 2, 2, nullptr},
      {"Bodenaufbau, Schicht 1, φ: der Reibungswinkel muss zwischen 0° und 50° liegen", 3,
       grid(pile::PageGrid::Soil), 1, 7, nullptr},
      {"Bodenaufbau, Schicht 2, δp: unbekannter Anteil der Wandreibung", 3, grid(pile::PageGrid::Soil), 2, 11,
       nullptr},
      {"Belastung, Last 1, Lastart: unbekannte Lastart 7", 4, grid(pile::PageGrid::Loads), 1, 1, nullptr},
      {"Steuerwerte, Erddruck, Erhöhung: kein gültiger Zahlenwert", 1, nullptr, -1, -1,
       &grids.buttons[static_cast<int>(pile::PageButton::ActiveIncreaseField)]},
      {"Steuerwerte, System: unbekanntes statisches System 9", 1, nullptr, -1, -1, nullptr},
      {"Bodenaufbau: keine Bodenschichten", 3, grid(pile::PageGrid::Soil), 1, 1, nullptr},
      {"keine Bodenschicht unterhalb der Baugrubensohle", -1, nullptr, -1, -1, nullptr},
  };
  EXPECT_EQ(items.m_strCaption, "Berechnung abgebrochen");
  EXPECT_EQ(items.m_pDialog, static_cast<void*>(FakeDialog()));
  ExpectErrors(items.m_Items, expected);
  std::string message = "Berechnung abgebrochen: ";
  for (size_t i = 0; i < expected.size(); ++i) message += (i ? "; " : "") + expected[i].text;
  EXPECT_EQ(TREEDOC_GetString(result, "message"), message + ".");
  // No attribute name is left in the words the engineer reads.
  for (const char* key : {"tiefe_anker", "\"phi\"", "erhstand"})
    EXPECT_EQ(std::string(TREEDOC_GetString(result, "message")).find(key), std::string::npos) << key;
  TREEDOC_CloseDoc(doc);
}

TEST(PilePlausibility, PositionUsesTheItemCheck) {
  CPileData data;
  OfSheetPile(data);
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
  // Their profiles are those of the bundled material database.
  InstallMaterials();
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
    OfSheetPile(data);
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
