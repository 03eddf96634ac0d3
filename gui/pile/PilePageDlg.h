// CPilePageDlg: what the four input pages of the main dialog share beyond
// the dialog base: the page protocol of the main dialog (UpdateAll, Refresh)
// and the grids that inputs and sketch elements lead to. Enter and Escape
// do nothing on a page.
#pragma once
#include <initializer_list>
#include <string>

#include "gui/framework/DlgBase.h"
#include "host/PositionWindows.h"

class ChoiceList;
class CTEVOGridCtrl;

class CPilePageDlg : public CDlgBasePile {
  Q_OBJECT

 public:
  // `section`: the translation section of the page's texts.
  CPilePageDlg(int templateId, const char* section, QWidget* parent);

  bool OnInitDialog() override;
  // TRUE stores every control and grid of the page into the position, FALSE
  // fills them from it.
  virtual void UpdateAll(bool bSave);
  // After a position was read: the page's own refreshing beyond UpdateAll.
  virtual void Refresh();
  // The grid of the page that inputs and sketch elements lead to; null for
  // one the page does not hold.
  virtual CTEVOGridCtrl* GetPageGrid(pile::PageGrid grid);
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  // A text of the page, translated.
  std::string Tr(const char* text) const;
  // Fills a list with the texts (ids 0, 1, ...), binds it to its member
  // and selects the member's entry.
  void FillChoice(ChoiceList& list, int* member, std::initializer_list<const char*> texts) const;
  // The bound member takes the chosen entry. With none chosen (a stored
  // value the list does not offer, shown as no choice) it stays.
  static void StoreChoice(const ChoiceList& list);

 private:
  const char* m_szSection;
};
