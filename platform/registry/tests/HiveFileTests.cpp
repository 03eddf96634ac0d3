// The hive text format: every value and name parses back to exactly its
// bytes, readable forms where the bytes allow, and damaged texts refused.
#include <gtest/gtest.h>

#include "platform/registry/HiveFile.h"
#include "platform/registry/RegText.h"

using namespace pile::reg;
using namespace std::string_literals;

namespace {

// One value to store: `data` holds its exact bytes, including any closing zeros that belong to the
// type.
struct ValueCase {
  const char* label;
  std::uint32_t type;
  std::string data;
  const char* line;  // the expected line in the file, or nullptr
};

// The readable form is expected only where the exact bytes can be rebuilt from it; otherwise the
// line falls back to type-N with hex. A text drops its one closing zero, so "abc" without a zero
// becomes type-1:616263. A dword needs exactly four bytes, lowest first: 7f 00 00 00 is 127, while
// two bytes become type-4:3412. In a multi-string each item ends with a zero and one more closes
// the list, so a single zero is the empty list and two zeros are a list of one empty text.
std::vector<ValueCase> ValueCases() {
  // Data with zeros inside needs the s suffix, because a plain literal would be cut at its first
  // zero when it becomes a std::string.
  return {
      {"path", REG_SZ, "C:\\Projekte\0"s, "\"v\"=string:\"C:\\Projekte\""},
      {"quotes and percent", REG_SZ, "50% \"x\"\0"s, "\"v\"=string:\"50%25 %22x%22\""},
      {"control characters", REG_SZ, "a\nb\tc\r\x7f\0"s, "\"v\"=string:\"a%0ab%09c%0d%7f\""},
      {"umlauts kept as text", REG_SZ, "Gesamtlänge m²\0"s, "\"v\"=string:\"Gesamtlänge m²\""},
      {"empty text", REG_SZ, "\0"s, "\"v\"=string:\"\""},
      {"embedded zero", REG_SZ, "a\0b\0"s, "\"v\"=string:\"a%00b\""},
      {"text without its zero", REG_SZ, "abc", "\"v\"=type-1:616263"},
      {"no bytes of type 1", REG_SZ, "", "\"v\"=type-1:"},
      {"dword 0", REG_DWORD, "\0\0\0\0"s, "\"v\"=dword:0"},
      {"dword 127", REG_DWORD, "\x7f\0\0\0"s, "\"v\"=dword:127"},
      {"dword max", REG_DWORD, "\xff\xff\xff\xff", "\"v\"=dword:4294967295"},
      {"dword of 2 bytes", REG_DWORD, "\x34\x12", "\"v\"=type-4:3412"},
      {"binary", REG_BINARY, "\x00\x01\xfe\xff"s, "\"v\"=binary:0001feff"},
      {"empty binary", REG_BINARY, "", "\"v\"=binary:"},
      {"multi-string", REG_MULTI_SZ, "C:\\a.prj\0D:\\b c.prj\0\0"s, "\"v\"=multi-string:\"C:\\a.prj\",\"D:\\b c.prj\""},
      {"empty multi-string", REG_MULTI_SZ, "\0"s, "\"v\"=multi-string:"},
      {"multi-string of one empty text", REG_MULTI_SZ, "\0\0"s, "\"v\"=multi-string:\"\""},
      {"multi-string with an empty item", REG_MULTI_SZ, "a\0\0b\0\0"s, "\"v\"=multi-string:\"a\",\"\",\"b\""},
      {"multi-string, comma in item", REG_MULTI_SZ, "a,b\0\0"s, "\"v\"=multi-string:\"a,b\""},
      {"multi-string without last zero", REG_MULTI_SZ, "a\0b\0"s, "\"v\"=type-7:61006200"},
      {"qword", 11, "\x01\x02\x03\x04\x05\x06\x07\x08", "\"v\"=type-11:0102030405060708"},
      {"none", REG_NONE, "", "\"v\"=type-0:"},
      {"largest type number", 0xFFFFFFFFu, "\x0a", "\"v\"=type-4294967295:0a"},
  };
}

HiveKey OneValueHive(const ValueCase& c) {
  HiveKey root;
  HiveKey& key = root.AddSubKey("k");
  // A fixed write time keeps the written text independent of the clock.
  key.written = 133'000'000'000'000'000ULL;
  key.values.push_back({"v", c.type, c.data});
  return root;
}

}  // namespace

