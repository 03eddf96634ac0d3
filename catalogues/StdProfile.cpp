// The steel-section catalogue: its databases, series and queries, and the
// table of open profile databases.
#include "catalogues/StdProfile.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <numbers>
#include <set>

#include "platform/choice/Choice.h"
#include "foundation/ExecProg.h"
#include "foundation/Folders.h"
#include "foundation/Log.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "platform/sections/Records.h"
#include "platform/registry/RegText.h"
#include "foundation/Registry.h"
#include "foundation/TranslatedFormat.h"

namespace fs = std::filesystem;

namespace {

// Cuts spaces at both ends; tabs and line ends stay. For "  HEB 200 " the first kept index is 2
// and the last is 8, which gives the 7 characters "HEB 200". A text of spaces alone becomes empty.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The search goes on at the place of the last cut, so a match formed across that cut from earlier
// characters stays: removing "ab" from "aabb" leaves "ab". The part must not be empty, because an
// empty match is found again at the same place without end.
void RemoveAll(std::string& text, const std::string& part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

bool SameText(const std::string& a, const std::string& b) { return pile::reg::SameName(a, b); }

}  // namespace

// ---------------------------------------------------------------------------
// The table of open databases

ProfileDatabaseTable::~ProfileDatabaseTable() {
  // Closes every listed handle once, whatever its use count, since nobody can release it after the
  // table is gone.
  for (const auto& [handle, path] : pathOfHandle) ZPW_DB_Close(handle);
  handleOfPath.clear();
  pathOfHandle.clear();
  useCount.clear();
}

ProfileDatabaseTable& g_ProfileDatabases() {
  static ProfileDatabaseTable table;
  return table;
}

// Hands out one shared library handle per path text and counts its users, so every successful open
// needs one ReleaseProfileDatabase. The mode takes effect with the first open; later callers get
// the handle as it was opened. A failed open returns -1 and leaves no entry, so the next call
// tries again.
int OpenProfileDatabase(const std::string& path, int mode) {
  ProfileDatabaseTable& t = g_ProfileDatabases();
  const auto it = t.handleOfPath.find(path);
  if (it != t.handleOfPath.end()) {
    ++t.useCount[it->second];
    return it->second;
  }
  const int handle = ZPW_DB_Open(path, mode);
  if (handle == -1) return -1;
  t.handleOfPath[path] = handle;
  t.pathOfHandle[handle] = path;
  t.useCount[handle] = 1;
  return handle;
}

// Returns the number of users left: with a count of 3, successive calls give 2, 1 and 0, and the
// last one closes the database. EditUserProfile relies on this result to release until the file is
// closed.
int ReleaseProfileDatabase(int handle) {
  ProfileDatabaseTable& t = g_ProfileDatabases();
  const auto count = t.useCount.find(handle);
  // A handle the table does not list was closed already (or never opened
  // here): closing it again could only hit another database.
  if (count == t.useCount.end()) return 0;
  if (count->second > 1) return --count->second;
  ZPW_DB_Close(handle);
  const auto path = t.pathOfHandle.find(handle);
  if (path != t.pathOfHandle.end()) {
    // The path text lives inside the entry that `path` points to, so it has to be used for the
    // first erase before that entry itself goes.
    t.handleOfPath.erase(path->second);
    t.pathOfHandle.erase(path);
  }
  t.useCount.erase(count);
  return 0;
}

std::string GetUserProfileDir() {
  std::string dir = GetProgramRootDir();
  CRegistry reg;
  std::string value;
  if (reg.Connect(HKEY_CURRENT_USER, nullptr) && reg.Open("software\\TEVO\\HomeSYS", KEY_ALL_ACCESS) &&
      reg.GetStringValue("userProfil", value) && !value.empty())
    dir = value;
  RemoveAll(dir, "\\userProfil.pfdb");
  std::string native = pile::FromStoredPath(dir).string();
  RemoveAll(native, "/userProfil.pfdb");
  return native;
}

// Splits at the separator and trims the remainder after each cut, so parts after the first lose
// their outer spaces. A leading separator gives an empty first part, a trailing one adds nothing:
// "\A\B\" becomes "", "A", "B". An empty text gives no parts.
void SplitString(const std::string& text, char separator, std::vector<std::string>& parts) {
  parts.clear();
  std::string rest = text;
  while (!rest.empty()) {
    const auto at = rest.find(separator);
    if (at == std::string::npos) {
      parts.push_back(rest);
      rest.clear();
    } else {
      parts.push_back(rest.substr(0, at));
      rest = Trimmed(rest.substr(at + 1));
    }
  }
}

// ---------------------------------------------------------------------------
// The catalogue

CStdProfile& g_StdProfile() {
  // The table goes after the catalogue, which releases its databases into it.
  g_ProfileDatabases();
  static CStdProfile catalogue;
  return catalogue;
}

CStdProfile::CProfileData::CProfileData(std::string name, std::string folder, int database)
    : m_strName(std::move(name)), m_strFolder(std::move(folder)), m_nDatabase(database) {}

CStdProfile::CStdProfile() {
  // The log file name has to be set before the first Log call. The constructor merely settles the
  // paths; the databases are opened by the first Refresh.
  m_strLogFile = (fs::path(GetProgramRootDir()) / "startup.log").string();
  Log("CStdProfile():34");
  m_strStdDatabase = (fs::path(GetProgramRootDir()) / "profil.pfdb").string();
  m_strUserDatabase = (fs::path(GetUserProfileDir()) / "userProfil.pfdb").string();
  Log("CStdProfile():41");
}

CStdProfile::~CStdProfile() {
  // FreeProfiles hands the database handles back to the shared table and closes the caches as
  // well. The call after it covers a catalogue that is not loaded and does nothing on an already
  // emptied list.
  if (m_bLoaded) FreeProfiles();
  CloseCaches();
}

void CStdProfile::Log(const std::string& text) const { AppendLogLine(m_strLogFile, text); }

// The root and info handles in a record belong to its document, so the whole record is dropped
// with it and the next use starts from an empty one. Section data that profiles have already taken
// over is held in the profiles and stays usable.
void CStdProfile::CloseCaches() {
  for (auto& [db, cache] : m_Caches)
    if (cache.hDoc) TREEDOC_CloseDoc(cache.hDoc);
  m_Caches.clear();
}

void CStdProfile::CloseCacheDocument() { CloseCaches(); }

// Makes the catalogue current and is called first by the public queries. The first call loads the
// databases; later ones compare the user database's fingerprint and, when it differs, free
// everything and read again. That also drops the further databases. Series and profile indices and
// CProfileData pointers obtained before such a reload must not be used after it.
void CStdProfile::Refresh() {
  if (!m_bLoaded) {
    ReadDatabases(true);
  } else {
    CFingerPrint now;
    TREEDOC_GetFingerPrintOfFile(m_strUserDatabase.c_str(), now.m_data);
    if (now != m_UserFingerPrint) {
      FreeProfiles();
      ReadDatabases(true);
    }
  }
  // FreeProfiles clears this flag, so it is set after both branches.
  m_bLoaded = 1;
}

// Compares without reloading, so the indices a caller holds stay valid; the stored fingerprint is
// renewed by ReadDatabases.
int CStdProfile::IsUserDatabaseChanged() {
  CFingerPrint now;
  TREEDOC_GetFingerPrintOfFile(m_strUserDatabase.c_str(), now.m_data);
  return now != m_UserFingerPrint;
}

int CStdProfile::CheckUpdate() {
  Refresh();
  return 2;
}

// Opens what is not open yet and appends a series for every folder that holds profiles. The
// databases are numbered 0 for the standard one, 1 for the user's and from 2 on for the further
// ones; `start` is the first number to walk. m_Series and m_SeriesNames grow together, and the
// same index in both means the same series. rootSeries decides whether profiles lying directly in
// a database's root form a series too.
void CStdProfile::ReadDatabases(bool rootSeries) {
  Log("CStdProfile():132 start reading profil.pfdb");
  std::size_t start = 0;
  if (m_nStdDatabase == -1) {
    m_nStdDatabase = OpenProfileDatabase(m_strStdDatabase, 0);
  } else {
    start = 1;
  }
  Log("CStdProfile():134 start reading userProfil.pfdb");
  // The fingerprint is taken before the database is read, so a change made during the reading
  // shows up as a difference at the next Refresh.
  TREEDOC_GetFingerPrintOfFile(m_strUserDatabase.c_str(), m_UserFingerPrint.m_data);
  if (m_nUserDatabase == -1) {
    // The user's own profiles come with the first one saved: a user
    // without them has no database, which is nothing to tell.
    std::error_code ec;
    if (fs::exists(m_strUserDatabase, ec)) m_nUserDatabase = OpenProfileDatabase(m_strUserDatabase, 0);
    Log("CStdProfile():136 finish reading pfdb");
  } else {
    Log("CStdProfile():136 finish reading pfdb");
    // Only the last-added further database is new.
    start = m_Further.empty() ? 2 : m_Further.size() + 1;
  }
  Log("CStdProfile():144");
  for (auto& f : m_Further)
    if (f.handle == -1) f.handle = OpenProfileDatabase(f.path, 0);
  Log("CStdProfile():150");

  for (std::size_t index = start; index <= m_Further.size() + 1; ++index) {
    const int db = index == 0 ? m_nStdDatabase : index == 1 ? m_nUserDatabase : m_Further[index - 2].handle;
    // The root folder is the empty text, and a subfolder's path is its parent's path, a backslash
    // and its name.
    std::deque<std::string> queue{""};
    std::set<std::string> seen{""};
    while (!queue.empty()) {
      const std::string folder = queue.front();
      std::vector<std::string> pending;
      std::string name;
      // A kind of -1 ends the folder, 0 is a profile and other values are subfolders. The call for
      // the next member takes no folder, so subfolders are queued and walked after this folder is
      // finished instead of in between.
      for (int kind = ZPW_DB_GetFirstFolderMember(db, folder, name); kind != -1;
           kind = ZPW_DB_GetNextFolderMember(db, name)) {
        if (kind != 0) {
          // Breadth-first; a folder path is walked once.
          const std::string sub = folder + "\\" + name;
          if (seen.insert(sub).second) queue.push_back(sub);
        } else if (!folder.empty() || rootSeries) {
          pending.push_back(name);
        }
      }
      // A folder without profiles of its own adds no series, so a series made here has at least
      // one profile.
      if (!pending.empty()) {
        auto& series = m_Series.emplace_back();
        for (const auto& p : pending)
          series.push_back(std::make_unique<CProfileData>(Trimmed(p), Trimmed(folder), db));
        // Drops the leading backslash: the folder "\A\B" becomes the series "A\B".
        std::string seriesName = folder.empty() ? std::string() : folder.substr(1);
        // Profiles in the root have no folder name, so their series is named by the database path
        // without ".pfdb". The path the catalogue was given comes first, the library's own stands
        // in when that is empty.
        if (folder.empty()) {
          std::string path;
          ZPW_DB_GetFilePath(db, path);
          const std::string listed =
              index == 0 ? m_strStdDatabase : index == 1 ? m_strUserDatabase : m_Further[index - 2].path;
          seriesName = listed.empty() ? path : listed;
          RemoveAll(seriesName, ".pfdb");
        }
        m_SeriesNames.push_back(seriesName);
      }
      queue.pop_front();
    }
  }
  Log("CStdProfile():215");
}

// Destroys the profiles, returns one use of each open database and puts the catalogue back to its
// unloaded state, so the next Refresh reads everything anew. Pointers from Profile() dangle
// afterwards.
void CStdProfile::FreeProfiles() {
  m_Series.clear();
  if (m_nStdDatabase != -1) ReleaseProfileDatabase(m_nStdDatabase);
  if (m_nUserDatabase != -1) ReleaseProfileDatabase(m_nUserDatabase);
  for (const auto& f : m_Further)
    if (f.handle != -1) ReleaseProfileDatabase(f.handle);
  m_Further.clear();
  m_nStdDatabase = m_nUserDatabase = -1;
  m_SeriesNames.clear();
  m_bLoaded = 0;
  // A cache belongs to its database: it goes with it.
  CloseCaches();
}

// Checks both indices and returns null for one out of range. The series keeps ownership, and the
// pointer holds until the profiles are freed. It does not refresh, so callers that need current
// data call Refresh before it.
CStdProfile::CProfileData* CStdProfile::Profile(int seriesIndex, int profileIndex) {
  if (seriesIndex < 0 || static_cast<std::size_t>(seriesIndex) >= m_Series.size()) return nullptr;
  auto& series = m_Series[static_cast<std::size_t>(seriesIndex)];
  if (profileIndex < 0 || static_cast<std::size_t>(profileIndex) >= series.size()) return nullptr;
  return series[static_cast<std::size_t>(profileIndex)].get();
}

// Prefers the path the catalogue was given for the handle and asks the library just for handles it
// does not know; -1 gives an empty text.
std::string CStdProfile::DatabasePath(int handle) const {
  if (handle == -1) return std::string();
  if (handle == m_nStdDatabase) return m_strStdDatabase;
  if (handle == m_nUserDatabase) return m_strUserDatabase;
  for (const auto& f : m_Further)
    if (f.handle == handle) return f.path;
  std::string path;
  ZPW_DB_GetFilePath(handle, path);
  return path;
}

void CStdProfile::GetSeriesNames(std::vector<std::string>& names) {
  Refresh();
  names = m_SeriesNames;
}

// Looks for the profile within the matching series alone. The first series that matches counts,
// and within it the last profile that matches. An unknown series gives -1 for both, an unknown
// profile a valid series with profile -1; null outputs are skipped.
void CStdProfile::FindProfile(const std::string& series, const std::string& name, int* seriesIndex,
                              int* profileIndex) {
  Refresh();
  int s = -1, p = -1;
  for (std::size_t i = 0; i < m_SeriesNames.size(); ++i)
    if (SameText(m_SeriesNames[i], series)) {
      s = static_cast<int>(i);
      break;
    }
  if (s != -1) {
    const auto& profiles = m_Series[static_cast<std::size_t>(s)];
    for (std::size_t i = 0; i < profiles.size(); ++i)
      if (SameText(profiles[i]->m_strName, name)) p = static_cast<int>(i);
  }
  if (seriesIndex) *seriesIndex = s;
  if (profileIndex) *profileIndex = p;
}

// A type of -1 lists every profile, and then a position in `names` equals the profile index. With
// a type filter positions shift, and a name has to be looked up again to get its index. An invalid
// series index leaves `names` as it was.
void CStdProfile::GetProfileNames(int seriesIndex, std::vector<std::string>& names, int profileType) {
  Refresh();
  if (seriesIndex < 0 || static_cast<std::size_t>(seriesIndex) >= m_Series.size()) return;
  names.clear();
  const auto& series = m_Series[static_cast<std::size_t>(seriesIndex)];
  // The type of a standard series' first profile stands for all of them.
  int standardType = -2;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const CProfileData& p = *series[i];
    if (profileType != -1) {
      int type;
      if (p.m_nDatabase == m_nStdDatabase) {
        // -2 means not asked yet; -1 cannot serve for that because it is a possible result of
        // ProfileType.
        if (standardType == -2) standardType = ProfileType(seriesIndex, 0);
        type = standardType;
      } else {
        type = ProfileType(seriesIndex, static_cast<int>(i));
      }
      if (type != profileType) continue;
    }
    names.push_back(p.m_strName);
  }
}

