// The drawing toolkit: styles, framing, primitives and composite drawings.
#include "graphics/SketchPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumericFunctions.h"
#include "foundation/PointLists.h"
#include "foundation/Routines.h"
#include "geometry/SBPolygon.h"
#include "foundation/Settings.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWhite = 0xFFFFFF;

// The canvas calls take raw float pointers, so callers keep the returned array in a local until
// the draw call is over.
FloatArray ToFloats(const XYZVector& points) {
  FloatArray f;
  XYZVectorToFloatArray(points, &f);
  return f;
}

std::array<float, 3> F3(const XYZ& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

}  // namespace

// --- Records ---------------------------------------------------------------------

SketchStyle SketchStyle::Assign(const SketchStyle& source) {
  // Copies everything but the font name, which the target keeps. SaveStyle and RestoreStyle both
  // go through here, so a font chosen between the two survives the restore.
  const char* font = m_pszFontName;
  *this = source;
  m_pszFontName = font;
  return *this;
}

// An empty text is replaced by the value with two decimals. It is fixed at this moment: when
// DrawBarDiagram later rescales m_dValue, the label still shows the original number.
ResultLabel::ResultLabel(int barColor, int overflowColor, std::string name, double value, const std::string& text,
                         std::string unit)
    : m_nBarColor(barColor),
      m_nOverflowColor(overflowColor),
      m_strName(std::move(name)),
      m_dValue(value),
      m_strValueText(text.empty() ? FormatDouble(value, 2) : text),
      m_strUnit(std::move(unit)) {}

LabelledValue::LabelledValue(int a, int b, int c, std::string name, double value, const std::string& text)
    : m_nA(a), m_nB(b), m_nC(c), m_strName(std::move(name)), m_dValue(value),
      m_strValueText(text.empty() ? FormatDouble(value, 2) : text) {}

// m_Values holds the scaled values, while minimum, maximum and span are taken from the values as
// passed in. An empty series skips the search, since min_element would return the end iterator,
// which must not be read.
ValueSeries::ValueSeries(int kind, std::string name, const std::vector<double>& values, double scale)
    : m_nKind(kind), m_strName(std::move(name)), m_dScale(scale) {
  for (double v : values) m_Values.push_back(v * scale);
  if (!values.empty()) {
    m_dMin = *std::min_element(values.begin(), values.end());
    m_dMax = *std::max_element(values.begin(), values.end());
  }
  // Without negative values the span is counted from 0: 2 and 5 give 5, while -3 and 5 give 8.
  m_dSpan = m_dMin >= 0.0 ? m_dMax : m_dMax - m_dMin;
}

// The second and third arguments change places: m_d[1] holds c and m_d[2] holds b. Code that reads
// by index must allow for this.
SixValues::SixValues(double a, double b, double c, double d, double e, double f) : m_d{a, c, b, d, e, f} {}

// --- Framing ------------------------------------------------------------------------

void CSketchPainter::InitStyles() {
  // The saved style gets the defaults as well, so that a RestoreStyle before any SaveStyle has a
  // defined result.
  m_Style.SetDefaults();
  m_SavedStyle.SetDefaults();
}

// Passes m_Style to the canvas. Fill colour and text height are not part of the call: shapes send
// the fill colour themselves for their inner pass, and texts pass the height when they are drawn.
// Code that changes m_Style directly must call this before it draws on the canvas.
void CSketchPainter::SendStyle(CPlotCanvas2D* window) {
  if (window) window->SetDrawStyle(m_Style.m_nColor, m_Style.m_nLineType, m_Style.m_nFillType, m_Style.m_bSelectable ? 1 : 0);
}

// The 3D canvas gets colour, reflection and font only; line and fill types stay in m_Style. A font
// name that is null is sent as an empty string, because building a std::string from a null pointer
// is undefined.
void CSketchPainter::SendStyle3D(CPlotCanvas3D* window) {
  if (window)
    window->SetDrawStyle(m_Style.m_nColor, m_Style.m_bReflective, m_Style.m_pszFontName ? m_Style.m_pszFontName : "",
                         m_Style.m_nFontSize, m_Style.m_fTextHeight);
}

double CSketchPainter::BeginSketch(CPlotCanvas2D* window, XY p1, XY p2, double percent, double* out,
                                   bool applyTextHeight, bool clear) {
  // Without a control the result is 0 and out is not written, so the caller has to give it a start
  // value.
  if (!window) return 0.0;
  if (clear) window->Clear();
  m_Style.m_nColor = kWhite;
  m_Style.m_nLineType = 4;
  SendStyle(window);
  // This line gives the canvas something to measure: its ends are the corners of the wanted area,
  // and FitView reads the extents that result. White and line type 4 remain in m_Style after the
  // call.
  window->DrawLine(p1.x, p1.y, p2.x, p2.y);
  window->EndDrawing();
  window->SetViewWindow(0, 0, 0, 0);
  XY lo, hi;
  FitView(window, &lo, &hi, true);
  // The text height is a percentage of the visible height, not of the box: 50 units of height and
  // 3 percent give 1.5.
  double t = SpanOf(lo.y, hi.y) * percent * 0.01;
  if (!std::isfinite(t)) t = 0.0;
  // The second clearing removes the helper line and the corner points that FitView added. Without
  // clear they remain part of the drawing.
  if (clear) window->Clear();
  if (applyTextHeight) {
    m_Style.m_nFontSize = 16;
    m_Style.m_fTextHeight = static_cast<float>(t);
    SendStyle(window);
  }
  if (out) *out = t;
  return t;
}

// Computes the text height without a canvas, from the window's size alone. Traced for 800 by 400,
// so a = 2: a box of 10 by 10 is limited by its height and fitted is 10; a box of 20 by 5 is
// limited by its width and fitted is 20 / 2 = 10. At 3 percent both give 0.3.
double CSketchPainter::FittedTextHeight(XY p1, XY p2, double percent, int width, int height) {
  if (width <= 0 || height <= 0) width = CPlotCanvas2D::kDefaultWidth, height = CPlotCanvas2D::kDefaultHeight;
  const double a = static_cast<double>(width) / height;
  double W = SpanOf(p1.x, p2.x), H = SpanOf(p1.y, p2.y);
  if (W == 0.0 && H == 0.0) W = H = 1.0;
  // With H = 0 and a positive W the quotient is infinite, the comparison fails and the width
  // decides, so a flat box still gives a height.
  const double fitted = a > W / H ? H : W / a;
  const double t = fitted * percent * 0.01;
  return std::isfinite(t) ? t : 0.0;
}

