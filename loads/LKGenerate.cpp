// The load-combination data over the generator: the factor set of the
// norm, the generation of the combinations and the two protocols.
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

#include "loads/LKData.h"
#include "loads/LoadsText.h"
#include "platform/base/TempFolder.h"
#include "platform/process/Process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "LKDlg";

// Which check flag switches each check on, by the column of the norm:
// norms 0, 4, 5; norm 1; norm 2; norm 3. -1: not passed; -2: check 1's
// rule, (f1 and an accidental action) or f2.
constexpr int A = -2, N = -1;
constexpr int kCheckTable[4][16] = {
    {0, A, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15},
    {0, A, 3, 14, 14, 15, N, N, N, N, N, N, N, N, N, N},
    {0, A, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15, N},
    {0, A, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 14, 15, N},
};

int CheckColumn(int norm) {
  switch (norm) {
    case 0:
    case 4:
    case 5:
      return 0;
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    default:
      return -1;
  }
}

// The file the protocol of that name goes to: its name only, in the
// program's own folder (so that no file of the user is ever overwritten).
fs::path ProtocolFile(const pile::TempFolder& folder, const std::string& name, const char* fallback) {
  fs::path file = fs::path(name).filename();
  if (file.empty() || file == "." || file == "..") file = fallback;
  return folder.Path() / file;
}

}  // namespace

void CLKData::ReloadFactors() {
  factors.rows.clear();
  SetNorm(lknorm);
  m_Api->SetVariable(session, "GInfFactor", GInfFactor);

  const int groups = m_Api->GetNumOfLastGruppen(session);
  int group = -1;
  for (int i = 0; i < groups && group < 0; ++i)
    if (m_Api->GetLastGruppeType(session, i) == 1) group = i;
  // A norm without a variable group that carries psi has no rows.
  if (group >= 0) {
    m_Api->SetLastGruppe(session, m_Api->GetLastGruppe(session, group));
    const int n = m_Api->GetNumOfLastKat(session);
    for (int k = 0; k < n; ++k) {
      std::array<double, 3> psi{};
      m_Api->GetPsi(session, group, k, psi);
      factors.rows.push_back({m_Api->GetLastKat(session, k), psi[0], psi[1], psi[2], 0.0});
    }
  }

  LK_SicherheitsbeiwerteType& f = factors;
  std::array<double, 2> out{};
  const auto gamma = [&](int kind, int check) {
    out = {0.0, 0.0};
    m_Api->GetGamma(session, kind, check, out);
  };
  gamma(0, 0);
  f.gamma_g_guenstig = out[0];
  f.gamma_g_unguenstig = out[1];
  gamma(1, 0);
  f.gamma_q_guenstig = out[0];
  f.gamma_q_unguenstig = out[1];
  gamma(0, 6);
  f.gamma_g_inf = out[0];
  f.gamma_g_sup = out[1];
  gamma(3, 1);
  f.gamma_a = out[0];
  double* stb[3] = {&f.gamma_g_stb1, &f.gamma_g_stb2, &f.gamma_g_stb3};
  double* dst[3] = {&f.gamma_g_dst1, &f.gamma_g_dst2, &f.gamma_g_dst3};
  double* qdst[3] = {&f.gamma_q_dst1, &f.gamma_q_dst2, &f.gamma_q_dst3};
  double* g[3] = {&f.gamma_g_1, &f.gamma_g_2, &f.gamma_g_3};
  double* q[3] = {&f.gamma_q_1, &f.gamma_q_2, &f.gamma_q_3};
  for (int s = 0; s < 3; ++s) {
    gamma(0, 6 + s);
    *stb[s] = out[0];
    *dst[s] = out[1];
  }
  for (int s = 0; s < 3; ++s) {
    gamma(1, 6 + s);
    *qdst[s] = out[1];
  }
  for (int s = 0; s < 3; ++s) {
    gamma(0, 9 + s);
    *g[s] = out[1];
  }
  for (int s = 0; s < 3; ++s) {
    gamma(1, 9 + s);
    *q[s] = out[1];
  }
  f.gamma_e0g_1 = 1.2;
  f.gamma_e0g_2 = 1.1;
  f.gamma_e0g_3 = 1.0;
}

void CLKData::PassSiteVariables() {
  if (lknorm == 2) m_Api->SetVariable(session, "h", std::max(schneeHoehe, 1.0));
  if (lknorm >= 3 && lknorm <= 5) m_Api->SetVariable(session, "psi2_kran", psi2_kran);
}

