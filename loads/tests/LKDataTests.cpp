// The load-combination data over the real generator: the rules in force,
// the operations on actions, the document element and the mends of the
// faults the data model had.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <tuple>
#include <filesystem>

#include "loads/LKData.h"
#include "loads/tests/TestOwner.h"
#include "platform/process/Process.h"
#include "testsupport/TestSupport.h"

namespace {

using Strings = std::vector<std::string>;
using pile::choice::IDOK;
using pile::test::Choices;

CLKData::LK_EinwType Action(int einw, int indexGruppe, int group, int category = 0) {
  CLKData::LK_EinwType a;
  a.einw = einw;
  a.indexGruppe = indexGruppe;
  a.indexGruppeHHHH = group;
  a.indexKategorie = category;
  return a;
}

TEST(LKData, NormChangeConvertsCategories) {
  const struct {
    int from, to, indexGruppe, before, after;
  } cases[] = {
      {0, 3, 1, 2, 4},  {3, 0, 1, 4, 2},   {3, 3, 1, 2, 2},  {4, 3, 2, 11, 16}, {3, 5, 2, 16, 11},
      {0, 3, 0, 2, 2},  {0, 3, 3, 2, 2},   {1, 3, 1, 2, 2},  {0, 3, 1, 12, 12}, {3, 0, 1, 17, 17},
      {5, 3, 1, 0, 1},  {3, 4, 1, 9, 8},   {0, 4, 1, 3, 3},
  };
  for (const auto& c : cases) {
    CLKData lk;
    lk.SetNorm(c.from);
    lk.actions = {Action(1, c.indexGruppe, c.indexGruppe, c.before)};
    lk.SetNorm(c.to);
    EXPECT_EQ(lk.actions[0].indexKategorie, c.after) << c.from << "->" << c.to << " cat " << c.before;
  }
}

TEST(LKData, NewDataWriteNothingUntilTheNormIsSet) {
  TestOwner pos;
  CLKData lk(&pos);
  lk.actions = {Action(1, 0, 0)};
  lk.WriteData(pos.Input());
  lk.WriteProtocols();
  EXPECT_EQ(TREEDOC_GetFirstChild(pos.Input()), 0u);
  EXPECT_EQ(TREEDOC_FindFirstChild(pos.Root(), "rtfFiles"), 0u);
  EXPECT_FALSE(lk.IsInitialised());
}

TEST(LKData, SyncActionsWithLoadCases) {
  CLKData lk;
  lk.loadCases = {{1, 2, 0}, {2, 2, 0}};
  lk.showLoadCaseColumn = false;
  lk.SyncActionsWithLoadCases();
  ASSERT_EQ(lk.actions.size(), 2u);
  EXPECT_EQ(lk.actions[0].einw, 1);
  EXPECT_EQ(lk.actions[0].lastfaelle, "");
  EXPECT_EQ(lk.actions[1].einw, 2);
  EXPECT_EQ(lk.actions[1].lastfaelle, "1 , 2 ");
  EXPECT_EQ(lk.GetActionLoadCases(2), "1 , 2 ");
  EXPECT_EQ(lk.GetActionLoadCases(3), "");

  lk.showLoadCaseColumn = true;
  lk.SyncActionsWithLoadCases();
  ASSERT_EQ(lk.actions.size(), 1u);
  EXPECT_EQ(lk.actions[0].einw, 2);

  // An action number far out of range (a damaged grid entry) sizes nothing.
  lk.loadCases = {{1, 2000000000, 0}, {2, -5, 0}, {3, 1, 0}};
  lk.SyncActionsWithLoadCases();
  EXPECT_EQ(lk.actionLoadCases.size(), 2u);
  ASSERT_EQ(lk.actions.size(), 1u);
  EXPECT_EQ(lk.actions[0].einw, 1);
}

TEST(LKData, DefaultActions) {
  CLKData lk;
  lk.actions = {Action(7, 0, 0)};
  EXPECT_FALSE(lk.CreateDefaultActions());  // mode 3 with actions
  EXPECT_EQ(lk.actions.size(), 1u);

  lk.SetModus(1);
  lk.loadCases = {{1, 4, 0}};
  Choices().Expect("vereinfachte Kombinationsregeln können nicht generiert werden", IDOK);
  EXPECT_FALSE(lk.CreateDefaultActions());
  EXPECT_EQ(lk.actions[0].einw, 7);

  lk.loadCases = {{1, 1, 0}, {2, 3, 0}};
  lk.showLoadCaseColumn = false;
  ASSERT_TRUE(lk.CreateDefaultActions());
  ASSERT_EQ(lk.actions.size(), 3u);
  const auto& p = lk.actions[0];
  const auto& q = lk.actions[1];
  const auto& n = lk.actions[2];
  EXPECT_EQ(std::tie(p.einw, p.indexGruppe, p.indexGruppeHHHH, p.indexKategorie, p.indexKLED), std::make_tuple(1, 0, 0, 0, 0));
  EXPECT_EQ(std::tie(q.einw, q.indexGruppe, q.indexGruppeHHHH, q.indexKategorie, q.indexKLED), std::make_tuple(2, 1, 1, 0, 2));
  EXPECT_EQ(std::tie(n.einw, n.indexGruppe, n.indexGruppeHHHH, n.indexKategorie, n.indexKLED), std::make_tuple(3, 1, 1, 6, 3));
  EXPECT_TRUE(n.einwNichtAufteilen);
  EXPECT_EQ(p.lastfaelle, "1 ");
  EXPECT_EQ(n.lastfaelle, "2 ");
}

TEST(LKData, CheckActionsNamesTheFirstDuplicate) {
  CLKData lk;
  EXPECT_TRUE(lk.CheckActions());
  lk.actions = {Action(1, 0, 0), Action(2, 1, 1), Action(0, 0, 0), Action(0, 0, 0), Action(1, 1, 1)};
  Choices().Expect("Einwirkung 1 ist mehrfach definiert worden", IDOK);
  EXPECT_FALSE(lk.CheckActions());
}

TEST(LKData, DefaultsOfDurationAndSplitting) {
  const struct {
    int norm, group, category, kled;
    bool notSplit;
  } cases[] = {
      {3, 1, 8, 3, true},  {3, 1, 11, 3, false}, {3, 1, 2, 2, false}, {3, 0, 8, 0, true},
      {3, 3, 0, 4, false}, {3, 4, 0, 0, false},  {0, 1, 2, 1, false}, {0, 2, 6, 3, true},
      {0, 1, 7, 3, false}, {5, 1, 6, 3, false},  {1, 1, 8, 0, false}, {3, 1, 18, 0, false},
  };
  for (const auto& c : cases) {
    CLKData lk;
    lk.SetNorm(c.norm);
    std::vector<std::string> names;
    lk.GetCategories("veränderlich", names);  // the group the defaults refer to
    EXPECT_EQ(lk.GetDefaultKLED(c.group, c.category), c.kled) << c.norm << "/" << c.group << "/" << c.category;
    EXPECT_EQ(lk.GetDefaultNotSplit(c.category), c.notSplit) << c.norm << "/" << c.category;
  }
  std::vector<std::string> kled;
  CLKData::GetKLEDNames(kled);
  EXPECT_EQ(kled, (Strings{"ständig", "lang", "mittel", "kurz", "sehr kurz"}));
}

TEST(LKData, TitlesAndDescriptionsOfActions) {
  TestOwner pos;
  pos.lk.SetNorm(3);
  pos.lk.mitAlternativLasten = true;
  pos.lk.actions = {Action(1, 0, 0), Action(2, 1, 1, 2), Action(3, 3, 3, 0), Action(4, 17, 2, 1),
                    Action(5, 1, 1, 99)};
  Strings titles;
  pos.lk.BuildActionTitles(titles);
  // An index outside the offered groups or categories names nothing.
  EXPECT_EQ(titles, (Strings{"1: ständig", "2: veränderlich, Kat. C Versammlungsräume", "3: außergewöhnlich", "",
                             ""}));
  pos.lk.WriteData(pos.Input());
  EXPECT_EQ(pos.lk.actions[1].desc, "2: Kat. C Versammlungsräume");
  EXPECT_EQ(pos.lk.actions[2].desc, "3: Kat. A Wohnräume");
  EXPECT_EQ(pos.lk.actions[3].desc, "4: veränderlich");  // the kind of its group number
  EXPECT_EQ(pos.lk.actions[4].desc, "5: veränderlich");
  EXPECT_TRUE(pos.lk.HasAccidentalAction());
  EXPECT_TRUE(pos.lk.HasAlternativeAction());
  EXPECT_EQ(pos.lk.GetAction(2).indexKategorie, 2);
  EXPECT_EQ(pos.lk.GetAction(9).einw, 0);
}

// Every stored field, the factor set included, comes back from the document,
// but for psi2 of crane loads: it is written, and reading sets the
// generator's fixed value.
TEST(LKData, ElementRoundTrip) {
  TestOwner pos;
  CLKData& lk = pos.lk;
  lk.SetNorm(3);
  lk.SetModus(3);
  lk.mitAlternativLasten = true;
  lk.mitAlternativGruppen = true;
  lk.nachweisMitGammaInf = false;
  lk.schneeHoehe = 420.5;
  lk.psi2_kran = 0.9;
  lk.GInfFactor = CLKData::kGInfFactor15;
  lk.loadCases = {{1, 1, 0}, {2, 2, 0}, {3, 0, 0}, {0, 2, 0}};
  auto a = Action(2, 2, 2, 4);
  a.lastfaelle = "2 ";
  a.indexKLED = 3;
  a.einwNichtAufteilen = true;
  a.lastfallMax = 5;
  a.lastfallMin = 6;
  a.alternativgruppe = -1;
  a.readonly = true;
  a.maxmin = 1;
  a.indexLuda = 2;
  lk.actions = {Action(1, 0, 0), a, Action(0, 1, 1)};
  lk.results = {{"GZT", "1.35*(1)", "1.35*(G)", "", {}}, {"GZG", "1.00*(1)", "1.00*(1)", "Hinweis", {}}};
  lk.WriteData(pos.Input());
  EXPECT_EQ(lk.actions[1].alternativgruppe, 0);

  const TD_HANDLE el = TREEDOC_FindFirstChild(pos.Input(), "lastUeberlagerung");
  EXPECT_EQ(TREEDOC_GetInt(el, "version"), 2);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(el, "einwirkungen"), "einwirkung"),
                           "einw"),
            1);
  EXPECT_EQ(TREEDOC_GetDouble(el, "psi2_kran"), 0.9);
  const TD_HANDLE sb = TREEDOC_FindFirstChild(el, "sicherheitsbeiwerte");
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(sb, "gamma_g_unguenstig"), 1.35 * CLKData::kGInfFactor15);
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(sb, "gamma_g_2"), 1.2);
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(sb, "gamma_q_2"), 1.3);
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(sb, "gamma_q_dst2"), 1.25);

  CLKData back;
  back.psi2_kran = 0.5;
  back.ReadData(pos.Input());
  EXPECT_EQ(back.GetNorm(), 3);
  EXPECT_EQ(back.GetModus(), 3);
  EXPECT_EQ(back.version, 2);
  EXPECT_TRUE(back.mitAlternativLasten);
  EXPECT_TRUE(back.mitAlternativGruppen);
  EXPECT_FALSE(back.nachweisMitGammaInf);
  EXPECT_EQ(back.schneeHoehe, 420.5);
  EXPECT_EQ(back.psi2_kran, 0.77);
  EXPECT_EQ(back.GInfFactor, CLKData::kGInfFactor15);
  ASSERT_EQ(back.loadCases.size(), 2u);  // load cases with number or action 0 are not written
  EXPECT_EQ(back.loadCases[1].einw, 2);
  ASSERT_EQ(back.actions.size(), 2u);  // action 0 is not written
  const auto& b = back.actions[1];
  EXPECT_EQ(std::tie(b.einw, b.lastfaelle, b.indexGruppe, b.indexGruppeHHHH, b.indexKategorie, b.indexKLED,
                     b.einwNichtAufteilen, b.lastfallMax, b.lastfallMin, b.alternativgruppe, b.readonly, b.maxmin,
                     b.indexLuda),
            std::tie(a.einw, a.lastfaelle, a.indexGruppe, a.indexGruppeHHHH, a.indexKategorie, a.indexKLED,
                     a.einwNichtAufteilen, a.lastfallMax, a.lastfallMin, lk.actions[1].alternativgruppe,
                     a.readonly, a.maxmin, a.indexLuda));
  EXPECT_EQ(b.title, "2: veränderlich, alternativ, Kat. E Lagerräume");
  EXPECT_EQ(b.desc, "2: Kat. E Lagerräume");
  ASSERT_EQ(back.results.size(), 2u);
  EXPECT_EQ(back.results[0].regelUser, "1.35*(G)");
  EXPECT_EQ(back.results[1].desc, "Hinweis");
  EXPECT_FALSE(TREEDOC_HasAttr(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(el, "results"), "result"), "desc"));
  EXPECT_EQ(back.factors.rows.size(), 17u);
  EXPECT_EQ(back.factors.rows[13].psi2, 0.9);  // crane loads with the position's psi2
  EXPECT_EQ(back.factors.gamma_q_dst3, 1.0);

  // Written again, the element is there once.
  lk.WriteData(pos.Input());
  EXPECT_EQ(TREEDOC_FindNextChild(TREEDOC_FindFirstChild(pos.Input(), "lastUeberlagerung"), "lastUeberlagerung"), 0u);
}

