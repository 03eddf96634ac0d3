// The generic result records: their document form, paths, extremes, curve
// preparation, damaged records and writing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/tests/BaseTestPosition.h"

using pile::test::TestPosition;

namespace {

class ResultRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = TREEDOC_CreateDoc("");
    result = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "result");
  }
  void TearDown() override { TREEDOC_CloseDoc(doc); }

  // A record element; the attributes are set in the order given.
  TD_HANDLE Record(TD_HANDLE parent, const char* title, int points, const std::vector<float>& data, int type = 0) {
    const TD_HANDLE e = TREEDOC_AddChildElement(parent, "rec");
    if (type != 0) TREEDOC_SetInt(e, "type", type);
    TREEDOC_SetString(e, "title", title);
    TREEDOC_SetInt(e, "dataLength", points);
    TREEDOC_SetBinData(e, "data", static_cast<int>(data.size() * sizeof(float)), data.data(), 1);
    return e;
  }
  std::vector<CBaseData::CResult>& Read() {
    pos.ReadResults(doc);
    return pos.m_Results;
  }

  TD_HANDLE doc = 0;
  TD_HANDLE result = 0;
  TestPosition pos;
};

TEST_F(ResultRecordsTest, PathsFollowTheGroupTitles) {
  TREEDOC_SetString(result, "message", "fertig");
  TREEDOC_SetInt(result, "nNode", 2);
  const TD_HANDLE g1 = TREEDOC_AddChildElement(result, "g1");
  TREEDOC_SetString(g1, "title", "Lastfall 1");
  const TD_HANDLE g2 = TREEDOC_AddChildElement(result, "g2");
  TREEDOC_SetString(g2, "title", "Lastfall 2");
  Record(g1, "Moment", 2, {0, 1, 1, 2});
  Record(g2, "Moment", 3, {0, 1, 1, 2, 2, 3});
  auto& r = Read();
  EXPECT_EQ(pos.m_strResultMessage, "fertig");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].m_strPath, "Lastfall 1\\Moment");
  EXPECT_EQ(r[1].m_strPath, "Lastfall 2\\Moment");
  EXPECT_EQ(r[0].m_bPerNode, 1);
  EXPECT_EQ(r[1].m_bPerNode, 0);
  EXPECT_EQ(r[0].m_nDigits, 2);
  EXPECT_EQ(r[0].m_nLKNr, -1);
}

TEST_F(ResultRecordsTest, AttributesOfARecord) {
  const TD_HANDLE e = TREEDOC_AddChildElement(result, "q");
  TREEDOC_SetInt(e, "type", 2);
  TREEDOC_SetInt(e, "default", 1);
  TREEDOC_SetInt(e, "nDigits", 4);
  TREEDOC_SetString(e, "title", "Querkraft");
  TREEDOC_SetString(e, "unit", "-");
  TREEDOC_SetInt(e, "bAbsolut", 1);
  TREEDOC_SetInt(e, "lkNr", 3);
  TREEDOC_SetInt(e, "resType", 5);
  TREEDOC_SetInt(e, "dataLength", 2);
  const float data[] = {0, 1, -1, 1, 2, -3};
  TREEDOC_SetBinData(e, "data", sizeof data, data, 1);
  const int poi[] = {1, 0};
  TREEDOC_SetBinData(e, "poi", sizeof poi, poi, 1);
  auto& r = Read();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].m_nType, 2);
  EXPECT_EQ(r[0].m_nDefault, 1);
  EXPECT_EQ(r[0].m_nDigits, 4);
  EXPECT_EQ(r[0].m_strUnit, "");
  EXPECT_EQ(r[0].m_bAbsolut, 1);
  EXPECT_EQ(r[0].m_nLKNr, 3);
  EXPECT_EQ(r[0].m_nResType, 5);
  EXPECT_EQ(r[0].m_Poi, (std::vector<int>{1, 0}));
  EXPECT_EQ(r[0].m_fMin, -3.0f);
  EXPECT_EQ(r[0].m_fMinX, 1.0f);
  EXPECT_EQ(r[0].m_fMax, 2.0f);
  EXPECT_EQ(r[0].m_MarkX, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(ResultRecordsTest, ExtremesReachZero) {
  struct Case {
    std::vector<float> data;
    float min, max;
  };
  const Case cases[] = {
      {{0, 1, 1, 3, 2, 2}, 0.0f, 3.0f},      // all positive: the minimum becomes 0
      {{0, -2, 1, -2}, -2.0f, 0.0f},         // equal and negative: the maximum becomes 0
      {{0, -1, 1, 2}, -1.0f, 2.0f},          // both signs: unchanged
      {{0, 5, 1, 5}, 0.0f, 5.0f},            // equal and positive
  };
  for (const Case& c : cases) {
    CBaseData::CResult r;
    r.m_Values = c.data;
    r.UpdateMinMax();
    EXPECT_EQ(r.m_fMin, c.min);
    EXPECT_EQ(r.m_fMax, c.max);
  }
  CBaseData::CResult tie;
  tie.m_Values = {0, 4, 1, 4, 2, -1};
  tie.UpdateMinMax();
  EXPECT_EQ(tie.m_fMaxX, 0.0f);  // the first point wins a tie
  // A cantilever's moment: the minimum prints as zero and is named where
  // the curve first does, at the head, not at the rounding left at the toe.
  CBaseData::CResult cantilever;
  cantilever.m_Values = {0, 0, 1, 5, 2, -1e-7f};
  cantilever.UpdateMinMax();
  EXPECT_EQ(cantilever.m_fMinX, 0.0f);
  EXPECT_EQ(cantilever.m_fMaxX, 1.0f);
  CBaseData::CResult wide;
  wide.m_nType = 1;
  wide.m_Values.assign(7, 1.0f);
  wide.UpdateMinMax();
  EXPECT_EQ(wide.m_fMin, 1e10f);
  EXPECT_TRUE(wide.m_MarkX.empty());
}

TEST_F(ResultRecordsTest, ZeroCrossingsAreInserted) {
  const TD_HANDLE e = Record(result, "V", 2, {0, 2, 1, -2});
  TREEDOC_SetInt(e, "resType", -1);
  Record(result, "W", 2, {0, 2, 1, -2});
  TREEDOC_SetInt(TREEDOC_GetNextChild(e), "resType", 0);  // no preparation asked
  auto& r = Read();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].m_Values, (std::vector<float>{0, 2, 0.5f, 0, 1, -2}));
  EXPECT_EQ(r[1].m_Values.size(), 4u);

  CBaseData::CResult withPoi;
  withPoi.m_Values = {0, 1, 1, -1, 2, -2};
  withPoi.m_Poi = {1, 0, 1};
  withPoi.PrepareCurve();
  EXPECT_EQ(withPoi.m_Values, (std::vector<float>{0, 1, 0.5f, 0, 1, -1, 2, -2}));
  EXPECT_EQ(withPoi.m_Poi, (std::vector<int>{1, 0, 0, 1}));
}

