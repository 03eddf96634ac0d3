// The suite grid layer: a page grid grown one row at a time (every new row
// typed by its row format) and a page set up at once, at 5 000 and 20 000
// rows, so that the time per row shows whether the cost grows linearly;
// painting a screen of 200 rich-text cells with their documents cached
// and with every document read anew.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "grid/TEVOGridCtrl.h"

namespace {

// A page grid as the input pages have them: a title column, a value with
// formula, a number with a factor, a check box, a list and a text.
class PageGrid : public CTEVOGridCtrl {
 public:
  using CTEVOGridCtrl::CTEVOGridCtrl;
  void SetRowFormat(int nRow) override {
    SetCellReadOnly(nRow, 0, true);
    SetCellTypeAndFormat(nRow, 1, ctValue, "%.2lf");
    SetCellType(nRow, 2, ctDouble);
    SetCellFormat(nRow, 2, "%lf", "%.1lf", 100.0);
    SetCellType(nRow, 3, ctCheck);
    SetCellType(nRow, 4, ctComboList);
    SetComboOptions(nRow, 4, m_options);
  }

 private:
  std::vector<std::string> m_options{"Sand", "Kies", "Ton"};
};

// A page grid created in its (hidden) dialog, shaped with one heading row.
std::unique_ptr<QWidget> MakePage(PageGrid** ppGrid) {
  auto page = std::make_unique<QWidget>();
  page->resize(800, 600);
  auto* grid = new PageGrid(page.get());
  grid->Create(QRect(0, 0, 780, 560), page.get(), 1, WS_CHILD);
  *ppGrid = grid;
  return page;
}

// Seconds per row, shown with its SI prefix.
benchmark::Counter PerRow(int rows) {
  return benchmark::Counter(static_cast<double>(rows),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SetFactors(CTEVOGridCtrl& grid) {
  for (int col = 0; col < 6; ++col) grid.SetColWidthFactor(col, col == 0 ? 200 : 100);
}

void BM_AppendRowsOneAtATime(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    PageGrid* grid = nullptr;
    auto page = MakePage(&grid);
    grid->Setup(1, 6, 1, 0);
    SetFactors(*grid);
    state.ResumeTiming();
    for (int row = 1; row <= rows; ++row) grid->AddRow();
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.counters["per_row"] = PerRow(rows);
}
BENCHMARK(BM_AppendRowsOneAtATime)->Arg(5000)->Arg(20000)->Arg(80000)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_SetupPage(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    PageGrid* grid = nullptr;
    auto page = MakePage(&grid);
    state.ResumeTiming();
    grid->Setup(rows + 1, 6, 1, 0);
    SetFactors(*grid);
    grid->AdjustColumnWidths();
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.counters["per_row"] = PerRow(rows);
}
BENCHMARK(BM_SetupPage)->Arg(5000)->Arg(20000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// 20 rows of 10 rich-text titles with sub- and superscripts, Greek letters
// and colours: one screen. Argument 1: the documents stay cached; 0: every
// painting finds the cells' colours changed and reads every document anew.
void BM_PaintRichCells(benchmark::State& state) {
  const bool bCached = state.range(0) != 0;
  QWidget page;
  page.resize(820, 520);
  auto* grid = new CTEVOGridCtrl(&page);
  grid->Create(QRect(0, 0, 800, 500), &page, 1, WS_CHILD);
  grid->Setup(20, 10, 0, 0);
  for (int row = 0; row < 20; ++row) {
    grid->SetRowHeight(row, 24);
    for (int col = 0; col < 10; ++col) {
      const std::string n = std::to_string(row * 10 + col);
      grid->SetRichText(row, col, "\\cfblue h\\sub  " + n + "\\sub0 \\cfdefault = \\symbol g\\symbol0 x\\super 2");
    }
  }
  grid->AdjustColumnWidths();
  QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  grid->viewport()->render(&image);
  COLORREF text = 0;
  for (auto _ : state) {
    if (!bCached) {
      text ^= 1;
      for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 10; ++col) grid->SetItemFgColour(row, col, text);
    }
    grid->viewport()->render(&image);
  }
  state.counters["cells"] = 200;
}
BENCHMARK(BM_PaintRichCells)->Arg(1)->Arg(0)->ArgName("cached")->Unit(benchmark::kMicrosecond);

}  // namespace
