// The steel-section catalogue (CStdProfile, g_StdProfile()): series of
// profiles from the standard, the user and any further profile database,
// with their section values, plate radii and contours, the profile report,
// the profile attributes and the section editor for user profiles; and the
// module-wide table of open profile databases (g_ProfileDatabases()).
//
// A series is a folder of a database that directly holds sections; its name
// is the folder's path without the leading backslash (for the root: the
// database's path less ".pfdb"). The catalogue is read at the first query
// and read again whenever the user database file's fingerprint changes.
// Section values come from the cache document beside a profile's own
// database ("<name>.v2.pfdc"; one per database, closed when the catalogue
// is freed) or from the section library, once per profile.
//
// Nothing throws out of here: unknown names and indices out of range give
// -1 or empty lists and leave the outputs as they were.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FingerPrint.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/sections/ZPW.h"

// The cache document of one profile database.
struct ProfileCacheRecord {
  int nDatabase = -1;     // the database whose path named the cache
  TD_HANDLE hDoc = 0;     // 0 until opened
  TD_HANDLE hRoot = 0;
  TD_HANDLE hInfo = 0;
  std::string strPath;
};

class CStdProfile {
 public:
  // One profile of a series.
  class CProfileData {
   public:
    // The radii of one plate element.
    struct SBlechRadien {
      double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    };

    CProfileData() = default;
    CProfileData(std::string name, std::string folder, int database);

    // Produces the section data at the first call (from the cache, else
    // from the section library) and gives the contour (relative to the
    // centroid), the type and the values. False when the section has no
    // contour points; the outputs are then left as they were.
    bool GetSectionData(ProfileCacheRecord& cache, std::vector<double>& x, std::vector<double>& y,
                        std::vector<int>& flags, int* type, GqsValues* gqs, SqsValues* sqs);
    // Reads this profile's entry of the cache document; false (nothing
    // reported) when there is no usable entry.
    bool LoadFromCache(ProfileCacheRecord& cache, int* type, GqsValues* gqs, SqsValues* sqs,
                       std::vector<SBlechRadien>& radii, std::vector<ZPWdefDrawPt>* points);
    // Number of plate elements (filling 192-byte records when a buffer is
    // given) and of torsion systems (filling the first); -1 when the section
    // cannot be loaded. The section is loaded afresh each time.
    int GetPlateElements(ZPWdefTqe* buffer);
    int GetTorsionSystems(ZPWdefTqs* buffer);
    // Stores a copy of the section in the target database under
    // folder + "\" + name, the database created when `newDatabase` is set.
    // True when the copy is there afterwards (an existing one counts).
    bool CopyToDatabase(const std::string& targetPath, const std::string& targetFolder, bool newDatabase);
    // The contour walk: each call gives the next straight segment (result 1:
    // start and end) or arc (result 2: centre, start, end); 0 at the end.
    void ResetContour();
    int NextContourSegment(double* a1, double* a2, double* b1, double* b2, double* c1, double* c2);

    // Copied from the cache document's "info" by the record that read it first.
    double m_dCacheVersion = 0;
    std::string m_strModuleName;
    int m_nModuleType = 0, m_nModuleVersion = 0, m_nModuleRevision = 0;

    std::string m_strName;
    std::string m_strFolder;  // path inside the database, "\" first; "" for the root
    int m_nDatabase = -1;
    std::vector<double> m_ContourX;
    std::vector<double> m_ContourY;
    std::vector<int> m_ContourFlags;
    int m_nContourPos = 0;
    int m_nType = -1;
    double m_dCurX = 0, m_dCurY = 0;
    std::unique_ptr<GqsValues> m_pGqs;
    std::unique_ptr<SqsValues> m_pSqs;
    std::vector<SBlechRadien> m_Radii;

   private:
    // A new section object with the stored section; -1 when it cannot be loaded.
    int LoadSection() const;
    // The same, calculated; -1 when it cannot be calculated either.
    int CalculatedSection() const;
    // Fills the records from the cache or the section library; false (the
    // section object freed, the records kept for the next try) when the
    // section has no contour or cannot be calculated.
    bool Produce(ProfileCacheRecord& cache);
    // Where the contour walk's current contour started, and whether its
    // closing segment has been given.
    double m_dStartX = 0, m_dStartY = 0;
    bool m_bClosed = true;
  };

  // Fills the paths and logs; opens nothing.
  CStdProfile();
  // Frees a loaded catalogue (closing the cache documents).
  virtual ~CStdProfile();
  CStdProfile(const CStdProfile&) = delete;
  CStdProfile& operator=(const CStdProfile&) = delete;

