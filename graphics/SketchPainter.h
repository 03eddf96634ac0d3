// The drawing toolkit every sketch draws through: a painter made on the
// stack of one drawing routine, with its current and saved drawing style,
// the framing of a sketch (fitting the view, the text height, titles), the
// style setters that keep painter and control in step, the primitives
// (lines, polygons, texts, dimensions, load figures, 3D polylines and
// extrusions) and the composite drawings (bar diagrams, 3D value diagrams).
// Every operation does nothing (or returns 0) without a control.
#pragma once
#include <string>
#include <vector>

#include "foundation/CoordRecords.h"
#include "graphics/PlotCanvas.h"

class CSBPolygon;
class CSBEbene;
class CSBGerade;
class CSBPunkt;
class CSBVieleck;

// One drawing style, copied by value.
struct SketchStyle {
  int m_bSelectable = 1;
  unsigned char m_bReflective = 1;
  unsigned char m_bExtrusionFlag = 1;
  int m_nColor = 0;
  int m_nLineType = 0;
  int m_nFillColor = 0;
  int m_nFillType = 3;  // not filled
  const char* m_pszFontName = "Arial";
  float m_fTextHeight = 1.0f;
  int m_nFontSize = 16;
  double m_dAux = 0.0;
  int m_nSelectColor = 0xC04040;
  int m_nAuxColor = 0;
  int m_nHighlightColor = 0x4040C0;
  int m_nLoadColor = 0xC04040;

  void SetDefaults() { *this = SketchStyle(); }
  // Every field of the source but the font name; returns a copy of the result.
  SketchStyle Assign(const SketchStyle& source);
};

// A 3D contour defined through the painter, with its handle.
struct SketchContour {
  int m_nHandle = 0;
  XYVector m_Points;
};

// One bar of a bar diagram.
struct ResultLabel {
  ResultLabel(int barColor, int overflowColor, std::string name, double value, const std::string& text,
              std::string unit);
  int m_nBarColor;
  int m_nOverflowColor;
  std::string m_strName;
  double m_dValue;
  std::string m_strValueText;  // the value with 2 decimals when no text was given
  std::string m_strUnit;
};

// Records of the toolkit's further drawings.
struct LabelledValue {
  LabelledValue(int a, int b, int c, std::string name, double value, const std::string& text);
  int m_nA, m_nB, m_nC;
  std::string m_strName;
  double m_dValue;
  std::string m_strValueText;
};

struct ValueSeries {
  ValueSeries(int kind, std::string name, const std::vector<double>& values, double scale);
  int m_nKind;
  std::string m_strName;
  std::vector<double> m_Values;  // scaled
  double m_dMin = 0.0, m_dMax = 0.0;  // of the unscaled values
  double m_dSpan = 0.0;
  double m_dScale = 1.0;
};

struct SixValues {
  // The second and third arrive swapped.
  SixValues(double a, double b, double c, double d, double e, double f);
  double m_d[6];
};

// One value of a moment diagram of the toolkit's further drawings.
struct MomentValue {
  double value = 0.0;
  double position = 0.0;  // x of the value, for DrawMomentDiagramAt
  std::string text;
  int id = 0;
};

// One reference line of a value scale.
struct ScaleMark {
  ScaleMark(int colour, std::string text, double value) : m_nColor(colour), m_strText(std::move(text)), m_dValue(value) {}
  int m_nColor;
  std::string m_strText;
  double m_dValue;
};

// A 3D point of floats.
struct FloatTriple {
  float x = 0.f, y = 0.f, z = 0.f;
};
using FloatTripleVector = std::vector<FloatTriple>;

// One column of a column diagram.
struct DiagramColumn {
  int group = 0;  // columns of one group share a scale; group 0 holds the ordinate column
  std::string name;
  std::vector<double> values;  // ordinates (first column) or extents, one per station
  double lowerExtent = 0.0;
  double groupReference = 0.0;
  double upperExtent = 0.0;
  double offset = 0.0;
};

