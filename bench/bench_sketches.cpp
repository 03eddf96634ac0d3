// The wall's drawings against plain QPainter doing the same drawing work:
// the 2D sketch into an image, label placement, the 3D view, pictures, and
// text measuring.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSvgGenerator>
#include <random>

#include "host/PileData.h"
#include "graphics/PileSketchDrawing.h"
#include "graphics/PlotCanvas.h"
#include "platform/plot/PlotRender.h"
#include "platform/plot/Raster3D.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "platform/docstore/TREEDOC.h"
#include "graphics/Tetris.h"
#include "graphics/WallSketches.h"

namespace {

using namespace pile::plot;

// The example with 15 layers and 40 loads of every kind.
struct BigPosition {
  // The file's data is read only if the document opens, but the layers and loads are resized and
  // overwritten either way. The drawings therefore have 15 layers and 40 loads even without the
  // example file; fields not set here keep what was read or their defaults.
  BigPosition() {
    doc = TREEDOC_OpenDoc(EXAMPLE_PATH);
    data.m_hDoc = doc;
    if (doc) data.ReadData(doc);
    data.m_Soil.layers.resize(15);
    for (size_t i = 0; i < 15; ++i) {
      // Rises from 0.8 at i = 0 to 2.2 at i = 14, so no two layers are alike, while gamma cycles
      // through 18, 19 and 20.
      data.m_Soil.layers[i].sd = 0.8 + 0.1 * static_cast<double>(i);
      data.m_Soil.layers[i].gamma = 18.0 + static_cast<double>(i % 3);
    }
    data.m_Loads.resize(40);
    for (size_t i = 0; i < 40; ++i) {
      LoadEntry& l = data.m_Loads[i];
      // The remainders 4, 5 and 7 share no factor, so art, h and x combine differently from load
      // to load. Art and y both use i % 4 and stay tied: art 3 always comes with y = 0.9.
      l.art = static_cast<int>(i % 4);
      l.v = 5.0 + static_cast<double>(i);
      l.h = static_cast<double>(i % 5);
      l.x = 0.5 * static_cast<double>(i % 7);
      l.y = 0.3 * static_cast<double>(i % 4);
      l.b = 1.0;
      l.stelle = static_cast<int>(i % 2);
    }
    // data holds plain pointers to canvases that are members of the same object, so a BigPosition
    // must not be copied or moved.
    data.m_pGraph2D = &canvas2D;
    data.m_pGraph3D = &canvas3D;
    canvas2D.SetPosition(0, 0, 1920, 1080);
    canvas3D.SetPosition(0, 0, 1280, 900);
  }
  ~BigPosition() {
    // The canvases are declared after data and so are destroyed before it; clearing the pointers
    // first keeps data from pointing at destroyed canvases.
    data.m_pGraph2D = nullptr;
    data.m_pGraph3D = nullptr;
    if (doc) TREEDOC_CloseDoc(doc);
  }
  // 0 means no open document; reading and closing are then both skipped.
  TD_HANDLE doc = 0;
  CPileData data;
  CPlotCanvas2D canvas2D;
  CPlotCanvas3D canvas3D;
};

// Built on the first call and shared by the benchmarks, which call it before their timing loop so
// that loading is not measured. The object is never deleted, so its destructor does not run at
// program exit. The canvases are shared too: a benchmark that needs a scene must draw it itself,
// since it may be the first or only one selected to run.
BigPosition& Big() {
  static BigPosition* p = new BigPosition;
  return *p;
}

// The scene's primitives, in pixels, ready for QPainter.
struct Primitives {
  // One of three kinds, told apart by PaintPrimitives: a non-empty text path, a filled polygon, or
  // a line that is closed or open.
  struct Item {
    QPolygonF polygon;
    bool fill = false, closed = false;
    QPen pen;
    QBrush brush;
    QPainterPath text;
  };
  std::vector<Item> items;
};

// Does the coordinate transforms, style lookups and glyph outlines ahead of time, so that a loop
// over PaintPrimitives measures QPainter alone. Items keep the order of the scene, because later
// ones paint over earlier ones.
Primitives Flatten(const Scene2D& scene, const QRectF& rect) {
  Primitives out;
  const ViewTransform t = SceneTransform(scene, rect);
  for (const Element2D& e : scene.Elements())
    for (const Piece& piece : e.pieces) {
      Primitives::Item item;
      item.pen = PlotPen(e.style, DeviceScale(rect));
      item.brush = piece.type == Piece::Type::Text ? QBrush(ToQColor(e.style.colour)) : PlotBrush(e.style);
      if (piece.type == Piece::Type::Text) {
        const Pt at = t.ToPixel(piece.anchor);
        // QTransform applies the last call first: the outline is scaled, then rotated, then moved
        // to its anchor. The negative y factor flips it, as pixel y grows downwards. With height
        // 0.5, scale 40, angle 0 and anchor pixel (100, 200), the outline point (1, 1) becomes
        // (20, -20) and lands at (120, 180).
        QTransform m;
        m.translate(at.x, at.y);
        m.rotate(-piece.angle);
        m.scale(piece.height * t.scale, -piece.height * t.scale);
        item.text = m.map(PlotFont::Instance().Outline(piece.text));
      } else {
        for (Pt p : piece.points) {
          const Pt q = t.ToPixel(p);
          item.polygon.append(QPointF(q.x, q.y));
        }
        item.fill = piece.type == Piece::Type::Fill;
        item.closed = piece.closed;
      }
      out.items.push_back(std::move(item));
    }
  return out;
}

// The painter keeps its pen and brush from item to item, so each branch sets both.
void PaintPrimitives(const Primitives& p, QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const auto& item : p.items) {
    if (!item.text.isEmpty()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(item.brush);
      painter.drawPath(item.text);
    } else if (item.fill) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(item.brush);
      painter.drawPolygon(item.polygon);
    } else {
      painter.setPen(item.pen);
      // Without this, a closed line would be filled with the brush of the item before it.
      painter.setBrush(Qt::NoBrush);
      if (item.closed)
        painter.drawPolygon(item.polygon);
      else
        painter.drawPolyline(item.polygon);
    }
  }
}