// Mode 3: the position's load cases, each with its action.
bool CLKData::GenerateMode3(int& passed, bool& accidental) {
  const int groups = m_Api->GetNumOfLastGruppen(session);
  for (const LK_LastfallType& lc : loadCases)
    if (lc.einw != 0) {
      m_Api->SetLastfall(session, lc.lf, lc.einw);
      ++passed;
    }
  bool anyAction = false;
  for (LK_EinwType& a : actions) {
    if (a.einw <= 0 || a.indexGruppeHHHH < 0) continue;
    anyAction = true;
    const int flag = a.indexGruppeHHHH == 0 ? (nachweisMitGammaInf ? 1 : 0) : 1;
    if (groups > 0 && a.indexGruppeHHHH > groups - 1) a.indexGruppeHHHH = 0;
    m_Api->SetLastGruppe(session, m_Api->GetLastGruppe(session, a.indexGruppeHHHH));
    const int categories = m_Api->GetNumOfLastKat(session);
    // A category outside the group's list becomes the first one, in the
    // action as well, so that what is stored is what was combined.
    if (categories > 0 && (a.indexKategorie < 0 || a.indexKategorie >= categories)) a.indexKategorie = 0;
    m_Api->DefEinw(session, a.einw, a.indexGruppeHHHH, a.indexKategorie, flag);
    a.lastfallMax = a.lastfallMin = 0;
    // An index outside the offered groups keeps its group number.
    if (a.indexGruppe >= 0 && a.indexGruppe < static_cast<int>(groupNumbers.size()))
      a.indexGruppeHHHH = groupNumbers[a.indexGruppe];
    if (a.indexGruppeHHHH == 3) accidental = true;
  }
  return anyAction;
}

// Modes 1 and 2: load cases derived from the actions, "(max Q)" and
// "(min Q)" for a variable action, "(G)" for a permanent one.
bool CLKData::GenerateDerived(std::vector<std::string>& names, bool& accidental) {
  std::vector<int> actionOf;
  std::vector<LK_EinwType*> passed;
  for (LK_EinwType& a : actions) {
    if (a.einw < 1 || a.indexGruppeHHHH < 0) continue;
    a.lastfallMax = static_cast<int>(names.size()) + 1;
    if (a.indexGruppe != 0) {
      names.push_back("(max " + a.lastfaelle + ")");
      names.push_back("(min " + a.lastfaelle + ")");
      actionOf.insert(actionOf.end(), 2, a.einw);
      a.lastfallMin = static_cast<int>(names.size());
    } else {
      names.push_back("(" + a.lastfaelle + ")");
      actionOf.push_back(a.einw);
      a.lastfallMin = 0;
    }
    if (a.indexGruppe >= 0 && a.indexGruppe < static_cast<int>(groupNumbers.size()))
      a.indexGruppeHHHH = groupNumbers[a.indexGruppe];
    passed.push_back(&a);
  }
  for (size_t k = 0; k < actionOf.size(); ++k) m_Api->SetLastfall(session, static_cast<int>(k) + 1, actionOf[k]);
  for (LK_EinwType* a : passed) {
    const int g = a->indexGruppeHHHH;
    // Every action goes in under its own number (also a permanent one).
    if (g == 0) {
      m_Api->DefEinw(session, a->einw, 0, 0, nachweisMitGammaInf ? 1 : 0);
    } else if (g == 1 || g == 2 || g == 3) {
      const int group = g == 3 ? 3 : 2;
      m_Api->SetLastGruppe(session, m_Api->GetLastGruppe(session, group));
      const int categories = m_Api->GetNumOfLastKat(session);
      const int category =
          categories > 0 && (a->indexKategorie < 0 || a->indexKategorie >= categories) ? 0 : a->indexKategorie;
      m_Api->DefEinw(session, a->einw, group, category, 0);
      if (g == 3) accidental = true;
    }
  }
  return !passed.empty();
}

int CLKData::CheckSwitch(int check, bool accidental) const {
  const int column = CheckColumn(lknorm);
  if (column < 0) return -1;
  const int f = kCheckTable[column][check];
  if (f == A) return (checkFlags[1] && accidental) || checkFlags[2] ? 1 : 0;
  return f < 0 ? -1 : (checkFlags[f] ? 1 : 0);
}

