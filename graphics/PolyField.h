// A 3D polygon field: planar polygons of one colour and one reflective flag,
// drawn together into a 3D canvas as outlines or faces; solids come from
// contours swept along straight paths. A field given no canvas makes a
// window-less one when it first needs it, shared with its copies and freed
// with the last of them. Fields are saved to and read from document
// elements, triangulated, and cut by planes and by other fields.
//
// The list, sweep, document and cut sources need no window system: a
// field without a canvas of its caller triangulates with the triangulator
// itself, one with a canvas through that canvas's scene (its ids 39 and 40).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/CoordRecords.h"
#include "graphics/PlotCanvas.h"

class CSBEbene;

// The side of a cut: the reference point and whether the part of a polygon
// on its side of the plane is kept (true) or the part on the other side.
struct CutSide {
  double x = 0.0, y = 0.0, z = 0.0;
  bool keep = true;
};

// The dimensions of a hexagon-head screw set in millimetres: shank, head
// height, nut height, hexagon size, washer diameter, washer thickness under
// the nut and under the head (0: none).
struct ScrewDimensions {
  double d = 0, k = 0, m = 0, s = 0, w = 0, t = 0, e = 0;
};

// The table row of a nominal size (12, 16, 20, 22, 24, 27, 30, 36, or the
// index 0 to 7) in set 0 or in the other set; false for any other size.
bool ScrewTable(int size, int set, ScrewDimensions* out);

class CPolyField {
 public:
  static constexpr int kNoColor = static_cast<int>(0xFEFFFFFF);

  CPolyField(CPlotCanvas3D* canvas, int colour, bool reflective);
  CPolyField(const CPolyField& other) = default;
  CPolyField& operator=(const CPolyField& other);
  ~CPolyField() = default;

  int GetColor() const { return m_nColor; }
  void SetColor(int colour) { m_nColor = colour; }
  void SetCanvas(CPlotCanvas3D* canvas);
  // The caller's canvas, or the field's own (made on first use).
  CPlotCanvas3D* GetCanvas() const;
  int GetPolygonCount() const { return static_cast<int>(m_Polygons.size()); }
  XYZVectorVector GetPolygons() const { return m_Polygons; }
  bool IsEmpty() const { return m_Polygons.empty(); }
  bool IsTriangulated() const { return m_bTriangulated; }

  void AddPolygon(XYZVector polygon);
  void AddPolygons(XYZVectorVector polygons);
  void Append(CPolyField other);
  void AppendMoved(CPolyField other, XYZ offset);
  void Clear();
  void RemovePolygon(int index);
  void RemovePolygons(int first, int last);

  // Every polygon as outlines (two-point polylines per edge) or faces; the
  // field's colour is sent first unless it is kNoColor. A face the canvas
  // refuses is skipped, with a message when `showErrors`.
  void Draw(CPlotCanvas3D* canvas, bool outline, bool showErrors);
  void DrawMulticolor(CPlotCanvas3D* canvas);

  // The prism from `from` to `to` with the contours at its ends; the number
  // of polygons, 0 (and an empty field) when the contours do not fit.
  int SweepContours(XYZ from, XYZ to, XYVector startContour, XYVector endContour);
  int AddSweep(XYZ from, XYZ to, XYVector contour);
  int SetLoft(XYZVector ringA, XYZVector ringB);
  int Move(XYZ offset);
  int Scale(XYZ factors);
  // Radians about X, then Y, then Z.
  void Rotate(double ax, double ay, double az);
  void MirrorX(double x0);
  void MirrorY(double y0);

  // --- Documents ------------------------------------------------------------------
  // The field as the child `name` of `parent` (one element of that name).
  void Save(std::uint32_t parent, std::string name) const;
  // From the first child `name`: polygons always replaced, flags and colour
  // only when the child is there. Points as the store gives them.
  void Load(std::uint32_t parent, std::string name);

  // --- Ready-made solids (each replaces the polygons; the polygon count) -------------------
  int SetBox(XYZ from, XYZ to, double width, double height);
  // Mode 0: none; 1: the pyramid with a plate behind it; else the pyramid.
  int SetArrowTip(XYZ tip, XYZ direction, int mode, double size);
  // 0, the field unchanged, for a diameter not above 0 or equal points.
  int SetAnchorHead(XYZ plate, XYZ anchor, double diameter, double length);
  // 0, the field unchanged, for a size not in the table or equal points.
  int SetScrew(int size, int set, XYZ p1, XYZ p2, double diameter);
  // Dimensions from the catalogue series "Rollen" / "Spurkranz" divided by
  // `divisor`; 0, the field unchanged, for a divisor of 0 or not finite.
  int SetRoller(XYZ centre, std::string name, int segments, double divisor);
  int SetFlangedWheel(XYZ centre, std::string name, int segments, double divisor);

  // --- Triangulation and cuts ----------------------------------------------------------
  // Every polygon replaced by closed triangles; the polygon count. A
  // polygon that cannot be triangulated (or has a non-finite point) goes.
  int Triangulate();
  // Keeps the part on the chosen side; a degenerate plane or a reference
  // point within 0.0001 of it leaves the field unchanged.
  void CutByPlane(CSBEbene plane, CutSide side, bool outlines);
  // By the plane of each triangle of the cutter, one after the other or
  // (unite) each alone, the parts collected. A cutter without a usable
  // polygon leaves the field unchanged.
  void CutByField(CPolyField cutter, CutSide side, bool outlines, bool unite);
  // Fewer than 3 points leave the field unchanged.
  void CutByPolygon(XYZVector polygon, CutSide side, bool outlines);
  // The part of the triangle on the kept side: 0, 3 or 4 points.
  static XYZVector ClipTriangle(CSBEbene triangle, CSBEbene plane, CutSide side);
  // The closed outlines formed by the field's edges that lie in the plane.
  XYZVectorVector GetSectionOutlines(CSBEbene plane) const;
  static void RemoveCollinearPoints(XYZVector& polygon);
  void RemoveDuplicatePolygons();

 private:
  int Loft(XYZVector s, XYZVector e);
  // The triangles of one polygon as floats through the field's canvas (or
  // the triangulator without one).
  std::vector<float> TriangleFloats(const XYZVector& polygon) const;
  int RollerLike(XYZ centre, const std::string& series, const std::string& name, int segments, double divisor,
                 bool bothSides);

  CPlotCanvas3D* m_pCanvas = nullptr;  // the caller's
  mutable std::shared_ptr<CPlotCanvas3D> m_pOwnCanvas;  // made for a field given none
  bool m_bTriangulated = false;
  XYZVectorVector m_Polygons;
  int m_nColor = 0;
  bool m_bReflective = true;
};
