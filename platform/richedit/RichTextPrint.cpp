// The print loop.
#include "platform/richedit/RichTextPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>

#include "platform/base/AtomicFile.h"
#include "platform/richedit/RichTextConvert.h"

namespace richedit {
namespace {

constexpr int kA4Width = 11906, kA4Height = 16838, kMargin = 1134;  // twips
constexpr int kHeaderDistance = 720;  // from the paper's edge to header and footer

// Header or footer blocks as a document of their own: the page fields
// filled, the objects they show taken along (not those of the body).
rtf::Document Filled(const rtf::Document& model, const std::vector<rtf::Block>& blocks, int number, int total) {
  rtf::Document part;
  part.fonts = model.fonts;
  part.defaultFont = model.defaultFont;
  part.body = blocks;
  const auto fill = [&](rtf::Paragraph& p) {
    for (rtf::Run& r : p.runs) {
      if (r.field == rtf::Field::Page) r.text = std::to_string(number);
      if (r.field == rtf::Field::NumPages) r.text = std::to_string(total);
      if (r.object >= 0 && r.object < static_cast<int>(model.objects.size())) {
        part.objects.push_back(model.objects[static_cast<std::size_t>(r.object)]);
        r.object = static_cast<int>(part.objects.size() - 1);
      } else {
        r.object = -1;
      }
    }
  };
  for (rtf::Block& b : part.body) {
    if (auto* p = std::get_if<rtf::Paragraph>(&b)) {
      fill(*p);
      continue;
    }
    for (rtf::Cell& c : std::get<rtf::Row>(b).cells)
      for (rtf::Paragraph& p : c.paragraphs) fill(p);
  }
  return part;
}

void LayOut(QTextDocument& doc, QPaintDevice& device, double width) {
  doc.setDocumentMargin(0);
  doc.documentLayout()->setPaintDevice(&device);
  doc.setTextWidth(width);
}

void DrawAt(QPainter& p, QTextDocument& doc, double x, double y, const QRectF& clip) {
  p.save();
  p.translate(x, y);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = clip.isValid() ? clip : QRectF(QPointF(0, 0), doc.size());
  ctx.palette.setColor(QPalette::Text, Qt::black);
  p.setClipRect(ctx.clip);
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

std::string PlainText(const QTextDocument& doc) { return doc.toPlainText().toStdString(); }

}  // namespace

PageLayout::PageLayout(const rtf::Document& model, QPaintDevice& device) : model_(model), device_(device) {
  const rtf::Page& pg = model.page;
  int w = pg.paperWidth.value_or(kA4Width), h = pg.paperHeight.value_or(kA4Height);
  if (w <= 0 || h <= 0) w = kA4Width, h = kA4Height;
  if (pg.landscape && w < h) std::swap(w, h);
  scale_ = device.logicalDpiY() / 1440.0;
  paperW_ = w * scale_;
  paperH_ = h * scale_;
  left_ = std::max(pg.marginLeft.value_or(kMargin), 0) * scale_;
  top_ = std::max(pg.marginTop.value_or(kMargin), 0) * scale_;
  bottom_ = std::max(pg.marginBottom.value_or(kMargin), 0) * scale_;
  const double right = std::max(pg.marginRight.value_or(kMargin), 0) * scale_;
  // Margins that leave no room are damage: at least a tenth of the paper stays.
  textW_ = std::max(paperW_ - left_ - right, paperW_ / 10);
  textH_ = std::max(paperH_ - top_ - bottom_, paperH_ / 10);
  firstNumber_ = pg.firstPageNumber.value_or(1);

  body_ = std::make_unique<QTextDocument>();
  ToDocument(model, *body_);
  LayOut(*body_, device, textW_);
  body_->setPageSize(QSizeF(textW_, textH_));
  pages_ = std::max(body_->pageCount(), 1);
}

PageLayout::~PageLayout() = default;

QSizeF PageLayout::PaperMillimetres() const {
  return QSizeF(paperW_ / scale_ / 1440.0 * 25.4, paperH_ / scale_ / 1440.0 * 25.4);
}

std::unique_ptr<QTextDocument> PageLayout::Decoration(const std::vector<rtf::Block>& blocks, int index) const {
  if (blocks.empty()) return nullptr;
  auto doc = std::make_unique<QTextDocument>();
  ToDocument(Filled(model_, blocks, firstNumber_ + index, pages_), *doc);
  LayOut(*doc, device_, textW_);
  return doc;
}

void PageLayout::Paint(QPainter& p, int index) const {
  const double pageTop = index * textH_;
  p.save();
  p.translate(left_, top_ - pageTop);
  DrawAt(p, *body_, 0, 0, QRectF(0, pageTop, textW_, textH_));
  p.restore();
  const double edge = kHeaderDistance * scale_;
  if (auto header = Decoration(model_.header, index)) DrawAt(p, *header, left_, edge, QRectF());
  if (auto footer = Decoration(model_.footer, index))
    DrawAt(p, *footer, left_, paperH_ - edge - footer->size().height(), QRectF());
}

std::string PageLayout::HeaderText(int index) const {
  const auto doc = Decoration(model_.header, index);
  return doc ? PlainText(*doc) : std::string();
}

std::string PageLayout::FooterText(int index) const {
  const auto doc = Decoration(model_.footer, index);
  return doc ? PlainText(*doc) : std::string();
}

bool PrintToPdf(std::string_view rtf, const std::filesystem::path& pdf, std::string* error) {
  const rtf::Document model = rtf::Read(rtf);
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("DlgPile"));
    PageLayout pages(model, writer);
    writer.setPageSize(QPageSize(pages.PaperMillimetres(), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
      if (error) *error = "PDF-Ausgabe nicht möglich";
      return false;
    }
    for (int i = 0; i < pages.PageCount(); ++i) {
      if (i > 0) writer.newPage();
      pages.Paint(painter, i);
    }
    painter.end();
  }
  return pile::WriteFileAtomic(pdf, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                               pile::Durability::Fsync, error);
}

bool PrintToPrinter(std::string_view rtf, QPrinter& printer) {
  const rtf::Document model = rtf::Read(rtf);
  printer.setFullPage(true);
  PageLayout pages(model, printer);
  printer.setPageSize(QPageSize(pages.PaperMillimetres(), QPageSize::Millimeter));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  for (int i = 0; i < pages.PageCount(); ++i) {
    if (i > 0) printer.newPage();
    pages.Paint(painter, i);
  }
  return painter.end();
}

}  // namespace richedit
