// Builders of the section shapes a catalogue holds: rolled I, H and channel
// sections and angles with their radii, sheet piles, and the outline of a
// chain of plates. Lengths in cm; contour x is the section's y axis
// (horizontal), contour y its z axis (up). Each builder gives the outline,
// the wall lines (plates with their fillet radii) and the standard shape;
// invalid dimensions (not finite, not positive, or not fitting together)
// give an empty shape.
#pragma once
#include <utility>
#include <vector>

#include "platform/sections/ZPW.h"

namespace pile::sections {

// A wall line of constant thickness t from (y1, z1) to (y2, z2) with the
// radii of its fillets.
ZPWdefWLine WallLine(double y1, double z1, double y2, double z2, double t, double r0 = 0, double r1 = 0,
                     double r2 = 0, double r3 = 0);

// I or H section of height h, flange width b, web tw, flanges tf and root
// radius r (0 for none), centred on the origin. Type 0.
Shape MakeISection(double h, double b, double tw, double tf, double r);

// Channel with parallel flanges: the web's outer face at y = 0, the flanges
// pointing to +y, centred on z = 0. Type 1.
Shape MakeChannel(double h, double b, double tw, double tf, double r);

// Angle with leg a along z and leg b along y, thickness t, root radius r1
// and toe radius r2 (r2 <= t); the heel at the origin. Type 2.
Shape MakeAngle(double a, double b, double t, double r1, double r2);

// U-shaped sheet pile of width b per pile, wall height h (outer face to
// outer face of the wall), back (flange) thickness t, web thickness s and
// back width f (measured on the mid-line). The interlocks lie on the wall's
// axis z = 0; with piles = 2 the second pile is turned over, so the pair is
// the wall's repeating unit (width 2b) and its centroid lies on the axis.
// Type 6.
Shape MakeUSheetPile(double b, double h, double t, double s, double f, int piles);

// Z-shaped sheet pile of width b, wall height h, flange thickness t, web
// thickness s and flange width f (on the mid-line); the flanges are at the
// wall's faces, symmetric about the pile's centre. Type 7.
Shape MakeZSheetPile(double b, double h, double t, double s, double f);

// The closed outline of plates along a mid-line polyline, segment i of
// thickness thickness[i]; the ends are cut square. Empty when the counts do
// not fit or a thickness or a segment length is not positive.
std::vector<ZPWdefDrawPt> ChainOutline(const std::vector<std::pair<double, double>>& midline,
                                       const std::vector<double>& thickness);

}  // namespace pile::sections