  // Reads the databases when not loaded or when the user database file has
  // changed. Every query calls it first (once).
  void Refresh();
  void ReadDatabases(bool rootSeries);
  void FreeProfiles();

  void GetSeriesNames(std::vector<std::string>& names);
  // Both indices -1 when the series or the profile is missing; names compare
  // without regard to case: the first series, the last profile that match.
  void FindProfile(const std::string& series, const std::string& name, int* seriesIndex, int* profileIndex);
  // The names of a series (type -1: all, else those of that type); an index
  // out of range, or a series not found, leaves the output as it was.
  void GetProfileNames(int seriesIndex, std::vector<std::string>& names, int profileType);
  void GetProfileNamesOfSeries(const std::string& series, std::vector<std::string>& names, int profileType);
  // The profile type; -1 for any index out of range or a profile without
  // contour. `databasePath`, when given, receives the path of the profile's
  // database.
  int GetProfileType(int seriesIndex, int profileIndex, std::string* databasePath);
  // Section values (after the shift to the centroid) and plate radii
  // (appended); nothing changes for indices out of range.
  void GetProfileValues(int seriesIndex, int profileIndex, GqsValues* gqs, SqsValues* sqs,
                        std::vector<CProfileData::SBlechRadien>* radii);

  int GetSeriesIndex(const std::string& name);
  int HasProfile(const std::string& series, const std::string& name);
  int GetProfileCount(int seriesIndex);
  void GetSeriesAndProfileName(int seriesIndex, int profileIndex, std::string& series, std::string& name);
  void GetSeriesNamesOfType(std::vector<std::string>& names, int profileType, bool any);
  // Reads a further database (a path already listed gives its handle).
  int AddDatabase(const std::string& path, bool rootSeries);
  int RemoveDatabase(int handle);
  int RemoveDatabaseByPath(const std::string& path);
  int IsUserDatabaseChanged();
  // Refreshes the catalogue; always 2.
  int CheckUpdate();

  // Section data of a profile given by indices; the contour is empty for
  // indices out of range.
  void GetSectionDataByIndex(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y,
                             std::vector<int>& flags);
  int GetPlateElements(int seriesIndex, int profileIndex, ZPWdefTqe* buffer);
  int GetTorsionSystems(int seriesIndex, int profileIndex, ZPWdefTqs* buffer);
  // Closes the cache documents.
  void CloseCacheDocument();

  // The contour as points, every arc centre replaced by `arcPoints` points
  // on the arc; empty for indices out of range.
  void GetContour(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y, int arcPoints);
  // The contour with code 1 where a contour starts and 2 for every other
  // point; an arc gives its end point.
  void GetContourSegments(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y,
                          std::vector<int>& codes);

  // The profile report: seventeen rows appended to the four arrays from the
  // profile-table library's "result"; nothing without the library.
  void WriteProfileReport(int seriesIndex, int profileIndex, std::vector<std::string>& descriptions,
                          std::vector<std::string>& symbols, std::vector<double>& values,
                          std::vector<std::string>& units);
  // Name, database path, folder, section values and plate radii of the
  // profile as attributes and "blech" children of the element; nothing for
  // indices out of range.
  void WriteProfileAttributes(int seriesIndex, int profileIndex, TD_HANDLE element);
  // One child `name` per profile of the series, by rising area.
  void WriteSortedProfileAttributes(int seriesIndex, TD_HANDLE parent, const std::string& name);
  // Opens the user database in the section editor, after offering to copy a
  // standard (or foreign) profile into it; the catalogue is read again
  // afterwards.
  void EditUserProfile(int seriesIndex, int profileIndex, bool offerCopy, bool offerForeign,
                       const std::string& databasePath = "");

  // A calculated section object of the profile, -1 when there is none: from
  // the given database (-1: the standard one), else the user database, else
  // the further databases; with an empty series name the profile is looked
  // for by name in the same order.
  int CreateSection(const std::string& series, const std::string& name, int database, int unused);
  // The same for the profile the indices name, from its own database first
  // (database -1) or from the given one.
  int CreateSectionByIndex(int seriesIndex, int profileIndex, int database, int unused);
  // TRUE when the section object was freed.
  int DeleteSection(int section);
  // Copies of a profile in another database (an older copy there is
  // replaced); true when stored and saved.
  bool CopyProfileToDatabase(const std::string& series, const std::string& name, const std::string& targetPath,
                             int database, const std::string& innerPath);
  bool CopyProfileToDatabaseRoot(const std::string& series, const std::string& name,
                                 const std::string& targetPath);
  bool CopyToDatabaseByIndex(int seriesIndex, int profileIndex, const std::string& targetPath,
                             const std::string& targetFolder, bool newDatabase);

