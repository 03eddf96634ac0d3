// The wall's plausibility checks before a calculation: each finding is an
// item that points at the input it concerns.
#include <compare>
#include <set>

#include "catalogues/WallMaterial.h"
#include "foundation/Double.h"
#include "host/PileData.h"
#include "host/PileInputs.h"
#include "host/PileWindows.h"
#include "host/PlauCtrlV2.h"
#include "foundation/Routines.h"
#include "platform/base/NumberText.h"
#include "platform/translate/TXL.h"

namespace {

// An input named once in the list: its document key, its soil layer or
// load, or the row of the variable table a part of it belongs to (its
// value under "val"), each counted from 1 (0 for none).
struct RefusedInput {
  std::string key;
  int layer = 0, load = 0, row = 0;
  auto operator<=>(const RefusedInput&) const = default;
};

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

  // An anchor without a length has no deep slip joint, nor a grouted body
  // to compare with it.
  const CDouble& length = m_Geometry.ankerlaenge;
  if (pile::IsVariant(m_strModuleName, "G3") && m_Material.anker.typ == 0 && !length.IsEmpty() &&
      !length.IsUnreadable() && length < m_Material.anker.lv) {
    const std::string text =
        "Die Länge des Verpresskörpers (" + pile::MessageNumberText(m_Material.anker.lv.GetValue(), 2) +
        " m) kann nicht größer als die eigentliche Ankerlänge (" +
        pile::MessageNumberText(m_Geometry.ankerlaenge.GetValue(), 2) + " m) sein.";
    plau.AddItem(CPlauCtrlV2::kError, pile::Translate("fermo_i_pile", "PileData", text.c_str()), 2,
                 PageGrid(m_pInputDlg, pile::PageGrid::Anchor), 3, 2);
  }

  // The profile's and the steel's values come from the material database:
  // without the profile's entry the wall would be calculated without
  // weight and section, without a profile of one nobody chose.
  if (const std::string why = pile::SheetPileRefusal(m_Material.profil); !why.empty())
    AddRefusedValue(plau, "profil", 0, 0, why);
  if (pile::SteelGradeName(m_Material.stahlguete))
    if (const std::string why = pile::SteelGradeRefusal(m_Material.stahlguete_txt); !why.empty())
      AddRefusedValue(plau, "stahlguete", 0, 0, why);

  // Every value the calculation reads, by the one rule: a value cleared
  // where it is required is missing, a formula naming a variable no table
  // defines would be calculated with 0 in its place, and no finite number
  // (or one too close to 0 to hold its digits) cannot be calculated with.
  // A field's limits are the solver's check (CheckInputOfRun). A row of
  // the variable table is checked for its formula only: its value has no
  // limits of its own, a field that uses it checks the value it gets.
  // Each is an error of its own that leads to it, and stays one until it
  // is mended.
  // What the document holds and no field can (a fraction for a choice, a
  // row of the variable table whose slot or kind is no integer of the
  // table): written back as stored while the engineer leaves it, it is
  // refused where it is read, a part of the variable table always (the
  // whole table is read), in the order of the pages.
  const std::vector<pile::solver::InputProblem> held =
      m_hDoc ? pile::solver::StoredValueProblems(pile::solver::ReadWallInput(m_hDoc))
             : std::vector<pile::solver::InputProblem>();
  std::set<RefusedInput> named;
  const auto refuseHeld = [&](const pile::solver::InputProblem& p) {
    if (named.insert({p.key, p.layer, p.load, p.row}).second)
      AddRefusedValue(plau, p.key, p.layer, p.load, p.reason, p.row);
  };
  for (const pile::solver::InputProblem& p : held)
    if (p.row > 0 && p.key != "val") refuseHeld(p);
  for (const pile::InputPlace& input : pile::InputsInUse(*this)) {
    std::string problem;
    if (input.value && input.value->IsUnreadable())
      problem = pile::solver::kNotANumber;
    else if (input.value && input.value->IsEmpty())
      problem = input.required ? pile::solver::kValueMissing : "";
    else if (input.value)
      problem = input.value->GetWarning();
    if (problem.empty() && !input.IsTableRow() && (input.value || input.number) &&
        !(input.value && input.value->IsEmpty()))
      problem = pile::solver::NumberProblem(input.value ? input.value->GetValue() : *input.number);
    if (problem.empty() && !input.value && !input.number) {
      for (const pile::solver::InputProblem& p : held)
        if (p.row == 0 && p.key == input.key && p.layer == input.layer && p.load == input.load) refuseHeld(p);
      continue;
    }
    if (problem.empty()) continue;
    AddInputItem(plau, CPlauCtrlV2::kError, input.name + ": " + problem, input);
    named.insert({input.IsTableRow() ? "val" : input.key, input.layer, input.load, input.IsTableRow() ? input.row : 0});
  }
  for (const pile::solver::InputProblem& p : held) refuseHeld(p);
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

void CPileData::AddRefusedValue(CPlauCtrlV2& plau, const std::string& key, int layer, int load,
                                const std::string& reason, int row) {
  const pile::InputPlace place = pile::PlaceOfValue(*this, key, layer, load, row);
  // A value of a formula is named with it: the variables it names gave
  // the value refused.
  std::string name = place.name;
  if (place.value && !place.value->IsValue() && !place.value->IsEmpty())
    name += " (Formel „" + place.value->GetText() + "“ = " + pile::MessageNumberText(place.value->GetValue(), 2) +
            ")";
  AddInputItem(plau, CPlauCtrlV2::kError, name.empty() ? reason : name + ": " + reason, place);
}

void CPileData::CheckInputOfRun(CPlauCtrlV2& items) {
  for (const pile::solver::InputProblem& p : pile::solver::CheckInputProblems(pile::solver::ReadWallInput(m_hDoc)))
    AddRefusedValue(items, p.key, p.layer, p.load, p.reason);
}

void CPileData::DescribeRefusal(TD_HANDLE result, CPlauCtrlV2& items) {
  items.Clear();
  items.m_pDialog = m_pInputDlg;
  pile::PilePageGrids* grids = pile::GetPilePageGrids();
  items.m_pTab = (m_pInputDlg && grids) ? grids->GetTabCtrl(m_pInputDlg) : nullptr;
  items.m_strCaption = pile::Translate("fermo_i_pile", "PileData", "Berechnung abgebrochen");
  // Each value the solver refused, by the label and tab that show it: the
  // engineer knows the field, not the document's key.
  for (TD_HANDLE e = TREEDOC_FindFirstChild(result, "eingabefehler"); e; e = TREEDOC_FindNextChild(e, "eingabefehler"))
    AddRefusedValue(items, TREEDOC_GetString(e, "schluessel"), TREEDOC_GetInt(e, "schicht"), TREEDOC_GetInt(e, "last"),
                    TREEDOC_GetString(e, "grund"));
  if (items.m_Items.empty()) {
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
  TREEDOC_SetString(result, "message", items.RefusalMessage().c_str());
}
