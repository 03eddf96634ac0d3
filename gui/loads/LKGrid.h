// CLKGrid: what the grids of the load combinations share: the
// load-combination data they work on directly and the transfer between
// their rows and those data.
#pragma once
#include <vector>

#include "grid/TEVOGridCtrl.h"

class CLKData;

class CLKGrid : public CTEVOGridCtrl {
 public:
  using CTEVOGridCtrl::CTEVOGridCtrl;
  // The data, set before InitGrid.
  void SetLKData(CLKData* data) { m_pData = data; }
  // TRUE: the rows into the data; FALSE: the data into the rows.
  virtual void TransferData(bool bSave) = 0;
  virtual void FillNewRow() {}

  CLKData* m_pData = nullptr;  // not owned

 protected:
  // The row menu's commands on a list: 1 removes the entry at `index`, 2
  // puts a copy of it right after it. False for another id or an index
  // outside the list.
  template <class T>
  static bool RemoveOrCopy(std::vector<T>& list, int index, unsigned id) {
    if (index < 0 || index >= static_cast<int>(list.size()) || (id != 1 && id != 2)) return false;
    if (id == 1) {
      list.erase(list.begin() + index);
    } else {
      const T copy = list[static_cast<size_t>(index)];
      list.insert(list.begin() + index + 1, copy);
    }
    return true;
  }
};
