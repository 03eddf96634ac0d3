// The load take-over: source positions written as fixtures into a
// temporary project folder, read by a destination position of the wall.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "loads/LUData.h"
#include "loads/tests/TestOwner.h"
#include "progdb/ProgDB.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using pile::choice::IDOK;
using pile::test::Choices;

// One exported number. The fixtures tell a force from a moment by the unit alone: "max" in kN ends
// up in Amax of an entry, "max" in kNm in Mmax, so one direction may hold two values called "max".
struct Value {
  std::string desc, unit;
  double val;
};

// A node of the export tree. The readers in these tests expect the nesting support, action,
// direction, with the values in the direction folder, for example "A" / "1: Eigengewicht" / "x-x".
struct Folder {
  std::string desc;
  std::vector<Value> values;
  std::vector<Folder> folders;
};

// One action of the source's load combinations. The number einw ties it to an export folder
// through the digits before the colon in the folder's name; the place in the list does not matter.
struct SourceAction {
  int einw, group, category, alternative;
  std::string desc;
};

// UnsafeNamesOpenNothing spells this folder name out in "../projekt/stuetze", so both have to
// change together.
fs::path Project() { return pile::test::TempBase() / "projekt"; }

// Writes the folder depth first, its own values before its subfolders. TREEDOC_AddChildElement
// appends, so the entries read back follow the order of the fixture.
void WriteFolder(TD_HANDLE parent, const Folder& f) {
  const TD_HANDLE e = TREEDOC_AddChildElement(parent, "folder");
  TREEDOC_SetString(e, "desc", f.desc.c_str());
  for (const Value& v : f.values) {
    const TD_HANDLE ve = TREEDOC_AddChildElement(e, "value");
    TREEDOC_SetString(ve, "desc", v.desc.c_str());
    TREEDOC_SetString(ve, "varName", "v");
    TREEDOC_SetDouble(ve, "val", v.val);
    TREEDOC_SetString(ve, "unit", v.unit.c_str());
  }
  for (const Folder& c : f.folders) WriteFolder(e, c);
}

// A source position with its combination data and exports, as the source
// module writes them.
void WriteSource(const std::string& name, const std::string& progname, const std::string& modulename,
                 const std::vector<SourceAction>& actions, const std::vector<Folder>& exports) {
  fs::create_directories(Project());
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", progname.c_str());
  TREEDOC_SetString(root, "modulename", modulename.c_str());
  const TD_HANDLE input = TREEDOC_AddChildElement(root, "input");
  // Without actions the element is left out altogether rather than written empty; the source
  // "leer" relies on that to get its message.
  if (!actions.empty()) {
    const TD_HANDLE lk = TREEDOC_AddChildElement(input, "lastUeberlagerung");
    TREEDOC_SetInt(lk, "version", 2);
    TREEDOC_SetInt(lk, "lknorm", 3);
    TREEDOC_SetInt(lk, "mitAlternativLasten", 1);
    const TD_HANDLE list = TREEDOC_AddChildElement(lk, "einwirkungen");
    for (const SourceAction& a : actions) {
      const TD_HANDLE e = TREEDOC_AddChildElement(list, "einwirkung");
      TREEDOC_SetInt(e, "einw", a.einw);
      // The group goes into both attributes, so a fixture means the same group whichever of the
      // two is read. The fixtures use 0 for permanent actions and 1 for variable ones.
      TREEDOC_SetInt(e, "indexGruppe", a.group);
      TREEDOC_SetInt(e, "indexGruppeHHHH", a.group);
      TREEDOC_SetInt(e, "indexKategorie", a.category);
      TREEDOC_SetInt(e, "alternativgruppe", a.alternative);
      TREEDOC_SetString(e, "desc", a.desc.c_str());
    }
  }
  const TD_HANDLE ex = TREEDOC_AddChildElement(root, "exports");
  for (const Folder& f : exports) WriteFolder(ex, f);
  // An ASSERT leaves only the function it stands in, which must return void. After a failed save
  // the calling test still runs on, so look at this failure first when others follow it.
  ASSERT_EQ(TREEDOC_SaveDocAs(doc, (Project() / (name + ".kvx")).c_str()), 1);
  TREEDOC_CloseDoc(doc);
}

// The support "A" of a column: actions 1 (permanent) and 2 (variable),
// each with x and z values, and the envelope "extremal".
void WriteColumn(const std::string& name = "stuetze", int trafficCategory = 0) {
  // The codes are written in capitals and with a trailing blank on purpose: the reader has to turn
  // "COLM" and "B1 " into "colmb1". In the envelope 22.5 is 12.5 + 10 and 8.5 is 12.5 - 4. Support
  // "B" carries 99.0, a number that would stand out if the wrong support were read.
  WriteSource(name, "COLM", "B1 ", {{1, 0, 0, 0, "1: Eigengewicht"}, {2, 1, trafficCategory, 0, "2: Verkehr"}},
              {{"A",
                {},
                {{"1: Eigengewicht",
                  {},
                  {{"x-x", {{"max", "kN", 12.5}, {"min", "kN", 12.5}}, {}},
                   {"z-z", {{"max", "kNm", 3.0}, {"min", "kNm", 3.0}}, {}}}},
                 {"2: Verkehr", {}, {{"x-x", {{"max", "kN", 10.0}, {"min", "kN", -4.0}}, {}}}},
                 {"extremal",
                  {},
                  {{"x-x",
                    {{"max", "kN", 22.5},
                     {"min", "kN", 8.5},
                     {"A (g)", "kN", 12.5},
                     {"A (max-g)", "kN", 10.0},
                     {"A (min-g)", "kN", -4.0}},
                    {}}}}}},
               {"B", {{"max", "kN", 99.0}}, {}}});
}

// The destination: a wall position in the project folder with the load
// combinations of the wall and one permanent action.
class Destination : public TestOwner {
 public:
  // The names in the root element give the destination code "pileg2", which decides how directions
  // and load types are mapped. The single action 1 is the permanent one that permanent source
  // loads go into; actions made by a take-over are numbered after it.
  Destination() : TestOwner((Project() / "wand.kvx").string()) {
    TREEDOC_SetString(Root(), "progname", "PILE");
    TREEDOC_SetString(Root(), "modulename", "G2");
    lk.SetNorm(3);
    lk.mitAlternativLasten = true;
    lk.showLoadCaseColumn = false;
    CLKData::LK_EinwType g;
    g.einw = 1;
    lk.actions = {g};
  }
  // Returns the row inside lu, so that a test can go on setting it up and inspect it after
  // CalcAll. Several tests keep the reference while adding another row, so Add must not move
  // existing rows. After RemoveAll the reference is dead and a new one has to be fetched.
  CLUDataObj& TakeOver(const std::string& position, const std::string& support, int mode) {
    CLUDataObj& t = lu.Add();
    t.m_strPosition = position;
    t.m_strSupport = support;
    t.m_nEinwModus = mode;
    return t;
  }
};

