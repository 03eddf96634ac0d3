// Popup menus on QMenu.
#include "grid/MenuRunner.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace pile::grid {

// Turns the entry tree into a QMenu, runs it modally and reads the picked id back from the action.
// FillMenu recurses once per group; Run owns the menu for a single display. InstallMenuRunner puts
// the one static runner in place.
void FillMenu(QMenu& menu, const CMenuCreator::Entries& level) {
  for (const auto& entry : level) {
    const QString text = QString::fromStdString(entry->strText);
    if (!entry->children.empty()) {
      FillMenu(*menu.addMenu(text), entry->children);
    } else if (entry->nFlags & CMenuCreator::kSeparator) {
      menu.addSeparator();
    } else {
      QAction* action = menu.addAction(text);
      // The id travels in the action's data, where Run reads it back.
      action->setData(entry->nID);
      if (entry->nFlags & CMenuCreator::kChecked) {
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
  }
}

unsigned QMenuRunner::Run(const CMenuCreator::Entries& topLevel, int x, int y, void* owner) {
  // The void pointer must have been made from a QWidget pointer; one made from another base class
  // could hold a different address.
  QMenu menu(static_cast<QWidget*>(owner));
  FillMenu(menu, topLevel);
  if (menu.isEmpty()) return 0;
  QAction* chosen = menu.exec(QPoint(x, y));
  return chosen ? chosen->data().toUInt() : 0u;
}

void InstallMenuRunner() {
  // Static, because SetRunner keeps only the pointer.
  static QMenuRunner runner;
  CMenuCreator::Runner* previous = CMenuCreator::SetRunner(&runner);
  // The swap is undone when a runner was there already, so repeated calls change nothing.
  if (previous) CMenuCreator::SetRunner(previous);
}

}  // namespace pile::grid
