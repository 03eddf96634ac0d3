// Rich text: reading RTF into a document against Qt's own HTML importer at
// 100 kB, 1 MB and 10 MB (the two sides in rounds, compared at the end),
// how the reader, the converter and the writer scale from 100 kB to 10 MB,
// the print loop against QTextDocument::print, and the editor's GetRtf →
// SetRtf cycle with placeholders at 500 kB and 5 MB; long unbroken text
// printed (one word of 400 kB to 5 MB) and shown (a paragraph of 30 MB);
// long text in a table cell printed and shown whole (256 kB to 5 MB);
// large type printed (paragraphs and tables at 200 pt, 1000 to 4000 pages).
//
// The reports are generated: headings, text, formula lines with Symbol
// runs and sum ranges, five-column tables; the cycle also carries a 2 MB PNG.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QFile>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/LongText.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "platform/richedit/RichTextBox.h"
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


// ---- reading into a document, against Qt's HTML importer of the same content
//
// At 100 kB, 1 MB and 10 MB, in rounds: each round times both sides at
// every size, one after the other, so that a change of the machine's load
// reaches both alike; the medians of the rounds are compared at the end:
// our cost per MB at each size over Qt's, and how much each side's cost
// per MB grows from 100 kB to 10 MB.

constexpr int kRounds = 3;
const std::size_t kSizes[] = {100'000, 1'000'000, 10'000'000};

// The report and the HTML Qt writes of our document of it, made once per size.
struct Texts {
  std::string rtf;
  QString html;
};
const Texts& TextsOf(std::size_t bytes) {
  static std::map<std::size_t, Texts> made;
  Texts& t = made[bytes];
  if (t.rtf.empty()) {
    t.rtf = Report(bytes);
    QTextDocument ours;
    richedit::ToDocument(rtf::Read(t.rtf), ours);
    t.html = ours.toHtml();
  }
  return t;
}

void ReadAndConvert(benchmark::State& state, std::size_t bytes) {
  const std::string& rtf = TextsOf(bytes).rtf;
  for (auto _ : state) {
    QTextDocument doc;
    richedit::ToDocument(rtf::Read(rtf), doc);
    benchmark::DoNotOptimize(doc.characterCount());
  }
  PerMegabyte(state, rtf.size());
}

void QtSetHtml(benchmark::State& state, std::size_t bytes) {
  const Texts& t = TextsOf(bytes);
  for (auto _ : state) {
    QTextDocument doc;
    doc.setHtml(t.html);
    benchmark::DoNotOptimize(doc.characterCount());
  }
  PerMegabyte(state, t.rtf.size());
}

// Prints the runs, then the comparison of the rounds' medians.
class YardstickReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type == Run::RT_Aggregate) continue;
      const auto it = r.counters.find("s_per_MB");
      if (it != r.counters.end()) perMB[r.run_name.function_name].push_back(it->second.value);
    }
  }
  void Summary() {
    const auto median = [&](const std::string& name) {
      std::vector<double> v = perMB[name];
      if (v.empty()) return 0.0;
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    const auto name = [](const char* side, std::size_t bytes) { return std::string(side) + "/" + std::to_string(bytes); };
    std::printf("\nmedians of %d rounds, ms per MB: ours (read and convert), Qt (setHtml), ours / Qt\n", kRounds);
    for (const std::size_t bytes : kSizes) {
      const double ours = median(name("BM_ReadAndConvert", bytes)), qt = median(name("BM_QtSetHtml", bytes));
      std::printf("%9zu bytes %9.2f %9.2f %6.2f\n", bytes, ours * 1e3, qt * 1e3, qt > 0 ? ours / qt : 0.0);
    }
    const auto growth = [&](const char* side) {
      const double small = median(name(side, kSizes[0])), large = median(name(side, kSizes[2]));
      return small > 0 ? large / small : 0.0;
    };
    const double ours = growth("BM_ReadAndConvert"), qt = growth("BM_QtSetHtml");
    std::printf("cost per MB, 10 MB / 100 kB: ours %.2f, Qt %.2f; ours' growth over Qt's %.2f\n", ours, qt,
                qt > 0 ? ours / qt : 0.0);
  }

 private:
  std::map<std::string, std::vector<double>> perMB;
};

void RegisterYardstickRounds() {
  for (int round = 0; round < kRounds; ++round)
    for (const std::size_t bytes : kSizes) {
      const std::string size = std::to_string(bytes);
      benchmark::RegisterBenchmark(("BM_ReadAndConvert/" + size).c_str(), ReadAndConvert, bytes)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_QtSetHtml/" + size).c_str(), QtSetHtml, bytes)->Unit(benchmark::kMillisecond);
    }
}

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

