// The report editor: the toolbar state on a selection of the whole text
// (100 kB and 5 MB), the context menu with 200 and 2,000 position
// variables, the calculation of a report of 200 and 20,000 formula lines,
// the value-import dialog on a project of 50 and 500 positions, typing
// in a 200-page report against a plain QTextEdit holding the same text, and
// loading a report whose table cell holds 1 MB or 5 MB (one word, or words
// of seven letters) until the editor's document is laid out.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <filesystem>
#include <string>

#include "bench/LongText.h"
#include "host/BaseData.h"
#include "gui/reports/DlgImportVal.h"
#include "grid/MenuCreator.h"
#include "progdb/ProgDB.h"
#include "gui/reports/eTXTSubDlg.h"
#include "gui/reports/etxt_ids.h"

namespace {

namespace fs = std::filesystem;

const char* kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\\pard\\f0\\fs20 ";

class Position : public CBaseData {
 public:
  int CheckPlausibility(std::vector<std::string>*, int) override { return 1; }
};

// A menu that is built but not shown.
class NoMenu : public CMenuCreator::Runner {
 public:
  unsigned Run(const CMenuCreator::Entries&, int, int, void*) override { return 0; }
};

fs::path Folder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("pile-bench-editor-" + std::to_string(::getpid())) / name;
  fs::create_directories(dir);
  return dir;
}

// `formulas` formula lines (a definition and a computed line each other),
// or plain text of about `bytes`.
std::string Report(int formulas, std::size_t bytes = 0) {
  std::string rtf = kHead;
  for (int i = 0; i < formulas; ++i) {
    const std::string n = std::to_string(i);
    rtf += i % 2 ? "\\cf2 b" + n + " = a" + std::to_string(i - 1) + "*2 = 0.00 [m]\\cf1\\par " : "\\cf2 a" + n + " = 2.5 [m]\\cf1\\par ";
  }
  for (int i = 0; rtf.size() < bytes; ++i) {
    rtf += "Die Einbindetiefe wird nach Blum ermittelt; {\\b der Erddruck} wirkt bis zum Drehpunkt.\\par ";
    // A table row now and then, so that typing can also be measured in a cell.
    if (i % 20 == 19) rtf += "\\trowd\\cellx3000\\cellx6000\\intbl Lastfall 1\\cell 12.50 kN\\cell\\row\\pard ";
  }
  return rtf + "}";
}

struct Editor {
  explicit Editor(const std::string& rtf) {
    pos.m_eTxtData.GetRtfBuffer().AddBlock(rtf.data(), static_cast<int>(rtf.size()));
    dlg = new CeTXTSubDlg;
    dlg->SetData(&pos);
    dlg->Create(IDD_ETXT_SUBDLG, &host);
    host.resize(1000, 700);
    dlg->setGeometry(0, 0, 1000, 700);
    host.show();
    dlg->Control()->SetRtf(pos.m_eTxtData.GetRtfBuffer(), false);
  }
  Position pos;
  QWidget host;
  CeTXTSubDlg* dlg = nullptr;
};

