// The program database over program-information files in a temporary
// program root, the built-in records, lookups, icons and the calls into
// other modules.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "progdb/CallDocument.h"
#include "platform/choice/Choice.h"
#include "progdb/ProgDB.h"
#include "foundation/Registry.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::ProgramRoot;

namespace {

// Chooses the child elements that WritePi writes. Setting one to false gives an incomplete file;
// the attribute iconName is written in any case, so without `icon` just the element is missing.
struct PiParts {
  bool icon = true;
  bool interface = true;
  bool files = true;
};

// A program-information file of a modular, installed module "PILE"/"G1";
// `edit` changes it before it is saved.
void WritePi(const std::string& name, const std::function<void(TD_HANDLE root, TD_HANDLE iface)>& edit = {},
             PiParts parts = {}) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "shortProgName", "PILE");
  TREEDOC_SetString(root, "progName", "Spundwand");
  TREEDOC_SetString(root, "shortModuleName", "G1");
  TREEDOC_SetString(root, "moduleName", "einfach verankert");
  TREEDOC_SetString(root, "progGroup", "Grundbau");
  TREEDOC_SetString(root, "iconName", "IDI_PILE");
  TREEDOC_SetInt(root, "progType", 0);
  TREEDOC_SetInt(root, "bModularisieren", 1);
  TREEDOC_SetDouble(root, "progVersion", 1.0);
  // Stays 0 when the interface part is left out, so an `edit` that writes to iface needs
  // parts.interface to be true.
  TD_HANDLE iface = 0;
  if (parts.interface) {
    iface = TREEDOC_AddChildElement(root, "interface");
    // An empty name asks for no library file, so records with this default count as installed
    // without one in the "prog" folder.
    TREEDOC_SetString(iface, "DLLName", "");
    TREEDOC_SetString(iface, "ProcName", "interfaceFunc");
  }
  if (parts.icon) TREEDOC_AddChildElement(root, "icon");
  if (parts.files) {
    const TD_HANDLE files = TREEDOC_AddChildElement(root, "additionalFiles");
    // The number has to match the mask_N attributes, which count from 0; the reader goes by it and
    // not by the attributes it finds.
    TREEDOC_SetInt(files, "num", 1);
    TREEDOC_SetString(files, "mask_0", "%s.rtf");
  }
  // Runs after all defaults are written, so it can overwrite each of them and can look up the
  // child elements.
  if (edit) edit(root, iface);
  // A fatal assertion needs a function that returns void, and it leaves only this helper: after a
  // failed save the calling test still goes on.
  ASSERT_EQ(TREEDOC_SaveDocAs(doc, (ProgramRoot() / "pi" / name).c_str()), 1);
  TREEDOC_CloseDoc(doc);
}

// Only the existence of the file matters to the tests that use this, not its content.
void Touch(const fs::path& p) { pile::test::WriteFile(p, "x"); }

std::vector<std::string> Keys(const CProgDB& db) {
  std::vector<std::string> keys;
  ProgInfo* info = nullptr;
  // The loop header has no step because GetNextProgram itself moves pos on, until it turns false
  // after the last record.
  for (CProgDB::Position pos = db.GetStartPosition(); pos;) {
    db.GetNextProgram(pos, info);
    // An empty module name leaves the slash at the end, as in "TXTPOS/".
    keys.push_back(info->shortProgName + "/" + info->shortModuleName);
  }
  return keys;
}

}  // namespace

