// Taking values over from other positions: the project's position files,
// their exports, the names of taken-over values, and the two dialogs.
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/reports/DlgImportVal.h"
#include "gui/reports/ImportValGrid.h"
#include "gui/reports/tests/ReportTestPosition.h"
#include "testsupport/TestSupport.h"
#include "gui/framework/TreePaths.h"
#include "reports/ValueImport.h"
#include "reports/VarDef.h"

namespace {

namespace fs = std::filesystem;
using namespace pile::test;
using pile::reports::ImportedVariableName;

// Sets just the fields that naming and replacing depend on; the unit and the rest keep their
// defaults.
CImportData::ImpVal Value(const std::string& path, const std::string& name, double v = 1.0) {
  CImportData::ImpVal value;
  value.varPath = path;
  value.varName = name;
  value.value = v;
  return value;
}

// The project of these tests: five positions and what is not one.
fs::path MakeProject() {
  RegisterTestModule();
  const fs::path project = TempBase() / "Projekt";
  // Each export is folder, description, name, unit and value. The description shows in the tree
  // and the path, while the name becomes part of the variable's name. The upper-case extension
  // must be found as well.
  WritePosition(project / "Wand.KVX", {{"", "Moment", "Mmax", "kNm", 12.5}, {"Lager", "Kraft", "A", "kN", 3.0}});
  WritePosition(project / "12 A.kvx", {{"", "Moment", "M", "kNm", 1.0}});
  // "12 A" and "12_A" are two positions, but both lead to the variable name P_12_A_M. Several
  // tests below rest on this clash.
  WritePosition(project / "12_A.kvx", {{"", "Moment", "M", "kNm", 2.0}});
  // A readable position that exports nothing, to be told apart from Kaputt.kvx, which is no
  // document at all.
  WritePosition(project / "Ohne.kvx", {}, false);
  // The two folders hold a leaf with the same description and name, so just the full path
  // separates the values 4 and 5.
  WritePosition(project / "Decke.kvx", {{"Feld 1\\Schnitt", "Moment", "M", "kNm", 4.0},
                                       {"Feld 2\\Schnitt", "Moment", "M", "kNm", 5.0},
                                       {"", "Höhe²", "h", "m²", 0.25}});
  WriteFile(project / "Kaputt.kvx", "kein Dokument");
  WriteFile(project / "Notiz.txt", "x");
  // On a POSIX system the backslash is an ordinary character of the file name. In a value's path
  // it separates the levels, and the list of positions is expected to leave this file out.
  WritePosition(project / "a\\b.kvx", {{"", "x", "x", "m", 1.0}});
  return project;
}

// The name is built from the file name without folder and extension, an underscore and the
// exported name. Characters other than plain letters, digits and underscores become underscores,
// and a leading digit gets P_ in front.
TEST(ValueImportTest, VariableNamesFollowThePositionFile) {
  const struct {
    const char* file;
    const char* varName;
    const char* expected;
  } cases[] = {
      {"12 A.kvx", "Mmax", "P_12_A_Mmax"},      {"/p/Wand.KVX", "M", "Wand_M"},
      {"C:\\P\\Müller.kvx", "M", "M_ller_M"},  {"Pos 1.kvx", "a.b", "Pos_1_a_b"},
      {"3.kvx", "Höhe", "P_3_H_he"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportedVariableName(c.file, c.varName), c.expected) << c.file;
}

TEST(ValueImportTest, ANameTakenByAnotherPathGetsANumber) {
  // The plain name and the one with _2 are both in use by other paths, so the count has to go on
  // to 3.
  const std::vector<CImportData::ImpVal> taken{Value("12 A\\Moment", "P_12_A_M"), Value("x\\y", "P_12_A_M_2")};
  EXPECT_EQ(pile::reports::UniqueImportedName("P_12_A_M", "12_A\\Moment", taken), "P_12_A_M_3");
  // The same value (case aside) keeps its name.
  EXPECT_EQ(pile::reports::UniqueImportedName("P_12_A_M", "12 a\\moment", taken), "P_12_A_M");
  // A name that nobody uses comes back without a number.
  EXPECT_EQ(pile::reports::UniqueImportedName("Wand_M", "Wand\\M", taken), "Wand_M");
}

TEST(ValueImportTest, AddImportedValueHeadingAndReplacement) {
  // Makes a new heading at each call, because the list takes over the ownership of what is added
  // to it.
  const auto heading = [] {
    auto h = std::make_unique<CVarDef::CVarDefHeader>();
    h->title = "Eingabe";
    return h;
  };
  struct Case {
    const char* what;
    std::function<void(CVarDef&)> setup;
    // The kinds of the whole list in order. A heading is put in just for the list that begins with
    // a variable; an empty list and one that begins with a heading get the value alone.
    std::vector<int> kinds;  // after adding
  } cases[] = {
      {"empty list", [](CVarDef&) {}, {CVarDef::kImpVal}},
      {"list beginning with a heading", [&](CVarDef& v) { v.AddEntry(heading()); },
       {CVarDef::kHeader, CVarDef::kImpVal}},
      {"list beginning with a variable",
       [](CVarDef& v) { v.AddEntry(CVarDef::MakeVariable("a", "", "m", CDouble(1.0), 0)); },
       {CVarDef::kVariable, CVarDef::kHeader, CVarDef::kImpVal}},
  };
  for (const Case& c : cases) {
    CVarDef varDef;
    c.setup(varDef);
    pile::reports::AddImportedValue(varDef, Value("Wand\\Moment", "Wand_Mmax", 3.0));
    std::vector<int> kinds;
    for (int i = 0; i < varDef.GetCount(); ++i) kinds.push_back(varDef.GetEntry(i)->type);
    EXPECT_EQ(kinds, c.kinds) << c.what;
    // Three entries occur in one case, the one with the added heading, which then stands at index
    // 1 between the variable and the value.
    if (kinds.size() == 3) {
      EXPECT_EQ(static_cast<CVarDef::CVarDefHeader*>(varDef.GetEntry(1))->title, "Lastübernahmen");
    }
    // The same path again (another case) replaces the value.
    pile::reports::AddImportedValue(varDef, Value("WAND\\Moment", "Wand_Mmax", 7.0));
    // Replacing must not add an entry. The cast in the next check is valid because the expected
    // kinds end with a taken-over value in each case.
    EXPECT_EQ(varDef.GetCount(), static_cast<int>(c.kinds.size())) << c.what;
    EXPECT_EQ(static_cast<CVarDef::CVarDefImpVal*>(varDef.GetEntry(varDef.GetCount() - 1))->impVal.value, 7.0);
  }
}

TEST(ValueImportTest, ProjectListAndExportTree) {
  const fs::path project = MakeProject();
  std::vector<std::string> names, modules;
  for (const auto& p : pile::reports::ListProjectPositions(project.string())) {
    names.push_back(p.name);
    modules.push_back(pile::reports::ModuleColumnText(*p.module));
  }
  // Sorted by name without extension, the blank before the underscore. The broken document, the
  // text file and the name with a backslash are missing; the position without exports is listed.
  EXPECT_EQ(names, (std::vector<std::string>{"12 A", "12_A", "Decke", "Ohne", "Wand"}));
  EXPECT_EQ(modules[0], "KV-PILE/G2");
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(pile::reports::ListProjectPositions((project / "fehlt").string()).empty());

  // The file name is passed on its own because it supplies the first part of each value's path:
  // Decke.kvx gives "Decke\...".
  const auto decke = pile::reports::ReadPositionExports((project / "Decke.kvx").string(), "Decke.kvx");
  ASSERT_EQ(decke.status, pile::reports::PositionExports::kOk);
  std::vector<std::string> paths;
  for (const auto& v : decke.values) paths.push_back(v.varPath);
  // Values first, then the folders; equal descriptions in two folders differ.
  EXPECT_EQ(paths, (std::vector<std::string>{"Decke\\Höhe²", "Decke\\Feld 1\\Schnitt\\Moment",
                                             "Decke\\Feld 2\\Schnitt\\Moment"}));
  // A label has the unit in brackets and the value with two decimals, padded to six places, so
  // 0.25 has three blanks after the equals sign and 12.50 has two. Unlike the path it does not
  // name the position.
  EXPECT_EQ(decke.labels[0], "Höhe² [m²] =   0.25");
  EXPECT_EQ(decke.labels[1], "Feld 1\\Schnitt\\Moment [kNm] =   4.00");
  EXPECT_EQ(pile::reports::ReadPositionExports((project / "Ohne.kvx").string(), "Ohne.kvx").status,
            pile::reports::PositionExports::kNoExports);
  EXPECT_EQ(pile::reports::ReadPositionExports((project / "Kaputt.kvx").string(), "Kaputt.kvx").status,
            pile::reports::PositionExports::kNotReadable);
}

// The dialog's tree item of a label path.
QTreeWidgetItem* Item(QTreeWidget* tree, const std::string& path) {
  // The leaf's text contains its formatted value, so a path given here must match it to the blank:
  // "=  12.50" but "=   3.00".
  QTreeWidgetItem* item = nullptr;
  TreeFindPath(&item, nullptr, path, tree, false);
  return item;
}

TEST(ValueImportTest, ImportDialogTakesOverReleasesAndMergesOnOK) {
  const fs::path project = MakeProject();
  // Run from another folder: the project is the document's folder.
  const fs::path elsewhere = TempBase() / "anderswo";
  fs::create_directories(elsewhere);
  fs::current_path(elsewhere);
  ReportPosition pos(project / "Haus.kvx");
  CVarDef& varDef = pos.GetReportVarDef();
  varDef.AddEntry(CVarDef::MakeVariable("b", "Breite", "m", CDouble(2.0), 0));
  {
    auto old = std::make_unique<CVarDef::CVarDefImpVal>();
    // The path, not the variable name, ties this entry to the export in Wand.KVX, so the dialog
    // can find its leaf and show it bold.
    old->impVal = Value("Wand\\Lager\\Kraft", "Wand_A");
    varDef.AddEntry(std::move(old));
  }
  varDef.AddEntry(CVarDef::MakeVariable("c", "Rest", "m", CDouble(1.0), 0));

  // The dialog needs its position before OnInitDialog, which reads the values already taken over
  // from it.
  CDlgImportVal dlg;
  dlg.SetData(&pos);
  dlg.OnInitDialog();
  QTreeWidget* list = dlg.ui.IDC_IMPORT_POSLIST;
  QTreeWidget* tree = dlg.ui.IDC_IMPORT_TREE;
  // Five positions from MakeProject and the one that the report belongs to.
  ASSERT_EQ(list->topLevelItemCount(), 6);  // Haus itself is a position too
  // The position of the last taken-over value is shown, its leaf bold.
  EXPECT_EQ(dlg.SelectedPosition(), "Wand");
  QTreeWidgetItem* kraft = Item(tree, "Lager\\Kraft [kN] =   3.00");
  ASSERT_NE(kraft, nullptr);
  EXPECT_TRUE(kraft->font(0).bold());
  EXPECT_EQ(dlg.ui.IDC_IMPORT_GRID->Values().size(), 1u);

  // A double-click on the folder-less leaf takes it over; on the bold one
  // releases it.
  dlg.OnTreeDoubleClick(Item(tree, "Moment [kNm] =  12.50"));
  // The same gesture goes both ways: Kraft was taken over already, so the double-click removes it
  // from the choice and leaves the moment alone.
  dlg.OnTreeDoubleClick(Item(tree, "Lager\\Kraft [kN] =   3.00"));
  ASSERT_EQ(dlg.m_Chosen.size(), 1u);
  EXPECT_EQ(dlg.m_Chosen[0].varName, "Wand_Mmax");
  // Two positions whose names give the same variable name (#34).
  dlg.SelectPosition("12 A");
  // The first of the two gets the plain name P_12_A_M; the second comes from another path and
  // becomes P_12_A_M_2.
  dlg.TakeOver(Item(tree, "Moment [kNm] =   1.00"));
  dlg.SelectPosition("12_A");
  dlg.TakeOver(Item(tree, "Moment [kNm] =   2.00"));
  // A position without exports shows the line, which takes nothing over.
  dlg.SelectPosition("Ohne");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "Die Datei 'Ohne.kvx' exportiert keine Ergebnisse!");
  // The line is text without a value behind it, so the choice must not grow; the list of names
  // below has no entry from Ohne.
  dlg.TakeOver(tree->topLevelItem(0));
  // Folder nodes take every leaf below.
  dlg.SelectPosition("Decke");
  // Taking over a folder and double-clicking one come to the same. Both leaves are called M, so
  // the second becomes Decke_M_2.
  dlg.TakeOver(Item(tree, "Feld 1"));
  dlg.OnTreeDoubleClick(Item(tree, "Feld 2"));
  std::vector<std::string> names;
  for (const auto& v : dlg.m_Chosen) names.push_back(v.varName);
  // The order is the one in which the values were taken, not the order of the positions.
  EXPECT_EQ(names, (std::vector<std::string>{"Wand_Mmax", "P_12_A_M", "P_12_A_M_2", "Decke_M", "Decke_M_2"}));
  dlg.resize(dlg.size());
  dlg.show();
  EXPECT_TRUE(dlg.grab().save(QString::fromStdString(PicturePath("import_values.png"))));

  // Up to here the dialog has worked on its own list m_Chosen; OnOK carries it over into the
  // report's definitions.
  dlg.OnOK();
  // The released value went; with no taken-over value left the new ones
  // follow a new heading at the end (never a heading with nothing below).
  std::vector<std::string> rows;
  // Turns the list into readable rows, headings with a leading #, so that one comparison covers
  // order, names and headings.
  for (int i = 0; i < varDef.GetCount(); ++i) {
    const auto* e = varDef.GetEntry(i);
    if (auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(e)) rows.push_back(v->varName);
    if (auto* iv = dynamic_cast<const CVarDef::CVarDefImpVal*>(e)) rows.push_back(iv->impVal.varName);
    if (auto* h = dynamic_cast<const CVarDef::CVarDefHeader*>(e)) rows.push_back("# " + h->title);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"b", "c", "# Lastübernahmen", "Wand_Mmax", "P_12_A_M", "P_12_A_M_2",
                                            "Decke_M", "Decke_M_2"}));
  EXPECT_GE(pos.updates, 1);
  // Both values of the two positions are variables of the position.
  ASSERT_NE(pos.m_Parser.FindVariable("P_12_A_M"), nullptr);
  ASSERT_NE(pos.m_Parser.FindVariable("P_12_A_M_2"), nullptr);
  // The values 1 and 2 show that the two names were not swapped: each variable has the value of
  // its own position.
  EXPECT_DOUBLE_EQ(pos.m_Parser.FindVariable("P_12_A_M")->value, 1.0);
  EXPECT_DOUBLE_EQ(pos.m_Parser.FindVariable("P_12_A_M_2")->value, 2.0);
  // The current folder belongs to the whole process, so the test must not leave it at anderswo for
  // those that follow.
  fs::current_path(TempBase());
}

