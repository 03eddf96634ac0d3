// The registry store: typed values on disk, case-insensitive keys, damaged
// hive files refused, changes of other processes seen, atomic rewrites.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/base/AtomicFile.h"
#include "platform/registry/RegStore.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using namespace pile::reg;
using namespace std::string_literals;

namespace {

// Every test gets a registry folder of its own.
class RegStore : public ::testing::Test {
 protected:
  // The folder carries the name of the running test, so tests do not see each other's hives. Only
  // the path is chosen here; no folder is created.
  void SetUp() override {
    dir_ = pile::test::TempBase() / "reg" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    UseFolder(dir_);
  }
  // The environment variable tells the store where its files are, and it can be switched in the
  // middle of a test. Forked children inherit it and so share the folder.
  static void UseFolder(const fs::path& dir) { setenv("PILE_REGISTRY_DIR", dir.c_str(), 1); }

  // Opens with full rights; the caller closes the handle. A failure is recorded but does not stop
  // the test, and the null handle is then returned.
  static HKEY Create(HKEY root, const char* path) {
    HKEY key{};
    EXPECT_EQ(CreateKey(root, path, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &key, nullptr), kSuccess) << path;
    return key;
  }
  static long Set(HKEY key, const char* name, std::uint32_t type, const std::string& data) {
    return SetValue(key, name, type, data.data(), static_cast<std::uint32_t>(data.size()));
  }
  // Reads in two calls, first for the size and then for the bytes. An error in the first call is
  // returned at once and leaves `data` as it was.
  static long Get(HKEY key, const char* name, std::uint32_t& type, std::string& data) {
    std::uint32_t size = 0;
    if (const long rc = QueryValue(key, name, &type, nullptr, &size)) return rc;
    // Even for an empty value data() is not null, so the second call is a real read and not
    // another size query.
    data.assign(size, '\0');
    return QueryValue(key, name, &type, data.data(), &size);
  }
  static std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before tests compare them
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Runs `body` in a child process (another program sharing the registry);
// returns its exit code.
template <typename F>
int InChildProcess(F body) {
  const pid_t pid = ::fork();
  // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
  // parent, so it cannot repeat the parent's test output.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code; -1 stands for it, as a real code lies between 0
  // and 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(RegStore, ValuesKeepTypeAndBytesThroughTheFile) {
  // Besides the usual types these include a dword of the wrong length, a type number without a
  // name, empty data and the unnamed default value.
  const struct {
    const char* name;
    std::uint32_t type;
    std::string data;
  } cases[] = {
      {"ProjectDir", REG_SZ, "C:\\Projekte\0"s},
      {"Umlaut", REG_SZ, "Bemaßung \"x\" 50%\n\0"s},
      {"dispFlags", REG_DWORD, "\x7f\0\0\0"s},
      {"short dword", REG_DWORD, "\x01\x02"},
      {"projectLRU", REG_MULTI_SZ, "C:\\a.prj\0C:\\b.prj\0\0"s},
      {"empty list", REG_MULTI_SZ, "\0"s},
      {"blob", REG_BINARY, "\0\x01\xff"s},
      {"empty blob", REG_BINARY, ""},
      {"qword", 11, "12345678"},
      {"", REG_SZ, "default value\0"s},
  };
  const HKEY key = Create(HKEY_CURRENT_USER, "software\\TEVO\\fermo2005");
  for (const auto& c : cases) ASSERT_EQ(Set(key, c.name, c.type, c.data), kSuccess) << c.name;
  CloseKey(key);

  // Another folder with a copy of the file: nothing can come from memory.
  const fs::path copy = dir_.string() + "-copy";
  fs::create_directories(copy);
  // HivePath follows the folder in use, so the copy must be made before UseFolder switches;
  // afterwards both paths would point into the new folder.
  fs::copy_file(HivePath(HKEY_CURRENT_USER), copy / HivePath(HKEY_CURRENT_USER).filename());
  UseFolder(copy);
  HKEY again{};
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "software\\TEVO\\fermo2005", KEY_READ, &again), kSuccess);
  for (const auto& c : cases) {
    // 99 is a type none of the cases uses, so a read that forgot to report the type would show.
    std::uint32_t type = 99;
    std::string data;
    ASSERT_EQ(Get(again, c.name, type, data), kSuccess) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  CloseKey(again);
  const std::string text = pile::test::ReadFile(copy / "HKEY_CURRENT_USER.txt");
  EXPECT_NE(text.find("\"ProjectDir\"=string:\"C:\\Projekte\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"dispFlags\"=dword:127"), std::string::npos) << text;
}

TEST_F(RegStore, KeyPathsIgnoreCaseAndKeepTheFirstSpelling) {
  const HKEY key = Create(HKEY_CURRENT_USER, "software\\TEVO\\Fermo2005");
  ASSERT_EQ(Set(key, "angleUnit", REG_SZ, "Grad\0"s), kSuccess);
  CloseKey(key);
  // The last spelling also ends in a backslash, which must be ignored and not taken for an empty
  // component.
  for (const char* spelling : {"Software\\TEVO\\fermo2005", "software\\TEVO\\fermo2005", "SOFTWARE\\tevo\\FERMO2005\\"}) {
    HKEY k{};
    std::uint32_t disposition = 0;
    ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, spelling, "", 0, KEY_ALL_ACCESS, &k, &disposition), kSuccess);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << spelling;
    std::uint32_t type = 0;
    std::string data;
    EXPECT_EQ(Get(k, "ANGLEUNIT", type, data), kSuccess) << spelling;
    EXPECT_EQ(data, "Grad\0"s);
    CloseKey(k);
  }
  HKEY tevo{};
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "SOFTWARE\\tevo", KEY_READ, &tevo), kSuccess);
  std::string name, cls;
  ASSERT_EQ(EnumKey(tevo, 0, name, cls, nullptr), kSuccess);
  EXPECT_EQ(name, "Fermo2005");
  // A second index past the end proves that the three other spellings above opened the same key
  // and created none beside it.
  EXPECT_EQ(EnumKey(tevo, 1, name, cls, nullptr), kErrorNoMoreItems);
  CloseKey(tevo);
  const std::string text = pile::test::ReadFile(HivePath(HKEY_CURRENT_USER));
  EXPECT_NE(text.find("[software\\TEVO\\Fermo2005]"), std::string::npos) << text;

  // Value names too: a second spelling overwrites, the first spelling stays.
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\TEVO\\HomeSYS");
  ASSERT_EQ(Set(k, "ProjectDir", REG_SZ, "C:\\a\0"s), kSuccess);
  ASSERT_EQ(Set(k, "PROJECTDIR", REG_SZ, "C:\\b\0"s), kSuccess);
  std::uint32_t type = 0;
  std::string data;
  // Name and type can be asked for alone, with neither a buffer nor a size.
  ASSERT_EQ(EnumValue(k, 0, name, &type, nullptr, nullptr), kSuccess);
  EXPECT_EQ(name, "ProjectDir");
  EXPECT_EQ(EnumValue(k, 1, name, &type, nullptr, nullptr), kErrorNoMoreItems);
  ASSERT_EQ(Get(k, "projectdir", type, data), kSuccess);
  EXPECT_EQ(data, "C:\\b\0"s);
  // Latin-1 capitals fold as well.
  ASSERT_EQ(Set(k, "Größe", REG_DWORD, "\1\0\0\0"s), kSuccess);
  // "ß" and "SS" both take two bytes, so the names are equally long and only the folded bytes
  // differ. Folding maps single letters and knows no spelling rules.
  EXPECT_EQ(Get(k, "GRÖSSE", type, data), kErrorFileNotFound);
  EXPECT_EQ(Get(k, "GRÖße", type, data), kSuccess);
  CloseKey(k);
}

