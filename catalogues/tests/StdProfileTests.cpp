// The steel-section catalogue over fixture profile databases: series and
// lookups, rereading, section data and the cache document, the profile
// report and attributes, the section editor, copies and the table of open
// databases.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/choice/Choice.h"
#include "catalogues/tests/ProfileFixtures.h"
#include "platform/sections/Records.h"
#include "foundation/Registry.h"
#include "catalogues/StdProfile.h"
#include "platform/docstore/TREEDOC.h"

namespace fs = std::filesystem;
using pile::test::FixtureSection;
using pile::test::ProgramRoot;
using pile::test::StandardDatabase;
using pile::test::UserDatabase;
using pile::test::WriteProfileDatabase;
using Names = std::vector<std::string>;

namespace {

// Height 20, width 10, web 0.56, flanges 0.85 and fillet radius 1.2, in cm. The expected areas,
// radii and arc distances in the tests below use these same numbers, so a change here must be
// carried over to them.
pile::sections::Shape Ipe200() { return pile::sections::MakeISection(20, 10, 0.56, 0.85, 1.2); }

// The standard database of most tests: a root section, a folder holding
// only a folder, two names differing in case.
void WriteStandard() {
  // The tests rely on the series order that results from this: 0 is the root with "Rechteck 1", 1
  // is "Walz\IPE" with four profiles, 2 is "Winkel\L". "Walz" holds no section itself and
  // therefore gets no index. A user database adds its series behind these.
  WriteProfileDatabase(StandardDatabase(),
                       {{"\\Walz\\IPE\\IPE 100", pile::sections::MakeISection(10, 5.5, 0.41, 0.57, 0.7)},
                        {"\\Walz\\IPE\\IPE 200", Ipe200()},
                        {"\\Walz\\IPE\\IPE 300", pile::sections::MakeISection(30, 15, 0.71, 1.07, 1.5)},
                        {"\\Walz\\IPE\\ipe 300", pile::sections::MakeISection(30, 15, 0.71, 1.07, 1.5)},
                        {"\\Winkel\\L\\L 50x5", pile::sections::MakeAngle(5, 5, 0.5, 0.7, 0.35)},
                        {"\\Rechteck 1", pile::test::RectangleShape(2, 3)}});
}

// Sections lying in the root of a database form a series of their own, named by the path of the
// database file without its extension.
std::string RootSeries() { return (ProgramRoot() / "profil").string(); }

// Counts occurrences of the text, not lines. The search goes on one character after the last hit,
// so overlapping hits count too: "aa" occurs twice in "aaa".
int CountLines(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string StartupLog() { return pile::test::ReadFile(ProgramRoot() / "startup.log"); }

// Sets the registry value that GetUserProfileDir reads. A failing ASSERT only leaves this helper,
// and the calling test runs on.
void SetUserProfileValue(const std::string& value) {
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(reg.Create("software\\TEVO\\HomeSYS"));
  ASSERT_TRUE(reg.SetStringValue("userProfil", value));
}

// Keeps the order of the attributes in the document, because a test compares the whole sequence.
std::vector<std::string> AttrNames(TD_HANDLE e) {
  std::vector<std::string> names;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a))
    names.emplace_back(TREEDOC_GetAttrNameByHandle(a));
  return names;
}

// The initialisers run in declaration order, so doc has to stay above root.
struct Doc {
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  ~Doc() { TREEDOC_CloseDoc(doc); }
};

}  // namespace

TEST(StdProfile, SeriesOfTwoDatabasesAndLookups) {
  WriteStandard();
  // The same folder name as in the standard database, to show that the two are not merged:
  // "Walz\IPE" is listed once as series 1 and once as series 3.
  WriteProfileDatabase(UserDatabase(), {{"\\Walz\\IPE\\IPE 500", pile::sections::MakeISection(50, 20, 1, 1.6, 2.1)}});
  CStdProfile catalogue;
  Names names;
  catalogue.GetSeriesNames(names);
  EXPECT_EQ(names, (Names{RootSeries(), "Walz\\IPE", "Winkel\\L", "Walz\\IPE"}));

  struct Case {
    std::string series, profile;
    int s, p;
  } cases[] = {
      {"walz\\ipe", "ipe 200", 1, 1},       // without regard to case
      {"Walz\\IPE", "IPE 300", 1, 3},       // the last of two matches
      {"Walz\\IPE", "IPE 500", 1, -1},      // the first series of the name only
      {RootSeries(), "Rechteck 1", 0, 0},   // sections in the root
      {"Walz", "IPE 100", -1, -1},          // a folder of folders is no series
      {"Nichts", "IPE 100", -1, -1},
  };
  for (const auto& c : cases) {
    // 7 is no valid answer in any case, so an output that was not written stands out.
    int s = 7, p = 7;
    catalogue.FindProfile(c.series, c.profile, &s, &p);
    EXPECT_EQ(s, c.s) << c.series << " " << c.profile;
    EXPECT_EQ(p, c.p) << c.series << " " << c.profile;
  }

  // 4 is one past the last series, -1 lies before the first and "Nichts" is unknown. In these
  // three cases the list keeps its old content, while a valid series replaces it.
  Names profiles{"unchanged"};
  catalogue.GetProfileNames(4, profiles, -1);
  catalogue.GetProfileNames(-1, profiles, -1);
  catalogue.GetProfileNamesOfSeries("Nichts", profiles, -1);
  EXPECT_EQ(profiles, Names{"unchanged"});
  catalogue.GetProfileNamesOfSeries("Walz\\IPE", profiles, -1);
  EXPECT_EQ(profiles, (Names{"IPE 100", "IPE 200", "IPE 300", "ipe 300"}));
  // By type: the first profile of a standard series stands for all of it.
  catalogue.GetProfileNames(1, profiles, kZpwTypeIShape);
  EXPECT_EQ(profiles.size(), 4u);
  // A valid series of another type does clear the list, unlike an invalid index.
  catalogue.GetProfileNames(1, profiles, kZpwTypeAngle);
  EXPECT_TRUE(profiles.empty());
  catalogue.GetProfileNames(2, profiles, kZpwTypeAngle);
  EXPECT_EQ(profiles, Names{"L 50x5"});
  // Series 3 comes from the user database, so the filter by type works there as well.
  catalogue.GetProfileNames(3, profiles, kZpwTypeIShape);
  EXPECT_EQ(profiles, Names{"IPE 500"});
  catalogue.GetProfileNames(0, profiles, kZpwTypeIShape);
  EXPECT_TRUE(profiles.empty());

  EXPECT_EQ(catalogue.GetSeriesIndex("winkel\\l"), 2);
  EXPECT_EQ(catalogue.HasProfile("Winkel\\L", "L 50X5"), 1);
  EXPECT_EQ(catalogue.HasProfile("Winkel\\L", "L 60x6"), 0);
  EXPECT_EQ(catalogue.GetProfileCount(1), 4);
  EXPECT_EQ(catalogue.GetProfileCount(9), 0);
  std::string series = "x", name = "y";
  // Series 2 has a single profile, so index 5 is out of range: the series name is still given and
  // the profile name is emptied. With an invalid series both are emptied.
  catalogue.GetSeriesAndProfileName(2, 5, series, name);
  EXPECT_EQ(series, "Winkel\\L");
  EXPECT_EQ(name, "");
  catalogue.GetSeriesAndProfileName(-1, 0, series, name);
  EXPECT_EQ(series + name, "");
  names.clear();
  catalogue.GetSeriesNamesOfType(names, kZpwTypeIShape, true);
  // The name appears twice, once for each database. The root series with its rectangle and the
  // angles are left out.
  EXPECT_EQ(names, (Names{"Walz\\IPE", "Walz\\IPE"}));
}

