// Rendering with Qt: measured widths agree with drawn texts at any zoom, the
// widgets paint exactly the window-less pictures, picture files.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRawFont>
#include <QPainter>
#include <QPainterPath>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "platform/plot/PlotRender.h"
#include "platform/plot/PlotWidgets.h"
#include "testsupport/TestSupport.h"

using namespace pile::plot;

namespace {

// Columns and rows of the non-white pixels.
QRect Ink(const QImage& image) {
  int x1 = image.width(), y1 = image.height(), x2 = -1, y2 = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
  return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

}  // namespace

TEST(PlotFont, WidthIsLinearInHeightAndLeadingBlanksCount) {
  Scene2D s(&PlotFont::Instance());
  EXPECT_TRUE(PlotFont::Instance().IsDejaVu());
  const double w1 = s.TextWidth(1.0, "Bemaßung 4.50 m²");
  EXPECT_GT(w1, 0.0);
  EXPECT_NEAR(s.TextWidth(3.5, "Bemaßung 4.50 m²"), 3.5 * w1, 1e-9);
  EXPECT_GT(s.TextWidth(1.0, "  x"), s.TextWidth(1.0, "x"));
  EXPECT_EQ(s.TextWidth(-1.0, "x"), 0.0);
}

// The font is read without Qt's font engine; Qt's engine on the same file
// is the yardstick: widths are its design advances (layouts depend on them
// to the last bit), outlines its unhinted outlines (to a tenth of a pixel
// at 100 pixels: its load rounds each point at that size, ours scales the
// design).
TEST(PlotFont, WidthsAndOutlinesAreThoseOfQtsEngineOnTheSameFile) {
  const PlotFont& font = PlotFont::Instance();
  ASSERT_TRUE(font.IsDejaVu());
  QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QRawFont raw(file.readAll(), 100.0, QFont::PreferNoHinting);
  ASSERT_TRUE(raw.isValid());
  const double unit = raw.ascent() + raw.descent();
  for (const char* text : {"Erddruck e_ah,k = 12.50 kN/m²", "φ' δa ΔM γ_G Ø °", "Bemaßung ÄÖÜäöüß -100.75", "A_h,d"}) {
    const QString s = QString::fromUtf8(text);
    const QList<quint32> glyphs = raw.glyphIndexesForString(s);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    double width = 0.0;
    QPainterPath outline;
    for (int i = 0; i < glyphs.size(); ++i) {
      outline.addPath(QTransform(1.0 / unit, 0, 0, -1.0 / unit, width / unit, raw.descent() / unit).map(raw.pathForGlyph(glyphs[i])));
      width += advances[i].x();
    }
    EXPECT_EQ(font.Advance(text), width / unit) << text;
    const QPainterPath& ours = font.Outline(text);
    ASSERT_EQ(ours.elementCount(), outline.elementCount()) << text;
    double apart = 0.0;
    for (int i = 0; i < ours.elementCount(); ++i) {
      EXPECT_EQ(ours.elementAt(i).type, outline.elementAt(i).type) << text << " " << i;
      apart = std::max({apart, std::abs(ours.elementAt(i).x - outline.elementAt(i).x),
                        std::abs(ours.elementAt(i).y - outline.elementAt(i).y)});
    }
    EXPECT_LE(apart * unit, 0.1) << text;
  }
}

// Texts go into pixels glyph by glyph from kept glyph images placed to a
// quarter pixel; the outline filled in place is the yardstick: the same
// ink to a pixel and the same darkness, at several sizes and places, in
// the brush's colour; a turned text or another painter is not theirs.
TEST(PlotFont, ATextFromGlyphImagesIsItsOutlineToAQuarterPixel) {
  const PlotFont& font = PlotFont::Instance();
  struct Case {
    const char* text;
    double height, x, y;
  } cases[] = {{"Erddruck 13.92 kN/m²", 17.3, 20.4, 60.7}, {"-67.20", 9.8, 101.13, 30.25}, {"ÄÖÜ φ δ", 41.0, 5.9, 90.0}};
  for (const Case& c : cases) {
    QImage glyphs(420, 120, QImage::Format_RGB32), outline(420, 120, QImage::Format_RGB32);
    glyphs.fill(Qt::white);
    outline.fill(Qt::white);
    {
      QPainter p(&glyphs);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 200));
      ASSERT_TRUE(font.DrawGlyphImages(p, c.text, c.x, c.y, c.height)) << c.text;
    }
    {
      QPainter p(&outline);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 200));
      for (const QPainterPath& part : font.PixelOutlineParts(c.text, c.height, 0.0, QPointF(c.x, c.y))) p.drawPath(part);
    }
    const QRect a = Ink(glyphs), b = Ink(outline);
    EXPECT_LE(std::abs(a.left() - b.left()), 1) << c.text;
    EXPECT_LE(std::abs(a.right() - b.right()), 1) << c.text;
    EXPECT_LE(std::abs(a.top() - b.top()), 1) << c.text;
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1) << c.text;
    double inkA = 0, inkB = 0;
    int offColour = 0;  // pixels not between white and the brush's blue
    for (int y = 0; y < glyphs.height(); ++y)
      for (int x = 0; x < glyphs.width(); ++x) {
        const QRgb g = glyphs.pixel(x, y);
        inkA += 255 - qRed(g);
        inkB += 255 - qRed(outline.pixel(x, y));
        if (qRed(g) != qGreen(g) || qBlue(g) < qRed(g)) ++offColour;
      }
    EXPECT_NEAR(inkA / inkB, 1.0, 0.05) << c.text;
    EXPECT_EQ(offColour, 0) << c.text;
  }
  QImage image(100, 50, QImage::Format_RGB32);
  QPainter p(&image);
  p.setBrush(Qt::black);
  p.rotate(10);
  EXPECT_FALSE(font.DrawGlyphImages(p, "x", 10, 10, 12));
}

