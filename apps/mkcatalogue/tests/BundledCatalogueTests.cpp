// The bundled catalogue: its text source, the databases the build writes
// from it, the values they give, and a wall position written from them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogues/AloyHandler.h"
#include "catalogues/IdxPro.h"
#include "apps/mkcatalogue/CatalogueSource.h"
#include "host/PileData.h"
#include "catalogues/StdProfile.h"
#include "catalogues/SteelProfileValues.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/plot/PlotRender.h"
#include "platform/plot/Scene2D.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::ProgramRoot;
using Names = std::vector<std::string>;

namespace {

// The bundled databases, as the build wrote them, in the test's program root.
void InstallBundled() {
  // The folder has to exist first, since copy_file creates none. Without an overwrite option
  // copy_file throws when the target is already there, so a test calls this once, on a program
  // root that holds neither database yet.
  fs::create_directories(ProgramRoot() / "material");
  fs::copy_file(fs::path(PILE_BUNDLED_ROOT) / "profil.pfdb", ProgramRoot() / "profil.pfdb");
  fs::copy_file(fs::path(PILE_BUNDLED_ROOT) / "material" / "standard.matdb",
                ProgramRoot() / "material" / "standard.matdb");
}

// Reads the series from the same source folder the build takes, so that the tests compare the
// databases with their origin. EXPECT is used because ASSERT returns without a value and cannot
// stand in a function that returns one; a failed read is recorded and the caller goes on with what
// was read.
std::vector<pile::catalogue::SourceSeries> Source() {
  std::vector<pile::catalogue::SourceSeries> series;
  std::string error;
  EXPECT_TRUE(pile::catalogue::ReadSeriesFolder(fs::path(PILE_CATALOGUE_SOURCE) / "profile", &series, &error))
      << error;
  return series;
}

// Goes from names to values in two steps: FindProfile turns series and name into indices, and
// GetProfileValues takes those. The index starts at -1, so a name that is not found shows up as a
// failure with series and name in its message.
GqsValues ValuesOf(const std::string& series, const std::string& name) {
  int s = -1, p = -1;
  g_StdProfile().FindProfile(series, name, &s, &p);
  EXPECT_NE(p, -1) << series << " " << name;
  GqsValues g;
  g_StdProfile().GetProfileValues(s, p, &g, nullptr, nullptr);
  return g;
}

// A missing value becomes NaN, which equals nothing and lies within no tolerance, so the
// comparison at the caller fails instead of passing on a default. Text that does not begin with a
// number makes stod throw.
double Value(const CAloyObj& o, const std::string& shortName) {
  const auto it = o.GetValueMap().find(shortName);
  return it == o.GetValueMap().end() ? std::nan("") : std::stod(it->second);
}

}  // namespace

TEST(BundledCatalogue, SeriesAndProfilesComeFromTheSource) {
  InstallBundled();
  Names expected;
  // The lists are compared as vectors, so the order of the series in the database must be that of
  // the source, not just the set of names. The same holds for the profiles of a series below.
  for (const auto& s : Source()) expected.push_back(s.folder);
  Names names;
  g_StdProfile().GetSeriesNames(names);
  EXPECT_EQ(names, expected);
  const int types[] = {kZpwTypeIShape, kZpwTypeChannel, kZpwTypeAngle, kZpwTypeUSheetPile, kZpwTypeZSheetPile};
  for (const auto& s : Source()) {
    Names profiles, rows;
    g_StdProfile().GetProfileNamesOfSeries(s.folder, profiles, -1);
    for (const auto& r : s.rows) rows.push_back(r.name);
    EXPECT_EQ(profiles, rows) << s.folder;
    // The kind is a pointer into kShapeKinds, and its distance from the start is the index into
    // types: the third kind, index 2, must be the angle. The two arrays therefore have to keep the
    // same order, and a kind added there needs its entry here.
    const int type = types[s.kind - pile::catalogue::kShapeKinds];
    int si = -1;
    g_StdProfile().FindProfile(s.folder, "", &si, nullptr);
    // The position of a row in the source serves as the profile's index in the database, which
    // holds because the name lists were compared in order above.
    for (std::size_t p = 0; p < rows.size(); ++p)
      EXPECT_EQ(g_StdProfile().GetProfileType(si, static_cast<int>(p), nullptr), type) << rows[p];
  }
}

