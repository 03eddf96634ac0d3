// Identifying position files from their first bytes, and the converter table.
#include <gtest/gtest.h>

#include <filesystem>

#include "progdb/PosConverter.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::TempBase;
using pile::test::WriteFile;

TEST(PosHeader, ReadsTheIdentityOfADocumentOfTheStore) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", "PILE");
  TREEDOC_SetString(root, "modulename", "G2");
  TREEDOC_SetString(root, "version", "1.00");
  // The child element carries a version of its own, so the "1.00" expected below holds only if the
  // reader takes the attribute of the root.
  TREEDOC_SetString(TREEDOC_AddChildElement(root, "info"), "version", "9.99");
  const fs::path path = TempBase() / "Wand.kvx";
  ASSERT_EQ(TREEDOC_SaveDocAs(doc, path.c_str()), 1);
  TREEDOC_CloseDoc(doc);

  std::string code, module, version;
  EXPECT_EQ(ReadPosHeader(path.string(), &code, &module, &version), 1);
  EXPECT_EQ(code, "PILE");
  EXPECT_EQ(module, "G2");
  EXPECT_EQ(version, "1.00");
}

TEST(PosHeader, ValuesByTheirNamesWithinTheFirst128Bytes) {
  struct Case {
    const char* text;
    const char* code;
    const char* module;
    const char* version;
  } cases[] = {
      // The version is searched after "root", past the declaration's.
      {"<?xml version=\"1.0\"?>\n<root progname=\"PADS\" modulename=\"\" version=\"2.1\">", "PADS", "", "2.1"},
      {"<root progname=\"CANT\">", "CANT", "", ""},
      {"<root modulename=\"G1\" progname=\"PILE\"", "PILE", "G1", ""},
      {"<root progname=", "", "", ""},
      {"no header at all", "", "", ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    const fs::path path = WriteFile(TempBase() / ("h" + std::to_string(i++) + ".kvx"), c.text);
    // The outputs start as "x" so that an expected "" proves a write: in a file that can be read,
    // a value not found is set to empty.
    std::string code = "x", module = "x", version = "x";
    ReadPosHeader(path.string(), &code, &module, &version);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(module, c.module) << c.text;
    EXPECT_EQ(version, c.version) << c.text;
    // Each output may be null, for a caller that needs just one of the values.
    ReadPosHeader(path.string(), &code, nullptr, nullptr);
  }

  // A value that the 128 bytes cut off runs to their end.
  const std::string prefix = "<root progname=\"PILE\" modulename=\"G1\" ";
  // The blanks put version=" at offsets 115 to 123, so the digits 1 to 4 fill 124 to 127 and the 5
  // at offset 128 is outside. No closing quote is needed for a value.
  const std::string text = prefix + std::string(115 - prefix.size(), ' ') + "version=\"12345\"";
  const fs::path cut = WriteFile(TempBase() / "cut.kvx", text);
  std::string code, module, version;
  ReadPosHeader(cut.string(), &code, &module, &version);
  EXPECT_EQ(code, "PILE");
  EXPECT_EQ(version, "1234");
}

TEST(PosHeader, UnreadableOrEmptyFilesLeaveTheOutputs) {
  const fs::path empty = WriteFile(TempBase() / "empty.kvx", "");
  // An empty file, a missing one and a folder. The result is 1 as for a good file, so a caller can
  // tell them apart only by presetting the outputs.
  for (const fs::path& p : {empty, TempBase() / "missing.kvx", TempBase()}) {
    std::string code = "c", module = "m", version = "v";
    EXPECT_EQ(ReadPosHeader(p.string(), &code, &module, &version), 1);
    EXPECT_EQ(code + module + version, "cmv") << p;
  }
}

// The letter case does not matter ('kv-disc), a short name can stand for a code with a variant
// (PAMS gives PADS/MS), and SPCF is found even without "KV-" before it. A name on the second line
// does not count.
TEST(OldPosCode, FromTheFirstLine) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      {"'KV-PAMS 1999 Fundament", "KV-PADS/MS"},
      {"'kv-disc", "KV-PADS/KR"},
      {"'KV-GDBT", "KV-GIRD/BT"},
      {"Position KV-PADS vom 1.1.", "KV-PADS"},
      {"'KV-PILE\r\n", "KV-PILE"},
      {"Titel SPCF Sonder", "KV-SPCF"},
      {"-KV", ""},
      {"nichts", ""},
      {"erste Zeile\n'KV-PADS", ""},
      {"", ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    const fs::path path = WriteFile(TempBase() / ("p" + std::to_string(i++) + ".kv1"), c.text);
    EXPECT_EQ(ReadOldPosCode(path.string()), c.code) << c.text;
  }
  EXPECT_EQ(ReadOldPosCode((TempBase() / "missing.kv1").string()), "");
  // Only the first 88 bytes count.
  const fs::path late = WriteFile(TempBase() / "late.kv1", std::string(88, ' ') + "'KV-PADS");
  // The 88 blanks fill the part that is read, so the quote at offset 88 is already outside.
  EXPECT_EQ(ReadOldPosCode(late.string()), "");
}

namespace {

struct Seen {
  std::string path;
  std::string version;
};

class RecordingConverter : public CPosConverter::CBaseConverter {
 public:
  explicit RecordingConverter(Seen* seen) : seen_(seen) {}
  void Convert(const std::string& path) override {
    seen_->path = path;
    // The version does not come as an argument but through a member of the base class, which the
    // table has to set before it calls Convert.
    seen_->version = m_strVersion;
  }

 private:
  // Not owned: the table keeps the converter, so the Seen object has to outlive the table.
  Seen* seen_;
};

class OneConverter : public CPosConverter {
 public:
  explicit OneConverter(Seen* seen) { AddConverter("OLDG1", std::make_unique<RecordingConverter>(seen)); }
};

}  // namespace

TEST(PosConverter, RunsOnlyTheConverterOfTheKey) {
  EXPECT_FALSE(g_PosConverter().Convert("a.kvx", "PILE", "G1", "1.00"));
  EXPECT_FALSE(g_PosConverter().Convert("a.kvx", "", "", ""));

  Seen seen;
  OneConverter table(&seen);
  // "OLD" and "G2" make the key "OLDG2", which has no converter, so nothing may run and the
  // recorded path stays empty.
  EXPECT_FALSE(table.Convert("a.kvx", "OLD", "G2", "1.0"));
  EXPECT_TRUE(seen.path.empty());
  EXPECT_TRUE(table.Convert("b.kvx", "OLD", "G1", "2011.5"));
  EXPECT_EQ(seen.path, "b.kvx");
  EXPECT_EQ(seen.version, "2011.5");
  EXPECT_TRUE(table.Convert("c.kvx", "OLDG", "1", "3"));  // the key is code + module name
  EXPECT_EQ(seen.path, "c.kvx");
}
