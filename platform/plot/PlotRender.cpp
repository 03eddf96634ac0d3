// QPainter rendering of the scenes and their picture files.
#include "platform/plot/PlotRender.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgGenerator>
#include <QTransform>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <xxhash.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include "platform/base/AtomicFile.h"
#include "platform/plot/HugePages.h"
#include "platform/plot/PngWriter.h"
#include "platform/plot/Raster3D.h"

namespace pile::plot {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Installed with the report's fonts.
constexpr const char* kFallbackFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A file mapped for the rest of the process, not read: its pages come from
// the page cache as they are needed, with no copy of the whole in fresh
// memory, whose every page would cost a fault. Empty when it cannot be
// mapped.
QByteArray MappedFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  void* data = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > 0)
    data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (data == MAP_FAILED) return {};
  return QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(st.st_size));
}
constexpr double kReferencePixels = 100.0;
constexpr size_t kCacheLimit = 4096;

}  // namespace

double DeviceScale(const QRectF& pixels) { return std::max(1.0, std::min(pixels.width(), pixels.height()) / 900.0); }

QPen PlotPen(const Style2D& style, double deviceScale) {
  if (style.lineType == 4) return Qt::NoPen;
  QPen pen(ToQColor(style.colour));
  pen.setCosmetic(true);
  pen.setWidthF((style.lineType == 1 ? 2.5 : 1.0) * deviceScale);
  pen.setJoinStyle(Qt::MiterJoin);
  if (style.lineType == 2) pen.setStyle(Qt::DashLine);
  if (style.lineType == 3) pen.setStyle(Qt::DashDotLine);
  return pen;
}

QBrush PlotBrush(const Style2D& style) {
  switch (style.fillType) {
    case 0: return QBrush(ToQColor(style.colour));
    case 1: return QBrush(ToQColor(style.colour), Qt::BDiagPattern);
    case 2: return QBrush(ToQColor(style.colour), Qt::DiagCrossPattern);
    default: return Qt::NoBrush;
  }
}

namespace {

QPolygonF ToPixels(const std::vector<Pt>& points, const ViewTransform& t) {
  QPolygonF poly;
  poly.reserve(static_cast<int>(points.size()));
  for (Pt p : points) {
    const Pt q = t.ToPixel(p);
    poly.append(QPointF(q.x, q.y));
  }
  return poly;
}

// Draws a text `height` pixels high, its lower left corner at (x, y) in
// pixels (y down), turned by `angle` degrees counter-clockwise.
void DrawTextPath(QPainter& painter, std::string_view text, double x, double y, double height, double angle) {
  const PlotFont& font = PlotFont::Instance();
  if (angle == 0.0 && font.DrawGlyphImages(painter, text, x, y, height)) return;
  // Into pixels, part by part (the same pixels, in less time) and in place
  // (the painter's transform stays); elsewhere (SVG, print) one path, as
  // the text is one.
  if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
    for (const QPainterPath& part : font.PixelOutlineParts(text, height, angle, QPointF(x, y))) painter.drawPath(part);
  } else {
    painter.translate(x, y);
    painter.drawPath(font.PixelOutline(text, height, angle));
    painter.translate(-x, -y);
  }
}

