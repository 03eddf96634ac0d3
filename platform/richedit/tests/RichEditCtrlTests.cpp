// The rich edit control off screen: content in and out as RTF, positions
// and selections, character and paragraph formats with their mixed masks,
// search, zoom, keys and the clipboard.
#include "platform/richedit/RichEditCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <string>

#include "platform/richedit/RichTextStore.h"
#include "platform/rtfkit/RtfDocument.h"
#include "testsupport/TestSupport.h"

using namespace richedit;

namespace {

// Reads the RTF samples of the sibling rtfkit tests, so changing one of those files also changes
// what the tests here stream in.
std::string Fixture(const char* name) {
  return pile::test::ReadFile(pile::test::SourceDir() / ".." / "rtfkit" / "tests" / "fixtures" / name);
}

// An RTF opening left without its closing brace: each test appends its text and "\\par}". \fs20 is
// 10 points, read back below as a yHeight of 200, and \cf1 would be red 7, green 13, blue 255. The
// blank at the end closes \fs20 and is not part of the text.
const char* kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
                    "{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\f0\\fs20 ";

// Gives the selection as one pair, so that a failed comparison covers both ends at once.
std::pair<long, long> Sel(const RichEditCtrl& e) {
  long s, t;
  e.ExGetSel(s, t);
  return {s, t};
}

// Cuts off everything up to and including the marker, which is 14 characters long, so that
// expectations need not repeat the font and colour tables. Without the marker the whole text comes
// back and the comparison shows it.
std::string Body(const std::string& rtf) {
  const auto at = rtf.find("\\viewkind4\\uc1");
  return at == std::string::npos ? rtf : rtf.substr(at + 14);
}

// Counts the calls the control makes to its owner; the wheel and mouse arguments are dropped.
struct Recorder : Owner {
  int selChanges = 0, wheels = 0, rights = 0;
  void OnSelChange() override { ++selChanges; }
  void OnCtrlWheel(int) override { ++wheels; }
  void OnRightButton(QPoint) override { ++rights; }
};

}  // namespace

TEST(RichEditCtrl, SelectingToTheEndTakesTheLastParagraphMark) {
  RichEditCtrl e;
  e.ExSetSel(0, -1);
  // Even an empty control has one paragraph mark, so "everything" is 0 to 1; with "x" in it the
  // end moves to 2.
  EXPECT_EQ(Sel(e), (std::pair<long, long>{0, 1}));
  e.SetTextEx("x");
  e.ExSetSel(0, -1);
  EXPECT_EQ(Sel(e), (std::pair<long, long>{0, 2}));
  e.ExSetSel(0, 1);
  EXPECT_EQ(Sel(e), (std::pair<long, long>{0, 1}));
  e.ExSetSel(-1, 0);  // start -1: the caret goes to the end
  EXPECT_EQ(Sel(e), (std::pair<long, long>{1, 1}));
}

TEST(RichEditCtrl, StreamOutNeverFails) {
  RichEditCtrl e;
  const std::string empty = e.StreamOut(false);
  EXPECT_EQ(empty.substr(0, 6), "{\\rtf1");
  // No text still means one paragraph, so a reader of the output finds a complete document.
  EXPECT_EQ(Body(empty), "\\pard\\par\r\n}");
  e.SetTextEx("abc");
  e.ExSetSel(1, 1);
  EXPECT_EQ(Body(e.StreamOut(true)), "}");  // an empty selection: header and brace
  e.ExSetSel(1, 2);
  // Only "b" is selected, without a paragraph mark, yet the output closes it with \par.
  EXPECT_NE(e.StreamOut(true).find(" b\\par\r\n}"), std::string::npos) << e.StreamOut(true);
}

// The fixture itself is not compared with the output, since writing may put it in another form;
// what must hold is that a second pass changes nothing.
TEST(RichEditCtrl, StreamInAndOutAreStable) {
  RichEditCtrl e;
  e.StreamIn(Fixture("old_report.rtf"), false);
  const std::string once = e.StreamOut(false);
  e.StreamIn(once, false);
  EXPECT_EQ(e.StreamOut(false), once);
  EXPECT_EQ(e.textCursor().position(), 0);
  // The trailing zero of the report buffer and what follows are ignored.
  e.StreamIn(once + std::string("\0garbage", 8), false);
  // The length 8 takes in the zero byte and the seven letters after it; without it the literal
  // would end at the zero and nothing would be tested.
  EXPECT_EQ(e.StreamOut(false), once);
}

