// Profile database files: open modes, members in the order they were
// added, round trips of sections, transactions and atomic saves, bad files
// and damaged rows, and handles refused after a close.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/sections/Internal.h"
#include "platform/sections/Shapes.h"
#include "testsupport/TestSupport.h"
#include "platform/sections/ZPW.h"

namespace fs = std::filesystem;
using pile::test::ReadFile;
using pile::test::TempBase;
using pile::test::WriteFile;

namespace {

// Drives the ZPW_DB_ functions on files below TempBase() and judges them by member listings,
// loaded sections and raw file bytes. Files come from MakeDatabase, a direct open or a copied
// fixture; Tamper damages them through SQLite, and CountSections reads them back through a handle
// of its own. Writes reach the file through ZPW_DB_Save, so a test that adds members must save
// before it closes. Section objects are plain int handles; this struct frees its handle at the end
// of the scope, also when an ASSERT leaves the test early.
struct Section {
  int h = ZPW_PRO_Create();
  ~Section() { ZPW_PRO_Delete(h); }
};

// Lists a folder: "name" for a section, "name/" for a folder.
std::vector<std::string> List(int db, const std::string& folder) {
  // GetNext takes no folder and relies on the GetFirst call before it. -1 ends the loop and is
  // also the answer for a missing folder or a refused handle, so those give an empty list just as
  // an empty folder does.
  std::vector<std::string> out;
  std::string name;
  for (int kind = ZPW_DB_GetFirstFolderMember(db, folder, name); kind != -1;
       kind = ZPW_DB_GetNextFolderMember(db, name))
    out.push_back(kind == 0 ? name : name + "/");
  return out;
}

// Writes a database with the given sections (path -> I-section height).
fs::path MakeDatabase(const fs::path& file, const std::vector<std::pair<std::string, double>>& sections) {
  // Mode 3 creates a new file and refuses an existing one, so a test must pass a name it has not
  // used yet. The checks here are EXPECT because ASSERT cannot be used in a function that returns
  // a value.
  const int db = ZPW_DB_Open(file.string(), 3);
  EXPECT_GE(db, 0) << file;
  for (const auto& [path, h] : sections) {
    Section s;
    // The height alone varies between sections, so two of them can be told apart by their area:
    // without fillets 28.92 at height 20 and 34.92 at height 30.
    EXPECT_EQ(pile::sections::PutShape(s.h, pile::sections::MakeISection(h, 10, 0.6, 0.9, 1.2)), 0);
    EXPECT_EQ(ZPW_DB_AddProject(db, path, s.h), 0) << path;
  }
  // Without this save the close would roll the additions back. With an empty list the result is a
  // valid database without members, which the tests of bad files then damage.
  EXPECT_EQ(ZPW_DB_Save(db, ""), 0);
  EXPECT_EQ(ZPW_DB_Close(db), 0);
  return file;
}

// Runs SQL on a file directly, bypassing the layer (to damage it).
void Tamper(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, so Tamper can also build a database from nothing. A
  // failed ASSERT returns from Tamper, not from the test that called it.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by sqlite3_exec and belongs to the caller; freeing null does nothing.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Opens a separate read-only handle, so changes still unsaved on another handle are not counted. A
// file that does not open gives -1, which keeps it apart from a database whose folder \S is empty
// or missing, which gives 0.
int CountSections(const fs::path& file) {
  const int db = ZPW_DB_Open(file.string(), 0);
  if (db < 0) return -1;
  const int n = static_cast<int>(List(db, "\\S").size());
  ZPW_DB_Close(db);
  return n;
}

}  // namespace

TEST(ProfileDatabase, MembersInTheOrderAddedAndSectionsRoundTrip) {
  const fs::path file = TempBase() / "profil.pfdb";
  const int db = ZPW_DB_Open(file.string(), 3);
  ASSERT_GE(db, 0);
  std::string path;
  ASSERT_EQ(ZPW_DB_GetFilePath(db, path), 0);
  EXPECT_EQ(path, file.string());

  Section s;
  const auto shape = pile::sections::MakeISection(20, 10, 0.56, 0.85, 1.2);
  ASSERT_EQ(pile::sections::PutShape(s.h, shape), 0);
  ZPW_PRO_SetWLineGroup(s.h, 1, 4);
  ZPW_PRO_SetWLineParam(s.h, 2, 0.125);
  // The name is longer than 36 characters and holds letters of more than one byte; it must come
  // back whole in the listing and work as a path.
  const std::string longName = "Ein Profilname, der viel länger ist als sechsunddreißig Zeichen";
  // IPE 200 goes in before IPE 100, and IPE before HEA, so a listing sorted by name would differ
  // from one in the order added. The folders on the way are made by the add itself.
  EXPECT_EQ(ZPW_DB_AddProject(db, "\\Walz\\IPE\\IPE 200", s.h), 0);
  EXPECT_EQ(ZPW_DB_AddProject(db, "\\Walz\\HEA\\HEA 100", s.h), 0);
  EXPECT_EQ(ZPW_DB_AddProject(db, "Walz\\IPE\\IPE 100", s.h), 0);  // leading backslash optional
  EXPECT_EQ(ZPW_DB_AddProject(db, "\\" + longName, s.h), 0);
  // Makes the missing parent \Leer as well, which is why the next call finds it there and returns
  // 1 instead of 0.
  EXPECT_EQ(ZPW_DB_MakeFolder(db, "\\Leer\\Tiefer"), 0);
  EXPECT_EQ(ZPW_DB_MakeFolder(db, "\\Leer"), 1);
  EXPECT_EQ(ZPW_DB_Save(db, ""), 0);
  EXPECT_EQ(ZPW_DB_Close(db), 0);

  const int r = ZPW_DB_Open(file.string(), 0);
  ASSERT_GE(r, 0);
  // Walz stands first because the first add created it; the later adds below it do not move it.
  EXPECT_EQ(List(r, ""), (std::vector<std::string>{"Walz/", longName, "Leer/"}));
  EXPECT_EQ(List(r, "\\Walz"), (std::vector<std::string>{"IPE/", "HEA/"}));
  EXPECT_EQ(List(r, "\\Walz\\IPE"), (std::vector<std::string>{"IPE 200", "IPE 100"}));
  // Doubled and trailing backslashes do not change which folder a path names.
  EXPECT_EQ(List(r, "Walz\\\\IPE\\"), List(r, "\\Walz\\IPE"));
  EXPECT_TRUE(List(r, "\\Leer\\Tiefer").empty());
  EXPECT_TRUE(List(r, "\\Nicht da").empty());

  Section back;
  ASSERT_EQ(ZPW_DB_GetProject(r, "\\Walz\\IPE\\IPE 100", back.h), 0);
  // A null buffer of size 0 asks for the number of points, which sizes the vector for the second
  // call.
  const int n = ZPW_PRO_GetDrawingPoints(back.h, nullptr, 0);
  ASSERT_EQ(static_cast<std::size_t>(n), shape.outline.size());
  std::vector<ZPWdefDrawPt> pts(static_cast<std::size_t>(n));
  ZPW_PRO_GetDrawingPoints(back.h, pts.data(), n);
  // Exact comparison on purpose: coordinates must survive the store without any rounding.
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_EQ(pts[i].x, shape.outline[i].x);
    EXPECT_EQ(pts[i].y, shape.outline[i].y);
    EXPECT_EQ(pts[i].flag, shape.outline[i].flag);
  }
  ASSERT_EQ(ZPW_PRO_GetnWLine(back.h), 3);
  ZPWdefWLine web;
  ZPW_PRO_GetWLine(back.h, 0, &web);
  EXPECT_EQ(web.r2, 1.2);
  // Both start at 0, unlike the stored 4 and 0.125, so a getter that writes nothing fails the
  // checks below.
  int group = 0;
  double param = 0;
  ZPW_PRO_GetWLineGroup(back.h, 1, &group);
  ZPW_PRO_GetWLineParam(back.h, 2, &param);
  EXPECT_EQ(group, 4);
  EXPECT_EQ(param, 0.125);
  pile::sections::StandardShape st;
  ASSERT_EQ(pile::sections::GetStandardShape(back.h, &st), 0);
  EXPECT_EQ(st.type, 0);
  EXPECT_EQ(st.hs, shape.standard.hs);

