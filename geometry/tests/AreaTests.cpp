// Bounded areas and simple polygons.
#include <cmath>
#include <vector>

#include "geometry/tests/GeoTestUtil.h"

using geotest::P;

namespace {

// Exercises planar areas: how a polygon is checked and cleaned when built, then asked for its
// area, its centre, containment, boundary points and line crossings. Poly splits (u, v) pairs into
// the two coordinate arrays the constructor takes and puts them on the XY plane by default, where
// u, v equal world x, y. The last tests cover the plain area type and copies of polygons.
CSBVieleck Poly(std::vector<std::pair<double, double>> uv, const CSBEbene& plane = g_PlaneXY()) {
  std::vector<double> u, v;
  for (auto [a, b] : uv) {
    u.push_back(a);
    v.push_back(b);
  }
  return CSBVieleck(plane, u.data(), v.data(), static_cast<int>(u.size()));
}

}  // namespace

TEST(GeoArea, Validation) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> uv;
    int valid;
    // Repeats of a neighbour are dropped, the last vertex against the first included, and the
    // count is the reduced one even when the polygon is refused: three vertices with one repeat
    // leave 2. A vertex on a straight run is kept, so that row stays at 5.
    int vertices;  // after validation
    // Read for valid rows alone. The concave shape is a 3 by 3 square less a 1 by 2 notch: 9 - 2 =
    // 7.
    double area;
  } cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 4, 1.0},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 4, 1.0},
      {"bow-tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0, 4, 0.0},
      {"repeated vertex", {{0, 0}, {0, 0}, {1, 0}, {0, 1}}, 1, 3, 0.5},
      {"repeated first and last", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}, 1, 3, 0.5},
      {"too few after repeats", {{0, 0}, {0, 0}, {1, 0}}, 0, 2, 0.0},
      {"overlapping edges", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, 0, 4, 0.0},
      {"tiny triangle", {{0, 0}, {1e-3, 0}, {0, 1e-3}}, 0, 3, 0.0},
      {"straight continuation", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 1, 5, 2.0},
      {"touching ring", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, 0, 5, 0.0},
      {"two vertices", {{0, 0}, {1, 0}}, 0, 2, 0.0},
      {"concave", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 1, 8, 7.0},
  };
  for (const auto& c : cases) {
    CSBVieleck v = Poly(c.uv);
    EXPECT_EQ(v.IsValid(), c.valid) << c.name;
    EXPECT_EQ(v.IsEmpty(), c.valid ? 0 : 1) << c.name;
    EXPECT_EQ(v.GetVertexCount(), c.vertices) << c.name;
    if (c.valid) {
      EXPECT_NEAR(v.GetArea(), c.area, 1e-12) << c.name;
    }
  }
  // A degenerate plane makes every polygon invalid.
  EXPECT_EQ(Poly({{0, 0}, {1, 0}, {1, 1}}, g_NullPlane()).IsValid(), 0);
  EXPECT_EQ(CSBVieleck().IsEmpty(), 1);
}

// The whole list is turned round, so the start vertex changes too: input index i ends up at 3 - i,
// and (1, 0), given last, becomes vertex 0. Callers can't rely on their own indices after building
// from clockwise input.
TEST(GeoArea, ClockwiseInputIsReversed) {
  CSBVieleck v = Poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  EXPECT_PT(v.GetVertexLocal(0), P(1, 0, 0));
  EXPECT_PT(v.GetVertexLocal(3), P(0, 0, 0));
  EXPECT_GT(v.GetArea(), 0.0);
}