// Two dialogs in a row on the same position: the first puts a value into the report, the second
// starts from that state and releases it.
TEST(ValueImportTest, ReleasingAllAndOKLeavesNoTakenOverValueAndNoHeading) {
  const fs::path project = MakeProject();
  ReportPosition pos(project / "Haus.kvx");
  CVarDef& varDef = pos.GetReportVarDef();
  varDef.AddEntry(CVarDef::MakeVariable("b", "Breite", "m", CDouble(2.0), 0));
  CDlgImportVal first;
  first.SetData(&pos);
  first.OnInitDialog();
  first.SelectPosition("Wand");
  // With no heading at the start of the list the first value also brings its heading, hence three
  // entries.
  first.TakeOver(Item(first.ui.IDC_IMPORT_TREE, "Moment [kNm] =  12.50"));
  first.OnOK();
  ASSERT_EQ(varDef.GetCount(), 3);  // b, the heading, the value
  EXPECT_EQ(varDef.GetEntry(1)->type, CVarDef::kHeader);

  CDlgImportVal second;
  second.SetData(&pos);
  second.OnInitDialog();
  second.ReleaseAll();
  // Read before OnOK: releasing takes the bold font away at once, while the entry leaves the
  // report with the OK.
  EXPECT_FALSE(Item(second.ui.IDC_IMPORT_TREE, "Moment [kNm] =  12.50")->font(0).bold());
  second.OnOK();
  EXPECT_EQ(varDef.GetCount(), 2);  // the heading stays, as the engineer's own entry
  for (int i = 0; i < varDef.GetCount(); ++i) EXPECT_NE(varDef.GetEntry(i)->type, CVarDef::kImpVal);
}

