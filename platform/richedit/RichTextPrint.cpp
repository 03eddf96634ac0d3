// The print loop.
#include "platform/richedit/RichTextPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/AtomicFile.h"
#include "platform/richedit/RichTextConvert.h"
#include "platform/richedit/RichTextStore.h"

namespace richedit {
namespace {

constexpr int kA4Width = 11906, kA4Height = 16838, kMargin = 1134;  // twips
constexpr int kHeaderDistance = 720;  // from the paper's edge to header and footer
// Coordinates of the layout are 26.6 fixed point: beyond 2^25 pixels they
// wrap, and Qt's layout no longer ends. A body that long is refused before
// the layout gets there, not printed blank.
constexpr double kLongestColumn = 3.0e7;
constexpr double kLayoutEnd = 33554432.0;
// A document without a page height is one page of 8 388 607 pixels to Qt,
// and its line loop never ends on a line that crosses that page's foot: it
// waits for a page break it cannot make. The column is one page as tall as
// the coordinates reach (less a little room for the margins Qt adds to
// it), and the layout is stopped before its foot.
constexpr double kColumnPage = kLayoutEnd - 4096;
// Laid out lazily, Qt goes on up to 2000 characters past where it was
// asked to, and then to the end of the block or table it is in (at most
// 16384 characters), each perhaps a line of its own.
constexpr double kLazyLines = 2000 + 16384;
// The most pages fit in the column: of A4 with the margins reports have,
// in text of 12 pt (a line taken as 1.5 times the size, as TallestLine does).
static_assert(kMaxPages * (kA4Height - 2.0 * kMargin) * kLayoutDpi / 1440 < kLongestColumn);
static_assert(kLongestColumn + kLazyLines * 12 * 1.5 * kLayoutDpi / 72 < kColumnPage);

// The tallest line the model's text can make, in pixels: its
// largest font (a line taken as 1.5 times the font's size, times the
// largest line multiple) or its largest line spacing.
double TallestLine(const rtf::Document& model, double pixelsPerTwip) {
  int halfPoints = 24, spacing = 0;
  double multiple = 1;
  const auto paragraph = [&](const rtf::Paragraph& p) {
    halfPoints = std::max(halfPoints, p.mark.halfPoints);
    for (const rtf::Run& r : p.runs) halfPoints = std::max(halfPoints, r.format.halfPoints);
    if (p.format.lineMultiple && p.format.lineSpacing > 0)
      multiple = std::max(multiple, p.format.lineSpacing / 240.0);
    else
      spacing = std::max(spacing, std::abs(p.format.lineSpacing));
  };
  for (const rtf::Block& b : model.body) {
    if (const auto* p = std::get_if<rtf::Paragraph>(&b)) {
      paragraph(*p);
      continue;
    }
    for (const rtf::Cell& c : std::get<rtf::Row>(b).cells)
      for (const rtf::Paragraph& p : c.paragraphs) paragraph(p);
  }
  return std::max(halfPoints * 10 * 1.5 * multiple, static_cast<double>(spacing)) * pixelsPerTwip;
}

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

// A table's part of other borders right below the one before, where the
// two draw a line between them (kJoinLine), overlaps it by that line, so
// that they draw it once. Qt lays a collapsed border out on whole pixels, one
// of an odd number of them a pixel apart: the overlap is the line's width
// rounded up to an even number of pixels.
void JoinParts(QTextDocument& doc) {
  for (QTextFrame* f : doc.rootFrame()->childFrames()) {
    auto* t = qobject_cast<QTextTable*>(f);
    if (!t || !t->format().hasProperty(kJoinLine)) continue;
    QTextTableFormat tf = t->format();
    const double pixels = 2 * std::ceil(tf.intProperty(kJoinLine) * kLayoutDpi / 1440.0 / 2);
    tf.setTopMargin(-pixels * 96 / kLayoutDpi);  // the format counts 96 to the inch
    t->setFormat(tf);
  }
}

// Laid out with the font's design metrics, unhinted, as other word
// processors print: at kLayoutDpi every font size of half points is a
// whole number of pixels, so that Qt, which rounds a font's pixel size,
// draws it at its size. The document is built with its layout off: laid
// out as it grows, it would be one page of 8 388 607 pixels (see
// kColumnPage) at the screen's resolution.
void LayOut(QTextDocument& doc, QPaintDevice& device, double width) {
  doc.setDocumentMargin(0);
  doc.setUseDesignMetrics(true);
  QFont font = doc.defaultFont();
  font.setHintingPreference(QFont::PreferNoHinting);
  doc.setDefaultFont(font);
  doc.documentLayout()->setPaintDevice(&device);
  doc.setPageSize(QSizeF(width, kColumnPage));
  doc.setLayoutEnabled(true);
}

// Draws the document at x, y within `clip` (all of it when not valid); the
// layout is asked only for what lies below `from`.
void DrawAt(QPainter& p, QTextDocument& doc, double x, double y, const QRectF& clip, double from = -1e9) {
  p.save();
  p.translate(x, y);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = clip.isValid() ? clip : QRectF(QPointF(0, 0), doc.size());
  ctx.palette.setColor(QPalette::Text, Qt::black);
  p.setClipRect(ctx.clip);
  if (from > ctx.clip.top()) ctx.clip.setTop(from);
  // The layout draws what touches the clip; the lines just above and below
  // a band only touch it (and their pictures would be decoded for nothing).
  if (clip.isValid() && ctx.clip.height() > 2) ctx.clip.adjust(0, 0.5, 0, -0.5);
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

// The lines of a block a page break cut, from the band's first line down to
// its end, drawn one by one: asked for them, the layout also draws the line
// above, the one the page before ends with (clipped away, but written
// again for search and copy). Where the block ends: the layout takes over
// below it.
double DrawCutBlock(QPainter& p, const QTextDocument& doc, const PageLayout::Band& band, const QRectF& clip) {
  const QTextBlock b = doc.findBlockByNumber(band.block);
  const QTextLayout* tl = b.isValid() ? b.layout() : nullptr;
  if (!tl || band.line >= tl->lineCount()) return band.top;
  const QRectF r = doc.documentLayout()->blockBoundingRect(b);
  const QPointF origin = r.topLeft() - tl->boundingRect().topLeft();
  p.save();
  p.setClipRect(clip);
  p.setPen(Qt::black);
  for (int i = band.line; i < tl->lineCount(); ++i) {
    const QTextLine line = tl->lineAt(i);
    if (origin.y() + line.y() >= band.bottom - 0.5) break;
    line.draw(&p, origin);
  }
  p.restore();
  return r.bottom() + 0.5;
}

std::string PlainText(const QTextDocument& doc) { return doc.toPlainText().toStdString(); }

std::string Millimetres(int twips) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f mm", twips / 1440.0 * 25.4);
  return buf;
}

// A piece of the column a page break may not cut: a line, a paragraph kept
// together, a table row.
struct Unit {
  double top = 0, bottom = 0;
  int block = -1, line = 0;  // a line of this top-level block (not its first)
  bool breakBefore = false;  // a page break stands before it
  bool keepNext = false;     // stays on the page of the next unit
  const QTextTable* table = nullptr;
  int row = -1;
  int run = 0;          // the table its rows make (its parts of other borders share it); 0 none
  bool header = false;  // a header row, repeated where its table goes on
  bool empty = false;   // the line of an empty block
};

bool BreaksBefore(const QTextFormat& f) { return f.boolProperty(kBreakBefore) || f.boolProperty(kPageBreakWord); }

bool HasWord(const std::vector<rtf::Word>* words, std::string_view name) {
  if (!words) return false;
  return std::any_of(words->begin(), words->end(), [&](const rtf::Word& w) { return w.name == name; });
}

// The lines of a block: top and bottom in the column.
template <class Line>
void EachLine(const QTextBlock& b, const QAbstractTextDocumentLayout& layout, Line&& line) {
  const QTextLayout* tl = b.layout();
  if (!tl || tl->lineCount() == 0) return;
  const double y0 = layout.blockBoundingRect(b).top() - tl->boundingRect().top();
  for (int i = 0; i < tl->lineCount(); ++i) line(i, y0 + tl->lineAt(i).y(), y0 + tl->lineAt(i).y() + tl->lineAt(i).height());
}

void BlockUnits(const QTextBlock& b, const QAbstractTextDocumentLayout& layout, std::vector<Unit>& out) {
  const QTextBlockFormat f = b.blockFormat();
  // A block that is only there beside a table holds nothing to print (and
  // between two parts of a table, no place to break).
  if (f.boolProperty(kFiller) && b.length() == 1) return;
  const bool whole = f.boolProperty(kKeep);
  const std::size_t first = out.size();
  EachLine(b, layout, [&](int i, double top, double bottom) {
    if (whole && out.size() > first) {
      out.back().bottom = std::max(out.back().bottom, bottom);
      return;
    }
    out.push_back(Unit{top, bottom, i > 0 ? b.blockNumber() : -1, i});
    out.back().empty = b.length() == 1;
  });
  if (out.size() == first) return;
  out[first].breakBefore = BreaksBefore(f);
  out.back().keepNext = f.boolProperty(kKeepNext);
}

// `headers`: the rows of the table so far (of its parts above this one)
// are all header rows.
void TableUnits(const QTextTable& t, const QAbstractTextDocumentLayout& layout, const RichTextStore* store,
                bool& headers, std::vector<Unit>& out) {
  const QRectF frame = layout.frameBoundingRect(const_cast<QTextTable*>(&t));
  std::vector<double> tops(static_cast<std::size_t>(t.rows()), frame.bottom());
  const std::size_t first = out.size();
  for (int r = 0; r < t.rows(); ++r) {
    Unit u;
    u.table = &t;
    u.row = r;
    u.run = t.format().intProperty(kTableRun);
    for (int c = 0; c < t.columns(); ++c) {
      const QTextTableCell cell = t.cellAt(r, c);
      if (cell.row() != r || cell.column() != c) continue;
      const QTextTableCellFormat cf = cell.format().toTableCellFormat();
      const QRectF rect = layout.blockBoundingRect(cell.firstCursorPosition().block());
      tops[static_cast<std::size_t>(r)] =
          std::min(tops[static_cast<std::size_t>(r)], rect.top() - cf.topPadding() - cf.topBorder());
      if (cf.hasProperty(kRowWordsId) && store) {
        const std::vector<rtf::Word>* words = store->WordsAt(cf.intProperty(kRowWordsId));
        u.header = HasWord(words, "trhdr");
        u.keepNext = HasWord(words, "trkeepfollow");
      }
      // Paragraphs kept with the next keep their row with the next row.
      for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
        u.keepNext = u.keepNext || b.blockFormat().boolProperty(kKeepNext);
        if (b == cell.lastCursorPosition().block()) break;
      }
    }
    // Header rows are the rows the table starts with.
    headers = headers && u.header;
    u.header = headers;
    if (u.header) u.keepNext = true;
    out.push_back(u);
  }
  for (std::size_t i = first; i < out.size(); ++i) {
    const std::size_t r = i - first;
    // A part that overlaps the one above (JoinParts) starts with the line they share.
    out[i].top = r == 0 ? frame.top() + std::min(t.format().topMargin(), 0.0) * kLayoutDpi / 96
                        : std::min(tops[r], frame.bottom());
    out[i].bottom = r + 1 < tops.size() ? std::min(tops[r + 1], frame.bottom()) : frame.bottom();
    if (out[i].bottom < out[i].top) out[i].bottom = out[i].top;
  }
  if (out.size() > first) out[first].breakBefore = BreaksBefore(t.format());
  // A row whose long text goes on in pieces breaks between the lines of its
  // cells, as a paragraph does: its units are those lines (the page loop
  // takes overlapping ones together), from the row's top to its bottom.
  std::vector<Unit> rows(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  out.resize(first);
  for (const Unit& row : rows) {
    const QTextTableCell head = t.cellAt(row.row, 0);
    if (!head.format().hasProperty(kRowPiece)) {
      out.push_back(row);
      continue;
    }
    std::vector<Unit> lines;
    for (int c = 0; c < t.columns(); ++c) {
      const QTextTableCell cell = t.cellAt(row.row, c);
      if (cell.row() != row.row || cell.column() != c) continue;
      for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
        EachLine(b, layout, [&](int, double top, double bottom) {
          Unit line = row;
          line.top = top;
          line.bottom = bottom;
          lines.push_back(line);
        });
        if (b == cell.lastCursorPosition().block()) break;
      }
    }
    if (lines.empty()) {
      out.push_back(row);
      continue;
    }
    std::sort(lines.begin(), lines.end(), [](const Unit& a, const Unit& b) { return a.top < b.top; });
    for (Unit& line : lines) line.breakBefore = line.keepNext = false;
    lines.front().top = row.top;
    lines.front().breakBefore = row.breakBefore;
    lines.back().bottom = std::max(lines.back().bottom, row.bottom);
    lines.back().keepNext = row.keepNext;
    out.insert(out.end(), lines.begin(), lines.end());
  }
}

}  // namespace