void CStdProfile::GetProfileNamesOfSeries(const std::string& series, std::vector<std::string>& names,
                                          int profileType) {
  int s = -1;
  // The empty profile name is there to fill the argument; just the series index is used. An
  // unknown series leaves `names` untouched.
  FindProfile(series, std::string(), &s, nullptr);
  if (s == -1) return;
  GetProfileNames(s, names, profileType);
}

int CStdProfile::GetSeriesIndex(const std::string& name) {
  int s = -1;
  FindProfile(name, std::string(), &s, nullptr);
  return s;
}

int CStdProfile::HasProfile(const std::string& series, const std::string& name) {
  int s = -1, p = -1;
  FindProfile(series, name, &s, &p);
  return s != -1 && p != -1;
}

int CStdProfile::GetProfileCount(int seriesIndex) {
  Refresh();
  if (seriesIndex < 0 || static_cast<std::size_t>(seriesIndex) >= m_Series.size()) return 0;
  return static_cast<int>(m_Series[static_cast<std::size_t>(seriesIndex)].size());
}

void CStdProfile::GetSeriesAndProfileName(int seriesIndex, int profileIndex, std::string& series,
                                          std::string& name) {
  Refresh();
  series.clear();
  name.clear();
  if (seriesIndex < 0 || static_cast<std::size_t>(seriesIndex) >= m_Series.size()) return;
  // The series name is delivered even when the profile index is out of range; the profile name is
  // empty then.
  series = m_SeriesNames[static_cast<std::size_t>(seriesIndex)];
  if (const CProfileData* p = Profile(seriesIndex, profileIndex)) name = p->m_strName;
}

