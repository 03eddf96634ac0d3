// Profile databases: SQLite files of folders and sections, opened by
// handle, written in one transaction per save.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <set>

#include "platform/sections/Internal.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"

namespace fs = std::filesystem;
using namespace pile::sections::detail;

namespace {

struct Member {
  std::int64_t id = 0;
  std::string name;
  int kind = 0;  // 0 section, 1 folder
};

// One open handle. A writable one keeps a transaction open between calls: edits collect there, a
// save commits them, and a close without a save drops them. Access needs Lock(), which each ZPW_DB
// function takes first.
struct Database {
  sqlite3* db = nullptr;
  std::string path;  // absolute, "" for a database in memory
  bool writable = false;
  // A snapshot taken by ZPW_DB_GetFirstFolderMember, with `next` as the place reached in it. Later
  // edits do not show until the folder is listed again.
  std::vector<Member> listing;
  std::size_t next = 0;

  ~Database() {
    // Autocommit is off only inside a transaction, so this undoes just what was never saved.
    if (writable && db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (db) sqlite3_close_v2(db);
  }
};

// Never destroyed, like the section objects.
std::unordered_map<int, std::unique_ptr<Database>>& Databases() {
  // The map holds pointers, so a Database stays at its address when the map grows.
  static auto* map = new std::unordered_map<int, std::unique_ptr<Database>>;
  return *map;
}

// The pointer is good until ZPW_DB_Close erases the entry, so it must not be kept beyond the lock.
Database* FindDatabase(int db) {
  auto it = Databases().find(db);
  return it == Databases().end() ? nullptr : it->second.get();
}

// A prepared statement with a sticky error: once preparing or binding fails, further binds do
// nothing and Step gives SQLITE_ERROR. Callers can therefore chain the binds and check only the
// last result.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return ok_; }
  sqlite3_stmt* get() const { return s_; }
  // Parameters count from 1, result columns from 0. A plain int fits this overload and the double
  // one equally well and does not compile, hence the casts to int64 at the callers.
  Statement& Bind(int i, std::int64_t v) {
    if (ok_) ok_ = sqlite3_bind_int64(s_, i, v) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be passed.
    if (ok_) ok_ = sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  // Has its own name because a std::string given to Bind is stored as text. An empty string
  // becomes a blob of length 0, not NULL, which the NOT NULL columns would refuse.
  Statement& BindBlob(int i, const std::string& v) {
    if (ok_) ok_ = sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int i, double v) {
    if (ok_) ok_ = sqlite3_bind_double(s_, i, v) == SQLITE_OK;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return ok_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // Ready to run again with new values.
  Statement& Reset() {
    // The result of the reset is ignored, as it repeats the error of the previous run, which must
    // not spoil the next one.
    if (ok_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
    return *this;
  }
  // For statements without result rows: a row counts as failure here.
  bool Run() { return Step() == SQLITE_DONE; }
  std::int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
  int Type(int c) const { return sqlite3_column_type(s_, c); }
  std::string Text(int c) const {
    // The text is fetched before its length, because the fetch may convert the value and change
    // the byte count. Taking the length from SQLite keeps embedded NULs, which ListFolder then
    // rejects.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, c))) : std::string();
  }
  // The view points into SQLite's memory and ends with the next step, reset or conversion, so it
  // has to be decoded while the row is current.
  std::string_view Blob(int c) const {
    const void* p = sqlite3_column_blob(s_, c);
    const int n = sqlite3_column_bytes(s_, c);
    return p && n > 0 ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n))
                      : std::string_view();
  }
  double Double(int c) const { return sqlite3_column_double(s_, c); }

 private:
  sqlite3_stmt* s_ = nullptr;
  bool ok_ = false;
};

// Runs several statements in a row, stopping at the first error; result rows are dropped.
bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Where(const Database& d) { return "profile database " + (d.path.empty() ? "(memory)" : d.path); }

// Empty parts vanish: "\A\\b\" gives A and b. An empty path or a lone backslash gives no parts,
// which stands for the root.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A parent of 0 is the root, which has no row of its own. Each row in section belongs to the
// member whose id it carries. The index on parent and id serves the listings, which go by parent
// and sort by id.
const char* const kSchema =
    "CREATE TABLE member(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL, "
    "kind INTEGER NOT NULL);"
    "CREATE INDEX member_parent ON member(parent, id);"
    "CREATE TABLE section(member INTEGER PRIMARY KEY, ptyp INTEGER NOT NULL, hs REAL NOT NULL, ts REAL NOT NULL, "
    "bo REAL NOT NULL, t_o REAL NOT NULL, bu REAL NOT NULL, t_u REAL NOT NULL, outline BLOB NOT NULL, "
    "plates BLOB NOT NULL);";

// Whether the connection holds one of our databases, of a version we read.
bool Identify(sqlite3* db, std::string* why) {
  // SQLite reads the file only when a statement needs it, so a file that is no database, or one
  // with a journal left to roll back, fails here and not on opening.
  Statement id(db, "PRAGMA application_id");
  if (!id || id.Step() != SQLITE_ROW) {
    *why = sqlite3_errmsg(db);
    return false;
  }
  if (id.Int(0) != kZpwApplicationId) {
    *why = "not a profile database";
    return false;
  }
  Statement version(db, "PRAGMA user_version");
  // A database that was never stamped has version 0, so the accepted range runs from 1 to
  // kZpwFormatVersion.
  if (!version || version.Step() != SQLITE_ROW || version.Int(0) < 1) {
    *why = "no format version";
    return false;
  }
  if (version.Int(0) > kZpwFormatVersion) {
    *why = "written by a newer version";
    return false;
  }
  Statement tables(db,
                   "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('member', 'section')");
  if (!tables || tables.Step() != SQLITE_ROW || tables.Int(0) != 2) {
    *why = "tables missing";
    return false;
  }
  // These two are prepared but not run: preparing already fails when a column is missing.
  // Additional columns do no harm.
  Statement members(db, "SELECT id, parent, name, kind FROM member LIMIT 0");
  Statement sections(db, "SELECT member, ptyp, hs, ts, bo, t_o, bu, t_u, outline, plates FROM section LIMIT 0");
  if (!members || !sections) {
    *why = "tables of another layout";
    return false;
  }
  return true;
}

void Harden(sqlite3* db) {
  // A file from elsewhere may carry triggers or views: run none of its code.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Waits up to two seconds for another process's lock before a call fails as busy.
  sqlite3_busy_timeout(db, 2000);
}

sqlite3* OpenConnection(const std::string& path, bool writable) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking, so a connection may be used only under Lock(). There
  // is no create flag: a missing file is an error here.
  const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still hands back a connection that has to be closed; closing null does
    // nothing.
    sqlite3_close_v2(db);
    return nullptr;
  }
  Harden(db);
  return db;
}