// The part of a load the tests compare. In val the places 0 to 2 are the forces in x, y, z and 3
// to 5 the moments about x, y, z. The comparison is exact, so expected numbers must be ones that
// the arithmetic hits without rounding.
struct LoadView {
  int lc, direction, type;
  std::array<double, 6> val;
  bool operator==(const LoadView&) const = default;
};

std::vector<LoadView> Loads(const CLUDataObj& t) {
  std::vector<LoadView> out;
  for (const CLoad& l : t.m_load) {
    LoadView v{l.lc, l.direction, l.ltype, {}};
    for (int i = 0; i < 6; ++i) v.val[i] = l.Val(i).GetValue();
    out.push_back(v);
  }
  return out;
}

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of LoadView; otherwise a failed comparison would show raw bytes.
void PrintTo(const LoadView& v, std::ostream* os) {
  *os << "{lc " << v.lc << " dir " << v.direction << " type " << v.type << " [";
  for (double d : v.val) *os << d << " ";
  *os << "]}";
}

TEST(TakeOver, ReadsTheSupportOfALayoutOneSource) {
  WriteColumn();
  Destination pos;
  CLUDataObj& t = pos.TakeOver("stuetze", "a", 1);  // the support name in any case
  pos.lu.CalcAll();
  // Program and module code joined, in lower case and without the blank that WriteColumn puts
  // behind "B1".
  EXPECT_EQ(t.m_strProgModul, "colmb1");
  EXPECT_EQ(t.ProgModulDest, "pileg2");
  // One entry per direction folder of support "A": action 1 in x and z, action 2 in x, and the
  // envelope in x. Nothing comes from "B".
  ASSERT_EQ(t.m_Entries.size(), 4u);
  const auto& e0 = t.m_Entries[0];
  EXPECT_EQ(e0.iEinw, 1);
  EXPECT_EQ(e0.iRichtg, 0);
  EXPECT_EQ(e0.Amax.GetValue(), 12.5);
  EXPECT_EQ(e0.Amin.GetValue(), 12.5);
  EXPECT_EQ(e0.iLastTyp, 10);
  EXPECT_EQ(e0.EinwDesc, "1: Eigengewicht");
  const auto& e1 = t.m_Entries[1];  // the moments of action 1 about z
  EXPECT_EQ(e1.iRichtg, 2);
  EXPECT_EQ(e1.Mmax.GetValue(), 3.0);
  EXPECT_EQ(e1.Amax.GetValue(), 0.0);
  EXPECT_EQ(t.m_Entries[2].iEinw, 2);
  EXPECT_EQ(t.m_Entries[2].Amin.GetValue(), -4.0);
  const auto& env = t.m_Entries[3];
  // The envelope belongs to no single action and therefore carries the number 0. In mode 1 it
  // gives no load, which is why four entries lead to three loads.
  EXPECT_EQ(env.iEinw, 0);
  EXPECT_EQ(env.Ag.GetValue(), 12.5);
  EXPECT_EQ(env.Amax_g.GetValue(), 10.0);
  EXPECT_EQ(env.Amin_g.GetValue(), -4.0);
  EXPECT_EQ(env.EinwDesc, "extremal");

  // Mode 1: permanent into this position's action 1, the variable into a
  // new action; maximum force with the moment of larger magnitude.
  EXPECT_EQ(Loads(t), (std::vector<LoadView>{{1, 0, 10, {12.5, 0, 0, 0, 0, 0}},
                                             {1, 2, 10, {0, 0, 0, 0, 0, 3.0}},
                                             {2, 0, 10, {10, 0, 0, 0, 0, 0}}}));
  ASSERT_EQ(pos.lk.actions.size(), 2u);
  const auto& created = pos.lk.actions[1];
  EXPECT_EQ(created.einw, 2);
  EXPECT_EQ(created.indexGruppeHHHH, 1);
  // indexLuda is the number, counted from 1, of the take-over row that made the action. The
  // position's own actions have 0, and that is how a new calculation knows which ones to remove.
  EXPECT_EQ(created.indexLuda, 1);
  EXPECT_EQ(created.maxmin, 0);
  // The description is built from the destination's number and the load category, not copied from
  // the source's "2: Verkehr". The source's text shows up in the description of the load instead.
  EXPECT_EQ(created.desc, "2: Kat. A Wohnräume");
  // Indexed by the source action's number, with the destination's number as the value. Place 0 is
  // unused because actions count from 1, so {0, 1, 2} maps 1 to 1 and 2 to 2.
  EXPECT_EQ(t.m_EinwSrc2DestMax, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(t.m_load[2].desc, "infolge Einw. 2: Verkehr");
  EXPECT_EQ(t.m_load[0].node, 1);
}

// A folder of a source action holding one direction's values.
Folder ActionFolder(const std::string& action, const std::string& direction, std::vector<Value> values) {
  // The action folder has no values of its own; they sit one level deeper, in the direction
  // folder, where WriteColumn puts them as well.
  return Folder{action, {}, {{direction, std::move(values), {}}}};
}

// Support entries and the loads they give, one row per edge case.
TEST(TakeOver, ActionsAndLoadsByMode) {
  const struct {
    const char* what;
    std::vector<SourceAction> actions;
    std::vector<Folder> folders;  // below the support "A"
    // Mode 0 reads the "extremal" folder. Mode 1 gives one load per action. Mode 2 gives maximum
    // and minimum as two loads in two actions: 10 and -4 become actions 2 and 3. Mode 3 takes the
    // envelope over an alternative group: maxima 4 and 6 with minima -1 and -3 give 6 and -3.
    int mode;
    // Multiplies the values taken over: 12.5 with factor 2 gives 25.
    double factor;
    // If false, the destination starts without any action, so the first one created gets number 1
    // instead of 2.
    bool destHasPermanent;
    std::vector<LoadView> loads;
    // This can exceed the number of loads. In the group row two source actions each get one action
    // for the maximum and one for the minimum, four in all, though only two loads remain.
    int createdActions;
    int sharedGroup;  // alternative group the created actions share (0: none)
  } cases[] = {
      {"mode 1, permanent into the permanent action, factor 2",
       {{1, 0, 0, 0, "1: G"}}, {ActionFolder("1: G", "x-x", {{"max", "kN", 12.5}})}, 1, 2.0, true,
       {{1, 0, 10, {25, 0, 0, 0, 0, 0}}}, 0, 0},
      {"mode 1 without a permanent action: one is created",
       {{1, 0, 0, 0, "1: G"}}, {ActionFolder("1: G", "x-x", {{"max", "kN", 12.5}})}, 1, 1.0, false,
       {{1, 0, 10, {12.5, 0, 0, 0, 0, 0}}}, 1, 0},
      {"mode 2, negative minimum: two actions in one group",
       {{1, 1, 0, 0, "1: Q"}}, {ActionFolder("1: Q", "x-x", {{"max", "kN", 10}, {"min", "kN", -4}})}, 2, 1.0, true,
       {{2, 0, 10, {10, 0, 0, 0, 0, 0}}, {3, 0, 10, {-4, 0, 0, 0, 0, 0}}}, 2, 1},
      {"mode 2, positive minimum: only the maximum",
       {{1, 1, 0, 0, "1: Q"}}, {ActionFolder("1: Q", "x-x", {{"max", "kN", 10}, {"min", "kN", 3}})}, 2, 1.0, true,
       {{2, 0, 10, {10, 0, 0, 0, 0, 0}}}, 1, 0},
      {"mode 2, minimum equal to the maximum counts as none",
       {{1, 1, 0, 0, "1: Q"}}, {ActionFolder("1: Q", "x-x", {{"max", "kN", 5}, {"min", "kN", 5.0005}})}, 2, 1.0,
       true, {{2, 0, 10, {5, 0, 0, 0, 0, 0}}}, 1, 0},
      {"mode 3, minimum 0: its load is dropped, its action made",
       {{1, 1, 0, 0, "1: Q"}}, {ActionFolder("1: Q", "x-x", {{"max", "kN", 10}, {"min", "kN", 0}})}, 3, 1.0, true,
       {{2, 0, 10, {10, 0, 0, 0, 0, 0}}}, 2, 1},
      {"mode 0, envelope: the permanent part only",
       {{1, 0, 0, 0, "1: G"}},
       {ActionFolder("extremal", "x-x", {{"A (g)", "kN", 3}, {"A (max-g)", "kN", 0}, {"max", "kN", 8}})}, 0, 1.0,
       true, {{1, 0, 10, {3, 0, 0, 0, 0, 0}}}, 0, 0},
      {"mode 0, envelope without a permanent part: the maximum as variable",
       {{1, 0, 0, 0, "1: G"}}, {ActionFolder("extremal", "x-x", {{"A (g)", "kN", 0}, {"max", "kN", 8}})}, 0, 1.0,
       true, {{2, 0, 10, {8, 0, 0, 0, 0, 0}}}, 1, 0},
      {"loads sorted by action, equal ones in the order made",
       {{2, 1, 0, 0, "2: Q"}, {1, 0, 0, 0, "1: G"}},
       {ActionFolder("2: Q", "x-x", {{"max", "kN", 7}}),
        ActionFolder("1: G", "x-x", {{"max", "kN", 7}, {"max", "kNm", 2}})},
       1, 1.0, true,
       {{1, 0, 10, {0, 0, 0, 0, 2, 0}}, {1, 0, 10, {7, 0, 0, 0, 0, 0}}, {2, 0, 10, {7, 0, 0, 0, 0, 0}}}, 1, 0},
      {"signs are those of the source action by its number, not its place in the list",
       {{2, 1, 0, 0, "2: Q"}, {1, 0, 0, 0, "1: G"}},
       {ActionFolder("2: Q", "x-x", {{"max", "kN", -1}, {"min", "kN", -5}}),
        ActionFolder("1: G", "x-x", {{"max", "kN", 10}})},
       2, 1.0, true,
       {{1, 0, 10, {10, 0, 0, 0, 0, 0}}, {2, 0, 10, {-5, 0, 0, 0, 0, 0}}, {3, 0, 10, {-1, 0, 0, 0, 0, 0}}}, 2, 1},
      {"a group beyond 199 is no group: each action its own load",
       {{1, 1, 0, 500, "1: Q"}, {2, 1, 0, 500, "2: Q"}},
       {ActionFolder("1: Q", "x-x", {{"max", "kN", 4}}), ActionFolder("2: Q", "y-y", {{"max", "kN", 6}})}, 1, 1.0,
       true, {{2, 0, 10, {4, 0, 0, 0, 0, 0}}, {3, 1, 10, {0, 6, 0, 0, 0, 0}}}, 2, 500},
      {"one component per group: the group's envelope, one load per direction",
       {{1, 1, 0, 2, "1: Q"}, {2, 1, 0, 2, "2: Q"}},
       {ActionFolder("1: Q", "x-x", {{"max", "kN", 4}, {"min", "kN", -1}}),
        ActionFolder("2: Q", "x-x", {{"max", "kN", 6}, {"min", "kN", -3}})},
       3, 1.0, true, {{2, 0, 10, {6, 0, 0, 0, 0, 0}}, {3, 0, 10, {-3, 0, 0, 0, 0, 0}}}, 4, 2},
  };
  for (const auto& c : cases) {
    // Each row writes a source of the same name, so the folder is emptied first and nothing of the
    // previous row can be read.
    fs::remove_all(Project());
    WriteSource("quelle", "colm", "b1", c.actions, {{"A", {}, c.folders}});
    Destination pos;
    // Has to happen before CalcAll, which looks for a permanent action to put the load into.
    if (!c.destHasPermanent) pos.lk.actions.clear();
    CLUDataObj& t = pos.TakeOver("quelle", "A", c.mode);
    t.m_dFaktor = c.factor;
    pos.lu.CalcAll();
    EXPECT_EQ(Loads(t), c.loads) << c.what;
    int created = 0;
    std::set<int> groups;
    for (const auto& a : pos.lk.actions)
      if (a.indexLuda > 0) {
        // Counts only what the take-over made. The position's own permanent action has indexLuda 0
        // and would otherwise spoil both the count and the set of groups.
        ++created;
        EXPECT_EQ(a.indexLuda, 1) << c.what;
        groups.insert(a.alternativgruppe);
      }
    EXPECT_EQ(created, c.createdActions) << c.what;
    // The set has exactly one member, so the comparison also proves that the created actions all
    // share one group. Two different groups would give a set of two and fail.
    const std::set<int> wantGroups = c.sharedGroup ? std::set<int>{c.sharedGroup} : std::set<int>{0};
    // With nothing created the set of groups is empty and could not equal {0}.
    if (created) {
      EXPECT_EQ(groups, wantGroups) << c.what;
    }
  }
}

// A direction with both a force and a moment is split into two entries. The moment keeps its place
// and the force is appended at the end: three direction folders plus one split make four entries,
// and the 10 kN of the first folder turn up as entry 3. Both values of the second folder are
// 0.005, too small for a split. The third folder has no number, and its entry carries action 2.
TEST(TakeOver, MomentsAndForcesSeparate) {
  WriteSource("quelle", "colm", "b1", {{1, 1, 0, 0, "1: Q"}},
              {{"A",
                {},
                {{"1: Q", {}, {{"x-x", {{"max", "kN", 10}, {"max", "kNm", 5}}, {}}}},
                 {"2: klein", {}, {{"y-y", {{"max", "kN", 0.005}, {"max", "kNm", 0.005}}, {}}}},
                 {"ohne Nummer: x", {}, {{"z-z", {{"min", "kN", -2}}, {}}}}}}});
  Destination pos;
  CLUDataObj& t = pos.TakeOver("quelle", "A", 1);
  pos.lu.CalcAll();
  ASSERT_EQ(t.m_Entries.size(), 4u);
  EXPECT_EQ(t.m_Entries[0].Mmax.GetValue(), 5.0);  // the moments stay first
  EXPECT_EQ(t.m_Entries[0].Amax.GetValue(), 0.0);
  EXPECT_EQ(t.m_Entries[1].iEinw, 2);              // too small to separate: whole
  EXPECT_EQ(t.m_Entries[1].Amax.GetValue(), 0.005);
  EXPECT_EQ(t.m_Entries[2].iEinw, 2);              // no digits before the colon: the enclosing action
  EXPECT_EQ(t.m_Entries[2].iRichtg, 2);
  EXPECT_EQ(t.m_Entries[3].Amax.GetValue(), 10.0);  // the forces, appended
  EXPECT_EQ(t.m_Entries[3].Mmax.GetValue(), 0.0);
}

TEST(TakeOver, SourcesThatGiveNoLoads) {
  // Layout 0: the module is not one whose exports are read.
  WriteSource("fremd", "xyzw", "1", {{1, 0, 0, 0, "1: G"}},
              {{"A", {}, {{"1: G", {}, {{"x-x", {{"max", "kN", 5}}, {}}}}}}});
  // A source without actions.
  WriteSource("leer", "colm", "b1", {}, {{"A", {}, {{"1: G", {}, {{"x-x", {{"max", "kN", 5}}, {}}}}}}});
  Destination pos;
  CLUDataObj& layout0 = pos.TakeOver("fremd", "A", 1);
  CLUDataObj& noActions = pos.TakeOver("leer", "A", 1);
  // Two loads are put in beforehand, so that the empty list at the end shows they were cleared and
  // not merely never made.
  noActions.m_load.resize(2);
  // The expected message and its answer are registered before CalcAll, because the message comes
  // up while it runs. The row for "fremd" registers none: a module that is not read is passed over
  // without a word.
  Choices().Expect("LUData: Lasten von Pos. leer können nicht übernommen werden, da in Pos. leer keine", IDOK);
  pos.lu.CalcAll();
  EXPECT_TRUE(layout0.m_Entries.empty());
  EXPECT_TRUE(layout0.m_load.empty());
  EXPECT_EQ(layout0.m_nLayout, 0);
  EXPECT_TRUE(noActions.m_load.empty());
}

// A take-over that cannot run empties its loads and tables (their actions
// are gone) and says why; its settings stay.
TEST(TakeOver, StaleLoadsGoAndTheReasonIsShown) {
  WriteColumn();
  Destination pos;
  CLUDataObj& t = pos.TakeOver("stuetze", "A", 1);
  pos.lu.CalcAll();
  ASSERT_EQ(t.m_load.size(), 3u);
  ASSERT_EQ(pos.lk.actions.size(), 2u);

  // The source has only "A" and "B". The file itself can be read, so the reason given has to be
  // the support and not the position.
  t.m_strSupport = "C";
  Choices().Expect("Lastübernahme: Auflagerung C wurde nicht in Pos. stuetze gefunden", IDOK);
  pos.lu.CalcAll();
  EXPECT_TRUE(t.m_load.empty());
  EXPECT_TRUE(t.m_EinwSrc2DestMax.empty());
  // The action made for the traffic load goes together with the loads; only the position's own
  // permanent action is left.
  EXPECT_EQ(pos.lk.actions.size(), 1u);
  EXPECT_EQ(t.m_strSupport, "C");

  // The support is valid again, so the missing file is now the only thing that can stop the
  // take-over.
  t.m_strSupport = "A";
  fs::remove(Project() / "stuetze.kvx");
  Choices().Expect("Lastübernahme: Pos. stuetze kann nicht gelesen werden", IDOK);
  pos.lu.CalcAll();
  EXPECT_TRUE(t.m_load.empty());

  // Not a document at all, a value that is no number, folders nested too deep.
  pile::test::WriteFile(Project() / "stuetze.kvx", "\x89PNG kein XML");
  Choices().Expect("Lastübernahme: Pos. stuetze kann nicht gelesen werden", IDOK);
  pos.lu.CalcAll();
  // A readable file is needed again before it can be damaged: the next step opens it and changes a
  // single value.
  WriteSource("stuetze", "colm", "b1", {{1, 0, 0, 0, "1: G"}},
              {{"A", {}, {{"1: G", {}, {{"x-x", {{"max", "kN", 1}}, {}}}}}}});
  const TD_HANDLE doc = TREEDOC_OpenDoc((Project() / "stuetze.kvx").c_str());
  // Walks down from "exports" through support "A", action "1: G" and direction "x-x" to its only
  // value, taking the first child at each level.
  TD_HANDLE value = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(
      TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "exports"), "folder"), "folder"), "folder"), "value");
  // Written as text over the number. One value that is not finite makes the whole source
  // unreadable; it is not replaced by 0.
  TREEDOC_SetString(value, "val", "nan");
  TREEDOC_SaveDoc(doc);
  TREEDOC_CloseDoc(doc);
  Choices().Expect("Lastübernahme: Pos. stuetze kann nicht gelesen werden", IDOK);
  pos.lu.CalcAll();
  EXPECT_TRUE(t.m_load.empty());

  Folder deep{"x-x", {{"max", "kN", 1}}, {}};
  // Wraps the value folder 70 times, from the inside out. With the support and the action above it
  // the tree is 73 folders deep, which the reader must refuse as unreadable.
  for (int i = 0; i < 70; ++i) deep = Folder{"tiefer", {}, {deep}};
  WriteSource("stuetze", "colm", "b1", {{1, 0, 0, 0, "1: G"}}, {{"A", {}, {{"1: G", {}, {deep}}}}});
  Choices().Expect("Lastübernahme: Pos. stuetze kann nicht gelesen werden", IDOK);
  pos.lu.CalcAll();
  EXPECT_TRUE(t.m_load.empty());
}

