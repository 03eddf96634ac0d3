// Depth-buffer rasterisation of the 3D scene, element by element in the
// scene's order: opaque faces, translucent faces back to front (tested
// against depth, not writing it), lines.
#include "platform/plot/Raster3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace pile::plot {
namespace {

constexpr double kAmbient = 0.35;
constexpr double kAlpha = 0.45;
constexpr std::uint32_t kTranslucent = 0x01000000u;

struct Tri {
  double x[3], y[3], z[3];
};

// A face: its triangles (a range of a list) in one colour.
struct Face {
  size_t first = 0, last = 0;
  std::uint32_t argb = 0;
  double depth = 0.0;  // of its middle, for sorting
};

std::uint32_t Shade(std::uint32_t colour, double f) {
  const auto ch = [&](int shift) {
    const double v = ((colour >> shift) & 0xFFu) * f;
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5);
  };
  // 0x00BBGGRR in, 0xAARRGGBB out.
  return 0xFF000000u | (ch(0) << 16) | (ch(8) << 8) | ch(16);
}

// The spans of a row, four pixels at a time in the compilers' vector types
// (SSE or NEON code). Each pixel's depth comes from the span's start, with
// no running sum, so nothing is carried from pixel to pixel.
using F32x4 = float __attribute__((vector_size(16)));
using I32x4 = std::int32_t __attribute__((vector_size(16)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));

template <typename V, typename T>
inline V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename V, typename T>
inline void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

inline F32x4 Depths(double z, double dzdx, int k) {
  return F32x4{static_cast<float>(z + k * dzdx), static_cast<float>(z + (k + 1) * dzdx),
               static_cast<float>(z + (k + 2) * dzdx), static_cast<float>(z + (k + 3) * dzdx)};
}

// Nearer pixels (or as near) take the colour and their depth; what was
// blended into them is gone, so their glass is cleared.
void OpaqueSpan(std::uint32_t* row, float* depth, float* glass, int count, double z, double dzdx, std::uint32_t argb) {
  int k = 0;
  const F32x4 none = F32x4{} - INFINITY;
  for (; k + 4 <= count; k += 4) {
    const F32x4 zf = Depths(z, dzdx, k), d = Load<F32x4>(depth + k), g = Load<F32x4>(glass + k);
    const I32x4 nearer = zf >= d;
    const I32x4 zi = Load<I32x4>(&zf), di = Load<I32x4>(&d), gi = Load<I32x4>(&g), ni = Load<I32x4>(&none);
    Store(depth + k, (zi & nearer) | (di & ~nearer));
    Store(glass + k, (ni & nearer) | (gi & ~nearer));
    const U32x4 colour = U32x4{} + argb, old = Load<U32x4>(row + k), m = Load<U32x4>(&nearer);
    Store(row + k, (colour & m) | (old & ~m));
  }
  for (; k < count; ++k) {
    const float zf = static_cast<float>(z + k * dzdx);
    if (zf >= depth[k]) depth[k] = zf, glass[k] = -INFINITY, row[k] = argb;
  }
}

// A translucent colour over the pixels it is not behind, without writing
// depth: dst + (src - dst) * share per channel, in 1/256. Each pixel keeps
// the depth of the nearest translucent face blended into it (its glass). A
// face in front of that glass is blended over it with the full alpha; a
// face behind it belongs under it, and takes the share it keeps behind one
// pane, alpha (1 - alpha): so a body drawn later does not tint with its far
// side a translucent body that lies in front of it (the water behind the
// soil), whatever order the scene drew them in.
constexpr std::uint16_t kSourceShare = static_cast<std::uint16_t>(kAlpha * 256.0 + 0.5);
constexpr std::uint16_t kDestShare = 256 - kSourceShare;
constexpr std::uint16_t kUnderShare = static_cast<std::uint16_t>(kAlpha * (1.0 - kAlpha) * 256.0 + 0.5);
constexpr std::uint16_t kUnderDestShare = 256 - kUnderShare;

inline std::uint32_t Blend(std::uint32_t d, std::uint32_t src, std::uint32_t share) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((d >> shift) & 0xFFu) * (256 - share) + ((src >> shift) & 0xFFu) * share) >> 8) << shift;
  return out;
}