TEST(HiveFile, EveryValueParsesBackToItsBytes) {
  for (const ValueCase& c : ValueCases()) {
    SCOPED_TRACE(c.label);
    const std::string text = WriteHive(OneValueHive(c));
    if (c.line) {
      // The newlines on both sides make the match cover a whole line, so extra text before or
      // after the value would fail.
      EXPECT_NE(text.find("\n"s + c.line + "\n"), std::string::npos) << text;
    }
    HiveKey parsed;
    std::string error;
    ASSERT_TRUE(ParseHive(text, parsed, error)) << error << "\n" << text;
    const HiveKey* key = parsed.FindSubKey("k");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), 1u);
    EXPECT_EQ(key->values[0].type, c.type);
    EXPECT_EQ(key->values[0].data, c.data);
    // Writing the parsed tree again compares everything the text holds, not just the type and data
    // checked above.
    EXPECT_EQ(WriteHive(parsed), text);
  }
}

TEST(HiveFile, NamesAndClassesParseBack) {
  // These names contain the marks the format itself uses, such as brackets, quotes, percent,
  // equals and line breaks, and spaces at both ends that a trimming parser would lose. Each one
  // serves as a key name, a value name and part of a class name.
  const char* names[] = {"a]b", "x\"y", "p%q", "new\nline", "Bemaßung", " lead and trail ", "[x]", "=", "#"};
  HiveKey root;
  root.className = "root class";
  for (const char* n : names) {
    HiveKey& key = root.AddSubKey(n);
    key.className = std::string("class of ") + n;
    key.values.push_back({n, REG_SZ, "\0"s});
    // The empty name is the key's default value, which must be writable like a named one.
    key.AddSubKey("child").values.push_back({"", REG_SZ, "default value\0"s});
  }
  const std::string text = WriteHive(root);
  HiveKey parsed;
  std::string error;
  ASSERT_TRUE(ParseHive(text, parsed, error)) << error << "\n" << text;
  EXPECT_EQ(parsed.className, "root class");
  for (const char* n : names) {
    const HiveKey* key = parsed.FindSubKey(n);
    ASSERT_NE(key, nullptr) << n;
    // FindSubKey ignores case, as the lookup of "CHILD" below shows, so the exact spelling needs
    // its own check.
    EXPECT_EQ(key->name, n);
    EXPECT_EQ(key->className, std::string("class of ") + n);
    ASSERT_EQ(key->values.size(), 1u);
    EXPECT_EQ(key->values[0].name, n);
    ASSERT_NE(key->FindSubKey("CHILD"), nullptr);
  }
  EXPECT_EQ(WriteHive(parsed), text);
}

TEST(HiveFile, SubKeysAreWrittenParentsFirstInFoldedOrder) {
  HiveKey root;
  root.AddSubKey("beta").AddSubKey("Zeta");
  // "Alpha" is added last but must be written first, so output in insertion order would fail here.
  root.AddSubKey("Alpha");
  const std::string text = WriteHive(root);
  const auto a = text.find("[Alpha]"), b = text.find("[beta]"), z = text.find("[beta\\Zeta]");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, z);
}

