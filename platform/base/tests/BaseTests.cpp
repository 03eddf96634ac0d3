#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "platform/base/NumberText.h"
#include "platform/base/PathEdge.h"
#include "platform/base/SystemReason.h"
#include "platform/base/TempFolder.h"
#include "testsupport/OtherWriters.h"
#include "testsupport/TestSupport.h"
#include "platform/base/TextCodes.h"

namespace fs = std::filesystem;
using namespace pile;

TEST(PathEdge, StoredPathsBecomeNative) {
  struct Case {
    const char* stored;
    const char* native;
  } cases[] = {
      {"C:\\Suite\\prog\\host.exe", "/Suite/prog/host.exe"},
      {"c:\\", "/"},
      {"D:", "/"},
      {"pi\\*.pi", "pi/*.pi"},
      {"/already/native", "/already/native"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FromStoredPath(c.stored).generic_string(), c.native) << c.stored;
  EXPECT_EQ(ToStoredPath("/a/b.kvx"), "\\a\\b.kvx");
}

TEST(PathEdge, WildcardsIgnoreCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.pi", "Pile.PI", true},   {"*.pi", "pile.pix", false}, {"*.*", "noext", true},
      {"*.kvx", "a.b.KVX", true},  {"pi?.pi", "pi1.pi", true},  {"pi?.pi", "pi.pi", false},
      {"*", "", true},             {"a*b*c", "aXXbYYc", true},  {"a*b*c", "aXXbYY", false},
      {"", "", true},              {"", "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(PathEdge, OutputFileForADocument) {
  struct Case {
    const char* doc;
    const char* ext;
    const char* out;
  } cases[] = {
      {"/P/Wand 1.kvx", ".rtf", "/P/Wand 1.rtf"},
      {"/P/Wand 1.KVX", ".rtf", "/P/Wand 1.rtf"},
      {"/Pro.kvx/Mixed Case/a.kvx", ".tmp.rtf", "/Pro.kvx/Mixed Case/a.tmp.rtf"},
      {"/P/a.xml", ".rtf", "/P/a.xml.rtf"},
      {"/P/a.rtf", ".rtf", "/P/a.rtf.rtf"},
      {"/P/.kvx", ".rtf", "/P/.rtf"},
      {"/dir.kvx/", ".rtf", "/dir.kvx/.rtf"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputFileFor(c.doc, c.ext), c.out) << c.doc;
}

TEST(PathEdge, SketchFileNameOfAnOutputFile) {
  // Only the last suffix goes: positions that differ after a point have
  // pictures of their own.
  EXPECT_EQ(SketchFileName("/P/Wand 1.rtf", "2D.png"), "Wand 12D.png");
  EXPECT_EQ(SketchFileName("C:\\P\\pos.v2.rtf", "3D.png"), "pos.v23D.png");
  EXPECT_EQ(SketchFileName("/P/pos.v1.rtf", "3D.png"), "pos.v13D.png");
  EXPECT_EQ(SketchFileName("/P.x/wand", "2D.png"), "wand2D.png");
}

// Names longer than the file system takes (255 bytes) are cut to fit,
// before a character, and those of positions that differ only past the
// cut, or only in their length, stay apart.
TEST(PathEdge, SketchFileNamesFitAndStayApart) {
  const std::string folder = test::TempBase().string() + "/";
  std::string umlauts;
  while (umlauts.size() < 250) umlauts += "\xc3\xa4";
  const std::string stems[] = {std::string(251, 'W') + "1", std::string(251, 'W') + "2", std::string(251, 'W'),
                               std::string(252, 'W'), umlauts + "x", umlauts + "y"};
  std::set<std::string> names;
  for (const std::string& stem : stems) {
    const std::string name = SketchFileName(folder + stem + ".rtf", "2D.png");
    EXPECT_LE(name.size(), 255u) << stem.size();
    EXPECT_EQ(name.compare(name.size() - 6, 6, "2D.png"), 0) << name;
    EXPECT_EQ(name.compare(0, 200, stem, 0, 200), 0) << name;
    // A picture of that name can be written there.
    EXPECT_TRUE(WriteFileAtomic(folder + name, "png", Durability::NoSync)) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size(stems));
  // One that fits keeps its name whole.
  const std::string fits(249, 'W');
  EXPECT_EQ(SketchFileName(folder + fits + ".rtf", "2D.png"), fits + "2D.png");
}

TEST(Env, FoldersComeFromTheEnvironment) {
  EXPECT_EQ(env::ProgramRoot(), test::ProgramRoot());
  EXPECT_EQ(env::ProgramDir(), test::ProgramRoot() / "prog");
  EXPECT_EQ(env::RegistryDir(), test::TempBase() / "registry");
  EXPECT_EQ(env::UserDir(), test::TempBase() / "user");
}

TEST(AtomicFile, ReplacesContentAndKeepsMode) {
  const fs::path p = test::TempBase() / "a.txt";
  ASSERT_TRUE(WriteFileAtomic(p, "one"));
  ::chmod(p.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(p, "two", Durability::NoSync));
  std::string back;
  ASSERT_TRUE(ReadFileBytes(p, back));
  EXPECT_EQ(back, "two");
  struct stat st {};
  ::stat(p.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file stays behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(test::TempBase())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// The message names the file to be saved and its folder, in German, never
// the temporary file the save writes first.
TEST(AtomicFile, FailedSaveLeavesOldFileAndReportsWhy) {
  const fs::path p = test::TempBase() / "missing-folder" / "a.txt";
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(p, "x", Durability::Fsync, &error));
  EXPECT_EQ(error, p.string() + ": im Ordner " + p.parent_path().string() +
                       " kann keine Datei angelegt werden: nicht vorhanden");

  const fs::path ro = test::TempBase() / "ro";
  fs::create_directories(ro);
  ASSERT_TRUE(WriteFileAtomic(ro / "f", "old"));
  ::chmod(ro.c_str(), 0500);
  if (::access((ro / "probe").c_str(), F_OK) != 0 && ::geteuid() != 0) {
    EXPECT_FALSE(WriteFileAtomic(ro / "f", "new"));
    std::string back;
    ASSERT_TRUE(ReadFileBytes(ro / "f", back));
    EXPECT_EQ(back, "old");
  }
  ::chmod(ro.c_str(), 0700);
}

// What a save finds in its folder: the files of writers certainly gone go
// (dead here, or written elsewhere longer ago than any save takes), and
// nothing else: not a live writer's, not one of another machine or
// container that may still be saving, not another user's, not the
// engineer's files named like temporary ones. A process scans a folder
// once.
TEST(AtomicFile, ASaveClearsTheFilesOfWritersCertainlyGone) {
  const fs::path dir = test::TempBase() / "ordner";
  fs::create_directories(dir);
  const std::string dead = test::LeftByDeadWriter(dir / "pos.kvx");
  ASSERT_FALSE(dead.empty());
  const std::optional<TemporaryName> deadParts = ReadTemporaryName(dead);
  ASSERT_TRUE(deadParts);
  ASSERT_NE(deadParts->space, 0u) << "no process space read from /proc";
  // The same writer's name as another machine (or container) or a writer
  // that knew no space would have written it; `last` ends its random part.
  const auto elsewhere = [&](const std::string& space, char last) {
    char own[17];
    std::snprintf(own, sizeof own, "%016llx", static_cast<unsigned long long>(deadParts->space));
    std::string name = dead;
    name.replace(name.find("." + std::string(own) + ".") + 1, 16, space);
    name[name.size() - 5] = last;
    return name;
  };
  // The dead writer's name with a pid no process has: no name of ours.
  const auto negativePid = [&] {
    std::string name = dead;
    const std::string pid = "." + std::to_string(deadParts->pid) + ".";
    name.replace(name.rfind(pid), pid.size(), ".-3999999.");
    return name;
  };
  const fs::file_time_type now = fs::file_time_type::clock::now();
  const auto age = [](long seconds) { return std::chrono::seconds(seconds); };
  const struct {
    std::string name;
    bool stays;
    long ageSeconds = 0;
  } files[] = {
      {dead, false},
      {test::LeftByDeadWriter(dir / "nachbar.rtf"), false},  // the folder's: another target
      {TemporaryNameFor(dir / "pos.kvx"), true},             // this process: a live writer
      {elsewhere("0123456789abcdef", '1'), true},
      {elsewhere("0123456789abcdef", '2'), true, kLongestSaveSeconds - 3600},
      {elsewhere("0123456789abcdef", '3'), false, kLongestSaveSeconds + 60},
      {elsewhere("0000000000000000", '4'), true},
      {elsewhere("0000000000000000", '5'), false, kLongestSaveSeconds + 60},
      {elsewhere("0000000000000000", '6') + "x", true, kLongestSaveSeconds + 60},  // no temporary name
      {"pos.kvx.tmp" + std::to_string(deadParts->pid) + ".123", true, kLongestSaveSeconds + 60},
      {"wall.kvx.tmp99999.1", true, kLongestSaveSeconds + 60},
      {"wall.rtf.tmp2026.12", true, kLongestSaveSeconds + 60},
      {negativePid(), true},
  };
  for (const auto& f : files) {
    ASSERT_FALSE(f.name.empty());
    test::WriteFile(dir / f.name, "halb");
    if (f.ageSeconds) fs::last_write_time(dir / f.name, now - age(f.ageSeconds));
  }
  // Another user's file stays, whatever its writer.
  const std::string others = test::LeftByDeadWriter(dir / "fremd.kvx");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::lchown((dir / others).c_str(), 65534, 65534), 0);
  }

  ASSERT_TRUE(WriteFileAtomic(dir / "pos.kvx", "gespeichert", Durability::NoSync));
  EXPECT_EQ(test::ReadFile(dir / "pos.kvx"), "gespeichert");
  for (const auto& f : files) EXPECT_EQ(fs::exists(dir / f.name), f.stays) << f.name;
  EXPECT_EQ(fs::exists(dir / others), root);
  // Scanned once: a writer dying now leaves its file to the next process.
  const std::string later = test::LeftByDeadWriter(dir / "pos.kvx");
  ASSERT_TRUE(WriteFileAtomic(dir / "pos.kvx", "wieder", Durability::NoSync));
  RemoveStaleFilesOfPosition(dir / "pos.kvx");
  EXPECT_TRUE(fs::exists(dir / later));
}

// A save in another PID namespace (a container, another machine on a shared
// folder), whose pid runs no process here, while a command here opens the
// same position: its report's temporary file stays and its save succeeds.
TEST(AtomicFile, AWriterInAnotherPidNamespaceKeepsItsFile) {
  const fs::path dir = test::TempBase() / "geteilt";
  test::WriteFile(dir / "wall.rtf", "alter Bericht");
  test::WriteFile(dir / "wall.kvx", "Position");
  test::WriterInOtherPidSpace writer(dir / "wall.rtf", "neuer Bericht");
  if (writer.Unsupported()) GTEST_SKIP() << writer.Problem();
  ASSERT_EQ(writer.Problem(), "");
  // Its pid runs no process here.
  ASSERT_EQ(::kill(static_cast<pid_t>(writer.Pid()), 0), -1);
  ASSERT_EQ(errno, ESRCH);
  RemoveStaleFilesOfPosition(dir / "wall.kvx");
  EXPECT_EQ(writer.Commit(), "");
  EXPECT_EQ(test::ReadFile(dir / "wall.rtf"), "neuer Bericht");
}

// A number whose digits are all zero has no sign, whatever made it; any
// other keeps its own.
TEST(NumberText, ZeroHasNoSign) {
  const struct {
    double v;
    int decimals;
    const char* text;
  } fixed[] = {{-1e-13, 2, "0.00"}, {-0.0, 2, "0.00"}, {-0.004999, 2, "0.00"}, {-0.005001, 2, "-0.01"},
               {-0.4, 0, "0"},      {-0.6, 0, "-1"},   {1e-13, 3, "0.000"},    {-100.75, 2, "-100.75"},
               {-0.049, 1, "0.0"},  {2.0, -3, "2"},    {-INFINITY, 2, "-inf"}};
  for (const auto& c : fixed) {
    EXPECT_EQ(pile::FixedText(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(pile::PrintsAsZero(c.v, c.decimals), std::string(c.text).find_first_of("123456789if") == std::string::npos)
        << c.v;
  }
  EXPECT_EQ(pile::FixedText(-0.0, 1100), std::string("0.") + std::string(1100, '0'));
  const struct {
    const char* printed;
    const char* shown;
  } texts[] = {{"-0.00", "0.00"},         {"   -0.00", "    0.00"}, {"-0.00   ", "0.00    "}, {"-0", "0"},
               {"-0.000000e+00", "0.000000e+00"}, {"-1e-07", "-1e-07"}, {"-0.01", "-0.01"},  {"-inf", "-inf"},
               {"-nan", "-nan"},          {"-", "-"},               {"", ""},                 {"0.00", "0.00"}};
  for (const auto& t : texts) {
    std::string text = t.printed;
    pile::DropSignOfZero(text);
    EXPECT_EQ(text, t.shown) << t.printed;
  }
}

// A number in a message: fixed decimals up to a million, the exponent form
// beyond, never hundreds of digits.
TEST(NumberText, AMessageNumberBeyondAMillionTakesTheExponentForm) {
  const struct {
    double v;
    int decimals;
    const char* text;
  } cases[] = {{8.0, 2, "8.00"},          {1e6, 2, "1000000.00"}, {1234567.0, 2, "1.23e+06"}, {1e300, 2, "1.00e+300"},
               {-2e7, 1, "-2.0e+07"},     {-1e-9, 2, "0.00"},     {INFINITY, 2, "inf"}};
  for (const auto& c : cases) EXPECT_EQ(pile::MessageNumberText(c.v, c.decimals), c.text) << c.v;
}

// A utilisation above 1 never prints as "1.00": as many more decimals as
// show the excess, bounded; one met (up to the tolerance) keeps two.
TEST(NumberText, AUtilisationNotMetPrintsAboveOne) {
  const struct {
    double u;
    int decimals;
    const char* text;
  } cases[] = {{0.8123, 2, "0.81"},     {0.9996, 2, "1.00"},   {1.0, 2, "1.00"},   {1.0 + 5e-10, 2, "1.00"},
               {1.0008, 2, "1.001"},    {1.00004, 2, "1.00004"}, {1.0000000042, 2, "1.000000004"},
               {1.004, 2, "1.004"},     {1.006, 2, "1.01"},    {10.0, 2, "10.00"}, {2.7, 2, "2.70"},
               {0.7712, 3, "0.771"},    {1.0004, 3, "1.0004"}, {1.0008, 3, "1.001"}, {1.0, 3, "1.000"}};
  for (const auto& c : cases) EXPECT_EQ(pile::UtilisationNumber(c.u, c.decimals), c.text) << c.u;
}

// A curve names its extreme at its first point with that value; an
// extreme that prints as zero at the first point that prints as zero.
TEST(NumberText, AnExtremeThatPrintsAsZeroIsNamedWhereTheCurveFirstPrintsAsZero) {
  const struct {
    std::vector<double> values;
    size_t smallest, largest;
  } curves[] = {
      {{0.0, 5.0, 206.26, 3.0, -1e-13}, 0, 2},     // a cantilever's moment: 0 at the head, noise at the toe
      {{0.0, 5.0, 206.26, 3.0, 1e-13}, 0, 2},
      {{0.0, -8.5, 7.7, -26.9, 0.0}, 3, 2},        // an anchored wall's: extremes of their own
      {{3.0, 0.004, -0.003, 1.0}, 1, 0},           // -0.003 prints as zero: where the curve first does
      {{-2.0, -0.001, 0.0, -1e-9}, 0, 1},
      {{1.0, 1.0, 2.0, 2.0}, 0, 2},                // the first of equals
      {{}, 0, 0},
  };
  for (const auto& c : curves) {
    const auto at = [&](size_t i) { return c.values[i]; };
    EXPECT_EQ(pile::ExtremeIndex(c.values.size(), at, false, 2), c.smallest) << ::testing::PrintToString(c.values);
    EXPECT_EQ(pile::ExtremeIndex(c.values.size(), at, true, 2), c.largest) << ::testing::PrintToString(c.values);
  }
}

TEST(TextCodes, Windows1252BecomesUtf8AndUtf8StaysAsItIs) {
  EXPECT_EQ(pile::Cp1252ToUtf8("kN/m\xb2 \x80 \x81"), "kN/m² € \xc2\x81");
  EXPECT_TRUE(pile::IsUtf8("kN/m²"));
  for (const char* bad : {"\xb2", "\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80"})
    EXPECT_FALSE(pile::IsUtf8(bad)) << bad;
  EXPECT_EQ(pile::Utf8OrCp1252("Höhe"), "Höhe");
  EXPECT_EQ(pile::Utf8OrCp1252("H\xf6he"), "Höhe");
}

TEST(TempFolder, IsPrivateAndGoesWithItsContent) {
  fs::path where;
  {
    TempFolder t;
    ASSERT_TRUE(t.Valid()) << t.Error();
    where = t.Path();
    struct stat st {};
    ASSERT_EQ(::stat(where.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    test::WriteFile(t.File("temp.emf"), "x");
    test::WriteFile(t.Path() / "sub" / "y", "y");
    TempFolder other;
    EXPECT_NE(other.Path(), where);
  }
  EXPECT_FALSE(fs::exists(where));
}

namespace {

int RegularFiles(const fs::path& dir) {
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  return files;
}

}  // namespace

// A link is followed: the file it names gets the new content beside it,
// and the link stays a link.
TEST(AtomicFile, ALinkIsFollowedAndKept) {
  const fs::path dir = test::TempBase();
  fs::create_directories(dir / "daten");
  ASSERT_TRUE(WriteFileAtomic(dir / "daten" / "echt.txt", "alt"));
  fs::create_symlink("daten/echt.txt", dir / "verweis.txt");
  fs::create_symlink("verweis.txt", dir / "verweis2.txt");
  ASSERT_TRUE(WriteFileAtomic(dir / "verweis2.txt", "neu"));
  EXPECT_TRUE(fs::is_symlink(dir / "verweis.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "verweis2.txt"));
  EXPECT_EQ(test::ReadFile(dir / "daten" / "echt.txt"), "neu");
  // A link to nowhere is refused, and stays.
  fs::create_symlink("daten/fehlt.txt", dir / "leer.txt");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dir / "leer.txt", "x", Durability::NoSync, &error));
  EXPECT_NE(error.find("leer.txt"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "leer.txt"));
  EXPECT_FALSE(fs::exists(dir / "daten" / "fehlt.txt"));
  // A hard link is a second name of the same file: the save replaces the
  // file under the name given, and the other name keeps the old content,
  // as an editor's save does.
  fs::create_hard_link(dir / "daten" / "echt.txt", dir / "zweiter Name.txt");
  ASSERT_TRUE(WriteFileAtomic(dir / "daten" / "echt.txt", "neuer"));
  EXPECT_EQ(test::ReadFile(dir / "daten" / "echt.txt"), "neuer");
  EXPECT_EQ(test::ReadFile(dir / "zweiter Name.txt"), "neu");
}

// The reasons a user meets with files and folders are German; the rare
// rest stays in the system's words.
TEST(SystemReason, TheCommonReasonsAreGerman) {
  const struct {
    int error;
    const char* reason;
  } cases[] = {
      {ENOENT, "nicht vorhanden"},
      {EACCES, "keine Berechtigung"},
      {EPERM, "keine Berechtigung"},
      {EROFS, "Datenträger schreibgeschützt"},
      {ENOSPC, "Datenträger voll"},
      {EISDIR, "ist ein Ordner"},
      {ENAMETOOLONG, "Name zu lang"},
      {EEXIST, "existiert bereits"},
      {ENOTDIR, "ein Teil des Pfads ist kein Ordner"},
      {EDQUOT, "Speicherkontingent (Quota) erschöpft"},
      {EIO, "Ein-/Ausgabefehler des Datenträgers"},
      {EFBIG, "Datei zu groß"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemReason(c.error), c.reason) << c.error;
    EXPECT_EQ(SystemReason(std::error_code(c.error, std::generic_category())), c.reason) << c.error;
  }
  EXPECT_EQ(SystemReason(EXDEV), std::generic_category().message(EXDEV));
  // The checks of paths from outside give them too.
  EXPECT_EQ(ReadableFileProblem(test::TempBase() / "fehlt" / "a.kvx"), "nicht vorhanden");
  const fs::path file = test::WriteFile(test::TempBase() / "datei", "x");
  EXPECT_EQ(ReadableFileProblem(file / "a.kvx"), "ein Teil des Pfads ist kein Ordner");
}

// The new content waits beside the file until it is committed; one that
// goes uncommitted leaves nothing behind.
TEST(AtomicFile, AReplacementWaitsUntilCommitted) {
  const fs::path dir = test::TempBase(), p = dir / "bericht.rtf";
  ASSERT_TRUE(WriteFileAtomic(p, "alt"));
  {
    ReplacementFile r;
    ASSERT_TRUE(r.Write(p, "neu", Durability::NoSync, Protected::Keep));
    EXPECT_EQ(test::ReadFile(p), "alt");
    EXPECT_EQ(test::ReadFile(r.Temporary()), "neu");
    EXPECT_EQ(r.Temporary().parent_path(), dir);
  }
  EXPECT_EQ(RegularFiles(dir), 1);
  ReplacementFile r;
  ASSERT_TRUE(r.Write(p, "neu", Durability::NoSync, Protected::Keep));
  ReplacementFile moved = std::move(r);
  EXPECT_FALSE(r.Waiting());
  ASSERT_TRUE(moved.Commit());
  EXPECT_FALSE(moved.Waiting());
  EXPECT_EQ(test::ReadFile(p), "neu");
  EXPECT_EQ(RegularFiles(dir), 1);
}

// What is no regular file, and a file the user protected, is not replaced.
TEST(AtomicFile, AFolderOrAProtectedFileIsNotReplaced) {
  const fs::path dir = test::TempBase();
  fs::create_directories(dir / "ordner.rtf");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dir / "ordner.rtf", "x", Durability::NoSync, &error));
  EXPECT_NE(error.find("ordner.rtf: ist ein Ordner"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "ordner.rtf"));

  // No write permission for anybody: kept, also when root saves, whom the
  // system would let write it.
  const fs::path p = dir / "pos.kvx";
  ASSERT_TRUE(WriteFileAtomic(p, "alt"));
  ::chmod(p.c_str(), 0444);
  EXPECT_NE(WriteProtection(p), "");
  EXPECT_FALSE(WriteFileAtomic(p, "neu", Durability::NoSync, &error, Protected::Keep));
  EXPECT_EQ(errno, EACCES);
  EXPECT_NE(error.find("pos.kvx: keine Berechtigung"), std::string::npos) << error;
  EXPECT_EQ(test::ReadFile(p), "alt");
  // A copy that is the user's to write replaces it, with its mode.
  EXPECT_TRUE(WriteFileAtomic(p, "neu", Durability::NoSync, nullptr, Protected::Replace));
  EXPECT_EQ(test::ReadFile(p), "neu");
  EXPECT_EQ(WriteProtection(dir / "fehlt.kvx"), "");
  EXPECT_EQ(RegularFiles(dir), 1);
}

// Another user's file in a folder where anybody may write: the rename would
// replace it, but this user may not write it, so it is kept. Needs root to
// make the file and to act as that other user.
TEST(AtomicFile, AnotherUsersFileIsKept) {
  const struct passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody to act as another user";
  char tmpl[] = "/tmp/pile-nobody-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl, p = dir / "pos.kvx";
  ::chmod(tmpl, 0777);
  ASSERT_TRUE(WriteFileAtomic(p, "alt"));
  ::chmod(p.c_str(), 0644);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
    // 1: kept with its reason; 2: and a plain rename would have replaced it.
    std::string error;
    if (WriteFileAtomic(p, "neu", Durability::NoSync, &error, Protected::Keep)) ::_exit(11);
    if (error.find("keine Berechtigung") == std::string::npos || WriteProtection(p).empty()) ::_exit(12);
    ::_exit(WriteFileAtomic(p, "ersetzt", Durability::NoSync) ? 2 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(test::ReadFile(p), "ersetzt");
  fs::remove_all(dir);
}

// A temporary name says what it stands for and who wrote it; no name an
// engineer writes is one, however like one it looks. A report shown while
// it waits for its position's save is named after the report.
TEST(AtomicFile, ATemporaryNameNamesItsTargetAndItsWriter) {
  const fs::path dir = test::TempBase();
  for (const char* target : {"Wand Nord.rtf", "a.~pile.b.kvx", "wall2D.png"}) {
    const std::string name = TemporaryNameFor(dir / target);
    const std::optional<TemporaryName> parts = ReadTemporaryName(name);
    ASSERT_TRUE(parts) << name;
    EXPECT_EQ(parts->target, target);
    EXPECT_EQ(parts->pid, ::getpid());
    EXPECT_NE(parts->space, 0u);
    EXPECT_FALSE(parts->host.empty());
    EXPECT_NE(TemporaryNameFor(dir / target), name);  // the random part
  }
  const auto name = [](std::string target, std::string host, std::string space, std::string pid) {
    return target + ".~pile." + host + "." + space + "." + pid + ".00000000deadbeef.tmp";
  };
  const std::string space = "0123456789abcdef";
  const std::optional<TemporaryName> dotted = ReadTemporaryName(name("w.rtf", "rechner.buero-2_a", space, "42"));
  ASSERT_TRUE(dotted);
  EXPECT_EQ(dotted->target, "w.rtf");
  EXPECT_EQ(dotted->host, "rechner.buero-2_a");
  EXPECT_EQ(dotted->space, 0x0123456789abcdefu);
  EXPECT_EQ(dotted->pid, 42);
  for (const std::string& other : {
           std::string("wall.rtf.tmp21725.795207500"),  // the names of before: an engineer may write them
           std::string("wall.kvx.tmp99999.1"),
           std::string("wall.rtf.tmp2026.12"),
           std::string("wall.rtf"),
           name("w.rtf", "h", space, "42") + ".bak",
           name("", "h", space, "42"),  // nothing it stands for
           name("w.rtf", "", space, "42"),
           name("w.rtf", std::string(33, 'h'), space, "42"),
           name("w.rtf", "h~x", space, "42"),
           name("w.rtf", "h", "0123456789ABCDEF", "42"),
           name("w.rtf", "h", "0123456789abcde", "42"),
           name("w.rtf", "h", space, "0"),
           name("w.rtf", "h", space, "042"),
           name("w.rtf", "h", space, "4294967296"),
           name("w.rtf", "h", space, "4x"),
           name("w.rtf", "h", space, "-3999999"),  // kill() of it would ask after a process group
           name("w.rtf", "h", space, "+42"),
           "w.rtf.~pile.h." + space + ".42.tmp",
       })
    EXPECT_FALSE(ReadTemporaryName(other)) << other;
}

TEST(AtomicFile, TheLongestNamesSaveAndTheirTemporaryNamesFit) {
  const fs::path dir = test::TempBase();
  std::string umlauts;
  while (umlauts.size() < 250) umlauts += "\xc3\xa4";  // ä
  for (const std::string& name : {std::string(251, 'w') + ".kvx", std::string(231, 'w') + ".kvx", umlauts + "x.kvx"}) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    const std::string temporary = TemporaryNameFor(dir / name);
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_TRUE(IsUtf8(temporary));
    const std::optional<TemporaryName> parts = ReadTemporaryName(temporary);
    ASSERT_TRUE(parts);
    EXPECT_EQ(name.rfind(parts->target, 0), 0u);
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(dir / name, "gespeichert", Durability::NoSync, &error)) << error;
    EXPECT_EQ(test::ReadFile(dir / name), "gespeichert");
  }
  EXPECT_EQ(NameThatFits(dir, "kurz", 4), "kurz");
  EXPECT_EQ(NameThatFits(dir, umlauts, 250), "\xc3\xa4\xc3\xa4");  // 5 bytes: 2.5 characters

  // A folder this process has not scanned yet.
  const fs::path target = dir / "lang" / (std::string(251, 'w') + ".kvx");
  fs::create_directories(target.parent_path());
  const std::string stale = test::LeftByDeadWriter(target);
  ASSERT_FALSE(stale.empty());
  ASSERT_TRUE(WriteFileAtomic(target, "wieder", Durability::NoSync));
  EXPECT_FALSE(fs::exists(target.parent_path() / stale));
}
