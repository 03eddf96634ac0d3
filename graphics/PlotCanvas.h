// The wrappers of the 2D and 3D graph controls. Each member is one call of
// the control, with its parameters; the control is our own scene
// (platform/plot). A wrapper is window-less with a pixel size (1280×900
// until SetPosition sets another), or shows a widget made by Create; both
// draw with the same code. Events go to one owner. No member throws: a call
// it cannot honour does nothing and returns 0.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace pile::plot {
class Scene2D;
class Scene3D;
}  // namespace pile::plot

// Receives the events of a graph control.
class PlotCanvasOwner {
 public:
  virtual ~PlotCanvasOwner() = default;
  // 2D event 2: the selected draggable element was dragged by (dx, dy) world units.
  virtual void ElementDragged(double /*dx*/, double /*dy*/) {}
  // 2D event 3: an element with this id was clicked at (x, y).
  virtual void ElementClicked(int /*id*/, double /*x*/, double /*y*/, int /*shift*/, int /*control*/) {}
  // 2D event 7, 3D event 1: a context-menu entry was chosen.
  virtual void MenuCommand(int /*command*/) {}
};

class CPlotCanvas2D {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 900;

  CPlotCanvas2D();
  ~CPlotCanvas2D();
  CPlotCanvas2D(const CPlotCanvas2D&) = delete;
  CPlotCanvas2D& operator=(const CPlotCanvas2D&) = delete;

  // Makes the control's widget as a child of `parent` (may be null) at the
  // rectangle; false when there is a widget already.
  bool Create(const char* className, const char* windowName, unsigned style, int x, int y, int width, int height,
              QWidget* parent, int id);
  QWidget* GetWidget() const;
  void SetOwner(PlotCanvasOwner* owner) { m_pOwner = owner; }
  PlotCanvasOwner* GetOwner() const { return m_pOwner; }
  // The client size in pixels: the widget's, or the last non-zero size.
  void GetClientSize(int* width, int* height) const;

  void Clear();                                                              // 1
  void SetAutoScale(int on);                                                 // 2
  void DrawLine(double x1, double y1, double x2, double y2);                 // 3
  void DrawPolygon(int n, const double* x, const double* y);                 // 5
  void DrawRectangle(double x1, double y1, double x2, double y2);            // 6
  void DrawText(double x, double y, double angle, double height, const std::string& text);  // 7
  void DrawLabel(double x1, double y1, double x2, double y2, double angle, double height,
                 const std::string& text);  // 9
  void DrawDimension(double x1, double y1, double x2, double y2, double dx, double dy, double height, double size,
                     const std::string& text, int mode, int flag, int extra);  // 11
  void Refresh();                                                              // 15
  void SetPosition(int x, int y, int width, int height);                       // 16
  void EnableSelection(int on);                                                // 17
  void SetElementId(int id, int kind);                                         // 21
  void DrawArrow(float x, float y, float dx, float dy, float length, const std::string& text);  // 22
  // Two points, a head vector and two lengths in `v` (x1, y1, x2, y2, hx, hy, l1, l2).
  void DrawLineLoad(const std::array<float, 8>& v, const std::string& text1, const std::string& text2);  // 23
  void DrawArc(double x1, double y1, double x2, double y2, double x3, double y3);  // 24
  void DrawPoint(double x, double y, double size);                                 // 29
  void SetTitle(const std::string& text, int layout, int fontSize);               // 30
  double GetTextWidth(double height, const std::string& text);                    // 31
  void SetViewWindow(double x1, double y1, double x2, double y2);                 // 34
  void SetDrawStyle(int colour, int lineType, int fillType, int selectable);      // 35
  void SetElementStyle(int id, int colour, int lineType, int fillType);           // 37
  // The drawing as a picture (PNG, or BMP and SVG by the extension) of the
  // canvas's aspect, 1260 pixels wide (16 cm of the report at 200 dpi), laid
  // out as a picture 2000 pixels on its longer side; true when written.
  bool SaveAsMetafile(const std::string& path, std::string* error = nullptr);      // 38
  // The same picture as PNG bytes, as the report takes it; empty when the
  // canvas has no size to draw it at.
  std::string ReportPicture();
  void DrawDirectedSymbol(double x, double y, double dx, double dy, double size, double kind, double extra,
                          int filled);                                             // 45
  void GetWorldExtents(double* x1, double* y1, double* x2, double* y2);            // 51
  void AddMenuItem(const std::string& text, int command, int enabled, int ticked);  // 53
  void EndDrawing();                                                               // 55
  // Repaints the widget when the event loop runs next.
  void Invalidate();

  // A picture laid out for the given pixel size and drawn `scale` times
  // that size (pile::plot::SavePicture2D); false when nothing was written.
  bool SavePicture(const std::string& path, int width, int height, std::string* error = nullptr,
                   double scale = 1.0);

  const pile::plot::Scene2D& Scene() const { return *m_pScene; }

