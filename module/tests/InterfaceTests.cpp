// The module as a host sees it: loaded from a program tree, driven through
// call documents.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "module/HostCalls.h"
#include "platform/base/PathEdge.h"
#include "module/tests/ProgramTree.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::host::CallDocument;

namespace {

// A program tree with the module, the solver and report libraries and the
// program-information files, as the build lays it out.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pile::test::InstallProgramTree(fs::path(PILE_MODULE_PATH).parent_path(), pile::test::SourceDir() / "..");
    std::string error;
    ASSERT_TRUE(module_.Load(pile::test::ProgramRoot() / "prog" / "libDlgPile.so", error)) << error;
  }

  std::intptr_t Call(CallDocument& call) { return module_.Call(call.Handle()); }

  // The module's log of questions it answered without a user.
  std::string RunLog() const { return pile::test::ReadFile(pile::test::TempBase() / "user" / "pile.log"); }

  TD_HANDLE OpenExample(const std::string& name = "wall.kvx") {
    const fs::path copy = pile::test::TempBase() / name;
    fs::copy_file(pile::test::SourceDir() / ".." / "examples" / "wall.kvx", copy,
                  fs::copy_options::overwrite_existing);
    TD_HANDLE doc = TREEDOC_OpenDoc(copy.c_str());
    EXPECT_NE(doc, 0u);
    return doc;
  }

  std::intptr_t CreateDialog() {
    CallDocument call("CreateInputDlg");
    call.Add("CWnd*", 0);
    return Call(call);
  }

  std::intptr_t SilentCalc(TD_HANDLE doc) {
    CallDocument call("SilentCalc", false);
    call.Add("int", doc);
    return Call(call);
  }

  pile::host::Module module_;
};

TD_HANDLE Child(TD_HANDLE e, const char* path) {
  // "a/b/c" below e.
  std::string rest = path;
  while (e && !rest.empty()) {
    const size_t slash = rest.find('/');
    e = TREEDOC_FindFirstChild(e, rest.substr(0, slash).c_str());
    rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
  }
  return e;
}

}  // namespace

TEST_F(ModuleTest, ParameterChecksRefuseTheCommand) {
  struct Case {
    const char* action;
    std::vector<std::pair<const char*, std::int64_t>> params;
    const char* logged;
  } cases[] = {
      {"CreatePreviewDlg", {{"CWnd*", 0}, {"CWnd*", 0}}, "Wrong number of parameters!"},
      {"SilentCalc", {}, "Wrong number of parameters!"},
      {"SetData", {{"CWnd*", 0}, {"BOOL", 0}}, "Type mismatch!"},
      {"SilentCalc", {{"Int", 1}}, "Type mismatch!"},
      {"Frobnicate", {}, "Funktion 'Frobnicate' nicht implementiert!"},
  };
  for (const auto& c : cases) {
    CallDocument call(c.action);
    for (const auto& [type, value] : c.params) call.Add(type, value);
    EXPECT_EQ(Call(call), 0) << c.action;
    EXPECT_NE(RunLog().find(c.logged), std::string::npos) << c.action << ": " << RunLog();
  }
  // Without the warning flag an unknown command is refused silently.
  CallDocument quiet("Quietly", false);
  EXPECT_EQ(Call(quiet), 0);
  EXPECT_EQ(RunLog().find("Quietly"), std::string::npos);
}

TEST_F(ModuleTest, WindowCommandsAnswerZeroUntilThereAreWindows) {
  int message = 0;
  CallDocument pre("PreTranslateMessage");
  pre.Add("MSG*", &message);
  EXPECT_EQ(Call(pre), 0);
  const std::intptr_t dlg = CreateDialog();
  ASSERT_NE(dlg, 0);
  CallDocument preview("CreatePreviewDlg");
  preview.Add("CWnd*", 0).Add("CWnd*", dlg).Add("BOOL", 1);
  EXPECT_EQ(Call(preview), 0);
}

TEST_F(ModuleTest, CanExportToReplacesTheHostsList) {
  vecExportToStruct targets{{"X", "Y"}, {"A", "B"}, {"C", "D"}, {"E", "F"}};
  std::string unused;
  CallDocument call("CanExportTo");
  call.Add("vecExportToStruct*", &targets).Add("anything", &unused);
  EXPECT_EQ(Call(call), 1);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].module + targets[0].variant, "PILEG1");
  EXPECT_EQ(targets[2].module + targets[2].variant, "PILEG3");
}

