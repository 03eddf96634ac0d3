// The common part of the position document: what is written, what is read
// back, and what a second write gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/tests/BaseTestPosition.h"
#include "foundation/Settings.h"

namespace fs = std::filesystem;
using pile::choice::IDOK;
using pile::test::Choices;
using pile::test::TestPosition;

namespace {

// Sends positions through in-memory documents and checks what arrives. Typically a writes a
// document, the test alters some elements by hand, b reads it, and then b's fields or a renewed
// write are examined. Both positions share one program database, which knows "TEST"/"T1" in
// version 1.50 and so decides about titles and version warnings. Documents come from NewDoc and
// stay open until TearDown, so element handles can be used to the end of a test.
class DocumentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgInfo test;
    test.shortProgName = "TEST";
    test.shortModuleName = "T1";
    test.title = "Testprogramm";
    test.progVersion = 1.5;
    db.AddProgram("TEST", "T1", test);
    for (TestPosition* p : {&a, &b}) p->SetProgDB(&db);
  }
  // The handle is stored before it is returned, so TearDown closes the document even when an
  // ASSERT leaves the test early.
  TD_HANDLE NewDoc() {
    docs.push_back(TREEDOC_CreateDoc(""));
    return docs.back();
  }
  void TearDown() override {
    for (TD_HANDLE d : docs) TREEDOC_CloseDoc(d);
  }
  // Returns the saved text for exact comparison, so a difference in order or a doubled element
  // shows as well. The check is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  std::string Xml(TD_HANDLE doc, const char* name) {
    const fs::path path = pile::test::TempBase() / name;
    EXPECT_EQ(TREEDOC_SaveDocAs(doc, path.c_str()), 1);
    return pile::test::ReadFile(path);
  }

  CProgDB db;
  TestPosition a, b;
  std::vector<TD_HANDLE> docs;
};

TEST_F(DocumentFrameTest, FreshPositionOfAKnownProgram) {
  const TD_HANDLE doc = NewDoc();
  a.WriteData(doc);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_STREQ(TREEDOC_GetString(root, "progname"), "TEST");
  EXPECT_STREQ(TREEDOC_GetString(root, "modulename"), "T1");
  EXPECT_STREQ(TREEDOC_GetString(root, "version"), "1.50");
  // Writing also changes the position: it takes over the version of its program from the database.
  EXPECT_EQ(a.m_dVersion, 1.5);
  const TD_HANDLE info = TREEDOC_FindFirstChild(root, "info");
  EXPECT_EQ(TREEDOC_GetInt(info, "bModularisieren"), 1);
  EXPECT_EQ(TREEDOC_GetInt(info, "bIsTemplate"), 0);
  EXPECT_STREQ(TREEDOC_GetString(info, "progDesc"), "Testprogramm");
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  EXPECT_EQ(TREEDOC_GetInt(input, "nPage"), 1);
  // "exports" and "annotations" are written even when there is nothing to put in them, whereas
  // "vardef" and "eTXT" below are left out when empty.
  EXPECT_NE(TREEDOC_FindFirstChild(root, "exports"), 0u);
  EXPECT_NE(TREEDOC_FindFirstChild(input, "annotations"), 0u);
  EXPECT_EQ(TREEDOC_FindFirstChild(input, "vardef"), 0u);
  EXPECT_EQ(TREEDOC_FindFirstChild(input, "eTXT"), 0u);
}

TEST_F(DocumentFrameTest, UnknownProgramKeepsItsVersionAndGetsNoTitle) {
  a.m_strModuleName = "T9";
  // Three decimals on purpose: the document stores the version as text with two, so 3.256 becomes
  // "3.26" and is read back as 3.26.
  a.m_dVersion = 3.256;
  const TD_HANDLE doc = NewDoc();
  a.WriteData(doc);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_STREQ(TREEDOC_GetString(root, "version"), "3.26");
  // The attribute is missing altogether, not present with an empty text.
  EXPECT_FALSE(TREEDOC_HasAttr(TREEDOC_FindFirstChild(root, "info"), "progDesc"));
  // Read back: no version warning for an unknown program.
  b.ReadData(doc);
  EXPECT_EQ(b.m_strModuleName, "T9");
  EXPECT_DOUBLE_EQ(b.m_dVersion, 3.26);
}

