// Drawing the scenes with Qt Gui: the one font of every picture, the 2D
// scene through QPainter, the 3D raster with its texts, and picture files
// (PNG, BMP, SVG by the name's extension, saved atomically). No widgets.
#pragma once
#include <QImage>
#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/plot/Raster3D.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"

class QPainter;

namespace pile::plot {

// Makes the QGuiApplication fonts and images need when there is none (a
// program without windows); off screen when no display is named.
void EnsureGuiApplication();

// DejaVu Sans, loaded by path, its outlines as designed (no hinting). Texts
// are outlines made at one reference size and scaled, so widths measured
// here are the widths drawn at any zoom. A missing font file falls back to
// Liberation Sans; with neither, texts have no outline.
class PlotFont : public TextMeasure {
 public:
  static const PlotFont& Instance();

  double Advance(std::string_view text) const override;
  // The text's outline for height 1: x from 0 to Advance, y from 0 (bottom
  // of the descenders) up to 1, y pointing up.
  const QPainterPath& Outline(std::string_view text) const;
  // The outline `pixelHeight` pixels high, turned by `angle` degrees
  // counter-clockwise, its lower left corner at (0, 0), y down: ready to be
  // drawn at any place by a translation alone.
  QPainterPath PixelOutline(std::string_view text, double pixelHeight, double angle) const;
  // The same in parts that share no pixel, for drawing into pixels; its
  // lower left corner at `at`.
  std::vector<QPainterPath> PixelOutlineParts(std::string_view text, double pixelHeight, double angle,
                                              QPointF at = QPointF()) const;
  // Draws the text `height` pixels high, its lower left corner at (x, y),
  // upright, into a raster painter that only moves and scales alike, with
  // its solid brush: glyph by glyph from FreeType's coverage of each glyph,
  // size and quarter-pixel offset, kept. False, nothing drawn, for any
  // other painter.
  bool DrawGlyphImages(QPainter& painter, std::string_view text, double x, double y, double height) const;
  bool IsDejaVu() const { return dejaVu_; }
  // False when no font file could be read: texts are then not drawn.
  bool HasFont() const;

 private:
  PlotFont();
  struct Impl;
  Impl* impl_;
  bool dejaVu_ = false;
  mutable std::unordered_map<std::string, QPainterPath> outlines_;
  mutable std::unordered_map<std::string, double> advances_;
};

// Qt colour of a 0x00BBGGRR value.
QColor ToQColor(std::uint32_t colour, int alpha = 255);
// Pen widths grow with the picture so that a large picture does not look
// pale; a window of the usual size draws 1-pixel lines.
double DeviceScale(const QRectF& pixels);
// The pen and brush of a style: line types 0 thin, 1 thick, 2 dashed,
// 3 dash-dot, 4 none; fill types 0 solid, 1 and 2 hatched, 3 none.
QPen PlotPen(const Style2D& style, double deviceScale);
QBrush PlotBrush(const Style2D& style);

// The transform that shows the scene's visible window in the pixel
// rectangle, below the band of a layout-36 title.
ViewTransform SceneTransform(const Scene2D& scene, const QRectF& pixels);
// Paints the scene in the pixel rectangle with the given transform: the
// elements in order, then the title. `scale`: the painter draws the
// rectangle that many times its size (a picture with fewer pixels than it
// is laid out for); the pens' widths follow it, down to one pixel.
void Render2D(const Scene2D& scene, QPainter& painter, const QRectF& pixels, const ViewTransform& transform,
              double scale = 1.0);
// The scene in an image of that size on a white ground.
QImage RenderImage2D(const Scene2D& scene, int width, int height);

// The pixels a label's text inks, with a little room around them.
QRectF LabelBox(const ScreenLabel& label);
// Of the labels of a 3D picture of that size, in their order, those that
// are written: on the picture, with something to write, and meeting no
// label written before them.
std::vector<ScreenLabel> WrittenLabels(std::vector<ScreenLabel> labels, int width, int height);

// The 3D scene as an image, the written labels on top.
QImage RenderImage3D(const Scene3D& scene, int width, int height);

// The scene as a PNG picture, laid out for width × height pixels (margins,
// title, texts, pen widths) and drawn `scale` times that size, so that a
// picture with fewer pixels looks as the larger one does. On the calling
// thread's picture memory, kept for its next picture.
std::string PngPicture2D(const Scene2D& scene, int width, int height, double scale = 1.0);
// Pictures drawn one after another, each as PngPicture2D gives it: each
// is encoded on an encoder thread while the next is drawn. A scene may go
// once Add returns. Holds the picture memory until it is gone: a picture
// asked for meanwhile on the same thread would wait for ever.
class PictureRow {
 public:
  PictureRow();
  ~PictureRow();
  PictureRow(const PictureRow&) = delete;
  PictureRow& operator=(const PictureRow&) = delete;

  void Add(const Scene2D& scene, int width, int height, double scale = 1.0);
  // The PNGs in the order added (empty where one failed); once.
  std::vector<std::string> Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
std::string PngPicture3D(const Scene3D& scene, int width, int height);

// Writes the image (PNG or BMP by the extension, any other extension PNG)
// or, for ".svg", the scene as vector graphics of that pixel size; a 2D
// image is drawn `scale` times the size it is laid out for (see
// PngPicture2D). Atomic; false with `error` set when nothing was written.
bool SavePicture2D(const Scene2D& scene, const std::string& path, int width, int height,
                   std::string* error = nullptr, double scale = 1.0);
bool SavePicture3D(const Scene3D& scene, const std::string& path, int width, int height,
                   std::string* error = nullptr);
bool SaveImage(const QImage& image, const std::string& path, std::string* error = nullptr);

}  // namespace pile::plot