bool CLKData::Generate() {
  if (generationLocked) return false;
  // Whatever returns false below leaves no combinations of an earlier run
  // standing as if they were current.
  const auto fail = [this] {
    results.clear();
    return false;
  };
  std::vector<std::string> scratch;
  BuildGroupList(scratch);
  bool accidental = false;
  m_Api->ClearLFEW(session);
  m_Api->SetNoGammaPsi(session, noGammaPsi ? 1 : 0);

  std::vector<std::string> names;  // modes 1 and 2: derived load case k is names[k - 1]
  int passed = 0;
  bool anyAction;
  if (modus == 3) {
    anyAction = GenerateMode3(passed, accidental);
  } else {
    anyAction = GenerateDerived(names, accidental);
    passed = static_cast<int>(names.size());
  }
  if (passed == 0) return fail();
  if (!anyAction) {
    pile::loads::Message(pile::loads::Tr(kSection, "Es ist keine Einwirkung definiert worden"));
    return fail();
  }
  std::set<int> seen;
  for (const LK_EinwType& a : actions)
    if (a.einw > 0 && !seen.insert(a.einw).second) {
      pile::loads::Message(pile::loads::Fmt(kSection, "Einwirkung %d ist mehrfach definiert worden", a.einw));
      return fail();
    }

  for (size_t i = 0; i < extraVariableNames.size() && i < extraVariableValues.size(); ++i)
    m_Api->SetVariable(session, extraVariableNames[i], extraVariableValues[i]);
  PassSiteVariables();
  m_Api->SetVariable(session, "GInfFactor", GInfFactor);

  for (int check = 0; check < 16; ++check) {
    const int on = CheckSwitch(check, accidental);
    if (on >= 0) m_Api->EnableNachweis(session, check, on);
  }

  m_Api->Calc(session);
  const std::string why = m_Api->GetMessage(session);
  if (!why.empty()) {
    pile::loads::Message(why);
    return fail();
  }

  results.clear();
  const int n = m_Api->GetNumOfKombi(session);
  results.reserve(std::max(n, 0));
  for (int i = 0; i < n; ++i) {
    LK_ResultType r;
    r.art = m_Api->GetKombiTypStr(session, i);
    r.regel = m_Api->GetKombiStr(session, i);
    if (readFactors) {
      r.factors.assign(std::max(m_Api->GetNumOfFaktoren(session), 0), 0.0);
      m_Api->GetKombi(session, i, r.factors);
    }
    results.push_back(std::move(r));
  }

  // The rules as shown: in modes 1 and 2 every "(k)" becomes the name of
  // derived load case k, in one pass, so a name that itself reads "(3)"
  // is never replaced again.
  for (LK_ResultType& r : results) {
    if (names.empty()) {
      r.regelUser = r.regel;
      continue;
    }
    std::string out;
    const std::string& in = r.regel;
    size_t i = 0;
    while (i < in.size()) {
      if (in[i] == '(') {
        size_t j = i + 1;
        int k = 0;
        while (j < in.size() && in[j] >= '0' && in[j] <= '9' && k <= static_cast<int>(names.size()))
          k = k * 10 + (in[j++] - '0');
        if (j > i + 1 && j < in.size() && in[j] == ')' && k >= 1 && k <= static_cast<int>(names.size())) {
          out += names[k - 1];
          i = j + 1;
          continue;
        }
      }
      out += in[i++];
    }
    r.regelUser = std::move(out);
  }
  return true;
}

std::string CLKData::WriteProtocols() {
  if (!initialised || !owner) return {};
  const TD_HANDLE root = TREEDOC_GetRootElement(owner->GetLoadsDocument());
  if (!root) return {};
  const pile::TempFolder folder;
  std::string missing;
  const auto store = [&](int gammaPsi, int rules, const fs::path& file, const char* attr) {
    TD_HANDLE rtfFiles = TREEDOC_FindFirstChild(root, "rtfFiles");
    if (!rtfFiles) rtfFiles = TREEDOC_AddChildElement(root, "rtfFiles");
    errno = 0;
    const bool written = folder.Valid() && m_Api->Protokoll(session, gammaPsi, rules, file.string()) == 1 &&
                         TREEDOC_StoreFileInAttr(rtfFiles, attr, file.c_str(), 1) == 1;
    const int error = folder.Valid() ? errno : folder.ErrorCode();
    if (!written) {
      // No protocol of an earlier run may stand in for this one.
      TREEDOC_DeleteAttr(rtfFiles, attr);
      pile::loads::LogLine(fmt::format("Lastüberlagerung: Protokoll \"{}\" nicht geschrieben", attr));
      if (missing.empty())
        missing = error == 0 ? "ein Protokoll der Lastüberlagerung wurde nicht geschrieben"
                             : fmt::format("ein Protokoll der Lastüberlagerung kann im temporären Ordner {} nicht "
                                           "angelegt werden: {}",
                                           folder.Base().string(), pile::process::ErrorText(error));
    }
    std::error_code ec;
    fs::remove(file, ec);
  };
  if (writeGammaPsiProtocol)
    store(1, 0, ProtocolFile(folder, gammaPsiFile, "COMBGEN_GammaPsi.rtf"), "lastueberlagerung_gammaPsi");
  if (writeRulesProtocol) {
    if (combinationsEditable) {
      m_Api->SetNumOfKombi(session, static_cast<int>(results.size()));
      for (size_t i = 0; i < results.size(); ++i) {
        m_Api->SetKombiStr(session, static_cast<int>(i), results[i].regel);
        m_Api->SetKombiTypStr(session, static_cast<int>(i), results[i].art);
      }
    }
    store(0, 1, ProtocolFile(folder, rulesFile, "COMBGEN_KombRegeln.rtf"), "lastueberlagerung_kombRegeln");
  }
  return missing;
}