// A text's outline in parts whose boxes lie at least two pixels apart (the
// words of a long text, mostly), each of more than `kLeast` elements
// unless it is the whole, built contour by contour. The rasteriser's time
// grows faster than a path's length (a long title took several
// milliseconds), and parts that share no pixel give the same pixels drawn
// one by one: what a closed contour adds to the coverage of a pixel beside
// it cancels out exactly.
class OutlineParts {
 public:
  // Adds the contour of `glyph`'s elements [first, last), each point mapped
  // by `toText` and then by `toPixels`.
  void Contour(const QPainterPath& glyph, int first, int last, const QTransform& toText, const QTransform& toPixels) {
    points_.clear();
    for (int i = first; i < last; ++i) {
      const QPainterPath::Element e = glyph.elementAt(i);
      points_.push_back(toPixels.map(toText.map(QPointF(e.x, e.y))));
    }
    if (points_.empty()) return;
    const auto [xs, xe] = std::minmax_element(points_.begin(), points_.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [ys, ye] = std::minmax_element(points_.begin(), points_.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    const QRectF b(QPointF(xs->x(), ys->y()), QPointF(xe->x(), ye->y()));
    if (part_.elementCount() > kLeast && !box_.adjusted(-2, -2, 2, 2).intersects(b)) {
      parts_.push_back(std::move(part_));
      part_ = QPainterPath();
      box_ = QRectF();
    }
    for (int i = first, k = 0; i < last; ++i, ++k) {
      const QPainterPath::Element e = glyph.elementAt(i);
      if (e.isMoveTo()) {
        part_.moveTo(points_[static_cast<size_t>(k)]);
      } else if (e.isLineTo()) {
        part_.lineTo(points_[static_cast<size_t>(k)]);
      } else if (e.isCurveTo() && i + 2 < last) {
        part_.cubicTo(points_[static_cast<size_t>(k)], points_[static_cast<size_t>(k) + 1], points_[static_cast<size_t>(k) + 2]);
        i += 2;
        k += 2;
      }
    }
    box_ = box_.isNull() ? b : box_.united(b);
  }

  std::vector<QPainterPath> Finish() {
    // A short last part goes with the one before: a part stays a text's
    // worth of outline, never a lone stroke that a painter might take for a
    // rectangle.
    if (part_.elementCount() > kLeast || parts_.empty())
      parts_.push_back(std::move(part_));
    else
      parts_.back().addPath(part_);
    return std::move(parts_);
  }

 private:
  static constexpr int kLeast = 60;
  std::vector<QPainterPath> parts_;
  QPainterPath part_;
  QRectF box_;
  std::vector<QPointF> points_;
};

// The places the labels of a picture take, kept in horizontal bands of the
// image so that a new label is compared with its neighbours only.
class LabelPlaces {
 public:
  // True, and the place taken, when `box` meets no place taken before.
  bool Take(const QRectF& box) {
    const long first = Band(box.top()), last = Band(box.bottom());
    for (long b = first; b <= last; ++b)
      if (auto it = bands_.find(b); it != bands_.end())
        for (const QRectF& taken : it->second)
          if (taken.intersects(box)) return false;
    for (long b = first; b <= last; ++b) bands_[b].push_back(box);
    return true;
  }

 private:
  static constexpr double kBandPixels = 32.0;
  static long Band(double y) { return static_cast<long>(std::floor(y / kBandPixels)); }
  std::unordered_map<long, std::vector<QRectF>> bands_;
};

bool WriteBytes(const std::string& path, const QByteArray& bytes, std::string* error) {
  std::string why;
  if (pile::WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                            pile::Durability::Fsync, &why))
    return true;
  if (error) *error = why;
  return false;
}

std::string Extension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "pile";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);  // lives as long as the process
  (void)app;
}

