// The triangulator on generated polygons: every promise of a triangulation
// for convex, comb, star, spiral, straight-run and keyhole polygons in both
// turning senses and on tilted planes, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/plot/tests/PolygonShapes.h"
#include "platform/plot/Triangulator.h"

using namespace pile::plot;
using namespace pile::plot::shapes;

namespace {

struct Shape {
  const char* name;
  std::vector<Pt> points;
  double area;  // 0: not known in closed form
};

// Mirrored top to bottom, still turning the same way.
std::vector<Pt> Upside(std::vector<Pt> p) {
  for (Pt& q : p) q[1] = -q[1];
  return Reversed(p);
}

std::vector<Shape> Shapes() {
  return {
      {"triangle", {{0, 0}, {3, 0}, {0, 4}}, 6.0},
      {"convex", Convex(200, 1), 0.0},
      {"comb", Comb(202), 200 * 1.0 + 100 * 9.0 - 0.5},  // a strip 1 high, 100 teeth, the first cut
      {"hanging comb", Upside(Comb(202)), 200 * 1.0 + 100 * 9.0 - 0.5},
      {"star", Star(300, 2), 0.0},
      {"spiral", Spiral(400, 3.0), 0.0},
      {"runs", LWithRuns(7), 40 * 10 + 10 * 20},
      {"keyhole", Keyhole(1), KeyholeArea(1)},
      {"keyholes", Keyhole(5), KeyholeArea(5)},
  };
}

double Area(const std::vector<float>& t) {
  Sum s;
  for (size_t i = 0; i < t.size(); i += 9) {
    const double ax = t[i + 3] - t[i], ay = t[i + 4] - t[i + 1], az = t[i + 5] - t[i + 2];
    const double bx = t[i + 6] - t[i], by = t[i + 7] - t[i + 1], bz = t[i + 8] - t[i + 2];
    s.Add(std::hypot(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx) / 2.0);
  }
  return s.Value();
}

}  // namespace

TEST(Triangulator, GeneratedPolygonsInBothSensesAndOnTiltedPlanes) {
  const Plane planes[] = {FlatPlane(), TiltedPlane(0.3, 0.2), TiltedPlane(1.2, 1.4), TiltedPlane(2.5, -0.7)};
  for (const Shape& shape : Shapes())
    for (const bool reverse : {false, true})
      for (size_t p = 0; p < std::size(planes); ++p) {
        const std::vector<float> xyz = Embed(reverse ? Reversed(shape.points) : shape.points, planes[p]);
        const int n = static_cast<int>(xyz.size() / 3);
        const std::vector<float> t = Triangulate(xyz.data(), n);
        const std::string at = std::string(shape.name) + (reverse ? " reversed" : "") + " on plane " + std::to_string(p);
        ASSERT_FALSE(t.empty()) << at;
        EXPECT_EQ(CheckTriangulation(xyz.data(), n, t, 1e-9, true), "") << at;
        if (shape.area > 0.0) {
          EXPECT_NEAR(Area(t), shape.area, 1e-4 * shape.area) << at;
        }
      }
}

TEST(Triangulator, ClosingPointAndRepeatsAreDroppedNotCounted) {
  // An L of area 3, closed by its first point, one point given twice.
  const float l[24] = {0, 0, 0, 2, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0};
  const auto t = Triangulate(l, 8);
  EXPECT_EQ(t.size(), 4u * 9u);
  EXPECT_EQ(CheckTriangulation(l, 8, t, 1e-12, true), "");
}

