// The second half of a take-over: which action of this position each
// source action goes to, the actions the take-over adds, and the loads.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "loads/LUData.h"
#include "loads/LoadsText.h"

namespace {

constexpr const char* kSection = "LUDlg";
using Action = CLKData::LK_EinwType;

double Value(const CDouble& d) { return d.GetValue(); }

// Whichever of the two has the larger magnitude (the first on a tie).
double Larger(double a, double b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Group numbers 0 and -1 both mean no group. A number above the maximum is treated the same way,
// which keeps it from being used as an index into the envelope lists.
bool InGroupRange(int g) { return g >= 1 && g <= CLUDataObj::kMaxAlternativeGroup; }

// A load worth keeping: a known direction and type, an action, a value.
bool IsUseful(int lc, int type, int direction, const std::array<double, 6>& values) {
  // A target number of 0 or -1 fails here, so a load whose action could not be found or created is
  // dropped without a message.
  if (direction < 0 || direction > 2 || type < 0 || type > 13 || lc <= 0) return false;
  return std::any_of(values.begin(), values.end(), [](double v) { return std::fabs(v) > 0.001; });
}

}  // namespace

// On duplicate numbers the first match wins. The pointer refers into m_SourceLK.actions and stays
// usable while actions are added to the destination, but not once the source list itself changes.
const Action* CLUDataObj::FindSourceAction(int number) const {
  for (const Action& a : m_SourceLK.actions)
    if (a.einw == number) return &a;
  return nullptr;
}

// A number of 0 or less stands for the extremal values, which belong to no single action. An
// unknown positive number gives an empty text.
std::string CLUDataObj::GetActionText(int number) const {
  if (number <= 0) return "extremal";
  const Action* a = FindSourceAction(number);
  return a ? "infolge Einw. " + a->desc : std::string();
}

// The result has three forms: a positive target number, -1 when the table does not reach the
// source number, and 0 for a slot that was only filled in as a gap. After SetMapping(3, 0, 5) on
// an empty table, source 3 gives 5, source 2 gives 0 and source 4 gives -1.
int CLUDataObj::GetMappedAction(int source, int minFlag) const {
  const std::vector<int>& table = minFlag ? m_EinwSrc2DestMin : m_EinwSrc2DestMax;
  if (source <= 0 || source >= static_cast<int>(table.size())) return -1;
  return table[source];
}

// The source number is used directly as the index, so slot 0 stays unused. The upper limit bounds
// how far a stray number can make the table grow.
void CLUDataObj::SetMapping(int source, int minFlag, int target) {
  if (source <= 0 || source > CLKData::kMaxNumber) return;
  std::vector<int>& table = minFlag ? m_EinwSrc2DestMin : m_EinwSrc2DestMax;
  if (table.size() < static_cast<size_t>(source) + 1) table.resize(source + 1, 0);
  table[source] = target;
}

// Out-of-range numbers give false, and so does every number as long as BuildGroupEnvelopes has
// found no groups. Slot 0 holds true once there are groups, because nothing is ever collected for
// it, so callers test for a real group first.
bool CLUDataObj::IsSingleComponent(int g) const {
  return g >= 0 && g < static_cast<int>(m_SingleComponent.size()) && m_SingleComponent[g];
}

// Slots 0 to 2 of the result are forces and 3 to 5 are moments. Type 10 with d = 2, dm = -1, A = 5
// and M = 3 gives {0, 0, 5, 0, 0, 3}. An index outside 0..2 leaves its value out instead of
// writing past the array.
std::array<double, 6> CLUDataObj::SetLoadValues(int type, int d, int dm, double A, double M) {
  std::array<double, 6> v{};
  const auto in = [](int i) { return i >= 0 && i <= 2; };
  switch (type) {
    case 0:
      if (in(d)) v[d] = A;
      break;
    case 6: {
      // Without a moment direction of its own, a pure moment acts about the axis given as the
      // force direction.
      const int axis = dm == -1 ? d : dm;
      if (in(axis)) v[3 + axis] = M;
      break;
    }
    case 10:
    case 13:
      // With no moment direction given, the moment is the one that goes with the force: directions
      // 0 and 1 swap axes (force 0 with slot 4, force 1 with slot 3), while direction 2 keeps its
      // own axis in slot 5.
      if (dm == -1) {
        if (d == 0)
          v[0] = A, v[4] = M;
        else if (d == 1)
          v[1] = A, v[3] = M;
        else if (d == 2)
          v[2] = A, v[5] = M;
      } else {
        if (in(d)) v[d] = A;
        if (in(dm)) v[3 + dm] = M;
      }
      break;
    // Other types yield six zeros, which AddLoad then drops even though the type number itself is
    // in range.
    default:
      break;
  }
  return v;
}

void CLUDataObj::AddLoad(const CLoad& model, int lc, int direction, const std::array<double, 6>& values,
                         const std::string& desc) {
  // Decided before the copy: a load is large, and many are not kept.
  if (!IsUseful(lc, model.ltype, direction, values)) return;
  // The model supplies whatever is the same for all loads of an entry, such as offset, length and
  // eccentricities. Only the action, direction, text and the six values are replaced below. The
  // reference holds only until the next load is added, since the list may move.
  CLoad& load = m_load.emplace_back(model);
  load.lc = lc;
  load.direction = direction;
  load.desc = desc;
  for (int i = 0; i < 6; ++i) load.Val(i).SetValue(values[i]);
}

// Applies the same test as AddLoad to a finished load, so both agree on what counts as empty.
bool CLUDataObj::IsUsefulLoad(const CLoad& load) {
  std::array<double, 6> values{};
  for (int i = 0; i < 6; ++i) values[i] = load.Val(i).GetValue();
  return IsUseful(load.lc, load.ltype, load.direction, values);
}

// Returns the new number, or -1 when the numbers are used up. Besides adding the action it records
// the mapping and the alternative group, so callers need not do so themselves.
int CLUDataObj::CreateDestAction(int source, int groupNumber, int category, int alternativeGroup, int minFlag) {
  CLKData& lk = Dest();
  int highest = 0;
  for (const Action& a : lk.actions) highest = std::max(highest, a.einw);
  // Numbers go up to 9999 (what a document keeps); beyond, no action is made
  // and the loads meant for it are dropped.
  if (highest >= CLKData::kMaxNumber) return -1;
  // The new number is one above the highest, and gaps are not refilled: with actions 1, 2 and 7
  // the next one is 8.
  Action a;
  a.einw = highest + 1;
  std::vector<std::string> groups;
  lk.BuildGroupList(groups);
  // Two different group fields: indexGruppe is the position in the group list and indexes groups
  // below, while indexGruppeHHHH keeps the group number that the searches in MapActions compare.
  a.indexGruppe = lk.GetGroupListIndex(groupNumber);
  a.indexGruppeHHHH = groupNumber;
  a.indexKategorie = category;
  // The category list of the group, which also makes that group the one the
  // defaults below refer to; accidental actions are named by the variable
  // group's categories.
  std::vector<std::string> categories;
  const int nameIndex = groupNumber == 3 ? 1 : a.indexGruppe;
  if (nameIndex >= 0 && nameIndex < static_cast<int>(groups.size())) lk.GetCategories(groups[nameIndex], categories);
  a.indexKLED = lk.GetDefaultKLED(groupNumber, category);
  a.einwNichtAufteilen = lk.GetDefaultNotSplit(category);
  a.alternativgruppe = alternativeGroup == -1 ? 0 : alternativeGroup;
  a.maxmin = minFlag;
  // This mark is what lets CLUData::CalcAll recognise and delete the action before the next
  // calculation. It must be above 0, and CalcAll numbers its take-overs from 1 for that reason.
  a.indexLuda = m_nNumber;
  if (a.indexGruppe >= 0 && category >= 0 && category < static_cast<int>(categories.size()))
    a.desc = pile::loads::Fmt(kSection, "%d: %s%s", a.einw,
                              groupNumber == 3 ? pile::loads::Tr(kSection, "außergew. ") : std::string(),
                              categories[category]);
  lk.actions.push_back(a);
  // Source 0 means the action serves no single source action, so nothing is entered in the tables.
  if (source > 0 && a.einw > 0) SetMapping(source, minFlag, a.einw);
  // Remembered so that ClearAlternativeGroups can undo the grouping on the next run.
  if (alternativeGroup > 0) m_CreatedGroups.push_back(alternativeGroup);
  return a.einw;
}

// The number is recorded even if no action matches the target. A recorded 0 does no harm, because
// clearing turns 0 into 0.
void CLUDataObj::SetAlternativeGroup(int target, int group) {
  if (group == -1) group = 0;
  m_CreatedGroups.push_back(group);
  for (Action& a : Dest().actions)
    if (a.einw == target) {
      a.alternativgruppe = group;
      return;
    }
}

// Works by group number and not by action: every action carrying a recorded number becomes
// ungrouped. MapActions calls this first, so that groups from an earlier run do not influence the
// new matching.
void CLUDataObj::ClearAlternativeGroups() {
  for (Action& a : Dest().actions)
    if (std::find(m_CreatedGroups.begin(), m_CreatedGroups.end(), a.alternativgruppe) != m_CreatedGroups.end())
      a.alternativgruppe = 0;
  m_CreatedGroups.clear();
}

// The smallest group number of 1..99 that no action of this position uses;
// larger numbers are not looked at. 0 when all are used: 1 would join
// loads that have nothing to do with each other.
int CLUDataObj::FindFreeAlternativeGroup() {
  // The group number is the index, so slot 0 is never set. With groups 1, 2 and 4 in use the
  // search below returns 3.
  std::array<bool, kMaxFreeAlternativeGroup + 1> used{};
  for (const Action& a : Dest().actions)
    if (a.alternativgruppe >= 1 && a.alternativgruppe <= kMaxFreeAlternativeGroup) used[a.alternativgruppe] = true;
  for (int g = 1; g <= kMaxFreeAlternativeGroup; ++g)
    if (!used[g]) return g;
  pile::loads::Message(
      pile::loads::Fmt(kSection, "Lastübernahme von Pos. %s: keine freie Alternativgruppe in 1..99", m_strPosition));
  return 0;
}

// Stable: loads of one action keep the order they were made in. The loads
// are large, so their order is found first and they are then moved in
// place, cycle by cycle (no second list of loads).
void CLUDataObj::SortLoads() {
  const auto byAction = [](const CLoad& a, const CLoad& b) { return a.lc < b.lc; };
  if (std::is_sorted(m_load.begin(), m_load.end(), byAction)) return;
  std::vector<size_t> order(m_load.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only indices are sorted here, so m_load keeps its old order while the comparison reads it.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return byAction(m_load[a], m_load[b]); });
  // Place i takes the load at order[i].
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == i) continue;
    CLoad held = std::move(m_load[i]);
    size_t at = i;
    // Follows one cycle and fills each place from the one that belongs there. For actions 3, 1, 2
    // the order is {1, 2, 0}: the load of action 3 is held, 1 moves to place 0, 2 to place 1, and
    // the held load goes to place 2.
    while (order[at] != i) {
      const size_t from = order[at];
      m_load[at] = std::move(m_load[from]);
      // Marks the place as done, so the outer loop skips it when it gets there. Without this a
      // finished cycle would be rotated again.
      order[at] = at;
      at = from;
    }
    m_load[at] = std::move(held);
    order[at] = at;
  }
}