PageLayout::PageLayout(const rtf::Document& model, QPaintDevice& device)
    : model_(model), layoutDevice_(1, 1, QImage::Format_Mono) {
  // A QImage's resolution is whole dots per metre; this one rounds to kLayoutDpi.
  layoutDevice_.setDotsPerMeterX(static_cast<int>(std::lround(kLayoutDpi / 0.0254)));
  layoutDevice_.setDotsPerMeterY(layoutDevice_.dotsPerMeterX());
  deviceScaleX_ = static_cast<double>(device.logicalDpiX()) / kLayoutDpi;
  deviceScaleY_ = static_cast<double>(device.logicalDpiY()) / kLayoutDpi;
  const rtf::Page& pg = model.page;
  int w = pg.paperWidth.value_or(kA4Width), h = pg.paperHeight.value_or(kA4Height);
  if (w <= 0 || h <= 0) w = kA4Width, h = kA4Height;
  if (pg.landscape && w < h) std::swap(w, h);
  // Paper within sane bounds: a paper of one twip would make a page per
  // character.
  const int w0 = w, h0 = h;
  w = std::clamp(w, kMinPaper, kMaxPaper);
  h = std::clamp(h, kMinPaper, kMaxPaper);
  if (w != w0 || h != h0)
    note_ = "Papierformat " + Millimetres(w0) + " x " + Millimetres(h0) + " außerhalb von 50 mm bis 1,5 m; gedruckt auf " +
            Millimetres(w) + " x " + Millimetres(h);
  int left = std::max(pg.marginLeft.value_or(kMargin), 0), right = std::max(pg.marginRight.value_or(kMargin), 0);
  int top = std::max(pg.marginTop.value_or(kMargin), 0), bottom = std::max(pg.marginBottom.value_or(kMargin), 0);
  // Margins leave at least 20 mm of text; where they do not, they shrink
  // in proportion.
  bool shrunk = false;
  const auto fit = [&](int paper, int& a, int& b) {
    const double room = paper - kMinText;
    if (static_cast<double>(a) + b <= room) return;
    const double k = room / (static_cast<double>(a) + b);
    a = static_cast<int>(a * k);
    b = static_cast<int>(b * k);
    shrunk = true;
  };
  fit(w, left, right);
  fit(h, top, bottom);
  if (shrunk) {
    if (!note_.empty()) note_ += "; ";
    note_ += "Seitenränder lassen weniger als 20 mm Text; verkleinert";
  }
  scale_ = kLayoutDpi / 1440.0;
  paperW_ = w * scale_;
  paperH_ = h * scale_;
  left_ = left * scale_;
  top_ = top * scale_;
  bottom_ = bottom * scale_;
  textTwips_ = w - left - right;
  textW_ = textTwips_ * scale_;
  textH_ = (h - top - bottom) * scale_;
  firstNumber_ = pg.firstPageNumber.value_or(1);

  body_ = std::make_unique<QTextDocument>();
  body_->setLayoutEnabled(false);
  ToDocument(model, *body_, textTwips_);
  JoinParts(*body_);
  LayOut(*body_, layoutDevice_, textW_);
  Paginate();
}