TEST(PlotFont, ATextDrawnTwiceAtItsWidthCoversTheDoubledTextAtThreeZooms) {
  for (double window : {40.0, 120.0, 400.0}) {
    Scene2D twice(&PlotFont::Instance()), doubled(&PlotFont::Instance());
    const double h = 4.0;
    const double w = twice.TextWidth(h, "Erddruck");
    twice.AddText(0, 0, 0, h, "Erddruck");
    twice.AddText(w, 0, 0, h, "Erddruck");
    doubled.AddText(0, 0, 0, h, "ErddruckErddruck");
    for (Scene2D* s : {&twice, &doubled}) s->SetViewWindow(-1, -window / 2, window, window / 2);
    const QRect a = Ink(RenderImage2D(twice, 800, 400)), b = Ink(RenderImage2D(doubled, 800, 400));
    EXPECT_LE(std::abs(a.left() - b.left()), 1) << window;
    EXPECT_LE(std::abs(a.right() - b.right()), 1) << window;
    EXPECT_LE(std::abs(a.top() - b.top()), 1) << window;
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1) << window;
  }
}

// A text drawn into pixels part by part gives the pixels of its whole
// outline drawn at once: long texts of several words, turned, at sizes
// where words lie a few pixels apart, and one word alone.
TEST(PlotFont, TextPartsGiveThePixelsOfTheWholeOutline) {
  struct Case {
    const char* text;
    double height, angle;
  };
  const Case cases[] = {{"Erddruck und Wasserüberdruck e_ah,k + w_k (rechts), Erdwiderstand e_ph,k (links) [kN/m²]", 19.3, 0.0},
                        {"Charakteristische Erddruckbeanspruchung, Lastkombination 2", 27.1, 0.0},
                        {"1 SU: γ = 18.0 kN/m³, φ = 30.0°, c = 0.0 kN/m²", 17.0, 90.0},
                        {"t_ges − t_cal = 0.06 m  (1) Flächenlast: p = 10.00 kN/m² (LF 2)", 6.5, 33.0},
                        {"a b c d e f g h i j k l m n o p q r s t u v w x y z - _ . , l i", 9.0, -17.5},
                        {"Bemessungswert", 40.0, 0.0}};
  const PlotFont& font = PlotFont::Instance();
  size_t split = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QImage whole(1400, 1400, QImage::Format_RGB32), parts(1400, 1400, QImage::Format_RGB32);
    for (QImage* image : {&whole, &parts}) {
      image->fill(Qt::white);
      QPainter painter(image);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(20, 40, 200));
      painter.translate(300.3, 700.6);
      if (image == &whole) {
        painter.drawPath(font.PixelOutline(c.text, c.height, c.angle));
      } else {
        const std::vector<QPainterPath>& pieces = font.PixelOutlineParts(c.text, c.height, c.angle);
        split += pieces.size() > 1;
        for (const QPainterPath& piece : pieces) painter.drawPath(piece);
      }
    }
    EXPECT_FALSE(Ink(whole).isEmpty());
    EXPECT_TRUE(whole == parts);
  }
  EXPECT_GE(split, 4u);  // most of them drawn in parts
}

