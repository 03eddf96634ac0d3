// Polygon fields on a canvas: the field's own canvas and drawing.
#include <memory>

#include "platform/choice/Choice.h"
#include "foundation/DebugDump.h"
#include "graphics/PolyField.h"

namespace {

// Draws the polygons of a field on the canvas passed in or, for null, on the one GetCanvas
// supplies. Points are flattened into a float array for each canvas call, and the array has to
// live until that call returns.
FloatArray Floats(const XYZVector& points) {
  FloatArray f;
  XYZVectorToFloatArray(points, &f);
  return f;
}

}  // namespace

CPlotCanvas3D* CPolyField::GetCanvas() const {
  // An assigned canvas wins. Otherwise one is created on the first request and kept by the field,
  // so callers must not delete it.
  if (m_pCanvas) return m_pCanvas;
  if (!m_pOwnCanvas) m_pOwnCanvas = std::make_shared<CPlotCanvas3D>();
  return m_pOwnCanvas.get();
}

void CPolyField::Draw(CPlotCanvas3D* canvas, bool outline, bool showErrors) {
  if (m_Polygons.empty()) return;
  CPlotCanvas3D* c = canvas ? canvas : GetCanvas();
  // With kNoColor the style already set on the canvas stays in force.
  if (m_nColor != kNoColor) c->SetDrawStyle(m_nColor, m_bReflective, "", 0, 0.0f);
  for (size_t k = 0; k < m_Polygons.size(); ++k) {
    const XYZVector& polygon = m_Polygons[k];
    if (outline) {
      // Four points give the segments 0-1, 1-2 and 2-3. Writing i + 1 < size also avoids the
      // unsigned underflow that size - 1 would have for an empty polygon.
      for (size_t i = 0; i + 1 < polygon.size(); ++i) {
        const auto f = Floats({polygon[i], polygon[i + 1]});
        c->DrawPolyline(2, f.data());
      }
      continue;
    }
    const auto f = Floats(polygon);
    const int n = static_cast<int>(polygon.size());
    // The order matters: an empty polygon never reaches DrawPolygon, and a zero result is reported
    // only with showErrors.
    if (n <= 0 || c->DrawPolygon(n, f.data(), 1) || !showErrors) continue;
    pile::choice::MessageBox(
        "DEBUG-MESSAGE: CPolyField::Draw(..) ==> Fehler in der Methode DrawPolygonPtr bei Polygon Nr. " +
            std::to_string(k) + "\nNachfolgend das Polygon!",
        "", pile::choice::MB_OK | pile::choice::MB_ICONERROR);
    DumpTarget dump;
    dump.SetCollectMode();
    dump.DumpXYZVector(polygon);
  }
}

void CPolyField::DrawMulticolor(CPlotCanvas3D* canvas) {
  static constexpr int kPalette[9] = {0x000080, 0x008000, 0x800000, 0x40C0C0, 0x0064B4,
                                      0xC0C0C0, 0x3CA0FC, 0xFFFF00, 0xFF3787};
  CPlotCanvas3D* c = canvas ? canvas : GetCanvas();
  for (size_t k = 0; k < m_Polygons.size(); ++k) {
    const auto f = Floats(m_Polygons[k]);
    // The colours repeat after nine polygons: number 9 gets the colour of number 0.
    c->SetDrawStyle(kPalette[k % 9], m_bReflective, "", 0, 0.0f);
    if (!m_Polygons[k].empty()) c->DrawPolygon(static_cast<int>(m_Polygons[k].size()), f.data(), 1);
  }
}