PageLayout::~PageLayout() = default;

void PageLayout::Paginate() {
  const QAbstractTextDocumentLayout& layout = *body_->documentLayout();
  pages_.clear();
  // The column is laid out block by block and table by table (Qt lays out
  // lazily, a little past what is asked for), and refused as soon as it is
  // longer than the layout can place, early enough that Qt's last step
  // stays within its coordinates.
  const double longest = std::min(kLongestColumn, kColumnPage - kLazyLines * TallestLine(model_, scale_));
  const auto refuse = [&] {
    char metres[32];
    std::snprintf(metres, sizeof metres, "%.1f", longest / kLayoutDpi * 0.0254 / 1000);
    refusal_ = std::string("Text zu lang für das Seitenlayout (mehr als ") + metres + " km Spalte)";
    std::replace(refusal_.begin(), refusal_.end(), '.', ',');
    pages_.assign(1, {});
  };
  const QTextFrame* root = body_->rootFrame();
  std::vector<const QTextTable*> fitted;
  for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
    if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()); table && FitTable(*table)) fitted.push_back(table);
    const QTextBlock last = it.currentFrame() ? it.currentFrame()->lastCursorPosition().block() : it.currentBlock();
    if (!(layout.blockBoundingRect(last).bottom() < longest)) return refuse();
  }
  const double height = body_->size().height();  // lays the rest of the column out
  if (!(height < longest)) return refuse();
  const RichTextStore* store = RichTextStore::Find(*body_);
  std::vector<Unit> units;
  bool headers = true;
  for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
    if (const QTextFrame* child = it.currentFrame()) {
      if (const auto* table = qobject_cast<const QTextTable*>(child)) {
        // A table's header rows are those its first part starts with.
        if (units.empty() || units.back().run != table->format().intProperty(kTableRun)) headers = true;
        TableUnits(*table, layout, store, headers, units);
      }
      continue;
    }
    BlockUnits(it.currentBlock(), layout, units);
  }
  // Blocks Qt tucks into a table's edge (empty ones beside it) add nothing;
  // the parts of a table share the line between them and break there.
  std::vector<Unit> flow;
  for (const Unit& u : units) {
    // An empty block tucked into the foot of the table above takes no room
    // there: its line box may reach into a table that follows it, which
    // would carry that table's first row onto the page before.
    if (!flow.empty() && u.empty && flow.back().table && u.top < flow.back().bottom - 0.5) continue;
    if (!flow.empty() && u.top < flow.back().bottom - 0.5 && !(u.table && flow.back().table && u.table != flow.back().table)) {
      Unit& back = flow.back();
      Unit merged = u.table && !back.table ? u : back;
      merged.top = std::min(back.top, u.top);
      merged.bottom = std::max(back.bottom, u.bottom);
      merged.breakBefore = back.breakBefore || u.breakBefore;
      merged.keepNext = back.keepNext || u.keepNext;
      back = merged;
      continue;
    }
    flow.push_back(u);
  }

  std::vector<Band> repeat;  // header rows of the table the page goes on with
  double start = 0, repeatHeight = 0;
  Band cut;  // where the next page starts inside a block the page break cuts
  std::size_t pageFirst = 0;
  const auto close = [&](double end) {
    std::vector<Band> page = repeat;
    if (end > start) page.push_back(Band{start, end, cut.block, cut.line});
    pages_.push_back(std::move(page));
  };
  // The page closes before unit j (with the line a part of a table shares
  // with the one above, which the next page opens with too).
  const auto closeBefore = [&](std::size_t j) { close(j > 0 ? std::max(flow[j].top, flow[j - 1].bottom) : flow[j].top); };
  const auto startAt = [&](const Unit& u) {
    start = u.top;
    cut = Band{0, 0, u.block, u.line};
  };
  // The header rows of unit i's table, when it continues a table.
  const auto headersFor = [&](std::size_t i) {
    std::vector<Band> bands;
    repeatHeight = 0;
    if (!flow[i].table || flow[i].header) return bands;
    for (std::size_t j = i; j-- > 0 && flow[j].run == flow[i].run;) {
      if (!flow[j].header) continue;
      bands.insert(bands.begin(), Band{flow[j].top, flow[j].bottom});
      repeatHeight += flow[j].bottom - flow[j].top;
    }
    // Headers that fill half the page are not repeated.
    if (repeatHeight > textH_ / 2) {
      bands.clear();
      repeatHeight = 0;
    }
    return bands;
  };
  for (std::size_t i = 0; i < flow.size(); ++i) {
    if (static_cast<int>(pages_.size()) > kMaxPages) return TooManyPages();
    const Unit& u = flow[i];
    if (u.breakBefore && i > pageFirst) {
      closeBefore(i);
      startAt(u);
      pageFirst = i;
      repeat = headersFor(i);
    }
    if (u.bottom - start + repeatHeight <= textH_ + 0.01) continue;
    if (i > pageFirst) {
      // Back to the first unit of the chain that keeps with this one,
      // unless the chain fills the page.
      std::size_t j = i;
      while (j > pageFirst + 1 && flow[j - 1].keepNext) --j;
      if (j == pageFirst + 1 && flow[pageFirst].keepNext) j = i;
      closeBefore(j);
      startAt(flow[j]);
      pageFirst = j;
      repeat = headersFor(j);
      i = j - 1;
      continue;
    }
    // One unit taller than a page: cut into page heights.
    while (u.bottom - start + repeatHeight > textH_ + 0.01) {
      const double end = start + textH_ - repeatHeight;
      close(end);
      start = end;
      cut = Band{};
      repeat.clear();
      repeatHeight = 0;
      if (static_cast<int>(pages_.size()) > kMaxPages) return TooManyPages();
    }
  }
  close(std::max(height, start));
  if (static_cast<int>(pages_.size()) > kMaxPages) return TooManyPages();
  NoteFitted(fitted);
}