TEST_F(ModuleTest, WindowsTheModuleDidNotHandOutAreRefused) {
  TD_HANDLE doc = OpenExample();
  std::string text;
  int notADialog = 0;
  for (std::int64_t window : {std::int64_t{0}, reinterpret_cast<std::int64_t>(&notADialog), std::int64_t{12345}}) {
    for (const char* action : {"SetData", "GetData"}) {
      CallDocument call(action);
      call.Add("CWnd*", window).Add("int", doc);
      EXPECT_EQ(Call(call), 0) << action;
    }
    for (const char* action : {"Annotation", "PosAnnotation"}) {
      CallDocument call(action);
      call.Add("CWnd*", window).Add("CString*", &text).Add("BOOL", 1);
      EXPECT_EQ(Call(call), 0) << action;
    }
    CallDocument empty("CreateEmptyDoc");
    empty.Add("CWnd*", window);
    EXPECT_EQ(Call(empty), 0);
  }
  TREEDOC_CloseDoc(doc);
}

TEST_F(ModuleTest, SetAndGetDataRoundTripAPosition) {
  // Without the material database: the profile's and steel's values the
  // module copies from it whenever it writes a position are no input.
  std::filesystem::remove(pile::test::ProgramRoot() / "material");
  const std::intptr_t dlg = CreateDialog();
  ASSERT_NE(dlg, 0);
  TD_HANDLE doc = OpenExample();
  unsigned char before[16], after[16];
  TREEDOC_GetFingerPrint(Child(TREEDOC_GetRootElement(doc), "input"), before);

  CallDocument set("SetData");
  set.Add("CWnd*", dlg).Add("int", doc);
  EXPECT_EQ(Call(set), 1);
  std::string desc;
  CallDocument get("PosAnnotation");
  get.Add("CWnd*", dlg).Add("CString*", &desc).Add("BOOL", 0);
  EXPECT_EQ(Call(get), 1);
  EXPECT_EQ(desc, "Spundwand Baugrube Nord, einfach verankert");

  CallDocument collect("GetData");
  collect.Add("CWnd*", dlg).Add("int", doc);
  EXPECT_EQ(Call(collect), 1);
  TREEDOC_GetFingerPrint(Child(TREEDOC_GetRootElement(doc), "input"), after);
  EXPECT_EQ(std::memcmp(before, after, 16), 0) << "collecting an unchanged position changed its input";

  // Collecting into another document does nothing.
  TD_HANDLE other = TREEDOC_CreateDoc("");
  CallDocument elsewhere("GetData");
  elsewhere.Add("CWnd*", dlg).Add("int", other);
  EXPECT_EQ(Call(elsewhere), 1);
  EXPECT_EQ(TREEDOC_GetFirstChild(TREEDOC_GetRootElement(other)), 0u);
  TREEDOC_CloseDoc(other);
  TREEDOC_CloseDoc(doc);
}

TEST_F(ModuleTest, AnnotationsFollowThePageShown) {
  const std::intptr_t dlg = CreateDialog();
  TD_HANDLE doc = OpenExample();
  CallDocument set("SetData");
  set.Add("CWnd*", dlg).Add("int", doc);
  ASSERT_EQ(Call(set), 1);
  std::string note = "Anmerkung zur Geometrie";
  CallDocument write("Annotation");
  write.Add("CWnd*", dlg).Add("CString*", &note).Add("BOOL", 1);
  EXPECT_EQ(Call(write), 1);
  CallDocument collect("GetData");
  collect.Add("CWnd*", dlg).Add("int", doc);
  EXPECT_EQ(Call(collect), 1);
  // A fresh document starts on the geometry page (2).
  EXPECT_STREQ(TREEDOC_GetString(Child(TREEDOC_GetRootElement(doc), "input/annotations"), "geom"),
               "Anmerkung zur Geometrie");
  TREEDOC_CloseDoc(doc);
}