// One station of an envelope diagram.
struct EnvelopeStation {
  float position = 0.f;
  float first = 0.f;
  float second = 0.f;
};

class CSketchPainter {
 public:
  // Both style records to their defaults; the first call on a fresh painter.
  void InitStyles();

  // --- Framing ------------------------------------------------------------
  // Starts a 2D sketch of the box p1-p2 on the control and fits the view;
  // the text height is `percent` per cent of the fitted window's height,
  // stored through `out` when given and set as the painter's when
  // `applyTextHeight`. A null window gives 0 at once, `out` untouched.
  double BeginSketch(CPlotCanvas2D* window, XY p1, XY p2, double percent, double* out, bool applyTextHeight,
                     bool clear);
  // The text height BeginSketch gives for the box on a control of that
  // pixel size, computed without a control.
  static double FittedTextHeight(XY p1, XY p2, double percent, int width, int height);
  // Widens the drawing's extents to the control's aspect ratio.
  void FitView(CPlotCanvas2D* window, XY* lo, XY* hi, bool drawCorners);
  void EndSketch(CPlotCanvas2D* window);
  void DrawTitle(CPlotCanvas2D* window, const std::string& text, int layout, bool refresh, int fontSize);
  void DrawColoredLine(CPlotCanvas2D* window, XY from, XY to, int colour);
  void ShowMessage(CPlotCanvas2D* window, const std::string& text);

  // --- Style setters (2D) ---------------------------------------------------
  void SetStyle(CPlotCanvas2D* window, int colour, int lineType, int fillColour, int fillType);
  void SetColor(CPlotCanvas2D* window, int colour, int lineType);
  void SetLineType(CPlotCanvas2D* window, int lineType);
  void SetTextSize(CPlotCanvas2D* window, float height, short fontSize);
  void SetColorFill(CPlotCanvas2D* window, int colour, bool alsoFill);
  void SetFillColor(CPlotCanvas2D* window, int fillColour);
  void SetFill(CPlotCanvas2D* window, int fillColour, int fillType);
  void SetFillType(CPlotCanvas2D* window, int fillType);
  void SetFontName(CPlotCanvas2D* window, const char* fontName);
  void SetFont(CPlotCanvas2D* window, const char* fontName, float height);
  void SetSelectable(CPlotCanvas2D* window, bool selectable);
  void ApplyStyle(CPlotCanvas2D* window);
  void SaveStyle();
  void RestoreStyle(CPlotCanvas2D* window);

  // --- Style setters (3D) ---------------------------------------------------
  void SetColor3D(CPlotCanvas3D* window, int colour, bool alsoFill);
  void SetTextSize3D(CPlotCanvas3D* window, float height, short fontSize);
  void SetStyle3D(CPlotCanvas3D* window, int colour, int lineType, int fillColour, int fillType);
  void SetColorLine3D(CPlotCanvas3D* window, int colour, int lineType);
  void SetLineType3D(CPlotCanvas3D* window, int lineType);
  void SetFillColor3D(CPlotCanvas3D* window, int fillColour);
  void SetFill3D(CPlotCanvas3D* window, int fillColour, int fillType);
  void SetFillType3D(CPlotCanvas3D* window, int fillType);
  void SetFontName3D(CPlotCanvas3D* window, const char* fontName);
  void SetFont3D(CPlotCanvas3D* window, const char* fontName, float height);
  void SetReflective3D(CPlotCanvas3D* window, bool reflective);
  void SetExtrusionFlag3D(CPlotCanvas3D* window, bool flag);
  void ApplyStyle3D(CPlotCanvas3D* window);
  void RestoreStyle3D(CPlotCanvas3D* window);

