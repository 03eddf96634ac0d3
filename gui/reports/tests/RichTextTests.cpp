// The report view of the preview and the window layer's side of the report
// views: only live views of this class are acted on.
#include "gui/reports/RichText.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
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

// A long report lays out what the view shows at once and the rest while
// the window waits for input.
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
  ASSERT_EQ(doc.blockCount(), 5000);
  EXPECT_TRUE(doc.isLayoutEnabled());
  EXPECT_GT(doc.firstBlock().layout()->lineCount(), 0);
  EXPECT_EQ(doc.lastBlock().layout()->lineCount(), 0);
  EXPECT_TRUE(view.verticalScrollBar()->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(doc.lastBlock().layout()->lineCount() > 0, 20000);
  // A short one needs no scroll bar.
  const std::filesystem::path shortFile =
      pile::test::WriteFile(pile::test::TempBase() / "kurz.rtf", "{\\rtf1 kurz\\par}");
  LoadRichTextFile(view, shortFile.string());
  EXPECT_EQ(view.toPlainText(), "kurz");
  EXPECT_FALSE(view.verticalScrollBar()->isVisible());
}
