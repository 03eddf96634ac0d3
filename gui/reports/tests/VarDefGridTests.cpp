// Tab 0 with the report editor off: the grid of the variable definitions,
// its kinds, context menu, picture and sketch buttons, and the page that
// chooses between grid and editor.
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gui/reports/DlgVarDef.h"
#include "platform/choice/FileChoice.h"
#include "foundation/Folders.h"
#include "gui/reports/tests/ReportTestPosition.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"
#include "gui/reports/VarDefGrid.h"
#include "reports/VarDef.h"
#include "gui/reports/eTXTSubDlg.h"

namespace {

namespace fs = std::filesystem;
using namespace pile::test;

// The report page with its position and a window around it. The page keeps a pointer to pos; pos
// is declared before host, so it is destroyed after the window.
struct Page {
  explicit Page(bool editor = false) : pos(TempBase() / "Projekt" / "Haus.kvx") {
    // Written before the page is made, so that each Page starts from the setting its test wants
    // and not from what the test before left.
    g_RegSettings().SetInt("", "beTXT", editor ? 1 : 0);
    page = new CDlgVarDef;
    page->SetData(&pos);
    page->Create(509, &host);
    host.resize(1000, 400);
    page->setGeometry(0, 0, 1000, 400);
    // The host has to be shown because Qt calls a child visible just when its parents are visible
    // too, and a test below asks for that.
    host.show();
  }
  CVarDefGrid& Grid() { return *page->ui.IDC_VARDEF_GRID; }
  CVarDef& List() { return pos.GetReportVarDef(); }
  // The engineer chooses a kind in column 0.
  void ChooseKind(int row, int kind) {
    // Setting the index changes the cell, and the call after it tells the grid about it. The
    // kind's number serves as the index in the combo box.
    Grid().SetComboIndex(row, 0, kind);
    Grid().OnComboSelChange(row, 0, kind);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < List().GetCount(); ++i) {
      const auto* e = List().GetEntry(i);
      // A slot of the list may be null. dynamic_cast of null gives null, so such a slot falls
      // through to the last branch and becomes "-".
      if (auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(e)) names.push_back(v->varName);
      else if (auto* h = dynamic_cast<const CVarDef::CVarDefHeader*>(e)) names.push_back("#" + h->title);
      else names.push_back(e ? std::to_string(e->type) : "-");
    }
    return names;
  }

  ReportPosition pos;
  QWidget host;
  CDlgVarDef* page = nullptr;
};

// Four variables that differ in name and description alone, so the order of the names shows the
// effect of a row command.
void Fill(CVarDef& list) {
  for (const char* name : {"a", "b", "c", "d"})
    list.AddEntry(CVarDef::MakeVariable(name, std::string("Wert ") + name, "m", CDouble(1.0), 0));
}

TEST(VarDefGridTest, AHeadingChosenInTheEmptyRowAddsARow) {
  Page p;
  // false brings the list into the grid, true takes the grid back into the list.
  p.page->TransferData(false);
  // Row 0 holds the column titles and the last row is the empty one for a new entry, so an empty
  // list has two rows and entry i stands in row i + 1.
  ASSERT_EQ(p.Grid().GetRowCount(), 2);
  p.ChooseKind(1, CVarDef::kHeader);
  ASSERT_EQ(p.List().GetCount(), 1);
  EXPECT_EQ(p.List().GetEntry(0)->type, CVarDef::kHeader);
  EXPECT_EQ(p.Grid().GetRowCount(), 3);
  // A heading has just its title in column 1; name, value and unit are locked. The weight 700
  // below is bold.
  for (int col = 2; col <= 4; ++col) EXPECT_FALSE(p.Grid().IsCellEditable(1, col)) << col;
  EXPECT_TRUE(p.Grid().IsCellEditable(1, 1));
  EXPECT_EQ(p.Grid().GetCell(1, 1)->GetFont()->lfWeight, 700);
}

// Changing the kind makes a new entry object. Description, unit and value go over from the
// variable to the formula, while the name h, which a formula lacks, is dropped and its cell
// locked.
TEST(VarDefGridTest, AnotherKindKeepsWhatBothKindsHave) {
  Page p;
  p.List().AddEntry(CVarDef::MakeVariable("h", "Höhe", "m", CDouble(2.5), 1));
  p.page->TransferData(false);
  p.ChooseKind(1, CVarDef::kFormula);
  auto* f = dynamic_cast<CVarDef::CVarDefFormula*>(p.List().GetEntry(0));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->desc, "Höhe");
  EXPECT_EQ(f->unit, "m");
  EXPECT_DOUBLE_EQ(f->val.GetValue(), 2.5);
  EXPECT_EQ(p.Grid().GetCellText(1, 2), "");
  EXPECT_FALSE(p.Grid().IsCellEditable(1, 2));
}