  // --- Pass-through operations --------------------------------------------
  void Clear(CPlotCanvas2D* window);
  void EndDrawing(CPlotCanvas2D* window);
  void SetElementIdStyle(CPlotCanvas2D* window, int id);
  void Redraw3D(CPlotCanvas3D* window);
  // -1: the colour scheme's 3D background.
  void SetBackColor3D(CPlotCanvas3D* window, int colour);
  void SetViewOptions3D(CPlotCanvas3D* window, bool a, bool b, bool c);

  // --- View queries: (0, 0) or 0 without a control --------------------------
  XY GetFittedUpperRight(CPlotCanvas2D* window);
  XY GetFittedLowerLeft(CPlotCanvas2D* window);
  double GetFittedHeight(CPlotCanvas2D* window);
  double GetFittedWidth(CPlotCanvas2D* window);
  XY GetExtentsUpperRight(CPlotCanvas2D* window);
  XY GetExtentsLowerLeft(CPlotCanvas2D* window);

  // Bricks of height h and length l (2h when l < 0) with gaps g filling the
  // box p1-p2 (corners in either order), every second row offset by half a
  // brick. Empty for non-finite sizes, h <= 0, l = 0, h + g <= 0, l + g <= 0
  // or more than 100 000 bricks.
  static XYPairVector MakeBrickPattern(XY p1, XY p2, double h, double l, double g);

  // --- Primitives ---------------------------------------------------------
  void DrawLine(CPlotCanvas2D* window, double x1, double y1, double x2, double y2);
  // Polygons of any length.
  void DrawPolygon(CPlotCanvas2D* window, const XYVector& points);
  void DrawArrowHead(CPlotCanvas2D* window, double x1, double y1, double x2, double y2, double size, int id);
  void DrawText(CPlotCanvas2D* window, XY at, const std::string& text, int id);
  void DrawTextRotated(CPlotCanvas2D* window, double angle, XY at, const std::string& text, int id);
  // Flag 2: right-aligned at x; 0x20: centred on x.
  void DrawTextAligned(CPlotCanvas2D* window, XY at, int flags, const std::string& text, int id);
  double MeasureText(CPlotCanvas2D* window, const std::string& text);
  double MeasureTextAt(CPlotCanvas2D* window, const std::string& text, float height);
  void DrawDimension(CPlotCanvas2D* window, double x1, double y1, double x2, double y2, double dx, double dy,
                     const std::string& text, int id, double size, int extra);
  void DrawDimensionAuto(CPlotCanvas2D* window, double x1, double y1, double x2, double y2, const std::string& text,
                         int id, double size, int extra);
  void DrawDimension3D(CPlotCanvas3D* window, XYZ start, XYZ end, const std::string& text);
  void DrawLineLoad(CPlotCanvas2D* window, XY p1, XY p2, double reference, double size, double q1, double q2,
                    double inclination, int id, const std::string& text1, const std::string& text2, double percent);
  void DrawPointLoad(CPlotCanvas2D* window, XY point, double reference, double size, double value, double direction,
                     int id, const std::string& text, double percent, bool doubleHead, int textFlags);
  void DrawPolyline3D(CPlotCanvas3D* window, const XYZVector& points, bool segments);
  // The contour's x is negated and it is extruded from the higher z to the lower.
  void ExtrudeContour3D(CPlotCanvas3D* window, XYVector contour, double z1, double z2);

