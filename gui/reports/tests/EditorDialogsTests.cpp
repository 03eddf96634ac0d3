// The report editor's small dialogs driven on their own over a report
// control: the special-character palette and its buttons, search and
// replace with their stored settings, the editor settings and the
// macro-file dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>

#include "gui/reports/BtnInsertSymbol.h"
#include "platform/choice/Choice.h"
#include "platform/choice/FileChoice.h"
#include "gui/framework/FormGlue.h"
#include "platform/macros/MacroRun.h"
#include "gui/framework/ModalScript.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"
#include "gui/reports/eTXTDialogCommands.h"
#include "gui/reports/eTXTDlgSettings.h"
#include "gui/reports/eTXTDlgSymbol.h"
#include "gui/reports/eTXTDlgVBS.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/editor_dialog_ids.h"

namespace fs = std::filesystem;
using pile::test::Choices;

namespace {

// Runs the editor's small dialogs without the editor window, over a report control filled with a
// short RTF text. The palette is created once and driven through its buttons; the other dialogs
// are modal, so their answers are queued in a ModalScript before the command that opens them.
// Results are read from three places: the control's text and selection, the CeTXTSubData that
// carries search options and start page, and the settings stored under "eTXT". Message boxes and
// the macro editor are replaced by prepared answers, and a replaced handler is put back at the end
// of its test. This head gives the body Arial at 10 points and declares Symbol as font 1.
const std::string kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\\pard\\f0\\fs20 ";

// Closes the paragraph and the group opened by the head, so a test passes just the body.
void Load(COleRichEditCtrl& ctrl, const std::string& body) {
  CRtfBuffer b;
  const std::string rtf = kHead + body + "\\par}";
  b.AddBlock(rtf.data(), static_cast<int>(rtf.size()));
  ctrl.SetRtf(b, false);
}

// Start and end as character positions; both are equal when there is a caret and no selection.
std::pair<long, long> Sel(const COleRichEditCtrl& c) {
  long s = 0, e = 0;
  c.ExGetSel(s, e);
  return {s, e};
}

// The tests pass a fallback that differs from the value they expect, so a setting that was not
// stored shows up as a failure.
int Setting(const char* name, int fallback) {
  int v = 0;
  g_RegSettings().GetInt("eTXT", name, &v, fallback);
  return v;
}

// Finds the field by its control id below the given dialog. If it is missing, the failed ASSERT
// ends this helper and not the test.
void SetEdit(QWidget* dlg, int id, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(pile::dialogs::FindControl(dlg, id));
  ASSERT_NE(edit, nullptr);
  edit->setText(text);
}

// ---- Symbol button and palette ----------------------------------------------------

struct Palette {
  QWidget host;
  COleRichEditCtrl ctrl{&host};
  // A child of the host, which deletes it; there is no delete here.
  CeTXTDlgSymbol* dlg = new CeTXTDlgSymbol(&host);
  bool hidden = false;
  Palette() {
    // Target and callback are handed over before the window is created. The callback is how the
    // palette reports that it was hidden.
    dlg->SetEditor(nullptr, &ctrl, [this] { hidden = true; });
    dlg->Create(IDD_ETXT_SYMBOL, &host);
  }
};

// The inserted character gets the Symbol font and the enlarged height, but what is typed after it
// must return to the font and size of the surrounding text.
TEST(SymbolButtonTest, InsertsTheCodeEnlargedAndTypingGoesOnInArial) {
  for (int enlarge : {2, 0}) {
    SCOPED_TRACE(enlarge);
    Palette p;
    Load(p.ctrl, "xy");
    p.ctrl.SetSelection(1, 1);
    p.dlg->m_nEnlarge = enlarge;
    // Carries the member into the spin control, so both agree before the button is pressed.
    p.dlg->UpdateData(false);
    p.dlg->Button(0)->click();  // alpha
    // The caret stood at 1 and moves behind the one inserted character.
    EXPECT_EQ(Sel(p.ctrl), std::make_pair(2L, 2L));
    QTest::keyClicks(&p.ctrl, "b");
    // The text shows the Symbol character as its code in the font, so alpha reads as "a"; the
    // typed "b" follows it.
    EXPECT_EQ(p.ctrl.GetText(), "xaby");
    p.ctrl.SetSelection(1, 2);
    const richedit::CharFormat2 symbol = p.ctrl.GetCharFormat(false);
    EXPECT_EQ(symbol.szFaceName, "Symbol");
    // Heights are in twips, 20 to a point. The text's 10 points are 200, and an enlargement of 2
    // gives 240.
    EXPECT_EQ(symbol.yHeight, 200 + enlarge * 20);
    p.ctrl.SetSelection(2, 3);
    const richedit::CharFormat2 after = p.ctrl.GetCharFormat(false);
    EXPECT_EQ(after.szFaceName, "Arial");
    EXPECT_EQ(after.yHeight, 200);
  }
}

TEST(SymbolButtonTest, WithoutTargetNothingHappensAndASelectionIsReplaced) {
  QWidget host;
  COleRichEditCtrl ctrl(&host);
  Load(ctrl, "abcdef");
  // This button stands alone with no editor set, so its click must leave the control on the same
  // host untouched.
  CBtnInsertSymbol lone(&host);
  lone.SetSymbolCode('b');
  lone.click();
  EXPECT_EQ(ctrl.GetText(), "abcdef");

  Palette p;
  Load(p.ctrl, "abcdef");
  p.ctrl.SetSelection(1, 4);
  p.dlg->Button(1)->click();  // beta replaces "bcd"
  // The "b" here is the code of beta and not the old letter: positions 1 to 4 are gone and one
  // character took their place.
  EXPECT_EQ(p.ctrl.GetText(), "abef");
  EXPECT_EQ(Sel(p.ctrl), std::make_pair(2L, 2L));
}

TEST(SymbolPaletteTest, ButtonsCarryTheFontsCodesAndShowTheirCharacters) {
  Palette p;
  EXPECT_EQ(p.dlg->Button(0)->SymbolCode(), "a");
  // The button shows the Unicode letter, while the code it inserts is the position in the Symbol
  // font.
  EXPECT_EQ(p.dlg->Button(0)->text(), QString(QChar(0x3B1)));
  // The 26 small letters take indexes 0 to 25, so capitals begin here.
  EXPECT_EQ(p.dlg->Button(26)->SymbolCode(), "A");
  // Index 52 and index 143 both lie 109 below their codes: 52 + 109 = 161 and 143 + 109 = 252.
  // Index 144 falls outside this rule and has a code of its own.
  EXPECT_EQ(CeTXTDlgSymbol::SymbolCodeOf(52), 161);
  EXPECT_EQ(CeTXTDlgSymbol::SymbolCodeOf(143), 252);
  EXPECT_EQ(CeTXTDlgSymbol::SymbolCodeOf(144), '^');
  EXPECT_EQ(pile::dialogs::CtrlId(p.dlg->Button(144)), IDC_SYMBOL_LAST);
}

// Position and enlargement pass from one palette to the next through the settings. The first one
// finds nothing stored and shows the defaults.
TEST(SymbolPaletteTest, OpensWhereThePreviousOneWasAndKeepsTheEnlargement) {
  {
    Palette p;
    EXPECT_EQ(p.dlg->pos(), QPoint(300, 200));
    EXPECT_EQ(p.dlg->m_nEnlarge, 2);
    EXPECT_EQ(p.dlg->ui.IDC_SYMBOL_ENLARGE->value(), 2);
    p.dlg->move(120, 90);
    p.dlg->ui.IDC_SYMBOL_ENLARGE->setValue(5);
    p.dlg->show();
    // Escape only hides it and tells the editor.
    QTest::keyClick(p.dlg, Qt::Key_Escape);
    EXPECT_TRUE(p.hidden);
    EXPECT_TRUE(p.dlg->isHidden());
    QTest::keyClick(p.dlg, Qt::Key_Return);
    const std::string png = std::string(PILE_BINARY_DIR) + "/symbol_palette.png";
    EXPECT_TRUE(p.dlg->grab().save(QString::fromStdString(png)));
  }
  // Read after the block, when the first palette has been destroyed.
  EXPECT_EQ(Setting("symbolDlgPosX", 0), 120);
  EXPECT_EQ(Setting("symbolH", 0), 5);
  Palette again;
  EXPECT_EQ(again.dlg->pos(), QPoint(120, 90));
  EXPECT_EQ(again.dlg->m_nEnlarge, 5);
}

TEST(SymbolPaletteTest, ByKeyboardSpaceInsertsAndTheCaretIsBackInTheReport) {
  Palette p;
  Load(p.ctrl, "x");
  p.host.resize(400, 200);
  p.host.show();
  // Focus and key events need a window that is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.host));
  p.dlg->show();
  // The palette has to be the active window, or setFocus on its button would not move the
  // application's focus.
  QApplication::setActiveWindow(p.dlg);
  p.dlg->Button(0)->setFocus();
  QTest::keyClick(p.dlg->Button(0), Qt::Key_Tab);
  QWidget* beta = QApplication::focusWidget();
  ASSERT_EQ(beta, p.dlg->Button(1));
  QTest::keyClick(beta, Qt::Key_Space);
  // Symbol runs read as the font's codes: "b" is beta.
  EXPECT_EQ(p.ctrl.GetText(), "bx");
  QApplication::setActiveWindow(&p.host);
  // The focus is in the report control as soon as its window is active again, without a click into
  // it.
  EXPECT_TRUE(p.ctrl.hasFocus());
}

// The two kinds of value fall back differently: an unusable position gives way to the default,
// while too large an enlargement is cut to the upper limit of 32.
TEST(SymbolPaletteTest, StoredValuesOutOfRangeFallBack) {
  g_RegSettings().SetInt("eTXT", "symbolDlgPosX", -90000);
  g_RegSettings().SetInt("eTXT", "symbolDlgPosY", 90000);
  g_RegSettings().SetInt("eTXT", "symbolH", 99);
  Palette p;
  EXPECT_EQ(p.dlg->pos(), QPoint(300, 200));
  EXPECT_EQ(p.dlg->m_nEnlarge, 32);
  // The spin control keeps to the same limit when it is stepped.
  p.dlg->ui.IDC_SYMBOL_ENLARGE->stepBy(5);
  EXPECT_EQ(p.dlg->ui.IDC_SYMBOL_ENLARGE->value(), 32);
}

// ---- Search and replace --------------------------------------------------------------

struct Editor {
  QWidget host;
  COleRichEditCtrl ctrl{&host};
  CeTXTSubData report;
};

TEST(SearchCommandTest, WholeTextStartsAtTheTopAndStoresDirectionDown) {
  Editor e;
  Load(e.ctrl, "abc xabc Abc");
  // The caret is at the end and the stored direction is upwards, so the hit at 0 shows that
  // neither was used.
  e.ctrl.SetSelection(12, 12);
  e.report.bDirection = 0;
  e.report.searchStr = "ab";
  ModalScript script;
  script.Expect("IDD_ETXT_SEARCH", [](QWidget* w) {
    // Preset from the report; the direction radios wait for "Gesamter Text".
    EXPECT_EQ(qobject_cast<QLineEdit*>(pile::dialogs::FindControl(w, IDC_SEARCH_TEXT))->text(), "ab");
    // Disabled because the whole-text check is set when the dialog opens.
    EXPECT_FALSE(pile::dialogs::FindControl(w, IDC_SEARCH_UP)->isEnabled());
    SetEdit(w, IDC_SEARCH_TEXT, "abc");
    ModalScript::Then({ModalScript::Click(IDC_SEARCH_CASE), ModalScript::Click(IDOK)})(w);
  });
  SearchCommand(e.ctrl, e.report, &e.host);
  EXPECT_EQ(Sel(e.ctrl), std::make_pair(0L, 3L));
  EXPECT_EQ(e.report.bDirection, 1);
  EXPECT_EQ(e.report.bCase, 1);
  EXPECT_EQ(e.report.searchStr, "abc");
  // F3 goes on with the stored options: case-sensitive skips "Abc".
  SearchAgainCommand(e.ctrl, e.report);
  // The match inside "xabc" counts, since whole words were not asked for.
  EXPECT_EQ(Sel(e.ctrl), std::make_pair(5L, 8L));
  // The remaining "Abc" differs in case, so the next search ends in this message, which has to be
  // expected before the call.
  Choices().Expect("Suchtext nicht gefunden", pile::choice::IDOK);
  SearchAgainCommand(e.ctrl, e.report);
}

TEST(SearchCommandTest, UncheckedWholeTextSearchesFromTheCaretInTheChosenDirection) {
  Editor e;
  Load(e.ctrl, "abc abc abc");
  e.ctrl.SetSelection(6, 6);
  // Preset to downwards, so the 0 checked below must come from the dialog.
  e.report.bDirection = 1;
  ModalScript script;
  script.Expect("IDD_ETXT_SEARCH", [](QWidget* w) {
    SetEdit(w, IDC_SEARCH_TEXT, "abc");
    // Takes the check away, which frees the direction buttons.
    ModalScript::Click(IDC_SEARCH_WHOLE_TEXT)(w);
    EXPECT_TRUE(pile::dialogs::FindControl(w, IDC_SEARCH_UP)->isEnabled());
    ModalScript::Then({ModalScript::Click(IDC_SEARCH_UP), ModalScript::Click(IDOK)})(w);
  });
  SearchCommand(e.ctrl, e.report, &e.host);
  EXPECT_EQ(e.report.bDirection, 0);
  // The hit begins before the caret at 6 although it ends behind it. A downward search would have
  // found 8 to 11.
  EXPECT_EQ(Sel(e.ctrl), std::make_pair(4L, 7L));
}

TEST(SearchCommandTest, CancelChangesNothing) {
  Editor e;
  Load(e.ctrl, "abc");
  e.report.searchStr = "x";
  ModalScript script;
  script.Expect("IDD_ETXT_SEARCH", [](QWidget* w) {
    SetEdit(w, IDC_SEARCH_TEXT, "abc");
    // Escape counts as Cancel, so the text typed above must not reach the report.
    ModalScript::Key(Qt::Key_Escape)(w);
  });
  SearchCommand(e.ctrl, e.report, &e.host);
  EXPECT_EQ(e.report.searchStr, "x");
}

TEST(ReplaceCommandTest, OptionsReachTheControlAndAltF3ReplacesTheNextOne) {
  Editor e;
  Load(e.ctrl, "Wand wand Wand");
  e.report.replaceStr = "alt";
  ModalScript script;
  script.Expect("IDD_ETXT_REPLACE", [](QWidget* w) {
    EXPECT_EQ(qobject_cast<QLineEdit*>(pile::dialogs::FindControl(w, IDC_SEARCH_REPLACE_TEXT))->text(), "alt");
    SetEdit(w, IDC_SEARCH_TEXT, "Wand");
    SetEdit(w, IDC_SEARCH_REPLACE_TEXT, "Wall");
    // The clicks run in this order, with OK last because it closes the dialog.
    ModalScript::Then({ModalScript::Click(IDC_SEARCH_CASE), ModalScript::Click(IDC_SEARCH_REPLACE_ALL),
                       ModalScript::Click(IDOK)})(w);
  });
  ReplaceCommand(e.ctrl, e.report, &e.host);
  // The middle word stays, as the search was set to match case.
  EXPECT_EQ(e.ctrl.GetText(), "Wall wand Wall");
  EXPECT_EQ(e.report.replaceStr, "Wall");
  EXPECT_EQ(e.report.bCase, 1);

  // Alt+F3 asks before it replaces; "Nein" keeps the text.
  e.report.searchStr = "wand";
  // Back to the start, so that the next match is the small "wand" in the middle.
  e.ctrl.SetSelection(0, 0);
  Choices().Expect("", pile::choice::IDNO);
  ReplaceAgainCommand(e.ctrl, e.report);
  EXPECT_EQ(e.ctrl.GetText(), "Wall wand Wall");
}

// ---- Settings ------------------------------------------------------------------------

TEST(SettingsDialogTest, GreyedChecksKeepTheirValuesAndOkWritesAll) {
  // Gives the two dependent checks different values, so the test can tell that each one is kept
  // and not reset.
  g_RegSettings().SetInt("eTXT", "bVariableOverwritten", 0);
  CeTXTSubData report;
  report.iPage = 3;
  ModalScript script;
  script.Expect("IDD_ETXT_SETTINGS", [](QWidget* w) {
    auto* d = static_cast<CeTXTDlgSettings*>(w);
    EXPECT_FALSE(d->ui.IDC_SETTINGS_OVERWRITTEN->isChecked());
    EXPECT_TRUE(d->ui.IDC_SETTINGS_UNKNOWN_VAR->isChecked());
    EXPECT_EQ(d->ui.IDC_SETTINGS_START_PAGE->text(), "3");
    // Switches the error check off, which greys the two checks that depend on it.
    ModalScript::Click(IDC_SETTINGS_GEN_ERRORS)(w);
    EXPECT_FALSE(d->ui.IDC_SETTINGS_OVERWRITTEN->isEnabled());
    EXPECT_FALSE(d->ui.IDC_SETTINGS_UNKNOWN_VAR->isEnabled());
    d->ui.IDC_SETTINGS_START_PAGE->setText("7");
    ModalScript::Then({ModalScript::Click(IDC_SETTINGS_LT_HIDE), ModalScript::Click(IDOK)})(w);
  });
  EXPECT_TRUE(SettingsCommand(report));
  EXPECT_EQ(report.iPage, 7);
  EXPECT_EQ(Setting("bGenErrors", 1), 0);
  // Written with its old value although its control was disabled when OK was pressed.
  EXPECT_EQ(Setting("bVariableOverwritten", 1), 0);
  EXPECT_EQ(Setting("bUnknownVar", 0), 1);
  EXPECT_EQ(Setting("ltHide", 0), 1);
  // Untouched in the dialog but stored as well; the fallback of 1 would show if it were missing.
  EXPECT_EQ(Setting("ltCmd", 1), 0);
}

TEST(SettingsDialogTest, CancelChangesNothing) {
  CeTXTSubData report;
  ModalScript script;
  script.Expect("IDD_ETXT_SETTINGS", [](QWidget* w) {
    ModalScript::Then({ModalScript::Click(IDC_SETTINGS_LT_CMD), ModalScript::Click(IDCANCEL)})(w);
  });
  EXPECT_FALSE(SettingsCommand(report));
  // The fallback 5 is no value a check could store, so getting it back means that nothing was
  // written.
  EXPECT_EQ(Setting("ltCmd", 5), 5);
  EXPECT_EQ(report.iPage, 1);
}

// ---- Macro files --------------------------------------------------------------------

struct FakeEditor : pile::macros::Editor {
  std::optional<std::string> answer;
  int calls = 0;
  std::optional<std::string> Edit(const std::string&, const std::string&, int, int) override {
    ++calls;
    return answer;
  }
};

TEST(MacroFileDialogTest, EditedFileIsWrittenOnlyWhenChanged) {
  FakeEditor fake;
  // The handler is global and the fake is local, so the previous one must be restored before the
  // test ends.
  pile::macros::Editor* previous = pile::macros::SetEditor(&fake);
  const fs::path file = pile::test::TempBase() / "user.bas";
  CeTXTDlgVBS dlg;
  // Cancelled in the editor: a missing file is not created.
  dlg.EditMacroFile(file.string());
  EXPECT_FALSE(fs::exists(file));
  fake.answer = "function f(x) return x end";
  dlg.EditMacroFile(file.string());
  EXPECT_EQ(pile::test::ReadFile(file), "function f(x) return x end");
  // Unchanged: the file is not touched.
  const auto stamp = fs::last_write_time(file);
  dlg.EditMacroFile(file.string());
  EXPECT_EQ(fs::last_write_time(file), stamp);
  pile::macros::SetEditor(previous);
}

TEST(MacroFileDialogTest, AFailedWriteIsShownAndTheFileKept) {
  FakeEditor fake;
  pile::macros::Editor* previous = pile::macros::SetEditor(&fake);
  // A folder that is a file cannot take the new file, whoever runs this.
  const fs::path blocker = pile::test::WriteFile(pile::test::TempBase() / "makros", "alt");
  fake.answer = "neu";
  Choices().Expect("kann nicht geschrieben werden", pile::choice::IDOK);
  CeTXTDlgVBS dlg;
  // The path leads through "makros", which is a file. Missing rights would not stop an
  // administrator, but this does.
  dlg.EditMacroFile((blocker / "user.bas").string());
  EXPECT_EQ(pile::test::ReadFile(blocker), "alt");
  pile::macros::SetEditor(previous);
}

TEST(MacroFileDialogTest, AFileOver64MiBIsNotRead) {
  FakeEditor fake;
  pile::macros::Editor* previous = pile::macros::SetEditor(&fake);
  const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "gross.bas", "x");
  // One byte above the limit, the smallest size that is refused.
  fs::resize_file(file, CeTXTDlgVBS::kMaxMacroFile + 1);  // sparse
  Choices().Expect("gross.bas\" ist zu groß", pile::choice::IDOK);
  CeTXTDlgVBS dlg;
  dlg.EditMacroFile(file.string());
  // The size is checked before the editor is opened.
  EXPECT_EQ(fake.calls, 0);
  EXPECT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(CeTXTDlgVBS::kMaxMacroFile + 1));
  pile::macros::SetEditor(previous);
}