TEST(ProgDB, ReadsTheRecordOfAProgramInformationFile) {
  WritePi("pile_g2.pi", [](TD_HANDLE root, TD_HANDLE iface) {
    TREEDOC_SetString(root, "shortModuleName", "G2");
    TREEDOC_SetString(root, "progGroupNew", "Erd- und Grundbau");
    TREEDOC_SetString(root, "versionDoc", "2.50");
    TREEDOC_SetString(root, "materialGroup", "Stahl");
    TREEDOC_SetDouble(root, "progVersion", 2.5);
    TREEDOC_SetInt(root, "bNeverDeleteWnds", 1);
    TREEDOC_SetString(iface, "calcDLLName", "PileCalc.dll");
    TREEDOC_SetString(iface, "calcProcName", "PileCalc");
    TREEDOC_SetString(iface, "rtfDLLName", "PileRtf.dll");
    TREEDOC_SetString(iface, "rtfProcName", "PileRtf");
    TREEDOC_SetString(iface, "plugInExe", "not read for modules");
    const TD_HANDLE files = TREEDOC_FindFirstChild(root, "additionalFiles");
    // WritePi has already written a number of 1 for mask_0. It has to be raised along with the
    // second mask, or mask_1 would not be read.
    TREEDOC_SetInt(files, "num", 2);
    TREEDOC_SetString(files, "mask_1", "%s.pdf");
    for (const char* desc : {"Öffnen", "Drucken"}) {
      // Both entries are sibling elements with the same name; the record has to keep their order,
      // and descriptions and commands have to stay in step.
      const TD_HANDLE menu = TREEDOC_AddChildElement(root, "contextmenue");
      TREEDOC_SetString(menu, "desc", desc);
      TREEDOC_SetString(menu, "command", (std::string("cmd ") + desc).c_str());
    }
  });
  // The constructor reads the "pi" folder, so the files have to be complete before this line.
  CProgDB db;
  const ProgInfo* info = db.FindProgram("PILE", "G2");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetTitle(), "Spundwand");
  EXPECT_EQ(info->progName, "Spundwand");
  EXPECT_EQ(info->GetModuleTitle(), "einfach verankert");
  EXPECT_EQ(info->group, "Grundbau");
  EXPECT_EQ(info->newGroup, "Erd- und Grundbau");
  EXPECT_EQ(info->materialGroup, "Stahl");
  EXPECT_EQ(info->versionDoc, "2.50");
  EXPECT_EQ(info->progVersion, 2.5);
  EXPECT_EQ(info->bNeverDeleteWnds, 1);
  EXPECT_EQ(info->calcDLLName, "PileCalc.dll");
  EXPECT_EQ(info->calcProcName, "PileCalc");
  EXPECT_EQ(info->rtfDLLName, "PileRtf.dll");
  EXPECT_EQ(info->rtfProcName, "PileRtf");
  EXPECT_EQ(info->ProcName, "interfaceFunc");
  // The file has this attribute, but its progType is 0. Only plug-in records, progType 6 in the
  // tests below, take it over.
  EXPECT_EQ(info->plugInExe, "");
  EXPECT_EQ(info->fileMasks, (std::vector<std::string>{"%s.rtf", "%s.pdf"}));
  EXPECT_EQ(info->contextMenuDescs, (std::vector<std::string>{"Öffnen", "Drucken"}));
  EXPECT_EQ(info->contextMenuCommands.back(), "cmd Drucken");
  EXPECT_EQ(info->icon, CProgDB::GetIconIdByName("IDI_PILE"));
  EXPECT_NE(info->fileTime, 0);
  // The edit changed the module name of the file from G1 to G2, so no record with the default key
  // may exist.
  EXPECT_EQ(db.FindProgram("PILE", "G1"), nullptr);
}

TEST(ProgDB, KeepsOnlyCompleteModularInstalledRecords) {
  // Builds an edit that gives the file its own program code and then applies further changes.
  // Without separate codes all files would share the key PILE/G1 and only one record could stay.
  auto as = [](const char* code, std::function<void(TD_HANDLE, TD_HANDLE)> more = {}) {
    // Captured by value, because the returned function is called after `as` has ended and its
    // parameters are gone.
    return [code, more](TD_HANDLE root, TD_HANDLE iface) {
      TREEDOC_SetString(root, "shortProgName", code);
      // Calling an empty std::function would throw std::bad_function_call.
      if (more) more(root, iface);
    };
  };
  WritePi("a.pi", as("NOMOD", [](TD_HANDLE root, TD_HANDLE) { TREEDOC_SetInt(root, "bModularisieren", 0); }));
  WritePi("b.pi", as("NOICON"), PiParts{false, true, true});
  WritePi("c.pi", as("NOIFACE"), PiParts{true, false, true});
  WritePi("d.pi", as("NOFILES"), PiParts{true, true, false});
  WritePi("e.pi", as("MISSING", [](TD_HANDLE, TD_HANDLE iface) { TREEDOC_SetString(iface, "DLLName", "Gone.dll"); }));
  // Differs from the file before only in the library name: "Here.dll" is looked for as
  // "libHere.so" in the "prog" folder, which is created below, while nothing is there for
  // "Gone.dll".
  WritePi("f.pi", as("PRESENT", [](TD_HANDLE, TD_HANDLE iface) { TREEDOC_SetString(iface, "DLLName", "Here.dll"); }));
  // The element additionalFiles has to be there, but it may list no masks. This is not the same as
  // NOFILES, where the element is missing and the record is dropped.
  WritePi("g.pi", as("ZEROMASKS", [](TD_HANDLE root, TD_HANDLE) {
    TREEDOC_SetInt(TREEDOC_FindFirstChild(root, "additionalFiles"), "num", 0);
  }));
  // A file that cannot be parsed must be passed over without stopping the reading of the others.
  pile::test::WriteFile(ProgramRoot() / "pi" / "broken.pi", "<root");
  pile::test::WriteFile(ProgramRoot() / "pi" / "ignored.txt", "");
  Touch(ProgramRoot() / "prog" / "libHere.so");

  CProgDB db;
  // PRETXT and TXTPOS are built in and appear without a file. The list is compared in the order of
  // the walk, so a change of that order fails here too.
  EXPECT_EQ(Keys(db), (std::vector<std::string>{"PRESENT/G1", "PRETXT/", "TXTPOS/", "ZEROMASKS/G1"}));
  EXPECT_TRUE(db.FindProgram("ZEROMASKS", "G1")->fileMasks.empty());
}

