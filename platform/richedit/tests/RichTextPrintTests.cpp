// The print loop and the report view: pages of a report made by the kit
// with running header and footer, a PDF without a renderer to read it, and
// the pictures of the exported report's first page and of the view.
#include "platform/richedit/RichTextPrint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontInfo>
#include <QTextBlock>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextDocument>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/richedit/RichEditCtrl.h"
#include "platform/richedit/RichTextBox.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfKit.h"
#include "platform/richedit/tests/PdfText.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {


QString BuildDir() { return QCoreApplication::applicationDirPath(); }

// A report as the kit writes it: header and footer, a heading, text with
// formula lines, a table, a picture and a page break.
std::string KitReport(int firstPage) {
  QImage img(120, 60, QImage::Format_RGB32);
  img.fill(QColor(200, 220, 255));
  QPainter(&img).fillRect(10, 10, 50, 40, QColor(20, 60, 160));
  const fs::path png = pile::test::TempBase() / "skizze.png";
  img.save(QString::fromStdString(png.string()), "PNG");
  const fs::path out = pile::test::TempBase() / "bericht.rtf";
  rtfkit::Reset();
  rtfkit::BeginDocument(out, 0, 1, firstPage, {"Name=KV-\\i e\\i0 TXT", "Titel=Pos. 1 Spundwand"});
  rtfkit::Paragraph(-2, "1 Bemessung der Spundwand");
  rtfkit::Paragraph(0, "Einbindetiefe nach Blum, Bodenkennwerte der Schicht 1:");
  const std::array<double, 2> widths{6, 10};
  rtfkit::BeginTable(widths);
  rtfkit::Cell("\\ql Wandh\\'f6he");
  rtfkit::Cell("\\ql\\cf2 h = 5,50\\cf1  m");
  rtfkit::Cell("\\ql Wichte");
  rtfkit::Cell("\\ql\\cf2\\f1 g\\f0  = 18,50\\cf1  kN/m\\'b3");
  rtfkit::EndTable();
  rtfkit::Picture(png, 0, 4, 2);
  rtfkit::AppendRtf("{\\page}");
  rtfkit::Paragraph(0, "Seite zwei: Nachweise");
  EXPECT_TRUE(rtfkit::Finish(0));
  return pile::test::ReadFile(out);
}

}  // namespace

TEST(RichTextPrint, PagesHeadersAndFootersOfAKitReport) {
  const rtf::Document model = rtf::Read(KitReport(5));
  QImage device(1, 1, QImage::Format_ARGB32);
  device.setDotsPerMeterX(3780);  // 96 dots per inch
  device.setDotsPerMeterY(3780);
  const richedit::PageLayout pages(model, device);
  EXPECT_EQ(pages.PageCount(), 2);
  EXPECT_NEAR(pages.PaperMillimetres().width(), 210.0, 0.1);
  EXPECT_NEAR(pages.PaperMillimetres().height(), 297.0, 0.1);
  EXPECT_NE(pages.FooterText(0).find("Seite 5"), std::string::npos) << pages.FooterText(0);
  EXPECT_NE(pages.FooterText(1).find("Seite 6"), std::string::npos) << pages.FooterText(1);
  EXPECT_NE(pages.HeaderText(0).find("KV-eTXT - Pos. 1 Spundwand"), std::string::npos) << pages.HeaderText(0);

  // Page one as a picture for a person to look at.
  QImage page(794, 1123, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  pages.Paint(painter, 0);
  painter.end();
  ASSERT_TRUE(page.save(QDir(BuildDir()).filePath("report_page1.png")));
  // Something is drawn in the header band, the body and the footer band.
  const auto inked = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(inked(40, 70));
  EXPECT_TRUE(inked(80, 300));
  EXPECT_TRUE(inked(1050, 1100));
}

TEST(RichTextPrint, APdfOfTwoPageBreaksHasThreePages) {
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard eins\\par\\page zwei\\par{\\page}drei\\par}";
  const fs::path pdf = pile::test::TempBase() / "drei.pdf";
  std::string error;
  ASSERT_TRUE(richedit::PrintToPdf(rtf, pdf, &error)) << error;
  const std::string bytes = pile::test::ReadFile(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_EQ(pile::test::CountOf(bytes, "/Type /Page") - pile::test::CountOf(bytes, "/Type /Pages"), 3u);
  // An unwritable place fails and says why.
  const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "datei", "x");
  EXPECT_FALSE(richedit::PrintToPdf(rtf, file / "x.pdf", &error));
  EXPECT_FALSE(error.empty());
}

// A picture goes into the PDF without loss (Flate), never as JPEG.
TEST(RichTextPrint, PicturesAreEmbeddedLossless) {
  const fs::path pdf = pile::test::TempBase() / "bild.pdf";
  std::string error;
  ASSERT_TRUE(richedit::PrintToPdf(KitReport(1), pdf, &error)) << error;
  const std::string bytes = pile::test::ReadFile(pdf);
  EXPECT_GE(pile::test::CountOf(bytes, "/Subtype /Image"), 1u);
  EXPECT_EQ(pile::test::CountOf(bytes, "/DCTDecode"), 0u);
}