// Widens the extents of the drawing to the window's proportions and returns the corners. Nothing
// is written to lo and hi without a control.
void CSketchPainter::FitView(CPlotCanvas2D* window, XY* lo, XY* hi, bool drawCorners) {
  if (!window) return;
  window->EndDrawing();
  int w = 0, h = 0;
  window->GetClientSize(&w, &h);
  // The height counts as at least 1, so a window of no height does not lead to a division by zero.
  const double a = static_cast<double>(w) / std::max(h, 1);
  window->SetAutoScale(0);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  window->GetWorldExtents(&x1, &y1, &x2, &y2);
  double W = SpanOf(x1, x2), H = SpanOf(y1, y2);
  if (W == 0.0 && H == 0.0) {
    // A drawing of no size: a unit box around it.
    x1 -= 0.5, x2 += 0.5, y1 -= 0.5, y2 += 0.5;
    W = H = 1.0;
  }
  // Only the side that is too short grows, by half on each end. A drawing of 10 by 10 in a window
  // twice as wide as high gives dx = (20 - 10) / 2 = 5 and becomes 20 by 10.
  const double r = W / H;
  double dx = 0.0, dy = 0.0;
  if (a > r)
    dx = (H * a - W) / 2.0;
  else
    dy = (W / a - H) / 2.0;
  x1 -= dx, x2 += dx, y1 -= dy, y2 += dy;
  // The two tiny points make the widened box part of the drawing. Only colour and line type are
  // borrowed for them, so these two are put back and sent again.
  if (drawCorners) {
    const int colour = m_Style.m_nColor, lineType = m_Style.m_nLineType;
    m_Style.m_nColor = kWhite;
    m_Style.m_nLineType = 4;
    SendStyle(window);
    window->DrawPoint(x1, y1, 0.0001);
    window->DrawPoint(x2, y2, 0.0001);
    m_Style.m_nColor = colour;
    m_Style.m_nLineType = lineType;
    SendStyle(window);
  }
  if (lo) *lo = XY{x1, y1};
  if (hi) *hi = XY{x2, y2};
}

void CSketchPainter::EndSketch(CPlotCanvas2D* window) {
  if (!window) return;
  window->Refresh();
  window->SetViewWindow(0, 0, 0, 0);
}

void CSketchPainter::DrawTitle(CPlotCanvas2D* window, const std::string& text, int layout, bool refresh,
                               int fontSize) {
  if (!window) return;
  // Sent past m_Style, so the canvas keeps white and line type 4 until a style is sent again. A
  // font size of -1 stands for the one in m_Style.
  window->SetDrawStyle(kWhite, 4, 3, 0);
  window->DrawRectangle(0, 0, 1, 0);
  window->SetTitle(text, layout, fontSize == -1 ? m_Style.m_nFontSize : fontSize);
  if (refresh) window->Refresh();
}

void CSketchPainter::DrawColoredLine(CPlotCanvas2D* window, XY from, XY to, int colour) {
  if (!window) return;
  window->Clear();
  m_Style.m_nColor = colour;
  m_Style.m_nLineType = 4;
  SendStyle(window);
  // White stays at line type 4 and every other colour changes to 3. The type and the colour remain
  // in m_Style for the next drawing.
  if (colour != kWhite) {
    m_Style.m_nLineType = 3;
    SendStyle(window);
  }
  window->DrawLine(from.x, from.y, to.x, to.y);
  window->EndDrawing();
}

void CSketchPainter::ShowMessage(CPlotCanvas2D* window, const std::string& text) {
  if (!window) return;
  // The current style is lost here, as nothing saves it. A caller who still needs it must call
  // SaveStyle before and RestoreStyle after.
  m_Style.SetDefaults();
  window->Clear();
  m_Style.m_nColor = kWhite;
  m_Style.m_nLineType = 3;
  SendStyle(window);
  // The line gives the cleared canvas extents of one by one before the message is set as a title.
  window->DrawLine(0, 0, 1, 1);
  window->EndDrawing();
  DrawTitle(window, text, 4, false, 16);
  window->Refresh();
  window->SetViewWindow(0, 0, 0, 0);
}

// --- Style setters ---------------------------------------------------------------------

void CSketchPainter::SetStyle(CPlotCanvas2D* window, int colour, int lineType, int fillColour, int fillType) {
  // All setters work in this way: they change m_Style first and then send it. With a null window
  // only the sending is left out, so a style can be prepared before there is a control.
  m_Style.m_nColor = colour, m_Style.m_nLineType = lineType;
  m_Style.m_nFillColor = fillColour, m_Style.m_nFillType = fillType;
  SendStyle(window);
}
void CSketchPainter::SetColor(CPlotCanvas2D* window, int colour, int lineType) {
  m_Style.m_nColor = colour, m_Style.m_nLineType = lineType;
  SendStyle(window);
}
void CSketchPainter::SetLineType(CPlotCanvas2D* window, int lineType) {
  m_Style.m_nLineType = lineType;
  SendStyle(window);
}
void CSketchPainter::SetTextSize(CPlotCanvas2D* window, float height, short fontSize) {
  m_Style.m_fTextHeight = height, m_Style.m_nFontSize = fontSize;
  SendStyle(window);
}
void CSketchPainter::SetColorFill(CPlotCanvas2D* window, int colour, bool alsoFill) {
  m_Style.m_nColor = colour;
  // The fill type is not touched. Whether the new fill colour shows depends on the type set
  // before: with 3 the rectangles and polygons draw no inside.
  if (alsoFill) m_Style.m_nFillColor = colour;
  SendStyle(window);
}
void CSketchPainter::SetFillColor(CPlotCanvas2D* window, int fillColour) {
  m_Style.m_nFillColor = fillColour;
  SendStyle(window);
}
void CSketchPainter::SetFill(CPlotCanvas2D* window, int fillColour, int fillType) {
  m_Style.m_nFillColor = fillColour, m_Style.m_nFillType = fillType;
  SendStyle(window);
}
void CSketchPainter::SetFillType(CPlotCanvas2D* window, int fillType) {
  m_Style.m_nFillType = fillType;
  SendStyle(window);
}
// Only the pointer is stored, not the characters, so the name must live as long as this painter
// may use it. A string literal is the simple case.
void CSketchPainter::SetFontName(CPlotCanvas2D* window, const char* fontName) {
  m_Style.m_pszFontName = fontName;
  SendStyle(window);
}
void CSketchPainter::SetFont(CPlotCanvas2D* window, const char* fontName, float height) {
  m_Style.m_pszFontName = fontName, m_Style.m_fTextHeight = height;
  SendStyle(window);
}
void CSketchPainter::SetSelectable(CPlotCanvas2D* window, bool selectable) {
  m_Style.m_bSelectable = selectable ? 1 : 0;
  SendStyle(window);
}
void CSketchPainter::ApplyStyle(CPlotCanvas2D* window) { SendStyle(window); }
// There is one slot and no stack. DrawRoundMark, DrawDimension and the load figures save here too,
// so a figure that calls them between its own SaveStyle and RestoreStyle would get their style
// back instead. Such figures hold the style in a local variable.
void CSketchPainter::SaveStyle() { m_SavedStyle.Assign(m_Style); }
void CSketchPainter::RestoreStyle(CPlotCanvas2D* window) {
  // The slot keeps its content, so the same style can be restored more than once.
  m_Style.Assign(m_SavedStyle);
  SendStyle(window);
  SendStyle(window);
}

