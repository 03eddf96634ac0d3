// The wall's sketch records: the geometry record from the position's inputs
// and the layout of points, polygons, dimensions and load labels.
#include "graphics/SketchRecords.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumericFunctions.h"
#include "host/PileData.h"
#include "foundation/PointLists.h"
#include "foundation/ProportionTable.h"
#include "foundation/Routines.h"
#include "graphics/Tetris.h"

namespace {

// Inputs that do not evaluate to a finite number draw as 0.
double Value(const CDouble& d) {
  const double v = d.GetValue();
  return std::isfinite(v) ? v : 0.0;
}

// Sketch lengths are in centimetres and labels in metres: 250 becomes 2.5 m.
std::string Metres(double cm, int decimals = 3) { return FormatDouble(cm / 100.0, decimals) + " m"; }

// Where the lines through a1-a2 and b1-b2 meet; a1 for parallel lines.
XY Meet(XY a1, XY a2, XY b1, XY b2) {
  // Solves a1 + t * (a2 - a1) for the crossing with the second line. Both lines are unbounded, so
  // t may lie outside 0 to 1 and the result beyond either pair of points; the layout relies on
  // this to extend slopes and faces.
  const double dax = a2.x - a1.x, day = a2.y - a1.y, dbx = b2.x - b1.x, dby = b2.y - b1.y;
  const double det = dax * dby - day * dbx;
  if (det == 0.0 || !std::isfinite(det)) return a1;
  const double t = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / det;
  return XY{a1.x + t * dax, a1.y + t * day};
}

// The horizontal through p meets the face.
XY OnFace(XY p, const XYLine& face) { return Meet(face.p1, face.p2, p, XY{p.x - 1.0, p.y}); }

XY Plus(XY a, double dx, double dy) { return XY{a.x + dx, a.y + dy}; }

}  // namespace

void SetupSoilStyles(SketchGeometry* g, const CPileData& data) {
  g->wallColor = static_cast<int>(data.m_ColorScheme[1]);
  // Takes 30 off each colour byte, which holds as long as each byte is at least 30; a smaller one
  // would borrow from its neighbour.
  g->wallShade = g->wallColor - 0x1E1E1E;
  g->soilColor = static_cast<int>(data.m_ColorScheme[11]);
  g->soilColor3D = static_cast<int>(data.m_ColorScheme[12]);
  g->layerColors = {0x004B8C, 0x0050B4, 0x0050DC, 0x0050FF};
  g->layerColors3D.clear();
  // Sets the bit just above the 24 colour bits, so 0x004B8C becomes 0x1004B8C. The 3D water colour
  // carries the same bit.
  for (int c : g->layerColors) g->layerColors3D.push_back(c + 0x1000000);
  g->waterColor = 0xC04040;
  g->waterColor3D = 0x1C04040;
  g->outlineColor = 0x808080;
  g->bandColor = 0;
  g->rodColor = 0x808080;
  g->lightGrey = 0xC0C0C0;
}

