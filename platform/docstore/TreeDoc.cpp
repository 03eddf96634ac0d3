// The document store's C interface: one process-wide handle table over
// pugixml documents.
#include "platform/docstore/TREEDOC.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "platform/base/AtomicFile.h"
#include "platform/docstore/DocFingerprint.h"
#include "platform/docstore/DocValues.h"
#include "platform/docstore/ElementOrder.h"
#include "platform/base/PathEdge.h"
#include "platform/base/SystemReason.h"

namespace fs = std::filesystem;

namespace pile::docstore {
namespace {

enum class Kind : uint8_t { Element, Attribute };

// One version of a document's file: which file it is, and the fingerprint
// of its bytes (a rewrite within one tick of the file system's clock keeps
// the time of change).
struct FileVersion {
  FileIdentity identity;
  std::array<unsigned char, 16> bytes{};
};

struct Doc {
  TD_HANDLE handle = 0;
  pugi::xml_document xml;
  std::string fileName;  // absolute native path, "" for none
  std::string saveError;  // why the last save failed, "" after success
  // The file as it was read or last saved: a save of the same name puts
  // nothing in place over another program's change.
  std::optional<FileVersion> onDisk;
  // The order of the elements as the file holds them, which a save keeps.
  ElementOrder order;
  // Files saved with the document, by the absolute path of their place:
  // what waits to replace each, and why the last write of one failed.
  struct Waiting {
    ReplacementFile file;
    bool follows = false;  // put in place after the document, not before it
  };
  std::map<std::string, Waiting> waiting;
  std::map<std::string, std::string> fileErrors;
  // Names read by taking the first of several, by the element they are
  // found in: child names as they are, attribute names after "@".
  std::unordered_map<const void*, std::set<std::string>> firstWins;
  std::string firstWinsText;  // the last answer of TREEDOC_GetFirstWins
  // Element and attribute handles given out for this document, by object;
  // one handle per object for as long as it lives.
  std::unordered_map<const void*, TD_HANDLE> issued;
};

struct Entry {
  Doc* doc;
  void* object;  // pugi::xml_node_struct* or pugi::xml_attribute_struct*
  Kind kind;
};

struct Store {
  std::mutex mutex;
  uint32_t lastHandle = 0;
  std::unordered_map<TD_HANDLE, std::unique_ptr<Doc>> docs;
  std::unordered_map<TD_HANDLE, Entry> entries;
  Durability durability = Durability::Fsync;
};

// Never destroyed: other libraries may still close documents while the
// process exits.
Store& S() {
  static Store* store = new Store;
  return *store;
}

// Runs one call under the store's lock; nothing thrown crosses the C
// interface (an allocation failure becomes the call's failure value).
template <class R, class F>
R Call(R fail, F&& f) {
  try {
    std::lock_guard<std::mutex> lock(S().mutex);
    return f();
  } catch (...) {
    return fail;
  }
}

const char kEmpty[] = "";
const char* const kRootKeys[] = {"progname", "modulename", "version"};
constexpr unsigned kParseFlags = pugi::parse_default;
constexpr unsigned kFormatFlags = pugi::format_indent | pugi::format_no_declaration;
constexpr unsigned kFlatFormatFlags = pugi::format_raw | pugi::format_no_declaration;
constexpr int kMaxIndentDepth = 64;

bool HandlesLeft() { return S().lastHandle != UINT32_MAX; }

TD_HANDLE NewHandle() { return HandlesLeft() ? ++S().lastHandle : 0; }

TD_HANDLE Issue(Doc* d, void* object, Kind kind) {
  if (!object) return 0;
  auto it = d->issued.find(object);
  if (it != d->issued.end()) return it->second;
  const TD_HANDLE h = NewHandle();
  if (!h) return 0;
  // No entry may outlive its document: the table closing walks is filled first.
  it = d->issued.emplace(object, h).first;
  try {
    S().entries.emplace(h, Entry{d, object, kind});
  } catch (...) {
    d->issued.erase(it);
    throw;
  }
  return h;
}

TD_HANDLE IssueElement(Doc* d, pugi::xml_node n) { return Issue(d, n.internal_object(), Kind::Element); }
TD_HANDLE IssueAttr(Doc* d, pugi::xml_attribute a) { return Issue(d, a.internal_object(), Kind::Attribute); }

void Forget(Doc* d, const void* object) {
  auto it = d->issued.find(object);
  if (it == d->issued.end()) return;
  S().entries.erase(it->second);
  d->issued.erase(it);
}

Doc* FindDoc(TD_HANDLE h) {
  auto it = S().docs.find(h);
  return it == S().docs.end() ? nullptr : it->second.get();
}

const Entry* FindEntry(TD_HANDLE h, Kind kind) {
  auto it = S().entries.find(h);
  return it == S().entries.end() || it->second.kind != kind ? nullptr : &it->second;
}

pugi::xml_node FindElement(TD_HANDLE h, Doc** doc = nullptr) {
  const Entry* e = FindEntry(h, Kind::Element);
  if (!e) return {};
  if (doc) *doc = e->doc;
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(e->object));
}

pugi::xml_attribute FindAttrHandle(TD_HANDLE h, Doc** doc = nullptr) {
  const Entry* e = FindEntry(h, Kind::Attribute);
  if (!e) return {};
  if (doc) *doc = e->doc;
  return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(e->object));
}

