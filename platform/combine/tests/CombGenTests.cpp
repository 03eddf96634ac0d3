// The combination generator: the rules it forms, its catalogue and factors,
// its sessions and its protocols.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/combine/COMBGEN.h"
#include "testsupport/TestSupport.h"

namespace {

// One action and the load cases that belong to it, in the form With() hands to the session: one
// COMBGEN_DefEinw call with the four numbers, then one COMBGEN_SetLastfall call per entry of
// loadCases. Rows that set flag to 1 on a permanent action expect its favourable variant as a
// second rule, such as 1.00*(1) after 1.35*(1).
struct Act {
  int einw, group, category, flag;
  std::vector<int> loadCases;
};

// A session of "EC" (or another norm) with these actions and checks.
class Gen {
 public:
  // The norm comes before any action, because changing the norm drops the load cases and actions
  // of the session.
  explicit Gen(const std::string& norm = "EC") : s_(COMBGEN_StartSession()) { COMBGEN_SetNorm(s_, norm); }
  ~Gen() { COMBGEN_CloseSession(s_); }
  // The destructor closes the handle, so a copy would close the same session a second time.
  Gen(const Gen&) = delete;
  Gen& operator=(const Gen&) = delete;

  // Adds to what the session already holds. A test that wants to start again within one session
  // has to call COMBGEN_ClearLFEW first.
  Gen& With(const std::vector<Act>& actions) {
    for (const Act& a : actions) {
      // The action is defined before its load cases, which refer to it by number.
      COMBGEN_DefEinw(s_, a.einw, a.group, a.category, a.flag);
      for (int lf : a.loadCases) COMBGEN_SetLastfall(s_, lf, a.einw);
    }
    return *this;
  }
  // Calculates with exactly these checks and copies the rule texts out in the order of the
  // session. The tests compare whole vectors, so the order of the rules is part of what they
  // expect.
  std::vector<std::string> Rules(std::initializer_list<int> checks) {
    // All 16 checks are switched off first, so that a check from an earlier call on the same
    // session cannot add its rules to this result.
    for (int c = 0; c < 16; ++c) COMBGEN_EnableNachweis(s_, c, 0);
    for (int c : checks) COMBGEN_EnableNachweis(s_, c, 1);
    COMBGEN_Calc(s_);
    std::vector<std::string> rules;
    for (int i = 0; i < COMBGEN_GetNumOfKombi(s_); ++i) rules.push_back(COMBGEN_GetKombiStr(s_, i));
    return rules;
  }
  int Handle() const { return s_; }

