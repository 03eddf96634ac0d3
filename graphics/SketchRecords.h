// The two records every sketch of the wall starts from: the geometry record
// (inputs in sketch units, colours, switches, sizes, label texts) and the
// layout (named points P0 to P62, soil and water polygons, dimension
// segments, load labels, extent box). Coordinates are centimetres, the wall
// head at (0, 0), y up, the excavation at negative x.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "foundation/CoordRecords.h"

class CPileData;

// One load of the load page.
struct SketchLoad {
  int kind = 0;  // 0 crown load, 1 area load, 2 partial area load, 3 line load
  double h = 0.0;
  double v = 0.0;
  double x = 0.0;  // cm
  double y = 0.0;  // cm
  double b = 0.0;  // cm
  int position = 0;  // 0 wall head, 1 anchor head
  bool operator==(const SketchLoad&) const = default;
};

struct SketchGeometry {
  // A layer of unit weight 0 carries this mark on its thickness.
  static constexpr double kEmptyLayerMark = 33554432.0;

  int wallColor = 0;
  int wallShade = 0;
  int soilColor = 0;
  int soilColor3D = 0;
  std::vector<int> layerColors;
  std::vector<int> layerColors3D;
  int waterColor = 0;
  int waterColor3D = 0;
  int outlineColor = 0;
  int bandColor = 0;
  int rodColor = 0;
  int lightGrey = 0;
  bool withBerm = false;
  bool anchored = false;
  bool anchor = false;
  bool strut = false;
  bool embedmentGiven = false;
  double H = 0.0;
  double t = 0.0;
  double alpha = 0.0;
  std::vector<double> layerThicknesses;
  double betaG = 0.0;
  double aB = 0.0;
  double dB = 0.0;
  double betaB = 0.0;
  double gv = 0.0;
  double gh = 0.0;
  double ta = 0.0;
  double la = 0.0;
  double alphaA = 0.0;
  double plateWidth = 0.0;
  double largestLoad = 0.0;
  std::vector<SketchLoad> loads;
  double L = 0.0;
  double w = 25.0;
  double hG = 0.0;
  std::array<std::string, 13> labels;
  double Lcopy = 0.0;
  double M = 0.0;
  double k = 0.0;
  double D = 0.0;
  double s = 0.0;
  double A1 = 25.0, A2 = 25.0, A3 = 25.0;
  double e = 0.0;
  double L075 = 0.0;
  double loadSize = 0.0;  // 0.15 L
  double bandExtra = 0.0;  // 0.03 L
  double m = 0.0;
  // The variant "G3" and the anchor type: the plate anchor is drawn.
  bool plateAnchor = false;
  int anchorType = 0;

  // The layout is a function of the record alone: equal records, equal layouts.
  bool operator==(const SketchGeometry&) const = default;
};

// Fills the colour fields.
void SetupSoilStyles(SketchGeometry* g, const CPileData& data);
// The geometry record of the position's current inputs; formulas are
// evaluated now. Every number comes out finite.
void BuildSketchGeometry(const CPileData& data, SketchGeometry* out);

struct SketchLabel {
  XY p1;
  XY p2;
  double value = 0.0;
  double direction = 0.0;  // degrees: 0 vertical load, 270 horizontal load
  int id = 0;              // 0x2000 + index of the load
  std::string text;
  SketchLoad load;
};

struct SketchLayout {
  std::array<XY, 63> P{};
  std::vector<XYVector> soilPolygons;
  XYVector waterPolygon;
  XYLine frontFace;
  XYLine backFace;
  XYPairVector layerSegments;
  std::vector<SketchLabel> labels;
  XY extentLow;
  XY extentHigh;
};

// The layout of a geometry record.
void BuildSketchLayout(SketchLayout* out, SketchGeometry g);