// Every line is printed once: a paragraph a page break cuts leaves its
// last line on its page, not again (clipped, but there for search and copy)
// at the top of the next. Read back from the PDF by pdftotext.
TEST(RichTextPrint, EachLineIsPrintedOnce) {
  std::string body;
  int word = 0;
  for (int size : {20, 18, 24, 21, 19}) {
    for (int p = 0; p < 6; ++p) {
      body += "{\\pard\\plain\\f0\\fs" + std::to_string(size) + "\\sa60 ";
      for (int i = 0; i < 240; ++i) body += "w" + std::to_string(10000 + word++) + " ";
      body += "\\par}\n";
    }
  }
  const fs::path pdf = pile::test::TempBase() / "zeilen.pdf";
  std::string error;
  ASSERT_TRUE(richedit::PrintToPdf("{\\rtf1{\\fonttbl{\\f0 Arial;}}" + body + "}", pdf, &error)) << error;
  const fs::path text = pile::test::TempBase() / "zeilen.txt";
  ASSERT_EQ(std::system(("pdftotext '" + pdf.string() + "' '" + text.string() + "'").c_str()), 0)
      << "pdftotext (poppler-utils, scripts/install-deps)";
  std::map<std::string, int> printed;
  std::istringstream words(pile::test::ReadFile(text));
  for (std::string w; words >> w;) ++printed[w];
  std::string wrong;
  for (int i = 0; i < word; ++i) {
    const std::string w = "w" + std::to_string(10000 + i);
    if (printed[w] != 1) wrong += " " + w + "×" + std::to_string(printed[w]);
  }
  EXPECT_EQ(wrong, "");
}

// The report's faces are their metric-compatible free faces (with the
// widths the tables were measured with) in the editor, the report view and
// the printed page alike.
TEST(RichTextPrint, ReportFacesAreTheirMetricCompatibleFaces) {
  struct Case {
    const char* face;
    const char* shown;
  };
  const Case cases[] = {{"Arial", "Liberation Sans"},
                        {"Helvetica", "Liberation Sans"},
                        {"Times New Roman", "Liberation Serif"},
                        {"Courier New", "Liberation Mono"},
                        {"Tahoma", "DejaVu Sans"}};
  const auto family = [](const QTextDocument& doc) {
    return QFontInfo(doc.begin().begin().fragment().charFormat().font()).family().toStdString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const std::string rtf = std::string("{\\rtf1{\\fonttbl{\\f0 ") + c.face + ";}}\\pard\\f0\\fs20 Einwirkung\\par}";
    richedit::RichEditCtrl editor;
    editor.StreamIn(rtf, false);
    EXPECT_EQ(family(*editor.document()), c.shown);
    richedit::RichTextBox view;
    ASSERT_TRUE(view.LoadFile(pile::test::WriteFile(pile::test::TempBase() / "schrift.rtf", rtf)));
    view.Complete();
    EXPECT_EQ(family(*view.document()), c.shown);
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(11811);  // 300 dots per inch, as a printer
    device.setDotsPerMeterY(11811);
    const richedit::PageLayout pages(rtf::Read(rtf), device);
    EXPECT_EQ(family(pages.Body()), c.shown);
  }
}

namespace {

// The width of a text by the advances the font file gives its glyphs (its
// design metrics), in points at `points`.
double DesignWidth(const QString& face, const QString& text, double points) {
  const QRawFont font = QRawFont::fromFont(QFont(face));
  const QByteArray head = font.fontTable("head"), hhea = font.fontTable("hhea"), hmtx = font.fontTable("hmtx");
  if (head.size() < 20 || hhea.size() < 36) return 0;
  const int unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
  const quint32 metrics = qFromBigEndian<quint16>(hhea.constData() + 34);
  double units = 0;
  for (const quint32 glyph : font.glyphIndexesForString(text)) {
    const quint32 i = std::min(glyph, metrics - 1);  // the last advance stands for the glyphs beyond
    if (4 * i + 2 > static_cast<quint32>(hmtx.size())) return 0;
    units += qFromBigEndian<quint16>(hmtx.constData() + 4 * i);
  }
  return units * points / unitsPerEm;
}

}  // namespace

