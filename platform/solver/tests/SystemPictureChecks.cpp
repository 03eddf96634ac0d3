// What every system picture must show, checked on its scene.
#include "platform/solver/tests/SystemPictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "platform/solver/DiagramScenes.h"
#include "platform/solver/Format.h"

namespace systempicture {

using pile::plot::Piece;
using namespace pile::solver;


std::vector<Label> Labels(const pile::plot::Element2D& e) {
  std::vector<Label> out;
  for (const Piece& p : e.pieces)
    if (p.type == Piece::Type::Text) {
      Box b;
      for (auto c : pile::plot::TextCorners(p)) b.Add(c);
      out.push_back({p.text, b, p.height, e.id});
    }
  return out;
}

std::vector<Label> Labels(const Scene2D& s) {
  std::vector<Label> out;
  for (const auto& e : s.Elements())
    for (const Label& l : Labels(e)) out.push_back(l);
  return out;
}

// The smallest height of the texts: that of scales and dimensions.
double TextHeightOf(const std::vector<Label>& labels) {
  double h = 1e9;
  for (const Label& l : labels) h = std::min(h, l.height);
  return h;
}

// No text over another.
void ExpectApart(const std::vector<Label>& labels) {
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) {
      const Box& a = labels[i].box;
      const Box& b = labels[j].box;
      EXPECT_FALSE(a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2)
          << "„" << labels[i].text << "“ über „" << labels[j].text << "“";
    }
}

