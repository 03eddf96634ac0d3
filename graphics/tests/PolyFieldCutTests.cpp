// Polygon fields in documents, the ready-made solids, triangulation and
// cuts: fields of known area cut by known planes, refused cuts, random
// fields and planes, and the properties every cut keeps (areas add up, kept
// points lie on the kept side, outlines close).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "catalogues/tests/ProfileFixtures.h"
#include "geometry/SBEbene.h"
#include "geometry/SBPunkt.h"
#include "platform/plot/Scene3D.h"
#include "platform/docstore/TREEDOC.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The area of a plane polygon (its Newell vector's length / 2).
double Area(const XYZVector& p) {
  double n[3] = {0, 0, 0};
  for (size_t i = 0; i < p.size(); ++i) {
    const XYZ &a = p[i], &b = p[(i + 1) % p.size()];
    n[0] += (a.y - b.y) * (a.z + b.z);
    n[1] += (a.z - b.z) * (a.x + b.x);
    n[2] += (a.x - b.x) * (a.y + b.y);
  }
  return std::hypot(n[0], n[1], n[2]) / 2.0;
}

// The field's area, summed with compensation; outlines (open) are left out
// by counting only polygons of the triangles' and clips' sizes.
double Area(const CPolyField& f, size_t maxPoints = 5) {
  double s = 0.0, c = 0.0;
  for (const XYZVector& p : f.GetPolygons()) {
    if (p.size() > maxPoints) continue;
    const double a = Area(p), t = s + a;
    c += std::abs(s) >= std::abs(a) ? (s - t) + a : (a - t) + s;
    s = t;
  }
  return s + c;
}

CutSide Side(double x, double y, double z, bool keep) { return CutSide{x, y, z, keep}; }

CSBEbene Plane(XYZ a, XYZ b, XYZ c) { return MakeEbene(a, b, c); }

// The unit box [0, 1]³ with a corner at the origin, as a swept field.
CPolyField UnitBox(CPlotCanvas3D* canvas) {
  CPolyField f(canvas, 0x808080, true);
  f.AddSweep(MakeXYZ(0, 0, 1), MakeXYZ(0, 0, 0), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  return f;
}

}  // namespace

// --- Documents ---------------------------------------------------------------------------------

TEST(PolyFieldDocuments, RoundTripCountsAndRepeatedSaving) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  CPolyField f(nullptr, CPolyField::kNoColor, false);
  f.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0), MakeXYZ(0, 0, 0)});
  f.AddPolygon({MakeXYZ(0.1, 0.2, 0.3), MakeXYZ(1e-300, -2.5, 1e300), MakeXYZ(7, 8, 9), MakeXYZ(1.0 / 3, 0, 0)});
  f.Save(root, "feld");
  f.Save(root, "feld");
  int elements = 0;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(root, "feld"); e; e = TREEDOC_FindNextChild(e, "feld")) ++elements;
  EXPECT_EQ(elements, 1) << "saving twice leaves one element";
  const TD_HANDLE e = TREEDOC_FindFirstChild(root, "feld");
  int attributes = 0;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a)) ++attributes;
  EXPECT_EQ(attributes, 3);
  int polygons = 0, points = 0;
  for (TD_HANDLE q = TREEDOC_FindFirstChild(e, "polygon"); q; q = TREEDOC_FindNextChild(q, "polygon"), ++polygons)
    for (TD_HANDLE r = TREEDOC_FindFirstChild(q, "p"); r; r = TREEDOC_FindNextChild(r, "p")) ++points;
  EXPECT_EQ(polygons, 2);
  EXPECT_EQ(points, 9);

  CPolyField g(nullptr, 0x123, true);
  g.Load(root, "feld");
  EXPECT_EQ(g.GetColor(), CPolyField::kNoColor) << "no colour comes back as no colour";
  EXPECT_FALSE(g.IsTriangulated());
  ASSERT_EQ(g.GetPolygons().size(), 2u);
  for (size_t i = 0; i < 2; ++i)
    for (size_t k = 0; k < f.GetPolygons()[i].size(); ++k) {
      const XYZ a = f.GetPolygons()[i][k], b = g.GetPolygons()[i][k];
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
      EXPECT_EQ(a.z, b.z);
      EXPECT_EQ(b.tol, 0.0001);
    }

  f.Triangulate();
  f.Save(root, "feld");
  g.Load(root, "feld");
  EXPECT_TRUE(g.IsTriangulated()) << "a triangulated field comes back triangulated";

  // A missing child empties the polygons and keeps colour and flags.
  g.SetColor(0x445566);
  g.Load(root, "fehlt");
  EXPECT_TRUE(g.IsEmpty());
  EXPECT_EQ(g.GetColor(), 0x445566);
  EXPECT_TRUE(g.IsTriangulated());
  TREEDOC_CloseDoc(doc);
}

