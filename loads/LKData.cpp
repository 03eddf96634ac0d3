// The load-combination data: construction and copies, the rules in force,
// and the operations on the actions.
#include "loads/LKData.h"

#include <algorithm>
#include <map>
#include <set>

#include "loads/LoadsText.h"

namespace {

constexpr const char* kSection = "LKDlg";
constexpr const char* kNormNames[] = {"DIN 1055-100", "DIN 18800", "SIA 260:2003", "EC", "EC_NAD", "EC_NAF"};

// Category numbering of norms 0, 4, 5 into that of "EC" and back.
constexpr int kToEC[12] = {1, 3, 4, 5, 6, 7, 8, 11, 10, 12, 15, 16};
constexpr int kFromEC[17] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 8, 8, 7, 9, 11, 11, 10, 11};

bool UsesOtherNumbering(int norm) { return norm == 0 || norm == 4 || norm == 5; }

}  // namespace

void CLKData::LK_EinwType::MapCategoryToEC() {
  if ((indexGruppe == 1 || indexGruppe == 2) && indexKategorie >= 0 && indexKategorie < 12)
    indexKategorie = kToEC[indexKategorie];
}

void CLKData::LK_EinwType::MapCategoryFromEC() {
  if ((indexGruppe == 1 || indexGruppe == 2) && indexKategorie >= 0 && indexKategorie < 17)
    indexKategorie = kFromEC[indexKategorie];
}

CLKData::CLKData(CLoadsOwner* owner) : owner(owner), m_Api(&CurrentCombGenApi()) { session = m_Api->StartSession(); }

CLKData::CLKData(const CLKData& other) : m_Api(other.m_Api) {
  session = m_Api->StartSession();
  *this = other;
  if (other.initialised) SetNorm(lknorm);
}

CLKData& CLKData::operator=(const CLKData& other) {
  if (this == &other) return *this;
  extraVariableNames = other.extraVariableNames;
  extraVariableValues = other.extraVariableValues;
  owner = other.owner;
  lknorm = other.lknorm;
  modus = other.modus;
  version = other.version;
  showLoadCaseColumn = other.showLoadCaseColumn;
  showKledColumn = other.showKledColumn;
  showNotSplitColumn = other.showNotSplitColumn;
  showCategoryColumn = other.showCategoryColumn;
  mitAlternativLasten = other.mitAlternativLasten;
  mitAlternativGruppen = other.mitAlternativGruppen;
  maxAlternativeGroup = other.maxAlternativeGroup;
  allowGroupType5 = other.allowGroupType5;
  allowGroupType6 = other.allowGroupType6;
  generationLocked = other.generationLocked;
  showViewRulesButton = other.showViewRulesButton;
  combinationsEditable = other.combinationsEditable;
  writeGammaPsiProtocol = other.writeGammaPsiProtocol;
  writeRulesProtocol = other.writeRulesProtocol;
  showGammaInfCheck = other.showGammaInfCheck;
  nachweisMitGammaInf = other.nachweisMitGammaInf;
  checkFlags = other.checkFlags;
  noGammaPsi = other.noGammaPsi;
  readFactors = other.readFactors;
  gammaPsiFile = other.gammaPsiFile;
  rulesFile = other.rulesFile;
  schneeHoehe = other.schneeHoehe;
  psi2_kran = other.psi2_kran;
  GInfFactor = other.GInfFactor;
  factors = other.factors;
  loadCases = other.loadCases;
  actions = other.actions;
  results = other.results;
  return *this;
}

CLKData::~CLKData() { m_Api->CloseSession(session); }

void CLKData::SetModus(int m) {
  if (m < 1 || m > 3) {
    pile::loads::Message(pile::loads::Tr(kSection, "CLKData::SetModus unzulässiger Modus vorgegeben"));
    return;
  }
  modus = m;
}

void CLKData::SetNorm(int norm) {
  const int old = lknorm;
  lknorm = norm;
  if (UsesOtherNumbering(old) && norm == 3) {
    for (LK_EinwType& a : actions) a.MapCategoryToEC();
  } else if (old == 3 && UsesOtherNumbering(norm)) {
    for (LK_EinwType& a : actions) a.MapCategoryFromEC();
  }
  initialised = true;
  if (norm >= 0 && norm <= 5) m_Api->SetNorm(session, kNormNames[norm]);
}