TEST(ProgDB, OfTwoRecordsWithOneKeyTheGreaterVersionStays) {
  auto version = [](double v, const char* doc) {
    return [v, doc](TD_HANDLE root, TD_HANDLE) {
      TREEDOC_SetDouble(root, "progVersion", v);
      TREEDOC_SetString(root, "versionDoc", doc);
    };
  };
  WritePi("1.pi", version(1.0, "first"));
  WritePi("2.pi", version(2.0, "newer"));
  WritePi("3.pi", version(2.0, "same version, read later"));
  WritePi("4.pi", version(1.5, "older"));
  CProgDB db;
  // Taken by file name: 2.0 replaces 1.0, the second 2.0 is not greater and changes nothing, and
  // 1.5 is less than the record already held.
  EXPECT_EQ(db.FindProgram("PILE", "G1")->versionDoc, "newer");
}

TEST(ProgDB, BuiltInRecordsReplaceFileRecordsAndClassicsNeedTheirProgram) {
  WritePi("txt.pi", [](TD_HANDLE root, TD_HANDLE) {
    TREEDOC_SetString(root, "shortProgName", "TXTPOS");
    TREEDOC_SetString(root, "shortModuleName", "");
    // Greater than the 1.0 of the built-in record, so by the version rule this file would win. The
    // built-in record has to replace it all the same.
    TREEDOC_SetDouble(root, "progVersion", 9.0);
  });
  // The name is the file code of the program, as GetFileCode gives it: PADS becomes PADSDW and
  // PADS/MS becomes PAMSDW. The file makes the record with the module "classic" appear.
  Touch(ProgramRoot() / "prog" / "PADSDW.EXE");
  Touch(ProgramRoot() / "prog" / "PAMSDW");  // the ".EXE" may be dropped
  CProgDB db;

  const ProgInfo* txt = db.FindProgram("TXTPOS", "");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->progType, ProgInfo::kFreeTextPosition);
  EXPECT_EQ(txt->progVersion, 1.0);
  EXPECT_EQ(txt->icon, 106);
  EXPECT_EQ(txt->GetTitle(), "Freie Textposition");
  // The file record had the mask "%s.rtf" from WritePi. An empty list shows that the record was
  // replaced as a whole and not merged.
  EXPECT_TRUE(txt->fileMasks.empty());
  const ProgInfo* pre = db.FindProgram("PRETXT", "");
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->progType, ProgInfo::kFreeText);
  EXPECT_EQ(pre->GetTitle(), "Freier Text");

  const ProgInfo* pads = db.FindProgram("PADS", "classic");
  ASSERT_NE(pads, nullptr);
  EXPECT_EQ(pads->progType, ProgInfo::kClassicProgram);
  EXPECT_EQ(pads->GetModuleTitle(), "classic");
  EXPECT_EQ(pads->fileMasks, (std::vector<std::string>{"%s.rtf", "%s.pfdb", "%s.sdb"}));
  EXPECT_EQ(pads->GetDisplayName(), "KV-PADS Classic");
  EXPECT_NE(db.FindProgram("PADS/MS", "classic"), nullptr);
  // No program file for GIRD was created, so its classic record must be missing.
  EXPECT_EQ(db.FindProgram("GIRD", "classic"), nullptr);
}

TEST(ProgDB, AddProgramCopiesAndReplaces) {
  CProgDB db;
  ProgInfo record;
  record.shortProgName = "X";
  record.calcDLLName = "one";
  // The record's own shortModuleName stays empty; it is found again by the two names given here,
  // not by the names inside it.
  db.AddProgram("X", "G1", record);
  record.calcDLLName = "two";
  // The caller's record has changed since the call, but the database holds its own copy.
  EXPECT_EQ(db.FindProgram("X", "G1")->calcDLLName, "one");
  // Both records have the same progVersion, yet the second one replaces the first: the rule that
  // only a greater version wins does not apply to direct calls.
  db.AddProgram("X", "G1", record);
  EXPECT_EQ(db.FindProgram("X", "G1")->calcDLLName, "two");
  // One record under X/G1, not two, plus the built-in PRETXT and TXTPOS.
  EXPECT_EQ(Keys(db).size(), 3u);
}

