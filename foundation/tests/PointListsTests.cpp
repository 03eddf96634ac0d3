// Point lists: searching, extremes, outlines, transforms, geometry objects and
// the plane and polygon checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "foundation/PointLists.h"

namespace {

// Comparing the sizes first keeps memcmp from reading past the shorter list. The byte comparison
// has no tolerance and tells -0.0 from 0.0, which == on doubles would not.
bool BitEqual(const XYVector& a, const XYVector& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(XY)) == 0;
}

// A size mismatch leaves only this helper, before the loop could index past the end of got; the
// calling test runs on.
void ExpectPoints(const XYVector& got, const XYVector& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << "point " << i;
  }
}

// Unit square in the order (0,0), (1,0), (1,1), (0,1), so neighbours in the list are neighbours on
// the outline.
XYZVector Square(double z = 0.0) {
  return {MakeXYZ(0, 0, z), MakeXYZ(1, 0, z), MakeXYZ(1, 1, z), MakeXYZ(0, 1, z)};
}

}  // namespace

TEST(PointLists, IndexOfAndTheFourDecimalRule) {
  // Of duplicates the first position is returned.
  EXPECT_EQ(IndexOf({4, 7, 7}, 7), 1);
  EXPECT_EQ(IndexOf({4, 7}, 5), -1);
  EXPECT_EQ(IndexOf({}, 5), -1);

  EXPECT_EQ(IndexOfValue({0.3}, 0.30004), 0);  // both round to 3000
  // 0.30006 becomes 3000.6 and rounds to 3001, one step away from 3000.
  EXPECT_EQ(IndexOfValue({0.3}, 0.30006), -1);
  // -2.50001 becomes -25000.1 and rounds to -25000, the same as -2.5; the first of the two equal
  // entries counts.
  EXPECT_EQ(IndexOfValue({1.0, -2.5, -2.5}, -2.50001), 1);
  // Large values keep their identity rather than all meeting at the end of
  // the int range.
  EXPECT_EQ(IndexOfValue({1e6, 2e6}, 2e6), 1);
  // With four decimals 1e6 becomes 1e10 and 3e6 becomes 3e10, both beyond 2147483647. Clamped to
  // an int they would wrongly match.
  EXPECT_EQ(IndexOfValue({1e6}, 3e6), -1);
  // NaN matches nothing, not even another NaN.
  EXPECT_EQ(IndexOfValue({NAN}, NAN), -1);
}

TEST(PointLists, RemoveValueKeepsTheOthersInOrder) {
  // 0.30001 and 0.29999 both round to 3000 like 0.3, so three scattered entries have to go, one of
  // them the last.
  DBLVector v{1.0, 0.30001, 2.0, 0.3, 3.0, 0.29999};
  RemoveValue(&v, 0.3);
  EXPECT_EQ(v, (DBLVector{1.0, 2.0, 3.0}));
  RemoveValue(nullptr, 1.0);  // no list, no harm
}

TEST(PointLists, ExtremesAndEmptyLists) {
  EXPECT_EQ(MinInt({5, -2, 7}), -2);
  EXPECT_EQ(MaxInt({5, -2, 7}), 7);
  EXPECT_EQ(MaxInt({}), 0);
  // All values are negative, so a search that started from 0 instead of from the first entry would
  // fail here.
  EXPECT_EQ(MaxDouble({-3.0, -1.5}), -1.5);
  EXPECT_EQ(MinDouble({}), 0.0);

  const XYVector pts{{1, -4}, {-2, 3}, {5, 0}};
  EXPECT_EQ(MaxX(pts), 5.0);
  EXPECT_EQ(MinX(pts), -2.0);
  EXPECT_EQ(GetMaxY(pts), 3.0);
  EXPECT_EQ(GetMinY(pts), -4.0);
  EXPECT_EQ(MaxX({}), 0.0);
  EXPECT_EQ(GetMinY({}), 0.0);

  const FloatPairVector f{{1.5f, -1.0f}, {-0.25f, 2.0f}};
  EXPECT_EQ(MaxFirstFloat(f), 1.5);
  EXPECT_EQ(MinFirstFloat(f), -0.25);
  EXPECT_EQ(MaxSecondFloat(f), 2.0);
  EXPECT_EQ(MinSecondFloat(f), -1.0);
  EXPECT_EQ(MinSecondFloat({}), 0.0);
}