// The model printed into a PDF in memory by our print loop, as JoinPdf
// does; the number of pages.
int PrintPdf(const rtf::Document& model) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(richedit::kLayoutDpi);
  richedit::PageLayout layout(model, writer);
  writer.setPageSize(QPageSize(layout.PaperMillimetres(), QPageSize::Millimeter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  for (int i = 0; i < layout.PageCount(); ++i) {
    if (i > 0) writer.newPage();
    layout.Paint(p, i);
  }
  p.end();
  return layout.PageCount();
}

void BM_PrintLoopPdf(benchmark::State& state) {
  const rtf::Document model = rtf::Read(TwoHundredPages());
  int pages = 0;
  for (auto _ : state) pages = PrintPdf(model);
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

// ---- long unbroken text: one word longer than a line, a paragraph of 30 MB
//
// Each against its yardstick, the same number of characters in words of
// seven letters: linear time shows as a cost per MB that stays the same
// from size to size and near the yardstick's.

// A report whose description paragraph holds `bytes` characters of one
// word, or (`spaced`) of words of seven letters.
std::string LongParagraph(std::size_t bytes, bool spaced) {
  std::string rtf = std::string(kHead) + "\\pard Beschreibung: ";
  rtf.reserve(rtf.size() + bytes + 64);
  for (std::size_t i = 0; i < bytes; ++i) rtf += spaced && i % 8 == 7 ? ' ' : 'x';
  return rtf + "\\par\r\n\\pard Ende\\par\r\n}";
}

std::size_t Bytes(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }
bool Spaced(const benchmark::State& state) { return state.range(1) != 0; }

// A long report printed into a PDF as JoinPdf prints it.
void PrintLong(benchmark::State& state, const std::string& rtf) {
  const rtf::Document model = rtf::Read(rtf);
  int pages = 0;
  for (auto _ : state) pages = PrintPdf(model);
  state.counters["pages"] = pages;
  PerMegabyte(state, Bytes(state));
}

// A long report in the report view from its file: to the first picture
// (what `show` waits for on the preview's output page), or (`whole`) until
// all of it is built and laid out.
void ViewLong(benchmark::State& state, const std::string& rtf, bool whole) {
  QTemporaryDir dir;
  const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "bericht.rtf";
  {
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf.data(), static_cast<qint64>(rtf.size())) < 0)
      state.SkipWithError("cannot write the report");
  }
  for (auto _ : state) {
    richedit::RichTextBox view;
    view.resize(800, 600);
    view.LoadFile(file);
    if (whole) {
      view.Complete();
      benchmark::DoNotOptimize(view.document()->documentLayout()->documentSize().height());
      continue;
    }
    QImage picture(view.size(), QImage::Format_RGB32);
    view.render(&picture);
    benchmark::DoNotOptimize(picture.bits());
  }
  PerMegabyte(state, Bytes(state));
}

void BM_PrintLongWord(benchmark::State& state) { PrintLong(state, LongParagraph(Bytes(state), Spaced(state))); }
BENCHMARK(BM_PrintLongWord)
    ->ArgNames({"bytes", "spaced"})
    ->ArgsProduct({{400'000, 1'000'000, 5'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ViewLongDescription(benchmark::State& state) {
  ViewLong(state, LongParagraph(Bytes(state), Spaced(state)), false);
}
BENCHMARK(BM_ViewLongDescription)
    ->ArgNames({"bytes", "spaced"})
    ->ArgsProduct({{1'000'000, 30'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- large type: a paragraph of words at 200 pt, a few lines each, and a
// table of rows at 200 pt, printed
//
// Past about 3000 pages the column passes the page Qt takes a document
// without page height for (8 388 607 pixels), where printing never ended;
// linear time shows as a cost per page that stays the same.

void BM_PrintLargeType(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string body;
  if (state.range(1) == 0) {
    body = "\\pard\\fs400 ";
    for (int i = 0; i < n; ++i) body += "Spundwand" + std::to_string(i % 10) + " ";
    body += "\\par\r\n";
  } else {
    for (int i = 0; i < n; ++i) body += "\\trowd\\cellx6000\\pard\\intbl\\fs400 ab\\cell\\row\r\n";
  }
  const rtf::Document model = rtf::Read(std::string(kHead) + body + "}");
  int pages = 0;
  for (auto _ : state) pages = PrintPdf(model);
  state.counters["pages"] = pages;
  state.counters["per_page"] =
      benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintLargeType)
    ->ArgNames({"n", "rows"})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({4000, 0})
    ->Args({3000, 1})
    ->Args({9500, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- long text in a table cell: one word, or words of seven letters
//
// Printed, and shown until all of it is laid out; linear time shows as a
// cost per MB that stays the same from size to size.

void BM_PrintLongCell(benchmark::State& state) { PrintLong(state, LongCell(kHead, Bytes(state), Spaced(state))); }
BENCHMARK(BM_PrintLongCell)
    ->ArgNames({"bytes", "spaced"})
    ->ArgsProduct({{1'000'000, 5'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ViewLongCell(benchmark::State& state) { ViewLong(state, LongCell(kHead, Bytes(state), Spaced(state)), true); }
BENCHMARK(BM_ViewLongCell)
    ->ArgNames({"bytes", "spaced"})
    ->ArgsProduct({{256'000, 1'000'000, 5'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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

// An off-screen application, the C number format as the module expects it,
// and the rounds registered before the command line picks among them.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  RegisterYardstickRounds();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  YardstickReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
