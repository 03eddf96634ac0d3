#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/choice/Choice.h"
#include "testsupport/TestSupport.h"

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
  // What the engineer would have read, without a tag of the program's own:
  // no dialog's name.
  EXPECT_EQ(lines, (std::vector<std::string>{"Frage: Weiter?", "Ordnerwahl: Wählen Sie bitte das Verzeichnis",
                                             "2 Warnungen"}));
}

// What the user already saw goes to the record only, never to the log
// (standard error); without a record sink, nowhere.
TEST(Choice, TheRecordIsApartFromTheLog) {
  std::vector<std::string> logged, recorded;
  SetLogSink([&](const std::string& l) { logged.push_back(l); });
  Record("ungesehen");
  SetRecordSink([&](const std::string& l) { recorded.push_back(l); });
  Record("[message] Hinweis: Thema: Flächenlasten.htm -> 1");
  Log("Berechnung abgebrochen");
  SetRecordSink(nullptr);
  SetLogSink(nullptr);
  EXPECT_EQ(recorded, std::vector<std::string>{"[message] Hinweis: Thema: Flächenlasten.htm -> 1"});
  EXPECT_EQ(logged, std::vector<std::string>{"Berechnung abgebrochen"});
}

TEST(Choice, ScriptedAnswersReachTheCaller) {
  pile::test::Choices().Expect("Verzeichnis", IDOK, "/projects");
  pile::test::Choices().Expect("Weiter", IDYES);
  EXPECT_EQ(ChooseFolder("Wählen Sie bitte das Verzeichnis", "/").value(), "/projects");
  EXPECT_EQ(MessageBox("Weiter?", "Frage", MB_YESNO), IDYES);
}

#include "platform/choice/BrowseForFolder.h"

TEST(Choice, ProjectBrowserAsksWithTitleAndRoot) {
  const std::string home = (pile::test::TempBase() / "u").string();
  std::filesystem::create_directories(home);
  pile::test::Choices().Expect("Projekte", IDOK, home + "/Projekte");
  CProjectBrowser browser("Wählen Sie bitte das Verzeichnis, unter dem Ihre Projekte abgelegt werden sollen", home);
  EXPECT_EQ(browser.GetRootFolder(), home + "/");
  EXPECT_EQ(browser.GetFlags(), CBrowseForFolder::kProjectFlags);
  ASSERT_TRUE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), home + "/Projekte");
  EXPECT_EQ(pile::test::Choices().Asked().back().folder, home + "/");

  pile::test::Choices().Expect("Projekte", IDCANCEL);
  EXPECT_FALSE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), home + "/Projekte");
}

TEST(Choice, ProjectBrowserWithoutItsRootStartsAtHome) {
  const std::string home = (pile::test::TempBase() / "home").string();
  std::filesystem::create_directories(home);
  const char* previous = std::getenv("HOME");
  const std::string saved = previous ? previous : "";
  setenv("HOME", home.c_str(), 1);
  pile::test::Choices().Expect("Fehler beim Erzeugen der ItemIDList", IDOK);
  CProjectBrowser browser("Projekte", (pile::test::TempBase() / "gibt es nicht").string());
  EXPECT_EQ(browser.GetRootFolder(), home + "/");
  // A file is no folder either.
  pile::test::WriteFile(pile::test::TempBase() / "datei", "x");
  pile::test::Choices().Expect("Fehler beim Erzeugen der ItemIDList", IDOK);
  EXPECT_EQ(CProjectBrowser("Projekte", (pile::test::TempBase() / "datei").string()).GetRootFolder(), home + "/");
  // The chooser starts at home.
  pile::test::Choices().Expect("Projekte", IDCANCEL);
  EXPECT_FALSE(browser.Browse());
  EXPECT_EQ(pile::test::Choices().Asked().back().folder, home + "/");
  if (previous) setenv("HOME", saved.c_str(), 1);
}

namespace {
int g_mainWindow = 0;
void* MainWindowStandIn() { return &g_mainWindow; }
}  // namespace

