/*
 * Supplies the default behaviour of an input page: translation on opening, data exchange through
 * UpdateData, and choice lists tied to an int member. FillChoice sets the binding that StoreChoice
 * later writes through, so the member must outlive the list.
 */
#include "gui/pile/PilePageDlg.h"

#include "foundation/ChoiceList.h"
#include "gui/framework/FormGlue.h"
#include "platform/translate/TXL.h"

CPilePageDlg::CPilePageDlg(int templateId, const char* section, QWidget* parent)
    : CDlgBasePile(templateId, parent), m_szSection(section) {}

bool CPilePageDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", m_szSection, this);
  return false;
}

void CPilePageDlg::UpdateAll(bool bSave) { UpdateData(bSave); }

void CPilePageDlg::Refresh() {}

CTEVOGridCtrl* CPilePageDlg::GetPageGrid(pile::PageGrid) { return nullptr; }

std::string CPilePageDlg::Tr(const char* text) const { return pile::Translate("fermo_i_pile", m_szSection, text); }

void CPilePageDlg::FillChoice(ChoiceList& list, int* member, std::initializer_list<const char*> texts) const {
  list.Clear();
  int id = 0;
  for (const char* text : texts) list.Add(id++, Tr(text));
  // Bound before selecting, because the selection is taken from the bound member.
  list.boundId = member;
  list.SelectFromBinding();
}

void CPilePageDlg::StoreChoice(const ChoiceList& list) {
  // An unbound list is skipped too.
  if (list.selection >= 0 && list.boundId) *list.boundId = list.IdOfIndex(list.selection, *list.boundId);
}
