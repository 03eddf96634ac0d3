// The report's diagrams drawn on the scene, in millimetres on the page.
#include "platform/solver/DiagramScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/solver/Format.h"
#include "platform/solver/ResultWriter.h"

namespace pile::solver {
namespace {

using plot::Box;
using plot::Pt;
using plot::Scene2D;

// A text is as high as its face from ascent to descent (DejaVu Sans: 2384
// of its 2048 units to the em), in millimetres of the picture, which the
// report places at its full width: a label of n points is that high.
constexpr double TextHeight(double points) { return points * 25.4 / 72.0 * 2384.0 / 2048.0; }
constexpr double kText = TextHeight(7.5);   // labels
constexpr double kSmall = TextHeight(7.0);  // scales, dimensions: the least that reads well on paper
constexpr double kTitle = TextHeight(9.0);
constexpr double kGap = 0.8;    // between a text and what it labels
constexpr double kPad = 0.3;    // the least room between two texts

// Colours 0x00BBGGRR.
constexpr std::uint32_t kBlack = 0x000000, kGrey = 0x808080, kGrid = 0xC0C0C0, kPositive = 0xFFDAB5,
                        kNegative = 0xB4B4FF, kWaterLine = 0xD08000, kWaterFill = 0xF8E8D0, kSupport = 0x4040C0,
                        kBodyFill = 0x98C8F0, kJoint = 0x2020C0;
constexpr std::uint32_t kSoilFill[2] = {0xB0D8E8, 0xCCE8F4};

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// Nothing that is not a finite number reaches the layout.
bool Finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string Lk(const WallResult& res) { return "Lastkombination " + std::to_string(res.Governing().number); }

// Things kept apart: a grid of cells over the page, each listing the items
// whose box reaches into it, so that asking what lies near a place looks
// at its neighbourhood only (a wall of a thousand layers keeps many
// thousand pieces of lines off the texts).
template <class Item>
class GridIndex {
 public:
  GridIndex(double width, double height) : cols_(Cells(width)), rows_(Cells(height)), cells_(size_t(cols_) * size_t(rows_)) {}

  void Add(const Box& b, Item item) {
    if (!Finite(Pt{b.x1, b.y1}) || !Finite(Pt{b.x2, b.y2})) return;
    const size_t i = items_.size();
    items_.push_back({b, std::move(item)});
    EachCell(*this, b, 0.0, [&](std::vector<size_t>& cell) {
      cell.push_back(i);
      return true;
    });
  }

  // Calls `each` with the box and item of everything within `pad` of b
  // (some more than once) until it returns false; returns whether it
  // never did.
  template <class Each>
  bool Near(const Box& b, double pad, Each&& each) const {
    return EachCell(*this, b, pad, [&](const std::vector<size_t>& cell) {
      for (size_t i : cell) {
        const Box& o = items_[i].first;
        if (b.x1 < o.x2 + pad && o.x1 < b.x2 + pad && b.y1 < o.y2 + pad && o.y1 < b.y2 + pad &&
            !each(o, items_[i].second))
          return false;
      }
      return true;
    });
  }

  // No box comes closer than `pad` to b.
  bool Free(const Box& b, double pad) const {
    return Near(b, pad, [](const Box&, const Item&) { return false; });
  }

 private:
  static constexpr double kCell = 5.0;  // mm
  static int Cells(double mm) { return static_cast<int>(std::clamp(std::ceil(mm / kCell), 1.0, 1000.0)); }
  static int Cell(double mm, int n) { return static_cast<int>(std::clamp(std::floor(mm / kCell), 0.0, n - 1.0)); }

  // Calls `each` for the cells the box reaches within `pad` (beyond the
  // page: the edge cells) until it returns false; returns whether it never
  // did.
  template <class Self, class Each>
  static bool EachCell(Self& self, const Box& b, double pad, Each&& each) {
    if (!Finite(Pt{b.x1 - pad, b.y1 - pad}) || !Finite(Pt{b.x2 + pad, b.y2 + pad})) return true;
    const int c1 = self.Cell(b.x1 - pad, self.cols_), c2 = self.Cell(b.x2 + pad, self.cols_);
    const int r1 = self.Cell(b.y1 - pad, self.rows_), r2 = self.Cell(b.y2 + pad, self.rows_);
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c)
        if (!each(self.cells_[size_t(r) * size_t(self.cols_) + size_t(c)])) return false;
    return true;
  }

  int cols_, rows_;
  std::vector<std::vector<size_t>> cells_;
  std::vector<std::pair<Box, Item>> items_;
};

struct Empty {};
using BoxIndex = GridIndex<Empty>;

// A stroke of the drawing, with the element it belongs to (its place in
// the scene) and that one's id.
struct Segment {
  Pt a, b;
  int id = 0;
  size_t element = 0;
};
using SegmentIndex = GridIndex<Segment>;

Box BoxOf(Pt a, Pt b) {
  Box box;
  box.Add(a);
  box.Add(b);
  return box;
}

double PointDistance(Pt p, Pt q) { return std::hypot(p.x - q.x, p.y - q.y); }

// The point of the segment a–b nearest to p.
Pt NearestOnSegment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return {a.x + t * dx, a.y + t * dy};
}

// The point of the box nearest to p.
Pt NearestInBox(Pt p, const Box& b) { return {std::clamp(p.x, b.x1, b.x2), std::clamp(p.y, b.y1, b.y2)}; }

// Whether the segments a–b and c–d cross: each one's ends strictly on
// either side of the other (touching is no crossing).
bool SegmentsCross(Pt a, Pt b, Pt c, Pt d) {
  const auto side = [](Pt o, Pt p, Pt q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  return ((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0));
}

// The nearest points of a segment (first) and a box (second); the same
// point where the segment reaches into the box.
std::pair<Pt, Pt> NearestSegmentBox(Pt a, Pt b, const Box& box) {
  const auto inside = [&](Pt p) { return p.x >= box.x1 && p.x <= box.x2 && p.y >= box.y1 && p.y <= box.y2; };
  if (inside(a)) return {a, a};
  if (inside(b)) return {b, b};
  const Pt corner[4] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
  for (int i = 0; i < 4; ++i)
    if (SegmentsCross(a, b, corner[i], corner[(i + 1) % 4])) {
      // Where it enters: the crossing with that edge.
      const Pt c = corner[i], d = corner[(i + 1) % 4];
      const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
      const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
      const Pt p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      return {p, p};
    }
  // Apart: the nearest pair has an end of the segment or a corner of the box.
  std::pair<Pt, Pt> best{a, NearestInBox(a, box)};
  double d = PointDistance(best.first, best.second);
  const auto consider = [&](Pt onSegment, Pt onBox) {
    const double e = PointDistance(onSegment, onBox);
    if (e < d) d = e, best = {onSegment, onBox};
  };
  consider(b, NearestInBox(b, box));
  for (const Pt& c : corner) consider(NearestOnSegment(c, a, b), c);
  return best;
}

double SegmentBoxDistance(Pt a, Pt b, const Box& box) {
  const auto [p, q] = NearestSegmentBox(a, b, box);
  return PointDistance(p, q);
}

// The edges of a box, as the strokes of a figure.
std::vector<Segment> Outline(const Box& b) {
  const Pt c[4] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}};
  std::vector<Segment> out;
  for (int i = 0; i < 4; ++i) out.push_back({c[i], c[(i + 1) % 4]});
  return out;
}

// A text beside a figure is no further than this from its strokes.
constexpr double kBeside = 1.5;

// A page being drawn: the scene, and the texts placed so that none covers
// another, a kept line or a figure, or leaves its box (the page by
// default); a leader from a figure to its text crosses no line and no
// text. A text that finds no room is left out: the report's tables hold
// every number.
class Sheet {
 public:
  Sheet(Scene2D& scene, double width, double height)
      : s(scene), page_{0.0, 0.0, width, height, false}, texts_(width, height), kept_(width, height),
        scales_(width, height), strokes_(width, height), ink_(width, height), recorded_(scene.Elements().size()) {}

  Scene2D& s;

  // Every line drawn from now on keeps texts off it, not only those drawn
  // with `keep` (a drawing where no line may run through a text).
  void KeepEveryLine() { keepEveryLine_ = true; }

  // The id the elements drawn from now on carry (kLeaderId is the
  // leaders').
  void SetId(int id) {
    id_ = id;
    s.SetElementId(id, 0);
  }

  // The box of a text placed at (x, y), the point at fractions (fx, fy) of
  // the text's box: along the text and across it from its foot. Angle 0
  // reads from the left, 90 from below (its foot on the right). `anchor`
  // gets the text's own anchor.
  Box TextBox(double x, double y, double h, const std::string& text, double fx, double fy, double angle, Pt& anchor) const {
    // A text is tried at many places one after another: measured once.
    if (text != measured_ || h != measuredHeight_) measured_ = text, measuredHeight_ = h, measuredWidth_ = s.TextWidth(h, text);
    const double w = measuredWidth_;
    Box b;
    if (angle == 0.0) {
      anchor = {x - fx * w, y - fy * h};
      b.Add(anchor);
      b.Add(Pt{anchor.x + w, anchor.y + h});
    } else {
      anchor = {x + fy * h, y - fx * w};
      b.Add(anchor);
      b.Add(Pt{anchor.x - h, anchor.y + w});
    }
    return b;
  }
  Box TextBox(double x, double y, double h, const std::string& text, double fx, double fy) const {
    Pt anchor;
    return TextBox(x, y, h, text, fx, fy, 0.0, anchor);
  }

  // Whether a text's box is free: on the page (and within `within`), clear
  // of every text, kept line and figure, and outside the room of every
  // load's figure but that of the id drawn now.
  bool Fits(const Box& b, const Box* within = nullptr) const {
    const auto inside = [&](const Box& area) {
      return b.x1 >= area.x1 && b.x2 <= area.x2 && b.y1 >= area.y1 && b.y2 <= area.y2;
    };
    return inside(page_) && (!within || inside(*within)) && texts_.Free(b, kPad) && kept_.Free(b, kPad) &&
           std::none_of(rooms_.begin(), rooms_.end(), [&](const Room& r) { return r.id != id_ && r.Reaches(b); });
  }

  // (x, y) is the point at fractions (fx, fy) of the text's box (TextBox).
  bool Place(double x, double y, double h, const std::string& text, double fx, double fy, double angle = 0.0,
             const Box* within = nullptr) {
    if (text.empty() || !Finite(Pt{x, y})) return false;
    Pt anchor;
    const Box b = TextBox(x, y, h, text, fx, fy, angle, anchor);
    if (!Fits(b, within)) return false;
    Put(b, anchor, angle, h, text);
    return true;
  }

  // A number of a scale (`scale`), or a text that keeps clear of them: the
  // width of a digit between it and every number of a scale it stands
  // level with, so that no two run together into one.
  bool PlaceClearOfScales(double x, double y, double h, const std::string& text, double fx, double fy, const Box* within,
                          bool scale) {
    if (text.empty() || !Finite(Pt{x, y})) return false;
    Pt anchor;
    const Box b = TextBox(x, y, h, text, fx, fy, 0.0, anchor);
    const double digit = s.TextWidth(kSmall, "0");
    if (!Fits(b, within) || !scales_.Free(Box{b.x1 - digit, b.y1, b.x2 + digit, b.y2, false}, 0.0)) return false;
    Put(b, anchor, 0.0, h, text);
    if (scale) scales_.Add(b, {});
    return true;
  }

  // Texts that go together, each as Place places it: all of them or none.
  struct TextAt {
    double x, y;
    std::string text;
    double fx, fy;
  };
  bool PlaceAll(double h, const std::vector<TextAt>& lines) {
    std::vector<std::pair<Box, Pt>> boxes;
    for (const TextAt& l : lines) {
      if (l.text.empty() || !Finite(Pt{l.x, l.y})) return false;
      Pt anchor;
      const Box b = TextBox(l.x, l.y, h, l.text, l.fx, l.fy, 0.0, anchor);
      if (!Fits(b)) return false;
      for (const auto& [o, a] : boxes)
        if (b.x1 < o.x2 + kPad && o.x1 < b.x2 + kPad && b.y1 < o.y2 + kPad && o.y1 < b.y2 + kPad) return false;
      boxes.push_back({b, anchor});
    }
    for (size_t i = 0; i < lines.size(); ++i) Put(boxes[i].first, boxes[i].second, 0.0, h, lines[i].text);
    return true;
  }

  // The tag of the load figure `id` (its number) at a place beside the
  // figure's strokes, nearer to them than to any other load's: no leader
  // needed.
  bool PlaceTag(int id, double x, double y, double h, const std::string& text, double fx, double fy) {
    if (text.empty() || !Finite(Pt{x, y})) return false;
    Record();
    Pt anchor;
    const Box b = TextBox(x, y, h, text, fx, fy, 0.0, anchor);
    const int was = id_;
    SetId(id);
    const bool fits = Fits(b) && BesideOwn(b, id);
    if (fits) Put(b, anchor, 0.0, h, text);
    SetId(was);
    return fits;
  }

  // A text away from the figure it names (its strokes `ink`), read
  // across, with a leader from the figure's nearest point to it that
  // crosses no line and no text. A text beside the figure needs none,
  // unless `always`.
  bool PlaceLed(const std::vector<Segment>& ink, double x, double y, double h, const std::string& text, double fx,
                double fy, bool always = false) {
    if (text.empty() || !Finite(Pt{x, y}) || ink.empty()) return false;
    Record();
    Pt anchor;
    const Box b = TextBox(x, y, h, text, fx, fy, 0.0, anchor);
    if (!Fits(b)) return false;
    std::pair<Pt, Pt> nearest = NearestSegmentBox(ink.front().a, ink.front().b, b);
    for (const Segment& seg : ink) {
      const std::pair<Pt, Pt> n = NearestSegmentBox(seg.a, seg.b, b);
      if (PointDistance(n.first, n.second) < PointDistance(nearest.first, nearest.second)) nearest = n;
    }
    const double length = PointDistance(nearest.first, nearest.second);
    if (!always && length <= kGap + kPad) {
      Put(b, anchor, 0.0, h, text);
      return true;
    }
    if (!(length > kPad + 0.2)) return false;
    return PutLed({nearest.first, StopShort(nearest.first, nearest.second)}, b, anchor, h, text);
  }

  // The same with a leader that first runs level from `from` to the x
  // `knee` (past the ends of lines beside the figure), then to the text.
  bool PlaceLedVia(Pt from, double knee, double x, double y, double h, const std::string& text, double fx, double fy) {
    if (text.empty() || !Finite(Pt{x, y}) || !Finite(from)) return false;
    Record();
    Pt anchor;
    const Box b = TextBox(x, y, h, text, fx, fy, 0.0, anchor);
    if (!Fits(b)) return false;
    const Pt bend{knee, from.y}, to = NearestInBox(bend, b);
    if (!(PointDistance(bend, to) > kPad + 0.2) || (bend.x >= b.x1 && bend.x <= b.x2 && bend.y >= b.y1 && bend.y <= b.y2))
      return false;
    return PutLed({from, bend, StopShort(bend, to)}, b, anchor, h, text);
  }

