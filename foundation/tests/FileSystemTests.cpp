// Tests of the file and folder services.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "foundation/FileSystem.h"
#include "foundation/Folders.h"
#include "platform/base/PathEdge.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::SourcePath;
using pile::TargetPath;

namespace {

// Gives each test a folder of its own below the temporary base and a new CFileSystem, so neither
// files nor a search in progress carry over from one test to the next.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pile::test::TempBase() / ("fs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // There is no TearDown, so folders stay after a run and leftovers are cleared here. Read-only
    // files do not hinder this on POSIX, where deleting needs write permission on the folder, not
    // on the file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  // The relative part is appended unchanged, so it may also hold wildcards or backslashes.
  std::string P(const std::string& rel) const { return (dir_ / rel).string(); }
  void Write(const std::string& rel, const std::string& content) { pile::test::WriteFile(dir_ / rel, content); }
  // Listings are compared in sorted order because a folder's entries come in no fixed order. The
  // sort goes by bytes, so "A.KVX" stands before "b.kvx".
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  fs::path dir_;
  CFileSystem fsys_;
};

// Reads the modification time with its nanoseconds, which the time_t values of CFileSystem cannot
// carry.
struct timespec MTimeOf(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_mtim;
}

}  // namespace

TEST_F(FileSystemTest, ListFilesKeepsTheFolderPartAsGiven) {
  Write("A.KVX", "a");
  Write("b.kvx", "b");
  Write("c.txt", "c");
  // A folder whose name fits the pattern: it shows which masks let folders through.
  fs::create_directories(dir_ / "sub.kvx");

  const std::string stored = pile::ToStoredPath(dir_);
  // Each result is the folder part exactly as passed in plus the name as it is on disk. The
  // pattern ignores case, and mask 0 lets the folder through as well.
  EXPECT_EQ(Sorted(fsys_.ListFiles(stored + "\\*.kvx", 0)),
            (std::vector<std::string>{stored + "\\A.KVX", stored + "\\b.kvx", stored + "\\sub.kvx"}));
  // A drive letter stays in front of every entry.
  EXPECT_EQ(Sorted(fsys_.ListFiles("C:" + stored + "\\*.KVX", CFileSystem::maskFiles)),
            (std::vector<std::string>{"C:" + stored + "\\A.KVX", "C:" + stored + "\\b.kvx"}));
  EXPECT_EQ(fsys_.ListFiles(P("*.*"), CFileSystem::attrDirectory), (std::vector<std::string>{P("sub.kvx")}));
  // Three files and one folder; the entries "." and ".." are not reported.
  EXPECT_EQ(fsys_.ListFiles(P("*.*"), 0).size(), 4u);

  // Has to exist before the folder is changed, since it brings back the folder that was current
  // when it was built.
  CCurrentDirGuard guard;
  fs::current_path(dir_);
  // A pattern without a folder part searches the current folder and gives bare names.
  EXPECT_EQ(Sorted(fsys_.ListFiles("*.kvx", CFileSystem::maskFiles)), (std::vector<std::string>{"A.KVX", "b.kvx"}));
  // A name without wildcards finds the entry whatever its case.
  EXPECT_EQ(fsys_.ListFiles("c.TXT", 0), (std::vector<std::string>{"c.txt"}));
}

TEST_F(FileSystemTest, ListFilesOfNothing) {
  EXPECT_TRUE(fsys_.ListFiles(P("*.pi"), 0).empty());
  // A missing folder gives an empty list, just like a folder without a match.
  EXPECT_TRUE(fsys_.ListFiles(P("missing\\*.pi"), 0).empty());
  EXPECT_TRUE(fsys_.ListFiles(P("x") + "/", 0).empty());
}

TEST_F(FileSystemTest, ProgramInformationPatternIgnoresCase) {
  Write("pi/PI1.PI", "1");
  Write("pi/Pi2.pi", "2");
  Write("pi/readme.txt", "3");
  const std::string root = dir_.string();
  // The separators of the argument survive in the result, even where "/" and "\" are mixed.
  EXPECT_EQ(Sorted(fsys_.ListFiles(root + "\\pi\\*.pi", 0)),
            (std::vector<std::string>{root + "\\pi\\PI1.PI", root + "\\pi\\Pi2.pi"}));
}

