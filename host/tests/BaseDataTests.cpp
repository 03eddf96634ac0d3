// The position data base: defaults, variables, colours, the start page,
// annotations and the highlighting of sketch elements.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "host/tests/BaseTestPosition.h"
#include "host/PositionWindows.h"
#include "host/tests/RecordingDrawer.h"
#include "foundation/Settings.h"

using pile::test::TestPosition;

namespace {

// Checks the position base class piece by piece through TestPosition, without running a solver.
// Each test builds its own position, but the settings, the colour table and the installed drawer
// are shared by the process, so a test that turns a settings switch on turns it off again at its
// end. The drawing tests install a recorder as the drawer and pass its address as the canvas, then
// compare the recorded calls with the expected ones.
TEST(BaseDataTest, NewPositionAndDefaults) {
  TestPosition pos;
  EXPECT_EQ(pos.m_nResultCode, -1);
  EXPECT_EQ(pos.m_nPage, 1);
  EXPECT_EQ(pos.m_nDrawnResultCode, -1);
  EXPECT_EQ(pos.m_hDoc, 0u);
  EXPECT_EQ(pos.m_VarDef.GetReport(), &pos.m_eTxtData);
  EXPECT_EQ(pos.m_eTxtData.GetOwner(), &pos);
  EXPECT_EQ(pos.m_LKData.GetOwner(), &pos);
  EXPECT_EQ(pos.m_eTxtData.IsEmpty(), 1);

  // Each field gets a value that differs from its default, so that the reset below can be seen.
  pos.m_VarDef.AddEntry(CVarDef::MakeVariable("h", "", "", CDouble(1.0), 0));
  pos.m_nResultCode = 0x100;
  pos.m_strResultMessage = "alt";
  pos.m_nPage = 4;
  pos.m_strFreeText = "frei";
  pos.m_strComment = "bleibt";
  pos.SetDefaults();
  EXPECT_EQ(pos.m_nResultCode, -1);
  EXPECT_EQ(pos.m_strResultMessage, "");
  EXPECT_EQ(pos.m_VarDef.GetCount(), 0);
  EXPECT_EQ(pos.m_nPage, 1);
  EXPECT_EQ(pos.m_strFreeText, "");
  // The comment is not part of the reset. Code that wants an entirely blank position has to clear
  // it separately.
  EXPECT_EQ(pos.m_strComment, "bleibt");
  EXPECT_EQ(pos.m_Parser.GetParent(), &g_Parser);
}

TEST(BaseDataTest, UpdateVariablesPublishesTheDefinitions) {
  TestPosition pos;
  pos.SetDefaults();
  pos.m_VarDef.AddEntry(CVarDef::MakeVariable("h", "Höhe", "m", CDouble(2.0), 0));
  // The part before the backslash does not become part of the variable's name: the entry is
  // published as "b". Its value is an expression, evaluated with h = 2 to 6.
  pos.m_VarDef.AddEntry(CVarDef::MakeVariable("Geometrie\\b", "", "", CDouble("h*3"), 0));
  // Set directly in the parser and missing from m_VarDef, so it must vanish: the parser's
  // variables are rebuilt from the definitions, not merged with them.
  pos.m_Parser.SetVariable("alt", "", "", 1.0);
  pos.UpdateVariables();
  EXPECT_EQ(pos.m_Parser.FindVariable("alt"), nullptr);
  ASSERT_NE(pos.m_Parser.FindVariable("b"), nullptr);
  EXPECT_DOUBLE_EQ(pos.m_Parser.FindVariable("b")->value, 6.0);
  CDouble v("b+h");
  // The expression can only resolve b and h through this position's parser; 6 + 2 gives 8.
  v.SetParser(&pos.m_Parser);
  EXPECT_DOUBLE_EQ(v.GetValue(), 8.0);
}

TEST(BaseDataTest, LastRefreshWinsTheSharedColours) {
  TestPosition a;
  g_RegSettings().SetInt("", "rgb4", 0x112233);
  // Constructing a position already refreshes the shared table, so b brings in the new colour
  // while a keeps the copy it took earlier.
  TestPosition b;
  EXPECT_EQ(g_SchemeColors[10], 0x112233u);
  EXPECT_EQ(a.m_ColorScheme[10], 0xFF5A5Au);
  a.UpdateColorScheme();
  EXPECT_EQ(a.m_ColorScheme[10], 0x112233u);
  g_RegSettings().SetInt("", "rgb4", 0x445566);
  a.UpdateColorScheme();
  EXPECT_EQ(g_SchemeColors[10], 0x445566u);
  // A refresh by a changes the shared table and a's own copy. Other living positions keep their
  // old colours until they refresh themselves.
  EXPECT_EQ(b.m_ColorScheme[10], 0x112233u);
}

TEST(BaseDataTest, StartPage) {
  TestPosition pos;
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  pos.m_hDoc = doc;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetInt(root, "bJustLoaded", 1);
  // The page is remembered for the document in m_hDoc, so the handle has to be set first.
  pos.SetCurrentTab(4);
  // The call has a side effect: it removes the mark, which is why the same call two lines further
  // down gives 4 instead of 2.
  EXPECT_EQ(pos.GetStartTab(2), 2);  // just loaded: the default page, the mark goes
  EXPECT_FALSE(TREEDOC_HasAttr(root, "bJustLoaded"));
  EXPECT_EQ(pos.GetStartTab(2), 4);  // then the page remembered for the document
  pos.m_hDoc = TREEDOC_CreateDoc("");
  EXPECT_EQ(pos.GetStartTab(2), 2);  // another document: nothing remembered

  pos.m_hDoc = doc;
  TREEDOC_SetInt(root, "bJustLoaded", 1);
  g_RegSettings().SetInt("", "bAlwayseTxtTab", 1);
  // The setting outranks both the mark and the remembered page 4. It is decided before the mark is
  // looked at, so the mark survives for a later call.
  EXPECT_EQ(pos.GetStartTab(2), 0);
  EXPECT_TRUE(TREEDOC_HasAttr(root, "bJustLoaded"));
  g_RegSettings().SetInt("", "bAlwayseTxtTab", 0);
  TREEDOC_CloseDoc(doc);
}

TEST(BaseDataTest, Annotations) {
  TestPosition pos;
  pos.SetAnnotation(1, "Einstellungen prüfen");
  std::string text = "x";
  pos.GetAnnotation(1, &text);
  EXPECT_EQ(text, "Einstellungen prüfen");
  // An unknown number empties the output string; the text from the call before does not stay in
  // it.
  pos.GetAnnotation(7, &text);
  EXPECT_EQ(text, "");
  pos.SetAnnotation(7, "nirgends");
  // Writing to an unknown number is ignored and adds no entry. The two are those TestPosition sets
  // up in its constructor.
  EXPECT_EQ(pos.m_Annotations.size(), 2u);
  // Replaces the whole table, so the two earlier entries are gone.
  pos.InitAnnotations({{5, "resu", "a"}});
  ASSERT_EQ(pos.m_Annotations.size(), 1u);
  EXPECT_EQ(pos.m_Annotations[0].key, "resu");
}

TEST(BaseDataTest, PrefaceTitleAndPresence) {
  TestPosition pos;
  EXPECT_EQ(pos.GetVarDefTabTitle(), "Vortexttabelle");
  EXPECT_EQ(pos.HasVortext(), 0);
  const auto e = [] { return CVarDef::MakeVariable("h", "", "", CDouble(0.0), 0); };
  pos.m_VarDef.AddEntry(e());
  EXPECT_EQ(pos.HasVortext(), 1);
  // The switch changes which source counts: with it off the variable definitions decide, with it
  // on only the report does. The definition added above therefore no longer helps.
  g_RegSettings().SetInt("", "beTXT", 1);
  EXPECT_EQ(pos.GetVarDefTabTitle(), "eTXT Vortext");
  EXPECT_EQ(pos.HasVortext(), 0);  // the report is empty
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  // The element has neither attributes nor children; its presence alone makes the report count as
  // not empty.
  pos.m_eTxtData.ReadData(TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "eTXT"));
  EXPECT_EQ(pos.HasVortext(), 1);
  g_RegSettings().SetInt("", "beTXT", 0);
  TREEDOC_CloseDoc(doc);
}

