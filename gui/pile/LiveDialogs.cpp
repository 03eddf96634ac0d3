/*
 * Keeps one table of the main and preview dialogs that are alive and answers questions about
 * windows that arrive as untyped pointers. Dialogs enter and leave the table through the register
 * and unregister functions; a pointer is turned back into a dialog only after it was found there
 * with the right kind. WindowServices sits on top of these lookups: it finds the dialog, then its
 * page, grid or button, and gives null, -1 or no action when a step fails. InstallWindowServices
 * connects that object to the position data.
 */
#include "gui/pile/LiveDialogs.h"

#include <QApplication>
#include <map>
#include <vector>

#include "platform/choice/BrowseForFolder.h"
#include "platform/choice/Choice.h"
#include "gui/framework/DlgBase.h"
#include "gui/framework/DlgImpValWarning.h"
#include "gui/framework/FormGlue.h"
#include "reports/ImpValWarning.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileDlg.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileSteuDlg.h"
#include "gui/reports/DlgVarDef.h"
#include "gui/pile/PilePreviewDlg.h"
#include "host/PileWindows.h"
#include "host/PlauCtrlV2.h"
#include "gui/pile/PlauDlgWindow.h"
#include "gui/pile/PlausibilitaetDlgWindow.h"
#include "host/PositionWindows.h"
#include "grid/TEVOGridCtrl.h"
#include "gui/framework/TabCtrl.h"
#include "gui/pile/dialog_ids.h"

ShowRtfTipFunc g_ShowRtfTip = nullptr;

namespace pile::dialogs {
namespace {

// A void pointer has lost its type, so the kind is what tells which class a table address may be
// cast back to.
enum class Kind { Main, Preview };

// Each live dialog with its kind: a value is only ever used as what it was
// registered as. And the main dialogs in the order they were made. One
// table, so that both outlive every dialog the host leaves behind.
struct Table {
  // The keys are made from CPileDlg and CPilePreviewDlg pointers; the casts back are valid only
  // because they name the same type that went in.
  std::map<const void*, Kind> live;
  // The map is sorted by address and keeps no order of creation, which ApplicationMainWindow needs
  // to take the first match.
  std::vector<const CPileDlg*> mainDialogs;
};

Table& Dialogs() {
  static Table table;
  return table;
}

std::map<const void*, Kind>& Live() { return Dialogs().live; }

std::vector<const CPileDlg*>& MainDialogs() { return Dialogs().mainDialogs; }

// The application's main window: the window of the first main dialog that
// shows one.
void* ApplicationMainWindow() {
  // Dialogs without a window are passed over. The result is the top-level widget around the
  // dialog's window, as a void pointer made from a QWidget pointer.
  for (const CPileDlg* dlg : MainDialogs())
    if (CPileDlgWindow* window = dlg->GetWindow()) return static_cast<void*>(window->window());
  return nullptr;
}

template <typename T>
T* FindLive(const void* window, Kind kind) {
  if (!window) return nullptr;
  // Only the address is compared, so a pointer to a dialog already unregistered is not followed. A
  // preview's address asked for as Kind::Main also ends in null, since the cast below would treat
  // it as the wrong class.
  const auto it = Live().find(window);
  if (it == Live().end() || it->second != kind) return nullptr;
  return static_cast<T*>(const_cast<void*>(window));
}

// A grid of the main dialog's pages, or null.
CTEVOGridCtrl* PageGridOf(CPileDlg* dlg, PageGrid grid) {
  // No dialog gives an empty Pages, so the checks per page below also cover a null dlg.
  const CPileDlg::Pages p = dlg ? dlg->GetPages() : CPileDlg::Pages{};
  switch (grid) {
    case PageGrid::VarDef: return p.varDef ? p.varDef->ui.IDC_VARDEF_GRID : nullptr;
    case PageGrid::Wall:
    case PageGrid::Terrain:
    case PageGrid::Anchor:
    case PageGrid::FurtherData:
    case PageGrid::Profile: return p.geom ? p.geom->GetPageGrid(grid) : nullptr;
    case PageGrid::Soil: return p.bode ? p.bode->GetPageGrid(grid) : nullptr;
    case PageGrid::Loads: return p.last ? p.last->GetPageGrid(grid) : nullptr;
  }
  return nullptr;
}

// A button or field of the main dialog's pages, or null.
QWidget* PageButtonOf(CPileDlg* dlg, PageButton button) {
  const CPileDlg::Pages p = dlg ? dlg->GetPages() : CPileDlg::Pages{};
  switch (button) {
    case PageButton::SlipJointAnchor: return p.geom ? p.geom->ui.IDC_GEOM_TGF_ANCHOR : nullptr;
    case PageButton::PartialFactors: return p.last ? p.last->ui.IDC_LAST_PARTIAL : nullptr;
    case PageButton::Actions: return p.last ? p.last->ui.IDC_LAST_ACTIONS : nullptr;
    case PageButton::RedistributionField: return p.steu ? p.steu->ui.IDC_STEU_KUMLAG : nullptr;
    case PageButton::Compaction: return p.steu ? p.steu->ui.IDC_STEU_VERDICHTUNG : nullptr;
    case PageButton::OutputOptions: return p.steu ? p.steu->ui.IDC_STEU_AUSGABE : nullptr;
    case PageButton::SlipJointOutput: return p.steu ? p.steu->ui.IDC_STEU_TGF : nullptr;
    case PageButton::FixityField: return p.steu ? p.steu->ui.IDC_STEU_EINSPANNUNG : nullptr;
    case PageButton::ActiveIncreaseField: return p.steu ? p.steu->ui.IDC_STEU_ERHSTAND : nullptr;
    case PageButton::PassiveReductionField: return p.steu ? p.steu->ui.IDC_STEU_ERHWAND : nullptr;
    case PageButton::None: break;
  }
  return nullptr;
}

// The widget behind a pointer an item carries, when it still lives in the
// dialog's window.
QWidget* InWindow(CPileDlg* dlg, void* pointer) {
  if (!dlg || !dlg->GetWindow() || !pointer) return nullptr;
  // Walks the child widgets that exist now, nested ones included, and compares addresses. A
  // pointer kept in an item after its widget was deleted therefore finds nothing.
  for (QWidget* w : dlg->GetWindow()->findChildren<QWidget*>())
    if (static_cast<void*>(w) == pointer) return w;
  return nullptr;
}

// The position data's questions to its windows. A main dialog without a
// window answers as before it had one: its tab is selected, nothing else
// happens.
class WindowServices : public PositionWindows, public PilePageGrids, public PlauWindows, public ImpValWarningRunner {
 public:
  int Run(std::vector<std::string>& lines) override { return RunImpValWarningDialog(lines); }