// Appends to `names` without emptying it. With `any` one profile of the type is enough, without it
// all of them must have it. A series of the standard database is judged by its first profile,
// which avoids producing the section data of the whole series.
void CStdProfile::GetSeriesNamesOfType(std::vector<std::string>& names, int profileType, bool any) {
  Refresh();
  for (std::size_t s = 0; s < m_Series.size(); ++s) {
    const auto& series = m_Series[s];
    if (series.empty()) continue;
    bool qualifies;
    if (series.front()->m_nDatabase == m_nStdDatabase) {
      qualifies = ProfileType(static_cast<int>(s), 0) == profileType;
    } else {
      // The starting value is the answer if no profile decides otherwise. For types 0 and 3 and a
      // wanted type 0, `any` ends with true at the first profile, while the strict case ends with
      // false at the second.
      qualifies = !any;
      for (std::size_t p = 0; p < series.size(); ++p) {
        const bool has = ProfileType(static_cast<int>(s), static_cast<int>(p)) == profileType;
        if (any && has) {
          qualifies = true;
          break;
        }
        if (!any && !has) {
          qualifies = false;
          break;
        }
      }
    }
    if (qualifies) names.push_back(m_SeriesNames[s]);
  }
}

// Returns the handle of a further database, adding it when its path is not listed; -1 when it
// cannot be opened. The new series are appended behind the existing ones.
int CStdProfile::AddDatabase(const std::string& path, bool rootSeries) {
  // The base databases have to be loaded before the new entry is added: a reload inside Refresh
  // empties m_Further and would take the entry with it.
  Refresh();
  int found = -1;
  for (std::size_t i = 0; i < m_Further.size(); ++i)
    if (SameText(m_Further[i].path, path)) found = static_cast<int>(i);
  if (found != -1) return m_Further[static_cast<std::size_t>(found)].handle;
  m_Further.push_back({-1, path});
  ReadDatabases(rootSeries);
  return m_Further.back().handle;
}

int CStdProfile::RemoveDatabase(int handle) {
  if (handle < 0) return -1;
  for (auto it = m_Further.begin(); it != m_Further.end(); ++it)
    if (it->handle == handle) {
      ReleaseProfileDatabase(handle);
      m_Further.erase(it);
      break;
    }
  return 1;
}

int CStdProfile::RemoveDatabaseByPath(const std::string& path) {
  for (auto it = m_Further.begin(); it != m_Further.end(); ++it)
    if (it->path == path) {
      if (it->handle != -1) ReleaseProfileDatabase(it->handle);
      m_Further.erase(it);
      break;
    }
  return 1;
}

// ---------------------------------------------------------------------------
// Section data of one profile