  // A text beside a figure (its strokes): beside its longest strokes, at
  // their middle, near their ends, between (above or below a stroke that
  // runs across, left or right of one that runs up; on a slope where the
  // text leans away from it), then above the figure (centred, from its
  // left, to its right), right of it, left of it, below it; then the same
  // ever further away, with a leader to the figure.
  bool PlaceNear(const std::vector<Segment>& ink, double h, const std::string& text, bool always = false) {
    Box f;
    for (const Segment& seg : ink) f.Add(seg.a), f.Add(seg.b);
    if (f.empty) return false;
    std::vector<Segment> longest = ink;
    std::stable_sort(longest.begin(), longest.end(), [](const Segment& a, const Segment& b) {
      return PointDistance(a.a, a.b) > PointDistance(b.a, b.b);
    });
    longest.resize(std::min<size_t>(longest.size(), 4));
    const double cx = 0.5 * (f.x1 + f.x2), cy = 0.5 * (f.y1 + f.y2);
    for (int k = 0; k < 10; ++k) {
      const double step = k * (h + 0.6), off = kGap + step;
      for (const Segment& seg : longest)
        for (const double t : {0.5, 0.1, 0.9, 0.3, 0.7}) {
          const Pt p{seg.a.x + t * (seg.b.x - seg.a.x), seg.a.y + t * (seg.b.y - seg.a.y)};
          const double dx = seg.b.x - seg.a.x, dy = seg.b.y - seg.a.y;
          if (std::fabs(dx) >= std::fabs(dy)) {
            // Falling to the right, a text above it starts at the point, one below ends there.
            const double falls = dx * dy < 0.0 ? 1.0 : dx * dy > 0.0 ? -1.0 : 0.0;
            for (const double fx : {0.5 - 0.5 * falls, 0.5, 0.5 + 0.5 * falls, 0.0, 1.0})
              if (PlaceLed(ink, p.x, p.y + off, h, text, fx, 0.0, always) ||
                  PlaceLed(ink, p.x, p.y - off, h, text, 1.0 - fx, 1.0, always))
                return true;
          } else {
            for (const double fy : {0.5, 0.0, 1.0})
              if (PlaceLed(ink, p.x + off, p.y, h, text, 0.0, fy, always) ||
                  PlaceLed(ink, p.x - off, p.y, h, text, 1.0, fy, always))
                return true;
          }
        }
      const double up = f.y2 + off, down = f.y1 - off;
      for (double x : {cx, f.x1, f.x2}) {
        const double fx = x == cx ? 0.5 : x == f.x1 ? 0.0 : 1.0;
        for (const bool above : {true, false})
          if (PlaceLed(ink, x, above ? up : down, h, text, fx, above ? 0.0 : 1.0, always)) return true;
      }
      for (double dy : {0.0, step, -step})
        if (PlaceLed(ink, f.x2 + kGap, cy + dy, h, text, 0.0, 0.5, always) ||
            PlaceLed(ink, f.x1 - kGap, cy + dy, h, text, 1.0, 0.5, always))
          return true;
    }
    return false;
  }
  bool PlaceNear(const Box& f, double h, const std::string& text) { return PlaceNear(Outline(f), h, text); }

  // The strokes of the load figure `id` drawn so far.
  const std::vector<Segment>& InkOf(int id) {
    Record();
    static const std::vector<Segment> none;
    const auto it = inkOf_.find(id);
    return it == inkOf_.end() ? none : it->second;
  }

  // Keeps texts off a line.
  void Keep(Pt a, Pt b) {
    EachPiece(a, b, [&](const Box& piece) {
      kept_.Add(piece, {});
      return true;
    });
  }
  void Keep(const Box& b) { kept_.Add(b, {}); }

  // The room of the load figure `id` between the lines `top` and `bottom`
  // (page points, left to right, over one stretch): a strip's from its
  // place up to its bar, an area band's from its line down to its arrows'
  // tips. No text but the figure's own stands in it, no leader but its
  // own runs through it: a tag there would read as that load's.
  void AddRoom(int id, std::vector<Pt> top, std::vector<Pt> bottom) {
    if (top.size() < 2 || bottom.size() < 2 || !std::all_of(top.begin(), top.end(), Finite) ||
        !std::all_of(bottom.begin(), bottom.end(), Finite))
      return;
    const double x1 = std::max(top.front().x, bottom.front().x), x2 = std::min(top.back().x, bottom.back().x);
    if (x2 > x1) rooms_.push_back({id, std::move(top), std::move(bottom), x1, x2});
  }

  // Lines and fills are cut at this box (a drawing to scale whose ground
  // reaches beyond its section).
  void Clip(const Box& b) { clip_ = b; }

  // A line of type 0 thin, 1 thick, 2 dashed; `keep` keeps texts off it.
  void Line(Pt a, Pt b, std::uint32_t colour = kBlack, int type = 0, bool keep = false) {
    if (!Finite(a) || !Finite(b) || !ClipLine(a, b)) return;
    s.SetDrawStyle(colour, type, 3, false);
    s.AddLine(a.x, a.y, b.x, b.y);
    if (keep || keepEveryLine_) Keep(a, b);
  }

  void Fill(std::vector<Pt> poly, std::uint32_t colour, bool outline = false) {
    if (!std::all_of(poly.begin(), poly.end(), Finite)) return;
    if (!clip_.empty) poly = ClipPolygonToBox(poly, clip_);
    if (poly.size() < 3) return;
    std::vector<double> xs, ys;
    for (Pt p : poly) xs.push_back(p.x), ys.push_back(p.y);
    s.SetDrawStyle(colour, 4, 0, false);
    s.AddPolygon(static_cast<int>(poly.size()), xs.data(), ys.data());
    // A fill's edge reads as a line: a text across it is cut in two.
    if (keepEveryLine_)
      for (size_t i = 0; i < poly.size(); ++i) Keep(poly[i], poly[(i + 1) % poly.size()]);
    if (outline) {
      s.SetDrawStyle(kBlack, 0, 3, false);
      s.AddPolygon(static_cast<int>(poly.size()), xs.data(), ys.data());
    }
  }

  // An arrow whose tip is at `tip`, coming from `length` mm against the
  // unit direction (dx, dy); texts keep off it. Returns its box.
  Box Arrow(Pt tip, double dx, double dy, double length, std::uint32_t colour = kBlack) {
    if (!Finite(tip) || !Finite(Pt{dx * length, dy * length})) return Box{};
    s.SetDrawStyle(colour, 0, 0, false);
    s.AddArrow(tip.x, tip.y, 1.2 * dx, 1.2 * dy, length, "");
    const Pt tail{tip.x - length * dx, tip.y - length * dy};
    Keep(tip, tail);
    Box b;
    b.Add(Pt{tip.x - 0.5, tip.y - 0.5});
    b.Add(Pt{tip.x + 0.5, tip.y + 0.5});
    Keep(b);
    b.Add(tail);
    return b;
  }

 private:
  struct Room {
    int id;
    std::vector<Pt> top, bottom;
    double x1, x2;
    static double At(const std::vector<Pt>& line, double x) {
      size_t k = 0;
      while (k + 2 < line.size() && x > line[k + 1].x) ++k;
      const Pt a = line[k], b = line[k + 1];
      return b.x > a.x ? a.y + (b.y - a.y) * (std::clamp(x, a.x, b.x) - a.x) / (b.x - a.x) : std::max(a.y, b.y);
    }
    // Strictly inside, by more than a twentieth of a millimetre.
    bool Holds(Pt p) const {
      constexpr double e = 0.05;
      return p.x > x1 + e && p.x < x2 - e && p.y < At(top, p.x) - e && p.y > At(bottom, p.x) + e;
    }
    // Whether the box reaches into it: on each stretch where both lines
    // run straight, the least of the box's reach above the bottom and
    // below the top is largest at an end or where the two are equal.
    bool Reaches(const Box& b) const {
      constexpr double e = 0.05;
      const double from = std::max(b.x1, x1) + e, to = std::min(b.x2, x2) - e;
      if (!(to > from)) return false;
      std::vector<double> xs = {from, to};
      for (const std::vector<Pt>* line : {&top, &bottom})
        for (const Pt& p : *line)
          if (p.x > from && p.x < to) xs.push_back(p.x);
      std::sort(xs.begin(), xs.end());
      const auto reach = [&](double x) {
        return std::pair{At(top, x) - e - (b.y1 + e), (b.y2 - e) - (At(bottom, x) + e)};
      };
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        const auto [u1, u2] = reach(xs[i]);
        const auto [v1, v2] = reach(xs[i + 1]);
        if (std::min(u1, u2) > 0.0 || std::min(v1, v2) > 0.0) return true;
        const double den = (u1 - u2) - (v1 - v2);
        if (den == 0.0) continue;
        const double t = (u1 - u2) / den;
        if (t > 0.0 && t < 1.0 && std::min(u1 + t * (v1 - u1), u2 + t * (v2 - u2)) > 0.0) return true;
      }
      return false;
    }
  };

  void Put(const Box& b, Pt anchor, double angle, double h, const std::string& text) {
    s.SetDrawStyle(kBlack, 0, 3, false);
    s.AddText(anchor.x, anchor.y, angle, h, text);
    texts_.Add(b, {});
  }

  // The text with its leader along `path`, where the leader crosses no
  // line but those of the figure it starts from, and no text.
  bool PutLed(const std::vector<Pt>& path, const Box& b, Pt anchor, double h, const std::string& text) {
    if (!LeaderClear(path)) return false;
    Put(b, anchor, 0.0, h, text);
    const int id = id_;
    SetId(kLeaderId);
    for (size_t i = 0; i + 1 < path.size(); ++i) Line(path[i], path[i + 1], kGrey, 0, true);
    SetId(id);
    return true;
  }

  // A leader stops short of its text.
  static Pt StopShort(Pt from, Pt to) {
    const double length = PointDistance(from, to);
    return {to.x - (to.x - from.x) * kPad / length, to.y - (to.y - from.y) * kPad / length};
  }

  // The figure a leader starts from: a load's tag's, the load's figure
  // alone, and the leader starts where no other line is (not at an
  // arrow's tip on the ground, not where another load's bar crosses it);
  // else the elements it starts on (a dimension with its ticks). It runs
  // through no other load's room.
  bool LeaderClear(const std::vector<Pt>& path) {
    Record();
    std::vector<size_t> elements;
    const Pt start = path.front();
    bool foreign = false;
    strokes_.Near(BoxOf(start, start), 0.05, [&](const Box&, const Segment& o) {
      if (o.id != kLeaderId && PointDistance(NearestOnSegment(start, o.a, o.b), start) < 0.05) {
        elements.push_back(o.element);
        foreign |= id_ > 0 && o.id != id_;
      }
      return true;
    });
    if (foreign) return false;
    const auto own = [&](const Segment& o) {
      return id_ > 0 ? o.id == id_ : std::find(elements.begin(), elements.end(), o.element) != elements.end();
    };
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const Pt a = path[i], b = path[i + 1];
      if (!ClearOfTexts(a, b)) return false;
      const bool clear = strokes_.Near(BoxOf(a, b), 0.0, [&](const Box&, const Segment& o) {
        return own(o) || !SegmentsCross(a, b, o.a, o.b);
      });
      if (!clear) return false;
      const double length = PointDistance(a, b);
      for (const Room& r : rooms_)
        for (double t = 0.0; r.id != id_ && t <= length; t += 0.1) {
          const double u = length > 0.0 ? t / length : 0.0;
          if (r.Holds({a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)})) return false;
        }
    }
    return true;
  }

  // Whether the box stands beside the load figure `id` (no further than
  // kBeside from its strokes) and no nearer to another load's.
  bool BesideOwn(const Box& b, int id) const {
    const auto it = inkOf_.find(id);
    if (it == inkOf_.end()) return false;
    double own = std::numeric_limits<double>::max();
    for (const Segment& seg : it->second) own = std::min(own, SegmentBoxDistance(seg.a, seg.b, b));
    if (own > kBeside) return false;
    return ink_.Near(b, own, [&](const Box&, const Segment& o) {
      return o.id == id || SegmentBoxDistance(o.a, o.b, b) >= own;
    });
  }

  // The strokes of the elements drawn since the last call: every one, and
  // those of the loads' figures (arrowheads too) by their id.
  void Record() {
    const std::vector<plot::Element2D>& elements = s.Elements();
    for (; recorded_ < elements.size(); ++recorded_) {
      const plot::Element2D& e = elements[recorded_];
      for (const plot::Piece& p : e.pieces) {
        const bool stroke = p.type == plot::Piece::Type::Stroke && e.style.lineType != 4;
        const bool ink = e.id > 0 && (stroke || p.type == plot::Piece::Type::Fill);
        if (!stroke && !ink) continue;
        const size_t n = p.points.size();
        const size_t edges = n < 2 ? 0 : (p.closed || p.type == plot::Piece::Type::Fill) && n > 2 ? n : n - 1;
        for (size_t k = 0; k < edges; ++k) {
          const Segment seg{p.points[k], p.points[(k + 1) % n], e.id, recorded_};
          if (stroke) strokes_.Add(BoxOf(seg.a, seg.b), seg);
          if (ink) {
            ink_.Add(BoxOf(seg.a, seg.b), seg);
            inkOf_[e.id].push_back(seg);
          }
        }
      }
    }
  }

  // A line as boxes: pieces of at most 2 mm, each its own box. Never more
  // than 1000 pieces (a line that long leaves the page anyway), and none of
  // a line that is not finite. Stops where `each` returns false, and
  // returns whether it never did.
  template <class Each>
  static bool EachPiece(Pt a, Pt b, Each&& each) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(length)) return false;
    const int n = static_cast<int>(std::clamp(std::ceil(length / 2.0), 1.0, 1000.0));
    for (int i = 0; i < n; ++i) {
      Box box;
      box.Add(Pt{a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
      box.Add(Pt{a.x + (b.x - a.x) * (i + 1) / n, a.y + (b.y - a.y) * (i + 1) / n});
      if (!each(box)) return false;
    }
    return true;
  }

  // A line that no text covers or comes near.
  bool ClearOfTexts(Pt a, Pt b) const {
    return EachPiece(a, b, [&](const Box& piece) { return texts_.Free(piece, 0.5 * kPad); });
  }

  // Liang-Barsky: false when nothing of the line is inside.
  bool ClipLine(Pt& a, Pt& b) const {
    if (clip_.empty) return true;
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - clip_.x1, clip_.x2 - a.x, a.y - clip_.y1, clip_.y2 - a.y};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0.0) {
        if (q[i] < 0.0) return false;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0.0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
    const Pt a0 = a;
    a = {a0.x + t0 * dx, a0.y + t0 * dy};
    b = {a0.x + t1 * dx, a0.y + t1 * dy};
    return true;
  }
  static std::vector<Pt> ClipPolygonToBox(const std::vector<Pt>& poly, const Box& b) {
    std::vector<Point> p;
    for (Pt q : poly) p.push_back({q.x, q.y});
    p = ClipPolygon(p, 1.0, 0.0, -b.x1);
    p = ClipPolygon(p, -1.0, 0.0, b.x2);
    p = ClipPolygon(p, 0.0, 1.0, -b.y1);
    p = ClipPolygon(p, 0.0, -1.0, b.y2);
    std::vector<Pt> out;
    for (const Point& q : p) out.push_back({q.x, q.z});
    return out;
  }

  Box page_, clip_;
  std::vector<Room> rooms_;
  BoxIndex texts_, kept_, scales_;
  SegmentIndex strokes_, ink_;
  std::map<int, std::vector<Segment>> inkOf_;
  size_t recorded_;
  int id_ = 0;
  bool keepEveryLine_ = false;
  mutable std::string measured_;
  mutable double measuredHeight_ = 0.0, measuredWidth_ = 0.0;
};