  bool IsWindow(void* window) override { return IsLiveWindow(window); }
  void SelectTab(void* inputDlg, int page) override {
    if (CPileDlg* dlg = FindMainDialog(inputDlg)) dlg->SelectTab(page);
  }
  // The page argument is ignored and no tab is selected here; that is SelectTab's work.
  void GotoCell(void* inputDlg, int, PageGrid grid, int row, int col) override {
    if (CTEVOGridCtrl* g = PageGridOf(FindMainDialog(inputDlg), grid)) g->GotoCell(row, col);
  }
  void RestorePerspective3D(void* previewDlg) override {
    if (CPilePreviewDlg* preview = FindPreviewDialog(previewDlg)) preview->RestorePerspective3D();
  }
  int GetPreviewPage(void* previewDlg) override {
    CPilePreviewDlg* preview = FindPreviewDialog(previewDlg);
    // -1 tells a missing preview apart from page 0.
    return preview ? preview->GetCurSel() : -1;
  }
  void* GetPageGrid(void* inputDlg, PageGrid grid) override { return PageGridOf(FindMainDialog(inputDlg), grid); }
  void* GetPageButton(void* inputDlg, PageButton button) override {
    return PageButtonOf(FindMainDialog(inputDlg), button);
  }
  void* GetTabCtrl(void* inputDlg) override {
    CPileDlg* dlg = FindMainDialog(inputDlg);
    return dlg && dlg->GetWindow() ? dlg->GetWindow()->TabCtrl() : nullptr;
  }

  // Selects the tab, moves the grid to its cell, focuses the control and, if the item asks for it,
  // triggers the control's command. tab is only checked for null; the jump itself goes through the
  // dialog.
  void JumpToItem(void* dialog, void* tab, const CPlauCtrlV2::CPlauItem& item) override {
    CPileDlg* dlg = FindMainDialog(dialog);
    if (!item.HasTarget() || !dlg || !tab) return;
    dlg->SelectTab(item.page);
    // Grid and control are handled independently, and each is skipped if its widget is gone. The
    // dynamic cast also drops a widget that is no grid.
    if (auto* grid = dynamic_cast<CTEVOGridCtrl*>(InWindow(dlg, item.grid))) grid->GotoCell(item.row, item.col);
    if (QWidget* control = InWindow(dlg, item.control)) {
      control->setFocus(Qt::OtherFocusReason);
      if (item.press) {
        // The command goes to the dialog that holds the control, so the parents are climbed to the
        // nearest CDlgBase. A plain container in between, such as a group box, is passed over.
        QWidget* owner = control->parentWidget();
        while (owner && !qobject_cast<CDlgBase*>(owner)) owner = owner->parentWidget();
        if (owner) static_cast<CDlgBase*>(owner)->OnCommand(CtrlId(control));
      }
    }
    // The dialog may be gone after the command.
    if (CPileDlg* still = FindMainDialog(dialog); still && still->GetWindow()) still->GetWindow()->update();
  }