bool IsRoot(pugi::xml_node n) { return n.parent().type() == pugi::node_document; }

bool NameIs(pugi::xml_node n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

pugi::xml_node NextElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

pugi::xml_node NextNamed(pugi::xml_node n, const char* name) {
  while (n && !NameIs(n, name)) n = n.next_sibling();
  return n;
}

pugi::xml_node NextWithAttr(pugi::xml_node n, const char* attr, const char* text) {
  for (; n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    pugi::xml_attribute a = n.attribute(attr);
    if (a && std::strcmp(a.value(), text) == 0) return n;
  }
  return n;
}

// An attribute read by name; when a later one has the same name, the read
// took the first of several.
pugi::xml_attribute Attr(TD_HANDLE element, const char* name) {
  if (!name) return {};
  Doc* d = nullptr;
  pugi::xml_node e = FindElement(element, &d);
  const pugi::xml_attribute a = e.attribute(name);
  for (pugi::xml_attribute later = a.next_attribute(); later; later = later.next_attribute())
    if (std::strcmp(later.name(), name) == 0) {
      d->firstWins[e.internal_object()].insert(std::string("@") + name);
      break;
    }
  return a;
}

// Creates or replaces an attribute. On the root, "progname", "modulename"
// and "version" go in front of all others in that order, whatever order
// they are set in, so the first bytes of a file identify it.
bool SetTextUnchecked(pugi::xml_node e, const char* name, const char* text) {
  pugi::xml_attribute a = e.attribute(name);
  if (!a) {
    int key = -1;
    if (IsRoot(e))
      for (int k = 0; k < 3; ++k)
        if (std::strcmp(name, kRootKeys[k]) == 0) key = k;
    if (key < 0) {
      a = e.append_attribute(name);
    } else {
      pugi::xml_attribute before;
      for (int k = key - 1; k >= 0 && !before; --k) before = e.attribute(kRootKeys[k]);
      a = before ? e.insert_attribute_after(name, before) : e.prepend_attribute(name);
    }
    if (!a) return false;
  }
  return a.set_value(text);
}

int SetText(TD_HANDLE element, const char* name, const char* text) {
  pugi::xml_node e = FindElement(element);
  // A name XML cannot carry would make the file unreadable: refuse it.
  if (!e || !name || !IsValidName(name)) return 0;
  if (!e.attribute(name) && !HandlesLeft()) return 0;
  return SetTextUnchecked(e, name, text ? text : "") ? 1 : 0;
}

// Files written elsewhere may have the identifying attributes out of place.
void OrderRootKeys(pugi::xml_node root) {
  pugi::xml_attribute placed;
  for (const char* key : kRootKeys) {
    pugi::xml_attribute a = root.attribute(key);
    if (!a) continue;
    pugi::xml_attribute expected = placed ? placed.next_attribute() : root.first_attribute();
    if (a != expected) {
      const std::string value = a.value();
      root.remove_attribute(a);
      a = placed ? root.insert_attribute_after(key, placed) : root.prepend_attribute(key);
      a.set_value(value.c_str());
    }
    placed = a;
  }
}

// Removes an element with its subtree, leaves first: pugixml's own removal
// recurses, and a damaged file may nest very deeply. Every handle of the
// subtree dies with it.
void RemoveSubtree(Doc* d, pugi::xml_node top) {
  pugi::xml_node cur = top;
  for (;;) {
    if (pugi::xml_node child = cur.first_child()) {
      cur = child;
      continue;
    }
    if (!d->issued.empty()) {
      for (pugi::xml_attribute a = cur.first_attribute(); a; a = a.next_attribute()) Forget(d, a.internal_object());
      Forget(d, cur.internal_object());
    }
    if (!d->firstWins.empty()) d->firstWins.erase(cur.internal_object());
    pugi::xml_node up = cur.parent();
    const bool done = cur == top;
    up.remove_child(cur);
    if (done) return;
    cur = up;
  }
}

std::string AbsoluteName(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  if (ec) abs = p;
  return abs.lexically_normal().string();
}

// Reads and parses a document; its file stays untouched whatever happens.
// `read` gets the version of the file read.
bool LoadFile(const fs::path& path, pugi::xml_document& xml, std::optional<FileVersion>& read) {
  const int fd = pile::OpenRegularFileForReading(path);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > TREEDOC_MAX_DOC_BYTES) {
    ::close(fd);
    return false;
  }
  const std::optional<FileIdentity> identity = pile::IdentityOf(fd);
  const size_t size = static_cast<size_t>(st.st_size);
  // The document owns the buffer and parses it in place, as pugixml's own
  // load_file does.
  char* buf = static_cast<char*>(pugi::get_memory_allocation_function()(size ? size : 1));
  if (!buf) {
    ::close(fd);
    return false;
  }
  size_t got = 0;
  bool ok = true;
  while (got < size) {
    const ssize_t n = ::read(fd, buf + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) {
    pugi::get_memory_deallocation_function()(buf);
    return false;
  }
  // Before the parse, which works in the buffer.
  if (identity) {
    read = FileVersion{*identity, {}};
    FingerprintBytes(std::string_view(buf, got), read->bytes.data());
  }
  const pugi::xml_parse_result r = xml.load_buffer_inplace_own(buf, got, kParseFlags, pugi::encoding_auto);
  if (!r) return false;
  // Exactly one top-level element, and it is <root>.
  pugi::xml_node root = NextElement(xml.first_child());
  if (!root || std::strcmp(root.name(), "root") != 0 || NextElement(root.next_sibling())) return false;
  OrderRootKeys(root);
  return true;
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Indentation grows with depth times size; a damaged or hostile file
// nested thousands deep would blow up, so such a document is written flat.
bool NestsDeeperThan(pugi::xml_node top, int limit) {
  int depth = 0;
  pugi::xml_node cur = top;
  for (;;) {
    if (pugi::xml_node child = cur.first_child()) {
      cur = child;
      if (++depth > limit) return true;
      continue;
    }
    while (cur != top && !cur.next_sibling()) {
      cur = cur.parent();
      --depth;
    }
    if (cur == top) return false;
    cur = cur.next_sibling();
  }
}

// A number of bytes with the German thousands separator.
std::string Bytes(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

// Whether a save under `path` would replace another version of the file
// than the one the document was read from or last saved to. A file that
// is gone holds nothing to keep.
bool ChangedSinceRead(const Doc& d, const std::string& path) {
  if (d.fileName.empty() || path != d.fileName || !d.onDisk) return false;
  const std::optional<FileIdentity> now = pile::IdentityOf(path);
  if (!now) return false;
  if (*now != d.onDisk->identity) return true;
  std::array<unsigned char, 16> bytes{};
  return !FingerprintFile(path, bytes.data()) || bytes != d.onDisk->bytes;
}

// A document larger than the store opens again is not written: saved, the
// file could not be read back. With `withFiles`, the files that wait to be
// saved with the document go into their places between its write and its
// rename; a kill between the renames leaves a file whose fingerprint the
// old document does not hold. With `replace` the file in place goes
// whatever wrote it last: the user chose to replace it.
bool SaveTo(Doc* d, const fs::path& path, bool withFiles, bool replace = false) {
  d->order.Restore(d->xml.document_element());
  StringWriter w;
  const unsigned flags = NestsDeeperThan(d->xml, kMaxIndentDepth) ? kFlatFormatFlags : kFormatFlags;
  d->xml.save(w, "\t", flags, pugi::encoding_utf8);
  d->saveError.clear();
  if (w.out.size() > TREEDOC_MAX_DOC_BYTES) {
    d->saveError = "Das Dokument wäre " + Bytes(w.out.size()) + " Bytes groß, mehr als die " +
                   Bytes(TREEDOC_MAX_DOC_BYTES) +
                   " Bytes (64 MiB), die der Dokumentspeicher öffnet; es wird nicht gespeichert, die Datei "
                   "bleibt, wie sie war.";
    errno = EFBIG;
    return false;
  }
  const auto failed = [d] {
    const int error = errno;
    if (d->saveError.empty()) d->saveError = pile::SystemReason(error);
    errno = error;
    return false;
  };
  // A file that holds these bytes already is left as it is: no rewrite
  // for a document that did not change.
  std::array<unsigned char, 16> written{};
  FingerprintBytes(w.out, written.data());
  const bool same = path.string() == d->fileName && d->onDisk && d->onDisk->bytes == written &&
                    !ChangedSinceRead(*d, path.string());
  ReplacementFile file;
  if (!same && !file.Write(path, w.out, S().durability, Protected::Keep, &d->saveError)) return failed();
  // Checked before anything is put in place: then neither the document
  // nor a file saved with it replaces what another program wrote.
  if (!same && !replace && ChangedSinceRead(*d, path.string())) {
    d->saveError = file.Place().string() + " wurde seit dem Lesen geändert; nicht gespeichert";
    errno = ESTALE;
    return false;
  }
  std::vector<fs::path> placed;
  if (withFiles) {
    for (auto it = d->waiting.begin(); it != d->waiting.end();) {
      if (it->second.follows) {
        ++it;
        continue;
      }
      if (!it->second.file.Commit(&d->saveError)) {
        d->waiting.erase(it);
        return failed();
      }
      placed.push_back(it->second.file.Place());
      it = d->waiting.erase(it);
    }
  }
  if (!same) {
    if (!file.Commit(&d->saveError)) return failed();
    d->onDisk = FileVersion{file.Written(), written};
  }
  d->order.Note(d->xml.document_element());
  // The document is saved: a file that follows it and cannot be put in
  // place keeps the old one, and says why.
  if (withFiles) {
    for (auto it = d->waiting.begin(); it != d->waiting.end(); it = d->waiting.erase(it)) {
      if (it->second.file.Commit(&d->fileErrors[it->first]))
        placed.push_back(it->second.file.Place());
    }
  }
  if (S().durability == Durability::Fsync) {
    for (const fs::path& p : placed) SyncFolderOf(p);
    if (!same) SyncFolderOf(file.Place());
  }
  return true;
}

int64_t GetInt64Of(pugi::xml_attribute a) { return a ? ParseInt64(a.value()) : 0; }
double GetDoubleOf(pugi::xml_attribute a) { return a ? ParseDouble(a.value()) : 0.0; }
const char* GetStringOf(pugi::xml_attribute a) { return a ? a.value() : kEmpty; }

int BinLengthOf(pugi::xml_attribute a) {
  if (!a) return 0;
  const int64_t n = Base64DecodedLength(a.value());
  return n < 0 ? 0 : static_cast<int>(n > INT_MAX ? INT_MAX : n);
}

int BinDataOf(pugi::xml_attribute a, void* buffer, int bufferSize) {
  std::string bytes;
  if (!a || !DecodeBase64(a.value(), bytes)) return -1;
  const size_t room = bufferSize > 0 && buffer ? static_cast<size_t>(bufferSize) : 0;
  const size_t n = bytes.size() < room ? bytes.size() : room;
  if (n > 0) std::memcpy(buffer, bytes.data(), n);
  return static_cast<int>(n);
}

// The element a backslash path below the root names ("" is the root);
// with `create`, missing elements are added on the way.
pugi::xml_node WalkPath(Doc* d, const char* path, bool create) {
  pugi::xml_node cur = d->xml.document_element();
  if (!path) return cur;
  std::string_view rest(path);
  while (cur && !rest.empty()) {
    const size_t cut = rest.find('\\');
    const std::string part(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty()) continue;
    pugi::xml_node next = NextNamed(cur.first_child(), part.c_str());
    if (!next && create && IsValidName(part)) next = cur.append_child(part.c_str());
    cur = next;
  }
  return cur;
}

bool IsInside(pugi::xml_node n, pugi::xml_node top) {
  for (; n; n = n.parent())
    if (n == top) return true;
  return false;
}

}  // namespace
}  // namespace pile::docstore

using namespace pile::docstore;

namespace {

// A file saved with the document: it waits beside its place.
int WriteDocFile(TD_HANDLE doc, const char* path, const void* bytes, int64_t size, bool follows) {
  return Call(0, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !path || !*path || size < 0 || (size > 0 && !bytes)) return 0;
    const std::string place = AbsoluteName(pile::FromStoredPath(path));
    d->waiting.erase(place);
    pile::ReplacementFile file;
    std::string& error = d->fileErrors[place];
    error.clear();
    if (!file.Write(place, std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(size)),
                    S().durability, pile::Protected::Keep, &error))
      return 0;
    d->waiting.emplace(place, Doc::Waiting{std::move(file), follows});
    return 1;
  });
}

}  // namespace