TEST(LKData, MissingAndDamagedElement) {
  TestOwner pos;
  CLKData lk;
  lk.SetNorm(3);
  lk.schneeHoehe = 5;
  lk.ReadData(pos.Input());  // no element: only the norm changes
  EXPECT_EQ(lk.GetNorm(), 1);
  EXPECT_EQ(lk.schneeHoehe, 5);

  const TD_HANDLE el = TREEDOC_AddChildElement(pos.Input(), "lastUeberlagerung");
  TREEDOC_SetInt(el, "modus", 9);
  TREEDOC_SetString(el, "GInfFactor", "nan");
  TREEDOC_SetString(el, "schneeHoehe", "1e999");
  TREEDOC_SetInt(el, "lknorm", 77);
  const TD_HANDLE cases = TREEDOC_AddChildElement(el, "lastfaelle");
  const int lcs[][2] = {{1, 1}, {0, 1}, {10000, 1}, {2, 10000}, {3, 2}};
  for (const auto& c : lcs) {
    const TD_HANDLE e = TREEDOC_AddChildElement(cases, "lastfall");
    TREEDOC_SetInt(e, "lf", c[0]);
    TREEDOC_SetInt(e, "einw", c[1]);
  }
  const TD_HANDLE acts = TREEDOC_AddChildElement(el, "einwirkungen");
  for (int n : {1, 2000000000, 2}) TREEDOC_SetInt(TREEDOC_AddChildElement(acts, "einwirkung"), "einw", n);
  TREEDOC_SetInt(el, "version", 2);
  Choices().Expect("Lastfall 0: Nummer außerhalb 1..9999", IDOK);
  lk.ReadData(pos.Input());
  const std::string shown = Choices().Asked().back().text;
  EXPECT_NE(shown.find("Lastfall 10000: Nummer außerhalb 1..9999"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Einwirkung 10000: Nummer außerhalb 1..9999"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Einwirkung 2000000000: Nummer außerhalb 1..9999"), std::string::npos) << shown;
  EXPECT_EQ(lk.GetModus(), 3);
  EXPECT_EQ(lk.GetNorm(), 0);
  EXPECT_EQ(lk.GInfFactor, 1.0);
  EXPECT_EQ(lk.schneeHoehe, 0.0);
  EXPECT_EQ(lk.psi2_kran, 0.77);
  ASSERT_EQ(lk.loadCases.size(), 2u);
  ASSERT_EQ(lk.actions.size(), 2u);
  EXPECT_EQ(lk.actions[1].einw, 2);

  // An empty "einwirkungen" gets the default actions (which stay where
  // actions are not bound to load cases).
  TREEDOC_DeleteElement(acts);
  TREEDOC_DeleteElement(cases);
  lk.showLoadCaseColumn = false;
  lk.ReadData(pos.Input());
  EXPECT_EQ(lk.actions.size(), 3u);
}

