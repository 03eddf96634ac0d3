// The triangulator against two maintained ones on the same polygons: GLU's
// tessellator and CGAL's constrained Delaunay triangulation (both here
// only, never in the product). Four shapes (random star, noisy circle,
// comb, disc with ten holes) of 100 to 100 000 points; the counter
// "s_per_vertex" is the time per point ("n": nanoseconds). Every output's
// area is checked against the polygon's before it counts.
//
// Goals, printed at the end from the same run: our time per point at most
// 2x apart over the sizes, per shape; at 100 000 points at least as fast as
// CGAL (its time over ours at least 1).
//
// Every benchmark runs 5 times, the runs of all of them shuffled over the
// whole program's time, and the fastest of the 5 stands for it: a machine
// that slows down for minutes (a shared or virtual one) then slows some
// runs of every size instead of all runs of some sizes, and the ratios over
// the sizes stay those of the code. The summary gives the median of the 5
// beside the fastest. Flags given on the command line come after these and
// win.
//
// Each of those runs triangulates one polygon again and again, so at small
// sizes the processor learns every branch the sweep takes and keeps the
// polygon in its nearest cache; and ours runs with warm working arrays:
// each thread keeps them from one call to the next (up to 131 072 points,
// every size here), so no timed call pays for fresh memory, as the first
// call of a program does. For comparison, ours also runs on 64
// different stars in turn per size ("star, 64 in turn"), where it can do
// neither; that series has no goal of its own.
//
// The noisy circle moves its points by up to 0.2 at every size while they
// come closer together: at 100 points 2 % of them are highest or lowest
// among their neighbours (the points that open or close edges in the
// sweep status), at 100 000 points 64 %, as on the star at every size. Its
// figures over the sizes compare a nearly convex polygon with a jagged one.
//
// The three get the same float points in the plane z = 0. Ours takes the
// holes as the renderer passes them (one outline with keyhole bridges),
// the libraries as separate rings (their own form of a polygon with holes).
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/plot/tests/PolygonShapes.h"
#include "platform/plot/Triangulator.h"

namespace {

using namespace pile::plot::shapes;

enum Kind { kStar, kNoisyCircle, kComb, kHoles, kKinds };
const char* const kKindNames[] = {"star", "noisy circle", "comb", "10 holes"};
const int kSizes[] = {100, 1000, 10000, 100000};

// A polygon as the three are given it: rings of float points (the outline
// counter-clockwise, holes clockwise) and, for ours, the one outline with
// bridges as 3D points.
struct Polygon {
  std::vector<std::vector<float>> rings;  // x, y per point
  std::vector<float> xyz;                 // ours
  int points = 0;                         // distinct points
  double area = 0.0;
};

std::vector<float> Floats(const std::vector<Pt>& p) {
  std::vector<float> out;
  for (const Pt& q : p) out.insert(out.end(), {static_cast<float>(q[0]), static_cast<float>(q[1])});
  return out;
}

// The polygon of the given rings, the outline first.
Polygon MakePolygon(const std::vector<std::vector<Pt>>& rings) {
  Polygon poly;
  const std::vector<Pt> outline = rings.size() > 1 ? Keyholed(rings) : rings[0];
  for (const std::vector<Pt>& r : rings) poly.rings.push_back(Floats(r));
  const std::vector<float> flat = Floats(outline);
  for (size_t i = 0; i < flat.size(); i += 2) poly.xyz.insert(poly.xyz.end(), {flat[i], flat[i + 1], 0.0f});
  // Twice the area of the float rings, compensated.
  Sum twice;
  for (const std::vector<float>& r : poly.rings) {
    const size_t m = r.size() / 2;
    poly.points += static_cast<int>(m);
    for (size_t i = 0; i < m; ++i) {
      const size_t j = (i + 1) % m;
      twice.Add(double(r[2 * i]) * r[2 * j + 1]);
      twice.Add(-double(r[2 * j]) * r[2 * i + 1]);
    }
  }
  poly.area = 0.5 * twice.Value();
  return poly;
}

const Polygon& Shape(Kind kind, int n) {
  static std::map<std::pair<int, int>, Polygon> cache;
  Polygon& poly = cache[{kind, n}];
  if (!poly.rings.empty()) return poly;
  switch (kind) {
    case kStar: poly = MakePolygon({Star(n, 9)}); break;
    case kNoisyCircle: poly = MakePolygon({NoisyCircle(n, 5)}); break;
    case kComb: poly = MakePolygon({Comb(n)}); break;
    default: poly = MakePolygon(DiscWithHoles(n, 10)); break;
  }
  return poly;
}

// The area of triangles given as x, y per corner (any turn counts as
// positive: a triangle turned the wrong way shows as too much area).
double TrianglesArea(const std::vector<float>& xy) {
  Sum area;
  for (size_t i = 0; i + 6 <= xy.size(); i += 6) {
    const double ax = xy[i], ay = xy[i + 1], bx = xy[i + 2], by = xy[i + 3], cx = xy[i + 4], cy = xy[i + 5];
    area.Add(0.5 * std::abs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)));
  }
  return area.Value();
}

