// What the load-combination data ask of the generator, call by call,
// seen through a recording stand-in.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "loads/tests/FakeCombGen.h"
#include "loads/LKData.h"
#include "testsupport/TestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// indexGruppe is the place in the list of offered groups, counted from 0, while group is the group
// number itself. The two part when the alternative group is not offered: the accidental action is
// (3, 3) with it, as in the wall data, and (2, 3) without it, as in the table of all norms.
CLKData::LK_EinwType Action(int einw, int indexGruppe, int group, int category = 0, std::string lastfaelle = {}) {
  CLKData::LK_EinwType a;
  a.einw = einw;
  a.indexGruppe = indexGruppe;
  a.indexGruppeHHHH = group;
  a.indexKategorie = category;
  a.lastfaelle = std::move(lastfaelle);
  return a;
}

// The data as the wall position configures them (settings "lastfall" 0,
// "norm" not 12), with a permanent, a variable and an accidental action.
void ConfigureLikeTheWall(CLKData& lk) {
  // The order matters in one place: the actions must be in the list before the accidental action
  // is asked for, because the answer goes into two of the flags.
  lk.SetNorm(3);
  lk.showLoadCaseColumn = lk.showKledColumn = lk.showNotSplitColumn = false;
  lk.mitAlternativLasten = true;
  lk.loadCases = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}};
  lk.actions = {Action(1, 0, 0), Action(2, 1, 1, 2), Action(3, 3, 3)};
  // True here, since the third action is in group 3. It turns on flags 9 and 12, which under norm
  // 3 belong to checks 8 and 11, and so both are expected as 1 below.
  const bool accidental = lk.HasAccidentalAction();
  auto& f = lk.checkFlags;
  // Flag and check numbers are not the same. Under norm 3 flag 3 belongs to check 2 and flag 7 to
  // check 6, and no check answers to flag 13 alone. Flags 2, 14 and 15 are not touched here and
  // keep their defaults.
  f[0] = f[1] = true;
  f[3] = f[5] = f[6] = false;
  f[4] = false;
  f[7] = f[10] = true;
  f[8] = f[11] = false;
  f[9] = f[12] = accidental;
  f[13] = true;
  lk.SetModus(3);
}

TEST(LKSequence, WallConfigurationInMode3) {
  fake::Scope scope;
  fake::S().combinations = {{"GZT", "1.35*(1) + 1.50*(2)"}};
  CLKData lk;
  ConfigureLikeTheWall(lk);
  // Drops what was recorded while configuring, so that the list below holds the calls of Generate
  // alone.
  fake::S().calls.clear();
  ASSERT_TRUE(lk.Generate());
  // The names only select which calls are compared; their order is that of recording. Load cases
  // must reach the generator before the actions, then the variables, then the checks, with Calc at
  // the end. Calls of other names may lie between them unnoticed.
  EXPECT_EQ(fake::Calls({"ClearLFEW", "SetNoGammaPsi", "SetLastfall", "DefEinw", "SetVariable", "EnableNachweis",
                         "Calc"}),
            (Strings{"ClearLFEW", "SetNoGammaPsi(0)", "SetLastfall(1,1)", "SetLastfall(2,2)", "SetLastfall(3,3)",
                     "DefEinw(1,0,0,1)", "DefEinw(2,1,2,1)", "DefEinw(3,3,0,1)", "SetVariable(psi2_kran,0.77)",
                     "SetVariable(GInfFactor,1)", "EnableNachweis(0,1)", "EnableNachweis(1,1)",
                     "EnableNachweis(2,0)", "EnableNachweis(3,0)", "EnableNachweis(4,0)", "EnableNachweis(5,0)",
                     "EnableNachweis(6,1)", "EnableNachweis(7,0)", "EnableNachweis(8,1)", "EnableNachweis(9,1)",
                     "EnableNachweis(10,0)", "EnableNachweis(11,1)", "EnableNachweis(12,0)",
                     "EnableNachweis(13,0)", "EnableNachweis(14,0)", "Calc"}));
  // One result per combination of the generator. In mode 3 the user's rule is the generator's text
  // unchanged, because the load cases keep their own numbers.
  ASSERT_EQ(lk.results.size(), 1u);
  EXPECT_EQ(lk.results[0].art, "GZT");
  EXPECT_EQ(lk.results[0].regelUser, "1.35*(1) + 1.50*(2)");
  EXPECT_TRUE(lk.results[0].factors.empty());

  // Without the accidental action check 1 goes off.
  lk.actions.pop_back();
  // Load case 3 belongs to the action just removed, so it has to go as well. Flag 1 is still on,
  // but it counts only with an accidental action, and flag 2, the other way to switch on check 1,
  // is off.
  lk.loadCases.pop_back();
  fake::S().calls.clear();
  lk.Generate();
  const Strings checks = fake::Calls({"EnableNachweis"});
  // Guards the access to checks[1]. The checks are passed in rising order from 0, so the index is
  // the check number.
  ASSERT_GT(checks.size(), 1u);
  EXPECT_EQ(checks[1], "EnableNachweis(1,0)");
}

