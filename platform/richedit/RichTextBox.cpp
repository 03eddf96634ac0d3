// The report view.
#include "platform/richedit/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/base/AtomicFile.h"
#include "platform/richedit/RichEditCtrl.h"
#include "platform/richedit/RichTextConvert.h"
#include "platform/richedit/RichTextStore.h"

namespace richedit {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  PrepareDocument(*document());
}

void RichTextBox::SetText(const std::string& utf8) {
  setPlainText(QString::fromStdString(utf8));
  ResetView();
}

void RichTextBox::SetBackColor(std::uint32_t colorref) {
  QPalette p = palette();
  p.setColor(QPalette::Base, FromColorRef(colorref));
  setPalette(p);
}

bool RichTextBox::LoadFile(const std::filesystem::path& path) {
  std::string bytes;
  if (!pile::ReadFileBytes(path, bytes)) return false;
  ToDocument(rtf::Read(bytes), *document());
  ResetView();
  viewport()->update();
  return true;
}

bool RichTextBox::SaveFile(const std::filesystem::path& path) const {
  return pile::WriteFileAtomic(path, rtf::Write(FromDocument(*document())));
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
  for (QTextBlock b = cursorForPosition(QPoint(0, 0)).block(); b.isValid(); b = b.next()) {
    const QRectF r = layout->blockBoundingRect(b);
    if (r.top() - dy > viewport()->height()) break;
    if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
      const int y = static_cast<int>(r.top()) - dy;
      p.drawLine(-dx, y, viewport()->width(), y);
    }
  }
}

}  // namespace richedit