// OK with a file that does not load brings the dialog up again. The path stays stored even though
// the second dialog is cancelled.
TEST(MacroFileDialogTest, ReloadFailureReopensTheDialogUntilCancel) {
  const fs::path bad = pile::test::WriteFile(pile::test::TempBase() / "bad.bas", "function (");
  CeTXTSubData report;
  ModalScript script;
  script.Expect("IDD_ETXT_VBS", [&](QWidget* w) {
    SetEdit(w, IDC_VBS_USER_FILE, QString::fromStdString(bad.string()));
    ModalScript::Click(IDOK)(w);
  });
  // The macros do not load: the dialog comes back with the new path.
  script.Expect("IDD_ETXT_VBS", [&](QWidget* w) {
    EXPECT_EQ(qobject_cast<QLineEdit*>(pile::dialogs::FindControl(w, IDC_VBS_USER_FILE))->text().toStdString(),
              bad.string());
    ModalScript::Key(Qt::Key_Escape)(w);
  });
  MacroFilesCommand(report);
  // Both steps were used, so the dialog did open twice.
  EXPECT_EQ(script.StepsLeft(), 0);
  std::string tevo, user;
  CeTXTSubData::GetMacroFilePaths(tevo, user);
  EXPECT_EQ(user, bad.string());
}

TEST(MacroFileDialogTest, BrowseTakesTheChosenFile) {
  struct Pick : pile::choice::FileHandler {
    pile::choice::FileQuestion asked;
    std::optional<std::string> AskFile(const pile::choice::FileQuestion& q) override {
      asked = q;
      return "/daten/makros/eigen.bas";
    }
  } pick;
  pile::choice::FileHandler* previous = pile::choice::SetFileHandler(&pick);
  CeTXTDlgVBS dlg;
  dlg.m_strUserFile = "/daten/alt/user.bas";
  // Shows the member's path in the field before browsing starts.
  dlg.UpdateData(false);
  dlg.OnBrowse();
  EXPECT_EQ(dlg.m_strUserFile, "/daten/makros/eigen.bas");
  EXPECT_EQ(dlg.ui.IDC_VBS_USER_FILE->text(), "/daten/makros/eigen.bas");
  // The folder is taken from the file named so far.
  EXPECT_EQ(pick.asked.startFolder, "/daten/alt");
  EXPECT_EQ(pick.asked.filter, "Visual BasicScript Dateien|*.bas;*.vbs||");
  pile::choice::SetFileHandler(previous);
}

}  // namespace
