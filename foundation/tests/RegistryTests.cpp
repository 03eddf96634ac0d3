// CRegistry: result codes, the cached key information, the string, number,
// array and fixed-size reads and writes, and the registry files behind them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/Registry.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;

namespace {

// Gives each test its own registry directory, named after the test, so that keys written by one
// test do not turn up in another.
class CRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pile::test::TempBase() / "creg" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Overwriting is needed because the tests of one process set the same variable in turn. It has
    // to be set before a test uses a CRegistry, and a forked child inherits it.
    setenv("PILE_REGISTRY_DIR", dir_.c_str(), 1);
  }
  // A key of HKEY_CURRENT_USER created and opened (so its information is queried).
  static void OpenFresh(CRegistry& reg, const char* path) {
    // A failed ASSERT leaves only this helper, and the calling test goes on with whatever state
    // reg has then.
    ASSERT_EQ(reg.Connect(HKEY_CURRENT_USER), 1);
    ASSERT_EQ(reg.Create(path), 1);
    ASSERT_EQ(reg.Open(path), 1);
  }
  // A literal passed here ends at its first zero byte, because it becomes a std::string without a
  // length.
  static Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

  fs::path dir_;
};

}  // namespace

TEST_F(CRegistryTest, ConnectAndRootNames) {
  CRegistry reg;
  // For the current user and the classes root another computer is refused with 6, for the local
  // machine with 50.
  EXPECT_EQ(reg.Connect(HKEY_CURRENT_USER, "OTHERPC"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 6);
  EXPECT_EQ(reg.Open("software"), 0) << "no root after the refused connect";
  EXPECT_EQ(reg.GetErrorCode(), 6);
  EXPECT_EQ(reg.Connect(HKEY_CLASSES_ROOT, "OTHERPC"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 6);
  EXPECT_EQ(reg.Connect(HKEY_LOCAL_MACHINE, "OTHERPC"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 50);

  const struct {
    HKEY root;
    const char* name;
  } roots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
               {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
               {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"}, {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
               {HKEY_DYN_DATA, "HKEY_DYN_DATA"}};
  for (const auto& r : roots) {
    // A fresh object for each root, so that no name or code is left over from the one before.
    CRegistry one;
    ASSERT_EQ(one.Connect(r.root, nullptr), 1) << r.name;
    std::string name, computer;
    one.GetRootName(name);
    one.GetComputerName(computer);
    EXPECT_EQ(name, r.name);
    EXPECT_EQ(computer, pile::reg::LocalComputerName());
    EXPECT_EQ(one.GetErrorCode(), 0);
  }
  // Giving this computer's own name counts as a local connect, unlike the foreign name above.
  EXPECT_EQ(reg.Connect(HKEY_LOCAL_MACHINE, pile::reg::LocalComputerName().c_str()), 1);

  // Close clears names and code.
  ASSERT_EQ(reg.Create("software"), 1);
  ASSERT_EQ(reg.Close(), 1);
  // The preset text shows that the getter writes an empty name instead of leaving its argument
  // alone.
  std::string text = "x";
  reg.GetRootName(text);
  EXPECT_EQ(text, "");
  reg.GetKeyName(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(reg.Close(), 1) << "nothing to close";
}

TEST_F(CRegistryTest, OpenMissingKeepsTheOldKeyNameAndOpensNothing) {
  CRegistry reg;
  OpenFresh(reg, "software\\TEVO");
  // The value is stored so that the failing read below can only mean a closed key, not a missing
  // value.
  ASSERT_EQ(reg.SetStringValue("v", "x"), 1);
  EXPECT_EQ(reg.Open("software\\missing"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 2);
  std::string name;
  reg.GetKeyName(name);
  EXPECT_EQ(name, "software\\TEVO");
  std::string value = "kept?";
  EXPECT_EQ(reg.GetStringValue("v", value), 0) << "the previous key was closed";
  EXPECT_EQ(reg.GetErrorCode(), 6);
  // A failed read empties the text it was given.
  EXPECT_EQ(value, "");
  // A null path is reported as 87, not as the 6 that a read without an open key gives.
  EXPECT_EQ(reg.Open(nullptr), 0);
  EXPECT_EQ(reg.GetErrorCode(), 87);
}

TEST_F(CRegistryTest, KeyInformationIsCachedByOpenNotByCreate) {
  CRegistry reg;
  ASSERT_EQ(reg.Connect(HKEY_CURRENT_USER), 1);
  std::uint32_t disposition = 0;
  // The class name given here is read back below, once Open has queried the key.
  ASSERT_EQ(reg.Create("software\\info", "myclass", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &disposition), 1);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(reg.SetBinaryValue("blob", B("12345")), 1);
  ASSERT_EQ(reg.SetStringArrayValue("list", {"a", "b"}), 1);
  // A bare Create queries nothing: the reads that size their buffer by the
  // longest value find no room.
  Bytes bytes;
  Texts texts;
  EXPECT_EQ(reg.GetBinaryValue("blob", bytes), 0);
  EXPECT_EQ(reg.GetErrorCode(), 234);
  EXPECT_EQ(reg.GetStringArrayValue("list", texts), 0);
  EXPECT_EQ(reg.GetErrorCode(), 234);
  // Two values exist by now, but the count still dates from before any query.
  EXPECT_EQ(reg.GetValueCount(), 0u);

  // Create also makes the new subkey the current one, which is why the parent has to be opened
  // again. The different letter case in that Open reaches the same key.
  ASSERT_EQ(reg.Create("software\\info\\sub"), 1);
  ASSERT_EQ(reg.Open("Software\\Info"), 1);
  EXPECT_EQ(reg.GetSubKeyCount(), 1u);
  EXPECT_EQ(reg.GetValueCount(), 2u);
  std::string cls;
  reg.GetClassName(cls);
  EXPECT_EQ(cls, "myclass");
  ASSERT_EQ(reg.GetBinaryValue("blob", bytes), 1);
  EXPECT_EQ(bytes, B("12345"));
  ASSERT_EQ(reg.GetStringArrayValue("list", texts), 1);
  EXPECT_EQ(texts, (Texts{"a", "b"}));
  std::string name;
  ASSERT_EQ(reg.EnumKey(0, name, cls), 1);
  EXPECT_EQ(name, "sub");
  // There is one subkey, so index 1 is the first past the end and gives 259, the sign for a loop
  // over the keys to stop.
  EXPECT_EQ(reg.EnumKey(1, name, cls), 0);
  EXPECT_EQ(reg.GetErrorCode(), 259);
  std::uint32_t type = 0, size = 0;
  // Without a data buffer the call still reports the type and the stored size.
  ASSERT_EQ(reg.EnumValue(1, name, &type, nullptr, &size), 1);
  EXPECT_EQ(name, "list");
  EXPECT_EQ(type, REG_MULTI_SZ);
  // "a" and "b" with a zero each, and one more zero closing the list: 2 + 2 + 1 = 5 bytes.
  EXPECT_EQ(size, 5u);

  // Names beyond the enumeration's limits fail instead of being cut.
  const std::string longKey(2048, 'k'), longValue(2049, 'v');
  ASSERT_EQ(reg.Create(("software\\long\\" + longKey).c_str()), 1);
  // Create left the key with the long name open, so the value with the long name lands inside it
  // and is found there further down.
  ASSERT_EQ(reg.SetDWORDValue(longValue.c_str(), 1), 1);
  ASSERT_EQ(reg.Open("software\\long"), 1);
  // A refused enumeration leaves the name untouched, whereas a failed GetStringValue empties its
  // text.
  name = "before";
  EXPECT_EQ(reg.EnumKey(0, name, cls), 0);
  EXPECT_EQ(reg.GetErrorCode(), 234);
  EXPECT_EQ(name, "before");
  ASSERT_EQ(reg.Open(("software\\long\\" + longKey).c_str()), 1);
  EXPECT_EQ(reg.EnumValue(0, name, &type, nullptr, &size), 0);
  EXPECT_EQ(reg.GetErrorCode(), 234);
}

TEST_F(CRegistryTest, StringValueLimitsAndFailures) {
  CRegistry reg;
  OpenFresh(reg, "software\\strings");
  const struct {
    const char* label;
    std::string stored;
    int ok;
    long code;
    std::string read;
  } cases[] = {
      {"plain", "C:\\Projekte", 1, 0, "C:\\Projekte"},
      {"2047 characters and the zero fill the buffer", std::string(2047, 'a'), 1, 0, std::string(2047, 'a')},
      {"2048 characters and the zero are too long", std::string(2048, 'b'), 0, 234, ""},
      {"umlauts", "Bemaßung", 1, 0, "Bemaßung"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(reg.SetStringValue("v", c.stored), 1) << c.label;
    // The preset text would show through if a failed read left its argument alone; the case that
    // is too long expects an empty text.
    std::string value = "previous";
    // No QueryInfo is needed between write and read: the text goes through a buffer of fixed size,
    // not one sized by the cached longest value.
    EXPECT_EQ(reg.GetStringValue("v", value), c.ok) << c.label;
    EXPECT_EQ(reg.GetErrorCode(), c.code) << c.label;
    EXPECT_EQ(value, c.read) << c.label;
  }
  // 2048 bytes without any zero byte: read whole, never past the buffer.
  const std::string raw(2048, 'r');
  ASSERT_EQ(reg.SetValue("raw", REG_BINARY, raw.data(), 2048), 1);
  std::string value;
  ASSERT_EQ(reg.GetStringValue("raw", value), 1);
  EXPECT_EQ(value, raw);
  // Any type is read raw: a 4-byte number 1 is the text "\x01".
  ASSERT_EQ(reg.SetDWORDValue("n", 1), 1);
  // The number is stored as the bytes 01 00 00 00, and the text ends at the first zero.
  ASSERT_EQ(reg.GetStringValue("n", value), 1);
  EXPECT_EQ(value, "\x01");

  value = "previous";
  EXPECT_EQ(reg.GetStringValue("missing", value), 0);
  EXPECT_EQ(reg.GetErrorCode(), 2);
  EXPECT_EQ(value, "");
  value = "previous";
  // A null name is refused before the text is touched, so "previous" stays; a missing value
  // empties it.
  EXPECT_EQ(reg.GetStringValue(nullptr, value), 0);
  EXPECT_EQ(reg.GetErrorCode(), 87);
  EXPECT_EQ(value, "previous");
  // The default stands in when the read fails; a value that can be read wins, whatever its type.
  EXPECT_EQ(reg.GetStringOrDefault("missing", "dflt"), "dflt");
  EXPECT_EQ(reg.GetStringOrDefault("n", "dflt"), "\x01");
}

TEST_F(CRegistryTest, DWORDValueReadsAtMostFourBytes) {
  CRegistry reg;
  OpenFresh(reg, "software\\numbers");
  const struct {
    const char* label;
    std::uint32_t type;
    // The s suffix in the table keeps zero bytes inside a literal; without it the number 127 would
    // shrink to a single byte.
    std::string stored;
    int ok;
    std::uint32_t expected;
  } cases[] = {
      {"number", REG_DWORD, "\x7f\0\0\0"s, 1, 127},
      {"2 bytes fill only the low half", REG_BINARY, "\x34\x12", 1, 0xAABB1234},
      {"no bytes change nothing", REG_BINARY, "", 1, 0xAABBCCDD},
      {"5 bytes do not fit", REG_BINARY, "12345", 0, 0xAABBCCDD},
      {"a short text", REG_SZ, "ab\0"s, 1, 0xAA006261},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(reg.SetValue("v", c.type, c.stored.data(), static_cast<std::uint32_t>(c.stored.size())), 1);
    // Four different bytes show which ones a read replaced. In memory they are DD CC BB AA, so 34
    // 12 gives 0xAABB1234, and "ab" with its zero gives 0xAA006261.
    std::uint32_t value = 0xAABBCCDD;
    EXPECT_EQ(reg.GetDWORDValue("v", value), c.ok) << c.label;
    EXPECT_EQ(value, c.expected) << c.label;
  }
  // The explicit type selects the number overload of SetValue.
  ASSERT_EQ(reg.SetValue("n", std::uint32_t{0xFFFFFFFF}), 1);
  std::uint32_t value = 0;
  ASSERT_EQ(reg.GetValue("n", value), 1);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  std::uint32_t type = 0;
  // Data and size may both be null when only the type is wanted.
  ASSERT_EQ(reg.QueryValue("n", &type, nullptr, nullptr), 1);
  EXPECT_EQ(type, REG_DWORD);
}

TEST_F(CRegistryTest, StringArraysInTheZeroSeparatedForm) {
  CRegistry reg;
  OpenFresh(reg, "software\\lists");
  const struct {
    // Each text ends with a zero and one more closes the list; an empty list is that closing zero
    // alone. Reading stops at the first empty text, so "a", "", "b" is stored in full but comes
    // back as "a" only.
    Texts written;
    std::string bytes;
    Texts read;
  } cases[] = {
      {{}, "\0"s, {}},
      {{"C:\\a.prj"}, "C:\\a.prj\0\0"s, {"C:\\a.prj"}},
      {{"a", "b c", "Größe"}, "a\0b c\0Größe\0\0"s, {"a", "b c", "Größe"}},
      {{"a", "", "b"}, "a\0\0b\0\0"s, {"a"}},  // an empty text ends the list
  };
  for (const auto& c : cases) {
    ASSERT_EQ(reg.SetStringArrayValue("lru", c.written), 1);
    // The array read sizes its buffer by the cached longest value, which a write does not refresh;
    // without this query the read would fail with 234.
    ASSERT_EQ(reg.QueryInfo(), 1);
    // Four spare bytes give room for a stored form that is too long, so that it shows as a wrong
    // size and not as a failed query.
    std::string raw(c.bytes.size() + 4, '#');
    std::uint32_t size = static_cast<std::uint32_t>(raw.size()), type = 0;
    // size goes in as the room in the buffer and comes out as the number of bytes stored, which is
    // why only that part is compared.
    ASSERT_EQ(reg.QueryValue("lru", &type, raw.data(), &size), 1);
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_EQ(raw.substr(0, size), c.bytes);
    // The old entry must be gone after the read, also when the stored list is empty.
    Texts read = {"stale"};
    ASSERT_EQ(reg.GetValue("lru", read), 1);
    EXPECT_EQ(read, c.read);
  }
  // A last text without its zero ends with the data.
  ASSERT_EQ(reg.SetValue("raw", REG_MULTI_SZ, "a\0bc", 4), 1);
  ASSERT_EQ(reg.QueryInfo(), 1);
  Texts read;
  ASSERT_EQ(reg.GetStringArray("raw", read), 1);
  EXPECT_EQ(read, (Texts{"a", "bc"}));
}

TEST_F(CRegistryTest, DeleteKeyWithAPathLeavesTheParentOpen) {
  CRegistry reg;
  ASSERT_EQ(reg.Connect(HKEY_CURRENT_USER), 1);
  ASSERT_EQ(reg.Create("a\\b"), 1);
  ASSERT_EQ(reg.Create("a\\c"), 1);
  // With a path the parent is opened first and the last part is then deleted below it, so the
  // current key changes from "a\\c" to "a".
  ASSERT_EQ(reg.DeleteKey("a\\b"), 1);
  std::string name;
  reg.GetKeyName(name);
  EXPECT_EQ(name, "a");
  // The count was taken before the deletion and still includes b.
  EXPECT_EQ(reg.GetSubKeyCount(), 2u) << "queried when the parent was opened";
  ASSERT_EQ(reg.SetStringValue("still open", "yes"), 1);
  // A plain name is deleted below the open key.
  ASSERT_EQ(reg.DeleteKey("C"), 1);
  // Opening again refreshes the cached count, which now shows both subkeys gone.
  ASSERT_EQ(reg.Open("a"), 1);
  EXPECT_EQ(reg.GetSubKeyCount(), 0u);
  ASSERT_EQ(reg.DeleteValue("still open"), 1);
  EXPECT_EQ(reg.DeleteValue("still open"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 2);
  // A missing parent: failure, the old key name stays (the open key was
  // closed by the attempt to open the parent).
  EXPECT_EQ(reg.DeleteKey("x\\y"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 2);
  reg.GetKeyName(name);
  EXPECT_EQ(name, "a");
  // With no key open the code is 6, not the 2 of a missing key.
  EXPECT_EQ(reg.DeleteKey("b"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 6);
  EXPECT_EQ(reg.DeleteKey(nullptr), 0);
  EXPECT_EQ(reg.GetErrorCode(), 87);
}

TEST_F(CRegistryTest, ShortFixedSizeValuesAreFailuresNotExceptions) {
  CRegistry reg;
  OpenFresh(reg, "software\\fixed");
  ASSERT_EQ(reg.SetBinaryDWORD("dw", 0xDEADBEEF), 1);
  ASSERT_EQ(reg.SetBinaryInt("int", -5), 1);
  ASSERT_EQ(reg.SetBinaryDouble("dbl", 2.42), 1);
  ASSERT_EQ(reg.SetBinaryRect("rect", {1, 2, 300, 400}), 1);
  CRegistry::WindowPlacement wp;
  wp.showCmd = 3;
  wp.normalPosition = {10, 20, 30, 40};
  ASSERT_EQ(reg.SetBinaryPlacement("wp", wp), 1);
  ASSERT_EQ(reg.SetBinaryValue("two", B("\x01\x02")), 1);
  ASSERT_EQ(reg.SetBinaryValue("nine", B("123456789")), 1);
  // The reads of binary values size their buffer by the cached longest value, so the information
  // is queried once after all the writes.
  ASSERT_EQ(reg.QueryInfo(), 1);

  // The second argument is the default returned on failure; it differs from the stored value so
  // that the two cannot be confused.
  EXPECT_EQ(reg.GetBinaryDWORD("dw", 7), 0xDEADBEEFu);
  EXPECT_EQ(reg.GetErrorCode(), 0);
  EXPECT_EQ(reg.GetBinaryInt("int", 7), -5);
  EXPECT_EQ(reg.GetBinaryDouble("dbl", 0.0), 2.42);
  const CRegistry::Rect r = reg.GetBinaryRect("rect", {});
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 400);
  const CRegistry::WindowPlacement back = reg.GetBinaryPlacement("wp", {});
  // The test never sets length, so the 44 is supplied by CRegistry.
  EXPECT_EQ(back.length, 44u);
  EXPECT_EQ(back.showCmd, 3u);
  EXPECT_EQ(back.normalPosition.bottom, 40);

  // Too short or missing: the default and a failure code.
  const struct {
    // "two" exists but has 2 bytes where 4 are needed and gives 13; a value that does not exist
    // gives 2.
    const char* name;
    long code;
  } bad[] = {{"two", 13}, {"missing", 2}};
  for (const auto& b : bad) {
    EXPECT_EQ(reg.GetBinaryDWORD(b.name, 7), 7u) << b.name;
    EXPECT_EQ(reg.GetErrorCode(), b.code) << b.name;
  }
  // Of a longer value the leading bytes count.
  EXPECT_EQ(reg.GetBinaryDWORD("nine", 7), 0x34333231u);
  EXPECT_EQ(reg.GetErrorCode(), 0);
  EXPECT_EQ(reg.GetBinaryDouble("two", 1.5), 1.5);
  EXPECT_EQ(reg.GetErrorCode(), 13);
  // The 8 bytes of a double are too few for a rectangle, so the default rectangle comes back.
  EXPECT_EQ(reg.GetBinaryRect("dbl", {9, 9, 9, 9}).left, 9);
  // A stored rectangle is shorter than a placement, so the default wp is returned with its left
  // edge of 10.
  EXPECT_EQ(reg.GetBinaryPlacement("rect", wp).normalPosition.left, 10);
  EXPECT_EQ(reg.GetErrorCode(), 13);
  char buffer[3] = {'k', 'e', 'p'};
  // Asking for 3 bytes of a 2-byte value fails without a partial copy, and the buffer keeps its
  // letters.
  EXPECT_EQ(reg.GetBinaryBytes("two", buffer, 3), 0);
  EXPECT_EQ(std::string(buffer, 3), "kep");
  EXPECT_EQ(reg.GetBinaryBytes("two", buffer, 2), 1);
  EXPECT_EQ(std::string(buffer, 2), "\x01\x02");
}

TEST_F(CRegistryTest, NullArgumentsAndUnsupportedOperations) {
  CRegistry reg;
  OpenFresh(reg, "software\\misc");
  Bytes bytes;
  Texts texts;
  std::string text;
  std::uint32_t number = 0;
  // The calls in a braced list run from left to right, so the code checked after the loop is the
  // one left by the last call, SetKeySecurity. Null data is refused even with a size of 0.
  const int nullResults[] = {
      reg.GetValue(nullptr, bytes),  reg.GetValue(nullptr, texts),   reg.GetValue(nullptr, text),
      reg.GetValue(nullptr, number), reg.SetValue(nullptr, bytes),   reg.SetValue(nullptr, texts),
      reg.SetValue(nullptr, text),   reg.SetValue(nullptr, number),  reg.SetValue("v", REG_BINARY, nullptr, 0),
      reg.DeleteValue(nullptr),      reg.Create(nullptr),            reg.LoadKey("k", nullptr),
      reg.Save(nullptr, nullptr),    reg.SetKeySecurity(0, nullptr),
  };
  for (int r : nullResults) EXPECT_EQ(r, 0);
  EXPECT_EQ(reg.GetErrorCode(), 87);

  // A real buffer and size make sure that the security calls fail as unsupported and not for a
  // null argument.
  char descriptor[16];
  std::uint32_t size = sizeof descriptor;
  const int unsupported[] = {
      reg.LoadKey("k", "file.hiv"),       reg.UnLoadKey("k"),
      reg.Replace("k", "new", "old"),     reg.Restore("file.hiv", 0),
      reg.Save("file.hiv", nullptr),      reg.GetKeySecurity(4, descriptor, &size),
      reg.SetKeySecurity(4, descriptor),  reg.NotifyChange(nullptr, 4, true, false),
  };
  for (int r : unsupported) {
    EXPECT_EQ(r, 0);
  }
  // This is the code of the last call in the list, NotifyChange.
  EXPECT_EQ(reg.GetErrorCode(), 50);
  EXPECT_EQ(reg.Flush(), 1);
  EXPECT_STREQ(reg.GetRuntimeClassName(), "CRegistry");
}

TEST_F(CRegistryTest, ReadOnlyOpenRefusesWrites) {
  CRegistry writer;
  OpenFresh(writer, "software\\ro");
  CRegistry reader;
  ASSERT_EQ(reader.Connect(HKEY_CURRENT_USER), 1);
  ASSERT_EQ(reader.Open("software\\ro", KEY_READ), 1);
  // The right to write belongs to the way a key was opened: the writer still has the same key open
  // with full access, but this object asked only for KEY_READ.
  EXPECT_EQ(reader.SetStringValue("v", "x"), 0);
  EXPECT_EQ(reader.GetErrorCode(), 5);
}

TEST_F(CRegistryTest, AnotherProcessWritesAreSeenByTheNextRead) {
  CRegistry reader;
  OpenFresh(reader, "software\\TEVO\\fermo2005");
  ASSERT_EQ(reader.SetStringValue("angleUnit", "0"), 1);
  std::string value;
  ASSERT_EQ(reader.GetStringValue("angleUnit", value), 1);

  // The child inherits PILE_REGISTRY_DIR and so works on the same registry files, but through a
  // CRegistry of its own.
  const pid_t pid = ::fork();
  if (pid == 0) {
    CRegistry writer;
    // The chain stops at the first call that fails, and the child then reports it through exit
    // status 1.
    const int ok = writer.Connect(HKEY_CURRENT_USER) && writer.Open("Software\\TEVO\\fermo2005") &&
                   writer.SetStringValue("angleUnit", "1") && writer.SetDWORDValue("dispFlags", 127);
    // _exit runs no destructors, so the key is closed by hand. It also keeps the child out of the
    // remaining tests and the parent's cleanup.
    writer.Close();
    ::_exit(ok ? 0 : 1);
  }
  // The parent waits for the child to end before it reads; otherwise it might still find the old
  // value.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The reader has not been opened again since the child wrote, so a read has to fetch the current
  // data.
  ASSERT_EQ(reader.GetStringValue("angleUnit", value), 1);
  EXPECT_EQ(value, "1");
  std::uint32_t flags = 0;
  ASSERT_EQ(reader.GetDWORDValue("dispFlags", flags), 1);
  EXPECT_EQ(flags, 127u);
  CRegistry other;
  ASSERT_EQ(other.Connect(HKEY_CURRENT_USER), 1);
  ASSERT_EQ(other.Open("software\\TEVO\\FERMO2005", KEY_READ), 1);
  // A fresh Open counts both angleUnit and dispFlags, and the path matches in spite of its
  // different case.
  EXPECT_EQ(other.GetValueCount(), 2u);
}

TEST_F(CRegistryTest, DamagedHiveFailsClearlyAndStaysAsItIs) {
  // The x in 12x is not a hexadecimal digit, so this line cannot be read as a number.
  const std::string damaged = "pile registry hive 1\n[software\\TEVO]\n\"dispFlags\"=dword:12x\n";
  const fs::path file = pile::test::WriteFile(dir_ / "HKEY_CURRENT_USER.txt", damaged);
  CRegistry reg;
  ASSERT_EQ(reg.Connect(HKEY_CURRENT_USER), 1);
  EXPECT_EQ(reg.Open("software\\TEVO"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 1009);
  // Create must fail as well: starting from an empty hive and saving it would wipe out what the
  // damaged file still holds.
  EXPECT_EQ(reg.Create("software\\TEVO\\HomeSYS"), 0);
  EXPECT_EQ(reg.GetErrorCode(), 1009);
  EXPECT_EQ(pile::test::ReadFile(file), damaged);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path().filename().string());
  // Just one file is expected, so the unspecified order of the directory listing does not matter.
  EXPECT_EQ(files, std::vector<std::string>{"HKEY_CURRENT_USER.txt"}) << "no temporary file left";
}

TEST(CRegistryException, TextAndCutCopies) {
  const CRegistryException standard;
  EXPECT_STREQ(standard.what(), "Registry operation failure!");
  // Room for eight characters and the closing zero: the message is cut to "Registry", and the call
  // still succeeds.
  char buffer[9];
  EXPECT_EQ(standard.GetErrorMessage(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Registry");
  char large[64];
  EXPECT_EQ(standard.GetErrorMessage(large, sizeof large), 1);
  EXPECT_STREQ(large, "Registry operation failure!");
  const CRegistryException own("Schlüssel fehlt");
  EXPECT_EQ(own.GetErrorMessage(large, sizeof large), 1);
  EXPECT_STREQ(large, "Schlüssel fehlt");
  const CRegistryException empty("");
  // An empty message counts as no message, so the result is 0 although the buffer is large enough.
  EXPECT_EQ(empty.GetErrorMessage(large, sizeof large), 0);
  // A size of 0 leaves no room even for the closing zero.
  EXPECT_EQ(standard.GetErrorMessage(large, 0), 0);
}