TEST(BundledCatalogue, RolledSectionsAgreeWithTheirTables) {
  InstallBundled();
  // Published section values (cm², cm⁴), rounded as the tables give them.
  struct Case {
    const char* series;
    const char* name;
    double A, Iy;  // Iy 0: not compared
  } cases[] = {
      {"Walzprofile\\IPE", "IPE 100", 10.3, 171},   {"Walzprofile\\IPE", "IPE 200", 28.5, 1943},
      {"Walzprofile\\IPE", "IPE 300", 53.8, 8356},  {"Walzprofile\\HEA", "HE 200 A", 53.8, 3692},
      {"Walzprofile\\HEB", "HE 200 B", 78.1, 5696}, {"Walzprofile\\UPE", "UPE 200", 29.0, 0},
      {"Winkel\\L gleichschenklig", "L 100x10", 19.2, 177},
      {"Winkel\\L ungleichschenklig", "L 100x50x6", 8.71, 0},
  };
  for (const auto& c : cases) {
    const GqsValues g = ValuesOf(c.series, c.name);
    // The tolerance is relative, as the tables round to a few digits: for IPE 200 the area may
    // differ from 28.5 by 0.171, and the moment of inertia below from 1943 by about 9.7.
    EXPECT_NEAR(g.A, c.A, 0.006 * c.A) << c.name;
    if (c.Iy > 0) {
      EXPECT_NEAR(g.Ayy, c.Iy, 0.005 * c.Iy) << c.name;
    }
  }
}

TEST(BundledCatalogue, SheetPileObjectsAgreeWithTheProfiles) {
  InstallBundled();
  Names expected;
  for (const auto& s : Source()) {
    // Kinds with no piles in their repeating unit are not sheet piles and have no object under
    // "Spundwand", so they must not enter the expected names either.
    if (s.kind->piles == 0) continue;
    for (const auto& row : s.rows) {
      expected.push_back(row.name);
      std::string name = row.name;
      const CAloyObj o = g_AloyHandler().GetObject("Sonstige", "Spundwand", "DIN 18800", name);
      // Per metre of wall: the section of the repeating unit over its width.
      pile::sections::Shape shape;
      std::string error;
      ASSERT_TRUE(pile::catalogue::BuildShape(s, row, &shape, &error)) << error;
      // The width of the repeating unit in metres, from bo in centimetres: two piles with a bo of
      // 60 give 1.2. Dividing a section value by it gives the value per metre of wall that the
      // object holds.
      const double width = s.kind->piles * shape.standard.bo / 100;
      int si = -1, pi = -1;
      g_StdProfile().FindProfile(s.folder, row.name, &si, &pi);
      GqsValues g;
      g_StdProfile().GetProfileValues(si, pi, &g, nullptr, nullptr);
      EXPECT_NEAR(Value(o, "A"), g.A / width, 0.05) << row.name;
      EXPECT_NEAR(Value(o, "Iy"), g.Ayy / width, 0.5) << row.name;
      // The section modulus is the moment of inertia over half the height. Its tolerance is half a
      // percent of the object's value, where the comparisons around it allow a fixed difference.
      EXPECT_NEAR(Value(o, "Wy"), g.Ayy / width / (shape.standard.hs / 2), 0.005 * Value(o, "Wy")) << row.name;
      EXPECT_NEAR(Value(o, "g"), g.A / width * 0.785, 0.05) << row.name;
      // These four are compared as text: the object must carry the dimensions exactly as the
      // source row spells them, in the column order b, h, t, s.
      EXPECT_EQ(o.GetValue("b"), row.values[0]);
      EXPECT_EQ(o.GetValue("h"), row.values[1]);
      EXPECT_EQ(o.GetValue("t"), row.values[2]);
      EXPECT_EQ(o.GetValue("s"), row.values[3]);
    }
  }
  Names names;
  g_AloyHandler().GetObjectNames("Sonstige", "Spundwand", "DIN 18800", names);
  // Compared after the loop, because the objects of all sheet pile series stand in one list, in
  // the order of the series and of the rows within them.
  EXPECT_EQ(names, expected);
}