// Moving past an end does nothing, and neither does deleting row 5, the empty one. To the top and
// to the end shift the others by one and keep their order: d to the top gives d, a, b, c.
TEST(VarDefGridTest, RowCommandsAtBothEnds) {
  const struct {
    int row;
    unsigned id;
    std::vector<std::string> names;
  } cases[] = {
      {1, CVarDefGrid::kRowUp, {"a", "b", "c", "d"}},     {1, CVarDefGrid::kRowToTop, {"a", "b", "c", "d"}},
      {4, CVarDefGrid::kRowDown, {"a", "b", "c", "d"}},   {4, CVarDefGrid::kRowToEnd, {"a", "b", "c", "d"}},
      {4, CVarDefGrid::kRowUp, {"a", "b", "d", "c"}},     {4, CVarDefGrid::kRowToTop, {"d", "a", "b", "c"}},
      {1, CVarDefGrid::kRowDown, {"b", "a", "c", "d"}},   {1, CVarDefGrid::kRowToEnd, {"b", "c", "d", "a"}},
      {2, CVarDefGrid::kDeleteRow, {"a", "c", "d"}},      {5, CVarDefGrid::kDeleteRow, {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    // A new page for each case, as the commands change the list.
    Page p;
    Fill(p.List());
    p.page->TransferData(false);
    p.Grid().OnMenuCommand(c.row, 1, c.id);
    EXPECT_EQ(p.Names(), c.names) << c.row << " " << c.id;
    // Titles and empty row come on top of the entries: 6 rows for four names, 5 after a deletion.
    EXPECT_EQ(p.Grid().GetRowCount(), static_cast<int>(c.names.size()) + 2);
  }
}

// A stored count far above the entries it holds, with rows left empty
// between them: the grid shows every slot up to the last entry, an empty
// one as a row without a kind, then the empty row for a new entry, no rows
// beyond; it takes the rows back as they are, and the position writes the
// entries in their slots.
TEST(VarDefGridTest, AStoredCountShowsTheEmptyRowsUpToTheLastEntry) {
  Page p;
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE input = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "input");
  const TD_HANDLE vardef = TREEDOC_AddChildElement(input, "vardef");
  TREEDOC_SetDouble(vardef, "version", 1.1);
  // The count promises 2000 slots, but the highest index used below is 5. Rows made from the count
  // alone would number in the thousands.
  TREEDOC_SetInt(vardef, "numOfEntries", 2000);
  for (const auto& [idx, name] : std::vector<std::pair<int, const char*>>{{0, "a"}, {2, "b"}, {5, "c"}}) {
    const TD_HANDLE e = TREEDOC_AddChildElement(vardef, "entry");
    TREEDOC_SetInt(e, "idx", idx);
    TREEDOC_SetInt(e, "type", CVarDef::kVariable);
    TREEDOC_SetString(e, "varName", name);
  }
  p.List().ReadData(input);
  p.page->TransferData(false);
  // The titles, the slots 0 to 5 and the empty row: 1 + 6 + 1.
  ASSERT_EQ(p.Grid().GetRowCount(), 8);
  std::vector<std::string> rows;
  // A negative kind means a row without one. The last "-" is the row for a new entry, which is why
  // it is missing in the list of names after the transfer back.
  for (int row = 1; row < 8; ++row)
    rows.push_back(p.Grid().RowKind(row) < 0 ? "-" : p.Grid().GetCellText(row, 2));
  EXPECT_EQ(rows, (std::vector<std::string>{"a", "-", "b", "-", "-", "c", "-"}));
  p.page->TransferData(true);
  EXPECT_EQ(p.Names(), (std::vector<std::string>{"a", "-", "b", "-", "-", "c"}));
  p.List().WriteData(input);
  const TD_HANDLE written = TREEDOC_FindFirstChild(input, "vardef");
  // Last used index 5 plus one. The old 2000 is gone, so writing has replaced the block that was
  // read.
  EXPECT_EQ(TREEDOC_GetInt(written, "numOfEntries"), 6);
  std::vector<int> indices;
  // Empty slots are not written; the gaps survive through idx, which is 0, 2 and 5 as before.
  for (TD_HANDLE e = TREEDOC_FindFirstChild(written, "entry"); e; e = TREEDOC_FindNextChild(e, "entry"))
    indices.push_back(TREEDOC_GetInt(e, "idx"));
  EXPECT_EQ(indices, (std::vector<int>{0, 2, 5}));
  TREEDOC_CloseDoc(doc);
}

TEST(VarDefGridTest, CopyFormatsHeightsAndDecimals) {
  Page p;
  Fill(p.List());
  p.page->TransferData(false);
  // Arguments are row, column and menu id. The ids are written as numbers here, so a change of the
  // menu's numbering must be followed in this test.
  p.Grid().OnMenuCommand(1, 1, 7);   // bold
  p.Grid().OnMenuCommand(1, 1, 25);  // 12 points
  p.Grid().OnMenuCommand(1, 3, 54);  // 4 decimals
  const auto* a = p.List().GetEntry(0);
  EXPECT_EQ(a->format, CVarDef::kBold);
  EXPECT_EQ(a->textHeight, 12);
  EXPECT_EQ(a->digits, 4);
  // The menu shows the marks.
  std::vector<std::string> marked;
  // Items carry the range of cells they are for. Those that begin at row 1 are the first
  // variable's, and its checked ones must show the three settings just made.
  for (const auto& item : p.Grid().GetMenuItems())
    if (item.bChecked && item.range.minRow == 1) marked.push_back(item.strText);
  EXPECT_EQ(marked, (std::vector<std::string>{"Format\\Fett", "Schriftgrad\\12", "Nachkommastellen\\4"}));
  // A copy has the kind's fields, not the format.
  p.Grid().OnMenuCommand(1, 1, CVarDefGrid::kCopyRow);
  // The copy stands directly below its source, at index 1. It takes over name and kind, while
  // format and decimals start from the defaults 0 and 2.
  ASSERT_EQ(p.List().GetCount(), 5);
  const auto* copy = dynamic_cast<const CVarDef::CVarDefVariable*>(p.List().GetEntry(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->varName, "a");
  EXPECT_EQ(copy->format, 0);
  EXPECT_EQ(copy->digits, 2);
  // Toggling the bit again clears it; the standard height is 0.
  p.Grid().OnMenuCommand(1, 1, 7);
  // Id 13 sets the height back to 0, the standard, where 25 above gave 12.
  p.Grid().OnMenuCommand(1, 1, 13);
  EXPECT_EQ(p.List().GetEntry(0)->format, 0);
  EXPECT_EQ(p.List().GetEntry(0)->textHeight, 0);
  // A heading has no decimals entries.
  p.List().InsertEntry(0, std::make_unique<CVarDef::CVarDefHeader>());
  // The heading was put into the list behind the grid's back, so the grid must be filled again.
  // Row 1 is now the heading and a is in row 2.
  p.page->TransferData(false);
  for (const auto& item : p.Grid().GetMenuItems())
    if (item.range.minRow == 1) {
      EXPECT_EQ(item.strText.find("Nachkommastellen"), std::string::npos);
    }
}

// A long table gets its menu once its rows are filled, and rows alike in
// format, height and decimals share their items: a generated table of
// thousands of variables has the items of a few rows, and each row still
// shows its own marks.
TEST(VarDefGridTest, ALongTableSharesItsMenuItemsAmongRowsAlike) {
  constexpr int kRows = 3000;
  Page p;
  for (int i = 0; i < kRows; ++i)
    p.List().AddEntry(CVarDef::MakeVariable("v" + std::to_string(i), "Wert", "m", CDouble(1.0), 0));
  // Entry 1000 is row 1001. One differing row in the middle splits a long run of equal rows, the
  // case in which shared items could reach too far.
  p.List().GetEntry(1000)->format = CVarDef::kItalic;
  p.List().InsertEntry(2000, std::make_unique<CVarDef::CVarDefHeader>());
  p.page->TransferData(false);
  // 3000 variables and the heading, then the titles and the empty row: 3003.
  ASSERT_EQ(p.Grid().GetRowCount(), kRows + 3);
  const auto& items = p.Grid().GetMenuItems();
  // Even one item per row would come to thousands, so the bound fails as soon as rows stop
  // sharing.
  EXPECT_LT(items.size(), 200u);
  // The items a right click on a row's description or value offers.
  const auto menu = [&](int row, int col) {
    // Collects the texts of the items whose range covers the cell and adds a star to the checked
    // ones, so two rows can be compared with their marks.
    std::vector<std::string> texts;
    for (const auto& item : items)
      if (item.range.InRange(row, col)) texts.push_back(item.strText + (item.bChecked ? "*" : ""));
    return texts;
  };
  const std::vector<std::string> plain = menu(2, 1);
  EXPECT_NE(std::find(plain.begin(), plain.end(), "Schriftgrad\\Standard*"), plain.end());
  // Rows 1000 and 1002 are the direct neighbours of the italic row; both must have the same menu
  // as row 2, far away from it.
  EXPECT_EQ(menu(1000, 1), plain);
  EXPECT_EQ(menu(1002, 1), plain);
  const std::vector<std::string> italic = menu(1001, 1);
  EXPECT_NE(std::find(italic.begin(), italic.end(), "Format\\Kursiv*"), italic.end());
  EXPECT_EQ(std::find(plain.begin(), plain.end(), "Format\\Kursiv*"), plain.end());
  const std::vector<std::string> value = menu(kRows, 3);
  EXPECT_NE(std::find(value.begin(), value.end(), "Nachkommastellen\\2*"), value.end());
  // The heading was inserted at index 2000 and is thus row 2001. It lies between variables that do
  // have decimals, and their items must leave it out.
  for (const std::string& text : menu(2001, 3)) EXPECT_EQ(text.find("Nachkommastellen"), std::string::npos) << text;
}

// Answers the file chooser from a list (an empty answer cancels) and
// records the questions.
struct ScriptedFiles : pile::choice::FileHandler {
  // Installs itself and keeps the handler that was there; the destructor puts that one back, so no
  // question reaches an object that has ended.
  explicit ScriptedFiles(std::vector<std::string> answers)
      : answers(std::move(answers)), previous(pile::choice::SetFileHandler(this)) {}
  ~ScriptedFiles() override { pile::choice::SetFileHandler(previous); }
  std::optional<std::string> AskFile(const pile::choice::FileQuestion& q) override {
    asked.push_back(q);
    // A used-up list counts as an empty answer and so cancels: a question nobody planned changes
    // nothing, but is still recorded in asked.
    const std::string answer = answers.empty() ? std::string() : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
  }
  std::vector<std::string> answers;
  std::vector<pile::choice::FileQuestion> asked;
  pile::choice::FileHandler* previous;
};

TEST(VarDefGridTest, PictureKeepsOnlyItsNameAndTheChooserStartsInAbbildungen) {
  Page p;
  p.List().AddEntry(CVarDef::CreateEntry(CVarDef::kPicture));
  p.page->TransferData(false);
  const fs::path picture = WriteFile(TempBase() / "anderswo" / "Bild.emf", "EMF-Daten");
  // Two answers for two clicks: the first chooses the picture, the second cancels.
  ScriptedFiles files({picture.string(), ""});
  p.Grid().OnButtonClicked(1, 2);
  const auto* entry = dynamic_cast<const CVarDef::CVarDefPicture*>(p.List().GetEntry(0));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->fileName, "Bild.emf");
  // The entry holds the file's content next to its bare name, so the folder the picture came from
  // is not needed again.
  EXPECT_EQ(entry->fileBuffer, "EMF-Daten");
  EXPECT_EQ(p.Grid().GetCellText(1, 1), "Bild.emf");
  // Cancelled: nothing changes; the chooser starts again in "Abbildungen".
  p.Grid().OnButtonClicked(1, 2);
  ASSERT_EQ(files.asked.size(), 2u);
  for (const auto& q : files.asked) {
    EXPECT_FALSE(q.save);
    // The first picture came from anderswo, and still the second question starts in Abbildungen:
    // the chooser does not follow the last folder.
    EXPECT_EQ(q.startFolder, (ProgramRoot() / "Abbildungen").string());
    EXPECT_NE(q.filter.find("*.emf"), std::string::npos);
  }
  EXPECT_EQ(entry->fileName, "Bild.emf");
  // A file over 64 MiB: a message naming it, the picture stays.
  const fs::path big = TempBase() / "anderswo" / "Riesig.bmp";
  WriteFile(big, "");
  // One byte over the limit, 67108865 in all. Resizing an empty file gives that size without
  // building 64 MiB in memory.
  fs::resize_file(big, (64u << 20) + 1);
  files.answers = {big.string()};
  Choices().Expect("Riesig.bmp", pile::choice::IDOK);
  p.Grid().OnButtonClicked(1, 2);
  EXPECT_EQ(entry->fileName, "Bild.emf");
  EXPECT_EQ(entry->fileBuffer, "EMF-Daten");
}

TEST(VarDefGridTest, SketchProgramDrawsInAFolderOfItsOwn) {
  Page p;
  p.List().AddEntry(CVarDef::CreateEntry(CVarDef::kSkizze));
  p.page->TransferData(false);
  const fs::path project = TempBase() / "Projekt";
  // Without the program: its message, nothing changes.
  Choices().Expect("drawpad", pile::choice::IDOK);
  // The button starts an outside program; with no drawpad in the program folder the click ends in
  // a message and the entry keeps its empty buffer.
  p.Grid().OnButtonClicked(1, 2);
  EXPECT_TRUE(dynamic_cast<const CVarDef::CVarDefPicture*>(p.List().GetEntry(0))->fileBuffer.empty());
  // A program that leaves its metafile in its working folder.
  const fs::path program = WriteFile(fs::path(GetProgramDir()) / "drawpad", "#!/bin/sh\nprintf SKIZZE > xxxx.emf\n");
  // A newly written file has no right to be executed, so the script could not be started without
  // this.
  fs::permissions(program, fs::perms::owner_all);
  p.Grid().OnButtonClicked(1, 2);
  // The script writes xxxx.emf into its working folder, and its content has to arrive in the
  // entry. A sketch uses the same class as a picture, hence the cast.
  EXPECT_EQ(dynamic_cast<const CVarDef::CVarDefPicture*>(p.List().GetEntry(0))->fileBuffer, "SKIZZE");
  // Nothing may be left in the project or in the current folder, which shows that the program ran
  // in neither of them.
  EXPECT_FALSE(fs::exists(project / "xxxx.emf"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "xxxx.emf"));
}

TEST(VarDefGridTest, PageShowsTheEditorWhenTheSettingIsOn) {
  {
    // The inner block ends this page before the second one sets beTXT again. Both parts check the
    // two widgets, so that exactly one of them is visible.
    Page p(true);
    p.page->TransferData(false);
    p.page->show();
    EXPECT_FALSE(p.Grid().isVisible());
    EXPECT_TRUE(p.page->Editor()->isVisible());
  }
  Page p(false);
  p.page->TransferData(false);
  p.page->show();
  EXPECT_TRUE(p.Grid().isVisible());
  EXPECT_FALSE(p.page->Editor()->isVisible());
}

TEST(VarDefGridTest, AllKindsPicture) {
  Page p;
  CVarDef& list = p.List();
  auto heading = std::make_unique<CVarDef::CVarDefHeader>();
  heading->title = "Eingangswerte";
  list.AddEntry(std::move(heading));
  list.AddEntry(CVarDef::MakeVariable("b", "Breite", "m", CDouble(2.5), 1));
  auto formula = std::make_unique<CVarDef::CVarDefFormula>();
  formula->desc = "Fläche";
  // A string in place of a number: the value is the expression b*2, with the variable b from the
  // entry before.
  formula->val = CDouble("b*2");
  formula->unit = "m²";
  list.AddEntry(std::move(formula));
  auto text = std::make_unique<CVarDef::CVarDefText>();
  text->text = "Die Werte gelten für den Bauzustand.";
  list.AddEntry(std::move(text));
  auto picture = std::make_unique<CVarDef::CVarDefPicture>();
  picture->fileName = "Schnitt.emf";
  picture->dWidth = 12.0;
  picture->dHeight = 8.0;
  list.AddEntry(std::move(picture));
  auto sketch = CVarDef::CreateEntry(CVarDef::kSkizze);
  list.AddEntry(std::move(sketch));
  auto imp = std::make_unique<CVarDef::CVarDefImpVal>();
  imp->impVal.varPath = "Wand\\Lager\\Kraft";
  imp->impVal.varName = "Wand_A";
  imp->impVal.value = 3.0;
  imp->impVal.unit = "kN";
  list.AddEntry(std::move(imp));
  auto sum = std::make_unique<CVarDef::CVarDefTableSum>();
  sum->desc = "Summe Lasten";
  sum->varName = "S";
  sum->unit = "kN";
  list.AddEntry(std::move(sum));
  p.page->TransferData(false);
  // Row 7 is the taken-over value, after heading, variable, formula, text, picture and sketch. The
  // backslashes of its path are shown as " - ".
  EXPECT_EQ(p.Grid().GetCellText(7, 1), "Wand - Lager - Kraft");
  // For a picture the value column holds the width, 12, which the entry has in dWidth.
  EXPECT_DOUBLE_EQ(p.Grid().GetDouble(5, 3), 12.0);
  // The check is that the picture can be saved; how the grid looks is left to whoever opens the
  // file.
  EXPECT_TRUE(p.Grid().grab().save(QString::fromStdString(PicturePath("vardef_grid.png"))));
}

}  // namespace