TEST(GeoArea, ContainsLocal) {
  CSBVieleck sq = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  CSBVieleck u = Poly({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  struct Case {
    const CSBVieleck* poly;
    double u, v;
    int in;
  } cases[] = {
      {&sq, 0.5, 0.5, 1}, {&sq, 1.5, 0.5, 0}, {&sq, 1, 0.5, 1},   {&sq, 0, 0, 1},   {&sq, -0.5, 1.5, 0},
      {&sq, 0.5, 1.5, 0}, {&sq, 1.5, 1.5, 0}, {&sq, 0.5, -0.1, 0}, {&u, 1.5, 2, 0},   {&u, 0.5, 2, 1},
      {&u, 2.5, 2.9, 1},  {&u, 1.5, 0.5, 1},  {&u, 1.5, 1, 1},     {&u, 1.5, 3, 0},   {&u, 4, 1, 0},
      // The boundary within its tolerance, on either side.
      {&sq, 1 + 5e-7, 0.5, 1}, {&sq, 1 + 2e-6, 0.5, 0}, {&sq, -5e-7, -5e-7, 1}, {&sq, 0.5, 1 + 9e-7, 1},
  };
  // Points on an edge or corner count as inside. The last rows bracket the tolerance: 9e-7 beyond
  // the edge is accepted, 2e-6 is not. In the concave shape (1.5, 1) lies on the notch's floor and
  // is in, while (1.5, 3) lies in its open mouth and is out.
  for (const auto& c : cases) EXPECT_EQ(c.poly->ContainsLocal(c.u, c.v), c.in) << c.u << "," << c.v;
  EXPECT_EQ(CSBVieleck().ContainsLocal(0, 0), 0);
}

TEST(GeoArea, ContainsOnATiltedPlane) {
  // The plane x = 2, with u along y and v along z.
  CSBEbene plane(P(2, 0, 0), CSBVektor(0, 1, 0), CSBVektor(0, 0, 1));
  std::vector<CSBPunkt> corners{P(2, 0, 0), P(2, 2, 0), P(2, 2, 2), P(2, 0, 2)};
  CSBVieleck v(plane, corners);
  ASSERT_EQ(v.IsValid(), 1);
  EXPECT_EQ(v.Contains(P(2, 1, 1)), 1);
  EXPECT_EQ(v.Contains(P(2, 3, 1)), 0);
  // Its projection (2, 1, 1) is inside, so only the distance of 0.5 from the plane can refuse it.
  EXPECT_EQ(v.Contains(P(2.5, 1, 1)), 0);  // off the plane
  EXPECT_EQ(P(2, 1, 1).IsInside(v), 1);
  EXPECT_PT(v.GetVertex(2), P(2, 2, 2));
  EXPECT_PT(v.GetVertex(4), P(2, 0, 0));   // past the end: vertex 0
  EXPECT_PT(v.GetVertex(-1), P(2, 0, 0));  // before the start, too
  EXPECT_PT(v.GetCenter(), P(2, 1, 1));
  EXPECT_PT(CSBVieleck().GetVertex(3), P(0, 0, 0));
}

TEST(GeoArea, BoundaryIntersectionsAndCentre) {
  CSBVieleck sq = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  double t = -1;
  EXPECT_EQ(sq.IsOnBoundary(P(1, 0.25, 0), &t, 0), 1);
  // The parameter belongs to the edge that was hit: a quarter of the way from (1, 0) to (1, 1).
  EXPECT_NEAR(t, 0.25, 1e-12);
  EXPECT_EQ(sq.IsOnBoundary(P(0.5, 0.5, 0), &t, 0), 0);
  EXPECT_EQ(sq.IsOnBoundary(P(1, 0.25, 1), &t, 0), 0);

  std::vector<CSBPunkt> pts{P(9, 9, 9)};
  // The diagonal meets two edges at each corner, yet each corner is reported once, and the stale
  // (9, 9, 9) is gone from the list.
  ASSERT_EQ(sq.IntersectLine(CSBGerade(P(0, 0, 0), P(1, 1, 0)), pts), 2);
  EXPECT_PT(pts[0], P(0, 0, 0));
  EXPECT_PT(pts[1], P(1, 1, 0));
  ASSERT_EQ(sq.IntersectLine(CSBGerade(P(0, 0.5, 0), P(1, 0.5, 0)), pts), 2);
  // Points come in the order of the polygon's edges, not along the line: the edge at x = 1
  // precedes the one at x = 0 although the line runs the other way.
  EXPECT_PT(pts[0], P(1, 0.5, 0));
  EXPECT_PT(pts[1], P(0, 0.5, 0));
  EXPECT_EQ(sq.IntersectLine(CSBGerade(P(0, 5, 0), P(1, 5, 0)), pts), 0);
  EXPECT_TRUE(pts.empty());
  pts.assign(1, P(9, 9, 9));
  // A degenerate line is refused before the list is cleared, unlike a proper line that misses,
  // which leaves the list empty.
  EXPECT_EQ(sq.IntersectLine(g_NullLine(), pts), 0);
  EXPECT_EQ(pts.size(), 1u);  // untouched

  EXPECT_PT(sq.GetCenter(), P(0.5, 0.5, 0));
  EXPECT_PT(Poly({{0, 0}, {3, 0}, {0, 3}}).GetCenter(), P(1, 1, 0));
}

TEST(GeoArea, PlainAreaAnswersNothing) {
  CSBFlaeche f;
  std::vector<CSBPunkt> pts{P(1, 1, 1)};
  double t = 5;
  // Not empty, although it contains no point: emptiness here is no test for whether queries can
  // succeed.
  EXPECT_EQ(f.IsEmpty(), 0);
  EXPECT_EQ(f.Contains(P(0, 0, 0)), 0);
  EXPECT_EQ(f.IsOnBoundary(P(0, 0, 0), &t, 0), 0);
  EXPECT_EQ(f.IntersectLine(CSBGerade(P(0, 0, 0), P(1, 0, 0)), pts), 0);
  EXPECT_EQ(pts.size(), 1u);
  EXPECT_PT(f.GetCenter(), P(0, 0, 0));
}

TEST(GeoArea, CopiesRevalidate) {
  CSBVieleck a = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  CSBVieleck b(a);
  EXPECT_EQ(b.IsValid(), 1);
  EXPECT_EQ(b.GetVertexCount(), 4);
  CSBVieleck c;
  c = a;
  EXPECT_EQ(c.ContainsLocal(0.5, 0.5), 1);
  // Assigning an empty polygon must also drop the four vertices and the valid state held before.
  c = CSBVieleck();
  EXPECT_EQ(c.IsValid(), 0);
  EXPECT_EQ(c.GetVertexCount(), 0);
}
