// Builders of rolled sections, angles, sheet piles and plate chains.
#include "platform/sections/Shapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pile::sections {

namespace {

// NaN and infinity fail isfinite, so once this and NonNegative have passed, the builders' fit
// checks compare finite numbers only.
bool Positive(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v) || !(v > 0)) return false;
  return true;
}

bool NonNegative(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v) || v < 0) return false;
  return true;
}

class OutlineWriter {
 public:
  // The first record gets flag 0 and later ones 1, so one writer yields one contour. ArcTo goes
  // through here for its end point, which keeps two centres from standing in a row; it needs a
  // start point already written.
  void Point(double x, double y) { points_.push_back({x, y, points_.empty() ? 0 : 1, 0}); }
  // An arc about (cx, cy) to (x, y): counter-clockwise when ccw is set.
  void ArcTo(double cx, double cy, bool ccw, double x, double y) {
    points_.push_back({cx, cy, ccw ? 2 : -2, 0});
    Point(x, y);
  }
  std::vector<ZPWdefDrawPt> Take() { return std::move(points_); }

 private:
  std::vector<ZPWdefDrawPt> points_;
};

StandardShape Standard(int type, double hs, double ts, double bo, double to, double bu, double tu) {
  StandardShape s;
  s.type = type;
  s.hs = hs;
  s.ts = ts;
  s.bo = bo;
  s.to = to;
  s.bu = bu;
  s.tu = tu;
  return s;
}

// A chain of plates along the mid-line, as outline, plates and shape.
Shape Chain(const std::vector<std::pair<double, double>>& midline, const std::vector<double>& thickness,
            StandardShape standard) {
  Shape shape;
  shape.outline = ChainOutline(midline, thickness);
  // An empty outline means ChainOutline refused the input. Returning here also protects the loop
  // below, which indexes thickness by segment and relies on the counts having been checked.
  if (shape.outline.empty()) return Shape();
  for (std::size_t i = 0; i + 1 < midline.size(); ++i)
    shape.plates.push_back(
        WallLine(midline[i].first, midline[i].second, midline[i + 1].first, midline[i + 1].second, thickness[i]));
  shape.standard = standard;
  return shape;
}

}  // namespace

ZPWdefWLine WallLine(double y1, double z1, double y2, double z2, double t, double r0, double r1, double r2,
                     double r3) {
  ZPWdefWLine w;
  w.y1 = y1;
  w.z1 = z1;
  w.y2 = y2;
  w.z2 = z2;
  w.t1 = w.t2 = t;
  w.r0 = r0;
  w.r1 = r1;
  w.r2 = r2;
  w.r3 = r3;
  return w;
}

Shape MakeISection(double h, double b, double tw, double tf, double r) {
  // The strict height test leaves a straight piece of web between the fillets, while the width
  // test lets a fillet end exactly at the flange tip. With h 20, b 10, tw 0.56, tf 0.85, r 1.2:
  // 4.1 < 20 and 2.96 <= 10.
  if (!Positive({h, b, tw, tf}) || !NonNegative({r}) || !(2 * tf + 2 * r < h) || !(tw + 2 * r <= b)) return Shape();
  const double yb = -h / 2, yt = h / 2, xb = b / 2, xw = tw / 2;
  OutlineWriter o;
  o.Point(-xb, yb);
  o.Point(xb, yb);
  o.Point(xb, yb + tf);
  if (r > 0) {
    o.Point(xw + r, yb + tf);
    // The contour runs counter-clockwise, but a root fillet is concave with its centre outside the
    // steel, so its quarter arc must turn clockwise. The flag +2 would sweep the other three
    // quarters of the circle.
    o.ArcTo(xw + r, yb + tf + r, false, xw, yb + tf + r);
    o.Point(xw, yt - tf - r);
    o.ArcTo(xw + r, yt - tf - r, false, xw + r, yt - tf);
  } else {
    o.Point(xw, yb + tf);
    o.Point(xw, yt - tf);
  }
  o.Point(xb, yt - tf);
  o.Point(xb, yt);
  o.Point(-xb, yt);
  o.Point(-xb, yt - tf);
  if (r > 0) {
    o.Point(-xw - r, yt - tf);
    o.ArcTo(-xw - r, yt - tf - r, false, -xw, yt - tf - r);
    o.Point(-xw, yb + tf + r);
    o.ArcTo(-xw - r, yb + tf + r, false, -xw - r, yb + tf);
  } else {
    o.Point(-xw, yt - tf);
    o.Point(-xw, yb + tf);
  }
  o.Point(-xb, yb + tf);
  Shape s;
  s.outline = o.Take();
  // The web plate runs between the flange mid-lines, so its length is h - tf, whereas the standard
  // shape below takes the clear height h - 2 * tf. For h 20 and tf 0.85 these are 19.15 and 18.3.
  s.plates = {WallLine(0, yt - tf / 2, 0, yb + tf / 2, tw, r, r, r, r), WallLine(-xb, yt - tf / 2, xb, yt - tf / 2, tf),
              WallLine(-xb, yb + tf / 2, xb, yb + tf / 2, tf)};
  s.standard = Standard(kZpwTypeIShape, h - 2 * tf, tw, b, tf, b, tf);
  return s;
}