TEST(BundledCatalogue, SteelGradesWithTheirCharacteristicValues) {
  InstallBundled();
  Names names;
  g_AloyHandler().GetObjectNames("Stahl", "Baustahl", "DIN 18800", names);
  EXPECT_EQ(names, (Names{"St37-2", "USt37-2", "RSt37-2", "St37-3", "St52-3"}));
  EXPECT_EQ(g_AloyHandler().GetDefaultObjectName("Stahl", "Baustahl", "DIN 18800"), "St37-2");
  struct Case {
    const char* grade;
    double fyk, fuk;
  } cases[] = {{"St37-2", 240, 360}, {"USt37-2", 240, 360}, {"RSt37-2", 240, 360}, {"St37-3", 240, 360},
               {"St52-3", 360, 510}};
  for (const auto& c : cases) {
    std::string name = c.grade;
    const CAloyObj o = g_AloyHandler().GetObject("Stahl", "Baustahl", "DIN 18800", name);
    // Exact comparison works here, since the stored text and the literal are read to the same
    // nearest double. That is true of 1.2e-5 and 1.1 as well.
    EXPECT_EQ(Value(o, "fyk"), c.fyk) << c.grade;
    EXPECT_EQ(Value(o, "fuk"), c.fuk) << c.grade;
    EXPECT_EQ(Value(o, "E"), 210000) << c.grade;
    EXPECT_EQ(Value(o, "G"), 81000) << c.grade;
    EXPECT_EQ(Value(o, "alpha_T"), 1.2e-5) << c.grade;
    EXPECT_EQ(Value(o, "gamma"), 78.5) << c.grade;
    EXPECT_EQ(Value(o, "gammaM"), 1.1) << c.grade;  // inherited from the norm
    // The quotient has no finite decimal form (240 / 1.1 is 218.1818…, 360 / 1.1 is 327.2727…), so
    // this one value is compared with a tolerance.
    EXPECT_NEAR(Value(o, "fyd"), c.fyk / 1.1, 1e-3) << c.grade;  // its formula
  }
}

TEST(BundledCatalogue, ValuesOfABundledIpe) {
  InstallBundled();
  double width = 0, height = 0;
  EXPECT_EQ(GetStdProfileExtents("Walzprofile\\IPE", "IPE 200", &width, &height, nullptr), kZpwTypeIShape);
  EXPECT_NEAR(width, 100, 1e-9);
  EXPECT_NEAR(height, 200, 1e-9);
  double bo = 0, bu = 0, hs = 0, to = 0, tu = 0, ts = 0, radius = 0;
  GetStdProfileValues("Walzprofile\\IPE", "IPE 200", &bo, &bu, &hs, &to, &tu, &ts, &radius);
  EXPECT_NEAR(bo, 100, 1e-9);
  EXPECT_NEAR(hs, 183, 1e-9);
  EXPECT_NEAR(tu, 8.5, 1e-9);
  EXPECT_NEAR(ts, 5.6, 1e-9);
  EXPECT_NEAR(radius, 12, 1e-9);

  int s = -1, p = -1;
  g_StdProfile().FindProfile("Walzprofile\\IPE", "IPE 200", &s, &p);
  std::vector<double> x, y;
  g_StdProfile().GetContour(s, p, x, y, 3);
  XYVector outline;
  GetStdProfileOutlineByIndex(s, p, 0, 0, &outline, 100);
  // The loop indexes the outline by the contour's size, so a difference in length has to end the
  // test here. The points must then be equal to the last bit: with no offset, both functions are
  // expected to give the same coordinates.
  ASSERT_EQ(outline.size(), x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(outline[i].x, x[i]);
    EXPECT_EQ(outline[i].y, y[i]);
  }
  double d1 = 0, d2 = 0, w1 = 0, w2 = 0, w3 = 0;
  GetAngleGauges("L 100x50x6", &d1, &d2, &w1, &w2, &w3);
  EXPECT_EQ(w1, 55);
  EXPECT_EQ(g_StdProfile().HasProfile("Winkel\\L ungleichschenklig", "L 100x50x6"), 1);
}

