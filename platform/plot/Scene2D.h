// The 2D drawing of a graph control, free of any window system: the
// elements drawn since the last Clear with their style and element id, the
// context-menu entries, the title and the visible world window. Every
// element is broken into pieces (strokes, fills, texts) in world units when
// it is added, so extents, picking and every renderer agree on one geometry.
// Nothing here throws: an element with a non-finite number is refused and
// counted, and the drawing goes on.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pile::plot {

struct Pt {
  double x = 0.0;
  double y = 0.0;
};

// An axis-parallel box; empty until a point is added.
struct Box {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  bool empty = true;
  void Add(Pt p);
  void Add(const Box& b);
  double Width() const { return empty ? 0.0 : x2 - x1; }
  double Height() const { return empty ? 0.0 : y2 - y1; }
  bool operator==(const Box&) const = default;
};

// A number for a scene's state, new on every change of any scene of the
// process: equal numbers mean the same scene, unchanged.
std::uint64_t NewSceneRevision();

// Widths of texts. Texts are scaled outlines of one font, so a text's width
// is proportional to its height: Advance is the width at height 1.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // UTF-8; leading and inner blanks advance like any character.
  virtual double Advance(std::string_view text) const = 0;
};

// Every character 0.6 of the height wide: a measure without fonts.
class FixedPitchMeasure : public TextMeasure {
 public:
  double Advance(std::string_view text) const override;
};

// Line types: 0 thin solid, 1 thick solid, 2 dashed, 3 dash-dot, 4 none.
// Fill types: 0 solid, 1 diagonal hatch, 2 cross-diagonal hatch, 3 none.
struct Style2D {
  std::uint32_t colour = 0;  // 0x00BBGGRR
  int lineType = 0;
  int fillType = 3;
  bool selectable = false;
};

// The element kinds, numbered as the control's drawing calls.
enum class Kind2D : int {
  Line = 3,
  Polygon = 5,
  Rectangle = 6,
  Text = 7,
  Label = 9,
  Dimension = 11,
  Arrow = 22,
  LineLoad = 23,
  Arc = 24,
  Point = 29,
  DirectedSymbol = 45,
};

// A piece of an element in world units: a stroke along a polyline, a filled
// polygon (pattern from the element's fill type) or a line of text whose
// box is (anchor, width along `angle`, height).
struct Piece {
  enum class Type { Stroke, Fill, Text };
  Type type = Type::Stroke;
  std::vector<Pt> points;
  bool closed = false;
  // Text only.
  Pt anchor;
  double angle = 0.0;  // degrees
  double height = 0.0;
  double width = 0.0;
  std::string text;
};

struct Element2D {
  Kind2D kind = Kind2D::Line;
  Style2D style;
  int id = 0;
  int idKind = 0;  // 0 only carries the id, 2 selectable, 3 selectable and draggable
  std::vector<Pt> points;          // as given (ends, corners, anchor)
  std::array<double, 8> values{};  // the call's further numbers, in order
  std::string text, text2;
  std::vector<Piece> pieces;
  Box bounds;
};

struct MenuEntry {
  std::string text;  // "sub\entry" for an entry of a submenu
  int command = 0;
  bool enabled = true;
  bool ticked = false;
  bool IsSeparator() const { return command == 2048; }
};

struct Title {
  std::string text;
  int layout = 0;    // 36 centred above the drawing, 4 and 5 centred in the window
  int fontSize = 0;  // points at 96 dpi
};

class Scene2D {
 public:
  // The measure is borrowed and must outlive the scene.
  explicit Scene2D(const TextMeasure* measure);

  // Elements, menu and title go; style, id and the selection switch stay.
  void Clear();
  void SetAutoScale(bool on);
  void SetDrawStyle(std::uint32_t colour, int lineType, int fillType, bool selectable);
  void SetElementId(int id, int kind);
  void EnableSelection(bool on) {
    if (on != selectionEnabled_) revision_ = NewSceneRevision();
    selectionEnabled_ = on;
  }
  bool SelectionEnabled() const { return selectionEnabled_; }

