// The main dialog: switching tabs with its pages at 1100 x 600 (each switch
// pictured, as a screen would show it) against a plain tab widget of
// tables with the same rows, from the example's size up to the input limit
// (1000 layers, 1000 loads), and against one 60 Hz frame (16.7 ms);
// entering the results tab, which calculates;
// and the host's SetData + GetData with and without the window. The option
// and small dialogs: opening the output switches on a private copy against
// the same form filled by plain cell calls, a progress step with its event
// pump against the pump alone, and the tree of vanished imported values
// against a tree filled without looking up paths. The preview: switching
// its sketch pages and resizing it, each against a plain widget of the
// same size repainted (what any window pays) and against a frame; its
// report tab to the whole report against one second (and the example's
// against 0.2 s); and the main dialog's tab switch with the preview open,
// up to the input limit, against the same without one and against a frame.
// The variable definitions on tab 0 from 50 to 10 000 rows: SetData (the
// grid filled, its menu built) and GetData, per row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/choice/Choice.h"
#include "gui/framework/DlgImpValWarning.h"
#include "gui/framework/Look.h"
#include "gui/pile/PileAusgDlg.h"
#include "gui/pile/PileAusgGrids.h"
#include "host/PileData.h"
#include "gui/pile/PileDlg.h"
#include "gui/pile/LiveDialogs.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PilePreviewDlg.h"
#include "gui/reports/RichText.h"
#include "graphics/PileSketchDrawing.h"
#include "graphics/WallSketches.h"
#include "gui/framework/ProgressDlg.h"
#include "platform/docstore/TREEDOC.h"
#include "gui/pile/dialog_ids.h"
#include "bench/PilehostCalc.h"
#include "testsupport/GeneratedVariables.h"

namespace fs = std::filesystem;

namespace {

// The CPU time of the calling thread: the windows paint in it, and a
// machine shared with other work does not count against them.
struct ThreadClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ThreadClock>;
  [[maybe_unused]] static constexpr bool is_steady = true;  // the clock concept asks for it
  static time_point now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(duration(static_cast<rep>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec));
  }
};

}  // namespace

using Clock = ThreadClock;

namespace {

// The run's own program root (bench/PilehostCalc.h), with the look of the
// windows pinned and the questions of a run without a user going nowhere.
struct TempTree {
  fs::path dir;
  TempTree() : dir(TheBenchRoot().dir) {
    pile::dialogs::ApplyPinnedLook();
    pile::choice::SetLogSink([](const std::string&) {});
  }
};

TempTree& Tree() {
  static TempTree tree;
  return tree;
}

// The example with `layers` soil layers and `loads` area loads, as a new
// document in the run's folder.
TD_HANDLE Position(int layers, int loads, const std::string& name) {
  CPileData d;
  d.m_hDoc = TREEDOC_OpenDoc(EXAMPLE_PATH);
  d.ReadData(d.m_hDoc);
  TREEDOC_CloseDoc(d.m_hDoc);
  const SoilLayer first = d.m_Soil.layers.front();
  d.m_Soil.layers.clear();
  for (int i = 0; i < layers; ++i) {
    SoilLayer l = first;
    l.kurz = "S" + std::to_string(i + 1);
    l.sd.SetValue(i + 1 == layers ? 12.0 : 1.0);
    d.m_Soil.layers.push_back(l);
  }
  const LoadEntry load = d.m_Loads.front();
  d.m_Loads.clear();
  for (int i = 0; i < loads; ++i) {
    LoadEntry l = load;
    l.bez = "Last " + std::to_string(i + 1);
    l.v.SetValue(1.0 + i % 5);
    d.m_Loads.push_back(l);
  }
  const fs::path path = Tree().dir / name;
  const TD_HANDLE doc = TREEDOC_CreateDoc(path.c_str());
  d.m_hDoc = doc;
  d.WriteData(doc);
  TREEDOC_SetInt(TREEDOC_GetRootElement(doc), "bJustLoaded", 1);
  return doc;
}

// The main dialog shown at 1100 x 600 with a position, on its start tab.
struct Shown {
  QWidget host;
  CPileDlg dlg;
  explicit Shown(TD_HANDLE doc) {
    host.resize(1100, 600);
    dlg.Create(IDD_PILE_DLG, &host);
    dlg.GetWindow()->setGeometry(0, 0, 1100, 600);
    host.show();
    dlg.GetWindow()->show();
    dlg.OnHostSetData(doc);
    QApplication::processEvents();
  }
};

// The yardstick: a tab widget of tables with the same rows.
struct Anchor {
  QTabWidget tabs;
  Anchor(int layers, int loads) {
    tabs.resize(1100, 600);
    for (int rows : {3, 4, 12, layers, loads, 4}) {
      auto* table = new QTableWidget(rows + 1, 9);
      for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < 9; ++c) table->setItem(r, c, new QTableWidgetItem(QString::number(r * 9 + c)));
      tabs.addTab(table, QStringLiteral("Tab"));
    }
    tabs.show();
    QApplication::processEvents();
  }
};