inline bool Any(I32x4 m) {
  std::uint64_t h[2];
  std::memcpy(h, &m, sizeof h);
  return (h[0] | h[1]) != 0;
}
inline bool All(I32x4 m) {
  std::uint64_t h[2];
  std::memcpy(h, &m, sizeof h);
  return (h[0] & h[1]) == ~std::uint64_t{0};
}

void TranslucentSpan(std::uint32_t* row, const float* depth, float* glass, int count, double z, double dzdx,
                     std::uint32_t argb) {
  // The source's share of four pixels, channel by channel.
  const U32x4 colour = U32x4{} + argb;
  const U16x16 wide = __builtin_convertvector(Load<U8x16>(&colour), U16x16);
  const U16x16 over = wide * kSourceShare, under = wide * kUnderShare;
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    const F32x4 zf = Depths(z, dzdx, k), d = Load<F32x4>(depth + k);
    const I32x4 inFront = zf >= d;
    if (!Any(inFront)) continue;
    const F32x4 g = Load<F32x4>(glass + k);
    const I32x4 onTop = inFront & (zf >= g), beneath = inFront & ~onTop;
    const U8x16 old = Load<U8x16>(row + k);
    const U16x16 oldWide = __builtin_convertvector(old, U16x16);
    U8x16 out;
    if (All(onTop)) {  // the usual run: in front of all glass
      out = __builtin_convertvector((oldWide * kDestShare + over) >> 8, U8x16);
    } else {
      const U8x16 m = Load<U8x16>(&inFront), top = Load<U8x16>(&onTop), low = Load<U8x16>(&beneath);
      out = (__builtin_convertvector((oldWide * kDestShare + over) >> 8, U8x16) & top) |
            (__builtin_convertvector((oldWide * kUnderDestShare + under) >> 8, U8x16) & low) | (old & ~m);
    }
    Store(row + k, out);
    if (Any(onTop)) {
      const I32x4 zi = Load<I32x4>(&zf), gi = Load<I32x4>(&g);
      Store(glass + k, (zi & onTop) | (gi & ~onTop));
    }
  }
  for (; k < count; ++k) {
    const float zf = static_cast<float>(z + k * dzdx);
    if (zf < depth[k]) continue;
    if (zf >= glass[k]) {
      row[k] = Blend(row[k], argb, kSourceShare);
      glass[k] = zf;
    } else {
      row[k] = Blend(row[k], argb, kUnderShare);
    }
  }
}