TEST(PlotRender, ALongTitleWrapsToThePictureAndTheDrawingMakesRoomForIt) {
  Scene2D s(&PlotFont::Instance());
  s.SetDrawStyle(0xC0C0C0, 0, 0, false);
  s.AddRectangle(0, 0, 100, 100);
  const std::string title = "Spundwand (einmal verankert, teilweise eingespannt)";
  s.SetTitle(title, 36, 25);
  const int width = 400;
  const QImage image = RenderImage2D(s, width, 400);
  // Every line fits between the margins, and all words are there in order.
  const std::vector<std::string> lines = TitleLines(s.GetTitle(), PlotFont::Instance(), width - 16.0, 1.0);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(PlotFont::Instance().Advance(line) * TitlePixels(s.GetTitle(), 1.0), width - 16.0) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, title);
  // Black is the title's alone: it keeps off the sides and ends above the
  // drawing.
  QImage black = image;
  for (int y = 0; y < black.height(); ++y)
    for (int x = 0; x < black.width(); ++x)
      if (qGray(black.pixel(x, y)) > 100) black.setPixel(x, y, qRgb(255, 255, 255));
  const QRect ink = Ink(black);
  EXPECT_GT(ink.left(), 0);
  EXPECT_LT(ink.right(), width - 1);
  const QRectF pixels(0, 0, width, 400);
  const double top = SceneTransform(s, pixels).ToPixel({0, 100}).y;
  EXPECT_GT(top, ink.bottom());
  // A title that fits keeps its one line.
  EXPECT_EQ(TitleLines(s.GetTitle(), PlotFont::Instance(), 5000, 1.0), std::vector<std::string>{title});
  EXPECT_TRUE(TitleLines(Title{" ", 36, 25}, PlotFont::Instance(), 100, 1.0).empty());
}

namespace {

// A plate, turned in space, for the 3D pictures.
void AddPlate(Scene3D& s) {
  s.SetDrawStyle(0x1E5584, true, "", 0, 0);
  const float xyz[12] = {0, 0, 0, 10, 0, 0, 10, 10, -5, 0, 10, -5};
  s.AddPolygon(4, xyz, true);
}

}  // namespace

