// Material database files: reading an SQLite file into an in-memory tree
// of the document store and writing a tree back in one transaction.
//
// Schema (application_id kAppId, user_version kVersion):
//   element(id > 0, parent: 0 for a child of the root, position, name)
//   attribute(element: 0 for the root, position, name, value as text)
// Siblings and attributes are ordered by position.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/materials/MATSTORE.h"

namespace pile::materials {
namespace detail {
void LogLine(const std::string& line);
}
namespace {

using detail::LogLine;

// Stored in the file header by the first save. ReadHeader refuses a file with another id as
// foreign, even when its tables look the same.
constexpr int kAppId = 0x50494C4D;
// ReadHeader takes a higher number as newer and a lower one as damaged, so raising this makes
// existing files unreadable until older versions are accepted there.
constexpr int kVersion = 1;

// No foreign key ties parent or element to an existing row, so BuildTree has to cope with dangling
// ones. The key (element, position) rules out two attributes in the same place.
constexpr const char* kSchema =
    "CREATE TABLE element(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, position INTEGER NOT NULL,"
    " name TEXT NOT NULL);"
    "CREATE INDEX element_parent ON element(parent, position);"
    "CREATE TABLE attribute(element INTEGER NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(element, position));";

// Never destroyed: global owners may still log at exit.
std::mutex& SinkMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::function<void(const std::string&)>& Sink() {
  static auto* sink = new std::function<void(const std::string&)>;
  return *sink;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Owns one database handle. get() returns a reference so that sqlite3_open_v2 can fill it in;
// SQLite usually hands out a handle even when the open fails, and the destructor closes that one
// too.
class Connection {
 public:
  ~Connection() {
    if (db_) sqlite3_close_v2(db_);
  }
  sqlite3*& get() { return db_; }
  sqlite3* operator->() const { return db_; }
  operator sqlite3*() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Owns one prepared statement. After a failed prepare the pointer is null, which sqlite3_finalize
// accepts, so callers only have to test ok() before stepping.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The integer result of a one-value query; false when the query fails.
bool QueryInt(sqlite3* db, const char* sql, sqlite3_int64& value) {
  Statement s(db, sql);
  if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return false;
  value = sqlite3_column_int64(s.get(), 0);
  return true;
}

// A NULL column gives an empty string, and numbers come back in SQLite's text form. The copy is
// needed because the column's memory is only valid until the next step.
std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

// An empty database is the one case that reading and writing treat differently: LoadTree refuses
// it, WriteTree fills it with the schema.
enum class Header { Ours, Empty, Foreign, Newer, Damaged };

// Empty needs id, version and table count all zero. A database with tables but no id is therefore
// foreign and is not overwritten.
Header ReadHeader(sqlite3* db) {
  sqlite3_int64 appId = 0, version = 0, tables = 0;
  if (!QueryInt(db, "PRAGMA application_id", appId) || !QueryInt(db, "PRAGMA user_version", version) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master", tables))
    return Header::Damaged;
  if (appId == 0 && version == 0 && tables == 0) return Header::Empty;
  if (appId != kAppId) return Header::Foreign;
  if (version > kVersion) return Header::Newer;
  if (version < kVersion) return Header::Damaged;
  return Header::Ours;
}

// Called only for headers that were refused, so Ours never gets here and the default stands for
// Damaged.
const char* HeaderText(Header h) {
  switch (h) {
    case Header::Empty: return "leere Datei";
    case Header::Foreign: return "keine Materialdatenbank";
    case Header::Newer: return "neuere Version der Materialdatenbank";
    default: return "beschädigte Datei";
  }
}

struct ElementRow {
  sqlite3_int64 id;
  std::string name;
};

struct AttributeRow {
  std::string name;
  std::string value;
};

// Builds the document from the rows; every row is placed at most once, so
// cycles and rows without a reachable parent end the walk and are skipped.
TD_HANDLE BuildTree(const std::unordered_map<sqlite3_int64, std::vector<ElementRow>>& children,
                    std::unordered_map<sqlite3_int64, std::vector<AttributeRow>>& attributes, size_t elementCount,
                    const std::string& source) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) {
    TREEDOC_CloseDoc(doc);
    return 0;
  }
  size_t badNames = 0, badAttributes = 0, placed = 0;
  // The root's id 0 counts as visited from the start, so a row with id 0 and parent 0 cannot hang
  // the root below itself.
  std::unordered_set<sqlite3_int64> visited{0};
  // Breadth first from the root. Children are added in the order of their vector, which LoadTree
  // has already sorted by position.
  std::deque<std::pair<sqlite3_int64, TD_HANDLE>> queue{{0, root}};
  while (!queue.empty()) {
    const auto [id, element] = queue.front();
    queue.pop_front();
    if (auto a = attributes.find(id); a != attributes.end()) {
      for (const AttributeRow& row : a->second)
        if (!TREEDOC_SetString(element, row.name.c_str(), row.value.c_str())) ++badAttributes;
      // Used entries are removed, so what is left after the walk belongs to elements that were not
      // placed and is counted as orphaned.
      attributes.erase(a);
    }
    const auto c = children.find(id);
    if (c == children.end()) continue;
    for (const ElementRow& row : c->second) {
      if (!visited.insert(row.id).second) continue;
      const TD_HANDLE child = TREEDOC_AddChildElement(element, row.name.c_str());
      if (!child) {
        ++badNames;  // its subtree stays unreachable and is counted below
        continue;
      }
      ++placed;
      queue.emplace_back(row.id, child);
    }
  }
  size_t orphanAttributes = 0;
  for (const auto& [id, rows] : attributes) orphanAttributes += rows.size();
  // Each row is placed, refused for its name, or never placed. With eight extra rows of which one
  // is placed and one has a bad name, six remain here.
  const size_t unreachable = elementCount - placed - badNames;
  if (badNames || unreachable || badAttributes || orphanAttributes)
    LogLine("Materialdatenbank " + source + ": übersprungen: " + std::to_string(badNames) +
            " Elemente mit ungültigem Namen, " + std::to_string(unreachable) + " Elemente ohne Elternelement, " +
            std::to_string(badAttributes + orphanAttributes) + " Attribute");
  return root;
}

TD_HANDLE LoadTree(sqlite3* db, const std::string& source, std::string* error) {
  // One read transaction: the tree is one snapshot of the file.
  if (!Exec(db, "BEGIN")) {
    SetError(error, "beschädigte Datei");
    return 0;
  }
  // Ends the read transaction on every return below. The statements live in inner blocks, so they
  // are finalized before this COMMIT runs.
  struct EndRead {
    sqlite3* db;
    ~EndRead() { Exec(db, "COMMIT"); }
  } endRead{db};

  // BEGIN alone takes no lock; this first read fixes the snapshot, so header and rows come from
  // the same state of the file.
  const Header header = ReadHeader(db);
  if (header != Header::Ours) {
    SetError(error, HeaderText(header));
    return 0;
  }
  std::unordered_map<sqlite3_int64, std::vector<ElementRow>> children;
  size_t elementCount = 0;
  {
    // The id breaks ties between equal positions, so even a file with duplicate positions gives
    // the same order each time.
    Statement s(db, "SELECT id, parent, name FROM element ORDER BY parent, position, id");
    if (!s.ok()) {
      SetError(error, "beschädigte Datei");
      return 0;
    }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      ++elementCount;
      children[sqlite3_column_int64(s.get(), 1)].push_back({sqlite3_column_int64(s.get(), 0), Text(s.get(), 2)});
    }
    // Any end other than SQLITE_DONE, such as a corrupt page halfway, rejects the whole file
    // instead of returning part of a tree.
    if (rc != SQLITE_DONE) {
      SetError(error, "beschädigte Datei");
      return 0;
    }
  }
  std::unordered_map<sqlite3_int64, std::vector<AttributeRow>> attributes;
  {
    Statement s(db, "SELECT element, name, value FROM attribute ORDER BY element, position");
    if (!s.ok()) {
      SetError(error, "beschädigte Datei");
      return 0;
    }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
      attributes[sqlite3_column_int64(s.get(), 0)].push_back({Text(s.get(), 1), Text(s.get(), 2)});
    if (rc != SQLITE_DONE) {
      SetError(error, "beschädigte Datei");
      return 0;
    }
  }
  const TD_HANDLE root = BuildTree(children, attributes, elementCount, source);
  if (!root) SetError(error, "kein Dokument");
  return root;
}

void Configure(sqlite3* db) {
  // Waits up to two seconds for another connection's lock before a call fails as busy.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 1);
}

// The two insert statements, prepared once and reused for every row. db must stay the first
// member, since the initializers of the others use it.
struct Insert {
  sqlite3* db;
  Statement element{db, "INSERT INTO element(id, parent, position, name) VALUES(?, ?, ?, ?)"};
  Statement attribute{db, "INSERT INTO attribute(element, position, name, value) VALUES(?, ?, ?, ?)"};

