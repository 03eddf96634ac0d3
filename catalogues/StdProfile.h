// The steel-section catalogue (CStdProfile, g_StdProfile()): series of
// profiles from the standard and the user profile database, with their
// section values, plate radii and contours; and the module-wide table of
// open profile databases (g_ProfileDatabases()).
//
// The databases are not connected yet: the catalogue holds no series, so
// every lookup answers "not found" (-1) and writes nothing. Indices out of
// range never throw.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TREEDOC.h"

// Cross-section values of a profile, in this order (lengths in cm).
struct GqsValues {
  double A = 0, Ito = 0, Itg = 0, y0 = 0, z0 = 0, Ayy = 0, Ayz = 0, Azz = 0, Ayw = 0, Azw = 0, Aww = 0, phi = 0,
         ym = 0, zm = 0, Byy = 0, Bzz = 0, Bww = 0;
};
static_assert(sizeof(GqsValues) == 136);

// The standard shape of a profile (lengths in cm).
struct SqsValues {
  std::int32_t nShape = 0;  // 0 for a shape the torsion correction may touch
  std::int32_t Ptyp = 0;    // profile type; -1: no standard shape
  double hs = 0, ts = 0;
  double unused24 = 0;
  double p1y = 0, p1z = 0, p2y = 0, p2z = 0, p3y = 0, p3z = 0;
  double unused80 = 0;
  double bo = 0;
  double p4y = 0, p4z = 0;
  double to = 0, bu = 0;
  double p5y = 0, p5z = 0;
  double tu = 0;
};
static_assert(sizeof(SqsValues) == 152);

class CStdProfile {
 public:
  // One profile of a series.
  class CProfileData {
   public:
    // The radii of one plate element.
    struct SBlechRadien {
      double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    };

    std::string m_strName;
    std::string m_strFolder;  // path inside the database, "\" first; "" for the root
    int m_nDatabase = -1;
    std::vector<double> m_ContourX;
    std::vector<double> m_ContourY;
    std::vector<int> m_ContourFlags;
    int m_nType = -1;
    std::unique_ptr<GqsValues> m_pGqs;
    std::unique_ptr<SqsValues> m_pSqs;
    std::vector<SBlechRadien> m_Radii;
  };

  CStdProfile();
  virtual ~CStdProfile();
  CStdProfile(const CStdProfile&) = delete;
  CStdProfile& operator=(const CStdProfile&) = delete;

  // Both indices -1 when the series or the profile is missing; names compare
  // without regard to case.
  void FindProfile(const std::string& series, const std::string& name, int* seriesIndex, int* profileIndex);
  // The profile type; -1 for any index out of range. `databasePath`, when
  // given, receives the path of the profile's database.
  int GetProfileType(int seriesIndex, int profileIndex, std::string* databasePath);
  // Name, database path, folder, section values and plate radii of the
  // profile as attributes and "blech" children of the element; nothing for
  // indices out of range.
  void WriteProfileAttributes(int seriesIndex, int profileIndex, TD_HANDLE element);
  // Section values and plate radii (appended); nothing changes for indices
  // out of range.
  void GetProfileValues(int seriesIndex, int profileIndex, GqsValues* gqs, SqsValues* sqs,
                        std::vector<CProfileData::SBlechRadien>* radii);
  // The contour as two arrays of equal length; empty for indices out of range.
  void GetContour(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y, int mode);
  // A section handle of the cross-section library for the profile; -1 when
  // there is none.
  int CreateSectionByIndex(int seriesIndex, int profileIndex, int database, int flag);
  void DeleteSection(int section);

 private:
  const CProfileData* Profile(int seriesIndex, int profileIndex) const;

  std::vector<std::vector<std::unique_ptr<CProfileData>>> m_Series;  // one array per series
  std::vector<std::string> m_SeriesNames;
};

// The module's steel-section catalogue, built on first use.
CStdProfile& g_StdProfile();

// Open profile databases with their use counts.
struct ProfileDatabaseTable {
  std::map<std::string, int> handleOfPath;
  std::map<int, std::string> pathOfHandle;
  std::map<int, int> useCount;
};

// The module's table, empty at start-up.
ProfileDatabaseTable& g_ProfileDatabases();