  // The stored section gives the values of the original, bit for bit.
  ASSERT_EQ(ZPW_PRO_Calculate(s.h), 0);
  // Results exist only after a calculation, so both sections are calculated before their values
  // are read.
  ASSERT_EQ(ZPW_PRO_Calculate(back.h), 0);
  GqsValues a, b;
  ZPW_PRO_GetResultGqs(s.h, &a);
  ZPW_PRO_GetResultGqs(back.h, &b);
  // Comparing bytes is stricter than ==, which would take 0 and -0 as equal.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

  // Loads into a section that already holds IPE 100, so a handle can be reused for several loads.
  ASSERT_EQ(ZPW_DB_GetProject(r, "\\" + longName, back.h), 0);
  EXPECT_EQ(ZPW_DB_GetProject(r, "\\Walz\\IPE\\IPE 300", back.h), -1);
  EXPECT_EQ(ZPW_DB_GetProject(r, "\\Walz\\IPE", back.h), -1);  // a folder is no section
  // The search ignores case and returns the full path in its stored spelling, with the leading
  // backslash.
  EXPECT_EQ(ZPW_DB_FindFirstMember(r, "ipe 100", path), 0);
  EXPECT_EQ(path, "\\Walz\\IPE\\IPE 100");
  EXPECT_EQ(ZPW_DB_FindFirstMember(r, "IPE 999", path), -1);
  // A read-only database refuses every write.
  EXPECT_EQ(ZPW_DB_AddProject(r, "\\X", s.h), -1);
  EXPECT_EQ(ZPW_DB_MakeFolder(r, "\\X"), -1);
  EXPECT_EQ(ZPW_DB_DeleteProject(r, "\\Walz\\IPE\\IPE 100"), -1);
  EXPECT_EQ(ZPW_DB_Close(r), 0);
}

