// The RTF reader: a cell's document read back into fonts, sizes, scripts,
// colours and alignment; the words it knows; text it must not lose or
// invent; hostile input; and a few pixels of rendered documents.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/richedit/MarkupRtf.h"
#include "platform/richedit/RtfReader.h"

using richedit::BuildMarkupRtf;
using richedit::ReadRtf;

namespace {

struct Fragment {
  QString text;
  QTextCharFormat format;
};

std::vector<Fragment> Fragments(const QTextDocument& doc) {
  std::vector<Fragment> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) out.push_back({it.fragment().text(), it.fragment().charFormat()});
  return out;
}

// The document's characters as they are (no spaces for non-breaking ones),
// paragraphs joined by "\n".
QString Text(std::string_view rtf) {
  QTextDocument doc;
  ReadRtf(rtf, doc);
  return doc.toRawText().replace(QChar::ParagraphSeparator, '\n');
}

// The character format of the first fragment holding `text`.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text) {
  for (const Fragment& f : Fragments(doc))
    if (f.text.contains(text)) return f.format;
  ADD_FAILURE() << "no fragment " << text.toStdString();
  return {};
}

QImage Render(QTextDocument& doc, QSize size) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  doc.drawContents(&p);
  return img;
}

// Rows of the image where a pixel satisfies `hit`: first and last, -1 if none.
template <typename Hit>
std::pair<int, int> RowsWith(const QImage& img, Hit hit) {
  int first = -1, last = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (hit(img.pixelColor(x, y))) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

bool IsDark(const QColor& c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }

}  // namespace

TEST(RtfReader, ACellDocument) {
  QTextDocument doc;
  ReadRtf(BuildMarkupRtf(R"(\symbol a\symbol0\sub  w)", "DejaVu Sans", 0x00000000, 0x00FFFFFF, 0), doc);
  EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("αw"));
  EXPECT_EQ(doc.blockCount(), 1);
  EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

  const QTextCharFormat alpha = FormatOf(doc, QString::fromUtf8("α"));
  EXPECT_EQ(alpha.fontFamilies().toStringList(), QStringList{"Symbol"});
  EXPECT_EQ(alpha.fontPointSize(), 8.0);
  EXPECT_EQ(alpha.verticalAlignment(), QTextCharFormat::AlignNormal);

  const QTextCharFormat w = FormatOf(doc, "w");
  EXPECT_EQ(w.fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
  EXPECT_EQ(w.fontPointSize(), 10.0);
  EXPECT_EQ(w.verticalAlignment(), QTextCharFormat::AlignSubScript);
  EXPECT_EQ(w.foreground().color(), QColor(0, 0, 0));
  EXPECT_EQ(w.background().color(), QColor(255, 255, 255));
}