TEST(RichEditCtrl, StreamInOverASelectionLeavesTheCaretAtItsStart) {
  RichEditCtrl e;
  e.SetTextEx("abcd");
  e.ExSetSel(1, 3);
  // Replaces "bc". The final \par of the inserted RTF does not split the line: "d" stays in the
  // same paragraph.
  e.StreamIn(std::string(kHead) + "$FC2$x$FC0$\\par}", true);
  EXPECT_EQ(e.toPlainText(), "a$FC2$x$FC0$d");
  EXPECT_EQ(Sel(e), (std::pair<long, long>{1, 1}));
  // SetTextEx with RTF leaves it after the insertion.
  e.ExSetSel(0, 0);
  e.SetTextEx(std::string(kHead) + "Z\\par}");
  // The caret was at 0 and one character came in, so it stands at 1, whereas StreamIn above stayed
  // at the start of the insertion.
  EXPECT_EQ(Sel(e), (std::pair<long, long>{1, 1}));
  EXPECT_EQ(e.toPlainText(), "Za$FC2$x$FC0$d");
}

TEST(RichEditCtrl, PlainTextTakesTheFormatOfTheFirstSelectedCharacter) {
  RichEditCtrl e;
  e.StreamIn(std::string(kHead) + "a $SYMBOL_D$ b\\par}", false);
  // The placeholder has 10 characters and starts after "a ", hence 2 to 12.
  e.ExSetSel(2, 12);
  CharFormat2 sym;
  sym.dwMask = CFM_FACE;
  sym.szFaceName = "Symbol";
  e.SetCharFormat(sym, SCF_SELECTION);
  e.SetTextEx("\xc3\x86");  // code 198 of the Symbol font: the diameter sign
  EXPECT_EQ(e.toPlainText(), QString::fromUtf8("a ∅ b"));
  EXPECT_EQ(Sel(e), (std::pair<long, long>{3, 3}));  // inserting n characters moves on by n
  // The byte c6 is 198 again, written in font 1. Of the two blanks after \f0 the first ends the
  // control word and the second is text.
  EXPECT_NE(e.StreamOut(false).find("a \\f1\\'c6\\f0  b"), std::string::npos) << e.StreamOut(false);
  EXPECT_EQ(e.GetText(), "a \xc3\x86 b");  // the window text holds the font's codes
}

TEST(RichEditCtrl, CharacterFormatsWithMixedMasks) {
  RichEditCtrl e;
  e.StreamIn(std::string(kHead) + "\\b fett\\b0  normal\\par}", false);
  CharFormat2 cf;
  e.ExSetSel(0, 4);
  // With false the format of the selection is read, with true the default format (further down).
  // The mask that comes back tells which attributes are the same throughout.
  e.GetCharFormat(cf, false);
  EXPECT_TRUE(cf.dwMask & CFM_BOLD);
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  EXPECT_EQ(cf.yHeight, 200);
  EXPECT_EQ(cf.szFaceName, "Arial");
  // "fett nor": four bold characters and four plain ones, all of one size. The same cf is passed
  // again, so the bold bit left from the last call must be cleared.
  e.ExSetSel(0, 8);
  e.GetCharFormat(cf, false);
  EXPECT_FALSE(cf.dwMask & CFM_BOLD);  // mixed
  EXPECT_TRUE(cf.dwMask & CFM_SIZE);
  // Bold on the whole selection, a colour, a size.
  CharFormat2 set;
  set.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
  set.dwEffects = CFE_BOLD;
  // Blue is in the high byte and red in the low one: FF, 0D, 07 are the 255, 13, 7 of the colour
  // table in kHead.
  set.crTextColor = 0xFF0D07;  // the formula colour
  set.yHeight = 240;
  e.SetCharFormat(set, SCF_SELECTION);
  e.GetCharFormat(cf, false);
  EXPECT_TRUE(cf.dwMask & CFM_BOLD && cf.dwEffects & CFE_BOLD);
  EXPECT_EQ(cf.crTextColor, 0xFF0D07u);
  EXPECT_EQ(cf.yHeight, 240);
  // The change ends inside the word: "mal" goes back to 10 points, the default colour and no bold.
  EXPECT_NE(Body(e.StreamOut(false)).find("\\pard\\cf1\\b fett nor\\fs20\\cf0\\b0 mal\\par"), std::string::npos)
      << e.StreamOut(false);
  // The default format: the mask 0x60007 clears bold, italic, underline.
  CharFormat2 def;
  def.dwMask = 0x60007;
  // dwEffects is still zero here, so the masked effects are switched off. The next call names only
  // face and size and must leave them off.
  e.SetCharFormat(def, SCF_DEFAULT);
  def.dwMask = CFM_FACE | CFM_SIZE;
  def.szFaceName = "Arial";
  def.yHeight = 200;
  e.SetCharFormat(def, SCF_DEFAULT);
  e.GetCharFormat(cf, true);
  EXPECT_EQ(cf.szFaceName, "Arial");
  EXPECT_EQ(cf.yHeight, 200);
  EXPECT_FALSE(cf.dwEffects & CFE_BOLD);
}