TEST_F(ResultRecordsTest, NearlyEqualEnvelopeIsSplit) {
  CBaseData::CResult r;
  r.m_nType = 2;
  r.m_Values = {0, 10, 10, 1, -5, -5};
  r.PrepareCurve();
  EXPECT_EQ(r.m_Values, (std::vector<float>{0, 0, 10, 1, -5, 0}));
  CBaseData::CResult apart;
  apart.m_nType = 2;
  apart.m_Values = {0, 10, -10, 1, 5, -5};
  apart.PrepareCurve();
  EXPECT_EQ(apart.m_Values, (std::vector<float>{0, 10, -10, 1, 5, -5}));
}

TEST_F(ResultRecordsTest, WalkRules) {
  // "type" -1 hides the subtree.
  const TD_HANDLE hidden = TREEDOC_AddChildElement(result, "hidden");
  TREEDOC_SetInt(hidden, "type", -1);
  Record(hidden, "A", 1, {0, 1});
  // "dataLength" 0 ends the walk: the record is a group, and its child counts.
  const TD_HANDLE zero = TREEDOC_AddChildElement(result, "zero");
  TREEDOC_SetString(zero, "title", "Z");
  TREEDOC_SetInt(zero, "dataLength", 0);
  TREEDOC_SetInt(zero, "resType", 7);
  Record(zero, "B", 1, {0, 1});
  // Too little data is padded with 0, too much is cut.
  Record(result, "short", 3, {0, 1, 1});
  Record(result, "long", 1, {0, 1, 2, 3});
  auto& r = Read();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].m_strPath, "Z\\B");
  EXPECT_EQ(r[1].m_Values, (std::vector<float>{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(r[2].m_Values, (std::vector<float>{0, 1}));
  // Only "result" is read.
  TREEDOC_DeleteElement(result);
  Record(TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "results"), "C", 1, {0, 1});
  EXPECT_TRUE(Read().empty());
}

TEST_F(ResultRecordsTest, DamagedRecordsAreSkippedAndLogged) {
  struct Case {
    const char* name;
    std::function<void(TD_HANDLE)> build;
  };
  const float data[] = {0, 1};
  const int poi[] = {1};
  const Case cases[] = {
      {"data before dataLength",
       [&](TD_HANDLE e) {
         TREEDOC_SetBinData(e, "data", sizeof data, data, 1);
         TREEDOC_SetInt(e, "dataLength", 1);
       }},
      {"data without dataLength", [&](TD_HANDLE e) { TREEDOC_SetBinData(e, "data", sizeof data, data, 1); }},
      {"poi before dataLength",
       [&](TD_HANDLE e) {
         TREEDOC_SetBinData(e, "poi", sizeof poi, poi, 1);
         TREEDOC_SetInt(e, "dataLength", 1);
         TREEDOC_SetBinData(e, "data", sizeof data, data, 1);
       }},
      {"unknown type",
       [&](TD_HANDLE e) {
         TREEDOC_SetInt(e, "type", 9);
         TREEDOC_SetInt(e, "dataLength", 1);
         TREEDOC_SetBinData(e, "data", sizeof data, data, 1);
       }},
      {"negative length", [&](TD_HANDLE e) { TREEDOC_SetInt(e, "dataLength", -4); }},
      {"huge length", [&](TD_HANDLE e) { TREEDOC_SetInt(e, "dataLength", 2000000000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TREEDOC_DeleteAllElements(TREEDOC_GetRootElement(doc), "result");
    result = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "result");
    const TD_HANDLE bad = TREEDOC_AddChildElement(result, "bad");
    TREEDOC_SetString(bad, "title", "Kaputt");
    c.build(bad);
    Record(bad, "Kind", 1, {0, 1});  // below a damaged record: not read
    Record(result, "Gut", 1, {0, 1});
    pile::test::LogCatcher log;
    auto& r = Read();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].m_strTitle, "Gut");
    EXPECT_TRUE(log.Contains("Kaputt"));
  }
}

TEST_F(ResultRecordsTest, DeepNestingIsRefused) {
  TD_HANDLE e = result;
  for (int i = 0; i < 1000; ++i) e = TREEDOC_AddChildElement(e, "g");
  Record(e, "tief", 1, {0, 1});
  Record(result, "flach", 1, {0, 1});
  pile::test::LogCatcher log;
  auto& r = Read();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].m_strTitle, "flach");
  EXPECT_FALSE(log.lines.empty());
}