// Converts the inputs to centimetres and radians, takes the first six labels from them, fills
// unset main sizes, and only then derives the proportions of the sketch. Layer thicknesses and
// loads are appended, so the record must arrive with both lists empty.
void BuildSketchGeometry(const CPileData& data, SketchGeometry* out) {
  SketchGeometry& g = *out;
  const WallGeometry& geo = data.m_Geometry;
  const AnchorData& anchor = data.m_Material.anker;
  SetupSoilStyles(&g, data);

  g.withBerm = geo.mitberme == 1;
  g.anchored = data.system != 0;
  g.anchor = geo.anker == 1;
  g.strut = geo.anker == 0;
  g.embedmentGiven = data.berart == 1;
  g.H = Value(geo.wand_hw) * 100.0;
  // t is the toe's depth below the head. A given embedment reaches below
  // the excavation bottom; without it (0) the toe takes its proportion.
  const double embedment = Value(geo.einbindetiefe) * 100.0;
  if (g.embedmentGiven)
    g.t = embedment == 0.0 ? 0.0 : g.H + embedment;
  else
    g.t = 1.5 * g.H;
  g.alpha = DegToRad(Value(geo.wand_neigung));
  // One number carries two facts: a layer of unit weight 0 has the mark added to its thickness.
  // The layout tests for the mark and subtracts it to get the thickness back.
  for (const SoilLayer& layer : data.m_Soil.layers)
    g.layerThicknesses.push_back(Value(layer.sd) * 100.0 + (Value(layer.gamma) == 0.0 ? SketchGeometry::kEmptyLayerMark : 0.0));
  g.betaG = DegToRad(Value(geo.gela_neigung));
  g.aB = Value(geo.berme_abstand) * 100.0;
  // With a distance of 0 the points P[9] and P[10] would coincide and the ground line would have
  // no direction to extend to the frame; 1 cm keeps it defined.
  if (g.aB == 0.0) g.aB = 1.0;
  g.betaB = DegToRad(Value(geo.berme_neigung));
  g.dB = Value(geo.berme_dicke) * 100.0;
  // A ground slope steeper than the berm's puts the far ground line below the unbroken slope
  // instead of above it. The sign carries this, and the label shows the magnitude.
  if (g.betaG > g.betaB) g.dB = -g.dB;
  g.gv = Value(geo.tgv) * 100.0;
  g.gh = Value(geo.tgh) * 100.0;
  g.ta = Value(geo.tiefe_anker) * 100.0;
  g.la = Value(geo.ankerlaenge) * 100.0;
  g.alphaA = DegToRad(Value(geo.ankerneigung));
  g.plateWidth = Value(anchor.ankertafel_b) * 100.0;

  // An input of 0 shows its symbol instead of a length. These labels are made before the
  // proportions below replace zeros, so they tell a given size from an assumed one.
  auto label = [](double v, const char* symbol) { return v == 0.0 ? std::string(symbol) : Metres(std::abs(v)); };
  g.labels[0] = label(g.H, "hts");
  g.labels[1] = label(g.embedmentGiven ? embedment : g.t, "et");
  g.labels[2] = label(g.gv, "gwvw");
  g.labels[3] = label(g.gh, "gwhw");
  g.labels[4] = Metres(g.aB);
  g.labels[5] = label(g.dB, "db");

  ProportionTable proportions;
  proportions.Clear();
  // 0 counts as unset, so a height, toe depth or anchor length left at 0 takes its share of 600 :
  // 800 : 150, with the height as reference.
  proportions.SetUnsetValue(0.0);
  proportions.Add("hts", 600.0, g.H);
  proportions.Add("et", 800.0, g.t);
  proportions.Add("al", 150.0, g.la);
  proportions.SetReference("hts");
  g.H = proportions.GetValue("hts", false);
  g.t = proportions.GetValue("et", false);
  g.la = proportions.GetValue("al", false);

  // The wall's length along its inclination, equal to t / cos(alpha): a depth of 800 at 10 degrees
  // gives about 812. Most sizes below are fractions of it.
  g.L = std::sqrt(g.t * g.t + std::pow(g.t * std::tan(g.alpha), 2.0));
  g.w = 25.0;
  g.hG = 0.0;
  // Sums the weightless layers on top and stops at the first with weight, which lowers the ground
  // surface behind the wall. Layers of 50 and 200, only the first weightless, give 50.
  for (const SoilLayer& layer : data.m_Soil.layers) {
    if (Value(layer.gamma) != 0.0) break;
    g.hG += Value(layer.sd) * 100.0;
  }

  // The reference of the load figures: the largest magnitude of any load,
  // so that negative loads scale like positive ones.
  g.largestLoad = 0.0;
  for (const LoadEntry& l : data.m_Loads) {
    SketchLoad s{l.art, Value(l.h), Value(l.v), Value(l.x) * 100.0, Value(l.y) * 100.0, Value(l.b) * 100.0, l.stelle};
    // Loads of every kind are kept, even those the layout skips, so an index here is also the
    // index in the input.
    g.loads.push_back(s);
    if (s.kind == 1)
      g.largestLoad = std::max(g.largestLoad, std::abs(s.v));
    else if (s.kind == 0 || s.kind == 2 || s.kind == 3)
      g.largestLoad = std::max({g.largestLoad, std::abs(s.v), std::abs(s.h)});
  }

  g.Lcopy = g.L;
  g.M = 1.2 * g.L;
  g.D = 1.2 * g.t;
  g.s = 0.05 * g.L;
  g.k = 0.16 * g.L;
  g.e = 0.005 * g.L;
  g.L075 = 0.75 * g.L;
  g.loadSize = 0.15 * g.L;
  g.bandExtra = 0.03 * g.L;
  g.m = 0.1 * g.L;
  g.A1 = g.A2 = g.A3 = 25.0;

  // A long anchor widens the side margin: with L = 800 the limit is 960, so an anchor of 1200
  // gives a margin of 1320.
  if (g.la > 1.2 * g.L) g.M = 1.1 * g.la;
  // The depth of the anchor's far end below the head: 150 deep, 1000 long at 30 degrees gives 650.
  // The frame is deepened if that lies below it.
  const double reach = std::sin(g.alphaA) * g.la + g.ta;
  if (reach > g.D) g.D = 1.1 * reach;

  g.anchorType = anchor.typ;
  const bool g3 = pile::IsVariant(data.m_strModuleName, "G3");
  if (g3 && anchor.typ == 0) {
    // These two diameters stay in centimetres while the length is converted from metres. A3 is the
    // ring on either side, so A1 + 2 * A3 restores the outer size: 3 and 15 give 6.
    g.A1 = Value(anchor.da);
    g.A2 = Value(anchor.lv) * 100.0;
    g.A3 = (Value(anchor.d_vk) - g.A1) / 2.0;
  } else if (g3 && anchor.typ == 1) {
    const double hp = Value(anchor.ankertafel_h) * 100.0;
    // Keeps the rod at most half as high as the plate. A plate of 40 gives A1 = 20 and A3 = 10;
    // one of 80 keeps A1 = 25 and gets A3 = 27.5.
    if (hp / 2.0 < 25.0) g.A1 = hp / 2.0;
    g.A2 = g.w;
    g.A3 = (hp - g.A1) / 2.0;
  }
  g.plateAnchor = g3 && anchor.typ == 1;
  // Done after the frame depth is final, so the ground surface at P[8] cannot fall below the
  // frame's lower edge at P[7].
  g.hG = std::min(g.hG, g.D);
  // A strut is level and its length follows the wall height. This comes after the frame was sized,
  // so it does not alter the margins.
  if (g.strut) {
    g.la = 0.75 * g.H;
    g.alphaA = 0.0;
  }
  g.labels[6] = Metres(g.ta);
  g.labels[7] = Metres(g.la);
  g.labels[8] = Metres(g.plateWidth);
  g.labels[9] = Metres(2.0 * g.A3 + g.A1);
  g.labels[10] = Metres(g.A2);
  g.labels[11] = FormatDouble(2.0 * g.A3 + g.A1, 1) + " cm";
  g.labels[12] = FormatDouble(g.A1, 1) + " cm";
}

