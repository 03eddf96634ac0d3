// The wall's named results: parsing "result" and the tables of the results
// page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/PileData.h"
#include "host/PileResults.h"
#include "platform/docstore/TREEDOC.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Builds an in-memory result tree, parses it into a ResultArea and compares the fields and the
// display rows. Each test runs on a new document: it writes attributes through Result() and
// Child(), hands the root to ResultArea::Parse, then looks entries up with Find() or Codes().
// Parse takes the root and not the "result" element, because the form of the geometry rows also
// depends on "input/steu". Two tests leave this path: one calls AddEntry directly, the other goes
// through CPileData::ReadResults.
class PileResults : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = TREEDOC_CreateDoc("");
    root = TREEDOC_GetRootElement(doc);
  }
  void TearDown() override { TREEDOC_CloseDoc(doc); }

  // Finds or creates, so repeated calls in a test write to the same "result" element. A test that
  // never calls it leaves the tree without one, which is a case of its own.
  TD_HANDLE Result() {
    TD_HANDLE r = TREEDOC_FindFirstChild(root, "result");
    return r ? r : TREEDOC_AddChildElement(root, "result");
  }
  // Finds or creates like Result(), so a second call with the same name returns the existing
  // element and the test can overwrite its attributes.
  TD_HANDLE Child(TD_HANDLE parent, const char* name) {
    TD_HANDLE e = TREEDOC_FindFirstChild(parent, name);
    return e ? e : TREEDOC_AddChildElement(parent, name);
  }
  // Returns the first entry with this code, or nullptr if there is none. The pointer refers into
  // area.entries, so it must not be used after the area is parsed again or gets another entry.
  static const ResultEntry* Find(const ResultArea& area, int code) {
    for (const ResultEntry& e : area.entries)
      if (e.code == code) return &e;
    return nullptr;
  }
  // Keeps the order of the entries, so a comparison checks both which entries exist and their
  // sequence.
  static std::vector<int> Codes(const ResultArea& area) {
    std::vector<int> codes;
    for (const ResultEntry& e : area.entries) codes.push_back(e.code);
    return codes;
  }

  TD_HANDLE doc = 0;
  TD_HANDLE root = 0;
};

// The area is filled with stale values first, so the test shows that Parse resets an area even
// when it finds nothing to read. Without that reset, results of an earlier calculation would stay
// on display.
TEST_F(PileResults, NoResultElementLeavesAnEmptyArea) {
  ResultArea area;
  area.message = "old";
  area.t_cal = 3.0;
  area.sigma_d = 7.0;
  area.profilName = "Z 700x440x12";
  area.AddEntry(0x100, "Geometrie", {}, 520, true, "");
  area.Parse(root);
  EXPECT_TRUE(area.entries.empty());
  EXPECT_EQ(area.message, "");
  EXPECT_EQ(area.t_cal, 0.0);
  EXPECT_EQ(area.sigma_d, 0.0);
  EXPECT_EQ(area.profilName, "");
}

// Rounding applies to the shown text alone: 4.126 appears as "4.13 m" while the field keeps 4.126.
// The combination is cut and not rounded, so 3.9 appears as "3" and the field stays 3.9. There is
// no "input" element here, which gives the plain four-row form.
TEST_F(PileResults, GeometryRowsWithTwoDecimalsAndTheIntegerPartOfTheCombination) {
  TD_HANDLE g = Child(Result(), "geometrie");
  TREEDOC_SetDouble(g, "t_cal", 4.126);
  TREEDOC_SetDouble(g, "delta_t", 0.5);
  TREEDOC_SetDouble(g, "t_ges", 4.75);
  TREEDOC_SetDouble(g, "massgebende_LK", 3.9);
  ResultArea area;
  area.Parse(root);
  const ResultEntry* e = Find(area, 0x100);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->title, "Geometrie");
  EXPECT_EQ(e->icon, 520);
  EXPECT_TRUE(e->visible);
  EXPECT_EQ(e->rows, (Rows{{"Rechnerische Einbindetiefe", "4.13 m"},
                           {"Rammtiefenzuschlag", "0.50 m"},
                           {"Gesamtlänge", "4.75 m"},
                           {"Maßgebende Lastkombination", "3"}}));
  EXPECT_DOUBLE_EQ(area.t_cal, 4.126);
  EXPECT_DOUBLE_EQ(area.massgebende_LK, 3.9);
}

