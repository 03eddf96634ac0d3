// The option dialogs of the pages, run on a position of their own: private
// copies, presets, evh, the anchor and its sketch, profile and grade,
// partial factors, the older plausibility list, keyboard use and a picture
// of each.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "platform/choice/Choice.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/framework/DlgAllg.h"
#include "reports/ImpValWarning.h"
#include "gui/framework/ModalScript.h"
#include "gui/pile/PileAusgDlg.h"
#include "gui/pile/PileAusgGrids.h"
#include "gui/pile/PileDlg.h"
#include "graphics/PileSketchDrawing.h"
#include "host/PileSketches.h"
#include "gui/pile/PileGeomAnkerDlg.h"
#include "gui/pile/PileGeomAnkerGrid.h"
#include "gui/pile/PileProfilDlg.h"
#include "gui/pile/PileProfilGrid.h"
#include "gui/pile/PileTeilDlg.h"
#include "gui/pile/PileTeilGrid.h"
#include "host/PlauCtrlV2.h"
#include "gui/pile/PlausibilitaetDlgWindow.h"
#include "gui/framework/TEVOTabCtrl.h"
#include "testsupport/TestSupport.h"
#include "gui/pile/dialog_ids.h"
#include "gui/framework/framework_ids.h"

using namespace dlgtest;
namespace fs = std::filesystem;
namespace c = pile::choice;
using pile::test::Choices;

namespace {

// The callers ignore the result of save(), so the pictures are there to be looked at; no test
// passes or fails by them.
std::string Picture(const std::string& name) { return std::string(PILE_BINARY_DIR) + "/" + name; }

// Every attribute the position writes, by its path ("input/ausg/vorgabe";
// a repeated element carries its number).
using Attributes = std::map<std::string, std::string>;

// Walks the tree depth first: the element's own attributes go into the map, then the same is done
// for its children with a longer path. Two attributes with the same path would overwrite each
// other, which is why the path must tell siblings of one name apart.
void Collect(TD_HANDLE element, const std::string& path, Attributes& out) {
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(element); a; a = TREEDOC_GetNextAttrHandle(a))
    out[path + "/" + TREEDOC_GetAttrNameByHandle(a)] = TREEDOC_GetStringByHandle(a);
  std::map<std::string, int> seen;
  for (TD_HANDLE child = TREEDOC_GetFirstChild(element); child; child = TREEDOC_GetNextChild(child)) {
    const std::string name = TREEDOC_GetElementName(child);
    // Siblings are counted by name. The first keeps its bare name, since n is 0, and the next get
    // a suffix: three children "value" become "value", "value#1" and "value#2". An element added
    // in front therefore shifts the numbers of those after it.
    const int n = seen[name]++;
    Collect(child, path + (path.empty() ? "" : "/") + name + (n ? "#" + std::to_string(n) : ""), out);
  }
}

// Has the position write itself into a new document and flattens that into a map. The map holds
// its own strings, so the document can be closed before the map is returned and compared with a
// later one.
Attributes Written(CPileData& data) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  data.WriteData(doc);
  Attributes out;
  Collect(TREEDOC_GetRootElement(doc), "root", out);
  TREEDOC_CloseDoc(doc);
  return out;
}

// The strict counterpart of Written(): it compares the document as a whole, where Written() can
// name the attribute that changed. The tests use it where a dialog must leave no trace at all.
std::string WrittenBytes(CPileData& data) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  data.WriteData(doc);
  const std::string bytes = Bytes(doc);
  TREEDOC_CloseDoc(doc);
  return bytes;
}

// Gives the paths, not the values. Those of a that are missing or different in b come first, then
// those found in b alone. Both maps are sorted, so each of the two groups is in alphabetical
// order, and an expected list has to be written in that order too.
std::vector<std::string> Differences(const Attributes& a, const Attributes& b) {
  std::vector<std::string> out;
  for (const auto& [key, value] : a) {
    const auto it = b.find(key);
    if (it == b.end() || it->second != value) out.push_back(key);
  }
  // The first loop cannot see a path that b has gained, so this second one looks for those alone;
  // a path in both maps is not reported twice.
  for (const auto& [key, value] : b)
    if (!a.count(key)) out.push_back(key);
  return out;
}

// Records what the dialogs draw and highlight.
class SketchSpy : public CPileData {
 public:
  // Counts the call, checks the canvas and then hands on to the base class, so the sketch is still
  // drawn as in a plain position.
  void DrawAnchor(CPlotCanvas2D* canvas) override {
    ++drawn;
    EXPECT_EQ(canvas, expectedCanvas);
    CPileData::DrawAnchor(canvas);
  }
  // The call is recorded before it is passed on, with the element and the flag. Selecting a cell
  // without a sketch element is recorded too, as element 0, so a test can tell "nothing to
  // highlight" from "not called".
  void HighlightGraphItem(CPlotCanvas2D* canvas, int element, bool flag, int colour) override {
    highlights.push_back({element, flag});
    EXPECT_EQ(canvas, expectedCanvas);
    EXPECT_EQ(colour, 0xC04040);
    CPileData::HighlightGraphItem(canvas, element, flag, colour);
  }
  int drawn = 0;
  std::vector<std::pair<int, bool>> highlights;
  // Has to be set before a dialog draws with this object. While it is null, a draw on a real
  // canvas fails the expectations above.
  CPlotCanvas2D* expectedCanvas = nullptr;
};

// The anchor dialog with a recording object as its private copy. Together with a SketchSpy as the
// position, a test can tell whether the position or the copy was drawn.
class SpyAnkerDlg : public CPileGeomAnkerDlg {
 public:
  // The copy is exchanged in the constructor, so it is in place before SetData() and DoModal() are
  // called.
  SpyAnkerDlg() {
    m_pEditData = std::make_unique<SketchSpy>();
    Edit().expectedCanvas = &m_Preview;
  }
  // The cast is unchecked and holds because the constructor put a SketchSpy there. Code that gives
  // the dialog another copy would break it.
  SketchSpy& Edit() { return static_cast<SketchSpy&>(*m_pEditData); }
};

// Gives a test the example as an open document and a position read from it. The document stays
// open for the whole test, because Load() reads further positions from it and leaves its handle in
// them.
class OptionDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drawer is exchanged through a free function and so outlives the test object. The one
    // that was set before is kept and put back in TearDown().
    m_pDrawer = pile::SetPileSketchDrawer(&pile::WallSketchDrawer());
    // The catalogue of the build: the profiles of the example.
    fs::create_directories(pile::test::ProgramRoot() / "material");
    // The target may exist from an earlier test of the same run; without overwrite_existing,
    // copy_file would throw then.
    fs::copy_file(fs::path(PILE_BINARY_DIR) / "material" / "standard.matdb",
                  pile::test::ProgramRoot() / "material" / "standard.matdb", fs::copy_options::overwrite_existing);
    doc = OpenExample();
    Load(data);
  }
  void TearDown() override {
    TREEDOC_CloseDoc(doc);
    pile::SetPileSketchDrawer(m_pDrawer);
  }
  // Tests that loop over cases load a new position for a case, so what one case changes does not
  // reach the next. The handle is set before the data are read.
  void Load(CPileData& d) {
    d.m_hDoc = doc;
    d.ReadData(doc);
  }

  TD_HANDLE doc = 0;
  CPileData data;
  pile::PileSketchDrawer* m_pDrawer = nullptr;
};

// A user's change of a grid cell, as the grid reports it.
void SetValue(CTEVOGridCtrl* grid, int row, int col, double value) {
  // Starts from the cell's present value and changes its number, instead of putting a newly made
  // CDouble into the cell. The notice comes last, when the grid already holds the new number for
  // the handler to fetch.
  CDouble v = grid->GetCDouble(row, col);
  v.SetValue(value);
  grid->SetCDouble(row, col, v);
  grid->OnCellChanged(row, col, CTEVOGridCtrl::ctValue);
}

