// Opening and showing finished reports; the globals of the value import and
// the report editor.
#include "ReportOutput.h"

#include <filesystem>
#include <system_error>

#include "ExecProg.h"
#include "PathEdge.h"
#include "Settings.h"

std::string g_LastImportPos;
std::string g_LastImportValuePath;
std::vector<std::string> g_SymbolNames;

namespace pile {
namespace {
RichTextWindows* g_pRichTextWindows = nullptr;
}

RichTextWindows* SetRichTextWindows(RichTextWindows* windows) {
  RichTextWindows* old = g_pRichTextWindows;
  g_pRichTextWindows = windows;
  return old;
}

}  // namespace pile

void OpenOutputDocument(const std::string& fileName) {
  std::error_code ec;
  const std::string& viewer = g_RegSettings().GetViewerProgram();
  if (viewer.empty() || !std::filesystem::is_regular_file(pile::FromStoredPath(fileName), ec)) return;
  // The viewer is started without waiting; a failure to start it is
  // reported by the process layer (a message, or the log without a user).
  pile::ExecNoWait(std::vector<std::string>{viewer, pile::PathText(pile::FromStoredPath(fileName))}, 1);
}

void LoadRichTextFile(void* view, const std::string& fileName) {
  if (pile::g_pRichTextWindows) pile::g_pRichTextWindows->LoadRichTextFile(view, fileName);
}

void CRichText::SetText(void* view, const std::string& text) {
  if (pile::g_pRichTextWindows) pile::g_pRichTextWindows->SetText(view, text);
}
