// The converters of old position documents: one small document per row of
// the table, the split of a beam with a corbel, the version and roof rules,
// and that a file which needs nothing is never written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "progdb/Converters.h"
#include "progdb/PosConverter.h"
#include "progdb/ProgDB.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::ProgramRoot;
using pile::test::TempBase;

namespace {

// Stands for an absent attribute. Read passes it as the default value, so a test can tell "not
// there" from a stored 0.
constexpr int kMissing = -999999;

struct Attr {
  const char* path;  // below the root, "input\\geom"
  const char* name;
  int value;
};

// A position document of an old module with the given int attributes.
fs::path WriteDoc(const fs::path& path, const std::string& progname, const std::string& modulename,
                  const std::string& version, const std::vector<Attr>& attrs) {
  fs::create_directories(path.parent_path());
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", progname.c_str());
  TREEDOC_SetString(root, "modulename", modulename.c_str());
  TREEDOC_SetString(root, "version", version.c_str());
  // This runs before the search for "input" below, since paths such as "input\\geom" may already
  // have created that element. Adding it without looking would give the document two of them.
  for (const Attr& a : attrs) TREEDOC_SetIntByPath(doc, a.path, a.name, a.value);
  TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (!input) input = TREEDOC_AddChildElement(root, "input");
  // A value that no conversion is concerned with; the tests read it back to see that the rest of
  // the document survived.
  TREEDOC_SetString(input, "bezeichnung", "Position 1");
  EXPECT_EQ(TREEDOC_SaveDocAs(doc, path.c_str()), 1);
  TREEDOC_CloseDoc(doc);
  return path;
}

struct Identity {
  std::string progname;
  std::string modulename;
  int modular = kMissing;
  int norm = kMissing;
  std::string bezeichnung;
};

// A file that cannot be opened fails the test here and returns the defaults, so the caller's
// comparisons fail as well instead of crashing.
Identity Read(const fs::path& path) {
  Identity id;
  const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  EXPECT_NE(doc, 0u) << path;
  if (!doc) return id;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  id.progname = TREEDOC_GetString(root, "progname");
  id.modulename = TREEDOC_GetString(root, "modulename");
  id.modular = TREEDOC_GetIntByPath(doc, "info", "bModularisieren", kMissing);
  id.norm = TREEDOC_GetIntByPath(doc, "info", "norm", kMissing);
  id.bezeichnung = TREEDOC_GetString(TREEDOC_FindFirstChild(root, "input"), "bezeichnung");
  TREEDOC_CloseDoc(doc);
  return id;
}

// What tells whether a file was written: the store saves by renaming a new
// file over the old one, so any save changes the inode.
struct Stamp {
  ino_t inode = 0;
  std::string bytes;
  // Equal only if inode and content both agree. The inode catches a save of identical content, the
  // bytes catch a change made in place.
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, pile::test::ReadFile(path)};
}

// Identifies the file as the program database does: header, converter.
bool Identify(const fs::path& path) {
  std::string code, module, version;
  ReadPosHeader(path.string(), &code, &module, &version);
  return g_PosConverter().Convert(path.string(), code, module, version);
}

// An empty file is enough, because the rule for ROOF documents depends on the library being
// present, not on loading it.
void InstallRoofProgram() { pile::test::WriteFile(ProgramRoot() / "prog" / "libDlgRoof1988.so", ""); }

// A log that does not exist yet reads as empty, so tests can compare against "" before the first
// message.
std::string UserLog() {
  const fs::path log = TempBase() / "user" / "pile.log";
  return fs::exists(log) ? pile::test::ReadFile(log) : "";
}

}  // namespace