extern "C" {

/* Documents */

TD_HANDLE TREEDOC_OpenDoc(const char* path) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    if (!path || !*path || !HandlesLeft()) return 0;
    const fs::path p = pile::FromStoredPath(path);
    auto d = std::make_unique<Doc>();
    if (!LoadFile(p, d->xml, d->onDisk)) return 0;
    d->order.Note(d->xml.document_element());
    d->fileName = AbsoluteName(p);
    d->handle = NewHandle();
    const TD_HANDLE h = d->handle;
    S().docs.emplace(h, std::move(d));
    return h;
  });
}

TD_HANDLE TREEDOC_CreateDoc(const char* fileName) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    if (!HandlesLeft()) return 0;
    auto d = std::make_unique<Doc>();
    if (!d->xml.append_child("root")) return 0;
    if (fileName && *fileName) d->fileName = AbsoluteName(pile::FromStoredPath(fileName));
    d->handle = NewHandle();
    const TD_HANDLE h = d->handle;
    S().docs.emplace(h, std::move(d));
    return h;
  });
}

int TREEDOC_SaveDoc(TD_HANDLE doc) {
  return Call(0, [&] {
    Doc* d = FindDoc(doc);
    if (!d || d->fileName.empty()) return 0;
    return SaveTo(d, d->fileName, true) ? 1 : 0;
  });
}