// An ASSERT in a helper leaves the helper but not the test. If the formula is refused, the cell
// stays as it was and no change is reported; the test then fails, but runs on.
void SetFormula(CTEVOGridCtrl* grid, int row, int col, const char* formula) {
  CDouble v = grid->GetCDouble(row, col);
  ASSERT_TRUE(v.SetText(formula));
  grid->SetCDouble(row, col, v);
  grid->OnCellChanged(row, col, CTEVOGridCtrl::ctValue);
}

// Flips the switch rather than setting it, so the result depends on what the row showed before. A
// test that expects 1 afterwards also relies on the switch having been off.
void Tick(CTEVOGridCtrl* grid, int row, int col) {
  grid->SetCheck(row, col, grid->GetCheck(row, col) ? 0 : 1);
  grid->OnCheckChanged(row, col);
}

// Finds the entry by its text, so the tests do not depend on the order of the list. The text must
// match exactly, down to the two blanks in "St37-3  (S235 JO)".
void Choose(CTEVOGridCtrl* grid, int row, int col, const std::string& text) {
  std::vector<std::string> options;
  grid->GetComboOptions(row, col, options);
  const auto it = std::find(options.begin(), options.end(), text);
  // Without this stop a missing text would give the index just past the last entry, and the grid
  // would be told to choose that.
  ASSERT_NE(it, options.end()) << text;
  const int index = static_cast<int>(it - options.begin());
  grid->SetComboIndex(row, col, index);
  grid->OnComboSelChange(row, col, index);
}

// Runs the dialog on the position, with one action on its window.
int RunOn(CDlgBasePile& dlg, CPileData& data, const char* form, const ModalScript::Action& action) {
  // DoModal() comes back when the dialog is closed, so the action must be registered before it and
  // has to end by closing the window, with OK or Escape. The script has to live until then, which
  // is why it is a local here.
  dlg.SetData(&data);
  ModalScript script;
  script.Expect(form, action);
  return dlg.DoModal();
}

// ---- Private copies ------------------------------------------------------------------

struct CopyCase {
  // Has to be the form that the dialog from make opens, because the script waits for the window by
  // this name and change casts the window to that dialog's class.
  const char* form;
  // A function and not a finished dialog, so that a run starts with a new one that has no state
  // left from the run before.
  std::function<std::unique_ptr<CDlgBasePile>()> make;
  // Makes the edit but does not close the window; the test closes it, once with Escape and once
  // with OK. May be null where a test needs just the form and make.
  std::function<void(QWidget*)> change;
  // The complete list of paths that OK may change, in the order Differences() gives them. One path
  // too many or too few fails the test.
  std::vector<std::string> changed;
  // Runs before the position is written for comparison, so what it sets does not count as a change
  // made by the dialog.
  std::function<void(CPileData&)> prepare = nullptr;
  // What the position writes from a changed value, below this element.
  std::string derived = {};
};

// Builds the table anew at each call, so a caller may add its own cases to the result. The
// keyboard test and the test without a user share it, but read no more than form and make.
std::vector<CopyCase> CopyCases() {
  return {
      {"IDD_PILE_AUSG", [] { return std::make_unique<CPileAusgDlg>(); },
       [](QWidget* w) { Tick(static_cast<CPileAusgDlg*>(w)->ui.IDC_AUSG_GRID_TEXT, 8, 1); },
       {"root/input/ausg/alle_lastfaelle", "root/input/ausg/user/alle_lastfaelle"},
       [](CPileData& d) {
         // With preset 0 the dialog shows the user's switches, not those in use. Both sets are
         // made equal first, so that the tick is the one difference after OK, written once below
         // "ausg" and once below "ausg/user".
         d.m_Output.vorgabe = 0;
         d.m_OutputUser = d.m_Output;
       }},
      {"IDD_PILE_AUSG_TGF", [] { return std::make_unique<CPileAusgTgfDlg>(); },
       [](QWidget* w) { Tick(static_cast<CPileAusgTgfDlg*>(w)->ui.IDC_AUSG_TGF_GRID_TEXT, 5, 1); },
       {"root/input/ausg/txt_tgf_ankerkraft", "root/input/ausg/user/txt_tgf_ankerkraft"},
       [](CPileData& d) {
         // The same start as for the output dialog: with preset 0 the tick has to arrive in both
         // sets. With another preset the user's set would keep its old value, as
         // SwitchesOfTheDeepSlipJoint shows.
         d.m_Output.vorgabe = 0;
         d.m_OutputUser = d.m_Output;
       }},
      {"IDD_PILE_GEOM_ANKER", [] { return std::make_unique<CPileGeomAnkerDlg>(); },
       [](QWidget* w) { SetValue(static_cast<CPileGeomAnkerDlg*>(w)->ui.IDC_ANKER_GRID, 5, 2, 6.5); },
       {"root/input/mate/anker/lv"}},
      // On a strut the anchor dialog makes the position anchored by an anchor.
      {"IDD_PILE_GEOM_ANKER", [] { return std::make_unique<CPileGeomAnkerDlg>(); },
       [](QWidget* w) { SetValue(static_cast<CPileGeomAnkerDlg*>(w)->ui.IDC_ANKER_GRID, 5, 2, 6.5); },
       {"root/input/geom/anker", "root/input/geom/mitanker", "root/input/mate/anker/lv"},
       [](CPileData& d) {
         // The case above changes lv alone, so the example already holds the two values the dialog
         // sets. They are cleared here to make the dialog's own change visible in the written
         // position.
         d.m_Geometry.anker = 0;
         d.m_Geometry.mitanker = 0;
       }},
      {"IDD_PILE_PROFIL", [] { return std::make_unique<CPileProfilDlg>(); },
       [](QWidget* w) { Choose(static_cast<CPileProfilDlg*>(w)->ui.IDC_PROFIL_GRID, 3, 2, "St37-3  (S235 JO)"); },
       {"root/input/mate/stahlguete", "root/input/mate/stahlguete_txt"}, nullptr,
       // The grade's material entry, written from its short text.
       "root/input/mate/baustahl/"},
      {"IDD_PILE_TEIL", [] { return std::make_unique<CPileTeilDlg>(); },
       [](QWidget* w) { SetValue(static_cast<CPileTeilDlg*>(w)->ui.IDC_TEIL_GRID, 1, 1, 1.5); },
       {"root/input/teil/gep1"}},
  };
}

// Runs a case twice on a newly read position. After Escape the written document must be the same
// byte for byte; after OK it must differ in the listed paths and in no others.
TEST_F(OptionDlgTest, PrivateCopiesChangeThePositionOnlyOnOk) {
  for (const CopyCase& k : CopyCases()) {
    SCOPED_TRACE(k.form);
    for (bool ok : {false, true}) {
      CPileData d;
      Load(d);
      if (k.prepare) k.prepare(d);
      // Both records are taken after prepare and before SetData(), so they show the position as
      // the dialog finds it.
      const std::string bytes = WrittenBytes(d);
      const Attributes before = Written(d);
      std::unique_ptr<CDlgBasePile> dlg = k.make();
      dlg->SetData(&d);
      ModalScript script;
      script.Expect(k.form, [&](QWidget* w) {
        k.change(w);
        if (ok)
          ModalScript::Click(IDOK)(w);
        else
          ModalScript::Key(Qt::Key_Escape)(w);
      });
      EXPECT_EQ(dlg->DoModal(), ok ? c::IDOK : c::IDCANCEL);
      if (ok) {
        std::vector<std::string> differences = Differences(before, Written(d));
        if (!k.derived.empty()) {
          // Takes the derived paths out of the list and insists that there was at least one. A
          // grade that no longer wrote its material entry would fail here and not pass unnoticed.
          EXPECT_NE(std::erase_if(differences, [&](const std::string& key) { return key.starts_with(k.derived); }), 0u);
        }
        EXPECT_EQ(differences, k.changed);
      } else {
        EXPECT_EQ(WrittenBytes(d), bytes);
      }
    }
  }
}