TEST(PolyFieldDocuments, WhatTheStoreGivesIsTaken) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE e = TREEDOC_AddChildElement(root, "feld");
  TREEDOC_SetString(e, "rgbcolor", "blau");
  TREEDOC_AddChildElement(e, "fremd");
  for (int i = 0; i < 3000; ++i) TREEDOC_AddChildElement(e, "polygon");
  const TD_HANDLE q = TREEDOC_AddChildElement(e, "polygon");
  TD_HANDLE r = TREEDOC_AddChildElement(q, "p");
  TREEDOC_SetString(r, "x", "nan");
  TREEDOC_SetString(r, "y", "1e999");
  r = TREEDOC_AddChildElement(q, "p");  // no coordinates at all
  TREEDOC_AddChildElement(r, "p");
  CPolyField f(nullptr, 0x808080, true);
  f.Load(root, "feld");
  ASSERT_EQ(f.GetPolygonCount(), 3001);
  EXPECT_EQ(f.GetColor(), 0) << "a colour that is no number reads as the store gives it";
  EXPECT_FALSE(f.IsTriangulated());
  const XYZVector last = f.GetPolygons().back();
  ASSERT_EQ(last.size(), 2u);
  EXPECT_TRUE(std::isnan(last[0].x)) << "kept as read";
  EXPECT_TRUE(std::isinf(last[0].y));
  EXPECT_EQ(last[1].x, 0.0);
  // Drawing and triangulation skip what is not finite.
  EXPECT_EQ(f.Triangulate(), 0);
  TREEDOC_CloseDoc(doc);
}

// --- Ready-made solids ---------------------------------------------------------------------------------