TEST(ProgDB, IconsAndTheOrderOfTheImageList) {
  // A missing name has to give the same default icon 101 as an unknown or empty one.
  WritePi("noicon.pi", [](TD_HANDLE root, TD_HANDLE) { TREEDOC_DeleteAttr(root, "iconName"); });
  WritePi("plugin.pi", [](TD_HANDLE root, TD_HANDLE iface) {
    TREEDOC_SetString(root, "shortProgName", "PLUG");
    TREEDOC_SetString(root, "shortModuleName", "");
    // A number written as text is taken as the icon id itself, here -1, and does not fall back to
    // 101.
    TREEDOC_SetString(root, "iconName", "-1");
    TREEDOC_SetInt(root, "progType", 6);
    TREEDOC_SetString(iface, "plugInExe", "plug");
  });
  // A record with progType 6 is kept only if its program exists, here as a path relative to the
  // "prog" folder.
  Touch(ProgramRoot() / "prog" / "plug");
  CProgDB db;
  EXPECT_EQ(db.FindProgram("PILE", "G1")->icon, 101);
  EXPECT_EQ(db.FindProgram("PLUG", "")->icon, -1);
  EXPECT_EQ(CProgDB::GetIconIdByName("IDI_UNKNOWN"), 101);
  EXPECT_EQ(CProgDB::GetIconIdByName(""), 101);

  // Ids in the image list give their position, as 101 gives 8. An id that is not in the list comes
  // back unchanged, as 4711 and -1 do.
  struct Case {
    int id;
    int index;
  } cases[] = {{104, 0}, {174, 7}, {101, 8}, {521, 9}, {519, 10}, {520, 11}, {530, 12}, {4711, 4711}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(db.GetImageIndex(c.id), c.index) << c.id;
}

TEST(ProgDB, FindProgramForFile) {
  WritePi("g2.pi", [](TD_HANDLE root, TD_HANDLE) { TREEDOC_SetString(root, "shortModuleName", "G2"); });
  WritePi("plug.pi", [](TD_HANDLE root, TD_HANDLE iface) {
    TREEDOC_SetString(root, "shortProgName", "PLUG");
    TREEDOC_SetString(root, "shortModuleName", "");
    TREEDOC_SetInt(root, "progType", 6);
    TREEDOC_SetString(iface, "plugInExe", "plug");
    TREEDOC_SetString(iface, "plugInExt", ".abc");
  });
  Touch(ProgramRoot() / "prog" / "plug");
  // Makes the classic record of PADS/MS available. The old file alt.kv1 needs it: its first line
  // names KV-PAMS, which is read as KV-PADS/MS and then looked up with the module "classic".
  Touch(ProgramRoot() / "prog" / "PAMSDW.EXE");
  CProgDB db;

  const fs::path dir = pile::test::TempBase();
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", "PILE");
  TREEDOC_SetString(root, "modulename", "G2");
  TREEDOC_SetString(root, "version", "1.00");
  TREEDOC_AddChildElement(root, "input");
  ASSERT_EQ(TREEDOC_SaveDocAs(doc, (dir / "Wand.KVX").c_str()), 1);
  TREEDOC_CloseDoc(doc);
  pile::test::WriteFile(dir / "alt.kv1", "'KV-PAMS 1999\r\nweiter");
  pile::test::WriteFile(dir / "other.kv1", "nichts\n");
  pile::test::WriteFile(dir / "archiv.lrcx", "PK");

  // The .KVX and .kv1 files are identified by their content, so they have to exist. Bericht.RTF
  // and x.ABC are never created: for them the extension decides, and its letter case does not
  // matter, as .ABC finds the plug-in for ".abc".
  struct Case {
    const char* file;
    const char* key;  // code/module, "" for none
  } cases[] = {
      {"Wand.KVX", "PILE/G2"},  {"Bericht.RTF", "TXTPOS/"}, {"alt.kv1", "PADS/MS/classic"},
      {"other.kv1", ""},        {"x.ABC", "PLUG/"},         {"archiv.lrcx", ""},
      {"missing.kvx", ""},      {"noext", ""},
  };
  for (const auto& c : cases) {
    const ProgInfo* info = db.FindProgramForFile((dir / c.file).string());
    // No record is a normal result, given as a null pointer, so it has to be tested before the
    // names are read.
    const std::string key = info ? info->shortProgName + "/" + info->shortModuleName : "";
    EXPECT_EQ(key, c.key) << c.file;
  }
}

TEST(ProgInfo, DisplayNamesAndFileCodes) {
  // The usual form is "KV-" + code + "/" + module. A leading underscore drops both the prefix and
  // the module, SPCF never shows its module here, and TXTPOS, BOOK and FLEX with MNUL all appear
  // as KV-FERMO.
  struct Name {
    const char* code;
    const char* module;
    const char* shown;
  } names[] = {
      {"PILE", "G2", "KV-PILE/G2"}, {"PADS", "classic", "KV-PADS Classic"}, {"SPCF", "classic", "KV-SPCF"},
      {"SPCF", "G1", "KV-SPCF"},    {"_ABC", "", "ABC"},                    {"_ABC", "G1", "ABC"},
      {"PILE", "", "KV-PILE"},      {"TXTPOS", "", "KV-FERMO"},             {"FLEX", "MNUL", "KV-FERMO"},
      {"BOOK", "", "KV-FERMO"},     {"FLEX", "G1", "KV-FLEX/G1"},
  };
  for (const auto& n : names) {
    ProgInfo info;
    info.shortProgName = n.code;
    info.shortModuleName = n.module;
    EXPECT_EQ(info.GetDisplayName(), n.shown) << n.code << "/" << n.module;
  }
  // A "KV-" in front is dropped and "DW" is added, except for SPCF, which gets just "W". Codes
  // with a variant do not follow from their letters alone: PADS/KR gives DISCDW and GIRD/bt gives
  // GDBTDW. Short and empty codes are accepted, so "" gives "DW".
  struct Code {
    const char* code;
    const char* file;
  } codes[] = {{"PADS/MS", "PAMSDW"}, {"KV-GIRD/bt", "GDBTDW"}, {"PADS/KR", "DISCDW"}, {"COLM/Z2", "CLZ2DW"},
               {"SPCF", "SPCFW"},     {"KV-PADS", "PADSDW"},    {"AB", "ABDW"},        {"", "DW"}};
  for (const auto& c : codes) EXPECT_EQ(GetFileCode(c.code), c.file) << c.code;
}

TEST(ProgInfo, GroupNameFollowsTheSetting) {
  ProgInfo info;
  info.group = "alt";
  info.newGroup = "neu";
  EXPECT_EQ(info.GetGroupName(), "alt");
  // The setting is read at each call of GetGroupName, so it takes effect on a record that already
  // exists.
  ASSERT_TRUE(g_RegSettings().SetInt("", "bProgGroupNew", 1));
  EXPECT_EQ(info.GetGroupName(), "neu");
  info.newGroup.clear();
  // With the setting still on, an empty new group falls back to the old one, so a record without a
  // new group keeps its heading.
  EXPECT_EQ(info.GetGroupName(), "alt");
  // The settings object is global; the value is put back so that it does not reach later tests.
  g_RegSettings().SetInt("", "bProgGroupNew", 0);
}

TEST(ProgInfo, IsInstalledByKind) {
  Touch(ProgramRoot() / "prog" / "tools" / "plug");
  const fs::path absolute = pile::test::TempBase() / "elsewhere" / "plug2";
  Touch(absolute);
  // Only progType 6 depends on the program file. Its path may be absolute or relative to "prog",
  // with backslashes or slashes, and an empty path means not installed. Types 1 and 5 count as
  // installed even with an empty path.
  struct Case {
    int type;
    std::string exe;
    bool installed;
  } cases[] = {
      {6, "tools\\plug", true},  {6, "tools/none", false},        {6, absolute.string(), true},
      {6, "C:\\Programme\\plug.exe", false}, {6, "", false},     {1, "", true},
      {5, "", true},
  };
  for (const auto& c : cases) {
    ProgInfo info;
    info.progType = c.type;
    info.plugInExe = c.exe;
    EXPECT_EQ(info.IsInstalled(), c.installed) << c.type << " " << c.exe;
  }
}

TEST(ProgDB, PlugInProgramNamesExpandRegistryReferences) {
  {
    // The inner block destroys the registry object before the database is created, so the value
    // has to be found through the registry itself.
    CRegistry reg;
    ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(reg.Create("software\\TEVO\\Plug"));
    ASSERT_TRUE(reg.SetStringValue("dir", (ProgramRoot() / "plugins").string()));
  }
  // The program has to exist at the expanded path, or the plug-in record would be dropped. The
  // template vorlage.kvx is not created: its path is expanded but its existence is not required.
  Touch(ProgramRoot() / "plugins" / "tool");
  WritePi("plug.pi", [](TD_HANDLE root, TD_HANDLE iface) {
    TREEDOC_SetString(root, "shortProgName", "PLUG");
    TREEDOC_SetInt(root, "progType", 6);
    // The part in brackets is root, key path and, last, the value name: the value "dir" of
    // software\TEVO\Plug replaces it, and "/tool" after the bracket stays as it is.
    TREEDOC_SetString(iface, "plugInExe", "[$HCU\\software\\TEVO\\Plug\\dir]/tool");
    TREEDOC_SetString(iface, "plugInTemplate", "[$HCU\\software\\TEVO\\Plug\\dir]/vorlage.kvx");
    TREEDOC_SetString(iface, "plugInExt", ".tl");
    TREEDOC_SetInt(iface, "bIncSubDir", 1);
  });
  CProgDB db;
  const ProgInfo* info = db.FindProgram("PLUG", "G1");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->plugInExe, (ProgramRoot() / "plugins").string() + "/tool");
  EXPECT_EQ(info->plugInTemplate, (ProgramRoot() / "plugins").string() + "/vorlage.kvx");
  EXPECT_EQ(info->plugInExt, ".tl");
  EXPECT_EQ(info->bIncSubDir, 1);
}