int TREEDOC_SaveDocAs(TD_HANDLE doc, const char* path) {
  return Call(0, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !path || !*path) return 0;
    const std::string name = AbsoluteName(pile::FromStoredPath(path));
    // Under another name the waiting files are not this file's: they go.
    const bool same = name == d->fileName;
    // The caller asked before replacing a file of that name (a file dialog
    // confirms it), also the one read when another program changed it.
    if (!SaveTo(d, name, same, true)) return 0;
    if (!same) d->waiting.clear();
    d->fileName = name;
    return 1;
  });
}

const char* TREEDOC_GetFirstWins(TD_HANDLE element) {
  return Call(kEmpty, [&] {
    Doc* d = nullptr;
    const pugi::xml_node top = FindElement(element, &d);
    if (!top) return kEmpty;
    // In document order, so that the lines read as the file does.
    std::string& out = d->firstWinsText;
    out.clear();
    if (d->firstWins.empty()) return kEmpty;
    for (pugi::xml_node cur = top; cur;) {
      if (const auto it = d->firstWins.find(cur.internal_object()); it != d->firstWins.end()) {
        std::string path;
        for (pugi::xml_node n = cur; n && !IsRoot(n); n = n.parent())
          path = std::string(n.name()) + (path.empty() ? "" : "\\") + path;
        for (const std::string& name : it->second) {
          size_t count = 0;
          if (name[0] == '@') {
            for (pugi::xml_attribute a = cur.first_attribute(); a; a = a.next_attribute())
              count += name.compare(1, std::string::npos, a.name()) == 0 ? 1 : 0;
          } else {
            for (pugi::xml_node c = NextNamed(cur.first_child(), name.c_str()); c;
                 c = NextNamed(c.next_sibling(), name.c_str()))
              ++count;
          }
          if (count > 1) out += path + "\t" + name + "\t" + std::to_string(count) + "\n";
        }
      }
      // Depth first without recursion: a damaged file may nest deeply.
      if (pugi::xml_node child = NextElement(cur.first_child())) {
        cur = child;
        continue;
      }
      while (cur != top && !NextElement(cur.next_sibling())) cur = cur.parent();
      if (cur == top) break;
      cur = NextElement(cur.next_sibling());
    }
    return out.c_str();
  });
}