// A check names the given embedment, and where the wall is at least as
// long as it needs, the needed one and the reserve below it, as the report
// does; a wall shorter than needed has its toe in the given length (a free
// support none of its own, one without equilibrium none at all) and the
// design's t_cal and Δt that make the needed length, and what is missing.
TEST_F(PileResults, GeometryRowsOfACheckNameTheGivenAndTheNeededEmbedment) {
  const struct Case {
    const char* what;
    int system;
    double tCal, deltaT, tGes, needed;  // needed < 0: not written
    Rows rows;
    // Defaults to false, so just the last case has to name it.
    bool noEquilibrium = false;
  } cases[] = {
      {"at the needed length", 3, 2.59, 0.09, 2.68, 2.68,
       {{"Vorhandene Einbindetiefe", "2.68 m"}, {"Rechnerische Einbindetiefe", "2.59 m"}, {"Rammtiefenzuschlag", "0.09 m"},
        {"Erforderliche Einbindetiefe", "2.68 m"}, {"Reserve unter der erforderlichen Einbindetiefe", "0.00 m"},
        {"Maßgebende Lastkombination", "2"}}},
      {"longer", 1, 1.54, 0.0, 3.0, 1.54,
       {{"Vorhandene Einbindetiefe", "3.00 m"}, {"Rechnerische Einbindetiefe", "1.54 m"}, {"Rammtiefenzuschlag", "0.00 m"},
        {"Erforderliche Einbindetiefe", "1.54 m"}, {"Reserve unter der erforderlichen Einbindetiefe", "1.46 m"},
        {"Maßgebende Lastkombination", "2"}}},
      {"shorter", 3, 2.1, 0.4, 2.5, 2.68,
       {{"Vorhandene Einbindetiefe", "2.50 m"}, {"Rechnerischer Fußpunkt in der vorhandenen Länge", "2.10 m"},
        {"Rammtiefenzuschlag dort", "0.40 m"}, {"Bemessung: rechnerische Einbindetiefe", "2.59 m"},
        {"Bemessung: Rammtiefenzuschlag", "0.09 m"}, {"Erforderliche Einbindetiefe", "2.68 m"}, {"Es fehlen", "0.18 m"},
        {"Maßgebende Lastkombination", "2"}}},
      {"shorter free support", 1, 1.2, 0.0, 1.2, 1.54,
       {{"Vorhandene Einbindetiefe", "1.20 m"}, {"Rammtiefenzuschlag", "0.00 m"},
        {"Bemessung: rechnerische Einbindetiefe", "1.54 m"}, {"Bemessung: Rammtiefenzuschlag", "0.00 m"},
        {"Erforderliche Einbindetiefe", "1.54 m"}, {"Es fehlen", "0.34 m"}, {"Maßgebende Lastkombination", "2"}}},
      {"none needed within reach", 3, 2.1, 0.4, 2.5, -1.0,
       {{"Vorhandene Einbindetiefe", "2.50 m"}, {"Rechnerischer Fußpunkt in der vorhandenen Länge", "2.10 m"},
        {"Rammtiefenzuschlag dort", "0.40 m"}, {"Erforderliche Einbindetiefe", "nicht erreichbar"},
        {"Maßgebende Lastkombination", "2"}}},
      // No equilibrium in the given length: no toe of its own.
      {"no equilibrium", 3, 2.59, 0.09, 0.8, 2.68,
       {{"Vorhandene Einbindetiefe", "0.80 m"}, {"Rechnerischer Fußpunkt in der vorhandenen Länge", "keine Gleichgewichtslage"},
        {"Bemessung: rechnerische Einbindetiefe", "2.59 m"}, {"Bemessung: Rammtiefenzuschlag", "0.09 m"},
        {"Erforderliche Einbindetiefe", "2.68 m"}, {"Es fehlen", "1.88 m"}, {"Maßgebende Lastkombination", "2"}},
       true},
  };
  // With berart 1 the geometry entry takes the longer form of a check. The element lies outside
  // "result", so it survives the deletion at the start of each case and the handle can be reused.
  const TD_HANDLE steu = Child(Child(root, "input"), "steu");
  TREEDOC_SetInt(steu, "berart", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the previous case wrote. Attributes such as t_fehlt or ohne_gleichgewicht are
    // written just for some cases and would otherwise leak into the next one's rows. Result()
    // creates the element on the first pass, so there is one to delete each time.
    TREEDOC_DeleteElement(Result());
    const TD_HANDLE g = Child(Result(), "geometrie");
    // System 1 is the free support: when its wall is too short, the row for the toe in the given
    // length is left out, whereas system 3 shows it.
    TREEDOC_SetInt(steu, "system", c.system);
    TREEDOC_SetDouble(g, "t_cal", c.tCal);
    TREEDOC_SetDouble(g, "delta_t", c.deltaT);
    TREEDOC_SetDouble(g, "t_ges", c.tGes);
    // As the solver writes it: the needed length, the design that makes
    // it, and the verdict on the length.
    if (c.needed >= 0.0) {
      TREEDOC_SetDouble(g, "t_erforderlich", c.needed);
      // Both parts must add up to the needed length: 2.59 + 0.09 = 2.68 for system 3, and 1.54 +
      // 0.00 = 1.54 for system 1.
      TREEDOC_SetDouble(g, "t_cal_erforderlich", c.system == 1 ? c.needed : 2.59);
      TREEDOC_SetDouble(g, "delta_t_erforderlich", c.system == 1 ? 0.0 : 0.09);
      // Exactly one of the two attributes is written. Equal lengths count as long enough, so 2.68
      // against 2.68 writes a reserve of 0 and its row reads "0.00 m". A length of 2.50 writes
      // 0.18 as missing instead.
      if (c.tGes >= c.needed) TREEDOC_SetDouble(g, "t_reserve", c.tGes - c.needed);
      else TREEDOC_SetDouble(g, "t_fehlt", c.needed - c.tGes);
    }
    // Written just when it applies, so the other cases also cover the attribute being absent.
    if (c.noEquilibrium) TREEDOC_SetInt(g, "ohne_gleichgewicht", 1);
    TREEDOC_SetDouble(g, "massgebende_LK", 2);
    ResultArea area;
    area.Parse(root);
    const ResultEntry* e = Find(area, 0x100);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rows, c.rows);
  }
}

