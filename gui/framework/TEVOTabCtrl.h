// CTEVOTabCtrl: a tab row whose tabs are addressed by a fixed key instead
// of their position, so tabs can be hidden and shown again while callers
// keep using the same key. A main dialog whose tab control is one selects
// its tabs by key. Changes made here send no signal; a user's click does.
#pragma once
#include <QTabBar>
#include <string>
#include <vector>

#include "foundation/FileFunctions.h"

class CTEVOTabCtrl : public QTabBar {
  Q_OBJECT

 public:
  explicit CTEVOTabCtrl(QWidget* parent = nullptr);

  // Inserts a tab at the position given by its key (at the end when there
  // are fewer tabs) and returns the key.
  int AddTab(int key, const std::string& text);
  // Hide or show the tab of the first record with that key; a key without a
  // record changes nothing.
  void HideTab(int key);
  void ShowTab(int key);
  // Inserts the shown records' tabs again, in record order.
  void Rebuild();
  // The key of the selected tab, -1 when none.
  int GetCurSelKey() const;
  // Selects the tab of the key and returns the key selected before (-1 when
  // that tab had no record); -1 for a key without a record, which changes
  // nothing.
  int SelectByKey(int key);
  bool IsKeyVisible(int key) const;
  // The first record with that tab index or key, -1 when none.
  int FindItem(int item) const;
  int FindKey(int key) const;
  const std::vector<TabEntry>& GetEntries() const { return m_Tabs; }

 private:
  // Each shown record learns the index of its tab, which carries the
  // record's number.
  void SyncItems();

  std::vector<TabEntry> m_Tabs;
};