TEST(StdProfile, AMissingOrBadUserDatabaseLeavesTheStandardSeries) {
  const struct {
    const char* what;
    const char* content;  // null: no file
  } cases[] = {{"missing", nullptr}, {"empty", ""}, {"not SQLite", "kein Profil\n"}, {"truncated", "SQLite format 3"}};
  WriteStandard();
  for (const auto& c : cases) {
    // Clears away the file of the case before; the first case then really has none.
    fs::remove(UserDatabase());
    if (c.content) pile::test::WriteFile(UserDatabase(), c.content);
    // A new catalogue for each case, since one that has read its databases keeps the series in
    // memory.
    CStdProfile catalogue;
    Names names;
    catalogue.GetSeriesNames(names);
    EXPECT_EQ(names, (Names{RootSeries(), "Walz\\IPE", "Winkel\\L"})) << c.what;
    // Reading never writes.
    if (c.content) {
      // A bad file must be left byte for byte as it was, neither repaired nor turned into a new
      // database.
      EXPECT_EQ(pile::test::ReadFile(UserDatabase()), c.content) << c.what;
    }
  }
}

TEST(StdProfile, ReadAgainOnlyWhenTheUserDatabaseChanges) {
  WriteStandard();
  CStdProfile catalogue;
  Names names;
  catalogue.GetSeriesNames(names);
  // The second call must be served from memory, which is why the log shows a single start of
  // reading.
  catalogue.GetSeriesNames(names);
  EXPECT_EQ(CountLines(StartupLog(), "CStdProfile():132 start reading profil.pfdb"), 1);
  EXPECT_EQ(catalogue.IsUserDatabaseChanged(), 0);

  // A user database that appears for the first time counts as a change, just as a rewritten one
  // would.
  WriteProfileDatabase(UserDatabase(), {{"\\Eigene Profile\\Blech", pile::test::RectangleShape(1, 20)}});
  EXPECT_EQ(catalogue.IsUserDatabaseChanged(), 1);
  // After the update the next query works on the new content, and the log holds exactly one more
  // start of reading, not one for each call.
  EXPECT_EQ(catalogue.CheckUpdate(), 2);
  catalogue.GetSeriesNames(names);
  EXPECT_EQ(names.back(), "Eigene Profile");
  EXPECT_EQ(CountLines(StartupLog(), "CStdProfile():132 start reading profil.pfdb"), 2);

  const std::string log = StartupLog();
  std::size_t at = 0;
  for (const char* line : {"CStdProfile():34", "CStdProfile():41", "CStdProfile():132 start reading profil.pfdb",
                           "CStdProfile():134 start reading userProfil.pfdb", "CStdProfile():136 finish reading pfdb",
                           "CStdProfile():144", "CStdProfile():150", "CStdProfile():215"}) {
    // Each search starts at the last hit, so the steps must appear in this order; other log lines
    // may lie between them.
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
}

TEST(StdProfile, IndicesOutOfRangeChangeNothing) {
  WriteStandard();
  CStdProfile catalogue;
  // The series have the indices 0 to 2 and series 1 the profiles 0 to 3, so {1, 4} and {3, 0} are
  // each just one too far. The largest int would overflow in a bounds check that adds one to the
  // index.
  for (auto [s, p] : {std::pair{-1, -1}, {-1, 0}, {0, -1}, {1, 4}, {3, 0}, {1000000, 1},
                      {0, std::numeric_limits<int>::max()}}) {
    std::string path = "unchanged";
    EXPECT_EQ(catalogue.GetProfileType(s, p, &path), -1);
    EXPECT_EQ(path, "unchanged");
    GqsValues g;
    // 42 and the single radius are marks: a refused index must leave the outputs exactly as the
    // caller had them.
    g.A = 42;
    SqsValues q;
    q.Ptyp = 42;
    std::vector<CStdProfile::CProfileData::SBlechRadien> radii(1);
    catalogue.GetProfileValues(s, p, &g, &q, &radii);
    EXPECT_EQ(g.A, 42);
    EXPECT_EQ(q.Ptyp, 42);
    EXPECT_EQ(radii.size(), 1u);
    Doc doc;
    catalogue.WriteProfileAttributes(s, p, doc.root);
    EXPECT_EQ(TREEDOC_GetFirstAttrHandle(doc.root), 0u);
    std::vector<double> x{1}, y{2};
    catalogue.GetContour(s, p, x, y, 3);
    // GetContour is the exception among these calls: it empties its lists even for an invalid
    // index, so a caller does not draw the contour of an earlier profile.
    EXPECT_TRUE(x.empty() && y.empty());
    EXPECT_EQ(catalogue.CreateSectionByIndex(s, p, -1, 0), -1);
    Names d{"row"}, sy{"row"}, u{"row"};
    std::vector<double> v{1};
    catalogue.WriteProfileReport(s, p, d, sy, v, u);
    // Four lists with one row each, hence 4: nothing was added and nothing was cleared.
    EXPECT_EQ(d.size() + sy.size() + v.size() + u.size(), 4u);
    catalogue.EditUserProfile(s, p, true, true);  // asks nothing, starts nothing
  }
}

TEST(StdProfile, SectionDataRelativeToTheCentroid) {
  WriteStandard();
  CStdProfile catalogue;
  int s = -1, p = -1;
  catalogue.FindProfile("Winkel\\L", "L 50x5", &s, &p);
  // The same angle calculated directly.
  const int direct = ZPW_PRO_Create();
  // The library returns its values in the coordinates of the drawn shape, with the centroid at
  // y0/z0. They serve as the reference for what the catalogue does with them.
  pile::sections::PutShape(direct, pile::sections::MakeAngle(5, 5, 0.5, 0.7, 0.35));
  ASSERT_EQ(ZPW_PRO_Calculate(direct), 0);
  GqsValues raw;
  SqsValues rawSqs;
  ZPW_PRO_GetResultGqs(direct, &raw);
  ZPW_PRO_GetResultSqs(direct, &rawSqs);
  // The results are copied into raw and rawSqs by now, so the section can go.
  ZPW_PRO_Delete(direct);

  GqsValues g;
  SqsValues q;
  catalogue.GetProfileValues(s, p, &g, &q, nullptr);
  // The catalogue moves the origin into the centroid. Its own y0 and z0 therefore become 0,
  // positions such as ym and p4y are reduced by the old y0 or z0, and the values A and Ayz are
  // taken over unchanged.
  EXPECT_EQ(g.y0, 0);
  EXPECT_EQ(g.z0, 0);
  EXPECT_DOUBLE_EQ(g.A, raw.A);
  EXPECT_DOUBLE_EQ(g.Ayz, raw.Ayz);
  EXPECT_DOUBLE_EQ(g.ym, raw.ym - raw.y0);
  EXPECT_DOUBLE_EQ(q.p4y, rawSqs.p4y - raw.y0);
  EXPECT_DOUBLE_EQ(q.p5z, rawSqs.p5z - raw.z0);
  std::vector<double> x, y;
  std::vector<int> flags;
  catalogue.GetSectionDataByIndex(s, p, x, y, flags);
  ASSERT_FALSE(x.empty());
  // The first contour point was (0, 0), so after the shift it is the negative centroid.
  EXPECT_DOUBLE_EQ(x[0], -raw.y0);  // the heel was at the origin
  EXPECT_DOUBLE_EQ(y[0], -raw.z0);
  EXPECT_EQ(flags[0], 0);
  std::string path;
  EXPECT_EQ(catalogue.GetProfileType(s, p, &path), kZpwTypeAngle);
  EXPECT_EQ(path, StandardDatabase().string());

  // An I shape: radii of its plates appended, the torsion constant corrected.
  catalogue.FindProfile("Walz\\IPE", "IPE 200", &s, &p);
  // One entry is there beforehand and three plates are appended, which makes four; the radii of
  // the profile therefore start at index 1.
  std::vector<CStdProfile::CProfileData::SBlechRadien> radii(1);
  catalogue.GetProfileValues(s, p, &g, &q, &radii);
  ASSERT_EQ(radii.size(), 4u);
  EXPECT_EQ(radii[1].r0, 1.2);
  EXPECT_EQ(radii[2].r0, 0);
  // Starts at -1 so that a correction that was not applied would show. The function is fed with
  // the catalogue's own plate values and the fillet radius 1.2, and the stored Ito must equal its
  // result exactly.
  ZPWdefTqs tqs;
  tqs.It = -1;
  CalcTorsionConstantI(&q, &tqs, 1.2);
  EXPECT_EQ(g.Ito, tqs.It);
  EXPECT_GT(g.Ito, 0);
}

TEST(StdProfile, TorsionConstantOfIShapes) {
  // Two equal flanges 10 x 1 and a web 18 x 0.5, the shape for which the correction applies. Plain
  // strips would give 2 * 10 * 1 / 3 + 18 * 0.125 / 3, about 7.417; the expected 8.307 also takes
  // account of the rounded corners with radius 1.
  SqsValues base;
  base.nShape = 0;
  base.Ptyp = 0;
  base.to = base.tu = 1;
  base.bo = base.bu = 10;
  base.ts = 0.5;
  base.hs = 18;
  ZPWdefTqs tqs;
  tqs.It = -1;
  CalcTorsionConstantI(&base, &tqs, 1.0);
  EXPECT_NEAR(tqs.It, 8.307334301795489, 1e-12);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so each change gets its
    // special number itself and not from a local variable.
    void (*change)(SqsValues&, double&);
  } cases[] = {
      {"not a shape of type 0", [](SqsValues& s, double&) { s.nShape = 1; }},
      {"another type", [](SqsValues& s, double&) { s.Ptyp = 1; }},
      {"unequal flanges", [](SqsValues& s, double&) { s.bu = 9; }},
      {"unequal thicknesses", [](SqsValues& s, double&) { s.tu = 1.1; }},
      {"t not a number", [](SqsValues& s, double&) { s.to = s.tu = std::numeric_limits<double>::quiet_NaN(); }},
      {"b zero", [](SqsValues& s, double&) { s.bo = s.bu = 0; }},
      {"s negative", [](SqsValues& s, double&) { s.ts = -0.5; }},
      {"h infinite", [](SqsValues& s, double&) { s.hs = std::numeric_limits<double>::infinity(); }},
      {"r not a number", [](SqsValues&, double& r) { r = std::numeric_limits<double>::quiet_NaN(); }},
  };
  (void)nan;
  (void)inf;
  for (const auto& c : cases) {
    // A fresh copy for each case, so that exactly one condition is broken at a time.
    SqsValues s = base;
    double r = 1.0;
    c.change(s, r);
    ZPWdefTqs t;
    // An arbitrary value that must survive: when the correction does not apply, the constant
    // calculated before stays in force and is not set to zero.
    t.It = 123.5;
    CalcTorsionConstantI(&s, &t, r);
    EXPECT_EQ(t.It, 123.5) << c.what;
  }
  // There is no result to compare; the calls only have to return without touching a null pointer.
  CalcTorsionConstantI(nullptr, &tqs, 1.0);
  CalcTorsionConstantI(&base, nullptr, 1.0);
}