void CSketchPainter::SetColor3D(CPlotCanvas3D* window, int colour, bool alsoFill) {
  m_Style.m_nColor = colour;
  if (alsoFill) m_Style.m_nFillColor = colour;
  SendStyle3D(window);
}
void CSketchPainter::SetTextSize3D(CPlotCanvas3D* window, float height, short fontSize) {
  m_Style.m_fTextHeight = height, m_Style.m_nFontSize = fontSize;
  SendStyle3D(window);
}
// Of the four values only the colour reaches the 3D canvas through SendStyle3D. The other three
// are just remembered in m_Style.
void CSketchPainter::SetStyle3D(CPlotCanvas3D* window, int colour, int lineType, int fillColour, int fillType) {
  m_Style.m_nColor = colour, m_Style.m_nLineType = lineType;
  m_Style.m_nFillColor = fillColour, m_Style.m_nFillType = fillType;
  SendStyle3D(window);
}
void CSketchPainter::SetColorLine3D(CPlotCanvas3D* window, int colour, int lineType) {
  m_Style.m_nColor = colour, m_Style.m_nLineType = lineType;
  SendStyle3D(window);
}
void CSketchPainter::SetLineType3D(CPlotCanvas3D* window, int lineType) {
  m_Style.m_nLineType = lineType;
  SendStyle3D(window);
}
void CSketchPainter::SetFillColor3D(CPlotCanvas3D* window, int fillColour) {
  m_Style.m_nFillColor = fillColour;
  SendStyle3D(window);
}
void CSketchPainter::SetFill3D(CPlotCanvas3D* window, int fillColour, int fillType) {
  m_Style.m_nFillColor = fillColour, m_Style.m_nFillType = fillType;
  SendStyle3D(window);
}
void CSketchPainter::SetFillType3D(CPlotCanvas3D* window, int fillType) {
  m_Style.m_nFillType = fillType;
  SendStyle3D(window);
}
void CSketchPainter::SetFontName3D(CPlotCanvas3D* window, const char* fontName) {
  m_Style.m_pszFontName = fontName;
  SendStyle3D(window);
}
void CSketchPainter::SetFont3D(CPlotCanvas3D* window, const char* fontName, float height) {
  m_Style.m_pszFontName = fontName, m_Style.m_fTextHeight = height;
  SendStyle3D(window);
}
void CSketchPainter::SetReflective3D(CPlotCanvas3D* window, bool reflective) {
  m_Style.m_bReflective = reflective ? 1 : 0;
  SendStyle3D(window);
}
// SendStyle3D does not pass this flag on. It takes effect in ExtrudeContour3D, which reads it to
// choose the sign of the contour handle.
void CSketchPainter::SetExtrusionFlag3D(CPlotCanvas3D* window, bool flag) {
  m_Style.m_bExtrusionFlag = flag ? 1 : 0;
  SendStyle3D(window);
}
void CSketchPainter::ApplyStyle3D(CPlotCanvas3D* window) { SendStyle3D(window); }
void CSketchPainter::RestoreStyle3D(CPlotCanvas3D* window) {
  m_Style.Assign(m_SavedStyle);
  SendStyle3D(window);
  SendStyle3D(window);
}

// --- Pass-through operations and view queries --------------------------------------------

void CSketchPainter::Clear(CPlotCanvas2D* window) {
  if (window) window->Clear();
}
void CSketchPainter::EndDrawing(CPlotCanvas2D* window) {
  if (window) window->EndDrawing();
}
void CSketchPainter::SetElementIdStyle(CPlotCanvas2D* window, int id) {
  if (!window) return;
  // An id other than 0 opens an element and draws it in a fixed colour without changing m_Style.
  // That is why the call with 0 can end the element and return to the former look just by sending
  // m_Style.
  if (id != 0) {
    window->SetElementId(id, 2);
    window->SetDrawStyle(0xC04040, 0, 3, 1);
  } else {
    window->SetElementId(0, 0);
    SendStyle(window);
  }
}
void CSketchPainter::Redraw3D(CPlotCanvas3D* window) {
  if (window) window->Redraw();
}
void CSketchPainter::SetBackColor3D(CPlotCanvas3D* window, int colour) {
  // -1 stands for the background colour from the settings.
  if (window) window->SetBackColor(colour == -1 ? static_cast<int>(g_Color3DBackground) : colour);
}
void CSketchPainter::SetViewOptions3D(CPlotCanvas3D* window, bool a, bool b, bool c) {
  if (window) window->SetViewOptions(a, b, c);
}

// The four fitted queries are not free of effects: FitView turns off automatic scaling and adds
// two corner points to the drawing. The two extents queries further down only read.
XY CSketchPainter::GetFittedUpperRight(CPlotCanvas2D* window) {
  XY lo, hi;
  FitView(window, &lo, &hi, true);
  return hi;
}
XY CSketchPainter::GetFittedLowerLeft(CPlotCanvas2D* window) {
  XY lo, hi;
  FitView(window, &lo, &hi, true);
  return lo;
}
double CSketchPainter::GetFittedHeight(CPlotCanvas2D* window) {
  XY lo, hi;
  FitView(window, &lo, &hi, true);
  return SpanOf(lo.y, hi.y);
}
double CSketchPainter::GetFittedWidth(CPlotCanvas2D* window) {
  XY lo, hi;
  FitView(window, &lo, &hi, true);
  return SpanOf(lo.x, hi.x);
}
// Returns the canvas extents as they are, without the widening to the window's proportions.
XY CSketchPainter::GetExtentsUpperRight(CPlotCanvas2D* window) {
  XY lo, hi;
  if (window) window->GetWorldExtents(&lo.x, &lo.y, &hi.x, &hi.y);
  return hi;
}
XY CSketchPainter::GetExtentsLowerLeft(CPlotCanvas2D* window) {
  XY lo, hi;
  if (window) window->GetWorldExtents(&lo.x, &lo.y, &hi.x, &hi.y);
  return lo;
}

// Returns the bricks as lower left and upper right corners, row by row from below, all clipped to
// the rectangle. The corners p1 and p2 may come in any order. A negative length means twice the
// height, but a length of 0 gives an empty list.
XYPairVector CSketchPainter::MakeBrickPattern(XY p1, XY p2, double h, double l, double g) {
  XYPairVector out;
  if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y) ||
      !std::isfinite(h) || !std::isfinite(l) || !std::isfinite(g))
    return out;
  if (l < 0.0) l = 2.0 * h;
  // The pitches h + g and l + g must be positive as well, since a negative joint could otherwise
  // keep the loops below from advancing.
  if (h <= 0.0 || l == 0.0 || h + g <= 0.0 || l + g <= 0.0) return out;
  const double x1 = std::min(p1.x, p2.x), x2 = std::max(p1.x, p2.x);
  const double y1 = std::min(p1.y, p2.y), y2 = std::max(p1.y, p2.y);
  // The number of bricks is estimated before the first is made, and above 100000 the list stays
  // empty. The extra column allows for the odd rows, which start further left.
  const double rows = std::ceil((y2 - y1) / (h + g));
  const double cols = std::ceil((x2 - x1) / (l + g)) + 1.0;
  if (rows * cols > 100000.0) return out;
  int row = 0;
  for (double y = y1; y < y2; y += h + g, ++row) {
    const double top = std::min(y + h, y2);
    // Odd rows start half a pitch to the left. Traced for x from 0 to 10, l = 4 and g = 1: row 0
    // has 0 to 4 and 5 to 9; row 1 starts at -2.5 and has 0 to 1.5, 2.5 to 6.5 and 7.5 to 10 after
    // clipping.
    for (double x = x1 - (row % 2 ? (l + g) / 2.0 : 0.0); x < x2; x += l + g) {
      const double a = std::max(x, x1), b = std::min(x + l, x2);
      // A brick that clipping leaves without width or height is dropped, for instance one that
      // ends left of x1.
      if (b > a && top > y) out.push_back(XYPair{XY{a, y}, XY{b, top}});
    }
  }
  return out;
}

// --- Primitives ---------------------------------------------------------------------------

void CSketchPainter::DrawLine(CPlotCanvas2D* window, double x1, double y1, double x2, double y2) {
  if (window) window->DrawLine(x1, y1, x2, y2);
}