TEST(Converters, EveryRowOfTheTable) {
  // The ROOF rows need this file; without it such documents stay as they are, which
  // RoofModulesNeedTheRoofProgramAndAnOldNorm checks.
  InstallRoofProgram();
  struct Row {
    const char* progname;
    const char* module;
    // The attributes choose the new module where the old name does not. For PADS the value of
    // "form" does not follow the module numbers: 0 gives G3, 1 gives G4, 2 gives G2 and 3 gives
    // G1. An empty list can be a case too: COLM/H1 without a mark gets one, while COLM/B1 without
    // a mark is left alone in the next test.
    std::vector<Attr> attrs;
    const char* newProgname;
    const char* newModule;
    // kMissing here also checks that the conversion did not add a mark where none belongs.
    int modular;  // "info" "bModularisieren" afterwards
    // The roof rows end at 5 whether the old norm was 1, 3, 4, 31 or absent; the other rows must
    // not gain the attribute.
    int norm;     // "info" "norm" afterwards
  } rows[] = {
      {"GIRD", "ST", {}, "GIRD", "S2", kMissing, kMissing},
      {"COLM", "ST", {}, "COLM", "S2", kMissing, kMissing},
      {"PADS", "", {{"input\\geom", "form", 0}}, "PADS", "G3", kMissing, kMissing},
      {"PADS", "", {{"input\\geom", "form", 1}}, "PADS", "G4", kMissing, kMissing},
      {"PADS", "", {{"input\\geom", "form", 2}}, "PADS", "G2", kMissing, kMissing},
      {"PADS", "", {{"input\\geom", "form", 3}}, "PADS", "G1", kMissing, kMissing},
      {"PADS", "KR", {}, "PADS", "G5", kMissing, kMissing},
      {"PADS", "MS", {}, "PADS", "G6", kMissing, kMissing},
      {"BAND", "", {{"input\\steu", "system", 0}}, "PADS", "G7", kMissing, kMissing},
      {"BAND", "", {{"input\\steu", "system", 1}}, "PADS", "G9", kMissing, kMissing},
      {"BAND", "", {{"input\\steu", "system", 2}}, "PADS", "G8", kMissing, kMissing},
      {"CANT", "", {{"input\\steu", "berart", 3}}, "CANT", "G2", kMissing, kMissing},
      {"CANT", "", {{"input\\steu", "berart", 0}}, "CANT", "G1", kMissing, kMissing},
      {"CANT", "", {{"input\\steu", "berart", 4}}, "CANT", "G1", kMissing, kMissing},
      {"FLYT", "", {}, "FLYT", "B1", kMissing, kMissing},
      {"ROOF", "", {{"info", "norm", 1}, {"input\\steu", "dachtyp", 4}}, "ROOF1988", "H1", kMissing, 5},
      {"ROOF", "H3", {{"input\\steu", "dachtyp", 0}}, "ROOF1988", "H4", kMissing, 5},
      {"ROOF", "H5", {{"info", "norm", 31}, {"input\\steu", "dachtyp", 5}}, "ROOF1988", "H5", kMissing, 5},
      {"ROOF", "H6", {{"info", "norm", 4}, {"input\\steu", "dachtyp", 6}}, "ROOF1988", "H6", kMissing, 5},
      {"ROOF88", "", {{"input\\steu", "dachtyp", 1}}, "ROOF1988", "H2", kMissing, 5},
      {"ROOF88", "H2", {{"info", "norm", 3}, {"input\\steu", "dachtyp", 2}}, "ROOF1988", "H3", kMissing, 5},
      {"CORB", "", {{"input\\geom", "mitkonsole", 1}, {"input\\geom", "mitbalken", 0}}, "CORB", "B1", kMissing,
       kMissing},
      {"CORB", "", {{"input\\geom", "mitkonsole", 0}, {"input\\geom", "mitbalken", 2}}, "CORB", "B2", kMissing,
       kMissing},
      {"MASN", "", {{"input\\nago", "vereinfacht", 0}}, "MASN", "M2", kMissing, kMissing},
      {"MASN", "", {{"input\\nago", "vereinfacht", 1}}, "MASN", "M1", kMissing, kMissing},
      {"COLM", "SB", {}, "COLM", "B2", 1, kMissing},
      {"COLM", "HO", {}, "COLM", "H2", 1, kMissing},
      {"GIRD", "SB", {}, "GIRD", "B2", 1, kMissing},
      {"GIRD", "HO", {}, "GIRD", "H3", 1, kMissing},
      {"COLM", "B1", {{"info", "bModularisieren", 0}}, "COLM", "B1", 1, kMissing},
      {"COLM", "H1", {{"info", "bModularisieren", 0}}, "COLM", "H1", 1, kMissing},
      {"COLM", "H1", {}, "COLM", "H1", 1, kMissing},  // no mark at all is not yet marked
      {"COLM", "S1", {{"info", "bModularisieren", 2}}, "COLM", "S1", 1, kMissing},
      {"MASN", "B1", {}, "MASN", "B1", 1, kMissing},
      {"RCDS", "", {{"input\\system", "Querschnitt", 2}}, "RCDS", "B2", 1, kMissing},
      {"RCDS", "", {{"input\\system", "Querschnitt", 1}}, "RCDS", "B1", 1, kMissing},
      {"PNCH", "", {{"input\\system", "Typ", 3}}, "PNCH", "B2", 1, kMissing},
      {"PNCH", "", {{"input\\system", "Typ", 0}}, "PNCH", "B1", 1, kMissing},
      {"SLAB", "", {}, "SLAB", "B1", 1, kMissing},
      {"FLEX", "", {}, "FLEX", "MNUL", 1, kMissing},
      {"KNOT", "AH", {}, "KNOT", "H1", 1, kMissing},
      {"KNOT", "BL", {}, "KNOT", "H2", 1, kMissing},
      {"KNOT", "DK", {}, "KNOT", "H3", 1, kMissing},
      {"KNOT", "LA", {}, "KNOT", "H4", 1, kMissing},
      {"KNOT", "SB", {}, "KNOT", "H5", 1, kMissing},
      {"KNOT", "VE", {}, "KNOT", "H6", 1, kMissing},
      {"KNOT", "ZA", {}, "KNOT", "H7", 1, kMissing},
      {"RAIL", "S1", {}, "RAIL", "S1DIN", kMissing, kMissing},
      {"RAIL", "S2", {}, "RAIL", "S2DIN", kMissing, kMissing},
  };
  int i = 0;
  for (const Row& r : rows) {
    const std::string what = std::string(r.progname) + "/" + r.module + " #" + std::to_string(i);
    // The version "2011.5" matters to the RAIL rows only in that it lies below 2012.019, the point
    // from which they are no longer converted. The counter is raised here, after `what` has used
    // it, so a failure message and its file carry the same number.
    const fs::path path = WriteDoc(TempBase() / ("p" + std::to_string(i++) + ".kvx"), r.progname, r.module,
                                   "2011.5", r.attrs);
    EXPECT_TRUE(Identify(path)) << what;
    const Identity id = Read(path);
    EXPECT_EQ(id.progname, r.newProgname) << what;
    EXPECT_EQ(id.modulename, r.newModule) << what;
    EXPECT_EQ(id.modular, r.modular) << what;
    EXPECT_EQ(id.norm, r.norm) << what;
    EXPECT_EQ(id.bezeichnung, "Position 1") << what;  // the rest of the document stays
  }
  // Successful conversions leave no line in the user's log, so a single refused row would show up
  // here.
  EXPECT_EQ(UserLog(), "");
}

