// libFuzzer target: arbitrary bytes as a material database. What opens from
// the bytes is written to a file and read back unchanged; the same file then
// serves as the standard database of a material handler, which lists every
// level and builds and calculates every object it lists.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogues/AloyHandler.h"
#include "platform/materials/MATSTORE.h"

namespace fs = std::filesystem;

namespace {

struct Paths {
  fs::path dir, standard, copy;
  Paths() {
    // A memory file system when there is one: the disk would set the pace.
    std::string tmpl =
        fs::is_directory("/dev/shm") ? "/dev/shm/fuzz-matdb-XXXXXX" : "/tmp/fuzz-matdb-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    fs::create_directories(dir / "root" / "material");
    fs::create_directories(dir / "user");
    fs::create_directories(dir / "registry");
    setenv("PILE_PROGRAM_ROOT", (dir / "root").c_str(), 1);
    setenv("PILE_USER_DIR", (dir / "user").c_str(), 1);
    setenv("PILE_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    standard = pile::materials::StandardDatabasePath();
    copy = dir / "copy.matdb";
  }
  ~Paths() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string Fingerprint(TD_HANDLE e) {
  unsigned char out[16];
  if (!TREEDOC_GetFingerPrint(e, out)) std::abort();
  return std::string(reinterpret_cast<const char*>(out), 16);
}

// At most this many objects are built per input, so an input of many tiny
// rows still runs in bounded time.
constexpr int kMaxObjects = 64;

void WalkHandler(CAloyHandler& h) {
  const TD_HANDLE scratch = TREEDOC_CreateDoc("");
  const TD_HANDLE target = TREEDOC_GetRootElement(scratch);
  int objects = 0;
  std::vector<std::string> categories, subs, norms, names, keys, values;
  h.GetCategories(categories);
  for (const std::string& c : categories) {
    h.GetSubCategories(c, subs);
    for (const std::string& s : subs) {
      h.GetNorms(c, s, norms);
      for (const std::string& n : norms) {
        h.GetObjectNames(c, s, n, names);
        (void)h.GetDefaultObjectName(c, s, n);
        for (const std::string& o : names) {
          if (objects++ >= kMaxObjects) break;
          std::string name = o;
          const CAloyObj obj = h.GetObject(c, s, n, name);
          if (obj.GetProperties(keys, values) != static_cast<int>(keys.size())) std::abort();
          obj.WriteProperties(target);
          (void)h.HasZeroValue(c, s, n, o);
        }
      }
    }
  }
  TREEDOC_CloseDoc(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Paths paths;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TD_HANDLE root = pile::materials::ReadDatabaseBytes(bytes);
  if (!root) return 0;

  // What opened is written and reads back the same.
  std::error_code ec;
  fs::remove(paths.copy, ec);
  if (!pile::materials::WriteDatabase(root, paths.copy)) std::abort();
  const TD_HANDLE again = pile::materials::ReadDatabase(paths.copy, false);
  if (!again || Fingerprint(again) != Fingerprint(root)) std::abort();
  TREEDOC_CloseDoc(TREEDOC_GetDocument(again));
  TREEDOC_CloseDoc(TREEDOC_GetDocument(root));

  {
    std::ofstream f(paths.standard, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    CAloyHandler h;
    if (h.GetStandardDb()) WalkHandler(h);
  }
  fs::remove(paths.standard.parent_path().parent_path() / "startup.log", ec);
  return 0;
}
