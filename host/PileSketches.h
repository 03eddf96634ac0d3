// The seam between the position data and its drawings: every call of the
// position data on a graph control (sketches, result graphics, context
// menus, status texts, pictures, highlighting, result diagrams) goes
// through an implementation that the graphics library registers at the
// module's start-up, so the position data links no drawing code. Without a
// registered implementation, or without a graph control, nothing is drawn.
#pragma once
#include <array>
#include <string>

#include "host/BaseData.h"

class CPileData;
class CPlotCanvas2D;
class CPlotCanvas3D;
class SketchOptions;

namespace pile {

// The arguments of the context-menu builders: the control, the position's
// sketch options and the 14 switches that choose the entries, in this order:
// dimensions, font size, pocket hole, groundwater, soil layers, loads,
// horizontal loads, vertical loads, additional loads, supports, sketch into
// the output document, soil, cross-section strengthening, transparent
// foundation.
struct SketchMenuFlags {
  enum Switch {
    kDimensions, kFontSize, kPocketHole, kGroundwater, kSoilLayers, kLoads, kHorizontalLoads, kVerticalLoads,
    kAdditionalLoads, kSupports, kSketchIntoOutput, kSoil, kStrengthening, kTransparentFoundation, kCount
  };
  const SketchOptions* options = nullptr;
  std::array<bool, kCount> switches{};
};

class PileSketchDrawer {
 public:
  virtual ~PileSketchDrawer() = default;

  // Repaints the preview's 2D, 3D and result canvases (the end of a preview refresh).
  virtual void UpdatePreview(CPileData& data) = 0;
  virtual void DrawSystem2D(CPileData& data) = 0;
  virtual void DrawSystem3D(CPileData& data) = 0;
  // The result graphic of the code (code & 0xFF00 chooses it) into the result canvas.
  virtual void DrawResultGraphic(CPileData& data, int code) = 0;
  // The anchor sketch of the anchor dialog.
  virtual void DrawAnchor(CPileData& data, CPlotCanvas2D* canvas) = 0;

  // Context menus: the 2D entries; the 3D ones; the 2D ones followed by the
  // entries of the 19 result graphics, each with its switch.
  virtual void BuildSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags) = 0;
  virtual void BuildSketchMenu3D(CPlotCanvas3D* canvas, const SketchMenuFlags& flags) = 0;
  virtual void BuildResultSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags,
                                       const std::array<bool, 19>& results) = 0;
  // A status text instead of a drawing, shown at once.
  virtual void ShowStatus(CPlotCanvas2D* canvas, const std::string& text) = 0;
  // The canvas's drawing as the report's picture (PNG bytes); empty when
  // none could be drawn.
  virtual std::string Picture2D(CPlotCanvas2D* canvas) = 0;
  virtual std::string Picture3D(CPlotCanvas3D* canvas) = 0;
  virtual void SetElementStyle(CPlotCanvas2D* canvas, int element, int colour, int lineType, int fillType) = 0;
  virtual void DrawDirectedMark(CPlotCanvas2D* canvas, double x, double y, double length, int kind,
                                double angle) = 0;

  // The result diagrams of a record.
  virtual void DrawDiagram(CBaseData::CResult& result, CPlotCanvas2D* canvas) = 0;
  virtual void DrawWallDiagram(CBaseData::CResult& result, CPlotCanvas2D* canvas, bool flag, bool extraLine) = 0;
  virtual void DrawDiagram3D(CBaseData::CResult& result, CPlotCanvas3D* canvas) = 0;
};

// Registers the implementation (not owned; nullptr for none); returns the
// previous one.
PileSketchDrawer* SetPileSketchDrawer(PileSketchDrawer* drawer);
PileSketchDrawer* GetPileSketchDrawer();

}  // namespace pile
