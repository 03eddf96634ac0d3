// What the toolkit's tests read off the canvases' scenes: the elements of
// one kind, their points and texts, compared to 1e-9.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/PlotCanvas.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"

namespace pile::test {

inline std::vector<const pile::plot::Element2D*> OfKind(const CPlotCanvas2D& c, pile::plot::Kind2D kind) {
  std::vector<const pile::plot::Element2D*> out;
  for (const pile::plot::Element2D& e : c.Scene().Elements())
    if (e.kind == kind) out.push_back(&e);
  return out;
}

inline std::vector<const pile::plot::Element3D*> OfKind(const CPlotCanvas3D& c, pile::plot::Kind3D kind) {
  std::vector<const pile::plot::Element3D*> out;
  for (const pile::plot::Element3D& e : c.Scene().Elements())
    if (e.kind == kind) out.push_back(&e);
  return out;
}

// The element's points are these, in order, to 1e-9 (or the tolerance:
// the foundation's arc tangent of a right angle is off by 2e-8).
inline void ExpectPoints(const pile::plot::Element2D& e, const std::vector<pile::plot::Pt>& expected,
                         const std::string& what, double tolerance = 1e-9) {
  ASSERT_EQ(e.points.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(e.points[i].x, expected[i].x, tolerance) << what << " point " << i;
    EXPECT_NEAR(e.points[i].y, expected[i].y, tolerance) << what << " point " << i;
  }
}

// The texts drawn, in order.
inline std::vector<std::string> Texts(const CPlotCanvas2D& c) {
  std::vector<std::string> out;
  for (const auto* e : OfKind(c, pile::plot::Kind2D::Text)) out.push_back(e->text);
  return out;
}

// The line from a to b (either way round) is among the lines, to 1e-9.
inline bool HasLine(const CPlotCanvas2D& c, pile::plot::Pt a, pile::plot::Pt b) {
  auto near = [](pile::plot::Pt p, pile::plot::Pt q) { return std::abs(p.x - q.x) < 1e-9 && std::abs(p.y - q.y) < 1e-9; };
  for (const auto* e : OfKind(c, pile::plot::Kind2D::Line))
    if ((near(e->points[0], a) && near(e->points[1], b)) || (near(e->points[0], b) && near(e->points[1], a)))
      return true;
  return false;
}

}  // namespace pile::test