 private:
  int s_;
};

// Group numbers as the catalogue counts them: G is "ständig", Q "veränderlich", ALT "veränderlich,
// alternativ", A "außergewöhnlich" and E0 "ständig, Erdruhedruck".
constexpr int G = 0, Q = 1, ALT = 2, A = 3, E0 = 4;
// Positions in the category list of "EC", whose psi values CatalogueOfEc spells out. They do not
// carry over to other norms: wind is 8 here but 6 in "DIN 1055-100".
constexpr int KatA = 0, KatE = 4, KatH = 7, Wind = 8;

using Rules = std::vector<std::string>;

// The factors in the rows are gamma times psi. With Kat. A leading, wind accompanies with 1.50 *
// 0.6 = 0.90; with wind leading, Kat. A gets 1.50 * 0.7 = 1.05. In the accidental row Kat. A leads
// with psi1 = 0.50 and wind drops out, its psi2 being 0; then wind leads with 0.20 and Kat. A
// follows with psi2 = 0.30. In BS-A the variable term is 1.1 * 0.5 = 0.55.
TEST(CombGen, FormsTheRulesOfTheDesignSituations) {
  const struct {
    const char* what;
    std::vector<Act> actions;
    // The list only refers to its numbers. They live as long as the table because each row is
    // initialised in place; a list copied out of a row would not keep them alive.
    std::initializer_list<int> checks;
    // Multiplies the unfavourable factor of group 0: 1.35 * 1.111111111111111 is written as 1.50.
    // Rows that are not about it pass 1.0, which leaves the factor as it is.
    double gInfFactor;
    // The rules of all checks of the row in one list, check after check. An empty list says that
    // nothing may be formed.
    Rules want;
  } cases[] = {
      {"permanent with its favourable variant",
       {{1, G, 0, 1, {1}}, {2, Q, KatA, 0, {2}}},
       {0},
       1.0,
       {"1.35*(1) + 1.50*(2)", "1.00*(1) + 1.50*(2)"}},
      {"each variable action leads once",
       {{1, G, 0, 0, {1}}, {2, Q, KatA, 0, {2}}, {3, Q, Wind, 0, {3}}},
       {0},
       1.0,
       {"1.35*(1) + 1.50*(2) + 0.90*(3)", "1.35*(1) + 1.05*(2) + 1.50*(3)"}},
      {"terms in load-case order, all load cases of a group-1 action together",
       {{2, Q, KatA, 0, {1, 4}}, {1, G, 0, 0, {2, 3}}},
       {0},
       1.0,
       {"1.50*(1) + 1.35*(2) + 1.35*(3) + 1.50*(4)"}},
      {"load cases of a group-2 action exclude one another",
       {{1, G, 0, 0, {1}}, {2, ALT, KatA, 0, {2, 3}}},
       {0},
       1.0,
       {"1.35*(1) + 1.50*(2)", "1.35*(1) + 1.50*(3)"}},
      {"accidental: psi1 leading, psi2 others, wind's psi2 is 0; no favourable variant at 1.00",
       {{1, G, 0, 1, {1}}, {2, Q, KatA, 0, {2}}, {3, Q, Wind, 0, {3}}, {4, A, 0, 0, {4}}},
       {1},
       1.0,
       {"1.00*(1) + 0.50*(2) + 1.00*(4)", "1.00*(1) + 0.30*(2) + 0.20*(3) + 1.00*(4)"}},
      {"no accidental action: nothing accidental",
       {{1, G, 0, 0, {1}}, {2, Q, KatA, 0, {2}}},
       {1, 8, 11},
       1.0,
       {}},
      {"one accidental combination per accidental load case",
       {{1, G, 0, 0, {1}}, {4, A, 0, 0, {2, 3}}},
       {1},
       1.0,
       {"1.00*(1) + 1.00*(2)", "1.00*(1) + 1.00*(3)"}},
      {"EQU BS-T: 1.25 * 0.7 needs three decimals",
       {{1, G, 0, 0, {1}}, {2, Q, KatA, 0, {2}}, {3, Q, Wind, 0, {3}}},
       {7},
       1.0,
       {"1.05*(1) + 1.25*(2) + 0.75*(3)", "1.05*(1) + 0.875*(2) + 1.25*(3)"}},
      {"EQU BS-P: destabilising and stabilising",
       {{1, G, 0, 1, {1}}, {2, Q, KatA, 0, {2}}},
       {6},
       1.0,
       {"1.10*(1) + 1.50*(2)", "0.90*(1) + 1.50*(2)"}},
      {"GInfFactor turns 1.35 into 1.50 in check 0",
       {{1, G, 0, 0, {1}}, {2, Q, KatA, 0, {2}}},
       {0},
       1.111111111111111,
       {"1.50*(1) + 1.50*(2)"}},
      {"STR/GEO in BS-P, BS-T, BS-A, group 4 at rest with its own factor",
       {{1, G, 0, 0, {1}}, {2, E0, 0, 0, {2}}, {3, Q, KatA, 0, {3}}, {4, A, 0, 0, {4}}},
       {9, 10, 11},
       1.0,
       {"1.35*(1) + 1.20*(2) + 1.50*(3)", "1.20*(1) + 1.10*(2) + 1.30*(3)",
        "1.10*(1) + 1.00*(2) + 0.55*(3) + 1.00*(4)"}},
      {"GInfFactor scales group 0 of STR/GEO BS-P but not group 4",
       {{1, G, 0, 0, {1}}, {2, E0, 0, 0, {2}}},
       {9},
       1.111111111111111,
       {"1.50*(1) + 1.20*(2)"}},
      {"psi 0 leaves an accompanying term out",
       {{1, G, 0, 0, {1}}, {2, Q, KatH, 0, {2}}, {3, Q, KatE, 0, {3}}},
       {0},
       1.0,
       {"1.35*(1) + 1.50*(2) + 1.50*(3)", "1.35*(1) + 1.50*(3)"}},
      {"without variable actions one permanent combination",
       {{1, G, 0, 0, {1}}},
       {0, 2, 3, 4},
       1.0,
       {"1.35*(1)", "1.00*(1)", "1.00*(1)", "1.00*(1)"}},
      {"characteristic, frequent and quasi-permanent",
       {{1, G, 0, 1, {1}}, {2, Q, KatA, 0, {2}}, {3, Q, Wind, 0, {3}}},
       {2, 3, 4},
       1.0,
       {"1.00*(1) + 1.00*(2) + 0.60*(3)", "1.00*(1) + 0.70*(2) + 1.00*(3)", "1.00*(1) + 0.50*(2)",
        "1.00*(1) + 0.30*(2) + 0.20*(3)", "1.00*(1) + 0.30*(2)"}},
      {"two leading actions that write no term of their own form one rule",
       {{1, G, 0, 0, {1}}, {2, Q, KatH, 0, {2}}, {3, Q, KatH, 0, {3}}},
       {3},
       1.0,
       {"1.00*(1)"}},
      {"choices of a group-2 action that writes no term form one rule",
       {{1, G, 0, 0, {1}}, {4, Q, KatA, 0, {4}}, {2, ALT, KatH, 0, {2, 3}}},
       {0},
       1.0,
       {"1.35*(1) + 1.50*(4)", "1.35*(1) + 1.50*(2) + 1.05*(4)", "1.35*(1) + 1.50*(3) + 1.05*(4)"}},
      {"checks 5 and 12 to 15 form nothing",
       {{1, G, 0, 0, {1}}, {2, Q, KatA, 0, {2}}},
       {5, 12, 13, 14, 15},
       1.0,
       {}},
      {"load cases of undefined actions stand nowhere",
       {{1, G, 0, 0, {1}}, {9, 17, 0, 0, {2}}},
       {0},
       1.0,
       {"1.35*(1)"}},
  };
  for (const auto& c : cases) {
    // A new session per row, so that neither actions nor variables of one row reach the next.
    Gen g;
    g.With(c.actions);
    // Has to stand before Rules(), which runs the calculation that uses the variable.
    COMBGEN_SetVariable(g.Handle(), "GInfFactor", c.gInfFactor);
    EXPECT_EQ(g.Rules(c.checks), c.want) << c.what;
    // This holds for the rows without rules too: a check that finds nothing to combine is not an
    // error and leaves no message.
    EXPECT_EQ(COMBGEN_GetMessage(g.Handle()), "") << c.what;
  }
}

// The type text is asked for by the index of the combination, not by the number of the check:
// index 2 belongs to check 9 here.
TEST(CombGen, TypeTextIsTheCheckName) {
  Gen g;
  g.With({{1, G, 0, 0, {1}}, {2, Q, KatA, 0, {2}}, {3, A, 0, 0, {3}}});
  // Each of the three checks forms one rule from these actions, which is what makes the indices
  // below match the checks.
  ASSERT_EQ(g.Rules({0, 1, 9}).size(), 3u);
  EXPECT_EQ(COMBGEN_GetKombiTypStr(g.Handle(), 0), "GZT ständig/vorübergehend");
  EXPECT_EQ(COMBGEN_GetKombiTypStr(g.Handle(), 1), "GZT außergewöhnlich");
  EXPECT_EQ(COMBGEN_GetKombiTypStr(g.Handle(), 2), "STR/GEO BS-P");
  // Index 3 is one past the last combination and reads as an empty text.
  EXPECT_EQ(COMBGEN_GetKombiTypStr(g.Handle(), 3), "");
}

TEST(CombGen, OtherNorms) {
  {
    Gen g("DIN 18800");
    g.With({{1, G, 0, 0, {1}}, {2, Q, 0, 0, {2}}, {3, Q, 0, 0, {3}}});
    // Under this norm no psi values of categories are involved: each variable action stands alone
    // with 1.50, and a last rule takes them all together with 1.35.
    EXPECT_EQ(g.Rules({0}),
              (Rules{"1.35*(1) + 1.50*(2)", "1.35*(1) + 1.50*(3)", "1.35*(1) + 1.35*(2) + 1.35*(3)"}));
    // Check 2 has no leading action here, so both variable actions stand in one rule with 1.00.
    EXPECT_EQ(g.Rules({2}), (Rules{"1.00*(1) + 1.00*(2) + 1.00*(3)"}));
    // Without variable actions both basic combinations read alike: one.
    COMBGEN_ClearLFEW(g.Handle());
    // The previous actions were cleared, so only load case 1 is left. Its flag of 1 brings the
    // second rule with 1.00.
    g.With({{1, G, 0, 1, {1}}});
    EXPECT_EQ(g.Rules({0}), (Rules{"1.35*(1)", "1.00*(1)"}));
    EXPECT_EQ(COMBGEN_GetNumOfLastGruppen(g.Handle()), 5);
    COMBGEN_SetLastGruppe(g.Handle(), "veränderlich");
    // The group exists but offers no categories, which is why the actions above pass 0 for theirs.
    EXPECT_EQ(COMBGEN_GetNumOfLastKat(g.Handle()), 0);
  }
  {
    Gen g("DIN 1055-100");
    g.With({{1, G, 0, 1, {1}}, {2, Q, 6, 0, {2}}});  // wind
    // Five rules from three checks: one from check 3, then two each from checks 6 and 9, the
    // unfavourable one first. In check 6 the permanent factors are 1.00 and 0.90, where "EC" has
    // 1.10 and 0.90.
    EXPECT_EQ(g.Rules({3, 6, 9}), (Rules{"1.00*(1) + 0.50*(2)", "1.00*(1) + 1.50*(2)", "0.90*(1) + 1.50*(2)",
                                         "1.35*(1) + 1.50*(2)", "1.00*(1) + 1.50*(2)"}));
    COMBGEN_SetLastGruppe(g.Handle(), "veränderlich");
    EXPECT_EQ(COMBGEN_GetNumOfLastKat(g.Handle()), 12);
  }
  for (const char* name : {"SIA 260:2003", "EC_NAD", "EC_NAF"}) {
    Gen g(name);
    g.With({{1, G, 0, 0, {1}}, {2, Q, 0, 0, {2}}});
    // Checks 6 and 9 add nothing under these norms, so the single rule comes from check 0.
    EXPECT_EQ(g.Rules({0, 6, 9}), (Rules{"1.35*(1) + 1.50*(2)"})) << name;
  }
}

// Reads the catalogue as a caller filling selection lists would: groups by index, then the
// categories of the group selected by its text. The expected order matters, since actions refer to
// groups and categories by number.
TEST(CombGen, CatalogueOfEc) {
  Gen g;
  const int s = g.Handle();
  const char* groups[] = {"ständig", "veränderlich", "veränderlich, alternativ", "außergewöhnlich",
                          "ständig, Erdruhedruck"};
  ASSERT_EQ(COMBGEN_GetNumOfLastGruppen(s), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(COMBGEN_GetLastGruppe(s, i), groups[i]);
    // The type of a group equals its index under this norm; the constants G to E0 rest on that.
    EXPECT_EQ(COMBGEN_GetLastGruppeType(s, i), i);
  }
  // Indices outside the list give -1 as type and an empty text, on either side of the range.
  EXPECT_EQ(COMBGEN_GetLastGruppeType(s, 5), -1);
  EXPECT_EQ(COMBGEN_GetLastGruppe(s, -1), "");

  const struct {
    const char* name;
    double psi0, psi1, psi2;
  } cats[] = {{"Kat. A Wohnräume", 0.7, 0.5, 0.3},
              {"Kat. B Büros", 0.7, 0.5, 0.3},
              {"Kat. C Versammlungsräume", 0.7, 0.7, 0.6},
              {"Kat. D Verkaufsräume", 0.7, 0.7, 0.6},
              {"Kat. E Lagerräume", 1.0, 0.9, 0.8},
              {"Kat. F Fahrzeuge ≤ 30 kN", 0.7, 0.7, 0.6},
              {"Kat. G Fahrzeuge ≤ 160 kN", 0.7, 0.5, 0.3},
              {"Kat. H Dächer", 0, 0, 0},
              {"Wind", 0.6, 0.2, 0},
              {"Schnee Finnland, Island, Norwegen, Schweden", 0.7, 0.5, 0.2},
              {"Schnee über NN+1000 m", 0.7, 0.5, 0.2},
              {"Schnee bis NN+1000 m", 0.5, 0.2, 0},
              {"Temperatur", 0.6, 0.5, 0},
              {"Kranlasten", 1.0, 0.9, 0.77},
              {"Silos und Behälter", 1.0, 0.9, 0.8},
              {"Baugrundsetzungen", 1.0, 1.0, 1.0},
              {"Sonstige", 0.8, 0.7, 0.5}};
  for (int group : {1, 2, 3}) {
    // The selection is made by text and decides what the two category calls return. COMBGEN_GetPsi
    // does not depend on it and takes the group as a number.
    COMBGEN_SetLastGruppe(s, groups[group]);
    ASSERT_EQ(COMBGEN_GetNumOfLastKat(s), 17);
    for (int k = 0; k < 17; ++k) {
      EXPECT_EQ(COMBGEN_GetLastKat(s, k), cats[k].name);
      std::array<double, 3> psi{};
      COMBGEN_GetPsi(s, group, k, psi);
      // Compared exactly, without a tolerance: the psi values have to come back as the very
      // doubles written in the table.
      EXPECT_EQ(psi, (std::array<double, 3>{cats[k].psi0, cats[k].psi1, cats[k].psi2})) << k;
    }
  }
  // The two permanent groups have no categories, so nothing can be selected below them.
  for (int group : {0, 4}) {
    COMBGEN_SetLastGruppe(s, groups[group]);
    EXPECT_EQ(COMBGEN_GetNumOfLastKat(s), 0);
  }
  // A text that is no group of the norm counts as a group without categories.
  COMBGEN_SetLastGruppe(s, "nichts");
  EXPECT_EQ(COMBGEN_GetNumOfLastKat(s), 0);
  EXPECT_EQ(COMBGEN_GetLastKat(s, 0), "");

  // Crane loads take psi2 from the variable.
  COMBGEN_SetVariable(s, "psi2_kran", 0.5);
  std::array<double, 3> psi{};
  COMBGEN_GetPsi(s, 1, 13, psi);
  EXPECT_EQ(psi[2], 0.5);
  // 17 is one past the last category. The array still holds the crane values from the call before,
  // so the zeros show that the output is overwritten and not left alone.
  COMBGEN_GetPsi(s, 1, 17, psi);
  EXPECT_EQ(psi, (std::array<double, 3>{0, 0, 0}));
}

// Each pair of group and check gives the favourable factor first and the unfavourable one second.
// Variable actions have 0 as the favourable one, since they are left out when they help. Pairs the
// norm does not know, such as group 7 or check 16, give two zeros.
TEST(CombGen, GammaForEveryPairTheModuleAsks) {
  Gen g;
  const struct {
    int kind, check;
    std::array<double, 2> want;
  } pairs[] = {{0, 0, {1.0, 1.35}},  {1, 0, {0, 1.5}},   {0, 6, {0.9, 1.1}},   {3, 1, {1.0, 1.0}},
               {0, 7, {0.9, 1.05}},  {0, 8, {0.95, 1.0}}, {1, 6, {0, 1.5}},     {1, 7, {0, 1.25}},
               {1, 8, {0, 1.0}},     {0, 9, {1.0, 1.35}}, {0, 10, {1.0, 1.2}},  {0, 11, {1.0, 1.1}},
               {1, 9, {0, 1.5}},     {1, 10, {0, 1.3}},  {1, 11, {0, 1.1}},    {4, 9, {1.0, 1.2}},
               {4, 10, {1.0, 1.1}},  {4, 11, {1.0, 1.0}}, {4, 0, {1.0, 1.35}},  {3, 0, {0, 0}},
               {0, 5, {0, 0}},       {0, 12, {0, 0}},    {7, 0, {0, 0}},       {0, 16, {0, 0}}};
  for (const auto& p : pairs) {
    // Starts at -1 so that an output left unwritten cannot pass for the expected zeros.
    std::array<double, 2> out{-1, -1};
    COMBGEN_GetGamma(g.Handle(), p.kind, p.check, out);
    EXPECT_EQ(out, p.want) << p.kind << ", " << p.check;
  }
  COMBGEN_SetVariable(g.Handle(), "GInfFactor", 1.111111111111111);
  std::array<double, 2> out{};
  COMBGEN_GetGamma(g.Handle(), 0, 0, out);
  // The product 1.35 * 1.111111111111111 is not exactly 1.5, hence the tolerance here.
  EXPECT_NEAR(out[1], 1.5, 1e-12);
  COMBGEN_GetGamma(g.Handle(), 0, 9, out);
  EXPECT_NEAR(out[1], 1.5, 1e-12);
  COMBGEN_GetGamma(g.Handle(), 0, 10, out);
  // Check 10 keeps its 1.2: the variable acts on checks 0 and 9 but not on this one.
  EXPECT_EQ(out[1], 1.2);
}

TEST(CombGen, NormChangeClearsAndTheSameNormKeeps) {
  Gen g;
  const int s = g.Handle();
  g.With({{1, G, 0, 0, {1}}});
  ASSERT_EQ(g.Rules({0}).size(), 1u);
  COMBGEN_SetNorm(s, "EC");
  // The result is still there without a new calculation, so setting the norm already in force
  // touches neither the input nor the combinations.
  EXPECT_EQ(COMBGEN_GetNumOfKombi(s), 1);
  EXPECT_EQ(g.Rules({0}).size(), 1u);
  COMBGEN_SetNorm(s, "DIN 1055-100");
  EXPECT_EQ(COMBGEN_GetNumOfKombi(s), 0);
  // The factor vectors lose their length along with the combinations.
  EXPECT_EQ(COMBGEN_GetNumOfFaktoren(s), 0);
  EXPECT_TRUE(g.Rules({0}).empty());  // load cases and actions went with the norm
  EXPECT_EQ(COMBGEN_GetMessage(s), "");
}

TEST(CombGen, UnknownNormAndHandles) {
  Gen g("ÖNORM");
  const int s = g.Handle();
  EXPECT_EQ(COMBGEN_GetNumOfLastGruppen(s), 0);
  g.With({{1, G, 0, 0, {1}}});
  EXPECT_TRUE(g.Rules({0}).empty());
  // The message names the norm as it was handed in, and it is there after a calculation that
  // formed nothing.
  EXPECT_EQ(COMBGEN_GetMessage(s), "Unbekannte Kombinationsnorm ÖNORM");

  // A closed handle stays refused, also when its slot serves a new session.
  const int closed = COMBGEN_StartSession();
  COMBGEN_SetNorm(closed, "EC");
  COMBGEN_CloseSession(closed);
  const int reused = COMBGEN_StartSession();
  // The two handles have to differ, otherwise a caller still holding the closed one would work on
  // the new session.
  EXPECT_NE(reused, closed);
  // Zero, a negative number, a handle already closed, the largest int and a number that was not
  // handed out. Every call has to return normally and give its neutral answer.
  for (int h : {0, -1, closed, 0x7fffffff, 123456}) {
    COMBGEN_SetNorm(h, "EC");
    COMBGEN_DefEinw(h, 1, 0, 0, 0);
    COMBGEN_SetLastfall(h, 1, 1);
    COMBGEN_EnableNachweis(h, 0, 1);
    COMBGEN_Calc(h);
    EXPECT_EQ(COMBGEN_GetNumOfLastGruppen(h), 0) << h;
    EXPECT_EQ(COMBGEN_GetNumOfKombi(h), 0) << h;
    EXPECT_EQ(COMBGEN_GetKombiStr(h, 0), "") << h;
    EXPECT_EQ(COMBGEN_GetLastGruppeType(h, 0), -1) << h;
    // Filled with 9 so that the zeros below prove the output was written.
    std::array<double, 2> gamma{9, 9};
    COMBGEN_GetGamma(h, 0, 0, gamma);
    EXPECT_EQ(gamma, (std::array<double, 2>{0, 0}));
    EXPECT_EQ(COMBGEN_Protokoll(h, 1, 1, (pile::test::TempBase() / "x.rtf").string()), 0);
    // Closing a refused handle must do nothing; with the closed one this would otherwise end the
    // session in reused.
    COMBGEN_CloseSession(h);
  }
  // reused never got a norm, so it has no groups. Had COMBGEN_SetNorm reached it through the
  // closed handle, it would show the five of "EC".
  EXPECT_EQ(COMBGEN_GetNumOfLastGruppen(reused), 0);  // untouched by the calls on the closed handle
  COMBGEN_CloseSession(reused);
}

TEST(CombGen, TooManyCombinationsGiveNoneAndSaySo) {
  Gen g;
  std::vector<Act> actions{{1, G, 0, 0, {1}}};
  // Load case numbers run on across the actions, 2 to 21 for the first and up to 81 for the last,
  // so that no two actions share one.
  int lf = 2;
  for (int a = 2; a <= 5; ++a) {
    Act act{a, ALT, KatA, 0, {}};
    for (int k = 0; k < 20; ++k) act.loadCases.push_back(lf++);
    actions.push_back(act);
  }
  g.With(actions);
  // Each of the four actions contributes one of its 20 load cases to a combination.
  EXPECT_TRUE(g.Rules({4}).empty());  // 20^4 = 160 000 choices
  // The message carries the full number, although none of the combinations is kept.
  EXPECT_EQ(COMBGEN_GetMessage(g.Handle()), "Zu viele Lastkollektive (160000)");
  // Within the cap the message goes again.
  COMBGEN_ClearLFEW(g.Handle());
  g.With({{1, G, 0, 0, {1}}});
  EXPECT_EQ(g.Rules({4}).size(), 1u);
  EXPECT_EQ(COMBGEN_GetMessage(g.Handle()), "");
}

// Few combinations of very many terms are refused before any is formed:
// 1000 permanent load cases in each of 16 000 combinations.
TEST(CombGen, TooManyTermsGiveNoneBeforeFormingAny) {
  Gen g;
  Act permanent{1, G, 0, 0, {}}, alternative{2, ALT, KatA, 0, {}};
  // The numbers of terms are what matters here: four checks with 4000 choices each make 16 000
  // combinations, and each would hold 1001 terms, about 16 million in all.
  for (int lf = 1; lf <= 1000; ++lf) permanent.loadCases.push_back(lf);
  for (int lf = 1001; lf <= 5000; ++lf) alternative.loadCases.push_back(lf);
  g.With({permanent, alternative});
  EXPECT_TRUE(g.Rules({0, 2, 3, 4}).empty());
  EXPECT_EQ(COMBGEN_GetMessage(g.Handle()), "Zu viele Lastkollektive (16000)");
  // The same combinations with few terms are formed.
  COMBGEN_ClearLFEW(g.Handle());
  g.With({{1, G, 0, 0, {1}}, alternative});
  // The same 16 000 combinations now have two terms each, which shows that the refusal above was
  // due to the terms and not to the count.
  EXPECT_EQ(g.Rules({0, 2, 3, 4}).size(), 16000u);
  EXPECT_EQ(COMBGEN_GetMessage(g.Handle()), "");
}

// The caller's limit per design situation: the forming stops at the first
// combination beyond it, and nothing is left.
TEST(CombGen, TheCallersLimitPerCheckIsKnownBeforeForming) {
  // Load cases 2 to 41 exclude one another, so every check forms 40 combinations.
  Gen g;
  Act alternative{2, ALT, KatA, 0, {}};
  for (int lf = 2; lf <= 41; ++lf) alternative.loadCases.push_back(lf);
  g.With({{1, G, 0, 0, {1}}, alternative});
  COMBGEN_SetMaxKombi(g.Handle(), 40);
  // The limit is inclusive: 40 combinations pass a limit of 40.
  EXPECT_EQ(g.Rules({0}).size(), 40u);
  EXPECT_EQ(g.Rules({0, 2}).size(), 80u);  // per check
  COMBGEN_SetMaxKombi(g.Handle(), 39);
  // One combination too many empties the whole result; the first 39 are not kept.
  EXPECT_TRUE(g.Rules({0}).empty());
  EXPECT_EQ(COMBGEN_GetMessage(g.Handle()), "mehr als 39 Lastkombinationen einer Bemessungssituation");
  // Zero lifts the limit again.
  COMBGEN_SetMaxKombi(g.Handle(), 0);
  EXPECT_EQ(g.Rules({0}).size(), 40u);
  EXPECT_EQ(COMBGEN_GetMessage(g.Handle()), "");
}

TEST(CombGen, FactorVectorsFollowTheRules) {
  Gen g;
  const int s = g.Handle();
  g.With({{1, G, 0, 0, {1}}, {2, Q, KatA, 0, {3}}, {3, Q, KatH, 0, {4}}});
  ASSERT_EQ(g.Rules({7}).size(), 2u);
  // The vector reaches up to the highest load case number, 4, and not to the number of load cases
  // in use, 3.
  EXPECT_EQ(COMBGEN_GetNumOfFaktoren(s), 4);
  std::vector<double> f;
  COMBGEN_GetKombi(s, 0, f);
  // Entry i belongs to load case i + 1. Load case 2 has no action and stays 0; load case 4 is 0
  // because Kat. H accompanies with psi0 = 0.
  EXPECT_EQ(f, (std::vector<double>{1.05, 0, 1.25, 0}));
  COMBGEN_GetKombi(s, 1, f);
  // Now Kat. H leads with 1.25 and Kat. A accompanies with 1.25 * 0.7 = 0.875.
  EXPECT_EQ(f, (std::vector<double>{1.05, 0, 0.875, 1.25}));
  COMBGEN_GetKombi(s, 2, f);
  // An index past the last combination empties the vector, which still held the four factors of
  // the call before.
  EXPECT_TRUE(f.empty());
}

// Reads the bytes unchanged, without any conversion of line ends. A file that cannot be opened
// gives an empty string, so the searches that follow fail.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CombGen, ProtocolsAreRtf) {
  Gen g;
  const int s = g.Handle();
  // Category 13 is the crane load, the one whose psi2 comes from psi2_kran.
  g.With({{1, G, 0, 1, {1}}, {2, Q, KatA, 0, {2}}, {3, Q, 13, 0, {3}}});
  COMBGEN_SetVariable(s, "GInfFactor", 1.111111111111111);
  COMBGEN_SetVariable(s, "psi2_kran", 0.5);
  ASSERT_FALSE(g.Rules({0, 9}).empty());
  const auto dir = pile::test::TempBase();