TEST(PointLists, DistinctCoordinatesInFirstOccurrenceOrder) {
  // The 99.0 must vanish: the output list is replaced, not appended to.
  DBLVector out{99.0};
  DistinctX({{1, 5}, {1.00001, 6}, {2, 7}}, &out);
  EXPECT_EQ(out, (DBLVector{1.0, 2.0}));
  // 5.00002 rounds to 50000 and so repeats the first 5. The -1 stays last because the result is
  // not sorted.
  DistinctY({{1, 5}, {1.00001, 6}, {2, 5.00002}, {0, -1}}, &out);
  EXPECT_EQ(out, (DBLVector{5.0, 6.0, -1.0}));
}

TEST(PointLists, PairsDeltaAndChain) {
  INTINTVector out{{9, 9}};
  CopyPairs({{1, 2}, {3, 4}}, &out);
  EXPECT_EQ(out, (INTINTVector{{1, 2}, {3, 4}}));
  ReversePairs(&out);
  EXPECT_EQ(out, (INTINTVector{{3, 4}, {1, 2}}));

  // The difference is second minus first: 4 - 1 = 3 and 0 - 2 = -2.
  const XY d = DeltaXY({1, 2}, {4, 0});
  EXPECT_EQ(d.x, 3.0);
  EXPECT_EQ(d.y, -2.0);

  const XYZ m = PointOnXYZChain(XYZChain(), 50.0);
  EXPECT_EQ(m.x, 0.5);
  EXPECT_EQ(m.z, 0.5);
  EXPECT_EQ(m.tol, 0.0001);
}

TEST(PointLists, CircleAndRectangle) {
  // Four points lie 90 degrees apart, counterclockwise from (2, 0). The computed cosine of 90
  // degrees is not exactly 0, hence the comparison with a tolerance.
  const XYVector c = MakeCircleXYVector(2.0, 4);
  ExpectPoints(c, {{2, 0}, {0, 2}, {-2, 0}, {0, -2}});
  EXPECT_TRUE(MakeCircleXYVector(1.0, 0).empty());
  EXPECT_TRUE(MakeCircleXYVector(1.0, -3).empty());

  // (10, 20) is the centre, so x runs 10 - 2 to 10 + 2 and y 20 - 1 to 20 + 1, starting at the
  // corner with low x and high y.
  EXPECT_TRUE(BitEqual(MakeRectXYVector(10, 20, 4, 2), {{8, 21}, {12, 21}, {12, 19}, {8, 19}}));
}

TEST(PointLists, SymbolCircleGoesThroughFloats) {
  // A point count of 0 gives 28 points, whereas the 3 passed further down is taken as it is.
  const XYVector s = MakeSymbolXYVector(0, 0, 0, 1, 0);
  ASSERT_EQ(s.size(), 28u);
  for (std::size_t k = 0; k < s.size(); ++k) {
    const double a = 2.0 * std::numbers::pi * k / 28;
    // The expected value is narrowed to float and widened again; the full double cosine would fail
    // this exact comparison.
    EXPECT_EQ(s[k].x, static_cast<double>(static_cast<float>(std::cos(a))));
    EXPECT_EQ(s[k].y, static_cast<double>(static_cast<float>(std::sin(a))));
  }
  // The move comes after the rounding.
  const XYVector moved = MakeSymbolXYVector(0, 0.1, 0.0, 1, 3);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[1].x, static_cast<double>(static_cast<float>(std::cos(2.0 * std::numbers::pi / 3))) + 0.1);
}