// Whether the segment a–b runs through the inside of the box (its edge
// less a twentieth of a millimetre: a line may pass a text closely).
bool Crosses(Pt a, Pt b, const Box& box) {
  const double x1 = box.x1 + 0.05, x2 = box.x2 - 0.05, y1 = box.y1 + 0.05, y2 = box.y2 - 0.05;
  const auto inside = [&](Pt p) { return p.x > x1 && p.x < x2 && p.y > y1 && p.y < y2; };
  if (inside(a) || inside(b) || inside(Pt{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)})) return true;
  // Else it crosses an edge of the box.
  const auto side = [](Pt o, Pt p, Pt q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const Pt corner[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  for (int i = 0; i < 4; ++i) {
    const Pt c = corner[i], d = corner[(i + 1) % 4];
    if (side(a, b, c) * side(a, b, d) < 0.0 && side(c, d, a) * side(c, d, b) < 0.0) return true;
  }
  return false;
}

double Gap(double a1, double a2, double b1, double b2) { return std::max({0.0, b1 - a2, a1 - b2}); }

// A leader: its lines from the figure it starts on to the text it ends at.
std::vector<std::vector<Pt>> Leaders(const Scene2D& scene) {
  std::vector<Stroke> pieces;
  for (const auto& e : scene.Elements())
    if (e.id == kLeaderId && e.kind == pile::plot::Kind2D::Line && e.points.size() == 2)
      pieces.push_back({e.points[0], e.points[1]});
  const auto same = [](Pt a, Pt b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; };
  std::vector<std::vector<Pt>> out;
  for (const Stroke& s : pieces) {
    // A leader starts where no piece of it ends.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const Stroke& o) { return same(o.second, s.first); })) continue;
    std::vector<Pt> path = {s.first, s.second};
    for (bool more = true; more;) {
      more = false;
      for (const Stroke& o : pieces)
        if (same(o.first, path.back()) && path.size() < 10) path.push_back(o.second), more = true;
    }
    out.push_back(path);
  }
  return out;
}

double PointBoxDistance(Pt p, const Box& b) {
  return std::hypot(Gap(p.x, p.x, b.x1, b.x2), Gap(p.y, p.y, b.y1, b.y2));
}

double SegmentDistance(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// From a stroke to a text's box: 0 where it runs into it.
double StrokeBoxDistance(const Stroke& s, const Box& b) {
  if (Crosses(s.first, s.second, Box{b.x1 - 0.05, b.y1 - 0.05, b.x2 + 0.05, b.y2 + 0.05, false})) return 0.0;
  double d = std::min(PointBoxDistance(s.first, b), PointBoxDistance(s.second, b));
  for (Pt c : {Pt{b.x1, b.y1}, Pt{b.x2, b.y1}, Pt{b.x2, b.y2}, Pt{b.x1, b.y2}})
    d = std::min(d, SegmentDistance(c, s.first, s.second));
  return d;
}

bool SegmentsCross(Pt a, Pt b, Pt c, Pt d) {
  const auto side = [](Pt o, Pt p, Pt q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  return d1 * d2 < 0.0 && d3 * d4 < 0.0;
}

// Whether a leader runs from the strokes `from` to the box.
bool LeadsTo(const std::vector<Pt>& leader, const std::vector<Stroke>& from, const Box& box) {
  return PointBoxDistance(leader.back(), box) < 0.5 &&
         std::any_of(from.begin(), from.end(), [&](const Stroke& s) { return SegmentDistance(leader.front(), s.first, s.second) < 0.05; });
}

// No text over another, no line nor edge of a fill through a text, no
// leader across a line (but those it starts on) or a text.
void CheckTextsClear(const Scene2D& scene) {
  const std::vector<Label> labels = Labels(scene);
  ExpectApart(labels);
  // The lines drawn, and the edges of the fills: the soil's edge in front
  // of the wall is a line to the eye as much as one drawn.
  const std::vector<Stroke> strokes = StrokesOf(scene, [](const auto& e) { return e.kind != pile::plot::Kind2D::Text; }, false);
  const std::vector<Stroke> edges = StrokesOf(scene, [](const auto& e) { return e.kind == pile::plot::Kind2D::Polygon; }, true);
  for (const Label& l : labels)
    for (const std::vector<Stroke>* set : {&strokes, &edges})
      for (const auto& [a, b] : *set)
        EXPECT_FALSE(Crosses(a, b, l.box)) << "eine Linie durch „" << l.text << "“ (" << a.x << ", " << a.y << ")–("
                                           << b.x << ", " << b.y << ")";
  // Each element's strokes, with the edges of its fills.
  const std::vector<pile::plot::Element2D>& elements = scene.Elements();
  std::vector<std::vector<Stroke>> of(elements.size());
  for (size_t i = 0; i < elements.size(); ++i)
    if (elements[i].kind != pile::plot::Kind2D::Text)
      of[i] = StrokesOf(scene, [&](const auto& o) { return &o == &elements[i]; }, true);
  for (const std::vector<Pt>& leader : Leaders(scene)) {
    // A water level's or the support force's leader may cross the
    // layers' boundaries (grey lines of no figure): its figure has its own
    // colour.
    const bool ownColour = std::any_of(labels.begin(), labels.end(), [&](const Label& l) {
      return (l.text.rfind("Wasserstand ", 0) == 0 || l.text.rfind("C_h,d ", 0) == 0) &&
             PointBoxDistance(leader.back(), l.box) < 0.5;
    });
    // The figure it starts from: the elements it starts on, with the
    // others of a load's figure.
    std::set<size_t> figure;
    std::set<int> ids;
    for (size_t i = 0; i < elements.size(); ++i)
      if (elements[i].id != kLeaderId && std::any_of(of[i].begin(), of[i].end(), [&](const Stroke& st) {
            return SegmentDistance(leader.front(), st.first, st.second) < 0.05;
          }))
        figure.insert(i), ids.insert(elements[i].id);
    for (size_t i = 0; i < elements.size(); ++i) {
      const pile::plot::Element2D& e = elements[i];
      if (e.kind == pile::plot::Kind2D::Text || figure.count(i) || (e.id > 0 && ids.count(e.id))) continue;
      if (ownColour && e.kind == pile::plot::Kind2D::Line && e.id == 0 && e.style.colour == 0x808080) continue;
      for (const Piece& p : e.pieces) {
        if (!(p.type == Piece::Type::Stroke && e.style.lineType != 4)) continue;
        for (size_t j = 0; j + 1 < p.points.size(); ++j)
          for (size_t s = 0; s + 1 < leader.size(); ++s) {
            const Pt a = leader[s], b = leader[s + 1], c = p.points[j], d = p.points[j + 1];
            EXPECT_FALSE(SegmentsCross(a, b, c, d)) << "ein Hinweisstrich (" << a.x << ", " << a.y << ")–(" << b.x << ", "
                                                    << b.y << ") kreuzt eine Linie (" << c.x << ", " << c.y << ")–(" << d.x
                                                    << ", " << d.y << ")";
          }
      }
    }
    for (size_t i = 0; i + 1 < leader.size(); ++i)
      for (const Label& l : labels) EXPECT_FALSE(Crosses(leader[i], leader[i + 1], l.box)) << "ein Hinweisstrich durch „" << l.text << "“";
  }
}

namespace {

// The room a band of arrows takes: a strip load's from its place up to its
// bar, an area load's from its line down to its arrows' tips. A load drawn
// as arrows alone (a line or crest load) takes none but its strokes.
struct LoadFrame {
  int id = 0;
  std::vector<Stroke> bar;                    // the band's line
  std::vector<std::pair<Pt, double>> arrows;  // tip and length, by x
  double x1 = 0.0, x2 = 0.0;
  // The band's line at x, and how far down its arrows reach there.
  double Top(double x) const {
    double y = -1e9;
    for (const auto& [a, b] : bar)
      if (x >= std::min(a.x, b.x) - 1e-9 && x <= std::max(a.x, b.x) + 1e-9)
        y = std::max(y, b.x == a.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
    return y;
  }
  double Depth(double x) const {
    if (x <= arrows.front().first.x) return arrows.front().second;
    for (size_t k = 0; k + 1 < arrows.size(); ++k) {
      const auto& [p, l] = arrows[k];
      const auto& [q, m] = arrows[k + 1];
      if (x <= q.x) return q.x > p.x ? l + (m - l) * (x - p.x) / (q.x - p.x) : std::max(l, m);
    }
    return arrows.back().second;
  }
  // Strictly inside, by more than `margin`.
  bool Holds(Pt p, double margin) const {
    if (!(p.x > x1 + margin && p.x < x2 - margin)) return false;
    const double top = Top(p.x);
    return p.y < top - margin && p.y > top - Depth(p.x) + margin;
  }
  // Whether the box reaches into it by more than a twentieth of a millimetre.
  bool Reaches(const Box& b) const {
    const double from = std::max(b.x1, x1) + 0.05, to = std::min(b.x2, x2) - 0.05;
    for (double x = from; x <= to + 1e-9; x += 0.1) {
      const double top = Top(x), bottom = top - Depth(x);
      if (b.y1 + 0.05 < top - 0.05 && bottom + 0.05 < b.y2 - 0.05) return true;
    }
    return false;
  }
};

std::vector<LoadFrame> LoadFrames(const Scene2D& scene) {
  std::map<int, LoadFrame> byId;
  for (const auto& e : scene.Elements()) {
    if (e.id <= 0) continue;
    LoadFrame& f = byId[e.id];
    f.id = e.id;
    if (e.kind == pile::plot::Kind2D::Line && e.points.size() == 2) f.bar.push_back({e.points[0], e.points[1]});
    if (e.kind == pile::plot::Kind2D::Arrow && e.values[0] == 0.0) f.arrows.push_back({e.points[0], e.values[2]});
  }
  std::vector<LoadFrame> out;
  for (auto& [id, f] : byId) {
    if (f.bar.empty() || f.arrows.size() < 2) continue;
    std::sort(f.arrows.begin(), f.arrows.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    f.x1 = 1e9, f.x2 = -1e9;
    for (const auto& [a, b] : f.bar) f.x1 = std::min({f.x1, a.x, b.x}), f.x2 = std::max({f.x2, a.x, b.x});
    out.push_back(std::move(f));
  }
  return out;
}

// A load's tag's leader starts on its own figure where no other line is
// (not at an arrow's tip on the ground, not where another's bar crosses
// it), crosses no other line and runs through no other load's band of
// arrows.
void CheckLoadLeaders(const Scene2D& scene) {
  const std::vector<LoadFrame> frames = LoadFrames(scene);
  const std::regex tag(R"(\(\d+\)(, \(\d+\))*)");
  const std::vector<std::vector<Pt>> leaders = Leaders(scene);
  for (const auto& e : scene.Elements()) {
    if (e.kind != pile::plot::Kind2D::Text || !std::regex_match(e.text, tag) || e.id <= 0) continue;
    const Box box = Labels(e).front().box;
    const std::vector<Stroke> own = StrokesOf(scene, [&](const auto& o) { return o.id == e.id && o.kind != pile::plot::Kind2D::Text; }, true);
    const std::vector<Stroke> others = StrokesOf(scene, [&](const auto& o) {
      return o.id != e.id && o.id != kLeaderId && o.kind != pile::plot::Kind2D::Text;
    }, true);
    for (const std::vector<Pt>& leader : leaders) {
      if (!LeadsTo(leader, own, box)) continue;
      for (const Stroke& o : others)
        EXPECT_GT(SegmentDistance(leader.front(), o.first, o.second), 0.05)
            << "der Hinweisstrich von „" << e.text << "“ beginnt auf einer fremden Linie (" << o.first.x << ", " << o.first.y
            << ")–(" << o.second.x << ", " << o.second.y << ")";
      for (size_t i = 0; i + 1 < leader.size(); ++i) {
        const Pt a = leader[i], b = leader[i + 1];
        for (const Stroke& o : others)
          EXPECT_FALSE(SegmentsCross(a, b, o.first, o.second)) << "der Hinweisstrich von „" << e.text << "“ kreuzt eine Linie";
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (const LoadFrame& f : frames) {
          bool inside = false;
          for (double t = 0.0; f.id != e.id && !inside && t <= length; t += 0.1) {
            const double u = length > 0.0 ? t / length : 0.0;
            inside = f.Holds({a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)}, 0.05);
          }
          EXPECT_FALSE(inside) << "der Hinweisstrich von „" << e.text << "“ im Feld der Last (" << f.id << ")";
        }
      }
    }
  }
}

}  // namespace

// The system picture says what the numbers say: its texts clear of each
// other and of the lines; every dimension named, beside its own line
// between its ticks or away from it with a leader from its line; no text
// beside the line of a dimension it does not name; every water level and
// every layer with room for it named; every load's tag on or beside its
// own figure, nearer to it than to any other load's, or led to it.
void CheckSystemLabels(const Scene2D& scene, const std::string& what) {
  SCOPED_TRACE(what);
  CheckTextsClear(scene);
  const std::vector<Label> labels = Labels(scene);
  const std::vector<std::vector<Pt>> leaders = Leaders(scene);
  struct Dim {
    double x, yt, yb;
    std::string label;
  };
  std::vector<Dim> dims;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Dimension)
      dims.push_back({e.points[0].x, std::max(e.points[0].y, e.points[1].y), std::min(e.points[0].y, e.points[1].y), e.text});
  EXPECT_GE(dims.size(), 2u);
  // The section fills the page's width (a text of the layers in a narrow
  // section would be cut short), but for the names of thin layers beside
  // it.
  double soil = 0.0, names = 0.0;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Polygon && e.id == 0)
      for (const Pt& p : e.points) soil = std::max(soil, p.x);
  for (const Label& l : labels)
    if (l.box.x1 > soil) names = std::max(names, l.box.x2);
  EXPECT_GE(std::max(soil, names), kDiagramWidthMm - 6.0 - 1e-6) << "der Schnitt füllt die Breite nicht";
  EXPECT_TRUE(names == 0.0 || soil >= kDiagramWidthMm - 40.0) << "der Schnitt füllt die Breite nicht";
  // Beside a line: level with it, at most 1.5 mm from it.
  const auto beside = [](const Box& b, const Dim& d) {
    return b.y1 < d.yt && d.yb < b.y2 && Gap(b.x1, b.x2, d.x, d.x) <= 1.5;
  };
  for (const Dim& d : dims) {
    ASSERT_FALSE(d.label.empty());
    const auto named = std::find_if(labels.begin(), labels.end(), [&](const Label& l) { return l.text == d.label; });
    ASSERT_NE(named, labels.end()) << "„" << d.label << "“ fehlt";
    const Box& b = named->box;
    const bool between = b.y1 >= d.yb - 1e-6 && b.y2 <= d.yt + 1e-6 && beside(b, d);
    const std::vector<Stroke> line = {{{d.x, d.yt}, {d.x, d.yb}}};
    const bool led = std::any_of(leaders.begin(), leaders.end(), [&](const auto& l) { return LeadsTo(l, line, b); });
    EXPECT_TRUE(between || led) << "„" << d.label << "“ steht nicht bei seiner Maßlinie";
  }
  for (const Label& l : labels)
    for (const Dim& o : dims) {
      if (o.label != l.text) {
        EXPECT_FALSE(beside(l.box, o)) << "„" << l.text << "“ neben der Maßlinie von „" << o.label << "“";
      }
    }
  // A dimension's label off its own span is, from its line's nearer end
  // to its middle, level with the line of no other dimension but one
  // shorter than the label is high or holding its own: "t_cal" never
  // above the excavation floor, level with h, nor below a short span of
  // its own, level with the reserve. A span too short to hold a label's
  // middle clear of the line or the text at its end (shorter than half a
  // label's height and the room around it: a t_cal or Δt of a few
  // centimetres) has its label next to it, nearer than another text
  // could stand between.
  for (const Dim& d : dims) {
    const auto named = std::find_if(labels.begin(), labels.end(), [&](const Label& l) { return l.text == d.label; });
    if (named == labels.end()) continue;
    const Box& b = named->box;
    const double mid = 0.5 * (b.y1 + b.y2), from = std::clamp(mid, d.yb, d.yt), high = b.y2 - b.y1;
    const bool tooShort = d.yt - d.yb < 0.5 * high + 0.3;
    for (const Dim& o : dims) {
      const bool passes = o.yt - o.yb < high || (o.yb <= d.yb + 1e-6 && o.yt >= d.yt - 1e-6);
      if (&o == &d || passes) continue;
      const double level = std::min(std::max(from, mid), o.yt) - std::max(std::min(from, mid), o.yb);
      if (tooShort) {
        EXPECT_TRUE(level <= 1e-6 || Gap(b.y1, b.y2, d.yb, d.yt) < high)
            << "„" << d.label << "“ steht fern seiner kurzen Maßlinie auf der Höhe von „" << o.label << "“";
      } else {
        EXPECT_LE(level, 1e-6) << "„" << d.label << "“ steht auf der Höhe von „" << o.label << "“";
      }
    }
  }
  // Each water level drawn (a line in the water's colour) is named.
  // (Behind and in front at one depth: two levels.)
  const std::uint32_t waterLine = 0xD08000;
  const long levels = std::count_if(scene.Elements().begin(), scene.Elements().end(), [&](const auto& e) {
    return e.kind == pile::plot::Kind2D::Line && e.style.colour == waterLine;
  });
  EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](const Label& l) { return l.text.rfind("Wasserstand ", 0) == 0; }),
            levels);
  // Each load's band on a height of its own: no two loads' lines run
  // within a millimetre of each other.
  std::vector<std::pair<int, Stroke>> bands;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Line && e.id > 0 &&
        std::fabs(e.points[1].x - e.points[0].x) > std::fabs(e.points[1].y - e.points[0].y))
      bands.push_back({e.id, {e.points[0], e.points[1]}});
  for (size_t i = 0; i < bands.size(); ++i)
    for (size_t j = i + 1; j < bands.size(); ++j) {
      if (bands[i].first == bands[j].first) continue;
      const auto& [a, b] = bands[i].second;
      const auto& [c, d] = bands[j].second;
      const double apart = SegmentsCross(a, b, c, d) ? 0.0 : std::min({SegmentDistance(a, c, d), SegmentDistance(b, c, d),
                                                                       SegmentDistance(c, a, b), SegmentDistance(d, a, b)});
      EXPECT_GE(apart, 1.0) << "die Lasten (" << bands[i].first << ") und (" << bands[j].first << ") auf einer Höhe";
    }
  // Each load's tag at its figure (which carries its number, in the
  // tag's first line where the tag has several): its lines one block,
  // nearer to the figure than to any other load's, or led to it.
  const std::regex tag(R"(\(\d+\)(, \(\d+\))*)");
  std::map<int, std::vector<Box>> tagsOf;
  std::map<int, std::string> textOf;
  for (const auto& e : scene.Elements()) {
    if (e.kind != pile::plot::Kind2D::Text || !std::regex_match(e.text, tag)) continue;
    ASSERT_GT(e.id, 0) << "„" << e.text << "“ nennt keine Figur";
    tagsOf[e.id].push_back(Labels(e).front().box);
    textOf[e.id] += e.text + " ";
  }
  for (const auto& entry : tagsOf) {
    const int id = entry.first;
    const std::vector<Box>& boxes = entry.second;
    EXPECT_NE(textOf[id].find("(" + std::to_string(id) + ")"), std::string::npos) << textOf[id];
    Box box;
    for (const Box& b : boxes) box.Add(b);
    const std::vector<Stroke> own = StrokesOf(scene, [&](const auto& o) { return o.id == id && o.kind != pile::plot::Kind2D::Text; }, true);
    const std::vector<Stroke> others = StrokesOf(scene, [&](const auto& o) { return o.id > 0 && o.id != id && o.kind != pile::plot::Kind2D::Text; }, true);
    ASSERT_FALSE(own.empty()) << textOf[id];
    double near = 1e9, nearOther = 1e9;
    for (const Stroke& s : own) near = std::min(near, StrokeBoxDistance(s, box));
    for (const Stroke& s : others) nearOther = std::min(nearOther, StrokeBoxDistance(s, box));
    const bool led = std::any_of(leaders.begin(), leaders.end(), [&](const auto& l) {
      return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return LeadsTo(l, own, b); });
    });
    EXPECT_TRUE(led || (near <= 1.5 && near <= nearOther + 1e-6))
        << "„" << textOf[id] << "“ steht nicht bei seiner Last: " << near << " mm von ihr, " << nearOther << " mm von einer anderen";
  }
  CheckLoadLeaders(scene);
}