namespace {

// Qt lays a table's outer borders out beside its columns, not across their
// edges as word processors draw them; with its rounding to whole pixels, a
// table of columns up to the text's edge ends up to 2 pixels past it.
constexpr double kBorderSlack = 2;

// The right edge of a table as laid out (of its first row's last cell's
// padding), and its left edge, in pixels.
std::pair<double, double> TableEdges(const QTextTable& t) {
  const QAbstractTextDocumentLayout& layout = *t.document()->documentLayout();
  const QTextTableCell cell = t.cellAt(0, t.columns() - 1);
  const QTextTableCellFormat cf = cell.format().toTableCellFormat();
  const double right =
      layout.blockBoundingRect(cell.firstCursorPosition().block()).right() + cf.rightPadding() * kLayoutDpi / 96;
  return {t.format().leftMargin() * kLayoutDpi / 96, right};
}

// Sets a table's text, pictures, indents, gaps and columns `k` times as
// large (its lines as they are).
void ScaleTable(QTextTable& t, double k) {
  QTextTableFormat tf = t.format();
  QList<QTextLength> widths = tf.columnWidthConstraints();
  for (QTextLength& w : widths) w = QTextLength(w.type(), w.rawValue() * k);
  tf.setColumnWidthConstraints(widths);
  tf.setLeftMargin(tf.leftMargin() * k);
  tf.setProperty(kFitted, tf.hasProperty(kFitted) ? tf.doubleProperty(kFitted) * k : k);
  t.setFormat(tf);
  const auto scaled = [k](QTextCharFormat f) {
    if (f.fontPointSize() > 0) f.setFontPointSize(f.fontPointSize() * k);
    if (f.objectType() == kObjectType)
      f.setProperty(kObjectScale, (f.hasProperty(kObjectScale) ? f.doubleProperty(kObjectScale) : 1.0) * k);
    return f;
  };
  QTextCursor c(t.document());
  for (int r = 0; r < t.rows(); ++r)
    for (int col = 0; col < t.columns(); ++col) {
      QTextTableCell cell = t.cellAt(r, col);
      if (cell.row() != r || cell.column() != col) continue;
      QTextTableCellFormat cf = cell.format().toTableCellFormat();
      cf.setLeftPadding(cf.leftPadding() * k);
      cf.setRightPadding(cf.rightPadding() * k);
      cell.setFormat(scaled(cf).toTableCellFormat());
      const QTextBlock last = cell.lastCursorPosition().block();
      for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        bf.setLeftMargin(bf.leftMargin() * k);
        bf.setRightMargin(bf.rightMargin() * k);
        bf.setTextIndent(bf.textIndent() * k);
        c.setPosition(b.position());
        c.setBlockFormat(bf);
        c.setBlockCharFormat(scaled(b.charFormat()));
        // The fragments first: setting a format joins and splits them.
        std::vector<std::pair<int, int>> fragments;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
          fragments.emplace_back(it.fragment().position(), it.fragment().length());
        for (const auto& [at, length] : fragments) {
          c.setPosition(at);
          c.setPosition(at + length, QTextCursor::KeepAnchor);
          c.setCharFormat(scaled(c.charFormat()));
        }
        if (b == last) break;
      }
    }
}

}  // namespace

