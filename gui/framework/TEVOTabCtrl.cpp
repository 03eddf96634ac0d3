/*
 * Keeps a record for every tab ever added, so that hidden tabs can be put back under the same key.
 * The two sides point at each other: a tab's data holds its record number, and the record's item
 * holds the tab's index. Hiding and showing change a record's flag and rebuild the whole row,
 * after which SyncItems renews the indices.
 */
#include "gui/framework/TEVOTabCtrl.h"

#include <QSignalBlocker>

CTEVOTabCtrl::CTEVOTabCtrl(QWidget* parent) : QTabBar(parent) {}

int CTEVOTabCtrl::AddTab(int key, const std::string& text) {
  // Qt selects the first tab inserted into an empty bar, which would otherwise emit a change.
  const QSignalBlocker block(this);
  const int index = insertTab(key, QString::fromStdString(text));
  // The record is pushed next, so the present size is its number.
  setTabData(index, static_cast<int>(m_Tabs.size()));
  m_Tabs.push_back(MakeTabEntry(index, key, text, true));
  SyncItems();
  return key;
}

void CTEVOTabCtrl::HideTab(int key) {
  const int i = FindKey(key);
  if (i < 0) return;
  m_Tabs[static_cast<size_t>(i)].visible = false;
  Rebuild();
}

void CTEVOTabCtrl::ShowTab(int key) {
  const int i = FindKey(key);
  if (i < 0) return;
  m_Tabs[static_cast<size_t>(i)].visible = true;
  Rebuild();
}

void CTEVOTabCtrl::Rebuild() {
  const QSignalBlocker block(this);
  while (count() > 0) removeTab(count() - 1);
  for (size_t i = 0; i < m_Tabs.size(); ++i) {
    TabEntry& t = m_Tabs[i];
    // Hidden records keep -1, which marks them as having no tab.
    t.item = -1;
    if (!t.visible) continue;
    // Qt appends when the index is too large: with keys 0, 1, 2 and key 1 hidden, key 2 lands at
    // index 1. Once key 1 is shown, it is inserted before key 2 again.
    const int index = insertTab(t.key, QString::fromStdString(t.text));
    setTabData(index, static_cast<int>(i));
  }
  SyncItems();
}

void CTEVOTabCtrl::SyncItems() {
  // A tab inserted before others moves them on: each record learns its
  // tab's index from the tab itself.
  for (int index = 0; index < count(); ++index) {
    const int record = tabData(index).toInt();
    if (record >= 0 && record < static_cast<int>(m_Tabs.size())) m_Tabs[static_cast<size_t>(record)].item = index;
  }
}

int CTEVOTabCtrl::GetCurSelKey() const {
  const int i = FindItem(currentIndex());
  return i < 0 ? -1 : m_Tabs[static_cast<size_t>(i)].key;
}

int CTEVOTabCtrl::SelectByKey(int key) {
  const int i = FindKey(key);
  if (i < 0) return -1;
  const int previous = GetCurSelKey();
  const int item = m_Tabs[static_cast<size_t>(i)].item;
  // A hidden tab cannot be selected; the selection stays and its key is still returned.
  if (item >= 0) {
    const QSignalBlocker block(this);
    setCurrentIndex(item);
  }
  return previous;
}

bool CTEVOTabCtrl::IsKeyVisible(int key) const {
  const int i = FindKey(key);
  return i >= 0 && m_Tabs[static_cast<size_t>(i)].visible;
}

int CTEVOTabCtrl::FindItem(int item) const {
  // Without this test, -1 would match the first hidden record.
  if (item < 0) return -1;
  for (size_t i = 0; i < m_Tabs.size(); ++i)
    if (m_Tabs[i].item == item) return static_cast<int>(i);
  return -1;
}

int CTEVOTabCtrl::FindKey(int key) const {
  for (size_t i = 0; i < m_Tabs.size(); ++i)
    if (m_Tabs[i].key == key) return static_cast<int>(i);
  return -1;
}
