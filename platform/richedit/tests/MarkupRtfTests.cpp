// The rich-text cells' mark-up: every translation rule, their order, and the
// whole RTF document of a cell character for character.
#include <gtest/gtest.h>

#include <string>

#include "platform/richedit/MarkupRtf.h"

using richedit::BuildMarkupRtf;
using richedit::TranslateMarkup;

// Closing and longer words start with the letters of shorter ones, so \default must not be taken
// out of \default0, \defaultfont or \defaultsize. The one space after an opening \sub or \super
// stays ahead of the added size, so text needs a second space to end \fs20: "h\sub  ts" gives
// "\fs20 ts". Colour words skip \cf2, the entry that holds the background.
TEST(MarkupRtf, EveryRuleInItsOrder) {
  struct Case {
    const char* markup;
    const char* rtf;
  } cases[] = {
      {R"(x\super 2)", R"(x\super \fs202)"},  // a digit after the space joins the size
      {R"(h\sub  ts)", R"(h\sub \fs20 ts)"},
      {R"(a\sub b\sub0 c)", R"(a\sub \fs20b\nosupersub\fs16 c)"},
      {R"(a\super b\super0)", R"(a\super \fs20b\nosupersub\fs0)"},
      {R"(\nosupersub x)", R"(\nosupersub\fs16 x)"},
      {R"(\default a\default0)", R"(\f0 a\f0)"},
      {R"(\defaultfont a\defaultfont0)", R"(\f0 a\f0)"},
      {R"(\arial a\arial0)", R"(\f1 a\f0)"},
      {R"(\symbol a\symbol0)", R"(\f2 a\f0)"},
      {R"(\times a\times0)", R"(\f3 a\f0)"},
      {R"(\greek a\greek0)", R"(\f2 a\f0)"},
      {R"(\fs0 a\defaultsize b)", R"(\fs16 a\fs16 b)"},
      {R"(\cfdefault\cfblack\cfwhite\cfred\cfgreen\cfblue x)", R"(\cf1\cf3\cf4\cf5\cf6\cf7 x)"},
      {R"(\symbol a\symbol0\sub  w)", R"(\f2 a\f0\sub \fs20 w)"},
      {R"(\b fett\b0 \unknown x)", R"(\b fett\b0 \unknown x)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateMarkup(c.markup), c.rtf) << c.markup;
}

TEST(MarkupRtf, ATranslationIsNotTranslatedAgain) {
  // Translating what was already translated would add a size word after
  // every switch, which is why cells keep their mark-up.
  const std::string markup = R"(\sigma\sub  x\sub0 )";
  const std::string once = TranslateMarkup(markup);
  // The first pass leaves "\sub " in its result, so a second pass finds it again and writes \fs20
  // twice.
  EXPECT_NE(TranslateMarkup(once), once);
  // Equal arguments must give equal documents, so no state may carry over from one build to the
  // next.
  EXPECT_EQ(BuildMarkupRtf(markup, "Arial", 0, 0, 0), BuildMarkupRtf(markup, "Arial", 0, 0, 0));
}

TEST(MarkupRtf, TheWholeDocument) {
  // Text colour RGB(153, 102, 51); the default-colour marker as background.
  const std::string rtf = BuildMarkupRtf(R"(\symbol a\symbol0\sub  w)", "", 0x00336699, 0xFF000000, 1);
  // The low byte of a colour is red: 0x00336699 gives 0x99 = 153, 0x66 = 102, 0x33 = 51. The empty
  // face becomes Tahoma, the marker becomes white as entry 2, and format 1 becomes \qc.
  const std::string want =
      R"({\rtf1\ansi\deff0\deftab720{\fonttbl{\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304}Tahoma;})"
      R"({\f1\fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;})"
      R"({\f2\froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;})"
      R"({\f3\fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Times New Roman;}})"
      R"({\colortbl;\red153\green102\blue51;\red255\green255\blue255;\red0\green0\blue0;)"
      R"(\red255\green255\blue255;\red255\green0\blue0;\red0\green255\blue0;\red0\green0\blue255;})"
      R"(\deflang1033\pard\tx360\tx720\tx1080\tx1440\tx1800\tx2160\tx2520\tx2880\tx3240\tx3600)"
      R"(\tx3960\tx4320\tx4680\tx5040\tx5400\tx5760\tx6120\tx6480\plain\f0\fs16\cf1\cb2\qc )"
      R"(\f2 a\f0\sub \fs20 w\par })";
  EXPECT_EQ(rtf, want);
}

// Any of the high bytes tried here, 0x80 and 0x01 too, turns the background white instead of the
// black of its low bytes.
TEST(MarkupRtf, FaceColoursAndAlignment) {
  struct Case {
    const char* face;
    unsigned back;
    unsigned format;
    const char* wantFace;
    const char* wantBack;
    const char* wantAlign;
  } cases[] = {
      {"DejaVu Sans", 0x00C0FFEE, 0, "}DejaVu Sans;}", R"(;\red238\green255\blue192;)", R"(\cb2\ql )"},
      {"", 0x80000000, 2, "}Tahoma;}", R"(;\red255\green255\blue255;)", R"(\cb2\qr )"},
      {"Arial", 0x01000000, 1, "}Arial;}{\\f1", R"(;\red255\green255\blue255;)", R"(\cb2\qc )"},
  };
  for (const Case& c : cases) {
    const std::string rtf = BuildMarkupRtf("x", c.face, 0, c.back, c.format);
    // Arial is also the fixed font \f1, so its case includes the start of the \f1 group to match
    // only \f0.
    EXPECT_NE(rtf.find(c.wantFace), std::string::npos) << c.face;
    EXPECT_NE(rtf.find(std::string(R"(\colortbl;\red0\green0\blue0)") + c.wantBack), std::string::npos) << c.back;
    // The alignment word must stand directly before the text.
    EXPECT_NE(rtf.find(std::string(c.wantAlign) + "x\\par }"), std::string::npos) << c.format;
  }
  EXPECT_EQ(richedit::MarkupBackColor(0x00FFFFFE), 0x00FFFFFEu);
  EXPECT_EQ(richedit::MarkupBackColor(0xFF000000), 0x00FFFFFFu);
}