// The anchor's name and force stand at its head: beside it (the nearer
// one at the head, the other next to it), or led to it.
void CheckAnchorNamedAtItsHead(const Scene2D& scene, const WallInput& in, const WallResult& res) {
  if (!in.Anchored()) return;
  // The head: at its depth on the scale of h, on the wall (the thick line
  // down from the wall head).
  double yt = 0.0, yb = 0.0;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Dimension && e.text.rfind("h = ", 0) == 0)
      yt = std::max(e.points[0].y, e.points[1].y), yb = std::min(e.points[0].y, e.points[1].y);
  ASSERT_GT(yt, yb);
  const double y = yt - (yt - yb) * in.tiefeAnker / res.excavation;
  std::optional<Pt> head;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Line && e.style.lineType == 1 && e.id == 0 && e.points.size() == 2 &&
        std::fabs(e.points[0].y - yt) < 1e-6 && e.points[1].y < yb) {
      const Pt a = e.points[0], b = e.points[1];
      head = Pt{a.x + (b.x - a.x) * (a.y - y) / (a.y - b.y), y};
    }
  ASSERT_TRUE(head.has_value()) << "keine Wand";
  const std::vector<Label> labels = Labels(scene);
  const std::vector<std::vector<Pt>> leaders = Leaders(scene);
  const double plate = in.anker == 0 ? 2.0 : 0.0;
  // Each in a line of its own, or both in one ("Anker in z = 1.50 m, A_h,d = …").
  // A check whose given length finds no equilibrium has no force: the
  // picture names none rather than one of another wall.
  const std::string name = in.anker == 0 ? "Steife in z = " : "Anker in z = ";
  const auto anyForce = std::find_if(labels.begin(), labels.end(),
                                     [](const Label& l) { return l.text.find("A_h,d = ") != std::string::npos; });
  if (res.noEquilibrium) EXPECT_EQ(anyForce, labels.end()) << "„" << anyForce->text << "“ ohne Gleichgewicht";
  std::vector<std::string> prefixes = {name};
  if (!res.noEquilibrium) prefixes.push_back("A_h,d = ");
  std::vector<const Label*> lines;
  for (const std::string& prefix : prefixes) {
    const auto named = std::find_if(labels.begin(), labels.end(), [&](const Label& l) {
      return l.text.rfind(prefix, 0) == 0 || (l.text.rfind(name, 0) == 0 && l.text.find(", " + prefix) != std::string::npos);
    });
    ASSERT_NE(named, labels.end()) << "„" << prefix << "…“ fehlt";
    EXPECT_NE(named->text.back(), ',') << "„" << named->text << "“ bricht ab";
    lines.push_back(&*named);
  }
  // Beside the head: on its side within a line's height and a millimetre
  // of it (beyond a strut's end plate), or stacked on the other line
  // that is; else led from it.
  const auto across = [&](const Box& b) { return Gap(b.y1, b.y2, head->y, head->y); };
  const auto beside = [&](const Label& l) {
    return across(l.box) <= plate + l.height + 1.0 && Gap(l.box.x1, l.box.x2, head->x, head->x) <= 1.6;
  };
  for (const Label* l : lines) {
    const Box& b = l->box;
    const Label* other = lines[l == lines[0] ? lines.size() - 1 : 0];
    const Box& o = other->box;
    const bool stacked = other != l && beside(*other) && across(o) < across(b) && Gap(b.y1, b.y2, o.y1, o.y2) <= 1.0 &&
                         Gap(b.x1, b.x2, o.x1, o.x2) <= 0.0;
    const bool led = std::any_of(leaders.begin(), leaders.end(), [&](const std::vector<Pt>& p) {
      return std::hypot(p.front().x - head->x, p.front().y - head->y) < 0.1 && PointBoxDistance(p.back(), b) < 0.5;
    });
    EXPECT_TRUE(beside(*l) || stacked || led) << "„" << l->text << "“ steht " << across(b) << " mm über oder unter dem Ankerkopf, "
                                              << Gap(b.x1, b.x2, head->x, head->x) << " mm neben ihm";
  }
}


