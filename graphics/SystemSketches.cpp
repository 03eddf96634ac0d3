// The wall's system sketches: the 2D sketch, the 3D view and the anchor
// sketch, all drawn from the geometry record and its layout.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/NumericFunctions.h"
#include "host/PileData.h"
#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "foundation/Routines.h"
#include "foundation/Settings.h"
#include "graphics/SketchPainter.h"
#include "graphics/SketchRecords.h"
#include "platform/plot/Scene3D.h"
#include "platform/translate/TXL.h"
#include "graphics/WallSketches.h"

namespace pile::sketch {
namespace {

constexpr int kWhite = 0xFFFFFF;

// The text itself is what gets looked up, so changing a literal passed in here also changes its
// key.
std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileDraft", text); }

struct Records {
  SketchGeometry g;
  SketchLayout l;
};

// The records of the position's current inputs. The layout of the last
// geometry is kept: placing the labels of a thousand loads takes longer
// than a frame, and the preview draws the same inputs again on every page
// change, the 2D sketch and the 3D view each. Sketches are drawn on the
// user-interface thread alone.
std::shared_ptr<const Records> Build(const CPileData& data) {
  // Callers share ownership of the records, so replacing the kept ones here leaves those still in
  // use alive.
  static std::shared_ptr<const Records> last;
  auto r = std::make_shared<Records>();
  BuildSketchGeometry(data, &r->g);
  // Equal geometry gives back the very same object, not an equal one. LastDrawing::Repeats
  // compares the pointers, so returning r here would force a full redraw every time.
  if (last && last->g == r->g) return last;
  BuildSketchLayout(&r->l, r->g);
  last = std::move(r);
  return last;
}

// What a drawing of a system sketch reads besides its records: the sketch
// options (without the picture names, which nothing draws), the support
// system, the menu's switches, the canvas's size (the view and the text
// height fit it), the 3D ground. A drawing of the same records with the
// same inputs into a canvas that nothing changed since is that drawing.
struct DrawingInputs {
  SketchOptions options;
  int system = 0;
  std::array<bool, pile::SketchMenuFlags::kCount> menu{};
  int width = 0, height = 0;
  std::uint32_t background = 0;
  // Filled in by DrawSystem2D and left empty by DrawSystem3D. It holds the translated text, so a
  // title that comes out differently counts as a change.
  std::string title;
  // Compares member by member, so a new member takes part without further code once it is filled.
  bool operator==(const DrawingInputs&) const = default;
};

DrawingInputs InputsOf(const CPileData& data, int width, int height) {
  DrawingInputs in{data.m_SketchOptions, data.system, data.GetSketchMenuFlags().switches, width, height,
                   g_Color3DBackground, {}};
  // Cleared in the copy, not in the data, so that choosing another picture does not count as a
  // change.
  in.options.skizze2d_datei.clear();
  in.options.skizze3d_datei.clear();
  return in;
}

struct LastDrawing {
  // Holding the records keeps their address from being reused, which makes comparing pointers in
  // Repeats reliable. It starts out null while Build returns an object, so the first drawing is
  // not taken for a repeat.
  std::shared_ptr<const Records> records;
  DrawingInputs inputs;
  std::uint64_t revision = 0;  // the canvas's scene right after the drawing