TEST(TakeOver, UnsafeNamesOpenNothing) {
  WriteColumn();
  // WriteSource creates only the project folder, so "sub" has to exist before a file can be saved
  // in it. With it, "sub/stuetze" and "../projekt/stuetze" lead to real files, and the refusal
  // must come from the name and not from a missing file.
  fs::create_directories(Project() / "sub");
  WriteColumn("sub/stuetze");
  Destination pos;
  // The counter is not reset between tests, so only its difference to a starting value means
  // anything.
  const long opens = LoadTakeOverSourceOpens();
  for (const std::string name : {"../projekt/stuetze", "sub/stuetze", "sub\\stuetze", "/etc/passwd", "C:stuetze"}) {
    // Leaves one row per name; rows kept from earlier names would bring up their own messages
    // again.
    pos.lu.RemoveAll();
    CLUDataObj& t = pos.TakeOver(name, "A", 1);
    Choices().Expect("Position " + name + ": ungültiger Name", IDOK);
    pos.lu.CalcAll();
    EXPECT_TRUE(t.m_load.empty()) << name;
    EXPECT_EQ(LoadTakeOverSourceOpens(), opens) << name;
  }
}

// A row without a position or a support name is skipped: no source is
// opened, nothing is said, its loads stay; it is numbered all the same.
TEST(TakeOver, RowsWithoutASourceNameAreSkipped) {
  WriteColumn();
  const struct {
    const char* position;
    const char* support;
  } cases[] = {{"", "A"}, {"stuetze", ""}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.position) + "/" + c.support);
    Destination pos;
    CLUDataObj& first = pos.TakeOver("stuetze", "A", 1);
    CLUDataObj& t = pos.TakeOver("stuetze", "A", 1);
    pos.lu.CalcAll();
    const std::vector<LoadView> loads = Loads(t);
    ASSERT_EQ(loads.size(), 3u);
    // The row is blanked only after a complete calculation, so that it has three loads to keep.
    t.m_strPosition = c.position;
    t.m_strSupport = c.support;
    // Set to a wrong number, so that the 2 below shows that skipped rows are numbered again.
    t.m_nNumber = 0;
    const long opens = LoadTakeOverSourceOpens();
    pos.lu.CalcAll();
    EXPECT_EQ(LoadTakeOverSourceOpens(), opens + 1);  // the first row's source only
    EXPECT_EQ(Loads(t), loads);
    EXPECT_EQ(t.m_nNumber, 2);
    EXPECT_EQ(Loads(first).size(), 3u);
  }
}

