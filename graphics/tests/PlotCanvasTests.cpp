// The graph-control wrappers: calls they cannot honour do nothing, a
// restyled element shows at once, sizes and pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <limits>

#include "platform/plot/PlotRender.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "graphics/tests/SketchTestSupport.h"
#include "testsupport/TestSupport.h"

TEST(PlotCanvas, CallsItCannotHonourDoNothing) {
  CPlotCanvas2D c2;
  c2.DrawPolygon(5, nullptr, nullptr);
  c2.DrawPolygon(-3, nullptr, nullptr);
  c2.GetWorldExtents(nullptr, nullptr, nullptr, nullptr);
  c2.DrawText(0, 0, 0, std::numeric_limits<double>::infinity(), "x");
  c2.SetViewWindow(NAN, 0, 1, 1);
  EXPECT_TRUE(c2.Scene().Elements().empty());
  EXPECT_FALSE(c2.SavePicture("", 10, 10));
  EXPECT_FALSE(c2.Create("", "", 0, 0, 0, 10, 10, nullptr, 1) && c2.Create("", "", 0, 0, 0, 10, 10, nullptr, 1));

  CPlotCanvas3D c3;
  const float p[3] = {0, 0, 0};
  c3.DrawPolyline(3, nullptr);
  EXPECT_TRUE(c3.DrawPolygon(4, nullptr, 1));
  EXPECT_EQ(c3.DefineContour(2, nullptr), 0);
  c3.DrawExtrusion(nullptr, p, 1, 1, 0);
  c3.DrawDimension(p, nullptr, p, p, "x");
  c3.DrawValueDiagram(-1, p, p, 1, p, "");
  c3.DrawQuad(p, p, nullptr, p, 1);
  c3.GetViewState(nullptr);
  c3.SetViewState(nullptr, 8);
  EXPECT_TRUE(c3.Scene().Elements().empty());
  EXPECT_GE(c3.GetViewStateSize(), 1);
}

TEST(PlotCanvas, ARestyledElementShowsAtOnceAndAHiddenWidgetKeepsItsSize) {
  CPlotCanvas2D c;
  ASSERT_TRUE(c.Create("", "", 0, 0, 0, 200, 100, nullptr, 21008));
  c.SetDrawStyle(0, 1, 3, 1);
  c.SetElementId(4, 2);
  c.DrawLine(0, 0, 10, 0);
  c.SetElementId(0, 0);
  c.DrawLine(0, -5, 10, 5);
  auto red = [&] {
    const QImage image = c.GetWidget()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qRed(image.pixel(x, y)) > 150 && qBlue(image.pixel(x, y)) < 100;
    return n;
  };
  EXPECT_EQ(red(), 0);
  c.SetElementStyle(4, 0x0000FF, 1, 3);
  EXPECT_GT(red(), 50);
  int w = 0, h = 0;
  c.GetWidget()->resize(0, 0);
  c.GetClientSize(&w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  // The picture of the 2D canvas for the report: its aspect, 1260 pixels
  // wide (16 cm at 200 dpi, no more than print needs).
  const std::string file = (pile::test::TempBase() / "c.png").string();
  ASSERT_TRUE(c.SaveAsMetafile(file));
  EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(1260, 630));

  // The 3D view's picture for the report: the window's aspect, 1260 pixels
  // wide, not the window's 680 × 512.
  CPlotCanvas3D view;
  ASSERT_TRUE(view.Create("", "", 0, 0, 0, 680, 512, nullptr, 21009));
  const std::string picture = (pile::test::TempBase() / "v.png").string();
  ASSERT_TRUE(view.SaveAsBitmap(picture));
  EXPECT_EQ(QImage(QString::fromStdString(picture)).size(), QSize(1260, 949));
}