// Enters formulas through two dialogs that keep private copies and checks what the position holds
// after OK. The blocks matter: dialog and copy are destroyed at their end, so a value still tied
// to the copy's parser would point to an object that is gone.
TEST_F(OptionDlgTest, FormulasOutliveTheDialog) {
  {
    auto dlg = std::make_unique<CPileTeilDlg>();
    dlg->SetData(&data);
    ModalScript script;
    script.Expect("IDD_PILE_TEIL", [](QWidget* w) {
      // The row is the kind of factor and the column the number at the end of its name: row 2,
      // column 3 is ggr3, just as row 1, column 1 is gep1. The formula gives 2 * 0.65 = 1.3.
      SetFormula(static_cast<CPileTeilDlg*>(w)->ui.IDC_TEIL_GRID, 2, 3, "2*0.65");
      ModalScript::Click(IDOK)(w);
    });
    EXPECT_EQ(dlg->DoModal(), c::IDOK);
  }
  {
    auto dlg = std::make_unique<CPileGeomAnkerDlg>();
    dlg->SetData(&data);
    ModalScript script;
    script.Expect("IDD_PILE_GEOM_ANKER", [](QWidget* w) {
      SetFormula(static_cast<CPileGeomAnkerDlg*>(w)->ui.IDC_ANKER_GRID, 6, 2, "10+5.5");
      ModalScript::Click(IDOK)(w);
    });
    EXPECT_EQ(dlg->DoModal(), c::IDOK);
  }
  // The dialogs and their copies are gone; the values are the position's.
  const CDouble& factor = data.m_PartialFactors[CPileData::ggr3];
  // A false IsValue() means that the formula came through OK as a formula and not merely as its
  // result.
  EXPECT_FALSE(factor.IsValue());
  EXPECT_EQ(factor.GetParser(), &data.m_Parser);
  EXPECT_NEAR(factor.GetValue(), 1.3, 1e-12);
  const CDouble& d_vk = data.m_Material.anker.d_vk;
  EXPECT_FALSE(d_vk.IsValue());
  EXPECT_EQ(d_vk.GetParser(), &data.m_Parser);
  EXPECT_NEAR(d_vk.GetValue(), 15.5, 1e-12);
  const Attributes written = Written(data);
  // The attribute holds the result and not the text "2*0.65".
  EXPECT_EQ(written.at("root/input/teil/ggr3"), "1.3");
}

// ---- Output switches and presets --------------------------------------------------------------

// The switches a grid row shows.
int Shown(CTEVOGridCtrl* grid, int row) { return grid->GetCheck(row, 1); }

// Rows count from 1 and the result from 0, so the switch of row 8 is found at index 7. The
// expected lists in the tests are in the order of the rows.
std::vector<int> TextSwitches(CPileAusgDlg& d) {
  std::vector<int> v;
  for (int row = 1; row <= 9; ++row) v.push_back(Shown(d.ui.IDC_AUSG_GRID_TEXT, row));
  return v;
}

// The first two rows are the 2D and 3D sketches, which are stored in m_SketchOptions; the other
// switches belong to m_Output. That is why the first two can differ from what a preset would set.
std::vector<int> GraphicSwitches(CPileAusgDlg& d) {
  std::vector<int> v;
  for (int row = 1; row <= 5; ++row) v.push_back(Shown(d.ui.IDC_AUSG_GRID_GRAPHICS, row));
  return v;
}

TEST_F(OptionDlgTest, PresetsOnOpening) {
  // A set of switches that matches none of the presets below, so the cases 0 and 7 cannot pass by
  // showing a preset instead.
  OutputOptions user;
  user.txt_eingabe = 1;
  user.txt_profilwahl = 1;
  user.grafik_verdrehung = 1;
  struct Case {
    int vorgabe;
    int combo;
    std::vector<int> text;     // Eingabeprotokoll ... relevante Lastfallkombinationen
    std::vector<int> graphic;  // 2D, 3D, System, Erddruck, Schnittgrößen
  } cases[] = {
      // The user's own switches, not the ones in use.
      {0, 0, {1, 0, 0, 0, 0, 0, 1, 0, 0}, {1, 1, 0, 0, 0}},
      {1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}},
      {2, 2, {1, 0, 0, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0}},
      {3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
      // A preset that is none: the user's.
      {7, 0, {1, 0, 0, 0, 0, 0, 1, 0, 0}, {1, 1, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.vorgabe);
    CPileData d;
    Load(d);
    // These switches go into the user's set alone. The ones in use stay as the example has them,
    // so case 0 proves which of the two sets is shown.
    d.m_OutputUser = user;
    d.m_Output.vorgabe = k.vorgabe;
    // Both sketches are on, although choosing preset 1 would turn both off and preset 2 the 3D
    // one. They must still be on in all five cases, because opening is not choosing.
    d.m_SketchOptions.skizze2d = 1;
    d.m_SketchOptions.skizze3d = 1;
    d.m_Output.txt_tgf_ankerkraft = 1;
    CPileAusgDlg dlg;
    dlg.SetData(&d);
    ModalScript script;
    script.Expect("IDD_PILE_AUSG", [&](QWidget*) {
      EXPECT_EQ(dlg.ui.IDC_AUSG_PRESET->currentIndex(), k.combo);
      EXPECT_EQ(TextSwitches(dlg), k.text);
      // Opening leaves the sketch switches as stored.
      EXPECT_EQ(GraphicSwitches(dlg), k.graphic);
      // The preset refills the output switches of the copy on opening, but this one belongs to the
      // other dialog and has to pass through untouched.
      EXPECT_EQ(dlg.GetCopy().m_Output.txt_tgf_ankerkraft, 1);
      ModalScript::Key(Qt::Key_Escape)(&dlg);
    });
    EXPECT_EQ(dlg.DoModal(), c::IDCANCEL);
  }
}

// The example and the presets store switches that their preset shows: the
// dialog opened on them shows what the report prints.
TEST_F(OptionDlgTest, ShippedDocumentsStoreTheSwitchesOfTheirPreset) {
  // Opens the output dialog on the documents of both folders and compares its copy with what was
  // read. Opening fills the copy from the preset, so the two agree only if the document stores the
  // switches its preset stands for.
  const std::filesystem::path source(PILE_SOURCE_DIR);
  std::vector<std::filesystem::path> documents;
  for (const auto& folder : {source / "examples", source / "resources" / "Vorlagen"})
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".kvx") documents.push_back(e.path());
  // Without a lower bound, a wrong folder or one without documents would leave the loop with
  // nothing to check.
  ASSERT_GE(documents.size(), 5u);
  int checked = 0;
  for (const auto& path : documents) {
    // This handle hides the fixture's doc inside the loop. It is opened and closed here, while the
    // fixture's own is closed in TearDown().
    const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u) << path;
    // Has to be asked while the document is open. Documents without the element "ausg" have no
    // stored switches to compare and are passed over below.
    const bool hasSwitches = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "ausg");
    CPileData d;
    d.ReadData(doc);
    TREEDOC_CloseDoc(doc);
    if (!hasSwitches) continue;
    ++checked;
    CPileAusgDlg dlg;
    dlg.SetData(&d);
    ModalScript script;
    script.Expect("IDD_PILE_AUSG", [&](QWidget*) {
      EXPECT_EQ(dlg.GetCopy().m_Output, d.m_Output) << path;
      EXPECT_EQ(dlg.ui.IDC_AUSG_PRESET->currentIndex(), d.m_Output.vorgabe) << path;
      ModalScript::Key(Qt::Key_Escape)(&dlg);
    });
    EXPECT_EQ(dlg.DoModal(), pile::choice::IDCANCEL);
  }
  // An exact number: a document with switches that is added to or taken from the two folders needs
  // a change here.
  EXPECT_EQ(checked, 5);
}

