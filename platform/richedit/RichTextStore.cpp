// The document store and the object handler.
#include "platform/richedit/RichTextStore.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextDocument>

#include <cstring>

namespace richedit {
namespace {

std::uint32_t Le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// A device-independent bitmap as a BMP file: the file header Qt needs in front.
QByteArray BmpFile(const std::string& dib) {
  if (dib.size() < 16) return {};
  const std::uint32_t headerSize = Le32(dib, 0);
  if (headerSize < 12 || headerSize > dib.size()) return {};
  std::uint32_t palette = 0;
  if (headerSize >= 40) {
    const std::uint32_t bits = static_cast<unsigned char>(dib[14]) | static_cast<unsigned char>(dib[15]) << 8;
    const std::uint32_t used = Le32(dib, 32);
    const std::uint32_t compression = Le32(dib, 16);
    if (bits <= 8) palette = 4 * (used ? std::min<std::uint32_t>(used, 256) : 1u << bits);
    if (compression == 3 && headerSize == 40) palette += 12;  // the colour masks
  }
  const std::uint32_t offset = 14 + headerSize + palette;
  const std::uint32_t size = static_cast<std::uint32_t>(dib.size()) + 14;
  QByteArray out("BM", 2);
  for (const std::uint32_t v : {size, 0u, offset})
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  out.append(dib.data(), static_cast<qsizetype>(dib.size()));
  return out;
}

// The report's faces print in their metric-compatible free faces, so text
// takes the room it was measured for (table columns sized with Arial's
// widths); DejaVu stands in where those are missing and for the rest.
void SubstituteFonts() {
  static const bool done = [] {
    const QString sans = QStringLiteral("Liberation Sans"), dejaVu = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QStringLiteral("Arial"), {sans, dejaVu});
    QFont::insertSubstitutions(QStringLiteral("Helvetica"), {sans, dejaVu});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitution(QStringLiteral("Tahoma"), dejaVu);
    QFont::insertSubstitution(QStringLiteral("Symbol"), dejaVu);
    return true;
  }();
  (void)done;
}

}  // namespace

RichTextStore::RichTextStore(QTextDocument* document) : QObject(document) {
  setObjectName(QStringLiteral("richedit::RichTextStore"));
}

RichTextStore& RichTextStore::Of(QTextDocument& document) {
  if (auto* s = document.findChild<RichTextStore*>(QString(), Qt::FindDirectChildrenOnly)) return *s;
  return *new RichTextStore(&document);
}

const RichTextStore* RichTextStore::Find(const QTextDocument& document) {
  return document.findChild<RichTextStore*>(QString(), Qt::FindDirectChildrenOnly);
}

int RichTextStore::AddObject(rtf::Object object) {
  objects_.push_back(std::move(object));
  images_.emplace_back();
  ++counter_;
  return static_cast<int>(objects_.size() - 1);
}

const rtf::Object* RichTextStore::ObjectAt(int id) const {
  return id >= 0 && id < static_cast<int>(objects_.size()) ? &objects_[static_cast<std::size_t>(id)] : nullptr;
}

const QImage* RichTextStore::Image(int id) const {
  const rtf::Object* o = ObjectAt(id);
  if (!o) return nullptr;
  std::optional<QImage>& cached = images_[static_cast<std::size_t>(id)];
  if (!cached) {
    const std::string bytes = rtf::PictureBytes(*o);
    QImage img;
    switch (o->format) {
      case rtf::Object::Png: img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"); break;
      case rtf::Object::Jpeg: img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "JPG"); break;
      case rtf::Object::Dib: img.loadFromData(BmpFile(bytes), "BMP"); break;
      default: break;  // metafiles and the rest: a placeholder
    }
    cached = std::move(img);
    ++decoded_;
  }
  return cached->isNull() ? nullptr : &*cached;
}

int RichTextStore::AddMark(const QTextCharFormat& mark) {
  marks_.push_back(mark);
  return static_cast<int>(marks_.size() - 1);
}

const QTextCharFormat* RichTextStore::MarkAt(int id) const {
  return id >= 0 && id < static_cast<int>(marks_.size()) ? &marks_[static_cast<std::size_t>(id)] : nullptr;
}

int RichTextStore::AddWords(std::vector<rtf::Word> words) {
  words_.push_back(std::move(words));
  return static_cast<int>(words_.size() - 1);
}