// The points need not be closed by a repeated first one. After the call the canvas holds fill type
// 3, not the type from m_Style, so figures that go on drawing directly send their style again.
void CSketchPainter::DrawPolygon(CPlotCanvas2D* window, const XYVector& points) {
  if (!window) return;
  std::vector<double> x(points.size()), y(points.size());
  for (size_t i = 0; i < points.size(); ++i) x[i] = points[i].x, y[i] = points[i].y;
  // The canvas counts in int, so the number is capped at its largest value before the conversion.
  const int n = static_cast<int>(std::min<size_t>(points.size(), 0x7FFFFFFF));
  const int selectable = m_Style.m_bSelectable ? 1 : 0;
  if (m_Style.m_nFillType != 3) {
    window->SetDrawStyle(m_Style.m_nFillColor, m_Style.m_nLineType, m_Style.m_nFillType, selectable);
    window->DrawPolygon(n, x.data(), y.data());
  }
  window->SetDrawStyle(m_Style.m_nColor, m_Style.m_nLineType, 3, selectable);
  window->DrawPolygon(n, x.data(), y.data());
}

void CSketchPainter::DrawArrowHead(CPlotCanvas2D* window, double x1, double y1, double x2, double y2, double c,
                                   int id) {
  if (!window) return;
  double dx = x2 - x1, dy = y2 - y1, offset = 0.0;
  // Differences that round to 0 are replaced by a small positive number, so that the slope can be
  // formed. The arctangent covers only half a turn, so pi is added for lines that run to the left.
  // A vertical line needs none: dy = -5 over dx = 0.0001 already gives nearly -90 degrees.
  if (EqualRounded(dy, 0.0, 4)) dy = 0.0001;
  if (EqualRounded(dx, 0.0, 4)) {
    dx = 0.0001;
  } else {
    offset = dx < 0.0 ? kPi : 0.0;
  }
  const double t = SafeAtan(dx, dy) + offset;
  // The head is c long and a third of c wide on each side of the line: c = 3 puts its rear corners
  // 3 back and 1 to either side.
  const double w = c / 3.0;
  const XYVector head{{x2, y2},
                      {x2 - c * std::cos(t) + w * std::sin(t), y2 - c * std::sin(t) - w * std::cos(t)},
                      {x2 - c * std::cos(t) - w * std::sin(t), y2 - c * std::sin(t) + w * std::cos(t)}};
  if (id != 0) {
    // With an id the line and the head form one element. The fixed colour holds for the line only,
    // because DrawPolygon sends the colours of m_Style for the head.
    window->SetElementId(id, 2);
    window->SetDrawStyle(0xC04040, 0, 3, 1);
  }
  window->DrawLine(x1, y1, x2, y2);
  DrawPolygon(window, head);
  if (id != 0) {
    window->SetElementId(0, 0);
    window->SetDrawStyle(m_Style.m_nColor, m_Style.m_nLineType, m_Style.m_nFillType, m_Style.m_bSelectable ? 1 : 0);
  }
}

void CSketchPainter::DrawText(CPlotCanvas2D* window, XY at, const std::string& text, int id) {
  DrawTextRotated(window, 0.0, at, text, id);
}

void CSketchPainter::DrawTextRotated(CPlotCanvas2D* window, double angle, XY at, const std::string& text, int id) {
  if (!window) return;
  // The flag is kept because a text with an id is made selectable just for this call. Such a text
  // also takes the selection colour instead of the line colour.
  const int selectable = m_Style.m_bSelectable;
  int colour = m_Style.m_nColor;
  if (id != 0) {
    m_Style.m_bSelectable = 1;
    window->SetElementId(id, 2);
    colour = m_Style.m_nSelectColor;
  } else {
    window->SetElementId(0, 0);
  }
  window->SetDrawStyle(colour, m_Style.m_nLineType, m_Style.m_nFillType, m_Style.m_bSelectable ? 1 : 0);
  window->DrawText(at.x, at.y, angle, m_Style.m_fTextHeight, text);
  // Ends the element, so that whatever is drawn next does not belong to this text's id.
  window->SetElementId(0, 0);
  m_Style.m_bSelectable = selectable ? 1 : 0;
}

void CSketchPainter::DrawTextAligned(CPlotCanvas2D* window, XY at, int flags, const std::string& text, int id) {
  // Moves the start of the text by its measured width: at x = 10 and a width of 4, flag 2 starts
  // it at 6, so it ends at 10, and 0x20 starts it at 8, so it is centred. The height is not
  // affected by the flags.
  const double w = window ? window->GetTextWidth(m_Style.m_fTextHeight, text) : 0.0;
  if (flags & 2) at.x -= w;
  if (flags & 0x20) at.x -= w / 2.0;
  DrawText(window, at, text, id);
}

// Measures with the text height now in m_Style, so the height must be set before positions are
// computed from the width.
double CSketchPainter::MeasureText(CPlotCanvas2D* window, const std::string& text) {
  return window ? window->GetTextWidth(m_Style.m_fTextHeight, text) : 0.0;
}

double CSketchPainter::MeasureTextAt(CPlotCanvas2D* window, const std::string& text, float height) {
  if (!window) return 0.0;
  return window->GetTextWidth(height == -1.0f ? m_Style.m_fTextHeight : height, text);
}

void CSketchPainter::DrawDimension(CPlotCanvas2D* window, double x1, double y1, double x2, double y2, double dx,
                                   double dy, const std::string& text, int id, double size, int extra) {
  if (!window || (x1 == x2 && y1 == y2)) return;
  // A size of 0 or less is replaced by half the text height.
  if (size <= 0.0) size = m_Style.m_fTextHeight / 2.0;
  // A negative offset is turned into a positive one by moving both points left: x1 = 5 and dx = -2
  // give x1 = 2 and dx = 1.
  if (dx < 0.0) {
    x1 -= std::abs(dx) + 1.0;
    x2 -= std::abs(dx) + 1.0;
    dx = 1.0;
  }
  // Overwrites the saved style, so a caller must not rely on its own SaveStyle across this call.
  SaveStyle();
  window->SetElementId(id, id != 0 ? 2 : 0);
  m_Style.m_nColor = m_Style.m_nSelectColor;
  m_Style.m_nLineType = 0;
  SendStyle(window);
  window->DrawDimension(x1, y1, x2, y2, dx, dy, m_Style.m_fTextHeight, size, text, 2, 0, extra);
  window->SetElementId(0, 0);
  RestoreStyle(window);
}

void CSketchPainter::DrawDimensionAuto(CPlotCanvas2D* window, double x1, double y1, double x2, double y2,
                                       const std::string& text, int id, double size, int extra) {
  // Derives the offsets from the line's direction. Traced for (2, 0) to (2, 5): dx = -0.0001 and
  // dy = 0. DrawDimension then takes its branch for a negative dx, moves both points to x = 0.9999
  // and sets dx to 1. For a horizontal line dx is 0 and the points stay.
  const double dx = EqualRounded(y1, y2, 4) ? 0.0 : -0.0001;
  const double dy = EqualRounded(x1, x2, 4) ? 0.0 : -0.0001;
  DrawDimension(window, x1, y1, x2, y2, dx, dy, text, id, size, extra);
}

void CSketchPainter::DrawDimension3D(CPlotCanvas3D* window, XYZ s, XYZ e, const std::string& text) {
  if (!window) return;
  m_Style.m_nColor = m_Style.m_nSelectColor;
  m_Style.m_nLineType = 0;
  SendStyle3D(window);
  XYZ o = s;
  // The third point must not lie on the line from s to e. If the ends differ in y or z, a step
  // along x leaves the line; if they differ in x only, the step has to go along y.
  if (s.y != e.y || s.z != e.z)
    o.x += 0.001;
  else if (s.x != e.x)
    o.y += 0.001;
  else
    o.x += 0.001;
  const XYZ v{pile::kXYZTolerance, e.x - s.x, e.y - s.y, e.z - s.z};
  const auto fs = F3(s), fe = F3(e), fo = F3(o), fv = F3(v);
  window->DrawDimension(fs.data(), fe.data(), fo.data(), fv.data(), text);
}