  // Each returns false when it refused the element (a non-finite number).
  bool AddLine(double x1, double y1, double x2, double y2);
  bool AddPolygon(int n, const double* x, const double* y);
  bool AddRectangle(double x1, double y1, double x2, double y2);
  bool AddText(double x, double y, double angle, double height, std::string_view text);
  bool AddLabel(double x1, double y1, double x2, double y2, double angle, double height, std::string_view text);
  bool AddDimension(double x1, double y1, double x2, double y2, double dx, double dy, double height, double size,
                    std::string_view text);
  bool AddArrow(double x, double y, double dx, double dy, double length, std::string_view text);
  bool AddLineLoad(const std::array<double, 8>& v, std::string_view text1, std::string_view text2);
  bool AddArc(double cx, double cy, double x2, double y2, double x3, double y3);
  bool AddPoint(double x, double y, double size);
  bool AddDirectedSymbol(double x, double y, double dx, double dy, double size, double kind, double extra,
                         bool filled);

  void SetTitle(std::string_view text, int layout, int fontSize);
  const Title& GetTitle() const { return title_; }
  void AddMenuItem(std::string_view text, int command, bool enabled, bool ticked);
  const std::vector<MenuEntry>& Menu() const { return menu_; }

  // Width of the text at that height in world units; 0 for a non-finite or
  // negative height.
  double TextWidth(double height, std::string_view text) const;
  // Restyles every element with the id; returns how many.
  int SetElementStyle(int id, std::uint32_t colour, int lineType, int fillType);

  // All four 0: the whole drawing.
  void SetViewWindow(double x1, double y1, double x2, double y2);
  // Box of every element (also those drawn without outline).
  Box WorldExtents() const { return extents_; }
  // The world window to show.
  Box VisibleWindow() const;

  // The topmost element that a click at `p` hits within `tolerance` world
  // units and that the user may select; -1 for none.
  int Pick(Pt p, double tolerance) const;

  const std::vector<Element2D>& Elements() const { return elements_; }
  int RefusedCount() const { return refused_; }
  const TextMeasure& Measure() const { return *measure_; }
  // Changes with every call that changes what is drawn or the state later
  // calls draw with (styles, ids, view, menu); repeated calls that change
  // nothing keep it. What was drawn of an unchanged revision can be kept.
  std::uint64_t Revision() const { return revision_; }

 private:
  bool Refuse();
  Element2D& Begin(Kind2D kind);
  void Finish(Element2D& e);
  Piece TextPiece(Pt anchor, double angle, double height, std::string_view text) const;

  const TextMeasure* measure_;
  std::vector<Element2D> elements_;
  std::vector<MenuEntry> menu_;
  Title title_;
  Style2D style_;
  int id_ = 0;
  int idKind_ = 0;
  bool selectionEnabled_ = false;
  bool autoScale_ = true;
  std::optional<Box> explicit_;
  Box frozen_;
  Box extents_;
  int refused_ = 0;
  std::uint64_t revision_ = NewSceneRevision();
};

// Distance from a point to what a piece covers (0 inside a fill or a text box).
double DistanceToPiece(const Piece& piece, Pt p);
// The four corners of a text piece's box.
std::array<Pt, 4> TextCorners(const Piece& piece);

// World to pixels, isotropic, y up: px = ox + s·x, py = oy − s·y.
struct ViewTransform {
  double scale = 1.0;
  double ox = 0.0;
  double oy = 0.0;
  Pt ToPixel(Pt w) const { return {ox + scale * w.x, oy - scale * w.y}; }
  Pt ToWorld(Pt px) const { return {(px.x - ox) / scale, (oy - px.y) / scale}; }
};

// Fits the world window, centred, into the pixel rectangle (left, top,
// width, height). A window without width and height fits a 1×1 box around
// it; an empty one the box (0, 0)-(1, 1).
ViewTransform FitTransform(const Box& window, double left, double top, double width, double height);

// The title's height in pixels: its point size at 96 dpi, times `scale`
// (large pictures draw larger, as their lines are wider).
double TitlePixels(const Title& title, double scale);
// The title's lines: its words wrapped to `widthPixels` at that height, as
// many on a line as fit (a word wider than that alone on its line); none
// for a blank title.
std::vector<std::string> TitleLines(const Title& title, const TextMeasure& measure, double widthPixels, double scale);
// Distance from one title line's baseline to the next, in line heights.
constexpr double kTitleLineSpacing = 1.2;
// Title band above the drawing in pixels for a layout-36 title of that
// many lines, 0 for other layouts or no lines.
double TitleBandPixels(const Title& title, size_t lines, double scale);

}  // namespace pile::plot