// Creates an empty database file; false when the file is there already.
bool CreateFile(const fs::path& path, std::string* why) {
  // O_EXCL makes the check and the creation one step, so a file that appears in between is never
  // overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = errno == EEXIST ? "the file exists" : std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  ::close(fd);
  sqlite3* db = OpenConnection(path, true);
  // SQLite takes a file of zero length for an empty database. The identification, the version and
  // the tables go in with one transaction, so the file never holds only some of them.
  const bool ok = db && Exec(db, "PRAGMA journal_mode=DELETE") && Exec(db, "BEGIN") &&
                  Exec(db, "PRAGMA application_id=" + std::to_string(kZpwApplicationId)) &&
                  Exec(db, "PRAGMA user_version=" + std::to_string(kZpwFormatVersion)) && Exec(db, kSchema) &&
                  Exec(db, "COMMIT");
  // The message belongs to the connection and must be copied before the close.
  if (!ok) *why = db ? sqlite3_errmsg(db) : "cannot open";
  sqlite3_close_v2(db);
  if (!ok) {
    // Only a file made above can be removed here, as an existing one has already led to a return.
    std::error_code ec;
    fs::remove(path, ec);
  }
  return ok;
}

int Register(std::unique_ptr<Database> d) {
  const int h = NewHandle();
  // Without a free handle the Database is destroyed on return, which closes its connection.
  if (h < 0) return -1;
  Databases().emplace(h, std::move(d));
  return h;
}

