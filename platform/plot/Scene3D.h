// The 3D drawing of a graph control, free of any window system: polygons,
// polylines, extrusions of registered contours, dimensions, value diagrams,
// load figures and texts, each broken into triangles, segments and labels
// when it is added; the context menu; the background; and the camera with
// its stored form (the view state). Nothing here throws: an element with a
// non-finite number is refused and counted.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plot/Scene2D.h"

namespace pile::plot {

struct P3 {
  float x = 0.f, y = 0.f, z = 0.f;
};

struct Style3D {
  std::uint32_t colour = 0;  // 0x00BBGGRR; 0x01000000 marks a translucent surface
  bool reflective = true;
  std::string fontName = "Arial";
  int fontSize = 16;
  float textHeight = 1.0f;
};

// The element kinds, numbered as the control's drawing calls.
enum class Kind3D : int {
  Polyline = 2,
  Polygon = 3,
  Extrusion = 6,
  Quad = 11,
  PointLoad = 13,
  LineLoad = 14,
  ValueDiagram = 15,
  Text = 17,
  Dimension = 18,
  DirectedSymbol = 22,
  FlagAndTexts = 38,
};

struct Label3D {
  P3 at;
  std::string text;
  float height = 0.f;  // world units
};

struct Element3D {
  Kind3D kind = Kind3D::Polyline;
  std::uint32_t colour = 0;
  bool reflective = true;
  std::vector<P3> points;  // as given
  std::vector<float> values;
  std::string text, text2, text3;
  // What is drawn: 9 floats per triangle with one normal per triangle
  // (3 floats), 6 floats per segment, and labels.
  std::vector<float> triangles;
  std::vector<float> normals;
  std::vector<std::uint32_t> faceStarts;  // first triangle of each face
  std::vector<float> segments;
  std::vector<Label3D> labels;
};

// Yaw and pitch in degrees, zoom 1 frames the scene, pan in units of the
// scene's radius.
struct Camera {
  float yaw = 35.f;
  float pitch = 25.f;
  float zoom = 1.f;
  float panX = 0.f;
  float panY = 0.f;
  bool operator==(const Camera&) const = default;
};

class Scene3D {
 public:
  static constexpr int kViewStateSize = 8;
  static constexpr float kViewStateMarker = 3141.5f;
  static constexpr float kViewStateVersion = 1.f;

  // Drops geometry, contours and menu; keeps style, background and camera.
  void Reset();
  void SetDrawStyle(std::uint32_t colour, bool reflective, std::string_view font, int fontSize, float textHeight);
  const Style3D& Style() const { return style_; }
  void SetBackColor(std::uint32_t colour) {
    if ((colour & 0xFFFFFFu) != background_) revision_ = NewSceneRevision();
    background_ = colour & 0xFFFFFFu;
  }
  std::uint32_t BackColor() const { return background_; }

  bool AddPolyline(int n, const float* xyz);
  // Fewer than 3 points draw nothing (and are no refusal).
  bool AddPolygon(int n, const float* xyz, bool filled);
  int DefineContour(int n, const float* xy);
  bool AddExtrusion(const float* from, const float* to, int contourFrom, int contourTo, float extra);
  bool AddQuad(const float* p1, const float* p2, const float* p3, const float* p4, bool filled);
  bool AddDimension(const float* start, const float* end, const float* offsetPoint, const float* vector,
                    std::string_view text);
  bool AddValueDiagram(int n, const float* points, const float* direction, float size, const float* values,
                       std::string_view text);
  bool AddText(const float* xyz, std::string_view text);
  bool AddPointLoad(const float* point, const float* direction, float size, float length, std::string_view text);
  bool AddLineLoad(const float* start, const float* end, const float* direction, float size, float length1,
                   float length2, int mode, std::string_view text1, std::string_view text2);
  // Per non-zero component of each direction a square pyramid of height
  // |size| with its apex at the point, opening the way the component
  // points (its base 0.6 |size| wide); faces when filled, else edges.
  bool AddDirectedSymbol(const float* point, const float* first, const float* second, float size, bool filled);
  // Recorded only: a flag and three texts that change nothing drawn.
  void AddFlagAndTexts(int flag, std::string_view text1, std::string_view text2, std::string_view text3);

  // The triangles of a polygon (see Triangulate), kept until the next
  // call: returns their number of floats, 0 when refused.
  int TriangulatePolygon(int n, const float* xyz);
  // Copies the kept triangles when n is their number of floats and returns
  // n; otherwise 0 and nothing is written.
  int GetTriangulation(float* out, int n) const;

  void AddMenuItem(std::string_view text, int command, bool enabled, bool ticked);
  const std::vector<MenuEntry>& Menu() const { return menu_; }

  Camera& GetCamera() { return camera_; }
  const Camera& GetCamera() const { return camera_; }
  std::array<float, kViewStateSize> GetViewState() const;
  // Ignores a state of another length, marker or version, or with a
  // non-finite value; true when the camera took it.
  bool SetViewState(const float* state, int n);

  const std::vector<Element3D>& Elements() const { return elements_; }
  // As Scene2D::Revision: changes with what is drawn and the state later
  // calls draw with, not with the camera.
  std::uint64_t Revision() const { return revision_; }
  const std::map<int, std::vector<float>>& Contours() const { return contours_; }
  int RefusedCount() const { return refused_; }
  // Box of every drawn point: (min x, min y, min z, max x, max y, max z);
  // false when there is none.
  bool Bounds(std::array<float, 6>& out) const;

 private:
  bool Refuse();
  Element3D& Begin(Kind3D kind);
  void AddFace(Element3D& e, const std::vector<P3>& ring);
  void AddArrow(Element3D& e, P3 tip, P3 dir, float length, float head);

  std::vector<Element3D> elements_;
  std::vector<float> triangulation_;
  std::map<int, std::vector<float>> contours_;
  int nextContour_ = 1;
  std::vector<MenuEntry> menu_;
  Style3D style_;
  std::uint32_t background_ = 0xFFFFFF;
  Camera camera_;
  int refused_ = 0;
  std::uint64_t revision_ = NewSceneRevision();
};

}  // namespace pile::plot