// A row depends on the attribute being present, not on its value: Zielverdrehung still gets its
// row although it shows as zero. Values that were not written get no row, and their fields read 0.
TEST_F(PileResults, ChecksShowOnlyWrittenValuesAndZeroTheOthers) {
  TD_HANDLE n = Child(Result(), "nachweise");
  TREEDOC_SetDouble(n, "SummeMomente_aktiv", 120.0);
  TREEDOC_SetDouble(n, "SummeQuerkraefte_passiv", -35.25);
  TREEDOC_SetDouble(n, "Zielverdrehung", -0.001);  // rounds to zero: no sign
  TREEDOC_SetDouble(n, "Ausnutzung", 0.875);
  ResultArea area;
  area.Parse(root);
  const ResultEntry* e = Find(area, 0x200);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->title, "Nachweise");
  EXPECT_EQ(e->rows, (Rows{{"Summe Momente aktiv", "120.00 kNm"},
                           {"Summe Querkräfte passiv", "-35.25 kN"},
                           {"Zielverdrehung", "0.00 m*rad"},
                           {"Ausnutzung", "0.88"}}));
  EXPECT_EQ(area.SummeMomente_aktiv, 120.0);
  EXPECT_EQ(area.SummeMomente_passiv, 0.0);
  EXPECT_EQ(area.SummeVerdrehung_aktiv, 0.0);
  EXPECT_EQ(area.Ausnutzung, 0.875);
}

