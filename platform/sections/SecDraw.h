// The section drawing library ("SecDraw.dll"): a section of the section
// library drawn into a 2D drawing, as a profile table pictures it.
#pragma once

namespace pile::plot {
class Scene2D;
}

// Clears the drawing and draws the section's outline: the material filled
// light grey, its holes white, every contour a thin black line (arcs as
// short chords), the view fitted to the whole section. Lengths as the
// section holds them (cm), x to the right, y up. 0 when drawn; -1 without
// a drawing, for a handle that is no section, a section without drawing
// points, or points that form no outline (the drawing is left as it was).
int SecDraw_DrawSection(int section, pile::plot::Scene2D* canvas);