// Documents that need nothing, or that a converter must not touch, keep
// their file: not even rewritten with the same content.
TEST(Converters, AFileThatNeedsNothingIsNeverWritten) {
  struct Row {
    const char* progname;
    const char* module;
    std::vector<Attr> attrs;
    // Decides the RAIL rows: "2012.019" and "2013" are too new, "1" is not above the lower limit,
    // and "" and "Fassung 3" hold no number at the start.
    const char* version;
    bool logged;  // a line in the user's log says why
  } rows[] = {
      {"AUGR", "", {}, "1.0", false},
      {"MASN", "DE", {}, "1.0", false},
      {"COLM", "B1", {{"info", "bModularisieren", 1}}, "1.0", false},  // already marked
      {"COLM", "B1", {}, "1.0", false},                               // a missing mark is not 0
      {"COLM", "H1", {{"info", "bModularisieren", 1}}, "1.0", false},
      {"COLM", "S1", {{"info", "bModularisieren", 1}}, "1.0", false},
      {"MASN", "B1", {{"info", "bModularisieren", 1}}, "1.0", false},
      {"CORB", "", {{"input\\geom", "mitkonsole", 0}, {"input\\geom", "mitbalken", 0}}, "1.0", false},
      {"RAIL", "S1", {}, "2012.019", false},
      {"RAIL", "S1", {}, "2013", false},
      {"RAIL", "S2", {}, "1", false},
      {"RAIL", "S2", {}, "", false},
      {"RAIL", "S2", {}, "Fassung 3", false},
      // A module name the table does not give is never written.
      {"PADS", "", {{"input\\geom", "form", 7}}, "1.0", true},
      {"PADS", "", {}, "1.0", true},
      {"BAND", "", {{"input\\steu", "system", 3}}, "1.0", true},
      {"CANT", "", {{"input\\steu", "berart", 5}}, "1.0", true},
      {"MASN", "", {}, "1.0", true},
      {"ROOF88", "", {{"input\\steu", "dachtyp", 7}}, "1.0", true},
      {"ROOF", "H6", {}, "1.0", true},
      // Without both answers a beam with a corbel is left as it is.
      {"CORB", "", {{"input\\geom", "mitkonsole", 1}}, "1.0", true},
      {"CORB", "", {}, "1.0", true},
  };
  // With the roof library in place, the ROOF row is refused for its missing attributes and not for
  // a missing program.
  InstallRoofProgram();
  int i = 0;
  for (const Row& r : rows) {
    const std::string what = std::string(r.progname) + "/" + r.module + " #" + std::to_string(i);
    const fs::path path =
        WriteDoc(TempBase() / ("n" + std::to_string(i++) + ".kvx"), r.progname, r.module, r.version, r.attrs);
    // Taken after WriteDoc, so the test's own save does not count as a change.
    const Stamp before = StampOf(path);
    const std::string logBefore = UserLog();
    EXPECT_TRUE(Identify(path)) << what;
    EXPECT_EQ(StampOf(path), before) << what;
    // The log grows from row to row; cutting off its earlier length leaves only what this row
    // added. That works because lines are appended and never rewritten.
    const std::string logged = UserLog().substr(logBefore.size());
    if (r.logged) {
      EXPECT_NE(logged.find("Position nicht umgestellt"), std::string::npos) << what;
      // The line has to name the file as well, or the user could not tell which position was
      // refused.
      EXPECT_NE(logged.find(path.filename().string()), std::string::npos) << what;
    } else {
      EXPECT_EQ(logged, "") << what;
    }
  }
  // Nothing but the documents themselves: no temporary files left over.
  for (const auto& entry : fs::directory_iterator(TempBase())) {
    // The iterator does not descend, so the folder "user" with the log is passed over and only
    // files directly in the base folder are checked.
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.path().extension(), ".kvx") << entry.path();
    }
  }
}

