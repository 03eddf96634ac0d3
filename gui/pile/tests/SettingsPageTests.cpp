// The settings page: the standard radios and their codes, the handlers of
// its controls with their after-effects, which inputs the earth pressure,
// the system and the variant leave open, and a number that is none.
#include <map>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "gui/framework/ModalScript.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileGeomGrids.h"
#include "gui/pile/PileSteuDlg.h"
#include "gui/pile/PileSteuGrid.h"
#include "testsupport/TestSupport.h"

using namespace dlgtest;
using pile::test::Choices;

namespace {

class SettingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSolver();
    shown = ShowMain(BuildPosition(7, "steu.kvx"));
    ClickTab(*shown->dlg, 1);
    page = shown->dlg->GetPages().steu;
    ASSERT_NE(page, nullptr);
    // Reading the position configured its combinations.
    Data().Reset();
  }
  SpyData& Data() { return shown->dlg->Spy(); }

  std::unique_ptr<Shown> shown;
  CPileSteuDlg* page = nullptr;
};

// The index of the checked radio of a group, -1 for none.
int Checked(std::initializer_list<QRadioButton*> group) {
  int i = 0;
  for (QRadioButton* radio : group) {
    if (radio->isChecked()) return i;
    ++i;
  }
  return -1;
}

// A drop-down entry chosen by the user.
void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
  Pump();
}

TEST_F(SettingsPageTest, StandardRadiosShowAndWriteTheDesignCode) {
  auto norms = [this] {
    return Checked({page->ui.IDC_STEU_NORM_0, page->ui.IDC_STEU_NORM_1, page->ui.IDC_STEU_NORM_2});
  };
  // In this order: each code shows its standard (1 as the first, saved as
  // its 7), a code no radio stands for checks none, whatever was checked
  // for another position before, and is kept.
  const struct {
    int norm;
    int checked;
    int saved;
  } cases[] = {{1, 0, 7}, {7, 0, 7}, {8, 1, 8}, {31, 2, 31}, {0, -1, 0}, {8, 1, 8}, {12, -1, 12}};
  for (const auto& c : cases) {
    Data().m_nNorm = c.norm;
    page->UpdateAll(false);
    EXPECT_EQ(norms(), c.checked) << c.norm;
    page->UpdateAll(true);
    EXPECT_EQ(Data().m_nNorm, c.saved) << c.norm;
  }
  // The engineer's choice reaches the position with the next save.
  Click(page->ui.IDC_STEU_NORM_2);
  EXPECT_EQ(Data().m_nNorm, 12);
  page->UpdateAll(true);
  EXPECT_EQ(Data().m_nNorm, 31);
  EXPECT_TRUE(Data().Quiet());
}

TEST(SettingsPage, ACodeNoRadioStandsForChecksNoneAndIsKept) {
  InstallSolver();
  auto shown = ShowMain(BuildPosition(12, "steu.kvx"));
  ClickTab(*shown->dlg, 1);
  CPileSteuDlg* page = shown->dlg->GetPages().steu;
  ASSERT_NE(page, nullptr);
  for (QRadioButton* radio : {page->ui.IDC_STEU_NORM_0, page->ui.IDC_STEU_NORM_1, page->ui.IDC_STEU_NORM_2})
    EXPECT_FALSE(radio->isChecked());
  page->UpdateAll(true);
  EXPECT_EQ(shown->dlg->Spy().m_nNorm, 12);
}