namespace {

constexpr const char* kDomain = "fermo_i_pile";
constexpr const char* kSection = "CStdProfile";

std::string StartupLog() { return (fs::path(GetProgramRootDir()) / "startup.log").string(); }

// A binary attribute of the cache document, read within its length.
std::string BinAttr(TD_HANDLE element, const char* name) {
  // The length is asked first and a missing or empty attribute ends here. A shorter read cuts the
  // buffer to the bytes received, a failed one empties it, so the decoders see no padding.
  const int length = TREEDOC_GetBinDataLength(element, name);
  if (length <= 0) return std::string();
  std::string bytes(static_cast<std::size_t>(length), '\0');
  const int got = TREEDOC_GetBinData(element, name, bytes.data(), length);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Covers the floating-point fields of the record. One infinite or undefined value would otherwise
// spread through the shift to the centroid and the sort by area.
bool Finite(const GqsValues& g) {
  return AllFinite({g.A, g.Ito, g.Itg, g.y0, g.z0, g.Ayy, g.Ayz, g.Azz, g.Ayw, g.Azw, g.Aww, g.phi, g.ym, g.zm,
                    g.Byy, g.Bzz, g.Bww});
}

bool Finite(const SqsValues& s) {
  return AllFinite({s.hs, s.ts, s.unused24, s.p1y, s.p1z, s.p2y, s.p2z, s.p3y, s.p3z, s.unused80, s.bo, s.p4y,
                    s.p4z, s.to, s.bu, s.p5y, s.p5z, s.tu});
}

// The first child `name` of `parent` whose "profName" is the profile's name.
TD_HANDLE FindCachedProfile(TD_HANDLE parent, const std::string& name, const std::string& profile) {
  // Different profile names can turn into the same valid element name, so siblings are compared by
  // the original name in "profName".
  for (TD_HANDLE e = TREEDOC_FindFirstChild(parent, name.c_str()); e; e = TREEDOC_FindNextChild(e, name.c_str()))
    if (SameText(TREEDOC_GetString(e, "profName"), profile)) return e;
  return 0;
}

std::string ValidElementName(const std::string& text) { return TREEDOC_MakeValidElementName(text.c_str()); }

}  // namespace

// Returns a new section that the caller has to free, or -1. It is loaded but not calculated;
// CalculatedSection adds that step.
int CStdProfile::CProfileData::LoadSection() const {
  const int section = ZPW_PRO_Create();
  if (section == -1) return -1;
  if (ZPW_DB_GetProject(m_nDatabase, m_strFolder + "\\" + m_strName, section) != 0) {
    ZPW_PRO_Delete(section);
    return -1;
  }
  return section;
}

// Reads one profile's data from the cache document that belongs to its database. The document is
// opened with the first request and stays open in the record for the next ones. False means that
// the caller has to get the data from the section library; the outputs are written at the very
// end, so a failed read leaves them untouched.
bool CStdProfile::CProfileData::LoadFromCache(ProfileCacheRecord& cache, int* type, GqsValues* gqs,
                                              SqsValues* sqs, std::vector<SBlechRadien>& radii,
                                              std::vector<ZPWdefDrawPt>* points) {
  const std::string log = StartupLog();
  AppendLogLine(log, "CStdProfile():1042");
  if (!cache.hDoc) {
    cache.nDatabase = m_nDatabase;
    std::string path;
    if (ZPW_DB_GetFilePath(m_nDatabase, path) != 0) return false;
    const std::string extension = fs::path(path).extension().string();  // with its point
    if (path.size() < extension.size() + 1) return false;
    // The extension's point stays and its letters are replaced: "profil.pfdb" loses 4 letters and
    // becomes "profil." plus "v2.pfdc", that is "profil.v2.pfdc". A path without extension gets
    // the ending attached directly.
    const std::size_t letters = extension.empty() ? 0 : extension.size() - 1;
    cache.strPath = path.substr(0, path.size() - letters) + "v2.pfdc";
  }

  std::string profileName = m_strName;
  // The element is named after the last part of the profile name with slashes removed, and the
  // folder's element after its path without backslashes, so "\A\B" is looked up as "AB". These
  // steps must match the names used in the cache document.
  RemoveAll(profileName, "/");
  std::vector<std::string> parts;
  SplitString(profileName, '\\', parts);
  if (parts.empty()) return false;
  const std::string element = ValidElementName(parts.back());
  std::string folder = m_strFolder;
  RemoveAll(folder, "\\");
  const std::string folderElement = ValidElementName(folder);

  if (!cache.hDoc) {
    cache.hDoc = TREEDOC_OpenDoc(cache.strPath.c_str());
    // A cache that cannot be opened leaves the handle at 0, so the next request tries again.
    if (!cache.hDoc) return false;
    cache.hRoot = TREEDOC_GetRootElement(cache.hDoc);
  }
  if (!cache.hInfo) {
    cache.hInfo = TREEDOC_FindFirstChild(cache.hRoot, "info");
    if (cache.hInfo) {
      m_dCacheVersion = TREEDOC_GetDouble(cache.hInfo, "dblversion");
      m_strModuleName = TREEDOC_GetString(cache.hInfo, "modulename");
      m_nModuleType = TREEDOC_GetInt(cache.hInfo, "moduletype");
      m_nModuleVersion = TREEDOC_GetInt(cache.hInfo, "moduleversion");
      m_nModuleRevision = TREEDOC_GetInt(cache.hInfo, "modulerevision");
    }
  }
  const TD_HANDLE folderNode = TREEDOC_FindFirstChild(cache.hRoot, folderElement.c_str());
  if (!folderNode) return false;
  TD_HANDLE node = FindCachedProfile(folderNode, element, m_strName);
  // Second attempt with the underscores taken out: an element name of "IPE_80" is then looked for
  // as "IPE80".
  if (!node) {
    std::string bare = element;
    RemoveAll(bare, "_");
    if (bare.empty()) return false;
    node = FindCachedProfile(folderNode, bare, m_strName);
  }
  if (!node) return false;

  // A damaged entry (no contour, values that are not numbers) is no entry:
  // the section library stands in.
  std::vector<ZPWdefDrawPt> read = pile::sections::PointsFromBytes(BinAttr(node, "drawingPoints"));
  if (points && read.empty()) return false;
  for (const auto& p : read)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const GqsValues g = pile::sections::GqsFromBytes(BinAttr(node, "Gqs"));
  const SqsValues s = pile::sections::SqsFromBytes(BinAttr(node, "Sqs"));
  if (!Finite(g) || !Finite(s)) return false;
  std::vector<SBlechRadien> cachedRadii;
  const std::string radiiBytes = BinAttr(node, "blechradien");
  if (radiiBytes.size() >= sizeof(SBlechRadien)) {
    pile::sections::ByteReader r(radiiBytes);
    // The whole division ignores an incomplete record at the end: with records of 32 bytes, 70
    // bytes give 2.
    cachedRadii.resize(radiiBytes.size() / sizeof(SBlechRadien));
    for (auto& b : cachedRadii) {
      // Values in a braced list are evaluated from left to right, so the four reads arrive in the
      // order r0 to r3.
      b = {r.Double(), r.Double(), r.Double(), r.Double()};
      if (!AllFinite({b.r0, b.r1, b.r2, b.r3})) return false;
    }
  }

  // Every check has passed by now; nothing below can fail halfway.
  if (points) *points = std::move(read);
  if (gqs) *gqs = g;
  if (sqs) *sqs = s;
  radii = std::move(cachedRadii);
  if (type) *type = s.Ptyp;
  AppendLogLine(log, "CStdProfile():1238");
  return true;
}

// Fills the profile's section data, from the cache if it has a usable entry and otherwise by
// calculating the section. Both ways end in the same shift to the centroid. On failure the contour
// stays empty, which is the sign GetSectionData uses to try again.
bool CStdProfile::CProfileData::Produce(ProfileCacheRecord& cache) {
  const int section = LoadSection();
  // The records are made once; a retry reuses them.
  if (!m_pGqs) m_pGqs = std::make_unique<GqsValues>();
  if (!m_pSqs) m_pSqs = std::make_unique<SqsValues>();
  *m_pGqs = GqsValues();
  *m_pSqs = SqsValues();

  std::vector<ZPWdefDrawPt> points;
  int type = -1;
  if (!LoadFromCache(cache, &type, m_pGqs.get(), m_pSqs.get(), m_Radii, &points)) {
    *m_pGqs = GqsValues();
    *m_pSqs = SqsValues();
    // A failed cache read must leave nothing behind, so records and radii start afresh for the
    // library's results.
    m_Radii.clear();
    const int count = ZPW_PRO_GetDrawingPoints(section, nullptr, 0);
    // No contour, or one the library cannot calculate: no section data,
    // and the next request tries again.
    if (count < 1 || ZPW_PRO_Calculate(section) != 0) {
      ZPW_PRO_Delete(section);
      return false;
    }
    points.resize(static_cast<std::size_t>(count));
    // The second call reports how many points it really wrote; a negative result counts as none.
    points.resize(static_cast<std::size_t>(std::max(0, ZPW_PRO_GetDrawingPoints(section, points.data(), count))));
    // Sections without a standard shape are marked with type -1.
    if (ZPW_PRO_GetResultSqs(section, m_pSqs.get()) == -1) m_pSqs->Ptyp = -1;
    type = m_pSqs->Ptyp;
    ZPW_PRO_GetResultGqs(section, m_pGqs.get());
    // The plates are read when there is exactly one torsion system; otherwise the radii stay empty
    // and Ito keeps the library's value.
    if (ZPW_PRO_GetnTqs(section) == 1) {
      const int elements = std::max(0, ZPW_PRO_GetnTqe(section, 0));
      m_Radii.assign(static_cast<std::size_t>(elements), SBlechRadien());
      double largest = 0;
      for (int i = 0; i < elements; ++i) {
        ZPWdefTqe tqe;
        // A plate that cannot be read keeps its default record, so the radii stay at the index of
        // their plate.
        if (ZPW_PRO_GetResultTqe(section, 0, i, &tqe) != 0) continue;
        m_Radii[static_cast<std::size_t>(i)] = {tqe.r0, tqe.r1, tqe.r2, tqe.r3};
        largest = std::max({largest, tqe.r0, tqe.r1, tqe.r2, tqe.r3});
      }
      ZPWdefTqs tqs;
      if (ZPW_PRO_GetResultTqs(section, 0, &tqs) == 0) {
        // The largest plate radius is passed as the fillet radius. For shapes the formula does not
        // cover, tqs.It keeps the library's value, and that is what Ito takes over.
        CalcTorsionConstantI(m_pSqs.get(), &tqs, largest);
        m_pGqs->Ito = tqs.It;
      }
    }
  }
  ZPW_PRO_Delete(section);

  // Everything relative to the centroid.
  const double y0 = m_pGqs->y0, z0 = m_pGqs->z0;
  // The offsets were copied to locals first, because the fields are zeroed here and the offsets
  // are needed for the points further down. With y0 = 5 a ym of 7 becomes 2, and a contour point
  // at x = 5 moves to 0.
  m_pGqs->y0 = m_pGqs->z0 = 0;
  m_pGqs->ym -= y0;
  m_pGqs->zm -= z0;
  SqsValues& s = *m_pSqs;
  // The pairs hold pointers into the record, so the subtraction changes the reference points
  // themselves.
  for (auto [y, z] : {std::pair{&s.p1y, &s.p1z}, {&s.p2y, &s.p2z}, {&s.p3y, &s.p3z}, {&s.p4y, &s.p4z},
                      {&s.p5y, &s.p5z}}) {
    *y -= y0;
    *z -= z0;
  }
  m_nType = type;
  m_ContourX.clear();
  m_ContourY.clear();
  m_ContourFlags.clear();
  // The three lists are filled together and share their index; the flag tells a start (0), an arc
  // centre (2 or -2) or a straight step.
  for (const auto& p : points) {
    m_ContourX.push_back(p.x - y0);
    m_ContourY.push_back(p.y - z0);
    m_ContourFlags.push_back(p.flag);
  }
  m_nContourPos = 0;
  return true;
}

bool CStdProfile::CProfileData::GetSectionData(ProfileCacheRecord& cache, std::vector<double>& x,
                                               std::vector<double>& y, std::vector<int>& flags, int* type,
                                               GqsValues* gqs, SqsValues* sqs) {
  // A non-empty contour means that the data has been produced, so the library or cache is asked
  // once per profile. After a success both records exist and may be dereferenced below.
  if (m_ContourX.empty() && !Produce(cache)) return false;
  x = m_ContourX;
  y = m_ContourY;
  flags = m_ContourFlags;
  if (type) *type = m_nType;
  if (gqs) *gqs = *m_pGqs;
  if (sqs) *sqs = *m_pSqs;
  return true;
}

int CStdProfile::CProfileData::CalculatedSection() const {
  const int section = LoadSection();
  if (section != -1 && ZPW_PRO_Calculate(section) != 0) {
    ZPW_PRO_Delete(section);
    return -1;
  }
  return section;
}

// Call it with a null buffer to learn the count, then with room for that many records. It gives -1
// when the section cannot be loaded or calculated and 0 without a single torsion system. Both
// calls load and calculate the section afresh.
int CStdProfile::CProfileData::GetPlateElements(ZPWdefTqe* buffer) {
  const int section = CalculatedSection();
  if (section == -1) return -1;
  const int count = ZPW_PRO_GetnTqs(section) == 1 ? std::max(0, ZPW_PRO_GetnTqe(section, 0)) : 0;
  for (int i = 0; buffer && i < count; ++i) ZPW_PRO_GetResultTqe(section, 0, i, &buffer[i]);
  ZPW_PRO_Delete(section);
  return count;
}

// Returns the number of torsion systems but writes just the first record, so room for one is
// enough.
int CStdProfile::CProfileData::GetTorsionSystems(ZPWdefTqs* buffer) {
  const int section = CalculatedSection();
  if (section == -1) return -1;
  const int count = std::max(0, ZPW_PRO_GetnTqs(section));
  if (buffer && count > 0) ZPW_PRO_GetResultTqs(section, 0, buffer);
  ZPW_PRO_Delete(section);
  return count;
}

// Copies the section as stored, without calculating it. The temporary section is freed whether or
// not the target could be opened, and the copy counts as done when the database was also saved.
bool CStdProfile::CProfileData::CopyToDatabase(const std::string& targetPath, const std::string& targetFolder,
                                               bool newDatabase) {
  const int section = LoadSection();
  if (section == -1) return false;
  bool done = false;
  const int target = ZPW_DB_Open(targetPath, newDatabase ? 3 : 2);
  if (target != -1) {
    // An existing copy counts as done.
    done = ZPW_DB_AddProject(target, targetFolder + "\\" + m_strName, section) >= 0 &&
           ZPW_DB_Save(target, targetPath) == 0;
    ZPW_DB_Close(target);
  }
  ZPW_PRO_Delete(section);
  return done;
}

void CStdProfile::CProfileData::ResetContour() {
  m_nContourPos = 0;
  // Marking the contour as closed keeps the next walk from first emitting a closing segment for an
  // outline it left halfway.
  m_bClosed = true;
}

// Delivers the contour one segment per call: 1 for a line from a to b, 2 for an arc with centre a,
// start b and end c, 0 at the end. Null outputs are skipped. The points (0,0) with flag 0, (4,0)
// and (4,3) with flag 1 give the two lines between them, then the closing line from (4,3) to
// (0,0), then 0.
int CStdProfile::CProfileData::NextContourSegment(double* a1, double* a2, double* b1, double* b2, double* c1,
                                                  double* c2) {
  const int n = static_cast<int>(std::min({m_ContourX.size(), m_ContourY.size(), m_ContourFlags.size()}));
  auto put = [](double* out, double v) {
    if (out) *out = v;
  };
  for (;;) {
    const bool atEnd = m_nContourPos >= n;
    // A contour ends where the next one starts, or with the points; its
    // closing segment runs back to its start.
    if (!m_bClosed && (atEnd || m_ContourFlags[static_cast<std::size_t>(m_nContourPos)] == 0)) {
      m_bClosed = true;
      // An exact comparison suffices because both positions are copied from contour points. An
      // outline that already returned to its start gets no closing line; the loop goes on with the
      // next contour in the same call.
      if (m_dCurX != m_dStartX || m_dCurY != m_dStartY) {
        put(a1, m_dCurX), put(a2, m_dCurY), put(b1, m_dStartX), put(b2, m_dStartY);
        m_dCurX = m_dStartX;
        m_dCurY = m_dStartY;
        return 1;
      }
    }
    if (atEnd) return 0;
    const auto i = static_cast<std::size_t>(m_nContourPos);
    const int flag = m_ContourFlags[i];
    if (flag == 0) {
      // A start moves the walk without a segment.
      m_dCurX = m_dStartX = m_ContourX[i];
      m_dCurY = m_dStartY = m_ContourY[i];
      m_bClosed = false;
      ++m_nContourPos;
      continue;
    }
    if ((flag == 2 || flag == -2)) {
      // The arc from the current point about the centre to the next point
      // (the start, when the centre is the contour's last point).
      const bool last = i + 1 >= static_cast<std::size_t>(n) || m_ContourFlags[i + 1] == 0;
      const double ex = last ? m_dStartX : m_ContourX[i + 1], ey = last ? m_dStartY : m_ContourY[i + 1];
      put(a1, m_ContourX[i]), put(a2, m_ContourY[i]), put(b1, m_dCurX), put(b2, m_dCurY), put(c1, ex), put(c2, ey);
      m_dCurX = ex;
      m_dCurY = ey;
      // The end point is used up together with the centre: a centre at index 3 moves the position
      // to 5. When the arc runs back to the start there is no such point, so it moves by one and
      // the contour is closed already.
      m_nContourPos += last ? 1 : 2;
      if (last) m_bClosed = true;
      return 2;
    }
    put(a1, m_dCurX), put(a2, m_dCurY), put(b1, m_ContourX[i]), put(b2, m_ContourY[i]);
    m_dCurX = m_ContourX[i];
    m_dCurY = m_ContourY[i];
    ++m_nContourPos;
    return 1;
  }
}

void CalcTorsionConstantI(const SqsValues* sqs, ZPWdefTqs* torsion, double r) {
  if (!sqs || !torsion) return;
  // Written as a negated "less than", so that an undefined number, which fails every comparison,
  // is turned away as well.
  if (sqs->nShape != 0 || sqs->Ptyp != 0 || !(std::fabs(sqs->bo - sqs->bu) < 1e-5) ||
      !(std::fabs(sqs->to - sqs->tu) < 1e-5))
    return;
  const double t = sqs->to, b = sqs->bo, s = sqs->ts, h = sqs->hs;
  if (!AllFinite({t, b, s, h, r}) || !(t > 0) || !(b > 0) || !(s > 0) || !(h > 0) || r < 0) return;
  // Example with b = 10, t = 1, s = 0.6, h = 20 and r = 1.5: a flange gives 3.123, the web 1.44, d
  // is 7.24 / 4 = 1.81 and alpha 0.177. The sum is 6.247 + 1.44 + 3.799, about 11.49.
  const double flange = b * t * t * t / 3.0 * (1.0 - 0.63 * t / b);
  const double web = h * s * s * s / 3.0;
  const double d = ((t + r) * (t + r) + (r + s / 4.0) * s) / (2.0 * r + t);
  const double alpha = (0.145 + 0.1 * r / t) * s / t;
  const double it = 2.0 * flange + web + 2.0 * alpha * d * d * d * d;
  if (std::isfinite(it)) torsion->It = it;
}

// Orders by ascending area. A null profile or one without records counts as area 0 and comes
// first, so section data has to be produced before sorting.
bool CompareProfilesByArea(const CStdProfile::CProfileData* a, const CStdProfile::CProfileData* b) {
  const double areaA = a && a->m_pGqs ? a->m_pGqs->A : 0.0;
  const double areaB = b && b->m_pGqs ? b->m_pGqs->A : 0.0;
  return areaA < areaB;
}

// ---------------------------------------------------------------------------
// Section data through the catalogue

bool CStdProfile::SectionData(CProfileData& profile, std::vector<double>& x, std::vector<double>& y,
                              std::vector<int>& flags, int* type, GqsValues* gqs, SqsValues* sqs) {
  // Each database has its own cache document, so a profile is only ever
  // looked up in the cache of the database it comes from.
  ProfileCacheRecord& cache = m_Caches[profile.m_nDatabase];
  return profile.GetSectionData(cache, x, y, flags, type, gqs, sqs);
}

// Gets the type by producing the full section data; the contour copied here is dropped, but the
// profile keeps its data for later requests. -1 stands for an unknown index, for missing data and
// for a section without standard shape alike.
int CStdProfile::ProfileType(int seriesIndex, int profileIndex) {
  CProfileData* p = Profile(seriesIndex, profileIndex);
  if (!p) return -1;
  int type = -1;
  std::vector<double> x, y;
  std::vector<int> flags;
  SectionData(*p, x, y, flags, &type, nullptr, nullptr);
  return type;
}

int CStdProfile::GetProfileType(int seriesIndex, int profileIndex, std::string* databasePath) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  if (!p) return -1;
  const int type = ProfileType(seriesIndex, profileIndex);
  if (databasePath) {
    std::string path;
    // The library's path is returned without trailing spaces. For a text of spaces alone the
    // search gives npos, and npos + 1 wraps to 0, so the result is empty.
    ZPW_DB_GetFilePath(p->m_nDatabase, path);
    *databasePath = path.substr(0, path.find_last_not_of(' ') + 1);
  }
  return type;
}