// No load cases are entered here: Generate derives them from the actions, one for the permanent
// action and two, max and min, for the variable one.
TEST(LKSequence, Mode2DerivesNamedLoadCases) {
  fake::Scope scope;
  // Rules in the generator's numbering; the permanent action's name holds
  // "(3)", which must not be replaced a second time.
  fake::S().combinations = {{"GZT", "1.35*(1) + 1.50*(2)"}, {"GZT", "1.00*(1) + 1.50*(3)"}};
  CLKData lk;
  lk.SetNorm(3);
  lk.SetModus(2);
  lk.actions = {Action(5, 0, 0, 0, "G(3)"), Action(2, 1, 1, 2, "Q")};
  fake::S().calls.clear();
  ASSERT_TRUE(lk.Generate());
  // The second argument of SetLastfall is the action's number, so load cases 2 and 3 both point to
  // action 2. The variable action was entered in group 1 but goes out with 2 as its second
  // argument and 0 as its last.
  EXPECT_EQ(fake::Calls({"SetLastfall", "DefEinw"}),
            (Strings{"SetLastfall(1,5)", "SetLastfall(2,2)", "SetLastfall(3,2)",
                     // the permanent action under its own number, not its place in the list
                     "DefEinw(5,0,0,1)", "DefEinw(2,2,2,0)"}));
  EXPECT_EQ(lk.actions[0].lastfallMax, 1);
  // 0 means that there is no min load case; real numbers start at 1.
  EXPECT_EQ(lk.actions[0].lastfallMin, 0);
  EXPECT_EQ(lk.actions[1].lastfallMax, 2);
  EXPECT_EQ(lk.actions[1].lastfallMin, 3);
  ASSERT_EQ(lk.results.size(), 2u);
  // regel keeps the generator's numbering; only regelUser gets the names.
  EXPECT_EQ(lk.results[0].regel, "1.35*(1) + 1.50*(2)");
  // Load case 1 becomes "G(3)" and 2 becomes "max Q". Replacing number after number in the whole
  // text would find the "(3)" inside the inserted name and give "1.35*(G(min Q))", so inserted
  // names must not be searched again.
  EXPECT_EQ(lk.results[0].regelUser, "1.35*(G(3)) + 1.50*(max Q)");
  EXPECT_EQ(lk.results[1].regelUser, "1.00*(G(3)) + 1.50*(min Q)");
}

TEST(LKSequence, ManyDerivedLoadCasesHaveNoFixedLimit) {
  fake::Scope scope;
  fake::S().combinations = {{"GZT", "1.50*(299) + 1.50*(300) + 1.50*(301)"}};
  CLKData lk;
  lk.SetNorm(3);
  lk.SetModus(2);
  // Action i gets load cases 2i-1 (max) and 2i (min), so 150 actions fill 1 to 300 and Q150 holds
  // 299 and 300. Number 301 belongs to no action and must stay in the rule as it is.
  for (int i = 1; i <= 150; ++i) lk.actions.push_back(Action(i, 1, 1, 0, fmt::format("Q{}", i)));
  ASSERT_TRUE(lk.Generate());
  EXPECT_EQ(fake::Calls({"SetLastfall"}).back(), "SetLastfall(300,150)");
  EXPECT_EQ(lk.results[0].regelUser, "1.50*(max Q150) + 1.50*(min Q150) + 1.50*(301)");
}

