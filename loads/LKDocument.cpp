// The element "lastUeberlagerung" of the position document: writing it
// from the load-combination data and reading it back, with the conversion
// of documents of version 0 and the checks a damaged document needs.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "loads/DocValues.h"
#include "loads/LKData.h"
#include "loads/LoadsText.h"

namespace {

using pile::loads::ReadDouble;
using pile::loads::ReadFlag;
using pile::loads::ReadInt;
using pile::loads::ReadString;

// The writer, both readers and the factor set all look the element up by this name, so they keep
// meeting at the same place in the document.
constexpr const char* kElement = "lastUeberlagerung";
constexpr const char* kSection = "LKDlg";

using Factors = CLKData::LK_SicherheitsbeiwerteType;

// The 25 factors by their attribute names, in their order.
constexpr std::pair<const char*, double Factors::*> kFactorNames[] = {
    {"gamma_g_guenstig", &Factors::gamma_g_guenstig},
    {"gamma_g_unguenstig", &Factors::gamma_g_unguenstig},
    {"gamma_q_guenstig", &Factors::gamma_q_guenstig},
    {"gamma_q_unguenstig", &Factors::gamma_q_unguenstig},
    {"gamma_g_sup", &Factors::gamma_g_sup},
    {"gamma_g_inf", &Factors::gamma_g_inf},
    {"gamma_a", &Factors::gamma_a},
    {"gamma_g_stb1", &Factors::gamma_g_stb1},
    {"gamma_g_stb2", &Factors::gamma_g_stb2},
    {"gamma_g_stb3", &Factors::gamma_g_stb3},
    {"gamma_g_dst1", &Factors::gamma_g_dst1},
    {"gamma_g_dst2", &Factors::gamma_g_dst2},
    {"gamma_g_dst3", &Factors::gamma_g_dst3},
    {"gamma_q_dst1", &Factors::gamma_q_dst1},
    {"gamma_q_dst2", &Factors::gamma_q_dst2},
    {"gamma_q_dst3", &Factors::gamma_q_dst3},
    {"gamma_g_1", &Factors::gamma_g_1},
    {"gamma_g_2", &Factors::gamma_g_2},
    {"gamma_g_3", &Factors::gamma_g_3},
    {"gamma_q_1", &Factors::gamma_q_1},
    {"gamma_q_2", &Factors::gamma_q_2},
    {"gamma_q_3", &Factors::gamma_q_3},
    {"gamma_e0g_1", &Factors::gamma_e0g_1},
    {"gamma_e0g_2", &Factors::gamma_e0g_2},
    {"gamma_e0g_3", &Factors::gamma_e0g_3},
};

// The limits in the text are literal; they have to follow kMaxNumber if that ever changes.
std::string OutOfRange(int number) {
  return pile::loads::Fmt(kSection, "Einwirkung %d: Nummer außerhalb 1..9999", number);
}

// Group numbers of version 0 in those of today.
int ConvertGroup(int g) {
  // Ranges collapse here: 1..5 become 1, 6..12 become 2, 13 becomes 3, 14 becomes 4, and higher
  // numbers pass through. Old group 7 thus gives 2. The mapping must run only once per action,
  // since a number already converted would change again (3 would become 1).
  if (g <= 0) return 0;
  if (g <= 5) return 1;
  if (g <= 12) return 2;
  if (g == 13) return 3;
  if (g == 14) return 4;
  return g;
}

// Categories 1, 2, 3 become 0, 1, 2 and 4..9 become 6..11, so 5 gives 7. Anything outside 1..9 is
// returned unchanged; entry 0 of the table only fills the place before c = 1. Like the groups, a
// category must not be converted twice.
int ConvertCategory(int c) {
  static constexpr int kTable[10] = {0, 0, 1, 2, 6, 7, 8, 9, 10, 11};  // by c, from 1
  return c >= 1 && c <= 9 ? kTable[c] : c;
}

// Reads the attributes without judging them: the callers refuse numbers above kMaxNumber and then
// apply ClearPermanent. The field "spare" is not stored and keeps its 0.
CLKData::LK_EinwType ReadAction(TD_HANDLE e) {
  CLKData::LK_EinwType a;
  a.einw = ReadInt(e, "einw", 0);
  a.title = ReadString(e, "title");
  a.lastfaelle = ReadString(e, "lastfaelle");
  a.indexGruppe = ReadInt(e, "indexGruppe", 0);
  a.indexGruppeHHHH = ReadInt(e, "indexGruppeHHHH", 0);
  a.indexKategorie = ReadInt(e, "indexKategorie", 0);
  a.indexKLED = ReadInt(e, "indexKLED", 0);
  a.einwNichtAufteilen = ReadFlag(e, "einwNichtAufteilen", false);
  a.lastfallMax = ReadInt(e, "lastfallMax", 0);
  a.lastfallMin = ReadInt(e, "lastfallMin", 0);
  a.alternativgruppe = ReadInt(e, "alternativgruppe", 0);
  a.desc = ReadString(e, "desc");
  a.readonly = ReadFlag(e, "readonly", false);
  a.maxmin = ReadInt(e, "maxmin", 0);
  a.indexLuda = ReadInt(e, "indexLuda", 0);
  // A missing group number reads as 0, which would mean permanent. Taking over a positive list
  // index instead, for example 2, keeps ClearPermanent from wiping the category of such an action.
  if (a.indexGruppeHHHH == 0 && a.indexGruppe > 0) a.indexGruppeHHHH = a.indexGruppe;
  return a;
}

// A permanent action has no category, duration class, split or alternative.
void ClearPermanent(CLKData::LK_EinwType& a) {
  // The group number decides, not the list index, so this has to run after the fallback in
  // ReadAction and after any conversion of the group number.
  if (a.indexGruppeHHHH != 0) return;
  a.alternativgruppe = 0;
  a.einwNichtAufteilen = false;
  a.indexKLED = 0;
  a.indexKategorie = 0;
}

}  // namespace