TEST(BaseDataTest, HighlightRestoresThePreviousElement) {
  RecordingDrawer rec;
  ScopedDrawer drawn(&rec);
  TestPosition pos;
  auto* canvas = reinterpret_cast<CPlotCanvas2D*>(&rec);
  // This call is not remembered either: otherwise the next one would first restore element 3, and
  // the expected list would begin with that.
  pos.HighlightGraphItem(nullptr, 3, false, 0x111111);  // no control: nothing
  EXPECT_TRUE(rec.styled.empty());
  pos.HighlightGraphItem(canvas, 3, false, 0xC04040);
  pos.HighlightGraphItem(canvas, 3, true, 0xC04040);
  // The colour 0 passed here is not used for restoring; the record shows 0xC04040 from the earlier
  // calls. Highlighting hands the drawer the same colour with its first and last byte exchanged,
  // 0x4040C0.
  pos.HighlightGraphItem(canvas, 0, false, 0);
  const std::vector<std::array<int, 4>> expected = {
      {3, 0x4040C0, 1, 3},                    // highlighted
      {3, 0xC04040, 0, 3}, {3, 0x4040C0, 1, 0},  // restored, then highlighted filled
      {3, 0xC04040, 0, 0},                    // element 0 only restores
  };
  EXPECT_EQ(rec.styled, expected);
  // Element 0 does not overwrite what is remembered: the number and the fill flag still come from
  // the second highlighting.
  EXPECT_EQ(pos.m_nHighlightItem, 3);
  EXPECT_TRUE(pos.m_bHighlightFlag);
}

}  // namespace