TEST_F(RegStore, DamagedHiveIsRefusedAndNeverOverwritten) {
  // The damage sits at three depths: no hive header at all, a bad number, and a quote that never
  // closes.
  const std::string damaged[] = {
      "garbage that is no hive\n",
      "pile registry hive 1\n[software]\n\"v\"=dword:oops\n",
      "pile registry hive 1\n[software]\n\"v\"=string:\"unterminated\n",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    const fs::path file = pile::test::WriteFile(HivePath(HKEY_CURRENT_USER), text);
    HKEY key{};
    EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "software", KEY_READ, &key), kErrorBadDb);
    EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "software\\new", "", 0, KEY_ALL_ACCESS, &key, nullptr), kErrorBadDb);
    // A predefined root is a usable handle without being opened, so the refusal has to happen in
    // each call and not just in OpenKey.
    EXPECT_EQ(SetValue(HKEY_CURRENT_USER, "x", REG_DWORD, "\1\0\0\0", 4), kErrorBadDb);
    EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "software"), kErrorBadDb);
    std::uint32_t size = 0;
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, "x", nullptr, nullptr, &size), kErrorBadDb);
    // Flushing has nothing to write, yet it still reports the damaged file.
    EXPECT_EQ(FlushKey(HKEY_CURRENT_USER), kErrorBadDb);
    EXPECT_NE(HiveProblem(HKEY_CURRENT_USER).find("line "), std::string::npos) << HiveProblem(HKEY_CURRENT_USER);
    // The file must still hold its damaged bytes after all the attempted writes, so that it can be
    // repaired by hand.
    EXPECT_EQ(pile::test::ReadFile(file), text);
    // Other roots are not affected.
    HKEY lm{};
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "software", "", 0, KEY_ALL_ACCESS, &lm, nullptr), kSuccess);
    CloseKey(lm);
  }
  // The exact listing also shows that the refused writes left no temporary or backup file behind.
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"HKEY_CURRENT_USER.txt", "HKEY_LOCAL_MACHINE.txt"}));

  // Once repaired, the hive is used again.
  pile::test::WriteFile(HivePath(HKEY_CURRENT_USER), "pile registry hive 1\n[software]\n\"v\"=dword:5\n");
  HKEY key{};
  // No reset or restart is needed: the next call notices the changed file and reads it again.
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &key), kSuccess);
  std::uint32_t type = 0;
  std::string data;
  EXPECT_EQ(Get(key, "v", type, data), kSuccess);
  EXPECT_EQ(data, "\5\0\0\0"s);
  EXPECT_EQ(HiveProblem(HKEY_CURRENT_USER), "");
  CloseKey(key);
}

