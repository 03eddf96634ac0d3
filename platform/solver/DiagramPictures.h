// The report's diagrams as PNG pictures, drawn with Qt Gui on our canvas
// layer. Linked by the report module only: the solver module stays free of
// Qt.
#pragma once
#include <QImage>

#include <string>
#include <vector>

#include "platform/solver/ReportDiagrams.h"

namespace pile::solver {

// Pixels per millimetre of the page (about 200 dpi).
constexpr double kDiagramPixelsPerMm = 8.0;

// Draws in the process's QGuiApplication; without one (a program without
// windows) it draws nothing and says so: a library must not make the
// application of the process it runs in.
class PlotDiagramPainter : public DiagramPainter {
 public:
  std::string Unavailable() const override;
  std::string Png(Diagram d, const WallInput& in, const WallResult& res) const override;
  // Drawn one after the other (the canvas layer's font is not shared
  // between threads), each written on other threads while the next is
  // drawn.
  std::vector<std::string> Pngs(const std::vector<Diagram>& ds, const WallInput& in,
                                const WallResult& res) const override;

 private:
  // The drawing of a diagram; a null image when there is nothing to draw.
  QImage Image(Diagram d, const WallInput& in, const WallResult& res) const;
};

}  // namespace pile::solver