void BM_Sketch2D(benchmark::State& state) {
  BigPosition& p = Big();
  for (auto _ : state) {
    pile::sketch::DrawSystem2D(p.data, &p.canvas2D);
    QImage image = RenderImage2D(p.canvas2D.Scene(), 1920, 1080);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_Sketch2D)->Unit(benchmark::kMillisecond);

// The two halves of BM_Sketch2D.
void BM_Sketch2D_DrawOnly(benchmark::State& state) {
  BigPosition& p = Big();
  for (auto _ : state) pile::sketch::DrawSystem2D(p.data, &p.canvas2D);
}
BENCHMARK(BM_Sketch2D_DrawOnly)->Unit(benchmark::kMillisecond);

void BM_Sketch2D_RenderOnly(benchmark::State& state) {
  BigPosition& p = Big();
  // Drawn once outside the loop, so that only the rendering is timed.
  pile::sketch::DrawSystem2D(p.data, &p.canvas2D);
  for (auto _ : state) {
    QImage image = RenderImage2D(p.canvas2D.Scene(), 1920, 1080);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_Sketch2D_RenderOnly)->Unit(benchmark::kMillisecond);

// The yardstick for BM_Sketch2D_RenderOnly: same scene and image size, with the image's allocation
// and white fill timed as well.
void BM_Sketch2D_QPainterAlone(benchmark::State& state) {
  BigPosition& p = Big();
  pile::sketch::DrawSystem2D(p.data, &p.canvas2D);
  const Primitives prims = Flatten(p.canvas2D.Scene(), QRectF(0, 0, 1920, 1080));
  for (auto _ : state) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPrimitives(prims, painter);
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_Sketch2D_QPainterAlone)->Unit(benchmark::kMillisecond);

// Bands: 0 disjoint, 1 random, 2 all overlapping.
void BM_LabelPlacement(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int pattern = static_cast<int>(state.range(1));
  // A fixed seed gives the random pattern the same bands on every run.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> at(0.0, 1000.0);
  std::vector<std::pair<double, double>> bands;
  for (int i = 0; i < n; ++i) {
    // Disjoint bands are 8 wide and start every 10, so band 3 covers 30 to 38 and band 4 starts at
    // 40. Random ones are also 8 wide within about 1000: 50 labels rarely meet, while 500 lie
    // about four deep on average. Pattern 2 puts every band at 0 to 50.
    const double x = pattern == 0 ? i * 10.0 : pattern == 1 ? at(random) : 0.0;
    bands.push_back({x, x + (pattern == 2 ? 50.0 : 8.0)});
  }
  for (auto _ : state) {
    // A new object per iteration, so that no pass starts with the labels of the one before.
    C1Tetris t;
    for (const auto& [a, b] : bands) benchmark::DoNotOptimize(t.PlaceLabel(-10.0, 10000.0, a, b, 3.0, 0.01));
  }
  // Counts labels, so the rates for 50 and 500 can be compared directly.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LabelPlacement)
    ->ArgsProduct({{50, 500}, {0, 1, 2}})
    ->ArgNames({"labels", "pattern"})
    ->Unit(benchmark::kMicrosecond);

void BM_View3D(benchmark::State& state) {
  BigPosition& p = Big();
  for (auto _ : state) {
    pile::sketch::DrawSystem3D(p.data, &p.canvas3D, nullptr);
    QImage image = RenderImage3D(p.canvas3D.Scene(), 1280, 900);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_View3D)->Unit(benchmark::kMillisecond);

// Projection is done before the loop, and only filling is timed. The projected z is not used:
// triangles are painted in list order, without a depth test.
void BM_View3D_QPainterTriangles(benchmark::State& state) {
  BigPosition& p = Big();
  pile::sketch::DrawSystem3D(p.data, &p.canvas3D, nullptr);
  const Scene3D& scene = p.canvas3D.Scene();
  const Projection3D proj = MakeProjection(scene, scene.GetCamera(), 1280, 900);
  std::vector<std::pair<QPolygonF, QColor>> triangles;
  // Nine numbers make a triangle, three per corner. The bound t + 8 leaves out an incomplete rest
  // and also holds for an empty list, where size() - 8 would wrap around: with 20 numbers, t = 0
  // and 9 run and 18 stops.
  for (const Element3D& e : scene.Elements())
    for (size_t t = 0; t + 8 < e.triangles.size(); t += 9) {
      QPolygonF tri;
      for (int k = 0; k < 3; ++k) {
        double x, y, z;
        proj.Project(e.triangles[t + 3 * k], e.triangles[t + 3 * k + 1], e.triangles[t + 3 * k + 2], x, y, z);
        tri.append(QPointF(x, y));
      }
      // Keeps the low 24 bits for the colour and drops anything above them.
      triangles.push_back({tri, ToQColor(e.colour & 0xFFFFFF)});
    }
  for (auto _ : state) {
    QImage image(1280, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (const auto& [tri, colour] : triangles) {
      painter.setBrush(colour);
      painter.drawPolygon(tri);
    }
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_View3D_QPainterTriangles)->Unit(benchmark::kMillisecond);

void BM_SaveSketch(benchmark::State& state) {
  BigPosition& p = Big();
  pile::sketch::DrawSystem2D(p.data, &p.canvas2D);
  // The process id keeps benchmarks running at the same time off each other's files. Between the
  // two runs only the extension differs.
  const std::string path = std::string("/tmp/pile-bench-sketch-") + std::to_string(getpid()) +
                           (state.range(0) ? ".svg" : ".png");
  for (auto _ : state) benchmark::DoNotOptimize(SavePicture2D(p.canvas2D.Scene(), path, 2000, 1125));
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveSketch)->Arg(0)->Arg(1)->ArgName("svg")->Unit(benchmark::kMillisecond);

void BM_SaveSketch_QtAlone(benchmark::State& state) {
  BigPosition& p = Big();
  pile::sketch::DrawSystem2D(p.data, &p.canvas2D);
  // Flattened for 2000 x 1125, the size BM_SaveSketch saves at, since pen widths and text depend
  // on the target rectangle.
  const Primitives prims = Flatten(p.canvas2D.Scene(), QRectF(0, 0, 2000, 1125));
  const std::string path = std::string("/tmp/pile-bench-qt-") + std::to_string(getpid()) + ".png";
  for (auto _ : state) {
    if (state.range(0)) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(QSize(2000, 1125));
      QPainter painter(&svg);
      PaintPrimitives(prims, painter);
      // QSvgGenerator writes its document out when painting ends, so bytes is complete only after
      // this call.
      painter.end();
      QFile file(QString::fromStdString(path));
      file.open(QIODevice::WriteOnly);
      file.write(bytes);
    } else {
      QImage image(2000, 1125, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      PaintPrimitives(prims, painter);
      painter.end();
      image.save(QString::fromStdString(path), "PNG");
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveSketch_QtAlone)->Arg(0)->Arg(1)->ArgName("svg")->Unit(benchmark::kMillisecond);

// 37 shares no factor with 1000, so the whole-number parts run through 0 to 999 without repeating
// and all 1000 texts differ. For i = 30 the text is "110.30 m".
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i) texts.push_back(std::to_string(i * 37 % 1000) + "." + std::to_string(i % 100) + " m");
  return texts;
}

void BM_GetTextWidth(benchmark::State& state) {
  CPlotCanvas2D canvas;
  const auto texts = Texts();
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(canvas.GetTextWidth(12.5, t));
}
BENCHMARK(BM_GetTextWidth)->Unit(benchmark::kMicrosecond);

void BM_GetTextWidth_QFontMetrics(benchmark::State& state) {
  QFont font("DejaVu Sans");
  // Measured at 100 pixels and multiplied by 0.125 below, which gives the 12.5 that
  // BM_GetTextWidth asks for.
  font.setPixelSize(100);
  const QFontMetricsF metrics(font);
  std::vector<QString> texts;
  // Converted ahead, so that the loop times the measuring and not the change to QString.
  for (const std::string& t : Texts()) texts.push_back(QString::fromStdString(t));
  for (auto _ : state)
    for (const QString& t : texts) benchmark::DoNotOptimize(metrics.horizontalAdvance(t) * 0.125);
}
BENCHMARK(BM_GetTextWidth_QFontMetrics)->Unit(benchmark::kMicrosecond);

}  // namespace