TEST(PolyFieldSolids, CountsRangesAndRefusals) {
  CPlotCanvas3D canvas;
  CPolyField f(&canvas, 0x808080, true);
  EXPECT_EQ(f.SetBox(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -1), 2, 1), 6);
  const XYZVector cap = f.GetPolygons()[4];
  for (const XYZ& p : cap) {
    EXPECT_LE(std::abs(p.x), 1 + 1e-12);
    EXPECT_LE(std::abs(p.y), 0.5 + 1e-12);
  }
  EXPECT_NEAR(f.GetPolygons()[4][0].x, -1, 1e-12);
  EXPECT_NEAR(f.GetPolygons()[4][1].y, 0.5, 1e-12);

  EXPECT_EQ(f.SetArrowTip(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 0, 1), 0);
  EXPECT_EQ(f.GetColor(), 0x808080) << "mode 0 keeps the colour";
  EXPECT_EQ(f.SetArrowTip(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 2, 1), 6);
  EXPECT_EQ(f.GetColor(), 0x4040C0);
  EXPECT_EQ(f.SetArrowTip(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 1), 1, 1), 12) << "with the plate behind";

  ASSERT_EQ(f.SetScrew(20, 0, MakeXYZ(0, 0, 0), MakeXYZ(0.1, 0, 0), 0.02), 94);
  const XYZVectorVector screw = f.GetPolygons();
  EXPECT_EQ(f.SetScrew(2, 0, MakeXYZ(0, 0, 0), MakeXYZ(0.1, 0, 0), 0.02), 94) << "size 2 is size 20";
  for (size_t i = 0; i < screw.size(); ++i)
    for (size_t k = 0; k < screw[i].size(); ++k) EXPECT_EQ(screw[i][k].x, f.GetPolygons()[i][k].x);
  // Scale 0.001: the head's hexagon has corners 15 mm · 0.001 from the axis.
  double corner = 0.0;
  for (const XYZ& p : screw[6]) corner = std::max(corner, std::hypot(p.y, p.z));
  EXPECT_NEAR(corner, 0.015, 1e-12);
  EXPECT_EQ(f.SetScrew(20, 1, MakeXYZ(0, 0, 0), MakeXYZ(0.1, 0, 0), 0.02), 120) << "set 1 adds the head washer";
  for (const int size : {8, 40, -1, 13}) {
    EXPECT_EQ(f.SetScrew(size, 0, MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), 0), 0) << size;
    EXPECT_EQ(f.GetPolygonCount(), 120) << "unchanged";
  }
  EXPECT_EQ(f.SetScrew(20, 0, MakeXYZ(1, 1, 1), MakeXYZ(1, 1, 1), 0), 0) << "equal points";

  EXPECT_EQ(f.SetAnchorHead(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -5), 0, 1), 0) << "diameter 0";
  EXPECT_EQ(f.GetPolygonCount(), 120) << "the polygons before stay";
  EXPECT_EQ(f.SetAnchorHead(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 0), 0.1, 1), 0) << "equal points";
  EXPECT_EQ(f.SetAnchorHead(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -5), 0.1, 1), 36);
  EXPECT_FALSE(f.IsTriangulated());

  EXPECT_EQ(f.SetRoller(MakeXYZ(0, 0, 0), "R", 12, 0.0), 0) << "divisor 0";
  EXPECT_EQ(f.SetRoller(MakeXYZ(0, 0, 0), "R", 12, NAN), 0);
  EXPECT_EQ(f.GetPolygonCount(), 36);
}

TEST(PolyFieldSolids, RollersAndWheelsFromTheCatalogue) {
  pile::test::WriteProfileDatabase(pile::test::StandardDatabase(),
                                   {{"\\Rollen\\R 80", pile::test::RectangleShape(12, 4)},
                                    {"\\Rollen\\R 80 rolle", pile::test::RectangleShape(8, 10)},
                                    {"\\Spurkranz\\S 1", pile::test::RectangleShape(6, 14)},
                                    {"\\Spurkranz\\S 1 rolle", pile::test::RectangleShape(4, 10)}});
  CPlotCanvas3D canvas;
  CPolyField f(&canvas, 0x808080, true);
  ASSERT_EQ(f.SetRoller(MakeXYZ(1, 2, 3), "R 80", 12, 2.0), 42);
  double lo = 1e9, hi = -1e9;
  for (const XYZVector& p : f.GetPolygons())
    for (const XYZ& q : p) lo = std::min(lo, q.x), hi = std::max(hi, q.x);
  // The catalogue gives millimetres: A = 120, C = 80, divided by 2.
  EXPECT_NEAR(lo, 1 - 60.0 / 2, 1e-9) << "the stubs reach A / 2 from the centre";
  EXPECT_NEAR(hi, 1 + 60.0 / 2, 1e-9);
  EXPECT_EQ(f.SetFlangedWheel(MakeXYZ(0, 0, 0), "S 1", 12, 1.0), 28);
  lo = 1e9, hi = -1e9;
  for (const XYZVector& p : f.GetPolygons())
    for (const XYZ& q : p) lo = std::min(lo, q.x), hi = std::max(hi, q.x);
  EXPECT_NEAR(lo, -30, 1e-9) << "the flange on the -X side only";
  EXPECT_NEAR(hi, 20, 1e-9);
}

// --- Triangulation and clipping -----------------------------------------------------------------------