TEST(ProgInfo, SavePlugInInfoFromTheTemplate) {
  ProgInfo info;
  info.progType = ProgInfo::kPlugIn;
  info.shortProgName = "PLUG";
  info.title = "Mein Werkzeug";
  info.group = "Werkzeuge";
  info.plugInExe = "/opt/tool";
  info.plugInExt = ".tl";
  const fs::path pi = ProgramRoot() / "pi";

  info.SavePlugInInfo("user.pi");  // no template: nothing happens
  EXPECT_FALSE(fs::exists(pi / "user.pi"));

  const TD_HANDLE tpl = TREEDOC_CreateDoc("");
  // The template holds no "interface" element, so saving has to add it; the lookup further down
  // relies on that.
  TREEDOC_AddChildElement(TREEDOC_GetRootElement(tpl), "icon");
  ASSERT_EQ(TREEDOC_SaveDocAs(tpl, (pi / "Plugin_pi.vor").c_str()), 1);
  TREEDOC_CloseDoc(tpl);

  // Only the file name counts and the folder part is dropped, so the result is "user.pi" inside
  // "pi".
  info.SavePlugInInfo("../user.pi");  // stays in the "pi" folder
  EXPECT_FALSE(fs::exists(ProgramRoot() / "user.pi"));
  const TD_HANDLE doc = TREEDOC_OpenDoc((pi / "user.pi").c_str());
  ASSERT_NE(doc, 0u);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_STREQ(TREEDOC_GetString(root, "shortProgName"), "PLUG");
  // The record's title is saved as progName, the attribute from which GetTitle gets its text when
  // a file is read back.
  EXPECT_STREQ(TREEDOC_GetString(root, "progName"), "Mein Werkzeug");
  EXPECT_STREQ(TREEDOC_GetString(root, "progGroup"), "Werkzeuge");
  EXPECT_EQ(TREEDOC_GetInt(root, "bUserPlugIn"), 1);
  const TD_HANDLE iface = TREEDOC_FindFirstChild(root, "interface");
  EXPECT_STREQ(TREEDOC_GetString(iface, "plugInExe"), "/opt/tool");
  EXPECT_STREQ(TREEDOC_GetString(iface, "plugInExt"), ".tl");
  TREEDOC_CloseDoc(doc);

  // The template now exists, so only the program type can be the reason that no file is written.
  info.progType = ProgInfo::kModuleLibrary;
  info.SavePlugInInfo("module.pi");
  EXPECT_FALSE(fs::exists(pi / "module.pi"));
}

