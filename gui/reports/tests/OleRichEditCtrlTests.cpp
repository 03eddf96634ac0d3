// The report editor's text control off screen: the RTF block buffer, the
// empty template, the selection rules the editor counts with, the keys,
// formats, search and replace, the objects' storages, and pictures of a
// report at 100 % and 150 %.
#include "gui/reports/OleRichEditCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/choice/Choice.h"
#include "platform/rtfkit/RtfDocument.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::Choices;

namespace {

// The shipped empty template in the test's common data folder.
void InstallTemplate() {
  const fs::path source = pile::test::SourceDir() / ".." / ".." / "resources" / "Vorlagen" / "Freie Textvorlage.rtf";
  pile::test::WriteFile(pile::test::ProgramRoot() / "Vorlagen" / "Freie Textvorlage.rtf", pile::test::ReadFile(source));
}

CRtfBuffer Buffer(const std::string& text) {
  CRtfBuffer b;
  b.AddBlock(text.data(), static_cast<int>(text.size()));
  return b;
}

std::pair<long, long> Sel(const COleRichEditCtrl& e) {
  long s, t;
  e.ExGetSel(s, t);
  return {s, t};
}

const std::string kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\\pard\\f0\\fs20 ";

std::string Hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

// A report as the editor shows it: a heading, text, formula lines (one
// marked as an error), Greek letters, a table, a PNG picture and an EMF
// placeholder.
std::string SampleReport() {
  QImage img(160, 80, QImage::Format_RGB32);
  img.fill(QColor(230, 240, 255));
  QPainter p(&img);
  p.setPen(QPen(QColor(30, 60, 160), 3));
  p.drawLine(20, 70, 60, 10);
  p.drawLine(60, 10, 140, 70);
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  std::string emf(88, '\0');
  return kHead +
         "\\pard\\s1\\b\\fs28 1 Bemessung der Spundwand\\b0\\fs20\\par\r\n"
         "\\pard Bodenkennwerte der Schicht 1 nach DIN 1054:\\par\r\n"
         "\\cf2 h = 5,50 [m]\\cf1\\par\r\n"
         "\\cf2\\f1 g\\f0  = 18,50 [kN/m\\'b3]\\cf1\\par\r\n"
         "\\cf2\\f1 j\\f0 ' = 32,5 [\\'b0]\\cf1\\par\r\n"
         "\\cf2 e\\sub ah\\nosupersub  = 0,33 \\'b7 \\f1 g\\f0  \\'b7 h = 33,58 \\ulwave [(Variable x unbekannt)]\\ulnone\\cf1\\par\r\n"
         "\\trowd\\trgaph70\\cellx2500\\cellx5000\\pard\\intbl Einbindetiefe\\cell \\cf2 t = 3,20 [m]\\cf1\\cell\\row"
         "\\trowd\\trgaph70\\cellx2500\\cellx5000\\pard\\intbl Moment\\cell \\cf2 M = 128,4 [kNm]\\cf1\\cell\\row"
         "\\pard Skizze: {\\pict\\pngblip\\picw160\\pich80\\picwgoal2400\\pichgoal1200 " + Hex(png) +
         "} und {\\pict\\emfblip\\picw5080\\pich2540\\picwgoal1800\\pichgoal900 " +
         Hex(QByteArray(emf.data(), static_cast<qsizetype>(emf.size()))) + "}\\par\r\n}";
}

}  // namespace