// Documents of version 0 number groups and categories differently.
TEST(LKData, VersionZeroConversion) {
  const struct {
    int lknorm;
    bool alternatives;
    int group, index, category;
    int wantGroup, wantIndex, wantCategory;
    bool message;
  } cases[] = {
      {0, true, 7, 0, 4, 2, 2, 6, false},
      // A group-2 action without alternative loads on offer: the message,
      // and the group number and list index stay (an ordinary variable
      // action would change the combinations).
      {0, false, 7, 5, 4, 2, 5, 6, true},
      {0, false, 7, 1, 4, 2, 1, 6, true},
      {0, false, 0, 3, 1, 1, 1, 0, false},  // "indexGruppe" 3 stands for the group, which converts to 1
      {0, false, 13, 0, 2, 3, 2, 1, false},
      {0, false, 14, 0, 5, 4, 3, 0, false},
      {1, false, 2, 0, 5, 1, 1, 0, false},
      {0, false, 0, 0, 5, 0, 0, 0, false},
      {0, false, 20, 9, 3, 20, 9, 2, false},
      {0, false, 3, 0, 10, 1, 1, 10, false},
  };
  for (const auto& c : cases) {
    TestOwner pos;
    const TD_HANDLE el = TREEDOC_AddChildElement(pos.Input(), "lastUeberlagerung");
    TREEDOC_SetInt(el, "version", 0);
    TREEDOC_SetInt(el, "lknorm", c.lknorm);
    TREEDOC_SetInt(el, "mitAlternativLasten", c.alternatives ? 1 : 0);
    const TD_HANDLE e = TREEDOC_AddChildElement(TREEDOC_AddChildElement(el, "einwirkungen"), "einwirkung");
    TREEDOC_SetInt(e, "einw", 1);
    TREEDOC_SetInt(e, "indexGruppeHHHH", c.group);
    TREEDOC_SetInt(e, "indexGruppe", c.index);
    TREEDOC_SetInt(e, "indexKategorie", c.category);
    TREEDOC_SetInt(e, "indexKLED", 2);
    if (c.message) Choices().Expect("Beim Konvertieren der Einwirkungen ist ein Fehler", IDOK);
    CLKData lk;
    lk.ReadData(pos.Input());
    ASSERT_EQ(lk.actions.size(), 1u);
    const auto& a = lk.actions[0];
    EXPECT_EQ(a.indexGruppeHHHH, c.wantGroup) << c.group;
    EXPECT_EQ(a.indexGruppe, c.wantIndex) << c.group;
    EXPECT_EQ(a.indexKategorie, c.wantCategory) << c.group;
    EXPECT_EQ(a.indexKLED, c.wantGroup == 0 ? 0 : 2) << c.group;
    EXPECT_EQ(lk.version, 0);
  }
  // The same action in a version-2 document keeps its group.
  TestOwner pos;
  const TD_HANDLE el = TREEDOC_AddChildElement(pos.Input(), "lastUeberlagerung");
  TREEDOC_SetInt(el, "version", 2);
  const TD_HANDLE e = TREEDOC_AddChildElement(TREEDOC_AddChildElement(el, "einwirkungen"), "einwirkung");
  TREEDOC_SetInt(e, "einw", 1);
  TREEDOC_SetInt(e, "indexGruppe", 3);
  CLKData lk;
  lk.ReadData(pos.Input());
  EXPECT_EQ(lk.actions[0].indexGruppeHHHH, 3);
}

