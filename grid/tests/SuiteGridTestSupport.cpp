// The suite grid tests' recording grid, windows and menu runner.
#include "grid/tests/SuiteGridTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace suitetest {

// Returns copies, so a result stays valid after calls is cleared.
std::vector<Call> RecordingGrid::Calls(const std::string& what) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.what == what) out.push_back(c);
  return out;
}

std::unique_ptr<QWidget> MakeWindow(int width, int height) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(QStringLiteral("Suite grid test"));
  window->resize(width, height);
  return window;
}

// A window that does not become active fails the expectation but does not end the test.
void ShowActive(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// The parent owns the grid, so the returned pointer is good only while the parent lives.
RecordingGrid* AddGrid(QWidget* parent, const QRect& rect) {
  auto* grid = new RecordingGrid(parent);
  grid->setGeometry(rect);
  return grid;
}

// The strip is chosen and the window shown before Setup shapes the grid. The 40 pixels above the
// grid leave room for a header strip.
ShownTable MakeTable(int rows, int cols, int fixedRows, int fixedCols, bool bHeaderStrip) {
  ShownTable t;
  t.window = MakeWindow(400, 300);
  t.grid = AddGrid(t.window.get(), QRect(10, 40, 360, 200));
  t.grid->SetHeaderStrip(bHeaderStrip);
  ShowActive(t.window.get());
  t.grid->Setup(rows, cols, fixedRows, fixedCols);
  for (int row = 0; row < rows; ++row) t.grid->SetRowHeight(row, 20);
  return t;
}

// The editor is found through the keyboard focus, so a focus widget that is no line edit gives
// null as well.
QLineEdit* OpenByF2(CTEVOGridCtrl& grid, int row, int col) {
  grid.GotoCell(row, col);
  QTest::keyClick(&grid, Qt::Key_F2);
  return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

void TypeInto(CTEVOGridCtrl& grid, int row, int col, const QString& text) {
  // The editor opens with the cell's text, which the typing replaces.
  QLineEdit* editor = OpenByF2(grid, row, col);
  // Leaves only this function; the calling test goes on after the failure.
  ASSERT_NE(editor, nullptr) << "no editor on " << row << "," << col;
  editor->clear();
  QTest::keyClicks(editor, text);
  grid.EndEditing();
  QCoreApplication::processEvents();
}

namespace {
// An entry with children adds no line itself, only a prefix for them: "Extras" holding "Sortieren"
// with id 9 gives "Extras\Sortieren=9".
void DescribeInto(const CMenuCreator::Entries& level, const std::string& prefix, std::vector<std::string>& out) {
  for (const auto& e : level) {
    const std::string path = prefix + e->strText;
    if (!e->children.empty())
      DescribeInto(e->children, path + "\\", out);
    else if (e->nFlags & CMenuCreator::kSeparator)
      out.push_back("---");
    else
      out.push_back(path + "=" + std::to_string(e->nID));
  }
}

// Searches depth first and returns the first match. 0 means not found, so an entry with id 0
// cannot be told from a miss.
unsigned Find(const CMenuCreator::Entries& level, const std::string& prefix, const std::string& path) {
  for (const auto& e : level) {
    const std::string here = prefix + e->strText;
    if (!e->children.empty()) {
      if (unsigned id = Find(e->children, here + "\\", path)) return id;
    } else if (here == path) {
      return e->nID;
    }
  }
  return 0;
}
}  // namespace

std::vector<std::string> Describe(const CMenuCreator::Entries& level) {
  std::vector<std::string> out;
  DescribeInto(level, "", out);
  return out;
}

// Installs itself as the runner for all menus and keeps the one it replaces.
PickingRunner::PickingRunner(std::string path) : m_path(std::move(path)), m_previous(CMenuCreator::SetRunner(this)) {}

// Puts the earlier runner back, so nested runners must be destroyed in reverse order.
PickingRunner::~PickingRunner() { CMenuCreator::SetRunner(m_previous); }

// The position is ignored. An unknown path returns 0 just like a dismissed menu, so a test should
// check shown too, which holds only the latest menu while calls keeps counting.
unsigned PickingRunner::Run(const CMenuCreator::Entries& topLevel, int, int, void* pOwner) {
  ++calls;
  owner = pOwner;
  shown = Describe(topLevel);
  return m_path.empty() ? 0 : Find(topLevel, "", m_path);
}

}  // namespace suitetest