TEST(RtfReader, CellColoursAndAlignment) {
  QTextDocument doc;
  // Text colour RGB(0x56, 0x34, 0x12); the default-colour background is white.
  ReadRtf(BuildMarkupRtf(R"(\cfred r\cfdefault d\cfblue b)", "", 0x00123456, 0xFF000000, 1), doc);
  EXPECT_EQ(doc.toPlainText(), "rdb");
  EXPECT_EQ(FormatOf(doc, "r").foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(FormatOf(doc, "d").foreground().color(), QColor(0x56, 0x34, 0x12));
  EXPECT_EQ(FormatOf(doc, "b").foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(FormatOf(doc, "b").background().color(), QColor(255, 255, 255));
  EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

  ReadRtf(BuildMarkupRtf("x", "", 0, 0, 2), doc);
  EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(RtfReader, CharacterFormats) {
  const char* head = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset2 Symbol;}})"
                     R"({\colortbl;\red10\green20\blue30;}\pard\plain\f0\fs20 )";
  struct Case {
    const char* body;
    const char* probe;  // a fragment's text
    std::function<bool(const QTextCharFormat&)> holds;
  } cases[] = {
      {R"(\b B\b0 n)", "B", [](auto& f) { return f.fontWeight() == QFont::Bold; }},
      {R"(\b B\b0 n)", "n", [](auto& f) { return f.fontWeight() == QFont::Normal; }},
      {R"(\i I\i0 n)", "I", [](auto& f) { return f.fontItalic(); }},
      {R"(\ul U\ulnone n)", "U", [](auto& f) { return f.underlineStyle() == QTextCharFormat::SingleUnderline; }},
      {R"(\ul U\ul0 n)", "n", [](auto& f) { return !f.fontUnderline(); }},
      {R"(\ulwave W)", "W", [](auto& f) { return f.underlineStyle() == QTextCharFormat::WaveUnderline; }},
      {R"(\strike S)", "S", [](auto& f) { return f.fontStrikeOut(); }},
      {R"(\super P\nosupersub n)", "P", [](auto& f) { return f.verticalAlignment() == QTextCharFormat::AlignSuperScript; }},
      {R"(\super P\nosupersub n)", "n", [](auto& f) { return f.verticalAlignment() == QTextCharFormat::AlignNormal; }},
      {R"(\fs36 G)", "G", [](auto& f) { return f.fontPointSize() == 18.0; }},
      {R"(\fs0 Z)", "Z", [](auto& f) { return f.fontPointSize() == 10.0; }},  // no size: keeps 10 pt
      {R"(\fs99999999999 H)", "H", [](auto& f) { return f.fontPointSize() == 1638.0; }},
      {R"(\cf1 C)", "C", [](auto& f) { return f.foreground().color() == QColor(10, 20, 30); }},
      {R"(\cf9 A)", "A", [](auto& f) { return f.foreground().style() == Qt::NoBrush; }},  // no such entry
      {R"(\cb1 K)", "K", [](auto& f) { return f.background().color() == QColor(10, 20, 30); }},
      {R"(\b\i {\plain p}q)", "p", [](auto& f) { return !f.fontItalic() && f.fontWeight() == QFont::Normal; }},
      {R"(\b\i {\plain p}q)", "q", [](auto& f) { return f.fontItalic() && f.fontWeight() == QFont::Bold; }},
      {R"(\f1 a\f0 b)", "b", [](auto& f) { return f.fontFamilies().toStringList() == QStringList{"Arial"}; }},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    ReadRtf(std::string(head) + c.body + "\\par }", doc);
    EXPECT_TRUE(c.holds(FormatOf(doc, c.probe))) << c.body << " at " << c.probe;
  }
}

TEST(RtfReader, TextAndParagraphs) {
  const std::string head = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset2 Symbol;}}\pard )";
  struct Case {
    std::string body;
    const char* text;
  } cases[] = {
      {R"(a\par b\par })", "a\nb"},
      {R"(a\par\par b})", "a\n\nb"},
      {R"(a\par\par })", "a\n"},
      {"a\\\nb}", "a\nb"},
      {"a\r\nb\n}", "ab"},
      {R"(a\line b\tab c})", "a\u2028b\tc"},
      {R"(\{x\}\\})", "{x}\\"},
      {R"(Gr\'fc\'dfe \'80})", "Grüße €"},
      {"Gr\xc3\xbc\xc3\x9f" "e}", "Grüße"},        // UTF-8 as it comes from our own texts
      {"Gr\xfc\xdf" "e}", "Grüße"},                // Windows-1252 bytes
      {R"(\f1 abp\'b0\'a3\f0 a})", "αβπ°≤a"},      // Symbol codes
      {R"(\u945?\u-3913?x})", "α\uF0B7x"},         // fallback characters dropped
      {R"(\uc2\u8364\'80\'80x})", "€x"},
      {R"({\*\generator me;}{\unknownword t}\foo u})", "tu"},
      {R"({\stylesheet{\s1 heading 1;}}{\info{\title T}}x})", "x"},
      {R"({\pict\binary\bin3 {}}}z})", "\uFFFCz"},  // a picture is one object character
      {R"(\~\_\-x\emdash\bullet})", "\u00A0\u2011x\u2014\u2022"},
      {R"(x}after)", "x"},
      {R"(cut \b)", "cut "},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(head + c.body), QString::fromUtf8(c.text)) << c.body;
}

