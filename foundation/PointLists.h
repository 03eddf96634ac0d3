// Free functions on point lists and number lists: searching and extremes,
// parametric outlines (circle, rectangle, symbols, plate sections), moving,
// rotating, scaling and mirroring of points, point records turned into
// geometry objects, and the checks for planar point sets and equal polygons.
// Vectors taken by value are copies: the caller's vector is never changed.
// The extreme of an empty list is 0.
#pragma once
#include <utility>
#include <vector>

#include "foundation/CoordRecords.h"
#include "geometry/Geometry.h"

// 8-byte pairs of floats.
using FloatPairVector = std::vector<std::pair<float, float>>;

// ---------------------------------------------------------------------------
// Lists

// First index of the value, -1 when absent.
int IndexOf(const INTVector& list, int value);
// First index whose entry equals the value after rounding both half up to
// four decimals; -1 when absent.
int IndexOfValue(DBLVector list, double value);
// Removes every entry equal to the value under the same four-decimal rule;
// the others keep their order. Nothing happens when list is null.
void RemoveValue(DBLVector* list, double value);

int MaxInt(INTVector list);
int MinInt(INTVector list);
double MaxDouble(DBLVector list);
double MinDouble(DBLVector list);
double MaxX(XYVector points);
double MinX(XYVector points);
double GetMaxY(XYVector points);
double GetMinY(XYVector points);
double MaxFirstFloat(FloatPairVector pairs);
double MinFirstFloat(FloatPairVector pairs);
double MaxSecondFloat(FloatPairVector pairs);
double MinSecondFloat(FloatPairVector pairs);

// out is emptied, then receives every x (y) that it does not yet hold under
// the four-decimal rule, in order of first occurrence.
void DistinctX(XYVector points, DBLVector* out);
void DistinctY(XYVector points, DBLVector* out);

void CopyPairs(INTINTVector source, INTINTVector* out);
void ReversePairs(INTINTVector* list);

XY DeltaXY(XY p1, XY p2);  // p2 - p1
XYZ PointOnXYZChain(XYZChain chain, double percent);

// ---------------------------------------------------------------------------
// Outlines, built with the lower-left corner at (0, 0) and then moved

// n points r * (cos(2 pi i / n), sin(2 pi i / n)); none for n <= 0.
XYVector MakeCircleXYVector(double r, int n);
// Four corners from upper left clockwise; not closed.
XYVector MakeRectXYVector(double cx, double cy, double w, double h);
// kind 0: circle of radius size with n points (28 when n < 1), each
// coordinate rounded to float; kind 1: a cross of 20 points; other kinds
// give no points. Moved by (dx, dy).
XYVector MakeSymbolXYVector(int kind, double dx, double dy, double size, int n);

// I-section of width w and height h, flanges tf, centred web tw, chamfer g at
// the four web corners: 16 points, centred on (cx, cy).
XYVector MakeISectionOutline(double cx, double cy, double w, double h, double tf, double tw, double g);
void FillISectionOutline(XYVector* out, XY centre, double w, double h, double tf, double tw, double g);
// Section with two webs whose outer faces lie at o from the edges: the outer
// contour closed (17 points), then the opening between the webs closed
// (5 points).
XYVector MakeBoxSectionOutline(double cx, double cy, double w, double h, double tf, double tw, double g,
                               double o);
void FillBoxSectionOutline(XYVector* out, XY centre, double w, double h, double tf, double tw, double g,
                           double o);
// I-section with unequal plates, its origin the middle of the web.
void FillUnequalISectionOutline(XYVector* out, XY origin, double bTop, double bBottom, double hWeb,
                                double tTop, double tBottom, double tw, double g);

// ---------------------------------------------------------------------------
// Transforms (in place; a null list or n <= 0 does nothing)

void MoveXYVector(XYVector* v, double dx, double dy);
void MoveXYArray(XY* p, int n, double dx, double dy);
void MoveXYZVector(XYZVector* v, XYZ d);
void MoveXYZArray(XYZ* p, int n, XYZ d);
// About (cx, cy), counter-clockwise by angle (radians).
void RotateXYVector(XYVector* v, double cx, double cy, double angle);
void RotateXYArray(XY* p, int n, double cx, double cy, double angle);
// About (0, 0), then moved.
void RotateMoveXYVector(XYVector* v, double angle, double dx, double dy);
void RotateMoveXYArray(XY* p, int n, double angle, double dx, double dy);
// About the x, then the y, then the z axis; every point's tolerance becomes
// 1e-4.
void RotateXYZArray(XYZ* p, int n, double ax, double ay, double az);
void ScaleXYVector(XYVector* v, double cx, double cy, double f);
void ScaleXYVectorXY(XYVector* v, double cx, double cy, double fx, double fy);
void ScaleXYZVector(XYZVector* v, XYZ c, double fx, double fy, double fz);
// flipX: x becomes ax - x; flipY: y becomes by - y.
void MirrorXYVector(XYVector* v, double ax, double by, bool flipY, bool flipX);
void MirrorXYArray(XY* p, int n, double ax, double by, bool flipY, bool flipX);

// ---------------------------------------------------------------------------
// Geometry objects

CSBPunkt MakePunkt(XYZ p);
CSBGerade MakeGerade(XYZ p1, XYZ p2);
CSBEbene MakeEbene(XYZ p1, XYZ p2, XYZ p3);  // origin p1
// On the plane through the first three points; empty for fewer than three.
CSBVieleck MakeVieleck(XYZVector points);

// ---------------------------------------------------------------------------
// Checks

// All points lie in the plane of the first three (true for exactly three).
bool IsPlanar(XYZVector points);
// All points of both lists lie in one plane, taken from a's (else b's) first
// three points; false when neither has three.
bool AreCoplanar(XYZVector a, XYZVector b);
// The same closed polygon, whatever its start point and direction.
bool ArePolygonsEqual(XYZVector a, XYZVector b);