// The scale values from a to b with at least c steps (the step rule of the
// result diagrams) and the decimals that write them exactly.
struct Steps {
  std::vector<double> values;
  int digits = 0;
};
Steps AxisSteps(double a, double b, int c, double least = 0.0) {
  Steps out;
  if (!(std::fabs(b - a) >= 1e-8)) {
    out.values = {a};
    return out;
  }
  double step = std::pow(10.0, std::trunc(std::log10(b - a)));
  for (int i = 0; i < 64 && static_cast<long>((b - a) / step) < c; ++i) step /= 2.0;
  // Fewer steps where their numbers need more room.
  for (int i = 0; i < 64 && step < least; ++i) step *= 2.0;
  for (long i = static_cast<long>(a / step - 0.5); i <= static_cast<long>(b / step + 0.5); ++i) {
    const double v = static_cast<double>(i) * step;
    if (v >= a - 1e-9 * step && v <= b + 1e-9 * step) out.values.push_back(v);
  }
  while (out.digits < 4) {
    const double scaled = step * std::pow(10.0, out.digits);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) break;
    ++out.digits;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Value diagrams along the wall

struct Curve {
  std::vector<double> z, v;
  std::vector<int> poi;  // extremes to label; empty: the largest and smallest value
};

// Column `column` of a record of `width` floats per point.
Curve FromRecord(const std::vector<float>& data, int width, int column, const std::vector<int>& poi = {}) {
  Curve c;
  for (size_t i = 0; i + width <= data.size(); i += width) {
    c.z.push_back(data[i]);
    c.v.push_back(data[i + column]);
  }
  if (poi.size() == c.z.size()) c.poi = poi;
  return c;
}

struct Panel {
  double x0 = 0, x1 = 0;  // its horizontal extent on the page
  std::string caption;
  std::vector<Curve> curves;
  bool breaks = false;  // label where a piecewise linear curve bends
  bool depthScale = false;
};

struct DepthAxis {
  double yTop = 0, yBottom = 0, zMax = 1;
  double Y(double z) const { return yTop - (yTop - yBottom) * z / zMax; }
};

// What every diagram along the wall marks: the excavation bottom and the
// support.
struct WallMarks {
  double excavation = 0;
  double anchor = -1;  // none
};

struct Candidate {
  double z, v;
  int priority;
  int side;  // +1 the upper value of a jump (text above the depth), -1 the lower one, 0 centred
};

std::vector<Candidate> LabelCandidates(const Panel& p) {
  std::vector<Candidate> out;
  for (const Curve& c : p.curves) {
    const size_t n = c.z.size();
    if (n == 0) continue;
    if (!c.poi.empty()) {
      for (size_t i = 0; i < n; ++i)
        if (c.poi[i]) out.push_back({c.z[i], c.v[i], 0, 0});
    } else {
      const auto [lo, hi] = std::minmax_element(c.v.begin(), c.v.end());
      out.push_back({c.z[size_t(hi - c.v.begin())], *hi, 0, 0});
      out.push_back({c.z[size_t(lo - c.v.begin())], *lo, 0, 0});
    }
    // The ends inside the diagram's depth.
    out.push_back({c.z.front(), c.v.front(), 2, -1});
    out.push_back({c.z.back(), c.v.back(), 2, +1});
    double scale = 0.0;
    for (double v : c.v) scale = std::max(scale, std::fabs(v));
    const double zRange = std::max(1e-9, c.z.back() - c.z.front());
    for (size_t i = 0; i + 1 < n; ++i) {
      // Both sides of a depth are written; a jump is where they differ.
      if (c.z[i] == c.z[i + 1]) {
        if (std::fabs(c.v[i] - c.v[i + 1]) >= 0.005) {
          out.push_back({c.z[i], c.v[i], 1, +1});
          out.push_back({c.z[i + 1], c.v[i + 1], 1, -1});
        }
        continue;
      }
      if (!p.breaks || i == 0) continue;
      const size_t j = c.z[i - 1] == c.z[i] && i >= 2 ? i - 2 : i - 1;
      if (c.z[j] == c.z[i]) continue;
      const double s0 = (c.v[i] - c.v[j]) / (c.z[i] - c.z[j]);
      const double s1 = (c.v[i + 1] - c.v[i]) / (c.z[i + 1] - c.z[i]);
      if (std::fabs(s1 - s0) > 1e-3 * scale / zRange) out.push_back({c.z[i], c.v[i], 3, 0});
    }
  }
  // "0.00" says nothing.
  std::erase_if(out, [](const Candidate& c) { return std::fabs(c.v) < 0.005; });
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    return a.priority != b.priority ? a.priority < b.priority : std::fabs(a.v) > std::fabs(b.v);
  });
  return out;
}

void DrawPanel(Sheet& sh, const Panel& p, const DepthAxis& a, const WallMarks& marks) {
  const std::vector<Candidate> labels = LabelCandidates(p);
  double vmin = 0.0, vmax = 0.0, wPos = 0.0, wNeg = 0.0;
  for (const Curve& c : p.curves)
    for (double v : c.v) vmin = std::min(vmin, v), vmax = std::max(vmax, v);
  for (const Candidate& c : labels) {
    double& w = c.v > 0.0 ? wPos : wNeg;
    w = std::max(w, sh.s.TextWidth(kText, Fixed(c.v, 2)));
  }
  if (!(vmax - vmin > 1e-9)) vmin = -1.0, vmax = 1.0;
  // Room for the labels beside the largest values, a digit's width clear
  // of the depth scale, yet at least half the panel for the diagram.
  const double width = p.x1 - p.x0, digit = sh.s.TextWidth(kSmall, "0");
  double roomLeft = vmin < 0.0 ? wNeg + kGap + digit : 1.0, roomRight = vmax > 0.0 ? wPos + kGap + digit : 1.0;
  if (roomLeft + roomRight > 0.5 * width) {
    const double f = 0.5 * width / (roomLeft + roomRight);
    roomLeft *= f, roomRight *= f;
  }
  const double scale = (width - roomLeft - roomRight) / (vmax - vmin);
  const auto X = [&](double v) { return p.x0 + roomLeft + (v - vmin) * scale; };
  const double xa = X(0.0);

  // Grid and scales.
  const Steps zs = AxisSteps(0.0, a.zMax, 5);
  for (double z : zs.values) sh.Line({X(vmin), a.Y(z)}, {X(vmax), a.Y(z)}, kGrid);
  // The value scale's numbers a digit's width apart at least.
  Steps vs = AxisSteps(vmin, vmax, 4);
  for (int i = 0; i < 64; ++i) {
    double widest = 0.0;
    for (double v : vs.values) widest = std::max(widest, sh.s.TextWidth(kSmall, Fixed(v, vs.digits)));
    const double step = vs.values.size() > 1 ? vs.values[1] - vs.values[0] : 0.0;
    if (vs.values.size() < 2 || step * scale >= widest + digit + 2.0 * kPad) break;
    vs = AxisSteps(vmin, vmax, 4, 1.5 * step);
  }
  if (p.depthScale) {
    std::vector<double> depths = {0.0, marks.excavation, a.zMax};
    if (marks.anchor >= 0.0) depths.push_back(marks.anchor);
    depths.insert(depths.end(), zs.values.begin(), zs.values.end());
    for (double z : depths)
      if (z >= 0.0 && z <= a.zMax) sh.PlaceClearOfScales(p.x0 - kGap, a.Y(z), kSmall, Fixed(z, 2), 1.0, 0.5, nullptr, true);
    sh.Place(p.x0 - kGap, a.yTop + 1.5, kSmall, "z [m]", 1.0, 0.0);
  }
  const Box below{p.x0 - 4.0, 0.0, p.x1 + 4.0, a.yBottom, false};
  for (double v : vs.values) {
    sh.Line({X(v), a.yTop}, {X(v), a.yBottom}, kGrid);
    sh.PlaceClearOfScales(X(v), a.yBottom - kGap, kSmall, Fixed(v, vs.digits), 0.5, 1.0, &below, true);
  }
  sh.Place(0.5 * (p.x0 + p.x1), a.yBottom - 2.0 * kGap - kSmall, kText, p.caption, 0.5, 1.0);
  if (marks.excavation > 0.0 && marks.excavation < a.zMax)
    sh.Line({X(vmin), a.Y(marks.excavation)}, {X(vmax), a.Y(marks.excavation)}, kGrey, 2);

  // The areas between the axis and the curves, one polygon for each run of
  // one sign.
  for (const Curve& c : p.curves) {
    std::vector<Pt> run;
    int sign = 0;
    const auto close = [&](double z) {
      if (run.size() >= 2 && sign != 0) {
        run.push_back({xa, a.Y(z)});
        sh.Fill(run, sign > 0 ? kPositive : kNegative);
      }
      run.clear();
      sign = 0;
    };
    for (size_t i = 0; i < c.z.size(); ++i) {
      const double z = c.z[i], v = c.v[i];
      const int sv = v > 0.0 ? 1 : v < 0.0 ? -1 : 0;
      if (!run.empty() && sv != 0 && sign != 0 && sv != sign) {
        const double zp = c.z[i - 1], vp = c.v[i - 1];
        const double zc = z == zp ? z : zp + (z - zp) * vp / (vp - v);
        run.push_back({xa, a.Y(zc)});
        close(zc);
        run.push_back({xa, a.Y(zc)});
      }
      if (run.empty()) run.push_back({xa, a.Y(z)});
      run.push_back({X(v), a.Y(z)});
      if (sign == 0) sign = sv;
    }
    if (!c.z.empty()) close(c.z.back());
  }
  for (const Curve& c : p.curves) {
    if (c.z.empty()) continue;
    sh.Line({xa, a.Y(c.z.front())}, {X(c.v.front()), a.Y(c.z.front())}, kBlack, 0, true);
    for (size_t i = 0; i + 1 < c.z.size(); ++i)
      sh.Line({X(c.v[i]), a.Y(c.z[i])}, {X(c.v[i + 1]), a.Y(c.z[i + 1])}, kBlack, 0, true);
    sh.Line({xa, a.Y(c.z.back())}, {X(c.v.back()), a.Y(c.z.back())}, kBlack, 0, true);
  }
  sh.Line({xa, a.yTop}, {xa, a.yBottom}, kBlack, 1, true);
  if (marks.anchor >= 0.0 && marks.anchor <= a.zMax) {
    const double y = a.Y(marks.anchor);
    sh.Fill({{xa, y}, {xa + 2.4, y + 1.4}, {xa + 2.4, y - 1.4}}, kSupport, true);
    sh.Keep(Box{xa, y - 1.4, xa + 2.4, y + 1.4, false});
  }

  // The values: extremes first, then jumps, ends and bends, each beside its
  // point on the side away from the axis, else inside (between the point
  // and the axis: a value never stands on the other sign's side); an end
  // also on the other side of its depth (the value at the wall head above
  // the diagram, where the curve leaves room).
  const Box inside{p.x0, a.yBottom - 1.0, p.x1, a.yTop + kText + 1.0, false};
  const Box rightOf{xa, inside.y1, inside.x2, inside.y2, false}, leftOf{inside.x1, inside.y1, xa, inside.y2, false};
  for (const Candidate& c : labels) {
    const std::string text = Fixed(c.v, 2);
    const bool right = c.v > 0.0;
    const auto place = [&](int side, bool away) {
      const double x = X(c.v) + (right == away ? kGap : -kGap), y = a.Y(c.z) + side * kPad;
      const double fy = side > 0 ? 0.0 : side < 0 ? 1.0 : 0.5;
      return sh.PlaceClearOfScales(x, y, kText, text, right == away ? 0.0 : 1.0, fy, right ? &rightOf : &leftOf, false);
    };
    if (place(c.side, true)) continue;
    if (c.priority <= 1 && place(c.side, false)) continue;
    if (c.priority == 2) place(-c.side, true);
  }
}

// A page of diagrams side by side along the wall, under a title. Two such
// pages and a heading above them fit on one page of the report (A4, 257 mm
// of text height, 6 pt before and after each picture): the report's
// diagrams follow one another instead of each leaving half a page empty.
double PanelPage(Scene2D& s, const WallResult& res, const std::string& title, std::vector<Panel> panels) {
  const double height = 114.0;
  Sheet sh(s, kDiagramWidthMm, height);
  sh.Place(0.5 * kDiagramWidthMm, height - 1.0, kTitle, title, 0.5, 1.0);
  double zMax = 0.0;
  for (const Panel& p : panels)
    for (const Curve& c : p.curves)
      if (!c.z.empty()) zMax = std::max(zMax, c.z.back());
  if (!(zMax > 0.0)) return 0.0;
  const DepthAxis a{height - 12.0, 14.0, zMax};
  WallMarks marks;
  marks.excavation = res.excavation;
  if (res.system != 0) marks.anchor = res.anchorDepth;
  // A depth scale on the left, the panels share the rest.
  const double left = 18.0, gap = 8.0, right = kDiagramWidthMm - 2.0;
  const double w = (right - left - gap * double(panels.size() - 1)) / double(panels.size());
  for (size_t i = 0; i < panels.size(); ++i) {
    panels[i].x0 = left + double(i) * (w + gap);
    panels[i].x1 = panels[i].x0 + w;
    panels[i].depthScale = i == 0;
    DrawPanel(sh, panels[i], a, marks);
  }
  return height;
}

// ---------------------------------------------------------------------------
// Drawings of the wall in the ground, to scale

// Metres (x into the retained soil, z down from the wall head) on the page.
struct Frame {
  double k = 1, ox = 0, oy = 0;
  Pt P(double x, double z) const { return {ox + k * x, oy - k * z}; }
  Pt P(Point p) const { return P(p.x, p.z); }
};

// The section's extent in metres.
struct Section {
  double xL = 0, xR = 0, zTop = 0, zBot = 0;
};