TEST_F(OptionDlgTest, PresetsFromTheComboAndATickMakesThemTheUsers) {
  // Two switches of the deep slip joint are turned on beforehand, to show that neither a preset
  // nor the final OK resets them.
  data.m_Output.txt_tgf_druck_beiwerte = 1;
  data.m_Output.grafik_tgf_darstellung = 1;
  CPileAusgDlg dlg;
  dlg.SetData(&data);
  ModalScript script;
  script.Expect("IDD_PILE_AUSG", [&](QWidget*) {
    QComboBox* combo = dlg.ui.IDC_AUSG_PRESET;
    struct Step {
      int preset;
      int skizze2d, skizze3d;
      std::vector<int> graphic;
    } steps[] = {
        {1, 0, 0, {0, 0, 1, 0, 0}},
        {3, 1, 1, {1, 1, 1, 1, 1}},
        {2, 1, 0, {1, 0, 1, 1, 0}},
    };
    // The order 1, 3, 2 makes the sketches change both ways: both off, both on, then the 3D one
    // off again.
    for (const Step& s : steps) {
      // As the user chooses in the list.
      combo->setFocus();
      combo->setCurrentIndex(s.preset);
      // Qt sends activated when a user chooses, not when code sets the index. It is sent by hand
      // here, or the dialog would not apply the preset.
      emit combo->activated(s.preset);
      EXPECT_EQ(dlg.GetCopy().m_Output.vorgabe, s.preset);
      EXPECT_EQ(dlg.GetCopy().m_SketchOptions.skizze2d, s.skizze2d);
      EXPECT_EQ(dlg.GetCopy().m_SketchOptions.skizze3d, s.skizze3d);
      EXPECT_EQ(GraphicSwitches(dlg), s.graphic);
      // The deep slip joint's switches are no preset's.
      EXPECT_EQ(dlg.GetCopy().m_Output.txt_tgf_druck_beiwerte, 1);
      EXPECT_EQ(dlg.GetCopy().m_Output.grafik_tgf_darstellung, 1);
    }
    // "benutzerdef." takes the user's switches and leaves the sketches.
    combo->setCurrentIndex(0);
    // Loads the user's switches over those of preset 2. The sketches stay as that preset left
    // them, 2D on and 3D off.
    emit combo->activated(0);
    EXPECT_EQ(TextSwitches(dlg), (std::vector<int>{1, 1, 1, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(dlg.GetCopy().m_SketchOptions.skizze2d, 1);
    EXPECT_EQ(dlg.GetCopy().m_SketchOptions.skizze3d, 0);
    combo->setCurrentIndex(3);
    // Preset 3 turns all five graphics on, so the tick that follows turns the last one off.
    emit combo->activated(3);
    // A tick: "benutzerdef.", and OK keeps the shown switches as the user's.
    Tick(dlg.ui.IDC_AUSG_GRID_GRAPHICS, 5, 1);
    // The tick moves the list to entry 0 without loading the user's set, unlike choosing that
    // entry by hand. So the graphics shown next are still those of preset 3, less the one just
    // ticked off.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), "benutzerdef.");
    EXPECT_EQ(GraphicSwitches(dlg), (std::vector<int>{1, 1, 1, 1, 0}));
    dlg.grab().save(QString::fromStdString(Picture("dlg-5002.png")));
    ModalScript::Click(IDOK)(&dlg);
  });
  EXPECT_EQ(dlg.DoModal(), c::IDOK);
  const OutputOptions& used = data.m_Output;
  EXPECT_EQ(used.vorgabe, 0);
  EXPECT_EQ(used.grafik_schnittgroessen, 0);
  EXPECT_EQ(used.relevante_lastfaelle, 1);
  // All 22 fields, the deep slip joint's too.
  EXPECT_EQ(data.m_OutputUser, used);
  EXPECT_EQ(data.m_OutputUser.txt_tgf_druck_beiwerte, 1);
  EXPECT_EQ(data.m_SketchOptions.skizze2d, 1);
  EXPECT_EQ(data.m_SketchOptions.skizze3d, 1);
}

// Choosing preset 1 from the list turns both sketches off. Here it is merely the stored preset:
// opening and confirming with OK must leave both on.
TEST_F(OptionDlgTest, ReopeningWithAPresetKeepsTheSketchSwitches) {
  data.m_Output.vorgabe = 1;
  data.m_SketchOptions.skizze2d = 1;
  data.m_SketchOptions.skizze3d = 1;
  CPileAusgDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_AUSG", ModalScript::Click(IDOK)),
            c::IDOK);
  EXPECT_EQ(data.m_Output.vorgabe, 1);
  EXPECT_EQ(data.m_Output.grafik_druck_beanspr, 0);
  EXPECT_EQ(data.m_SketchOptions.skizze2d, 1);
  EXPECT_EQ(data.m_SketchOptions.skizze3d, 1);
}

// Ticks two switches of the second output dialog while preset 2 is in use. They must reach the
// switches in use, but not the user's set.
TEST_F(OptionDlgTest, SwitchesOfTheDeepSlipJoint) {
  data.m_Output.vorgabe = 2;
  CPileAusgTgfDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_AUSG_TGF", [&](QWidget* w) {
    Tick(dlg.ui.IDC_AUSG_TGF_GRID_TEXT, 3, 1);
    Tick(dlg.ui.IDC_AUSG_TGF_GRID_GRAPHICS, 1, 1);
    w->grab().save(QString::fromStdString(Picture("dlg-5013.png")));
    ModalScript::Click(IDOK)(w);
  }), c::IDOK);
  EXPECT_EQ(data.m_Output.txt_tgf_materialversagen, 1);
  EXPECT_EQ(data.m_Output.grafik_tgf_darstellung, 1);
  // With a preset in use the user's own switches stay.
  EXPECT_EQ(data.m_OutputUser.txt_tgf_materialversagen, 0);
}

// ---- Compaction earth pressure ------------------------------------------------------------------

TEST_F(OptionDlgTest, EvhByGroundwaterAndWidth) {
  // Differs from the three results 25, 32.5 and 40, so a case that must not calculate can be
  // recognized by it.
  const double kUnchanged = 12.5;
  // In these cases nwstand 0 and 1 give 25 whatever the width. For 2 and 3 the width decides: 40
  // up to 1.0, 25 from 2.5 on, and on a straight line between them. At 1.75, halfway, that is 40 -
  // 15 * 0.75 / 1.5 = 32.5. Another nwstand, or a width that is no number, leaves the old value.
  struct Case {
    int nwstand;
    double b;
    double evh;
  } cases[] = {
      {0, 2.0, 25},   {1, 0.5, 25},   {2, 0.5, 40}, {2, 1.0, 40}, {2, 1.75, 32.5}, {3, 2.5, 25},
      {3, 3.0, 25},   {3, 1.75, 32.5}, {4, 1.75, kUnchanged}, {2, NAN, kUnchanged},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.nwstand) + " " + std::to_string(k.b));
    CPileData d;
    Load(d);
    d.nwstand = k.nwstand;
    d.eg.SetValue(kUnchanged);
    CPileAusgVerdDlg dlg;
    EXPECT_EQ(RunOn(dlg, d, "IDD_PILE_AUSG_VERD", [&](QWidget* w) {
      CPileAusgVerdGrid* grid = dlg.ui.IDC_AUSG_VERD_GRID;
      EXPECT_EQ(grid->GetButtonText(3, 1), "Berechnen");
      // The width has to be entered before the button in row 3 is pressed, because the result
      // depends on it.
      SetValue(grid, 2, 1, k.b);
      grid->OnButtonClicked(3, 1);
      if (k.nwstand == 2 && k.b == 1.75) w->grab().save(QString::fromStdString(Picture("dlg-5015.png")));
      ModalScript::Click(IDOK)(w);
    }), c::IDOK);
    EXPECT_DOUBLE_EQ(d.eg.GetValue(), k.evh);
    EXPECT_TRUE(d.eg.IsValue());
  }
}