// The element alone is enough for an entry, even with no rows to show. "trag" behaves differently
// and needs a value other than zero.
TEST_F(PileResults, ChecksWithoutAttributesGiveAnEntryWithoutRows) {
  Child(Result(), "nachweise");
  ResultArea area;
  area.Parse(root);
  const ResultEntry* e = Find(area, 0x200);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->rows.empty());
  for (double v : {area.SummeMomente_aktiv, area.SummeMomente_passiv, area.SummeQuerkraefte_aktiv,
                   area.SummeQuerkraefte_passiv, area.Zielverdrehung, area.SummeVerdrehung_aktiv,
                   area.SummeVerdrehung_passiv, area.Ausnutzung})
    EXPECT_EQ(v, 0.0);
}

// The utilisation is not written here, yet its row appears as "0.00". The profile entry has a
// fixed set of four rows, unlike the checks, which drop missing values.
TEST_F(PileResults, ProfileRowsAreAlwaysShown) {
  TD_HANDLE p = Child(Result(), "profil");
  TREEDOC_SetString(p, "name", "Z 700x440x12");
  TREEDOC_SetDouble(p, "sigma_d", 180.456);
  TREEDOC_SetDouble(p, "sigma_rd", 217.0);
  ResultArea area;
  area.Parse(root);
  const ResultEntry* e = Find(area, 0x300);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->rows, (Rows{{"Profil", "Z 700x440x12"},
                           {"Design-Spannung", "180.46 N/mm²"},
                           {"Design-Widerstand", "217.00 N/mm²"},
                           {"Ausnutzung", "0.00"}}));
  EXPECT_EQ(area.profilName, "Z 700x440x12");
}

// The value decides here, not its presence: bhd is written as 0 and gets no row. Negative values
// do count, so the sum of -3 is shown.
TEST_F(PileResults, BearingCapacityRowsOnlyForNonZeroValues) {
  TD_HANDLE t = Child(Result(), "trag");
  TD_HANDLE h = Child(t, "horizontal");
  TD_HANDLE v = Child(t, "vertikal");
  TREEDOC_SetDouble(h, "bhd", 0.0);
  TREEDOC_SetDouble(h, "ephd", 55.5);
  TREEDOC_SetDouble(v, "nach_oben", 12.0);
  TREEDOC_SetDouble(v, "summe", -3.0);
  ResultArea area;
  area.Parse(root);
  const ResultEntry* e = Find(area, 0x400);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->title, "Tragfähigkeit");
  // The labels are compared character by character, including the two spaces before "(vertikal)"
  // in the second row.
  EXPECT_EQ(e->rows, (Rows{{"Ephd (horizontal)", "55.50 kN/m"},
                           {"Summe Fk_nach oben  (vertikal)", "12.00 kN/m"},
                           {"Summe (vertikal)", "-3.00 kN/m"}}));
}

// A passive check of a wall shorter than needed shows its utilisation
// above 1 and, beside it, how it was found and what is missing.
TEST_F(PileResults, APassiveCheckOfAShortWallSaysHowItsUtilisationWasFound) {
  TD_HANDLE h = Child(Child(Result(), "trag"), "horizontal");
  const std::string why = "Ausnutzung = erforderliche / vorhandene Einbindetiefe; in der vorgegebenen Einbindetiefe keine "
                          "Gleichgewichtslage; erforderlich t_cal = 2.69 m, es fehlen 1.89 m";
  // Matches the text above: the given length is 2.69 - 1.89 = 0.80 m, and 2.69 / 0.80 = 3.3625,
  // shown as "3.36".
  TREEDOC_SetDouble(h, "ausnutzung", 3.3625);
  TREEDOC_SetString(h, "grund", why.c_str());
  ResultArea area;
  area.Parse(root);
  const ResultEntry* e = Find(area, 0x400);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->rows, (Rows{{"Ausnutzung (horizontal)", "3.36"}, {"Hinweis (horizontal)", why}}));
}