// The members of a folder that can be listed, in the order they were added.
// A row that cannot be listed is skipped with a log line: a bad id, name or
// kind, or a second folder of a name already listed (a path names the
// first one only, so the second could not be reached).
// Whether the row of the member names that parent. The lookups by parent go
// through an index; a damaged index could name a member under a folder that
// is not its parent (the folder itself, so that paths grew without end), so
// every member found is checked against its own row.
class ParentCheck {
 public:
  // NOT INDEXED rules out the index under suspicion; the lookup by id still goes straight to the
  // row, since id is the table's primary key.
  explicit ParentCheck(Database& d) : s_(d.db, "SELECT parent FROM member NOT INDEXED WHERE id = ?") {}
  bool operator()(std::int64_t id, std::int64_t parent) {
    // One statement serves all rows of a listing, so it has to be reset before each use.
    s_.Reset().Bind(1, id);
    return s_.Step() == SQLITE_ROW && s_.Type(0) == SQLITE_INTEGER && s_.Int(0) == parent && id != parent;
  }

 private:
  Statement s_;
};

// Rows asked for in the order of their ids must come so. A damaged index
// can hand the same rows out again without end: such a read stops.
bool InOrder(Database& d, std::int64_t id, std::int64_t& last) {
  // Equal counts as out of order too: the same id twice is the start of a repetition.
  if (id <= last) {
    Log(Where(d) + ": members out of order after " + std::to_string(last) + ", the database is damaged");
    return false;
  }
  last = id;
  return true;
}

// False means a read error or ids out of order; skipped rows do not count as failure. `out` may
// then hold part of the folder, so callers must not use it.
bool ListFolder(Database& d, std::int64_t folder, std::vector<Member>* out) {
  out->clear();
  Statement s(d.db, "SELECT id, name, kind FROM member WHERE parent = ? ORDER BY id");
  s.Bind(1, folder);
  ParentCheck parentIs(d);
  std::set<std::string> folders;
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    // The types first: reading a value may convert it.
    const bool typed = s.Type(0) == SQLITE_INTEGER && s.Type(1) == SQLITE_TEXT && s.Type(2) == SQLITE_INTEGER;
    Member m;
    m.id = s.Int(0);
    m.name = s.Text(1);
    m.kind = static_cast<int>(s.Int(2));
    // Comes before the checks that skip rows: a damaged index that repeats bad rows would
    // otherwise loop here without end.
    if (!InOrder(d, m.id, last)) return false;
    // A backslash in a name would be split by SplitPath, so no path could reach such a member.
    const bool valid = typed && m.id > 0 && !m.name.empty() && m.name.find('\\') == std::string::npos &&
                       m.name.find('\0') == std::string::npos && (m.kind == 0 || m.kind == 1);
    if (!valid) {
      Log(Where(d) + ": member " + std::to_string(m.id) + " skipped: bad id, name or kind");
      continue;
    }
    if (!parentIs(m.id, folder)) {
      Log(Where(d) + ": member " + std::to_string(m.id) + " skipped: listed under a folder that is not its parent");
      continue;
    }
    // The kind is tested first, so only folder names enter the set; a section may share its name
    // with a folder, as FindChild looks for one kind at a time.
    if (m.kind == 1 && !folders.insert(m.name).second) {
      Log(Where(d) + ": folder '" + m.name + "' skipped: a second folder of that name");
      continue;
    }
    out->push_back(std::move(m));
  }
  return rc == SQLITE_DONE;
}

