// The grid tests' owner, shown grid and input helpers.
#include "grid/tests/GridTestSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QComboBox>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "grid/GridPaint.h"

namespace gridtest {

namespace {

// Style and palette are pinned for the whole run, so pixels and sizes do
// not depend on the desktop the tests run under.
class PinnedLook : public ::testing::Environment {
 public:
  // googletest runs this from RUN_ALL_TESTS before the first test, so the QApplication must exist
  // by then. The style is set first because the palette is read from whichever style is current.
  void SetUp() override {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps text the same size whatever the screen's dots per inch; a point size
    // would scale with them.
    font.setPixelSize(12);
    QApplication::setFont(font);
  }
};
// Registered during static initialisation, before main creates the application, which is why the
// Qt calls wait in SetUp. googletest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

}  // namespace

// The code decides which structure the header really is, so it is tested before each cast. Cache
// hints and display requests return early with 0 and stay out of notices, which keeps Codes() to
// the events a test scripts.
LRESULT RecordingOwner::OnGridNotify(NMHDR* pHdr) {
  if (pHdr->code == LVN_ODCACHEHINT) {
    hints.push_back(static_cast<GridCacheHint*>(pHdr)->range);
    return 0;
  }
  if (pHdr->code == LVN_GETDISPINFO) {
    ++displayRequests;
    if (fill) fill(static_cast<GridDispInfo*>(pHdr)->item);
    return 0;
  }
  const auto* nm = static_cast<GridNotify*>(pHdr);
  notices.push_back(Notice{nm->code, nm->row, nm->col});
  // Looked up with find because operator[] would insert a 0 for each unscripted code and change
  // the script.
  const auto it = answers.find(nm->code);
  return it == answers.end() ? 0 : it->second;
}

void RecordingOwner::OnGridCommand(unsigned, unsigned nCode, CGridCtrl*) { commands.push_back(nCode); }

std::vector<int> RecordingOwner::Codes() const {
  std::vector<int> codes;
  for (const Notice& n : notices) codes.push_back(n.code);
  return codes;
}

// With custom the caller hands in a grid of a derived class, and the counts are set afterwards
// instead of through the constructor. The total counts go first, so the fixed rows and columns
// have a table to lie in.
std::unique_ptr<ShownGrid> MakeShownGrid(int rows, int cols, int fixedRows, int fixedCols, int width, int height,
                                         CGridCtrl* custom) {
  auto shown = std::make_unique<ShownGrid>();
  shown->window = std::make_unique<QWidget>();
  shown->window->setWindowTitle(QStringLiteral("Grid test"));
  // The window is 40 pixels larger each way than the grid, so the whole grid lies inside it.
  shown->window->resize(width + 40, height + 40);
  CGridCtrl* grid = custom ? custom : new CGridCtrl(rows, cols, fixedRows, fixedCols);
  if (custom) {
    grid->SetRowCount(rows);
    grid->SetColumnCount(cols);
    grid->SetFixedRowCount(fixedRows);
    grid->SetFixedColumnCount(fixedCols);
  }
  grid->setFrameShape(QFrame::NoFrame);
  grid->Create(QRect(0, 0, width, height), shown->window.get(), 1234);
  grid->SetOwner(&shown->owner);
  shown->grid = grid;
  shown->window->show();
  QApplication::setActiveWindow(shown->window.get());
  EXPECT_TRUE(QTest::qWaitForWindowExposed(shown->window.get()));
  // With the default shape, 5 rows of 20 and 4 columns of 50 add up to exactly the 200 x 100
  // client area.
  SetSizes(*grid, 20, 50);
  grid->setFocus();
  Pump();
  // Creating, showing, sizing and focusing may already have notified the owner. Clearing last lets
  // a test start from empty records; scripted answers and fill are left as they are.
  shown->owner.Clear();
  return shown;
}

void SetSizes(CGridCtrl& grid, int rowHeight, int colWidth) {
  for (int row = 0; row < grid.GetRowCount(); ++row) grid.SetRowHeight(row, rowHeight);
  for (int col = 0; col < grid.GetColumnCount(); ++col) grid.SetColumnWidth(col, colWidth);
  grid.ResetScrollBars();
}

QPoint CellCenter(CGridCtrl& grid, int row, int col) {
  // A failed expectation does not stop the helper, so a click after it may go to a meaningless
  // point; the row and column in the message tell which cell had no rectangle.
  QRect rect;
  EXPECT_TRUE(grid.GetCellRect(row, col, &rect)) << row << "," << col;
  return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

void Click(CGridCtrl& grid, QPoint point, Qt::KeyboardModifiers mods) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, point);
}

void ClickCell(CGridCtrl& grid, int row, int col, Qt::KeyboardModifiers mods) {
  Click(grid, CellCenter(grid, row, col), mods);
}

void DoubleClick(CGridCtrl& grid, QPoint point) {
  // A double click arrives as press, release, double click, release.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(target, key, mods); }

void Type(QWidget* target, const QString& text) { QTest::keyClicks(target, text); }

void Pump() {
  // processEvents does not reliably run deleteLater requests outside a nested event loop, so they
  // are sent explicitly. The second round catches objects released while the events in between
  // were handled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// grab() renders the widget at once, so no pending paint event has to be waited for.
QImage Picture(CGridCtrl& grid) { return grid.viewport()->grab().toImage(); }

COLORREF PixelAt(const QImage& image, int x, int y) { return pile::grid::FromQColor(image.pixelColor(x, y)); }

QWidget* OpenEditor(CGridCtrl& grid) {
  for (QObject* child : grid.viewport()->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // An editor that was closed but not yet deleted is still a child of the viewport; the
    // visibility test keeps it from counting as open.
    if (!w || !w->isVisible()) continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) return w;
  }
  return nullptr;
}

}  // namespace gridtest