// Rows are appended to whatever the element already holds. CLKData::WriteData deletes the old
// element first, so the rows do not pile up from one save to the next.
void CLKData::LK_SicherheitsbeiwerteType::WriteData(TD_HANDLE parent) const {
  TD_HANDLE lk = TREEDOC_FindFirstChild(parent, kElement);
  if (!lk) lk = TREEDOC_AddChildElement(parent, kElement);
  TD_HANDLE sb = TREEDOC_FindFirstChild(lk, "sicherheitsbeiwerte");
  if (!sb) sb = TREEDOC_AddChildElement(lk, "sicherheitsbeiwerte");
  if (!sb) return;
  for (const LK_KombinatationsbeiwerteType& r : rows) {
    const TD_HANDLE k = TREEDOC_AddChildElement(sb, "kombinationsbeiwerte");
    TREEDOC_SetString(k, "name", r.name.c_str());
    TREEDOC_SetDouble(k, "psi0", r.psi0);
    TREEDOC_SetDouble(k, "psi1", r.psi1);
    TREEDOC_SetDouble(k, "psi2", r.psi2);
  }
  // Writer and reader walk the same table, so a new factor needs one entry there to be both stored
  // and read.
  for (const auto& [name, member] : kFactorNames) TREEDOC_SetDouble(sb, name, this->*member);
}

void CLKData::LK_SicherheitsbeiwerteType::ReadData(TD_HANDLE parent) {
  const TD_HANDLE sb = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(parent, kElement), "sicherheitsbeiwerte");
  if (!sb) return;
  rows.clear();
  for (TD_HANDLE k = TREEDOC_FindFirstChild(sb, "kombinationsbeiwerte"); k;
       k = TREEDOC_FindNextChild(k, "kombinationsbeiwerte"))
    rows.push_back({ReadString(k, "name"), ReadDouble(k, "psi0", 0.0), ReadDouble(k, "psi1", 0.0),
                    ReadDouble(k, "psi2", 0.0), 0.0});
  // A factor whose attribute is missing becomes 0; it does not keep its earlier value.
  for (const auto& [name, member] : kFactorNames) this->*member = ReadDouble(sb, name, 0.0);
}