// The first member of that name and kind below the folder: its id, 0 when
// there is none, -1 on a read error.
std::int64_t FindChild(Database& d, std::int64_t parent, const std::string& name, int kind) {
  // Names are compared exactly, case included, unlike in ZPW_DB_FindFirstMember. The lowest id
  // wins, which is also the folder that ListFolder keeps among equal names.
  Statement s(d.db, "SELECT id FROM member WHERE parent = ? AND name = ? AND kind = ? AND id > 0 ORDER BY id");
  s.Bind(1, parent).Bind(2, name).Bind(3, static_cast<std::int64_t>(kind));
  ParentCheck parentIs(d);
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    if (!InOrder(d, s.Int(0), last)) return -1;
    // A row that fails the check is passed over, and the search goes on with the next id.
    if (parentIs(s.Int(0), parent)) return s.Int(0);
  }
  return rc == SQLITE_DONE ? 0 : -1;
}

// The folder named by the parts: its id (0 for the root), -1 when missing.
std::int64_t ResolveFolder(Database& d, const std::vector<std::string>& parts, std::size_t count) {
  // `count` lets a caller leave off the last part, the section's name. With a count of 0 the
  // result is the root.
  std::int64_t id = 0;
  for (std::size_t i = 0; i < count; ++i) {
    id = FindChild(d, id, parts[i], 1);
    // A missing folder and a read error both end as -1 here; EnsureFolder has to tell them apart.
    if (id <= 0) return -1;
  }
  return id;
}

// The id of the section row that a path (folders, then the name) names;
// 0 or less when there is none.
std::int64_t FindSectionMember(Database& d, const std::string& path) {
  const auto parts = SplitPath(path);
  if (parts.empty()) return -1;
  // For "A\B\IPE" the folders A and B are followed, then "IPE" is looked up in B as a section.
  const std::int64_t folder = ResolveFolder(d, parts, parts.size() - 1);
  if (folder < 0) return -1;
  return FindChild(d, folder, parts.back(), 0);
}

// The folder named by the parts, creating missing ones: its id, -1 on
// failure; `created` tells whether one was made.
std::int64_t EnsureFolder(Database& d, const std::vector<std::string>& parts, std::size_t count, bool* created) {
  std::int64_t id = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::int64_t child = FindChild(d, id, parts[i], 1);
    // A read error must not pass for a missing folder, or a second folder of the same name would
    // be inserted.
    if (child < 0) return -1;
    if (child == 0) {
      Statement add(d.db, "INSERT INTO member(parent, name, kind) VALUES(?, ?, 1)");
      if (!add.Bind(1, id).Bind(2, parts[i]).Run()) return -1;
      // Has to follow the insert directly: the connection remembers only its latest row id.
      child = sqlite3_last_insert_rowid(d.db);
      // Set only to true, so the caller has to start it at false.
      if (created) *created = true;
    }
    id = child;
  }
  return id;
}

