// The value diagrams of a result record: along a horizontal axis, along the
// wall, and as a band in 3D. The area between curve and axis is coloured by
// the sign of the values; scale values follow the shared step rule. A record
// whose values do not fill whole points draws nothing.
#include <algorithm>
#include <cmath>

#include "foundation/NumericFunctions.h"
#include "foundation/Routines.h"
#include "platform/base/NumberText.h"
#include "graphics/WallSketches.h"

namespace pile::sketch {
namespace {

// Turns the values of a result record into strips between curve and axis, with marks and texts
// around them. Each of the three drawing functions first passes the record through Usable, then
// reads it as points through Points. The record is also changed: DrawDiagram rebuilds the marks
// and may set the text height, while DrawWallDiagram may replace the scale and extends the range.
// The wall diagram uses marks and text height as it finds them, so what it shows can depend on an
// earlier DrawDiagram of the same record.
constexpr int kPositive = 0xFFDAB5;
constexpr int kNegativeHorizontal = 0x5A5AFF;
constexpr int kNegativeWall = 0x404040;
constexpr int kGrey = 0xC0C0C0;
constexpr size_t kMaxPoints = 1000000;

// The decimals a record's values are drawn with.
int Digits(int digits) { return std::clamp(digits, 0, 10); }

// The points of a record, or none when its values do not fill whole points.
struct Points {
  int width = 0;
  size_t count = 0;
  // Borrowed from the record, so the record must outlive this view and its values must not be
  // resized meanwhile.
  const std::vector<float>* values = nullptr;
  // Each point is its x followed by width - 1 values. With width 3, point 2 has x at index 6 and
  // its second value at index 8.
  float X(size_t i) const { return (*values)[i * width]; }
  float V(size_t i, int k = 1) const { return (*values)[i * width + k]; }
};

bool Usable(const CBaseData::CResult& r, Points* p) {
  p->width = CBaseData::CResult::Width(r.m_nType);
  p->values = &r.m_Values;
  // The width is tested first, as the remainder by zero would be undefined. Seven floats at width
  // 3 are refused.
  if (p->width <= 0 || r.m_Values.empty() || r.m_Values.size() % static_cast<size_t>(p->width) != 0) return false;
  // Points beyond the limit are dropped from the end.
  p->count = std::min(r.m_Values.size() / static_cast<size_t>(p->width), kMaxPoints);
  return true;
}

void Polygon(CPlotCanvas2D* c, int colour, std::initializer_list<XY> points) {
  std::vector<double> x, y;
  for (const XY& p : points) x.push_back(p.x), y.push_back(p.y);
  c->SetDrawStyle(colour, 0, 0, 0);
  c->DrawPolygon(static_cast<int>(x.size()), x.data(), y.data());
}

void Line(CPlotCanvas2D* c, int colour, XY a, XY b) {
  c->SetDrawStyle(colour, 0, 3, 0);
  c->DrawLine(a.x, a.y, b.x, b.y);
}

}  // namespace

void DrawDiagram(CBaseData::CResult& r, CPlotCanvas2D* canvas) {
  Points p;
  if (!canvas || !Usable(r, &p)) return;
  // The maximum lies at -m_fOffset and smaller values lie below it for a positive scale. With
  // maximum 10, scale 2 and offset 5, the value 10 gives -5 and 4 gives -17.
  const auto Y = [&](double v) { return -((r.m_fMax - v) * r.m_fScale + r.m_fOffset); };
  std::vector<double> scale;
  if (r.m_nMinTicks >= 1) {
    if (r.m_nDigits < 1) {
      const double from = std::trunc(r.m_fMin + 0.5), to = std::trunc(r.m_fMax + 0.5);
      // Whole steps with the upper end left out: 0 to 3 gives 0, 1 and 2. The size limit also ends
      // the loop when v is so large that adding 1 no longer changes it.
      for (double v = from; v < to && scale.size() <= 10000; v += 1.0) scale.push_back(v);
    } else {
      CBaseData::ComputeAxisSteps(r.m_fMin, r.m_fMax, r.m_nMinTicks, &scale);
      std::erase_if(scale, [&](double v) { return v < r.m_fMin || v > r.m_fMax; });
    }
  }
  // Rebuilt on each call, so marks entered by hand are lost. m_Poi may be shorter than the list of
  // points.
  r.m_MarkX.clear();
  for (size_t i = 0; i < p.count && i < r.m_Poi.size(); ++i)
    if (r.m_Poi[i] != 0) r.m_MarkX.push_back(p.X(i));
  // The strips stand on zero when the range contains it, otherwise on the end nearer to zero: 5 to
  // 20 gives 5, and -20 to -5 gives -5.
  const double axis = (r.m_fMin <= 0.f && r.m_fMax >= 0.f) ? 0.0 : (std::abs(r.m_fMin) < std::abs(r.m_fMax) ? r.m_fMin : r.m_fMax);
  const double xmin = p.X(0), xmax = p.X(p.count - 1);
  // The text height first: the labels of type 3 use it.
  double extent = r.m_fLayoutBottom - r.m_fLayoutTop;
  // Negated so that a NaN layout height, like a zero one, falls back to the larger extent of the
  // data.
  if (!(std::abs(extent) > 0.0)) extent = std::max(std::abs(xmax - xmin), std::abs(Y(r.m_fMax) - Y(r.m_fMin)));
  if (!r.m_bFixedTextHeight) r.m_fTextHeight = static_cast<float>(std::abs(extent) / 48.0);
  // Drawing falls back to 1 for an unusable height, but the record keeps its own value.
  const double th = std::isfinite(r.m_fTextHeight) && r.m_fTextHeight > 0.f ? r.m_fTextHeight : 1.0;
  if (r.m_nType == 0 || r.m_nType == 2) {
    for (size_t i = 0; i + 1 < p.count; ++i) {
      const XY a{p.X(i), Y(p.V(i))}, b{p.X(i + 1), Y(p.V(i + 1))};
      if (r.m_nType == 0) {
        // One colour per strip, chosen by the mean of its ends: a strip from -1 to 3 has mean 1
        // and is wholly in the positive colour.
        const double mean = (p.V(i) + p.V(i + 1)) / 2.0;
        Polygon(canvas, mean > 0.0 ? kPositive : kNegativeHorizontal, {a, b, {b.x, Y(axis)}, {a.x, Y(axis)}});
        Line(canvas, 0, a, b);
      } else {
        const XY c{p.X(i + 1), Y(p.V(i + 1, 2))}, d{p.X(i), Y(p.V(i, 2))};
        // Forward along the first curve and back along the second; the order a, b, d, c would make
        // the outline cross itself.
        Polygon(canvas, kPositive, {a, b, c, d});
        Line(canvas, 0, a, b);
        Line(canvas, 0, d, c);
      }
    }
  } else if (r.m_nType == 3) {
    // Bars are a fortieth of the x range wide: a range of 160 gives half = 2 and a width of 4.
    const double half = std::abs(xmax - xmin) / 80.0;
    const double side = r.m_dMirror == 0.0 ? 1.0 : -1.0;
    for (size_t i = 0; i < p.count; ++i) {
      const double v1 = p.V(i, 1), v2 = p.V(i, 2), x = p.X(i);
      // A point with both values practically zero gets neither bar nor label.
      if (std::abs(v1) <= 1e-4 && std::abs(v2) <= 1e-4) continue;
      for (double v : {v1, v2}) {
        Polygon(canvas, v > 0.0 ? kPositive : kNegativeHorizontal,
                {{x - half, Y(0)}, {x + half, Y(0)}, {x + half, Y(v)}, {x - half, Y(v)}});
        canvas->SetDrawStyle(0, 0, 3, 0);
        const double xs[4] = {x - half, x + half, x + half, x - half}, ys[4] = {Y(0), Y(0), Y(v), Y(v)};
        canvas->DrawPolygon(4, xs, ys);
      }
      auto label = [&](double v, const std::string& text) {
        canvas->SetDrawStyle(0, 0, 3, 0);
        canvas->DrawLabel(x, Y(v), x + side * 4.0 * half, Y(v) + th, side > 0 ? 0.0 : 180.0, th, text);
      };
      // Nearly equal values share one label. Otherwise the first value is called Max and the
      // second Min without comparing them, so the record must hold them in that order.
      if (std::abs(v1 - v2) > 1e-4) {
        label(v1, "Max=" + FixedText(v1, Digits(r.m_nDigits)) + " " + r.m_strUnit);
        label(v2, "Min=" + FixedText(v2, Digits(r.m_nDigits)) + " " + r.m_strUnit);
      } else {
        label(v1, FixedText(v1, Digits(r.m_nDigits)) + " " + r.m_strUnit);
      }
    }
  }
  for (float x : r.m_MarkX) Line(canvas, kGrey, {x, Y(r.m_fMin)}, {x, Y(r.m_fMax)});
  for (double v : scale) {
    Line(canvas, kGrey, {xmin, Y(v)}, {xmax, Y(v)});
    canvas->SetDrawStyle(0, 0, 3, 0);
    const std::string text = FixedText(r.m_bAbsolut ? std::abs(v) : v, Digits(r.m_nDigits));
    // The measured width is subtracted so that the texts end half a text height before the
    // diagram, whatever their length.
    canvas->DrawText(xmin - canvas->GetTextWidth(th, text) - th / 2.0, Y(v) - th / 2.0, 0, th, text);
  }
  if (r.m_bShowTitle) {
    const std::string caption = r.m_strTitle + (r.m_strUnit.empty() ? "" : " (" + r.m_strUnit + ")");
    canvas->SetDrawStyle(0, 0, 3, 0);
    canvas->DrawText((xmin + xmax - canvas->GetTextWidth(th, caption)) / 2.0, Y(r.m_fMin) - 2.5 * th, 0, th, caption);
  }
}

void DrawWallDiagram(CBaseData::CResult& r, CPlotCanvas2D* canvas, bool /*flag*/, bool extraLine) {
  Points p;
  if (!canvas || !Usable(r, &p) || r.m_nType != 0) return;
  std::vector<float> values(p.count);
  bool visible = false;
  for (size_t i = 0; i < p.count; ++i) values[i] = p.V(i), visible = visible || std::abs(values[i]) > 1e-5f;
  // Only the copy is raised, not the record. The mark texts read the copy too, but at three
  // decimals 0.0001 still prints as 0.000.
  if (!visible) std::fill(values.begin(), values.end(), 1e-4f);
  // Written back to the record, so later drawings use the new scale as well.
  if (std::abs(r.m_fScale) < 1e-8f) r.m_fScale = 1.0f;
  const double a = DegToRad(r.m_dLayoutA);
  // u runs along the wall and n across it. At angle 0, u is (0, -1) and n is (1, 0): with the
  // origin at (0, 0), scale 1 and no mirroring, s = 3 and v = 2 give the point (2, -3).
  const XY u{std::sin(a), -std::cos(a)}, n{std::cos(a), std::sin(a)};
  const XY origin{r.m_dLayout, r.m_fLayoutTop};
  const double side = r.m_dMirror == 0.0 ? 1.0 : -1.0;
  const auto axisAt = [&](double s) { return XY{origin.x + u.x * s, origin.y + u.y * s}; };
  const auto curveAt = [&](double s, double v) {
    const XY q = axisAt(s);
    const double d = side * v * r.m_fScale;
    return XY{q.x + n.x * d, q.y + n.y * d};
  };
  double th = r.m_fTextHeight > 0.f ? r.m_fTextHeight : std::abs(p.X(p.count - 1) - p.X(0)) / 48.0;
  // Reached when no height is given and the first and last x coincide, as with a single point.
  if (!(th > 0.0)) th = 1.0;
  for (size_t i = 0; i < p.count; ++i) {
    const XY c = curveAt(p.X(i), values[i]);
    // Has to follow the correction of the scale, on which the x of the curve points depends.
    r.ExtendRange(static_cast<float>(c.x));
  }
  const double symbol = r.m_dLayoutB > 0.0 ? r.m_dLayoutB : th / 2.0;
  for (size_t i = 0; i < r.m_LabelBoxesA.size() && i < r.m_LabelBoxesB.size(); ++i) {
    // The two lists are read in pairs: A holds the position along the wall, B the kind of mark,
    // cut to a whole number. Kind 0 draws nothing.
    const int kind = static_cast<int>(r.m_LabelBoxesB[i]);
    if (kind == 0) continue;
    const XY at = axisAt(r.m_LabelBoxesA[i]);
    DrawDirectedMark(canvas, at.x, at.y, symbol, kind, 270.0);
  }
  for (size_t i = 0; i + 1 < p.count; ++i) {
    const double mean = (values[i] + values[i + 1]) / 2.0;
    const XY a0 = axisAt(p.X(i)), a1 = axisAt(p.X(i + 1));
    const XY c0 = curveAt(p.X(i), values[i]), c1 = curveAt(p.X(i + 1), values[i + 1]);
    Polygon(canvas, mean > 0.0 ? kPositive : kNegativeWall, {a0, a1, c1, c0});
    Line(canvas, 0, c0, c1);
  }
  const XY top = axisAt(p.X(0)), bottom = axisAt(p.X(p.count - 1));
  Line(canvas, 0, top, bottom);
  // This line starts at the first point and runs four text heights away from the wall.
  if (extraLine) Line(canvas, 0xFFFFFF, top, axisAt(p.X(0) - 4.0 * th));
  if (r.m_nLayout[0]) {
    for (int k = 0; k <= 4; ++k) {
      // Five lines parallel to the wall at the quarters of the range: 0 to 8 gives 0, 2, 4, 6 and
      // 8.
      const double v = r.m_fMin + (r.m_fMax - r.m_fMin) * k / 4.0;
      const XY a0 = curveAt(p.X(0), v), a1 = curveAt(p.X(p.count - 1), v);
      Line(canvas, kGrey, a0, a1);
      canvas->SetDrawStyle(0, 0, 3, 0);
      canvas->DrawText(a1.x, a1.y - 1.5 * th, 0, th, FixedText(v, 3));
    }
  }
  canvas->SetDrawStyle(0, 0, 3, 0);
  for (float x : r.m_MarkX) {
    size_t best = 0;
    // The strict comparison keeps the earlier point on a tie: for points at 0 and 2, a mark at 1
    // takes the value at 0.
    for (size_t i = 0; i < p.count; ++i)
      if (std::abs(p.X(i) - x) < std::abs(p.X(best) - x)) best = i;
    const XY c = curveAt(p.X(best), values[best]);
    // The value stands outside the curve, on the side it points to.
    const std::string text = FixedText(values[best], 3) + " " + r.m_strUnit;
    // Only the sign counts: a curve lying left of the axis gets its text on the left, moved by the
    // full text width.
    const double outward = side * values[best] * r.m_fScale * n.x;
    const double x0 = outward < 0.0 ? c.x - canvas->GetTextWidth(th, text) - th / 2.0 : c.x + th / 2.0;
    canvas->DrawText(x0, c.y, 0, th, text);
    const XY a0 = axisAt(x);
    // Prints the mark's own position, not that of the nearest point, on the side of the axis
    // opposite to positive values for a positive scale.
    canvas->DrawText(a0.x - side * th / 2.0, a0.y, 90, th, FixedText(x, 2));
  }
  const std::string caption = r.m_strTitle + (r.m_strUnit.empty() ? "" : " (" + r.m_strUnit + ")");
  canvas->DrawText(bottom.x - canvas->GetTextWidth(th, caption) / 2.0, bottom.y - 2.5 * th, 0, th, caption);
}

void DrawDiagram3D(CBaseData::CResult& r, CPlotCanvas3D* canvas) {
  Points p;
  if (!canvas || !Usable(r, &p) || r.m_nType != 0) return;
  const float o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  canvas->DrawQuad(o, ex, ey, ez, 1);
  for (size_t i = 0; i + 1 < p.count; ++i) {
    const float x0 = p.X(i), x1 = p.X(i + 1);
    const float v0 = p.V(i) * r.m_fScale, v1 = p.V(i + 1) * r.m_fScale;
    // Taken from the unscaled values, so a negative scale flips the band but not its colour.
    const float mean = (p.V(i) + p.V(i + 1)) / 2.0f;
    // Set anew for each strip, because the curve segment below changes the style.
    canvas->SetDrawStyle(mean > 0.f ? 0xFF0000 : 0x0000FF, 1, "", 0, 0.f);
    // Corners as x, y, z in the plane z = 0, out along the axis and back along the curve.
    const float quad[12] = {x0, 0, 0, x1, 0, 0, x1, v1, 0, x0, v0, 0};
    canvas->DrawPolygon(4, quad, 1);
    canvas->SetDrawStyle(0, 1, "", 0, 0.f);
    const float segment[6] = {x0, v0, 0, x1, v1, 0};
    canvas->DrawPolyline(2, segment);
  }
}

}  // namespace pile::sketch