// This dialog has no private copy: the grid writes into the position at once, and Escape does not
// take it back. For that reason it is missing from CopyCases(), whose cases expect an unchanged
// position after Escape.
TEST_F(OptionDlgTest, CompactionCancelKeepsWhatTheGridStored) {
  CPileAusgVerdDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_AUSG_VERD", [&](QWidget* w) {
    Tick(dlg.ui.IDC_AUSG_VERD_GRID, 1, 1);
    SetValue(dlg.ui.IDC_AUSG_VERD_GRID, 2, 1, 1.2);
    ModalScript::Key(Qt::Key_Escape)(w);
  }), c::IDCANCEL);
  EXPECT_EQ(data.mitverd, 1);
  EXPECT_DOUBLE_EQ(data.bp.GetValue(), 1.2);
}

// ---- The anchor of the deep slip joint ------------------------------------------------------------

std::vector<int> ShownRows(CTEVOGridCtrl* grid) {
  // Leaves out the title row 0 and stops before kRows, which is the number of rows and not the
  // last one.
  std::vector<int> rows;
  for (int row = 1; row < CPileGeomAnkerGrid01::kRows; ++row)
    if (grid->IsRowShown(row)) rows.push_back(row);
  return rows;
}

// The position and the dialog's copy are two spies, so their counters tell which of them was
// drawn. Rows 1 to 4 and 20 belong to both types, 5 to 11 to the grouted anchor, 12 to 19 and 21
// to the round steel one. Row 20 stays, but changes its symbol and its unit.
TEST_F(OptionDlgTest, AnchorTypeSwitchesRowsSymbolUnitNameAndRedrawsOnce) {
  SketchSpy page;
  Load(page);
  SpyAnkerDlg dlg;
  // The position draws on the canvas of this dialog as it opens, so the expectation must be set
  // before RunOn().
  page.expectedCanvas = &dlg.m_Preview;
  EXPECT_EQ(RunOn(dlg, page, "IDD_PILE_GEOM_ANKER", [&](QWidget* w) {
    CPileGeomAnkerGrid01* grid = dlg.ui.IDC_ANKER_GRID;
    // Opening draws the page's anchor.
    EXPECT_EQ(page.drawn, 1);
    EXPECT_EQ(dlg.Edit().drawn, 0);
    EXPECT_EQ(grid->GetComboText(1, 2), "Verpressanker");
    EXPECT_EQ(ShownRows(grid), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20}));
    EXPECT_EQ(grid->GetRichText(20, 1), "qsk");
    EXPECT_EQ(grid->GetCellInfo(20, 2)->strDisplayFormat, "%.2lf kN/m²");

    Choose(grid, 1, 2, "Rundstahlanker");
    EXPECT_EQ(ShownRows(grid), (std::vector<int>{1, 2, 3, 4, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(grid->GetRichText(20, 1), "Qsk");
    EXPECT_EQ(grid->GetCellInfo(20, 2)->strDisplayFormat, "%.2lf kN");
    EXPECT_EQ(dlg.GetEditData().m_Material.anker.typ, 1);
    EXPECT_EQ(dlg.GetEditData().m_Material.anker.Name, "Rundstahlanker");
    // From here on the copy is drawn: once for the new type, not for the factor in row 14, and a
    // second time for the width in row 12.
    EXPECT_EQ(dlg.Edit().drawn, 1);
    // A partial factor is stored without a redraw; a plate width redraws.
    SetValue(grid, 14, 2, 1.2);
    EXPECT_DOUBLE_EQ(dlg.GetEditData().m_Material.anker.gamma_m0.GetValue(), 1.2);
    EXPECT_EQ(dlg.Edit().drawn, 1);
    SetValue(grid, 12, 2, 0.8);
    EXPECT_EQ(dlg.Edit().drawn, 2);
    w->grab().save(QString::fromStdString(Picture("dlg-5014.png")));
    ModalScript::Click(IDOK)(w);
  }), c::IDOK);
  const AnchorData& a = page.m_Material.anker;
  EXPECT_EQ(a.typ, 1);
  EXPECT_EQ(a.Name, "Rundstahlanker");
  EXPECT_DOUBLE_EQ(a.ankertafel_b.GetValue(), 0.8);
  // The grouted anchor's values stay, hidden, through OK.
  EXPECT_DOUBLE_EQ(a.lv.GetValue(), 5.0);
  EXPECT_DOUBLE_EQ(a.d_vk.GetValue(), 15.0);
  EXPECT_DOUBLE_EQ(a.as_min.GetValue(), 12.57);

  // Back to the grouted anchor: its values show again.
  SpyAnkerDlg again;
  // The second dialog has a canvas of its own; with the old expectation its first drawing would
  // fail the check.
  page.expectedCanvas = &again.m_Preview;
  EXPECT_EQ(RunOn(again, page, "IDD_PILE_GEOM_ANKER", [&](QWidget* w) {
    CPileGeomAnkerGrid01* grid = again.ui.IDC_ANKER_GRID;
    Choose(grid, 1, 2, "Verpressanker");
    EXPECT_TRUE(grid->IsRowShown(5));
    EXPECT_DOUBLE_EQ(grid->GetCDouble(5, 2).GetValue(), 5.0);
    // Row 12 is hidden for this type but still holds the width from the first dialog. Switching
    // the type hides values and does not clear them.
    EXPECT_DOUBLE_EQ(grid->GetCDouble(12, 2).GetValue(), 0.8);
    ModalScript::Key(Qt::Key_Escape)(w);
  }), c::IDCANCEL);
}

// Checks the link both ways for both anchor types: selecting a value cell highlights its element,
// and a click on the element moves the focus to that cell.
TEST_F(OptionDlgTest, CellsAndSketchElementsLeadToEachOther) {
  struct Pair {
    int row, item;
  };
  // By type: the elements of the rows the type shows.
  const std::vector<Pair> byType[] = {{{2, 10}, {3, 11}, {5, 15}, {6, 16}, {8, 12}},
                                      {{2, 10}, {3, 11}, {12, 13}, {13, 14}}};
  for (int typ : {0, 1}) {
    SCOPED_TRACE(typ);
    data.m_Material.anker.typ = typ;
    SpyAnkerDlg dlg;
    EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_GEOM_ANKER", [&](QWidget*) {
      CPileGeomAnkerGrid01* grid = dlg.ui.IDC_ANKER_GRID;
      for (const Pair& p : byType[typ]) {
        SCOPED_TRACE(p.row);
        dlg.Edit().highlights.clear();
        grid->OnSelectCell(p.row, 2);
        EXPECT_EQ(dlg.Edit().highlights, (std::vector<std::pair<int, bool>>{{p.item, true}}));
        // Moves the focus away, so that the focus found later must come from the click. The list
        // is cleared after the move, because selecting a cell can itself record a highlight.
        grid->GotoCell(1, 2);
        dlg.Edit().highlights.clear();
        // The control's click, as its owner hears it.
        dlg.m_Preview.GetOwner()->ElementClicked(p.item, 1.0, 2.0, 0, 0);
        ASSERT_FALSE(dlg.Edit().highlights.empty());
        // Looks at the first record alone: the click reports its element with the flag false, and
        // the cell it leads to may add records of its own.
        EXPECT_EQ(dlg.Edit().highlights.front(), std::make_pair(p.item, false));
        int row = -1, col = -1;
        ASSERT_TRUE(grid->GetFocusCell(row, col));
        EXPECT_EQ(row, p.row);
        EXPECT_EQ(col, 2);
      }
      // Labels, symbols and other values lead to nothing.
      dlg.Edit().highlights.clear();
      // Column 0 is the label, which has no element even in a row whose value has one. Row 4 has
      // none in its value column either. Both still send a highlight, with element 0.
      grid->OnSelectCell(13, 0);
      grid->OnSelectCell(4, 2);
      EXPECT_EQ(dlg.Edit().highlights, (std::vector<std::pair<int, bool>>{{0, true}, {0, true}}));
      grid->GotoCell(4, 2);
      // An element that belongs to no row must leave the focus in row 4, where it was just put.
      dlg.OnElementClicked(99, 0, 0, false, false);
      int row = -1, col = -1;
      ASSERT_TRUE(grid->GetFocusCell(row, col));
      EXPECT_EQ(row, 4);
      ModalScript::Key(Qt::Key_Escape)(&dlg);
    }), c::IDCANCEL);
  }
}

