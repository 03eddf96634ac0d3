// Default values from the five-point tables and the design-code factor.
#include <gtest/gtest.h>

#include "foundation/TableDefaults.h"

namespace {

// Builds a record whose ten outputs hold the distinct marks -1 to -10, so a test can tell by exact
// comparison which outputs ApplyTableDefaults wrote and which it left alone.
TableDefaultsRecord Record(int nClass, int nSubClass, int nVariant, double x) {
  TableDefaultsRecord r;
  r.nClass = nClass;
  r.nSubClass = nSubClass;
  r.nVariant = nVariant;
  r.input.SetValue(x);
  for (int i = 0; i < 10; ++i) r.outputs[i].SetValue(-1.0 - i);  // untouched marks
  return r;
}

}  // namespace

TEST(TableDefaults, ClassOneBySubClassAndVariant) {
  struct Case {
    int sub, variant;
    double x;
    // Norm 1 brings the factor 1.4, norms 0 and 2 bring 1; with norm 30 the country decides: 0
    // gives 1.4, 1 gives 1.
    int norm, country;
    double want;  // output 1; -1 when not computed
  } cases[] = {
      {2, 1, 0.75, 1, 0, 266.0},        // (170 + 210) / 2 * 1.4
      {2, 1, 0.75, 30, 0, 266.0},       // code 30 in the home country
      {2, 1, 0.75, 30, 1, 190.0},       // code 30 elsewhere: factor 1
      {2, 1, 0.75, 2, 0, 190.0},
      {0, 2, 0.25, 0, 0, 65.0},         // sub-class 0 ignores the variant
      {0, 9, 1.25, 0, 0, 200.0},
      {1, 0, 1.0, 0, 0, 180.0},
      {1, 2, 1.75, 0, 0, 470.0},
      {3, 0, 0.5, 0, 0, 90.0},
      {3, 2, 3.0, 1, 0, 300.0 * 1.4},   // beyond the last point: the last ordinate
      {3, 2, 0.0, 1, 0, 0.0},
      {1, 1, -2.0, 1, 0, 0.0},
      {4, 0, 1.0, 0, 0, -1.0},          // outside the listed ranges: nothing
      {1, 3, 1.0, 0, 0, -1.0},
      {-1, 0, 1.0, 0, 0, -1.0},
  };
  for (const Case& c : cases) {
    // A fresh record per case, so no result of an earlier row can pass for a mark.
    TableDefaultsRecord r = Record(1, c.sub, c.variant, c.x);
    // True even for the rows outside the ranges: there only the mark -1 left in output 0 shows
    // that nothing was computed.
    EXPECT_TRUE(ApplyTableDefaults(r, c.norm, c.country));
    EXPECT_NEAR(r.outputs[0].GetValue(), c.want, 1e-9) << c.sub << "/" << c.variant << " x=" << c.x;
    // Class 1 writes the first output alone, whatever the sub-class.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(r.outputs[i].GetValue(), -1.0 - i);
  }
}

TEST(TableDefaults, ClassesTwoAndThree) {
  TableDefaultsRecord two = Record(2, 3, 2, 1.25);
  EXPECT_TRUE(ApplyTableDefaults(two, 0, 0));
  const double wantTwo[4] = {305, 405, 505, 605};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(two.outputs[i].GetValue(), wantTwo[i]) << i;
  // Class 2 fills four outputs; the other six keep their marks.
  for (int i = 4; i < 10; ++i) EXPECT_EQ(two.outputs[i].GetValue(), -1.0 - i);

  // Class 3 fills all ten outputs. Country 5 does not take the factor away from norm 1: the first
  // output is 400 * 1.4 = 560.
  TableDefaultsRecord three = Record(3, 0, 0, 3.0);
  EXPECT_TRUE(ApplyTableDefaults(three, 1, 5));
  const double wantThree[10] = {400, 500, 420, 360, 310, 280, 400, 500, 600, 700};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(three.outputs[i].GetValue(), wantThree[i] * 1.4, 1e-9) << i;

  TableDefaultsRecord low = Record(3, 0, 0, 0.25);
  EXPECT_TRUE(ApplyTableDefaults(low, 0, 0));
  const double wantLow[10] = {100, 150, 165, 140, 125, 110, 100, 150, 200, 250};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(low.outputs[i].GetValue(), wantLow[i]) << i;
}

// Class 0 returns false and leaves values and formulas alike as they were.
TEST(TableDefaults, ClassZeroChangesNothing) {
  TableDefaultsRecord r = Record(0, 1, 1, 1.0);
  r.outputs[3] = CDouble("2+3");
  EXPECT_FALSE(ApplyTableDefaults(r, 1, 0));
  EXPECT_EQ(r.outputs[3].IsValue(), 0);
  EXPECT_EQ(r.outputs[3].GetText(), "2+3");
  for (int i : {0, 1, 2, 4, 9}) EXPECT_EQ(r.outputs[i].GetValue(), -1.0 - i);
}

// The input formula gives 0.75, which for sub-class 2, variant 1 lies between the ordinates 170
// and 210: 190 at factor 1.
TEST(TableDefaults, FormulasInAndOut) {
  TableDefaultsRecord r = Record(1, 2, 1, 0.0);
  r.input = CDouble("0.5+0.25");
  r.outputs[0] = CDouble("7*2");
  r.outputs[1] = CDouble("7*3");
  EXPECT_TRUE(ApplyTableDefaults(r, 0, 0));
  EXPECT_EQ(r.outputs[0].IsValue(), 1);  // a computed output loses its formula
  EXPECT_DOUBLE_EQ(r.outputs[0].GetValue(), 190.0);
  EXPECT_EQ(r.outputs[1].IsValue(), 0);  // one not computed keeps it
  EXPECT_EQ(r.outputs[1].GetText(), "7*3");
}

TEST(TableDefaults, NormText) {
  EXPECT_EQ(GetNormText(30), "EC2 NA (DE)");
  EXPECT_EQ(GetNormText(8), "EC 3");
  EXPECT_EQ(GetNormText(99), "DIN 1045-1");
}