TEST(PointLists, SymbolCrossAndUnknownKinds) {
  const XYVector x = MakeSymbolXYVector(1, 10, 20, 2, 5);
  // The cross has 20 points although 5 was passed, so the count does not apply to this kind.
  ASSERT_EQ(x.size(), 20u);
  // With centre (10, 20) and size 2 the arms reach 2 outwards and are 0.35 * 2 = 0.7 wide to each
  // side.
  EXPECT_DOUBLE_EQ(x[0].x, 10.7);
  EXPECT_DOUBLE_EQ(x[0].y, 22.0);
  EXPECT_DOUBLE_EQ(x[4].x, 12.0);
  EXPECT_DOUBLE_EQ(x[4].y, 20.7);
  EXPECT_DOUBLE_EQ(x[19].x, 9.3);
  EXPECT_DOUBLE_EQ(x[19].y, 22.0);
  EXPECT_TRUE(MakeSymbolXYVector(2, 1, 1, 1, 10).empty());
  EXPECT_TRUE(MakeSymbolXYVector(-1, 0, 0, 1, 10).empty());
}

TEST(PointLists, ISectionOutline) {
  // w 10, h 20, tf 2, tw 1, g 0.5: e = 4.5, f = 5.5; centred on (5, 10) the
  // local coordinates are kept.
  const XYVector want{{0, 0},   {0, 2},   {4, 2},  {4.5, 2.5},  {4.5, 17.5}, {4, 18}, {0, 18}, {0, 20},
                      {10, 20}, {10, 18}, {6, 18}, {5.5, 17.5}, {5.5, 2.5},  {6, 2},  {10, 2}, {10, 0}};
  ExpectPoints(MakeISectionOutline(5, 10, 10, 20, 2, 1, 0.5), want);

  // The point already in the list must not survive the fill.
  XYVector out{{1, 1}};
  FillISectionOutline(&out, XY{0, 0}, 10, 20, 2, 1, 0.5);
  XYVector shifted = want;
  MoveXYVector(&shifted, -5, -10);
  ExpectPoints(out, shifted);
}

TEST(PointLists, BoxSectionOutline) {
  // w 20, h 10, tf 1, tw 1, g 0, o 3.
  const XYVector got = MakeBoxSectionOutline(10, 5, 20, 10, 1, 1, 0, 3);
  ASSERT_EQ(got.size(), 22u);
  // The last six points go back to the corner and then round the inner cell: x from 3 + 1 = 4 to
  // 20 - 4 = 16, y from 1 to 10 - 1 = 9, closing at (4, 1).
  ExpectPoints(XYVector(got.begin() + 16, got.end()), {{0, 0}, {4, 1}, {4, 9}, {16, 9}, {16, 1}, {4, 1}});
  // With g 0 the two ends of each chamfer coincide but both stay in the list, which keeps the
  // count at 22. The outer web face is at 20 - 3 = 17.
  ExpectPoints(XYVector(got.begin() + 10, got.begin() + 14), {{17, 9}, {17, 9}, {17, 1}, {17, 1}});

  XYVector out{{1, 1}};
  FillBoxSectionOutline(&out, XY{0, 0}, 20, 10, 1, 1, 0, 3);
  ASSERT_EQ(out.size(), 22u);
  EXPECT_EQ(out[0].x, -10.0);
  EXPECT_EQ(out[0].y, -5.0);
}

TEST(PointLists, UnequalISectionIsPlacedByTheMiddleOfItsWeb) {
  // Bottom 10 x 2, web 1 x 6, top 6 x 1, chamfer 0.5.
  XYVector out;
  FillUnequalISectionOutline(&out, XY{0, 0}, 6, 10, 6, 1, 2, 1, 0.5);
  const XYVector local{{0, 0}, {0, 2}, {4, 2}, {4.5, 2.5}, {4.5, 7.5}, {4, 8}, {2, 8},  {2, 9},
                       {8, 9}, {8, 8}, {6, 8}, {5.5, 7.5}, {5.5, 2.5}, {6, 2}, {10, 2}, {10, 0}};
  XYVector want = local;
  // The section is 2 + 6 + 1 = 9 high, so centring its full height would shift y by 4.5 instead of
  // 5.
  MoveXYVector(&want, -5, -5);  // web middle: x 5, y 2 + 6/2
  ExpectPoints(out, want);
}