// Places all points with the wall head at the origin and y upwards, so depths are negative. The
// sections build on each other: faces and frame first, then ground, bands and anchor, then the
// polygons, dimensions and labels that use them. Layer segments are appended, so that list must
// arrive empty.
void BuildSketchLayout(SketchLayout* out, SketchGeometry g) {
  SketchLayout& l = *out;
  auto& P = l.P;
  // Every point starts at the wall head, so points a layout does not use
  // (the anchor's without an anchor) give dimensions of no length.
  P.fill(XY{0.0, 0.0});
  const double w = g.w, L = g.L;

  // 1. Wall.
  P[1] = {w / 2, 0}, P[2] = {w / 2, -L}, P[3] = {-w / 2, -L}, P[4] = {-w / 2, 0};
  // Turns the four corners about the wall head. The faces and the frame must be taken afterwards,
  // and the frame uses the outermost of head and toe because the inclination decides which one
  // sticks out.
  RotateXYArray(&P[1], 4, 0.0, 0.0, g.alpha);
  l.frontFace = XYLine(P[3], P[4]);
  l.backFace = XYLine(P[1], P[2]);
  P[5] = {std::min(P[3].x, P[4].x) - g.M, -g.H};
  P[6] = {P[5].x, -g.D};
  P[7] = {std::max(P[1].x, P[2].x) + g.M, -g.D};
  P[8] = {P[7].x, -g.hG};

  // 2. Ground behind the wall.
  P[9] = OnFace(P[8], l.backFace);
  P[10] = Plus(P[9], g.aB, g.aB * std::tan(g.betaG));
  P[11] = Meet(P[9], P[10], P[7], P[8]);
  P[12] = {P[8].x, P[11].y + g.dB};
  // The berm slope from P[10] meets a line through P[12] parallel to the ground slope. When both
  // slopes agree to two decimals of a radian the lines are practically parallel, so the end of the
  // ground line is used.
  if (RoundTo(g.betaB, 2) == RoundTo(g.betaG, 2))
    P[13] = P[11];
  else
    P[13] = Meet(P[12], Plus(P[12], 1.0, std::tan(g.betaG)), P[10], Plus(P[10], 1.0, std::tan(g.betaB)));
  // A berm slope that would end beyond the frame is cut at the frame's right edge, leaving no
  // upper ground line.
  if (P[13].x > P[12].x) P[12] = P[13] = Meet(P[10], P[13], P[7], P[8]);
  if (!g.withBerm) P[12] = P[13] = P[11];

  // 3. Bands.
  P[14] = OnFace(P[5], l.frontFace);
  P[15] = {P[5].x, P[5].y - g.s};
  P[16] = OnFace(P[15], l.frontFace);
  if (g.withBerm) {
    P[18] = Plus(P[10], 0, -g.s), P[19] = Plus(P[13], 0, -g.s), P[20] = Plus(P[12], 0, -g.s);
  } else {
    P[18] = P[19] = P[20] = Plus(P[12], 0, -g.s);
  }
  // The band's lower edge is extended back to the inclined face, so the band closes against the
  // wall without a gap.
  P[17] = Meet(XY{P[9].x, P[9].y - g.s}, P[18], l.backFace.p1, l.backFace.p2);

  // 4. Anchor or strut.
  if (g.anchor) {
    P[21] = OnFace(XY{P[1].x, -g.ta}, l.backFace);
    P[22] = Plus(P[21], g.la, 0);
    P[23] = Plus(P[22], 0, -g.A1);
    P[24] = {P[21].x, P[23].y};
    P[25] = Plus(P[22], -g.A2, 0);
    P[26] = Plus(P[25], 0, g.A3);
    P[27] = {P[22].x, P[26].y};
    P[28] = Plus(P[23], -g.A2, 0);
    P[29] = Plus(P[28], 0, -g.A3);
    P[30] = {P[23].x, P[29].y};
    P[51] = {P[4].x - g.k, P[4].y};
    P[52] = {P[51].x, P[21].y};
    P[53] = Plus(P[26], 0, g.k);
    P[54] = {P[27].x, P[53].y};
    P[55] = {P[21].x, P[53].y + g.k};
    P[56] = {P[22].x, P[55].y};
    P[57] = {P[27].x + g.k, P[22].y};
    P[58] = {P[57].x, P[23].y};
    P[59] = {P[57].x, P[27].y};
    P[60] = {P[59].x, P[30].y};
    P[61] = Plus(P[27], 0, g.k);
    P[62] = P[61];
    const XY centre = P[21];
    // The anchor was built level, which keeps the offsets above simple, and is now tilted about
    // its point on the wall. The tilt takes the rod's wall ends off the inclined face, so P[21]
    // and P[24] are then cut to it again.
    RotateXYArray(&P[21], 10, centre.x, centre.y, -g.alphaA);
    RotateXYArray(&P[53], 8, centre.x, centre.y, -g.alphaA);
    P[21] = Meet(P[21], P[22], l.backFace.p1, l.backFace.p2);
    P[24] = Meet(P[23], P[24], l.backFace.p1, l.backFace.p2);
    if (g.plateAnchor) {
      // The plate stands upright whatever the anchor's tilt, so its corners are set anew around
      // the middle of the rod's end. With A1 = 25 and A3 = 27.5 it reaches 40 up and down.
      const XY C{MidOf(P[22].x, P[23].x), MidOf(P[22].y, P[23].y)};
      P[26] = {C.x - g.A2 / 2, C.y + g.A1 / 2 + g.A3};
      P[27] = {C.x + g.A2 / 2, P[26].y};
      P[29] = {P[26].x, C.y - g.A1 / 2 - g.A3};
      P[30] = {P[27].x, P[29].y};
      P[53] = Plus(P[26], 0, g.k);
      P[54] = {P[27].x, P[53].y};
      P[59] = Plus(P[27], g.k, 0);
      P[60] = {P[59].x, P[30].y};
      P[61] = Plus(P[27], 0, g.k);
      P[62] = P[61];
    }
  } else if (g.strut) {
    P[21] = OnFace(XY{P[4].x, -g.ta}, l.frontFace);
    P[22] = Plus(P[21], -g.la, 0);
    P[23] = Plus(P[22], 0, -g.A1);
    P[24] = OnFace(P[23], l.frontFace);
    // A strut has no head, so the head's corners collapse onto the strut's end and enclose no
    // area.
    P[25] = P[26] = P[27] = P[22];
    P[28] = P[29] = P[30] = P[23];
  }

  // 5. Soil polygons. A layer of unit weight 0 below the first soil layer
  // is not drawn, but it still moves the layers below it down, so layers
  // and their dimensions agree.
  l.soilPolygons.clear();
  double d = g.hG;
  bool leading = true;
  for (double T : g.layerThicknesses) {
    if (T >= SketchGeometry::kEmptyLayerMark) {
      if (!leading) d += T - SketchGeometry::kEmptyLayerMark;
      continue;
    }
    leading = false;
    // Layers starting below the frame are not drawn, and one crossing its lower edge is cut there.
    if (d >= g.D) {
      d += T;
      continue;
    }
    const XY A{P[8].x, -d};
    XY B{P[8].x, -d - T};
    if (B.y < P[7].y) B.y = P[7].y;
    // The left side depends on the excavation bottom. With the bottom at 600, a layer from 500 to
    // 800 spans the frame's width below 600 and lies only behind the wall above it. A layer from
    // 100 to 300 ends at the back face entirely.
    XY C{P[5].x, B.y};
    if (C.y >= P[5].y) C = OnFace(B, l.backFace);
    XY D0{P[5].x, A.y};
    if (D0.y > P[5].y && P[5].y > C.y) D0 = P[5];
    const XY E = OnFace(D0, l.backFace);
    // For a layer wholly above the excavation bottom the left corner falls onto the face, so the
    // polygon keeps its six points with some coinciding.
    if (D0.y > P[5].y) D0 = E;
    const XY F = OnFace(A, l.backFace);
    l.soilPolygons.push_back({A, B, C, D0, E, F});
    d += T;
  }

  // 6. Water.
  l.waterPolygon.clear();
  // A depth of 0 or less is "no water" to the calculation: that side's
  // level is drawn as one below the sketch, not at the wall head.
  const bool front = g.gv > 0.0 && g.D > g.gv, back = g.gh > 0.0 && g.D > g.gh;
  if (front || back) {
    // A side without water starts at the frame's lower edge, so one polygon serves water on one
    // side or both.
    XY WL{P[5].x, front ? -g.gv : P[6].y}, WR{P[7].x, back ? -g.gh : P[7].y};
    if (WL.y < P[6].y) WL.y = P[6].y;
    if (WR.y < P[7].y) WR.y = P[7].y;
    const XY WLf = OnFace(WL, l.frontFace), WRf = OnFace(WR, l.backFace);
    // The outline runs around the wall's toe. If both levels lie below the toe, it passes straight
    // between the two face points instead.
    XY T1 = P[3], T2 = P[2];
    if (P[3].y > WLf.y && P[2].y > WRf.y) T1 = WLf, T2 = WRf;
    const double e = g.e;
    l.waterPolygon = {Plus(WL, -e, e), Plus(WLf, 0, e),  T1,
                      T2,              Plus(WRf, 0, e), Plus(WR, e, e),
                      Plus(P[7], e, -e), Plus(P[6], -e, -e)};
  } else {
    // Eight coinciding points keep the polygon's length the same with and without water, while
    // enclosing nothing.
    l.waterPolygon.assign(8, P[0]);
  }

  // 7. Dimension points.
  const double k = g.k;
  // Dimension lines stand k, 2k and 3k outside the frame so that they do not overlap. A dimension
  // that does not apply gets two equal points and so no length.
  P[31] = {P[5].x, 0};
  P[32] = P[5];
  // A given embedment is dimensioned from the excavation bottom to the toe.
  P[33] = {P[5].x - k, g.embedmentGiven ? P[5].y : 0.0};
  P[34] = g.embedmentGiven ? XY{P[33].x, P[3].y} : P[33];
  P[35] = {P[5].x - 2 * k, 0};
  P[36] = g.gv > g.D || g.gv <= 0.0 ? P[35] : XY{P[35].x, -g.gv};
  P[37] = {P[7].x + 2 * k, 0};
  P[38] = g.gh > g.D || g.gh <= 0.0 ? P[37] : XY{P[37].x, -g.gh};
  P[39] = {P[9].x, k};
  P[40] = g.withBerm ? XY{P[10].x, k} : P[39];
  P[41] = {P[7].x + k, P[11].y};
  P[42] = g.withBerm ? XY{P[41].x, P[11].y + g.dB} : P[41];

  // 8. Layer segments, from the wall head down, all layers.
  const double x = P[7].x + 3 * k;
  // Starts at the head, not at the ground surface, because the weightless top layers get segments
  // too. Thicknesses of 100 and 250 give 0 to -100 and -100 to -350, without a cut at the frame.
  double y0 = 0.0;
  for (double T : g.layerThicknesses) {
    if (T > 16777216.0) T -= SketchGeometry::kEmptyLayerMark;
    l.layerSegments.push_back(XYPair{XY{x, y0 - T}, XY{x, y0}});
    y0 -= T;
  }

  // 9. Load labels, stacked per group.
  C1Tetris areaLoads, wallHead, anchorHead;
  // The height reserved for one load figure: the figure itself and a gap, 144 for L = 800.
  const double h = 0.15 * L + 0.03 * L;
  const double Ytop = std::max(P[0].y, P[12].y);
  l.labels.clear();
  for (size_t n = 0; n < g.loads.size(); ++n) {
    const SketchLoad& load = g.loads[n];
    XY p1, p2;
    switch (load.kind) {
      case 1: {
        p1 = {P[0].x, Ytop}, p2 = {P[8].x, Ytop};
        const double off = areaLoads.PlaceLabel(P[5].x, P[8].x, p1.x, p2.x, h, 0.01);
        p1.y += off, p2.y += off;
        break;
      }
      // Kinds 2 and 3 stay at their given place, measured from the wall's back top corner with y
      // downwards; they are not stacked.
      case 2:
        p1 = {P[1].x + load.x, P[1].y - load.y};
        p2 = Plus(p1, load.b, 0);
        break;
      case 3:
        p1 = p2 = {P[1].x + load.x, P[1].y - load.y};
        break;
      case 0: {
        // Loads at the wall head and at the anchor stack independently. Without an anchor P[21]
        // and P[22] coincide, so the meeting point falls back to P[21], the wall head.
        C1Tetris& placer = load.position == 1 ? anchorHead : wallHead;
        p1 = load.position == 1 ? Meet(P[21], P[22], l.frontFace.p1, l.frontFace.p2) : P[0];
        p1.y += placer.PlaceLabel(P[5].x, P[8].x, p1.x, p1.x, h, 0.01);
        p2 = p1;
        break;
      }
      default:
        continue;
    }
    // The id follows the load's index, so skipped kinds leave gaps instead of shifting later ids.
    const int id = 0x2000 + static_cast<int>(n);
    const char* unit = load.kind == 1 || load.kind == 2 ? " kN/m²" : " kN/m";
    // Each load gives two labels under one id: the vertical part with the text, and the horizontal
    // part at p2, turned by 270 degrees and without text.
    l.labels.push_back(SketchLabel{p1, p2, load.v, 0.0, id, FormatDouble(load.v, 2) + unit, load});
    l.labels.push_back(SketchLabel{p2, p2, load.h, 270.0, id, "", load});
  }

  // 10. Extent box.
  l.extentLow = {P[6].x - g.m, P[6].y - g.m};
  l.extentHigh = {P[6].x + g.m, Ytop + g.m};
  // Stacked loads can rise above the ground, so the top edge follows the highest label plus the
  // height of its figure and the margin.
  for (const SketchLabel& label : l.labels)
    l.extentHigh.y = std::max(l.extentHigh.y, label.p1.y + 0.15 * L + g.m);
}