TEST_F(DocumentFrameTest, WriteReadWriteGivesTheSameDocument) {
  // Contains characters that XML must escape, so the text has to survive both escaping and reading
  // back.
  a.m_strComment = "Kommentar <&>";
  a.m_strOwner = "Büro";
  a.m_strCreationDate = "01.02.2024";
  a.m_strLastUser = "mk";
  a.m_nErrors = 2;
  a.m_nMaterialGroup = 3;
  a.m_nNorm = 12;
  a.m_nLaenderCode = 49;
  a.m_nLKNorm = 3;
  a.m_nPage = 7;
  a.m_strFreeText = "Freitext";
  a.m_strPosDesc = "Baugrubenwand Nord";
  a.m_bDickeLinie = true;
  a.SetAnnotation(0, "Vortext");
  a.SetAnnotation(1, "Einstellungen");
  a.m_VarDef.AddEntry(CVarDef::MakeVariable("h", "Höhe", "m", CDouble("1+1"), 1));
  const TD_HANDLE first = NewDoc();
  a.WriteData(first);
  // Load combinations and a take-over whose source is not there (each read
  // says so), and a part the position keeps without interpreting it.
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(first), "input");
  // Added by hand because position a has no such data and would not write these elements itself.
  TREEDOC_SetInt(TREEDOC_AddChildElement(input, "lastUeberlagerung"), "version", 2);
  const TD_HANDLE lu = TREEDOC_AddChildElement(TREEDOC_AddChildElement(input, "lastUebernahme"), "lu");
  TREEDOC_SetString(lu, "position", "P1");
  TREEDOC_SetString(lu, "auflager", "A");
  TREEDOC_SetInt(lu, "aktiv", 1);
  TREEDOC_SetString(TREEDOC_AddChildElement(input, "eTXT"), "text", "Bericht");
  // Two expectations, because b reads the first document and c the second. They must be in place
  // before the first read asks.
  for (int read = 0; read < 2; ++read)
    pile::test::Choices().Expect("Lastübernahme: Pos. P1 kann nicht gelesen werden", pile::choice::IDOK);

  b.ReadData(first);
  EXPECT_EQ(b.m_strComment, "Kommentar <&>");
  EXPECT_EQ(b.m_nNorm, 12);
  EXPECT_EQ(b.m_nLKNorm, 3);
  // Reading passes the norm on to the load case data too, so it agrees with m_nLKNorm.
  EXPECT_EQ(b.m_LKData.GetNorm(), 3);
  EXPECT_EQ(b.m_LUData.GetOwner(), &b);
  EXPECT_EQ(b.m_nPage, 7);
  EXPECT_EQ(b.m_strPosDesc, "Baugrubenwand Nord");
  EXPECT_TRUE(b.m_bDickeLinie);
  EXPECT_EQ(b.m_VarDef.GetCount(), 1);
  std::string text;
  b.GetAnnotation(1, &text);
  EXPECT_EQ(text, "Einstellungen");

  const TD_HANDLE second = NewDoc();
  b.WriteData(second);
  TestPosition c;
  c.SetProgDB(&db);
  c.ReadData(second);
  const TD_HANDLE third = NewDoc();
  c.WriteData(third);
  // The first document is no use for this comparison, as parts of it were put in by hand. The
  // second and third both come from a read followed by a write, so they must be identical.
  EXPECT_EQ(Xml(second, "second.kvx"), Xml(third, "third.kvx"));
  const TD_HANDLE input2 = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(second), "input");
  EXPECT_NE(TREEDOC_FindFirstChild(input2, "lastUeberlagerung"), 0u);
  EXPECT_NE(TREEDOC_FindFirstChild(input2, "lastUebernahme"), 0u);
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_FindFirstChild(input2, "eTXT"), "text"), "Bericht");
}

TEST_F(DocumentFrameTest, WritingAgainChangesNothing) {
  const auto e = [] { return CVarDef::MakeVariable("h", "", "", CDouble(2.0), 1); };
  a.m_VarDef.AddEntry(e());
  const TD_HANDLE doc = NewDoc();
  // The elements exist before the write, so WriteData has to find and reuse them instead of adding
  // a second set.
  TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "info");
  const TD_HANDLE input = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "input");
  TREEDOC_SetInt(TREEDOC_AddChildElement(input, "lastUeberlagerung"), "version", 2);
  TREEDOC_SetInt(TREEDOC_AddChildElement(input, "eTXT"), "n", 1);
  TREEDOC_AddChildElement(input, "annotations");
  a.ReadData(doc);
  // A single attribute is enough for the report to count as not empty.
  EXPECT_EQ(a.m_eTxtData.IsEmpty(), 0);
  // The document has no "vardef", so an entry is added after the read to make sure the write has a
  // definition to put out.
  a.m_VarDef.AddEntry(e());
  a.WriteData(doc);
  const std::string once = Xml(doc, "once.kvx");
  a.WriteData(doc);
  // A write that appended instead of replacing would leave doubled elements here and make the
  // texts differ.
  EXPECT_EQ(Xml(doc, "twice.kvx"), once);
}