int TREEDOC_ChangedSinceRead(TD_HANDLE doc) {
  return Call(0, [&] {
    const Doc* d = FindDoc(doc);
    return d && ChangedSinceRead(*d, d->fileName) ? 1 : 0;
  });
}

const char* TREEDOC_GetSaveError(TD_HANDLE doc) {
  return Call(kEmpty, [&] {
    Doc* d = FindDoc(doc);
    return d ? d->saveError.c_str() : kEmpty;
  });
}

int TREEDOC_WriteDocFile(TD_HANDLE doc, const char* path, const void* bytes, int64_t size) {
  return WriteDocFile(doc, path, bytes, size, false);
}

int TREEDOC_WriteDocFileAfter(TD_HANDLE doc, const char* path, const void* bytes, int64_t size) {
  return WriteDocFile(doc, path, bytes, size, true);
}

const char* TREEDOC_GetWaitingFile(TD_HANDLE doc, const char* path) {
  return Call(kEmpty, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !path || !*path) return kEmpty;
    const auto it = d->waiting.find(AbsoluteName(pile::FromStoredPath(path)));
    return it == d->waiting.end() ? kEmpty : it->second.file.Temporary().c_str();
  });
}

const char* TREEDOC_GetDocFileError(TD_HANDLE doc, const char* path) {
  return Call(kEmpty, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !path || !*path) return kEmpty;
    const auto it = d->fileErrors.find(AbsoluteName(pile::FromStoredPath(path)));
    return it == d->fileErrors.end() ? kEmpty : it->second.c_str();
  });
}

