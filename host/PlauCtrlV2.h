// Plausibility messages of a position: the item container that the checks
// fill, the dialog that lists the items before a calculation, and the older
// dialog that lists plain texts. The dialogs are modal questions of the
// blocking-choice service; the jump to an item's input goes through the
// window layer, which registers itself later.
#pragma once
#include <optional>
#include <string>
#include <vector>

class CPlauCtrlV2 {
 public:
  static constexpr int kError = 0x2000;
  static constexpr int kWarning = 0x3000;

  class CPlauItem {
   public:
    int icon = 0;
    int level = kError;     // kError or kWarning
    std::string text;
    int page = -1;          // page of the main dialog holding the input
    void* grid = nullptr;   // grid of that page, or null
    int row = -1;
    int col = -1;
    void* control = nullptr;  // dialog control, or null
    bool press = false;
    bool warning = false;     // set for every level but kError

    // A page, a grid or a cell; a control alone is no target.
    bool HasTarget() const { return page >= 0 || grid != nullptr || col >= 0 || row >= 0; }
  };

  // The plausibility dialog: ends with IDOK ("Zum Eingabefeld springen" or a
  // double click on an item with a target), 3 ("Berechnung starten", offered
  // only without errors) or IDCANCEL ("Abbrechen", offered only with errors;
  // Escape; the close box).
  class CPlauDlg {
   public:
    static constexpr int kStartCalculation = 3;

    CPlauDlg() = default;
    void SetPlauCtrl(CPlauCtrlV2* items) { m_pItems = items; }
    // Asks modally: in a window where the window layer shows one (the
    // items' main dialog has a window), else as a question. A run without
    // a user answers as the dialog offers: with an error IDCANCEL, with
    // warnings only 3.
    int DoModal();
    // After IDOK: the item chosen (the first item with a target when the
    // answer came without a list to choose from).
    CPlauItem GetSelectedItem() const { return m_Selected; }
    // The text the question shows: one line per item.
    std::string GetText() const;

   private:
    CPlauCtrlV2* m_pItems = nullptr;  // not owned
    CPlauItem m_Selected;
  };

  CPlauCtrlV2() = default;
  virtual ~CPlauCtrlV2();

  void Clear();
  void AddItem(int level, const std::string& text, int page, void* grid, int row, int col);
  // An item that points at a control of a page; with `press` the jump
  // also sends the control's command, as a click would.
  void AddCtrlItem(int level, const std::string& text, int page, void* control, bool press);
  int GetErrorCount() const;
  int GetWarningCount() const;
  // "Berechnung abgebrochen: " and the errors' texts, joined by "; ", as
  // one sentence (a text's own full stop is not doubled).
  std::string RefusalMessage() const;
  // Selects the item's page through the main dialog and focuses its cell or
  // control.
  void JumpToItem(const CPlauItem& item);

  void* m_pDialog = nullptr;  // the owning main dialog, or null; not owned
  void* m_pTab = nullptr;     // that dialog's tab control, or null; not owned
  std::vector<CPlauItem> m_Items;
  // The list's title where it is not the plausibility check's (a refused
  // calculation's: "Berechnung abgebrochen"); empty for the check's own.
  std::string m_strCaption;

 private:
  // Appends an item with the icon and warning flag of its level.
  void Add(CPlauItem item);
};

// The older plausibility dialog: one entry per text; its answer is not used.
// In a window where the window layer shows one, else as a question.
class CPlausibilitaetDlg {
 public:
  void SetMessages(const std::vector<std::string>& messages) { m_Messages = messages; }
  int DoModal();

 private:
  std::vector<std::string> m_Messages;
};

namespace pile {

// What the window layer implements for the plausibility items.
class PlauWindows {
 public:
  virtual ~PlauWindows() = default;
  virtual void JumpToItem(void* dialog, void* tab, const CPlauCtrlV2::CPlauItem& item) = 0;
  // Shows the plausibility dialog in a window and returns its answer, the
  // chosen item in `selected`; nothing when there is no window to show it
  // in.
  virtual std::optional<int> RunPlauDlg(CPlauCtrlV2& /*items*/, CPlauCtrlV2::CPlauItem* /*selected*/) {
    return std::nullopt;
  }
  // Shows the older dialog's list of texts in a window and returns its
  // answer; nothing when there is no window to show it in.
  virtual std::optional<int> RunPlausibilitaetDlg(const std::vector<std::string>& /*messages*/) {
    return std::nullopt;
  }
};

// Registers the implementation (not owned; nullptr for none); returns the
// previous one.
PlauWindows* SetPlauWindows(PlauWindows* windows);

}  // namespace pile