TEST_F(RegStore, ChangesOfAnotherProcessAreSeen) {
  HKEY key = Create(HKEY_CURRENT_USER, "software\\TEVO");
  ASSERT_EQ(Set(key, "n", REG_DWORD, "\1\0\0\0"s), kSuccess);
  std::uint32_t type = 0;
  std::string data;
  // This read makes sure the parent has already used the old file, so the later one must notice
  // the change and not just load the hive for the first time.
  ASSERT_EQ(Get(key, "n", type, data), kSuccess);

  // Same size, within the same second: only the content tells.
  ASSERT_EQ(InChildProcess([] {
              HKEY k{};
              // Each step has its own exit code, so a failure in the parent's check tells which
              // call in the child went wrong.
              if (OpenKey(HKEY_CURRENT_USER, "software\\tevo", KEY_ALL_ACCESS, &k)) return 1;
              if (SetValue(k, "n", REG_DWORD, "\2\0\0\0", 4)) return 2;
              HKEY sub{};
              if (CreateKey(k, "fromChild", "", 0, KEY_ALL_ACCESS, &sub, nullptr)) return 3;
              return 0;
            }),
            0);
  // The handle was opened before the child's change and must go on working after the hive has been
  // read again.
  ASSERT_EQ(Get(key, "n", type, data), kSuccess);
  EXPECT_EQ(data, "\2\0\0\0"s);
  HKEY sub{};
  EXPECT_EQ(OpenKey(key, "fromChild", KEY_READ, &sub), kSuccess);
  CloseKey(sub);

  // A key deleted by another process makes the handle stale.
  ASSERT_EQ(InChildProcess([] { return static_cast<int>(DeleteKey(HKEY_CURRENT_USER, "software\\TEVO\\fromChild") +
                                                        DeleteKey(HKEY_CURRENT_USER, "software\\TEVO")); }),
            0);
  // The handle itself is still open, so the answer is that its key was deleted, not that the
  // handle is invalid.
  EXPECT_EQ(Get(key, "n", type, data), kErrorKeyDeleted);
  CloseKey(key);

  // And an edit by hand.
  pile::WriteFileAtomic(HivePath(HKEY_CURRENT_USER), "pile registry hive 1\n[Software\\TEVO]\n\"n\"=dword:3\n");
  // The key exists again under another spelling of its path, and a fresh handle is opened to read
  // it.
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "software\\tevo", KEY_READ, &key), kSuccess);
  ASSERT_EQ(Get(key, "n", type, data), kSuccess);
  EXPECT_EQ(data, "\3\0\0\0"s);
  CloseKey(key);
}

