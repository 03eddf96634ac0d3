// The drawing toolkit without a graph control.
#include <gtest/gtest.h>

#include "SketchPainter.h"

TEST(SketchPainter, InitStylesResetsBothStyles) {
  CSketchPainter painter;
  painter.m_Style.m_nColor = 0xFFFFFF;
  painter.m_Style.m_nLineType = 4;
  painter.m_SavedStyle.m_fTextHeight = 7.5f;
  painter.m_SavedStyle.m_nFillType = 0;
  painter.InitStyles();
  for (const SketchStyle* s : {&painter.m_Style, &painter.m_SavedStyle}) {
    EXPECT_EQ(s->m_nColor, 0);
    EXPECT_EQ(s->m_nLineType, 0);
    EXPECT_EQ(s->m_nFillType, 3);
    EXPECT_EQ(s->m_fTextHeight, 1.0f);
    EXPECT_EQ(s->m_nFontSize, 16);
    EXPECT_EQ(s->m_nSelectColor, 0xC04040);
    EXPECT_EQ(s->m_nHighlightColor, 0x4040C0);
    EXPECT_STREQ(s->m_pszFontName, "Arial");
  }
}

TEST(SketchPainter, BeginSketchWithoutWindowReturnsZeroAndLeavesEverything) {
  CSketchPainter painter;
  painter.InitStyles();
  double out = 42.0;
  EXPECT_EQ(painter.BeginSketch(nullptr, XY{0, 0}, XY{10, 5}, 4.0, &out, true, true), 0.0);
  EXPECT_EQ(out, 42.0);
  EXPECT_EQ(painter.m_Style.m_nColor, 0);
  EXPECT_EQ(painter.m_Style.m_fTextHeight, 1.0f);
  EXPECT_EQ(painter.BeginSketch(nullptr, XY{0, 0}, XY{10, 5}, 4.0, nullptr, false, false), 0.0);
}

TEST(SketchPainter, TextHeightForBoxWithoutWindowIsZero) {
  EXPECT_EQ(TextHeightForBox(nullptr, 10.0, 5.0, 4.0), 0.0);
}
