// Polygons with arc edges.
#include <cmath>
#include <vector>

#include "geometry/tests/GeoTestUtil.h"

using geotest::kPi;
using geotest::P;

namespace {

// Vertices are given in the local coordinates of the plane. The fourth number of a vertex is the
// bulge of the edge that starts there, so the last vertex's bulge shapes nothing: n vertices make
// an open chain of n - 1 edges.
CSBPolygon Chain(const CSBEbene& plane, std::vector<CSBDPunkt> vertices) {
  CSBPolygon p(plane);
  p.m_Vertices = std::move(vertices);
  return p;
}

}  // namespace

TEST(GeoPolygon, SemicircleEdge) {
  // The bulge is the height of the arc over half the chord. Half the chord is 1 here, so bulge 1
  // gives height 1: a semicircle that runs counterclockwise from (0, 0) through (1, -1) to (2, 0).
  CSBPolygon p = Chain(g_PlaneXY(), {CSBDPunkt(0, 0, 0, 1.0), CSBDPunkt(2, 0, 0, 0.0)});
  CSBKreisbogen arc;
  ASSERT_EQ(p.GetEdgeArc(0, arc), 1);
  EXPECT_NEAR(arc.GetRadius(), 1.0, 1e-12);
  EXPECT_PT(arc.GetCenter(), P(1, 0, 0));
  EXPECT_PT(arc.GetStartPoint(), P(2, 0, 0));  // the arc starts at the end vertex
  EXPECT_PT(arc.GetPointAt(arc.GetSweep() / 2), P(1, -1, 0));
  EXPECT_NEAR(p.GetEdgeLength(0), kPi, 1e-12);
  // An arc edge reports 9, the type code of CSBKreisbogen. Index 1 is the last vertex, where no
  // edge starts, so it reports 0.
  EXPECT_EQ(p.GetEdgeType(0), 9);
  EXPECT_EQ(p.GetEdgeType(1), 0);
  EXPECT_EQ(p.GetEdgeCount(), 1);
  EXPECT_EQ(p.GetEdgeArc(1, arc), 0);
  EXPECT_EQ(p.GetEdgeArc(-1, arc), 0);

  // A negative bulge turns the other way.
  CSBPolygon q = Chain(g_PlaneXY(), {CSBDPunkt(0, 0, 0, -1.0), CSBDPunkt(2, 0, 0, 0.0)});
  CSBPunkt mid;
  ASSERT_EQ(q.GetEdgePoint(0, 0.5, mid), 1);
  EXPECT_PT(mid, P(1, 1, 0));
}

TEST(GeoPolygon, DrawingPoints) {
  CSBPolygon semi = Chain(g_PlaneXY(), {CSBDPunkt(0, 0, 0, 1.0), CSBDPunkt(2, 0, 0, 0.0)});
  std::vector<CSBPunkt> out{P(9, 9, 9)};
  // The 4 is the number of steps for a full turn. A semicircle takes two of them, which makes
  // three points.
  ASSERT_EQ(semi.GetDrawingPoints(out, 4), 3);
  ASSERT_EQ(out.size(), 4u);  // appended behind what was there
  EXPECT_PT(out[1], P(0, 0, 0));
  EXPECT_PT(out[2], P(1, -1, 0));
  EXPECT_PT(out[3], P(2, 0, 0));

  CSBPolygon straight =
      Chain(g_PlaneXY(), {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(1, 0, 0, 0), CSBDPunkt(1, 1, 0, 0)});
  out.clear();
  ASSERT_EQ(straight.GetDrawingPoints(out, 4), 3);
  EXPECT_PT(out[2], P(1, 1, 0));
  EXPECT_EQ(straight.GetEdgeCount(), 2);

  // Straight, arc, straight: the shared vertices appear once.
  CSBPolygon mixed = Chain(g_PlaneXY(), {CSBDPunkt(-1, 0, 0, 0), CSBDPunkt(0, 0, 0, 1.0), CSBDPunkt(2, 0, 0, 0),
                                       CSBDPunkt(3, 0, 0, 0)});
  out.clear();
  ASSERT_EQ(mixed.GetDrawingPoints(out, 4), 5);
  ASSERT_EQ(out.size(), 5u);
  const CSBPunkt want[] = {P(-1, 0, 0), P(0, 0, 0), P(1, -1, 0), P(2, 0, 0), P(3, 0, 0)};
  for (int i = 0; i < 5; ++i) EXPECT_PT(out[i], want[i]) << i;

  out.clear();
  // One vertex makes no edge, and a degenerate plane gives no global points. Both return 0 and
  // must append nothing.
  EXPECT_EQ(Chain(g_PlaneXY(), {CSBDPunkt(0, 0, 0, 0)}).GetDrawingPoints(out, 4), 0);
  EXPECT_EQ(Chain(g_NullPlane(), {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(1, 0, 0, 0)}).GetDrawingPoints(out, 4), 0);
  EXPECT_TRUE(out.empty());
}

