// Tests of the material database files: round trips, the standard and the
// user database, damaged and foreign files, damaged rows and atomic saves.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/materials/MATSTORE.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::ReadFile;
using pile::test::WriteFile;

namespace {

std::string Fp(TD_HANDLE element) {
  unsigned char out[16];
  TREEDOC_GetFingerPrint(element, out);
  return std::string(reinterpret_cast<char*>(out), 16);
}

// A small material tree: a property on the root and on every level, and
// attributes in an order that is not alphabetical.
struct Tree {
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  ~Tree() { TREEDOC_CloseDoc(doc); }

  static TD_HANDLE Level(TD_HANDLE parent, const char* kind, const char* name, const char* prio) {
    const TD_HANDLE e = TREEDOC_AddChildElement(parent, kind);
    TREEDOC_SetString(e, "Name", name);
    TREEDOC_SetString(e, "Prioritaet", prio);
    return e;
  }
  static void Property(TD_HANDLE parent, const char* shortName, const char* value, const char* formula) {
    const TD_HANDLE e = TREEDOC_AddChildElement(parent, "Eigenschaft");
    TREEDOC_SetString(e, "Name", shortName);
    TREEDOC_SetString(e, "Kurzname", shortName);
    TREEDOC_SetString(e, "Wert01", value);
    TREEDOC_SetString(e, "Formel", formula);
    TREEDOC_SetString(e, "Einheit", "N/mm²");
  }
  Tree() {
    TREEDOC_SetString(root, "version", "1");
    Property(root, "E", "210000", "");
    const TD_HANDLE k = Level(root, "Kategorie", "Stahl", "0");
    const TD_HANDLE u = Level(k, "Unterkategorie", "Baustahl", "0");
    const TD_HANDLE n = Level(u, "Norm", "DIN 18800", "1");
    Property(n, "gammaM", "1,1", "");
    for (const char* name : {"St37-2", "St52-3"}) {
      const TD_HANDLE o = Level(n, "Objekt", name, "");
      TREEDOC_SetInt(o, "default", 0);
      Property(o, "fyk", "240", "");
      Property(o, "fyd", "0", "fyk/gammaM");
    }
    Level(root, "Kategorie", "Beton", "1");
  }
};

int Children(TD_HANDLE e) {
  int n = 0;
  for (TD_HANDLE c = TREEDOC_GetFirstChild(e); c; c = TREEDOC_GetNextChild(c)) ++n;
  return n;
}

// Runs SQL on a database file (fixtures with damaged rows or headers).
void Sql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

void CloseTree(TD_HANDLE root) { TREEDOC_CloseDoc(TREEDOC_GetDocument(root)); }

struct CollectLog {
  std::vector<std::string> lines;
  CollectLog() {
    pile::materials::SetLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~CollectLog() { pile::materials::SetLogSink(nullptr); }
};

}  // namespace

TEST(MatStore, TreeRoundTripKeepsOrderAndText) {
  Tree t;
  const fs::path path = pile::test::TempBase() / "a.matdb";
  std::string error;
  ASSERT_TRUE(pile::materials::WriteDatabase(t.root, path, &error)) << error;
  const TD_HANDLE back = pile::materials::ReadDatabase(path, false, &error);
  ASSERT_NE(back, 0u) << error;
  EXPECT_EQ(Fp(back), Fp(t.root));
  const TD_HANDLE norm = TREEDOC_GetFirstChild(TREEDOC_GetFirstChild(TREEDOC_FindFirstChild(back, "Kategorie")));
  const TD_HANDLE prop = TREEDOC_FindFirstChild(norm, "Eigenschaft");
  std::vector<std::string> names;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(prop); a; a = TREEDOC_GetNextAttrHandle(a))
    names.push_back(TREEDOC_GetAttrNameByHandle(a));
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Kurzname", "Wert01", "Formel", "Einheit"}));
  EXPECT_STREQ(TREEDOC_GetString(prop, "Wert01"), "1,1");
  // The document has no file name: a stray save writes nothing.
  EXPECT_EQ(TREEDOC_SaveDoc(TREEDOC_GetDocument(back)), 0);

  // The same from the file's bytes.
  const TD_HANDLE fromBytes = pile::materials::ReadDatabaseBytes(ReadFile(path), &error);
  ASSERT_NE(fromBytes, 0u) << error;
  EXPECT_EQ(Fp(fromBytes), Fp(t.root));
  CloseTree(back);
  CloseTree(fromBytes);
  EXPECT_EQ(pile::materials::ReadDatabaseBytes("SQLite format 3 and nothing else"), 0u);
  EXPECT_EQ(pile::materials::ReadDatabaseBytes(""), 0u);
}