// With no row left to show, the whole entry is dropped, although both child elements exist.
TEST_F(PileResults, BearingCapacityWithOnlyZerosGivesNoEntry) {
  TD_HANDLE t = Child(Result(), "trag");
  TREEDOC_SetDouble(Child(t, "horizontal"), "bhd", 0.0);
  TREEDOC_SetDouble(Child(t, "vertikal"), "gk", 0.0);
  ResultArea area;
  area.Parse(root);
  EXPECT_TRUE(area.entries.empty());
}

// The group entry 0x500 comes after its parts and carries no rows of its own. A part without a
// value other than zero gives no entry, so agd = 0 leaves 0x510 out.
TEST_F(PileResults, DeepSlipJointWithOnlyPullOutGivesItsEntryThenTheGroup) {
  TD_HANDLE tgf = Child(Result(), "tgf");
  TD_HANDLE h = Child(tgf, "herausziehen");
  TREEDOC_SetDouble(h, "ad", 210.0);
  TREEDOC_SetDouble(h, "td", 300.0);
  TREEDOC_SetDouble(h, "ausnutzung", 0.7);
  TREEDOC_SetDouble(Child(tgf, "ankerkraft"), "agd", 0.0);
  ResultArea area;
  area.Parse(root);
  EXPECT_EQ(Codes(area), (std::vector<int>{0x530, 0x500}));
  // The title holds a single backslash between the group's title and the part's own name; the
  // second one is the C++ escape.
  EXPECT_EQ(area.entries[0].title, "Tiefe Gleitfuge\\Herausziehen");
  EXPECT_EQ(area.entries[0].icon, 520);
  EXPECT_EQ(area.entries[0].rows, (Rows{{"Design-Beanspruchung", "210.00 kN"},
                                        {"Design-Widerstand", "300.00 kN"},
                                        {"Ausnutzung", "0.70"}}));
  EXPECT_EQ(area.entries[1].title, "Tiefe Gleitfuge");
  EXPECT_EQ(area.entries[1].icon, 519);
  EXPECT_TRUE(area.entries[1].rows.empty());
}

// A utilisation just above 1 shows that it exceeds 1 in every entry that
// has one, never "1.00".
TEST_F(PileResults, AUtilisationJustAboveOneShowsAboveOne) {
  TD_HANDLE r = Result();
  TREEDOC_SetDouble(Child(r, "nachweise"), "Ausnutzung", 1.0008);
  TREEDOC_SetDouble(Child(r, "profil"), "ausnutzung", 1.0004);
  TREEDOC_SetDouble(Child(Child(r, "trag"), "horizontal"), "ausnutzung", 1.0008);
  TREEDOC_SetDouble(Child(Child(r, "tgf"), "herausziehen"), "ausnutzung", 0.9996);
  ResultArea area;
  area.Parse(root);
  EXPECT_EQ(Find(area, 0x200)->rows, (Rows{{"Ausnutzung", "1.001"}}));
  // The profile entry also lists its other rows, so just the last one, the utilisation, is
  // compared.
  EXPECT_EQ(Find(area, 0x300)->rows.back(), (std::vector<std::string>{"Ausnutzung", "1.0004"}));
  EXPECT_EQ(Find(area, 0x400)->rows, (Rows{{"Ausnutzung (horizontal)", "1.001"}}));
  EXPECT_EQ(Find(area, 0x530)->rows, (Rows{{"Ausnutzung", "1.00"}}));
}