namespace {

// A cache entry: the binaries as they are to be stored.
struct CacheEntry {
  // The element name is how the entry is found and may occur twice in a folder; profName then
  // decides which entry belongs to the profile.
  std::string element, profName;
  // An empty string means that the attribute is not written at all, which is how a test leaves out
  // a part.
  std::string points, gqs, sqs, radii;
};

// A rectangle 4 x 2 with one corner at (dy, dz). The first point has flag 0, the others 1.
std::string CachePoints(double dy, double dz) {
  return pile::sections::PointBytes({{0 + dy, 0 + dz, 0, 0}, {4 + dy, 0 + dz, 1, 0}, {4 + dy, 2 + dz, 1, 0},
                                     {0 + dy, 2 + dz, 1, 0}});
}

std::string CacheGqs(double A, double Ito) {
  GqsValues g;
  g.A = A;
  g.Ito = Ito;
  // Deliberately not the centroid of the 4 x 2 rectangle, which would be (2, 1). The shifted
  // contour thereby shows that the stored values are used and nothing is calculated anew.
  g.y0 = 1;
  g.z0 = 2;
  return pile::sections::GqsBytes(g);
}

std::string CacheSqs() {
  SqsValues s;
  // Equal flanges and valid sizes, so the torsion correction would apply to this shape. A cached
  // Ito that survives was therefore spared on purpose.
  s.Ptyp = 0;
  s.bo = s.bu = 10;
  s.to = s.tu = 1;
  s.hs = 18;
  s.ts = 0.5;
  return pile::sections::SqsBytes(s);
}

// Builds a cache document: an "info" element, then one folder element with an element for each
// profile. The caller passes the folder path without its separators, "WalzIPE" for "\Walz\IPE". An
// older cache at the same path is replaced.
void WriteCache(const fs::path& file, const std::string& folderElement, const std::vector<CacheEntry>& entries) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE info = TREEDOC_AddChildElement(root, "info");
  TREEDOC_SetDouble(info, "dblversion", 2.0);
  TREEDOC_SetString(info, "modulename", "Querschnitte");
  const TD_HANDLE folder = TREEDOC_AddChildElement(root, folderElement.c_str());
  for (const auto& e : entries) {
    const TD_HANDLE p = TREEDOC_AddChildElement(folder, e.element.c_str());
    TREEDOC_SetString(p, "profName", e.profName.c_str());
    auto bin = [&](const char* name, const std::string& bytes) {
      // Leaves the attribute out instead of storing an empty one.
      if (!bytes.empty()) TREEDOC_SetBinData(p, name, static_cast<int>(bytes.size()), bytes.data(), 0);
    };
    bin("drawingPoints", e.points);
    bin("Gqs", e.gqs);
    bin("Sqs", e.sqs);
    bin("blechradien", e.radii);
  }
  ASSERT_EQ(TREEDOC_SaveDocAs(doc, file.c_str()), 1);
  TREEDOC_CloseDoc(doc);
}

double AreaOf(CStdProfile& catalogue, const std::string& series, const std::string& name) {
  int s = -1, p = -1;
  catalogue.FindProfile(series, name, &s, &p);
  GqsValues g;
  // Stays -1 when the profile is not found, because GetProfileValues does not touch its outputs
  // for invalid indices. Such a lookup cannot pass for a real area.
  g.A = -1;
  catalogue.GetProfileValues(s, p, &g, nullptr, nullptr);
  return g.A;
}

}  // namespace