 private:
  // The report's picture: laid out at this size, drawn `scale` times it.
  struct ReportLayout {
    int width, height;
    double scale;
  };
  ReportLayout LayoutForReport();
  class Listener;
  std::unique_ptr<pile::plot::Scene2D> m_pScene;
  std::unique_ptr<Listener> m_pListener;
  struct WidgetRef;
  std::unique_ptr<WidgetRef> m_pWidget;  // destroyed with the wrapper
  PlotCanvasOwner* m_pOwner = nullptr;
  int m_nWidth = kDefaultWidth;
  int m_nHeight = kDefaultHeight;
};

class CPlotCanvas3D {
 public:
  CPlotCanvas3D();
  ~CPlotCanvas3D();
  CPlotCanvas3D(const CPlotCanvas3D&) = delete;
  CPlotCanvas3D& operator=(const CPlotCanvas3D&) = delete;

  bool Create(const char* className, const char* windowName, unsigned style, int x, int y, int width, int height,
              QWidget* parent, int id);
  QWidget* GetWidget() const;
  void SetOwner(PlotCanvasOwner* owner) { m_pOwner = owner; }
  PlotCanvasOwner* GetOwner() const { return m_pOwner; }
  void GetClientSize(int* width, int* height) const;

  void Redraw();                                         // 1
  void DrawPolyline(int n, const float* xyz);            // 2
  // False only when refused (a non-finite coordinate); fewer than 3 points draw nothing.
  bool DrawPolygon(int n, const float* xyz, int filled);  // 3
  int DefineContour(int n, const float* xy);             // 5
  void DrawExtrusion(const float* from, const float* to, int contourAtFrom, int contourAtTo, float extra);  // 6
  void SetPosition(int x, int y, int width, int height);  // 7
  void DrawQuad(const float* p1, const float* p2, const float* p3, const float* p4, int filled);  // 11
  void SetBackColor(int colour);                                                                  // 12
  void DrawPointLoad(const float* point, const float* direction, float size, float length,
                     const std::string& text);  // 13
  void DrawLineLoad(const float* start, const float* end, const float* direction, float size, float length1,
                    float length2, int mode, const std::string& text1, const std::string& text2);  // 14
  void DrawValueDiagram(int n, const float* points, const float* direction, float size, const float* values,
                        const std::string& text);  // 15
  void SetDrawStyle(int colour, int reflective, const std::string& fontName, int fontSize, float textHeight);  // 16
  void DrawText(const float* xyz, const std::string& text);                                                  // 17
  void DrawDimension(const float* start, const float* end, const float* offsetPoint, const float* vector,
                     const std::string& text);  // 18
  // Pyramids at the point along the non-zero components of both directions.
  void DrawDirectedSymbol(const float* point, const float* first, const float* second, float size,
                          int filled);  // 22
  // Starts a new view: geometry, contours and menu go; style and camera stay.
  void SetViewOptions(int a, int b, int c);  // 23
  int GetViewStateSize();                    // 30
  void GetViewState(float* out);             // 31
  // The stored state with its length; another length or a damaged state is ignored.
  void SetViewState(const float* in, int n);  // 32
  // The view as a picture for the report (PNG, or BMP and SVG by extension):
  // the canvas's aspect, 1260 pixels wide (16 cm at 200 dpi).
  bool SaveAsBitmap(const std::string& path, std::string* error = nullptr);        // 33
  // The same picture as PNG bytes, as the report takes it; empty when the
  // canvas has no size to draw it at.
  std::string ReportPicture();
  void AddMenuItem(const std::string& text, int command, int enabled, int ticked);  // 36
  // A flag and three texts, kept with the drawing; nothing is drawn.
  void PassFlagAndTexts(int flag, const std::string& text1, const std::string& text2,
                        const std::string& text3);  // 38
  // The triangles of a plane polygon of n points: their number of floats
  // (0 when refused), kept for GetTriangulation.
  int TriangulatePolygon(int n, const float* xyz);  // 39
  // Copies the kept triangles into `out` when n is their number of floats
  // and returns n; else 0, nothing written.
  int GetTriangulation(float* out, int n);  // 40
  void Invalidate();

  bool SavePicture(const std::string& path, int width, int height, std::string* error = nullptr);

  const pile::plot::Scene3D& Scene() const { return *m_pScene; }
  pile::plot::Scene3D& Scene() { return *m_pScene; }

 private:
  // The report's picture's width and height in pixels.
  std::pair<int, int> SizeForReport();
  class Listener;
  std::unique_ptr<pile::plot::Scene3D> m_pScene;
  std::unique_ptr<Listener> m_pListener;
  struct WidgetRef;
  std::unique_ptr<WidgetRef> m_pWidget;
  PlotCanvasOwner* m_pOwner = nullptr;
  int m_nWidth = CPlotCanvas2D::kDefaultWidth;
  int m_nHeight = CPlotCanvas2D::kDefaultHeight;
};
