// The report's diagrams drawn on the scene, in millimetres on the page.
#include "platform/solver/DiagramScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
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
  // Leaders placed from now on may cross the layers' boundaries (a water
  // level's or a support force's, whose figure is its own colour).
  void LeadersCrossLayers(bool on) { crossesLayers_ = on; }
  // Texts may stand beyond the page (a trial of what may stand where).
  void Unbounded() { page_ = Box{-1e9, -1e9, 1e9, 1e9, false}; }
  // Texts placed from now on that share a line with another keep a
  // blank's width from it, so that none reads as running into the other.
  void SpaceTexts() { blank_ = s.TextWidth(kSmall, " "); }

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
  // A load's tag in its own bar may stand in the rooms of the loads
  // stacked over it (`inRooms`).
  bool Fits(const Box& b, const Box* within = nullptr, bool inRooms = false) const {
    const auto inside = [&](const Box& area) {
      return b.x1 >= area.x1 && b.x2 <= area.x2 && b.y1 >= area.y1 && b.y2 <= area.y2;
    };
    const double across = 0.25 * std::min(b.y2 - b.y1, b.x2 - b.x1);
    return inside(page_) && (!within || inside(*within)) && texts_.Free(b, kPad) && kept_.Free(b, kPad) &&
           (blank_ == 0.0 || texts_.Free(Box{b.x1 - blank_, b.y1 + across, b.x2 + blank_, b.y2 - across, false}, 0.0)) &&
           (inRooms || std::none_of(rooms_.begin(), rooms_.end(), [&](const Room& r) { return r.id != id_ && r.Reaches(b); }));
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

  // The tag of the stacked load figure `id` in the box its layout found
  // for it, its lines `h` high top down, aligned at fraction `fx` of the
  // box's width, clear of `pending`, lines of the figures still to be
  // drawn.
  bool PlaceLoadTag(int id, const Box& b, double h, const std::vector<std::string>& lines, double fx,
                    const std::vector<std::pair<Pt, Pt>>& pending) {
    if (lines.empty() || b.empty || !Finite(Pt{b.x1, b.y1}) || !Finite(Pt{b.x2, b.y2})) return false;
    const int was = id_;
    SetId(id);
    bool fits = Fits(b, nullptr, true);
    for (size_t i = 0; fits && i < pending.size(); ++i)
      fits = SegmentBoxDistance(pending[i].first, pending[i].second, b) >= kPad;
    for (size_t i = 0; fits && i < lines.size(); ++i) {
      const double w = s.TextWidth(h, lines[i]), y = b.y2 - double(i + 1) * h - double(i) * kPad;
      const double x = b.x1 + fx * (b.x2 - b.x1 - w);
      Put(Box{x, y, x + w, y + h, false}, {x, y}, 0.0, h, lines[i]);
    }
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
  // `knee` (past the ends of lines beside the figure), then to the text:
  // to the middle of its side where the knee is beside it (texts stacked
  // beside one another each take theirs between them, none at another's
  // corner).
  bool PlaceLedVia(Pt from, double knee, double x, double y, double h, const std::string& text, double fx, double fy) {
    if (text.empty() || !Finite(Pt{x, y}) || !Finite(from)) return false;
    Record();
    Pt anchor;
    const Box b = TextBox(x, y, h, text, fx, fy, 0.0, anchor);
    if (!Fits(b)) return false;
    const Pt bend{knee, from.y};
    const Pt to = knee < b.x1 || knee > b.x2 ? Pt{std::clamp(knee, b.x1, b.x2), 0.5 * (b.y1 + b.y2)} : NearestInBox(bend, b);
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
        return own(o) || !SegmentsCross(a, b, o.a, o.b) ||
               (crossesLayers_ && o.id == 0 && s.Elements()[o.element].style.colour == kGrey &&
                s.Elements()[o.element].kind == plot::Kind2D::Line);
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

  // A line that no text covers or comes near (measured from the line
  // itself: a slanting leader passes close by a text's corner).
  bool ClearOfTexts(Pt a, Pt b) const {
    if (!Finite(a) || !Finite(b)) return false;
    return texts_.Near(BoxOf(a, b), 0.5 * kPad,
                       [&](const Box& o, const auto&) { return SegmentBoxDistance(a, b, o) >= 0.5 * kPad; });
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
  double blank_ = 0.0;
  bool crossesLayers_ = false;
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
double FitSection(const Section& sec, double left, double top, double bottom, double maxHeight, Frame& f,
                  double right = kDiagramWidthMm - 2.0) {
  const double w = right - left;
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
  const auto mark = [&](Pt at) {
    sh.Fill({at, {at.x - 1.1, at.y + 1.8}, {at.x + 1.1, at.y + 1.8}}, kWaterFill, true);
    sh.Keep(Box{at.x - 1.1, at.y, at.x + 1.1, at.y + 1.8, false});
  };
  for (const WaterLevel& w : levels) {
    const std::string text = "Wasserstand " + Fixed(w.z, 2) + " m";
    // On its own side of the wall, over its line.
    const double lo = std::min(w.x1, w.x2), hi = std::max(w.x1, w.x2);
    const Box over{std::max(lo, sec.x1), 0.0, std::min(hi, sec.x2), std::numeric_limits<double>::max(), false};
    // The places along the line, nearest first, where the triangle (on
    // the line, which is kept) has room.
    std::vector<double> xs;
    for (int k = 0; k <= 200; ++k) {
      const double x = w.mark.x + (k % 2 ? 1.0 : -1.0) * 1.5 * double((k + 1) / 2);
      if (x - 1.5 >= lo && x + 1.5 <= hi && sh.Fits(Box{x - 1.1, w.mark.y + kPad + 0.01, x + 1.1, w.mark.y + 1.8, false}))
        xs.push_back(x);
    }
    // Off `avoid` where it can.
    const auto meets = [&](const Box& b) {
      return !avoid.empty && b.x1 < avoid.x2 && avoid.x1 < b.x2 && b.y1 < avoid.y2 && avoid.y1 < b.y2;
    };
    // Beside the triangle above the line, else below it.
    // (Where a leader's search has drawn the triangle, only beside it.)
    bool marked = false;
    const auto beside = [&](bool keepOff, bool above) {
      const auto end = marked ? xs.begin() + 1 : xs.end();
      const auto place = std::find_if(xs.begin(), end, [&](double x) {
        const double y = above ? w.mark.y + kPad + 0.05 : w.mark.y - kPad - 0.05, fy = above ? 0.0 : 1.0;
        for (const double fx : {0.0, 1.0}) {
          const double at = fx == 0.0 ? x + 1.8 : x - 1.8;
          Box b = sh.TextBox(at, y, kSmall, text, fx, fy);
          b.Add(Pt{x - 1.1, w.mark.y + 1.8});  // with its triangle
          if (!(keepOff && meets(b)) && sh.Place(at, y, kSmall, text, fx, fy, 0.0, &over)) return true;
        }
        return false;
      });
      if (place == end) return false;
      if (!marked) mark({*place, w.mark.y}), marked = true;
      return true;
    };
    // Else further off the line, led to it (beside its triangle where that
    // has room), ever further from where it would stand.
    const auto led = [&](bool keepOff) {
      const std::vector<Segment> ink = {{{lo, w.mark.y}, {hi, w.mark.y}}};
      double from = w.mark.x;
      if (!xs.empty()) {
        from = xs.front();
        if (!marked) mark({xs.front(), w.mark.y}), marked = true;
      }
      for (int row = 1; row <= 12; ++row)
        for (int k = 0; k <= 120; ++k) {
          const double x = from + (k % 2 ? 1.0 : -1.0) * 2.0 * double((k + 1) / 2);
          for (const double side : {1.0, -1.0})
            for (const double fx : {0.0, 1.0}) {
              const double y = w.mark.y + side * (2.0 + row * (kSmall + 0.6)), fy = side > 0.0 ? 0.0 : 1.0;
              const Box b = sh.TextBox(x, y, kSmall, text, fx, fy);
              if (b.x1 < over.x1 || b.x2 > over.x2 || (keepOff && meets(b))) continue;
              // (Its leader, from the line's nearest point, off `avoid` too.)
              const auto [p, q] = NearestSegmentBox(ink.front().a, ink.front().b, b);
              if (keepOff && !avoid.empty && SegmentBoxDistance(p, q, avoid) < kPad) continue;
              if (sh.PlaceLed(ink, x, y, kSmall, text, fx, fy, true)) return true;
            }
        }
      return false;
    };
    // Off `avoid` where it can, beside its triangle or led to the line,
    // then anywhere over its line.
    bool named = false;
    for (const bool keepOff : {true, false})
      if (!named) named = beside(keepOff, true) || beside(keepOff, false) || led(keepOff);
    // (Led across the layers' boundaries, where nothing nearer is left.)
    if (!named) {
      sh.LeadersCrossLayers(true);
      led(false);
      sh.LeadersCrossLayers(false);
    }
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

// The loads drawn, by index: every load with a value.
std::vector<size_t> LoadsToDraw(const WallInput& in) {
  std::vector<size_t> out;
  for (size_t i = 0; i < in.loads.size(); ++i)
    if (HasValue(in.loads[i]) && in.loads[i].art >= kCrest && in.loads[i].art <= kLine) out.push_back(i);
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
  if (l.art == kCrest && l.stelle == 1 && in.Anchored()) kind += in.anker == 0 ? " am Steifenanschluss" : " am Ankerkopf";
  const char* unit = l.art == kArea || l.art == kPartialArea ? " kN/m²" : " kN/m";
  return "(" + std::to_string(i + 1) + ") " + kind + ": " + Forces(l, unit) + " (LF " + std::to_string(l.lf) + ")";
}

// The loads drawn: area loads as bands of arrows above all others, one
// band each; strip and line loads at their place, on the ground where
// they lie no deeper than the ground at the wall (rising ground carries
// them on its slope), else at their depth, each with its arrows at its
// place (a strip's at its ends and between them), stacked over one
// another as high as they need; crest loads at the wall head or the
// anchor, all those at one point as one figure, and so are the strip or
// line loads of one place.
constexpr double kStripArrow = 5.0, kLineArrow = 7.0, kCrestArrow = 7.0;
// Stacked loads: their bars (one arrow's: the middle of its tag) this far
// apart where they stand over one another, a tag's line between two.
constexpr double kStackPitch = kSmall + 0.8;
constexpr double kAreaPitch = 6.0;
// Figures at one height stand this far apart (mm); a strip's arrows
// between its ends this far from any other's arrow, so that none reads as
// another's.
constexpr double kStackMargin = 1.2, kArrowClear = 1.0;

// The depth at which a strip or line load is drawn at x.
double LoadDepth(const LoadInput& l, const Ground& g, double x) {
  const double ground = g.SurfaceDepth(x);
  return l.y <= g.hG ? ground : std::max(l.y, ground);
}

// A figure of the loads: the loads it stands for (by index), drawn at
// one place, and its tag.
struct LoadFigure {
  enum Kind { kHeadCrest, kAnchorCrest, kAreaBand, kStrip, kLineLoad };
  Kind kind = kStrip;
  std::vector<size_t> loads;
  std::string tag;
  // A stacked figure's tag in lines of a few numbers, top down: the loads
  // at one point may be many.
  std::vector<std::string> tagLines;
  double x0 = 0.0, x1 = 0.0;  // m: a strip's ends, a single arrow's places (the outermost)
  // A strip's arrows, down or up (its vertical force).
  bool down = false, up = false;
  // A single arrow's places: the loads of one x, or of places nearer
  // than an arrow's room on the page (at the head, at the anchor's, on the
  // ground, deeper), are one figure, each with its arrow at its place up
  // to one tag; apart they would read as one all the same. A crest's
  // place also holds its horizontal forces (to the excavation, to the
  // earth) and its moment.
  struct Place {
    double x, z;
    bool down = false, up = false, left = false, right = false, turns = false;
    bool crest = false;
  };
  std::vector<Place> places;
  int Id() const { return static_cast<int>(loads.front()) + 1; }
  // Drawn over the others: a band of arrows up to its bar, or one arrow
  // up to its tag. (Crest loads with no vertical force stand at their
  // point alone.)
  bool Stacked() const {
    return kind == kStrip || std::any_of(places.begin(), places.end(), [](const Place& p) { return p.down || p.up; });
  }
  bool Single() const { return kind != kStrip; }
};

// The tag of a figure: the numbers of the loads it stands for.
std::string TagOf(const std::vector<size_t>& loads) {
  std::string t;
  for (size_t i : loads) t += (t.empty() ? "(" : ", (") + std::to_string(i + 1) + ")";
  return t;
}

// The figures of the loads `which`, in the order of their first loads;
// single arrows nearer than `together` (m) to one another one figure.
std::vector<LoadFigure> LoadFigures(const WallInput& in, const Ground& g, const std::vector<size_t>& which,
                                    double together) {
  const std::vector<std::vector<size_t>> bands = AreaBands(in, which);
  std::vector<LoadFigure> out;
  // Deep below the ground a strip lies at its own depth; on it, on the ground.
  const auto depth = [&](const LoadInput& k) { return k.y <= g.hG ? -1.0 : k.y; };
  for (size_t i : which) {
    const LoadInput& l = in.loads[i];
    LoadFigure f;
    f.loads = {i};
    LoadFigure::Place at;
    if (l.art == kCrest) {
      const bool anchor = l.stelle == 1 && in.Anchored();
      f.kind = anchor ? LoadFigure::kAnchorCrest : LoadFigure::kHeadCrest;
      at.z = anchor ? in.tiefeAnker : 0.0;
      at.x = g.WallX(at.z);
      at.crest = true;
      at.down = l.v > 0.0, at.up = l.v < 0.0, at.left = l.h > 0.0, at.right = l.h < 0.0, at.turns = l.m != 0.0;
    } else if (l.art == kArea) {
      f.kind = LoadFigure::kAreaBand;
    } else {
      f.x0 = g.WallX(l.y) + l.x;
      f.x1 = f.x0 + (l.art == kPartialArea ? std::max(0.0, l.b) : 0.0);
      f.kind = f.x1 > f.x0 ? LoadFigure::kStrip : LoadFigure::kLineLoad;
      // (A horizontal force alone: it stands on its place as the others do.)
      f.down = l.v >= 0.0, f.up = l.v < 0.0;
      at.x = f.x0, at.z = LoadDepth(l, g, f.x0), at.down = f.down, at.up = f.up;
    }
    if (f.kind == LoadFigure::kHeadCrest || f.kind == LoadFigure::kAnchorCrest || f.kind == LoadFigure::kLineLoad) {
      f.x0 = f.x1 = at.x;
      f.places = {at};
    }
    const auto same = std::find_if(out.begin(), out.end(), [&](const LoadFigure& o) {
      if (f.kind == LoadFigure::kAreaBand)
        return o.kind == f.kind && std::any_of(bands.begin(), bands.end(), [&](const std::vector<size_t>& b) {
                 return std::count(b.begin(), b.end(), i) && std::count(b.begin(), b.end(), o.loads.front());
               });
      if (f.kind == LoadFigure::kStrip)
        return o.kind == f.kind && o.x0 == f.x0 && o.x1 == f.x1 && depth(in.loads[o.loads.front()]) == depth(l);
      // The crest loads at one point are one figure.
      if (!o.Single() || o.kind == LoadFigure::kAreaBand || o.places.empty()) return false;
      if (at.crest && std::any_of(o.places.begin(), o.places.end(), [&](const LoadFigure::Place& p) {
            return p.crest && p.x == at.x && p.z == at.z;
          }))
        return true;
      return f.Stacked() && o.Stacked() && f.x0 >= o.x0 - together && f.x0 <= o.x1 + together;
    });
    if (same == out.end()) {
      out.push_back(std::move(f));
      continue;
    }
    LoadFigure& fig = *same;
    fig.loads.push_back(i);
    fig.down |= f.down, fig.up |= f.up;
    // A crest at the head names the figure: its tag goes in front of the wall.
    if (f.kind == LoadFigure::kHeadCrest || (f.kind == LoadFigure::kAnchorCrest && fig.kind == LoadFigure::kLineLoad))
      fig.kind = f.kind;
    for (const LoadFigure::Place& p : f.places) {
      const auto q = std::find_if(fig.places.begin(), fig.places.end(), [&](const LoadFigure::Place& o) {
        return o.x == p.x && o.z == p.z && o.crest == p.crest;
      });
      if (q == fig.places.end()) {
        fig.places.push_back(p);
      } else {
        q->down |= p.down, q->up |= p.up, q->left |= p.left, q->right |= p.right, q->turns |= p.turns;
      }
      fig.x0 = std::min(fig.x0, p.x), fig.x1 = std::max(fig.x1, p.x);
    }
  }
  // A crest figure that gained a vertical force may now join the single
  // arrows beside it; one without joins the single arrow on its line,
  // where there is one, which carries its tag.
  for (size_t a = 0; a < out.size(); ++a)
    for (size_t b = 0; b < out.size();) {
      LoadFigure& fa = out[a];
      const LoadFigure& fb = out[b];
      const bool singles = fa.Single() && fb.Single() && fa.kind != LoadFigure::kAreaBand &&
                           fb.kind != LoadFigure::kAreaBand && fb.x0 <= fa.x1 + together && fb.x1 >= fa.x0 - together;
      if (a == b || !singles || !fa.Stacked() || (b < a && fb.Stacked())) {
        ++b;
        continue;
      }
      fa.loads.insert(fa.loads.end(), fb.loads.begin(), fb.loads.end());
      std::sort(fa.loads.begin(), fa.loads.end());
      fa.places.insert(fa.places.end(), fb.places.begin(), fb.places.end());
      fa.x0 = std::min(fa.x0, fb.x0), fa.x1 = std::max(fa.x1, fb.x1);
      if (fb.kind == LoadFigure::kHeadCrest || (fb.kind == LoadFigure::kAnchorCrest && fa.kind == LoadFigure::kLineLoad))
        fa.kind = fb.kind;
      out.erase(out.begin() + long(b));
      if (b < a) --a;
      b = 0;
    }
  for (LoadFigure& f : out) {
    f.tag = TagOf(f.loads);
    constexpr size_t kPerLine = 4;
    for (size_t at = 0; at < f.loads.size(); at += kPerLine)
      f.tagLines.push_back(TagOf({f.loads.begin() + long(at), f.loads.begin() + long(std::min(f.loads.size(), at + kPerLine))}));
  }
  return out;
}

// A figure stacked over the others on the page: its ends, its bar (one
// arrow's: the middle of its tag) this far above its place, its tag's box
// and where that stands.
struct Stack {
  // In its bar, beside its end (right, left), on top of its arrow
  // (centred, reaching left or right from above it).
  enum Style { kInline, kRight, kLeft, kOnTop, kOnTopLeft, kOnTopRight };
  bool OnTop() const { return style == kOnTop || style == kOnTopLeft || style == kOnTopRight; }
  size_t figure = 0;
  double px0 = 0.0, px1 = 0.0;  // page x of its ends; one arrow's twice
  bool single = false;
  double least = 0.0, lift = 0.0;  // mm
  Style style = kInline;
  double cx = 0.0;          // an inline tag's centre
  double ta = 0.0, tb = 0.0;  // its tag's left and right edges
  Box tag;  // empty where it found no place
  // Its tag stands where others' arrows pass (the last resort of a
  // crowded picture): they pass behind it, cut short around it.
  bool cuts = false;
  double Px() const { return 0.5 * (px0 + px1); }
};

struct LoadsLayout {
  std::vector<Stack> stacks;
  // The area bands' lines this high above the ground, their tags' lines.
  std::vector<double> bandLifts;
  std::vector<std::vector<std::string>> bandTags;
  double above = 0.0;             // how far the figures reach above the section's top, mm
};

// The page height of the ground's surface at x (m).
double SurfaceY(const Frame& f, const Ground& g, double x) { return f.P(0.0, g.SurfaceDepth(x)).y; }

// The geometry of the stacked figures on the page.
class Stacking {
 public:
  Stacking(const Frame& f, const WallInput& in, const Ground& g, const std::vector<LoadFigure>& figures, const Scene2D& s)
      : f_(f), in_(in), g_(g), figures_(figures) {
    for (const LoadFigure& fig : figures) {
      double w = 0.0;
      for (const std::string& line : fig.tagLines) w = std::max(w, s.TextWidth(kSmall, line));
      widths_.push_back(w);
    }
  }

  const LoadFigure& Figure(const Stack& st) const { return figures_[st.figure]; }
  double Width(const Stack& st) const { return widths_[st.figure]; }
  // How far its tag reaches above its bar beyond a line's half height.
  double Over(const Stack& st) const { return double(Figure(st).tagLines.size() - 1) * (kSmall + kPad); }
  double Metre(double px) const { return (px - f_.ox) / f_.k; }

  // The page height of its place at page x (within its ends); a single
  // arrow's highest place (its arrow rises above all), or its deepest.
  double Base(const Stack& st, double px, bool deepest = false) const {
    const LoadFigure& fig = Figure(st);
    if (st.single) {
      double z = fig.places.front().z;
      for (const LoadFigure::Place& p : fig.places) z = deepest ? std::max(z, p.z) : std::min(z, p.z);
      return f_.P(0.0, z).y;
    }
    // (At its ends where it is entered: its arrows there stand on the ground drawn.)
    const double x = px <= st.px0 ? fig.x0 : px >= st.px1 ? fig.x1 : Metre(px);
    return f_.P(0.0, LoadDepth(in_.loads[fig.loads.front()], g_, x)).y;
  }
  double Bar(const Stack& st, double px) const { return Base(st, px) + st.lift; }
  // Where a single arrow ends: below its tag on top of it, else level
  // with the top of the tag beside it.
  double Tail(const Stack& st) const {
    const double bar = Bar(st, st.Px());
    return st.OnTop() ? bar - 0.5 * kSmall - kPad - 0.05 : bar + 0.5 * kSmall;
  }
  // The highest point of its arrows at page x.
  double Top(const Stack& st, double px) const { return st.single ? Tail(st) : Bar(st, px); }
  double Surface(double px) const { return SurfaceY(f_, g_, Metre(std::max(px, f_.P(0.0, 0.0).x))); }

  // The bar at page heights: along the ground it stands on, from end to end.
  std::vector<Pt> BarLine(const Stack& st) const {
    std::vector<Pt> line = {{st.px0, Bar(st, st.px0)}};
    for (const Point& p : g_.surface) {
      const double px = f_.P(p.x, 0.0).x;
      if (px > st.px0 && px < st.px1) line.push_back({px, Bar(st, px)});
    }
    line.push_back({st.px1, Bar(st, st.px1)});
    return line;
  }

  // The tag's box in a style (inline at `cx`).
  Box TagBox(const Stack& st, Stack::Style style, double cx = 0.0) const {
    const double w = Width(st), h = kSmall;
    double x1 = 0.0, y = 0.0;
    switch (style) {
      case Stack::kInline: x1 = cx - 0.5 * w, y = Bar(st, cx); break;
      case Stack::kOnTop: x1 = st.Px() - 0.5 * w, y = Bar(st, st.Px()); break;
      case Stack::kOnTopLeft: x1 = st.Px() + 1.0 - w, y = Bar(st, st.Px()); break;
      case Stack::kOnTopRight: x1 = st.Px() - 1.0, y = Bar(st, st.Px()); break;
      case Stack::kRight: x1 = st.px1 + kGap, y = Bar(st, st.px1); break;
      case Stack::kLeft: x1 = st.px0 - kGap - w, y = Bar(st, st.px0); break;
    }
    return Box{x1, y - 0.5 * h, x1 + w, y + 0.5 * h + Over(st), false};
  }
  // Whether an inline tag leaves the bar showing on either side of it.
  bool InlineFits(const Stack& st) const { return st.px1 - st.px0 >= Width(st) + 2.0 * (kPad + 1.0); }

  // How far it reaches sideways at its height: its bar and its tag.
  std::pair<double, double> Footprint(const Stack& st) const {
    return {std::min(st.px0, st.ta), std::max(st.px1, st.tb)};
  }

 private:
  const Frame& f_;
  const WallInput& in_;
  const Ground& g_;
  const std::vector<LoadFigure>& figures_;
  std::vector<double> widths_;
};

// The lowest lift at or above `from` outside every open interval.
double LowestOutside(double from, std::vector<std::pair<double, double>> forbidden) {
  std::sort(forbidden.begin(), forbidden.end());
  double lift = from;
  for (const auto& [a, b] : forbidden)
    if (a < lift + 1e-9 && b > lift) lift = b;
  return lift;
}

// Places the stacked figures. Each one's tag takes its place along the
// figure first (in its bar, a strip's, where no other's arrow stands;
// on top of a single arrow or beside it), then the figures are stacked in
// an order in which every figure with an arrow where another's tag stands
// comes before it and so stands below it: no arrow crosses a tag. Each
// stands at the lowest height where its bar keeps a tag's line from every
// other's it stands over or under (the single arrows first, low beside
// the ground, then the strips from left to right: as few heights as they
// lie over one another), its tag clear of the section's lines
// (`clearOfLines`: a deep load's of the layers' and the water's), higher
// where they are in the way. `minLift` raises figures (by their id) whose
// tag the drawing found no room for.
LoadsLayout LayoutLoads(const Frame& f, const WallInput& in, const Ground& g, const Section& sec,
                        const std::vector<LoadFigure>& figures, const std::map<int, double>& minLift, const Scene2D& s,
                        const std::function<bool(const Box&)>& clearOfLines) {
  LoadsLayout out;
  Stacking k(f, in, g, figures, s);
  std::vector<Stack> stacks;
  for (size_t i = 0; i < figures.size(); ++i) {
    const LoadFigure& fig = figures[i];
    if (!fig.Stacked()) continue;
    Stack st;
    st.figure = i;
    st.single = fig.Single();
    st.px0 = f.P(fig.x0, 0.0).x;
    st.px1 = f.P(fig.x1, 0.0).x;
    st.least = !st.single ? kStripArrow : fig.kind == LoadFigure::kLineLoad ? kLineArrow : kCrestArrow;
    const auto raised = minLift.find(fig.Id());
    if (raised != minLift.end()) st.least = std::max(st.least, raised->second);
    stacks.push_back(st);
  }
  const size_t n = stacks.size();
  const double h = kSmall, clear = kGap + 0.6;  // (an arrow's head reaches 0.4 mm beside its line)
  // Where each one's tag may stand, along the page: the style and its
  // left and right edges (an inline tag's by its centre), best first.
  struct Place {
    Stack::Style style;
    double cx, a, b;
  };
  const auto places = [&](const Stack& st) {
    std::vector<Place> out;
    const auto add = [&](Stack::Style style, double cx = 0.0) {
      Stack as = st;
      as.style = style;
      const Box b = k.TagBox(as, style, cx);
      if (b.x1 >= 0.5 && b.x2 <= kDiagramWidthMm - 0.5) out.push_back({style, cx, b.x1, b.x2});
    };
    if (!st.single) {
      if (k.InlineFits(st)) {
        const double w = k.Width(st), from = st.px0 + 1.0 + kPad + 0.5 * w, to = st.px1 - 1.0 - kPad - 0.5 * w;
        // From the middle outwards, and beside every other's arrow in the bar.
        std::vector<double> cxs = {0.5 * (from + to)};
        for (const Stack& o : stacks)
          for (double x : {o.px0, o.px1})
            if (&o != &st) cxs.insert(cxs.end(), {x - 0.5 * w - kPad - 0.7, x + 0.5 * w + kPad + 0.7});
        const double mid = cxs.front();
        std::sort(cxs.begin(), cxs.end(), [&](double a, double b) { return std::fabs(a - mid) < std::fabs(b - mid); });
        for (double cx : cxs)
          if (cx >= from - 1e-9 && cx <= to + 1e-9) add(Stack::kInline, cx);
      }
      add(Stack::kRight), add(Stack::kLeft);
    } else if (k.Figure(st).kind == LoadFigure::kHeadCrest) {
      // The crest loads' tag in front of the wall first, where no other load stands.
      for (Stack::Style style : {Stack::kLeft, Stack::kOnTopLeft, Stack::kOnTop, Stack::kOnTopRight, Stack::kRight}) add(style);
    } else {
      for (Stack::Style style : {Stack::kOnTop, Stack::kOnTopRight, Stack::kOnTopLeft, Stack::kRight, Stack::kLeft}) add(style);
    }
    return out;
  };
  std::vector<std::vector<Place>> candidates(n);
  for (size_t i = 0; i < n; ++i) candidates[i] = places(stacks[i]);
  // The arrows of another in a place (its fixed ones: a strip's ends, a
  // single arrow's), at the room a text keeps from them.
  const auto inPlace = [&](size_t j, const Place& p) {
    const Stack& o = stacks[j];
    const double c = p.style == Stack::kInline ? kPad + 0.6 : clear;  // (a head 0.4 mm beside its line)
    return (o.px0 > p.a - c && o.px0 < p.b + c) || (o.px1 > p.a - c && o.px1 < p.b + c);
  };
  // Each takes the place fewest others' arrows stand in of `first` (those
  // it must not stand below), then of all, the earliest of those.
  std::vector<size_t> chosen(n, 0);
  const auto choose = [&](size_t i, const std::vector<bool>& first) {
    size_t best = 0;
    std::pair<size_t, size_t> fewest{std::numeric_limits<size_t>::max(), 0};
    for (size_t c = 0; c < candidates[i].size(); ++c) {
      std::pair<size_t, size_t> count{0, 0};
      for (size_t j = 0; j < n; ++j)
        if (j != i && inPlace(j, candidates[i][c])) ++count.second, count.first += first[j] ? 1 : 0;
      if (count < fewest) fewest = count, best = c;
    }
    chosen[i] = best;
  };
  const std::vector<bool> all(n, true);
  for (size_t i = 0; i < n; ++i)
    if (!candidates[i].empty()) choose(i, all);
  // below[i]: those whose arrows stand in the place of i's tag (they
  // stand below it). Where two stand in each other's places, each takes
  // another place clear of the other's, where it has one; else the one
  // that cannot has its tag led to it by the drawing.
  std::vector<bool> led(n, false);
  for (size_t i = 0; i < n; ++i) led[i] = candidates[i].empty();
  std::vector<std::vector<size_t>> below(n);
  const auto build = [&] {
    for (size_t i = 0; i < n; ++i) {
      below[i].clear();
      if (led[i]) continue;
      for (size_t j = 0; j < n; ++j)
        if (j != i && inPlace(j, candidates[i][chosen[i]])) below[i].push_back(j);
    }
  };
  // The stacking order: the single arrows first, then the strips from
  // left to right; among those free to stand, the first of these.
  std::vector<size_t> rank(n);
  for (size_t i = 0; i < n; ++i) rank[i] = i;
  std::stable_sort(rank.begin(), rank.end(), [&](size_t a, size_t b) {
    if (stacks[a].single != stacks[b].single) return stacks[a].single;
    return stacks[a].px0 < stacks[b].px0;
  });
  std::vector<size_t> order;
  std::vector<int> moves(n, 0);
  for (;;) {
    build();
    // Kahn's order; what is left stands in a cycle.
    std::vector<size_t> waiting(n, 0);
    std::vector<std::vector<size_t>> above(n);
    for (size_t i = 0; i < n; ++i)
      for (size_t j : below[i]) ++waiting[i], above[j].push_back(i);
    order.clear();
    std::vector<bool> done(n, false);
    for (bool progress = true; progress;) {
      progress = false;
      for (size_t i : rank)
        if (!done[i] && waiting[i] == 0) {
          done[i] = true, progress = true;
          order.push_back(i);
          for (size_t j : above[i]) --waiting[j];
          break;
        }
    }
    if (order.size() == n) break;
    // Those standing in a cycle: left when those below no other left are
    // taken away, again and again.
    std::vector<bool> cycle(n, false);
    for (size_t i = 0; i < n; ++i) cycle[i] = !done[i];
    for (bool shrunk = true; shrunk;) {
      shrunk = false;
      for (size_t i = 0; i < n; ++i)
        if (cycle[i] && std::none_of(above[i].begin(), above[i].end(), [&](size_t j) { return cycle[j]; }))
          cycle[i] = false, shrunk = true;
    }
    // One of them takes a place clear of the others in it; where none has
    // one, the first of them is led to its figure.
    bool moved = false;
    for (size_t i : rank) {
      if (!cycle[i] || led[i] || moves[i] == 2) continue;
      const size_t was = chosen[i];
      choose(i, cycle);
      const bool clearOfCycle = std::none_of(rank.begin(), rank.end(), [&](size_t j) {
        return j != i && cycle[j] && inPlace(j, candidates[i][chosen[i]]);
      });
      if (clearOfCycle && chosen[i] != was) {
        moved = true;
        ++moves[i];
        break;
      }
      chosen[i] = was;
    }
    if (!moved)
      for (size_t i : rank)
        if (cycle[i] && !led[i]) {
          led[i] = true;
          break;
        }
  }
  // Each at the lowest height where its bar keeps a tag's line from every
  // bar it stands over or under, clear of the ground, above those whose
  // arrows stand in its tag's place.
  // One whose tag has no place that others' arrows leave free (in a
  // cycle none can leave) takes the one fewest cross, and they pass behind
  // it.
  for (size_t i = 0; i < n; ++i) {
    if (led[i] && !candidates[i].empty()) choose(i, all), stacks[i].cuts = true, led[i] = false;
    if (!led[i]) {
      const Place& p = candidates[i][chosen[i]];
      stacks[i].style = p.style, stacks[i].cx = p.style == Stack::kInline ? p.cx : 0.0;
      stacks[i].ta = p.a, stacks[i].tb = p.b;
    } else {
      stacks[i].ta = stacks[i].px0, stacks[i].tb = stacks[i].px1;
      stacks[i].style = stacks[i].single ? Stack::kOnTop : Stack::kInline;
    }
  }
  const double ground = 0.5 * h + kPad + 0.2;  // a bar's room from the ground line
  std::vector<bool> placed(n, false);
  for (size_t i : order) {
    Stack& st = stacks[i];
    std::vector<std::pair<double, double>> forbidden;
    for (double x : {st.px0, 0.5 * (st.px0 + st.px1), st.px1}) {
      const double sy = k.Surface(x), base = k.Base(st, x);
      forbidden.push_back({sy - ground - base, sy + ground - base});
    }
    const auto [a, b] = k.Footprint(st);
    for (size_t j = 0; j < n; ++j) {
      if (!placed[j]) continue;
      const Stack& o = stacks[j];
      // Its arrows pass a tag they stand behind whole, else stay apart.
      if (o.cuts && !o.tag.empty)
        for (double x : {st.px0, st.px1})
          if (x > o.tag.x1 - kGap - 0.6 && x < o.tag.x2 + kGap + 0.6) {
            const double top = k.Base(st, x) + (!st.single ? 0.0 : st.OnTop() ? -0.5 * kSmall - kPad - 0.05 : 0.5 * kSmall);
            forbidden.push_back({o.tag.y1 - kGap - 0.5 - top, o.tag.y2 + kGap + 2.0 - top});
          }
      const auto [oa, ob] = k.Footprint(o);
      if (a > ob + kStackMargin || oa > b + kStackMargin) continue;
      const double lo = std::max(a, oa), hi = std::min(b, ob);
      std::vector<double> xs = {lo, hi, 0.5 * (lo + hi)};
      for (const Pt& q : k.BarLine(o))
        if (q.x > lo && q.x < hi) xs.push_back(q.x);
      const bool over = std::count(below[i].begin(), below[i].end(), j) != 0;
      for (double x : xs) {
        const double bar = k.Bar(o, x), base = k.Base(st, x);
        forbidden.push_back({over ? -1e9 : bar - kStackPitch - k.Over(st) - base, bar + kStackPitch + k.Over(o) - base});
      }
    }
    // A tag others' arrows pass behind stands where they pass it whole,
    // clear of their heads and of their ends; those placed so far.
    const auto aboveHeads = [&](const Box& b) {
      if (!st.cuts) return true;
      for (size_t j = 0; j < n; ++j) {
        if (j == i) continue;
        const Stack& o = stacks[j];
        for (double x : {o.px0, o.px1}) {
          if (x < b.x1 - kGap - 0.6 || x > b.x2 + kGap + 0.6) continue;
          // (Where one not placed yet ends, its height keeps clear of the tag.)
          const double lo = k.Base(o, x, true), hi = placed[j] ? k.Top(o, x) + (o.single ? 0.5 * kSmall : 0.0) : 1e9;
          const bool apart = hi < b.y1 - kGap - 0.5 || lo > b.y2 + kGap + 0.5;
          const bool through = lo < b.y1 - kGap - 2.0 && hi > b.y2 + kGap + 2.0;
          if (!apart && !through) return false;
          // (A single arrow's every place, where one of its heads is.)
          if (o.single)
            for (const LoadFigure::Place& p : k.Figure(o).places) {
              const double y = f.P(0.0, p.z).y;
              if (y > b.y1 - kGap - 2.0 && y < b.y2 + kGap + 2.0) return false;
            }
        }
      }
      return true;
    };
    st.lift = LowestOutside(st.least, forbidden);
    for (int step = 0; step < 200 && !led[i] &&
                       !(clearOfLines(k.TagBox(st, st.style, st.cx)) && aboveHeads(k.TagBox(st, st.style, st.cx)));
         ++step)
      st.lift = LowestOutside(st.lift + 0.25, forbidden);
    st.tag = led[i] ? Box{} : k.TagBox(st, st.style, st.cx);
    placed[i] = true;
  }
  // How high the figures reach over the ground and above the section.
  const double top = f.P(0.0, sec.zTop).y;
  double overGround = 0.0;
  for (const Stack& st : stacks) {
    std::vector<std::pair<double, double>> tops = {{st.px0, k.Top(st, st.px0)}, {st.px1, k.Top(st, st.px1)}};
    for (const Pt& p : k.BarLine(st)) tops.push_back({p.x, p.y});
    if (!st.tag.empty) tops.insert(tops.end(), {{st.tag.x1, st.tag.y2}, {st.tag.x2, st.tag.y2}});
    for (const auto& [x, y] : tops) {
      overGround = std::max(overGround, y - k.Surface(x));
      out.above = std::max(out.above, y + kPad - top);
    }
  }
  out.stacks = std::move(stacks);
  // The area bands above all others, each tagged before its start (in
  // lines as wide as the room there leaves), a tag's lines from the next.
  const double room = f.P(0.0, 0.0).x - kGap - 0.5;
  double lift = 0.0, lastHalf = 0.0;
  for (const LoadFigure& fig : figures) {
    if (fig.kind != LoadFigure::kAreaBand) continue;
    std::vector<std::string> lines;
    for (size_t at = 0; at < fig.loads.size();) {
      size_t end = at + 1;
      while (end < fig.loads.size() &&
             s.TextWidth(kSmall, TagOf({fig.loads.begin() + long(at), fig.loads.begin() + long(end + 1)})) <= room)
        ++end;
      lines.push_back(TagOf({fig.loads.begin() + long(at), fig.loads.begin() + long(end)}));
      at = end;
    }
    const double half = 0.5 * (double(lines.size()) * (kSmall + kPad) - kPad);
    lift = out.bandLifts.empty() ? std::max(overGround + 1.0 + kStripArrow, overGround + 1.0 + half)
                                 : lift + std::max(kAreaPitch, lastHalf + half + kPad + 0.3);
    out.bandLifts.push_back(lift);
    out.bandTags.push_back(std::move(lines));
    lastHalf = half;
  }
  if (!out.bandLifts.empty()) {
    double band = 0.0;
    for (const Point& p : SurfaceTo(g, sec.xR)) band = std::max(band, f.P(p.x, p.z).y - top);
    out.above = std::max(out.above, band + lift + std::max(lastHalf, 0.5 * kSmall) + kPad);
  }
  const bool crests = std::any_of(figures.begin(), figures.end(), [](const LoadFigure& fig) {
    return fig.kind == LoadFigure::kHeadCrest;
  });
  if (crests) out.above = std::max(out.above, f.P(0.0, 0.0).y + kCrestArrow - top);
  return out;
}

// Where a tag may stand at a figure drawn on its own (a crest's), best
// first: (x, y) the point at fractions (fx, fy) of its box.
struct TagAt {
  double x, y, fx, fy;
};

// The arrows of a figure's vertical forces at page x from its place
// `base` up to `top`: down onto the place, up from it.
// Where they pass behind a tag (`behind`), cut short around it.
void Verticals(Sheet& sh, const LoadFigure& fig, double x, double base, double top, const std::vector<Box>& behind = {}) {
  if (!(top > base)) return;
  // The pieces of the line left clear of the tags, bottom up.
  std::vector<std::pair<double, double>> pieces = {{base, top}};
  for (const Box& b : behind) {
    // (Also where they would pass it nearer than its own figure.)
    if (x < b.x1 - kGap - 0.6 || x > b.x2 + kGap + 0.6) continue;
    const double lo = b.y1 - kGap, hi = b.y2 + kGap;
    std::vector<std::pair<double, double>> cut;
    for (const auto& [a, c] : pieces) {
      if (c <= lo || a >= hi) {
        cut.push_back({a, c});
        continue;
      }
      if (a < lo) cut.push_back({a, lo});
      if (c > hi) cut.push_back({hi, c});
    }
    pieces = std::move(cut);
  }
  if (pieces.empty()) return;
  // The arrow's head at its end of the line, the rest plain.
  for (size_t i = 0; i < pieces.size(); ++i) {
    const auto [a, c] = pieces[i];
    if (!(c > a + 1e-6)) continue;
    if (fig.down && i == 0 && a == base) sh.Arrow({x, a}, 0.0, -1.0, c - a);
    else if (fig.up && i + 1 == pieces.size() && c == top) sh.Arrow({x, c}, 0.0, 1.0, c - a);
    else sh.Line({x, a}, {x, c}, kBlack, 0, true);
  }
  // Both ways: the other head too.
  if (fig.down && fig.up && pieces.size() == 1) sh.Arrow({x, top}, 0.0, 1.0, top - base);
}

// The crest loads at a point of the wall (the head, the anchor's head)
// but their vertical force (an arrow stacked with the others): their
// horizontal forces as arrows from the point on the side `side` of the
// wall (at the head in front of it, clear of the loads on the ground; at
// the anchor behind it, clear of the anchor's texts), a moment as a half
// circle around it on that side; the places for a tag beside them come
// back.
std::vector<TagAt> DrawAtPoint(Sheet& sh, const LoadFigure::Place& p, Pt at, double side) {
  const double a = kCrestArrow;
  std::vector<TagAt> places;
  // Positive H pushes towards the excavation.
  if (p.left) sh.Arrow(side < 0.0 ? Pt{at.x - a, at.y} : at, -1.0, 0.0, a);
  if (p.right) sh.Arrow(side < 0.0 ? at : Pt{at.x + a, at.y}, 1.0, 0.0, a);
  if (p.left || p.right) {
    const double mid = at.x + side * 0.5 * a;
    places = {{mid, at.y + 0.45 + kPad, 0.5, 0.0},
              {mid, at.y - 0.45 - kPad, 0.5, 1.0},
              {at.x + side * (a + kGap), at.y, side < 0.0 ? 1.0 : 0.0, 0.5}};
  }
  if (p.turns) {
    const double r = 2.5;
    const Pt from{at.x, at.y + (side < 0.0 ? r : -r)}, to{at.x, at.y + (side < 0.0 ? -r : r)};
    sh.s.SetDrawStyle(kBlack, 0, 3, false);
    sh.s.AddArc(at.x, at.y, from.x, from.y, to.x, to.y);
    sh.Keep(Box{std::min(at.x, at.x + side * r), at.y - r, std::max(at.x, at.x + side * r), at.y + r, false});
    places.push_back({at.x + side * (r + kGap), at.y + r, side < 0.0 ? 1.0 : 0.0, 0.0});
  }
  return places;
}

// A figure's tag at one of its places, else beside it with a leader.
bool TagNear(Sheet& sh, const LoadFigure& fig, const std::vector<TagAt>& places) {
  for (const TagAt& t : places)
    if (sh.PlaceTag(fig.Id(), t.x, t.y, kSmall, fig.tag, t.fx, t.fy)) return true;
  // The tag names the figure: it carries its id.
  sh.SetId(fig.Id());
  const bool placed = sh.PlaceNear(sh.InkOf(fig.Id()), kSmall, fig.tag, true);
  sh.SetId(0);
  return placed;
}

// Draws the figures as laid out; the ids of those whose tag found no room
// come back.
std::vector<int> DrawLoads(Sheet& sh, const Frame& f, const WallInput& in, const Ground& g, const Section& sec,
                           const std::vector<LoadFigure>& figures, const LoadsLayout& layout) {
  std::vector<int> unnamed;
  const Stacking k(f, in, g, figures, sh.s);
  // The arrows at their places first: a strip's ends, the single arrows,
  // cut short behind the tags they pass.
  for (const Stack& st : layout.stacks) {
    const LoadFigure& fig = k.Figure(st);
    sh.SetId(fig.Id());
    std::vector<Box> behind;
    for (const Stack& o : layout.stacks)
      if (o.cuts && &o != &st && !o.tag.empty) behind.push_back(o.tag);
    if (st.single) {
      for (const LoadFigure::Place& p : fig.places) {
        LoadFigure at = fig;
        at.down = p.down, at.up = p.up;
        Verticals(sh, at, f.P(p.x, 0.0).x, f.P(0.0, p.z).y, k.Tail(st), behind);
        // A crest's horizontal forces and moment beside its arrow.
        if (p.crest) DrawAtPoint(sh, p, f.P(p.x, p.z), p.z == 0.0 ? -1.0 : 1.0);
      }
    } else {
      for (double x : {st.px0, st.px1}) Verticals(sh, fig, x, k.Base(st, x), k.Bar(st, x), behind);
    }
  }
  // The tags where the layout found them room, clear of the bars to come.
  std::vector<std::pair<Pt, Pt>> bars;
  std::vector<size_t> barOf;
  for (size_t i = 0; i < layout.stacks.size(); ++i) {
    if (layout.stacks[i].single) continue;
    const std::vector<Pt> line = k.BarLine(layout.stacks[i]);
    for (size_t j = 0; j + 1 < line.size(); ++j) bars.push_back({line[j], line[j + 1]}), barOf.push_back(i);
  }
  std::vector<Box> tags;
  std::vector<bool> tagged(layout.stacks.size(), false);
  for (size_t i = 0; i < layout.stacks.size(); ++i) {
    const Stack& st = layout.stacks[i];
    if (st.tag.empty) continue;
    std::vector<std::pair<Pt, Pt>> others;
    for (size_t j = 0; j < bars.size(); ++j)
      if (barOf[j] != i) others.push_back(bars[j]);
    // (Lines to the left of an arrow end at it.)
    const double fx = st.style == Stack::kLeft || st.style == Stack::kOnTopLeft ? 1.0
                      : st.style == Stack::kOnTop || st.style == Stack::kInline  ? 0.5
                                                                                 : 0.0;
    tagged[i] = sh.PlaceLoadTag(k.Figure(st).Id(), st.tag, kSmall, k.Figure(st).tagLines, fx, others);
    if (tagged[i]) tags.push_back(st.tag);
  }
  // The bars, each open where its own tag stands in it; the arrows
  // between a strip's ends clear of every tag and of every other arrow.
  for (size_t i = 0; i < layout.stacks.size(); ++i) {
    const Stack& st = layout.stacks[i];
    if (st.single) continue;
    const LoadFigure& fig = k.Figure(st);
    sh.SetId(fig.Id());
    const std::vector<Pt> line = k.BarLine(st);
    const bool open = tagged[i] && st.style == Stack::kInline;
    for (size_t j = 0; j + 1 < line.size(); ++j) {
      const Pt a = line[j], b = line[j + 1];
      const auto at = [&](double x) { return Pt{x, b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : a.y}; };
      const double gap0 = st.tag.x1 - kPad, gap1 = st.tag.x2 + kPad;
      if (!open || b.x <= gap0 || a.x >= gap1) {
        sh.Line(a, b, kBlack, 0, true);
        continue;
      }
      if (a.x < gap0) sh.Line(a, at(gap0), kBlack, 0, true);
      if (b.x > gap1) sh.Line(at(gap1), b, kBlack, 0, true);
    }
    const auto free = [&](double x) {
      if (std::fabs(x - st.px0) < kArrowClear + 0.5 || std::fabs(x - st.px1) < kArrowClear + 0.5) return false;
      // (Nor its tip just over a tag: it would point at it.)
      const double base = k.Base(st, x), bar = k.Bar(st, x), c = kGap + 0.6;
      for (const Box& t : tags)
        if (x > t.x1 - c && x < t.x2 + c && t.y2 + c > base && t.y1 - c < bar) return false;
      for (const Stack& o : layout.stacks) {
        if (&o == &st) continue;
        for (double ox : {o.px0, o.px1})
          if (std::fabs(x - ox) < kArrowClear && k.Top(o, ox) > base && k.Base(o, ox, true) < bar) return false;
      }
      return true;
    };
    // Arrows about every 4 mm, each where it is free near its place.
    const int n = std::max(0, static_cast<int>((st.px1 - st.px0) / 4.0) - 1);
    const double step = (st.px1 - st.px0) / double(n + 1);
    for (int j = 1; j <= n; ++j) {
      const double want = st.px0 + step * j;
      for (int m = 0; m <= 16; ++m) {
        const double x = want + (m % 2 ? 1.0 : -1.0) * 0.25 * double((m + 1) / 2);
        if (std::fabs(x - want) > 0.5 * step - 0.3) break;
        if (!free(x)) continue;
        Verticals(sh, fig, x, k.Base(st, x), k.Bar(st, x));
        break;
      }
    }
    std::vector<Pt> place = line;
    for (Pt& p : place) p.y = k.Base(st, p.x);
    sh.AddRoom(fig.Id(), line, place);
  }
  // The area bands above all others, each tagged before its start.
  const std::vector<Pt> surface = ToPage(SurfaceTo(g, sec.xR), f);
  const auto surfaceAt = [&](double x) {
    size_t j = 0;
    while (j + 2 < surface.size() && x > surface[j + 1].x) ++j;
    const Pt a = surface[j], b = surface[j + 1];
    return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : a.y;
  };
  size_t band = 0;
  for (const LoadFigure& fig : figures) {
    if (fig.kind != LoadFigure::kAreaBand) continue;
    sh.SetId(fig.Id());
    const double lift = layout.bandLifts[band];
    const std::vector<std::string>& lines = layout.bandTags[band++];
    const double x0 = surface.front().x, x1 = surface.back().x;
    // Ground falling below the section is cut off, and so is the load on it.
    const double yBottom = f.P(0, sec.zBot).y;
    std::vector<Pt> line;
    for (const Pt& p : surface) line.push_back({p.x, p.y + lift});
    sh.Clip(Box{x0, yBottom + lift, x1, std::numeric_limits<double>::max(), false});
    for (size_t j = 0; j + 1 < line.size(); ++j) sh.Line(line[j], line[j + 1], kBlack, 0, true);
    sh.Clip(Box{});
    const int n = std::max(2, static_cast<int>((x1 - x0) / 6.0));
    // The arrows stand in the middle of their stretches: the band's line
    // starts at the wall, where a crest load may stand.
    for (int j = 0; j < n; ++j) {
      const double x = x0 + (x1 - x0) * (j + 0.5) / n, y = surfaceAt(x);
      if (y >= yBottom) sh.Arrow({x, y + lift - 4.0}, 0.0, -1.0, 4.0);
    }
    std::vector<Pt> tips = line;
    for (Pt& p : tips) p.y -= 4.0;
    sh.AddRoom(fig.Id(), line, tips);
    double w = 0.0;
    for (const std::string& l : lines) w = std::max(w, sh.s.TextWidth(kSmall, l));
    const double height = double(lines.size()) * (kSmall + kPad) - kPad, y = surfaceAt(x0) + lift;
    const Box tag{x0 - kGap - w, y - 0.5 * height, x0 - kGap, y + 0.5 * height, false};
    if (!sh.PlaceLoadTag(fig.Id(), tag, kSmall, lines, 1.0, {}) && !TagNear(sh, fig, {})) unnamed.push_back(fig.Id());
  }
  // The crest loads without a vertical force, on their own.
  for (const LoadFigure& fig : figures) {
    if (fig.Stacked() || (fig.kind != LoadFigure::kHeadCrest && fig.kind != LoadFigure::kAnchorCrest)) continue;
    sh.SetId(fig.Id());
    std::vector<TagAt> places;
    for (const LoadFigure::Place& p : fig.places) {
      const std::vector<TagAt> at = DrawAtPoint(sh, p, f.P(p.x, p.z), p.z == 0.0 ? -1.0 : 1.0);
      places.insert(places.end(), at.begin(), at.end());
    }
    if (!TagNear(sh, fig, places)) unnamed.push_back(fig.Id());
  }
  // The tags the layout's place did not take, beside their figure.
  for (size_t i = 0; i < layout.stacks.size(); ++i)
    if (!tagged[i] && !TagNear(sh, k.Figure(layout.stacks[i]), {})) unnamed.push_back(k.Figure(layout.stacks[i]).Id());
  sh.SetId(0);
  return unnamed;
}

// The legend of the loads in rows from the top of its band, each line
// naming the load it stands for: two columns when every line fits half
// the page. It lists at most `rows` rows, the last of them naming the
// loads it leaves out to the table.
constexpr size_t kLegendRows = 15;

struct Legend {
  std::vector<std::string> lines;
  std::vector<size_t> loads;  // of each line
  std::string rest;           // the loads left to the table, or empty
  bool twoColumns = false;
  size_t Rows() const { return (twoColumns ? (lines.size() + 1) / 2 : lines.size()) + (rest.empty() ? 0 : 1); }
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

// The loads `drawn` but those in `unlisted`, in at most `rows` rows, the
// rest of them named at the end.
Legend LoadLegend(const WallInput& in, const std::vector<size_t>& drawn, const std::vector<size_t>& unlisted,
                  size_t rows, const Scene2D& s) {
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
  std::vector<size_t> rest;
  const auto restOf = [&] {
    rest.clear();
    for (size_t i : drawn)
      if (std::find(legend.loads.begin(), legend.loads.end(), i) == legend.loads.end()) rest.push_back(i);
    std::sort(rest.begin(), rest.end());
  };
  fitTwo();
  restOf();
  while (legend.Rows() + (rest.empty() ? 0 : 1) > std::max<size_t>(rows, 1) && !legend.lines.empty()) {
    legend.lines.pop_back();
    legend.loads.pop_back();
    fitTwo();
    restOf();
  }
  if (!rest.empty()) {
    const std::string tail = ": siehe Tabelle „Belastung“";
    legend.rest = LoadNumbers(rest) + tail;
    if (!lineFits(legend.rest, kDiagramWidthMm - 8.0))
      legend.rest = std::to_string(rest.size()) + (legend.lines.empty() ? "" : " weitere") +
                    (rest.size() == 1 ? " Last" : " Lasten") + tail;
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
  if (!legend.rest.empty()) sh.Place(4.0, top - double(rows) * row, kSmall, legend.rest, 0.0, 1.0);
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


// The section the system picture shows: the wall, every strip and line
// load at its place, the anchor whole (its end inside the picture), the
// berm.
Section SystemSection(const WallInput& in, const WallResult& res) {
  const Ground& g = res.ground;
  const double length = res.excavation + res.tGes;
  Section sec;
  sec.xL = -0.4 * length;
  double xR = 0.55 * length, depth = 1.15 * length;
  for (size_t i : LoadsToDraw(in)) {
    const LoadInput& l = in.loads[i];
    if (l.art != kPartialArea && l.art != kLine) continue;
    const double x0 = g.WallX(l.y) + l.x, x1 = x0 + (l.art == kPartialArea ? std::max(0.0, l.b) : 0.0);
    xR = std::max(xR, x1 + 0.1 * length);
    sec.xL = std::min(sec.xL, x0 - 0.1 * length);
    for (double x : {x0, x1}) depth = std::max(depth, LoadDepth(l, g, x) + 0.1 * length);
  }
  if (g.surface.size() > 1) xR = std::max(xR, g.surface.back().x + 0.15 * length);
  sec.xR = xR;
  if (in.Anchored() && in.anker != 0 && in.ankerLaenge > 0.0)
    sec.xR = std::max(sec.xR, g.WallX(in.tiefeAnker) + in.ankerLaenge * std::cos(Rad(in.ankerNeigung)) + 0.1 * length);
  SectionExtent(sec, g, depth, length);
  return sec;
}

// A check of a wall shorter than it needs, in the report's words: the toe
// it finds in its given length, then the design it is compared with; a
// line each.
std::vector<std::string> ShorterCheckNote(const WallResult& res) {
  std::vector<std::string> note = {"rechnerischer Fußpunkt in der vorhandenen Länge: " + Fixed(res.tCal, 2) +
                                   " m unter der Baugrubensohle"};
  if (!res.NeedKnown()) {
    note.push_back("erforderliche Einbindetiefe nicht erreichbar");
    return note;
  }
  const DesignCase& d = res.LongestDesign();
  note.push_back("Bemessung (Lastkombination " + std::to_string(d.number) + "): t_cal = " + Fixed(d.designTCal, 2) + " m" +
                 (d.model != 1 ? ", Δt = " + Fixed(d.designDeltaT, 2) + " m" : ""));
  return note;
}

// The system picture with the load figures (those of the loads `drawn`,
// raised to `minLift` by their ids), the legend listing those but the
// `unlisted`, in as few rows as the page leaves it; those whose tag found
// no room, or took the room of the anchor's texts at its head, come back
// in `unnamed` with the lift to try next, those whose line found none in
// the legend in `unplaced`.
double DrawSystem(Scene2D& s, const WallInput& in, const WallResult& res, Section sec,
                  const std::vector<size_t>& drawn,
                  const std::map<int, double>& minLift, const std::vector<size_t>& unlisted,
                  const std::set<size_t>& besideLayers, std::map<int, double>& unnamed, std::vector<size_t>& unplaced,
                  std::set<size_t>& unnamedLayers) {
  const Ground& g = res.ground;
  const DesignCase& c = res.Governing();
  const double length = res.excavation + res.tGes;
  const bool check = res.berart == 1, reserve = check && c.longEnough, shorter = check && !reserve && !c.noEquilibrium;
  const std::vector<std::string> note = shorter ? ShorterCheckNote(res) : std::vector<std::string>();
  const double row = kSmall + 0.8;
  // The picture within a page of the report (its 257 mm less a heading):
  // loads standing high leave the legend fewer rows, and the section less
  // room down to the least it needs (a smaller one would crowd the loads
  // the more: they stand higher still).
  const double page = 245.0, least = 60.0;
  size_t legendRows = kLegendRows;
  Legend legend;
  double bottom = 0.0;
  const auto fitLegend = [&] {
    legend = LoadLegend(in, drawn, unlisted, legendRows, s);
    const size_t rows = legend.Rows() + note.size();
    bottom = rows == 0 ? 2.0 : 4.0 + double(rows) * row;
  };
  fitLegend();
  double top = 9.0 + (drawn.empty() ? 0.0 : 12.0);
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
  const double waterRoom = s.TextWidth(kSmall, "Wasserstand " + Fixed(g.waterFront, 2) + " m") + 7.0;

  // The layers' bands in the section (down from the highest ground in it:
  // falling ground leaves a wedge, widest at the wall; the surface keeps
  // a name below it), and the room beside the section for the names of
  // those too thin for a line of text and of the `besideLayers` (by their
  // index), whose names found no room in their band.
  double highest = std::min(g.SurfaceDepth(0.0), g.SurfaceDepth(sec.xR));
  for (const Point& p : g.surface)
    if (p.x > 0.0 && p.x < sec.xR) highest = std::min(highest, p.z);
  struct Band {
    size_t n;
    double zA, zB;
  };
  const auto bandsIn = [&](const Section& at) {
    std::vector<Band> out;
    for (size_t n = 0; n < g.layers.size(); ++n) {
      const SoilLayer& l = g.layers[n];
      if (l.top >= at.zBot) break;
      const double zA = std::max(l.top, highest), zB = std::min(l.bottom, at.zBot);
      if (zB - zA > 1e-9) out.push_back({n, zA, zB});
    }
    return out;
  };
  const auto thin = [&](const Band& b, double k) {
    return !((b.zB - b.zA) * k > kSmall + 1.0) || besideLayers.count(b.n) != 0;
  };
  double margin = 0.0;
  const auto marginFor = [&](double k) {
    double widest = 0.0;
    for (const Band& b : bandsIn(sec))
      if (thin(b, k)) widest = std::max(widest, s.TextWidth(kSmall, LayerName(in, g.layers[b.n])));
    return widest > 0.0 ? widest + 4.0 : 0.0;
  };

  // The dimensions on the left, in an inner and an outer column: the
  // excavation, the theoretical embedment and what is added to it, and
  // the embedment of the wall; a check names the given embedment t; a wall
  // shorter than it needs the toe it finds in its given length, as the
  // report does; a wall longer than needed shows the reserve below the
  // needed embedment; a check without equilibrium no toe.
  struct Span {
    bool outer;
    double z0, z1;
    std::string label;
  };
  std::vector<Span> spans;
  const auto dimension = [&](bool outer, double z0, double z1, const std::string& symbol, double value) {
    if (z1 - z0 > 0.005) spans.push_back({outer, z0, z1, symbol + " = " + Fixed(value, 2) + " m"});
  };
  const double rest = length - c.toe;
  dimension(false, 0.0, res.excavation, "h", res.excavation);
  if (!c.noEquilibrium) {
    if (!check || rest > 0.005) dimension(false, res.excavation, c.toe, shorter ? "Fußpunkt" : "t_cal", res.tCal);
    if (reserve) {
      dimension(false, c.toe, c.toe + c.deltaT, "Δt", c.deltaT);
      dimension(false, c.toe + c.deltaT, length, "Reserve", length - c.toe - c.deltaT);
    } else {
      dimension(false, c.toe, length, shorter || std::fabs(rest - res.deltaT) < 0.005 ? "Δt" : "t_ges − t_cal", rest);
    }
  }
  if (g.hG > 0.0) dimension(true, 0.0, g.hG, "h_G", g.hG);
  dimension(true, res.excavation, length, check ? "t" : "t_ges", res.tGes);
  // A label too long for its span stands across in front of the wall:
  // the section reaches far enough in front of it there.
  const auto labelsLack = [&](const Frame& f) {
    double lack = 0.0;
    for (const Span& d : spans) {
      const double w = s.TextWidth(kSmall, d.label);
      if (d.z0 < res.excavation - 1e-9 || (d.z1 - d.z0) * f.k >= w + 2.0 * kPad) continue;
      const double wall = std::min(g.WallX(d.z0), g.WallX(d.z1));
      lack = std::max(lack, 1.0 + w + kGap + 0.5 - (wall - sec.xL) * f.k);
    }
    return lack;
  };

  // The section's figures, before any text: ground, water, anchor, the
  // toe with its force, the dimensions.
  struct SectionDrawn {
    std::vector<WaterLevel> levels;
    std::vector<Dim> dims;
    Pt toe;
    Box cArrow;
    bool withC = false;
    double left = 0.0, x1 = 0.0, x2 = 0.0;
  };
  const auto DrawSection = [&](Sheet& sh, const Frame& f) {
    SectionDrawn out;
    sh.Clip(SectionBox(sec, f));
    DrawGroundFills(sh, f, g, sec);
    out.levels = DrawGroundLines(sh, f, g, sec, length);
    if (in.Anchored()) DrawAnchor(sh, f, in, g, sec, length);
    sh.Clip(Box{});
    // The theoretical toe and Blum's equivalent force there.
    // A check without equilibrium in its given length has no toe in it.
    out.toe = f.P(g.WallX(c.toe), c.toe);
    if (!c.noEquilibrium) sh.Line({out.toe.x - 1.5, out.toe.y}, {out.toe.x + 1.5, out.toe.y}, kBlack, 0, true);
    out.withC = res.system != 1 && c.equivalentForce > 0.0 && !c.noEquilibrium;
    if (out.withC) out.cArrow = sh.Arrow({out.toe.x + 0.4, out.toe.y}, -1.0, 0.0, 8.0, kSupport);
    out.left = f.P(sec.xL, 0).x, out.x1 = out.left - 5.0, out.x2 = out.x1 - 8.0;
    for (const Span& d : spans)
      out.dims.push_back({d.outer ? out.x2 : out.x1, f.P(0, d.z0).y, f.P(0, d.z1).y, d.label});
    for (const Dim& d : out.dims) DrawDimension(sh, d);
    const double toeDepth = std::min(c.toe, length);
    for (double z : {0.0, res.excavation, toeDepth, reserve ? c.toe + c.deltaT : toeDepth, length})
      sh.Line({out.x2 - 1.0, f.P(0, z).y}, {out.left, f.P(0, z).y}, kGrid);
    return out;
  };

  // Below the toe room for the texts of short dimensions.
  // Above the section room for the loads and their tags.
  Frame f;
  double height = 0.0;
  std::vector<LoadFigure> figures;
  LoadsLayout layout;
  const auto loadsTop = [&] { return 9.0 + layout.above + 1.0; };
  const double sectionLeft = 20.0;
  for (int i = 0;; ++i) {
    height = FitSection(sec, sectionLeft, top, bottom, room(), f, kDiagramWidthMm - 2.0 - margin);
    figures = LoadFigures(in, g, drawn, kArrowClear / f.k);
    // (Only tags in the soil meet its lines.)
    const bool inSoil = std::any_of(figures.begin(), figures.end(), [&](const LoadFigure& fig) {
      return fig.Stacked() && (fig.kind == LoadFigure::kStrip ? in.loads[fig.loads.front()].y > g.hG
                                                              : std::any_of(fig.places.begin(), fig.places.end(), [&](const LoadFigure::Place& p) {
                                                                  return p.z > g.SurfaceDepth(p.x) + 1e-9;
                                                                }));
    });
    {
      // (Its tags clear of the section's lines, drawn on a sheet of their own.)
      Scene2D lines(&s.Measure());
      Sheet trial(lines, kDiagramWidthMm, height);
      trial.KeepEveryLine();
      trial.Unbounded();  // (the loads reach as high as they need)
      if (inSoil) DrawSection(trial, f);
      layout = LayoutLoads(f, in, g, sec, figures, minLift, s, [&](const Box& b) { return trial.Fits(b, nullptr, true); });
    }
    // Where its height sets the scale, the section shows more of the
    // ground behind the wall and fills the page's width: the layers'
    // names find room beside the figures. Ground rising there is shown
    // whole. (Last of all too: that keeps the scale.)
    const auto fill = [&] {
      const double spare = (kDiagramWidthMm - sectionLeft - 2.0 - margin) / f.k - (sec.xR - sec.xL);
      if (!(spare > 1e-6 * (sec.xR - sec.xL))) return false;
      sec.xR += spare;
      for (const Point& p : SurfaceTo(g, sec.xR)) sec.zTop = std::min(sec.zTop, p.z);
      return true;
    };
    if (i == 12) {
      if (fill()) height = FitSection(sec, sectionLeft, top, bottom, room(), f, kDiagramWidthMm - 2.0 - margin);
      break;
    }
    bool again = false;
    if ((sec.zBot - length) * f.k < 25.0) sec.zBot = length + 26.0 / f.k, again = true;
    // (And for the water level's text in front, on its side of the wall.)
    const double lack = std::max({anchorRoom - (g.WallX(in.tiefeAnker) - sec.xL) * f.k,
                                  g.waterFront < sec.zBot ? waterRoom - (g.WallX(g.waterFront) - sec.xL) * f.k : 0.0,
                                  labelsLack(f)});
    if (lack > 0.0) sec.xL -= 1.1 * lack / f.k, again = true;
    if (fill()) again = true;
    // (A little more than they need: the scale changes with the band.
    // Less only at first, lest it swing.)
    const double need = loadsTop() + 0.5;
    if (!drawn.empty() && (need > top + 1e-9 || (i < 2 && need < top - 2.0))) top = need, again = true;
    while (top + bottom + least > page && legendRows > 1) --legendRows, fitLegend(), again = true;
    // Layers too thin for a line of text are named beside the section
    // (as many as are thin at this scale: less room, a smaller scale,
    // none thicker).
    const double wants = marginFor(f.k);
    if (wants != margin) margin = wants, again = true;
    if (!again) break;
  }
  // The loads reach as high as they need: the picture grows with them.
  if (loadsTop() > top) {
    top = loadsTop();
    height = top + f.k * (sec.zBot - sec.zTop) + bottom;
    f.oy = height - top + f.k * sec.zTop;
  }
  Sheet sh(s, kDiagramWidthMm, height);
  sh.KeepEveryLine();
  sh.SpaceTexts();
  sh.Place(0.5 * kDiagramWidthMm, height - 1.0, kTitle, "System und Auflagerkräfte, " + Lk(res), 0.5, 1.0);
  // The legend's band below the section is its own.
  for (size_t i = 0; i < note.size(); ++i) sh.Place(4.0, bottom - 1.5 - double(i) * row, kSmall, note[i], 0.0, 1.0);
  unplaced = WriteLegend(sh, legend, bottom - 1.5 - double(note.size()) * row);
  const SectionDrawn drawnSection = DrawSection(sh, f);
  const std::vector<WaterLevel>& levels = drawnSection.levels;
  const std::vector<Dim>& dims = drawnSection.dims;
  const Pt toe = drawnSection.toe;
  const Box cArrow = drawnSection.cArrow;
  const bool withC = drawnSection.withC;
  const double left = drawnSection.left, x1 = drawnSection.x1, x2 = drawnSection.x2;
  // The loads laid out once more, clear of the lines drawn.
  layout = LayoutLoads(f, in, g, sec, figures, minLift, s, [&](const Box& b) { return sh.Fits(b, nullptr, true); });

  // The loads with their tags, before every other text: their places are
  // laid out for them.
  for (int id : DrawLoads(sh, f, in, g, sec, figures, layout)) {
    const auto st = std::find_if(layout.stacks.begin(), layout.stacks.end(),
                                 [&](const Stack& k) { return figures[k.figure].Id() == id; });
    if (st != layout.stacks.end()) unnamed[id] = st->lift + kStackPitch;
  }

  // Then the layers too thin for a line beside the section; the others
  // at the right in their band, as near its middle as the figures leave
  // room, with their values: first at the band's right end; then, after
  // the dimensions' labels, further left (an anchor crosses the band), in
  // front of the wall below the excavation, and only at last by number
  // and short name alone. Before the dimensions' labels the anchor's
  // texts (at its head) and the water levels' (along their lines on their
  // side, level with the embedment in front of the section's edge only
  // where nothing else is left: the labels of short embedment dimensions
  // go there); each dimension's label between its ticks where it fits
  // there, before the texts that can stand in more places.
  const std::vector<Band> bands = bandsIn(sec);
  std::vector<bool> layerNamed(g.layers.size(), false);
  // In its band in the soil: behind the wall, or in front of it below
  // the excavation; with its values where they fit, else (at last) its
  // number and short name.
  const double right = f.P(sec.xR, 0).x - 1.0, front = std::min(f.P(g.WallX(0.0), 0).x, f.P(g.WallX(length), length).x);
  const auto nameLayers = [&](bool first) {
    for (const Band& b : bands) {
      const SoilLayer& l = g.layers[b.n];
      if (layerNamed[b.n] || thin(b, f.k)) continue;
      const LayerInput& li = in.layers[l.inputIndex];
      const double yTop = f.P(0, b.zA).y, yBottom = f.P(0, b.zB).y, mid = 0.5 * (yTop + yBottom);
      const double wall = std::max(f.P(g.WallX(b.zA), 0).x, f.P(g.WallX(b.zB), 0).x) + 1.0;
      const double step = kSmall + 1.0, reach = 0.5 * (yTop - yBottom) - 0.5 * kSmall - kPad;
      const std::string name = LayerName(in, l);
      const std::string full = name + ": γ = " + Fixed(li.gamma, 1) + " kN/m³, φ = " + Fixed(li.phi, 1) + "°, c = " +
                               Fixed(li.coh, 1) + " kN/m²";
      // Where the name may stand: the band's middle, then ever further out.
      std::vector<double> ys = {mid};
      for (double d = step; d <= reach && ys.size() < 120; d += step) ys.insert(ys.end(), {mid + d, mid - d});
      const Box behind{wall, yBottom, right + 1e-9, yTop, false};
      const Box before{left + 0.5, yBottom, front - 1.0, std::min(yTop, f.P(0, g.h).y - kPad), false};
      const auto placed = [&](const std::string& text, const Box& area, double from, double to) {
        for (double x = from; x >= to; x -= 4.0)
          if (std::any_of(ys.begin(), ys.end(), [&](double y) { return sh.Place(x, y, kSmall, text, 1.0, 0.5, 0.0, &area); }))
            return true;
        return false;
      };
      const double w = s.TextWidth(kSmall, full), wn = s.TextWidth(kSmall, name);
      if (first) {
        layerNamed[b.n] = placed(full, behind, right, right);
        continue;
      }
      layerNamed[b.n] = placed(full, behind, right, wall + w) || (b.zB > g.h && placed(full, before, front - 1.0, left + w)) ||
                        placed(name, behind, right, wall + wn) || (b.zB > g.h && placed(name, before, front - 1.0, left + wn));
    }
  };
  // Beside the section, each led from its band's end, in the order of
  // the bands.
  const auto nameInMargin = [&] {
    const double edge = f.P(sec.xR, 0).x, pitch = kSmall + kPad + 0.1;
    std::vector<std::pair<const Band*, double>> beside;  // and where its name stands
    for (const Band& b : bands)
      if (thin(b, f.k)) beside.push_back({&b, f.P(0, 0.5 * (b.zA + b.zB)).y});
    // Top down, each a line below the one above; the last no lower than
    // the section, the others lifted with it.
    for (size_t i = 1; i < beside.size(); ++i) beside[i].second = std::min(beside[i].second, beside[i - 1].second - pitch);
    const double lowest = f.P(0, sec.zBot).y + 0.5 * kSmall;
    if (!beside.empty() && beside.back().second < lowest) {
      beside.back().second = lowest;
      for (size_t i = beside.size() - 1; i-- > 0;) beside[i].second = std::max(beside[i].second, beside[i + 1].second + pitch);
    }
    for (const auto& [b, y] : beside) {
      const Pt from{edge, f.P(0, 0.5 * (b->zA + b->zB)).y};
      const std::string name = LayerName(in, g.layers[b->n]);
      layerNamed[b->n] = sh.PlaceLedVia(from, edge + 1.5, edge + 3.0, y, kSmall, name, 0.0, 0.5);
    }
  };
  nameInMargin();
  nameLayers(true);
  // The anchor's texts beside its head, before the dimensions' labels
  // (which find room elsewhere more easily): its name above, its force
  // below, in front of the wall, else behind it; where the ground, a load
  // or a line leaves no room, both above or both below, the nearer one at
  // the head, or one on either side (further away they would name a place
  // the anchor is not); where a load's symbol at the head leaves no room
  // next to it, up to 3 mm further from it. A strut's end plate stands
  // 2 mm above and below it. Failing that, both in one line beside the
  // head, else led to it; at last each led to it.
  if (in.Anchored()) {
    const Pt head = f.P(g.WallX(in.tiefeAnker), in.tiefeAnker);
    const double clear = (in.anker == 0 ? 2.0 : 0.0) + kPad + 0.05, row = kText + kPad + 0.05;
    // Where a text may stand at the head: on a side (-1 in front, +1
    // behind), above or below it, next to it or a row further, `off`
    // further from it.
    struct Slot {
      double side, y, fy;
    };
    std::vector<std::pair<Slot, Slot>> pairs;  // the name's, the force's
    for (const double off : {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0}) {
      const double up = head.y + clear + off, down = head.y - clear - off;
      const Slot above{0, up, 0.0}, below{0, down, 1.0}, higher{0, up + row, 0.0}, lower{0, down - row, 1.0};
      const auto on = [](const Slot& s, double side) { return Slot{side, s.y, s.fy}; };
      for (const double side : {-1.0, 1.0})
        for (const auto& [a, b] : {std::pair{above, below}, {higher, above}, {below, lower}})
          pairs.push_back({on(a, side), on(b, side)});
      for (const double side : {-1.0, 1.0})
        for (const Slot& a : {above, below})
          for (const Slot& b : {below, above}) pairs.push_back({on(a, side), on(b, -side)});
    }
    const auto textAt = [&](const Slot& slot, const std::string& text) {
      return Sheet::TextAt{head.x + slot.side * 1.5, slot.y, text, slot.side < 0.0 ? 1.0 : 0.0, slot.fy};
    };
    // (A check without equilibrium has no force: the name stands alone.)
    const bool placed = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) {
      if (anchorForce.empty()) return sh.PlaceAll(kText, {textAt(p.first, anchorName)});
      return sh.PlaceAll(kText, {textAt(p.first, anchorName), textAt(p.second, anchorForce)});
    });
    const std::string both = anchorForce.empty() ? anchorName : anchorName + ", " + anchorForce;
    if (!placed &&
        !std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return sh.PlaceAll(kText, {textAt(p.first, both)}); })) {
      // (The next drawing lifts the tags over the head that take their
      // room.)
      const double reach = std::max(s.TextWidth(kText, anchorName), s.TextWidth(kText, anchorForce)) + 1.5;
      for (const Stack& st : layout.stacks)
        if (!st.tag.empty && st.tag.x1 < head.x + reach && st.tag.x2 > head.x - reach && st.tag.y2 > head.y &&
            st.tag.y1 < head.y + clear + 3.0 + 2.0 * row) {
          double& lift = unnamed[figures[st.figure].Id()];
          lift = std::max(lift, st.lift + 2.0 * row + 3.0);
        }
      Box at;
      at.Add(head);
      if (!sh.PlaceNear(at, kText, both)) {
        sh.PlaceNear(at, kText, anchorName);
        if (!anchorForce.empty()) sh.PlaceNear(at, kText, anchorForce);
      }
    }
  }
  // (Off the places in front of the section's edge that the labels too
  // long for their spans take, a few lines above and below them.)
  Box labelsRoom;
  for (const Dim& d : dims) {
    const double w = s.TextWidth(kSmall, d.label), rows = 2.0 * (kSmall + 0.6);
    if (d.yt - d.yb >= w + 2.0 * kPad) continue;
    labelsRoom.Add(Pt{left, d.yb - rows});
    labelsRoom.Add(Pt{left + 2.0 + w, d.yt + rows});
  }
  NameWaterLevels(sh, levels, SectionBox(sec, f), labelsRoom);
  std::vector<const Dim*> open;
  for (const Dim& d : dims)
    if (!LabelBetweenTicks(sh, d)) open.push_back(&d);
  if (withC) {
    const std::string text = "C_h,d = " + Fixed(c.equivalentForce, 2) + " kN/m";
    const std::vector<Segment> arrow = {{{toe.x + 0.4, toe.y}, {cArrow.x2, toe.y}}};
    // (Led across the layers' boundaries where a water level and a
    // boundary leave no room at the arrow: it has its own colour.)
    if (!sh.Place(cArrow.x2 + kGap, toe.y, kText, text, 0.0, 0.5) && !sh.PlaceNear(arrow, kText, text)) {
      sh.LeadersCrossLayers(true);
      sh.PlaceNear(arrow, kText, text);
      sh.LeadersCrossLayers(false);
    }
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
  for (const Band& b : bands)
    if (!layerNamed[b.n]) unnamedLayers.insert(b.n);
  return height;
}

// Every load is drawn at its place with its number beside it, stacked
// over the others as high as they need; the legend lists those its band
// has room for and names the others. A load whose line finds no room is
// named with them; a figure whose tag finds no room where the layout put
// it stands higher in the next drawing.
double SystemDiagram(Scene2D& s, const WallInput& in, const WallResult& res) {
  const Section sec = SystemSection(in, res);
  const std::vector<size_t> drawn = LoadsToDraw(in);
  std::map<int, double> minLift;
  std::vector<size_t> unlisted;
  std::set<size_t> besideLayers;
  for (int round = 0;; ++round) {
    s.Clear();
    std::map<int, double> unnamed;
    std::vector<size_t> unplaced;
    std::set<size_t> unnamedLayers;
    const double height = DrawSystem(s, in, res, sec, drawn, minLift, unlisted, besideLayers, unnamed, unplaced,
                                     unnamedLayers);
    if ((unnamed.empty() && unplaced.empty() && unnamedLayers.empty()) || round == 2) return height;
    for (const auto& [id, lift] : unnamed) minLift[id] = lift;
    unlisted.insert(unlisted.end(), unplaced.begin(), unplaced.end());
    besideLayers.insert(unnamedLayers.begin(), unnamedLayers.end());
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