TEST(StdProfile, CacheDocumentBesideTheDatabase) {
  // The sections in the database have other areas than the cache entries made for them, so the
  // area alone tells where a value came from.
  WriteProfileDatabase(StandardDatabase(), {{"\\Walz\\IPE\\IPE 200", Ipe200()},
                                            {"\\Walz\\IPE\\HE 100", Ipe200()},
                                            {"\\Walz\\IPE\\IPE 100", pile::test::RectangleShape(1, 1)}});
  // A user profile of the same folder and name, in a database of its own.
  WriteProfileDatabase(UserDatabase(), {{"\\Walz\\IPE\\IPE 200", pile::test::RectangleShape(2, 2)}});
  pile::sections::ByteWriter radii;
  // Eight numbers give two plate records of four numbers each; the first number of a record is r0.
  for (double r : {1.5, 0.0, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0}) radii.Double(r);
  // Both of the first two entries are called "IPE_200". The first is passed over because of its
  // "profName", the second fits without regard to case. There is no entry for IPE 100.
  WriteCache(ProgramRoot() / "profil.v2.pfdc", "WalzIPE",
             {{"IPE_200", "IPE 200 alt", CachePoints(0, 0), CacheGqs(11, 1), CacheSqs(), ""},
              {"IPE_200", "ipe 200", CachePoints(0, 0), CacheGqs(99, 123), CacheSqs(), radii.Take()},
              {"HE100", "HE 100", CachePoints(0, 0), CacheGqs(55, 5), CacheSqs(), ""}});
  CStdProfile catalogue;
  int s = -1, p = -1;
  catalogue.FindProfile("Walz\\IPE", "IPE 200", &s, &p);
  GqsValues g;
  SqsValues q;
  std::vector<CStdProfile::CProfileData::SBlechRadien> r;
  catalogue.GetProfileValues(s, p, &g, &q, &r);
  EXPECT_EQ(g.A, 99);     // the entry whose "profName" matches
  EXPECT_EQ(g.Ito, 123);  // kept, although the shape would be corrected
  EXPECT_EQ(g.y0, 0);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].r0, 1.5);
  std::vector<double> x, y;
  std::vector<int> flags;
  catalogue.GetSectionDataByIndex(s, p, x, y, flags);
  // The stored centroid (1, 2) is subtracted: the corners at 0 and 4 become -1 and 3, and the
  // heights 0 and 2 become -2 and 0.
  EXPECT_EQ(x, (std::vector<double>{-1, 3, 3, -1}));
  EXPECT_EQ(y, (std::vector<double>{-2, -2, 0, 0}));
  EXPECT_EQ(AreaOf(catalogue, "Walz\\IPE", "HE 100"), 55);  // stored without "_"
  EXPECT_DOUBLE_EQ(AreaOf(catalogue, "Walz\\IPE", "IPE 100"), 1);  // not cached: calculated
  EXPECT_NE(StartupLog().find("CStdProfile():1238"), std::string::npos);

  // The user profile is not looked up in the standard database's cache.
  catalogue.FindProfile("Walz\\IPE", "IPE 200", &s, &p);
  Names names;
  catalogue.GetSeriesNames(names);
  ASSERT_EQ(names.size(), 2u);
  // Series 1 is the one of the user database. Its square of 2 x 2 must give 4, not the 99 that the
  // cache holds under the same folder and name.
  catalogue.GetProfileValues(1, 0, &g, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(g.A, 4);

  // Freeing the catalogue closes the cache: a new one is read afterwards.
  WriteCache(ProgramRoot() / "profil.v2.pfdc", "WalzIPE",
             {{"IPE_200", "IPE 200", CachePoints(0, 0), CacheGqs(77, 1), CacheSqs(), ""}});
  // Still the old value: the new file on disk is not noticed while the catalogue keeps its data in
  // memory.
  EXPECT_EQ(AreaOf(catalogue, "Walz\\IPE", "IPE 200"), 99);
  // Changing the user database is what makes the catalogue drop its data at the next query. The
  // cache is opened anew with it, so 77 appears.
  WriteProfileDatabase(UserDatabase(), {{"\\Neu\\Blech", pile::test::RectangleShape(1, 1)}});
  EXPECT_EQ(AreaOf(catalogue, "Walz\\IPE", "IPE 200"), 77);
}

TEST(StdProfile, DamagedCacheEntriesAreReadWithinTheirLengthOrSkipped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string points = CachePoints(0, 0);
  std::string big;
  // 20000 rectangles of four points each make the 80000 points expected below.
  for (int i = 0; i < 20000; ++i) big += CachePoints(i, 0);
  // The area the section library finds for Ipe200: the enclosing rectangle less the two side
  // recesses, 200 - 9.44 * 18.3 = 27.248, plus four fillets of about 0.309 each, together about
  // 28.484. Getting it instead of 9 means that the cache entry was rejected.
  const double library = 10 * 20 - (10 - 0.56) * (20 - 1.7) + 4 * 1.2 * 1.2 * (1 - std::numbers::pi / 4);
  struct Case {
    const char* what;
    CacheEntry entry;
    double area;  // what the catalogue gives
    // 0 stands for "not checked", as the profile is then drawn from the database. Surplus bytes do
    // not count: four points and five more bytes still give 4.
    std::size_t contour;
  } cases[] = {
      {"short Gqs", {"P", "P", points, CacheGqs(9, 1).substr(0, 12), CacheSqs(), ""}, 9, 4},
      {"points not whole", {"P", "P", points + "12345", CacheGqs(9, 1), CacheSqs(), ""}, 9, 4},
      {"many points", {"P", "P", big, CacheGqs(9, 1), CacheSqs(), ""}, 9, 80000},
      {"short Sqs, radii not whole", {"P", "P", points, CacheGqs(9, 1), CacheSqs().substr(0, 6), "0123456789"}, 9, 4},
      {"no points", {"P", "P", "", CacheGqs(9, 1), CacheSqs(), ""}, library, 0},
      {"a point not a number",
       {"P", "P", pile::sections::PointBytes({{nan, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}}), CacheGqs(9, 1),
        CacheSqs(), ""},
       library, 0},
      {"Gqs not a number", {"P", "P", points, pile::sections::GqsBytes({nan}), CacheSqs(), ""}, library, 0},
  };
  for (const auto& c : cases) {
    // WriteProfileDatabase adds to a file that exists, and "\R\P" would still be in it from the
    // case before.
    fs::remove(StandardDatabase());
    WriteProfileDatabase(StandardDatabase(), {{"\\R\\P", Ipe200()}});
    WriteCache(ProgramRoot() / "profil.v2.pfdc", "R", {c.entry});
    CStdProfile catalogue;
    EXPECT_NEAR(AreaOf(catalogue, "R", "P"), c.area, 1e-9) << c.what;
    std::vector<double> x, y;
    std::vector<int> flags;
    // The database has one folder with one section and nothing in its root, so 0/0 is the profile
    // P.
    catalogue.GetSectionDataByIndex(0, 0, x, y, flags);
    if (c.contour) {
      EXPECT_EQ(x.size(), c.contour) << c.what;
    }
    // Whichever source was used, a stored value that is not a number must not reach a caller.
    for (double v : x) ASSERT_TRUE(std::isfinite(v)) << c.what;
  }
}

