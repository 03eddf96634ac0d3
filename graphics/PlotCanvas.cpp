// The graph-control wrappers over our scenes and widgets.
#include "graphics/PlotCanvas.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/plot/PlotRender.h"
#include "platform/plot/PlotWidgets.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"

using namespace pile::plot;

namespace {

// The report prints the sketch pictures 16 cm wide: 1260 pixels are 200
// dpi there, as sharp as print needs; each more pixel is drawn and
// compressed before every calculation that puts the sketch into the report.
constexpr int kPictureWidth = 1260;
// The 2D sketch is laid out as a picture 2000 pixels on its longer side
// (title, margins, pen widths in proportion to that) and drawn at
// kPictureWidth: it looks as that larger picture did.
constexpr int kLayoutSide = 2000;

// Widget sizes come as the control's 16-bit values; a size of 0 keeps the last.
void TakeSize(int width, int height, int* keptWidth, int* keptHeight) {
  // Both sides must be positive or neither is taken: 300 by 0 leaves the kept pair untouched, so
  // width and height always come from the same call. A value of 40000 is cut to 32767.
  if (width > 0 && height > 0) {
    *keptWidth = std::min(width, 32767);
    *keptHeight = std::min(height, 32767);
  }
}

void ClientSize(QWidget* widget, int keptWidth, int keptHeight, int* width, int* height) {
  int w = keptWidth, h = keptHeight;
  // The widget's real size wins once both sides are positive, since a layout or the user may have
  // resized it without SetPosition. Before that, and without a widget, the kept size applies.
  // Either output pointer may be null.
  if (widget && widget->width() > 0 && widget->height() > 0) w = widget->width(), h = widget->height();
  if (width) *width = w;
  if (height) *height = h;
}

}  // namespace

// The widget can have two owners: this wrapper and its Qt parent. QPointer turns null when the
// parent deletes the widget first, and deleting null does nothing, so the widget is never deleted
// twice.
struct CPlotCanvas2D::WidgetRef {
  QPointer<Canvas2DWidget> widget;
  ~WidgetRef() { delete widget.data(); }
};

struct CPlotCanvas3D::WidgetRef {
  QPointer<Canvas3DWidget> widget;
  ~WidgetRef() { delete widget.data(); }
};

// Reads the canvas's owner at each event, so SetOwner may be called before or after Create, and
// events without an owner are dropped. The back pointer stays valid because the wrapper cannot be
// copied and owns its listener.
class CPlotCanvas2D::Listener : public CanvasListener {
 public:
  explicit Listener(CPlotCanvas2D* canvas) : canvas_(canvas) {}
  void OnElementClicked(int id, double x, double y) override {
    // The widget's event has no key states, so the owner receives 0 for both shift and control.
    if (canvas_->m_pOwner) canvas_->m_pOwner->ElementClicked(id, x, y, 0, 0);
  }
  void OnElementDragged(double dx, double dy) override {
    if (canvas_->m_pOwner) canvas_->m_pOwner->ElementDragged(dx, dy);
  }
  void OnMenuCommand(int command) override {
    if (canvas_->m_pOwner) canvas_->m_pOwner->MenuCommand(command);
  }

 private:
  CPlotCanvas2D* canvas_;
};

// Passes on menu commands alone; clicks and drags in the 3D view do not reach the owner.
class CPlotCanvas3D::Listener : public CanvasListener {
 public:
  explicit Listener(CPlotCanvas3D* canvas) : canvas_(canvas) {}
  void OnElementClicked(int, double, double) override {}
  void OnElementDragged(double, double) override {}
  void OnMenuCommand(int command) override {
    if (canvas_->m_pOwner) canvas_->m_pOwner->MenuCommand(command);
  }

 private:
  CPlotCanvas3D* canvas_;
};

// --- 2D ------------------------------------------------------------------------

CPlotCanvas2D::CPlotCanvas2D()
    : m_pScene(std::make_unique<Scene2D>(&PlotFont::Instance())),
      m_pListener(std::make_unique<Listener>(this)),
      m_pWidget(std::make_unique<WidgetRef>()) {}

