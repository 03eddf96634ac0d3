/*
 * Gathers a folder chooser's settings in an object, turns them into one Question when Browse()
 * runs, and keeps the chosen folder. The dialog pointer decides what is allowed: the callbacks set
 * it while the question is being asked, the setters ignore changes while it is set, and the
 * steering calls go through it. Two process-wide lookups, installed from outside, supply title
 * strings and the main window.
 */
#include "platform/choice/BrowseForFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/choice/Choice.h"

namespace pile::choice {
namespace {

constinit StringLookup g_lookup = nullptr;
constinit MainWindowLookup g_mainWindow = nullptr;

}  // namespace

StringLookup SetStringLookup(StringLookup lookup) { return std::exchange(g_lookup, lookup); }

MainWindowLookup SetMainWindowLookup(MainWindowLookup lookup) { return std::exchange(g_mainWindow, lookup); }

void* MainWindow() { return g_mainWindow ? g_mainWindow() : nullptr; }

bool LookupString(int id, std::string* text) {
  if (id <= 0 || !g_lookup) return false;
  return g_lookup(id, text);
}

}  // namespace pile::choice

CBrowseForFolder::CBrowseForFolder(void* owner, std::string rootFolder, std::string title)
    : m_pOwner(owner), m_title(std::move(title)), m_root(std::move(rootFolder)) {}

CBrowseForFolder::CBrowseForFolder(void* owner, std::string rootFolder, int titleId)
    : m_pOwner(owner), m_root(std::move(rootFolder)) {
  // The dialog pointer is still null here, so the setter takes effect. The result is dropped: an
  // id that yields no string leaves the title empty.
  SetTitle(titleId);
}

void CBrowseForFolder::SetFlags(unsigned flags) {
  if (!m_pDialog) m_nFlags = flags;
}

void CBrowseForFolder::SetOwner(void* owner) {
  if (!m_pDialog) m_pOwner = owner;
}

void CBrowseForFolder::SetRootFolder(std::string rootFolder) {
  if (!m_pDialog) m_root = std::move(rootFolder);
}

void CBrowseForFolder::SetTitle(std::string title) {
  if (!m_pDialog) m_title = std::move(title);
}

bool CBrowseForFolder::SetTitle(int titleId) {
  std::string text;
  // The string goes into a local first, so a failed lookup keeps the old title.
  if (m_pDialog || !pile::choice::LookupString(titleId, &text)) return false;
  m_title = std::move(text);
  return true;
}

void CBrowseForFolder::EnableOK(bool enable) {
  if (m_pDialog) m_pDialog->EnableOK(enable);
}

bool CBrowseForFolder::SetSelection(const std::string& folder) {
  return m_pDialog && m_pDialog->SetSelection(folder);
}

void CBrowseForFolder::SetStatusText(const std::string& text) {
  if (m_pDialog) m_pDialog->SetStatusText(text);
}

bool CBrowseForFolder::Browse() {
  // Kind and the non-interactive answer stay unset because ChooseFolder overwrites both.
  pile::choice::Question q;
  q.text = m_title;
  q.folder = m_root;
  q.folderFlags = m_nFlags;
  q.owner = m_pOwner;
  q.folderOpened = [this](pile::choice::FolderChooser& dialog) {
    m_pDialog = &dialog;
    OnInitialized();
  };
  q.folderChanged = [this](pile::choice::FolderChooser& dialog, const std::string& folder) {
    m_pDialog = &dialog;
    OnSelChanged(folder);
  };
  const std::optional<std::string> chosen = pile::choice::ChooseFolder(q);
  // Cleared before the answer is examined, so the setters work again after a cancel too. A cancel
  // also keeps the folder of the last successful run.
  m_pDialog = nullptr;
  if (!chosen) return false;
  m_selected = *chosen;
  return true;
}

namespace {

std::string WithTrailingSeparator(std::string folder) {
  // Either separator counts: "/data" becomes "/data/", while "/data/" and an empty string stay as
  // they are.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return WithTrailingSeparator(home && *home ? home : "/");
}

// The root the chooser can start at: an existing folder, else (after the
// message) the home folder; an empty root stays empty (the whole tree).
std::string UsableRoot(const std::string& root) {
  if (root.empty()) return root;
  // With an error code, a path that cannot be examined counts as no directory instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::path(root), ec)) return root;
  pile::choice::MessageBox("Fehler beim Erzeugen der ItemIDList", "", pile::choice::MB_OK | pile::choice::MB_ICONERROR);
  return HomeFolder();
}

}  // namespace

// The root is checked while the base is being constructed, so the message about a bad root appears
// before Browse() is ever called.
CProjectBrowser::CProjectBrowser(const std::string& title, const std::string& rootFolder)
    : CBrowseForFolder(pile::choice::MainWindow(), UsableRoot(WithTrailingSeparator(rootFolder)), title) {
  m_nFlags = kProjectFlags;
}
