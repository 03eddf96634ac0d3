// Triangulation of a planar polygon in space into triangles whose corners
// are the polygon's own points: the 3D renderer fills polygons through it,
// the 3D control answers its triangulation calls with it, and polygon
// fields without a control use it directly. Plain C++, no window system.
#pragma once
#include <vector>

namespace pile::plot {

// More points than this are refused.
inline constexpr int kMaxTriangulationPoints = 1 << 22;

// `xyz` holds n points (3n floats). The polygon is projected onto the
// plane its Newell normal (of the points without consecutive repeats) leans
// on most; all orientation tests there are exact. Consecutive repeats, the
// closing point included, are dropped, in space and then in that plane;
// for the m points left the result is m - 2 triangles, 9 floats each,
// every corner bit for bit an input point, each triangle turning as the
// polygon does and none flat, together covering the polygon's area
// exactly. A hole joined to the outline by a keyhole bridge (the same two
// points joined twice, in opposite directions) stays empty.
//
// Empty for: fewer than 3 or more than kMaxTriangulationPoints points, a
// non-finite coordinate, no area (a zero Newell normal), or edges that meet
// anywhere but at the point two consecutive edges share or along a bridge.
// Takes O(n log n) comparisons, also to refuse a polygon; the sweep status
// moves its entries in blocks sized for polygons up to the limit. A thread
// keeps its working memory for its next call (about 150 bytes a point, for
// up to 131 072 points).
std::vector<float> Triangulate(const float* xyz, int n);

// The exact sign (-1, 0, 1) of the turn a -> b -> c: 1 counter-clockwise.
int Orientation(double ax, double ay, double bx, double by, double cx, double cy);

}  // namespace pile::plot