TEST(LKSequence, ReloadFactorsAsksInItsOrder) {
  fake::Scope scope;
  CLKData lk;
  lk.SetNorm(3);
  // Sixteen digits, to show that the factor reaches the generator as text without being rounded.
  lk.GInfFactor = 1.111111111111111;
  fake::S().calls.clear();
  lk.ReloadFactors();
  // The variable group is selected before its psi values are asked, one GetPsi per category.
  // GetGamma(0,6) comes twice because two sets of fields use it: first gamma_g_inf and
  // gamma_g_sup, later gamma_g_stb1 and gamma_g_dst1.
  EXPECT_EQ(fake::Calls({"SetNorm", "SetVariable", "SetLastGruppe", "GetPsi", "GetGamma"}),
            (Strings{"SetNorm(EC)", "SetVariable(GInfFactor,1.111111111111111)", "SetLastGruppe(veränderlich)",
                     "GetPsi(1,0)", "GetPsi(1,1)", "GetPsi(1,2)", "GetGamma(0,0)", "GetGamma(1,0)", "GetGamma(0,6)",
                     "GetGamma(3,1)", "GetGamma(0,6)", "GetGamma(0,7)", "GetGamma(0,8)", "GetGamma(1,6)",
                     "GetGamma(1,7)", "GetGamma(1,8)", "GetGamma(0,9)", "GetGamma(0,10)", "GetGamma(0,11)",
                     "GetGamma(1,9)", "GetGamma(1,10)", "GetGamma(1,11)"}));
  const auto& f = lk.factors;
  ASSERT_EQ(f.rows.size(), 3u);
  EXPECT_EQ(f.rows[2].name, "K2");
  EXPECT_DOUBLE_EQ(f.rows[2].psi0, 1.2);
  const std::map<std::string, double> want = {
      {"gamma_g_guenstig", 0.1}, {"gamma_g_unguenstig", 0.2}, {"gamma_q_guenstig", 10.1},
      {"gamma_q_unguenstig", 10.2}, {"gamma_g_inf", 6.1}, {"gamma_g_sup", 6.2}, {"gamma_a", 31.1},
      {"gamma_g_stb1", 6.1}, {"gamma_g_stb2", 7.1}, {"gamma_g_stb3", 8.1}, {"gamma_g_dst1", 6.2},
      {"gamma_g_dst2", 7.2}, {"gamma_g_dst3", 8.2}, {"gamma_q_dst1", 16.2}, {"gamma_q_dst2", 17.2},
      {"gamma_q_dst3", 18.2}, {"gamma_g_1", 9.2}, {"gamma_g_2", 10.2}, {"gamma_g_3", 11.2},
      {"gamma_q_1", 19.2}, {"gamma_q_2", 20.2}, {"gamma_q_3", 21.2}, {"gamma_e0g_1", 1.2},
      {"gamma_e0g_2", 1.1}, {"gamma_e0g_3", 1.0}};
  const std::map<std::string, double> got = {
      {"gamma_g_guenstig", f.gamma_g_guenstig}, {"gamma_g_unguenstig", f.gamma_g_unguenstig},
      {"gamma_q_guenstig", f.gamma_q_guenstig}, {"gamma_q_unguenstig", f.gamma_q_unguenstig},
      {"gamma_g_inf", f.gamma_g_inf}, {"gamma_g_sup", f.gamma_g_sup}, {"gamma_a", f.gamma_a},
      {"gamma_g_stb1", f.gamma_g_stb1}, {"gamma_g_stb2", f.gamma_g_stb2}, {"gamma_g_stb3", f.gamma_g_stb3},
      {"gamma_g_dst1", f.gamma_g_dst1}, {"gamma_g_dst2", f.gamma_g_dst2}, {"gamma_g_dst3", f.gamma_g_dst3},
      {"gamma_q_dst1", f.gamma_q_dst1}, {"gamma_q_dst2", f.gamma_q_dst2}, {"gamma_q_dst3", f.gamma_q_dst3},
      {"gamma_g_1", f.gamma_g_1}, {"gamma_g_2", f.gamma_g_2}, {"gamma_g_3", f.gamma_g_3},
      {"gamma_q_1", f.gamma_q_1}, {"gamma_q_2", f.gamma_q_2}, {"gamma_q_3", f.gamma_q_3},
      {"gamma_e0g_1", f.gamma_e0g_1}, {"gamma_e0g_2", f.gamma_e0g_2}, {"gamma_e0g_3", f.gamma_e0g_3}};
  for (const auto& [name, value] : want) EXPECT_DOUBLE_EQ(got.at(name), value) << name;
}

