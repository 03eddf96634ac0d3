// The load-combination data and the load take-over keep their elements
// unchanged through a read and a write.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "LKData.h"
#include "LUData.h"
#include "TREEDOC.h"
#include "TestSupport.h"

namespace {

std::array<unsigned char, 16> Fingerprint(TD_HANDLE element) {
  std::array<unsigned char, 16> fp{};
  TREEDOC_GetFingerPrint(element, fp.data());
  return fp;
}

// An "input" element with a rich "lastUeberlagerung" and "lastUebernahme".
TD_HANDLE MakeInput(TD_HANDLE doc) {
  const TD_HANDLE input = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "input");
  const TD_HANDLE lk = TREEDOC_AddChildElement(input, "lastUeberlagerung");
  TREEDOC_SetInt(lk, "version", 2);
  TREEDOC_SetDouble(lk, "schneeHoehe", 412.5);
  TREEDOC_SetString(lk, "gammaPsiFile", "Größe \"x\" <y>");
  const unsigned char bytes[] = {0, 1, 2, 250, 255};
  TREEDOC_SetBinData(lk, "blob", sizeof bytes, bytes, 0);
  const TD_HANDLE einw = TREEDOC_AddChildElement(lk, "einw");
  TREEDOC_SetInt(einw, "einw", 1);
  TREEDOC_AddChildElement(TREEDOC_AddChildElement(einw, "deep"), "deeper");
  TREEDOC_AddChildElement(lk, "einw");
  const TD_HANDLE lu = TREEDOC_AddChildElement(input, "lastUebernahme");
  TREEDOC_SetString(TREEDOC_AddChildElement(lu, "lu"), "position", "Pos 7");
  return input;
}

TEST(LoadsTest, CombinationDataIsWrittenBackUnchanged) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE input = MakeInput(doc);
  CLKData lk;
  lk.ReadData(input);
  const auto before = Fingerprint(TREEDOC_FindFirstChild(input, "lastUeberlagerung"));

  // Written into a fresh "input" of another document, as a position write
  // rebuilds it.
  const TD_HANDLE other = TREEDOC_CreateDoc("");
  const TD_HANDLE input2 = TREEDOC_AddChildElement(TREEDOC_GetRootElement(other), "input");
  lk.WriteData(input2);
  EXPECT_EQ(Fingerprint(TREEDOC_FindFirstChild(input2, "lastUeberlagerung")), before);
  // Written twice, the element is there once.
  lk.WriteData(input2);
  const TD_HANDLE first = TREEDOC_FindFirstChild(input2, "lastUeberlagerung");
  EXPECT_EQ(TREEDOC_FindNextChild(first, "lastUeberlagerung"), 0u);
  EXPECT_EQ(Fingerprint(first), before);
  TREEDOC_CloseDoc(doc);
  TREEDOC_CloseDoc(other);
}

TEST(LoadsTest, CopiesAreDeepAndNothingReadWritesNothing) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE input = MakeInput(doc);
  const auto before = Fingerprint(TREEDOC_FindFirstChild(input, "lastUeberlagerung"));
  CLKData copy;
  {
    CLKData lk;
    lk.ReadData(input);
    copy = lk;
  }
  TREEDOC_DeleteAllElements(input, "lastUeberlagerung");
  copy.WriteData(input);
  EXPECT_EQ(Fingerprint(TREEDOC_FindFirstChild(input, "lastUeberlagerung")), before);

  // A position without the element: nothing is kept, nothing written.
  CLKData empty;
  const TD_HANDLE bare = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "bare");
  empty.ReadData(bare);
  empty.ReadData(0);
  empty.WriteData(bare);
  EXPECT_EQ(TREEDOC_GetFirstChild(bare), 0u);
  TREEDOC_CloseDoc(doc);
}

TEST(LoadsTest, RulesAndSwitches) {
  CLKData lk;
  EXPECT_EQ(lk.GetNorm(), 1);
  EXPECT_EQ(lk.GetModus(), 3);
  lk.SetNorm(3);
  lk.SetModus(2);
  EXPECT_EQ(lk.GetNorm(), 3);
  EXPECT_EQ(lk.GetModus(), 2);
  EXPECT_FALSE(lk.HasAccidentalAction());
  EXPECT_TRUE(lk.showLoadCaseColumn);
  EXPECT_FALSE(lk.mitAlternativLasten);
  EXPECT_TRUE(lk.checkFlags[0]);
  EXPECT_FALSE(lk.checkFlags[2]);
}

TEST(LoadsTest, TakeOverIsWrittenBackUnchanged) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE input = MakeInput(doc);
  const auto before = Fingerprint(TREEDOC_FindFirstChild(input, "lastUebernahme"));
  CLUData lu;
  lu.ReadData(input);
  EXPECT_EQ(lu.CalcAll(), 0);
  TREEDOC_DeleteAllElements(input, "lastUebernahme");
  lu.WriteData(input);
  EXPECT_EQ(Fingerprint(TREEDOC_FindFirstChild(input, "lastUebernahme")), before);
  TREEDOC_CloseDoc(doc);
}

TEST(LoadsTest, SupportEntryResets) {
  CLUDataObj::LastDef def;
  EXPECT_EQ(def.iRichtg, 0);
  EXPECT_EQ(def.iRichtgM, -1);
  EXPECT_EQ(def.iEinw, 0);
  def.iRichtgM = 2;
  def.desc = "A";
  def.lastfaelle.text = "1,2";
  def.lastfaelle.values = {1, 2};
  def.values[3] = CDouble("2*x");
  def.Reset();
  EXPECT_EQ(def.iRichtgM, -1);
  EXPECT_TRUE(def.desc.empty());
  EXPECT_TRUE(def.lastfaelle.text.empty());
  EXPECT_TRUE(def.lastfaelle.values.empty());
  for (const CDouble& v : def.values) {
    EXPECT_EQ(v.IsValue(), 1);
    EXPECT_EQ(v.GetValue(), 0.0);
  }
  CLUDataObj obj;
  EXPECT_EQ(obj.m_CurEntry.iRichtgM, -1);
  EXPECT_TRUE(obj.m_Entries.empty());
}

}  // namespace