double Ms(std::chrono::nanoseconds d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One frame of a 60 Hz screen.
constexpr double kFrameMs = 1000.0 / 60.0;

// Ours and its yardstick per iteration, ours over the yardstick, and ours
// against one frame.
void FrameCounters(benchmark::State& state, const char* oursName, Clock::duration ours, const char* yardstickName,
                   Clock::duration yardstick) {
  const double n = static_cast<double>(state.iterations());
  state.counters[oursName] = Ms(ours) / n;
  state.counters[yardstickName] = Ms(yardstick) / n;
  state.counters["ratio"] = Ms(ours) / std::max(Ms(yardstick), 1e-9);
  state.counters["frame_ratio"] = Ms(ours) / n / kFrameMs;
}

// Tabs 0 to 4 and back, one switch per iteration, each pictured.
void BM_TabSwitch(benchmark::State& state) {
  Tree();
  const int layers = static_cast<int>(state.range(0)), loads = static_cast<int>(state.range(1));
  const TD_HANDLE doc = Position(layers, loads, "switch.kvx");
  Shown shown(doc);
  Anchor anchor(layers, loads);
  const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
  size_t step = 0;
  Clock::duration main{}, yardstick{};
  for (auto _ : state) {
    const int tab = order[step++ % 8];
    const auto t0 = Clock::now();
    shown.dlg.SelectTab(tab);
    benchmark::DoNotOptimize(shown.dlg.GetWindow()->grab());
    const auto t1 = Clock::now();
    anchor.tabs.setCurrentIndex(tab);
    benchmark::DoNotOptimize(anchor.tabs.grab());
    const auto t2 = Clock::now();
    main += t1 - t0;
    yardstick += t2 - t1;
  }
  FrameCounters(state, "main_ms", main, "anchor_ms", yardstick);
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_TabSwitch)->Args({15, 40})->Args({150, 400})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

// Entering the results tab calculates: the whole change, and the share of
// the calculation run in it.

void BM_EnterResults(benchmark::State& state) {
  Tree();
  const TD_HANDLE doc = Position(15, 40, "results.kvx");
  Shown shown(doc);
  Clock::duration total{}, run{};
  int calculated = 0;
  for (auto _ : state) {
    shown.dlg.SelectTab(2);
    const auto t0 = Clock::now();
    shown.dlg.SelectTab(5);
    benchmark::DoNotOptimize(shown.dlg.GetWindow()->grab());
    total += Clock::now() - t0;
    // The calculation alone, as the tab change runs it.
    const auto t1 = Clock::now();
    RecalcStatus status;
    shown.dlg.GetData().ClearInputFingerprint();
    shown.dlg.GetData().Recalc(&status, 0, 1);
    run += Clock::now() - t1;
    calculated += status.bCalculated;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["enter_ms"] = Ms(total) / n;
  state.counters["calculation_ms"] = Ms(run) / n;
  state.counters["calculation_share"] = Ms(run) / std::max(Ms(total), 1e-9);
  // Every run must have reached the solver.
  state.counters["calculated"] = calculated / n;
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_EnterResults)->Unit(benchmark::kMillisecond);

// "SetData" then "GetData", two documents alternating so that every SetData
// reads, with the window against without it.
void BM_RoundTrip(benchmark::State& state) {
  Tree();
  const int layers = static_cast<int>(state.range(0)), loads = static_cast<int>(state.range(1));
  const TD_HANDLE docs[2][2] = {{Position(layers, loads, "a1.kvx"), Position(layers, loads, "b1.kvx")},
                                {Position(layers, loads, "a2.kvx"), Position(layers, loads, "b2.kvx")}};
  // Start on the settings tab, as the engineer left it, so that no
  // calculation runs.
  for (const auto& pair : docs)
    for (TD_HANDLE d : pair) TREEDOC_DeleteAttr(TREEDOC_GetRootElement(d), "bJustLoaded");
  Shown shown(0);
  CPileDlg alone;
  for (const auto& pair : docs)
    for (TD_HANDLE d : pair) {
      shown.dlg.GetData().m_TabOfDoc[d] = 1;
      alone.GetData().m_TabOfDoc[d] = 1;
    }
  size_t i = 0;
  Clock::duration window{}, windowless{};
  for (auto _ : state) {
    const auto& pair = docs[i++ % 2];
    const auto t0 = Clock::now();
    shown.dlg.OnHostSetData(pair[0]);
    shown.dlg.OnHostGetData(pair[0]);
    const auto t1 = Clock::now();
    alone.OnHostSetData(pair[1]);
    alone.OnHostGetData(pair[1]);
    const auto t2 = Clock::now();
    window += t1 - t0;
    windowless += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["window_ms"] = Ms(window) / n;
  state.counters["windowless_ms"] = Ms(windowless) / n;
  state.counters["ratio"] = Ms(window) / std::max(Ms(windowless), 1e-9);
  for (const auto& pair : docs)
    for (TD_HANDLE d : pair) TREEDOC_CloseDoc(d);
}
BENCHMARK(BM_RoundTrip)->Args({15, 40})->Args({150, 400})->Unit(benchmark::kMillisecond);

// A position of the example whose variable definitions hold `rows` more
// variables, each the one before plus one, written into its document.
TD_HANDLE VariablesPosition(int rows, const std::string& name) {
  const TD_HANDLE doc = Position(15, 40, name);
  const TD_HANDLE vardef = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "vardef");
  pile::test::AddVariables(vardef, TREEDOC_GetInt(vardef, "numOfEntries"), rows, pile::test::VariableShape::Chain);
  return doc;
}

// The variable definitions shown on tab 0: "SetData" fills their grid
// (every row typed, the context menu built), "GetData" reads it back; the
// time per row stays flat from 50 rows to 10 000.
void BM_VariableRows(benchmark::State& state) {
  Tree();
  const int rows = static_cast<int>(state.range(0));
  const TD_HANDLE doc = VariablesPosition(rows, "variablen.kvx");
  TREEDOC_DeleteAttr(TREEDOC_GetRootElement(doc), "bJustLoaded");
  Shown shown(0);
  shown.dlg.GetData().m_TabOfDoc[doc] = 0;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    shown.dlg.OnHostSetData(doc);
    shown.dlg.OnHostGetData(doc);
    spent += Clock::now() - t0;
  }
  state.counters["ms_per_row"] = Ms(spent) / static_cast<double>(state.iterations()) / rows;
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_VariableRows)->Arg(50)->Arg(500)->Arg(2000)->Arg(10000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// The example whose variable definitions store a count far above the
// entries they hold: tab 0's "SetData" and "GetData" cost what the entries
// cost, not the count (against the example as stored: a ratio near 1).
void BM_StoredCountAboveEntries(benchmark::State& state) {
  Tree();
  const TD_HANDLE stored = Position(15, 40, "gezaehlt.kvx"), counted = Position(15, 40, "hochgezaehlt.kvx");
  const TD_HANDLE vardef =
      TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(counted), "input"), "vardef");
  Shown shown(0);
  for (TD_HANDLE d : {stored, counted}) {
    TREEDOC_DeleteAttr(TREEDOC_GetRootElement(d), "bJustLoaded");
    shown.dlg.GetData().m_TabOfDoc[d] = 0;
  }
  Clock::duration high{}, plain{};
  for (auto _ : state) {
    // "GetData" writes the count of the entries: the high one again.
    TREEDOC_SetInt(vardef, "numOfEntries", static_cast<int>(state.range(0)));
    const auto t0 = Clock::now();
    shown.dlg.OnHostSetData(counted);
    shown.dlg.OnHostGetData(counted);
    const auto t1 = Clock::now();
    shown.dlg.OnHostSetData(stored);
    shown.dlg.OnHostGetData(stored);
    high += t1 - t0;
    plain += Clock::now() - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["counted_ms"] = Ms(high) / n;
  state.counters["stored_ms"] = Ms(plain) / n;
  state.counters["ratio"] = Ms(high) / std::max(Ms(plain), 1e-9);
  for (TD_HANDLE d : {stored, counted}) TREEDOC_CloseDoc(d);
}
BENCHMARK(BM_StoredCountAboveEntries)->Arg(20000)->Arg(100000)->ArgName("count")->Unit(benchmark::kMillisecond);

// The time per iteration of a subject and of its yardstick, and their ratio.
void ReportAgainst(benchmark::State& state, const char* subject, Clock::duration a, const char* yardstick,
                   Clock::duration b, double per = 1.0) {
  const double n = static_cast<double>(state.iterations()) * per;
  state.counters[subject] = Ms(a) / n;
  state.counters[yardstick] = Ms(b) / n;
  state.counters["ratio"] = Ms(a) / std::max(Ms(b), 1e-9);
}

// The position a page hands to its option dialogs.
void ReadPosition(CPileData& d, int layers, int loads) {
  const TD_HANDLE doc = Position(layers, loads, "option.kvx");
  d.m_hDoc = doc;
  d.ReadData(doc);
  d.m_hDoc = 0;
  TREEDOC_CloseDoc(doc);
}

// The output switches' form, its grids filled by plain cell calls with the
// texts the dialog shows: no position, no copy.
void FillPlainly(CTEVOGridCtrl* grid, const char* title, const std::vector<const char*>& labels) {
  grid->SetHeaderStrip(true);
  grid->Setup(static_cast<int>(labels.size()) + 1, 2, 1, 0);
  grid->SetColTitle(0, title);
  grid->SetColWidthFactor(0, 60);
  grid->SetColWidthFactor(1, 20);
  for (size_t i = 0; i < labels.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grid->SetCellText(row, 0, labels[i]);
    grid->SetCellType(row, 1, CTEVOGridCtrl::ctCheck);
    grid->SetCheck(row, 1, static_cast<int>(i % 2));
  }
  grid->ShowRow(0, false);
  grid->SetColReadOnly(0, true);
  grid->AdjustColumnWidths();
}

// Opening the output switches on the 15-layer, 40-load position, its first
// paint and OK, against the same form filled plainly; and the share of the
// two copies of the position (in and out) in the dialog's time.
void BM_OpenOutputSwitches(benchmark::State& state) {
  Tree();
  CPileData data;
  ReadPosition(data, 15, 40);
  Clock::duration dialog{}, plain{}, copies{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      CPileAusgDlg dlg;
      dlg.SetData(&data);
      dlg.OnInitDialog();
      dlg.show();
      benchmark::DoNotOptimize(dlg.grab());
      dlg.OnOK();
    }
    const auto t1 = Clock::now();
    {
      QDialog form;
      Ui::IDD_PILE_AUSG ui;
      ui.setupUi(&form);
      FillPlainly(ui.IDC_AUSG_GRID_TEXT, "Textausgabe",
                  {"Eingabeprotokoll", "Teilsicherheitsbeiwerte", "Erddruckbeiwerte", "Erddruckordinaten",
                   "Wasserdruck", "Tragsicherheitsnachweise", "Profilwahl", "alle Lastfallkombinationen",
                   "relevante Lastfallkombinationen"});
      FillPlainly(ui.IDC_AUSG_GRID_GRAPHICS, "Grafikausgabe",
                  {"2D Skizze", "3D Skizze", "System", "char. Erddruck-Beanspruchung", "Design Schnittgrößen",
                   "Momentenverlauf", "Querkraftverlauf", "Verdrehung"});
      for (int row : {6, 7, 8}) ui.IDC_AUSG_GRID_GRAPHICS->ShowRow(row, false);
      for (const char* text : {"benutzerdef.", "minimal", "optimal", "maximal"}) ui.IDC_AUSG_PRESET->addItem(text);
      form.show();
      benchmark::DoNotOptimize(form.grab());
    }
    const auto t2 = Clock::now();
    {
      CPileData copy;
      const auto t3 = Clock::now();
      copy = data;
      data = copy;
      copies += Clock::now() - t3;
    }
    dialog += t1 - t0;
    plain += t2 - t1;
  }
  ReportAgainst(state, "dialog_ms", dialog, "plain_ms", plain);
  state.counters["copies_share"] = Ms(copies) / std::max(Ms(dialog), 1e-9);
}
BENCHMARK(BM_OpenOutputSwitches)->Unit(benchmark::kMillisecond);