TEST_F(ModuleTest, CreateEmptyDocLeavesTheLoadedPositionAlone) {
  const std::intptr_t dlg = CreateDialog();
  TD_HANDLE doc = OpenExample();
  CallDocument set("SetData");
  set.Add("CWnd*", dlg).Add("int", doc);
  ASSERT_EQ(Call(set), 1);

  CallDocument empty("CreateEmptyDoc");
  empty.Add("CWnd*", dlg);
  const TD_HANDLE fresh = static_cast<TD_HANDLE>(Call(empty));
  ASSERT_NE(fresh, 0u);
  TD_HANDLE root = TREEDOC_GetRootElement(fresh);
  EXPECT_STREQ(TREEDOC_GetString(root, "progname"), "PILE");
  EXPECT_STREQ(TREEDOC_GetString(root, "modulename"), "G2");
  EXPECT_STREQ(TREEDOC_GetString(root, "version"), "1.00");  // from the program database
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(Child(root, "input/geom"), "wand_hw"), 0.0);

  std::string desc;
  CallDocument get("PosAnnotation");
  get.Add("CWnd*", dlg).Add("CString*", &desc).Add("BOOL", 0);
  ASSERT_EQ(Call(get), 1);
  EXPECT_EQ(desc, "Spundwand Baugrube Nord, einfach verankert");
  TREEDOC_CloseDoc(fresh);
  TREEDOC_CloseDoc(doc);

  // A dialog that holds no position yet gives a document of the module's
  // first variant, which can be calculated.
  CallDocument first("CreateEmptyDoc");
  first.Add("CWnd*", CreateDialog());
  const TD_HANDLE plain = static_cast<TD_HANDLE>(Call(first));
  ASSERT_NE(plain, 0u);
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetRootElement(plain), "progname"), "PILE");
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetRootElement(plain), "modulename"), "G1");
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetRootElement(plain), "version"), "1.00");
  TREEDOC_CloseDoc(plain);
}

TEST_F(ModuleTest, TheTipCallbackHearsOfThePagesShown) {
  static std::vector<std::string> tips;
  tips.clear();
  TYPE_SHOWRTFTIP callback = [](const char* file) { tips.push_back(file); };
  CallDocument reg("RegisterShowRtfTip");
  reg.Add("TYPE_SHOWRTFTIP", reinterpret_cast<std::int64_t>(callback));
  EXPECT_EQ(Call(reg), 1);
  const std::intptr_t dlg = CreateDialog();
  TD_HANDLE doc = OpenExample();
  CallDocument set("SetData");
  set.Add("CWnd*", dlg).Add("int", doc);
  ASSERT_EQ(Call(set), 1);
  // The page shown is announced once.
  EXPECT_EQ(tips, std::vector<std::string>{"PileGeomDlg.rtf"});
  CallDocument unreg("RegisterShowRtfTip");
  unreg.Add("TYPE_SHOWRTFTIP", 0);
  EXPECT_EQ(Call(unreg), 1);
  TREEDOC_CloseDoc(doc);
}

TEST_F(ModuleTest, SilentCalcCalculatesOnlyWhatIsStale) {
  TD_HANDLE doc = OpenExample();
  EXPECT_EQ(SilentCalc(doc), 1);
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TD_HANDLE result = Child(root, "result");
  ASSERT_NE(result, 0u);
  EXPECT_EQ(TREEDOC_GetInt(result, "abbruch"), 0);
  EXPECT_GT(TREEDOC_GetDouble(Child(result, "geometrie"), "t_ges"), 0.0);
  // The report waits to go beside the position when the host saves it.
  const std::string report = pile::OutputFileFor(TREEDOC_GetCompleteFileName(doc), ".rtf");
  EXPECT_TRUE(fs::exists(TREEDOC_GetWaitingFile(doc, report.c_str())));
  EXPECT_FALSE(fs::exists(report));
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  EXPECT_TRUE(fs::exists(report));

  // A mark on the result survives a run that need not call the solver...
  TREEDOC_SetInt(result, "testMark", 1);
  EXPECT_EQ(SilentCalc(doc), 1);
  EXPECT_EQ(TREEDOC_GetInt(Child(root, "result"), "testMark"), 1);

  // ...and goes when the input changed.
  TREEDOC_SetDouble(Child(root, "input/geom"), "wand_hw", 5.5);
  TREEDOC_DeleteAllElements(Child(root, "input/geom"), "wand_hw");  // the formula child
  TREEDOC_DeleteAllElements(Child(root, "input/vardef"), "variable");
  EXPECT_EQ(SilentCalc(doc), 1);
  EXPECT_EQ(TREEDOC_GetInt(Child(root, "result"), "testMark"), 0);
  TREEDOC_CloseDoc(doc);
}

