#include <gtest/gtest.h>

#include "Choice.h"
#include "TestSupport.h"

using namespace pile::choice;

TEST(Choice, CancelLikeAnswers) {
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK, IDOK},         {MB_OK | MB_ICONERROR, IDOK}, {MB_OKCANCEL, IDCANCEL},
               {MB_YESNO, IDNO},      {MB_YESNOCANCEL, IDCANCEL},   {MB_ABORTRETRYIGNORE, IDABORT},
               {MB_RETRYCANCEL, IDCANCEL}};
  for (const auto& c : cases) EXPECT_EQ(CancelLikeAnswer(c.type), c.answer) << c.type;
}

TEST(Choice, NonInteractiveRunAnswersCancelLikeAndLogs) {
  Handler* previous = SetHandler(nullptr);
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(MessageBox("Weiter?", "Frage", MB_YESNO), IDNO);
  EXPECT_FALSE(ChooseFolder("Wählen Sie bitte das Verzeichnis", "/").has_value());
  EXPECT_EQ(AskDialog("CPlauDlg", "2 Warnungen", 3), 3);
  SetLogSink(nullptr);
  SetHandler(previous);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "[message] Frage: Weiter?");
  EXPECT_EQ(lines[2], "[dialog] CPlauDlg: 2 Warnungen");
}

TEST(Choice, ScriptedAnswersReachTheCaller) {
  pile::test::Choices().Expect("Verzeichnis", IDOK, "/projects");
  pile::test::Choices().Expect("Weiter", IDYES);
  EXPECT_EQ(ChooseFolder("Wählen Sie bitte das Verzeichnis", "/").value(), "/projects");
  EXPECT_EQ(MessageBox("Weiter?", "Frage", MB_YESNO), IDYES);
}

#include "BrowseForFolder.h"

TEST(Choice, ProjectBrowserAsksWithTitleAndRoot) {
  pile::test::Choices().Expect("Projekte", IDOK, "/home/u/Projekte");
  CProjectBrowser browser("Wählen Sie bitte das Verzeichnis, unter dem Ihre Projekte abgelegt werden sollen", "/home/u");
  EXPECT_EQ(browser.GetRootFolder(), "/home/u/");
  ASSERT_TRUE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), "/home/u/Projekte");
  EXPECT_EQ(pile::test::Choices().Asked().back().folder, "/home/u/");

  pile::test::Choices().Expect("Projekte", IDCANCEL);
  EXPECT_FALSE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), "/home/u/Projekte");
}