bool PageLayout::FitTable(QTextTable& t) {
  // Qt widens a column its cell's gap and widest character or picture do
  // not fit in: the whole table is then set smaller, in a few steps.
  bool fitted = t.format().hasProperty(kFitted);
  for (int step = 0; step < 4; ++step) {
    const auto [left, right] = TableEdges(t);
    if (right <= textW_ + kBorderSlack || right <= left) break;
    // A hair smaller than the measure says: font sizes come out in whole pixels.
    ScaleTable(t, std::max((textW_ - left) / (right - left) * 0.995, 0.01));
    fitted = true;
  }
  return fitted;
}

void PageLayout::NoteFitted(const std::vector<const QTextTable*>& tables) {
  const QAbstractTextDocumentLayout& layout = *body_->documentLayout();
  for (const QTextTable* t : tables) {
    const double top = layout.frameBoundingRect(const_cast<QTextTable*>(t)).top();
    int page = 0;
    while (page + 1 < PageCount() && !pages_[static_cast<std::size_t>(page)].empty() &&
           pages_[static_cast<std::size_t>(page)].back().bottom <= top)
      ++page;
    QTextCursor first = t->cellAt(0, 0).firstCursorPosition();
    first.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    std::string text = first.selectedText().left(40).toStdString();
    if (!note_.empty()) note_ += "; ";
    note_ += "Tabelle „" + text + "“ auf Seite " + std::to_string(firstNumber_ + page) +
             " breiter als der Text: verkleinert gedruckt";
  }
}

