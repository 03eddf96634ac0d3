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
  // calculated with 0 in its place, and so would a value the engineer
  // cleared: each such input is an error of its own that leads to it, and
  // stays one until the variable is defined or the value given.
  for (const pile::InputPlace& input : pile::InputsInUse(*this)) {
    const std::string problem = input.value->IsEmpty() ? (input.required ? pile::kValueMissing : "")
                                                       : input.value->GetWarning();
    if (!problem.empty()) AddInputItem(plau, CPlauCtrlV2::kError, input.name + ": " + problem, input);
  }

  // A weight of 0 typed on purpose: the layer is air above the ground.
  const std::vector<pile::InputPlace> air = pile::AirLayers(*this);
  for (const pile::InputPlace& layer : air)
    AddInputItem(plau, CPlauCtrlV2::kWarning, pile::AirLayerText(layer.layer), layer);

  return plau.GetErrorCount() == 0;
}

void CPileData::AddInputItem(CPlauCtrlV2& plau, int level, const std::string& text, const pile::InputPlace& input) {
  pile::PilePageGrids* grids = pile::GetPilePageGrids();
  if (input.button != pile::PageButton::None)
    plau.AddCtrlItem(level, text, input.page,
                     m_pInputDlg && grids ? grids->GetPageButton(m_pInputDlg, input.button) : nullptr, false);
  else if (input.row >= 0)
    plau.AddItem(level, text, input.page, PageGrid(m_pInputDlg, input.grid), input.row, input.col);
  else
    plau.AddItem(level, text, input.page, nullptr, -1, -1);
}

void CPileData::DescribeRefusal(TD_HANDLE result, CPlauCtrlV2& items) {
  items.Clear();
  items.m_pDialog = m_pInputDlg;
  pile::PilePageGrids* grids = pile::GetPilePageGrids();
  items.m_pTab = (m_pInputDlg && grids) ? grids->GetTabCtrl(m_pInputDlg) : nullptr;
  items.m_strCaption = pile::Translate("fermo_i_pile", "PileData", "Berechnung abgebrochen");
  // Each value the solver refused, by the label and tab that show it: the
  // engineer knows the field, not the document's key.
  std::string reasons;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(result, "eingabefehler"); e; e = TREEDOC_FindNextChild(e, "eingabefehler")) {
    const pile::InputPlace place = pile::PlaceOfValue(*this, TREEDOC_GetString(e, "schluessel"),
                                                      TREEDOC_GetInt(e, "schicht"), TREEDOC_GetInt(e, "last"));
    const std::string reason = TREEDOC_GetString(e, "grund");
    const std::string text = place.name.empty() ? reason : place.name + ": " + reason;
    reasons += (reasons.empty() ? "" : "; ") + text;
    AddInputItem(items, CPlauCtrlV2::kError, text, place);
  }
  if (reasons.empty()) {
    // A refusal of the whole run (no equilibrium, no resistance): its own
    // words.
    std::string message = TREEDOC_GetString(result, "message");
    const std::string prefix = "Berechnung abgebrochen: ";
    if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
    if (!message.empty() && message.back() == '.') message.pop_back();
    items.AddItem(CPlauCtrlV2::kError, message, -1, nullptr, -1, -1);
    return;
  }
  // The result says it in the same words: the results page, "calc", the
  // position's information and the report of the refusal read it.
  TREEDOC_SetString(result, "message", ("Berechnung abgebrochen: " + reasons + ".").c_str());
}