  ASSERT_EQ(COMBGEN_Protokoll(s, 1, 0, (dir / "gp.rtf").string()), 1);
  const std::string gp = Slurp(dir / "gp.rtf");
  // Searching backwards from position 0 can only match there, so this tests the beginning of the
  // file.
  EXPECT_EQ(gp.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
  EXPECT_NE(gp.find("\\trowd"), std::string::npos);
  EXPECT_NE(gp.find("\\u947?{\\sub G,sup}"), std::string::npos);  // gamma
  EXPECT_NE(gp.find("\\u968?{\\sub 2}"), std::string::npos);      // psi
  EXPECT_NE(gp.find("Kat. A Wohnr\\'e4ume\\cell 0.70\\cell 0.50\\cell 0.30\\cell"), std::string::npos);
  // The first 1.50 is 1.35 multiplied by GInfFactor; the 1.20 of group 4 stays unscaled.
  EXPECT_NE(gp.find("STR/GEO BS-P\\cell 1.50\\cell 1.00\\cell 1.20\\cell 1.50\\cell -\\cell"), std::string::npos);
  EXPECT_NE(gp.find("Kranlasten\\cell 1.00\\cell 0.90\\cell 0.50\\cell"), std::string::npos);
  EXPECT_NE(gp.find("GInfFactor = 1.11111"), std::string::npos);
  EXPECT_NE(gp.find("psi2_kran = 0.5"), std::string::npos);
  // The rules were not asked for, so their heading must not appear.
  EXPECT_EQ(gp.find("Kombinationsregeln"), std::string::npos);
  EXPECT_EQ(gp.back(), '\n');
  // The closing brace ends the RTF group opened by the first character of the file.
  EXPECT_EQ(gp[gp.size() - 2], '}');

  ASSERT_EQ(COMBGEN_Protokoll(s, 0, 1, (dir / "kr.rtf").string()), 1);
  const std::string kr = Slurp(dir / "kr.rtf");
  EXPECT_NE(kr.find("(2)\\cell 2\\cell ver\\'e4nderlich\\cell Kat. A Wohnr\\'e4ume\\cell"), std::string::npos);
  EXPECT_NE(kr.find("\\u947?{\\sub Q,inf} = 0"), std::string::npos);
  // Kat. A leads with 1.50, and the crane load accompanies with 1.50 * 1.0, its psi0 being 1.0.
  EXPECT_NE(kr.find("1\\cell GZT st\\'e4ndig/vor\\'fcbergehend\\cell 1.50*(1) + 1.50*(2) + 1.50*(3)\\cell"),
            std::string::npos);
  EXPECT_NE(kr.find("STR/GEO BS-P\\b0\\par"), std::string::npos);

  // Edited combinations are protocolled as handed back.
  COMBGEN_SetNumOfKombi(s, 1);
  // Braces have a meaning in RTF, so the text must reach the file with a backslash before each.
  COMBGEN_SetKombiStr(s, 0, "2*(1) + {x}");
  COMBGEN_SetKombiTypStr(s, 0, "eigen");
  ASSERT_EQ(COMBGEN_Protokoll(s, 0, 1, (dir / "kr.rtf").string()), 1);
  const std::string edited = Slurp(dir / "kr.rtf");
  EXPECT_NE(edited.find("1\\cell eigen\\cell 2*(1) + \\{x\\}\\cell"), std::string::npos);
  // The combinations cut off by the new count, and the type text that was replaced, must be gone
  // from the file.
  EXPECT_EQ(edited.find("GZT"), std::string::npos);

  // Nothing asked for, or a folder that is not there: no file, 0.
  EXPECT_EQ(COMBGEN_Protokoll(s, 0, 0, (dir / "none.rtf").string()), 0);
  EXPECT_EQ(COMBGEN_Protokoll(s, 1, 1, (dir / "missing" / "p.rtf").string()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.rtf"));
  // A missing folder is not created on the way.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