// Fits the section into the page width from `left` mm, at most `maxHeight`
// mm high, between bands of `top` and `bottom` mm; the page height comes
// back.
double FitSection(const Section& sec, double left, double top, double bottom, double maxHeight, Frame& f) {
  const double w = kDiagramWidthMm - left - 2.0;
  f.k = std::min(w / (sec.xR - sec.xL), maxHeight / (sec.zBot - sec.zTop));
  const double height = top + f.k * (sec.zBot - sec.zTop) + bottom;
  f.ox = left - f.k * sec.xL;
  f.oy = height - top + f.k * sec.zTop;
  return height;
}

std::vector<Pt> ToPage(const std::vector<Point>& p, const Frame& f) {
  std::vector<Pt> out;
  for (const Point& q : p) out.push_back(f.P(q));
  return out;
}

// The surface behind the wall from the wall to x1.
std::vector<Point> SurfaceTo(const Ground& g, double x1) {
  std::vector<Point> out;
  for (const Point& p : g.surface)
    if (p.x < x1) out.push_back(p);
  out.push_back({x1, g.SurfaceDepth(x1)});
  return out;
}

// The section holds the wall down to its toe, and from the wall head or
// the highest ground down to `depth`, or a little below the lowest ground
// within it (falling ground; what reaches further is cut off).
void SectionExtent(Section& sec, const Ground& g, double depth, double length) {
  sec.xL = std::min(sec.xL, g.WallX(length) - 0.1 * length);
  sec.xR = std::max(sec.xR, g.WallX(length) + 0.1 * length);
  double top = 0.0, low = 0.0;
  for (const Point& p : SurfaceTo(g, sec.xR)) top = std::min(top, p.z), low = std::max(low, p.z);
  sec.zTop = top;
  sec.zBot = std::max(depth, std::min(low + 0.05 * length, 2.0 * depth));
}

// The section's box on the page.
Box SectionBox(const Section& sec, const Frame& f) {
  Box b;
  b.Add(f.P(sec.xL, sec.zTop));
  b.Add(f.P(sec.xR, sec.zBot));
  return b;
}

// The soil behind the wall and in front of it, layer by layer, and water
// standing in the excavation. Behind and in front are one outline, from
// the excavation's left edge along the wall to the surface: below the toe
// the soil shows no seam, and every edge of a fill is one the eye sees.
void DrawGroundFills(Sheet& sh, const Frame& f, const Ground& g, const Section& sec) {
  std::vector<Point> ground = {{sec.xL, g.h}, {g.WallX(g.h), g.h}};
  const std::vector<Point> surface = SurfaceTo(g, sec.xR);
  ground.insert(ground.end(), surface.begin(), surface.end());
  ground.insert(ground.end(), {{sec.xR, sec.zBot}, {sec.xL, sec.zBot}});
  for (size_t i = 0; i < g.layers.size(); ++i) {
    const SoilLayer& l = g.layers[i];
    if (l.top >= sec.zBot) break;
    // The first layer also takes the ground above its top (rising ground).
    std::vector<Point> band = i == 0 ? ground : ClipPolygon(ground, 0.0, 1.0, -l.top);
    if (i + 1 < g.layers.size()) band = ClipPolygon(band, 0.0, -1.0, l.bottom);
    sh.Fill(ToPage(band, f), kSoilFill[i % 2]);
  }
  if (g.waterFront < g.h)
    sh.Fill(ToPage({{sec.xL, g.waterFront}, {g.WallX(g.waterFront), g.waterFront}, {g.WallX(g.h), g.h}, {sec.xL, g.h}}, f),
            kWaterFill);
}

// Where a horizontal line at depth z behind the wall leaves the soil: the
// first x from the wall at which the surface lies deeper.
double SoilEnd(const Ground& g, double z, double xR) {
  const std::vector<Point> surface = SurfaceTo(g, xR);
  for (size_t i = 0; i + 1 < surface.size(); ++i) {
    const Point a = surface[i], b = surface[i + 1];
    if (a.z > z) return a.x;
    if (b.z > z) return a.x + (b.x - a.x) * (z - a.z) / (b.z - a.z);
  }
  return xR;
}

// A water level: the line, and a triangle standing on it with its text,
// best at `mark`, else anywhere along the line from x1 to x2.
struct WaterLevel {
  Pt mark;
  double x1, x2, z;
};

// Layer boundaries, surface, excavation bottom, water levels and the wall,
// texts kept off the boundaries and the water; the water levels to be
// marked and named come back.
std::vector<WaterLevel> DrawGroundLines(Sheet& sh, const Frame& f, const Ground& g, const Section& sec, double wallLength) {
  for (size_t i = 1; i < g.layers.size(); ++i) {
    const double z = g.layers[i].top;
    if (z >= sec.zBot) break;
    const double end = SoilEnd(g, z, sec.xR);
    if (end > g.WallX(z)) sh.Line(f.P(g.WallX(z), z), f.P(end, z), kGrey, 0, true);
    if (z > g.h) sh.Line(f.P(sec.xL, z), f.P(g.WallX(z), z), kGrey, 0, true);
  }
  const std::vector<Pt> surface = ToPage(SurfaceTo(g, sec.xR), f);
  for (size_t i = 0; i + 1 < surface.size(); ++i) sh.Line(surface[i], surface[i + 1], kBlack, 0, true);
  sh.Line(f.P(sec.xL, g.h), f.P(g.WallX(g.h), g.h), kBlack, 0, true);
  std::vector<WaterLevel> levels;
  if (g.waterBehind < sec.zBot) {
    const Pt a = f.P(g.WallX(g.waterBehind), g.waterBehind), b = f.P(sec.xR, g.waterBehind);
    sh.Line(a, b, kWaterLine, 0, true);
    levels.push_back({{b.x - 30.0, a.y}, a.x, b.x, g.waterBehind});
  }
  if (g.waterFront < sec.zBot) {
    const Pt a = f.P(sec.xL, g.waterFront), b = f.P(g.WallX(g.waterFront), g.waterFront);
    sh.Line(a, b, kWaterLine, 0, true);
    levels.push_back({{a.x + 4.0, a.y}, a.x, b.x, g.waterFront});
  }
  sh.Line(f.P(0.0, 0.0), f.P(g.WallX(wallLength), wallLength), kBlack, 1, true);
  return levels;
}

// Each water level's triangle with its text beside it, over the section
// `sec` (the dimensions' lines stand beside it) and off `avoid` where it
// can (there below the line, if that leaves room): where the mark would
// stand, else the nearest place along the line that leaves room for both;
// failing that, at the nearest place with room for it, the text led to
// it; with no room for the triangle, the text led to the line.
void NameWaterLevels(Sheet& sh, const std::vector<WaterLevel>& levels, const Box& sec, const Box& avoid = Box{}) {
  const Box over{sec.x1, 0.0, sec.x2, std::numeric_limits<double>::max(), false};
  const auto mark = [&](Pt at) {
    sh.Fill({at, {at.x - 1.1, at.y + 1.8}, {at.x + 1.1, at.y + 1.8}}, kWaterFill, true);
    sh.Keep(Box{at.x - 1.1, at.y, at.x + 1.1, at.y + 1.8, false});
  };
  for (const WaterLevel& w : levels) {
    const std::string text = "Wasserstand " + Fixed(w.z, 2) + " m";
    // The places along the line, nearest first, where the triangle (on
    // the line, which is kept) has room.
    std::vector<double> xs;
    for (int k = 0; k <= 200; ++k) {
      const double x = w.mark.x + (k % 2 ? 1.0 : -1.0) * 1.5 * double((k + 1) / 2);
      if (x - 1.5 >= std::min(w.x1, w.x2) && x + 1.5 <= std::max(w.x1, w.x2) &&
          sh.Fits(Box{x - 1.1, w.mark.y + kPad + 0.01, x + 1.1, w.mark.y + 1.8, false}))
        xs.push_back(x);
    }
    // Off `avoid` where it can.
    const auto meets = [&](const Box& b) {
      return !avoid.empty && b.x1 < avoid.x2 && avoid.x1 < b.x2 && b.y1 < avoid.y2 && avoid.y1 < b.y2;
    };
    // Above the line, else below it off `avoid`, else above it anywhere.
    auto named = xs.end();
    for (const std::pair<bool, bool>& pass : {std::pair{true, true}, {true, false}, {false, true}})
      if (named == xs.end())
        named = std::find_if(xs.begin(), xs.end(), [&](double x) {
          const bool keepOff = pass.first, above = pass.second;
          const double y = above ? w.mark.y + kPad : w.mark.y - kPad, fy = above ? 0.0 : 1.0;
          for (const double fx : {0.0, 1.0}) {
            const double at = fx == 0.0 ? x + 1.8 : x - 1.8;
            Box b = sh.TextBox(at, y, kSmall, text, fx, fy);
            b.Add(Pt{x - 1.1, w.mark.y + 1.8});  // with its triangle
            if (!(keepOff && meets(b)) && sh.Place(at, y, kSmall, text, fx, fy, 0.0, &over)) return true;
          }
          return false;
        });
    if (named != xs.end()) {
      mark({*named, w.mark.y});
      continue;
    }
    // A triangle with no room would cover a text: the line alone is named.
    if (xs.empty()) {
      sh.PlaceNear({{{w.x1, w.mark.y}, {w.x2, w.mark.y}}}, kSmall, text);
      continue;
    }
    const Pt at{xs.front(), w.mark.y};
    mark(at);
    sh.PlaceNear(Box{at.x - 1.1, at.y, at.x + 1.1, at.y + 1.8, false}, kSmall, text);
  }
}

// A dimension along the wall: its line at x from the page height yt down
// to yb, and its label.
struct Dim {
  double x, yt, yb;
  std::string label;
  double Mid() const { return 0.5 * (yt + yb); }
};

// The line with its ticks; texts keep off both. The dimension carries its
// label (at no height: the sheet places it beside the line).
void DrawDimension(Sheet& sh, const Dim& d) {
  sh.s.SetDrawStyle(kBlack, 0, 3, false);
  sh.s.AddDimension(d.x, d.yt, d.x, d.yb, 0.0, 0.0, 0.0, 1.5, d.label);
  sh.Keep({d.x, d.yt}, {d.x, d.yb});
  for (double y : {d.yt, d.yb}) sh.Keep(Box{d.x - 0.8, y - 0.8, d.x + 0.8, y + 0.8, false});
}

// The label between the ticks: along the line to its left, else across
// it to its right.
bool LabelBetweenTicks(Sheet& sh, const Dim& d) {
  const Box along{d.x - 10.0, d.yb + kPad, d.x, d.yt - kPad, false};
  if (sh.Place(d.x - 0.6, d.Mid(), kSmall, d.label, 0.5, 0.0, 90.0, &along)) return true;
  const Box across{d.x, d.yb + kPad, kDiagramWidthMm, d.yt - kPad, false};
  return sh.Place(d.x + 1.2, d.Mid(), kSmall, d.label, 0.0, 0.5, 0.0, &across);
}

// How strictly a label off its own line keeps to it: level with no other
// dimension's line nor beyond one; else level with and beyond none but
// lines shorter than the label is high, or holding its own (a label
// beyond the short Δt's reads as no one's but its own, "t_cal" above the
// excavation floor, level with h, as h's); else anywhere.
enum class Level { Apart, PastShort, Any };

// Whether a text's box would stand beside another dimension's line (within
// its ticks, close to it), or, off its own line's extent, where `level`
// forbids, where it would read as that one's label but for its leader.
bool BesideAnother(const Box& b, const Dim& own, const std::vector<Dim>& dims, Level level) {
  const double mid = 0.5 * (b.y1 + b.y2);
  // From its own line's nearer end to the text's middle.
  const double from = std::clamp(mid, own.yb, own.yt), lo = std::min(from, mid), hi = std::max(from, mid);
  for (const Dim& o : dims) {
    if (&o == &own) continue;
    if (b.y1 < o.yt && o.yb < b.y2 && ((b.x1 >= o.x && b.x1 - o.x < 4.0) || (b.x2 <= o.x && o.x - b.x2 < 4.0)))
      return true;
    const bool levelWith = std::min(hi, o.yt) - std::max(lo, o.yb) > 1e-6;
    const bool passes = o.yt - o.yb < b.y2 - b.y1 || (o.yb <= own.yb + 1e-6 && o.yt >= own.yt - 1e-6);
    if (levelWith && (level == Level::Apart || (level == Level::PastShort && !passes))) return true;
  }
  return false;
}

// A label that does not fit between the ticks: across, with a leader
// from its line, level with the line's middle or ever further from it
// (beside the line's end), in the first of the columns `xs` (left edges)
// where it finds room and its leader crosses no line and no text; never
// beside another dimension's line. Places level with no other
// dimension's line come first, then those level with none but short ones
// or one holding its own, then any; the nearest place wins (a t_cal of a
// few centimetres, which no label can stand level with but across the
// excavation floor's line, is named right below that line). Where the
// straight leader would cross the lines that carry the ticks over to the
// section, it may run level from the line to `knee`, past their ends,
// first.
bool LabelWithLeader(Sheet& sh, const Dim& d, const std::vector<Dim>& dims, const std::vector<double>& xs,
                     std::optional<double> knee) {
  const std::vector<Segment> line = {{{d.x, d.yt}, {d.x, d.yb}}};
  // The level run starts inside the line, off its ticks; on a line too
  // short for that, also at an end (a run from inside it would cross the
  // tick of the line above).
  const double half = 0.5 * (d.yt - d.yb), inset = std::min(1.0, half);
  const auto starts = [&](double y) {
    std::vector<double> out = {std::clamp(y, d.yb + inset, d.yt - inset)};
    if (inset < 1.0) out.insert(out.end(), {d.yt, d.yb});
    return out;
  };
  // The heights tried, nearest the middle first (the lower of two): a step
  // apart, and within the span a quarter step apart out to its ends, so
  // that the label of a span shorter than a step stands level with it
  // where it can (below the excavation floor's line, not across it).
  const double step = 0.5 * (kSmall + 0.6);
  std::vector<double> ys;
  for (int j = 0; j <= 80; ++j)
    for (const int side : {-1, 1})
      if (j > 0 || side < 0) ys.push_back(d.Mid() + side * j * step);
  for (const int side : {-1, 1}) {
    for (int k = 1; 0.25 * k * step < half; ++k) ys.push_back(d.Mid() + side * 0.25 * k * step);
    ys.push_back(d.Mid() + side * 0.999 * half);
  }
  std::stable_sort(ys.begin(), ys.end(), [&](double a, double b) { return std::fabs(a - d.Mid()) < std::fabs(b - d.Mid()); });
  for (const Level level : {Level::Apart, Level::PastShort, Level::Any})
    for (const double y : ys)
      for (double x : xs) {
        if (BesideAnother(sh.TextBox(x, y, kSmall, d.label, 0.0, 0.5), d, dims, level)) continue;
        if (sh.PlaceLed(line, x, y, kSmall, d.label, 0.0, 0.5, true)) return true;
        if (knee)
          for (const double from : starts(y))
            if (sh.PlaceLedVia({d.x, from}, *knee, x, y, kSmall, d.label, 0.0, 0.5)) return true;
      }
  return false;
}