TEST_F(RegStore, WritersInTwoProcessesLoseNoUpdate) {
  // Returns the loop as a function to run in a child. The prefix is captured by copy because the
  // returned function outlives the parameter. Two prefixes keep the names apart: a0 to a39 and b0
  // to b39.
  auto writer = [](char prefix) {
    return [prefix] {
      for (int i = 0; i < 40; ++i) {
        const std::string name = std::string(1, prefix) + std::to_string(i);
        HKEY k{};
        if (CreateKey(HKEY_CURRENT_USER, "software\\shared", "", 0, KEY_ALL_ACCESS, &k, nullptr)) return 1;
        // Each change rewrites the whole hive file. If two processes both read the old file and
        // then both wrote, the second would drop the first one's value, so reading and writing
        // have to be one exclusive step across processes.
        if (SetValue(k, name, REG_DWORD, "\1\0\0\0", 4)) return 2;
        CloseKey(k);
      }
      return 0;
    };
  };
  // The first child is forked directly and waited for only later, because InChildProcess waits at
  // once and the two writers would then run one after the other.
  const pid_t a = ::fork();
  if (a == 0) ::_exit(writer('a')());
  const int b = InChildProcess(writer('b'));
  int status = 0;
  ::waitpid(a, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(b, 0);
  HKEY k{};
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "software\\shared", KEY_READ, &k), kSuccess);
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(k, info), kSuccess);
  // 40 names from each writer make 80; a smaller count means that an update was lost.
  EXPECT_EQ(info.values, 80u);
  CloseKey(k);
  // Whatever keeps the writers apart must not leave a file in the registry folder either.
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"HKEY_CURRENT_USER.txt"});
}

TEST_F(RegStore, RewritesLeaveNoTemporaryFiles) {
  const HKEY key = Create(HKEY_CURRENT_USER, "software\\many");
  auto name = [](int i) { return std::to_string(i) + "v"; };
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Set(key, name(i).c_str(), REG_DWORD, "\1\0\0\0"s), kSuccess);
  // Deletes every second value, so that rewrites which shrink the file are covered as well as
  // those which extend it.
  for (int i = 0; i < 50; i += 2) ASSERT_EQ(DeleteValue(key, name(i)), kSuccess);
  CloseKey(key);
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"HKEY_CURRENT_USER.txt"});
}

TEST_F(RegStore, FailedWriteIsReportedAndNotPretended) {
  // A registry folder below a plain file can never be created.
  const fs::path blocker = pile::test::WriteFile(dir_ / "blocker", "x");
  // The parent of the new folder is a plain file, so creating it fails whatever the user's rights
  // are; a folder with its write permission removed would not stop root.
  UseFolder(blocker / "registry");
  HKEY key{};
  EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "software", "", 0, KEY_ALL_ACCESS, &key, nullptr), kErrorCantWrite);
  EXPECT_EQ(SetValue(HKEY_CURRENT_USER, "v", REG_DWORD, "\1\0\0\0", 4), kErrorCantWrite);
  std::uint32_t size = 0;
  // The reads come after the failed writes on purpose: a value kept in memory alone would be found
  // here. They also show that a missing hive reads as an empty one and not as an error.
  EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, "v", nullptr, nullptr, &size), kErrorFileNotFound);
  EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "software", KEY_READ, &key), kErrorFileNotFound);
}

