// libFuzzer target: arbitrary bytes as a position of a project folder. Its
// load-combination data and take-overs are read, the take-overs calculated
// (a take-over may name the position itself as its source), the
// combinations generated and everything written into a fresh document.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/choice/Choice.h"
#include "loads/LKData.h"
#include "loads/LUData.h"
#include "loads/LoadsOwner.h"
#include "platform/docstore/TREEDOC.h"

namespace {

struct Folder {
  std::filesystem::path dir, position;
  Folder() {
    std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/fuzz-loads-XXXXXX"
                                                                  : "/tmp/fuzz-loads-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    position = dir / "pos.kvx";
    // Developer logs and "pile.log" go to a folder of the run.
    setenv("PILE_USER_DIR", (dir / "user").c_str(), 1);
    unsetenv("TEVOUSER");
    // Messages are answered as in a run without a user; nobody reads them.
    pile::choice::SetLogSink([](const std::string&) {});
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

class Position : public CLoadsOwner {
 public:
  explicit Position(TD_HANDLE doc) : doc_(doc), lk(this) { lu.SetOwner(this); }
  TD_HANDLE GetLoadsDocument() const override { return doc_; }
  CLKData& GetOwnLKData() override { return lk; }

 private:
  TD_HANDLE doc_;

 public:
  CLKData lk;
  CLUData lu;
};

}  // namespace

// The developer diagnostics stay off; the file helpers that hold the switch
// would bring the whole foundation library into this target.
bool IsDeveloperLog() { return false; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  {
    std::ofstream out(folder.position, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const TD_HANDLE doc = TREEDOC_OpenDoc(folder.position.c_str());
  if (!doc) return 0;
  {
    Position pos(doc);
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
    pos.lk.ReadData(input);
    pos.lk.SetNorm(3);
    pos.lk.mitAlternativLasten = true;
    pos.lu.ReadData(input);
    pos.lu.CalcAll();
    pos.lk.Generate();
    const TD_HANDLE written = TREEDOC_CreateDoc("");
    const TD_HANDLE out = TREEDOC_AddChildElement(TREEDOC_GetRootElement(written), "input");
    pos.lk.WriteData(out);
    pos.lu.WriteData(out);
    TREEDOC_CloseDoc(written);
  }
  TREEDOC_CloseDoc(doc);
  return 0;
}