TEST(PolyFieldCuts, TriangulationDropsRepeatsOnePass) {
  CPolyField f(nullptr, 0, true);
  f.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(2, 0, 0), MakeXYZ(2, 2, 0), MakeXYZ(0, 2, 0), MakeXYZ(0, 0, 0)});
  f.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0)});
  f.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(NAN, 0, 0), MakeXYZ(0, 1, 0)});
  EXPECT_EQ(f.Triangulate(), 2);
  EXPECT_TRUE(f.IsTriangulated());
  for (const XYZVector& t : f.GetPolygons()) {
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].x, t[3].x);
    EXPECT_EQ(t[0].y, t[3].y);
  }
  EXPECT_NEAR(Area(f), 4.0, 1e-12);
}

TEST(PolyFieldCuts, ClippingATriangle) {
  const CSBEbene triangle = Plane(MakeXYZ(0, 0, 0), MakeXYZ(2, 0, 0), MakeXYZ(0, 2, 0));
  const CSBEbene cut = Plane(MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(1, 0, 1));  // x = 1
  const struct {
    CutSide side;
    size_t points;
    double area;
  } cases[] = {
      {Side(-5, 0, 0, true), 4, 1.5},  // two corners kept: a quadrilateral
      {Side(5, 0, 0, true), 3, 0.5},   // one corner kept
      {Side(-5, 0, 0, false), 3, 0.5},
      {Side(5, 0, 0, false), 4, 1.5},
  };
  for (const auto& c : cases) {
    const XYZVector part = CPolyField::ClipTriangle(triangle, cut, c.side);
    EXPECT_EQ(part.size(), c.points) << c.side.x << c.side.keep;
    EXPECT_NEAR(Area(part), c.area, 1e-12);
    EXPECT_EQ(part[0].tol, 0.0001);
  }
  const XYZVector whole = CPolyField::ClipTriangle(triangle, Plane(MakeXYZ(9, 0, 0), MakeXYZ(9, 1, 0), MakeXYZ(9, 0, 1)),
                                                   Side(-5, 0, 0, true));
  ASSERT_EQ(whole.size(), 3u);
  EXPECT_EQ(whole[1].x, 2) << "kept whole: its corners, open";
  EXPECT_TRUE(CPolyField::ClipTriangle(triangle, Plane(MakeXYZ(9, 0, 0), MakeXYZ(9, 1, 0), MakeXYZ(9, 0, 1)),
                                       Side(50, 0, 0, true))
                  .empty());
  // A quadrilateral begins at a kept corner.
  const XYZVector quad = CPolyField::ClipTriangle(triangle, cut, Side(-5, 0, 0, true));
  EXPECT_LT(quad[0].x, 1.0);
}

TEST(PolyFieldCuts, AUnitBoxAtTheOriginCutThroughItsMiddleKeepsAllItsArea) {
  // Meeting points found on edges through the world origin used to stay
  // (0, 0, 0) and be taken: corners at the origin lost area.
  for (const bool keep : {true, false}) {
    CPlotCanvas3D canvas;
    CPolyField box = UnitBox(&canvas), other = UnitBox(&canvas);
    const CSBEbene z = Plane(MakeXYZ(0, 0, 0.5), MakeXYZ(1, 0, 0.5), MakeXYZ(0, 1, 0.5));
    box.CutByPlane(z, Side(0.3, 0.3, 2, keep), false);
    other.CutByPlane(z, Side(0.3, 0.3, 2, !keep), false);
    EXPECT_NEAR(Area(box), 1 + 4 * 0.5, 1e-12) << keep;
    EXPECT_NEAR(Area(box) + Area(other), 6.0, 1e-12);
    for (const XYZVector& p : box.GetPolygons())
      for (const XYZ& q : p) EXPECT_GE(keep ? q.z - 0.5 : 0.5 - q.z, -0.0001) << "kept side only";
  }
}