// The character code stays and its meaning follows the font: "b" is shown as beta under Symbol but
// written as "b" in font 1. Going back to Arial must restore the letter, which also needs the
// selection to survive the first change.
TEST(RichEditCtrl, SymbolFaceChangesTheShownCharacters) {
  RichEditCtrl e;
  e.StreamIn(std::string(kHead) + "abc\\par}", false);
  e.ExSetSel(1, 2);
  CharFormat2 cf;
  cf.dwMask = CFM_FACE;
  cf.szFaceName = "Symbol";
  e.SetCharFormat(cf, SCF_SELECTION);
  EXPECT_EQ(e.toPlainText(), QString::fromUtf8("aβc"));
  EXPECT_NE(e.StreamOut(false).find("a\\f1 b\\f0 c"), std::string::npos);
  cf.szFaceName = "Arial";
  e.SetCharFormat(cf, SCF_SELECTION);
  EXPECT_EQ(e.toPlainText(), "abc");
}

TEST(RichEditCtrl, ParagraphFormats) {
  RichEditCtrl e;
  e.StreamIn(std::string(kHead) + "eins\\par zwei\\par drei\\par}", false);
  // "eins" and its mark take 0 to 4, so "zwei" starts at 5. Touching a paragraph is enough for it
  // to be formatted as a whole.
  e.ExSetSel(0, 6);  // "eins" and the start of "zwei"
  ParaFormat2 pf;
  pf.dwMask = PFM_ALIGNMENT | PFM_LINESPACING | PFM_NUMBERING | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB |
              PFM_NUMBERINGSTART | PFM_STARTINDENT | PFM_OFFSET;
  pf.wAlignment = PFA_RIGHT;
  pf.bLineSpacingRule = 1;
  // Under rule 1 the spacing counts in twentieths of a line: 30 is one and a half lines, written
  // below as \sl360\slmult1, where 240 is a single line.
  pf.dyLineSpacing = 30;
  pf.wNumbering = PFN_ARABIC;
  pf.wNumberingStyle = 0x200;
  pf.wNumberingTab = 567;
  pf.wNumberingStart = 1;
  pf.dxStartIndent = 300;
  // The offset is that of the following lines against the first: 300 + 600 gives \li900, and
  // \fi-600 takes the first line back to 300.
  pf.dxOffset = 600;
  e.SetParaFormat(pf);
  ParaFormat2 got;
  e.GetParaFormat(got);
  EXPECT_TRUE(got.dwMask & PFM_ALIGNMENT);
  EXPECT_EQ(got.wAlignment, PFA_RIGHT);
  EXPECT_EQ(got.bLineSpacingRule, 1);
  EXPECT_EQ(got.dyLineSpacing, 30);
  EXPECT_EQ(got.wNumbering, PFN_ARABIC);
  EXPECT_EQ(got.dxStartIndent, 300);
  EXPECT_EQ(got.dxOffset, 600);
  e.ExSetSel(0, 12);  // into "drei": the alignment is mixed now
  e.GetParaFormat(got);
  // An attribute that differs within the selection loses its mask bit, and its value then says
  // nothing.
  EXPECT_FALSE(got.dwMask & PFM_ALIGNMENT);
  const std::string out = Body(e.StreamOut(false));
  EXPECT_NE(out.find("\\pard\\qr\\fi-600\\li900\\sl360\\slmult1{\\*\\pn\\pnlvlbody\\pnindent567\\pnstart1\\pndec"),
            std::string::npos)
      << out;
  // Heading styles over whole paragraphs.
  long s = 6, t = 6;
  // Both ends are widened in place: from 6, inside "zwei", to its start at 5 and past its mark to
  // 10, where "drei" begins.
  e.ExpandToParagraphs(s, t);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(t, 10);
  // Style -2 is the first heading level; the paragraph before the range must keep level 0.
  e.SetRangeStyle(s, t, -2);
  EXPECT_EQ(e.document()->findBlock(6).blockFormat().headingLevel(), 1);
  EXPECT_EQ(e.document()->findBlock(0).blockFormat().headingLevel(), 0);
}