// The widgets paint what the picture functions draw; they keep the picture
// they painted while nothing it shows changed, and after any change show
// the scene as it is now.
TEST(PlotWidgets, WidgetsPaintTheWindowLessPicturesByteForByteAfterEveryChange) {
  Scene2D s2(&PlotFont::Instance());
  s2.SetElementId(4, 2);
  s2.SetDrawStyle(0x876E3A, 0, 0, true);
  const double xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, -30, -30};
  s2.AddPolygon(4, xs, ys);
  s2.AddText(0, 2, 0, 2, "Spundwand");
  s2.SetTitle("Titel", 36, 25);
  Canvas2DWidget w2(&s2, nullptr);
  w2.resize(320, 240);
  const auto shown2 = [&] { return w2.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage first = shown2();
  EXPECT_EQ(first, RenderImage2D(s2, 320, 240));
  EXPECT_EQ(shown2(), first);
  struct Change2D {
    const char* what;
    void (*change)(Scene2D&, Canvas2DWidget&);
  } changes2D[] = {
      {"restyled", [](Scene2D& s, Canvas2DWidget&) { s.SetElementStyle(4, 0x0000FF, 1, 0); }},
      {"a text", [](Scene2D& s, Canvas2DWidget&) { s.AddText(0, -12, 0, 2, "6.00 m"); }},
      {"another title", [](Scene2D& s, Canvas2DWidget&) { s.SetTitle("Spundwand", 36, 25); }},
      {"another window", [](Scene2D& s, Canvas2DWidget&) { s.SetViewWindow(-20, -40, 30, 10); }},
      {"resized", [](Scene2D&, Canvas2DWidget& w) { w.resize(300, 260); }},
  };
  for (const Change2D& c : changes2D) {
    c.change(s2, w2);
    EXPECT_EQ(shown2(), RenderImage2D(s2, w2.width(), w2.height())) << c.what;
  }
  EXPECT_NE(shown2().copy(0, 0, 300, 240), first.copy(0, 0, 300, 240));

  Scene3D s3;
  AddPlate(s3);
  Canvas3DWidget w3(&s3, nullptr);
  w3.resize(300, 200);
  const auto shown3 = [&] { return w3.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  EXPECT_EQ(shown3(), RenderImage3D(s3, 300, 200));
  struct Change3D {
    const char* what;
    void (*change)(Scene3D&);
  } changes3D[] = {
      {"turned", [](Scene3D& s) { s.GetCamera().yaw += 30.f; }},
      {"another ground", [](Scene3D& s) { s.SetBackColor(0x202020); }},
      {"a line", [](Scene3D& s) {
         const float line[6] = {0, 0, 0, 10, 10, -5};
         s.AddPolyline(2, line);
       }},
  };
  for (const Change3D& c : changes3D) {
    c.change(s3);
    EXPECT_EQ(shown3(), RenderImage3D(s3, 300, 200)) << c.what;
  }
}

namespace {
class Recorder : public CanvasListener {
 public:
  void OnElementClicked(int id, double, double) override { clicked.push_back(id); }
  void OnElementDragged(double dx, double dy) override { dragged.push_back({dx, dy}); }
  void OnMenuCommand(int command) override { commands.push_back(command); }
  std::vector<int> clicked, commands;
  std::vector<std::pair<double, double>> dragged;
};
}  // namespace

TEST(PlotWidgets, ClickPicksAndDragReportsWorldUnits) {
  Scene2D s(&PlotFont::Instance());
  s.SetDrawStyle(0, 0, 3, true);
  s.SetElementId(5, 3);
  s.AddLine(0, 0, 100, 0);
  s.SetElementId(0, 0);
  s.AddLine(0, -50, 100, 50);  // extents
  Canvas2DWidget w(&s, nullptr);
  Recorder r;
  w.SetListener(&r);
  w.resize(400, 400);
  const ViewTransform t = w.CurrentTransform();
  const Pt on = t.ToPixel({50, 0});
  const QPoint at(static_cast<int>(on.x), static_cast<int>(on.y));
  QTest::mousePress(&w, Qt::LeftButton, {}, at);
  QTest::mouseMove(&w, at + QPoint(40, 0));
  QTest::mouseRelease(&w, Qt::LeftButton, {}, at + QPoint(40, 0));
  ASSERT_EQ(r.clicked, std::vector<int>{5});
  ASSERT_EQ(r.dragged.size(), 1u);
  EXPECT_NEAR(r.dragged[0].first, 40 / t.scale, 1e-9);
  EXPECT_NEAR(r.dragged[0].second, 0, 1e-9);
  const Pt off = t.ToPixel({50, 30});
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(static_cast<int>(off.x), static_cast<int>(off.y)));
  EXPECT_EQ(r.clicked.size(), 1u);
}

TEST(PlotWidgets, MenuEntriesBecomeSubmenusSeparatorsAndTicks) {
  QMenu menu;
  BuildMenu(menu, {{"Bemaßung zeichnen", 30, true, true},
                   {"Schriftgröße (125%)\\(+) erhöhen", 40, true, false},
                   {"Schriftgröße (125%)\\zurücksetzen", 50, true, false},
                   {"-------", 2048, false, false},
                   {"Erdreich skizzieren", 160, true, false}});
  const auto actions = menu.actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[0]->isChecked());
  ASSERT_NE(actions[1]->menu(), nullptr);
  EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Schriftgröße (125%)"));
  EXPECT_EQ(actions[1]->menu()->actions().size(), 2);
  EXPECT_EQ(actions[1]->menu()->actions()[1]->data().toInt(), 50);
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_FALSE(actions[3]->isChecked());
}

TEST(PlotPictures, PicturesAreWrittenByExtensionAndAnUnwritableFolderFails) {
  namespace fs = std::filesystem;
  Scene2D s(&PlotFont::Instance());
  s.AddLine(0, 0, 10, 10);
  const fs::path dir = pile::test::TempBase();
  for (const char* name : {"a.png", "a.bmp", "a.svg"}) EXPECT_TRUE(SavePicture2D(s, (dir / name).string(), 200, 100));
  EXPECT_EQ(pile::test::ReadFile(dir / "a.png").substr(1, 3), "PNG");
  EXPECT_EQ(pile::test::ReadFile(dir / "a.bmp").substr(0, 2), "BM");
  EXPECT_NE(pile::test::ReadFile(dir / "a.svg").find("<svg"), std::string::npos);
  std::string error;
  EXPECT_FALSE(SavePicture2D(s, (dir / "missing" / "a.png").string(), 200, 100, &error));
  EXPECT_FALSE(error.empty());
  Scene3D s3;
  EXPECT_TRUE(SavePicture3D(s3, (dir / "b.png").string(), 50, 40));
}

