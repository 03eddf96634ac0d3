// The seam between the wall's position data and its drawings: the sketches
// and result graphics of CPileData are drawn by an implementation that the
// graphics library registers, so the position data links no drawing code.
// Without a registered implementation, or without a graph control to draw
// into, nothing is drawn.
#pragma once

class CPileData;

namespace pile {

class PileSketchDrawer {
 public:
  virtual ~PileSketchDrawer() = default;
  // Each is called only when the graph control it draws into is set.
  virtual void UpdatePreview(CPileData& data) = 0;
  virtual void DrawSystem2D(CPileData& data) = 0;
  virtual void DrawSystem3D(CPileData& data) = 0;
  virtual void DrawResultGraphic(CPileData& data) = 0;
};

// Registers the implementation (not owned; nullptr for none); returns the
// previous one.
PileSketchDrawer* SetPileSketchDrawer(PileSketchDrawer* drawer);
PileSketchDrawer* GetPileSketchDrawer();

}  // namespace pile