// Collects the largest and smallest values of each source group over its entries. m_Envelope holds
// four lists per direction k, starting at k * 4: force max, force min, moment max, moment min.
// MapActions, CreateLoads and CreateGroupLoads rely on the outcome, so this has to run before
// them.
void CLUDataObj::BuildGroupEnvelopes() {
  for (auto& list : m_Envelope) list.clear();
  m_SingleComponent.clear();
  // Groups beyond the range the list counts are no groups here.
  int G = 0;
  for (const Action& a : m_SourceLK.actions)
    if (InGroupRange(a.alternativgruppe)) G = std::max(G, a.alternativgruppe);
  if (G == 0) return;
  // Sized G + 1 so that the group number is the index. Starting at 0 means a maximum never falls
  // below 0 and a minimum never rises above it: entries with Amin 2 and 4 leave the minimum at 0.
  for (auto& list : m_Envelope) list.assign(G + 1, CDouble(0.0));
  m_SingleComponent.assign(G + 1, false);
  for (const LastDef& entry : m_Entries) {
    if (entry.iEinw < 1 || entry.iRichtg < 0 || entry.iRichtg > 2) continue;
    const Action* a = FindSourceAction(entry.iEinw);
    if (!a || !InGroupRange(a->alternativgruppe)) continue;
    const int g = a->alternativgruppe, k = entry.iRichtg;
    CDouble* env[4] = {&m_Envelope[k * 4][g], &m_Envelope[k * 4 + 1][g], &m_Envelope[k * 4 + 2][g],
                       &m_Envelope[k * 4 + 3][g]};
    env[0]->SetValue(std::max(Value(*env[0]), Value(entry.Amax)));
    env[1]->SetValue(std::min(Value(*env[1]), Value(entry.Amin)));
    env[2]->SetValue(std::max(Value(*env[2]), Value(entry.Mmax)));
    env[3]->SetValue(std::min(Value(*env[3]), Value(entry.Mmin)));
  }
  // Counts how many of the six components (force and moment in three directions) differ from 0. A
  // group with only a force in direction 2 counts 1 and is single; a force together with a moment
  // counts 2 and is not. A group without values counts 0 and is single as well.
  for (int g = 0; g <= G; ++g) {
    int nonZero = 0;
    for (int k = 0; k < 3; ++k)
      for (int m = 0; m < 2; ++m) {
        const double hi = Value(m_Envelope[k * 4 + 2 * m][g]), lo = Value(m_Envelope[k * 4 + 2 * m + 1][g]);
        if (hi > 0.001 || lo < -0.001) ++nonZero;
      }
    m_SingleComponent[g] = nonZero < 2;
  }
}

