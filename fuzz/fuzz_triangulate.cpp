// libFuzzer target: the triangulator on polygons made from arbitrary bytes,
// checked against what a triangulation promises.
//
// Byte 0 chooses how the points are read: odd, one byte per point on a
// 16 x 16 grid in a tilted plane (touching, collinear and repeated points
// come easily); even, raw float triples (NaN, infinities, any magnitude).
// Bytes 1-4 are the point count as given to the triangulator; a count
// beyond the points read is cut to them, but 0, negative counts and counts
// above the limit are passed as they are, and must be refused unread.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/plot/tests/PolygonShapes.h"
#include "platform/plot/Triangulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const bool grid = data[0] & 1;
  int32_t count = 0;
  std::memcpy(&count, data + 1, sizeof count);
  data += 5;
  size -= 5;

  std::vector<float> xyz;
  if (grid) {
    for (size_t i = 0; i < size; ++i) {
      const float x = static_cast<float>(data[i] & 15), y = static_cast<float>(data[i] >> 4);
      xyz.insert(xyz.end(), {x, y, 0.5f * x + 0.25f * y});
    }
  } else {
    xyz.resize(size / 12 * 3);
    if (!xyz.empty()) std::memcpy(xyz.data(), data, xyz.size() * sizeof(float));
  }
  const int available = static_cast<int>(xyz.size() / 3);
  const int n = (count > available && count <= pile::plot::kMaxTriangulationPoints) ? available : count;
  // The count alone must keep the triangulator from reading past the points.
  if (n > available) {
    if (!pile::plot::Triangulate(xyz.data(), n).empty()) std::abort();
    return 0;
  }
  const std::vector<float> t = pile::plot::Triangulate(xyz.data(), n);
  if (n < 3 && !t.empty()) std::abort();
  const std::string fault = pile::plot::shapes::CheckTriangulation(xyz.data(), n < 0 ? 0 : n, t, 1e-6, false);
  if (!fault.empty()) {
    std::fprintf(stderr, "triangulation fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