TEST_F(ResultRecordsTest, WriteAndReadBack) {
  CBaseData::CResult r;
  r.m_strPath = "Lastfall 1\\Moment";
  r.m_strUnit = "kNm";
  r.m_nDigits = 1;
  r.m_nResType = 0;
  r.m_Values = {0, 1.5f, 2, -2.5f};
  r.Write(result);
  const TD_HANDLE group = TREEDOC_FindFirstChild(result, "Lastfall_1");
  ASSERT_NE(group, 0u);
  EXPECT_STREQ(TREEDOC_GetString(group, "title"), "Lastfall 1");
  EXPECT_EQ(CBaseData::MakeResultPath(result, "Lastfall 1\\Moment"), TREEDOC_FindFirstChild(group, "Moment"));
  auto& back = Read();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].m_strPath, "Lastfall 1\\Moment");
  EXPECT_EQ(back[0].m_strUnit, "kNm");
  EXPECT_EQ(back[0].m_nDigits, 1);
  EXPECT_EQ(back[0].m_Values, r.m_Values);
}

TEST_F(ResultRecordsTest, CopiesCarryDataButNotTheLayout) {
  CBaseData::CResult r;
  r.m_strTitle = "M";
  r.m_Values = {0, 1};
  r.m_fScale = 2.0f;
  r.m_nMinTicks = 8;
  r.m_fTextHeight = 3.0f;
  r.m_nCaptionMode1 = 1;
  r.m_fRangeMax = 9.0f;
  const CBaseData::CResult copy(r);
  EXPECT_EQ(copy.m_strTitle, "M");
  EXPECT_EQ(copy.m_Values, r.m_Values);
  EXPECT_EQ(copy.m_fScale, 2.0f);
  EXPECT_EQ(copy.m_nMinTicks, 8);
  EXPECT_EQ(copy.m_fTextHeight, 0.0f);
  EXPECT_EQ(copy.m_nCaptionMode1, 0);
  EXPECT_EQ(copy.m_fRangeMax, 0.0f);
}

TEST_F(ResultRecordsTest, ThinAndRange) {
  CBaseData::CResult r;
  r.m_Values = {0, 0, 1, 1, 2, 2, 3, 0};
  r.UpdateMinMax();
  r.Thin();
  EXPECT_EQ(r.m_Values, (std::vector<float>{0, 0, 2, 2, 3, 0}));
  r.ExtendRange(-2.0f);
  r.ExtendRange(5.0f);
  r.ExtendRange(1.0f);
  EXPECT_EQ(r.m_fRangeMin, -2.0f);
  EXPECT_EQ(r.m_fRangeMax, 5.0f);
}

}  // namespace
