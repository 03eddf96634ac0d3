// The report's diagrams as PNG pictures.
#include "platform/solver/DiagramPictures.h"

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <future>

#include "platform/solver/DiagramScenes.h"
#include "platform/plot/PlotRender.h"
#include "platform/solver/PngWriter.h"

namespace pile::solver {
namespace {

// On another thread, or on the caller's when no thread can be had.
constexpr std::launch kWriteAside = std::launch::async | std::launch::deferred;

}  // namespace

std::string PlotDiagramPainter::Unavailable() const {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? std::string()
                                                                       : "das Programm läuft ohne grafische Oberfläche";
}

QImage PlotDiagramPainter::Image(Diagram d, const WallInput& in, const WallResult& res) const {
  if (!Unavailable().empty()) return {};
  plot::Scene2D scene(&plot::PlotFont::Instance());
  const double height = DrawDiagram(d, in, res, scene);
  if (!(height > 0.0)) return {};
  scene.SetViewWindow(0.0, 0.0, kDiagramWidthMm, height);
  return plot::RenderImage2D(scene, static_cast<int>(std::lround(kDiagramWidthMm * kDiagramPixelsPerMm)),
                             static_cast<int>(std::lround(height * kDiagramPixelsPerMm)));
}

std::string PlotDiagramPainter::Png(Diagram d, const WallInput& in, const WallResult& res) const {
  return png::Encode(Image(d, in, res));
}

std::vector<std::string> PlotDiagramPainter::Pngs(const std::vector<Diagram>& ds, const WallInput& in,
                                                  const WallResult& res) const {
  std::vector<std::future<std::string>> writing;
  for (Diagram d : ds)
    writing.push_back(std::async(kWriteAside, [image = Image(d, in, res)] { return png::Encode(image); }));
  std::vector<std::string> out;
  for (std::future<std::string>& w : writing) out.push_back(w.get());
  return out;
}

}  // namespace pile::solver
