// Plausibility items and the two plausibility dialogs as modal questions.
#include "host/PlauCtrlV2.h"
#include "platform/base/Installed.h"

#include "platform/choice/Choice.h"
#include "platform/translate/TXL.h"

namespace pile {

// The registered windows serve both DoModal methods and JumpToItem. Without them the dialogs
// become plain questions through AskDialog, and a jump does nothing.
PlauWindows* SetPlauWindows(PlauWindows* windows) { return Installed<PlauWindows>::Set(windows); }

}  // namespace pile

CPlauCtrlV2::~CPlauCtrlV2() = default;

// Keeps m_pDialog and m_pTab, so whoever reuses the container for another dialog sets both again.
void CPlauCtrlV2::Clear() {
  m_Items.clear();
  m_strCaption.clear();
}

// Both ways of adding end here. Warning flag and icon are derived from the level, overwriting what
// the item carried; any level but kError counts as a warning.
void CPlauCtrlV2::Add(CPlauItem item) {
  item.warning = item.level != kError;
  item.icon = item.level == kError ? 0 : 1;
  m_Items.push_back(std::move(item));
}

void CPlauCtrlV2::AddItem(int level, const std::string& text, int page, void* grid, int row, int col) {
  CPlauItem item;
  item.level = level;
  item.text = text;
  item.page = page;
  item.grid = grid;
  item.row = row;
  item.col = col;
  Add(std::move(item));
}

void CPlauCtrlV2::AddCtrlItem(int level, const std::string& text, int page, void* control, bool press) {
  CPlauItem item;
  item.level = level;
  item.text = text;
  item.page = page;
  item.control = control;
  item.press = press;
  Add(std::move(item));
}

int CPlauCtrlV2::GetErrorCount() const {
  int n = 0;
  for (const CPlauItem& item : m_Items) n += item.level == kError ? 1 : 0;
  return n;
}

// Joins the errors into one sentence and skips warnings: "A fehlt." and "B fehlt" become
// "Berechnung abgebrochen: A fehlt; B fehlt."
std::string CPlauCtrlV2::RefusalMessage() const {
  std::string reasons;
  for (const CPlauItem& item : m_Items) {
    if (item.level != kError) continue;
    std::string text = item.text;
    // Drops the item's own full stop, which would otherwise stand before the semicolon or double
    // the final one.
    if (!text.empty() && text.back() == '.') text.pop_back();
    reasons += (reasons.empty() ? "" : "; ") + text;
  }
  return "Berechnung abgebrochen: " + reasons + ".";
}

int CPlauCtrlV2::GetWarningCount() const {
  int n = 0;
  for (const CPlauItem& item : m_Items) n += item.level == kWarning ? 1 : 0;
  return n;
}

void CPlauCtrlV2::JumpToItem(const CPlauItem& item) {
  if (auto* w = pile::Installed<pile::PlauWindows>::Get()) w->JumpToItem(m_pDialog, m_pTab, item);
}

std::string CPlauCtrlV2::CPlauDlg::GetText() const {
  std::string text;
  if (!m_pItems) return text;
  for (const CPlauItem& item : m_pItems->m_Items) {
    if (!text.empty()) text += '\n';
    text += pile::Translate("fermo_i_common", "PlauDlg", item.level == kError ? "Fehler: " : "Warnung: ");
    text += item.text;
  }
  return text;
}

int CPlauCtrlV2::CPlauDlg::DoModal() {
  // Forgets the choice of an earlier call, so that a cancelled dialog leaves no old target to jump
  // to.
  m_Selected = CPlauItem();
  if (auto* windows = pile::Installed<pile::PlauWindows>::Get(); windows && m_pItems) {
    // An empty answer means the window did not ask, and the plain question below takes over.
    if (const std::optional<int> answer = windows->RunPlauDlg(*m_pItems, &m_Selected)) return *answer;
  }
  const bool errors = m_pItems && m_pItems->GetErrorCount() > 0;
  // Errors refuse the run, which records them as its refusal for the host
  // to report: without anyone to ask, they are not said twice.
  if (errors && !pile::choice::CurrentHandler()) return pile::choice::IDCANCEL;
  // The default answer cancels when there are errors and starts the calculation when there are
  // only warnings.
  const int answer =
      pile::choice::AskDialog("CPlauDlg", GetText(), errors ? pile::choice::IDCANCEL : kStartCalculation);
  // IDOK asks to go to an item, not to calculate; starting has its own code, kStartCalculation. If
  // no item has a target, m_Selected stays empty.
  if (answer == pile::choice::IDOK && m_pItems) {
    // Without a list to pick from, the first item with a target stands for
    // the one chosen.
    for (const CPlauItem& item : m_pItems->m_Items) {
      if (item.HasTarget()) {
        m_Selected = item;
        break;
      }
    }
  }
  return answer;
}

// Follows the same order, window first and then the plain question, but with bare texts: no
// levels, no item to select, and IDOK as the default.
int CPlausibilitaetDlg::DoModal() {
  if (auto* windows = pile::Installed<pile::PlauWindows>::Get()) {
    if (const std::optional<int> answer = windows->RunPlausibilitaetDlg(m_Messages)) return *answer;
  }
  std::string text;
  for (const std::string& m : m_Messages) {
    if (!text.empty()) text += '\n';
    text += m;
  }
  return pile::choice::AskDialog("CPlausibilitaetDlg", text, pile::choice::IDOK);
}
