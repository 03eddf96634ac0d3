// The main dialog tests' program tree, spies and positions.
#include "gui/pile/tests/DialogTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "catalogues/AloyHandler.h"
#include "gui/pile/CommonResultsDlg.h"
#include "gui/framework/DataExchange.h"
#include "gui/reports/DlgVarDef.h"
#include "gui/framework/FormGlue.h"
#include "gui/framework/Look.h"
#include "gui/pile/LiveDialogs.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileSteuDlg.h"
#include "gui/framework/TabCtrl.h"
#include "host/PlauCtrlV2.h"
#include "testsupport/TestSupport.h"
#include "gui/pile/dialog_ids.h"

namespace fs = std::filesystem;

namespace dlgtest {
namespace {

// Registered with the test framework, which runs SetUp before the first test, so the look and the
// window services are in place before a test makes a window.
class PinnedLook : public ::testing::Environment {
  void SetUp() override {
    pile::dialogs::ApplyPinnedLook();
    pile::dialogs::InstallWindowServices();
    // The material handler opens its databases once, at its first use.
    InstallCatalogue();
    // This call is that first use. It has to follow InstallCatalogue, which puts the database
    // files in place.
    g_AloyHandler();
  }
};
// Registration happens during static initialisation, before the tests are run. The framework takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

// Tab 3 being stored gives "3S", and being filled gives "3F".
void Log(std::vector<std::string>* log, int tab, bool bSave) { log->push_back(std::to_string(tab) + (bSave ? "S" : "F")); }

// Writes the entry before the page's own transfer, so the log shows the order in which transfers
// began. The log belongs to the SpyDlg that made the page; the page only points to it.
template <class Page, int Tab>
class SpyPage : public Page {
 public:
  explicit SpyPage(std::vector<std::string>* log) : m_pLog(log) {}
  void UpdateAll(bool bSave) override {
    Log(m_pLog, Tab, bSave);
    Page::UpdateAll(bSave);
  }
  std::vector<std::string>* m_pLog;
};

// Does for tab 0 what SpyPage does for tabs 1 to 4, but hooks TransferData in place of UpdateAll.
class SpyVarDef : public CDlgVarDef {
 public:
  explicit SpyVarDef(std::vector<std::string>* log) : m_pLog(log) {}
  void TransferData(bool bSave) override {
    Log(m_pLog, 0, bSave);
    CDlgVarDef::TransferData(bSave);
  }
  std::vector<std::string>* m_pLog;
};

// Logs as tab 5. An exchange counts only once logging is switched on and while none of the three
// wrapped methods below is running.
class SpyResults : public CCommonResultsDlg {
 public:
  explicit SpyResults(std::vector<std::string>* log) : m_pLog(log) {}
  // Only the exchanges of the tab change and of the host's commands, not
  // those the page runs for itself.
  void DoDataExchange(CDataExchange& dx) override {
    if (m_bLogging && m_nOwn == 0) Log(m_pLog, 5, dx.m_bSaveAndValidate);
    CCommonResultsDlg::DoDataExchange(dx);
  }
  void FillResultTree(bool bExpand) override { Own([&] { CCommonResultsDlg::FillResultTree(bExpand); }); }
  void ShowNoResults() override { Own([&] { CCommonResultsDlg::ShowNoResults(); }); }
  void OnSelChangedTree() override { Own([&] { CCommonResultsDlg::OnSelChangedTree(); }); }
  // A depth counter and not a flag: if one wrapped method calls another, the inner return takes it
  // from 2 to 1 and logging stays off until the outer one ends.
  void Own(const std::function<void()>& f) {
    ++m_nOwn;
    f();
    --m_nOwn;
  }
  std::vector<std::string>* m_pLog;
  // Stays false until the call queued in SpyDlg::MakePages has run.
  bool m_bLogging = false;
  int m_nOwn = 0;
};

}  // namespace

// Libraries are linked and an existing link is left alone, while the files in `pi` are copied
// afresh each time. The `prog` folder must exist already; only `pi` is created here.
void InstallSolver() {
  const fs::path built = fs::path(PILE_PROG_DIR);
  const fs::path root = pile::test::ProgramRoot();
  for (const char* lib : {"libDlgPile.so", "libPileCalc.so", "libPileReport.so"})
    if (!fs::exists(root / "prog" / lib)) fs::create_symlink(built / lib, root / "prog" / lib);
  fs::create_directories(root / "pi");
  for (const auto& e : fs::directory_iterator(fs::path(PILE_SOURCE_DIR) / "resources" / "pi"))
    fs::copy_file(e.path(), root / "pi" / e.path().filename(), fs::copy_options::overwrite_existing);
  // The calculation refuses a profile the material database does not hold.
  InstallCatalogue();
}

// May be called repeatedly: a target that exists is kept. The sources lie beside the program
// folder, so for a folder `x/prog` the first is `x/material/standard.matdb`.
void InstallCatalogue() {
  const fs::path built = fs::path(PILE_PROG_DIR).parent_path();
  for (const char* file : {"material/standard.matdb", "profil.pfdb"}) {
    const fs::path target = pile::test::ProgramRoot() / file;
    fs::create_directories(target.parent_path());
    if (!fs::exists(target)) fs::create_symlink(built / file, target);
  }
}

// Records each call, whatever its flag, so switching a highlight off adds an entry too.
void SpyData::HighlightGraphItem(CPlotCanvas2D* canvas, int element, bool flag, int colour) {
  highlights.push_back(element);
  CPileData::HighlightGraphItem(canvas, element, flag, colour);
}

// The return value is settled before the extra warnings are added, so they never change it. With
// null `items` the base check still runs and the warnings are left out.
bool SpyData::CheckPlausibilityV2(CPlauCtrlV2* items, int flag) {
  const bool allowed = CPileData::CheckPlausibilityV2(items, flag);
  if (items)
    for (const std::string& text : warnings) items->AddItem(CPlauCtrlV2::kWarning, text, 2, nullptr, -1, -1);
  return allowed;
}

void SpyData::UpdatePreview(int flag) {
  ++updatePreview;
  CPileData::UpdatePreview(flag);
}

RecalcStatus* SpyData::Recalc(RecalcStatus* status, int bOutput, int bRedraw) {
  ++recalc;
  return CPileData::Recalc(status, bOutput, bRedraw);
}

void SpyData::SetupLoadCombinations() {
  ++setupLoadCombinations;
  CPileData::SetupLoadCombinations();
}

// Handing a SpyData to the base class is what makes the static_cast in Spy() valid.
SpyDlg::SpyDlg() : CPileDlg(std::make_unique<SpyData>()) {}

CPileDlg::Pages SpyDlg::MakePages() {
  Pages p;
  p.varDef = new SpyVarDef(&log);
  p.steu = new SpyPage<CPileSteuDlg, 1>(&log);
  p.geom = new SpyPage<CPileGeomDlg, 2>(&log);
  p.bode = new SpyPage<CPileBodeDlg, 3>(&log);
  p.last = new SpyPage<CPileLastDlg, 4>(&log);
  auto* results = new SpyResults(&log);
  // The queued call runs only when events are processed. ShowMain pumps once before it hands over
  // the document, so the exchanges of that handover are logged. If the page is gone by then, Qt
  // drops the call.
  p.results = results;
  // The page's own exchanges while it is made are not the dialog's.
  QMetaObject::invokeMethod(results, [results] { results->m_bLogging = true; }, Qt::QueuedConnection);
  return p;
}

// One list for the whole process, which is why RecordTips empties it before it installs the
// callback.
std::vector<std::string>& Tips() {
  static std::vector<std::string> tips;
  return tips;
}

void RecordTips() {
  Tips().clear();
  g_ShowRtfTip = [](const char* file) { Tips().push_back(file); };
}

// The order matters: the dialog goes before the host its window was created in, and the document
// is closed last, when no dialog can use it. A handle of 0 means there is none to close.
Shown::~Shown() {
  dlg.reset();
  host.reset();
  if (doc) TREEDOC_CloseDoc(doc);
}

// Takes over the document: Shown closes it, so the caller must not.
std::unique_ptr<Shown> ShowMain(TD_HANDLE doc) {
  auto shown = std::make_unique<Shown>();
  shown->doc = doc;
  shown->host = std::make_unique<QWidget>();
  shown->host->resize(1100, 600);
  shown->dlg = std::make_unique<SpyDlg>();
  EXPECT_TRUE(shown->dlg->Create(IDD_PILE_DLG, shown->host.get()));
  CPileDlgWindow* wnd = shown->dlg->GetWindow();
  wnd->setGeometry(0, 0, 1100, 600);
  shown->host->show();
  wnd->show();
  QApplication::setActiveWindow(shown->host.get());
  EXPECT_TRUE(QTest::qWaitForWindowActive(shown->host.get()));
  Pump();
  if (doc) shown->dlg->OnHostSetData(doc);
  return shown;
}

// Overwrites an earlier copy, so each call starts from the unchanged example and a test may save
// into it.
TD_HANDLE OpenExample(const std::string& name) {
  const fs::path copy = pile::test::TempBase() / name;
  fs::copy_file(fs::path(PILE_SOURCE_DIR) / "examples" / "wall.kvx", copy, fs::copy_options::overwrite_existing);
  const TD_HANDLE doc = TREEDOC_OpenDoc(copy.c_str());
  EXPECT_NE(doc, 0u);
  return doc;
}

// The position object is gone on return, but the document stays open and the caller has to close
// it or pass it to ShowMain.
TD_HANDLE BuildPosition(int norm, const std::string& name, const std::function<void(CPileData&)>& change) {
  CPileData d;
  d.SetDefaults();
  d.m_strProgName = "PILE";
  d.m_strModuleName = "G2";
  d.m_nNorm = norm;
  d.system = 1;
  WallGeometry& g = d.m_Geometry;
  g.mitanker = 1;
  g.anker = 1;
  g.wand_hw.SetValue(5.5);
  g.rundung.SetValue(10);
  g.tiefe_anker.SetValue(1.5);
  g.ankerneigung.SetValue(15);
  g.ankerlaenge.SetValue(14);
  g.ankerabstand.SetValue(2.5);
  g.eta_p.SetValue(1);
  d.m_Material.serie = "Spundwandprofile\\U-Bohlen";
  d.m_Material.profil = "U 600x420x13";
  d.m_Material.stahlguete = 4;
  d.m_Material.stahlguete_txt = "St52-3";
  // Each row holds sd, gamma, gamma_feucht, phi and delta_phi. The first becomes layer "S1" with
  // sd 3.0 and phi 30.
  const double layers[][5] = {{3.0, 18, 20, 30, 7}, {12.0, 19, 21, 35, 7}};
  int nr = 0;
  for (const auto& l : layers) {
    SoilLayer layer;
    layer.kurz = "S" + std::to_string(++nr);
    layer.bez = "Sand";
    layer.sd.SetValue(l[0]);
    layer.gamma.SetValue(l[1]);
    layer.gamma_feucht.SetValue(l[2]);
    layer.phi.SetValue(l[3]);
    layer.delta_phi = static_cast<int>(l[4]);
    layer.deltp_phi = 1;
    d.m_Soil.layers.push_back(layer);
  }
  LoadEntry area;
  area.art = 1;
  area.bez = "Verkehrslast";
  area.v.SetValue(10);
  d.m_Loads.push_back(area);
  LoadEntry line;
  line.art = 3;
  line.bez = "Kranlast";
  line.v.SetValue(25);
  line.x.SetValue(2);
  d.m_Loads.push_back(line);
  for (size_t i = 0; i < d.m_PartialFactors.size(); ++i) d.m_PartialFactors[i].SetValue(i < 6 ? 1.3 : 1.1);
  // Runs after all the values above are set, so it can replace or remove any of them. An empty
  // function is skipped.
  if (change) change(d);
  const fs::path path = pile::test::TempBase() / name;
  const TD_HANDLE doc = TREEDOC_CreateDoc(path.c_str());
  d.m_hDoc = doc;
  d.WriteData(doc);
  TREEDOC_SaveDoc(doc);
  return doc;
}

std::string Bytes(TD_HANDLE doc) {
  // Written under a name of its own: the document's file name changes.
  static int n = 0;
  const fs::path path = pile::test::TempBase() / ("bytes-" + std::to_string(++n) + ".kvx");
  EXPECT_TRUE(TREEDOC_SaveDocAs(doc, path.c_str()));
  return pile::test::ReadFile(path);
}

// processEvents alone can leave deferred deletions waiting, so they are sent explicitly. Three
// rounds let events that were posted by other events run as well.
void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

void ClickCell(CTEVOGridCtrl& grid, int row, int col) {
  // Cells learn where they are when they are drawn.
  grid.viewport()->repaint();
  QRect rect;
  // A failed assertion leaves only this helper; the calling test goes on without the click.
  ASSERT_TRUE(grid.GetCellRect(row, col, &rect)) << row << "," << col;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  Pump();
}

void Click(QWidget* control) {
  // A radio or check box answers only over its mark and caption.
  const bool mark = qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control);
  // For a box 20 pixels high the click lands at (8, 10), on the mark, however wide the control is.
  const QPoint at = mark ? QPoint(8, control->height() / 2) : control->rect().center();
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
  Pump();
}

void TypeIntoCell(CTEVOGridCtrl& grid, int row, int col, const QString& text) {
  grid.GotoCell(row, col);
  QTest::keyClicks(&grid, text);
  // Tab goes to whatever widget has the focus after the typing, which may be an editor and not the
  // grid. This needs an active window, as ShowMain provides.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  Pump();
}

void ClickTab(CPileDlg& dlg, int tab) {
  CTabCtrl* tabs = dlg.GetWindow()->TabCtrl();
  QTabBar* bar = tabs->TabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
  Pump();
}

}  // namespace dlgtest