std::string Forces(const LoadInput& l, const char* vUnit) {
  std::string s;
  if (l.v != 0.0) s = (l.art == kArea ? "p = " : "V = ") + Fixed(l.v, 2) + vUnit;
  if (l.h != 0.0) s += (s.empty() ? "" : ", ") + std::string("H = ") + Fixed(l.h, 2) + " kN/m";
  if (l.art == kCrest && l.m != 0.0) s += (s.empty() ? "" : ", ") + std::string("M = ") + Fixed(l.m, 2) + " kNm/m";
  return s;
}

// At most this many bands of area loads float above the ground: more
// area loads share them, those of a load case one band.
constexpr size_t kAreaBands = 4;

bool HasValue(const LoadInput& l) { return l.v != 0.0 || l.h != 0.0 || (l.art == kCrest && l.m != 0.0); }

// The loads drawn, by index: every load with a value, strips and lines
// within the section.
std::vector<size_t> LoadsToDraw(const WallInput& in, const Ground& g, const Section& sec) {
  std::vector<size_t> out;
  for (size_t i = 0; i < in.loads.size(); ++i) {
    const LoadInput& l = in.loads[i];
    if (!HasValue(l) || l.art < kCrest || l.art > kLine) continue;
    if ((l.art == kPartialArea || l.art == kLine) &&
        (g.WallX(l.y) + l.x + (l.art == kPartialArea ? l.b : 0.0) > sec.xR || l.y > sec.zBot))
      continue;
    out.push_back(i);
  }
  return out;
}

// The bands of the area loads among `which`, top down: one each, or,
// where there are more than kAreaBands, one per load case, the last
// taking those of the load cases left.
std::vector<std::vector<size_t>> AreaBands(const WallInput& in, const std::vector<size_t>& which) {
  std::vector<std::vector<size_t>> bands;
  std::vector<int> cases;
  for (size_t i : which)
    if (in.loads[i].art == kArea) bands.push_back({i}), cases.push_back(in.loads[i].lf);
  if (bands.size() <= kAreaBands) return bands;
  std::vector<std::vector<size_t>> byCase;
  std::vector<int> seen;
  for (size_t k = 0; k < bands.size(); ++k) {
    const auto at = std::find(seen.begin(), seen.end(), cases[k]);
    if (at == seen.end()) seen.push_back(cases[k]), byCase.push_back(bands[k]);
    else byCase[size_t(at - seen.begin())].push_back(bands[k].front());
  }
  while (byCase.size() > kAreaBands) {
    std::vector<size_t>& last = byCase[kAreaBands - 1];
    last.insert(last.end(), byCase[kAreaBands].begin(), byCase[kAreaBands].end());
    std::sort(last.begin(), last.end());
    byCase.erase(byCase.begin() + long(kAreaBands));
  }
  return byCase;
}

// The legend's line of a load: its number as in the report's table, kind,
// values and load case.
std::string LegendLine(const WallInput& in, size_t i) {
  const LoadInput& l = in.loads[i];
  static const char* const kKinds[] = {"Kronenlast", "Flächenlast", "Teilflächenlast", "Linienlast"};
  std::string kind = kKinds[l.art];
  if (l.art == kCrest && l.stelle == 1 && in.Anchored()) kind += " am Ankerkopf";
  const char* unit = l.art == kArea || l.art == kPartialArea ? " kN/m²" : " kN/m";
  return "(" + std::to_string(i + 1) + ") " + kind + ": " + Forces(l, unit) + " (LF " + std::to_string(l.lf) + ")";
}

// The loads drawn: area loads as bands of arrows above the ground, one
// band each; strip and line loads at their place, on the ground where
// they lie no deeper than the ground at the wall (rising ground carries
// them on its slope), else at their depth; crest loads at the wall head
// or the anchor, all those at one point as one figure. Strip and line
// loads that would cover one another stand one above the other (their
// arrows reach down to their place), so each one's extent can be read:
// a strip lying within another's extent above it (the wider one's tag
// finds room beside it), a load drawn as one arrow (a line load, the
// crest loads at the wall head) above every strip it lies in or wholly
// below its place, never inside its frame or along its edge where it
// would read as one of its arrows. The area bands float above them.
constexpr double kStripArrow = 5.0, kLineArrow = 7.0, kCrestArrow = 7.0;
constexpr double kStripPitch = kSmall + 1.3;  // between stacked strips: room for a tag
constexpr double kAreaPitch = 6.0;
// A single arrow stands this far beside a strip's edge, at least this far
// off it (mm).
constexpr double kEdgeShift = 1.2, kEdgeClear = 0.9;

// The depth at which a strip or line load is drawn at x.
double LoadDepth(const LoadInput& l, const Ground& g, double x) {
  const double ground = g.SurfaceDepth(x);
  return l.y <= g.hG ? ground : std::max(l.y, ground);
}

// A strip or line load on the page: from x0 to x1 (m), its band this
// many mm above its place.
struct StripAt {
  size_t load;
  double x0, x1;
  double lift;
  double shift = 0.0;  // mm: a single arrow stands this far beside its place, off a strip's edge
  bool Single() const { return !(x1 > x0); }  // drawn as one arrow
};

struct LoadsLayout {
  std::vector<StripAt> strips;
  double crestLift = kCrestArrow;  // the crest loads' arrow at the wall head
  double crestShift = 0.0;         // mm: that arrow in front of the wall, off the edge of a strip from the wall
  double areaLift = kStripArrow;   // the first area band's line lies 1 mm below this above the ground
  double above = 0.0;              // how far the figures reach above the section's top, mm
  std::optional<size_t> highest;   // the strip or line load that reaches highest
  std::vector<std::pair<double, size_t>> reach;  // how far each strip or line load reaches above the top, mm
};

// The page height of the ground's surface at x (m).
double SurfaceY(const Frame& f, const Ground& g, double x) { return f.P(0.0, g.SurfaceDepth(x)).y; }

// Loads `raised` (whose tag found no room among the others) stand above
// every load they would cover, with room for their tag above them.
LoadsLayout LayoutLoads(const Frame& f, const WallInput& in, const Ground& g, const Section& sec,
                        const std::vector<size_t>& which, const std::vector<size_t>& raised) {
  LoadsLayout out;
  const double top = f.P(0.0, sec.zTop).y;
  // Page height of a strip's place at x, and of its band.
  const auto base = [&](const StripAt& st, double x) { return f.P(0.0, LoadDepth(in.loads[st.load], g, x)).y; };
  // Loads nearer than this (m) stand apart.
  const double margin = 2.0 / f.k;
  // Whether an arrow from `tip` up to `tail` (page heights) at x stands
  // clear of the strip o: above its bar with room for a tag, wholly below
  // its place, or wholly above its bar.
  const auto clearOfStrip = [&](const StripAt& o, double x, double tip, double tail) {
    const double c = std::clamp(x, o.x0, o.x1), bar = base(o, c) + o.lift;
    return tail >= bar + kStripPitch - 1e-9 || tail <= base(o, c) - 1.0 || tip >= bar + 1.0;
  };
  std::vector<StripAt> pending;
  const size_t areaBands = AreaBands(in, which).size();
  for (size_t i : which) {
    const LoadInput& l = in.loads[i];
    if (l.art != kPartialArea && l.art != kLine) continue;
    pending.push_back({i, g.WallX(l.y) + l.x, g.WallX(l.y) + l.x + (l.art == kPartialArea ? l.b : 0.0), 0.0});
  }
  // The strips first, the widest lowest, then the single arrows; of each
  // the raised ones last.
  const auto isRaised = [&](const StripAt& st) { return std::find(raised.begin(), raised.end(), st.load) != raised.end(); };
  std::stable_sort(pending.begin(), pending.end(), [&](const StripAt& a, const StripAt& b) {
    if (a.Single() != b.Single()) return b.Single();
    if (isRaised(a) != isRaised(b)) return isRaised(b);
    return a.x1 - a.x0 > b.x1 - b.x0;
  });
  double overGround = 0.0;
  for (StripAt st : pending) {
    double arrow = in.loads[st.load].art == kLine ? kLineArrow : kStripArrow;
    if (isRaised(st))
      for (const StripAt& o : out.strips) {
        const double lo = std::max(st.x0, o.x0), hi = std::min(st.x1, o.x1);
        if (lo - margin > hi + margin) continue;
        const double x = 0.5 * (lo + hi);
        arrow = std::max(arrow, base(o, std::clamp(x, o.x0, o.x1)) + o.lift - base(st, std::clamp(x, st.x0, st.x1)) +
                                    kStripPitch + kSmall);
      }
    // The lowest band that stands clear of every band it would cover, and
    // of the ground (a load below it would seem to lie on it).
    for (int level = 0; level < 40; ++level) {
      st.lift = arrow + level * kStripPitch;
      bool clear = true;
      for (double x : {st.x0, 0.5 * (st.x0 + st.x1), st.x1})
        if (std::fabs(base(st, x) + st.lift - SurfaceY(f, g, x)) < 1.5) clear = false;
      for (const StripAt& o : out.strips) {
        const double lo = std::max(st.x0, o.x0), hi = std::min(st.x1, o.x1);
        if (lo - margin > hi + margin) continue;
        const double x = 0.5 * (lo + hi);  // the middle of their overlap, or of the gap between them
        const double own = base(st, std::clamp(x, st.x0, st.x1)), bar = own + st.lift;
        if (st.Single() && !o.Single()) {
          if (!clearOfStrip(o, x, own, bar)) clear = false;
          continue;
        }
        const double other = base(o, std::clamp(x, o.x0, o.x1)) + o.lift;
        if (std::fabs(bar - other) < kStripPitch - 1e-9) clear = false;
        // One lying within the other's extent stands above it.
        if (!st.Single() && st.x0 >= o.x0 - margin && st.x1 <= o.x1 + margin && bar < other) clear = false;
      }
      if (clear) break;
    }
    // A single arrow on a strip's edge would read as that one's: it stands
    // beside the edge, out of the strip where nothing else stands there,
    // else in front of the strip, a little inside it.
    // (Where edges stand closer than that, as far from them as it can.)
    const auto edgeGap = [&](double shift) {
      const double x = f.P(st.x0, 0).x + shift;
      double gap = std::numeric_limits<double>::max();
      for (const StripAt& o : out.strips)
        if (!o.Single())
          for (double e : {o.x0, o.x1}) gap = std::min(gap, std::fabs(f.P(e, 0).x - x));
      return gap;
    };
    if (st.Single() && edgeGap(0.0) < kEdgeClear) {
      const double inside = std::any_of(out.strips.begin(), out.strips.end(), [&](const StripAt& o) {
        return !o.Single() && std::fabs(f.P(o.x0, 0).x - f.P(st.x0, 0).x) < kEdgeClear;
      }) ? 1.0 : -1.0;
      double best = edgeGap(0.0);
      for (double k = 1.0; k <= 4.0 && best < kEdgeClear; k += 0.5)
        for (double shift : {-inside * k * kEdgeShift, inside * k * kEdgeShift})
          if (best < kEdgeClear && edgeGap(shift) > best) best = edgeGap(shift), st.shift = shift;
    }
    out.strips.push_back(st);
    // A raised load keeps room for its tag above it, below the area bands.
    const double tagRoom = isRaised(st) ? kStripPitch : 0.0;
    for (double x : {st.x0, st.x1}) {
      overGround = std::max(overGround, base(st, x) + st.lift + tagRoom - SurfaceY(f, g, x));
      if (base(st, x) + st.lift - top > out.above) out.above = base(st, x) + st.lift - top, out.highest = st.load;
      out.reach.push_back({base(st, x) + st.lift - top, st.load});
    }
  }
  // The crest loads' arrow at the wall head: as a line load's there.
  const bool crestAtHead = std::any_of(which.begin(), which.end(), [&](size_t i) {
    const LoadInput& l = in.loads[i];
    return l.art == kCrest && l.v != 0.0 && !(l.stelle == 1 && in.Anchored());
  });
  if (crestAtHead) {
    const double head = f.P(0.0, 0.0).y;
    for (int level = 0; level < 40; ++level) {
      out.crestLift = kCrestArrow + level * kStripPitch;
      const bool clear = std::all_of(out.strips.begin(), out.strips.end(), [&](const StripAt& o) {
        if (o.x0 - margin > 0.0 || o.x1 + margin < 0.0) return true;
        if (!o.Single()) return clearOfStrip(o, 0.0, head, head + out.crestLift);
        return std::fabs(head + out.crestLift - base(o, o.x0) - o.lift) >= kStripPitch - 1e-9;
      });
      if (clear) break;
    }
    overGround = std::max(overGround, head + out.crestLift - SurfaceY(f, g, 0.0));
    const double wall = f.P(g.WallX(0.0), 0.0).x;
    // (Or off a line load's arrow at the wall, which it would continue.)
    if (std::any_of(out.strips.begin(), out.strips.end(), [&](const StripAt& o) {
          return std::fabs(f.P(o.x0, 0.0).x + o.shift - wall) < kEdgeClear;
        }))
      out.crestShift = -kEdgeShift;
  }
  out.areaLift = std::max(kStripArrow, overGround + 1.0 + kStripArrow);
  if (areaBands > 0) out.above = std::max(out.above, out.areaLift - 1.0 + kAreaPitch * double(areaBands - 1));
  if (std::any_of(which.begin(), which.end(), [&](size_t i) { return in.loads[i].art == kCrest; }))
    out.above = std::max(out.above, f.P(0.0, 0.0).y + out.crestLift - top);
  return out;
}

// Where a tag may stand at its figure, best first: (x, y) the point at
// fractions (fx, fy) of its box.
struct TagAt {
  double x, y, fx, fy;
};

// A load figure drawn: the loads it stands for (by index), its tag and
// the places for it.
struct LoadFigure {
  std::vector<size_t> loads;
  std::string tag;
  std::vector<TagAt> places;
  bool wide = false;  // an area band: tagged after the others, it finds room anywhere along it
  int Id() const { return static_cast<int>(loads.front()) + 1; }
};

// The tag of a figure: the numbers of the loads it stands for.
std::string TagOf(const std::vector<size_t>& loads) {
  std::string t;
  for (size_t i : loads) t += (t.empty() ? "(" : ", (") + std::to_string(i + 1) + ")";
  return t;
}