// The loads the system picture shows: every load with a value drawn with
// its number beside its figure; the legend lists each at most once, and
// its last line names those it leaves to the table ("Lasten (14), (17)
// bis (20): siehe Tabelle …") or, where that line would not fit, counts
// them ("1 weitere Last: siehe Tabelle …").
void CheckLoadsCounted(const Scene2D& scene, const WallInput& in, const std::string& what) {
  SCOPED_TRACE(what);
  std::multiset<int> tags, listed;
  std::set<int> named;
  int more = 0, restLines = 0;
  // A tag names one load, or those drawn at one place: "(1), (5)".
  const std::regex tag(R"(\((\d+)\)(, \(\d+\))*)"), number(R"(\d+)"), line(R"(\((\d+)\) .+)"),
      names(R"(Last(?:en)? (\(\d+\)((, | bis )\(\d+\))*): siehe Tabelle „Belastung“)"), range(R"(\((\d+)\)( bis \((\d+)\))?)"),
      count(R"((\d+)( weitere)? Last(en)?: siehe Tabelle „Belastung“)");
  std::smatch m;
  std::string all;
  for (const Label& l : Labels(scene)) {
    all += "\n" + l.text;
    if (std::regex_match(l.text, m, tag)) {
      for (std::sregex_iterator n(l.text.begin(), l.text.end(), number), none; n != none; ++n) tags.insert(std::stoi(n->str()));
    } else if (std::regex_match(l.text, m, names)) {
      ++restLines;
      const std::string list = m[1];
      for (std::sregex_iterator r(list.begin(), list.end(), range), none; r != none; ++r) {
        const int from = std::stoi((*r)[1]), to = (*r)[3].matched ? std::stoi((*r)[3]) : from;
        EXPECT_LE(from, to) << list;
        for (int i = from; i <= to; ++i) EXPECT_TRUE(named.insert(i).second) << "(" << i << ") zweimal in „" << list << "“";
      }
      EXPECT_EQ(l.text.find("Lasten ") != std::string::npos, named.size() > 1) << l.text;
    } else if (std::regex_match(l.text, m, line)) {
      listed.insert(std::stoi(m[1]));
    } else if (std::regex_match(l.text, m, count)) {
      more += std::stoi(m[1]), ++restLines;
      EXPECT_EQ(l.text.find("Lasten") != std::string::npos, std::stoi(m[1]) > 1) << l.text;
    }
  }
  std::set<int> withValue;
  for (size_t i = 0; i < in.loads.size(); ++i) {
    const LoadInput& l = in.loads[i];
    if (l.v != 0.0 || l.h != 0.0 || (l.art == 0 && l.m != 0.0)) withValue.insert(int(i) + 1);
  }
  const std::set<int> drawn(tags.begin(), tags.end());
  EXPECT_EQ(drawn, withValue) << "jede Last im Bild" << all;
  EXPECT_EQ(drawn.size(), tags.size()) << "jede einmal genannt";
  EXPECT_EQ(std::set<int>(listed.begin(), listed.end()).size(), listed.size()) << "jede einmal in der Legende";
  EXPECT_LE(restLines, 1);
  for (int i : listed) EXPECT_EQ(drawn.count(i), 1u) << "(" << i << ") in der Legende, nicht im Bild";
  for (int i : named) EXPECT_EQ(listed.count(i), 0u) << "(" << i << ") in der Legende und der Tabelle überlassen";
  std::set<int> told(listed.begin(), listed.end());
  told.insert(named.begin(), named.end());
  if (more == 0) {
    EXPECT_EQ(told, drawn) << all;
  } else {
    EXPECT_EQ(int(listed.size()) + more, int(drawn.size())) << all;
  }
}