  // --- Further primitives ---------------------------------------------------
  void DrawLine3D(CPlotCanvas3D* window, XYZ p1, XYZ p2);
  void DrawText3D(CPlotCanvas3D* window, XYZ at, const std::string& text);
  void DrawExtrusion3D(CPlotCanvas3D* window, int contourStart, int contourEnd, XYZ from, XYZ to);
  void DrawPolygons3D(CPlotCanvas3D* window, const XYZVectorVector& polygons);
  void DrawGeoPolygonPoints3D(CPlotCanvas3D* window, const CSBPolygon& polygon);
  void DrawRoundMark(CPlotCanvas2D* window, double x, double y, double size);
  void DrawParabola(CPlotCanvas2D* window, XY p1, XY p2, XY p3, int n);
  void DrawLineLoad2D(CPlotCanvas2D* window, XY p1, XY p2, double reference, double size, double q1, double q2,
                      double angle, int id, const std::string& text1, const std::string& text2, double percent);
  void DrawLineLoad3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, XYZ direction, double reference, double size,
                      double q1, double q2, const std::string& text1, const std::string& text2, double percent);
  void DrawPointLoad3D(CPlotCanvas3D* window, XYZ point, XYZ direction, double value, double size,
                       const std::string& text, double percent);
  void DrawPointLoadLines(CPlotCanvas2D* window, XY point, double value, double size, double direction,
                          const std::string& text, double percent);
  void DrawMomentDiagram(CPlotCanvas2D* window, XY p1, XY p2, const std::vector<MomentValue>& values,
                         const std::string& axisX, const std::string& axisY);
  void DrawMomentDiagramAt(CPlotCanvas2D* window, XY p1, XY p2, const std::vector<MomentValue>& values,
                           const std::string& axisX, const std::string& axisY);

  // --- Composite drawings ---------------------------------------------------
  void DrawBarDiagram(CPlotCanvas2D* window, XY p1, XY p2, double th, double s, std::vector<ResultLabel> labels,
                      const std::string& title, const std::string& caption, double barWidth, double gap,
                      bool markOverflow, bool drawScale);
  void DrawValueDiagram3D(CPlotCanvas3D* window, std::vector<XYZValue> stations, double largest, double size,
                          XYZ direction, const std::string& text, double percent);

  // --- Further 2D annotation drawings ------------------------------------------
  // Modes 1 to 4 put the scale along the lower edge (to -x, to +x) or the
  // left edge (to +y, to -y); any other mode draws nothing.
  void DrawValueScale(CPlotCanvas2D* window, XY p1, XY p2, int mode, double th, double v, std::vector<ScaleMark> marks,
                      std::string caption1, std::string caption2);
  // Nothing for |angle| below 0.5 degrees; an empty or null text shows the angle.
  void DrawAngleWedge(CPlotCanvas2D* window, XY apex, XY legEnd, double angle, const char* text, int id);
  void DrawTurnedRectangle(CPlotCanvas2D* window, XY centre, double angle, double w, double h, bool dimensions,
                           double offset, const std::string& text1, int id1, const std::string& text2, int id2,
                           const std::string& text3, int id3);
  void DrawTurnedRectangle(CPlotCanvas2D* window, XY centre, double angle, double w, double h);
  // `angle` in degrees; percent below 0: 60; id -1: no element id.
  void DrawTurnArrow(CPlotCanvas2D* window, XY centre, XY p2, double angle, double percent, int id);
  void DrawAxisCross(CPlotCanvas2D* window, unsigned flags, bool flipX, const char* textX, bool flipY,
                     const char* textY, int percent);

  // --- Further 3D composite drawings ------------------------------------------
  void DrawBlock3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, double angle, double w, double d, double offset,
                   double switch1, const char* text1, double switch2, const char* text2, double switch3,
                   const char* text3);
  void DrawTaperedCylinder3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, float d1, float d2, int segments);
  void PassFlagAndTexts3D(CPlotCanvas3D* window, int flag, const char* text1, const char* text2, const char* text3);

  // --- Triangulation through the 3D control -----------------------------------------
  // Replaces the target by closed triangles (4 points); returns their number.
  int TriangulatePolygon3D(CPlotCanvas3D* window, XYZVector polygon, XYZVectorVector* target);
  int TriangulatePolygons3D(CPlotCanvas3D* window, XYZVectorVector polygons, XYZVectorVector* target);

  // --- Rods, zigzag bands and cross sections with their bars --------------------
  void DrawRodWithHead(CPlotCanvas2D* window, XY p1, XY p2, double d, double e);
  void DrawZigzagBand(CPlotCanvas2D* window, XY p1, XY p2, double a, double teeth, double strips);
  void DrawRoundSection(CPlotCanvas2D* window, XY p1, XY p2, double k, int flags, int n);
  void DrawRectSection(CPlotCanvas2D* window, XY p1, XY p2, double w, double h, int flags, int n);
  void DrawTeeSection(CPlotCanvas2D* window, XY p1, XY p2, double b1, double h1, double b2, double h2, int kind, int n,
                      int perColumn, double spacing, double r, double u);
  void DrawMarkCluster(CPlotCanvas2D* window, XY at, int kind, double r);

  // --- Retaining wall -----------------------------------------------------------------
  // O[11], D[8], L[4] and the load size a = 0.08 H.
  static void ComputeRetainingWallGeometry(XY* O, XY* D, XY* L, double H, double hs, double hw, double alpha,
                                           double beta, double t, double* a);
  // The frame's corners; ((0, 0), (0, 0)) without a control.
  XYPair DrawRetainingWall(CPlotCanvas2D* window, double H, double hs, double hw, double alpha, double beta, double q1,
                           double q2, double t, int idSoil, int idWater, int idSpare, int idAngle, int idLoad1,
                           int idLoad2, bool dimensions, bool loads, double percent);
  static XYPair DrawRetainingWall3D(CPlotCanvas3D* window, CPlotCanvas2D* measure, double H, double hs, double hw,
                                    double alpha, double beta, double q1, double q2, double t, bool dimensions,
                                    bool loads, double percent);

  // --- Support symbols ------------------------------------------------------------------
  void DrawClampedEdge(CPlotCanvas2D* window, XY p1, XY p2, int side);
  void DrawClampedEdge3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, int side, int n);
  void DrawPinSupport(CPlotCanvas2D* window, XY p, double s);
  void DrawPinSupport3D(CPlotCanvas3D* window, XY p, double z1, double z2, double s);
  void DrawAxesSymbol3D(CPlotCanvas3D* window, XYZ p, XYZ flags, double size);

  // --- Node loads, slope, details ---------------------------------------------------------
  void DrawNodeLoads(CPlotCanvas2D* window, double x, double y, double L, double h, double s, bool letters,
                     bool fromLeft, bool fromAbove, bool momentRight, bool fromRight, bool fromBelow,
                     bool momentLeft);
  void DrawTwoLayerSlope(CPlotCanvas2D* window, XY p1, XY p2, double A, double B, double C, double D,
                         std::string textA, std::string textB, double th);
  void DrawBracketConnection(CPlotCanvas2D* window, int kind, int colour, XY p, double A, double B, double C, double D,
                             double E, XYVector shape);
  void DrawMarkRowBlock(CPlotCanvas2D* window, int kind, int colour, XY p, std::vector<double> spacings, double L1,
                        double L2, double dia, double e1, double e2);

  // --- Zone strips -----------------------------------------------------------------------
  void DrawZoneStrip(CPlotCanvas2D* window, XY p, XY r, double a, double b, double c, double d, double e,
                     bool doubleFaced);
  void DrawZoneStripGap(CPlotCanvas2D* window, XY p, XY r, double a, double b, double c, double d, double e, double g);
  void DrawZoneStripPair(CPlotCanvas2D* window, XY a, XY b, double F1, double F2, double G1, double G2, double M1,
                         double M2, double S, double r, bool endArrows, bool middleArrows);
  void DrawZoneStripPairGap(CPlotCanvas2D* window, XY a, XY b, double F1, double F2, double G1, double G2, double M1,
                            double M2, double S, double r, bool endArrows, bool middleArrows, double g);

  // --- Graded solids ------------------------------------------------------------------
  void DrawGradedCylinder3D(CPlotCanvas3D* window, XYZChain segment, float d1, float d2, int n, int steps);
  void DrawGradedBar3D(CPlotCanvas3D* window, XYZChain segment, float w, float h1, float h2, int steps);

  // --- Geometry figures and line grids -------------------------------------------------
  void DrawPlane3D(CPlotCanvas3D* window, CSBEbene plane, bool edges, bool quad);
  void DrawGeoLine3D(CPlotCanvas3D* window, CSBGerade line, double diameter);
  static void DrawQuadGrid3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, XYZ p3, XYZ p4, int n);
  static void DrawBoxDiagonalGrids3D(CPlotCanvas3D* window, XYZ origin, XYZ lengths, int n);
  static void DrawPolyline(CPlotCanvas2D* window, XYVector points);

  // --- Value diagrams -----------------------------------------------------------------
  void DrawValueTrapezoid(CPlotCanvas2D* window, double x1, double y1, double x2, double y2, double e1, double e2,
                          double m1, double m2, double th);
  void DrawColumnDiagram(CPlotCanvas2D* window, XY p1, XY p2, std::vector<DiagramColumn> columns, double r1, double r2,
                         double r3, double r4, double th);
  // Mode 2: mirrored.
  void DrawEnvelopeDiagram(CPlotCanvas2D* window, XY p1, XY p2, double angle, std::vector<EnvelopeStation> stations,
                           int mode, int fill);

  // --- Masonry ---------------------------------------------------------------------------
  void DrawMasonry(CPlotCanvas2D* window, XY p1, XY p2, int brickFill, int joint, int frame, double h, double L);
  static void DrawMasonryWithOpening3D(CPlotCanvas3D* window, XY a, XY b, double z1, double z2, XY c, XY d,
                                       int brick, int core, double h, double tolerance, double fx, double fy, double fz,
                                       double length, double joint, double recess, bool mirrored);
  static void DrawMasonryPanel3D(CPlotCanvas3D* window, XY a, XY b, double z1, double z2, int brick, int core,
                                 double h, double tolerance, double fx, double fy, double fz, double length,
                                 double joint, double recess, bool mirrored);

  // --- Screws -----------------------------------------------------------------------------
  void DrawScrew(CPlotCanvas2D* window, int size, int set, double x1, double y1, double x2, double y2, double diameter);
  void DrawScrew3D(CPlotCanvas3D* window, int size, int set, XYZ p1, XYZ p2, double diameter);

  // --- Further 2D symbols and markers ------------------------------------------------------
  void DrawRectangle(CPlotCanvas2D* window, double x1, double y1, double x2, double y2);
  void DrawArrowTip(CPlotCanvas2D* window, XY tip, double angle, double length, double width);
  void DrawArrowTipEven(CPlotCanvas2D* window, XY tip, double angle, double length);
  void DrawDirectedSymbol(CPlotCanvas2D* window, XY at, int kind, double angle, std::string text);
  void MarkPoint(CPlotCanvas2D* window, XY at, double c, bool showCoordinates, int colour, std::string suffix);
  void MarkPoints(CPlotCanvas2D* window, XYVector points, double c, bool showCoordinates, int colour,
                  std::string suffix);
  static void MakeZigzag(XYVector* out, XY a, XY b, int n, double width);
  static void DrawFigure2D(CPlotCanvas2D* window, double x, double y, double c, bool clearFirst, bool refreshAfter);

  // --- Further 3D solids and markers ---------------------------------------------------------
  void ExtrudeContourBetween3D(CPlotCanvas3D* window, XYVector contour, XYZ from, XYZ to);
  // contourAtTo -1: the contour at `from` at both ends.
  void DrawExtrusion3D(CPlotCanvas3D* window, XYZ from, XYZ to, int contourAtFrom, int contourAtTo);
  void DrawCylinder3D(CPlotCanvas3D* window, XYZ from, XYZ to, float diameter, int segments);
  void DrawCylinder3D(CPlotCanvas3D* window, XYZ from, XYZ to, double size);
  void DrawSquareBar3D(CPlotCanvas3D* window, double x, double y, double z1, double z2, double d, bool draw);
  void DrawArrowTip3D(CPlotCanvas3D* window, XYZ apex, double s);
  void DrawGeoPolygon3D(CPlotCanvas3D* window, CSBVieleck polygon);
  void DrawDirectedSymbol3D(CPlotCanvas3D* window, XYZ at, int kind, XYZ direction);
  void MarkPoint3D(CPlotCanvas3D* window, XYZ at, double c, bool axisColours, bool showCoordinates, int colour,
                   std::string label);
  void MarkPoints3D(CPlotCanvas3D* window, XYZVector points, double c, bool axisColours, bool showCoordinates,
                    int colour, std::string label);
  void MarkPointDefault3D(CPlotCanvas3D* window, XYZ at, std::string label);
  void MarkGeoPoint3D(CPlotCanvas3D* window, CSBPunkt point);
  void DrawFigure3D(CPlotCanvas3D* window, XYZ at, double f, bool setUpView, bool redrawAfter);

  std::vector<SketchContour> m_Contours;
  SketchStyle m_Style;
  SketchStyle m_SavedStyle;

 private:
  // The style kept by a drawing that calls others that keep it too, and
  // made current again at its end (sent twice, as RestoreStyle does).
  SketchStyle Keep();
  void Return(CPlotCanvas2D* window, const SketchStyle& kept);
  void Return3D(CPlotCanvas3D* window, const SketchStyle& kept);
  void ZoneStrip(CPlotCanvas2D* window, XY p, XY r, double a, double b, double c, double d, double e, bool inner,
                 double inset, double gap, bool gapStrip);
  void ZoneStripPair(CPlotCanvas2D* window, XY a, XY b, double F1, double F2, double G1, double G2, double M1,
                     double M2, double S, double r, bool endArrows, bool middleArrows, bool gaps, double g);
  void GradedSolid(CPlotCanvas3D* window, XYZChain segment, double a, double b, int points, float w, int steps);

  void SendStyle(CPlotCanvas2D* window);
  void SendStyle3D(CPlotCanvas3D* window);
  void MomentDiagram(CPlotCanvas2D* window, XY p1, XY p2, const std::vector<MomentValue>& values,
                     const std::string& axisX, const std::string& axisY, bool withPosition);
};

