// The computation of section values: area moments of outlines made of
// straight segments and circular arcs (closed forms, holes found by
// nesting), and the thin-walled plate system of the wall lines (area,
// torsion constant, shear centre). Pure functions, no handles.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/sections/ZPW.h"

namespace pile::sections::calc {

// Area moments: u and v are the contour's x and y (the section's y and z).
struct Moments {
  double A = 0;
  double Su = 0, Sv = 0;              // first moments
  double Iuu = 0, Ivv = 0, Iuv = 0;  // second moments and product
  void Add(const Moments& m, double factor);
};

// One edge of a contour: straight, or an arc about (cu, cv) sweeping
// `delta` radians (positive counter-clockwise) from the angle `theta1`.
struct Edge {
  double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  bool arc = false;
  double cu = 0, cv = 0, r = 0, theta1 = 0, delta = 0;
};
using Contour = std::vector<Edge>;

// Splits the points into closed contours. False (with the reason) for
// points that are not finite, a contour of fewer than 3 points, two arc
// centres in a row, or an arc whose centre is not equidistant from its ends.
bool ParseContours(const std::vector<ZPWdefDrawPt>& points, std::vector<Contour>* contours, std::string* why);

// Signed moments of one contour about the reference point (ru, rv)
// (counter-clockwise positive).
Moments ContourMoments(const Contour& contour, double ru, double rv);

// The outline's box, arcs included.
struct Box {
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  bool empty = true;
  void Add(double u, double v);
};
Box ContourBox(const std::vector<Contour>& contours);

// Moments of the whole outline about (ru, rv): every contour counts
// positive, a contour inside an odd number of others negative.
bool OutlineMoments(const std::vector<Contour>& contours, double ru, double rv, Moments* out, std::string* why);

// The wall lines as plates: moments of their trapezoids (positive, overlaps
// counted twice, as the thin-walled model does) about (ru, rv), the
// elements and the torsion system. False for a wall line that is not finite,
// of length 0, of a thickness <= 0 or with a negative radius.
struct PlateSystem {
  Moments moments;
  ZPWdefTqs tqs;
  std::vector<ZPWdefTqe> elements;
};
bool CalculatePlates(const std::vector<ZPWdefWLine>& lines, PlateSystem* out, std::string* why);

// Everything ZPW_PRO_Calculate computes.
struct Result {
  GqsValues gqs;
  bool hasSqs = false;
  SqsValues sqs;
  bool hasTqs = false;
  ZPWdefTqs tqs;
  std::vector<ZPWdefTqe> elements;
  Summary summary;
};
bool Calculate(const std::vector<ZPWdefDrawPt>& outline, const std::vector<ZPWdefWLine>& lines,
               const StandardShape& shape, Result* out, std::string* why);

// Plastic section moduli: about the horizontal (y) and the vertical (z)
// axis that halve the area. From the outline, else from the wall lines.
bool PlasticModuli(const std::vector<ZPWdefDrawPt>& outline, const std::vector<ZPWdefWLine>& lines, double* wply,
                   double* wplz);

// A contour as a fine polygon (arcs as short chords) and whether it is a
// hole: wholly inside an odd number of the others.
struct DrawingPolygon {
  std::vector<std::pair<double, double>> points;
  bool hole = false;
};
// The contours of drawing points as polygons, larger areas first (each
// lies after any contour around it). False (with the reason) for points
// ParseContours refuses.
bool DrawingPolygons(const std::vector<ZPWdefDrawPt>& points, std::vector<DrawingPolygon>* out, std::string* why);

// The rectangles of the wall lines as contours (4 points each).
std::vector<ZPWdefDrawPt> PlateOutline(const std::vector<ZPWdefWLine>& lines);

}  // namespace pile::sections::calc