TEST(StdProfile, ASectionWithoutContourGivesNothingAndFreesItsSection) {
  WriteProfileDatabase(StandardDatabase(), {{"\\Leer\\Nichts", pile::sections::Shape()}});
  const int db = ZPW_DB_Open(StandardDatabase().string(), 0);
  // Built directly on an open database, without a catalogue, so that its records and the section
  // handles can be watched.
  CStdProfile::CProfileData profile("Nichts", "\\Leer", db);
  ProfileCacheRecord cache;
  std::vector<double> x{1}, y{1};
  std::vector<int> flags{1};
  int type = 5;
  EXPECT_FALSE(profile.GetSectionData(cache, x, y, flags, &type, nullptr, nullptr));
  const GqsValues* records = profile.m_pGqs.get();
  // The second try must fail like the first. The records created the first time stay and are not
  // allocated again.
  EXPECT_FALSE(profile.GetSectionData(cache, x, y, flags, &type, nullptr, nullptr));
  EXPECT_EQ(profile.m_pGqs.get(), records);  // made once
  // The type and the lists keep the caller's values when there is no contour.
  EXPECT_EQ(type, 5);
  EXPECT_EQ(x.size(), 1u);
  // The section object of the last try is gone: the handle before a new one
  // is refused.
  const int next = ZPW_PRO_Create();
  // Handles count upwards, so the one before next belongs to the failed try. The refused deletion
  // proves that it had been freed already.
  EXPECT_EQ(ZPW_PRO_Delete(next - 1), -1);
  ZPW_PRO_Delete(next);
  ZPW_DB_Close(db);

  CStdProfile catalogue;
  EXPECT_EQ(catalogue.GetProfileType(0, 0, nullptr), -1);
  // Asked twice, since the second call finds the records of the first already there and must not
  // take them for a valid section.
  EXPECT_EQ(catalogue.GetProfileType(0, 0, nullptr), -1);
}

TEST(StdProfile, TableOfOpenDatabases) {
  WriteStandard();
  const std::string path = StandardDatabase().string();
  const int h = OpenProfileDatabase(path, 0);
  ASSERT_NE(h, -1);
  // Opening a listed path again returns the same handle and raises its use count. Each successful
  // open therefore needs one release of its own.
  EXPECT_EQ(OpenProfileDatabase(path, 3), h);  // listed: the mode is not looked at
  EXPECT_EQ(g_ProfileDatabases().useCount[h], 2);
  // The release returns the number of users left: 1 keeps the database open, 0 closes it and
  // removes it from the table.
  EXPECT_EQ(ReleaseProfileDatabase(h), 1);
  EXPECT_EQ(ReleaseProfileDatabase(h), 0);
  std::string file;
  EXPECT_EQ(ZPW_DB_GetFilePath(h, file), -1);  // closed
  EXPECT_TRUE(g_ProfileDatabases().handleOfPath.empty());
  // A failed open must leave no entry, or a later call would be handed a handle that does not
  // work.
  EXPECT_EQ(OpenProfileDatabase((ProgramRoot() / "fehlt.pfdb").string(), 0), -1);
  EXPECT_TRUE(g_ProfileDatabases().handleOfPath.empty());

  // A handle the table does not list is not closed: it may be someone else's.
  const int direct = ZPW_DB_Open(path, 0);
  // 0 is also the answer for an unlisted handle, so 0 alone does not prove that something was
  // closed. The path query below shows that this database is still open.
  EXPECT_EQ(ReleaseProfileDatabase(direct), 0);
  EXPECT_EQ(ZPW_DB_GetFilePath(direct, file), 0);
  ZPW_DB_Close(direct);

  {
    // The inner block ends the catalogue's life before the last check. There is no user database
    // in this test, so one path is listed.
    CStdProfile catalogue;
    Names names;
    catalogue.GetSeriesNames(names);
    EXPECT_EQ(g_ProfileDatabases().handleOfPath.size(), 1u);
  }
  EXPECT_TRUE(g_ProfileDatabases().handleOfPath.empty());  // released by the catalogue
}

