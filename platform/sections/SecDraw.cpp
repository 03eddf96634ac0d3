// The section drawing library: a section's drawing points as filled
// polygons in a 2D drawing.
#include "platform/sections/SecDraw.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/plot/Scene2D.h"
#include "platform/sections/SectionCalc.h"
#include "platform/sections/ZPW.h"

namespace {

constexpr std::uint32_t kMaterial = 0x00C8C8C8;  // 0x00BBGGRR
constexpr std::uint32_t kHole = 0x00FFFFFF;
constexpr std::uint32_t kContour = 0x00000000;
constexpr int kThin = 0, kNoLine = 4, kSolid = 0, kNoFill = 3;

// The drawing takes its coordinates as two parallel arrays, so the pairs are split first.
void AddPolygon(pile::plot::Scene2D& canvas, const pile::sections::calc::DrawingPolygon& polygon) {
  std::vector<double> x, y;
  for (const auto& [u, v] : polygon.points) {
    x.push_back(u);
    y.push_back(v);
  }
  canvas.AddPolygon(static_cast<int>(x.size()), x.data(), y.data());
}

}  // namespace

int SecDraw_DrawSection(int section, pile::plot::Scene2D* canvas) {
  if (!canvas) return -1;
  // A null buffer asks only for the number of points, which sizes the vector for the second call.
  const int count = ZPW_PRO_GetDrawingPoints(section, nullptr, 0);
  if (count < 1) return -1;
  std::vector<ZPWdefDrawPt> points(static_cast<std::size_t>(count));
  // Each of the two calls takes the library's lock on its own, so the section may change between
  // them. The vector is cut to what was really copied, and a -1 from a section deleted meanwhile
  // becomes 0 points.
  points.resize(static_cast<std::size_t>(std::max(0, ZPW_PRO_GetDrawingPoints(section, points.data(), count))));
  std::vector<pile::sections::calc::DrawingPolygon> polygons;
  if (!pile::sections::calc::DrawingPolygons(points, &polygons, nullptr) || polygons.empty()) return -1;

  // Clearing waits until every check that can return -1 is past.
  canvas->Clear();
  canvas->SetAutoScale(true);
  // All areas first, so that no fill covers a contour line drawn before it.
  for (const auto& polygon : polygons) {
    // Holes are painted over the material, not cut out of it, so a hole must come after the
    // polygon around it; the loop keeps the order it was given.
    canvas->SetDrawStyle(polygon.hole ? kHole : kMaterial, kNoLine, kSolid, false);
    AddPolygon(*canvas, polygon);
  }
  canvas->SetDrawStyle(kContour, kThin, kNoFill, false);
  for (const auto& polygon : polygons) AddPolygon(*canvas, polygon);
  canvas->SetViewWindow(0, 0, 0, 0);
  return 0;
}