TEST(ValueImportTest, SimpleDialogPicksOneLeafAndRemembersIt) {
  const fs::path project = MakeProject();
  ReportPosition pos(project / "Haus.kvx");
  // Both globals outlive a dialog and even a test. Without clearing them the dialog could open on
  // what an earlier test chose.
  g_LastImportPos.clear();
  g_LastImportValuePath.clear();
  {
    CDlgSimpleImportVal dlg;
    dlg.SetData(&pos);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.SelectedPosition(), "");
    // Found in spite of the lower case; what is remembered is the name as the file has it.
    dlg.SelectPosition("decke");
    EXPECT_EQ(g_LastImportPos, "Decke");
    QTreeWidget* tree = dlg.ui.IDC_IMPORT_TREE;
    // A folder node is no choice: the dialog stays.
    tree->setCurrentItem(Item(tree, "Feld 2"));
    // OK on a folder leaves the chosen path empty, and the same dialog goes on with the leaf.
    dlg.OnOK();
    EXPECT_TRUE(dlg.m_strChosenPath.empty());
    tree->setCurrentItem(Item(tree, "Feld 2\\Schnitt\\Moment [kNm] =   5.00"));
    dlg.OnOK();
    // The result names the position and has no value in it. The remembered path below is the
    // reverse: labels as in the tree, with the value but without the position.
    EXPECT_EQ(dlg.m_strChosenPath, "Decke\\Feld 2\\Schnitt\\Moment");
    EXPECT_EQ(dlg.m_Chosen.varName, "Decke_M");
    EXPECT_EQ(g_LastImportValuePath, "Feld 2\\Schnitt\\Moment [kNm] =   5.00");
    // OnOK records the choice in the dialog; this call makes it a variable of the position.
    dlg.TakeOverValue(&pos);
    ASSERT_NE(pos.m_Parser.FindVariable("Decke_M"), nullptr);
    EXPECT_DOUBLE_EQ(pos.m_Parser.FindVariable("Decke_M")->value, 5.0);
  }
  // The next dialog opens on the same position and leaf.
  CDlgSimpleImportVal again;
  again.SetData(&pos);
  // The globals are read here, so the first dialog had to be finished by its OK before this one
  // opens.
  again.OnInitDialog();
  EXPECT_EQ(again.SelectedPosition(), "Decke");
  QTreeWidgetItem* current = again.ui.IDC_IMPORT_TREE->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0).toStdString(), "Moment [kNm] =   5.00");
  // Two levels up from the leaf, past Schnitt. Feld 1 has a leaf with the same description, so the
  // folder has to be checked too.
  EXPECT_EQ(current->parent()->parent()->text(0).toStdString(), "Feld 2");
}

}  // namespace