void PageLayout::TooManyPages() { refusal_ = "mehr als " + std::to_string(kMaxPages) + " Seiten"; }

QSizeF PageLayout::PaperMillimetres() const {
  return QSizeF(paperW_ / scale_ / 1440.0 * 25.4, paperH_ / scale_ / 1440.0 * 25.4);
}

std::unique_ptr<QTextDocument> PageLayout::Decoration(const std::vector<rtf::Block>& blocks, int index) const {
  if (blocks.empty()) return nullptr;
  auto doc = std::make_unique<QTextDocument>();
  doc->setLayoutEnabled(false);
  ToDocument(Filled(model_, blocks, firstNumber_ + index, PageCount()), *doc, textTwips_);
  LayOut(*doc, layoutDevice_, textW_);
  return doc;
}

void PageLayout::Paint(QPainter& p, int index) const {
  if (index < 0 || index >= PageCount()) return;
  // Pictures go into a PDF as they are: JPEG would blur the line art of
  // sketches and diagrams.
  p.setRenderHint(QPainter::LosslessImageRendering);
  p.save();
  p.scale(deviceScaleX_, deviceScaleY_);
  double y = top_;
  for (const Band& band : pages_[static_cast<std::size_t>(index)]) {
    p.save();
    p.translate(left_, y - band.top);
    // A little room either side for ink that reaches past the line box.
    const QRectF clip(-left_, band.top, textW_ + left_ + 1, band.bottom - band.top);
    const double rest = band.block >= 0 ? DrawCutBlock(p, *body_, band, clip) : band.top;
    if (rest < band.bottom) DrawAt(p, *body_, 0, 0, clip, rest);
    p.restore();
    y += band.bottom - band.top;
  }
  const double edge = kHeaderDistance * scale_;
  if (auto header = Decoration(model_.header, index)) DrawAt(p, *header, left_, edge, QRectF());
  if (auto footer = Decoration(model_.footer, index))
    DrawAt(p, *footer, left_, paperH_ - edge - footer->size().height(), QRectF());
  p.restore();
  if (const RichTextStore* store = RichTextStore::Find(*body_)) {
    peakDecoded_ = std::max(peakDecoded_, store->DecodedImages());
    store->ReleaseImages();
  }
}

