// The drawing toolkit every sketch draws through: a painter made on the
// stack of one drawing routine, with its current and saved drawing style,
// and the routine that measures a text height for a box.
#pragma once
#include "CoordRecords.h"
#include "PlotCanvas.h"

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
};

class CSketchPainter {
 public:
  // Both style records to their defaults; the first call on a fresh painter.
  void InitStyles();

  // Starts a 2D sketch of the box p1-p2 on the control and fits the view;
  // the text height is `percent` per cent of the fitted window's height,
  // stored through `out` when given and set as the painter's when
  // `applyTextHeight`. A null window gives 0 at once, `out` untouched.
  double BeginSketch(CPlotCanvas2D* window, XY p1, XY p2, double percent, double* out, bool applyTextHeight,
                     bool clear);

  SketchStyle m_Style;
  SketchStyle m_SavedStyle;
};

// The text height, in drawing units, of a text of `percent` per cent of the
// visible extent when the box (0, 0)-(width, height) is fitted into the
// control; the control is cleared before and after. 0 without a control.
double TextHeightForBox(CPlotCanvas2D* window, double width, double height, double percent);