void CStdProfile::GetProfileValues(int seriesIndex, int profileIndex, GqsValues* gqs, SqsValues* sqs,
                                   std::vector<CProfileData::SBlechRadien>* radii) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  if (!p) return;
  std::vector<double> x, y;
  std::vector<int> flags;
  if (!SectionData(*p, x, y, flags, nullptr, gqs, sqs)) return;
  // The radii are appended to what the caller's list holds. Without section data none of the
  // outputs is changed.
  if (radii) radii->insert(radii->end(), p->m_Radii.begin(), p->m_Radii.end());
}

void CStdProfile::GetSectionDataByIndex(int seriesIndex, int profileIndex, std::vector<double>& x,
                                        std::vector<double>& y, std::vector<int>& flags) {
  Refresh();
  // Emptied first, so an unknown profile or one without data gives three empty lists and not the
  // caller's old content.
  x.clear();
  y.clear();
  flags.clear();
  if (CProfileData* p = Profile(seriesIndex, profileIndex)) SectionData(*p, x, y, flags, nullptr, nullptr, nullptr);
}

int CStdProfile::GetPlateElements(int seriesIndex, int profileIndex, ZPWdefTqe* buffer) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  return p ? p->GetPlateElements(buffer) : -1;
}

int CStdProfile::GetTorsionSystems(int seriesIndex, int profileIndex, ZPWdefTqs* buffer) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  return p ? p->GetTorsionSystems(buffer) : -1;
}