// A type the list does not know shows no choice and just the rows that both known types share. The
// edit in row 2 makes the dialog store something, and neither that nor OK may replace the type 5
// by the list's -1.
TEST_F(OptionDlgTest, AnUnknownAnchorTypeAndItsNameStay) {
  data.m_Material.anker.typ = 5;
  data.m_Material.anker.Name = "Sonderanker";
  CPileGeomAnkerDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_GEOM_ANKER", [&](QWidget* w) {
    CPileGeomAnkerGrid01* grid = dlg.ui.IDC_ANKER_GRID;
    EXPECT_EQ(grid->GetComboIndex(1, 2), -1);
    EXPECT_EQ(ShownRows(grid), (std::vector<int>{1, 2, 3, 4, 20}));
    SetValue(grid, 2, 2, 2.0);
    EXPECT_EQ(dlg.GetEditData().m_Material.anker.typ, 5);
    ModalScript::Click(IDOK)(w);
  }), c::IDOK);
  EXPECT_EQ(data.m_Material.anker.typ, 5);
  EXPECT_EQ(data.m_Material.anker.Name, "Sonderanker");
  EXPECT_DOUBLE_EQ(data.m_Geometry.tiefe_anker.GetValue(), 2.0);
}

TEST_F(OptionDlgTest, ANameOfTheStoredTypeStaysUntilATypeIsChosen) {
  // The example has a longer name than its type, and OK alone must keep it. Choosing a type does
  // replace the name, as the test of the anchor types shows.
  CPileGeomAnkerDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_GEOM_ANKER", ModalScript::Click(IDOK)),
            c::IDOK);
  EXPECT_EQ(data.m_Material.anker.Name, "Verpressanker GEWI 40");
}

// ---- Profile and grade -----------------------------------------------------------------------------

TEST_F(OptionDlgTest, ProfileAndGrade) {
  data.m_Material.profil = "Z 999x999x99";  // not in the catalogue
  CPileProfilDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_PROFIL", [&](QWidget* w) {
    CPileProfilGrid01* grid = dlg.ui.IDC_PROFIL_GRID;
    EXPECT_FALSE(grid->IsRowShown(1));
    EXPECT_FALSE(grid->IsRowShown(4));
    // The list comes from the catalogue that SetUp() put in place. The second half of the test
    // needs at least one entry in it.
    EXPECT_GT(grid->m_ProfileList.GetCount(), 0);
    // The note in brackets is part of the shown text and not of the data: the stored name stays
    // without it, also after OK.
    EXPECT_EQ(grid->GetComboText(2, 2), "Z 999x999x99 (nicht vorhanden)");
    EXPECT_EQ(grid->GetComboText(3, 2), "St52-3  (S355 JO)");
    Choose(grid, 3, 2, "St37-3  (S235 JO)");
    // The copy keeps the profile while it is not chosen.
    EXPECT_EQ(dlg.GetEditData().m_Material.profil, "Z 999x999x99");
    w->grab().save(QString::fromStdString(Picture("dlg-5004.png")));
    ModalScript::Click(IDOK)(w);
  }), c::IDOK);
  const MaterialChoice& m = data.m_Material;
  EXPECT_EQ(m.stahlguete, 3);
  // The short text is the part of the list entry in front of the two blanks: "St37-3" from "St37-3
  // (S235 JO)".
  EXPECT_EQ(m.stahlguete_txt, "St37-3");
  EXPECT_EQ(m.profil, "Z 999x999x99");
  // The hidden, empty series row stores nothing.
  EXPECT_EQ(m.serie, "Spundwandprofile\\U-Bohlen");

  // A profile of the catalogue chosen, an unknown grade kept.
  data.m_Material.stahlguete = 9;
  data.m_Material.stahlguete_txt = "S460";
  CPileProfilDlg again;
  std::string chosen;
  EXPECT_EQ(RunOn(again, data, "IDD_PILE_PROFIL", [&](QWidget* w) {
    CPileProfilGrid01* grid = again.ui.IDC_PROFIL_GRID;
    EXPECT_EQ(grid->GetComboIndex(3, 2), -1);
    // Takes the first profile the catalogue offers, so the test does not depend on the names in
    // it.
    chosen = grid->m_ProfileList.TextOfIndex(0, "");
    Choose(grid, 2, 2, chosen);
    ModalScript::Click(IDOK)(w);
  }), c::IDOK);
  EXPECT_EQ(data.m_Material.profil, chosen);
  // The grade list showed no choice and was not touched, so the unknown grade and its text must
  // both survive the OK that stores the profile.
  EXPECT_EQ(data.m_Material.stahlguete, 9);
  EXPECT_EQ(data.m_Material.stahlguete_txt, "S460");
}

// ---- Partial safety factors ---------------------------------------------------------------------------

TEST_F(OptionDlgTest, PartialFactorTitlesByStandard) {
  // Of the four standards tried, 7 and 1 give the titles "LF" and 8 and 31 the titles "BS_".
  // Titles are in row 0 from column 1 on, hence the index col - 1 below.
  const struct {
    int norm;
    const char* titles[3];
  } cases[] = {{7, {"LF 1", "LF 2", "LF 3"}},
               {1, {"LF 1", "LF 2", "LF 3"}},
               {8, {"BS_P", "BS_T", "BS_A"}},
               {31, {"BS_P", "BS_T", "BS_A"}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.norm);
    data.m_nNorm = k.norm;
    CPileTeilDlg dlg;
    EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_TEIL", [&](QWidget* w) {
      CPileTeilGrid01* grid = dlg.ui.IDC_TEIL_GRID;
      for (int col = 1; col <= 3; ++col) EXPECT_EQ(grid->GetCellText(0, col), k.titles[col - 1]);
      EXPECT_EQ(grid->GetCellText(1, 0), "Erdwiderstand");
      EXPECT_DOUBLE_EQ(grid->GetCDouble(3, 3).GetValue(), 1.1);
      if (k.norm == 1) w->grab().save(QString::fromStdString(Picture("dlg-5005.png")));
      ModalScript::Click(IDOK)(w);
    }), c::IDOK);
    EXPECT_EQ(data.m_nNorm, k.norm);
  }
}

// ---- Keyboard ------------------------------------------------------------------------------------------

// Tabs until the focus leaves the grid; the widget that has it then.
QWidget* TabOutOf(QWidget* grid) {
  // Tab goes from cell to cell, so it takes many to get out. The limit of 200 ends the loop if the
  // grid does not let go; the grid itself is returned then and the caller's comparison fails.
  // While a cell's editor has the focus no key is sent at all, so callers close it first.
  for (int i = 0; i < 200 && QApplication::focusWidget() == grid; ++i) QTest::keyClick(grid, Qt::Key_Tab);
  return QApplication::focusWidget();
}