  const std::string& GetStandardDatabasePath() const { return m_strStdDatabase; }
  const std::string& GetUserDatabasePath() const { return m_strUserDatabase; }

 private:
  struct FurtherDatabase {
    int handle = -1;
    std::string path;
  };

  // Queries that call queries use these, so the catalogue is refreshed once
  // per query and its indices stay valid throughout.
  CProfileData* Profile(int seriesIndex, int profileIndex);
  bool SectionData(CProfileData& profile, std::vector<double>& x, std::vector<double>& y, std::vector<int>& flags,
                   int* type, GqsValues* gqs, SqsValues* sqs);
  int ProfileType(int seriesIndex, int profileIndex);
  std::string DatabasePath(int handle) const;
  // A calculated section of the stored path, -1 when there is none.
  static int LoadCalculated(int database, const std::string& path);
  // Replaces the section at the path and saves the database.
  static bool StoreCopy(int section, int target, const std::string& path);
  void WriteAttributes(CProfileData& profile, TD_HANDLE element);
  void Log(const std::string& text) const;
  void CloseCaches();

  std::string m_strLogFile;
  int m_bLoaded = 0;
  std::vector<std::vector<std::unique_ptr<CProfileData>>> m_Series;  // one array per series
  std::vector<std::string> m_SeriesNames;
  std::string m_strStdDatabase;
  std::string m_strUserDatabase;
  int m_nStdDatabase = -1;
  int m_nUserDatabase = -1;
  CFingerPrint m_UserFingerPrint;
  std::vector<FurtherDatabase> m_Further;
  // One cache document per database, by database handle.
  std::map<int, ProfileCacheRecord> m_Caches;
};

// The module's steel-section catalogue, built on first use (after the table
// of open databases, so that it goes first at unload).
CStdProfile& g_StdProfile();

// Open profile databases with their use counts. Closes the databases it
// still lists when it goes.
struct ProfileDatabaseTable {
  std::map<std::string, int> handleOfPath;
  std::map<int, std::string> pathOfHandle;
  std::map<int, int> useCount;
  ProfileDatabaseTable() = default;
  ~ProfileDatabaseTable();
  ProfileDatabaseTable(const ProfileDatabaseTable&) = delete;
  ProfileDatabaseTable& operator=(const ProfileDatabaseTable&) = delete;
};

// The module's table, empty at start-up.
ProfileDatabaseTable& g_ProfileDatabases();

// A listed path gets its use count raised; otherwise the database is opened
// and listed with use count 1. -1 when it cannot be opened.
int OpenProfileDatabase(const std::string& path, int mode);
// Lowers the use count; at the last use the database is closed and
// unlisted. A handle the table does not list is not closed. The remaining
// use count.
int ReleaseProfileDatabase(int handle);

// The folder of the user profile database: the registry value "userProfil"
// under "software\TEVO\HomeSYS" (a folder, or the database file in it),
// else the program root.
std::string GetUserProfileDir();

// The parts of the text between separators; what is left after each cut is
// trimmed of surrounding blanks.
void SplitString(const std::string& text, char separator, std::vector<std::string>& parts);

// The torsion constant of a doubly symmetric I shape with flanges, web and
// fillets (largest plate radius r) into the torsion record's double at byte
// 88; the record stays as it is for any other shape or for dimensions that
// are not finite and positive.
void CalcTorsionConstantI(const SqsValues* sqs, ZPWdefTqs* torsion, double r);

// The attribute set of a section ("profName", "DBPath", "folder", the
// values, "Ptyp", the plate dimensions) and one "blech" child per plate.
void WriteSectionAttributes(TD_HANDLE element, const std::string& name, const std::string& databasePath,
                            const std::string& folder, const GqsValues& g, const SqsValues& s,
                            const std::vector<CStdProfile::CProfileData::SBlechRadien>& radii);

// Replaces every arc centre (flag 2 or -2) of a contour by `arcPoints`
// points on the arc between its neighbours (a centre that ends its contour
// closes back to the contour's start); the other points stay in order.
void ReplaceArcCentres(std::vector<double>& x, std::vector<double>& y, const std::vector<int>& flags,
                       int arcPoints);

// Orders two profiles by rising area "A".
bool CompareProfilesByArea(const CStdProfile::CProfileData* a, const CStdProfile::CProfileData* b);

// Calls the profile-table library ("SecTab.dll", entry point "SecTab") with
// the document: 1 when it was called, else 0. The library stays loaded.
int ShowSecTab(TD_HANDLE document);