TEST(MatStore, StandardAndUserDatabase) {
  // Nothing there: no standard tree, an empty user tree, no file yet.
  EXPECT_EQ(MATSTORE_OpenStandard(), 0u);
  const TD_HANDLE user = MATSTORE_OpenUser(1);
  ASSERT_NE(user, 0u);
  EXPECT_EQ(Children(user), 0);
  EXPECT_FALSE(fs::exists(pile::materials::UserDatabasePath()));

  // Written only by an explicit save, which creates folder and file.
  TD_HANDLE k = Tree::Level(user, "Kategorie", "Eigene", "0");
  Tree::Property(k, "x", "1", "");
  EXPECT_FALSE(fs::exists(pile::materials::UserDatabasePath()));
  EXPECT_EQ(TREEDOC_SaveDoc(TREEDOC_GetDocument(user)), 0);
  EXPECT_EQ(MATSTORE_SaveUser(user), 1);
  const std::string saved = Fp(user);
  EXPECT_EQ(MATSTORE_Close(user), 1);
  // After the close the handles are refused.
  EXPECT_EQ(MATSTORE_Close(user), 0);
  EXPECT_STREQ(TREEDOC_GetString(k, "Name"), "");

  const TD_HANDLE again = MATSTORE_OpenUser(0);
  EXPECT_EQ(Fp(again), saved);

  // The standard database opens read-only; it is never saved.
  Tree t;
  fs::create_directories(pile::materials::StandardDatabasePath().parent_path());
  ASSERT_TRUE(pile::materials::WriteDatabase(t.root, pile::materials::StandardDatabasePath()));
  const std::string bytes = ReadFile(pile::materials::StandardDatabasePath());
  const TD_HANDLE standard = MATSTORE_OpenStandard();
  ASSERT_NE(standard, 0u);
  EXPECT_EQ(Fp(standard), Fp(t.root));
  EXPECT_EQ(MATSTORE_SaveUser(standard), 0);
  EXPECT_EQ(MATSTORE_SaveUser(t.root), 0);
  EXPECT_EQ(MATSTORE_Close(t.root), 0);
  EXPECT_EQ(MATSTORE_Close(standard), 1);
  EXPECT_TRUE(ReadFile(pile::materials::StandardDatabasePath()) == bytes);
  EXPECT_EQ(MATSTORE_Close(again), 1);
  EXPECT_EQ(Fp(TREEDOC_GetRootElement(t.doc)), Fp(t.root));  // untouched by the refused calls
}

TEST(MatStore, BadFilesOpenAsNothingAndStayAsTheyWere) {
  Tree t;
  const fs::path good = pile::test::TempBase() / "good.matdb";
  ASSERT_TRUE(pile::materials::WriteDatabase(t.root, good));
  const std::string goodBytes = ReadFile(good);

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"empty", [](const fs::path& p) { WriteFile(p, ""); }},
      {"text", [](const fs::path& p) { WriteFile(p, "Kategorie Stahl\n"); }},
      {"truncated", [&](const fs::path& p) { WriteFile(p, goodBytes.substr(0, goodBytes.size() / 2)); }},
      {"header only", [&](const fs::path& p) { WriteFile(p, goodBytes.substr(0, 100)); }},
      {"foreign", [](const fs::path& p) { Sql(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); }},
      {"foreign id",
       [&](const fs::path& p) {
         WriteFile(p, goodBytes);
         Sql(p, "PRAGMA application_id=7;");
       }},
      {"newer",
       [&](const fs::path& p) {
         WriteFile(p, goodBytes);
         Sql(p, "PRAGMA user_version=2;");
       }},
      {"no version",
       [&](const fs::path& p) {
         WriteFile(p, goodBytes);
         Sql(p, "PRAGMA user_version=0;");
       }},
      {"tables missing",
       [&](const fs::path& p) {
         WriteFile(p, goodBytes);
         Sql(p, "DROP TABLE attribute;");
       }},
      {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& p : {pile::materials::StandardDatabasePath(), pile::materials::UserDatabasePath()}) {
      fs::remove_all(p);
      fs::create_directories(p.parent_path());
      c.make(p);
    }
    const std::string before = fs::is_regular_file(pile::materials::UserDatabasePath())
                                   ? ReadFile(pile::materials::UserDatabasePath())
                                   : std::string("folder");
    CollectLog log;
    EXPECT_EQ(MATSTORE_OpenStandard(), 0u);
    EXPECT_EQ(MATSTORE_OpenUser(0), 0u);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(before == "folder" || ReadFile(pile::materials::UserDatabasePath()) == before);
    // A save over it is refused as well, but for an empty file, which
    // holds nothing to lose.
    EXPECT_EQ(pile::materials::WriteDatabase(t.root, pile::materials::UserDatabasePath()), before.empty());
    EXPECT_TRUE(before.empty() || before == "folder" || ReadFile(pile::materials::UserDatabasePath()) == before);
  }
}