void BM_UpdateToolbarState(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * 1000;
  Editor e(Report(0, bytes));
  e.dlg->Control()->SetSelection(0, -1);
  for (auto _ : state) e.dlg->UpdateToolbarState();
  PerMegabyte(state, bytes);
}
BENCHMARK(BM_UpdateToolbarState)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ContextMenu(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Editor e(Report(0, 1000));
  for (int i = 0; i < count; ++i)
    e.pos.m_Parser.SetVariable("Gruppe" + std::to_string(i % 20) + "\\v" + std::to_string(i), "Wert", "kN/m²", i);
  NoMenu runner;
  CMenuCreator::Runner* previous = CMenuCreator::SetRunner(&runner);
  for (auto _ : state) e.dlg->ShowContextMenu(0, 0);
  CMenuCreator::SetRunner(previous);
  state.counters["per_variable"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContextMenu)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CalculateDocument(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Editor e(Report(lines));
  for (auto _ : state) e.dlg->CalculateDocument();
  state.counters["per_line"] =
      benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculateDocument)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ValueImportOpen(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path project = Folder("projekt" + std::to_string(count));
  if (!g_ProgDB().FindProgram("PILE", "G2")) {
    ProgInfo info;
    info.shortProgName = "PILE";
    info.shortModuleName = "G2";
    g_ProgDB().AddProgram("PILE", "G2", info);
  }
  for (int i = 0; i < count; ++i) {
    const TD_HANDLE doc = TREEDOC_CreateDoc("");
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    TREEDOC_SetString(root, "progname", "PILE");
    TREEDOC_SetString(root, "modulename", "G2");
    TREEDOC_SetString(root, "version", "1.00");
    const TD_HANDLE v = TREEDOC_AddChildElement(TREEDOC_AddChildElement(root, "exports"), "value");
    TREEDOC_SetString(v, "desc", "Moment");
    TREEDOC_SetString(v, "varName", "M");
    TREEDOC_SetDouble(v, "val", i);
    TREEDOC_SaveDocAs(doc, (project / ("Pos " + std::to_string(i) + ".kvx")).c_str());
    TREEDOC_CloseDoc(doc);
  }
  Position pos;
  pos.m_hDoc = TREEDOC_OpenDoc((project / "Pos 0.kvx").c_str());
  for (auto _ : state) {
    CDlgImportVal dlg;
    dlg.SetData(&pos);
    dlg.OnInitDialog();
    benchmark::DoNotOptimize(dlg.SelectedPosition());
  }
  TREEDOC_CloseDoc(pos.m_hDoc);
  pos.m_hDoc = 0;
  state.counters["per_position"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ValueImportOpen)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// 100 keys in the middle of a 200-page report (about 600 kB), each to the
// end of layout; arg 1/3: our control, 0/2: a plain QTextEdit with the same
// document; 0/1 in body text, 2/3 in the first table cell after the middle.
void BM_Typing(benchmark::State& state) {
  Editor e(Report(0, 600000));
  QTextEdit plain;
  plain.resize(990, 640);
  plain.setHtml(e.dlg->Control()->document()->toHtml());
  plain.show();
  QTextEdit* target = state.range(0) % 2 ? static_cast<QTextEdit*>(e.dlg->Control()) : &plain;
  QTextCursor cursor(target->document());
  cursor.setPosition(target->document()->characterCount() / 2);
  if (state.range(0) >= 2) {
    while (!cursor.currentTable() && cursor.movePosition(QTextCursor::NextBlock)) {
    }
    if (!cursor.currentTable()) {
      state.SkipWithError("no table after the middle");
      return;
    }
  }
  target->setTextCursor(cursor);
  target->setFocus();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      QTest::keyClick(target, Qt::Key_A);
      QApplication::processEvents();
    }
  }
}
BENCHMARK(BM_Typing)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);


// The editor window loads the report as the main dialog's tab does
// (TransferData), until its document is laid out whole.
void BM_LoadLongCell(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  const std::string rtf = LongCell(kHead, bytes, state.range(1) != 0);
  for (auto _ : state) {
    Position pos;
    pos.m_eTxtData.GetRtfBuffer().AddBlock(rtf.data(), static_cast<int>(rtf.size()));
    QWidget host;
    auto* dlg = new CeTXTSubDlg;
    dlg->SetData(&pos);
    dlg->Create(IDD_ETXT_SUBDLG, &host);
    host.resize(1000, 700);
    dlg->setGeometry(0, 0, 1000, 700);
    host.show();
    dlg->TransferData(false);
    benchmark::DoNotOptimize(dlg->Control()->document()->documentLayout()->documentSize().height());
  }
  PerMegabyte(state, bytes);
}
BENCHMARK(BM_LoadLongCell)
    ->ArgNames({"bytes", "spaced"})
    ->ArgsProduct({{256'000, 1'000'000, 5'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