// Draws a load band over the line p1 p2 with an arrow at each end. All nine points are computed in
// a local frame with p1 as origin and the line as x axis, and are turned and moved together,
// labels included. s is the height of the whole figure.
void CSketchPainter::DrawLineLoad(CPlotCanvas2D* window, XY p1, XY p2, double R, double s, double q1, double q2,
                                  double a, int id, const std::string& text1, const std::string& text2,
                                  double percent) {
  if (!window || (p1.x == p2.x && p1.y == p2.y)) return;
  const double c = s * (percent < 0.0 ? 35.0 : percent) / 100.0;
  // The ends are ordered by x so that the line, and the texts turned with it, run from left to
  // right and are not upside down.
  if (p2.x < p1.x) std::swap(p1, p2);
  if (q1 == 0.0 && q2 == 0.0) return;
  const double L = DistanceXY(p1, p2);
  // A reference of 0 or less (only negative loads, say) draws full height.
  const double h1 = R > 0.0 ? std::abs(q1) / R * 0.6 * s : 0.6 * s;
  // The band starts at 0.2 s and is at least 0.2 s high; the load adds up to 0.6 s. At |q| = R the
  // top is at 0.4 s + 0.6 s = s. With R = 10, q = 5 and s = 2 the added part is 0.6 and the top is
  // at 1.4.
  const double h2 = R > 0.0 ? std::abs(q2) / R * 0.6 * s : 0.6 * s;
  // F1, F2, B1, B2, T1, T2, label 1, label 2, middle label.
  XY pt[9] = {{0, 0}, {L, 0}, {0, 0.2 * s}, {L, 0.2 * s}, {0, 0.4 * s + h1}, {L, 0.4 * s + h2}};
  // Leans the band by a, in radians, measured from the perpendicular. The distances along the
  // slope stay the same, so a leaning band is lower than a straight one.
  if (a != 0.0) {
    pt[2] = {0.2 * s * std::sin(a), 0.2 * s * std::cos(a)};
    pt[4] = {(0.4 * s + h1) * std::sin(a), (0.4 * s + h1) * std::cos(a)};
    pt[3] = {L + 0.2 * s * std::sin(a), 0.2 * s * std::cos(a)};
    pt[5] = {L + (0.4 * s + h2) * std::sin(a), (0.4 * s + h2) * std::cos(a)};
  }
  const double th = m_Style.m_fTextHeight;
  const double w1 = MeasureText(window, text1), w2 = MeasureText(window, text2);
  pt[6] = {pt[4].x - w1 / 2.0, pt[4].y - 0.1 * s};
  pt[7] = {pt[5].x - w2 / 2.0, pt[5].y - 0.1 * s};
  pt[8] = {MidOf(pt[4].x, pt[5].x) - w1 / 2.0, MidOf(pt[4].y, pt[5].y) - 0.1 * s};
  for (int i = 6; i < 9; ++i) {
    if (pt[i].y + th > s) pt[i].y = s - th;
    // A text taller than the band leaves room for is not lowered below the
    // band's base: it would stand in the ground line and its hatching.
    pt[i].y = std::max(pt[i].y, 0.2 * s);
  }
  const double dir = DirectionAngle(p1.x, p1.y, p2.x, p2.y);
  // The label points are turned with the others, so the texts below need only the same direction
  // in degrees.
  RotateMoveXYArray(pt, 9, dir, p1.x, p1.y);
  const XY &F1 = pt[0], &F2 = pt[1], &B1 = pt[2], &B2 = pt[3], &T1 = pt[4], &T2 = pt[5];

  // Safe to use the single slot here, because DrawPolygon, DrawArrowHead and DrawTextRotated do
  // not save a style of their own.
  SaveStyle();
  m_Style.m_nColor = m_Style.m_nLoadColor;
  m_Style.m_nLineType = 4;
  m_Style.m_nFillColor = 0xFFDAB5;
  m_Style.m_nFillType = 0;
  SendStyle(window);
  const XYVector band{B1, T1, T2, B2};
  if (id != 0) window->SetElementId(id, 2);
  DrawPolygon(window, band);
  // The band is drawn once with the id and once without it. DrawPolygon leaves fill type 3 on the
  // canvas, so the style is sent again in between.
  window->SetElementId(0, 0);
  SendStyle(window);
  DrawPolygon(window, band);

  m_Style.m_nLineType = 0;
  SendStyle(window);
  if (id != 0) window->SetElementId(id, 2);
  window->DrawLine(B1.x, B1.y, T1.x, T1.y);
  window->DrawLine(B2.x, B2.y, T2.x, T2.y);
  window->DrawLine(T1.x, T1.y, T2.x, T2.y);
  window->SetElementId(0, 0);

  m_Style.m_nColor = 0xFFDAB5;
  m_Style.m_nLineType = 1;
  SendStyle(window);
  window->DrawLine(B1.x, B1.y, B2.x, B2.y);

  m_Style.m_nColor = m_Style.m_nFillColor = m_Style.m_nLoadColor;
  m_Style.m_nLineType = 0;
  m_Style.m_nFillType = 0;
  SendStyle(window);
  // With an id the arrows are drawn twice, first as part of the element and then without it. The
  // break keeps them from being drawn twice when there is no id. A negative value swaps the ends,
  // so its arrow points away from the line.
  for (int pass : {id, 0}) {
    if (q1 < 0.0)
      DrawArrowHead(window, F1.x, F1.y, T1.x, T1.y, c, pass);
    else
      DrawArrowHead(window, T1.x, T1.y, F1.x, F1.y, c, pass);
    if (q2 < 0.0)
      DrawArrowHead(window, F2.x, F2.y, T2.x, T2.y, c, pass);
    else
      DrawArrowHead(window, T2.x, T2.y, F2.x, F2.y, c, pass);
    if (id == 0) break;
  }

  const int selectColour = m_Style.m_nSelectColor;
  // DrawTextRotated uses the selection colour for texts with an id. It is replaced for a moment,
  // so that the labels have the load's colour with an id and without.
  m_Style.m_nSelectColor = m_Style.m_nLoadColor;
  const double degrees = RadToDeg(dir);
  if (!text1.empty() && !text2.empty()) {
    DrawTextRotated(window, degrees, pt[6], text1, id);
    DrawTextRotated(window, degrees, pt[7], text2, id);
  } else if (!text1.empty() || !text2.empty()) {
    // A single text goes to the middle of the band; with two, each stands at its own end.
    DrawTextRotated(window, degrees, pt[8], text1.empty() ? text2 : text1, id);
  }
  m_Style.m_nSelectColor = selectColour;
  RestoreStyle(window);
}