// A band of arrows along `line` (page points, left to right) whose
// arrows, at the xs given, reach `depth` mm down from it: the places of
// its tag below the line between its arrows, from the middle outwards,
// above it (first, for a band with nothing above it), then beside its
// ends.
std::vector<TagAt> BandPlaces(const std::vector<Pt>& line, const std::vector<double>& arrows, double depth, double width,
                              bool top) {
  const auto lineY = [&](double x) {
    size_t k = 0;
    while (k + 2 < line.size() && x > line[k + 1].x) ++k;
    const Pt a = line[k], b = line[k + 1];
    return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : a.y;
  };
  const auto lowest = [&](double x0, double x1) {
    double y = std::min(lineY(x0), lineY(x1));
    for (const Pt& p : line)
      if (p.x > x0 && p.x < x1) y = std::min(y, p.y);
    return y;
  };
  const auto highest = [&](double x0, double x1) {
    double y = std::max(lineY(x0), lineY(x1));
    for (const Pt& p : line)
      if (p.x > x0 && p.x < x1) y = std::max(y, p.y);
    return y;
  };
  const double middle = 0.5 * (line.front().x + line.back().x);
  const TagAt above{middle, highest(middle - 0.5 * width, middle + 0.5 * width) + kPad + 0.05, 0.5, 0.0};
  std::vector<TagAt> out;
  if (top) out.push_back(above);
  std::vector<double> gaps;
  for (size_t k = 0; k + 1 < arrows.size(); ++k) gaps.push_back(0.5 * (arrows[k] + arrows[k + 1]));
  std::stable_sort(gaps.begin(), gaps.end(), [&](double a, double b) { return std::fabs(a - middle) < std::fabs(b - middle); });
  for (double x : gaps) {
    const double y = lowest(x - 0.5 * width, x + 0.5 * width) - kPad - 0.05;
    if (y - kSmall > lineY(x) - depth - 1.0) out.push_back({x, y, 0.5, 1.0});
  }
  if (!top) out.push_back(above);
  out.push_back({line.back().x + kGap, line.back().y, 0.0, 0.5});
  out.push_back({line.front().x - kGap, line.front().y, 1.0, 0.5});
  out.push_back({line.front().x - kGap, line.front().y - 0.5 * depth, 1.0, 0.5});
  return out;
}

std::vector<LoadFigure> DrawLoads(Sheet& sh, const Frame& f, const WallInput& in, const Ground& g, const Section& sec,
                                  const std::vector<size_t>& which, const LoadsLayout& layout) {
  std::vector<LoadFigure> out;
  // Crest loads by their point: the wall head, the anchor.
  std::vector<std::pair<double, std::vector<size_t>>> crests;
  for (size_t i : which) {
    const LoadInput& l = in.loads[i];
    if (l.art != kCrest) continue;
    const double z = l.stelle == 1 && in.Anchored() ? in.tiefeAnker : 0.0;
    auto it = std::find_if(crests.begin(), crests.end(), [&](const auto& c) { return c.first == z; });
    if (it == crests.end()) crests.push_back({z, {i}});
    else it->second.push_back(i);
  }
  const std::vector<Pt> surface = ToPage(SurfaceTo(g, sec.xR), f);
  const auto surfaceAt = [&](double x) {
    size_t k = 0;
    while (k + 2 < surface.size() && x > surface[k + 1].x) ++k;
    const Pt a = surface[k], b = surface[k + 1];
    return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : a.y;
  };
  int band = 0;
  const std::vector<std::vector<size_t>> bands = AreaBands(in, which);
  const int areaBands = static_cast<int>(bands.size());
  for (size_t i : which) {
    const LoadInput& l = in.loads[i];
    LoadFigure fig;
    fig.loads = {i};
    if (l.art == kCrest) {
      const auto it = std::find_if(crests.begin(), crests.end(), [&](const auto& c) { return c.second.front() == i; });
      if (it == crests.end()) continue;  // drawn with the first one at its point
      fig.loads = it->second;
    } else if (l.art == kArea) {
      const auto it = std::find_if(bands.begin(), bands.end(), [&](const auto& b) { return b.front() == i; });
      if (it == bands.end()) continue;  // drawn in the band of the first one of its load case
      fig.loads = *it;
    }
    fig.tag = TagOf(fig.loads);
    sh.SetId(fig.Id());
    const double width = sh.s.TextWidth(kSmall, fig.tag);
    if (l.art == kArea) {
      const double lift = layout.areaLift + kAreaPitch * band++;
      const double x0 = surface.front().x, x1 = surface.back().x;
      // Ground falling below the section is cut off, and so is the load on it.
      const double yBottom = f.P(0, sec.zBot).y;
      const int n = std::max(2, static_cast<int>((x1 - x0) / 6.0));
      // The arrows stand in the middle of their stretches: the band's line
      // starts at the wall, where a crest load may stand.
      std::vector<double> arrows;
      for (int k = 0; k < n; ++k) {
        const double x = x0 + (x1 - x0) * (k + 0.5) / n, y = surfaceAt(x);
        if (y < yBottom) continue;
        sh.Arrow({x, y + lift - 5.0}, 0.0, -1.0, 4.0);
        arrows.push_back(x);
      }
      sh.Clip(Box{x0, yBottom + lift - 1.0, x1, std::numeric_limits<double>::max(), false});
      std::vector<Pt> line;
      for (const Pt& p : surface) line.push_back({p.x, p.y + lift - 1.0});
      for (size_t k = 0; k + 1 < line.size(); ++k) sh.Line(line[k], line[k + 1], kBlack, 0, true);
      sh.Clip(Box{});
      if (arrows.empty() || line.size() < 2) continue;
      std::vector<Pt> tips = line;
      for (Pt& p : tips) p.y -= 4.0;
      sh.AddRoom(fig.Id(), line, tips);
      fig.places = BandPlaces(line, arrows, 4.0, width, band == areaBands);
      fig.wide = true;
    } else if (l.art == kPartialArea || l.art == kLine) {
      const auto st = std::find_if(layout.strips.begin(), layout.strips.end(), [&](const StripAt& s) { return s.load == i; });
      if (st == layout.strips.end()) continue;
      const auto at = [&](double x) { return f.P(x, LoadDepth(l, g, x)); };
      Pt a = at(st->x0);
      const Pt b = at(st->x1);
      const int n = b.x > a.x ? std::max(1, static_cast<int>((b.x - a.x) / 4.0)) : 0;
      std::vector<double> arrows;
      for (int k = 0; k <= n; ++k) {
        const double x = st->x0 + (n ? (st->x1 - st->x0) * k / n : 0.0);
        const Pt tip = {at(x).x + st->shift, at(x).y};
        sh.Arrow(tip, 0.0, -1.0, st->lift);
        arrows.push_back(tip.x);
      }
      if (n) {
        // The band follows the ground it stands on.
        std::vector<Pt> line = {{a.x, a.y + st->lift}};
        for (const Point& p : g.surface)
          if (p.x > st->x0 && p.x < st->x1) {
            const Pt q = at(p.x);
            line.push_back({q.x, q.y + st->lift});
          }
        line.push_back({b.x, b.y + st->lift});
        for (size_t k = 0; k + 1 < line.size(); ++k) sh.Line(line[k], line[k + 1], kBlack, 0, true);
        std::vector<Pt> place = line;
        for (Pt& p : place) p.y -= st->lift;
        sh.AddRoom(fig.Id(), line, place);
        fig.places = BandPlaces(line, arrows, st->lift, width, false);
      } else {
        const double y = a.y + st->lift;
        a.x += st->shift;
        fig.places = {{a.x + kGap, y, 0.0, 1.0},       {a.x - kGap, y, 1.0, 1.0},
                      {a.x, y + kPad + 0.05, 0.5, 0.0}, {a.x + kGap, y - 0.5 * st->lift, 0.0, 0.5},
                      {a.x - kGap, y - 0.5 * st->lift, 1.0, 0.5}};
      }
    } else {
      const double z = l.stelle == 1 && in.Anchored() ? in.tiefeAnker : 0.0;
      const Pt at = f.P(g.WallX(z), z);
      bool down = false, up = false, left = false, right = false;
      for (size_t k : fig.loads) {
        const LoadInput& c = in.loads[k];
        down |= c.v > 0.0, up |= c.v < 0.0, left |= c.h > 0.0, right |= c.h < 0.0;
      }
      // Positive H pushes towards the excavation. At the wall head the
      // arrows stand in front of it, clear of the loads on the ground; at
      // the anchor behind it, clear of the anchor's texts.
      // The arrow down at the wall head stands above the strips there.
      const double side = z == 0.0 ? -1.0 : 1.0, a = kCrestArrow, v = z == 0.0 ? layout.crestLift : kCrestArrow;
      const Pt vat{at.x + (z == 0.0 ? layout.crestShift : 0.0), at.y};  // the vertical arrow's foot
      if (down) sh.Arrow(vat, 0.0, -1.0, v);
      if (up) sh.Arrow({vat.x, vat.y + v}, 0.0, 1.0, v);
      if (left) sh.Arrow(side < 0.0 ? Pt{at.x - a, at.y} : at, -1.0, 0.0, a);
      if (right) sh.Arrow(side < 0.0 ? at : Pt{at.x + a, at.y}, 1.0, 0.0, a);
      if (down || up)
        fig.places = {{vat.x - kGap, vat.y + v, 1.0, 1.0}, {vat.x - kGap, vat.y + 0.5 * v, 1.0, 0.5},
                      {vat.x, vat.y + v + kPad + 0.05, 0.5, 0.0}, {vat.x + kGap, vat.y + v, 0.0, 1.0},
                      // Above the head's level, clear of the dimensions below it: room for many numbers.
                      {vat.x - kGap, vat.y + 0.45 + kPad + 0.05, 1.0, 0.0}};
      if (left || right) {
        const double mid = at.x + side * 0.5 * a;
        for (const TagAt& t : std::vector<TagAt>{{mid, at.y + 0.45 + kPad, 0.5, 0.0},
                                                 {mid, at.y - 0.45 - kPad, 0.5, 1.0},
                                                 {at.x + side * (a + kGap), at.y, side < 0.0 ? 1.0 : 0.0, 0.5}})
          fig.places.push_back(t);
      }
      if (fig.places.empty()) fig.places = {{at.x - kGap, at.y + kGap, 1.0, 0.0}};
    }
    out.push_back(std::move(fig));
  }
  sh.SetId(0);
  return out;
}

// A figure's tag at one of its places, else beside it with a leader.
bool TagLoad(Sheet& sh, const LoadFigure& fig) {
  for (const TagAt& t : fig.places)
    if (sh.PlaceTag(fig.Id(), t.x, t.y, kSmall, fig.tag, t.fx, t.fy)) return true;
  // The tag names the figure: it carries its id.
  sh.SetId(fig.Id());
  const bool placed = sh.PlaceNear(sh.InkOf(fig.Id()), kSmall, fig.tag, true);
  sh.SetId(0);
  return placed;
}

// The legend of the loads in rows from the top of its band, each line
// naming the load it stands for: two columns when every line fits half
// the page. It lists at most kLegendRows rows; a last line of its own
// names the loads it leaves out.
constexpr size_t kLegendRows = 15;

struct Legend {
  std::vector<std::string> lines;
  std::vector<size_t> loads;  // of each line
  std::string rest;           // the loads drawn but left out, or empty
  std::string absent;         // the loads the crowded picture leaves out, or empty
  bool twoColumns = false;
  size_t Rows() const {
    return (twoColumns ? (lines.size() + 1) / 2 : lines.size()) + (rest.empty() ? 0 : 1) + (absent.empty() ? 0 : 1);
  }
};

// "Last (4)", "Lasten (4), (7) bis (12)": runs of three or more as a range.
std::string LoadNumbers(const std::vector<size_t>& loads) {
  std::string s;
  for (size_t k = 0; k < loads.size();) {
    size_t run = k;
    while (run + 1 < loads.size() && loads[run + 1] == loads[run] + 1) ++run;
    const auto tag = [&](size_t i) { return "(" + std::to_string(loads[i] + 1) + ")"; };
    s += (s.empty() ? "" : ", ") + tag(k);
    if (run >= k + 2) s += " bis " + tag(run), k = run + 1;
    else ++k;
  }
  return (loads.size() == 1 ? "Last " : "Lasten ") + s;
}

// The loads `drawn` but those in `unlisted`, the rest of them named at
// the end, and in a line of its own the loads with a value not drawn.
Legend LoadLegend(const WallInput& in, const std::vector<size_t>& drawn, const std::vector<size_t>& unlisted,
                  const Scene2D& s) {
  Legend legend;
  const auto lineFits = [&](const std::string& line, double width) { return s.TextWidth(kSmall, line) <= width; };
  for (size_t i : drawn)
    if (std::find(unlisted.begin(), unlisted.end(), i) == unlisted.end()) {
      legend.lines.push_back(LegendLine(in, i));
      legend.loads.push_back(i);
    }
  const auto fitTwo = [&] {
    legend.twoColumns = std::all_of(legend.lines.begin(), legend.lines.end(),
                                    [&](const std::string& line) { return lineFits(line, 0.5 * kDiagramWidthMm - 6.0); });
  };
  std::vector<size_t> rest, absent;
  for (size_t i = 0; i < in.loads.size(); ++i)
    if (HasValue(in.loads[i]) && std::find(drawn.begin(), drawn.end(), i) == drawn.end()) absent.push_back(i);
  const auto restOf = [&] {
    rest.clear();
    for (size_t i : drawn)
      if (std::find(legend.loads.begin(), legend.loads.end(), i) == legend.loads.end()) rest.push_back(i);
    std::sort(rest.begin(), rest.end());
  };
  fitTwo();
  restOf();
  while (legend.Rows() + (rest.empty() ? 0 : 1) + (absent.empty() ? 0 : 1) > kLegendRows && !legend.lines.empty()) {
    legend.lines.pop_back();
    legend.loads.pop_back();
    fitTwo();
    restOf();
  }
  const auto count = [](size_t n, const char* more) {
    return std::to_string(n) + more + (n == 1 ? " Last" : " Lasten");
  };
  if (!rest.empty()) {
    const std::string tail = ": siehe Tabelle „Belastung“";
    legend.rest = LoadNumbers(rest) + tail;
    if (!lineFits(legend.rest, kDiagramWidthMm - 8.0)) legend.rest = count(rest.size(), " weitere") + tail;
  }
  if (!absent.empty()) {
    const std::string head = "Nicht im Bild: ", tail = ", siehe Tabelle „Belastung“";
    legend.absent = head + LoadNumbers(absent) + tail;
    if (!lineFits(legend.absent, kDiagramWidthMm - 8.0)) legend.absent = head + count(absent.size(), "") + tail;
  }
  return legend;
}

// The loads whose line found no room come back.
std::vector<size_t> WriteLegend(Sheet& sh, const Legend& legend, double top) {
  const double row = kSmall + 0.8;
  const size_t rows = legend.twoColumns ? (legend.lines.size() + 1) / 2 : legend.lines.size();
  std::vector<size_t> left;
  for (size_t i = 0; i < legend.lines.size(); ++i) {
    const size_t r = legend.twoColumns ? i % rows : i, c = legend.twoColumns ? i / rows : 0;
    if (!sh.Place(4.0 + 0.5 * kDiagramWidthMm * double(c), top - double(r) * row, kSmall, legend.lines[i], 0.0, 1.0))
      left.push_back(legend.loads[i]);
  }
  size_t r = rows;
  for (const std::string* line : {&legend.rest, &legend.absent})
    if (!line->empty()) sh.Place(4.0, top - double(r++) * row, kSmall, *line, 0.0, 1.0);
  return left;
}