  bool Repeats(const std::shared_ptr<const Records>& r, const DrawingInputs& in, std::uint64_t now) const {
    return records == r && inputs == in && revision == now;
  }
};

// The invisible frame every 2D sketch starts with: fitted view, text height
// from the box, the frame line that fixes the smallest extent.
double BeginFrame(CSketchPainter& painter, CPlotCanvas2D* canvas, XY lo, XY hi, double percent) {
  painter.InitStyles();
  const double th = painter.BeginSketch(canvas, lo, hi, percent, nullptr, true, true);
  // The parameter is a copy, so the caller's extent stays as it is. The frame grows by one text
  // height, which is known only once BeginSketch has returned it.
  hi.y += th;
  painter.DrawColoredLine(canvas, lo, hi, kWhite);
  canvas->SetAutoScale(1);
  canvas->DrawDimension(lo.x, lo.y, lo.x, lo.y, 0, 0, 0, 0, " ", 2, 0, 0);
  return th;
}

// The order of the indices becomes the order of the contour. They are not checked, so each must
// exist in the layout's P.
XYVector Points(const SketchLayout& l, std::initializer_list<int> indices) {
  XYVector v;
  for (int i : indices) v.push_back(l.P[static_cast<size_t>(i)]);
  return v;
}

// Ten points, or twelve with a berm, which puts 12 and 13 between 11 and 10. DrawSystem3D repeats
// this order as a list of numbers, so both must change together.
XYVector SoilOutline(const SketchGeometry& g, const SketchLayout& l) {
  XYVector v = Points(l, {2, 3, 14, 5, 6, 7, 8, 11});
  if (g.withBerm) v.push_back(l.P[12]), v.push_back(l.P[13]);
  v.push_back(l.P[10]);
  v.push_back(l.P[9]);
  return v;
}

// With a berm and betaG above betaB the area has five corners and follows the berm's points 13 and
// 12; otherwise it is the triangle 8, 9, 11.
XYVector Wedge(const SketchGeometry& g, const SketchLayout& l) {
  if (g.withBerm && g.betaG > g.betaB) return Points(l, {8, 9, 10, 13, 12});
  return Points(l, {8, 9, 11});
}

// Moving the ends of a straight run outwards can carry a point of the run
// past its neighbour, so that the outline turns back on itself: such a
// spike has no area, and a polygon with one is refused, so it goes.
XYVector WithoutSpikes(XYVector v) {
  for (size_t i = 0; v.size() > 3 && i < v.size();) {
    const XY a = v[(i + v.size() - 1) % v.size()], p = v[i], b = v[(i + 1) % v.size()];
    const double cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    const double along = (p.x - a.x) * (b.x - p.x) + (p.y - a.y) * (b.y - p.y);
    // For a = (0,0), p = (4,0) and b = (3,0) the cross product is 0 and along is 4 * -1 = -4, so p
    // goes. A doubled point gives along = 0 and stays, as does a point in the middle of a straight
    // run, where along is positive.
    if (cross == 0.0 && along < 0.0) {
      v.erase(v.begin() + static_cast<long>(i));
      // The point before has a new neighbour and may now be a spike itself, so it is tested again.
      // Each step back costs a point, so the loop still ends.
      i = i > 0 ? i - 1 : 0;
    } else {
      ++i;
    }
  }
  return v;
}

// Dividing by 100 for a text in metres makes the layout's unit the centimetre: a span of 250 is
// shown as 2.5 m.
std::string LayerText(const XYPair& segment) { return FormatDouble(SpanOf(segment.p1.y, segment.p2.y) / 100.0, 2) + " m"; }

XYZ At(XY p, double z) { return MakeXYZ(p.x, p.y, z); }

XY Mid(XY a, XY b) { return XY{MidOf(a.x, b.x), MidOf(a.y, b.y)}; }

}  // namespace

// Draws soil, layers, anchor, wall, water, dimensions and loads one over the other, so the order
// of the blocks decides what covers what. A repeat of the last drawing is recognised first and
// skips all of them.
void DrawSystem2D(CPileData& data, CPlotCanvas2D* canvas) {
  const std::shared_ptr<const Records> records = Build(data);
  // Build runs before this test, so a call without a canvas still refreshes the kept records.
  if (!canvas) return;
  const SketchGeometry& g = records->g;
  const SketchLayout& l = records->l;
  const SketchOptions& o = data.m_SketchOptions;
  static const char* const kSuffix[4] = {" (unverankert, voll eingespannt)", " (einmal verankert, frei aufgelagert)",
                                         " (einmal verankert, teilweise eingespannt)",
                                         " (einmal verankert, voll eingespannt)"};
  std::string title = Tr("Pilewall");
  // A support system outside 0 to 3 has no suffix and keeps the plain title.
  if (data.system >= 0 && data.system <= 3) title += Tr(kSuffix[data.system]);
  int width = 0, height = 0;
  canvas->GetClientSize(&width, &height);
  DrawingInputs inputs = InputsOf(data, width, height);
  inputs.title = title;
  CSketchPainter painter;
  // The 3D view keeps its own, so drawing one sketch does not make the other forget.
  static LastDrawing last;
  if (last.Repeats(records, inputs, canvas->Scene().Revision())) {
    // What the drawing does besides: the view reset, shown at once.
    canvas->SetViewWindow(0, 0, 0, 0);
    painter.EndSketch(canvas);
    return;
  }
  BeginFrame(painter, canvas, l.extentLow, l.extentHigh, o.schriftgrad2d * 4.0);
  BuildSketchMenu2D(canvas, data.GetSketchMenuFlags());
  painter.DrawTitle(canvas, title, 36, false, 25);

  painter.SetStyle(canvas, 0x808080, 0, g.soilColor, o.erdreich2d == 1 ? 0 : 3);
  painter.DrawPolygon(canvas, SoilOutline(g, l));
  if (g.withBerm) {
    painter.SetColor(canvas, 0xC0C0C0, 2);
    painter.DrawLine(canvas, l.P[10].x, l.P[10].y, l.P[11].x, l.P[11].y);
  }
  const int layerFill = o.schichten2d == 1 ? 0 : 3;
  painter.SetStyle(canvas, 0x808080, 0, g.layerColors[0], layerFill);
  painter.DrawPolygon(canvas, Wedge(g, l));
  for (size_t i = 0; i < l.soilPolygons.size(); ++i) {
    // With more polygons than colours the colours start over: given 5 of them, polygon 5 gets
    // colour 0 again. The modulo needs at least one colour.
    painter.SetStyle(canvas, 0x808080, 0, g.layerColors[i % g.layerColors.size()], layerFill);
    painter.DrawPolygon(canvas, l.soilPolygons[i]);
  }
  painter.SetStyle(canvas, 0, 4, 0, 2);
  painter.DrawPolygon(canvas, Points(l, {5, 14, 16, 15}));
  painter.DrawPolygon(canvas, Points(l, {9, 10, 13, 12, 20, 19, 18, 17}));
  if (data.system != 0) {
    painter.SetStyle(canvas, 0, 0, 0x808080, 0);
    painter.DrawPolygon(canvas, Points(l, {21, 22, 23, 24}));
    // The style stays in force between calls, so without a plate the second part keeps the grey of
    // the first.
    if (g.plateAnchor) painter.SetStyle(canvas, 0, 0, g.wallColor, 0);
    painter.DrawPolygon(canvas, Points(l, {26, 27, 30, 29}));
  }
  painter.SetStyle(canvas, 0, 0, g.wallColor, 0);
  painter.DrawPolygon(canvas, Points(l, {1, 2, 3, 4}));
  if (o.grundwasser2d) {
    painter.SetStyle(canvas, g.waterColor, 4, g.waterColor, 1);
    painter.DrawPolygon(canvas, l.waterPolygon);
    painter.SetLineType(canvas, 0);
    // Draws an open run over the first six points at most, thus up to five edges, and leaves out
    // the closing one. Writing i + 1 < size() rather than i < size() - 1 keeps an empty polygon
    // from wrapping round to a huge count.
    for (size_t i = 0; i + 1 < 6 && i + 1 < l.waterPolygon.size(); ++i)
      painter.DrawLine(canvas, l.waterPolygon[i].x, l.waterPolygon[i].y, l.waterPolygon[i + 1].x,
                       l.waterPolygon[i + 1].y);
  }
  // The soil polygon's border also runs along 7, 6 and 5. These white strokes cover it there, so
  // they have to come after the polygon.
  painter.SetColor(canvas, kWhite, 1);
  for (auto [a, b] : {std::pair{12, 7}, {7, 6}, {6, 5}})
    painter.DrawLine(canvas, l.P[a].x, l.P[a].y, l.P[b].x, l.P[b].y);

  if (o.bemassung2d) {
    const struct {
      int a, b, label, id;
    } dims[] = {{31, 32, 0, 1}, {33, 34, 1, 2}, {35, 36, 2, 3}, {37, 38, 3, 4}, {39, 40, 4, 5}, {41, 42, 5, 6}};
    for (const auto& d : dims)
      painter.DrawDimensionAuto(canvas, l.P[d.a].x, l.P[d.a].y, l.P[d.b].x, l.P[d.b].y, g.labels[d.label], d.id, 0,
                                0);
    for (size_t i = 0; i < l.layerSegments.size(); ++i) {
      const XYPair& s = l.layerSegments[i];
      // Ids from 0x1000 keep the layers apart from the fixed dimensions 1 to 6: the third layer
      // gets 4098.
      painter.DrawDimension(canvas, s.p1.x, s.p1.y, s.p2.x, s.p2.y, 0, -0.001,
                            std::string(17, ' ') + LayerText(s), 0x1000 + static_cast<int>(i), 0, 0);
    }
  }
  if (o.lasten2d) {
    for (const SketchLabel& label : l.labels) {
      // Equal ends mean a load at one point. The test is exact, so ends that differ by a rounding
      // error are drawn as a line load.
      if (label.p1.x == label.p2.x && label.p1.y == label.p2.y)
        painter.DrawPointLoad(canvas, label.p1, g.largestLoad, g.loadSize, label.value, label.direction, label.id,
                              label.text, 25, false, 0x20);
      else
        painter.DrawLineLoad(canvas, label.p1, label.p2, g.largestLoad, g.loadSize, label.value, label.value, 0,
                             label.id, label.text, "", -1);
    }
  }
  painter.EndSketch(canvas);
  // The revision is read after EndSketch so that it covers everything drawn here; a number taken
  // earlier would not match on the next call. The inputs are moved away and must not be used
  // below.
  last = LastDrawing{records, std::move(inputs), canvas->Scene().Revision()};
}

void DrawSystem3D(CPileData& data, CPlotCanvas3D* canvas, const CPlotCanvas2D* sizeOf2D) {
  const std::shared_ptr<const Records> records = Build(data);
  if (!canvas) return;
  const SketchGeometry& g = records->g;
  const SketchLayout& l = records->l;
  const SketchOptions& o = data.m_SketchOptions;
  const auto& P = l.P;
  int w = 0, h = 0;
  // A 2D canvas, if given, supplies the size the text height is fitted to, in place of the 3D
  // canvas's own.
  if (sizeOf2D)
    sizeOf2D->GetClientSize(&w, &h);
  else
    canvas->GetClientSize(&w, &h);
  DrawingInputs inputs = InputsOf(data, w, h);
  CSketchPainter painter;
  static LastDrawing last;
  if (last.Repeats(records, inputs, canvas->Scene().Revision())) {
    painter.Redraw3D(canvas);  // what the drawing ends with: shown at once
    return;
  }
  painter.InitStyles();
  const double th = CSketchPainter::FittedTextHeight(l.extentLow, l.extentHigh, o.schriftgrad3d * 4.0, w, h);
  painter.SetTextSize3D(canvas, static_cast<float>(th), 16);
  painter.SetViewOptions3D(canvas, false, true, true);
  painter.SetBackColor3D(canvas, static_cast<int>(g_Color3DBackground));
  BuildSketchMenu3D(canvas, data.GetSketchMenuFlags());

  const double e = g.e, S = 0.75 * g.L;
  // Depth runs from 0 at the front to negative values. With e = 10 and L = 400, S is 300: the soil
  // body reaches from -20 to -300, the layers from -10 to -310, wall and water from 0 to -320, and
  // the anchor lies in the middle at -160. The end faces of soil, layers and wall thus stay one e
  // apart.
  const double z0 = 0.0, za = -e, zc = -2 * e, zb = -S, zd = -e - S, ze = -2 * e - S, zm = ze / 2.0, zs = g.k;

  {
    XYVector contour = SoilOutline(g, l);
    // Gives each outline point, by its number, the direction it moves in steps of e: with e = 10,
    // point 6 moves by (10, 10) and point 9 by (10, -10). Entries 12 and 13 are used with a berm
    // only.
    static const std::pair<int, XY> kShift[] = {{2, {1, -1}},  {3, {-1, -1}}, {14, {-1, -1}}, {5, {1, -1}},
                                                {6, {1, 1}},   {7, {-1, 1}},  {8, {-1, -1}},  {11, {-1, -1}},
                                                {12, {-1, -1}}, {13, {-1, -1}}, {10, {-1, -1}}, {9, {1, -1}}};
    // Must list the points exactly as SoilOutline does, because contour[i] is taken to be point
    // order[i]; a mismatch would shift the wrong corners.
    const std::vector<int> order = g.withBerm ? std::vector<int>{2, 3, 14, 5, 6, 7, 8, 11, 12, 13, 10, 9}
                                              : std::vector<int>{2, 3, 14, 5, 6, 7, 8, 11, 10, 9};
    for (size_t i = 0; i < order.size(); ++i)
      for (const auto& [point, shift] : kShift)
        if (point == order[i]) contour[i].x += shift.x * e, contour[i].y += shift.y * e;
    CPolyField body(canvas, g.soilColor3D, true);
    // The shift above is what creates the spikes, so they can be removed only after it.
    body.AddSweep(MakeXYZ(0, 0, zc), MakeXYZ(0, 0, zb), WithoutSpikes(contour));
    body.Draw(nullptr, o.erdreich3d == 0, false);
  }
  if (g.withBerm) {
    painter.SetColor3D(canvas, 0xC0C0C0, false);
    painter.DrawPolyline3D(canvas, {At(P[10], zb), At(P[11], zb), At(P[11], zc), At(P[10], zc)}, true);
  }
  painter.SetColor3D(canvas, g.layerColors[0], false);
  if (o.schichten3d == 1) painter.ExtrudeContour3D(canvas, Wedge(g, l), za, zd);
  for (size_t i = 0; i < l.soilPolygons.size(); ++i) {
    CPolyField layer(canvas, g.layerColors3D[i % g.layerColors3D.size()], true);
    layer.AddSweep(MakeXYZ(0, 0, za), MakeXYZ(0, 0, zd), l.soilPolygons[i]);
    layer.Draw(nullptr, o.schichten3d == 0, false);
  }
  if (g.anchored) {
    CPolyField rod(canvas, g.lightGrey, true);
    rod.AddSweep(At(Mid(P[21], P[24]), zm), At(Mid(P[22], P[23]), zm), MakeCircleXYVector(g.A1 / 2.0, 12));
    CPolyField body(canvas, g.plateAnchor ? g.wallColor : g.lightGrey, true);
    if (g.anchor) {
      // Both shapes reach A3 beyond the rod on either side: with A1 = 4 and A3 = 10 the plate is
      // 24 high and the round body has a radius of 12.
      const XYVector end = g.plateAnchor ? MakeRectXYVector(0, 0, g.plateWidth, 2 * g.A3 + g.A1)
                                         : MakeCircleXYVector(g.A1 / 2.0 + g.A3, 48);
      body.AddSweep(At(Mid(P[26], P[29]), zm), At(Mid(P[27], P[30]), zm), end);
    }
    rod.Draw(nullptr, false, false);
    body.Draw(nullptr, false, false);
    // The rod's axis as a line, as the 2D sketch outlines it: a tendon
    // without a diameter makes a tube of no thickness, and a thin one is
    // lost in the picture.
    painter.SetColor3D(canvas, 0x000000, false);
    painter.DrawPolyline3D(canvas, {At(Mid(P[21], P[24]), zm), At(Mid(P[22], P[23]), zm)}, true);
  }
  {
    CPolyField wall(canvas, g.wallShade, true);
    wall.AddSweep(MakeXYZ(0, 0, z0), MakeXYZ(0, 0, ze), Points(l, {1, 2, 3, 4}));
    wall.Draw(nullptr, false, false);
  }
  if (o.grundwasser3d) {
    CPolyField water(canvas, g.waterColor3D, true);
    water.AddSweep(MakeXYZ(0, 0, z0), MakeXYZ(0, 0, ze), l.waterPolygon);
    water.Draw(nullptr, false, false);
  }
  if (o.bemassung3d) {
    // The point pairs and labels are those of the 2D sketch, so a change to one table belongs in
    // the other too.
    const int dims[6][3] = {{31, 32, 0}, {33, 34, 1}, {35, 36, 2}, {37, 38, 3}, {39, 40, 4}, {41, 42, 5}};
    for (const auto& d : dims) painter.DrawDimension3D(canvas, At(P[d[0]], zs), At(P[d[1]], zs), g.labels[d[2]]);
    for (const XYPair& s : l.layerSegments) painter.DrawDimension3D(canvas, At(s.p1, zs), At(s.p2, zs), LayerText(s));
    if (g.plateAnchor) {
      const double b = g.plateWidth;
      painter.DrawDimension3D(canvas, At(P[59], zm + b / 2), At(P[60], zm + b / 2), g.labels[9]);
      // Runs along the depth as well, from half a plate width in front of the anchor's axis to
      // half a width behind it.
      painter.DrawDimension3D(canvas, At(P[61], zm + b / 2), At(P[62], zm - b / 2), g.labels[8]);
    }
  }
  if (o.lasten3d) {
    for (const SketchLabel& label : l.labels) {
      // A negative load shows its sense: the band points the other way.
      const float v = static_cast<float>(std::abs(label.value));
      XYZ dir = UnitXYZOfAngle(label.direction);
      if (label.value < 0.0) dir = MakeXYZ(-dir.x, -dir.y, -dir.z);
      // The four corners go round the band, which covers the same depth as the layers. They share
      // one value, so the load is constant over the whole band.
      std::vector<XYZValue> stations{MakeXYZValue(At(label.p1, za), v), MakeXYZValue(At(label.p2, za), v),
                                     MakeXYZValue(At(label.p2, zd), v), MakeXYZValue(At(label.p1, zd), v)};
      painter.DrawValueDiagram3D(canvas, stations, v, g.loadSize, dir, "", -1);
    }
  }
  painter.Redraw3D(canvas);
  last = LastDrawing{records, std::move(inputs), canvas->Scene().Revision()};
}

// Keeps no last drawing and so draws anew on each call, but it uses the kept records, so equal
// geometry does not cost a new layout.
void DrawAnchor(CPileData& data, CPlotCanvas2D* canvas) {
  if (!canvas) return;
  const std::shared_ptr<const Records> records = Build(data);
  const SketchGeometry& g = records->g;
  const SketchLayout& l = records->l;
  const auto& P = l.P;
  const double k = g.k;
  // Point 51 sets the left edge, the anchor's far end the right one and the wall alone the height,
  // with k as margin all round.
  const XY lo{P[51].x - k, std::min(P[2].y, P[3].y) - k};
  const XY hi{std::max(P[27].x, P[30].x) + k, std::max(P[1].y, P[4].y) + k};
  CSketchPainter painter;
  BeginFrame(painter, canvas, lo, hi, 5.0 * data.m_SketchOptions.schriftgrad2d);
  const int type = data.m_Material.anker.typ;
  // Other anchor types get an empty title and, further down, none of the dimensions that depend on
  // the type.
  painter.DrawTitle(canvas, type == 0 ? Tr("Verpressanker") : type == 1 ? Tr("Rundstahlanker") : "", 36, false, 25);
  if (data.system != 0) {
    painter.SetStyle(canvas, 0, 0, g.rodColor, 0);
    painter.DrawPolygon(canvas, Points(l, {21, 22, 23, 24}));
    if (g.plateAnchor) painter.SetStyle(canvas, 0, 0, g.wallColor, 0);
    painter.DrawPolygon(canvas, Points(l, {26, 27, 30, 29}));
  }
  painter.SetStyle(canvas, 0, 0, g.wallColor, 0);
  painter.DrawPolygon(canvas, Points(l, {1, 2, 3, 4}));
  painter.DrawDimensionAuto(canvas, P[51].x, P[51].y, P[52].x, P[52].y, g.labels[6], 10, 0, 0);
  painter.DrawDimension(canvas, P[55].x, P[55].y, P[56].x, P[56].y, 0, -0.001, g.labels[7], 11, 0, 0);
  if (type == 0) {
    painter.DrawDimension(canvas, P[53].x, P[53].y, P[54].x, P[54].y, 0, -0.001, g.labels[10], 15, 0, 0);
    painter.DrawDimensionAuto(canvas, P[59].x, P[59].y, P[60].x, P[60].y, g.labels[11], 16, 0, 0);
  } else if (type == 1) {
    painter.DrawDimensionAuto(canvas, P[59].x, P[59].y, P[60].x, P[60].y, g.labels[9], 14, 0, 0);
  }
  painter.EndSketch(canvas);
}

}  // namespace pile::sketch