TEST(Converters, VersionRuleOfTheRailModules) {
  // Converted means greater than 1 and less than 2012.019, both limits excluded: "1" stays and
  // "1.0001" converts, "2012.0189" converts and "2012.019" stays. Only the leading number counts,
  // so "2011,5" is read as 2011 and " 2011" and "1e3" are accepted. Text without a number and the
  // overflowing "1e400" leave the file alone.
  struct Case {
    const char* version;
    bool converted;
  } cases[] = {
      {"2012.019", false}, {"2012.0189", true}, {"2012.02", false}, {"1", false},       {"1.0001", true},
      {"0.5", false},      {" 2011", true},     {"+1999.5", true},  {"2011,5", true},   {"-5", false},
      {"", false},         {"abc", false},      {"1e3", true},      {"1e400", false},
  };
  for (const char* module : {"S1", "S2"}) {
    for (const Case& c : cases) {
      // The file itself always says "2000", which would convert. Rows that stay unchanged
      // therefore show that Convert goes by the version it is given and not by the one in the
      // document.
      const fs::path path = WriteDoc(TempBase() / "rail.kvx", "RAIL", module, "2000", {});
      EXPECT_TRUE(g_PosConverter().Convert(path.string(), "RAIL", module, c.version));
      // A converted module gets "DIN" appended, S1 becoming S1DIN; otherwise the plain name must
      // still be there.
      EXPECT_EQ(Read(path).modulename, std::string(module) + (c.converted ? "DIN" : "")) << c.version;
    }
  }
}