TEST(GeoPolygon, EdgeRadius) {
  CSBPolygon p = Chain(g_PlaneXY(), {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(2, 0, 0, 0), CSBDPunkt(2, 0, 0, 0)});
  // The sign of the radius picks the side: a positive radius gives a negative bulge and the
  // reverse.
  ASSERT_EQ(p.SetEdgeRadius(0, 1.0), 1);
  EXPECT_NEAR(p.m_Vertices[0].value, -1.0, 1e-12);
  ASSERT_EQ(p.SetEdgeRadius(0, -2.0), 1);
  // With half chord 1 and radius 2 the arc's height is 2 - √(4 - 1), about 0.268, and the bulge is
  // that height over 1.
  EXPECT_NEAR(p.m_Vertices[0].value, 2.0 - std::sqrt(3.0), 1e-12);
  // A circle of radius 0.5 cannot span a chord of length 2. The expected 0.5 is the radius over
  // half the chord, so d in the formula is the half chord, 1.
  ASSERT_EQ(p.SetEdgeRadius(0, 0.5), 1);  // below half the chord: k = ρ / d
  EXPECT_NEAR(p.m_Vertices[0].value, -0.5, 1e-12);
  EXPECT_EQ(p.SetEdgeRadius(0, 1e-7), 0);
  EXPECT_EQ(p.SetEdgeRadius(1, 1.0), 0);  // a chord of length 0
  // Vertex 2 is the last one and starts no edge.
  EXPECT_EQ(p.SetEdgeRadius(2, 1.0), 0);
  EXPECT_EQ(p.GetEdgeType(1), 0);
  // The radius set is the radius the arc gets.
  ASSERT_EQ(p.SetEdgeRadius(0, -2.0), 1);
  CSBKreisbogen arc;
  ASSERT_EQ(p.GetEdgeArc(0, arc), 1);
  EXPECT_NEAR(arc.GetRadius(), 2.0, 1e-12);
}

TEST(GeoPolygon, EdgePointsAreGlobalForEveryEdge) {
  // A plane away from the global origin: straight and arc edges alike give
  // global points, and the fraction runs from the edge's start vertex.
  CSBEbene plane(0, P(10, 20, 5));
  // Local (x, y) maps to global (10 + x, 20 + y, 5). The arc's centre, local (1, 0), is therefore
  // (11, 20, 5), and its lowest point is (11, 19, 5).
  CSBPolygon p = Chain(plane, {CSBDPunkt(0, 0, 0, 1.0), CSBDPunkt(2, 0, 0, 0.0), CSBDPunkt(2, 3, 0, 0.0)});
  struct Case {
    int edge;
    double f;
    CSBPunkt want;
  } cases[] = {
      {0, 0.0, P(10, 20, 5)}, {0, 0.5, P(11, 19, 5)}, {0, 1.0, P(12, 20, 5)},
      {1, 0.0, P(12, 20, 5)}, {1, 0.5, P(12, 21.5, 5)}, {1, 1.0, P(12, 23, 5)},
  };
  for (const auto& c : cases) {
    CSBPunkt got;
    ASSERT_EQ(p.GetEdgePoint(c.edge, c.f, got), 1);
    EXPECT_PT_TOL(got, c.want, 1e-9) << c.edge << " " << c.f;
  }
  // Three vertices have edges 0 and 1 only. Asking for edge 2 returns 0 and leaves the output
  // point alone.
  CSBPunkt got(7, 7, 7);
  EXPECT_EQ(p.GetEdgePoint(2, 0.5, got), 0);
  EXPECT_PT(got, P(7, 7, 7));

  CSBKreisbogen arc;
  ASSERT_EQ(p.GetEdgeArc(0, arc), 1);
  EXPECT_NEAR(arc.GetRadius(), 1.0, 1e-9);
  EXPECT_PT_TOL(arc.GetCenter(), P(11, 20, 5), 1e-9);
  EXPECT_NEAR(p.GetEdgeLength(0), kPi, 1e-9);
  EXPECT_NEAR(p.GetEdgeLength(1), 3.0, 1e-12);
  std::vector<CSBPunkt> out;
  // Start, middle and end of the semicircle, then the end of the straight edge.
  ASSERT_EQ(p.GetDrawingPoints(out, 4), 4);
  EXPECT_PT_TOL(out[0], P(10, 20, 5), 1e-9);
  EXPECT_PT_TOL(out[1], P(11, 19, 5), 1e-9);
  EXPECT_PT_TOL(out[3], P(12, 23, 5), 1e-9);
}