TEST(ProgDB, ProgramVersions) {
  CProgDB db;
  ProgInfo a;
  a.shortProgName = "PILE";
  a.shortModuleName = "G2";
  a.progVersion = 2.5;
  a.versionDoc = "2.50";
  db.AddProgram("PILE", "G2", a);
  ProgInfo hub;
  hub.shortProgName = "FERMO Deskhub";
  hub.progVersion = 7.0;
  hub.versionDoc = "7";
  db.AddProgram("FERMO Deskhub", "", hub);

  // A "KV-" in front of the program name is ignored, so both forms find the record stored under
  // PILE.
  EXPECT_EQ(pile::ProgramVersionIn(db, "KV-PILE", "G2"), 2.5);
  EXPECT_EQ(pile::ProgramVersionIn(db, "PILE", "G2"), 2.5);
  // The module name is compared with its letter case. An unknown program gives -1.0 as its version
  // and "" as its version text.
  EXPECT_EQ(pile::ProgramVersionIn(db, "PILE", "g2"), -1.0);
  EXPECT_EQ(pile::ProgramVersionIn(db, "PILE", "G3"), -1.0);
  EXPECT_EQ(pile::ProgramVersionIn(db, "FERMO Deskhub", ""), 7.0);
  EXPECT_EQ(pile::ProgramVersionDocIn(db, "KV-PILE", "G2"), "2.50");
  EXPECT_EQ(pile::ProgramVersionDocIn(db, "KV-PILE", "G1"), "");
}