TEST(TakeOver, HostileSourceFilesAreUnreadable) {
  const pile::test::HostilePaths hostile(Project());
  Destination pos;
  // The 4092 letters and ".kvx" make a file name of 4096 characters, far more than the 255 that
  // common file systems accept. All three names pass as names and fail only on opening, so the
  // message is the one for an unreadable file.
  for (const std::string& name : {std::string("loop"), std::string("dangling"), std::string(4092, 'n')}) {
    pos.lu.RemoveAll();
    CLUDataObj& t = pos.TakeOver(name, "A", 1);
    // A leftover load, which has to be gone after the failed reading.
    t.m_load.resize(1);
    Choices().Expect("kann nicht gelesen werden", IDOK);
    pos.lu.CalcAll();
    EXPECT_TRUE(t.m_load.empty()) << name.substr(0, 10);
  }
}

TEST(TakeOver, ListReadWriteAndCalculateAgain) {
  WriteColumn();
  WriteColumn("stuetze2", 8);  // its traffic is wind: an action of its own
  Destination pos;
  // Two take-overs, the second multiplying by -2.
  const TD_HANDLE list = TREEDOC_AddChildElement(pos.Input(), "lastUebernahme");
  for (double factor : {1.0, -2.0}) {
    const TD_HANDLE lu = TREEDOC_AddChildElement(list, "lu");
    TREEDOC_SetString(lu, "position", factor > 0 ? "stuetze" : "stuetze2");
    TREEDOC_SetString(lu, "auflager", "A");
    TREEDOC_SetInt(lu, "einwModus", 1);
    // Must be written: an absent attribute reads as 0, and the row would be inactive.
    TREEDOC_SetInt(lu, "aktiv", 1);
    TREEDOC_SetDouble(lu, "Faktor", factor);
  }
  pos.lu.ReadData(pos.Input());
  ASSERT_EQ(pos.lu.GetCount(), 2u);
  const long opens = LoadTakeOverSourceOpens();
  pos.lu.CalcAll();
  EXPECT_EQ(LoadTakeOverSourceOpens() - opens, 2);  // one open per take-over
  // The position's own permanent action and one traffic action per source. Both permanent loads go
  // into action 1 and create nothing.
  ASSERT_EQ(pos.lk.actions.size(), 3u);
  EXPECT_EQ(pos.lk.actions[1].indexLuda, 1);
  EXPECT_EQ(pos.lk.actions[2].indexLuda, 2);
  // 12.5 kN of the permanent action times the factor -2.
  EXPECT_EQ(pos.lu.At(1).m_load[0].val0.GetValue(), -25.0);

  // Written and read into a second position, calculated twice: the same
  // document each time.
  const auto write = [](Destination& p) {
    const TD_HANDLE doc = TREEDOC_CreateDoc("");
    const TD_HANDLE input = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "input");
    p.lk.WriteData(input);
    p.lu.WriteData(input);
    unsigned char fp[16];
    TREEDOC_GetFingerPrint(input, fp);
    TREEDOC_CloseDoc(doc);
    return std::string(reinterpret_cast<char*>(fp), 16);
  };
  const std::string first = write(pos);
  // Calculating again has to replace the actions of the earlier run. If they were added to, the
  // count would grow from 3 and the fingerprint would change.
  pos.lu.CalcAll();
  EXPECT_EQ(write(pos), first);
  EXPECT_EQ(pos.lk.actions.size(), 3u);

  pos.lk.WriteData(pos.Input());
  pos.lu.WriteData(pos.Input());
  const TD_HANDLE luList = TREEDOC_FindFirstChild(pos.Input(), "lastUebernahme");
  // The input already held the list built by hand above, so writing has to replace it; a second
  // list would be found here.
  EXPECT_EQ(TREEDOC_FindNextChild(luList, "lastUebernahme"), 0u);
  // "lastUeberlagerung" is written again after the take-overs.
  TD_HANDLE last = 0;
  for (TD_HANDLE c = TREEDOC_GetFirstChild(pos.Input()); c; c = TREEDOC_GetNextChild(c)) last = c;
  EXPECT_STREQ(TREEDOC_GetElementName(last), "lastUeberlagerung");

  // Starts with a permanent action of its own from the constructor. The equal fingerprint shows
  // that ReadData replaces the action list instead of adding to it.
  Destination again;
  again.lk.ReadData(pos.Input());
  again.lk.SetNorm(3);
  again.lu.ReadData(pos.Input());
  again.lu.CalcAll();
  EXPECT_EQ(write(again), first);

  // A position without take-overs writes none.
  Destination none;
  none.lu.ReadData(none.Input());
  EXPECT_EQ(none.lu.GetCount(), 0u);
  none.lu.WriteData(none.Input());
  // Not even an empty list element is left in the document.
  EXPECT_EQ(TREEDOC_FindFirstChild(none.Input(), "lastUebernahme"), 0u);
}

