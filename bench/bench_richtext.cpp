// Rich text: reading RTF into a document against Qt's own HTML importer,
// how the reader, the converter and the writer scale from 100 kB to 10 MB,
// the print loop against QTextDocument::print, and the editor's GetRtf →
// SetRtf cycle with placeholders at 500 kB and 5 MB.
//
// The reports are generated: headings, text, formula lines with Symbol
// runs and sum ranges, five-column tables; the cycle also carries a 2 MB PNG.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTextDocument>

#include <string>

#include "gui/reports/OleRichEditCtrl.h"
#include "platform/richedit/RichTextConvert.h"
#include "platform/richedit/RichTextPrint.h"
#include "platform/rtfkit/RtfDocument.h"

namespace {

const char* kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}"
    "{\\stylesheet{ Normal;}{\\s1 heading 1;}}{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1";

// One section of a report, about 2.4 kB, with `placeholders` lines of
// the editor's insertion placeholders.
std::string Section(int n, int placeholders) {
  const std::string i = std::to_string(n);
  std::string s = "\\pard\\s1\\b\\fs24 " + i + " Nachweis der Einbindetiefe\\b0\\fs20\\par\r\n\\pard ";
  for (int k = 0; k < 3; ++k)
    s += "Die Einbindetiefe wird nach Blum mit dem Ersatzkraftverfahren ermittelt; der Erddruck wirkt "
         "bis zum rechnerischen Drehpunkt, darunter der Erdwiderstand.\\par\r\n";
  s += "/*S+*/\\cf2 e\\sub ah," + i + "\\nosupersub  = 0,33 \\'b7 \\f1 g\\f0  \\'b7 h = 33,58 [kN/m\\'b2]\\cf1\\par\r\n";
  s += "\\cf2\\f1 j\\f0 ' = 32,5 [\\'b0]\\cf1\\par\r\n";
  s += "\\cf2 12,5\\cf1\\par\r\n/*S-*/\\cf2 E = SUMME() = 46,08 [kN]\\cf1\\par\r\n";
  for (int k = 0; k < placeholders; ++k) s += "Wert: $FC2$\\f1 s\\f0 $FC0$ $R$\\par\r\n";
  for (int r = 0; r < 4; ++r) {
    s += "\\trowd\\trgaph70\\cellx1800\\cellx3600\\cellx5400\\cellx7200\\cellx9000\\pard\\intbl Schicht " + i;
    for (int c = 1; c < 5; ++c) s += "\\cell \\qr\\cf2 " + std::to_string(r * 10 + c) + ",50\\cf1";
    s += "\\cell\\row";
  }
  return s + "\\pard\\par\r\n";
}

// A report of about `bytes`; `placeholders` lines spread over its sections.
std::string Report(std::size_t bytes, int placeholders = 0, const std::string& picture = {}) {
  const int sections = static_cast<int>(bytes / Section(1, 0).size()) + 1;
  std::string rtf = kHead;
  for (int n = 1; n <= sections; ++n)
    rtf += Section(n, placeholders / sections + (n <= placeholders % sections ? 1 : 0));
  if (!picture.empty()) rtf += "\\pard Skizze: " + picture + "\\par\r\n";
  return rtf + "}";
}

// A PNG of about 2 MB (noise does not compress) as a picture group.
std::string BigPicture() {
  QImage img(820, 820, QImage::Format_RGB32);
  QRandomGenerator rng(14);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, rng.generate());
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return "{\\pict\\pngblip\\picw820\\pich820\\picwgoal6000\\pichgoal6000 " + png.toHex().toStdString() + "}";
}