int TREEDOC_DropDocFile(TD_HANDLE doc, const char* path) {
  return Call(0, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !path || !*path) return 0;
    const std::string place = AbsoluteName(pile::FromStoredPath(path));
    d->waiting.erase(place);
    d->fileErrors.erase(place);
    return 1;
  });
}

int TREEDOC_CloseDoc(TD_HANDLE doc) {
  return Call(0, [&] {
    Doc* d = FindDoc(doc);
    if (!d) return 0;
    for (const auto& [object, h] : d->issued) S().entries.erase(h);
    S().docs.erase(doc);
    return 1;
  });
}

const char* TREEDOC_GetCompleteFileName(TD_HANDLE doc) {
  return Call(kEmpty, [&] {
    Doc* d = FindDoc(doc);
    return d ? d->fileName.c_str() : kEmpty;
  });
}

TD_HANDLE TREEDOC_GetRootElement(TD_HANDLE doc) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = FindDoc(doc);
    return d ? IssueElement(d, d->xml.document_element()) : 0;
  });
}

TD_HANDLE TREEDOC_GetDocument(TD_HANDLE element) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    const Entry* e = FindEntry(element, Kind::Element);
    return e ? e->doc->handle : 0;
  });
}

int TREEDOC_SetDurability(int fsync) {
  return Call(0, [&] {
    const int old = S().durability == pile::Durability::Fsync ? 1 : 0;
    S().durability = fsync ? pile::Durability::Fsync : pile::Durability::NoSync;
    return old;
  });
}

/* Elements */

TD_HANDLE TREEDOC_AddChildElement(TD_HANDLE parent, const char* name) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node p = FindElement(parent, &d);
    if (!p || !name || !IsValidName(name) || !HandlesLeft()) return 0;
    return IssueElement(d, p.append_child(name));
  });
}

TD_HANDLE TREEDOC_FindFirstChild(TD_HANDLE parent, const char* name) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node p = FindElement(parent, &d);
    if (!p || !name) return 0;
    const pugi::xml_node first = NextNamed(p.first_child(), name);
    if (first && NextNamed(first.next_sibling(), name)) d->firstWins[p.internal_object()].insert(name);
    return IssueElement(d, first);
  });
}

TD_HANDLE TREEDOC_FindNextChild(TD_HANDLE element, const char* name) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node e = FindElement(element, &d);
    if (!e || !name) return 0;
    // A walk over the children of a name reads them all.
    if (const auto it = d->firstWins.find(e.parent().internal_object()); it != d->firstWins.end())
      it->second.erase(name);
    return IssueElement(d, NextNamed(e.next_sibling(), name));
  });
}

TD_HANDLE TREEDOC_FindFirstChildWithAttr(TD_HANDLE parent, const char* attr, const char* text) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node p = FindElement(parent, &d);
    if (!p || !attr) return 0;
    return IssueElement(d, NextWithAttr(p.first_child(), attr, text ? text : ""));
  });
}

TD_HANDLE TREEDOC_FindNextChildWithAttr(TD_HANDLE element, const char* attr, const char* text) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node e = FindElement(element, &d);
    if (!e || !attr) return 0;
    return IssueElement(d, NextWithAttr(e.next_sibling(), attr, text ? text : ""));
  });
}

TD_HANDLE TREEDOC_GetFirstChild(TD_HANDLE parent) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node p = FindElement(parent, &d);
    return p ? IssueElement(d, NextElement(p.first_child())) : 0;
  });
}

TD_HANDLE TREEDOC_GetNextChild(TD_HANDLE element) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node e = FindElement(element, &d);
    return e ? IssueElement(d, NextElement(e.next_sibling())) : 0;
  });
}

TD_HANDLE TREEDOC_GetParentElement(TD_HANDLE element) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node e = FindElement(element, &d);
    if (!e || IsRoot(e)) return 0;
    return IssueElement(d, e.parent());
  });
}

const char* TREEDOC_GetElementName(TD_HANDLE element) {
  return Call(kEmpty, [&] { return FindElement(element).name(); });
}

const char* TREEDOC_MakeValidElementName(const char* text) {
  try {
    thread_local std::string result;
    result = MakeValidName(text ? text : "");
    return result.c_str();
  } catch (...) {
    return "_";
  }
}

int TREEDOC_DeleteElement(TD_HANDLE element) {
  return Call(0, [&] {
    Doc* d = nullptr;
    pugi::xml_node e = FindElement(element, &d);
    if (!e || IsRoot(e)) return 0;
    RemoveSubtree(d, e);
    return 1;
  });
}