// Every layer whose band in the picture has room for a line of text (and
// the room around it: twice its height) is named with its values, by its
// number first.
void CheckLayersNamed(const Scene2D& scene, const WallInput& in, const WallResult& res) {
  // Millimetres to the metre: the dimension of h.
  double k = 0.0;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Dimension && e.text.rfind("h = ", 0) == 0)
      k = std::fabs(e.points[0].y - e.points[1].y) / res.excavation;
  ASSERT_GT(k, 0.0);
  const std::vector<Label> labels = Labels(scene);
  const double length = res.excavation + res.tGes;
  for (const SoilLayer& l : res.ground.layers) {
    if ((std::min(l.bottom, length) - std::max(l.top, res.ground.hG)) * k < 2.0 * TextHeightOf(labels)) continue;
    const LayerInput& li = in.layers[l.inputIndex];
    const std::string shortName = li.kurz.empty() ? li.bez : li.kurz;
    const std::string name = std::to_string(l.inputIndex + 1) + (shortName.empty() ? "" : " " + shortName);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const Label& t) { return t.text.rfind(name + ": γ = ", 0) == 0; }))
        << "Schicht „" << name << "“ ist nicht mit ihren Werten benannt";
  }
}

namespace {

// Metres of the wall's section (x into the retained soil, z down from the
// wall head) on the page, read from the picture: the wall's head at the
// top of the thick line from it, the scale from the dimension of h.
struct PageFrame {
  double k = 0.0, ox = 0.0, oy = 0.0;
  Pt P(double x, double z) const { return {ox + k * x, oy - k * z}; }
};

std::optional<PageFrame> FrameOf(const Scene2D& scene, const WallResult& res) {
  double yt = 0.0, yb = 0.0;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Dimension && e.text.rfind("h = ", 0) == 0)
      yt = std::max(e.points[0].y, e.points[1].y), yb = std::min(e.points[0].y, e.points[1].y);
  if (!(yt > yb)) return std::nullopt;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Line && e.style.lineType == 1 && e.id == 0 && e.points.size() == 2 &&
        std::fabs(e.points[0].y - yt) < 1e-6 && e.points[1].y < yb)
      return PageFrame{(yt - yb) / res.excavation, e.points[0].x, yt};
  return std::nullopt;
}

