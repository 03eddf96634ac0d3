// libFuzzer target: arbitrary bytes as RTF. Reading never fails; one pass
// through reader and writer gives a text the next pass keeps byte for
// byte; the model goes into a QTextDocument and back, and after one such
// pass a second one keeps the text too (what the editor's stream cycles
// rely on); printed, the document shows the same characters (its long words,
// paragraphs and table cells broken for the layout only).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/richedit/RichTextConvert.h"
#include "platform/richedit/RichTextStore.h"
#include "platform/rtfkit/RtfDocument.h"

namespace {

std::string ThroughDocument(const std::string& rtf) {
  QTextDocument doc;
  richedit::ToDocument(rtf::Read(rtf), doc);
  return rtf::Write(richedit::FromDocument(doc));
}

// The characters a document shows, without block ends and break chances:
// its paragraphs in order, a table row cell by cell; the pieces a row of a
// printed document goes on in (tables of their own) taken as that row.
QString Shown(const QTextDocument& doc) {
  const auto text = [](const QTextTableCell& cell) {
    QString all;
    for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
      all += b.text();
      if (b == cell.lastCursorPosition().block()) break;
    }
    return all;
  };
  QString shown;
  std::vector<QString> row;  // the cells of the row whose pieces may go on
  const auto endRow = [&] {
    for (const QString& cell : row) shown += cell;
    row.clear();
  };
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    const auto* table = qobject_cast<const QTextTable*>(it.currentFrame());
    if (!table) {
      // An empty block stands between the pieces of a row as well.
      if (it.currentBlock().text().isEmpty()) continue;
      endRow();
      shown += it.currentBlock().text();
      continue;
    }
    for (int r = 0; r < table->rows(); ++r) {
      if (table->cellAt(r, 0).format().intProperty(richedit::kRowPiece) == 0) endRow();
      row.resize(static_cast<std::size_t>(table->columns()));
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() == r && cell.column() == c) row[static_cast<std::size_t>(c)] += text(cell);
      }
    }
  }
  endRow();
  return shown.remove(QChar(0x200B));
}

}  // namespace

// Qt's font database keeps fontconfig's patterns for the process's life.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string once = rtf::Write(rtf::Read(in));
  const std::string twice = rtf::Write(rtf::Read(once));
  if (once != twice) std::abort();
  const std::string edited = ThroughDocument(once);
  if (ThroughDocument(edited) != edited) std::abort();
  const rtf::Document model = rtf::Read(once);
  QTextDocument editor, printed;
  richedit::ToDocument(model, editor);
  richedit::ToDocument(model, printed, 9000);
  if (Shown(printed) != Shown(editor)) std::abort();
  return 0;
}