// Copies ordinary points and puts points on the arc in place of each centre. The sign of the flag
// gives the direction, positive towards growing angles. An arc about (0,0) from (1,0) to (0,1)
// with flag 2 and 8 points sweeps 90 degrees in 9 steps, so points appear at 10 to 80 degrees.
// Afterwards the flags no longer match the lists, which have changed in length.
void ReplaceArcCentres(std::vector<double>& x, std::vector<double>& y, const std::vector<int>& flags,
                       int arcPoints) {
  std::vector<double> outX, outY;
  const std::size_t n = std::min({x.size(), y.size(), flags.size()});
  std::size_t start = 0;  // where the current contour began
  for (std::size_t i = 0; i < n; ++i) {
    if (flags[i] == 0) start = i;
    if (flags[i] != 2 && flags[i] != -2) {
      outX.push_back(x[i]);
      outY.push_back(y[i]);
      continue;
    }
    // A centre with no point before it has no arc start and is dropped.
    if (outX.empty()) continue;
    // The arc from the point before the centre to the one after it (the
    // contour's start when the centre is its last point).
    const bool last = i + 1 >= n || flags[i + 1] == 0;
    // `end` indexes the input lists, which stay unchanged until the loop is over; the output runs
    // ahead of them once points have been inserted.
    const std::size_t end = last ? start : i + 1;
    const double cx = x[i], cy = y[i];
    const double r = std::hypot(outX.back() - cx, outY.back() - cy);
    const double from = std::atan2(outY.back() - cy, outX.back() - cx);
    double sweep = std::atan2(y[end] - cy, x[end] - cx) - from;
    // Brings the angle into the wanted direction. Equal start and end give a full turn, since 0 is
    // not accepted. The quarter arc of 90 degrees becomes -270 with a negative flag.
    if (flags[i] > 0)
      while (sweep <= 0) sweep += 2 * std::numbers::pi;
    else
      while (sweep >= 0) sweep -= 2 * std::numbers::pi;
    for (int k = 1; k <= arcPoints; ++k) {
      // The division by arcPoints + 1 leaves out both ends: the start is in the output already,
      // and the end comes as its own point or is the contour's start.
      const double a = from + sweep * k / (arcPoints + 1);
      outX.push_back(cx + r * std::cos(a));
      outY.push_back(cy + r * std::sin(a));
    }
  }
  x = std::move(outX);
  y = std::move(outY);
}

void CStdProfile::GetContour(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y,
                             int arcPoints) {
  std::vector<int> flags;
  GetSectionDataByIndex(seriesIndex, profileIndex, x, y, flags);
  ReplaceArcCentres(x, y, flags, arcPoints);
}

// Gives the contour's points with a code, 1 for the start of an outline and 2 for a point joined
// to the one before. Arc centres are left out, so an arc shows as the straight line to its end
// point.
void CStdProfile::GetContourSegments(int seriesIndex, int profileIndex, std::vector<double>& x,
                                     std::vector<double>& y, std::vector<int>& codes) {
  std::vector<double> px, py;
  std::vector<int> flags;
  GetSectionDataByIndex(seriesIndex, profileIndex, px, py, flags);
  x.clear();
  y.clear();
  codes.clear();
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (flags[i] == 2 || flags[i] == -2) continue;  // the arc's end point follows
    x.push_back(px[i]);
    y.push_back(py[i]);
    codes.push_back(flags[i] == 0 ? 1 : 2);
  }
}

// ---------------------------------------------------------------------------
// Attributes and the profile report

void WriteSectionAttributes(TD_HANDLE element, const std::string& name, const std::string& databasePath,
                            const std::string& folder, const GqsValues& g, const SqsValues& s,
                            const std::vector<CStdProfile::CProfileData::SBlechRadien>& radii) {
  if (!element) return;
  TREEDOC_SetString(element, "profName", name.c_str());
  TREEDOC_SetString(element, "DBPath", databasePath.c_str());
  TREEDOC_SetString(element, "folder", folder.c_str());
  const std::pair<const char*, double> values[] = {
      {"A", g.A},     {"Ito", g.Ito}, {"Itg", g.Itg}, {"y0", g.y0},     {"z0", g.z0},   {"Ayy", g.Ayy},
      {"Ayz", g.Ayz}, {"Azz", g.Azz}, {"Ayw", g.Ayw}, {"Azw", g.Azw},   {"Aww", g.Aww}, {"phi", g.phi},
      {"ym", g.ym},   {"zm", g.zm},   {"Byy", g.Byy}, {"Bzz", g.Bzz},   {"Bww", g.Bww}, {"Ptyp", double(s.Ptyp)},
      {"hs", s.hs},   {"ts", s.ts},   {"bo", s.bo},   {"to", s.to},     {"bu", s.bu},   {"tu", s.tu}};
  // The shape type goes through the same table and is therefore stored as a floating-point value.
  for (const auto& [key, value] : values) TREEDOC_SetDouble(element, key, value);
  // One child per plate, in the order of the plates.
  for (const auto& r : radii) {
    const TD_HANDLE plate = TREEDOC_AddChildElement(element, "blech");
    TREEDOC_SetDouble(plate, "r0", r.r0);
    TREEDOC_SetDouble(plate, "r1", r.r1);
    TREEDOC_SetDouble(plate, "r2", r.r2);
    TREEDOC_SetDouble(plate, "r3", r.r3);
  }
}

