// The module's table of live dialogs. A window value from the host is used
// only when this table holds it, so a stale or foreign pointer is refused,
// never dereferenced. The window layer's answers to the position data's
// questions (tabs, page grids, the plausibility dialog and its jump) are
// installed at module start; a dialog without a window answers them as a
// dialog without a window system does.
#pragma once

class CPileDlg;
class CPilePreviewDlg;

namespace pile::dialogs {

// The main dialog behind a host window value, or null when the value names
// no live main dialog of this module.
CPileDlg* FindMainDialog(const void* window);
// The preview behind a value, or null when it names no live preview.
CPilePreviewDlg* FindPreviewDialog(const void* window);
bool IsLiveWindow(const void* window);

void RegisterMainDialog(CPileDlg* dlg);
void UnregisterMainDialog(CPileDlg* dlg);
void RegisterPreviewDialog(CPilePreviewDlg* dlg);
void UnregisterPreviewDialog(CPilePreviewDlg* dlg);
// Every live preview of the main dialog lets go of its position (the
// dialog is going; a host may have made more than one preview for it).
void DetachPreviews(const CPileDlg* dlg);

// Deletes every preview and main dialog still alive (the module is being
// unloaded).
void DestroyAllDialogs();

// Registers the window layer's answers to the position data, and the
// dialog of vanished imported values for the variable definitions.
void InstallWindowServices();

}  // namespace pile::dialogs

// The host's tip callback, null until the host registers one.
using ShowRtfTipFunc = void (*)(const char* file);
extern ShowRtfTipFunc g_ShowRtfTip;