TEST(RtfBuffer, BlocksCopiesAndIndices) {
  CRtfBuffer b;
  EXPECT_EQ(b.GetBlockCount(), 0);
  b.AddBlock("ab", 2);
  std::memcpy(b.AllocBlock(3), "cde", 3);
  EXPECT_EQ(b.GetBlockCount(), 2);
  EXPECT_EQ(std::strlen(b.GetBlock(0)), 2u);  // a zero byte follows each block
  EXPECT_EQ(std::strlen(b.GetBlock(1)), 3u);
  EXPECT_THROW(b.GetBlock(2), std::invalid_argument);
  EXPECT_THROW(b.GetBlockSize(-1), std::invalid_argument);
  CRtfBuffer c;
  c.Copy(b);
  c.Join();
  EXPECT_EQ(c.GetBlockCount(), 1);
  EXPECT_EQ(c.Text(0), "abcde");
  EXPECT_EQ(b.GetBlockCount(), 2);  // the copy is its own
  EXPECT_EQ(std::string(c.ReadAdvance(0, 2), 3), "abc");
  EXPECT_EQ(*c.ReadAdvance(0, 10), 'c');
  EXPECT_EQ(*c.ReadAdvance(0, 0), '\0');  // at the end: its zero byte
  c.ResetReadOffset(0);
  EXPECT_EQ(*c.ReadAdvance(0, 1), 'a');
  c.SetBlock(3, "x", 1);
  EXPECT_EQ(c.GetBlockCount(), 4);
  EXPECT_EQ(c.GetBlockSize(2), 0);
}

TEST(OleRichEditCtrl, GetRtfLeavesOneBlockAlsoForAnEmptySelection) {
  COleRichEditCtrl e;
  CRtfBuffer b;
  b.AddBlock("old", 3);
  e.GetRtf(b, false);
  ASSERT_EQ(b.GetBlockCount(), 1);
  EXPECT_EQ(std::string(b.GetBlock(0)), std::string(b.Text(0)));  // stops at the block's zero byte
  EXPECT_NE(b.Text(0).find("\\pard\\par\r\n}"), std::string::npos);  // an empty document is no empty buffer
  e.GetRtf(b, true);
  ASSERT_EQ(b.GetBlockCount(), 1);
  EXPECT_EQ(b.Text(0).back(), '}');
}

TEST(OleRichEditCtrl, SetRtfWithoutOneBlockLoadsTheTemplate) {
  InstallTemplate();
  COleRichEditCtrl e;
  e.StreamIn(kHead + "alter Text\\par}", false);
  CRtfBuffer none;
  e.SetRtf(none, false);
  EXPECT_EQ(e.toPlainText(), "");
  const richedit::CharFormat2 def = e.GetCharFormat(true);
  EXPECT_EQ(def.szFaceName, "Arial");
  EXPECT_EQ(def.yHeight, 200);
  // A buffer with a trailing zero inside its size, as the evaluation leaves it.
  const std::string text = kHead + "neu\\par}";
  CRtfBuffer one = Buffer(text + std::string(1, '\0'));
  e.SetRtf(one, false);
  EXPECT_EQ(e.toPlainText(), "neu");
}

TEST(OleRichEditCtrl, MissingTemplateGivesAMessageAndTheEmptyDocument) {
  COleRichEditCtrl e;
  e.StreamIn(kHead + "alter Text\\par}", false);
  Choices().Expect("Freie Textvorlage.rtf", pile::choice::IDOK);
  e.LoadDefaultTemplate();
  EXPECT_EQ(e.toPlainText(), "");
  long s, t;
  e.ExSetSel(0, -1);
  e.GetSelection(s, t);
  EXPECT_EQ(t, 1);  // empty: 0..1
}

TEST(OleRichEditCtrl, PlainInsertionsMoveByTheirLength) {
  COleRichEditCtrl e;
  e.StreamIn(kHead + "Wert a ist hier\\par}", false);
  // Hiding "a": "*/" at the end, "/*" at the start, the selection over both markers.
  const long start = 5, end = 6;
  e.SetSelection(end, end);
  e.ReplaceSelection("*/");
  e.SetSelection(start, start);
  e.ReplaceSelection("/*");
  e.SetSelection(start, end + 4);
  EXPECT_EQ(e.textCursor().selectedText(), "/*a*/");
  // A sum range: twelve characters more.
  e.SetSelection(0, 4);
  e.ReplaceSelection("Wert");  // replacing keeps the length
  e.SetSelection(4, 4);
  e.ReplaceSelection("/*S-*/");
  e.SetSelection(0, 0);
  e.ReplaceSelection("/*S+*/");
  e.SetSelection(0, 4 + 12);
  EXPECT_EQ(e.textCursor().selectedText(), "/*S+*/Wert/*S-*/");
  long s, t;
  e.SetSelection(0, 1);
  EXPECT_TRUE(e.GetSelection(s, t));
  e.SetSelection(2, 2);
  EXPECT_FALSE(e.GetSelection(s, t));
}

