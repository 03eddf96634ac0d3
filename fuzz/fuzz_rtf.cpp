// libFuzzer target: arbitrary bytes as RTF. Reading never fails; one pass
// through reader and writer gives a text the next pass keeps byte for
// byte; the model goes into a QTextDocument and back, and after one such
// pass a second one keeps the text too (what the editor's stream cycles
// rely on); printed, the document shows the same characters (its long words
// and paragraphs broken for the layout only).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <QGuiApplication>
#include <QTextDocument>

#include "platform/richedit/RichTextConvert.h"
#include "platform/rtfkit/RtfDocument.h"

namespace {

std::string ThroughDocument(const std::string& rtf) {
  QTextDocument doc;
  richedit::ToDocument(rtf::Read(rtf), doc);
  return rtf::Write(richedit::FromDocument(doc));
}

// The characters a document shows, without block ends and break chances.
QString Shown(const QTextDocument& doc) {
  QString s = doc.toRawText();
  s.remove(QChar(QChar::ParagraphSeparator));
  s.remove(QChar(0x200B));
  return s;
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