TEST(PolyFieldCuts, RefusedCutsLeaveTheFieldUnchanged) {
  CPlotCanvas3D canvas;
  CPolyField box = UnitBox(&canvas);
  const XYZVectorVector before = box.GetPolygons();
  auto same = [&] { return box.GetPolygons().size() == before.size() && !box.IsTriangulated(); };
  box.CutByPlane(Plane(MakeXYZ(0, 0, 0), MakeXYZ(1, 1, 1), MakeXYZ(2, 2, 2)), Side(5, 0, 0, true), true);
  EXPECT_TRUE(same()) << "a plane through three points on a line";
  box.CutByPlane(Plane(MakeXYZ(0, 0, 0.5), MakeXYZ(1, 0, 0.5), MakeXYZ(0, 1, 0.5)), Side(7, 7, 0.50005, true), true);
  EXPECT_TRUE(same()) << "a reference point on the plane";
  box.CutByPlane(Plane(MakeXYZ(0, 0, NAN), MakeXYZ(1, 0, 0.5), MakeXYZ(0, 1, 0.5)), Side(7, 7, 2, true), true);
  EXPECT_TRUE(same()) << "a plane that is no number";
  box.CutByPolygon({MakeXYZ(0, 0, 0.5), MakeXYZ(1, 0, 0.5)}, Side(0, 0, 2, true), false);
  EXPECT_TRUE(same()) << "fewer than 3 points";
  CPolyField empty(&canvas, 0, true);
  empty.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 1, 1), MakeXYZ(2, 2, 2)});
  box.CutByField(empty, Side(0, 0, 2, true), false, true);
  EXPECT_TRUE(same()) << "a cutter without a usable polygon (union mode would have added the whole field)";
}

TEST(PolyFieldCuts, RandomFieldsAndPlanesKeepTheirArea) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  CPlotCanvas3D canvas;
  for (int round = 0; round < 60; ++round) {
    // A swept prism of a random star contour along a random direction.
    XYVector contour;
    const int n = 5 + round % 7;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n, r = 1.0 + 0.5 * u(random);
      contour.push_back({r * std::cos(a), r * std::sin(a)});
    }
    CPolyField field(&canvas, 0, true);
    field.AddSweep(MakeXYZ(u(random), u(random), u(random)), MakeXYZ(3 * u(random), 3 * u(random), 3 + u(random)),
                   contour);
    field.Triangulate();
    const XYZVectorVector triangles = field.GetPolygons();
    ASSERT_FALSE(triangles.empty());
    const double total = Area(field);
    // Planes: random, through a vertex, and through a triangle's own corner.
    const XYZ through = round % 3 == 1 ? triangles[round % triangles.size()][0] : MakeXYZ(u(random), u(random), 1.5 + u(random));
    XYZ a = through, b = MakeXYZ(through.x + u(random), through.y + u(random), through.z + u(random)),
        c = MakeXYZ(through.x + u(random), through.y + u(random), through.z + u(random));
    if (round % 3 == 2) a = triangles[0][0], b = triangles[0][1], c = MakeXYZ(a.x + 0.3, a.y - 0.7, a.z + 2);
    const CSBEbene plane = Plane(a, b, c);
    const CSBVektor normal = plane.GetAxisU().Cross(plane.GetAxisV());
    const double length = normal.GetLength(1.0);
    const CSBPunkt r(a.x + normal.x / length * 5, a.y + normal.y / length * 5, a.z + normal.z / length * 5);
    double parts = 0.0;
    for (const bool keep : {true, false}) {
      CPolyField part(&canvas, 0, true);
      part.AddPolygons(triangles);
      part.Triangulate();
      part.CutByPlane(plane, Side(r.x, r.y, r.z, keep), false);
      parts += Area(part);
      for (const XYZVector& p : part.GetPolygons())
        for (const XYZ& q : p) {
          const double d = (normal.x * (q.x - a.x) + normal.y * (q.y - a.y) + normal.z * (q.z - a.z)) / length;
          EXPECT_GE(keep ? d : -d, -0.0001) << "round " << round;
        }
    }
    EXPECT_NEAR(parts, total, 1e-9 * total) << "round " << round;
  }
}