// Looks at the entries of all source actions sharing this group and category, not just the one
// being mapped. Both flags can be true, and values within 0.001 of 0 set neither.
std::pair<bool, bool> CLUDataObj::GetGroupSigns(int groupNumber, int category) const {
  bool positive = false, negative = false;
  for (const LastDef& entry : m_Entries) {
    const Action* a = FindSourceAction(entry.iEinw);
    if (!a || a->indexGruppeHHHH != groupNumber || a->indexKategorie != category) continue;
    for (const CDouble* v : {&entry.Amax, &entry.Mmax, &entry.Amin, &entry.Mmin}) {
      if (Value(*v) > 0.001) positive = true;
      if (Value(*v) < -0.001) negative = true;
    }
  }
  return {positive, negative};
}

// Finds an existing action that fits and that no source action has been mapped to yet, so two
// members of a group never share one. The parameter besides excludes a target already chosen by
// the caller but not yet entered in the tables.
int CLUDataObj::FindFreeGroupAction(int groupNumber, int category, int alternativeGroup, int besides) const {
  const auto isTarget = [&](int n) {
    return std::find(m_EinwSrc2DestMax.begin(), m_EinwSrc2DestMax.end(), n) != m_EinwSrc2DestMax.end() ||
           std::find(m_EinwSrc2DestMin.begin(), m_EinwSrc2DestMin.end(), n) != m_EinwSrc2DestMin.end();
  };
  for (const Action& a : Dest().actions)
    if (a.indexGruppeHHHH == groupNumber && a.indexKategorie == category && a.alternativgruppe == alternativeGroup &&
        a.einw != besides && !isTarget(a.einw))
      return a.einw;
  return -1;
}