// The anchor (a symbolic length when none is given) or the strut; an
// anchor that leaves the section is drawn as far as it reaches.
void DrawAnchor(Sheet& sh, const Frame& f, const WallInput& in, const Ground& g, const Section& sec, double wallLength) {
  const Point head{g.WallX(in.tiefeAnker), in.tiefeAnker};
  if (in.anker == 0) {
    const Pt a = f.P(head), b = f.P(head.x - 0.25 * wallLength, head.z);
    sh.Line(a, b, kBlack, 1, true);
    sh.Line({b.x, b.y - 2.0}, {b.x, b.y + 2.0}, kBlack, 1, true);
    return;
  }
  const double aa = Rad(in.ankerNeigung), c = std::cos(aa), s = std::sin(aa);
  const bool given = in.ankerLaenge > 0.0;
  const double length = given ? in.ankerLaenge : 0.3 * wallLength;
  double reach = length;
  if (c > 0.0) reach = std::min(reach, (sec.xR - head.x) / c);
  if (s > 0.0) reach = std::min(reach, (sec.zBot - head.z) / s);
  if (s < 0.0) reach = std::min(reach, (sec.zTop - head.z) / s);
  const auto at = [&](double t) { return f.P(head.x + t * c, head.z + t * s); };
  sh.Line(f.P(head), at(reach), kBlack, given ? 0 : 2, true);
  if (!given) return;
  if (in.anchor.typ == 0 && in.anchor.lv > 0.0) {
    // The grouted body.
    const double from = std::max(0.0, length - in.anchor.lv);
    if (from < reach) sh.Line(at(from), at(reach), kGrey, 1, true);
  } else if (in.anchor.typ == 1 && reach == length) {
    // The anchor plate across the end.
    const Pt e = at(length);
    const double half = std::clamp(0.5 * f.k * in.anchor.plateH, 1.5, 6.0);
    sh.Line({e.x - half * s, e.y - half * c}, {e.x + half * s, e.y + half * c}, kBlack, 1, true);
  }
}

std::string LayerName(const WallInput& in, const SoilLayer& l) {
  const LayerInput& li = in.layers[l.inputIndex];
  const std::string name = li.kurz.empty() ? li.bez : li.kurz;
  return std::to_string(l.inputIndex + 1) + (name.empty() ? "" : " " + name);
}

// The section the system picture shows: the wall, the loads, the anchor,
// the berm.
Section SystemSection(const WallInput& in, const WallResult& res) {
  const Ground& g = res.ground;
  const double length = res.excavation + res.tGes;
  Section sec;
  sec.xL = -0.4 * length;
  double xR = 0.55 * length;
  for (const LoadInput& l : in.loads)
    if (l.art == kPartialArea || l.art == kLine) xR = std::max(xR, g.WallX(l.y) + l.x + l.b + 0.1 * length);
  if (g.surface.size() > 1) xR = std::max(xR, g.surface.back().x + 0.15 * length);
  // Far loads do not shrink the wall beyond recognition; the anchor is
  // drawn whole, its end inside the picture.
  sec.xR = std::min(xR, 2.5 * length);
  if (in.Anchored() && in.anker != 0 && in.ankerLaenge > 0.0)
    sec.xR = std::max(sec.xR, g.WallX(in.tiefeAnker) + in.ankerLaenge * std::cos(Rad(in.ankerNeigung)) + 0.1 * length);
  SectionExtent(sec, g, 1.15 * length, length);
  return sec;
}

// The system picture with the loads `drawn` (the `raised` above the
// others; with `crestRoom` the section reaching far enough in front of
// the wall for the crest loads' numbers level with the head), the legend
// listing those but the `unlisted`; those whose number found no room beside their
// figure come back in `unnamed`, those whose line none in the legend in
// `unplaced`, those stacked higher than the page has room for in
// `tooHigh` (and nothing is drawn).
double DrawSystem(Scene2D& s, const WallInput& in, const WallResult& res, Section sec, const std::vector<size_t>& drawn,
                  const std::vector<size_t>& raised, bool crestRoom, const std::vector<size_t>& unlisted,
                  std::vector<size_t>& unnamed, std::vector<size_t>& unplaced, std::vector<size_t>& tooHigh) {
  const Ground& g = res.ground;
  const DesignCase& c = res.Governing();
  const double length = res.excavation + res.tGes;
  const Legend legend = LoadLegend(in, drawn, unlisted, s);
  const int areaBands = static_cast<int>(AreaBands(in, drawn).size());
  double top = 9.0 + (drawn.empty() ? 0.0 : 12.0) + 6.0 * std::max(0, areaBands - 1);
  const double bottom = legend.Rows() == 0 ? 2.0 : 4.0 + double(legend.Rows()) * (kSmall + 0.8);
  // The picture within a page of the report (its 257 mm less a heading): a
  // long legend, or loads standing high, leave the section less.
  const double page = 245.0, least = 60.0;
  const auto room = [&] { return std::clamp(page - top - bottom, least, 170.0); };
  // The anchor is named beside its head on the excavation side: the
  // section reaches far enough in front of the wall for its texts.
  std::string anchorName, anchorForce;
  double anchorRoom = 0.0;
  if (in.Anchored()) {
    anchorName = (in.anker == 0 ? "Steife in z = " : "Anker in z = ") + Fixed(in.tiefeAnker, 2) + " m";
    // The anchor's force is the largest of all combinations; a wall
    // without a state in its given length has none.
    if (!res.noEquilibrium) anchorForce = "A_h,d = " + Fixed(res.LargestAnchor().anchorH, 2) + " kN/m" + LargestAnchorTag(res);
    anchorRoom = 1.5 + std::max(s.TextWidth(kText, anchorName), s.TextWidth(kText, anchorForce)) + 2.0;
  }
  std::vector<size_t> crests;
  for (size_t i : drawn)
    if (crestRoom && in.loads[i].art == kCrest && !(in.loads[i].stelle == 1 && in.Anchored())) crests.push_back(i);
  const double crestWidth = crests.empty() ? 0.0 : kCrestArrow + kGap + s.TextWidth(kSmall, TagOf(crests)) + 2.0;

  // Below the toe room for the texts of short dimensions.
  // Above the section room for the loads and a tag over them.
  Frame f;
  double height = 0.0;
  LoadsLayout layout;
  const auto loadsTop = [&] { return 9.0 + layout.above + kSmall + 2.0; };
  const double sectionLeft = 20.0;
  for (int i = 0;; ++i) {
    height = FitSection(sec, sectionLeft, top, bottom, room(), f);
    layout = LayoutLoads(f, in, g, sec, drawn, raised);
    if (i == 8) break;
    bool again = false;
    if ((sec.zBot - length) * f.k < 25.0) sec.zBot = length + 26.0 / f.k, again = true;
    const double lack =
        std::max(anchorRoom - (g.WallX(in.tiefeAnker) - sec.xL) * f.k, crestWidth - (g.WallX(0.0) - sec.xL) * f.k);
    if (lack > 0.0) sec.xL -= 1.1 * lack / f.k, again = true;
    // Where its height sets the scale, the section shows more of the
    // ground behind the wall and fills the page's width: the layers'
    // names find room beside the figures. Ground rising there is shown
    // whole.
    const double spare = (kDiagramWidthMm - sectionLeft - 2.0) / f.k - (sec.xR - sec.xL);
    if (spare > 1e-6 * (sec.xR - sec.xL)) {
      sec.xR += spare;
      for (const Point& p : SurfaceTo(g, sec.xR)) sec.zTop = std::min(sec.zTop, p.z);
      again = true;
    }
    // (A little more than they need: the scale changes with the band.)
    if (!drawn.empty() && loadsTop() > top + 1e-9 && loadsTop() + 0.5 <= page - bottom - least)
      top = loadsTop() + 0.5, again = true;
    if (!again) break;
  }
  // Loads stacked higher than the page leaves room for: those reaching
  // beyond it (at least the highest) are left out.
  if (!drawn.empty() && loadsTop() > top + 0.5 && layout.highest) {
    const double room = page - bottom - least - 0.5 - (loadsTop() - layout.above);
    for (const auto& [above, i] : layout.reach)
      if (above > room && std::find(tooHigh.begin(), tooHigh.end(), i) == tooHigh.end()) tooHigh.push_back(i);
    if (tooHigh.empty()) tooHigh = {*layout.highest};
    return 0.0;
  }
  Sheet sh(s, kDiagramWidthMm, height);
  sh.KeepEveryLine();
  sh.Place(0.5 * kDiagramWidthMm, height - 1.0, kTitle, "System und Auflagerkräfte, " + Lk(res), 0.5, 1.0);
  // The legend's band below the section is its own.
  unplaced = WriteLegend(sh, legend, bottom - 1.5);

  // The figures first, then their texts where they leave room.
  sh.Clip(SectionBox(sec, f));
  DrawGroundFills(sh, f, g, sec);
  const std::vector<WaterLevel> levels = DrawGroundLines(sh, f, g, sec, length);
  if (in.Anchored()) DrawAnchor(sh, f, in, g, sec, length);
  sh.Clip(Box{});
  // The theoretical toe and Blum's equivalent force there.
  // A check without equilibrium in its given length has no toe in it.
  const Pt toe = f.P(g.WallX(c.toe), c.toe);
  if (!c.noEquilibrium) sh.Line({toe.x - 1.5, toe.y}, {toe.x + 1.5, toe.y}, kBlack, 0, true);
  Box cArrow;
  const bool withC = res.system != 1 && c.equivalentForce > 0.0 && !c.noEquilibrium;
  if (withC) cArrow = sh.Arrow({toe.x + 0.4, toe.y}, -1.0, 0.0, 8.0, kSupport);
  const std::vector<LoadFigure> loads = DrawLoads(sh, f, in, g, sec, drawn, layout);

  // Dimensions on the left: the excavation, the theoretical embedment and
  // what is added to it, and the embedment of the wall. A check names the
  // given embedment t; checking the free support shorter than needed, its
  // toe lies there; a wall longer than needed shows the reserve below the
  // needed embedment.
  const double left = f.P(sec.xL, 0).x, x1 = left - 5.0, x2 = x1 - 8.0;
  const bool check = res.berart == 1;
  const double rest = length - c.toe;
  std::vector<Dim> dims;
  const auto dimension = [&](double x, double z0, double z1, const std::string& symbol, double value) {
    if (z1 - z0 > 0.005) dims.push_back({x, f.P(0, z0).y, f.P(0, z1).y, symbol + " = " + Fixed(value, 2) + " m"});
  };
  dimension(x1, 0.0, res.excavation, "h", res.excavation);
  const bool reserve = check && c.longEnough;
  if (!check || rest > 0.005) dimension(x1, res.excavation, c.toe, "t_cal", res.tCal);
  if (reserve) {
    dimension(x1, c.toe, c.toe + c.deltaT, "Δt", c.deltaT);
    dimension(x1, c.toe + c.deltaT, length, "Reserve", length - c.toe - c.deltaT);
  } else {
    dimension(x1, c.toe, length, check ? "t − t_cal" : std::fabs(rest - res.deltaT) < 0.005 ? "Δt" : "t_ges − t_cal", rest);
  }
  if (g.hG > 0.0) dimension(x2, 0.0, g.hG, "h_G", g.hG);
  dimension(x2, res.excavation, length, check ? "t" : "t_ges", res.tGes);
  for (const Dim& d : dims) DrawDimension(sh, d);
  for (double z : {0.0, res.excavation, std::min(c.toe, length), reserve ? c.toe + c.deltaT : std::min(c.toe, length), length})
    sh.Line({x2 - 1.0, f.P(0, z).y}, {left, f.P(0, z).y}, kGrid);

  // The water levels, whose texts stand along their lines (level with the
  // embedment in front of the section's edge only where nothing else is
  // left: the labels of short embedment dimensions go there), then the
  // anchor's texts, then each dimension's label between its ticks where it
  // fits there, before the texts that can stand in more places.
  // The layers, named at the right in their band, as near its middle as
  // the figures leave room, with their values: first at the band's right
  // end, before the water levels' names (which find room anywhere along
  // their line); then, after the dimensions' labels, further left (an
  // anchor crosses the band). Only a band too thin for them holds the
  // number and short name alone.
  // The band reaches up to the highest ground in the section (falling
  // ground leaves a wedge, widest at the wall): the surface keeps the name
  // below it.
  double highest = std::min(g.SurfaceDepth(0.0), g.SurfaceDepth(sec.xR));
  for (const Point& p : g.surface)
    if (p.x > 0.0 && p.x < sec.xR) highest = std::min(highest, p.z);
  std::vector<bool> layerNamed(g.layers.size(), false);
  const auto nameLayers = [&](bool first) {
    for (size_t n = 0; n < g.layers.size(); ++n) {
      const SoilLayer& l = g.layers[n];
      if (l.top >= sec.zBot) break;
      const double zA = std::max(l.top, highest), zB = std::min(l.bottom, sec.zBot);
      if (layerNamed[n] || !((zB - zA) * f.k > kSmall + 1.0)) continue;
      const LayerInput& li = in.layers[l.inputIndex];
      const double right = f.P(sec.xR, 0).x - 1.0, yTop = f.P(0, zA).y, yBottom = f.P(0, zB).y, mid = 0.5 * (yTop + yBottom);
      const double step = kSmall + 1.0, reach = 0.5 * (yTop - yBottom) - 0.5 * kSmall - kPad;
      const std::string name = LayerName(in, l);
      const std::string full = name + ": γ = " + Fixed(li.gamma, 1) + " kN/m³, φ = " + Fixed(li.phi, 1) + "°, c = " +
                               Fixed(li.coh, 1) + " kN/m²";
      // Where the name may stand: the band's middle, then ever further out.
      std::vector<double> ys = {mid};
      for (double d = step; d <= reach && ys.size() < 120; d += step) ys.insert(ys.end(), {mid + d, mid - d});
      const auto placed = [&](const std::string& text, double furthest) {
        for (double x = right; x >= furthest; x -= 4.0)
          if (std::any_of(ys.begin(), ys.end(), [&](double y) { return sh.Place(x, y, kSmall, text, 1.0, 0.5); })) return true;
        return false;
      };
      layerNamed[n] = first ? placed(full, right) : placed(full, left + s.TextWidth(kSmall, full)) || placed(name, right);
    }
  };
  nameLayers(true);
  double widest = 0.0;
  for (const Dim& d : dims) widest = std::max(widest, s.TextWidth(kSmall, d.label));
  NameWaterLevels(sh, levels, SectionBox(sec, f),
                  Box{left, f.P(0, length).y, left + 2.0 + widest, f.P(0, res.excavation).y, false});
  // The anchor's texts beside its head, before the dimensions' labels
  // (which find room elsewhere more easily): its name above, its force
  // below, in front of the wall, else behind it; where the ground, a load
  // or a line leaves no room, both above or both below, the nearer one at
  // the head, or one on either side (further away they would name a place
  // the anchor is not). A strut's end plate stands 2 mm above and below
  // it. Failing that, each led to the head.
  if (in.Anchored()) {
    const Pt head = f.P(g.WallX(in.tiefeAnker), in.tiefeAnker);
    const double clear = (in.anker == 0 ? 2.0 : 0.0) + kPad + 0.05, up = head.y + clear, down = head.y - clear,
                 row = kText + kPad + 0.05;
    // Where a text may stand at the head: on a side (-1 in front, +1
    // behind), above or below it, next to it or a row further.
    struct Slot {
      double side, y, fy;
    };
    const Slot above{0, up, 0.0}, below{0, down, 1.0}, higher{0, up + row, 0.0}, lower{0, down - row, 1.0};
    const auto on = [](const Slot& s, double side) { return Slot{side, s.y, s.fy}; };
    std::vector<std::pair<Slot, Slot>> pairs;  // the name's, the force's
    for (const double side : {-1.0, 1.0})
      for (const auto& [a, b] : {std::pair{above, below}, {higher, above}, {below, lower}})
        pairs.push_back({on(a, side), on(b, side)});
    for (const double side : {-1.0, 1.0})
      for (const Slot& a : {above, below})
        for (const Slot& b : {below, above}) pairs.push_back({on(a, side), on(b, -side)});
    const auto textAt = [&](const Slot& slot, const std::string& text) {
      return Sheet::TextAt{head.x + slot.side * 1.5, slot.y, text, slot.side < 0.0 ? 1.0 : 0.0, slot.fy};
    };
    const bool placed = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) {
      return sh.PlaceAll(kText, {textAt(p.first, anchorName), textAt(p.second, anchorForce)});
    });
    if (!placed) {
      Box at;
      at.Add(head);
      sh.PlaceNear(at, kText, anchorName);
      sh.PlaceNear(at, kText, anchorForce);
    }
  }
  std::vector<const Dim*> open;
  for (const Dim& d : dims)
    if (!LabelBetweenTicks(sh, d)) open.push_back(&d);
  if (withC) {
    const std::string text = "C_h,d = " + Fixed(c.equivalentForce, 2) + " kN/m";
    if (!sh.Place(cArrow.x2 + kGap, toe.y, kText, text, 0.0, 0.5))
      sh.PlaceNear({{{toe.x + 0.4, toe.y}, {cArrow.x2, toe.y}}}, kText, text);
  }
  // The labels that do not fit between their ticks beside them: the
  // inner column's across the section's edge, its leader running past the
  // lines that carry the ticks over; the outer column's beside the end of
  // its line, where its leader crosses no inner line.
  for (const Dim* d : open) {
    if (d->x == x1) LabelWithLeader(sh, *d, dims, {left + 1.0, x1 + 1.2}, left + 0.5);
    else LabelWithLeader(sh, *d, dims, {x2 + 1.2, left + 1.0}, std::nullopt);
  }
  nameLayers(false);
  // The loads' tags last: a load whose tag finds no room is left out.
  for (bool wide : {false, true})
    for (const LoadFigure& fig : loads)
      if (fig.wide == wide && !TagLoad(sh, fig)) unnamed.insert(unnamed.end(), fig.loads.begin(), fig.loads.end());
  return height;
}