TEST(GeoPolygon, ArcEdgeInATiltedPlane) {
  // The plane x = 3 through (3, 5, 5): u along y, v along z.
  CSBEbene plane(P(3, 5, 5), CSBVektor(0, 1, 0), CSBVektor(0, 0, 1));
  CSBPolygon p = Chain(plane, {CSBDPunkt(0, 0, 0, 1.0), CSBDPunkt(2, 0, 0, 0.0)});
  CSBKreisbogen arc;
  ASSERT_EQ(p.GetEdgeArc(0, arc), 1);
  // Local (1, 0) is one step along y from (3, 5, 5). The middle of the arc, local (1, -1), goes
  // one step down in z as well.
  EXPECT_PT_TOL(arc.GetCenter(), P(3, 6, 5), 1e-9);
  CSBPunkt mid;
  ASSERT_EQ(p.GetEdgePoint(0, 0.5, mid), 1);
  EXPECT_PT_TOL(mid, P(3, 6, 4), 1e-9);
  double d = 0;
  EXPECT_EQ(arc.GetDistance(mid, &d, nullptr), 1);
  EXPECT_NEAR(d, 0.0, 1e-9);
}

TEST(GeoPolygon, NearestEdgeAndExtension) {
  CSBPolygon chain =
      Chain(g_PlaneXY(), {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(1, 0, 0, 0), CSBDPunkt(1, 1, 0, 0)});
  CSBGerade out;
  // The point is 0.2 away from the first edge and 0.5 from the second. The next point is 0.6 and
  // 0.1 away, so the choice changes.
  ASSERT_EQ(chain.GetNearestEdge(P(0.5, 0.2, 0), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0, 0, 0));
  EXPECT_PT(out.GetEndPoint(), P(1, 0, 0));
  ASSERT_EQ(chain.GetNearestEdge(P(0.9, 0.6, 0), out), 1);
  EXPECT_PT(out.GetBasePoint(), P(1, 0, 0));
  // The perpendiculars from (2, 2) meet both edges' lines beyond their ends, so no edge is
  // reported.
  EXPECT_EQ(chain.GetNearestEdge(P(2, 2, 0), out), 0);

  // End 1 extends the line forward from its end point, and the result is just the added piece,
  // from there to the chain. End 0 extends backwards from the base point, where nothing is hit.
  ASSERT_EQ(chain.GetExtension(CSBGerade(P(0.5, 0.5, 0), P(0.6, 0.5, 0)), 1, out), 1);
  EXPECT_PT(out.GetBasePoint(), P(0.6, 0.5, 0));
  EXPECT_PT(out.GetEndPoint(), P(1, 0.5, 0));
  EXPECT_EQ(chain.GetExtension(CSBGerade(P(0.5, 0.5, 0), P(0.6, 0.5, 0)), 0, out), 0);
  EXPECT_EQ(chain.GetExtension(g_NullLine(), 1, out), 0);

  // The shorter of two candidates wins, also against an arc edge.
  CSBPolygon withArc = Chain(g_PlaneXY(), {CSBDPunkt(3, -1, 0, 0), CSBDPunkt(3, 1, 0, 0), CSBDPunkt(2, 3, 0, 0),
                                         CSBDPunkt(2, -3, 0, 1.0), CSBDPunkt(2, 3, 0, 0)});
  // Edge 3 runs from (2, -3) to (2, 3) as a semicircle through (5, 0).
  ASSERT_EQ(withArc.GetExtension(CSBGerade(P(0, 0, 0), P(1, 0, 0)), 1, out), 1);
  // Ahead of (1, 0) lie hits at x = 3 (edge 0), x = 2 (edge 2) and x = 5 (the arc). The nearest
  // wins, whatever the order of the edges.
  EXPECT_PT_TOL(out.GetEndPoint(), P(2, 0, 0), 1e-9);
  CSBPolygon onlyArc = Chain(g_PlaneXY(), {CSBDPunkt(2, -3, 0, 1.0), CSBDPunkt(2, 3, 0, 0)});
  // The line ends inside the circle around (2, 0) with radius 3, so the arc is met at x = 5.
  ASSERT_EQ(onlyArc.GetExtension(CSBGerade(P(2, 0, 0), P(3, 0, 0)), 1, out), 1);
  EXPECT_PT_TOL(out.GetEndPoint(), P(5, 0, 0), 1e-9);
}

TEST(GeoPolygon, CopiesAndConstructors) {
  CSBPolygon a(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0));
  a.m_Vertices.emplace_back(0, 0, 0, 0.5);
  CSBPolygon b(a);
  EXPECT_EQ(b.GetTypeCode(), 7);
  ASSERT_EQ(b.m_Vertices.size(), 1u);
  EXPECT_EQ(b.m_Vertices[0].value, 0.5);
  // c starts on another plane and without vertices, so the checks show that assignment replaces
  // both.
  CSBPolygon c(2, P(1, 0, 0));
  c = a;
  EXPECT_PT(c.GetAxisV(), P(0, 1, 0));
  EXPECT_EQ(c.m_Vertices.size(), 1u);
  EXPECT_EQ(CSBPolygon().GetEdgeCount(), 0);
  // Here the last two arguments are directions; in the constructor at the top of this test they
  // are points of the plane.
  EXPECT_EQ(CSBPolygon(P(0, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 0, 1)).IsDegenerate(), false);
}