// --- The three triangulators, each to x, y per corner ------------------------------------

// Ours gives x, y, z per corner; z (0) is dropped after the timing.
std::vector<float> Ours(const Polygon& poly) {
  return pile::plot::Triangulate(poly.xyz.data(), static_cast<int>(poly.xyz.size() / 3));
}

std::vector<float> DropZ(const std::vector<float>& t) {
  std::vector<float> xy;
  xy.reserve(t.size() / 3 * 2);
  for (size_t i = 0; i < t.size(); i += 3) xy.insert(xy.end(), {t[i], t[i + 1]});
  return xy;
}

struct GluRun {
  std::vector<float> xy;
  bool failed = false;
};

void GLAPIENTRY GluVertex(void* vertex, void* data) {
  const float* p = static_cast<const float*>(vertex);
  static_cast<GluRun*>(data)->xy.insert(static_cast<GluRun*>(data)->xy.end(), {p[0], p[1]});
}
void GLAPIENTRY GluBegin(GLenum, void*) {}
// With an edge flag callback the tessellator gives triangles only.
void GLAPIENTRY GluEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY GluError(GLenum, void* data) { static_cast<GluRun*>(data)->failed = true; }
// A new point where edges cross: none of these polygons has one.
void GLAPIENTRY GluCombine(GLdouble[3], void*[4], GLfloat[4], void** out, void* data) {
  static_cast<GluRun*>(data)->failed = true;
  *out = nullptr;
}