const std::vector<rtf::Word>* RichTextStore::WordsAt(int id) const {
  return id >= 0 && id < static_cast<int>(words_.size()) ? &words_[static_cast<std::size_t>(id)] : nullptr;
}

void RichTextStore::ReleaseImages() const {
  for (std::optional<QImage>& img : images_) img.reset();
  decoded_ = 0;
}

void RichTextStore::Clear() {
  objects_.clear();
  images_.clear();
  decoded_ = 0;
  marks_.clear();
  words_.clear();
}

double LayoutDpi(const QTextDocument& document) {
  const QPaintDevice* device = document.documentLayout()->paintDevice();
  return device ? device->logicalDpiY() : 96.0;
}

QSizeF ObjectHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
  const RichTextStore* store = doc ? RichTextStore::Find(*doc) : nullptr;
  const rtf::Object* o = store ? store->ObjectAt(format.intProperty(kObjectId)) : nullptr;
  if (!o) return QSizeF(16, 16);
  const double scale =
      LayoutDpi(*doc) / 1440.0 * (format.hasProperty(kObjectScale) ? format.doubleProperty(kObjectScale) : 1.0);
  return QSizeF(o->ShownWidth() * scale, o->ShownHeight() * scale);
}

void ObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                               const QTextFormat& format) {
  const RichTextStore* store = doc ? RichTextStore::Find(*doc) : nullptr;
  const int id = format.intProperty(kObjectId);
  const rtf::Object* o = store ? store->ObjectAt(id) : nullptr;
  if (const QImage* img = store ? store->Image(id) : nullptr) {
    // Cropping is given in twips of the goal size; it cuts the picture's
    // own pixels in that proportion.
    QRectF source(0, 0, img->width(), img->height());
    const double gw = o->goalw > 0 ? o->goalw : o->picw * 15.0;
    const double gh = o->goalh > 0 ? o->goalh : o->pich * 15.0;
    if (gw > 0 && gh > 0 && (o->cropl || o->cropt || o->cropr || o->cropb)) {
      source.setLeft(img->width() * o->cropl / gw);
      source.setTop(img->height() * o->cropt / gh);
      source.setRight(img->width() * (1.0 - o->cropr / gw));
      source.setBottom(img->height() * (1.0 - o->cropb / gh));
    }
    if (!source.isValid()) source = QRectF(0, 0, img->width(), img->height());
    // On screen the picture is shown smoothly scaled, once, to the pixels
    // it covers there: sampled pixel by pixel its thin lines and small
    // texts break up. A printer or a PDF takes it whole.
    const QSize size = painter->transform().mapRect(rect).size().toSize();
    if (painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster &&
        painter->transform().type() <= QTransform::TxScale && !size.isEmpty() &&
        size != source.size().toSize()) {
      painter->drawImage(rect, Scaled(*img, source.toAlignedRect(), size));
      return;
    }
    painter->drawImage(rect, *img, source);
    return;
  }
  painter->save();
  painter->setPen(QPen(QColor(128, 128, 128), 0));
  painter->setBrush(QColor(240, 240, 240));
  painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  QString label = QStringLiteral("Objekt");
  if (o && o->format == rtf::Object::Emf) label = QStringLiteral("EMF-Grafik");
  if (o && o->format == rtf::Object::Wmf) label = QStringLiteral("WMF-Grafik");
  painter->setPen(QColor(96, 96, 96));
  painter->drawText(rect, Qt::AlignCenter, label);
  painter->restore();
}

const QImage& ObjectHandler::Scaled(const QImage& picture, const QRect& part, const QSize& size) {
  constexpr std::size_t kKept = 8;
  for (const ScaledPicture& s : scaled_)
    if (s.key == picture.cacheKey() && s.part == part && s.size == size) return s.image;
  if (scaled_.size() >= kKept) scaled_.erase(scaled_.begin());
  scaled_.push_back({picture.cacheKey(), part, size,
                     picture.copy(part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
  return scaled_.back().image;
}

void PrepareDocument(QTextDocument& document) {
  SubstituteFonts();
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  if (layout->handlerForObject(kObjectType)) return;
  // The handler belongs to the layout: a new layout gets a new one.
  layout->registerHandler(kObjectType, new ObjectHandler(layout));
}

}  // namespace richedit