// An arrow of the picture: its tip, the unit direction it points in and
// its tail.
struct ArrowAt {
  Pt tip, dir, tail;
};

std::vector<ArrowAt> ArrowsOf(const Scene2D& scene, int id) {
  std::vector<ArrowAt> out;
  for (const auto& e : scene.Elements()) {
    if (e.kind != pile::plot::Kind2D::Arrow || e.id != id) continue;
    const double n = std::hypot(e.values[0], e.values[1]);
    if (!(n > 0.0)) continue;
    const Pt dir{e.values[0] / n, e.values[1] / n}, tip = e.points[0];
    out.push_back({tip, dir, {tip.x - e.values[2] * dir.x, tip.y - e.values[2] * dir.y}});
  }
  return out;
}

// Arrows stand at their place to the width of a line (at the report's
// 200 dpi a thin line is 1.4 pixels, 0.18 mm, wide).
constexpr double kPlace = 0.15;

bool At(Pt p, Pt q) { return std::fabs(p.x - q.x) <= kPlace && std::fabs(p.y - q.y) <= kPlace; }

std::string LayerNameOf(const WallInput& in, const SoilLayer& l) {
  const LayerInput& li = in.layers[l.inputIndex];
  const std::string shortName = li.kurz.empty() ? li.bez : li.kurz;
  return std::to_string(l.inputIndex + 1) + (shortName.empty() ? "" : " " + shortName);
}

}  // namespace

