// A sketch drawer for the position data's tests: records what it is asked
// to draw and save, and styles it is asked to set.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "host/PileSketches.h"

class RecordingDrawer : public pile::PileSketchDrawer {
 public:
  void UpdatePreview(CPileData&) override { calls.push_back("preview"); }
  void DrawSystem2D(CPileData&) override { calls.push_back("2D"); }
  void DrawSystem3D(CPileData&) override { calls.push_back("3D"); }
  void DrawResultGraphic(CPileData&, int code) override { calls.push_back("result " + std::to_string(code)); }
  void DrawAnchor(CPileData&, CPlotCanvas2D*) override { calls.push_back("anchor"); }
  void BuildSketchMenu2D(CPlotCanvas2D*, const pile::SketchMenuFlags&) override { calls.push_back("menu2D"); }
  void BuildSketchMenu3D(CPlotCanvas3D*, const pile::SketchMenuFlags&) override { calls.push_back("menu3D"); }
  void BuildResultSketchMenu2D(CPlotCanvas2D*, const pile::SketchMenuFlags&, const std::array<bool, 19>&) override {
    calls.push_back("menuResult");
  }
  void ShowStatus(CPlotCanvas2D*, const std::string& text) override { calls.push_back("status " + text); }
  std::string Picture2D(CPlotCanvas2D*) override {
    ++pictures;
    return drawSucceeds ? "2D-Bild" : "";
  }
  std::string Picture3D(CPlotCanvas3D*) override {
    ++pictures;
    return drawSucceeds ? "3D-Bild" : "";
  }
  void SetElementStyle(CPlotCanvas2D*, int element, int colour, int lineType, int fillType) override {
    styled.push_back({element, colour, lineType, fillType});
  }
  void DrawDirectedMark(CPlotCanvas2D*, double, double, double, int kind, double) override {
    calls.push_back("mark " + std::to_string(kind));
  }
  void DrawDiagram(CBaseData::CResult&, CPlotCanvas2D*) override { calls.push_back("diagram"); }
  void DrawWallDiagram(CBaseData::CResult&, CPlotCanvas2D*, bool, bool) override { calls.push_back("wall"); }
  void DrawDiagram3D(CBaseData::CResult&, CPlotCanvas3D*) override { calls.push_back("diagram3D"); }

  std::vector<std::string> calls;
  int pictures = 0;
  std::vector<std::array<int, 4>> styled;
  bool drawSucceeds = true;
};

// Registers the drawer for one scope.
class ScopedDrawer {
 public:
  explicit ScopedDrawer(pile::PileSketchDrawer* d) : previous_(pile::SetPileSketchDrawer(d)) {}
  ~ScopedDrawer() { pile::SetPileSketchDrawer(previous_); }
  ScopedDrawer(const ScopedDrawer&) = delete;
  ScopedDrawer& operator=(const ScopedDrawer&) = delete;

 private:
  pile::PileSketchDrawer* previous_;
};