std::string PageLayout::HeaderText(int index) const {
  const auto doc = Decoration(model_.header, index);
  return doc ? PlainText(*doc) : std::string();
}

std::string PageLayout::FooterText(int index) const {
  const auto doc = Decoration(model_.footer, index);
  return doc ? PlainText(*doc) : std::string();
}

bool PrintToPdf(std::string_view rtf, const std::filesystem::path& pdf, std::string* error, std::string* note) {
  const rtf::Document model = rtf::Read(rtf);
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kLayoutDpi);
    writer.setCreator(QStringLiteral("DlgPile"));
    PageLayout pages(model, writer);
    if (note) *note = pages.Note();
    if (pages.TooLong()) {
      if (error) *error = pages.Refusal();
      return false;
    }
    writer.setPageSize(QPageSize(pages.PaperMillimetres(), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
      if (error) *error = "PDF-Ausgabe nicht möglich";
      return false;
    }
    for (int i = 0; i < pages.PageCount(); ++i) {
      if (i > 0 && !writer.newPage()) {
        if (error) *error = "Seite " + std::to_string(i + 1) + " nicht angelegt";
        return false;
      }
      pages.Paint(painter, i);
    }
    if (!painter.end()) {
      if (error) *error = "PDF-Ausgabe nicht abgeschlossen";
      return false;
    }
  }
  return pile::WriteFileAtomic(pdf, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                               pile::Durability::Fsync, error);
}

bool PrintToPrinter(std::string_view rtf, QPrinter& printer) {
  const rtf::Document model = rtf::Read(rtf);
  printer.setFullPage(true);
  PageLayout pages(model, printer);
  if (pages.TooLong()) return false;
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