TEST(RtfReader, LastParagraphWithoutParKeepsItsAlignment) {
  struct Case {
    const char* rtf;
    Qt::Alignment align;
  } cases[] = {
      {R"({\rtf1\qc x})", Qt::AlignHCenter},
      {R"({\rtf1\qr x)", Qt::AlignRight},  // cut short
      {R"({\rtf1\qr a\par\pard b})", Qt::AlignLeft},
      {R"({\rtf1 {\qc a\par}b})", Qt::AlignLeft},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    ReadRtf(c.rtf, doc);
    EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.align) << c.rtf;
  }
  QTextDocument doc;
  ReadRtf(R"({\rtf1 {\qc a\par}b})", doc);
  EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(RtfReader, HostileInputEndsQuickly) {
  std::vector<std::string> inputs = {
      "",
      "{",
      "}",
      "}}}{{{x",
      "\\",
      "{\\rtf1\\'",
      "{\\rtf1\\'4",
      "{\\rtf1\\'zz}",
      "{\\rtf1\\bin999999999 ab}",
      "{\\rtf1\\bin-5 ab}",
      "{\\rtf1\\u-99999999999999 \\u99999999 \\uc-4\\u65 x}",
      "{\\rtf1\\f-2147483648\\fs-1\\cf-9\\cb99999999999 x}",
      "{\\rtf1{\\fonttbl{\\f1 \\fcharset2 Symbol;}{\\f-1 x;}{\\f2",
      "{\\rtf1{\\colortbl;\\red999\\green-5\\blue;;;}\\cf3 x",
      std::string(100000, '{') + "deep" + std::string(100000, '}'),
      std::string(200000, '\\'),
      "{\\rtf1 " + std::string(100000, 'a') + std::string(40, 'b') + "c" + std::string(5000, 'z') + "}",
  };
  std::mt19937 rng(6);
  std::string noise(1 << 20, ' ');
  for (char& c : noise) c = static_cast<char>(rng());
  inputs.push_back(noise);
  // Damaged cell documents: cut short, bytes changed or braces dropped.
  const std::string cell = BuildMarkupRtf(R"(\symbol a\symbol0\sub  w\cfred r)", "DejaVu Sans", 0, 0xFF000000, 1);
  for (int i = 0; i < 300; ++i) {
    std::string s = cell.substr(0, rng() % (cell.size() + 1));
    for (int k = 0; k < 4 && !s.empty(); ++k) s[rng() % s.size()] = "{}\\;0-9 a\xff"[rng() % 10];
    inputs.push_back(s);
  }

  const auto start = std::chrono::steady_clock::now();
  for (const std::string& in : inputs) {
    QTextDocument doc;
    ReadRtf(in, doc);
    EXPECT_LE(doc.characterCount(), static_cast<int>(in.size()) + 1);
  }
  // Linear work: a generous bound that only a hang or quadratic time misses.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  // Text within the group limit is kept; groups nested deeper are skipped.
  EXPECT_EQ(Text(std::string(900, '{') + "in" + std::string(900, '}')), "in");
  EXPECT_EQ(Text("{a" + std::string(2000, '{') + "lost" + std::string(2000, '}') + "b}"), "ab");
}

TEST(RtfReader, RenderedPixels) {
  // Large text on the cell's green background, black by the default colour.
  const auto big = [](const char* markup) {
    return BuildMarkupRtf(markup, "DejaVu Sans", 0x00000000, 0x0000FF00, 0);
  };
  QTextDocument doc;
  ReadRtf(big(R"(\fs72 \cfblue MM)"), doc);
  const QImage img = Render(doc, QSize(200, 80));
  int blue = 0, green = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      blue += c == QColor(0, 0, 255);
      green += c == QColor(0, 255, 0);
    }
  EXPECT_GT(blue, 100);   // the glyphs
  EXPECT_GT(green, 100);  // the text's background between them
  EXPECT_EQ(img.pixelColor(199, 79), QColor(Qt::white));

  // A superscript stands higher than a subscript of the same letters (the
  // mark-up sets both to 10 point; the size after that makes them large).
  ReadRtf(big(R"(\super \fs72 XX)"), doc);
  const auto super = RowsWith(Render(doc, QSize(200, 80)), IsDark);
  ReadRtf(big(R"(\sub \fs72 XX)"), doc);
  const auto sub = RowsWith(Render(doc, QSize(200, 80)), IsDark);
  ASSERT_GE(super.first, 0);
  ASSERT_GE(sub.first, 0);
  EXPECT_LT(super.first + 5, sub.first);
  EXPECT_LT(super.second + 5, sub.second);
}