TEST_F(FileSystemTest, AttributesAndTheirMasks) {
  Write("rw.txt", "x");
  Write("ro.txt", "x");
  // Without the owner's write permission the file has to be reported as read-only.
  fs::permissions(dir_ / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directories(dir_ / "folder");
  // A read-only file differs from a writable one by the bit 0x01: 0x20 becomes 0x21. The folder
  // has 0x10 and neither of the other two bits.
  struct Case {
    const char* name;
    unsigned char attributes;
  };
  for (const Case& c : {Case{"rw.txt", 0x20}, Case{"ro.txt", 0x21}, Case{"folder", 0x10}}) {
    unsigned char a = 0;
    ASSERT_TRUE(fsys_.GetFileAttribute(P(c.name), a)) << c.name;
    EXPECT_EQ(a, c.attributes) << c.name;
  }
  EXPECT_EQ(Sorted(fsys_.ListFiles(P("*"), CFileSystem::maskFiles)), (std::vector<std::string>{P("ro.txt"), P("rw.txt")}));
  EXPECT_EQ(fsys_.ListFiles(P("*"), CFileSystem::attrReadOnly), (std::vector<std::string>{P("ro.txt")}));

  // A search step that skips an entry says so with an empty name.
  std::string name;
  int skipped = 0, taken = 0;
  // A call with a pattern starts the search, and calls with an empty pattern continue it. The
  // result tells whether the search goes on, not whether an entry fitted, so a caller must test
  // the name too.
  for (bool more = fsys_.FindEntry(name, P("*"), CFileSystem::attrDirectory); more;
       more = fsys_.FindEntry(name, "", CFileSystem::attrDirectory)) {
    if (name.empty()) ++skipped;
    else ++taken;
  }
  // The two files are skipped and the folder is taken.
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(taken, 1);
  // Once the search has run out, asking it to continue fails instead of starting again.
  EXPECT_FALSE(fsys_.FindEntry(name, "", 0));
  EXPECT_FALSE(fsys_.FindNextEntry("", 0));
}

TEST_F(FileSystemTest, FoldersAndExistence) {
  fs::create_directories(dir_ / "empty");
  fs::create_directories(dir_ / "b");
  Write("file.txt", "x");
  fs::create_directory_symlink(dir_ / "b", dir_ / "link");

  EXPECT_TRUE(fsys_.DirectoryExists(P("empty")));
  // A trailing separator does not matter.
  EXPECT_TRUE(fsys_.DirectoryExists(pile::ToStoredPath(dir_ / "empty") + "\\"));
  EXPECT_FALSE(fsys_.DirectoryExists(P("file.txt")));
  EXPECT_FALSE(fsys_.DirectoryExists(P("missing")));
  EXPECT_FALSE(fsys_.DirectoryExists(""));

  EXPECT_TRUE(fsys_.FileExists(P("file.txt")));
  // Folders count here, unlike with the free function FileExists, which is false for a folder.
  EXPECT_TRUE(fsys_.FileExists(P("empty")));
  EXPECT_FALSE(fsys_.FileExists(P("missing")));
  EXPECT_TRUE(fsys_.PathExists(pile::ToStoredPath(dir_ / "file.txt")));

  // The flag chooses between full paths and bare names. A link to a folder is listed as a folder.
  EXPECT_EQ(Sorted(fsys_.ListDirectories(dir_.string(), true)),
            (std::vector<std::string>{P("b"), P("empty"), P("link")}));
  EXPECT_EQ(Sorted(fsys_.ListDirectories(dir_.string() + "/", false)), (std::vector<std::string>{"b", "empty", "link"}));
  EXPECT_TRUE(fsys_.ListDirectories(P("missing"), false).empty());
}

TEST_F(FileSystemTest, StatusTimesAndSixtyFourBitSizes) {
  Write("a.txt", "12345");
  std::int64_t size = 0;
  ASSERT_TRUE(fsys_.GetFileLength(P("a.txt"), size));
  EXPECT_EQ(size, 5);

  // A sparse file beyond 4 GiB.
  const std::int64_t big = (std::int64_t{5} << 30) + 7;
  {
    // resize_file needs an existing file, so an empty one is created and closed first.
    std::FILE* f = std::fopen(P("big.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fsys_.CloseFile(f));
  }
  std::error_code ec;
  fs::resize_file(dir_ / "big.bin", static_cast<std::uintmax_t>(big), ec);
  // A file system that refuses this size skips the rest of the test instead of failing it.
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  ASSERT_TRUE(fsys_.GetFileLength(P("big.bin"), size));
  // 5 * 2^30 + 7 = 5368709127. Cut to 32 bits it would be 1073741831, so a narrow type anywhere on
  // the way shows up.
  EXPECT_EQ(size, big);
  Write("sub/c.txt", "123");
  // The flag is false, so "sub" is left out: the big file plus the 5 bytes of a.txt.
  EXPECT_EQ(fsys_.GetDirectorySize(dir_.string(), "*.*", false), big + 5);
  // With subfolders the 3 bytes of sub/c.txt are added: 5 + 3 = 8.
  EXPECT_EQ(fsys_.GetDirectorySize(dir_.string(), "*.*", true), big + 8);
  EXPECT_EQ(fsys_.GetDirectorySize(dir_.string(), "*.txt", true), 8);

  const std::time_t when = 1600000000;
  ASSERT_TRUE(fsys_.SetFileModTime(P("a.txt"), when));
  std::time_t t = 0;
  ASSERT_TRUE(fsys_.GetFileModTime(P("a.txt"), t));
  EXPECT_EQ(t, when);
  // Just the success is checked for these two times, as their values are not under the test's
  // control.
  EXPECT_TRUE(fsys_.GetFileAccessTime(P("a.txt"), t));
  EXPECT_TRUE(fsys_.GetFileCreationTime(P("a.txt"), t));
  CFileStatus st;
  ASSERT_TRUE(fsys_.GetFileStatus(pile::ToStoredPath(dir_ / "a.txt"), st));
  // The status holds the native path although the stored form was passed in.
  EXPECT_EQ(st.m_szFullName, P("a.txt"));
  EXPECT_EQ(st.m_size, 5);

  EXPECT_FALSE(fsys_.GetFileLength(P("missing"), size));
  EXPECT_FALSE(fsys_.GetFileModTime(P("missing"), t));
  EXPECT_FALSE(fsys_.SetFileModTime(P("missing"), when));
  // A null handle is reported as a failure.
  EXPECT_FALSE(fsys_.CloseFile(nullptr));
}

TEST_F(FileSystemTest, DiskSizesAreSixtyFourBit) {
  const std::int64_t total = fsys_.GetDiskSize("/");
  const std::int64_t free = fsys_.GetFreeSpace("/");
  EXPECT_GT(total, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, total);
  // A failure gives -1, which keeps it apart from a full disk with 0 bytes free.
  EXPECT_EQ(fsys_.GetDiskSize(P("missing")), -1);
  EXPECT_EQ(fsys_.GetFreeSpace(P("missing")), -1);
}

TEST(FileSystemTexts, PathSplitting) {
  CFileSystem f;
  // The separator added follows the style of the folder: "\" after "C:\a", "/" after "/a". None is
  // added where one is already there or where the folder is empty.
  EXPECT_EQ(f.CombinePath("C:\\a", "b.kvx"), "C:\\a\\b.kvx");
  EXPECT_EQ(f.CombinePath("C:\\a\\", "b.kvx"), "C:\\a\\b.kvx");
  EXPECT_EQ(f.CombinePath("/a", "b.kvx"), "/a/b.kvx");
  EXPECT_EQ(f.CombinePath("/a/", "b.kvx"), "/a/b.kvx");
  EXPECT_EQ(f.CombinePath("", "b.kvx"), "b.kvx");

  EXPECT_EQ(f.GetPath("C:\\a\\b.kvx", true), "C:\\a\\");
  EXPECT_EQ(f.GetPath("C:\\a\\b.kvx", false), "\\a\\");
  // A colon inside a folder name is no drive, so nothing is cut off.
  EXPECT_EQ(f.GetPath("/a/b:c/d.kvx", false), "/a/b:c/");
  EXPECT_EQ(f.GetPath("b.kvx", true), "");

  EXPECT_EQ(f.GetFileName("C:\\a\\b.kvx"), "b.kvx");
  EXPECT_EQ(f.GetFileName("/a/b.kvx"), "b.kvx");
  EXPECT_EQ(f.GetFileName("b.kvx"), "b.kvx");
  // Just the last extension goes, and a dot in a folder name, as in the next line, is not one.
  EXPECT_EQ(f.GetFileBaseName("C:\\a\\b.c.kvx"), "b.c");
  EXPECT_EQ(f.GetFileBaseName("/a.d/readme"), "readme");

  EXPECT_EQ(f.GetDrive("C:\\a\\b"), "C:\\");
  // Without a separator after the colon the path is relative to the drive, so no root is added.
  EXPECT_EQ(f.GetDrive("C:b"), "C:");
  EXPECT_EQ(f.GetDrive("/a/b"), "/");
  EXPECT_EQ(f.GetDrive("a/b"), "");
}

TEST(FileSystemTexts, FileExtension) {
  // The extension is what follows the last dot of the file name, in lower case and without the
  // dot. A dot that begins the name starts no extension (".hidden"), and dots in folder names do
  // not count.
  struct Case {
    const char* path;
    const char* ext;
  };
  const Case cases[] = {
      {"Pos1.KVX", "kvx"},     {"C:\\a\\b.Kv1", "kv1"}, {"a.tar.GZ", "gz"}, {"name.", ""},
      {".hidden", ""},         {"noext", ""},           {"dir.v2/file", ""}, {"C:\\d.x\\.cfg", ""},
      {"/a/b/c.RTF", "rtf"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileExtension(c.path), c.ext) << c.path;
}

TEST(FileSystemTexts, ChangeExtension) {
  // The new extension may come with or without its dot. A name that has no dot gets the bare
  // extension attached, so "pos" and "kvx" give "poskvx"; a dot in a folder name does not change
  // that.
  struct Case {
    const char* path;
    const char* ext;
    const char* result;
  };
  const Case cases[] = {
      {"pos.kv1", "kvx", "pos.kvx"},
      {"pos.kv1", ".kvx", "pos.kvx"},
      {"C:\\a\\pos.kv1", "rtf", "C:\\a\\pos.rtf"},
      {"pos.", "kvx", "pos.kvx"},
      {"pos", "kvx", "poskvx"},
      {"dir.v2/pos", "kvx", "dir.v2/poskvx"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeExtension(c.path, c.ext), c.result) << c.path;
}

TEST(FileSystemTexts, SortStringList) {
  // Names are compared as text, not by number: "pos10" comes before "Pos2" because "1" is less
  // than "2". With case respected, capitals come first. Ignoring case has to mean lower case: in
  // upper case "_x" would land behind "ax".
  struct Case {
    std::vector<std::string> in;
    bool caseSensitive;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {{"c", "b", "A"}, false, {"A", "b", "c"}},
      {{"a", "B"}, true, {"B", "a"}},
      {{"pos10", "Pos2", "pos1"}, false, {"pos1", "pos10", "Pos2"}},
      {{"b", "a", "b", "a"}, true, {"a", "a", "b", "b"}},
      {{"_x", "ax"}, false, {"_x", "ax"}},  // "_" sorts before the lower-case letters
      {{"only"}, true, {"only"}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    // The list is sorted in place, so a copy is handed over.
    std::vector<std::string> v = c.in;
    SortStringList(v, c.caseSensitive);
    EXPECT_EQ(v, c.out);
  }
}

TEST_F(FileSystemTest, CopyFileKeepStatusGoesFromSourceToTarget) {
  std::string data(150000, '\0');
  // The pattern repeats after 251 bytes, a prime, so blocks of a usual buffer size that are
  // swapped or written twice do not match. It also has zero bytes and values above 127, which a
  // copy treating the data as text could damage.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 % 251);
  Write("source.kvx", data);
  Write("target.kvx", "old target");
  const std::time_t past = 1500000000;
  // A time well in the past: a target that merely got the time of copying would differ.
  ASSERT_TRUE(fsys_.SetFileModTime(P("source.kvx"), past));

  // The target comes first. The two wrapper types make the compiler reject swapped arguments.
  ASSERT_TRUE(CopyFileKeepStatus(TargetPath(P("target.kvx")), SourcePath(P("source.kvx"))));
  EXPECT_EQ(pile::test::ReadFile(dir_ / "target.kvx"), data);
  // Would fail if the copy had gone in the wrong direction.
  EXPECT_EQ(pile::test::ReadFile(dir_ / "source.kvx"), data);
  const struct timespec src = MTimeOf(dir_ / "source.kvx"), dst = MTimeOf(dir_ / "target.kvx");
  EXPECT_EQ(dst.tv_sec, past);
  EXPECT_EQ(dst.tv_sec, src.tv_sec);
  EXPECT_EQ(dst.tv_nsec, src.tv_nsec);

  // A read-only source gives a read-only copy; a new target is created.
  ASSERT_TRUE(SetReadOnly(P("source.kvx"), true));
  ASSERT_TRUE(CopyFileKeepStatus(TargetPath(pile::ToStoredPath(dir_ / "new.kvx")), SourcePath(P("source.kvx"))));
  unsigned char a = 0;
  ASSERT_TRUE(fsys_.GetFileAttribute(P("new.kvx"), a));
  EXPECT_EQ(a, 0x21);
  // All permission bits have to agree, not just the read-only state.
  EXPECT_EQ(fs::status(dir_ / "new.kvx").permissions(), fs::status(dir_ / "source.kvx").permissions());
}

TEST_F(FileSystemTest, CopyFileKeepStatusFailures) {
  Write("source.txt", "some data");
  Write("keep.txt", "keep me");
  fs::create_directories(dir_ / "folder");
  // Remembered now, because the copy to /dev/null below must leave the device's permissions alone.
  const auto nullPerms = fs::status("/dev/null").permissions();

  EXPECT_FALSE(CopyFileKeepStatus(TargetPath(P("t1.txt")), SourcePath(P("missing.txt"))));
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(fs::exists(dir_ / "t1.txt"));
  EXPECT_FALSE(CopyFileKeepStatus(TargetPath(P("t2.txt")), SourcePath(P("folder"))));
  EXPECT_FALSE(fs::exists(dir_ / "t2.txt"));
  // Missing folders on the way to the target are not created.
  EXPECT_FALSE(CopyFileKeepStatus(TargetPath(P("no/such/folder/t.txt")), SourcePath(P("source.txt"))));
  // Copying a file onto itself must not truncate it.
  EXPECT_FALSE(CopyFileKeepStatus(TargetPath(P("keep.txt")), SourcePath(pile::ToStoredPath(dir_ / "keep.txt"))));
  EXPECT_EQ(pile::test::ReadFile(dir_ / "keep.txt"), "keep me");
  // A read that fails.
  if (fs::exists("/proc/self/mem")) {
    // On Linux this file opens, but reading at offset 0 fails because nothing is mapped there. The
    // copy has to notice the failing read, not just a failing open.
    EXPECT_FALSE(CopyFileKeepStatus(TargetPath(P("t3.txt")), SourcePath("/proc/self/mem")));
  }
  // A write that fails: a full disk.
  if (fs::exists("/dev/full")) {
    // The device opens normally and fails on writing. Nine bytes fit into any usual buffer, so
    // with buffered output the error may not appear until the flush or close.
    EXPECT_FALSE(CopyFileKeepStatus(TargetPath("/dev/full"), SourcePath(P("source.txt"))));
  }
  // The status cannot be given to a target that is no regular file.
  EXPECT_FALSE(CopyFileKeepStatus(TargetPath("/dev/null"), SourcePath(P("source.txt"))));
  // Matters most for the superuser, for whom changing the device's permissions would succeed.
  EXPECT_EQ(fs::status("/dev/null").permissions(), nullPerms);
  // A target that may not be written (not when running as the superuser).
  if (::geteuid() != 0) {
    ASSERT_TRUE(SetReadOnly(P("keep.txt"), true));
    EXPECT_FALSE(CopyFileKeepStatus(TargetPath(P("keep.txt")), SourcePath(P("source.txt"))));
    // The refusal must come before the target is emptied.
    EXPECT_EQ(pile::test::ReadFile(dir_ / "keep.txt"), "keep me");
  }
}

TEST_F(FileSystemTest, SetReadOnlyKeepsTheTimes) {
  Write("a.txt", "x");
  // Set before the switching, so that any touch of the modification time is visible at the end.
  ASSERT_TRUE(fsys_.SetFileModTime(P("a.txt"), 1400000000));
  unsigned char a = 0;
  ASSERT_TRUE(SetReadOnly(pile::ToStoredPath(dir_ / "a.txt"), true));
  ASSERT_TRUE(fsys_.GetFileAttribute(P("a.txt"), a));
  EXPECT_EQ(a, 0x21);
  // Write permission has to be gone for owner, group and others alike.
  EXPECT_EQ(fs::status(dir_ / "a.txt").permissions() &
                (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
  ASSERT_TRUE(SetReadOnly(P("a.txt"), false));
  ASSERT_TRUE(fsys_.GetFileAttribute(P("a.txt"), a));
  EXPECT_EQ(a, 0x20);
  // Still the time set at the start, after switching on and off again.
  EXPECT_EQ(MTimeOf(dir_ / "a.txt").tv_sec, 1400000000);
  EXPECT_FALSE(SetReadOnly(P("missing"), true));
}

TEST_F(FileSystemTest, MakeDirectories) {
  const std::string deep = pile::ToStoredPath(dir_ / "x" / "y" / "z");
  EXPECT_TRUE(fsys_.MakeDirectories(deep));
  EXPECT_TRUE(fs::is_directory(dir_ / "x" / "y" / "z"));
  EXPECT_TRUE(fsys_.MakeDirectories(deep));  // existing: still a success
  EXPECT_TRUE(fsys_.MakeDirectories(deep + "\\"));
  EXPECT_FALSE(fsys_.MakeDirectories(""));
  Write("file", "x");
  // A file at the wanted place is a failure, although an existing folder there is a success.
  EXPECT_FALSE(fsys_.MakeDirectories(P("file")));
  EXPECT_FALSE(fsys_.MakeDirectories(P("file/below")));

  EXPECT_TRUE(fsys_.MakeDirectory(P("one")));
  // MakeDirectory creates exactly one level: an existing folder is a failure here, and so is a
  // missing parent in the next line.
  EXPECT_FALSE(fsys_.MakeDirectory(P("one")));
  EXPECT_FALSE(fsys_.MakeDirectory(P("two/three")));
}

TEST_F(FileSystemTest, CopyFilesAndDirectories) {
  Write("src/a.txt", "a");
  Write("src/b.kvx", "b");
  Write("src/sub/c.txt", "c");
  Write("src/sub/deeper/d.txt", "d");
  // A link back up must not make the copy loop.
  fs::create_directory_symlink(dir_ / "src", dir_ / "src" / "sub" / "loop");
  fs::create_directories(dir_ / "dst");
  Write("dst/a.txt", "old");

  // CopyFile takes the source first, while CopyDirectory and CopyFileKeepStatus take the target
  // first.
  EXPECT_TRUE(fsys_.CopyFile(SourcePath(P("src/a.txt")), TargetPath(P("dst/a.txt"))));
  EXPECT_EQ(pile::test::ReadFile(dir_ / "dst/a.txt"), "a");
  EXPECT_FALSE(fsys_.CopyFile(SourcePath(P("src/missing")), TargetPath(P("dst/x"))));

  // The target folder already exists and is filled up, with subfolders created as needed.
  EXPECT_TRUE(fsys_.CopyDirectory(TargetPath(P("dst")), SourcePath(pile::ToStoredPath(dir_ / "src"))));
  for (const char* rel : {"a.txt", "b.kvx", "sub/c.txt", "sub/deeper/d.txt"})
    EXPECT_EQ(pile::test::ReadFile(dir_ / "dst" / rel), pile::test::ReadFile(dir_ / "src" / rel)) << rel;
  // The link is left out altogether, neither copied as a link nor entered.
  EXPECT_FALSE(fs::exists(dir_ / "dst" / "sub" / "loop"));

  fs::create_directories(dir_ / "kvx");
  // The pattern ignores case here as well, and the second argument is the target folder.
  EXPECT_TRUE(fsys_.CopyFiles(P("src/*.KVX"), P("kvx"), false, CFileSystem::maskFiles));
  EXPECT_EQ(pile::test::ReadFile(dir_ / "kvx/b.kvx"), "b");
  // Folders cannot be copied as files: the first failure stops without the continue flag.
  EXPECT_FALSE(fsys_.CopyFiles(P("src/*"), P("kvx"), false, 0));
  // Carrying on after a failure does not turn the overall result into a success.
  EXPECT_FALSE(fsys_.CopyFiles(P("src/*.txt"), P("missing"), true, 0));
}

TEST_F(FileSystemTest, DeletingNeverFollowsAFolderLink) {
  Write("outside/precious.txt", "keep");
  Write("tree/a.txt", "a");
  Write("tree/sub/b.txt", "b");
  // Sits inside the tree to be deleted and points out of it: following it would delete
  // precious.txt.
  fs::create_directory_symlink(dir_ / "outside", dir_ / "tree" / "sub" / "link");

  // The refusal has to leave the tree as it is, for the recursive call that follows.
  EXPECT_FALSE(fsys_.DeleteDirectory(P("tree"), false));  // not empty
  EXPECT_TRUE(fsys_.DeleteDirectory(P("tree"), true));
  EXPECT_FALSE(fs::exists(dir_ / "tree"));
  EXPECT_EQ(pile::test::ReadFile(dir_ / "outside/precious.txt"), "keep");

  Write("d/x.tmp", "1");
  Write("d/y.TMP", "2");
  Write("d/z.txt", "3");
  EXPECT_TRUE(fsys_.DeleteFiles(P("d/*.tmp"), CFileSystem::maskFiles));
  EXPECT_EQ(fsys_.ListFiles(P("d/*"), 0), (std::vector<std::string>{P("d/z.txt")}));
  EXPECT_TRUE(fsys_.DeleteFile(P("d/z.txt")));
  EXPECT_FALSE(fsys_.DeleteFile(P("d/z.txt")));
  // The folder is empty by now, so a plain remove() would delete it. DeleteFile must refuse
  // folders itself, and the last line needs "d" to be still there.
  EXPECT_FALSE(fsys_.DeleteFile(P("d")));
  EXPECT_TRUE(fsys_.DeleteDirectory(P("d"), false));
}

TEST_F(FileSystemTest, Renaming) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  // Renaming a file to its own name is a success, although the target exists.
  EXPECT_TRUE(fsys_.RenameFile(P("a.txt"), P("a.txt")));
  // An existing target is refused. POSIX rename() would replace it without a word, so the check
  // has to come from this function.
  EXPECT_FALSE(fsys_.RenameFile(P("a.txt"), P("b.txt")));
  EXPECT_FALSE(fsys_.RenameFile(P("missing"), P("c.txt")));
  EXPECT_TRUE(fsys_.RenameFile(P("a.txt"), pile::ToStoredPath(dir_ / "c.txt")));
  EXPECT_EQ(pile::test::ReadFile(dir_ / "c.txt"), "a");
  EXPECT_EQ(pile::test::ReadFile(dir_ / "b.txt"), "b");
  // The same rule holds for this variant: b.txt is in the way, d.txt is free.
  EXPECT_FALSE(fsys_.RenameFileStatus(P("c.txt"), P("b.txt")));
  EXPECT_TRUE(fsys_.RenameFileStatus(P("c.txt"), P("d.txt")));
  EXPECT_TRUE(fs::exists(dir_ / "d.txt"));
}

TEST_F(FileSystemTest, CompareFileContents) {
  Write("a", "0123456789");
  Write("b", "0123456789");
  Write("c", "0123456788");
  Write("d", "012345678");
  // Blocks of 3 split the 10 bytes into 3 + 3 + 3 + 1, so a short last block has to be compared
  // properly.
  EXPECT_TRUE(fsys_.CompareFileContents(P("a"), P("b"), 3));
  EXPECT_TRUE(fsys_.CompareFileContents(P("a"), P("b"), 10240));
  // The files differ in the last byte alone, which lies in the short third block of 4 + 4 + 2.
  EXPECT_FALSE(fsys_.CompareFileContents(P("a"), P("c"), 4));
  // "d" is the beginning of "a": equal bytes up to the shorter end are not enough.
  EXPECT_FALSE(fsys_.CompareFileContents(P("a"), P("d"), 4));
  EXPECT_FALSE(fsys_.CompareFileContents(P("a"), P("missing"), 4));
  // A block size of 0 is rejected even for equal files.
  EXPECT_FALSE(fsys_.CompareFileContents(P("a"), P("b"), 0));
}

TEST_F(FileSystemTest, CompareFileSets) {
  for (const char* side : {"one", "two"}) {
    Write(std::string(side) + "/a.txt", "a");
    Write(std::string(side) + "/B.txt", "b");
    Write(std::string(side) + "/sub/c.txt", "c");
  }
  const std::string one = P("one"), two = pile::ToStoredPath(dir_ / "two");
  // The first flag includes subfolders, the second compares contents. The two sides are written
  // with different separators, so just the part below each folder can be compared.
  EXPECT_TRUE(fsys_.CompareFileSets(one + "/*.txt", two + "\\*.txt", true, true, 0));
  EXPECT_TRUE(fsys_.CompareFileSets(one + "/*.txt", one + "/*.txt", true, true, 0));
  // The length stays the same, so only a look at the content reveals the change.
  Write("two/sub/c.txt", "C");
  EXPECT_TRUE(fsys_.CompareFileSets(one + "/*.txt", two + "\\*.txt", true, false, 0));
  EXPECT_FALSE(fsys_.CompareFileSets(one + "/*.txt", two + "\\*.txt", true, true, 0));
  // Without subfolders the changed file is not looked at.
  EXPECT_TRUE(fsys_.CompareFileSets(one + "/*.txt", two + "\\*.txt", false, true, 0));
  Write("two/extra.txt", "e");
  // A surplus file on one side is a difference even when contents are not compared.
  EXPECT_FALSE(fsys_.CompareFileSets(one + "/*.txt", two + "\\*.txt", false, false, 0));
  EXPECT_FALSE(fsys_.CompareFileSets(one + "/*.txt", P("missing") + "/*.txt", false, false, 0));
}

TEST_F(FileSystemTest, WritabilityProbeLeavesNothingBehind) {
  // A file of the probe's old fixed name, and a link of that name to a
  // file elsewhere, stay as they are.
  Write("xxxxtest.999", "Daten");
  fs::create_directories(dir_ / "link");
  Write("elsewhere.txt", "anderswo");
  fs::create_symlink(dir_ / "elsewhere.txt", dir_ / "link" / "xxxxtest.999");
  for (const fs::path& folder : {dir_, dir_ / "link"}) {
    // Counted before and after the probe: a leftover file of any name would change the number.
    const auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    EXPECT_FALSE(fsys_.IsDirectoryReadOnly(folder.string()));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), entries);
  }
  EXPECT_EQ(pile::test::ReadFile(dir_ / "xxxxtest.999"), "Daten");
  // The link must still be a link, not replaced by a file or removed.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link" / "xxxxtest.999"));
  EXPECT_EQ(pile::test::ReadFile(dir_ / "elsewhere.txt"), "anderswo");
  // A folder that does not exist cannot be written to and is reported as read-only.
  EXPECT_TRUE(fsys_.IsDirectoryReadOnly(P("missing")));
}

TEST_F(FileSystemTest, CurrentFolderOperations) {
  CCurrentDirGuard guard;
  fs::create_directories(dir_ / "sub");
  EXPECT_TRUE(fsys_.ChangeDirectory(pile::ToStoredPath(dir_ / "sub") + "\\"));
  EXPECT_EQ(fs::current_path(), dir_ / "sub");
  // An empty name stands for the current folder.
  EXPECT_EQ(fsys_.GetFullDirectory(""), (dir_ / "sub").string());
  EXPECT_TRUE(fsys_.SetDirectory(dir_.string()));
  EXPECT_EQ(fs::current_path(), dir_);
  EXPECT_FALSE(fsys_.SetDirectory(P("missing")));
  // Resolved against dir_, which also shows that the failed change above left the current folder
  // alone. ".." is worked out although x.txt does not exist.
  EXPECT_EQ(fsys_.GetFullPath("sub/../sub/x.txt"), (dir_ / "sub" / "x.txt").string());

  // Entering a folder leaves the current folder at the drive's root.
  EXPECT_EQ(fsys_.GetFullDirectory("sub"), (dir_ / "sub").string());
  // A caller that goes on using relative paths has to restore the folder itself, as the guard does
  // here.
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  EXPECT_EQ(fsys_.GetFullDirectory(P("missing")), "");
}

TEST(FileSystemDrives, SlashIsTheOneDrive) {
  CFileSystem f;
  EXPECT_EQ(f.GetDriveList(), (std::vector<std::string>{"/"}));
  EXPECT_EQ(f.GetCurrentDriveRoot(), "/");
  EXPECT_TRUE(f.IsDriveRoot("/"));
  // A drive root with a letter is accepted too, although "/" is the one drive listed.
  EXPECT_TRUE(f.IsDriveRoot("c:\\"));
  EXPECT_FALSE(f.IsDriveRoot("/tmp"));
  EXPECT_FALSE(f.IsDriveRoot(""));
  EXPECT_EQ(f.GetDriveKind("/"), 3);
  EXPECT_EQ(f.GetDriveKind("/tmp"), 1);
  EXPECT_EQ(f.GetVolumeName("/"), "");
  EXPECT_TRUE(f.ChangeDrive('C'));
  EXPECT_TRUE(f.ChangeDrive('z'));
  // Letters of either case are accepted as drives, other characters are not.
  EXPECT_FALSE(f.ChangeDrive('1'));
  EXPECT_FALSE(f.ChangeDrive('\0'));
}