TEST(ProfileDatabase, AddKeepsSetReplacesDeleteRemoves) {
  const fs::path file = MakeDatabase(TempBase() / "a.pfdb", {{"\\S\\P", 20}});
  const int db = ZPW_DB_Open(file.string(), 2);
  ASSERT_GE(db, 0);
  Section other;
  pile::sections::PutShape(other.h, pile::sections::MakeISection(30, 10, 0.6, 0.9, 1.2));
  // Adding to a taken path returns 1, neither success nor failure. The area read next is therefore
  // still that of height 20.
  EXPECT_EQ(ZPW_DB_AddProject(db, "\\S\\P", other.h), 1);  // kept, nothing written
  Section loaded;
  GqsValues g;
  ASSERT_EQ(ZPW_DB_GetProject(db, "\\S\\P", loaded.h), 0);
  ZPW_PRO_Calculate(loaded.h);
  ZPW_PRO_GetResultGqs(loaded.h, &g);
  const double a20 = g.A;
  EXPECT_EQ(ZPW_DB_SetProject(db, "\\S\\P", other.h), 0);
  ASSERT_EQ(ZPW_DB_GetProject(db, "\\S\\P", loaded.h), 0);
  ZPW_PRO_Calculate(loaded.h);
  ZPW_PRO_GetResultGqs(loaded.h, &g);
  // The replacement is 10 higher with a web of 0.6, so the area must grow by 6.
  EXPECT_GT(g.A, a20);
  EXPECT_EQ(ZPW_DB_SetProject(db, "\\S\\Q", other.h), 0);  // added when missing
  EXPECT_EQ(List(db, "\\S"), (std::vector<std::string>{"P", "Q"}));
  EXPECT_EQ(ZPW_DB_DeleteProject(db, "\\S\\P"), 0);
  // Deleting a member that is no longer there is an error, not a silent success.
  EXPECT_EQ(ZPW_DB_DeleteProject(db, "\\S\\P"), -1);
  EXPECT_EQ(List(db, "\\S"), (std::vector<std::string>{"Q"}));
  // A section of absurd values is not stored.
  Section bad;
  // The outline itself accepts the NaN; the refusal comes when the section is to be stored.
  pile::sections::SetOutline(bad.h, {{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0}});
  EXPECT_EQ(ZPW_DB_AddProject(db, "\\S\\Bad", bad.h), -1);
  EXPECT_EQ(ZPW_DB_Save(db, ""), 0);
  ZPW_DB_Close(db);
}