// The font file read through FreeType directly: Qt's font engine needs a
// QGuiApplication and reads fontconfig's whole configuration first, which
// took longer than drawing a calculation's diagrams.
struct PlotFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  double unit = 1.0;     // ascent + descent at the reference size
  double descent = 0.0;  // at the reference size
  double designScale = 1.0;  // reference pixels per font unit
  // Each glyph's outline at the reference size, y down from the baseline.
  std::unordered_map<FT_UInt, QPainterPath> glyphs;
  // Glyphs as images: by glyph, size, quarter-pixel offset and colour;
  // each image's top left from the glyph's whole-pixel origin.
  struct Coverage {
    QImage image;
    QPoint at;
  };
  std::unordered_map<std::string, Coverage> coverage;

  // The glyph `h64`/64 pixels high (ascent + descent), its origin moved by
  // a quarter pixel `subX`, `subY`, rendered by FreeType's rasteriser.
  Coverage Render(FT_UInt index, long h64, int subX, int subY, QRgb colour) const {
    Coverage c;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return c;
    FT_Outline& outline = face->glyph->outline;
    // Font units to 26.6 device pixels (y stays up: the bitmap's top row
    // is the outline's highest).
    const double k = static_cast<double>(h64) / 64.0 / unit * designScale * 64.0;
    const FT_Matrix m = {static_cast<FT_Fixed>(std::lround(k * 65536.0)), 0, 0,
                         static_cast<FT_Fixed>(std::lround(k * 65536.0))};
    FT_Outline_Transform(&outline, &m);
    FT_Outline_Translate(&outline, subX * 16, -subY * 16);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const long left = (box.xMin >> 6) - 1, right = ((box.xMax + 63) >> 6) + 1;
    const long bottom = (box.yMin >> 6) - 1, top = ((box.yMax + 63) >> 6) + 1;
    if (right <= left || top <= bottom || right - left > 4096 || top - bottom > 4096) return c;
    c.image = QImage(static_cast<int>(right - left), static_cast<int>(top - bottom), QImage::Format_Alpha8);
    c.image.fill(0);
    FT_Outline_Translate(&outline, -left * 64, -bottom * 64);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = static_cast<unsigned>(c.image.height());
    bitmap.width = static_cast<unsigned>(c.image.width());
    bitmap.pitch = static_cast<int>(c.image.bytesPerLine());  // the top row first
    bitmap.buffer = c.image.bits();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(library, &outline, &bitmap) != 0) return Coverage();
    // The coverage as the colour's alpha, premultiplied.
    QImage coloured(c.image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < c.image.height(); ++row) {
      const uchar* a = c.image.constScanLine(row);
      auto* out = reinterpret_cast<QRgb*>(coloured.scanLine(row));
      for (int col = 0; col < c.image.width(); ++col)
        out[col] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), a[col]));
    }
    c.image = std::move(coloured);
    c.at = QPoint(static_cast<int>(left), static_cast<int>(-top));
    return c;
  }

  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  bool Load(const char* path) {
    const QByteArray data = MappedFile(path);
    if (data.isEmpty()) return false;
    if (!library && FT_Init_FreeType(&library) != 0) return false;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.constData()), data.size(), 0, &face) != 0) {
      face = nullptr;
      return false;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kReferencePixels)) != 0) {
      FT_Done_Face(face);
      face = nullptr;
      return false;
    }
    const FT_Fixed yScale = face->size->metrics.y_scale;
    const double ascent = static_cast<double>(FT_MulFix(face->ascender, yScale)) / 64.0;
    descent = static_cast<double>(-FT_MulFix(face->descender, yScale)) / 64.0;
    unit = ascent + descent;
    if (!(unit > 0.0)) unit = kReferencePixels;
    designScale = kReferencePixels / face->units_per_EM;
    return true;
  }

  std::vector<FT_UInt> GlyphIndexes(std::string_view text) const {
    std::vector<FT_UInt> out;
    for (const char32_t c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4())
      out.push_back(FT_Get_Char_Index(face, c));
    return out;
  }

  // The advance at the reference size as the font designs it (not fitted
  // to whole pixels), in pixels.
  double Advance(FT_UInt index) const {
    FT_Fixed advance = 0;  // 16.16 pixels
    if (FT_Get_Advance(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) != 0) return 0.0;
    return static_cast<double>(advance >> 10) / 64.0;
  }

  // each(index, pen) for the text's glyphs in order, `pen` the glyph's
  // origin along the line at the reference size.
  template <class Each>
  void ForEachGlyph(std::string_view text, Each each) const {
    double pen = 0.0;
    for (const FT_UInt index : GlyphIndexes(text)) {
      each(index, pen);
      pen += Advance(index);
    }
  }

  // Places a glyph whose origin is `pen` along the line in the text's
  // outline at height 1: glyphs come with y down from the baseline, texts
  // go up from the bottom of the descenders.
  QTransform ToText(double pen) const { return QTransform(1.0 / unit, 0, 0, -1.0 / unit, pen / unit, descent / unit); }

  const QPainterPath& Glyph(FT_UInt index) {
    if (auto it = glyphs.find(index); it != glyphs.end()) return it->second;
    QPainterPath& path = glyphs[index];
    // In font units, scaled here: the outline as designed, without the
    // rounding of a scaled load.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return path;
    struct Builder {
      QPainterPath* path;
      double scale;
      QPointF At(const FT_Vector* v) const { return QPointF(v->x * scale, -v->y * scale); }
    } builder{&path, designScale / 2.0};
    static const FT_Outline_Funcs kFuncs = {
        [](const FT_Vector* to, void* b) {
          auto* self = static_cast<Builder*>(b);
          if (!self->path->isEmpty()) self->path->closeSubpath();
          self->path->moveTo(self->At(to));
          return 0;
        },
        [](const FT_Vector* to, void* b) {
          auto* self = static_cast<Builder*>(b);
          self->path->lineTo(self->At(to));
          return 0;
        },
        [](const FT_Vector* control, const FT_Vector* to, void* b) {
          auto* self = static_cast<Builder*>(b);
          const QPointF from = self->path->currentPosition(), c = self->At(control), end = self->At(to);
          self->path->cubicTo(from + 2.0 / 3.0 * (c - from), end + 2.0 / 3.0 * (c - end), end);
          return 0;
        },
        [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* b) {
          auto* self = static_cast<Builder*>(b);
          self->path->cubicTo(self->At(c1), self->At(c2), self->At(to));
          return 0;
        },
        1,  // coordinates doubled: the points implied between two controls stay whole
        0};
    if (FT_Outline_Decompose(&face->glyph->outline, &kFuncs, &builder) != 0) path.clear();
    if (!path.isEmpty()) path.closeSubpath();
    return path;
  }
};

PlotFont::PlotFont() : impl_(new Impl) {
  // The font lives as long as the process, and its file's mapping with it.
  dejaVu_ = impl_->Load(kFontFile);
  if (!dejaVu_) impl_->Load(kFallbackFontFile);
}

const PlotFont& PlotFont::Instance() {
  static const PlotFont* font = new PlotFont;  // fonts outlive every scene
  return *font;
}

bool PlotFont::HasFont() const { return impl_->face != nullptr; }