TEST_F(DocumentFrameTest, ModelHubAndTemplateFlagsAreReadButWrittenAsZero) {
  const TD_HANDLE doc = NewDoc();
  a.WriteData(doc);
  const TD_HANDLE info = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info");
  TREEDOC_SetInt(info, "ModelHub", 1);
  TREEDOC_SetInt(info, "bIsTemplate", 1);
  b.ReadData(doc);
  EXPECT_TRUE(b.m_bModelHub);
  EXPECT_EQ(b.m_nIsTemplate, 1);
  b.WriteData(doc);
  // Looked up through the handle obtained before the write, so the existing "info" element must be
  // updated in place.
  EXPECT_EQ(TREEDOC_GetInt(info, "ModelHub"), 0);
  EXPECT_EQ(TREEDOC_GetInt(info, "bIsTemplate"), 0);
  // The two flags part here: the write clears the model hub flag in the position as well, while
  // the template flag is zeroed only in the document and stays 1 in memory.
  EXPECT_FALSE(b.m_bModelHub);
  EXPECT_EQ(b.m_nIsTemplate, 1);
}

TEST_F(DocumentFrameTest, UnknownAnnotationsAreDroppedOnWrite) {
  const TD_HANDLE doc = NewDoc();
  a.WriteData(doc);
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  // Removes what a wrote, so that the new element holds just one known key and one unknown key,
  // and "var" is missing.
  TREEDOC_DeleteAllElements(input, "annotations");
  const TD_HANDLE ann = TREEDOC_AddChildElement(input, "annotations");
  TREEDOC_SetString(ann, "steu", "s");
  TREEDOC_SetString(ann, "fremd", "f");
  // Not the number of matches, since only "steu" is in both the document and the table. With the
  // empty table of the last position below, the same input gives 0.
  EXPECT_EQ(b.ReadAnnotations(input), 2);
  const TD_HANDLE other = NewDoc();
  const TD_HANDLE input2 = TREEDOC_AddChildElement(TREEDOC_GetRootElement(other), "input");
  EXPECT_EQ(b.WriteAnnotations(input2), 2);
  const TD_HANDLE ann2 = TREEDOC_FindFirstChild(input2, "annotations");
  EXPECT_STREQ(TREEDOC_GetString(ann2, "steu"), "s");
  // A key of the table that the document lacked is still written, with an empty text.
  EXPECT_STREQ(TREEDOC_GetString(ann2, "var"), "");
  EXPECT_FALSE(TREEDOC_HasAttr(ann2, "fremd"));
  TestPosition none;
  none.InitAnnotations({});
  EXPECT_EQ(none.WriteAnnotations(input2), 0);
  EXPECT_EQ(none.ReadAnnotations(input), 0);
}

TEST_F(DocumentFrameTest, NewerDocumentIsReadAfterAWarning) {
  const TD_HANDLE doc = NewDoc();
  a.WriteData(doc);
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "version", "2.00");
  // The document's 2.00 is newer than the 1.50 in the database, which triggers the question. It
  // has to be announced before the read.
  Choices().Expect("Version 2.00\ndes Programms KV-TEST", IDOK);
  b.ReadData(doc);
  // After the confirmation the document's version is kept and not lowered to that of the program.
  EXPECT_EQ(b.m_dVersion, 2.0);
  EXPECT_NE(Choices().Asked().back().text.find("Version 1.50 vor"), std::string::npos);
}

TEST_F(DocumentFrameTest, OldFlytVersionTwelveCountsAsSeven) {
  ProgInfo flyt;
  // Chosen between 7 and 12: without the conversion, 12.0 would be newer than 8.0 and the read
  // would warn. The conversion must therefore come before the comparison.
  flyt.progVersion = 8.0;
  db.AddProgram("FLYT", "", flyt);
  const TD_HANDLE doc = NewDoc();
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", "FLYT");
  TREEDOC_SetString(root, "version", "12.00");
  a.ReadData(doc);  // no warning: 7.0 is older than 8.0
  EXPECT_EQ(a.m_dVersion, 7.0);
}