// Printed text is as wide as the font's design metrics say, at every size
// (so within a hair of what other word processors print): a word the
// writer sized to just fit its column does not break only in our PDF.
// Qt rounds a font's pixel size to whole pixels; at 300 dpi 9 pt printed
// 9.12 pt wide. Words without kerning pairs, measured by pdftotext.
TEST(RichTextPrint, TextIsAsWideAsTheFontsDesignMetrics) {
  const std::vector<std::string> words = {"ver\\'e4nderlich", "Einwirkung", "Bemessungswert", "Fundamentlast", "0.364",
                                          "720.47"};
  const int halfPoints[] = {16, 17, 18, 19, 20, 21, 24, 32};
  std::string body;
  for (const int size : halfPoints) {
    body += "\\pard\\plain\\f0\\fs" + std::to_string(size);
    for (const std::string& w : words) body += " " + w;
    body += "\\par\n";
  }
  const fs::path pdf = pile::test::TempBase() / "breiten.pdf";
  std::string error;
  ASSERT_TRUE(richedit::PrintToPdf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}" + body + "}", pdf, &error)) << error;
  const std::vector<pdftext::Word> printed = pdftext::Words(pdf);
  ASSERT_EQ(printed.size(), std::size(halfPoints) * words.size());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const pdftext::Word& w = printed[i];
    const double points = halfPoints[i / words.size()] / 2.0;
    const double design = DesignWidth("Liberation Sans", QString::fromStdString(w.text), points);
    ASSERT_GT(design, 0) << w.text;
    EXPECT_NEAR((w.xMax - w.xMin) / design, 1.0, 0.003) << w.text << " at " << points << " pt: " << w.xMax - w.xMin
                                                        << " pt printed, " << design << " pt by design";
  }
}

// The view breaks long words and paragraphs for its layout; saved, the
// report is what was read.
TEST(RichTextBox, AReportWithLongWordsIsSavedAsItWasRead) {
  const std::string rtf = "{\\rtf1\\pard " + std::string(40000, 'x') + " Ende\\par}";
  const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "lang.rtf", rtf);
  richedit::RichTextBox view;
  view.resize(800, 600);
  ASSERT_TRUE(view.LoadFile(file));
  EXPECT_TRUE(view.toPlainText().contains(QChar(0x200B)));
  const fs::path saved = pile::test::TempBase() / "gespeichert.rtf";
  ASSERT_TRUE(view.SaveFile(saved));
  EXPECT_EQ(pile::test::ReadFile(saved), rtf::Write(rtf::Read(rtf)));
}

TEST(RichTextBox, ShowsAReportAndGoesBackToTheTop) {
  richedit::RichTextBox view;
  view.resize(800, 600);
  const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "bericht.rtf", KitReport(1));
  ASSERT_TRUE(view.LoadFile(file));
  EXPECT_TRUE(view.isReadOnly());
  EXPECT_TRUE(view.toPlainText().contains(QString::fromUtf8("γ = 18,50 kN/m³")));
  EXPECT_FALSE(view.toPlainText().contains("Seite 1"));  // the footer is printed, not shown
  view.SetBackColor(0xF0F0FF);
  EXPECT_EQ(view.palette().color(QPalette::Base), QColor(0xFF, 0xF0, 0xF0));
  view.show();
  ASSERT_TRUE(view.grab().save(QDir(BuildDir()).filePath("report_view.png")));
  EXPECT_EQ(view.textCursor().position(), 0);
  EXPECT_FALSE(view.LoadFile(pile::test::TempBase() / "fehlt.rtf"));
  view.SetText("\n\nAusgabedatei nicht vorhanden!");
  EXPECT_EQ(view.toPlainText(), "\n\nAusgabedatei nicht vorhanden!");
  // Saving writes our canonical text.
  view.LoadFile(file);
  const fs::path saved = pile::test::TempBase() / "gespeichert.rtf";
  ASSERT_TRUE(view.SaveFile(saved));
  EXPECT_EQ(pile::test::ReadFile(saved).substr(0, 6), "{\\rtf1");
}

// A sketch saved large and shown 16 cm wide: smoothly scaled, its lines of
// one pixel become an even grey, not a pattern of black and white.
TEST(RichTextBox, APictureIsShownSmoothlyScaledToItsWidth) {
  QImage stripes(2000, 1000, QImage::Format_RGB32);
  for (int x = 0; x < stripes.width(); ++x)
    for (int y = 0; y < stripes.height(); ++y) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  stripes.save(&buffer, "PNG");
  const fs::path file = pile::test::WriteFile(
      pile::test::TempBase() / "skizze-bericht.rtf",
      "{\\rtf1 {\\pict\\pngblip\\picw2000\\pich1000\\picwgoal9071\\pichgoal4535 " + png.toHex().toStdString() +
          "}\\par}");
  richedit::RichTextBox view;
  view.resize(800, 600);
  ASSERT_TRUE(view.LoadFile(file));
  view.Complete();
  view.show();
  const QImage shown = view.viewport()->grab().toImage();
  int black = 0, grey = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const int v = qGray(shown.pixel(x, y));
      if (v < 60) ++black;
      if (v > 90 && v < 170) ++grey;
    }
  // About 605 x 302 pixels of picture.
  EXPECT_GT(grey, 150000);
  EXPECT_EQ(black, 0);
  shown.save(QDir(BuildDir()).filePath("report_view_picture.png"));
}