// The words start at 0, 5, 10 and 15. The whole-word case starts at 15 and finds nothing although
// "Wert" and "wert" stand earlier: the search does not wrap round.
TEST(RichEditCtrl, FindText) {
  RichEditCtrl e;
  e.SetTextEx("Wert wert WERT Werte");
  e.ExSetSel(0, 0);
  const struct {
    const char* text;
    bool matchCase, whole, forward;
    long from;          // the selection before
    long start, end;    // found; start -1: not found
  } cases[] = {
      {"wert", false, false, true, 0, 0, 4},      // any case, forward
      {"wert", false, false, true, 0, 0, 4},      // from the same start again ...
      {"WERT", true, false, true, 0, 10, 14},     // matching case
      {"wert", false, true, true, 15, -1, -1},    // whole words only: "Werte" is none
      {"Wert", true, false, false, 15, 0, 4},     // backward
      {"fehlt", false, false, true, 0, -1, -1},
  };
  for (const auto& c : cases) {
    // Each case sets its own caret, so no case depends on where the last search ended.
    e.ExSetSel(c.from, c.from);
    const bool found = e.FindText(c.text, c.matchCase, c.whole, c.forward);
    EXPECT_EQ(found, c.start >= 0) << c.text;
    if (found) {
      EXPECT_EQ(Sel(e), (std::pair<long, long>{c.start, c.end})) << c.text;
    }
  }
  // A selection that is the text itself: the next one.
  e.ExSetSel(0, 4);
  // With only a caret at 0 the match was 0 to 4; with that match already selected the search goes
  // on behind it, so repeated calls walk through the text.
  EXPECT_TRUE(e.FindText("wert"));
  EXPECT_EQ(Sel(e), (std::pair<long, long>{5, 9}));
}

TEST(RichEditCtrl, ZoomScalesTheLayout) {
  RichEditCtrl e;
  e.resize(800, 400);
  e.SetTargetLineWidth(9086);
  e.SetTextEx("Wandhöhe h = 5,50 m und Einbindetiefe t = 3,20 m");
  e.show();
  int num = 0, den = 0;
  e.GetZoom(num, den);
  // Compared as a percentage, so the test does not depend on which numerator and denominator the
  // control keeps.
  EXPECT_EQ(num * 100 / den, 100);
  const double width100 = e.document()->documentLayout()->documentSize().width();
  QTextCursor at(e.document());
  // Positions count characters, not UTF-8 bytes: 20 is the "u" of "und", although the "ö" before
  // it takes two bytes.
  at.setPosition(20);
  const QRect r100 = e.cursorRect(at);
  e.SetZoom(150, 100);
  e.GetZoom(num, den);
  EXPECT_EQ(num * 100 / den, 150);
  const double width150 = e.document()->documentLayout()->documentSize().width();
  EXPECT_NEAR(width150 / width100, 1.5, 0.01);
  const QRect r150 = e.cursorRect(at);
  // The margin of 4 does not grow with the zoom, so it is taken off both sides. The tolerance is
  // wider than for the width because caret rectangles are in whole pixels.
  EXPECT_NEAR((r150.x() - 4.0) / (r100.x() - 4.0), 1.5, 0.1);  // beyond the document margin
  // A click lands on the character drawn there.
  QTest::mouseClick(e.viewport(), Qt::LeftButton, Qt::NoModifier, r150.center() + QPoint(1, 0));
  // The click was one pixel right of the caret line, still in the left half of the character, so
  // the caret goes before it and not behind.
  EXPECT_EQ(e.textCursor().position(), 20);
}

