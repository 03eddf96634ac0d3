// The report's diagrams as PNG pictures, drawn with Qt Gui on our canvas
// layer. Linked by the report module only: the solver module stays free of
// Qt.
#pragma once
#include "platform/solver/ReportDiagrams.h"

namespace pile::solver {

// Pixels per millimetre of the page: 200 dpi, as sharp as print needs
// (each more pixel is drawn and compressed on every calculation).
constexpr double kDiagramPixelsPerMm = 200.0 / 25.4;

// Draws into images, with no QGuiApplication needed (a library must not
// make the application of the process it runs in); without the plot font
// it draws nothing and says so.
class PlotDiagramPainter : public DiagramPainter {
 public:
  std::string Unavailable() const override;
  std::vector<std::string> Pngs(const std::vector<Diagram>& diagrams, const WallInput& in,
                                const WallResult& res) const override;
  // One picture.
  std::string Png(Diagram d, const WallInput& in, const WallResult& res) const {
    return std::move(Pngs({d}, in, res).front());
  }
};

}  // namespace pile::solver