TEST(ProfileDatabase, OpenModes) {
  const fs::path existing = MakeDatabase(TempBase() / "there.pfdb", {{"\\S\\A", 20}});
  const std::string before = ReadFile(existing);
  // As the table has it, mode 0 and mode 2 need an existing file, mode 1 opens or creates, and
  // mode 3 insists on a new one.
  struct Case {
    int mode;
    bool exists;
    bool opens;
  } cases[] = {
      {0, false, false}, {1, false, true}, {2, false, false}, {3, false, true},
      {0, true, true},   {1, true, true},  {2, true, true},   {3, true, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    // The counter moves on for missing files alone, giving new0 to new3. Each of those cases thus
    // starts without a file left by the one before.
    const fs::path file = c.exists ? existing : TempBase() / ("new" + std::to_string(i++) + ".pfdb");
    const int db = ZPW_DB_Open(file.string(), c.mode);
    EXPECT_EQ(db >= 0, c.opens) << "mode " << c.mode << (c.exists ? " existing" : " missing");
    if (db >= 0) {
      if (c.exists) {
        EXPECT_EQ(List(db, "\\S"), std::vector<std::string>{"A"}) << c.mode;  // never truncated
      }
      ZPW_DB_Close(db);
    }
    if (c.exists) {
      // Opening for writing and closing without a change must leave the file byte for byte as it
      // was, and so must the refused mode 3.
      EXPECT_EQ(ReadFile(existing), before) << c.mode;
    } else {
      // A file is created exactly when the open succeeds, and it stays after a close without a
      // save. A refused open leaves nothing behind.
      EXPECT_EQ(fs::exists(file), c.opens) << c.mode;
    }
  }
  EXPECT_EQ(ZPW_DB_Open(existing.string(), 4), -1);
  EXPECT_EQ(ZPW_DB_Open(existing.string(), -1), -1);
  EXPECT_EQ(ZPW_DB_Open("", 0), -1);
  // Mode 3 creates the file but not the folder it should lie in.
  EXPECT_EQ(ZPW_DB_Open((TempBase() / "no folder" / "x.pfdb").string(), 3), -1);
  EXPECT_EQ(ZPW_DB_Open(TempBase().string(), 0), -1);  // a folder
}

TEST(ProfileDatabase, WritesNeedASave) {
  const fs::path file = MakeDatabase(TempBase() / "t.pfdb", {{"\\S\\A", 20}});
  Section s;
  pile::sections::PutShape(s.h, pile::sections::MakeISection(20, 10, 0.6, 0.9, 1.2));

  int db = ZPW_DB_Open(file.string(), 2);
  ZPW_DB_AddProject(db, "\\S\\B", s.h);
  ZPW_DB_DeleteProject(db, "\\S\\A");
  EXPECT_EQ(CountSections(file), 1);  // a reader sees the last save only
  EXPECT_EQ(ZPW_DB_Close(db), 0);     // without a save: rolled back
  EXPECT_EQ(CountSections(file), 1);

  const std::string before = ReadFile(file);
  // Mode 1 on a file that exists opens it for writing, with its member A still there.
  db = ZPW_DB_Open(file.string(), 1);
  ZPW_DB_AddProject(db, "\\S\\B", s.h);
  EXPECT_EQ(ZPW_DB_Save(db, file.string()), 0);  // its own path: a commit
  EXPECT_NE(ReadFile(file), before);              // so the file's fingerprint changes
  ZPW_DB_AddProject(db, "\\S\\C", s.h);
  EXPECT_EQ(ZPW_DB_Save(db, ""), 0);
  ZPW_DB_AddProject(db, "\\S\\D", s.h);
  ZPW_DB_Close(db);
  // A, B and C: the two saves committed B and C, while D came after the last save and went with
  // the close.
  EXPECT_EQ(CountSections(file), 3);
  // SQLite names its side files by adding these suffixes to the database name; after the close
  // none may remain beside it.
  EXPECT_FALSE(fs::exists(file.string() + "-journal"));
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

TEST(ProfileDatabase, SaveToAnotherPathIsAtomic) {
  const fs::path file = MakeDatabase(TempBase() / "src.pfdb", {{"\\S\\A", 20}});
  // The target starts as plain text, so the save has to replace a file that is no database.
  const fs::path target = WriteFile(TempBase() / "out" / "copy.pfdb", "old content");
  Section s;
  pile::sections::PutShape(s.h, pile::sections::MakeISection(20, 10, 0.6, 0.9, 1.2));

  // Into a read-only database's copy, and from a writable one.
  int db = ZPW_DB_Open(file.string(), 0);
  // Saving a copy works from a read-only handle, since nothing is written to the source.
  EXPECT_EQ(ZPW_DB_Save(db, target.string()), 0);
  ZPW_DB_Close(db);
  EXPECT_EQ(CountSections(target), 1);
  db = ZPW_DB_Open(file.string(), 2);
  ZPW_DB_AddProject(db, "\\S\\B", s.h);
  // The copy includes B although B has not been committed to the source file yet.
  EXPECT_EQ(ZPW_DB_Save(db, target.string()), 0);
  ZPW_DB_AddProject(db, "\\S\\C", s.h);  // the open database goes on writing
  EXPECT_EQ(ZPW_DB_Save(db, ""), 0);
  ZPW_DB_Close(db);
  // The copy stays at A and B, while C went to the source. Saving elsewhere does not switch the
  // open handle to the new path.
  EXPECT_EQ(CountSections(target), 2);
  EXPECT_EQ(CountSections(file), 3);
  // The copy keeps the target's permissions; a new one is readable by all.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  db = ZPW_DB_Open(file.string(), 0);
  EXPECT_EQ(ZPW_DB_Save(db, target.string()), 0);
  EXPECT_EQ(ZPW_DB_Save(db, (TempBase() / "out" / "new.pfdb").string()), 0);
  ZPW_DB_Close(db);
  // The content is replaced but the narrower permissions set above remain.
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::status(TempBase() / "out" / "new.pfdb").permissions() & fs::perms::others_read,
            fs::perms::others_read);
  // Removed so that the count at the end expects copy.pfdb alone.
  fs::remove(TempBase() / "out" / "new.pfdb");

  // A save that cannot be finished leaves the old file and no temporary one.
  const std::string old = ReadFile(target);
  const fs::path blocked = TempBase() / "out" / "dir.pfdb";
  // A folder that is not empty stands where the file should go, so the save cannot put its result
  // in place.
  fs::create_directories(blocked / "inside");
  db = ZPW_DB_Open(file.string(), 0);
  EXPECT_EQ(ZPW_DB_Save(db, blocked.string()), -1);
  // A missing parent folder is not created by a save.
  EXPECT_EQ(ZPW_DB_Save(db, (TempBase() / "missing" / "x.pfdb").string()), -1);
  ZPW_DB_Close(db);
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  EXPECT_EQ(ReadFile(target), old);
  int files = 0;
  // Adds 1 for a regular file and 0 for the folder dir.pfdb; a temporary file left behind would
  // make it 2.
  for (const auto& e : fs::directory_iterator(TempBase() / "out")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // only copy.pfdb
}

TEST(ProfileDatabase, AKilledSaveLosesNothing) {
  const fs::path file = MakeDatabase(TempBase() / "k.pfdb", {{"\\S\\A", 20}});
  const fs::path copy = TempBase() / "k-copy.pfdb";
  // Even rounds commit to the file itself, odd rounds save to the copy, so both ways of saving are
  // cut off at different moments.
  for (int round = 0; round < 12; ++round) {
    const int before = CountSections(file);
    const int copyBefore = fs::exists(copy) ? CountSections(copy) : 0;
    // The parent holds no open database here, as CountSections has closed its own. SQLite
    // connections must not be carried across a fork, so the child opens its handle afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int db = ZPW_DB_Open(file.string(), 2);
      const int s = ZPW_PRO_Create();
      pile::sections::PutShape(s, pile::sections::MakeISection(20, 10, 0.6, 0.9, 1.2));
      // The round number in the name keeps the 300 paths new; repeated paths would be kept as they
      // are and add nothing to the count.
      for (int i = 0; i < 300; ++i)
        ZPW_DB_AddProject(db, "\\S\\R" + std::to_string(round) + "-" + std::to_string(i), s);
      ZPW_DB_Save(db, round % 2 ? copy.string() : "");
      // Leaves without running exit handlers or the rest of the test program, which would
      // otherwise go on a second time in the child.
      _exit(0);
    }
    // The delay grows with the square of the round: none in round 0, 500 microseconds in round 1
    // and 60.5 milliseconds in round 11.
    std::this_thread::sleep_for(std::chrono::microseconds(500 * round * round));
    kill(child, SIGKILL);
    // Waits until the child is really gone, so it cannot write while the files are counted.
    waitpid(child, nullptr, 0);
    const int after = CountSections(file);
    // All 300 or none. A file that no longer opens counts as -1 and fails here too.
    EXPECT_TRUE(after == before || after == before + 300) << round << ": " << after;
    if (round % 2) {
      const int c = fs::exists(copy) ? CountSections(copy) : 0;
      // A finished copy holds the source plus the child's additions: with 301 sections in the
      // source it has 601. Otherwise the earlier copy must still be there, or no copy if there was
      // none.
      EXPECT_TRUE(c == copyBefore || c == before + 300) << round << ": " << c;
    }
  }
}

TEST(ProfileDatabase, BadFilesDoNotOpenAndStayAsTheyWere) {
  const fs::path good = MakeDatabase(TempBase() / "good.pfdb", {{"\\S\\A", 20}, {"\\S\\B", 30}});
  const std::string bytes = ReadFile(good);
  const fs::path foreign = TempBase() / "foreign.db";
  // The table names are the expected ones but the columns are not, so names alone must not be
  // enough to accept a file.
  Tamper(foreign, "CREATE TABLE member(x); CREATE TABLE section(y);");
  const fs::path newer = MakeDatabase(TempBase() / "newer.pfdb", {{"\\S\\A", 20}});
  // One above the version this code knows, in a file that is otherwise intact.
  Tamper(newer, "PRAGMA user_version = " + std::to_string(kZpwFormatVersion + 1));
  const fs::path layout = MakeDatabase(TempBase() / "layout.pfdb", {});
  // The version stays right and the table keeps its name, so the columns have to be looked at.
  Tamper(layout, "DROP TABLE section; CREATE TABLE section(member INTEGER PRIMARY KEY, other BLOB);");
  const fs::path noVersion = MakeDatabase(TempBase() / "nover.pfdb", {});
  // 0 is what SQLite reports for a database whose version was never set.
  Tamper(noVersion, "PRAGMA user_version = 0");

  // The header of an SQLite file is 100 bytes long, so header.pfdb ends right after it.
  const fs::path cases[] = {
      WriteFile(TempBase() / "empty.pfdb", ""),
      WriteFile(TempBase() / "text.pfdb", "profile data, but not a database\n"),
      WriteFile(TempBase() / "header.pfdb", bytes.substr(0, 100)),
      WriteFile(TempBase() / "garbage.pfdb", std::string(4096, '\xA5')),
      foreign,
      newer,
      layout,
      noVersion,
  };
  for (const auto& file : cases) {
    const std::string content = ReadFile(file);
    // Mode 3 is left out because it refuses any existing file. Modes 1 and 2 could write, and
    // SQLite itself takes an empty file for a new database, so these opens must not fill it in.
    for (int mode : {0, 1, 2}) {
      const int db = ZPW_DB_Open(file.string(), mode);
      EXPECT_EQ(db, -1) << file << " mode " << mode;
      if (db >= 0) ZPW_DB_Close(db);
    }
    EXPECT_EQ(ReadFile(file), content) << file;
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
  }

  // A file cut short opens or not, but every read ends and writes nothing.
  for (std::size_t cut : {bytes.size() / 2, bytes.size() - 1, std::size_t(1024)}) {
    const fs::path file = WriteFile(TempBase() / "cut.pfdb", bytes.substr(0, cut));
    const int db = ZPW_DB_Open(file.string(), 0);
    if (db >= 0) {
      Section s;
      // The results are ignored, since a cut file may still give some sections; what counts is
      // that the calls return and the bytes stay.
      for (const auto& name : List(db, "\\S")) ZPW_DB_GetProject(db, "\\S\\" + name, s.h);
      ZPW_DB_Close(db);
    }
    EXPECT_EQ(ReadFile(file), bytes.substr(0, cut));
  }
}

TEST(ProfileDatabase, DamagedRowsAreSkipped) {
  const fs::path file = MakeDatabase(TempBase() / "rows.pfdb", {{"\\S\\Good", 20},
                                                                  {"\\S\\ShortBlob", 20},
                                                                  {"\\S\\NaN", 20},
                                                                  {"\\S\\Thin", 20},
                                                                  {"\\S\\Type", 20},
                                                                  {"\\S\\NoRow", 20}});
  std::vector<std::string> logged;
  // The sink refers to the local vector, so it is replaced at the end, before the vector goes.
  pile::sections::SetLogSink([&](const std::string& line) { logged.push_back(line); });
  // The length is given because the literal contains zero bytes, at which a plain conversion would
  // stop. The whole value has 24 bytes, one more than the blob given to ShortBlob.
  const std::string nanPoint = std::string("\0\0\0\0\0\0\xF8\x7F", 8) + std::string(16, '\0');
  const std::string negativePlate = [] {
    // One wall line with thickness -1 (t1 and t2), little-endian.
    std::vector<pile::sections::detail::WallLine> lines(1);
    // Gives the line a length of 1, so the thickness is all that is wrong with it. The layer's own
    // encoder then makes a blob of the proper layout.
    lines[0].line.y2 = 1;
    lines[0].line.t1 = lines[0].line.t2 = -1;
    return pile::sections::detail::EncodePlates(lines);
  }();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  // The column is joined into the text because SQL parameters can stand for values but not for
  // column names. The blob and the member name are bound.
  auto setBlob = [&](const char* name, const char* column, const std::string& value) {
    const std::string sql = std::string("UPDATE section SET ") + column +
                            " = ? WHERE member = (SELECT id FROM member WHERE name = ?)";
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_blob(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  };
  setBlob("ShortBlob", "outline", std::string(23, '\1'));
  setBlob("NaN", "outline", nanPoint);
  setBlob("Thin", "plates", negativePlate);
  sqlite3_close(raw);
  // NoRow loses its section row but keeps its member row, so it is still listed and fails on
  // loading.
  Tamper(file,
         "UPDATE section SET ptyp = 'I' WHERE member = (SELECT id FROM member WHERE name = 'Type');"
         "DELETE FROM section WHERE member = (SELECT id FROM member WHERE name = 'NoRow');"
         // a folder cycle, a dangling parent, a folder that is its own parent
         "INSERT INTO member(id, parent, name, kind) VALUES(100, 101, 'Ring1', 1), (101, 100, 'Ring2', 1);"
         "INSERT INTO member(id, parent, name, kind) VALUES(102, 999, 'Lost', 0);"
         "INSERT INTO member(id, parent, name, kind) VALUES(103, 103, 'Self', 1);"
         // rows the listing cannot give: id 0 (would be the root itself), a
         // name with a backslash, an empty name, an unknown kind, a name that
         // is no text, and a second folder of one name
         "INSERT INTO member(id, parent, name, kind) VALUES(0, 0, 'Root', 1);"
         "INSERT INTO member(parent, name, kind) VALUES(0, 'a\\b', 0), (0, '', 0), (0, 'Odd', 5), (0, x'41', 0);"
         "INSERT INTO member(parent, name, kind) VALUES(0, 'S', 1);");
  // Taken after the damage, as the state that reading must preserve.
  const std::string before = ReadFile(file);

  const int db = ZPW_DB_Open(file.string(), 0);
  ASSERT_GE(db, 0);
  // The ring, the lost member and the folder inside itself cannot be reached from the root, and
  // the other bad rows are skipped, among them the second S.
  EXPECT_EQ(List(db, ""), std::vector<std::string>{"S/"});
  const auto names = List(db, "\\S");
  // Damage to the section data does not hide a member: all six are listed, and loading sorts them
  // out below.
  EXPECT_EQ(names.size(), 6u);
  Section s;
  std::vector<std::string> loaded;
  for (const auto& name : names)
    if (ZPW_DB_GetProject(db, "\\S\\" + name, s.h) == 0) loaded.push_back(name);
  EXPECT_EQ(loaded, std::vector<std::string>{"Good"});
  std::string path;
  // The row has the right name, but its parent 999 does not exist, so there is no path to return.
  EXPECT_EQ(ZPW_DB_FindFirstMember(db, "Lost", path), -1);
  EXPECT_EQ(ZPW_DB_FindFirstMember(db, "good", path), 0);
  ZPW_DB_Close(db);
  EXPECT_EQ(ReadFile(file), before);  // reading never writes
  EXPECT_GE(logged.size(), 10u);
  pile::sections::SetLogSink({});
}

TEST(ProfileDatabase, ADamagedIndexDoesNotPutAFolderInsideItself) {
  // The index by parent of this file lists folder "A" (whose row names the
  // root as its parent) below "A" itself as well.
  const fs::path file = TempBase() / "index.pfdb";
  // SQL keeps an index in step with its table, so the damaged file comes as a fixture. It is
  // copied to leave the original alone.
  fs::copy_file(pile::test::SourceDir() / "tests" / "fixtures" / "folder-in-itself.pfdb", file);
  pile::sections::SetLogSink({});
  const int db = ZPW_DB_Open(file.string(), 0);
  ASSERT_GE(db, 0);
  EXPECT_EQ(List(db, ""), (std::vector<std::string>{"A/", "Wand"}));
  EXPECT_EQ(List(db, "\\A"), (std::vector<std::string>{"Bogen"}));
  EXPECT_TRUE(List(db, "\\A\\A").empty());
  Section s;
  // The path through the false entry must fail, while the real path to the same section still
  // loads.
  EXPECT_EQ(ZPW_DB_GetProject(db, "\\A\\A\\Bogen", s.h), -1);
  EXPECT_EQ(ZPW_DB_GetProject(db, "\\A\\Bogen", s.h), 0);
  ZPW_DB_Close(db);
}

TEST(ProfileDatabase, ADamagedIndexThatRepeatsItsRowsEndsTheListing) {
  // The index by parent of this file (its member ids are no key) hands the
  // same row out again without end: the listing stops and says why.
  const fs::path file = TempBase() / "endless.pfdb";
  fs::copy_file(pile::test::SourceDir() / "tests" / "fixtures" / "rows-without-end.pfdb", file);
  std::vector<std::string> logged;
  pile::sections::SetLogSink([&](const std::string& line) { logged.push_back(line); });
  const int db = ZPW_DB_Open(file.string(), 0);
  ASSERT_GE(db, 0);
  // A listing without a stop would hang here.
  EXPECT_TRUE(List(db, "").empty());
  std::string path;
  EXPECT_EQ(ZPW_DB_FindFirstMember(db, "Wand", path), -1);
  ZPW_DB_Close(db);
  // Reset before the ASSERT below, which may leave the test while the sink still refers to the
  // local vector.
  pile::sections::SetLogSink({});
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("the database is damaged"), std::string::npos) << logged.back();
  // The repeated rows must not fill the log either.
  EXPECT_LT(logged.size(), 100u);
}

TEST(ProfileDatabase, HandlesAreRefusedAfterAClose) {
  const fs::path file = MakeDatabase(TempBase() / "h.pfdb", {{"\\S\\A", 20}});
  const int db = ZPW_DB_Open(file.string(), 0);
  std::string name;
  // Leaves a listing half done, so that the close has to end it and the later GetNext is refused.
  ASSERT_EQ(ZPW_DB_GetFirstFolderMember(db, "\\S", name), 0);
  EXPECT_EQ(ZPW_DB_Close(db), 0);
  EXPECT_EQ(ZPW_DB_Close(db), -1);
  EXPECT_EQ(ZPW_DB_GetNextFolderMember(db, name), -1);
  EXPECT_EQ(ZPW_DB_GetFirstFolderMember(db, "\\S", name), -1);
  // A refused call leaves its output as it was.
  std::string path = "unchanged";
  EXPECT_EQ(ZPW_DB_GetFilePath(db, path), -1);
  EXPECT_EQ(path, "unchanged");
  Section s;
  EXPECT_EQ(ZPW_DB_GetProject(db, "\\S\\A", s.h), -1);
  EXPECT_EQ(ZPW_DB_Save(db, ""), -1);
  const int again = ZPW_DB_Open(file.string(), 0);
  // Numbers are not used again at once, so the stale handle cannot reach the newly opened
  // database.
  EXPECT_NE(again, db);
  EXPECT_EQ(ZPW_DB_GetProject(again, "\\S\\A", s.h), 0);
  EXPECT_EQ(ZPW_DB_GetProject(again, "\\S\\A", db), -1);  // a database handle is no section
  ZPW_DB_Close(again);
  for (int bad : {-1, 0, 987654}) {
    EXPECT_EQ(ZPW_DB_GetFirstFolderMember(bad, "", name), -1);
    EXPECT_EQ(ZPW_DB_Close(bad), -1);
  }
}