// Defined here because the header merely declares the scene, listener and widget types, and
// unique_ptr needs them complete to delete them. Members go in reverse order of declaration: the
// widget first, then the listener and the scene it points to. Moving m_pWidget up in the class
// would leave the widget with dangling pointers while it is being destroyed.
CPlotCanvas2D::~CPlotCanvas2D() = default;

bool CPlotCanvas2D::Create(const char*, const char*, unsigned, int x, int y, int width, int height, QWidget* parent,
                           int) {
  // Refuses while a widget exists. If the Qt parent has deleted it, the pointer is null again and
  // Create can make a new one over the same scene. The class name, window name, style and id are
  // ignored.
  if (m_pWidget->widget) return false;
  auto* widget = new Canvas2DWidget(m_pScene.get(), parent);
  widget->SetListener(m_pListener.get());
  // Must be stored before SetPosition, which finds the widget through GetWidget; in the other
  // order the new widget would not get its rectangle.
  m_pWidget->widget = widget;
  SetPosition(x, y, width, height);
  return true;
}

QWidget* CPlotCanvas2D::GetWidget() const { return m_pWidget->widget.data(); }

void CPlotCanvas2D::GetClientSize(int* width, int* height) const {
  ClientSize(GetWidget(), m_nWidth, m_nHeight, width, height);
}

// Like the drawing calls that follow, this changes the scene and requests no repaint. The screen
// follows with Refresh, EndDrawing or Invalidate.
void CPlotCanvas2D::Clear() { m_pScene->Clear(); }
void CPlotCanvas2D::SetAutoScale(int on) { m_pScene->SetAutoScale(on != 0); }
void CPlotCanvas2D::DrawLine(double x1, double y1, double x2, double y2) { m_pScene->AddLine(x1, y1, x2, y2); }
void CPlotCanvas2D::DrawPolygon(int n, const double* x, const double* y) { m_pScene->AddPolygon(n, x, y); }
void CPlotCanvas2D::DrawRectangle(double x1, double y1, double x2, double y2) {
  m_pScene->AddRectangle(x1, y1, x2, y2);
}
void CPlotCanvas2D::DrawText(double x, double y, double angle, double height, const std::string& text) {
  m_pScene->AddText(x, y, angle, height, text);
}
void CPlotCanvas2D::DrawLabel(double x1, double y1, double x2, double y2, double angle, double height,
                              const std::string& text) {
  m_pScene->AddLabel(x1, y1, x2, y2, angle, height, text);
}
// The last three parameters belong to the control's call but have no effect on the scene.
void CPlotCanvas2D::DrawDimension(double x1, double y1, double x2, double y2, double dx, double dy, double height,
                                  double size, const std::string& text, int, int, int) {
  m_pScene->AddDimension(x1, y1, x2, y2, dx, dy, height, size, text);
}

void CPlotCanvas2D::Refresh() {
  // repaint() draws before it returns, which ShowStatus relies on; Invalidate merely queues the
  // drawing. A hidden widget is left alone.
  if (QWidget* w = GetWidget(); w && w->isVisible()) w->repaint();
}