  std::optional<int> RunPlauDlg(CPlauCtrlV2& items, CPlauCtrlV2::CPlauItem* selected) override {
    CPileDlg* dlg = FindMainDialog(items.m_pDialog);
    // An empty result means that no dialog was shown, which the caller can tell apart from an
    // answer.
    if (!dlg || !dlg->GetWindow() || !QApplication::instance() || !pile::choice::CurrentHandler()) return std::nullopt;
    CPlauDlgWindow window(items, dlg->GetWindow()->window());
    const int answer = window.DoModal();
    // Copied while window still exists, and only for OK; after another answer *selected keeps what
    // it held.
    if (answer == IDOK && selected) *selected = window.GetSelectedItem();
    return answer;
  }

  std::optional<int> RunPlausibilitaetDlg(const std::vector<std::string>& messages) override {
    if (!QApplication::instance() || !pile::choice::CurrentHandler()) return std::nullopt;
    CPlausibilitaetDlgWindow window(QApplication::activeWindow());
    window.SetMessages(messages);
    return window.DoModal();
  }
};

}  // namespace

// Only addresses this module handed out and that are still alive.
CPileDlg* FindMainDialog(const void* window) { return FindLive<CPileDlg>(window, Kind::Main); }
CPilePreviewDlg* FindPreviewDialog(const void* window) { return FindLive<CPilePreviewDlg>(window, Kind::Preview); }

bool IsLiveWindow(const void* window) { return window && Live().count(window) != 0; }

void RegisterMainDialog(CPileDlg* dlg) {
  // Registering a dialog twice would leave one entry in the map but two in the list; std::erase in
  // UnregisterMainDialog removes both.
  Live()[dlg] = Kind::Main;
  MainDialogs().push_back(dlg);
}
void UnregisterMainDialog(CPileDlg* dlg) {
  Live().erase(dlg);
  std::erase(MainDialogs(), dlg);
}
void RegisterPreviewDialog(CPilePreviewDlg* dlg) { Live()[dlg] = Kind::Preview; }
void UnregisterPreviewDialog(CPilePreviewDlg* dlg) { Live().erase(dlg); }

void DetachPreviews(const CPileDlg* dlg) {
  for (const auto& [window, kind] : Live()) {
    if (kind != Kind::Preview) continue;
    auto* preview = static_cast<CPilePreviewDlg*>(const_cast<void*>(window));
    // A preview without a position is skipped. OnInputDlgGone runs while the table is being
    // walked, so it must not unregister its own preview.
    if (preview->m_pData && preview->m_pData->GetInputDlg() == dlg) preview->OnInputDlgGone();
  }
}

void DestroyAllDialogs() {
  // Previews first: they take their controls out of the positions.
  for (auto it = Live().begin(); it != Live().end();) {
    if (it->second != Kind::Preview) {
      ++it;
      continue;
    }
    // The loop relies on the delete taking the preview out of the table; an entry that stayed
    // would be deleted again.
    delete static_cast<CPilePreviewDlg*>(const_cast<void*>(it->first));
    // The delete changed the map, so the old iterator is no longer valid and the walk starts
    // again. Once no preview is left, the remaining entries are main dialogs, which makes the cast
    // in the last loop right.
    it = Live().begin();
  }
  while (!Live().empty()) delete static_cast<CPileDlg*>(const_cast<void*>(Live().begin()->first));
}

void InstallWindowServices() {
  // The table must outlive every dialog the host may leave behind.
  Live();
  // Local statics are destroyed in reverse order, so this object, built after the table, goes
  // before it.
  static WindowServices services;
  SetPositionWindows(&services);
  SetPilePageGrids(&services);
  SetPlauWindows(&services);
  SetImpValWarningRunner(&services);
  // The function is handed over, not a window, so the lookup follows main dialogs that come and
  // go.
  pile::choice::SetMainWindowLookup(&ApplicationMainWindow);
}

}  // namespace pile::dialogs