// Runs before anything is written. ReadSectionRow refuses values that are not finite, and SQLite
// would turn a NaN into NULL, which the columns do not allow.
bool SectionStorable(const SectionObject& s) {
  for (const auto& p : s.outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  for (const auto& w : s.lines) {
    for (double x : {w.line.y1, w.line.z1, w.line.y2, w.line.z2, w.line.t1, w.line.t2, w.line.r0, w.line.r1,
                     w.line.r2, w.line.r3, w.param})
      if (!std::isfinite(x)) return false;
    if (!(w.line.t1 > 0) || !(w.line.t2 > 0)) return false;
  }
  const pile::sections::StandardShape& sh = s.shape;
  for (double x : {sh.hs, sh.ts, sh.bo, sh.to, sh.bu, sh.tu})
    if (!std::isfinite(x)) return false;
  return s.outline.size() <= kZpwMaxPoints && s.lines.size() <= kZpwMaxPlates;
}

bool WriteSectionRow(Database& d, std::int64_t member, const SectionObject& s, bool replace) {
  // Both statements number their parameters alike, ?1 being the member, so one row of binds serves
  // either.
  Statement w(d.db, replace ? "UPDATE section SET ptyp = ?2, hs = ?3, ts = ?4, bo = ?5, t_o = ?6, bu = ?7, "
                              "t_u = ?8, outline = ?9, plates = ?10 WHERE member = ?1"
                            : "INSERT INTO section(member, ptyp, hs, ts, bo, t_o, bu, t_u, outline, plates) "
                              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  w.Bind(1, member).Bind(2, static_cast<std::int64_t>(s.shape.type));
  w.Bind(3, s.shape.hs).Bind(4, s.shape.ts).Bind(5, s.shape.bo).Bind(6, s.shape.to).Bind(7, s.shape.bu);
  w.Bind(8, s.shape.tu).BindBlob(9, EncodePoints(s.outline)).BindBlob(10, EncodePlates(s.lines));
  // An UPDATE that matches no row still succeeds, so the count of changed rows tells whether the
  // member had a section row at all.
  return w.Run() && (!replace || sqlite3_changes(d.db) == 1);
}

// Reads a stored section; false (with a log line) for a damaged row.
bool ReadSectionRow(Database& d, std::int64_t member, const std::string& path, SectionObject* out) {
  Statement r(d.db, "SELECT ptyp, hs, ts, bo, t_o, bu, t_u, outline, plates FROM section WHERE member = ?");
  r.Bind(1, member);
  if (r.Step() != SQLITE_ROW) {
    Log(Where(d) + ": section " + path + " skipped: no data");
    return false;
  }
  // Filled apart from *out, so a damaged row leaves the caller's section as it was.
  SectionObject s;
  // The type is asked before the value, because reading a value as a number may convert it.
  bool ok = r.Type(0) == SQLITE_INTEGER && r.Int(0) >= -1 && r.Int(0) <= 1000;
  s.shape.type = static_cast<int>(r.Int(0));
  // The order must match columns 1 to 6 of the SELECT: hs is column 1, tu column 6.
  double* dims[] = {&s.shape.hs, &s.shape.ts, &s.shape.bo, &s.shape.to, &s.shape.bu, &s.shape.tu};
  for (int k = 0; k < 6; ++k) {
    const int type = r.Type(1 + k);
    *dims[k] = r.Double(1 + k);
    // Integers are accepted beside floating point values.
    ok = ok && (type == SQLITE_FLOAT || type == SQLITE_INTEGER) && std::isfinite(*dims[k]);
  }
  // A NULL passes as an empty blob; a text or a number in its place marks the row as damaged.
  const bool blobs = (r.Type(7) == SQLITE_BLOB || r.Type(7) == SQLITE_NULL) &&
                     (r.Type(8) == SQLITE_BLOB || r.Type(8) == SQLITE_NULL);
  // The decoders run only if the checks before them held.
  ok = ok && blobs && DecodePoints(r.Blob(7), &s.outline) && DecodePlates(r.Blob(8), &s.lines);
  if (!ok) {
    Log(Where(d) + ": section " + path + " skipped: damaged data");
    return false;
  }
  *out = std::move(s);
  return true;
}

// The writes stay in one transaction from the open to the next save.
bool Commit(Database& d) {
  if (!d.writable) return true;
  // With autocommit on there is no open transaction, so there is nothing to commit.
  const bool ok = sqlite3_get_autocommit(d.db) || Exec(d.db, "COMMIT");
  // The message is read before the BEGIN below, which would replace it.
  if (!ok) Log(Where(d) + ": save failed: " + sqlite3_errmsg(d.db));
  // A COMMIT that failed because the file was busy leaves the transaction open. The edits are then
  // still there and the next save can try again, so a new one begins only if the old one ended.
  if (sqlite3_get_autocommit(d.db)) Exec(d.db, "BEGIN");
  return ok;
}

bool SyncPath(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes a copy of the database beside the target and renames it over it.
bool SaveCopy(Database& d, const fs::path& target) {
  // A bare file name has no parent path. The copy must lie in the target's directory, since a
  // rename replaces a file in one step only within one file system.
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const fs::path temp = dir / pile::TemporaryNameFor(target);
  // VACUUM INTO accepts an existing file as long as it is empty, so the name can be claimed first
  // with O_EXCL.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log(Where(d) + ": cannot save to " + target.string() + ": " + std::strerror(errno));
    return false;
  }
  // The copy keeps the target's permissions; a new file gets those SQLite
  // gives its files, not the private ones of a temporary file.
  struct stat st;
  ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  ::close(fd);
  Statement vacuum(d.db, "VACUUM INTO ?");
  bool ok = vacuum.Bind(1, temp.string()).Run();
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file. If a step fails, the old target is untouched.
  ok = ok && SyncPath(temp, O_RDONLY) && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    Log(Where(d) + ": cannot save to " + target.string());
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
  }
  // Makes the rename itself last through a crash. The result is not used, because the target has
  // been replaced by then.
  SyncPath(dir, O_RDONLY | O_DIRECTORY);
  return true;
}

// Tidies the path as text and does not follow symbolic links, so two results may differ and still
// name one file. An empty result means failure.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(pile::FromStoredPath(path), ec);
  return ec ? std::string() : p.lexically_normal().string();
}

}  // namespace