void CPlotCanvas2D::SetPosition(int x, int y, int width, int height) {
  TakeSize(width, height, &m_nWidth, &m_nHeight);
  // The widget gets the given size even when TakeSize has refused it, with negative values raised
  // to 0. After a call with 0 by 0 the kept size is still the last usable one, and a report
  // picture can be drawn from it.
  if (QWidget* w = GetWidget()) w->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void CPlotCanvas2D::EnableSelection(int on) { m_pScene->EnableSelection(on != 0); }
void CPlotCanvas2D::SetElementId(int id, int kind) { m_pScene->SetElementId(id, kind); }
void CPlotCanvas2D::DrawArrow(float x, float y, float dx, float dy, float length, const std::string& text) {
  m_pScene->AddArrow(x, y, dx, dy, length, text);
}
void CPlotCanvas2D::DrawLineLoad(const std::array<float, 8>& v, const std::string& text1, const std::string& text2) {
  // The scene takes doubles, so the eight floats are widened one by one in unchanged order.
  std::array<double, 8> d{};
  std::copy(v.begin(), v.end(), d.begin());
  m_pScene->AddLineLoad(d, text1, text2);
}
void CPlotCanvas2D::DrawArc(double x1, double y1, double x2, double y2, double x3, double y3) {
  m_pScene->AddArc(x1, y1, x2, y2, x3, y3);
}
void CPlotCanvas2D::DrawPoint(double x, double y, double size) { m_pScene->AddPoint(x, y, size); }
void CPlotCanvas2D::SetTitle(const std::string& text, int layout, int fontSize) {
  m_pScene->SetTitle(text, layout, fontSize);
}
double CPlotCanvas2D::GetTextWidth(double height, const std::string& text) { return m_pScene->TextWidth(height, text); }
void CPlotCanvas2D::SetViewWindow(double x1, double y1, double x2, double y2) {
  m_pScene->SetViewWindow(x1, y1, x2, y2);
  // The widget has a view state of its own, which is reset so that the new window takes effect on
  // the screen. The cast holds because Create is the one place that stores a widget, and it stores
  // a Canvas2DWidget.
  if (QWidget* w = GetWidget()) static_cast<Canvas2DWidget*>(w)->ResetView();
}
void CPlotCanvas2D::SetDrawStyle(int colour, int lineType, int fillType, int selectable) {
  m_pScene->SetDrawStyle(static_cast<std::uint32_t>(colour), lineType, fillType, selectable != 0);
}

void CPlotCanvas2D::SetElementStyle(int id, int colour, int lineType, int fillType) {
  // Repaints just when the scene reports a change with a result above 0; an id that matches
  // nothing costs no repaint.
  if (m_pScene->SetElementStyle(id, static_cast<std::uint32_t>(colour), lineType, fillType) > 0) Invalidate();
}

CPlotCanvas2D::ReportLayout CPlotCanvas2D::LayoutForReport() {
  int w = 0, h = 0;
  GetClientSize(&w, &h);
  // The 1 in the list keeps the divisor above zero, and the double type keeps the divisions below
  // from being cut to whole numbers.
  const double longer = std::max({w, h, 1});
  // The longer side becomes 2000 and the scale brings the width to 1260. A canvas of 1280 by 900
  // is laid out at 2000 by 1406 with scale 0.63; an upright one of 600 by 1200 at 1000 by 2000
  // with scale 1.26, so its picture is 2520 pixels high.
  const int layoutWidth = static_cast<int>(std::lround(kLayoutSide * w / longer));
  return {layoutWidth, static_cast<int>(std::lround(kLayoutSide * h / longer)),
          static_cast<double>(kPictureWidth) / std::max(1, layoutWidth)};
}

bool CPlotCanvas2D::SaveAsMetafile(const std::string& path, std::string* error) {
  const ReportLayout l = LayoutForReport();
  return SavePicture(path, l.width, l.height, error, l.scale);
}

std::string CPlotCanvas2D::ReportPicture() {
  const ReportLayout l = LayoutForReport();
  // Catches extreme proportions: a canvas of 1 by 5000 gives a layout width of 0.4, which rounds
  // to 0, and no picture is drawn.
  if (l.width <= 0 || l.height <= 0) return {};
  return PngPicture2D(*m_pScene, l.width, l.height, l.scale);
}

void CPlotCanvas2D::DrawDirectedSymbol(double x, double y, double dx, double dy, double size, double kind,
                                       double extra, int filled) {
  m_pScene->AddDirectedSymbol(x, y, dx, dy, size, kind, extra, filled != 0);
}

void CPlotCanvas2D::GetWorldExtents(double* x1, double* y1, double* x2, double* y2) {
  // The extents are fetched once, and each output pointer may be null if the caller does not need
  // that value.
  const Box b = m_pScene->WorldExtents();
  if (x1) *x1 = b.x1;
  if (y1) *y1 = b.y1;
  if (x2) *x2 = b.x2;
  if (y2) *y2 = b.y2;
}

void CPlotCanvas2D::AddMenuItem(const std::string& text, int command, int enabled, int ticked) {
  m_pScene->AddMenuItem(text, command, enabled != 0, ticked != 0);
}

void CPlotCanvas2D::EndDrawing() { Invalidate(); }

void CPlotCanvas2D::Invalidate() {
  // update() leaves the painting to the event loop, and Qt merges several requests into one paint.
  // The scene is read at that time, so changes made until then are included.
  if (QWidget* w = GetWidget()) w->update();
}

bool CPlotCanvas2D::SavePicture(const std::string& path, int width, int height, std::string* error, double scale) {
  // Checked before any drawing, so a refused call touches no file. The size is that of the layout;
  // the written picture is larger or smaller by `scale`.
  if (path.empty() || width <= 0 || height <= 0) {
    if (error) *error = "kein Dateiname";
    return false;
  }
  return SavePicture2D(*m_pScene, path, width, height, error, scale);
}

// --- 3D ------------------------------------------------------------------------

CPlotCanvas3D::CPlotCanvas3D()
    : m_pScene(std::make_unique<Scene3D>()),
      m_pListener(std::make_unique<Listener>(this)),
      m_pWidget(std::make_unique<WidgetRef>()) {}

// The same order of destruction as in the 2D wrapper matters here: the widget goes before the
// listener and the scene it uses.
CPlotCanvas3D::~CPlotCanvas3D() = default;

bool CPlotCanvas3D::Create(const char*, const char*, unsigned, int x, int y, int width, int height, QWidget* parent,
                           int) {
  if (m_pWidget->widget) return false;
  // Qt needs an application object before the first widget is constructed, so this has to come
  // before the `new` below.
  EnsureGuiApplication();
  auto* widget = new Canvas3DWidget(m_pScene.get(), parent);
  widget->SetListener(m_pListener.get());
  m_pWidget->widget = widget;
  SetPosition(x, y, width, height);
  return true;
}

QWidget* CPlotCanvas3D::GetWidget() const { return m_pWidget->widget.data(); }

void CPlotCanvas3D::GetClientSize(int* width, int* height) const {
  ClientSize(GetWidget(), m_nWidth, m_nHeight, width, height);
}

void CPlotCanvas3D::Redraw() {
  if (QWidget* w = GetWidget(); w && w->isVisible()) w->repaint();
}
void CPlotCanvas3D::DrawPolyline(int n, const float* xyz) { m_pScene->AddPolyline(n, xyz); }
bool CPlotCanvas3D::DrawPolygon(int n, const float* xyz, int filled) { return m_pScene->AddPolygon(n, xyz, filled != 0); }
int CPlotCanvas3D::DefineContour(int n, const float* xy) { return m_pScene->DefineContour(n, xy); }
void CPlotCanvas3D::DrawExtrusion(const float* from, const float* to, int contourAtFrom, int contourAtTo, float extra) {
  m_pScene->AddExtrusion(from, to, contourAtFrom, contourAtTo, extra);
}
void CPlotCanvas3D::SetPosition(int x, int y, int width, int height) {
  // Follows the 2D rule: the kept size changes only with two positive values, while the widget
  // takes the given rectangle in any case.
  TakeSize(width, height, &m_nWidth, &m_nHeight);
  if (QWidget* w = GetWidget()) w->setGeometry(x, y, std::max(0, width), std::max(0, height));
}
void CPlotCanvas3D::DrawQuad(const float* p1, const float* p2, const float* p3, const float* p4, int filled) {
  m_pScene->AddQuad(p1, p2, p3, p4, filled != 0);
}
void CPlotCanvas3D::SetBackColor(int colour) { m_pScene->SetBackColor(static_cast<std::uint32_t>(colour)); }
void CPlotCanvas3D::DrawPointLoad(const float* point, const float* direction, float size, float length,
                                  const std::string& text) {
  m_pScene->AddPointLoad(point, direction, size, length, text);
}
void CPlotCanvas3D::DrawLineLoad(const float* start, const float* end, const float* direction, float size,
                                 float length1, float length2, int mode, const std::string& text1,
                                 const std::string& text2) {
  m_pScene->AddLineLoad(start, end, direction, size, length1, length2, mode, text1, text2);
}
void CPlotCanvas3D::DrawValueDiagram(int n, const float* points, const float* direction, float size,
                                     const float* values, const std::string& text) {
  m_pScene->AddValueDiagram(n, points, direction, size, values, text);
}
void CPlotCanvas3D::SetDrawStyle(int colour, int reflective, const std::string& fontName, int fontSize,
                                 float textHeight) {
  m_pScene->SetDrawStyle(static_cast<std::uint32_t>(colour), reflective != 0, fontName, fontSize, textHeight);
}
void CPlotCanvas3D::DrawText(const float* xyz, const std::string& text) { m_pScene->AddText(xyz, text); }
void CPlotCanvas3D::DrawDimension(const float* start, const float* end, const float* offsetPoint, const float* vector,
                                  const std::string& text) {
  m_pScene->AddDimension(start, end, offsetPoint, vector, text);
}
void CPlotCanvas3D::DrawDirectedSymbol(const float* point, const float* first, const float* second, float size,
                                       int filled) {
  m_pScene->AddDirectedSymbol(point, first, second, size, filled != 0);
}
void CPlotCanvas3D::PassFlagAndTexts(int flag, const std::string& text1, const std::string& text2,
                                     const std::string& text3) {
  m_pScene->AddFlagAndTexts(flag, text1, text2, text3);
}
int CPlotCanvas3D::TriangulatePolygon(int n, const float* xyz) { return m_pScene->TriangulatePolygon(n, xyz); }
// Second half of a pair: TriangulatePolygon returns the number of floats, the caller provides a
// buffer of that length and passes the same number here.
int CPlotCanvas3D::GetTriangulation(float* out, int n) { return m_pScene->GetTriangulation(out, n); }
// The three option values are ignored; what counts is the reset, so this call belongs before the
// drawing calls of a new view.
void CPlotCanvas3D::SetViewOptions(int, int, int) { m_pScene->Reset(); }
int CPlotCanvas3D::GetViewStateSize() { return Scene3D::kViewStateSize; }
// Takes no length, so `out` must have room for the whole state; GetViewStateSize gives the number
// of floats to provide.
void CPlotCanvas3D::GetViewState(float* out) {
  if (!out) return;
  const auto state = m_pScene->GetViewState();
  std::copy(state.begin(), state.end(), out);
}
void CPlotCanvas3D::SetViewState(const float* in, int n) {
  // A state the scene refuses leaves the picture as it is and causes no repaint.
  if (m_pScene->SetViewState(in, n)) Invalidate();
}
std::pair<int, int> CPlotCanvas3D::SizeForReport() {
  int w = 0, h = 0;
  GetClientSize(&w, &h);
  // The picture goes into the report 16 cm wide: drawn with the canvas's
  // aspect and kPictureWidth pixels wide, not at the window's size
  // stretched to the page. Its lines are one pixel wide, in print a little
  // bolder than on a larger picture.
  if (!(w > 0)) return {w, h};
  // The width is fixed and the height follows the aspect: 1280 by 900 gives 1260 by 886. Unlike
  // the 2D picture there is no separate layout size and no scale. A very flat canvas can round to
  // height 0, which both callers handle as no picture.
  return {kPictureWidth, static_cast<int>(std::lround(static_cast<double>(kPictureWidth) * h / w))};
}

bool CPlotCanvas3D::SaveAsBitmap(const std::string& path, std::string* error) {
  const auto [width, height] = SizeForReport();
  // SavePicture checks the size, so a zero from SizeForReport ends there with false and no file.
  return SavePicture(path, width, height, error);
}

std::string CPlotCanvas3D::ReportPicture() {
  const auto [width, height] = SizeForReport();
  // Tested here because this path goes straight to the renderer and does not pass the check in
  // SavePicture.
  if (width <= 0 || height <= 0) return {};
  return PngPicture3D(*m_pScene, width, height);
}

void CPlotCanvas3D::Invalidate() {
  if (QWidget* w = GetWidget()) w->update();
}
void CPlotCanvas3D::AddMenuItem(const std::string& text, int command, int enabled, int ticked) {
  m_pScene->AddMenuItem(text, command, enabled != 0, ticked != 0);
}

bool CPlotCanvas3D::SavePicture(const std::string& path, int width, int height, std::string* error) {
  // The size is in final pixels, as the 3D picture is not scaled afterwards.
  if (path.empty() || width <= 0 || height <= 0) {
    if (error) *error = "kein Dateiname";
    return false;
  }
  return SavePicture3D(*m_pScene, path, width, height, error);
}