TEST(StdProfile, ContoursArcsAndTheContourWalk) {
  WriteStandard();
  CStdProfile catalogue;
  int s = -1, p = -1;
  catalogue.FindProfile("Walz\\IPE", "IPE 200", &s, &p);
  std::vector<double> rx, ry;
  std::vector<int> flags;
  catalogue.GetSectionDataByIndex(s, p, rx, ry, flags);
  const auto centres = std::count_if(flags.begin(), flags.end(), [](int f) { return f == 2 || f == -2; });
  ASSERT_EQ(centres, 4);
  std::vector<double> x, y;
  catalogue.GetContour(s, p, x, y, 3);
  // Each centre is replaced by three points on its arc, so four entries go and twelve come.
  ASSERT_EQ(x.size(), rx.size() - 4 + 12);
  // The points put in for the first arc lie on it.
  std::size_t centre = 0;
  while (flags[centre] != 2 && flags[centre] != -2) ++centre;
  // No centre comes before the first one, so its index is the same in both lists. The inserted
  // points start there, at the distance of the fillet radius 1.2.
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(std::hypot(x[centre + k] - rx[centre], y[centre + k] - ry[centre]), 1.2, 1e-12);
  std::vector<int> codes;
  catalogue.GetContourSegments(s, p, x, y, codes);
  // Here the centres are dropped without points in their place, and one code is given for each
  // remaining point.
  ASSERT_EQ(codes.size(), rx.size() - 4);
  EXPECT_EQ(codes[0], 1);
  // Code 1 stands at the start and nowhere else, so the outline is one continuous contour.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 1);

  // The walk: a straight segment, an arc, two more segments closing the
  // contour, then the end.
  CStdProfile::CProfileData profile;
  // The point (2, 1) with flag 2 is the centre of an arc that runs from the point before it, (2,
  // 0), to the one after it, (2, 2).
  profile.m_ContourX = {0, 2, 2, 2, 0};
  profile.m_ContourY = {0, 0, 1, 2, 2};
  profile.m_ContourFlags = {0, 1, 2, 1, 1};
  // Puts the walk at the beginning; each NextContourSegment call then moves it on by one segment.
  profile.ResetContour();
  struct Step {
    // 1 is a straight segment with start and end, 2 an arc with centre, start and end, 0 the end
    // of the contour. The last straight segment, from (0, 2) to (0, 0), is not in the lists but
    // closes the outline.
    int result;
    double v[6];
  } steps[] = {{1, {0, 0, 2, 0}}, {2, {2, 1, 2, 0, 2, 2}}, {1, {2, 2, 0, 2}}, {1, {0, 2, 0, 0}}, {0, {}}};
  for (const auto& step : steps) {
    double v[6] = {};
    EXPECT_EQ(profile.NextContourSegment(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), step.result);
    // Compares only the numbers that the kind of segment fills: six for an arc, four for a
    // straight one, none at the end.
    const int n = step.result == 2 ? 6 : step.result == 1 ? 4 : 0;
    for (int i = 0; i < n; ++i) EXPECT_EQ(v[i], step.v[i]) << "value " << i;
  }
  // Once the walk has ended it stays at 0, and the outputs may then be null.
  EXPECT_EQ(profile.NextContourSegment(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

namespace {

// Copies the profile-table library into the test's program folder.
void InstallSecTab() {
  // The report looks for the library below the program root, so a test that does not call this
  // runs without it.
  fs::create_directories(ProgramRoot() / "prog");
  fs::copy_file(PILE_SECTAB_PATH, ProgramRoot() / "prog" / "libSecTab.so", fs::copy_options::overwrite_existing);
}

// Each list starts with one row of its own, so a test can tell appended rows from replaced ones.
struct Report {
  Names descriptions{"vorher"}, symbols{"vorher"}, units{"vorher"};
  std::vector<double> values{-1};
};

Report ReportOf(CStdProfile& catalogue, const std::string& series, const std::string& name) {
  int s = -1, p = -1;
  catalogue.FindProfile(series, name, &s, &p);
  Report r;
  catalogue.WriteProfileReport(s, p, r.descriptions, r.symbols, r.values, r.units);
  return r;
}

}  // namespace

TEST(StdProfile, ProfileReportWithoutTheLibraryHasNoRows) {
  WriteStandard();
  CStdProfile catalogue;
  const Report r = ReportOf(catalogue, "Walz\\IPE", "IPE 200");
  // A missing library is no error for the caller: the lists keep their single row and no message
  // is expected.
  EXPECT_EQ(r.descriptions, Names{"vorher"});
  EXPECT_EQ(r.values.size(), 1u);
}

TEST(StdProfile, ProfileReportRowsAndValues) {
  InstallSecTab();
  // The same plates as Ipe200 but without fillets, so that the expected values follow from
  // rectangles alone.
  const double h = 20, b = 10, tw = 0.56, tf = 0.85;
  WriteProfileDatabase(StandardDatabase(), {{"\\Platten\\R 4x10", pile::test::RectangleShape(4, 10)},
                                            {"\\Walz\\I 200", pile::sections::MakeISection(h, b, tw, tf, 0)}});
  CStdProfile catalogue;
  const Report rect = ReportOf(catalogue, "Platten", "R 4x10");
  // 17 rows from the report and the one that was there before.
  ASSERT_EQ(rect.descriptions.size(), 18u);
  EXPECT_EQ(rect.descriptions.front(), "vorher");  // appended
  EXPECT_EQ(rect.descriptions, (Names{"vorher", "Querschnittsfläche", "Trägheitsmoment y", "Trägheitsmoment z",
                                      "Widerstandsmoment y", "Widerstandsmoment z", "Breite oben", "Breite unten",
                                      "Höhe", "Flanschdicke oben", "Flanschdicke unten", "Stegdicke",
                                      "Torsionswiderstand", "Plastisches Moment y", "Plastisches Moment z",
                                      "Plastische Normalkraft", "Plastische Querkraft y", "Plastische Querkraft z"}));
  EXPECT_EQ(rect.symbols,
            (Names{"vorher", "A", "I\\sub y\\nosupersub ", "I\\sub z\\nosupersub ", "W\\sub y\\nosupersub ",
                   "W\\sub z\\nosupersub ", "b\\sub o\\nosupersub ", "b\\sub u\\nosupersub ", "h",
                   "t\\sub o\\nosupersub ", "t\\sub u\\nosupersub ", "s", "I\\sub t\\nosupersub ",
                   "M\\sub ply\\nosupersub ", "M\\sub plz\\nosupersub ", "N\\sub pl\\nosupersub ",
                   "Q\\sub ply\\nosupersub ", "Q\\sub plz\\nosupersub "}));
  // The units carry RTF control words for the raised digit; the blank at the end closes the last
  // control word and belongs to the text.
  const std::string cm2 = "cm\\super 2\\nosupersub ", cm3 = "cm\\super 3\\nosupersub ",
                    cm4 = "cm\\super 4\\nosupersub ";
  EXPECT_EQ(rect.units, (Names{"vorher", cm2, cm4, cm4, cm3, cm3, "mm", "mm", "mm", "mm", "mm", "mm", cm4, "kNm",
                               "kNm", "kN", "kN", "kN"}));
  // A free rectangle 4 x 10 cm: no plates; plastic values for 24 kN/cm².
  const std::vector<double> rectValues{-1,   40,  4000.0 / 12, 640.0 / 12, 400.0 / 6, 160.0 / 6, 0, 0, 100,
                                       0,    0,   0,           0,          24,        9.6,       960, 0, 0};
  ASSERT_EQ(rect.values.size(), rectValues.size());
  for (std::size_t i = 0; i < rectValues.size(); ++i)
    EXPECT_NEAR(rect.values[i], rectValues[i], 1e-9 * std::max(1.0, rectValues[i])) << rect.descriptions[i];

  const Report ir = ReportOf(catalogue, "Walz", "I 200");
  const double hw = h - 2 * tf;
  const double A = 2 * b * tf + hw * tw;
  const double Iy = (b * h * h * h - (b - tw) * hw * hw * hw) / 12;
  const double Iz = (2 * tf * b * b * b + hw * tw * tw * tw) / 12;
  // One half of the section doubled: flange area times its lever, 8.5 * 9.575, plus 0.56 * 18.3² /
  // 8 for the half web. That makes about 209.7 cm³, and with the factor 0.24, which is 24 kN/cm²
  // with cm turned into m, about 50.3 kNm.
  const double Wply = 2 * (b * tf * (h - tf) / 2 + tw * hw * hw / 8);
  const double Wplz = 2 * tf * b * b / 4 + hw * tw * tw / 4;
  // The yield stress in shear, the normal one divided by the root of 3, about 13.86 kN/cm². The
  // flanges carry the force in y, the web the one in z.
  const double shear = 24 / std::sqrt(3.0);
  GqsValues g;
  int s = -1, p = -1;
  catalogue.FindProfile("Walz", "I 200", &s, &p);
  // The torsion constant is taken from the catalogue and not worked out here, so the report has to
  // agree with the catalogue's value.
  catalogue.GetProfileValues(s, p, &g, nullptr, nullptr);
  const std::vector<double> iValues{-1, A, Iy, Iz, Iy / (h / 2), Iz / (b / 2), 100, 100, 200, 8.5, 8.5, 5.6,
                                    g.Ito, Wply * 0.24, Wplz * 0.24, A * 24, 2 * b * tf * shear, hw * tw * shear};
  ASSERT_EQ(ir.values.size(), iValues.size());
  for (std::size_t i = 1; i < iValues.size(); ++i)
    EXPECT_NEAR(ir.values[i], iValues[i], 1e-6 * std::max(1.0, iValues[i])) << ir.descriptions[i];

  // No report document is left open: no live document among the handles
  // given out meanwhile.
  const TD_HANDLE before = TREEDOC_CreateDoc("");
  for (int i = 0; i < 3; ++i) ReportOf(catalogue, "Platten", "R 4x10");
  const TD_HANDLE after = TREEDOC_CreateDoc("");
  for (TD_HANDLE h2 = before + 1; h2 < after; ++h2) EXPECT_EQ(TREEDOC_GetRootElement(h2), 0u) << h2;
  TREEDOC_CloseDoc(before);
  TREEDOC_CloseDoc(after);
}

TEST(StdProfile, AttributesNameTheProfilesOwnDatabase) {
  WriteStandard();
  WriteProfileDatabase(UserDatabase(), {{"\\Eigene\\U1", pile::test::RectangleShape(1, 2)}});
  const fs::path further = ProgramRoot() / "weitere" / "extra.pfdb";
  WriteProfileDatabase(further, {{"\\Extra\\X1", pile::test::RectangleShape(3, 2)}});
  CStdProfile catalogue;
  const int h = catalogue.AddDatabase(further.string(), true);
  ASSERT_NE(h, -1);
  // Adding the same path again returns the known handle and does not list the database twice.
  EXPECT_EQ(catalogue.AddDatabase(further.string(), true), h);
  struct Case {
    const char* series;
    const char* name;
    fs::path db;
    const char* folder;
  } cases[] = {{"Walz\\IPE", "IPE 200", StandardDatabase(), "\\Walz\\IPE"},
               {"Eigene", "U1", UserDatabase(), "\\Eigene"},
               {"Extra", "X1", further, "\\Extra"}};
  for (const auto& c : cases) {
    int s = -1, p = -1;
    catalogue.FindProfile(c.series, c.name, &s, &p);
    Doc doc;
    catalogue.WriteProfileAttributes(s, p, doc.root);
    // The path has to be that of the database the profile came from, not always the standard one,
    // since a reader finds the section by path, folder and name together.
    EXPECT_EQ(TREEDOC_GetString(doc.root, "DBPath"), c.db.string()) << c.name;
    EXPECT_STREQ(TREEDOC_GetString(doc.root, "folder"), c.folder);
    EXPECT_STREQ(TREEDOC_GetString(doc.root, "profName"), c.name);
  }
  int s = -1, p = -1;
  catalogue.FindProfile("Walz\\IPE", "IPE 200", &s, &p);
  Doc doc;
  catalogue.WriteProfileAttributes(s, p, doc.root);
  // The order is part of the check: first the three texts that name the profile, then the section
  // values, then the plate sizes.
  EXPECT_EQ(AttrNames(doc.root),
            (Names{"profName", "DBPath", "folder", "A", "Ito", "Itg", "y0", "z0", "Ayy", "Ayz", "Azz", "Ayw", "Azw",
                   "Aww", "phi", "ym", "zm", "Byy", "Bzz", "Bww", "Ptyp", "hs", "ts", "bo", "to", "bu", "tu"}));
  EXPECT_EQ(TREEDOC_GetDouble(doc.root, "Ptyp"), 0);
  int plates = 0;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(doc.root, "blech"); e; e = TREEDOC_FindNextChild(e, "blech")) ++plates;
  // One "blech" element for each plate, the web and the two flanges.
  EXPECT_EQ(plates, 3);
  EXPECT_EQ(TREEDOC_GetDouble(TREEDOC_FindFirstChild(doc.root, "blech"), "r0"), 1.2);

  // Sorted by rising area.
  Doc sorted;
  catalogue.WriteSortedProfileAttributes(s, sorted.root, "profil");
  std::vector<std::string> order;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(sorted.root, "profil"); e; e = TREEDOC_FindNextChild(e, "profil"))
    order.emplace_back(TREEDOC_GetString(e, "profName"));
  // Only the first two are compared, because "IPE 300" and "ipe 300" have the same area and their
  // order says nothing.
  EXPECT_EQ(order.front(), "IPE 100");
  EXPECT_EQ(order[1], "IPE 200");

  EXPECT_EQ(catalogue.RemoveDatabase(-1), -1);
  // A path that is not listed is answered with 1 like a successful removal, while an invalid
  // handle gives -1.
  EXPECT_EQ(catalogue.RemoveDatabaseByPath("/nicht/da.pfdb"), 1);
  EXPECT_EQ(catalogue.RemoveDatabase(h), 1);
  // One removal is enough although the database was added twice, so the second AddDatabase did not
  // raise the use count.
  EXPECT_EQ(g_ProfileDatabases().pathOfHandle.count(h), 0u);
}

namespace {

// A section editor standing in as prog/xsctw2: it writes its arguments, one
// a line, into xsctw2.log and copies prog/next.pfdb (when there) over the
// database it was given.
void InstallEditor() {
  const fs::path prog = ProgramRoot() / "prog";
  pile::test::WriteFile(prog / "xsctw2",
                        "#!/bin/sh\n"
                        "dir=$(dirname \"$0\")\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/xsctw2.log\"; done\n"
                        "if [ -f \"$dir/next.pfdb\" ]; then cp \"$dir/next.pfdb\" \"$1\"; fi\n");
  // The script can be started only with the right to execute it.
  fs::permissions(prog / "xsctw2", fs::perms::owner_all);
}

std::string EditorLog() { return pile::test::ReadFile(ProgramRoot() / "prog" / "xsctw2.log"); }

// Names the profile and its series, so it fits the question for IPE 200 and no other profile.
const char* kCopyQuestion = "Soll eine Kopie des Profils 'IPE 200' aus\nder Reihe 'Walz\\IPE' angelegt werden?";

// Looks up the indices each time, because an edit makes the catalogue read its databases again and
// older indices may then point elsewhere.
void EditIpe200(CStdProfile& catalogue) {
  int s = -1, p = -1;
  catalogue.FindProfile("Walz\\IPE", "IPE 200", &s, &p);
  catalogue.EditUserProfile(s, p, true, false);
}

}  // namespace

TEST(StdProfile, SectionEditorYesCopiesIntoANewUserDatabase) {
  WriteStandard();
  InstallEditor();
  CStdProfile catalogue;
  pile::test::Choices().Expect(kCopyQuestion, pile::choice::IDYES);
  EditIpe200(catalogue);
  // One line in the log means that the editor ran once and got the path of the user database as
  // its single argument.
  EXPECT_EQ(EditorLog(), UserDatabase().string() + "\n");
  int s = -1, p = -1;
  catalogue.FindProfile("Eigene Profile", "IPE 200", &s, &p);
  EXPECT_NE(p, -1);  // the copy is listed after the editor
  GqsValues copy, original;
  catalogue.GetProfileValues(s, p, &copy, nullptr, nullptr);
  catalogue.FindProfile("Walz\\IPE", "IPE 200", &s, &p);
  catalogue.GetProfileValues(s, p, &original, nullptr, nullptr);
  // Copy and original go through the same calculation with the same shape, so the areas must be
  // equal to the last bit.
  EXPECT_EQ(copy.A, original.A);

  // A second copy of the same profile counts as done: the editor opens again.
  pile::test::Choices().Expect(kCopyQuestion, pile::choice::IDYES);
  EditIpe200(catalogue);
  EXPECT_EQ(EditorLog(), UserDatabase().string() + "\n" + UserDatabase().string() + "\n");
  catalogue.FindProfile("Eigene Profile", "IPE 200", &s, &p);
  // The repeated copy neither failed nor added a second profile of the same name.
  EXPECT_EQ(catalogue.GetProfileCount(s), 1);
}

TEST(StdProfile, SectionEditorNoCancelAndUserProfiles) {
  WriteStandard();
  InstallEditor();
  CStdProfile catalogue;
  pile::test::Choices().Expect(kCopyQuestion, pile::choice::IDCANCEL);
  EditIpe200(catalogue);
  EXPECT_FALSE(fs::exists(ProgramRoot() / "prog" / "xsctw2.log"));  // neither copy nor editor
  // Cancel must not even create an empty user database.
  EXPECT_FALSE(fs::exists(UserDatabase()));

  // No: the editor opens on the user database as it is, and the catalogue
  // lists what it saved there.
  WriteProfileDatabase(ProgramRoot() / "prog" / "next.pfdb", {{"\\Neu\\Blech 5", pile::test::RectangleShape(5, 1)}});
  pile::test::Choices().Expect(kCopyQuestion, pile::choice::IDNO);
  EditIpe200(catalogue);
  EXPECT_EQ(EditorLog(), UserDatabase().string() + "\n");
  EXPECT_EQ(catalogue.HasProfile("Neu", "Blech 5"), 1);
  // With No, nothing is copied, so the profile in question must not turn up among the user's own.
  EXPECT_EQ(catalogue.HasProfile("Eigene Profile", "IPE 200"), 0);

  // A profile of the user database: no question.
  int s = -1, p = -1;
  catalogue.FindProfile("Neu", "Blech 5", &s, &p);
  catalogue.EditUserProfile(s, p, true, true);
  // The run after No and this one. An unexpected question would have no answer prepared here.
  EXPECT_EQ(CountLines(EditorLog(), UserDatabase().string()), 2);
  // A given database path goes to the editor instead.
  catalogue.EditUserProfile(s, p, false, false, "/daten/andere.pfdb");
  EXPECT_EQ(CountLines(EditorLog(), "/daten/andere.pfdb"), 1);
}

TEST(StdProfile, SectionEditorArgumentsArriveWhole) {
  // Blanks, both kinds of quotes, an umlaut and $HOME would each be split or replaced by a shell
  // if the path were not quoted as one argument.
  const fs::path dir = pile::test::TempBase() / "Profile \"Ü\" $HOME 'neu'";
  fs::create_directories(dir);
  // Set before the catalogue is made. UserDatabase() does not apply in this test, as it names the
  // place used without a registry value.
  SetUserProfileValue(dir.string());
  WriteStandard();
  InstallEditor();
  CStdProfile catalogue;
  pile::test::Choices().Expect(kCopyQuestion, pile::choice::IDYES);
  EditIpe200(catalogue);
  EXPECT_EQ(EditorLog(), (dir / "userProfil.pfdb").string() + "\n");
  EXPECT_TRUE(fs::exists(dir / "userProfil.pfdb"));
  EXPECT_EQ(catalogue.HasProfile("Eigene Profile", "IPE 200"), 1);
}

TEST(StdProfile, SectionEditorMissingProgramOrFailedCopy) {
  WriteStandard();
  CStdProfile catalogue;
  // Two dialogs in a row: the answer No leads to starting the editor, and the missing program then
  // brings the message with the system's reason.
  pile::test::Choices().Expect(kCopyQuestion, pile::choice::IDNO);
  pile::test::Choices().Expect("xsctw2\n\nfehlt oder ist nicht ausführbar. Bitte installieren Sie das Programm "
                               "erneut oder wenden Sie sich an Ihren Systembetreuer.\n\nMeldung des Systems: nicht "
                               "vorhanden",
                               pile::choice::IDOK);
  EditIpe200(catalogue);
  EXPECT_EQ(CountLines(StartupLog(), "CStdProfile():132"), 2);  // read again all the same
  EXPECT_EQ(catalogue.HasProfile("Walz\\IPE", "IPE 200"), 1);

  // The user database cannot be made: the copy says so, and no editor runs.
  InstallEditor();
  // A plain file where a folder would be needed, so neither the folder "unter" nor a database in
  // it can be created.
  const fs::path blocked = pile::test::TempBase() / "eine Datei";
  pile::test::WriteFile(blocked, "x");
  SetUserProfileValue((blocked / "unter").string());
  // A new catalogue, so that nothing read under the earlier registry value plays a part.
  CStdProfile other;
  pile::test::Choices().Expect(kCopyQuestion, pile::choice::IDYES);
  pile::test::Choices().Expect("konnte nicht in die Benutzer-Profildatenbank", pile::choice::IDOK);
  EditIpe200(other);
  // The editor is installed this time, so the missing log shows that the failed copy stopped it.
  // The catalogue stays usable.
  EXPECT_FALSE(fs::exists(ProgramRoot() / "prog" / "xsctw2.log"));
  EXPECT_EQ(other.HasProfile("Walz\\IPE", "IPE 200"), 1);
}

TEST(StdProfile, FreeSectionsAndCopies) {
  WriteStandard();
  CStdProfile catalogue;
  // With an empty series the profile name alone is enough, and case does not matter. The caller
  // owns the section and has to delete it.
  const int byName = catalogue.CreateSection("", "ipe 200", -1, 0);
  ASSERT_NE(byName, -1);
  GqsValues g;
  EXPECT_EQ(ZPW_PRO_GetResultGqs(byName, &g), 0);  // calculated
  EXPECT_EQ(catalogue.DeleteSection(byName), 1);
  // 0 for a section that is already gone, where the first deletion gave 1.
  EXPECT_EQ(catalogue.DeleteSection(byName), 0);
  EXPECT_EQ(catalogue.CreateSection("Walz\\IPE", "IPE 999", -1, 0), -1);
  int s = -1, p = -1;
  catalogue.FindProfile(RootSeries(), "Rechteck 1", &s, &p);
  const int root = catalogue.CreateSectionByIndex(s, p, -1, 0);
  ASSERT_NE(root, -1);
  ZPW_PRO_GetResultGqs(root, &g);
  EXPECT_DOUBLE_EQ(g.A, 6);
  catalogue.DeleteSection(root);

  const fs::path target = ProgramRoot() / "kopien.pfdb";
  EXPECT_TRUE(catalogue.CopyProfileToDatabase("Walz\\IPE", "IPE 200", target.string(), -1, "A\\B\\Mein IPE"));
  // The same copy again reports success, but the folder walk below must still find a single
  // member.
  EXPECT_TRUE(catalogue.CopyProfileToDatabase("Walz\\IPE", "IPE 200", target.string(), -1, "A\\B\\Mein IPE"));
  EXPECT_TRUE(catalogue.CopyProfileToDatabaseRoot("Winkel\\L", "L 50x5", target.string()));
  catalogue.FindProfile("Walz\\IPE", "IPE 100", &s, &p);
  EXPECT_TRUE(catalogue.CopyToDatabaseByIndex(s, p, target.string(), "\\C", false));
  // The last argument decides what an existing target means: with true the copy is refused, with
  // false it had been made just before.
  EXPECT_FALSE(catalogue.CopyToDatabaseByIndex(s, p, target.string(), "\\C", true));  // exists: not made anew
  EXPECT_FALSE(catalogue.CopyProfileToDatabase("Walz\\IPE", "IPE 999", target.string(), -1, ""));

  const int db = ZPW_DB_Open(target.string(), 0);
  std::vector<std::string> members;
  std::string name;
  // The walk gives one name per step and ends with -1.
  for (int k = ZPW_DB_GetFirstFolderMember(db, "\\A\\B", name); k != -1; k = ZPW_DB_GetNextFolderMember(db, name))
    members.push_back(name);
  EXPECT_EQ(members, Names{"Mein IPE"});
  std::string path;
  EXPECT_EQ(ZPW_DB_FindFirstMember(db, "L 50x5", path), 0);
  // Lies directly in the root, without the folder of its series.
  EXPECT_EQ(path, "\\L 50x5");
  EXPECT_EQ(ZPW_DB_FindFirstMember(db, "IPE 100", path), 0);
  EXPECT_EQ(path, "\\C\\IPE 100");
  ZPW_DB_Close(db);
}

TEST(StdProfile, UserProfileFolderAndSplitString) {
  EXPECT_EQ(GetUserProfileDir(), ProgramRoot().string());
  SetUserProfileValue("C:\\Daten\\Profile\\userProfil.pfdb");
  // The drive letter is dropped, the separators are turned round, and a file name at the end is
  // cut off so that the folder remains. An empty value counts like a missing one and leads to the
  // program root.
  EXPECT_EQ(GetUserProfileDir(), "/Daten/Profile");
  SetUserProfileValue("D:\\Daten\\Eigene");
  EXPECT_EQ(GetUserProfileDir(), "/Daten/Eigene");
  SetUserProfileValue("");
  EXPECT_EQ(GetUserProfileDir(), ProgramRoot().string());

  struct Case {
    const char* text;
    // A separator at the start and two in a row give empty parts, one at the end gives none.
    // Blanks at the start of a part are dropped; a blank at the end stays in "b " but goes at the
    // end of the whole text.
    Names parts;
  } cases[] = {{"", {}},
               {"a", {"a"}},
               {"\\Walz\\IPE", {"", "Walz", "IPE"}},
               {"a\\ b \\c ", {"a", "b ", "c"}},
               {"a\\\\b", {"a", "", "b"}},
               {"a\\", {"a"}}};
  for (const auto& c : cases) {
    // Must be gone afterwards, also for the empty text, which gives no parts at all.
    Names parts{"stale"};
    SplitString(c.text, '\\', parts);
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}
