#include "BrowseForFolder.h"

#include "Choice.h"

CBrowseForFolder::CBrowseForFolder(std::string title, std::string rootFolder)
    : m_title(std::move(title)), m_root(std::move(rootFolder)) {}

bool CBrowseForFolder::Browse() {
  auto chosen = pile::choice::ChooseFolder(m_title, m_root);
  if (!chosen) return false;
  m_selected = *chosen;
  return true;
}

namespace {

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

}  // namespace

CProjectBrowser::CProjectBrowser(const std::string& title, const std::string& rootFolder)
    : CBrowseForFolder(title, WithTrailingSeparator(rootFolder)) {}