// Three conditions are taken in turn: no library, a norm that is not old, and both requirements
// met. The last part shows that ROOF88 documents do not depend on the library.
TEST(Converters, RoofModulesNeedTheRoofProgramAndAnOldNorm) {
  const std::vector<Attr> attrs = {{"info", "norm", 1}, {"input\\steu", "dachtyp", 4}};
  // Without the roof program's library nothing changes; a file under the
  // Windows name does not count, the library is the shared object.
  pile::test::WriteFile(ProgramRoot() / "prog" / "DlgRoof1988.dll", "");
  // These attributes do convert once the library is there, as the end of the test shows for the
  // empty module name, so here only its absence holds them back.
  for (const char* module : {"", "H1", "H5"}) {
    const fs::path path = WriteDoc(TempBase() / "roof.kvx", "ROOF", module, "1.0", attrs);
    const Stamp before = StampOf(path);
    EXPECT_TRUE(Identify(path));
    EXPECT_EQ(StampOf(path), before) << module;
  }

  InstallRoofProgram();
  // With an empty module name these norms keep the file as it is, while norm 1 converts further
  // down. The limit is not the same for each module: the table test converts ROOF/H6 with norm 4.
  for (int norm : {3, 4, 5, 32}) {
    const fs::path path = WriteDoc(TempBase() / "roof.kvx", "ROOF", "", "1.0",
                                   {{"info", "norm", norm}, {"input\\steu", "dachtyp", 4}});
    const Stamp before = StampOf(path);
    EXPECT_TRUE(Identify(path));
    EXPECT_EQ(StampOf(path), before) << norm;
  }
  // The same attributes as in the first loop, now with the library installed: dachtyp 4 selects H1
  // and the norm becomes 5.
  const fs::path path = WriteDoc(TempBase() / "roof.kvx", "ROOF", "", "1.0", attrs);
  EXPECT_TRUE(Identify(path));
  const Identity id = Read(path);
  EXPECT_EQ(id.progname, "ROOF1988");
  EXPECT_EQ(id.modulename, "H1");
  EXPECT_EQ(id.norm, 5);

  // The 1988 modules convert whether or not the program is there.
  fs::remove(ProgramRoot() / "prog" / "libDlgRoof1988.so");
  // The new module follows from dachtyp and not from the old name: H4 with dachtyp 3 becomes H1.
  // Norm 4, which holds back a ROOF document without a module name, does not matter here.
  const fs::path old88 = WriteDoc(TempBase() / "roof88.kvx", "ROOF88", "H4", "1.0",
                                  {{"info", "norm", 4}, {"input\\steu", "dachtyp", 3}});
  EXPECT_TRUE(Identify(old88));
  EXPECT_EQ(Read(old88).modulename, "H1");
  EXPECT_EQ(Read(old88).norm, 5);
}