TEST(HiveFile, DamagedTextsAreRefusedWithTheirLine) {
  const std::string head = "pile registry hive 1\n[]\n";
  struct Case {
    const char* label;
    // Some cases sit right at a limit: 4294967296 is one more than a dword can hold, and 30
    // February has a valid form but is no date. The duplicates differ in case, so they are caught
    // only if names are folded first. The "\x7f" literal is split because the E after it would
    // otherwise be read as another hex digit.
    std::string text;
    const char* where;
  } cases[] = {
      {"not a hive", "hello\n", "line 1"},
      {"only comments", "# nothing\n", "line 1"},
      {"binary garbage", "\x7f""ELF\x01\x02\n", "line 1"},
      {"value before any key", "pile registry hive 1\n\"v\"=dword:1\n", "line 2"},
      {"unterminated quote", head + "\"v=dword:1\n", "line 3"},
      {"unknown type", head + "\"v\"=float:1.5\n", "line 3"},
      {"dword too large", head + "\"v\"=dword:4294967296\n", "line 3"},
      {"dword not a number", head + "\"v\"=dword:12abc\n", "line 3"},
      {"odd hex", head + "\"v\"=binary:abc\n", "line 3"},
      {"bad hex", head + "\"v\"=binary:zz\n", "line 3"},
      {"bad escape", head + "\"v\"=string:\"%zz\"\n", "line 3"},
      {"text after the string", head + "\"v\"=string:\"a\"b\n", "line 3"},
      {"bad multi-string list", head + "\"v\"=multi-string:\"a\" \"b\"\n", "line 3"},
      {"zero inside a multi-string item", head + "\"v\"=multi-string:\"a%00b\"\n", "line 3"},
      {"value twice", head + "\"V\"=dword:1\n\"v\"=dword:2\n", "line 4"},
      {"key twice", head + "[a\\B]\n[A\\b]\n", "line 4"},
      {"empty path component", head + "[a\\\\b]\n", "line 3"},
      {"unclosed key line", head + "[abc\n", "line 3"},
      {"bad time", head + "@written=2024-02-30T00:00:00.0000000Z\n", "line 3"},
      {"time twice", head + "@written=2024-02-01T00:00:00.0000000Z\n@written=2024-02-01T00:00:00.0000000Z\n",
       "line 4"},
      {"unknown line", head + "ProjectDir=C:\n", "line 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HiveKey root;
    // The tree is filled beforehand, so a parser that cleared or changed it before finding the
    // error would be noticed.
    root.AddSubKey("kept");
    std::string error;
    EXPECT_FALSE(ParseHive(c.text, root, error));
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_NE(root.FindSubKey("kept"), nullptr) << "a failed parse must leave the tree alone";
  }
}

TEST(HiveFile, EmptyFileCrLfAndMissingParentsAreAccepted) {
  HiveKey root;
  std::string error;
  // A file of no bytes counts as an empty hive, while the refused cases above show that a file
  // holding only a comment does not.
  EXPECT_TRUE(ParseHive("", root, error));
  EXPECT_TRUE(root.subKeys.empty());
  // Only a\b is listed, so the parser has to make the parent "a" itself. The carriage return
  // before each line break must not end up in the key path or the number.
  ASSERT_TRUE(ParseHive("pile registry hive 1\r\n[a\\b]\r\n\"v\"=dword:7\r\n", root, error)) << error;
  const HiveKey* a = root.FindSubKey("a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FindSubKey("b"), nullptr);
  EXPECT_EQ(a->FindSubKey("b")->FindValue("V")->data, "\x07\0\0\0"s);
}

TEST(HiveFile, FileTimesAsText) {
  struct Case {
    // Ticks of 100 nanoseconds, so 9'999'999 of them are 0.9999999 seconds and all seven decimals
    // are needed. The last case is the final tick that a four-digit year can express.
    FileTime t;
    const char* text;
  } cases[] = {
      {0, "1601-01-01T00:00:00.0000000Z"},
      {116'444'736'000'000'000ULL, "1970-01-01T00:00:00.0000000Z"},
      {116'444'736'000'000'000ULL + 9'999'999, "1970-01-01T00:00:00.9999999Z"},
      {133'000'000'000'000'000ULL, "2022-06-18T04:26:40.0000000Z"},
      {2'650'467'743'999'999'999ULL, "9999-12-31T23:59:59.9999999Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFileTime(c.t), c.text);
    // Starts at 1, not 0, so that the case for time 0 passes only if the parser really writes its
    // result.
    FileTime back = 1;
    ASSERT_TRUE(ParseFileTime(c.text, back)) << c.text;
    EXPECT_EQ(back, c.t);
  }
  // The current time brings an arbitrary fraction, which shows that no ticks are lost on the way
  // through the text.
  const FileTime now = Now();
  FileTime back = 0;
  ASSERT_TRUE(ParseFileTime(FormatFileTime(now), back));
  EXPECT_EQ(back, now);
  // In turn: month 13, hour 24, a year before the epoch, a blank in place of T, six decimals
  // instead of seven, and a plus sign among the digits, which a lenient number parser might let
  // through.
  for (const char* bad : {"2024-13-01T00:00:00.0000000Z", "2024-01-01T24:00:00.0000000Z",
                          "1600-12-31T00:00:00.0000000Z", "2024-01-01 00:00:00.0000000Z",
                          "2024-01-01T00:00:00.000000Z", "2024-01-01T00:00:00.00000+0Z"})
    EXPECT_FALSE(ParseFileTime(bad, back)) << bad;
}

TEST(RegText, QuotingAndFolding) {
  std::string out;
  std::size_t pos = 0;
  const std::string quoted = QuoteText("a\"%\n\\ä"s + '\0');
  EXPECT_EQ(quoted, "\"a%22%25%0a\\ä%00\"");
  ASSERT_TRUE(UnquoteText(quoted, pos, out));
  EXPECT_EQ(out, "a\"%\n\\ä"s + '\0');
  // The position must land just past the closing quote, because a caller continues reading the
  // line from there, for instance at the comma of a list.
  EXPECT_EQ(pos, quoted.size());
  // The multiplication sign is C3 97, in the middle of the capitals' range, and must come through
  // unchanged.
  EXPECT_EQ(FoldCase("Software\\TEVO\\FERMO2005 ÄÖÜ×"), "software\\tevo\\fermo2005 äöü×");
  EXPECT_TRUE(SameName("HomeSYS", "homesys"));
  EXPECT_FALSE(SameName("HomeSYS", "HomeSYS2"));
}