// Copies take every value; Cancel of the dialog restores through them.
TEST(LKData, AssignmentCopiesEveryValue) {
  CLKData data;
  data.SetNorm(3);
  data.actions = {Action(1, 0, 0)};
  data.actions[0].readonly = true;
  data.factors.gamma_q_dst2 = 1.25;
  CLKData backup;
  backup = data;
  EXPECT_FALSE(backup.IsInitialised());
  EXPECT_NE(backup.GetSession(), data.GetSession());

  data.checkFlags.fill(true);
  data.GInfFactor = CLKData::kGInfFactor15;
  data.noGammaPsi = data.readFactors = true;
  data.factors.gamma_q_dst2 = 9;
  data.actions[0].readonly = false;
  data.actions.push_back(Action(2, 1, 1));
  data.psi2_kran = 0.5;
  data = backup;
  EXPECT_EQ(data.checkFlags, CLKData().checkFlags);
  EXPECT_EQ(data.GInfFactor, 1.0);
  EXPECT_FALSE(data.noGammaPsi);
  EXPECT_FALSE(data.readFactors);
  EXPECT_EQ(data.factors.gamma_q_dst2, 1.25);
  ASSERT_EQ(data.actions.size(), 1u);
  EXPECT_TRUE(data.actions[0].readonly);
  EXPECT_EQ(data.psi2_kran, 0.77);
  EXPECT_TRUE(data.IsInitialised());

  // A copy made by construction has a session with the norm.
  const CLKData copy(data);
  EXPECT_TRUE(copy.IsInitialised());
  EXPECT_NE(copy.GetSession(), data.GetSession());
}