// With both attributes set, one document turns into two files beside it, and the original goes
// away. With only one of them set, the table test expects the file to be converted in place.
TEST(Converters, ABeamWithCorbelBecomesTwoPositions) {
  const std::vector<Attr> both = {{"input\\geom", "mitkonsole", 1}, {"input\\geom", "mitbalken", 1}};
  struct Case {
    const char* file;
    const char* corbel;
    const char* beam;
  } cases[] = {
      {"Wand.kvx", "Wand (konsole).kvx", "Wand (balken).kvx"},
      // Only the final extension counts, in any case.
      {"Wand.KVX", "Wand (konsole).kvx", "Wand (balken).kvx"},
      {"x.kvx/Pos.kvx.Kvx", "x.kvx/Pos.kvx (konsole).kvx", "x.kvx/Pos.kvx (balken).kvx"},
      {"ohne Endung", "ohne Endung (konsole).kvx", "ohne Endung (balken).kvx"},
  };
  for (const Case& c : cases) {
    const fs::path dir = TempBase() / "split";
    // Clears what the previous case left, so the count at the end sees only this case's files.
    fs::remove_all(dir);
    const fs::path path = WriteDoc(dir / c.file, "CORB", "", "1.0", both);
    EXPECT_TRUE(Identify(path)) << c.file;
    // The old file has to go; otherwise the position would exist three times.
    EXPECT_FALSE(fs::exists(path)) << c.file;
    const Identity corbel = Read(dir / c.corbel);
    const Identity beam = Read(dir / c.beam);
    EXPECT_EQ(corbel.progname + "/" + corbel.modulename, "CORB/B1") << c.file;
    EXPECT_EQ(beam.progname + "/" + beam.modulename, "CORB/B2") << c.file;
    // Both halves keep the complete content of the old document and differ in their module name,
    // B1 for the corbel and B2 for the beam.
    EXPECT_EQ(corbel.bezeichnung, "Position 1");
    EXPECT_EQ(beam.bezeichnung, "Position 1");
    // The two, and nothing else, are left in the folder.
    int files = 0;
    // Each regular file adds 1. The walk is recursive because one case lies in the subfolder
    // "x.kvx", whose own name must not be shortened.
    for (const auto& e : fs::recursive_directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 2) << c.file;
  }
  EXPECT_EQ(UserLog(), "");
}

// If either target name is taken, the split must not happen at all: the other position keeps its
// content and the original stays unwritten.
TEST(Converters, TheSplitNeverOverwritesAnotherPosition) {
  const std::vector<Attr> both = {{"input\\geom", "mitkonsole", 1}, {"input\\geom", "mitbalken", 1}};
  // Each target is occupied in turn. A conversion that checked only the name it writes first would
  // pass one of the rounds and leave half a split behind in the other.
  for (const char* taken : {"Wand (konsole).kvx", "Wand (balken).kvx"}) {
    const fs::path dir = TempBase() / "taken";
    fs::remove_all(dir);
    const fs::path other = pile::test::WriteFile(dir / taken, "eine andere Position");
    const fs::path path = WriteDoc(dir / "Wand.kvx", "CORB", "", "1.0", both);
    const Stamp before = StampOf(path);
    EXPECT_TRUE(Identify(path));
    EXPECT_EQ(StampOf(path), before) << taken;
    EXPECT_EQ(pile::test::ReadFile(other), "eine andere Position") << taken;
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    // The foreign file and the original: a third file would be a half that was written before the
    // conflict was noticed.
    EXPECT_EQ(files, 2) << taken;
    EXPECT_NE(UserLog().find("Zieldatei vorhanden"), std::string::npos);
  }
}

TEST(Converters, AFileThatCannotBeOpenedIsLeftAlone) {
  // The root element is cut off before its closing bracket, so the document cannot be parsed
  // although its beginning looks like an old PADS position.
  const fs::path broken = pile::test::WriteFile(TempBase() / "kaputt.kvx", "<root progname=\"PADS\" modulename=\"\"");
  const Stamp before = StampOf(broken);
  EXPECT_TRUE(Identify(broken));
  EXPECT_EQ(StampOf(broken), before);
  // The code CORB is passed in directly, so the split is attempted for a file that does not exist.
  // It must neither fail nor create a target.
  EXPECT_TRUE(g_PosConverter().Convert((TempBase() / "fehlt.kvx").string(), "CORB", "", "1.0"));
  EXPECT_FALSE(fs::exists(TempBase() / "fehlt (konsole).kvx"));
}

TEST(Converters, StoredPathsWithBackslashes) {
  const fs::path path = WriteDoc(TempBase() / "alt" / "Wand.kvx", "CORB", "", "1.0",
                                 {{"input\\geom", "mitkonsole", 1}, {"input\\geom", "mitbalken", 1}});
  // Turns the real path into the stored form, a drive letter followed by backslashes. The file can
  // only be found if Convert maps this back to the path on disk.
  std::string stored = "C:" + path.string();
  for (char& ch : stored)
    if (ch == '/') ch = '\\';
  EXPECT_TRUE(g_PosConverter().Convert(stored, "CORB", "", "1.0"));
  EXPECT_FALSE(fs::exists(path));
  // Both halves are expected beside the original under the real path, so the target names must be
  // built from the mapped path and not from the stored text.
  EXPECT_EQ(Read(TempBase() / "alt" / "Wand (konsole).kvx").modulename, "B1");
  EXPECT_EQ(Read(TempBase() / "alt" / "Wand (balken).kvx").modulename, "B2");
}

