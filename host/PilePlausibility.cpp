// The wall's plausibility checks before a calculation: each finding is an
// item that points at the input it concerns.
#include "foundation/Double.h"
#include "host/PileData.h"
#include "host/PileInputs.h"
#include "host/PileWindows.h"
#include "host/PlauCtrlV2.h"
#include "foundation/Routines.h"
#include "platform/translate/TXL.h"

namespace {
void* PageGrid(CPileDlg* dlg, pile::PageGrid grid) {
  if (!dlg) return nullptr;
  pile::PilePageGrids* grids = pile::GetPilePageGrids();
  return grids ? grids->GetPageGrid(dlg, grid) : nullptr;
}
}  // namespace

int CPileData::CheckPlausibility(std::vector<std::string>* /*messages*/, int /*flag*/) { return 1; }

bool CPileData::CheckPlausibilityV2(CPlauCtrlV2* items, int /*flag*/) {
  // Without a container the findings still decide the answer.
  CPlauCtrlV2 local;
  CPlauCtrlV2& plau = items ? *items : local;
  plau.Clear();
  plau.m_pDialog = m_pInputDlg;
  pile::PilePageGrids* grids = pile::GetPilePageGrids();
  plau.m_pTab = (m_pInputDlg && grids) ? grids->GetTabCtrl(m_pInputDlg) : nullptr;

  if (m_Geometry.mitberme != 0 && m_Geometry.berme_neigung < m_Geometry.gela_neigung) {
    plau.AddItem(CPlauCtrlV2::kError,
                 pile::Translate("fermo_i_pile", "PileData",
                                 "Die Bermenneigung darf nicht geringer als die Geländeneigung sein"),
                 2, PageGrid(m_pInputDlg, pile::PageGrid::Terrain), 5, 2);
  }

  if (pile::IsVariant(m_strModuleName, "G3") && m_Material.anker.typ == 0 &&
      m_Geometry.ankerlaenge < m_Material.anker.lv) {
    const std::string text = "Die Länge des Verpresskörpers (" + FormatDouble(m_Material.anker.lv.GetValue(), 2) +
                             " m) kann nicht größer als die eigentliche Ankerlänge (" +
                             FormatDouble(m_Geometry.ankerlaenge.GetValue(), 2) + " m) sein.";
    plau.AddItem(CPlauCtrlV2::kError, pile::Translate("fermo_i_pile", "PileData", text.c_str()), 2,
                 PageGrid(m_pInputDlg, pile::PageGrid::Anchor), 3, 2);
  }

  // An input whose formula names a variable no table defines would be
  // calculated with 0 in its place: each such input is an error of its own
  // that leads to it, and stays one until the variable is defined.
  for (const pile::InputPlace& input : pile::InputsInUse(*this)) {
    const std::string warning = input.value->GetWarning();
    if (warning.empty()) continue;
    const std::string text = input.name + ": " + warning;
    if (input.button != pile::PageButton::None)
      plau.AddCtrlItem(CPlauCtrlV2::kError, text, input.page,
                       m_pInputDlg && grids ? grids->GetPageButton(m_pInputDlg, input.button) : nullptr, false);
    else
      plau.AddItem(CPlauCtrlV2::kError, text, input.page, PageGrid(m_pInputDlg, input.grid), input.row, input.col);
  }

  return plau.GetErrorCount() == 0;
}