bool PlotFont::DrawGlyphImages(QPainter& painter, std::string_view text, double x, double y, double height) const {
  // Into pixels only, and where the painter only moves and scales alike.
  const QTransform device = painter.deviceTransform();
  if (!HasFont() || !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster ||
      device.type() > QTransform::TxScale || device.m11() != device.m22() || !(device.m11() > 0.0))
    return false;
  const QBrush brush = painter.brush();
  if (brush.style() != Qt::SolidPattern) return false;
  const long h64 = std::lround(height * device.m11() * 64.0);  // device pixels
  if (h64 <= 0 || h64 > 64L * 1024) return false;
  const double k = static_cast<double>(h64) / 64.0 / impl_->unit;  // device pixels per reference pixel
  const QPointF origin = device.map(QPointF(x, y));
  const double baseline = origin.y() - impl_->descent * k;
  const QRgb colour = brush.color().rgba();
  painter.save();
  painter.resetTransform();
  impl_->ForEachGlyph(text, [&](FT_UInt index, double pen) {
    // The glyph's origin to a quarter pixel: a glyph rendered once at each
    // of the sixteen offsets serves every text of its size.
    const long qx = static_cast<long>(std::floor((origin.x() + pen * k) * 4.0 + 0.5));
    const long qy = static_cast<long>(std::floor(baseline * 4.0 + 0.5));
    const long ix = static_cast<long>(std::floor(static_cast<double>(qx) / 4.0)),
               iy = static_cast<long>(std::floor(static_cast<double>(qy) / 4.0));
    const int subX = static_cast<int>(qx - 4 * ix), subY = static_cast<int>(qy - 4 * iy);
    std::string key = std::to_string(index) + '/' + std::to_string(h64) + '/' + std::to_string(subX) + '/' +
                      std::to_string(subY) + '/' + std::to_string(colour);
    auto it = impl_->coverage.find(key);
    if (it == impl_->coverage.end()) {
      if (impl_->coverage.size() > kCacheLimit) impl_->coverage.clear();
      it = impl_->coverage.emplace(std::move(key), impl_->Render(index, h64, subX, subY, colour)).first;
    }
    const Impl::Coverage& c = it->second;
    if (!c.image.isNull())
      painter.drawImage(QPoint(static_cast<int>(ix) + c.at.x(), static_cast<int>(iy) + c.at.y()), c.image);
  });
  painter.restore();
  return true;
}

double PlotFont::Advance(std::string_view text) const {
  if (text.empty()) return 0.0;
  const std::string key(text);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  double width = 0.0;
  if (HasFont()) {
    for (const FT_UInt glyph : impl_->GlyphIndexes(text)) width += impl_->Advance(glyph);
  } else {
    width = 0.6 * kReferencePixels * static_cast<double>(text.size());
  }
  if (advances_.size() > kCacheLimit) advances_.clear();
  return advances_[key] = width / impl_->unit;
}

const QPainterPath& PlotFont::Outline(std::string_view text) const {
  const std::string key(text);
  if (auto it = outlines_.find(key); it != outlines_.end()) return it->second;
  QPainterPath path;
  if (HasFont())
    impl_->ForEachGlyph(text, [&](FT_UInt index, double pen) { path.addPath(impl_->ToText(pen).map(impl_->Glyph(index))); });
  if (outlines_.size() > kCacheLimit) outlines_.clear();
  return outlines_[key] = path;
}

std::vector<QPainterPath> PlotFont::PixelOutlineParts(std::string_view text, double pixelHeight, double angle,
                                                      QPointF at) const {
  // Sizes and angles on a fine grid: the same text at the same size is the
  // same outline. Made anew for each text drawn, not kept: a picture's
  // texts are each drawn once, and keeping them took more time in fresh
  // memory than making them again (the widgets keep their whole drawing).
  const long h = std::lround(pixelHeight * 64.0), a = std::lround(angle * 64.0);
  QTransform m;
  m.translate(at.x(), at.y());
  m.rotate(-static_cast<double>(a) / 64.0);
  m.scale(static_cast<double>(h) / 64.0, -static_cast<double>(h) / 64.0);
  // Straight from the glyphs into parts: no outline of the whole text is
  // made on the way.
  OutlineParts parts;
  if (HasFont())
    impl_->ForEachGlyph(text, [&](FT_UInt index, double pen) {
      const QPainterPath& glyph = impl_->Glyph(index);
      const QTransform toText = impl_->ToText(pen);
      for (int first = 0; first < glyph.elementCount();) {
        int last = first + 1;
        while (last < glyph.elementCount() && !glyph.elementAt(last).isMoveTo()) ++last;
        parts.Contour(glyph, first, last, toText, m);
        first = last;
      }
    });
  return parts.Finish();
}

