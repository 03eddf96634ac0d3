// The module's table of live dialogs. A window value from the host is used
// only when this table holds it, so a stale or foreign pointer is refused,
// never dereferenced. The table also answers the position data's questions
// to its windows for dialogs without a window system.
#pragma once
#include <functional>
#include <map>
#include <string>

class CPileDlg;

namespace pile::dialogs {

// The main dialog behind a host window value, or null when the value names
// no live main dialog of this module.
CPileDlg* FindMainDialog(const void* window);
bool IsLiveWindow(const void* window);

void RegisterMainDialog(CPileDlg* dlg);
void UnregisterMainDialog(CPileDlg* dlg);

// Deletes every main dialog still alive (the module is being unloaded).
void DestroyAllDialogs();

// Registers the answers of the window-less dialogs to the position data.
void InstallWindowlessServices();

}  // namespace pile::dialogs

// The host's tip callback, null until the host registers one.
using ShowRtfTipFunc = void (*)(const char* file);
extern ShowRtfTipFunc g_ShowRtfTip;

// The font cache of the dialogs: font descriptions by their key.
std::map<std::string, std::string>& g_FontCache();