TEST_F(SettingsPageTest, EachControlRunsItsHandlerWithItsAfterEffects) {
  SpyData& d = Data();
  auto& ui = page->ui;
  const struct {
    const char* what;
    std::function<void()> act;
    int preview;  // UpdatePreview calls
    int combine;  // SetupLoadCombinations calls
    std::function<bool()> check;
  } cases[] = {
      {"Nachrechnen", [&] { Click(ui.IDC_STEU_BERART_1); }, 1, 1, [&] { return d.berart == 1; }},
      {"BS-T", [&] { Click(ui.IDC_STEU_LASTFALL_1); }, 0, 1, [&] { return d.lastfall == 1; }},
      {"teilweise eingespannt", [&] { Click(ui.IDC_STEU_SYSTEM_2); }, 1, 0,
       [&] { return d.system == 2 && d.m_Geometry.mitanker == 1 && ui.IDC_STEU_EINSPANNUNG->isEnabled(); }},
      {"Erdruhedruck", [&] { Choose(ui.IDC_STEU_NWSTAND, 2); }, 0, 0,
       [&] { return d.nwstand == 2 && !ui.IDC_STEU_KUMLAG->isEnabled() && !ui.IDC_STEU_GRID->isEnabled(); }},
      {"erhöhter aktiver Erddruck", [&] { Choose(ui.IDC_STEU_NWSTAND, 1); }, 0, 0,
       [&] { return d.nwstand == 1 && ui.IDC_STEU_ERHSTAND->isEnabled() && ui.IDC_STEU_KUMLAG->isEnabled(); }},
      {"verminderter passiver Erddruck", [&] { Choose(ui.IDC_STEU_NWWAND, 1); }, 0, 0,
       [&] { return d.nwwand == 1 && ui.IDC_STEU_ERHWAND->isEnabled(); }},
      {"Umlagerung ausschließen", [&] { Click(ui.IDC_STEU_KUMLAG); }, 0, 0,
       [&] { return d.kumlag == 1 && !ui.IDC_STEU_GRID->isEnabled(); }},
      {"Umlagerung zulassen", [&] { Click(ui.IDC_STEU_KUMLAG); }, 0, 0,
       [&] { return d.kumlag == 0 && ui.IDC_STEU_GRID->isEnabled(); }},
      // The option dialogs: whatever closed them, the combinations and the
      // sketch follow; the general settings change neither.
      {"Ausgabe", [&] { Click(ui.IDC_STEU_AUSGABE); }, 1, 1, [] { return true; }},
      {"Verdichtungserddruck", [&] { Click(ui.IDC_STEU_VERDICHTUNG); }, 1, 1, [] { return true; }},
      {"Allgemeines", [&] { Click(ui.IDC_STEU_ALLGEMEIN); }, 0, 0, [] { return true; }},
  };
  const std::map<std::string, QString> dialogs = {
      {"Ausgabe", "IDD_PILE_AUSG"}, {"Verdichtungserddruck", "IDD_PILE_AUSG_VERD"}, {"Allgemeines", "IDD_DLG_ALLG"}};
  for (const auto& c : cases) {
    // Each option dialog is left with Escape.
    ModalScript script;
    if (auto form = dialogs.find(c.what); form != dialogs.end())
      script.Expect(form->second, ModalScript::Key(Qt::Key_Escape));
    const int preview = d.updatePreview, combine = d.setupLoadCombinations;
    c.act();
    EXPECT_EQ(d.updatePreview - preview, c.preview) << c.what;
    EXPECT_EQ(d.setupLoadCombinations - combine, c.combine) << c.what;
    EXPECT_TRUE(c.check()) << c.what;
  }
  // The unanchored system: no anchor any more.
  d.m_strModuleName.clear();
  page->UpdateAll(false);
  Click(ui.IDC_STEU_SYSTEM_0);
  EXPECT_EQ(d.system, 0);
  EXPECT_EQ(d.m_Geometry.mitanker, 0);
  EXPECT_FALSE(ui.IDC_STEU_EINSPANNUNG->isEnabled());
}