TEST(Triangulator, RepeatsInThePlaneOfProjectionAreDroppedToo) {
  // A square in z = 0 with a corner lifted twice above itself: the lifted
  // points repeat their corner in the plane, and no flat triangle may join
  // them. Also with points far apart in size (subnormal beside 1000).
  const float lifted[18] = {0, 0, 0, 4, 0, 0, 4, 0, 0.001f, 4, 0, 0.002f, 4, 4, 0, 0, 4, 0};
  auto t = Triangulate(lifted, 6);
  EXPECT_EQ(t.size(), 2u * 9u);
  EXPECT_EQ(CheckTriangulation(lifted, 6, t, 1e-12, true), "");
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float apart[12] = {1000, 0, 0, tiny, 0, 0, 3.6e-43f, 6.2e-42f, 1000, 6.6e-39f, -49.5f, 3.3f};
  t = Triangulate(apart, 4);
  EXPECT_EQ(t.size(), 9u);
  EXPECT_EQ(CheckTriangulation(apart, 4, t, 1e-12, false), "");
}

TEST(Triangulator, RandomStarsWithRunsAndRepeats) {
  // Points on a coarse grid: many exactly straight runs and exact ties.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int n = 3 + static_cast<int>(random() % 60);
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * std::numbers::pi * i / n;
      const double r = 2.0 + static_cast<double>(random() % 6);
      p.push_back({std::round(r * std::cos(a) * 4.0), std::round(r * std::sin(a) * 4.0)});
    }
    const std::vector<float> xyz = Embed(round % 2 ? Reversed(p) : p, FlatPlane());
    const int m = static_cast<int>(xyz.size() / 3);
    const std::vector<float> t = Triangulate(xyz.data(), m);
    // Rounding may fold a point back onto the outline: then a refusal is right.
    EXPECT_EQ(CheckTriangulation(xyz.data(), m, t, 1e-12, true), "") << "round " << round;
  }
}

TEST(Triangulator, ThousandsOfEdgesAcrossTheSweepLine) {
  // A random star crosses a level line at up to a tenth of its points, so
  // the sweep holds hundreds of edges side by side and takes them in and
  // out all over that row; the largest star has more points than a thread
  // keeps arrays for, and its status other blocks. Each is triangulated,
  // and refused once one point is thrown across the middle, which makes
  // its two edges leave the star through the far side.
  const struct Case {
    int n;
    unsigned seed;
  } cases[] = {{2000, 3}, {5000, 4}, {5000, 5}, {150000, 6}};
  for (const Case& c : cases)
    for (const bool reverse : {false, true}) {
      const std::vector<Pt> star = Star(c.n, c.seed);
      std::vector<float> xyz = Embed(reverse ? Reversed(star) : star, TiltedPlane(0.3, 0.2));
      const std::string at = std::to_string(c.n) + " points, seed " + std::to_string(c.seed) + (reverse ? " reversed" : "");
      const std::vector<float> t = Triangulate(xyz.data(), c.n);
      ASSERT_FALSE(t.empty()) << at;
      EXPECT_EQ(CheckTriangulation(xyz.data(), c.n, t, 1e-9, false), "") << at;
      for (const int i : {c.n / 8, c.n / 2 + 7}) {
        std::vector<Pt> thrown = star;
        const double r = std::hypot(star[i][0], star[i][1]);
        thrown[i] = {-150.0 * star[i][0] / r, -150.0 * star[i][1] / r};
        xyz = Embed(reverse ? Reversed(thrown) : thrown, TiltedPlane(0.3, 0.2));
        EXPECT_TRUE(Triangulate(xyz.data(), c.n).empty()) << at << ", point " << i << " thrown";
      }
    }
  // A comb of 2000 teeth holds them all in the sweep at once.
  const std::vector<float> comb = Embed(Comb(4002), FlatPlane());
  const std::vector<float> t = Triangulate(comb.data(), 4002);
  EXPECT_FALSE(t.empty());
  EXPECT_EQ(CheckTriangulation(comb.data(), 4002, t, 1e-9, false), "");
}

// A strip 1 high with `merlons` blocks of 1 x 1 on top, one gap wide
// apart, the top outline given from east to west: the merlons' tops and
// the gaps' floors are runs of points at one height joined by level edges.
std::vector<Pt> Battlement(int merlons) {
  std::vector<Pt> p{{0.0, 0.0}, {2.0 * merlons, 0.0}};
  for (int k = merlons - 1; k >= 0; --k) {
    const double x = 2.0 * k;
    p.insert(p.end(), {{x + 2.0, 2.0}, {x + 1.0, 2.0}, {x + 1.0, 1.0}, {x, 1.0}});
  }
  return p;
}