TEST(RichEditCtrl, KeysWheelAndRightButton) {
  RichEditCtrl e;
  Recorder owner;
  e.SetOwner(&owner);
  e.SetTextEx("abc");
  e.ExSetSel(0, 2);
  // Setting the selection from code is reported to the owner too; how often is left open.
  EXPECT_GT(owner.selChanges, 0);
  QTest::keyClick(&e, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(e.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QTest::keyClick(&e, Qt::Key_Asterisk, Qt::ControlModifier);
  CharFormat2 cf;
  e.GetCharFormat(cf, false);
  EXPECT_TRUE(cf.dwEffects & CFE_SUPERSCRIPT);
  QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);  // undo
  e.GetCharFormat(cf, false);
  EXPECT_FALSE(cf.dwEffects & CFE_SUPERSCRIPT);
  // An angle of 120 is one notch of a usual wheel. With Ctrl held it takes the zoom from 100 to
  // 110 percent, and the owner hears of it once.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(e.viewport(), &wheel);
  int num, den;
  e.GetZoom(num, den);
  EXPECT_EQ(num * 100 / den, 110);
  EXPECT_EQ(owner.wheels, 1);
  QTest::mousePress(e.viewport(), Qt::RightButton);
  // The press alone is reported, before any release.
  EXPECT_EQ(owner.rights, 1);
}

TEST(RichEditCtrl, CopyAndPasteKeepFormulasAndPictures) {
  RichEditCtrl from, to;
  from.StreamIn(Fixture("old_report.rtf"), false);
  from.ExSetSel(0, -1);
  from.copy();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat("text/rtf"));
  to.paste();
  const rtf::Document a = rtf::Read(from.StreamOut(false)), b = rtf::Read(to.StreamOut(false));
  // Stops the test on a mismatch, as the loop below indexes both lists by the same number.
  ASSERT_EQ(b.objects.size(), a.objects.size());
  for (std::size_t i = 0; i < a.objects.size(); ++i) EXPECT_EQ(b.objects[i].rtf, a.objects[i].rtf);
  EXPECT_NE(to.StreamOut(false).find("h = 5,50 [m]"), std::string::npos);
  EXPECT_EQ(to.toPlainText(), from.toPlainText());
  // A pasted PNG becomes a \pngblip picture.
  auto* png = new QMimeData;
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::red);
  png->setImageData(img);
  // The clipboard takes ownership of the data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(png);
  to.ExSetSel(0, 0);
  to.paste();
  // The picture is written with its size in pixels, 4 by 3.
  EXPECT_NE(to.StreamOut(false).find("{\\pict\\pngblip\\picw4\\pich3"), std::string::npos);
}

// A document only shown: read-only, taking no text, reading back as the
// model it shows (not as its pieces and break chances); a whole new text
// makes the control editable again.
TEST(RichEditCtrl, AShownDocumentReadsBackAsItsModelAndTakesNoText) {
  RichEditCtrl e;
  // A table row whose second cell holds one word of 20000 characters, long enough to be broken up
  // for display; the output must show nothing of that.
  const std::string rtf = std::string(kHead) + "Vorher\\par\r\n\\trowd\\cellx2000\\cellx4000\\pard\\intbl kurz\\cell " +
                          std::string(20000, 'x') + "\\cell\\row\r\n\\pard Ende\\par}";
  auto model = std::make_shared<const rtf::Document>(rtf::Read(rtf));
  const std::string expected = rtf::Write(*model);
  e.ShowReadOnly(model);
  EXPECT_TRUE(e.IsShownOnly());
  EXPECT_TRUE(e.isReadOnly());
  EXPECT_EQ(e.StreamOut(false), expected);
  e.setFocus();
  QTest::keyClicks(&e, "abc");
  e.SetTextEx("neu");
  // Inserting at the selection is ignored like typing; only the call with false further down,
  // which replaces everything, ends the read-only state.
  e.StreamIn(std::string(kHead) + "eingefügt\\par}", true);
  EXPECT_EQ(e.StreamOut(false), expected);
  // The output comes from the model and could hide a stray edit, so the displayed document is
  // searched as well.
  EXPECT_EQ(e.document()->toPlainText().indexOf("abc"), -1);
  EXPECT_EQ(e.document()->toPlainText().indexOf("neu"), -1);

  e.StreamIn(std::string(kHead) + "Neu\\par}", false);
  EXPECT_FALSE(e.IsShownOnly());
  EXPECT_FALSE(e.isReadOnly());
  e.ExSetSel(0, 0);
  // Real key presses show that the control takes input again, beyond what its flags say.
  QTest::keyClicks(&e, "x");
  EXPECT_EQ(e.toPlainText(), "xNeu");
}