void CLKData::ChangeNorm(int norm) {
  if (norm == lknorm) return;
  SetNorm(norm);
  if (norm == 3 || norm == 4)
    for (LK_EinwType& a : actions) a.indexKLED = GetDefaultKLED(a.indexGruppeHHHH, a.indexKategorie);
  results.clear();
}

bool CLKData::CreateDefaultActions() {
  if (modus != 1 && !actions.empty()) return false;
  for (const LK_LastfallType& lc : loadCases)
    if (lc.einw > 3) {
      pile::loads::Message(pile::loads::Tr(
          kSection, "vereinfachte Kombinationsregeln können nicht generiert werden, da EinwirkungsNr. > 3 vorhanden"));
      return false;
    }
  actions.assign(3, LK_EinwType{});
  actions[0].einw = 1;
  actions[1].einw = 2;
  actions[1].indexGruppe = actions[1].indexGruppeHHHH = 1;
  actions[1].indexKLED = 2;
  actions[2].einw = 3;
  actions[2].indexGruppe = actions[2].indexGruppeHHHH = 1;
  actions[2].indexKategorie = 6;
  actions[2].indexKLED = 3;
  actions[2].einwNichtAufteilen = true;
  SyncActionsWithLoadCases();
  return true;
}

void CLKData::SyncActionsWithLoadCases() {
  actionLoadCases.clear();
  // Action numbers outside 0..9999 (possible only from a damaged grid
  // entry) would size the list by themselves; they are left out.
  for (const LK_LastfallType& lc : loadCases) {
    if (lc.einw < 0 || lc.einw > kMaxNumber) continue;
    if (actionLoadCases.size() < static_cast<size_t>(lc.einw) + 1) actionLoadCases.resize(lc.einw + 1);
    std::string& text = actionLoadCases[lc.einw];
    if (!text.empty()) text += ", ";
    text += std::to_string(lc.lf) + " ";
  }
  std::map<int, size_t> first;
  for (size_t i = 0; i < actions.size(); ++i) first.emplace(actions[i].einw, i);
  for (size_t i = 1; i < actionLoadCases.size(); ++i) {
    const auto it = first.find(static_cast<int>(i));
    if (it != first.end()) {
      actions[it->second].lastfaelle = actionLoadCases[i];
    } else {
      LK_EinwType a;
      a.einw = static_cast<int>(i);
      a.lastfaelle = actionLoadCases[i];
      actions.push_back(a);
    }
  }
  if (showLoadCaseColumn) {
    std::set<int> used;
    for (const LK_LastfallType& lc : loadCases) used.insert(lc.einw);
    std::erase_if(actions, [&](const LK_EinwType& a) { return !used.contains(a.einw); });
  }
}

void CLKData::BuildGroupList(std::vector<std::string>& names) {
  names.clear();
  groupNumbers.clear();
  const int n = m_Api->GetNumOfLastGruppen(session);
  for (int i = 0; i < n; ++i) {
    std::string name = m_Api->GetLastGruppe(session, i);
    const int type = m_Api->GetLastGruppeType(session, i);
    if ((type == 2 && !mitAlternativLasten) || (type == 5 && !allowGroupType5) || (type == 6 && !allowGroupType6) ||
        (modus == 1 && (type == 2 || type == 3 || type == 4)) || name.empty())
      continue;
    names.push_back(std::move(name));
    groupNumbers.push_back(i);
  }
}

void CLKData::GetCategories(const std::string& groupName, std::vector<std::string>& names) {
  names.clear();
  m_Api->SetLastGruppe(session, groupName);
  const int n = m_Api->GetNumOfLastKat(session);
  for (int i = 0; i < n; ++i) names.push_back(m_Api->GetLastKat(session, i));
}

void CLKData::GetKLEDNames(std::vector<std::string>& names) {
  names = {"ständig", "lang", "mittel", "kurz", "sehr kurz"};
}