TEST(MatStore, DamagedRowsAreSkippedAndTheWalkEnds) {
  Tree t;
  const fs::path path = pile::materials::StandardDatabasePath();
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(pile::materials::WriteDatabase(t.root, path));
  Sql(path,
      // a dangling parent, a cycle, a row that names itself and the root's
      // id, names the tree cannot hold, attributes of rows that are not
      // placed and a bad attribute name on a good row
      "INSERT INTO element VALUES(100, 999, 0, 'Kategorie');"
      "INSERT INTO element VALUES(101, 102, 0, 'Kategorie');"
      "INSERT INTO element VALUES(102, 101, 0, 'Kategorie');"
      "INSERT INTO element VALUES(103, 103, 0, 'Kategorie');"
      "INSERT INTO element VALUES(0, 0, 5, 'Kategorie');"
      "INSERT INTO element VALUES(-4, 0, 6, 'Kategorie');"
      "INSERT INTO element VALUES(104, 0, 7, '1 bad name');"
      "INSERT INTO element VALUES(105, 104, 0, 'Norm');"
      "INSERT INTO attribute VALUES(101, 0, 'Name', 'Zyklus');"
      "INSERT INTO attribute VALUES(999, 0, 'Name', 'nirgends');"
      "INSERT INTO attribute VALUES(1, 99, 'bad name', 'x');"
      "INSERT INTO attribute VALUES(1, 98, 'Wert', 3.5);");
  CollectLog log;
  const TD_HANDLE root = MATSTORE_OpenStandard();
  ASSERT_NE(root, 0u);
  // The good tree is there; of the damaged rows only the one below the
  // root with a usable name and id (-4) is placed.
  int categories = 0;
  for (TD_HANDLE c = TREEDOC_FindFirstChild(root, "Kategorie"); c; c = TREEDOC_FindNextChild(c, "Kategorie"))
    ++categories;
  EXPECT_EQ(categories, 3);
  EXPECT_EQ(Children(root), 4);  // the root's property and three categories
  const TD_HANDLE first = TREEDOC_FindFirstChild(root, "Eigenschaft");
  EXPECT_STREQ(TREEDOC_GetString(first, "Wert"), "3.5");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("1 Elemente mit ungültigem Namen"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("6 Elemente ohne Elternelement"), std::string::npos) << log.lines[0];
  MATSTORE_Close(root);
}

TEST(MatStore, ReadingNeverWritesTheFile) {
  Tree t;
  const fs::path path = pile::materials::UserDatabasePath();
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(pile::materials::WriteDatabase(t.root, path));
  const std::string bytes = ReadFile(path);
  // Changed an hour ago: a write now, however soon, gives another time.
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto stamp = fs::last_write_time(path);
  const TD_HANDLE user = MATSTORE_OpenUser(0);
  ASSERT_NE(user, 0u);
  TREEDOC_SetString(TREEDOC_GetFirstChild(user), "Wert01", "changed in memory");
  MATSTORE_Close(user);
  EXPECT_TRUE(ReadFile(path) == bytes);
  EXPECT_TRUE(fs::last_write_time(path) == stamp);
}

TEST(MatStore, ACutOffSaveLeavesTheOldTree) {
  Tree t;
  const fs::path path = pile::materials::UserDatabasePath();
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(pile::materials::WriteDatabase(t.root, path));
  const std::string old = Fp(t.root);

  // A writer that dies in the middle of its transaction leaves a hot
  // journal; the next open rolls it back.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; DELETE FROM attribute; DELETE FROM element;", nullptr, nullptr,
                 nullptr);
    // Force pages out to the file before dying.
    for (int i = 0; i < 2000; ++i)
      sqlite3_exec(db, "INSERT INTO element VALUES(NULL, 0, 0, 'Kategorie')", nullptr, nullptr, nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(path.string() + "-journal"));
  TD_HANDLE user = MATSTORE_OpenUser(0);
  ASSERT_NE(user, 0u);
  EXPECT_EQ(Fp(user), old);
  MATSTORE_Close(user);

  // Our own save killed at any moment: the file holds the old tree or the
  // new one, never a mixture.
  Tree big;
  for (int i = 0; i < 3000; ++i) Tree::Property(big.root, "p", "1", "");
  const std::string bigFp = Fp(big.root);
  for (int delayUs : {0, 500, 2000, 5000, 20000}) {
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::thread([delayUs] {
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        _exit(3);
      }).detach();
      pile::materials::WriteDatabase(big.root, path);
      _exit(0);
    }
    waitpid(pid, &status, 0);
    user = MATSTORE_OpenUser(0);
    ASSERT_NE(user, 0u) << delayUs;
    const std::string now = Fp(user);
    EXPECT_TRUE(now == old || now == bigFp) << delayUs;
    MATSTORE_Close(user);
    // Back to the old tree for the next round.
    ASSERT_TRUE(pile::materials::WriteDatabase(t.root, path));
  }
}