struct KeyboardCase {
  const char* form;
  std::function<std::unique_ptr<CDlgBasePile>()> make;
  std::function<QWidget*(QWidget*)> grid;     // the grid a value is typed into
  std::function<QWidget*(QWidget*)> before;   // the control before the grid, or null
  // The cell to type into; value below must read the field that this cell stores.
  int row, col;
  std::function<double(CPileData&)> value;
};

// Goes through three dialogs with keys alone: Tab into the grid, a number, Tab to the buttons and
// Return on OK. The second half presses Escape on the OK button, to show that the focus there does
// not keep it from cancelling.
TEST_F(OptionDlgTest, KeyboardOnly) {
  const KeyboardCase cases[] = {
      {"IDD_PILE_TEIL", [] { return std::make_unique<CPileTeilDlg>(); },
       [](QWidget* w) -> QWidget* { return static_cast<CPileTeilDlg*>(w)->ui.IDC_TEIL_GRID; }, nullptr, 1, 1,
       [](CPileData& d) { return d.m_PartialFactors[CPileData::gep1].GetValue(); }},
      {"IDD_PILE_GEOM_ANKER", [] { return std::make_unique<CPileGeomAnkerDlg>(); },
       [](QWidget* w) -> QWidget* { return static_cast<CPileGeomAnkerDlg*>(w)->ui.IDC_ANKER_GRID; }, nullptr, 2, 2,
       [](CPileData& d) { return d.m_Geometry.tiefe_anker.GetValue(); }},
      {"IDD_PILE_AUSG_VERD", [] { return std::make_unique<CPileAusgVerdDlg>(); },
       [](QWidget* w) -> QWidget* { return static_cast<CPileAusgVerdDlg*>(w)->ui.IDC_AUSG_VERD_GRID; }, nullptr, 2, 1,
       [](CPileData& d) { return d.bp.GetValue(); }},
  };
  for (const KeyboardCase& k : cases) {
    SCOPED_TRACE(k.form);
    CPileData d;
    Load(d);
    std::unique_ptr<CDlgBasePile> dlg = k.make();
    EXPECT_EQ(RunOn(*dlg, d, k.form, [&](QWidget* w) {
      auto* grid = static_cast<CTEVOGridCtrl*>(k.grid(w));
      QWidget* ok = w->findChild<QPushButton*>("IDOK");
      QWidget* cancel = w->findChild<QPushButton*>("IDCANCEL");
      // Into the grid from the buttons, as the form's order goes round.
      cancel->setFocus();
      // The Cancel button is the last in the order and the grid the first, so one Tab goes round
      // to the grid.
      QTest::keyClick(cancel, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), grid);
      grid->GotoCell(k.row, k.col);
      // Keys go to whatever has the focus at that moment, because the first character can open an
      // editor that takes it over from the grid. The number is typed with a decimal comma and must
      // arrive as 2.75.
      for (char ch : std::string("2,75")) QTest::keyClick(QApplication::focusWidget(), ch);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      // Return stores and goes on to the next cell, which may open for
      // editing: Escape leaves that one as it is.
      if (QApplication::focusWidget() != grid) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      // Return in a cell ends the edit and must not press the dialog's OK button as well.
      EXPECT_TRUE(w->isVisible());
      QWidget* out = TabOutOf(grid);
      EXPECT_EQ(out, ok);
      QTest::keyClick(ok, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), cancel);
      QTest::keyClick(cancel, Qt::Key_Backtab);
      EXPECT_EQ(QApplication::focusWidget(), ok);
      QTest::keyClick(ok, Qt::Key_Return);
    }), c::IDOK);
    EXPECT_DOUBLE_EQ(k.value(d), 2.75);
  }
  // Escape from any control cancels.
  std::vector<CopyCase> escapes = CopyCases();
  // This dialog is not among the shared cases, since it keeps its changes on Escape. That does not
  // matter here, where nothing is changed and just the result of the dialog is checked.
  escapes.push_back({"IDD_PILE_AUSG_VERD", [] { return std::make_unique<CPileAusgVerdDlg>(); }, nullptr, {}});
  for (const CopyCase& k : escapes) {
    SCOPED_TRACE(k.form);
    std::unique_ptr<CDlgBasePile> dlg = k.make();
    EXPECT_EQ(RunOn(*dlg, data, k.form, [](QWidget* w) {
      QWidget* ok = w->findChild<QPushButton*>("IDOK");
      ok->setFocus();
      QTest::keyClick(ok, Qt::Key_Escape);
    }), c::IDCANCEL);
  }
}

TEST_F(OptionDlgTest, AValueThatIsNoNumberIsRefusedAndTheOthersStored) {
  CPileTeilDlg dlg;
  // The grid's refusal names what is wrong with the text.
  Choices().Expect("", c::IDOK);
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_TEIL", [&](QWidget*) {
    CTEVOGridCtrl* grid = dlg.ui.IDC_TEIL_GRID;
    grid->setFocus();
    grid->GotoCell(1, 1);
    // The first text goes into row 1, column 1, and is refused, so the old 1.4 stays. Return moves
    // on all the same, and "1,7" lands in column 2. That is why gep1 keeps its value and gep2
    // becomes 1.7.
    for (const char* text : {"x?y", "1,7"}) {
      for (char ch : std::string(text)) QTest::keyClick(QApplication::focusWidget(), ch);
      // Return ends the edit and goes on to the next cell.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    if (QApplication::focusWidget() != grid) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(grid->GetCDouble(1, 1).GetValue(), 1.4);
    ModalScript::Click(IDOK)(&dlg);
  }), c::IDOK);
  EXPECT_DOUBLE_EQ(data.m_PartialFactors[CPileData::gep1].GetValue(), 1.4);
  EXPECT_DOUBLE_EQ(data.m_PartialFactors[CPileData::gep2].GetValue(), 1.7);
}

TEST_F(OptionDlgTest, KeyboardTicksAndChooses) {
  // A tick with the space bar.
  {
    CPileAusgTgfDlg dlg;
    EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_AUSG_TGF", [&](QWidget*) {
      CTEVOGridCtrl* grid = dlg.ui.IDC_AUSG_TGF_GRID_TEXT;
      dlg.ui.IDCANCEL->setFocus();
      QTest::keyClick(dlg.ui.IDCANCEL, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), grid);
      grid->GotoCell(2, 1);
      QTest::keyClick(grid, Qt::Key_Space);
      EXPECT_EQ(grid->GetCheck(2, 1), 1);
      // The order of the form is text grid, graphics grid, OK, so the focus has to be tabbed out
      // of two grids.
      EXPECT_EQ(TabOutOf(grid), dlg.ui.IDC_AUSG_TGF_GRID_GRAPHICS);
      EXPECT_EQ(TabOutOf(dlg.ui.IDC_AUSG_TGF_GRID_GRAPHICS), dlg.ui.IDOK);
      QTest::keyClick(dlg.ui.IDOK, Qt::Key_Return);
    }), c::IDOK);
    EXPECT_EQ(data.m_Output.txt_tgf_druck_ordinaten, 1);
  }
  // A grade from the list, by keys.
  CPileProfilDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_PROFIL", [&](QWidget*) {
    CTEVOGridCtrl* grid = dlg.ui.IDC_PROFIL_GRID;
    grid->setFocus();
    grid->GotoCell(3, 2);
    // F2 opens the cell's list.
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* list = QApplication::focusWidget();
    ASSERT_NE(list, nullptr);
    // If the list had not opened, the next key would move the cell in the grid instead of the
    // choice.
    ASSERT_NE(list, grid);
    // The example stores St52-3; one entry up is St37-3, the grade with the number 3.
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Return chooses, stores, and goes on as Tab: out of the grid from its
    // last cell, to OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.GetEditData().m_Material.stahlguete, 3);
    EXPECT_EQ(QApplication::focusWidget(), dlg.ui.IDOK);
    // Lets the closing of the list run to its end, so that it does not take the focus away again
    // after it is set below.
    QApplication::processEvents();
    // The closed list takes the window's activation with it here.
    QApplication::setActiveWindow(&dlg);
    dlg.ui.IDOK->setFocus();
    QTest::keyClick(dlg.ui.IDOK, Qt::Key_Return);
  }), c::IDOK);
  EXPECT_EQ(data.m_Material.stahlguete, 3);
  EXPECT_EQ(data.m_Material.stahlguete_txt, "St37-3");
}