int TREEDOC_DeleteAllElements(TD_HANDLE parent, const char* name) {
  return Call(0, [&] {
    Doc* d = nullptr;
    pugi::xml_node p = FindElement(parent, &d);
    if (!p || !name) return 0;
    for (pugi::xml_node c = NextNamed(p.first_child(), name); c;) {
      pugi::xml_node next = NextNamed(c.next_sibling(), name);
      RemoveSubtree(d, c);
      c = next;
    }
    return 1;
  });
}

int TREEDOC_CloneElementTree(TD_HANDLE source, TD_HANDLE destination) {
  return Call(0, [&] {
    pugi::xml_node src = FindElement(source);
    pugi::xml_node dst = FindElement(destination);
    if (!src || !dst) return 0;
    // Copying into the source's own subtree copies the source as it was
    // before the call.
    pugi::xml_document snapshot;
    if (IsInside(dst, src)) {
      src = snapshot.append_copy(src);
      if (!src) return 0;
    }
    for (pugi::xml_attribute a = src.first_attribute(); a; a = a.next_attribute())
      if (!SetTextUnchecked(dst, a.name(), a.value())) return 0;
    for (pugi::xml_node c = src.first_child(); c; c = c.next_sibling())
      if (!dst.append_copy(c)) return 0;
    return 1;
  });
}

/* Attributes by name */

int TREEDOC_GetInt(TD_HANDLE element, const char* name) {
  return Call(0, [&] { return ClampToInt(GetInt64Of(Attr(element, name))); });
}

int64_t TREEDOC_GetInt64(TD_HANDLE element, const char* name) {
  return Call<int64_t>(0, [&] { return GetInt64Of(Attr(element, name)); });
}

double TREEDOC_GetDouble(TD_HANDLE element, const char* name) {
  return Call(0.0, [&] { return GetDoubleOf(Attr(element, name)); });
}

const char* TREEDOC_GetString(TD_HANDLE element, const char* name) {
  return Call(kEmpty, [&] { return GetStringOf(Attr(element, name)); });
}

int TREEDOC_SetInt(TD_HANDLE element, const char* name, int value) {
  return Call(0, [&] { return SetText(element, name, FormatInt(value).c_str()); });
}

int TREEDOC_SetInt64(TD_HANDLE element, const char* name, int64_t value) {
  return Call(0, [&] { return SetText(element, name, FormatInt(value).c_str()); });
}

int TREEDOC_SetDouble(TD_HANDLE element, const char* name, double value) {
  return Call(0, [&] { return SetText(element, name, FormatDouble(value).c_str()); });
}

int TREEDOC_SetString(TD_HANDLE element, const char* name, const char* value) {
  return Call(0, [&] { return SetText(element, name, value); });
}

int TREEDOC_HasAttr(TD_HANDLE element, const char* name) {
  return Call(0, [&] { return Attr(element, name) ? 1 : 0; });
}

int TREEDOC_GetIntWithDefault(TD_HANDLE element, const char* name, int def, int /*flag*/) {
  return Call(def, [&] {
    pugi::xml_attribute a = Attr(element, name);
    return a ? ClampToInt(GetInt64Of(a)) : def;
  });
}

double TREEDOC_GetDoubleWithDefault(TD_HANDLE element, const char* name, double def, int /*flag*/) {
  return Call(def, [&] {
    pugi::xml_attribute a = Attr(element, name);
    return a ? GetDoubleOf(a) : def;
  });
}

int TREEDOC_GetIntChecked(TD_HANDLE element, const char* name, int* value) {
  return Call(0, [&] {
    pugi::xml_attribute a = Attr(element, name);
    if (!a) return 0;
    int v = 0;
    if (!ParseIntExact(a.value(), &v)) return -1;
    if (value) *value = v;
    return 1;
  });
}

int TREEDOC_GetDoubleChecked(TD_HANDLE element, const char* name, double* value) {
  return Call(0, [&] {
    pugi::xml_attribute a = Attr(element, name);
    if (!a) return 0;
    double v = 0.0;
    if (!ParseDoubleExact(a.value(), &v)) return -1;
    if (value) *value = v;
    return 1;
  });
}

int TREEDOC_GetIntByPath(TD_HANDLE doc, const char* path, const char* name, int def) {
  return Call(def, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !name) return def;
    pugi::xml_attribute a = WalkPath(d, path, false).attribute(name);
    return a ? ClampToInt(GetInt64Of(a)) : def;
  });
}

double TREEDOC_GetDoubleByPath(TD_HANDLE doc, const char* path, const char* name, double def) {
  return Call(def, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !name) return def;
    pugi::xml_attribute a = WalkPath(d, path, false).attribute(name);
    return a ? GetDoubleOf(a) : def;
  });
}

