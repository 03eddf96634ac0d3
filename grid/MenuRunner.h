// The window layer's popup-menu runner: shows the popup-menu builder's
// entry tree as a QMenu and returns the chosen command id.
#pragma once
#include "grid/MenuCreator.h"

class QMenu;

namespace pile::grid {

// Appends a level of entries to a menu: nodes with children as sub-menus,
// separators, and commands that carry their id and check mark.
void FillMenu(QMenu& menu, const CMenuCreator::Entries& level);

class QMenuRunner : public CMenuCreator::Runner {
 public:
  // (x, y) in screen coordinates; the owner is the QWidget the menu
  // belongs to, or null. 0 when the menu is dismissed.
  unsigned Run(const CMenuCreator::Entries& topLevel, int x, int y, void* owner) override;
};

// Makes the QMenu runner the process's runner unless another one (a
// test's) is installed already.
void InstallMenuRunner();

}  // namespace pile::grid