class Target {
 public:
  // Only the pixels within (x0, y0)-(x1, y1) can be drawn: the depth
  // buffer is cleared there alone.
  Target(std::uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1)
      : pixels_(pixels), width_(width), height_(height) {
    // One depth buffer per thread, kept between frames: no fresh pages each
    // time. Static TLS: this code also lives in modules loaded with dlopen,
    // whose lazily made dynamic TLS the leak checker's tracer misreads.
    __attribute__((tls_model("initial-exec"))) thread_local std::vector<float> buffer, glassBuffer;
    const size_t size = static_cast<size_t>(width) * height;
    if (buffer.size() < size) buffer.resize(size);
    if (glassBuffer.size() < size) glassBuffer.resize(size);
    depth_ = buffer.data();
    glass_ = glassBuffer.data();
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y) {
      const size_t row = static_cast<size_t>(y) * width;
      const size_t from = row + std::max(0, x0), to = row + std::min(width - 1, x1) + 1;
      std::fill(depth_ + from, depth_ + to, -INFINITY);
      std::fill(glass_ + from, glass_ + to, -INFINITY);
    }
  }
  // Depths are kept as floats: half the memory to walk, ample for a view.

  // Fills the union of a face's triangles as one area, row by row from
  // its outline: the edges two triangles share cancel, so each row of a
  // face is one span (or a few) however finely it was cut. Depth comes from
  // the plane of its largest triangle. A face that is not flat on screen
  // (turned edge-on, folded, or not plane) goes triangle by triangle.
  void FillFace(const Tri* tris, size_t count, std::uint32_t argb, bool writeDepth) {
    if (count == 0) return;
    double sense = 0.0, largest = 0.0;
    size_t ref = 0;
    bool mixed = false;
    for (size_t i = 0; i < count; ++i) {
      const double a = Area(tris[i]);
      if (std::abs(a) > largest) largest = std::abs(a), ref = i;
      if (a != 0.0 && sense != 0.0 && (a > 0.0) != (sense > 0.0)) mixed = true;
      if (a != 0.0) sense = a;
    }
    if (!(largest > 1e-12)) return;
    Plane plane;
    if (!PlaneOf(tris[ref], plane)) return;
    if (count > 1 && (mixed || !OnPlane(tris, count, plane))) {
      for (size_t i = 0; i < count; ++i) FillFace(tris + i, 1, argb, writeDepth);
      return;
    }
    // The outline: every directed edge whose reverse is not there too.
    edges_.clear();
    for (size_t i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k) {
        const int l = (k + 1) % 3;
        edges_.push_back({tris[i].x[k], tris[i].y[k], tris[i].x[l], tris[i].y[l]});
      }
    if (count > 1) CancelPairs();
    Spans(plane, argb, writeDepth);
  }

  void Line(double xa, double ya, double za, double xb, double yb, double zb, std::uint32_t argb, double bias) {
    const double steps = std::ceil(std::max({std::abs(xb - xa), std::abs(yb - ya), 1.0}));
    if (!(steps < 1e6)) return;
    for (int s = 0; s <= static_cast<int>(steps); ++s) {
      const double f = s / steps;
      const int px = static_cast<int>(std::floor(xa + (xb - xa) * f));
      const int py = static_cast<int>(std::floor(ya + (yb - ya) * f));
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      const float z = static_cast<float>(za + (zb - za) * f);
      const size_t i = static_cast<size_t>(py) * width_ + px;
      if (z + bias < depth_[i]) continue;
      depth_[i] = std::max(depth_[i], z);
      glass_[i] = -INFINITY;
      pixels_[i] = argb;
    }
  }


 private:
  struct Plane {
    double x0, y0, z0, gx, gy;  // z = z0 + gx (x - x0) + gy (y - y0)
  };
  struct EdgeLine {
    double xa, ya, xb, yb;
  };
  struct Active {
    double x0, y0, slope;  // x at row centre y: x0 + (y - y0) slope
    int winding;
    int rowEnd;
  };

  static double Area(const Tri& t) {
    return (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
  }
  static bool PlaneOf(const Tri& t, Plane& p) {
    const double ex1 = t.x[1] - t.x[0], ey1 = t.y[1] - t.y[0], dz1 = t.z[1] - t.z[0];
    const double ex2 = t.x[2] - t.x[0], ey2 = t.y[2] - t.y[0], dz2 = t.z[2] - t.z[0];
    const double det = ex1 * ey2 - ex2 * ey1;
    if (!(std::abs(det) > 1e-12)) return false;
    p = {t.x[0], t.y[0], t.z[0], (dz1 * ey2 - dz2 * ey1) / det, (ex1 * dz2 - ex2 * dz1) / det};
    return true;
  }
  // Within float depth's own resolution of the plane at every corner.
  static bool OnPlane(const Tri* tris, size_t count, const Plane& p) {
    for (size_t i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k) {
        const double z = p.z0 + p.gx * (tris[i].x[k] - p.x0) + p.gy * (tris[i].y[k] - p.y0);
        if (!(std::abs(z - tris[i].z[k]) <= 1e-6 * (1.0 + std::abs(tris[i].z[k])))) return false;
      }
    return true;
  }
  // Drops each edge together with one edge running the other way between
  // the same two points (the triangles' corners are the face's own points,
  // projected alike, so shared edges match exactly).
  void CancelPairs() {
    const auto key = [](const EdgeLine& e) {
      return e.xa < e.xb || (e.xa == e.xb && e.ya < e.yb) ? std::array<double, 4>{e.xa, e.ya, e.xb, e.yb}
                                                           : std::array<double, 4>{e.xb, e.yb, e.xa, e.ya};
    };
    std::sort(edges_.begin(), edges_.end(), [&](const EdgeLine& a, const EdgeLine& b) { return key(a) < key(b); });
    size_t kept = 0;
    for (size_t i = 0; i < edges_.size();) {
      if (i + 1 < edges_.size() && key(edges_[i]) == key(edges_[i + 1]) &&
          (edges_[i].xa != edges_[i + 1].xa || edges_[i].ya != edges_[i + 1].ya)) {
        i += 2;
        continue;
      }
      edges_[kept++] = edges_[i++];
    }
    edges_.resize(kept);
  }

  // Pixels whose centres lie where the outline winds around them: on a
  // row, from the first centre at or right of a crossing to the last one
  // left of the next; a row counts for an edge when its centre lies in
  // [top, bottom) of it. Both ends half-open, so two faces that share an
  // edge never both take a pixel on it.
  void Spans(const Plane& plane, std::uint32_t argb, bool writeDepth) {
    pending_.clear();
    for (const EdgeLine& e : edges_) {
      if (e.ya == e.yb) continue;
      const bool down = e.ya < e.yb;
      const double xt = down ? e.xa : e.xb, yt = down ? e.ya : e.yb, xb = down ? e.xb : e.xa, yb = down ? e.yb : e.ya;
      const double first = std::ceil(yt - 0.5), last = std::ceil(yb - 0.5) - 1.0;
      if (last < 0.0 || first > height_ - 1 || first > last) continue;
      pending_.push_back({xt, yt, (xb - xt) / (yb - yt), down ? 1 : -1,
                          static_cast<int>(std::min(last, height_ - 1.0))});
      rowStart_.push_back(static_cast<int>(std::max(first, 0.0)));
    }
    if (pending_.empty()) return;
    // The edges in the order their rows begin.
    order_.resize(pending_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    std::sort(order_.begin(), order_.end(), [&](int a, int b) { return rowStart_[a] < rowStart_[b]; });
    active_.clear();
    size_t next = 0;
    int py = rowStart_[order_[0]];
    while (next < order_.size() || !active_.empty()) {
      if (active_.empty()) py = std::max(py, rowStart_[order_[next]]);
      while (next < order_.size() && rowStart_[order_[next]] <= py) active_.push_back(pending_[order_[next++]]);
      const double sy = py + 0.5;
      // A row crosses few edges, mostly two: sorted by insertion in place.
      crossings_.clear();
      for (const Active& a : active_) {
        const Crossing c{a.x0 + (sy - a.y0) * a.slope, a.winding};
        crossings_.push_back(c);
        size_t i = crossings_.size() - 1;
        for (; i > 0 && crossings_[i - 1].x > c.x; --i) crossings_[i] = crossings_[i - 1];
        crossings_[i] = c;
      }
      int winding = 0;
      for (size_t i = 0; i + 1 < crossings_.size(); ++i) {
        winding += crossings_[i].winding;
        if (winding == 0) continue;
        const double start = std::max(std::ceil(crossings_[i].x - 0.5), 0.0);
        const double end = std::min(std::ceil(crossings_[i + 1].x - 0.5) - 1.0, width_ - 1.0);
        if (!(end >= start)) continue;  // also off the image
        const int from = static_cast<int>(start), count = static_cast<int>(end) - from + 1;
        const double z = plane.z0 + plane.gx * (from + 0.5 - plane.x0) + plane.gy * (sy - plane.y0);
        std::uint32_t* row = pixels_ + static_cast<size_t>(py) * width_ + from;
        float* depth = depth_ + static_cast<size_t>(py) * width_ + from;
        float* glass = glass_ + static_cast<size_t>(py) * width_ + from;
        if (writeDepth)
          OpaqueSpan(row, depth, glass, count, z, plane.gx, argb);
        else
          TranslucentSpan(row, depth, glass, count, z, plane.gx, argb);
      }
      // Edges whose last row this was leave.
      size_t kept = 0;
      for (const Active& a : active_)
        if (a.rowEnd > py) active_[kept++] = a;
      active_.resize(kept);
      ++py;
    }
    rowStart_.clear();
  }

  struct Crossing {
    double x;
    int winding;
  };

  std::uint32_t* pixels_;
  int width_, height_;
  float* depth_ = nullptr;
  float* glass_ = nullptr;  // depth of the nearest translucent face blended in
  // Scratch, kept between faces.
  std::vector<EdgeLine> edges_;
  std::vector<Active> pending_, active_;
  std::vector<int> rowStart_, order_;
  std::vector<Crossing> crossings_;
};

}  // namespace