TEST(PolyFieldCuts, ACutCylinderHasOneClosedOutline) {
  CPlotCanvas3D canvas;
  CPolyField cylinder(&canvas, 0, true);
  cylinder.AddSweep(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -4), MakeCircleXYVector(1, 24));
  const CSBEbene plane = Plane(MakeXYZ(0, 0, -1.3), MakeXYZ(1, 0, -1.1), MakeXYZ(0, 1, -1.3));
  cylinder.CutByPlane(plane, Side(0, 0, 5, true), true);
  std::vector<XYZVector> outlines;
  for (const XYZVector& p : cylinder.GetPolygons())
    if (p.size() > 4) outlines.push_back(p);
  ASSERT_EQ(outlines.size(), 1u) << "one outline";
  const XYZVector& o = outlines[0];
  // A point on each side face, none twice; the first may be one where the
  // cut crosses a face's diagonal (the first point is never dropped).
  EXPECT_GE(o.size(), 24u);
  EXPECT_LE(o.size(), 25u);
  for (size_t i = 0; i < o.size(); ++i) {
    CSBPunkt p = MakePunkt(o[i]);
    EXPECT_TRUE(plane.GetParams(p, nullptr, nullptr)) << "in the plane";
    EXPECT_LT(DistanceXYZ(o[i], o[(i + 1) % o.size()]), 0.5) << "closed: each point next to the following";
  }
}

TEST(PolyFieldCuts, OutlinesOfTwoSolidsAreBothKept) {
  // Two boxes side by side: the walk of the first must not use up a
  // segment of the second.
  CPlotCanvas3D canvas;
  CPolyField f = UnitBox(&canvas);
  CPolyField second(&canvas, 0, true);
  second.AddSweep(MakeXYZ(3, 0, 1), MakeXYZ(3, 0, 0), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  f.Append(second);
  const CSBEbene z = Plane(MakeXYZ(0, 0, 0.5), MakeXYZ(1, 0, 0.5), MakeXYZ(0, 1, 0.5));
  f.CutByPlane(z, Side(0, 0, 2, true), false);
  const XYZVectorVector outlines = f.GetSectionOutlines(z);
  ASSERT_EQ(outlines.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    double lo = 1e9, hi = -1e9;
    for (const XYZ& p : outlines[i]) {
      lo = std::min(lo, p.x), hi = std::max(hi, p.x);
      EXPECT_NEAR(p.z, 0.5, 1e-12);
    }
    EXPECT_NEAR(lo, 3.0 * i, 1e-12) << "each box's own square";
    EXPECT_NEAR(hi, 3.0 * i + 1, 1e-12);
  }
}

TEST(PolyFieldCuts, CuttingByAFieldAndCleaningUp) {
  CPlotCanvas3D canvas;
  // A field of random triangles around the box [0, 1]³, cut one plane
  // after the other by the box's triangles: only points inside remain.
  CPolyField cloud(&canvas, 0, true);
  std::mt19937 random(9);
  std::uniform_real_distribution<double> u(-1.0, 2.0);
  for (int i = 0; i < 80; ++i)
    cloud.AddPolygon({MakeXYZ(u(random), u(random), u(random)), MakeXYZ(u(random), u(random), u(random)),
                      MakeXYZ(u(random), u(random), u(random))});
  cloud.Triangulate();
  cloud.CutByField(UnitBox(&canvas), Side(0.5, 0.5, 0.5, true), false, false);
  EXPECT_GT(cloud.GetPolygonCount(), 0);
  for (const XYZVector& p : cloud.GetPolygons())
    for (const XYZ& q : p)
      for (const double v : {q.x, q.y, q.z}) {
        EXPECT_GE(v, -0.0001);
        EXPECT_LE(v, 1.0001);
      }

  XYZVector line{MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(2, 0, 0), MakeXYZ(2, 1, 0)};
  CPolyField::RemoveCollinearPoints(line);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[1].x, 2);

  CPolyField twice(&canvas, 0, true);
  twice.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 1, 0)});
  twice.AddPolygon({MakeXYZ(0, 1, 0), MakeXYZ(1, 0, 0), MakeXYZ(0.00005, 0, 0)});  // the same, turned and reversed
  twice.AddPolygon({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 1, 1)});
  twice.RemoveDuplicatePolygons();
  EXPECT_EQ(twice.GetPolygonCount(), 2);
}
