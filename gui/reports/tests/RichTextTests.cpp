// The report view of the preview and the window layer's side of the report
// views: only live views of this class are acted on.
#include "gui/reports/RichText.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <filesystem>
#include <string>

#include "reports/ReportOutput.h"
#include "testsupport/TestSupport.h"

TEST(RichText, TheWindowLayerActsOnLiveViewsOnly) {
  pile::reports::InstallRichTextWindows();
  const std::filesystem::path file =
      pile::test::WriteFile(pile::test::TempBase() / "Pos 1.rtf", "{\\rtf1 Bericht\\par zweite Zeile\\par}");
  auto* view = new CRichTextCtrl;
  view->Create("", 0, QRect(0, 0, 400, 300), nullptr, 21002);
  EXPECT_EQ(view->objectName(), "21002");
  LoadRichTextFile(view, file.string());
  EXPECT_EQ(view->toPlainText(), "Bericht\nzweite Zeile");
  EXPECT_EQ(view->textCursor().position(), 0);
  SetRichTextViewText(view, "\n\nAusgabedatei nicht vorhanden!");
  EXPECT_EQ(view->toPlainText(), "\n\nAusgabedatei nicht vorhanden!");
  view->SetBackColor(0x00FFFF);
  EXPECT_EQ(view->palette().color(QPalette::Base), QColor(255, 255, 0));
  // Saving writes our RTF.
  const std::filesystem::path saved = pile::test::TempBase() / "kopie.rtf";
  SaveRichTextFile(*view, saved.string());
  EXPECT_EQ(pile::test::ReadFile(saved).substr(0, 6), "{\\rtf1");
  // An address that is no live view is left alone.
  void* gone = view;
  delete view;
  LoadRichTextFile(gone, file.string());
  int other = 0;
  SetRichTextViewText(&other, "x");
  pile::SetRichTextWindows(nullptr);
}

// A long report shows its first part at once, laid out as far as the view
// shows it, and the rest comes in and is laid out while the window waits
// for input.
TEST(RichText, ALongReportLaysOutItsFirstLinesFirst) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < 5000; ++i) rtf += "Zeile " + std::to_string(i) + " des Berichts\\par ";
  rtf += "}";
  const std::filesystem::path file = pile::test::WriteFile(pile::test::TempBase() / "lang.rtf", rtf);
  CRichTextCtrl view;
  view.Create("", 0, QRect(0, 0, 400, 300), nullptr, 21002);
  view.show();
  LoadRichTextFile(view, file.string());
  QTextDocument& doc = *view.document();
  EXPECT_FALSE(view.IsComplete());
  EXPECT_EQ(doc.firstBlock().text(), "Zeile 0 des Berichts");
  EXPECT_LT(doc.blockCount(), 5000);
  EXPECT_TRUE(doc.isLayoutEnabled());
  EXPECT_GT(doc.firstBlock().layout()->lineCount(), 0);
  EXPECT_EQ(doc.lastBlock().layout()->lineCount(), 0);
  EXPECT_TRUE(view.verticalScrollBar()->isVisible());
  // The engineer selects and scrolls meanwhile: the whole keeps both.
  QTextCursor selection(&doc);
  selection.setPosition(30);
  selection.setPosition(45, QTextCursor::KeepAnchor);
  view.setTextCursor(selection);
  view.verticalScrollBar()->setValue(40);
  QTRY_VERIFY_WITH_TIMEOUT(view.IsComplete(), pile::test::kPatienceMs);
  QTextDocument& whole = *view.document();
  ASSERT_EQ(whole.blockCount(), 5000);
  EXPECT_EQ(whole.lastBlock().text(), "Zeile 4999 des Berichts");
  EXPECT_EQ(view.textCursor().anchor(), 30);
  EXPECT_EQ(view.textCursor().position(), 45);
  EXPECT_EQ(view.verticalScrollBar()->value(), 40);
  QTRY_VERIFY_WITH_TIMEOUT(whole.lastBlock().layout()->lineCount() > 0, pile::test::kPatienceMs);
  // A short one needs no scroll bar.
  const std::filesystem::path shortFile =
      pile::test::WriteFile(pile::test::TempBase() / "kurz.rtf", "{\\rtf1 kurz\\par}");
  LoadRichTextFile(view, shortFile.string());
  EXPECT_EQ(view.toPlainText(), "kurz");
  EXPECT_FALSE(view.verticalScrollBar()->isVisible());
}

// A report still coming in is saved whole; another file or a text shown
// meanwhile takes its place, and nothing of the first comes in after it.
TEST(RichText, AReportStillComingInIsSavedWholeAndGivesWayToTheNext) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < 2000; ++i)
    rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl Zeile " + std::to_string(i) + "\\cell Wert\\cell\\row";
  rtf += "\\pard Ende\\par}";
  const std::filesystem::path file = pile::test::WriteFile(pile::test::TempBase() / "tabelle.rtf", rtf);
  CRichTextCtrl view;
  view.Create("", 0, QRect(0, 0, 400, 300), nullptr, 21002);
  view.show();

  LoadRichTextFile(view, file.string());
  ASSERT_FALSE(view.IsComplete());
  const std::filesystem::path saved = pile::test::TempBase() / "gespeichert.rtf";
  SaveRichTextFile(view, saved.string());
  EXPECT_TRUE(view.IsComplete());
  const std::string text = pile::test::ReadFile(saved);
  EXPECT_NE(text.find("Zeile 1999"), std::string::npos);
  EXPECT_NE(text.find("Ende"), std::string::npos);

  const std::filesystem::path shortFile = pile::test::WriteFile(pile::test::TempBase() / "kurz.rtf", "{\\rtf1 kurz\\par}");
  LoadRichTextFile(view, file.string());
  ASSERT_FALSE(view.IsComplete());
  LoadRichTextFile(view, shortFile.string());
  EXPECT_TRUE(view.IsComplete());
  LoadRichTextFile(view, file.string());
  view.SetText("\n\nAusgabedatei nicht vorhanden!");
  EXPECT_TRUE(view.IsComplete());
  // Another view loads the same file after it: once that one shows the
  // whole, the first would have too, had its load gone on.
  CRichTextCtrl other;
  other.Create("", 0, QRect(0, 0, 400, 300), nullptr, 21003);
  other.show();
  LoadRichTextFile(other, file.string());
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.IsComplete(); }, pile::test::kPatienceMs));
  EXPECT_EQ(view.toPlainText(), "\n\nAusgabedatei nicht vorhanden!");
}
