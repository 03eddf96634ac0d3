// Pictures of every sketch of the example and of the presets, for review.
#include <gtest/gtest.h>

#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "graphics/tests/SketchTestSupport.h"

using namespace pile::test;

TEST(Pictures, SketchesOfTheExampleAndThePresets) {
  for (const auto& [name, file] : BundledPositions()) {
    LoadedPosition p(file);
    p.data.DrawSystem2D(0);
    EXPECT_EQ(p.canvas2D.Scene().RefusedCount(), 0) << name;
    EXPECT_TRUE(p.canvas2D.SavePicture(PicturePath(name + "-2d.png").string(), 1280, 900)) << name;
    EXPECT_TRUE(p.canvas2D.SavePicture(PicturePath(name + "-2d.svg").string(), 1280, 900)) << name;
    CPlotCanvas2D anchor;
    p.data.DrawAnchor(&anchor);
    EXPECT_TRUE(anchor.SavePicture(PicturePath(name + "-anchor.png").string(), 800, 600)) << name;
    p.data.DrawSystem3D(0);
    EXPECT_EQ(p.canvas3D.Scene().RefusedCount(), 0) << name;
    EXPECT_TRUE(p.canvas3D.SavePicture(PicturePath(name + "-3d.png").string(), 1280, 900)) << name;
  }
}
