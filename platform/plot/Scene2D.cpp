// The 2D drawing: elements broken into pieces, extents, view window, picking.
#include "platform/plot/Scene2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace pile::plot {
namespace {

constexpr double kPi = std::numbers::pi;

// One NaN or infinity fails the whole list. The Add methods ask this before Begin, so a refused
// element never reaches the list.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Characters of a UTF-8 text (continuation bytes do not count).
size_t CharCount(std::string_view text) {
  size_t n = 0;
  // The two top bits tell the bytes apart: "é" is C3 A9, where C3 & C0 gives C0 and counts, and A9
  // & C0 gives 80 and does not, so the result is 1.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// An empty text counts as blank too; a tab does not.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

Piece Stroke(std::vector<Pt> points, bool closed = false) {
  Piece p;
  p.type = Piece::Type::Stroke;
  p.points = std::move(points);
  p.closed = closed;
  return p;
}

Piece Fill(std::vector<Pt> points) {
  Piece p;
  p.type = Piece::Type::Fill;
  p.points = std::move(points);
  return p;
}

Pt Add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt Sub(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt Mul(Pt a, double f) { return {a.x * f, a.y * f}; }
double Len(Pt a) { return std::hypot(a.x, a.y); }

// Arrow with its tip at `tip`, shaft of `length` back against `head`, and a
// filled head as long as `head`.
void ArrowPieces(std::vector<Piece>& out, Pt tip, Pt head, double length) {
  const double h = Len(head);
  // Without a head there is no direction to take, so the shaft is drawn as if the arrow pointed
  // down, and the triangle is left out.
  const Pt u = h > 0.0 ? Mul(head, 1.0 / h) : Pt{0.0, -1.0};
  const Pt n{-u.y, u.x};
  // With tip (0,0), head (0,-2) and length 5, u is (0,-1): the tail lies at (0,5), the head's base
  // at (0,2), and the base reaches 2/3 to each side.
  const Pt tail = Sub(tip, Mul(u, length));
  out.push_back(Stroke({tail, tip}));
  if (h > 0.0) {
    const Pt base = Sub(tip, Mul(u, h));
    std::vector<Pt> tri{tip, Add(base, Mul(n, h / 3.0)), Sub(base, Mul(n, h / 3.0))};
    out.push_back(Fill(tri));
    out.push_back(Stroke(tri, true));
  }
}

double SegmentDistance(Pt p, Pt a, Pt b) {
  const Pt ab = Sub(b, a);
  const double l2 = ab.x * ab.x + ab.y * ab.y;
  // t is the foot of the perpendicular as a fraction of the segment. A segment of zero length
  // keeps t = 0, which gives the distance to its one point; the clamp below does the same for feet
  // beyond the ends.
  double t = l2 > 0.0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return Len(Sub(p, Add(a, Mul(ab, t))));
}

// Even-odd rule: a ray to the right of p flips the answer at each edge it crosses. The winding
// direction does not matter, and the closing edge is covered by starting j at the last point.
bool Inside(const std::vector<Pt>& poly, Pt p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt a = poly[i], b = poly[j];
    // The test on y must come first: it holds only if a.y and b.y differ, so the division cannot
    // be by zero. Using > for both ends counts a corner shared by two edges once when the ray
    // passes through it.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

// The first point sets both corners, and later ones only widen the box, so x1 <= x2 and y1 <= y2
// hold whatever the order of the points.
void Box::Add(Pt p) {
  if (empty) {
    x1 = x2 = p.x;
    y1 = y2 = p.y;
    empty = false;
    return;
  }
  x1 = std::min(x1, p.x);
  x2 = std::max(x2, p.x);
  y1 = std::min(y1, p.y);
  y2 = std::max(y2, p.y);
}

void Box::Add(const Box& b) {
  // The corners of an empty box mean nothing and must not widen this one.
  if (b.empty) return;
  Add(Pt{b.x1, b.y1});
  Add(Pt{b.x2, b.y2});
}

// Width for a text height of 1: "abc" gives 1.8, which TextWidth turns into 18 for a height of 10.
double FixedPitchMeasure::Advance(std::string_view text) const { return 0.6 * static_cast<double>(CharCount(text)); }

// One counter serves all scenes of the process, so two scenes never share a revision, and the
// atomic keeps that true across threads.
std::uint64_t NewSceneRevision() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// A null measure is accepted: TextWidth then gives 0 and texts have no width in bounds and
// picking.
Scene2D::Scene2D(const TextMeasure* measure) : measure_(measure) {}

// The current draw style, element id and count of refusals survive, so the next element still
// starts with the style and id set before.
void Scene2D::Clear() {
  revision_ = NewSceneRevision();
  elements_.clear();
  menu_.clear();
  title_ = Title{};
  autoScale_ = true;
  explicit_.reset();
  frozen_ = Box{};
  extents_ = Box{};
}

void Scene2D::SetAutoScale(bool on) {
  const bool wasOn = autoScale_, hadWindow = explicit_.has_value();
  const Box wasFrozen = frozen_;
  // Must run before autoScale_ changes, because VisibleWindow reads it: afterwards it could return
  // an older frozen box instead of the extents. Switching off twice keeps the first frozen window.
  if (!on && autoScale_) frozen_ = VisibleWindow();
  autoScale_ = on;
  if (on) explicit_.reset();
  // The revision moves only when the state really differs, so repeating a call does not make the
  // scene look changed.
  if (wasOn != autoScale_ || hadWindow != explicit_.has_value() || !(wasFrozen == frozen_))
    revision_ = NewSceneRevision();
}

// Applies to elements begun later, as Begin copies the style; SetElementStyle restyles existing
// ones. The colour is cut to 24 bits before the comparison, so a different top byte alone is no
// change.
void Scene2D::SetDrawStyle(std::uint32_t colour, int lineType, int fillType, bool selectable) {
  const Style2D style{colour & 0xFFFFFFu, lineType, fillType, selectable};
  if (style.colour != style_.colour || style.lineType != style_.lineType || style.fillType != style_.fillType ||
      style.selectable != style_.selectable)
    revision_ = NewSceneRevision();
  style_ = style;
}

void Scene2D::SetElementId(int id, int kind) {
  // Id 0 stands for no id and forces the kind to 0, so the comparison has to use the kind that
  // will be stored, not the one passed in.
  if (id != id_ || (id == 0 ? 0 : kind) != idKind_) revision_ = NewSceneRevision();
  id_ = id;
  idKind_ = id == 0 ? 0 : kind;
}

// Returns false so that an Add method can pass it straight on. The elements stay as they were, but
// the count and the revision change.
bool Scene2D::Refuse() {
  revision_ = NewSceneRevision();
  ++refused_;
  return false;
}

// The element is in the list from here on, so every check that can refuse it has to come before.
// The caller then adds points and pieces and ends with Finish.
Element2D& Scene2D::Begin(Kind2D kind) {
  revision_ = NewSceneRevision();
  Element2D& e = elements_.emplace_back();
  e.kind = kind;
  e.style = style_;
  e.id = id_;
  e.idKind = idKind_;
  return e;
}

// Needs all pieces in place: Pick discards an element by these bounds before it looks at the
// pieces. The extents only grow here.
void Scene2D::Finish(Element2D& e) {
  for (const Piece& p : e.pieces) {
    if (p.type == Piece::Type::Text) {
      for (Pt c : TextCorners(p)) e.bounds.Add(c);
    } else {
      for (Pt c : p.points) e.bounds.Add(c);
    }
  }
  // The defining points count even where no piece was made, as for an empty text or a dimension of
  // zero length.
  for (Pt c : e.points) e.bounds.Add(c);
  extents_.Add(e.bounds);
}

// The anchor is the lower left corner of the text and the angle is in degrees. The width is
// measured once here, so picking later needs no measure.
Piece Scene2D::TextPiece(Pt anchor, double angle, double height, std::string_view text) const {
  Piece p;
  p.type = Piece::Type::Text;
  p.anchor = anchor;
  p.angle = angle;
  p.height = height;
  p.width = TextWidth(height, text);
  p.text = std::string(text);
  return p;
}

double Scene2D::TextWidth(double height, std::string_view text) const {
  if (!std::isfinite(height) || height <= 0.0 || !measure_) return 0.0;
  return measure_->Advance(text) * height;
}

bool Scene2D::AddLine(double x1, double y1, double x2, double y2) {
  if (!Finite({x1, y1, x2, y2})) return Refuse();
  Element2D& e = Begin(Kind2D::Line);
  e.points = {{x1, y1}, {x2, y2}};
  e.pieces.push_back(Stroke(e.points));
  Finish(e);
  return true;
}

bool Scene2D::AddPolygon(int n, const double* x, const double* y) {
  // Not a refusal: the call succeeds without adding an element or changing the revision.
  if (n <= 0 || !x || !y) return true;  // nothing to draw
  for (int i = 0; i < n; ++i)
    if (!Finite({x[i], y[i]})) return Refuse();
  Element2D& e = Begin(Kind2D::Polygon);
  e.points.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) e.points.push_back({x[i], y[i]});
  // Fill type 3 means outline only, here and in the other shapes. Fewer than three points enclose
  // nothing to fill.
  if (e.style.fillType != 3 && n >= 3) e.pieces.push_back(Fill(e.points));
  e.pieces.push_back(Stroke(e.points, true));
  Finish(e);
  return true;
}

bool Scene2D::AddRectangle(double x1, double y1, double x2, double y2) {
  if (!Finite({x1, y1, x2, y2})) return Refuse();
  Element2D& e = Begin(Kind2D::Rectangle);
  e.points = {{x1, y1}, {x2, y2}};
  // The corners run round the edge, so that the closed outline does not cross itself; the
  // element's own points keep just the two given corners.
  std::vector<Pt> corners{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  if (e.style.fillType != 3) e.pieces.push_back(Fill(corners));
  e.pieces.push_back(Stroke(std::move(corners), true));
  Finish(e);
  return true;
}

bool Scene2D::AddText(double x, double y, double angle, double height, std::string_view text) {
  // A height of 0 is allowed and gives a text of no width; a negative one is refused.
  if (!Finite({x, y, angle, height}) || height < 0.0) return Refuse();
  Element2D& e = Begin(Kind2D::Text);
  e.points = {{x, y}};
  e.values = {angle, height};
  e.text = std::string(text);
  if (!text.empty()) e.pieces.push_back(TextPiece({x, y}, angle, height, text));
  Finish(e);
  return true;
}

bool Scene2D::AddLabel(double x1, double y1, double x2, double y2, double angle, double height,
                       std::string_view text) {
  if (!Finite({x1, y1, x2, y2, angle, height}) || height < 0.0) return Refuse();
  Element2D& e = Begin(Kind2D::Label);
  e.points = {{x1, y1}, {x2, y2}};
  e.values = {angle, height};
  e.text = std::string(text);
  e.pieces.push_back(Stroke(e.points));
  // The text starts at the second point, where the line ends.
  if (!text.empty()) e.pieces.push_back(TextPiece({x2, y2}, angle, height, text));
  Finish(e);
  return true;
}

bool Scene2D::AddDimension(double x1, double y1, double x2, double y2, double dx, double dy, double height,
                           double size, std::string_view text) {
  if (!Finite({x1, y1, x2, y2, dx, dy, height, size}) || height < 0.0) return Refuse();
  Element2D& e = Begin(Kind2D::Dimension);
  e.points = {{x1, y1}, {x2, y2}};
  e.values = {dx, dy, height, size};
  e.text = std::string(text);
  // The dimension line is the measured line shifted by (dx, dy). The element's points stay
  // unshifted, so the bounds cover both.
  Pt a{x1 + dx, y1 + dy}, b{x2 + dx, y2 + dy};
  const double len = Len(Sub(b, a));
  if (len > 0.0) {
    // Texts read from the left or from below: the line runs that way.
    if (b.x < a.x - 1e-12 * len || (std::abs(b.x - a.x) <= 1e-12 * len && b.y < a.y)) std::swap(a, b);
    const Pt u = Mul(Sub(b, a), 1.0 / len);
    // After the swap above u runs to the right or straight up, so n points to the upper side, or
    // to the left of a vertical line, and the text stands there.
    const Pt n{-u.y, u.x};
    const double s = std::abs(size);
    e.pieces.push_back(Stroke({a, b}));
    for (Pt end : {a, b}) {
      e.pieces.push_back(Stroke({Sub(end, Mul(n, s / 2.0)), Add(end, Mul(n, s / 2.0))}));
      // u + n has length √2, so t is s / 2 long and the slanting tick is as long as the upright
      // one. For s = 4 on a horizontal line t is about (1.41, 1.41), of length 2.
      const Pt t = Mul(Add(u, n), s / (2.0 * std::numbers::sqrt2));
      e.pieces.push_back(Stroke({Sub(end, t), Add(end, t)}));
    }
    if (!IsBlank(text) && height > 0.0) {
      const double w = TextWidth(height, text);
      const Pt mid = Mul(Add(a, b), 0.5);
      // Centres the text along the line and lifts it a quarter of its height. For a line from
      // (0,0) to (10,0), height 2 and width 6, the anchor is (2, 0.5).
      const Pt anchor = Add(Sub(mid, Mul(u, w / 2.0)), Mul(n, 0.25 * height));
      e.pieces.push_back(TextPiece(anchor, std::atan2(u.y, u.x) * 180.0 / kPi, height, text));
    }
  }
  Finish(e);
  return true;
}

bool Scene2D::AddArrow(double x, double y, double dx, double dy, double length, std::string_view text) {
  if (!Finite({x, y, dx, dy, length})) return Refuse();
  Element2D& e = Begin(Kind2D::Arrow);
  e.points = {{x, y}};
  e.values = {dx, dy, length};
  // The text is only stored with the element; no piece is made of it, so it adds nothing to bounds
  // or picking.
  e.text = std::string(text);
  ArrowPieces(e.pieces, {x, y}, {dx, dy}, length);
  Finish(e);
  return true;
}

bool Scene2D::AddLineLoad(const std::array<double, 8>& v, std::string_view text1, std::string_view text2) {
  for (double d : v)
    if (!std::isfinite(d)) return Refuse();
  Element2D& e = Begin(Kind2D::LineLoad);
  const Pt p1{v[0], v[1]}, p2{v[2], v[3]}, head{v[4], v[5]};
  e.points = {p1, p2};
  e.values = v;
  e.text = std::string(text1);
  e.text2 = std::string(text2);
  const double h = Len(head);
  // Same fallback direction as in ArrowPieces, so the band's far edge meets the tails of both
  // arrows.
  const Pt u = h > 0.0 ? Mul(head, 1.0 / h) : Pt{0.0, -1.0};
  // With points (0,0) and (10,0), head (0,-1) and lengths 2 and 4, the tails are (0,2) and (10,4),
  // and the band is the trapezium between them.
  const Pt t1 = Sub(p1, Mul(u, v[6])), t2 = Sub(p2, Mul(u, v[7]));
  std::vector<Pt> band{p1, p2, t2, t1};
  if (e.style.fillType != 3) e.pieces.push_back(Fill(band));
  e.pieces.push_back(Stroke({t1, t2}));
  ArrowPieces(e.pieces, p1, head, v[6]);
  ArrowPieces(e.pieces, p2, head, v[7]);
  // The texts are as high as the arrow head is long, or 1 without a head.
  const double th = h > 0.0 ? h : 1.0;
  if (!text1.empty()) e.pieces.push_back(TextPiece(Add(t1, Pt{0.0, th * 0.2}), 0.0, th, text1));
  if (!text2.empty()) e.pieces.push_back(TextPiece(Add(t2, Pt{0.0, th * 0.2}), 0.0, th, text2));
  Finish(e);
  return true;
}

bool Scene2D::AddArc(double cx, double cy, double x2, double y2, double x3, double y3) {
  if (!Finite({cx, cy, x2, y2, x3, y3})) return Refuse();
  Element2D& e = Begin(Kind2D::Arc);
  e.points = {{cx, cy}, {x2, y2}, {x3, y3}};
  // The radius comes from the second point alone; the third gives only the direction in which the
  // arc ends.
  const double r = std::hypot(x2 - cx, y2 - cy);
  const double a0 = std::atan2(y2 - cy, x2 - cx);
  double sweep = 2.0 * kPi;
  const bool full = x2 == x3 && y2 == y3;
  if (!full) {
    // Brought into the range above 0 up to a full turn, so the arc runs counterclockwise: from 90°
    // to 0° the difference of -90° becomes 270°.
    sweep = std::atan2(y3 - cy, x3 - cx) - a0;
    while (sweep <= 0.0) sweep += 2.0 * kPi;
  }
  // Steps of at most 5°, and at least 8 of them: a quarter circle takes 18, an arc of 30° would
  // need 6 and gets 8.
  const int n = std::max(8, static_cast<int>(std::ceil(sweep / (2.0 * kPi) * 72.0)));
  std::vector<Pt> arc;
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    arc.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  if (e.style.fillType != 3) {
    std::vector<Pt> sector = arc;
    // The centre in front of the arc's points makes the filled shape a sector; a full circle needs
    // none.
    if (!full) sector.insert(sector.begin(), Pt{cx, cy});
    e.pieces.push_back(Fill(std::move(sector)));
  }
  // The last point of a full circle repeats the first, and the closed stroke draws that edge
  // itself.
  if (full) arc.pop_back();
  e.pieces.push_back(Stroke(std::move(arc), full));
  Finish(e);
  return true;
}

bool Scene2D::AddPoint(double x, double y, double size) {
  if (!Finite({x, y, size})) return Refuse();
  Element2D& e = Begin(Kind2D::Point);
  e.points = {{x, y}};
  e.values = {size};
  const double h = std::abs(size) / 2.0;
  // A square with sides of |size| around the point, filled whatever the fill type.
  e.pieces.push_back(Fill({{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}}));
  Finish(e);
  return true;
}

bool Scene2D::AddDirectedSymbol(double x, double y, double dx, double dy, double size, double kind, double extra,
                                bool filled) {
  if (!Finite({x, y, dx, dy, size, kind, extra})) return Refuse();
  Element2D& e = Begin(Kind2D::DirectedSymbol);
  e.points = {{x, y}};
  e.values = {dx, dy, size, kind, extra, filled ? 1.0 : 0.0};
  const Pt p{x, y}, d{dx, dy};
  const double l = Len(d);
  if (l > 0.0) {
    // Half as long as d, so the symbol is as wide as it is long. A zero direction draws nothing,
    // but the point still counts in the bounds.
    const Pt n{-d.y / 2.0, d.x / 2.0};
    const Pt base = Add(p, d);
    if (kind == 1.0) {
      // A fixed end: a bar across the point, hatched behind it.
      e.pieces.push_back(Stroke({Add(p, n), Sub(p, n)}));
      for (int i = 0; i <= 4; ++i) {
        // Five hatch lines start at quarter steps along the bar, from p - n for i = 0 to p + n for
        // i = 4.
        const Pt s = Add(Sub(p, n), Mul(n, i * 0.5));
        e.pieces.push_back(Stroke({s, Add(s, Mul(Add(d, n), 0.35))}));
      }
    } else {
      std::vector<Pt> tri{p, Add(base, n), Sub(base, n)};
      if (filled && e.style.fillType != 3) e.pieces.push_back(Fill(tri));
      e.pieces.push_back(Stroke(tri, true));
      if (kind == -1.0) {
        const Pt off = Mul(d, 0.25);
        e.pieces.push_back(Stroke({Add(Add(base, off), n), Sub(Add(base, off), n)}));
      }
    }
  }
  Finish(e);
  return true;
}

void Scene2D::SetTitle(std::string_view text, int layout, int fontSize) {
  revision_ = NewSceneRevision();
  title_ = Title{std::string(text), layout, fontSize};
}

void Scene2D::AddMenuItem(std::string_view text, int command, bool enabled, bool ticked) {
  revision_ = NewSceneRevision();
  menu_.push_back(MenuEntry{std::string(text), command, enabled, ticked});
}

// Returns how many elements matched; id 0 matches those without an id. Whether they are selectable
// stays as it was, and the revision moves even if none matched.
int Scene2D::SetElementStyle(int id, std::uint32_t colour, int lineType, int fillType) {
  revision_ = NewSceneRevision();
  int n = 0;
  for (Element2D& e : elements_) {
    if (e.id != id) continue;
    e.style.colour = colour & 0xFFFFFFu;
    e.style.lineType = lineType;
    e.style.fillType = fillType;
    ++n;
  }
  return n;
}

void Scene2D::SetViewWindow(double x1, double y1, double x2, double y2) {
  if (!Finite({x1, y1, x2, y2})) {
    Refuse();
    return;
  }
  const std::optional<Box> window = explicit_;
  const Box frozen = frozen_;
  // Four zeros drop the explicit window and freeze the present extents; with auto scale on, the
  // view goes on following the extents.
  if (x1 == 0.0 && y1 == 0.0 && x2 == 0.0 && y2 == 0.0) {
    explicit_.reset();
    frozen_ = extents_;
  } else {
    Box b;
    b.Add(Pt{x1, y1});
    b.Add(Pt{x2, y2});
    explicit_ = b;
  }
  if (!(window == explicit_) || !(frozen == frozen_)) revision_ = NewSceneRevision();
}

Box Scene2D::VisibleWindow() const {
  if (explicit_) return *explicit_;
  // An empty frozen box, as when auto scale was switched off before anything was drawn, falls back
  // to the extents.
  if (autoScale_ || frozen_.empty) return extents_;
  return frozen_;
}

int Scene2D::Pick(Pt p, double tolerance) const {
  // Backwards, so that of overlapping elements the one added last wins. The result is an index
  // into the elements, not an id, or -1.
  for (size_t i = elements_.size(); i-- > 0;) {
    const Element2D& e = elements_[i];
    // Elements without an id are never hit; those of kind 2 and above are hit even while selection
    // is disabled.
    if (e.id == 0 || (e.idKind < 2 && !selectionEnabled_)) continue;
    const Box& b = e.bounds;
    if (b.empty || p.x < b.x1 - tolerance || p.x > b.x2 + tolerance || p.y < b.y1 - tolerance ||
        p.y > b.y2 + tolerance)
      continue;
    for (const Piece& piece : e.pieces)
      if (DistanceToPiece(piece, p) <= tolerance) return static_cast<int>(i);
  }
  return -1;
}

std::array<Pt, 4> TextCorners(const Piece& piece) {
  const double a = piece.angle * kPi / 180.0;
  const Pt u{std::cos(a), std::sin(a)}, n{-std::sin(a), std::cos(a)};
  const Pt o = piece.anchor;
  // In order round the box from the anchor. With angle 90, width 10, height 2 and anchor (0,0) the
  // corners are (0,0), (0,10), (-2,10) and (-2,0).
  return {o, Add(o, Mul(u, piece.width)), Add(Add(o, Mul(u, piece.width)), Mul(n, piece.height)),
          Add(o, Mul(n, piece.height))};
}

double DistanceToPiece(const Piece& piece, Pt p) {
  std::vector<Pt> pts;
  bool closed = piece.closed;
  if (piece.type == Piece::Type::Text) {
    const auto c = TextCorners(piece);
    pts.assign(c.begin(), c.end());
    closed = true;
  } else {
    pts = piece.points;
  }
  if (pts.empty()) return INFINITY;
  // Texts and fills are hit anywhere inside; a closed stroke only near its line.
  if ((piece.type != Piece::Type::Stroke) && pts.size() >= 3 && Inside(pts, p)) return 0.0;
  if (piece.type == Piece::Type::Fill) closed = true;
  // Starting from the first point gives a piece of a single point a distance as well.
  double best = Len(Sub(p, pts[0]));
  for (size_t i = 0; i + 1 < pts.size(); ++i) best = std::min(best, SegmentDistance(p, pts[i], pts[i + 1]));
  if (closed && pts.size() > 2) best = std::min(best, SegmentDistance(p, pts.back(), pts.front()));
  return best;
}

ViewTransform FitTransform(const Box& window, double left, double top, double width, double height) {
  Box w = window;
  if (w.empty) {
    w = Box{};
    w.Add(Pt{0.0, 0.0});
    w.Add(Pt{1.0, 1.0});
  }
  double ww = w.x2 - w.x1, wh = w.y2 - w.y1;
  double cx = (w.x1 + w.x2) / 2.0, cy = (w.y1 + w.y2) / 2.0;
  if (!(ww > 0.0) && !(wh > 0.0)) ww = wh = 1.0;
  width = std::max(width, 1.0);
  height = std::max(height, 1.0);
  // The smaller of the two scales shows the whole window undistorted. A direction without extent
  // sets no limit, so a horizontal line is fitted by its width alone.
  double s = INFINITY;
  if (ww > 0.0) s = std::min(s, width / ww);
  if (wh > 0.0) s = std::min(s, height / wh);
  if (!std::isfinite(s) || s <= 0.0) s = 1.0;
  ViewTransform t;
  t.scale = s;
  t.ox = left + width / 2.0 - s * cx;
  // The plus sign goes with pixel y running downwards. A window of 10 by 5 from (0,0) in 200 by
  // 200 pixels at (0,0) gives scale 20, ox 0 and oy 150.
  t.oy = top + height / 2.0 + s * cy;
  return t;
}

// Points to pixels at 96 per inch: size 12 gives 16 at scale 1.
double TitlePixels(const Title& title, double scale) { return title.fontSize * 96.0 / 72.0 * scale; }

std::vector<std::string> TitleLines(const Title& title, const TextMeasure& measure, double widthPixels, double scale) {
  if (IsBlank(title.text) || title.fontSize <= 0) return {};
  const double h = TitlePixels(title, scale);
  // A title that fits is returned unchanged, with its blanks; a wrapped one loses leading and
  // repeated blanks.
  if (measure.Advance(title.text) * h <= widthPixels) return {title.text};
  std::vector<std::string> lines;
  std::string line;
  std::string_view rest = title.text;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (word.empty()) continue;
    std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
    // A word too wide by itself still gets its own line and is not split; testing for an empty
    // line keeps an empty entry out of the result.
    if (!line.empty() && measure.Advance(longer) * h > widthPixels) {
      lines.push_back(std::move(line));
      longer = std::string(word);
    }
    line = std::move(longer);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

double TitleBandPixels(const Title& title, size_t lines, double scale) {
  // Only layout 36 reserves a band. The test for 0 lines also keeps lines - 1 below from wrapping
  // round.
  if (title.layout != 36 || lines == 0) return 0.0;
  return TitlePixels(title, scale) * (1.6 + kTitleLineSpacing * static_cast<double>(lines - 1));
}

}  // namespace pile::plot