void CheckEveryLoadAtItsPlace(const Scene2D& scene, const WallInput& in, const WallResult& res, double height) {
  const std::optional<PageFrame> f = FrameOf(scene, res);
  ASSERT_TRUE(f.has_value()) << "keine Wand";
  const Ground& g = res.ground;
  // The figure each load's number names, and where its tag stands.
  const std::regex tag(R"(\(\d+\)(, \(\d+\))*)"), number(R"(\d+)");
  std::map<int, int> figureOf;
  for (const Label& l : Labels(scene)) {
    if (l.id <= 0 || !std::regex_match(l.text, tag)) continue;
    for (std::sregex_iterator n(l.text.begin(), l.text.end(), number), none; n != none; ++n)
      figureOf[std::stoi(n->str())] = l.id;
    EXPECT_TRUE(l.box.x1 >= -1e-9 && l.box.x2 <= kDiagramWidthMm + 1e-9 && l.box.y1 >= -1e-9 && l.box.y2 <= height + 1e-9)
        << "„" << l.text << "“ außerhalb des Bildes";
  }
  for (size_t i = 0; i < in.loads.size(); ++i) {
    const LoadInput& l = in.loads[i];
    if (!(l.v != 0.0 || l.h != 0.0 || (l.art == kCrest && l.m != 0.0))) continue;
    const auto fig = figureOf.find(int(i) + 1);
    if (fig == figureOf.end()) {
      ADD_FAILURE() << "Last (" << i + 1 << ") ohne ihre Nummer im Bild";
      continue;
    }
    const std::vector<ArrowAt> arrows = ArrowsOf(scene, fig->second);
    const auto down = [&](Pt p) {
      return std::any_of(arrows.begin(), arrows.end(), [&](const ArrowAt& a) { return a.dir.y < -0.99 && At(a.tip, p); });
    };
    const auto up = [&](Pt p) {
      return std::any_of(arrows.begin(), arrows.end(), [&](const ArrowAt& a) { return a.dir.y > 0.99 && At(a.tail, p); });
    };
    const std::string what = "Last (" + std::to_string(i + 1) + ")";
    if (l.art == kArea) {
      EXPECT_GE(std::count_if(arrows.begin(), arrows.end(), [](const ArrowAt& a) { return a.dir.y < -0.99; }), 2)
          << what << ": keine Pfeile";
    } else if (l.art == kCrest) {
      const double z = l.stelle == 1 && in.Anchored() ? in.tiefeAnker : 0.0;
      const Pt at = f->P(g.WallX(z), z);
      if (l.v > 0.0) EXPECT_TRUE(down(at)) << what << ": kein Pfeil nach unten an ihrem Ort";
      if (l.v < 0.0) EXPECT_TRUE(up(at)) << what << ": kein Pfeil nach oben an ihrem Ort";
      // Positive H pushes towards the excavation (left): an arrow from its
      // place or onto it.
      const auto across = [&](double sign) {
        return std::any_of(arrows.begin(), arrows.end(), [&](const ArrowAt& a) {
          return a.dir.x * sign > 0.99 && (At(a.tail, at) || At(a.tip, at));
        });
      };
      if (l.h != 0.0) EXPECT_TRUE(across(l.h > 0.0 ? -1.0 : 1.0)) << what << ": kein waagerechter Pfeil an ihrem Ort";
      if (l.v == 0.0 && l.h == 0.0)
        EXPECT_TRUE(std::any_of(scene.Elements().begin(), scene.Elements().end(), [&](const auto& e) {
          return e.kind == pile::plot::Kind2D::Arc && e.id == fig->second && At(e.points[0], at);
        })) << what << ": kein Moment an ihrem Ort";
    } else {
      const double x0 = g.WallX(l.y) + l.x, x1 = x0 + (l.art == kPartialArea ? std::max(0.0, l.b) : 0.0);
      for (double x : {x0, x1}) {
        const double ground = g.SurfaceDepth(x), z = l.y <= g.hG ? ground : std::max(l.y, ground);
        const Pt at = f->P(x, z);
        EXPECT_TRUE(l.v < 0.0 ? up(at) : down(at)) << what << ": kein Pfeil an ihrem Ort (" << at.x << ", " << at.y << ")";
      }
    }
  }
}