// A Z pile and a U pile pair of the catalogue drawn as sections: centred,
// as wide and as high as the catalogue's outline, as high as the name says
// and as wide but for the square cut of the slanted webs at the interlocks
// (mm; the drawing is in cm).
TEST(BundledCatalogue, SheetPilesDrawnAsSections) {
  InstallBundled();
  const struct {
    const char* series;
    const char* name;
    double width, height, web;
    const char* picture;
  } piles[] = {{"Spundwandprofile\\Z-Bohlen", "Z 630x380x10", 630, 380, 9, "section-z.png"},
               {"Spundwandprofile\\U-Bohlen", "U 600x420x13", 2 * 600, 420, 10, "section-u.png"}};
  for (const auto& pile : piles) {
    SCOPED_TRACE(pile.name);
    CIdxPro section;
    // The path within the database begins with a backslash, which the series names used elsewhere
    // in these tests lack, so it is put in front here.
    ASSERT_TRUE(section.LoadFromDatabase((ProgramRoot() / "profil.pfdb").string(),
                                         std::string("\\") + pile.series, pile.name));
    // The scene is given the address of the measure, so the measure is declared first and is
    // destroyed after the scene.
    pile::plot::FixedPitchMeasure measure;
    pile::plot::Scene2D scene(&measure);
    ASSERT_TRUE(section.DrawSection(&scene));
    const pile::plot::Box box = scene.WorldExtents();
    double width = 0, height = 0;
    GetStdProfileExtents(pile.series, pile.name, &width, &height, nullptr);
    EXPECT_NEAR(box.Width() * 10, width, 1e-6);
    EXPECT_NEAR(box.Height() * 10, height, 1e-6);
    EXPECT_NEAR(box.Height() * 10, pile.height, 1e-6);
    EXPECT_GE(box.Width() * 10, pile.width - 1e-6);
    // The slanted cut may add at most the web's thickness to the nominal width: the Z pile must
    // measure between 630 and 639 mm, the U pair between 1200 and 1210 mm.
    EXPECT_LE(box.Width() * 10, pile.width + pile.web);
    // Extents that sum to zero lie evenly about x = 0. Only the horizontal position is checked
    // this way.
    EXPECT_NEAR(box.x1 + box.x2, 0, 1e-6);
    EXPECT_EQ(scene.VisibleWindow(), box);
    std::string error;
    EXPECT_TRUE(pile::plot::SavePicture2D(scene, std::string(PILE_BINARY_DIR) + "/" + pile.picture, 1000, 500, &error))
        << error;
  }
}

TEST(BundledCatalogue, WritingTheExampleWallWritesBothObjects) {
  InstallBundled();
  const TD_HANDLE doc = TREEDOC_OpenDoc(PILE_EXAMPLE_WALL);
  ASSERT_NE(doc, 0u);
  const TD_HANDLE mate = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "mate");
  ASSERT_NE(mate, 0u);
  // The example's selections, as they name bundled entries.
  TREEDOC_SetString(mate, "serie", "Spundwandprofile\\U-Bohlen");
  TREEDOC_SetString(mate, "profil", "U 600x420x13");
  // Counted from zero, St52-3 is entry 4 of the grades the test above expects, so the number and
  // the text set next name the same grade.
  TREEDOC_SetInt(mate, "stahlguete", 4);
  TREEDOC_SetString(mate, "stahlguete_txt", "St52-3");
  CPileData wall;
  wall.ReadData(doc);
  // The wall is written into a new, empty document, so whatever is found there comes from
  // WriteData and not from the example that was read.
  const TD_HANDLE out = TREEDOC_CreateDoc("");
  wall.WriteData(out);
  const TD_HANDLE written =
      TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(out), "input"), "mate");
  struct Case {
    const char* child;
    const char* object;
    std::map<std::string, std::string> values;
  } cases[] = {{"profil", "U 600x420x13", {{"h", "420"}, {"b", "600"}, {"t", "13"}}},
               {"baustahl", "St52-3", {{"fyk", "360"}, {"fuk", "510"}, {"gammaM", "1.1"}}}};
  for (const auto& c : cases) {
    const TD_HANDLE object = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(written, c.child), "objekt");
    ASSERT_NE(object, 0u) << c.child;
    EXPECT_STREQ(TREEDOC_GetString(object, "Name"), c.object);
    std::map<std::string, std::string> found;
    // The properties are collected by short name first, so their order in the document does not
    // matter, and properties beyond the expected ones are ignored.
    for (TD_HANDLE e = TREEDOC_FindFirstChild(object, "Eigenschaft"); e; e = TREEDOC_FindNextChild(e, "Eigenschaft"))
      found[TREEDOC_GetString(e, "Kurzname")] = TREEDOC_GetString(e, "Wert01");
    // A property that was not written makes operator[] add an empty string, which then fails the
    // comparison under its own name.
    for (const auto& [key, value] : c.values) EXPECT_EQ(found[key], value) << c.child << " " << key;
  }
  TREEDOC_CloseDoc(out);
  TREEDOC_CloseDoc(doc);
}