TEST(TakeOver, NoFreeAlternativeGroupIsSaid) {
  WriteSource("quelle", "colm", "b1", {{1, 1, 0, 0, "1: Q"}},
              {{"A", {}, {ActionFolder("1: Q", "x-x", {{"max", "kN", 10}, {"min", "kN", -4}})}}});
  Destination pos;
  // Groups from 100 on are not given out: 1..99 used is all used.
  for (int g = 1; g <= 99; ++g)
    for (int member = 0; member < 2; ++member) {  // two members, so the group stays
      CLKData::LK_EinwType a;
      // Groups 1 to 99 with two members each take the numbers 2 to 199, so none is used twice and
      // number 1 stays with the permanent action.
      a.einw = 2 * g + member;
      a.indexGruppeHHHH = a.indexGruppe = 1;
      a.indexKategorie = 5;
      a.alternativgruppe = g;
      pos.lk.actions.push_back(a);
    }
  // Mode 2 with a minimum of -4 needs two actions that exclude each other, hence a free group.
  CLUDataObj& t = pos.TakeOver("quelle", "A", 2);
  Choices().Expect("Lastübernahme von Pos. quelle: keine freie Alternativgruppe in 1..99", IDOK);
  pos.lu.CalcAll();
  // The shortage only costs the grouping: both loads are still made, and their actions get group
  // 0, meaning none.
  ASSERT_EQ(t.m_load.size(), 2u);
  for (const auto& a : pos.lk.actions) {
    if (a.indexLuda > 0) {
      EXPECT_EQ(a.alternativgruppe, 0);
    }
  }
}