TEST(LKData, InvalidModeIsRefusedAndKept) {
  CLKData lk;
  lk.SetModus(2);
  Choices().Expect("CLKData::SetModus unzulässiger Modus vorgegeben", IDOK);
  lk.SetModus(7);
  EXPECT_EQ(lk.GetModus(), 2);
}

TEST(LKData, GenerateWithTheGenerator) {
  TestOwner pos;
  CLKData& lk = pos.lk;
  lk.SetNorm(3);
  lk.mitAlternativLasten = true;
  lk.checkFlags.fill(false);
  lk.checkFlags[0] = lk.checkFlags[10] = true;  // GZT and STR/GEO BS-P
  lk.loadCases = {{1, 1, 0}, {2, 2, 0}};
  lk.actions = {Action(1, 0, 0), Action(2, 1, 1, 0)};
  ASSERT_TRUE(lk.Generate());
  ASSERT_EQ(lk.results.size(), 4u);
  EXPECT_EQ(lk.results[0].art, "GZT ständig/vorübergehend");
  EXPECT_EQ(lk.results[0].regel, "1.35*(1) + 1.50*(2)");
  EXPECT_EQ(lk.results[1].regel, "1.00*(1) + 1.50*(2)");
  EXPECT_EQ(lk.results[2].art, "STR/GEO BS-P");
  EXPECT_EQ(lk.results[3].regelUser, "1.00*(1) + 1.50*(2)");

  // A category outside the group's list goes to the generator as the
  // first, and the action holds it from then on (what is stored is what
  // was combined).
  lk.actions[1].indexKategorie = 40;
  lk.actions[1].indexGruppe = 2;  // alternative, by the offered list
  lk.readFactors = true;
  ASSERT_TRUE(lk.Generate());
  EXPECT_EQ(lk.actions[1].indexKategorie, 0);
  EXPECT_EQ(lk.actions[1].indexGruppeHHHH, 2);
  lk.actions[1].indexKategorie = -3;
  ASSERT_TRUE(lk.Generate());
  EXPECT_EQ(lk.actions[1].indexKategorie, 0);
  EXPECT_EQ(lk.results[0].regel, "1.35*(1) + 1.50*(2)");
  EXPECT_EQ(lk.results[0].factors, (std::vector<double>{1.35, 1.5}));

  // An index outside the offered groups keeps the group number.
  lk.actions[1].indexGruppe = 40;
  ASSERT_TRUE(lk.Generate());
  EXPECT_EQ(lk.actions[1].indexGruppeHHHH, 2);

  // Without load cases nothing is formed, silently, and nothing old stays.
  lk.loadCases.clear();
  EXPECT_FALSE(lk.Generate());
  EXPECT_TRUE(lk.results.empty());

  // Load cases but no action: the message.
  lk.loadCases = {{1, 1, 0}};
  lk.actions.clear();
  lk.results.resize(2);
  Choices().Expect("Es ist keine Einwirkung definiert worden", IDOK);
  EXPECT_FALSE(lk.Generate());
  EXPECT_TRUE(lk.results.empty());

  lk.actions = {Action(1, 0, 0), Action(2, 1, 1), Action(1, 1, 1)};
  lk.results.resize(2);
  Choices().Expect("Einwirkung 1 ist mehrfach definiert worden", IDOK);
  EXPECT_FALSE(lk.Generate());
  EXPECT_TRUE(lk.results.empty());

  // A locked generation leaves everything as it is.
  lk.results.resize(2);
  lk.generationLocked = true;
  EXPECT_FALSE(lk.Generate());
  EXPECT_EQ(lk.results.size(), 2u);
}