TEST_F(ModuleTest, SilentCalcReportsWhatIsNotCalculated) {
  TD_HANDLE doc = OpenExample();
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetInt(Child(root, "input/steu"), "berart", 1);  // outside the solver's scope
  EXPECT_EQ(SilentCalc(doc), 0);
  TD_HANDLE result = Child(root, "result");
  ASSERT_NE(result, 0u);
  EXPECT_NE(TREEDOC_GetInt(result, "abbruch"), 0);
  // An aborted run is tried again the next time.
  TREEDOC_SetInt(result, "testMark", 1);
  EXPECT_EQ(SilentCalc(doc), 0);
  EXPECT_EQ(TREEDOC_GetInt(Child(root, "result"), "testMark"), 0);

  // Neither a stale handle nor a foreign program is calculated.
  EXPECT_EQ(SilentCalc(987654), 0);
  TREEDOC_SetString(root, "modulename", "G9");
  EXPECT_EQ(SilentCalc(doc), 0);
  EXPECT_NE(RunLog().find("Unbekannte Programm-Kennung PILE/G9"), std::string::npos) << RunLog();
  TREEDOC_CloseDoc(doc);
}

TEST_F(ModuleTest, ExportWritesTheVariant) {
  TD_HANDLE doc = OpenExample();
  struct Case {
    std::string module, variant;
    std::intptr_t result;
    const char* written;
  } cases[] = {
      {"pile", "g1", 1, "G1"},
      {"PILE", "G3", 1, "G3"},
      {"ROOF", "H1", 0, "G2"},  // a foreign variant: written as read, result 0
  };
  for (auto& c : cases) {
    std::string target = (pile::test::TempBase() / ("export-" + c.variant + ".kvx")).string();
    CallDocument call("Export");
    call.Add("int", doc).Add("CString*", &c.module).Add("CString*", &c.variant).Add("CString*", &target);
    // The store never reuses a handle number: the document the export wrote
    // is no longer open after it (the catalogues may keep their own).
    const TD_HANDLE before = TREEDOC_CreateDoc("");
    EXPECT_EQ(Call(call), c.result) << c.module << c.variant;
    const TD_HANDLE after = TREEDOC_CreateDoc("");
    for (TD_HANDLE h = before + 1; h < after; ++h)
      if (TREEDOC_GetRootElement(h)) {
        EXPECT_NE(TREEDOC_GetCompleteFileName(h), fs::absolute(target).string());
      }
    TREEDOC_CloseDoc(before);
    TREEDOC_CloseDoc(after);
    TD_HANDLE written = TREEDOC_OpenDoc(target.c_str());
    ASSERT_NE(written, 0u) << target;
    TD_HANDLE root = TREEDOC_GetRootElement(written);
    EXPECT_STREQ(TREEDOC_GetString(root, "modulename"), c.written);
    if (std::string(c.written) == "G1") {
      EXPECT_EQ(TREEDOC_GetInt(Child(root, "input/steu"), "system"), 0);
    }
    TREEDOC_CloseDoc(written);
  }
  TREEDOC_CloseDoc(doc);
}

// The module opens and writes documents only through the store: paths that
// make the standard library fail open nothing, and an export to one writes
// nothing and answers 0.
TEST_F(ModuleTest, HostilePathsOpenAndWriteNothing) {
  TD_HANDLE doc = OpenExample();
  const pile::test::HostilePaths hostile(pile::test::TempBase() / "hostile");
  for (const auto& c : hostile.Cases()) {
    EXPECT_EQ(TREEDOC_OpenDoc(c.path.c_str()), 0u) << c.what;
    std::string module = "PILE", variant = "G1", target = c.path.string();
    CallDocument call("Export");
    call.Add("int", doc).Add("CString*", &module).Add("CString*", &variant).Add("CString*", &target);
    EXPECT_EQ(Call(call), 0) << c.what;
    std::error_code ec;
    EXPECT_FALSE(fs::is_regular_file(c.path, ec)) << c.what;
  }
  // Only the loop's and the dangling link's own entries and the file: nothing new.
  std::error_code ec;
  int entries = 0;
  for (fs::directory_iterator it(pile::test::TempBase() / "hostile", ec), end; !ec && it != end; it.increment(ec))
    ++entries;
  EXPECT_EQ(entries, static_cast<int>(hostile.Cases().size()) - 1);
  TREEDOC_CloseDoc(doc);
}