namespace {
// Global because the destroyer is set as a plain function, which cannot capture a list that
// belongs to the test.
std::vector<intptr_t> g_destroyed;
void RecordDestroyed(intptr_t w) { g_destroyed.push_back(w); }
}  // namespace

TEST(ProgDB, DestructionHandsEachKeptWindowOnceToTheWindowLayer) {
  g_destroyed.clear();
  // The destroyer is shared by all databases; the former one is kept and put back at the end, so
  // that later tests do not write into this list.
  const auto previous = CProgDB::SetWindowDestroyer(&RecordDestroyed);
  {
    // The inner block makes the destructor run while RecordDestroyed is still set and before the
    // list is checked.
    CProgDB db;
    ProgInfo a;
    a.pInputWnd = 10;
    a.pPreviewWnd = 11;
    db.AddProgram("A", "", a);
    ProgInfo b;
    b.pInputWnd = 10;  // shared with A
    db.AddProgram("B", "", b);
    ProgInfo c;
    c.pInputWnd = 12;
    // This flag keeps window 12 out of the destruction, so it must be missing from the expected
    // list.
    c.bNeverDeleteWnds = 1;
    db.AddProgram("C", "", c);
  }
  CProgDB::SetWindowDestroyer(previous);
  // A multiset ignores the order but counts duplicates: window 10 handed over twice would fail,
  // and so would a 0 from the fields that were never set.
  EXPECT_EQ(std::multiset<intptr_t>(g_destroyed.begin(), g_destroyed.end()), (std::multiset<intptr_t>{10, 11}));
}

// ---------------------------------------------------------------------------
// Calls into other modules

namespace {

// A record of the test module, installed as "ModuleFixture.dll" in the
// program folder.
ProgInfo FixtureModule() {
  // Overwriting lets a test call this more than once in the same program root. The record names
  // "ModuleFixture.dll", which is looked for as "libModuleFixture.so".
  fs::copy_file(PILE_MODULE_FIXTURE, ProgramRoot() / "prog" / "libModuleFixture.so",
                fs::copy_options::overwrite_existing);
  ProgInfo info;
  info.DLLName = "ModuleFixture.dll";
  info.ProcName = "interfaceFunc";
  return info;
}

using CallsFn = int (*)(char*, int, int64_t*);

// Asks the loaded test module what it was last called with. The text has the form
// command|flag|parameter types; the number of calls and the first value are optional.
std::string LastCall(void* library, int* calls = nullptr, int64_t* firstValue = nullptr) {
  auto fn = reinterpret_cast<CallsFn>(dlsym(library, "ModuleFixtureCalls"));
  if (!fn) return "no fixture";
  char text[256];
  const int n = fn(text, sizeof text, firstValue);
  if (calls) *calls = n;
  return text;
}

// Relies on the handle of a closed document giving no root element, so a handle may still be asked
// after the module call has closed it.
bool IsOpen(TD_HANDLE doc) { return TREEDOC_GetRootElement(doc) != 0; }

}  // namespace

TEST(CallInterface, LoadsTheModuleOnceAndClosesTheCallDocument) {
  ProgInfo info = FixtureModule();
  EXPECT_TRUE(info.IsInstalled());
  int window = 0;
  // The result is greater than 32 bits can hold: cut to an int, 0x100000002 would arrive as 2.
  EXPECT_EQ(info.CallSetData(&window, 77), static_cast<intptr_t>(0x100000002LL));
  ASSERT_NE(info.hLibrary, nullptr);
  void* const loaded = info.hLibrary;
  int calls = 0;
  int64_t first = 0;
  EXPECT_EQ(LastCall(loaded, &calls, &first), "SetData|1|CWnd*,int");
  EXPECT_EQ(first, reinterpret_cast<int64_t>(&window));  // a full 64-bit address
  EXPECT_EQ(calls, 1);

  const TD_HANDLE doc = CreateCallDocument("SilentCalc", false);
  AddActionParam(doc, "int", 5);
  // CallInterface takes over the document and closes it, so the caller must not use or close the
  // handle afterwards.
  EXPECT_EQ(info.CallInterface(doc), static_cast<intptr_t>(0x100000001LL));
  EXPECT_FALSE(IsOpen(doc));
  EXPECT_EQ(info.hLibrary, loaded);
  EXPECT_EQ(LastCall(loaded, &calls), "SilentCalc|0|int");
  // The module's own counter has gone from 1 to 2, so both calls reached the same loaded library.
  EXPECT_EQ(calls, 2);
}