namespace {

TEST(ValueImportTest, NewValuesFollowTheLastKeptOne) {
  const fs::path project = MakeProject();
  ReportPosition pos(project / "Haus.kvx");
  CVarDef& varDef = pos.GetReportVarDef();
  varDef.AddEntry(CVarDef::MakeVariable("b", "Breite", "m", CDouble(2.0), 0));
  auto kept = std::make_unique<CVarDef::CVarDefImpVal>();
  // Differs on purpose from Wand_Mmax, the name that the export itself would get. Merging must
  // match by path and leave the name alone.
  kept->impVal = Value("Wand\\Moment", "Mein_Name");
  varDef.AddEntry(std::move(kept));
  varDef.AddEntry(CVarDef::MakeVariable("c", "Rest", "m", CDouble(1.0), 0));
  CDlgImportVal dlg;
  dlg.SetData(&pos);
  dlg.OnInitDialog();
  dlg.SelectPosition("12 A");
  dlg.TakeOver(Item(dlg.ui.IDC_IMPORT_TREE, "Moment [kNm] =   1.00"));
  dlg.OnCancel();
  EXPECT_EQ(varDef.GetCount(), 3);  // cancelled: nothing changed
  // Cancelling left the report alone but did not empty the dialog's choice, so OK on the same
  // object still merges it.
  dlg.OnOK();
  ASSERT_EQ(varDef.GetCount(), 4);
  // The engineer's name of the kept value stays.
  EXPECT_EQ(static_cast<CVarDef::CVarDefImpVal*>(varDef.GetEntry(1))->impVal.varName, "Mein_Name");
  // The new value goes straight behind the kept one and before c, not to the end of the list.
  EXPECT_EQ(static_cast<CVarDef::CVarDefImpVal*>(varDef.GetEntry(2))->impVal.varName, "P_12_A_M");
  EXPECT_EQ(static_cast<CVarDef::CVarDefVariable*>(varDef.GetEntry(3))->varName, "c");
}

}  // namespace