// Fills both mapping tables afresh for each source action that has values, preferring existing
// destination actions over new ones. CreateLoads and CreateGroupLoads look their targets up in
// these tables.
void CLUDataObj::MapActions() {
  m_bEinwIsOK = true;
  m_EinwSrc2DestMax.clear();
  m_EinwSrc2DestMin.clear();
  ClearAlternativeGroups();
  // The source's actions are walked by index: creating an action never
  // touches them, but the destination's list grows.
  for (size_t i = 0; i < m_SourceLK.actions.size(); ++i) {
    const Action src = m_SourceLK.actions[i];
    const int n = src.einw, t = src.indexGruppeHHHH, c = src.indexKategorie;
    const int a = src.alternativgruppe == -1 ? 0 : src.alternativgruppe;
    const bool hasValues = std::any_of(m_Entries.begin(), m_Entries.end(),
                                       [&](const LastDef& e) { return e.iEinw == n && e.HasValues(); });
    if (!hasValues) continue;
    const auto firstWhere = [&](auto pred) {
      for (const Action& d : Dest().actions)
        if (pred(d)) return d.einw;
      return -1;
    };
    // All source actions of group 0 share the first destination action of group 0, in whichever
    // mode. If it has to be created, the next one finds it here. Only the max table is filled for
    // them.
    if (t == 0) {
      const int target = firstWhere([](const Action& d) { return d.indexGruppeHHHH == 0; });
      if (target > 0)
        SetMapping(n, 0, target);
      else
        CreateDestAction(n, 0, 0, 0, 0);
      continue;
    }
    // In mode 0 all remaining actions are gathered on the first destination action with a positive
    // group number.
    if (m_nEinwModus == 0) {
      if (t < 0) continue;
      const int target = firstWhere([](const Action& d) { return d.indexGruppeHHHH > 0; });
      if (target > 0)
        SetMapping(n, 0, target);
      else
        CreateDestAction(n, 1, 0, 0, 0);
      continue;
    }
    int maxTarget = -1, minTarget = -1;
    if (a == 0) {
      maxTarget =
          firstWhere([&](const Action& d) { return d.indexGruppeHHHH == t && d.indexKategorie == c && d.maxmin == 0; });
      minTarget =
          firstWhere([&](const Action& d) { return d.indexGruppeHHHH == t && d.indexKategorie == c && d.maxmin == 1; });
    }
    const auto [positive, negative] = GetGroupSigns(t, c);
    // Members of a group with several components each need their own pair of actions. The first
    // choice is passed to the second search because it is not in the tables yet. Members of a
    // single-component group keep -1 and get new actions.
    if (a > 0 && !IsSingleComponent(a)) {
      maxTarget = FindFreeGroupAction(t, c, a, -1);
      minTarget = FindFreeGroupAction(t, c, a, maxTarget);
    }
    // CreateDestAction enters the mapping itself, which is why its result is not used here.
    const auto settle = [&](int target, int minFlag) {
      if (target > 0)
        SetMapping(n, minFlag, target);
      else
        CreateDestAction(n, t, c, a, minFlag);
    };
    switch (m_nEinwKatModus) {
      case 0:
        settle(maxTarget, 0);
        break;
      case 1:
        // A category with values 4 and -2 gets both targets, one with only positive values gets
        // just the max target.
        if (positive) settle(maxTarget, 0);
        if (negative) settle(minTarget, 1);
        break;
      default:
        settle(maxTarget, 0);
        settle(minTarget, 1);
        break;
    }
  }
}

