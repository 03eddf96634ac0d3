// Popup menus built from paths: "group\description" entries become nested
// sub-menus. The entries are a plain tree; showing it is the job of a
// Runner that the window layer installs (tests install one that picks an
// entry). Without a runner a menu counts as dismissed.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMenuCreator {
 public:
  static constexpr unsigned kSeparator = 0x800;  // MF_SEPARATOR
  static constexpr unsigned kChecked = 0x8;      // MF_CHECKED

  // One menu node, owned by the level that holds it. A node with children
  // is shown as a sub-menu; its own flags and id are then ignored.
  struct CEntry {
    std::string strText;
    unsigned nFlags = 0;
    unsigned nID = 0;
    std::vector<std::unique_ptr<CEntry>> children;
    CEntry* pParent = nullptr;
  };
  using Entries = std::vector<std::unique_ptr<CEntry>>;

  // Shows the entries as a popup menu at the screen point (x, y) with the
  // owner window, and returns the chosen command id, 0 when dismissed.
  class Runner {
   public:
    virtual ~Runner() = default;
    virtual unsigned Run(const Entries& topLevel, int x, int y, void* owner) = 0;
  };
  // Installs the runner for the process (not owned); null removes it.
  // Returns the previous one.
  static Runner* SetRunner(Runner* runner);

  CMenuCreator() = default;
  virtual ~CMenuCreator();
  CMenuCreator(const CMenuCreator&) = delete;
  CMenuCreator& operator=(const CMenuCreator&) = delete;

  // Adds the path's nodes that are missing; the last one is the command.
  // Existing nodes are reused unchanged. An empty path adds nothing.
  void AddEntry(const std::string& path, unsigned id, bool bSeparator, bool bChecked);
  // The chosen command id, 0 when the menu was dismissed or cannot be shown.
  // The entries stay, so the menu may be shown again.
  unsigned TrackPopup(int x, int y, void* owner);
  void RemoveAll();

  const Entries& GetEntries() const { return m_Entries; }

 private:
  Entries m_Entries;
  // The nodes by their level and text, so a menu of thousands of entries
  // is built without searching each level.
  std::map<std::pair<const Entries*, std::string>, CEntry*> m_Index;
};