// The accidental group has a category here, yet it gives no row: psi values are asked for group
// number 1 only, and without that group neither the selection nor a query may be sent.
TEST(LKSequence, NormWithoutPsiGroupHasNoRows) {
  fake::Scope scope({{"ständig", 0, {}}, {"außergewöhnlich", 3, {"A"}}});
  CLKData lk;
  lk.SetNorm(3);
  lk.ReloadFactors();
  EXPECT_TRUE(lk.factors.rows.empty());
  EXPECT_TRUE(fake::Calls({"GetPsi", "SetLastGruppe"}).empty());
}

// Which flags switch each check on, per column of the table: norms 0, 4,
// 5; 1; 2; 3. "A" is check 1: flag 1 with an accidental action, or flag 2.
TEST(LKSequence, CheckTableOfAllNorms) {
  fake::Scope scope;
  // The column index is the norm number. An entry lists the flags that switch the check on by
  // themselves, and "-" means that the check is not passed to the generator at all under that
  // norm.
  const std::map<int, std::vector<std::string>> want = {
      // check:  norm 0          1       2        3        4        5
      {0, {"0", "0", "0", "0", "0", "0"}},
      {1, {"1 2", "1 2", "1 2", "1 2", "1 2", "1 2"}},
      {2, {"3", "3", "3", "3", "3", "3"}},
      {3, {"4", "14", "4", "4", "4", "4"}},
      {4, {"5", "14", "6", "5", "5", "5"}},
      {5, {"6", "15", "7", "6", "6", "6"}},
      {6, {"7", "-", "8", "7", "7", "7"}},
      {7, {"8", "-", "9", "8", "8", "8"}},
      {8, {"9", "-", "10", "9", "9", "9"}},
      {9, {"10", "-", "11", "10", "10", "10"}},
      {10, {"11", "-", "12", "11", "11", "11"}},
      {11, {"12", "-", "13", "12", "12", "12"}},
      {12, {"13", "-", "14", "14", "13", "13"}},
      {13, {"14", "-", "14", "14", "14", "14"}},
      {14, {"14", "-", "15", "15", "14", "14"}},
      {15, {"15", "-", "-", "-", "15", "15"}},
  };
  for (int norm = 0; norm <= 5; ++norm) {
    CLKData lk;
    lk.SetNorm(norm);
    lk.loadCases = {{1, 1, 0}, {2, 2, 0}};
    lk.actions = {Action(1, 0, 0), Action(2, 2, 3)};  // accidental: third of the offered groups
    std::map<int, std::string> on;
    std::set<int> passed;
    // One flag at a time, so each check collects the flags that suffice alone. Under norm 3 flag
    // 14 switches on both check 12 and check 13, hence "14" in both rows.
    for (int flag = 0; flag < 16; ++flag) {
      lk.checkFlags.fill(false);
      lk.checkFlags[flag] = true;
      fake::S().calls.clear();
      lk.Generate();
      for (const std::string& c : fake::Calls({"EnableNachweis"})) {
        int check = 0, value = 0;
        ASSERT_EQ(sscanf(c.c_str(), "EnableNachweis(%d,%d)", &check, &value), 2);
        // Recorded even when the value is 0, to tell a check that is passed but off from one that
        // is not passed.
        passed.insert(check);
        if (value) on[check] += (on[check].empty() ? "" : " ") + std::to_string(flag);
      }
    }
    for (const auto& [check, columns] : want) {
      const std::string& expected = columns[norm];
      if (expected == "-") {
        EXPECT_FALSE(passed.contains(check)) << "norm " << norm << " check " << check;
      } else {
        EXPECT_EQ(on[check], expected) << "norm " << norm << " check " << check;
      }
    }
  }
}

