// The module's start-up: the global objects in their order, built when the
// host loads the library and destroyed in reverse order when it unloads it.
#include "module/Startup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "catalogues/AloyHandler.h"
#include "platform/choice/Choice.h"
#include "platform/base/Env.h"
#include "foundation/Log.h"
#include "foundation/FormulaEvaluator.h"
#include "geometry/Geometry.h"
#include "gui/pile/LiveDialogs.h"
#include "foundation/Parser.h"
#include "progdb/PosConverter.h"
#include "graphics/PileSketchDrawing.h"
#include "progdb/ProgDB.h"
#include "reports/ReportOutput.h"
#include "gui/reports/RichText.h"
#include "platform/macros/qt/MacroEditDialog.h"
#include "foundation/Settings.h"
#include "catalogues/StdProfile.h"
#include "gui/framework/TreePaths.h"

CDlgPileApp& g_App() {
  static CDlgPileApp app;
  return app;
}

namespace {

// Every message the module gives without a user to ask (a run from the
// command line) goes to standard error and to the user's "pile.log". On
// standard error each line begins with the name of the program that runs
// the module ("pilehost: "), as the program's own lines do: the engineer
// reads one program's output. A line said before (a sketch that cannot be
// saved, at each calculation of a session) is not said again there; the
// log keeps each. What the engineer saw in the window (a box answered,
// the help asked for) goes to "pile.log" only.
void InstallRunLog() {
  std::error_code ec;
  std::filesystem::create_directories(pile::env::UserDir(), ec);
  pile::choice::SetRecordSink(
      [](const std::string& line) { AppendLogLine((pile::env::UserDir() / "pile.log").string(), line); });
  pile::choice::SetLogSink([](const std::string& line) {
    AppendLogLine((pile::env::UserDir() / "pile.log").string(), line);
    static std::mutex guard;
    static std::set<std::string> said;
    const std::lock_guard<std::mutex> lock(guard);
    if (!said.insert(line).second) return;
    std::string shown;
    std::size_t at = 0;
    do {
      const std::size_t end = std::min(line.find('\n', at), line.size());
      shown += std::string(program_invocation_short_name) + ": " + line.substr(at, end - at) + "\n";
      at = end + 1;
    } while (at < line.size());
    std::fputs(shown.c_str(), stderr);
  });
}

// Builds the module's global objects in their order and lets them go at
// unload in reverse order. It runs before the host's first command is
// carried out, not from a static initialiser: the order of those across the
// libraries linked into the module is not defined.
struct ModuleStartup {
  ModuleStartup() {
    InstallRunLog();
    g_App();
    (void)g_Parser;  // a plain global of the foundation, built with it
    SeedRandom();
    g_UnaryFunctions();
    g_BinaryFunctions();
    g_TernaryFunctions();
    g_ProgDB();
    (void)g_SchemeColors;  // constant defaults
    g_AloyHandler();
    (void)g_LastImportPos;
    g_RegSettings();
    g_ProfileDatabases();
    g_StdProfile();
    g_PosConverter();
    g_FontCache();
    pile::geo::Origin();
    pile::geo::NullLine();
    pile::geo::PlaneXY();
    pile::geo::PlaneZX();
    pile::geo::PlaneYZ();
    pile::geo::NullPlane();
    (void)g_SymbolNames;
    pile::dialogs::InstallWindowServices();
    pile::reports::InstallRichTextWindows();
    pile::macros::InstallMacroEditDialog();
    pile::SetPileSketchDrawer(&pile::WallSketchDrawer());
  }
  // The host owns the dialogs it asked for; those still alive when the
  // module goes are destroyed with it, before the globals they use.
  ~ModuleStartup() { pile::dialogs::DestroyAllDialogs(); }
};

}  // namespace

void EnsureModuleStarted() {
  static ModuleStartup startup;
}