  bool Element(sqlite3_int64 id, sqlite3_int64 parent, sqlite3_int64 position, const char* name) {
    sqlite3_stmt* s = element.get();
    // A stepped statement must be reset before it takes new bindings. All four are bound again for
    // each row, so nothing carries over from the last one.
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_int64(s, 2, parent);
    sqlite3_bind_int64(s, 3, position);
    sqlite3_bind_text(s, 4, name, -1, SQLITE_TRANSIENT);
    return sqlite3_step(s) == SQLITE_DONE;
  }

  // Numbers the attributes from 0 in handle order, which is the order LoadTree restores.
  bool Attributes(sqlite3_int64 id, TD_HANDLE e) {
    sqlite3_int64 position = 0;
    for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a)) {
      sqlite3_stmt* s = attribute.get();
      sqlite3_reset(s);
      sqlite3_bind_int64(s, 1, id);
      sqlite3_bind_int64(s, 2, position++);
      sqlite3_bind_text(s, 3, TREEDOC_GetAttrNameByHandle(a), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 4, TREEDOC_GetStringByHandle(a), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) != SQLITE_DONE) return false;
    }
    return true;
  }
};

// Writes the tree below `root` into empty tables, without recursion so that
// any depth is fine.
bool InsertTree(sqlite3* db, TD_HANDLE root) {
  Insert insert{db};
  if (!insert.element.ok() || !insert.attribute.ok()) return false;
  // The root gets no element row; its attributes are stored under id 0, where BuildTree starts.
  if (!insert.Attributes(0, root)) return false;
  // Ids are handed out anew on each save and start at 1 because 0 means the root.
  sqlite3_int64 nextId = 1;
  // The last child pushed is expanded first: if A (1) and B (2) have one child each, B's gets id 3
  // and A's gets 4. Sibling order does not suffer, as position is counted per parent.
  std::vector<std::pair<TD_HANDLE, sqlite3_int64>> stack{{root, 0}};
  while (!stack.empty()) {
    const auto [parent, parentId] = stack.back();
    stack.pop_back();
    sqlite3_int64 position = 0;
    for (TD_HANDLE c = TREEDOC_GetFirstChild(parent); c; c = TREEDOC_GetNextChild(c)) {
      const sqlite3_int64 id = nextId++;
      if (!insert.Element(id, parentId, position++, TREEDOC_GetElementName(c)) || !insert.Attributes(id, c))
        return false;
      stack.emplace_back(c, id);
    }
  }
  return true;
}