// Saving also changes the object: titles and descriptions are rebuilt, alternative groups below 1
// become 0 and the factor set is fetched anew. Without an initialised session nothing is touched,
// and an element already in the document stays as it was.
void CLKData::WriteData(TD_HANDLE parent) {
  if (!parent || !initialised) return;
  // Removing every old element first means that lists, rows and results are not doubled. Load
  // cases read from this parent still hold handles into what is deleted here, so "element" must
  // not be used afterwards.
  TREEDOC_DeleteAllElements(parent, kElement);
  const TD_HANDLE lk = TREEDOC_AddChildElement(parent, kElement);
  TREEDOC_SetInt(lk, "modus", modus);
  TREEDOC_SetInt(lk, "lknorm", lknorm);
  // The constant is written, not the member "version", because the actions were already converted
  // on reading. A stored 0 would send them through the conversion again at the next reading.
  TREEDOC_SetInt(lk, "version", 2);
  TREEDOC_SetInt(lk, "nachweisMitGammaInf", nachweisMitGammaInf ? 1 : 0);
  TREEDOC_SetInt(lk, "mitAlternativLasten", mitAlternativLasten ? 1 : 0);
  TREEDOC_SetInt(lk, "mitAlternativGruppen", mitAlternativGruppen ? 1 : 0);
  TREEDOC_SetDouble(lk, "schneeHoehe", schneeHoehe);
  TREEDOC_SetDouble(lk, "psi2_kran", psi2_kran);
  TREEDOC_SetDouble(lk, "GInfFactor", GInfFactor);

  // For norm 2 the session gets a snow height of at least 1.0: a schneeHoehe of 0 is passed as
  // 1.0, while the document keeps the 0 written above.
  PassSiteVariables();
  std::vector<std::string> titles;
  BuildActionTitles(titles);
  // Relies on BuildActionTitles returning one title per action, in the order of the actions.
  for (size_t i = 0; i < actions.size(); ++i) actions[i].title = titles[i];
  // Replaces the factor set by what the session reports for the norm, so values changed by hand in
  // "factors" are not what gets stored. The set then goes into the element created above, which is
  // the only one of its name below the parent.
  ReloadFactors();
  factors.WriteData(parent);

  // The description: the category, else the kind of the group.
  std::vector<std::string> groups;
  BuildGroupList(groups);
  std::vector<std::vector<std::string>> categories(groups.size());
  // Kept apart from the lists themselves, because a group may have no categories; an empty list
  // alone would not show that it was already asked for.
  std::vector<bool> asked(groups.size(), false);
  for (LK_EinwType& a : actions) {
    std::string text;
    // Mode 1 never names a category. The list index selects the group here, whereas the fallback
    // text below goes by the group number.
    if (a.indexKategorie >= 0 && modus != 1 && a.indexGruppe >= 0 && a.indexGruppe < static_cast<int>(groups.size())) {
      if (!asked[a.indexGruppe]) {
        GetCategories(groups[a.indexGruppe], categories[a.indexGruppe]);
        asked[a.indexGruppe] = true;
      }
      const auto& list = categories[a.indexGruppe];
      if (a.indexKategorie < static_cast<int>(list.size())) text = list[a.indexKategorie];
    }
    if (text.empty()) {
      switch (a.indexGruppeHHHH) {
        case 0:
        case 4:
          text = "ständig";
          break;
        case 1:
        case 2:
          text = "veränderlich";
          break;
        case 3:
          text = "außergewöhnlich";
          break;
        default:
          break;
      }
    }
    // Action 3 of group number 1 without a category name reads "3: veränderlich"; with a group
    // number above 4 only "3" remains.
    a.desc = text.empty() ? fmt::format("{}", a.einw) : fmt::format("{}: {}", a.einw, text);
  }

  // Same condition as in the loop below, so that no empty "lastfaelle" element is created. A load
  // case without an action is not stored, and reading the document back does not return it.
  const bool anyCase = std::any_of(loadCases.begin(), loadCases.end(),
                                   [](const LK_LastfallType& lc) { return lc.lf > 0 && lc.einw > 0; });
  if (anyCase) {
    const TD_HANDLE list = TREEDOC_AddChildElement(lk, "lastfaelle");
    for (const LK_LastfallType& lc : loadCases) {
      if (lc.lf <= 0 || lc.einw <= 0) continue;
      const TD_HANDLE e = TREEDOC_AddChildElement(list, "lastfall");
      TREEDOC_SetInt(e, "lf", lc.lf);
      TREEDOC_SetInt(e, "einw", lc.einw);
    }
  }
  if (!actions.empty()) {
    const TD_HANDLE list = TREEDOC_AddChildElement(lk, "einwirkungen");
    for (LK_EinwType& a : actions) {
      if (a.einw <= 0) continue;
      if (a.alternativgruppe < 1) a.alternativgruppe = 0;
      const TD_HANDLE e = TREEDOC_AddChildElement(list, "einwirkung");
      TREEDOC_SetInt(e, "einw", a.einw);
      TREEDOC_SetString(e, "title", a.title.c_str());
      TREEDOC_SetString(e, "lastfaelle", a.lastfaelle.c_str());
      TREEDOC_SetInt(e, "indexGruppe", a.indexGruppe);
      TREEDOC_SetInt(e, "indexGruppeHHHH", a.indexGruppeHHHH);
      TREEDOC_SetInt(e, "indexKategorie", a.indexKategorie);
      TREEDOC_SetInt(e, "indexKLED", a.indexKLED);
      TREEDOC_SetInt(e, "einwNichtAufteilen", a.einwNichtAufteilen ? 1 : 0);
      TREEDOC_SetInt(e, "lastfallMax", a.lastfallMax);
      TREEDOC_SetInt(e, "lastfallMin", a.lastfallMin);
      TREEDOC_SetInt(e, "alternativgruppe", a.alternativgruppe);
      TREEDOC_SetString(e, "desc", a.desc.c_str());
      TREEDOC_SetInt(e, "readonly", a.readonly ? 1 : 0);
      TREEDOC_SetInt(e, "maxmin", a.maxmin);
      TREEDOC_SetInt(e, "indexLuda", a.indexLuda);
    }
  }
  if (!results.empty()) {
    const TD_HANDLE list = TREEDOC_AddChildElement(lk, "results");
    for (const LK_ResultType& r : results) {
      const TD_HANDLE e = TREEDOC_AddChildElement(list, "result");
      TREEDOC_SetString(e, "art", r.art.c_str());
      TREEDOC_SetString(e, "regel", r.regel.c_str());
      TREEDOC_SetString(e, "regelUser", r.regelUser.c_str());
      // The factors of a combination are not stored at all, so they are empty after reading.
      if (!r.desc.empty()) TREEDOC_SetString(e, "desc", r.desc.c_str());
    }
  }
}

