// The drawing toolkit: styles and the start of a 2D sketch.
#include "SketchPainter.h"

void CSketchPainter::InitStyles() {
  m_Style.SetDefaults();
  m_SavedStyle.SetDefaults();
}

double CSketchPainter::BeginSketch(CPlotCanvas2D* window, XY /*p1*/, XY /*p2*/, double /*percent*/,
                                   double* /*out*/, bool /*applyTextHeight*/, bool /*clear*/) {
  if (!window) return 0.0;
  // Fitting the view needs the control's window and extents, which come
  // with the canvas wrappers; until then no caller can hold a control.
  return 0.0;
}

double TextHeightForBox(CPlotCanvas2D* window, double width, double height, double percent) {
  CSketchPainter painter;
  painter.InitStyles();
  double result = 0.0;
  painter.BeginSketch(window, XY{0.0, 0.0}, XY{width, height}, percent, &result, false, true);
  return result;
}