Shape MakeChannel(double h, double b, double tw, double tf, double r) {
  if (!Positive({h, b, tw, tf}) || !NonNegative({r}) || !(2 * tf + 2 * r < h) || !(tw + r < b)) return Shape();
  const double yb = -h / 2, yt = h / 2;
  OutlineWriter o;
  o.Point(0, yb);
  o.Point(b, yb);
  o.Point(b, yb + tf);
  if (r > 0) {
    o.Point(tw + r, yb + tf);
    o.ArcTo(tw + r, yb + tf + r, false, tw, yb + tf + r);
    o.Point(tw, yt - tf - r);
    o.ArcTo(tw + r, yt - tf - r, false, tw + r, yt - tf);
  } else {
    o.Point(tw, yb + tf);
    o.Point(tw, yt - tf);
  }
  o.Point(b, yt - tf);
  o.Point(b, yt);
  o.Point(0, yt);
  Shape s;
  s.outline = o.Take();
  // The web has one fillet at each end, on the flange side, hence r only in r0 and r2. The flanges
  // start at the web's mid-line, so all three plates meet at common points.
  s.plates = {WallLine(tw / 2, yt - tf / 2, tw / 2, yb + tf / 2, tw, r, 0, r, 0),
              WallLine(tw / 2, yt - tf / 2, b, yt - tf / 2, tf), WallLine(tw / 2, yb + tf / 2, b, yb + tf / 2, tf)};
  s.standard = Standard(kZpwTypeChannel, h - 2 * tf, tw, b, tf, b, tf);
  return s;
}

Shape MakeAngle(double a, double b, double t, double r1, double r2) {
  if (!Positive({a, b, t}) || !NonNegative({r1, r2}) || !(r2 <= t) || !(t + r1 + r2 < a) || !(t + r1 + r2 < b))
    return Shape();
  OutlineWriter o;
  o.Point(0, 0);
  o.Point(b, 0);
  if (r2 > 0) {
    o.Point(b, t - r2);
    // Toe roundings are convex and turn with the contour, counter-clockwise; the root arc further
    // down is concave and turns against it.
    o.ArcTo(b - r2, t - r2, true, b - r2, t);
  } else {
    o.Point(b, t);
  }
  if (r1 > 0) {
    o.Point(t + r1, t);
    o.ArcTo(t + r1, t + r1, false, t, t + r1);
  } else {
    o.Point(t, t);
  }
  if (r2 > 0) {
    o.Point(t, a - r2);
    o.ArcTo(t - r2, a - r2, true, t - r2, a);
  } else {
    o.Point(t, a);
  }
  o.Point(0, a);
  Shape s;
  s.outline = o.Take();
  // Both legs start at the crossing of the mid-lines. Without radii the plate area equals the
  // outline's: for a = b = 10 and t = 1, 9.5 + 9.5 = 19 = 10 + 9.
  s.plates = {WallLine(t / 2, t / 2, t / 2, a, t, r1, 0, r2, 0), WallLine(t / 2, t / 2, b, t / 2, t, r1, 0, r2, 0)};
  s.standard = Standard(kZpwTypeAngle, a, t, b, t, 0, 0);
  return s;
}

Shape MakeUSheetPile(double b, double h, double t, double s, double f, int piles) {
  if (!Positive({b, h, t, s, f}) || !(f < b) || !(t < h) || (piles != 1 && piles != 2)) return Shape();
  // w is the horizontal run of one web and zb the height of the back's mid-line above the axis.
  // Since h spans the whole wall, a single pile reaches only z = h / 2. For b 60, f 30, h 20, t 1:
  // w = 15, zb = 9.5.
  const double w = (b - f) / 2, zb = (h - t) / 2;
  std::vector<std::pair<double, double>> line{{0, 0}, {w, zb}, {w + f, zb}};
  std::vector<double> thick{s, t};
  if (piles == 1) {
    line.push_back({b, 0});
    thick.push_back(s);
  } else {
    // The webs meeting at the interlock are one straight line.
    line.insert(line.end(), {{b + w, -zb}, {b + w + f, -zb}, {2 * b, 0}});
    // Six points need five plates. The middle s covers both webs at the interlock: from (45, 9.5)
    // to (75, -9.5) in the example above, passing through (60, 0).
    thick.insert(thick.end(), {s, t, s});
  }
  return Chain(line, thick, Standard(kZpwTypeUSheetPile, h, s, b, t, b, t));
}