TEST(TakeOver, GroupsOfOneMemberAreDissolved) {
  Destination pos;
  CLKData::LK_EinwType a, b;
  a.einw = 2;
  a.alternativgruppe = 3;
  b.einw = 3;
  b.alternativgruppe = 3;
  // Marks the action as made by row 1. That row is inactive, so CalcAll removes this action, and
  // the other member is then alone in group 3 and loses the group.
  b.indexLuda = 1;
  CLKData::LK_EinwType big = a;
  big.einw = 4;
  big.alternativgruppe = 250;  // beyond the counted range: left as it is
  pos.lk.actions.push_back(a);
  pos.lk.actions.push_back(b);
  pos.lk.actions.push_back(big);
  pos.TakeOver("stuetze", "A", 1).m_bAktiv = false;
  pos.lu.CalcAll();
  // The permanent action, the former group member and the one in group 250 remain.
  ASSERT_EQ(pos.lk.actions.size(), 3u);
  EXPECT_EQ(pos.lk.actions[1].einw, 2);
  EXPECT_EQ(pos.lk.actions[1].alternativgruppe, 0);
  EXPECT_EQ(pos.lk.actions[2].alternativgruppe, 250);
}

TEST(TakeOver, RecordDocumentForm) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE parent = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "lastUebernahme");
  CLUDataObj t;
  t.m_strPosition = "Pos 7";
  t.m_strSupport = "A";
  t.m_strProgModul = "colmb1";
  t.m_nEinwModus = 3;
  t.m_nEinwKatModus = 2;
  t.m_nRichtung = 1;
  // An expression, not a number: its text has to survive writing and reading.
  t.xa = CDouble("h/2");
  t.xl.SetValue(2.0);
  t.e = 2.5;
  t.m_dFaktor = -2.0;
  t.m_bEModByUser = true;
  t.m_nEinzelLast = 1;
  t.m_nStreckenLast = 1;
  t.m_nEinwMod = 4;
  // Source action 1 goes to destination action 5 for the maximum. The table grows up to the
  // highest source number, 3, and the gap at 2 is filled with 0. The minimum of 0 leaves the other
  // table empty.
  t.SetMapping(1, 0, 5);
  t.SetMapping(3, 0, 6);
  CLoad load;
  load.lc = 5;
  load.ltype = 0;
  load.length.SetValue(3.0);
  load.val0.SetValue(1.5);
  t.m_load = {load};
  t.WriteData(parent);
  const TD_HANDLE lu = TREEDOC_FindFirstChild(parent, "lu");
  const TD_HANDLE max = TREEDOC_FindFirstChild(lu, "EinwSrc2DestMax");
  // Counts integers, not bytes: four entries of four bytes each make the 16 bytes read below.
  EXPECT_EQ(TREEDOC_GetInt(max, "dataLength"), 4);
  unsigned char bytes[16];
  ASSERT_EQ(TREEDOC_GetBinData(max, "data", bytes, 16), 16);
  // Little-endian 32-bit integers: the 5 for source action 1 starts at byte 4, the 6 for source
  // action 3 at byte 12.
  const unsigned char want[16] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, want, 16), 0);
  EXPECT_EQ(TREEDOC_FindFirstChild(lu, "EinwSrc2DestMin"), 0u);  // empty tables are not written
  // A wall is no line-load destination: a point load without length.
  EXPECT_EQ(t.m_load[0].ltype, 13);  // destination code empty: line load
  CLUDataObj back;
  back.ReadData(lu);
  EXPECT_EQ(back.m_strPosition, "Pos 7");
  EXPECT_EQ(back.m_strProgModul, "colmb1");
  EXPECT_EQ(std::tie(back.m_nEinwModus, back.m_nEinwKatModus, back.m_nRichtung, back.m_nEinzelLast,
                     back.m_nStreckenLast, back.m_nEinwMod),
            std::make_tuple(3, 2, 1, 1, 1, 4));
  EXPECT_EQ(back.xa.GetText(), "h/2");
  EXPECT_EQ(back.xl.GetValue(), 2.0);
  EXPECT_EQ(back.e, 2.5);
  EXPECT_EQ(back.m_dFaktor, -2.0);
  EXPECT_TRUE(back.m_bEModByUser);
  EXPECT_EQ(back.m_EinwSrc2DestMax, (std::vector<int>{0, 5, 0, 6}));
  ASSERT_EQ(back.m_load.size(), 1u);
  EXPECT_EQ(back.m_load[0].val0.GetValue(), 1.5);

  // Inactive: no loads written, none read.
  t.m_bAktiv = false;
  t.ProgModulDest = "pileg2";
  t.WriteData(parent);
  const TD_HANDLE lu2 = TREEDOC_FindNextChild(lu, "lu");
  EXPECT_EQ(TREEDOC_FindFirstChild(lu2, "load"), 0u);
  // The object still holds the load from the first record, so reading an inactive record has to
  // empty the list and not just skip it.
  back.ReadData(lu2);
  EXPECT_TRUE(back.m_load.empty());
  EXPECT_FALSE(back.m_bAktiv);

  // For a wall every load becomes a point load without length.
  t.m_bAktiv = true;
  t.WriteData(parent);
  // Writing adjusts the loads in the object itself, not only in the document: the type changes
  // from 13 to 10 and the length from 3 to 0. The inactive writing before left the load in the
  // object.
  EXPECT_EQ(t.m_load[0].ltype, 10);
  EXPECT_EQ(t.m_load[0].length.GetValue(), 0.0);
  TREEDOC_CloseDoc(doc);
}

