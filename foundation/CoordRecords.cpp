// The slope-intercept arithmetic of XYLine.
#include "CoordRecords.h"

#include <cmath>

#include "NumericFunctions.h"

XYLine::XYLine() : XYLine(0.0, 0.0, 1.0, 1.0) {}

XYLine::XYLine(double x1, double y1, double x2, double y2) : p1{x1, y1}, p2{x2, y2} { ApplyLineRule(); }

XYLine::XYLine(XY a, XY b) : p1(a), p2(b) { ApplyLineRule(); }

void XYLine::ApplyLineRule() {
  angle = SafeAtan(p2.x - p1.x, p2.y - p1.y);
  // Written as sin * 1.0 / cos rather than tan(): the stored slopes follow
  // this exact arithmetic.
  m = std::sin(angle) * 1.0 / std::cos(angle);
  c = p1.y - m * p1.x;
}

XY XYLine::Intersect(const XYLine& other) const {
  XY r;
  r.x = (other.c - c) / (m - other.m);
  r.y = m * r.x + c;
  return r;
}
