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

std::vector<std::string> PlotDiagramPainter::Pngs(const std::vector<Diagram>& diagrams, const WallInput& in,
                                                  const WallResult& res) const {
  std::vector<std::string> out(diagrams.size());
  if (!Unavailable().empty()) return out;
  // Each picture is encoded while the next one is drawn.
  plot::PictureRow row;
  std::vector<size_t> drawn;  // which diagram each picture of the row is
  for (size_t i = 0; i < diagrams.size(); ++i) {
    plot::Scene2D scene(&plot::PlotFont::Instance());
    const double height = DrawDiagram(diagrams[i], in, res, scene);
    if (!(height > 0.0)) continue;
    scene.SetViewWindow(0.0, 0.0, kDiagramWidthMm, height);
    row.Add(scene, static_cast<int>(std::lround(kDiagramWidthMm * kDiagramPixelsPerMm)),
            static_cast<int>(std::lround(height * kDiagramPixelsPerMm)));
    drawn.push_back(i);
  }
  std::vector<std::string> pngs = row.Finish();
  for (size_t k = 0; k < drawn.size(); ++k) out[drawn[k]] = std::move(pngs[k]);
  return out;
}

}  // namespace pile::solver