// Some mappings divide the forces by e and loads are multiplied by the factor, so 0, "nan" and
// "inf" fall back to 1. A negative factor is valid, since it turns the load round.
TEST(TakeOver, DamagedRecords) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, std::string>> attrs;
    double e, factor;
  } records[] = {
      {"missing", {}, 1.0, 1.0},
      {"zero", {{"e", "0"}, {"Faktor", "0"}}, 1.0, 1.0},
      {"negative factor", {{"Faktor", "-2"}, {"e", "0.5"}}, 0.5, -2.0},
      {"no numbers", {{"e", "nan"}, {"Faktor", "inf"}}, 1.0, 1.0},
  };
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  for (const auto& r : records) {
    const TD_HANDLE lu = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "lu");
    // Written as text, because a record from a file can hold "nan" or any other string there.
    for (const auto& [name, value] : r.attrs) TREEDOC_SetString(lu, name, value.c_str());
    CLUDataObj t;
    t.ReadData(lu);
    EXPECT_EQ(t.e, r.e) << r.what;
    EXPECT_EQ(t.m_dFaktor, r.factor) << r.what;
    // Absent attributes read as the document store's 0: not active,
    // version 0, category mode 0.
    EXPECT_FALSE(t.m_bAktiv) << r.what;
    EXPECT_EQ(t.m_nVersion, 0) << r.what;
    EXPECT_EQ(t.m_nEinwKatModus, 0) << r.what;
  }

  // Tables: the length against the bytes.
  const struct {
    const char* what;
    int length;
    int bytes;
    bool dataFirst;
    // The smaller of the stated length and the integers present: 12 bytes hold 3, so length 100
    // gives 3 and length 2 gives 2. Lengths of 0 or less give none, and so does data standing
    // before its length, because the order of the attributes counts.
    size_t want;
  } tables[] = {
      {"as written", 3, 12, false, 3}, {"length 0", 0, 12, false, 0},  {"negative", -5, 12, false, 0},
      {"longer than the bytes", 100, 12, false, 3}, {"shorter", 2, 12, false, 2},
      {"data before the length", 3, 12, true, 0},   {"huge", 2000000000, 12, false, 3},
  };
  for (const auto& c : tables) {
    const TD_HANDLE lu = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "lu");
    const TD_HANDLE t = TREEDOC_AddChildElement(lu, "EinwSrc2DestMin");
    // With every byte 1 each integer is 0x01010101 in any byte order.
    const std::vector<unsigned char> raw(c.bytes, 1);
    if (c.dataFirst) TREEDOC_SetBinData(t, "data", c.bytes, raw.data(), 0);
    TREEDOC_SetInt(t, "dataLength", c.length);
    if (!c.dataFirst) TREEDOC_SetBinData(t, "data", c.bytes, raw.data(), 0);
    CLUDataObj obj;
    obj.ReadData(lu);
    EXPECT_EQ(obj.m_EinwSrc2DestMin.size(), c.want) << c.what;
    if (c.want) {
      EXPECT_EQ(obj.m_EinwSrc2DestMin[0], 0x01010101) << c.what;
    }
  }
  TREEDOC_CloseDoc(doc);
}