// Two answers: a folder gives false with exists set, a missing path gives false with exists
// cleared. Callers need the difference to tell a wrong path from a new file.
bool IsRegularFile(const std::filesystem::path& path, bool& exists) {
  struct stat st;
  exists = ::stat(path.c_str(), &st) == 0;
  return exists && S_ISREG(st.st_mode);
}

// A save that was cut off leaves a hot journal, which a read-only
// connection cannot roll back. Rolling it back restores the file as it was
// before that save.
void RecoverHotJournal(const std::filesystem::path& path) {
  Connection c;
  if (sqlite3_open_v2(path.c_str(), &c.get(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
  Configure(c);
  sqlite3_int64 n;
  // Opening alone does not touch the file; the first read triggers the rollback. The count itself
  // is not used, and a failure shows up in the read that follows.
  QueryInt(c, "SELECT count(*) FROM sqlite_master", n);
}

}  // namespace

TD_HANDLE ReadDatabase(const std::filesystem::path& path, bool missingIsEmpty, std::string* error) {
  bool exists = false;
  if (!IsRegularFile(path, exists)) {
    if (!exists && missingIsEmpty) return TREEDOC_GetRootElement(TREEDOC_CreateDoc(""));
    SetError(error, exists ? "keine Datei" : "Datei fehlt");
    return 0;
  }
  bool journal = false;
  // The file is opened for writing only when a journal lies beside it; otherwise the read-only
  // connection below is the only one.
  if (IsRegularFile(path.string() + "-journal", journal)) RecoverHotJournal(path);
  Connection c;
  if (sqlite3_open_v2(path.c_str(), &c.get(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    SetError(error, c.get() ? sqlite3_errmsg(c) : "kein Speicher");
    return 0;
  }
  Configure(c);
  return LoadTree(c, path.string(), error);
}

TD_HANDLE ReadDatabaseBytes(std::string_view bytes, std::string* error) {
  Connection c;
  if (sqlite3_open_v2(":memory:", &c.get(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    SetError(error, "kein Speicher");
    return 0;
  }
  Configure(c);
  const sqlite3_int64 n = static_cast<sqlite3_int64>(bytes.size());
  // The buffer must come from SQLite's allocator because sqlite3_deserialize takes it over and
  // frees it, also when it fails. One byte is requested for empty input, since a request for zero
  // returns null and would look like lack of memory.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.empty() ? 1 : bytes.size()));
  if (!copy) {
    SetError(error, "kein Speicher");
    return 0;
  }
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  if (sqlite3_deserialize(c, "main", copy, n, n, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
      SQLITE_OK) {
    SetError(error, "beschädigte Datei");
    return 0;
  }
  return LoadTree(c, "(Speicher)", error);
}

namespace {

// The write itself, on an open connection; false with the reason.
bool WriteTree(sqlite3* db, TD_HANDLE root, std::string& why) {
  // The header is checked before anything is changed, so a foreign file
  // (perhaps in another journal mode) is never touched.
  Header header = ReadHeader(db);
  if (header != Header::Ours && header != Header::Empty) {
    why = HeaderText(header);
    return false;
  }
  // The journal mode cannot change inside a transaction, so both settings come before BEGIN.
  // IMMEDIATE takes the write lock at once, so no other writer can get between the second header
  // check and the commit.
  if (!Exec(db, "PRAGMA journal_mode=DELETE") || !Exec(db, "PRAGMA synchronous=FULL") ||
      !Exec(db, "BEGIN IMMEDIATE")) {
    why = sqlite3_errmsg(db);
    return false;
  }
  // Checked again inside the transaction: another writer may have come
  // first.
  header = ReadHeader(db);
  // Stays false when the second check finds a foreign, newer or damaged header, which leads
  // straight to the rollback.
  bool done = false;
  if (header == Header::Empty) {
    // Tables, id and version are set in the same transaction as the rows, so a save cut off here
    // leaves an empty database and not a half-made one.
    const std::string setup = std::string(kSchema) + "PRAGMA application_id=" + std::to_string(kAppId) +
                              ";PRAGMA user_version=" + std::to_string(kVersion) + ";";
    done = Exec(db, setup.c_str());
  } else if (header == Header::Ours) {
    done = Exec(db, "DELETE FROM attribute; DELETE FROM element;");
  }
  done = done && InsertTree(db, root) && Exec(db, "COMMIT");
  if (!done) {
    // The message is fetched before ROLLBACK, which would replace it.
    why = header == Header::Empty || header == Header::Ours ? sqlite3_errmsg(db) : HeaderText(header);
    Exec(db, "ROLLBACK");
  }
  return done;
}

}  // namespace

bool WriteDatabase(TD_HANDLE root, const std::filesystem::path& path, std::string* error) {
  // Only a root is accepted: a handle without a document or with a parent element is refused
  // before the file is touched.
  if (!TREEDOC_GetDocument(root) || TREEDOC_GetParentElement(root)) {
    SetError(error, "kein Wurzelelement");
    return false;
  }
  bool existed = false;
  if (!IsRegularFile(path, existed) && existed) {
    SetError(error, "keine Datei");
    return false;
  }
  bool ok = false;
  std::string why;
  {
    // The block closes the connection before the file may be removed below.
    Connection c;
    if (sqlite3_open_v2(path.c_str(), &c.get(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      why = c.get() ? sqlite3_errmsg(c) : "kein Speicher";
    } else {
      Configure(c);
      ok = WriteTree(c, root, why);
    }
  }
  if (!ok) {
    SetError(error, why);
    // A file this call created and could not fill would read as damaged.
    if (!existed) {
      std::error_code ec;
      std::filesystem::remove(path, ec);
      std::filesystem::remove(path.string() + "-journal", ec);
    }
  }
  return ok;
}

namespace detail {

// The sink is copied under the lock and called outside it, so a sink may itself log or call
// SetLogSink without a deadlock.
void LogLine(const std::string& line) {
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(SinkMutex());
    sink = Sink();
  }
  if (sink) sink(line);
}

}  // namespace detail

// An empty function turns logging off. A LogLine that has already copied the old sink may still
// call it after this returns.
void SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}

}  // namespace pile::materials
