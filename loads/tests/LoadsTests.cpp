// The load record, its integer list, the support entry and the defaults of
// the load data.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <climits>
#include <string>

#include "loads/LKData.h"
#include "loads/LUData.h"
#include "loads/Load.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace {

TEST(LoadsTest, RulesAndSwitches) {
  CLKData lk;
  // Data built without an owner start with norm 1 and mode 3; tests that set neither rely on this.
  EXPECT_EQ(lk.GetNorm(), 1);
  EXPECT_EQ(lk.GetModus(), 3);
  lk.SetNorm(3);
  lk.SetModus(2);
  EXPECT_EQ(lk.GetNorm(), 3);
  EXPECT_EQ(lk.GetModus(), 2);
  // An empty list of actions counts as having no accidental one.
  EXPECT_FALSE(lk.HasAccidentalAction());
  EXPECT_TRUE(lk.showLoadCaseColumn);
  EXPECT_FALSE(lk.mitAlternativLasten);
  EXPECT_TRUE(lk.checkFlags[0]);
  EXPECT_FALSE(lk.checkFlags[2]);
  EXPECT_EQ(lk.maxAlternativeGroup, 9);
  EXPECT_EQ(lk.psi2_kran, 0.77);
  EXPECT_EQ(lk.gammaPsiFile, "COMBGEN_GammaPsi.rtf");
}

TEST(LoadsTest, IntegerLists) {
  // Blanks around a number are ignored, and a piece that is no number becomes 0 instead of being
  // dropped, so "a,2" still has two entries. A trailing comma adds no entry. Numbers beyond the
  // int range stop at its ends.
  const struct {
    const char* text;
    std::vector<int> values;
  } cases[] = {
      {"1, 2,5", {1, 2, 5}}, {"", {}},        {"3", {3}},         {"3,", {3}},
      {"a,2", {0, 2}},       {" 7 , 8 ", {7, 8}}, {"-4,x9", {-4, 0}}, {"99999999999999,2", {INT_MAX, 2}},
      {"-99999999999999", {INT_MIN}},
  };
  for (const auto& c : cases) {
    IntListString l;
    l.text = c.text;
    l.Parse();
    EXPECT_EQ(l.values, c.values) << c.text;
  }
  IntListString l;
  l.values = {7, 8, 9};
  // Writes the list with bare commas and replaces the old text, also by an empty one when the list
  // is empty.
  l.Format();
  EXPECT_EQ(l.text, "7,8,9");
  l.values.clear();
  l.Format();
  EXPECT_EQ(l.text, "");
}

TEST(LoadsTest, LoadRecordRoundTrip) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);

  // A new record written at once.
  CLoad fresh;
  const TD_HANDLE e0 = TREEDOC_AddChildElement(root, "load");
  // Every field has to have a defined start value, because a record can be written before anything
  // is entered.
  fresh.WriteData(e0);
  for (const char* name : {"lc", "ltype", "direction", "bHasDirection"}) EXPECT_EQ(TREEDOC_GetInt(e0, name), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TREEDOC_GetDouble(e0, fmt::format("val{}", i).c_str()), 0.0);

  CLoad load;
  load.lc = 3;
  load.ltype = 13;
  load.node = 2;
  load.direction = 1;
  load.bHasDirection = 1;
  load.offset.SetValue(1.5);
  // An expression is kept as text and is no value: after reading, IsValue gives 0 and the text is
  // still "2*b".
  load.length = CDouble("2*b");
  load.ey.SetValue(-0.25);
  load.ez.SetValue(0.125);
  // Val(i) refers to the members val0 to val5 themselves, so val5 becomes 5.5. The next line then
  // replaces the 4.5 in val4 by an expression.
  for (int i = 0; i < 6; ++i) load.Val(i).SetValue(i + 0.5);
  load.val4 = CDouble("a+1");
  // Only the text is set, not the values. WriteData stores the text, and ReadData parses it into
  // {1, 2, 5}.
  load.LCGen.text = "1, 2,5";
  load.desc = "infolge Einw. 2: Wind";
  const TD_HANDLE e = TREEDOC_AddChildElement(root, "load");
  load.WriteData(e);
  EXPECT_STREQ(TREEDOC_GetString(e, "LCGen"), "1, 2,5");  // the text as stored, not formatted again

  CLoad back;
  back.ReadData(e);
  EXPECT_EQ(std::tie(back.lc, back.ltype, back.node, back.direction, back.bHasDirection, back.desc),
            std::tie(load.lc, load.ltype, load.node, load.direction, load.bHasDirection, load.desc));
  EXPECT_EQ(back.LCGen.text, "1, 2,5");
  EXPECT_EQ(back.LCGen.values, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(back.offset.GetValue(), 1.5);
  EXPECT_EQ(back.length.IsValue(), 0);
  EXPECT_EQ(back.length.GetText(), "2*b");
  EXPECT_EQ(back.ey.GetValue(), -0.25);
  EXPECT_EQ(back.val4.GetText(), "a+1");
  EXPECT_EQ(back.val5.GetValue(), 5.5);

  // Numbers that are no finite numbers read as 0.
  TREEDOC_SetString(e, "val0", "inf");
  TREEDOC_SetString(e, "offset", "nan");
  // Read into the same record on purpose: val0 held 0.5 and offset 1.5, so the zeros show that old
  // values are overwritten and not left standing.
  back.ReadData(e);
  EXPECT_EQ(back.val0.GetValue(), 0.0);
  EXPECT_EQ(back.offset.GetValue(), 0.0);
  TREEDOC_CloseDoc(doc);
}