// Turns one support entry into loads, with the targets from MapActions. Depending on m_nEinwModus
// these are extremal loads on actions 1 and 2 (0), one load (1), or a max and a min load (2 and
// 3).
void CLUDataObj::CreateLoads(const LastDef& entry) {
  CLoad model;
  entry.InitLoad(model);
  const Action* src = entry.iEinw >= 1 ? FindSourceAction(entry.iEinw) : nullptr;
  // These groups get their loads from the envelope in CreateGroupLoads; making them here too would
  // apply them twice.
  if (src && InGroupRange(src->alternativgruppe) && IsSingleComponent(src->alternativgruppe)) return;

  const double Amax = Value(entry.Amax), Amin = Value(entry.Amin), Mmax = Value(entry.Mmax), Mmin = Value(entry.Mmin);
  const double Aplus = Amax, Mplus = Mmax;
  // When maximum and minimum coincide there is just one value, and it must not appear again as a
  // minimum: 5 and 5 give 5 and 0, while 5 and -3 stay as they are.
  const double Aminus = std::fabs(Amax - Amin) < 0.001 ? 0.0 : Amin;
  const double Mminus = std::fabs(Mmax - Mmin) < 0.001 ? 0.0 : Mmin;
  const double Mstar = Larger(Mmax, Mmin);
  int maxTarget = GetMappedAction(entry.iEinw, 0), minTarget = GetMappedAction(entry.iEinw, 1);

  const auto add = [&](int lc, double A, double M, const std::string& desc) {
    AddLoad(model, lc, entry.iRichtg, SetLoadValues(entry.iLastTyp, entry.iRichtg, entry.iRichtgM, A, M), desc);
  };

  if (m_nEinwModus == 0) {
    if (entry.iEinw > 0) return;
    for (int k = 1; k <= 2; ++k) {
      double A, M;
      if (k == 1) {
        A = Value(entry.Ag), M = Value(entry.Mg);
      } else {
        A = Value(entry.Amax_g), M = Value(entry.Mmax_g);
        // Falls back to the overall maximum only if neither value with the suffix _g is set: Ag =
        // 0, Amax_g = 0 and Amax = 12 give 12.
        if (std::fabs(Value(entry.Amax_g)) < 0.001 && std::fabs(Value(entry.Ag)) < 0.001) A = Amax;
        if (std::fabs(Value(entry.Mmax_g)) < 0.001 && std::fabs(Value(entry.Mg)) < 0.001) M = Mstar;
      }
      if (std::fabs(A) < 0.001 && std::fabs(M) < 0.001) continue;
      if (static_cast<int>(Dest().actions.size()) < k) CreateDestAction(entry.iEinw, k == 1 ? 0 : 1, 0, 0, 0);
      add(k, A, M, "extremal");
    }
    return;
  }

  if (entry.iEinw < 1 || !src) return;
  // Must come before the targets are ensured, otherwise an entry without values would still create
  // an action.
  if (std::max(std::fabs(Aplus), std::fabs(Aminus)) < 0.001 && std::max(std::fabs(Mplus), std::fabs(Mminus)) < 0.001)
    return;
  const std::string desc = GetActionText(entry.iEinw);
  // Creates an action only for -1, and writes the new number back so that the later steps use it.
  const auto ensure = [&](int& target, int minFlag) {
    if (target == -1)
      target = CreateDestAction(entry.iEinw, src->indexGruppeHHHH, src->indexKategorie, src->alternativgruppe, minFlag);
  };
  ensure(maxTarget, 0);
  // Only one load is made, so the moment with the larger magnitude represents both: 3 and -7 give
  // -7.
  if (m_nEinwModus == 1) {
    add(maxTarget, Aplus, Mstar, desc);
    return;
  }
  add(maxTarget, Aplus, Mplus, desc);
  // Mode 3 always treats the minimum. Otherwise it needs a truly negative value: a minimum of 4
  // beside a maximum of 10 adds nothing, a minimum of -4 does.
  if (m_nEinwModus == 3 || Aminus < -0.001 || Mminus < -0.001) {
    // The group the two targets share: the source's own, else a free one.
    const int h = InGroupRange(src->alternativgruppe) ? src->alternativgruppe : FindFreeAlternativeGroup();
    ensure(minTarget, 1);
    add(minTarget, Aminus, Mminus, desc);
    SetAlternativeGroup(maxTarget, h);
    SetAlternativeGroup(minTarget, h);
  }
}