TEST_F(PileResults, EveryElementGivesTheEntriesInTheirOrder) {
  TD_HANDLE r = Result();
  Child(r, "geometrie");
  Child(r, "nachweise");
  Child(r, "profil");
  // "trag" and the parts of "tgf" need a value other than zero to appear, whereas the three
  // elements above give entries without any attribute.
  TREEDOC_SetDouble(Child(Child(r, "trag"), "horizontal"), "bhd", 1.0);
  TD_HANDLE tgf = Child(r, "tgf");
  TREEDOC_SetDouble(Child(tgf, "ankerkraft"), "amqd", 99.0);
  TREEDOC_SetDouble(Child(tgf, "materialversagen"), "rmd", 5.0);
  TREEDOC_SetDouble(Child(tgf, "herausziehen"), "td", 6.0);
  ResultArea area;
  area.Parse(root);
  // The group code 0x500 stands last although it is smaller than the codes of its parts, so the
  // entries are not sorted by code.
  EXPECT_EQ(Codes(area), (std::vector<int>{0x100, 0x200, 0x300, 0x400, 0x510, 0x520, 0x530, 0x500}));
  EXPECT_EQ(Find(area, 0x510)->rows, (Rows{{"mögliche Ankerkraft aus q-Lasten", "99.00 kN"}}));
  EXPECT_EQ(Find(area, 0x520)->rows, (Rows{{"Design-Widerstand", "5.00 kN"}}));
}

// The fraction is cut towards zero: -2.7 gives "-2", where rounding down would give "-3".
TEST_F(PileResults, IntegerPartOfTheCombination) {
  struct Case {
    double value;
    const char* shown;
  };
  for (const Case& c : {Case{3.9, "3"}, Case{0.0, "0"}, Case{-2.7, "-2"}, Case{12.0, "12"}}) {
    // Child() returns the same element on each pass, so the new value replaces the last one.
    TREEDOC_SetDouble(Child(Result(), "geometrie"), "massgebende_LK", c.value);
    ResultArea area;
    area.Parse(root);
    ASSERT_EQ(area.entries.size(), 1u);
    // Row 3 is the combination, the last of the four geometry rows; column 1 holds its text.
    EXPECT_EQ(area.entries[0].rows[3][1], c.shown) << c.value;
  }
}

// Needs no document, so it uses TEST. GoogleTest does not allow TEST and TEST_F in one suite,
// hence the separate suite name.
TEST(PileResultArea, AddEntryTakesTheTipFileOfTheLastEntryWhenGivenNone) {
  ResultArea area;
  area.AddEntry(1, "a", {}, 520, true, "");
  area.AddEntry(2, "b", {}, 520, false, "tip.rtf");
  // Given no tip file, this entry takes "tip.rtf" from the entry before it, even though that one
  // is not visible. The first entry has no predecessor and stays without one.
  area.AddEntry(3, "c", {{"x", "1"}}, 519, true, "");
  area.AddEntry(4, "d", {}, 520, true, "other.rtf");
  ASSERT_EQ(area.entries.size(), 4u);
  EXPECT_EQ(area.entries[0].tipFile, "");
  EXPECT_EQ(area.entries[1].tipFile, "tip.rtf");
  EXPECT_FALSE(area.entries[1].visible);
  EXPECT_EQ(area.entries[2].tipFile, "tip.rtf");
  EXPECT_EQ(area.entries[2].rows, (Rows{{"x", "1"}}));
  EXPECT_EQ(area.entries[3].tipFile, "other.rtf");
}

// The position's area holds the results and their message, which the
// results page shows beside them (a warning, a check not met).
TEST_F(PileResults, ReadResultsOfThePositionFillsItsArea) {
  TREEDOC_SetDouble(Child(Result(), "geometrie"), "t_ges", 7.25);
  const char* const message =
      "Berechnung abgeschlossen mit Warnungen: Bodenaufbau, Schicht 1: Luftschicht, ohne Wichte gerechnet.";
  // The message is an attribute of "result" itself. It fills its own field and adds no entry, so
  // the area still holds just the geometry entry.
  TREEDOC_SetString(Result(), "message", message);
  CPileData data;
  // Takes the document and not the root element that Parse is given.
  data.ReadResults(doc);
  EXPECT_EQ(data.m_ResultArea.t_ges, 7.25);
  ASSERT_EQ(data.m_ResultArea.entries.size(), 1u);
  EXPECT_EQ(data.m_ResultArea.entries[0].code, 0x100);
  EXPECT_EQ(data.m_ResultArea.message, message);
}

}  // namespace