void Projection3D::Project(double x, double y, double z, double& sx, double& sy, double& depth) const {
  const double px = x - cx, py = y - cy, pz = z - cz;
  const double qx = m[0][0] * px + m[0][1] * py + m[0][2] * pz;
  const double qy = m[1][0] * px + m[1][1] * py + m[1][2] * pz;
  depth = m[2][0] * px + m[2][1] * py + m[2][2] * pz;
  sx = halfW + scale * (qx - offX + panX * radius);
  sy = halfH - scale * (qy - offY + panY * radius);
}

Projection3D MakeProjection(const Scene3D& scene, const Camera& camera, int width, int height) {
  std::array<float, 6> b{};
  const bool any = scene.Bounds(b);
  return MakeProjection(any ? &b : nullptr, camera, width, height);
}

Projection3D MakeProjection(const std::array<float, 6>* bounds, const Camera& camera, int width, int height) {
  Projection3D p;
  std::array<float, 6> b{};
  if (bounds) {
    b = *bounds;
    p.cx = (b[0] + b[3]) / 2.0, p.cy = (b[1] + b[4]) / 2.0, p.cz = (b[2] + b[5]) / 2.0;
    p.radius = std::hypot(b[3] - b[0], b[4] - b[1], b[5] - b[2]) / 2.0;
  }
  if (!(p.radius > 0.0) || !std::isfinite(p.radius)) p.radius = 1.0;
  const double yaw = camera.yaw * std::numbers::pi / 180.0, pitch = camera.pitch * std::numbers::pi / 180.0;
  const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
  // Rx(pitch) · Ry(yaw)
  const double m[3][3] = {{cy, 0, sy}, {sp * sy, cp, -sp * cy}, {-cp * sy, sp, cp * cy}};
  std::copy(&m[0][0], &m[0][0] + 9, &p.m[0][0]);
  p.halfW = width / 2.0;
  p.halfH = height / 2.0;
  const double zoom = camera.zoom > 0.f && std::isfinite(camera.zoom) ? camera.zoom : 1.0;
  // Zoom 1 fits the turned bounds, with a margin.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (int i = 0; i < 8; ++i) {
    const double px = (i & 1 ? b[3] : b[0]) - p.cx, py = (i & 2 ? b[4] : b[1]) - p.cy, pz = (i & 4 ? b[5] : b[2]) - p.cz;
    const double qx = p.m[0][0] * px + p.m[0][1] * py + p.m[0][2] * pz;
    const double qy = p.m[1][0] * px + p.m[1][1] * py + p.m[1][2] * pz;
    x1 = i ? std::min(x1, qx) : qx, x2 = i ? std::max(x2, qx) : qx;
    y1 = i ? std::min(y1, qy) : qy, y2 = i ? std::max(y2, qy) : qy;
  }
  p.offX = (x1 + x2) / 2.0;
  p.offY = (y1 + y2) / 2.0;
  const double fit = std::min(0.92 * width / std::max(x2 - x1, 1e-9 * p.radius),
                              0.92 * height / std::max(y2 - y1, 1e-9 * p.radius));
  p.scale = zoom * (std::isfinite(fit) && fit > 0.0 ? fit : 0.46 * std::min(width, height) / p.radius);
  p.panX = std::isfinite(camera.panX) ? camera.panX : 0.0;
  p.panY = std::isfinite(camera.panY) ? camera.panY : 0.0;
  return p;
}

