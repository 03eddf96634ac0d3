// Reading the first bytes of old files: classic files as Windows-1252 text,
// position documents as UTF-8, and any other content without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "progdb/PosConverter.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::TempBase;
using pile::test::WriteFile;

TEST(OldFiles, ClassicFilesAreWindows1252) {
  struct Case {
    std::string text;
    const char* code;
  } cases[] = {
      {"'KV-\xC4" "BCD Lager", "KV-\xC3\x84" "BCD"},      // Ä
      {"'KV-\x80\x9F\xFF" "A", "KV-\xE2\x82\xAC\xC5\xB8\xC3\xBF" "A"},  // €, Ÿ, ÿ
      {"'KV-\x81" "ABC", "KV-\xC2\x81" "ABC"},             // undefined in the code page: kept
      {"Titel \xFC\xDF" "-KVPADS", "\xC3\xBC\xC3\x9F" "-KVPA"},
      {"'KV-PAMS \xE4", "KV-PADS/MS"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const fs::path path = WriteFile(TempBase() / ("c" + std::to_string(i++) + ".kv1"), c.text);
    EXPECT_EQ(ReadOldPosCode(path.string()), c.code) << c.text;
  }
}

TEST(OldFiles, DocumentHeadersAreUtf8) {
  struct Case {
    std::string text;
    const char* code;
    const char* module;
  } cases[] = {
      {"<root progname=\"M\xC3\x9CLL\" modulename=\"\xC3\x84" "1\"", "M\xC3\x9CLL", "\xC3\x84" "1"},
      // Bytes that are not UTF-8 are no header of the store.
      {"<root progname=\"M\xDCLL\" modulename=\"G1\"", "", ""},
      {"<root progname=\"PADS\" modulename=\"G1\" \xC0\xAF", "", ""},
      {"<root progname=\"PADS\" modulename=\"G1\" \xED\xA0\x80", "", ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    const fs::path path = WriteFile(TempBase() / ("u" + std::to_string(i++) + ".kvx"), c.text);
    std::string code = "x", module = "x";
    EXPECT_EQ(ReadPosHeader(path.string(), &code, &module, nullptr), 1);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(module, c.module) << c.text;
  }

  // A character that the 128 bytes cut in two is dropped, not half kept.
  const std::string prefix = "<root progname=\"PADS\" modulename=\"";
  const std::string text = prefix + std::string(127 - prefix.size(), 'a') + "\xC3\x84\"";
  const fs::path cut = WriteFile(TempBase() / "cut.kvx", text);
  std::string code, module;
  ReadPosHeader(cut.string(), &code, &module, nullptr);
  EXPECT_EQ(code, "PADS");
  EXPECT_EQ(module, std::string(127 - prefix.size(), 'a'));
}

// Short, binary or hostile files: every length up to past the read limits,
// random bytes and fragments of the names the readers look for.
TEST(OldFiles, AnyContentGivesAResultWithoutHarm) {
  std::mt19937 random(7);
  const std::string pieces[] = {"progname=\"", "modulename=\"", "version=\"", "root", "'", "-", "SPCF",
                                "\r\n",         "\"",            "\xC3",       std::string(1, '\0'), "=", "KV-PAMS"};
  const fs::path kvx = TempBase() / "x.kvx";
  const fs::path kv1 = TempBase() / "x.kv1";
  const fs::path lrcx = TempBase() / "x.lrcx";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const std::size_t length = random() % 200;
    while (bytes.size() < length) {
      if (random() % 3 == 0)
        bytes += pieces[random() % std::size(pieces)];
      else
        bytes += static_cast<char>(random() % 256);
    }
    for (const fs::path& p : {kvx, kv1, lrcx}) WriteFile(p, bytes);
    std::string code, module, version;
    EXPECT_EQ(ReadPosHeader(kvx.string(), &code, &module, &version), 1);
    EXPECT_LE(code.size() + module.size() + version.size(), 3 * 128u);
    EXPECT_LE(ReadOldPosCode(kv1.string()).size(), 7u * 3u);
    EXPECT_EQ(ReadArchiveModuleType(lrcx.string()), 0);
  }
}