namespace {

// A drawing with a title, texts and lines of both widths.
Scene2D TitledDrawing() {
  Scene2D s(&PlotFont::Instance());
  s.SetTitle("Spundwand (einmal verankert, frei aufgelagert)", 36, 25);
  s.SetDrawStyle(0x876E3A, 1, 0, false);
  const double xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, -30, -30};
  s.AddPolygon(4, xs, ys);
  s.SetDrawStyle(0, 0, 3, false);
  s.AddLine(-40, 5, 60, -45);
  s.AddText(12, -10, 0, 3, "6.00 m");
  return s;
}

QImage Decoded(const std::string& png) {
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// A picture for print drawn with fewer pixels than it is laid out for shows
// what the large picture shows: its title, margins and drawing in the same
// places of the picture, not a title grown against the drawing.
TEST(PlotPictures, APictureDrawnSmallerThanItsLayoutLooksAsTheLargeOne) {
  const Scene2D s = TitledDrawing();
  const QImage large = RenderImage2D(s, 2000, 1000);
  const QImage small = Decoded(PngPicture2D(s, 2000, 1000, 0.63));
  ASSERT_EQ(small.size(), QSize(1260, 630));
  const QRect a = Ink(large), b = Ink(small);
  EXPECT_NEAR(b.left(), a.left() * 0.63, 2.0);
  EXPECT_NEAR(b.right(), a.right() * 0.63, 2.0);
  EXPECT_NEAR(b.top(), a.top() * 0.63, 2.0);
  EXPECT_NEAR(b.bottom(), a.bottom() * 0.63, 2.0);
  // The title's rows: from the top of the ink down to the first white row.
  const auto titleBottom = [](const QImage& image, int top) {
    int y = top;
    while (y < image.height() && !Ink(image.copy(0, y, image.width(), 1)).isEmpty()) ++y;
    return y;
  };
  EXPECT_NEAR(titleBottom(small, b.top()), titleBottom(large, a.top()) * 0.63, 2.0);
}

// Pictures drawn in a row (each encoded while the next is drawn) are each
// the scene as drawn alone, in their order, a kept one among them; a
// scene may go once it is added.
TEST(PlotPictures, PicturesInARowAreEachTheirScene) {
  const auto scene = [](int i) {
    Scene2D s = TitledDrawing();
    s.AddText(-30, -30 + 5 * i, 0, 3, std::to_string(i) + ".50 m");
    return s;
  };
  const std::string kept = PngPicture2D(scene(2), 400, 300);
  std::vector<std::string> pngs;
  {
    PictureRow row;  // holds the picture memory while it lives
    for (int i = 0; i < 5; ++i) row.Add(scene(i), 380 + 10 * i, 300);
    pngs = row.Finish();
  }
  ASSERT_EQ(pngs.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Decoded(pngs[static_cast<size_t>(i)]), RenderImage2D(scene(i), 380 + 10 * i, 300)) << i;
  EXPECT_EQ(pngs[2], kept);
  EXPECT_TRUE(PictureRow().Finish().empty());
  // A picture larger than the memory holds is drawn once the picture
  // before it is encoded: the memory is mapped anew.
  {
    PictureRow row;
    row.Add(scene(7), 1500, 1200);
    row.Add(scene(8), 1700, 1300);
    pngs = row.Finish();
  }
  ASSERT_EQ(pngs.size(), 2u);
  EXPECT_EQ(Decoded(pngs[0]), RenderImage2D(scene(7), 1500, 1200));
  EXPECT_EQ(Decoded(pngs[1]), RenderImage2D(scene(8), 1700, 1300));
}

// Pictures of unchanged scenes are kept; a picture of a changed scene is
// always the scene as it is now.
TEST(PlotPictures, APictureOfAChangedSceneShowsTheChange) {
  Scene2D s = TitledDrawing();
  EXPECT_EQ(Decoded(PngPicture2D(s, 400, 300)), RenderImage2D(s, 400, 300));
  EXPECT_EQ(PngPicture2D(TitledDrawing(), 400, 300), PngPicture2D(s, 400, 300));
  struct Change2D {
    const char* what;
    void (*change)(Scene2D&);
    int width, height;
  } changes2D[] = {
      {"restyled", [](Scene2D& x) { x.SetElementStyle(0, 0x0000FF, 1, 3); }, 400, 300},
      {"a text", [](Scene2D& x) { x.AddText(-30, -30, 0, 3, "2.50 m"); }, 400, 300},
      {"another title", [](Scene2D& x) { x.SetTitle("Spundwand", 36, 25); }, 400, 300},
      {"another window", [](Scene2D& x) { x.SetViewWindow(-20, -40, 30, 10); }, 400, 300},
      {"another size", [](Scene2D&) {}, 300, 300},
  };
  for (const Change2D& c : changes2D) {
    c.change(s);
    EXPECT_EQ(Decoded(PngPicture2D(s, c.width, c.height)), RenderImage2D(s, c.width, c.height)) << c.what;
  }

  Scene3D s3;
  AddPlate(s3);
  EXPECT_EQ(Decoded(PngPicture3D(s3, 300, 200)), RenderImage3D(s3, 300, 200));
  s3.GetCamera().pitch = -40.f;
  EXPECT_EQ(Decoded(PngPicture3D(s3, 300, 200)), RenderImage3D(s3, 300, 200)) << "turned";
  s3.SetBackColor(0x202020);
  EXPECT_EQ(Decoded(PngPicture3D(s3, 300, 200)), RenderImage3D(s3, 300, 200)) << "another ground";
}

namespace {

struct Text3D {
  const char* text;
  float y;  // in text heights
};

// Texts one unit high in front of a frame that fixes the view, pictured.
QImage TextsPicture(const std::vector<Text3D>& texts) {
  Scene3D s;
  s.SetDrawStyle(0x804040, false, "", 16, 1.f);
  const float frame[6] = {-8, -8, 0, 8, 8, 0};
  s.AddPolyline(2, frame);
  for (const Text3D& t : texts) {
    const float at[3] = {0.f, t.y, 0.f};
    s.AddText(at, t.text);
  }
  return RenderImage3D(s, 400, 300);
}

}  // namespace

TEST(PlotPictures, ALabelWrittenOverAnEarlierOneIsLeftOut) {
  struct Case {
    std::vector<Text3D> texts;
    std::vector<Text3D> written;
  };
  const Case cases[] = {
      {{{"1.00 m", 0.f}, {"2.00 m", 0.f}}, {{"1.00 m", 0.f}}},
      {{{"1.00 m", 0.f}, {"2.00 m", 0.4f}, {"3.00 m", 0.8f}}, {{"1.00 m", 0.f}}},
      {{{"1.00 m", 0.f}, {"2.00 m", 0.4f}, {"3.00 m", 1.2f}}, {{"1.00 m", 0.f}, {"3.00 m", 1.2f}}},
      {{{" ", 0.f}, {"2.00 m", 0.f}}, {{"2.00 m", 0.f}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextsPicture(c.texts), TextsPicture(c.written)) << c.texts.size();
  // Texts apart are all written.
  EXPECT_NE(TextsPicture({{"1.00 m", 0.f}, {"2.00 m", 1.2f}}), TextsPicture({{"1.00 m", 0.f}}));
}

TEST(PlotPictures, WrittenLabelsMeetNoneAndLeaveOutWhatIsOffThePicture) {
  std::vector<ScreenLabel> labels;
  for (int i = 0; i < 1000; ++i) labels.push_back({100.0 + (i % 7), 20.0 + 0.3 * i, 12.0, 0, "1.00 m"});
  labels.push_back({-500.0, 50.0, 12.0, 0, "fern"});
  labels.push_back({NAN, 50.0, 12.0, 0, "nan"});
  const std::vector<ScreenLabel> written = WrittenLabels(labels, 400, 300);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.front().y, 20.0);
  EXPECT_LT(written.size(), 50u);
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_NE(written[i].text, "fern");
    EXPECT_NE(written[i].text, "nan");
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(LabelBox(written[i]).intersects(LabelBox(written[j]))) << i << " " << j;
  }
}