TEST(CallInterface, EveryBuilderSendsItsCommand) {
  ProgInfo info = FixtureModule();
  std::string text;
  int dlg = 0;
  std::vector<ExportTarget>* targets = nullptr;
  // Pairs each Call function with the text the module must report. The command name, the flag and
  // the type names in their order are what both sides agree on, so a change to one of them breaks
  // existing modules.
  struct Case {
    std::function<intptr_t()> call;
    const char* sent;
  } cases[] = {
      {[&] { return info.CallPreTranslateMessage(&dlg); }, "PreTranslateMessage|1|MSG*"},
      {[&] { return info.CallCreateInputDlg(&dlg); }, "CreateInputDlg|1|CWnd*"},
      {[&] { return info.CallCreatePreviewDlg(&dlg, &dlg, 1); }, "CreatePreviewDlg|0|CWnd*,CWnd*,BOOL"},
      {[&] { return info.CallSetData(&dlg, 3); }, "SetData|1|CWnd*,int"},
      {[&] { return info.CallGetData(&dlg, 3); }, "GetData|1|CWnd*,int"},
      {[&] { return info.CallCreateEmptyDoc(&dlg); }, "CreateEmptyDoc|1|CWnd*"},
      {[&] { return info.CallSilentCalc(3); }, "SilentCalc|0|int"},
      {[&] { return info.CallAnnotation(&dlg, &text, 1); }, "Annotation|1|CWnd*,CString*,BOOL"},
      {[&] { return info.CallPosAnnotation(&dlg, &text, 0); }, "PosAnnotation|1|CWnd*,CString*,BOOL"},
      {[&] { return info.CallRegisterShowRtfTip(nullptr); }, "RegisterShowRtfTip|1|TYPE_SHOWRTFTIP"},
      {[&] { return info.CallCanExportTo(targets, &text); }, "CanExportTo|1|vecExportToStruct*,CString*"},
      {[&] { return info.CallExport(3, &text, &text, &text); }, "Export|1|int,CString*,CString*,CString*"},
  };
  for (const auto& c : cases) {
    // Each result has to lie above 32 bits, so a builder that passes it on through an int fails
    // here.
    EXPECT_GT(c.call(), 0x100000000LL) << c.sent;
    EXPECT_EQ(LastCall(info.hLibrary), c.sent);
  }
}

TEST(CallInterface, MissingModuleOrRoutineIsReported) {
  ProgInfo missing;
  missing.DLLName = "Nope.dll";
  missing.ProcName = "interfaceFunc";
  // The expected message and its answer have to be registered before the call that shows it.
  pile::test::Choices().Expect("Modul Nope.dll nicht gefunden", pile::choice::IDOK);
  TD_HANDLE doc = CreateCallDocument("SilentCalc", false);
  EXPECT_EQ(missing.CallInterface(doc), 0);
  // The document is closed on failure too, so the rule for the caller is the same whether or not
  // the module was found.
  EXPECT_FALSE(IsOpen(doc));
  EXPECT_EQ(missing.hLibrary, nullptr);

  // Here the library exists and only the routine is missing, which has to give a different message
  // from a missing module.
  ProgInfo noRoutine = FixtureModule();
  noRoutine.ProcName = "noSuchRoutine";
  pile::test::Choices().Expect("Interface im Modul ModuleFixture.dll nicht gefunden", pile::choice::IDOK);
  doc = CreateCallDocument("SilentCalc", false);
  EXPECT_EQ(noRoutine.CallInterface(doc), 0);
  EXPECT_FALSE(IsOpen(doc));
}

TEST(CallInterface, HostProgramRoutinesAreFoundByNameNeverByAddress) {
  // The routine is exported by a library loaded into the running program.
  void* global = dlopen(PILE_MODULE_FIXTURE, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(global, nullptr);
  ProgInfo host;
  host.DLLName = "fermo2005.exe";
  host.ProcName = "PileModuleHostInterface";
  EXPECT_EQ(host.CallCreateInputDlg(nullptr), static_cast<intptr_t>(0x100000002LL));
  // The routine belongs to the running program, so no library is loaded for the record and
  // hLibrary stays null.
  EXPECT_EQ(host.hLibrary, nullptr);

  // An address written in the file is refused, not called.
  host.ProcName = fmt::format("{:X}", reinterpret_cast<uintptr_t>(dlsym(global, "PileModuleHostInterface")));
  pile::test::Choices().Expect("Interface im Modul fermo2005.exe nicht gefunden", pile::choice::IDOK);
  int calls = 0;
  LastCall(global, &calls);
  EXPECT_EQ(host.CallCreateInputDlg(nullptr), 0);
  int after = 0;
  LastCall(global, &after);
  EXPECT_EQ(after, calls);
  // Closed last, because LastCall looks up its routine through this handle.
  dlclose(global);
}
