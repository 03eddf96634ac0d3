// The wall's load combinations reach the solver: the factor set a written
// position carries is the one the solver designs with.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/solver/Actions.h"
#include "host/PileData.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/WallInput.h"

namespace {

TEST(LoadCombinations, TheSolverTakesTheFactorsOfTheDesignSituation) {
  const struct {
    int situation;
    double gammaG, gammaGE0, gammaQ;
  } cases[] = {{1, 1.35, 1.2, 1.5}, {2, 1.2, 1.1, 1.3}, {3, 1.1, 1.0, 1.1}};
  CPileData wall;
  wall.m_strProgName = "PILE";
  wall.m_strModuleName = "G2";
  wall.lastfall = 1;  // load case 2, BS-T
  wall.SetupLoadCombinations();
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  wall.WriteData(doc);
  const pile::solver::WallInput in = pile::solver::ReadWallInput(doc);
  ASSERT_TRUE(in.combination.present);
  for (const auto& c : cases) {
    const pile::solver::ActionFactors f = pile::solver::FactorsFor(in, c.situation);
    EXPECT_TRUE(f.fromData) << c.situation;
    EXPECT_DOUBLE_EQ(f.gammaG, c.gammaG) << c.situation;
    EXPECT_DOUBLE_EQ(f.gammaGE0, c.gammaGE0) << c.situation;
    EXPECT_DOUBLE_EQ(f.gammaQ, c.gammaQ) << c.situation;
  }
  TREEDOC_CloseDoc(doc);
}

// A position whose load cases have actions: the solver designs for the
// combinations that the module's generator writes into the position (and
// its rules protocol) for the geotechnical check of the design situation,
// with their factors: load case 2 (BS-T) takes 1.20 and 1.30.
TEST(LoadCombinations, TheSolverDesignsForTheCombinationsOfTheProtocol) {
  for (int lastfall : {0, 1}) {
    CPileData wall;
    wall.m_strProgName = "PILE";
    wall.m_strModuleName = "G2";
    wall.lastfall = lastfall;
    wall.SetupLoadCombinations();
    CLKData& lk = wall.m_LKData;
    lk.loadCases = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}};
    lk.actions.assign(3, CLKData::LK_EinwType{});
    for (int i = 0; i < 3; ++i) lk.actions[i].einw = i + 1;
    lk.actions[1].indexGruppe = lk.actions[1].indexGruppeHHHH = 1;  // variable, Kat. A
    lk.actions[2].indexGruppe = lk.actions[2].indexGruppeHHHH = 1;  // variable, wind
    lk.actions[2].indexKategorie = 8;
    lk.SyncActionsWithLoadCases();
    const TD_HANDLE doc = TREEDOC_CreateDoc("");
    wall.WriteData(doc);

    // What the module generated for the design situation's STR/GEO check.
    const std::string check = lastfall == 0 ? "STR/GEO BS-P" : "STR/GEO BS-T";
    std::vector<std::string> rules;
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
    const TD_HANDLE results = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(input, "lastUeberlagerung"), "results");
    for (TD_HANDLE e = TREEDOC_FindFirstChild(results, "result"); e; e = TREEDOC_FindNextChild(e, "result"))
      if (TREEDOC_GetString(e, "art") == check) rules.push_back(TREEDOC_GetString(e, "regel"));
    ASSERT_EQ(rules.size(), 4u) << check;

    const pile::solver::WallInput in = pile::solver::ReadWallInput(doc);
    ASSERT_TRUE(pile::solver::UsesGenerator(in));
    const pile::solver::CombinationSet set = pile::solver::BuildCombinations(in);
    ASSERT_EQ(set.problem, "");
    ASSERT_EQ(set.list.size(), rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
      EXPECT_EQ(set.list[i].text, rules[i]);
      EXPECT_EQ(set.list[i].situation, lastfall + 1);
    }
    EXPECT_NE(set.rule.find(check), std::string::npos);
    const double gammaG = lastfall == 0 ? 1.35 : 1.20, gammaQ = lastfall == 0 ? 1.50 : 1.30;
    EXPECT_DOUBLE_EQ(set.list[0].gammaSoil, gammaG);
    EXPECT_DOUBLE_EQ(set.list[0].FactorOf(1), gammaG);
    EXPECT_DOUBLE_EQ(set.list[0].FactorOf(2), gammaQ);
    EXPECT_DOUBLE_EQ(set.list[1].FactorOf(3), gammaQ);
    TREEDOC_CloseDoc(doc);
  }
}

// The group chosen for an action (indexGruppe) decides it wherever it is
// read: the module's load data give it the group's number, which the
// solver takes from the choice itself, the list the module offers holding
// every group of the generator in its order; the number stored beside it
// is not read.
TEST(LoadCombinations, TheGroupChosenDecidesTheAction) {
  CPileData wall;
  wall.m_strProgName = "PILE";
  wall.m_strModuleName = "G2";
  wall.SetupLoadCombinations();
  CLKData& lk = wall.m_LKData;
  std::vector<std::string> groups;
  lk.BuildGroupList(groups);
  ASSERT_EQ(groups.size(), static_cast<size_t>(pile::solver::kLastActionGroup + 1));
  for (int i = 0; i <= pile::solver::kLastActionGroup; ++i) EXPECT_EQ(lk.GetGroupNumber(i), i);

  lk.loadCases = {{1, 1, 0}, {2, 2, 0}};
  lk.actions.assign(2, CLKData::LK_EinwType{});
  lk.actions[0].einw = 1;
  lk.actions[1].einw = 2;
  lk.actions[1].indexGruppe = 1;       // variable
  lk.actions[1].indexGruppeHHHH = 0;  // a number that says permanent
  wall.SetupLoadCombinations();
  EXPECT_EQ(lk.actions[1].indexGruppeHHHH, 1);
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  wall.WriteData(doc);
  TD_HANDLE action = TREEDOC_FindFirstChild(
      TREEDOC_FindFirstChild(
          TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "lastUeberlagerung"),
          "einwirkungen"),
      "einwirkung");
  action = TREEDOC_FindNextChild(action, "einwirkung");
  EXPECT_EQ(TREEDOC_GetInt(action, "indexGruppeHHHH"), 1);
  TREEDOC_SetInt(action, "indexGruppeHHHH", 0);
  const pile::solver::WallInput in = pile::solver::ReadWallInput(doc);
  EXPECT_EQ(pile::solver::KindOf(in, 2), pile::solver::ActionKind::Variable);
  TREEDOC_SetString(action, "indexGruppe", "6");
  const std::vector<pile::solver::InputProblem> refused =
      pile::solver::CheckInputProblems(pile::solver::ReadWallInput(doc));
  const auto group = std::find_if(refused.begin(), refused.end(),
                                  [](const pile::solver::InputProblem& p) { return p.key == "indexGruppe"; });
  ASSERT_NE(group, refused.end());
  EXPECT_EQ(group->reason, "„6“ ist keine gültige Angabe (Gruppe der Einwirkung 2)");
  TREEDOC_CloseDoc(doc);
}

}  // namespace