TEST_F(SettingsPageTest, EarthPressureAndSystemOpenTheirInputs) {
  CPileData& d = Data();
  auto& ui = page->ui;
  CPileSteuGrid01* grid = ui.IDC_STEU_GRID;
  const struct {
    int nwstand, nwwand, system, kumlag, druck_nach;
    bool increase, exclude, grid, site, reduction, fixity;
  } cases[] = {
      {0, 0, 1, 0, 0, false, true, true, false, false, false},   {1, 0, 1, 0, 1, true, true, true, true, false, false},
      {2, 0, 1, 0, 1, false, false, false, false, false, false}, {0, 1, 2, 0, 0, false, true, true, false, true, true},
      {0, 2, 3, 1, 1, false, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    d.nwstand = c.nwstand;
    d.nwwand = c.nwwand;
    d.system = c.system;
    d.kumlag = c.kumlag;
    d.druck_nach = c.druck_nach;
    page->UpdateAll(false);
    page->Refresh();
    const std::string at = "case " + std::to_string(&c - cases);
    EXPECT_EQ(ui.IDC_STEU_ERHSTAND->isEnabled(), c.increase) << at;
    EXPECT_EQ(ui.IDC_STEU_ERHSTAND_LABEL->isEnabled(), c.increase) << at;
    EXPECT_EQ(ui.IDC_STEU_KUMLAG->isEnabled(), c.exclude) << at;
    EXPECT_EQ(grid->isEnabled(), c.grid) << at;
    EXPECT_EQ(grid->IsCellEditable(1, 1), c.site) << at;
    EXPECT_EQ(ui.IDC_STEU_ERHWAND->isEnabled(), c.reduction) << at;
    EXPECT_EQ(ui.IDC_STEU_EINSPANNUNG->isEnabled(), c.fixity) << at;
    EXPECT_EQ(ui.IDC_STEU_EINSPANNUNG_UNIT->isEnabled(), c.fixity) << at;
  }
  // "EAB" chosen in the grid greys the site; "EAU" opens it.
  d.kumlag = 0;
  d.nwstand = 0;
  d.druck_nach = 1;
  page->UpdateAll(false);
  page->Refresh();
  for (auto [choice, site] : {std::pair{0, false}, std::pair{1, true}}) {
    grid->SetComboIndex(1, 0, choice);
    grid->OnComboSelChange(1, 0, choice);
    EXPECT_EQ(d.druck_nach, choice);
    EXPECT_EQ(grid->IsCellEditable(1, 1), site) << choice;
  }
}

TEST_F(SettingsPageTest, TheVariantFixesTheSystemsOffered) {
  CPileData& d = Data();
  auto& ui = page->ui;
  const struct {
    const char* variant;
    int system;
    std::vector<bool> systems;
    bool slipJoint;
    std::vector<std::string> anchorTypes;
  } cases[] = {
      {"G1", 0, {true, false, false, false}, false, {"Steife", "Anker"}},
      {"G2", 2, {false, true, true, true}, false, {"Steife", "Anker"}},
      {"g3", 1, {false, true, false, false}, true, {"Anker"}},
      {"", 3, {true, true, true, true}, false, {"Steife", "Anker"}},
  };
  for (const auto& c : cases) {
    d.m_strModuleName = c.variant;
    d.system = c.system;
    shown->dlg->UpdateAllPages(0);
    std::vector<bool> systems;
    for (QRadioButton* r : {ui.IDC_STEU_SYSTEM_0, ui.IDC_STEU_SYSTEM_1, ui.IDC_STEU_SYSTEM_2, ui.IDC_STEU_SYSTEM_3})
      systems.push_back(r->isEnabled());
    EXPECT_EQ(systems, c.systems) << c.variant;
    EXPECT_EQ(ui.IDC_STEU_TGF->isEnabled(), c.slipJoint) << c.variant;
    CPileGeomGrid03* anchor = shown->dlg->GetPages().geom->ui.IDC_GEOM_ANCHOR;
    std::vector<std::string> types;
    anchor->GetComboOptions(1, 2, types);
    EXPECT_EQ(types, c.anchorTypes) << c.variant;
  }
  // A disabled system is no choice.
  d.m_strModuleName = "G2";
  d.system = 1;
  shown->dlg->UpdateAllPages(0);
  Click(ui.IDC_STEU_SYSTEM_0);
  EXPECT_EQ(d.system, 1);
}

TEST_F(SettingsPageTest, ANumberThatIsNoneIsRefusedAndTheOthersAreStored) {
  CPileData& d = Data();
  d.nwstand = 1;
  d.nwwand = 1;
  d.erhstand = 5;
  page->UpdateAll(false);
  page->ui.IDC_STEU_ERHSTAND->setText("abc");
  page->ui.IDC_STEU_ERHWAND->setText("2,5");
  Choices().Expect("Bitte eine Zahl eingeben.", pile::choice::IDOK);
  page->UpdateAll(true);
  EXPECT_EQ(d.erhstand, 5.0);
  EXPECT_EQ(d.erhwand, 2.5);
  EXPECT_EQ(QApplication::focusWidget(), page->ui.IDC_STEU_ERHSTAND);
  EXPECT_EQ(page->ui.IDC_STEU_ERHSTAND->selectedText(), "abc");
}

// A stored text that is no number, in a field no calculation reads: shown
// as stored, greyed, and kept without a box; once a change makes it read,
// its field refuses it, and a number typed over it is taken, 0 as well.
TEST_F(SettingsPageTest, AStoredTextNothingReadsIsKeptUntilItIsRead) {
  CPileData& d = Data();
  d.nwstand = 0;
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "erhstand", "abc");
  d.erhstand = ReadCDouble(TREEDOC_GetRootElement(doc), "erhstand");
  TREEDOC_CloseDoc(doc);
  page->UpdateAll(false);
  QLineEdit* field = page->ui.IDC_STEU_ERHSTAND;
  EXPECT_EQ(field->text().toStdString(), "abc");
  EXPECT_FALSE(field->isEnabled());
  page->UpdateAll(true);  // an unexpected box fails the test
  EXPECT_TRUE(d.erhstand.IsUnreadable());
  EXPECT_EQ(d.erhstand.GetText(), "abc");

  Choose(page->ui.IDC_STEU_NWSTAND, 1);
  EXPECT_EQ(d.nwstand, 1);
  EXPECT_TRUE(field->isEnabled());
  EXPECT_EQ(field->text().toStdString(), "abc");
  page->UpdateAll(true);
  CPlauCtrlV2 items;
  EXPECT_FALSE(d.CheckPlausibilityV2(&items, 0));
  ASSERT_EQ(items.GetErrorCount(), 1);
  EXPECT_EQ(items.m_Items[0].text, "Steuerwerte, Erddruck, Erhöhung: kein gültiger Zahlenwert");

  field->setText("0");
  page->UpdateAll(true);
  EXPECT_FALSE(d.erhstand.IsUnreadable());
  EXPECT_EQ(d.erhstand, 0.0);
  EXPECT_TRUE(d.CheckPlausibilityV2(&items, 0));
}

TEST_F(SettingsPageTest, AnotherNationalAnnexIsNotThereYet) {
  // The form offers one annex; a second one would be refused.
  page->ui.IDC_STEU_LAENDERCODE->addItem("Österreich");
  Choices().Expect("in Vorbereiung", pile::choice::IDOK);
  Choose(page->ui.IDC_STEU_LAENDERCODE, 1);
  EXPECT_EQ(page->ui.IDC_STEU_LAENDERCODE->currentIndex(), 0);
  EXPECT_EQ(Data().m_nLaenderCode, 0);
}

}  // namespace