int TREEDOC_SetIntByPath(TD_HANDLE doc, const char* path, const char* name, int value) {
  return Call(0, [&] {
    Doc* d = FindDoc(doc);
    if (!d || !name || !IsValidName(name)) return 0;
    pugi::xml_node e = WalkPath(d, path, true);
    if (!e) return 0;
    return SetTextUnchecked(e, name, FormatInt(value).c_str()) ? 1 : 0;
  });
}

int TREEDOC_DeleteAttr(TD_HANDLE element, const char* name) {
  return Call(0, [&] {
    Doc* d = nullptr;
    pugi::xml_node e = FindElement(element, &d);
    if (!e || !name) return 0;
    pugi::xml_attribute a = e.attribute(name);
    if (!a) return 0;
    Forget(d, a.internal_object());
    e.remove_attribute(a);
    return 1;
  });
}

/* Binary attributes */

int TREEDOC_GetBinDataLength(TD_HANDLE element, const char* name) {
  return Call(0, [&] { return BinLengthOf(Attr(element, name)); });
}

int TREEDOC_GetBinData(TD_HANDLE element, const char* name, void* buffer, int bufferSize) {
  return Call(-1, [&] { return BinDataOf(Attr(element, name), buffer, bufferSize); });
}

int TREEDOC_SetBinData(TD_HANDLE element, const char* name, int length, const void* data, int /*flag*/) {
  return Call(0, [&] {
    if (length < 0 || (length > 0 && !data)) return 0;
    const std::string text =
        EncodeBase64(std::string_view(static_cast<const char*>(data), static_cast<size_t>(length)));
    return SetText(element, name, text.c_str());
  });
}

int TREEDOC_StoreFileInAttr(TD_HANDLE element, const char* name, const char* path, int /*flag*/) {
  return Call(0, [&] {
    if (!path || !*path) return 0;
    const fs::path p = pile::FromStoredPath(path);
    std::error_code ec;
    std::string bytes;
    if (!fs::is_regular_file(p, ec) || !pile::ReadFileBytes(p, bytes)) return 0;
    return SetText(element, name, EncodeBase64(bytes).c_str());
  });
}

/* Attributes in insertion order */

TD_HANDLE TREEDOC_GetFirstAttrHandle(TD_HANDLE element) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_node e = FindElement(element, &d);
    return e ? IssueAttr(d, e.first_attribute()) : 0;
  });
}

TD_HANDLE TREEDOC_GetNextAttrHandle(TD_HANDLE attr) {
  return Call<TD_HANDLE>(0, [&]() -> TD_HANDLE {
    Doc* d = nullptr;
    pugi::xml_attribute a = FindAttrHandle(attr, &d);
    return a ? IssueAttr(d, a.next_attribute()) : 0;
  });
}

const char* TREEDOC_GetAttrNameByHandle(TD_HANDLE attr) {
  return Call(kEmpty, [&] { return FindAttrHandle(attr).name(); });
}

int TREEDOC_GetIntByHandle(TD_HANDLE attr) {
  return Call(0, [&] { return ClampToInt(GetInt64Of(FindAttrHandle(attr))); });
}

int64_t TREEDOC_GetInt64ByHandle(TD_HANDLE attr) {
  return Call<int64_t>(0, [&] { return GetInt64Of(FindAttrHandle(attr)); });
}

double TREEDOC_GetDoubleByHandle(TD_HANDLE attr) {
  return Call(0.0, [&] { return GetDoubleOf(FindAttrHandle(attr)); });
}

const char* TREEDOC_GetStringByHandle(TD_HANDLE attr) {
  return Call(kEmpty, [&] { return GetStringOf(FindAttrHandle(attr)); });
}

int TREEDOC_GetBinDataLengthByHandle(TD_HANDLE attr) {
  return Call(0, [&] { return BinLengthOf(FindAttrHandle(attr)); });
}

int TREEDOC_GetBinDataByHandle(TD_HANDLE attr, void* buffer, int bufferSize) {
  return Call(-1, [&] { return BinDataOf(FindAttrHandle(attr), buffer, bufferSize); });
}

/* Fingerprints */

int TREEDOC_GetFingerPrint(TD_HANDLE element, unsigned char out[16]) {
  if (!out) return 0;
  return Call(0, [&] {
    pugi::xml_node e = FindElement(element);
    if (!e) {
      std::memset(out, 0, 16);
      return 0;
    }
    FingerprintElement(e, out);
    return 1;
  });
}

int TREEDOC_GetFingerPrintOfFile(const char* path, unsigned char out[16]) {
  if (!out) return 0;
  std::memset(out, 0, 16);
  if (!path || !*path) return 0;
  try {
    return FingerprintFile(pile::FromStoredPath(path), out) ? 1 : 0;
  } catch (...) {
    std::memset(out, 0, 16);
    return 0;
  }
}

}  // extern "C"