void Render3DInto(const Scene3D& scene, int width, int height, std::uint32_t* pixels,
                  std::vector<ScreenLabel>* labels) {
  std::fill(pixels, pixels + static_cast<size_t>(width) * height, Shade(scene.BackColor(), 1.0));
  // The bounds walk every point of the scene: once a frame.
  std::array<float, 6> b{};
  const bool any = scene.Bounds(b);
  const Projection3D proj = MakeProjection(any ? &b : nullptr, scene.GetCamera(), width, height);
  // The drawing lies within its bounds' corners on screen (the view is a
  // parallel projection); a pixel's margin covers rounding.
  double sx1 = width, sy1 = height, sx2 = -1.0, sy2 = -1.0;
  if (any)
    for (int i = 0; i < 8; ++i) {
      double x, y, z;
      proj.Project(i & 1 ? b[3] : b[0], i & 2 ? b[4] : b[1], i & 4 ? b[5] : b[2], x, y, z);
      sx1 = std::min(sx1, x), sy1 = std::min(sy1, y), sx2 = std::max(sx2, x), sy2 = std::max(sy2, y);
    }
  const auto pixel = [](double v, double lo, double hi) { return static_cast<int>(std::clamp(v, lo, hi)); };
  Target target(pixels, width, height, pixel(std::floor(sx1) - 2, -1, width), pixel(std::floor(sy1) - 2, -1, height),
                pixel(std::ceil(sx2) + 2, -1, width), pixel(std::ceil(sy2) + 2, -1, height));

  // In the scene's order, as a drawing control paints: each element's
  // opaque faces at once (writing depth), its translucent faces back to
  // front over what is drawn (tested against depth, not writing it), then
  // its lines. So a solid drawn after a translucent body shows through it
  // (an anchor in the soil), and a translucent body drawn later tints what
  // lies behind it; where it lies behind translucent faces drawn before, it
  // goes under them (see TranslucentSpan).
  const double bias = 0.004 * proj.radius;
  std::vector<Tri> tris, glassTris;
  std::vector<Face> glass;
  for (const Element3D& e : scene.Elements()) {
    const bool translucent = (e.colour & kTranslucent) != 0;
    const size_t count = e.triangles.size() / 9;
    glassTris.clear();
    glass.clear();
    for (size_t f = 0; f < e.faceStarts.size(); ++f) {
      const size_t first = e.faceStarts[f], last = f + 1 < e.faceStarts.size() ? e.faceStarts[f + 1] : count;
      if (last <= first) continue;
      std::vector<Tri>& out = translucent ? glassTris : tris;
      if (!translucent) out.clear();
      Face face;
      face.first = out.size();
      double faceDepth = 0.0, faceArea = 0.0;
      for (size_t k = first; k < last; ++k) {
        const size_t t = 9 * k;
        Tri tri{};
        for (int c = 0; c < 3; ++c)
          proj.Project(e.triangles[t + 3 * c], e.triangles[t + 3 * c + 1], e.triangles[t + 3 * c + 2], tri.x[c],
                       tri.y[c], tri.z[c]);
        // The face's depth at its centroid: the triangles' centroids by area,
        // whichever way the face was cut into triangles.
        const double area = std::abs((tri.x[1] - tri.x[0]) * (tri.y[2] - tri.y[0]) - (tri.x[2] - tri.x[0]) * (tri.y[1] - tri.y[0]));
        faceDepth += area * (tri.z[0] + tri.z[1] + tri.z[2]) / 3.0;
        faceArea += area;
        out.push_back(tri);
      }
      face.last = out.size();
      face.depth = faceArea > 0.0 ? faceDepth / faceArea : out[face.first].z[0];
      // All triangles of a face share its normal.
      double shade = 1.0;
      if (e.reflective) {
        const float* n = &e.normals[3 * first];
        const double nz = proj.m[2][0] * n[0] + proj.m[2][1] * n[1] + proj.m[2][2] * n[2];
        shade = kAmbient + (1.0 - kAmbient) * std::abs(nz);
      }
      face.argb = Shade(e.colour, shade);
      if (translucent)
        glass.push_back(face);
      else
        target.FillFace(out.data(), out.size(), face.argb, true);
    }
    std::stable_sort(glass.begin(), glass.end(), [](const Face& a, const Face& b) { return a.depth < b.depth; });
    for (const Face& f : glass) target.FillFace(glassTris.data() + f.first, f.last - f.first, f.argb, false);
    const std::uint32_t argb = Shade(e.colour, 1.0);
    for (size_t s = 0; s + 5 < e.segments.size(); s += 6) {
      double xa, ya, za, xb, yb, zb;
      proj.Project(e.segments[s], e.segments[s + 1], e.segments[s + 2], xa, ya, za);
      proj.Project(e.segments[s + 3], e.segments[s + 4], e.segments[s + 5], xb, yb, zb);
      target.Line(xa, ya, za, xb, yb, zb, argb, bias);
    }
  }

  for (const Element3D& e : scene.Elements()) {
    for (const Label3D& l : e.labels) {
      ScreenLabel s;
      double depth;
      proj.Project(l.at.x, l.at.y, l.at.z, s.x, s.y, depth);
      s.pixelHeight = l.height * proj.scale;
      s.colour = e.colour & 0xFFFFFFu;
      s.text = l.text;
      if (labels) labels->push_back(std::move(s));
    }
  }
}

Raster3D Render3D(const Scene3D& scene, int width, int height) {
  Raster3D r;
  r.width = std::max(1, width);
  r.height = std::max(1, height);
  r.pixels.resize(static_cast<size_t>(r.width) * r.height);
  Render3DInto(scene, r.width, r.height, r.pixels.data(), &r.labels);
  return r;
}

}  // namespace pile::plot