TEST_F(RegStore, HandlesRightsAndErrors) {
  // Access rights of the handle.
  HKEY key = Create(HKEY_CURRENT_USER, "a\\b");
  CloseKey(key);
  HKEY readOnly{};
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "a", KEY_READ, &readOnly), kSuccess);
  EXPECT_EQ(Set(readOnly, "v", REG_SZ, "x\0"s), kErrorAccessDenied);
  HKEY sub{};
  // Creating "c" needs a right that this handle lacks, while "b" in the next call already exists
  // and is merely opened.
  EXPECT_EQ(CreateKey(readOnly, "c", "", 0, KEY_ALL_ACCESS, &sub, nullptr), kErrorAccessDenied);
  EXPECT_EQ(CreateKey(readOnly, "b", "", 0, KEY_ALL_ACCESS, &sub, nullptr), kSuccess) << "opening needs no right";
  CloseKey(sub);
  HKEY writeOnly{};
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "a", KEY_SET_VALUE, &writeOnly), kSuccess);
  std::uint32_t size = 0;
  // The value written here through one handle is what `readOnly` reads below, since both handles
  // lead to the same key.
  EXPECT_EQ(Set(writeOnly, "v", REG_SZ, "x\0"s), kSuccess);
  EXPECT_EQ(QueryValue(writeOnly, "v", nullptr, nullptr, &size), kErrorAccessDenied);
  std::string name, cls;
  EXPECT_EQ(EnumKey(writeOnly, 0, name, cls, nullptr), kErrorAccessDenied);
  CloseKey(writeOnly);

  // Buffers: size query, too small, exact.
  std::uint32_t type = 0;
  // Filled with a marker, so that any byte the store writes without being allowed to can be seen.
  char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  ASSERT_EQ(QueryValue(readOnly, "v", &type, nullptr, &size), kSuccess);
  EXPECT_EQ(size, 2u);
  size = 1;
  // One byte is offered where two are needed: the call must report 2 and copy nothing, not even
  // the part that would fit.
  EXPECT_EQ(QueryValue(readOnly, "v", &type, buffer, &size), kErrorMoreData);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(buffer[0], '#');
  size = 2;
  EXPECT_EQ(QueryValue(readOnly, "v", &type, buffer, &size), kSuccess);
  // The third character is still the marker, so exactly two bytes were copied and nothing was
  // written past the value.
  EXPECT_EQ(std::string(buffer, 3), "x\0#"s);
  // A buffer without a size gives the store no way to know how much fits, so the call is refused.
  EXPECT_EQ(QueryValue(readOnly, "v", &type, buffer, nullptr), kErrorInvalidParameter);
  EXPECT_EQ(QueryValue(readOnly, "missing", &type, nullptr, &size), kErrorFileNotFound);

  // Deleting: not while sub-keys exist; open handles of a deleted key go stale.
  EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "a"), kErrorAccessDenied);
  EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "a\\missing"), kErrorFileNotFound);
  EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "A\\B"), kSuccess);
  EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "a"), kSuccess);
  EXPECT_EQ(QueryValue(readOnly, "v", &type, nullptr, &size), kErrorKeyDeleted);
  // A handle whose key is gone must still be closed, and closing it succeeds. Only then does it
  // become invalid, which is a different error from the deleted key above.
  EXPECT_EQ(CloseKey(readOnly), kSuccess);
  EXPECT_EQ(CloseKey(readOnly), kErrorInvalidHandle);
  EXPECT_EQ(QueryValue(readOnly, "v", &type, nullptr, &size), kErrorInvalidHandle);

  // Paths, roots and machines.
  EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "a\\\\b", "", 0, KEY_ALL_ACCESS, &sub, nullptr), kErrorBadPathname);
  EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "\\a", "", 0, KEY_ALL_ACCESS, &sub, nullptr), kErrorBadPathname);
  EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "v", "", 1, KEY_ALL_ACCESS, &sub, nullptr), kErrorNotSupported);
  // This root has a predefined handle but cannot be used to open keys, and it gets the same answer
  // as the null handle.
  EXPECT_EQ(OpenKey(HKEY_PERFORMANCE_DATA, "x", KEY_READ, &sub), kErrorInvalidHandle);
  EXPECT_EQ(OpenKey(HKEY{}, "x", KEY_READ, &sub), kErrorInvalidHandle);
  HKEY root{};
  EXPECT_EQ(ConnectRegistry("elsewhere", HKEY_LOCAL_MACHINE, &root), kErrorNotSupported);
  // The escaped literal is two backslashes, the usual prefix of a machine name.
  EXPECT_EQ(ConnectRegistry(("\\\\" + LocalComputerName()).c_str(), HKEY_LOCAL_MACHINE, &root), kSuccess);
  // Connecting locally hands back the predefined root itself and not a newly opened handle.
  EXPECT_EQ(root, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(ConnectRegistry(nullptr, HKEY_USERS, &root), kSuccess);
  EXPECT_EQ(root, HKEY_USERS);
}

