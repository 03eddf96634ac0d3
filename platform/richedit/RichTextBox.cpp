// The report view.
#include "platform/richedit/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

#include "platform/base/AtomicFile.h"
#include "platform/richedit/RichEditCtrl.h"
#include "platform/richedit/RichTextConvert.h"
#include "platform/richedit/RichTextStore.h"

namespace richedit {

namespace {

// Paragraphs and table rows shown before the whole report is in: more than
// a tall screen holds.
constexpr int kFirstUnits = 150;
// One step of building the whole, short enough that input is not held up.
constexpr std::chrono::milliseconds kStep{15};

// The length of the file's start that holds `count` paragraph and row ends
// ("\par", "\row"), as a quick look counts them; npos when the file holds
// fewer. A long file is read from there for the view first.
std::size_t StartHolding(std::string_view rtf, int count) {
  for (std::size_t at = rtf.find('\\'); at != std::string_view::npos; at = rtf.find('\\', at + 1)) {
    const std::string_view word = rtf.substr(at + 1, 4);
    if ((word.substr(0, 3) == "par" || word.substr(0, 3) == "row") &&
        (word.size() == 3 || !std::isalpha(static_cast<unsigned char>(word[3]))) && --count <= 0)
      return at + 4;
  }
  return std::string_view::npos;
}

// What the view has set on its document, for the document that takes its
// place.
void CopySettings(const QTextDocument& from, QTextDocument& to) {
  to.setDefaultFont(from.defaultFont());
  to.setDefaultTextOption(from.defaultTextOption());
  to.setDocumentMargin(from.documentMargin());
  to.setIndentWidth(from.indentWidth());
  to.setUseDesignMetrics(from.useDesignMetrics());
  to.setDefaultStyleSheet(from.defaultStyleSheet());
}

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  PrepareDocument(*document());
  more_.setInterval(0);
  connect(&more_, &QTimer::timeout, this, [this] {
    if (reading_.valid()) {
      // Read on this thread (when no other could be had) once asked for.
      if (reading_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return;
      if (!StartWhole()) return;
    }
    if (!pending_ || pending_->AddFor(kStep)) ShowWhole();
  });
}

void RichTextBox::Cancel() {
  more_.stop();
  if (reading_.valid()) reading_.wait();
  reading_ = {};
  pending_.reset();
  delete whole_.data();
}

bool RichTextBox::StartWhole() {
  std::shared_ptr<const rtf::Document> model = reading_.get();
  more_.setInterval(0);
  if (!whole_) {
    Cancel();
    return false;
  }
  model_ = model;
  pending_ = std::make_unique<DocumentBuild>(std::move(model), *whole_);
  return true;
}

std::unique_ptr<QTextDocument> RichTextBox::NewDocument() {
  auto doc = std::make_unique<QTextDocument>(this);
  CopySettings(*document(), *doc);
  doc->setUndoRedoEnabled(false);
  doc->setLayoutEnabled(false);
  return doc;
}

void RichTextBox::Replace(QTextDocument* doc) {
  const int v = verticalScrollBar()->value(), h = horizontalScrollBar()->value();
  const int anchor = textCursor().anchor(), position = textCursor().position();
  QTextDocument* old = document();
  // The view's own first document goes with its control; later ones are ours.
  const bool ours = old->parent() == this;
  // Laid out at the width beside the scroll bar a long report needs, so
  // that the bar's coming does not lay it out again; a short one, without
  // the bar, is laid out again at little cost.
  const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setDocument(doc);
  // Enabled once shown, the layout runs in steps from the top, as far as
  // the view shows and then on while the window waits for input.
  doc->setLayoutEnabled(true);
  setVerticalScrollBarPolicy(policy);
  if (ours) delete old;
  const int last = doc->characterCount() - 1;
  QTextCursor c(doc);
  c.setPosition(std::clamp(anchor, 0, last));
  c.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
  setTextCursor(c);
  verticalScrollBar()->setValue(v);
  horizontalScrollBar()->setValue(h);
}

void RichTextBox::Complete() {
  if (reading_.valid() && !StartWhole()) return;
  if (!pending_) return;
  pending_->Add(std::numeric_limits<int>::max());
  ShowWhole();
}

void RichTextBox::ShowWhole() {
  more_.stop();
  pending_.reset();
  QTextDocument* whole = whole_.data();
  whole_ = nullptr;
  // The start is the whole's beginning: caret and view stay where they are.
  if (whole) Replace(whole);
}

void RichTextBox::SetText(const std::string& utf8) {
  Cancel();
  model_.reset();
  setPlainText(QString::fromStdString(utf8));
  ResetView();
}

void RichTextBox::SetBackColor(std::uint32_t colorref) {
  QPalette p = palette();
  p.setColor(QPalette::Base, FromColorRef(colorref));
  setPalette(p);
}

bool RichTextBox::LoadFile(const std::filesystem::path& path) {
  auto bytes = std::make_shared<std::string>();
  if (!pile::ReadFileBytes(path, *bytes)) return false;
  Cancel();
  model_.reset();
  // Neither is laid out while it is built (see Replace).
  std::unique_ptr<QTextDocument> first = NewDocument(), whole = NewDocument();
  // A long file: its start read for the view, the whole on another thread
  // meanwhile. The start's paragraphs and rows but the last are the whole's.
  std::shared_ptr<const rtf::Document> start;
  if (const std::size_t prefix = StartHolding(*bytes, 2 * (kFirstUnits + 2)); prefix < bytes->size() / 2) {
    auto part = std::make_shared<const rtf::Document>(rtf::Read(std::string_view(*bytes).substr(0, prefix)));
    if (part->body.size() > static_cast<std::size_t>(kFirstUnits) + 1) start = std::move(part);
  }
  std::shared_ptr<const rtf::Document> model;
  bool complete = false;
  if (start) {
    DocumentBuild(start, *first).Add(kFirstUnits);
    reading_ = std::async(std::launch::async | std::launch::deferred,
                          [bytes] { return std::make_shared<const rtf::Document>(rtf::Read(*bytes)); });
  } else {
    model = std::make_shared<const rtf::Document>(rtf::Read(*bytes));
    model_ = model;
    complete = DocumentBuild(model, *first).Add(kFirstUnits);
  }
  Replace(first.release());
  if (!complete) {
    if (model) pending_ = std::make_unique<DocumentBuild>(model, *whole);
    whole_ = whole.release();
    // Waiting for the reader, the timer looks in now and then.
    more_.setInterval(reading_.valid() ? 5 : 0);
    more_.start();
  }
  ResetView();
  viewport()->update();
  return true;
}

bool RichTextBox::SaveFile(const std::filesystem::path& path) {
  Complete();
  // A report is written as it was read: the document shown has its long
  // words and paragraphs broken for the layout.
  return pile::WriteFileAtomic(path, rtf::Write(model_ ? *model_ : FromDocument(*document())));
}

void RichTextBox::ResetView() {
  QTextCursor c(document());
  setTextCursor(c);
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void RichTextBox::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  // A dashed rule above each paragraph that starts a page, where visible.
  QPainter p(viewport());
  p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
  const int dy = verticalScrollBar()->value(), dx = horizontalScrollBar()->value();
  const QAbstractTextDocumentLayout* layout = document()->documentLayout();
  // The first block in view from a hit test: a cursor there would lay out
  // its block again on every paint.
  const int top = layout->hitTest(QPointF(dx, dy), Qt::FuzzyHit);
  for (QTextBlock b = document()->findBlock(std::max(top, 0)); b.isValid(); b = b.next()) {
    const QRectF r = layout->blockBoundingRect(b);
    if (r.top() - dy > viewport()->height()) break;
    if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
      const int y = static_cast<int>(r.top()) - dy;
      p.drawLine(-dx, y, viewport()->width(), y);
    }
  }
}

}  // namespace richedit