TEST(LKData, ProtocolsGoIntoTheDocumentAndNoFileOfTheUserIsTouched) {
  const auto dir = pile::test::TempBase() / "projekt";
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  pile::test::WriteFile(dir / "COMBGEN_GammaPsi.rtf", "eigene Datei");
  pile::test::WriteFile(dir / "COMBGEN_KombRegeln.rtf", "eigene Datei");

  TestOwner pos;
  pos.lk.SetNorm(3);
  pos.lk.loadCases = {{1, 1, 0}};
  pos.lk.actions = {Action(1, 0, 0)};
  ASSERT_TRUE(pos.lk.Generate());
  pos.lk.WriteProtocols();
  const TD_HANDLE rtfFiles = TREEDOC_FindFirstChild(pos.Root(), "rtfFiles");
  std::string bytes(static_cast<size_t>(TREEDOC_GetBinDataLength(rtfFiles, "lastueberlagerung_kombRegeln")), '\0');
  ASSERT_GT(TREEDOC_GetBinData(rtfFiles, "lastueberlagerung_kombRegeln", bytes.data(), static_cast<int>(bytes.size())),
            0);
  EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(bytes.find("1.35*(1)"), std::string::npos);
  EXPECT_GT(TREEDOC_GetBinDataLength(rtfFiles, "lastueberlagerung_gammaPsi"), 0);
  EXPECT_EQ(pile::test::ReadFile(dir / "COMBGEN_GammaPsi.rtf"), "eigene Datei");
  EXPECT_EQ(pile::test::ReadFile(dir / "COMBGEN_KombRegeln.rtf"), "eigene Datei");

  // The temporary folder is TMPDIR's, /tmp where it names no folder. One
  // that takes no folder of the program's own (a name too long for any
  // file in it) leaves no protocol of an earlier run, a line in the log,
  // and says which folder and why; the rest goes on.
  const char* tmp = std::getenv("TMPDIR");
  const std::string saved = tmp ? tmp : "";
  pos.lk.writeRulesProtocol = false;
  setenv("TMPDIR", (dir / "fehlt").c_str(), 1);
  EXPECT_EQ(pos.lk.WriteProtocols(), "");
  EXPECT_GT(TREEDOC_GetBinDataLength(rtfFiles, "lastueberlagerung_gammaPsi"), 0);
  std::filesystem::path deep = dir;
  while (deep.string().size() + 201 < 4090) deep /= std::string(200, 't');
  deep /= std::string(4090 - deep.string().size() - 1, 't');
  std::filesystem::create_directories(deep);
  setenv("TMPDIR", deep.c_str(), 1);
  const std::string missing = pos.lk.WriteProtocols();
  if (tmp) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(missing, "ein Protokoll der Lastüberlagerung kann im temporären Ordner " + deep.string() +
                         " nicht angelegt werden: " + pile::process::ErrorText(ENAMETOOLONG));
  EXPECT_FALSE(TREEDOC_HasAttr(rtfFiles, "lastueberlagerung_gammaPsi"));
  EXPECT_TRUE(TREEDOC_HasAttr(rtfFiles, "lastueberlagerung_kombRegeln"));
  EXPECT_NE(pile::test::ReadFile(pile::test::TempBase() / "user" / "pile.log").find("lastueberlagerung_gammaPsi"),
            std::string::npos);
  std::filesystem::current_path(previous);
}

}  // namespace