void CSketchPainter::DrawPointLoad(CPlotCanvas2D* window, XY P, double R, double s, double v, double d, int id,
                                   const std::string& text, double percent, bool doubleHead, int textFlags) {
  if (!window) return;
  const double c = s * (percent < 0.0 ? 10.0 : percent) / 100.0;
  // Also refuses NaN, which a test for v <= 0.0 would let pass.
  if (!(v > 0.0)) return;
  double length = R > 0.0 ? v / R * s : v;
  // The shaft never gets shorter than one and a half heads, so that small loads still look like
  // arrows. With s = 10 and the default 10 percent c = 1: v = 1 of R = 20 would give 0.5 and is
  // drawn 1.5 long.
  length = std::max(length, 1.5 * c);
  if (doubleHead) length += c;
  if (d == -1.0) d = 0.0;
  const double rad = DegToRad(d);
  // The vector of the head: d = 0 gives (0, -c), an arrow pointing down, and d = 90 gives (c, 0),
  // one pointing right.
  const double hx = c * std::sin(rad), hy = -c * std::cos(rad);
  const double w = MeasureText(window, text), th = m_Style.m_fTextHeight;
  XY at = P;
  // The text is moved to the arrow's tail only for the four exact directions. For any other angle
  // it starts at the load point itself.
  if (d == 0.0)
    at = {P.x, P.y + length};
  else if (d == 90.0)
    at = {P.x - w - length, P.y - th / 2.0};
  else if (d == 180.0)
    at = {P.x - w / 2.0, P.y - th - length};
  else if (d == 270.0)
    at = {P.x + length, P.y - th / 2.0};
  SaveStyle();
  if (id != 0) window->SetElementId(id, 2);
  m_Style.m_nColor = m_Style.m_nFillColor = m_Style.m_nLoadColor;
  m_Style.m_nLineType = 0;
  m_Style.m_nFillType = 0;
  SendStyle(window);
  window->DrawArrow(static_cast<float>(P.x), static_cast<float>(P.y), static_cast<float>(hx), static_cast<float>(hy),
                    static_cast<float>(length), "");
  if (doubleHead) {
    // The second tip sits one head length back along the shaft, straight above P for d = 0. Its
    // arrow is shorter by the same c, so both shafts end at one point.
    const XY tip = PolarPoint(P.x, P.y, DegToRad(d + 90.0), c);
    window->DrawArrow(static_cast<float>(tip.x), static_cast<float>(tip.y), static_cast<float>(hx),
                      static_cast<float>(hy), static_cast<float>(length - c), "");
  }
  if (!text.empty()) DrawTextAligned(window, at, textFlags, text, id);
  window->SetElementId(0, 0);
  SendStyle(window);
  RestoreStyle(window);
}

void CSketchPainter::DrawPolyline3D(CPlotCanvas3D* window, const XYZVector& points, bool segments) {
  if (!window) return;
  if (segments) {
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. Each pair
    // becomes a polyline of its own; without segments all points go out as one polygon.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const auto f = ToFloats({points[i], points[i + 1]});
      window->DrawPolyline(2, f.data());
    }
    return;
  }
  if (points.empty()) return;
  const auto f = ToFloats(points);
  window->DrawPolygon(static_cast<int>(points.size()), f.data(), 1);
}

// The contour is taken by value, since a repeated closing point is removed from it. A contour made
// of that one repeated point alone is empty afterwards and is not drawn.
void CSketchPainter::ExtrudeContour3D(CPlotCanvas3D* window, XYVector contour, double z1, double z2) {
  if (!window || contour.empty()) return;
  if (contour.back().x == contour.front().x && contour.back().y == contour.front().y) contour.pop_back();
  if (contour.empty()) return;
  std::vector<float> xy;
  xy.reserve(contour.size() * 2);
  // The x coordinate changes its sign on the way to the canvas, so contours are mirrored here and
  // callers must not do it themselves.
  for (const XY& p : contour) xy.insert(xy.end(), {static_cast<float>(-p.x), static_cast<float>(p.y)});
  int handle = window->DefineContour(static_cast<int>(contour.size()), xy.data());
  if (!m_Style.m_bExtrusionFlag) handle = -handle;
  // The extrusion runs from the larger z to the smaller one, whichever order the caller used.
  const float from[3] = {0.f, 0.f, static_cast<float>(std::max(z1, z2))};
  const float to[3] = {0.f, 0.f, static_cast<float>(std::min(z1, z2))};
  window->DrawExtrusion(from, to, handle, handle, 0.f);
}

// --- Further primitives ------------------------------------------------------------------

void CSketchPainter::DrawLine3D(CPlotCanvas3D* window, XYZ p1, XYZ p2) {
  if (!window) return;
  const auto f = ToFloats({p1, p2});
  window->DrawPolyline(2, f.data());
}

void CSketchPainter::DrawText3D(CPlotCanvas3D* window, XYZ at, const std::string& text) {
  if (!window) return;
  const auto f = F3(at);
  window->DrawText(f.data(), text);
}

void CSketchPainter::DrawExtrusion3D(CPlotCanvas3D* window, int contourStart, int contourEnd, XYZ from, XYZ to) {
  if (!window) return;
  const auto a = F3(from), b = F3(to);
  window->DrawExtrusion(a.data(), b.data(), contourStart, contourEnd, 0.f);
}

void CSketchPainter::DrawPolygons3D(CPlotCanvas3D* window, const XYZVectorVector& polygons) {
  for (const XYZVector& p : polygons) DrawPolyline3D(window, p, false);
}

void CSketchPainter::DrawGeoPolygonPoints3D(CPlotCanvas3D* window, const CSBPolygon& polygon) {
  DrawPolyline3D(window, PolygonToXYZVector(polygon), false);
}

void CSketchPainter::DrawRoundMark(CPlotCanvas2D* window, double x, double y, double size) {
  if (!window) return;
  SaveStyle();
  window->SetDrawStyle(m_Style.m_nFillColor, m_Style.m_nLineType, m_Style.m_nFillType, m_Style.m_bSelectable ? 1 : 0);
  // An arc whose start and end are the same point is drawn as a full circle. Size is the diameter:
  // 4 gives a radius of 2. The first arc is the filled disc, the second its outline.
  window->DrawArc(x, y, x + size / 2.0, y, x + size / 2.0, y);
  window->SetDrawStyle(m_Style.m_nColor, m_Style.m_nLineType, 3, m_Style.m_bSelectable ? 1 : 0);
  window->DrawArc(x, y, x + size / 2.0, y, x + size / 2.0, y);
  RestoreStyle(window);
}