void CStdProfile::WriteAttributes(CProfileData& profile, TD_HANDLE element) {
  GqsValues g;
  SqsValues s;
  s.Ptyp = -1;  // stays so for a profile without section data
  std::vector<double> x, y;
  std::vector<int> flags;
  // The result is not checked: without section data the records keep their initial state and are
  // written like that, so the element still names its profile, database and folder.
  SectionData(profile, x, y, flags, nullptr, &g, &s);
  // The profile's own database, whichever it is.
  WriteSectionAttributes(element, profile.m_strName, DatabasePath(profile.m_nDatabase), profile.m_strFolder, g, s,
                         profile.m_Radii);
}

void CStdProfile::WriteProfileAttributes(int seriesIndex, int profileIndex, TD_HANDLE element) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  if (!p || !element) return;
  WriteAttributes(*p, element);
}

void CStdProfile::WriteSortedProfileAttributes(int seriesIndex, TD_HANDLE parent, const std::string& name) {
  Refresh();
  if (seriesIndex < 0 || static_cast<std::size_t>(seriesIndex) >= m_Series.size() || !parent) return;
  std::vector<CProfileData*> sorted;
  // The section data is produced in a pass of its own, because the comparison reads the areas from
  // the profiles' records.
  for (auto& p : m_Series[static_cast<std::size_t>(seriesIndex)]) {
    std::vector<double> x, y;
    std::vector<int> flags;
    SectionData(*p, x, y, flags, nullptr, nullptr, nullptr);
    sorted.push_back(p.get());
  }
  // The stable sort keeps profiles of equal area in catalogue order.
  std::stable_sort(sorted.begin(), sorted.end(), CompareProfilesByArea);
  for (CProfileData* p : sorted)
    if (const TD_HANDLE child = TREEDOC_AddChildElement(parent, name.c_str())) WriteAttributes(*p, child);
}

int ShowSecTab(TD_HANDLE document) {
  // Loaded once and never unloaded: what the library keeps stays valid
  // until the process ends.
  static auto* library = new pile::process::Library;
  // An earlier failure to open is not remembered, so a later call tries the library again.
  if (!library->IsOpen()) *library = pile::process::Library::Open("SecTab.dll");
  if (!library->IsOpen()) return 0;
  using Entry = int (*)(TD_HANDLE, int);
  const auto entry = reinterpret_cast<Entry>(library->Symbol("SecTab"));
  if (!entry) return 0;
  // The function's own result is not looked at; the 1 returned here means that it was called. What
  // it produced has to be read from the document.
  entry(document, 0);
  return 1;
}

namespace {

// One line of the profile report: the texts shown and the attribute `key` under which the
// calculated value is found. Symbol and unit contain RTF control words for raised and lowered
// characters.
struct ReportRow {
  const char* description;
  const char* symbol;
  const char* key;
  const char* unit;
};

// The report lists its lines in this order. A key must match the attribute name in the "result"
// element exactly.
const ReportRow kReportRows[] = {
    {"Querschnittsfläche", "A", "A", "cm\\super 2\\nosupersub "},
    {"Trägheitsmoment y", "I\\sub y\\nosupersub ", "Iy", "cm\\super 4\\nosupersub "},
    {"Trägheitsmoment z", "I\\sub z\\nosupersub ", "Iz", "cm\\super 4\\nosupersub "},
    {"Widerstandsmoment y", "W\\sub y\\nosupersub ", "Wy", "cm\\super 3\\nosupersub "},
    {"Widerstandsmoment z", "W\\sub z\\nosupersub ", "Wz", "cm\\super 3\\nosupersub "},
    {"Breite oben", "b\\sub o\\nosupersub ", "bo", "mm"},
    {"Breite unten", "b\\sub u\\nosupersub ", "bu", "mm"},
    {"Höhe", "h", "h", "mm"},
    {"Flanschdicke oben", "t\\sub o\\nosupersub ", "to", "mm"},
    {"Flanschdicke unten", "t\\sub u\\nosupersub ", "tu", "mm"},
    {"Stegdicke", "s", "s", "mm"},
    {"Torsionswiderstand", "I\\sub t\\nosupersub ", "It", "cm\\super 4\\nosupersub "},
    {"Plastisches Moment y", "M\\sub ply\\nosupersub ", "Mply", "kNm"},
    {"Plastisches Moment z", "M\\sub plz\\nosupersub ", "Mplz", "kNm"},
    {"Plastische Normalkraft", "N\\sub pl\\nosupersub ", "Npl", "kN"},
    {"Plastische Querkraft y", "Q\\sub ply\\nosupersub ", "Qply", "kN"},
    {"Plastische Querkraft z", "Q\\sub plz\\nosupersub ", "Qplz", "kN"},
};

}  // namespace

// Builds a temporary document with the profile's attributes under input/profile/secTab, lets the
// SecTab library work on it and reads the values back from "result". The four lists are extended
// in step, so the same index belongs to one line; nothing is emptied first.
void CStdProfile::WriteProfileReport(int seriesIndex, int profileIndex, std::vector<std::string>& descriptions,
                                     std::vector<std::string>& symbols, std::vector<double>& values,
                                     std::vector<std::string>& units) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  if (!p) return;
  const TD_HANDLE doc = TREEDOC_CreateDoc("secTab.kvx");
  if (!doc) return;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // Each level is added just when the one above exists, so a single test of the innermost element
  // covers the chain.
  const TD_HANDLE input = root ? TREEDOC_AddChildElement(root, "input") : 0;
  const TD_HANDLE profile = input ? TREEDOC_AddChildElement(input, "profile") : 0;
  const TD_HANDLE secTab = profile ? TREEDOC_AddChildElement(profile, "secTab") : 0;
  if (secTab) {
    WriteAttributes(*p, secTab);
    ShowSecTab(doc);
    // The presence of "result" decides, not the return value of the call: without the library
    // nothing is appended and the document is still closed below.
    if (const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result")) {
      for (const ReportRow& row : kReportRows) {
        descriptions.emplace_back(row.description);
        symbols.emplace_back(row.symbol);
        values.push_back(TREEDOC_GetDouble(result, row.key));
        units.emplace_back(row.unit);
      }
    }
  }
  // The rows are read: nothing uses the document any more.
  TREEDOC_CloseDoc(doc);
}

// ---------------------------------------------------------------------------
// User profiles and the section editor

namespace {

// Starts a helper program by its absolute path and waits for it; a program
// that is not there is named in a message with the system's reason.
void RunEditor(const std::vector<std::string>& argv) {
  int error = 0;
  // The search is made ahead of the start because it delivers the system's error code for the
  // message. The argument list must hold at least the program.
  if (pile::process::FindProgram(argv.front(), &error).empty()) {
    pile::choice::MessageBox(
        pile::FormatTranslated(kDomain, kSection,
                               "Der Querschnittseditor kann nicht gestartet werden: das Programm\n\n%s\n\nfehlt "
                               "oder ist nicht ausführbar. Bitte installieren Sie das Programm erneut oder wenden Sie "
                               "sich an Ihren Systembetreuer.\n\nMeldung des Systems: %s",
                               argv.front(), pile::process::ErrorText(error)),
        pile::Translate(kDomain, kSection, "Querschnittseditor"),
        pile::choice::MB_OK | pile::choice::MB_ICONERROR);
    return;
  }
  pile::ExecAndWait(argv, 1);
}

}  // namespace