QPainterPath PlotFont::PixelOutline(std::string_view text, double pixelHeight, double angle) const {
  QPainterPath whole;
  for (const QPainterPath& part : PixelOutlineParts(text, pixelHeight, angle)) whole.addPath(part);
  return whole;
}

QColor ToQColor(std::uint32_t colour, int alpha) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF), alpha);
}

namespace {

// The title wraps to the picture's width between its margins.
std::vector<std::string> TitleLinesIn(const Title& title, const QRectF& pixels) {
  const double scale = DeviceScale(pixels);
  return TitleLines(title, PlotFont::Instance(), pixels.width() - 2 * 8.0 * scale, scale);
}

}  // namespace

ViewTransform SceneTransform(const Scene2D& scene, const QRectF& pixels) {
  const double margin = 8.0 * DeviceScale(pixels);
  const Title& title = scene.GetTitle();
  const double band = TitleBandPixels(title, TitleLinesIn(title, pixels).size(), DeviceScale(pixels));
  return FitTransform(scene.VisibleWindow(), pixels.left() + margin, pixels.top() + band + margin,
                      pixels.width() - 2 * margin, pixels.height() - band - 2 * margin);
}

void Render2D(const Scene2D& scene, QPainter& painter, const QRectF& pixels, const ViewTransform& t, double scale) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double deviceScale = DeviceScale(pixels);
  for (const Element2D& e : scene.Elements()) {
    QPen pen = PlotPen(e.style, deviceScale);
    // Pens are as wide on any painter transform: a picture drawn smaller
    // than laid out keeps their width in proportion, but not below a pixel.
    if (scale != 1.0) pen.setWidthF(std::max(1.0, pen.widthF() * scale));
    for (const Piece& piece : e.pieces) {
      switch (piece.type) {
        case Piece::Type::Fill: {
          const QBrush brush = PlotBrush(e.style);
          if (brush.style() == Qt::NoBrush) break;
          painter.setPen(Qt::NoPen);
          painter.setBrush(brush);
          painter.drawPolygon(ToPixels(piece.points, t));
          break;
        }
        case Piece::Type::Stroke: {
          if (pen.style() == Qt::NoPen || piece.points.empty()) break;
          painter.setPen(pen);
          painter.setBrush(Qt::NoBrush);
          const QPolygonF poly = ToPixels(piece.points, t);
          if (piece.closed)
            painter.drawPolygon(poly);
          else
            painter.drawPolyline(poly);
          break;
        }
        case Piece::Type::Text: {
          const Pt at = t.ToPixel(piece.anchor);
          const double h = piece.height * t.scale;
          if (!(h > 0.05) || !(h < 1e5)) break;
          painter.setPen(Qt::NoPen);
          painter.setBrush(ToQColor(e.style.colour));
          DrawTextPath(painter, piece.text, at.x, at.y, h, piece.angle);
          break;
        }
      }
    }
  }
  const Title& title = scene.GetTitle();
  const std::vector<std::string> lines = TitleLinesIn(title, pixels);
  if (!lines.empty()) {
    const double h = TitlePixels(title, deviceScale), step = kTitleLineSpacing * h;
    // Above the drawing, or centred in the window.
    double y = pixels.top() + 8.0 * deviceScale + h;
    if (title.layout != 36) y = pixels.center().y() + h / 2.0 - step * static_cast<double>(lines.size() - 1) / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const std::string& line : lines) {
      const double w = PlotFont::Instance().Advance(line) * h;
      DrawTextPath(painter, line, pixels.center().x() - w / 2.0, y, h, 0.0);
      y += step;
    }
  }
  painter.restore();
}

namespace {

// The scene on a white ground over the whole image, laid out for `layout`
// (the image's size, or larger for a picture drawn smaller than laid out).
void Paint2D(const Scene2D& scene, QImage& image, QSizeF layout) {
  image.fill(Qt::white);
  QPainter painter(&image);
  const double scale = image.width() / layout.width();
  if (scale != 1.0) painter.scale(scale, image.height() / layout.height());
  const QRectF rect(QPointF(0, 0), layout);
  Render2D(scene, painter, rect, SceneTransform(scene, rect), scale);
}

// The 3D scene over the whole image (the rasteriser writes every pixel),
// the written labels on top.
void Paint3D(const Scene3D& scene, QImage& image) {
  std::vector<ScreenLabel> labels;
  // RGB32 rows of 4-byte pixels without padding: the images here have none.
  Render3DInto(scene, image.width(), image.height(), reinterpret_cast<std::uint32_t*>(image.bits()), &labels);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  // Each text on a plate of the picture's ground, mostly opaque: a dark
  // dimension text over dark translucent soil and water, or crossed by its
  // own dimension line, stays readable. The plates reach a little beyond
  // the texts' boxes, so all of them go first: none covers a text.
  const std::vector<ScreenLabel> written = WrittenLabels(std::move(labels), image.width(), image.height());
  const QColor plate = ToQColor(scene.BackColor(), 210);
  for (const ScreenLabel& l : written) {
    const double m = 0.1 * l.pixelHeight;
    painter.fillRect(LabelBox(l).adjusted(-m, -m, m, m), plate);
  }
  for (const ScreenLabel& l : written) {
    const double w = PlotFont::Instance().Advance(l.text) * l.pixelHeight;
    painter.setBrush(ToQColor(l.colour));
    DrawTextPath(painter, l.text, l.x - w / 2.0, l.y + l.pixelHeight / 2.0, l.pixelHeight, 0.0);
  }
}

// The pixels of pictures, kept for the next picture: a picture is drawn,
// encoded and forgotten, and fresh memory for the next one would cost a
// fault for every page first touched (on huge pages where the system has
// them, a few hundred times fewer). Two parts back to back in one mapping:
// a picture is drawn into one while the one before is encoded from the
// other, and the parts share the huge page where they meet (two diagrams
// touch five huge pages, not six).
class PictureMemory {
 public:
  ~PictureMemory() { Release(); }