Shape MakeZSheetPile(double b, double h, double t, double s, double f) {
  // 2 * f < b keeps the web's horizontal run b - 2 * f positive, so the web always leans and never
  // folds back.
  if (!Positive({b, h, t, s, f}) || !(2 * f < b) || !(t < h)) return Shape();
  const double zb = (h - t) / 2;
  return Chain({{0, zb}, {f, zb}, {b - f, -zb}, {b, -zb}}, {t, s, t},
               Standard(kZpwTypeZSheetPile, h, s, b, t, b, t));
}

// Offsets each plate by half its thickness to both sides, joins the offsets at the inner vertices,
// then walks one side forward and the other back. The end vertices get plain perpendicular
// offsets, which makes the square cuts.
std::vector<ZPWdefDrawPt> ChainOutline(const std::vector<std::pair<double, double>>& midline,
                                       const std::vector<double>& thickness) {
  const std::size_t n = midline.size();
  if (n < 2 || thickness.size() != n - 1) return {};
  struct Dir {
    double x, y;
  };
  std::vector<Dir> d(n - 1);
  double tmax = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double dx = midline[i + 1].first - midline[i].first, dy = midline[i + 1].second - midline[i].second;
    const double l = std::hypot(dx, dy);
    if (!std::isfinite(l) || !(l > 0) || !std::isfinite(thickness[i]) || !(thickness[i] > 0)) return {};
    d[i] = {dx / l, dy / l};
    tmax = std::max(tmax, thickness[i]);
  }
  // One side of the chain: the offset lines of neighbouring plates meet in a
  // mitre; where they are (nearly) parallel or the mitre would reach far
  // out, both ends are kept.
  auto side = [&](double sign) {
    std::vector<std::pair<double, double>> pts;
    auto offset = [&](std::size_t seg, std::size_t at) {
      // (-d.y, d.x) is the normal to the left of the direction of travel, so sign +1 gives the
      // left side and -1 the right.
      const double o = sign * thickness[seg] / 2;
      return std::pair{midline[at].first - d[seg].y * o, midline[at].second + d[seg].x * o};
    };
    pts.push_back(offset(0, 0));
    for (std::size_t k = 1; k + 1 < n; ++k) {
      const auto a = offset(k - 1, k), b = offset(k, k);
      // Both directions have unit length, so this is the sine of the turning angle; near zero the
      // offset lines have no usable intersection and the division below must not be reached.
      const double cross = d[k - 1].x * d[k].y - d[k - 1].y * d[k].x;
      bool mitred = false;
      if (std::fabs(cross) > 1e-9) {
        // alpha is the distance from a along the earlier plate to the crossing with the later
        // offset line. Turning from (1, 0) to (0, 1) at (10, 0) with thickness 2, left side: a =
        // (10, 1), b = (9, 0), alpha = -1, corner (9, 1).
        const double alpha = ((b.first - a.first) * d[k].y - (b.second - a.second) * d[k].x) / cross;
        const std::pair p{a.first + alpha * d[k - 1].x, a.second + alpha * d[k - 1].y};
        if (std::hypot(p.first - midline[k].first, p.second - midline[k].second) <= 10 * tmax) {
          pts.push_back(p);
          mitred = true;
        }
      }
      if (!mitred) {
        pts.push_back(a);
        // Plates in line with equal thickness give a and b the same position, and one point is
        // enough; a change of thickness keeps both and forms a step.
        if (std::hypot(b.first - a.first, b.second - a.second) > 0) pts.push_back(b);
      }
    }
    pts.push_back(offset(n - 2, n - 1));
    return pts;
  };
  const auto left = side(1.0), right = side(-1.0);
  std::vector<ZPWdefDrawPt> out;
  for (const auto& p : left) out.push_back({p.first, p.second, out.empty() ? 0 : 1, 0});
  // Going back along the right side closes the ring without repeating the first point. A chain
  // running towards +x comes out clockwise, which is allowed because orientation does not decide
  // what is a hole.
  for (auto it = right.rbegin(); it != right.rend(); ++it) out.push_back({it->first, it->second, 1, 0});
  return out;
}

}  // namespace pile::sections