// Force 5 and moment 7 are placed by type. Types 10 and 13 take both, type 0 only the force, type
// 6 only the moment, type 8 neither. The force goes to place d, the moment to place 3 + dm. With
// dm = -1 the axis follows from the direction: x gives y, y gives x, z stays z. A direction of 3
// gives zeros throughout.
TEST(TakeOver, LoadValuesByTypeAndDirection) {
  const struct {
    int type, d, dm;
    std::array<double, 6> want;
  } cases[] = {
      {10, 1, -1, {0, 5, 0, 7, 0, 0}}, {10, 0, -1, {5, 0, 0, 0, 7, 0}}, {13, 2, -1, {0, 0, 5, 0, 0, 7}},
      {10, 0, 2, {5, 0, 0, 0, 0, 7}},  {0, 2, -1, {0, 0, 5, 0, 0, 0}},  {6, 1, -1, {0, 0, 0, 0, 7, 0}},
      {6, 1, 0, {0, 0, 0, 7, 0, 0}},   {8, 0, -1, {0, 0, 0, 0, 0, 0}},  {10, 3, -1, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CLUDataObj::SetLoadValues(c.type, c.d, c.dm, 5.0, 7.0), c.want) << c.type << " " << c.d;
  CLoad l;
  l.lc = 1;
  // A single small moment is enough for a load to count, but not when its direction lies outside 0
  // to 2.
  l.val3.SetValue(0.002);
  EXPECT_TRUE(CLUDataObj::IsUsefulLoad(l));
  l.direction = 3;
  EXPECT_FALSE(CLUDataObj::IsUsefulLoad(l));
}

// The rules of the module pairs that other modules' positions meet.
TEST(TakeOver, ModulePairs) {
  const struct {
    const char* source;
    const char* dest;
    int option, einzel, strecken;
    int dirIn;
    bool line;
    int type, dirOut, momentOut;
    // Reversing a direction swaps the two ends as well as the signs: 10 and -4 become 4 and -10. A
    // load per length turned into a point load is multiplied by e, giving 20 and -8, and a point
    // load spread over a length is divided by it, giving 5 and -2.
    double amax, amin;  // from 10 and -4, mapped and scaled by e = 2
  } cases[] = {
      {"pileg2", "pileg2", 0, 0, 0, 1, false, 10, 1, -1, 10, -4},
      {"girdh1", "colmb1", 1, 0, 0, 0, false, 10, 1, 1, 10, -4},
      {"girdh1", "colmb1", 2, 0, 0, 0, false, 10, 0, 0, 4, -10},
      {"colmb1", "girdh1", 1, 0, 0, 0, false, 10, 1, 0, 4, -10},
      {"roofa", "colmb1", 0, 0, 0, 0, false, 10, 0, -1, 20, -8},
      {"roofa", "girdh1", 1, 0, 0, 0, true, 13, 1, -1, 4, -10},
      {"roofa", "girdh1", 1, 1, 0, 0, false, 10, 1, -1, 8, -20},
      {"girdh5", "girdh1", 0, 1, 0, 0, false, 10, 0, 0, 20, -8},
      {"girdh1", "girdh1", 0, 0, 1, 0, true, 13, 0, 0, 5, -2},
      {"masnb", "girdh1", 1, 0, 0, 2, false, 10, 2, 2, 10, -4},
      {"masnb", "roofa", 0, 0, 0, 2, true, 13, 0, -1, 10, -4},
  };
  for (const auto& c : cases) {
    CLUDataObj t;
    t.m_strProgModul = c.source;
    t.ProgModulDest = c.dest;
    t.m_nRichtung = c.option;
    t.m_nEinzelLast = c.einzel;
    t.m_nStreckenLast = c.strecken;
    // Not 1, so that a missing, doubled or inverted scaling shows in the numbers.
    t.e = 2.0;
    CLUDataObj::LastDef entry;
    entry.iRichtg = c.dirIn;
    entry.Amax.SetValue(10);
    entry.Amin.SetValue(-4);
    t.PrepareEntry(entry);
    const std::string what = std::string(c.source) + " -> " + c.dest;
    EXPECT_EQ(t.IsLineLoad(), c.line) << what;
    EXPECT_EQ(entry.iLastTyp, c.type) << what;
    EXPECT_EQ(entry.iRichtg, c.dirOut) << what;
    EXPECT_EQ(entry.iRichtgM, c.momentOut) << what;
    EXPECT_DOUBLE_EQ(entry.Amax.GetValue(), c.amax) << what;
    EXPECT_DOUBLE_EQ(entry.Amin.GetValue(), c.amin) << what;
  }
  CLUDataObj t;
  t.m_strProgModul = "roofa";
  t.ProgModulDest = "girdh1";
  CLUDataObj::LastDef entry;
  t.MapDirections(entry);
  std::vector<std::string> options;
  t.GetDirectionOptions(options);
  // The second text is what option 1 does in the table for this pair: direction 0 becomes 1, and
  // 10 and -4 become 4 and -10.
  EXPECT_EQ(options, (std::vector<std::string>{"Ah wirkt in y-Richtg des Trägers",
                                               "Ah wirkt in negativer y-Richtg des Trägers"}));
  EXPECT_TRUE(t.CanChooseLoadKind());
}

TEST(TakeOver, TheSummaryNamesTheDirectionsOfTheLoads) {
  Destination d;
  // Sets one of the six components and leaves the others at 0, so each case controls which
  // direction is reported. Places 0 and 3 count for x, 1 and 4 for y, 2 and 5 for z.
  const auto load = [](int index, double value) {
    CLoad l;
    l.Val(index) = CDouble(value);
    return l;
  };
  struct Case {
    const char* what;
    std::string position, support;
    bool active;
    std::vector<CLoad> loads;
    bool result, x, y, z;
  } cases[] = {
      {"x and z", "stuetze", "A", true, {load(3, 2.0), load(2, -1.0)}, true, true, false, true},
      {"y only", "stuetze", "A", true, {load(0, 0.0), load(4, 0.5)}, true, false, true, false},
      {"no loads", "stuetze", "A", true, {}, false, false, false, false},
      {"inactive", "stuetze", "A", false, {load(0, 1.0)}, false, false, false, false},
      {"no support", "stuetze", "", true, {load(0, 1.0)}, false, false, false, false},
  };
  // All rows are added before the first is read, so the index of a case is also the index of its
  // row.
  for (const Case& c : cases) {
    CLUDataObj& t = d.TakeOver(c.position, c.support, 0);
    t.m_bAktiv = c.active;
    t.m_load = c.loads;
    t.xa = CDouble(1.5);
    t.xl = CDouble(2.25);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string position, support;
    double xa = 0, xl = 0;
    // Start as true, so that a false afterwards was really written by GetSummary. Names and places
    // are filled in even when the result is false.
    bool x = true, y = true, z = true;
    EXPECT_EQ(d.lu.GetSummary(i, position, support, xa, xl, x, y, z), c.result) << c.what;
    EXPECT_EQ(position, c.position) << c.what;
    EXPECT_EQ(support, c.support) << c.what;
    EXPECT_EQ(xa, 1.5) << c.what;
    EXPECT_EQ(xl, 2.25) << c.what;
    EXPECT_EQ(std::tuple(x, y, z), std::tuple(c.x, c.y, c.z)) << c.what;
  }
  std::string position = "unverändert", support;
  double xa = 0, xl = 0;
  bool x = true, y = true, z = true;
  // One past the last row: the texts stay as they were, but the three flags are cleared.
  EXPECT_FALSE(d.lu.GetSummary(std::size(cases), position, support, xa, xl, x, y, z));
  EXPECT_EQ(position, "unverändert");
  EXPECT_FALSE(x || y || z);
}

TEST(TakeOver, SourcePositionsAreTheProjectsFilesOfModulesThatMayBeSources) {
  // Registering a module does not make it a source: SLAB, PADS and PILE are known here and still
  // missing from the list below.
  for (const auto& [code, variant] : {std::pair{"COLM", "B1"}, {"GIRD", "S2"}, {"SLAB", "S1"}, {"PADS", ""},
                                      {"PILE", "G1"}, {"PILE", "G2"}}) {
    ProgInfo info;
    info.shortProgName = code;
    info.shortModuleName = variant;
    g_ProgDB().AddProgram(code, variant, info);
  }
  fs::create_directories(Project());
  Destination d;
  // The position's own file has to exist on disk, otherwise its absence from the list would prove
  // nothing.
  ASSERT_EQ(TREEDOC_SaveDoc(d.doc), 1);
  WriteSource("stuetze", "COLM", "B1", {}, {});
  WriteSource("Decke", "GIRD", "S2", {}, {});
  // The extension counts in any case, and the name is returned as it stands on disk.
  fs::rename(Project() / "Decke.kvx", Project() / "Decke.KVX");
  WriteSource("platte", "SLAB", "S1", {}, {});
  WriteSource("fundament", "PADS", "", {}, {});
  WriteSource("nachbarwand", "PILE", "G1", {}, {});
  WriteSource("fremd", "XYZW", "", {}, {});
  pile::test::WriteFile(Project() / "kaputt.kvx", "kein Dokument");
  pile::test::WriteFile(Project() / "notiz.txt", "x");

  // Holds an old entry, which the listing has to replace.
  std::vector<std::string> list{"alt"};
  d.lu.ListSourcePositions(list);
  // The comparison covers the order too, which going through a directory does not guarantee by
  // itself. "fremd" is missing for its unknown module, "kaputt" because it is no document, and
  // "notiz.txt" for its extension.
  EXPECT_EQ(list, (std::vector<std::string>{"Decke.KVX", "stuetze.kvx"}));
  // The own file is never a source, by name or by path.
  EXPECT_FALSE(d.lu.IsSourceCandidate("wand.kvx"));
  EXPECT_FALSE(d.lu.IsSourceCandidate((Project() / "wand.kvx").string()));
  EXPECT_TRUE(d.lu.IsSourceCandidate((Project() / "stuetze.kvx").string()));
  EXPECT_FALSE(d.lu.IsSourceCandidate("fehlt.kvx"));

  // A position without a file has no project folder to list.
  TestOwner unsaved;
  // The list still holds the two names from above, so it must be emptied even when there is
  // nothing to look through.
  unsaved.lu.ListSourcePositions(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