TEST(Triangulator, PointsOfOneHeightTakeTheirSweepOrderFromLeftToRight) {
  // The sweep order sorts by height first and then each run of one height
  // from west to east; a level edge taken from its east end first would be
  // upside down. Runs shorter and longer than those sorted apart, upright,
  // hanging and turned the other way (which mirrors them in the sweep's
  // plane); the outline also starts half-way along, so that the input
  // order of a run runs west and then jumps east.
  for (const int merlons : {40, 75, 250})
    for (const int form : {0, 1, 2}) {
      std::vector<Pt> wall = Battlement(merlons);
      std::rotate(wall.begin(), wall.begin() + 2 + 2 * merlons, wall.end());
      const std::vector<Pt> shape = form == 0 ? wall : form == 1 ? Upside(wall) : Reversed(wall);
      const int n = static_cast<int>(shape.size());
      const std::vector<float> xyz = Embed(shape, FlatPlane());
      const std::vector<float> t = Triangulate(xyz.data(), n);
      const std::string at = std::to_string(n) + " points, form " + std::to_string(form);
      ASSERT_EQ(t.size(), 9u * (n - 2)) << at;
      EXPECT_EQ(CheckTriangulation(xyz.data(), n, t, 1e-9, false), "") << at;
      EXPECT_NEAR(Area(t), 3.0 * merlons, 1e-9 * merlons) << at;
    }
}

TEST(Triangulator, EveryCallStartsAfreshInItsThread) {
  // A thread keeps its working memory from call to call: whatever a call
  // leaves there (a refusal halfway through the sweep, keyhole offsets, a
  // larger polygon) must not change the next one's triangles, and two
  // threads must not share it.
  const std::vector<float> star = Embed(Star(3000, 11), FlatPlane());
  const std::vector<float> alone = Triangulate(star.data(), 3000);
  ASSERT_FALSE(alone.empty());
  std::vector<Pt> crossing = Star(5000, 12);
  const double r = std::hypot(crossing[100][0], crossing[100][1]);
  crossing[100] = {-150.0 * crossing[100][0] / r, -150.0 * crossing[100][1] / r};
  const std::vector<float> refused = Embed(crossing, FlatPlane());
  const std::vector<float> keyholes = Embed(Keyhole(5), FlatPlane());
  const std::vector<float> larger = Embed(Star(6000, 13), FlatPlane());
  for (const std::vector<float>* before : {&refused, &keyholes, &larger}) {
    Triangulate(before->data(), static_cast<int>(before->size() / 3));
    EXPECT_EQ(Triangulate(star.data(), 3000), alone);
  }
  EXPECT_TRUE(Triangulate(refused.data(), 5000).empty());
  std::vector<float> fromThreads[2];
  {
    std::thread a([&] {
      for (int i = 0; i < 20; ++i) fromThreads[0] = Triangulate(star.data(), 3000);
    });
    std::thread b([&] {
      for (int i = 0; i < 20; ++i) fromThreads[1] = Triangulate(larger.data(), 6000);
    });
    a.join();
    b.join();
  }
  EXPECT_EQ(fromThreads[0], alone);
  EXPECT_EQ(fromThreads[1], Triangulate(larger.data(), 6000));
}

