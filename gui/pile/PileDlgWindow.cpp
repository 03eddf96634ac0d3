#include "gui/pile/PileDlgWindow.h"

#include <QApplication>
#include <QShortcut>

#include "platform/choice/Choice.h"
#include "gui/pile/CommonResultsDlg.h"
#include "gui/reports/DlgVarDef.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileSteuDlg.h"
#include "gui/framework/Help.h"
#include "gui/framework/KeyboardReturn.h"
#include "gui/framework/QtChoice.h"
#include "gui/framework/TabCtrl.h"

namespace {

// Windows of the module alive; with the first the module's questions go to
// real message boxes unless someone else answers them already, the
// keyboard returns to the window after each dialog, and F1 in a window
// without help of its own gives that of the window below.
int g_nWindows = 0;
bool g_bChoiceInstalled = false;

void OnFirstWindow() {
  if (g_nWindows++ > 0) return;
  pile::dialogs::KeepKeyboardAfterDialogs(true);
  pile::dialogs::PassHelpKeyToOwners(true);
  if (pile::choice::CurrentHandler()) return;
  pile::choice::SetHandler(&pile::dialogs::TheQtChoiceHandler());
  g_bChoiceInstalled = true;
}

void OnWindowGone() {
  if (--g_nWindows > 0) return;
  pile::dialogs::KeepKeyboardAfterDialogs(false);
  pile::dialogs::PassHelpKeyToOwners(false);
  if (!g_bChoiceInstalled) return;
  if (pile::choice::CurrentHandler() == &pile::dialogs::TheQtChoiceHandler()) pile::choice::SetHandler(nullptr);
  g_bChoiceInstalled = false;
}

}  // namespace

CPileDlgWindow::CPileDlgWindow(CPileDlg& dlg, QWidget* parent) : QWidget(parent), m_Dlg(dlg) {
  ui.setupUi(this);
  OnFirstWindow();
  connect(TabCtrl(), &CTabCtrl::selChanged, this, &CPileDlgWindow::OnSelChanged);
  // Where the engineer was on each page, for going back there.
  m_FocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    for (int tab = 0; now && tab < CPileDlg::kTabCount; ++tab)
      if (QWidget* page = Page(tab); page && page->isAncestorOf(now)) m_LastFocus[static_cast<size_t>(tab)] = now;
  });

  auto shortcut = [this](QKeySequence keys, auto handler) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, handler);
  };
  shortcut(QKeySequence(Qt::Key_F1), [this] { m_Dlg.OnHelp(); });
  for (QKeySequence next : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
    shortcut(next, [this] { TabCtrl()->SelectNext(true); });
  for (QKeySequence back : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_Backtab),
                            QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
    shortcut(back, [this] { TabCtrl()->SelectNext(false); });
}

CPileDlgWindow::~CPileDlgWindow() {
  // The pages' controls go after this part of the window: their focus
  // changes are no longer this window's.
  disconnect(m_FocusWatch);
  OnWindowGone();
}

QWidget* CPileDlgWindow::Page(int tab) const {
  switch (tab) {
    case 0: return m_Pages.varDef;
    case 1: return m_Pages.steu;
    case 2: return m_Pages.geom;
    case 3: return m_Pages.bode;
    case 4: return m_Pages.last;
    case 5: return m_Pages.results;
    default: return nullptr;
  }
}

QWidget* CPileDlgWindow::LastFocus(int tab) const {
  return tab >= 0 && tab < CPileDlg::kTabCount ? m_LastFocus[static_cast<size_t>(tab)].data() : nullptr;
}

void CPileDlgWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  m_Dlg.LayoutPages();
}

void CPileDlgWindow::OnSelChanged() {
  m_Dlg.CMainDlgBase::SetCurSel(TabCtrl()->GetCurSel());
  // The tab change may calculate and ask the user: it runs after the tab
  // control's own input handling, once for any number of changes.
  if (m_bTabChangePending) return;
  m_bTabChangePending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_bTabChangePending = false;
        m_Dlg.OnTabChanged();
      },
      Qt::QueuedConnection);
}
