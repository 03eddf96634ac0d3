// The window of the main dialog (form 5000): the tab control over the page
// area and the six pages as its children. It passes its events to its
// dialog: a size change lays the pages out, a tab chosen by the user runs
// the tab change once the input handling is over, F1 opens the help, and
// Ctrl+Tab / Ctrl+PgDn (and back) switch tabs from anywhere inside.
#pragma once
#include <QPointer>
#include <QWidget>
#include <array>

#include "gui/pile/PileDlg.h"
#include "ui_pile_dlg_5000.h"

class CTabCtrl;

class CPileDlgWindow : public QWidget {
  Q_OBJECT

 public:
  CPileDlgWindow(CPileDlg& dlg, QWidget* parent);
  ~CPileDlgWindow() override;

  CTabCtrl* TabCtrl() const { return ui.IDC_PILE_TAB; }
  QWidget* PageArea() const { return ui.IDC_PILE_PAGES; }
  // The page of a tab (null outside the tabs).
  QWidget* Page(int tab) const;
  // The control of a tab's page that had the keyboard last, while it
  // lives (null when none had it).
  QWidget* LastFocus(int tab) const;
  CPileDlg& Dialog() const { return m_Dlg; }
  // The smallest size at which every page shows its controls whole: a
  // host that cannot give it lets the window scroll.
  QSize minimumSizeHint() const override { return m_ContentMinimum; }
  void SetContentMinimum(QSize size) { m_ContentMinimum = size; }

  CPileDlg::Pages m_Pages;
  Ui::IDD_PILE_DLG ui;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void OnSelChanged();

  CPileDlg& m_Dlg;
  bool m_bTabChangePending = false;
  std::array<QPointer<QWidget>, CPileDlg::kTabCount> m_LastFocus;
  QMetaObject::Connection m_FocusWatch;
  QSize m_ContentMinimum;
};