namespace pile::sections::detail {

int OpenDatabaseBytes(const std::string& bytes) {
  std::lock_guard lock(Lock());
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return -1;
  }
  Harden(db);
  // At least one byte is asked for, as sqlite3_malloc64 gives null for 0 and that would look like
  // a lack of memory.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() ? bytes.size() : 1));
  if (!copy) {
    sqlite3_close_v2(db);
    return -1;
  }
  std::memcpy(copy, bytes.data(), bytes.size());
  // FREEONCLOSE hands the buffer to SQLite, which frees it on failure too; freeing it here would
  // be a second time.
  if (sqlite3_deserialize(db, "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                          static_cast<sqlite3_int64>(bytes.size()),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return -1;
  }
  std::string why;
  if (!Identify(db, &why)) {
    sqlite3_close_v2(db);
    return -1;
  }
  // The path stays empty and the handle read-only, so edits are refused and a save needs a path of
  // its own.
  auto d = std::make_unique<Database>();
  d->db = db;
  return Register(std::move(d));
}

}  // namespace pile::sections::detail

// Mode 0 opens an existing file for reading and 2 for writing; 1 opens for writing and creates a
// missing file; 3 creates and fails if the file is there. The result is a handle or -1.
int ZPW_DB_Open(const std::string& path, int mode) {
  std::lock_guard lock(Lock());
  if (mode < 0 || mode > 3 || path.empty()) return -1;
  const std::string file = Absolute(path);
  if (file.empty()) return -1;
  auto fail = [&](const std::string& why) {
    Log("profile database " + file + " not opened: " + why);
    return -1;
  };
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  const bool writable = mode != 0;
  std::string why;
  if (mode == 3 || (mode == 1 && !exists)) {
    // In mode 1 another process may create the file after the check above; that is no error, and
    // the file is opened like an existing one.
    if (!CreateFile(file, &why) && !(mode == 1 && why == "the file exists")) return fail(why);
  } else if (!exists) {
    return fail("missing");
  }
  if (!fs::is_regular_file(file, ec)) return fail("not a file");

  sqlite3* db = OpenConnection(file, writable);
  if (!db) return fail("cannot open");
  bool ok = Identify(db, &why);
  // A read-only connection cannot roll back a journal that was left behind and reports this code
  // instead.
  if (!ok && !writable && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK) {
    // A save was cut off: rolling its journal back restores the last save.
    sqlite3_close_v2(db);
    sqlite3* restore = OpenConnection(file, true);
    // The first read on a writable connection does the rollback; the answer itself is not needed,
    // since the new read-only connection is identified again.
    if (restore) Identify(restore, &why);
    sqlite3_close_v2(restore);
    db = OpenConnection(file, false);
    ok = db && Identify(db, &why);
  }
  // The journal mode cannot be changed inside a transaction, so it is set before BEGIN.
  if (ok && writable) ok = Exec(db, "PRAGMA journal_mode=DELETE") && Exec(db, "BEGIN");
  if (!ok) {
    if (why.empty() && db) why = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return fail(why);
  }
  auto d = std::make_unique<Database>();
  d->db = db;
  d->path = file;
  d->writable = writable;
  return Register(std::move(d));
}