TEST(PointLists, MoveRotateByZeroLeavesPointsBitForBit) {
  const XYVector orig{{0.1, 0.2}, {-3.3, 1e-300}, {-0.0, 7.7}};
  XYVector v = orig;
  MoveXYVector(&v, 0, 0);
  // Computing with angle 0 would not be enough: 1e-300 - 5 + 5 gives 0, and the tiny coordinate
  // would be lost.
  RotateXYVector(&v, 5, 5, 0);
  EXPECT_TRUE(BitEqual(v, orig));  // -0.0 stays -0.0

  // The first member of XYZ is the tolerance, so here tol is 0.5 and x is -0.0.
  XYZVector z{XYZ{0.5, -0.0, 1, 2}};
  MoveXYZVector(&z, XYZ{7.0, 0, 0, 0});  // only the coordinates count
  // -0.0 + 0 would be +0.0; the sign bit shows that nothing was added.
  EXPECT_TRUE(std::signbit(z[0].x));
  MoveXYZVector(&z, XYZ{7.0, 1, 2, 3});
  EXPECT_EQ(z[0].x, 1.0);
  EXPECT_EQ(z[0].z, 5.0);
  EXPECT_EQ(z[0].tol, 0.5);  // the tolerance travels unchanged
}

TEST(PointLists, RotateScaleMirror) {
  XYVector v{{2, 1}};
  RotateXYVector(&v, 1, 1, std::numbers::pi / 2);
  ExpectPoints(v, {{1, 2}});

  XY a[2] = {{1, 0}, {0, 1}};
  // The turn about the origin comes before the move: (1, 0) goes to (-1, 0) and then to (9, 0).
  // Moving first would end at (-11, 0).
  RotateMoveXYArray(a, 2, std::numbers::pi, 10, 0);
  EXPECT_NEAR(a[0].x, 9.0, 1e-12);
  EXPECT_NEAR(a[1].y, -1.0, 1e-12);
  RotateXYArray(a, 0, 0, 0, 1.0);  // n 0: nothing
  MoveXYArray(nullptr, 3, 1, 1);

  XYVector s{{3, 5}};
  // Distances from the fixed point (1, 1) are doubled: 1 + 2 * 2 = 5 and 1 + 4 * 2 = 9.
  ScaleXYVector(&s, 1, 1, 2);
  ExpectPoints(s, {{5, 9}});
  ScaleXYVectorXY(&s, 1, 1, 0.5, -1);
  ExpectPoints(s, {{3, -7}});
  XYZVector sz{MakeXYZ(2, 2, 2)};
  ScaleXYZVector(&sz, MakeXYZ(1, 1, 1), 2, 3, 4);
  EXPECT_EQ(sz[0].x, 3.0);
  EXPECT_EQ(sz[0].y, 4.0);
  EXPECT_EQ(sz[0].z, 5.0);

  // The 10 and 2 passed below are what the coordinates are subtracted from, not the mirror axes: x
  // becomes 10 - 3 = 7 and y 2 - 5 = -3.
  struct Case {
    bool flipY, flipX;
    XY want;
  } cases[] = {{false, false, {3, 5}}, {false, true, {7, 5}}, {true, false, {3, -3}}, {true, true, {7, -3}}};
  for (const Case& c : cases) {
    XYVector m{{3, 5}};
    MirrorXYVector(&m, 10, 2, c.flipY, c.flipX);
    EXPECT_EQ(m[0].x, c.want.x);
    EXPECT_EQ(m[0].y, c.want.y);
    XY arr[1] = {{3, 5}};
    MirrorXYArray(arr, 1, 10, 2, c.flipY, c.flipX);
    EXPECT_EQ(arr[0].x, c.want.x);
  }
}

TEST(PointLists, RotateXYZArrayTurnsXThenYThenZ) {
  XYZ p[2] = {XYZ{0.5, 0, 1, 0}, XYZ{0.5, 1, 0, 0}};
  // Quarter turn about x carries (0, 1, 0) to (0, 0, 1); then about y to
  // (1, 0, 0); nothing about z.
  RotateXYZArray(p, 2, std::numbers::pi / 2, std::numbers::pi / 2, 0);
  EXPECT_NEAR(p[0].x, 1.0, 1e-12);
  EXPECT_NEAR(p[0].y, 0.0, 1e-12);
  EXPECT_NEAR(p[0].z, 0.0, 1e-12);
  // Unlike MoveXYZVector, this turn does not keep the tolerance: 0.5 went in and 1e-4 comes out.
  EXPECT_EQ(p[0].tol, 1e-4);
  // (1, 0, 0): x leaves it, y turns it to (0, 0, -1).
  EXPECT_NEAR(p[1].z, -1.0, 1e-12);
  EXPECT_EQ(p[1].tol, 1e-4);
}