TEST_F(DocumentFrameTest, WithoutInfoOnlyTheIdentityIsRead) {
  const TD_HANDLE withResult = NewDoc();
  a.WriteData(withResult);
  const TD_HANDLE result = TREEDOC_AddChildElement(TREEDOC_GetRootElement(withResult), "result");
  TREEDOC_SetString(result, "message", "alt");
  const TD_HANDLE rec = TREEDOC_AddChildElement(result, "m");
  const float data[] = {0, 1, 1, 2};
  TREEDOC_SetString(rec, "title", "M");
  // Four floats go with a length of 2, so the length counts pairs of values, not floats or bytes.
  TREEDOC_SetInt(rec, "dataLength", 2);
  TREEDOC_SetBinData(rec, "data", sizeof data, data, 1);
  b.ReadData(withResult);
  // Without a result read here, the later check for an empty list would prove nothing.
  ASSERT_EQ(b.m_Results.size(), 1u);
  // Set after the first read to show that a document without "info" leaves the remaining fields
  // alone.
  b.m_strComment = "bleibt";

  const TD_HANDLE bare = NewDoc();
  TREEDOC_SetString(TREEDOC_GetRootElement(bare), "progname", "TEST");
  TREEDOC_SetString(TREEDOC_GetRootElement(bare), "modulename", "T2");
  b.ReadData(bare);
  EXPECT_EQ(b.m_strModuleName, "T2");
  EXPECT_EQ(b.m_strComment, "bleibt");
  // The previous position's results do not stay behind.
  EXPECT_TRUE(b.m_Results.empty());
  EXPECT_EQ(b.m_strResultMessage, "");
  // A zero handle is accepted and brings no results back.
  b.ReadData(0);
  EXPECT_TRUE(b.m_Results.empty());
}

TEST_F(DocumentFrameTest, ColoursGoIntoTheSharedTable) {
  const TD_HANDLE doc = NewDoc();
  a.WriteData(doc);
  const TD_HANDLE colors = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "colors");
  const char* names[] = {"rgb4", "rgb5", "rgb6", "rgb7", "rgb8", "rgb9"};
  // The colour names do not follow the order of the table: "rgb4" belongs to index 10, "rgb6" to
  // index 1. The values 0x100 to 0x105 all differ, so two exchanged entries would be noticed.
  const size_t indices[] = {10, 8, 1, 5, 11, 7};
  for (int i = 0; i < 6; ++i) TREEDOC_SetInt(colors, names[i], 0x100 + i);
  const ColorScheme before = b.m_ColorScheme;
  b.ReadData(doc);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g_SchemeColors[indices[i]], static_cast<std::uint32_t>(0x100 + i));
  // Reading changes only the shared table; the position's own copy stays as it was before.
  EXPECT_EQ(b.m_ColorScheme.colors, before.colors);
}

TEST_F(DocumentFrameTest, DefaultNormsOfTemplates) {
  a.m_nNorm = 5;
  EXPECT_FALSE(a.ApplyDefaultNorm(1, 8, 2, 31));  // not a template
  a.m_nIsTemplate = 1;
  // The family in the settings picks one of the four candidates; "DIN" takes the first, so the
  // norm goes from 5 to 1.
  EXPECT_TRUE(a.ApplyDefaultNorm(1, 8, 2, 31));  // the settings' default family is "DIN"
  EXPECT_EQ(a.m_nNorm, 1);
  // The result tells whether something changed: the norm is already 1, so the second call returns
  // false.
  EXPECT_FALSE(a.ApplyDefaultNorm(1, 8, 2, 31));
  EXPECT_TRUE(a.ApplyDefaultLKNorm(4, 3, 2, 5));
  EXPECT_EQ(a.m_nLKNorm, 4);
}

TEST_F(DocumentFrameTest, CopyReportParts) {
  const TD_HANDLE doc = NewDoc();
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE from = TREEDOC_AddChildElement(root, "from");
  const TD_HANDLE to = TREEDOC_AddChildElement(root, "to");
  TREEDOC_SetInt(TREEDOC_AddChildElement(from, "vardef"), "n", 1);
  TREEDOC_SetInt(TREEDOC_AddChildElement(to, "vardef"), "old", 1);
  // A second "vardef" in the target, to show that all old ones are removed before the copy and not
  // just the first.
  TREEDOC_AddChildElement(to, "vardef");
  TREEDOC_SetInt(TREEDOC_AddChildElement(to, "eTXT"), "keep", 1);
  CBaseData::CopyReportParts(from, to);
  const TD_HANDLE v = TREEDOC_FindFirstChild(to, "vardef");
  EXPECT_EQ(TREEDOC_GetInt(v, "n"), 1);
  EXPECT_FALSE(TREEDOC_HasAttr(v, "old"));
  // Exactly one is left, the copy from the source.
  EXPECT_EQ(TREEDOC_FindNextChild(v, "vardef"), 0u);
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(to, "eTXT"), "keep"), 1);  // no "eTXT" in the source
}

}  // namespace