  // Whether a picture of that size fits a part as the memory is.
  bool Fits(int width, int height) const { return Bytes(width, height) <= part_; }

  // An image of that size over part `part` (0 or 1) of the kept pixels,
  // valid until a picture that does not fit is asked for (no part may be
  // read then); its pixels are what the last picture there left.
  QImage Image(int part, int width, int height) {
    if (!Fits(width, height)) {
      Release();
      part_ = (Bytes(width, height) + 63) / 64 * 64;  // rows stay aligned
      size_ = kMapHuge ? HugeSize(2 * part_) : 2 * part_;
      data_ = kMapHuge ? MapHuge(size_) : ::operator new(size_);
    }
    return QImage(static_cast<uchar*>(data_) + static_cast<size_t>(part) * part_, width, height,
                  static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
  }

 private:
  void Release() {
    if (!data_) return;
    if (kMapHuge)
      UnmapHuge(data_, size_);
    else
      ::operator delete(data_);
    data_ = nullptr;
    size_ = part_ = 0;
  }
  static size_t Bytes(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

  void* data_ = nullptr;
  size_t size_ = 0, part_ = 0;
};


// A 128-bit digest of everything a renderer reads of a scene, and of the
// picture's size.
class Digest {
 public:
  Digest() : state_(XXH3_createState()) {
    if (!state_) throw std::bad_alloc();
    XXH3_128bits_reset(state_);
  }
  ~Digest() { XXH3_freeState(state_); }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  template <class T>
  void Add(const T& value) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
    XXH3_128bits_update(state_, &value, sizeof value);
  }
  template <class T>
  void Add(const std::vector<T>& values) {
    Add(values.size());
    if (!values.empty()) XXH3_128bits_update(state_, values.data(), values.size() * sizeof(T));
  }
  void Add(std::string_view text) {
    Add(text.size());
    XXH3_128bits_update(state_, text.data(), text.size());
  }
  void Add(const std::string& text) { Add(std::string_view(text)); }
  XXH128_hash_t Value() const { return XXH3_128bits_digest(state_); }

 private:
  XXH3_state_t* state_;
};

XXH128_hash_t Digest2D(const Scene2D& scene, int width, int height, double scale) {
  Digest d;
  d.Add('2'), d.Add(width), d.Add(height), d.Add(scale);
  const Title& title = scene.GetTitle();
  d.Add(title.text), d.Add(title.layout), d.Add(title.fontSize);
  const Box window = scene.VisibleWindow();
  d.Add(window.x1), d.Add(window.y1), d.Add(window.x2), d.Add(window.y2), d.Add(window.empty);
  static_assert(sizeof(Pt) == 2 * sizeof(double));
  for (const Element2D& e : scene.Elements()) {
    d.Add(e.style.colour), d.Add(e.style.lineType), d.Add(e.style.fillType), d.Add(e.pieces.size());
    for (const Piece& p : e.pieces) {
      d.Add(p.type), d.Add(p.closed), d.Add(p.anchor.x), d.Add(p.anchor.y), d.Add(p.angle), d.Add(p.height);
      d.Add(p.width), d.Add(p.text), d.Add(p.points.size());
      for (const Pt& q : p.points) d.Add(q.x), d.Add(q.y);
    }
  }
  return d.Value();
}

XXH128_hash_t Digest3D(const Scene3D& scene, int width, int height) {
  Digest d;
  d.Add('3'), d.Add(width), d.Add(height), d.Add(scene.BackColor());
  const Camera& c = scene.GetCamera();
  d.Add(c.yaw), d.Add(c.pitch), d.Add(c.zoom), d.Add(c.panX), d.Add(c.panY);
  for (const Element3D& e : scene.Elements()) {
    d.Add(e.colour), d.Add(e.reflective);
    d.Add(e.triangles), d.Add(e.normals), d.Add(e.faceStarts), d.Add(e.segments), d.Add(e.labels.size());
    for (const Label3D& l : e.labels) d.Add(l.at.x), d.Add(l.at.y), d.Add(l.at.z), d.Add(l.text), d.Add(l.height);
  }
  return d.Value();
}

// The pictures drawn last, by their digest: a picture of a scene that shows
// what one of them showed is that picture. The report's pictures are drawn
// on every calculation, mostly of unchanged inputs (the preview's report
// page calculates on each visit).
class KeptPictures {
 public:
  const std::string* Find(const XXH128_hash_t& key) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (XXH128_isEqual(it->first, key)) {
        kept_.splice(kept_.begin(), kept_, it);  // most recently used first
        return &kept_.front().second;
      }
    return nullptr;
  }
  const std::string& Keep(const XXH128_hash_t& key, std::string png) {
    kept_.emplace_front(key, std::move(png));
    if (kept_.size() > kKept) kept_.pop_back();
    return kept_.front().second;
  }