void CLKData::BuildActionTitles(std::vector<std::string>& titles) {
  titles.clear();
  std::vector<std::string> groups;
  BuildGroupList(groups);
  std::map<int, std::vector<std::string>> categories;  // per offered group, asked once
  for (const LK_EinwType& a : actions) {
    // An index outside the offered groups or the group's categories (a
    // damaged document) names nothing: the title stays empty.
    if (a.indexGruppe < 0 || a.indexGruppe >= static_cast<int>(groups.size())) {
      titles.emplace_back();
      continue;
    }
    const std::string& group = groups[a.indexGruppe];
    std::string title;
    if (a.indexKategorie == 0 || modus == 1) {
      title = fmt::format("{}: {}", a.einw, pile::loads::Tr(kSection, group.c_str()));
    } else {
      auto it = categories.find(a.indexGruppe);
      if (it == categories.end()) {
        it = categories.emplace(a.indexGruppe, std::vector<std::string>()).first;
        GetCategories(group, it->second);
      }
      if (a.indexKategorie > 0 && a.indexKategorie < static_cast<int>(it->second.size()))
        title = fmt::format("{}: {}, {}", a.einw, pile::loads::Tr(kSection, group.c_str()),
                            pile::loads::Tr(kSection, it->second[a.indexKategorie].c_str()));
    }
    titles.push_back(std::move(title));
  }
}

CLKData::LK_EinwType CLKData::GetAction(int einw) const {
  for (const LK_EinwType& a : actions)
    if (a.einw == einw) return a;
  return LK_EinwType{};
}

int CLKData::GetGroupListIndex(int groupNumber) const {
  if (groupNumber < 0) return -1;
  const auto it = std::find(groupNumbers.begin(), groupNumbers.end(), groupNumber);
  return it == groupNumbers.end() ? -1 : static_cast<int>(it - groupNumbers.begin());
}

int CLKData::GetGroupNumber(int listIndex) const {
  return listIndex >= 0 && listIndex < static_cast<int>(groupNumbers.size()) ? groupNumbers[listIndex] : -1;
}

void CLKData::ApplyGroupNumbers() {
  std::vector<std::string> names;
  BuildGroupList(names);
  for (LK_EinwType& a : actions)
    if (const int number = GetGroupNumber(a.indexGruppe); number >= 0) a.indexGruppeHHHH = number;
}

std::string CLKData::GetActionLoadCases(int einw) const {
  return einw > 0 && einw < static_cast<int>(actionLoadCases.size()) ? actionLoadCases[einw] : std::string();
}

int CLKData::GetDefaultKLED(int g, int c) {
  if (lknorm == 1 || c > m_Api->GetNumOfLastKat(session)) return 0;
  if (g == 0 || g == 4) return 0;
  if (g == 3) return 4;
  if (lknorm == 0 || lknorm == 2 || lknorm == 4 || lknorm == 5) {
    if (c == 2) return 1;
    if (c == 3 || c == 5 || c == 6 || c == 7) return 3;
    return 2;
  }
  if (lknorm == 3) return c == 8 || c == 11 ? 3 : 2;
  return 2;
}

bool CLKData::GetDefaultNotSplit(int c) {
  if (lknorm == 1 || c > m_Api->GetNumOfLastKat(session)) return false;
  if (lknorm == 3) return c == 8;
  if (lknorm == 0 || lknorm == 2 || lknorm == 4) return c == 6;
  return false;
}

bool CLKData::HasAccidentalAction() const {
  return std::any_of(actions.begin(), actions.end(),
                     [](const LK_EinwType& a) { return a.einw > 0 && a.indexGruppeHHHH == 3; });
}

bool CLKData::HasAlternativeAction() const {
  return std::any_of(actions.begin(), actions.end(),
                     [](const LK_EinwType& a) { return a.einw > 0 && a.indexGruppeHHHH == 2; });
}

bool CLKData::HasGroupIndex4Action() const {
  return std::any_of(actions.begin(), actions.end(),
                     [](const LK_EinwType& a) { return a.einw > 0 && a.indexGruppeHHHH >= 0 && a.indexGruppe == 4; });
}

bool CLKData::CheckActions() {
  std::set<int> seen;
  for (const LK_EinwType& a : actions) {
    if (a.einw <= 0) continue;
    if (!seen.insert(a.einw).second) {
      pile::loads::Message(pile::loads::Fmt(kSection, "Einwirkung %d ist mehrfach definiert worden", a.einw));
      return false;
    }
  }
  return true;
}