TEST(BaseDataTest, ComputeAxisStepsFollowsTheStepRuleAndStaysBounded) {
  struct Case {
    double a, b;
    int c;
    std::vector<double> expected;
  } cases[] = {
      {0, 10, 4, {0, 2.5, 5, 7.5, 10}},                             // step 10 halved to 2.5
      {0, 10, 5, {0, 1.25, 2.5, 3.75, 5, 6.25, 7.5, 8.75, 10}},   // and once more
      {-3, 7, 4, {-2.5, 0, 2.5, 5, 7.5}},                          // ends rounded inwards by the rule
      {0.2, 0.9, 3, {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875}},  // a step of 1 halved thrice
      {5, 5, 5, {5}},                                              // no range: the single value
      {10, 0, 4, {0, 2.5, 5, 7.5, 10}},                             // b < a: swapped
  };
  for (const Case& c : cases) {
    std::vector<double> out;
    CBaseData::ComputeAxisSteps(c.a, c.b, c.c, &out);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(out.size(), c.expected.size()) << c.a << " " << c.b;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-12) << c.a << " " << c.b;
  }
  std::vector<double> out;
  CBaseData::ComputeAxisSteps(NAN, 1, 5, &out);
  EXPECT_TRUE(out.empty());
  CBaseData::ComputeAxisSteps(0, INFINITY, 5, &out);
  EXPECT_TRUE(out.empty());
  // Halving until a billion intervals are reached would fill memory; the limit is 10000 steps,
  // thus 10001 values.
  CBaseData::ComputeAxisSteps(0, 1, 1000000000, &out);
  EXPECT_LE(out.size(), 10001u);
  CBaseData::ComputeAxisSteps(-1e300, 1e300, 5, &out);
  EXPECT_LE(out.size(), 10001u);
}

TEST(BaseDataTest, StatusTextsMenusAndMarksGoToTheDrawerWhenThereIsACanvas) {
  RecordingDrawer rec;
  ScopedDrawer drawn(&rec);
  TestPosition pos;
  auto* canvas = reinterpret_cast<CPlotCanvas2D*>(&rec);
  pos.ShowCalcRunning(nullptr);
  pos.DrawDirectedMark(canvas, 0, 0, 1, 0, 0);  // kind 0: nothing
  // Covers both calls above: the one without a canvas and the one with kind 0.
  EXPECT_TRUE(rec.calls.empty());
  pos.ShowCalcRunning(canvas);
  pos.ShowNoResults(canvas);
  pos.DrawDirectedMark(canvas, 0, 0, 1, 2, 90);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"status Position wird gerechnet... einen Moment bitte...",
                                                 "status Es liegen keine Rechenergebnisse vor...", "mark 2"}));
}
