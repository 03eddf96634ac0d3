// libFuzzer target: open arbitrary bytes as a profile database, walk its
// folders, load and calculate every section, and check that a calculation
// that succeeds gives finite values only.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/sections/Internal.h"
#include "platform/sections/ZPW.h"

namespace {

// An abort is how the fuzzer learns of a failed check, so one NaN or infinity in the list ends the
// run.
void CheckFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) std::abort();
}

void Calculate(int section) {
  // Without a buffer the call gives the count alone, which sizes the vector; the second call must
  // then report the same count.
  const int points = ZPW_PRO_GetDrawingPoints(section, nullptr, 0);
  if (points < 0) std::abort();
  std::vector<ZPWdefDrawPt> buffer(static_cast<std::size_t>(points));
  if (ZPW_PRO_GetDrawingPoints(section, buffer.data(), points) != points) std::abort();
  if (ZPW_PRO_Calculate(section) != 0) {
    GqsValues g;
    if (ZPW_PRO_GetResultGqs(section, &g) != -1) std::abort();  // no values after a failure
    return;
  }
  GqsValues g;
  if (ZPW_PRO_GetResultGqs(section, &g) != 0) std::abort();
  CheckFinite({g.A, g.Ito, g.y0, g.z0, g.Ayy, g.Ayz, g.Azz, g.phi, g.ym, g.zm});
  if (!(g.A > 0)) std::abort();
  SqsValues s;
  // This call may fail after a good calculation; only values it does deliver are checked.
  if (ZPW_PRO_GetResultSqs(section, &s) == 0) CheckFinite({s.hs, s.ts, s.bo, s.to, s.bu, s.tu, s.p1z, s.p3z});
  // Any count other than exactly one leaves elements at 0, which skips both the element loop and
  // the check after it.
  const int elements = ZPW_PRO_GetnTqs(section) == 1 ? ZPW_PRO_GetnTqe(section, 0) : 0;
  for (int i = 0; i < elements; ++i) {
    ZPWdefTqe e;
    if (ZPW_PRO_GetResultTqe(section, 0, i, &e) != 0) std::abort();
    CheckFinite({e.length, e.It, e.r0, e.r3});
  }
  ZPWdefTqs t;
  if (elements > 0 && ZPW_PRO_GetResultTqs(section, 0, &t) == 0) CheckFinite({t.It, t.dym, t.yc, t.zc});
  pile::sections::Summary sum;
  if (pile::sections::Summarise(section, &sum) != 0) std::abort();
  CheckFinite({sum.Wy, sum.Wz, sum.width, sum.height});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initialiser sets the sink once per process, on the first input; the comma
  // expression only supplies a value to store.
  static const bool quiet = (pile::sections::SetLogSink({}), true);
  (void)quiet;
  const int db = pile::sections::detail::OpenDatabaseBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (db == -1) return 0;
  std::deque<std::string> queue{""};
  // Folders are walked breadth first, and the cap of 1000 ends the walk however many the bytes
  // describe.
  for (int listed = 0; !queue.empty() && listed < 1000; ++listed) {
    // Copied, because pop_front destroys the element.
    const std::string folder = queue.front();
    queue.pop_front();
    std::string name;
    for (int kind = ZPW_DB_GetFirstFolderMember(db, folder, name); kind != -1;
         kind = ZPW_DB_GetNextFolderMember(db, name)) {
      if (name.empty() || name.find('\\') != std::string::npos) std::abort();
      if (kind == 1) {
        // The root is the empty string, so its child a becomes \a and a child b of that \a\b.
        // Subfolders are queued rather than listed here because the next-member call is not told
        // the folder: one listing ends before another starts.
        queue.push_back(folder + "\\" + name);
        continue;
      }
      const int section = ZPW_PRO_Create();
      if (ZPW_DB_GetProject(db, folder + "\\" + name, section) == 0) Calculate(section);
      // Deleting must hand back the same number, also when loading the project failed.
      if (ZPW_PRO_Delete(section) != section) std::abort();
    }
  }
  std::string path;
  ZPW_DB_FindFirstMember(db, "a", path);
  // Reading never writes: a read-only database refuses every change.
  const int section = ZPW_PRO_Create();
  if (ZPW_DB_AddProject(db, "\\x\\y", section) != -1 || ZPW_DB_MakeFolder(db, "\\x") != -1) std::abort();
  ZPW_PRO_Delete(section);
  if (ZPW_DB_Close(db) != 0) std::abort();
  return 0;
}