TEST(OleRichEditCtrl, ObjectStoragesCountFromOneAndNeverGoBack) {
  COleRichEditCtrl e;
  EXPECT_EQ(e.GetStorageCount(), 0);
  QImage img(3, 2, QImage::Format_RGB32);
  img.fill(Qt::green);
  auto paste = [&] {
    auto* data = new QMimeData;
    data->setImageData(img);
    QApplication::clipboard()->setMimeData(data);
    e.paste();
  };
  paste();
  EXPECT_EQ(COleRichEditCtrl::StorageName(e.GetStorageCount()), "REOLEStorage1");
  paste();
  EXPECT_EQ(COleRichEditCtrl::StorageName(e.GetStorageCount()), "REOLEStorage2");
  CRtfBuffer b = Buffer(kHead + "leer\\par}");
  e.SetRtf(b, false);
  EXPECT_EQ(e.GetStorageCount(), 2);
  // The pictures keep their groups through GetRtf and SetRtf.
  e.ExSetSel(0, 0);
  paste();
  e.GetRtf(b, false);
  EXPECT_NE(b.Text(0).find("{\\pict\\pngblip\\picw3\\pich2"), std::string::npos);
}

TEST(OleRichEditCtrl, KeysOfTheControl) {
  COleRichEditCtrl e;
  e.show();
  QApplication::setActiveWindow(&e);
  e.setFocus();
  e.StreamIn(kHead + "\\b fe\\b0 tt\\par}", false);
  e.SetSelection(2, 2);
  QTest::keyClick(&e, Qt::Key_Tab);
  EXPECT_EQ(e.toPlainText(), "fe\ttt");
  EXPECT_TRUE(e.hasFocus());
  // Ctrl+F on a partly bold selection: all bold; again: none.
  e.SetSelection(0, 5);
  QTest::keyClick(&e, Qt::Key_F, Qt::ControlModifier);
  richedit::CharFormat2 cf = e.GetCharFormat(false);
  EXPECT_TRUE((cf.dwMask & richedit::CFM_BOLD) && (cf.dwEffects & richedit::CFE_BOLD));
  QTest::keyClick(&e, Qt::Key_F, Qt::ControlModifier);
  cf = e.GetCharFormat(false);
  EXPECT_TRUE((cf.dwMask & richedit::CFM_BOLD) && !(cf.dwEffects & richedit::CFE_BOLD));
  QTest::keyClick(&e, Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(&e, Qt::Key_U, Qt::ControlModifier);
  cf = e.GetCharFormat(false);
  EXPECT_TRUE(cf.dwEffects & richedit::CFE_ITALIC);
  EXPECT_TRUE(cf.dwEffects & richedit::CFE_UNDERLINE);
}

TEST(OleRichEditCtrl, ZoomParagraphStylesAndSetters) {
  COleRichEditCtrl e;
  EXPECT_EQ(e.GetZoom(), 100);
  e.SetZoom(150);
  EXPECT_EQ(e.GetZoom(), 150);
  e.StreamIn(kHead + "Teil eins\\par zwei\\par}", false);
  e.SetSelection(2, 4);
  e.SetParagraphStyle(2);
  e.SetSelection(0, 9);
  richedit::CharFormat2 cf = e.GetCharFormat(false);
  EXPECT_TRUE((cf.dwMask & richedit::CFM_BOLD) && (cf.dwEffects & richedit::CFE_BOLD));  // the whole paragraph
  EXPECT_EQ(e.GetParaFormat().sStyle, -2);
  EXPECT_EQ(Sel(e), (std::pair<long, long>{0, 9}));
  e.SetSelection(5, 6);
  e.SetParagraphStyle(1);
  e.SetSelection(0, 9);
  cf = e.GetCharFormat(false);
  EXPECT_TRUE((cf.dwMask & richedit::CFM_BOLD) && !(cf.dwEffects & richedit::CFE_BOLD));
  EXPECT_EQ(e.GetParaFormat().sStyle, -1);
  // The setters of the editor's commands.
  e.SetSelection(0, 4);
  e.SetTextColor(0xFF0D07, false);
  e.SetFontName("Symbol", false);
  e.SetFontSize(240, false);
  e.SetAlignment(richedit::PFA_CENTER);
  e.SetLineSpacingRule(2);
  e.SetNumbering(richedit::PFN_BULLET, 0x200, 227);
  cf = e.GetCharFormat(false);
  EXPECT_EQ(cf.crTextColor, 0xFF0D07u);
  EXPECT_EQ(cf.szFaceName, "Symbol");
  EXPECT_EQ(cf.yHeight, 240);
  const richedit::ParaFormat2 pf = e.GetParaFormat();
  EXPECT_EQ(pf.wAlignment, richedit::PFA_CENTER);
  EXPECT_EQ(pf.dyLineSpacing, 40);
  EXPECT_EQ(pf.wNumbering, richedit::PFN_BULLET);
  EXPECT_EQ(pf.wNumberingTab, 227);
}

TEST(OleRichEditCtrl, FindAndReplace) {
  COleRichEditCtrl e;
  e.StreamIn(kHead + "Wert und wert und WERT\\par}", false);
  e.SetSelection(0, 0);
  // Not found: the message, unless silent.
  Choices().Expect("Suchtext nicht gefunden!", pile::choice::IDOK);
  EXPECT_FALSE(e.FindText("fehlt"));
  EXPECT_FALSE(e.FindText("fehlt", false, false, true, true));
  // Case honoured when asked.
  EXPECT_TRUE(e.FindText("WERT", true, false, true, true));
  EXPECT_EQ(Sel(e), (std::pair<long, long>{18, 22}));
  // All, without asking: every occurrence after the selection, no message at the end.
  e.SetSelection(4, 4);
  e.FindReplace("wert", "Zahl", false, false, true, false, true);
  EXPECT_EQ(e.toPlainText(), "Wert und Zahl und Zahl");
  EXPECT_TRUE(Choices().Asked().size() == 1u);
  // Asking: Yes, No, then the final "not found".
  e.SetSelection(0, 0);
  Choices().Expect("Diesen Text ersetzen?", pile::choice::IDYES);
  Choices().Expect("Diesen Text ersetzen?", pile::choice::IDNO);
  Choices().Expect("Suchtext nicht gefunden!", pile::choice::IDOK);
  e.FindReplace("zahl", "n", false, false, true, true, true);
  EXPECT_EQ(e.toPlainText(), "Wert und n und Zahl");
  // Backward, one occurrence: the last one before the caret.
  e.SetSelection(19, 19);
  e.FindReplace("Wert", "X", true, true, false, false, false);
  EXPECT_EQ(e.toPlainText(), "X und n und Zahl");
}

TEST(OleRichEditCtrl, PicturesOfAReport) {
  COleRichEditCtrl e;
  e.resize(800, 600);
  e.SetTargetLineWidth(9086);
  e.SetFormatRect(20, 5);
  CRtfBuffer b = Buffer(SampleReport());
  e.SetRtf(b, false);
  e.show();
  QApplication::processEvents();
  const QString dir = QCoreApplication::applicationDirPath();
  const QImage at100 = e.grab().toImage();
  ASSERT_TRUE(at100.save(QDir(dir).filePath("report_control.png")));
  e.SetZoom(150);
  QApplication::processEvents();
  ASSERT_TRUE(e.grab().save(QDir(dir).filePath("report_control_zoom150.png")));
  // The wave-marked error and the formula colour are drawn.
  int formula = 0;
  for (int y = 0; y < at100.height(); ++y)
    for (int x = 0; x < at100.width(); ++x) formula += at100.pixelColor(x, y) == QColor(7, 13, 255);
  EXPECT_GT(formula, 50);
  // What was streamed in comes out again, pictures and wave included.
  CRtfBuffer out;
  e.GetRtf(out, false);
  EXPECT_NE(out.Text(0).find("\\ulwave [(Variable x unbekannt)]\\cf2\\ulnone\\par"), std::string::npos);
  EXPECT_NE(out.Text(0).find("{\\pict\\emfblip\\picw5080\\pich2540\\picwgoal1800\\pichgoal900 "), std::string::npos);
}
