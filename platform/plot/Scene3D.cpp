// The 3D drawing: elements broken into triangles, segments and labels.
#include "platform/plot/Scene3D.h"

#include <algorithm>
#include <cmath>

#include "platform/plot/Triangulator.h"

namespace pile::plot {
namespace {

P3 Add(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 Mul(P3 a, float f) { return {a.x * f, a.y * f, a.z * f}; }
float Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Len(P3 a) { return std::sqrt(Dot(a, a)); }
// The zero vector for a zero-length input, not a division by zero. Callers test Len(...) == 0 to
// find that there is no direction.
P3 Unit(P3 a) {
  const float l = Len(a);
  return l > 0.f ? Mul(a, 1.f / l) : P3{};
}

// A null pointer fails like a NaN or an infinity, so callers that test this first may hand the
// same pointer to At.
bool Finite(const float* v, int n) {
  if (!v) return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

P3 At(const float* v) { return {v[0], v[1], v[2]}; }

void PushSegment(Element3D& e, P3 a, P3 b) { e.segments.insert(e.segments.end(), {a.x, a.y, a.z, b.x, b.y, b.z}); }

// Any unit vector at right angles to `d`.
P3 Perpendicular(P3 d) {
  // The cross product with an axis nearly parallel to `d` would vanish, so y gives way to x once
  // |d.y| reaches 0.9. For d = (0, 0, -1) the axis is y and the result (1, 0, 0); for d = (0, 1,
  // 0) it is x and the result (0, 0, -1).
  const P3 axis = std::abs(d.y) < 0.9f ? P3{0.f, 1.f, 0.f} : P3{1.f, 0.f, 0.f};
  return Unit(Cross(d, axis));
}

}  // namespace

// The refusal count and the kept triangulation stay as well. Contour handles start again at 1, so
// a handle from before the call may later name a different contour.
void Scene3D::Reset() {
  revision_ = NewSceneRevision();
  elements_.clear();
  contours_.clear();
  nextContour_ = 1;
  menu_.clear();
}

// Takes effect for elements added afterwards: Begin copies colour and reflectivity into each
// element, and the text height is read when a label is made. Elements already there keep what they
// got.
void Scene3D::SetDrawStyle(std::uint32_t colour, bool reflective, std::string_view font, int fontSize,
                           float textHeight) {
  revision_ = NewSceneRevision();
  style_.colour = colour;
  style_.reflective = reflective;
  style_.fontName = std::string(font);
  style_.fontSize = fontSize;
  // With a height of 0, AddDimension works one out from the length of its line.
  style_.textHeight = std::isfinite(textHeight) ? textHeight : 0.f;
}

// Returns false so that an Add method can end with `return Refuse()`. They do so before Begin,
// which leaves no half-built element behind.
bool Scene3D::Refuse() {
  revision_ = NewSceneRevision();
  ++refused_;
  return false;
}

// The reference points into elements_ and holds only until the next element is added, so an Add
// method calls this once and fills the element before it returns.
Element3D& Scene3D::Begin(Kind3D kind) {
  revision_ = NewSceneRevision();
  Element3D& e = elements_.emplace_back();
  e.kind = kind;
  e.colour = style_.colour;
  e.reflective = style_.reflective;
  return e;
}

// Adds one flat face to the element: the ring's triangles, the same normal for each of them, and
// the index of the first. The normal follows the ring's direction by the right-hand rule, so the
// order of the corners decides which side it faces.
void Scene3D::AddFace(Element3D& e, const std::vector<P3>& ring) {
  std::vector<float> flat;
  flat.reserve(ring.size() * 3);
  for (P3 p : ring) flat.insert(flat.end(), {p.x, p.y, p.z});
  const std::vector<float> tris = Triangulate(flat.data(), static_cast<int>(ring.size()));
  // A ring that Triangulate turns down leaves the element untouched, so triangles, normals and
  // faceStarts stay in step.
  if (tris.empty()) return;
  P3 n{};
  for (size_t i = 0; i < ring.size(); ++i) {
    const P3 a = ring[i], b = ring[(i + 1) % ring.size()];
    // Newell's sum over all edges, which does not depend on any one corner being convex. The
    // square (0,0,0), (1,0,0), (1,1,0), (0,1,0) sums to (0, 0, 2), hence the normal (0, 0, 1).
    n = Add(n, P3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)});
  }
  n = Unit(n);
  // Must come before the insertion: the old count of triangles is the index of the first new one.
  e.faceStarts.push_back(static_cast<std::uint32_t>(e.triangles.size() / 9));
  e.triangles.insert(e.triangles.end(), tris.begin(), tris.end());
  for (size_t t = 0; t < tris.size() / 9; ++t) e.normals.insert(e.normals.end(), {n.x, n.y, n.z});
}

// The shaft runs along `dir` and ends at `tip`; only the direction of `dir` counts, not its
// length. A zero `dir` draws nothing, and a head of 0 or less leaves the bare shaft.
void Scene3D::AddArrow(Element3D& e, P3 tip, P3 dir, float length, float head) {
  const P3 u = Unit(dir);
  if (Len(u) == 0.f) return;
  PushSegment(e, Sub(tip, Mul(u, length)), tip);
  if (head <= 0.f) return;
  const P3 w = Perpendicular(u);
  const P3 base = Sub(tip, Mul(u, head));
  // The head is a flat triangle two thirds as wide as it is long: a head of 0.3 has base corners
  // 0.1 to either side of the shaft.
  const P3 a = Add(base, Mul(w, head / 3.f)), b = Sub(base, Mul(w, head / 3.f));
  AddFace(e, {tip, a, b});
  PushSegment(e, tip, a);
  PushSegment(e, a, b);
  PushSegment(e, b, tip);
}

bool Scene3D::AddPolyline(int n, const float* xyz) {
  // Too few points or a null pointer add no element and are not counted as a refusal; only
  // non-finite numbers are.
  if (n < 2 || !xyz) return true;
  if (!Finite(xyz, 3 * n)) return Refuse();
  Element3D& e = Begin(Kind3D::Polyline);
  for (int i = 0; i < n; ++i) e.points.push_back(At(xyz + 3 * i));
  for (int i = 0; i + 1 < n; ++i) PushSegment(e, e.points[i], e.points[i + 1]);
  return true;
}

bool Scene3D::AddPolygon(int n, const float* xyz, bool filled) {
  if (n < 3 || !xyz) return true;
  if (!Finite(xyz, 3 * n)) return Refuse();
  Element3D& e = Begin(Kind3D::Polygon);
  for (int i = 0; i < n; ++i) e.points.push_back(At(xyz + 3 * i));
  if (filled) {
    AddFace(e, e.points);
  } else {
    // The remainder leads the last edge back to the first point.
    for (int i = 0; i < n; ++i) PushSegment(e, e.points[i], e.points[(i + 1) % n]);
  }
  return true;
}

// Stores x, y pairs under a new handle, from 1 up, so 0 is free to mean failure. Unlike in
// AddPolygon, a missing or empty array counts as a refusal here.
int Scene3D::DefineContour(int n, const float* xy) {
  if (n <= 0 || !xy || !Finite(xy, 2 * n)) {
    Refuse();
    return 0;
  }
  revision_ = NewSceneRevision();
  const int handle = nextContour_++;
  contours_[handle].assign(xy, xy + 2 * n);
  return handle;
}

// Sweeps one contour at `from` into another at `to`. Both are placed in a common frame x, y at
// right angles to the axis, then joined by side faces and closed by two end faces. `extra` is only
// recorded.
bool Scene3D::AddExtrusion(const float* from, const float* to, int contourFrom, int contourTo, float extra) {
  if (!Finite(from, 3) || !Finite(to, 3) || !std::isfinite(extra)) return Refuse();
  // A negative handle finds the same contour as the positive one; the sign survives only in the
  // element's values.
  const auto cf = contours_.find(std::abs(contourFrom));
  const auto ct = contours_.find(std::abs(contourTo));
  if (cf == contours_.end() || ct == contours_.end()) return true;  // unknown contour: nothing
  Element3D& e = Begin(Kind3D::Extrusion);
  const P3 a = At(from), b = At(to);
  e.points = {a, b};
  e.values = {static_cast<float>(contourFrom), static_cast<float>(contourTo), extra};
  P3 d = Unit(Sub(b, a));
  // Equal ends have no axis, so a fixed one stands in and the contours still get a plane to lie
  // in.
  if (Len(d) == 0.f) d = {0.f, 0.f, -1.f};
  // The contour's y is the world's y less its part along the axis, so it points as far up as the
  // axis allows. For an axis along +x, y is (0, 1, 0) and x is (0, 0, -1).
  P3 y = Sub(P3{0.f, 1.f, 0.f}, Mul(d, d.y));
  // Along a vertical axis nothing is left of the world's y, and scaling that remainder would only
  // magnify rounding; -z takes its place.
  y = Len(y) < 1e-6f ? P3{0.f, 0.f, -1.f} : Unit(y);
  const P3 x = Cross(y, d);
  auto ring = [&](const std::vector<float>& c, P3 base) {
    std::vector<P3> r;
    for (size_t i = 0; i + 1 < c.size(); i += 2) r.push_back(Add(base, Add(Mul(x, c[i]), Mul(y, c[i + 1]))));
    return r;
  };
  const std::vector<P3> s = ring(cf->second, a), t = ring(ct->second, b);
  // Sides join point i of one contour to point i of the other, so both need the same number of
  // points. Otherwise only the end faces are drawn.
  if (s.size() == t.size() && s.size() >= 2) {
    for (size_t i = 0; i < s.size(); ++i) {
      const size_t j = (i + 1) % s.size();
      AddFace(e, {s[i], t[i], t[j], s[j]});
    }
  }
  AddFace(e, s);
  AddFace(e, t);
  return true;
}

bool Scene3D::AddQuad(const float* p1, const float* p2, const float* p3, const float* p4, bool filled) {
  if (!Finite(p1, 3) || !Finite(p2, 3) || !Finite(p3, 3) || !Finite(p4, 3)) return Refuse();
  const P3 a = At(p1), b = At(p2), c = At(p3), d = At(p4);
  const P3 n = Unit(Cross(Sub(b, a), Sub(c, a)));
  // The planarity tolerance grows with the quad: if the farthest corner lies 10 from `a`, `d` may
  // lie 0.001 off the plane of the other three.
  const float size = std::max({Len(Sub(b, a)), Len(Sub(c, a)), Len(Sub(d, a)), 1e-6f});
  // Also drops a quad whose first three corners lie on one line, as they give no plane. Neither
  // case counts as a refusal.
  if (Len(n) == 0.f || std::abs(Dot(Sub(d, a), n)) > 1e-4f * size) return true;  // not a plane quad
  Element3D& e = Begin(Kind3D::Quad);
  e.points = {a, b, c, d};
  if (filled) {
    AddFace(e, e.points);
  } else {
    for (int i = 0; i < 4; ++i) PushSegment(e, e.points[i], e.points[(i + 1) % 4]);
  }
  return true;
}

// Draws the line between the ends, a cross stroke and a slanted tick at each end, and the text in
// the middle. `offsetPoint` only gives the direction of the strokes, and `vector` is just
// recorded.
bool Scene3D::AddDimension(const float* start, const float* end, const float* offsetPoint, const float* vector,
                           std::string_view text) {
  if (!Finite(start, 3) || !Finite(end, 3) || !Finite(offsetPoint, 3) || !Finite(vector, 3)) return Refuse();
  const P3 s = At(start), t = At(end);
  if (Len(Sub(t, s)) == 0.f) return true;  // equal ends draw nothing
  Element3D& e = Begin(Kind3D::Dimension);
  e.points = {s, t, At(offsetPoint), At(vector)};
  e.text = std::string(text);
  // Without a text height in the style, 1% of the length is used: 0.05 for a line of length 5.
  const float h = style_.textHeight > 0.f ? style_.textHeight : 0.01f * Len(Sub(t, s));
  P3 o = Unit(Sub(At(offsetPoint), s));
  const P3 u = Unit(Sub(t, s));
  // An offset point at the start, or within about 8 degrees of the line's direction, would lay the
  // strokes along the line itself, so a perpendicular is used instead.
  if (Len(o) == 0.f || std::abs(Dot(o, u)) > 0.99f) o = Perpendicular(u);
  PushSegment(e, s, t);
  for (P3 p : {s, t}) {
    PushSegment(e, Sub(p, Mul(o, h / 2.f)), Add(p, Mul(o, h / 2.f)));
    // The tick runs halfway between the line and the cross stroke and is `h` long in all.
    const P3 tick = Mul(Unit(Add(u, o)), h / 2.f);
    PushSegment(e, Sub(p, tick), Add(p, tick));
  }
  if (!text.empty()) e.labels.push_back({Mul(Add(s, t), 0.5f), std::string(text), h});
  return true;
}

// Draws the values as a band along the points: each point is moved against `direction` by its
// value, neighbours are joined by faces and a line, and an arrow leads back to each point.
bool Scene3D::AddValueDiagram(int n, const float* points, const float* direction, float size, const float* values,
                              std::string_view text) {
  if (n <= 0 || !points || !values) return true;
  if (!Finite(points, 3 * n) || !Finite(direction, 3) || !std::isfinite(size) || !Finite(values, n))
    return Refuse();
  Element3D& e = Begin(Kind3D::ValueDiagram);
  e.text = std::string(text);
  const P3 dir = Unit(At(direction));
  std::vector<P3> moved;
  for (int i = 0; i < n; ++i) {
    e.points.push_back(At(points + 3 * i));
    e.values.push_back(values[i]);
    // With direction (0, 0, -1), a value of 2 at the origin gives (0, 0, 2).
    moved.push_back(Sub(e.points.back(), Mul(dir, values[i])));
  }
  for (int i = 0; i + 1 < n; ++i) {
    // Two zero values, or neighbours of opposite sign whose quad crosses itself, give no face; the
    // line below is drawn all the same.
    AddFace(e, {e.points[i], e.points[i + 1], moved[i + 1], moved[i]});
    PushSegment(e, moved[i], moved[i + 1]);
  }
  // The head is held to the length of the shaft: a size of 2 at a value of 0.5 gives a head of
  // 0.5.
  for (int i = 0; i < n; ++i) AddArrow(e, e.points[i], dir, values[i], std::min(std::abs(size), std::abs(values[i])));
  if (!text.empty()) e.labels.push_back({moved[0], std::string(text), style_.textHeight});
  return true;
}

bool Scene3D::AddText(const float* xyz, std::string_view text) {
  if (!Finite(xyz, 3)) return Refuse();
  Element3D& e = Begin(Kind3D::Text);
  e.points = {At(xyz)};
  e.text = std::string(text);
  if (!text.empty()) e.labels.push_back({e.points[0], e.text, style_.textHeight});
  return true;
}

// The arrow ends at the point and comes from the side opposite to `direction`. With a zero
// direction only the label is left, at the point itself.
bool Scene3D::AddPointLoad(const float* point, const float* direction, float size, float length,
                           std::string_view text) {
  if (!Finite(point, 3) || !Finite(direction, 3) || !std::isfinite(size) || !std::isfinite(length)) return Refuse();
  Element3D& e = Begin(Kind3D::PointLoad);
  const P3 p = At(point), d = Unit(At(direction));
  e.points = {p, At(direction)};
  e.values = {size, length};
  e.text = std::string(text);
  AddArrow(e, p, d, length, std::abs(size));
  // The label sits at the arrow's tail: (0, 0, 2) for a load at the origin with direction (0, 0,
  // -5) and length 2.
  if (!text.empty()) e.labels.push_back({Sub(p, Mul(d, length)), e.text, style_.textHeight});
  return true;
}

// The load is a trapezoid over the line from `start` to `end`, with an arrow down each side.
// `mode` is only recorded, and `text2` is kept only as a label.
bool Scene3D::AddLineLoad(const float* start, const float* end, const float* direction, float size, float length1,
                          float length2, int mode, std::string_view text1, std::string_view text2) {
  if (!Finite(start, 3) || !Finite(end, 3) || !Finite(direction, 3) || !std::isfinite(size) ||
      !std::isfinite(length1) || !std::isfinite(length2))
    return Refuse();
  Element3D& e = Begin(Kind3D::LineLoad);
  const P3 a = At(start), b = At(end), d = Unit(At(direction));
  e.points = {a, b, At(direction)};
  e.values = {size, length1, length2, static_cast<float>(mode)};
  e.text = std::string(text1);
  const P3 ta = Sub(a, Mul(d, length1)), tb = Sub(b, Mul(d, length2));
  // If one length is 0, two corners coincide and Triangulate drops the repeat, which leaves a
  // triangle.
  AddFace(e, {a, b, tb, ta});
  PushSegment(e, ta, tb);
  AddArrow(e, a, d, length1, std::abs(size));
  AddArrow(e, b, d, length2, std::abs(size));
  if (!text1.empty()) e.labels.push_back({ta, std::string(text1), style_.textHeight});
  if (!text2.empty()) e.labels.push_back({tb, std::string(text2), style_.textHeight});
  return true;
}

bool Scene3D::AddDirectedSymbol(const float* point, const float* first, const float* second, float size,
                                bool filled) {
  if (!Finite(point, 3) || !Finite(first, 3) || !Finite(second, 3) || !std::isfinite(size)) return Refuse();
  Element3D& e = Begin(Kind3D::DirectedSymbol);
  const P3 p = At(point);
  e.points = {p, At(first), At(second)};
  e.values = {size, filled ? 1.f : 0.f};
  const float h = std::abs(size), w = 0.3f * h;
  for (const float* d : {first, second})
    for (int k = 0; k < 3; ++k) {
      if (d[k] == 0.f) continue;
      float axis[3] = {0.f, 0.f, 0.f}, across[3] = {0.f, 0.f, 0.f}, up[3] = {0.f, 0.f, 0.f};
      // Only the sign of the component counts, not its size.
      axis[k] = d[k] > 0.f ? h : -h;
      // The base is spanned along the other two axes, in cyclic order: for k = 2 these are x and
      // y.
      across[(k + 1) % 3] = w;
      up[(k + 2) % 3] = w;
      const P3 base = Add(p, At(axis)), u = At(across), v = At(up);
      const P3 corners[4] = {Add(Add(base, u), v), Sub(Add(base, u), v), Sub(Sub(base, u), v), Add(Sub(base, u), v)};
      for (int c = 0; c < 4; ++c) {
        if (filled)
          AddFace(e, {p, corners[c], corners[(c + 1) % 4]});
        else
          PushSegment(e, p, corners[c]), PushSegment(e, corners[c], corners[(c + 1) % 4]);
      }
      // In reverse order, so that the base's normal agrees with those of the sides: for a
      // component along +z they all point out of the pyramid.
      if (filled) AddFace(e, {corners[3], corners[2], corners[1], corners[0]});
    }
  return true;
}

void Scene3D::AddFlagAndTexts(int flag, std::string_view text1, std::string_view text2, std::string_view text3) {
  Element3D& e = Begin(Kind3D::FlagAndTexts);
  e.values = {static_cast<float>(flag)};
  e.text = std::string(text1);
  e.text2 = std::string(text2);
  e.text3 = std::string(text3);
}

// An input Triangulate turns down replaces the kept triangles with none and does not add to the
// refusal count. A square gives two triangles, hence 18.
int Scene3D::TriangulatePolygon(int n, const float* xyz) {
  revision_ = NewSceneRevision();
  triangulation_ = Triangulate(xyz, n);
  return static_cast<int>(triangulation_.size());
}

int Scene3D::GetTriangulation(float* out, int n) const {
  if (!out || n <= 0 || static_cast<size_t>(n) != triangulation_.size()) return 0;
  std::copy(triangulation_.begin(), triangulation_.end(), out);
  return n;
}

void Scene3D::AddMenuItem(std::string_view text, int command, bool enabled, bool ticked) {
  revision_ = NewSceneRevision();
  menu_.push_back(MenuEntry{std::string(text), command, enabled, ticked});
}

std::array<float, Scene3D::kViewStateSize> Scene3D::GetViewState() const {
  // The order is the stored format that SetViewState reads back by index; the last place is filled
  // with 0 and its value is not used there.
  return {kViewStateMarker, kViewStateVersion, camera_.yaw, camera_.pitch, camera_.zoom,
          camera_.panX,     camera_.panY,      0.f};
}

bool Scene3D::SetViewState(const float* state, int n) {
  if (!state || n != kViewStateSize || !Finite(state, n)) return false;
  // A zoom of 0 or less is turned down too. The camera is assigned only after every test, so a
  // rejected state leaves it as it was.
  if (state[0] != kViewStateMarker || state[1] != kViewStateVersion || !(state[4] > 0.f)) return false;
  camera_ = Camera{state[2], state[3], state[4], state[5], state[6]};
  return true;
}

// `out` is written only if there is a point, so on false it holds what the caller put there.
bool Scene3D::Bounds(std::array<float, 6>& out) const {
  bool any = false;
  auto add = [&](float x, float y, float z) {
    if (!any) {
      out = {x, y, z, x, y, z};
      any = true;
      return;
    }
    out[0] = std::min(out[0], x), out[1] = std::min(out[1], y), out[2] = std::min(out[2], z);
    out[3] = std::max(out[3], x), out[4] = std::max(out[4], y), out[5] = std::max(out[5], z);
  };
  for (const Element3D& e : elements_) {
    for (size_t i = 0; i + 2 < e.triangles.size(); i += 3) add(e.triangles[i], e.triangles[i + 1], e.triangles[i + 2]);
    for (size_t i = 0; i + 2 < e.segments.size(); i += 3) add(e.segments[i], e.segments[i + 1], e.segments[i + 2]);
    // A label counts with its anchor alone; its text may reach beyond the box.
    for (const Label3D& l : e.labels) add(l.at.x, l.at.y, l.at.z);
  }
  return any;
}

}  // namespace pile::plot