// Norm and mode are assigned directly instead of through SetNorm, which would convert categories
// between numberings; the stored categories already belong to the stored norm. Without the element
// only the norm changes, to 1.
void CLKData::ReadData(TD_HANDLE parent) {
  if (!parent) return;
  lknorm = 1;
  const TD_HANDLE lk = TREEDOC_FindFirstChild(parent, kElement);
  if (!lk) return;

  const int m = ReadInt(lk, "modus", 3);
  modus = m >= 1 && m <= 3 ? m : 3;
  const int norm = ReadInt(lk, "lknorm", 0);
  // An invalid or missing norm becomes 0, so a stored 7 gives 0, unlike the 1 used when the whole
  // element is missing.
  lknorm = norm >= 0 && norm <= 5 ? norm : 0;
  version = ReadInt(lk, "version", 0);
  nachweisMitGammaInf = ReadFlag(lk, "nachweisMitGammaInf", true);
  // This flag and the next keep their present value when the attribute is missing. Both version
  // and this flag must be known before the actions are read, as the conversion depends on them.
  mitAlternativLasten = ReadFlag(lk, "mitAlternativLasten", mitAlternativLasten);
  mitAlternativGruppen = ReadFlag(lk, "mitAlternativGruppen", mitAlternativGruppen);
  schneeHoehe = ReadDouble(lk, "schneeHoehe", 0.0);
  psi2_kran = kPsi2Kran;  // written, never read back
  GInfFactor = ReadDouble(lk, "GInfFactor", 1.0);

  factors.ReadData(parent);

  // Refusals are collected over both lists and shown together after the loops.
  std::vector<std::string> refused;
  loadCases.clear();
  for (TD_HANDLE e = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(lk, "lastfaelle"), "lastfall"); e;
       e = TREEDOC_FindNextChild(e, "lastfall")) {
    const LK_LastfallType lc{ReadInt(e, "lf", 0), ReadInt(e, "einw", 0), e};
    // Only the upper limit applies to the action number: load case 12 with action 0 is kept as
    // unassigned, while load case 0 or action 10000 is refused.
    if (lc.einw > kMaxNumber) {
      refused.push_back(OutOfRange(lc.einw));
    } else if (lc.lf < 1 || lc.lf > kMaxNumber) {
      refused.push_back(pile::loads::Fmt(kSection, "Lastfall %d: Nummer außerhalb 1..9999", lc.lf));
    } else {
      loadCases.push_back(lc);
    }
  }

  actions.clear();
  for (TD_HANDLE e = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(lk, "einwirkungen"), "einwirkung"); e;
       e = TREEDOC_FindNextChild(e, "einwirkung")) {
    LK_EinwType a = ReadAction(e);
    if (a.einw > kMaxNumber) {
      refused.push_back(OutOfRange(a.einw));
      continue;
    }
    // A document without a version attribute counts as version 0 and is converted as well.
    if (version < 1) {
      const int g = ConvertGroup(a.indexGruppeHHHH);
      a.indexGruppeHHHH = g;
      // With alternative loads, list index and group number coincide. Otherwise the offered list
      // has no place for group 2 and the later ones move up by one: old group 13 becomes number 3
      // with index 2.
      if (mitAlternativLasten) {
        a.indexGruppe = g;
      } else if (g == 0 || g == 1) {
        a.indexGruppe = g;
      } else if (g == 3) {
        a.indexGruppe = 2;
      } else if (g == 4) {
        a.indexGruppe = 3;
      } else if (g == 2) {
        // No offered group fits an alternative action here: the message
        // says so, and group number and list index stay as they are.
        pile::loads::Message(
            "Beim Konvertieren der Einwirkungen ist ein Fehler mit einer alternativen Einwirkung aufgetreten");
      }
      // Under norm 1 the old category is dropped in favour of the first one; the other norms
      // translate it by the table.
      a.indexKategorie = lknorm == 1 ? 0 : ConvertCategory(a.indexKategorie);
      if (a.indexGruppeHHHH == 4) a.indexKategorie = 0;
    }
    ClearPermanent(a);
    actions.push_back(std::move(a));
  }
  pile::loads::Messages(refused);
  // Also reached when every stored action was refused. Mode, norm and load cases are already set
  // by then.
  if (actions.empty()) CreateDefaultActions();

  results.clear();
  for (TD_HANDLE e = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(lk, "results"), "result"); e;
       e = TREEDOC_FindNextChild(e, "result"))
    results.push_back(
        {ReadString(e, "art"), ReadString(e, "regel"), ReadString(e, "regelUser"), ReadString(e, "desc"), {}});
}

// Static, so it needs no session and changes no CLKData. Unlike ReadData, it skips numbers above
// kMaxNumber without a message and adds no default actions; the list is simply empty when nothing
// is found.
void CLKData::ReadActions(TD_HANDLE parent, std::vector<LK_EinwType>& list) {
  list.clear();
  const TD_HANDLE lk = TREEDOC_FindFirstChild(parent, kElement);
  for (TD_HANDLE e = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(lk, "einwirkungen"), "einwirkung"); e;
       e = TREEDOC_FindNextChild(e, "einwirkung")) {
    LK_EinwType a = ReadAction(e);
    if (a.einw > kMaxNumber) continue;
    ClearPermanent(a);
    list.push_back(std::move(a));
  }
}