TEST(LKSequence, OfferedGroupsByTypeAndMode) {
  // The last entry has a group number but no name and must not appear in any of the lists below.
  fake::Scope scope({{"G", 0, {}},
                     {"Q", 1, {}},
                     {"Alt", 2, {}},
                     {"A", 3, {}},
                     {"E0", 4, {}},
                     {"T5", 5, {}},
                     {"T6", 6, {}},
                     {"", 1, {}}});
  // The alternative group needs its switch and mode 3 in these cases; mode 1 leaves out groups 2,
  // 3 and 4 even with the switch on. Types 5 and 6 follow their own switches in every mode tried.
  const struct {
    bool alternatives, type5, type6;
    int modus;
    Strings names;
    std::vector<int> numbers;
  } cases[] = {
      {false, false, false, 3, {"G", "Q", "A", "E0"}, {0, 1, 3, 4}},
      {true, false, false, 3, {"G", "Q", "Alt", "A", "E0"}, {0, 1, 2, 3, 4}},
      {true, true, true, 3, {"G", "Q", "Alt", "A", "E0", "T5", "T6"}, {0, 1, 2, 3, 4, 5, 6}},
      {false, true, false, 2, {"G", "Q", "A", "E0", "T5"}, {0, 1, 3, 4, 5}},
      {true, true, true, 1, {"G", "Q", "T5", "T6"}, {0, 1, 5, 6}},
  };
  for (const auto& c : cases) {
    CLKData lk;
    lk.mitAlternativLasten = c.alternatives;
    lk.allowGroupType5 = c.type5;
    lk.allowGroupType6 = c.type6;
    lk.SetModus(c.modus);
    Strings names;
    // Fills the names and lk.groupNumbers in step, so a place in one list is valid in the other.
    // The two lookups below rely on it.
    lk.BuildGroupList(names);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(lk.groupNumbers, c.numbers);
    // One past the last place: an index outside the list gives -1 rather than a group number.
    EXPECT_EQ(lk.GetGroupNumber(static_cast<int>(c.numbers.size())), -1);
    EXPECT_EQ(lk.GetGroupListIndex(c.numbers.back()), static_cast<int>(c.numbers.size()) - 1);
  }
}

TEST(LKSequence, RefusalOfTheGeneratorIsShownAndLeavesNoCombinations) {
  fake::Scope scope;
  CLKData lk;
  lk.SetNorm(3);
  lk.loadCases = {{1, 1, 0}};
  lk.actions = {Action(1, 0, 0)};
  // Leftovers of an earlier run, which a refused run must clear so that they are not taken for its
  // result.
  lk.results.resize(4);
  fake::S().message = "Zu viele Lastkollektive (123456)";
  // The message and its answer have to be registered before Generate runs, since the box comes up
  // inside that call.
  pile::test::Choices().Expect("Zu viele Lastkollektive (123456)", pile::choice::IDOK);
  EXPECT_FALSE(lk.Generate());
  EXPECT_TRUE(lk.results.empty());
}

TEST(LKSequence, EditedCombinationsGoBackBeforeTheRulesProtocol) {
  fake::Scope scope;
  // Owner and load data point at each other, so lk is set only after the data exist. The owner is
  // declared first and therefore outlives them. It does not close its document; the test does that
  // at the end.
  struct Owner : CLoadsOwner {
    TD_HANDLE doc = TREEDOC_CreateDoc("");
    CLKData* lk = nullptr;
    TD_HANDLE GetLoadsDocument() const override { return doc; }
    CLKData& GetOwnLKData() override { return *lk; }
  } owner;
  CLKData lk(&owner);
  owner.lk = &lk;
  lk.SetNorm(3);
  lk.combinationsEditable = true;
  lk.results = {{"T", "2*(1)", "2*(1)", "", {}}};
  fake::S().calls.clear();
  lk.WriteProtocols();
  // The first protocol is written before anything is handed back. Then the number of combinations,
  // the rule and the type go to the generator, with index 0 for the first, and only then the
  // second protocol, which thus sees the edited rules.
  EXPECT_EQ(fake::Calls({"Protokoll", "SetNumOfKombi", "SetKombiStr", "SetKombiTypStr"}),
            (Strings{"Protokoll(1,0)", "SetNumOfKombi(1)", "SetKombiStr(0,2*(1))", "SetKombiTypStr(0,T)",
                     "Protokoll(0,1)"}));
  // The stand-in writes no file: no attribute stands for a protocol.
  const TD_HANDLE rtfFiles = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(owner.doc), "rtfFiles");
  EXPECT_FALSE(TREEDOC_HasAttr(rtfFiles, "lastueberlagerung_gammaPsi"));
  EXPECT_FALSE(TREEDOC_HasAttr(rtfFiles, "lastueberlagerung_kombRegeln"));
  TREEDOC_CloseDoc(owner.doc);
}

}  // namespace