TEST(Converters, TheTwoRoutinesOutsideTheTable) {
  CPosConverter::CModularMarkConverter mark;
  const fs::path a = WriteDoc(TempBase() / "a.kvx", "PILE", "G1", "1.0", {});
  mark.Convert(a.string());
  EXPECT_EQ(Read(a).modular, 1);
  const Stamp marked = StampOf(a);
  // A second run finds the mark and must not save again, which an unchanged inode proves.
  mark.Convert(a.string());
  EXPECT_EQ(StampOf(a), marked);

  CPosConverter::CNormConverter norm;
  struct Case {
    int before;
    int after;
    bool written;
  } cases[] = {{1, 9, true}, {9, 9, false}, {10, 10, false}, {kMissing, 9, true}};
  for (const Case& c : cases) {
    // kMissing is turned into an empty attribute list, so that case has no norm at all instead of
    // a stored -999999.
    const fs::path path = WriteDoc(TempBase() / "n.kvx", "PILE", "G1", "1.0",
                                   c.before == kMissing ? std::vector<Attr>{} : std::vector<Attr>{{"info", "norm", c.before}});
    const Stamp before = StampOf(path);
    norm.Convert(path.string());
    EXPECT_EQ(Read(path).norm, c.after) << c.before;
    EXPECT_EQ(!(StampOf(path) == before), c.written) << c.before;
  }
}

// Through the program database: a file is converted once, then found under
// its new identity, and identifying it again writes nothing.
TEST(Converters, FindProgramForFileConvertsOnce) {
  CProgDB db;
  // One object serves for both records and is changed after the first AddProgram. The check for
  // "PADS/G1" below would fail if the database kept a reference to it instead of its values.
  ProgInfo info;
  info.progVersion = 1.0;
  info.shortProgName = "PADS";
  info.shortModuleName = "G1";
  db.AddProgram("PADS", "G1", info);
  info.shortProgName = "PILE";
  info.shortModuleName = "G2";
  db.AddProgram("PILE", "G2", info);

  // The file starts as PADS without a module, for which no record was added. It is found only
  // because form 3 turns it into G1 before the lookup.
  const fs::path old = WriteDoc(TempBase() / "Fundament.kvx", "PADS", "", "1.0", {{"input\\geom", "form", 3}});
  const ProgInfo* found = db.FindProgramForFile(old.string());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->shortProgName + "/" + found->shortModuleName, "PADS/G1");
  const Stamp converted = StampOf(old);
  // The second lookup reads the converted identity from the file and has to reach the same record
  // without another save.
  EXPECT_EQ(db.FindProgramForFile(old.string()), found);
  EXPECT_EQ(StampOf(old), converted);

  // PILE/G2 is current already, so it is found directly and its file must not be touched.
  const fs::path current = WriteDoc(TempBase() / "Wand.kvx", "PILE", "G2", "1.0", {});
  const Stamp before = StampOf(current);
  ASSERT_NE(db.FindProgramForFile(current.string()), nullptr);
  EXPECT_EQ(StampOf(current), before);

  // A document whose module the table cannot name stays unidentified, and
  // stays as it was.
  const fs::path unknown = WriteDoc(TempBase() / "Alt.kvx", "PADS", "", "1.0", {{"input\\geom", "form", 7}});
  const Stamp unknownBefore = StampOf(unknown);
  // form 7 names no module, so the identity stays PADS with an empty module name, and no record
  // here has that.
  EXPECT_EQ(db.FindProgramForFile(unknown.string()), nullptr);
  EXPECT_EQ(StampOf(unknown), unknownBefore);
}