TEST(PointLists, GeometryObjects) {
  const CSBPunkt p = MakePunkt(MakeXYZ(1, 2, 3));
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.z, 3.0);
  const CSBGerade g = MakeGerade(MakeXYZ(0, 0, 0), MakeXYZ(2, 0, 0));
  EXPECT_EQ(g.GetEndPoint().x, 2.0);
  const CSBEbene e = MakeEbene(MakeXYZ(1, 1, 0), MakeXYZ(2, 1, 0), MakeXYZ(1, 2, 0));
  EXPECT_EQ(e.GetOrigin().x, 1.0);

  const CSBVieleck v = MakeVieleck(Square(2.0));
  EXPECT_EQ(v.GetVertexCount(), 4);
  EXPECT_NEAR(v.GetArea(), 1.0, 1e-9);
  EXPECT_NEAR(v.GetVertex(0).z, 2.0, 1e-9);
  // Two points make no polygon, and the result has no vertices.
  EXPECT_EQ(MakeVieleck({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0)}).GetVertexCount(), 0);
}

TEST(PointLists, PlanarAndCoplanar) {
  // Fewer than three points fix no plane and count as not planar.
  EXPECT_FALSE(IsPlanar({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0)}));
  EXPECT_TRUE(IsPlanar({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(5, 5, 9)}));  // nothing left to test
  EXPECT_TRUE(IsPlanar(Square(3.0)));
  XYZVector bent = Square();
  bent[3].z = 0.5;
  EXPECT_FALSE(IsPlanar(bent));

  // The extra point only has to lie in the plane, not inside the square.
  EXPECT_TRUE(AreCoplanar(Square(), {MakeXYZ(7, -2, 0)}));
  EXPECT_FALSE(AreCoplanar(Square(), {MakeXYZ(7, -2, 1)}));
  // The first list must be planar itself.
  EXPECT_FALSE(AreCoplanar(bent, Square()));
  // a too short: b's plane holds a's points.
  EXPECT_TRUE(AreCoplanar({MakeXYZ(4, 4, 1)}, Square(1.0)));
  EXPECT_FALSE(AreCoplanar({MakeXYZ(4, 4, 2)}, Square(1.0)));
  // Neither list has three points, so there is no plane to test against.
  EXPECT_FALSE(AreCoplanar({MakeXYZ(4, 4, 2)}, {MakeXYZ(0, 0, 0), MakeXYZ(1, 1, 1)}));
}

TEST(PointLists, PolygonsEqualWhateverStartAndDirection) {
  const XYZVector sq = Square();
  // Each case is compared with the unit square; the two slightly shifted corners put the tolerance
  // above 0.00005 and not above 0.0001.
  struct Case {
    XYZVector b;
    bool equal;
  } cases[] = {
      {sq, true},
      {{MakeXYZ(1, 1, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 0, 0), MakeXYZ(0, 1, 0)}, true},   // reversed
      {{MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0), MakeXYZ(0, 0, 0)}, true},   // other start
      {{MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0)}, false},                    // three of four
      {{MakeXYZ(0, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(1, 0, 0), MakeXYZ(0, 1, 0)}, false},  // crossed order
      {{MakeXYZ(0.00005, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0)}, true},
      {{MakeXYZ(0.0001, 0, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0)}, false},
      {{MakeXYZ(5, 5, 0), MakeXYZ(1, 0, 0), MakeXYZ(1, 1, 0), MakeXYZ(0, 1, 0)}, false},  // no a[0]
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ArePolygonsEqual(sq, cases[i].b), cases[i].equal) << "case " << i;
  }
  // Even identical lists are unequal with fewer than three points.
  EXPECT_FALSE(ArePolygonsEqual({MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0)}, {MakeXYZ(0, 0, 0), MakeXYZ(1, 0, 0)}));
}