// 10 000 steps of a shown progress window, each with its event pump,
// against 10 000 pumps alone.
void BM_ProgressStep(benchmark::State& state) {
  QWidget owner;
  owner.resize(400, 300);
  owner.show();
  CProgressDlg progress(40051);
  progress.Create(&owner);
  progress.SetRange(0, 10000);
  progress.SetStep(1);
  QApplication::processEvents();
  Clock::duration steps{}, pumps{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 10000; ++i) progress.StepIt();
    const auto t1 = Clock::now();
    for (int i = 0; i < 10000; ++i) QCoreApplication::processEvents();
    const auto t2 = Clock::now();
    steps += t1 - t0;
    pumps += t2 - t1;
  }
  // Per step in microseconds.
  ReportAgainst(state, "step_us", steps, "pump_us", pumps, 10.0);
}
BENCHMARK(BM_ProgressStep)->Unit(benchmark::kMillisecond);

// The vanished imported values: `lines` values spread over `files`
// position files (one file: all under one node), the tree filled by the
// dialog against the same items put into a tree directly.
void BM_ImpValFillTree(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0)), files = static_cast<int>(state.range(1));
  CDlgImpValWarning dlg;
  for (int i = 0; i < lines; ++i)
    dlg.m_Lines.push_back("Position " + std::to_string(i % files) + ".kvx\\Lasten\\q" + std::to_string(i) +
                          " [kN/m] = " + std::to_string(i % 7) + ".50");
  dlg.show();
  QTreeWidget direct;
  direct.show();
  QApplication::processEvents();
  Clock::duration fill{}, plain{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    dlg.FillTree();
    const auto t1 = Clock::now();
    direct.clear();
    std::vector<QTreeWidgetItem*> groups;
    for (int f = 0; f < files; ++f) {
      auto* file = new QTreeWidgetItem(&direct, QStringList{QStringLiteral("Position %1.kvx").arg(f)});
      groups.push_back(new QTreeWidgetItem(file, QStringList{QStringLiteral("Lasten")}));
    }
    for (int i = 0; i < lines; ++i)
      new QTreeWidgetItem(groups[static_cast<size_t>(i % files)],
                          QStringList{QStringLiteral("q%1 [kN/m] = %2.50").arg(i).arg(i % 7)});
    direct.expandAll();
    direct.setCurrentItem(direct.topLevelItem(0));
    const auto t2 = Clock::now();
    fill += t1 - t0;
    plain += t2 - t1;
  }
  ReportAgainst(state, "fill_ms", fill, "plain_ms", plain);
  state.counters["per_line_us"] = Ms(fill) * 1000.0 / static_cast<double>(state.iterations()) / lines;
}
BENCHMARK(BM_ImpValFillTree)->Args({500, 50})->Args({5000, 50})->Args({5000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// ---- The preview -------------------------------------------------------------

namespace {

// A copy of the example in the run's folder, opened.
TD_HANDLE Example(const std::string& name) {
  const fs::path path = Tree().dir / name;
  fs::copy_file(EXAMPLE_PATH, path, fs::copy_options::overwrite_existing);
  return TREEDOC_OpenDoc(path.c_str());
}

// The main dialog at 1100 x 600 and its preview at 800 x 600, with the
// walls drawn, the position loaded.
struct WithPreview {
  QWidget host, previewHost;
  CPileDlg dlg;
  CPilePreviewDlg* preview = nullptr;
  explicit WithPreview(TD_HANDLE doc) {
    // What the module's start installs: the sketches and the windows' answers.
    pile::SetPileSketchDrawer(&pile::WallSketchDrawer());
    pile::dialogs::InstallWindowServices();
    host.resize(1100, 600);
    previewHost.resize(800, 600);
    dlg.Create(IDD_PILE_DLG, &host);
    dlg.GetWindow()->setGeometry(0, 0, 1100, 600);
    preview = CPilePreviewDlg::CreateFor(dlg, &previewHost);
    preview->setGeometry(0, 0, 800, 600);
    host.show();
    previewHost.show();
    dlg.GetWindow()->show();
    dlg.OnHostSetData(doc);
    QApplication::processEvents();
  }
};

}  // namespace

// The position of a preview benchmark: the example (0 layers, 0 loads) or
// the example with `layers` and `loads`.
TD_HANDLE PreviewPosition(benchmark::State& state, const std::string& name) {
  const int layers = static_cast<int>(state.range(0)), loads = static_cast<int>(state.range(1));
  return layers == 0 ? Example(name) : Position(layers, loads, name);
}

// The yardstick of the preview: a plain widget of the same size, shown.
struct PlainWidget {
  QWidget widget;
  explicit PlainWidget(QSize size) {
    widget.resize(size);
    widget.show();
    QApplication::processEvents();
  }
};

// A page change 3D <-> 2D as the user makes it, pictured, against a plain
// widget of the preview's size repainted and pictured.
void BM_PreviewTabSwitch(benchmark::State& state) {
  Tree();
  const TD_HANDLE doc = PreviewPosition(state, "preview-switch.kvx");
  WithPreview shown(doc);
  CPilePreviewDlg& p = *shown.preview;
  PlainWidget plain(p.size());
  int tab = 0;
  Clock::duration switching{}, repainting{};
  for (auto _ : state) {
    tab = 1 - tab;
    const auto t0 = Clock::now();
    p.ui.IDC_PREVIEW_TAB->setCurrentIndex(tab);
    benchmark::DoNotOptimize(p.grab());
    const auto t1 = Clock::now();
    plain.widget.repaint();
    benchmark::DoNotOptimize(plain.widget.grab());
    repainting += Clock::now() - t1;
    switching += t1 - t0;
  }
  FrameCounters(state, "switch_ms", switching, "plain_ms", repainting);
  TREEDOC_CloseDoc(doc);
}
// Five repetitions, the median standing for them.
BENCHMARK(BM_PreviewTabSwitch)
    ->Args({0, 0})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Resizing the preview on its 3D page (layout, the control told its size,
// repaint, picture) against a plain widget resized by the same sizes and
// pictured.
void BM_PreviewResize(benchmark::State& state) {
  Tree();
  const TD_HANDLE doc = PreviewPosition(state, "preview-resize.kvx");
  WithPreview shown(doc);
  CPilePreviewDlg& p = *shown.preview;
  p.SelectTab(CPilePreviewDlg::kTab3D, 0, 1);
  PlainWidget plain(p.size());
  const QSize sizes[] = {QSize(1200, 900), QSize(800, 600)};
  size_t step = 0;
  Clock::duration preview{}, widget{};
  for (auto _ : state) {
    const QSize size = sizes[step++ % 2];
    const auto t0 = Clock::now();
    p.resize(size);
    benchmark::DoNotOptimize(p.grab());
    const auto t1 = Clock::now();
    plain.widget.resize(size);
    benchmark::DoNotOptimize(plain.widget.grab());
    widget += Clock::now() - t1;
    preview += t1 - t0;
  }
  FrameCounters(state, "preview_ms", preview, "plain_ms", widget);
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_PreviewResize)->Args({0, 0})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

// Opening the preview's report tab, which calculates (each visit) and shows
// the report, pictured; with the shares of the calculation alone and of
// showing the report file alone, as the tab does both. The report view
// shows the report's start at once and takes in the rest from the event
// loop: "whole" is the click until the whole report is in, what the user
// waits for. Wall time: the pictures are encoded on several threads, and
// the user waits in wall time; "open_cpu" is the benchmark thread's own
// share of the opening. Against one second ("second_ratio"), the goal at
// the input limit, and against the goal of the example, 0.2 s
// ("goal_ratio" of either); five repetitions, the median standing for them.
void BM_PreviewReportTab(benchmark::State& state) {
  using Wall = std::chrono::steady_clock;
  Tree();
  const TD_HANDLE doc = PreviewPosition(state, "preview-report.kvx");
  WithPreview shown(doc);
  CPilePreviewDlg& p = *shown.preview;
  CPileData& data = shown.dlg.GetData();
  CRichTextCtrl& view = p.m_dlgRTF.m_Graph;
  const auto complete = [&view] {
    while (!view.IsComplete()) QApplication::processEvents();
  };
  Wall::duration open{}, whole{}, run{}, show{};
  Clock::duration openCpu{};
  for (auto _ : state) {
    p.SelectTab(CPilePreviewDlg::kTab3D, 0, 0);
    const auto c0 = Clock::now();
    const auto t0 = Wall::now();
    p.SelectTab(CPilePreviewDlg::kTabOutput, 0, 1);
    benchmark::DoNotOptimize(p.grab());
    const auto t1 = Wall::now();
    openCpu += Clock::now() - c0;
    complete();
    const auto t2 = Wall::now();
    RecalcStatus status;
    data.ClearInputFingerprint();
    data.Recalc(&status, 0, 1);
    const auto t3 = Wall::now();
    LoadRichTextFile(view, data.GetOutputFileName());
    benchmark::DoNotOptimize(p.grab());
    complete();
    const auto t4 = Wall::now();
    open += t1 - t0;
    whole += t2 - t0;
    run += t3 - t2;
    show += t4 - t3;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = Ms(open) / n;
  state.counters["open_cpu_ms"] = Ms(openCpu) / n;
  state.counters["whole_ms"] = Ms(whole) / n;
  state.counters["calculation_ms"] = Ms(run) / n;
  state.counters["show_ms"] = Ms(show) / n;
  state.counters["second_ratio"] = Ms(whole) / n / 1000.0;
  state.counters["goal_ratio"] = Ms(whole) / n / (state.range(0) == 0 ? 200.0 : 1000.0);
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_PreviewReportTab)
    ->Args({0, 0})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The main dialog's tab switch (as BM_TabSwitch) with the preview open, as
// `pilehost show` opens it, against the same without a preview and against
// one 60 Hz frame; the difference in units of one refresh of the
// preview's shown page.
void BM_TabSwitchWithPreview(benchmark::State& state) {
  Tree();
  const int layers = static_cast<int>(state.range(0)), loads = static_cast<int>(state.range(1));
  const TD_HANDLE docWith = Position(layers, loads, "with-preview.kvx");
  const TD_HANDLE docWithout = Position(layers, loads, "without-preview.kvx");
  WithPreview with(docWith);
  Shown without(docWithout);
  const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
  size_t step = 0;
  Clock::duration a{}, b{}, refresh{};
  for (auto _ : state) {
    const int tab = order[step++ % 8];
    const auto t0 = Clock::now();
    with.dlg.SelectTab(tab);
    benchmark::DoNotOptimize(with.dlg.GetWindow()->grab());
    benchmark::DoNotOptimize(with.preview->grab());
    const auto t1 = Clock::now();
    without.dlg.SelectTab(tab);
    benchmark::DoNotOptimize(without.dlg.GetWindow()->grab());
    const auto t2 = Clock::now();
    with.dlg.GetData().UpdatePreview(0);
    benchmark::DoNotOptimize(with.preview->grab());
    const auto t3 = Clock::now();
    a += t1 - t0;
    b += t2 - t1;
    refresh += t3 - t2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["with_ms"] = Ms(a) / n;
  state.counters["without_ms"] = Ms(b) / n;
  state.counters["refresh_ms"] = Ms(refresh) / n;
  state.counters["extra_in_refreshes"] = (Ms(a) - Ms(b)) / std::max(Ms(refresh), 1e-9);
  state.counters["frame_ratio"] = Ms(a) / n / kFrameMs;
  TREEDOC_CloseDoc(docWith);
  TREEDOC_CloseDoc(docWithout);
}
// Five repetitions, the median standing for them.
BENCHMARK(BM_TabSwitchWithPreview)
    ->Args({15, 40})
    ->Args({150, 400})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