 private:
  // A report's pictures: the two sketches and the diagrams.
  static constexpr size_t kKept = 16;
  std::list<std::pair<XXH128_hash_t, std::string>> kept_;
};

// The kept pictures and the pixel memory.
struct Pictures {
  std::mutex m;
  KeptPictures kept;
  PictureMemory memory;
};

Pictures& ThePictures() {
  static Pictures* pictures = new Pictures;  // pictures may be saved while the process ends
  return *pictures;
}

}  // namespace

QImage RenderImage2D(const Scene2D& scene, int width, int height) {
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  Paint2D(scene, image, image.size());
  return image;
}

QRectF LabelBox(const ScreenLabel& label) {
  // The text's ink, not its line: texts whose lines touch can still both be
  // read. A twentieth of the height to spare on each side.
  const PlotFont& font = PlotFont::Instance();
  const double h = label.pixelHeight, w = font.Advance(label.text) * h;
  QRectF ink = font.Outline(label.text).boundingRect();  // height 1, y up
  if (ink.isEmpty()) ink = QRectF(0.0, 0.0, font.Advance(label.text), 1.0);
  const double left = label.x - w / 2.0, bottom = label.y + h / 2.0;
  return QRectF(left + ink.left() * h, bottom - ink.bottom() * h, ink.width() * h, ink.height() * h)
      .adjusted(-0.05 * h, -0.05 * h, 0.05 * h, 0.05 * h);
}

std::vector<ScreenLabel> WrittenLabels(std::vector<ScreenLabel> labels, int width, int height) {
  // A label that would be written over one written before is left out:
  // texts on top of each other cannot be read (a thousand thin layers give
  // a thousand dimension texts in one place), and the earlier ones, the
  // geometry's own dimensions, keep their place. The dimension lines are
  // all drawn.
  const QRectF image(0, 0, width, height);
  LabelPlaces places;
  size_t kept = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    const ScreenLabel& l = labels[i];
    if (!(l.pixelHeight > 0.5) || !(l.pixelHeight < 1e4) || !std::isfinite(l.x) || !std::isfinite(l.y)) continue;
    if (l.text.find_first_not_of(' ') == std::string::npos) continue;  // nothing to write
    const QRectF box = LabelBox(l);
    if (!box.intersects(image) || !places.Take(box)) continue;
    if (kept != i) labels[kept] = std::move(labels[i]);
    ++kept;
  }
  labels.resize(kept);
  return labels;
}

QImage RenderImage3D(const Scene3D& scene, int width, int height) {
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  Paint3D(scene, image);
  return image;
}

struct PictureRow::Impl {
  // A picture being encoded: where its PNG goes and its key.
  struct Encoding {
    size_t index;
    XXH128_hash_t key;
    pile::png::PendingPng png;
  };
  std::unique_lock<std::mutex> lock{ThePictures().m};
  std::vector<std::string> out;
  std::optional<Encoding> encoding[2];
  size_t next = 0;  // the memory drawn into next

  ~Impl() {
    // Nothing may still read the picture memory once the row is gone.
    for (auto& e : encoding)
      if (e) e->png.Take();
  }

  void Keep(size_t index, const XXH128_hash_t& key, std::string png) {
    out[index] = png.empty() ? png : ThePictures().kept.Keep(key, std::move(png));
  }

  void Finish(std::optional<Encoding>& e) {
    if (!e) return;
    Keep(e->index, e->key, e->png.Take());
    e.reset();
  }
};

PictureRow::PictureRow() : impl_(std::make_unique<Impl>()) {}

PictureRow::~PictureRow() = default;