void CheckEveryLayerAndWaterLevelNamed(const Scene2D& scene, const WallInput& in, const WallResult& res) {
  const std::optional<PageFrame> f = FrameOf(scene, res);
  ASSERT_TRUE(f.has_value()) << "keine Wand";
  const Ground& g = res.ground;
  // The soil's extent on the page: its fills.
  double soilTop = -1e9, soilBottom = 1e9;
  for (const auto& e : scene.Elements())
    if (e.kind == pile::plot::Kind2D::Polygon && e.id == 0 && e.style.colour != 0xF8E8D0)
      for (const Pt& p : e.points) soilTop = std::max(soilTop, p.y), soilBottom = std::min(soilBottom, p.y);
  const double zTop = (f->oy - soilTop) / f->k, zBottom = (f->oy - soilBottom) / f->k;
  const std::vector<Label> labels = Labels(scene);
  const std::vector<std::vector<Pt>> leaders = Leaders(scene);
  const auto ledFrom = [&](const Box& b, double yLo, double yHi) {
    return std::any_of(leaders.begin(), leaders.end(), [&](const std::vector<Pt>& l) {
      return PointBoxDistance(l.back(), b) < 0.5 && l.front().y >= yLo - 1e-6 && l.front().y <= yHi + 1e-6;
    });
  };
  for (const SoilLayer& l : g.layers) {
    const double zA = std::max(l.top, zTop), zB = std::min(l.bottom, zBottom);
    if (!(zB - zA > 1e-3)) continue;
    const std::string name = LayerNameOf(in, l);
    const double yHi = f->P(0, zA).y, yLo = f->P(0, zB).y;
    const auto named = std::find_if(labels.begin(), labels.end(), [&](const Label& t) {
      return t.text == name || t.text.rfind(name + ": γ = ", 0) == 0;
    });
    if (named == labels.end()) {
      ADD_FAILURE() << "Schicht „" << name << "“ ist nicht benannt";
      continue;
    }
    const Box& b = named->box;
    const double mid = 0.5 * (b.y1 + b.y2), x = 0.5 * (b.x1 + b.x2);
    // In its band in the soil (behind the wall, or in front below the
    // excavation), else led to it.
    const double wall = f->P(g.WallX(std::clamp((f->oy - mid) / f->k, 0.0, 1e9)), 0).x;
    const bool inSoil = x > wall || mid < f->P(0, g.h).y;
    EXPECT_TRUE((mid >= yLo - 1e-6 && mid <= yHi + 1e-6 && inSoil) || ledFrom(b, yLo, yHi))
        << "„" << named->text << "“ steht nicht in ihrem Band";
  }
  for (const auto& level : {std::pair{g.waterBehind, true}, {g.waterFront, false}}) {
    const double z = level.first;
    const bool behind = level.second;
    if (!(z < zBottom) || (behind && z < zTop) ) continue;
    const std::string text = "Wasserstand " + Fixed(z, 2) + " m";
    const Pt line = f->P(g.WallX(z), z);
    const bool named = std::any_of(labels.begin(), labels.end(), [&](const Label& t) {
      if (t.text != text) return false;
      const double x = 0.5 * (t.box.x1 + t.box.x2), mid = 0.5 * (t.box.y1 + t.box.y2);
      return (behind ? x > line.x : x < line.x) &&
             (std::fabs(mid - line.y) <= 2.0 * t.height || ledFrom(t.box, line.y - 0.05, line.y + 0.05));
    });
    EXPECT_TRUE(named) << "„" << text << "“ fehlt " << (behind ? "hinter" : "vor") << " der Wand an ihrer Linie";
  }
}

void CheckSupportNamedAtItsArrow(const Scene2D& scene, const WallResult& res) {
  const DesignCase& c = res.Governing();
  if (!(res.system != 1 && c.equivalentForce > 0.0 && !c.noEquilibrium)) return;
  const std::string text = "C_h,d = " + Fixed(c.equivalentForce, 2) + " kN/m";
  const std::vector<Label> labels = Labels(scene);
  const auto named = std::find_if(labels.begin(), labels.end(), [&](const Label& t) { return t.text == text; });
  ASSERT_NE(named, labels.end()) << "„" << text << "“ fehlt";
  const std::vector<Stroke> arrow = StrokesOf(scene, [](const auto& e) {
    return e.kind == pile::plot::Kind2D::Arrow && e.style.colour == 0x4040C0;
  }, true);
  ASSERT_FALSE(arrow.empty());
  double near = 1e9;
  for (const Stroke& s : arrow) near = std::min(near, StrokeBoxDistance(s, named->box));
  const std::vector<std::vector<Pt>> leaders = Leaders(scene);
  const bool led = std::any_of(leaders.begin(), leaders.end(), [&](const auto& l) { return LeadsTo(l, arrow, named->box); });
  EXPECT_TRUE(near <= 1.6 || led) << "„" << text << "“ steht " << near << " mm von ihrem Pfeil";
}

void CheckNoTextsTouch(const Scene2D& scene) {
  const std::vector<Label> labels = Labels(scene);
  const double blank = 0.7;  // of a blank, at least, between two texts on one line
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) {
      const Box& a = labels[i].box;
      const Box& b = labels[j].box;
      const double across = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
      const double along = Gap(a.x1, a.x2, b.x1, b.x2), apart = Gap(a.y1, a.y2, b.y1, b.y2);
      const bool oneLine = across > 0.25 * std::min(a.y2 - a.y1, b.y2 - b.y1);
      EXPECT_TRUE(oneLine ? along >= blank : std::max(along, apart) >= 0.25)
          << "„" << labels[i].text << "“ berührt „" << labels[j].text << "“";
    }
}

void CheckShortCheckNamesItsToe(const Scene2D& scene, const WallResult& res) {
  const DesignCase& g = res.Governing();
  if (res.berart != 1 || g.longEnough || g.noEquilibrium) return;
  const std::vector<Label> labels = Labels(scene);
  const auto has = [&](const std::string& part) {
    return std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.text.find(part) != std::string::npos; });
  };
  // The toe the check finds in the given length is no t_cal: the report
  // gives the design's.
  EXPECT_FALSE(has("t_cal = " + Fixed(res.tCal, 2) + " m") && !has("Bemessung")) << "der Fußpunkt heißt t_cal";
  EXPECT_TRUE(has("rechnerischer Fußpunkt in der vorhandenen Länge: " + Fixed(res.tCal, 2) + " m"));
  if (res.needed > 0.0) {
    const DesignCase* d = &g;
    for (const DesignCase& c : res.cases)
      if (c.needed > d->needed) d = &c;
    EXPECT_TRUE(has("Bemessung (Lastkombination " + std::to_string(d->number) + "): t_cal = " + Fixed(d->designTCal, 2) + " m"));
  }
}

}  // namespace systempicture