std::vector<float> Glu(const Polygon& poly) {
  GluRun run;
  size_t total = 0;
  for (const std::vector<float>& r : poly.rings) total += r.size() / 2;
  std::vector<GLdouble> coords(3 * total);
  GLUtesselator* tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(GluBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(GluVertex));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(GluEdgeFlag));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(GluError));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(GluCombine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessBeginPolygon(tess, &run);
  size_t k = 0;
  for (const std::vector<float>& r : poly.rings) {
    gluTessBeginContour(tess);
    for (size_t i = 0; i < r.size(); i += 2, ++k) {
      coords[3 * k] = r[i], coords[3 * k + 1] = r[i + 1], coords[3 * k + 2] = 0.0;
      gluTessVertex(tess, &coords[3 * k], const_cast<float*>(&r[i]));
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  if (run.failed) run.xy.clear();
  return run.xy;
}

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
struct FaceInfo {
  int nesting = -1;
};
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds>;

// The faces inside: nesting levels counted across constraints from the
// infinite face, odd ones inside (the library's usual domain marking).
void MarkDomains(Cdt& cdt) {
  std::vector<Cdt::Face_handle> queue;
  std::vector<Cdt::Edge> border;
  const auto flood = [&](Cdt::Face_handle start, int level) {
    if (start->info().nesting != -1) return;
    queue.assign(1, start);
    while (!queue.empty()) {
      const Cdt::Face_handle f = queue.back();
      queue.pop_back();
      if (f->info().nesting != -1) continue;
      f->info().nesting = level;
      for (int i = 0; i < 3; ++i) {
        const Cdt::Face_handle n = f->neighbor(i);
        if (n->info().nesting != -1) continue;
        if (cdt.is_constrained(Cdt::Edge(f, i)))
          border.emplace_back(f, i);
        else
          queue.push_back(n);
      }
    }
  };
  flood(cdt.infinite_face(), 0);
  while (!border.empty()) {
    const Cdt::Edge e = border.back();
    border.pop_back();
    const Cdt::Face_handle n = e.first->neighbor(e.second);
    if (n->info().nesting == -1) flood(n, e.first->info().nesting + 1);
  }
}

std::vector<float> Cgal(const Polygon& poly) {
  std::vector<K::Point_2> points;
  std::vector<std::pair<std::size_t, std::size_t>> segments;
  for (const std::vector<float>& r : poly.rings) {
    const size_t first = points.size(), m = r.size() / 2;
    for (size_t i = 0; i < m; ++i) {
      points.emplace_back(r[2 * i], r[2 * i + 1]);
      segments.emplace_back(first + i, first + (i + 1) % m);
    }
  }
  Cdt cdt;
  // Points and segments together: the library sorts the points spatially.
  cdt.insert_constraints(points.begin(), points.end(), segments.begin(), segments.end());
  MarkDomains(cdt);
  std::vector<float> xy;
  xy.reserve(6 * points.size());
  for (const Cdt::Face_handle f : cdt.finite_face_handles())
    if (f->info().nesting % 2 == 1)
      for (int i = 0; i < 3; ++i) {
        const K::Point_2& p = f->vertex(i)->point();
        xy.insert(xy.end(), {static_cast<float>(p.x()), static_cast<float>(p.y())});
      }
  return xy;
}

// --- Runs ----------------------------------------------------------------------------------

constexpr int kStarsInTurn = 64;

enum Impl { kOurs, kGlu, kCgal, kImpls };
const char* const kImplNames[] = {"ours", "GLU", "CGAL"};

struct Key {
  int impl, kind, n;
};
std::map<std::string, Key> g_Keys;
std::map<std::string, int> g_InTurn;  // the stars-in-turn runs' names, with their sizes

// Empty when the triangles (x, y per corner) cover the polygon: n - 2
// triangles for n points, plus 2 per hole, and the polygon's area.
std::string WrongTriangles(const Polygon& poly, const std::vector<float>& xy) {
  const size_t triangles = static_cast<size_t>(poly.points - 2 + 2 * (static_cast<int>(poly.rings.size()) - 1));
  const double area = TrianglesArea(xy);
  if (xy.size() == 6 * triangles && std::abs(area - poly.area) <= 1e-9 * poly.area) return {};
  return "wrong triangles: " + std::to_string(xy.size() / 6) + " of " + std::to_string(triangles) + ", area " +
         std::to_string(area) + " of " + std::to_string(poly.area);
}

// The time per point, as the counter "s_per_vertex".
void PerVertex(benchmark::State& state, int points) {
  state.counters["s_per_vertex"] = benchmark::Counter(
      static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Run(benchmark::State& state, Impl impl, Kind kind, int n) {
  const Polygon& poly = Shape(kind, n);
  std::vector<float> xy;
  for (auto _ : state) {
    try {
      xy = impl == kOurs ? Ours(poly) : impl == kGlu ? Glu(poly) : Cgal(poly);
    } catch (const std::exception&) {
      xy.clear();
    }
    benchmark::DoNotOptimize(xy.data());
  }
  if (impl == kOurs) xy = DropZ(xy);
  if (const std::string wrong = WrongTriangles(poly, xy); !wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  state.SetLabel(kKindNames[kind]);
  PerVertex(state, poly.points);
}

// Ours on kStarsInTurn different stars of n points, one after another;
// the stars made and every output checked once per size, before the
// first timing (the repetitions share them).
void RunStarsInTurn(benchmark::State& state, int n) {
  struct Stars {
    std::vector<Polygon> polygons;
    std::string wrong;  // the first star triangulated wrongly, empty for none
  };
  static std::map<int, Stars> cache;
  Stars& made = cache[n];
  if (made.polygons.empty())
    for (int k = 0; k < kStarsInTurn; ++k) {
      made.polygons.push_back(MakePolygon({Star(n, 100 + k)}));
      const std::string wrong = WrongTriangles(made.polygons.back(), DropZ(Ours(made.polygons.back())));
      if (made.wrong.empty() && !wrong.empty()) made.wrong = "star " + std::to_string(k) + ": " + wrong;
    }
  if (!made.wrong.empty()) {
    state.SkipWithError(made.wrong.c_str());
    return;
  }
  const std::vector<Polygon>& stars = made.polygons;
  int next = 0;
  for (auto _ : state) {
    std::vector<float> t = Ours(stars[next]);
    benchmark::DoNotOptimize(t.data());
    next = (next + 1) % kStarsInTurn;
  }
  state.SetLabel("star, 64 in turn");
  PerVertex(state, n);
}

// Prints the runs, then per shape our time per point by size, its spread
// and, at each size, the libraries' times over ours.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // With repetitions, the fastest stands for them; the median is shown beside it.
      if (r.error_occurred || r.run_type != Run::RT_Aggregate) continue;
      const bool fastest = r.aggregate_name == "min";
      if (!fastest && r.aggregate_name != "median") continue;
      const auto inTurn = g_InTurn.find(r.run_name.function_name);
      if (inTurn != g_InTurn.end() && fastest) inTurnPerVertex[inTurn->second] = r.counters.at("s_per_vertex").value;
      const auto key = g_Keys.find(r.run_name.function_name);
      if (key == g_Keys.end()) continue;
      const Key& k = key->second;
      (fastest ? perVertex : medianPerVertex)[{k.impl, k.kind, k.n}] = r.counters.at("s_per_vertex").value;
    }
  }
  void Summary() const {
    std::printf("\nper point in ns, the fastest of the repetitions and their median; libraries as their time\n"
                "over ours, of the fastest (goal: CGAL at 100000 at least 1) and of the medians; ours with warm\n"
                "working arrays\n");
    std::printf("%-13s %7s %9s %10s %9s %9s %14s\n", "shape", "n", "ours", "ours (med)", "GLU/ours", "CGAL/ours",
                "CGAL/ours (med)");
    for (int kind = 0; kind < kKinds; ++kind) {
      double lo = 0.0, hi = 0.0;
      for (const int n : kSizes) {
        const auto ours = perVertex.find({kOurs, kind, n});
        if (ours == perVertex.end()) continue;
        const double v = ours->second;
        lo = lo == 0.0 ? v : std::min(lo, v);
        hi = std::max(hi, v);
        const auto over = [&](int impl) {
          const auto it = perVertex.find({impl, kind, n});
          return it == perVertex.end() ? 0.0 : it->second / v;
        };
        const auto median = [&](int impl) {
          const auto it = medianPerVertex.find({impl, kind, n});
          return it == medianPerVertex.end() ? 0.0 : it->second;
        };
        const double cgalOfMedians = median(kOurs) > 0.0 ? median(kCgal) / median(kOurs) : 0.0;
        std::printf("%-13s %7d %9.1f %10.1f %9.2f %9.2f %14.2f\n", kKindNames[kind], n, v * 1e9, median(kOurs) * 1e9,
                    over(kGlu), over(kCgal), cgalOfMedians);
      }
      if (lo > 0.0)
        std::printf("%-13s per point, largest over smallest: %.2f (goal: at most 2)\n", kKindNames[kind], hi / lo);
    }
    if (inTurnPerVertex.empty()) return;
    double lo = 0.0, hi = 0.0;
    std::printf("star, %d in turn (no goal): ours per point in ns", kStarsInTurn);
    for (const auto& [n, v] : inTurnPerVertex) {
      std::printf("  %d: %.1f", n, v * 1e9);
      lo = lo == 0.0 ? v : std::min(lo, v);
      hi = std::max(hi, v);
    }
    std::printf("; largest over smallest: %.2f\n", hi / lo);
  }

 private:
  std::map<std::array<int, 3>, double> perVertex, medianPerVertex;
  std::map<int, double> inTurnPerVertex;  // by size
};

// The statistic "min" over a benchmark's repetitions.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  // Interleaved: per shape and size the three one after another.
  for (int kind = 0; kind < kKinds; ++kind)
    for (const int n : kSizes)
      for (int impl = 0; impl < kImpls; ++impl) {
        const std::string name = std::string("Triangulate/") + kImplNames[impl] + "/" +
                                 (kind == kNoisyCircle ? "noisy_circle" : kind == kHoles ? "holes" : kKindNames[kind]) +
                                 "/" + std::to_string(n);
        g_Keys[name] = Key{impl, kind, n};
        benchmark::RegisterBenchmark(name.c_str(), Run, static_cast<Impl>(impl), static_cast<Kind>(kind), n)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", Fastest);
      }
  for (const int n : kSizes) {
    const std::string name = "Triangulate/ours/stars_in_turn/" + std::to_string(n);
    g_InTurn[name] = n;
    benchmark::RegisterBenchmark(name.c_str(), RunStarsInTurn, n)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", Fastest);
  }
  std::vector<char*> args{argv[0]};
  char repetitions[] = "--benchmark_repetitions=5", shuffled[] = "--benchmark_enable_random_interleaving=true",
       each[] = "--benchmark_min_time=0.1", aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.end(), {repetitions, shuffled, each, aggregates});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