void PerMegabyte(benchmark::State& state, std::size_t bytes) {
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["s_per_MB"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// ---- reading into a document, against Qt's HTML importer of the same content

void BM_ReadAndConvert(benchmark::State& state) {
  const std::string rtf = Report(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    QTextDocument doc;
    richedit::ToDocument(rtf::Read(rtf), doc);
    benchmark::DoNotOptimize(doc.characterCount());
  }
  PerMegabyte(state, rtf.size());
}
BENCHMARK(BM_ReadAndConvert)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_QtSetHtml(benchmark::State& state) {
  const std::string rtf = Report(static_cast<std::size_t>(state.range(0)));
  QTextDocument ours;
  richedit::ToDocument(rtf::Read(rtf), ours);
  const QString html = ours.toHtml();
  for (auto _ : state) {
    QTextDocument doc;
    doc.setHtml(html);
    benchmark::DoNotOptimize(doc.characterCount());
  }
  PerMegabyte(state, rtf.size());
}
BENCHMARK(BM_QtSetHtml)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// ---- flatness of the reader, the way back from a document, and the writer

void BM_Read(benchmark::State& state) {
  const std::string rtf = Report(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rtf::Read(rtf).body.size());
  PerMegabyte(state, rtf.size());
}
BENCHMARK(BM_Read)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
  const std::string rtf = Report(static_cast<std::size_t>(state.range(0)));
  const rtf::Document model = rtf::Read(rtf);
  for (auto _ : state) benchmark::DoNotOptimize(rtf::Write(model).size());
  PerMegabyte(state, rtf.size());
}
BENCHMARK(BM_Write)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_FromDocument(benchmark::State& state) {
  const std::string rtf = Report(static_cast<std::size_t>(state.range(0)));
  QTextDocument doc;
  richedit::ToDocument(rtf::Read(rtf), doc);
  for (auto _ : state) benchmark::DoNotOptimize(richedit::FromDocument(doc).body.size());
  PerMegabyte(state, rtf.size());
}
BENCHMARK(BM_FromDocument)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// ---- printing 200 pages: our loop with headers against QTextDocument::print

const std::string& TwoHundredPages() {
  static const std::string rtf = [] {
    std::string text = Report(1'070'000);
    // A running header and footer as the kit writes them.
    text.insert(std::string(kHead).find("{\\*\\generator"),
                "{\\header\\pard\\fs16 Pos. 1 Spundwand\\par}{\\footer\\pard\\qr\\fs16 Seite {\\field{\\*\\fldinst PAGE }"
                "{\\fldrslt 1}}\\par}");
    return text;
  }();
  return rtf;
}

void BM_PrintLoopPdf(benchmark::State& state) {
  const rtf::Document model = rtf::Read(TwoHundredPages());
  int pages = 0;
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    richedit::PageLayout layout(model, writer);
    writer.setPageSize(QPageSize(layout.PaperMillimetres(), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    for (int i = 0; i < layout.PageCount(); ++i) {
      if (i > 0) writer.newPage();
      layout.Paint(p, i);
    }
    p.end();
    pages = layout.PageCount();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintLoopPdf)->Unit(benchmark::kMillisecond);

// Both start from the report's model: Qt's print needs a document too.
void BM_QtPrintPdf(benchmark::State& state) {
  const rtf::Document model = rtf::Read(TwoHundredPages());
  int pages = 0;
  for (auto _ : state) {
    QTextDocument doc;
    richedit::ToDocument(model, doc);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    doc.print(&writer);
    const auto count = [&](const char* what) { return static_cast<int>(bytes.count(what)); };
    pages = count("/Type /Page") - count("/Type /Pages");
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_QtPrintPdf)->Unit(benchmark::kMillisecond);

// ---- the editor's cycle: GetRtf, then SetRtf of what came out

void BM_GetRtfSetRtf(benchmark::State& state) {
  const bool picture = state.range(1) != 0;
  const std::string rtf = Report(static_cast<std::size_t>(state.range(0)), 1000, picture ? BigPicture() : "");
  COleRichEditCtrl edit;
  CRtfBuffer buffer;
  buffer.AddBlock(rtf.data(), static_cast<int>(rtf.size()));
  edit.SetRtf(buffer, false);
  edit.GetRtf(buffer, false);
  const std::string first(buffer.Text(0));
  for (auto _ : state) {
    edit.GetRtf(buffer, false);
    edit.SetRtf(buffer, false);
  }
  edit.GetRtf(buffer, false);
  if (buffer.Text(0) != first) state.SkipWithError("the second pass changed the text");
  PerMegabyte(state, rtf.size());
}
BENCHMARK(BM_GetRtfSetRtf)
    ->Args({500'000, 0})
    ->Args({5'000'000, 0})
    ->Args({5'000'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
