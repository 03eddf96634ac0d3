// The wall's drawings, each into the canvas it is given (nothing without
// one): the 2D system sketch, the 3D view, the anchor sketch, the result
// graphics, the context menus and the result diagrams of a record. The
// position data reaches them through the sketch drawer (PileSketchDrawing.h).
#pragma once
#include <array>
#include <string>

#include "host/BaseData.h"
#include "host/PileSketches.h"
#include "graphics/PlotCanvas.h"

class CPileData;

namespace pile::sketch {

void DrawSystem2D(CPileData& data, CPlotCanvas2D* canvas);
// The text height comes from the extent box and the 2D canvas's pixel size
// (the 3D one's without it); the 2D canvas is not touched.
void DrawSystem3D(CPileData& data, CPlotCanvas3D* canvas, const CPlotCanvas2D* sizeOf2D);
void DrawAnchor(CPileData& data, CPlotCanvas2D* canvas);

// The result graphic chosen by code & 0xFF00 (0x500 gets the whole code).
void DrawResultGraphic(CPileData& data, CPlotCanvas2D* canvas, int code);
void DrawEmbedmentGraphic(CPileData& data, CPlotCanvas2D* canvas);
void DrawUtilisationGraphic(CPileData& data, CPlotCanvas2D* canvas);
void DrawSectionStressGraphic(CPileData& data, CPlotCanvas2D* canvas);
void DrawBearingGraphic(CPileData& data, CPlotCanvas2D* canvas);
void DrawSlipPlaneGraphic(CPileData& data, CPlotCanvas2D* canvas, int code);

void BuildSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags);
void BuildSketchMenu3D(CPlotCanvas3D* canvas, const SketchMenuFlags& flags);
void BuildResultSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags, const std::array<bool, 19>& results);
void ShowStatus(CPlotCanvas2D* canvas, const std::string& text);
void DrawDirectedMark(CPlotCanvas2D* canvas, double x, double y, double length, int kind, double angle);

void DrawDiagram(CBaseData::CResult& result, CPlotCanvas2D* canvas);
void DrawWallDiagram(CBaseData::CResult& result, CPlotCanvas2D* canvas, bool flag, bool extraLine);
void DrawDiagram3D(CBaseData::CResult& result, CPlotCanvas3D* canvas);

}  // namespace pile::sketch