// The projects-folder chooser belongs to the application's main window, as
// the window layer names it when the chooser is made.
TEST(Choice, ProjectBrowserIsOwnedByTheMainWindow) {
  const std::string home = (pile::test::TempBase() / "u").string();
  std::filesystem::create_directories(home);
  const MainWindowLookup previous = SetMainWindowLookup(nullptr);
  EXPECT_EQ(CProjectBrowser("Projekte", home).GetOwner(), nullptr);
  SetMainWindowLookup(&MainWindowStandIn);
  CProjectBrowser browser("Projekte", home);
  SetMainWindowLookup(previous);
  EXPECT_EQ(browser.GetOwner(), &g_mainWindow);
  pile::test::Choices().Expect("Projekte", IDCANCEL);
  EXPECT_FALSE(browser.Browse());
  EXPECT_EQ(pile::test::Choices().Asked().back().owner, &g_mainWindow);
}

namespace {
bool TestStrings(int id, std::string* text) {
  if (id != 7) return false;
  *text = "Projektverzeichnis";
  return true;
}
}  // namespace

TEST(Choice, TitlesByIdComeFromTheStringLookup) {
  const pile::choice::StringLookup previous = pile::choice::SetStringLookup(&TestStrings);
  CBrowseForFolder byId(nullptr, "/", 7);
  EXPECT_EQ(byId.GetTitle(), "Projektverzeichnis");
  CBrowseForFolder browser(nullptr, "/", std::string("Titel"));
  for (int id : {0, -3, 8}) {
    EXPECT_FALSE(browser.SetTitle(id)) << id;
    EXPECT_EQ(browser.GetTitle(), "Titel");
  }
  EXPECT_TRUE(browser.SetTitle(7));
  EXPECT_EQ(browser.GetTitle(), "Projektverzeichnis");
  pile::choice::SetStringLookup(nullptr);
  EXPECT_FALSE(CBrowseForFolder(nullptr, "/", std::string("Titel")).SetTitle(7));
  pile::choice::SetStringLookup(previous);
}

namespace {

// A chooser that is shown, hears of one folder chosen, and is confirmed;
// it keeps the question it was asked.
class OpeningHandler : public Handler, public FolderChooser {
 public:
  Answer Ask(const Question& q) override {
    asked = q;
    q.folderOpened(*this);
    q.folderChanged(*this, "/b");
    return {IDOK, "/b"};
  }
  void EnableOK(bool) override {}
  bool SetSelection(const std::string&) override { return true; }
  void SetStatusText(const std::string&) override {}
  Question asked;
};

// A caller that tries every setter while its chooser is open.
class ChangingBrowser : public CBrowseForFolder {
 public:
  using CBrowseForFolder::CBrowseForFolder;
  std::vector<bool> titleIdTaken;

 protected:
  void OnInitialized() override { Change(); }
  void OnSelChanged(const std::string&) override { Change(); }

 private:
  void Change() {
    SetFlags(0);
    SetOwner(nullptr);
    SetRootFolder("/anders");
    SetTitle(std::string("Anders"));
    titleIdTaken.push_back(SetTitle(7));
  }
};

}  // namespace

TEST(Choice, SettersChangeNothingWhileTheChooserIsOpen) {
  const pile::choice::StringLookup previous = pile::choice::SetStringLookup(&TestStrings);
  OpeningHandler opening;
  Handler* scripted = SetHandler(&opening);
  int owner = 0;
  ChangingBrowser browser(&owner, "/a", std::string("Titel"));
  browser.SetFlags(CBrowseForFolder::kProjectFlags);
  EXPECT_TRUE(browser.Browse());
  SetHandler(scripted);
  pile::choice::SetStringLookup(previous);

  EXPECT_EQ(browser.titleIdTaken, (std::vector<bool>{false, false}));
  EXPECT_EQ(browser.GetFlags(), CBrowseForFolder::kProjectFlags);
  EXPECT_EQ(browser.GetOwner(), &owner);
  EXPECT_EQ(browser.GetRootFolder(), "/a");
  EXPECT_EQ(browser.GetTitle(), "Titel");
  EXPECT_EQ(browser.GetSelectedFolder(), "/b");
  // The chooser was asked over the owner window.
  EXPECT_EQ(opening.asked.owner, &owner);
  EXPECT_EQ(opening.asked.folderFlags, CBrowseForFolder::kProjectFlags);

  // Closed again: the setters apply.
  browser.SetRootFolder("/c");
  browser.SetTitle(std::string("Neu"));
  browser.SetOwner(nullptr);
  EXPECT_EQ(browser.GetRootFolder(), "/c");
  EXPECT_EQ(browser.GetTitle(), "Neu");
  EXPECT_EQ(browser.GetOwner(), nullptr);
}