TEST_F(RegStore, KeyInformationAndWriteTimes) {
  // Taken before the first change, so the key's write time has to lie between this moment and the
  // check below.
  const FileTime before = Now();
  HKEY key{};
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "info", "myclass", 0, KEY_ALL_ACCESS, &key, nullptr), kSuccess);
  HKEY sub{};
  ASSERT_EQ(CreateKey(key, "longer-name", "cls", 0, KEY_ALL_ACCESS, &sub, nullptr), kSuccess);
  CloseKey(sub);
  ASSERT_EQ(CreateKey(key, "s", "", 0, KEY_ALL_ACCESS, &sub, nullptr), kSuccess);
  CloseKey(sub);
  ASSERT_EQ(Set(key, "value-name", REG_BINARY, "12345"), kSuccess);
  ASSERT_EQ(Set(key, "v", REG_SZ, "x\0"s), kSuccess);
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(key, info), kSuccess);
  EXPECT_EQ(info.className, "myclass");
  EXPECT_EQ(info.subKeys, 2u);
  // "longer-name" has 11 bytes. The class maximum is the 3 of "cls", because it covers the
  // sub-keys only and not the key's own "myclass".
  EXPECT_EQ(info.maxSubKeyLen, 11u);
  EXPECT_EQ(info.maxClassLen, 3u);
  EXPECT_EQ(info.values, 2u);
  EXPECT_EQ(info.maxValueNameLen, 10u);
  // "12345" with 5 bytes is longer than "x" with its closing zero, which takes 2.
  EXPECT_EQ(info.maxValueLen, 5u);
  EXPECT_GE(info.lastWriteTime, before);
  EXPECT_LE(info.lastWriteTime, Now());

  // Enumeration follows folded names for keys, first writing for values.
  std::string name, cls;
  FileTime written = 0;
  ASSERT_EQ(EnumKey(key, 0, name, cls, &written), kSuccess);
  EXPECT_EQ(name, "longer-name");
  EXPECT_EQ(cls, "cls");
  EXPECT_GE(written, before);
  ASSERT_EQ(EnumKey(key, 1, name, cls, nullptr), kSuccess);
  EXPECT_EQ(name, "s");
  std::uint32_t type = 0, size = 0;
  // Sorted by name, "v" would come before "value-name"; finding it at index 1 shows that values
  // keep the order in which they were written.
  ASSERT_EQ(EnumValue(key, 1, name, &type, nullptr, &size), kSuccess);
  EXPECT_EQ(name, "v");
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(FlushKey(key), kSuccess);
  CloseKey(key);
}
