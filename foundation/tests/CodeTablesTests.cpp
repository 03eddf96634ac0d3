// Design-code names, preset paths, coefficient tables, the soil stiffness
// moduli and the timber depth factor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "foundation/CodeTables.h"
#include "testsupport/TestSupport.h"

// Pins the lookup functions of the code tables to literal results: names, preset paths, category
// coefficients, depth factors and soil moduli. Most tests walk through argument sets that include
// values without an entry, because the functions answer those with a fallback or 0.0 and not with
// an error. The preset path also depends on an environment variable, which has to be set before
// the call and removed afterwards.
TEST(CodeTables, NormNames) {
  // The plain flag drops the national suffix: index 30 gives "EC2 NA (DE)" without it and "EC2"
  // with it. The indices -1 and 33 give the same name as 29.
  struct Case {
    int index;
    bool plain;
    const char* name;
  } cases[] = {
      {0, false, "EC2"},         {8, false, "EC 3"},         {14, false, "SIA 265:2003"},
      {16, false, "SIA 264:2003"}, {7, true, "DIN 18800"},  {29, false, "DIN 1045-1"},
      {-1, false, "DIN 1045-1"}, {33, true, "DIN 1045-1"},   {30, false, "EC2 NA (DE)"},
      {30, true, "EC2"},         {31, false, "EC3 NA (DE)"}, {31, true, "EC 3"},
      {32, false, "EC5 NA (DE)"}, {32, true, "EC5"},         {28, true, "EC7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetNormName(c.index, c.plain), c.name) << c.index;
    // Both functions have to agree for every row, so a change to the name list must reach them
    // both.
    EXPECT_EQ(GetNormNameEx(c.index, c.plain), c.name) << c.index;
  }
}

TEST(CodeTables, PresetPathBelowTheCommonDataFolder) {
  // Without a suite data folder the common data folder is the program root.
  setenv("XDG_DATA_DIRS", (pile::test::TempBase() / "nodata").c_str(), 1);
  const auto root = pile::test::ProgramRoot();
  // An empty second argument leaves out the underscore as well; "G1" turns KV-PILE into
  // KV-PILE_G1.
  EXPECT_EQ(GetPresetPath("PILE", ""), (root / "Vorlagen" / "KV-PILE Vorbelegung.kvx").string());
  EXPECT_EQ(GetPresetPath("PILE", "G1"), (root / "Vorlagen" / "KV-PILE_G1 Vorbelegung.kvx").string());
  // The environment belongs to the whole process, so tests that run later would otherwise still
  // see the test folder.
  unsetenv("XDG_DATA_DIRS");
}

TEST(CodeTables, CategoryNineTables) {
  // Table A: exact rows, any other abscissa takes the first row.
  EXPECT_EQ(GetCategoryCoefficient(9, 1, 5, 0, 0, false, 0, false), 0.3);
  // The third argument picks the row; the fourth and fifth together pick the column. The pair 0
  // and 5 has no column and gives 0.0.
  EXPECT_EQ(GetCategoryCoefficient(9, 1, 12, 0, 4, false, 0, false), 1.9);
  EXPECT_EQ(GetCategoryCoefficient(9, 1, 20, 1, 0, false, 0, false), 3.2);
  EXPECT_EQ(GetCategoryCoefficient(9, 1, 8, 2, 1, false, 0, false), 1.0);
  EXPECT_EQ(GetCategoryCoefficient(9, 1, 60, 0, 3, false, 0, false), 4.5);
  EXPECT_EQ(GetCategoryCoefficient(9, 1, 12, 2, 2, false, 0, false), 0.0);  // column 0
  EXPECT_EQ(GetCategoryCoefficient(9, 1, 12, 0, 5, false, 0, false), 0.0);
  // Variant 0: ranges of x.
  EXPECT_DOUBLE_EQ(GetCategoryCoefficient(9, 0, 9, 0, 0, false, 0, false), 9 * 0.35);
  // The result is x times a factor that falls from range to range: 12 * 0.32 = 3.84, but 25 * 0.30
  // = 7.5.
  EXPECT_DOUBLE_EQ(GetCategoryCoefficient(9, 0, 12, 0, 0, false, 0, false), 12 * 0.32);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficient(9, 0, 25, 0, 0, false, 0, false), 25 * 0.30);
  EXPECT_EQ(GetCategoryCoefficient(9, 0, 10, 0, 0, false, 0, false), 0.0);  // between the ranges
  EXPECT_EQ(GetCategoryCoefficient(9, 2, 10, 0, 0, false, 0, false), 0.0);
}

