// The grid window: painting one screen of a large virtual grid against
// QTableView over a table model with the same texts, at growing row
// counts; making a table of text cells and what a cell costs in memory
// against a vector of strings; sorting by a text column; loading a large
// separated text file.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/GridCtrl.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kColumns = 20;

// Texts of one length everywhere, so that painting the end of a table
// draws as much text as painting its start.
std::string TextOf(int row, int col) {
  char text[32];
  std::snprintf(text, sizeof text, "%07d.%02d", row, col);
  return text;
}

// Bytes the heap holds now.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A virtual grid of one screen whose texts come from the display callback,
// which counts its calls.
std::unique_ptr<CGridCtrl> MakeVirtualGrid(int rows, long long* requests) {
  auto grid = std::make_unique<CGridCtrl>();
  grid->setFrameShape(QFrame::NoFrame);
  grid->SetVirtualMode(true);
  grid->SetRowCount(rows);
  grid->SetColumnCount(kColumns);
  grid->SetFixedRowCount(1);
  grid->SetFixedColumnCount(1);
  grid->SetDisplayCallback([requests](GridDispInfo* info, LPARAM) {
    ++*requests;
    info->item.strText = TextOf(info->item.row, info->item.col);
    return true;
  });
  grid->Create(QRect(0, 0, kWidth, kHeight), nullptr, 1);
  for (int col = 0; col < kColumns; ++col) grid->SetColumnWidth(col, 80);
  grid->ResetScrollBars();
  QCoreApplication::processEvents();
  return grid;
}

// Painting one screen, at the top of the table or at its end.
void BM_PaintVirtualGrid(benchmark::State& state) {
  long long requests = 0;
  std::unique_ptr<CGridCtrl> grid = MakeVirtualGrid(static_cast<int>(state.range(0)), &requests);
  if (state.range(1) != 0) grid->OnVScroll(SB_BOTTOM, 0);
  QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  requests = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setClipRect(image.rect());
    grid->OnDraw(&painter);
  }
  state.counters["requests/paint"] = static_cast<double>(requests) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintVirtualGrid)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"rows", "at_end"})
    ->Unit(benchmark::kMicrosecond);

class TextModel : public QAbstractTableModel {
 public:
  explicit TextModel(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return rows_; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return QVariant();
    return QString::fromStdString(TextOf(index.row(), index.column()));
  }

 private:
  int rows_;
};

// The same screen through Qt's own table view.
void BM_PaintTableView(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TextModel model(rows);
  QTableView view;
  view.setFrameShape(QFrame::NoFrame);
  view.setModel(&model);
  view.verticalHeader()->setDefaultSectionSize(20);
  view.horizontalHeader()->setDefaultSectionSize(80);
  view.resize(kWidth, kHeight);
  view.show();
  QCoreApplication::processEvents();
  QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) view.viewport()->render(&image);
}
BENCHMARK(BM_PaintTableView)->Arg(1000)->Arg(100000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

// The grid's own painting, through the same render call as the table view.
void BM_RenderVirtualGrid(benchmark::State& state) {
  long long requests = 0;
  std::unique_ptr<CGridCtrl> grid = MakeVirtualGrid(static_cast<int>(state.range(0)), &requests);
  QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) grid->viewport()->render(&image);
}
BENCHMARK(BM_RenderVirtualGrid)->Arg(1000)->Arg(100000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

// A table of 100 000 x 20 text cells: making it, then its texts; the
// memory per cell against a vector of the same texts.
void BM_SetRowCountTextCells(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  double gridBytes = 0, vectorBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    {
      CGridCtrl grid(0, kColumns, 0, 0);
      grid.SetRowCount(rows);
      state.PauseTiming();
      for (int row = 0; row < rows; ++row)
        for (int col = 0; col < kColumns; ++col) grid.SetItemText(row, col, TextOf(row, col).c_str());
      gridBytes = static_cast<double>(HeapInUse() - before);
      state.ResumeTiming();
    }
    state.PauseTiming();
    malloc_trim(0);
    const std::size_t base = HeapInUse();
    {
      std::vector<std::string> texts;
      texts.reserve(static_cast<std::size_t>(rows) * kColumns);
      for (int row = 0; row < rows; ++row)
        for (int col = 0; col < kColumns; ++col) texts.push_back(TextOf(row, col));
      vectorBytes = static_cast<double>(HeapInUse() - base);
    }
    state.ResumeTiming();
  }
  const double cells = static_cast<double>(rows) * kColumns;
  state.counters["grid_bytes/cell"] = gridBytes / cells;
  state.counters["vector_bytes/cell"] = vectorBytes / cells;
  state.counters["ratio"] = gridBytes / vectorBytes;
}
BENCHMARK(BM_SetRowCountTextCells)->Arg(100000)->ArgName("rows")->Unit(benchmark::kMillisecond)->Iterations(3);

// Sorting 100 000 rows by a column of random texts.
void BM_SortByText(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  CGridCtrl grid(rows + 1, 3, 1, 1);
  std::mt19937 random(42);
  for (auto _ : state) {
    state.PauseTiming();
    for (int row = 1; row <= rows; ++row)
      grid.SetItemText(row, 1, TextOf(static_cast<int>(random() % 1000000), 1).c_str());
    state.ResumeTiming();
    grid.SortByText(1, true);
  }
}
BENCHMARK(BM_SortByText)->Arg(100000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// Loading a separated text file of about 10 MB.
void BM_LoadTextFile(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "bench-grid-load.csv";
  {
    std::ofstream out(path, std::ios::binary);
    out << "Layer;Depth;Weight;Buoyant;Friction;Cohesion;Wall friction;Note\r\n";
    std::mt19937 random(7);
    std::size_t size = 0;
    for (int line = 0; size < 10u * 1024 * 1024; ++line) {
      const std::string text = "Layer " + std::to_string(line) + ";" + std::to_string(random() % 100) + ",25;19,0;" +
                               "11,0;32,5;" + std::to_string(random() % 20) + ";21,7;sand, medium dense\r\n";
      out << text;
      size += text.size();
    }
  }
  long long rows = 0;
  for (auto _ : state) {
    CGridCtrl grid;
    grid.Load(path.c_str(), ';');
    rows = grid.GetRowCount();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadTextFile)->Unit(benchmark::kMillisecond);

}  // namespace