TEST_F(OptionDlgTest, KeyboardChoosesAPresetAndEnterIsOk) {
  // Stored "optimal": the key up chooses "minimal".
  data.m_Output.vorgabe = CPileAusgDlg::kOptimal;
  CPileAusgDlg dlg;
  EXPECT_EQ(RunOn(dlg, data, "IDD_PILE_AUSG", [&](QWidget*) {
    QComboBox* combo = dlg.ui.IDC_AUSG_PRESET;
    combo->setFocus();
    // The form's order: the preset, the two grids, OK, Abbruch.
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.ui.IDC_AUSG_GRID_TEXT);
    combo->setFocus();
    // A real key makes Qt send activated itself, so the preset is applied here without the
    // hand-made signal of the earlier test.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), 1);
    QTest::keyClick(combo, Qt::Key_Return);
  }), c::IDOK);
  EXPECT_EQ(data.m_Output.vorgabe, 1);
  // Shows that the preset was applied and not just stored as a number, because choosing preset 1
  // turns the 2D sketch off.
  EXPECT_EQ(data.m_SketchOptions.skizze2d, 0);
}

// ---- Without a user --------------------------------------------------------------------------------------

TEST_F(OptionDlgTest, WithoutAUserNoDialogOpensAndNothingChanges) {
  // Without a handler there is nobody to answer, and DoModal() must return at once without showing
  // a window. The handler is put back at the end, since it is not part of the fixture and later
  // tests need it.
  c::Handler* previous = c::SetHandler(nullptr);
  std::vector<std::string> logged;
  // The sink refers to a local vector, so it has to be taken out before the test ends.
  c::SetLogSink([&](const std::string& line) { logged.push_back(line); });
  const std::string bytes = WrittenBytes(data);
  for (const CopyCase& k : CopyCases()) {
    std::unique_ptr<CDlgBasePile> dlg = k.make();
    dlg->SetData(&data);
    EXPECT_EQ(dlg->DoModal(), c::IDCANCEL) << k.form;
    EXPECT_FALSE(dlg->isVisible());
  }
  CPileAusgVerdDlg verd;
  verd.SetData(&data);
  EXPECT_EQ(verd.DoModal(), c::IDCANCEL);
  CDlgAllg general;
  general.SetData(&data);
  EXPECT_EQ(general.DoModal(), c::IDCANCEL);
  CPlausibilitaetDlg old;
  old.SetMessages({"Bodenschicht 1: keine Wichte"});
  // The older list merely reports, so its answer without a user is OK, where the dialogs that edit
  // something answer with cancel.
  EXPECT_EQ(old.DoModal(), c::IDOK);
  c::SetLogSink(nullptr);
  c::SetHandler(previous);
  EXPECT_EQ(WrittenBytes(data), bytes);
  // One line for each dialog that was not shown: the six shared cases, and then the compaction,
  // the general and the plausibility dialog, nine in all.
  EXPECT_EQ(logged.size(), CopyCases().size() + 3);
}

// ---- The older plausibility dialog ---------------------------------------------------------------------

TEST_F(OptionDlgTest, OlderPlausibilityListInAWindow) {
  CPlausibilitaetDlg dlg;
  // The part before the backslash is the group. The first two messages share "Geometrie" and
  // become its two children; the third has no group and stands at the top by itself, which makes
  // two top-level items.
  dlg.SetMessages({"Geometrie\\Wandhöhe fehlt", "Geometrie\\Einbindetiefe negativ", "Bodenschicht 2: keine Wichte"});
  ModalScript script;
  script.Expect("IDD_PLAU", [](QWidget* w) {
    auto& d = *static_cast<CPlausibilitaetDlgWindow*>(w);
    QTreeWidget* tree = d.ui.IDC_PLAU_TREE;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    for (const CPlausibilitaetDlgWindow::PlauMessage& m : d.m_Items) {
      EXPECT_EQ(m.kind, 1);
      EXPECT_EQ(m.icon, 0);
    }
    // The icon of the message at the top is the measure for one inside a group: both must give the
    // same picture.
    const QImage error = tree->topLevelItem(1)->icon(0).pixmap(16).toImage();
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->icon(0).pixmap(16).toImage(), error);
    EXPECT_FALSE(d.ui.IDOK->isHidden());
    EXPECT_TRUE(d.ui.IDC_PLAU_START->isHidden());
    EXPECT_TRUE(d.ui.IDC_PLAU_JUMP->isHidden());
    EXPECT_TRUE(d.ui.IDCANCEL->isHidden());
    EXPECT_TRUE(d.ui.IDC_PLAU_ERRORS->isHidden());
    // The form's own texts.
    EXPECT_EQ(w->windowTitle(), "Plausibilitätskontrolle");
    EXPECT_EQ(d.ui.IDC_PLAU_CAPTION->text(), "Meldung(en)");
    w->grab().save(QString::fromStdString(Picture("dlg-518-old.png")));
    ModalScript::Click(IDOK)(w);
  });
  EXPECT_EQ(dlg.DoModal(), c::IDOK);
}

// ---- Vanished imported values ------------------------------------------------------------------------

TEST_F(OptionDlgTest, TheVariableDefinitionsAskTheWindowForVanishedValues) {
  std::vector<std::string> lines = {"Stütze.kvx\\Auflager\\A [kN] = 12.00"};
  ModalScript script;
  script.Expect("IDD_IMPVAL_WARNING", ModalScript::Click(IDC_IMPVAL_REMOVE_ALL));
  // The vector is passed in to be changed: the function works on the caller's lines, which are
  // checked afterwards.
  EXPECT_EQ(pile::RunImpValWarning(lines), c::IDOK);
  EXPECT_EQ(lines, std::vector<std::string>{""});
}

// ---- Keyed tabs in a main dialog ----------------------------------------------------------------------------

class KeyedMainDlg : public CMainDlgBase {
 public:
  // Key and index are the same at first. They part as soon as a tab is hidden, and the test below
  // depends on that.
  KeyedMainDlg() {
    for (int key : {0, 1, 2}) tabs.AddTab(key, "Seite " + std::to_string(key));
  }
  int GetTabCount() const override { return tabs.count(); }
  // The method is const but has to return a QObject that can be changed, hence the cast.
  QObject* GetTabControl() const override { return const_cast<CTEVOTabCtrl*>(&tabs); }
  // Records the key and not the index, so the list in the test reads the same whichever tabs are
  // hidden.
  void OnTabChanged() override { changes.push_back(tabs.GetCurSelKey()); }
  CTEVOTabCtrl tabs;
  std::vector<int> changes;
};

// With tab 1 hidden, key 2 is found at index 1. Of the six calls three are recorded: 2 once, as
// its repetition changes nothing, and 0 twice. The hidden key 1 and the unknown key 9 leave the
// current tab as it is.
TEST(KeyedMainDlgTest, SelectTabGoesByKey) {
  KeyedMainDlg dlg;
  dlg.tabs.HideTab(1);
  dlg.SelectTab(2);
  EXPECT_EQ(dlg.tabs.currentIndex(), 1);
  dlg.SelectTab(2);  // already shown
  dlg.SelectTab(1);  // hidden: no tab
  dlg.SelectTab(9);  // never added
  dlg.SelectTab(0);
  dlg.SelectTab(0);  // tab 0 always refreshes
  EXPECT_EQ(dlg.changes, (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(dlg.GetCurSel(), 0);
}

}  // namespace