// Makes one set of loads per single-component group from its envelope, in place of the loads
// CreateLoads skipped for the members.
void CLUDataObj::CreateGroupLoads() {
  if (m_nEinwModus == 0 || m_SingleComponent.empty()) return;
  const int G = static_cast<int>(m_SingleComponent.size()) - 1;
  for (int g = 1; g <= G; ++g) {
    if (!m_SingleComponent[g]) continue;
    const Action* found = nullptr;
    const Action* last = nullptr;
    int maxTarget = -1, minTarget = -1;
    // The first member with a mapped max target stands for the whole group. If none has one, the
    // loop ends with the last member, whose group and category then serve for a new action.
    for (const Action& a : m_SourceLK.actions) {
      if (a.alternativgruppe != g) continue;
      last = &a;
      maxTarget = GetMappedAction(a.einw, 0);
      if (maxTarget > 0) {
        found = &a;
        minTarget = GetMappedAction(a.einw, 1);
        break;
      }
    }
    // A group no source action belongs to has nothing to take over.
    if (!last) continue;
    if (!found) {
      minTarget = -1;
      if (maxTarget == -1)
        maxTarget = CreateDestAction(0, last->indexGruppeHHHH, last->indexKategorie, last->alternativgruppe, 0);
    }
    LastDef modelEntry;
    PrepareEntry(modelEntry);
    CLoad model;
    modelEntry.InitLoad(model);
    const std::string desc = GetActionText(found ? found->einw : 0);
    const Action& ref = found ? *found : *last;
    // At most one of the six components is above the threshold here, but which one is not stored.
    // So all directions are tried, and AddLoad discards the empty ones.
    for (int k = 0; k < 3; ++k) {
      const double Aplus = Value(m_Envelope[k * 4][g]), Aminus = Value(m_Envelope[k * 4 + 1][g]);
      const double Mplus = Value(m_Envelope[k * 4 + 2][g]), Mminus = Value(m_Envelope[k * 4 + 3][g]);
      const auto add = [&](int lc, double A, double M) {
        AddLoad(model, lc, k, SetLoadValues(model.ltype, k, modelEntry.iRichtgM, A, M), desc);
      };
      if (m_nEinwModus == 1) {
        add(maxTarget, Aplus, Larger(Mplus, Mminus));
        continue;
      }
      add(maxTarget, Aplus, Mplus);
      if (m_nEinwModus == 3 || Aminus < -0.001 || Mminus < -0.001) {
        // minTarget lives outside the direction loop, so an action created for one direction is
        // reused by the next.
        if (minTarget == -1)
          minTarget = CreateDestAction(found ? found->einw : 0, ref.indexGruppeHHHH, ref.indexKategorie,
                                       ref.alternativgruppe, 1);
        add(minTarget, Aminus, Mminus);
        SetAlternativeGroup(maxTarget, g);
        SetAlternativeGroup(minTarget, g);
      }
    }
  }
}