TEST(CodeTables, DividedTables) {
  // Table C by range rule and kind.
  struct Case {
    // The last column holds the number before division, so one row serves both checks. In the
    // first row 0.6 is expected from the raw function and 0.6 / 2.67, about 0.225, from the other.
    int rangeRule;
    double x;
    int kind;
    double stored;
  } cases[] = {
      {0, 49.9, 0, 0.6}, {0, 50, 1, 1.8},  {1, 20, 2, 4.2},   {1, 50, 3, 6.0},  {2, 19, 3, 3.6},
      {2, 20, 1, 4.5},   {2, 100, 0, 3.0}, {3, 5, 2, 2.5},    {3, 10, 3, 4.5},  {3, 100, 3, 21.0},
      {3, 4, 9, 0.6},    {7, 500, 1, 1.5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(GetCategoryCoefficient(1, 1, c.x, 0, c.kind, false, c.rangeRule, false), c.stored / 2.67)
        << c.rangeRule << " " << c.x;
    EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, c.x, 0, c.kind, false, c.rangeRule, false), c.stored);
  }
  // Exact rows, variant 1: the step lists for type 1, table B otherwise.
  EXPECT_DOUBLE_EQ(GetCategoryCoefficient(1, 1, 16, 1, 0, true, 0, false), 8.5 / 2.67);
  // The last flag switches to the other step list for type 1: at 16 the stored number is 6.0
  // instead of 8.5, at 25 it is 7.5 instead of 11.6.
  EXPECT_DOUBLE_EQ(GetCategoryCoefficient(1, 1, 16, 1, 0, true, 0, true), 6.0 / 2.67);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 16, 1, 0, true, 0, false), 8.5);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 16, 1, 0, true, 0, true), 6.0);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 2, 1, 0, true, 0, false), 1.8);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 25, 1, 0, true, 0, false), 11.6);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 25, 1, 0, true, 0, true), 7.5);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 10, 0, 2, true, 0, false), 4.4);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 16, 2, 1, true, 0, false), 3.4);
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 3, 0, 0, true, 0, false), 0.9);  // first row
  EXPECT_DOUBLE_EQ(GetCategoryCoefficientRaw(1, 1, 60, 0, 4, true, 0, false), 15.5);
  // Variant 0 expects x itself divided by 2.67, here 5.34 / 2.67 = 2.0.
  EXPECT_DOUBLE_EQ(GetCategoryCoefficient(1, 0, 5.34, 0, 0, true, 0, false), 2.0);
  EXPECT_EQ(GetCategoryCoefficient(1, 3, 5, 0, 0, true, 0, false), 0.0);
}

TEST(CodeTables, TimberDepthFactor) {
  // With 2.0 as last argument the second root is 1, which leaves 0.65 * sqrt(1.5), about 0.796.
  const double formula300 = 0.65 * std::sqrt(450.0 / 300) * std::sqrt(20.0 / (10.0 * 2.0));
  EXPECT_DOUBLE_EQ(GetTimberDepthFactor("FSH", 300, 3, 2.0), formula300);
  // The formula would give 0.65 at 450, yet 0.7 is expected, so the formula does not decide this
  // case.
  EXPECT_EQ(GetTimberDepthFactor("FSH", 450, 3, 2.0), 0.7);
  EXPECT_EQ(GetTimberDepthFactor("NH", 100, 7, 2.0), 0.8);
  EXPECT_EQ(GetTimberDepthFactor("NH", 290, 32, 2.0), 0.8);
  // With 1.0 as last argument the formula value stands: 0.65 * 1.5 * 1.414 is about 1.379, well
  // above the 0.8 expected for NH in the two lines before.
  EXPECT_DOUBLE_EQ(GetTimberDepthFactor("NH", 200, 32, 1.0), 0.65 * std::sqrt(450.0 / 200) * std::sqrt(2.0));
  EXPECT_EQ(GetTimberDepthFactor("BS", 300, 3, 2.0), 0.7);
  EXPECT_EQ(GetTimberDepthFactor("LH", 450, 3, 2.0), 0.55);
  EXPECT_EQ(GetTimberDepthFactor("BS", 1, 0, 2.0), 0.7);
  EXPECT_EQ(GetTimberDepthFactor("LH", 450, 0, 2.0), 0.5);
  // One step past 450 lifts the factor from 0.5 to 0.7, which pins 450 itself to the lower side.
  EXPECT_EQ(GetTimberDepthFactor("LH", 451, 0, 2.0), 0.7);
  EXPECT_EQ(GetTimberDepthFactor("nh", 451, 0, 2.0), 0.0);  // grades compare exactly
}

TEST(CodeTables, SoilStiffnessTable) {
  const auto& entries = SoilStiffnessEntries();
  std::set<unsigned> ids;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Ids start at 1 and have no gaps, so entries[7] below is the entry with id 8.
    EXPECT_EQ(entries[i].id, i + 1);
    ids.insert(entries[i].id);
    // Description and range are parted by blank, tab and bracket, and every text has to keep that
    // separator.
    EXPECT_NE(std::string(entries[i].text).find(" \t("), std::string::npos) << entries[i].text;
  }
  EXPECT_EQ(ids.size(), 17u);
  // The comparison is by bytes, so the umlauts and the superscript need the same encoding here and
  // in the table.
  EXPECT_STREQ(entries[7].text, "Lehm, weich Lößlehm \t(4.0-8.0 MN/m²)");
  EXPECT_EQ(SoilStiffnessValue(2), 1.75);
  EXPECT_EQ(SoilStiffnessValue(17), 225.0);
  // 0 and 18 lie just outside the ids 1 to 17 and give 0.0.
  EXPECT_EQ(SoilStiffnessValue(0), 0.0);
  EXPECT_EQ(SoilStiffnessValue(18), 0.0);
}