// Every load is drawn with its number beside it; the legend lists those
// its band has room for and names the others. A load whose line finds no
// room is named with them. One whose number finds none stands above the
// others in the next drawing (crest loads: the section reaches further in
// front of the wall); finding none there either, or stacked
// higher than the page has room for (the last resorts of a crowded
// picture), it is left out of the picture and named there too. The
// picture is drawn again.
double SystemDiagram(Scene2D& s, const WallInput& in, const WallResult& res) {
  // (Raising makes room among a few dozen loads; among more it only
  // costs drawings.)
  constexpr size_t kRaisedAmong = 40;
  const Section sec = SystemSection(in, res);
  std::vector<size_t> drawn = LoadsToDraw(in, res.ground, sec), raised, unlisted;
  bool crestRoom = false;
  for (;;) {
    s.Clear();
    std::vector<size_t> unnamed, unplaced, tooHigh;
    const double height = DrawSystem(s, in, res, sec, drawn, raised, crestRoom, unlisted, unnamed, unplaced, tooHigh);
    if (unnamed.empty() && unplaced.empty() && tooHigh.empty()) return height;
    for (size_t i : tooHigh) std::erase(drawn, i);
    // The crest loads at the wall head whose numbers find no room: the
    // section reaches further in front of the wall for them.
    if (!crestRoom && std::any_of(unnamed.begin(), unnamed.end(), [&](size_t i) { return in.loads[i].art == kCrest; })) {
      crestRoom = true;
      std::erase_if(unnamed, [&](size_t i) { return in.loads[i].art == kCrest; });
    }
    for (size_t i : unnamed) {
      const LoadInput& l = in.loads[i];
      const bool canRise = (l.art == kPartialArea || l.art == kLine) && drawn.size() <= kRaisedAmong &&
                           std::find(raised.begin(), raised.end(), i) == raised.end();
      if (canRise) raised.push_back(i);
      else std::erase(drawn, i);
    }
    unlisted.insert(unlisted.end(), unplaced.begin(), unplaced.end());
  }
}

double SlipJointDiagram(Scene2D& s, const WallInput& in, const WallResult& res) {
  const Ground& g = res.ground;
  // The body of the q check's combination; each check's numbers of its own.
  const KranzCheck& k = res.kranzQ;
  const double length = res.excavation + res.tGes;
  const double aa = Rad(in.ankerNeigung);
  const Point head{g.WallX(in.tiefeAnker), in.tiefeAnker};
  const Point anchorEnd{head.x + in.ankerLaenge * std::cos(aa), head.z + in.ankerLaenge * std::sin(aa)};
  const double deep = std::max({length, k.zEnd, anchorEnd.z});
  Section sec;
  sec.xL = -0.3 * deep;
  sec.xR = std::max(k.xEnd, anchorEnd.x) + 0.25 * deep;
  SectionExtent(sec, g, 1.12 * deep, length);
  // The verdict goes in a band below the section. Beyond the equivalent
  // anchor wall the section leaves room for the text of E_1 on it.
  const double line = kSmall + 0.8, bottom = 3.0 * line + 2.0;
  const std::string e1Text = "E_1 = " + Fixed(k.g.e1, 2) + " / " + Fixed(k.q.e1, 2) + " kN/m (g / q)";
  const double e1Room = kGap + s.TextWidth(kSmall, e1Text) + 1.0;
  Frame f;
  double height = 0.0;
  for (int i = 0; i < 8; ++i) {
    height = FitSection(sec, 4.0, 9.0, bottom, 150.0, f);
    const double lack = e1Room - (sec.xR - k.xEnd) * f.k;
    if (!(lack > 0.0)) break;
    sec.xR += 1.1 * lack / f.k;
    SectionExtent(sec, g, 1.12 * deep, length);
  }
  Sheet sh(s, kDiagramWidthMm, height);
  sh.Place(0.5 * kDiagramWidthMm, height - 1.0, kTitle, "Tiefe Gleitfuge (Kranz), Lastkombination " + std::to_string(k.comb), 0.5, 1.0);

  sh.Clip(SectionBox(sec, f));
  DrawGroundFills(sh, f, g, sec);
  // The sliding body: up the wall, along the surface, down the equivalent
  // anchor wall, back along the joint.
  const Point toe{k.xToe, k.zToe}, end{k.xEnd, k.zEnd};
  std::vector<Point> body = {toe};
  const std::vector<Point> surface = SurfaceTo(g, k.xEnd);
  body.insert(body.end(), surface.begin(), surface.end());
  body.push_back(end);
  sh.Fill(ToPage(body, f), kBodyFill);
  const std::vector<WaterLevel> levels = DrawGroundLines(sh, f, g, sec, length);
  const std::vector<Lamella>& lam = k.q.lamellae;
  const auto jointDepth = [&](double x) { return toe.z + (end.z - toe.z) * (x - toe.x) / (end.x - toe.x); };
  // The body's top: the surface, and in front of the wall's ground point
  // (a wall leaning back, its toe further out) the wall's face.
  const double tanWall = std::tan(Rad(g.alpha));
  const auto bodyTop = [&](double x) {
    const double z = g.SurfaceDepth(x);
    return x < g.surface.front().x && tanWall < 0.0 ? std::max(z, x / tanWall) : z;
  };
  for (size_t i = 0; i + 1 < lam.size(); ++i) {
    const double x = lam[i].x0;
    sh.Line(f.P(x, jointDepth(x)), f.P(x, bodyTop(x)), kBlack, 0, true);
  }
  const Pt a = f.P(toe), b = f.P(end), top = f.P(end.x, g.SurfaceDepth(end.x));
  sh.Line(a, b, kJoint, 1, true);
  sh.Line(b, top, kBlack, 2, true);
  DrawAnchor(sh, f, in, g, sec, length);
  sh.Clip(Box{});
  // E_1 on the equivalent anchor wall, towards the wall.
  const Pt e1{b.x, b.y + (top.y - b.y) / 3.0};
  const double e1Length = std::min(8.0, kDiagramWidthMm - 1.0 - b.x);
  sh.Arrow(e1, -1.0, 0.0, e1Length, kSupport);

  // Lamella numbers as in the report's table (from the anchor wall).
  for (size_t i = 0; i < lam.size(); ++i) {
    const double xm = 0.5 * (lam[i].x0 + lam[i].x1);
    sh.Place(f.P(xm, 0).x, f.P(0, 0.5 * (bodyTop(xm) + jointDepth(xm))).y, kText, std::to_string(i + 1), 0.5, 0.5);
  }
  // The equivalent anchor wall named along it, on either side, as near to
  // its upper part as the arrow and the lines across it leave room; else
  // across, led to it, once E_1 has its place.
  const std::string wallName = "Ersatzankerwand";
  bool wallNamed = false;
  const double from = 0.5 * (top.y + e1.y);
  for (int j = 0; j <= 400 && !wallNamed; ++j) {
    const double y = from + (j % 2 ? -1.0 : 1.0) * 0.5 * double((j + 1) / 2);
    if (y > top.y || y < b.y) continue;
    wallNamed = sh.Place(top.x + 0.8, y, kSmall, wallName, 0.5, 1.0, 90.0) ||
                sh.Place(top.x - 0.8, y, kSmall, wallName, 0.5, 0.0, 90.0);
  }
  sh.PlaceNear({{e1, {e1.x + e1Length, e1.y}}}, kSmall, e1Text);
  if (!wallNamed) sh.PlaceNear({{b, top}}, kSmall, wallName);
  const Pt mid = f.P(0.5 * (toe.x + end.x), 0.5 * (toe.z + end.z));
  const std::string joint = "Gleitfuge, Neigung " + Fixed(k.joint, 2) + "°";
  if (!sh.Place(mid.x + 1.0, mid.y - 1.0, kSmall, joint, 0.0, 1.0) && !sh.Place(mid.x - 1.0, mid.y + 1.0, kSmall, joint, 1.0, 0.0))
    sh.PlaceNear({{a, b}}, kSmall, joint);
  sh.PlaceNear({{f.P(head), f.P(anchorEnd)}}, kSmall,
               "A_mögl,k = " + Fixed(res.kranzG.g.possible, 2) + " / " + Fixed(k.q.possible, 2) + " kN/m (g / q)");
  NameWaterLevels(sh, levels, SectionBox(sec, f));
  // The verdict below the section.
  const auto verdict = [](double u) { return UtilisationVerdict(u, UtilisationMet(u)); };
  const double x = 4.0, y = bottom - 1.0;
  sh.Place(x, y, kSmall, "Ausnutzung A_d / A_mögl,d:", 0.0, 1.0);
  const KranzCheck& kg = res.kranzG;
  // The g check of another combination says so.
  const std::string of = kg.comb == k.comb ? "" : " (LK " + std::to_string(kg.comb) + ")";
  sh.Place(x, y - line, kSmall,
           "g (ständig" + of + "): " + Fixed(kg.g.ad, 2) + " kN / " + Fixed(kg.g.amd, 2) + " kN = " + verdict(kg.g.utilisation),
           0.0, 1.0);
  sh.Place(x, y - 2.0 * line, kSmall,
           "q (mit veränderlichen): " + Fixed(k.q.ad, 2) + " kN / " + Fixed(k.q.amd, 2) + " kN = " +
               verdict(k.q.utilisation),
           0.0, 1.0);
  return height;
}

}  // namespace

double DrawDiagram(Diagram d, const WallInput& in, const WallResult& res, plot::Scene2D& scene) {
  if (res.abbruch != 0 || res.cases.empty()) return 0.0;
  const DesignCase& c = res.Governing();
  const CaseCurves k = CurvesOf(c);
  const std::string lk = Lk(res);
  switch (d) {
    case Diagram::System: return SystemDiagram(scene, in, res);
    case Diagram::EarthPressure: {
      Panel p;
      p.caption = "Erddruck und Wasserüberdruck e_ah,k + w_k (rechts), Erdwiderstand e_ph,k (links) [kN/m²]";
      p.curves = {FromRecord(k.pressure, 3, 1), FromRecord(k.pressure, 3, 2)};
      p.breaks = true;
      return PanelPage(scene, res, "Charakteristische Erddruckbeanspruchung, " + lk, {p});
    }
    case Diagram::Forces: {
      Panel v, m;
      v.caption = "Querkraft V_d [kN/m]";
      v.curves = {FromRecord(k.shear, 2, 1, k.shearPoi)};
      m.caption = "Moment M_d [kNm/m]";
      m.curves = {FromRecord(k.moment, 2, 1, k.momentPoi)};
      return PanelPage(scene, res, "Schnittgrößen (Bemessungswerte), " + lk, {v, m});
    }
    case Diagram::Moment: {
      Panel m;
      m.caption = "Moment M_d [kNm/m], positiv bei Zug auf der Erdseite (rechts)";
      m.curves = {FromRecord(k.moment, 2, 1, k.momentPoi)};
      return PanelPage(scene, res, "Momentenverlauf (Bemessungswerte), " + lk, {m});
    }
    case Diagram::Shear: {
      Panel v;
      v.caption = "Querkraft V_d [kN/m], positiv zur Baugrube";
      v.curves = {FromRecord(k.shear, 2, 1, k.shearPoi)};
      return PanelPage(scene, res, "Querkraftverlauf (Bemessungswerte), " + lk, {v});
    }
    case Diagram::Rotation: {
      if (k.rotation.empty()) return 0.0;
      Panel r, w;
      r.caption = "Verdrehung φ [mrad]";
      r.curves = {FromRecord(k.rotation, 2, 1)};
      w.caption = "Biegelinie w gegen die Sehne [mm]";
      w.curves = {FromRecord(k.deflection, 2, 1)};
      return PanelPage(scene, res, "Verdrehung und Biegelinie, " + lk, {r, w});
    }
    case Diagram::SlipJoint:
      if (!res.kranzQ.done || !in.Anchored()) return 0.0;
      return SlipJointDiagram(scene, in, res);
  }
  return 0.0;
}

}  // namespace pile::solver