void CSketchPainter::DrawParabola(CPlotCanvas2D* window, XY p1, XY p2, XY p3, int n) {
  // At least two points are needed for a line, and the upper limit bounds the work. The curve is
  // drawn as straight pieces in whatever style the canvas has.
  if (!window || n < 2 || n > 100000) return;
  XYVector points;
  AppendParabola(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, n, &points);
  for (size_t i = 0; i + 1 < points.size(); ++i)
    window->DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

void CSketchPainter::DrawLineLoad2D(CPlotCanvas2D* window, XY p1, XY p2, double R, double size, double q1,
                                    double q2, double angle, int id, const std::string& text1,
                                    const std::string& text2, double percent) {
  if (!window || (q1 == 0.0 && q2 == 0.0)) return;
  if (EqualRounded(p1.x, p2.x, 4) && EqualRounded(p1.y, p2.y, 4)) return;
  const double c = size * (percent < 0.0 ? 10.0 : percent) / 100.0;
  // An angle of -1 stands for the direction of the line itself, so a real direction of -1 degree
  // has to be given as 359.
  const double a = angle == -1.0 ? DirectionAngle(p1.x, p1.y, p2.x, p2.y) : DegToRad(angle);
  auto length = [&](double q) {
    // Negative loads count as 0 and get the shortest arrow. With size = 10, R = 20 and c = 1 a
    // load of 10 is 5 long, while a load of 1 would be 0.5 and is raised to 1.5. Without a
    // positive R the load is used as a length.
    double l = std::max(q, 0.0);
    if (R > 0.0) l *= size / R;
    return std::max(l, 1.5 * c);
  };
  SaveStyle();
  m_Style.m_nColor = m_Style.m_nFillColor = m_Style.m_nLoadColor;
  m_Style.m_nFillType = 0;
  SendStyle(window);
  if (id != 0) window->SetElementId(id, 2);
  window->DrawLineLoad({static_cast<float>(p1.x), static_cast<float>(p1.y), static_cast<float>(p2.x),
                        static_cast<float>(p2.y), static_cast<float>(c * std::cos(a)),
                        static_cast<float>(c * std::sin(a)), static_cast<float>(length(q1)),
                        static_cast<float>(length(q2))},
                       text1, text2);
  window->SetElementId(0, 0);
  RestoreStyle(window);
}

void CSketchPainter::DrawLineLoad3D(CPlotCanvas3D* window, XYZ p1, XYZ p2, XYZ direction, double R, double size,
                                    double q1, double q2, const std::string& text1, const std::string& text2,
                                    double percent) {
  if (!window || (q1 == 0.0 && q2 == 0.0)) return;
  if (EqualRounded(p1.x, p2.x, 4) && EqualRounded(p1.y, p2.y, 4)) return;
  const double c = size * (percent < 0.0 ? 20.0 : percent) / 100.0;
  // Same rule as in DrawLineLoad2D, but the default head is 20 percent of the size: size = 10
  // gives c = 2 and arrows of at least 3.
  auto length = [&](double q) {
    double l = std::max(q, 0.0);
    if (R > 0.0) l *= size / R;
    return static_cast<float>(std::max(l, 1.5 * c));
  };
  const auto a = F3(p1), b = F3(p2), d = F3(direction);
  window->DrawLineLoad(a.data(), b.data(), d.data(), static_cast<float>(c), length(q1), length(q2), 2, text1, text2);
}

void CSketchPainter::DrawPointLoad3D(CPlotCanvas3D* window, XYZ point, XYZ direction, double value, double size,
                                     const std::string& text, double percent) {
  if (!window || value == 0.0) return;
  const double c = size * (percent < 0.0 ? 20.0 : percent) / 100.0;
  const auto p = F3(point), d = F3(direction);
  // The value itself is the length; size only sets the head and, through it, the least length. The
  // sign is dropped, so the direction alone decides where the arrow points.
  window->DrawPointLoad(p.data(), d.data(), static_cast<float>(c),
                        static_cast<float>(std::max(std::abs(value), 1.5 * c)), text);
}

void CSketchPainter::DrawPointLoadLines(CPlotCanvas2D* window, XY point, double value, double size, double direction,
                                        const std::string& text, double percent) {
  if (!window || !(value > 0.0)) return;
  const double c = size * (percent < 0.0 ? 35.0 : percent) / 100.0;
  const double length = std::max(value, 1.5 * c);
  const double rad = DegToRad(direction == -1.0 ? 0.0 : direction);
  // The tail is measured back from the tip: direction 0 puts it above the point, 90 to the left of
  // it. The text starts at the tail and is turned by the same angle.
  const XY tail{point.x - length * std::sin(rad), point.y + length * std::cos(rad)};
  DrawArrowHead(window, tail.x, tail.y, point.x, point.y, c, 0);
  if (!text.empty()) DrawTextRotated(window, direction == -1.0 ? 0.0 : direction, tail, text, 0);
}

void CSketchPainter::MomentDiagram(CPlotCanvas2D* window, XY p1, XY p2, const std::vector<MomentValue>& values,
                                   const std::string& axisX, const std::string& axisY, bool withPosition) {
  if (!window || values.empty()) return;
  const double x1 = std::min(p1.x, p2.x), x2 = std::max(p1.x, p2.x);
  const double y1 = std::min(p1.y, p2.y), y2 = std::max(p1.y, p2.y);
  double largest = 0.0;
  size_t at = 0;
  // Finds the value with the largest size, either sign, and remembers its index for the text lines
  // below. Values that are not finite are passed over, so that one of them cannot spoil the scale.
  for (size_t i = 0; i < values.size(); ++i)
    if (std::isfinite(values[i].value) && std::abs(values[i].value) > largest) largest = std::abs(values[i].value), at = i;
  const double pitch = (x2 - x1) / static_cast<double>(values.size());
  SaveStyle();
  for (size_t i = 0; i < values.size(); ++i) {
    const MomentValue& m = values[i];
    // The height keeps its sign, so negative values hang below y1. If all values are 0 the
    // division is avoided and the bars are flat.
    const double h = largest > 0.0 && std::isfinite(m.value) ? m.value / largest * (y2 - y1) : 0.0;
    // Each bar takes the middle 80 percent of its pitch: a width of 10 and 5 values give a pitch
    // of 2, and the first bar runs from 0.2 to 1.8.
    const double bx = x1 + pitch * (static_cast<double>(i) + 0.1);
    DrawPolygon(window, {{bx, y1}, {bx + pitch * 0.8, y1}, {bx + pitch * 0.8, y1 + h}, {bx, y1 + h}});
    if (!m.text.empty()) DrawTextAligned(window, {bx + pitch * 0.4, y1 + std::max(h, 0.0)}, 0x20, m.text, m.id);
  }
  window->DrawLine(x1, y1, x2, y1);
  DrawText(window, {x2, y1}, axisX, 0);
  DrawText(window, {x1, y2}, axisY, 0);
  DrawText(window, {x1, y2 + m_Style.m_fTextHeight * 1.5}, "max M=" + FormatDouble(values[at].value, 2) + " KNm", 0);
  if (withPosition)
    DrawText(window, {x1, y2 + m_Style.m_fTextHeight * 3.0}, "xM=" + FormatDouble(values[at].position, 2) + " m", 0);
  RestoreStyle(window);
}

void CSketchPainter::DrawMomentDiagram(CPlotCanvas2D* window, XY p1, XY p2, const std::vector<MomentValue>& values,
                                       const std::string& axisX, const std::string& axisY) {
  MomentDiagram(window, p1, p2, values, axisX, axisY, false);
}

void CSketchPainter::DrawMomentDiagramAt(CPlotCanvas2D* window, XY p1, XY p2, const std::vector<MomentValue>& values,
                                         const std::string& axisX, const std::string& axisY) {
  MomentDiagram(window, p1, p2, values, axisX, axisY, true);
}

// --- Composite drawings ---------------------------------------------------------------------

void CSketchPainter::DrawBarDiagram(CPlotCanvas2D* window, XY p1, XY p2, double th, double s,
                                    std::vector<ResultLabel> labels, const std::string& title,
                                    const std::string& caption, double barWidth, double gap, bool markOverflow,
                                    bool drawScale) {
  if (!window) return;
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double W = x2 - x1, H = SpanOf(y1, y2);
  const double n = static_cast<double>(labels.size());
  m_Style.m_nFontSize = 16;
  m_Style.m_fTextHeight = static_cast<float>(th);
  SendStyle(window);
  // A reference of 0 or less, or not finite, gives no bars (texts stay).
  const bool bars = std::isfinite(s) && s > 0.0;
  double k = 1.0;
  if (bars && 1.0 / s > 1.0) {
    // Below a reference of 1 the values are scaled, at 1 or above the mark is. Either way the
    // value 1 ends at y0: s = 0.5 turns it into 0.5, drawn as 0.5 / 0.5 of H with k = 1; s = 2
    // draws it as half of H with k = 0.5.
    for (ResultLabel& l : labels) l.m_dValue *= s;
  } else if (bars) {
    k = 1.0 / s;
  }
  const double y0 = y2 - k * H;
  const XY titleAt{x1 + (W - MeasureText(window, title)) / 2.0, y2 + 2.0 * th};
  const XY zeroAt{x1 - MeasureText(window, "0") - th / 2.0, y2 - th / 2.0};
  const XY oneAt{x1 - MeasureText(window, "1") - th / 2.0, y0 - th / 2.0};
  // Without a given width the bars share what the gaps leave. W = 10, 4 bars and a gap of 0.4 give
  // (10 - 2) / 4 = 2.
  const double bw = barWidth > 0.0 ? barWidth : (W - (n + 1.0) * gap) / n;
  const double pitch = bw + gap;
  // Centres the row, whose width has one gap less than bars: 4 * 2.4 - 0.4 = 9.2 of 10 starts 0.4
  // from x1.
  double xb = x1 + (W - (n * pitch - gap)) / 2.0;

  SaveStyle();
  m_Style.m_nColor = 0, m_Style.m_nLineType = 0, m_Style.m_nFillColor = 0, m_Style.m_nFillType = 0;
  SendStyle(window);
  window->DrawLine(x1, y2, x2, y2);
  if (markOverflow && drawScale) {
    m_Style.m_nColor = 0xC0C0C0;
    SendStyle(window);
    window->DrawLine(x1, y0, x2, y0);
    m_Style.m_nColor = 0;
    SendStyle(window);
    DrawText(window, zeroAt, "0", 0);
    DrawText(window, oneAt, "1", 0);
  }
  DrawText(window, titleAt, title, 0);
  const bool anyUnit = std::any_of(labels.begin(), labels.end(), [](const ResultLabel& l) { return !l.m_strUnit.empty(); });
  // If any label has a unit, all names move up to leave a line for the units at y2, so that the
  // names stay on one level.
  const double yName = anyUnit ? y2 + th : y2 + th / 2.0;
  for (const ResultLabel& l : labels) {
    double v = l.m_dValue;
    // Negative values, values that are not finite and those under one percent of the reference get
    // no bar, but their texts are still written at the base line.
    if (!bars || !std::isfinite(v) || v < s * 0.01) v = 0.0;
    const double yEnd = bars ? y2 - (v / s) * H : y2;
    const XY valueAt{xb + (bw - MeasureText(window, l.m_strValueText)) / 2.0, yEnd - 1.2 * th};
    const XY nameAt{xb + (bw - MeasureText(window, l.m_strName)) / 2.0, yName};
    const XY unitAt{xb + (bw - MeasureText(window, l.m_strUnit)) / 2.0, yName - th};
    auto rectangle = [&](int colour, double ya, double yb) {
      m_Style.m_nColor = m_Style.m_nFillColor = colour;
      m_Style.m_nLineType = 0;
      m_Style.m_nFillType = 0;
      window->SetDrawStyle(m_Style.m_nFillColor, 0, 0, m_Style.m_bSelectable ? 1 : 0);
      window->DrawRectangle(xb, ya, xb + bw, yb);
      window->SetDrawStyle(m_Style.m_nColor, 0, 3, m_Style.m_bSelectable ? 1 : 0);
      window->DrawRectangle(xb, ya, xb + bw, yb);
      SendStyle(window);
    };
    if (v > 0.0) {
      rectangle(l.m_nBarColor, y2, yEnd);
      // The part beyond 1 is painted over the finished bar, so the order matters. With s = 2 and v
      // = 1.5 it covers the stretch from 0.5 H to 0.75 H below y2.
      if (v > 1.0 && markOverflow) rectangle(l.m_nOverflowColor, y2 - H / s, yEnd);
    }
    m_Style.m_nColor = 0;
    // A text wider than nine tenths of the bars' pitch could run into its
    // neighbour's: it is drawn smaller, that wide, centred on its bar, so
    // that a tenth of the pitch at least stays free between labels.
    const double room = 0.9 * pitch;
    for (const auto& [at, text] : {std::pair{valueAt, l.m_strValueText}, {nameAt, l.m_strName}, {unitAt, l.m_strUnit}}) {
      const double w = MeasureText(window, text);
      if (w > room && room > 0.0) {
        // Shrinks the height in proportion to the excess: th = 1, a width of 5 and a room of 2.16
        // give 0.432. The text is measured again afterwards, since its width follows the height,
        // and the height is put back for the next one.
        m_Style.m_fTextHeight = static_cast<float>(th * room / w);
        DrawText(window, {xb + (bw - MeasureText(window, text)) / 2.0, at.y}, text, 0);
        m_Style.m_fTextHeight = static_cast<float>(th);
      } else {
        DrawText(window, at, text, 0);
      }
    }
    xb += pitch;
  }
  m_Style.m_nColor = 0, m_Style.m_nLineType = 0;
  SendStyle(window);
  // The base line is drawn a second time because the bars start on it and have covered it.
  window->DrawLine(x1, y2, x2, y2);
  m_Style.m_fTextHeight = static_cast<float>(0.9 * th);
  m_Style.m_nFontSize = 16;
  // Measured only after the height was set to 0.9 th. The caption is turned by 90 degrees, so its
  // width counts along the height of the diagram.
  const double cw = MeasureText(window, caption);
  DrawTextRotated(window, 90.0, {x1 - 1.1 * th, y1 + ((y2 - y1) - cw) / 2.0}, caption, 0);
  // The saved style was taken after step 1: it keeps th and size 16.
  RestoreStyle(window);
}

void CSketchPainter::DrawValueDiagram3D(CPlotCanvas3D* window, std::vector<XYZValue> stations, double largest,
                                        double size, XYZ direction, const std::string& text, double percent) {
  if (!window || stations.empty()) return;
  // A diagram of zeros only is left out. Otherwise the minimum below would raise every station and
  // show loads where there are none.
  if (std::all_of(stations.begin(), stations.end(), [](const XYZValue& s) { return s.value == 0.0f; })) return;
  if (percent < 0.0) percent = 20.0;
  const double base = size * percent / 100.0;
  std::vector<float> values;
  XYZVector points;
  for (const XYZValue& s : stations) {
    double v = s.value;
    if (largest > 0.0) v = v / largest * size;
    // Small, zero and negative values are raised to 1.5 times the base. With size = 10 and 20
    // percent the base is 2 and the minimum 3: a value of 2 with a largest of 5 gives 4 and stays,
    // a value of 1 gives 2 and becomes 3.
    if (v < 1.5 * base) v = 1.5 * base;
    values.push_back(static_cast<float>(v));
    points.push_back(s.point);
  }
  const auto f = ToFloats(points);
  const auto d = F3(direction);
  window->DrawValueDiagram(static_cast<int>(points.size()), f.data(), d.data(), static_cast<float>(base),
                           values.data(), text);
}

double TextHeightForBox(CPlotCanvas2D* window, double width, double height, double percent) {
  CSketchPainter painter;
  painter.InitStyles();
  double result = 0.0;
  // Clears the window before and after measuring, so this must be called before anything is drawn
  // that should stay. The painter is a temporary one, and its style ends with the call. Without a
  // window the result stays 0.
  painter.BeginSketch(window, XY{0.0, 0.0}, XY{width, height}, percent, &result, false, true);
  return result;
}