// Optionally copies the chosen profile into the user database, then closes the catalogue's
// databases, runs the section editor and reads them again. Indices held by the caller have to be
// looked up anew afterwards.
void CStdProfile::EditUserProfile(int seriesIndex, int profileIndex, bool offerCopy, bool offerForeign,
                                  const std::string& databasePath) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  if (!p) return;
  const bool fromStandard = p->m_nDatabase == m_nStdDatabase;
  const bool fromUser = p->m_nDatabase == m_nUserDatabase;
  // The question comes for a standard profile with either offer and for one from a further
  // database with offerForeign. A profile of the user database is already where the copy would go,
  // so it is not offered.
  if (((offerCopy || offerForeign) && fromStandard) || (offerForeign && !fromStandard && !fromUser)) {
    const int answer = pile::choice::MessageBox(
        pile::FormatTranslated(kDomain, kSection,
                               "Es wird jetzt die Benutzer-Profildatenbank mit\ndem Querschnittseditor KV-XSCT "
                               "geöffnet.\n\nSoll eine Kopie des Profils '%s' aus\nder Reihe '%s' angelegt werden?",
                               p->m_strName, m_SeriesNames[static_cast<std::size_t>(seriesIndex)]),
        pile::Translate(kDomain, kSection, "Querschnittseditor"),
        pile::choice::MB_YESNOCANCEL | pile::choice::MB_ICONQUESTION);
    // Cancel leaves before anything is closed. No skips the copy but still opens the editor.
    if (answer == pile::choice::IDCANCEL) return;
    if (answer == pile::choice::IDYES) {
      // Releases until no user is left, so that the file is closed before the copy opens it for
      // writing. The source stays open, because the condition above excludes profiles of the user
      // database.
      while (m_nUserDatabase != -1 && ReleaseProfileDatabase(m_nUserDatabase) > 0) {
      }
      m_nUserDatabase = -1;
      // A user database that is not there yet is made by the copy.
      std::error_code ec;
      const bool missing = !fs::exists(m_strUserDatabase, ec);
      if (!p->CopyToDatabase(m_strUserDatabase, "\\Eigene Profile", missing)) {
        pile::choice::MessageBox(
            pile::FormatTranslated(kDomain, kSection,
                                   "Das Profil '%s' konnte nicht in die Benutzer-Profildatenbank\n%s\nkopiert werden.",
                                   p->m_strName, m_strUserDatabase),
            pile::Translate(kDomain, kSection, "Querschnittseditor"),
            pile::choice::MB_OK | pile::choice::MB_ICONERROR);
        // The user database was closed for the copy, so the catalogue is loaded again before
        // returning.
        FreeProfiles();
        Refresh();
        return;
      }
    }
  }
  // The databases are handed back before the editor runs on them. From here on `p` points to a
  // destroyed profile and must not be used.
  FreeProfiles();
  const std::string program = (fs::path(GetProgramRootDir()) / "prog" / "xsctw2").string();
  const std::string database =
      databasePath.empty() ? (fs::path(GetUserProfileDir()) / "userProfil.pfdb").string() : databasePath;
  RunEditor({program, database});
  Refresh();
}

// ---------------------------------------------------------------------------
// Free section objects and copies

int CStdProfile::LoadCalculated(int database, const std::string& path) {
  if (database == -1) return -1;
  const int section = ZPW_PRO_Create();
  if (section == -1) return -1;
  if (ZPW_DB_GetProject(database, path, section) != 0 || ZPW_PRO_Calculate(section) != 0) {
    ZPW_PRO_Delete(section);
    return -1;
  }
  return section;
}

// Tries the requested database, or the standard one for -1, then the user's and then the further
// ones, and returns the first section that can be both loaded and calculated. The caller frees it,
// for instance with DeleteSection.
int CStdProfile::CreateSection(const std::string& series, const std::string& name, int database, int /*unused*/) {
  Refresh();
  std::vector<int> order{database == -1 ? m_nStdDatabase : database, m_nUserDatabase};
  for (const auto& f : m_Further) order.push_back(f.handle);
  for (int db : order) {
    if (db == -1) continue;
    std::string path = "\\" + series + "\\" + name;
    // Without a series the library searches the database for the name and puts the path it finds
    // into `path`, replacing the one built above.
    if (series.empty() && ZPW_DB_FindFirstMember(db, name, path) != 0) continue;
    const int section = LoadCalculated(db, path);
    if (section != -1) return section;
  }
  return -1;
}

int CStdProfile::CreateSectionByIndex(int seriesIndex, int profileIndex, int database, int unused) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  if (!p) return -1;
  // The indices name one profile: its own database is asked first, so a
  // profile of the same name elsewhere does not stand in for it.
  const int own = LoadCalculated(database == -1 ? p->m_nDatabase : database, p->m_strFolder + "\\" + p->m_strName);
  if (own != -1) return own;
  // The search by names starts when the direct load failed, and can deliver a profile of the same
  // name from another database.
  return CreateSection(m_SeriesNames[static_cast<std::size_t>(seriesIndex)], p->m_strName, database, unused);
}

// The library returns the handle itself for a section it freed, so the comparison tells success
// from a refusal.
int CStdProfile::DeleteSection(int section) { return section != -1 && ZPW_PRO_Delete(section) == section; }

bool CStdProfile::StoreCopy(int section, int target, const std::string& path) {
  // The old entry is removed first, so that the new one is added in its place. The result is
  // ignored, because there may be no such entry yet.
  ZPW_DB_DeleteProject(target, path);
  return ZPW_DB_AddProject(target, path, section) == 0 && ZPW_DB_Save(target, "") == 0;
}

// Stores the calculated section under its own name in the root, or under innerPath, which then
// replaces the name as well. The section is freed on every way out after it was created.
bool CStdProfile::CopyProfileToDatabase(const std::string& series, const std::string& name,
                                        const std::string& targetPath, int database, const std::string& innerPath) {
  const int section = CreateSection(series, name, database, 0);
  if (section == -1) return false;
  int target = ZPW_DB_Open(targetPath, 2);
  if (target == -1) target = ZPW_DB_Open(targetPath, 1);
  bool done = false;
  if (target != -1) {
    std::string path = "\\" + name;
    if (!innerPath.empty()) {
      std::vector<std::string> parts;
      SplitString(innerPath, '\\', parts);
      std::string folder;
      // The last part is the profile's name and is not made a folder. "\A\B\X" makes "\A" first
      // and "\A\B" next, parent before child; the empty part before the leading backslash is
      // skipped.
      for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        folder += "\\" + parts[i];
        ZPW_DB_MakeFolder(target, folder);
      }
      // The library's paths begin with a backslash, so one is added when the caller left it out.
      path = innerPath.front() == '\\' ? innerPath : "\\" + innerPath;
    }
    done = StoreCopy(section, target, path);
    ZPW_DB_Close(target);
  }
  ZPW_PRO_Delete(section);
  return done;
}

bool CStdProfile::CopyProfileToDatabaseRoot(const std::string& series, const std::string& name,
                                            const std::string& targetPath) {
  const int section = CreateSection(series, name, -1, 0);
  if (section == -1) return false;
  const int target = ZPW_DB_Open(targetPath, 1);
  const bool done = target != -1 && StoreCopy(section, target, "\\" + name);
  if (target != -1) ZPW_DB_Close(target);
  ZPW_PRO_Delete(section);
  return done;
}

bool CStdProfile::CopyToDatabaseByIndex(int seriesIndex, int profileIndex, const std::string& targetPath,
                                        const std::string& targetFolder, bool newDatabase) {
  Refresh();
  CProfileData* p = Profile(seriesIndex, profileIndex);
  // Unlike the copies by name, this one reads the profile from its own database, without searching
  // the others.
  return p && p->CopyToDatabase(targetPath, targetFolder, newDatabase);
}