TEST(CatalogueSource, FaultsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;  // after "file:"
  } cases[] = {
      {"Reihe: A\nNorm: N\nForm: I\nSpalten: Name; h; b; tw; tf; r\nX; 1; 2; 3\n", "5: erwartet"},
      {"Reihe: A\nNorm: N\nForm: Q\n", "3: unbekannte Form"},
      {"X; 1; 2; 3; 4; 5\n", "1: Reihe, Norm, Form und Spalten fehlen"},
      {"Reihe: A\nNorm: N\nForm: I\nSpalten: Name; h; b\nX; 1; 2\n", "5: die Form I hat die Spalten"},
      {"Reihe: A\nNorm: N\nForm: I\nSpalten: Name; h; b; tw; tf; r\nX; 1; 2; 3; 4; 5\nX; 1; 2; 3; 4; 5\n",
       "6: 'X' steht zweimal"},
      {"# nur ein Kommentar\n", "keine Profile"},
  };
  // Each case overwrites the same file and needs only a part of the message to match. The number
  // in front is the line at fault, counted from 1 with the header lines; the last case has none,
  // as no single line is to blame.
  for (const auto& c : cases) {
    const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "reihe.txt", c.text);
    pile::catalogue::SourceSeries s;
    std::string error;
    EXPECT_FALSE(pile::catalogue::ReadSeries(file, &s, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Numbers are checked when the section is built.
  const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "reihe.txt",
                                              "Reihe: A\nNorm: N\nForm: I\nSpalten: Name; h; b; tw; tf; r\n"
                                              "X; 100; 50; 4,1; 5; 7\nY; 100; 50; 60; 5; 7\n");
  pile::catalogue::SourceSeries s;
  std::string error;
  ASSERT_TRUE(pile::catalogue::ReadSeries(file, &s, &error)) << error;
  pile::sections::Shape shape;
  EXPECT_FALSE(pile::catalogue::BuildShape(s, s.rows[0], &shape, &error));
  EXPECT_NE(error.find(":5: '4,1' ist keine Zahl"), std::string::npos) << error;
  EXPECT_FALSE(pile::catalogue::BuildShape(s, s.rows[1], &shape, &error));
  EXPECT_NE(error.find(":6: die Maße von 'Y' ergeben keinen Querschnitt"), std::string::npos) << error;
}

TEST(CatalogueSource, BuildingAgainReplacesTheDatabases) {
  const fs::path root = pile::test::TempBase() / "bau";
  std::string error;
  ASSERT_TRUE(pile::catalogue::BuildCatalogue(PILE_CATALOGUE_SOURCE, root, &error)) << error;
  // The same call again on the same folder: the second build meets the databases of the first and
  // has to succeed all the same.
  ASSERT_TRUE(pile::catalogue::BuildCatalogue(PILE_CATALOGUE_SOURCE, root, &error)) << error;
  const int db = ZPW_DB_Open((root / "profil.pfdb").string(), 0);
  std::string path;
  // The search returns 0 when it finds the member and puts the full path, with its leading
  // backslash, into path.
  EXPECT_EQ(ZPW_DB_FindFirstMember(db, "IPE 200", path), 0);
  EXPECT_EQ(path, "\\Walzprofile\\IPE\\IPE 200");
  ZPW_DB_Close(db);
  // Other users than the one who ran the build must be able to read the database.
  EXPECT_EQ(fs::status(root / "profil.pfdb").permissions() & fs::perms::others_read, fs::perms::others_read);
  // After two builds no file whose name begins with a dot may be left beside the databases.
  for (const auto& e : fs::directory_iterator(root)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  EXPECT_FALSE(pile::catalogue::BuildCatalogue(pile::test::TempBase() / "nichts", root, &error));
  EXPECT_NE(error.find("keine Profilreihen"), std::string::npos) << error;
}