void PictureRow::Add(const Scene2D& scene, int width, int height, double scale) {
  Impl& r = *impl_;
  Pictures& p = ThePictures();
  const size_t index = r.out.size();
  r.out.emplace_back();
  const XXH128_hash_t key = Digest2D(scene, width, height, scale);
  if (const std::string* png = p.kept.Find(key)) {
    r.out[index] = *png;
    return;
  }
  // Drawn into the part whose picture was handed over the longest ago,
  // once that one is encoded; encoded while the next one is drawn. A
  // larger picture waits for both, as the memory is mapped anew.
  r.Finish(r.encoding[r.next]);
  const QSizeF layout(std::max(1, width), std::max(1, height));
  const int w = std::max(1, static_cast<int>(std::lround(layout.width() * scale))),
            h = std::max(1, static_cast<int>(std::lround(layout.height() * scale)));
  if (!p.memory.Fits(w, h)) r.Finish(r.encoding[1 - r.next]);
  QImage image = p.memory.Image(static_cast<int>(r.next), w, h);
  Paint2D(scene, image, layout);
  r.encoding[r.next] = Impl::Encoding{index, key, pile::png::EncodeLater(image)};
  r.next = 1 - r.next;
}

std::vector<std::string> PictureRow::Finish() {
  Impl& r = *impl_;
  // The older one first; waiting, the caller deflates bands itself.
  r.Finish(r.encoding[r.next]);
  r.Finish(r.encoding[1 - r.next]);
  return std::move(r.out);
}

std::string PngPicture2D(const Scene2D& scene, int width, int height, double scale) {
  PictureRow row;
  row.Add(scene, width, height, scale);
  return std::move(row.Finish().front());
}

std::string PngPicture3D(const Scene3D& scene, int width, int height) {
  const XXH128_hash_t key = Digest3D(scene, width, height);
  Pictures& p = ThePictures();
  std::lock_guard lock(p.m);
  if (const std::string* png = p.kept.Find(key)) return *png;
  QImage image = p.memory.Image(0, std::max(1, width), std::max(1, height));
  Paint3D(scene, image);
  std::string png = pile::png::Encode(image);
  return png.empty() ? png : p.kept.Keep(key, std::move(png));
}

namespace {

bool WritePicture(const std::string& picture, const std::string& path, std::string* error) {
  if (picture.empty()) {
    if (error) *error = "Bild konnte nicht erzeugt werden";
    return false;
  }
  return WriteBytes(path, QByteArray::fromRawData(picture.data(), static_cast<qsizetype>(picture.size())), error);
}

std::string Bmp(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP")) return {};
  return bytes.toStdString();
}

}  // namespace

bool SaveImage(const QImage& image, const std::string& path, std::string* error) {
  return WritePicture(Extension(path) == "bmp" ? Bmp(image) : pile::png::Encode(image), path, error);
}

bool SavePicture2D(const Scene2D& scene, const std::string& path, int width, int height, std::string* error,
                   double scale) {
  const std::string ext = Extension(path);
  if (ext != "svg" && ext != "bmp") return WritePicture(PngPicture2D(scene, width, height, scale), path, error);
  EnsureGuiApplication();
  if (ext == "bmp") {
    QImage image(std::max(1, static_cast<int>(std::lround(std::max(1, width) * scale))),
                 std::max(1, static_cast<int>(std::lround(std::max(1, height) * scale))), QImage::Format_RGB32);
    Paint2D(scene, image, QSizeF(std::max(1, width), std::max(1, height)));
    return WritePicture(Bmp(image), path, error);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(std::max(1, width), std::max(1, height)));
  svg.setViewBox(QRect(0, 0, std::max(1, width), std::max(1, height)));
  svg.setTitle(QString::fromUtf8(scene.GetTitle().text));
  {
    QPainter painter(&svg);
    const QRectF rect(0, 0, std::max(1, width), std::max(1, height));
    painter.fillRect(rect, Qt::white);
    Render2D(scene, painter, rect, SceneTransform(scene, rect));
  }
  return WriteBytes(path, bytes, error);
}

bool SavePicture3D(const Scene3D& scene, const std::string& path, int width, int height, std::string* error) {
  const std::string ext = Extension(path);
  if (ext != "svg" && ext != "bmp") return WritePicture(PngPicture3D(scene, width, height), path, error);
  EnsureGuiApplication();
  const QImage image = RenderImage3D(scene, width, height);
  if (ext == "bmp") return WritePicture(Bmp(image), path, error);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(image.size());
  svg.setViewBox(QRect(QPoint(0, 0), image.size()));
  {
    QPainter painter(&svg);
    painter.drawImage(QPointF(0, 0), image);
  }
  return WriteBytes(path, bytes, error);
}

}  // namespace pile::plot