// --- Point lists ---------------------------------------------------------------------------

void AppendXYVector(XYVector source, XYVector* target);
void AssignFloatTriples(FloatTripleVector source, FloatTripleVector* target);
int ReverseFloatTriples(FloatTripleVector* list);
void AssignPolygonList(XYZVectorVector source, XYZVectorVector* target);
// Later elements equal to an earlier one go; the first ones keep their order.
void RemoveDuplicateInts(std::vector<int>* list);
// Later points within their own tolerance of an earlier one go; the number left.
int RemoveCoincidentXYZ(XYZVector* points);
void SortInts(std::vector<int>* list, bool ascending);
void SwapPunkt(CSBPunkt* a, CSBPunkt* b);

// Three axis lines from the origin with the letters "X", "Y", "Z" when asked.
void DrawAxes3D(CPlotCanvas3D* window, XYZ origin, XYZ lengths, bool letters);

// The largest count of segments, lines, teeth, strips, marks, stations,
// bricks and the like a drawing takes: a count above it, or one that is
// not finite, draws nothing.
inline constexpr double kMaxDrawingCount = 100000.0;

// The text height, in drawing units, of a text of `percent` per cent of the
// visible extent when the box (0, 0)-(width, height) is fitted into the
// control; the control is cleared before and after. 0 without a control.
double TextHeightForBox(CPlotCanvas2D* window, double width, double height, double percent);
