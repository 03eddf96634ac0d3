// Coordinate records passed by value through the helper routines and the
// sketches (points, lines), and the standard-vector types built on them.
#pragma once
#include <string>
#include <vector>

namespace pile {
// Comparison tolerance that every 3D point carries with it.
inline constexpr double kXYZTolerance = 0.0001;
}  // namespace pile

// ---------------------------------------------------------------------------
// Records

// 2D point or vector.
struct XY {
  double x = 0.0;
  double y = 0.0;
};

// 3D point; `tol` travels with the point for the routines that compare points.
struct XYZ {
  double tol = pile::kXYZTolerance;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Straight line through p1 and p2 in slope-intercept form y = m*x + c.
// Setting a point recomputes angle, m and c from p1 and p2: the angle lies in
// (-pi/2, pi/2) and has no direction; a vertical line gets a huge but finite
// slope instead of being treated apart.
struct XYLine {
  double angle = 0.0;  // radians
  double m = 0.0;
  double c = 0.0;
  XY p1;
  XY p2;

  XYLine();  // through (0, 0) and (1, 1)
  XYLine(double x1, double y1, double x2, double y2);
  XYLine(XY p1, XY p2);

  // Intersection from slopes and intercepts only, so it may lie outside both
  // segments; parallel lines give an infinite or NaN point (IEEE division).
  XY Intersect(const XYLine& other) const;

 private:
  void ApplyLineRule();
};

// ---------------------------------------------------------------------------
// Vector types (copied by value)

using XYVector = std::vector<XY>;
using XYZVector = std::vector<XYZ>;
using INTVector = std::vector<int>;
using DBLVector = std::vector<double>;
using STRVector = std::vector<std::string>;