// Erasing the entry runs ~Database, so edits since the last save are lost.
int ZPW_DB_Close(int db) {
  std::lock_guard lock(Lock());
  return Databases().erase(db) ? 0 : -1;
}

int ZPW_DB_Save(int db, const std::string& path) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  if (!d) return -1;
  const std::string target = path.empty() ? d->path : Absolute(path);
  if (target.empty()) return -1;
  std::error_code ec;
  // Compared as text first, then as files, which also catches a link to the same file. A target
  // that does not exist yet makes equivalent() report an error and counts as another file.
  const bool own = target == d->path || (!d->path.empty() && fs::equivalent(target, d->path, ec));
  // Saving to another path commits to the handle's own file as well, and the handle keeps that
  // path afterwards.
  if (!Commit(*d)) return -1;
  if (own) return 0;
  // VACUUM runs outside a transaction; the next writes start a new one.
  if (d->writable) Exec(d->db, "COMMIT");
  const bool ok = SaveCopy(*d, target);
  // Runs whether or not the copy worked, as later edits rely on an open transaction.
  if (d->writable && sqlite3_get_autocommit(d->db)) Exec(d->db, "BEGIN");
  return ok ? 0 : -1;
}

int ZPW_DB_GetFilePath(int db, std::string& path) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  if (!d) return -1;
  path = d->path;
  return 0;
}

// Gives the kind, 0 for a section and 1 for a folder. -1 stands for an empty folder as well as for
// a missing or unreadable one.
int ZPW_DB_GetFirstFolderMember(int db, const std::string& folder, std::string& name) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  if (!d) return -1;
  // Cleared before anything can fail, so ZPW_DB_GetNextFolderMember does not go on with an older
  // folder.
  d->listing.clear();
  d->next = 0;
  const auto parts = SplitPath(folder);
  const std::int64_t id = ResolveFolder(*d, parts, parts.size());
  if (id < 0 || !ListFolder(*d, id, &d->listing)) {
    d->listing.clear();
    return -1;
  }
  if (d->listing.empty()) return -1;
  name = d->listing[0].name;
  d->next = 1;
  return d->listing[0].kind;
}

// There is one listing per handle: listing a subfolder halfway through gives up the rest of the
// outer one.
int ZPW_DB_GetNextFolderMember(int db, std::string& name) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  if (!d || d->next >= d->listing.size()) return -1;
  const Member& m = d->listing[d->next++];
  name = m.name;
  return m.kind;
}

int ZPW_DB_GetProject(int db, const std::string& path, int section) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  SectionObject* s = FindSection(section);
  if (!d || !s) return -1;
  const std::int64_t member = FindSectionMember(*d, path);
  if (member <= 0) return -1;
  // Read into a separate object, so a failure leaves the caller's section unchanged.
  SectionObject loaded;
  if (!ReadSectionRow(*d, member, path, &loaded)) return -1;
  *s = std::move(loaded);
  return 0;
}