TEST(Triangulator, RefusedPolygons) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct Case {
    const char* name;
    std::vector<float> xyz;
  } cases[] = {
      {"two points", {0, 0, 0, 1, 0, 0}},
      {"all on a line", {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
      {"back and forth", {0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0}},
      {"a spike", {0, 0, 0, 4, 0, 0, 4, 4, 0, 2, 4, 0, 5, 4, 0, 0, 4, 0}},
      {"a bow tie", {0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0}},
      {"a pinch", {1, 1, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0, 2, 2, 0, 0, 2, 0}},
      {"a point on an edge", {0, 0, 0, 4, 0, 0, 4, 4, 0, 2, 0, 0, 0, 4, 0}},
      {"an edge twice", {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0}},
      {"NaN", {0, 0, 0, 1, 0, nan, 0, 1, 0}},
      {"infinity", {0, 0, 0, inf, 0, 0, 0, 1, 0}},
      {"minus infinity", {0, 0, 0, 1, 0, 0, 0, -inf, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Triangulate(c.xyz.data(), static_cast<int>(c.xyz.size() / 3)).empty()) << c.name;
  }
  const float one[3] = {0, 0, 0};
  for (const int n : {0, -1, kMaxTriangulationPoints + 1}) EXPECT_TRUE(Triangulate(one, n).empty()) << n;
  EXPECT_TRUE(Triangulate(nullptr, 3).empty());

  // One crossing among 10 000 points: two neighbours of a circle swapped.
  std::vector<Pt> circle;
  for (int i = 0; i < 10000; ++i)
    circle.push_back({100 * std::cos(2 * std::numbers::pi * i / 10000), 100 * std::sin(2 * std::numbers::pi * i / 10000)});
  std::vector<float> xyz = Embed(circle, TiltedPlane(0.4, 0.9));
  ASSERT_FALSE(Triangulate(xyz.data(), 10000).empty());
  std::swap_ranges(xyz.begin() + 3 * 5000, xyz.begin() + 3 * 5001, xyz.begin() + 3 * 5001);
  EXPECT_TRUE(Triangulate(xyz.data(), 10000).empty());

  // A self-crossing polygon of 100 000 points (a star of 3 turns) ends quickly.
  std::vector<Pt> star;
  for (int i = 0; i < 100000; ++i) {
    const double a = 6 * std::numbers::pi * i / 100000;
    star.push_back({100 * std::cos(a) * (1 + 0.3 * std::cos(7 * a)), 100 * std::sin(a)});
  }
  xyz = Embed(star, FlatPlane());
  EXPECT_TRUE(Triangulate(xyz.data(), 100000).empty());
}

TEST(Triangulator, OrientationIsExactForFloats) {
  // Floats of 24-bit mantissas between 2^-12 and 2^12 are integers after
  // scaling by 2^36, small enough for exact 128-bit products. The third
  // point is put on the line through the first two and rounded: the
  // determinant is tiny beside its products.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> mantissa(-(1 << 23), (1 << 23)), exponent(-35, -12);
  auto value = [&] { return static_cast<float>(std::ldexp(mantissa(random), exponent(random))); };
  auto scaled = [](float f) { return static_cast<__int128>(std::ldexp(static_cast<double>(f), 36)); };
  for (int round = 0; round < 20000; ++round) {
    const float ax = value(), ay = value(), bx = value(), by = value();
    const double t = std::uniform_real_distribution<double>(-2.0, 3.0)(random);
    const float cx = static_cast<float>(ax + t * (double(bx) - ax)), cy = static_cast<float>(ay + t * (double(by) - ay));
    const auto whole = [](float f) { return std::ldexp(double(f), 36) == std::trunc(std::ldexp(double(f), 36)); };
    if (!whole(cx) || !whole(cy)) continue;  // finer than the scale
    const __int128 det = (scaled(ax) - scaled(cx)) * (scaled(by) - scaled(cy)) -
                         (scaled(ay) - scaled(cy)) * (scaled(bx) - scaled(cx));
    const int exact = det > 0 ? 1 : det < 0 ? -1 : 0;
    ASSERT_EQ(Orientation(ax, ay, bx, by, cx, cy), exact) << round;
    ASSERT_EQ(Orientation(bx, by, ax, ay, cx, cy), -exact) << round;
  }
  EXPECT_EQ(Orientation(0.1f, 0.2f, 0.3f, 0.6f, 0.7f, 1.4f), 0);  // on y = 2x, exactly
}
