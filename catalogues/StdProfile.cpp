// The steel-section catalogue and the table of open profile databases. No
// profile database is connected yet, so the catalogue holds no series.
#include "StdProfile.h"

CStdProfile::CStdProfile() = default;

CStdProfile::~CStdProfile() = default;

const CStdProfile::CProfileData* CStdProfile::Profile(int seriesIndex, int profileIndex) const {
  if (seriesIndex < 0 || static_cast<std::size_t>(seriesIndex) >= m_Series.size()) return nullptr;
  const auto& series = m_Series[static_cast<std::size_t>(seriesIndex)];
  if (profileIndex < 0 || static_cast<std::size_t>(profileIndex) >= series.size()) return nullptr;
  return series[static_cast<std::size_t>(profileIndex)].get();
}

void CStdProfile::FindProfile(const std::string&, const std::string&, int* seriesIndex, int* profileIndex) {
  if (seriesIndex) *seriesIndex = -1;
  if (profileIndex) *profileIndex = -1;
}

int CStdProfile::GetProfileType(int seriesIndex, int profileIndex, std::string* databasePath) {
  const CProfileData* profile = Profile(seriesIndex, profileIndex);
  if (!profile) return -1;
  if (databasePath) databasePath->clear();
  return profile->m_nType;
}

void CStdProfile::WriteProfileAttributes(int seriesIndex, int profileIndex, TD_HANDLE element) {
  // The attributes come with the profile databases; until then no index is
  // in range and nothing is written.
  if (!Profile(seriesIndex, profileIndex) || !element) return;
}

void CStdProfile::GetProfileValues(int seriesIndex, int profileIndex, GqsValues* gqs, SqsValues* sqs,
                                   std::vector<CProfileData::SBlechRadien>* radii) {
  const CProfileData* profile = Profile(seriesIndex, profileIndex);
  if (!profile) return;
  if (gqs && profile->m_pGqs) *gqs = *profile->m_pGqs;
  if (sqs && profile->m_pSqs) *sqs = *profile->m_pSqs;
  if (radii) radii->insert(radii->end(), profile->m_Radii.begin(), profile->m_Radii.end());
}

void CStdProfile::GetContour(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y,
                             int) {
  x.clear();
  y.clear();
  const CProfileData* profile = Profile(seriesIndex, profileIndex);
  if (!profile) return;
  x = profile->m_ContourX;
  y = profile->m_ContourY;
}

int CStdProfile::CreateSectionByIndex(int, int, int, int) { return -1; }

void CStdProfile::DeleteSection(int) {}

CStdProfile& g_StdProfile() {
  static CStdProfile catalogue;
  return catalogue;
}

ProfileDatabaseTable& g_ProfileDatabases() {
  static ProfileDatabaseTable table;
  return table;
}
