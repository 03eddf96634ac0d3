// CTabCtrl: a row of tabs above a framed pane, as the tab control of a
// dialog template draws it. The pages are not its children: their dialog
// places them on the pane itself and shows the one of the selected tab.
// The tab row takes the focus (arrow keys switch tabs). A change made by
// the program sends no signal; a click or key of the user sends
// selChanged.
#pragma once
#include <QWidget>

class QTabBar;

class CTabCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CTabCtrl(QWidget* parent = nullptr);

  int InsertItem(int index, const QString& text);
  int GetItemCount() const;
  int GetCurSel() const;
  // Selects without selChanged; an index outside the tabs changes nothing.
  // Returns the tab selected before.
  int SetCurSel(int index);
  QString GetItemText(int index) const;
  // The rectangle of a tab, in this control's coordinates.
  QRect GetItemRect(int index) const;
  QTabBar* TabBar() const { return m_pBar; }
  // Selects the next or previous tab (wrapping) as a user's key does.
  void SelectNext(bool bForward);

 signals:
  void selChanged(int index);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QTabBar* m_pBar;
};
