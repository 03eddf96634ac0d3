// The report's diagrams as PNG pictures.
#include "platform/solver/DiagramPictures.h"

#include <cmath>

#include "platform/solver/DiagramScenes.h"
#include "platform/plot/PlotRender.h"

namespace pile::solver {

std::string PlotDiagramPainter::Unavailable() const {
  // Diagrams without their numbers and names would hide what they show.
  return plot::PlotFont::Instance().HasFont() ? std::string() : "die Schrift der Diagramme fehlt (DejaVu Sans)";
}

std::string PlotDiagramPainter::Png(Diagram d, const WallInput& in, const WallResult& res) const {
  if (!Unavailable().empty()) return {};
  plot::Scene2D scene(&plot::PlotFont::Instance());
  const double height = DrawDiagram(d, in, res, scene);
  if (!(height > 0.0)) return {};
  scene.SetViewWindow(0.0, 0.0, kDiagramWidthMm, height);
  return plot::PngPicture2D(scene, static_cast<int>(std::lround(kDiagramWidthMm * kDiagramPixelsPerMm)),
                            static_cast<int>(std::lround(height * kDiagramPixelsPerMm)));
}

}  // namespace pile::solver