namespace {

// Adds the section, or replaces a stored one when `replace` is set.
int Store(int db, const std::string& path, int section, bool replace) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  SectionObject* s = FindSection(section);
  // The section is checked before EnsureFolder, so one that cannot be stored leaves no new folders
  // behind.
  if (!d || !s || !d->writable || !SectionStorable(*s)) return -1;
  const auto parts = SplitPath(path);
  if (parts.empty()) return -1;
  const std::int64_t folder = EnsureFolder(*d, parts, parts.size() - 1, nullptr);
  if (folder < 0) return -1;
  const std::int64_t existing = FindChild(*d, folder, parts.back(), 0);
  if (existing < 0) return -1;
  if (existing > 0) {
    // 1 tells the caller that the name is taken; the stored section stays as it is.
    if (!replace) return 1;
    return WriteSectionRow(*d, existing, *s, true) ? 0 : -1;
  }
  Statement add(d->db, "INSERT INTO member(parent, name, kind) VALUES(?, ?, 0)");
  if (!add.Bind(1, folder).Bind(2, parts.back()).Run()) return -1;
  // The id is taken as an argument, before the insert into section sets a new last row id.
  return WriteSectionRow(*d, sqlite3_last_insert_rowid(d->db), *s, false) ? 0 : -1;
}

}  // namespace

int ZPW_DB_AddProject(int db, const std::string& path, int section) { return Store(db, path, section, false); }

int ZPW_DB_SetProject(int db, const std::string& path, int section) { return Store(db, path, section, true); }

// Removes sections only, because the lookup asks for kind 0; a path to a folder gives -1.
int ZPW_DB_DeleteProject(int db, const std::string& path) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  if (!d || !d->writable) return -1;
  const std::int64_t member = FindSectionMember(*d, path);
  if (member <= 0) return -1;
  Statement a(d->db, "DELETE FROM section WHERE member = ?");
  Statement b(d->db, "DELETE FROM member WHERE id = ?");
  // The member row goes only after its data was deleted without error.
  return a.Bind(1, member).Run() && b.Bind(1, member).Run() ? 0 : -1;
}

// Gives 0 if at least one folder of the path was made, 1 if all were there.
int ZPW_DB_MakeFolder(int db, const std::string& path) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  if (!d || !d->writable) return -1;
  const auto parts = SplitPath(path);
  if (parts.empty()) return -1;
  bool created = false;
  if (EnsureFolder(*d, parts, parts.size(), &created) < 0) return -1;
  return created ? 0 : 1;
}

int ZPW_DB_FindFirstMember(int db, const std::string& name, std::string& path) {
  std::lock_guard lock(Lock());
  Database* d = FindDatabase(db);
  if (!d || name.empty()) return -1;
  // Folds the letters A to Z only; "Ü" and "ü" stay different.
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  const std::string wanted = lower(name);
  // Goes level by level from the root, so the match nearest the root wins, and within one folder
  // the one with the lowest id.
  std::deque<std::pair<std::int64_t, std::string>> queue{{0, ""}};
  std::vector<Member> members;
  // Comes to an end even with damaged parents: ListFolder accepts a member only under the one
  // parent in its row, so a folder is queued once, and a ring of folders cannot be reached from
  // the root.
  while (!queue.empty()) {
    // A copy, since pop_front destroys the entry.
    const auto [id, folder] = queue.front();
    queue.pop_front();
    // A folder that cannot be read is left out, and the search goes on with the others.
    if (!ListFolder(*d, id, &members)) continue;
    for (const Member& m : members) {
      if (m.kind == 1) {
        // Paths begin with a backslash, as in "\A\IPE"; SplitPath drops the empty first part, so
        // the result can be passed on to the other calls.
        queue.emplace_back(m.id, folder + "\\" + m.name);
      } else if (lower(m.name) == wanted) {
        path = folder + "\\" + m.name;
        return 0;
      }
    }
  }
  return -1;
}