TEST(LoadsTest, LoadExtentAndSplit) {
  CLoad trapezoid;
  trapezoid.ltype = 1;
  trapezoid.node = 0;
  trapezoid.offset.SetValue(2.0);
  trapezoid.length.SetValue(4.0);
  trapezoid.val0.SetValue(10.0);
  trapezoid.val1.SetValue(20.0);
  const std::vector<double> nodes = {0.0, 10.0};
  double s = -1, e = -1;
  // The load starts at its node's position plus the offset, 0 + 2 = 2, and ends a length further
  // on, at 2 + 4 = 6.
  trapezoid.GetExtent(nodes, s, e);
  EXPECT_EQ(s, 2.0);
  EXPECT_EQ(e, 6.0);
  // The cuts are positions along the nodes, and the end values are interpolated over the load's
  // length: at 3 it is 10 + 10 * 1/4 = 12.5, at 5 it is 10 + 10 * 3/4 = 17.5. The part stays on
  // node 0 with a new offset and length.
  const CLoad part = trapezoid.Split(nodes, 3.0, 5.0);
  EXPECT_EQ(part.node, 0);
  EXPECT_EQ(part.offset.GetValue(), 3.0);
  EXPECT_EQ(part.length.GetValue(), 2.0);
  EXPECT_EQ(part.val0.GetValue(), 12.5);
  EXPECT_EQ(part.val1.GetValue(), 17.5);

  CLoad own;
  own.ltype = 11;
  own.val0.SetValue(3.0);
  pile::test::Choices().Expect("Cload::Split() Eigengewicht kann nicht aufgeteilt werden!", pile::choice::IDOK);
  // Type 11 cannot be split: after the message the load comes back with its value unchanged.
  EXPECT_EQ(own.Split(nodes, 1, 2).val0.GetValue(), 3.0);

  CLoad point;
  point.ltype = 8;
  point.node = 1;
  point.offset.SetValue(0.5);
  // A point load has no extent, so start and end are both 10 + 0.5 = 10.5.
  point.GetExtent(nodes, s, e);
  EXPECT_EQ(s, 10.5);
  EXPECT_EQ(e, 10.5);
  point.node = 2;  // outside the list: the outputs stay
  point.GetExtent(nodes, s, e);
  EXPECT_EQ(s, 10.5);
  point.val3.SetValue(-7.0);
  EXPECT_EQ(point.GetMaxAbsValue(), 7.0);
  EXPECT_EQ(CLoad::GetTypeName(10), "Einzellast/Moment");
  EXPECT_EQ(CLoad::GetTypeName(14), "");
  EXPECT_EQ(CLoad::GetDirectionName(2), "Z-Richtung");
  CLoad copy;
  // The target comes first, the source second. A null target, as below, is accepted and nothing is
  // copied.
  CopyLoadValues(&copy, &point);
  EXPECT_EQ(copy.val3.GetValue(), -7.0);
  CopyLoadValues(nullptr, &point);
}

TEST(LoadsTest, SupportEntry) {
  CLUDataObj::LastDef def;
  EXPECT_EQ(def.iRichtg, 0);
  EXPECT_EQ(def.iRichtgM, -1);
  EXPECT_EQ(def.iEinw, 0);
  def.iRichtgM = 2;
  def.desc = "A";
  def.lastfaelle.text = "1, 2";
  // Text and list are filled separately here, since setting the text does not parse it. The copy
  // below depends on the list.
  def.lastfaelle.values = {1, 2};
  def.Mmax = CDouble("2*x");
  def.Amax.SetValue(12.5);
  def.Amin.SetValue(-0.0005);
  EXPECT_TRUE(def.HasValues());

  // A copy rebuilds the load-case text from the list.
  const CLUDataObj::LastDef copy = def;
  EXPECT_EQ(copy.lastfaelle.text, "1,2");
  EXPECT_EQ(copy.Amax.GetValue(), 12.5);

  def.ScaleForces(2.0);
  EXPECT_EQ(def.Amax.GetValue(), 25.0);
  def.ScaleForces(0.0005);  // too small a factor changes nothing
  EXPECT_EQ(def.Amax.GetValue(), 25.0);
  // Clears the numbers but keeps what describes the entry, such as desc. Reset below goes further
  // and brings back the state of a new entry, with iRichtgM at -1 and not 0.
  def.ClearValues();
  EXPECT_FALSE(def.HasValues());
  EXPECT_EQ(def.desc, "A");
  def.Reset();
  EXPECT_EQ(def.iRichtgM, -1);
  EXPECT_TRUE(def.desc.empty());
  EXPECT_TRUE(def.lastfaelle.text.empty());
  EXPECT_TRUE(def.lastfaelle.values.empty());
  // Mmax held the expression "2*x"; after Reset it must be a plain number again, not just an empty
  // text.
  EXPECT_EQ(def.Mmax.IsValue(), 1);
  EXPECT_EQ(def.Mmax.GetValue(), 0.0);
  CLUDataObj obj;
  EXPECT_EQ(obj.m_CurEntry.iRichtgM, -1);
  EXPECT_TRUE(obj.m_Entries.empty());
  EXPECT_EQ(obj.e, 1.0);
  EXPECT_EQ(obj.m_nEinwKatModus, 1);
  EXPECT_TRUE(obj.m_bAktiv);
}

}  // namespace
