// The proportion table: given sizes, sizes in proportion to a reference,
// seeding when nothing is given, and the reads through another reference.
#include <gtest/gtest.h>

#include "foundation/ProportionTable.h"

namespace {

ProportionTable Wall(double hts, double et, double al) {
  ProportionTable t;
  t.Add("hts", 600, hts);
  t.Add("et", 800, et);
  t.Add("al", 150, al);
  return t;
}

}  // namespace

TEST(ProportionTable, NewTableIsEmpty) {
  ProportionTable t;
  EXPECT_TRUE(t.Entries().empty());
  EXPECT_EQ(t.Reference(), -1);
  EXPECT_TRUE(t.AllUnset());
  EXPECT_EQ(t.GetValue("hts", false), -1.0);
  EXPECT_EQ(t.FindReference(0), -1);
  EXPECT_EQ(t.SeedFirst(), -1);
}

TEST(ProportionTable, MissingLengthsFollowTheReference) {
  ProportionTable t = Wall(6.0, 0, 0);
  EXPECT_FALSE(t.AllUnset());
  EXPECT_EQ(t.SetReference("hts"), 0);
  EXPECT_EQ(t.GetValue("hts", false), 6.0);
  EXPECT_DOUBLE_EQ(t.GetValue("et", false), 8.0);
  EXPECT_DOUBLE_EQ(t.GetValue("al", false), 1.5);
  EXPECT_EQ(t.GetValue("xx", false), -1.0);
  // Nothing was stored for the missing ones.
  EXPECT_EQ(t.Entries()[1].value, 0.0);
}

TEST(ProportionTable, NothingGivenSeedsTheFirstLength) {
  ProportionTable t = Wall(0, 0, 0);
  EXPECT_TRUE(t.AllUnset());
  EXPECT_EQ(t.GetValue("hts", false), 600.0);
  EXPECT_EQ(t.GetValue("et", false), 800.0);
  EXPECT_EQ(t.GetValue("al", false), 150.0);
  EXPECT_EQ(t.Entries()[0].value, 600.0);
  EXPECT_FALSE(t.AllUnset());
}

TEST(ProportionTable, ForcedReadOfTheReferenceItself) {
  ProportionTable t = Wall(6.0, 0, 0);
  t.SetReference("hts");
  // No other entry has a value: the first entry falls back to its default.
  EXPECT_EQ(t.GetValue("hts", true), 600.0);
  EXPECT_EQ(t.Entries()[0].value, 600.0);
  EXPECT_EQ(t.Reference(), 0);  // not replaced by the fallback
}

TEST(ProportionTable, FirstReadChoosesAReference) {
  ProportionTable t = Wall(0, 4.0, 0);
  EXPECT_DOUBLE_EQ(t.GetValue("hts", false), 3.0);  // 600/800 * 4
  EXPECT_EQ(t.Reference(), 1);
}

TEST(ProportionTable, SetReferenceKeepsTheOldOneForUnsetEntries) {
  ProportionTable t = Wall(6.0, 0, 3.0);
  EXPECT_EQ(t.SetReference("al"), 2);
  EXPECT_EQ(t.SetReference("et"), 1);  // unset: the reference stays
  EXPECT_EQ(t.Reference(), 2);
  EXPECT_EQ(t.SetReference("zz"), -1);
  EXPECT_EQ(t.Reference(), 2);

  EXPECT_EQ(t.SetReferenceIndex(0), "hts");
  EXPECT_EQ(t.SetReferenceIndex(1), "hts");
  EXPECT_EQ(t.SetReferenceIndex(3), "");
  EXPECT_EQ(t.SetReferenceIndex(-1), "");
  EXPECT_EQ(t.Reference(), 0);

  ProportionTable none = Wall(0, 0, 0);
  EXPECT_EQ(none.SetReferenceIndex(1), "");
}

TEST(ProportionTable, UnsetMarkerAndClear) {
  ProportionTable t;
  t.SetUnsetValue(-1.0);
  t.Add("a", 10, 0.0);  // 0 is a given size under this marker
  t.Add("b", 20, -1.0);
  EXPECT_FALSE(t.AllUnset());
  EXPECT_EQ(t.GetValue("a", false), 0.0);
  t.Clear();
  EXPECT_TRUE(t.Entries().empty());
  EXPECT_TRUE(t.AllUnset());
  t.Add("a", 10, 0.0);
  EXPECT_TRUE(t.AllUnset());  // the marker is 0 again
}

TEST(ProportionTable, ReadsThroughAnotherReference) {
  // Height 6 (ratio 0.01), anchor 3 (ratio 0.02).
  ProportionTable t = Wall(6.0, 0, 3.0);
  t.SetReference("hts");
  EXPECT_DOUBLE_EQ(t.GetValueVia("et", "al", false), 16.0);
  EXPECT_EQ(t.Reference(), 0);                              // restored
  EXPECT_DOUBLE_EQ(t.GetValueVia("et", "et", false), 8.0);  // unset: the reference in force
  EXPECT_DOUBLE_EQ(t.GetMaxValueVia("et", "hts", "al"), 16.0);
  EXPECT_DOUBLE_EQ(t.GetMaxValueVia("et", "al", "hts"), 16.0);
  EXPECT_EQ(t.Reference(), 0);
}
